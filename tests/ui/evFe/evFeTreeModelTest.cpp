// The EV/FE tree list model: rows in pre-order, the edit table, removal, memento loading, and
// seeded random builds checked against an independent walk of the tree.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>

#include "backend/evFe/tree.h"
#include "backend/evFe/treeRules.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "support/qtTestMain.h"
#include "ui/evFe/evFeModelTestSupport.h"

using backend::evFe::NodeType;
using backend::evFe::TreeNode;
using namespace evFeUiTest;

namespace {

// The types of the rows, in row order.
QStringList rowTypes(const ui::EVFETreeModel& model) {
    QStringList types;
    for (int row = 0; row < model.rowCount(); ++row) {
        types << rowMap(model, row).value("type").toString();
    }
    return types;
}

// The root's row map has no "parent" entry, so the default of -1 marks it. A lost "parent" entry
// on another row would show up as -1 too and fail the comparison.
QList<int> rowParents(const ui::EVFETreeModel& model) {
    QList<int> parents;
    for (int row = 0; row < model.rowCount(); ++row) {
        parents << rowMap(model, row).value("parent", -1).toInt();
    }
    return parents;
}

// Steps "add ROW KIND" and "rm ROW".
void runScript(ui::EVFETreeModel& model, const QStringList& script) {
    for (const QString& step : script) {
        // Any first word other than "add" is taken as a removal. The kind is read with value(2),
        // so a step such as "add 0" passes an empty kind instead of reading past the end of the
        // list.
        const QStringList parts = step.split(' ');
        if (parts[0] == "add") {
            model.AddNode(parts[1].toInt(), parts.value(2));
        } else {
            model.RemoveNode(parts[1].toInt());
        }
    }
}

// On a new model these steps give the rows root 0, player 1, raise 2, player 3, raise 4. Scripts
// that continue from here count on the last blind being row 4, so their next step is usually "add
// 4 player", which makes row 5.
const QStringList kBlinds = {"add 0 player", "add 1 sb", "add 2 player", "add 3 bb"};

// Checks the rows against an independent pre-order walk, and "parent" and "kids" against the tree.
void checkRowsAgainstWalk(ui::EVFETreeModel& model) {
    std::vector<const TreeNode*> walk;
    preOrder(*model.GetOrchestrator().tree.GetRoot(), walk);
    // The sizes are compared first because the loop indexes the walk by row. A failed QCOMPARE
    // returns from this helper, so a model with too many rows never reads past the end of the
    // walk.
    QCOMPARE(model.rowCount(), static_cast<int>(walk.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        const TreeNode* node = walk[static_cast<std::size_t>(row)];
        QCOMPARE(model.GetTreeNodeForIndex(row), node);
        QCOMPARE(model.GetIndexForTreeNode(*node), row);
        const QVariantMap map = rowMap(model, row);
        QCOMPARE(map.value("modelIdx").toInt(), row);
        // The root must lack the "parent" key altogether; a value of -1 would not do here. Every
        // other row must name its parent's current row, which changes when nodes are added or
        // removed further up.
        if (node->GetParent() == nullptr) {
            QVERIFY(!map.contains("parent"));
        } else {
            QCOMPARE(map.value("parent").toInt(), model.GetIndexForTreeNode(*node->GetParent()));
        }
        // "kids" holds row numbers in the order of the node's children. Each link is checked both
        // ways: the kid's own "parent" must lead back to this row, and the kid's row must give the
        // very child object at that position.
        const QVariantList kids = map.value("kids").toList();
        QCOMPARE(kids.size(), static_cast<int>(node->GetChildren().size()));
        for (int k = 0; k < kids.size(); ++k) {
            QCOMPARE(rowMap(model, kids[k].toInt()).value("parent").toInt(), row);
            QCOMPARE(model.GetTreeNodeForIndex(kids[k].toInt()),
                     node->GetChildren()[static_cast<std::size_t>(k)].get());
        }
    }
}

// Counts the node itself as well as all its descendants, so the result is the number of rows that
// disappear when the node is removed.
int countNodes(const TreeNode& node) {
    int count = 1;
    for (const auto& child : node.GetChildren()) count += countNodes(*child);
    return count;
}

int countKind(const TreeNode& node, const QString& type, const ui::EVFETreeModel& model) {
    // The comparison's bool counts as 0 or 1. The type is read through the model's row of the
    // node, so the model must be up to date with the tree when this is called.
    int count = rowMap(model, model.GetIndexForTreeNode(node)).value("type").toString() == type;
    for (const auto& child : node.GetChildren()) count += countKind(*child, type, model);
    return count;
}

// Maps a key offered in "followUpNodes" to the "type" of the row it creates: both blinds, a bet
// and a raise all become rows of type "raise", while other keys are their own type.
QString typeOfKey(const QString& key) {
    if (key == "sb" || key == "bb" || key == "bet" || key == "raise") return "raise";
    return key;
}

}  // namespace

// The test functions build their own models, so none depends on what another left behind. Most
// attach a ModelTester before the edits or loads they examine, so that the model's signals are
// watched while its rows change.
class EvFeTreeModelTest : public QObject {
    Q_OBJECT

private slots:
    void newModelHasOneRowAndDefaultStacks() {
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        ModelTester tester(&model);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(rowTypes(model), QStringList{"root"});
        const auto* root = model.GetOrchestrator().tree.GetRoot();
        // With an empty stack list the model gives each of the two players a stack of 100; the
        // model further down shows that a given list is kept as it is.
        QCOMPARE(root->GetStackSizes(), (std::vector<double>{100.0, 100.0}));
        QCOMPARE(model.GetOrchestratorRootNode().node,
                 static_cast<TreeNode*>(model.GetOrchestrator().tree.GetRoot()));
        QCOMPARE(model.GetRangeTrees().size(), std::size_t{2});
        // The list holds pointers to the orchestrator's own range trees, not to copies, so an edit
        // made through it reaches the ranges that the tree uses.
        QCOMPARE(model.GetRangeTrees()[1], &model.GetOrchestrator().rangeTrees[1]);
        // Rows just past the end and below zero both give a null pointer, and a node that belongs
        // to another model gives row -1. Callers can therefore test the result instead of checking
        // the range first.
        QCOMPARE(model.GetTreeNodeForIndex(1), nullptr);
        QCOMPARE(model.GetTreeNodeForIndex(-1), nullptr);
        ui::EVFETreeModel other(0.5, 1.0, 2, 0.0, {}, "$");
        QCOMPARE(model.GetIndexForTreeNode(*other.GetTreeNodeForIndex(0)), -1);

        ui::EVFETreeModel withStacks(1.0, 2.0, 3, 5.0, {10, 20, 30}, "EUR");
        QCOMPARE(withStacks.GetOrchestrator().tree.GetRoot()->GetStackSizes(),
                 (std::vector<double>{10, 20, 30}));
        QCOMPARE(rowMap(withStacks, 0).value("currencySymbol").toString(), QString("EUR"));
    }

    // Qt Test runs edits() once for each row here. The columns are the steps, the expected row
    // types and the expected parent rows, with -1 for the root.
    void edits_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QList<int>>("parents");
        QTest::newRow("blind chain")
            << kBlinds << QStringList{"root", "player", "raise", "player", "raise"}
            << QList<int>{-1, 0, 1, 2, 3};
        // The call is row 6 and its player node row 7. The fold is the second child of row 5, and
        // in pre-order it comes after the whole subtree of the first child: it becomes row 8 with
        // parent 5, not row 7.
        QTest::newRow("later sibling goes after the first child's subtree")
            << (kBlinds + QStringList{"add 4 player", "add 5 call", "add 6 player", "add 5 fold"})
            << QStringList{"root",   "player", "raise",  "player", "raise",
                           "player", "call",   "player", "fold"}
            << QList<int>{-1, 0, 1, 2, 3, 4, 5, 6, 5};
        // The check goes below row 7 and takes row 8, so the fold moves from 8 to 9. Its parent
        // stays 5, since only rows after the new one are renumbered.
        QTest::newRow("a node added inside moves the later rows down")
            << (kBlinds + QStringList{"add 4 player", "add 5 call", "add 6 player", "add 5 fold",
                                      "add 7 check"})
            << QStringList{"root",   "player", "raise",  "player", "raise",
                           "player", "call",   "player", "check",  "fold"}
            << QList<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 5};
        // Kinds are matched with their case: "player" is accepted at the root in the other
        // scripts, while "Player" adds nothing.
        QTest::newRow("unknown kinds add nothing")
            << QStringList{"add 0 Player", "add 0", "add 0 flop", "add 0 RAISE"}
            << QStringList{"root"} << QList<int>{-1};
        // Only the end node is accepted. After it the root refuses a player, the end node refuses
        // a board below it, and row 7 does not exist. The same "add 0 player" succeeds on a root
        // without children.
        QTest::newRow("refused additions add nothing")
            << QStringList{"add 0 check",  "add 0 sb",    "add 0 equityEvaluation",
                           "add 0 player", "add 1 board", "add 7 player"}
            << QStringList{"root", "equityEvaluation"} << QList<int>{-1, 0};
        // The call is row 6 and the fold row 7 before the removal; afterwards the fold moves up to
        // row 6 and keeps row 5 as its parent.
        QTest::newRow("removal takes the subtree and renumbers")
            << (kBlinds + QStringList{"add 4 player", "add 5 call", "add 5 fold", "rm 6"})
            << QStringList{"root", "player", "raise", "player", "raise", "player", "fold"}
            << QList<int>{-1, 0, 1, 2, 3, 4, 5};
        QTest::newRow("removal of a middle subtree")
            << (kBlinds + QStringList{"rm 3"}) << QStringList{"root", "player", "raise"}
            << QList<int>{-1, 0, 1};
        // The root itself cannot be removed: the step takes everything below it, and the model
        // never falls to zero rows.
        QTest::newRow("removing row 0 keeps only the root")
            << (kBlinds + QStringList{"rm 0"}) << QStringList{"root"} << QList<int>{-1};
        QTest::newRow("removing a row without node changes nothing")
            << QStringList{"add 0 board", "rm 5", "rm -1"} << QStringList{"root", "board"}
            << QList<int>{-1, 0};
        QTest::newRow("boards below the root and below a board")
            << QStringList{"add 0 board", "add 1 board", "add 2 equityEvaluation"}
            << QStringList{"root", "board", "board", "equityEvaluation"} << QList<int>{-1, 0, 1, 2};
    }

    void edits() {
        QFETCH(QStringList, script);
        QFETCH(QStringList, types);
        QFETCH(QList<int>, parents);
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        ModelTester tester(&model);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        runScript(model, script);
        // Each step gives exactly one dataChanged, even one that was refused or named no row: the
        // four unknown kinds leave a single row but still give four signals.
        QCOMPARE(changed.count(), script.size());
        for (const auto& arguments : changed) {
            QCOMPARE(arguments[0].toModelIndex().row(), 0);
            // An empty role list means, by Qt's convention, that all roles may have changed, so
            // views reread the rows completely.
            QVERIFY(arguments[2].value<QVector<int>>().isEmpty());
        }
        // Only the last signal can be checked against the final row count, because earlier ones
        // were sent while the model had other sizes.
        if (!changed.isEmpty()) {
            QCOMPARE(changed.last()[1].toModelIndex().row(), model.rowCount() - 1);
        }
        QCOMPARE(rowTypes(model), types);
        QCOMPARE(rowParents(model), parents);
        checkRowsAgainstWalk(model);
    }

    void betTakesTheWholeRangeAndCheckTheRest() {
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        setBaseRange(model, 0, "random");
        setBaseRange(model, 1, "random");
        runScript(model, kBlinds + QStringList{"add 4 player", "add 5 call", "add 6 player",
                                               "add 7 check", "add 8 board", "add 9 player"});
        // The blinds end at row 4, and the six further steps each add one node below the last:
        // player 5, call 6, player 7, check 8, board 9, player 10.
        const int decision = 10;
        QCOMPARE(rowMap(model, decision).value("type").toString(), QString("player"));
        const QVariantMap offered = rowMap(model, decision).value("followUpNodes").toMap();
        QVERIFY(offered.contains("bet"));
        QVERIFY(offered.contains("check"));
        QVERIFY(!offered.contains("raise"));
        model.AddNode(decision, "bet");
        const QVariantMap bet = rowMap(model, decision + 1);
        QCOMPARE(bet.value("type").toString(), QString("raise"));
        // A new bet starts at the smallest allowed size, which is 1.0 here, equal to this model's
        // big blind.
        QCOMPARE(bet.value("raiseSizeBy").toDouble(), bet.value("minimumRaiseSizeBy").toDouble());
        QCOMPARE(bet.value("raiseSizeBy").toDouble(), 1.0);
        // 1326 is 52 * 51 / 2, the number of two-card hands. The new board has no cards chosen
        // yet, so none of the hands are blocked.
        QCOMPARE(bet.value("rangeSizeCombinations").toDouble(), 1326.0);
        // A bet shares the row type "raise" with the blinds; the absence of this key tells it
        // apart from a posted blind.
        QVERIFY(!bet.contains("blindPosition"));

        auto* betNode =
            static_cast<backend::evFe::ActionNode*>(model.GetTreeNodeForIndex(decision + 1));
        // The lookup gives a const node, and the cast allows the bet's range to be narrowed in
        // place, as a user's edit would do, without going through the model.
        auto* betRange = const_cast<backend::range::TreeRangeNode*>(
            resolve(betNode->GetRangeNode(betNode->GetPlayer())));
        backend::range::HandRangeStringManipulator(betRange->GetRange())
            .SetRangeByUserString("AA,KK");
        model.AddNode(decision, "check");
        // The check is the bet's next sibling and the bet has no subtree, so it lands directly
        // after it. It receives what the bet no longer holds: AA and KK are 6 combinations each,
        // which leaves 1326 - 12 = 1314.
        const QVariantMap check = rowMap(model, decision + 2);
        QCOMPARE(check.value("type").toString(), QString("check"));
        QCOMPARE(check.value("rangeSizeCombinations").toDouble(), 1326.0 - 12.0);
    }

    // The editor keeps the trees' node limit: at the limit an addition throws the limit's
    // message (the view shows it) and changes no row.
    void additionsStopAtTheNodeLimit() {
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        // Filled past the editor's rules, as a file may be: the limit is the tree's.
        backend::evFe::Orchestrator& orchestrator = model.GetOrchestrator();
        while (backend::evFe::countTreeNodes(*orchestrator.tree.GetRoot()) <
               backend::evFe::kMaxTreeNodes) {
            orchestrator.tree.GetRoot()->AppendChild(
                std::make_unique<backend::evFe::EquityEvaluationNode>(
                    &orchestrator.tableProperties));
        }
        // The nodes were appended to the tree directly, so the model's rows lag behind until this
        // call.
        model.Update();
        QCOMPARE(static_cast<std::size_t>(model.rowCount()), backend::evFe::kMaxTreeNodes);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // The root already has end nodes, and a player there would normally be refused without an
        // exception. That it throws here shows that the limit takes precedence over the silent
        // refusal.
        for (const char* kind : {"equityEvaluation", "player", "board"}) {
            try {
                model.AddNode(0, kind);
                QFAIL("added");
            } catch (const std::runtime_error& error) {
                QCOMPARE(QString(error.what()), QString(backend::evFe::kTooManyTreeNodesMessage));
            }
        }
        // No insertion may have been announced before the exception, or views would count a row
        // that the tree does not have.
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(static_cast<std::size_t>(model.rowCount()), backend::evFe::kMaxTreeNodes);
    }

    void boardCopiesTheNearestBoardAbove() {
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        runScript(model, QStringList{"add 0 board"});
        auto* flop = static_cast<backend::evFe::BoardCardNode*>(model.GetTreeNodeForIndex(1));
        // With no board above to copy from, a new board has an empty card mask but already counts
        // three cards, as a flop whose cards are still to come.
        QCOMPARE(flop->GetCards(), std::uint64_t{0});
        QCOMPARE(flop->GetNumberOfBoardCards(), 3);
        flop->SetCards(backend::intensiveCalculations::getBoardFromNonSeperatedString("AhTd2c"), 0,
                       3);
        model.Update();
        model.AddNode(1, "board");
        const auto* copy =
            static_cast<const backend::evFe::BoardCardNode*>(model.GetTreeNodeForIndex(2));
        QCOMPARE(copy->GetCards(), flop->GetCards());
        // The copy keeps the count of three as well: adding a board below a flop does not by
        // itself make it a turn with four cards.
        QCOMPARE(copy->GetNumberOfBoardCards(), 3);
    }

    void loadFromMementoResetsThenAnnounces() {
        ui::EVFETreeModel source(0.5, 1.0, 3, 2.0, {50, 60, 70}, "$");
        runScript(source, kBlinds + QStringList{"add 4 player", "add 5 fold", "add 5 call"});
        const backend::serialization::EvFeInternalTreeMemento memento(source.GetOrchestrator().tree,
                                                                      source.GetRangeTrees());
        // The receiving model differs from the source in player count, pot and stacks, so the rows
        // can only agree if the memento brings these values along.
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        ModelTester tester(&model);
        QStringList order;
        QStringList typesOnReset;
        connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [&] { order << "begin"; });
        // The types are captured inside the reset handler, because views reread the model at that
        // moment. The new tree must already be in place when modelReset is sent, not only by the
        // later dataChanged.
        connect(&model, &QAbstractItemModel::modelReset, this, [&] {
            order << "reset";
            typesOnReset = rowTypes(model);
        });
        connect(&model, &QAbstractItemModel::dataChanged, this, [&] { order << "changed"; });
        model.LoadFromMemento(memento);
        QCOMPARE(order, (QStringList{"begin", "reset", "changed"}));
        QCOMPARE(typesOnReset, rowTypes(source));
        QCOMPARE(rowTypes(model), rowTypes(source));
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(rowMap(model, row), rowMap(source, row));
        }
        checkRowsAgainstWalk(model);
    }

    void refusedMementoKeepsTheTreeAndEndsTheReset() {
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        runScript(model, kBlinds);
        ModelTester tester(&model);
        const QStringList before = rowTypes(model);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        bool thrown = false;
        try {
            model.LoadFromMemento(
                backend::serialization::mementoFromText("<notRoot/>", model.GetRangeTrees()));
        } catch (const std::exception&) {
            thrown = true;
        }
        QVERIFY(thrown);
        // One finished reset shows that the exception came after the reset had begun, and that the
        // reset was still ended on the way out. Without that end, attached views would stay in the
        // middle of a reset.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(rowTypes(model), before);
        checkRowsAgainstWalk(model);
    }

    // Seeded random builds: add a kind a random row offers (the siblings' ranges edited at random
    // first) or remove a random row; every step is checked against the tree itself.
    void randomBuildsAgreeWithTheTree() {
        const auto hands = allHands();
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            // The standard fixes the output of mt19937, and the draws use plain remainders instead
            // of the library's distributions, whose results vary between implementations. A
            // failing seed therefore repeats the same draws.
            std::mt19937 random(seed);
            ui::EVFETreeModel model(0.5, 1.0, 3, 0.0, {40, 60, 80}, "$");
            ModelTester tester(&model);
            for (int player = 0; player < 3; ++player) {
                std::vector<unsigned long long> chosen;
                for (auto hand : hands) {
                    // Keeps about two of three hands, so the players start with different,
                    // incomplete ranges and a wrong inheritance shows up.
                    if (random() % 3 != 0) chosen.push_back(hand);
                }
                backend::range::HandRangeBinaryManipulator(baseRange(model, player).GetRange())
                    .AddHands(chosen, 1000);
            }
            for (int step = 0; step < 60; ++step) {
                const int rows = model.rowCount();
                if (rows > 1 && random() % 5 == 0) {
                    // Picks from 1 to rows - 1, never the root: with 5 rows the remainder is 0 to
                    // 3 and the row 1 to 4.
                    const int row =
                        1 + static_cast<int>(random() % static_cast<unsigned>(rows - 1));
                    // Counted before the removal, since the node and its subtree no longer exist
                    // afterwards.
                    const int removed = countNodes(*model.GetTreeNodeForIndex(row));
                    model.RemoveNode(row);
                    QCOMPARE(model.rowCount(), rows - removed);
                    checkRowsAgainstWalk(model);
                    continue;
                }
                const int row = static_cast<int>(random() % static_cast<unsigned>(rows));
                // A QVariantMap returns its keys sorted, so the same random number picks the same
                // kind in every run. A row that offers nothing uses up the step without a change.
                const QStringList keys = rowMap(model, row).value("followUpNodes").toMap().keys();
                if (keys.isEmpty()) continue;
                const QString key =
                    keys[static_cast<int>(random() % static_cast<unsigned>(keys.size()))];
                TreeNode* node = model.GetTreeNodeForIndex(row);
                const bool isAction =
                    typeOfKey(key) != key || key == "call" || key == "fold" || key == "check";
                // The expected hands are worked out from the ranges before the addition,
                // independently of the model's own calculation.
                std::set<unsigned long long> expected;
                if (isAction) {
                    // The cast relies on action kinds being offered only at player nodes; the
                    // player found there is the one whose range the new action divides.
                    const auto& decision = static_cast<const backend::evFe::PlayerNode&>(*node);
                    const int actor = decision.GetPlayer();
                    for (const auto& sibling : node->GetChildren()) {
                        auto* range = const_cast<backend::range::TreeRangeNode*>(
                            resolve(sibling->GetRangeNode(actor)));
                        // Adds about one hand in seven to each sibling, including hands that
                        // another sibling has or that the player does not hold at this point, so
                        // overlapping ranges are covered too.
                        std::vector<unsigned long long> extra;
                        for (auto hand : hands) {
                            if (random() % 7 == 0) extra.push_back(hand);
                        }
                        backend::range::HandRangeBinaryManipulator(range->GetRange())
                            .AddHands(extra, 1000);
                    }
                    // The hands available to the player are read from the node above the decision.
                    // A hand is expected only if its weight there is exactly 1000 and no sibling
                    // contains it: one held at 1000 but already in a call's range is not expected
                    // in a new fold.
                    const auto* there = resolve(node->GetParent()->GetRangeNode(actor));
                    for (auto hand : hands) {
                        if (there->GetRange().GetWeightOfHand(hand) != 1000) continue;
                        bool taken = false;
                        for (const auto& sibling : node->GetChildren()) {
                            taken = taken || resolve(sibling->GetRangeNode(actor))
                                                 ->GetRange()
                                                 .ContainsHand(hand);
                        }
                        if (!taken) expected.insert(hand);
                    }
                }
                // Counted by row type and not by key, so a new bet raises the same count as the
                // blinds already in the tree.
                const int before =
                    countKind(*model.GetOrchestrator().tree.GetRoot(), typeOfKey(key), model);
                const std::size_t children = node->GetChildren().size();
                model.AddNode(row, key);
                QCOMPARE(countKind(*model.GetOrchestrator().tree.GetRoot(), typeOfKey(key), model),
                         before + 1);
                QCOMPARE(model.rowCount(), rows + 1);
                QCOMPARE(node->GetChildren().size(), children + 1);
                // A new node is appended as the last child, whatever its kind, so back() finds it
                // without knowing its row.
                const TreeNode& added = *node->GetChildren().back();
                QCOMPARE(rowMap(model, model.GetIndexForTreeNode(added)).value("type").toString(),
                         typeOfKey(key));
                if (isAction) {
                    const auto& action = static_cast<const backend::evFe::ActionNode&>(added);
                    const auto& range =
                        resolve(action.GetRangeNode(action.GetPlayer()))->GetRange();
                    for (auto hand : hands) {
                        // All hands are compared, not just the expected ones, so a surplus hand or
                        // a partial weight fails as well as a missing hand.
                        QCOMPARE(range.GetWeightOfHand(hand), expected.count(hand) ? 1000 : 0);
                    }
                }
                checkRowsAgainstWalk(model);
            }
            const backend::serialization::EvFeInternalTreeMemento memento(
                model.GetOrchestrator().tree, model.GetRangeTrees());
            // The finished random tree goes through a memento into a model set up for two players
            // instead of three. Equal row maps then show that structure, table values and the
            // figures derived from the ranges survive the trip.
            ui::EVFETreeModel loaded(0.5, 1.0, 2, 0.0, {}, "$");
            loaded.LoadFromMemento(memento);
            QCOMPARE(loaded.rowCount(), model.rowCount());
            for (int row = 0; row < model.rowCount(); ++row) {
                QCOMPARE(rowMap(loaded, row), rowMap(model, row));
            }
        }
    }
};

// The Q_OBJECT class is declared in this source file, so moc's output has to be included at its
// end; without it the class's meta-object would be undefined when linking.
CORVANE_QTEST_MAIN(EvFeTreeModelTest)
#include "evFeTreeModelTest.moc"
