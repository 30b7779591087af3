#pragma once

#include "ui/view/toolTip/hoverContentBase.h"

namespace ui {

// Base of the contents shown by an InstantOpenWidgetToolTipManager (the pop-over that its owner
// opens at once and moves with the pointer).
class InstantOpenWidgetToolTipContentBase : public HoverContentBase {
public:
    using HoverContentBase::HoverContentBase;
};

}  // namespace ui
