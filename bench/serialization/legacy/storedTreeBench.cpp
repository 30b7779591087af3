// The previous generation's stored range tree at start-up, on the GUI thread: a blob of 2,000
// ranges in 20 folders (each folder 10 ranges with 9 exclusive Block children apiece) read into
// the legacy tree and printed as range-tree XML, and that text read into the current range tree.
// Target: the conversion to text in at most 300 ms.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "backend/range/tree/tree.h"
#include "backend/serialization/legacy/storedTree.h"
#include "backend/serialization/legacy/storedTreeWriter.h"
#include "backend/serialization/serializer.h"

namespace {

using namespace storedTreeTest;

// Nodes are linked by number, yet no call passes a node's own number. The links therefore hold
// only while the writing order matches the computed numbers: a folder, then each parent directly
// followed by its nine children.
std::string largeBlob() {
    // The nine texts do not overlap and together make up the parent's "22+,A2s+,ATo+": five slices
    // of the pairs, three of the suited aces, and the offsuit aces.
    const std::vector<std::string> childTexts = {"22-44",   "55-77",   "88-TT",   "JJ-KK", "AA",
                                                 "A2s-A5s", "A6s-A9s", "ATs-AKs", "ATo+"};
    const auto parentWords = wordsOf("22+,A2s+,ATo+");
    std::vector<std::vector<unsigned>> childWords;
    for (const auto& text : childTexts) childWords.push_back(wordsOf(text));

    constexpr unsigned kFolders = 20;
    constexpr unsigned kParents = 10;
    // The folder itself plus ten parents with nine children each: 1 + 10 * 10 = 101 nodes.
    constexpr unsigned kPerFolder = 1 + kParents * (1 + 9);
    BlobWriter writer;
    // The node count precedes the nodes: 20 * 101 = 2,020, the 2,000 ranges and their 20 folders.
    writer.int32(kFolders * kPerFolder);
    for (unsigned f = 0; f < kFolders; ++f) {
        const unsigned folder = f * kPerFolder;
        std::vector<unsigned> parents;
        // A step of 10 leaves room for a parent and its nine children. Folder 1 is node 101, its
        // parents are 102, 112 up to 192, and the last child is 201, just before folder 2 at 202.
        for (unsigned p = 0; p < kParents; ++p) parents.push_back(folder + 1 + p * 10);
        writer.folder("Folder " + std::to_string(f), legacy::kNoNode, parents);
        for (unsigned p = 0; p < kParents; ++p) {
            const unsigned parent = parents[p];
            std::vector<unsigned> children;
            for (unsigned c = 0; c < 9; ++c) children.push_back(parent + 1 + c);
            writer.range("Range " + std::to_string(parent), folder, children, parentWords, false, 0,
                         colors(255, 225, 72, 255, 202, 0));
            for (unsigned c = 0; c < 9; ++c) {
                // Child c was announced to its parent as parent + 1 + c, so these writes must
                // directly follow the parent's in the same order.
                writer.range("Group " + std::to_string(c), parent, {}, childWords[c], true, 1,
                             colors(10 * c, 20, 30, 40, 50, 60));
            }
        }
    }
    return writer.bytes;
}

void BM_StoredTreeToText(benchmark::State& state) {
    const std::string blob = largeBlob();
    for (auto _ : state) {
        benchmark::DoNotOptimize(legacy::getXMLMementoFromInternalTreeMemento(blob));
    }
    state.counters["blobBytes"] = static_cast<double>(blob.size());
}
BENCHMARK(BM_StoredTreeToText)->Unit(benchmark::kMillisecond);

// The steps apart: reading the blob, restoring the legacy tree, printing it.
void BM_LoadMemento(benchmark::State& state) {
    // First of three steps, each fed by the one before. The two benchmarks below prepare their
    // input ahead of the loop, so only their own step is timed.
    const std::string blob = largeBlob();
    for (auto _ : state) benchmark::DoNotOptimize(legacy::loadMemento(blob));
}
BENCHMARK(BM_LoadMemento)->Unit(benchmark::kMillisecond);

void BM_RestoreLegacyTree(benchmark::State& state) {
    const auto memento = legacy::loadMemento(largeBlob());
    for (auto _ : state) {
        // A fresh tree per iteration keeps restored nodes from piling up; its construction and
        // destruction count towards the time.
        legacy::Tree tree;
        tree.RestoreFromMemento(memento, legacy::kNoNode);
        benchmark::DoNotOptimize(tree.GetNumberOfNodes());
    }
}
BENCHMARK(BM_RestoreLegacyTree)->Unit(benchmark::kMillisecond);

void BM_PrintLegacyTree(benchmark::State& state) {
    legacy::Tree tree;
    tree.RestoreFromMemento(legacy::loadMemento(largeBlob()), legacy::kNoNode);
    for (auto _ : state) benchmark::DoNotOptimize(tree.CreateXMLMemento(legacy::kNoNode));
}
BENCHMARK(BM_PrintLegacyTree)->Unit(benchmark::kMillisecond);

void BM_TextIntoCurrentTree(benchmark::State& state) {
    // The converter's real output is the input here, so this benchmark continues where
    // BM_StoredTreeToText ends.
    const std::string text = legacy::getXMLMementoFromInternalTreeMemento(largeBlob());
    for (auto _ : state) {
        // Reading uses up the stream, so each iteration needs a new one, and copying the text into
        // it is part of the time.
        std::istringstream input(text);
        backend::range::Tree tree;
        backend::serialization::operator>>(input, tree);
        benchmark::DoNotOptimize(tree);
    }
}
BENCHMARK(BM_TextIntoCurrentTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
