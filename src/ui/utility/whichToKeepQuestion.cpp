#include "ui/utility/whichToKeepQuestion.h"

#include <QMessageBox>

#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsWriteNotice.h"

namespace ui {

QString whichToKeepText(const QString& what, const QString& bothText) {
    return SettingsWriteNotice::tr(
               "Another running Corvane stored %1 since this one last read them, and they were "
               "changed here as well.\n\nKeep the other's: this window takes them as the other "
               "Corvane stored them.\nKeep mine: the ones of this window are stored in their "
               "place.\nKeep both: %2")
        .arg(what, bothText);
}

KeepChoice askWhichToKeep(const QString& what, const QString& bothText) {
    const int answer =
        dialogHelper::question(nullptr, SettingsWriteNotice::tr("Changed in another Corvane"),
                               whichToKeepText(what, bothText), QMessageBox::Discard,
                               SettingsWriteNotice::tr("Keep the other's"), QMessageBox::Save,
                               SettingsWriteNotice::tr("Keep mine"), QMessageBox::SaveAll,
                               SettingsWriteNotice::tr("Keep both"), QMessageBox::SaveAll);
    if (answer == QMessageBox::Discard) return KeepChoice::Theirs;
    if (answer == QMessageBox::Save) return KeepChoice::Mine;
    return KeepChoice::Both;
}

}  // namespace ui
