// The equity model against the engine itself: the published figures are the engine's own, and a
// stopped Monte Carlo run publishes nothing more.

#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <set>

#include "backend/intensiveCalculations/weightedEquity.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "equityTestSupport.h"
#include "support/qtTestMain.h"
#include "support/waitBound.h"
#include "ui/model/cards/cardSelectionTableModel.h"

using Model = ui::EquityCalculationModel;

// Runs the calculation model with no engine set on it, so real jobs run on a real thread pool.
// Each test builds the pool, the card model and the ranges, hands raw range pointers to the model,
// ticks players, starts a run and reads the figures from signal spies. The owners of the ranges
// are declared before the model and so outlive it. Results reach the spies through the event loop,
// so a test has to wait on a spy or call drainPoolAndDeliver before its counts mean anything.
class EquityEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void enumerationPublishesTheEnginesFigures_data() {
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<QString>("board");
        QTest::newRow("two players preflop") << QStringList{"AA,KK", "QQ+,AKs"} << QString();
        QTest::newRow("three players on a flop")
            << QStringList{"AA,KK,AKs", "QQ,JJ,T9s", "22+"} << QStringLiteral("Ah7d2c");
    }
    void enumerationPublishesTheEnginesFigures() {
        QFETCH(QStringList, ranges);
        QFETCH(QString, board);
        backend::threading::ThreadPool pool;
        ui::CardSelectionTableModel cards;
        cards.SetBoardCards(board);
        std::vector<std::unique_ptr<backend::range::HandRange>> owned;
        Model::PlayerToRangeMap rangeMap;
        std::map<int, bool> ticked;
        backend::intensiveCalculations::WeightedRanges input;
        // All ten seats get a range object, but only the first ones get text. With two ranges,
        // seats 2 to 9 are built from empty text, stay unticked and give the engine an empty hand
        // list, so slot n of the input is always player n.
        for (int player = 0; player < 10; ++player) {
            const bool plays = player < ranges.size();
            owned.push_back(equityTest::makeRange(plays ? ranges[player].toStdString() : ""));
            // The raw pointer stays valid while the vector grows, because only the unique_ptr
            // moves and not the range it owns.
            rangeMap[player] = owned.back().get();
            ticked[player] = plays;
            input.push_back(
                plays ? backend::range::HandRangeWeightedStringsAccessor(*owned.back())
                            .GetWeighedHands()
                      : std::vector<backend::intensiveCalculations::WeightedHand<double>>{});
        }
        // Nothing sets this flag, so the direct call runs to its end on the test's own thread and
        // gives the reference figures.
        std::atomic<bool> abort{false};
        const auto direct = backend::intensiveCalculations::getEquity(
            input, cards.GetBoardCards().toStdString(), "", abort);
        // The total is the divisor below; a zero would turn the expected figures into NaN.
        QVERIFY(direct.total > 0);

        Model model(rangeMap, &cards, &pool);
        QSignalSpy finished(&model, &Model::equityCalculationFinished);
        QSignalSpy interim(&model, &Model::interimEquityResultYielded);
        model.SetTickedRanges(ticked);
        model.StartEquityCalculations(Model::EnumerateAll);
        QVERIFY(finished.wait(60000));
        // The wait returns at the first finished signal. Draining the pool and delivering what is
        // queued gives a second signal, or a late interim one, the chance to show up in the
        // counts.
        equityTest::drainPoolAndDeliver(pool);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(interim.count(), 0);
        const auto data = finished[0][0].value<Model::PlayerToDataMap>();
        QCOMPARE(data.size(), std::size_t(10));
        double sum = 0;
        for (int player = 0; player < 10; ++player) {
            const auto slot = static_cast<std::size_t>(player);
            // Equity is wins plus tie shares over the total: 30 wins and 5 in ties out of 70 give
            // 0.5. A seat without a range has to come out as 0.
            const double expected = (direct.wins[slot] + direct.ties[slot]) / direct.total;
            QCOMPARE(data.at(player).equity, expected);
            sum += data.at(player).equity;
        }
        // Ten rounded quotients need not add up to exactly 1, hence the tolerance.
        QVERIFY(std::abs(sum - 1.0) < 1e-9);
    }

    void stoppedMonteCarloPublishesNothingMore() {
        backend::threading::ThreadPool pool;
        ui::CardSelectionTableModel cards;
        std::vector<std::unique_ptr<backend::range::HandRange>> owned;
        Model::PlayerToRangeMap rangeMap;
        for (const char* text : {"AA,KK", "QQ+,AKs", "22+,A2s+"}) {
            owned.push_back(equityTest::makeRange(text));
            // The size is read before operator[] inserts the new entry, so the keys come out as 0,
            // 1 and 2.
            rangeMap[static_cast<int>(rangeMap.size())] = owned.back().get();
        }
        Model model(rangeMap, &cards, &pool);
        QSignalSpy finished(&model, &Model::equityCalculationFinished);
        QSignalSpy interim(&model, &Model::interimEquityResultYielded);
        model.SetTickedRanges({{0, true}, {1, true}, {2, true}});
        model.StartEquityCalculations(Model::MonteCarlo);
        // An interim result proves that the job is sampling; a stop before that could pass without
        // ever interrupting a run.
        QVERIFY(interim.wait(30000));
        const auto first = interim[0][0].value<Model::PlayerToDataMap>();
        double sum = 0;
        for (const auto& entry : first) sum += entry.second.equity;
        QVERIFY(std::abs(sum - 1.0) < 1e-9);

        model.AbortCalculation();
        // Counted after the abort with no event loop run in between. A result that was queued but
        // not yet delivered would arrive during the drain and raise the count, so the model has to
        // drop it.
        const int publishedBeforeStop = interim.count();
        equityTest::drainPoolAndDeliver(pool);  // the job noticed the stop and returned
        QCOMPARE(interim.count(), publishedBeforeStop);
        // A stopped run does not report itself as finished either.
        QCOMPARE(finished.count(), 0);
    }

    // A ticked player whose every hand holds a board card is an empty seat of a sampled run: the
    // others' samples are counted (their figures add up to 1) and it gets none. With one player
    // left besides it, no job starts.
    void aPlayerWithoutAHandSitsOutOfASampledRun() {
        backend::threading::ThreadPool pool;
        ui::CardSelectionTableModel cards;
        cards.SetBoardCards(QStringLiteral("Kh9s4cQh"));
        auto blocked = equityTest::makeRange("AhKh");
        auto second = equityTest::makeRange("AA,AJs,AQo");
        auto third = equityTest::makeRange("QQ,JTs");
        Model model({{0, blocked.get()}, {1, second.get()}, {2, third.get()}}, &cards, &pool);
        // Player 0 is ticked but left out: its only hand, AhKh, needs the Kh that lies on the
        // board.
        QCOMPARE(model.PlayersInPlay({{0, true}, {1, true}, {2, true}}), (std::set<int>{1, 2}));
        QSignalSpy interim(&model, &Model::interimEquityResultYielded);
        model.SetTickedRanges({{0, true}, {1, true}, {2, true}});
        model.StartEquityCalculations(Model::MonteCarlo);
        // The count is looked at first because wait only returns for a new emission, not for one
        // already recorded. Passing this line also guarantees that last() below has an entry.
        QVERIFY(interim.count() > 0 || interim.wait(testSupport::kWaitBoundMs));
        const auto counted = [&interim] {
            const auto data = interim.last().at(0).value<Model::PlayerToDataMap>();
            return std::abs(data.at(1).equity + data.at(2).equity - 1.0) < 1e-9;
        };
        // Repeats the check on the newest interim result while events are processed, so the first
        // result need not satisfy it yet.
        QTRY_VERIFY(counted());
        const auto data = interim.last().at(0).value<Model::PlayerToDataMap>();
        // The computed flag is what tells a seat without a figure from a player whose equity is 0.
        QVERIFY(!data.at(0).computed);
        QVERIFY(data.at(1).computed && data.at(2).computed);
        model.AbortCalculation();
        equityTest::drainPoolAndDeliver(pool);

        // The first run is stopped and drained by now. With player 2 unticked only player 1 can
        // play, so the start must leave the job number as it was.
        const int jobs = model.GetJobID();
        model.SetTickedRanges({{0, true}, {1, true}, {2, false}});
        model.StartEquityCalculations(Model::MonteCarlo);
        QCOMPARE(model.GetJobID(), jobs);
    }

    // The pool stops a sampling job that is still running when the pool goes, so the owner's
    // teardown (pool first, then the models) returns.
    void destroyingThePoolStopsARunningMonteCarloJob() {
        // Held by pointer so that the pool can be destroyed while the model still exists.
        auto pool = std::make_unique<backend::threading::ThreadPool>();
        ui::CardSelectionTableModel cards;
        auto hero = equityTest::makeRange("AA");
        auto villain = equityTest::makeRange("KK,QQ");
        Model model({{0, hero.get()}, {1, villain.get()}}, &cards, pool.get());
        QSignalSpy interim(&model, &Model::interimEquityResultYielded);
        model.SetTickedRanges({{0, true}, {1, true}});
        model.StartEquityCalculations(Model::MonteCarlo);
        QVERIFY(interim.wait(30000));
        // Fetched while the run is active, so that the flag of this very job can be read once the
        // pool is gone.
        const auto flag = model.GetAbortFlag();
        // The pool waits for its jobs when it is destroyed, and a sampling job returns only once
        // it sees its stop flag; without the flag being set this line would hang.
        pool.reset();
        QVERIFY(flag->load());
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file,
// so its generated code must be compiled here.
CORVANE_QTEST_MAIN(EquityEndToEndTest)
#include "equityEndToEndTest.moc"
