#pragma once

// Builds private range trees (the board-hit panel's hover tree, the equity tables view's own
// player trees): a new range node as the last child of a node.

#include <string>

namespace backend::range {
class TreeNode;
class TreeRangeNode;
}  // namespace backend::range

namespace ui {

// Creates a range node with the name, the exclusive flag and the standard colour, appends it
// (owned) as the parent's last child, lets it fit itself under the parent (afterInsertAction)
// and returns it.
backend::range::TreeRangeNode* appendRangeNodeChild(backend::range::TreeNode& parent,
                                                    std::string name, const bool& exclusive);

}  // namespace ui
