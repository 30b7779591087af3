// The range manipulation window on the offscreen platform.
// - Opening the window of player 1 to its first paint: construction (widgets, five docks, the
//   selector tree's buttons, the personal tree), show, and the event processing up to the first
//   paint of its matrix. Target: 300 ms.
// - A click on a cell of the player widget's 450-pixel matrix with that player's window open:
//   press and release (the range models' refresh, the history snapshot with the card removal),
//   then QWidget::grab of the player's matrix and of the window's matrix, text box and statistics
//   line. Target: 16 ms.
// Argument of both: 0 starts from an empty range, 1 from an opening range with a 75 % group.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTextEdit>
#include <memory>

#include "qtBenchmarkMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handRangeWidget/handRangeWidgetViewController.h"
#include "ui/view/rangeManipulation/handRangeManipulationViewController.h"

namespace {

constexpr const char* kOpeningRange = "[75.0]AA,KK[/75.0]QQ+,AKs,ATs+,KTs+";

void sendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

ui::HandRangeManipulationViewController* openWindow(ui::MainModelController& main,
                                                    ui::HandRangeModelController& controller) {
    auto* window = new ui::HandRangeManipulationViewController(
        QStringLiteral("handRangeManipulationWindow1"), controller,
        main.GetGlobalPlayerRangeTreeModel(0), *main.GetCustomRangeTreeModelController());
    QObject::connect(window, &ui::HandRangeManipulationViewController::snapshotRecommended, window,
                     [&main, &controller, window] {
                         if (const auto* snapshot = main.StoreHandRangeState(controller)) {
                             window->StoreUIState(*snapshot);
                         }
                     });
    return window;
}

void BM_OpenWindowToFirstPaint(benchmark::State& state) {
    ui::MainModelController main;
    ui::HandRangeModelController& controller = **main.HandRangeModelControllerBegin();
    if (state.range(0) == 1) {
        controller.GetTextModel()->SetText(kOpeningRange);
        main.StoreHandRangeState(controller);
    }
    int eventTurns = 0;
    for (auto _ : state) {
        QPointer<ui::HandRangeManipulationViewController> window = openWindow(main, controller);
        PaintCounter counter;
        window->findChild<ui::HandMatrixView*>()->viewport()->installEventFilter(&counter);
        window->resize(1500, 1000);
        window->show();
        while (counter.paints == 0) {
            QApplication::processEvents();
            ++eventTurns;
        }
        state.PauseTiming();
        window->findChild<ui::HandMatrixView*>()->viewport()->removeEventFilter(&counter);
        delete window.data();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["eventTurns"] =
        benchmark::Counter(eventTurns, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenWindowToFirstPaint)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("openingRange")
    ->Unit(benchmark::kMillisecond);

void BM_MatrixClickWithWindowOpen(benchmark::State& state) {
    ui::MainModelController main;
    ui::HandRangeModelController& controller = **main.HandRangeModelControllerBegin();
    if (state.range(0) == 1) {
        controller.GetTextModel()->SetText(kOpeningRange);
        main.StoreHandRangeState(controller);
    }
    ui::HandRangeWidgetViewController widget(controller, main,
                                             *main.GetCustomRangeTreeModelController(), 0);
    ui::HandMatrixView& view = *widget.GetHandMatrixView();
    view.setFixedSize(450, 450);
    widget.show();
    std::unique_ptr<ui::HandRangeManipulationViewController> window(openWindow(main, controller));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(1500, 1000);
    window->show();
    QApplication::processEvents();
    auto* windowMatrix = window->findChild<ui::HandMatrixView*>("rangeMatrix");
    auto* text = window->findChild<QTextEdit*>("rangeText");
    auto* statistics = window->findChild<QLabel*>("statistics");

    QWidget* viewport = view.viewport();
    const QPoint cells[] = {view.visualRect(view.model()->index(4, 4)).center(),
                            view.visualRect(view.model()->index(2, 7)).center(),
                            view.visualRect(view.model()->index(9, 1)).center()};
    int click = 0;
    for (auto _ : state) {
        const QPoint at = cells[(click++ / 2) % 3];
        sendMouse(viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        for (QWidget* shown : {static_cast<QWidget*>(&view), static_cast<QWidget*>(windowMatrix),
                               static_cast<QWidget*>(text), static_cast<QWidget*>(statistics)}) {
            const QPixmap picture = shown->grab();
            benchmark::DoNotOptimize(picture.cacheKey());
        }
    }
    state.counters["windowMatrixWidth"] = windowMatrix->width();
    state.counters["windowMatrixHeight"] = windowMatrix->height();
}
BENCHMARK(BM_MatrixClickWithWindowOpen)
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
