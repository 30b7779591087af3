#pragma once

// The grammar of EV/FE trees and the turn order they follow: which node may be appended where,
// who acts next with which actions, and the validation of a finished tree. All functions only
// read the tree.

#include <string>
#include <utility>
#include <vector>

#include "backend/evFe/nodes.h"

namespace backend::evFe::treeRules {

// Amounts closer than this are equal.
inline constexpr double kTolerance = 1e-4;

// The player to act (-1 when the street or the hand is over) and his allowed ActionType values.
using PlayerToActAndAllowedActions = std::pair<int, std::vector<int>>;

struct TreeValidResult {
    bool valid = true;
    std::string error;
    const TreeNode* errorNode = nullptr;
    bool hasWarning = false;
    std::string warning;
    const TreeNode* warningNode = nullptr;
};

inline constexpr const char* kNoEndNodeError = "no end node at end of path";
inline constexpr const char* kSiblingNotBoardCardError =
    "Sibling of board card node is not board card node itself.";
inline constexpr const char* kOverlappingBoardsError =
    "Board cards overlap with other board cards on same tree level.";
inline constexpr const char* kInvalidBoardGivenParentError =
    "Board cards invalid given parent board card node.";
inline constexpr const char* kUnequalBoardCountsWarning =
    "Number of board cards is not the same on each node, branches will get weighted differently";

// Whether the child may be appended under the parent (the rule of their two node kinds).
bool canAdd(const TreeNode& parent, const TreeNode& child);

bool neverAdd(const TreeNode& parent, const TreeNode& child);
bool canAddPlayerToRoot(const TreeNode& parent, const TreeNode& child);
bool canAddBoardCardToRoot(const TreeNode& parent, const TreeNode& child);
bool canAddEquityEvaluationToRoot(const TreeNode& parent, const TreeNode& child);
bool canAddActionToPlayer(const TreeNode& parent, const TreeNode& child);
bool canAddPlayerToAction(const TreeNode& parent, const TreeNode& child);
bool canAddBoardCardToAction(const TreeNode& parent, const TreeNode& child);
bool canAddEquityEvaluationToAction(const TreeNode& parent, const TreeNode& child);
bool canAddPlayerToBoardCard(const TreeNode& parent, const TreeNode& child);
bool canAddBoardCardToBoardCard(const TreeNode& parent, const TreeNode& child);
bool canAddEquityEvaluationToBoardCard(const TreeNode& parent, const TreeNode& child);

PlayerToActAndAllowedActions getPlayerToActAndAllowedActions(const TreeNode& node);
// The situation of an open raise on the street: the players from next up to (not including) the
// raiser answer it, amounts taken as they stood right after the raise.
PlayerToActAndAllowedActions getPlayerToActAndAllowedActionsForRaiseNodeBefore(
    const RaiseNode& raise, const TreeNode& node, unsigned long next);

// Every path ends in an end node, the board-card rules hold; a warning when the branches carry
// different numbers of boards.
TreeValidResult isTreeValid(const TreeNode& node);
void validateBoardRules(const TreeNode& node, TreeValidResult& result);
void validateBoardNode(const BoardCardNode& node, TreeValidResult& result);
// The number of boards below the node (-1: no board-card node below), warning where two children
// differ.
int getNumberOfChildBoardsOrWarn(const TreeNode& node, TreeValidResult& result);

}  // namespace backend::evFe::treeRules
