#include "backend/serialization/treeHistory.h"

#include <algorithm>
#include <stdexcept>

#include "backend/range/tree/treeCharacteristics.h"
#include "backend/range/tree/treeComparators.h"
#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"

namespace backend::serialization {

using backend::range::Tree;
using backend::range::TreeFolderNode;
using backend::range::TreeNode;
using backend::range::TreeNodeType;
using backend::range::TreeRangeExternalReferenceNode;
using backend::range::TreeRangeNode;

bool rangeTreeLessResolvingExternalReferences(const Tree& first, const Tree& second) {
    return backend::range::treeComparators::compareNodesResolvingExternalReferences(
               first.GetRoot(), second.GetRoot()) == -1;
}

TreeHistorySnapshot::TreeHistorySnapshot(const TreeHistory& owner) : ownerHistory(&owner) {}

Tree TreeHistorySnapshot::CreateTree() const {
    Tree tree;
    ownerHistory->copyChildNodesResolvingExternalReferences(referenceTree.GetRoot(),
                                                            tree.GetRoot());
    return tree;
}

void TreeHistory::appendCopyOfCurrent(std::chrono::system_clock::time_point time) {
    const TreeHistorySnapshot& current = snapshots[static_cast<std::size_t>(currentIndex)];
    TreeHistorySnapshot copy(*this);
    copy.isValid = true;
    copy.creationTime = time;
    // The references of the copy point to the same pool entries as the current snapshot's.
    copyChildNodesKeepingExternalReferences(current.referenceTree.GetRoot(),
                                            copy.referenceTree.GetRoot());
    copy.numberOfGroups = current.numberOfGroups;
    copy.numberOfRanges = current.numberOfRanges;
    copy.numberOfFolders = current.numberOfFolders;
    copy.changeMessage = current.changeMessage;
    snapshots.push_back(std::move(copy));
}

void TreeHistory::copyChildNodesKeepingExternalReferences(const TreeNode& source,
                                                          TreeNode& destination) {
    for (const auto& child : source.GetChildren()) {
        switch (child->GetNodeType()) {
            case TreeNodeType::ExternalReference:
                appendExternalReferenceNode(
                    destination,
                    *static_cast<const TreeRangeExternalReferenceNode&>(*child).GetTarget());
                break;
            case TreeNodeType::Folder: {
                TreeFolderNode* folder =
                    copyFolderNode(destination, static_cast<const TreeFolderNode&>(*child));
                copyChildNodesKeepingExternalReferences(*child, *folder);
                break;
            }
            default:
                break;
        }
    }
}

const TreeHistorySnapshot* TreeHistory::PushTree(const Tree& tree,
                                                 const std::string& changeMessage) {
    const int before = static_cast<int>(snapshots.size());
    const auto now = std::chrono::system_clock::now();
    // An edit made after an undo or a selection: the state it was made from is appended first,
    // so that undo from the new snapshot returns to it; the snapshots in between stay.
    if (before >= 1 && currentIndex >= 0 && currentIndex < before - 1) appendCopyOfCurrent(now);
    TreeHistorySnapshot snapshot(*this);
    snapshot.isValid = true;
    snapshot.creationTime = now;
    copyChildNodesCreatingExternalReferences(tree.GetRoot(), snapshot.referenceTree.GetRoot());
    snapshot.isFirst = snapshots.empty();
    snapshot.isNewest = true;
    snapshot.changeMessage = changeMessage;
    const auto numbers = backend::range::treeCharacteristics::retrieveNumbers(tree);
    snapshot.numberOfGroups = numbers.numberOfGroups;
    snapshot.numberOfRanges = numbers.numberOfRanges;
    snapshot.numberOfFolders = numbers.numberOfFolders;

    snapshots.push_back(std::move(snapshot));
    if (before >= 1) snapshots[static_cast<std::size_t>(before - 1)].isNewest = false;
    currentIndex = static_cast<int>(snapshots.size()) - 1;
    return &snapshots.back();
}

const TreeHistorySnapshot& TreeHistory::moveTo(int index) const {
    currentIndex = index;
    return snapshots[static_cast<std::size_t>(index)];
}

const TreeHistorySnapshot& TreeHistory::SelectSnapshot(int index) const {
    if (snapshots.empty()) throw std::logic_error("TreeHistory: no snapshot to select");
    return moveTo(std::clamp(index, 0, static_cast<int>(snapshots.size()) - 1));
}

const TreeHistorySnapshot& TreeHistory::Undo() const {
    if (snapshots.empty()) throw std::logic_error("TreeHistory: nothing to undo");
    return moveTo(std::max(currentIndex - 1, 0));
}

const TreeHistorySnapshot& TreeHistory::Redo() const {
    if (snapshots.empty()) throw std::logic_error("TreeHistory: nothing to redo");
    return moveTo(std::min(currentIndex + 1, static_cast<int>(snapshots.size()) - 1));
}

const Tree* TreeHistory::storeOrFindRangeTree(const Tree& tree) {
    // The range model compares internal references by their place from the tree's root, so a
    // range compares equal to its pooled copy only when both stand at the same place: the probe
    // is a copy of the range under a plain root, exactly as a pool entry is made.
    Tree probe;
    for (const auto& child : tree.GetRoot().GetChildren()) {
        const TreeNode& node = *child;
        const TreeRangeNode* range =
            node.GetNodeType() == TreeNodeType::ExternalReference
                ? static_cast<const TreeRangeExternalReferenceNode&>(node).GetTarget()
                : static_cast<const TreeRangeNode*>(&node);
        probe.GetRoot().AddChildNode(range->Clone());
    }
    const auto [first, last] = rangeTreePool.equal_range(probe);
    for (auto entry = first; entry != last; ++entry)
        if (entry->EqualsResolvingExternalReferences(probe)) return &*entry;
    // multiset::insert places an element after the entries equivalent to it.
    return &*rangeTreePool.insert(std::move(probe));
}

void TreeHistory::copyChildNodesCreatingExternalReferences(const TreeNode& source,
                                                           TreeNode& destination) {
    for (const auto& child : source.GetChildren()) {
        switch (child->GetNodeType()) {
            case TreeNodeType::Range: {
                Tree probe;
                appendExternalReferenceNode(probe.GetRoot(),
                                            static_cast<const TreeRangeNode&>(*child));
                const Tree* pooled = storeOrFindRangeTree(probe);
                appendExternalReferenceNode(
                    destination,
                    static_cast<const TreeRangeNode&>(*pooled->GetRoot().GetChildren().front()));
                break;
            }
            case TreeNodeType::Folder: {
                TreeFolderNode* folder =
                    copyFolderNode(destination, static_cast<const TreeFolderNode&>(*child));
                copyChildNodesCreatingExternalReferences(*child, *folder);
                break;
            }
            default:
                break;
        }
    }
}

void TreeHistory::copyChildNodesResolvingExternalReferences(const TreeNode& source,
                                                            TreeNode& destination) const {
    for (const auto& child : source.GetChildren()) {
        switch (child->GetNodeType()) {
            case TreeNodeType::ExternalReference: {
                // The target is the range node of a pool entry (pool entries never go).
                const TreeRangeNode* target =
                    static_cast<const TreeRangeExternalReferenceNode&>(*child).GetTarget();
                destination.AddChildNode(target->Clone());
                break;
            }
            case TreeNodeType::Folder: {
                TreeFolderNode* folder =
                    copyFolderNode(destination, static_cast<const TreeFolderNode&>(*child));
                copyChildNodesResolvingExternalReferences(*child, *folder);
                break;
            }
            default:
                break;
        }
    }
}

TreeFolderNode* TreeHistory::copyFolderNode(TreeNode& parent, const TreeFolderNode& folder) {
    auto copy = std::make_unique<TreeFolderNode>(folder.GetName());
    copy->SetNote(folder.GetNote());
    return static_cast<TreeFolderNode*>(parent.AddChildNode(std::move(copy)));
}

void TreeHistory::appendExternalReferenceNode(TreeNode& parent, const TreeRangeNode& range) {
    parent.AddChild<TreeRangeExternalReferenceNode>(range);
}

}  // namespace backend::serialization
