/*
 * Turns training sessions into the data of three report models: a hand matrix, a graph of results
 * per session and a table of success per scenario. The work is done once, in the constructor; the
 * sessions and the set model are read there and not kept. The matrix needs a range node, so a tree
 * with a single range is built here just to supply one. Success per hand reaches the matrix as an
 * equity table, with correct answers as wins and dealt hands as the total.
 */
#include "ui/model/rangeTrainer/trainingReportModelController.h"

#include <map>
#include <stdexcept>
#include <unordered_map>

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeBuilder.h"
#include "ui/model/equity/equityMatrixModel.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/trainingDisplayHelpers.h"

namespace ui {

namespace {

namespace cards = backend::intensiveCalculations;

// The hand index of a dealt hand; -1 when the text is not two different cards of the deck.
int handIndexOf(const std::string& dealtHand) {
    std::vector<cards::CardMask> hands;
    try {
        // Text the parser rejects by throwing ends as -1, so one bad item does not stop the whole
        // report.
        hands = cards::getCardsInOne(dealtHand, 0);
    } catch (const std::exception&) {
        return -1;
    }
    // The empty test has to come first, since front() on an empty vector is undefined. Only the
    // first parsed hand counts.
    if (hands.empty() || !cards::isDealable(hands.front(), 0)) {
        return -1;
    }
    return cards::convertBoardTypeToBinaryHand(hands.front());
}

}  // namespace

TrainingReportModelController::TrainingReportModelController(const Sessions& sessions,
                                                             const TrainingSetModel& setModel,
                                                             QObject* parent)
    : QObject(parent),
      tree(backend::range::treeBuilder::buildSingleRangeTree("base", "random", true)) {
    matrixModel =
        new HandMatrixGroupModel(backend::range::getRootsFirstChildAsRangeNode(*tree), this);
    equityMatrixModel = new EquityMatrixModel(this);
    equityMatrixModel->SetCombinations(getEquityTableFromSessions(sessions));
    matrixModel->SetEquityMatrixModel(equityMatrixModel);
    graphModel = new TrainingSuccessGraphModel(this);
    graphModel->SetSessionResults(getSessionSuccessResultsFromSessions(sessions));
    tableModel = new TrainingSuccessPerScenarioTableModel(this);
    tableModel->SetScenarioResults(getScenarioSuccessResultsFromSession(sessions, setModel));
    // Comes last, so the matrix is refreshed with the filled equity model already attached.
    matrixModel->UpdateRangeNode();
}

// Members are destroyed before the QObject base deletes its children, so leaving the matrix model
// to its parent would let it outlive the tree. Deleting it here also takes it off the parent's
// list, so it is not deleted twice.
TrainingReportModelController::~TrainingReportModelController() {
    // The matrix model reads the tree's node: it goes first.
    delete matrixModel;
}

HandMatrixGroupModel* TrainingReportModelController::GetMatrixModel() const {
    return matrixModel;
}

TrainingSuccessGraphModel* TrainingReportModelController::GetTrainingSuccessGraphModel() const {
    return graphModel;
}

TrainingSuccessPerScenarioTableModel*
TrainingReportModelController::GetTrainingSuccessPerScenarioTableModel() const {
    return tableModel;
}

// A hand dealt 4 times and answered correctly 3 times ends with 3 wins of a total of 4. Null
// sessions and items whose hand cannot be read add nothing, so the totals can sum to less than the
// number of items.
backend::intensiveCalculations::EquityTable
TrainingReportModelController::getEquityTableFromSessions(const Sessions& sessions) {
    backend::intensiveCalculations::EquityTable table;
    for (const backend::rangeTrainer::TrainingSession* session : sessions) {
        if (session == nullptr) {
            continue;
        }
        for (const backend::rangeTrainer::TrainingItem& item : session->trainingItems) {
            const int hand = handIndexOf(item.dealtHand);
            if (hand < 0) {
                continue;
            }
            table.total[static_cast<std::size_t>(hand)] += 1.0;
            if (item.successful) {
                table.wins[static_cast<std::size_t>(hand)] += 1.0;
            }
        }
    }
    return table;
}

std::vector<SessionResult> TrainingReportModelController::getSessionSuccessResultsFromSessions(
    const Sessions& sessions) {
    std::vector<SessionResult> results;
    results.reserve(sessions.size());
    for (const backend::rangeTrainer::TrainingSession* session : sessions) {
        SessionResult result;
        if (session != nullptr) {
            for (const backend::rangeTrainer::TrainingItem& item : session->trainingItems) {
                ++result.totalItems;
                if (item.successful) {
                    ++result.correctItems;
                }
            }
        }
        // Added for a null session too, so result positions match session positions.
        results.push_back(result);
    }
    return results;
}

// Counts are kept by title, not by identifier, so scenarios that share a title share a row: 3 of 4
// and 1 of 4 correct become 4 / 8 = 0.5.
std::vector<ScenarioResult> TrainingReportModelController::getScenarioSuccessResultsFromSession(
    const Sessions& sessions, const TrainingSetModel& setModel) {
    struct Counts {
        int correct = 0;
        int items = 0;
    };
    // Remembers the title for each identifier, so a set is searched only when an identifier first
    // appears. The memory spans all sessions and so relies on an identifier meaning the same
    // scenario in each set.
    std::unordered_map<std::string, QString> titles;
    // QString orders by code units: the case-sensitive order of the rows.
    std::map<QString, Counts> counts;
    for (const backend::rangeTrainer::TrainingSession* session : sessions) {
        if (session == nullptr) {
            continue;
        }
        const backend::rangeTrainer::TrainingSet* set =
            setModel.GetTrainingSet(session->trainingSet);
        // Without its set a session has no titles to count under, so it is left out of the table,
        // though it still counts in the graph and matrix.
        if (set == nullptr) {
            continue;
        }
        for (const backend::rangeTrainer::TrainingItem& item : session->trainingItems) {
            auto title = titles.find(item.trainingScenario);
            if (title == titles.end()) {
                QString text;
                for (const backend::rangeTrainer::TrainingScenario& scenario :
                     set->trainingScenarios) {
                    if (scenario.identifier == item.trainingScenario) {
                        text = trainingDisplayHelpers::getScenarioTitle(scenario);
                        break;
                    }
                }
                // An identifier not found in the set is remembered with an empty title, so such
                // items gather in one untitled row.
                title = titles.emplace(item.trainingScenario, text).first;
            }
            // The first access to a title creates its counts at zero.
            Counts& count = counts[title->second];
            ++count.items;
            if (item.successful) {
                ++count.correct;
            }
        }
    }
    std::vector<ScenarioResult> results;
    results.reserve(counts.size());
    for (const auto& [title, count] : counts) {
        // No division by zero: an entry exists only where an item was counted. Without the
        // conversion to double, 3 of 4 would give 0.
        results.push_back(
            {title, static_cast<double>(count.correct) / static_cast<double>(count.items)});
    }
    return results;
}

}  // namespace ui
