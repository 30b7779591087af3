// The equity evolution chart on the offscreen platform with Qt Quick's software renderer: one
// chart's update plus paint, one animation frame, and the longest block of the GUI thread while
// ten charts take one result each.
//
// The first two report the GUI thread's own CPU time per iteration (manual time): the platform
// delivers a window's update request after a 5 ms timer, so the wall time of a single frame is
// mostly that wait, during which the GUI thread is free. Their wall time per iteration is the
// counter wall_ms. Everything of a frame (script, canvas rasterisation, the software renderer) runs
// on the GUI thread here.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QVariant>
#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <random>

#include "qtBenchmarkMain.h"
#include "ui/model/equity/equityEvolutionPlayerResultModel.h"

namespace {

// One chart filling the window; feed() writes new bars and animates to them.
const char* const kSingleChartScene = R"(
import QtQuick 2.15
Item {
    id: root
    width: 600
    height: 300
    property alias chart: graph
    property int paints: 0
    property int seed: 1
    function feed() {
        var datasets = graph.chartData.datasets;
        for (var bar = 0; bar < 52; ++bar) {
            seed = (seed * 1103515245 + 12345) % 2147483648;
            datasets[bar % 4].data[bar] = 20 + (seed % 6000) / 100;
        }
        graph.animateToNewData();
    }
    EquityEvolutionGraph {
        id: graph
        anchors.fill: parent
        playerName: "Player 1"
        onPainted: ++root.paints
    }
}
)";

const char* const kGridScene = R"(
import QtQuick 2.15
Item {
    width: 1200
    height: 900
    property alias grid: grid
    EquityEvolutionGraphGrid {
        id: grid
        anchors.fill: parent
    }
}
)";

// CPU time of the calling thread in seconds.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The application, timing every event it delivers from the event loop (not the events sent
// from inside another one): the longest of them is the longest time the GUI thread could not
// take a user's input. A pass of the event loop delivers many events one after the other.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth > 0) {
            return QApplication::notify(receiver, event);
        }
        ++depth;
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuSeconds();
        const bool result = QApplication::notify(receiver, event);
        longestEventMs = std::max(longestEventMs, clock.nsecsElapsed() / 1e6);
        longestEventCpuMs = std::max(longestEventCpuMs, (threadCpuSeconds() - cpu) * 1e3);
        --depth;
        return result;
    }

    static TimedApplication* instance() {
        return static_cast<TimedApplication*>(QCoreApplication::instance());
    }

    int depth = 0;
    double longestEventMs = 0.0;
    double longestEventCpuMs = 0.0;
};

struct Scene {
    // contextProperties are set before the scene is created.
    explicit Scene(const char* source, const QVariantMap& contextProperties = {}) {
        for (auto property = contextProperties.begin(); property != contextProperties.end();
             ++property) {
            view.rootContext()->setContextProperty(property.key(), property.value());
        }
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent component(view.engine());
        component.setData(source, QUrl(QStringLiteral("qrc:/resources/qml/benchScene.qml")));
        root = qobject_cast<QQuickItem*>(component.create(view.rootContext()));
        if (root == nullptr) {
            qFatal("%s", qPrintable(component.errorString()));
        }
        view.setContent(component.url(), nullptr, root);
        view.resize(static_cast<int>(root->width()), static_cast<int>(root->height()));
        view.show();
    }

    // Runs the event loop until condition holds; returns the longest single pass in ms, and in
    // longestCpu (when given) the most CPU time of the GUI thread in one pass, in ms (a pass's
    // wall time also counts the time other processes had the core).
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

    // Runs the event loop until condition holds, sleeping while there is nothing to do (so the
    // thread's CPU time counts only work).
    template <class Condition>
    void waitUntil(Condition condition) {
        while (!condition()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
    }

    QQuickView view;
    QQuickItem* root = nullptr;
};

QObject* chartOf(const Scene& scene) {
    return scene.root->property("chart").value<QObject*>();
}

bool settled(QObject* chart) {
    return !chart->property("animationRunning").toBool() &&
           chart->property("jsChart").value<QJSValue>().isObject();
}

void waitSettled(Scene& scene, QObject* chart) {
    scene.runUntil([&] { return settled(chart); });
}

// Update (new bars, layout, targets) plus the paint that draws them, rasterised.
void BM_EvolutionChartUpdateAndPaint(benchmark::State& state) {
    Scene scene(kSingleChartScene);
    QObject* chart = chartOf(scene);
    chart->setProperty("animationDuration", 0);
    waitSettled(scene, chart);
    double wall = 0.0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuSeconds();
        const int paints = scene.root->property("paints").toInt();
        QMetaObject::invokeMethod(scene.root, "feed");
        scene.waitUntil(
            [&] { return scene.root->property("paints").toInt() > paints && settled(chart); });
        state.SetIterationTime(threadCpuSeconds() - cpu);
        wall += clock.nsecsElapsed() / 1e6;
    }
    state.counters["wall_ms"] = wall / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EvolutionChartUpdateAndPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

// The script part alone: new bars and the chart's update, without painting.
void BM_EvolutionChartUpdateOnly(benchmark::State& state) {
    Scene scene(kSingleChartScene);
    QObject* chart = chartOf(scene);
    waitSettled(scene, chart);
    // The animation started by the first feed stays running: no paint follows any feed.
    chart->setProperty("animationDuration", 1e9);
    for (auto _ : state) {
        QMetaObject::invokeMethod(scene.root, "feed");
    }
}
BENCHMARK(BM_EvolutionChartUpdateOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One animation frame: a new progress and the paint at it.
void BM_EvolutionChartAnimationFrame(benchmark::State& state) {
    Scene scene(kSingleChartScene);
    QObject* chart = chartOf(scene);
    chart->setProperty("animationDuration", 0);
    waitSettled(scene, chart);
    QMetaObject::invokeMethod(scene.root, "feed");
    waitSettled(scene, chart);
    double progress = 0.3;
    double wall = 0.0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuSeconds();
        progress = progress > 0.5 ? 0.3 : 0.7;
        const int paints = scene.root->property("paints").toInt();
        chart->setProperty("chartAnimationProgress", progress);
        scene.waitUntil([&] { return scene.root->property("paints").toInt() > paints; });
        state.SetIterationTime(threadCpuSeconds() - cpu);
        wall += clock.nsecsElapsed() / 1e6;
    }
    state.counters["wall_ms"] = wall / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EvolutionChartAnimationFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2.0);

// Ten charts take one result each: the longest pass of the event loop until all of them have
// taken it and settled (counter longest_block_ms, the largest over all iterations), and the
// longest single event delivered in those passes (longest_event_ms); both also as CPU time of the
// GUI thread (*_cpu_ms), which other processes on a busy machine do not inflate.
void BM_TenChartsTakeOneResult(benchmark::State& state) {
    std::array<std::unique_ptr<ui::EquityEvolutionPlayerResultModel>, 10> models;
    QVariantList modelList;
    QVariantList names;
    QVariantList ticked;
    for (std::size_t player = 0; player < models.size(); ++player) {
        models[player] = std::make_unique<ui::EquityEvolutionPlayerResultModel>();
        modelList << QVariant::fromValue(static_cast<QObject*>(models[player].get()));
        names << QStringLiteral("Player %1").arg(player + 1);
        ticked << true;
    }
    Scene grid(kGridScene, {{QStringLiteral("resultModels"), modelList},
                            {QStringLiteral("playerNames"), names},
                            {QStringLiteral("playersToEvaluate"), ticked}});
    QObject* gridItem = grid.root->property("grid").value<QObject*>();
    QMetaObject::invokeMethod(gridItem, "updatePlayersToEvaluate");

    auto chartAt = [&](int k) {
        QVariant chart;
        QMetaObject::invokeMethod(gridItem, "chartAt", Q_RETURN_ARG(QVariant, chart),
                                  Q_ARG(QVariant, k));
        return chart.value<QObject*>();
    };
    auto allSettled = [&] {
        QVariant pending;
        QMetaObject::invokeMethod(gridItem, "hasPending", Q_RETURN_ARG(QVariant, pending));
        if (pending.toBool()) {
            return false;
        }
        for (int k = 0; k < 10; ++k) {
            QObject* chart = chartAt(k);
            if (chart == nullptr || !settled(chart)) {
                return false;
            }
        }
        return true;
    };
    grid.runUntil(allSettled);

    TimedApplication::instance()->longestEventMs = 0.0;
    TimedApplication::instance()->longestEventCpuMs = 0.0;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> share(0.2, 0.8);
    double longest = 0.0;
    double longestCpu = 0.0;
    for (auto _ : state) {
        for (auto& model : models) {
            ui::EquityEvolutionPlayerResultModel::Bars bars{};
            for (auto& bar : bars) {
                bar = {share(random), 0.0, 1.0};
            }
            model->Update(bars);
        }
        longest = std::max(longest, grid.runUntil(allSettled, &longestCpu));
    }
    state.counters["longest_block_ms"] = longest;
    state.counters["longest_block_cpu_ms"] = longestCpu;
    // The longest single event of those passes.
    state.counters["longest_event_ms"] = TimedApplication::instance()->longestEventMs;
    state.counters["longest_event_cpu_ms"] = TimedApplication::instance()->longestEventCpuMs;
}
BENCHMARK(BM_TenChartsTakeOneResult)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<TimedApplication>(argc, argv);
}
