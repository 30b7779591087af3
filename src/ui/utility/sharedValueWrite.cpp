#include "ui/utility/sharedValueWrite.h"

#include <QDateTime>
#include <QDir>
#include <exception>

#include "backend/serialization/trainerJson.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/logging.h"
#include "ui/utility/settingsWriteNotice.h"

namespace ui {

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
