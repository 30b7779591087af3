// The card table's full repaint at 1x and 2x, the factory's cache at width 40 and a five-card
// strip from a warm cache. Runs on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "qtBenchmarkMain.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/view/cards/cardFactory.h"
#include "ui/view/cards/cardSelectionTableView.h"
#include "ui/view/cards/cardTableItemDelegate.h"

namespace {

// Renders the whole 52-card table, sized for a 520 x 300 view, at the device pixel ratio given by
// the argument (1 or 2).
void BM_CardTableRepaint(benchmark::State& state) {
    const int ratio = int(state.range(0));
    ui::CardSelectionTableModel model;
    model.SetBoardCards(QStringLiteral("AhKd7c2s"));
    model.SetDeadcards(QStringLiteral("Qs"));
    ui::CardTableItemDelegate delegate(ui::CardTableItemDelegate::SuitsInRows);
    ui::CardSelectionTableView view;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.resize(520, 300);
    view.show();
    QApplication::processEvents();

    QImage image(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["width"] = view.width();
    state.counters["height"] = view.height();
    state.counters["cellWidth"] = view.columnWidth(0);
    state.counters["cellHeight"] = view.rowHeight(0);
}
BENCHMARK(BM_CardTableRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A new factory's first strip: 53 images rendered into the cache.
void BM_FactoryCache(benchmark::State& state) {
    for (auto _ : state) {
        ui::CardFactory factory;
        benchmark::DoNotOptimize(factory.CreateCardsPixmap(QStringLiteral("Ah"), 40, true, -1, -1));
    }
}
BENCHMARK(BM_FactoryCache)->Unit(benchmark::kMillisecond);

void BM_FiveCardStripWarm(benchmark::State& state) {
    ui::CardFactory factory;
    factory.CreateStandardCardsPixmap(QStringLiteral("Ah"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(factory.CreateStandardCardsPixmap(QStringLiteral("AhKd7c2s5h")));
    }
}
BENCHMARK(BM_FiveCardStripWarm)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}
