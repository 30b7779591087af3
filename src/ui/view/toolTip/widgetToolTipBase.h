#pragma once

#include "ui/view/toolTip/hoverContentBase.h"

namespace ui {

// Base of the contents shown by a WidgetToolTipEventFilter (the hover pop-over that opens on a
// tool-tip event or while Alt is held).
class WidgetToolTipBase : public HoverContentBase {
public:
    using HoverContentBase::HoverContentBase;
};

}  // namespace ui
