// The main model controller: the ten global players it builds, which stores reach the history,
// card removal between players, and undo/redo against an independently kept record of states.

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QJSValue>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backend/evFe/tree.h"
#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/rangeColorFunctions.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/serializer.h"
#include "support/qtTestMain.h"
#include "support/storedSharedValues.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/equityEvolution/evolutionTestSupport.h"
#include "ui/evFe/evFeModelTestSupport.h"
#include "ui/model/boardHit/boardHitEvaluationModel.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitSchemaDropdownModel.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityCalculationModel.h"
#include "ui/model/equity/equityEvolutionCalculationModel.h"
#include "ui/model/equity/equityGraphCalculationModel.h"
#include "ui/model/evFe/evFeCalculationModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeNumberInputModel.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/model/update/UpdateModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/equity/equityEvolutionViewController.h"

using backend::range::HandRange;
using backend::range::Tree;
using backend::range::TreeRangeNode;
using backend::serialization::MainHistorySnapshot;
using ui::MainModelController;

namespace {

// The helpers below index players from 0 to kPlayers - 1 without a bounds check, and several tests
// need lists of exactly this length. A different number of players in the controller fails
// constructionBuildsTenOpeningRanges, which compares the span between the controller's begin and
// end iterators with this constant.
constexpr int kPlayers = 10;

// The temporary manipulator writes the parsed text into the local range, which is returned by
// value, so the caller owns the result and can compare it with a live range after that one has
// changed. An empty text is used as well, by the random walk, to stand for a player without hands.
HandRange rangeOf(const std::string& text) {
    HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

// The first dereference takes the element the iterator points at, the second the controller
// itself. The iterator arithmetic is unchecked, so player has to lie in 0 to 9.
ui::HandRangeModelController& controllerOf(MainModelController& main, int player) {
    return **(main.HandRangeModelControllerBegin() + player);
}

// Everything a snapshot puts back, taken from the live controller.
struct State {
    // These are trees held by value, not pointers into the controller, because an undo replaces
    // the controller's trees while a recorded State must still be there to compare with.
    std::vector<Tree> trees;
    std::array<QString, kPlayers> names;
    QString board;
    QString dead;
};

// Reads the state through the controller's public getters only, so a comparison covers what a view
// would be shown after an undo, not what the history has stored.
State liveState(MainModelController& main) {
    State state;
    for (int player = 0; player < kPlayers; ++player) {
        state.trees.push_back(*main.GetGlobalPlayerRangeTree(player));
        state.names[player] = main.GetPlayerNameModel()->GetPlayerName(player);
    }
    state.board = main.GetCardsModel()->GetBoardCards();
    state.dead = main.GetCardsModel()->GetDeadcards();
    return state;
}

// Empty when equal, else what differs.
QString difference(const State& expected, const State& actual) {
    // Both states must hold kPlayers trees, since the vectors are indexed unchecked; a State that
    // was only default-constructed has none. The first difference ends the search, in the order
    // tree, name, board, dead cards, so a message about the board implies that all trees and names
    // matched.
    for (int player = 0; player < kPlayers; ++player) {
        if (!expected.trees[player].EqualsResolvingExternalReferences(actual.trees[player]))
            return QString("tree of player %1").arg(player);
        if (expected.names[player] != actual.names[player])
            return QString("name of player %1: %2 / %3")
                .arg(player)
                .arg(expected.names[player], actual.names[player]);
    }
    if (expected.board != actual.board) return "board " + expected.board + " / " + actual.board;
    if (expected.dead != actual.dead) return "dead cards " + expected.dead + " / " + actual.dead;
    return {};
}

// The cards of the merged removal list of a controller (board, dead, other players).
unsigned long long knownCards(ui::HandRangeModelController& controller) {
    return controller.GetStatsModel()->GetDiscountingCardsMerged();
}

// Gives each card the bit 13 * suit + rank, the layout the tests compare with the merged removal
// list. The text is read in pairs, rank letter first: "AhKd" is read at i = 0 and i = 2 and sets
// two bits. A card named twice still sets one bit, and an empty text gives 0.
unsigned long long cardMask(const std::string& text) {
    unsigned long long mask = 0;
    // The condition is written as i + 1 < size because size() is unsigned: size() - 1 would wrap
    // round to a huge number for an empty text. It also keeps text[i + 1] in bounds when a last
    // letter has no partner.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        mask |= 1ULL << (13 * backend::intensiveCalculations::suitOfLetter(text[i + 1]) +
                         backend::intensiveCalculations::rankOfLetter(text[i]));
    return mask;
}

// The engine input list a range gives.
std::vector<backend::intensiveCalculations::WeightedHand<double>> handsOf(const HandRange& range) {
    return backend::range::HandRangeWeightedStringsAccessor(range).GetWeighedHands();
}

// Counts the internal result signals a model's jobs emit (on pool threads), so that a test knows
// a result is on its way to the GUI thread before it lets the next job finish.
struct EmittedCounter {
    // Atomic because the increments come from pool threads through direct connections while the
    // test thread reads it.
    std::atomic<int> count{0};
    // Polls once a millisecond for up to 30000 rounds, so about 30 seconds at least before it
    // gives up, and returns at once when the count is already reached. It runs no event loop on
    // purpose: results queued for the GUI thread stay queued while it waits, which lets a test
    // line up two results before either is delivered.
    bool WaitFor(int expected) {
        for (int spin = 0; spin < 30000 && count.load() < expected; ++spin)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return count.load() >= expected;
    }
};

// As the application starts: names and ranges stored, merged into one row.
void startState(MainModelController& main) {
    // The 2 passed to the merge is the number of stores made here, names and then ranges. Another
    // store added to this start would need a higher number, or the first row would no longer hold
    // the whole start.
    main.StorePlayerNames();
    main.StoreHandRangeState();
    main.MergeLastMementos(2);
}

}  // namespace

// Qt Test runs the private slots as separate tests, calling init before each of them and before
// each data row, and feeds a slot from the function of the same name ending in _data. Each test
// builds its own MainModelController, so only the stored settings could carry over from one to the
// next, and init clears those. The usual pattern is to edit a range, card or name through a model,
// call a Store method, move through the history and compare the live models with values worked out
// separately. Tests with running jobs swap in an engine they control, which fixes the order of
// results, or destroy the controller while a job is busy.
class MainModelControllerTest : public QObject {
    Q_OBJECT

private slots:
    // A range edit hands the board-hit model all ten players' ranges, and with them the
    // weight-group colours of each player's top-level range.
    void aRangeEditHandsTheBoardHitModelAllRangesAndColours() {
        MainModelController main;
        ui::BoardHitEvaluationModel* model = main.GetBoardHitEvaluationModel();
        QVERIFY(model != nullptr);
        // The spy has to exist before the edit, since it records only signals emitted after its
        // construction.
        QSignalSpy updated(model, &ui::BoardHitEvaluationModel::playerRangesUpdated);
        TreeRangeNode* top = main.GetGlobalPlayerRange(3);
        // The colour is added before the hands are replaced because the range edit is what hands
        // the colours over. Added afterwards, it would not be part of what this edit passes on.
        top->GetWeightGroupColors().AddColor(500, backend::range::ColorPair());
        controllerOf(main, 3).ReplaceHands(rangeOf("AA,KQs"));
        // Exactly one signal for one edit also makes updated[0][0] below unambiguous: it is the
        // map of this edit and no earlier one.
        QCOMPARE(updated.count(), 1);
        const auto ranges = updated[0][0].value<ui::BoardHitEvaluationModel::PlayerToRangeMap>();
        QCOMPARE(ranges.size(), std::size_t(kPlayers));
        // Compares addresses, not hands. The map has to point at the live ranges of the players'
        // current nodes, for all ten players and not just the edited one.
        for (int player = 0; player < kPlayers; ++player)
            QCOMPARE(ranges.at(player), &controllerOf(main, player).GetRangeNode()->GetRange());
        // Starting an evaluation is what makes the model keep ranges and colours for the "at
        // evaluation start" getters. The result does not matter here, so the run is cancelled at
        // once, and the getters must still answer afterwards.
        model->StartEvaluation({}, {}, ui::BoardHitEvaluationModel::EnumerateAll, 0);
        model->CancelEvaluation();
        QVERIFY(handsOf(model->GetPlayerRangeAtEvaluationStart(3)) == handsOf(rangeOf("AA,KQs")));
        QVERIFY(model->GetPlayerWeightColorsAtEvaluationStart(3) == top->GetWeightGroupColors());
        // Keeps the comparison above from passing for nothing: if the added colour had been lost
        // on both sides, both would equal a default storage.
        QVERIFY(model->GetPlayerWeightColorsAtEvaluationStart(3) !=
                backend::range::WeightGroupColorStorage());
    }

    // A controller reads the stored schemas and the selected schema when it is constructed.
    // Without this, the settings written by one test would decide what the next test's controller
    // starts with.
    void init() { testSupport::clearSettings(); }

    // The tree of the stored selected schema is in the board-hit tree model after construction.
    void selectedSchemaTreeIsInstalledAtStart() {
        using namespace ui::boardHitTreeModelHelperFunctions;
        // Trees are compared through their exported JSON, because the model holds a tree built
        // from the stored text and not this object.
        const std::string withoutGroups = exportToJSON(*createStandardTreeWithoutGroups(false));
        const std::string standard = ui::standardGroupSchema().schema;
        testSupport::storeBoardHitSchemasText(QString::fromStdString(ui::exportGroupSchemasToJson(
            {ui::standardGroupSchema(), {"A", standard, false}, {"B", withoutGroups, false}})));
        // Must be set before the controller is built. Rows count from 0, so 2 is "B"; the tree
        // expected below is then B's own text and not the text that "A" shares with row 0.
        ui::settingsHelper::memorizeSelectedBoardHitSchema(2);
        {
            // Each block destroys its controller before the next settings are written, so that
            // every start sees exactly the settings stored just above it.
            MainModelController main;
            QCOMPARE(main.GetBoardHitGroupSchemaModel()->rowCount(), 3);
            QCOMPARE(main.GetBoardHitSchemaDropdownModel()->GetSelectedIndex(), 2);
            QCOMPARE(exportToJSON(*main.GetBoardHitTreeModel()->GetRootNode()), withoutGroups);
            QCOMPARE(main.GetBoardHitTreeModel()->GetSchemaIndex().row(), 2);
            QCOMPARE(main.GetBoardHitTreeModel()->GetNumberOfVisiblePlayerColumns(), 2);
        }
        // The stored row's schema gives no tree: the stored list is kept in a backup, and the
        // start leaves that schema out and shows the first schema after "Default"; nothing
        // throws.
        testSupport::storeBoardHitSchemasText(QString::fromStdString(ui::exportGroupSchemasToJson(
            {ui::standardGroupSchema(), {"A", "{}", false}, {"B", withoutGroups, false}})));
        // Row 1 is "A", whose "{}" yields no tree. Once it is left out the rows are row 0 and "B",
        // so index 1 is expected again below, but it now means "B".
        ui::settingsHelper::memorizeSelectedBoardHitSchema(1);
        {
            MainModelController main;
            QCOMPARE(main.GetBoardHitGroupSchemaModel()->rowCount(), 2);
            QCOMPARE(main.GetBoardHitGroupSchemaModel()->index(1, 0).data(256).toString(),
                     QString("B"));
            QCOMPARE(main.GetBoardHitSchemaDropdownModel()->GetSelectedIndex(), 1);
            QCOMPARE(exportToJSON(*main.GetBoardHitTreeModel()->GetRootNode()), withoutGroups);
            // The path is filled because this start dropped a schema from the user's list. The
            // list as it was stored remains reachable only through that backup.
            QVERIFY(!ui::settingsHelper::rememberBoardHitSchemasBackupPath().isEmpty());
        }
        // Schema "B" selected above was "A"'s row 2 before: it stays selected at the next start.
        testSupport::storeBoardHitSchemasText(QString::fromStdString(ui::exportGroupSchemasToJson(
            {ui::standardGroupSchema(), {"A", "{}", false}, {"B", withoutGroups, false}})));
        // Now the selected schema is one that survives but moves: "B" is stored as row 2 and
        // becomes row 1 once "A" is gone. The selection has to follow the schema and not the
        // number, as 2 would lie beyond the two remaining rows.
        ui::settingsHelper::memorizeSelectedBoardHitSchema(2);
        {
            MainModelController main;
            QCOMPARE(main.GetBoardHitSchemaDropdownModel()->GetSelectedIndex(), 1);
            QCOMPARE(exportToJSON(*main.GetBoardHitTreeModel()->GetRootNode()), withoutGroups);
        }
        {
            // Nothing is stored between the previous controller and this one, so this start reads
            // what the previous one left behind: a list already reduced to two rows with row 1
            // selected. No schema is dropped this time, hence the empty backup path.
            MainModelController again;
            QCOMPARE(again.GetBoardHitGroupSchemaModel()->rowCount(), 2);
            QCOMPARE(again.GetBoardHitSchemaDropdownModel()->GetSelectedIndex(), 1);
            QVERIFY(ui::settingsHelper::rememberBoardHitSchemasBackupPath().isEmpty());
        }
        // Last case, a start with no settings at all: the selection falls on row 1 and not on row
        // 0.
        testSupport::clearSettings();
        MainModelController fresh;
        QCOMPARE(fresh.GetBoardHitSchemaDropdownModel()->GetSelectedIndex(), 1);
        QCOMPARE(fresh.GetBoardHitTreeModel()->GetRootNode()->GetChildCount(), 36);
    }

    void constructionBuildsTenOpeningRanges() {
        MainModelController main;
        // Building ten trees must not count as user steps, so the history is still empty. The null
        // latest snapshot at the end of this test says the same from the controller's side.
        QCOMPARE(main.GetMainHistoryTableModel()->rowCount(), 0);
        QCOMPARE(int(main.HandRangeModelControllerEnd() - main.HandRangeModelControllerBegin()),
                 kPlayers);
        for (int player = 0; player < kPlayers; ++player) {
            const Tree& tree = *main.GetGlobalPlayerRangeTree(player);
            const auto* opening = backend::range::getRootsFirstChildAsRangeNode(tree);
            QCOMPARE(tree.GetRoot().GetChildren().size(), std::size_t{1});
            QCOMPARE(QString::fromStdString(opening->GetName()),
                     main.GetPlayerNameModel()->GetPlayerName(player) + " opening range");
            QVERIFY(opening->IsExclusive());
            QVERIFY(opening->GetColor() == TreeRangeNode::StandardColor);

            // The colours the groups must have: the same function on a fresh tree, same order.
            Tree fresh;
            auto* freshOpening =
                fresh.GetRoot().AddChild<TreeRangeNode>("o", true, TreeRangeNode::StandardColor);
            const auto& groups = opening->GetChildren();
            QCOMPARE(groups.size(), std::size_t{3});
            for (int g = 0; g < 3; ++g) {
                // The colour is computed before the child is added, and the child then takes part
                // in the next call: for g = 2 the function sees a node that already has two
                // children. Computing all three colours first would ask about the same childless
                // node three times and could not reproduce the controller's sequence.
                const auto color =
                    backend::range::rangeColorFunctions::generateRangeColor(*freshOpening);
                freshOpening->AddChild<TreeRangeNode>("g", true, color);
                // The children are stored as pointers to the tree's base node type. The cast is
                // unchecked and relies on the groups having been added as TreeRangeNode.
                const auto& group = static_cast<const TreeRangeNode&>(*groups[g]);
                QCOMPARE(QString::fromStdString(group.GetName()),
                         QString("Color group %1").arg(g + 1));
                QVERIFY(group.IsExclusive());
                QVERIFY(group.GetColor() == color);
            }
            ui::HandRangeTreeModel* model = main.GetGlobalPlayerRangeTreeModel(player);
            QCOMPARE(model->GetSelectedModelIndex(), model->index(0, 0));
            QVERIFY(!model->AreFoldersEnabled());
            QCOMPARE(main.GetGlobalPlayerRange(player), opening);
            QCOMPARE(main.GetGlobalPlayerIndex(controllerOf(main, player)), player);
        }
        QCOMPARE(main.GetLatestSnapshot(), nullptr);
    }

    // Whichever model changes a player's range (text box, span slider, a hand operation), the
    // player's tree model announces that range's row, so that the tree shows the new text.
    void rangeEditsAnnounceTheTreeRow_data() {
        // The number picks the branch in the test body: 0 edits through the text box model, 1
        // through the number input model, and anything else through ReplaceHands. A new row
        // therefore needs its own branch, or it repeats the hand operation.
        QTest::addColumn<int>("source");
        QTest::newRow("text") << 0;
        QTest::newRow("span slider") << 1;
        QTest::newRow("hand operation") << 2;
    }
    void rangeEditsAnnounceTheTreeRow() {
        QFETCH(int, source);
        MainModelController main;
        ui::HandRangeTreeModel* model = main.GetGlobalPlayerRangeTreeModel(4);
        // The tester checks the model's indexes and signals for consistency as they happen and
        // reports a breach as a test failure. Declared after the controller, it is destroyed first
        // and does not outlive the model it watches.
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        ui::HandRangeModelController& controller = controllerOf(main, 4);
        auto* opening =
            backend::range::getRootsFirstChildAsRangeNode(*main.GetGlobalPlayerRangeTree(4));
        // The opening range (its groups only hold hands of it).
        TreeRangeNode* group = opening;
        controller.SetRangeNode(group);
        // Created after SetRangeNode, so that signals caused by choosing the node cannot be
        // mistaken for the announcement of the edit.
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        if (source == 0) {
            controller.GetTextModel()->SetText(QStringLiteral("QQ+,AKs"));
        } else if (source == 1) {
            controller.GetNumberInputModel()->SetUpperPercentage(12.5);
        } else {
            controller.ReplaceHands(rangeOf("77"));
        }
        // Shows that the edit reached this node's range. Without it, an announcement from
        // elsewhere could pass the test although the edit had no effect.
        QVERIFY(!group->GetRange().IsEmpty());
        const QModelIndex row = model->IndexOfNode(group);
        QVERIFY(row.isValid());
        // One fitting announcement is enough. The three sources may emit different numbers of
        // signals, so the test looks through them all and fixes no count.
        bool announced = false;
        for (const QList<QVariant>& arguments : changed) {
            const QModelIndex first = arguments.at(0).toModelIndex();
            const QModelIndex last = arguments.at(1).toModelIndex();
            const auto roles = arguments.at(2).value<QVector<int>>();
            // dataChanged covers a block of rows under one parent, so the node's row has to lie
            // between first and last under the same parent; a signal for rows 0 to 0 at top level
            // covers the opening range. An empty role list counts too, because in Qt it means that
            // all roles may have changed.
            if (first.parent() == row.parent() && first.row() <= row.row() &&
                last.row() >= row.row() && (roles.isEmpty() || roles.contains(Qt::DisplayRole)))
                announced = true;
        }
        QVERIFY(announced);
    }

    // Rows removed from a player's tree never leave the player's controller on a freed node:
    // it moves to the nearest surviving range above, or to none when no range is left.
    void removedRowsMoveTheEditedRange() {
        MainModelController main;
        // Two different players, to show that the reaction is wired up for each player's own tree
        // and not just for the first.
        for (int player : {0, 7}) {
            ui::HandRangeTreeModel* model = main.GetGlobalPlayerRangeTreeModel(player);
            QAbstractItemModelTester tester(model,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            ui::HandRangeModelController& controller = controllerOf(main, player);
            Tree& tree = *main.GetGlobalPlayerRangeTree(player);
            auto* opening = backend::range::getRootsFirstChildAsRangeNode(tree);
            // The middle one of the three groups. Row 2 is removed before it, so this group keeps
            // row 1 until its own removal; taking a lower row first would shift it.
            auto* group = static_cast<TreeRangeNode*>(opening->GetChildren()[1].get());
            controller.SetRangeNode(group);
            QSignalSpy switched(&controller, &ui::HandRangeModelController::rangeChanged);
            // Another row: the controller stays.
            QVERIFY(model->removeRows(2, 1, model->index(0, 0)));
            QCOMPARE(controller.GetRangeNode(), group);
            // The edited group: back to the opening range.
            QVERIFY(model->removeRows(1, 1, model->index(0, 0)));
            // From here on group points at a destroyed node, so only the controller's node is
            // looked at. The same goes for opening once the top-level row is removed below.
            QCOMPARE(controller.GetRangeNode(), opening);
            QVERIFY(switched.count() >= 1);
            // Every range: no node (and the equity model's ranges are read without it).
            QVERIFY(model->removeRows(0, 1));
            QCOMPARE(controller.GetRangeNode(), nullptr);
        }
    }

    // Each store, outside and inside the applying window: pushed (one row more, two from an
    // older row) or null.
    void storeRules() {
        using Store = std::function<const MainHistorySnapshot*(MainModelController&)>;
        // The lambdas in the table capture these values by reference, so they are declared before
        // it and live as long as the loop that runs the cases.
        const backend::evFe::TableProperties table{0.5, 1.0, 2, "$"};
        const Tree scenarioTree;
        const HandRange toTrain = rangeOf("AA");
        struct Case {
            const char* name;
            Store store;
            // Tells whether the store still pushes when it is called from a receiver of
            // snapshotApplied. Ranges, cards and names must not, or showing an old state would be
            // recorded as a new one; the EV/FE and the two training stores must.
            bool storesWhileApplying;
        };
        const Case cases[] = {
            // Each store changes its part first: a store of the current state is no step.
            {"one range",
             [](MainModelController& m) {
                 controllerOf(m, 3).ReplaceHands(rangeOf("AA"));
                 return m.StoreHandRangeState(controllerOf(m, 3));
             },
             false},
            {"all ranges",
             [](MainModelController& m) {
                 controllerOf(m, 0).ReplaceHands(rangeOf("KK"));
                 return m.StoreHandRangeState();
             },
             false},
            {"cards",
             [](MainModelController& m) {
                 m.GetCardsModel()->SetBoardCards("AhKdQc");
                 return m.StoreCardsState();
             },
             false},
            {"names",
             [](MainModelController& m) {
                 {
                     // Changed without the model's own store of a single name.
                     const QSignalBlocker quiet(m.GetPlayerNameModel());
                     m.GetPlayerNameModel()->SetPlayerName(4, "Villain");
                 }
                 // SetPlayerName normally makes the controller store a row by itself, and this
                 // call would then find no change and return null. With the name model's signals
                 // blocked above, the change is still unstored when it gets here.
                 return m.StorePlayerNames();
             },
             false},
            {"EV/FE",
             [&table](MainModelController& m) {
                 // Built anew on each call because it points at the players' current ranges. The
                 // second call comes during an undo, which puts other trees in place, so pointers
                 // kept from the first call would be stale.
                 const backend::evFe::Tree evFeTree(
                     &table, {m.GetGlobalPlayerRange(0), m.GetGlobalPlayerRange(1)}, {100.0, 100.0},
                     1.5);
                 std::vector<const Tree*> trees{m.GetGlobalPlayerRangeTree(0),
                                                m.GetGlobalPlayerRangeTree(1)};
                 return m.StoreEvFeState(evFeTree, trees);
             },
             true},
            {"scenario",
             [&scenarioTree](MainModelController& m) {
                 return m.StoreTrainingScenarioRangeState("s", scenarioTree);
             },
             true},
            {"range to train",
             [&toTrain](MainModelController& m) {
                 return m.StoreTrainingScenarioRangeToTrainState("s", toTrain);
             },
             true},
        };
        for (const Case& c : cases) {
            MainModelController main;
            auto* history = main.GetMainHistoryTableModel();
            QAbstractItemModelTester tester(history,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            // Gives the undo below a row to return to. Without it the case's own store would be
            // the only row in the history.
            QVERIFY(main.StoreHandRangeState() != nullptr);
            const MainHistorySnapshot* outside = c.store(main);
            QVERIFY2(outside != nullptr, c.name);
            QCOMPARE(main.GetLatestSnapshot(), outside);
            const int rows = history->rowCount();

            // Both start values are ones the receiver must overwrite. inside begins as a non-null
            // snapshot, so the cases expecting null fail if the receiver does not run, and -1 is
            // no possible row count.
            const MainHistorySnapshot* inside = outside;
            int rowsInside = -1;
            int applied = 0;
            // The receiver runs inside Undo, as controller and test live in the same thread, and
            // there calls the same store again. Worked through for "scenario": the two stores
            // above give 2 rows, the receiver sees 2, its store is made from the older row and
            // adds 2, and the history ends with 4.
            connect(&main, &MainModelController::snapshotApplied, this, [&] {
                ++applied;
                rowsInside = history->rowCount();
                inside = c.store(main);
            });
            main.Undo();
            QCOMPARE(applied, 1);
            QVERIFY2((inside != nullptr) == c.storesWhileApplying, c.name);
            // Made from the row the undo reached (no longer the newest), a store adds that row's
            // state again below its own row.
            QCOMPARE(history->rowCount(), rowsInside + (c.storesWhileApplying ? 2 : 0));
            if (!c.storesWhileApplying) QCOMPARE(history->rowCount(), rows);
        }
    }

    void foreignControllerStoresNothingAndHandsNoCards() {
        MainModelController main;
        Tree tree;
        auto* node =
            tree.GetRoot().AddChild<TreeRangeNode>("x", true, TreeRangeNode::StandardColor);
        // A controller on a tree that belongs to the test and not to one of the ten players. The
        // tree is declared first, so the node outlives the controller that refers to it.
        ui::HandRangeModelController stranger(*node);
        stranger.ReplaceHands(rangeOf("AhAs"));
        // -1 is the answer for a controller that is not one of the ten. StoreHandRangeState must
        // then push nothing, and the two aces must not reach the removal lists, although the same
        // range held by a real player would take both cards.
        QCOMPARE(main.GetGlobalPlayerIndex(stranger), -1);
        QCOMPARE(main.StoreHandRangeState(stranger), nullptr);
        QCOMPARE(main.GetMainHistoryTableModel()->rowCount(), 0);
        for (int player = 0; player < kPlayers; ++player)
            QCOMPARE(knownCards(controllerOf(main, player)), 0ULL);
    }

    void storedSureCardsReachEveryOtherPlayer() {
        MainModelController main;
        // The signal carries the player's number, so a receiver can tell whose range was stored;
        // the count shows that one store is announced once.
        QSignalSpy stored(&main, &MainModelController::rangeChangedWithSnapshot);
        // "AhAs" is a single combination, so whoever holds this range holds both cards for
        // certain. Those are the cards the other nine must discount, while player 2's own list
        // stays empty: a player's cards are not removed from that same player.
        controllerOf(main, 2).ReplaceHands(rangeOf("AhAs"));
        QVERIFY(main.StoreHandRangeState(controllerOf(main, 2)) != nullptr);
        QCOMPARE(stored.count(), 1);
        QCOMPARE(stored.at(0).at(0).toInt(), 2);
        const unsigned long long sure = cardMask("AhAs");
        for (int player = 0; player < kPlayers; ++player)
            QCOMPARE(knownCards(controllerOf(main, player)), player == 2 ? 0ULL : sure);
    }

    // A player whose every hand the board or the dead cards take holds none of them: like a
    // player with an empty range, it takes no card from the others, whose counts keep every
    // live combination. A single hand the board leaves takes its two cards, as before.
    void aPlayerWithoutAHandTakesNoCard_data() {
        // The columns are player 0's single hand, the board, the dead cards, and whether that hand
        // is still possible. In the first three rows one of its cards is already on the board or
        // dead; only in the last are both free, so only there may player 1 lose them.
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("dead");
        QTest::addColumn<bool>("takesCards");
        QTest::newRow("the board takes the hand") << "AhKh"
                                                  << "Kh9s4cQh"
                                                  << "" << false;
        QTest::newRow("the board takes the pair") << "KhKd"
                                                  << "Kh9s4c"
                                                  << "" << false;
        QTest::newRow("a dead card takes the hand") << "AhKh"
                                                    << "9s4c2d"
                                                    << "Kh" << false;
        QTest::newRow("a hand left") << "AhKh"
                                     << "9s4c2d"
                                     << "" << true;
    }
    void aPlayerWithoutAHandTakesNoCard() {
        QFETCH(QString, blocked);
        QFETCH(QString, board);
        QFETCH(QString, dead);
        QFETCH(bool, takesCards);
        MainModelController main;
        // Player 0's hand is stored before board and dead cards are set, so it is fully possible
        // at first. Setting the cards later has to withdraw its claim on Ah, Kh or Kd again, not
        // merely avoid making one.
        controllerOf(main, 0).ReplaceHands(rangeOf(blocked.toStdString()));
        QVERIFY(main.StoreHandRangeState(controllerOf(main, 0)) != nullptr);
        const std::string other = "AA,AJs,AQo";
        controllerOf(main, 1).ReplaceHands(rangeOf(other));
        QVERIFY(main.StoreHandRangeState(controllerOf(main, 1)) != nullptr);
        main.GetCardsModel()->SetBoardCards(board);
        main.GetCardsModel()->SetDeadcards(dead);
        main.StoreCardsState();
        // Makes sure the card model took the texts unchanged. If it had dropped or reordered
        // cards, the masks computed below from the same texts would no longer describe what the
        // controller removes.
        QCOMPARE(main.GetCardsModel()->GetBoardCards(), board);
        QCOMPARE(main.GetCardsModel()->GetDeadcards(), dead);

        // What player 1 must discount, worked out from the texts alone: board and dead cards, plus
        // player 0's two cards only when that hand survives. In the last row that is 9s, 4c, 2d,
        // Ah and Kh.
        unsigned long long out = cardMask(board.toStdString()) | cardMask(dead.toStdString());
        if (takesCards) out |= cardMask(blocked.toStdString());
        QCOMPARE(knownCards(controllerOf(main, 1)), out);
        // The other's live combinations, counted hand by hand.
        const HandRange otherRange = rangeOf(other);
        double live = 0;
        for (const unsigned long long hand :
             backend::range::HandRangeBinaryAccessor(otherRange).GetHandsBinary(1000)) {
            if ((hand & out) == 0) live += 1;
        }
        QCOMPARE(controllerOf(main, 1).GetStatsModel()->GetDiscountedCombinations(), live);
        // The hands add up by hand as well. AA, AJs and AQo have 6 + 4 + 12 = 22 combinations. Qh
        // on the board takes 3 of AQo and leaves 19. When Ah is gone, AA keeps 3, AJs 3 and AQo 9,
        // together 15. Kh, Kd and the low cards touch none of these hands.
        QVERIFY(live == (takesCards ? 15.0 : board.contains("Q") ? 19.0 : 22.0));
    }

    void mergingAndNameRows() {
        MainModelController main;
        auto* history = main.GetMainHistoryTableModel();
        QAbstractItemModelTester tester(history,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        startState(main);
        // Merging nothing or a single row has to leave the history alone. rows is read after the
        // store, so the check holds whether or not the store itself added one.
        for (int n : {0, 1}) {
            main.StoreHandRangeState();
            const int rows = history->rowCount();
            main.MergeLastMementos(n);
            QCOMPARE(history->rowCount(), rows);
        }
        const int before = history->rowCount();
        controllerOf(main, 1).ReplaceHands(rangeOf("KK"));
        main.StoreHandRangeState(controllerOf(main, 1));
        main.GetCardsModel()->SetBoardCards("AhKdQc");
        main.StoreCardsState();
        controllerOf(main, 1).ReplaceHands(rangeOf("QQ"));
        // The third step after two others, a range edit and a board. It is kept because the merged
        // row must be this same newest snapshot and not a new object.
        const MainHistorySnapshot* last = main.StoreHandRangeState(controllerOf(main, 1));
        const State expected = liveState(main);
        int applied = 0;
        // The connection is kept so that it can be cut right after the merge; the undo and redo
        // steps later in this test would otherwise go on counting.
        const auto counting =
            connect(&main, &MainModelController::snapshotApplied, this, [&applied] { ++applied; });
        // Three rows collapse into one: the count goes from before + 3 to before + 1, with the
        // snapshot applied once and the live state unchanged.
        main.MergeLastMementos(3);
        QCOMPARE(applied, 1);
        disconnect(counting);
        QCOMPARE(history->rowCount(), before + 1);
        QCOMPARE(main.GetLatestSnapshot(), last);
        QCOMPARE(difference(expected, liveState(main)), QString());
        // A single undo now has to go back over all three steps, which the empty board shows.
        main.Undo();
        QCOMPARE(main.GetCardsModel()->GetBoardCards(), QString());
        QCOMPARE(main.GetLatestSnapshot(), last);  // the newest, not the current one

        // One row for the names that changed, none when none did.
        main.Redo();
        const int rows = history->rowCount();
        // The names are still those stored by startState, so there is nothing to record. The same
        // call returns null again after the rename below, because that rename has already stored
        // its own row.
        QCOMPARE(main.StorePlayerNames(), nullptr);
        QCOMPARE(history->rowCount(), rows);
        main.GetPlayerNameModel()->SetPlayerName(4, "Villain");  // stores one row itself
        QCOMPARE(history->rowCount(), rows + 1);
        QCOMPARE(main.StorePlayerNames(), nullptr);
        QCOMPARE(history->rowCount(), rows + 1);
        QCOMPARE(QString::fromStdString(main.GetLatestSnapshot()->playerNames[4]),
                 QString("Villain"));
        const QString secondBefore = main.GetPlayerNameModel()->GetPlayerName(2);
        {
            // Blocks the name model's signals so that neither rename stores a row by itself. Both
            // are still open when StorePlayerNames runs, and they have to share one row: rows + 1
            // was Villain, rows + 2 is Hero and Fish together.
            const QSignalBlocker quiet(main.GetPlayerNameModel());
            main.GetPlayerNameModel()->SetPlayerName(2, "Hero");
            main.GetPlayerNameModel()->SetPlayerName(7, "Fish");
        }
        QVERIFY(main.StorePlayerNames() != nullptr);
        QCOMPARE(history->rowCount(), rows + 2);
        QCOMPARE(QString::fromStdString(main.GetLatestSnapshot()->playerNames[2]), QString("Hero"));
        QCOMPARE(QString::fromStdString(main.GetLatestSnapshot()->playerNames[7]), QString("Fish"));
        // One undo takes back the shared row but not the earlier one, so player 2 has the old name
        // again while player 4 is still Villain.
        main.Undo();
        QCOMPARE(main.GetPlayerNameModel()->GetPlayerName(2), secondBefore);
        QCOMPARE(main.GetPlayerNameModel()->GetPlayerName(4), QString("Villain"));
        main.Redo();

        // While applying, the name store neither pushes nor merges older rows away.
        const int rowsNow = history->rowCount();
        // Starts as a non-null pointer, so the null expected below can only come from the receiver
        // having run.
        const MainHistorySnapshot* inside = last;
        connect(&main, &MainModelController::snapshotApplied, this,
                [&] { inside = main.StorePlayerNames(); });
        main.Undo();
        QCOMPARE(inside, nullptr);
        QCOMPARE(history->rowCount(), rowsNow);
    }

    // Two-card boards come back exactly from history.
    void shortBoardsComeBackExactly() {
        MainModelController main;
        auto* history = main.GetMainHistoryTableModel();
        // A first row, so that the undo in the loop has somewhere to go from the first pushed
        // board.
        main.StoreHandRangeState();
        for (const char* board : {"Ah", "AhKd", "AhKdQc", ""}) {
            // Pushes straight into the history and bypasses the card model. The live cards
            // therefore change only when the redo applies the row, which is what makes the
            // comparison a test of the way back from history.
            history->PushBoardAndDeadcards(board, "2c");
            history->Undo();
            history->Redo();
            QCOMPARE(main.GetCardsModel()->GetBoardCards(), QString(board));
            QCOMPARE(main.GetCardsModel()->GetDeadcards(), QString("2c"));
            for (int player = 0; player < kPlayers; ++player) {
                const auto known = knownCards(controllerOf(main, player));
                // Only asks whether the board is contained in the known cards, because the list
                // also holds the dead 2c. For the empty board the mask is 0 and this holds
                // trivially; the two comparisons above do the work there.
                QCOMPARE(known & cardMask(board), cardMask(board));
            }
        }
    }

    void undoRedoFollowTheRecordedStates() {
        MainModelController main;
        auto* history = main.GetMainHistoryTableModel();
        QAbstractItemModelTester tester(history,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The independent record, keyed by snapshot address. It is filled when a row is made and
        // read whenever the walk lands on a row, so a snapshot that is altered afterwards or
        // restored incompletely shows up as a difference.
        std::map<const MainHistorySnapshot*, State> recorded;
        // A store made from an older row leaves, right below the new row, a new snapshot of the
        // state it was made from (what undo must return to).
        const State* origin = nullptr;
        // Checks the live state against the expected one first and then files it under the current
        // snapshot. The checking macros return from this lambda only, so a failure is noted while
        // the calling step runs on.
        const auto record = [&](const State& expected) {
            const MainHistorySnapshot* current = history->GetSnapshot(history->GetCurrentIndex());
            QCOMPARE(difference(expected, liveState(main)), QString());
            recorded[current] = expected;
            // Row 1 lies directly below the newest row. The null test covers a history with a
            // single row, and the count test keeps a state that is already recorded from being
            // overwritten by origin.
            const MainHistorySnapshot* below = history->GetSnapshot(history->index(1, 0));
            if (origin != nullptr && below != nullptr && recorded.count(below) == 0)
                recorded[below] = *origin;
        };
        startState(main);
        record(liveState(main));

        int appliedInside = 0;
        // Begins as true and is set to true again before each move, so the later check for false
        // also proves that the receiver ran.
        bool storedFromReceiver = true;
        connect(&main, &MainModelController::snapshotApplied, this, [&] {
            ++appliedInside;
            // The second store is called only if the first returned null. The result is false only
            // when both were tried and both stored nothing while the snapshot was being applied.
            storedFromReceiver =
                main.StoreHandRangeState() != nullptr || main.StoreCardsState() != nullptr;
        });

        const char* ranges[] = {"AA", "KK,QQ", "AKs", "JJ+,AQs+", "72o", "T9s,98s", ""};
        // No card appears both here and in the list of dead cards. The walk sets board and dead
        // cards one after the other, so an old dead card can meet a new board, and this way the
        // two cannot conflict.
        const char* boards[] = {"", "AhKdQc", "2c3d4h5s", "TsJsQsKsAs"};
        const char* deads[] = {"", "9h", "8d7d"};
        // A fixed seed: the standard prescribes the generator's sequence, so each run takes the
        // same 60 steps and a failure can be repeated.
        std::mt19937 random(20);
        for (int step = 0; step < 60; ++step) {
            const MainHistorySnapshot* currentSnapshot =
                history->GetSnapshot(history->GetCurrentIndex());
            // at() throws if the walk stands on a snapshot that was not recorded. The copy is then
            // changed along with the controller, but from the step's own inputs, so it stays an
            // independent prediction.
            State expected = recorded.at(currentSnapshot);
            const State before = expected;
            // Points at a local of this round of the loop and is set anew in each round. record
            // must therefore not be called after the loop has ended.
            origin = &before;
            // A possible redo means that the current row is not the newest. Only then does a store
            // bring in the extra row that repeats the state it started from.
            const bool fromOlderRow = history->RedoPossible();
            const int rowsBefore = history->rowCount();
            // Values 0 to 3 change something, in order: one range, the cards, a name, two ranges
            // merged. 4 and 5 both move through the history, so moves get about a third of the
            // steps.
            const int kind = random() % 6;
            if (kind == 0) {
                const int player = random() % kPlayers;
                const std::string text = ranges[random() % 7];
                controllerOf(main, player).ReplaceHands(rangeOf(text));
                main.StoreHandRangeState(controllerOf(main, player));
                // Writes into the range inside the copied tree, leaving the rest of that tree as
                // recorded. An edit that also changed a name or a group elsewhere in the tree
                // would be noticed by the comparison.
                backend::range::getRootsFirstChildAsRangeNode(expected.trees[player])->GetRange() =
                    rangeOf(text);
                record(expected);
            } else if (kind == 1) {
                expected.board = boards[random() % 4];
                expected.dead = deads[random() % 3];
                main.GetCardsModel()->SetBoardCards(expected.board);
                main.GetCardsModel()->SetDeadcards(expected.dead);
                main.StoreCardsState();
                record(expected);
            } else if (kind == 2) {
                const int player = random() % kPlayers;
                // Only five names are in play, so a player is sometimes given the name already
                // held. No row is added then, and record is skipped because no new snapshot
                // exists.
                expected.names[player] = QString("P%1").arg(random() % 5);
                const int rows = history->rowCount();
                main.GetPlayerNameModel()->SetPlayerName(player, expected.names[player]);
                if (history->rowCount() > rows) record(expected);
            } else if (kind == 3) {
                // Two range stores merged into one undo step (a store that changed nothing is
                // no step, and a single step has nothing to merge).
                const int stepsBefore = main.GetStoredStepCount();
                for (int i = 0; i < 2; ++i) {
                    const int player = random() % kPlayers;
                    const std::string text = ranges[random() % 7];
                    controllerOf(main, player).ReplaceHands(rangeOf(text));
                    main.StoreHandRangeState(controllerOf(main, player));
                    backend::range::getRootsFirstChildAsRangeNode(expected.trees[player])
                        ->GetRange() = rangeOf(text);
                }
                // Reset after the two stores, so that only signals from the merge are counted.
                appliedInside = 0;
                // Can be 0, 1 or 2, since a random text may equal the range the player already
                // has. Passing a fixed 2 could merge a step from before this round and lose a
                // state that is still recorded.
                const int steps = main.GetStoredStepCount() - stepsBefore;
                main.MergeLastMementos(steps);
                QCOMPARE(appliedInside, steps == 2 ? 1 : 0);
                record(expected);
            } else {
                appliedInside = 0;
                storedFromReceiver = true;
                const int move = random() % 3;
                if (move == 0) main.Undo();
                if (move == 1) main.Redo();
                if (move == 2)
                    history->SelectSnapshot(history->index(random() % history->rowCount(), 0));
                // Asked of all three kinds of move, with no exception for an undo at the oldest
                // row, a redo at the newest, or a selection of the row that is already current.
                QCOMPARE(appliedInside, 1);
                QVERIFY(!storedFromReceiver);
                const MainHistorySnapshot* now = history->GetSnapshot(history->GetCurrentIndex());
                // The walk must not reach a row that record does not know. This is why the extra
                // row made by a store from an older row is recorded as well.
                QVERIFY(recorded.count(now) == 1);
                QCOMPARE(difference(recorded.at(now), liveState(main)), QString());
            }
            // The row count has to have grown, because an edit that changed nothing stores no row,
            // and an undo would then leave the older row instead of returning to it.
            if (kind <= 3 && fromOlderRow && history->rowCount() > rowsBefore) {
                // Undo right after a store made from an older row returns to where it was made.
                const State stored = liveState(main);
                main.Undo();
                QCOMPARE(difference(before, liveState(main)), QString());
                // Besides being checked, the redo puts the walk back on the newly stored row, so
                // that the next step starts from there.
                main.Redo();
                QCOMPARE(difference(stored, liveState(main)), QString());
            }
        }
    }

    void rangeEditsReachTheEquityModel() {
        MainModelController main;
        QSignalSpy updated(main.GetEquityCalculationModel(),
                           &ui::EquityCalculationModel::playerRangesUpdated);
        controllerOf(main, 3).ReplaceHands(rangeOf("QQ+"));
        // At least one, since the number of updates per edit is not what this test fixes. The
        // addresses compared below are the point: the equity model reads the players' own ranges
        // and not copies.
        QVERIFY(updated.count() >= 1);
        const auto& ranges = main.GetEquityCalculationModel()->GetPlayerRanges();
        QCOMPARE(ranges.size(), std::size_t{kPlayers});
        for (int player = 0; player < kPlayers; ++player)
            QCOMPARE(ranges.at(player), &main.GetGlobalPlayerRange(player)->GetRange());

        // After an undo, the map names the ranges of the applied snapshot's trees.
        main.StoreHandRangeState(controllerOf(main, 3));
        // A second stored range for player 3, so that the undo below goes from "22" back to the
        // "QQ+" stored just above.
        controllerOf(main, 3).ReplaceHands(rangeOf("22"));
        main.StoreHandRangeState(controllerOf(main, 3));
        main.Undo();
        const auto& after = main.GetEquityCalculationModel()->GetPlayerRanges();
        // An undo replaces the trees. A map that still held the old addresses would lead the next
        // calculation to ranges that are gone, so the address is compared as well as the text.
        QCOMPARE(after.at(3), &main.GetGlobalPlayerRange(3)->GetRange());
        QCOMPARE(QString::fromStdString(
                     backend::range::HandRangeStringAccessor(*after.at(3)).GetUserString()),
                 QString::fromStdString(
                     backend::range::HandRangeStringAccessor(rangeOf("QQ+")).GetUserString()));
    }

    void bothNewMembersExistForTheControllersLife() {
        MainModelController main;
        ui::EquityEvolutionCalculationModel* evolution = main.GetEquityEvolutionCalculationModel();
        ui::UpdateModel* update = main.GetUpdateModel();
        QVERIFY(evolution != nullptr);
        QVERIFY(update != nullptr);
        QVERIFY(!evolution->IsCalculationRunning());
        // No job has been started yet, so the number is still 0; the first one started is job 1.
        QCOMPARE(evolution->GetJobID(), 0);
        // Started at construction: a started model has a status text, a fresh one none.
        QVERIFY(!update->GetStatusMessage().isEmpty());
        startState(main);
        main.Undo();
        // Views are handed these pointers once, so an undo may change what the models show but
        // must not replace the models themselves.
        QCOMPARE(main.GetEquityEvolutionCalculationModel(), evolution);
        QCOMPARE(main.GetUpdateModel(), update);
        // The equity graph model, idle until its view starts it.
        ui::EquityGraphCalculationModel* graph = main.GetEquityGraphCalculationModel();
        QVERIFY(graph != nullptr);
        QVERIFY(!graph->IsCalculationRunning());
        QCOMPARE(graph->GetJobID(), 0);
    }

    // The evolution charts' titles follow a rename, its undo and its redo, also once the view
    // was hidden and shown again (its charts built anew).
    void evolutionChartTitlesFollowUndoAndRedoOfARename() {
        MainModelController main;
        // The view works on models owned by the controller. It is declared after the controller
        // and so destroyed before it.
        ui::EquityEvolutionViewController view(main.GetPlayerNameModel(),
                                               main.GetEquityEvolutionCalculationModel(),
                                               main.GetCardsModel(), &main, nullptr);
        view.resize(900, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Looks the scene up afresh on each call and keeps no pointer, because the charts are
        // built again when the view is hidden and shown.
        const auto scene = [&] {
            return view.findChild<QQuickWidget*>(QStringLiteral("evolutionScene"))->rootObject();
        };
        QTRY_COMPARE(scene()->property("chartCount").toInt(), 2);
        // Reads the title from the chart's own drawn title block and not from the property the
        // title was set with, so a chart that was not redrawn is caught. While the item or its
        // chart object is missing it returns a placeholder, which lets the polling comparisons try
        // again.
        const auto drawnTitle = [&] {
            QVariant item;
            QMetaObject::invokeMethod(scene(), "chartAt", Q_RETURN_ARG(QVariant, item),
                                      Q_ARG(QVariant, 1));
            auto* graph = item.value<QQuickItem*>();
            const QJSValue chart =
                graph ? graph->property("jsChart").value<QJSValue>() : QJSValue();
            return chart.isObject() ? chart.property(QStringLiteral("titleBlock"))
                                          .property(QStringLiteral("options"))
                                          .property(QStringLiteral("text"))
                                          .toString()
                                    : QStringLiteral("<not built>");
        };
        ui::PlayerNameModel& names = *main.GetPlayerNameModel();
        const QString before = names.GetPlayerName(1);
        QTRY_COMPARE(drawnTitle(), before);
        // Stores the original names first. Otherwise the history would have no row holding the old
        // name for the undo to return to.
        main.StorePlayerNames();
        names.SetPlayerName(1, QStringLiteral("Villain"));  // stores its own history row
        QTRY_COMPARE(drawnTitle(), QStringLiteral("Villain"));
        // Undo, redo, undo: the name goes back, forward and back again, and each time the title is
        // checked both on the charts already shown and on those built after hiding.
        for (bool undo : {true, false, true}) {
            undo ? main.Undo() : main.Redo();
            const QString expected = undo ? before : QStringLiteral("Villain");
            QCOMPARE(names.GetPlayerName(1), expected);
            QTRY_COMPARE(drawnTitle(), expected);
            view.hide();
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            QTRY_COMPARE(drawnTitle(), expected);
        }
    }

    // The evolution view takes the players' ranges from the controller at each start. A range
    // edit on player 3 reaches the next job as entry 3 of a ten-player map; an undo while that job
    // runs leaves the next job the snapshot's ranges, and the old job's result, arriving after the
    // new start, is dropped.
    void evolutionJobsTakeTheControllersCurrentRanges() {
        MainModelController main;
        // Stands in for the calculation engine. It notes the input of each call and holds the call
        // until the test releases it, so the test decides which of two overlapping jobs finishes
        // first.
        evolutionTest::GatedEngine gate;
        auto* evolution = main.GetEquityEvolutionCalculationModel();
        evolution->SetEngine(gate.engine());
        EmittedCounter emitted;
        // A direct connection runs the lambda on the emitting pool thread. A queued one would need
        // the GUI event loop, which is kept idle while the counter is being waited for.
        connect(
            evolution, &ui::EquityEvolutionCalculationModel::calculationFinishedInternally, this,
            [&emitted] { ++emitted.count; }, Qt::DirectConnection);
        QSignalSpy published(evolution, &ui::EquityEvolutionCalculationModel::calculationFinished);
        ui::EquityEvolutionViewController view(main.GetPlayerNameModel(), evolution,
                                               main.GetCardsModel(), &main, nullptr);
        auto* button = view.findChild<QPushButton*>(QStringLiteral("evaluateButton"));
        auto* players = view.findChild<ui::ColumnSelectionView*>(QStringLiteral("playerList"));
        players->findChildren<QCheckBox*>().at(3)->click();  // players 0, 1 and 3 ticked

        main.GetCardsModel()->SetBoardCards(QStringLiteral("Ah7c2d"));
        main.StoreCardsState();
        // Ten different pairs, so that an input handed over under the wrong player's number cannot
        // match.
        const char* texts[kPlayers] = {"AA", "KK", "QQ", "JJ", "TT", "99", "88", "77", "66", "55"};
        for (int player = 0; player < kPlayers; ++player)
            controllerOf(main, player).ReplaceHands(rangeOf(texts[player]));
        main.StoreHandRangeState();
        // Stored as a step of its own on top of the row with all ranges. The undo below therefore
        // takes back this edit alone and returns player 3 to JJ.
        controllerOf(main, 3).ReplaceHands(rangeOf("AKs,QQ+"));
        main.StoreHandRangeState(controllerOf(main, 3));

        // The two calls get results marked 1 and 2, so the published result shows which job it
        // came from.
        gate.SetScript(0, {{}, {}, evolutionTest::markedResult(1)});
        gate.SetScript(1, {{}, {}, evolutionTest::markedResult(2)});
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(gate.WaitForCalls(1));
        const auto first = gate.GetCall(0);
        QCOMPARE(first.input.size(), std::size_t{kPlayers});
        for (int player = 0; player < kPlayers; ++player) {
            const bool ticked = player == 0 || player == 1 || player == 3;
            // Unticked players are passed on as empty lists and are not left out. That keeps the
            // position in the input equal to the player's number, with entry 3 belonging to player
            // 3.
            const auto expected =
                ticked ? handsOf(main.GetGlobalPlayerRange(player)->GetRange())
                       : std::vector<backend::intensiveCalculations::WeightedHand<double>>{};
            QVERIFY2(first.input[player] == expected, qPrintable(QString::number(player)));
        }
        QVERIFY(first.input[3] == handsOf(rangeOf("AKs,QQ+")));
        QCOMPARE(first.board, std::string("Ah7c2d"));

        // Undo while job 1 runs: the trees it was started from are replaced.
        main.Undo();
        QVERIFY(handsOf(main.GetGlobalPlayerRange(3)->GetRange()) == handsOf(rangeOf("JJ")));
        QVERIFY(evolution->IsCalculationRunning());
        QTest::mouseClick(button, Qt::LeftButton);  // finish
        QTest::mouseClick(button, Qt::LeftButton);  // start again
        QVERIFY(gate.WaitForCalls(2));
        // The button was pressed twice with job 1 still held by the gate, so stopping did not wait
        // for it and the new start got the next number.
        QCOMPARE(evolution->GetJobID(), 2);
        const auto second = gate.GetCall(1);
        QVERIFY(second.input[3] == handsOf(rangeOf("JJ")));
        QVERIFY(second.input[0] == handsOf(rangeOf("AA")));

        gate.Release(0);
        QVERIFY(emitted.WaitFor(1));  // job 1's result is queued before job 2's
        // Released only after job 1's result has been emitted, so the outdated result reaches the
        // GUI thread first. A model that accepted whatever arrives would publish it, and the mark
        // would be 1.
        gate.Release(1);
        QTRY_COMPARE(published.count(), 1);
        QCoreApplication::processEvents();
        // Looks again after the remaining events have been handled, because the outdated result
        // could still be published after the first count of 1.
        QCOMPARE(published.count(), 1);
        const auto result =
            published.at(0).at(0).value<backend::intensiveCalculations::EquityEvolutionResult>();
        QCOMPARE(result[0][0].total, 2.0);
        QVERIFY(!evolution->IsCalculationRunning());
    }

    // An undo while an equity job runs hands the equity model the snapshot's ranges; the job
    // started afterwards publishes with them, the superseded one publishes nothing.
    void undoDuringAnEquityJob() {
        MainModelController main;
        equityTest::GatedEngine gate;
        auto* equity = main.GetEquityCalculationModel();
        equity->SetEngine(gate.engine());
        EmittedCounter emitted;
        connect(
            equity, &ui::EquityCalculationModel::equityCalculationFinishedInternal, this,
            [&emitted] { ++emitted.count; }, Qt::DirectConnection);
        QSignalSpy published(equity, &ui::EquityCalculationModel::equityCalculationFinished);
        controllerOf(main, 0).ReplaceHands(rangeOf("AA"));
        // KK is stored with all ranges and 22 then as a separate step, so one undo brings exactly
        // KK back while the job started with 22 is running.
        controllerOf(main, 3).ReplaceHands(rangeOf("KK"));
        main.StoreHandRangeState();
        controllerOf(main, 3).ReplaceHands(rangeOf("22"));
        main.StoreHandRangeState(controllerOf(main, 3));

        std::map<int, bool> ticked;
        for (int player = 0; player < kPlayers; ++player)
            ticked[player] = player == 0 || player == 3;
        equity->SetTickedRanges(ticked);  // as the view ticks: all ten keys
        // Both scripts count 10 trials. Player 3 has 9 of them in the first and 6 in the second,
        // so the 0.6 expected at the end is 6 / 10 from the second job, while the first would
        // point to 0.9.
        gate.SetScript(0, {{}, {}, equityTest::makeResult(10, {{1, 0}, {0, 0}, {0, 0}, {9, 0}})});
        gate.SetScript(1, {{}, {}, equityTest::makeResult(10, {{4, 0}, {0, 0}, {0, 0}, {6, 0}})});
        equity->StartEquityCalculations(ui::EquityCalculationModel::MonteCarlo);
        QVERIFY(gate.WaitForCalls(1));
        QVERIFY(gate.GetCall(0).input[3] == handsOf(rangeOf("22")));

        main.Undo();
        // Taken after the undo, since the earlier node may be gone by then. The published data
        // must name this same address, so a view can match the result to the range now in the
        // tree.
        const HandRange* restored = &main.GetGlobalPlayerRange(3)->GetRange();
        QCOMPARE(equity->GetPlayerRanges().at(3), restored);
        QVERIFY(handsOf(*restored) == handsOf(rangeOf("KK")));
        equity->StartEquityCalculations(ui::EquityCalculationModel::MonteCarlo);
        QVERIFY(gate.WaitForCalls(2));
        QVERIFY(gate.GetCall(1).input[3] == handsOf(rangeOf("KK")));

        gate.Release(0);
        QVERIFY(emitted.WaitFor(1));
        gate.Release(1);
        QTRY_COMPARE(published.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(published.count(), 1);
        const auto data =
            published.at(0).at(0).value<ui::EquityCalculationModel::PlayerToDataMap>();
        QCOMPARE(data.at(3).range, restored);
        QCOMPARE(data.at(3).equity, 0.6);
    }

    // The players' trees are written into one analysis document: a range added to any of them is
    // refused, with a message and nothing changed, once the document would hold more ranges than
    // it is read with; up to that, ranges are added.
    void playersTreesGrowOnlyAsFarAsTheDocumentIsRead() {
        MainModelController main;
        // Ten opening ranges of three groups each, and player 1's filled up to one short of the
        // limit.
        ui::HandRangeTreeModel* filled = main.GetGlobalPlayerRangeTreeModel(1);
        // The children are added directly to the tree, behind the model's back. Announcing a reset
        // around them keeps attached views from using stale rows.
        filled->BeginResetModel();
        auto* opening =
            backend::range::getRootsFirstChildAsRangeNode(*main.GetGlobalPlayerRangeTree(1));
        // The count starts at 4 * 10 = 40, the ten opening ranges with three groups each. Filling
        // up to the limit minus 1 leaves room for exactly one more range in all trees together.
        for (int i = 4 * kPlayers; i < backend::serialization::kMaxRangesPerFile - 1; ++i)
            opening->AddChild<TreeRangeNode>("g", true, TreeRangeNode::StandardColor);
        filled->EndResetModel();
        // A fresh node for each attempt, because InsertRangeIntoItem takes over the ownership of
        // the one it is given.
        const auto newRange = [] {
            return std::make_unique<TreeRangeNode>("new", true, TreeRangeNode::StandardColor);
        };
        ui::HandRangeTreeModel* first = main.GetGlobalPlayerRangeTreeModel(0);
        QSignalSpy refusedFirst(first, &ui::HandRangeTreeModel::changeRefused);
        QSignalSpy refusedFilled(filled, &ui::HandRangeTreeModel::changeRefused);
        QVERIFY(first->InsertRangeIntoItem(first->index(0, 0), newRange()).isValid());
        QCOMPARE(refusedFirst.count(), 0);
        // Both models must now refuse, although player 0's tree holds only five ranges: the limit
        // is on the document and not on the single tree. A refusal gives an invalid index, leaves
        // the row count alone and emits one signal on the model that was asked.
        for (ui::HandRangeTreeModel* model : {first, filled}) {
            const int rows = model->rowCount(model->index(0, 0));
            QVERIFY(!model->InsertRangeIntoItem(model->index(0, 0), newRange()).isValid());
            QCOMPARE(model->rowCount(model->index(0, 0)), rows);
        }
        QCOMPARE(refusedFirst.count(), 1);
        QCOMPARE(refusedFilled.count(), 1);
        // The reader's message, without its full stop.
        QVERIFY(refusedFirst.at(0).at(0).toString().contains(
            QString(backend::serialization::kTooManyRangesMessage).chopped(1)));
    }

    // Every EV/FE action adds a range to the analysis document, beside the players' trees: with
    // the players' trees filled up to the document's limit, the EV/FE editor refuses the action
    // that would go beyond it, with the reader's message and the tree as it was, and the document
    // stays one that is read back (and so auto-saved).
    void evFeActionsGrowOnlyAsFarAsTheDocumentIsRead() {
        MainModelController main;
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        // The editor model knows nothing of the players' trees, so it asks the controller through
        // this callback. The controller is captured by reference and must outlive the model, which
        // the order of declaration ensures.
        model.SetLimitCheck([&main](const backend::evFe::Tree& tree,
                                    const std::vector<const backend::range::Tree*>& trees) {
            return main.EvFeDocumentLimitProblem(tree, trees);
        });
        // The blinds, and the first player to decide.
        const std::vector<std::pair<int, QString>> blinds{
            {0, "player"}, {1, "sb"}, {2, "player"}, {3, "bb"}, {4, "player"}};
        for (const auto& step : blinds) model.AddNode(step.first, step.second);
        QCOMPARE(model.rowCount(), 6);
        // Reads the model's tree anew on each call, so the same question can be asked before and
        // after an action. A result that tests true means the document would be refused.
        const auto documentProblem = [&] {
            return main.EvFeDocumentLimitProblem(model.GetOrchestrator().tree,
                                                 model.GetRangeTrees());
        };
        // Player 1's tree filled until the document holds more ranges than it is read with, and
        // two taken out again: room for one range more.
        ui::HandRangeTreeModel* filled = main.GetGlobalPlayerRangeTreeModel(1);
        filled->BeginResetModel();
        auto* opening =
            backend::range::getRootsFirstChildAsRangeNode(*main.GetGlobalPlayerRangeTree(1));
        // Fills quickly to 20 below the limit and leaves the rest to the slower loop below. The
        // EV/FE tree brings ranges of its own, so the exact remaining room is found by asking and
        // not by calculation.
        for (int i = 4 * kPlayers; i < backend::serialization::kMaxRangesPerFile - 20; ++i)
            opening->AddChild<TreeRangeNode>("g", true, TreeRangeNode::StandardColor);
        QVERIFY(!documentProblem());
        TreeRangeNode* last = nullptr;
        // Adds one range at a time until the check objects. At that point the document is one
        // over, so removing one brings it to the limit and removing a second leaves room for a
        // single range.
        while (!documentProblem())
            last = opening->AddChild<TreeRangeNode>("g", true, TreeRangeNode::StandardColor);
        // releaseChild hands back the ownership of the node and reset destroys it. last is not to
        // be used after this; the next line therefore takes the new last child.
        opening->releaseChild(last).reset();
        opening->releaseChild(opening->GetChildren().back().get()).reset();
        QVERIFY(!documentProblem());
        filled->EndResetModel();

        // The first action fits, the second does not.
        model.AddNode(5, "fold");
        QCOMPARE(model.rowCount(), 7);
        QVERIFY(!documentProblem());
        const auto decisionBefore = evFeUiTest::rowMap(model, 5);
        // Created after the accepted fold, so any insertion it records would come from the refused
        // call.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QString refusal;
        // The editor reports a refusal by an exception. If none is thrown, refusal stays empty and
        // the search for the message below fails, so a missing refusal is not overlooked.
        try {
            model.AddNode(5, "call");
        } catch (const std::runtime_error& error) {
            refusal = QString::fromStdString(error.what());
        }
        QVERIFY2(
            refusal.contains(QString(backend::serialization::kTooManyRangesMessage).chopped(1)),
            qPrintable(refusal));
        QCOMPARE(model.rowCount(), 7);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(evFeUiTest::rowMap(model, 5), decisionBefore);
        QVERIFY(!documentProblem());
    }

    void replaceAndInsertStoreNothing() {
        MainModelController main;
        Tree tree;
        auto* node =
            tree.GetRoot().AddChild<TreeRangeNode>("new", true, TreeRangeNode::StandardColor);
        backend::range::HandRangeStringManipulator(node->GetRange()).SetRangeByUserString("AKo");
        // The test's tree stays a separate object, so the result is compared by content. The
        // player's current range must have moved along and point into the player's new tree, as
        // the next check shows.
        main.ReplaceGlobalPlayerRangeTree(4, tree);
        QVERIFY(main.GetGlobalPlayerRangeTree(4)->EqualsResolvingExternalReferences(tree));
        QCOMPARE(main.GetGlobalPlayerRange(4),
                 backend::range::getRootsFirstChildAsRangeNode(*main.GetGlobalPlayerRangeTree(4)));
        auto* model = main.GetGlobalPlayerRangeTreeModel(4);
        QCOMPARE(model->GetSelectedModelIndex(), model->index(0, 0));

        // Puts the new range under the player's top-level range and returns the node inside the
        // live tree.
        TreeRangeNode* inserted = main.InsertHandRange(4, "inserted", rangeOf("AKo"));
        QVERIFY(inserted != nullptr);
        QCOMPARE(QString::fromStdString(inserted->GetName()), QString("inserted"));
        QCOMPARE(inserted->GetParent(), main.GetGlobalPlayerRange(4));
        // Neither call made a history row. A caller who wants an undo step has to store one
        // afterwards.
        QCOMPARE(main.GetMainHistoryTableModel()->rowCount(), 0);
    }

    // Monte Carlo jobs of both calculation models run until told to stop; destroying the
    // controller stops them and returns.
    void destroyingDuringMonteCarloJobsReturns() {
        // Held by a pointer so that the test can destroy it at a chosen moment, while both jobs
        // are running.
        auto main = std::make_unique<MainModelController>();
        controllerOf(*main, 0).ReplaceHands(rangeOf("AA,KK,QQ"));
        controllerOf(*main, 1).ReplaceHands(rangeOf("AKs,AQs,JTs"));
        main->GetCardsModel()->SetBoardCards(QStringLiteral("Ah7c2d"));
        auto* equity = main->GetEquityCalculationModel();
        equity->SetTickedRanges({{0, true}, {1, true}});
        equity->StartEquityCalculations(ui::EquityCalculationModel::MonteCarlo);
        QVERIFY(equity->GetJobID() > 0);
        auto* evolution = main->GetEquityEvolutionCalculationModel();
        QSignalSpy interim(evolution, &ui::EquityEvolutionCalculationModel::interimResultYielded);
        // The ranges passed are those inside the controller's own trees, so the job has to be
        // stopped before the trees are destroyed with the controller.
        evolution->StartCalculations({{0, &main->GetGlobalPlayerRange(0)->GetRange()},
                                      {1, &main->GetGlobalPlayerRange(1)->GetRange()}},
                                     ui::EquityEvolutionCalculationModel::MonteCarlo);
        QVERIFY(evolution->IsCalculationRunning());
        QVERIFY(interim.wait(30000));  // the sampling really runs
        main.reset();                  // must not wait for ever on the running jobs
    }

    // The EV/FE model's Monte Carlo run on a tree the controller does not own is stopped and
    // waited for when the controller goes.
    void destroyingDuringAnEvFeRunReturns() {
        // The EV/FE tree is a separate object that outlives the controller. That allows the job to
        // be queried after the controller is gone.
        auto main = std::make_unique<MainModelController>();
        auto tree =
            std::make_unique<ui::EVFETreeModel>(0.5, 1.0, 2, 0.0, std::vector<double>{}, "$");
        evFeUiTest::setBaseRange(*tree, 0, "random");
        evFeUiTest::setBaseRange(*tree, 1, "random");
        // Each call returns the node it added, so the chain is one line of play: player 0 raises
        // to 0.5, player 1 raises to 1.0, player 0 calls, player 1 checks, and the line ends in
        // the equity evaluation the sampling needs.
        tree->GetOrchestratorRootNode()
            .AddPlayerNode(0)
            .AddRaiseNode("random", 0.5)
            .AddPlayerNode(1)
            .AddRaiseNode("random", 1.0)
            .AddPlayerNode(0)
            .AddCallNode("random")
            .AddPlayerNode(1)
            .AddCheckNode("random")
            .AddEquityEvaluationNode();
        auto* evFe = main->GetEVFECalculationModel();
        QVERIFY(evFe != nullptr);
        QSignalSpy interim(evFe, &ui::EVFECalculationModel::interimResultYielded);
        evFe->StartCalculations(*tree, ui::EVFECalculationModel::MonteCarlo);
        QVERIFY(interim.wait(30000));
        main.reset();
        // Asked directly after the reset with no waiting, so the destruction itself must have
        // waited for the run to end.
        QVERIFY(!tree->GetExistingEvaluationJob()->IsRunning());
    }

    // The pool's threads are joined before any calculation model goes: a job that returns only
    // some time after its stop has returned before either model's destruction.
    void thePoolIsJoinedBeforeTheModelsGo() {
        // Shared between the pool thread and the test thread and guarded by its mutex. sequence
        // numbers the two events in the order they happen, and -1 marks an event that has not
        // happened. The shared pointer held by the engine and the callbacks keeps it alive for
        // whoever finishes last.
        struct Order {
            std::mutex mutex;
            std::condition_variable changed;
            bool started = false;
            bool modelGone = false;
            int sequence = 0;
            int jobReturned = -1;
            int firstModelGone = -1;
        };
        auto order = std::make_shared<Order>();
        auto main = std::make_unique<MainModelController>();
        auto* evolution = main->GetEquityEvolutionCalculationModel();
        evolution->SetEngine([order](const backend::intensiveCalculations::WeightedRanges&,
                                     const std::string&, const std::string&, int, int,
                                     std::atomic<bool>& abort,
                                     const ui::EquityEvolutionCalculationModel::InterimCallback&) {
            // Held for the whole engine call except during the waits, which release it. That is
            // when the test thread can read started and the destroyed handlers can take the lock.
            std::unique_lock<std::mutex> lock(order->mutex);
            order->started = true;
            order->changed.notify_all();
            // Nothing notifies on the stop flag: look at it every millisecond.
            for (int look = 0; look < 30000 && !abort.load(); ++look)
                order->changed.wait_for(lock, std::chrono::milliseconds(1));
            // Lingers after the stop; a model destroyed meanwhile would end the wait at once.
            order->changed.wait_for(lock, std::chrono::milliseconds(300),
                                    [&] { return order->modelGone; });
            // In the right order the job takes number 1 and the first destroyed model 2. If a
            // model went first, it would take 1, wake the lingering job, and the job would get 2,
            // which fails the final comparison.
            order->jobReturned = ++order->sequence;
            return ui::EquityEvolutionCalculationModel::Result{};
        });
        const auto noteGone = [order] {
            std::lock_guard<std::mutex> lock(order->mutex);
            // Connected to both models, but only the first destruction is numbered, because the
            // job must have returned before either of them goes, whichever comes first.
            if (order->firstModelGone < 0) order->firstModelGone = ++order->sequence;
            order->modelGone = true;
            order->changed.notify_all();
        };
        // Direct, so the moment is noted during the destruction itself and not when an event loop
        // next runs.
        connect(evolution, &QObject::destroyed, this, noteGone, Qt::DirectConnection);
        connect(main->GetEquityCalculationModel(), &QObject::destroyed, this, noteGone,
                Qt::DirectConnection);
        const HandRange range = rangeOf("AA");
        evolution->StartCalculations({{0, &range}, {1, &range}},
                                     ui::EquityEvolutionCalculationModel::MonteCarlo);
        {
            std::unique_lock<std::mutex> lock(order->mutex);
            // Waits until the engine is really inside its call. If the controller went before
            // that, the job might be stopped without having run, and jobReturned would stay at -1.
            QVERIFY(order->changed.wait_for(lock, std::chrono::seconds(30),
                                            [&] { return order->started; }));
        }
        main.reset();
        QVERIFY(order->jobReturned > 0);
        QVERIFY(order->firstModelGone > order->jobReturned);
    }
};

CORVANE_QTEST_MAIN(MainModelControllerTest)
#include "mainModelControllerTest.moc"
