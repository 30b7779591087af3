// The board-hit panel's tree scene with ten player columns on the offscreen platform with Qt
// Quick's software renderer (target: a frame within 33 ms). The standard tree with every row
// shown fills a 1400 x 900 window; each player cell shows combinations, hit frequency and a bar.
//
// Reported as the GUI thread's CPU time per frame (manual time), since the platform delivers a
// window's update request after a timer and the wall time of one frame is mostly that wait; the
// wall time from the change to the frame on screen is the counter wall_ms. Everything of a frame
// (bindings, layout, the software renderer) runs on the GUI thread here. The counters
// frame_cpu_ms and worst_frame_cpu_ms are the frame proper (polish, sync, render: from the
// window's afterAnimating to frameSwapped), without the handling of the model's change.
//   BM_TenColumnFrameWithNewResult: a new result is stored and announced; the frame that shows it.
//     The counter moved_cells is the share of the player cells whose bar that frame shows moved
//     towards the new figures (1: every cell; the frame is the animation's first step).
//   BM_TenColumnAnimationFrame: a frame in the middle of the cells' 400 ms value animation.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <ctime>
#include <vector>

#include "qtBenchmarkMain.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/utility/qmlScene.h"

namespace {

using namespace ui::boardHitTreeModelHelperFunctions;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct TenColumnScene {
    TenColumnScene() : model(allPlayers(), nullptr) {
        model.SetEmptyRowsHidden(false);
        model.RecreateStructure(createStandardTree(false), QModelIndex());
        view.rootContext()->setContextProperty(QStringLiteral("myModel"), &model);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        ui::qmlScene::registerTypes();
        view.setSource(QUrl(QStringLiteral("qrc:/resources/qml/BoardHitEvaluationTreeView.qml")));
        if (view.status() != QQuickView::Ready) qFatal("the scene did not load");
        QMetaObject::invokeMethod(view.rootObject(), "setDisplayParameters",
                                  Q_ARG(QVariant, QStringLiteral("combinations")),
                                  Q_ARG(QVariant, QStringLiteral("hit_frequency")),
                                  Q_ARG(QVariant, QStringLiteral("hit_frequency")),
                                  Q_ARG(QVariant, false), Q_ARG(QVariant, true));
        QObject::connect(
            &view, &QQuickWindow::afterRendering, &view, [this] { model.renderingDone = 1.0; },
            Qt::DirectConnection);
        // The frame proper: from the animation step before polish and sync to the swapped frame.
        QObject::connect(&view, &QQuickWindow::afterAnimating, &view,
                         [this] { frameStartCpu = threadCpuSeconds(); });
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [this] {
            lastFrameCpuMs = (threadCpuSeconds() - frameStartCpu) * 1e3;
            ++frames;
        });
        view.resize(1400, 900);
        view.show();
        waitForFrames(2);
        collectCells(view.rootObject());
        if (cells.empty()) qFatal("the scene shows no player cells");
    }

    // The loaded cells of the player columns.
    void collectCells(QQuickItem* item) {
        if (item->objectName() == QLatin1String("playerCell")) {
            if (auto* cell = item->property("item").value<QObject*>()) cells.push_back(cell);
        }
        for (QQuickItem* child : item->childItems()) collectCells(child);
    }

    std::vector<double> shownBars() const {
        std::vector<double> bars;
        for (const QObject* cell : cells) bars.push_back(cell->property("valueBar").toDouble());
        return bars;
    }

    static std::array<bool, 10> allPlayers() {
        std::array<bool, 10> visible{};
        visible.fill(true);
        return visible;
    }

    // A result whose figures depend on step, so that every cell changes from one step to the next.
    void publish(int step) {
        ui::BoardHitTreeModel::Result result;
        result.totalWeight = 1000.0;
        result.evaluations = getDetailHandEvaluations(*model.GetRootNode());
        int entry = 0;
        auto fill = [&](auto& evaluation) {
            ++entry;
            for (std::size_t player = 0; player < 10; ++player) {
                const double hit =
                    20.0 + ((entry * 37 + static_cast<int>(player) * 11 + step * 53) % 700);
                evaluation.hitWeights[player] = hit;
                evaluation.winShares[player] = hit / 3.0;
            }
        };
        for (auto& evaluation : result.evaluations) fill(evaluation);
        result.customSums = model.GetCurrentEvaluationGroups();
        for (auto& sum : result.customSums) fill(sum);
        result.playerCombinations.fill(300.0);
        model.UpdateResults(result);
    }

    void waitForFrames(int count) {
        const int target = frames + count;
        while (frames < target) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
    }

    // Runs until the animation of the cells is over and no frame is pending.
    void settle() {
        QObject* root = view.rootObject();
        while (root->property("animationEnabled").toBool()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        QElapsedTimer quiet;
        quiet.start();
        int seen = frames;
        while (quiet.elapsed() < 600) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (frames != seen) {
                seen = frames;
                quiet.restart();
            }
        }
    }

    ui::BoardHitTreeModel model;
    QQuickView view;
    std::vector<QObject*> cells;
    int frames = 0;
    double frameStartCpu = 0.0;
    double lastFrameCpuMs = 0.0;
};

// Times one frame per iteration: once the scene has settled, untimed() runs outside the timing,
// timed() is the measured frame and afterFrame() looks at it, again outside the timing. The
// counters give the wall time and the worst CPU time of the measured part, and the render thread's
// CPU time of the last frame, mean and worst.
template <typename Untimed, typename Timed, typename AfterFrame>
void timeFrames(benchmark::State& state, TenColumnScene& scene, Untimed untimed, Timed timed,
                AfterFrame afterFrame) {
    double wall = 0.0;
    double worstCpu = 0.0;
    double renderCpu = 0.0;
    double worstRenderCpu = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.settle();
        untimed();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuSeconds();
        timed();
        const double frameCpu = threadCpuSeconds() - cpu;
        state.SetIterationTime(frameCpu);
        worstCpu = std::max(worstCpu, frameCpu * 1e3);
        renderCpu += scene.lastFrameCpuMs;
        worstRenderCpu = std::max(worstRenderCpu, scene.lastFrameCpuMs);
        wall += clock.nsecsElapsed() / 1e6;
        state.PauseTiming();
        afterFrame();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["wall_ms"] = wall / iterations;
    state.counters["worst_cpu_ms"] = worstCpu;
    state.counters["frame_cpu_ms"] = renderCpu / iterations;
    state.counters["worst_frame_cpu_ms"] = worstRenderCpu;
}

void BM_TenColumnFrameWithNewResult(benchmark::State& state) {
    TenColumnScene scene;
    int step = 0;
    std::vector<double> before;
    std::size_t moved = 0;
    std::size_t seen = 0;
    timeFrames(
        state, scene, [&] { before = scene.shownBars(); },
        [&] {
            scene.model.renderingDone = 1.0;
            scene.publish(++step);
            scene.waitForFrames(1);
        },
        [&] {
            const std::vector<double> after = scene.shownBars();
            for (std::size_t i = 0; i < after.size() && i < before.size(); ++i, ++seen) {
                if (after[i] != before[i]) ++moved;
            }
        });
    state.counters["moved_cells"] = seen == 0 ? 0.0 : double(moved) / double(seen);
}
BENCHMARK(BM_TenColumnFrameWithNewResult)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

void BM_TenColumnAnimationFrame(benchmark::State& state) {
    TenColumnScene scene;
    int step = 0;
    timeFrames(
        state, scene,
        [&] {
            scene.model.renderingDone = 1.0;
            scene.publish(++step);
            scene.waitForFrames(1);  // the frame that starts the animation
        },
        [&] { scene.waitForFrames(1); }, [] {});
}
BENCHMARK(BM_TenColumnAnimationFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}
