/*
 * Works through conflicts over the stored training sessions one at a time until none is left to
 * take. Each pass accepts the stored stamp, asks the user when this window has changes of its own,
 * and writes the chosen text, which can itself leave the next conflict. Joining the two lists is
 * tried first for an answer of both; when that fails, the stored text goes into a separate file
 * before it is replaced. The text settled last is what the caller gets back.
 */
#include "ui/utility/trainingSessionsConflict.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <cerrno>
#include <exception>

#include "backend/serialization/trainerJson.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/logging.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/settingsStore.h"
#include "ui/utility/whichToKeepQuestion.h"

namespace ui {

namespace {

QString sessionsConflictTr(const char* text) {
    return QCoreApplication::translate("ui::TrainingSessionsConflict", text);
}

// Both lists in one: the stored sessions, then this copy's that they lack; nothing when the
// stored sessions cannot be read.
std::optional<QString> bothSessions(const QString& stored, const QString& own) {
    try {
        return QString::fromStdString(backend::serialization::unionOfTrainingSessions(
            stored.toStdString(), own.toStdString()));
    } catch (const std::exception& error) {
        qCWarning(lcSettings).noquote()
            << "settings: the other Corvane's training sessions could not be read -"
            << error.what();
        // No value sends the caller to the other way of keeping both: the stored text in a file
        // aside, this copy's in its place.
        return std::nullopt;
    }
}

// What the box says once this copy's sessions were written in place of stored ones that could
// not be read, which the file aside keeps.
QString keptAsideText(const QString& aside, bool written, const QString& failure) {
    const QString kept = sessionsConflictTr(
                             "The training sessions the other Corvane stored could not be read. "
                             "They were kept in the file %1.")
                             .arg(QDir::toNativeSeparators(aside));
    // Three outcomes in order: written; not written and no failure text, which means another
    // conflict is waiting; not written with a reason.
    if (written)
        return kept + QLatin1Char(' ') +
               sessionsConflictTr("The sessions of this window are stored.");
    if (failure.isEmpty()) {
        return kept + QLatin1Char(' ') +
               sessionsConflictTr(
                   "Yet another Corvane stored its sessions meanwhile: you are asked again.");
    }
    // The failure fills only the second sentence, as arg binds before the plus, so a "%1" in the
    // path already within kept stays untouched.
    return kept + QLatin1Char(' ') +
           sessionsConflictTr(
               "The sessions of this window could not be stored (%1). Corvane writes them again "
               "with the next change and asks before it quits.")
               .arg(failure);
}

}  // namespace

QString keepOtherTrainingSessions(const QString& text, QString* problem) {
    const QString file = settingsHelper::trainingSessionsFile();
    // The time is taken once, so the tries differ only in their suffix: base, then base-2, base-3,
    // up to base-100.
    const QString base =
        file + QStringLiteral(".other-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString error;
    // A name another file has already is never taken: the next number is tried.
    for (int n = 1; n <= 100; ++n) {
        const QString aside = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        // Starts at 0 for each name, so that an EEXIST of the name before cannot carry the loop
        // past a different failure.
        int errorNumber = 0;
        if (settingsStore::placed(fileSaving::writeNew(aside, settingsStore::temporaryName,
                                                       text.toUtf8(), &error, &errorNumber),
                                  aside, error))
            return aside;
        // Only a taken name is cured by another name; after any other error the loop ends and that
        // error is reported.
        if (errorNumber != EEXIST) break;
    }
    qCWarning(lcSettings).noquote()
        << "settings: the other Corvane's training sessions not kept beside" << file << "-"
        << error;
    if (problem != nullptr) *problem = error;
    return QString();
}

std::optional<QString> settleTrainingSessions() {
    std::optional<QString> result;
    while (std::optional<settingsHelper::TrainingSessionsConflict> conflict =
               settingsHelper::takeTrainingSessionsConflict()) {
        // The stored sessions are known now: what is written next replaces them.
        settingsHelper::acceptStoredTrainingSessions(conflict->storedStamp);
        // A conflict without stored text counts as an empty text, so the result still has a value
        // and differs from nothing to settle.
        const QString stored = conflict->stored.value_or(QString());
        result = stored;
        if (!conflict->changedHere) continue;
        // Asked until the answer can be carried out: the other's sessions are never replaced
        // before a copy of them is kept.
        std::optional<QString> written;
        QString aside;
        // Runs once unless the answer could not be carried out; only the failed copy aside sets
        // asked back to false.
        for (bool asked = false; !asked;) {
            asked = true;
            switch (askWhichToKeep(
                sessionsConflictTr("the training results"),
                sessionsConflictTr(
                    "this window takes the other's training sessions and adds its own sessions "
                    "that they lack."))) {
                case KeepChoice::Theirs:
                    break;
                case KeepChoice::Mine:
                    written = conflict->own;
                    break;
                case KeepChoice::Both: {
                    written = bothSessions(stored, conflict->own);
                    // Leaves the switch with the joined text; aside stays empty, so no box follows
                    // the write.
                    if (written) break;
                    QString problem;
                    aside = keepOtherTrainingSessions(stored, &problem);
                    if (!aside.isEmpty()) {
                        written = conflict->own;
                        break;
                    }
                    dialogHelper::warning(
                        nullptr, sessionsConflictTr("Not kept"),
                        sessionsConflictTr(
                            "The training sessions the other Corvane stored could not be read, "
                            "and could not be kept in a file beside %1 (%2).\n\nChoose again: keep "
                            "the other's or yours, or make room and keep both.")
                            .arg(QDir::toNativeSeparators(settingsHelper::trainingSessionsFile()),
                                 problem));
                    asked = false;
                    break;
                }
            }
        }
        // Still empty only after Theirs: the result remains the stored text and nothing is
        // written.
        if (!written) continue;
        // Set before the write, so a failed write still returns this text; a further conflict
        // replaces it in the next pass.
        result = written;
        // A write that meets yet another copy's sessions leaves a conflict again.
        QString failure;
        const bool isStored = settingsHelper::memorizeTrainingSessions(*written, &failure);
        // The box waits for the write because its text depends on isStored and failure.
        if (!aside.isEmpty())
            dialogHelper::warning(nullptr, sessionsConflictTr("Kept in a file"),
                                  keptAsideText(aside, isStored, failure));
    }
    return result;
}

}  // namespace ui
