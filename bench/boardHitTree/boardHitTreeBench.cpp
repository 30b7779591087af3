// GUI-thread cost of the board-hit tree model: installing a schema's tree from its JSON text
// (parse, build, model reset, group lists) and storing and announcing one ten-player result.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "qtBenchmarkMain.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/standardBoardHitTree.h"

namespace {

using namespace ui::boardHitTreeModelHelperFunctions;

// Both benchmarks drive a bare tree model with no view attached, count its signals through lambdas
// and report the counts as counters. One rebuilds the tree on every pass, while the other builds
// it once and then feeds it the same prepared result repeatedly.
constexpr std::array<bool, 10> kTwoPlayers{true, true};

void BM_RecreateStructureFromSchemaText(benchmark::State& state) {
    // Exported once before the loop, so the timing covers parsing and building but not the export.
    const std::string text = exportToJSON(*createStandardTree(false));
    ui::BoardHitTreeModel model(kTwoPlayers, nullptr);
    int changes = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&changes]() { ++changes; });
    for (auto _ : state) {
        model.RecreateStructure(importFromJSON(text), QModelIndex());
        benchmark::DoNotOptimize(model.GetCurrentEvaluationGroups());
    }
    // A total over the run, not a rate, so read it against the iteration count.
    state.counters["resets"] = changes;
}
BENCHMARK(BM_RecreateStructureFromSchemaText)->Unit(benchmark::kMicrosecond);

void BM_UpdateResultsTenPlayersAnnounced(benchmark::State& state) {
    ui::BoardHitTreeModel model(kTwoPlayers, nullptr);
    model.RecreateStructure(createStandardTree(false), QModelIndex());
    ui::BoardHitTreeModel::Result result;
    result.totalWeight = 1000.0;
    // The entries come from the model's own tree, so the structure must be installed first. Each
    // player gets a different hit weight, from 3 for player 0 to 12 for player 9.
    for (auto& evaluation : getDetailHandEvaluations(*model.GetRootNode())) {
        for (std::size_t player = 0; player < 10; ++player) {
            evaluation.hitWeights[player] = 3.0 + player;
            evaluation.winShares[player] = 1.0;
            evaluation.hands[player].assign(40, 0x3);
        }
        result.evaluations.push_back(evaluation);
    }
    result.customSums = model.GetCurrentEvaluationGroups();
    for (auto& sum : result.customSums) {
        for (std::size_t player = 0; player < 10; ++player) sum.hands[player].assign(200, 0x5);
    }
    long announcements = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&announcements]() { ++announcements; });
    for (auto _ : state) {
        // No scene runs here to report a rendered frame, so the loop sets this itself before each
        // result.
        model.renderingDone = 1.0;
        model.UpdateResults(result);
    }
    // Averaged per iteration: 20 signals over 10 iterations give 2.
    state.counters["dataChanged per result"] =
        static_cast<double>(announcements) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateResultsTenPlayersAnnounced)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}
