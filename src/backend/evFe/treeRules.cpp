/*
 * Decides from a node and its ancestors which nodes may be appended and whose turn it is, and
 * checks a finished tree. canAdd picks a rule from kRules by the two node types. The rules below
 * action nodes, and those for players and their actions, ask getPlayerToActAndAllowedActions,
 * which works the turn out afresh on each call by looking up the tree; a seat of -1 there is what
 * opens the way to the next board or to an equity evaluation after an action. isTreeValid runs
 * three separate walks over the whole tree: path ends, board rules, then board counts.
 */
#include "backend/evFe/treeRules.h"

#include <cmath>

#include "backend/evFe/moneyFunctions.h"

namespace backend::evFe::treeRules {

namespace {

using Rule = bool (*)(const TreeNode&, const TreeNode&);

// Both axes of kRules are indexed by the numeric value of NodeType, so a changed enumerator order
// or a new node type needs the table changed with it.
constexpr int kNodeTypes = 5;

// Row: the parent's node type, column: the child's.
constexpr Rule kRules[kNodeTypes][kNodeTypes] = {
    {neverAdd, canAddPlayerToRoot, neverAdd, canAddBoardCardToRoot, canAddEquityEvaluationToRoot},
    {neverAdd, neverAdd, canAddActionToPlayer, neverAdd, neverAdd},
    {neverAdd, canAddPlayerToAction, neverAdd, canAddBoardCardToAction,
     canAddEquityEvaluationToAction},
    {neverAdd, canAddPlayerToBoardCard, neverAdd, canAddBoardCardToBoardCard,
     canAddEquityEvaluationToBoardCard},
    {neverAdd, neverAdd, neverAdd, neverAdd, neverAdd},
};

// The allowed actions travel as plain int values, hence the casts here; canAddActionToPlayer casts
// the child's type the same way before comparing.
constexpr int kRaise = static_cast<int>(ActionType::Raise);
constexpr int kCall = static_cast<int>(ActionType::Call);
constexpr int kFold = static_cast<int>(ActionType::Fold);
constexpr int kCheck = static_cast<int>(ActionType::Check);

// The -1 is the seat the append rules test for to learn that betting is over.
const PlayerToActAndAllowedActions kNobody{-1, {}};

// Gives 0 when the node has no table properties; callers turn that into kNobody before they use it
// as a modulus.
int players(const TreeNode& node) {
    return node.GetTableProperties() ? node.GetTableProperties()->numberOfPlayers : 0;
}

// True for a node without children too, so a board card may be the first child as well as join
// other board cards.
bool allChildrenAreBoardCards(const TreeNode& node) {
    for (const auto& child : node.GetChildren())
        if (child->GetNodeType() != NodeType::BoardCard) return false;
    return true;
}

int playerOf(const TreeNode& node) {
    switch (node.GetNodeType()) {
        case NodeType::Player:
            return static_cast<const PlayerNode&>(node).GetPlayer();
        case NodeType::Action:
            return static_cast<const ActionNode&>(node).GetPlayer();
        default:
            return -1;
    }
}

// The first root or board-card node from the node upwards (the node itself included).
const TreeNode* streetStart(const TreeNode& node) {
    // The type found tells the streets apart: a root means the node is still preflop, a board card
    // means a later street.
    for (const TreeNode* current = &node; current; current = current->GetParent()) {
        const NodeType type = current->GetNodeType();
        if (type == NodeType::Root || type == NodeType::BoardCard) return current;
    }
    return nullptr;
}

// Heads-up the big blind acts first after the flop; with more players seat order holds.
std::vector<int> postflopSeatOrder(int n) {
    std::vector<int> order;
    // With two players seat 1 is the big blind, so the order is 1, then 0. For n of 0 the loop
    // below adds nothing and the order is empty.
    if (n == 2) return {1, 0};
    for (int seat = 0; seat < n; ++seat) order.push_back(seat);
    return order;
}

PlayerToActAndAllowedActions afterCheck(const ActionNode& check) {
    const int n = players(check);
    const TreeNode* start = streetStart(check);
    // Preflop a check ends the street at once, because the only seat offered one is the big blind,
    // after everybody else has answered.
    if (!start || start->GetNodeType() == NodeType::Root || n <= 0) return kNobody;
    // With fewer than two players who have not folded and still have chips there is nobody to
    // bet against: the street is over.
    int withChips = 0;
    for (int seat = 0; seat < n; ++seat)
        if (getMaxCallBy(seat, check) > kTolerance) ++withChips;
    if (withChips < 2) return kNobody;
    const std::vector<int> order = postflopSeatOrder(n);
    // The seats after the checking one in this street's order (no wrap-around past the last).
    std::size_t position = 0;
    while (position < order.size() && order[position] != check.GetPlayer()) ++position;
    // Stepping past the checking seat first keeps it from being offered a second turn. With three
    // players and a check by seat 1 only seat 2 is left; after a check by seat 2 the loop does not
    // run and the street is over.
    for (++position; position < order.size(); ++position) {
        const int seat = order[position];
        if (getMaxCallBy(seat, check) > kTolerance) return {seat, {kCheck, kRaise, kFold}};
    }
    return kNobody;
}

}  // namespace

bool neverAdd(const TreeNode&, const TreeNode&) {
    return false;
}

bool canAdd(const TreeNode& parent, const TreeNode& child) {
    const int row = static_cast<int>(parent.GetNodeType());
    const int column = static_cast<int>(child.GetNodeType());
    // The range test must come before the lookup. The rules themselves rely on this dispatch:
    // canAddBoardCardToBoardCard, for one, casts its parent without looking at its type.
    if (row < 0 || row >= kNodeTypes || column < 0 || column >= kNodeTypes) return false;
    return kRules[row][column](parent, child);
}

bool canAddPlayerToRoot(const TreeNode& parent, const TreeNode& child) {
    return parent.GetChildren().empty() && playerOf(child) == 0;
}

bool canAddBoardCardToRoot(const TreeNode& parent, const TreeNode&) {
    return allChildrenAreBoardCards(parent);
}

bool canAddEquityEvaluationToRoot(const TreeNode& parent, const TreeNode&) {
    return parent.GetChildren().empty();
}

// Existing children and the amount of a raise are not looked at, so one player node can hold
// several raises side by side.
bool canAddActionToPlayer(const TreeNode& parent, const TreeNode& child) {
    if (child.GetNodeType() != NodeType::Action || playerOf(child) != playerOf(parent))
        return false;
    const int type = static_cast<int>(static_cast<const ActionNode&>(child).GetActionType());
    for (const int allowed : getPlayerToActAndAllowedActions(parent).second)
        if (allowed == type) return true;
    return false;
}

// An action has at most one player below it, and it must be the seat whose turn it is.
bool canAddPlayerToAction(const TreeNode& parent, const TreeNode& child) {
    return parent.GetChildren().empty() &&
           playerOf(child) == getPlayerToActAndAllowedActions(parent).first;
}

bool canAddBoardCardToAction(const TreeNode& parent, const TreeNode&) {
    if (!allChildrenAreBoardCards(parent)) return false;
    if (getPlayerToActAndAllowedActions(parent).first != -1) return false;
    // The nearest board above decides alone: with five cards on it no further street can follow.
    // Preflop there is no board on the way up, and the first one may be added.
    for (const TreeNode* current = &parent; current; current = current->GetParent())
        if (current->GetNodeType() == NodeType::BoardCard)
            return static_cast<const BoardCardNode*>(current)->GetNumberOfBoardCards() != 5;
    return true;
}

// A showdown, a hand won by folds and an all-in with cards still to come all pass here, since each
// leaves nobody to act.
bool canAddEquityEvaluationToAction(const TreeNode& parent, const TreeNode&) {
    return parent.GetChildren().empty() && getPlayerToActAndAllowedActions(parent).first == -1;
}

bool canAddPlayerToBoardCard(const TreeNode& parent, const TreeNode& child) {
    return parent.GetChildren().empty() &&
           playerOf(child) == getPlayerToActAndAllowedActions(parent).first;
}

bool canAddBoardCardToBoardCard(const TreeNode& parent, const TreeNode&) {
    return static_cast<const BoardCardNode&>(parent).GetNumberOfBoardCards() != 5 &&
           allChildrenAreBoardCards(parent);
}

// Unlike the rule for action nodes this one does not ask whose turn it is, so a hand can be
// evaluated at the start of a street although betting would be possible.
bool canAddEquityEvaluationToBoardCard(const TreeNode& parent, const TreeNode&) {
    return parent.GetChildren().empty();
}

PlayerToActAndAllowedActions getPlayerToActAndAllowedActions(const TreeNode& node) {
    const int n = players(node);
    switch (node.GetNodeType()) {
        case NodeType::Root:
            return {0, {kRaise}};
        case NodeType::Player:
            // The big blind's post is itself a raise node. This test has to precede the question
            // to the parent, which would treat the seat as facing the small blind's raise and
            // offer a call and a fold.
            if (wouldChildBeBlind(node) == BigBlindPost) return {1, {kRaise}};
            // The turn was settled by the node above; a player node only carries it on.
            return node.GetParent() ? getPlayerToActAndAllowedActions(*node.GetParent()) : kNobody;
        case NodeType::EquityEvaluation:
            return node.GetParent() ? getPlayerToActAndAllowedActions(*node.GetParent()) : kNobody;
        case NodeType::BoardCard: {
            // Betting needs two players who have not folded and still have chips; when all but
            // one are all in, the board runs out without actions.
            const auto& board = static_cast<const BoardCardNode&>(node);
            int first = -1;
            int withChips = 0;
            // The first seat with chips in street order opens the betting. Without table
            // properties n is 0, no seat is visited and the result is kNobody.
            for (const int seat : postflopSeatOrder(n)) {
                if (board.GetStackSize(seat) <= kTolerance || hasPlayerFolded(seat, node)) continue;
                if (first < 0) first = seat;
                ++withChips;
            }
            if (withChips < 2) return kNobody;
            return {first, {kRaise, kCheck, kFold}};
        }
        case NodeType::Action:
            break;
    }
    // Must stand before the modulo below, which would otherwise divide by zero.
    if (n <= 0) return kNobody;
    const auto& action = static_cast<const ActionNode&>(node);
    // Wraps around the table: with three players seat 2 is followed by seat 0.
    const auto next = static_cast<unsigned long>((action.GetPlayer() + 1) % n);
    switch (action.GetActionType()) {
        case ActionType::Raise:
            return getPlayerToActAndAllowedActionsForRaiseNodeBefore(
                static_cast<const RaiseNode&>(action), node, next);
        case ActionType::Call:
        case ActionType::Fold: {
            // A call or fold answers the nearest raise of the street. Without one it counts as a
            // check, and so does a fold by the player who made that raise himself (the big blind
            // folding his option): everybody else has answered it already.
            const TreeNode* stop = getFirstParentRaiseBy(node).first;
            // The type tests guard the cast to RaiseNode, as the node found need not be a raise.
            if (stop && stop->GetNodeType() == NodeType::Action &&
                static_cast<const ActionNode*>(stop)->GetActionType() == ActionType::Raise &&
                static_cast<const ActionNode*>(stop)->GetPlayer() != action.GetPlayer())
                return getPlayerToActAndAllowedActionsForRaiseNodeBefore(
                    *static_cast<const RaiseNode*>(stop), node, next);
            return afterCheck(action);
        }
        case ActionType::Check:
            return afterCheck(action);
    }
    return kNobody;
}

PlayerToActAndAllowedActions getPlayerToActAndAllowedActionsForRaiseNodeBefore(
    const RaiseNode& raise, const TreeNode& node, unsigned long next) {
    const TableProperties* table = raise.GetTableProperties();
    const int n = players(raise);
    if (!table || n <= 0) return kNobody;
    const int raiser = raise.GetPlayer();
    const double raiseTo = raise.GetRaiseTo();
    const int first = static_cast<int>(next);

    // The number of seats from first up to the raiser, the raiser left out. With four players,
    // raiser 1 and first 2 it is 4 - 2 + 1 = 3, the seats 2, 3 and 0. When first is the raiser it
    // is 0: everybody has answered.
    const int waiting = first <= raiser ? raiser - first : n - first + raiser;
    for (int k = 0; k < waiting; ++k) {
        const int seat = (first + k) % n;
        // A seat with nothing to pay is passed over. Reading the amounts at the raise is enough,
        // because the seats still waiting have not acted since.
        if (getCallBy(seat, raise) <= kTolerance) continue;
        std::vector<int> actions{kCall, kFold};
        bool someoneCouldAnswer = false;
        // A raise makes sense only if some other seat, the raiser included, could put in more than
        // the present amount. If all others can reach at most 10 and the raise is to 10, the seat
        // may just call or fold.
        for (int other = 0; other < n && !someoneCouldAnswer; ++other)
            if (other != seat && getMaxCallTo(other, raise) >= raiseTo + kTolerance)
                someoneCouldAnswer = true;
        if (getMaxRaiseTo(seat, raise, *table) - raiseTo >= kTolerance && someoneCouldAnswer)
            actions.push_back(kRaise);
        return {seat, actions};
    }

    // Nobody owes anything. In an unraised pot preflop the big blind has his option.
    const TreeNode* start = streetStart(raise);
    const bool preflop = start && start->GetNodeType() == NodeType::Root;
    // A highest raise equal to the big blind means that nobody has raised beyond the post. Any
    // larger raise is closed once all have answered it.
    if (std::fabs(raiseTo - table->bigBlind) < kTolerance && preflop) {
        if (getMaxRaiseBy(first, raise, *table) < kTolerance) return kNobody;
        // The option needs an opponent still in the hand with chips behind. Folds and stacks are
        // read at node, not at the raise, since the others acted after the post. With three
        // players the seats tried are 2 and 0.
        for (int k = 0; k < n; ++k) {
            const int seat = (2 + k) % n;  // from seat 2 around the table up to the big blind
            if (seat == 1) break;
            if (!hasPlayerFolded(seat, node) && getMaxRaiseBy(seat, node, *table) > kTolerance)
                return {first, {kCheck, kFold, kRaise}};
        }
        return kNobody;
    }
    return kNobody;
}

// Errors end the check at the first one found, while unequal board counts only set the warning and
// leave valid true.
TreeValidResult isTreeValid(const TreeNode& node) {
    std::vector<const TreeNode*> stack{&node};
    while (!stack.empty()) {
        const TreeNode* top = stack.back();
        stack.pop_back();
        if (top->GetChildren().empty()) {
            if (top->GetNodeType() != NodeType::EquityEvaluation) {
                TreeValidResult result;
                result.valid = false;
                result.error = kNoEndNodeError;
                result.errorNode = top;
                return result;
            }
            continue;
        }
        // The last child is popped first, so with several open paths the reported node lies in the
        // last such branch.
        for (const auto& child : top->GetChildren()) stack.push_back(child.get());
    }

    TreeValidResult boardRules;
    validateBoardRules(node, boardRules);
    if (!boardRules.valid) return boardRules;

    TreeValidResult counts;
    getNumberOfChildBoardsOrWarn(node, counts);
    return counts;
}

// Parents are checked before their children and the walk stops at the first failure. The result
// must come in with valid set to true, or the walk ends early.
void validateBoardRules(const TreeNode& node, TreeValidResult& result) {
    if (node.GetNodeType() == NodeType::BoardCard) {
        validateBoardNode(static_cast<const BoardCardNode&>(node), result);
        if (!result.valid) return;
    }
    for (const auto& child : node.GetChildren()) {
        validateBoardRules(*child, result);
        if (!result.valid) return;
    }
}

void validateBoardNode(const BoardCardNode& node, TreeValidResult& result) {
    const auto fail = [&result](const char* message, const TreeNode* where) {
        result.valid = false;
        result.error = message;
        result.errorNode = where;
    };
    for (const TreeNode* sibling : node.GetSiblings()) {
        if (sibling->GetNodeType() != NodeType::BoardCard) {
            fail(kSiblingNotBoardCardError, sibling);
            return;
        }
        if (static_cast<const BoardCardNode*>(sibling)->Overlaps(node)) {
            fail(kOverlappingBoardsError, sibling);
            return;
        }
    }
    // Comparing with the nearest board above is enough, because validateBoardRules compares that
    // board with its own predecessor in turn. A first board has none and passes.
    for (const TreeNode* current = node.GetParent(); current; current = current->GetParent()) {
        if (current->GetNodeType() != NodeType::BoardCard) continue;
        if (!node.IsCardWiseChildOf(*static_cast<const BoardCardNode*>(current)))
            fail(kInvalidBoardGivenParentError, &node);
        return;
    }
}

// Counts from the leaves upwards, and only the lowest board-card nodes count. A board node with
// two board children of 4 boards each gives 8, whatever its own number of boards is.
int getNumberOfChildBoardsOrWarn(const TreeNode& node, TreeValidResult& result) {
    const auto& children = node.GetChildren();
    if (children.empty()) return -1;
    int sum = 0;
    int previous = -1;
    bool first = true;
    for (const auto& child : children) {
        const int count = getNumberOfChildBoardsOrWarn(*child, result);
        // Here -1 means that the count was broken off; returning at once keeps the first warning
        // and its node.
        if (result.hasWarning) return -1;
        if (!first && previous != -1 && count != previous) {
            result.hasWarning = true;
            result.warning = kUnequalBoardCountsWarning;
            result.warningNode = child.get();
            return -1;
        }
        if (count != -1) sum += count;
        previous = count;
        first = false;
    }
    // The last child gave -1, and so did all before it, because a change from a count to -1 has
    // already returned with the warning. A board-card node is then the lowest on its path and
    // gives its own number of boards.
    if (previous == -1) {
        if (node.GetNodeType() == NodeType::BoardCard)
            return static_cast<int>(static_cast<const BoardCardNode&>(node).GetBoards().size());
        return -1;
    }
    return sum;
}

}  // namespace backend::evFe::treeRules
