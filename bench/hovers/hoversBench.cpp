// The hand-matrix hover pop-overs on the offscreen platform: building one (matrix view, cell
// painter, statistics lines) and painting it for the first time, as moving the pointer across
// history rows or board-hit categories does for each row. Target: under 20 ms.
// Run under QT_SCALE_FACTOR=2 as well: the pop-over then paints at the screen's ratio.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include "qtBenchmarkMain.h"
#include "ui/matrixViews/matrixScene.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/handMatrixHover/handMatrixHoverWidgets.h"

namespace {

template <typename Widget>
void buildAndPaint(benchmark::State& state) {
    matrixScene::OpeningRange opening;
    ui::StatsModel stats(opening.groups[0]);
    stats.SetBoard("AhKd7c");
    stats.SetEquity(0.5725);
    for (auto _ : state) {
        Widget widget(opening.model.get(), &stats, true);
        widget.UpdateView(QRect(0, 0, 1920, 1080));
        widget.resize(widget.sizeHint().expandedTo(widget.minimumSize()));
        widget.show();
        const QImage image = widget.grab().toImage();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_HoverWidgetBuildAndFirstPaint(benchmark::State& state) {
    buildAndPaint<ui::HandMatrixHoverWidget>(state);
}
BENCHMARK(BM_HoverWidgetBuildAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_FastHoverWidgetBuildAndFirstPaint(benchmark::State& state) {
    buildAndPaint<ui::HandMatrixHoverFastWidget>(state);
}
BENCHMARK(BM_FastHoverWidgetBuildAndFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // As in the program: the application's style sheet is in force.
    benchSupport::QtBenchmarkOptions options;
    options.highDpiScaling = true;
    options.afterStart = [] { ui::styleHelper::applyStylesheet(ui::styleHelper::Light); };
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv, options);
}
