// The equity tables view on the GUI thread:
// - BM_Resort/<column>: the sort model re-sorting 1326 single-combination rows by one column
//   (the order alternates, so every round really reorders).
// - BM_UpdateData: the table model rebuilding 1326 rows in place, alone and with the sort model
//   re-sorting after it.
// - BM_SetCombinationsBestOf: one player's matrix model filled from a table with best-of bounds
//   10 to 30 (fill, equity pass, both bisections, totals).
// - BM_InterimResultInView: one interim result of ten players reaching the view (ten matrix
//   models, the matrix models' refresh, the table rebuild and resort), without and with the
//   following event processing (painting of the matrices and the table scene).
// Runs on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <random>

#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "qtBenchmarkMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityMatrixModel.h"
#include "ui/model/equityTables/equityMatrixTableModel.h"
#include "ui/model/equityTables/equityMatrixTableSortModel.h"
#include "ui/model/equityTables/equityTableCalculationModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/playerNameModel.h"
#include "ui/view/equityTables/equityTableViewController.h"

namespace {

using backend::intensiveCalculations::EquityTable;
using backend::intensiveCalculations::EquityTables;

EquityTable randomTable(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    EquityTable table;
    for (std::size_t hand = 0; hand < 1326; ++hand) {
        const double sample = 0.5 + unit(random);
        table.total[hand] = sample;
        table.ties[hand] = 0.05 * unit(random) * sample;
        table.wins[hand] = 0.9 * unit(random) * sample;
    }
    return table;
}

struct SingleRows {
    SingleRows() {
        matrix.SetCombinations(randomTable(1));
        table.SetGroupHands(false);
        table.SetEquityMatrixModel(matrix);
        sorted.setSourceModel(&table);
    }
    ui::EquityMatrixModel matrix;
    ui::EquityMatrixTableModel table;
    ui::EquityMatrixTableSortModel sorted;
};

void BM_Resort(benchmark::State& state) {
    SingleRows rows;
    const int column = static_cast<int>(state.range(0));
    bool ascending = true;
    for (auto _ : state) {
        rows.sorted.sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    }
    state.counters["rows"] = rows.sorted.rowCount();
}
BENCHMARK(BM_Resort)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void BM_UpdateData(benchmark::State& state) {
    SingleRows rows;
    const bool withSortModel = state.range(0) != 0;
    if (!withSortModel) rows.sorted.setSourceModel(nullptr);
    rows.sorted.sort(1, Qt::AscendingOrder);
    for (auto _ : state) {
        rows.table.UpdateData();
    }
    state.counters["rows"] = rows.table.rowCount();
}
BENCHMARK(BM_UpdateData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SetCombinationsBestOf(benchmark::State& state) {
    ui::EquityMatrixModel matrix;
    matrix.SetEquityBestOfFilter(0, 100, 10, 30);
    const EquityTable tables[] = {randomTable(2), randomTable(3)};
    int step = 0;
    for (auto _ : state) {
        matrix.SetCombinations(tables[step++ % 2]);
    }
}
BENCHMARK(BM_SetCombinationsBestOf)->Unit(benchmark::kMillisecond);

void BM_InterimResultInView(benchmark::State& state) {
    const bool processEvents = state.range(0) != 0;
    ui::MainModelController main;
    for (int player = 0; player < 10; ++player) {
        backend::range::HandRange range;
        backend::range::HandRangeStringManipulator(range).SetRangeByUserString(
            player % 2 == 0 ? "22+,A2s+,K2s+,Q2s+,J7s+,A2o+,K5o+" : "22+,A2s+,K9s+,ATo+,KTo+");
        (*(main.HandRangeModelControllerBegin() + player))->ReplaceHands(range);
    }
    // Without a pool a start only renews the job: results of that job number are then current.
    ui::EquityTableCalculationModel model(main.GetCardsModel(), nullptr);
    ui::EquityTableViewController view(main, *main.GetPlayerNameModel(), *main.GetCardsModel(),
                                       model);
    view.resize(1200, 900);
    view.show();
    QCoreApplication::processEvents();
    model.StartEvaluation(ui::EquityTableCalculationModel::MonteCarlo);
    EquityTables results[2];
    for (int variant = 0; variant < 2; ++variant) {
        for (std::size_t player = 0; player < 10; ++player) {
            results[variant].tables[player] =
                randomTable(static_cast<unsigned>(10 * variant + player));
        }
    }
    int step = 0;
    for (auto _ : state) {
        emit model.interimEquityResultYieldedInternal(results[step++ % 2], model.GetJobID());
        if (processEvents) QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_InterimResultInView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}
