// The EV/FE calculation model on a real pool: runs held at the drivers' checkpoint, stops,
// superseded runs, waiting, destruction mid-run, and the real drivers' figures.

#include <QSignalSpy>
#include <QtTest>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/evFe/treeEvaluationFunctions.h"
#include "backend/evFe/treeEvaluationJob.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/threading/threadPool.h"
#include "support/qtTestMain.h"
#include "ui/evFe/evFeModelTestSupport.h"
#include "ui/model/evFe/evFeCalculationModel.h"

using backend::evFe::OrchestratorNode;
using backend::evFe::treeEvaluationFunctions::EvaluationOptions;
using ui::EVFECalculationModel;
using namespace evFeUiTest;

namespace {

// Holds each run at its checkpoints until the test opens that run's gate, and logs what the
// worker threads do (arrivals, interim signals, ends) in order.
class RunGate {
public:
    // Options for run `run`: every check passes this gate; interim updates at every check.
    EvaluationOptions OptionsFor(int run, std::uint32_t seed = 1) {
        EvaluationOptions options;
        options.seed = seed;
        options.checkInterval = 1;
        options.reportInterval = std::chrono::nanoseconds(0);
        options.checkpoint = [this, run](std::uint64_t) { arrive(run); };
        return options;
    }
    void Open(int run) {
        std::lock_guard<std::mutex> lock(mutex);
        open.resize(std::max<std::size_t>(open.size(), run + 1), false);
        open[static_cast<std::size_t>(run)] = true;
        changed.notify_all();
    }
    bool WaitForArrival(int run) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] {
            return std::find(log.begin(), log.end(), "at " + std::to_string(run)) != log.end();
        });
    }
    void Note(const std::string& entry) {
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(entry);
        changed.notify_all();
    }
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> lock(mutex);
        return log;
    }
    int MostRunsAtTheGate() {
        std::lock_guard<std::mutex> lock(mutex);
        return mostInside;
    }

private:
    void arrive(int run) {
        std::unique_lock<std::mutex> lock(mutex);
        if (log.empty() || log.back() != "at " + std::to_string(run)) {
            log.push_back("at " + std::to_string(run));
        }
        ++inside;
        mostInside = std::max(mostInside, inside);
        changed.notify_all();
        changed.wait(lock, [&] {
            return static_cast<std::size_t>(run) < open.size() &&
                   open[static_cast<std::size_t>(run)];
        });
        --inside;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<bool> open;
    std::vector<std::string> log;
    int inside = 0;
    int mostInside = 0;
};

// Heads-up with the river dealt in full after the action: blinds, the small blind calls or folds,
// the big blind checks, showdown; small ranges so that an enumeration is quick.
std::unique_ptr<ui::EVFETreeModel> makeRiverTree() {
    auto model = std::make_unique<ui::EVFETreeModel>(0.5, 1.0, 2, 0.0, std::vector<double>{}, "$");
    setBaseRange(*model, 0, "AA,KK,AKs");
    setBaseRange(*model, 1, "QQ,JJ,AQs");
    OrchestratorNode decision = model->GetOrchestratorRootNode()
                                    .AddPlayerNode(0)
                                    .AddRaiseNode("AA,KK,AKs", 0.5)
                                    .AddPlayerNode(1)
                                    .AddRaiseNode("QQ,JJ,AQs", 1.0)
                                    .AddPlayerNode(0);
    OrchestratorNode(decision)
        .AddFoldNode("AKs")
        .AddBoardCardNode("2c7d9hTs3s", "", 5)
        .AddEquityEvaluationNode();
    OrchestratorNode(decision)
        .AddCallNode("AA,KK")
        .AddPlayerNode(1)
        .AddCheckNode("QQ,JJ,AQs")
        .AddBoardCardNode("2c7d9hTs3s", "", 5)
        .AddEquityEvaluationNode();
    model->Update();
    if (model->rowCount() != 14) qFatal("river tree incomplete: %d rows", model->rowCount());
    return model;
}

// A three-handed tree with flop, turn and river to come, for Monte Carlo.
std::unique_ptr<ui::EVFETreeModel> makeOpenBoardTree() {
    auto model = std::make_unique<ui::EVFETreeModel>(0.5, 1.0, 3, 0.0, std::vector<double>{}, "$");
    for (int player = 0; player < 3; ++player) setBaseRange(*model, player, "random");
    OrchestratorNode button = model->GetOrchestratorRootNode()
                                  .AddPlayerNode(0)
                                  .AddRaiseNode("random", 0.5)
                                  .AddPlayerNode(1)
                                  .AddRaiseNode("random", 1.0)
                                  .AddPlayerNode(2);
    OrchestratorNode(button)
        .AddFoldNode("72o")
        .AddPlayerNode(0)
        .AddCallNode("random")
        .AddPlayerNode(1)
        .AddCheckNode("random")
        .AddEquityEvaluationNode();
    OrchestratorNode(button)
        .AddCallNode("random")
        .AddPlayerNode(0)
        .AddFoldNode("random")
        .AddPlayerNode(1)
        .AddCheckNode("random")
        .AddEquityEvaluationNode();
    model->Update();
    return model;
}

}  // namespace

class EvFeCalculationModelTest : public QObject {
    Q_OBJECT

private slots:
    void idleBeforeAnyStart() {
        backend::threading::ThreadPool pool(2);
        EVFECalculationModel model(&pool);
        QVERIFY(!model.IsCalculationRunning());
        model.StopCalculation();
        model.StopAndWait();
        QVERIFY(!model.IsCalculationRunning());
        QCOMPARE(model.GetJobID(), 0);
    }

    // The first run is superseded: the second start waits for it, its end is not announced, and
    // the two runs never stand at the gate together.
    void secondStartSupersedesTheFirst() {
        backend::threading::ThreadPool pool(3);
        auto tree = makeOpenBoardTree();
        EVFECalculationModel model(&pool);
        RunGate gate;
        connect(
            &model, &EVFECalculationModel::calculationFinishedInternal, this,
            [&gate](int id) { gate.Note("end " + std::to_string(id)); }, Qt::DirectConnection);
        QSignalSpy finished(&model, &EVFECalculationModel::calculationFinished);
        model.SetEvaluationOptions(gate.OptionsFor(0));
        model.StartCalculations(*tree, EVFECalculationModel::MonteCarlo);
        QVERIFY(gate.WaitForArrival(0));
        gate.Open(0);
        model.SetEvaluationOptions(gate.OptionsFor(1));
        model.StartCalculations(*tree, EVFECalculationModel::MonteCarlo);
        QVERIFY(model.IsCalculationRunning());
        QVERIFY(gate.WaitForArrival(1));
        QCOMPARE(gate.MostRunsAtTheGate(), 1);
        // The first run ended before the second came to the gate.
        const auto log = gate.Log();
        const auto end1 = std::find(log.begin(), log.end(), "end 1");
        const auto at1 = std::find(log.begin(), log.end(), "at 1");
        QVERIFY(end1 != log.end());
        QVERIFY(end1 < at1);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(finished.count(), 0);
        model.StopCalculation();
        QVERIFY(!model.IsCalculationRunning());
        gate.Open(1);
        QVERIFY(finished.wait(30000) || finished.count() == 1);
        model.StopAndWait();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(finished.count(), 1);
    }

    void stopThenTheEndIsAnnounced() {
        backend::threading::ThreadPool pool(2);
        auto tree = makeOpenBoardTree();
        EVFECalculationModel model(&pool);
        RunGate gate;
        QSignalSpy finished(&model, &EVFECalculationModel::calculationFinished);
        model.SetEvaluationOptions(gate.OptionsFor(0));
        model.StartCalculations(*tree, EVFECalculationModel::MonteCarlo);
        QVERIFY(model.IsCalculationRunning());
        QVERIFY(gate.WaitForArrival(0));
        model.StopCalculation();
        QVERIFY(!model.IsCalculationRunning());
        QCOMPARE(finished.count(), 0);
        gate.Open(0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
    }

    // Interim notices pass only for the current, unstopped run.
    void interimTestOfTheNumberAndFlag() {
        backend::threading::ThreadPool pool(2);
        auto tree = makeOpenBoardTree();
        EVFECalculationModel model(&pool);
        RunGate gate;
        QSignalSpy interim(&model, &EVFECalculationModel::interimResultYielded);
        model.SetEvaluationOptions(gate.OptionsFor(0));
        model.StartCalculations(*tree, EVFECalculationModel::MonteCarlo);
        QVERIFY(gate.WaitForArrival(0));
        const int current = model.GetJobID();
        QMetaObject::invokeMethod(&model, "announceInterimResult", Q_ARG(int, current - 1));
        QCOMPARE(interim.count(), 0);
        QMetaObject::invokeMethod(&model, "announceInterimResult", Q_ARG(int, current));
        QCOMPARE(interim.count(), 1);
        model.StopCalculation();
        QMetaObject::invokeMethod(&model, "announceInterimResult", Q_ARG(int, current));
        QCOMPARE(interim.count(), 1);
        // The worker's own test: after the stop no interim notice comes from the run.
        gate.Open(0);
        model.StopAndWait();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(interim.count(), 1);
    }

    // A run that ends by itself is no longer running once its end is announced: whoever hears
    // calculationFinished (and every later start, import or edit) finds the model idle. A stop
    // afterwards changes nothing.
    void enumerationEndsByItselfAndIsIdleOnceAnnounced() {
        backend::threading::ThreadPool pool(2);
        auto tree = makeRiverTree();
        EVFECalculationModel model(&pool);
        QSignalSpy finished(&model, &EVFECalculationModel::calculationFinished);
        bool runningWhenAnnounced = true;
        connect(&model, &EVFECalculationModel::calculationFinished, &model,
                [&] { runningWhenAnnounced = model.IsCalculationRunning(); });
        model.StartCalculations(*tree, EVFECalculationModel::EnumerateAll);
        QVERIFY(model.IsCalculationRunning());
        QVERIFY(finished.wait(30000));
        QVERIFY(!runningWhenAnnounced);
        QVERIFY(!model.IsCalculationRunning());
        model.StopCalculation();
        QVERIFY(!model.IsCalculationRunning());
        QCOMPARE(finished.count(), 1);
    }

    void stopAndWaitReturnsAfterTheRun() {
        backend::threading::ThreadPool pool(2);
        auto tree = makeOpenBoardTree();
        EVFECalculationModel model(&pool);
        RunGate gate;
        std::atomic<bool> ended{false};
        connect(
            &model, &EVFECalculationModel::calculationFinishedInternal, this,
            [&ended](int) { ended = true; }, Qt::DirectConnection);
        model.SetEvaluationOptions(gate.OptionsFor(0));
        model.StartCalculations(*tree, EVFECalculationModel::MonteCarlo);
        QVERIFY(gate.WaitForArrival(0));
        gate.Open(0);
        model.StopAndWait();
        QVERIFY(ended.load());
        QVERIFY(!tree->GetExistingEvaluationJob()->IsRunning());
    }

    // The model goes while its run waits at the gate: the run goes on without it until the tree
    // model stops it when it goes.
    void modelDestroyedMidRun() {
        backend::threading::ThreadPool pool(2);
        auto tree = makeOpenBoardTree();
        auto model = std::make_unique<EVFECalculationModel>(&pool);
        RunGate gate;
        model->SetEvaluationOptions(gate.OptionsFor(0));
        model->StartCalculations(*tree, EVFECalculationModel::MonteCarlo);
        QVERIFY(gate.WaitForArrival(0));
        model.reset();
        gate.Open(0);
        QVERIFY(tree->GetExistingEvaluationJob()->IsRunning());
        tree.reset();
    }

    // The tree model goes first: its job stops the run; the end is still announced.
    void treeDestroyedMidRun() {
        backend::threading::ThreadPool pool(2);
        auto tree = makeOpenBoardTree();
        EVFECalculationModel model(&pool);
        QSignalSpy finished(&model, &EVFECalculationModel::calculationFinished);
        RunGate gate;
        model.SetEvaluationOptions(gate.OptionsFor(0));
        model.StartCalculations(*tree, EVFECalculationModel::MonteCarlo);
        QVERIFY(gate.WaitForArrival(0));
        gate.Open(0);
        tree.reset();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        model.StopCalculation();
        model.StopAndWait();
    }

    // A pool without threads keeps the run queued; destroying it drops the run, which then
    // neither announces an end nor holds up the tree model's destruction.
    void poolDestroyedWithTheRunQueued() {
        auto pool = std::make_unique<backend::threading::ThreadPool>(0);
        auto tree = makeOpenBoardTree();
        EVFECalculationModel model(pool.get());
        QSignalSpy finished(&model, &EVFECalculationModel::calculationFinished);
        model.StartCalculations(*tree, EVFECalculationModel::MonteCarlo);
        QVERIFY(tree->GetExistingEvaluationJob()->IsRunning());
        pool.reset();
        QVERIFY(!tree->GetExistingEvaluationJob()->IsRunning());
        tree.reset();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(finished.count(), 0);
    }

    void seededMonteCarloGivesInterimsAndRootFigures() {
        backend::threading::ThreadPool pool(2);
        auto tree = makeOpenBoardTree();
        EVFECalculationModel model(&pool);
        QSignalSpy interim(&model, &EVFECalculationModel::interimResultYielded);
        QSignalSpy finished(&model, &EVFECalculationModel::calculationFinished);
        EvaluationOptions options;
        options.seed = 11;
        options.sampleBudget = 20000;
        options.checkInterval = 64;
        options.reportInterval = std::chrono::nanoseconds(0);
        model.SetEvaluationOptions(options);
        model.StartCalculations(*tree, EVFECalculationModel::MonteCarlo);
        QVERIFY(finished.wait(60000));
        QVERIFY(interim.count() > 0);
        const QVariantMap root = rowMap(*tree, 0);
        const double total = root.value("sampleCombinations").toDouble();
        QVERIFY(total > 0);
        double shares = 0;
        for (int p = 0; p < 3; ++p) {
            shares += root.value("winCombinations").toList()[p].toDouble() +
                      root.value("splitCombinations").toList()[p].toDouble();
        }
        QVERIFY(std::abs(shares - total) < 1e-6 * total);
        for (int row = 1; row < tree->rowCount(); ++row) {
            const QVariantMap map = rowMap(*tree, row);
            if (map.contains("visitPercentage")) {
                QVERIFY(map.value("visitPercentage").toDouble() >= 0);
                QVERIFY(map.value("visitPercentage").toDouble() <= 100.0 + 1e-9);
            }
        }
    }

    // Enumeration through the model gives the figures of a direct driver call on a copy of the
    // same tree read from its memento.
    void enumerationEqualsADirectDriverCall() {
        backend::threading::ThreadPool pool(2);
        auto tree = makeRiverTree();
        ui::EVFETreeModel copy(0.5, 1.0, 2, 0.0, {}, "$");
        copy.LoadFromMemento(backend::serialization::EvFeInternalTreeMemento(
            tree->GetOrchestrator().tree, tree->GetRangeTrees()));
        EVFECalculationModel model(&pool);
        QSignalSpy finished(&model, &EVFECalculationModel::calculationFinished);
        model.StartCalculations(*tree, EVFECalculationModel::EnumerateAll);
        QVERIFY(finished.wait(60000));
        std::atomic<bool> stop{false};
        backend::evFe::treeEvaluationFunctions::evaluateTreeWithEnumerateAll(
            *copy.GetOrchestrator().tree.GetRoot(), stop);
        QVERIFY(rowMap(*tree, 0).value("sampleCombinations").toDouble() > 0);
        QCOMPARE(copy.rowCount(), tree->rowCount());
        for (int row = 0; row < tree->rowCount(); ++row) {
            QCOMPARE(rowMap(copy, row), rowMap(*tree, row));
        }
    }

    // Monte Carlo while the GUI thread reads every row at each interim notice, then the run is
    // waited for and the tree changed and replaced (run under ThreadSanitizer as well).
    void readsDuringARunThenChanges() {
        backend::threading::ThreadPool pool(3);
        auto tree = makeOpenBoardTree();
        // The memento reads against copies of the range trees, which the edits below leave alone.
        const std::vector<backend::range::Tree> rangeTrees = tree->GetOrchestrator().rangeTrees;
        backend::serialization::EvFeInternalTreeMemento memento(tree->GetOrchestrator().tree,
                                                                tree->GetRangeTrees());
        memento.SetRangeTrees({&rangeTrees[0], &rangeTrees[1], &rangeTrees[2]});
        EVFECalculationModel model(&pool);
        int reads = 0;
        connect(&model, &EVFECalculationModel::interimResultYielded, this, [&] {
            tree->Update();
            for (int row = 0; row < tree->rowCount(); ++row) {
                reads += rowMap(*tree, row).contains("sampleCombinations");
            }
        });
        EvaluationOptions options;
        options.seed = 5;
        options.checkInterval = 32;
        options.reportInterval = std::chrono::nanoseconds(0);
        model.SetEvaluationOptions(options);
        model.StartCalculations(*tree, EVFECalculationModel::MonteCarlo);
        QTRY_VERIFY_WITH_TIMEOUT(reads >= 3 * tree->rowCount(), 30000);
        model.StopAndWait();
        tree->RemoveNode(5);
        model.StartCalculations(*tree, EVFECalculationModel::MonteCarlo);
        QTRY_VERIFY_WITH_TIMEOUT(reads >= 6 * tree->rowCount(), 30000);
        tree->LoadFromMemento(memento);
        model.StartCalculations(*tree, EVFECalculationModel::MonteCarlo);
        tree.reset();
        model.StopAndWait();
    }
};

CORVANE_QTEST_MAIN(EvFeCalculationModelTest)
#include "evFeCalculationModelTest.moc"
