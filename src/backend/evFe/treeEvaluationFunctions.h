#pragma once

// The evaluation of an EV/FE tree: complete enumeration and Monte Carlo sampling of deals pushed
// from the root down every path the players' hands and the board allow, with the key figures
// (equity and every player's expected value) computed from the end nodes up.
//
// Threads: a driver runs on the calling thread and writes the tree's accumulators and key
// figures in place. When a mutex is given, the driver holds it around every change of key figures
// (initialisation, handing over gathered showdowns and UpdateKeyFigures), so other threads read
// key figures under the same mutex. The tree's structure must not change while a driver runs
// (treeEvaluationJob.h stops and waits for a running evaluation).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "backend/evFe/nodes.h"

namespace backend::range {
class TreeNode;
}

namespace backend::evFe::treeEvaluationFunctions {

// The five-card boards that can reach an end node below the node, ascending, without duplicates.
std::vector<unsigned long long> getBoardsRelevantForEvaluation(const TreeNode& node);
// Their number, without building the list.
std::size_t getNumberOfBoardsRelevantForEvaluation(const TreeNode& node);

// The weight (0 to 1000) of the hand in the range held by a range node or internal reference;
// -1 when the node is null, of another kind or a reference without target.
int getWeightOfHandInRangeNode(const backend::range::TreeNode* node, unsigned long long hand);

// Settings of a driver run beyond the stop flag.
struct EvaluationOptions {
    // Held around every change of key figures; null: no lock.
    std::mutex* keyFigureMutex = nullptr;
    // Monte Carlo: seeds of the two random engines instead of the system's random device.
    std::optional<std::uint32_t> seed;
    // Monte Carlo: the run ends after this many evaluated samples, or after this many iterations
    // (collisions included).
    std::optional<std::uint64_t> sampleBudget;
    std::optional<std::uint64_t> iterationBudget;
    // Monte Carlo: the clock is read (and checkpoint called) every this many iterations;
    // enumeration: checkpoint is called before every hand combination and every this many boards.
    int checkInterval = 256;
    // Monte Carlo: the least time between two interim updates and progress calls.
    std::chrono::nanoseconds reportInterval = std::chrono::milliseconds(100);
    // Monte Carlo: the clock (steady_clock::now when empty).
    std::function<std::chrono::steady_clock::time_point()> clock;
    // Called at every check with the samples evaluated so far, before the stop flag is read (a
    // test sets the flag from here).
    std::function<void(std::uint64_t evaluatedSamples)> checkpoint;
};

struct EvaluationStatistics {
    // Samples pushed into the tree: enumeration counts each (hands, board) pair once, whatever
    // the number of deal orders it stands for; Monte Carlo counts its evaluated draws.
    std::uint64_t evaluatedSamples = 0;
    // Monte Carlo iterations, collisions included.
    std::uint64_t iterations = 0;
    // Interim updates with progress calls (Monte Carlo).
    std::uint64_t reports = 0;
    // Whether the stop flag ended the run early.
    bool stopped = false;
    // Whether the key figures were updated at the end (false when there was no relevant board).
    bool updated = false;
};

// Every combination of one hand per player with every relevant board and all twenty deal orders;
// then the key figures. Stop: the remaining work is passed over and the key figures are updated
// from what was gathered.
void evaluateTreeWithEnumerateAll(RootNode& root, const std::atomic<bool>& stop,
                                  std::mutex* keyFigureMutex = nullptr);
EvaluationStatistics evaluateTreeWithEnumerateAll(RootNode& root, const std::atomic<bool>& stop,
                                                  const EvaluationOptions& options);

// Samples until stopped: interim key figures and a progress call (with a null pointer) at most
// every 100 ms, final key figures at the end. progress must hold a function.
void evaluateTreeWithMonteCarlo(RootNode& root, std::function<void(void*)> progress,
                                const std::atomic<bool>& stop,
                                std::mutex* keyFigureMutex = nullptr);
EvaluationStatistics evaluateTreeWithMonteCarlo(RootNode& root, std::function<void(void*)> progress,
                                                const std::atomic<bool>& stop,
                                                const EvaluationOptions& options);

}  // namespace backend::evFe::treeEvaluationFunctions
