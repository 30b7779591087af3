/*
 * Creates, copies and edits the nodes of a betting tree and answers questions about their boards
 * and money. A sampled board goes down through the chooser, which cuts it to the children's street
 * and looks it up in their sorted board lists. Money getters hold no figures of their own except
 * the root's stacks and pot and a raise's raise-by; the rest is asked of helpers at the node or
 * its parent. Setters that change such a figure must therefore call DropLineMoney after writing.
 * Copies duplicate the nodes but keep pointing at the same range nodes and table properties.
 */
#include "backend/evFe/nodes.h"

#include <algorithm>

#include "backend/evFe/lineMoney.h"
#include "backend/evFe/moneyFunctions.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/weightedEquity.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"

namespace backend::evFe {

namespace {

// Works for vectors of pointers: an index outside the vector gives null instead of reading past
// its end, so callers may ask for a player that has no entry.
template <class Vector>
auto entryOrNull(const Vector& vector, int index) -> typename Vector::value_type {
    if (index < 0 || static_cast<std::size_t>(index) >= vector.size()) return nullptr;
    return vector[static_cast<std::size_t>(index)];
}

using BoardListPointer = std::shared_ptr<const std::vector<std::uint64_t>>;

// Every board of count cards that holds the cards and avoids the dead cards, ascending.
std::vector<std::uint64_t> enumerateBoards(std::uint64_t cards, std::uint64_t dead, int count) {
    // More than five cards is no board.
    if (count > 5) return {};
    const auto list = intensiveCalculations::getBoards(cards, dead, count);
    std::vector<std::uint64_t> boards(list.begin(), list.end());
    // A board is dropped as soon as it shares one bit with the dead cards. Without dead cards no
    // board could match, so the pass is skipped.
    if (dead != 0)
        boards.erase(std::remove_if(boards.begin(), boards.end(),
                                    [dead](std::uint64_t board) { return (board & dead) != 0; }),
                     boards.end());
    // ContainsBoard bisects this list and Overlaps walks two of them side by side; both give wrong
    // answers on an unsorted list.
    std::sort(boards.begin(), boards.end());
    return boards;
}

// The boards of a node: the lists of nodes without cards and dead cards are built once and shared.
BoardListPointer boardsOf(std::uint64_t cards, std::uint64_t dead, int count) {
    // The lists without restrictions are the longest, so each is built at the first request for
    // its count and then handed out by pointer. Initialization of a local static runs once even
    // when several threads ask at the same time. The lists are const because many nodes hold them.
    if (cards == 0 && dead == 0) {
        switch (count) {
            case 3: {
                static const BoardListPointer flops =
                    std::make_shared<const std::vector<std::uint64_t>>(enumerateBoards(0, 0, 3));
                return flops;
            }
            case 4: {
                static const BoardListPointer turns =
                    std::make_shared<const std::vector<std::uint64_t>>(enumerateBoards(0, 0, 4));
                return turns;
            }
            case 5: {
                static const BoardListPointer rivers =
                    std::make_shared<const std::vector<std::uint64_t>>(enumerateBoards(0, 0, 5));
                return rivers;
            }
            // Other counts have no shared list and get one of their own below.
            default:
                break;
        }
    }
    return std::make_shared<const std::vector<std::uint64_t>>(enumerateBoards(cards, dead, count));
}

}  // namespace

// ----- BoardCardNodeChooser -----

TreeNode* BoardCardNodeChooser::SelectChild(std::uint64_t board, int dealOrder) const {
    // A single child takes the sample without a look at its cards, and may be of any kind. With
    // several children, or none, the choice is left to SelectBoardCardNode, which can return null.
    const auto& children = owner.GetChildren();
    if (children.size() == 1) return children.front().get();
    return SelectBoardCardNode(board, dealOrder);
}

BoardCardNode* BoardCardNodeChooser::SelectBoardCardNode(std::uint64_t board, int dealOrder) const {
    const auto& children = owner.GetChildren();
    if (children.empty()) return nullptr;
    if (children.size() == 1) {
        TreeNode* only = children.front().get();
        return only->GetNodeType() == NodeType::BoardCard ? static_cast<BoardCardNode*>(only)
                                                          : nullptr;
    }
    // The first child's card count decides how far the board is cut down for all children. A
    // sibling with another count is still tested, but its list holds boards of a different size
    // and so cannot match.
    const TreeNode* first = children.front().get();
    if (first->GetNodeType() != NodeType::BoardCard) return nullptr;
    const int count = static_cast<const BoardCardNode*>(first)->GetNumberOfBoardCards();
    std::uint64_t reduced = board;
    // Two deal orders share a pair: half the order picks the pair, and its parity picks which of
    // the two cards is the river. Order 7 gives pair 3, which is {4, 1}: for a turn card 1 is
    // removed, for a flop cards 4 and 1. Order 6 has the same flop but removes card 4 for the
    // turn. River children, and orders outside 0 to 19, keep the whole board.
    if (dealOrder >= 0 && dealOrder < 20) {
        const int* pair = kDealPairs[dealOrder / 2];
        if (count == 4) {
            reduced = intensiveCalculations::getBoardMinusSpecificBit(board, pair[dealOrder % 2]);
        } else if (count == 3) {
            reduced = intensiveCalculations::getBoardMinusTwoSpecificBits(board, pair[0], pair[1]);
        }
    }
    // The first match wins, so the order of the children decides when their board lists overlap.
    for (const auto& child : children) {
        if (child->GetNodeType() != NodeType::BoardCard) continue;
        auto* candidate = static_cast<BoardCardNode*>(child.get());
        if (candidate->ContainsBoard(reduced)) return candidate;
    }
    return nullptr;
}

// ----- RootNode -----

RootNode::RootNode(const TableProperties* tableProperties,
                   std::vector<backend::range::TreeRangeNode*> baseRangeNodes,
                   std::vector<double> stackSizes, double potSize)
    : TreeNode(tableProperties),
      potSize(potSize),
      baseRangeNodes(std::move(baseRangeNodes)),
      stackSizes(std::move(stackSizes)) {}

// The range nodes are not duplicated: the copy holds the same pointers, so a changed range shows
// in both trees and the range nodes must outlive both.
std::unique_ptr<TreeNode> RootNode::Clone() const {
    auto copy = std::make_unique<RootNode>(tableProperties, baseRangeNodes, stackSizes, potSize);
    copy->copyKeyFiguresFrom(*this);
    copy->keepIdentityOf(*this);
    copy->cloneChildrenFrom(*this);
    return copy;
}

backend::range::TreeNode* RootNode::GetRangeNode(int player) const {
    return entryOrNull(baseRangeNodes, player);
}

double RootNode::GetStackSize(int player) const {
    if (player < 0 || static_cast<std::size_t>(player) >= stackSizes.size()) return 0.0;
    return stackSizes[static_cast<std::size_t>(player)];
}

// Writing past the end lengthens the list and fills the gap with 0. Setting player 3 in a list of
// two entries leaves player 2 with 0. A negative player changes nothing.
void RootNode::SetStackSize(int player, double size) {
    if (player < 0) return;
    if (static_cast<std::size_t>(player) >= stackSizes.size())
        stackSizes.resize(static_cast<std::size_t>(player) + 1, 0.0);
    stackSizes[static_cast<std::size_t>(player)] = size;
    DropLineMoney();
}

// Replaces the whole list, whatever its length; players beyond its end then read 0 in
// GetStackSize.
void RootNode::SetStackSizes(const std::vector<double>& sizes) {
    stackSizes = sizes;
    DropLineMoney();
}

void RootNode::SetPotSize(double size) {
    potSize = size;
    DropLineMoney();
}

// ----- PlayerNode -----

PlayerNode::PlayerNode(int player, const TableProperties* tableProperties)
    : TreeNode(tableProperties), player(player) {}

// The name is no constructor argument, so it has to be carried over separately.
std::unique_ptr<TreeNode> PlayerNode::Clone() const {
    auto copy = std::make_unique<PlayerNode>(player, tableProperties);
    copy->name = name;
    copy->copyKeyFiguresFrom(*this);
    copy->keepIdentityOf(*this);
    copy->cloneChildrenFrom(*this);
    return copy;
}

double PlayerNode::GetStackSize(int i) const {
    return getStackSizeAtNode(i, *this);
}

double PlayerNode::GetPotSize() const {
    return getPotSizeAtNode(*this);
}

// ----- ActionNode and its kinds -----

ActionNode::ActionNode(int player, std::vector<backend::range::TreeNode*> rangeNodes,
                       const TableProperties* tableProperties)
    : TreeNode(tableProperties), player(player), rangeNodes(std::move(rangeNodes)) {}

backend::range::TreeNode* ActionNode::GetRangeNode(int i) const {
    return entryOrNull(rangeNodes, i);
}

// The values before an action are those of the player node above it. Under any other parent, or
// none, there is no such state and the answer is 0.
double ActionNode::stackAtParent(int i) const {
    if (!parent || parent->GetNodeType() != NodeType::Player) return 0.0;
    return getStackSizeAtNode(i, *parent);
}

double ActionNode::potAtParent() const {
    if (!parent || parent->GetNodeType() != NodeType::Player) return 0.0;
    return getPotSizeAtNode(*parent);
}

// Asks the same helper as stackAtParent, but at this node instead of its parent, so the action's
// own payment is included.
double ActionNode::GetStackSizeAfter(int i) const {
    return getStackSizeAtNode(i, *this);
}

double ActionNode::GetPotSizeAfter() const {
    return getPotSizeAtNode(*this);
}

RaiseNode::RaiseNode(int player, std::vector<backend::range::TreeNode*> rangeNodes,
                     const TableProperties* tableProperties)
    : ActionNode(player, std::move(rangeNodes), tableProperties) {}

std::unique_ptr<TreeNode> RaiseNode::Clone() const {
    auto copy = std::make_unique<RaiseNode>(player, rangeNodes, tableProperties);
    // Copied directly, because SetRaiseSizeTo stores nothing on a node without a parent, and the
    // new copy has none yet.
    copy->raiseBy = raiseBy;
    copy->copyKeyFiguresFrom(*this);
    copy->keepIdentityOf(*this);
    copy->cloneChildrenFrom(*this);
    return copy;
}

double RaiseNode::GetStackSizeBefore(int i) const {
    return stackAtParent(i);
}
double RaiseNode::GetPotSizeBefore() const {
    return potAtParent();
}

double RaiseNode::GetRaiseTo() const {
    return lineMoneyAt(*this).raiseTo;
}

double RaiseNode::GetMinRaiseBy() const {
    if (!parent || !tableProperties) return 0.0;
    return getMinRaiseBy(player, *parent, *tableProperties);
}

// If an action at this place would be a blind post, the minimum is the blind itself. Otherwise the
// smallest raise is added to the street's current raise-to: with a raise-to of 6 and a smallest
// raise of 4 the result is 10.
double RaiseNode::GetMinRaiseTo() const {
    if (!parent || !tableProperties) return 0.0;
    switch (wouldChildBeBlind(*parent)) {
        case SmallBlindPost:
            return tableProperties->smallBlind;
        case BigBlindPost:
            return tableProperties->bigBlind;
        default:
            return getFirstParentRaiseTo(*parent).second +
                   getMinRaiseBy(player, *parent, *tableProperties);
    }
}

double RaiseNode::GetMaxRaiseBy() const {
    if (!parent || !tableProperties) return 0.0;
    return getMaxRaiseBy(player, *parent, *tableProperties);
}

double RaiseNode::GetMaxRaiseTo() const {
    if (!parent || !tableProperties) return 0.0;
    return getMaxRaiseTo(player, *parent, *tableProperties);
}

// The node must already hang below its parent, since the limits come from the line above; without
// a parent or table the call changes nothing. The wanted total is turned into a difference first.
// With a raise-to of 6 and limits of 4 and 94, a wanted 20 stores 14, while a wanted 8 would be a
// raise of 2 and stores 4, giving a total of 10.
void RaiseNode::SetRaiseSizeTo(double raiseTo) {
    if (!parent || !tableProperties) return;
    const double by = raiseTo - getFirstParentRaiseTo(*parent).second;
    const double low = getMinRaiseBy(player, *parent, *tableProperties);
    const double high = GetMaxRaiseBy();
    raiseBy = by < low ? low : (by > high ? high : by);
    // The kept amounts were made with the former raise-by, so they are dropped after the new one
    // is stored.
    DropLineMoney();
}

CallNode::CallNode(int player, std::vector<backend::range::TreeNode*> rangeNodes,
                   const TableProperties* tableProperties)
    : ActionNode(player, std::move(rangeNodes), tableProperties) {}

std::unique_ptr<TreeNode> CallNode::Clone() const {
    auto copy = std::make_unique<CallNode>(player, rangeNodes, tableProperties);
    copy->copyKeyFiguresFrom(*this);
    copy->keepIdentityOf(*this);
    copy->cloneChildrenFrom(*this);
    return copy;
}

double CallNode::GetStackSizeBefore(int i) const {
    return stackAtParent(i);
}
double CallNode::GetPotSizeBefore() const {
    return potAtParent();
}

// Reads what the actor pays at this node from the line money, which already accounts for the stack
// he has left.
double CallNode::GetCallBy() const {
    return lineMoneyAt(*this).paid;
}

double CallNode::GetCallTo() const {
    return lineMoneyAt(*this).callTo;
}

FoldNode::FoldNode(int player, std::vector<backend::range::TreeNode*> rangeNodes,
                   const TableProperties* tableProperties)
    : ActionNode(player, std::move(rangeNodes), tableProperties) {}

std::unique_ptr<TreeNode> FoldNode::Clone() const {
    auto copy = std::make_unique<FoldNode>(player, rangeNodes, tableProperties);
    copy->copyKeyFiguresFrom(*this);
    copy->keepIdentityOf(*this);
    copy->cloneChildrenFrom(*this);
    return copy;
}

double FoldNode::GetStackSizeBefore(int i) const {
    return stackAtParent(i);
}
double FoldNode::GetPotSizeBefore() const {
    return potAtParent();
}

CheckNode::CheckNode(int player, std::vector<backend::range::TreeNode*> rangeNodes,
                     const TableProperties* tableProperties)
    : ActionNode(player, std::move(rangeNodes), tableProperties) {}

std::unique_ptr<TreeNode> CheckNode::Clone() const {
    auto copy = std::make_unique<CheckNode>(player, rangeNodes, tableProperties);
    copy->copyKeyFiguresFrom(*this);
    copy->keepIdentityOf(*this);
    copy->cloneChildrenFrom(*this);
    return copy;
}

double CheckNode::GetStackSizeBefore(int i) const {
    return stackAtParent(i);
}
double CheckNode::GetPotSizeBefore() const {
    return potAtParent();
}

// ----- BoardCardNode -----

BoardCardNode::BoardCardNode(
    std::vector<backend::range::TreeRangeInternalReferenceNode*> rangeReferences,
    std::uint64_t cards, std::uint64_t deadCards, int numberOfBoardCards,
    const TableProperties* tableProperties)
    : TreeNode(tableProperties), rangeReferences(std::move(rangeReferences)) {
    // The node has no children yet, so this builds the board list without passing anything on.
    SetCards(cards, deadCards, numberOfBoardCards);
}

// The constructor's list is replaced by the original's, shared through the pointer and const for
// both nodes. Children are cloned last, after SetCards has run in the constructor, so their own
// cards stay as they were.
std::unique_ptr<TreeNode> BoardCardNode::Clone() const {
    auto copy = std::unique_ptr<BoardCardNode>(
        new BoardCardNode(rangeReferences, cards, 0, numberOfBoardCards, tableProperties));
    // The board list may have been narrowed by dead cards that are no longer known.
    copy->boards = boards;
    copy->deadCards = deadCards;
    copy->copyKeyFiguresFrom(*this);
    copy->keepIdentityOf(*this);
    copy->cloneChildrenFrom(*this);
    return copy;
}

backend::range::TreeNode* BoardCardNode::GetRangeNode(int i) const {
    return entryOrNull(rangeReferences, i);
}

void BoardCardNode::SetCards(std::uint64_t newCards, std::uint64_t newDeadCards,
                             int newNumberOfBoardCards) {
    // The old values are kept before they are overwritten, because the nodes below need old and
    // new to work out their own change.
    const std::uint64_t oldCards = cards;
    const int oldNumber = numberOfBoardCards;
    cards = newCards;
    deadCards = 0;
    numberOfBoardCards = newNumberOfBoardCards;
    // Only the pointer is exchanged, so copies that share the former list keep it unchanged.
    boards = boardsOf(newCards, newDeadCards, newNumberOfBoardCards);
    for (const auto& child : children)
        propagateBoardCardChange(*child, oldCards, newCards, oldNumber, newNumberOfBoardCards);
}

// Bisection finds the first board that is not smaller; the board is in the list just when that
// entry equals it. The board must have this node's card count, as a subset or superset of a listed
// board does not match.
bool BoardCardNode::ContainsBoard(const std::uint64_t& board) const {
    const auto it = std::lower_bound(boards->begin(), boards->end(), board);
    return it != boards->end() && *it == board;
}

// With different cards, this node must hold all of the parent's: 0b0111 lies below 0b0011, but
// 0b0101 does not. With equal cards, the later street is the child, so a turn lies below a flop
// and two flops do not.
bool BoardCardNode::IsCardWiseChildOf(const BoardCardNode& parentNode) const {
    if (cards != parentNode.cards) return (cards & parentNode.cards) == parentNode.cards;
    return parentNode.numberOfBoardCards < numberOfBoardCards;
}

// Both lists ascend, so the smaller of the two current boards cannot occur later in the other list
// and is skipped. For {3, 7} and {5, 7} the walk skips 3, then 5, and meets at 7. An empty list
// overlaps nothing.
bool BoardCardNode::Overlaps(const BoardCardNode& other) const {
    auto a = boards->begin();
    auto b = other.boards->begin();
    while (a != boards->end() && b != other.boards->end()) {
        if (*a == *b) return true;
        if (*a < *b)
            ++a;
        else
            ++b;
    }
    return false;
}

double BoardCardNode::GetStackSize(int i) const {
    return getStackSizeAtNode(i, *this);
}

double BoardCardNode::GetPotSize() const {
    return getPotSizeAtNode(*this);
}

void propagateBoardCardChange(TreeNode& node, const std::uint64_t& oldCards,
                              const std::uint64_t& newCards, int oldNumber, int newNumber) {
    if (node.GetNodeType() == NodeType::BoardCard) {
        auto& board = static_cast<BoardCardNode&>(node);
        // With an unchanged count, the old cards are taken out and the new ones put in. Old
        // 0b0011, new 0b0101 and a child with 0b1011 give 0b1101: the child's own card 0b1000
        // stays. Passing no dead cards means the new list is no longer narrowed by earlier ones.
        if (oldNumber == newNumber)
            board.SetCards((board.GetCards() & ~oldCards) | newCards, 0,
                           board.GetNumberOfBoardCards());
        else
            board.SetCards(newCards, 0, newNumber);
        // SetCards has already carried the change to the nodes below this one, with this node's
        // own old and new cards; going on would apply it a second time.
        return;
    }
    for (const auto& child : node.GetChildren())
        propagateBoardCardChange(*child, oldCards, newCards, oldNumber, newNumber);
}

// ----- EquityEvaluationNode -----

EquityEvaluationNode::EquityEvaluationNode(const TableProperties* tableProperties)
    : TreeNode(tableProperties),
      playerOrder(static_cast<std::size_t>(std::max(0, numberOfPlayers())), 0) {}

std::unique_ptr<TreeNode> EquityEvaluationNode::Clone() const {
    auto copy = std::make_unique<EquityEvaluationNode>(tableProperties);
    // The constructor filled the player order with zeros, so the results of an earlier
    // initialization are taken over here.
    copy->finePlayerRanks = finePlayerRanks;
    copy->playerOrder = playerOrder;
    copy->copyKeyFiguresFrom(*this);
    copy->keepIdentityOf(*this);
    copy->cloneChildrenFrom(*this);
    return copy;
}

}  // namespace backend::evFe
