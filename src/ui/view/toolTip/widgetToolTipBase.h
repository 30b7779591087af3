#pragma once

#include <QRect>
#include <QWidget>

namespace ui {

// Base of the contents shown by a WidgetToolTipEventFilter (the hover pop-over that opens on a
// tool-tip event or while Alt is held).
class WidgetToolTipBase : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Called once, after the content is placed in its window and before the window is shown,
    // with the full geometry of the screen under the pointer. A content sets its size here.
    virtual void UpdateView(const QRect& /*activeDesktopRect*/) {}

signals:
    // Emit after changing what is shown: the window resizes to its new size hint.
    void contentChanged();
};

}  // namespace ui
