#pragma once

// The compact, immutable form in which the histories keep range trees.
//
// A stored tree is a graph of shared, read-only nodes: a node keeps its name, note, colours and
// flags, its range as a short list of (class, combinations) per weight group, and its children.
// A TreeStore makes the stored form of a live tree and shares with what it already holds: a node
// equal to the one at the same place of the tree it is given as the previous state is that node,
// and a range equal to any range the store holds is that range. An edit of one range of a large
// tree therefore costs the edited range (a few hundred bytes to a few kilobytes) and the nodes on
// the way to it, not the tree.
//
// Every piece counts its own size into the store's account while it lives, so that the owner of
// the store knows what its history holds and can keep it within a budget.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/tree/colorPair.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeNode.h"

namespace backend::serialization {

// What the pieces of one store hold together, in bytes.
struct StoreAccount {
    std::size_t heldBytes = 0;
};

// The groups of a range: per group its weight and the classes that hold combinations, with the
// cached weighted count. Immutable.
class StoredRange {
public:
    StoredRange(std::string bytes, std::shared_ptr<StoreAccount> account);
    ~StoredRange();
    StoredRange(const StoredRange&) = delete;
    StoredRange& operator=(const StoredRange&) = delete;

    // The encoded groups (see encodeRange).
    const std::string& Bytes() const { return bytes; }
    // The range as a plain range with exactly the stored groups and count.
    backend::range::HandRange Restore() const;
    // Writes the stored groups and count into the range as they are: no rule of a range in a
    // tree runs.
    void RestoreInto(backend::range::HandRange& range) const;
    std::size_t Size() const { return sizeof(*this) + bytes.capacity(); }

    // Appends the range's encoded form to out: its weighted count, then its groups in ascending
    // weight (equal ranges have equal groups parts).
    static void encodeRange(const backend::range::HandRange& range, std::string& out);
    // The groups part of an encoded form.
    static std::string_view groupsOf(const std::string& encoded);
    // Whether the encoded form holds the same groups as this range.
    bool SameGroups(const std::string& encoded) const;

private:
    std::string bytes;
    std::shared_ptr<StoreAccount> account;
};

class StoredNode;
using StoredTreePtr = std::shared_ptr<const StoredNode>;

// One node of a stored tree. A stored tree is its Base root. Immutable.
class StoredNode {
public:
    struct Fields {
        backend::range::TreeNodeType type = backend::range::TreeNodeType::Base;
        std::string name;
        std::string note;
        std::shared_ptr<const StoredRange> range;
        backend::range::ColorPair color;
        std::vector<std::pair<int, backend::range::ColorPair>> weightGroupColors;
        bool exclusive = false;
        bool weightModeEnabled = false;
        // Steps upward of an internal reference.
        int stepsUpward = 0;
        std::vector<StoredTreePtr> children;

        // Equal content, children compared by identity.
        bool operator==(const Fields& other) const;
    };

    StoredNode(Fields fields, std::shared_ptr<StoreAccount> account);
    ~StoredNode();
    StoredNode(const StoredNode&) = delete;
    StoredNode& operator=(const StoredNode&) = delete;

    const Fields& GetFields() const { return fields; }
    const std::vector<StoredTreePtr>& GetChildren() const { return fields.children; }

    // A complete, independent live tree of this stored tree (called on a Base root).
    backend::range::Tree Restore() const;
    // Makes the live tree exactly this stored tree. When the live tree still is exactly madeFrom
    // (the stored tree it was made from or pushed as; checked) and has the same shape, only the
    // nodes that differ are rewritten, in place; otherwise the tree is made anew. Returns whether
    // it was made anew (its nodes are others then).
    bool ApplyTo(backend::range::Tree& live, const StoredNode* madeFrom) const;
    // Whether the live tree is exactly this stored tree, node by node (a tree with external
    // references never is).
    bool Matches(const backend::range::Tree& live) const;
    // A live tree with only the root's first child, when that is a range node, without its
    // children: what a view of the player's own range needs. An empty tree otherwise.
    backend::range::Tree RestoreFirstRangeOnly() const;
    // Equal trees (what the range model's comparison resolving external references finds
    // equal): the same nodes, or nodes of equal content.
    bool Equals(const StoredNode& other) const;
    bool EqualsResolvingExternalReferences(const StoredNode& other) const { return Equals(other); }
    // Whether the live tree is equal to this stored tree (restored for the comparison).
    bool EqualsResolvingExternalReferences(const backend::range::Tree& tree) const {
        return Restore().EqualsResolvingExternalReferences(tree);
    }
    // The root's first child when it is a range node, null otherwise.
    const StoredNode* FirstRangeNode() const;
    std::size_t Size() const { return size; }

private:
    Fields fields;
    std::shared_ptr<StoreAccount> account;
    std::size_t size;
};

class EncodedRanges;

// Makes stored trees, sharing nodes with a previous state and ranges with every range it holds.
class TreeStore {
public:
    TreeStore();
    TreeStore(const TreeStore&) = delete;
    TreeStore& operator=(const TreeStore&) = delete;

    // The stored form of the tree. Nodes equal to those at the same place of previous (which may
    // be null) are previous's nodes; an external reference is stored as its target (the form in
    // which trees are compared).
    StoredTreePtr Store(const backend::range::Tree& tree, const StoredTreePtr& previous = {});

    // What the pieces made by this store (and the values accounted to it) hold now, wherever
    // they are kept.
    std::size_t HeldBytes() const { return account->heldBytes; }
    const std::shared_ptr<StoreAccount>& GetAccount() const { return account; }
    // Forgets ranges that no stored tree holds any more (called after pieces were dropped).
    void Prune();

private:
    StoredTreePtr storeNode(const backend::range::TreeNode& node, const StoredTreePtr& previous,
                            EncodedRanges& encoded);
    // The stored range of an encoded form: previous or a held range when equal.
    std::shared_ptr<const StoredRange> storeRange(
        const std::string& encoded, const std::shared_ptr<const StoredRange>& previous);

    std::shared_ptr<StoreAccount> account;
    std::unordered_multimap<std::size_t, std::weak_ptr<const StoredRange>> ranges;
    std::size_t rangesAtLastPrune = 0;
};

// A value kept behind a shared pointer whose size counts into the account while it lives.
template <typename T>
std::shared_ptr<const T> makeAccounted(T value, std::size_t bytes,
                                       std::shared_ptr<StoreAccount> account) {
    struct Holder {
        Holder(T&& held, std::size_t size, std::shared_ptr<StoreAccount> owner)
            : value(std::move(held)), bytes(size), account(std::move(owner)) {
            account->heldBytes += bytes;
        }
        ~Holder() { account->heldBytes -= bytes; }
        Holder(const Holder&) = delete;
        Holder& operator=(const Holder&) = delete;
        T value;
        std::size_t bytes;
        std::shared_ptr<StoreAccount> account;
    };
    auto holder = std::make_shared<Holder>(std::move(value), bytes, std::move(account));
    return std::shared_ptr<const T>(holder, &holder->value);
}

// The memory a live tree takes, roughly: its nodes, names and every weight group of its ranges.
std::size_t estimatedTreeBytes(const backend::range::Tree& tree);

}  // namespace backend::serialization
