#include "backend/threading/threadPool.h"

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/thread/thread.hpp>
#include <mutex>
#include <vector>

namespace backend::threading {

struct ThreadPool::Members {
    // Declaration order is destruction order, in reverse: the work guard goes first, then the
    // thread objects, and the io context (with the queued tasks) last.
    boost::asio::io_context ioContext;
    boost::thread_group threads;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{
        boost::asio::make_work_guard(ioContext)};
    std::mutex stopFlagsMutex;
    std::vector<std::weak_ptr<std::atomic<bool>>> stopFlags;
};

ThreadPool::ThreadPool(int numberOfThreads) : members(std::make_unique<Members>()) {
    try {
        for (int i = 0; i < numberOfThreads; ++i) {
            members->threads.create_thread([context = &members->ioContext]() { context->run(); });
            this->numberOfThreads = i + 1;
        }
    } catch (...) {
        // The threads already started must not outlive the io context they run.
        members->ioContext.stop();
        members->threads.join_all();
        throw;
    }
}

boost::asio::io_context& ThreadPool::GetIoContext() {
    return members->ioContext;
}

void ThreadPool::Enqueue(std::function<void()> task) {
    boost::asio::post(members->ioContext, std::move(task));
}

void ThreadPool::RegisterStopFlag(const std::shared_ptr<std::atomic<bool>>& flag) {
    std::lock_guard<std::mutex> lock(members->stopFlagsMutex);
    auto& stopFlags = members->stopFlags;
    stopFlags.erase(std::remove_if(stopFlags.begin(), stopFlags.end(),
                                   [](const auto& entry) { return entry.expired(); }),
                    stopFlags.end());
    stopFlags.push_back(flag);
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(members->stopFlagsMutex);
        for (const auto& entry : members->stopFlags)
            if (const auto flag = entry.lock()) flag->store(true);
    }
    // Running tasks finish; queued ones never start.
    members->ioContext.stop();
    members->threads.join_all();
    // The members go now: the work guard, the thread objects, then the io context, whose
    // destruction drops the tasks left in its queue (their futures report broken_promise).
}

}  // namespace backend::threading
