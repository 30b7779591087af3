#pragma once

// Keeps an editor of a range node (a player's range controller) away from destroyed nodes: before
// rows of the tree model are removed, an edited node inside them is given up for the nearest range
// above the removed rows that survives, or else for the first surviving top-level range.

#include <QMetaObject>
#include <functional>

namespace backend::range {
class TreeNode;
class TreeRangeNode;
}  // namespace backend::range

namespace ui {

class HandRangeTreeModel;

namespace rangeTreeEditGuard {

// current gives the edited node (null for none); switchTo receives the replacement (null when no
// range survives). Returns the connection, which ends with the model or by disconnecting it.
QMetaObject::Connection install(HandRangeTreeModel& model,
                                std::function<const backend::range::TreeNode*()> current,
                                std::function<void(backend::range::TreeRangeNode*)> switchTo);

// The replacement for an edited node when the rows first to last under the parent node go: null
// when the edited node is not among them (or below them) and none survives otherwise.
backend::range::TreeRangeNode* survivingRange(backend::range::TreeNode& root,
                                              backend::range::TreeNode& parent, int first, int last,
                                              const backend::range::TreeNode* edited,
                                              bool& affected);

}  // namespace rangeTreeEditGuard
}  // namespace ui
