/*
 * Runs board-hit evaluations on a worker pool and hands their results back to the model's thread.
 * The setters only record ranges, colours, marked players and options; StartEvaluation freezes
 * them into an input that the job owns, so later changes do not touch a running calculation. The
 * job reports through the internal signals, whose slots pass the job's number to jobs.Announce
 * before a public signal goes out. The ranges and colours copied at the start stay available until
 * the next start replaces them.
 */
#include "ui/model/boardHit/boardHitEvaluationModel.h"

#include <exception>
#include <utility>

#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/threading/threadPool.h"
#include "ui/model/cards/cardSelectionTableModel.h"

namespace ui {

namespace {

namespace ic = backend::intensiveCalculations;

}  // namespace

BoardHitEvaluationModel::BoardHitEvaluationModel(CardSelectionTableModel* cards,
                                                 backend::threading::ThreadPool* pool,
                                                 QObject* parent)
    : QObject(parent), cardsModel(cards), threadPool(pool), engine(DefaultEngine()) {
    // Results emitted on a pool thread are queued to this object's thread, and Qt can queue an
    // argument only if its type is registered under the name used in the signal.
    qRegisterMetaType<Result>(ic::kBoardHitResultTypeName);
    qRegisterMetaType<PlayerToRangeMap>("ui::BoardHitEvaluationModel::PlayerToRangeMap");
    // An automatic connection picks the delivery at each emit: queued from a pool thread, direct
    // when the emit happens on the model's own thread.
    connect(this, &BoardHitEvaluationModel::evaluationFinishedInternal, this,
            &BoardHitEvaluationModel::announceFinishedBoardEvaluation, Qt::AutoConnection);
    connect(this, &BoardHitEvaluationModel::interimBoardEvaluationResultYieldedInternal, this,
            &BoardHitEvaluationModel::announceInterimBoardEvaluationResult, Qt::AutoConnection);
    connect(this, &BoardHitEvaluationModel::evaluationFailedInternal, this,
            &BoardHitEvaluationModel::announceFailedBoardEvaluation, Qt::AutoConnection);
}

BoardHitEvaluationModel::Engine BoardHitEvaluationModel::DefaultEngine() {
    return [](const EngineInput& input, std::atomic<bool>& abort, const InterimCallback& interim) {
        // Enumeration receives neither the interim callback nor the target number of board cards,
        // so it yields a final result only; sampling uses both.
        if (input.mode == EnumerateAll) {
            return ic::getMultiPlayerHitEvaluationViaEnumerateAll(
                input.playerSlots, input.board, input.dead, input.categories, input.groups,
                input.withEquity, abort);
        }
        return ic::getMultiPlayerHitEvaluationViaMonteCarlo(
            input.playerSlots, input.board, input.dead, input.categories, input.groups, abort,
            interim, input.targetBoardCards, input.withEquity);
    };
}

void BoardHitEvaluationModel::SetEngine(Engine newEngine) {
    // Affects later starts only, since each job holds its own copy of the engine.
    engine = newEngine ? std::move(newEngine) : DefaultEngine();
}

void BoardHitEvaluationModel::SetVisiblePlayerRanges(PlayerToRangeMap ranges,
                                                     PlayerToColorsMap colors) {
    // The map holds pointers, not ranges, so the ranges must stay alive until they are replaced
    // here; StartEvaluation reads through them.
    visibleRanges = std::move(ranges);
    visibleColors = std::move(colors);
    emit playerRangesUpdated(visibleRanges);
}

void BoardHitEvaluationModel::SetPlayersToEvaluate(std::map<int, bool> players) {
    playersToEvaluate = std::move(players);
}

void BoardHitEvaluationModel::SetEquityCalculationEnabled(bool enabled) {
    equityCalculationEnabled = enabled;
}

void BoardHitEvaluationModel::SetThreadPool(backend::threading::ThreadPool& pool) {
    threadPool = &pool;
}

void BoardHitEvaluationModel::SetCardSelectionTableModel(CardSelectionTableModel& cards) {
    cardsModel = &cards;
}

void BoardHitEvaluationModel::StartEvaluation(Categories leafDefinitions, Groups groupDefinitions,
                                              CalculationMode mode, int targetNumberOfBoardCards) {
    // The copies of the start: every visible range and colour set, also of players that are not
    // evaluated (the hover shows a player's range as it was when the figures were computed).
    colorsAtEvaluationStart = visibleColors;
    // Cleared first because emplace does not overwrite: a player's range from the previous start
    // would otherwise survive. Null ranges are skipped, and the getter then returns an empty range
    // for that player.
    rangesAtEvaluationStart.clear();
    for (const auto& [player, range] : visibleRanges) {
        if (range != nullptr) rangesAtEvaluationStart.emplace(player, *range);
    }

    EngineInput input;
    input.categories.evaluations = std::move(leafDefinitions);
    input.groups = std::move(groupDefinitions);
    // Any value other than EnumerateAll becomes MonteCarlo, so the engine sees one of two modes.
    input.mode = mode == EnumerateAll ? EnumerateAll : MonteCarlo;
    input.targetBoardCards = targetNumberOfBoardCards;
    input.withEquity = equityCalculationEnabled;
    // Slots are indexed by player number and not packed. With players 0 and 3 marked, slots 0 and
    // 3 are filled and the others stay empty, so a slot's position still tells whose it is.
    input.playerSlots.resize(NUMBER_OF_PLAYERS);
    for (const auto& [player, evaluate] : playersToEvaluate) {
        if (!evaluate || player < 0 || player >= NUMBER_OF_PLAYERS) continue;
        // A marked player without a range keeps an empty slot.
        const auto found = rangesAtEvaluationStart.find(player);
        // Looks in the copies made above, so the figures and the ranges shown with them come from
        // the same data.
        if (found == rangesAtEvaluationStart.end()) continue;
        input.playerSlots[static_cast<std::size_t>(player)] =
            backend::range::HandRangeWeightedStringsAccessor(found->second).GetWeighedHands();
    }
    // Without a card model, the board and dead-card texts stay empty.
    if (cardsModel != nullptr) {
        input.board = cardsModel->GetBoardCards().toStdString();
        input.dead = cardsModel->GetDeadcards().toStdString();
    }

    jobs.StartAlwaysRenewing(threadPool, [&](const CalculationJobs::Ticket& ticket) {
        // The job owns its input and engine, so the worker reads none of the model's members for
        // them. The model pointer is used only as the target handed to ticket.Emit.
        return [model = this, ticket, input = std::move(input), engine = engine]() {
            // Refers to the ticket stored in the job itself, so the callback is valid only while
            // the job runs; an engine must not keep it after returning.
            const InterimCallback interim = [model, &ticket](Result result) {
                ticket.Emit(model,
                            &BoardHitEvaluationModel::interimBoardEvaluationResultYieldedInternal,
                            std::move(result));
            };
            // A throwing engine (card text it cannot read) ends the job as a failure: the pool
            // drops the job's future, so the exception would otherwise go unseen and the panel
            // would wait for a result forever.
            try {
                // The engine gets the ticket's own abort flag, so a cancel reaches it during the
                // calculation.
                Result result = engine(input, *ticket.abortFlag, interim);
                ticket.Emit(model, &BoardHitEvaluationModel::evaluationFinishedInternal,
                            std::move(result));
            } catch (const std::exception& error) {
                const QString message = QString::fromUtf8(error.what());
                ticket.Emit(model, &BoardHitEvaluationModel::evaluationFailedInternal, message);
            }
        };
    });
}

void BoardHitEvaluationModel::CancelEvaluation() {
    jobs.Stop();
}

backend::range::HandRange BoardHitEvaluationModel::GetPlayerRangeAtEvaluationStart(
    int player) const {
    // A player without a range at the last start gets an empty range, as does every player before
    // the first start.
    const auto found = rangesAtEvaluationStart.find(player);
    return found != rangesAtEvaluationStart.end() ? found->second : backend::range::HandRange();
}

backend::range::WeightGroupColorStorage
BoardHitEvaluationModel::GetPlayerWeightColorsAtEvaluationStart(int player) const {
    const auto found = colorsAtEvaluationStart.find(player);
    return found != colorsAtEvaluationStart.end() ? found->second
                                                  : backend::range::WeightGroupColorStorage();
}

void BoardHitEvaluationModel::announceFinishedBoardEvaluation(Result result, int jobID) {
    // Runs on the model's thread, possibly well after the worker emitted, so the job may have been
    // cancelled or replaced by then; the number lets Announce tell.
    jobs.Announce(jobID, [&] { emit evaluationFinished(result); });
}

void BoardHitEvaluationModel::announceInterimBoardEvaluationResult(Result result, int jobID) {
    // Interim results carry the job's number on to listeners, unlike the final result and the
    // failure message.
    jobs.Announce(jobID, [&] { emit interimBoardEvaluationResultYielded(result, jobID); });
}

void BoardHitEvaluationModel::announceFailedBoardEvaluation(QString message, int jobID) {
    jobs.Announce(jobID, [&] { emit evaluationFailed(message); });
}

}  // namespace ui
