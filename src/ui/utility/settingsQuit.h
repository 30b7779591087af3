#pragma once

// What the user is told when the settings store could not take a write (see
// settingsHelper::storeWrites): once in the window, and at quit as a question.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "ui/utility/settingsHelper.h"

class QWidget;

namespace ui {

// A child of the main window: when a write of the settings store or of the training sessions'
// file fails, says (through dialogHelper::warning) what is not stored; the values stay in use and
// are written again with the next change. A further failure is told again only when more is
// unstored than the last notice named (one that failed while the notice showed included), and
// the new notice names everything unstored; once everything is stored again, the next failure is
// told again. Nothing is shown while the window is hidden (it is closing: the question at quit
// takes over).
class SettingsWriteNotice : public QObject {
    Q_OBJECT

public:
    explicit SettingsWriteNotice(QWidget* window);

    static QString title();
    // The notice's text for what is unstored (settingsHelper::unstoredSettings) and why, one
    // reason for each file (settingsHelper::unstoredSettingsReasons).
    static QString noticeText(const QStringList& what, const QStringList& reasons);
    // The question's text at quit; what the user can do depends on the cause.
    static QString quitText(const QStringList& what, const QStringList& reasons,
                            settingsStore::Cause cause = settingsStore::Cause::DiskFull);
    // Tells which file holds this copy's value that "Keep both" kept at quit (what: "the range
    // tree", ...); path empty: it could not be kept, and the user is asked again.
    static QString keptAtQuitText(const QString& what, const QString& path);

private:
    void writeFailed();

    QWidget* window_;
    // What the last notice named; empty once everything was stored again.
    QStringList told_;
    bool showing_ = false;
};

// At quit: a shared value of this copy's that met another copy's value while it waited (its
// model is gone) is settled first with the question of askWhichToKeep (both: this copy's is kept
// in a file beside the settings, see unreadableTextBackup::keepAs). Then, while settings are
// unstored, asks (dialogHelper::question) whether to write them again ("Retry") or to quit
// without storing them, as long as the user retries and the write fails. A write at quit waits
// for another copy's lock no longer than any other. True when everything is stored; false when
// the user gave something up.
bool storeSettingsBeforeQuitting();

// The quit: close takes down what writes its settings as it goes (the window, the models), and
// the sessions handed to their writer are written; all of these writes together wait about one
// wait for other copies' locks (settingsStore::SharedLockWait), not one each. Then
// storeSettingsBeforeQuitting, whose retries wait anew. Its result.
bool quitStoringSettings(const std::function<void()>& close);

// Another running copy of the program stored a whole value (what: "the range tree", ...) that
// this copy changed as well since it last read or wrote it. Asks (dialogHelper::question) which
// to keep: the other copy's ("Keep the other's", QMessageBox::Discard), this copy's ("Keep
// mine", QMessageBox::Save) or both ("Keep both", QMessageBox::SaveAll; bothText says what that
// does). "Keep both" is the default button, the answer that loses nothing (a stray Return meant
// for another copy's box keeps everything), and a box closed without an answer keeps both too.
enum class KeepChoice { Theirs, Mine, Both };
KeepChoice askWhichToKeep(const QString& what, const QString& bothText);
// The question's text.
QString whichToKeepText(const QString& what, const QString& bothText);

// Writes a whole value several running copies share (settingsHelper::memorizeShared) and settles
// a value another copy stored since storedStamp: this copy takes it (TakeStored, also when the
// user keeps the other's), or keeps both (KeepBoth: the caller adds its own to the stored value);
// when the user keeps this copy's, it is written over the stored one. changed: whether this copy
// changed the value since it last read or wrote it; what and bothText name it in the question.
// storedStamp is the stamp of the stored value afterwards.
struct SharedSettled {
    enum Outcome { Stored, TakeStored, KeepBoth };
    Outcome outcome = Stored;
    // TakeStored, KeepBoth: the stored text (nothing when absent).
    std::optional<QString> stored;
};
SharedSettled storeShared(settingsHelper::SharedValue value, const QString& text,
                          QByteArray& storedStamp, bool changed, const QString& what,
                          const QString& bothText);

// Settles what a write of the training sessions found (settingsHelper::TrainingSessionsConflict):
// another running copy stored its sessions since this copy last read or wrote them. A copy that
// had not changed its own takes the stored ones; otherwise the user decides (askWhichToKeep): the
// other's, this copy's (written in their place), or both (the stored sessions and those of this
// copy they lack, written). Asked again when yet another copy stored meanwhile. Returns the
// sessions' text this copy goes on with; nothing when there was nothing to settle.
std::optional<QString> settleTrainingSessions();

// Settles a conflict of a shared value that waited unstored (settingsHelper::takeSharedConflict)
// for a caller without the value's model: asks which to keep; this copy's is written over the
// stored one, or kept in a file ("Keep both"), which a box names before the caller goes on (the
// question is asked again when no file could be written). what names the value.
void settleSharedConflict(settingsHelper::SharedValue value, const QString& what);

}  // namespace ui
