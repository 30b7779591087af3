#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityViews/equityGraph.h"
#include "backend/intensiveCalculations/weightedEquity.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/threading/threadPool.h"
#include "graphTestSupport.h"
#include "support/qtTestMain.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityGraphGroupModel.h"

using graphTest::GatedEngine;
using graphTest::markedResult;
using graphTest::Model;
using graphTest::Result;

namespace {

// A model on a pool of its own with a gated engine and a flop on the card model.
struct Fixture {
    Fixture() {
        cards.SetBoardCards(QStringLiteral("Ah7c2d"));
        model.SetEngine(gate.engine());
    }
    ~Fixture() {
        for (int call = 0; call < 8; ++call) gate.Release(call);
    }
    Model::PlayerToRangeMap threePlayers() const {
        return {{0, aces.get()}, {1, kings.get()}, {2, nullptr}};
    }
    void start(Model::CalculationMode mode = Model::MonteCarlo) {
        model.StartCalculation(threePlayers(), mode, Model::SortByEquity, std::nullopt, 0);
    }

    std::unique_ptr<backend::range::HandRange> aces = equityTest::makeRange("AA");
    std::unique_ptr<backend::range::HandRange> kings = equityTest::makeRange("KK,AKs");
    ui::CardSelectionTableModel cards;
    GatedEngine gate;
    backend::threading::ThreadPool pool{2};
    Model model{&cards, &pool};
};

int markOf(const Result& result) {
    return static_cast<int>(result[0].size());
}

Model::Groups standardGroups() {
    std::array<bool, ui::BoardHitTreeModel::NUMBER_OF_PLAYERS> visible{};
    ui::BoardHitTreeModel tree(visible, nullptr);
    tree.RecreateStructure(ui::boardHitTreeModelHelperFunctions::createStandardTree(false),
                           QModelIndex());
    return tree.GetCurrentEvaluationGroups();
}

}  // namespace

class EquityGraphCalculationModelTest : public QObject {
    Q_OBJECT

private slots:
    void registersTheResultTypeByItsName() {
        Fixture fixture;
        QVERIFY(QMetaType::type("backend::intensiveCalculations::EquityGraphResult") !=
                QMetaType::UnknownType);
        QVERIFY(!fixture.model.IsCalculationRunning());
        QCOMPARE(fixture.model.GetJobID(), 0);
    }

    // Entries in ascending player index, a null range as an empty list; board, dead cards, the
    // number of board cards, the cluster flag, the groups, the reserved number and the mode reach
    // the engine.
    void aJobCallsTheEngineWithTheInputsOfItsStart_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("handTypeMode");
        QTest::addColumn<QString>("board");
        QTest::addColumn<int>("engineMode");
        QTest::addColumn<bool>("cluster");
        QTest::addColumn<int>("boardCards");
        QTest::newRow("Monte Carlo, sorted, turn")
            << int(Model::MonteCarlo) << int(Model::SortByEquity) << "Ah7c2dKs" << 1 << false << 4;
        QTest::newRow("enumeration, clustered, flop")
            << int(Model::EnumerateAll) << int(Model::ClusterByHandTypes) << "Ah7c2d" << 0 << true
            << 3;
        QTest::newRow("enumeration, sorted, preflop")
            << int(Model::EnumerateAll) << int(Model::SortByEquity) << "" << 0 << false << 0;
    }
    void aJobCallsTheEngineWithTheInputsOfItsStart() {
        QFETCH(int, mode);
        QFETCH(int, handTypeMode);
        QFETCH(QString, board);
        QFETCH(int, engineMode);
        QFETCH(bool, cluster);
        QFETCH(int, boardCards);
        Fixture fixture;
        fixture.cards.SetBoardCards(board);
        fixture.cards.SetDeadcards(QStringLiteral("Qs"));
        const Model::PlayerToRangeMap ranges{
            {7, fixture.aces.get()}, {3, fixture.kings.get()}, {5, nullptr}};
        const Model::Groups groups = standardGroups();
        fixture.model.StartCalculation(ranges, static_cast<Model::CalculationMode>(mode),
                                       static_cast<Model::HandTypeMode>(handTypeMode), groups, 7);
        QVERIFY(fixture.gate.WaitForCalls(1));
        const Model::EngineInput call = fixture.gate.GetCall(0).input;
        QCOMPARE(call.mode, engineMode);
        QCOMPARE(call.board, board.toStdString());
        QCOMPARE(call.dead, std::string("Qs"));
        QCOMPARE(call.boardCardCount, boardCards);
        QCOMPARE(call.clusterByHandType, cluster);
        QVERIFY(call.groups.has_value());
        QCOMPARE(call.groups->size(), groups->size());
        QCOMPARE(call.groups->front().keys.size(), groups->front().keys.size());
        QCOMPARE(call.reserved, std::optional<int>(7));
        QCOMPARE(call.ranges.size(), std::size_t(3));
        const auto kings =
            backend::range::HandRangeWeightedStringsAccessor(*fixture.kings).GetWeighedHands();
        QCOMPARE(call.ranges[0].size(), kings.size());  // player 3
        QCOMPARE(call.ranges[0].front().hands, kings.front().hands);
        QVERIFY(call.ranges[1].empty());  // player 5, no range
        QVERIFY(!call.ranges[2].empty());  // player 7
        QCOMPARE(fixture.model.GetJobID(), 1);
        QVERIFY(fixture.model.IsCalculationRunning());
    }

    void aStartWithoutTwoEntriesOrCardsOnlyStops() {
        Fixture fixture;
        fixture.start();
        QVERIFY(fixture.gate.WaitForCalls(1));
        QVERIFY(fixture.model.IsCalculationRunning());
        fixture.model.StartCalculation({{0, fixture.aces.get()}}, Model::MonteCarlo,
                                       Model::SortByEquity, std::nullopt, 0);
        QVERIFY(!fixture.model.IsCalculationRunning());
        QCOMPARE(fixture.model.GetJobID(), 1);

        Model withoutCards(nullptr, &fixture.pool);
        withoutCards.SetEngine(fixture.gate.engine());
        withoutCards.StartCalculation(fixture.threePlayers(), Model::MonteCarlo,
                                      Model::SortByEquity, std::nullopt, 0);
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
        fixture.start();
        QVERIFY(fixture.gate.WaitForCalls(1));
        QVERIFY(interims.wait(10000));
        QCOMPARE(markOf(interims[0][0].value<Result>()), 1);
        QVERIFY(fixture.model.IsCalculationRunning());
        fixture.gate.Release(0);
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(interims.count(), 2);
        QCOMPARE(markOf(interims[1][0].value<Result>()), 2);
        QCOMPARE(finals.count(), 1);
        QCOMPARE(markOf(finals[0][0].value<Result>()), 3);
        QVERIFY(!fixture.model.IsCalculationRunning());
    }

    // A finished enumeration publishes once; whoever reacts to it already sees no running job.
    void aFinishedEnumerationPublishesOnceThenStopsRunning() {
        Fixture fixture;
        fixture.gate.SetScript(0, {{}, {}, markedResult(4)});
        QSignalSpy finals(&fixture.model, &Model::calculationFinished);
        bool runningWhenPublished = true;
        connect(&fixture.model, &Model::calculationFinished, this,
                [&] { runningWhenPublished = fixture.model.IsCalculationRunning(); });
        fixture.start(Model::EnumerateAll);
        QVERIFY(fixture.gate.WaitForCalls(1));
        fixture.gate.Release(0);
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(finals.count(), 1);
        QVERIFY(!runningWhenPublished);
        QVERIFY(!fixture.model.IsCalculationRunning());
        fixture.model.StopCalculation();
        QCOMPARE(finals.count(), 1);
    }

    // A stopped job publishes neither queued interims nor its final result.
    void aStoppedJobPublishesNothingMore() {
        Fixture fixture;
        fixture.gate.SetScript(0, {{markedResult(1)}, {markedResult(2)}, markedResult(3)});
        QSignalSpy interims(&fixture.model, &Model::interimResultYielded);
        QSignalSpy finals(&fixture.model, &Model::calculationFinished);
        fixture.start();
        QVERIFY(fixture.gate.WaitForCalls(1));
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
        fixture.start();
        QVERIFY(fixture.gate.WaitForCalls(1));
        fixture.start();
        QVERIFY(fixture.gate.WaitForCalls(2));
        QCOMPARE(fixture.model.GetJobID(), 2);
        fixture.gate.Release(0);
        fixture.gate.Release(1);
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(interims.count(), 1);
        QCOMPARE(markOf(interims[0][0].value<Result>()), 3);
        QCOMPARE(finals.count(), 1);
        QCOMPARE(markOf(finals[0][0].value<Result>()), 4);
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
        model->StartCalculation({{0, aces.get()}, {1, aces.get()}}, Model::MonteCarlo,
                                Model::SortByEquity, std::nullopt, 0);
        QVERIFY(gate.WaitForCalls(1));
        model.reset();
        gate.Release(0);
        equityTest::drainPoolAndDeliver(pool);
    }

    // The landed engine, heads-up on a flop, the standard schema, clustered: every band holds the
    // player's hands of its group, with their lowest, mean and highest equity each computed on
    // its own; the points' weighted mean is the range's equity.
    void bandsDescribeTheGroupsTheEngineUsed() {
        const std::string board = "Kh9s4c";
        ui::CardSelectionTableModel cards;
        cards.SetBoardCards(QString::fromStdString(board));
        backend::threading::ThreadPool pool(1);
        Model model(&cards, &pool);
        auto hero = equityTest::makeRange("QQ+,AK,KQs,T9s,87s,A5s,JTo");
        auto villain = equityTest::makeRange("99+,AT+,KT+,QJs");
        const Model::PlayerToRangeMap ranges{{0, hero.get()}, {1, villain.get()}};
        std::array<bool, ui::BoardHitTreeModel::NUMBER_OF_PLAYERS> visible{};
        ui::BoardHitTreeModel tree(visible, nullptr);
        tree.RecreateStructure(ui::boardHitTreeModelHelperFunctions::createStandardTree(false),
                               QModelIndex());
        const auto groups = tree.GetCurrentEvaluationGroups();
        QSignalSpy finals(&model, &Model::calculationFinished);
        model.StartCalculation(ranges, Model::EnumerateAll, Model::ClusterByHandTypes, groups, 0);
        QVERIFY(finals.wait(60000));
        const Result result = finals[0][0].value<Result>();
        const auto bands = ui::createGraphAreas(result, 0, tree);

        using namespace backend::intensiveCalculations;
        const CardMask boardMask = getBoardFromNonSeperatedString(board);
        const auto villainHands =
            backend::range::HandRangeWeightedStringsAccessor(*villain).GetWeighedHands();
        struct Figures {
            int count = 0;
            double minimum = 1.0, maximum = 0.0, sum = 0.0;
        };
        std::map<int, Figures> expected;
        for (const auto& weighted :
             backend::range::HandRangeWeightedStringsAccessor(*hero).GetWeighedHands()) {
            for (const CardMask hand : getCardsInOne(weighted.hands, boardMask)) {
                const int group = getEvaluationGroup(groups, boardMask, hand, 3);
                std::atomic<bool> abort{false};
                const auto single = getEquity({{{weighted.weight, getCardString(hand)}}, villainHands},
                                              board, "", abort);
                const double equity = (single.wins[0] + single.ties[0]) / single.total;
                Figures& figures = expected[group];
                ++figures.count;
                figures.minimum = std::min(figures.minimum, equity);
                figures.maximum = std::max(figures.maximum, equity);
                figures.sum += equity;
            }
        }
        QVERIFY(expected.size() >= 3);
        QCOMPARE(bands.size(), expected.size());
        int counted = 0;
        for (const auto& band : bands) {
            const QByteArray group = QByteArray::number(band.groupIdx);
            QVERIFY2(expected.count(band.groupIdx) == 1, group);
            const Figures& want = expected[band.groupIdx];
            QVERIFY2(band.combinations == want.count, group);
            QVERIFY2(std::abs(*band.minEquity - want.minimum) < 1e-9, group);
            QVERIFY2(std::abs(*band.maxEquity - want.maximum) < 1e-9, group);
            QVERIFY2(std::abs(*band.averageEquity - want.sum / want.count) < 1e-9, group);
            QVERIFY2(!band.label.isEmpty(), group);
            counted += band.combinations;
        }
        QCOMPARE(bands.back().endPercentage, 1.0);

        double equitySum = 0.0;
        double totalSum = 0.0;
        for (const auto& point : result[0]) {
            equitySum += point.wins + point.ties;
            totalSum += point.total;
        }
        QCOMPARE(static_cast<int>(result[0].size()), counted);
        std::atomic<bool> abort{false};
        const auto whole = getEquity(
            {backend::range::HandRangeWeightedStringsAccessor(*hero).GetWeighedHands(), villainHands},
            board, "", abort);
        const double rangeEquity = (whole.wins[0] + whole.ties[0]) / whole.total;
        QVERIFY2(std::abs(equitySum / totalSum - rangeEquity) < 1e-9,
                 qPrintable(QStringLiteral("%1 vs %2").arg(equitySum / totalSum).arg(rangeEquity)));
        QVERIFY(!model.IsCalculationRunning());
    }
};

CORVANE_QTEST_MAIN(EquityGraphCalculationModelTest)
#include "equityGraphCalculationModelTest.moc"
