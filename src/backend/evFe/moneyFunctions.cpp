/*
 * Works out the stacks, pot, street bets, folds and winnable money at a tree node by handing one
 * LineMoney record down from parent to child. lineMoneyAt returns a node's record and first makes
 * the ones that are absent above it, topmost first, because makeLineMoney starts from a copy of
 * the parent's record and changes what the node's kind or action affects. Most other functions are
 * lookups or small sums on that record, while the blind rules come from the node's distance to the
 * root. The records are stored in the nodes themselves, written under one shared mutex and
 * published through a flag in each node.
 */
#include "backend/evFe/moneyFunctions.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "backend/evFe/lineMoney.h"
#include "backend/evFe/nodes.h"

namespace backend::evFe {

namespace {

using Seats = LineMoney::PerSeat;
constexpr int kSeats = LineMoney::kSeats;

bool isSeat(int player) {
    return player >= 0 && player < kSeats;
}

// Callers with an outside player number test isSeat first: the cast would turn a negative number
// into a huge index.
std::size_t seat(int player) {
    return static_cast<std::size_t>(player);
}

// Whether a player or board-card node below the parent takes its stacks and pot over.
bool handsMoneyOn(const TreeNode* parent) {
    // Without a parent, or below an end node or another player node, nothing is handed on and
    // makeLineMoney zeroes stacks and pot.
    if (!parent) return false;
    const NodeType type = parent->GetNodeType();
    return type == NodeType::Root || type == NodeType::Action || type == NodeType::BoardCard;
}

// What the player can win at a showdown reached through a node of the street, from the street's
// figures: at most as much from each player as he himself put in on the street, plus what he
// could win from the streets before.
double eligibleFrom(const LineMoney& money, std::size_t player) {
    // A fold on an earlier street needs no test here: it made eligible 0 there, and that 0 became
    // this street's base.
    if (money.foldedOnStreet[player]) return 0.0;
    double street = 0.0;
    // The player's own slot is part of the sum. With slots 10, 30 and 30 the first player gets 10
    // + 10 + 10 = 30, the others 10 + 30 + 30 = 70 each.
    for (const double slot : money.streetSlots) street += std::min(money.streetSlots[player], slot);
    switch (money.baseKind) {
        case LineMoney::Base::Add:
            return money.base[player] + street;
        case LineMoney::Base::StreetOnly:
            return street;
        case LineMoney::Base::None:
            break;
    }
    // Reached for Base::None, which an end node sets and which a line without a root or board-card
    // node keeps from the default record.
    return 0.0;
}

// A node that begins a street: a root, board-card or end node.
void beginStreet(const TreeNode& node, LineMoney& money) {
    // Stacks, pot, folded and the base are left alone, since they differ by node kind and the
    // caller sets them. The lasting folded flags thus survive a new street, while foldedOnStreet
    // starts afresh.
    money.raiseWalkEnd = &node;
    money.raise = nullptr;
    money.raiseTo = 0.0;
    money.streetStart = &node;
    money.investment.fill(0.0);
    money.investmentNode.fill(&node);
    money.streetSlots.fill(0.0);
    money.foldedOnStreet.fill(false);
}

// The figures of the node from its parent's (null without parent).
void makeLineMoney(const TreeNode& node, const LineMoney* above, LineMoney& money) {
    const TreeNode* parent = node.GetParent();
    if (above)
        money = *above;
    else
        money = LineMoney{};
    // These two belong to a single action, so the values copied from the parent must not show
    // through.
    money.paid = 0.0;
    money.callTo = 0.0;
    switch (node.GetNodeType()) {
        case NodeType::Root: {
            const auto& root = static_cast<const RootNode&>(node);
            for (int p = 0; p < kSeats; ++p) money.stack[seat(p)] = root.GetStackSize(p);
            money.pot = root.GetPotSize();
            money.folded.fill(false);
            beginStreet(node, money);
            money.baseKind = LineMoney::Base::Add;
            // Each seat can win the whole starting pot, whatever he puts in himself.
            money.base.fill(root.GetPotSize());
            break;
        }
        case NodeType::EquityEvaluation:
            money.stack.fill(0.0);
            money.pot = 0.0;
            money.folded.fill(false);
            beginStreet(node, money);
            money.baseKind = LineMoney::Base::None;
            break;
        case NodeType::BoardCard:
            // When the parent does hand its money on, the copied record already holds the right
            // stacks and pot.
            if (!handsMoneyOn(parent)) {
                money.stack.fill(0.0);
                money.pot = 0.0;
            }
            beginStreet(node, money);
            if (above) {
                money.baseKind = LineMoney::Base::Add;
                // The finished street is folded into the base. With a root pot of 5 and two
                // players at 10 each, both have 5 + 10 + 10 = 25 here, and the new street's slots
                // count from 0 on top of it.
                money.base = above->eligible;
            } else {
                money.baseKind = LineMoney::Base::StreetOnly;
            }
            break;
        case NodeType::Player:
            if (!handsMoneyOn(parent)) {
                money.stack.fill(0.0);
                money.pot = 0.0;
            }
            break;
        case NodeType::Action: {
            const auto& action = static_cast<const ActionNode&>(node);
            const int actor = action.GetPlayer();
            // An action's stacks before it are its player node's.
            const bool afterPlayer = parent && parent->GetNodeType() == NodeType::Player;
            const Seats before = afterPlayer ? above->stack : Seats{};
            const double potBefore = afterPlayer ? above->pot : 0.0;
            const double investedBefore =
                above && isSeat(actor) ? above->investment[seat(actor)] : 0.0;
            money.stack = before;
            money.pot = potBefore;
            switch (action.GetActionType()) {
                case ActionType::Raise: {
                    // The raise-by counts from the street's standing raise-to, not from the
                    // actor's investment. With 2 standing, 1 already invested and a raise by 4,
                    // the raise-to is 6 and the actor pays 5.
                    const double raiseTo = (above ? above->raiseTo : 0.0) +
                                           static_cast<const RaiseNode&>(action).GetRaiseBy();
                    money.paid = raiseTo - investedBefore;
                    money.raiseWalkEnd = &node;
                    money.raise = static_cast<const RaiseNode*>(&action);
                    money.raiseTo = raiseTo;
                    if (isSeat(actor)) {
                        money.investment[seat(actor)] = raiseTo;
                        money.investmentNode[seat(actor)] = &node;
                        money.streetSlots[seat(actor)] =
                            std::max(money.streetSlots[seat(actor)], raiseTo);
                    }
                    break;
                }
                case ActionType::Call: {
                    if (above) {
                        const double owed = above->raiseTo - investedBefore;
                        const double stackLeft = !isSeat(actor) || above->folded[seat(actor)]
                                                     ? 0.0
                                                     : above->stack[seat(actor)];
                        // A short stack calls for less. Facing a raise-to of 10 with 2 invested
                        // and 5 left, he owes 8, pays 5 and ends with a callTo of 7; that 7 also
                        // caps what he can win from each player on the street.
                        money.paid = std::min(owed, stackLeft);
                        money.callTo = investedBefore + money.paid;
                    }
                    if (isSeat(actor)) {
                        money.investment[seat(actor)] = money.callTo;
                        money.investmentNode[seat(actor)] = &node;
                        money.streetSlots[seat(actor)] =
                            std::max(money.streetSlots[seat(actor)], money.callTo);
                    }
                    break;
                }
                case ActionType::Fold:
                    if (isSeat(actor)) {
                        // Only the investment shown drops to 0. His streetSlots entry stays, so
                        // the money he put in can still be won by the others.
                        money.investment[seat(actor)] = 0.0;
                        money.investmentNode[seat(actor)] = &node;
                        money.folded[seat(actor)] = true;
                        money.foldedOnStreet[seat(actor)] = true;
                    }
                    break;
                case ActionType::Check:
                    if (isSeat(actor)) {
                        money.investment[seat(actor)] = 0.0;
                        money.investmentNode[seat(actor)] = &node;
                    }
                    break;
            }
            for (int p = 0; p < kSeats; ++p)
                money.stack[seat(p)] = before[seat(p)] - (p == actor ? money.paid : 0.0);
            // For a check or fold, paid is still the 0 set at the top, so stacks and pot stay
            // those of the player node.
            money.pot = potBefore + money.paid;
            break;
        }
    }
    // Must come last, as it reads the slots, folds and base settled above. All seats are redone
    // because one player's bet also changes what the others can win.
    for (std::size_t p = 0; p < money.eligible.size(); ++p)
        money.eligible[p] = eligibleFrom(money, p);
}

// Figures are made under one lock; reading kept ones takes none.
std::mutex& lineMoneyMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

const LineMoney& lineMoneyAt(const TreeNode& node) {
    // The acquire load pairs with the release store below: whoever sees true also sees the
    // completely filled record.
    if (node.lineMoneyValid.load(std::memory_order_acquire)) return *node.lineMoney;
    const std::lock_guard<std::mutex> lock(lineMoneyMutex());
    // The nodes without figures, from the node up to the first one with them.
    std::vector<const TreeNode*> missing;
    // The flags are tested again under the lock, so if another thread has made the record
    // meanwhile, the list stays empty. The walk trusts the first valid node it meets, hence an
    // edit has to clear the flags of the nodes below it too.
    for (const TreeNode* current = &node;
         current && !current->lineMoneyValid.load(std::memory_order_relaxed);
         current = current->GetParent())
        missing.push_back(current);
    // Collected upwards, so the reverse order finishes a parent's record before its child copies
    // it.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        const TreeNode& current = **it;
        const TreeNode* parent = current.GetParent();
        // An existing record is refilled in place, so a reference obtained before an edit will
        // show the new figures.
        if (!current.lineMoney) current.lineMoney = std::make_unique<LineMoney>();
        makeLineMoney(current, parent ? parent->lineMoney.get() : nullptr, *current.lineMoney);
        // Set only once the record is complete, since readers without the lock go by this flag
        // alone.
        current.lineMoneyValid.store(true, std::memory_order_release);
    }
    return *node.lineMoney;
}

double getStackSizeAtNode(int player, const TreeNode& node) {
    return isSeat(player) ? lineMoneyAt(node).stack[seat(player)] : 0.0;
}

double getPotSizeAtNode(const TreeNode& node) {
    return lineMoneyAt(node).pot;
}

std::pair<const TreeNode*, double> getFirstParentRaiseTo(const TreeNode& node) {
    const LineMoney& money = lineMoneyAt(node);
    return {money.raiseWalkEnd, money.raiseTo};
}

std::pair<const TreeNode*, double> getFirstParentRaiseBy(const TreeNode& node) {
    const LineMoney& money = lineMoneyAt(node);
    return {money.raiseWalkEnd, money.raise ? money.raise->GetRaiseBy() : 0.0};
}

std::pair<const TreeNode*, double> getFirstParentInvestment(int player, const TreeNode& node) {
    const LineMoney& money = lineMoneyAt(node);
    // The same answer as for a player who has not yet acted on the street.
    if (!isSeat(player)) return {money.streetStart, 0.0};
    return {money.investmentNode[seat(player)], money.investment[seat(player)]};
}

bool hasPlayerFolded(int player, const TreeNode& node) {
    return isSeat(player) && lineMoneyAt(node).folded[seat(player)];
}

double getCallBy(int player, const TreeNode& node) {
    const LineMoney& money = lineMoneyAt(node);
    const double investment = isSeat(player) ? money.investment[seat(player)] : 0.0;
    const double stack =
        isSeat(player) && !money.folded[seat(player)] ? money.stack[seat(player)] : 0.0;
    // With a raise-to of 10 and 4 invested, a stack of 20 gives 6 and a stack of 3 gives 3.
    return std::min(money.raiseTo - investment, stack);
}

double getMaxCallBy(int player, const TreeNode& node) {
    const LineMoney& money = lineMoneyAt(node);
    return isSeat(player) && !money.folded[seat(player)] ? money.stack[seat(player)] : 0.0;
}

double getMaxCallTo(int player, const TreeNode& node) {
    // The stack at the node no longer contains what was invested, so the two add up without
    // counting money twice.
    return getMaxCallBy(player, node) + getFirstParentInvestment(player, node).second;
}

double getMaxRaiseTo(int player, const TreeNode& node, const TableProperties& table) {
    // A blind's amount comes from the table alone; the player's stack is not looked at.
    switch (wouldChildBeBlind(node)) {
        case SmallBlindPost:
            return table.smallBlind;
        case BigBlindPost:
            return table.bigBlind;
        default:
            break;
    }
    // Needed because a fold leaves the player's stack in the record.
    if (hasPlayerFolded(player, node)) return 0.0;
    return getStackSizeAtNode(player, node) + getFirstParentInvestment(player, node).second;
}

double getMaxRaiseBy(int player, const TreeNode& node, const TableProperties& table) {
    switch (wouldChildBeBlind(node)) {
        case SmallBlindPost:
            return table.smallBlind;
        case BigBlindPost:
            // A raise-by counts from the small blind already posted: with blinds 1 and 2 it is 1,
            // which brings the raise-to to 2.
            return table.bigBlind - table.smallBlind;
        default:
            break;
    }
    // With 50 left, 5 invested and a raise-to of 20 the result is 55 - 20 = 35; with only 10 left,
    // 15 - 20 is clamped to 0.
    return std::max(0.0, getMaxRaiseTo(player, node, table) - getFirstParentRaiseTo(node).second);
}

double getMinRaiseBy(int player, const TreeNode& node, const TableProperties& table) {
    switch (wouldChildBeBlind(node)) {
        case SmallBlindPost:
            return table.smallBlind;
        case BigBlindPost:
            return table.bigBlind - table.smallBlind;
        default:
            break;
    }
    double minimum = table.bigBlind;
    const TreeNode* current = &node;
    while (current && current->GetNodeType() == NodeType::Player) current = current->GetParent();
    if (current && current->GetNodeType() == NodeType::Action) {
        const auto* action = static_cast<const ActionNode*>(current);
        if (action->GetActionType() == ActionType::Raise)
            minimum = std::max(minimum, static_cast<const RaiseNode*>(action)->GetRaiseBy());
    }
    // Keeps the minimum from exceeding the maximum: with a minimum of 6 and at most 4 possible,
    // the result is 4.
    return std::min(minimum, getMaxRaiseBy(player, node, table));
}

double getEligibleMoney(int player, const TreeNode& node) {
    return isSeat(player) ? lineMoneyAt(node).eligible[seat(player)] : 0.0;
}

int wouldChildBeBlind(const TreeNode& node) {
    const TreeNode* parent = node.GetParent();
    if (!parent) return NoBlindPost;
    if (parent->GetNodeType() == NodeType::Root) return SmallBlindPost;
    if (parent->GetNodeType() == NodeType::Action) {
        const TreeNode* grandParent = parent->GetParent();
        // Matches the chain root, player node, action, player node, where the last is the node
        // asked about. Only the position counts, not what the first action was; the null tests
        // cover lines that end sooner.
        if (grandParent && grandParent->GetParent() &&
            grandParent->GetParent()->GetNodeType() == NodeType::Root)
            return BigBlindPost;
    }
    return NoBlindPost;
}

}  // namespace backend::evFe
