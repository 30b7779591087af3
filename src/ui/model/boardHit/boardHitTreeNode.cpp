/*
 * Builds, edits, walks and frees the board-hit category tree. A parent owns its children through
 * Ptr, while each child holds a plain pointer back to its parent, which append and insert set. A
 * custom-sum node's row under the root doubles as its selection group number, so removing such a
 * row also renumbers the groups stored in the remaining nodes. The free functions at the end read
 * the tree in row order for labels, group definitions and evaluations.
 */
#include "ui/model/boardHit/boardHitTreeNode.h"

#include <utility>

#include "ui/model/boardHit/boardHitTreeModel.h"

namespace ui {

// The node kind selects the cast because the base destructor is not virtual: deleting a derived
// node through the base type would not run its own destructor. Null is accepted.
void deleteBoardHitTreeNodeRecursively(BoardHitTreeNode* node) {
    if (node == nullptr) return;
    // Children last to first, each with its subtree, then the node as its own kind.
    while (!node->children_.empty()) node->children_.pop_back();
    switch (node->GetNodeType()) {
        case BoardHitTreeNode::Root:
            delete static_cast<BoardHitTreeRootNode*>(node);
            return;
        case BoardHitTreeNode::Category:
            delete static_cast<BoardHitTreeCategoryNode*>(node);
            return;
        case BoardHitTreeNode::HandStrength:
            delete static_cast<BoardHitTreeHandStrengthNode*>(node);
            return;
        case BoardHitTreeNode::CustomSum:
            delete static_cast<BoardHitTreeHandStrengthCustomSumNode*>(node);
            return;
        case BoardHitTreeNode::Base:
            // Only a node created as the plain kind answers Base.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
            delete node;
#pragma GCC diagnostic pop
            return;
    }
}

// Climbs one parent per level without a null check, so the node must already be attached.
int BoardHitTreeNode::GetDepth() const {
    return parent_->GetDepth() + 1;
}

BoardHitTreeNode* BoardHitTreeNode::appendNode(Ptr child) {
    // Set before the move, which leaves child empty.
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

// An index equal to the child count appends; a larger or negative one is out of range.
BoardHitTreeNode* BoardHitTreeNode::insertNode(Ptr child, int index) {
    child->parent_ = this;
    return children_.insert(children_.begin() + index, std::move(child))->get();
}

void BoardHitTreeNode::RemoveChildAt(int index) {
    // Keeps the node alive past the erase so its kind can still be read; it is freed on return.
    Ptr removed = std::move(children_[index]);
    children_.erase(children_.begin() + index);
    // Runs after the erase, so the row serves as the removed group number and the removed subtree
    // is not visited.
    if (removed->GetNodeType() == CustomSum) decrementSelectionGroupsRecursively(*this, index);
}

// Linear search among the siblings; -1 means the node has no parent.
int BoardHitTreeNode::GetRowNumber() const {
    if (parent_ == nullptr) return -1;
    for (int row = 0; row < parent_->GetChildCount(); ++row) {
        if (parent_->children_[row].get() == this) return row;
    }
    return -1;
}

void BoardHitTreeNode::SetSelectionGroupRecursively(int group) {
    selectionGroup_ = group;
    for (const Ptr& child : children_) child->SetSelectionGroupRecursively(group);
}

// With removedGroup 1, a node in group 0 stays, group 1 becomes NoGroup and group 2 becomes 1.
void decrementSelectionGroupsRecursively(BoardHitTreeNode& node, int removedGroup) {
    const int group = node.GetSelectionGroup();
    if (group != BoardHitTreeNode::NoGroup) {
        if (group == removedGroup) {
            node.SetSelectionGroup(BoardHitTreeNode::NoGroup);
        } else if (group > removedGroup) {
            node.SetSelectionGroup(group - 1);
        }
    }
    for (int row = 0; row < node.GetChildCount(); ++row) {
        decrementSelectionGroupsRecursively(*node.GetChild(row), removedGroup);
    }
}

QString boardHitTreeNodeLabel(const BoardHitTreeNode& node) {
    switch (node.GetNodeType()) {
        case BoardHitTreeNode::Category:
            return static_cast<const BoardHitTreeCategoryNode&>(node).label;
        case BoardHitTreeNode::HandStrength:
            return static_cast<const BoardHitTreeHandStrengthNode&>(node).GetLabel();
        case BoardHitTreeNode::CustomSum:
            return static_cast<const BoardHitTreeHandStrengthCustomSumNode&>(node).GetLabel();
        default:
            return {};
    }
}

// Keys are root rows, and the scan relies on custom sums standing before all other rows. The
// pointers are borrowed from the tree, and the model must have a root.
std::map<int, const BoardHitTreeHandStrengthCustomSumNode*> getCustomSumNodes(
    const BoardHitTreeModel& model) {
    std::map<int, const BoardHitTreeHandStrengthCustomSumNode*> groups;
    const BoardHitTreeRootNode* root = model.GetRootNode();
    for (int row = 0; row < root->GetChildCount(); ++row) {
        const BoardHitTreeNode* child = root->GetChild(row);
        if (child->GetNodeType() != BoardHitTreeNode::CustomSum) break;
        groups[row] = static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(child);
    }
    return groups;
}

namespace boardHitTreeModelHelperFunctions {

namespace {
// Pre-order, so the output follows the tree from top to bottom; other kinds add nothing themselves
// but are still descended into.
void collectEvaluations(const BoardHitTreeNode& node,
                        std::vector<backend::intensiveCalculations::BoardHitCategory>& out) {
    if (node.GetNodeType() == BoardHitTreeNode::HandStrength) {
        out.push_back(static_cast<const BoardHitTreeHandStrengthNode&>(node).evaluation);
    }
    for (int row = 0; row < node.GetChildCount(); ++row)
        collectEvaluations(*node.GetChild(row), out);
}
}  // namespace

std::vector<backend::intensiveCalculations::BoardHitCategory> getDetailHandEvaluations(
    const BoardHitTreeRootNode& root) {
    std::vector<backend::intensiveCalculations::BoardHitCategory> evaluations;
    collectEvaluations(root, evaluations);
    return evaluations;
}

}  // namespace boardHitTreeModelHelperFunctions

}  // namespace ui
