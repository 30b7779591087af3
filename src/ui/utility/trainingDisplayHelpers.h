#pragma once

// Texts the trainer shows about a scenario: the verbs of actions, the answer choices and the
// scenario's one-line title. Words are translated in the context QCoreApplication.

#include <QString>
#include <utility>
#include <vector>

#include "backend/rangeTrainer/trainingScenario.h"

namespace ui::trainingDisplayHelpers {

// "sets blind", "checks", "raises"/"3-bets"/"4-bets" (by the raises before it; with " to" when
// withTo), "limps"/"calls" (no raise before / after a raise), "folds"; empty for other values.
QString get3rdPersonVerb(backend::rangeTrainer::Action action, int raises, bool withTo);

// The answer choices in the order shown, each bound to its action.
std::vector<std::pair<backend::rangeTrainer::Action, QString>> getActionsAnd3rdPersonVerbs(
    const backend::rangeTrainer::TrainingScenario& scenario);

// "Train BB after CO raises to 2.5 and BTN calls": the hero and at most the first two previous
// actions.
QString getScenarioTitle(const backend::rangeTrainer::TrainingScenario& scenario);

// A seat's name ("UTG" ... "BB", "ANY"); empty outside the enumeration.
QString seatName(backend::rangeTrainer::Position position);
// A raise size in big blinds with one decimal ("2.5", "3.0").
QString sizeText(double size);

}  // namespace ui::trainingDisplayHelpers
