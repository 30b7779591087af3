/*
 * Checks how the equity evolution model turns player ranges, cards and a mode into an engine job,
 * and how it publishes that job's results. Most slots run on a gated engine that records a call
 * and holds it until the test releases it, so the order is start, wait for the call, inspect,
 * release, deliver. The fixture also adapts the model to the shared job-protocol cases. One slot
 * does without the gate and compares the published bars with a direct engine call.
 */
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <memory>

#include "backend/intensiveCalculations/equityViews/equityEvolution.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/threading/threadPool.h"
#include "evolutionTestSupport.h"
#include "support/jobProtocolCases.h"
#include "support/qtTestMain.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityEvolutionCalculationModel.h"
#include "ui/model/equity/equityEvolutionPlayerResultModel.h"

using evolutionTest::GatedEngine;
using evolutionTest::markedResult;
using evolutionTest::Model;
using evolutionTest::Result;

namespace cases = testSupport::jobCases;

namespace {

// The evolution model in the shared job-protocol fixture: jobs start with three players.
struct Fixture : equityTest::GatedModelFixture<Model, GatedEngine> {
    Model::PlayerToRangeMap threePlayers() const {
        return {{0, aces.get()}, {1, kings.get()}, {2, nullptr}};
    }
    void start(Model& target, Model::CalculationMode mode = Model::MonteCarlo) {
        target.StartCalculations(threePlayers(), mode);
    }
    void start(Model::CalculationMode mode = Model::MonteCarlo) { start(model, mode); }
    void stop() { model.StopCalculation(); }

    static constexpr auto interimSignal = &Model::interimResultYielded;
    static constexpr auto finalSignal = &Model::calculationFinished;
    static Result marked(double mark) { return markedResult(mark); }
    // markedResult writes its mark into the total of each of player 0's bars, so reading the first
    // bar is enough to get it back.
    static double markOf(const Result& result) { return result[0][0].total; }
    static bool sameResult(const Result& a, const Result& b) {
        return evolutionTest::sameResult(a, b);
    }
};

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
        // The keys are given out of order to show the sorting: 7, 3, 5 must reach the engine as 3,
        // 5, 7, so input[0] holds the kings, input[1] is empty and input[2] holds the aces.
        Model::PlayerToRangeMap ranges{
            {7, fixture.aces.get()}, {3, fixture.kings.get()}, {5, nullptr}};
        fixture.model.StartCalculations(ranges, static_cast<Model::CalculationMode>(mode));
        // The job runs on a pool thread, so the call can be read only once the engine has been
        // entered. It stays held at the gate, which is why the model still counts as running at
        // the end of the slot.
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
        fixture.start();
        QVERIFY(fixture.gate.WaitForCalls(1));
        QVERIFY(fixture.model.IsCalculationRunning());
        // One entry is too few for a job, but the call still stops the running one. No new ID is
        // taken, so it stays 1.
        fixture.model.StartCalculations({{0, fixture.aces.get()}}, Model::MonteCarlo);
        QVERIFY(!fixture.model.IsCalculationRunning());
        QCOMPARE(fixture.model.GetJobID(), 1);

        // Shares the pool and the gated engine with the fixture, so a job started by mistake would
        // show up in the call count below.
        Model withoutCards(nullptr, &fixture.pool);
        withoutCards.SetEngine(fixture.gate.engine());
        fixture.start(withoutCards);
        QCOMPARE(withoutCards.GetJobID(), 0);
        QVERIFY(!withoutCards.IsCalculationRunning());
        // Opens the gate for the first job's call so that the pool can run empty; the count of 1
        // then shows that neither refused start reached the engine.
        fixture.gate.Release(0);
        fixture.drainAndDeliver();
        QCOMPARE(fixture.gate.CallCount(), 1);
    }

    void interimsThenTheFinalArePublishedUnchanged() { cases::interimsThenTheFinal<Fixture>(); }

    // A finished job's result is its last: the model reports no running job from it on.
    void aFinishedEnumerationPublishesOnceThenStopsRunning() { cases::finishedJob<Fixture>(); }

    void aStoppedJobPublishesNothingMore() { cases::stoppedJob<Fixture>(); }

    void aSupersededJobPublishesNothing() { cases::supersededJob<Fixture>(cases::olderFirst); }

    void aModelDestroyedDuringItsJobIsLeftAlone() { cases::modelDestroyedDuringItsJob<Fixture>(); }

    // The published bars of a three-player flop enumeration are the engine's own.
    void publishedBarsEqualTheEngineCalledDirectly() {
        ui::CardSelectionTableModel cards;
        cards.SetBoardCards(QStringLiteral("Kh9s4c"));
        cards.SetDeadcards(QStringLiteral("2d"));
        backend::threading::ThreadPool pool(1);
        // No engine is set here, so the model computes with its default one.
        Model model(&cards, &pool);
        auto first = equityTest::makeRange("AA,KQs");
        auto second = equityTest::makeRange("99,44,AKo");
        auto third = equityTest::makeRange("JTs,QJs");
        const Model::PlayerToRangeMap ranges{{0, first.get()}, {1, second.get()}, {2, third.get()}};
        QSignalSpy finals(&model, &Model::calculationFinished);
        model.StartCalculations(ranges, Model::EnumerateAll);
        QVERIFY(finals.wait(60000));

        backend::intensiveCalculations::WeightedRanges input;
        // Rebuilds the engine input in the map's own order, so position and player index agree for
        // 0, 1 and 2. Each range is dereferenced, so this map may hold no null entry.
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
                // QCOMPARE allows doubles a tiny relative difference, but zero equals only zero,
                // so a card without weight must lack it on both sides.
                QCOMPARE(published[player][card].wins, direct[player][card].wins);
                QCOMPARE(published[player][card].ties, direct[player][card].ties);
                QCOMPARE(published[player][card].total, direct[player][card].total);
                cardsWithBars += (player == 0 && direct[player][card].total > 0) ? 1 : 0;
            }
        }
        // Guards against comparing nothing but zeros. Of 52 cards, three are on the board and one
        // is dead, which leaves 48 that can still come.
        QVERIFY(cardsWithBars > 30);
        QVERIFY(!model.IsCalculationRunning());

        // The board's and the dead card's rows read invalid in a player result model.
        ui::EquityEvolutionPlayerResultModel resultModel;
        resultModel.Update(published[0]);
        // A row is rank + 13 * suit, with ranks running from 2 as 0 to the ace as 12 and suits in
        // the order d, h, s, c. So Kh is 11 + 13 = 24 and 9s is 7 + 26 = 33.
        for (int row : {11 + 13 * 1, 7 + 13 * 2, 2 + 13 * 3, 0}) {  // Kh, 9s, 4c, 2d
            QVERIFY2(!resultModel.data(resultModel.index(row)).isValid(),
                     qPrintable(QString::number(row)));
        }
        QVERIFY(resultModel.data(resultModel.index(12)).isValid());  // Ad can come
    }
};

CORVANE_QTEST_MAIN(EquityEvolutionCalculationModelTest)
#include "equityEvolutionCalculationModelTest.moc"
