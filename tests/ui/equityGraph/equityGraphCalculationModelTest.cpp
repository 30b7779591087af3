/*
 * Drives the equity graph's calculation model from the start of a job to its published result.
 * Apart from the last test, a gated engine stands in for the real one: it records the input of a
 * call and holds the job until it is released, so the running state can be examined at leisure.
 * The protocol tests hand the fixture to shared job cases, while the last test lets the real
 * engine run and rebuilds the expected bands hand by hand. With the gate, a test has to wait for a
 * call before it reads that call's input, since the job runs on a pool thread.
 */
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
#include "support/jobProtocolCases.h"
#include "support/qtTestMain.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityGraphGroupModel.h"

using graphTest::GatedEngine;
using graphTest::markedResult;
using graphTest::Model;
using graphTest::Result;

namespace cases = testSupport::jobCases;

namespace {

// The graph model in the shared job-protocol fixture: jobs start with three players, sorted by
// equity.
struct Fixture : equityTest::GatedModelFixture<Model, GatedEngine> {
    // The signals are member pointers, so a template that is given just the fixture type can
    // attach a spy without naming the model.
    static constexpr auto interimSignal = &Model::interimResultYielded;
    static constexpr auto finalSignal = &Model::calculationFinished;
    // A mark travels as a hand count, which markOf reads back as the length of player 0's list. It
    // therefore has to be a whole number: the cast would turn 2.5 into 2.
    static Result marked(double mark) { return markedResult(static_cast<int>(mark)); }
    static double markOf(const Result& result) { return static_cast<double>(result[0].size()); }
    static bool sameResult(const Result& a, const Result& b) { return graphTest::sameResult(a, b); }

    // The map holds raw pointers into ranges the fixture owns, so it must not outlive the fixture.
    // Player 2 is an entry without a range.
    Model::PlayerToRangeMap threePlayers() const {
        return {{0, aces.get()}, {1, kings.get()}, {2, nullptr}};
    }
    // Takes the target as a parameter so that a second model, such as the one without cards below,
    // can be started with the same inputs.
    void start(Model& target, Model::CalculationMode mode = Model::MonteCarlo) {
        target.StartCalculation(threePlayers(), mode, Model::SortByEquity, std::nullopt, 0);
    }
    void start(Model::CalculationMode mode = Model::MonteCarlo) { start(model, mode); }
    void stop() { model.StopCalculation(); }
};

// The groups come out of a temporary tree model filled with the standard schema and are returned
// by value, so they outlive the tree. No player is marked visible.
Model::Groups standardGroups() {
    std::array<bool, ui::NUMBER_OF_PLAYERS> visible{};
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
        // The fixture comes first because the lookup is by string at run time and finds only names
        // registered by then.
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
        // The eight characters of "Ah7c2dKs" are four cards, hence 4 board cards; Monte Carlo
        // reaches the engine as mode 1 and enumeration as 0.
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
        // The keys are written out of order, yet the engine has to get them as 3, 5, 7, so its
        // slot 0 is player 3's range and slot 2 player 7's.
        const Model::PlayerToRangeMap ranges{
            {7, fixture.aces.get()}, {3, fixture.kings.get()}, {5, nullptr}};
        const Model::Groups groups = standardGroups();
        // The last argument is the reserved number; that it equals player index 7 has no meaning.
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
        QVERIFY(call.ranges[1].empty());   // player 5, no range
        QVERIFY(!call.ranges[2].empty());  // player 7
        // The first accepted start takes the job ID from 0 to 1, and the job still counts as
        // running because the gate holds its call.
        QCOMPARE(fixture.model.GetJobID(), 1);
        QVERIFY(fixture.model.IsCalculationRunning());
    }

    void aStartWithoutTwoEntriesOrCardsOnlyStops() {
        Fixture fixture;
        fixture.start();
        QVERIFY(fixture.gate.WaitForCalls(1));
        QVERIFY(fixture.model.IsCalculationRunning());
        // One entry is too few to compare. The start still ends the job in progress but makes no
        // new one, so the ID stays at 1.
        fixture.model.StartCalculation({{0, fixture.aces.get()}}, Model::MonteCarlo,
                                       Model::SortByEquity, std::nullopt, 0);
        QVERIFY(!fixture.model.IsCalculationRunning());
        QCOMPARE(fixture.model.GetJobID(), 1);

        Model withoutCards(nullptr, &fixture.pool);
        withoutCards.SetEngine(fixture.gate.engine());
        fixture.start(withoutCards);
        QCOMPARE(withoutCards.GetJobID(), 0);
        QVERIFY(!withoutCards.IsCalculationRunning());
        // The held call is let go and the pool drained before counting, so that a call queued by
        // either of the refused starts would show up as a second one.
        fixture.gate.Release(0);
        fixture.drainAndDeliver();
        QCOMPARE(fixture.gate.CallCount(), 1);
    }

    // This slot and the four after it only bind a shared case to the fixture: Qt Test runs private
    // slots, and a template cannot be one by itself.
    void interimsThenTheFinalArePublishedUnchanged() { cases::interimsThenTheFinal<Fixture>(); }

    void aFinishedEnumerationPublishesOnceThenStopsRunning() { cases::finishedJob<Fixture>(); }

    void aStoppedJobPublishesNothingMore() { cases::stoppedJob<Fixture>(); }

    void aSupersededJobPublishesNothing() { cases::supersededJob<Fixture>(cases::olderFirst); }

    void aModelDestroyedDuringItsJobIsLeftAlone() { cases::modelDestroyedDuringItsJob<Fixture>(); }

    // The landed engine, heads-up on a flop, the standard schema, clustered: every band holds the
    // player's hands of its group, with their lowest, mean and highest equity each computed on
    // its own; the points' weighted mean is the range's equity.
    void bandsDescribeTheGroupsTheEngineUsed() {
        const std::string board = "Kh9s4c";
        ui::CardSelectionTableModel cards;
        cards.SetBoardCards(QString::fromStdString(board));
        // The pool and the cards are declared before the model and so are destroyed after it,
        // which keeps the model's pointers to them valid to its end.
        backend::threading::ThreadPool pool(1);
        Model model(&cards, &pool);
        auto hero = equityTest::makeRange("QQ+,AK,KQs,T9s,87s,A5s,JTo");
        auto villain = equityTest::makeRange("99+,AT+,KT+,QJs");
        const Model::PlayerToRangeMap ranges{{0, hero.get()}, {1, villain.get()}};
        std::array<bool, ui::NUMBER_OF_PLAYERS> visible{};
        ui::BoardHitTreeModel tree(visible, nullptr);
        tree.RecreateStructure(ui::boardHitTreeModelHelperFunctions::createStandardTree(false),
                               QModelIndex());
        const auto groups = tree.GetCurrentEvaluationGroups();
        // The spy records only what is emitted after its construction, so it has to be in place
        // before the start.
        QSignalSpy finals(&model, &Model::calculationFinished);
        model.StartCalculation(ranges, Model::EnumerateAll, Model::ClusterByHandTypes, groups, 0);
        QVERIFY(finals.wait(60000));
        const Result result = finals[0][0].value<Result>();
        const auto bands = ui::createGraphAreas(result, 0, tree);

        using namespace backend::intensiveCalculations;
        const CardMask boardMask = getBoardFromNonSeperatedString(board);
        const auto villainHands =
            backend::range::HandRangeWeightedStringsAccessor(*villain).GetWeighedHands();
        // Minimum and maximum start at the opposite ends of 0 to 1, so the first equity replaces
        // both: 0.62 gives a minimum and a maximum of 0.62.
        struct Figures {
            int count = 0;
            double minimum = 1.0, maximum = 0.0, sum = 0.0;
        };
        std::map<int, Figures> expected;
        for (const auto& weighted :
             backend::range::HandRangeWeightedStringsAccessor(*hero).GetWeighedHands()) {
            // One weighted entry can stand for several concrete hands. They are taken singly
            // because a band counts hands, not entries.
            for (const CardMask hand : getCardsInOne(weighted.hands, boardMask)) {
                const int group = getEvaluationGroup(groups, boardMask, hand, 3);
                std::atomic<bool> abort{false};
                // Each hand plays alone against the villain's whole range, so its figures cannot
                // mix with those of its group. The abort flag is never set, so nothing here cuts
                // the run short.
                const auto single = getEquity(
                    {{{weighted.weight, getCardString(hand)}}, villainHands}, board, "", abort);
                // Ties are added in full, so they have to be the player's share already: 60 wins
                // and 5 ties out of 100 give 0.65.
                const double equity = (single.wins[0] + single.ties[0]) / single.total;
                Figures& figures = expected[group];
                ++figures.count;
                figures.minimum = std::min(figures.minimum, equity);
                figures.maximum = std::max(figures.maximum, equity);
                figures.sum += equity;
            }
        }
        // With fewer groups the comparison would say little about how hands are spread over bands.
        QVERIFY(expected.size() >= 3);
        QCOMPARE(bands.size(), expected.size());
        int counted = 0;
        for (const auto& band : bands) {
            const QByteArray group = QByteArray::number(band.groupIdx);
            // This check has to precede the lookup: operator[] would insert empty figures for an
            // unknown group, and the mean would then divide by a count of 0.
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

        // Numerators and totals are summed apart, since a plain mean of the equities would ignore
        // the weights: 10 of 20 and 30 of 100 make 40 of 120, a third, and not 0.4.
        double equitySum = 0.0;
        double totalSum = 0.0;
        for (const auto& point : result[0]) {
            equitySum += point.wins + point.ties;
            totalSum += point.total;
        }
        // Every hand in the player's list has to be counted in a band, so the two sums must agree.
        QCOMPARE(static_cast<int>(result[0].size()), counted);
        std::atomic<bool> abort{false};
        const auto whole =
            getEquity({backend::range::HandRangeWeightedStringsAccessor(*hero).GetWeighedHands(),
                       villainHands},
                      board, "", abort);
        const double rangeEquity = (whole.wins[0] + whole.ties[0]) / whole.total;
        QVERIFY2(std::abs(equitySum / totalSum - rangeEquity) < 1e-9,
                 qPrintable(QStringLiteral("%1 vs %2").arg(equitySum / totalSum).arg(rangeEquity)));
        QVERIFY(!model.IsCalculationRunning());
    }
};

CORVANE_QTEST_MAIN(EquityGraphCalculationModelTest)
#include "equityGraphCalculationModelTest.moc"
