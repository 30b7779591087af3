// How long a settings write blocks the GUI thread while another program holds the store's lock
// file: the first write waits the store's bounded time for it and leaves its values unstored;
// the writes after it do not wait again while the lock stays held. Each iteration starts from a
// store with nothing unstored; "longest_ms" is the longest single write seen.

#include <QApplication>
#include <QElapsedTimer>
#include <QLockFile>
#include <QMessageBox>
#include <QSettings>
#include <algorithm>
#include <memory>
#include <vector>

#include "qtBenchmarkMain.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/settingsQuit.h"

namespace {

QString settingsLockBenchIni() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, ui::settingsHelper::organization,
                     ui::settingsHelper::application)
        .fileName();
}

// A write of the trainer's item count, then four more of other settings of the same store, as a
// quit writes several in a row.
void BM_SettingsWriteWhileLockHeld(benchmark::State& state) {
    ui::settingsHelper::memorizeTrainingItemsForSession(20);
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ui::settingsHelper::discardUnstoredSettings();
        QLockFile other(settingsLockBenchIni() + QStringLiteral(".writelock"));
        if (!other.tryLock(0)) state.SkipWithError("the lock could not be taken");
        state.ResumeTiming();
        for (int write = 0; write < 5; ++write) {
            QElapsedTimer block;
            block.start();
            ui::settingsHelper::memorizeTrainingItemsForSession(21 + write);
            longest = std::max(longest, block.nsecsElapsed() / 1e6);
        }
        state.PauseTiming();
        if (ui::settingsHelper::unstoredSettings().isEmpty())
            state.SkipWithError("written although the lock was held");
        other.unlock();
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_SettingsWriteWhileLockHeld)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// A quit while another program holds the lock of both stores and of the sessions' file: the
// time from the first write of the quit (the window's layout, a value of the INI store, the
// sessions) to the question whether to retry, answered at once. "quit_ms": the longest quit.
void BM_QuitWhileEveryLockHeld(benchmark::State& state) {
    namespace settings = ui::settingsHelper;
    settings::memorizeTrainingItemsForSession(20);
    settings::memorizeTrainingSessions(QStringLiteral("[]"));
    ui::dialogHelper::setMessageAnswer(
        [](const ui::dialogHelper::MessageRequest&) { return int(QMessageBox::Discard); });
    const QString ini = settingsLockBenchIni();
    const QString native = QSettings(settings::organization, settings::application).fileName();
    double longest = 0;
    int write = 0;
    for (auto _ : state) {
        state.PauseTiming();
        settings::discardUnstoredSettings();
        std::vector<std::unique_ptr<QLockFile>> others;
        for (const QString& file : {ini, native, settings::trainingSessionsFile()}) {
            others.push_back(std::make_unique<QLockFile>(file + QStringLiteral(".writelock")));
            if (!others.back()->tryLock(0)) state.SkipWithError("a lock could not be taken");
        }
        state.ResumeTiming();
        QElapsedTimer quit;
        quit.start();
        ui::quitStoringSettings([&write] {
            ++write;
            settings::memorizeLastFolder(QStringLiteral("/bench/%1").arg(write));
            settings::memorizeTrainingItemsForSession(21 + write);
            settings::memorizeTrainingSessions(QStringLiteral("[ ]"));
        });
        longest = std::max(longest, quit.nsecsElapsed() / 1e6);
    }
    ui::dialogHelper::setMessageAnswer({});
    state.counters["quit_ms"] = longest;
}
BENCHMARK(BM_QuitWhileEveryLockHeld)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}
