#pragma once

// Background equity of the ticked players' ranges against each other on the chosen board with
// the chosen dead cards, by complete enumeration or Monte Carlo sampling, following the
// calculation-job protocol of ui/model/calculation/calculationJob.h. Interim and final results
// reach the GUI thread as per-player figures.

#include <QMetaType>
#include <QObject>
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/equityResults.h"
#include "backend/intensiveCalculations/weightedHand.h"
#include "backend/range/handRange.h"
#include "ui/model/calculation/calculationJob.h"
#include "ui/model/calculation/handsInPlay.h"
#include "ui/model/calculation/playerToRangeMap.h"
namespace backend::threading {
class ThreadPool;
}

namespace ui {

class CardSelectionTableModel;

// One player's published result.
struct EquityPlayerData {
    // The player's range in the model's player-range map when the result was converted.
    const backend::range::HandRange* range = nullptr;
    // The equity as a fraction of 1; not a number when no showdown was counted.
    double equity = 0.0;
    // Whether the player took part in the job that produced the figure: ticked, with a hand left
    // on its board and dead cards. The figure of any other player is no equity of its own (the
    // engine counts it 0), whoever is ticked now.
    bool computed = false;
};

class EquityCalculationModel : public QObject {
    Q_OBJECT

public:
    using PlayerToRangeMap = ui::PlayerToRangeMap;
    using PlayerToDataMap = std::map<int, EquityPlayerData>;
    using Result = backend::intensiveCalculations::MultiEquityEvaluation;
    using InterimCallback = std::function<void(const Result&)>;
    // The engine a job calls: input, board text, dead-card text, mode, abort flag and interim
    // callback. Replaceable so that tests can drive the protocol step by step.
    using Engine = std::function<Result(backend::intensiveCalculations::WeightedRanges,
                                        const std::string& board, const std::string& dead, int mode,
                                        std::atomic<bool>& abort, const InterimCallback& interim)>;

    enum EquityCalculationMode { MonteCarlo = 0, EnumerateAll = 1 };
    Q_ENUM(EquityCalculationMode)

    explicit EquityCalculationModel(PlayerToRangeMap playerRanges = {},
                                    CardSelectionTableModel* cardsModel = nullptr,
                                    backend::threading::ThreadPool* threadPool = nullptr);
    // Stops the running job. Jobs that still run afterwards emit nothing more.
    ~EquityCalculationModel() override = default;

    // What the board and dead cards (texts of two characters per card) leave of the range
    // (handsInPlay::handsLeftOf).
    static HandsLeft HandsLeftOf(const backend::range::HandRange* range, const QString& board,
                                 const QString& deadCards);

    // Mode 1: exact enumeration (getEquity); any other mode: Monte Carlo sampling until aborted
    // (getEquityMonteCarlo), reporting through the callback.
    static Engine DefaultEngine();
    // Jobs started afterwards call this engine; an empty one restores the default.
    void SetEngine(Engine newEngine);

    // Replaces the player-range map (the ranges are not owned) and emits playerRangesUpdated.
    void SetVisiblePlayerRanges(PlayerToRangeMap playerRanges);
    const PlayerToRangeMap& GetPlayerRanges() const { return playerRanges; }
    void SetCardSelectionTableModel(CardSelectionTableModel& model) { cardsModel = &model; }
    void SetThreadPool(backend::threading::ThreadPool& pool) { threadPool = &pool; }
    // Player index to whether the player takes part in the next calculation.
    void SetTickedRanges(std::map<int, bool> ticked) { tickedRanges = std::move(ticked); }

    // The ticked players that take part on the card model's board and dead cards: those with a
    // hand left to deal (handsInPlay.h). None without a card model.
    std::set<int> PlayersInPlay(const std::map<int, bool>& ticked) const;

    // Of the players in play (PlayersInPlay), the fewest that cannot all be dealt a hand at once
    // (handsInPlay::playersNotDealtTogether); empty when every one of them can be dealt.
    std::vector<int> PlayersNotDealtTogether(const std::map<int, bool>& ticked) const;

    // Stops the previous job; starts a new one when at least two ticked players take part
    // (PlayersInPlay), all of them can be dealt together (PlayersNotDealtTogether is empty) and
    // a card model and a pool are set. A ticked player without a hand left is
    // an empty seat of the job, as an empty range is.
    void StartEquityCalculations(EquityCalculationMode mode);
    // Stops the current job; nothing of it is published afterwards.
    void AbortCalculation();

    // The number of the latest job started (0 before the first).
    int GetJobID() const { return jobs.GetJobID(); }
    // The abort flag of the latest job; empty before the first.
    const CalculationJobs::AbortFlag& GetAbortFlag() const { return jobs.GetAbortFlag(); }

signals:
    void equityCalculationFinished(ui::EquityCalculationModel::PlayerToDataMap data);
    void interimEquityResultYielded(ui::EquityCalculationModel::PlayerToDataMap data);
    void playerRangesUpdated(ui::EquityCalculationModel::PlayerToRangeMap playerRanges);

    // Emitted by the jobs on pool threads; delivered to the private slots on the GUI thread.
    void equityCalculationFinishedInternal(
        backend::intensiveCalculations::MultiEquityEvaluation result, int jobID);
    void interimEquityResultYieldedInternal(
        backend::intensiveCalculations::MultiEquityEvaluation result, int jobID);

private slots:
    void announceFinishedEquityCalculations(
        backend::intensiveCalculations::MultiEquityEvaluation result, int jobID);
    void announceInterimEquityResult(backend::intensiveCalculations::MultiEquityEvaluation result,
                                     int jobID);

private:
    PlayerToDataMap convertEquityEvaluationToPlayerToDataMap(const Result& result) const;

    PlayerToRangeMap playerRanges;
    std::map<int, bool> tickedRanges;
    CardSelectionTableModel* cardsModel = nullptr;
    backend::threading::ThreadPool* threadPool = nullptr;
    // The players the latest posted job computes figures for (ticked, with a hand left).
    std::set<int> jobPlayers;
    Engine engine;
    // Last: it goes first, ending the jobs' emits before any other member goes.
    CalculationJobs jobs;
};

}  // namespace ui

Q_DECLARE_METATYPE(backend::intensiveCalculations::MultiEquityEvaluation)
Q_DECLARE_METATYPE(ui::EquityCalculationModel::PlayerToDataMap)
