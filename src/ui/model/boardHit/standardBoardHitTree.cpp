/*
 * Builds the default category tree in memory and derives two things from it: a variant stripped of
 * its coloured groups, and the set of texts its rows carry. Small helpers turn a pair of flag
 * words, one to add and one to exclude, into a node, and larger ones assemble the subtrees that
 * repeat. The group nodes are appended first because their rows serve as the selection group
 * numbers given to the hand nodes afterwards. Within a section a whole subtree gets its group
 * first and exceptions are overwritten later, so the order of these calls matters. The returned
 * root owns all nodes; raw pointers kept while building are only borrowed.
 */
#include "ui/model/boardHit/standardBoardHitTree.h"

#include <QObject>
#include <cstdint>
#include <queue>

namespace ui::boardHitTreeModelHelperFunctions {

namespace {

namespace f = backend::intensiveCalculations::handStrengthFlags;
using Word = std::uint64_t;

// The five flush draw levels together. Excluding them all forms the "To other flush" row, so a
// level added to createFlushDrawNodes must be added here as well.
constexpr Word kDrawStrengths = f::DrawToNutFlush | f::DrawTo2ndNutFlush | f::DrawTo3rdNutFlush |
                                f::DrawTo4thNutFlush | f::DrawTo5thNutFlush;

// Makes a detached node, for callers that need a subtree head before it has a parent. The exclude
// word defaults to 0, which rules out no flag.
BoardHitTreeNodePtr<BoardHitTreeHandStrengthNode> strength(const QString& label, Word add,
                                                           Word exclude = 0) {
    return makeBoardHitTreeNode<BoardHitTreeHandStrengthNode>(
        backend::intensiveCalculations::BoardHitCategory({add, exclude, std::string()}), label);
}

// Appends a hand-strength child and returns it.
BoardHitTreeHandStrengthNode* add(BoardHitTreeNode& parent, const QString& label, Word addWord,
                                  Word exclude = 0) {
    // Nothing is inherited from the parent: the words are stored exactly as passed. A child
    // therefore has to repeat its parent's bits and its exclusions, as in Flush | Rank1 below
    // Flush.
    return parent.Append(strength(label, addWord, exclude));
}

// Makes a group node with default-constructed results. It starts as an ordinary group, since the
// remainder mark is false until SetIsRemainder is called.
BoardHitTreeNodePtr<BoardHitTreeHandStrengthCustomSumNode> createCustomSumNode(
    QString label, const QColor& color) {
    return makeBoardHitTreeNode<BoardHitTreeHandStrengthCustomSumNode>(
        std::move(label), color, backend::intensiveCalculations::BoardHitCustomSum());
}

// The flush draw subtree headed by a node of the given category word (15 nodes).
BoardHitTreeNodePtr<BoardHitTreeHandStrengthNode> createFlushDrawNodes(const QString& label,
                                                                       Word category,
                                                                       Word exclusion) {
    // The head stays detached while its children are added; the caller appends it to the root,
    // which then owns the whole subtree.
    auto head = strength(label, category, exclusion);
    // Runs parallel to levelLabels: the same index must mean the same level in both arrays, and
    // the loop bound 5 below is their common length.
    const Word levels[] = {f::DrawToNutFlush, f::DrawTo2ndNutFlush, f::DrawTo3rdNutFlush,
                           f::DrawTo4thNutFlush, f::DrawTo5thNutFlush};
    const QString levelLabels[] = {QObject::tr("To nutflush"), QObject::tr("To 2nd nutflush"),
                                   QObject::tr("To 3rd nutflush"), QObject::tr("To 4th nutflush"),
                                   QObject::tr("To 5th nutflush")};
    const std::pair<QString, Word> holeCards[] = {
        {QObject::tr("Using two holecards"), f::FlushDrawTwoHoleCards},
        {QObject::tr("Using one holecard"), f::FlushDrawOneHoleCard}};
    // Each pass adds one hole-card node with six children. The count is 1 head + 2 * (1 + 5 + 1) =
    // 15.
    for (const auto& [holeLabel, holeFlag] : holeCards) {
        auto* using_ = add(*head, holeLabel, category | holeFlag, exclusion);
        for (int level = 0; level < 5; ++level) {
            // For example, level 1 in the second pass gives category | FlushDrawOneHoleCard |
            // DrawTo2ndNutFlush. The caller's exclusion is passed on unchanged.
            add(*using_, levelLabels[level], category | holeFlag | levels[level], exclusion);
        }
        // The catch-all adds no level bit of its own, so its add word equals that of its parent;
        // only the excluded level bits set it apart.
        add(*using_, QObject::tr("To other flush"), category | holeFlag,
            exclusion | kDrawStrengths);
    }
    return head;
}

// Splits a hand by kicker into three named rows and a rest that excludes those three flags. With
// Pair | Rank1 the first row becomes Pair | Rank1 | TopKicker, while the last keeps Pair | Rank1
// as its add word. There is no exclude parameter, so a caller's own exclusions would not reach
// these rows.
void addKickers(BoardHitTreeNode& parent, Word word) {
    add(parent, QObject::tr("With top kicker"), word | f::TopKicker);
    add(parent, QObject::tr("With 2nd kicker"), word | f::SecondKicker);
    add(parent, QObject::tr("With 3rd kicker"), word | f::ThirdKicker);
    add(parent, QObject::tr("With other kicker"), word,
        f::TopKicker | f::SecondKicker | f::ThirdKicker);
}

// Adds one row per kind of backdoor straight draw, each with the caller's exclusions. Unlike
// addKickers it adds no row for the rest.
void addBackdoorStraightKinds(BoardHitTreeNode& parent, Word word, Word exclude) {
    add(parent, QObject::tr("2 OESD, 2 gutshot draw"), word | f::Backdoor2Oesd2Gutshot, exclude);
    add(parent, QObject::tr("1 OESD, 2 gutshot draw"), word | f::Backdoor1Oesd2Gutshot, exclude);
    add(parent, QObject::tr("4 gutshot draws"), word | f::Backdoor4Gutshot, exclude);
    add(parent, QObject::tr("2 gutshot draws"), word | f::Backdoor2Gutshot, exclude);
}

}  // namespace

BoardHitTreeRootPtr createStandardTree(bool excludeMadeHandDetailsFromDraws) {
    auto root = makeBoardHitTreeNode<BoardHitTreeRootNode>();
    // The position in this array becomes the group number: 0 very strong, 1 strong, 2 mid, 3
    // draws, 4 combo-draws. The literals passed to the SetSelectionGroup calls below rely on it,
    // so inserting or reordering an entry means changing them too.
    const std::pair<QString, const char*> groups[] = {{QObject::tr("Very strong hands"), "#d9534f"},
                                                      {QObject::tr("Strong hands"), "#f0ad4e"},
                                                      {QObject::tr("Mid hands"), "#5cb85c"},
                                                      {QObject::tr("Draws"), "#0275d8"},
                                                      {QObject::tr("Combo-draws"), "#de5bc0"}};
    for (const auto& [label, name] : groups) {
        QColor color;
        color.setNamedColor(QLatin1String(name));
        root->Append(createCustomSumNode(label, color));
    }
    // The remainder group has to follow the five others and takes row 5. No node is assigned
    // number 5; nodes meant for it stay at NoGroup. Alpha 0 makes its grey fully transparent.
    auto* other = root->Append(createCustomSumNode(QObject::tr("Other"), QColor(128, 128, 128, 0)));
    other->SetIsRemainder(true);

    // Goes into the exclude words of the draws section only. When it is 0 the nodes keep just
    // their own exclusions: "Without ace overcard" then excludes AceOvercard alone.
    const Word drawMask = excludeMadeHandDetailsFromDraws
                              ? f::Rank1 | f::Rank2 | f::Rank3 | f::Rank4 | f::Rank5 |
                                    f::TwoHoleCards | f::OneHoleCard | f::PocketPairTwoPair
                              : 0;

    // Made hands.
    root->Append(makeBoardHitTreeNode<BoardHitTreeCategoryNode>(QObject::tr("Made hands")));
    add(*root, QObject::tr("Straight flush"), f::StraightFlush);
    add(*root, QObject::tr("Four of a kind"), f::FourOfAKind);
    add(*root, QObject::tr("Full house"), f::FullHouse);
    // Called on the root while the only hands present are the three strongest, so one call puts
    // them into group 0. It also reaches the group nodes and the "Made hands" heading. Moved
    // further down, it would overwrite the groups assigned in between.
    root->SetSelectionGroupRecursively(0);

    // The pointer stays valid while siblings are appended: the parent's vector holds owning
    // pointers, so when it grows the pointers move but the nodes do not.
    auto* flush = add(*root, QObject::tr("Flush"), f::Flush);
    add(*flush, QObject::tr("Nutflush"), f::Flush | f::Rank1);
    add(*flush, QObject::tr("2nd nutflush"), f::Flush | f::Rank2);
    add(*flush, QObject::tr("3rd nutflush"), f::Flush | f::Rank3);
    add(*flush, QObject::tr("4th nutflush"), f::Flush | f::Rank4);
    add(*flush, QObject::tr("5th nutflush"), f::Flush | f::Rank5);
    auto* boardFlush = add(*flush, QObject::tr("Board flush"), f::Flush | f::OnBoard);
    // The complement of its six siblings: same add word as the parent, with the five ranks and
    // OnBoard excluded.
    add(*flush, QObject::tr("Other"), f::Flush,
        f::Rank1 | f::Rank2 | f::Rank3 | f::Rank4 | f::Rank5 | f::OnBoard);
    flush->SetSelectionGroupRecursively(0);
    // Must follow the recursive call, which has just set this node to 0 with the rest of the
    // subtree. A flush lying entirely on the board is thereby left to the remainder group.
    boardFlush->SetSelectionGroup(BoardHitTreeNode::NoGroup);

    auto* straight = add(*root, QObject::tr("Straight"), f::Straight);
    add(*straight, QObject::tr("With two holecards"), f::Straight | f::TwoHoleCards);
    add(*straight, QObject::tr("With one holecard"), f::Straight | f::OneHoleCard);
    auto* boardStraight = add(*straight, QObject::tr("Board straight"), f::Straight | f::OnBoard);
    straight->SetSelectionGroupRecursively(0);
    boardStraight->SetSelectionGroup(BoardHitTreeNode::NoGroup);

    auto* three = add(*root, QObject::tr("Three of a kind"), f::ThreeOfAKind);
    add(*three, QObject::tr("Set"), f::ThreeOfAKind | f::TwoHoleCards);
    auto* trips = add(*three, QObject::tr("Trips"), f::ThreeOfAKind | f::OneHoleCard);
    // The kickers are added before the group is set on the whole subtree, so they receive group 0
    // too; nodes appended after such a call would stay at NoGroup.
    addKickers(*trips, f::ThreeOfAKind | f::OneHoleCard);
    three->SetSelectionGroupRecursively(0);

    auto* twoPair = add(*root, QObject::tr("Two pair"), f::TwoPair);
    auto* withPocket =
        add(*twoPair, QObject::tr("With pocket pair"), f::TwoPair | f::PocketPairTwoPair);
    add(*withPocket, QObject::tr("With overpair to board pair"),
        f::TwoPair | f::Overpair | f::PocketPairTwoPair);
    auto* middle = add(*withPocket, QObject::tr("With middle pair"),
                       f::TwoPair | f::PocketPairTwoPair | f::PocketPairMiddle);
    auto* under = add(*withPocket, QObject::tr("With underpair"),
                      f::TwoPair | f::PocketPairTwoPair | f::PocketPairUnder);
    auto* twoHole = add(*twoPair, QObject::tr("Without pocket pair, using two holecards"),
                        f::TwoPair | f::TwoHoleCards);
    add(*twoHole, QObject::tr("Top one"), f::TwoPair | f::Rank1 | f::TwoHoleCards);
    add(*twoHole, QObject::tr("2nd one"), f::TwoPair | f::Rank2 | f::TwoHoleCards);
    add(*twoHole, QObject::tr("3rd one"), f::TwoPair | f::Rank3 | f::TwoHoleCards);
    add(*twoHole, QObject::tr("Other one"), f::TwoPair | f::TwoHoleCards,
        f::Rank1 | f::Rank2 | f::Rank3);
    auto* boardTwoPair = add(*twoPair, QObject::tr("Board two pair only"), f::TwoPair | f::OnBoard);
    auto* oneHole = add(*twoPair, QObject::tr("Without pocket pair, using one holecard"),
                        f::TwoPair | f::OneHoleCard);
    add(*oneHole, QObject::tr("Top one"), f::TwoPair | f::Rank1 | f::OneHoleCard);
    add(*oneHole, QObject::tr("2nd one"), f::TwoPair | f::Rank2 | f::OneHoleCard);
    add(*oneHole, QObject::tr("3rd one"), f::TwoPair | f::Rank3 | f::OneHoleCard);
    // Puts the whole subtree into group 1 first; the next three lines then move single leaves out
    // of it. The parent "With pocket pair" itself keeps 1 although two of its children go to 2.
    twoPair->SetSelectionGroupRecursively(1);
    middle->SetSelectionGroup(2);
    under->SetSelectionGroup(2);
    boardTwoPair->SetSelectionGroup(BoardHitTreeNode::NoGroup);

    auto* pair = add(*root, QObject::tr("Pair"), f::Pair);
    auto* overpair = add(*pair, QObject::tr("Overpair"), f::Pair | f::Overpair);
    auto* topPair = add(*pair, QObject::tr("Top pair"), f::Pair | f::Rank1);
    addKickers(*topPair, f::Pair | f::Rank1);
    add(*pair, QObject::tr("PP between top/2nd pair"), f::Pair | f::PocketPairBetween1stAnd2nd);
    auto* secondPair = add(*pair, QObject::tr("2nd pair"), f::Pair | f::Rank2);
    addKickers(*secondPair, f::Pair | f::Rank2);
    add(*pair, QObject::tr("PP between 2nd/3rd pair"), f::Pair | f::PocketPairBetween2ndAnd3rd);
    auto* thirdPair = add(*pair, QObject::tr("3rd one"), f::Pair | f::Rank3);
    addKickers(*thirdPair, f::Pair | f::Rank3);
    add(*pair, QObject::tr("PP below 3rd pair"), f::Pair | f::PocketPairBelow3rd);
    // Excludes the flags of all eight siblings: three ranks, OnBoard, Overpair and the three
    // pocket pair positions. A new row under "Pair" with its own flag needs that flag here as
    // well, or its hands would also fit this row.
    add(*pair, QObject::tr("Other non-pocket pair"), f::Pair,
        f::Rank1 | f::Rank2 | f::Rank3 | f::OnBoard | f::Overpair | f::PocketPairBetween1stAnd2nd |
            f::PocketPairBetween2ndAnd3rd | f::PocketPairBelow3rd);
    add(*pair, QObject::tr("Board pair only"), f::Pair | f::OnBoard);
    pair->SetSelectionGroupRecursively(2);
    overpair->SetSelectionGroup(1);
    // Recursive because top pair has kicker rows that must move to group 1 with it; the overpair
    // is a leaf, so the plain setter is enough there.
    topPair->SetSelectionGroupRecursively(1);

    // Gets no group and keeps the default NoGroup, so it ends up in the remainder group.
    add(*root, QObject::tr("Highcard"), f::Highcard);

    // Draws.
    root->Append(makeBoardHitTreeNode<BoardHitTreeCategoryNode>(QObject::tr("Draws")));
    // Collects the top nodes of the section so that their group can be set in one pass once the
    // subtrees are complete. The section heading is not collected and stays without a group.
    std::vector<BoardHitTreeNode*> draws;
    // Both flags sit in one add word. The plain "Flush draw" and "OESD" rows below do not exclude
    // each other's flag, so their words do not rule out a hand that has both.
    draws.push_back(
        add(*root, QObject::tr("Straightflushdraw with OESD"), f::FlushDraw | f::OESD, drawMask));
    draws.push_back(add(*root, QObject::tr("Straightflushdraw with gutshot draw"),
                        f::FlushDraw | f::GutshotDraw, drawMask));
    draws.push_back(
        root->Append(createFlushDrawNodes(QObject::tr("Flush draw"), f::FlushDraw, drawMask)));
    // Both draws get the same two hole-card rows. The hole-card flags are shared between the
    // straight draw kinds, so only the draw's own bit in word tells, say, the OESD row from the
    // gutshot row.
    for (const auto& [label, word] :
         {std::pair<QString, Word>{QObject::tr("OESD"), f::OESD},
          std::pair<QString, Word>{QObject::tr("Gutshot draw"), f::GutshotDraw}}) {
        auto* node = add(*root, label, word, drawMask);
        add(*node, QObject::tr("Using two holecards"), word | f::StraightDrawTwoHoleCards,
            drawMask);
        add(*node, QObject::tr("Using one holecard"), word | f::StraightDrawOneHoleCard, drawMask);
        draws.push_back(node);
    }
    auto* overcards = add(*root, QObject::tr("Overcards"), f::TwoOvercards, drawMask);
    add(*overcards, QObject::tr("With ace overcard"), f::TwoOvercards | f::AceOvercard, drawMask);
    // Counterpart of the row above: the ace flag is required there and excluded here, which
    // divides the parent's hands in two.
    add(*overcards, QObject::tr("Without ace overcard"), f::TwoOvercards,
        f::AceOvercard | drawMask);
    draws.push_back(overcards);
    draws.push_back(root->Append(
        createFlushDrawNodes(QObject::tr("Backdoor flush draw"), f::BackdoorFlushDraw, drawMask)));
    auto* backdoorStraight =
        add(*root, QObject::tr("Backdoor straight draw"), f::BackdoorStraightDraw, drawMask);
    for (const auto& [label, hole] :
         {std::pair<QString, Word>{QObject::tr("Using two holecards"), f::StraightDrawTwoHoleCards},
          std::pair<QString, Word>{QObject::tr("Using one holecard"),
                                   f::StraightDrawOneHoleCard}}) {
        // Three levels deep: draw, hole cards, kind. The word grows along the way, for example to
        // BackdoorStraightDraw | StraightDrawTwoHoleCards | Backdoor4Gutshot.
        auto* using_ = add(*backdoorStraight, label, f::BackdoorStraightDraw | hole, drawMask);
        addBackdoorStraightKinds(*using_, f::BackdoorStraightDraw | hole, drawMask);
    }
    draws.push_back(backdoorStraight);
    for (BoardHitTreeNode* node : draws) node->SetSelectionGroupRecursively(3);

    // Combo draws.
    root->Append(makeBoardHitTreeNode<BoardHitTreeCategoryNode>(QObject::tr("Combo draws")));
    std::vector<BoardHitTreeNode*> combos;
    // Appends a combo to the root with two complementary children, one requiring DrawToNutFlush
    // and one excluding it, and records it for the group pass. Rows appear in call order, so these
    // calls must stay interleaved with the plain add calls as they are. Combos take no drawMask,
    // so this section is the same for both values of the parameter.
    auto nutSplit = [&](const QString& label, const QString& nutLabel, const QString& otherLabel,
                        Word word) {
        auto* node = add(*root, label, word);
        add(*node, nutLabel, word | f::DrawToNutFlush);
        add(*node, otherLabel, word, f::DrawToNutFlush);
        combos.push_back(node);
    };
    nutSplit(QObject::tr("Pair + flush draw"), QObject::tr("Pair + flush draw to the nuts"),
             QObject::tr("Pair + draw to other flush"), f::Pair | f::FlushDraw);
    combos.push_back(add(*root, QObject::tr("Pair + OESD"), f::Pair | f::OESD));
    combos.push_back(add(*root, QObject::tr("Pair + gutshot draw"), f::Pair | f::GutshotDraw));
    nutSplit(QObject::tr("Twopair + flush draw"), QObject::tr("Twopair + flush draw to the nuts"),
             QObject::tr("Twopair + draw to other flush"), f::TwoPair | f::FlushDraw);
    combos.push_back(add(*root, QObject::tr("Two pair + OESD"), f::TwoPair | f::OESD));
    combos.push_back(
        add(*root, QObject::tr("Two pair + gutshot draw"), f::TwoPair | f::GutshotDraw));
    nutSplit(QObject::tr("Overcards + flush draw"),
             QObject::tr("Overcards + flush draw to the nuts"),
             QObject::tr("Overcards + draw to other flush"), f::FlushDraw | f::TwoOvercards);
    combos.push_back(add(*root, QObject::tr("Overcards + OESD"), f::OESD | f::TwoOvercards));
    combos.push_back(
        add(*root, QObject::tr("Overcards + gutshot draw"), f::GutshotDraw | f::TwoOvercards));
    nutSplit(QObject::tr("Backdoor flushdraw + backdoor straight draw + overcards"),
             QObject::tr("With flush draw to the nuts"), QObject::tr("With other flush draw"),
             f::BackdoorFlushDraw | f::BackdoorStraightDraw | f::TwoOvercards);
    for (BoardHitTreeNode* node : combos) node->SetSelectionGroupRecursively(4);
    return root;
}

BoardHitTreeRootPtr createStandardTreeWithoutGroups(bool excludeMadeHandDetailsFromDraws) {
    BoardHitTreeRootPtr root = createStandardTree(excludeMadeHandDetailsFromDraws);
    // The child count is tested first because GetChild does not check its index, and the node type
    // before the cast to the group class. The loop ends at the remainder group, which thus moves
    // from row 5 to row 0.
    while (
        root->GetChildCount() > 0 &&
        root->GetChild(0)->GetNodeType() == BoardHitTreeNode::CustomSum &&
        !static_cast<BoardHitTreeHandStrengthCustomSumNode*>(root->GetChild(0))->GetIsRemainder()) {
        // Each removal also renumbers the remaining selection groups. A combo draw goes from 4 to
        // 3 after the first removal and reaches NoGroup after the fifth.
        root->RemoveChildAt(0);
    }
    // Walks the tree breadth first from the root and clears the group on every node, whatever the
    // renumbering left there. The queue only borrows the nodes; the root still owns them.
    std::queue<BoardHitTreeNode*> queue;
    queue.push(root.get());
    while (!queue.empty()) {
        BoardHitTreeNode* node = queue.front();
        queue.pop();
        node->SetSelectionGroup(BoardHitTreeNode::NoGroup);
        for (int row = 0; row < node->GetChildCount(); ++row) queue.push(node->GetChild(row));
    }
    return root;
}

const QSet<QString>& builtInLabels() {
    // Built once, on the first call, and kept until the program ends; C++ makes this
    // initialisation thread-safe. The texts come from QObject::tr, so the set holds the
    // translations in effect at that first call and does not follow a later change of language.
    static const QSet<QString> labels = [] {
        QSet<QString> found;
        std::queue<const BoardHitTreeNode*> queue;
        // Either argument would do, since it changes exclude words and no label. The tree is
        // destroyed when the lambda returns; the set keeps its own strings.
        const BoardHitTreeRootPtr root = createStandardTree(false);
        queue.push(root.get());
        while (!queue.empty()) {
            const BoardHitTreeNode* node = queue.front();
            queue.pop();
            // The root is skipped because it has no text and would put an empty string into the
            // set. Texts used by several rows, such as "Using two holecards", are stored once.
            if (node != root.get()) found.insert(boardHitTreeNodeLabel(*node));
            for (int row = 0; row < node->GetChildCount(); ++row) queue.push(node->GetChild(row));
        }
        return found;
    }();
    return labels;
}

}  // namespace ui::boardHitTreeModelHelperFunctions
