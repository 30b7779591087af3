// The map of one EV/FE node: keys by node kind, the kinds offered below a node, the board
// picker's data, the hand thumbnail against card masks, the position names and the messages.

#include <QtTest>
#include <random>
#include <set>

#include "backend/evFe/treeRules.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/range/element.h"
#include "support/qtTestMain.h"
#include "ui/evFe/evFeModelTestSupport.h"
#include "ui/model/evFe/evFeNodeData.h"

using backend::evFe::BoardCardNode;
using backend::evFe::OrchestratorNode;
using backend::evFe::TreeNode;
using namespace evFeUiTest;

namespace {

// The text is card codes run together without separators, so "QsJs9s8h" stands for four cards.
// Only the board-against-parent shape needs the raw value, because it overwrites a node's cards
// directly instead of adding a node from text.
std::uint64_t cards(const char* text) {
    return backend::intensiveCalculations::getBoardFromNonSeperatedString(text);
}

// QVariantMap keeps its keys sorted, so the expected lists in the tests have to be written in
// alphabetical order, not in the order in which the keys were inserted.
QStringList keysOf(const QVariantMap& map) {
    return map.keys();
}

// Blinds posted with the players' whole ranges; returns the handle on the big-blind post.
OrchestratorNode postBlinds(ui::EVFETreeModel& model) {
    // Adds four nodes in one line of descent. On a fresh tree they become rows 1 to 4 after the
    // next Update(): player 0, the 0.5 post, player 1, the 1.0 post. Several tests rely on these
    // fixed row numbers.
    return model.GetOrchestratorRootNode()
        .AddPlayerNode(0)
        .AddRaiseNode("random", 0.5)
        .AddPlayerNode(1)
        .AddRaiseNode("random", 1.0);
}

// Labels are unique per entry, so the first match is enough, for example "random1" to "random5"
// for the unknown cards.
QVariantMap entryOf(const QVariantList& boardData, const QString& label) {
    for (const auto& entry : boardData) {
        if (entry.toMap().value("label").toString() == label) return entry.toMap();
    }
    // An unknown label yields an empty map, in which no key is present. A test that checks for an
    // absent key must therefore pass a label that exists.
    return {};
}

// The result follows the order of the picker's entries, not the order in which cards were given: a
// board typed as "AhTd" comes back as Td, Ah. The entries run suit by suit, diamonds, hearts,
// spades, clubs, with the random placeholders last.
QStringList selectedLabels(const QVariantList& boardData, const char* key = "selected") {
    QStringList labels;
    for (const auto& entry : boardData) {
        // An entry without the key counts as not marked, since value() then returns an invalid
        // QVariant and toBool() on it is false.
        if (entry.toMap().value(key).toBool()) labels << entry.toMap().value("label").toString();
    }
    return labels;
}

}  // namespace

// Every test builds its own model, so no state passes between them. After changing the tree a test
// calls Update() before it looks up new rows; checks that go straight to evFeNodeData functions
// read the node itself and can do without.
class EvFeNodeDataTest : public QObject {
    Q_OBJECT

private slots:
    void rootOfANewTree() {
        // There is no Update() in this test: the constructor alone has to leave a readable row 0.
        // The 1.0 comes back as bigBlind and the "$" as currencySymbol, and the 2 is the number of
        // players, hence the two-element result lists below.
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        const QVariantMap root = rowMap(model, 0);
        QCOMPARE(root.value("type").toString(), QString("root"));
        QVERIFY(!root.contains("parent"));
        QCOMPARE(root.value("kids").toList(), QVariantList());
        QCOMPARE(root.value("modelIdx").toInt(), 0);
        QCOMPARE(root.value("currencySymbol").toString(), QString("$"));
        QCOMPARE(root.value("bigBlind").toDouble(), 1.0);
        const QVariantMap offered = root.value("followUpNodes").toMap();
        QCOMPARE(keysOf(offered), (QStringList{"board", "equityEvaluation", "player"}));
        QCOMPARE(offered.value("player").toMap(), (QVariantMap{{"playerID", 0}}));
        // A missing key would also read as an empty map; that "board" is really offered is settled
        // by the key list checked above.
        QCOMPARE(offered.value("board").toMap(), QVariantMap());
        // With nothing below it the root is itself an open path, so a new tree starts out with
        // this error on its only row.
        QCOMPARE(root.value("errorMessage").toString(), QString("no end node at end of path"));
        QCOMPARE(root.value("winCombinations").toList(), (QVariantList{0.0, 0.0}));
        QCOMPARE(root.value("splitCombinations").toList(), (QVariantList{0.0, 0.0}));
        QCOMPARE(root.value("sampleCombinations").toDouble(), 0.0);
        QCOMPARE(root.value("expectedValues").toList(), (QVariantList{0.0, 0.0}));
        QVERIFY(!root.contains("visitPercentage"));
        QVERIFY(!root.contains("warningMessage"));

        // Only the display role carries the map. Other roles, and a row past the end, must give an
        // invalid QVariant.
        QVERIFY(!model.data(model.index(0, 0), Qt::DecorationRole).isValid());
        QVERIFY(!model.data(model.index(0, 0), Qt::EditRole).isValid());
        QVERIFY(!model.data(model.index(1, 0), Qt::DisplayRole).isValid());
    }

    // Builds the tree step by step and updates after each step, because the kinds offered below a
    // node depend on how far the blinds have been posted. The rows are 1 for player 0, 2 for the
    // small blind, 3 for player 1, 4 for the big blind and then the decision.
    void blindsBetsAndCalls() {
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        setBaseRange(model, 0, "random");
        setBaseRange(model, 1, "random");
        OrchestratorNode firstPlayer = model.GetOrchestratorRootNode().AddPlayerNode(0);
        model.Update();
        QCOMPARE(keysOf(rowMap(model, 1).value("followUpNodes").toMap()), QStringList{"sb"});
        OrchestratorNode secondPlayer = firstPlayer.AddRaiseNode("random", 0.5).AddPlayerNode(1);
        model.Update();
        QCOMPARE(keysOf(rowMap(model, 3).value("followUpNodes").toMap()), QStringList{"bb"});
        OrchestratorNode bigBlind = secondPlayer.AddRaiseNode("random", 1.0);
        model.Update();
        // The offer stays the same once the post exists: an existing child does not take its own
        // kind off the list. The decision node at the end shows the same with call, fold and
        // raise.
        QCOMPARE(keysOf(rowMap(model, 3).value("followUpNodes").toMap()), QStringList{"bb"});
        QCOMPARE(rowMap(model, 3).value("followUpNodes").toMap().value("bb").toMap(),
                 (QVariantMap{{"playerID", 1}}));
        QCOMPARE(rowMap(model, 2).value("blindPosition").toString(), QString("SB"));
        QCOMPARE(rowMap(model, 4).value("blindPosition").toString(), QString("BB"));
        const QVariantMap post = rowMap(model, 4);
        // A blind has a fixed size, so the minimum and the maximum both equal the amount posted.
        QCOMPARE(post.value("raiseSizeTo").toDouble(), 1.0);
        QCOMPARE(post.value("minimumRaiseSizeTo").toDouble(), 1.0);
        QCOMPARE(post.value("maximumRaiseSizeTo").toDouble(), 1.0);
        // The stack goes from 100 to 100 - 1.0 = 99, and the pot from the small blind's 0.5 to 0.5
        // + 1.0 = 1.5.
        QCOMPARE(post.value("stackSizeBefore").toDouble(), 100.0);
        QCOMPARE(post.value("stackSizeAfter").toDouble(), 99.0);
        QCOMPARE(post.value("potSizeBefore").toDouble(), 0.5);
        QCOMPARE(post.value("potSizeAfter").toDouble(), 1.5);

        OrchestratorNode decision = bigBlind.AddPlayerNode(0);
        // Each action is added through a temporary copy of the handle, so the three become
        // siblings and `decision` still refers to the player node when its row is looked up below.
        OrchestratorNode(decision).AddCallNode("random");
        OrchestratorNode(decision).AddFoldNode("");
        OrchestratorNode(decision).AddRaiseNode("", 3.0);
        model.Update();
        const int decisionRow = model.GetIndexForTreeNode(*decision.node);
        const QVariantMap player = rowMap(model, decisionRow);
        QCOMPARE(player.value("name").toString(), QString("SB"));
        // The small blind has already paid 0.5 of its 100, and both posts lie in the pot: 0.5 +
        // 1.0 = 1.5.
        QCOMPARE(player.value("stackSize").toDouble(), 99.5);
        QCOMPARE(player.value("potSize").toDouble(), 1.5);
        QCOMPARE(player.value("rangeChangeable").toBool(), false);
        QCOMPARE(player.value("rangeSizePercentage").toDouble(), 100.0);
        const QVariantMap call = rowMap(model, findRow(model, "call"));
        // "By" is what the player still has to add and "To" is the total reached: 1.0 to match
        // less the 0.5 already posted leaves 0.5.
        QCOMPARE(call.value("callSizeBy").toDouble(), 0.5);
        QCOMPARE(call.value("callSizeTo").toDouble(), 1.0);
        QVERIFY(!call.contains("raiseSizeBy"));
        QVERIFY(!call.contains("warningMessage"));
        const QVariantMap fold = rowMap(model, findRow(model, "fold"));
        QVERIFY(!fold.contains("callSizeBy") && !fold.contains("raiseSizeBy"));
        // The fold was added with an empty range text, so no hand ever takes it and the row warns.
        QCOMPARE(fold.value("warningMessage").toString(),
                 QString("range is empty, node will not be called"));
        // The search starts at the decision's row because the two blind posts further up were also
        // added as raises and must not be picked up here.
        const QVariantMap raise = rowMap(model, findRow(model, "raise", decisionRow));
        QCOMPARE(raise.value("raiseSizeTo").toDouble(), 3.0);
        // The raise is measured from the bet it goes over, not from the player's own post: 3.0 -
        // 1.0 = 2.0. The maximum of 100 is the remaining 99.5 plus the 0.5 already in.
        QCOMPARE(raise.value("raiseSizeBy").toDouble(), 2.0);
        QCOMPARE(raise.value("maximumRaiseSizeTo").toDouble(), 100.0);
        QVERIFY(!raise.contains("blindPosition"));
        QVERIFY(!raise.contains("callSizeBy"));
        // The player node above the posts shows the base range, which the user may edit.
        QCOMPARE(rowMap(model, 1).value("rangeChangeable").toBool(), true);
        QCOMPARE(keysOf(rowMap(model, decisionRow).value("followUpNodes").toMap()),
                 (QStringList{"call", "fold", "raise"}));
    }

    // The one-line description of a node (a node's range window is titled with it): the player's
    // shown name, the action's title as its box shows it, and the amount the box shows.
    void nodeDescriptions() {
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        setBaseRange(model, 0, "random");
        setBaseRange(model, 1, "random");
        OrchestratorNode bigBlind = postBlinds(model);
        OrchestratorNode decision = bigBlind.AddPlayerNode(0);
        const TreeNode* call = OrchestratorNode(decision).AddCallNode("random").node;
        const TreeNode* fold = OrchestratorNode(decision).AddFoldNode("").node;
        const TreeNode* raise = OrchestratorNode(decision).AddRaiseNode("", 3.0).node;
        // 100.0 is the player's whole stack, which is what turns the title from "raises to" into
        // "raises all-in".
        const TreeNode* allIn = OrchestratorNode(decision).AddRaiseNode("", 100.0).node;
        // The big blind's option after the small blind's call.
        const TreeNode* check = model.GetOrchestrator()
                                    .GetNode(const_cast<TreeNode&>(*call))
                                    .AddPlayerNode(1)
                                    .AddCheckNode("random")
                                    .node;
        // The handles' node pointers are kept across the later additions and this update; only row
        // numbers have to be looked up afterwards.
        model.Update();
        const TreeNode* smallBlindPost = model.GetTreeNodeForIndex(2);
        const TreeNode* bigBlindPost = model.GetTreeNodeForIndex(4);
        QCOMPARE(ui::evFeNodeData::nodeDescription(*smallBlindPost),
                 QString("SB sets small blind 0.50$"));
        QCOMPARE(ui::evFeNodeData::nodeDescription(*bigBlindPost),
                 QString("BB sets big blind 1.00$"));
        QCOMPARE(ui::evFeNodeData::nodeDescription(*decision.node), QString("SB is to act"));
        // A call shows the amount added, 0.50, while a raise shows the total it reaches, 3.00.
        QCOMPARE(ui::evFeNodeData::nodeDescription(*call), QString("SB calls 0.50$"));
        QCOMPARE(ui::evFeNodeData::nodeDescription(*fold), QString("SB folds"));
        QCOMPARE(ui::evFeNodeData::nodeDescription(*raise), QString("SB raises to 3.00$"));
        QCOMPARE(ui::evFeNodeData::nodeDescription(*allIn), QString("SB raises all-in 100.00$"));
        QCOMPARE(ui::evFeNodeData::nodeDescription(*check), QString("BB checks"));
        // The root is no player's action, so its description is empty rather than some default
        // text.
        QCOMPARE(ui::evFeNodeData::nodeDescription(*model.GetTreeNodeForIndex(0)), QString());
        // A player node's own name comes first.
        static_cast<backend::evFe::PlayerNode*>(decision.node)->SetName("Hero <b>");
        // The action takes the name from the player node above it, read at the time of the call,
        // so no Update() is needed. The name comes back unescaped, markup characters included; a
        // caller that shows it as rich text has to escape it.
        QCOMPARE(ui::evFeNodeData::nodeDescription(*raise), QString("Hero <b> raises to 3.00$"));
    }

    // The equity evaluation closes the only path, so validation finds no error. The warning on the
    // fold must then come from its empty range alone, and no other row may carry one.
    void emptyRangeWarnsAlsoInAValidTree() {
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        setBaseRange(model, 0, "random");
        setBaseRange(model, 1, "random");
        postBlinds(model).AddPlayerNode(0).AddFoldNode("").AddEquityEvaluationNode();
        model.Update();
        QVERIFY(model.GetTreeValidity().valid);
        const QVariantMap fold = rowMap(model, findRow(model, "fold"));
        QCOMPARE(fold.value("warningMessage").toString(),
                 QString("range is empty, node will not be called"));
        for (int row = 0; row < model.rowCount(); ++row) {
            if (row != findRow(model, "fold"))
                QVERIFY(!rowMap(model, row).contains("warningMessage"));
        }
    }

    // Both classes are given at 50%, so no hand reaches full weight and all 169 cells stay dark
    // although the range is not empty.
    void thumbnailShowsOnlyTheFullWeightGroup() {
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        setBaseRange(model, 0, "[50.0]AA,KQs[/50.0]");
        model.GetOrchestratorRootNode().AddPlayerNode(0);
        model.Update();
        const QVariantMap player = rowMap(model, 1);
        const QVariantList hands = player.value("hands").toList();
        QCOMPARE(hands.size(), 169);
        for (const auto& flag : hands) QVERIFY(!flag.toBool());
        // AA has 6 combinations and KQs has 4; at half weight they count as (6 + 4) * 0.5 = 5.
        QCOMPARE(player.value("rangeSizeCombinations").toDouble(), (6 + 4) * 0.5);
        // The warning depends on the range being empty, not on the thumbnail being blank.
        QVERIFY(!player.contains("warningMessage"));
    }

    // Entry k is true exactly when some combination of the class of grid index 168 - k lies in
    // the full-weight group; the classes are found from each hand's card mask.
    void handListAgainstCardMasks() {
        // The fixed seed and the plain engine output, with no distribution in between, give the
        // same ranges on every run and with every standard library.
        std::mt19937 random(7);
        for (int round = 0; round < 8; ++round) {
            ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
            auto& base = baseRange(model, 0);
            std::vector<unsigned long long> full;
            std::vector<unsigned long long> half;
            for (auto hand : allHands()) {
                // One draw per hand decides both lists, so no hand can be in both. Of the 1326
                // hands about one in 40 gets full weight and as many get half weight, which leaves
                // a mix of lit, dimmed and empty classes.
                const unsigned pick = random() % 40;
                if (pick == 0) full.push_back(hand);
                if (pick == 1) half.push_back(hand);
            }
            backend::range::HandRangeBinaryManipulator(base.GetRange()).AddHands(full, 1000);
            backend::range::HandRangeBinaryManipulator(base.GetRange()).AddHands(half, 500);
            std::set<int> expected;
            for (auto hand : allHands()) {
                // The expectation is taken from the weight stored in the range, not from the
                // `full` list, so it describes the same state that createHandList() reads.
                if (base.GetRange().GetWeightOfHand(hand) == 1000) {
                    // Several combinations of a class share one index, and the set folds them
                    // together: one full-weight combination is enough to light the cell.
                    expected.insert(backend::range::Element(hand).index);
                }
            }
            const QVariantList list = ui::evFeNodeData::createHandList(base);
            QCOMPARE(list.size(), 169);
            for (int k = 0; k < 169; ++k) {
                // The list runs opposite to the grid index: entry 0 is index 168 and entry 168 is
                // index 0.
                QCOMPARE(list[k].toBool(), expected.count(168 - k) > 0);
            }
        }
        // The corners: AA first, 22 last, AKs right of AA, AKo below it.
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        // With 13 cells to a row, entry 1 is right of AA and entry 13 is directly below it. AKo is
        // left out of the range so that swapping suited and offsuit would be noticed.
        setBaseRange(model, 0, "AA,22,AKs");
        const QVariantList list = ui::evFeNodeData::createHandList(baseRange(model, 0));
        QVERIFY(list[0].toBool() && list[168].toBool() && list[1].toBool());
        QVERIFY(!list[13].toBool());
    }

    void positionNames() {
        // Seats of a table hold distinct non-empty names, SB and BB first and BTN last from
        // three players on; every other cell is empty.
        for (int players = 0; players <= 11; ++players) {
            // A set is used so that a repeated name shows up as a size smaller than the number of
            // players.
            QSet<QString> names;
            for (int seat = -1; seat <= 10; ++seat) {
                const QString name = ui::evFeNodeData::positionName(players, seat);
                // Both loops step one past the limits on purpose: seat -1, seats at or beyond the
                // player count, and a table of 11 must give an empty name instead of reading
                // outside the table.
                const bool onTable = players <= 10 && seat >= 0 && seat < players;
                QCOMPARE(!name.isEmpty(), onTable);
                if (onTable) names.insert(name);
            }
            if (players >= 2 && players <= 10) {
                QCOMPARE(names.size(), players);
                QCOMPARE(ui::evFeNodeData::positionName(players, 0), QString("SB"));
                QCOMPARE(ui::evFeNodeData::positionName(players, 1), QString("BB"));
            }
            // With two players the last seat is seat 1, which is BB, so the button rule only holds
            // from three players on.
            if (players >= 3 && players <= 10) {
                QCOMPARE(ui::evFeNodeData::positionName(players, players - 1), QString("BTN"));
            }
        }
        // A table of one is the exception to the order above: its only seat is BB, not SB.
        QCOMPARE(ui::evFeNodeData::positionName(1, 0), QString("BB"));
        QCOMPARE(ui::evFeNodeData::positionName(6, 3), QString("MP"));
        QCOMPARE(ui::evFeNodeData::positionName(8, 3), QString("UTG+1"));
        QCOMPARE(ui::evFeNodeData::positionName(10, 4), QString("UTG+2"));
        QCOMPARE(ui::evFeNodeData::positionName(9, 6), QString("MP3"));

        // In a tree: seat 1 and seat 5 of six players, and a name of the node's own.
        ui::EVFETreeModel model(0.5, 1.0, 6, 0.0, {}, "$");
        OrchestratorNode at = postBlinds(model);
        // `at` moves down to each fold in turn, so seats 2, 3 and 4 act one after another on a
        // single path and seat 5 comes last.
        for (int player = 2; player <= 4; ++player) at = at.AddPlayerNode(player).AddFoldNode("");
        OrchestratorNode button = at.AddPlayerNode(5);
        model.Update();
        QCOMPARE(rowMap(model, 3).value("name").toString(), QString("BB"));
        QCOMPARE(rowMap(model, model.GetIndexForTreeNode(*button.node)).value("name").toString(),
                 QString("BTN"));
        static_cast<backend::evFe::PlayerNode*>(button.node)->SetName("Ann");
        // No Update() follows SetName(): the map has to show the node's current name when the row
        // is read, and that name takes precedence over the seat's.
        QCOMPARE(rowMap(model, model.GetIndexForTreeNode(*button.node)).value("name").toString(),
                 QString("Ann"));
    }

    // The node holds three board cards but names only two, so the third is filled by a random
    // placeholder.
    void flopWithTwoKnownCards() {
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        OrchestratorNode flop = model.GetOrchestratorRootNode().AddBoardCardNode("AhTd", "", 3);
        model.Update();
        QVariantMap map = rowMap(model, 1);
        const QVariantList boardData = map.value("boardData").toList();
        // There are 52 cards at entries 0 to 51, then the five random placeholders at 52 to 56,
        // enough for a full board.
        QCOMPARE(boardData.size(), 57);
        QCOMPARE(selectedLabels(boardData), (QStringList{"Td", "Ah", "random1"}));
        QCOMPARE(boardData[0].toMap().value("label").toString(), QString("2d"));
        QCOMPARE(boardData[51].toMap().value("filename").toString(), QString("Ac"));
        QCOMPARE(boardData[56].toMap().value("label").toString(), QString("random5"));
        QCOMPARE(boardData[56].toMap().value("filename").toString(), QString("random"));
        // This board hangs directly below the root, so there is no parent board and the key is
        // left out altogether.
        QVERIFY(!boardData[0].toMap().contains("selectedOnParentNode"));
        // Here a placeholder is plain "random"; the numbered labels exist only in boardData, where
        // the five entries have to be told apart.
        QCOMPARE(map.value("selectedBoardCards").toStringList(),
                 (QStringList{"Td", "Ah", "random"}));
        QCOMPARE(map.value("maximumNumberOfBoardCards").toInt(), 5);

        flop.AddBoardCardNode("AhTdKs", "", 4);
        model.Update();
        map = rowMap(model, 1);
        // A board below with 4 cards limits this one to 3, so that the child still adds at least
        // one card. Without a child the limit was 5.
        QCOMPARE(map.value("maximumNumberOfBoardCards").toInt(), 3);
        const QVariantMap turn = rowMap(model, 2);
        // The parent's cards come first, its placeholder included, and then the card the turn
        // adds. This is dealing order, unlike the suit order of the picker entries.
        QCOMPARE(turn.value("selectedBoardCards").toStringList(),
                 (QStringList{"Td", "Ah", "random", "Ks"}));
        QCOMPARE(selectedLabels(turn.value("boardData").toList(), "selectedOnParentNode"),
                 (QStringList{"Td", "Ah", "random1"}));
    }

    // Two turns share one flop: the first names Ks, the second leaves its fourth card open. Marks
    // are checked from both sides because the relation is not symmetric.
    void siblingTurnsMarkTheirCards() {
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        OrchestratorNode flop = model.GetOrchestratorRootNode().AddBoardCardNode("AhTd2c", "", 3);
        OrchestratorNode(flop).AddBoardCardNode("AhTd2cKs", "", 4);
        OrchestratorNode other = OrchestratorNode(flop).AddBoardCardNode("AhTd2c", "", 4);
        model.Update();
        const QVariantList data =
            rowMap(model, model.GetIndexForTreeNode(*other.node)).value("boardData").toList();
        // The sibling adds one card to the flop: every card it holds is marked.
        QCOMPARE(selectedLabels(data, "selectedOnSiblingNode"),
                 (QStringList{"Td", "Ah", "Ks", "2c"}));
        QCOMPARE(selectedLabels(data, "selectedOnParentNode"), (QStringList{"Td", "Ah", "2c"}));
        // The card is on no sibling, so the sibling key is missing instead of being false.
        QVERIFY(!entryOf(data, "Qs").contains("selectedOnSiblingNode"));
        QCOMPARE(entryOf(data, "Qs").value("selectedOnParentNode").toBool(), false);
        // The Ks turn sees no sibling adding one card (the other adds none).
        const QVariantList kingData = rowMap(model, 2).value("boardData").toList();
        // Row 2 is the Ks turn, after the root and the flop. The other turn names just the three
        // flop cards and adds no known card, so nothing is marked from it.
        QCOMPARE(selectedLabels(kingData, "selectedOnSiblingNode"), QStringList());
    }

    // Takes the base ranges away so that the player node resolves to no range. The map must then
    // drop every range key and still be built without touching a null range.
    void nodeWithoutRangeGetsNoRangeKeys() {
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        model.GetOrchestratorRootNode().AddPlayerNode(0);
        auto* root = model.GetOrchestrator().tree.GetRoot();
        // `auto` makes a copy here, so the original pointers survive the next call and can be put
        // back at the end.
        const auto bases = root->GetBaseRangeNodes();
        root->SetBaseRangeNodes({nullptr, nullptr});
        model.Update();
        const QVariantMap player = rowMap(model, 1);
        QCOMPARE(player.value("type").toString(), QString("player"));
        for (const char* key : {"hands", "rangeSizePercentage", "rangeSizeCombinations",
                                "rangeSizeParentPercentage", "rangeChangeable", "warningMessage"}) {
            QVERIFY2(!player.contains(key), key);
        }
        // The keys that do not depend on a range must still be there, which shows that the map was
        // built and not just returned empty.
        QVERIFY(player.contains("stackSize"));
        root->SetBaseRangeNodes(bases);
    }

    // Each validation message shows on the row of the node the validation names, and only there.
    void validationMessages_data() {
        // `shape` selects the tree that the test builds in its switch. `isError` decides which
        // node of the validity result and which key of the map are examined.
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("isError");
        using namespace backend::evFe::treeRules;
        QTest::newRow("open path") << 0 << QString(kNoEndNodeError) << true;
        QTest::newRow("sibling of a board is no board")
            << 1 << QString(kSiblingNotBoardCardError) << true;
        QTest::newRow("overlapping boards") << 2 << QString(kOverlappingBoardsError) << true;
        QTest::newRow("board against its parent")
            << 3 << QString(kInvalidBoardGivenParentError) << true;
        // The only shape that leaves the tree valid: differing board counts give a warning, not an
        // error.
        QTest::newRow("unequal board counts") << 4 << QString(kUnequalBoardCountsWarning) << false;
    }

    void validationMessages() {
        QFETCH(int, shape);
        QFETCH(QString, message);
        QFETCH(bool, isError);
        ui::EVFETreeModel model(0.5, 1.0, 2, 0.0, {}, "$");
        OrchestratorNode root = model.GetOrchestratorRootNode();
        // Needed for shape 1, where a node is constructed by hand and takes the table properties
        // as its argument.
        const auto* table = model.GetOrchestrator().tree.GetRoot()->GetTableProperties();
        switch (shape) {
            case 0:
                OrchestratorNode(root).AddPlayerNode(0);
                break;
            case 1:
                OrchestratorNode(root).AddBoardCardNode("AhTd2c", "", 3).AddEquityEvaluationNode();
                // Appended on the root node itself, not through a handle, so that an equity
                // evaluation ends up beside a board card node.
                model.GetOrchestrator().tree.GetRoot()->AppendChild(
                    std::make_unique<backend::evFe::EquityEvaluationNode>(table));
                break;
            case 2:
                // Both flops hold the same three cards, so one deal would fit two branches. Each
                // path is closed, which keeps the open-path error out of this case.
                OrchestratorNode(root).AddBoardCardNode("AhTd2c", "", 3).AddEquityEvaluationNode();
                OrchestratorNode(root).AddBoardCardNode("AhTd2c", "", 3).AddEquityEvaluationNode();
                break;
            case 3: {
                OrchestratorNode turn = OrchestratorNode(root)
                                            .AddBoardCardNode("AhTd2c", "", 3)
                                            .AddBoardCardNode("AhTd2cKs", "", 4);
                OrchestratorNode(turn).AddEquityEvaluationNode();
                // The turn starts as a proper extension of the flop and is then overwritten with
                // four cards that include none of Ah, Td and 2c, so it no longer contains its
                // parent's board.
                static_cast<BoardCardNode*>(turn.node)->SetCards(cards("QsJs9s8h"), 0, 4);
                break;
            }
            case 4:
                // One path ends with three board cards and the other with four. The two flops
                // share no card, so neither the overlap error nor any other is raised and the
                // warning can show.
                OrchestratorNode(root).AddBoardCardNode("AhTd2c", "", 3).AddEquityEvaluationNode();
                OrchestratorNode(root)
                    .AddBoardCardNode("QsJs9s", "", 3)
                    .AddBoardCardNode("QsJs9s", "", 4)
                    .AddEquityEvaluationNode();
                break;
        }
        model.Update();
        const auto& validity = model.GetTreeValidity();
        QCOMPARE(validity.valid, !isError);
        // Only the pointer that matches the expected kind is read; it must be set, as the rows are
        // compared with it below.
        const TreeNode* named = isError ? validity.errorNode : validity.warningNode;
        QVERIFY(named != nullptr);
        // The empty-range warning uses the same warningMessage key. The shape that expects a
        // warning has no player or action nodes, so the count below sees the validation's message
        // only.
        const char* key = isError ? "errorMessage" : "warningMessage";
        int shown = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QVariantMap map = rowMap(model, row);
            if (!map.contains(key)) continue;
            ++shown;
            QCOMPARE(map.value(key).toString(), message);
            // Compares node addresses, so the message has to sit on exactly the node the
            // validation names and not on a similar one.
            QCOMPARE(model.GetTreeNodeForIndex(row), named);
        }
        // The loop skips rows without the key and would pass if no row showed the message; the
        // count makes sure that exactly one does.
        QCOMPARE(shown, 1);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc file has to be included after the class;
// otherwise the meta-object that lets Qt Test find the slots would be undefined at link time.
CORVANE_QTEST_MAIN(EvFeNodeDataTest)
#include "evFeNodeDataTest.moc"
