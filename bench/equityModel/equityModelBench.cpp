// The equity model on the GUI thread:
// - BM_StartToFirstInterim: from StartEquityCalculations (Monte Carlo, three wide ranges, empty
//   board) to the first interimEquityResultYielded delivered on the GUI thread.
// - BM_InterimResultGuiCost: one interim result arriving on the GUI thread: the job filter, the
//   conversion and the ten setData of the table model, without any scene.
// - BM_InterimResultWithScene: the same delivered to the equity view, whose QML scene follows
//   the model (bindings, no rendering).
// Runs on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/threading/threadPool.h"
#include "qtBenchmarkMain.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityCalculationModel.h"
#include "ui/model/equity/equityTableModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/view/equity/equityCalculationView.h"

namespace {

using Model = ui::EquityCalculationModel;

// Ten positions, of which only the first three get a range and a tick; the others keep a
// default-constructed range. The struct owns the ranges while rangeMap holds plain pointers to
// them, so it must outlive any model built on that map.
struct Players {
    Players() {
        const char* texts[] = {
            "22+,A2s+,K2s+,Q2s+,J7s+,T7s+,97s+,A2o+,K5o+,Q8o+,J8o+,T8o+",
            "22+,A2s+,K9s+,Q9s+,J9s+,T8s+,98s,87s,ATo+,KTo+,QTo+",
            "22+,A2s+,K2s+,Q4s+,J6s+,T6s+,96s+,85s+,75s+,64s+,A2o+,K7o+,Q8o+,J8o+"};
        for (int player = 0; player < 10; ++player) {
            // Each range has its own allocation, so the pointers in rangeMap stay valid when the
            // vector grows.
            ranges.push_back(std::make_unique<backend::range::HandRange>());
            if (player < 3) {
                backend::range::HandRangeStringManipulator(*ranges.back())
                    .SetRangeByUserString(texts[player]);
            }
            rangeMap[player] = ranges.back().get();
            ticked[player] = player < 3;
        }
    }
    std::vector<std::unique_ptr<backend::range::HandRange>> ranges;
    Model::PlayerToRangeMap rangeMap;
    std::map<int, bool> ticked;
};

// Returns once every task posted to the pool before has returned.
void drain(backend::threading::ThreadPool& pool) {
    // Posts one blocking task per thread. A thread held at the gate cannot take a second one, so
    // the gate opens only when all threads have arrived, and thus have left their earlier tasks.
    // Calling this from a pool thread, or twice at the same time, would deadlock.
    const int threads = pool.GetNumberOfThreads();
    auto arrived = std::make_shared<std::atomic<int>>(0);
    auto allThere = std::make_shared<std::promise<void>>();
    std::shared_future<void> gate = allThere->get_future().share();
    std::vector<std::shared_future<void>> barriers;
    for (int i = 0; i < threads; ++i) {
        barriers.push_back(pool.Post([arrived, allThere, gate, threads] {
            // fetch_add returns the old value, so with four threads only the arrival that reads 3
            // opens the gate, and the promise is set exactly once.
            if (arrived->fetch_add(1) + 1 == threads) allThere->set_value();
            gate.wait();
        }));
    }
    for (auto& barrier : barriers) barrier.wait();
    // Delivers what the finished tasks queued for this thread, so that it does not spill into the
    // caller's next step.
    QCoreApplication::processEvents();
}

void BM_StartToFirstInterim(benchmark::State& state) {
    Players players;
    ui::CardSelectionTableModel cards;
    backend::threading::ThreadPool pool;
    // The model is given pointers to the cards and the pool, so both are declared before it and
    // destroyed after it.
    Model model(players.rangeMap, &cards, &pool);
    model.SetTickedRanges(players.ticked);
    QEventLoop loop;
    QObject::connect(&model, &Model::interimEquityResultYielded, &loop, [&loop] { loop.quit(); });
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        model.StartEquityCalculations(Model::MonteCarlo);
        // Blocks until the first interim result quits the loop. A quit that arrives while the loop
        // is not running does not end a later exec.
        loop.exec();
        // Read before the abort and the drain, so that neither counts towards the iteration.
        const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(seconds);
        worstMs = std::max(worstMs, seconds * 1e3);
        // Aborting comes first, because the drain has to wait for whatever the workers are still
        // computing.
        model.AbortCalculation();
        drain(pool);
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_StartToFirstInterim)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// A model whose current job (number 1) ran to its end, so that its results pass the filter.
struct DeliveredJob {
    DeliveredJob() : model(players.rangeMap, &cards, &pool) {
        model.SetEngine([](backend::intensiveCalculations::WeightedRanges, const std::string&,
                           const std::string&, int, std::atomic<bool>&,
                           const Model::InterimCallback&) { return Model::Result{}; });
        model.SetTickedRanges(players.ticked);
        model.StartEquityCalculations(Model::EnumerateAll);
        drain(pool);
        // A made-up result for the three ticked players: 300, 301 and 302 wins and 10 ties each,
        // out of 1000.
        result.total = 1000;
        for (int player = 0; player < 3; ++player) {
            result.wins[player] = 300 + player;
            result.ties[player] = 10;
        }
    }
    // The order of these members matters: model is constructed last from the ones above it and is
    // destroyed before them.
    Players players;
    ui::CardSelectionTableModel cards;
    backend::threading::ThreadPool pool;
    Model model;
    Model::Result result;
};

void BM_InterimResultGuiCost(benchmark::State& state) {
    DeliveredJob job;
    ui::PlayerNameModel names;
    ui::EquityTableModel table(&names);
    QObject::connect(&job.model, &Model::interimEquityResultYielded, &table,
                     [&table](const Model::PlayerToDataMap& data) {
                         // Rows are filled in the map's iteration order, whatever the player keys
                         // are. The factor 100 turns a fraction into percent, 0.31 into 31.
                         int row = 0;
                         for (const auto& entry : data) {
                             table.setData(table.index(row++, 0), entry.second.equity * 100.0,
                                           ui::EquityTableModel::EquityRole);
                         }
                     });
    int step = 0;
    for (auto _ : state) {
        // Cycles through 300 to 306, so two successive results always differ and no iteration
        // merely repeats the values before it.
        job.result.wins[0] = 300 + (step++ % 7);
        // The model's own job number goes along with the result, since results are filtered by
        // job.
        emit job.model.interimEquityResultYieldedInternal(job.result, job.model.GetJobID());
    }
    benchmark::DoNotOptimize(table.index(0, 0).data(ui::EquityTableModel::EquityRole));
}
BENCHMARK(BM_InterimResultGuiCost)->Unit(benchmark::kMicrosecond);

void BM_InterimResultWithScene(benchmark::State& state) {
    DeliveredJob job;
    ui::PlayerNameModel names;
    ui::EquityCalculationView view(names, job.cards);
    view.setModel(job.model);
    view.resize(320, 400);
    view.show();
    // Handles the events caused by showing the view before timing begins, so the first iteration
    // does not pay for them.
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        job.result.wins[0] = 300 + (step++ % 7);
        // The loop itself processes no events, so work that Qt posts for later is not part of the
        // measured time.
        emit job.model.interimEquityResultYieldedInternal(job.result, job.model.GetJobID());
    }
}
BENCHMARK(BM_InterimResultWithScene)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}
