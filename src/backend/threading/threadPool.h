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
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

// The io context is only named here; a client that posts to it directly includes
// <boost/asio/io_context.hpp> and <boost/asio/post.hpp> itself. Asio and Boost.Thread stay in the
// pool's source, out of every file that only posts through Post.
namespace boost::asio {
class io_context;
}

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
    boost::asio::io_context& GetIoContext();

    // Queues the task (a callable without arguments; its result is discarded) and returns at
    // once. Every exception of the task is caught and reaches the future.
    template <class Task>
    std::shared_future<void> Post(Task&& task) {
        auto packaged = std::make_shared<std::packaged_task<void()>>(
            [body = std::decay_t<Task>(std::forward<Task>(task))]() mutable { body(); });
        std::shared_future<void> future = packaged->get_future().share();
        Enqueue([packaged]() { (*packaged)(); });
        return future;
    }

    // The flag is set when the pool is destroyed (if it still exists then). Expired flags are
    // forgotten on the next registration.
    void RegisterStopFlag(const std::shared_ptr<std::atomic<bool>>& flag);

    int GetNumberOfThreads() const { return numberOfThreads; }

private:
    // Posts the task to the io context (boost::asio::post).
    void Enqueue(std::function<void()> task);

    // The io context, the threads, the work guard and the stop flags (threadPool.cpp).
    struct Members;
    std::unique_ptr<Members> members;
    int numberOfThreads = 0;
};

}  // namespace backend::threading
