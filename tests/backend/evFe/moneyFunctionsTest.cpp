/*
 * Checks the money arithmetic of a betting tree in two ways. Most tests build one short line with
 * the helpers makeTable, postBlinds and act, then compare stacks, pots, call amounts and raise
 * limits with numbers worked out by hand. The last one edits a branching tree step by step and
 * compares every node, except equity evaluations, with a separate replay of the line from the
 * root. Handles carry plain node pointers into the table's tree, so the table has to stay alive as
 * long as they are used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "backend/evFe/moneyFunctions.h"
#include "backend/evFe/nodes.h"
#include "evFeTestTrees.h"

namespace {

using namespace backend::evFe;
using namespace evFeTest;

// The cast is unchecked: the handle must be non-null and stand on a raise, which includes the
// blind posts.
const RaiseNode& asRaise(const OrchestratorNode& handle) {
    return static_cast<const RaiseNode&>(*handle.node);
}
// Fits any action node, for what raises, calls, folds and checks share; again unchecked.
const ActionNode& asAction(const OrchestratorNode& handle) {
    return static_cast<const ActionNode&>(*handle.node);
}

// Both posts are added with a size of 7.0, yet the blinds 0.5 and 1.0 are expected. The big post
// raises by only 0.5, from 0.5 to 1.0, but its player pays the full 1.0: 100 becomes 99, and the
// pot 0.5 + 1.0 = 1.5.
TEST(BlindPosts, AmountsOfBothPosts) {
    auto table = makeTable({100, 100});
    OrchestratorNode small = table->GetRootNode().AddPlayerNode(0).AddRaiseNode("random", 7.0);
    OrchestratorNode big = small.AddPlayerNode(1).AddRaiseNode("random", 7.0);
    ASSERT_NE(big.node, nullptr);
    struct Row {
        const char* what;
        double actual;
        double expected;
    };
    const Row rows[] = {
        {"small raise-to", asRaise(small).GetRaiseTo(), 0.5},
        {"small raise-by", asRaise(small).GetRaiseBy(), 0.5},
        {"pot after small", asRaise(small).GetPotSizeAfter(), 0.5},
        {"player 0 after small", asRaise(small).GetStackSizeAfter(0), 99.5},
        {"big raise-by", asRaise(big).GetRaiseBy(), 0.5},
        {"big raise-to", asRaise(big).GetRaiseTo(), 1.0},
        {"pot after big", asRaise(big).GetPotSizeAfter(), 1.5},
        {"player 1 after big", asRaise(big).GetStackSizeAfter(1), 99.0},
        {"player 0 after big", asRaise(big).GetStackSizeAfter(0), 99.5},
        {"min raise-to of the small post", asRaise(small).GetMinRaiseTo(), 0.5},
        {"min raise-to of the big post", asRaise(big).GetMinRaiseTo(), 1.0},
        {"max raise-by of the big post", asRaise(big).GetMaxRaiseBy(), 0.5},
    };
    for (const Row& row : rows) EXPECT_DOUBLE_EQ(row.actual, row.expected) << row.what;

    // Setting a size on a post still stores the blind.
    const_cast<RaiseNode&>(asRaise(big)).SetRaiseSizeTo(5.0);
    EXPECT_DOUBLE_EQ(asRaise(big).GetRaiseBy(), 0.5);
    const_cast<RaiseNode&>(asRaise(small)).SetRaiseSizeTo(0.1);
    EXPECT_DOUBLE_EQ(asRaise(small).GetRaiseBy(), 0.5);
}

// Posts are not capped at the stack: 0.3 - 0.5 = -0.2 and 0.6 - 1.0 = -0.4. Calls are capped, as
// AShortStackCallsAllInForLess shows.
TEST(BlindPosts, AShortStackPostsTheFullBlindAndGoesBelowZero) {
    auto table = makeTable({0.3, 0.6});
    OrchestratorNode big = postBlinds(*table);
    EXPECT_DOUBLE_EQ(asRaise(big).GetStackSizeAfter(0), -0.2);
    EXPECT_DOUBLE_EQ(asRaise(big).GetStackSizeAfter(1), -0.4);
}

TEST(CallAmounts, AfterThePostsThreeHanded) {
    auto table = makeTable({100, 100, 100});
    OrchestratorNode seat2 = postBlinds(*table).AddPlayerNode(2);
    ASSERT_NE(seat2.node, nullptr);
    // The bet to match is 1.0. Seat 2 has nothing in and owes all of it, seat 0 has posted 0.5 and
    // owes the rest, and seat 1 owes nothing. The most seat 0 can call to is his 99.5 behind plus
    // the 0.5 already in.
    EXPECT_DOUBLE_EQ(getCallBy(2, *seat2.node), 1.0);
    EXPECT_DOUBLE_EQ(getCallBy(0, *seat2.node), 0.5);
    EXPECT_DOUBLE_EQ(getCallBy(1, *seat2.node), 0.0);
    EXPECT_DOUBLE_EQ(getMaxCallTo(0, *seat2.node), 100.0);
    OrchestratorNode call = seat2.AddCallNode("random");
    EXPECT_DOUBLE_EQ(static_cast<const CallNode&>(*call.node).GetCallTo(), 1.0);
    EXPECT_DOUBLE_EQ(asAction(call).GetPotSizeAfter(), 2.5);
}

TEST(CallAmounts, AShortStackCallsAllInForLess) {
    // Flop after a limped pot; seat 0 bets 100, seat 2 has 30 behind and nothing in.
    auto table = makeTable({200, 200, 31});
    OrchestratorNode line = postBlinds(*table);
    line = act(line, ActionType::Call);   // seat 2
    line = act(line, ActionType::Call);   // seat 0
    line = act(line, ActionType::Check);  // seat 1, the option
    line = line.AddBoardCardNode("AhKd7c", "", 3);
    line = act(line, ActionType::Raise, 100.0);  // seat 0 bets
    line = act(line, ActionType::Call);          // seat 1
    // The player node is added by hand, not through act, because the amounts are asked for before
    // seat 2 has acted.
    OrchestratorNode seat2 = line.AddPlayerNode(2);
    ASSERT_NE(seat2.node, nullptr);
    // The 1.0 that seat 2 put in before the flop does not count here: investments start anew on
    // each street. From his 31 that limp leaves 30, less than the bet of 100, so 30 is the whole
    // call.
    EXPECT_DOUBLE_EQ(getFirstParentInvestment(2, *seat2.node).second, 0.0);
    EXPECT_DOUBLE_EQ(getCallBy(2, *seat2.node), 30.0);
    OrchestratorNode call = seat2.AddCallNode("random");
    EXPECT_DOUBLE_EQ(asAction(call).GetStackSizeAfter(2), 0.0);
    EXPECT_DOUBLE_EQ(asAction(call).GetPotSizeAfter(), 3.0 + 100.0 + 100.0 + 30.0);
    EXPECT_DOUBLE_EQ(static_cast<const CallNode&>(*call.node).GetCallTo(), 30.0);
}

TEST(RaiseLimits, MinimumRaise) {
    // The big blind's limits facing a raise. Heads-up the small blind's raise stands right above
    // his player node; three-handed seat 2 raises and seat 0 calls in between.
    struct Case {
        const char* line;
        std::vector<double> stacks;
        double raiseTo;
        double minRaiseBy;
        double maxRaiseBy;
    };
    // A raise to 3 over the blind of 1 is a raise by 2; the big blind has 99 behind, calls 2 and
    // has 97 left to raise with. With a stack of 4 he has 3 behind and 1 after calling, which is
    // below the minimum, so both limits become 1. With 2.5 he cannot even cover the call, and both
    // are 0.
    const Case cases[] = {
        {"raise by 2 right above", {100, 100}, 3.0, 2.0, 97.0},
        {"raise by 4 right above", {100, 100}, 5.0, 4.0, 95.0},
        {"a call of the raise between", {100, 100, 100}, 3.0, 1.0, 97.0},
        {"too short for the minimum", {100, 4}, 3.0, 1.0, 1.0},
        {"nothing above the raise", {100, 2.5}, 3.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        auto table = makeTable(c.stacks);
        // Here act picks the raiser: seat 0 when two play, seat 2 when three do.
        OrchestratorNode line = act(postBlinds(*table), ActionType::Raise, c.raiseTo);
        ASSERT_NE(line.node, nullptr) << c.line;
        if (c.stacks.size() == 3) line = act(line, ActionType::Call);  // seat 0
        // The limits are asked for at the big blind's player node, before he has any action below
        // it.
        OrchestratorNode bigBlind = line.AddPlayerNode(1);
        ASSERT_NE(bigBlind.node, nullptr) << c.line;
        const TableProperties& t = table->tableProperties;
        EXPECT_DOUBLE_EQ(getMinRaiseBy(1, *bigBlind.node, t), c.minRaiseBy) << c.line;
        EXPECT_DOUBLE_EQ(getMaxRaiseBy(1, *bigBlind.node, t), c.maxRaiseBy) << c.line;
    }
}

TEST(RaiseLimits, SetRaiseSizeToClampsToTheLimits) {
    struct Case {
        double sizeTo;
        double raiseBy;
    };
    // Seat 2 raises over a bet of 1.0 with 100 behind, so the raise-by must lie between 1.0 and
    // 99.0. A size of 1.0 would be a raise by 0 and is lifted to 1.0; 500 would be a raise by 499
    // and is cut to 99; 4.5 lies inside and keeps its 3.5.
    const Case cases[] = {{2.0, 1.0}, {1.0, 1.0}, {4.5, 3.5}, {500.0, 99.0}};
    for (const Case& c : cases) {
        auto table = makeTable({100, 100, 100});
        OrchestratorNode raise = act(postBlinds(*table), ActionType::Raise, c.sizeTo);
        ASSERT_NE(raise.node, nullptr);
        EXPECT_DOUBLE_EQ(asRaise(raise).GetRaiseBy(), c.raiseBy) << c.sizeTo;
        EXPECT_DOUBLE_EQ(asRaise(raise).GetRaiseTo(), 1.0 + c.raiseBy) << c.sizeTo;
    }
}

TEST(Investment, ACheckSetsItBackToZero) {
    auto table = makeTable({100, 100});
    OrchestratorNode big = postBlinds(*table);
    EXPECT_DOUBLE_EQ(getFirstParentInvestment(1, *big.node).second, 1.0);
    OrchestratorNode call = act(big, ActionType::Call);
    EXPECT_DOUBLE_EQ(getFirstParentInvestment(1, *call.node).second, 1.0);
    EXPECT_DOUBLE_EQ(getFirstParentInvestment(0, *call.node).second, 1.0);
    OrchestratorNode check = act(call, ActionType::Check);
    ASSERT_NE(check.node, nullptr);
    // After his own check the investment of seat 1 reads 0, though his blind is still in the pot
    // and the raise-to above stays 1.0. The difference of these two values after a check is
    // therefore not an amount he owes.
    EXPECT_DOUBLE_EQ(getFirstParentInvestment(1, *check.node).second, 0.0);
    EXPECT_DOUBLE_EQ(getFirstParentRaiseTo(*check.node).second, 1.0);
}

TEST(EligibleMoney, DeadMoneyPlusWhatEachCanMatch) {
    struct Case {
        const char* line;
        bool seatZeroFolds;
        double expected[3];
    };
    // Dead money 2; seat 2 raises to 10, seat 0 calls or folds, seat 1 calls all in for 4.
    const Case cases[] = {
        {"10, 4 all in, 10", false, {26.0, 14.0, 26.0}},
        {"seat 0 folds his small blind",
         true,
         {0.0, 2.0 + 0.5 + 4.0 + 4.0, 2.0 + 0.5 + 4.0 + 10.0}},
    };
    for (const Case& c : cases) {
        auto table = makeTable({100, 4, 100}, 2.0);
        OrchestratorNode line = act(postBlinds(*table), ActionType::Raise, 10.0);
        line = act(line, c.seatZeroFolds ? ActionType::Fold : ActionType::Call);
        line = act(line, ActionType::Call);
        ASSERT_NE(line.node, nullptr) << c.line;
        // Confirms that the call took the whole stack of 4: 1 as the blind and 3 now.
        EXPECT_DOUBLE_EQ(asAction(line).GetStackSizeAfter(1), 0.0);
        for (int p = 0; p < 3; ++p)
            EXPECT_DOUBLE_EQ(getEligibleMoney(p, *line.node), c.expected[p]) << c.line << " " << p;
    }
}

TEST(EligibleMoney, EarlierStreetsAddUpAndAFoldOnAnEarlierStreetCounts) {
    auto table = makeTable({100, 100, 100}, 1.0);
    OrchestratorNode line = act(postBlinds(*table), ActionType::Raise, 3.0);  // seat 2
    line = act(line, ActionType::Fold);                                       // seat 0
    line = act(line, ActionType::Call);                                       // seat 1
    OrchestratorNode flop = line.AddBoardCardNode("AhKd7c", "", 3);
    ASSERT_NE(flop.node, nullptr);
    OrchestratorNode bet = act(flop, ActionType::Raise, 5.0);  // seat 1
    ASSERT_NE(bet.node, nullptr);
    // Seat 0 folded before the flop, so act must have skipped him and given the bet to seat 1.
    EXPECT_EQ(static_cast<const ActionNode&>(*bet.node).GetPlayer(), 1);
    OrchestratorNode call = act(bet, ActionType::Call);  // seat 2
    ASSERT_NE(call.node, nullptr);
    EXPECT_TRUE(hasPlayerFolded(0, *call.node));
    EXPECT_FALSE(hasPlayerFolded(1, *call.node));
    EXPECT_DOUBLE_EQ(getEligibleMoney(0, *call.node), 0.0);
    // Dead money 1, the folded 0.5, two times 3 before the flop and two times 5 on it make 17.5.
    // Both remaining players matched everything, so each is eligible for the whole pot.
    EXPECT_DOUBLE_EQ(getEligibleMoney(1, *call.node), 1.0 + 0.5 + 3.0 + 3.0 + 5.0 + 5.0);
    EXPECT_DOUBLE_EQ(getEligibleMoney(2, *call.node), 1.0 + 0.5 + 3.0 + 3.0 + 5.0 + 5.0);
    EXPECT_DOUBLE_EQ(asAction(call).GetPotSizeAfter(), 1.0 + 0.5 + 3.0 + 3.0 + 5.0 + 5.0);
}

TEST(BlindRecognition, WouldChildBeBlind) {
    auto table = makeTable({100, 100});
    OrchestratorNode root = table->GetRootNode();
    OrchestratorNode first = root.AddPlayerNode(0);
    OrchestratorNode small = first.AddRaiseNode("random", 0.5);
    OrchestratorNode second = small.AddPlayerNode(1);
    OrchestratorNode big = second.AddRaiseNode("random", 1.0);
    OrchestratorNode third = big.AddPlayerNode(0);
    // The question is put to the node above a possible post, so it can be answered before the
    // raise exists. Only the first two player nodes say yes; below the root comes a player node,
    // and seat 0's second turn comes after both posts.
    EXPECT_EQ(wouldChildBeBlind(*root.node), NoBlindPost);
    EXPECT_EQ(wouldChildBeBlind(*first.node), SmallBlindPost);
    EXPECT_EQ(wouldChildBeBlind(*second.node), BigBlindPost);
    EXPECT_EQ(wouldChildBeBlind(*third.node), NoBlindPost);
}

}  // namespace

namespace {

// An independent model of a line's money: the root's stacks and pot, then every action on the way
// down, each street starting with no investments.
struct ReplayedMoney {
    std::vector<double> stacks;
    double pot = 0.0;
    std::vector<double> callBy;
};

// Recomputes everything from the root on each call and keeps nothing between calls, so it cannot
// go stale the way stored amounts could. From the action nodes it reads only player, type and
// raise-by, never their stored stacks or pots.
ReplayedMoney replay(const TreeNode& node, int players) {
    std::vector<const TreeNode*> path;
    // Climbing goes upwards, so each node is put in front and the path ends up running from the
    // root to the node itself.
    for (const TreeNode* n = &node; n; n = n->GetParent()) path.insert(path.begin(), n);
    // The topmost node must be a root, as the cast is unchecked. A subtree that has been taken out
    // has none and cannot be replayed.
    const auto& root = static_cast<const RootNode&>(*path.front());
    const auto size = static_cast<std::size_t>(players);
    ReplayedMoney money{std::vector<double>(size, 0.0), root.GetPotSize(), {}};
    for (std::size_t p = 0; p < size; ++p) money.stacks[p] = root.GetStackSize(static_cast<int>(p));
    std::vector<double> invested(size, 0.0);
    std::vector<bool> folded(size, false);
    double raiseTo = 0.0;
    for (const TreeNode* n : path) {
        // A new street clears the bets, while stacks, pot and folds carry over.
        if (n->GetNodeType() == NodeType::BoardCard) {
            invested.assign(size, 0.0);
            raiseTo = 0.0;
        }
        if (n->GetNodeType() != NodeType::Action) continue;
        const auto& action = static_cast<const ActionNode&>(*n);
        const auto a = static_cast<std::size_t>(action.GetPlayer());
        double paid = 0.0;
        switch (action.GetActionType()) {
            case ActionType::Raise:
                // Raise-bys add up to the raise-to: 0.5 and 0.5 for the posts, then 3 more for a
                // raise to 4. The raiser pays that total less what he already has in on this
                // street.
                raiseTo += static_cast<const RaiseNode&>(action).GetRaiseBy();
                paid = raiseTo - invested[a];
                break;
            case ActionType::Call:
                // A call never takes more than the stack. A player with 26 left facing 40 pays 26,
                // while raiseTo stays at 40 for the others.
                paid = std::min(raiseTo - invested[a], money.stacks[a]);
                break;
            case ActionType::Fold:
                folded[a] = true;
                break;
            // The model leaves the investment as it is on a check, whereas
            // getFirstParentInvestment then reads 0. In the tree used below the check comes on the
            // flop with nothing in, where both agree.
            case ActionType::Check:
                break;
        }
        invested[a] += paid;
        money.stacks[a] -= paid;
        money.pot += paid;
    }
    // A folded player gets a limit of 0, and an all-in player has a stack of 0, so neither has
    // anything to call even if his investment is short of raiseTo.
    for (std::size_t p = 0; p < size; ++p)
        money.callBy.push_back(std::min(raiseTo - invested[p], folded[p] ? 0.0 : money.stacks[p]));
    return money;
}

// Every node of the tree against the model: stacks and pot, and at player nodes what each player
// must add to call.
void expectModelMoney(const TreeNode& top, int players, const char* step) {
    // The nodes still to visit are kept on a list of plain pointers; the tree keeps owning them
    // and must not change during the walk.
    std::vector<const TreeNode*> open{&top};
    while (!open.empty()) {
        const TreeNode* node = open.back();
        open.pop_back();
        // Children are queued before the skip below, so nothing under a skipped node is missed.
        for (const auto& child : node->GetChildren()) open.push_back(child.get());
        if (node->GetNodeType() == NodeType::EquityEvaluation) continue;
        const ReplayedMoney expected = replay(*node, players);
        for (int p = 0; p < players; ++p) {
            const auto s = static_cast<std::size_t>(p);
            EXPECT_DOUBLE_EQ(getStackSizeAtNode(p, *node), expected.stacks[s])
                << step << ", player " << p;
            if (node->GetNodeType() == NodeType::Player)
                EXPECT_DOUBLE_EQ(getCallBy(p, *node), expected.callBy[s])
                    << step << ", call of player " << p;
        }
        EXPECT_DOUBLE_EQ(getPotSizeAtNode(*node), expected.pot) << step;
    }
}

}  // namespace

// The money kept with each node follows every edit above it: a raise size, the root's stacks and
// pot, a subtree taken out (and asked while out), changed above and put back, and a clone.
TEST(KeptMoney, FollowsEveryEditAboveANode) {
    // Seat 2 is the short one: after the raise to 4 he has 26 of his 30 left, so the later bet of
    // 40 puts him all in.
    auto table = makeTable({100, 100, 30});
    RootNode& root = *table->tree.GetRoot();
    OrchestratorNode big = postBlinds(*table);
    OrchestratorNode raise = big.AddPlayerNode(2).AddRaiseNode("random", 4.0);
    OrchestratorNode called =
        raise.AddPlayerNode(0).AddCallNode("random").AddPlayerNode(1).AddCallNode("random");
    OrchestratorNode flop = called.AddBoardCardNode("AhKd2c", "", 3);
    OrchestratorNode first = flop.AddPlayerNode(0);
    // Two branches on the flop: a bet called all in for less, and a check.
    OrchestratorNode bet = first.AddRaiseNode("random", 40.0);
    bet.AddPlayerNode(1).AddCallNode("random").AddPlayerNode(2).AddCallNode("random");
    first.AddCheckNode("random")
        .AddPlayerNode(1)
        .AddRaiseNode("random", 6.0)
        .AddPlayerNode(2)
        .AddFoldNode("random");
    ASSERT_NE(called.node, nullptr);
    expectModelMoney(root, 3, "built");

    using Edit = std::function<void()>;
    // Declared outside the edits because the subtree is taken out in one step and put back two
    // steps later. Holding it here keeps flop.node and bet.node valid in between.
    std::unique_ptr<TreeNode> detached;
    // The steps work on the same tree and build on each other, so their order matters: the flop
    // can only be put back after it was taken out, and the raise size changes while it is away.
    // The last step changes a stack above the subtree again, once it is back in place.
    const std::pair<const char*, Edit> edits[] = {
        {"raise size above", [&] { static_cast<RaiseNode*>(raise.node)->SetRaiseSizeTo(8.0); }},
        {"root stacks",
         [&] {
             table->SetInitialPlayerStackSizes({50, 120, 12});
         }},
        {"root pot", [&] { root.SetPotSize(3.0); }},
        {"flop taken out",
         [&] {
             detached = called.node->releaseChild(flop.node);
             // Asked while out: a street without anything above it (no stacks, no pot; the bet
             // alone in the pot).
             EXPECT_DOUBLE_EQ(getPotSizeAtNode(*flop.node), 0.0);
             EXPECT_DOUBLE_EQ(getPotSizeAtNode(*bet.node), 40.0);
             EXPECT_DOUBLE_EQ(getStackSizeAtNode(0, *bet.node), -40.0);
         }},
        {"raise size while out", [&] { static_cast<RaiseNode*>(raise.node)->SetRaiseSizeTo(6.0); }},
        {"flop put back", [&] { called.node->AppendChild(std::move(detached)); }},
        {"one player's stack", [&] { root.SetStackSize(1, 7.0); }},
    };
    for (const auto& [step, edit] : edits) {
        edit();
        // The whole tree is compared after each edit, so an outdated amount shows up under the
        // name of the step that caused it. While the flop is out, the walk from the root covers
        // only what is left.
        expectModelMoney(root, 3, step);
    }
    // Cloned after all edits, so the copy has to match the edited sizes, stacks and pot, not those
    // the tree was built with.
    const std::unique_ptr<TreeNode> clone = root.Clone();
    expectModelMoney(*clone, 3, "clone");
}
