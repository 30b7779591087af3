/*
 * Computes the equity of the ticked players in a pool job and publishes it as wins plus ties over
 * total for each player. A start works out who can take part, then copies seats, card texts and
 * engine into the job, so later changes to the model don't reach a job already posted. Internal
 * signals carry results back to the model's thread, where the job number is checked before
 * conversion. Conversion joins the result with the current playerRanges and with jobPlayers, which
 * is set when a job is built.
 */
#include "ui/model/equity/equityCalculationModel.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "backend/intensiveCalculations/monteCarloEquity.h"
#include "backend/intensiveCalculations/weightedEquity.h"
#include "backend/range/handRange.h"
#include "backend/threading/threadPool.h"
#include "ui/model/cards/cardSelectionTableModel.h"

namespace ui {

namespace {

// A queued connection looks up its argument types by the name written in the signal, so each type
// is registered under more than one spelling. Without a matching name Qt can't store the argument
// and the result would not be delivered.
void registerMetaTypes() {
    qRegisterMetaType<backend::intensiveCalculations::MultiEquityEvaluation>(
        "backend::intensiveCalculations::MultiEquityEvaluation<double, 10>");
    qRegisterMetaType<backend::intensiveCalculations::MultiEquityEvaluation>(
        "backend::intensiveCalculations::MultiEquityEvaluation");
    qRegisterMetaType<EquityCalculationModel::PlayerToDataMap>("PlayerToDataMap");
    qRegisterMetaType<EquityCalculationModel::PlayerToDataMap>(
        "ui::EquityCalculationModel::PlayerToDataMap");
    qRegisterMetaType<EquityCalculationModel::PlayerToRangeMap>("PlayerToRangeMap");
    qRegisterMetaType<EquityCalculationModel::PlayerToRangeMap>(
        "ui::EquityCalculationModel::PlayerToRangeMap");
}

}  // namespace

EquityCalculationModel::EquityCalculationModel(PlayerToRangeMap ranges,
                                               CardSelectionTableModel* cards,
                                               backend::threading::ThreadPool* pool)
    : playerRanges(std::move(ranges)),
      cardsModel(cards),
      threadPool(pool),
      engine(DefaultEngine()) {
    registerMetaTypes();
    // The auto connection queues a signal emitted on a pool thread to this object's thread. The
    // slot can therefore read playerRanges and jobPlayers without a lock.
    connect(this, &EquityCalculationModel::equityCalculationFinishedInternal, this,
            &EquityCalculationModel::announceFinishedEquityCalculations, Qt::AutoConnection);
    connect(this, &EquityCalculationModel::interimEquityResultYieldedInternal, this,
            &EquityCalculationModel::announceInterimEquityResult, Qt::AutoConnection);
}

EquityCalculationModel::Engine EquityCalculationModel::DefaultEngine() {
    return [](backend::intensiveCalculations::WeightedRanges input, const std::string& board,
              const std::string& dead, int mode, std::atomic<bool>& abort,
              const InterimCallback& interim) {
        // Enumeration is not given the interim callback, so a job in this mode delivers only its
        // final result.
        if (mode == EnumerateAll) {
            return backend::intensiveCalculations::getEquity(std::move(input), board, dead, abort);
        }
        return backend::intensiveCalculations::getEquityMonteCarlo(std::move(input), board, dead,
                                                                   abort, interim);
    };
}

HandsLeft EquityCalculationModel::HandsLeftOf(const backend::range::HandRange* range,
                                              const QString& board, const QString& deadCards) {
    return handsInPlay::handsLeftOf(range, board, deadCards);
}

std::set<int> EquityCalculationModel::PlayersInPlay(const std::map<int, bool>& ticked) const {
    std::set<int> players;
    if (cardsModel == nullptr) return players;
    const QString board = cardsModel->GetBoardCards();
    const QString dead = cardsModel->GetDeadcards();
    for (const auto& [player, isTicked] : ticked) {
        // A ticked player without an entry in playerRanges is left out, which is why callers may
        // use playerRanges.at() on the players returned here.
        const auto found = playerRanges.find(player);
        if (isTicked && found != playerRanges.end() &&
            handsInPlay::handsLeftOf(found->second, board, dead) == HandsLeft::Some) {
            players.insert(player);
        }
    }
    return players;
}

std::vector<int> EquityCalculationModel::PlayersNotDealtTogether(
    const std::map<int, bool>& ticked) const {
    std::vector<int> blocked;
    if (cardsModel == nullptr) return blocked;
    std::vector<const backend::range::HandRange*> ranges;
    std::vector<int> players;
    // Both vectors grow in step, so a position in ranges is also the position of its player. With
    // players 1, 4 and 6 in play, returned positions 0 and 2 mean players 1 and 6.
    for (const int player : PlayersInPlay(ticked)) {
        ranges.push_back(playerRanges.at(player));
        players.push_back(player);
    }
    for (const std::size_t index : handsInPlay::playersNotDealtTogether(
             ranges, cardsModel->GetBoardCards(), cardsModel->GetDeadcards()))
        blocked.push_back(players[index]);
    return blocked;
}

void EquityCalculationModel::SetEngine(Engine newEngine) {
    // Calling an empty std::function throws, so an empty engine is replaced here and not left for
    // a job to find. A posted job keeps its own copy of the engine it started with.
    engine = newEngine ? std::move(newEngine) : DefaultEngine();
}

void EquityCalculationModel::SetVisiblePlayerRanges(PlayerToRangeMap ranges) {
    // A running job keeps the hands it was built with, but results that arrive from now on are
    // converted with this new map: players missing from it drop out of the published data.
    playerRanges = std::move(ranges);
    emit playerRangesUpdated(playerRanges);
}

void EquityCalculationModel::StartEquityCalculations(EquityCalculationMode mode) {
    std::set<int> inPlay = PlayersInPlay(tickedRanges);
    // Three ticked players of whom one has no hand left still pass with two. Without a card model
    // inPlay is empty and the test fails, which the builder below relies on when it uses
    // cardsModel unchecked.
    const bool preconditionHolds =
        inPlay.size() >= 2 && PlayersNotDealtTogether(tickedRanges).empty();
    jobs.Start(threadPool, preconditionHolds, [&](const CalculationJobs::Ticket& ticket) {
        const QString boardText = cardsModel->GetBoardCards();
        const QString deadText = cardsModel->GetDeadcards();
        backend::intensiveCalculations::WeightedRanges input;
        input.reserve(tickedRanges.size());
        // Seats follow the ascending player index, and a player who is out still fills one so that
        // later seats don't move up. With ticks for 0, 1 and 2 and player 1 out, player 2 stays in
        // seat 2, the slot that the conversion reads for it.
        for (const auto& [player, ticked] : tickedRanges) {
            // Every other player is an empty seat: the job neither counts it nor deals its hands.
            input.push_back(
                inPlay.count(player) > 0
                    ? handsInPlay::seatOf(playerRanges.at(player), boardText, deadText)
                    : std::vector<backend::intensiveCalculations::WeightedHand<double>>{});
        }
        // Moved only after the loop has finished looking players up in it. The conversion needs
        // this set because ticks may change while the job runs.
        jobPlayers = std::move(inPlay);
        std::string board = boardText.toStdString();
        std::string dead = deadText.toStdString();
        return [model = this, ticket, input = std::move(input), board = std::move(board),
                dead = std::move(dead), mode = static_cast<int>(mode), engine = engine]() {
            // The callback refers to the ticket held by the job's closure and is itself a local,
            // so an engine must not keep it beyond its return.
            const auto interim = [model, &ticket](const Result& result) {
                ticket.Emit(model, &EquityCalculationModel::interimEquityResultYieldedInternal,
                            result);
            };
            const Result result = engine(input, board, dead, mode, *ticket.abortFlag, interim);
            ticket.Emit(model, &EquityCalculationModel::equityCalculationFinishedInternal, result);
        };
    });
}

void EquityCalculationModel::AbortCalculation() {
    jobs.Stop();
}

void EquityCalculationModel::announceFinishedEquityCalculations(
    backend::intensiveCalculations::MultiEquityEvaluation result, int jobID) {
    // A queued result can arrive after its job was stopped or replaced; passing the job number
    // lets such a result be dropped before it is converted or emitted.
    jobs.Announce(jobID, [&] {
        emit equityCalculationFinished(convertEquityEvaluationToPlayerToDataMap(result));
    });
}

void EquityCalculationModel::announceInterimEquityResult(
    backend::intensiveCalculations::MultiEquityEvaluation result, int jobID) {
    jobs.Announce(jobID, [&] {
        emit interimEquityResultYielded(convertEquityEvaluationToPlayerToDataMap(result));
    });
}

EquityCalculationModel::PlayerToDataMap
EquityCalculationModel::convertEquityEvaluationToPlayerToDataMap(const Result& result) const {
    PlayerToDataMap data;
    // Walks the current map and not the job's players, so a player who took no part also gets an
    // entry, marked as not computed.
    for (const auto& [player, range] : playerRanges) {
        // Positions beyond the engine's ten have no figures.
        if (player < 0 ||
            static_cast<std::size_t>(player) >= backend::intensiveCalculations::kMaxPlayers) {
            continue;
        }
        const auto slot = static_cast<std::size_t>(player);
        // Wins 30 and ties 5 of a total of 100 give 0.35. If jobPlayers holds 0 and 2, the entry
        // of player 1 has computed set to false.
        data.emplace(player,
                     EquityPlayerData{range, (result.wins[slot] + result.ties[slot]) / result.total,
                                      jobPlayers.count(player) > 0});
    }
    return data;
}

}  // namespace ui
