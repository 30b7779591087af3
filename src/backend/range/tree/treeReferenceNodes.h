#pragma once

// Reference nodes of a range tree.
//
// An external reference stands for a range node of another tree (the range-tree history's pool),
// whose owner keeps it alive as long as the reference exists.
//
// An internal reference stands for a range node above it in the same tree; its distance ("steps
// upward", 1 = the reference's parent) is how the documents store it. The ranges below an
// internal reference continue the referenced range: the tree rules take the target's range as
// their parent range.

#include <memory>

#include "backend/range/tree/treeNode.h"

namespace backend::range {

class TreeRangeNode;

class TreeRangeExternalReferenceNode final : public TreeNode {
public:
    explicit TreeRangeExternalReferenceNode(const TreeRangeNode& target);
    // A deep copy under the new parent (null for none) with the same target.
    TreeRangeExternalReferenceNode(const TreeRangeExternalReferenceNode& source,
                                   TreeNode* newParent);

    std::unique_ptr<TreeNode> Clone() const override;
    // The target compared with the other node.
    bool EqualSubTreeContentResolvingExternalReferences(const TreeNode& other) const override;
    TreeNodeType GetNodeType() const override { return TreeNodeType::ExternalReference; }
    std::unique_ptr<TreeNode> CloneWithParent(TreeNode& newParent) const override;

    const TreeRangeNode* GetTarget() const { return target; }

private:
    const TreeRangeNode* target;
};

class TreeRangeInternalReferenceNode final : public TreeNode {
public:
    // The target must be the node that receives the reference or one of its ancestors.
    explicit TreeRangeInternalReferenceNode(TreeRangeNode& target);
    // A deep copy under the new parent whose target is the ancestor of the copy at the source's
    // distance. When the new parent has not enough ancestors, the copy stays detached until it
    // is inserted where it has; throws std::logic_error when the node at that distance is not a
    // range node.
    TreeRangeInternalReferenceNode(const TreeRangeInternalReferenceNode& source,
                                   TreeNode& newParent);

    // Throws std::runtime_error("internal error"): an internal reference is copied only as part
    // of a copied subtree.
    std::unique_ptr<TreeNode> Clone() const override;
    TreeNodeType GetNodeType() const override { return TreeNodeType::InternalReference; }
    std::unique_ptr<TreeNode> CloneWithParent(TreeNode& newParent) const override;

    // The target, null while the reference is detached (in a subtree released from its tree or
    // copied without the target).
    const TreeRangeNode* GetTarget() const { return target; }
    TreeRangeNode* GetTarget() { return target; }
    bool IsDetached() const { return target == nullptr; }
    // Steps from the reference up to its target (1 = the parent).
    int GetStepsUpward() const;

private:
    friend class TreeNode;

    // Walks up the given number of steps from the reference. Returns the node reached, or null
    // when the walk runs out of ancestors; throws std::logic_error when the node reached is not a
    // range node.
    TreeRangeNode* findTargetByDistance(int steps) const;
    void detach(int steps);
    void attach(TreeRangeNode& node);

    TreeRangeNode* target;
    int detachedSteps = 0;
};

}  // namespace backend::range
