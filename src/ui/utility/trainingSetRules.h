#pragma once

// What the trainer admits of training sets read from a file or from the store: only sets it can
// show in its editor, train and report right. One rule for every reader of sets:
// - each scenario has three reaction ranges with one action each (the editor's shape). Reaction
//   ranges and actions that hold no hands are added or left out to reach it; a reaction range
//   holding hands without an action, or holding hands beyond the third, is refused;
// - at most two previous actions, each a raise or a call (what the editor sets);
// - each action whose reaction range shares a hand with the range to train is one of the answers
//   the spot offers (trainingDisplayHelpers::getActionsAnd3rdPersonVerbs), for the spots that can
//   occur at the table;
// - identifiers are unique: a set's among the sets, a scenario's among the scenarios of all sets.
//   A later set or scenario with an identifier met before gets a new one, derived from its place
//   and its old identifier, so that every read of the same text gives the same identifiers.
// Sets that deal nothing (no scenario, ranges not yet filled) are admitted: the editor makes them;
// "Train this" tells.

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "backend/rangeTrainer/trainingScenario.h"
#include "backend/serialization/jsonExceptions.h"
#include "backend/serialization/trainerJson.h"

namespace ui::trainingSetRules {

// Sets the trainer cannot take; what() names the set and the scenario and says why.
class Refused : public backend::serialization::JSONFileContainsInvalidValues {
public:
    using JSONFileContainsInvalidValues::JSONFileContainsInvalidValues;
};

// Brings the sets into the shape above and returns a sentence for each change made (a bounded
// list: the first few, then how many more), those the reader made to the reaction ranges
// (readChanges: hands shared out among reaction ranges that hold them both, hands outside the
// parent range dropped) first; throws Refused for the first scenario that cannot be brought into
// it, changing nothing then. Any thread.
QStringList admit(std::vector<std::unique_ptr<backend::rangeTrainer::TrainingSet>>& sets,
                  const backend::serialization::TrainerRangeChanges& readChanges = {});

// The changes of admit in one text for the user (empty for none).
QString mendedText(const QStringList& changes);

// Why the set deals nothing, in a sentence for the user; empty when some scenario of it can be
// dealt (trainingItemCreator::canDeal).
QString nothingToDeal(const backend::rangeTrainer::TrainingSet& set);

}  // namespace ui::trainingSetRules
