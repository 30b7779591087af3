// The board-hit panel on a main model controller, the landed engine, flop Kh7d2c, the standard
// tree of the editable schema:
// - BM_RangeEditToEvaluationFinished: two full ranges, no equity; from a range edit of player 0
//   (instant evaluation) to evaluationFinished delivered on the GUI thread (target 60 ms).
// - BM_MonteCarloFirstInterim: ten players (Monte Carlo); from the click on the evaluate
//   button to the first interim result on the GUI thread (target 250 ms).
// - BM_InterimGuiCost: one ten-player interim result on the GUI thread: the job filter, the tree
//   model's UpdateResults and its announcement to the loaded scene (target 5 ms).
// - BM_SceneFrameTenColumns: one frame of the scene with ten player columns after new figures,
//   software renderer (target 33 ms).
// Runs on the offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QQuickWidget>
#include <QTimer>
#include <memory>
#include <string>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "qtBenchmarkMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/boardHit/boardHitEvaluationModel.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/playerNameModel.h"
#include "ui/view/boardHit/boardHitViewController.h"
#include "ui/view/boardHit/boardHitViewControllerPrivate.h"
#include "ui/view/columnSelection/columnSelectionView.h"

namespace {

using Model = ui::BoardHitEvaluationModel;

const char* const kFullRange =
    "22+,A2s+,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s,A2o+,K2o+,Q2o+,J2o+,T2o+,"
    "92o+,82o+,72o+,62o+,52o+,42o+,32o";
const char* const kFullRangeWithout32o =
    "22+,A2s+,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s,A2o+,K2o+,Q2o+,J2o+,T2o+,"
    "92o+,82o+,72o+,62o+,52o+,42o+";

backend::range::HandRange rangeOf(const char* text) {
    backend::range::HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

struct PanelOnFlop {
    PanelOnFlop() {
        panel = std::make_unique<ui::BoardHitViewController>(*main.GetBoardHitEvaluationModel(),
                                                             *main.GetPlayerNameModel(),
                                                             *main.GetCardsModel(), main, nullptr);
        panel->resize(900, 700);
        panel->show();
        d = &ui::BoardHitViewControllerPrivate::From(*panel);
    }
    ~PanelOnFlop() {
        main.GetBoardHitEvaluationModel()->CancelEvaluation();
        panel.reset();
    }
    ui::HandRangeModelController& controller(int player) {
        return **(main.HandRangeModelControllerBegin() + player);
    }
    Model& model() { return *main.GetBoardHitEvaluationModel(); }
    // The panel's widgets, by their object names.
    QPushButton* evaluateButton() const {
        return panel->findChild<QPushButton*>(QStringLiteral("evaluateButton"));
    }
    ui::ColumnSelectionView* playerCheckBoxes() const {
        return panel->findChild<ui::ColumnSelectionView*>(QStringLiteral("playerList"));
    }
    QQuickWidget* scene() const {
        return panel->findChild<QQuickWidget*>(QStringLiteral("boardHitScene"));
    }
    void waitIdle() {
        while (d->isEvaluationRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    ui::MainModelController main;
    std::unique_ptr<ui::BoardHitViewController> panel;
    ui::BoardHitViewControllerPrivate* d = nullptr;
};

void BM_RangeEditToEvaluationFinished(benchmark::State& state) {
    PanelOnFlop p;
    p.controller(0).ReplaceHands(rangeOf(kFullRange));
    p.controller(1).ReplaceHands(rangeOf(kFullRange));
    p.main.GetCardsModel()->SetBoardCards(QStringLiteral("Kh7d2c"));
    p.waitIdle();
    QEventLoop loop;
    QObject::connect(&p.model(), &Model::evaluationFinished, &loop, [&loop] { loop.quit(); });
    double worstMs = 0;
    bool full = false;
    for (auto _ : state) {
        const backend::range::HandRange next = rangeOf(full ? kFullRange : kFullRangeWithout32o);
        full = !full;
        QElapsedTimer timer;
        timer.start();
        p.controller(0).ReplaceHands(next);
        loop.exec();
        const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(seconds);
        worstMs = std::max(worstMs, seconds * 1e3);
        p.waitIdle();
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_RangeEditToEvaluationFinished)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// Ten players with wide ranges on a flop (ten columns: Monte Carlo on the current board).
void tenPlayers(PanelOnFlop& p) {
    const char* texts[] = {kFullRange, "22+,A2s+,K9s+,Q9s+,J9s+,T8s+,98s,87s,ATo+,KTo+,QTo+",
                           "22+,A2s+,K2s+,Q4s+,J6s+,T6s+,96s+,85s+,75s+,64s+,A2o+,K7o+,Q8o+"};
    for (int player = 0; player < 10; ++player) {
        p.controller(player).ReplaceHands(rangeOf(texts[player % 3]));
        p.playerCheckBoxes()->SetPlayerCheckState(player, true);
    }
    p.main.GetCardsModel()->SetBoardCards(QStringLiteral("Kh7d2c"));
    p.waitIdle();
}

void BM_MonteCarloFirstInterim(benchmark::State& state) {
    PanelOnFlop p;
    tenPlayers(p);
    QEventLoop loop;
    QObject::connect(&p.model(), &Model::interimBoardEvaluationResultYielded, &loop,
                     [&loop] { loop.quit(); });
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        p.evaluateButton()->click();
        loop.exec();
        const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        state.SetIterationTime(seconds);
        worstMs = std::max(worstMs, seconds * 1e3);
        p.evaluateButton()->click();  // finish
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_MonteCarloFirstInterim)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// A real ten-player interim result, and a running job whose number lets it pass.
struct RunningTenPlayerJob {
    RunningTenPlayerJob() {
        tenPlayers(p);
        QEventLoop loop;
        QObject::connect(&p.model(), &Model::interimBoardEvaluationResultYielded, &loop,
                         [this, &loop](const Model::Result& interim) {
                             result = interim;
                             loop.quit();
                         });
        p.evaluateButton()->click();
        loop.exec();
    }
    ~RunningTenPlayerJob() { p.evaluateButton()->click(); }
    PanelOnFlop p;
    Model::Result result;
};

void BM_InterimGuiCost(benchmark::State& state) {
    RunningTenPlayerJob job;
    ui::BoardHitTreeModel* tree = job.p.main.GetBoardHitTreeModel();
    const int jobID = job.p.model().GetJobID();
    for (auto _ : state) {
        tree->renderingDone = 1.0;  // a frame was rendered since the last announcement
        emit job.p.model().interimBoardEvaluationResultYieldedInternal(job.result, jobID);
    }
    state.counters["categories"] = static_cast<double>(job.result.evaluations.size());
}
BENCHMARK(BM_InterimGuiCost)->Unit(benchmark::kMillisecond);

void BM_SceneFrameTenColumns(benchmark::State& state) {
    RunningTenPlayerJob job;
    job.p.model().CancelEvaluation();
    ui::BoardHitTreeModel* tree = job.p.main.GetBoardHitTreeModel();
    QQuickWidget* scene = job.p.scene();
    for (auto _ : state) {
        tree->renderingDone = 1.0;
        tree->UpdateResults(job.result);
        benchmark::DoNotOptimize(scene->grabFramebuffer());
    }
    state.counters["columns"] = tree->GetNumberOfVisiblePlayerColumns();
}
BENCHMARK(BM_SceneFrameTenColumns)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}
