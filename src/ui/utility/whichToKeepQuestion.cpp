/*
 * Words and asks the question of which stored value to keep, and turns the pressed button into a
 * KeepChoice. askWhichToKeep takes its text from whichToKeepText, and both branch on bothRefused,
 * so that the choices the text explains match the buttons shown.
 */
#include "ui/utility/whichToKeepQuestion.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"

namespace ui {

namespace {

QString whichToKeepTr(const char* text) {
    return QCoreApplication::translate("ui::WhichToKeepQuestion", text);
}

}  // namespace

// Picks one of four texts: singular or plural by whether what names one thing, and with or without
// the "Keep both" line by whether bothRefused is empty. In the refused form bothText is not used.
QString whichToKeepText(const QString& what, const QString& bothText, const QString& bothRefused) {
    const bool one = settingsHelper::namesOneThing(what);
    if (!bothRefused.isEmpty()) {
        const QString choices =
            one ? whichToKeepTr(
                      "Another running Corvane stored %1 since this one last read it, and "
                      "it was changed here as well.\n\nKeep the other's: this window "
                      "takes it as the other Corvane stored it.\nKeep mine: the one of "
                      "this window is stored in its place.")
                : whichToKeepTr(
                      "Another running Corvane stored %1 since this one last read them, "
                      "and they were changed here as well.\n\nKeep the other's: this "
                      "window takes them as the other Corvane stored them.\nKeep mine: "
                      "the ones of this window are stored in their place.");
        // The call of arg binds to choices alone, so a percent sign in the refusal's sentence
        // stays as it is.
        return bothRefused + QStringLiteral("\n\n") + choices.arg(what);
    }
    if (one) {
        // what and bothText go in with one arg call: a place marker that happens to stand inside
        // what is not filled with bothText, as it would be by two calls in a row.
        return whichToKeepTr(
                   "Another running Corvane stored %1 since this one last read it, and it was "
                   "changed here as well.\n\nKeep the other's: this window takes it as the other "
                   "Corvane stored it.\nKeep mine: the one of this window is stored in its "
                   "place.\nKeep both: %2")
            .arg(what, bothText);
    }
    return whichToKeepTr(
               "Another running Corvane stored %1 since this one last read them, and they were "
               "changed here as well.\n\nKeep the other's: this window takes them as the other "
               "Corvane stored them.\nKeep mine: the ones of this window are stored in their "
               "place.\nKeep both: %2")
        .arg(what, bothText);
}

KeepChoice askWhichToKeep(const QString& what, const QString& bothText,
                          const QString& bothRefused) {
    if (!bothRefused.isEmpty()) {
        // NoButton with an empty label stands where the third choice would be, and Save is the
        // default, as "Keep both" cannot be offered.
        const int answer = dialogHelper::question(
            nullptr, whichToKeepTr("Changed in another Corvane"),
            whichToKeepText(what, bothText, bothRefused), QMessageBox::Discard,
            whichToKeepTr("Keep the other's"), QMessageBox::Save, whichToKeepTr("Keep mine"),
            QMessageBox::NoButton, QString(), QMessageBox::Save);
        // Only Discard gives up this window's value; whatever else the question returns counts as
        // Mine.
        return answer == QMessageBox::Discard ? KeepChoice::Theirs : KeepChoice::Mine;
    }
    const int answer = dialogHelper::question(nullptr, whichToKeepTr("Changed in another Corvane"),
                                              whichToKeepText(what, bothText), QMessageBox::Discard,
                                              whichToKeepTr("Keep the other's"), QMessageBox::Save,
                                              whichToKeepTr("Keep mine"), QMessageBox::SaveAll,
                                              whichToKeepTr("Keep both"), QMessageBox::SaveAll);
    if (answer == QMessageBox::Discard) return KeepChoice::Theirs;
    if (answer == QMessageBox::Save) return KeepChoice::Mine;
    // Reached for SaveAll and for an answer that is neither Discard nor Save, so an unexpected
    // value loses neither side's work.
    return KeepChoice::Both;
}

}  // namespace ui
