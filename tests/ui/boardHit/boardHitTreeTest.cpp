// The board-hit category tree: node operations, the standard tree against its node table, and the
// tree JSON (round trips, bad input, seeded mutations).

#include <QStandardItemModel>
#include <QtTest>
#include <functional>
#include <numeric>
#include <random>

#include "backend/intensiveCalculations/handStrength/handStrengthCategories.h"
#include "support/qtTestMain.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/boardHitTreeNode.h"
#include "ui/model/boardHit/standardBoardHitTree.h"

using namespace ui;
using namespace ui::boardHitTreeModelHelperFunctions;
namespace F = backend::intensiveCalculations::handStrengthFlags;
using backend::intensiveCalculations::BoardHitCategory;
using backend::intensiveCalculations::BoardHitCustomSum;
using backend::intensiveCalculations::HandStrengthKey;

namespace {

// Expected values for one node. The table test pairs entry i with the i-th node of walk(), so the
// order of the entries matters as much as their content: a node added in the middle of the tree
// needs its entry at the same pre-order place.
struct Row {
    // Dotted path of 1-based row numbers, in the form preOrder() builds. "11.1" is the first child
    // of the eleventh row below the root.
    const char* position;
    const char* label;
    // Flag bits compared with key.add, and read just for hand-strength nodes. Groups and header
    // rows keep 0 here and in exclude, and the test does not compare those zeros.
    std::uint64_t add;
    std::uint64_t exclude;
    // Zero-based index of the group row the node belongs to, or -1 for none. Group 0 is the row at
    // position "1", so the index is one less than the position of the group.
    int group;
};

// Every node of the standard tree below the root, in pre-order.
const Row kStandardRows[] = {
    {"1", "Very strong hands", 0, 0, 0},
    {"2", "Strong hands", 0, 0, 0},
    {"3", "Mid hands", 0, 0, 0},
    {"4", "Draws", 0, 0, 0},
    {"5", "Combo-draws", 0, 0, 0},
    {"6", "Other", 0, 0, 0},
    {"7", "Made hands", 0, 0, 0},
    {"8", "Straight flush", F::StraightFlush, 0, 0},
    {"9", "Four of a kind", F::FourOfAKind, 0, 0},
    {"10", "Full house", F::FullHouse, 0, 0},
    {"11", "Flush", F::Flush, 0, 0},
    {"11.1", "Nutflush", F::Flush | F::Rank1, 0, 0},
    {"11.2", "2nd nutflush", F::Flush | F::Rank2, 0, 0},
    {"11.3", "3rd nutflush", F::Flush | F::Rank3, 0, 0},
    {"11.4", "4th nutflush", F::Flush | F::Rank4, 0, 0},
    {"11.5", "5th nutflush", F::Flush | F::Rank5, 0, 0},
    {"11.6", "Board flush", F::Flush | F::OnBoard, 0, -1},
    {"11.7", "Other", F::Flush, F::Rank1 | F::Rank2 | F::Rank3 | F::Rank4 | F::Rank5 | F::OnBoard,
     0},
    {"12", "Straight", F::Straight, 0, 0},
    {"12.1", "With two holecards", F::Straight | F::TwoHoleCards, 0, 0},
    {"12.2", "With one holecard", F::Straight | F::OneHoleCard, 0, 0},
    {"12.3", "Board straight", F::Straight | F::OnBoard, 0, -1},
    {"13", "Three of a kind", F::ThreeOfAKind, 0, 0},
    {"13.1", "Set", F::ThreeOfAKind | F::TwoHoleCards, 0, 0},
    {"13.2", "Trips", F::ThreeOfAKind | F::OneHoleCard, 0, 0},
    {"13.2.1", "With top kicker", F::ThreeOfAKind | F::OneHoleCard | F::TopKicker, 0, 0},
    {"13.2.2", "With 2nd kicker", F::ThreeOfAKind | F::OneHoleCard | F::SecondKicker, 0, 0},
    {"13.2.3", "With 3rd kicker", F::ThreeOfAKind | F::OneHoleCard | F::ThirdKicker, 0, 0},
    {"13.2.4", "With other kicker", F::ThreeOfAKind | F::OneHoleCard,
     F::TopKicker | F::SecondKicker | F::ThirdKicker, 0},
    {"14", "Two pair", F::TwoPair, 0, 1},
    {"14.1", "With pocket pair", F::TwoPair | F::PocketPairTwoPair, 0, 1},
    {"14.1.1", "With overpair to board pair", F::TwoPair | F::Overpair | F::PocketPairTwoPair, 0,
     1},
    {"14.1.2", "With middle pair", F::TwoPair | F::PocketPairTwoPair | F::PocketPairMiddle, 0, 2},
    {"14.1.3", "With underpair", F::TwoPair | F::PocketPairTwoPair | F::PocketPairUnder, 0, 2},
    {"14.2", "Without pocket pair, using two holecards", F::TwoPair | F::TwoHoleCards, 0, 1},
    {"14.2.1", "Top one", F::TwoPair | F::Rank1 | F::TwoHoleCards, 0, 1},
    {"14.2.2", "2nd one", F::TwoPair | F::Rank2 | F::TwoHoleCards, 0, 1},
    {"14.2.3", "3rd one", F::TwoPair | F::Rank3 | F::TwoHoleCards, 0, 1},
    {"14.2.4", "Other one", F::TwoPair | F::TwoHoleCards, F::Rank1 | F::Rank2 | F::Rank3, 1},
    {"14.3", "Board two pair only", F::TwoPair | F::OnBoard, 0, -1},
    {"14.4", "Without pocket pair, using one holecard", F::TwoPair | F::OneHoleCard, 0, 1},
    {"14.4.1", "Top one", F::TwoPair | F::Rank1 | F::OneHoleCard, 0, 1},
    {"14.4.2", "2nd one", F::TwoPair | F::Rank2 | F::OneHoleCard, 0, 1},
    {"14.4.3", "3rd one", F::TwoPair | F::Rank3 | F::OneHoleCard, 0, 1},
    {"15", "Pair", F::Pair, 0, 2},
    {"15.1", "Overpair", F::Pair | F::Overpair, 0, 1},
    {"15.2", "Top pair", F::Pair | F::Rank1, 0, 1},
    {"15.2.1", "With top kicker", F::Pair | F::Rank1 | F::TopKicker, 0, 1},
    {"15.2.2", "With 2nd kicker", F::Pair | F::Rank1 | F::SecondKicker, 0, 1},
    {"15.2.3", "With 3rd kicker", F::Pair | F::Rank1 | F::ThirdKicker, 0, 1},
    {"15.2.4", "With other kicker", F::Pair | F::Rank1,
     F::TopKicker | F::SecondKicker | F::ThirdKicker, 1},
    {"15.3", "PP between top/2nd pair", F::Pair | F::PocketPairBetween1stAnd2nd, 0, 2},
    {"15.4", "2nd pair", F::Pair | F::Rank2, 0, 2},
    {"15.4.1", "With top kicker", F::Pair | F::Rank2 | F::TopKicker, 0, 2},
    {"15.4.2", "With 2nd kicker", F::Pair | F::Rank2 | F::SecondKicker, 0, 2},
    {"15.4.3", "With 3rd kicker", F::Pair | F::Rank2 | F::ThirdKicker, 0, 2},
    {"15.4.4", "With other kicker", F::Pair | F::Rank2,
     F::TopKicker | F::SecondKicker | F::ThirdKicker, 2},
    {"15.5", "PP between 2nd/3rd pair", F::Pair | F::PocketPairBetween2ndAnd3rd, 0, 2},
    {"15.6", "3rd one", F::Pair | F::Rank3, 0, 2},
    {"15.6.1", "With top kicker", F::Pair | F::Rank3 | F::TopKicker, 0, 2},
    {"15.6.2", "With 2nd kicker", F::Pair | F::Rank3 | F::SecondKicker, 0, 2},
    {"15.6.3", "With 3rd kicker", F::Pair | F::Rank3 | F::ThirdKicker, 0, 2},
    {"15.6.4", "With other kicker", F::Pair | F::Rank3,
     F::TopKicker | F::SecondKicker | F::ThirdKicker, 2},
    {"15.7", "PP below 3rd pair", F::Pair | F::PocketPairBelow3rd, 0, 2},
    {"15.8", "Other non-pocket pair", F::Pair,
     F::Rank1 | F::Rank2 | F::Rank3 | F::OnBoard | F::Overpair | F::PocketPairBetween1stAnd2nd |
         F::PocketPairBetween2ndAnd3rd | F::PocketPairBelow3rd,
     2},
    {"15.9", "Board pair only", F::Pair | F::OnBoard, 0, 2},
    {"16", "Highcard", F::Highcard, 0, -1},
    {"17", "Draws", 0, 0, -1},
    {"18", "Straightflushdraw with OESD", F::FlushDraw | F::OESD, 0, 3},
    {"19", "Straightflushdraw with gutshot draw", F::FlushDraw | F::GutshotDraw, 0, 3},
    {"20", "Flush draw", F::FlushDraw, 0, 3},
    {"20.1", "Using two holecards", F::FlushDraw | F::FlushDrawTwoHoleCards, 0, 3},
    {"20.1.1", "To nutflush", F::FlushDraw | F::DrawToNutFlush | F::FlushDrawTwoHoleCards, 0, 3},
    {"20.1.2", "To 2nd nutflush", F::FlushDraw | F::DrawTo2ndNutFlush | F::FlushDrawTwoHoleCards, 0,
     3},
    {"20.1.3", "To 3rd nutflush", F::FlushDraw | F::DrawTo3rdNutFlush | F::FlushDrawTwoHoleCards, 0,
     3},
    {"20.1.4", "To 4th nutflush", F::FlushDraw | F::DrawTo4thNutFlush | F::FlushDrawTwoHoleCards, 0,
     3},
    {"20.1.5", "To 5th nutflush", F::FlushDraw | F::DrawTo5thNutFlush | F::FlushDrawTwoHoleCards, 0,
     3},
    {"20.1.6", "To other flush", F::FlushDraw | F::FlushDrawTwoHoleCards,
     F::DrawToNutFlush | F::DrawTo2ndNutFlush | F::DrawTo3rdNutFlush | F::DrawTo4thNutFlush |
         F::DrawTo5thNutFlush,
     3},
    {"20.2", "Using one holecard", F::FlushDrawOneHoleCard | F::FlushDraw, 0, 3},
    {"20.2.1", "To nutflush", F::FlushDrawOneHoleCard | F::FlushDraw | F::DrawToNutFlush, 0, 3},
    {"20.2.2", "To 2nd nutflush", F::FlushDrawOneHoleCard | F::FlushDraw | F::DrawTo2ndNutFlush, 0,
     3},
    {"20.2.3", "To 3rd nutflush", F::FlushDrawOneHoleCard | F::FlushDraw | F::DrawTo3rdNutFlush, 0,
     3},
    {"20.2.4", "To 4th nutflush", F::FlushDrawOneHoleCard | F::FlushDraw | F::DrawTo4thNutFlush, 0,
     3},
    {"20.2.5", "To 5th nutflush", F::FlushDrawOneHoleCard | F::FlushDraw | F::DrawTo5thNutFlush, 0,
     3},
    {"20.2.6", "To other flush", F::FlushDrawOneHoleCard | F::FlushDraw,
     F::DrawToNutFlush | F::DrawTo2ndNutFlush | F::DrawTo3rdNutFlush | F::DrawTo4thNutFlush |
         F::DrawTo5thNutFlush,
     3},
    {"21", "OESD", F::OESD, 0, 3},
    {"21.1", "Using two holecards", F::OESD | F::StraightDrawTwoHoleCards, 0, 3},
    {"21.2", "Using one holecard", F::OESD | F::StraightDrawOneHoleCard, 0, 3},
    {"22", "Gutshot draw", F::GutshotDraw, 0, 3},
    {"22.1", "Using two holecards", F::GutshotDraw | F::StraightDrawTwoHoleCards, 0, 3},
    {"22.2", "Using one holecard", F::GutshotDraw | F::StraightDrawOneHoleCard, 0, 3},
    {"23", "Overcards", F::TwoOvercards, 0, 3},
    {"23.1", "With ace overcard", F::TwoOvercards | F::AceOvercard, 0, 3},
    {"23.2", "Without ace overcard", F::TwoOvercards, F::AceOvercard, 3},
    {"24", "Backdoor flush draw", F::BackdoorFlushDraw, 0, 3},
    {"24.1", "Using two holecards", F::BackdoorFlushDraw | F::FlushDrawTwoHoleCards, 0, 3},
    {"24.1.1", "To nutflush", F::BackdoorFlushDraw | F::DrawToNutFlush | F::FlushDrawTwoHoleCards,
     0, 3},
    {"24.1.2", "To 2nd nutflush",
     F::BackdoorFlushDraw | F::DrawTo2ndNutFlush | F::FlushDrawTwoHoleCards, 0, 3},
    {"24.1.3", "To 3rd nutflush",
     F::BackdoorFlushDraw | F::DrawTo3rdNutFlush | F::FlushDrawTwoHoleCards, 0, 3},
    {"24.1.4", "To 4th nutflush",
     F::BackdoorFlushDraw | F::DrawTo4thNutFlush | F::FlushDrawTwoHoleCards, 0, 3},
    {"24.1.5", "To 5th nutflush",
     F::BackdoorFlushDraw | F::DrawTo5thNutFlush | F::FlushDrawTwoHoleCards, 0, 3},
    {"24.1.6", "To other flush", F::BackdoorFlushDraw | F::FlushDrawTwoHoleCards,
     F::DrawToNutFlush | F::DrawTo2ndNutFlush | F::DrawTo3rdNutFlush | F::DrawTo4thNutFlush |
         F::DrawTo5thNutFlush,
     3},
    {"24.2", "Using one holecard", F::FlushDrawOneHoleCard | F::BackdoorFlushDraw, 0, 3},
    {"24.2.1", "To nutflush", F::FlushDrawOneHoleCard | F::BackdoorFlushDraw | F::DrawToNutFlush, 0,
     3},
    {"24.2.2", "To 2nd nutflush",
     F::FlushDrawOneHoleCard | F::BackdoorFlushDraw | F::DrawTo2ndNutFlush, 0, 3},
    {"24.2.3", "To 3rd nutflush",
     F::FlushDrawOneHoleCard | F::BackdoorFlushDraw | F::DrawTo3rdNutFlush, 0, 3},
    {"24.2.4", "To 4th nutflush",
     F::FlushDrawOneHoleCard | F::BackdoorFlushDraw | F::DrawTo4thNutFlush, 0, 3},
    {"24.2.5", "To 5th nutflush",
     F::FlushDrawOneHoleCard | F::BackdoorFlushDraw | F::DrawTo5thNutFlush, 0, 3},
    {"24.2.6", "To other flush", F::FlushDrawOneHoleCard | F::BackdoorFlushDraw,
     F::DrawToNutFlush | F::DrawTo2ndNutFlush | F::DrawTo3rdNutFlush | F::DrawTo4thNutFlush |
         F::DrawTo5thNutFlush,
     3},
    {"25", "Backdoor straight draw", F::BackdoorStraightDraw, 0, 3},
    {"25.1", "Using two holecards", F::BackdoorStraightDraw | F::StraightDrawTwoHoleCards, 0, 3},
    {"25.1.1", "2 OESD, 2 gutshot draw",
     F::BackdoorStraightDraw | F::Backdoor2Oesd2Gutshot | F::StraightDrawTwoHoleCards, 0, 3},
    {"25.1.2", "1 OESD, 2 gutshot draw",
     F::BackdoorStraightDraw | F::Backdoor1Oesd2Gutshot | F::StraightDrawTwoHoleCards, 0, 3},
    {"25.1.3", "4 gutshot draws",
     F::BackdoorStraightDraw | F::Backdoor4Gutshot | F::StraightDrawTwoHoleCards, 0, 3},
    {"25.1.4", "2 gutshot draws",
     F::BackdoorStraightDraw | F::Backdoor2Gutshot | F::StraightDrawTwoHoleCards, 0, 3},
    {"25.2", "Using one holecard", F::BackdoorStraightDraw | F::StraightDrawOneHoleCard, 0, 3},
    {"25.2.1", "2 OESD, 2 gutshot draw",
     F::BackdoorStraightDraw | F::Backdoor2Oesd2Gutshot | F::StraightDrawOneHoleCard, 0, 3},
    {"25.2.2", "1 OESD, 2 gutshot draw",
     F::BackdoorStraightDraw | F::Backdoor1Oesd2Gutshot | F::StraightDrawOneHoleCard, 0, 3},
    {"25.2.3", "4 gutshot draws",
     F::BackdoorStraightDraw | F::Backdoor4Gutshot | F::StraightDrawOneHoleCard, 0, 3},
    {"25.2.4", "2 gutshot draws",
     F::BackdoorStraightDraw | F::Backdoor2Gutshot | F::StraightDrawOneHoleCard, 0, 3},
    {"26", "Combo draws", 0, 0, -1},
    {"27", "Pair + flush draw", F::Pair | F::FlushDraw, 0, 4},
    {"27.1", "Pair + flush draw to the nuts", F::Pair | F::FlushDraw | F::DrawToNutFlush, 0, 4},
    {"27.2", "Pair + draw to other flush", F::Pair | F::FlushDraw, F::DrawToNutFlush, 4},
    {"28", "Pair + OESD", F::Pair | F::OESD, 0, 4},
    {"29", "Pair + gutshot draw", F::Pair | F::GutshotDraw, 0, 4},
    {"30", "Twopair + flush draw", F::TwoPair | F::FlushDraw, 0, 4},
    {"30.1", "Twopair + flush draw to the nuts", F::TwoPair | F::FlushDraw | F::DrawToNutFlush, 0,
     4},
    {"30.2", "Twopair + draw to other flush", F::TwoPair | F::FlushDraw, F::DrawToNutFlush, 4},
    {"31", "Two pair + OESD", F::TwoPair | F::OESD, 0, 4},
    {"32", "Two pair + gutshot draw", F::TwoPair | F::GutshotDraw, 0, 4},
    {"33", "Overcards + flush draw", F::FlushDraw | F::TwoOvercards, 0, 4},
    {"33.1", "Overcards + flush draw to the nuts",
     F::FlushDraw | F::DrawToNutFlush | F::TwoOvercards, 0, 4},
    {"33.2", "Overcards + draw to other flush", F::FlushDraw | F::TwoOvercards, F::DrawToNutFlush,
     4},
    {"34", "Overcards + OESD", F::OESD | F::TwoOvercards, 0, 4},
    {"35", "Overcards + gutshot draw", F::GutshotDraw | F::TwoOvercards, 0, 4},
    {"36", "Backdoor flushdraw + backdoor straight draw + overcards",
     F::BackdoorFlushDraw | F::BackdoorStraightDraw | F::TwoOvercards, 0, 4},
    {"36.1", "With flush draw to the nuts",
     F::BackdoorFlushDraw | F::BackdoorStraightDraw | F::DrawToNutFlush | F::TwoOvercards, 0, 4},
    {"36.2", "With other flush draw",
     F::BackdoorFlushDraw | F::BackdoorStraightDraw | F::TwoOvercards, F::DrawToNutFlush, 4},
};

// The eight bits that createStandardTree(true) adds to the exclude mask of the rows in sections 18
// to 25. switchChangesOnlyTheDrawRows() compares against this mask, and its literal 0x433e00 is
// the same set written as a number.
constexpr std::uint64_t kDrawMask = F::Rank1 | F::Rank2 | F::Rank3 | F::Rank4 | F::Rank5 |
                                    F::TwoHoleCards | F::OneHoleCard | F::PocketPairTwoPair;

// One step of a tree walk: the node together with the path that led to it, which the node itself
// is not asked for.
struct Visited {
    QString position;
    // Not owned. The pointer is valid as long as the tree that was walked, so callers keep the
    // root in a variable while they use the list.
    const BoardHitTreeNode* node;
};

// Appends the descendants of node to out, a parent before its children and siblings in row order.
// The node passed in is not added, which is why the root has no entry in the table.
void preOrder(const BoardHitTreeNode& node, const QString& position, std::vector<Visited>& out) {
    for (int row = 0; row < node.GetChildCount(); ++row) {
        // The root has an empty position, so its children get a bare number and no leading dot.
        // Row 0 below "13.2" becomes "13.2.1".
        const QString childPosition = position.isEmpty()
                                          ? QString::number(row + 1)
                                          : position + "." + QString::number(row + 1);
        // Pushing before the recursion is what makes the order pre-order. Swapping these two steps
        // would list children ahead of their parent and break the match with kStandardRows.
        out.push_back({childPosition, node.GetChild(row)});
        preOrder(*node.GetChild(row), childPosition, out);
    }
}

// Flattens a tree so that two trees, or a tree and a table, can be compared by index. The result
// has one entry fewer than the tree has nodes, because the root is left out.
std::vector<Visited> walk(const BoardHitTreeNode& root) {
    std::vector<Visited> out;
    preOrder(root, QString(), out);
    return out;
}

// The cast is unchecked, so the caller must know that the node is a hand-strength node. Tests
// either test GetNodeType() first or address a row whose type is fixed by the standard tree. The
// key is returned by value and outlives the node.
HandStrengthKey keyOf(const BoardHitTreeNode& node) {
    return static_cast<const BoardHitTreeHandStrengthNode&>(node).evaluation.key;
}

// Builds a detached hand-strength node with an empty exclude mask. The default group -1 means that
// the leaf belongs to no group.
BoardHitTreeNodePtr<BoardHitTreeHandStrengthNode> leaf(std::uint64_t add, int group = -1,
                                                       const QString& label = "leaf") {
    auto node =
        makeBoardHitTreeNode<BoardHitTreeHandStrengthNode>(BoardHitCategory({add, 0}), label);
    node->SetSelectionGroup(group);
    return node;
}

// Builds a detached group node with an empty sum. The colour is a placeholder for tests that do
// not look at it; fixtureTree() overwrites it.
BoardHitTreeNodePtr<BoardHitTreeHandStrengthCustomSumNode> group(const QString& label) {
    return makeBoardHitTreeNode<BoardHitTreeHandStrengthCustomSumNode>(label, QColor(Qt::red),
                                                                       BoardHitCustomSum());
}

// Three groups, then a category holding leaves of groups 0, 1, 2 and none.
BoardHitTreeRootPtr threeGroupTree() {
    // Root rows 0 to 2 are the groups and row 3 is the category. The selection groups of the
    // leaves refer to those first rows by index, which is what a removal has to keep consistent.
    auto root = makeBoardHitTreeNode<BoardHitTreeRootNode>();
    for (const char* label : {"g0", "g1", "g2"}) root->Append(group(label));
    auto* category = root->Append(makeBoardHitTreeNode<BoardHitTreeCategoryNode>("c"));
    // The shift gives the leaves distinct masks: groups 0, 1 and 2 get 2, 4 and 8, and the leaf
    // without a group gets 1. Adding one keeps the shift count at zero or above for -1.
    for (int g : {0, 1, 2, -1}) category->Append(leaf(1u << (g + 1), g));
    return root;
}

// JSON written with single quotes for readability.
QByteArray q(const char* text) {
    // Replaces every single quote, so the text passed in cannot hold an apostrophe of its own.
    return QByteArray(text).replace('\'', '"');
}

// A tree with a bit of everything the file form carries.
BoardHitTreeRootPtr fixtureTree() {
    // The values are picked to expose a lossy writer or reader: text outside ASCII, a partly
    // transparent colour, quotes and a backslash in a label, and masks that use the full 64 bits.
    auto root = makeBoardHitTreeNode<BoardHitTreeRootNode>();
    auto* first = root->Append(group(QString::fromUtf8("Grüne ✓")));
    // The alpha of 128 differs from the opaque default, so losing it shows. jsonRoundTrips()
    // expects this colour as #800a141e, with the alpha byte first.
    first->SetColor(QColor(10, 20, 30, 128));
    // The first mask has its highest and lowest bit set. A reader that went through a double, with
    // 53 bits of precision, would drop the low bit; the second mask is the largest 64-bit value.
    first->SetData(
        BoardHitCustomSum({HandStrengthKey(0x8000000000000001ull, 0xffffffffffffffffull)}));
    auto* rest = root->Append(group("Rest"));
    rest->SetIsRemainder(true);
    rest->SetColor(QColor(128, 128, 128, 0));
    auto* category = root->Append(makeBoardHitTreeNode<BoardHitTreeCategoryNode>("Cat \"q\" \\"));
    auto* top = category->Append(makeBoardHitTreeNode<BoardHitTreeHandStrengthNode>(
        BoardHitCategory({0xfedcba9876543210ull, 0x8000000000000000ull, "custom ☂"}), "Top"));
    // Refers to the first group row. The child below uses group 1, so parent and child differ and
    // a reader that let one overwrite the other would be noticed.
    top->SetSelectionGroup(0);
    top->Append(leaf(0x80, 1, "child"));
    return root;
}

}  // namespace

// QtTest runs the private slots as separate tests. A slot whose name ends in _data fills the table
// for the slot of the same name, which then runs once per row and reads its values with QFETCH. A
// failing QCOMPARE or QVERIFY returns from the slot, so a check can guard the lines after it.
class BoardHitTreeTest : public QObject {
    Q_OBJECT

private slots:
    // A leaf of the removed group becomes -1, leaves of later groups move down by one, and earlier
    // ones stay. Removing group 1 turns 0, 1, 2, -1 into 0, -1, 1, -1. The last row removes the
    // category with its leaves, so there is no list to expect and the three groups remain.
    void removingAGroupRenumbersTheLeaves_data() {
        QTest::addColumn<int>("removedRow");
        QTest::addColumn<QList<int>>("groupsAfter");  // of the leaves for groups 0, 1, 2, -1
        QTest::addColumn<int>("groupCountAfter");
        QTest::newRow("group 1 of 3") << 1 << QList<int>{0, -1, 1, -1} << 2;
        QTest::newRow("group 0") << 0 << QList<int>{-1, 0, 1, -1} << 2;
        QTest::newRow("last group") << 2 << QList<int>{0, 1, -1, -1} << 2;
        QTest::newRow("the category (no group)") << 3 << QList<int>{} << 3;
    }
    void removingAGroupRenumbersTheLeaves() {
        QFETCH(int, removedRow);
        QFETCH(QList<int>, groupsAfter);
        QFETCH(int, groupCountAfter);
        auto root = threeGroupTree();
        // The label is taken before the removal, because the row it is read from is about to
        // change its index.
        const QString formerLast = boardHitTreeNodeLabel(*root->GetChild(2));
        // The call under test: taking out a group row must also renumber the leaves elsewhere in
        // the tree that refer to groups by index.
        root->RemoveChildAt(removedRow);
        int groups = 0;
        // Counts the group rows at the front and stops at the category. The bound is needed for
        // the case that removes the category, where nothing but groups is left.
        while (groups < root->GetChildCount() &&
               root->GetChild(groups)->GetNodeType() == BoardHitTreeNode::CustomSum) {
            ++groups;
        }
        QCOMPARE(groups, groupCountAfter);
        // With the category gone, row 2 is a group again and has no leaves to compare.
        if (groupsAfter.isEmpty()) return;
        // The category started at row 3 and moved up by one when a group in front of it was
        // removed.
        const BoardHitTreeNode* category = root->GetChild(2);
        QCOMPARE(category->GetChildCount(), 4);
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(category->GetChild(row)->GetSelectionGroup(), groupsAfter[row]);
        }
        // With group 1 gone, the former group 2 sits at row 1. Its leaf now says 1 as well, so
        // leaf and group still point at each other.
        if (removedRow == 1) QCOMPARE(boardHitTreeNodeLabel(*root->GetChild(1)), formerLast);
    }

    // Values equal to the removed index become -1, larger ones drop by one, and smaller ones stay.
    // The markers -1 and -2 are below every valid index, so they must come through unchanged even
    // when group 0 is removed.
    void decrementKeepsMixedAndLowerGroups_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("after");
        QTest::newRow("equal") << 3 << 3 << -1;
        QTest::newRow("above") << 4 << 3 << 3;
        QTest::newRow("below") << 2 << 3 << 2;
        QTest::newRow("mixed") << -2 << 0 << -2;
        QTest::newRow("none") << -1 << 0 << -1;
    }
    void decrementKeepsMixedAndLowerGroups() {
        QFETCH(int, before);
        QFETCH(int, removed);
        QFETCH(int, after);
        auto root = makeBoardHitTreeNode<BoardHitTreeRootNode>();
        auto* category = root->Append(makeBoardHitTreeNode<BoardHitTreeCategoryNode>("c"));
        auto* inner = category->Append(leaf(1, before));
        // The category and the leaf inside it get the same value, so the two checks below show
        // that the call on the root reaches both levels and treats categories and leaves alike.
        category->SetSelectionGroup(before);
        decrementSelectionGroupsRecursively(*root, removed);
        QCOMPARE(category->GetSelectionGroup(), after);
        QCOMPARE(inner->GetSelectionGroup(), after);
    }

    void rowsDepthsAndInsertion() {
        auto root = makeBoardHitTreeNode<BoardHitTreeRootNode>();
        // A node without a parent has no row, reported as -1, while its depth counts from 0.
        QCOMPARE(root->GetRowNumber(), -1);
        QCOMPARE(root->GetDepth(), 0);
        auto* a = root->Append(leaf(1, -1, "a"));
        auto* c = root->Append(leaf(4, -1, "c"));
        // Inserting at 1 pushes c from row 1 to row 2. Rows are read after the insertions, so a
        // number remembered from the time of the append would fail here.
        auto* b = root->Insert(leaf(2, -1, "b"), 1);
        // An index equal to the child count is accepted and acts as an append.
        auto* d = root->Insert(leaf(8, -1, "d"), root->GetChildCount());
        QCOMPARE(b->GetParentNode(), root.get());
        QCOMPARE(d->GetParentNode(), root.get());
        QCOMPARE(a->GetRowNumber(), 0);
        QCOMPARE(b->GetRowNumber(), 1);
        QCOMPARE(c->GetRowNumber(), 2);
        QCOMPARE(d->GetRowNumber(), 3);
        auto* grandChild = b->Append(leaf(16));
        QCOMPARE(b->GetDepth(), 1);
        QCOMPARE(grandChild->GetDepth(), 2);
        auto* category = root->Append(makeBoardHitTreeNode<BoardHitTreeCategoryNode>("x"));
        auto* nested = category->Append(makeBoardHitTreeNode<BoardHitTreeCategoryNode>("y"));
        // The leaf starts with group 5, so the recursive call has to replace an existing group and
        // not just fill in missing ones.
        nested->Append(leaf(32, 5));
        // Sets the node itself and everything below it, here over three levels: category, nested
        // category and leaf.
        category->SetSelectionGroupRecursively(3);
        QCOMPARE(category->GetSelectionGroup(), 3);
        QCOMPARE(nested->GetSelectionGroup(), 3);
        QCOMPARE(nested->GetChild(0)->GetSelectionGroup(), 3);
        // The removed row is a leaf and not a group. The siblings move up, b from row 1 to 0, and
        // the group of b stays -1. The pointer a is not used after this point.
        root->RemoveChildAt(0);
        QCOMPARE(b->GetRowNumber(), 0);
        QCOMPARE(b->GetSelectionGroup(), -1);
    }

    // The list holds one evaluation per hand-strength node, in pre-order. A hand-strength node
    // that has children counts too, so "leaves" here means the node type and not the place in the
    // tree.
    void detailEvaluationsArePreOrderLeavesOnly() {
        auto root = makeBoardHitTreeNode<BoardHitTreeRootNode>();
        root->Append(group("g"));
        root->Append(makeBoardHitTreeNode<BoardHitTreeCategoryNode>("only a header"));
        // A group and an empty category contribute nothing, so a tree made of those alone yields
        // an empty list.
        QVERIFY(getDetailHandEvaluations(*root).empty());
        auto* category = root->Append(makeBoardHitTreeNode<BoardHitTreeCategoryNode>("c"));
        auto* parent = category->Append(leaf(1, 0));
        // The child has no group and its parent has group 0, yet both are listed: the selection
        // group plays no part in what is collected.
        parent->Append(leaf(3, -1));
        root->Append(leaf(4, 2));
        const auto evaluations = getDetailHandEvaluations(*root);
        // The expected masks 1, 3, 4 are the parent, its child, and then the leaf beside the
        // category. Collecting level by level would give 4 first.
        QCOMPARE(evaluations.size(), std::size_t{3});
        QCOMPARE(evaluations[0].key.add, 1ull);
        QCOMPARE(evaluations[1].key.add, 3ull);
        QCOMPARE(evaluations[2].key.add, 4ull);
    }

    // Under the address sanitizer a leak or a wrong-size delete of the derived data shows here.
    void deletingThroughABasePointerFreesDerivedData() {
        // release() hands the raw pointer to an owner typed for the base class, so the later
        // delete starts from the base type and has to find its way to the derived members.
        BoardHitTreeNode::Ptr strength(leaf(1).release());
        // Gives the derived part memory of its own on the heap. A delete that missed the derived
        // members would leave this buffer behind.
        static_cast<BoardHitTreeHandStrengthNode*>(strength.get())
            ->evaluation.hands[3]
            .assign(500, 7);
        BoardHitTreeNode::Ptr sum(group(QString(1000, 'x')).release());
        // Strings of 100 characters are too long for the usual in-place string storage, so there
        // are allocations inside the allocated list as well.
        static_cast<BoardHitTreeHandStrengthCustomSumNode*>(sum.get())->GetData().keys.assign(
            100, HandStrengthKey(1, 2, std::string(100, 'k')));
        BoardHitTreeNode::Ptr category(
            makeBoardHitTreeNode<BoardHitTreeCategoryNode>(QString(500, 'c')).release());
        // Ownership moves into the category, and the category in turn moves into plain. From then
        // on plain is the single owner of the whole chain.
        category->Append(std::move(strength));
        category->Append(std::move(sum));
        BoardHitTreeNode::Ptr plain(makeBoardHitTreeNode<BoardHitTreeNode>().release());
        plain->Append(std::move(category));
        QCOMPARE(plain->GetNodeType(), BoardHitTreeNode::Base);
        // One reset deletes all four nodes, each through a base pointer held by its parent.
        plain.reset();
        QVERIFY(!plain);
    }

    // Checks the built tree entry by entry, then checks totals and a few literal numbers that do
    // not depend on the table.
    void standardTreeMatchesItsNodeTable() {
        auto root = createStandardTree(false);
        const auto nodes = walk(*root);
        // 139 nodes below the root plus the root itself. They split into 130 hand-strength nodes,
        // 6 groups and 3 header rows.
        QCOMPARE(nodes.size() + 1, std::size_t{140});
        QCOMPARE(root->GetChildCount(), 36);
        // Must come before the loop: a mismatch ends the test here, and so the index into
        // kStandardRows stays within the table.
        QCOMPARE(nodes.size(), std::size(kStandardRows));
        std::map<int, int> groupCounts;
        int strengths = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Row& row = kStandardRows[i];
            const BoardHitTreeNode& node = *nodes[i].node;
            QCOMPARE(nodes[i].position, QString(row.position));
            QCOMPARE(boardHitTreeNodeLabel(node), QString(row.label));
            QCOMPARE(node.GetSelectionGroup(), row.group);
            if (node.GetNodeType() == BoardHitTreeNode::HandStrength) {
                ++strengths;
                ++groupCounts[row.group];
                QCOMPARE(keyOf(node).add, row.add);
                QCOMPARE(keyOf(node).exclude, row.exclude);
                QVERIFY(keyOf(node).customLabel.empty());
                const BoardHitTreeNode* parent = node.GetParentNode();
                // A child has to carry the add and exclude bits of its parent, so that it can
                // narrow the parent but not reach beyond it. "Nutflush" keeps Flush from "Flush"
                // and adds Rank1. Parents that are not hand-strength nodes, such as the root, have
                // no key and are skipped.
                if (parent->GetNodeType() == BoardHitTreeNode::HandStrength) {
                    QCOMPARE(keyOf(node).add & keyOf(*parent).add, keyOf(*parent).add);
                    QCOMPARE(keyOf(node).exclude & keyOf(*parent).exclude, keyOf(*parent).exclude);
                }
            } else {
                // What is not a hand-strength node is either a group or a category without
                // children. The latter are the header rows, which title a section while its rows
                // follow as siblings.
                QVERIFY(node.GetNodeType() == BoardHitTreeNode::CustomSum ||
                        (node.GetNodeType() == BoardHitTreeNode::Category &&
                         node.GetChildCount() == 0));
            }
        }
        QCOMPARE(strengths, 130);
        // The counts add up to 130. Group 5 has no entry because no row is assigned to it; it is
        // the remainder group. The four rows under -1 are the three board-only rows 11.6, 12.3 and
        // 14.3, and the high card row.
        QCOMPARE(groupCounts,
                 (std::map<int, int>{{-1, 4}, {0, 20}, {1, 18}, {2, 18}, {3, 52}, {4, 18}}));
        for (int row = 0; row < 6; ++row) {
            const auto* g =
                static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(root->GetChild(row));
            QCOMPARE(g->GetNodeType(), BoardHitTreeNode::CustomSum);
            // The last group is the remainder and is fully transparent; the five before it are
            // opaque.
            QCOMPARE(g->GetIsRemainder(), row == 5);
            QCOMPARE(g->GetColor().alpha(), row == 5 ? 0 : 255);
        }
        QCOMPARE(static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(root->GetChild(5))
                     ->GetColor(),
                 QColor(128, 128, 128, 0));
        // Literal numbers pin the flag values themselves. The table and the tree use the same
        // constants, so a renumbered flag would pass the comparisons above and fail here. 520 is
        // 512 + 8, the bits of Rank1 and Flush.
        QCOMPARE(keyOf(*root->GetChild(10)->GetChild(0)).add, 520ull);  // Nutflush
        // Position 15.8. The mask holds eight bits, three of them above bit 31, so it also shows
        // that the exclude mask is not cut to 32 bits.
        QCOMPARE(keyOf(*root->GetChild(14)->GetChild(7)).exclude, 0x3800000000ce00ull);
    }

    // Compares the two variants node by node. Both trees have the same shape, so index i means the
    // same position in both.
    void switchChangesOnlyTheDrawRows() {
        auto plainRoot = createStandardTree(false);
        const auto plain = walk(*plainRoot);
        auto switchedRoot = createStandardTree(true);
        const auto switched = walk(*switchedRoot);
        QCOMPARE(switched.size(), plain.size());
        int changed = 0;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            // Groups and header rows have no key, and keyOf() must not be called on them.
            if (plain[i].node->GetNodeType() != BoardHitTreeNode::HandStrength) continue;
            // The first part of the path is the top-level section, so "20.1.3" gives 20 and its
            // descendants are included. Comparing as numbers matters: as text, "2" would sort
            // between "18" and "25".
            const bool drawSection = plain[i].position.section('.', 0, 0).toInt() >= 18 &&
                                     plain[i].position.section('.', 0, 0).toInt() <= 25;
            const HandStrengthKey before = keyOf(*plain[i].node);
            const HandStrengthKey after = keyOf(*switched[i].node);
            QCOMPARE(after.add, before.add);
            // The mask is added to what was excluded before and does not replace it. Outside the
            // draw sections the exclude mask must be identical.
            QCOMPARE(after.exclude, drawSection ? before.exclude | kDrawMask : before.exclude);
            changed += drawSection;
        }
        // Guards against a condition that selects too few rows. 52 is also the number of rows with
        // group 3 in the standard tree.
        QCOMPARE(changed, 52);
        const BoardHitTreeNode* flushDraw = switchedRoot->GetChild(19);
        QCOMPARE(boardHitTreeNodeLabel(*flushDraw), QString("Flush draw"));
        // Row 20 excludes nothing by default, so its mask is now exactly the added bits.
        QCOMPARE(keyOf(*flushDraw).exclude, 0x433e00ull);
        // Position 20.2.6 already excludes the five "draw to" flags, 0xf80000000. Both sets have
        // to be present after the switch.
        QCOMPARE(keyOf(*flushDraw->GetChild(1)->GetChild(5)).exclude, 0x433e00ull | 0xf80000000ull);
    }

    // One remainder group takes the place of the six groups, hence 36 - 6 + 1 = 31 rows below the
    // root.
    void treeWithoutGroups() {
        auto root = createStandardTreeWithoutGroups(false);
        QCOMPARE(root->GetChildCount(), 31);
        const auto* other =
            static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(root->GetChild(0));
        QCOMPARE(other->GetNodeType(), BoardHitTreeNode::CustomSum);
        QVERIFY(other->GetIsRemainder());
        QCOMPARE(root->GetSelectionGroup(), -1);
        // With the other groups gone, an index of 1 or more would point at a row that is not a
        // group, so every node must read -1.
        for (const Visited& v : walk(*root)) QCOMPARE(v.node->GetSelectionGroup(), -1);
    }

    // Oracle: on any board every hand falls into exactly one of the nine made-hand rows.
    void everyHandHasExactlyOneMadeHandRow() {
        auto root = createStandardTree(false);
        std::vector<HandStrengthKey> madeHands;
        // Rows 7 to 15 are positions 8 to 16, from straight flush to high card. Row 6 is the
        // header and has no key.
        for (int row = 7; row <= 15; ++row) madeHands.push_back(keyOf(*root->GetChild(row)));
        // A fixed seed makes a failure repeatable from run to run.
        std::mt19937 random(20261213);
        for (int trial = 0; trial < 300; ++trial) {
            std::vector<int> deck(52);
            std::iota(deck.begin(), deck.end(), 0);
            std::shuffle(deck.begin(), deck.end(), random);
            // Cycles through boards of 3, 4 and 5 cards, 100 trials of each.
            const unsigned boardCards = 3 + trial % 3;
            std::uint64_t board = 0;
            for (unsigned i = 0; i < boardCards; ++i) board |= std::uint64_t{1} << deck[i];
            // The board uses at most deck[0] to deck[4], so taking the hand from 5 and 6 keeps the
            // two apart for all board sizes. The 64-bit one is needed because card numbers go up
            // to 51, past the width of an int.
            const std::uint64_t hand = std::uint64_t{1} << deck[5] | std::uint64_t{1} << deck[6];
            const std::uint64_t flags =
                backend::intensiveCalculations::getHandStrengthFlags(board, hand, boardCards);
            int matches = 0;
            // Each match adds 1. A sum of 0 would be a hand that no row covers, and 2 or more a
            // hand that is counted twice.
            for (const auto& key : madeHands) matches += key.matches(flags);
            QCOMPARE(matches, 1);
        }
    }

    void jsonRoundTrips_data() {
        QTest::addColumn<bool>("standard");
        QTest::newRow("standard tree") << true;
        QTest::newRow("fixture") << false;
    }
    // Compares texts and not trees: export, import and export again must give the same string. A
    // field that both exports dropped would slip through that, so the fixture case goes on to
    // check the values it knows.
    void jsonRoundTrips() {
        QFETCH(bool, standard);
        auto tree = standard ? createStandardTree(false) : fixtureTree();
        const std::string first = exportToJSON(*tree);
        auto read = importFromJSON(first);
        QCOMPARE(exportToJSON(*read), first);
        // The output is compact. The searches include the quote character because labels contain
        // commas followed by a space, as in "Without pocket pair, using two holecards".
        QVERIFY(first.find("\": ") == std::string::npos && first.find(", \"") == std::string::npos);
        QVERIFY(first.find('\n') == std::string::npos);
        if (standard) {
            // Empty lists and empty labels are written out and not skipped.
            QVERIFY(first.find("\"hand_strengths\":[]") != std::string::npos);
            QVERIFY(first.find("\"custom_label\":\"\"") != std::string::npos);
            // rfind with position 0 can match just at the start, so this tests the beginning of
            // the text without searching the rest.
            QVERIFY(first.rfind("{\"children\":[", 0) == 0);
            QVERIFY(first.find("\"type\":\"root\",\"version\":\"") != std::string::npos);
            return;
        }
        QVERIFY(first.find("Grüne ✓") != std::string::npos);  // UTF-8, not escaped
        // 128, 10, 20 and 30 in hexadecimal are 80, 0a, 14 and 1e.
        QVERIFY(first.find("\"color\":\"#800a141e\"") != std::string::npos);
        const auto* g =
            static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(read->GetChild(0));
        QCOMPARE(g->GetColor(), QColor(10, 20, 30, 128));
        QCOMPARE(g->GetData().keys.size(), std::size_t{1});
        // Both masks have to come back exact to the last bit, which shows that numbers above the
        // signed 64-bit range are kept as integers.
        QCOMPARE(g->GetData().keys[0].add, 0x8000000000000001ull);
        QCOMPARE(g->GetData().keys[0].exclude, 0xffffffffffffffffull);
        QVERIFY(static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(read->GetChild(1))
                    ->GetIsRemainder());
        const BoardHitTreeNode* top = read->GetChild(2)->GetChild(0);
        QCOMPARE(keyOf(*top).add, 0xfedcba9876543210ull);
        QCOMPARE(keyOf(*top).customLabel, std::string("custom ☂"));
        QCOMPARE(top->GetSelectionGroup(), 0);
        // The category was given no group, so reading the groups of its descendants must leave it
        // at -1.
        QCOMPARE(read->GetChild(2)->GetSelectionGroup(), -1);
        QCOMPARE(top->GetChild(0)->GetSelectionGroup(), 1);
    }

    // One bad value anywhere rejects the whole text; nothing is repaired or partly kept. The
    // helpers wrap a single faulty node in an otherwise valid root, so that the named fault is the
    // reason for the empty result.
    void badInputGivesAnEmptyTree_data() {
        QTest::addColumn<QByteArray>("text");
        // %ADD and %SG are replaced by the cases below. The remaining fields are complete and well
        // formed, so a rejection comes from the value put in.
        const QByteArray strength =
            q("{'type':'strength','label':'s','custom_label':'','add':%ADD,'exclude':0,'selection_"
              "group':%SG,'children':[]}");
        auto tree = [](const QByteArray& child) {
            return QByteArray(q("{'type':'root','children':[")) + child + "]}";
        };
        auto withAdd = [&](const char* add) {
            return tree(QByteArray(strength).replace("%ADD", add).replace("%SG", "0"));
        };
        QTest::newRow("not JSON") << QByteArray("this is no tree");
        QTest::newRow("truncated") << QByteArray(q("{'children':[{'type':'cat"));
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("empty array") << QByteArray("[]");
        // The second child is valid on its own. It must vanish too, because a tree that is missing
        // some nodes would look like a complete one.
        QTest::newRow("a root child") << tree(
            q("{'type':'root','children':[]},{'type':'category','label':'ok','children':[]}"));
        QTest::newRow("unknown type") << tree(q("{'type':'folder','children':[]}"));
        QTest::newRow("type not a string") << tree(q("{'type':3,'children':[]}"));
        QTest::newRow("add as text") << withAdd("\"7\"");
        // A mask has to be an integer from 0 to 2^64 - 1. The four numeric cases miss that by
        // sign, by fraction, by magnitude, and by exactly one.
        QTest::newRow("add -1") << withAdd("-1");
        QTest::newRow("add 1.5") << withAdd("1.5");
        QTest::newRow("add 1e300") << withAdd("1e300");
        QTest::newRow("add 2^64") << withAdd("18446744073709551616");
        // The group is held as an int, and 3000000000 is above the maximum of 2147483647. A plain
        // conversion could turn it into some other group number.
        QTest::newRow("selection group 3000000000")
            << tree(QByteArray(strength).replace("%ADD", "1").replace("%SG", "3000000000"));
        QTest::newRow("selection group 0.5")
            << tree(QByteArray(strength).replace("%ADD", "1").replace("%SG", "0.5"));
        QTest::newRow("no label") << tree(q("{'type':'category','children':[]}"));
        QTest::newRow("no type") << tree(q("{'label':'x','children':[]}"));
        QTest::newRow("group without remainder") << tree(q(
            "{'type':'group','label':'g','color':'#ff000000','hand_strengths':[],'children':[]}"));
        // The entries of hand_strengths are checked as well, not just the group around them.
        QTest::newRow("group part without exclude")
            << tree(q("{'type':'group','label':'g','color':'#ff000000','remainder':false,'hand_"
                      "strengths':[{'add':1}],'children':[]}"));
        QTest::newRow("children not an array")
            << tree(q("{'type':'category','label':'x','children':5}"));
        // Nesting this deep can exhaust the stack of a reader that recurses without a limit, so
        // the depth has to be bounded while reading.
        QByteArray deep;
        for (int level = 0; level < 100000; ++level)
            deep += q("{'type':'category','label':'x','children':[");
        for (int level = 0; level < 100000; ++level) deep += "]}";
        QTest::newRow("100,000 levels") << tree(deep);
        // One level more than sixtyFourLevelsAreRead() uses. Together the two tests fix the limit
        // at exactly 64.
        QByteArray levels65;
        for (int level = 0; level < 65; ++level)
            levels65 += q("{'type':'category','label':'x','children':[");
        for (int level = 0; level < 65; ++level) levels65 += "]}";
        QTest::newRow("65 levels") << QByteArray(q("{'children':[")) + levels65 + "]}";
    }
    void badInputGivesAnEmptyTree() {
        QFETCH(QByteArray, text);
        // Declared outside the try block so that the checks below can use it, while the block
        // covers nothing but the import.
        BoardHitTreeRootPtr root;
        try {
            root = importFromJSON(text.toStdString());
        } catch (...) {
            QFAIL("the reader threw");
        }
        // An empty tree is still a root node and not a null pointer.
        QVERIFY(root);
        QCOMPARE(root->GetChildCount(), 0);
        QStandardItemModel schemas(1, 1);
        schemas.setData(schemas.index(0, 0), QString::fromUtf8(text),
                        BoardHitGroupSchemaModel::SchemaRole);
        // The same text behind a schema index gives null where the reader gives an empty tree, so
        // callers of this function have to test the pointer. An invalid index gives null too.
        QVERIFY(!getTreeCopyFromSchemaIdx(schemas.index(0, 0)));
        QVERIFY(!getTreeCopyFromSchemaIdx(QModelIndex()));
    }

    // The deepest nesting that is accepted. The top-level object does not count as a level, so 64
    // categories lie below it.
    void sixtyFourLevelsAreRead() {
        QByteArray text = q("{'children':[");
        for (int level = 0; level < 64; ++level)
            text += q("{'type':'category','label':'x','children':[");
        for (int level = 0; level < 64; ++level) text += "]}";
        text += "]}";
        auto root = importFromJSON(text.toStdString());
        QCOMPARE(root->GetChildCount(), 1);
        // The written form must be readable again at this depth, so the writer may not add a level
        // of its own.
        QCOMPARE(exportToJSON(*importFromJSON(exportToJSON(*root))), exportToJSON(*root));
    }

    // Shows where the reader is lenient: the type of the top-level object is not checked, a
    // missing children list counts as empty, and an unreadable colour does not reject the group.
    void nodesOfAnyTopLevelObjectAreRead() {
        auto root = importFromJSON(
            q("{'type':'category','children':[{'type':'category','label':'c'}]}").toStdString());
        QCOMPARE(root->GetChildCount(), 1);
        // The child has no children field at all. That is accepted, whereas a field that is
        // present but not an array is rejected in the bad input cases.
        QCOMPARE(root->GetChild(0)->GetChildCount(), 0);
        auto badColor = importFromJSON(q("{'children':[{'type':'group','label':'g','color':'no "
                                         "colour','remainder':true,'hand_strengths':[]}]}")
                                           .toStdString());
        QCOMPARE(badColor->GetChildCount(), 1);
        // The group is kept with an invalid QColor, so code that uses the colour has to expect
        // one.
        QVERIFY(!static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(badColor->GetChild(0))
                     ->GetColor()
                     .isValid());
        // The counterpart to the null results in badInputGivesAnEmptyTree(): a valid text stored
        // under the schema role gives a complete tree.
        QStandardItemModel schemas(1, 1);
        schemas.setData(schemas.index(0, 0),
                        QString::fromStdString(exportToJSON(*createStandardTree(false))),
                        BoardHitGroupSchemaModel::SchemaRole);
        auto copy = getTreeCopyFromSchemaIdx(schemas.index(0, 0));
        QVERIFY(copy);
        QCOMPARE(copy->GetChildCount(), 36);
    }

    // Random byte edits of valid texts never crash the reader; whatever it accepts round-trips.
    void seededMutationsNeverCrash() {
        // The two sources differ in kind: the standard tree is large and regular, the fixture
        // small and full of unusual values.
        const std::string sources[] = {exportToJSON(*createStandardTree(true)),
                                       exportToJSON(*fixtureTree())};
        std::mt19937 random(37);
        // Characters that have a meaning in JSON, so that edits hit structure, numbers and
        // literals and have a chance of leaving a text that still parses.
        const char alphabet[] = "{}[]\",:0123456789-.eE truefalsn\\u";
        int accepted = 0;
        for (int trial = 0; trial < 1500; ++trial) {
            std::string text = sources[trial % 2];
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int edit = 0; edit < edits; ++edit) {
                // Valid as long as the text is not empty. At most four characters are erased, and
                // the sources are far longer than that.
                const std::size_t at = random() % text.size();
                // The size of the array includes the terminating zero, which is left out of the
                // draw.
                const char c = alphabet[random() % (sizeof(alphabet) - 1)];
                switch (random() % 3) {
                    case 0:
                        text[at] = c;
                        break;
                    case 1:
                        text.insert(text.begin() + static_cast<long>(at), c);
                        break;
                    default:
                        text.erase(at, 1);
                        break;
                }
            }
            auto root = importFromJSON(text);
            QVERIFY(root);
            // A rejected text gives a root without children, and there is nothing to round-trip.
            if (root->GetChildCount() == 0) continue;
            ++accepted;
            // The comparison starts from the first export and not from the edited text, which may
            // hold spaces or other spellings that the writer does not reproduce.
            const std::string once = exportToJSON(*root);
            QCOMPARE(exportToJSON(*importFromJSON(once)), once);
        }
        // Without this the loop would also pass if the reader rejected all 1500 texts and the
        // round trip were not tried once.
        QVERIFY(accepted > 0);
    }
};

// Provides the entry point that runs the class. The moc output is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
CORVANE_QTEST_MAIN(BoardHitTreeTest)
#include "boardHitTreeTest.moc"
