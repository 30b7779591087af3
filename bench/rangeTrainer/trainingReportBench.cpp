// Opening a training report: the report controller over 2,000 sessions of 20 items each (budget
// 100 ms), with the set holding the sessions' five scenarios, so that every item is counted in
// the hand matrix, the chart and the per-scenario table.

#include <QApplication>
#include <random>
#include <string>

#include "qtBenchmarkMain.h"
#include "support/storedSharedValues.h"
#include "ui/model/rangeTrainer/trainingReportModelController.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/settingsHelper.h"

namespace {

using namespace backend::rangeTrainer;

constexpr int kSessions = 2000;
constexpr int kItems = 20;

void BM_ReportControllerOverSessions(benchmark::State& state) {
    // The built-in set: five scenarios.
    testSupport::storeTrainingSetsText(ui::settingsHelper::builtInTrainingSets());
    ui::TrainingSetModel sets;
    const TrainingSet& set = *sets.GetTrainingSets().front();
    std::vector<std::string> scenarios;
    for (const TrainingScenario& scenario : set.trainingScenarios) {
        scenarios.push_back(scenario.identifier);
    }
    static const char* const hands[] = {"AdKs", "QhQc", "7s6s", "Tc9d", "AhAs", "5d4d", "Kc2h"};
    std::mt19937 random(1);
    std::vector<std::unique_ptr<TrainingSession>> owned;
    ui::TrainingReportModelController::Sessions sessions;
    for (int s = 0; s < kSessions; ++s) {
        auto session = std::make_unique<TrainingSession>();
        session->trainingSet = set.identifier;
        for (int i = 0; i < kItems; ++i) {
            TrainingItem item;
            item.dealtHand = hands[random() % 7];
            item.trainingScenario = scenarios[random() % scenarios.size()];
            item.successful = random() % 2 == 0;
            session->trainingItems.push_back(item);
        }
        sessions.push_back(session.get());
        owned.push_back(std::move(session));
    }
    for (auto _ : state) {
        ui::TrainingReportModelController report(sessions, sets);
        if (report.GetTrainingSuccessGraphModel()->rowCount() != kSessions ||
            report.GetTrainingSuccessPerScenarioTableModel()->rowCount() != 5) {
            state.SkipWithError("report incomplete");
        }
    }
}
BENCHMARK(BM_ReportControllerOverSessions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}
