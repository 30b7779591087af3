// Reading all stored training sessions from the settings, that is their file beside the settings
// stores (as the session model does at start-up), and writing them back (as it does when a
// session's result or the report opens), with 2,000 sessions of 20 items each; also the JSON
// parse and dump alone.

#include <QApplication>
#include <string>

#include "backend/serialization/trainerJson.h"
#include "qtBenchmarkMain.h"
#include "storedSessions.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/settingsHelper.h"

namespace {

using namespace backend::rangeTrainer;

constexpr int kSessions = 2000;

const std::string& sessionsText() {
    static const std::string text = benchSupport::storedSessionsText(kSessions);
    return text;
}

void BM_ReadSessionsFromSettings(benchmark::State& state) {
    ui::settingsHelper::memorizeTrainingSessions(QString::fromStdString(sessionsText()));
    ui::TrainingSetModel sets;
    for (auto _ : state) {
        ui::TrainingSessionModel sessions(sets);
        if (sessions.rowCount() != kSessions) state.SkipWithError("sessions lost");
    }
    state.counters["MB"] = sessionsText().size() / 1e6;
}
BENCHMARK(BM_ReadSessionsFromSettings)->Unit(benchmark::kMillisecond);

// The whole write: handed over on the GUI thread and written by the settings' worker thread.
void BM_WriteSessionsToSettings(benchmark::State& state) {
    ui::settingsHelper::memorizeTrainingSessions(QString::fromStdString(sessionsText()));
    ui::TrainingSetModel sets;
    ui::TrainingSessionModel sessions(sets);
    for (auto _ : state) {
        sessions.StoreToSettings();
        sessions.WaitForStoredSessions();
    }
}
BENCHMARK(BM_WriteSessionsToSettings)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a session result's opening blocks the GUI thread for (budget: one frame, 16 ms).
void BM_StoreSessionsGuiBlock(benchmark::State& state) {
    ui::settingsHelper::memorizeTrainingSessions(QString::fromStdString(sessionsText()));
    ui::TrainingSetModel sets;
    ui::TrainingSessionModel sessions(sets);
    for (auto _ : state) {
        sessions.StoreToSettings();
        state.PauseTiming();
        sessions.WaitForStoredSessions();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreSessionsGuiBlock)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the dashboard's opening (and each return to the window) blocks the GUI thread for to find
// that no other running copy stored sessions: the file read and its stamp (budget: one frame,
// 16 ms).
void BM_DashboardSessionsCheck(benchmark::State& state) {
    ui::settingsHelper::memorizeTrainingSessions(QString::fromStdString(sessionsText()));
    ui::TrainingSetModel sets;
    ui::TrainingSessionModel sessions(sets);
    for (auto _ : state) {
        sessions.SyncWithStore();
    }
    if (sessions.rowCount() != kSessions) state.SkipWithError("sessions lost");
}
BENCHMARK(BM_DashboardSessionsCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseSessions(benchmark::State& state) {
    const std::vector<std::unique_ptr<TrainingSet>> noSets;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            backend::serialization::readTrainingSessions(sessionsText(), noSets));
    }
}
BENCHMARK(BM_ParseSessions)->Unit(benchmark::kMillisecond);

void BM_DumpSessions(benchmark::State& state) {
    std::vector<TrainingSession> sessions;
    for (const auto& session : backend::serialization::readTrainingSessions(sessionsText(), {})) {
        sessions.push_back(*session);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(backend::serialization::writeTrainingSessions(sessions));
    }
}
BENCHMARK(BM_DumpSessions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}
