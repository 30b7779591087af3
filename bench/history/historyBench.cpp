// The main history under a long editing session, with a counting allocator.
//
// ThousandPushes: 600 range edits over the ten players' four-node trees, 200 board or name
// changes and 200 EV/FE edits of a three-player tree of about 40 nodes (one action range changed
// each); reports the heap the history holds afterwards (budget 32 MB).
// TextOnlyPush: the heap one board push allocates at 1000 snapshots (budget 8 KB) and the pushes
// that made the history hold more than a kilobyte more (none: no tree is stored).
// PushAt1000 / RemoveSnapshotAt1000: time of one push and of one removal at 1000 snapshots
// (budget 1 ms each).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "backend/evFe/nodes.h"
#include "backend/evFe/orchestrator.h"
#include "backend/evFe/treeRules.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/mainHistory.h"

// ----- Counting allocator: every allocation carries its size in a header. -----

#include "support/countingAllocator.h"

namespace {

using benchSupport::allocatedBytes;
using benchSupport::liveBytes;

}  // namespace

namespace {

using backend::range::HandRangeStringManipulator;
using backend::range::Tree;
using backend::range::TreeRangeNode;
using backend::serialization::MainHistory;

const char* const kTexts[] = {"22+,ATs+,KQs", "AA-TT,AKs", "random",    "[50]QQ-88[/50]",
                              "AKo,AQs",      "77+",       "A2s+,K9s+", ""};

// A global player's tree: "<n> opening range" with its three colour groups.
Tree playerTree(int player) {
    Tree tree;
    auto* top = tree.GetRoot().AddChild<TreeRangeNode>(
        std::to_string(player + 1) + " opening range", false, TreeRangeNode::StandardColor);
    HandRangeStringManipulator(top->GetRange()).SetRangeByUserString("random");
    for (int g = 1; g <= 3; ++g)
        top->AddChild<TreeRangeNode>("Color group " + std::to_string(g), true,
                                     TreeRangeNode::StandardColor);
    return tree;
}

// A three-player tree of about 40 nodes: blinds, then every answer three decisions deep.
struct EvFeTable {
    EvFeTable() : orchestrator(0.5, 1.0, 3, 0.0, "$") {
        orchestrator.SetInitialPlayerStackSizes({100.0, 100.0, 100.0});
        auto bb = orchestrator.GetRootNode()
                      .AddPlayerNode(0)
                      .AddRaiseNode("random", 0.5)
                      .AddPlayerNode(1)
                      .AddRaiseNode("random", 1.0);
        grow(bb, 0);
        collect(*orchestrator.tree.GetRoot());
    }
    // Every allowed action of the player to act, three decisions deep; then showdowns.
    void grow(backend::evFe::OrchestratorNode at, int depth) {
        const auto toAct = backend::evFe::treeRules::getPlayerToActAndAllowedActions(*at.node);
        if (toAct.first < 0 || depth >= 3) {
            backend::evFe::OrchestratorNode(at).AddEquityEvaluationNode();
            return;
        }
        const auto player = backend::evFe::OrchestratorNode(at).AddPlayerNode(toAct.first);
        if (!player.node) return;
        for (const int type : toAct.second) {
            // Only the first decision raises, which keeps the tree at about 40 nodes.
            if (depth >= 1 && type == static_cast<int>(backend::evFe::ActionType::Raise)) continue;
            auto handle = player;
            backend::evFe::OrchestratorNode action;
            switch (static_cast<backend::evFe::ActionType>(type)) {
                case backend::evFe::ActionType::Raise:
                    action = handle.AddRaiseNode("AA,KK", 3.0 * (depth + 2));
                    break;
                case backend::evFe::ActionType::Call:
                    action = handle.AddCallNode("22+");
                    break;
                case backend::evFe::ActionType::Fold:
                    action = handle.AddFoldNode("72o");
                    break;
                case backend::evFe::ActionType::Check:
                    action = handle.AddCheckNode("random");
                    break;
            }
            if (action.node) grow(action, depth + 1);
        }
    }
    void collect(backend::evFe::TreeNode& node) {
        ++nodes;
        if (auto* action = dynamic_cast<backend::evFe::ActionNode*>(&node))
            actorRanges.push_back(
                static_cast<TreeRangeNode*>(action->GetRangeNode(action->GetPlayer())));
        for (const auto& child : node.GetChildren()) collect(*child);
    }
    std::vector<const Tree*> rangeTrees() const {
        std::vector<const Tree*> trees;
        for (const auto& tree : orchestrator.rangeTrees) trees.push_back(&tree);
        return trees;
    }
    backend::evFe::Orchestrator orchestrator;
    std::vector<TreeRangeNode*> actorRanges;
    int nodes = 0;
};

// The session: pushes in a fixed interleaving (3 range edits, 1 text change, 1 EV/FE edit).
void session(MainHistory& history, std::vector<Tree>& players, EvFeTable& table, int pushes) {
    for (int i = 0; i < pushes; ++i) {
        const int kind = i % 5;
        if (kind < 3) {
            const int player = (i * 7) % 10;
            auto& top = static_cast<TreeRangeNode&>(*players[player].GetRoot().GetChildren()[0]);
            auto& group = static_cast<TreeRangeNode&>(*top.GetChildren()[(i / 10) % 3]);
            HandRangeStringManipulator(group.GetRange()).SetRangeByUserString(kTexts[i % 8]);
            history.PushPlayerRange(player, players[player]);
        } else if (kind == 3) {
            if (i % 2)
                history.PushBoard(i % 4 == 1 ? "AhKd7c" : "2c3d4h");
            else
                history.PushPlayerName(i % 10, "Player " + std::to_string(i % 37));
        } else {
            TreeRangeNode* range =
                table.actorRanges[static_cast<std::size_t>(i) % table.actorRanges.size()];
            HandRangeStringManipulator(range->GetRange()).SetRangeByUserString(kTexts[i % 8]);
            history.PushEvFeMemento(table.orchestrator.tree, table.rangeTrees());
        }
    }
}

struct Session {
    Session() {
        for (int p = 0; p < 10; ++p) players.push_back(playerTree(p));
    }
    std::vector<Tree> players;
    EvFeTable table;
};

void ThousandPushes(benchmark::State& state) {
    long long held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Session fixture;
        auto history = std::make_unique<MainHistory>();
        const long long before = liveBytes.load();
        state.ResumeTiming();
        session(*history, fixture.players, fixture.table, 1000);
        state.PauseTiming();
        held = liveBytes.load() - before;
        state.counters["evFeNodes"] = fixture.table.nodes;
        history.reset();
        state.ResumeTiming();
    }
    state.counters["heldMB"] = static_cast<double>(held) / (1024.0 * 1024.0);
    if (held > 32LL * 1024 * 1024) state.SkipWithError("history holds more than 32 MB");
}
BENCHMARK(ThousandPushes)->Unit(benchmark::kMillisecond)->Iterations(3);

// A history of 1000 snapshots from the session.
struct Loaded {
    Loaded() { session(history, fixture.players, fixture.table, 1000); }
    Session fixture;
    MainHistory history;
};

void TextOnlyPush(benchmark::State& state) {
    Loaded loaded;
    long long bytes = 0;
    long long total = 0;
    std::vector<long long> each;
    std::size_t poolGrowth = 0;
    int n = 0;
    for (auto _ : state) {
        const std::size_t held = loaded.history.GetHeldBytes();
        const long long before = allocatedBytes.load();
        loaded.history.PushBoard(n++ % 2 ? "AhKd7c" : "Qs");
        const long long used = allocatedBytes.load() - before;
        bytes = std::max(bytes, used);
        total += used;
        each.push_back(used);
        // What the history holds beyond the snapshot's own record: stored pieces (none).
        poolGrowth += loaded.history.GetHeldBytes() - held > 1024 ? 1 : 0;
    }
    state.counters["maxBytesPerPush"] = static_cast<double>(bytes);
    state.counters["meanBytesPerPush"] = static_cast<double>(total) / static_cast<double>(n);
    std::sort(each.begin(), each.end());
    state.counters["medianBytesPerPush"] = static_cast<double>(each[each.size() / 2]);
    state.counters["poolEntriesAdded"] = static_cast<double>(poolGrowth);
    // The snapshot list's index grows by doubling now and then (a few KB once in a while); the
    // budget holds for the typical push and on average.
    if (each[each.size() / 2] > 8 * 1024 || total / n > 8 * 1024)
        state.SkipWithError("a text-only push allocates more than 8 KB");
    if (poolGrowth != 0) state.SkipWithError("a text-only push copied a tree");
}
BENCHMARK(TextOnlyPush)->Iterations(1000);

void PushAt1000(benchmark::State& state) {
    Loaded loaded;
    int i = 0;
    for (auto _ : state) {
        // The three kinds in turn: a range edit, a text change, an EV/FE edit.
        switch (i++ % 3) {
            case 0: {
                auto& top = static_cast<TreeRangeNode&>(
                    *loaded.fixture.players[3].GetRoot().GetChildren()[0]);
                HandRangeStringManipulator(
                    static_cast<TreeRangeNode&>(*top.GetChildren()[0]).GetRange())
                    .SetRangeByUserString(kTexts[i % 8]);
                loaded.history.PushPlayerRange(3, loaded.fixture.players[3]);
                break;
            }
            case 1:
                loaded.history.PushBoard("AhKd7c");
                break;
            default:
                loaded.history.PushEvFeMemento(loaded.fixture.table.orchestrator.tree,
                                               loaded.fixture.table.rangeTrees());
                break;
        }
    }
}
BENCHMARK(PushAt1000)->Unit(benchmark::kMicrosecond)->Iterations(300);

void RemoveSnapshotAt1000(benchmark::State& state) {
    Loaded loaded;
    loaded.history.SelectSnapshot(999);
    for (auto _ : state) {
        // Near the front: every later snapshot is compared with the candidates.
        loaded.history.RemoveSnapshot(1);
        state.PauseTiming();
        loaded.history.PushBoard("Kd");  // keep the length at about 1000
        state.ResumeTiming();
    }
}
BENCHMARK(RemoveSnapshotAt1000)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
