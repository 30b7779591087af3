#include "backend/evFe/treeEvaluationJob.h"

#include <stdexcept>

#include "backend/evFe/orchestrator.h"

namespace backend::evFe {

TreeEvaluationJob::TreeEvaluationJob(backend::threading::ThreadPool& pool) : pool(pool) {}

TreeEvaluationJob::TreeEvaluationJob(backend::threading::ThreadPool& pool,
                                     Orchestrator& orchestrator)
    : pool(pool), orchestrator(&orchestrator) {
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
    treeEvaluationFunctions::EvaluationOptions options) {
    if (orchestrator == nullptr || orchestrator->tree.GetRoot() == nullptr)
        throw std::logic_error("The evaluation job has no tree.");
    return Start(*orchestrator->tree.GetRoot(), mode, std::move(progress), std::move(options));
}

std::shared_future<void> TreeEvaluationJob::Start(
    RootNode& root, Mode mode, std::function<void(void*)> progress,
    treeEvaluationFunctions::EvaluationOptions options) {
    StopAndWait();
    stop = std::make_shared<std::atomic<bool>>(false);
    pool.RegisterStopFlag(stop);
    options.keyFigureMutex = &keyFigureMutex;
    if (!progress) progress = [](void*) {};
    running = pool.Post(
        [&root, mode, flag = stop, progress = std::move(progress), options = std::move(options)]() {
            if (mode == Mode::EnumerateAll) {
                treeEvaluationFunctions::evaluateTreeWithEnumerateAll(root, *flag, options);
            } else {
                treeEvaluationFunctions::evaluateTreeWithMonteCarlo(root, progress, *flag, options);
            }
        });
    return running;
}

void TreeEvaluationJob::StopAndWait() {
    if (stop) stop->store(true);
    if (running.valid()) running.wait();
}

bool TreeEvaluationJob::IsRunning() const {
    return running.valid() &&
           running.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

}  // namespace backend::evFe
