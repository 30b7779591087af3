// The equity table calculation model on the job protocol: inputs of a start, no precondition,
// interim and final results, stopped and superseded jobs, a start without pool, and the published
// tables against the engine called directly.

#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <memory>

#include "backend/intensiveCalculations/equityViews/equityTables.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/threading/threadPool.h"
#include "support/qtTestMain.h"
#include "tablesTestSupport.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/model/cards/cardSelectionTableModel.h"

using tablesTest::GatedEngine;
using tablesTest::markedTables;
using tablesTest::Model;
using tablesTest::Tables;

namespace {

struct Fixture {
    Fixture() {
        cards.SetBoardCards(QStringLiteral("Ah7c2d"));
        model.SetEngine(gate.engine());
    }
    ~Fixture() {
        for (int call = 0; call < 8; ++call) gate.Release(call);
    }

    std::unique_ptr<backend::range::HandRange> aces = equityTest::makeRange("AA");
    std::unique_ptr<backend::range::HandRange> kings = equityTest::makeRange("KK,AKs");
    ui::CardSelectionTableModel cards;
    GatedEngine gate;
    backend::threading::ThreadPool pool{2};
    Model model{&cards, &pool};
};

double markOf(const QList<QVariant>& emission) {
    return emission[0].value<Tables>().total;
}

}  // namespace

class EquityTableCalculationModelTest : public QObject {
    Q_OBJECT

private slots:
    void registersTheResultTypeByItsName() {
        Fixture fixture;
        QVERIFY(QMetaType::type("backend::intensiveCalculations::EquityTables") !=
                QMetaType::UnknownType);
        QCOMPARE(fixture.model.GetJobID(), 0);
    }

    // Always ten lists by player index (a null or missing range gives an empty list); board and
    // dead cards from the card model, or empty without one; mode 0 enumerates, any other samples.
    void aJobGetsTenListsCardsAndMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("withCards");
        QTest::newRow("enumeration with cards") << 0 << true;
        QTest::newRow("sampling with cards") << 1 << true;
        QTest::newRow("another mode value without cards") << 7 << false;
    }
    void aJobGetsTenListsCardsAndMode() {
        QFETCH(int, mode);
        QFETCH(bool, withCards);
        Fixture fixture;
        fixture.cards.SetDeadcards(QStringLiteral("Qs"));
        Model model(withCards ? &fixture.cards : nullptr, &fixture.pool);
        model.SetEngine(fixture.gate.engine());
        model.SetPlayersToCalculate({{7, fixture.aces.get()},
                                     {3, fixture.kings.get()},
                                     {5, nullptr},
                                     {12, fixture.aces.get()}});
        model.StartEvaluation(static_cast<Model::CalculationMode>(mode));
        QVERIFY(fixture.gate.WaitForCalls(1));
        const GatedEngine::Call call = fixture.gate.GetCall(0);
        QCOMPARE(call.mode, mode);
        QCOMPARE(call.board, std::string(withCards ? "Ah7c2d" : ""));
        QCOMPARE(call.dead, std::string(withCards ? "Qs" : ""));
        QCOMPARE(call.input.size(), std::size_t(10));
        const auto kings =
            backend::range::HandRangeWeightedStringsAccessor(*fixture.kings).GetWeighedHands();
        const auto aces =
            backend::range::HandRangeWeightedStringsAccessor(*fixture.aces).GetWeighedHands();
        for (std::size_t player = 0; player < 10; ++player) {
            const auto& expected = player == 3 ? kings : player == 7 ? aces : decltype(aces){};
            QCOMPARE(call.input[player].size(), expected.size());
            for (std::size_t group = 0; group < expected.size(); ++group) {
                QCOMPARE(call.input[player][group].hands, expected[group].hands);
                QCOMPARE(call.input[player][group].weight, expected[group].weight);
            }
        }
        QCOMPARE(model.GetJobID(), 1);
    }

    // No precondition: an empty player map still posts a job, with ten empty lists.
    void anEmptyMapStillPostsTenEmptyLists() {
        Fixture fixture;
        fixture.gate.SetScript(0, {{}, {}, markedTables(5)});
        QSignalSpy finals(&fixture.model, &Model::equityCalculationFinished);
        fixture.model.StartEvaluation(Model::EnumerateAll);
        QVERIFY(fixture.gate.WaitForCalls(1));
        const GatedEngine::Call call = fixture.gate.GetCall(0);
        QCOMPARE(call.input.size(), std::size_t(10));
        for (const auto& list : call.input) QVERIFY(list.empty());
        fixture.gate.Release(0);
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(finals.count(), 1);
        QCOMPARE(markOf(finals[0]), 5.0);
    }

    // Without pool the job number moves on, the previous job is stopped and nothing runs.
    void withoutPoolTheNumberMovesAndNothingRuns() {
        Fixture fixture;
        fixture.model.StartEvaluation(Model::MonteCarlo);
        QVERIFY(fixture.gate.WaitForCalls(1));
        std::atomic<bool>* firstFlag = fixture.gate.GetCall(0).abort;
        QVERIFY(!firstFlag->load());

        Model withoutPool(&fixture.cards, nullptr);
        withoutPool.SetEngine(fixture.gate.engine());
        withoutPool.StartEvaluation(Model::MonteCarlo);
        withoutPool.StartEvaluation(Model::EnumerateAll);
        QCOMPARE(withoutPool.GetJobID(), 2);
        withoutPool.AbortCalculation();  // a flag exists to be set

        fixture.gate.Release(0);
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(fixture.gate.CallCount(), 1);
    }

    void interimsThenTheFinalArePublishedUnchanged() {
        Fixture fixture;
        fixture.gate.SetScript(0, {{markedTables(1)}, {markedTables(2)}, markedTables(3)});
        QSignalSpy interims(&fixture.model, &Model::interimEquityResultYielded);
        QSignalSpy finals(&fixture.model, &Model::equityCalculationFinished);
        fixture.model.StartEvaluation(Model::MonteCarlo);
        QVERIFY(fixture.gate.WaitForCalls(1));
        QVERIFY(interims.wait(10000));
        QCOMPARE(markOf(interims[0]), 1.0);
        QCOMPARE(interims[0][0].value<Tables>().tables[0].total[0], 1.0);
        fixture.gate.Release(0);
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(interims.count(), 2);
        QCOMPARE(markOf(interims[1]), 2.0);
        QCOMPARE(finals.count(), 1);
        QCOMPARE(markOf(finals[0]), 3.0);
    }

    // An aborted job publishes neither queued interims nor its final result; its flag is set.
    void anAbortedJobPublishesNothingMore() {
        Fixture fixture;
        fixture.gate.SetScript(0, {{markedTables(1)}, {markedTables(2)}, markedTables(3)});
        QSignalSpy interims(&fixture.model, &Model::interimEquityResultYielded);
        QSignalSpy finals(&fixture.model, &Model::equityCalculationFinished);
        fixture.model.StartEvaluation(Model::MonteCarlo);
        QVERIFY(fixture.gate.WaitForCalls(1));
        fixture.model.AbortCalculation();
        QVERIFY(fixture.gate.GetCall(0).abort->load());
        fixture.gate.Release(0);
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(interims.count(), 0);
        QCOMPARE(finals.count(), 0);
    }

    // A new start stops the running job; only the newer job's results are published.
    void aSupersededJobPublishesNothing() {
        Fixture fixture;
        fixture.gate.SetScript(0, {{}, {markedTables(1)}, markedTables(2)});
        fixture.gate.SetScript(1, {{}, {markedTables(3)}, markedTables(4)});
        QSignalSpy interims(&fixture.model, &Model::interimEquityResultYielded);
        QSignalSpy finals(&fixture.model, &Model::equityCalculationFinished);
        fixture.model.StartEvaluation(Model::MonteCarlo);
        QVERIFY(fixture.gate.WaitForCalls(1));
        fixture.model.StartEvaluation(Model::MonteCarlo);
        QVERIFY(fixture.gate.WaitForCalls(2));
        QVERIFY(fixture.gate.GetCall(0).abort->load());
        QVERIFY(!fixture.gate.GetCall(1).abort->load());
        QCOMPARE(fixture.model.GetJobID(), 2);
        fixture.gate.Release(1);
        fixture.gate.Release(0);
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(interims.count(), 1);
        QCOMPARE(markOf(interims[0]), 3.0);
        QCOMPARE(finals.count(), 1);
        QCOMPARE(markOf(finals[0]), 4.0);
    }

    void aModelDestroyedDuringItsJobIsLeftAlone() {
        ui::CardSelectionTableModel cards;
        GatedEngine gate;
        gate.SetScript(0, {{}, {markedTables(1)}, markedTables(2)});
        backend::threading::ThreadPool pool(1);
        auto aces = equityTest::makeRange("AA");
        auto model = std::make_unique<Model>(&cards, &pool);
        model->SetEngine(gate.engine());
        model->SetPlayersToCalculate({{0, aces.get()}, {1, aces.get()}});
        model->StartEvaluation(Model::MonteCarlo);
        QVERIFY(gate.WaitForCalls(1));
        model.reset();
        gate.Release(0);
        equityTest::drainPoolAndDeliver(pool);
    }

    // The published tables of a two-player flop enumeration with a dead card are the engine's own.
    void publishedTablesEqualTheEngineCalledDirectly() {
        ui::CardSelectionTableModel cards;
        cards.SetBoardCards(QStringLiteral("Kh9s4c"));
        cards.SetDeadcards(QStringLiteral("2d"));
        backend::threading::ThreadPool pool(1);
        Model model(&cards, &pool);
        auto first = equityTest::makeRange("AA,KQs");
        auto second = equityTest::makeRange("99,44,AKo");
        model.SetPlayersToCalculate({{1, first.get()}, {4, second.get()}});
        QSignalSpy finals(&model, &Model::equityCalculationFinished);
        model.StartEvaluation(Model::EnumerateAll);
        QVERIFY(finals.wait(60000));

        backend::intensiveCalculations::WeightedRanges input(10);
        input[1] = backend::range::HandRangeWeightedStringsAccessor(*first).GetWeighedHands();
        input[4] = backend::range::HandRangeWeightedStringsAccessor(*second).GetWeighedHands();
        std::atomic<bool> abort{false};
        const Tables direct = backend::intensiveCalculations::getEquityTablesViaEnumerateAll(
            input, "Kh9s4c", "2d", abort);
        const Tables published = finals[0][0].value<Tables>();
        QCOMPARE(published.total, direct.total);
        QVERIFY(direct.total > 0);
        for (std::size_t player = 0; player < 10; ++player) {
            QVERIFY(published.tables[player].wins == direct.tables[player].wins);
            QVERIFY(published.tables[player].ties == direct.tables[player].ties);
            QVERIFY(published.tables[player].total == direct.tables[player].total);
        }
    }
};

CORVANE_QTEST_MAIN(EquityTableCalculationModelTest)
#include "equityTableCalculationModelTest.moc"
