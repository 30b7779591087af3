/*
 * Builds small trees by hand, with no play rules in the way, and checks how a parent chooses among
 * board-card children, how a change of cards spreads downwards, which boards a node admits, and
 * what survives cloning, clearing and moving. Boards pass through the tests as 64-bit masks made
 * from card text. Nodes are appended straight to a parent, which owns them, while the tests keep
 * plain pointers into the tree. The closing tests pin the enum values and the starting sizes of a
 * showdown node's vectors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "backend/evFe/nodes.h"
#include "backend/evFe/tree.h"
#include "backend/intensiveCalculations/cards.h"

namespace {

using namespace backend::evFe;
using backend::intensiveCalculations::getBoardFromNonSeperatedString;
using backend::intensiveCalculations::getCardString;

// Each card is one bit of the mask, so masks can be compared with &, and their popcount is the
// number of cards.
std::uint64_t cards(const std::string& text) {
    return getBoardFromNonSeperatedString(text);
}

class NodesTest : public ::testing::Test {
protected:
    // Must stay declared before the tree: nodes keep a pointer to this object, and members are
    // destroyed in reverse order, so the tree goes first.
    TableProperties table{0.5, 1.0, 2, "$"};
    Tree tree{&table, {nullptr, nullptr}, {100.0, 100.0}, 0.0};

    RootNode& root() { return *tree.GetRoot(); }

    // Returns a borrowed pointer that is valid only while the parent keeps the child. The text
    // gives the fixed cards and count the board size, so "" with 3 is an open flop. No range
    // references are attached, so these nodes work without range trees.
    BoardCardNode* addBoard(TreeNode& parent, const std::string& text, int count,
                            const std::string& dead = "") {
        return static_cast<BoardCardNode*>(parent.AppendChild(std::make_unique<BoardCardNode>(
            std::vector<backend::range::TreeRangeInternalReferenceNode*>{}, cards(text),
            cards(dead), count, &table)));
    }
};

TEST_F(NodesTest, SingleChildGetsEveryBoardWhateverItsCards) {
    BoardCardNode* flop = addBoard(root(), "AhKd2c", 3);
    const std::uint64_t unrelated = cards("2d3d4d5d6d");
    // Shows that the child really does not hold the first three cards of the board, so the
    // selections below succeed only because a single child is taken without comparing cards.
    ASSERT_FALSE(flop->ContainsBoard(cards("2d3d4d")));
    EXPECT_EQ(root().GetChooser().SelectBoardCardNode(unrelated, 7), flop);
    EXPECT_EQ(root().GetChooser().SelectChild(unrelated, 7), flop);
}

TEST_F(NodesTest, DealOrderNamesTheCardsCutFromTheBoard) {
    // Board 2d3d4d5d6d: cards numbered from the highest bit, so card 1 is 6d, card 3 is 4d.
    BoardCardNode* withoutSix = addBoard(root(), "2d3d4d5d", 4);
    BoardCardNode* withoutFour = addBoard(root(), "2d3d5d6d", 4);
    BoardCardNode* flopWithoutFiveSix = nullptr;
    const std::uint64_t board = cards("2d3d4d5d6d");
    struct Case {
        int dealOrder;
        BoardCardNode* expected;
    };
    // Deal orders come in twos, one pair of card numbers for each two: 0 and 1 are pair (2, 1), 2
    // and 3 are (3, 1), 4 is the first of (3, 2). The remainder picks which card of the pair is
    // cut for a turn child. Order 3 is therefore pair (3, 1), index 1, card 1, which is 6d, and
    // leaves 2d3d4d5d.
    const Case cases[] = {
        {3, withoutSix},   // pair (3, 1), index 1: the highest card is the river
        {2, withoutFour},  // pair (3, 1), index 0: the third-highest card
        {0, nullptr},      // pair (2, 1), index 0: 5d goes, no child holds 2d3d4d6d
    };
    for (const Case& c : cases)
        EXPECT_EQ(root().GetChooser().SelectBoardCardNode(board, c.dealOrder), c.expected)
            << "deal order " << c.dealOrder;

    // Flop children lose both cards of the pair.
    Tree flops{&table, {nullptr, nullptr}, {100.0, 100.0}, 0.0};
    addBoard(*flops.GetRoot(), "2d3d6d", 3);
    flopWithoutFiveSix = addBoard(*flops.GetRoot(), "2d3d4d", 3);
    // Orders 0 and 1 share pair (2, 1), so both drop 5d and 6d and reach 2d3d4d; which of the two
    // is the river makes no difference to a flop. Order 4 drops cards 3 and 2, that is 4d and 5d,
    // and reaches 2d3d6d.
    EXPECT_EQ(flops.GetRoot()->GetChooser().SelectBoardCardNode(board, 0), flopWithoutFiveSix);
    EXPECT_EQ(flops.GetRoot()->GetChooser().SelectBoardCardNode(board, 1), flopWithoutFiveSix);
    EXPECT_EQ(flops.GetRoot()->GetChooser().SelectBoardCardNode(board, 4),  // pair (3, 2)
              flops.GetRoot()->GetChildren().front().get());
}

TEST_F(NodesTest, FlopChangeReachesTheTurnChild) {
    struct Case {
        const char* newCards;
        int newCount;
        const char* childCards;
        int childCount;
    };
    const Case cases[] = {
        {"AhKd3c", 3, "AhKd3c9s", 4},    // count kept: the child swaps 2c for 3c, keeps 9s
        {"AhKd2c5s", 4, "AhKd2c5s", 4},  // count changed: the child copies the parent
    };
    for (const Case& c : cases) {
        Tree local{&table, {nullptr, nullptr}, {100.0, 100.0}, 0.0};
        BoardCardNode* flop = addBoard(*local.GetRoot(), "AhKd2c", 3);
        BoardCardNode* turn = addBoard(*flop, "AhKd2c9s", 4);
        // The change is made on the flop alone, and the expectations look at the turn below it.
        // Its board list must be rebuilt too: with four fixed cards and a count of 4, exactly one
        // board is left.
        flop->SetCards(cards(c.newCards), 0, c.newCount);
        EXPECT_EQ(getCardString(turn->GetCards()), getCardString(cards(c.childCards)));
        EXPECT_EQ(turn->GetNumberOfBoardCards(), c.childCount);
        EXPECT_EQ(turn->GetBoards(), std::vector<std::uint64_t>{cards(c.childCards)});
    }
}

TEST_F(NodesTest, DeadCardsShapeTheBoardListOnly) {
    BoardCardNode* flop = addBoard(root(), "", 3, "AhKd");
    // The dead cards are used while the list is built but are not kept on the node, so the getter
    // answers 0 even though AhKd was passed in.
    EXPECT_EQ(flop->GetDeadCards(), 0u);
    EXPECT_EQ(flop->GetBoards().size(), 19600u);  // C(50, 3)
    EXPECT_TRUE(std::is_sorted(flop->GetBoards().begin(), flop->GetBoards().end()));
    EXPECT_TRUE(std::none_of(flop->GetBoards().begin(), flop->GetBoards().end(),
                             [](std::uint64_t b) { return (b & cards("AhKd")) != 0; }));
    EXPECT_FALSE(flop->ContainsBoard(cards("AhQd2c")));
    EXPECT_TRUE(flop->ContainsBoard(cards("QhQd2c")));
}

TEST_F(NodesTest, OpenBoardListsAreSharedAndAscending) {
    struct Case {
        int count;
        std::size_t boards;
    };
    for (const Case c : {Case{3, 22100}, Case{4, 270725}, Case{5, 2598960}}) {
        BoardCardNode* a = addBoard(root(), "", c.count);
        BoardCardNode* b = addBoard(root(), "", c.count);
        // Compares addresses, not contents: open nodes of equal count must return the very same
        // vector. The largest list has 2598960 entries of eight bytes, about 20 MB, which a copy
        // in each node would multiply.
        EXPECT_EQ(&a->GetBoards(), &b->GetBoards()) << c.count;
        EXPECT_EQ(a->GetBoards().size(), c.boards);
        EXPECT_TRUE(std::is_sorted(a->GetBoards().begin(), a->GetBoards().end()));
        // Sorted order still admits equal neighbours; finding none makes the list strictly
        // ascending, so no board appears twice.
        EXPECT_TRUE(std::adjacent_find(a->GetBoards().begin(), a->GetBoards().end()) ==
                    a->GetBoards().end());
        // A node with cards has its own list.
        a->SetCards(cards("AhKd"), 0, c.count);
        // Giving one node cards must detach it from the shared list and leave the other node's
        // view alone.
        EXPECT_NE(&a->GetBoards(), &b->GetBoards());
        EXPECT_TRUE(std::all_of(a->GetBoards().begin(), a->GetBoards().end(), [&](std::uint64_t x) {
            return (x & cards("AhKd")) == cards("AhKd") && __builtin_popcountll(x) == c.count;
        }));
    }
}

TEST_F(NodesTest, CardWiseChildAndOverlap) {
    struct Case {
        const char* parentCards;
        int parentCount;
        const char* childCards;
        int childCount;
        bool cardWiseChild;
        bool overlaps;
    };
    // The two relations are independent. A child has to narrow its parent, by more cards to come
    // or by fixing open ones, so equal nodes are not children of each other. In these cases nodes
    // with different counts never overlap, while an open flop and a fixed one are both related and
    // overlapping.
    const Case cases[] = {
        {"AhKd2c", 3, "AhKd2c", 4, true, false},  // same cards, more of them to come
        {"AhKd2c", 3, "AhKd2c", 3, false, true},  // equal cards and counts
        {"AhKd2c", 3, "AhKd2c9s", 4, true, false}, {"AhKd2c", 3, "AhKd3c9s", 4, false, false},
        {"AhKd2c", 3, "AhKd3c", 3, false, false},  // two fixed flops
        {"", 3, "AhKd3c", 3, true, true},          // an open flop holds every flop
    };
    for (const Case& c : cases) {
        Tree local{&table, {nullptr, nullptr}, {100.0, 100.0}, 0.0};
        // Both nodes are appended to the root as siblings, so the answers come from their cards
        // and counts and not from their place in the tree.
        BoardCardNode* a = addBoard(*local.GetRoot(), c.parentCards, c.parentCount);
        BoardCardNode* b = addBoard(*local.GetRoot(), c.childCards, c.childCount);
        EXPECT_EQ(b->IsCardWiseChildOf(*a), c.cardWiseChild)
            << c.parentCards << " " << c.childCards;
        EXPECT_EQ(a->Overlaps(*b), c.overlaps) << c.parentCards << " " << c.childCards;
        EXPECT_EQ(b->Overlaps(*a), c.overlaps);
    }
}

TEST_F(NodesTest, ClearKeepsTheRootAndSiblingsSkipTheNode) {
    BoardCardNode* a = addBoard(root(), "AhKd2c", 3);
    BoardCardNode* b = addBoard(root(), "AhKd3c", 3);
    BoardCardNode* c = addBoard(root(), "AhKd4c", 3);
    EXPECT_TRUE(root().GetSiblings().empty());
    // Siblings come back in child order with the node itself left out; the root has no parent and
    // so gets an empty list.
    EXPECT_EQ(b->GetSiblings(), (std::vector<const TreeNode*>{a, c}));
    // Destroys the three board nodes, so a, b and c dangle from here on and must not be used. The
    // root keeps its stacks.
    tree.Clear();
    ASSERT_NE(tree.GetRoot(), nullptr);
    EXPECT_TRUE(root().GetChildren().empty());
    EXPECT_EQ(root().GetStackSize(1), 100.0);
}

TEST_F(NodesTest, CloneCopiesSettingsAndChildren) {
    auto* player =
        static_cast<PlayerNode*>(root().AppendChild(std::make_unique<PlayerNode>(0, &table)));
    player->SetName("Hero");
    auto* raise = static_cast<RaiseNode*>(player->AppendChild(std::make_unique<RaiseNode>(
        0, std::vector<backend::range::TreeNode*>{nullptr, nullptr}, &table)));
    // Nothing has been put in before this raise, so raising to 0.5 is also raising by 0.5, which
    // is what the copy is asked for below.
    raise->SetRaiseSizeTo(0.5);
    auto copy = root().Clone();
    ASSERT_EQ(copy->GetChildren().size(), 1u);
    const auto& copiedPlayer = static_cast<const PlayerNode&>(*copy->GetChildren().front());
    // The copied child must point at the copied parent; a pointer to the old one would lead walks
    // up the tree into the wrong tree.
    EXPECT_EQ(copiedPlayer.GetParent(), copy.get());
    EXPECT_EQ(copiedPlayer.GetName(), std::optional<std::string>("Hero"));
    const auto& copiedRaise = static_cast<const RaiseNode&>(*copiedPlayer.GetChildren().front());
    EXPECT_EQ(copiedRaise.GetRaiseBy(), 0.5);
    EXPECT_EQ(copiedRaise.GetTableProperties(), &table);
    // A clone is the same node of the analysis; every node made otherwise is a new one.
    EXPECT_EQ(copy->GetIdentity(), root().GetIdentity());
    EXPECT_EQ(copiedPlayer.GetIdentity(), player->GetIdentity());
    EXPECT_EQ(copiedRaise.GetIdentity(), raise->GetIdentity());
    // The set has four entries only if the four identities differ, that of the temporary player
    // node included.
    const std::set<backend::evFe::NodeIdentity> made{root().GetIdentity(), player->GetIdentity(),
                                                     raise->GetIdentity(),
                                                     PlayerNode(0, &table).GetIdentity()};
    EXPECT_EQ(made.size(), 4u);
    EXPECT_EQ(made.count(0), 0u);
}

TEST(TreeMove, MoveAssignmentTakesTheRoot) {
    TableProperties table{0.5, 1.0, 2, "$"};
    Tree a{&table, {nullptr, nullptr}, {10.0, 20.0}, 3.0};
    Tree b;
    EXPECT_EQ(b.GetRoot(), nullptr);
    const RootNode* root = a.GetRoot();
    // The root object itself changes owner and is not copied, so pointers taken before the move
    // stay good. The source is left with a null root, like a default-constructed tree.
    b = std::move(a);
    EXPECT_EQ(b.GetRoot(), root);
    EXPECT_EQ(a.GetRoot(), nullptr);
    EXPECT_EQ(b.GetRoot()->GetPotSize(), 3.0);
}

// Code that turns these enums into plain ints and back, or uses them as array indices, depends on
// these values, so reordering the enumerators breaks it.
TEST(NodeKinds, NumericValues) {
    EXPECT_EQ(static_cast<int>(NodeType::Root), 0);
    EXPECT_EQ(static_cast<int>(NodeType::Player), 1);
    EXPECT_EQ(static_cast<int>(NodeType::Action), 2);
    EXPECT_EQ(static_cast<int>(NodeType::BoardCard), 3);
    EXPECT_EQ(static_cast<int>(NodeType::EquityEvaluation), 4);
    EXPECT_EQ(static_cast<int>(ActionType::Raise), 0);
    EXPECT_EQ(static_cast<int>(ActionType::Call), 1);
    EXPECT_EQ(static_cast<int>(ActionType::Fold), 2);
    EXPECT_EQ(static_cast<int>(ActionType::Check), 3);
    TableProperties table{0.5, 1.0, 3, "$"};
    EquityEvaluationNode end(&table);
    // Per-player vectors are sized from the table's player count, here three, and start at zero.
    EXPECT_EQ(end.GetPlayerOrder(), std::vector<int>(3, 0));
    EXPECT_EQ(end.GetStoredExpectedValues(), std::vector<double>(3, 0.0));
    EXPECT_EQ(end.GetFinePlayerRanks().weights, std::vector<double>(512, 0.0));
}

}  // namespace
