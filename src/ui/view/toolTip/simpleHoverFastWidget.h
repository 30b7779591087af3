#pragma once

#include <QString>

#include "ui/view/toolTip/instantOpenWidgetToolTipContentBase.h"

class QLabel;

namespace ui {

// Instant pop-over content of one label (plain or rich text, as QLabel renders it), such as a
// tutorial hint. After changing the label's text, call UpdateView: the content takes its new
// size and the pop-over follows.
class SimpleHoverFastWidget : public InstantOpenWidgetToolTipContentBase {
    Q_OBJECT

public:
    explicit SimpleHoverFastWidget(const QString& text, QWidget* parent = nullptr);

    // Sizes the widget to its contents and announces the change (contentChanged).
    void UpdateView(const QRect& activeDesktopRect) override;

    QLabel* GetLabel() const { return label; }

private:
    QLabel* label;
};

}  // namespace ui
