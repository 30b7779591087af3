// The calculation-job protocol of the equity model, step by step: a real pool runs the jobs and a
// gated engine stands in for the calculation, so each case decides exactly when a job reports and
// returns. Deliveries are checked after every job has returned and the queued signals were
// delivered, never after a pause.

#include <QMetaType>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <memory>

#include "backend/range/handRangeBinaryAccessor.h"
#include "equityTestSupport.h"
#include "support/qtTestMain.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityCalculationModel.h"

using equityTest::GatedEngine;
using equityTest::makeResult;
using Model = ui::EquityCalculationModel;

namespace {

// A model on a pool with a gated engine and ten players (AA, KK, ... by index).
struct Fixture {
    explicit Fixture(int threads = 3)
        : pool(std::make_unique<backend::threading::ThreadPool>(threads)) {
        const char* texts[] = {"AA", "KK", "QQ", "JJ", "TT", "99", "88", "77", "66", "55"};
        for (int player = 0; player < 10; ++player) {
            ranges.push_back(equityTest::makeRange(texts[player]));
            rangeMap[player] = ranges.back().get();
        }
        model = std::make_unique<Model>(rangeMap, &cards, pool.get());
        model->SetEngine(gated.engine());
    }
    ~Fixture() {
        for (int call = 0; call < 16; ++call) gated.Release(call);
        pool.reset();  // the pool goes before the model, as in the application
    }
    void tickPlayers(std::initializer_list<int> players) {
        std::map<int, bool> ticked;
        for (int player = 0; player < 10; ++player) ticked[player] = false;
        for (int player : players) ticked[player] = true;
        model->SetTickedRanges(ticked);
    }
    void drain() { equityTest::drainPoolAndDeliver(*pool); }

    GatedEngine gated;
    ui::CardSelectionTableModel cards;
    std::vector<std::unique_ptr<backend::range::HandRange>> ranges;
    Model::PlayerToRangeMap rangeMap;
    std::unique_ptr<backend::threading::ThreadPool> pool;
    std::unique_ptr<Model> model;
};

}  // namespace

class EquityCalculationProtocolTest : public QObject {
    Q_OBJECT

private slots:
    void resultTypeIsRegisteredUnderItsEngineName() {
        Fixture f;
        const int id =
            QMetaType::type("backend::intensiveCalculations::MultiEquityEvaluation<double, 10>");
        QVERIFY(id != QMetaType::UnknownType);
        QCOMPARE(id, qMetaTypeId<backend::intensiveCalculations::MultiEquityEvaluation>());
    }

    // A start whose precondition fails stops the running job and starts nothing.
    void unmetPreconditionStopsThePreviousJobOnly_data() {
        QTest::addColumn<int>("tickedEntries");
        QTest::addColumn<bool>("withCardModel");
        QTest::newRow("one entry") << 1 << true;
        QTest::newRow("no entry") << 0 << true;
        QTest::newRow("no card model") << 10 << false;
    }
    void unmetPreconditionStopsThePreviousJobOnly() {
        QFETCH(int, tickedEntries);
        QFETCH(bool, withCardModel);
        Fixture f;
        f.gated.SetScript(0,
                          {{}, {makeResult(2, {{1, 0}, {1, 0}})}, makeResult(2, {{1, 0}, {1, 0}})});
        f.tickPlayers({0, 1});
        f.model->StartEquityCalculations(Model::MonteCarlo);
        QVERIFY(f.gated.WaitForCalls(1));
        const auto firstFlag = f.model->GetAbortFlag();
        QVERIFY(firstFlag && !firstFlag->load());
        QCOMPARE(f.model->GetJobID(), 1);

        // The second start: a model without card model, or a short ticked map.
        std::unique_ptr<Model> bare;
        Model* second = f.model.get();
        if (!withCardModel) {
            // Same job state as the fixture's model: a running job, then a start without cards.
            bare = std::make_unique<Model>(f.rangeMap, nullptr, f.pool.get());
            bare->SetEngine(f.gated.engine());
            second = bare.get();
            std::map<int, bool> ticked;
            for (int player = 0; player < tickedEntries; ++player) ticked[player] = true;
            second->SetTickedRanges(ticked);
            f.model->AbortCalculation();  // the fixture model's job is not the subject here
        } else {
            std::map<int, bool> ticked;
            for (int player = 0; player < tickedEntries; ++player) ticked[player] = true;
            second->SetTickedRanges(ticked);
        }
        QSignalSpy finished(second, &Model::equityCalculationFinished);
        QSignalSpy interim(second, &Model::interimEquityResultYielded);
        const int jobBefore = second->GetJobID();
        second->StartEquityCalculations(Model::EnumerateAll);

        QCOMPARE(second->GetJobID(), jobBefore);
        if (withCardModel) {
            QVERIFY(firstFlag->load());  // the running job was told to stop
        }
        f.gated.Release(0);
        f.drain();
        QCOMPARE(f.gated.CallCount(), 1);  // no second job reached the engine
        QCOMPARE(finished.count(), 0);
        QCOMPARE(interim.count(), 0);
    }

    void startWithoutPoolPostsNothing() {
        Fixture f;
        Model noPool(f.rangeMap, &f.cards, nullptr);
        noPool.SetEngine(f.gated.engine());
        std::map<int, bool> ticked{{0, true}, {1, true}};
        noPool.SetTickedRanges(ticked);
        noPool.StartEquityCalculations(Model::EnumerateAll);
        QCOMPARE(noPool.GetJobID(), 0);
        QVERIFY(!noPool.GetAbortFlag());
        noPool.SetThreadPool(*f.pool);
        noPool.StartEquityCalculations(Model::EnumerateAll);
        QCOMPARE(noPool.GetJobID(), 1);
        QVERIFY(f.gated.WaitForCalls(1));
        // The job emits through its model: it must have returned before the model goes.
        f.gated.Release(0);
        f.drain();
    }

    // Job 1 is still computing when job 2 starts; job 1 then reports and returns normally.
    void supersededJobPublishesNothing() {
        Fixture f;
        const auto old = makeResult(100, {{10, 0}, {90, 0}});
        const auto fresh = makeResult(200, {{120, 10}, {60, 10}});
        f.gated.SetScript(0, {{old}, {old, old}, old});
        f.gated.SetScript(1, {{}, {fresh}, fresh});
        QSignalSpy finished(f.model.get(), &Model::equityCalculationFinished);
        QSignalSpy interim(f.model.get(), &Model::interimEquityResultYielded);
        f.tickPlayers({0, 1});
        f.model->StartEquityCalculations(Model::MonteCarlo);
        QVERIFY(f.gated.WaitForCalls(1));
        const auto firstFlag = f.model->GetAbortFlag();
        f.model->StartEquityCalculations(Model::MonteCarlo);
        QVERIFY(f.gated.WaitForCalls(2));  // both jobs run at once on the pool
        QCOMPARE(f.model->GetJobID(), 2);
        QVERIFY(firstFlag->load());
        QVERIFY(!f.model->GetAbortFlag()->load());
        QVERIFY(f.gated.GetCall(0).abort != f.gated.GetCall(1).abort);

        f.gated.Release(1);
        // Job 1 still holds a thread, so the pool cannot be drained yet: wait for job 2's final
        // result, which its thread queues after its interim result.
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(interim.count(), 1);
        f.gated.Release(0);  // the old job returns after the new one
        f.drain();
        QCOMPARE(interim.count(), 1);
        QCOMPARE(finished.count(), 1);
        const auto data = finished[0][0].value<Model::PlayerToDataMap>();
        QCOMPARE(data.at(0).equity, 0.65);
        QCOMPARE(data.at(1).equity, 0.35);
    }

    // Interim results queued before the stop, and everything reported after it, are dropped; the
    // same job without a stop publishes all of them.
    void stoppedJobPublishesNothingMore_data() {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<int>("expectedInterims");
        QTest::addColumn<int>("expectedFinals");
        QTest::newRow("stopped") << true << 0 << 0;
        QTest::newRow("not stopped") << false << 3 << 1;
    }
    void stoppedJobPublishesNothingMore() {
        QFETCH(bool, stop);
        QFETCH(int, expectedInterims);
        QFETCH(int, expectedFinals);
        Fixture f;
        const auto r = makeResult(4, {{1, 1}, {1, 1}});
        f.gated.SetScript(0, {{r, r}, {r}, r});
        QSignalSpy finished(f.model.get(), &Model::equityCalculationFinished);
        QSignalSpy interim(f.model.get(), &Model::interimEquityResultYielded);
        f.tickPlayers({0, 1});
        f.model->StartEquityCalculations(Model::MonteCarlo);
        QVERIFY(f.gated.WaitForCalls(1));  // two interim results are waiting in the queue now
        if (stop) {
            f.model->AbortCalculation();
            QVERIFY(f.gated.GetCall(0).abort->load());
        }
        f.gated.Release(0);
        f.drain();
        QCOMPARE(interim.count(), expectedInterims);
        QCOMPARE(finished.count(), expectedFinals);
        // A stop without a running job does nothing.
        f.model->AbortCalculation();
        f.model->AbortCalculation();
    }

    void abortBeforeAnyJobDoesNothing() {
        Fixture f;
        f.model->AbortCalculation();
        QVERIFY(!f.model->GetAbortFlag());
        QCOMPARE(f.model->GetJobID(), 0);
    }

    // The job's arguments: mode, texts, and one list per ticked-map entry.
    void jobCarriesModeCardsAndInput_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("enumeration") << int(Model::EnumerateAll);
        QTest::newRow("Monte Carlo") << int(Model::MonteCarlo);
    }
    void jobCarriesModeCardsAndInput() {
        QFETCH(int, mode);
        Fixture f;
        f.cards.SetBoardCards(QStringLiteral("AhKd7c"));
        f.cards.SetDeadcards(QStringLiteral("2s"));
        const auto final = makeResult(10, {{5, 0}, {5, 0}});
        f.gated.SetScript(0, {{}, {}, final});
        QSignalSpy finished(f.model.get(), &Model::equityCalculationFinished);
        QSignalSpy interim(f.model.get(), &Model::interimEquityResultYielded);
        f.tickPlayers({0, 3});
        f.model->StartEquityCalculations(static_cast<Model::EquityCalculationMode>(mode));
        QVERIFY(f.gated.WaitForCalls(1));
        const GatedEngine::Call call = f.gated.GetCall(0);
        QCOMPARE(call.mode, mode);
        QCOMPARE(QString::fromStdString(call.board), f.cards.GetBoardCards());
        QCOMPARE(QString::fromStdString(call.dead), f.cards.GetDeadcards());
        QCOMPARE(call.input.size(), std::size_t(10));
        for (int player = 0; player < 10; ++player) {
            const auto& list = call.input[static_cast<std::size_t>(player)];
            if (player == 0 || player == 3) {
                QVERIFY(list == backend::range::HandRangeWeightedStringsAccessor(*f.ranges[player])
                                    .GetWeighedHands());
                QVERIFY(!list.empty());
            } else {
                QVERIFY(list.empty());
            }
        }
        f.gated.Release(0);
        f.drain();
        // A job that ran to its end publishes exactly one final result.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(interim.count(), 0);
    }

    // Two ticked players with a range take part; a ticked player without one is an empty list.
    void tickedPlayerWithoutRangeContributesAnEmptyList() {
        Fixture f;
        Model::PlayerToRangeMap partial{
            {0, f.ranges[0].get()}, {1, nullptr}, {3, f.ranges[3].get()}};
        f.model->SetVisiblePlayerRanges(partial);
        f.model->SetTickedRanges({{0, true}, {1, true}, {2, true}, {3, true}});
        f.model->StartEquityCalculations(Model::EnumerateAll);
        QVERIFY(f.gated.WaitForCalls(1));
        const auto call = f.gated.GetCall(0);
        QCOMPARE(call.input.size(), std::size_t(4));
        QVERIFY(!call.input[0].empty());
        QVERIFY(call.input[1].empty());
        QVERIFY(call.input[2].empty());
        QVERIFY(!call.input[3].empty());
    }

    // Players 0 and 1 ticked, all ten in the range map: ten figures, 2 to 9 at 0 and marked as
    // not computed for them; each figure carries its player's range.
    void publishedMapCoversEveryPlayerOfTheRangeMap() {
        Fixture f;
        const auto final = makeResult(200, {{120, 10}, {60, 10}});
        f.gated.SetScript(0, {{}, {}, final});
        QSignalSpy finished(f.model.get(), &Model::equityCalculationFinished);
        f.tickPlayers({0, 1});
        f.model->StartEquityCalculations(Model::EnumerateAll);
        QVERIFY(f.gated.WaitForCalls(1));
        f.gated.Release(0);
        f.drain();
        QCOMPARE(finished.count(), 1);
        const auto data = finished[0][0].value<Model::PlayerToDataMap>();
        QCOMPARE(data.size(), std::size_t(10));
        double sum = 0;
        for (const auto& [player, figure] : data) {
            QCOMPARE(figure.range, f.rangeMap.at(player));
            if (player >= 2) QCOMPARE(figure.equity, 0.0);
            // Only the ticked players' figures are their own.
            QCOMPARE(figure.computed, player < 2);
            sum += figure.equity;
        }
        QCOMPARE(sum, 1.0);
        QCOMPARE(data.at(0).equity, 0.65);
    }

    void zeroTotalGivesNotANumber() {
        Fixture f;
        f.gated.SetScript(0, {{}, {makeResult(0, {})}, makeResult(0, {})});
        QSignalSpy finished(f.model.get(), &Model::equityCalculationFinished);
        QSignalSpy interim(f.model.get(), &Model::interimEquityResultYielded);
        f.tickPlayers({0, 1});
        f.model->StartEquityCalculations(Model::MonteCarlo);
        QVERIFY(f.gated.WaitForCalls(1));
        f.gated.Release(0);
        f.drain();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(interim.count(), 1);
        for (const auto* spy : {&finished, &interim}) {
            const auto data = (*spy)[0][0].value<Model::PlayerToDataMap>();
            QCOMPARE(data.size(), std::size_t(10));
            for (const auto& entry : data) QVERIFY(std::isnan(entry.second.equity));
        }
    }

    // The map of figures follows the range map at delivery time, not at the start.
    void conversionReadsTheRangeMapAtDelivery() {
        Fixture f;
        f.gated.SetScript(0, {{}, {}, makeResult(10, {{5, 0}, {5, 0}})});
        QSignalSpy finished(f.model.get(), &Model::equityCalculationFinished);
        f.tickPlayers({0, 1});
        f.model->StartEquityCalculations(Model::EnumerateAll);
        QVERIFY(f.gated.WaitForCalls(1));
        f.model->SetVisiblePlayerRanges({{0, f.ranges[5].get()}, {1, f.ranges[6].get()}});
        f.gated.Release(0);
        f.drain();
        QCOMPARE(finished.count(), 1);
        const auto data = finished[0][0].value<Model::PlayerToDataMap>();
        QCOMPARE(data.size(), std::size_t(2));
        QCOMPARE(data.at(0).range, f.ranges[5].get());
        QCOMPARE(data.at(1).range, f.ranges[6].get());
    }

    // The protocol's bookkeeping on its own, as the other calculation models use it.
    void jobControlStates() {
        backend::threading::ThreadPool pool(1);
        ui::CalculationJobControl jobs;
        QVERIFY(!jobs.IsRunning());
        QVERIFY(!jobs.Accepts(0));
        QVERIFY(jobs.AcceptsByNumber(0));
        int ran = 0;
        auto job = [&ran](const ui::CalculationJobControl::Ticket&) { return [&ran] { ++ran; }; };
        QVERIFY(!jobs.Start(&pool, false, job));
        QVERIFY(!jobs.Start(nullptr, true, job));
        QCOMPARE(jobs.GetJobID(), 0);
        QVERIFY(jobs.Start(&pool, true, job));
        QVERIFY(jobs.IsRunning());
        QVERIFY(jobs.Accepts(1));
        const auto first = jobs.GetAbortFlag();
        QVERIFY(jobs.Start(&pool, true, job));
        QVERIFY(first->load());
        QVERIFY(!jobs.Accepts(1));
        QVERIFY(!jobs.AcceptsByNumber(1));
        QVERIFY(jobs.Accepts(2));
        jobs.Stop();
        QVERIFY(!jobs.IsRunning());
        QVERIFY(!jobs.Accepts(2));
        QVERIFY(jobs.AcceptsByNumber(2));  // models that test the number only still take it
        equityTest::drainPoolAndDeliver(pool);
        QCOMPARE(ran, 2);
    }

    void unchangedRangeMapStillEmits() {
        Fixture f;
        QSignalSpy updated(f.model.get(), &Model::playerRangesUpdated);
        f.model->SetVisiblePlayerRanges(f.rangeMap);
        f.model->SetVisiblePlayerRanges(f.rangeMap);
        QCOMPARE(updated.count(), 2);
        QVERIFY(updated[1][0].value<Model::PlayerToRangeMap>() == f.rangeMap);
        QVERIFY(f.model->GetPlayerRanges() == f.rangeMap);
    }
};

CORVANE_QTEST_MAIN(EquityCalculationProtocolTest)
#include "equityCalculationProtocolTest.moc"
