#include "ui/utility/settingsQuit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <QWidget>
#include <exception>

#include "backend/serialization/trainerJson.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/logging.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/settingsStore.h"
#include "ui/utility/unreadableTextBackup.h"

namespace ui {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("ui::SettingsWriteNotice", text);
}

// "a", "a and b", "a, b and c".
QString listed(const QStringList& what) {
    if (what.size() <= 1) return what.value(0);
    return what.mid(0, what.size() - 1).join(QStringLiteral(", ")) + tr(" and ") + what.last();
}

// "it" for one thing named in the singular, "them" otherwise.
QString pronounFor(const QStringList& what) {
    const bool one =
        what.size() == 1 &&
        (what.first() == QCoreApplication::translate("ui::settingsHelper", "the range tree") ||
         what.first() == QCoreApplication::translate("ui::settingsHelper", "the window layout"));
    return one ? tr("it") : tr("them");
}

// "its settings file (A: cause)", "its settings files (A: cause; B: cause)".
QString filesWithReasons(const QStringList& reasons) {
    const QString joined = reasons.join(QStringLiteral("; "));
    return reasons.size() > 1 ? tr("its settings files (%1)").arg(joined)
                              : tr("its settings file (%1)").arg(joined);
}

// The shared values' conflicts left for the quit, each settled with the question.
void settleSharedConflicts() {
    using settingsHelper::SharedValue;
    for (const SharedValue value : settingsHelper::sharedConflicts()) {
        switch (value) {
            case SharedValue::RangeTree:
                settleSharedConflict(value, tr("the range tree"));
                break;
            case SharedValue::BoardHitSchemas:
                settleSharedConflict(value, tr("the board-hit schemas"));
                break;
            case SharedValue::TrainingSets:
                settleSharedConflict(value, tr("the training sets"));
                break;
        }
    }
}

}  // namespace

SettingsWriteNotice::SettingsWriteNotice(QWidget* window) : QObject(window), window_(window) {
    settingsHelper::StoreWrites& writes = settingsHelper::storeWrites();
    connect(&writes, &settingsHelper::StoreWrites::writeFailed, this,
            &SettingsWriteNotice::writeFailed, Qt::QueuedConnection);
    connect(
        &writes, &settingsHelper::StoreWrites::allStored, this,
        [this] {
            // Told again at the next failure, unless something failed meanwhile.
            if (settingsHelper::unstoredSettings().isEmpty()) told_.clear();
        },
        Qt::QueuedConnection);
    // A write that failed before the window existed.
    if (!settingsHelper::unstoredSettings().isEmpty()) {
        QMetaObject::invokeMethod(this, &SettingsWriteNotice::writeFailed, Qt::QueuedConnection);
    }
}

QString SettingsWriteNotice::title() {
    return tr("Settings not stored");
}

QString SettingsWriteNotice::noticeText(const QStringList& what, const QStringList& reasons) {
    return tr("Corvane could not store %1 in %2.\n\n"
              "Everything stays as you see it. Corvane writes %3 again with the next change "
              "and asks before it quits.")
        .arg(listed(what), filesWithReasons(reasons), pronounFor(what));
}

QString SettingsWriteNotice::quitText(const QStringList& what, const QStringList& reasons,
                                      settingsStore::Cause cause) {
    QString remedy;
    switch (cause) {
        case settingsStore::Cause::LockHeld:
            remedy = tr("Retry once the other Corvane has written its settings");
            break;
        case settingsStore::Cause::ReadOnly:
            remedy = tr("Make the file writable and retry");
            break;
        case settingsStore::Cause::FolderReadOnly:
            remedy = tr("Make the folder writable and retry");
            break;
        case settingsStore::Cause::None:
        case settingsStore::Cause::DiskFull:
            remedy = tr("Free some disk space and retry");
            break;
    }
    return tr("Corvane could not store %1 in %2.\n\n"
              "%3, or quit without storing %4: the next start will not have %4.")
        .arg(listed(what), filesWithReasons(reasons), remedy, pronounFor(what));
}

QString SettingsWriteNotice::keptAtQuitText(const QString& what, const QString& path) {
    if (path.isEmpty()) {
        return tr("Corvane could not keep %1 of this window in a file in its data folder %2 (the "
                  "folder is read-only or the disk is full).\n\nChoose again: keep the other's "
                  "or yours in the settings, or make room and keep both.")
            .arg(what, QDir::toNativeSeparators(settingsHelper::writablePath()));
    }
    return tr("Corvane kept %1 of this window in the file %2. The settings hold what the other "
              "Corvane stored.\n\nImport that file to bring this window's back.")
        .arg(what, QDir::toNativeSeparators(path));
}

void SettingsWriteNotice::writeFailed() {
    // A failure while the notice shows is looked at once it is closed.
    if (showing_) return;
    const QStringList what = settingsHelper::unstoredSettings();
    // Stored meanwhile, or the window is closing.
    if (what.isEmpty() || !window_->isVisible()) return;
    // Told already, unless more is unstored than the user was told of.
    bool news = false;
    for (const QString& item : what) news = news || !told_.contains(item);
    if (!news) return;
    told_ = what;
    showing_ = true;
    dialogHelper::warning(window_, title(),
                          noticeText(what, settingsHelper::unstoredSettingsReasons()));
    showing_ = false;
    // What failed while the notice showed.
    writeFailed();
}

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
            QMessageBox::Retry, tr("Retry"), QMessageBox::Discard, tr("Quit without storing"));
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

SharedSettled storeShared(settingsHelper::SharedValue value, const QString& text,
                          QByteArray& storedStamp, bool changed, const QString& what,
                          const QString& bothText) {
    using settingsHelper::SharedWrite;
    for (;;) {
        const SharedWrite written =
            settingsHelper::memorizeShared(value, text, storedStamp, changed);
        storedStamp = written.stamp;
        if (written.outcome == SharedWrite::Written) return {};
        SharedSettled settled{SharedSettled::TakeStored, written.stored};
        if (written.outcome == SharedWrite::TakeStored) return settled;
        switch (askWhichToKeep(what, bothText)) {
            case KeepChoice::Mine:
                // Written again over the stored value just read; asked again when yet another
                // value was stored meanwhile.
                changed = true;
                continue;
            case KeepChoice::Both:
                settled.outcome = SharedSettled::KeepBoth;
                return settled;
            case KeepChoice::Theirs:
                return settled;
        }
    }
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

namespace {

// Both lists in one: the stored sessions, then this copy's that they lack. Stored sessions that
// cannot be read are kept in a file beside the sessions' file instead, which a box names.
QString bothSessions(const QString& stored, const QString& own) {
    try {
        return QString::fromStdString(backend::serialization::unionOfTrainingSessions(
            stored.toStdString(), own.toStdString()));
    } catch (const std::exception& error) {
        const QString aside =
            settingsHelper::trainingSessionsFile() + QStringLiteral(".other-") +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        QString problem;
        const bool kept =
            fileSaving::write(aside, stored.toUtf8(), &problem) == fileSaving::Result::Saved;
        qCWarning(lcSettings).noquote()
            << "settings: the other Corvane's training sessions could not be read -" << error.what()
            << (kept ? "- kept as " + aside : "- not kept: " + problem);
        dialogHelper::warning(
            nullptr, SettingsWriteNotice::tr("Kept in a file"),
            kept ? SettingsWriteNotice::tr("The training sessions the other Corvane stored could "
                                           "not be read. They were kept in the file %1, and the "
                                           "sessions of this window are stored.")
                       .arg(QDir::toNativeSeparators(aside))
                 : SettingsWriteNotice::tr("The training sessions the other Corvane stored could "
                                           "not be read, and could not be kept in a file (%1). "
                                           "The sessions of this window are stored.")
                       .arg(problem));
        return own;
    }
}

}  // namespace

std::optional<QString> settleTrainingSessions() {
    std::optional<QString> result;
    while (std::optional<settingsHelper::TrainingSessionsConflict> conflict =
               settingsHelper::takeTrainingSessionsConflict()) {
        // The stored sessions are known now: what is written next replaces them.
        settingsHelper::acceptStoredTrainingSessions(conflict->storedStamp);
        const QString stored = conflict->stored.value_or(QString());
        result = stored;
        if (!conflict->changedHere) continue;
        switch (askWhichToKeep(
            SettingsWriteNotice::tr("the training results"),
            SettingsWriteNotice::tr("this window takes the other's training sessions and adds "
                                    "its own sessions that they lack."))) {
            case KeepChoice::Theirs:
                continue;
            case KeepChoice::Mine:
                result = conflict->own;
                break;
            case KeepChoice::Both:
                result = bothSessions(stored, conflict->own);
                break;
        }
        // A write that meets yet another copy's sessions leaves a conflict again.
        settingsHelper::memorizeTrainingSessions(*result);
    }
    return result;
}

}  // namespace ui
