#pragma once

// Background calculation of how every player's equity changes with each of the 52 cards that
// could come next on the board, following the calculation-job protocol of
// ui/model/calculation/calculationJob.h. Monte Carlo jobs report interim results until stopped;
// a published final result ends the job (the model then no longer reports a running calculation).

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

namespace backend::threading {
class ThreadPool;
}

namespace ui {

class CardSelectionTableModel;

class EquityEvolutionCalculationModel : public QObject {
    Q_OBJECT

public:
    using PlayerToRangeMap = std::map<int, const backend::range::HandRange*>;
    using Result = backend::intensiveCalculations::EquityEvolutionResult;
    using InterimCallback = std::function<void(const Result&)>;
    // The engine a job calls: input (one list per player position), board text, dead-card text,
    // the number of board cards to complete to, mode, abort flag and interim callback.
    // Replaceable so that tests can drive the protocol step by step.
    using Engine =
        std::function<Result(const backend::intensiveCalculations::WeightedRanges& input,
                             const std::string& board, const std::string& dead, int targetCardCount,
                             int mode, std::atomic<bool>& abort, const InterimCallback& interim)>;

    enum CalculationMode { EnumerateAll = 0, MonteCarlo = 1 };
    Q_ENUM(CalculationMode)

    // The number of board cards every calculation completes to.
    static constexpr int TARGET_CARD_COUNT = 5;

    EquityEvolutionCalculationModel(CardSelectionTableModel* cardsModel,
                                    backend::threading::ThreadPool* threadPool,
                                    QObject* parent = nullptr);
    // Stops the running job. Jobs that still run afterwards emit nothing more.
    ~EquityEvolutionCalculationModel() override = default;

    // Mode 0: complete enumeration; any other mode: Monte Carlo sampling until stopped.
    static Engine DefaultEngine();
    // Jobs started afterwards call this engine; an empty one restores the default.
    void SetEngine(Engine newEngine);

    void SetThreadPool(backend::threading::ThreadPool& pool) { threadPool = &pool; }

    // Stops the previous job; starts a new one when the map holds at least two entries and a card
    // model and a pool are set. Input position i is the i-th entry in ascending player index (an
    // empty list for a null range).
    void StartCalculations(const PlayerToRangeMap& playerRanges, CalculationMode mode);
    // Stops the current job; nothing of it is published afterwards.
    void StopCalculation();
    // A job was started and neither stopped nor finished with a published result.
    bool IsCalculationRunning() const;

    // The number of the latest job started (0 before the first).
    int GetJobID() const { return jobs.GetJobID(); }

signals:
    // Emitted by the jobs on pool threads; delivered to the private slots on the GUI thread.
    void calculationFinishedInternally(backend::intensiveCalculations::EquityEvolutionResult result,
                                       int jobID);
    void interimResultYieldedInternally(
        backend::intensiveCalculations::EquityEvolutionResult result, int jobID);

    void calculationFinished(backend::intensiveCalculations::EquityEvolutionResult result);
    void interimResultYielded(backend::intensiveCalculations::EquityEvolutionResult result);

private slots:
    void announceFinishedCalculations(backend::intensiveCalculations::EquityEvolutionResult result,
                                      int jobID);
    void announceInterimResult(backend::intensiveCalculations::EquityEvolutionResult result,
                               int jobID);

private:
    CardSelectionTableModel* cardsModel = nullptr;
    backend::threading::ThreadPool* threadPool = nullptr;
    Engine engine;
    // Last: it goes first, ending the jobs' emits before any other member goes.
    CalculationJobs jobs;
};

}  // namespace ui

Q_DECLARE_METATYPE(backend::intensiveCalculations::EquityEvolutionResult)
