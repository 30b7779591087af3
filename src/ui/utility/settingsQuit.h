#pragma once

// The quit as it concerns the settings: what could not be stored, and values of this copy's that
// met another copy's value while their models are gone, are asked about before the program ends.
// Includes what the owners' write path and its question need (sharedValueWrite.h,
// trainingSessionsConflict.h), and the notice whose texts the quit's question shares
// (settingsWriteNotice.h).

#include <functional>

#include "ui/utility/settingsHelper.h"
#include "ui/utility/settingsWriteNotice.h"
#include "ui/utility/sharedValueWrite.h"
#include "ui/utility/trainingSessionsConflict.h"
#include "ui/utility/whichToKeepQuestion.h"

namespace ui {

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

// Settles a conflict of a shared value that waited unstored (settingsHelper::takeSharedConflict)
// for a caller without the value's model: asks which to keep; this copy's is written over the
// stored one, or kept in a file ("Keep both"), which a box names before the caller goes on (the
// question is asked again when no file could be written). When another copy stores its value
// while the question is open, the write of this copy's asks again, and "Keep both" there keeps
// this copy's in a file the same way. what names the value.
void settleSharedConflict(settingsHelper::SharedValue value, const QString& what);

}  // namespace ui
