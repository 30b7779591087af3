#pragma once

// A folder of the personal range tree: a name, a note and child nodes of any kind.

#include <memory>
#include <string>

#include "backend/range/tree/treeNode.h"

namespace backend::range {

class TreeFolderNode final : public TreeNode {
public:
    explicit TreeFolderNode(std::string name);
    // A deep copy under the new parent (null for none); the copy is not inserted.
    TreeFolderNode(const TreeFolderNode& source, TreeNode* newParent);

    std::unique_ptr<TreeNode> Clone() const override;
    TreeNodeType GetNodeType() const override { return TreeNodeType::Folder; }
    std::unique_ptr<TreeNode> CloneWithParent(TreeNode& newParent) const override;

    const std::string& GetName() const { return name; }
    void SetName(std::string newName) { name = std::move(newName); }

private:
    std::string name;
};

}  // namespace backend::range
