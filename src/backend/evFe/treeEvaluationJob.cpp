#include "backend/evFe/treeEvaluationJob.h"

namespace backend::evFe {

TreeEvaluationJob::TreeEvaluationJob(backend::threading::ThreadPool& pool) : pool(pool) {}

TreeEvaluationJob::~TreeEvaluationJob() {
    StopAndWait();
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
