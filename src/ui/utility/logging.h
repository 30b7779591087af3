#pragma once

// The logging categories of the Qt layer, one per area. All of them print by default; a rule
// such as QT_LOGGING_RULES="corvane.ui.settings.debug=false" silences an area.

#include <QLoggingCategory>

namespace ui {

Q_DECLARE_LOGGING_CATEGORY(lcBoardHit)  // corvane.ui.boardhit
Q_DECLARE_LOGGING_CATEGORY(lcDock)      // corvane.ui.dock
Q_DECLARE_LOGGING_CATEGORY(lcFiles)     // corvane.ui.files
Q_DECLARE_LOGGING_CATEGORY(lcSettings)  // corvane.ui.settings
Q_DECLARE_LOGGING_CATEGORY(lcStyle)     // corvane.ui.style
Q_DECLARE_LOGGING_CATEGORY(lcTrainer)   // corvane.ui.trainer
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)    // corvane.ui.update

}  // namespace ui
