#pragma once

// Background calculation of the equity tables: per player and per hand, the weight of the
// showdowns the hand won, its tie shares and the weight of all its showdowns. Follows the
// calculation-job protocol of ui/model/calculation/calculationJob.h with two particulars: every
// start renews the job (there is no precondition; without a pool nothing is posted), and the
// input always has ten lists, one per player index, empty for a player without range.
// The tables view keeps its own running state; this model has no running query.

#include <QMetaType>
#include <QObject>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/intensiveCalculations/weightedHand.h"
#include "backend/range/handRange.h"
#include "ui/model/calculation/calculationJob.h"
#include "ui/model/playerCount.h"

namespace backend::threading {
class ThreadPool;
}

namespace ui {

class CardSelectionTableModel;

class EquityTableCalculationModel : public QObject {
    Q_OBJECT

public:
    using PlayerToRangeMap = std::map<int, const backend::range::HandRange*>;
    using EquityTables = backend::intensiveCalculations::EquityTables;
    using InterimCallback = std::function<void(const EquityTables&)>;
    // The engine a job calls: input (ten lists), board text, dead-card text, mode, abort flag and
    // interim callback. Replaceable so that tests can drive the protocol step by step.
    using Engine =
        std::function<EquityTables(const backend::intensiveCalculations::WeightedRanges& input,
                                   const std::string& board, const std::string& dead, int mode,
                                   std::atomic<bool>& abort, const InterimCallback& interim)>;

    // Every value other than EnumerateAll selects Monte Carlo sampling.
    // A fixed underlying type: any int is a valid mode value.
    enum CalculationMode : int { EnumerateAll = 0, MonteCarlo = 1 };
    Q_ENUM(CalculationMode)

    EquityTableCalculationModel(CardSelectionTableModel* cardsModel,
                                backend::threading::ThreadPool* threadPool);
    // Stops the running job. Jobs that still run afterwards emit nothing more.
    ~EquityTableCalculationModel() override = default;

    // Mode 0: complete enumeration; any other mode: sampling until aborted, with interim results.
    static Engine DefaultEngine();
    // Jobs started afterwards call this engine; an empty one restores the default.
    void SetEngine(Engine newEngine);

    void SetThreadPool(backend::threading::ThreadPool& pool) { threadPool = &pool; }
    void SetCardSelectionTableModel(CardSelectionTableModel& model) { cardsModel = &model; }
    void SetPlayersToCalculate(PlayerToRangeMap playerRanges) {
        playersToCalculate = std::move(playerRanges);
    }

    // Stops the previous job, moves the job number on and, when a pool is set, posts a job on
    // copies of the players' weighted hands and the card texts.
    void StartEvaluation(CalculationMode mode);
    // Sets the current abort flag if there is one; nothing of that job is published afterwards.
    void AbortCalculation();

    // The number of the latest job started (0 before the first).
    int GetJobID() const { return jobs.GetJobID(); }

signals:
    // Emitted by the jobs on pool threads; delivered to the private slots on the GUI thread.
    void equityCalculationFinishedInternal(backend::intensiveCalculations::EquityTables result,
                                           int jobID);
    void interimEquityResultYieldedInternal(backend::intensiveCalculations::EquityTables result,
                                            int jobID);

    void equityCalculationFinished(backend::intensiveCalculations::EquityTables result);
    void interimEquityResultYielded(backend::intensiveCalculations::EquityTables result);

private slots:
    void announceFinishedEquityCalculations(backend::intensiveCalculations::EquityTables result,
                                            int jobID);
    void announceInterimEquityResult(backend::intensiveCalculations::EquityTables result,
                                     int jobID);

private:
    CardSelectionTableModel* cardsModel = nullptr;
    backend::threading::ThreadPool* threadPool = nullptr;
    PlayerToRangeMap playersToCalculate;
    Engine engine;
    // Last: it goes first, ending the jobs' emits before any other member goes.
    CalculationJobs jobs;
};

}  // namespace ui

Q_DECLARE_METATYPE(backend::intensiveCalculations::EquityTables)
