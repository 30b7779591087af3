/*
 * Runs the equity graph calculation in a pool job, by enumeration or sampling. A start gathers
 * ranges, card texts and display choices into one EngineInput that the job owns. Results come back
 * through internal signals to the model's thread, where they are published only under a valid job
 * number, and a final one also ends the running state.
 */
#include "ui/model/equity/equityGraphCalculationModel.h"

#include <utility>

#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/threading/threadPool.h"
#include "ui/model/cards/cardSelectionTableModel.h"

namespace ui {

namespace {

using backend::intensiveCalculations::CrossThreadTypeName;
using backend::intensiveCalculations::EquityGraphResult;

}  // namespace

EquityGraphCalculationModel::EquityGraphCalculationModel(CardSelectionTableModel* cards,
                                                         backend::threading::ThreadPool* pool,
                                                         QObject* parent)
    : QObject(parent), cardsModel(cards), threadPool(pool), engine(DefaultEngine()) {
    qRegisterMetaType<EquityGraphResult>(CrossThreadTypeName<EquityGraphResult>::value);
    // The job emits on a pool thread, so this connection is what moves the result to the model's
    // thread before the slot touches the job state.
    connect(this, &EquityGraphCalculationModel::calculationFinishedInternally, this,
            &EquityGraphCalculationModel::announceFinishedCalculations, Qt::AutoConnection);
    connect(this, &EquityGraphCalculationModel::interimResultYieldedInternally, this,
            &EquityGraphCalculationModel::announceInterimResult, Qt::AutoConnection);
}

EquityGraphCalculationModel::Engine EquityGraphCalculationModel::DefaultEngine() {
    // The two functions take their arguments in different orders: enumeration has the abort flag
    // last, while sampling has it before the groups. Only sampling receives the interim callback.
    return [](const EngineInput& in, std::atomic<bool>& abort, const InterimCallback& interim) {
        if (in.mode == EnumerateAll) {
            return backend::intensiveCalculations::getEquityGraphViaEnumerateAll(
                in.ranges, in.board, in.dead, in.boardCardCount, in.clusterByHandType, in.groups,
                in.reserved, abort);
        }
        return backend::intensiveCalculations::getEquityGraphViaMonteCarlo(
            in.ranges, in.board, in.dead, in.boardCardCount, in.clusterByHandType, abort, in.groups,
            in.reserved, interim);
    };
}

void EquityGraphCalculationModel::SetEngine(Engine newEngine) {
    engine = newEngine ? std::move(newEngine) : DefaultEngine();
}

void EquityGraphCalculationModel::StartCalculation(const PlayerToRangeMap& playerRanges,
                                                   CalculationMode mode, HandTypeMode handTypeMode,
                                                   const Groups& groups,
                                                   std::optional<int> reserved) {
    // An entry with a null range counts towards the two, and the builder below depends on the test
    // for the card model.
    const bool preconditionHolds = playerRanges.size() >= 2 && cardsModel != nullptr;
    jobs.Start(threadPool, preconditionHolds, [&](const CalculationJobs::Ticket& ticket) {
        EngineInput input;
        input.ranges.reserve(playerRanges.size());
        // A null range still adds an empty list, so input position i stays the i-th entry of the
        // map in ascending key order.
        for (const auto& entry : playerRanges) {
            const backend::range::HandRange* range = entry.second;
            input.ranges.push_back(
                range != nullptr
                    ? backend::range::HandRangeWeightedStringsAccessor(*range).GetWeighedHands()
                    : std::vector<backend::intensiveCalculations::WeightedHand<double>>{});
        }
        input.board = cardsModel->GetBoardCards().toStdString();
        input.dead = cardsModel->GetDeadcards().toStdString();
        // The text has two characters per card: a board of three cards has six and gives 3, and an
        // empty board gives 0. The engine is thus told the number of cards now on the board, not a
        // fixed target of five.
        input.boardCardCount = static_cast<int>(input.board.size() / 2);
        input.clusterByHandType = handTypeMode == ClusterByHandTypes;
        // The groups arrive by reference and the job may outlive the caller's object, so they are
        // copied into the input.
        input.groups = groups;
        input.reserved = reserved;
        input.mode = static_cast<int>(mode);
        return [model = this, ticket, input = std::move(input), engine = engine]() {
            // Valid only during the engine call below, since it is a local that refers to the
            // closure's ticket.
            const auto interim = [model, &ticket](const Result& result) {
                ticket.Emit(model, &EquityGraphCalculationModel::interimResultYieldedInternally,
                            result);
            };
            const Result result = engine(input, *ticket.abortFlag, interim);
            ticket.Emit(model, &EquityGraphCalculationModel::calculationFinishedInternally, result);
        };
    });
}

void EquityGraphCalculationModel::StopCalculation() {
    jobs.Stop();
}

bool EquityGraphCalculationModel::IsCalculationRunning() const {
    return jobs.IsRunning();
}

void EquityGraphCalculationModel::announceFinishedCalculations(
    backend::intensiveCalculations::EquityGraphResult result, int jobID) {
    // Publishing through the final variant marks the job as finished, which IsCalculationRunning
    // then reports.
    jobs.AnnounceFinal(jobID, [&] { emit calculationFinished(result); });
}

void EquityGraphCalculationModel::announceInterimResult(
    backend::intensiveCalculations::EquityGraphResult result, int jobID) {
    // The job goes on after an interim result, so its running state is left alone; the number
    // check still drops results of a stopped job.
    jobs.Announce(jobID, [&] { emit interimResultYielded(result); });
}

}  // namespace ui
