/*
 * Checks who is to act and with which actions, which nodes may be added where, and which finished
 * trees count as valid. The turn-order tests grow a tree through orchestrator handles, mostly as
 * tables of steps run by playLine, and compare the player to act after each step. Heads-up, seat 0
 * opens before the flop and seat 1 after it; three-handed, seat 2 opens before the flop and the
 * lowest seat still able to act after it. The validation tests append nodes directly, so they can
 * also build trees that the add rules would refuse.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "backend/evFe/nodes.h"
#include "backend/evFe/treeRules.h"
#include "backend/intensiveCalculations/cards.h"
#include "evFeTestTrees.h"

namespace {

using namespace backend::evFe;
using namespace backend::evFe::treeRules;
using namespace evFeTest;
using A = ActionType;

PlayerToActAndAllowedActions expect(int player, std::initializer_list<ActionType> types) {
    return {player, actions(types)};
}
// Player -1 with no actions means that the street is over or that nobody is left to bet against.
// playLine takes the -1 as the moment to deal the flop.
const PlayerToActAndAllowedActions kNobody{-1, {}};

TEST(TurnOrder, RootWithoutChildren) {
    auto table = makeTable({100, 100});
    RootNode& root = *table->tree.GetRoot();
    const TableProperties* t = &table->tableProperties;
    EXPECT_EQ(getPlayerToActAndAllowedActions(root), expect(0, {A::Raise}));
    // canAdd only tests a candidate and attaches nothing, so one root serves all these questions.
    // The player node has to be for the seat to act.
    EXPECT_TRUE(canAdd(root, PlayerNode(0, t)));
    EXPECT_FALSE(canAdd(root, PlayerNode(1, t)));
    EXPECT_TRUE(canAdd(root, EquityEvaluationNode(t)));
    EXPECT_TRUE(canAdd(root, BoardCardNode({}, 0, 0, 3, t)));
    EXPECT_FALSE(canAdd(root, CheckNode(0, {}, t)));
}

// One line of play: each step adds the player to act with one action; the row gives who is to
// act afterwards.
struct Step {
    ActionType action;
    // The total a raise goes to, including what the player has already put in: a raise to 100 from
    // a starting stack of 100 is all in even after a posted blind. The other actions pass 0.
    double sizeTo;
    PlayerToActAndAllowedActions after;
};

// The rows name no seat, because act adds whoever is to act; a wrong turn order shows in the row
// where it first appears. The ASSERTs leave only this function, so the calling test goes on with
// its next line of play.
void playLine(std::vector<double> stacks, const std::vector<Step>& steps, const char* name,
              bool flopAfterPreflop = false) {
    auto table = makeTable(stacks);
    OrchestratorNode at = postBlinds(*table);
    bool flopAdded = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Looked at before a step, not after it, so a line that ends preflop gets no board.
        // flopAdded limits this to one flop per line.
        if (flopAfterPreflop && !flopAdded && toAct(at).first == -1) {
            flopAdded = true;
            at = at.AddBoardCardNode("AhKd7c", "", 3);
            ASSERT_NE(at.node, nullptr) << name;
        }
        at = act(at, steps[i].action, steps[i].sizeTo);
        ASSERT_NE(at.node, nullptr) << name << " step " << i;
        EXPECT_EQ(toAct(at), steps[i].after) << name << " after step " << i;
    }
}

TEST(TurnOrder, HeadsUpPreflop) {
    auto table = makeTable({100, 100});
    OrchestratorNode big = postBlinds(*table);
    EXPECT_EQ(toAct(big), expect(0, {A::Call, A::Fold, A::Raise}));
    playLine({100, 100},
             {{A::Call, 0, expect(1, {A::Check, A::Fold, A::Raise})}, {A::Check, 0, kNobody}},
             "limp and check");
    // The limp leaves the big blind his option. His raise to 4 reopens the betting for seat 0, who
    // has already acted, and the call closes it.
    playLine({100, 100},
             {{A::Call, 0, expect(1, {A::Check, A::Fold, A::Raise})},
              {A::Raise, 4, expect(0, {A::Call, A::Fold, A::Raise})},
              {A::Call, 0, kNobody}},
             "limp and raise");
    playLine({100, 100}, {{A::Fold, 0, kNobody}}, "small blind folds");
}

TEST(TurnOrder, HeadsUpBigBlindActsFirstAfterTheFlop) {
    // The third row is the first flop action: the second ended with nobody to act, so playLine
    // deals the board before it. Seat 1 makes that check, hence seat 0 is expected next.
    playLine({100, 100},
             {{A::Call, 0, expect(1, {A::Check, A::Fold, A::Raise})},
              {A::Check, 0, kNobody},
              {A::Check, 0, expect(0, {A::Check, A::Raise, A::Fold})},  // seat 1 first
              {A::Check, 0, kNobody}},                                  // seat 0 ends the street
             "checked through", true);
    playLine({100, 100},
             {{A::Call, 0, expect(1, {A::Check, A::Fold, A::Raise})},
              {A::Check, 0, kNobody},
              {A::Raise, 3, expect(0, {A::Call, A::Fold, A::Raise})},
              {A::Raise, 9, expect(1, {A::Call, A::Fold, A::Raise})},
              {A::Call, 0, kNobody}},
             "bet, raise, call", true);
    playLine({100, 100},
             {{A::Call, 0, expect(1, {A::Check, A::Fold, A::Raise})},
              {A::Check, 0, kNobody},
              {A::Check, 0, expect(0, {A::Check, A::Raise, A::Fold})},
              {A::Raise, 2, expect(1, {A::Call, A::Fold, A::Raise})},
              {A::Fold, 0, kNobody}},
             "check, bet, fold", true);

    // The flop node itself.
    auto table = makeTable({100, 100});
    OrchestratorNode flop =
        act(act(postBlinds(*table), A::Call), A::Check).AddBoardCardNode("", "", 3);
    ASSERT_NE(flop.node, nullptr);
    EXPECT_EQ(toAct(flop), expect(1, {A::Raise, A::Check, A::Fold}));
    // Only the seat to act can get a player node: seat 1 opens the flop, so seat 0 is refused.
    EXPECT_EQ(flop.AddPlayerNode(0).status, OrchestratorNode::PlayerRefused);
}

TEST(TurnOrder, HeadsUpAllIn) {
    // A raise to 100 is the whole stack of seat 0. He could not answer a further raise, so raising
    // drops out of seat 1's actions.
    playLine({100, 100},
             {{A::Raise, 100, expect(1, {A::Call, A::Fold})},  // the raiser is all in
              {A::Call, 0, kNobody}},
             "small blind shoves");
    // Facing a raise he covers only partly the big blind has no raise.
    playLine({100, 50}, {{A::Raise, 60, expect(1, {A::Call, A::Fold})}, {A::Call, 0, kNobody}},
             "the caller is covered");
    // After the flop nobody with chips acts when one is all in.
    auto table = makeTable({100, 100});
    OrchestratorNode line = act(postBlinds(*table), A::Raise, 100);
    line = act(line, A::Call);
    OrchestratorNode flop = line.AddBoardCardNode("AhKd7c", "", 3);
    // Both stacks are in, so there is no more betting, yet the board can be dealt on: a board node
    // may follow a board node directly. The turn repeats the three flop cards before its own.
    EXPECT_EQ(toAct(flop), kNobody);
    OrchestratorNode turn = flop.AddBoardCardNode("AhKd7c2s", "", 4);
    ASSERT_NE(turn.node, nullptr);
}

TEST(TurnOrder, ThreeHandedPreflopOption) {
    // The first step belongs to seat 2. After seat 0 folds, seat 1 keeps his option because the
    // caller in seat 2 still has chips to answer a raise.
    playLine({100, 100, 100},
             {{A::Call, 0, expect(0, {A::Call, A::Fold, A::Raise})},
              {A::Fold, 0, expect(1, {A::Check, A::Fold, A::Raise})},
              {A::Check, 0, kNobody}},
             "call, fold, the big blind's option");
    // The caller went all in: nobody left to answer a raise of the big blind.
    playLine({100, 100, 1},
             {{A::Call, 0, expect(0, {A::Call, A::Fold, A::Raise})}, {A::Fold, 0, kNobody}},
             "the caller is all in");
    playLine({100, 100, 100},
             {{A::Raise, 3, expect(0, {A::Call, A::Fold, A::Raise})},
              {A::Call, 0, expect(1, {A::Call, A::Fold, A::Raise})},
              {A::Call, 0, kNobody}},
             "raise, two calls");
}

TEST(TurnOrder, ThreeHandedAfterTheFlop) {
    // Seat 0 folded preflop: seat 1 opens the flop.
    auto table = makeTable({100, 100, 100});
    // Preflop the seats act in the order 2, 0, 1, on the flop in the order 0, 1, 2. With seat 0
    // gone, seat 1 opens and seat 2 closes.
    OrchestratorNode line = act(postBlinds(*table), A::Call);  // seat 2
    line = act(line, A::Fold);                                 // seat 0
    line = act(line, A::Check);                                // seat 1
    OrchestratorNode flop = line.AddBoardCardNode("AhKd7c", "", 3);
    ASSERT_NE(flop.node, nullptr);
    EXPECT_EQ(toAct(flop), expect(1, {A::Raise, A::Check, A::Fold}));
    OrchestratorNode check = act(flop, A::Check);
    EXPECT_EQ(toAct(check), expect(2, {A::Check, A::Raise, A::Fold}));
    OrchestratorNode last = act(check, A::Check);  // the last seat checks: the street is over
    EXPECT_EQ(toAct(last), kNobody);

    // Everyone in: seat 0 first, a check by the last seat ends the street.
    playLine({100, 100, 100},
             {{A::Call, 0, expect(0, {A::Call, A::Fold, A::Raise})},
              {A::Call, 0, expect(1, {A::Check, A::Fold, A::Raise})},
              {A::Check, 0, kNobody},
              {A::Check, 0, expect(1, {A::Check, A::Raise, A::Fold})},
              {A::Check, 0, expect(2, {A::Check, A::Raise, A::Fold})},
              {A::Raise, 5, expect(0, {A::Call, A::Fold, A::Raise})},
              {A::Fold, 0, expect(1, {A::Call, A::Fold, A::Raise})},
              {A::Call, 0, kNobody}},
             "three-handed flop", true);
}

TEST(TurnOrder, BettingNeedsSomeoneToBetAgainst) {
    // The big blind folding his option ends the street like a check; the players who already
    // answered his post are not asked again.
    playLine({100, 100},
             {{A::Call, 0, expect(1, {A::Check, A::Fold, A::Raise})}, {A::Fold, 0, kNobody}},
             "heads-up option folded");
    // Seats 0 and 2 still have chips, but both have already called the big blind, so the fold of
    // seat 1 closes the street instead of asking them again.
    playLine({100, 100, 100},
             {{A::Call, 0, expect(0, {A::Call, A::Fold, A::Raise})},
              {A::Call, 0, expect(1, {A::Check, A::Fold, A::Raise})},
              {A::Fold, 0, kNobody}},
             "three-handed option folded");

    // All but one are all in: the board runs out without actions.
    auto headsUp = makeTable({100, 50});
    // Seat 1 has 50 and can match only part of the raise to 60. His call puts him all in, which
    // leaves seat 0 with nobody to bet against on the flop.
    OrchestratorNode line = act(act(postBlinds(*headsUp), A::Raise, 60), A::Call);
    ASSERT_EQ(toAct(line), kNobody);
    OrchestratorNode flop = line.AddBoardCardNode("AhKd7c", "", 3);
    EXPECT_EQ(toAct(flop), kNobody);
    // The raise is taken off in full: 100 - 60 = 40, although seat 1 could call only 50 of it.
    EXPECT_DOUBLE_EQ(static_cast<const BoardCardNode&>(*flop.node).GetStackSize(0), 40.0);

    // A fold in place of a check leaves one player with chips beside an all-in one.
    for (const ActionType first : {A::Check, A::Fold}) {
        auto threeHanded = makeTable({100, 100, 10});
        // After both calls seats 0 and 1 have 90 each and seat 2 has nothing. If seat 0 checks,
        // seat 1 can still bet against him; if seat 0 folds, only the all-in player is left to
        // face, so nobody acts.
        line = act(postBlinds(*threeHanded), A::Raise, 10);  // seat 2 all in
        line = act(line, A::Call);
        line = act(line, A::Call);
        flop = line.AddBoardCardNode("AhKd7c", "", 3);
        ASSERT_EQ(toAct(flop), expect(0, {A::Raise, A::Check, A::Fold}));
        OrchestratorNode after = act(flop, first);
        ASSERT_NE(after.node, nullptr);
        EXPECT_EQ(toAct(after),
                  first == A::Check ? expect(1, {A::Check, A::Raise, A::Fold}) : kNobody);
    }
}

TEST(TurnOrder, ACallWithNothingToCallCountsAsACheck) {
    // Only a read file holds such a line; the rules would not build it.
    auto table = makeTable({100, 100});
    OrchestratorNode line = act(act(postBlinds(*table), A::Call), A::Check);
    OrchestratorNode flop = line.AddBoardCardNode("AhKd7c", "", 3);
    OrchestratorNode seat1 = flop.AddPlayerNode(1);
    ASSERT_NE(seat1.node, nullptr);
    // Nothing has been bet on the flop, so the orchestrator refuses the call. AppendChild below
    // does not ask the rules and can therefore build the line.
    EXPECT_EQ(OrchestratorNode(seat1).AddCallNode("random").status,
              OrchestratorNode::ActionRefused);
    const TableProperties* t = &table->tableProperties;
    TreeNode* call = seat1.node->AppendChild(
        std::make_unique<CallNode>(1, std::vector<backend::range::TreeNode*>(2, nullptr), t));
    // The call of 0 by seat 1 passes the turn on as a check would, and seat 0 may still check. The
    // second such call ends the street.
    EXPECT_EQ(getPlayerToActAndAllowedActions(*call), expect(0, {A::Check, A::Raise, A::Fold}));
    TreeNode* seat0 = call->AppendChild(std::make_unique<PlayerNode>(0, t));
    TreeNode* secondCall = seat0->AppendChild(
        std::make_unique<CallNode>(0, std::vector<backend::range::TreeNode*>(2, nullptr), t));
    EXPECT_EQ(getPlayerToActAndAllowedActions(*secondCall), kNobody);
    EXPECT_DOUBLE_EQ(static_cast<CallNode*>(secondCall)->GetCallBy(), 0.0);
}

TEST(AddRules, BoardCardNodesBelowActions) {
    auto table = makeTable({100, 100});
    OrchestratorNode big = postBlinds(*table);
    EXPECT_EQ(OrchestratorNode(big).AddBoardCardNode("", "", 3).status,
              OrchestratorNode::BoardCardRefused);  // the small blind is to act
    OrchestratorNode done = act(act(big, A::Call), A::Check);
    OrchestratorNode river = done.AddBoardCardNode("AhKd7c2s3s", "", 5);
    ASSERT_NE(river.node, nullptr);
    // A second board below the same action is allowed; an end node no longer.
    ASSERT_NE(done.AddBoardCardNode("AhKd7c2s4s", "", 5).node, nullptr);
    // done already has board nodes as children, and an end node may not stand beside them.
    EXPECT_EQ(OrchestratorNode(done).AddEquityEvaluationNode().status,
              OrchestratorNode::EquityEvaluationRefused);
    // Below the river, betting goes on, but no further board-card node.
    OrchestratorNode end = act(act(river, A::Check), A::Check);
    ASSERT_NE(end.node, nullptr);
    // The betting is over here, so it is the complete board of five cards that rules out another
    // board node. An end node may follow.
    EXPECT_EQ(OrchestratorNode(end).AddBoardCardNode("AhKd7c2s5s", "", 5).status,
              OrchestratorNode::BoardCardRefused);
    EXPECT_NE(end.AddEquityEvaluationNode().node, nullptr);
    EXPECT_EQ(OrchestratorNode(river).AddBoardCardNode("AhKd7c2s5s", "", 5).status,
              OrchestratorNode::BoardCardRefused);
}

// ----- Validation -----

class Validation : public ::testing::Test {
public:
    // root takes the address of table, so table has to be declared first: members are built in
    // this order and destroyed in reverse.
    TableProperties table{0.5, 1.0, 2, "$"};
    RootNode root{&table, {nullptr, nullptr}, {100.0, 100.0}, 0.0};

    // Appends without asking the add rules. The parent owns the node, so the returned pointer is
    // good only while the node stays in the tree. count is passed on as given and not compared
    // with the cards in the string.
    BoardCardNode* board(TreeNode& parent, const std::string& cards, int count) {
        return static_cast<BoardCardNode*>(parent.AppendChild(std::make_unique<BoardCardNode>(
            std::vector<backend::range::TreeRangeInternalReferenceNode*>{},
            backend::intensiveCalculations::getBoardFromNonSeperatedString(cards), 0, count,
            &table)));
    }
    TreeNode* end(TreeNode& parent) {
        return parent.AppendChild(std::make_unique<EquityEvaluationNode>(&table));
    }
    template <class Action>
    TreeNode* action(TreeNode& parent, int player) {
        return parent.AppendChild(std::make_unique<Action>(
            player, std::vector<backend::range::TreeNode*>(2, nullptr), &table));
    }
};

TEST_F(Validation, AnEmptyRootHasNoEndNode) {
    const TreeValidResult result = isTreeValid(root);
    EXPECT_FALSE(result.valid);
    EXPECT_EQ(result.error, "no end node at end of path");
    EXPECT_EQ(result.errorNode, &root);
}

// Neither action has an end node at first, yet the result names a single node, the later child.
// Once that path is closed the next call names the earlier one, and with both closed there is no
// error node.
TEST_F(Validation, TheLastChildIsExaminedFirst) {
    TreeNode* player = root.AppendChild(std::make_unique<PlayerNode>(0, &table));
    TreeNode* first = action<CheckNode>(*player, 0);
    TreeNode* second = action<FoldNode>(*player, 0);
    TreeValidResult result = isTreeValid(root);
    EXPECT_EQ(result.error, "no end node at end of path");
    EXPECT_EQ(result.errorNode, second);
    end(*second);
    result = isTreeValid(root);
    EXPECT_EQ(result.errorNode, first);
    end(*first);
    EXPECT_TRUE(isTreeValid(root).valid);
    EXPECT_EQ(isTreeValid(root).errorNode, nullptr);
}

TEST_F(Validation, BoardRuleMessages) {
    struct Case {
        const char* name;
        std::function<const TreeNode*(Validation&)> build;  // returns the node to be named
        const char* error;
    };
    // Each tree is meant to break one rule only. Its paths are all closed with end nodes, since an
    // open path could bring the missing-end message instead of the expected one.
    const Case cases[] = {
        {"sibling not a board",
         [](Validation& v) {
             v.end(*v.board(v.root, "AhKd2c", 3));
             return v.end(v.root);
         },
         "Sibling of board card node is not board card node itself."},
        {"overlapping flops",
         [](Validation& v) {
             v.end(*v.board(v.root, "", 3));
             BoardCardNode* b = v.board(v.root, "AhKd2c", 3);
             v.end(*b);
             return static_cast<const TreeNode*>(b);
         },
         "Board cards overlap with other board cards on same tree level."},
        {"turn missing a flop card",
         [](Validation& v) {
             BoardCardNode* flop = v.board(v.root, "AhKd2c", 3);
             // Has 3c where the flop has 2c, so it does not contain all the flop cards.
             BoardCardNode* turn = v.board(*flop, "AhKd3c9s", 4);
             v.end(*turn);
             return static_cast<const TreeNode*>(turn);
         },
         "Board cards invalid given parent board card node."},
        {"same cards, same count below",
         [](Validation& v) {
             BoardCardNode* flop = v.board(v.root, "AhKd2c", 3);
             // Contains the parent's cards but deals no new one: the count stays at 3, where a
             // board below has to add to its parent.
             BoardCardNode* again = v.board(*flop, "AhKd2c", 3);
             v.end(*again);
             return static_cast<const TreeNode*>(again);
         },
         "Board cards invalid given parent board card node."},
    };
    for (const Case& c : cases) {
        // The cases share the fixture's root, so it is emptied before each build; otherwise the
        // children of the previous case would take part in the check.
        Validation* self = this;
        while (!root.GetChildren().empty()) root.releaseChild(root.GetChildren().front().get());
        const TreeNode* named = c.build(*self);
        const TreeValidResult result = isTreeValid(root);
        EXPECT_FALSE(result.valid) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.errorNode, named) << c.name;
        EXPECT_FALSE(result.hasWarning) << c.name;
    }
}

TEST_F(Validation, DistinctFlopsAndFittingTurnsPass) {
    BoardCardNode* a = board(root, "AhKd2c", 3);
    BoardCardNode* b = board(root, "AhKd3c", 3);
    end(*board(*a, "AhKd2c9s", 4));
    end(*board(*b, "", 4));  // an open turn below a fixed flop lacks the flop's cards
    const TreeValidResult result = isTreeValid(root);
    EXPECT_FALSE(result.valid) << "the open turn lacks the flop's cards";
    EXPECT_EQ(result.error, "Board cards invalid given parent board card node.");

    while (!root.GetChildren().empty()) root.releaseChild(root.GetChildren().front().get());
    // Both pointers are set anew because the old nodes have left the tree. Now each turn repeats
    // its own flop and adds one card, 9s or 8s.
    a = board(root, "AhKd2c", 3);
    b = board(root, "AhKd3c", 3);
    end(*board(*a, "AhKd2c9s", 4));
    end(*board(*b, "AhKd3c8s", 4));
    const TreeValidResult fine = isTreeValid(root);
    EXPECT_TRUE(fine.valid);
    EXPECT_TRUE(fine.error.empty());
    EXPECT_FALSE(fine.hasWarning);
}

TEST_F(Validation, UnequalBoardCountsWarnOnlyWhenTheBoardlessBranchComesLater) {
    // Tries the same two branches in both orders: the call leads to one board, the fold to none.
    // The difference is reported only when the fold is the later child, and then as a warning that
    // names the fold; the tree stays valid either way.
    for (const bool foldFirst : {false, true}) {
        while (!root.GetChildren().empty()) root.releaseChild(root.GetChildren().front().get());
        TreeNode* player = root.AppendChild(std::make_unique<PlayerNode>(0, &table));
        TreeNode* fold = nullptr;
        if (foldFirst) end(*(fold = action<FoldNode>(*player, 0)));
        end(*board(*action<CallNode>(*player, 0), "AhKd2c", 3));
        if (!foldFirst) end(*(fold = action<FoldNode>(*player, 0)));
        const TreeValidResult result = isTreeValid(root);
        EXPECT_TRUE(result.valid);
        EXPECT_EQ(result.hasWarning, !foldFirst);
        if (!foldFirst) {
            EXPECT_EQ(result.warning,
                      "Number of board cards is not the same on each node, branches will get "
                      "weighted differently");
            EXPECT_EQ(result.warningNode, fold);
        } else {
            EXPECT_TRUE(result.warning.empty());
            EXPECT_EQ(result.warningNode, nullptr);
        }
    }
}

TEST_F(Validation, BoardCountsAddUpOverSiblingsAndCompareBetweenBranches) {
    TreeValidResult result;
    BoardCardNode* a = board(root, "AhKd2c", 3);
    BoardCardNode* b = board(root, "AhKd3c", 3);
    end(*a);
    end(*b);
    // A board with no further board below counts 1 and sibling boards add up: 1 + 1 = 2 for the
    // root, 1 for the first board alone.
    EXPECT_EQ(getNumberOfChildBoardsOrWarn(root, result), 2);
    EXPECT_EQ(getNumberOfChildBoardsOrWarn(*a, result), 1);
    TreeNode* player = root.AppendChild(std::make_unique<PlayerNode>(0, &table));
    end(*board(*action<CallNode>(*player, 0), "AhKd2c", 3));
    end(*board(*action<RaiseNode>(*player, 0), "", 3));
    // Below a player node the branches are compared, not added. The result is -1 when they differ,
    // and the warning names the later branch, here the raise at index 1.
    EXPECT_EQ(getNumberOfChildBoardsOrWarn(*player, result), -1);
    EXPECT_TRUE(result.hasWarning);
    EXPECT_EQ(result.warningNode, player->GetChildren()[1].get());
}

}  // namespace
