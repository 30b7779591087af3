/*
 * Defines the category objects that logging macros such as qCDebug filter by, each under the name
 * its rules use.
 */
#include "ui/utility/logging.h"

namespace ui {

Q_LOGGING_CATEGORY(lcBoardHit, "corvane.ui.boardhit")
Q_LOGGING_CATEGORY(lcDock, "corvane.ui.dock")
Q_LOGGING_CATEGORY(lcFiles, "corvane.ui.files")
Q_LOGGING_CATEGORY(lcSettings, "corvane.ui.settings")
Q_LOGGING_CATEGORY(lcStyle, "corvane.ui.style")
Q_LOGGING_CATEGORY(lcTrainer, "corvane.ui.trainer")
Q_LOGGING_CATEGORY(lcUpdate, "corvane.ui.update")

}  // namespace ui
