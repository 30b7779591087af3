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
#include "support/jobProtocolCases.h"
#include "support/qtTestMain.h"
#include "tablesTestSupport.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/model/cards/cardSelectionTableModel.h"

using tablesTest::GatedEngine;
using tablesTest::markedTables;
using tablesTest::Model;
using tablesTest::Tables;

namespace cases = testSupport::jobCases;

namespace {

// The table model in the shared job-protocol fixture: jobs start with the players set on the
// model (none unless a test sets them).
struct Fixture : equityTest::GatedModelFixture<Model, GatedEngine> {
    void start(Model& target, Model::CalculationMode mode = Model::MonteCarlo) {
        target.StartEvaluation(mode);
    }
    void start(Model::CalculationMode mode = Model::MonteCarlo) { start(model, mode); }
    void stop() { model.AbortCalculation(); }

    static double markOf(const Tables& tables) { return tables.total; }
    static Tables marked(double mark) { return markedTables(mark); }
    static bool sameResult(const Tables& a, const Tables& b) {
        return tablesTest::sameTables(a, b);
    }
    static constexpr auto finalSignal = &Model::equityCalculationFinished;
    static constexpr auto interimSignal = &Model::interimEquityResultYielded;
};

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
        fixture.drainAndDeliver();
        QCOMPARE(finals.count(), 1);
        QCOMPARE(Fixture::markOf(finals[0][0].value<Tables>()), 5.0);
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
        fixture.drainAndDeliver();
        QCOMPARE(fixture.gate.CallCount(), 1);
    }

    void interimsThenTheFinalArePublishedUnchanged() { cases::interimsThenTheFinal<Fixture>(); }

    // The table model's stop is its abort.
    void anAbortedJobPublishesNothingMore() { cases::stoppedJob<Fixture>(); }

    // Here the newer job gets past its gate first.
    void aSupersededJobPublishesNothing() { cases::supersededJob<Fixture>(cases::newerFirst); }

    void aModelDestroyedDuringItsJobIsLeftAlone() { cases::modelDestroyedDuringItsJob<Fixture>(); }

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
