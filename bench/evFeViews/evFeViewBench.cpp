// Speed of the EV/FE tree view through its controller (offscreen, software renderer), on the
// default tree and on a seeded three-player tree of about 200 nodes with evaluated figures, shown
// at scale 0.3.
//
// Targets: a load of the scene up to its first frame at most 300 ms for 200 nodes (50 ms for the
// default tree); a key-figure refresh (Update, dataChanged, every node re-read, connectors
// repainted, one frame) at most 30 ms, so that refreshes every 100 ms during an evaluation leave
// the GUI free.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QQuickWidget>
#include <atomic>
#include <memory>

#include "backend/evFe/treeEvaluationFunctions.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "qtBenchmarkMain.h"
#include "support/evFeTrees.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/evFe/evFeTreeModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/view/evFe/evFeViewController.h"
#include "ui/view/evFe/evFeViewControllerPrivate.h"

namespace {

// Runs the queued scene loads and their follow-ups.
void settle() {
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::sendPostedEvents();
}

// The view on a model controller of its own, shown at 1200 x 800.
struct View {
    View() {
        view.resize(1200, 800);
        view.show();
        settle();
    }
    ui::EVFEViewControllerPrivate& d() { return ui::EVFEViewControllerPrivate::From(view); }
    QQuickWidget* scene() { return view.findChild<QQuickWidget*>(QStringLiteral("evFeScene")); }
    // The seeded tree with evaluated figures in place of the default tree.
    void loadEvaluatedTree() {
        ui::EVFETreeModel source(0.5, 1.0, 3, 0.0, std::vector<double>{}, "$");
        for (auto& tree : source.GetOrchestrator().rangeTrees) {
            backend::range::HandRangeStringManipulator(
                backend::range::getRootsFirstChildAsRangeNode(tree)->GetRange())
                .SetRangeByUserString("random");
        }
        benchSupport::evFe::postsToRiver(source.GetOrchestrator(), 20);
        source.Update();
        const backend::serialization::EvFeInternalTreeMemento memento(source.GetOrchestrator().tree,
                                                                      source.GetRangeTrees());
        d().treeModel->LoadFromMemento(memento);
        std::atomic<bool> stop{false};
        backend::evFe::treeEvaluationFunctions::EvaluationOptions options;
        options.seed = 5;
        options.sampleBudget = 100000;
        backend::evFe::treeEvaluationFunctions::evaluateTreeWithMonteCarlo(
            *d().treeModel->GetOrchestrator().tree.GetRoot(), [](void*) {}, stop, options);
        d().treeModel->Update();
    }
    // One load of the scene at scale 0.3 up to its first frame.
    void loadToFirstFrame() {
        d().refreshQML(0.0, 0.0, 0.3);
        settle();
        benchmark::DoNotOptimize(scene()->grabFramebuffer());
    }

    ui::MainModelController controller;
    ui::EVFEViewController view{controller, *controller.GetPlayerNameModel(),
                                *controller.GetEVFECalculationModel()};
};

void BM_LoadToFirstFrameDefaultTree(benchmark::State& state) {
    View view;
    for (auto _ : state) view.loadToFirstFrame();
    state.counters["rows"] = view.d().treeModel->rowCount();
}
BENCHMARK(BM_LoadToFirstFrameDefaultTree)->Unit(benchmark::kMillisecond);

void BM_LoadToFirstFrame200Nodes(benchmark::State& state) {
    View view;
    view.loadEvaluatedTree();
    for (auto _ : state) view.loadToFirstFrame();
    state.counters["rows"] = view.d().treeModel->rowCount();
}
BENCHMARK(BM_LoadToFirstFrame200Nodes)->Unit(benchmark::kMillisecond);

void BM_KeyFigureRefresh200Nodes(benchmark::State& state) {
    View view;
    view.loadEvaluatedTree();
    view.loadToFirstFrame();
    for (auto _ : state) {
        view.d().treeModel->Update();
        settle();
        benchmark::DoNotOptimize(view.scene()->grabFramebuffer());
    }
    state.counters["rows"] = view.d().treeModel->rowCount();
}
BENCHMARK(BM_KeyFigureRefresh200Nodes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}
