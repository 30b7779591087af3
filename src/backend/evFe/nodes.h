#pragma once

// The node kinds of an EV/FE tree and the chooser that routes a sampled board to the right
// board-card child.
//
// Money is set only by the root's stacks and pot and each raise's raise-by: stacks, pots, call and
// raise amounts follow from them, made once per node from its parent's and kept until an edit
// above drops them (lineMoney.h, moneyFunctions.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/evFe/treeNode.h"
#include "backend/intensiveCalculations/finishingOrders/finePlayerRanks.h"

namespace backend::range {
class TreeNode;
class TreeRangeNode;
class TreeRangeInternalReferenceNode;
}  // namespace backend::range

namespace backend::evFe {

class BoardCardNode;

// Picks the board-card child of its owner (a root, action or board-card node) that admits a
// sampled five-card board, given the deal order (0 to 19: which two of the five cards are turn
// and river).
class BoardCardNodeChooser {
public:
    explicit BoardCardNodeChooser(TreeNode& owner) : owner(owner) {}
    BoardCardNodeChooser(const BoardCardNodeChooser&) = delete;
    BoardCardNodeChooser& operator=(const BoardCardNodeChooser&) = delete;

    // With exactly one child: that child (whatever its kind and cards; null when it is not a
    // board-card node). Otherwise the board cut down to the first child's card count by the deal
    // order, and the first child that admits it; null when none does.
    BoardCardNode* SelectBoardCardNode(std::uint64_t board, int dealOrder) const;
    // The single-child rule as the evaluation needs it: the child the sample goes to, of any kind.
    TreeNode* SelectChild(std::uint64_t board, int dealOrder) const;

    // The two card numbers (1 = highest card of the board) of each pair of the deal orders.
    static constexpr int kDealPairs[10][2] = {{2, 1}, {3, 1}, {3, 2}, {4, 1}, {4, 2},
                                              {4, 3}, {5, 1}, {5, 2}, {5, 3}, {5, 4}};

private:
    TreeNode& owner;
};

class RootNode final : public TreeNode {
public:
    // Takes the vectors over: one base range node (not owned) and one initial stack per player.
    RootNode(const TableProperties* tableProperties,
             std::vector<backend::range::TreeRangeNode*> baseRangeNodes,
             std::vector<double> stackSizes, double potSize);

    std::unique_ptr<TreeNode> Clone() const override;
    NodeType GetNodeType() const override { return NodeType::Root; }
    void EvaluateSample(const std::vector<unsigned long long>& hands,
                        const unsigned long long& board, const unsigned long long& deadCards,
                        double weight, int dealOrder) override;
    void UpdateKeyFigures() override;
    backend::range::TreeNode* GetRangeNode(int player) const override;

    double GetStackSize(int player) const;
    double GetPotSize() const { return potSize; }
    const std::vector<double>& GetStackSizes() const { return stackSizes; }
    void SetStackSizes(const std::vector<double>& sizes);
    void SetStackSize(int player, double size);
    void SetPotSize(double size);
    const std::vector<backend::range::TreeRangeNode*>& GetBaseRangeNodes() const {
        return baseRangeNodes;
    }
    void SetBaseRangeNodes(std::vector<backend::range::TreeRangeNode*> nodes) {
        baseRangeNodes = std::move(nodes);
    }
    const BoardCardNodeChooser& GetChooser() const { return chooser; }

private:
    double potSize;
    std::vector<backend::range::TreeRangeNode*> baseRangeNodes;
    std::vector<double> stackSizes;
    BoardCardNodeChooser chooser{*this};
};

class PlayerNode final : public TreeNode {
public:
    PlayerNode(int player, const TableProperties* tableProperties);

    std::unique_ptr<TreeNode> Clone() const override;
    NodeType GetNodeType() const override { return NodeType::Player; }
    void EvaluateSample(const std::vector<unsigned long long>& hands,
                        const unsigned long long& board, const unsigned long long& deadCards,
                        double weight, int dealOrder) override;
    void UpdateKeyFigures() override;

    int GetPlayer() const { return player; }
    void SetName(std::string value) { name = std::move(value); }
    const std::optional<std::string>& GetName() const { return name; }

    // Taken from the parent: a root's stack and pot, an action's values after it, a board-card
    // node's; 0 without parent.
    double GetStackSize(int player) const;
    double GetPotSize() const;

private:
    int player;
    std::optional<std::string> name;
};

class ActionNode : public TreeNode {
public:
    std::unique_ptr<TreeNode> Clone() const override = 0;
    NodeType GetNodeType() const override { return NodeType::Action; }
    void EvaluateSample(const std::vector<unsigned long long>& hands,
                        const unsigned long long& board, const unsigned long long& deadCards,
                        double weight, int dealOrder) override;
    // The mean of the children, then the actor's payment at this action taken off his EV (a
    // folder's EV is 0).
    void UpdateKeyFigures() override;
    backend::range::TreeNode* GetRangeNode(int player) const override;

    virtual ActionType GetActionType() const = 0;
    virtual double GetStackSizeBefore(int player) const = 0;
    double GetStackSizeAfter(int player) const;
    virtual double GetPotSizeBefore() const = 0;
    double GetPotSizeAfter() const;

    // The actor.
    int GetPlayer() const { return player; }
    // One per player: the actor's range node for this action, internal references for the
    // others (owned by the range trees).
    const std::vector<backend::range::TreeNode*>& GetRangeNodes() const { return rangeNodes; }
    const BoardCardNodeChooser& GetChooser() const { return chooser; }

protected:
    ActionNode(int player, std::vector<backend::range::TreeNode*> rangeNodes,
               const TableProperties* tableProperties);

    // The parent player node's stack and pot (0 without such a parent).
    double stackAtParent(int player) const;
    double potAtParent() const;

    int player;
    std::vector<backend::range::TreeNode*> rangeNodes;
    BoardCardNodeChooser chooser{*this};
};

// Bets, raises and the blind posts.
class RaiseNode final : public ActionNode {
public:
    RaiseNode(int player, std::vector<backend::range::TreeNode*> rangeNodes,
              const TableProperties* tableProperties);

    std::unique_ptr<TreeNode> Clone() const override;
    ActionType GetActionType() const override { return ActionType::Raise; }
    double GetStackSizeBefore(int player) const override;
    double GetPotSizeBefore() const override;

    // Money by which the action raises the street's current raise-to.
    double GetRaiseBy() const { return raiseBy; }
    // The street's raise-to before this action plus raise-by.
    double GetRaiseTo() const;
    double GetMinRaiseBy() const;
    double GetMinRaiseTo() const;
    double GetMaxRaiseBy() const;
    double GetMaxRaiseTo() const;
    // Stores the raise-by that reaches the raise-to, clamped to the allowed limits (blind posts
    // always get the blind).
    void SetRaiseSizeTo(double raiseTo);

private:
    double raiseBy = 0.0;
};

class CallNode final : public ActionNode {
public:
    CallNode(int player, std::vector<backend::range::TreeNode*> rangeNodes,
             const TableProperties* tableProperties);

    std::unique_ptr<TreeNode> Clone() const override;
    ActionType GetActionType() const override { return ActionType::Call; }
    double GetStackSizeBefore(int player) const override;
    double GetPotSizeBefore() const override;

    // What the caller adds (all in for less with a short stack).
    double GetCallBy() const;
    // The caller's investment on the street after the call.
    double GetCallTo() const;
};

class FoldNode final : public ActionNode {
public:
    FoldNode(int player, std::vector<backend::range::TreeNode*> rangeNodes,
             const TableProperties* tableProperties);

    std::unique_ptr<TreeNode> Clone() const override;
    ActionType GetActionType() const override { return ActionType::Fold; }
    double GetStackSizeBefore(int player) const override;
    double GetPotSizeBefore() const override;
};

class CheckNode final : public ActionNode {
public:
    CheckNode(int player, std::vector<backend::range::TreeNode*> rangeNodes,
              const TableProperties* tableProperties);

    std::unique_ptr<TreeNode> Clone() const override;
    ActionType GetActionType() const override { return ActionType::Check; }
    double GetStackSizeBefore(int player) const override;
    double GetPotSizeBefore() const override;
};

class BoardCardNode final : public TreeNode {
public:
    // Keeps the references (one per player, owned by the range trees), then SetCards.
    BoardCardNode(std::vector<backend::range::TreeRangeInternalReferenceNode*> rangeReferences,
                  std::uint64_t cards, std::uint64_t deadCards, int numberOfBoardCards,
                  const TableProperties* tableProperties);

    std::unique_ptr<TreeNode> Clone() const override;
    NodeType GetNodeType() const override { return NodeType::BoardCard; }
    void EvaluateSample(const std::vector<unsigned long long>& hands,
                        const unsigned long long& board, const unsigned long long& deadCards,
                        double weight, int dealOrder) override;
    void UpdateKeyFigures() override;
    backend::range::TreeNode* GetRangeNode(int player) const override;

    // Fixes the cards and the card count (3 flop, 4 turn, 5 river); the board list becomes every
    // board of that many cards that holds the cards and avoids the dead cards, ascending. The
    // dead cards are not kept (deadCards reads 0 afterwards). The change is carried to the nearest
    // board-card nodes below.
    void SetCards(std::uint64_t cards, std::uint64_t deadCards, int numberOfBoardCards);
    // Whether the board list holds exactly this board.
    bool ContainsBoard(const std::uint64_t& board) const;
    bool IsCardWiseChildOf(const BoardCardNode& parent) const;
    // Whether the two board lists share a board.
    bool Overlaps(const BoardCardNode& other) const;

    std::uint64_t GetCards() const { return cards; }
    std::uint64_t GetDeadCards() const { return deadCards; }
    int GetNumberOfBoardCards() const { return numberOfBoardCards; }
    const std::vector<std::uint64_t>& GetBoards() const { return *boards; }
    const std::vector<backend::range::TreeRangeInternalReferenceNode*>& GetRangeReferences() const {
        return rangeReferences;
    }
    const BoardCardNodeChooser& GetChooser() const { return chooser; }

    // From the nearest ancestor that is not a board-card node: the root's stack and pot, or an
    // action's values after it; 0 otherwise.
    double GetStackSize(int player) const;
    double GetPotSize() const;

private:
    std::uint64_t cards = 0;
    std::uint64_t deadCards = 0;
    int numberOfBoardCards = 0;
    // Ascending. Nodes without cards and dead cards share one process-wide list per card count
    // (a river list holds 2,598,960 boards).
    std::shared_ptr<const std::vector<std::uint64_t>> boards;
    BoardCardNodeChooser chooser{*this};
    std::vector<backend::range::TreeRangeInternalReferenceNode*> rangeReferences;
};

// The end of a path: a showdown of every player's hand on the board.
class EquityEvaluationNode final : public TreeNode {
public:
    explicit EquityEvaluationNode(const TableProperties* tableProperties);

    std::unique_ptr<TreeNode> Clone() const override;
    NodeType GetNodeType() const override { return NodeType::EquityEvaluation; }
    void InitializeEvaluation() override;
    void EvaluateSample(const std::vector<unsigned long long>& hands,
                        const unsigned long long& board, const unsigned long long& deadCards,
                        double weight, int dealOrder) override;
    void UpdateKeyFigures() override;

    const backend::intensiveCalculations::FinePlayerRanks& GetFinePlayerRanks() const {
        return finePlayerRanks;
    }
    // Player indices by eligible money, largest first (after InitializeEvaluation).
    const std::vector<int>& GetPlayerOrder() const { return playerOrder; }
    // Adds showdowns gathered elsewhere (the evaluation drivers keep their own accumulators and
    // hand them over before every update): equity weights in player numbering and the weights of
    // the finishing-order slots by this node's positions (at most 512 entries).
    void AddShowdowns(const MultiEquityEvaluation& equity, const std::vector<double>& slotWeights);

private:
    backend::intensiveCalculations::FinePlayerRanks finePlayerRanks;
    std::vector<int> playerOrder;
};

// Carries a change of a board-card node's cards (old cards and count to new ones) to the nearest
// board-card nodes in the subtree of node: one that kept the count swaps the old cards for the new
// ones and keeps its own extra cards; one whose parent changed its count takes the new cards and
// count.
void propagateBoardCardChange(TreeNode& node, const std::uint64_t& oldCards,
                              const std::uint64_t& newCards, int oldNumber, int newNumber);

}  // namespace backend::evFe
