#pragma once

// The board-hit category tree: which made hands and draws the players' ranges are split into on
// the board, how they are grouped into coloured selection groups, and the results of the last
// evaluation per category.
//
// The root's leading children are the group nodes; their rows are the selection group numbers
// that hand-strength nodes carry (NoGroup: none). The last group is the remainder group, which
// collects what no other group holds. Categories and hand-strength nodes follow the groups.
//
// Nodes own their children. The classes have no virtual destructor: every owning pointer uses
// BoardHitTreeNodeDeleter, which destroys a node as its actual kind, so deleting through a base
// pointer still frees the data of the derived kind. GUI thread only.

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "backend/intensiveCalculations/handStrength/boardHitEvaluation.h"

namespace ui {

class BoardHitTreeNode;
class BoardHitTreeModel;
class BoardHitTreeHandStrengthCustomSumNode;

// Destroys a node of any kind with its subtree, children last to first.
void deleteBoardHitTreeNodeRecursively(BoardHitTreeNode* node);

struct BoardHitTreeNodeDeleter {
    void operator()(BoardHitTreeNode* node) const { deleteBoardHitTreeNodeRecursively(node); }
};

template <typename Node>
using BoardHitTreeNodePtr = std::unique_ptr<Node, BoardHitTreeNodeDeleter>;

// Creates a node of the given kind behind an owning pointer of that kind.
template <typename Node, typename... Args>
BoardHitTreeNodePtr<Node> makeBoardHitTreeNode(Args&&... args) {
    return BoardHitTreeNodePtr<Node>(new Node(std::forward<Args>(args)...));
}

class BoardHitTreeNode {
    Q_GADGET
public:
    enum NodeType { Root = 10, Category = 20, HandStrength = 30, CustomSum = 35, Base = 40 };
    Q_ENUM(NodeType)
    // Selection groups that are no group node's row: a node in no group, and a category whose
    // counted children are not all in one group.
    enum SelectionGroupMarker { NoGroup = -1, MixedGroups = -2 };

    using Ptr = BoardHitTreeNodePtr<BoardHitTreeNode>;

    BoardHitTreeNode() = default;
    BoardHitTreeNode(const BoardHitTreeNode&) = delete;
    BoardHitTreeNode& operator=(const BoardHitTreeNode&) = delete;

    virtual NodeType GetNodeType() const { return Base; }
    // 0 for a root; otherwise the parent's depth plus 1 (a parent is required).
    virtual int GetDepth() const;

    // Adds the node as last child (or before the child at index; index = child count appends)
    // and returns it, now owned by this node.
    template <typename Node>
    Node* Append(BoardHitTreeNodePtr<Node> child) {
        return static_cast<Node*>(appendNode(Ptr(child.release())));
    }
    template <typename Node>
    Node* Insert(BoardHitTreeNodePtr<Node> child, int index) {
        return static_cast<Node*>(insertNode(Ptr(child.release()), index));
    }
    BoardHitTreeNode* GetChild(int index) const { return children_[index].get(); }
    // Removes and destroys the child; removing a group node renumbers the selection groups of
    // this node's subtree (decrementSelectionGroupsRecursively).
    void RemoveChildAt(int index);
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    // Row among the parent's children; -1 without a parent.
    int GetRowNumber() const;
    BoardHitTreeNode* GetParentNode() const { return parent_; }

    int GetSelectionGroup() const { return selectionGroup_; }
    void SetSelectionGroup(int group) { selectionGroup_ = group; }
    void SetSelectionGroupRecursively(int group);

protected:
    ~BoardHitTreeNode() = default;

private:
    friend void deleteBoardHitTreeNodeRecursively(BoardHitTreeNode* node);
    BoardHitTreeNode* appendNode(Ptr child);
    BoardHitTreeNode* insertNode(Ptr child, int index);

    std::vector<Ptr> children_;
    BoardHitTreeNode* parent_ = nullptr;
    int selectionGroup_ = NoGroup;
};

class BoardHitTreeRootNode final : public BoardHitTreeNode {
public:
    NodeType GetNodeType() const override { return Root; }
    int GetDepth() const override { return 0; }

private:
    friend void deleteBoardHitTreeNodeRecursively(BoardHitTreeNode* node);
    ~BoardHitTreeRootNode() = default;
};

class BoardHitTreeCategoryNode final : public BoardHitTreeNode {
public:
    explicit BoardHitTreeCategoryNode(QString label) : label(std::move(label)) {}
    NodeType GetNodeType() const override { return Category; }

    QString label;

private:
    friend void deleteBoardHitTreeNodeRecursively(BoardHitTreeNode* node);
    ~BoardHitTreeCategoryNode() = default;
};

class BoardHitTreeHandStrengthNode final : public BoardHitTreeNode {
public:
    using Evaluation = backend::intensiveCalculations::BoardHitCategory;

    BoardHitTreeHandStrengthNode(const Evaluation& evaluation, QString label)
        : evaluation(evaluation), label_(std::move(label)) {}
    NodeType GetNodeType() const override { return HandStrength; }

    const QString& GetLabel() const { return label_; }
    void SetLabel(QString label) { label_ = std::move(label); }

    // Definition (key) and results; the tree model overwrites the results in place.
    Evaluation evaluation;

private:
    friend void deleteBoardHitTreeNodeRecursively(BoardHitTreeNode* node);
    ~BoardHitTreeHandStrengthNode() = default;
    QString label_;
};

class BoardHitTreeHandStrengthCustomSumNode final : public BoardHitTreeNode {
public:
    using Evaluation = backend::intensiveCalculations::BoardHitCustomSum;

    BoardHitTreeHandStrengthCustomSumNode(QString label, QColor color, Evaluation data)
        : label_(std::move(label)), color_(color), data_(std::move(data)) {}
    NodeType GetNodeType() const override { return CustomSum; }

    const QString& GetLabel() const { return label_; }
    void SetLabel(QString label) { label_ = std::move(label); }
    QColor GetColor() const { return color_; }
    void SetColor(const QColor& color) { color_ = color; }
    bool GetIsRemainder() const { return remainder_; }
    void SetIsRemainder(bool remainder) { remainder_ = remainder; }
    const Evaluation& GetData() const { return data_; }
    Evaluation& GetData() { return data_; }
    void SetData(Evaluation data) { data_ = std::move(data); }

private:
    friend void deleteBoardHitTreeNodeRecursively(BoardHitTreeNode* node);
    ~BoardHitTreeHandStrengthCustomSumNode() = default;
    QString label_;
    QColor color_;
    Evaluation data_;
    bool remainder_ = false;
};

using BoardHitTreeRootPtr = BoardHitTreeNodePtr<BoardHitTreeRootNode>;

// After the group node of row removedGroup went: on the node and every descendant (pre-order)
// that group becomes NoGroup and higher groups move down by one; lower values and MixedGroups
// stay.
void decrementSelectionGroupsRecursively(BoardHitTreeNode& node, int removedGroup);

// The text of a node of any kind that has one (category, hand strength, group); empty otherwise.
QString boardHitTreeNodeLabel(const BoardHitTreeNode& node);

// The leading group nodes of the model's tree by row (stops at the first other child).
std::map<int, const BoardHitTreeHandStrengthCustomSumNode*> getCustomSumNodes(
    const BoardHitTreeModel& model);

namespace boardHitTreeModelHelperFunctions {

// Copies of the definitions (and current results) of every hand-strength node, pre-order.
std::vector<backend::intensiveCalculations::BoardHitCategory> getDetailHandEvaluations(
    const BoardHitTreeRootNode& root);

}  // namespace boardHitTreeModelHelperFunctions

}  // namespace ui
