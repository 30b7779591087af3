#pragma once

// The visible players' ranges as the calculation models take them (player index to the range the
// player's controller edits; not owned), declared as a Qt meta type in one place for every model
// that passes it through signals.

#include <QMetaType>
#include <map>

#include "backend/range/handRange.h"

namespace ui {

using PlayerToRangeMap = std::map<int, const backend::range::HandRange*>;

}  // namespace ui

Q_DECLARE_METATYPE(ui::PlayerToRangeMap)
