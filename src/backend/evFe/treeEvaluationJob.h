#pragma once

// One tree's evaluation as a task of the worker pool.
//
// The job owns the stop flag of its current run and the mutex under which the driver changes
// key figures; readers of key figures take the same mutex (ReadKeyFigures). Before the tree
// changes or goes, StopAndWait sets the stop flag and waits for the run to end; the destructor
// does the same, so a job declared after its tree (destroyed first) never leaves a task on a
// tree that is gone. Each run's stop flag is registered with the pool, which sets it before it
// stops, so destroying the pool never waits for a Monte Carlo run that nobody stopped.

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

#include "backend/evFe/treeEvaluationFunctions.h"
#include "backend/threading/threadPool.h"

namespace backend::evFe {

class Orchestrator;

class TreeEvaluationJob {
public:
    enum class Mode { EnumerateAll, MonteCarlo };

    explicit TreeEvaluationJob(backend::threading::ThreadPool& pool);
    // A job attached to an orchestrator: every change the orchestrator makes to its tree, and its
    // destruction, first stops this job's run and waits for it. Attach at most one job to an
    // orchestrator; whichever of the two goes first detaches them.
    TreeEvaluationJob(backend::threading::ThreadPool& pool, Orchestrator& orchestrator);
    TreeEvaluationJob(const TreeEvaluationJob&) = delete;
    TreeEvaluationJob& operator=(const TreeEvaluationJob&) = delete;
    ~TreeEvaluationJob();

    // Stops and waits for the previous run, then posts a run of the driver on the tree. progress
    // is called on the worker after every interim update (Monte Carlo); it may be empty.
    // options.keyFigureMutex is replaced by the job's mutex. finished (may be empty) is called on
    // the worker when the driver has returned or thrown; not for a run the pool dropped.
    std::shared_future<void> Start(RootNode& root, Mode mode,
                                   std::function<void(void*)> progress = {},
                                   treeEvaluationFunctions::EvaluationOptions options = {},
                                   std::function<void()> finished = {});
    // The same on the attached orchestrator's tree; throws std::logic_error without one.
    std::shared_future<void> Start(Mode mode, std::function<void(void*)> progress = {},
                                   treeEvaluationFunctions::EvaluationOptions options = {},
                                   std::function<void()> finished = {});
    // Sets the current run's stop flag and returns at once.
    void Stop();
    // Sets the current run's stop flag and waits until the run has returned or was dropped.
    // Rethrows nothing: a failure of the run stays in the future that Start returned.
    void StopAndWait();
    // Whether a run was posted and has not ended yet.
    bool IsRunning() const;

    std::mutex& GetKeyFigureMutex() { return keyFigureMutex; }
    // Calls the function with the key figures locked against the running driver.
    template <class Function>
    auto ReadKeyFigures(Function&& function) {
        std::lock_guard<std::mutex> lock(keyFigureMutex);
        return function();
    }

private:
    friend class Orchestrator;
    backend::threading::ThreadPool& pool;
    Orchestrator* orchestrator = nullptr;
    std::mutex keyFigureMutex;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_future<void> running;
};

}  // namespace backend::evFe
