// The equity graph on the offscreen platform with Qt Quick's software renderer:
// - Evaluate pressed to the final result drawn: full ranges heads-up on a flop, clustered by the
//   standard schema, the landed engine (wall time);
// - the GUI thread's cost of one ten-player result: the result model's Update, the ten players'
//   bands and the legend (no drawing);
// - one chart rebuilt from 1,326 points and drawn (GUI thread CPU time, the frame's wait for the
//   platform's update timer left out; wall time as counter wall_ms);
// - the longest block of the GUI thread while ten charts take one result.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWidget>
#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <random>

#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "qtBenchmarkMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/boardHitTreeNode.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityGraphCalculationModel.h"
#include "ui/model/equity/equityGraphGroupModel.h"
#include "ui/model/equity/equityGraphResultModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/view/equity/equityGraphViewController.h"

namespace {

using backend::intensiveCalculations::BucketResultWithHand;
using backend::intensiveCalculations::EquityGraphResult;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs the event loop until condition holds; returns the longest single pass in ms and in
// longestCpu the most GUI-thread CPU time of one pass.
template <class Condition>
double runUntil(Condition condition, double* longestCpu = nullptr) {
    double longest = 0.0;
    QElapsedTimer pass;
    while (!condition()) {
        pass.start();
        const double cpu = threadCpuSeconds();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, pass.nsecsElapsed() / 1e6);
        if (longestCpu != nullptr) {
            *longestCpu = std::max(*longestCpu, (threadCpuSeconds() - cpu) * 1e3);
        }
    }
    return longest;
}

// Sleeps while there is nothing to do, so that the thread's CPU time counts only work.
template <class Condition>
void waitUntil(Condition condition) {
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// Per player, `hands` hands of falling equity in ten groups.
EquityGraphResult tenPlayerResult(int hands, std::mt19937& random) {
    std::uniform_real_distribution<double> jitter(0.0, 0.02);
    EquityGraphResult result{};
    for (auto& player : result) {
        for (int i = 0; i < hands; ++i) {
            BucketResultWithHand hand;
            hand.total = 10.0;
            hand.wins = 10.0 * std::max(0.0, 0.95 - 0.9 * i / hands - jitter(random));
            hand.handIndex = i;
            hand.group = i * 10 / hands;
            player.push_back(hand);
        }
    }
    return result;
}

bool chartSettled(QObject* chart) {
    return chart != nullptr && !chart->property("animationRunning").toBool() &&
           chart->property("jsChart").value<QJSValue>().isObject();
}

int pointsOf(QObject* chart) {
    const QJSValue datasets =
        chart->property("chartData").value<QJSValue>().property(QStringLiteral("datasets"));
    const QJSValue first = datasets.property(0);
    return first.isObject()
               ? first.property(QStringLiteral("data")).property(QStringLiteral("length")).toInt()
               : -1;
}

QObject* chartOf(QQuickItem* grid, int k) {
    QVariant chart;
    QMetaObject::invokeMethod(grid, "chartAt", Q_RETURN_ARG(QVariant, chart), Q_ARG(QVariant, k));
    return chart.value<QObject*>();
}

// Evaluate pressed, to the first frame drawn with the final result in both charts (wall time).
void BM_EvaluateToFinalResultDrawn(benchmark::State& state) {
    ui::MainModelController main;
    backend::range::HandRange full;
    backend::range::HandRangeStringManipulator(full).SetRangeByUserString(
        "22+,A2+,K2+,Q2+,J2+,"
        "T2+,92+,82+,72+,62+,"
        "52+,42+,32");
    for (int player = 0; player < 2; ++player) {
        (*(main.HandRangeModelControllerBegin() + player))->ReplaceHands(full);
    }
    main.GetCardsModel()->SetBoardCards(QStringLiteral("Kh9s4c"));
    ui::EquityGraphViewController view(main, *main.GetPlayerNameModel(),
                                       *main.GetEquityGraphCalculationModel());
    view.resize(1200, 800);
    view.show();
    auto* button = view.findChild<QAbstractButton*>(QStringLiteral("evaluateButton"));
    auto* sceneWidget = view.findChild<QQuickWidget*>(QStringLiteral("graphScene"));
    ui::EquityGraphCalculationModel* model = main.GetEquityGraphCalculationModel();
    runUntil([&] {
        return sceneWidget->rootObject() != nullptr &&
               chartSettled(chartOf(sceneWidget->rootObject(), 1));
    });
    int drawnFinals = 0;
    int frames = 0;
    QElapsedTimer sinceClick;
    double toFinal = 0.0;
    QObject::connect(model, &ui::EquityGraphCalculationModel::calculationFinished, [&] {
        ++drawnFinals;
        toFinal += sinceClick.nsecsElapsed() / 1e6;
    });
    QObject::connect(sceneWidget->quickWindow(), &QQuickWindow::afterRendering, [&] { ++frames; });
    for (auto _ : state) {
        const int before = drawnFinals;
        sinceClick.start();
        button->click();
        // The final result in both charts' points...
        waitUntil([&] {
            if (drawnFinals == before || model->IsCalculationRunning()) return false;
            QQuickItem* root = sceneWidget->rootObject();
            const QJSValue pending = root->property("pendingCharts").value<QJSValue>();
            for (int k = 0; k < 2; ++k) {
                if (pointsOf(chartOf(root, k)) < 1000) return false;
                if (!pending.property(QString::number(k)).isUndefined()) return false;
            }
            return true;
        });
        // ...and a frame drawn with them (the 500 ms animation towards them goes on).
        const int framesBefore = frames;
        waitUntil([&] { return frames > framesBefore; });
        state.PauseTiming();
        runUntil([&] {
            return chartSettled(chartOf(sceneWidget->rootObject(), 1)) &&
                   chartSettled(chartOf(sceneWidget->rootObject(), 0));
        });
        state.ResumeTiming();
        // The next run starts from empty charts again.
        state.PauseTiming();
        for (int k = 0; k < 2; ++k) {
            QMetaObject::invokeMethod(chartOf(sceneWidget->rootObject(), k), "rebuildDatasets");
        }
        state.ResumeTiming();
    }
    // Of that, the time until the final result reached the GUI thread.
    state.counters["to_final_result_ms"] = toFinal / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EvaluateToFinalResultDrawn)->Unit(benchmark::kMillisecond)->Iterations(5);

// The engine alone on the same input.
void BM_EngineAloneHeadsUpFlopClustered(benchmark::State& state) {
    backend::range::HandRange full;
    backend::range::HandRangeStringManipulator(full).SetRangeByUserString(
        "22+,A2+,K2+,Q2+,J2+,"
        "T2+,92+,82+,72+,62+,"
        "52+,42+,32");
    std::array<bool, ui::NUMBER_OF_PLAYERS> visible{};
    ui::BoardHitTreeModel tree(visible, nullptr);
    tree.RecreateStructure(ui::boardHitTreeModelHelperFunctions::createStandardTree(false),
                           QModelIndex());
    const auto hands = backend::range::HandRangeWeightedStringsAccessor(full).GetWeighedHands();
    // As the view starts it: ten positions, the eight players not ticked empty.
    backend::intensiveCalculations::WeightedRanges ranges(10);
    ranges[0] = hands;
    ranges[1] = hands;
    for (auto _ : state) {
        std::atomic<bool> abort{false};
        benchmark::DoNotOptimize(backend::intensiveCalculations::getEquityGraphViaEnumerateAll(
            ranges, "Kh9s4c", "", 3, true, tree.GetCurrentEvaluationGroups(), 0, abort));
    }
}
BENCHMARK(BM_EngineAloneHeadsUpFlopClustered)->Unit(benchmark::kMillisecond)->Iterations(5);

// The GUI thread's part of one ten-player result, without drawing: Update of the result model,
// the bands of all ten players and the legend.
void BM_TenPlayerResultOnTheGuiThread(benchmark::State& state) {
    std::mt19937 random(5);
    const EquityGraphResult result = tenPlayerResult(1326, random);
    std::array<bool, ui::NUMBER_OF_PLAYERS> visible{};
    ui::BoardHitTreeModel tree(visible, nullptr);
    tree.RecreateStructure(ui::boardHitTreeModelHelperFunctions::createStandardTree(false),
                           QModelIndex());
    ui::EquityGraphResultModel resultModel;
    std::array<ui::EquityGraphGroupModel, 10> groupModels;
    for (auto _ : state) {
        resultModel.readyForUpdate = true;
        resultModel.Update(result);
        for (int player = 0; player < 10; ++player) {
            groupModels[static_cast<std::size_t>(player)].SetAreas(
                ui::createGraphAreas(result, player, tree));
        }
        benchmark::DoNotOptimize(ui::createGraphLegend(ui::getCustomSumNodes(tree)));
    }
}
BENCHMARK(BM_TenPlayerResultOnTheGuiThread)->Unit(benchmark::kMillisecond)->MinTime(1.0);

const char* const kGridScene = R"(
import QtQuick 2.15
Item {
    width: 1200
    height: 900
    property alias grid: grid
    EquityGraphGrid {
        id: grid
        anchors.fill: parent
    }
}
)";

// The graph scene in a window with the real result and band models as its context.
struct GraphScene {
    explicit GraphScene(int players) {
        QVariantList bandList;
        QVariantList ticked;
        QVariantList legend;
        for (int player = 0; player < 10; ++player) {
            bandList << QVariant::fromValue(&bandModels[static_cast<std::size_t>(player)]);
            ticked << (player < players);
            legend << QVariantMap{
                {QStringLiteral("color"), QStringLiteral("#ff0000")},
                {QStringLiteral("label"), QStringLiteral("Group %1").arg(player)}};
        }
        QQmlContext* context = view.rootContext();
        context->setContextProperty(QStringLiteral("resultModel"), &resultModel);
        context->setContextProperty(QStringLiteral("areaModels"), bandList);
        context->setContextProperty(QStringLiteral("areaLegendModel"), legend);
        context->setContextProperty(QStringLiteral("playersToEvaluate"), ticked);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent component(view.engine());
        component.setData(kGridScene, QUrl(QStringLiteral("qrc:/resources/qml/benchScene.qml")));
        root = qobject_cast<QQuickItem*>(component.create(view.rootContext()));
        if (root == nullptr) qFatal("%s", qPrintable(component.errorString()));
        view.setContent(component.url(), nullptr, root);
        view.resize(1200, 900);
        view.show();
        grid = root->property("grid").value<QQuickItem*>();
        std::vector<QString> names;
        std::vector<bool> visible;
        for (int player = 0; player < 10; ++player) {
            names.push_back(QStringLiteral("Player %1").arg(player + 1));
            visible.push_back(player < players);
        }
        resultModel.SetPlayerNamesAndVisibilities(names, visible);
        QMetaObject::invokeMethod(grid, "updatePlayersToEvaluate", Q_ARG(QVariant, true));
        QObject::connect(&view, &QQuickWindow::afterRendering, [this] {
            ++frames;
            resultModel.readyForUpdate = true;
        });
        runUntil([&] { return allSettled(players); });
    }

    bool allSettled(int players) {
        const QJSValue pending = grid->property("pendingCharts").value<QJSValue>();
        for (int k = 0; k < players; ++k) {
            if (!pending.property(QString::number(k)).isUndefined()) return false;
            if (!chartSettled(chartOf(grid, k))) return false;
        }
        return true;
    }

    ui::EquityGraphResultModel resultModel;
    std::array<ui::EquityGraphGroupModel, 10> bandModels;
    QQuickView view;
    QQuickItem* root = nullptr;
    QQuickItem* grid = nullptr;
    int frames = 0;
};

// One chart rebuilt from a result of 1,326 points and drawn (no animation).
void BM_OneChartOf1326PointsRebuiltAndDrawn(benchmark::State& state) {
    GraphScene scene(1);
    QObject* chart = chartOf(scene.grid, 0);
    chart->setProperty("animationDuration", 0);
    std::mt19937 random(3);
    double wall = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const EquityGraphResult result = tenPlayerResult(1326, random);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuSeconds();
        const int frames = scene.frames;
        scene.resultModel.readyForUpdate = true;
        scene.resultModel.Update(result);
        waitUntil([&] { return scene.frames > frames + 1 && scene.allSettled(1); });
        state.SetIterationTime(threadCpuSeconds() - cpu);
        wall += clock.nsecsElapsed() / 1e6;
    }
    state.counters["wall_ms"] = wall / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OneChartOf1326PointsRebuiltAndDrawn)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// Ten charts take one ten-player result: the longest pass of the event loop until all of them
// have taken it and settled (wall and GUI-thread CPU time).
void BM_TenChartsTakeOneResult(benchmark::State& state) {
    GraphScene scene(10);
    std::mt19937 random(9);
    double longest = 0.0;
    double longestCpu = 0.0;
    for (auto _ : state) {
        const EquityGraphResult result = tenPlayerResult(1326, random);
        scene.resultModel.readyForUpdate = true;
        scene.resultModel.Update(result);
        longest = std::max(
            longest,
            runUntil([&] { return !scene.resultModel.HasPendingUpdate() && scene.allSettled(10); },
                     &longestCpu));
    }
    state.counters["longest_block_ms"] = longest;
    state.counters["longest_block_cpu_ms"] = longestCpu;
}
BENCHMARK(BM_TenChartsTakeOneResult)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}
