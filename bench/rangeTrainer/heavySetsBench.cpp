// Training sets whose ranges hold every hand class at a weight of its own (as solvers export
// them), read as "Import all" reads a file (on the pool, here on the calling thread) and as the
// start-up reads the stored sets: at 1,000 such ranges (beyond the weight-group limit: refused at
// once) and at the limit (read within a second and 400 MB above idle; the process's peak memory
// is taken with trainer_json_run heavy-sets and /usr/bin/time).

#include <QApplication>
#include <string>

#include "backend/serialization/importLimits.h"
#include "backend/serialization/trainerJson.h"
#include "qtBenchmarkMain.h"
#include "support/heavyFiles.h"
#include "support/storedSharedValues.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"

namespace {

// Every heavy range brings 170 weight groups: its full weight and 169 of its own.
constexpr int kRangesAtTheLimit = static_cast<int>(backend::serialization::kMaxWeightGroups / 170);

const std::string& heavySets(int ranges) {
    static std::string text;
    static int made = -1;
    if (made != ranges) {
        text = benchSupport::heavyTrainingSetsText(ranges);
        made = ranges;
    }
    return text;
}

void BM_ImportHeavySets(benchmark::State& state) {
    const int ranges = static_cast<int>(state.range(0));
    testSupport::storeTrainingSetsText(QStringLiteral("null"));
    ui::TrainingSetModel sets;
    QString problem;
    QObject::connect(&sets, &ui::TrainingSetModel::importFinished,
                     [&problem](const QString& why) { problem = why; });
    for (auto _ : state) sets.StartImport(std::string(heavySets(ranges)));
    state.counters["refused"] = problem.isEmpty() ? 0 : 1;
    state.counters["MB"] = heavySets(ranges).size() / 1e6;
}
BENCHMARK(BM_ImportHeavySets)
    ->Arg(1000)
    ->Arg(kRangesAtTheLimit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_StartUpReadOfHeavySets(benchmark::State& state) {
    const int ranges = static_cast<int>(state.range(0));
    testSupport::storeTrainingSetsText(QString::fromStdString(heavySets(ranges)));
    bool told = false;
    for (auto _ : state) {
        ui::TrainingSetModel sets;
        told = !sets.TakeLoadProblem().isEmpty();
    }
    state.counters["refused"] = told ? 1 : 0;
}
BENCHMARK(BM_StartUpReadOfHeavySets)
    ->Arg(1000)
    ->Arg(kRangesAtTheLimit)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// A deep copy of one scenario of five such ranges: what the answer "Keep the other's" made of every
// set before it read the stored ones (each range copied into its new tree through the tree's
// rules), where it now moves the sets.
void BM_CopyHeavyScenario(benchmark::State& state) {
    const auto sets = backend::serialization::readTrainingSets(heavySets(5));
    const backend::rangeTrainer::TrainingScenario& scenario =
        sets.front().trainingScenarios.front();
    for (auto _ : state) {
        backend::rangeTrainer::TrainingScenario copy(scenario);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyHeavyScenario)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}
