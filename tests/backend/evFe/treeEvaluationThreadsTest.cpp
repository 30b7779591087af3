#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "backend/evFe/treeEvaluationJob.h"
#include "backend/threading/threadPool.h"
#include "treeEvaluationTestSupport.h"

namespace {

using namespace evalTest;
namespace tef = backend::evFe::treeEvaluationFunctions;
using backend::threading::ThreadPool;

// A heads-up line below a fixed flop with a bet or a check and an answer.
std::unique_ptr<Orchestrator> flopTree() {
    auto table = makeTable({"random", "random"}, {97, 97}, 6.0);
    OrchestratorNode flop =
        OrchestratorNode(table->GetRootNode()).AddBoardCardNode("Ah7c2d", "", 3);
    OrchestratorNode first = nextPlayer(flop);
    OrchestratorNode bet = addAction(first, ActionType::Raise, "22+,A2s+,K2s+", 4.0);
    OrchestratorNode check = addAction(first, ActionType::Check, "A2o+,K2o+,Q2+,J2+,T2+");
    OrchestratorNode answer = nextPlayer(bet);
    addEnd(addAction(answer, ActionType::Call, "22+,A2+"));
    addEnd(addAction(answer, ActionType::Fold, "K2+,Q2+"));
    addEnd(addAction(nextPlayer(check), ActionType::Check, "random"));
    return table;
}

// Reads every node's key figures under the job's lock while the evaluation runs, then stops it,
// waits and destroys the tree.
TEST(TreeEvaluationThreads, ReadersTakeTheLockWhileTheDriverWrites) {
    ThreadPool pool(3);
    auto table = flopTree();
    RootNode& root = *table->tree.GetRoot();
    {
        TreeEvaluationJob job(pool);
        tef::EvaluationOptions options;
        options.reportInterval = std::chrono::nanoseconds(0);  // an update at every check
        options.checkInterval = 64;
        std::atomic<int> progressCalls{0};
        auto done = job.Start(
            root, TreeEvaluationJob::Mode::MonteCarlo, [&progressCalls](void*) { ++progressCalls; },
            options);

        int reads = 0;
        double seen = 0.0;
        std::thread reader([&]() {
            while (reads < 200 || !(seen > 0.0)) {
                seen = job.ReadKeyFigures([&]() {
                    forEachNode(root, [&](const TreeNode& node) {
                        EXPECT_GE(total(node), 0.0);
                        EXPECT_TRUE(std::isfinite(ev(node, 0) + ev(node, 1)));
                    });
                    return total(root);
                });
                ++reads;
            }
        });
        reader.join();
        EXPECT_TRUE(job.IsRunning());  // Monte Carlo runs until it is stopped
        job.StopAndWait();
        EXPECT_FALSE(job.IsRunning());
        EXPECT_NO_THROW(done.get());
        EXPECT_GT(progressCalls.load(), 0);
        EXPECT_GT(total(root), 0.0);
    }  // the job goes before the tree, as its owner declares them
    table.reset();
}

TEST(TreeEvaluationThreads, AnotherStartStopsTheRunningEvaluationFirst) {
    ThreadPool pool(3);
    auto table = flopTree();
    RootNode& root = *table->tree.GetRoot();
    TreeEvaluationJob job(pool);
    auto first = job.Start(root, TreeEvaluationJob::Mode::MonteCarlo);
    tef::EvaluationOptions budget;
    budget.seed = 8;
    budget.sampleBudget = 2000;
    auto second = job.Start(root, TreeEvaluationJob::Mode::MonteCarlo, {}, budget);
    // The first run has ended before the second was posted.
    EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    second.get();
    // Changing the tree after the run: nothing runs on it any more.
    job.StopAndWait();
    table->tree.Clear();
    EXPECT_TRUE(root.GetChildren().empty());
}

TEST(TreeEvaluationThreads, DestroyingThePoolStopsARunningEvaluation) {
    auto pool = std::make_unique<ThreadPool>(3);
    auto table = flopTree();
    TreeEvaluationJob job(*pool);
    std::atomic<bool> reported{false};
    tef::EvaluationOptions options;
    options.reportInterval = std::chrono::nanoseconds(0);
    auto run = job.Start(
        *table->tree.GetRoot(), TreeEvaluationJob::Mode::MonteCarlo,
        [&reported](void*) { reported = true; }, options);
    while (!reported) std::this_thread::yield();
    pool.reset();  // sets the run's stop flag first, so this returns
    EXPECT_NO_THROW(run.get());
    job.StopAndWait();
}

TEST(TreeEvaluationThreads, EnumerationOnThePoolEqualsTheDirectCall) {
    ThreadPool pool(3);
    auto table = makeTable({"AA,KK,AQs", "AKo,JJ,T9s"}, {97, 97}, 6.0);
    OrchestratorNode turn =
        OrchestratorNode(table->GetRootNode()).AddBoardCardNode("Ah7c2d5s", "", 4);
    OrchestratorNode check = addAction(nextPlayer(turn), ActionType::Check, "random");
    addEnd(addAction(nextPlayer(check), ActionType::Check, "random"));
    RootNode& root = *table->tree.GetRoot();
    std::atomic<bool> stop{false};
    tef::evaluateTreeWithEnumerateAll(root, stop);
    const Figures direct = figuresOf(root, 2);
    TreeEvaluationJob job(pool);
    job.Start(root, TreeEvaluationJob::Mode::EnumerateAll).get();
    expectSameFigures(figuresOf(root, 2), direct, 0.0);
}

}  // namespace

// A job attached to its orchestrator: a change through a handle, and destroying the orchestrator,
// stop the running evaluation and wait for it before anything is touched.
TEST(TreeEvaluationThreads, OrchestratorChangesWaitForTheAttachedEvaluation) {
    ThreadPool pool(3);
    auto table = flopTree();
    TreeEvaluationJob job(pool, *table);
    EXPECT_THROW(TreeEvaluationJob(pool, *table), std::logic_error);  // one job per orchestrator

    std::atomic<bool> reported{false};
    tef::EvaluationOptions options;
    options.reportInterval = std::chrono::nanoseconds(0);
    auto run = job.Start(
        TreeEvaluationJob::Mode::MonteCarlo, [&reported](void*) { reported = true; }, options);
    while (!reported) std::this_thread::yield();
    ASSERT_TRUE(job.IsRunning());
    OrchestratorNode(table->GetRootNode()).RemoveNode();  // stops, waits, then removes
    EXPECT_FALSE(job.IsRunning());
    EXPECT_NO_THROW(run.get());
    EXPECT_TRUE(table->tree.GetRoot()->GetChildren().empty());

    // Started again on the emptied tree, then the orchestrator goes first: it stops the run and
    // detaches the job, which can no longer start without a tree.
    auto rebuilt = flopTree();
    TreeEvaluationJob second(pool, *rebuilt);
    reported = false;
    second.Start(
        TreeEvaluationJob::Mode::MonteCarlo, [&reported](void*) { reported = true; }, options);
    while (!reported) std::this_thread::yield();
    rebuilt.reset();
    EXPECT_FALSE(second.IsRunning());
    EXPECT_THROW(second.Start(TreeEvaluationJob::Mode::MonteCarlo), std::logic_error);
}
