#pragma once

#include <QRect>
#include <QWidget>

namespace ui {

// What the contents of both hover pop-overs share (WidgetToolTipBase, shown by a
// WidgetToolTipEventFilter; InstantOpenWidgetToolTipContentBase, shown by an
// InstantOpenWidgetToolTipManager).
class HoverContentBase : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Called once, after the content is placed in its pop-over and before that is shown, with the
    // full geometry of the screen under the pointer. A content sets its size here.
    virtual void UpdateView(const QRect& /*activeDesktopRect*/) {}

signals:
    // Emit after changing what is shown: the pop-over resizes to its new size hint.
    void contentChanged();
};

}  // namespace ui
