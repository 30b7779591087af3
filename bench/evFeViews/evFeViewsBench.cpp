// Speed of the EV/FE tree list model on a seeded three-player tree of about 200 nodes with
// evaluated figures.
//
// Targets: Update (validation, renumbering, the change notice) at most 1 ms; data of every row
// at most 5 ms.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <atomic>

#include "backend/evFe/treeEvaluationFunctions.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeRangeNode.h"
#include "qtBenchmarkMain.h"
#include "support/evFeTrees.h"
#include "ui/model/evFe/evFeTreeModel.h"

namespace {

// Both benchmarks call this before their timed loop, so building and sampling the tree stay out of
// the measured time.
std::unique_ptr<ui::EVFETreeModel> makeEvaluatedTree() {
    auto model = std::make_unique<ui::EVFETreeModel>(0.5, 1.0, 3, 0.0, std::vector<double>{}, "$");
    // Ranges are filled before the evaluation below, so that its figures rest on them.
    for (auto& tree : model->GetOrchestrator().rangeTrees) {
        backend::range::HandRangeStringManipulator(
            backend::range::getRootsFirstChildAsRangeNode(tree)->GetRange())
            .SetRangeByUserString("random");
    }
    benchSupport::evFe::postsToRiver(model->GetOrchestrator(), 20);
    // Nothing sets this flag, so the run is not cancelled from here; the constant seed and budget
    // request the same evaluation each time.
    std::atomic<bool> stop{false};
    backend::evFe::treeEvaluationFunctions::EvaluationOptions options;
    options.seed = 5;
    options.sampleBudget = 100000;
    backend::evFe::treeEvaluationFunctions::evaluateTreeWithMonteCarlo(
        *model->GetOrchestrator().tree.GetRoot(), [](void*) {}, stop, options);
    // The tree was changed through the orchestrator, so the model is brought up to date before
    // anyone reads its rows.
    model->Update();
    return model;
}

void BM_UpdateOf200Nodes(benchmark::State& state) {
    auto model = makeEvaluatedTree();
    // The tree stays the same between iterations, so this times an update that finds no edits.
    for (auto _ : state) model->Update();
    state.counters["rows"] = model->rowCount();
}
BENCHMARK(BM_UpdateOf200Nodes)->Unit(benchmark::kMicrosecond);

void BM_DataOfEveryRow(benchmark::State& state) {
    auto model = makeEvaluatedTree();
    for (auto _ : state) {
        // One iteration is a whole pass over column 0, so the reported time is per pass, not per
        // row.
        for (int row = 0; row < model->rowCount(); ++row) {
            benchmark::DoNotOptimize(model->data(model->index(row, 0), Qt::DisplayRole));
        }
    }
    state.counters["rows"] = model->rowCount();
}
BENCHMARK(BM_DataOfEveryRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QGuiApplication>(argc, argv);
}
