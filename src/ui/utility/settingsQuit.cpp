#include "ui/utility/settingsQuit.h"

#include <QMessageBox>

#include "ui/utility/dialogHelper.h"
#include "ui/utility/logging.h"
#include "ui/utility/settingsStore.h"
#include "ui/utility/unreadableTextBackup.h"

namespace ui {

namespace {

// The shared values' conflicts left for the quit, each settled with the question.
void settleSharedConflicts() {
    using settingsHelper::SharedValue;
    for (const SharedValue value : settingsHelper::sharedConflicts()) {
        switch (value) {
            case SharedValue::RangeTree:
                settleSharedConflict(value, SettingsWriteNotice::tr("the range tree"));
                break;
            case SharedValue::BoardHitSchemas:
                settleSharedConflict(value, SettingsWriteNotice::tr("the board-hit schemas"));
                break;
            case SharedValue::TrainingSets:
                settleSharedConflict(value, SettingsWriteNotice::tr("the training sets"));
                break;
        }
    }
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
            QMessageBox::Retry, SettingsWriteNotice::tr("Retry"), QMessageBox::Discard,
            SettingsWriteNotice::tr("Quit without storing"));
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
    const QString bothText = SettingsWriteNotice::tr(
        "the other's are used, and those of this window are kept in a file.");
    for (;;) {
        switch (askWhichToKeep(what, bothText)) {
            case KeepChoice::Theirs:
                return;
            case KeepChoice::Mine: {
                QByteArray stamp = conflict->storedStamp;
                storeShared(value, conflict->own, stamp, true, what, bothText);
                return;
            }
            case KeepChoice::Both: {
                using settingsHelper::SharedValue;
                const QString stem =
                    value == SharedValue::RangeTree         ? QStringLiteral("customRangeTree")
                    : value == SharedValue::BoardHitSchemas ? QStringLiteral("boardHitSchemas")
                                                            : QStringLiteral("trainingSets");
                const QString suffix = value == SharedValue::RangeTree ? QStringLiteral("cvt")
                                                                       : QStringLiteral("json");
                const QString path = unreadableTextBackup::keepAs(
                    stem, QStringLiteral("thisWindow"), suffix, conflict->own);
                qCWarning(lcSettings).noquote()
                    << "settings: this window's" << what << "kept in"
                    << (path.isEmpty() ? QStringLiteral("no file (the write failed)") : path);
                // Told before the program goes on (at quit: before it ends); a value that could
                // not be kept is asked for again.
                dialogHelper::warning(nullptr, SettingsWriteNotice::tr("Kept in a file"),
                                      SettingsWriteNotice::keptAtQuitText(what, path));
                if (path.isEmpty()) continue;
                return;
            }
        }
    }
}

}  // namespace ui
