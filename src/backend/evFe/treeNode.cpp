/*
 * Keeps a tree's ownership and links in step: each node owns its children through unique_ptr,
 * while the parent link is a plain back pointer. Shape changes go through AppendChild and
 * releaseChild, which both advance a process-wide edit counter and invalidate the money figures of
 * the moved subtree. Cloning children also uses AppendChild, so copies get the same links and
 * insert hook.
 */
#include "backend/evFe/treeNode.h"

#include <algorithm>

#include "backend/evFe/lineMoney.h"

namespace backend::evFe {

namespace {

std::atomic<std::uint64_t> shapeEdits{1};
// Holds the last number given out; NewIdentity adds 1 to the old value, so the first node gets 1
// and 0 stays unused.
std::atomic<NodeIdentity> lastIdentity{0};

}  // namespace

std::uint64_t TreeNode::ShapeEdits() {
    return shapeEdits.load(std::memory_order_relaxed);
}

NodeIdentity TreeNode::NewIdentity() {
    return lastIdentity.fetch_add(1, std::memory_order_relaxed) + 1;
}

// numberOfPlayers() reads the member tableProperties, which must therefore stay declared before
// expectedValues. A negative seat count is clamped to 0 before the cast could turn it into a huge
// size.
TreeNode::TreeNode(const TableProperties* tableProperties)
    : tableProperties(tableProperties),
      expectedValues(static_cast<std::size_t>(std::max(0, numberOfPlayers())), 0.0) {}

TreeNode::~TreeNode() {
    // Children go from the last to the first, each with its subtree.
    while (!children.empty()) children.pop_back();
}

std::optional<double> TreeNode::GetExpectedValue(int player) const {
    if (player < 0 || static_cast<std::size_t>(player) >= expectedValues.size()) return {};
    return expectedValues[static_cast<std::size_t>(player)];
}

std::optional<std::reference_wrapper<const MultiEquityEvaluation>> TreeNode::GetEquityEvaluations()
    const {
    return std::cref(equityEvaluations);
}

backend::range::TreeNode* TreeNode::GetRangeNode(int player) const {
    // Climbs parent by parent until an override answers or the top is reached.
    return parent ? parent->GetRangeNode(player) : nullptr;
}

void TreeNode::afterInsertAction() {}

std::vector<const TreeNode*> TreeNode::GetSiblings() const {
    std::vector<const TreeNode*> siblings;
    if (!parent) return siblings;
    for (const auto& child : parent->children)
        if (child.get() != this) siblings.push_back(child.get());
    return siblings;
}

TreeNode* TreeNode::AppendChild(std::unique_ptr<TreeNode> child) {
    if (!child) return nullptr;
    TreeNode* raw = child.get();
    raw->parent = this;
    shapeEdits.fetch_add(1, std::memory_order_relaxed);
    // Figures kept below another parent (or none) are not this line's.
    raw->DropLineMoney();
    children.push_back(std::move(child));
    // Runs last, so the hook already sees the parent link and the node among its siblings.
    raw->afterInsertAction();
    return raw;
}

std::unique_ptr<TreeNode> TreeNode::releaseChild(const TreeNode* child) {
    const auto it = std::find_if(children.begin(), children.end(), [child](const auto& candidate) {
        return candidate.get() == child;
    });
    if (it == children.end()) return nullptr;
    // Ownership is moved out before the erase, which would otherwise destroy the subtree.
    std::unique_ptr<TreeNode> released = std::move(*it);
    children.erase(it);
    released->parent = nullptr;
    shapeEdits.fetch_add(1, std::memory_order_relaxed);
    released->DropLineMoney();
    return released;
}

void TreeNode::DropLineMoney() {
    // A node without figures has none below it either: figures are made from the top down.
    std::vector<const TreeNode*> pending{this};
    while (!pending.empty()) {
        const TreeNode* node = pending.back();
        pending.pop_back();
        if (!node->lineMoneyValid.load(std::memory_order_relaxed)) continue;
        // Only the flag is cleared; the LineMoney object stays allocated.
        node->lineMoneyValid.store(false, std::memory_order_relaxed);
        for (const auto& child : node->children) pending.push_back(child.get());
    }
}

// The source must not be this node, since appending would grow the vector being iterated.
void TreeNode::cloneChildrenFrom(const TreeNode& source) {
    for (const auto& child : source.children) AppendChild(child->Clone());
}

void TreeNode::copyKeyFiguresFrom(const TreeNode& source) {
    equityEvaluations = source.equityEvaluations;
    expectedValues = source.expectedValues;
}

}  // namespace backend::evFe
