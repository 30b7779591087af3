#pragma once

// The owners' write of a whole value several running copies of the program share (the models of
// the range tree, the board-hit schemas and the training sets, and the training sessions' model),
// with the question that settles what another copy stored meanwhile (whichToKeepQuestion.h).

#include <QByteArray>
#include <QString>
#include <optional>

#include "ui/utility/settingsHelper.h"
#include "ui/utility/whichToKeepQuestion.h"

namespace ui {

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

}  // namespace ui
