#pragma once

// Tests and benches only: a whole shared value's text (the personal range tree, the board-hit
// schemas, the training sets) put into the settings store as an earlier start or another running
// copy left it, over whatever the store holds at the call. The program has no such writer: its
// models write through the checked write (settingsHelper::memorizeShared) with the stamp of the
// stored text they were made from; these take the stamp of what is stored now and go through the
// same check, so that a value of this process's that waits unstored is replaced, never written
// around. A failed write leaves the text unstored like any other.

#include <QByteArray>
#include <QString>

#include "ui/utility/settingsHelper.h"

namespace testSupport {

inline void storeSharedText(ui::settingsHelper::SharedValue value, const QString& text) {
    QByteArray stored;
    ui::settingsHelper::storedShared(value, stored);
    ui::settingsHelper::memorizeShared(value, text, stored, true);
}

inline void storeRangeTreeText(const QString& rangeTreeXml) {
    storeSharedText(ui::settingsHelper::SharedValue::RangeTree, rangeTreeXml);
}

inline void storeBoardHitSchemasText(const QString& schemasJson) {
    storeSharedText(ui::settingsHelper::SharedValue::BoardHitSchemas, schemasJson);
}

inline void storeTrainingSetsText(const QString& trainingSetsJson) {
    storeSharedText(ui::settingsHelper::SharedValue::TrainingSets, trainingSetsJson);
}

}  // namespace testSupport
