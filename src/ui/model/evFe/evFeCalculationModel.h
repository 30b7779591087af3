#pragma once

// The background evaluation of the EV/FE tree that the EV/FE view shows. The tree is not
// copied: the run goes through the evaluation job of the tree model (one per tree, attached to
// its orchestrator), which evaluates the live tree on the worker pool and leaves the figures in
// its nodes, where the tree model's data reads them under the job's mutex.
//
// Every start moves the job number on and gives the run a fresh stop flag; the job's start waits
// for a previous run on the same tree. A final notice passes on the GUI thread when its number is
// still the current one (also for a stopped run). Interim notices carry no data: the run's
// progress callback tests the number and the stop flag on the worker and emits
// interimResultYielded there (receivers get it queued).

#include <QObject>
#include <QPointer>
#include <atomic>
#include <memory>

#include "backend/evFe/treeEvaluationFunctions.h"
#include "ui/model/calculation/calculationJob.h"

namespace backend::threading {
class ThreadPool;
}

namespace ui {

class EVFETreeModel;

class EVFECalculationModel : public QObject {
    Q_OBJECT

public:
    // Any value other than EnumerateAll selects Monte Carlo.
    enum CalculationMode : int { MonteCarlo = 0, EnumerateAll = 1 };
    Q_ENUM(CalculationMode)

    explicit EVFECalculationModel(backend::threading::ThreadPool* threadPool,
                                  QObject* parent = nullptr);
    // Runs that go on afterwards emit nothing more through this model.
    ~EVFECalculationModel() override = default;

    // Stops the previous run, then starts one on the tree model's tree and returns (after a
    // previous run on the same tree has ended). Without a pool only the number and flag move on.
    void StartCalculations(EVFETreeModel& treeModel, CalculationMode mode);
    // Sets the current stop flag (the run stops at its next test) and returns at once.
    void StopCalculation();
    // StopCalculation, then waits until the current run has returned.
    void StopAndWait();
    // A run was started and has neither been stopped nor announced its end (calculationFinished).
    bool IsCalculationRunning() const;

    int GetJobID() const { return jobs.GetJobID(); }
    // Options for the runs started afterwards (seed, budgets, checkpoint): for tests.
    void SetEvaluationOptions(backend::evFe::treeEvaluationFunctions::EvaluationOptions options) {
        evaluationOptions = std::move(options);
    }

signals:
    void calculationFinishedInternal(int jobID);
    void calculationFinished();
    void interimResultYielded();

private slots:
    void announceFinishedCalculation(int jobID);
    void announceInterimResult(int jobID);

private:
    // Stops the run of the tree model last started on, if it still exists.
    void StopRunningTreeJob();

    backend::threading::ThreadPool* threadPool;
    QPointer<EVFETreeModel> runningTreeModel;
    backend::evFe::treeEvaluationFunctions::EvaluationOptions evaluationOptions;
    // Last: it goes first, ending the runs' emits before any other member goes.
    CalculationJobs jobs;
};

}  // namespace ui
