// Speed of the EV/FE tree evaluation on one thread.
//
// Targets: enumeration of the flop tree at most 2 s; Monte Carlo at least 1 M evaluated samples
// per second heads-up and 500 k three-handed (counter "samples" per second); UpdateKeyFigures of
// a 200-node tree at most 2 ms; the relevant boards of a preflop tree with 50 end nodes at most
// 100 ms.

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/evFe/orchestrator.h"
#include "backend/evFe/treeEvaluationFunctions.h"
#include "backend/evFe/treeRules.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeRangeNode.h"
#include "support/evFeTrees.h"

namespace {

using namespace backend::evFe;
namespace tef = backend::evFe::treeEvaluationFunctions;

// The number of players is the number of stacks. ranges[p] goes to rangeTrees[p], so there must
// not be more ranges than range trees.
std::unique_ptr<Orchestrator> makeTable(const std::vector<std::string>& ranges,
                                        const std::vector<double>& stacks, double pot) {
    auto table =
        std::make_unique<Orchestrator>(0.5, 1.0, static_cast<int>(stacks.size()), pot, "$");
    table->SetInitialPlayerStackSizes(stacks);
    for (std::size_t p = 0; p < ranges.size(); ++p) {
        // The starting range sits in the first child of the range tree's root. It is set here,
        // before the callers add any action.
        auto* base = backend::range::getRootsFirstChildAsRangeNode(table->rangeTrees[p]);
        backend::range::HandRangeStringManipulator(base->GetRange())
            .SetRangeByUserString(ranges[p]);
    }
    return table;
}

// One action of type under the decision node.
OrchestratorNode addAction(OrchestratorNode decision, ActionType type, const std::string& range,
                           double sizeTo) {
    // Only a raise uses sizeTo; the other actions ignore it, which is why add and also default it
    // to 0.
    switch (type) {
        case ActionType::Raise:
            return decision.AddRaiseNode(range, sizeTo);
        case ActionType::Call:
            return decision.AddCallNode(range);
        case ActionType::Fold:
            return decision.AddFoldNode(range);
        case ActionType::Check:
            return decision.AddCheckNode(range);
    }
    // Reached only by a value outside the four actions; the decision then comes back without a new
    // child.
    return decision;
}

// The next action after at: the tree rules name the player to act, a player node for that player
// is added, and the action goes below it. The returned handle is the action, so calls can be
// chained down the tree.
OrchestratorNode add(const OrchestratorNode& at, ActionType type, const std::string& range,
                     double sizeTo = 0.0) {
    const int player = treeRules::getPlayerToActAndAllowedActions(*at.node).first;
    return addAction(OrchestratorNode(at).AddPlayerNode(player), type, range, sizeTo);
}

// A second action of the same decision as the node's (a sibling).
OrchestratorNode also(const OrchestratorNode& sibling, ActionType type, const std::string& range,
                      double sizeTo = 0.0) {
    // The parent of an action is its player node. A new handle on that parent gives the decision
    // another child, where add would open a new decision below the sibling.
    return addAction(
        OrchestratorNode(sibling.node->GetParent(), sibling.orchestrator, OrchestratorNode::Ok),
        type, range, sizeTo);
}

using benchSupport::evFe::end;

// Counts the node itself and everything below it. With all set, kind is ignored and each node
// counts.
int countNodes(const TreeNode& node, NodeType kind, bool all = false) {
    int count = all || node.GetNodeType() == kind ? 1 : 0;
    for (const auto& child : node.GetChildren()) count += countNodes(*child, kind, all);
    return count;
}

// ----- Enumeration below a fixed flop -----

// About 200 combinations, at weights 1000 and 500, cut into three parts for the branches.
const char* const kStrong = "QQ+,AKs,AKo";
// The parts do not overlap: 34 combinations in kStrong, 84 here and 80 in kWeak, 198 together.
const char* const kMiddle = "22-JJ,AJs,AQs,KQs,AQo";
const char* const kWeak = "[50]A2s-ATs,K9s-KJs,QJs,JTs,KJo,QJo[/50]";
const std::string kFlopRange = std::string(kStrong) + "," + kMiddle + "," + kWeak;
// What is left of kFlopRange without kStrong, 164 combinations, so a check with kPassive and a bet
// with kStrong split the whole range.
const std::string kPassive = std::string(kMiddle) + "," + kWeak;

// Builds a tree with seven ends: one after check and check behind, and three for each of the two
// bets (call, fold, and the call of a raise).
std::unique_ptr<Orchestrator> flopTree() {
    auto table = makeTable({kFlopRange, kFlopRange}, {97, 97}, 6.0);
    OrchestratorNode flop =
        OrchestratorNode(table->GetRootNode()).AddBoardCardNode("AhKd7c", "", 3);
    // Out of position checks or bets; in position checks behind or bets; bets are called,
    // folded or raised, raises called or folded.
    OrchestratorNode check = add(flop, ActionType::Check, kPassive);
    OrchestratorNode bet = also(check, ActionType::Raise, kStrong, 4.0);
    OrchestratorNode behind = add(check, ActionType::Check, kPassive);
    end(behind);
    OrchestratorNode stab = also(behind, ActionType::Raise, kStrong, 4.0);
    // The same answers go below the bet after a check and below the direct bet.
    for (const OrchestratorNode& b : {stab, bet}) {
        OrchestratorNode call = add(b, ActionType::Call, kMiddle);
        end(call);
        end(also(call, ActionType::Fold, kWeak));
        OrchestratorNode raise = also(call, ActionType::Raise, kStrong, 12.0);
        // Same hands as kStrong, the range that made the bet, so this call takes the bettor's
        // whole range.
        OrchestratorNode answer = add(raise, ActionType::Call, "QQ+,AKs,AKo");
        end(answer);
    }
    return table;
}

void BM_EnumerationBelowAFixedFlop(benchmark::State& state) {
    auto table = flopTree();
    RootNode& root = *table->tree.GetRoot();
    std::atomic<bool> stop{false};
    std::uint64_t samples = 0;
    for (auto _ : state)
        samples += tef::evaluateTreeWithEnumerateAll(root, stop, tef::EvaluationOptions{})
                       .evaluatedSamples;
    state.counters["endNodes"] = countNodes(root, NodeType::EquityEvaluation);
    // samples sums up over all iterations, and kIsRate divides the sum by the measured time, which
    // gives samples per second.
    state.counters["samples"] =
        benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
    // Read after the loop, because it is the evaluation that provides the root's results.
    state.counters["rootTotal"] = root.GetEquityEvaluations()->get().total;
}
BENCHMARK(BM_EnumerationBelowAFixedFlop)->Unit(benchmark::kMillisecond)->Iterations(3);

// ----- Monte Carlo -----

std::unique_ptr<Orchestrator> postsToRiver(int players, int branches) {
    // Every player starts with the range "random" and a stack of 100, and the pot is empty.
    auto table = makeTable(std::vector<std::string>(static_cast<std::size_t>(players), "random"),
                           std::vector<double>(static_cast<std::size_t>(players), 100.0), 0.0);
    benchSupport::evFe::postsToRiver(*table, branches);
    return table;
}

// Evaluates the same tree again in each iteration, with a fixed seed and a budget of one million
// samples per call. The rate uses the samples reported as evaluated, not the budget. The callback
// does nothing, so no work on interim results is timed.
void runMonteCarlo(benchmark::State& state, Orchestrator& table) {
    RootNode& root = *table.tree.GetRoot();
    std::atomic<bool> stop{false};
    tef::EvaluationOptions options;
    options.seed = 17;
    options.sampleBudget = 1000000;
    std::uint64_t samples = 0;
    for (auto _ : state)
        samples += tef::evaluateTreeWithMonteCarlo(
                       root, [](void*) {}, stop, options)
                       .evaluatedSamples;
    state.counters["endNodes"] = countNodes(root, NodeType::EquityEvaluation);
    // The last argument makes the count cover all nodes; NodeType::Root has no effect here.
    state.counters["nodes"] = countNodes(root, NodeType::Root, true);
    state.counters["samples"] =
        benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
}

void BM_MonteCarloHeadsUpPostsToRiver(benchmark::State& state) {
    auto table = postsToRiver(2, 24);
    runMonteCarlo(state, *table);
}
// A fixed count of three iterations, in place of the library's own choice by running time.
BENCHMARK(BM_MonteCarloHeadsUpPostsToRiver)->Unit(benchmark::kMillisecond)->Iterations(3);

// Three players on a single branch, for the three-handed target; the heads-up run spreads its
// samples over 24 branches.
void BM_MonteCarloThreePlayers(benchmark::State& state) {
    auto table = postsToRiver(3, 1);
    runMonteCarlo(state, *table);
}
BENCHMARK(BM_MonteCarloThreePlayers)->Unit(benchmark::kMillisecond)->Iterations(3);

// ----- Upward pass -----

void BM_UpdateKeyFiguresOf200Nodes(benchmark::State& state) {
    auto table = postsToRiver(3, 30);
    RootNode& root = *table->tree.GetRoot();
    std::atomic<bool> stop{false};
    tef::EvaluationOptions options;
    options.seed = 5;
    options.sampleBudget = 200000;
    // One evaluation outside the timed loop, so that the upward pass works on nodes that already
    // hold results.
    tef::evaluateTreeWithMonteCarlo(
        root, [](void*) {}, stop, options);
    // Times the upward pass alone; no new samples are drawn between the rounds.
    for (auto _ : state) root.UpdateKeyFigures();
    state.counters["nodes"] = countNodes(root, NodeType::Root, true);
    state.counters["endNodes"] = countNodes(root, NodeType::EquityEvaluation);
}
BENCHMARK(BM_UpdateKeyFiguresOf200Nodes)->Unit(benchmark::kMicrosecond);

// ----- Relevant boards -----

void BM_RelevantBoardsOfAPreflopTreeWith50EndNodes(benchmark::State& state) {
    // The root and the nodes keep to the address of this object, so it is declared before the root
    // and destroyed after it.
    TableProperties table{0.5, 1.0, 2, "$"};
    // The tree is built from bare nodes, without an orchestrator. The range pointers are null, as
    // only the boards are looked up and nothing is evaluated.
    RootNode root(&table, {nullptr, nullptr}, {100, 100}, 0.0);
    TreeNode* decision = root.AppendChild(std::make_unique<PlayerNode>(0, &table));
    // AppendChild returns the new child, so each round hangs one check under the shared decision
    // and one end node under that check: 100 nodes below the decision. No board card is added
    // anywhere, which keeps the tree preflop.
    for (int i = 0; i < 50; ++i)
        decision
            ->AppendChild(std::make_unique<CheckNode>(
                0, std::vector<backend::range::TreeNode*>{nullptr, nullptr}, &table))
            ->AppendChild(std::make_unique<EquityEvaluationNode>(&table));
    for (auto _ : state) benchmark::DoNotOptimize(tef::getBoardsRelevantForEvaluation(root));
}
BENCHMARK(BM_RelevantBoardsOfAPreflopTreeWith50EndNodes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
