#pragma once

// Everything one EV/FE analysis needs: the table, one range tree per player and the EV/FE tree,
// and the handles through which trees are built node by node under the tree rules.
//
// A player's range tree holds below its root one range node "base" (the range at the start of
// the hand); below it the range nodes follow the EV/FE tree: the player's own actions add
// exclusive range nodes named after the action ("raise", "call", "check", "fold") holding the
// part of his range that takes it; other players' actions and board-card nodes add internal
// references standing for his range as it was.

#include <string>
#include <vector>

#include "backend/evFe/tree.h"
#include "backend/range/tree/tree.h"

namespace backend::range {
class TreeRangeInternalReferenceNode;
class TreeRangeNode;
}  // namespace backend::range

namespace backend::serialization {
class EvFeInternalTreeMemento;
}  // namespace backend::serialization

namespace backend::evFe {

class Orchestrator;
class TreeEvaluationJob;

// A handle on one node of an orchestrator's tree. An add operation appends a node when the tree
// rules allow it and returns a handle on the new node; a refused one turns the handle it was
// called on into a null handle with the refusal code and returns a copy of it. Every operation on
// a null handle returns a null handle with the same code and changes nothing.
class OrchestratorNode {
public:
    enum Status : int {
        Ok = 0,
        ActionRefused = 1,
        PlayerRefused = 2,
        EquityEvaluationRefused = 3,
        BoardCardRefused = 4,
        // The tree holds kMaxTreeNodes nodes already.
        TreeFull = 5,
    };

    OrchestratorNode() = default;
    OrchestratorNode(TreeNode* node, Orchestrator* orchestrator, int status)
        : node(node), orchestrator(orchestrator), status(status) {}

    // A player node; refused with PlayerRefused (also for a player outside 0 to n - 1).
    OrchestratorNode AddPlayerNode(int player);
    // Sets the player's initial stack and base range first (they stay set when the node is
    // refused), then adds the player node.
    OrchestratorNode AddPlayerNode(int player, const std::string& rangeText, double stackSize);
    // An action of the player of the designated player node with the part of his range in the
    // text; raises and bets get their raise-to set (clamped) after the add.
    OrchestratorNode AddRaiseNode(const std::string& rangeText, double sizeTo);
    OrchestratorNode AddBetNode(const std::string& rangeText, double sizeTo);
    OrchestratorNode AddCallNode(const std::string& rangeText);
    OrchestratorNode AddCheckNode(const std::string& rangeText);
    OrchestratorNode AddFoldNode(const std::string& rangeText);
    // Cards and dead cards as card codes without separators ("AhKd7c"; empty: none). An invalid
    // card throws std::runtime_error("Invalid card.") before anything is created.
    OrchestratorNode AddBoardCardNode(const std::string& cards, const std::string& deadCards,
                                      int numberOfBoardCards);
    OrchestratorNode AddEquityEvaluationNode();
    // Removes the designated node and its subtree with their range-tree nodes; on the root only
    // the root's children go. The handle designates nothing afterwards.
    void RemoveNode();
    // A new internal reference per player under his range-tree node at the designated node.
    std::vector<backend::range::TreeRangeInternalReferenceNode*> createNewPlayerRangeRefNodes();

    TreeNode* node = nullptr;
    Orchestrator* orchestrator = nullptr;
    int status = Ok;

private:
    OrchestratorNode addActionNode(ActionType type, const std::string& rangeText);
    // Appends the node when the rules allow it; otherwise destroys it with the range-tree nodes
    // created for it and turns this handle into a null handle with the refusal code.
    OrchestratorNode appendOrRefuse(std::unique_ptr<TreeNode> child,
                                    const std::vector<backend::range::TreeNode*>& rangeNodes,
                                    int refusal);
    OrchestratorNode refuse(int refusal);
    // Whether the orchestrator's tree has no room for one more node.
    bool treeFull() const;
};

class Orchestrator {
public:
    // Throws std::invalid_argument unless 2 <= numberOfPlayers <= 10. A root without children,
    // empty base ranges and stacks of 0.
    Orchestrator(double smallBlind, double bigBlind, int numberOfPlayers, double potSize,
                 std::string currencySymbol);
    // The nodes point at tableProperties: an orchestrator stays where it was made.
    Orchestrator(const Orchestrator&) = delete;
    Orchestrator& operator=(const Orchestrator&) = delete;
    Orchestrator(Orchestrator&&) = delete;
    Orchestrator& operator=(Orchestrator&&) = delete;
    ~Orchestrator();

    // Replaces the table, the range trees and the tree by the memento's. The memento is read
    // into new objects that are swapped in only when the whole read succeeded: a broken memento
    // throws and leaves everything as it was, and so does a memento without tree. Defined with
    // the memento in backend_serialization; handles on the old tree are invalid afterwards.
    void LoadFromMemento(const backend::serialization::EvFeInternalTreeMemento& memento);
    // One entry per player.
    void SetInitialPlayerStackSizes(const std::vector<double>& stackSizes);
    // Stops the evaluation running on the tree, if a job is attached, and waits until it has
    // ended. Every change made through the orchestrator or its handles, and its destruction, does
    // this first, so no worker reads a node while it changes or goes.
    void StopEvaluation();
    OrchestratorNode GetRootNode();
    OrchestratorNode GetNode(TreeNode& node);

    TableProperties tableProperties;
    std::vector<backend::range::Tree> rangeTrees;
    Tree tree;

private:
    friend class TreeEvaluationJob;
    std::vector<backend::range::TreeRangeNode*> initializeRangeTreesAndReturnBaseRanges(int n);

    // Set and cleared by the job attached to this orchestrator.
    TreeEvaluationJob* evaluationJob = nullptr;

    // The tree's node count as last counted, for the root and the shape edits at that time
    // (TreeNode::ShapeEdits): a tree grown one node at a time is not counted again for each.
    friend class OrchestratorNode;
    std::size_t countedNodes = 0;
    const TreeNode* countedRoot = nullptr;
    std::uint64_t countedAtShape = 0;
};

}  // namespace backend::evFe
