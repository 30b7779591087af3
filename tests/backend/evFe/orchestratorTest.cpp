/*
 * Drives the orchestrator through its chained handles and checks the game tree and the per-player
 * range trees side by side. An accepted action adds a node to the game tree, a range to the acting
 * player's range tree and a reference to the other players' trees; a removal takes them out
 * together. A refused call reports a status, nulls the handle it was made on and adds no node. The
 * range trees are compared as short bracketed text, so that one string pins a whole structure.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "backend/evFe/nodes.h"
#include "backend/evFe/orchestrator.h"
#include "backend/evFe/tree.h"
#include "backend/evFe/treeRules.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "evFeTestTrees.h"

namespace {

using namespace backend::evFe;
using namespace evFeTest;
using A = ActionType;
using RangeKind = backend::range::TreeNodeType;

// The range tree below its root as text: range nodes by name, internal references as "ref",
// children in brackets.
std::string shape(const backend::range::TreeNode& node) {
    // A leaf is written as its bare name, a node with children as name[child child] in child
    // order. A small-blind post answered by another player's action reads "raise[ref]".
    std::string text;
    switch (node.GetNodeType()) {
        case RangeKind::Range:
            text = static_cast<const backend::range::TreeRangeNode&>(node).GetName();
            break;
        case RangeKind::InternalReference:
            text = "ref";
            break;
        default:
            text = "?";
            break;
    }
    if (!node.GetChildren().empty()) {
        text += "[";
        for (std::size_t i = 0; i < node.GetChildren().size(); ++i)
            text += (i ? " " : "") + shape(*node.GetChildren()[i]);
        text += "]";
    }
    return text;
}

// Skips the range tree's own root and prints from its first child, the base range. An empty tree
// gives "".
std::string shape(const Orchestrator& orchestrator, int player) {
    const auto& root = orchestrator.rangeTrees[static_cast<std::size_t>(player)].GetRoot();
    return root.GetChildren().empty() ? "" : shape(*root.GetChildren().front());
}

// The cast is unchecked, so the caller must pass a range node, not a reference. A base range that
// was never set reads back as "".
std::string userRange(const backend::range::TreeNode* node) {
    const auto& range = static_cast<const backend::range::TreeRangeNode*>(node)->GetRange();
    return backend::range::HandRangeStringAccessor(range).GetUserString();
}

// Both blind posts, each seat given a stack of 100; returns the handle on the big-blind post.
OrchestratorNode postBlindsWithStacks(Orchestrator& orchestrator) {
    // Each step works on the handle returned by the one before, so a refusal anywhere in the chain
    // arrives at the caller as a null node with its status.
    return orchestrator.GetRootNode()
        .AddPlayerNode(0, "random", 100)
        .AddRaiseNode("random", 0.5)
        .AddPlayerNode(1, "random", 100)
        .AddRaiseNode("random", 1.0);
}

// Tree nodes point at the orchestrator's own table properties and range trees, and handles point
// at the orchestrator itself. A copied or moved object would leave those pointers aimed at the old
// one.
static_assert(!std::is_copy_constructible_v<Orchestrator> &&
              !std::is_move_constructible_v<Orchestrator>);
static_assert(!std::is_copy_assignable_v<Orchestrator> && !std::is_move_assignable_v<Orchestrator>);

TEST(Orchestrator, TableSizesOutsideTwoToTenAreRefused) {
    // The values sit directly on both sides of the limits: 1 and 11 throw, 2 and 10 are accepted
    // below.
    for (const int players : {-1, 0, 1, 11})
        EXPECT_THROW(Orchestrator(0.5, 1.0, players, 0.0, "$"), std::invalid_argument) << players;
    for (const int players : {2, 10}) {
        Orchestrator orchestrator(0.5, 1.0, players, 1.5, "$");
        ASSERT_EQ(orchestrator.rangeTrees.size(), static_cast<std::size_t>(players));
        const RootNode& root = *orchestrator.tree.GetRoot();
        EXPECT_TRUE(root.GetChildren().empty());
        EXPECT_EQ(root.GetStackSizes(),
                  std::vector<double>(static_cast<std::size_t>(players), 0.0));
        EXPECT_EQ(root.GetPotSize(), 1.5);
        for (int p = 0; p < players; ++p) {
            EXPECT_EQ(shape(orchestrator, p), "base");
            // Compares pointers: the root's range node for a seat is the base range inside that
            // seat's range tree, so an edit through either one is seen by both.
            EXPECT_EQ(root.GetRangeNode(p),
                      orchestrator.rangeTrees[p].GetRoot().GetChildren()[0].get());
        }
        EXPECT_EQ(root.GetTableProperties(), &orchestrator.tableProperties);
    }
}

TEST(Orchestrator, ARefusalTravelsDownTheChain) {
    Orchestrator orchestrator(0.5, 1.0, 2, 0.0, "$");
    OrchestratorNode root = orchestrator.GetRootNode();
    EXPECT_EQ(root.status, OrchestratorNode::Ok);
    // Seat 0 has to post first, so seat 1 is refused. The call nulls the handle it was made on as
    // well as the one it returns, and both carry the reason.
    OrchestratorNode refused = root.AddPlayerNode(1);
    EXPECT_EQ(refused.node, nullptr);
    EXPECT_EQ(refused.status, OrchestratorNode::PlayerRefused);
    EXPECT_EQ(root.node, nullptr);
    EXPECT_EQ(root.status, OrchestratorNode::PlayerRefused);
    EXPECT_EQ(refused.orchestrator, &orchestrator);
    // On a null handle additions do nothing but pass the first status on, so a long chain still
    // names the step that failed. Removing through such a handle does nothing.
    for (OrchestratorNode* handle : {&root, &refused}) {
        OrchestratorNode next = handle->AddRaiseNode("random", 0.5);
        EXPECT_EQ(next.node, nullptr);
        EXPECT_EQ(next.status, OrchestratorNode::PlayerRefused);
        EXPECT_EQ(next.AddEquityEvaluationNode().status, OrchestratorNode::PlayerRefused);
        next.RemoveNode();
    }
    EXPECT_TRUE(orchestrator.tree.GetRoot()->GetChildren().empty());
    EXPECT_EQ(OrchestratorNode().status, OrchestratorNode::Ok);
    EXPECT_EQ(OrchestratorNode().node, nullptr);
}

TEST(Orchestrator, StackAndBaseRangeStaySetWhenThePlayerNodeIsRefused) {
    Orchestrator orchestrator(0.5, 1.0, 2, 0.0, "$");
    // The stack and range are written before the rules judge whose turn it is, so they stay
    // although seat 1 may not act first and no node is added.
    OrchestratorNode refused = orchestrator.GetRootNode().AddPlayerNode(1, "AA", 50.0);
    EXPECT_EQ(refused.status, OrchestratorNode::PlayerRefused);
    EXPECT_EQ(orchestrator.tree.GetRoot()->GetStackSize(1), 50.0);
    EXPECT_EQ(userRange(orchestrator.tree.GetRoot()->GetRangeNode(1)), "AA");
    // On a null handle nothing is set.
    refused.AddPlayerNode(0, "KK", 70.0);
    EXPECT_EQ(orchestrator.tree.GetRoot()->GetStackSize(0), 0.0);
    EXPECT_EQ(userRange(orchestrator.tree.GetRoot()->GetRangeNode(0)), "");
}

// Every kind of addition stops at kMaxTreeNodes nodes (the root included) with TreeFull and
// leaves the tree and the range trees as they were; after a removal there is room again.
TEST(Orchestrator, AdditionsStopAtTheNodeLimit) {
    Orchestrator orchestrator(0.5, 1.0, 2, 0.0, "$");
    OrchestratorNode bigBlind = postBlindsWithStacks(orchestrator);
    // The rules name the seat to act. This player node is added while there is room, because the
    // action additions below need one to stand on.
    OrchestratorNode player =
        orchestrator.GetNode(*bigBlind.node)
            .AddPlayerNode(treeRules::getPlayerToActAndAllowedActions(*bigBlind.node).first);
    ASSERT_EQ(player.status, OrchestratorNode::Ok);
    // Filled past the rules (a file may hold such a tree): the limit is the tree's, not a rule's.
    while (countTreeNodes(*orchestrator.tree.GetRoot()) < kMaxTreeNodes) {
        orchestrator.tree.GetRoot()->AppendChild(
            std::make_unique<EquityEvaluationNode>(&orchestrator.tableProperties));
    }
    EXPECT_EQ(countTreeNodes(*orchestrator.tree.GetRoot(), 1000000), kMaxTreeNodes);
    const std::string ranges0 = shape(orchestrator, 0);
    const std::string ranges1 = shape(orchestrator, 1);
    // Takes the handle by value and checks the null node on the way, so each expectation below
    // covers both the node and the status.
    const auto refusal = [](OrchestratorNode result) {
        EXPECT_EQ(result.node, nullptr);
        return result.status;
    };
    EXPECT_EQ(refusal(orchestrator.GetRootNode().AddEquityEvaluationNode()),
              OrchestratorNode::TreeFull);
    EXPECT_EQ(refusal(orchestrator.GetRootNode().AddPlayerNode(0)), OrchestratorNode::TreeFull);
    EXPECT_EQ(refusal(orchestrator.GetRootNode().AddBoardCardNode("", "", 3)),
              OrchestratorNode::TreeFull);
    // A new handle is fetched for each attempt because a refusal nulls the one it was called on;
    // the player handle itself is kept for the last step.
    EXPECT_EQ(refusal(orchestrator.GetNode(*player.node).AddCallNode("random")),
              OrchestratorNode::TreeFull);
    EXPECT_EQ(refusal(orchestrator.GetNode(*player.node).AddRaiseNode("random", 3.0)),
              OrchestratorNode::TreeFull);
    EXPECT_EQ(countTreeNodes(*orchestrator.tree.GetRoot(), 1000000), kMaxTreeNodes);
    // A range node added before the limit was noticed would show up here as an extra name or
    // "ref".
    EXPECT_EQ(shape(orchestrator, 0), ranges0);
    EXPECT_EQ(shape(orchestrator, 1), ranges1);

    // The last child is one of the showdown nodes used as filling, so exactly one place is freed.
    // The call that was refused above now succeeds, which shows that the limit was the only
    // obstacle.
    orchestrator.GetNode(*orchestrator.tree.GetRoot()->GetChildren().back()).RemoveNode();
    EXPECT_EQ(orchestrator.GetNode(*player.node).AddCallNode("random").status,
              OrchestratorNode::Ok);
}

TEST(Orchestrator, PlayersOutsideTheTableAreRefused) {
    for (const int player : {-1, 2, 7}) {
        Orchestrator orchestrator(0.5, 1.0, 2, 0.0, "$");
        OrchestratorNode result = orchestrator.GetRootNode().AddPlayerNode(player, "AA", 50.0);
        EXPECT_EQ(result.status, OrchestratorNode::PlayerRefused) << player;
        EXPECT_TRUE(orchestrator.tree.GetRoot()->GetChildren().empty());
        // Unlike a real seat whose turn it is not, a seat outside the table must be turned away
        // before the stack is written, since it has no entry in the vector.
        EXPECT_EQ(orchestrator.tree.GetRoot()->GetStackSizes(), std::vector<double>(2, 0.0));
    }
}

TEST(Orchestrator, BothPostsWithTheirRangeTrees) {
    Orchestrator orchestrator(0.5, 1.0, 2, 0.0, "$");
    OrchestratorNode big = postBlindsWithStacks(orchestrator);
    ASSERT_NE(big.node, nullptr);
    EXPECT_EQ(big.status, OrchestratorNode::Ok);
    // Seat 0 raised first, so his tree holds his own range and then a reference for seat 1's post.
    // Seat 1's tree has the reference first and his own raise below it.
    EXPECT_EQ(shape(orchestrator, 0), "base[raise[ref]]");
    EXPECT_EQ(shape(orchestrator, 1), "base[ref[raise]]");
    EXPECT_EQ(orchestrator.tree.GetRoot()->GetStackSizes(), (std::vector<double>{100, 100}));

    // The nodes point into the range trees: the big blind's action range, the small blind's
    // reference below his own "raise".
    const auto& post = static_cast<const RaiseNode&>(*big.node);
    const backend::range::TreeNode* own = post.GetRangeNode(1);
    const backend::range::TreeNode* other = post.GetRangeNode(0);
    EXPECT_EQ(own->GetNodeType(), RangeKind::Range);
    // An exclusive range competes with its siblings for the same hands, which matters once a
    // player has several actions at one decision.
    EXPECT_TRUE(static_cast<const backend::range::TreeRangeNode*>(own)->IsExclusive());
    EXPECT_EQ(other->GetNodeType(), RangeKind::InternalReference);
    const auto* smallRaise =
        orchestrator.rangeTrees[0].GetRoot().GetChildren()[0]->GetChildren()[0].get();
    EXPECT_EQ(other->GetParent(), smallRaise);
    // A reference adds no hands of its own: its target is the last range the player chose himself,
    // here the small blind's raise.
    EXPECT_EQ(
        static_cast<const backend::range::TreeRangeInternalReferenceNode*>(other)->GetTarget(),
        smallRaise);
    const auto* base1 = orchestrator.rangeTrees[1].GetRoot().GetChildren()[0].get();
    // "random" takes the whole base range, so both print alike. The written form is condensed,
    // which is why a prefix is compared and not the word itself.
    EXPECT_EQ(userRange(own), userRange(base1));
    EXPECT_EQ(userRange(own).substr(0, 9), "22+,A2s+,");
}

TEST(Orchestrator, ActionsOnlyOnPlayerNodes) {
    auto table = makeTable({100, 100});
    OrchestratorNode big = postBlinds(*table);
    const std::string before0 = shape(*table, 0);
    const std::string before1 = shape(*table, 1);
    // The copy is the handle that gets nulled. It stands on a raise node, and an action needs a
    // player node above it.
    OrchestratorNode handle = big;
    OrchestratorNode result = handle.AddCallNode("random");
    EXPECT_EQ(result.status, OrchestratorNode::ActionRefused);
    EXPECT_EQ(handle.node, nullptr);
    EXPECT_EQ(shape(*table, 0), before0);
    EXPECT_EQ(shape(*table, 1), before1);
}

TEST(Orchestrator, ARefusedCheckLeavesEveryRangeTreeAsItWas) {
    // The small blind already raises with half of his hands; a check is not allowed facing the big
    // blind, and setting its range on an exclusive sibling would take weight from the raise.
    Orchestrator orchestrator(0.5, 1.0, 2, 0.0, "$");
    OrchestratorNode big = postBlindsWithStacks(orchestrator);
    OrchestratorNode seat0 = big.AddPlayerNode(0);
    // Acting through a temporary copy keeps seat0 usable: had this raise been refused, only the
    // copy would have lost its node.
    ASSERT_NE(OrchestratorNode(seat0).AddRaiseNode("AA,KK,QQ", 3.0).node, nullptr);
    // Full copies taken before the refused call. Comparing whole trees also catches changed
    // weights, which the bracketed text cannot show.
    const backend::range::Tree before0 = orchestrator.rangeTrees[0];
    const backend::range::Tree before1 = orchestrator.rangeTrees[1];
    OrchestratorNode handle = seat0;
    EXPECT_EQ(handle.AddCheckNode("AA,KK").status, OrchestratorNode::ActionRefused);
    EXPECT_EQ(handle.node, nullptr);
    EXPECT_TRUE(orchestrator.rangeTrees[0].EqualsResolvingExternalReferences(before0));
    EXPECT_TRUE(orchestrator.rangeTrees[1].EqualsResolvingExternalReferences(before1));
    EXPECT_EQ(seat0.node->GetChildren().size(), 1u);
    // AA,KK,QQ is printed in condensed form as QQ+. Had the check taken AA and KK, this would no
    // longer be the raise's range.
    EXPECT_EQ(
        userRange(static_cast<const ActionNode&>(*seat0.node->GetChildren()[0]).GetRangeNode(0)),
        "QQ+");
}

TEST(Orchestrator, BetsBelowTheMinimumGetTheMinimum) {
    auto table = makeTable({100, 100});
    // The small blind calls and the big blind checks, which ends the betting before the flop and
    // makes a board-card node legal.
    OrchestratorNode line = act(act(postBlinds(*table), A::Call), A::Check);
    OrchestratorNode flop = line.AddBoardCardNode("AhKd7c", "", 3);
    OrchestratorNode bet = flop.AddPlayerNode(1).AddBetNode("random", 0.2);
    ASSERT_NE(bet.node, nullptr);
    // A bet of 0.2 is lifted to the big blind of 1.0 and is accepted, not refused.
    EXPECT_DOUBLE_EQ(static_cast<const RaiseNode&>(*bet.node).GetRaiseBy(), 1.0);
    OrchestratorNode raise = bet.AddPlayerNode(0).AddRaiseNode("random", 1.5);
    // Facing a bet of 1.0, the smallest raise adds another 1.0, so 1.5 becomes 2.0.
    EXPECT_DOUBLE_EQ(static_cast<const RaiseNode&>(*raise.node).GetRaiseTo(), 2.0);
}

TEST(Orchestrator, AnOpenFlopAdmitsEveryFlop) {
    auto table = makeTable({100, 100});
    OrchestratorNode flop =
        act(act(postBlinds(*table), A::Call), A::Check).AddBoardCardNode("", "", 3);
    ASSERT_NE(flop.node, nullptr);
    // 22100 is C(52, 3): with no fixed and no dead cards each flop of the deck is present.
    EXPECT_EQ(static_cast<const BoardCardNode&>(*flop.node).GetBoards().size(), 22100u);
}

TEST(Orchestrator, BoardCardNodes) {
    auto table = makeTable({100, 100});
    OrchestratorNode line = act(act(postBlinds(*table), A::Call), A::Check);
    // Each addition here starts from a temporary copy of line, so the refusals further down cannot
    // null the handle that is still needed.
    OrchestratorNode fixed = OrchestratorNode(line).AddBoardCardNode("AhKd7c", "", 3);
    ASSERT_NE(fixed.node, nullptr);
    const auto& flop = static_cast<const BoardCardNode&>(*fixed.node);
    EXPECT_EQ(flop.GetBoards().size(), 1u);
    EXPECT_EQ(flop.GetNumberOfBoardCards(), 3);
    // Read from the outside in: his post, the big blind's post, his call, the big blind's check
    // and the flop. A board-card node adds one reference to each player's tree, hence the two
    // references checked next.
    EXPECT_EQ(shape(*table, 0), "base[raise[ref[call[ref[ref]]]]]");
    EXPECT_EQ(flop.GetRangeReferences().size(), 2u);

    OrchestratorNode open = OrchestratorNode(line).AddBoardCardNode("", "AsAc", 3);
    ASSERT_NE(open.node, nullptr);
    // Two dead cards leave 50 to draw from, and C(50, 3) is 19600.
    EXPECT_EQ(static_cast<const BoardCardNode&>(*open.node).GetBoards().size(), 19600u);
    // Text that is not a card is reported by an exception, whereas readable cards that break a
    // rule give a status.
    EXPECT_THROW(OrchestratorNode(line).AddBoardCardNode("AhKx7c", "", 3), std::runtime_error);
    struct Refused {
        const char* cards;
        int count;
    };
    // Counts of 2 and 6 fall outside the three to five cards of a board, and four fixed cards do
    // not fit into a count of 3.
    for (const Refused& r : {Refused{"", 2}, Refused{"", 6}, Refused{"AhKd7c2s", 3}})
        EXPECT_EQ(OrchestratorNode(line).AddBoardCardNode(r.cards, "", r.count).status,
                  OrchestratorNode::BoardCardRefused)
            << r.cards << " " << r.count;
    // The fixed and the open flop are the only children: neither the throw nor the refusals left a
    // node, in the game tree or in the range tree.
    EXPECT_EQ(line.node->GetChildren().size(), 2u);
    EXPECT_EQ(shape(*table, 0), "base[raise[ref[call[ref[ref ref]]]]]");
}

// Counts the range-tree nodes below the root of the player's range tree.
int countNodes(const backend::range::TreeNode& node) {
    int count = 1;
    for (const auto& child : node.GetChildren()) count += countNodes(*child);
    return count;
}

TEST(Orchestrator, RemoveNodeBelowAndOnARaise) {
    struct Case {
        const char* what;
        bool onTheRaise;
        std::string shape0;
        std::string shape1;
        std::size_t raiseChildren;
    };
    // Removing the player node keeps the big blind's raise and its entries in both range trees.
    // Removing the raise also drops that range from seat 1's tree and the reference to it from
    // seat 0's.
    const Case cases[] = {
        {"player node below the raise", false, "base[raise[ref]]", "base[ref[raise]]", 0},
        {"the raise itself", true, "base[raise]", "base[ref]", 0},
    };
    for (const Case& c : cases) {
        Orchestrator orchestrator(0.5, 1.0, 2, 0.0, "$");
        OrchestratorNode small =
            orchestrator.GetRootNode().AddPlayerNode(0, "random", 100).AddRaiseNode("random", 0.5);
        OrchestratorNode big = small.AddPlayerNode(1, "random", 100).AddRaiseNode("random", 1.0);
        OrchestratorNode seat0 = big.AddPlayerNode(0);
        // Two sibling actions with different hands, so the removal has to clear a branching range
        // tree and not just a single line.
        OrchestratorNode call = OrchestratorNode(seat0).AddCallNode("KK");
        OrchestratorNode fold = OrchestratorNode(seat0).AddFoldNode("22");
        ASSERT_NE(fold.node, nullptr);
        ASSERT_NE(act(call, A::Check).node, nullptr);
        // The big blind's check follows the call, so only the call has a reference below it, and
        // the fold is a leaf. In the other tree the call's reference holds the check, and the
        // fold's is empty.
        EXPECT_EQ(shape(orchestrator, 0), "base[raise[ref[call[ref] fold]]]");
        EXPECT_EQ(shape(orchestrator, 1), "base[ref[raise[ref[check] ref]]]");

        OrchestratorNode target = c.onTheRaise ? big : seat0;
        target.RemoveNode();
        // The handle is nulled because its node no longer exists; other handles into the removed
        // part would dangle.
        EXPECT_EQ(target.node, nullptr) << c.what;
        EXPECT_EQ(shape(orchestrator, 0), c.shape0) << c.what;
        EXPECT_EQ(shape(orchestrator, 1), c.shape1) << c.what;
        const TreeNode* smallPost = small.node;
        const TreeNode* seat1 = smallPost->GetChildren()[0].get();
        // A removal takes the node and what hangs below it, never its parent. The big blind's
        // player node is still there in both cases; only in the second does it lose its raise.
        if (c.onTheRaise) {
            EXPECT_TRUE(seat1->GetChildren().empty());
        } else {
            ASSERT_EQ(seat1->GetChildren().size(), 1u);
            EXPECT_TRUE(seat1->GetChildren()[0]->GetChildren().empty());
        }
    }
}

TEST(Orchestrator, RemoveNodeOnTheRootKeepsTheRoot) {
    Orchestrator orchestrator(0.5, 1.0, 3, 2.0, "$");
    OrchestratorNode line = postBlindsWithStacks(orchestrator);
    ASSERT_NE(act(line, A::Raise, 4.0).node, nullptr);
    OrchestratorNode root = orchestrator.GetRootNode();
    // The root cannot be removed, so the call empties it instead, and the handle stays good. The
    // range trees are cut back to their base ranges while the stacks stay.
    root.RemoveNode();
    EXPECT_EQ(root.node, orchestrator.tree.GetRoot());
    EXPECT_TRUE(orchestrator.tree.GetRoot()->GetChildren().empty());
    for (int p = 0; p < 3; ++p) EXPECT_EQ(shape(orchestrator, p), "base") << p;
    EXPECT_EQ(orchestrator.tree.GetRoot()->GetStackSize(1), 100.0);
    // A new line can be built at once.
    EXPECT_NE(postBlinds(orchestrator).node, nullptr);
}

}  // namespace
