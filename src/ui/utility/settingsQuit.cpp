#include "ui/utility/settingsQuit.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "ui/utility/dialogHelper.h"
#include "ui/utility/logging.h"
#include "ui/utility/settingsStore.h"
#include "ui/utility/unreadableTextBackup.h"

namespace ui {

namespace {

QString quitTr(const char* text) {
    return QCoreApplication::translate("ui::SettingsQuit", text);
}

// The shared values' conflicts left for the quit, each settled with the question.
void settleSharedConflicts() {
    for (const settingsHelper::SharedValue value : settingsHelper::sharedConflicts())
        settleSharedConflict(value, settingsHelper::sharedValueName(value));
}

}  // namespace

bool storeSettingsBeforeQuitting() {
    // The sessions handed to their writer last are in their file, unstored, or waiting for the
    // user because another copy stored its own meanwhile.
    settingsHelper::waitForTrainingSessionsWrite();
    settleTrainingSessions();
    settleSharedConflicts();
    for (;;) {
        const QStringList what = settingsHelper::unstoredSettings();
        if (what.isEmpty()) return true;
        const int answer = dialogHelper::question(
            nullptr, SettingsWriteNotice::title(),
            SettingsWriteNotice::quitText(what, settingsHelper::unstoredSettingsReasons(),
                                          settingsHelper::unstoredSettingsCause()),
            QMessageBox::Retry, quitTr("Retry"), QMessageBox::Discard,
            quitTr("Quit without storing"));
        if (answer != QMessageBox::Retry) {
            settingsHelper::discardUnstoredSettings();
            return false;
        }
        const bool stored = settingsHelper::storeUnstoredSettings();
        // The retried sessions and values may have met another copy's.
        settleTrainingSessions();
        settleSharedConflicts();
        if (stored && settingsHelper::unstoredSettings().isEmpty()) return true;
    }
}

bool quitStoringSettings(const std::function<void()>& close) {
    {
        const settingsStore::SharedLockWait oneWait;
        if (close) close();
        settingsHelper::waitForTrainingSessionsWrite();
    }
    return storeSettingsBeforeQuitting();
}

void settleSharedConflict(settingsHelper::SharedValue value, const QString& what) {
    const std::optional<settingsHelper::SharedConflict> conflict =
        settingsHelper::takeSharedConflict(value);
    if (!conflict) return;
    const QString bothText = settingsHelper::namesOneThing(what)
                                 ? quitTr(
                                       "the other's is used, and that of this window is kept in "
                                       "a file.")
                                 : quitTr(
                                       "the other's are used, and those of this window are kept "
                                       "in a file.");
    KeepChoice choice = askWhichToKeep(what, bothText);
    for (;;) {
        if (choice == KeepChoice::Theirs) return;
        if (choice == KeepChoice::Mine) {
            QByteArray stamp = conflict->storedStamp;
            // Another copy may store its value while the question is open: the write then asks
            // again, and "Keep both" there leaves this window's text to be kept here.
            const SharedSettled settled =
                storeShared(value, conflict->own, stamp, true, what, bothText);
            if (settled.outcome != SharedSettled::KeepBoth) return;
        }
        const QString path = unreadableTextBackup::keepAs(
            settingsHelper::sharedValueFileStem(value), QStringLiteral("thisWindow"),
            settingsHelper::sharedValueFileSuffix(value), conflict->own);
        qCWarning(lcSettings).noquote()
            << "settings: this window's" << what << "kept in"
            << (path.isEmpty() ? QStringLiteral("no file (the write failed)") : path);
        // Told before the program goes on (at quit: before it ends); a value that could not be
        // kept is asked for again.
        dialogHelper::warning(
            nullptr, path.isEmpty() ? quitTr("Not kept in a file") : quitTr("Kept in a file"),
            SettingsWriteNotice::keptAtQuitText(what, path));
        if (!path.isEmpty()) return;
        choice = askWhichToKeep(what, bothText);
    }
}

}  // namespace ui
