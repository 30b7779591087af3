// The board-hit evaluation model: what a start hands to the engine, the job protocol (superseded,
// cancelled and failed jobs) through a gated engine, and its published figures against direct
// calls of the landed engine.

#include <QSignalSpy>
#include <QStringList>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/intensiveCalculations/handStrength/boardHitEvaluation.h"
#include "backend/intensiveCalculations/handStrength/handStrengthCategories.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/threading/threadPool.h"
#include "boardHitEvaluationTestSupport.h"
#include "support/qtTestMain.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/playerNameModel.h"

using boardHitTest::GatedEngine;
using boardHitTest::makeRange;
using boardHitTest::markedResult;
using boardHitTest::Model;
using boardHitTest::Result;

namespace ic = backend::intensiveCalculations;

namespace {

// Gives a range's weighted hands in the form the engine's player slots hold, so that a slot can be
// compared with == and a direct engine call can be fed the same input as the model's.
std::vector<ic::WeightedHand<double>> handsOf(const backend::range::HandRange& range) {
    return backend::range::HandRangeWeightedStringsAccessor(range).GetWeighedHands();
}

// The colours stay at their default and only the weight differs between calls, which is enough for
// the tests to tell one player's set from another's.
backend::range::WeightGroupColorStorage colorsWith(int weight) {
    backend::range::WeightGroupColorStorage colors;
    colors.AddColor(weight, backend::range::ColorPair());
    return colors;
}

// A model on a pool of its own with a gated engine, a flop and three players' ranges.
struct Fixture {
    // The gated engine is set before any start, so no call of a fixture test runs ungated unless
    // the test sets an engine itself. The players differ on purpose: 0 and 1 have a range and
    // colours and are evaluated, while 2 has a visible range only, with no colours and no
    // evaluation.
    Fixture() {
        cards.SetBoardCards(QStringLiteral("Kh7d2c"));
        model.SetEngine(gate.engine());
        model.SetVisiblePlayerRanges({{0, aces.get()}, {1, kings.get()}, {2, queens.get()}},
                                     {{0, colorsWith(1000)}, {1, colorsWith(500)}});
        model.SetPlayersToEvaluate({{0, true}, {1, true}});
    }
    // A job held at its gate would keep a worker busy while the pool goes down. Tests here start
    // at most two gated calls, so eight releases cover them with room to spare; releasing a call
    // that never came is part of normal use.
    ~Fixture() {
        // Jobs still waiting at a gate may leave: the pool goes first.
        for (int call = 0; call < 8; ++call) gate.Release(call);
    }
    // One category and one custom sum with default keys are the smallest input that still shows
    // whether both lists arrive. The default target of 3 equals the three cards of the fixture's
    // flop.
    void start(Model::CalculationMode mode = Model::EnumerateAll, int target = 3) {
        model.StartEvaluation({ic::BoardHitCategory(ic::HandStrengthKey{})},
                              {ic::BoardHitCustomSum({ic::HandStrengthKey{}})}, mode, target);
    }

    // Members are destroyed in reverse order, so the order here matters. The model goes first,
    // while the cards, the pool and the ranges it points to still exist; the pool goes before the
    // gate, whose engine its jobs may still be running. The ranges come first because the model
    // keeps plain pointers to them.
    std::unique_ptr<backend::range::HandRange> aces = makeRange("AA");
    std::unique_ptr<backend::range::HandRange> kings = makeRange("KK,AKs");
    std::unique_ptr<backend::range::HandRange> queens = makeRange("QQ");
    ui::CardSelectionTableModel cards;
    GatedEngine gate;
    // Two workers, so that a second start can reach the engine while the first call still waits at
    // its gate, as the sequence "S S R0 R1" needs.
    backend::threading::ThreadPool pool{2};
    Model model{&cards, &pool};
};

// One bit per card at 13 * suit + rank, the same layout as the binary hands of a range, so that a
// shared card shows as a non-zero AND. The text is read two letters at a time: "Kh7d2c" gives the
// steps i = 0, 2, 4 and so three bits.
std::uint64_t cardMask(const std::string& text) {
    std::uint64_t mask = 0;
    // Written as i + 1 < size rather than i < size - 1, since the size is unsigned and an empty
    // text would wrap round; it gives an empty mask instead.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        mask |= 1ULL << (13 * ic::suitOfLetter(text[i + 1]) + ic::rankOfLetter(text[i]));
    return mask;
}

// Every hand-strength row of the tree model, depth first.
void collectLeaves(const ui::BoardHitTreeModel& model, const QModelIndex& parent,
                   QList<QModelIndex>& leaves) {
    // Collects by recursion over column 0, a row before its children. An invalid parent stands for
    // the root, so a caller passes {} to walk the whole tree.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // Callers cast the internal pointer of the collected rows to the hand-strength node type,
        // so no other kind of row may pass this test.
        if (index.data(ui::BoardHitTreeModel::NodeTypeRole).toInt() == 30) leaves << index;
        // The walk goes on below every row, whether it was collected or not, since groups hold
        // their leaves at differing depths.
        collectLeaves(model, index, leaves);
    }
}

// Call n's script: an interim before its gate, one after, then the final result.
Result mark(int call, int step) {
    // The number travels as the result's total weight, so a received result tells which call and
    // which step it came from: call 1, step 3 gives 100 * 2 + 3 = 203.
    return markedResult(100.0 * (call + 1) + step);
}

// Turns what a spy caught into one line in order of arrival, such as "101 102", so that a single
// comparison checks count, order and origin together. With asJob the chosen argument is read as a
// job number instead of a result. A spy that caught nothing gives an empty text.
QString marksOf(const QSignalSpy& spy, int argument = 0, bool asJob = false) {
    QStringList marks;
    for (const QList<QVariant>& emitted : spy) {
        marks << (asJob ? QString::number(emitted.at(argument).toInt())
                        : QString::number(emitted.at(argument).value<Result>().totalWeight));
    }
    return marks.join(' ');
}

}  // namespace

// Each test builds its own model and pool, so no state passes between them. The tests of inputs
// and protocol hold the engine at a gate and decide when a call may go on; the tests of figures
// let the real engine run and compare what the model publishes with values worked out separately.
class BoardHitEvaluationModelTest : public QObject {
    Q_OBJECT

private slots:
    void registersTheResultTypeByItsName() {
        Fixture fixture;
        // The lookup goes by name at run time, as Qt does it for a queued signal's arguments; an
        // unregistered name gives UnknownType. The fixture comes first because building the model
        // is what may register the type.
        QVERIFY(QMetaType::type(ic::kBoardHitResultTypeName) != QMetaType::UnknownType);
        QCOMPARE(fixture.model.GetJobID(), 0);
        fixture.model.CancelEvaluation();  // before any start: nothing happens
        fixture.model.CancelEvaluation();
        QCOMPARE(fixture.model.GetJobID(), 0);
    }

    // Ten slots: the marked players' ranges, empty for unmarked players, players beyond the map
    // and a marked player without a range; every input of the start reaches the engine.
    void aStartHandsItsInputsToTheEngine_data() {
        // Both columns are player numbers separated by spaces, and an empty text means none.
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("filledSlots");
        QTest::newRow("players 0 and 1") << "0 1"
                                         << "0 1";
        QTest::newRow("every player false") << ""
                                            << "";
        // Player 5 is marked but the fixture gives it no range, so its slot must stay empty rather
        // than fail the start.
        QTest::newRow("marked without range") << "0 5"
                                              << "0";
        // Slots go by player number and are not closed up: player 2 alone sits in slot 2, with
        // slots 0 and 1 empty.
        QTest::newRow("marked player 2 only") << "2"
                                              << "2";
    }
    void aStartHandsItsInputsToTheEngine() {
        QFETCH(QString, marked);
        QFETCH(QString, filledSlots);
        Fixture fixture;
        // Players 3, 4 and 6 to 9 are left out of the map altogether, which must count the same as
        // false.
        std::map<int, bool> players{{0, false}, {1, false}, {2, false}, {5, false}};
        // Empty parts are skipped because splitting "" would otherwise give one empty piece, which
        // toInt reads as 0, and player 0 would be marked in the row that marks nobody.
        for (const QString& player : marked.split(' ', Qt::SkipEmptyParts))
            players[player.toInt()] = true;
        fixture.model.SetPlayersToEvaluate(players);
        fixture.model.SetEquityCalculationEnabled(true);
        fixture.cards.SetDeadcards(QStringLiteral("Qs"));
        fixture.start(Model::MonteCarlo, 5);
        // The engine has been entered once this returns, and the call then waits at its gate, so
        // its input can be read without any result being produced.
        QVERIFY(fixture.gate.WaitForCalls(1));
        const Model::EngineInput call = fixture.gate.GetCall(0);
        QCOMPARE(call.playerSlots.size(), std::size_t(10));
        const std::map<int, const backend::range::HandRange*> ranges{
            {0, fixture.aces.get()}, {1, fixture.kings.get()}, {2, fixture.queens.get()}};
        const QStringList filled = filledSlots.split(' ', Qt::SkipEmptyParts);
        for (int slot = 0; slot < 10; ++slot) {
            if (filled.contains(QString::number(slot))) {
                // The slot holds the whole range, including hands the cards rule out: the kings
                // arrive with their Kh hands although Kh is on the board, and the queens with Qs
                // although it is dead. Leaving those out is not the model's part.
                QVERIFY(call.playerSlots[slot] == handsOf(*ranges.at(slot)));
            } else {
                QVERIFY2(call.playerSlots[slot].empty(), qPrintable(QString::number(slot)));
            }
        }
        QCOMPARE(call.board, std::string("Kh7d2c"));
        QCOMPARE(call.dead, std::string("Qs"));
        // The mode crosses to the engine as a plain number, so this fixes the value Monte Carlo
        // has there.
        QCOMPARE(call.mode, 1);
        QCOMPARE(call.targetBoardCards, 5);
        QVERIFY(call.withEquity);
        QCOMPARE(call.categories.evaluations.size(), std::size_t(1));
        // The model hands over the categories with no weight counted yet.
        QCOMPARE(call.categories.totalWeight, 0.0);
        QCOMPARE(call.groups.size(), std::size_t(1));
        QCOMPARE(fixture.model.GetJobID(), 1);
    }

    // The copies of a start: every visible range and colour set (also of players not evaluated),
    // unchanged by later edits; empty for a player without a range.
    void theRangesAndColoursOfAStartStayUntilTheNextStart() {
        Fixture fixture;
        fixture.start();
        *fixture.aces = *makeRange("22");
        // The range was changed in place through the pointer the model holds, so only a copy taken
        // at the start can still equal AA.
        QVERIFY(fixture.model.GetPlayerRangeAtEvaluationStart(0) == *makeRange("AA"));
        QVERIFY(fixture.model.GetPlayerRangeAtEvaluationStart(2) == *fixture.queens);
        QVERIFY(fixture.model.GetPlayerRangeAtEvaluationStart(7) == backend::range::HandRange());
        QVERIFY(fixture.model.GetPlayerWeightColorsAtEvaluationStart(1) == colorsWith(500));
        QVERIFY(fixture.model.GetPlayerWeightColorsAtEvaluationStart(2) ==
                backend::range::WeightGroupColorStorage());
        QCOMPARE(fixture.model.GetPlayerRangesAtEvaluationStart().size(), std::size_t(3));
        // The first call still waits at its gate, so this start also supersedes a running job. It
        // reads the ranges afresh through the same pointers and therefore finds 22.
        fixture.start();
        QVERIFY(fixture.model.GetPlayerRangeAtEvaluationStart(0) == *makeRange("22"));
    }

    void setVisiblePlayerRangesAnnouncesTheNewMap() {
        Fixture fixture;
        QSignalSpy updated(&fixture.model, &Model::playerRangesUpdated);
        // The new map replaces the old one as a whole: of the fixture's three players none is left
        // in the announced map.
        fixture.model.SetVisiblePlayerRanges({{4, fixture.aces.get()}}, {});
        QCOMPARE(updated.count(), 1);
        const auto map = updated[0][0].value<Model::PlayerToRangeMap>();
        QCOMPARE(map.size(), std::size_t(1));
        // The signal carries the caller's own pointer, not a copy of the range, so the range must
        // outlive its use by the receivers.
        QCOMPARE(map.at(4), fixture.aces.get());
    }

    // The protocol as sequences: S start, C cancel, Rn release call n (once every started call
    // is released, the pool is drained and the queued results delivered). Call n reports interim
    // 100(n+1)+1 before its gate, 100(n+1)+2 after it, and ends with 100(n+1)+3.
    void onlyResultsOfTheCurrentUncancelledJobPass_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("interims");
        QTest::addColumn<QString>("interimJobs");
        QTest::addColumn<QString>("finals");
        QTest::newRow("one job") << "S R0"
                                 << "101 102"
                                 << "1 1"
                                 << "103";
        // Call 0 reports 101 before its gate, so that interim may already be on its way when the
        // second start comes. It must be dropped all the same, with 102 and 103.
        QTest::newRow("two starts in quick succession") << "S S R0 R1"
                                                        << "201 202"
                                                        << "2 2"
                                                        << "203";
        // The cancel takes no job number of its own: the second start is job 2.
        QTest::newRow("start, cancel, start") << "S C S R0 R1"
                                              << "201 202"
                                              << "2 2"
                                              << "203";
        QTest::newRow("cancelled enumeration") << "S C R0"
                                               << ""
                                               << ""
                                               << "";
        // A cancel with no job running must neither use up a number nor carry over to the next
        // start, which runs as job 1 and delivers everything.
        QTest::newRow("cancels before any start") << "C C S R0"
                                                  << "101 102"
                                                  << "1 1"
                                                  << "103";
        // Here call 0 is released and delivered before the second start, so both jobs were current
        // when their results arrived and both finals pass.
        QTest::newRow("interims keep their job's number") << "S R0 S R1"
                                                          << "101 102 201 202"
                                                          << "1 1 2 2"
                                                          << "103 203";
    }
    void onlyResultsOfTheCurrentUncancelledJobPass() {
        QFETCH(QString, steps);
        QFETCH(QString, interims);
        QFETCH(QString, interimJobs);
        QFETCH(QString, finals);
        Fixture fixture;
        for (int call = 0; call < 2; ++call)
            fixture.gate.SetScript(call, {{mark(call, 1)}, {mark(call, 2)}, mark(call, 3)});
        QSignalSpy interimSpy(&fixture.model, &Model::interimBoardEvaluationResultYielded);
        QSignalSpy finalSpy(&fixture.model, &Model::evaluationFinished);
        int starts = 0;
        int released = 0;
        for (const QString& step : steps.split(' ')) {
            if (step == "S") {
                fixture.start(Model::MonteCarlo);
                // Waiting until the call is in the engine ties call n to start n + 1. Without it,
                // two quick starts on two workers could reach the gate in either order and the
                // marks would name the wrong job.
                QVERIFY(fixture.gate.WaitForCalls(++starts));
            } else if (step == "C") {
                fixture.model.CancelEvaluation();
            } else {
                fixture.gate.Release(step.mid(1).toInt());
                // Draining waits for all jobs, so it would hang while a started call is still at
                // its gate. In "S S R0 R1" the counts are 1 of 2 after R0 and 2 of 2 after R1, so
                // only R1 drains; in "S R0 S R1" each release does.
                if (++released == starts) equityTest::drainPoolAndDeliver(fixture.pool);
            }
        }
        QCOMPARE(marksOf(interimSpy), interims);
        // The second argument of the interim signal is the job number.
        QCOMPARE(marksOf(interimSpy, 1, true), interimJobs);
        QCOMPARE(marksOf(finalSpy), finals);
    }

    // An engine that throws ends its job as one failure with the message; a cancelled job's
    // failure is dropped like its results.
    void aThrowingEngineEndsTheJobAsAFailure() {
        Fixture fixture;
        fixture.model.SetEngine([](const Model::EngineInput&, std::atomic<bool>&,
                                   const Model::InterimCallback&) -> Result {
            throw std::runtime_error("Invalid card.");
        });
        QSignalSpy failed(&fixture.model, &Model::evaluationFailed);
        QSignalSpy finished(&fixture.model, &Model::evaluationFinished);
        fixture.start();
        QVERIFY(failed.wait(testSupport::kWaitBoundMs));
        // Delivers whatever else the job may have queued, so that a second failure or a finished
        // signal after the failure would show in the counts below.
        equityTest::drainPoolAndDeliver(fixture.pool);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].toString(), QStringLiteral("Invalid card."));
        QCOMPARE(finished.count(), 0);

        // This engine throws only once it sees the abort flag, so its failure surely comes after
        // the cancel. It also relies on the cancel to set that flag: otherwise the loop would
        // never end and neither would the drain.
        fixture.model.SetEngine([](const Model::EngineInput&, std::atomic<bool>& abort,
                                   const Model::InterimCallback&) -> Result {
            while (!abort.load()) std::this_thread::yield();
            throw std::runtime_error("late");
        });
        fixture.start();
        fixture.model.CancelEvaluation();
        equityTest::drainPoolAndDeliver(fixture.pool);
        // Still the one failure of the first job.
        QCOMPARE(failed.count(), 1);
    }

    // Oracle: the published figures equal a direct call of the landed engine, on the standard
    // tree's leaves and groups (enumeration with and without equity; sampling through the seeded
    // road with a fixed budget).
    void publishedFiguresEqualADirectEngineCall_data() {
        QTest::addColumn<bool>("monteCarlo");
        QTest::addColumn<bool>("withEquity");
        QTest::newRow("enumeration") << false << false;
        QTest::newRow("enumeration with equity") << false << true;
        QTest::newRow("Monte Carlo") << true << false;
    }
    void publishedFiguresEqualADirectEngineCall() {
        QFETCH(bool, monteCarlo);
        QFETCH(bool, withEquity);
        ui::PlayerNameModel names;
        std::array<bool, 10> visible{};
        visible[0] = visible[1] = true;
        ui::BoardHitTreeModel tree(visible, &names);
        tree.RecreateStructure(ui::boardHitTreeModelHelperFunctions::createStandardTree(false),
                               QModelIndex());
        // The same leaves and groups go to the model and to the direct call, so both results list
        // their entries in the same order and can be compared index by index.
        const auto leaves =
            ui::boardHitTreeModelHelperFunctions::getDetailHandEvaluations(*tree.GetRootNode());
        const auto groups = tree.GetCurrentEvaluationGroups();

        ui::CardSelectionTableModel cards;
        cards.SetBoardCards(QStringLiteral("Kh7d2c"));
        backend::threading::ThreadPool pool(1);
        Model model(&cards, &pool);
        const auto first = makeRange("AA,KK,AKs,QJs,T9s,76s");
        const auto second = makeRange("22+,A2s+,KTo+");
        model.SetVisiblePlayerRanges({{0, first.get()}, {1, second.get()}}, {});
        model.SetPlayersToEvaluate({{0, true}, {1, true}});
        model.SetEquityCalculationEnabled(withEquity);
        // One schedule serves both runs, so both draw the same samples and their figures can be
        // equal exactly, not just close.
        const auto seeded = ic::detail::SamplingSchedule::counted(7, 3000);
        if (monteCarlo) {
            // Only sampling replaces the engine; the enumeration rows run the one the model has by
            // itself. The replacement passes on the input as the model built it, so a wrong slot
            // or board would still show.
            model.SetEngine([seeded](const Model::EngineInput& input, std::atomic<bool>& abort,
                                     const Model::InterimCallback& interim) {
                return ic::detail::getMultiPlayerHitEvaluationViaMonteCarloSeeded(
                    input.playerSlots, input.board, input.dead, input.categories, input.groups,
                    abort, interim, input.targetBoardCards, input.withEquity, seeded);
            });
        }
        QSignalSpy finished(&model, &Model::evaluationFinished);
        // Sampling goes to four board cards, one more than the flop given; enumeration stays at
        // the three that lie there.
        model.StartEvaluation(leaves, groups, monteCarlo ? Model::MonteCarlo : Model::EnumerateAll,
                              monteCarlo ? 4 : 3);
        QVERIFY(finished.wait(60000));
        const Result published = finished[0][0].value<Result>();

        // Ten seats like the model's slots, with the eight unused ones left empty.
        ic::WeightedRanges seats(10);
        seats[0] = handsOf(*first);
        seats[1] = handsOf(*second);
        ic::MultiPlayerDetailHandEvaluations categories;
        categories.evaluations = leaves;
        std::atomic<bool> abort{false};
        const Result direct = monteCarlo
                                  ? ic::detail::getMultiPlayerHitEvaluationViaMonteCarloSeeded(
                                        seats, "Kh7d2c", "", categories, groups, abort,
                                        [](Result) {}, 4, withEquity, seeded)
                                  : ic::getMultiPlayerHitEvaluationViaEnumerateAll(
                                        seats, "Kh7d2c", "", categories, groups, withEquity, abort);
        // Two empty results would agree in everything below, so the direct one must hold some
        // weight.
        QVERIFY(direct.totalWeight > 0);
        QCOMPARE(published.totalWeight, direct.totalWeight);
        QVERIFY(published.playerCombinations == direct.playerCombinations);
        // A failed check leaves the test function, so equal sizes here keep the loop from reading
        // past the shorter list.
        QCOMPARE(published.evaluations.size(), direct.evaluations.size());
        bool anyEquity = false;
        for (std::size_t i = 0; i < direct.evaluations.size(); ++i) {
            const auto& a = published.evaluations[i];
            const auto& b = direct.evaluations[i];
            QVERIFY(a.key == b.key);
            // The lists are compared with plain ==, which demands identical values, whereas
            // QCOMPARE on two doubles allows a tiny relative difference.
            QVERIFY(a.hitWeights == b.hitWeights);
            QVERIFY(a.winShares == b.winShares);
            QVERIFY(a.tieShares == b.tieShares);
            QVERIFY(a.hands == b.hands);
            for (double share : a.winShares) anyEquity = anyEquity || share != 0.0;
        }
        // With the switch off the engine leaves the win and split weights at zero.
        QCOMPARE(anyEquity, withEquity);
        QCOMPARE(published.customSums.size(), direct.customSums.size());
        for (std::size_t i = 0; i < direct.customSums.size(); ++i) {
            QVERIFY(published.customSums[i].hitWeights == direct.customSums[i].hitWeights);
            QVERIFY(published.customSums[i].hands == direct.customSums[i].hands);
        }
    }

    // Oracle over the published result in the tree model: every leaf shows the engine's figures
    // (combinations, hit frequency and equity times 100, NaN equity without weight), and player
    // 0's hands of a leaf are exactly the range's hands off the board whose classification on
    // the flop falls into the leaf's key.
    void theTreeShowsThePublishedFigures() {
        ui::PlayerNameModel names;
        std::array<bool, 10> visible{};
        visible[0] = visible[1] = true;
        ui::BoardHitTreeModel tree(visible, &names);
        tree.RecreateStructure(ui::boardHitTreeModelHelperFunctions::createStandardTree(false),
                               QModelIndex());
        ui::CardSelectionTableModel cards;
        const std::string board = "Kh7d2c";
        cards.SetBoardCards(QString::fromStdString(board));
        backend::threading::ThreadPool pool(1);
        Model model(&cards, &pool);
        const auto first = makeRange("AA,KK,77,AKs,KQs,QJs,T9s,76s,A5s,KJo");
        const auto second = makeRange("22+,A2s+,K2s+,Q9s+,A2o+,KTo+");
        model.SetVisiblePlayerRanges({{0, first.get()}, {1, second.get()}}, {});
        model.SetPlayersToEvaluate({{0, true}, {1, true}});
        model.SetEquityCalculationEnabled(true);
        QSignalSpy finished(&model, &Model::evaluationFinished);
        model.StartEvaluation(
            ui::boardHitTreeModelHelperFunctions::getDetailHandEvaluations(*tree.GetRootNode()),
            tree.GetCurrentEvaluationGroups(), Model::EnumerateAll, 3);
        QVERIFY(finished.wait(60000));
        const Result result = finished[0][0].value<Result>();
        tree.renderingDone = 1.0;
        tree.UpdateResults(result);

        QList<QModelIndex> leaves;
        collectLeaves(tree, {}, leaves);
        // With no leaves the loop below would check nothing and the test would pass.
        QVERIFY(!leaves.isEmpty());
        const std::uint64_t boardMask = cardMask(board);
        const auto hands = backend::range::HandRangeBinaryAccessor(*first).GetHandsBinary(1000);
        int withHands = 0;
        for (const QModelIndex& leaf : leaves) {
            // The cast holds because only hand-strength rows were collected.
            const auto* node =
                static_cast<const ui::BoardHitTreeHandStrengthNode*>(leaf.internalPointer());
            const ic::HandStrengthKey& key = node->evaluation.key;
            const ic::BoardHitCategory* published = nullptr;
            // Found by key rather than by position, so the test does not depend on the tree and
            // the result sharing an order.
            for (const auto& category : result.evaluations)
                if (category.key == key) published = &category;
            QVERIFY(published != nullptr);
            for (std::size_t player = 0; player < 2; ++player) {
                const QVariantMap shown =
                    leaf.data(ui::BoardHitTreeModel::FirstPlayerDataRole + int(player)).toMap();
                QCOMPARE(shown.value("combinations").toDouble(),
                         ic::combinationsInCategory(*published, result, player));
                QCOMPARE(shown.value("hit_frequency").toDouble(),
                         ic::hitFrequency(*published, result.totalWeight, player) * 100);
                const double equity = shown.value("equity").toDouble();
                // Without any hit weight the equity has nothing to be divided by and is NaN, which
                // equals nothing, itself included, so it needs a check of its own.
                if (published->hitWeights[player] > 0) {
                    QCOMPARE(equity, ic::equityInCategory(*published, player) * 100);
                } else {
                    QVERIFY(std::isnan(equity));
                }
            }
            std::vector<std::uint64_t> expected;
            for (unsigned long long hand : hands) {
                // A hand that shares a card with the board cannot be held. Of the six KK hands,
                // the three with Kh drop out and three remain; all six AA hands stay.
                if ((hand & boardMask) != 0) continue;
                const std::uint64_t flags = ic::getHandStrengthFlags(boardMask, hand, 3);
                // A key fits when all its add flags are set and none of its exclude flags is. With
                // add 011 and exclude 100, flags 011 fit, 001 lacks one and 111 has one too many.
                if ((flags & key.add) == key.add && (flags & key.exclude) == 0)
                    expected.push_back(hand);
            }
            // The tree's list is compared element by element, so the expected hands must be in
            // ascending order as well.
            std::sort(expected.begin(), expected.end());
            QVERIFY2(tree.GetPlayerHands(leaf, 0) == expected, qPrintable(leaf.data().toString()));
            if (!expected.empty()) ++withHands;
        }
        // A leaf without hands passes by comparing two empty lists, so at least four leaves must
        // have had some.
        QVERIFY(withHands > 3);
    }
};

// The class is declared in this source file and not in a header, so the code moc makes for it has
// to be included below.
CORVANE_QTEST_MAIN(BoardHitEvaluationModelTest)
#include "boardHitEvaluationModelTest.moc"
