/*
 * Runs one tree evaluation at a time on the worker pool. Start ends the previous run, creates a
 * fresh stop flag, posts the driver as a task and keeps the shared future; StopAndWait sets the
 * flag and blocks on that future. The task works on the tree by reference and on the job's mutex
 * by pointer, so both must outlive it.
 */
#include "backend/evFe/treeEvaluationJob.h"

#include <stdexcept>

#include "backend/evFe/orchestrator.h"

namespace backend::evFe {

TreeEvaluationJob::TreeEvaluationJob(backend::threading::ThreadPool& pool) : pool(pool) {}

TreeEvaluationJob::TreeEvaluationJob(backend::threading::ThreadPool& pool,
                                     Orchestrator& orchestrator)
    : pool(pool), orchestrator(&orchestrator) {
    // A throw from a constructor skips the destructor, so the job attached earlier stays attached.
    if (orchestrator.evaluationJob != nullptr)
        throw std::logic_error("The orchestrator has an evaluation job already.");
    orchestrator.evaluationJob = this;
}

TreeEvaluationJob::~TreeEvaluationJob() {
    StopAndWait();
    if (orchestrator) orchestrator->evaluationJob = nullptr;
}

std::shared_future<void> TreeEvaluationJob::Start(
    Mode mode, std::function<void(void*)> progress,
    treeEvaluationFunctions::EvaluationOptions options, std::function<void()> finished) {
    if (orchestrator == nullptr || orchestrator->tree.GetRoot() == nullptr)
        throw std::logic_error("The evaluation job has no tree.");
    return Start(*orchestrator->tree.GetRoot(), mode, std::move(progress), std::move(options),
                 std::move(finished));
}

std::shared_future<void> TreeEvaluationJob::Start(
    RootNode& root, Mode mode, std::function<void(void*)> progress,
    treeEvaluationFunctions::EvaluationOptions options, std::function<void()> finished) {
    StopAndWait();
    // Each run gets its own flag: the previous one is already set, and the task holds a shared
    // copy of the one it was started with.
    stop = std::make_shared<std::atomic<bool>>(false);
    pool.RegisterStopFlag(stop);
    options.keyFigureMutex = &keyFigureMutex;
    if (!progress) progress = [](void*) {};
    running = pool.Post([&root, mode, flag = stop, progress = std::move(progress),
                         options = std::move(options), finished = std::move(finished)]() {
        try {
            if (mode == Mode::EnumerateAll) {
                treeEvaluationFunctions::evaluateTreeWithEnumerateAll(root, *flag, options);
            } else {
                treeEvaluationFunctions::evaluateTreeWithMonteCarlo(root, progress, *flag, options);
            }
        } catch (...) {
            // finished runs inside the task, before the future is ready, so it must not call
            // StopAndWait or Start: the task would wait for itself.
            if (finished) finished();
            throw;
        }
        if (finished) finished();
    });
    return running;
}

void TreeEvaluationJob::Stop() {
    if (stop) stop->store(true);
}

void TreeEvaluationJob::StopAndWait() {
    Stop();
    if (running.valid()) running.wait();
}

bool TreeEvaluationJob::IsRunning() const {
    // A zero timeout only polls; without a run there is no shared state to ask.
    return running.valid() &&
           running.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

}  // namespace backend::evFe
