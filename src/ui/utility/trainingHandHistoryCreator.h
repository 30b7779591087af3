#pragma once

// The hand history that presents a training item, as rich text: the stacks and blinds, the hero's
// cards with coloured suit symbols, then the action seat by seat up to the hero. Phrases are
// translated in the context QObject.

#include <QString>

#include "backend/rangeTrainer/trainingScenario.h"

namespace ui::trainingHandHistoryCreator {

// The seats and actions come from the scenario, the cards from the item. The scenario is one
// that can occur, without ANY seats; at a seat the table can never meet (ANY, outside the
// enumeration) the action line ends there.
QString createDeterministic(const backend::rangeTrainer::TrainingItem& item,
                            const backend::rangeTrainer::TrainingScenario& scenario);

// A sample: an item dealt from variation n of the scenario, written with that variation's seats
// and actions; a null string when no item could be dealt.
QString createRandom(const backend::rangeTrainer::TrainingScenario& scenario, int n);

// The rich text of a suit character ("d", "h", "s", "c"); empty for any other.
QString suitSymbol(QChar suit);

}  // namespace ui::trainingHandHistoryCreator
