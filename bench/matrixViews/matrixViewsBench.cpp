// The hand-matrix views on the offscreen platform: a full repaint of a 450-pixel matrix with
// either cell painter at pixel ratio 1 and 2 (targets 6 and 12 ms), a hover to a new cell with the
// suit hover open (model update, texts and the two cells; target 2 ms), the suit hover's repaint
// (4 ms), painting one cell in a drag (50 us) and the suit table's repaint (3 ms).
// Run under QT_SCALE_FACTOR=2 as well: the view-painting cases then paint at the screen's ratio.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionViewItem>

#include "qtBenchmarkMain.h"
#include "ui/matrixViews/matrixScene.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/handMatrix/handMatrixItemDelegates.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handMatrix/suitHoverWidget.h"
#include "ui/view/handMatrix/suitTableItemDelegates.h"

namespace {

void sendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

QPoint centreOf(const ui::HandMatrixView& view, int cell) {
    return view.visualRect(view.model()->index(cell / 13, cell % 13)).center();
}

// Whole matrix rendered into an image of the given ratio. Arguments: painter (0 group, 1 equity)
// and ratio.
void BM_MatrixRepaint(benchmark::State& state) {
    const bool equityPainter = state.range(0) == 1;
    const int ratio = static_cast<int>(state.range(1));
    matrixScene::OpeningRange opening;
    matrixScene::EquityRange equity;
    ui::HandMatrixView view;
    if (equityPainter) {
        view.setItemDelegate(new ui::HandMatrixItemEquityDelegate(&view));
        view.setModel(equity.model.get());
    } else {
        view.setItemDelegate(new ui::HandMatrixItemGroupDelegate(&view));
        view.setModel(opening.model.get());
    }
    view.resize(450, 450);
    view.show();
    QApplication::processEvents();
    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cell"] = view.columnWidth(0);
    state.counters["screenRatio"] = view.devicePixelRatioF();
}
BENCHMARK(BM_MatrixRepaint)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->ArgNames({"equity", "ratio"})
    ->Unit(benchmark::kMillisecond);

// The same on the screen: repaint() of the shown view at the screen's ratio (QT_SCALE_FACTOR).
void BM_MatrixRepaintOnScreen(benchmark::State& state) {
    matrixScene::OpeningRange opening;
    ui::HandMatrixView view;
    view.setItemDelegate(new ui::HandMatrixItemGroupDelegate(&view));
    view.setModel(opening.model.get());
    view.resize(450, 450);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        view.viewport()->repaint();
    }
    state.counters["screenRatio"] = view.devicePixelRatioF();
}
BENCHMARK(BM_MatrixRepaintOnScreen)->Unit(benchmark::kMillisecond);

struct HoverScene {
    matrixScene::OpeningRange opening;
    ui::HandMatrixView view;
    ui::SuitHoverWidget* hover = nullptr;

    HoverScene() {
        view.setItemDelegate(new ui::HandMatrixItemGroupDelegate(&view));
        view.setModel(opening.model.get());
        view.resize(450, 450);
        view.show();
        hover = new ui::SuitHoverWidget(ui::SuitHoverWidget::Group,
                                        opening.model->GetSuitInfoTableModel(), false);
        hover->UpdateView(QRect());
        hover->show();
        QApplication::processEvents();
    }
    ~HoverScene() { delete hover; }
};

// The pointer moves to a new cell: the model follows, the suit hover rebuilds its texts, and the
// old and the new cell are repainted.
void BM_HoverToNewCell(benchmark::State& state) {
    HoverScene scene;
    int cell = 0;
    for (auto _ : state) {
        const int previous = cell;
        cell = (cell + 14) % 169;
        sendMouse(scene.view.viewport(), QEvent::MouseMove, centreOf(scene.view, cell),
                  Qt::NoButton, Qt::NoButton);
        QRegion dirty(scene.view.visualRect(scene.view.model()->index(cell / 13, cell % 13)));
        dirty += scene.view.visualRect(scene.view.model()->index(previous / 13, previous % 13));
        scene.view.viewport()->repaint(dirty);
    }
}
BENCHMARK(BM_HoverToNewCell)->Unit(benchmark::kMicrosecond);

void BM_HoverRepaint(benchmark::State& state) {
    HoverScene scene;
    sendMouse(scene.view.viewport(), QEvent::MouseMove, centreOf(scene.view, 166), Qt::NoButton,
              Qt::NoButton);
    QApplication::processEvents();
    for (auto _ : state) {
        scene.hover->repaint();
    }
    state.counters["width"] = scene.hover->width();
    state.counters["height"] = scene.hover->height();
}
BENCHMARK(BM_HoverRepaint)->Unit(benchmark::kMillisecond);

// A drag across the matrix: each step paints one more cell on the range (the mouse event with
// the model's update) and repaints that cell. Argument: 0 repaints through the widget (with the
// backing store and its flush to the offscreen screen), 1 paints the cell into an image of the
// view's size through the view's own painter only.
void BM_DragPaintOneCell(benchmark::State& state) {
    const bool throughWidget = state.range(0) == 0;
    matrixScene::OpeningRange opening;
    ui::HandMatrixView view;
    view.setItemDelegate(new ui::HandMatrixItemGroupDelegate(&view));
    view.setModel(opening.model.get());
    view.resize(450, 450);
    view.show();
    QApplication::processEvents();
    QWidget* viewport = view.viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    int cell = 0;
    sendMouse(viewport, QEvent::MouseButtonPress, centreOf(view, cell), Qt::LeftButton,
              Qt::LeftButton);
    for (auto _ : state) {
        cell = (cell + 1) % 169;
        if (cell == 0) {
            // A new stroke from the first cell: toggles the whole matrix back.
            state.PauseTiming();
            sendMouse(viewport, QEvent::MouseButtonRelease, centreOf(view, 168), Qt::LeftButton,
                      Qt::NoButton);
            sendMouse(viewport, QEvent::MouseButtonPress, centreOf(view, 0), Qt::LeftButton,
                      Qt::LeftButton);
            state.ResumeTiming();
            continue;
        }
        sendMouse(viewport, QEvent::MouseMove, centreOf(view, cell), Qt::NoButton, Qt::LeftButton);
        const QModelIndex index = view.model()->index(cell / 13, cell % 13);
        if (throughWidget) {
            viewport->repaint(view.visualRect(index));
        } else {
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.initFrom(viewport);
            option.rect = view.visualRect(index);
            view.itemDelegate()->paint(&painter, option, index);
        }
    }
    sendMouse(viewport, QEvent::MouseButtonRelease, centreOf(view, cell), Qt::LeftButton,
              Qt::NoButton);
}
BENCHMARK(BM_DragPaintOneCell)->Arg(0)->Arg(1)->ArgName("cellOnly")->Unit(benchmark::kMicrosecond);

// The suit hover's table of AKs (two colour groups) rendered at ratio 1 and 2.
void BM_SuitTableRepaint(benchmark::State& state) {
    const int ratio = static_cast<int>(state.range(0));
    matrixScene::OpeningRange opening;
    ui::SuitInfoTableModel model(opening.groups[0], 167);
    ui::SuitTableView view;
    view.setItemDelegate(new ui::SuitInfoTableGroupItemDelegate(&view));
    view.setModel(&model);
    view.resize(300, 186);
    view.show();
    QApplication::processEvents();
    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SuitTableRepaint)->Arg(1)->Arg(2)->ArgName("ratio")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // As in the program: the application's style sheet is in force.
    benchSupport::QtBenchmarkOptions options;
    options.highDpiScaling = true;
    options.afterStart = [] { ui::styleHelper::applyStylesheet(ui::styleHelper::Light); };
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv, options);
}
