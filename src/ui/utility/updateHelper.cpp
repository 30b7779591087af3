/*
 * Tells the user, in one warning box per call, how a downloaded installer stands: path empty,
 * nothing at the path, or present and to be installed by hand. Whichever case applies, updateNow
 * answers false.
 */
#include "ui/utility/updateHelper.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "ui/utility/dialogHelper.h"

namespace ui::updateHelper {

const QString supportEmail = QStringLiteral("support@corvane.example");

namespace {

// The title is looked up here in the "updateNow" context; the text must arrive translated, since
// the callers add the address or the path to it after translation.
void warn(const char* title, const QString& text) {
    dialogHelper::warning(nullptr, QCoreApplication::translate("updateNow", title), text);
}

}  // namespace

bool updateNow(const QString& installerPath, CloseOperation closeOperation) {
    Q_UNUSED(closeOperation)
    if (installerPath.isEmpty()) {
        warn("Filepath empty",
             QCoreApplication::translate(
                 "updateNow",
                 "The filepath for the installer is empty. Make sure that Corvane2 has access "
                 "rights for your hard drive. Otherwise, please contact Corvane support: ") +
                 supportEmail);
        return false;
    }
    // Asked only after the empty path was dealt with: exists is false for that one too, and the
    // user would read the wrong reason.
    if (!QFileInfo::exists(installerPath)) {
        warn("File not found",
             QCoreApplication::translate(
                 "updateNow",
                 "The installer could not be found. Make sure that Corvane2 has access rights for "
                 "your hard drive. Otherwise, please contact Corvane support: ") +
                 supportEmail);
        return false;
    }
    // A downloaded file is never executed or opened by the program: its content was only checked
    // for the transport, not for what it is.
    warn("Installer not started",
         QCoreApplication::translate("updateNow",
                                     "The update was downloaded to %1. Corvane2 does not start "
                                     "installers on this system; please install the update "
                                     "yourself.")
             .arg(installerPath));
    // The same answer as for the two failures: the result alone does not tell a caller that the
    // file is there.
    return false;
}

}  // namespace ui::updateHelper
