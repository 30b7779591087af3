/*
 * Builds and edits a betting tree through light handles, each pointing at one node, and keeps one
 * range tree per player in step with it. An add operation stops a running evaluation, checks the
 * limits and rules, creates the range nodes it needs and appends the new node; if that last step
 * is refused, the range nodes are destroyed again. The result is a handle to the new node, or an
 * empty handle with a status. Adding to an empty handle returns it unchanged, so a chain of calls
 * keeps its first refusal. Handles use the orchestrator's trees and table properties and must not
 * outlive it.
 */
#include "backend/evFe/orchestrator.h"

#include <stdexcept>

#include "backend/algorithms/bitAlgorithms.h"
#include "backend/evFe/treeEvaluationJob.h"
#include "backend/evFe/treeRules.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"

namespace backend::evFe {

namespace {

using RangeTreeNode = backend::range::TreeNode;

// Releases the range-tree node from its parent; the node and everything below it are destroyed.
void destroyRangeTreeNode(RangeTreeNode* node) {
    // Lists of range nodes may have null entries for players without one, so null is accepted. A
    // node without a parent is left alone, as there is nobody to release it from.
    if (node == nullptr) return;
    if (RangeTreeNode* parent = node->GetParent()) parent->releaseChild(node);
}

void destroyRangeTreeNodes(const std::vector<RangeTreeNode*>& nodes) {
    for (RangeTreeNode* node : nodes) destroyRangeTreeNode(node);
}

// The range node that the player's range-tree node stands for (itself or a reference's target).
backend::range::TreeRangeNode* rangeNodeBehind(RangeTreeNode* node) {
    // An empty lookup result becomes null, which callers use as the sign that the player has no
    // range at this place.
    if (node == nullptr) return nullptr;
    auto target = backend::range::treeHelperFunctions::getRangeNodeOfRangeNodeOrRangeRefNode(*node);
    return target ? &target->get() : nullptr;
}

// A new internal reference below the player's range-tree node at the EV/FE node, standing for
// the range that node stands for; null when there is none.
backend::range::TreeRangeInternalReferenceNode* appendReference(const TreeNode& at, int player) {
    // The new reference hangs below the player's current node but targets the range node itself.
    // References along a line therefore do not form a chain: each leads to its range in one step.
    RangeTreeNode* below = at.GetRangeNode(player);
    backend::range::TreeRangeNode* target = rangeNodeBehind(below);
    if (target == nullptr) return nullptr;
    return below->AddChild<backend::range::TreeRangeInternalReferenceNode>(*target);
}

const char* rangeNodeName(ActionType type) {
    switch (type) {
        case ActionType::Raise:
            return "raise";
        case ActionType::Call:
            return "call";
        case ActionType::Fold:
            return "fold";
        case ActionType::Check:
            return "check";
    }
    return "";
}

// The range nodes may be left empty for a trial node that is shown to the rules and then thrown
// away.
std::unique_ptr<ActionNode> makeAction(ActionType type, int player,
                                       std::vector<RangeTreeNode*> rangeNodes,
                                       const TableProperties* table) {
    switch (type) {
        case ActionType::Raise:
            return std::make_unique<RaiseNode>(player, std::move(rangeNodes), table);
        case ActionType::Call:
            return std::make_unique<CallNode>(player, std::move(rangeNodes), table);
        case ActionType::Fold:
            return std::make_unique<FoldNode>(player, std::move(rangeNodes), table);
        case ActionType::Check:
            return std::make_unique<CheckNode>(player, std::move(rangeNodes), table);
    }
    return nullptr;
}

}  // namespace

// ----- Orchestrator -----

Orchestrator::Orchestrator(double smallBlind, double bigBlind, int numberOfPlayers, double potSize,
                           std::string currencySymbol) {
    // Checked before anything is built, so a refused count leaves no trees behind.
    if (numberOfPlayers < 2 || numberOfPlayers > 10)
        throw std::invalid_argument("The number of players must lie between 2 and 10.");
    // The tree and its nodes keep the address of this member, so it is filled in before they are
    // created.
    tableProperties =
        TableProperties{smallBlind, bigBlind, numberOfPlayers, std::move(currencySymbol)};
    // The range trees own the base ranges and the betting tree gets plain pointers to them, so
    // they come first. Stacks start at 0 for every player.
    auto base = initializeRangeTreesAndReturnBaseRanges(numberOfPlayers);
    tree = Tree(&tableProperties, std::move(base),
                std::vector<double>(static_cast<std::size_t>(numberOfPlayers), 0.0), potSize);
}

Orchestrator::~Orchestrator() {
    // The job must have come to rest before the trees it works on are destroyed. Its pointer back
    // is then cleared, so that a job outliving this object does not point at it.
    StopEvaluation();
    if (evaluationJob) evaluationJob->orchestrator = nullptr;
}

void Orchestrator::StopEvaluation() {
    if (evaluationJob) evaluationJob->StopAndWait();
}

std::vector<backend::range::TreeRangeNode*> Orchestrator::initializeRangeTreesAndReturnBaseRanges(
    int n) {
    // Clearing first destroys the former range trees, which makes earlier base pointers invalid;
    // the resize then creates n fresh ones.
    rangeTrees.clear();
    rangeTrees.resize(static_cast<std::size_t>(n));
    std::vector<backend::range::TreeRangeNode*> base;
    // Entry i belongs to player i. The base range becomes the first child of its range tree's
    // root, which is where AddPlayerNode later looks for it.
    for (auto& rangeTree : rangeTrees)
        base.push_back(rangeTree.GetRoot().AddChild<backend::range::TreeRangeNode>(
            "base", false, backend::range::TreeRangeNode::StandardColor));
    return base;
}

void Orchestrator::SetInitialPlayerStackSizes(const std::vector<double>& stackSizes) {
    // Stopping comes before the write, so no evaluation reads stacks while they change.
    StopEvaluation();
    if (tree.GetRoot()) tree.GetRoot()->SetStackSizes(stackSizes);
}

OrchestratorNode Orchestrator::GetRootNode() {
    return OrchestratorNode(tree.GetRoot(), this, OrchestratorNode::Ok);
}

OrchestratorNode Orchestrator::GetNode(TreeNode& node) {
    return OrchestratorNode(&node, this, OrchestratorNode::Ok);
}

// ----- OrchestratorNode -----

OrchestratorNode OrchestratorNode::refuse(int refusal) {
    // This changes the handle the operation was called on as well as the returned copy: after a
    // refusal both are empty, and further additions through either do nothing.
    node = nullptr;
    status = refusal;
    return *this;
}

bool OrchestratorNode::treeFull() const {
    const RootNode* root = orchestrator->tree.GetRoot();
    if (root == nullptr) return false;
    // Counting walks the whole tree, so the result is kept with the root and the shape counter it
    // was made for. A new root or any counted edit since then forces a fresh walk. The counter is
    // not tied to one tree, so an edit elsewhere may cost a recount but not a wrong count.
    if (orchestrator->countedRoot != root ||
        orchestrator->countedAtShape != TreeNode::ShapeEdits()) {
        orchestrator->countedNodes = countTreeNodes(*root);
        orchestrator->countedRoot = root;
        orchestrator->countedAtShape = TreeNode::ShapeEdits();
    }
    return orchestrator->countedNodes >= kMaxTreeNodes;
}

OrchestratorNode OrchestratorNode::appendOrRefuse(std::unique_ptr<TreeNode> child,
                                                  const std::vector<RangeTreeNode*>& rangeNodes,
                                                  int refusal) {
    if (!treeRules::canAdd(*node, *child)) {
        // The child goes before its range nodes, so it does not hold pointers to destroyed ones.
        child.reset();
        destroyRangeTreeNodes(rangeNodes);
        return refuse(refusal);
    }
    // One node more than counted, when the count was up to date.
    const bool counted = orchestrator->countedRoot == orchestrator->tree.GetRoot() &&
                         orchestrator->countedAtShape == TreeNode::ShapeEdits();
    // Counted before the move below, after which child is null.
    const std::size_t added = countTreeNodes(*child);
    TreeNode* appended = node->AppendChild(std::move(child));
    // The shape counter is read again after the append, which is itself an edit. A valid count of
    // 100 thus becomes 101 for one new node without another walk. A count that was already out of
    // date stays so, and treeFull renews it.
    if (counted) {
        orchestrator->countedNodes += added;
        orchestrator->countedAtShape = TreeNode::ShapeEdits();
    }
    return OrchestratorNode(appended, orchestrator, Ok);
}

// A player node brings no range nodes of its own, so the list to undo is empty.
OrchestratorNode OrchestratorNode::AddPlayerNode(int player) {
    if (node == nullptr) return *this;
    orchestrator->StopEvaluation();
    const int n = orchestrator->tableProperties.numberOfPlayers;
    if (player < 0 || player >= n) return refuse(PlayerRefused);
    if (treeFull()) return refuse(TreeFull);
    return appendOrRefuse(std::make_unique<PlayerNode>(player, &orchestrator->tableProperties), {},
                          PlayerRefused);
}

OrchestratorNode OrchestratorNode::AddPlayerNode(int player, const std::string& rangeText,
                                                 double stackSize) {
    if (node == nullptr) return *this;
    orchestrator->StopEvaluation();
    const int n = orchestrator->tableProperties.numberOfPlayers;
    // An unknown player must not index the range trees. Nothing is set for him here, and the call
    // at the end does the refusing.
    if (player >= 0 && player < n) {
        if (RootNode* root = orchestrator->tree.GetRoot()) root->SetStackSize(player, stackSize);
        // The text replaces the player's base range, which belongs to the whole tree and not just
        // to the new node.
        backend::range::TreeRangeNode* base = backend::range::getRootsFirstChildAsRangeNode(
            orchestrator->rangeTrees[static_cast<std::size_t>(player)]);
        backend::range::HandRangeStringManipulator(base->GetRange())
            .SetRangeByUserString(rangeText);
    }
    return AddPlayerNode(player);
}

OrchestratorNode OrchestratorNode::addActionNode(ActionType type, const std::string& rangeText) {
    if (node == nullptr) return *this;
    orchestrator->StopEvaluation();
    // Actions belong below a player node, and the cast further down relies on this test.
    if (node->GetNodeType() != NodeType::Player) return refuse(ActionRefused);
    if (treeFull()) return refuse(TreeFull);
    const int actor = static_cast<const PlayerNode*>(node)->GetPlayer();
    const TableProperties* table = &orchestrator->tableProperties;
    const int n = table->numberOfPlayers;

    // The rules look at the kind, the actor and the place only; asking them first leaves the
    // range trees untouched by a refused action (a range set on an exclusive node would lower its
    // siblings' weights).
    if (!treeRules::canAdd(*node, *makeAction(type, actor, {}, table)))
        return refuse(ActionRefused);

    std::vector<RangeTreeNode*> rangeNodes(static_cast<std::size_t>(n), nullptr);
    RangeTreeNode* actorParent = node->GetRangeNode(actor);
    // The actor's new range hangs below his current one, so without that there is nothing to
    // attach it to.
    if (actorParent == nullptr || rangeNodeBehind(actorParent) == nullptr)
        return refuse(ActionRefused);
    // Every other player is checked before the first range node is created. A refusal here has
    // nothing to undo, and the references made below cannot come out null.
    for (int i = 0; i < n; ++i) {
        if (i == actor) continue;
        if (rangeNodeBehind(node->GetRangeNode(i)) == nullptr) return refuse(ActionRefused);
    }
    // The actor gets a range node of his own, which is where the range text goes. The others do
    // not act, so they get references to the ranges they already have.
    auto* own = actorParent->AddChild<backend::range::TreeRangeNode>(
        rangeNodeName(type), true, backend::range::TreeRangeNode::StandardColor);
    rangeNodes[static_cast<std::size_t>(actor)] = own;
    backend::range::HandRangeStringManipulator(own->GetRange()).SetRangeByUserString(rangeText);
    for (int i = 0; i < n; ++i)
        if (i != actor) rangeNodes[static_cast<std::size_t>(i)] = appendReference(*node, i);

    // The list is copied into the action and also passed along, so that the range nodes can be
    // destroyed if the append is refused.
    return appendOrRefuse(makeAction(type, actor, rangeNodes, table), rangeNodes, ActionRefused);
}

OrchestratorNode OrchestratorNode::AddRaiseNode(const std::string& rangeText, double sizeTo) {
    OrchestratorNode added = addActionNode(ActionType::Raise, rangeText);
    // The size is set after the append, because its limits are worked out from the parent. The
    // stored raise can differ from the wanted size when that lies outside them.
    if (added.node != nullptr) static_cast<RaiseNode*>(added.node)->SetRaiseSizeTo(sizeTo);
    return added;
}

// A bet has no kind of its own; it is stored as a raise.
OrchestratorNode OrchestratorNode::AddBetNode(const std::string& rangeText, double sizeTo) {
    return AddRaiseNode(rangeText, sizeTo);
}

OrchestratorNode OrchestratorNode::AddCallNode(const std::string& rangeText) {
    return addActionNode(ActionType::Call, rangeText);
}

OrchestratorNode OrchestratorNode::AddCheckNode(const std::string& rangeText) {
    return addActionNode(ActionType::Check, rangeText);
}

OrchestratorNode OrchestratorNode::AddFoldNode(const std::string& rangeText) {
    return addActionNode(ActionType::Fold, rangeText);
}

std::vector<backend::range::TreeRangeInternalReferenceNode*>
OrchestratorNode::createNewPlayerRangeRefNodes() {
    std::vector<backend::range::TreeRangeInternalReferenceNode*> references;
    if (node == nullptr) return references;
    orchestrator->StopEvaluation();
    const int n = orchestrator->tableProperties.numberOfPlayers;
    // Entries stay in player order, and a player without a range gets a null entry that the caller
    // has to check for.
    for (int i = 0; i < n; ++i) references.push_back(appendReference(*node, i));
    return references;
}

OrchestratorNode OrchestratorNode::AddBoardCardNode(const std::string& cards,
                                                    const std::string& deadCards,
                                                    int numberOfBoardCards) {
    if (node == nullptr) return *this;
    orchestrator->StopEvaluation();
    using namespace backend::intensiveCalculations;
    // Both texts become bit masks, so the fixed cards can be counted as set bits. Two fixed cards
    // with a count of 3 leave one flop card open; four with a count of 3 are refused.
    const CardMask cardMask = createBoard(getCardVectorFromNonSeperatedString(cards));
    const CardMask deadMask = createBoard(getCardVectorFromNonSeperatedString(deadCards));
    // Only flops, turns and rivers, and never more fixed cards than the street has.
    if (numberOfBoardCards < 3 || numberOfBoardCards > 5 ||
        backend::algorithms::getNumberOfSetBits(cardMask) > numberOfBoardCards)
        return refuse(BoardCardRefused);
    if (treeFull()) return refuse(TreeFull);

    auto references = createNewPlayerRangeRefNodes();
    // A second list is kept because the first is moved into the node, while the undo still needs
    // the pointers.
    std::vector<RangeTreeNode*> created(references.begin(), references.end());
    for (RangeTreeNode* reference : created) {
        if (reference == nullptr) {
            // One missing player spoils the whole node, so the references already made for the
            // others are destroyed too; null entries are skipped.
            destroyRangeTreeNodes(created);
            return refuse(BoardCardRefused);
        }
    }
    auto board =
        std::make_unique<BoardCardNode>(std::move(references), cardMask, deadMask,
                                        numberOfBoardCards, &orchestrator->tableProperties);
    return appendOrRefuse(std::move(board), created, BoardCardRefused);
}

OrchestratorNode OrchestratorNode::AddEquityEvaluationNode() {
    if (node == nullptr) return *this;
    orchestrator->StopEvaluation();
    if (treeFull()) return refuse(TreeFull);
    // A showdown node adds nothing to the range trees, so a refusal has nothing to destroy there.
    return appendOrRefuse(std::make_unique<EquityEvaluationNode>(&orchestrator->tableProperties),
                          {}, EquityEvaluationRefused);
}

namespace {

// Removes the range-tree nodes of the EV/FE subtree: an action or board-card node takes its own
// range-tree nodes (and with them every range-tree node further down) out of the range trees.
void removeRangeTreeNodesOfSubtree(const TreeNode& node, int players) {
    const NodeType type = node.GetNodeType();
    if (type == NodeType::Action || type == NodeType::BoardCard) {
        for (int i = 0; i < players; ++i) destroyRangeTreeNode(node.GetRangeNode(i));
        // The search ends here: range nodes further down went with these, and going on would
        // follow pointers to destroyed nodes.
        return;
    }
    // Other kinds own no range nodes, so the search passes through them. Starting at the root
    // therefore leaves the base ranges in place.
    for (const auto& child : node.GetChildren()) removeRangeTreeNodesOfSubtree(*child, players);
}

}  // namespace

void OrchestratorNode::RemoveNode() {
    if (node == nullptr) return;
    orchestrator->StopEvaluation();
    const int n = orchestrator->tableProperties.numberOfPlayers;
    // The range nodes are found through the betting nodes, so they have to go while those still
    // exist.
    removeRangeTreeNodesOfSubtree(*node, n);
    if (node->GetParent() == nullptr) {
        // The root stays; its subtree goes.
        while (!node->GetChildren().empty()) node->releaseChild(node->GetChildren().front().get());
        return;
    }
    node->GetParent()->releaseChild(node);
    // The handle is emptied so it does not point at the released node. Other handles into the
    // removed subtree are not updated and must not be used again.
    node = nullptr;
}

}  // namespace backend::evFe
