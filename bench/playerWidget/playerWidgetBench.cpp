// The player range widget on the offscreen platform: a click on a cell of its 450-pixel matrix
// to the repainted widget. One iteration is the press and release (the range models' refresh,
// the tooltip, the history snapshot with the card removal handed to the ten players) and
// QWidget::grab of the whole widget. Target: 12 ms. Argument: 0 starts from an empty range, 1
// from an opening range with a 75 % group.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include "qtBenchmarkMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handRangeWidget/handRangeWidgetViewController.h"

namespace {

void sendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void BM_MatrixClickToRepaintedWidget(benchmark::State& state) {
    ui::MainModelController main;
    ui::HandRangeModelController& controller = **main.HandRangeModelControllerBegin();
    if (state.range(0) == 1) {
        controller.GetTextModel()->SetText("[75.0]AA,KK[/75.0]QQ+,AKs,ATs+,KTs+");
        main.StoreHandRangeState(controller);
    }
    ui::HandRangeWidgetViewController widget(controller, main,
                                             *main.GetCustomRangeTreeModelController(), 0);
    ui::HandMatrixView& view = *widget.GetHandMatrixView();
    view.setFixedSize(450, 450);
    widget.show();
    QApplication::processEvents();
    QWidget* viewport = view.viewport();
    // Cells of different kinds: a pair, a suited and an offsuit hand, each clicked on and off.
    const QPoint cells[] = {view.visualRect(view.model()->index(4, 4)).center(),
                            view.visualRect(view.model()->index(2, 7)).center(),
                            view.visualRect(view.model()->index(9, 1)).center()};
    int click = 0;
    for (auto _ : state) {
        const QPoint at = cells[(click++ / 2) % 3];
        sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        const QPixmap picture = widget.grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
    state.counters["matrixWidth"] = view.width();
    state.counters["matrixHeight"] = view.height();
}
BENCHMARK(BM_MatrixClickToRepaintedWidget)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("openingRange")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchSupport::QtBenchmarkOptions options;
    options.afterStart = [] { ui::styleHelper::applyStylesheet(ui::styleHelper::Light); };
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv, options);
}
