#pragma once

// The training sessions' list that another running copy of the program stored while this copy
// wrote its own (settingsHelper::TrainingSessionsConflict): settled with the question of
// whichToKeepQuestion.h.

#include <QString>
#include <optional>

namespace ui {

// Settles what a write of the training sessions found: another running copy stored its sessions
// since this copy last read or wrote them. A copy that had not changed its own takes the stored
// ones; otherwise the user decides (askWhichToKeep): the other's, this copy's (written in their
// place), or both (the stored sessions and those of this copy they lack, written). Stored
// sessions that cannot be read are kept in a file of their own (a new name beside the sessions'
// file) before this copy's replace them, and a box names that file after the write, with its
// outcome; when no such file can be written, the user is asked again. Asked again when yet
// another copy stored meanwhile. Returns the sessions' text this copy goes on with; nothing when
// there was nothing to settle.
std::optional<QString> settleTrainingSessions();

// The file beside the sessions' file that keeps the text of sessions another copy stored and this
// one could not read: "<sessions' file>.other-<UTC date and time>[-<n>]", made new (never over an
// existing file). Its path, or the empty text when it could not be written (problem, when given,
// receives why).
QString keepOtherTrainingSessions(const QString& text, QString* problem = nullptr);

}  // namespace ui
