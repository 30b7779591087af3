#pragma once

// Background calculation of the equity of every single hand of each player's range (the equity
// graph), sorted by equity or clustered by the hand-type groups of a board-hit schema, following
// the calculation-job protocol of ui/model/calculation/calculationJob.h. Monte Carlo jobs report
// interim results until stopped; a published final result ends the job (the model then no longer
// reports a running calculation).

#include <QMetaType>
#include <QObject>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/equityViews/equityGraph.h"
#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/range/handRange.h"
#include "ui/model/calculation/calculationJob.h"

namespace backend::threading {
class ThreadPool;
}

namespace ui {

class CardSelectionTableModel;

class EquityGraphCalculationModel : public QObject {
    Q_OBJECT

public:
    using PlayerToRangeMap = std::map<int, const backend::range::HandRange*>;
    using Result = backend::intensiveCalculations::EquityGraphResult;
    using Groups = std::optional<std::vector<
        backend::intensiveCalculations::MultiPlayerDetailHandEvaluationUsingOr<double, 10>>>;
    using InterimCallback = std::function<void(const Result&)>;

    // What a job hands its engine besides the abort flag and the interim callback.
    struct EngineInput {
        backend::intensiveCalculations::WeightedRanges ranges;
        std::string board;
        std::string dead;
        int boardCardCount = 0;
        bool clusterByHandType = false;
        Groups groups;
        std::optional<int> reserved;
        int mode = 0;
    };
    // The engine a job calls. Replaceable so that tests can drive the protocol step by step.
    using Engine = std::function<Result(const EngineInput& input, std::atomic<bool>& abort,
                                        const InterimCallback& interim)>;

    enum CalculationMode { EnumerateAll = 0, MonteCarlo = 1 };
    Q_ENUM(CalculationMode)
    enum HandTypeMode { SortByEquity = 0, ClusterByHandTypes = 1 };
    Q_ENUM(HandTypeMode)

    EquityGraphCalculationModel(CardSelectionTableModel* cardsModel,
                                backend::threading::ThreadPool* threadPool,
                                QObject* parent = nullptr);
    // Stops the running job. Jobs that still run afterwards emit nothing more.
    ~EquityGraphCalculationModel() override = default;

    // Mode 0: complete enumeration; any other mode: Monte Carlo sampling until stopped (interim
    // results about every two seconds).
    static Engine DefaultEngine();
    // Jobs started afterwards call this engine; an empty one restores the default.
    void SetEngine(Engine newEngine);

    void SetThreadPool(backend::threading::ThreadPool& pool) { threadPool = &pool; }

    // Stops the previous job; starts a new one when the map holds at least two entries and a card
    // model and a pool are set. Input position i is the i-th entry in ascending player index (an
    // empty list for a null range); the number of board cards is that of the board text. The
    // groups are used in the cluster mode; reserved is handed on and changes no result.
    void StartCalculation(const PlayerToRangeMap& playerRanges, CalculationMode mode,
                          HandTypeMode handTypeMode, const Groups& groups,
                          std::optional<int> reserved);
    // Stops the current job; nothing of it is published afterwards.
    void StopCalculation();
    // A job was started and neither stopped nor finished with a published result.
    bool IsCalculationRunning() const;

    // The number of the latest job started (0 before the first).
    int GetJobID() const { return jobs.GetJobID(); }

signals:
    // Emitted by the jobs on pool threads; delivered to the private slots on the GUI thread.
    void calculationFinishedInternally(backend::intensiveCalculations::EquityGraphResult result,
                                       int jobID);
    void interimResultYieldedInternally(backend::intensiveCalculations::EquityGraphResult result,
                                        int jobID);

    void calculationFinished(backend::intensiveCalculations::EquityGraphResult result);
    void interimResultYielded(backend::intensiveCalculations::EquityGraphResult result);

private slots:
    void announceFinishedCalculations(backend::intensiveCalculations::EquityGraphResult result,
                                      int jobID);
    void announceInterimResult(backend::intensiveCalculations::EquityGraphResult result, int jobID);

private:
    CardSelectionTableModel* cardsModel = nullptr;
    backend::threading::ThreadPool* threadPool = nullptr;
    Engine engine;
    // Last: it goes first, ending the jobs' emits before any other member goes.
    CalculationJobs jobs;
};

}  // namespace ui

Q_DECLARE_METATYPE(backend::intensiveCalculations::EquityGraphResult)
