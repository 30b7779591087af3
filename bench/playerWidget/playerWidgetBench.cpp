// The player range widget on the offscreen platform: a click on a cell of its 450-pixel matrix
// to the repainted widget. One iteration is the press and release (the range models' refresh,
// the tooltip, the history snapshot with the card removal handed to the ten players) and
// QWidget::grab of the whole widget. Target: 12 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <memory>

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

// The widget of player 1 with its matrix at 450 by 450 pixels, shown.
struct WidgetScene {
    ui::MainModelController main;
    ui::HandRangeModelController& controller;
    std::unique_ptr<ui::HandRangeWidgetViewController> widget;
    QPoint cells[3];

    explicit WidgetScene(bool openingRange) : controller(**main.HandRangeModelControllerBegin()) {
        if (openingRange) {
            controller.GetTextModel()->SetText("[75.0]AA,KK[/75.0]QQ+,AKs,ATs+,KTs+");
            main.StoreHandRangeState(controller);
        }
        widget = std::make_unique<ui::HandRangeWidgetViewController>(
            controller, main, *main.GetCustomRangeTreeModelController(), 0);
        ui::HandMatrixView& view = *widget->GetHandMatrixView();
        view.setFixedSize(450, 450);
        widget->show();
        QApplication::processEvents();
        // Cells of different kinds: a pair, a suited and an offsuit hand.
        cells[0] = view.visualRect(view.model()->index(4, 4)).center();
        cells[1] = view.visualRect(view.model()->index(2, 7)).center();
        cells[2] = view.visualRect(view.model()->index(9, 1)).center();
    }
    // Each cell is clicked on and then off again.
    void click(int n) {
        QWidget* viewport = widget->GetHandMatrixView()->viewport();
        const QPoint at = cells[(n / 2) % 3];
        sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
};

// Argument part: 0 the whole click to the grabbed widget, 1 the click and its propagation only
// (models, tooltip, snapshot), 2 the grab only.
void BM_MatrixClickToRepaintedWidget(benchmark::State& state) {
    WidgetScene scene(state.range(0) == 1);
    const int part = static_cast<int>(state.range(1));
    int n = 0;
    for (auto _ : state) {
        if (part != 2) scene.click(n++);
        if (part != 1) {
            const QPixmap picture = scene.widget->grab();
            benchmark::DoNotOptimize(picture.cacheKey());
        }
    }
    state.counters["matrixWidth"] = scene.widget->GetHandMatrixView()->width();
}
BENCHMARK(BM_MatrixClickToRepaintedWidget)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"openingRange", "part"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchSupport::QtBenchmarkOptions options;
    options.afterStart = [] { ui::styleHelper::applyStylesheet(ui::styleHelper::Light); };
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv, options);
}
