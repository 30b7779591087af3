#include "backend/range/tree/treeNode.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"

namespace backend::range {

namespace {

// Pre-order walk over the node and its subtree.
template <class Node, class Function>
void forEachNode(Node& node, Function&& function) {
    function(node);
    for (const auto& child : node.GetChildren()) forEachNode(*child, function);
}

bool isAncestorOrSelf(const TreeNode* candidate, const TreeNode* node) {
    for (const TreeNode* current = node; current != nullptr; current = current->GetParent()) {
        if (current == candidate) return true;
    }
    return false;
}

}  // namespace

TreeNode::TreeNode() = default;

TreeNode::TreeNode(const TreeNode& source, TreeNode* newParent)
    : parent(newParent), note(source.note) {}

TreeNode::~TreeNode() {
    while (!children.empty()) children.pop_back();
}

std::unique_ptr<TreeNode> TreeNode::Clone() const {
    std::unique_ptr<TreeNode> copy(new TreeNode(*this, nullptr));
    copy->copyChildrenFrom(*this);
    return copy;
}

bool TreeNode::EqualSubTreeContentResolvingExternalReferences(const TreeNode& other) const {
    if (children.size() != other.children.size()) return false;
    if (!treeHelperFunctions::equalContents(*this, other)) return false;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!children[i]->EqualSubTreeContentResolvingExternalReferences(*other.children[i])) {
            return false;
        }
    }
    return true;
}

TreeNodeType TreeNode::GetNodeType() const {
    return TreeNodeType::Base;
}

std::unique_ptr<TreeNode> TreeNode::CloneWithParent(TreeNode& newParent) const {
    std::unique_ptr<TreeNode> copy(new TreeNode(*this, &newParent));
    copy->copyChildrenFrom(*this);
    return copy;
}

void TreeNode::afterInsertAction() {}

void TreeNode::copyChildrenFrom(const TreeNode& source) {
    children.reserve(source.children.size());
    for (const auto& child : source.children) {
        // A copied child keeps exactly the content of its source: its range was within the
        // source's rules already, so it is not put through them again.
        std::unique_ptr<TreeNode> copy = child->CloneWithParent(*this);
        copy->parent = this;
        children.push_back(std::move(copy));
    }
}

std::vector<TreeNode*> TreeNode::GetSiblings() {
    if (parent == nullptr) throw std::logic_error("A node without parent has no siblings.");
    std::vector<TreeNode*> siblings;
    siblings.reserve(parent->children.size());
    for (const auto& child : parent->children) {
        if (child.get() != this) siblings.push_back(child.get());
    }
    return siblings;
}

std::vector<const TreeNode*> TreeNode::GetSiblings() const {
    if (parent == nullptr) throw std::logic_error("A node without parent has no siblings.");
    std::vector<const TreeNode*> siblings;
    siblings.reserve(parent->children.size());
    for (const auto& child : parent->children) {
        if (child.get() != this) siblings.push_back(child.get());
    }
    return siblings;
}

int TreeNode::GetChildPosition(const TreeNode* child) const {
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == child) return static_cast<int>(i);
    }
    return -1;
}

int TreeNode::positionOfChild(const TreeNode& child) const {
    const int position = GetChildPosition(&child);
    if (position < 0) throw std::logic_error("The node is not a child of this node.");
    return position;
}

void TreeNode::checkInsertPosition(int position) const {
    if (position < 0 || position > static_cast<int>(children.size())) {
        throw std::out_of_range("Insert position " + std::to_string(position) +
                                " is outside 0 to " + std::to_string(children.size()) + ".");
    }
}

std::unique_ptr<TreeNode> TreeNode::releaseChild(const TreeNode* child) {
    const int position = GetChildPosition(child);
    if (child == nullptr || position < 0) {
        throw std::logic_error("The node to release is not a child of this node.");
    }
    TreeNode& released = *children[position];
    // Internal references whose target stays behind keep only their distance: the released
    // subtree must not point into a tree that may be destroyed before it.
    forEachNode(released, [&released](TreeNode& node) {
        if (node.GetNodeType() != TreeNodeType::InternalReference) return;
        auto& reference = static_cast<TreeRangeInternalReferenceNode&>(node);
        if (reference.IsDetached()) return;
        const TreeNode* target = reference.GetTarget();
        for (const TreeNode* n = reference.GetParent(); n != released.GetParent();
             n = n->GetParent()) {
            if (n == target) return;  // the target moves along
        }
        reference.detach(reference.GetStepsUpward());
    });
    std::unique_ptr<TreeNode> result = std::move(children[position]);
    children.erase(children.begin() + position);
    result->parent = nullptr;
    return result;
}

void TreeNode::MoveChildBy(const TreeNode& child, int offset) {
    const int a = positionOfChild(child);
    const int target = a + offset;
    if (target < 0 || target >= static_cast<int>(children.size())) {
        throw std::out_of_range("Moving a child by " + std::to_string(offset) +
                                " leaves the children.");
    }
    if (offset > 0) {
        for (int k = target; k > a; --k) std::swap(children[a], children[k]);
    } else {
        for (int k = target; k < a; ++k) std::swap(children[a], children[k]);
    }
}

void TreeNode::ExchangeChild(const TreeNode& child, std::unique_ptr<TreeNode> replacement) {
    const int position = positionOfChild(child);
    if (!replacement) throw std::logic_error("A child cannot be exchanged for nothing.");
    const TargetAssignments assignments = prepareInsertion(*replacement);
    replacement->parent = this;
    std::swap(children[position], replacement);
    for (const auto& [reference, target] : assignments) reference->attach(*target);
    // The old child is destroyed with the argument.
}

TreeNode* TreeNode::AddChildNode(std::unique_ptr<TreeNode>&& node) {
    return InsertChildNode(static_cast<int>(children.size()), std::move(node));
}

TreeNode* TreeNode::InsertChildNode(int position, std::unique_ptr<TreeNode>&& node) {
    checkInsertPosition(position);
    if (!node) throw std::logic_error("Cannot insert a null node.");
    const TargetAssignments assignments = prepareInsertion(*node);
    TreeNode* raw = node.get();
    raw->parent = this;
    children.insert(children.begin() + position, std::move(node));
    for (const auto& [reference, target] : assignments) reference->attach(*target);
    raw->afterInsertAction();
    // Ranges below internal references whose target lies above the new place have a new parent
    // range now: they go through the tree rules again as well.
    forEachNode(*raw, [raw](TreeNode& current) {
        if (current.GetNodeType() != TreeNodeType::InternalReference) return;
        // A reference without children has no ranges below it (and the walk up is skipped).
        if (current.GetChildren().empty()) return;
        const TreeNode* target = static_cast<TreeRangeInternalReferenceNode&>(current).GetTarget();
        if (target == nullptr || !isAncestorOrSelf(target, raw->GetParent())) return;
        for (const auto& child : current.GetChildren()) {
            if (child->GetNodeType() == TreeNodeType::Range) {
                static_cast<TreeRangeNode&>(*child).GetRange().revalidate();
            }
        }
    });
    return raw;
}

TreeNode::TargetAssignments TreeNode::prepareInsertion(TreeNode& node) {
    // A node without children is above no node but itself: the walk up is needed only for one
    // with children (a tree's lines grow by such nodes, one at a time).
    const bool ownSubtree = node.children.empty() ? &node == this : isAncestorOrSelf(&node, this);
    if (ownSubtree) {
        throw std::logic_error("A node cannot be inserted into its own subtree.");
    }
    TargetAssignments assignments;
    forEachNode(node, [&](TreeNode& current) {
        if (current.GetNodeType() != TreeNodeType::InternalReference) return;
        auto& reference = static_cast<TreeRangeInternalReferenceNode&>(current);
        if (!reference.IsDetached()) {
            // The target must lie inside the inserted subtree or above the new place.
            const TreeNode* target = reference.GetTarget();
            for (const TreeNode* n = reference.GetParent(); n != nullptr; n = n->GetParent()) {
                if (n == target) return;
                if (n == &node) break;
            }
            if (!isAncestorOrSelf(target, this)) {
                throw std::logic_error(
                    "An internal reference's target must be a range node above the reference.");
            }
            return;
        }
        // A detached reference finds its target by distance: through the inserted subtree up to
        // its top, then from this node upwards.
        int steps = reference.GetStepsUpward();
        TreeNode* found = &reference;
        while (steps > 0 && found != &node) {
            found = found->GetParent();
            --steps;
        }
        if (steps > 0) {
            found = this;
            for (--steps; steps > 0 && found != nullptr; --steps) found = found->GetParent();
        }
        if (found == nullptr) return;  // still above the top of a detached subtree
        if (found->GetNodeType() != TreeNodeType::Range) {
            throw std::logic_error(
                "An internal reference would have no range node as its target here.");
        }
        assignments.emplace_back(&reference, static_cast<TreeRangeNode*>(found));
    });
    return assignments;
}

}  // namespace backend::range
