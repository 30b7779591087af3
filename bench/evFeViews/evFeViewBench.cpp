// Speed of the EV/FE tree view through its controller (offscreen, software renderer), on the
// default tree and on a seeded three-player tree of about 200 nodes with evaluated figures, shown
// at scale 0.3.
//
// Targets: a load of the scene up to its first frame at most 300 ms for 200 nodes (50 ms for the
// default tree); a key-figure refresh (Update, dataChanged, every node re-read, connectors
// repainted, one frame) at most 30 ms, so that refreshes every 100 ms during an evaluation leave
// the GUI free. Opening a document whose tree has 2,000 end nodes under the root, up to the first
// frame of the tree, at most 1 s (239 nodes: 200 ms): only the nodes and lines in view are made.
//
// The import of a long hand history (ten players, $1,000,000 stacks, blinds $1/$2, N preflop
// raises each followed by eight calls, later streets checked; and the four-street line of about
// 2,000 nodes) as the user makes it: the import window, the text pasted, Import, the parsing and
// conversion, the document check, the tree loaded and drawn and its snapshot in the history. At
// most 1 s each.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <atomic>
#include <fstream>
#include <memory>

#include "backend/evFe/treeEvaluationFunctions.h"
#include "backend/handHistoryParser/longLines.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "qtBenchmarkMain.h"
#include "support/evFeTrees.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/evFe/evFeTreeModel.h"
#include "ui/model/file/corvaneFileModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/view/evFe/evFeViewController.h"
#include "ui/view/evFe/evFeViewControllerPrivate.h"
#include "ui/view/evFe/handHistoryImporterWindow.h"

namespace {

// Runs the queued scene loads and their follow-ups.
void settle() {
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::sendPostedEvents();
}

// The view on a model controller of its own, shown at 1200 x 800.
struct View {
    View() {
        view.resize(1200, 800);
        view.show();
        settle();
    }
    ui::EVFEViewControllerPrivate& d() { return ui::EVFEViewControllerPrivate::From(view); }
    QQuickWidget* scene() { return view.findChild<QQuickWidget*>(QStringLiteral("evFeScene")); }
    // The seeded tree with evaluated figures in place of the default tree.
    void loadEvaluatedTree() {
        ui::EVFETreeModel source(0.5, 1.0, 3, 0.0, std::vector<double>{}, "$");
        for (auto& tree : source.GetOrchestrator().rangeTrees) {
            backend::range::HandRangeStringManipulator(
                backend::range::getRootsFirstChildAsRangeNode(tree)->GetRange())
                .SetRangeByUserString("random");
        }
        benchSupport::evFe::postsToRiver(source.GetOrchestrator(), 20);
        source.Update();
        const backend::serialization::EvFeInternalTreeMemento memento(source.GetOrchestrator().tree,
                                                                      source.GetRangeTrees());
        d().treeModel->LoadFromMemento(memento);
        std::atomic<bool> stop{false};
        backend::evFe::treeEvaluationFunctions::EvaluationOptions options;
        options.seed = 5;
        options.sampleBudget = 100000;
        backend::evFe::treeEvaluationFunctions::evaluateTreeWithMonteCarlo(
            *d().treeModel->GetOrchestrator().tree.GetRoot(), [](void*) {}, stop, options);
        d().treeModel->Update();
    }
    // One load of the scene at scale 0.3 up to its first frame.
    void loadToFirstFrame() {
        d().refreshQML(0.0, 0.0, 0.3);
        settle();
        benchmark::DoNotOptimize(scene()->grabFramebuffer());
    }

    ui::MainModelController controller;
    ui::EVFEViewController view{controller, *controller.GetPlayerNameModel(),
                                *controller.GetEVFECalculationModel()};
};

void BM_LoadToFirstFrameDefaultTree(benchmark::State& state) {
    View view;
    for (auto _ : state) view.loadToFirstFrame();
    state.counters["rows"] = view.d().treeModel->rowCount();
}
BENCHMARK(BM_LoadToFirstFrameDefaultTree)->Unit(benchmark::kMillisecond);

void BM_LoadToFirstFrame200Nodes(benchmark::State& state) {
    View view;
    view.loadEvaluatedTree();
    for (auto _ : state) view.loadToFirstFrame();
    state.counters["rows"] = view.d().treeModel->rowCount();
}
BENCHMARK(BM_LoadToFirstFrame200Nodes)->Unit(benchmark::kMillisecond);

void BM_KeyFigureRefresh200Nodes(benchmark::State& state) {
    View view;
    view.loadEvaluatedTree();
    view.loadToFirstFrame();
    for (auto _ : state) {
        view.d().treeModel->Update();
        settle();
        benchmark::DoNotOptimize(view.scene()->grabFramebuffer());
    }
    state.counters["rows"] = view.d().treeModel->rowCount();
}
BENCHMARK(BM_KeyFigureRefresh200Nodes)->Unit(benchmark::kMillisecond);

// An analysis document whose EV/FE tree has the given number of end nodes under the root.
std::string wideTreeDocument(int ends) {
    std::string text =
        "<Corvane2><version>2.3.1</version><evFe><ranges>"
        "<range name=\"base\" text=\"\" usesColor=\"true\" colorFrom=\"255,225,72\" "
        "colorTo=\"255,202,0\" exclusive=\"false\"/>"
        "<range name=\"base\" text=\"\" usesColor=\"true\" colorFrom=\"255,225,72\" "
        "colorTo=\"255,202,0\" exclusive=\"false\"/></ranges>"
        "<root smallBlind=\"0.5\" bigBlind=\"1\" numberOfPlayers=\"2\" potSize=\"0\" "
        "currencySymbol=\"$\"><stackSizes><size>100</size><size>100</size></stackSizes>";
    for (int k = 0; k < ends; ++k) text += "<equityEvaluation/>";
    return text + "</root></evFe></Corvane2>";
}

// File > Open of such a document up to the first frame of the tree: the document is read, its
// snapshot applied to the view and the scene drawn.
void BM_OpenDocumentOfAWideTree(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wide.cv2"));
    std::ofstream(path.toStdString()) << wideTreeDocument(static_cast<int>(state.range(0)));
    View view;
    view.loadToFirstFrame();
    ui::CorvaneFileModel file(view.controller.GetMainHistoryTableModel());
    for (auto _ : state) {
        file.LoadFromFile(path);
        settle();
        benchmark::DoNotOptimize(view.scene()->grabFramebuffer());
        state.PauseTiming();
        // Back to the default tree, so that every round opens the document anew.
        file.CreateNewFile();
        settle();
        state.ResumeTiming();
    }
    state.counters["rows"] = view.d().treeModel->rowCount();
}
BENCHMARK(BM_OpenDocumentOfAWideTree)->Arg(239)->Arg(2000)->Unit(benchmark::kMillisecond);

// Pastes the text into the import window once it is the active modal widget, and clicks Import.
void pasteAndImportWhenShown(const QString& text) {
    auto* poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, [poll, text] {
        auto* window =
            qobject_cast<ui::HandHistoryImporterWindow*>(QApplication::activeModalWidget());
        if (window == nullptr) return;
        poll->stop();
        poll->deleteLater();
        window->findChild<QTextEdit*>()->setPlainText(text);
        for (auto* button : window->findChildren<QAbstractButton*>())
            if (button->text() == QStringLiteral("Import")) button->click();
    });
    poll->start();
}

// Import clicked, the text pasted and imported: whether the tree's snapshot came (a refusal
// leaves the history as it was).
bool importText(View& view, const QString& text) {
    ui::MainHistoryTableModel& history = *view.controller.GetMainHistoryTableModel();
    const int rows = history.rowCount();
    pasteAndImportWhenShown(text);
    QMetaObject::invokeMethod(&view.d(), "onImportClicked");
    for (int turn = 0; turn < 200 && history.rowCount() == rows; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return history.rowCount() > rows;
}

// The hand history pasted into the import window and imported, up to the tree's first frame and
// its snapshot in the history.
void importLongLine(benchmark::State& state, const longLines::RaisesPerStreet& raises) {
    const QString text = QString::fromStdString(longLines::tenPlayerLine(raises));
    View view;
    view.loadToFirstFrame();
    // A refusal's box is answered at once.
    ui::dialogHelper::setMessageAnswer(
        [](const ui::dialogHelper::MessageRequest&) { return int(QMessageBox::Ok); });
    bool imported = false;
    for (auto _ : state) {
        imported = importText(view, text);
        benchmark::DoNotOptimize(view.scene()->grabFramebuffer());
    }
    ui::dialogHelper::setMessageAnswer({});
    state.counters["imported"] = imported ? 1.0 : 0.0;
    state.counters["rows"] = view.d().treeModel->rowCount();
}

void BM_ImportLongLinePreflopRaises(benchmark::State& state) {
    importLongLine(state, {static_cast<int>(state.range(0)), 0, 0, 0});
}
BENCHMARK(BM_ImportLongLinePreflopRaises)
    ->Arg(5)
    ->Arg(11)
    ->Arg(16)
    ->Arg(20)
    ->Arg(28)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ImportLongLineNearTheNodeLimit(benchmark::State& state) {
    importLongLine(state, longLines::kNearTheNodeLimit);
}
BENCHMARK(BM_ImportLongLineNearTheNodeLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

// Undo and redo of such an import with the view shown: the tree before it, then the imported tree
// again, each up to its first frame.
void BM_ImportedLongLineUndoRedo(benchmark::State& state) {
    const longLines::RaisesPerStreet raises =
        state.range(0) == 0 ? longLines::kNearTheNodeLimit
                            : longLines::RaisesPerStreet{static_cast<int>(state.range(0)), 0, 0, 0};
    const QString text = QString::fromStdString(longLines::tenPlayerLine(raises));
    View view;
    view.loadToFirstFrame();
    importText(view, text);
    const int importedRows = view.d().treeModel->rowCount();
    for (auto _ : state) {
        view.controller.Undo();
        settle();
        benchmark::DoNotOptimize(view.scene()->grabFramebuffer());
        view.controller.Redo();
        settle();
        benchmark::DoNotOptimize(view.scene()->grabFramebuffer());
    }
    state.counters["rows"] = importedRows;
}
BENCHMARK(BM_ImportedLongLineUndoRedo)
    ->Arg(16)
    ->Arg(28)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return benchSupport::runQtBenchmarks<QApplication>(argc, argv);
}
