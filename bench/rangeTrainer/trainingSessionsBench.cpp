// Reading all stored training sessions from the settings (as the session model does at start-up)
// and writing them back (as it does when a session's result or the report opens), with 2,000
// sessions of 20 items each; also the JSON parse and dump alone.

#include <QApplication>
#include <random>
#include <string>

#include "backend/serialization/trainerJson.h"
#include "qtBenchmarkMain.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/settingsHelper.h"

namespace {

using namespace backend::rangeTrainer;

constexpr int kSessions = 2000;
constexpr int kItems = 20;

// Sessions like those of a long-time user: each item with up to three previous actions.
std::string storedSessions() {
    std::mt19937 random(1);
    static const char* const hands[] = {"AdKs", "QhQc", "7s6s", "Tc9d", "AhAs", "5d4d"};
    std::vector<std::unique_ptr<TrainingSession>> sessions;
    for (int s = 0; s < kSessions; ++s) {
        auto session = std::make_unique<TrainingSession>();
        session->dateTime = "Sun Dec 13 10:15:30 2026";
        session->trainingSet = "{3f6b1c2e-8a4d-4e57-9b61-2d0c7a95e418}";
        for (int i = 0; i < kItems; ++i) {
            TrainingItem item;
            item.dealtHand = hands[random() % 6];
            item.trainingScenario = "{a1d27e90-5c3b-4f86-8e12-7b94c06d3a5f}";
            item.position = static_cast<Position>(random() % 6);
            for (int a = static_cast<int>(random() % 4); a > 0; --a) {
                item.previousActions.push_back(
                    {static_cast<Position>(random() % 6), RAISE, 2.5 + (random() % 20) / 2.0});
            }
            item.successful = random() % 2 == 0;
            session->trainingItems.push_back(item);
        }
        sessions.push_back(std::move(session));
    }
    return backend::serialization::dumpTrainerJson(backend::serialization::toJson(sessions));
}

const std::string& sessionsText() {
    static const std::string text = storedSessions();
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
