/*
 * Deals one training item, shows it and turns the user's answer into the next state. The
 * constructor looks up the session and its set and then calls deal; if one of these fails, it
 * calls leaveLater and returns before anything is appended to the session. deal fills item and
 * scenario, from which the hand history and the answer buttons are built. No answer is judged
 * here: a click passes the scenario and the chosen action on, and the next state reads the hand
 * from the session's last item.
 */
#include "ui/view/rangeTrainer/trainingTrainingViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <iterator>
#include <random>

#include "backend/range/tree/tree.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/trainingDisplayHelpers.h"
#include "ui/utility/trainingHandHistoryCreator.h"
#include "ui/utility/trainingItemCreator.h"
#include "ui/view/rangeTrainer/trainingTrainingInterimResultViewController.h"

namespace ui {

namespace {

using backend::rangeTrainer::TrainingScenario;

// Whether some reaction range of the scenario shares a hand with its range to train.
bool reactionsMeetRangeToTrain(const TrainingScenario& scenario) {
    const backend::range::TreeRangeNode* toTrain = scenario.GetRangeNodeToTrain();
    if (toTrain == nullptr) {
        return false;
    }
    // The loop has no upper bound of its own: the first null node ends it, so nodes after a null
    // one are not looked at.
    for (std::size_t i = 0;; ++i) {
        const backend::range::TreeRangeNode* reaction = scenario.GetReactionRangeNode(i);
        if (reaction == nullptr) {
            return false;
        }
        if (backend::range::intersecting(reaction->GetRange(), toTrain->GetRange())) {
            return true;
        }
    }
}

}  // namespace

TrainingTrainingViewController::TrainingTrainingViewController(MainModelController& mainController,
                                                               TrainingSetModel& sets,
                                                               TrainingSessionModel& sessions,
                                                               int row, int number, int count,
                                                               QWidget* parent)
    : TrainingItemStateBase(mainController, sets, sessions, row, number, count, parent) {
    backend::rangeTrainer::TrainingSession* const session = this->session();
    if (session == nullptr) {
        leaveLater("Session does not exist.");
        return;
    }
    const backend::rangeTrainer::TrainingSet* set = setModel.GetTrainingSet(session->trainingSet);
    if (set == nullptr) {
        leaveLater("Training set does not exist.");
        return;
    }
    if (!deal(*set)) {
        leaveLater("Invalid session because of no scenario.");
        return;
    }
    // Appended before an answer is possible, because the verdict state judges and marks the
    // session's last item. The member keeps its own copy for the hand history.
    session->trainingItems.push_back(item);

    auto* history =
        new QLabel(trainingHandHistoryCreator::createDeterministic(item, scenario), this);
    history->setObjectName(QStringLiteral("handHistory"));
    history->setTextFormat(Qt::RichText);
    history->setWordWrap(true);
    layout->addWidget(history);
    buildAnswers();
}

TrainingTrainingViewController::~TrainingTrainingViewController() = default;

void TrainingTrainingViewController::updateStyle() {}

// Draws scenarios at random until one passes three checks: its ranges meet, an item can be diced
// from it, and that item has answer choices. Each attempt draws from the whole set, so a scenario
// can come up more than once.
bool TrainingTrainingViewController::deal(const backend::rangeTrainer::TrainingSet& set) {
    const auto& scenarios = set.trainingScenarios;
    if (scenarios.empty()) {
        return false;
    }
    backend::rangeTrainer::RandomEngine engine = backend::rangeTrainer::newRandomEngine();
    // Both bounds are inclusive: 3 scenarios give 0 to 2. The empty set must be ruled out above,
    // since an upper bound of -1 would be invalid.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(scenarios.size()) - 1);
    for (int attempt = 0; attempt < kDealAttempts; ++attempt) {
        // A copy, because seats and actions are overwritten below and the set's own scenario must
        // stay unchanged.
        TrainingScenario candidate = *std::next(scenarios.begin(), pick(engine));
        if (!reactionsMeetRangeToTrain(candidate)) {
            continue;
        }
        std::optional<backend::rangeTrainer::TrainingItem> dealt =
            trainingItemCreator::diceTrainingItem(candidate, engine);
        if (!dealt) {
            continue;
        }
        // Must come before the check below, which works out the answer choices from this
        // candidate.
        candidate.position = dealt->position;
        candidate.previousActions = dealt->previousActions;
        // A spot without answer choices (more than two previous actions, say) would leave the
        // user without a way on: it is not dealt.
        if (trainingDisplayHelpers::getActionsAnd3rdPersonVerbs(candidate).empty()) {
            continue;
        }
        // The members are written only here, so a failed attempt leaves no half-filled item or
        // scenario behind.
        item = std::move(*dealt);
        scenario = std::move(candidate);
        return true;
    }
    return false;
}

void TrainingTrainingViewController::buildAnswers() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("answers"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->addWidget(new QLabel(tr("Hero: "), row));
    // Counts from 1 and ties label, object name and key together: the second choice shows "(2)",
    // is named "answer2" and reacts to key 2.
    int number = 0;
    for (const auto& [action, verb] :
         trainingDisplayHelpers::getActionsAnd3rdPersonVerbs(scenario)) {
        ++number;
        auto* button = new QPushButton(verb + QStringLiteral(" (%1)").arg(number), row);
        button->setObjectName(QStringLiteral("answer%1").arg(number));
        button->setToolTip(verb + tr(" (Press %1 on your keyboard)").arg(number));
        // Qt's digit key codes follow each other, so Key_0 + 2 is Key_2; this holds for up to nine
        // answers.
        shortcuts.AddMapping(Qt::Key_0 + number, button);
        // A plain copy, as lambdas cannot capture structured bindings before C++20; captured by
        // value, it also outlives the loop.
        const backend::rangeTrainer::Action chosen = action;
        connect(button, &QPushButton::clicked, this, [this, chosen] {
            handOver([this, chosen] {
                // The item number is passed on unchanged, since the verdict belongs to this same
                // item; the count goes up only on continuing.
                return new TrainingTrainingInterimResultViewController(
                    controller, setModel, sessionModel, sessionRow, scenario, chosen, itemNumber,
                    numberOfItems);
            });
        });
        rowLayout->addWidget(button);
    }
    rowLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(row);
}

}  // namespace ui
