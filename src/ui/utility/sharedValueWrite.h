#pragma once

// The owners' write of a whole value several running copies of the program share (the models of
// the range tree, the board-hit schemas and the training sets), with the question that settles
// what another copy stored meanwhile (whichToKeepQuestion.h).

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
// storedStamp is the stamp of the stored value afterwards. bothRefused, when given, says why both
// cannot be kept: "Keep both" is not offered then (askWhichToKeep).
struct SharedSettled {
    enum Outcome { Stored, TakeStored, KeepBoth };
    Outcome outcome = Stored;
    // TakeStored, KeepBoth: the stored text (nothing when absent).
    std::optional<QString> stored;
};
SharedSettled storeShared(settingsHelper::SharedValue value, const QString& text,
                          QByteArray& storedStamp, bool changed, const QString& what,
                          const QString& bothText, const QString& bothRefused = QString());

}  // namespace ui
