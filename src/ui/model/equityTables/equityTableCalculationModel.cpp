/*
 * Turns the current ranges and card texts into a job for the worker pool and passes its equity
 * tables back as Qt signals. StartEvaluation collects the input and the engine; the job calls that
 * engine and raises an internal signal through its ticket. The internal signals lead to slots of
 * the same object, which hand the job number to jobs.Announce together with the public emit, so a
 * result passes through the model's own thread before receivers see it.
 */
#include "ui/model/equityTables/equityTableCalculationModel.h"

#include <utility>
#include <vector>

#include "backend/intensiveCalculations/equityViews/equityTables.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/threading/threadPool.h"
#include "ui/model/cards/cardSelectionTableModel.h"

namespace ui {

namespace {

using backend::intensiveCalculations::CrossThreadTypeName;
using backend::intensiveCalculations::EquityTables;

}  // namespace

EquityTableCalculationModel::EquityTableCalculationModel(CardSelectionTableModel* cards,
                                                         backend::threading::ThreadPool* pool)
    : cardsModel(cards), threadPool(pool), engine(DefaultEngine()) {
    // A queued connection has to copy its arguments by registered type, so this must be done
    // before a job emits its first table.
    qRegisterMetaType<EquityTables>(CrossThreadTypeName<EquityTables>::value);
    // With AutoConnection the thread that emits decides: a signal raised on a pool thread is
    // queued to the model's thread, one raised there calls the slot directly.
    connect(this, &EquityTableCalculationModel::equityCalculationFinishedInternal, this,
            &EquityTableCalculationModel::announceFinishedEquityCalculations, Qt::AutoConnection);
    connect(this, &EquityTableCalculationModel::interimEquityResultYieldedInternal, this,
            &EquityTableCalculationModel::announceInterimEquityResult, Qt::AutoConnection);
}

EquityTableCalculationModel::Engine EquityTableCalculationModel::DefaultEngine() {
    return [](const backend::intensiveCalculations::WeightedRanges& input, const std::string& board,
              const std::string& dead, int mode, std::atomic<bool>& abort,
              const InterimCallback& interim) {
        // Enumeration is not given the interim callback, so in this mode the final table is the
        // one result.
        if (mode == EnumerateAll) {
            return backend::intensiveCalculations::getEquityTablesViaEnumerateAll(input, board,
                                                                                  dead, abort);
        }
        return backend::intensiveCalculations::getEquityTablesViaMonteCarlo(input, board, dead,
                                                                            abort, interim);
    };
}

void EquityTableCalculationModel::SetEngine(Engine newEngine) {
    // Calling an empty std::function throws, hence the fallback.
    engine = newEngine ? std::move(newEngine) : DefaultEngine();
}

void EquityTableCalculationModel::StartEvaluation(CalculationMode mode) {
    jobs.StartAlwaysRenewing(threadPool, [&](const CalculationJobs::Ticket& ticket) {
        backend::intensiveCalculations::WeightedRanges input(NUMBER_OF_PLAYERS);
        for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
            const auto found = playersToCalculate.find(player);
            // A missing entry and a null range are treated alike: the player's list stays empty,
            // so list 3 still belongs to player 3 when player 2 has no range.
            if (found != playersToCalculate.end() && found->second != nullptr) {
                input[static_cast<std::size_t>(player)] =
                    backend::range::HandRangeWeightedStringsAccessor(*found->second)
                        .GetWeighedHands();
            }
        }
        std::string board;
        std::string dead;
        if (cardsModel != nullptr) {
            board = cardsModel->GetBoardCards().toStdString();
            dead = cardsModel->GetDeadcards().toStdString();
        }
        // The job owns copies, so later changes to ranges, cards or engine do not reach it. The
        // model itself goes in as a plain pointer and is used just as the target of ticket.Emit.
        return [model = this, ticket, input = std::move(input), board = std::move(board),
                dead = std::move(dead), mode = static_cast<int>(mode), engine = engine]() {
            // Holding the ticket by reference is enough here: it lives in the job's closure, which
            // outlasts the engine call.
            const auto interim = [model, &ticket](const EquityTables& result) {
                ticket.Emit(model, &EquityTableCalculationModel::interimEquityResultYieldedInternal,
                            result);
            };
            const EquityTables result =
                engine(input, board, dead, mode, *ticket.abortFlag, interim);
            ticket.Emit(model, &EquityTableCalculationModel::equityCalculationFinishedInternal,
                        result);
        };
    });
}

void EquityTableCalculationModel::AbortCalculation() {
    jobs.Stop();
}

void EquityTableCalculationModel::announceFinishedEquityCalculations(EquityTables result,
                                                                     int jobID) {
    jobs.Announce(jobID, [&] { emit equityCalculationFinished(result); });
}

void EquityTableCalculationModel::announceInterimEquityResult(EquityTables result, int jobID) {
    jobs.Announce(jobID, [&] { emit interimEquityResultYielded(result); });
}

}  // namespace ui
