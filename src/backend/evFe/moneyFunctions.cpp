#include "backend/evFe/moneyFunctions.h"

#include <algorithm>

#include "backend/evFe/nodes.h"

namespace backend::evFe {

namespace {

bool endsStreet(NodeType type) {
    return type == NodeType::Root || type == NodeType::BoardCard ||
           type == NodeType::EquityEvaluation;
}

const ActionNode* asAction(const TreeNode& node) {
    return node.GetNodeType() == NodeType::Action ? static_cast<const ActionNode*>(&node) : nullptr;
}

// The nearest raise at or above the node on its street, paired with the node found; when the
// street began first, that street-starting node and no raise.
std::pair<const TreeNode*, const RaiseNode*> findStreetRaise(const TreeNode& node) {
    for (const TreeNode* current = &node; current; current = current->GetParent()) {
        if (endsStreet(current->GetNodeType())) return {current, nullptr};
        const ActionNode* action = asAction(*current);
        if (action && action->GetActionType() == ActionType::Raise)
            return {current, static_cast<const RaiseNode*>(action)};
    }
    return {nullptr, nullptr};
}

// p's stack at the node, 0 when he folded above it.
double stackUnlessFolded(int player, const TreeNode& node) {
    return hasPlayerFolded(player, node) ? 0.0 : getStackSizeAtNode(player, node);
}

}  // namespace

double getStackSizeAtNode(int player, const TreeNode& node) {
    switch (node.GetNodeType()) {
        case NodeType::Root:
            return static_cast<const RootNode&>(node).GetStackSize(player);
        case NodeType::Player:
            return static_cast<const PlayerNode&>(node).GetStackSize(player);
        case NodeType::Action:
            return static_cast<const ActionNode&>(node).GetStackSizeAfter(player);
        case NodeType::BoardCard:
            return static_cast<const BoardCardNode&>(node).GetStackSize(player);
        default:
            return 0.0;
    }
}

double getPotSizeAtNode(const TreeNode& node) {
    switch (node.GetNodeType()) {
        case NodeType::Root:
            return static_cast<const RootNode&>(node).GetPotSize();
        case NodeType::Player:
            return static_cast<const PlayerNode&>(node).GetPotSize();
        case NodeType::Action:
            return static_cast<const ActionNode&>(node).GetPotSizeAfter();
        case NodeType::BoardCard:
            return static_cast<const BoardCardNode&>(node).GetPotSize();
        default:
            return 0.0;
    }
}

std::pair<const TreeNode*, double> getFirstParentRaiseTo(const TreeNode& node) {
    const auto [found, raise] = findStreetRaise(node);
    return {found, raise ? raise->GetRaiseTo() : 0.0};
}

std::pair<const TreeNode*, double> getFirstParentRaiseBy(const TreeNode& node) {
    const auto [found, raise] = findStreetRaise(node);
    return {found, raise ? raise->GetRaiseBy() : 0.0};
}

std::pair<const TreeNode*, double> getFirstParentInvestment(int player, const TreeNode& node) {
    for (const TreeNode* current = &node; current; current = current->GetParent()) {
        if (endsStreet(current->GetNodeType())) return {current, 0.0};
        const ActionNode* action = asAction(*current);
        if (!action || action->GetPlayer() != player) continue;
        switch (action->GetActionType()) {
            case ActionType::Raise:
                return {current, static_cast<const RaiseNode*>(action)->GetRaiseTo()};
            case ActionType::Call:
                return {current, static_cast<const CallNode*>(action)->GetCallTo()};
            default:
                return {current, 0.0};
        }
    }
    return {nullptr, 0.0};
}

bool hasPlayerFolded(int player, const TreeNode& node) {
    for (const TreeNode* current = &node; current; current = current->GetParent()) {
        const NodeType type = current->GetNodeType();
        if (type == NodeType::Root || type == NodeType::EquityEvaluation) return false;
        const ActionNode* action = asAction(*current);
        if (action && action->GetActionType() == ActionType::Fold && action->GetPlayer() == player)
            return true;
    }
    return false;
}

double getCallBy(int player, const TreeNode& node) {
    const double owed =
        getFirstParentRaiseTo(node).second - getFirstParentInvestment(player, node).second;
    return std::min(owed, stackUnlessFolded(player, node));
}

double getMaxCallBy(int player, const TreeNode& node) {
    return stackUnlessFolded(player, node);
}

double getMaxCallTo(int player, const TreeNode& node) {
    return stackUnlessFolded(player, node) + getFirstParentInvestment(player, node).second;
}

double getMaxRaiseTo(int player, const TreeNode& node, const TableProperties& table) {
    switch (wouldChildBeBlind(node)) {
        case SmallBlindPost:
            return table.smallBlind;
        case BigBlindPost:
            return table.bigBlind;
        default:
            break;
    }
    if (hasPlayerFolded(player, node)) return 0.0;
    return getStackSizeAtNode(player, node) + getFirstParentInvestment(player, node).second;
}

double getMaxRaiseBy(int player, const TreeNode& node, const TableProperties& table) {
    switch (wouldChildBeBlind(node)) {
        case SmallBlindPost:
            return table.smallBlind;
        case BigBlindPost:
            return table.bigBlind - table.smallBlind;
        default:
            break;
    }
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
    if (current) {
        const ActionNode* action = asAction(*current);
        if (action && action->GetActionType() == ActionType::Raise)
            minimum = std::max(minimum, static_cast<const RaiseNode*>(action)->GetRaiseBy());
    }
    return std::min(minimum, getMaxRaiseBy(player, node, table));
}

double getEligibleMoney(int player, const TreeNode& node) {
    double slots[10] = {};
    const TreeNode* current = &node;
    for (; current; current = current->GetParent()) {
        if (endsStreet(current->GetNodeType())) break;
        const ActionNode* action = asAction(*current);
        if (!action) continue;
        const int actor = action->GetPlayer();
        const bool inSlots = actor >= 0 && actor < 10;
        switch (action->GetActionType()) {
            case ActionType::Raise:
                if (inSlots)
                    slots[actor] =
                        std::max(slots[actor], static_cast<const RaiseNode*>(action)->GetRaiseTo());
                break;
            case ActionType::Call:
                if (inSlots)
                    slots[actor] =
                        std::max(slots[actor], static_cast<const CallNode*>(action)->GetCallTo());
                break;
            case ActionType::Fold:
                if (actor == player) return 0.0;
                break;
            case ActionType::Check:
                break;
        }
    }
    if (!current) return 0.0;
    double street = 0.0;
    if (player >= 0 && player < 10)
        for (const double slot : slots) street += std::min(slots[player], slot);
    switch (current->GetNodeType()) {
        case NodeType::BoardCard:
            return current->GetParent() ? getEligibleMoney(player, *current->GetParent()) + street
                                        : street;
        case NodeType::Root:
            return static_cast<const RootNode*>(current)->GetPotSize() + street;
        default:
            return 0.0;
    }
}

int wouldChildBeBlind(const TreeNode& node) {
    const TreeNode* parent = node.GetParent();
    if (!parent) return NoBlindPost;
    if (parent->GetNodeType() == NodeType::Root) return SmallBlindPost;
    if (parent->GetNodeType() == NodeType::Action) {
        const TreeNode* grandParent = parent->GetParent();
        if (grandParent && grandParent->GetParent() &&
            grandParent->GetParent()->GetNodeType() == NodeType::Root)
            return BigBlindPost;
    }
    return NoBlindPost;
}

}  // namespace backend::evFe
