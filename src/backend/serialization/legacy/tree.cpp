/*
 * Keeps a tree of folders and ranges as one flat table in which a node's index is its position,
 * and parents and children refer to each other by index. Adding appends to the table, removing
 * renumbers what follows, and moving only rewrites links. Each range gets a filter and a notifier
 * from installRules, which look up parent, siblings and children through those links whenever they
 * run, so the links must be right before hands change. A memento is a list of entries in table
 * order; restoring checks the whole list first and only then replaces the nodes.
 */
#include "backend/serialization/legacy/tree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "backend/exception/exception.h"
#include "backend/serialization/legacy/rangeColors.h"
#include "backend/serialization/nestingGuard.h"

namespace backend::serialization::legacy {

// ----- Nodes -----

TreeNode::TreeNode(Tree& tree, unsigned index, unsigned parent)
    : tree(tree), indexInTree(index), parentIndex(parent) {}

TreeNode::~TreeNode() = default;

// The parent is looked up by index on each call instead of being held as a pointer, because
// removals renumber nodes. A null result means top level; an index beyond the table makes GetNode
// throw std::out_of_range.
TreeNode* TreeNode::GetParentNode() {
    return parentIndex == kNoNode ? nullptr : &tree.GetNode(parentIndex);
}

const TreeNode* TreeNode::GetParentNode() const {
    return parentIndex == kNoNode ? nullptr : &tree.GetNode(parentIndex);
}

// A position at or past the end appends, so callers can pass kNoNode to mean "last". With children
// {4, 7}, adding 9 at position 1 gives {4, 9, 7}, and at position 2 gives {4, 7, 9}.
void TreeNode::AddChildIndex(unsigned child, unsigned position) {
    if (position < childIndices.size()) {
        childIndices.insert(childIndices.begin() + position, child);
    } else {
        childIndices.push_back(child);
    }
}

// Drops every occurrence of the child and returns the position of the last one. A result of 0 is
// ambiguous: it also comes back when the child was not listed, so MoveNode checks for that
// beforehand.
unsigned TreeNode::RemoveChildIndex(unsigned child) {
    unsigned removedAt = 0;
    std::vector<unsigned> kept;
    for (std::size_t i = 0; i < childIndices.size(); ++i) {
        if (childIndices[i] == child) {
            removedAt = static_cast<unsigned>(i);
        } else {
            kept.push_back(childIndices[i]);
        }
    }
    childIndices = std::move(kept);
    return removedAt;
}

// Siblings come from the parent's child list, in its order, without this node. Top-level nodes
// have no parent node to ask and so get an empty list, which means that sibling rules never bind
// them.
std::vector<unsigned> TreeNode::GetSiblingIndices() const {
    const TreeNode* parent = GetParentNode();
    if (parent == nullptr) return {};
    std::vector<unsigned> siblings = parent->GetChildIndices();
    const auto self = std::find(siblings.begin(), siblings.end(), indexInTree);
    if (self != siblings.end()) siblings.erase(self);
    return siblings;
}

TreeFolderNode::TreeFolderNode(Tree& tree, unsigned index, unsigned parent, std::string name)
    : TreeNode(tree, index, parent), name(std::move(name)) {}

// Only stores the values. The filter and notifier capture the node's address, so they are set
// afterwards by Tree::installRules, once the node object exists.
TreeRangeNode::TreeRangeNode(Tree& tree, unsigned index, unsigned parent, std::string name,
                             HandRange range, const backend::range::ColorPair& color,
                             bool exclusive, TreeInsertMode mode)
    : TreeNode(tree, index, parent),
      name(std::move(name)),
      range(range),
      color(color),
      exclusive(exclusive),
      insertMode(mode) {}

void TreeRangeNode::ChangeRange(HandSet hands) {
    range.SetHands(std::move(hands));
}

void TreeRangeNode::ChangeElementSuits(Element::Values values, bool suited, unsigned mask) {
    range.ModifyElementSuits(values, suited, mask);
}

// The result is a plain ratio, not multiplied by 100: 6 combinations inside a parent range of 24
// give 0.25. Without a range as parent (top level or inside a folder) the result is NaN, so
// callers have to test for it; comparing with == does not detect it.
float TreeRangeNode::GetParentRangePercentage() const {
    const float own = static_cast<float>(range.GetCombinations());
    const TreeNode* parent = GetParentNode();
    if (parent != nullptr && parent->IsRange()) {
        const auto& parentRange = static_cast<const TreeRangeNode*>(parent)->GetRange();
        return own / static_cast<float>(parentRange.GetCombinations());
    }
    return std::numeric_limits<float>::quiet_NaN();
}

// This overload makes a folder entry and leaves the range-only fields at their defaults; the
// overload with suit words makes a range entry. isRange is what later tells the two apart.
TreeInternalMemento::NodeInformation::NodeInformation(unsigned parentIndex,
                                                      std::vector<unsigned> childIndices,
                                                      std::string name)
    : isRange(false),
      parentIndex(parentIndex),
      childIndices(std::move(childIndices)),
      name(std::move(name)) {}

TreeInternalMemento::NodeInformation::NodeInformation(unsigned parentIndex,
                                                      std::vector<unsigned> childIndices,
                                                      std::string name,
                                                      std::vector<unsigned> elementSuits,
                                                      const backend::range::ColorPair& color,
                                                      bool exclusive, TreeInsertMode insertMode)
    : isRange(true),
      parentIndex(parentIndex),
      childIndices(std::move(childIndices)),
      name(std::move(name)),
      elementSuits(std::move(elementSuits)),
      color(color),
      exclusive(exclusive),
      insertMode(insertMode) {}

// ----- Checks -----

void Tree::checkIndex(unsigned index) const {
    if (index >= nodes.size()) throw std::out_of_range("node index out of range");
}

void Tree::checkParent(unsigned parent) const {
    // kNoNode is a valid parent and stands for the top level, so it skips the bounds check.
    if (parent != kNoNode) checkIndex(parent);
}

// The kind is tested before the static_cast, which itself checks nothing. A bad index gives
// std::out_of_range and a folder gives std::logic_error.
TreeRangeNode& Tree::rangeNode(unsigned index) {
    checkIndex(index);
    if (!nodes[index]->IsRange()) throw std::logic_error("node is not a range");
    return static_cast<TreeRangeNode&>(*nodes[index]);
}

const TreeRangeNode& Tree::rangeNode(unsigned index) const {
    checkIndex(index);
    if (!nodes[index]->IsRange()) throw std::logic_error("node is not a range");
    return static_cast<const TreeRangeNode&>(*nodes[index]);
}

TreeFolderNode& Tree::folderNode(unsigned index) {
    checkIndex(index);
    if (!nodes[index]->IsFolder()) throw std::logic_error("node is not a folder");
    return static_cast<TreeFolderNode&>(*nodes[index]);
}

// ----- Building and removing -----

Tree::~Tree() {
    Clear();
}

// The new node goes at the end of the table, so no existing index changes. The position counts
// within the parent's child list only; at the top level there is no such list and the position has
// no effect.
void Tree::AddFolder(unsigned parent, const std::string& name, unsigned position) {
    checkParent(parent);
    const unsigned index = GetNumberOfNodes();
    nodes.push_back(std::make_unique<TreeFolderNode>(*this, index, parent, name));
    if (parent != kNoNode) nodes[parent]->AddChildIndex(index, position);
}

// Chooses the rules from two settings. Non-exclusive: limited by the parent, and a change
// revalidates the children. Exclusive with Block: also limited by what its siblings hold, so it
// gives way to them. Exclusive with any other mode: limited by the parent only, but a change
// revalidates the siblings too, so they give way to it. Must run again whenever the range object
// is replaced.
void Tree::installRules(TreeRangeNode& node) {
    HandRange::TreeAttorney attorney(node.GetRange());
    // The lambdas keep this raw pointer. It stays good while the table grows or shifts, because
    // the table owns nodes through unique_ptr and moving those does not move the node itself.
    TreeRangeNode* bound = &node;
    const bool block = node.GetInsertMode() == TreeInsertMode::Block;
    if (!node.IsExclusive() || block) {
        if (node.IsExclusive()) {
            attorney.SetElementFilter(
                [bound](const Element& c) { return filterByParentAndSiblingRanges(*bound, c); });
        } else {
            attorney.SetElementFilter(
                [bound](const Element& c) { return filterByParentRange(*bound, c); });
        }
        attorney.SetPostAlterationNotifier([bound] { revalidateChildRanges(*bound); });
    } else {
        attorney.SetElementFilter(
            [bound](const Element& c) { return filterByParentRange(*bound, c); });
        attorney.SetPostAlterationNotifier(
            [bound] { revalidateSiblingRangesAndChildRanges(*bound); });
    }
}

TreeRangeNode& Tree::InsertNewEmptyExclusiveRange(unsigned parent, const std::string& name,
                                                  TreeInsertMode mode, bool generateColor,
                                                  backend::range::ColorPair color,
                                                  unsigned position) {
    checkParent(parent);
    const unsigned index = GetNumberOfNodes();
    backend::range::ColorPair initial;  // channels 0, flag false until the colour is chosen
    auto node = std::make_unique<TreeRangeNode>(*this, index, parent, name, HandRange(), initial,
                                                true, mode);
    // The colour is generated with the node already in the table but not yet in its parent's child
    // list. Linking comes last, so a failure in between is undone by removing the last table entry
    // alone.
    installRules(*node);
    nodes.push_back(std::move(node));
    auto& added = static_cast<TreeRangeNode&>(*nodes.back());
    if (generateColor) {
        try {
            const RangeColor generated = generateRangeColor(*this, added);
            // Only the six channels are overwritten; the flag of the colour passed in is kept.
            color.fromRed = generated.fromRed;
            color.fromGreen = generated.fromGreen;
            color.fromBlue = generated.fromBlue;
            color.toRed = generated.toRed;
            color.toGreen = generated.toGreen;
            color.toBlue = generated.toBlue;
        } catch (...) {
            nodes.pop_back();
            throw;
        }
    }
    added.SetColor(color);
    if (parent != kNoNode) nodes[parent]->AddChildIndex(index, position);
    return added;
}

TreeRangeNode& Tree::InsertNewEmptyNonExclusiveRange(unsigned parent, const std::string& name,
                                                     bool generateColor,
                                                     const backend::range::ColorPair& color,
                                                     unsigned position) {
    checkParent(parent);
    const unsigned index = GetNumberOfNodes();
    auto node = std::make_unique<TreeRangeNode>(*this, index, parent, name, HandRange(), color,
                                                false, TreeInsertMode::Overwrite);
    installRules(*node);
    nodes.push_back(std::move(node));
    auto& added = static_cast<TreeRangeNode&>(*nodes.back());
    if (generateColor) {
        try {
            // Here the whole converted colour replaces the one given to the constructor, flag
            // included.
            added.SetColor(convert(generateRangeColor(*this, added)));
        } catch (...) {
            nodes.pop_back();
            throw;
        }
    }
    if (parent != kNoNode) nodes[parent]->AddChildIndex(index, position);
    return added;
}

// Removes the node with everything below it. Indices held outside the tree may name other nodes
// afterwards, since all later nodes move down.
void Tree::RemoveItem(unsigned index) {
    checkIndex(index);
    if (TreeNode* parent = nodes[index]->GetParentNode()) parent->RemoveChildIndex(index);
    deleteNodesWithoutUnlinking({index});
}

void Tree::RemoveItems(const std::vector<unsigned>& indices) {
    // All indices are checked before the first link is cut, so a bad one throws with the tree
    // unchanged.
    for (unsigned index : indices) checkIndex(index);
    std::vector<unsigned> distinct;
    for (unsigned index : indices) {
        if (std::find(distinct.begin(), distinct.end(), index) == distinct.end()) {
            distinct.push_back(index);
        }
    }
    // Every listed node is unlinked before any is deleted, while the indices still match the
    // table. This also keeps a node from being queued twice when its parent is listed as well: for
    // {1, 2} with 2 below 1, node 2 has already left the child list of 1 when that list is queued.
    for (unsigned index : distinct) {
        if (TreeNode* parent = nodes[index]->GetParentNode()) parent->RemoveChildIndex(index);
    }
    deleteNodesWithoutUnlinking(distinct);
}

// Works through a growing queue of indices, each kept in the numbering valid at its turn. Removing
// node 1 with children 2 and 3: erasing 1 queues the children as 1 and 2; erasing the first lowers
// the waiting 2 to 1; the last pass erases that. The caller must have unlinked the starting nodes
// and given each only once, or a surviving parent would keep a stale child index.
void Tree::deleteNodesWithoutUnlinking(std::vector<unsigned> work) {
    std::size_t next = 0;
    while (next < work.size()) {
        const unsigned a = work[next];
        // Waiting entries are lowered before the children are queued, because the children are
        // pushed already lowered and must not be shifted twice.
        for (std::size_t k = next + 1; k < work.size(); ++k) {
            if (work[k] > a && work[k] != kNoNode) --work[k];
        }
        for (unsigned c : nodes[a]->GetChildIndices()) work.push_back(c > a ? c - 1 : c);
        nodes.erase(nodes.begin() + a);
        // Brings the table back in step after the erase: links above the removed index drop by
        // one, kNoNode is left alone, and nodes at or after the gap take their new position as
        // index.
        for (std::size_t position = 0; position < nodes.size(); ++position) {
            TreeNode& node = *nodes[position];
            if (node.GetParentIndex() > a && node.GetParentIndex() != kNoNode) {
                node.SetParentIndex(node.GetParentIndex() - 1);
            }
            for (unsigned& child : node.GetChildIndices()) {
                if (child > a && child != kNoNode) --child;
            }
            if (position >= a) node.SetIndexInTree(static_cast<unsigned>(position));
        }
        ++next;
    }
}

// A node counts as below itself, so MoveNode also refuses to make a node its own parent.
bool Tree::isBelow(unsigned node, unsigned ancestor) const {
    // Walks up at most once per node, so a damaged chain cannot loop.
    unsigned current = node;
    for (std::size_t steps = 0; current != kNoNode && steps <= nodes.size(); ++steps) {
        if (current == ancestor) return true;
        current = nodes[current]->GetParentIndex();
    }
    return false;
}

// Moves a node together with everything below it; the node keeps its index and only the links
// change. All checks come before the first change, so a refused move leaves the tree as it was.
void Tree::MoveNode(unsigned index, unsigned newParent, unsigned position) {
    checkIndex(index);
    checkParent(newParent);
    if (newParent != kNoNode && isBelow(newParent, index)) {
        throw std::invalid_argument("node cannot be moved below itself");
    }
    TreeNode& node = *nodes[index];
    const unsigned old = node.GetParentIndex();
    unsigned removedAt = 0;
    bool wasListed = false;
    if (old != kNoNode) {
        const auto& siblings = nodes[old]->GetChildIndices();
        // Needed because RemoveChildIndex returns 0 both for "was first" and for "was not listed";
        // only a real removal may shift the target position below.
        wasListed = std::find(siblings.begin(), siblings.end(), index) != siblings.end();
        removedAt = nodes[old]->RemoveChildIndex(index);
    }
    if (newParent != kNoNode) {
        // The position refers to the child list as it was before the move. Within the same parent,
        // taking the node out shifts later entries down: with {5, 6, 7}, moving 5 to position 2
        // removes it at 0, so it is inserted at 1 and the list becomes {6, 5, 7}, still just
        // before 7.
        const unsigned q =
            (newParent == old && wasListed && removedAt < position) ? position - 1 : position;
        nodes[newParent]->AddChildIndex(index, q);
    }
    node.SetParentIndex(newParent);
    // The range is given its own hands again only after the links are updated, so that rules run
    // by this see the new parent and siblings. Done earlier, they would look at the old place.
    if (node.IsRange()) {
        auto& rangeNode = static_cast<TreeRangeNode&>(node);
        rangeNode.ChangeRange(rangeNode.GetRange().GetHands());
    }
}

void Tree::Clear() {
    while (!nodes.empty()) nodes.pop_back();
}

void Tree::ChangeFolder(unsigned index, const std::string& name) {
    folderNode(index).SetName(name);
}

void Tree::ChangeRangeName(unsigned index, const std::string& name) {
    rangeNode(index).ChangeName(name);
}

void Tree::ChangeRangeElementSuits(unsigned index, Element::Values values, bool suited,
                                   unsigned mask) {
    rangeNode(index).ChangeElementSuits(values, suited, mask);
}

// ----- Queries and signals -----

TreeNode& Tree::GetNode(unsigned index) {
    checkIndex(index);
    return *nodes[index];
}

const TreeNode& Tree::GetNode(unsigned index) const {
    checkIndex(index);
    return *nodes[index];
}

HandRange& Tree::GetRange(unsigned index) {
    return rangeNode(index).GetRange();
}

const HandRange& Tree::GetRange(unsigned index) const {
    return rangeNode(index).GetRange();
}

// The ids come in table order. No separate order is stored for top-level nodes.
std::vector<unsigned> Tree::GetTopLevelNodeIDs() const {
    std::vector<unsigned> ids;
    for (const auto& node : nodes) {
        if (node->GetParentIndex() == kNoNode) ids.push_back(node->GetIndexInTree());
    }
    return ids;
}

boost::signals2::connection Tree::RegisterForIndexChangeSignal(
    const IndexChangeSignal::slot_type& slot) const {
    return indexChangeSignal.connect(slot);
}

void Tree::UnregisterForIndexChangeSignal(boost::signals2::connection connection) const {
    // The connection is passed by value, yet this ends the real one: copies of a Boost.Signals2
    // connection all refer to the same slot.
    connection.disconnect();
}

boost::signals2::connection Tree::RegisterForIndexRemovalSignal(
    const IndexRemovalSignal::slot_type& slot) const {
    return indexRemovalSignal.connect(slot);
}

void Tree::UnregisterForIndexRemovalSignal(boost::signals2::connection connection) const {
    connection.disconnect();
}

// ----- Rules -----
// Folders where the rules look for ranges (siblings of a range, children of a range) are
// skipped: they hold nothing and take nothing.

unsigned Tree::filterByParentRange(const TreeRangeNode& node, const Element& candidate) {
    const TreeNode* parent = node.GetParentNode();
    // A range at the top level or in a folder has no limit from above, so the wanted suits pass
    // unchanged.
    if (parent == nullptr || !parent->IsRange()) return candidate.suits.mask;
    const Element* held = static_cast<const TreeRangeNode*>(parent)->GetRange().GetHand(
        candidate.values, candidate.suited);
    // Keeps only suit bits the parent holds for the same hand: wanting 0111 where the parent has
    // 0101 leaves 0101. A hand the parent lacks leaves 0.
    return candidate.suits.mask & (held ? held->suits.mask : 0u);
}

// Clears the suit bits that sibling ranges hold for the same hand: wanting 0111 while one sibling
// has 0010 leaves 0101. Siblings count whether or not they are exclusive themselves.
unsigned Tree::filterBySiblingRanges(const TreeRangeNode& node, const Element& candidate) {
    unsigned result = candidate.suits.mask;
    const Tree& tree = node.GetTree();
    for (unsigned s : node.GetSiblingIndices()) {
        const TreeNode& sibling = tree.GetNode(s);
        if (!sibling.IsRange()) continue;
        const Element* held = static_cast<const TreeRangeNode&>(sibling).GetRange().GetHand(
            candidate.values, candidate.suited);
        if (held) result &= ~held->suits.mask;
    }
    return result;
}

// Applies both limits, so the result is what the parent holds and no sibling has taken. Without a
// range as parent, only the siblings limit it.
unsigned Tree::filterByParentAndSiblingRanges(const TreeRangeNode& node, const Element& candidate) {
    unsigned result = filterBySiblingRanges(node, candidate);
    const TreeNode* parent = node.GetParentNode();
    if (parent != nullptr && parent->IsRange()) {
        const Element* held = static_cast<const TreeRangeNode*>(parent)->GetRange().GetHand(
            candidate.values, candidate.suited);
        result &= held ? held->suits.mask : 0u;
    }
    return result;
}

void Tree::revalidateChildRanges(TreeRangeNode& node) {
    Tree& tree = node.GetTree();
    // Iterates over a copy of the child list, so the loop does not depend on the node's own list
    // staying unchanged while the children are revalidated.
    const std::vector<unsigned> children = node.GetChildIndices();
    for (unsigned c : children) {
        TreeNode& child = tree.GetNode(c);
        if (child.IsRange()) static_cast<TreeRangeNode&>(child).GetRange().Revalidate();
    }
}

// Makes siblings give up suits that this node has just taken. Each one is revalidated under a
// temporary filter that also subtracts its siblings' hands: if this node now has 0011 and a
// sibling had 0110, the sibling is left with 0100. Its usual rules are put back afterwards.
void Tree::revalidateSiblingRanges(TreeRangeNode& node) {
    Tree& tree = node.GetTree();
    for (unsigned s : node.GetSiblingIndices()) {
        TreeNode& siblingNode = tree.GetNode(s);
        if (!siblingNode.IsRange()) continue;
        auto& sibling = static_cast<TreeRangeNode&>(siblingNode);
        HandRange::TreeAttorney attorney(sibling.GetRange());
        const ElementFilter keptFilter = attorney.GetElementFilter();
        const PostAlterationNotifier keptNotifier = attorney.GetPostAlterationNotifier();
        TreeRangeNode* bound = &sibling;
        attorney.SetElementFilter(
            [bound](const Element& c) { return filterByParentAndSiblingRanges(*bound, c); });
        // The sibling's usual notifier might revalidate its own siblings, this node among them,
        // and send the update back and forth. For this pass it only hands the change down to its
        // children.
        attorney.SetPostAlterationNotifier([bound] { revalidateChildRanges(*bound); });
        try {
            sibling.GetRange().Revalidate();
        } catch (...) {
            // The usual rules are restored on failure too; otherwise the sibling would go on
            // yielding to its siblings whatever its own mode says.
            attorney.SetElementFilter(keptFilter);
            attorney.SetPostAlterationNotifier(keptNotifier);
            throw;
        }
        attorney.SetElementFilter(keptFilter);
        attorney.SetPostAlterationNotifier(keptNotifier);
    }
}

void Tree::revalidateSiblingRangesAndChildRanges(TreeRangeNode& node) {
    revalidateSiblingRanges(node);
    revalidateChildRanges(node);
}

// ----- Internal memento -----

TreeInternalMemento::NodeInformation processNode(const NodeTable& nodes, unsigned index,
                                                 unsigned offset) {
    const TreeNode& node = *nodes.at(index);
    std::vector<unsigned> children = node.GetChildIndices();
    // Indices are made relative to the offset. The only caller here passes 0, which also leaves
    // the kNoNode of a top-level node intact.
    for (unsigned& child : children) child -= offset;
    if (node.IsFolder()) {
        return TreeInternalMemento::NodeInformation(
            node.GetParentIndex() - offset, std::move(children),
            static_cast<const TreeFolderNode&>(node).GetName());
    }
    const auto& rangeNode = static_cast<const TreeRangeNode&>(node);
    std::vector<unsigned> words;
    // Writes one word per hand, in the iteration order of the hand set. RestoreFromMemento pairs
    // words with hands by that same order, so the two loops must stay in step.
    for (const auto& element : rangeNode.GetRange().GetHands()) words.push_back(element.suits.mask);
    // The insert mode has no effect on a non-exclusive range, so it is always stored as Overwrite
    // there.
    return TreeInternalMemento::NodeInformation(
        node.GetParentIndex() - offset, std::move(children), rangeNode.GetName(), std::move(words),
        rangeNode.GetColor(), rangeNode.IsExclusive(),
        rangeNode.IsExclusive() ? rangeNode.GetInsertMode() : TreeInsertMode::Overwrite);
}

// Entry i describes node i, which is why the stored links need no translation. Only the whole
// tree, asked for with kNoNode, can be stored.
TreeInternalMemento Tree::CreateInternalMemento(unsigned index) const {
    if (index != kNoNode) throw std::runtime_error("Subtrees cannot be created internally yet.");
    std::vector<TreeInternalMemento::NodeInformation> entries;
    for (unsigned i = 0; i < nodes.size(); ++i) entries.push_back(processNode(nodes, i, 0));
    return TreeInternalMemento(std::move(entries));
}

namespace {

// Fills the first %1 and the first %2 of a message; a marker that does not occur is skipped.
// "range %1 has %2 hand words" with 3 and 12 becomes "range 3 has 12 hand words".
std::string withNumbers(std::string text, unsigned first, std::size_t second = 0) {
    const auto place = [&](const char* marker, const std::string& value) {
        const auto at = text.find(marker);
        if (at != std::string::npos) text.replace(at, 2, value);
    };
    place("%1", std::to_string(first));
    place("%2", std::to_string(second));
    return text;
}

// Everything the restore relies on, checked before the tree changes.
void checkStoredTree(const std::vector<TreeInternalMemento::NodeInformation>& entries) {
    using backend::exception::RangeSerializeError;
    const std::size_t count = entries.size();
    for (unsigned i = 0; i < count; ++i) {
        const auto& entry = entries[i];
        // Too few words would make the restore read past the end of the list. A longer list is
        // accepted.
        if (entry.isRange && entry.elementSuits.size() < 169) {
            CORVANE_THROW(RangeSerializeError,
                          withNumbers("stored tree: range %1 has %2 hand words, expected 169", i,
                                      entry.elementSuits.size()));
        }
        // A parent may be kNoNode, but a child may not. The passes below index the entries by
        // these values without checking, so this pass has to finish first.
        const bool parentOutside = entry.parentIndex != kNoNode && entry.parentIndex >= count;
        const bool childOutside = std::any_of(entry.childIndices.begin(), entry.childIndices.end(),
                                              [count](unsigned c) { return c >= count; });
        if (parentOutside || childOutside) {
            CORVANE_THROW(RangeSerializeError,
                          withNumbers("stored tree: node %1 refers to a node outside the tree", i));
        }
    }
    // How often each node is listed among its own parent's children, counted in one pass over
    // every child list (counting it through the parent's list for each child would cost the
    // square of a wide folder).
    std::vector<unsigned> listedByParent(count, 0);
    for (unsigned i = 0; i < count; ++i) {
        for (unsigned c : entries[i].childIndices) {
            if (entries[c].parentIndex == i) ++listedByParent[c];
        }
    }
    for (unsigned i = 0; i < count; ++i) {
        const auto& entry = entries[i];
        // A node with a parent must be listed there exactly once, and each listed child must name
        // this node as its parent. A folder 0 listing {1, 1} gives node 1 a count of 2 and is
        // refused, as is a child whose entry says it is at the top level.
        bool agree = entry.parentIndex == kNoNode || listedByParent[i] == 1;
        for (unsigned c : entry.childIndices) agree = agree && entries[c].parentIndex == i;
        if (!agree) {
            CORVANE_THROW(
                RangeSerializeError,
                withNumbers("stored tree: parent and child indices of node %1 disagree", i));
        }
    }
    for (unsigned i = 0; i < count; ++i) {
        unsigned current = entries[i].parentIndex;
        int depth = 1;
        while (current != kNoNode) {
            // The first test finds a loop through node i itself. The second finds a chain that
            // runs into a loop elsewhere: with 0 under 1, and 1 and 2 under each other, the walk
            // from 0 never returns to 0 and stops when depth 4 exceeds the 3 nodes.
            if (current == i || static_cast<std::size_t>(depth) > count) {
                CORVANE_THROW(RangeSerializeError,
                              withNumbers("stored tree: node %1 is its own ancestor", i));
            }
            current = entries[current].parentIndex;
            ++depth;
        }
        // The tree must stay writable as XML and readable again: its root element adds a level.
        backend::serialization::checkReadDepth(depth + 1);
    }
}

}  // namespace

// Replaces the whole tree. The check comes before Clear, so a memento it refuses leaves the
// existing nodes in place.
void Tree::RestoreFromMemento(const TreeInternalMemento& memento, unsigned index) {
    if (index != kNoNode) throw std::runtime_error("Subtrees cannot be used for restoring yet.");
    const auto& entries = memento.GetNodeInformation();
    checkStoredTree(entries);
    Clear();
    nodes.reserve(entries.size());
    for (unsigned i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (entry.isRange) {
            // The hands are filled in before the range has this node's rules. A parent may come
            // later in the table, for instance node 0 below node 3, and a filter running now would
            // look up a node that is not there yet.
            HandRange range;
            std::size_t k = 0;
            for (auto it = range.GetHands().begin(); it != range.GetHands().end(); ++it, ++k) {
                range.ModifyElementSuits(it, entry.elementSuits[k]);
            }
            auto node =
                std::make_unique<TreeRangeNode>(*this, i, entry.parentIndex, entry.name, range,
                                                entry.color, entry.exclusive, entry.insertMode);
            installRules(*node);
            nodes.push_back(std::move(node));
        } else {
            nodes.push_back(
                std::make_unique<TreeFolderNode>(*this, i, entry.parentIndex, entry.name));
        }
        // Passing kNoNode as the position appends each child, which keeps the stored order.
        for (unsigned child : entry.childIndices) nodes.back()->AddChildIndex(child, kNoNode);
    }
}

void Tree::copyFrom(const Tree& other) {
    if (&other == this) return;
    // Node objects of the same kind (and, for ranges, the same rules) are kept and refilled, so
    // that references held to them stay valid; the others are replaced.
    while (nodes.size() > other.nodes.size()) nodes.pop_back();
    for (std::size_t i = 0; i < other.nodes.size(); ++i) {
        const TreeNode& source = *other.nodes[i];
        const unsigned index = source.GetIndexInTree();
        std::unique_ptr<TreeNode> replacement;
        if (source.IsRange()) {
            const auto& r = static_cast<const TreeRangeNode&>(source);
            auto* kept = i < nodes.size() ? dynamic_cast<TreeRangeNode*>(nodes[i].get()) : nullptr;
            // These two settings decide which rules a range has, so a node object is reused only
            // if both match; otherwise a new one is built.
            if (kept != nullptr && kept->IsExclusive() == r.IsExclusive() &&
                kept->GetInsertMode() == r.GetInsertMode()) {
                HandRange::TreeAttorney attorney(kept->GetRange());
                // The rules are switched off before the hands are assigned, because the tree is
                // half copied at this point and its links may still be the old ones. installRules
                // then binds fresh rules to this node, whatever the assignment brought along.
                attorney.SetElementFilter(nullElementFilter);
                attorney.SetPostAlterationNotifier(nullPostAlterationFilter);
                kept->GetRange() = r.GetRange();
                installRules(*kept);
                kept->ChangeName(r.GetName());
                kept->SetColor(r.GetColor());
            } else {
                auto node = std::make_unique<TreeRangeNode>(*this, index, r.GetParentIndex(),
                                                            r.GetName(), r.GetRange(), r.GetColor(),
                                                            r.IsExclusive(), r.GetInsertMode());
                installRules(*node);
                replacement = std::move(node);
            }
        } else {
            const auto& f = static_cast<const TreeFolderNode&>(source);
            auto* kept = i < nodes.size() ? dynamic_cast<TreeFolderNode*>(nodes[i].get()) : nullptr;
            if (kept != nullptr) {
                kept->SetName(f.GetName());
            } else {
                replacement =
                    std::make_unique<TreeFolderNode>(*this, index, f.GetParentIndex(), f.GetName());
            }
        }
        if (replacement) {
            if (i < nodes.size()) {
                nodes[i] = std::move(replacement);
            } else {
                nodes.push_back(std::move(replacement));
            }
        }
        // Done for kept and new nodes alike: a kept node still has its old links, and a new one
        // has no children yet.
        nodes[i]->SetIndexInTree(index);
        nodes[i]->SetParentIndex(source.GetParentIndex());
        nodes[i]->GetChildIndices() = source.GetChildIndices();
    }
}

}  // namespace backend::serialization::legacy
