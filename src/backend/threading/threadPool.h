#pragma once

// The pool of worker threads on which every background calculation runs.
//
// A thin owner of an io context and a group of threads that run it. Clients post their tasks
// either straight to the io context (boost::asio::post on GetIoContext()) or through Post, which
// hands back a future: it becomes ready when the task has returned, holds the task's exception
// when the task threw, and reports std::future_errc::broken_promise when the task was dropped
// without running (the pool was destroyed while the task was still queued).
//
// Destruction first sets every registered stop flag that still exists, then stops the io context
// (no further task starts), joins every thread (waiting for the running tasks to return) and
// drops the queued tasks. A task that runs until it is told to stop must be told so before the
// pool goes, or the destructor waits for it: registering its stop flag does that.

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/thread/thread.hpp>
#include <future>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace backend::threading {

class ThreadPool {
public:
    // The number of worker threads the application runs.
    static constexpr int DEFAULT_NUMBER_OF_THREADS = 3;

    // Starts that many threads, each running the io context. A count of 0 or less starts none
    // (posted tasks then wait for ever). A failure to start a thread leaves as the threading
    // library's resource error.
    explicit ThreadPool(int numberOfThreads = DEFAULT_NUMBER_OF_THREADS);
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;
    ThreadPool(ThreadPool&&) = delete;
    ThreadPool& operator=(ThreadPool&&) = delete;
    ~ThreadPool();

    // The io context for direct posts. A directly posted task must not throw: nothing would
    // report it.
    boost::asio::io_context& GetIoContext() { return ioContext; }

    // Queues the task (a callable without arguments; its result is discarded) and returns at
    // once. Every exception of the task is caught and reaches the future.
    template <class Task>
    std::shared_future<void> Post(Task&& task) {
        auto packaged = std::make_shared<std::packaged_task<void()>>(
            [body = std::decay_t<Task>(std::forward<Task>(task))]() mutable { body(); });
        std::shared_future<void> future = packaged->get_future().share();
        boost::asio::post(ioContext, [packaged]() { (*packaged)(); });
        return future;
    }

    // The flag is set when the pool is destroyed (if it still exists then). Expired flags are
    // forgotten on the next registration.
    void RegisterStopFlag(const std::shared_ptr<std::atomic<bool>>& flag);

    int GetNumberOfThreads() const { return numberOfThreads; }

private:
    // Declaration order is destruction order, in reverse: the work guard goes first, then the
    // thread objects, and the io context (with the queued tasks) last.
    boost::asio::io_context ioContext;
    boost::thread_group threads;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work;
    int numberOfThreads = 0;
    std::mutex stopFlagsMutex;
    std::vector<std::weak_ptr<std::atomic<bool>>> stopFlags;
};

}  // namespace backend::threading
