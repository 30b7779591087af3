#pragma once

#include <QRect>
#include <QWidget>

namespace ui {

// Base of the contents shown by an InstantOpenWidgetToolTipManager (the pop-over that its owner
// opens at once and moves with the pointer).
class InstantOpenWidgetToolTipContentBase : public QWidget {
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
