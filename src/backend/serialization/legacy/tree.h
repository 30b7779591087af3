#pragma once
// The previous generation's range tree: folders and named legacy hand ranges in one table whose
// positions are the node indices. Every range carries the tree's rules through its element filter
// and post-alteration notifier: a range below a range holds only what its parent holds, and an
// exclusive range keeps apart from its sibling ranges, by refusing what they hold (Block) or by
// taking it from them (Overwrite).
//
// Indices are checked before anything changes: an index that names no node throws
// std::out_of_range "node index out of range", a node of the wrong kind std::logic_error "node is
// not a range" or "node is not a folder". kNoNode is the parent of a top-level node and means
// the whole tree where an operation takes a node index. A removal renumbers every later node.
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/range/tree/colorPair.h"
#include "backend/serialization/legacy/handRange.h"

namespace backend::serialization::legacy {

inline constexpr unsigned kNoNode = 0xFFFFFFFFu;

// Only Block is tested for; any other value behaves as Overwrite.
enum class TreeInsertMode : std::uint32_t { Overwrite = 0, Block = 1 };

class Tree;

class TreeNode {
public:
    TreeNode(Tree& tree, unsigned index, unsigned parent);
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;
    virtual bool IsFolder() const = 0;
    virtual bool IsRange() const = 0;
    virtual ~TreeNode() = 0;

    Tree& GetTree() { return tree; }
    const Tree& GetTree() const { return tree; }
    unsigned GetIndexInTree() const { return indexInTree; }
    void SetIndexInTree(unsigned index) { indexInTree = index; }
    unsigned GetParentIndex() const { return parentIndex; }
    void SetParentIndex(unsigned index) { parentIndex = index; }
    // Null for a top-level node.
    TreeNode* GetParentNode();
    const TreeNode* GetParentNode() const;
    std::vector<unsigned>& GetChildIndices() { return childIndices; }
    const std::vector<unsigned>& GetChildIndices() const { return childIndices; }
    // Before the entry at the position, or appended when the position is past the end.
    void AddChildIndex(unsigned child, unsigned position);
    // Removes every entry equal to the child; the position of the last one removed, 0 if none.
    unsigned RemoveChildIndex(unsigned child);
    // The parent's child list without the first entry naming this node; empty at top level.
    std::vector<unsigned> GetSiblingIndices() const;

private:
    Tree& tree;
    unsigned indexInTree;
    unsigned parentIndex;
    std::vector<unsigned> childIndices;
};

class TreeFolderNode : public TreeNode {
public:
    TreeFolderNode(Tree& tree, unsigned index, unsigned parent, std::string name);
    bool IsFolder() const override { return true; }
    bool IsRange() const override { return false; }
    const std::string& GetName() const { return name; }
    void SetName(const std::string& newName) { name = newName; }

private:
    std::string name;
};

class TreeRangeNode : public TreeNode {
public:
    TreeRangeNode(Tree& tree, unsigned index, unsigned parent, std::string name, HandRange range,
                  const backend::range::ColorPair& color, bool exclusive, TreeInsertMode mode);
    bool IsFolder() const override { return false; }
    bool IsRange() const override { return true; }

    HandRange& GetRange() { return range; }
    const HandRange& GetRange() const { return range; }
    // Every class passes the node's filter, then the notifier runs once.
    void ChangeRange(HandSet hands);
    void ChangeElementSuits(Element::Values values, bool suited, unsigned mask);
    const std::string& GetName() const { return name; }
    void ChangeName(const std::string& newName) { name = newName; }
    const backend::range::ColorPair& GetColor() const { return color; }
    void SetColor(const backend::range::ColorPair& newColor) { color = newColor; }
    bool IsExclusive() const { return exclusive; }
    TreeInsertMode GetInsertMode() const { return insertMode; }
    // Combinations as a fraction of the parent range's; NaN without a parent range.
    float GetParentRangePercentage() const;

private:
    std::string name;
    HandRange range;
    backend::range::ColorPair color;
    bool exclusive;
    TreeInsertMode insertMode;
};

class TreeInternalMemento {
public:
    struct NodeInformation {
        bool isRange = false;
        unsigned parentIndex = kNoNode;
        std::vector<unsigned> childIndices;
        std::string name;
        std::vector<unsigned> elementSuits;
        backend::range::ColorPair color;
        bool exclusive = false;
        TreeInsertMode insertMode = TreeInsertMode::Overwrite;

        NodeInformation() = default;
        NodeInformation(unsigned parentIndex, std::vector<unsigned> childIndices, std::string name);
        NodeInformation(unsigned parentIndex, std::vector<unsigned> childIndices, std::string name,
                        std::vector<unsigned> elementSuits, const backend::range::ColorPair& color,
                        bool exclusive, TreeInsertMode insertMode);
    };

    TreeInternalMemento() = default;
    explicit TreeInternalMemento(std::vector<NodeInformation> nodes) : nodes(std::move(nodes)) {}
    const std::vector<NodeInformation>& GetNodeInformation() const { return nodes; }
    void SetNodeInformation(std::vector<NodeInformation> newNodes) { nodes = std::move(newNodes); }

private:
    std::vector<NodeInformation> nodes;
};

using NodeTable = std::vector<std::unique_ptr<TreeNode>>;

// The memento entry of the node at the index, indices shifted down by offset.
TreeInternalMemento::NodeInformation processNode(const NodeTable& nodes, unsigned index,
                                                 unsigned offset);

class Tree {
public:
    using IndexChangeSignal = boost::signals2::signal<void(unsigned, unsigned)>;
    using IndexRemovalSignal = boost::signals2::signal<void(unsigned)>;

    Tree() = default;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    ~Tree();

    void AddFolder(unsigned parent, const std::string& name, unsigned position);
    // With generateColor, a colour unused in the new range's family ("All colors in use." as
    // std::logic_error when none is left; the tree stays as it was).
    TreeRangeNode& InsertNewEmptyExclusiveRange(unsigned parent, const std::string& name,
                                                TreeInsertMode mode, bool generateColor,
                                                backend::range::ColorPair color, unsigned position);
    TreeRangeNode& InsertNewEmptyNonExclusiveRange(unsigned parent, const std::string& name,
                                                   bool generateColor,
                                                   const backend::range::ColorPair& color,
                                                   unsigned position);
    void RemoveItem(unsigned index);
    // Duplicate indices count once.
    void RemoveItems(const std::vector<unsigned>& indices);
    // std::invalid_argument "node cannot be moved below itself" when the new parent is the node
    // or lies below it. Either parent may be the top level.
    void MoveNode(unsigned index, unsigned newParent, unsigned position);
    void Clear();
    void ChangeFolder(unsigned index, const std::string& name);
    void ChangeRangeName(unsigned index, const std::string& name);
    void ChangeRangeElementSuits(unsigned index, Element::Values values, bool suited,
                                 unsigned mask);

    TreeNode& GetNode(unsigned index);
    const TreeNode& GetNode(unsigned index) const;
    HandRange& GetRange(unsigned index);
    const HandRange& GetRange(unsigned index) const;
    unsigned GetNumberOfNodes() const { return static_cast<unsigned>(nodes.size()); }
    std::vector<unsigned> GetTopLevelNodeIDs() const;

    boost::signals2::connection RegisterForIndexChangeSignal(
        const IndexChangeSignal::slot_type& slot) const;
    void UnregisterForIndexChangeSignal(boost::signals2::connection connection) const;
    boost::signals2::connection RegisterForIndexRemovalSignal(
        const IndexRemovalSignal::slot_type& slot) const;
    void UnregisterForIndexRemovalSignal(boost::signals2::connection connection) const;

    // Whole tree only ("Subtrees cannot be created internally yet." otherwise).
    TreeInternalMemento CreateInternalMemento(unsigned index) const;
    // Whole tree only ("Subtrees cannot be used for restoring yet." otherwise). The memento is
    // checked in full before the tree changes; a damaged one throws RangeSerializeError.
    void RestoreFromMemento(const TreeInternalMemento& memento, unsigned index);

    // Legacy range-tree XML of the whole tree (kNoNode) or of one node's subtree.
    std::string CreateXMLMemento(unsigned index) const;
    // The whole tree (kNoNode) or one node's content and children read from XML text; on a
    // failure the tree stays as it was.
    void RestoreFromMemento(const std::string& text, unsigned index);
    // Nodes read from XML text inserted below the node from the position on.
    void InsertFromMemento(const std::string& text, unsigned index, unsigned position);

    const NodeTable& GetNodes() const { return nodes; }

    // Node lookups with the checks named above.
    TreeRangeNode& rangeNode(unsigned index);
    const TreeRangeNode& rangeNode(unsigned index) const;
    TreeFolderNode& folderNode(unsigned index);
    void checkIndex(unsigned index) const;
    void checkParent(unsigned parent) const;

    // Replaces every node with a copy of the other tree's nodes (kinds, indices, links, names,
    // colours, flags, masks); the rules are installed anew. Signals keep their slots.
    void copyFrom(const Tree& other);

private:
    friend class TreeNode;

    void appendRangeNode(unsigned parent, const std::string& name,
                         const backend::range::ColorPair& color, bool exclusive,
                         TreeInsertMode mode, HandRange range);
    void deleteNodesWithoutUnlinking(std::vector<unsigned> work);
    void installRules(TreeRangeNode& node);
    bool isBelow(unsigned node, unsigned ancestor) const;

    static unsigned filterByParentRange(const TreeRangeNode& node, const Element& candidate);
    static unsigned filterBySiblingRanges(const TreeRangeNode& node, const Element& candidate);
    static unsigned filterByParentAndSiblingRanges(const TreeRangeNode& node,
                                                   const Element& candidate);
    static void revalidateChildRanges(TreeRangeNode& node);
    static void revalidateSiblingRanges(TreeRangeNode& node);
    static void revalidateSiblingRangesAndChildRanges(TreeRangeNode& node);

    NodeTable nodes;
    mutable IndexChangeSignal indexChangeSignal;
    mutable IndexRemovalSignal indexRemovalSignal;
};

}  // namespace backend::serialization::legacy
