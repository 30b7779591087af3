#include "ui/view/boardHit/appendRangeNodeChild.h"

#include <utility>

#include "backend/range/tree/treeNode.h"
#include "backend/range/tree/treeRangeNode.h"

namespace ui {

backend::range::TreeRangeNode* appendRangeNodeChild(backend::range::TreeNode& parent,
                                                    std::string name, const bool& exclusive) {
    // AddChild sets the parent, appends the node and runs its afterInsertAction.
    return parent.AddChild<backend::range::TreeRangeNode>(
        std::move(name), exclusive, backend::range::TreeRangeNode::StandardColor);
}

}  // namespace ui
