/*
 * Runs the next-card equity calculation in a pool job and passes its results on unchanged. A start
 * copies ranges and card texts into the job, whose internal signals return to the model's thread
 * and are announced under their job number. Since results aren't mapped back to player indices, a
 * receiver has to match positions to the entries of the map it passed in.
 */
#include "ui/model/equity/equityEvolutionCalculationModel.h"

#include <utility>
#include <vector>

#include "backend/intensiveCalculations/equityViews/equityEvolution.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/threading/threadPool.h"
#include "ui/model/cards/cardSelectionTableModel.h"

namespace ui {

namespace {

using backend::intensiveCalculations::CrossThreadTypeName;
using backend::intensiveCalculations::EquityEvolutionResult;

}  // namespace

EquityEvolutionCalculationModel::EquityEvolutionCalculationModel(
    CardSelectionTableModel* cards, backend::threading::ThreadPool* pool, QObject* parent)
    : QObject(parent), cardsModel(cards), threadPool(pool), engine(DefaultEngine()) {
    // The name must be known to Qt before a pool thread emits the first result, since a queued
    // argument is copied by its registered type.
    qRegisterMetaType<EquityEvolutionResult>(CrossThreadTypeName<EquityEvolutionResult>::value);
    connect(this, &EquityEvolutionCalculationModel::calculationFinishedInternally, this,
            &EquityEvolutionCalculationModel::announceFinishedCalculations, Qt::AutoConnection);
    connect(this, &EquityEvolutionCalculationModel::interimResultYieldedInternally, this,
            &EquityEvolutionCalculationModel::announceInterimResult, Qt::AutoConnection);
}

EquityEvolutionCalculationModel::Engine EquityEvolutionCalculationModel::DefaultEngine() {
    return [](const backend::intensiveCalculations::WeightedRanges& input, const std::string& board,
              const std::string& dead, int targetCardCount, int mode, std::atomic<bool>& abort,
              const InterimCallback& interim) {
        // EnumerateAll is 0 in this model but 1 in EquityCalculationModel, so the plain mode
        // number can't be exchanged between their engines.
        if (mode == EnumerateAll) {
            return backend::intensiveCalculations::getEquityEvolutionViaEnumerateAll(
                input, board, dead, targetCardCount, abort);
        }
        return backend::intensiveCalculations::getEquityEvolutionViaMonteCarlo(
            input, board, dead, targetCardCount, abort, interim);
    };
}

void EquityEvolutionCalculationModel::SetEngine(Engine newEngine) {
    engine = newEngine ? std::move(newEngine) : DefaultEngine();
}

void EquityEvolutionCalculationModel::StartCalculations(const PlayerToRangeMap& playerRanges,
                                                        CalculationMode mode) {
    // This counts map entries, not players with hands: a null range counts towards the two. The
    // card model is tested here because the builder uses it unchecked.
    const bool preconditionHolds = playerRanges.size() >= 2 && cardsModel != nullptr;
    jobs.Start(threadPool, preconditionHolds, [&](const CalculationJobs::Ticket& ticket) {
        backend::intensiveCalculations::WeightedRanges input;
        input.reserve(playerRanges.size());
        // Keys are closed up into positions: entries 2, 5 and 7 become inputs 0, 1 and 2. If the
        // range of 5 is null, input 1 is an empty list, which keeps 7 at position 2.
        for (const auto& entry : playerRanges) {
            const backend::range::HandRange* range = entry.second;
            input.push_back(
                range != nullptr
                    ? backend::range::HandRangeWeightedStringsAccessor(*range).GetWeighedHands()
                    : std::vector<backend::intensiveCalculations::WeightedHand<double>>{});
        }
        std::string board = cardsModel->GetBoardCards().toStdString();
        std::string dead = cardsModel->GetDeadcards().toStdString();
        // Everything the engine reads is held by the closure, so the caller's map may change or go
        // once the start has returned.
        return [model = this, ticket, input = std::move(input), board = std::move(board),
                dead = std::move(dead), mode = static_cast<int>(mode), engine = engine]() {
            const auto interim = [model, &ticket](const Result& result) {
                ticket.Emit(model, &EquityEvolutionCalculationModel::interimResultYieldedInternally,
                            result);
            };
            const Result result =
                engine(input, board, dead, TARGET_CARD_COUNT, mode, *ticket.abortFlag, interim);
            ticket.Emit(model, &EquityEvolutionCalculationModel::calculationFinishedInternally,
                        result);
        };
    });
}

void EquityEvolutionCalculationModel::StopCalculation() {
    jobs.Stop();
}

bool EquityEvolutionCalculationModel::IsCalculationRunning() const {
    return jobs.IsRunning();
}

void EquityEvolutionCalculationModel::announceFinishedCalculations(
    backend::intensiveCalculations::EquityEvolutionResult result, int jobID) {
    // The final variant also ends the running state, so IsCalculationRunning turns false once the
    // result is published.
    jobs.AnnounceFinal(jobID, [&] { emit calculationFinished(result); });
}

void EquityEvolutionCalculationModel::announceInterimResult(
    backend::intensiveCalculations::EquityEvolutionResult result, int jobID) {
    // An interim result leaves the job running, hence the plain variant.
    jobs.Announce(jobID, [&] { emit interimResultYielded(result); });
}

}  // namespace ui
