#pragma once

// The common base of the nodes of an EV/FE decision tree, the table every node refers to and the
// numeric node and action kinds.
//
// A tree describes one hand: a root; below it the first player node (player 0, who posts the
// small blind), board-card nodes or one end node; a player node holds actions of that player; an
// action holds at most one player node (the next to act), board-card nodes or one end node; a
// board-card node holds one player node, further board-card nodes or one end node; an end node
// (showdown) is a leaf. The players' ranges live in range trees owned outside the EV/FE tree;
// every node reaches the range-tree node that holds a player's range at that point of the hand.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/intensiveCalculations/equityCore.h"

namespace backend::range {
class TreeNode;
}

namespace backend::evFe {

// Stored and compared as plain numbers.
enum class NodeType : int {
    Root = 0,
    Player = 1,
    Action = 2,
    BoardCard = 3,
    EquityEvaluation = 4,
};

enum class ActionType : int {
    Raise = 0,  // bets, raises and blind posts
    Call = 1,
    Fold = 2,
    Check = 3,
};

// The table of one tree; every node of the tree points at the same instance, which its owner
// (the Orchestrator) keeps at a fixed address.
struct TableProperties {
    double smallBlind = 0.0;
    double bigBlind = 0.0;
    // Seats 0 to numberOfPlayers - 1; 0 posts the small blind, 1 the big blind.
    int numberOfPlayers = 0;
    std::string currencySymbol;
};

using MultiEquityEvaluation = backend::intensiveCalculations::MultiEquityEvaluation;

struct LineMoney;

using NodeIdentity = std::uint64_t;

class TreeNode {
public:
    using Children = std::vector<std::unique_ptr<TreeNode>>;

    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;
    // Destroys the children.
    virtual ~TreeNode();

    // A new node of the same kind with this node's own settings and the same table, holding a
    // clone of every child. Range-tree pointers and key figures are shared by value.
    virtual std::unique_ptr<TreeNode> Clone() const = 0;
    virtual NodeType GetNodeType() const = 0;

    // ----- Evaluation (accumulators and key figures). -----
    // Resets the evaluation accumulators of the subtree; the base calls it on every child.
    virtual void InitializeEvaluation();
    // Pushes one sample (one two-card mask per player, 0 for none; a five-card board) into the
    // subtree.
    virtual void EvaluateSample(const std::vector<unsigned long long>& hands,
                                const unsigned long long& board,
                                const unsigned long long& deadCards, double weight,
                                int dealOrder) = 0;
    // Recomputes the key figures of the node from its subtree, the subtree first.
    virtual void UpdateKeyFigures() = 0;
    // The stored expected value of the player (0 to numberOfPlayers - 1).
    virtual std::optional<double> GetExpectedValue(int player) const;
    virtual std::optional<std::reference_wrapper<const MultiEquityEvaluation>>
    GetEquityEvaluations() const;

    // The range-tree node that holds the player's range at this node; the base asks the parent
    // and gives null without parent.
    virtual backend::range::TreeNode* GetRangeNode(int player) const;
    // Called right after the node was appended to a parent; does nothing here.
    virtual void afterInsertAction();

    // ----- Structure. -----
    const TableProperties* GetTableProperties() const { return tableProperties; }
    const TreeNode* GetParent() const { return parent; }
    TreeNode* GetParent() { return parent; }
    const Children& GetChildren() const { return children; }
    // The parent's children other than this node, in the parent's order; empty without parent.
    std::vector<const TreeNode*> GetSiblings() const;

    // Sets the child's parent, appends it at the end of the children and calls its
    // afterInsertAction. Returns the appended node.
    TreeNode* AppendChild(std::unique_ptr<TreeNode> child);
    // Takes the child out of the children (the others keep their order) and hands it over; null
    // when it is not a child of this node.
    std::unique_ptr<TreeNode> releaseChild(const TreeNode* child);

    // A number that changes with every AppendChild and releaseChild of any tree: while it stays,
    // no tree changed its shape.
    static std::uint64_t ShapeEdits();

    // ----- Identity. -----
    // Which node of the analysis this is: a number no other node made in this process was given,
    // kept by a clone and carried by the history's stored form of the tree, so that a tree
    // restored from it (undo, redo, a history selection) gives each node the identity it had
    // when it was stored. Never 0. Two nodes of one tree never share it (a clone appended to the
    // tree it came from aside).
    NodeIdentity GetIdentity() const { return identity; }
    // For the reader of the stored form only: the node becomes the one stored with that identity.
    void SetIdentity(NodeIdentity value) { identity = value; }
    // A number never handed out before in this process.
    static NodeIdentity NewIdentity();

    // Drops the money figures kept for the node and every node below it (lineMoney.h): to be
    // called after an edit that changes the money of the line down to the node.
    void DropLineMoney();

    // ----- Key figures as stored. -----
    const MultiEquityEvaluation& GetStoredEquityEvaluations() const { return equityEvaluations; }
    const std::vector<double>& GetStoredExpectedValues() const { return expectedValues; }

protected:
    // No parent, no children, zero key figures (numberOfPlayers zeros as expected values).
    explicit TreeNode(const TableProperties* tableProperties);

    // The number of seats of the table, 0 without table.
    int numberOfPlayers() const { return tableProperties ? tableProperties->numberOfPlayers : 0; }
    // Appends a clone of every child of the source to this node, in order.
    void cloneChildrenFrom(const TreeNode& source);
    // Copies the source's key figures.
    void copyKeyFiguresFrom(const TreeNode& source);
    // A clone is the same node of the analysis as its source.
    void keepIdentityOf(const TreeNode& source) { identity = source.identity; }

    // The mean of the children's key figures, weighted by the sample weight that reached each
    // child; each child is updated first.
    std::pair<MultiEquityEvaluation, std::vector<double>> getEquityAndEVForMultipleChildren() const;

    const TableProperties* tableProperties;
    TreeNode* parent = nullptr;
    Children children;

    // Key figures, written by the evaluation.
    MultiEquityEvaluation equityEvaluations{};
    std::vector<double> expectedValues;

private:
    friend const LineMoney& lineMoneyAt(const TreeNode& node);

    // The line's money down to this node, made on first demand; while it is valid, so are the
    // figures of every node above.
    mutable std::unique_ptr<LineMoney> lineMoney;
    mutable std::atomic<bool> lineMoneyValid{false};
    NodeIdentity identity = NewIdentity();
};

}  // namespace backend::evFe
