// Long editing sessions against the main history, with a counting allocator.
//
// HeavyRangeEdits/N: a document at the weight-group limit (one player's range holds 235 ranges,
// each with every hand class at a weight of its own), opened as the first step; then N clicks in
// one of the heavy ranges (one class set to 50 % each, pushed as the program pushes a range edit)
// and N undos, each restoring every player's tree from the snapshot as the program applies it.
// Goal: each edit and undo under 50 ms, the peak of the heap under 400 MB above the opened
// document.
// OrdinaryEdits/N: ten players with the program's four-range trees and plain ranges; N edits
// spread over them, then N undos; the same goals.
//
// Counters: editMs / undoMs (mean), editMaxMs / undoMaxMs, documentMB (the live trees),
// peakAboveDocumentMB, heldMB (what the history says it holds after the edits).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/mainHistory.h"
#include "support/countingAllocator.h"
#include "support/heavyRanges.h"

namespace {

using backend::range::HandRangeStringManipulator;
using backend::range::Tree;
using backend::range::TreeRangeNode;
using backend::serialization::MainHistory;
using backend::serialization::MainHistorySnapshot;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 10;
constexpr int kHeavyPlayer = 4;
constexpr int kHeavyRanges = 235;

// A player's tree as the program makes it: the opening range with three colour groups.
Tree ordinaryTree(int player, const std::string& text) {
    Tree tree;
    auto* top = tree.GetRoot().AddChild<TreeRangeNode>(
        std::to_string(player + 1) + " opening range", true, TreeRangeNode::StandardColor);
    HandRangeStringManipulator(top->GetRange()).SetRangeByUserString(text);
    for (int g = 1; g <= 3; ++g)
        top->AddChild<TreeRangeNode>("Color group " + std::to_string(g), true,
                                     TreeRangeNode::StandardColor);
    return tree;
}

// The heavy player's tree: a full opening range holding the heavy ranges.
Tree heavyTree() {
    Tree tree;
    auto* top = tree.GetRoot().AddChild<TreeRangeNode>("CO opening range", false,
                                                       TreeRangeNode::StandardColor);
    HandRangeStringManipulator(top->GetRange()).SetRangeByUserString("random");
    for (int i = 0; i < kHeavyRanges; ++i) {
        auto* range = top->AddChild<TreeRangeNode>("Heavy " + std::to_string(i), false,
                                                   TreeRangeNode::StandardColor);
        HandRangeStringManipulator(range->GetRange())
            .SetRangeByUserString(testSupport::heavyRangeText(static_cast<unsigned>(i)));
    }
    return tree;
}

// What the history says it holds (0 where it does not say).
template <typename History>
auto heldBytes(const History& history, int) -> decltype(history.GetHeldBytes()) {
    return history.GetHeldBytes();
}
template <typename History>
std::size_t heldBytes(const History&, long) {
    return 0;
}

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Figures {
    double editTotal = 0.0, editMax = 0.0, undoTotal = 0.0, undoMax = 0.0;
};

using Applied = std::array<std::decay_t<decltype(MainHistorySnapshot().playerTrees[0])>, kPlayers>;

// The program's undo: the history moves, then every player's tree is made from the snapshot
// (rewritten where it differs from the state it was made from, where the history can).
template <typename Stored>
void applyTree(const Stored& stored, Tree& live, Stored& applied) {
    if constexpr (std::is_pointer_v<Stored>) {
        live = *stored;
    } else {
        stored->ApplyTo(live, applied.get());
    }
    applied = stored;
}

void undo(MainHistory& history, std::vector<Tree>& players, Applied& applied) {
    const MainHistorySnapshot& snapshot = history.Undo();
    for (std::size_t player = 0; player < kPlayers; ++player)
        if (snapshot.playerTrees[player])
            applyTree(snapshot.playerTrees[player], players[player], applied[player]);
}

// Opens the document as the first step, makes the edits (edit(i) changes the live trees and
// pushes) and undoes them; reports the figures.
template <typename Edit>
void session(benchmark::State& state, const char* name, std::vector<Tree>& players, int edits,
             Edit&& edit) {
    const long long document = benchSupport::liveBytes.load();
    benchSupport::resetPeak();
    Figures figures;
    double heldMB = 0.0;
    {
        MainHistory history;
        std::vector<const Tree*> pointers;
        for (const Tree& tree : players) pointers.push_back(&tree);
        Applied applied = history.PushAllPlayerRanges(pointers)->playerTrees;
        for (int i = 0; i < edits; ++i) {
            const auto start = Clock::now();
            const MainHistorySnapshot* pushed = edit(history, i);
            for (std::size_t player = 0; player < kPlayers; ++player)
                applied[player] = pushed->playerTrees[player];
            const double ms = milliseconds(Clock::now() - start);
            figures.editTotal += ms;
            figures.editMax = std::max(figures.editMax, ms);
        }
        heldMB = static_cast<double>(heldBytes(history, 0)) / (1024.0 * 1024.0);
        for (int i = 0; i < edits; ++i) {
            const auto start = Clock::now();
            undo(history, players, applied);
            const double ms = milliseconds(Clock::now() - start);
            figures.undoTotal += ms;
            figures.undoMax = std::max(figures.undoMax, ms);
        }
    }
    const double peakMB =
        static_cast<double>(benchSupport::peakBytes.load() - document) / (1024.0 * 1024.0);
    state.counters["editMs"] = figures.editTotal / edits;
    state.counters["editMaxMs"] = figures.editMax;
    state.counters["undoMs"] = figures.undoTotal / edits;
    state.counters["undoMaxMs"] = figures.undoMax;
    state.counters["documentMB"] = static_cast<double>(document) / (1024.0 * 1024.0);
    state.counters["peakAboveDocumentMB"] = peakMB;
    state.counters["heldMB"] = heldMB;
    // Also printed, since a missed goal hides the counters.
    std::fprintf(stderr,
                 "%s/%d: edit %.2f ms (max %.2f), undo %.2f ms (max %.2f), document %.1f MB, "
                 "peak above it %.1f MB, history holds %.2f MB\n",
                 name, edits, figures.editTotal / edits, figures.editMax, figures.undoTotal / edits,
                 figures.undoMax, static_cast<double>(document) / (1024.0 * 1024.0), peakMB,
                 heldMB);
    if (peakMB >= 400.0) state.SkipWithError("the history's peak is 400 MB or more");
    if (figures.editMax >= 50.0 || figures.undoMax >= 50.0)
        state.SkipWithError("an edit or an undo took 50 ms or more");
}

void HeavyRangeEdits(benchmark::State& state) {
    const int edits = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<Tree> players;
        for (int player = 0; player < kPlayers; ++player)
            players.push_back(player == kHeavyPlayer ? heavyTree()
                                                     : ordinaryTree(player, "22+,A2s+,KTs+"));
        session(state, "HeavyRangeEdits", players, edits, [&](MainHistory& history, int i) {
            // A click in the matrix of the first heavy range: one class to 50 %.
            auto& top =
                static_cast<TreeRangeNode&>(*players[kHeavyPlayer].GetRoot().GetChildren().front());
            auto& edited = static_cast<TreeRangeNode&>(*top.GetChildren().front());
            const int index = i % backend::range::HandRange::NUMBER_OF_CLASSES;
            const int weight = 500 - (i / backend::range::HandRange::NUMBER_OF_CLASSES) % 400;
            edited.GetRange().AddSuits(index, 0xFFFF, weight);
            return history.PushPlayerRange(kHeavyPlayer, players[kHeavyPlayer]);
        });
    }
}
BENCHMARK(HeavyRangeEdits)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void OrdinaryEdits(benchmark::State& state) {
    static const char* const texts[] = {"22+,ATs+,KQs", "AA-TT,AKs", "random",    "[50]QQ-88[/50]",
                                        "AKo,AQs",      "77+",       "A2s+,K9s+", "JJ+,AK"};
    const int edits = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<Tree> players;
        for (int player = 0; player < kPlayers; ++player)
            players.push_back(ordinaryTree(player, texts[player % 8]));
        session(state, "OrdinaryEdits", players, edits, [&](MainHistory& history, int i) {
            // Each player in turn: its opening range or one of its colour groups gets a text.
            const int player = (i * 7) % kPlayers;
            auto& top =
                static_cast<TreeRangeNode&>(*players[player].GetRoot().GetChildren().front());
            TreeRangeNode& edited =
                i % 4 == 0 ? top : static_cast<TreeRangeNode&>(*top.GetChildren()[i % 3]);
            HandRangeStringManipulator(edited.GetRange()).SetRangeByUserString(texts[i % 8]);
            return history.PushPlayerRange(player, players[static_cast<std::size_t>(player)]);
        });
    }
}
BENCHMARK(OrdinaryEdits)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
