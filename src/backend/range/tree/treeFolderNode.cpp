/*
 * Copies folder nodes deeply: both clone methods use the copying constructor, whose base part
 * takes over the note and the new parent before copyChildrenFrom clones the children with the copy
 * as their parent.
 */
#include "backend/range/tree/treeFolderNode.h"

#include <utility>

namespace backend::range {

TreeFolderNode::TreeFolderNode(std::string name) : name(std::move(name)) {}

TreeFolderNode::TreeFolderNode(const TreeFolderNode& source, TreeNode* newParent)
    : TreeNode(source, newParent), name(source.name) {
    copyChildrenFrom(source);
}

std::unique_ptr<TreeNode> TreeFolderNode::Clone() const {
    return std::make_unique<TreeFolderNode>(*this, nullptr);
}

std::unique_ptr<TreeNode> TreeFolderNode::CloneWithParent(TreeNode& newParent) const {
    return std::make_unique<TreeFolderNode>(*this, &newParent);
}

}  // namespace backend::range
