#include "backend/threading/threadPool.h"

#include <algorithm>

namespace backend::threading {

ThreadPool::ThreadPool(int numberOfThreads)
    : ioContext(), threads(), work(boost::asio::make_work_guard(ioContext)) {
    try {
        for (int i = 0; i < numberOfThreads; ++i) {
            threads.create_thread([this]() { ioContext.run(); });
            this->numberOfThreads = i + 1;
        }
    } catch (...) {
        // The threads already started must not outlive the io context they run.
        ioContext.stop();
        threads.join_all();
        throw;
    }
}

void ThreadPool::RegisterStopFlag(const std::shared_ptr<std::atomic<bool>>& flag) {
    std::lock_guard<std::mutex> lock(stopFlagsMutex);
    stopFlags.erase(std::remove_if(stopFlags.begin(), stopFlags.end(),
                                   [](const auto& entry) { return entry.expired(); }),
                    stopFlags.end());
    stopFlags.push_back(flag);
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(stopFlagsMutex);
        for (const auto& entry : stopFlags)
            if (const auto flag = entry.lock()) flag->store(true);
    }
    // Running tasks finish; queued ones never start.
    ioContext.stop();
    threads.join_all();
    // The members go now: the work guard, the thread objects, then the io context, whose
    // destruction drops the tasks left in its queue (their futures report broken_promise).
}

}  // namespace backend::threading
