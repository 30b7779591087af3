#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <memory>

#include "backend/intensiveCalculations/equityViews/equityEvolution.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/threading/threadPool.h"
#include "evolutionTestSupport.h"
#include "support/qtTestMain.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityEvolutionCalculationModel.h"
#include "ui/model/equity/equityEvolutionPlayerResultModel.h"

using evolutionTest::GatedEngine;
using evolutionTest::markedResult;
using evolutionTest::Model;
using evolutionTest::Result;

namespace {

// A model on a pool of its own with a gated engine and a flop on the card model.
struct Fixture {
    Fixture() {
        cards.SetBoardCards(QStringLiteral("Ah7c2d"));
        model.SetEngine(gate.engine());
    }
    ~Fixture() {
        // Jobs still waiting at a gate may leave: the pool goes first.
        for (int call = 0; call < 8; ++call) gate.Release(call);
    }
    Model::PlayerToRangeMap threePlayers() const {
        return {{0, aces.get()}, {1, kings.get()}, {2, nullptr}};
    }

    std::unique_ptr<backend::range::HandRange> aces = equityTest::makeRange("AA");
    std::unique_ptr<backend::range::HandRange> kings = equityTest::makeRange("KK,AKs");
    ui::CardSelectionTableModel cards;
    GatedEngine gate;
    backend::threading::ThreadPool pool{2};
    Model model{&cards, &pool};
};

double markOf(const Result& result) {
    return result[0][0].total;
}

}  // namespace

class EquityEvolutionCalculationModelTest : public QObject {
    Q_OBJECT

private slots:
    void registersTheResultTypeByItsName() {
        Fixture fixture;
        QVERIFY(QMetaType::type("backend::intensiveCalculations::EquityEvolutionResult") !=
                QMetaType::UnknownType);
        QVERIFY(!fixture.model.IsCalculationRunning());
        QCOMPARE(fixture.model.GetJobID(), 0);
    }

    // Entries in ascending player index, a null range as an empty list; board, dead cards,
    // five board cards and the mode reach the engine.
    void aJobCallsTheEngineWithTheInputsOfItsStart_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("engineMode");
        QTest::newRow("Monte Carlo") << int(Model::MonteCarlo) << 1;
        QTest::newRow("complete enumeration") << int(Model::EnumerateAll) << 0;
    }
    void aJobCallsTheEngineWithTheInputsOfItsStart() {
        QFETCH(int, mode);
        QFETCH(int, engineMode);
        Fixture fixture;
        fixture.cards.SetDeadcards(QStringLiteral("Qs"));
        Model::PlayerToRangeMap ranges{
            {7, fixture.aces.get()}, {3, fixture.kings.get()}, {5, nullptr}};
        fixture.model.StartCalculations(ranges, static_cast<Model::CalculationMode>(mode));
        QVERIFY(fixture.gate.WaitForCalls(1));
        const GatedEngine::Call call = fixture.gate.GetCall(0);
        QCOMPARE(call.mode, engineMode);
        QCOMPARE(call.targetCardCount, 5);
        QCOMPARE(call.board, std::string("Ah7c2d"));
        QCOMPARE(call.dead, std::string("Qs"));
        QCOMPARE(call.input.size(), std::size_t(3));
        const auto kings =
            backend::range::HandRangeWeightedStringsAccessor(*fixture.kings).GetWeighedHands();
        const auto aces =
            backend::range::HandRangeWeightedStringsAccessor(*fixture.aces).GetWeighedHands();
        QCOMPARE(call.input[0].size(), kings.size());  // player 3
        QVERIFY(call.input[1].empty());                // player 5, no range
        QCOMPARE(call.input[2].size(), aces.size());   // player 7
        QCOMPARE(call.input[0].front().hands, kings.front().hands);
        QCOMPARE(fixture.model.GetJobID(), 1);
        QVERIFY(fixture.model.IsCalculationRunning());
    }

    void aStartWithoutTwoEntriesOrCardsOnlyStops() {
        Fixture fixture;
        fixture.model.StartCalculations(fixture.threePlayers(), Model::MonteCarlo);
        QVERIFY(fixture.gate.WaitForCalls(1));
        QVERIFY(fixture.model.IsCalculationRunning());
        fixture.model.StartCalculations({{0, fixture.aces.get()}}, Model::MonteCarlo);
        QVERIFY(!fixture.model.IsCalculationRunning());
        QCOMPARE(fixture.model.GetJobID(), 1);

        Model withoutCards(nullptr, &fixture.pool);
        withoutCards.SetEngine(fixture.gate.engine());
        withoutCards.StartCalculations(fixture.threePlayers(), Model::MonteCarlo);
        QCOMPARE(withoutCards.GetJobID(), 0);
        QVERIFY(!withoutCards.IsCalculationRunning());
        fixture.gate.Release(0);
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(fixture.gate.CallCount(), 1);
    }

    // Interim results are published while the job runs; the final one ends the run.
    void interimsThenTheFinalArePublishedUnchanged() {
        Fixture fixture;
        fixture.gate.SetScript(0, {{markedResult(1)}, {markedResult(2)}, markedResult(3)});
        QSignalSpy interims(&fixture.model, &Model::interimResultYielded);
        QSignalSpy finals(&fixture.model, &Model::calculationFinished);
        fixture.model.StartCalculations(fixture.threePlayers(), Model::MonteCarlo);
        QVERIFY(fixture.gate.WaitForCalls(1));
        QVERIFY(interims.wait(10000));
        QCOMPARE(markOf(interims[0][0].value<Result>()), 1.0);
        QVERIFY(fixture.model.IsCalculationRunning());
        fixture.gate.Release(0);
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(interims.count(), 2);
        QCOMPARE(markOf(interims[1][0].value<Result>()), 2.0);
        QCOMPARE(finals.count(), 1);
        QCOMPARE(markOf(finals[0][0].value<Result>()), 3.0);
        QVERIFY(!fixture.model.IsCalculationRunning());
    }

    // A stopped job publishes neither queued interims nor its final result.
    void aStoppedJobPublishesNothingMore() {
        Fixture fixture;
        fixture.gate.SetScript(0, {{markedResult(1)}, {markedResult(2)}, markedResult(3)});
        QSignalSpy interims(&fixture.model, &Model::interimResultYielded);
        QSignalSpy finals(&fixture.model, &Model::calculationFinished);
        fixture.model.StartCalculations(fixture.threePlayers(), Model::MonteCarlo);
        QVERIFY(fixture.gate.WaitForCalls(1));
        // The first interim is queued but not yet delivered when the stop comes.
        fixture.model.StopCalculation();
        QVERIFY(!fixture.model.IsCalculationRunning());
        fixture.gate.Release(0);
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(interims.count(), 0);
        QCOMPARE(finals.count(), 0);
    }

    void aSupersededJobPublishesNothing() {
        Fixture fixture;
        fixture.gate.SetScript(0, {{}, {markedResult(1)}, markedResult(2)});
        fixture.gate.SetScript(1, {{}, {markedResult(3)}, markedResult(4)});
        QSignalSpy interims(&fixture.model, &Model::interimResultYielded);
        QSignalSpy finals(&fixture.model, &Model::calculationFinished);
        fixture.model.StartCalculations(fixture.threePlayers(), Model::MonteCarlo);
        QVERIFY(fixture.gate.WaitForCalls(1));
        fixture.model.StartCalculations(fixture.threePlayers(), Model::MonteCarlo);
        QVERIFY(fixture.gate.WaitForCalls(2));
        QCOMPARE(fixture.model.GetJobID(), 2);
        fixture.gate.Release(0);
        fixture.gate.Release(1);
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(interims.count(), 1);
        QCOMPARE(markOf(interims[0][0].value<Result>()), 3.0);
        QCOMPARE(finals.count(), 1);
        QCOMPARE(markOf(finals[0][0].value<Result>()), 4.0);
    }

    // A model that goes while its job still runs: the job finishes without touching it.
    void aModelDestroyedDuringItsJobIsLeftAlone() {
        ui::CardSelectionTableModel cards;
        cards.SetBoardCards(QStringLiteral("Ah7c2d"));
        GatedEngine gate;
        gate.SetScript(0, {{}, {markedResult(1)}, markedResult(2)});
        backend::threading::ThreadPool pool(1);
        auto aces = equityTest::makeRange("AA");
        auto model = std::make_unique<Model>(&cards, &pool);
        model->SetEngine(gate.engine());
        model->StartCalculations({{0, aces.get()}, {1, aces.get()}}, Model::MonteCarlo);
        QVERIFY(gate.WaitForCalls(1));
        model.reset();
        gate.Release(0);
        equityTest::drainPoolAndDeliver(pool);
    }

    // The published bars of a three-player flop enumeration are the engine's own.
    void publishedBarsEqualTheEngineCalledDirectly() {
        ui::CardSelectionTableModel cards;
        cards.SetBoardCards(QStringLiteral("Kh9s4c"));
        cards.SetDeadcards(QStringLiteral("2d"));
        backend::threading::ThreadPool pool(1);
        Model model(&cards, &pool);
        auto first = equityTest::makeRange("AA,KQs");
        auto second = equityTest::makeRange("99,44,AKo");
        auto third = equityTest::makeRange("JTs,QJs");
        const Model::PlayerToRangeMap ranges{{0, first.get()}, {1, second.get()}, {2, third.get()}};
        QSignalSpy finals(&model, &Model::calculationFinished);
        model.StartCalculations(ranges, Model::EnumerateAll);
        QVERIFY(finals.wait(60000));

        backend::intensiveCalculations::WeightedRanges input;
        for (const auto& entry : ranges) {
            input.push_back(
                backend::range::HandRangeWeightedStringsAccessor(*entry.second).GetWeighedHands());
        }
        std::atomic<bool> abort{false};
        const Result direct = backend::intensiveCalculations::getEquityEvolutionViaEnumerateAll(
            input, "Kh9s4c", "2d", 5, abort);
        const Result published = finals[0][0].value<Result>();
        int cardsWithBars = 0;
        for (std::size_t player = 0; player < direct.size(); ++player) {
            for (std::size_t card = 0; card < 52; ++card) {
                QCOMPARE(published[player][card].wins, direct[player][card].wins);
                QCOMPARE(published[player][card].ties, direct[player][card].ties);
                QCOMPARE(published[player][card].total, direct[player][card].total);
                cardsWithBars += (player == 0 && direct[player][card].total > 0) ? 1 : 0;
            }
        }
        QVERIFY(cardsWithBars > 30);
        QVERIFY(!model.IsCalculationRunning());

        // The board's and the dead card's rows read invalid in a player result model.
        ui::EquityEvolutionPlayerResultModel resultModel;
        resultModel.Update(published[0]);
        for (int row : {11 + 13 * 1, 7 + 13 * 2, 2 + 13 * 3, 0}) {  // Kh, 9s, 4c, 2d
            QVERIFY2(!resultModel.data(resultModel.index(row)).isValid(),
                     qPrintable(QString::number(row)));
        }
        QVERIFY(resultModel.data(resultModel.index(12)).isValid());  // Ad can come
    }
};

CORVANE_QTEST_MAIN(EquityEvolutionCalculationModelTest)
#include "equityEvolutionCalculationModelTest.moc"
