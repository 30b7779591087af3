#pragma once

// Bet, stack and pot arithmetic of EV/FE trees. Every value is read from the node's line money
// (lineMoney.h), made once per node from its parent's, so a question costs the same on a long
// line as on a short one. The values are those of a walk from the node towards the root (mostly
// to the start of the current street: the nearest board-card node, root or end node above).
//
// In the call, raise and blind functions the node is the place where the action would be added
// (a player node) or an action node; the player is the actor. Amounts are in money units.

#include <utility>

#include "backend/evFe/treeNode.h"

namespace backend::evFe {

// The player's stack at the node by its kind: the root's initial stack, a player or board-card
// node's stack, an action's stack after it; 0 for an end node.
double getStackSizeAtNode(int player, const TreeNode& node);
// The pot at the node by the same rules.
double getPotSizeAtNode(const TreeNode& node);

// The street's current raise-to, from the node itself upwards, and the node where the walk
// stopped (the raise found, or the root, board-card or end node; null when it ran out of
// parents).
std::pair<const TreeNode*, double> getFirstParentRaiseTo(const TreeNode& node);
// The same walk, giving the first raise's raise-by (0 without a raise on the street).
std::pair<const TreeNode*, double> getFirstParentRaiseBy(const TreeNode& node);
// The player's investment on the street, as shown by his most recent action in it (a check or
// fold gives 0).
std::pair<const TreeNode*, double> getFirstParentInvestment(int player, const TreeNode& node);
// Whether the player folded anywhere above (or at) the node, on any street.
bool hasPlayerFolded(int player, const TreeNode& node);

// What the player must add to call: the street's raise-to minus his investment, at most his stack
// (0 when he folded).
double getCallBy(int player, const TreeNode& node);
// The most the player can add (his stack; 0 when he folded).
double getMaxCallBy(int player, const TreeNode& node);
// The most the player can have in on the street.
double getMaxCallTo(int player, const TreeNode& node);

double getMinRaiseBy(int player, const TreeNode& node, const TableProperties& table);
double getMaxRaiseBy(int player, const TreeNode& node, const TableProperties& table);
double getMaxRaiseTo(int player, const TreeNode& node, const TableProperties& table);

// The part of the pot the player can win at a showdown reached through the node: the dead money
// in full plus, from each street and each player, at most as much as he himself put in; 0 for a
// player who folded.
double getEligibleMoney(int player, const TreeNode& node);

// Whether an action added at the node would be a blind post.
enum BlindKind : int { SmallBlindPost = 0, BigBlindPost = 1, NoBlindPost = 2 };
// 0 when the node's parent is the root, 1 when the node's parent is an action whose parent has
// the root as parent, 2 otherwise (also without parent).
int wouldChildBeBlind(const TreeNode& node);

}  // namespace backend::evFe
