// Speed of the EV/FE scene (offscreen, Qt Quick's software renderer), loaded as the view loads it:
// empty source, "myModel", the scene (the engine keeps its compiled components, as the view's
// does).
//
// Targets: load to the first frame at most 300 ms for a seeded three-player tree of about 200
// nodes (50 ms for the start tree); a key-figure refresh (the model's Update, its dataChanged,
// every node's figures read again, the connectors' percentages, one frame) at most 30 ms, so
// interim results every 100 ms leave the GUI free.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <atomic>
#include <memory>

#include "backend/evFe/treeEvaluationFunctions.h"
#include "qtBenchmarkMain.h"
#include "support/evFeTrees.h"
#include "ui/evFe/evFeSceneTrees.h"

namespace {

const QUrl kScene(QStringLiteral("qrc:/resources/qml/evFe/EVFEView.qml"));

std::unique_ptr<ui::EVFETreeModel> makeTree(bool big) {
    if (!big) {
        auto model = evFeSceneTrees::makeModel();
        evFeSceneTrees::buildDefaultTree(*model);
        return model;
    }
    auto model = evFeSceneTrees::makeModel(3);
    for (auto& tree : model->GetOrchestrator().rangeTrees) {
        backend::range::HandRangeStringManipulator(
            backend::range::getRootsFirstChildAsRangeNode(tree)->GetRange())
            .SetRangeByUserString("random");
    }
    benchSupport::evFe::postsToRiver(model->GetOrchestrator(), 20);
    model->Update();
    return model;
}

void evaluate(ui::EVFETreeModel& model, std::uint32_t seed, std::uint64_t samples) {
    std::atomic<bool> stop{false};
    backend::evFe::treeEvaluationFunctions::EvaluationOptions options;
    options.seed = seed;
    options.sampleBudget = samples;
    backend::evFe::treeEvaluationFunctions::evaluateTreeWithMonteCarlo(
        *model.GetOrchestrator().tree.GetRoot(), [](void*) {}, stop, options);
}

struct SceneView {
    explicit SceneView(ui::EVFETreeModel& model) {
        view.resize(1200, 800);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.show();
        load(model);
    }
    void load(ui::EVFETreeModel& model) {
        view.setSource(QUrl());
        view.rootContext()->setContextProperty(QStringLiteral("myModel"), &model);
        view.setSource(kScene);
    }
    QQuickView view;
};

void BM_SceneLoadToFirstFrame(benchmark::State& state) {
    auto model = makeTree(state.range(0) != 0);
    SceneView scene(*model);
    for (auto _ : state) {
        scene.load(*model);
        benchmark::DoNotOptimize(scene.view.grabWindow());
    }
    state.counters["rows"] = model->rowCount();
}
BENCHMARK(BM_SceneLoadToFirstFrame)->ArgName("big")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_KeyFigureRefresh(benchmark::State& state) {
    auto model = makeTree(true);
    evaluate(*model, 1, 20000);
    SceneView scene(*model);
    scene.view.grabWindow();
    std::uint32_t seed = 2;
    for (auto _ : state) {
        // New figures, as the evaluation writes them between two interim notices.
        state.PauseTiming();
        evaluate(*model, seed++, 2000);
        state.ResumeTiming();
        model->Update();
        benchmark::DoNotOptimize(scene.view.grabWindow());
    }
    state.counters["rows"] = model->rowCount();
}
BENCHMARK(BM_KeyFigureRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QGuiApplication>(argc, argv);
}
