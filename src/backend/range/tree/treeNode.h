#pragma once

// The nodes of a range tree. Every node is owned by its parent through the parent's children;
// the root of a tree is a Base node (backend::range::Tree).
//
// Whoever puts a node among a parent's children sets the node's parent, inserts it and then calls
// its afterInsertAction (AddChild, InsertChild, AddChildNode and InsertChildNode do all three).

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace backend::range {

class TreeRangeNode;
class TreeRangeInternalReferenceNode;

enum class TreeNodeType : int {
    Base = 0,
    Folder = 1,
    Range = 2,
    ExternalReference = 3,
    InternalReference = 4,
};

class TreeNode {
public:
    using Children = std::vector<std::unique_ptr<TreeNode>>;

    // An empty Base node without parent.
    TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;
    // Destroys the children from the last to the first, each with its own subtree.
    virtual ~TreeNode();

    // ----- Virtual operations. -----
    // A deep copy of the node and its subtree, without parent. Internal references in the
    // subtree whose target lies above the copied node stay detached until the copy is inserted.
    virtual std::unique_ptr<TreeNode> Clone() const;
    // Same shape and equal contents node by node; an external reference on either side is
    // replaced by its target.
    virtual bool EqualSubTreeContentResolvingExternalReferences(const TreeNode& other) const;
    virtual TreeNodeType GetNodeType() const;
    // A deep copy whose parent is the new parent; the copy is not yet among the new parent's
    // children (the caller inserts it). Internal references find their targets again by
    // distance, from the new parent upwards.
    virtual std::unique_ptr<TreeNode> CloneWithParent(TreeNode& newParent) const;
    // Called right after the node was placed among its parent's children.
    virtual void afterInsertAction();

    // ----- Fields. -----
    const TreeNode* GetParent() const { return parent; }
    TreeNode* GetParent() { return parent; }
    const Children& GetChildren() const { return children; }
    const std::string& GetNote() const { return note; }
    void SetNote(std::string text) { note = std::move(text); }

    // The parent's children in order without this node. Throws std::logic_error for a node
    // without parent.
    std::vector<TreeNode*> GetSiblings();
    std::vector<const TreeNode*> GetSiblings() const;

    // Position of the child among the children, -1 when it is not a child of this node.
    int GetChildPosition(const TreeNode* child) const;

    // ----- Changing the children. -----
    // Takes the child out of the children (the others keep their order) and hands over its
    // ownership. The released node has no parent afterwards; internal references in its subtree
    // whose target lies above it are detached and find their target again by distance when the
    // subtree is inserted somewhere. Throws std::logic_error when it is not a child.
    std::unique_ptr<TreeNode> releaseChild(const TreeNode* child);
    // Moves the child offset places, towards the end for a positive offset. Throws
    // std::logic_error when it is not a child and std::out_of_range when the new position is
    // outside the children.
    void MoveChildBy(const TreeNode& child, int offset);
    // Puts the replacement at the child's position (its parent becomes this node); the old child
    // is destroyed. No afterInsertAction is called. Throws std::logic_error when the child is not
    // a child of this node or the replacement is null or cannot be placed here.
    void ExchangeChild(const TreeNode& child, std::unique_ptr<TreeNode> replacement);

    // Creates a T from the arguments, appends it and returns it.
    template <class T, class... Args>
    T* AddChild(Args&&... args) {
        auto node = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = node.get();
        AddChildNode(std::move(node));
        return raw;
    }
    // Creates a T from the arguments and inserts it at the position (0 to the number of
    // children). Throws std::out_of_range for any other position.
    template <class T, class... Args>
    T* InsertChild(int position, Args&&... args) {
        checkInsertPosition(position);
        auto node = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = node.get();
        InsertChildNode(position, std::move(node));
        return raw;
    }
    // Appends or inserts an existing node (a released node, a clone): sets its parent, inserts
    // it and calls its afterInsertAction; the ranges below internal references in it whose
    // target lies above the new place are put through the tree rules as well. Throws
    // std::logic_error for a null node, for a node whose subtree holds this node, or when an
    // internal reference in the node's subtree would have no range node as its target here; the
    // node is left with the caller then.
    TreeNode* AddChildNode(std::unique_ptr<TreeNode>&& node);
    TreeNode* InsertChildNode(int position, std::unique_ptr<TreeNode>&& node);

protected:
    // The first step of a copy: the note and the new parent, no children yet.
    TreeNode(const TreeNode& source, TreeNode* newParent);
    // The second step of a copy: appends copies of the source's children in order. Each copied
    // child keeps exactly the content of its source; the tree rules are not run again.
    void copyChildrenFrom(const TreeNode& source);

private:
    using TargetAssignments =
        std::vector<std::pair<TreeRangeInternalReferenceNode*, TreeRangeNode*>>;

    void checkInsertPosition(int position) const;
    int positionOfChild(const TreeNode& child) const;
    // Checks that the node can be placed below this node (throws std::logic_error otherwise)
    // and returns the targets of its detached internal references at that place.
    TargetAssignments prepareInsertion(TreeNode& node);

    TreeNode* parent = nullptr;
    Children children;
    std::string note;
};

}  // namespace backend::range
