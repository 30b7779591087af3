/*
 * Turns a live range tree into shared, read-only nodes with compact byte forms of its ranges, and
 * turns those back into live trees. Storing first encodes the ranges in pre-order, then walks the
 * tree in the same order, taking one form per range and reusing the previous node or a range
 * already held where the content is equal. Going back either builds a fresh tree or rewrites just
 * the differences in a live tree that still equals the state it is compared with. Forms are
 * matched to ranges by order alone, so the encoding pass and the walk after it must visit the same
 * nodes. Stored ranges and nodes enter their bytes in one shared account while they live.
 */
#include "backend/serialization/storedTree.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>

#include "backend/range/tree/treeFolderNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "backend/range/tree/weightGroupColorStorage.h"

namespace backend::serialization {

using RangeElement = backend::range::Element;
using backend::range::HandRange;
using backend::range::Tree;
using backend::range::TreeFolderNode;
using backend::range::TreeNode;
using backend::range::TreeNodeType;
using backend::range::TreeRangeExternalReferenceNode;
using backend::range::TreeRangeInternalReferenceNode;
using backend::range::TreeRangeNode;

namespace {

static_assert(std::is_trivially_copyable_v<RangeElement>, "groups are copied byte by byte");

// The listed form writes a class index and the number of held classes in one byte each, so this
// must not exceed 255.
constexpr int kClasses = HandRange::NUMBER_OF_CLASSES;
// A group whose classes stand as in a fresh group (only the combinations differ) keeps the
// classes that hold combinations; any other group keeps its elements as they are.
constexpr char kListedGroup = 'L';
constexpr char kWholeGroup = 'W';

// Copied once from a default range; the static is initialised safely even when several helper
// threads call this first. Encoding compares against this group and restoring starts from it, so
// both must use the same one: a listed form leaves out whatever equals it.
const HandRange::HandGroup& freshGroup() {
    static const HandRange::HandGroup group = *HandRange().GetHands(HandRange::FULL_WEIGHT_NUMBER);
    return group;
}

// The combinations (suits.suits) are left out of the comparison because the listed form writes
// them down itself.
bool standsAsFresh(const RangeElement& element, const RangeElement& fresh) {
    // Without short cuts: the loop over a group stays free of branches.
    return (element.values.values == fresh.values.values) &
           (element.suits.maxSuits == fresh.suits.maxSuits) &
           (element.suits.suitClass == fresh.suits.suitClass) & (element.suited == fresh.suited) &
           (element.index == fresh.index);
}

// Appends the value's bytes in the machine's own order, without padding between values; take must
// read the same types in the same sequence.
template <typename T>
void put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// Reads a value at the offset and moves the offset past it, throwing before any byte beyond the
// end is touched. The copy matters because values stand unaligned: after the count (8 bytes), the
// number of groups (4), a weight (4), the kind (1), the held count (1) and a class index (1), the
// first suits start at offset 19.
template <typename T>
T take(const std::string& in, std::size_t& at) {
    if (at + sizeof(T) > in.size()) throw std::logic_error("StoredRange: truncated");
    T value;
    std::memcpy(&value, in.data() + at, sizeof(T));
    at += sizeof(T);
    return value;
}

// A plain range that takes groups and count as they are.
class AdoptingRange : public HandRange {
public:
    // The count is marked valid so that it is not worked out again; groups and count must
    // therefore come from the same encoded form.
    void adopt(HandGroups&& groups, double count) {
        handGroups = std::move(groups);
        numberOfCombinations = count;
        rangeNumbersValid = true;
    }
};

// Adds one byte for the terminator: a capacity of 15 counts as 0, a capacity of 31 as 32.
std::size_t stringBytes(const std::string& text) {
    // Short texts live inside the string object.
    return text.capacity() > 15 ? text.capacity() + 1 : 0;
}

}  // namespace

// The encoded forms of every range of a live subtree, in pre-order: made on several threads when
// there are many, since reading a large tree's ranges is what a push or a check costs.
class EncodedRanges {
public:
    // resolveExternal must fit the walk that calls next() afterwards: true for storeNode, which
    // stores a reference's target, false for matches, which refuses external references.
    EncodedRanges(const TreeNode& root, bool resolveExternal) {
        std::vector<const HandRange*> ranges;
        collect(root, resolveExternal, ranges);
        // Sized before any thread starts: each thread writes just the entry whose index it drew,
        // so no lock is needed and the entries must not move.
        forms.resize(ranges.size());
        // The count a range caches is filled here, before any helper reads the range (a range
        // reached twice through external references is read by two of them).
        for (const HandRange* range : ranges) range->GetCombinations();
        // Below this number the calling thread encodes alone. The thread count includes the
        // caller: 15 ranges give 1 thread, 16 ranges on eight cores give 4. hardware_concurrency
        // may return 0 when it does not know, which the inner maximum turns into 1.
        constexpr std::size_t kRangesForThreads = 16;
        const std::size_t threads =
            ranges.size() < kRangesForThreads
                ? 1
                : std::min<std::size_t>(4, std::max(1u, std::thread::hardware_concurrency()));
        // Each thread takes the next range not yet taken, so that the ranges are encoded
        // whatever number of helpers could be started.
        std::atomic<std::size_t> nextRange{0};
        // The atomic increment hands each index to exactly one thread. A thread that draws an
        // index past the end stops, so starting more threads than are needed does no harm.
        const auto encodeRanges = [&] {
            for (std::size_t i = nextRange++; i < ranges.size(); i = nextRange++)
                StoredRange::encodeRange(*ranges[i], forms[i]);
        };
        // A helper's failure (memory) reaches the caller once every helper has ended.
        std::vector<std::exception_ptr> failures(threads);
        // Helper t reports in slot t and the calling thread in slot 0, so failures are recorded
        // without a lock.
        std::vector<std::thread> helpers;
        try {
            for (std::size_t t = 1; t < threads; ++t) {
                helpers.emplace_back([&encodeRanges, &failures, t] {
                    try {
                        encodeRanges();
                    } catch (...) {
                        failures[t] = std::current_exception();
                    }
                });
            }
        } catch (const std::system_error&) {
            // No more threads: the ones started and this one do it all.
        }
        // Kept instead of thrown at once: the helpers still use locals of this constructor, and
        // destroying a std::thread that has not been joined ends the program.
        try {
            encodeRanges();
        } catch (...) {
            failures[0] = std::current_exception();
        }
        // All helpers are joined before the first failure in slot order is rethrown; the caller's
        // own failure comes first.
        for (std::thread& helper : helpers) helper.join();
        for (const std::exception_ptr& failure : failures)
            if (failure) std::rethrow_exception(failure);
    }

    // The form of the next range in pre-order.
    const std::string& next() { return forms.at(cursor++); }

private:
    // Lists a node before its children. A resolved external reference is replaced by its target,
    // and it is then the target's children that are followed, just as storeNode does.
    static void collect(const TreeNode& live, bool resolveExternal,
                        std::vector<const HandRange*>& ranges) {
        const TreeNode* node = &live;
        if (resolveExternal && node->GetNodeType() == TreeNodeType::ExternalReference)
            node = static_cast<const TreeRangeExternalReferenceNode*>(node)->GetTarget();
        if (node->GetNodeType() == TreeNodeType::Range)
            ranges.push_back(&static_cast<const TreeRangeNode*>(node)->GetRange());
        for (const auto& child : node->GetChildren()) collect(*child, resolveExternal, ranges);
    }

    std::vector<std::string> forms;
    // Only moves forward, so one object serves one walk; asking for more forms than there are
    // ranges throws std::out_of_range.
    std::size_t cursor = 0;
};

// ----- StoredRange -----

StoredRange::StoredRange(std::string encoded, std::shared_ptr<StoreAccount> owner)
    : bytes(std::move(encoded)), account(std::move(owner)) {
    // The text is trimmed before its size enters the account. The destructor takes Size() off
    // again, so the bytes must not change in between.
    bytes.shrink_to_fit();
    account->heldBytes += Size();
}

StoredRange::~StoredRange() {
    account->heldBytes -= Size();
}

// Skips the leading combination count, so that two ranges with the same groups compare and hash as
// equal whatever count was cached. A text shorter than a double gives an empty view instead of an
// exception. The view points into the given string, which must outlive it.
std::string_view StoredRange::groupsOf(const std::string& encoded) {
    return std::string_view(encoded).substr(std::min(encoded.size(), sizeof(double)));
}

bool StoredRange::SameGroups(const std::string& encoded) const {
    return groupsOf(bytes) == groupsOf(encoded);
}

// Appends to out, which is expected to be empty. The form is the count, the number of groups, then
// per group its weight, a kind byte and either the held classes with their suits or the raw
// elements. One listed group with two held classes takes 8 + 4 + 4 + 1 + 1 + 2 * 3 = 24 bytes.
void StoredRange::encodeRange(const HandRange& range, std::string& out) {
    const HandRange::HandGroup& fresh = freshGroup();
    // Must stay the first value and a double, since groupsOf cuts off exactly that many bytes.
    put<double>(out, range.GetCombinations());
    // Groups in ascending weight, so that equal ranges have equal forms.
    std::vector<int> weights = range.GetUsedWeights();
    std::sort(weights.begin(), weights.end());
    put<std::uint32_t>(out, static_cast<std::uint32_t>(weights.size()));
    // One group's form at most: weight, kind, count and three bytes per class.
    char listedForm[sizeof(std::int32_t) + 2 + 3 * kClasses];
    // Each group is first built in listed form in the local buffer while its elements are checked.
    // The output is touched only once the kind is settled, so a form that turns out unusable is
    // simply dropped.
    for (const int weight : weights) {
        const HandRange::HandGroup& group = *range.GetHands(weight);
        char* at = listedForm;
        const auto weight32 = static_cast<std::int32_t>(weight);
        std::memcpy(at, &weight32, sizeof(weight32));
        at += sizeof(weight32);
        *at++ = kListedGroup;
        // Keeps the place of the held count, which is known only after the loop.
        char* count = at++;
        bool listed = true;
        int held = 0;
        for (int i = 0; i < kClasses; ++i) {
            const RangeElement& element = group[static_cast<std::size_t>(i)];
            listed &= standsAsFresh(element, fresh[static_cast<std::size_t>(i)]);
            // Classes without combinations are not written; restoring leaves them as they stand in
            // the fresh group, so the round trip relies on that group holding no combinations.
            if (element.suits.suits != 0) {
                const auto suits = static_cast<std::uint16_t>(element.suits.suits);
                *at++ = static_cast<char>(i);
                std::memcpy(at, &suits, sizeof(suits));
                at += sizeof(suits);
                ++held;
            }
        }
        if (listed) {
            *count = static_cast<char>(held);
            out.append(listedForm, static_cast<std::size_t>(at - listedForm));
        } else {
            // Some class differs from the fresh group in more than its combinations, so the
            // elements are written as raw memory, after the same weight and kind header.
            put<std::int32_t>(out, weight);
            out.push_back(kWholeGroup);
            out.append(reinterpret_cast<const char*>(group.data()), sizeof(group));
        }
    }
}

// Everything is decoded into separate groups first and the given range is touched only by the last
// call, so a truncated form throws and leaves the range as it was.
void StoredRange::RestoreInto(HandRange& range) const {
    const HandRange::HandGroup& fresh = freshGroup();
    std::size_t at = 0;
    const double count = take<double>(bytes, at);
    const auto groups = take<std::uint32_t>(bytes, at);
    HandRange::HandGroups restored;
    restored.reserve(groups);
    for (std::uint32_t g = 0; g < groups; ++g) {
        const auto weight = take<std::int32_t>(bytes, at);
        const char kind = take<char>(bytes, at);
        // Starts as a copy of the fresh group: a listed form then fills in the suits of its held
        // classes, a whole form overwrites it entirely.
        HandRange::HandGroup& group = restored.emplace(weight, fresh).first->second;
        if (kind == kWholeGroup) {
            // The raw copy does not go through take, so it needs its own check of the remaining
            // length.
            if (at + sizeof(group) > bytes.size()) throw std::logic_error("StoredRange: truncated");
            std::memcpy(static_cast<void*>(group.data()), bytes.data() + at, sizeof(group));
            at += sizeof(group);
            continue;
        }
        // Read as unsigned, so that values above 127 survive the char they were written through:
        // 150 is stored as a negative char on many platforms and comes back as 150.
        const auto held = take<std::uint8_t>(bytes, at);
        for (int k = 0; k < held; ++k) {
            const auto index = take<std::uint8_t>(bytes, at);
            group[index].suits.suits = take<std::uint16_t>(bytes, at);
        }
    }
    // The stored count goes in with the groups, so restoring does not have to count the
    // combinations again.
    AdoptingRange adopted;
    adopted.adopt(std::move(restored), count);
    range.ExchangeContent(adopted);
}

HandRange StoredRange::Restore() const {
    HandRange range;
    RestoreInto(range);
    return range;
}

// ----- StoredNode -----

bool StoredNode::Fields::operator==(const Fields& other) const {
    // Children are compared by pointer, not by content. That is enough for storeNode, which stores
    // the children first and gets the previous pointer back for an unchanged one; Equals is the
    // comparison by content.
    if (type != other.type || name != other.name || note != other.note ||
        exclusive != other.exclusive || weightModeEnabled != other.weightModeEnabled ||
        stepsUpward != other.stepsUpward || color != other.color ||
        weightGroupColors != other.weightGroupColors || children != other.children)
        return false;
    // The same pointer, or no range on either side, settles it without looking at bytes.
    if (range == other.range) return true;
    return range != nullptr && other.range != nullptr && range->SameGroups(other.range->Bytes());
}

StoredNode::StoredNode(Fields content, std::shared_ptr<StoreAccount> owner)
    : fields(std::move(content)), account(std::move(owner)) {
    // Trimmed before measuring, since the size is taken from the capacities. It is kept in a
    // member so that the destructor takes off exactly what was added. Ranges and child nodes are
    // not included: they enter their own bytes, so one shared by several trees counts once.
    fields.children.shrink_to_fit();
    fields.weightGroupColors.shrink_to_fit();
    size = sizeof(*this) + stringBytes(fields.name) + stringBytes(fields.note) +
           fields.children.capacity() * sizeof(StoredTreePtr) +
           fields.weightGroupColors.capacity() * sizeof(fields.weightGroupColors[0]);
    account->heldBytes += size;
}

StoredNode::~StoredNode() {
    account->heldBytes -= size;
}

namespace {

void restoreChildren(const StoredNode& stored, TreeNode& destination);

// Adds the node after the parent's present children. It is placed before its own children are
// restored, because an internal reference below it finds its range by climbing through the
// parents.
void restoreNode(const StoredNode& stored, TreeNode& parent, bool withChildren) {
    const StoredNode::Fields& f = stored.GetFields();
    switch (f.type) {
        case TreeNodeType::Folder: {
            auto folder = std::make_unique<TreeFolderNode>(f.name);
            folder->SetNote(f.note);
            TreeNode* placed = parent.AddChildNode(std::move(folder));
            if (withChildren) restoreChildren(stored, *placed);
            break;
        }
        case TreeNodeType::Range: {
            auto node = std::make_unique<TreeRangeNode>(f.name, f.exclusive, f.color);
            node->SetNote(f.note);
            node->SetWeightModeEnabled(f.weightModeEnabled);
            // Stored entries may have usesColor unset; such a weight is added with its colours
            // like the others and then passed to RemoveColor, in that order.
            for (const auto& [weight, color] : f.weightGroupColors) {
                node->GetWeightGroupColors().AddColor(weight, color);
                if (!color.usesColor) node->GetWeightGroupColors().RemoveColor(weight);
            }
            // Placed with its empty range (the tree rules find nothing to do), then given its
            // stored range as it is; the children follow the same way.
            auto* placed = static_cast<TreeRangeNode*>(parent.AddChildNode(std::move(node)));
            // Without a stored range the node keeps the empty range it was made with.
            if (f.range) f.range->RestoreInto(placed->GetRange());
            if (withChildren) restoreChildren(stored, *placed);
            break;
        }
        case TreeNodeType::InternalReference: {
            // The parent itself is one step upward, so the loop climbs one time fewer than
            // stepsUpward: with 3 it calls GetParent twice. It stops early when it climbs past the
            // root.
            TreeNode* target = &parent;
            for (int step = 1; step < f.stepsUpward && target != nullptr; ++step)
                target = target->GetParent();
            // The cast below is valid only for a range node, so a climb that ends at a folder, at
            // the root or beyond it is refused here.
            if (target == nullptr || target->GetNodeType() != TreeNodeType::Range)
                throw std::logic_error("StoredNode: internal reference without its range");
            auto reference = std::make_unique<TreeRangeInternalReferenceNode>(
                static_cast<TreeRangeNode&>(*target));
            reference->SetNote(f.note);
            TreeNode* placed = parent.AddChildNode(std::move(reference));
            if (withChildren) restoreChildren(stored, *placed);
            break;
        }
        // The root already exists in every tree, and storeNode replaces an external reference by
        // its target, so neither is expected among the children.
        default:
            throw std::logic_error("StoredNode: node kind that a tree cannot hold here");
    }
}

void restoreChildren(const StoredNode& stored, TreeNode& destination) {
    for (const StoredTreePtr& child : stored.GetChildren()) restoreNode(*child, destination, true);
}

}  // namespace

namespace {

// Walks both sequences in step, so their order counts; storeNode filled the stored one by
// iterating the same kind of storage.
bool sameColors(const backend::range::WeightGroupColorStorage& colors,
                const std::vector<std::pair<int, backend::range::ColorPair>>& stored) {
    auto it = colors.WeightGroupColorPairBegin();
    for (const auto& [weight, color] : stored) {
        if (it == colors.WeightGroupColorPairEnd() || it->first != weight || it->second != color)
            return false;
        ++it;
    }
    // A live storage with further entries after the last stored one is different too.
    return it == colors.WeightGroupColorPairEnd();
}

// Whether the live node and its subtree are exactly the stored node's (external references
// count as different: the live tree must be one of plain nodes to be rewritten in place).
bool matches(const StoredNode& stored, const TreeNode& live, EncodedRanges& encoded) {
    const StoredNode::Fields& f = stored.GetFields();
    // The kind is compared before the casts below depend on it, and the number of children before
    // the loop uses one index for both lists.
    if (live.GetNodeType() != f.type || live.GetNote() != f.note ||
        live.GetChildren().size() != f.children.size())
        return false;
    switch (f.type) {
        case TreeNodeType::Folder:
            if (static_cast<const TreeFolderNode&>(live).GetName() != f.name) return false;
            break;
        case TreeNodeType::Range: {
            const auto& range = static_cast<const TreeRangeNode&>(live);
            if (range.GetName() != f.name || range.GetColor() != f.color ||
                range.IsExclusive() != f.exclusive ||
                range.IsWeightModeEnabled() != f.weightModeEnabled ||
                !sameColors(range.GetWeightGroupColors(), f.weightGroupColors) || !f.range)
                return false;
            // Takes exactly one form per range node reached. A return before this line skips a
            // form, which does no harm because a mismatch ends the comparison at every level.
            if (!f.range->SameGroups(encoded.next())) return false;
            break;
        }
        case TreeNodeType::InternalReference:
            if (static_cast<const TreeRangeInternalReferenceNode&>(live).GetStepsUpward() !=
                f.stepsUpward)
                return false;
            break;
        default:
            break;
    }
    for (std::size_t i = 0; i < f.children.size(); ++i)
        if (!matches(*f.children[i], *live.GetChildren()[i], encoded)) return false;
    return true;
}

// Whether the two stored trees have the same kinds of nodes at the same places.
bool sameShape(const StoredNode& from, const StoredNode& to) {
    // A shared node has the shape of itself, so unchanged subtrees are not walked.
    if (&from == &to) return true;
    const StoredNode::Fields& a = from.GetFields();
    const StoredNode::Fields& b = to.GetFields();
    // Besides kinds and child counts this demands what patchNode takes for granted: it does not
    // retarget internal references, so their steps must agree, and it reads the new range without
    // a null check.
    if (a.type != b.type || a.children.size() != b.children.size() ||
        a.stepsUpward != b.stepsUpward || (a.type == TreeNodeType::Range && !b.range))
        return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!sameShape(*a.children[i], *b.children[i])) return false;
    return true;
}

// Rewrites what differs between from (which the live node equals) and to.
void patchNode(TreeNode& live, const StoredNode& from, const StoredNode& to) {
    // Requires that live equals from and that sameShape(from, to) holds. Subtrees shared by both
    // states end the descent here, so the work follows the size of the change and not that of the
    // tree.
    if (&from == &to) return;
    const StoredNode::Fields& a = from.GetFields();
    const StoredNode::Fields& b = to.GetFields();
    if (a.note != b.note) live.SetNote(b.note);
    if (b.type == TreeNodeType::Folder && a.name != b.name)
        static_cast<TreeFolderNode&>(live).SetName(b.name);
    if (b.type == TreeNodeType::Range) {
        auto& range = static_cast<TreeRangeNode&>(live);
        if (a.name != b.name) range.ChangeName(b.name);
        range.SetColor(b.color);
        range.SetExclusive(b.exclusive);
        range.SetWeightModeEnabled(b.weightModeEnabled);
        // Emptied first, so that weights present only in the old state do not stay behind.
        if (a.weightGroupColors != b.weightGroupColors) {
            auto& colors = range.GetWeightGroupColors();
            colors.RemoveAllColors();
            for (const auto& [weight, color] : b.weightGroupColors) {
                colors.AddColor(weight, color);
                if (!color.usesColor) colors.RemoveColor(weight);
            }
        }
        // Written as it is: no tree rule runs, so no other range changes.
        if (a.range != b.range) b.range->RestoreInto(range.GetRange());
    }
    // One index serves all three lists because live matched from and from has the shape of to.
    for (std::size_t i = 0; i < b.children.size(); ++i)
        patchNode(*live.GetChildren()[i], *a.children[i], *b.children[i]);
}

}  // namespace

// Returns false when the live tree was rewritten in place, its node objects staying the same, and
// true when it was replaced, so that pointers to its former nodes no longer hold. The conditions
// run from cheap to costly: Matches encodes every range of the live tree and comes last.
bool StoredNode::ApplyTo(Tree& live, const StoredNode* madeFrom) const {
    if (madeFrom != nullptr && fields.type == TreeNodeType::Base && sameShape(*madeFrom, *this) &&
        madeFrom->Matches(live)) {
        patchNode(live.GetRoot(), *madeFrom, *this);
        return false;
    }
    live = Restore();
    return true;
}

// External references are not resolved: a stored tree has none, so a live one fails on its kind
// before a form would be asked for.
bool StoredNode::Matches(const Tree& live) const {
    EncodedRanges encoded(live.GetRoot(), false);
    return matches(*this, live.GetRoot(), encoded);
}

// A new tree already has its root, so only the root's note is copied and the children are added
// below it.
Tree StoredNode::Restore() const {
    Tree tree;
    tree.GetRoot().SetNote(fields.note);
    restoreChildren(*this, tree.GetRoot());
    return tree;
}

// Compares whole subtrees by content, so nodes held by different stores can be equal. Shared nodes
// and shared ranges are settled by their pointers, which keeps comparing two neighbouring states
// cheap.
bool StoredNode::Equals(const StoredNode& other) const {
    if (this == &other) return true;
    const Fields& a = fields;
    const Fields& b = other.fields;
    if (a.type != b.type || a.name != b.name || a.note != b.note || a.exclusive != b.exclusive ||
        a.weightModeEnabled != b.weightModeEnabled || a.stepsUpward != b.stepsUpward ||
        a.color != b.color || a.weightGroupColors != b.weightGroupColors ||
        a.children.size() != b.children.size())
        return false;
    if (a.range != b.range &&
        (a.range == nullptr || b.range == nullptr || !a.range->SameGroups(b.range->Bytes())))
        return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!a.children[i]->Equals(*b.children[i])) return false;
    return true;
}

// Looks at the first child alone: a folder followed by a range gives null. The pointer is valid as
// long as this stored tree holds that child.
const StoredNode* StoredNode::FirstRangeNode() const {
    if (fields.children.empty()) return nullptr;
    const StoredNode& first = *fields.children.front();
    return first.fields.type == TreeNodeType::Range ? &first : nullptr;
}

// Gives an empty tree when the first child is not a range; otherwise the range stands alone under
// the root, without its children.
Tree StoredNode::RestoreFirstRangeOnly() const {
    Tree tree;
    if (const StoredNode* first = FirstRangeNode()) restoreNode(*first, tree.GetRoot(), false);
    return tree;
}

// ----- TreeStore -----

TreeStore::TreeStore() : account(std::make_shared<StoreAccount>()) {}

// Tries the range of the previous state first, which needs no hash, then the ranges held
// elsewhere, and makes a new one only when neither has the same groups. A reused range keeps its
// own cached count, not the buffer's.
std::shared_ptr<const StoredRange> TreeStore::storeRange(
    const std::string& buffer, const std::shared_ptr<const StoredRange>& previous) {
    if (previous && previous->SameGroups(buffer)) return previous;
    // Hashes exactly the bytes that SameGroups compares, so equal ranges meet under one hash;
    // different ranges that share a hash are told apart below.
    const std::size_t hash = std::hash<std::string_view>{}(StoredRange::groupsOf(buffer));
    const auto [first, last] = ranges.equal_range(hash);
    for (auto entry = first; entry != last; ++entry) {
        // The table does not keep ranges alive: an entry whose range has gone locks to null and is
        // passed over.
        std::shared_ptr<const StoredRange> held = entry->second.lock();
        if (held && held->SameGroups(buffer)) return held;
    }
    auto made = std::make_shared<const StoredRange>(buffer, account);
    ranges.emplace(hash, made);
    // Entries of ranges that went are forgotten once they could be half of the table.
    if (ranges.size() >= 2 * rangesAtLastPrune + 64) Prune();
    return made;
}

void TreeStore::Prune() {
    for (auto entry = ranges.begin(); entry != ranges.end();) {
        if (entry->second.expired()) {
            entry = ranges.erase(entry);
        } else {
            ++entry;
        }
    }
    // Sets the next threshold: with 100 entries left, storeRange prunes again at 2 * 100 + 64 =
    // 264, so the cost of a sweep is spread over many insertions.
    rangesAtLastPrune = ranges.size();
}

// previous is the node at the same place in the earlier state, or null. It is only a candidate for
// sharing and may be of another kind, in which case a new node is made.
StoredTreePtr TreeStore::storeNode(const TreeNode& live, const StoredTreePtr& previous,
                                   EncodedRanges& encoded) {
    const TreeNode* node = &live;
    // The reference is stored as its target, with the target's name, range and children, so the
    // stored tree does not depend on nodes elsewhere.
    if (node->GetNodeType() == TreeNodeType::ExternalReference)
        node = static_cast<const TreeRangeExternalReferenceNode*>(node)->GetTarget();

    StoredNode::Fields fields;
    fields.type = node->GetNodeType();
    fields.note = node->GetNote();
    switch (fields.type) {
        case TreeNodeType::Folder:
            fields.name = static_cast<const TreeFolderNode*>(node)->GetName();
            break;
        case TreeNodeType::Range: {
            const auto& range = static_cast<const TreeRangeNode&>(*node);
            fields.name = range.GetName();
            fields.color = range.GetColor();
            fields.exclusive = range.IsExclusive();
            fields.weightModeEnabled = range.IsWeightModeEnabled();
            const auto& colors = range.GetWeightGroupColors();
            for (auto it = colors.WeightGroupColorPairBegin();
                 it != colors.WeightGroupColorPairEnd(); ++it)
                fields.weightGroupColors.emplace_back(it->first, it->second);
            static const std::shared_ptr<const StoredRange> none;
            fields.range =
                storeRange(encoded.next(), previous ? previous->GetFields().range : none);
            break;
        }
        case TreeNodeType::InternalReference:
            fields.stepsUpward =
                static_cast<const TreeRangeInternalReferenceNode*>(node)->GetStepsUpward();
            break;
        default:
            break;
    }
    const auto& children = node->GetChildren();
    fields.children.reserve(children.size());
    static const StoredTreePtr noNode;
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Children are paired by position. When X is put before A and B, A is compared with the
        // former X place, which held A's neighbour order differently: A meets A's old slot only if
        // nothing was inserted ahead of it. Shifted nodes may be made anew, while their ranges are
        // still found through the table.
        const bool before = previous && i < previous->GetChildren().size();
        fields.children.push_back(
            storeNode(*children[i], before ? previous->GetChildren()[i] : noNode, encoded));
    }
    // Shared with the previous state when nothing of it changed.
    if (previous && previous->GetFields() == fields) return previous;
    return std::make_shared<const StoredNode>(std::move(fields), account);
}

// The references are resolved here because storeNode resolves them as well; otherwise the forms
// would fall out of step with the ranges. The result may be previous itself when nothing changed.
StoredTreePtr TreeStore::Store(const Tree& tree, const StoredTreePtr& previous) {
    EncodedRanges encoded(tree.GetRoot(), true);
    return storeNode(tree.GetRoot(), previous, encoded);
}

// An estimate, not a measurement: a flat amount per node, the capacities of the texts, and per
// used weight one group with two pointers and a key. External references are not followed, so
// their targets are not added.
std::size_t estimatedTreeBytes(const Tree& tree) {
    std::size_t bytes = sizeof(Tree);
    // Held in a std::function so that the lambda can call itself for the children.
    std::function<void(const TreeNode&)> walk = [&](const TreeNode& node) {
        bytes += 96 + node.GetNote().capacity();
        if (node.GetNodeType() == TreeNodeType::Range) {
            const auto& range = static_cast<const TreeRangeNode&>(node);
            bytes += sizeof(TreeRangeNode) + range.GetName().capacity();
            bytes += range.GetRange().GetUsedWeights().size() *
                     (sizeof(HandRange::HandGroup) + 2 * sizeof(void*) + sizeof(int));
        }
        for (const auto& child : node.GetChildren()) walk(*child);
    };
    walk(tree.GetRoot());
    return bytes;
}

}  // namespace backend::serialization
