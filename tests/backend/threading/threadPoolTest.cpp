#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <future>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "backend/threading/threadPool.h"

namespace {

using backend::threading::ThreadPool;

// A task that announces its start and its thread, then blocks until released.
struct BlockingTask {
    std::promise<std::thread::id> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> finished{false};

    void operator()() {
        started.set_value(std::this_thread::get_id());
        released.wait();
        finished = true;
    }
};

bool reportsBrokenPromise(const std::shared_future<void>& future) {
    try {
        future.get();
    } catch (const std::future_error& error) {
        return error.code() == std::future_errc::broken_promise;
    }
    return false;
}

TEST(ThreadPool, RunsThreeTasksAtOnceAndTheFourthOnlyWhenOneReturns) {
    ThreadPool pool(3);
    std::vector<std::unique_ptr<BlockingTask>> blockers;
    std::vector<std::shared_future<void>> done;
    std::set<std::thread::id> threadIds;
    for (int i = 0; i < 3; ++i) {
        blockers.push_back(std::make_unique<BlockingTask>());
        auto started = blockers.back()->started.get_future();
        done.push_back(pool.Post([task = blockers.back().get()]() { (*task)(); }));
        // All three run at the same time: each starts while the earlier ones still block.
        threadIds.insert(started.get());
    }
    EXPECT_EQ(threadIds.size(), 3u);

    // The fourth task records which blockers had returned when it started and on which thread.
    std::promise<std::pair<int, std::thread::id>> fourthSaw;
    auto fourthResult = fourthSaw.get_future();
    auto fourth = pool.Post([&]() {
        int finished = 0;
        for (const auto& blocker : blockers) finished += blocker->finished ? 1 : 0;
        fourthSaw.set_value({finished, std::this_thread::get_id()});
    });

    blockers[1]->release.set_value();
    const auto [finishedBefore, fourthThread] = fourthResult.get();
    EXPECT_EQ(finishedBefore, 1);
    EXPECT_TRUE(blockers[1]->finished);
    EXPECT_EQ(threadIds.count(fourthThread), 1u);
    fourth.get();

    blockers[0]->release.set_value();
    blockers[2]->release.set_value();
    for (const auto& future : done) future.get();
}

TEST(ThreadPool, DestroyingDropsQueuedTasksAndJoinsRunningOnes) {
    auto pool = std::make_unique<ThreadPool>(3);
    boost::asio::io_context& context = pool->GetIoContext();

    // The running tasks return only once the pool has stopped its io context, so the queued
    // tasks can never find a free thread before the destructor drops them.
    std::atomic<int> started{0};
    std::atomic<int> runningReturned{0};
    std::promise<void> allStarted;
    std::vector<std::shared_future<void>> running;
    for (int i = 0; i < 3; ++i) {
        running.push_back(pool->Post([&]() {
            if (++started == 3) allStarted.set_value();
            while (!context.stopped()) std::this_thread::yield();
            ++runningReturned;
        }));
    }
    allStarted.get_future().wait();

    std::atomic<int> queuedRan{0};
    std::vector<std::shared_future<void>> queued;
    for (int i = 0; i < 4; ++i) queued.push_back(pool->Post([&]() { ++queuedRan; }));
    // A direct post waits in the same queue and is dropped in the same way.
    boost::asio::post(context, [&]() { ++queuedRan; });

    pool.reset();  // returns only after the running tasks have returned

    EXPECT_EQ(runningReturned, 3);
    for (const auto& future : running) EXPECT_NO_THROW(future.get());
    EXPECT_EQ(queuedRan, 0);
    for (const auto& future : queued) {
        ASSERT_EQ(future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_TRUE(reportsBrokenPromise(future));
    }
}

TEST(ThreadPool, DestroyingAnIdlePoolReturns) {
    {
        ThreadPool pool(3);
        pool.Post([] {}).get();
    }
    std::shared_future<void> neverRun;
    {
        ThreadPool noThreads(0);
        neverRun = noThreads.Post([] { FAIL() << "ran without threads"; });
    }
    EXPECT_TRUE(reportsBrokenPromise(neverRun));
}

TEST(ThreadPool, ExceptionOfATaskReachesItsFutureAndThePoolGoesOn) {
    ThreadPool pool(3);
    auto failing = pool.Post([]() { throw std::runtime_error("task failed"); });
    try {
        failing.get();
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "task failed");
    }
    auto odd = pool.Post([]() { throw 42; });
    EXPECT_THROW(odd.get(), int);

    // Every thread is still alive: three tasks that wait for each other all get to run.
    std::atomic<int> arrived{0};
    std::vector<std::shared_future<void>> futures;
    for (int i = 0; i < 3; ++i) {
        futures.push_back(pool.Post([&]() {
            ++arrived;
            while (arrived < 3) std::this_thread::yield();
        }));
    }
    for (const auto& future : futures) future.get();
    EXPECT_EQ(arrived, 3);
}

TEST(ThreadPool, DestroyingSetsTheRegisteredStopFlagsFirst) {
    auto pool = std::make_unique<ThreadPool>(3);
    auto flag = std::make_shared<std::atomic<bool>>(false);
    pool->RegisterStopFlag(flag);
    {
        auto gone = std::make_shared<std::atomic<bool>>(false);
        pool->RegisterStopFlag(gone);
    }
    std::promise<void> started;
    // Runs until told to stop: only the registered flag can end it.
    auto endless = pool->Post([&started, flag]() {
        started.set_value();
        while (!flag->load()) std::this_thread::yield();
    });
    started.get_future().wait();
    pool.reset();
    EXPECT_TRUE(flag->load());
    EXPECT_NO_THROW(endless.get());
}

TEST(ThreadPool, DirectPostsRunOnTheWorkers) {
    ThreadPool pool(3);
    std::promise<std::thread::id> ran;
    boost::asio::post(pool.GetIoContext(), [&]() { ran.set_value(std::this_thread::get_id()); });
    EXPECT_NE(ran.get_future().get(), std::this_thread::get_id());
}

}  // namespace
