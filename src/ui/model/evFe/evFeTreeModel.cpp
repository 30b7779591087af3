/*
 * Shows a tree held by an orchestrator as a flat list in pre-order and edits it by row number. All
 * row data is derived: revalidate judges the tree and rebuilds the node-to-row map, the row list
 * and the scene rows. Edits of the structure therefore put revalidate between the begin and end
 * notices of a reset, insertion or removal, and announceValues then reports changed values. While
 * rows are being inserted or removed, data answers display requests from kept maps, because tree
 * and rows may disagree for that time.
 */
#include "ui/model/evFe/evFeTreeModel.h"

#include <exception>
#include <stdexcept>

#include "backend/evFe/treeEvaluationJob.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "ui/model/handRange/handRangeManipulationFunctionModel.h"
#include "ui/utility/limitRefusal.h"

namespace ui {

using backend::evFe::NodeType;
using backend::evFe::OrchestratorNode;
using backend::evFe::TreeNode;

namespace {

// The nearest board-card node from the node itself upwards; null when there is none.
const backend::evFe::BoardCardNode* nearestBoardCardNode(const TreeNode* node) {
    for (; node != nullptr; node = node->GetParent()) {
        if (node->GetNodeType() == NodeType::BoardCard) {
            return static_cast<const backend::evFe::BoardCardNode*>(node);
        }
    }
    return nullptr;
}

// The acting player's range of a new action receives what his range at the parent holds beyond
// the ranges of his sibling actions.
void fillWithRemainder(const TreeNode& action) {
    const auto& actionNode = static_cast<const backend::evFe::ActionNode&>(action);
    backend::range::TreeNode* rangeNode = actionNode.GetRangeNode(actionNode.GetPlayer());
    if (rangeNode == nullptr) return;
    // The result is optional: if no range stands behind the node, the new action keeps the range
    // it was created with.
    auto range =
        backend::range::treeHelperFunctions::getRangeNodeOfRangeNodeOrRangeRefNode(*rangeNode);
    if (!range) return;
    HandRangeManipulationFunctionModel(&range->get()).AddRemainder();
}

// Counts the node itself, so a leaf gives 1 and a subtree that starts at row r fills rows r to r +
// count - 1.
int countNodes(const TreeNode& node) {
    int count = 1;
    for (const auto& child : node.GetChildren()) count += countNodes(*child);
    return count;
}

// Must visit nodes in the same order as updateTreeNodeToIndexNode, since Update compares this list
// with rowToNode element by element.
void collectPreOrder(const TreeNode& node, std::vector<const TreeNode*>& out) {
    out.push_back(&node);
    for (const auto& child : node.GetChildren()) collectPreOrder(*child, out);
}

}  // namespace

EVFETreeModel::EVFETreeModel(double smallBlind, double bigBlind, int numberOfPlayers,
                             double potSize, std::vector<double> stackSizes,
                             const QString& currencySymbol, QObject* parent)
    : QAbstractListModel(parent),
      evFeOrchestrator(smallBlind, bigBlind, numberOfPlayers, potSize,
                       currencySymbol.toUtf8().toStdString()) {
    if (stackSizes.empty()) {
        // Without given stacks each seat gets 100 big blinds: a big blind of 2 makes 200.
        stackSizes.assign(static_cast<std::size_t>(numberOfPlayers), 100.0 * bigBlind);
    }
    evFeOrchestrator.SetInitialPlayerStackSizes(stackSizes);
    revalidate();
}

EVFETreeModel::~EVFETreeModel() {
    // The job was built on this model's orchestrator, so a run has to end before the members are
    // destroyed.
    if (evaluationJob) evaluationJob->StopAndWait();
}

int EVFETreeModel::rowCount(const QModelIndex& parent) const {
    // A list: rows have no children (a view would otherwise nest the list under every row).
    return parent.isValid() ? 0 : static_cast<int>(rowToNode.size());
}

QVariant EVFETreeModel::data(const QModelIndex& index, int role) const {
    if (index.parent().isValid() || index.column() != 0) return QVariant();
    const int row = index.row();
    if (row < 0 || row >= rowCount()) return QVariant();
    if (role == Qt::DisplayRole) {
        if (!announcingRows) return nodeMap(row);
        // Inside an insertion or removal a row shows the map it showed when it began.
        auto& kept = announcedMaps[static_cast<std::size_t>(row)];
        // An invalid variant marks a map not requested yet. The first request fills it and later
        // ones during the same insertion or removal get the same map.
        if (!kept.isValid()) kept = nodeMap(row);
        return kept;
    }
    // The other roles come from the scene rows as of the last revalidate, so a change in the tree
    // shows here after the next one.
    return sceneValue(sceneRows[static_cast<std::size_t>(row)], role);
}

// Rebuilds the derived state without telling any view. Callers either enclose it in begin and end
// notices or emit dataChanged afterwards.
void EVFETreeModel::revalidate() {
    const auto* root = evFeOrchestrator.tree.GetRoot();
    treeValidity = root != nullptr ? backend::evFe::treeRules::isTreeValid(*root)
                                   : backend::evFe::treeRules::TreeValidResult{};
    renumber();
}

void EVFETreeModel::Update() {
    // Nodes the orchestrator added or removed behind the model's back: the rows start anew.
    std::vector<const TreeNode*> nodes;
    if (const auto* root = evFeOrchestrator.tree.GetRoot()) collectPreOrder(*root, nodes);
    // Compares node addresses in order. An edit that changes values alone leaves the list equal
    // and goes on to announceValues.
    if (nodes != rowToNode) {
        beginResetModel();
        revalidate();
        endResetModel();
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {});
        return;
    }
    announceValues(false);
}

void EVFETreeModel::announceValues(bool allRoles) {
    // The old rows are moved out first, as revalidate refills sceneRows and the comparison below
    // needs both states.
    const std::vector<SceneRow> before = std::move(sceneRows);
    revalidate();
    QVector<int> roles;
    if (!allRoles) {
        // The display map is not compared, so its role is always announced.
        roles << Qt::DisplayRole;
        // Rows can't be paired when the counts differ, so all roles are announced.
        if (before.size() != sceneRows.size()) {
            allRoles = true;
        } else {
            for (int role = NodeTypeRole; role <= VisitPercentageRole; ++role) {
                for (std::size_t row = 0; row < before.size(); ++row) {
                    // Equal values (two NaN included) announce nothing.
                    const QVariant old = sceneValue(before[row], role);
                    const QVariant now = sceneValue(sceneRows[row], role);
                    const bool same =
                        old == now || (old.userType() == QMetaType::Double &&
                                       std::isnan(old.toDouble()) && std::isnan(now.toDouble()));
                    if (!same) {
                        roles << role;
                        // One changed row is enough to name a role: if it differs in rows 3 and 7,
                        // it is added at row 3 and row 7 is not looked at.
                        break;
                    }
                }
            }
        }
    }
    // To Qt an empty role list means that any role may have changed.
    if (allRoles) roles.clear();
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0), roles);
}

OrchestratorNode EVFETreeModel::GetOrchestratorRootNode() {
    return evFeOrchestrator.GetRootNode();
}

int EVFETreeModel::GetIndexForTreeNode(const TreeNode& node) const {
    const auto found = nodeToRow.find(&node);
    return found == nodeToRow.end() ? -1 : found->second;
}

const TreeNode* EVFETreeModel::GetTreeNodeForIndex(int row) const {
    if (row < 0 || row >= static_cast<int>(rowToNode.size())) return nullptr;
    return rowToNode[static_cast<std::size_t>(row)];
}

TreeNode* EVFETreeModel::GetTreeNodeForIndex(int row) {
    // The rows name nodes of the tree this model owns.
    return const_cast<TreeNode*>(static_cast<const EVFETreeModel*>(this)->GetTreeNodeForIndex(row));
}

std::vector<const backend::range::Tree*> EVFETreeModel::GetRangeTrees() const {
    std::vector<const backend::range::Tree*> trees;
    trees.reserve(evFeOrchestrator.rangeTrees.size());
    for (const auto& tree : evFeOrchestrator.rangeTrees) trees.push_back(&tree);
    return trees;
}

void EVFETreeModel::LoadFromMemento(
    const backend::serialization::EvFeInternalTreeMemento& memento) {
    // The reset begins before loading because the load may replace the nodes that the rows point
    // to.
    beginResetModel();
    try {
        evFeOrchestrator.LoadFromMemento(memento);
    } catch (...) {
        // A started reset must be ended on failure too. The rows are rebuilt from whatever tree
        // the orchestrator now holds, then the error goes on to the caller.
        revalidate();
        endResetModel();
        throw;
    }
    revalidate();
    endResetModel();
    Update();
}

// Adds a child chosen by the text below the node of the row. Problems are thrown before
// announceInsertion, so views have seen nothing of the attempt by then. An unknown row or text
// adds no node, yet the values are still announced.
void EVFETreeModel::AddNode(int row, const QString& actionText) {
    TreeNode* node = GetTreeNodeForIndex(row);
    const TreeNode* addedNode = nullptr;
    if (node != nullptr) {
        OrchestratorNode handle = evFeOrchestrator.GetNode(*node);
        OrchestratorNode added;
        bool isAction = false;
        if (actionText == QLatin1String("player")) {
            // The pair's first part is the player to act; the allowed actions in the second are
            // not used here.
            const int player =
                backend::evFe::treeRules::getPlayerToActAndAllowedActions(*node).first;
            added = handle.AddPlayerNode(player);
        } else if (actionText == QLatin1String("sb") || actionText == QLatin1String("bb") ||
                   actionText == QLatin1String("bet") || actionText == QLatin1String("raise")) {
            // Four texts share the raise node. The size is also set on the node itself, so it is 0
            // whatever AddRaiseNode made of its argument.
            added = handle.AddRaiseNode(std::string(), 0.0);
            if (added.status == OrchestratorNode::Ok && added.node != nullptr) {
                static_cast<backend::evFe::RaiseNode*>(added.node)->SetRaiseSizeTo(0.0);
            }
            isAction = true;
        } else if (actionText == QLatin1String("call")) {
            added = handle.AddCallNode(std::string());
            isAction = true;
        } else if (actionText == QLatin1String("fold")) {
            added = handle.AddFoldNode(std::string());
            isAction = true;
        } else if (actionText == QLatin1String("check")) {
            added = handle.AddCheckNode(std::string());
            isAction = true;
        } else if (actionText == QLatin1String("board")) {
            // A further board starts as a copy of the nearest one above, with its cards and card
            // count. With none above it starts without cards and a count of 3.
            if (const auto* board = nearestBoardCardNode(node)) {
                added = handle.AddBoardCardNode(
                    backend::intensiveCalculations::getCardString(board->GetCards()), std::string(),
                    board->GetNumberOfBoardCards());
            } else {
                added = handle.AddBoardCardNode(std::string(), std::string(), 3);
            }
        } else if (actionText == QLatin1String("equityEvaluation")) {
            added = handle.AddEquityEvaluationNode();
        }
        if (added.status == OrchestratorNode::Ok && added.node != nullptr) {
            addedNode = added.node;
            // Filling comes before the limit check, so that the check judges the tree with the
            // range the action will really hold.
            if (isAction) fillWithRemainder(*added.node);
            if (const std::optional<std::string> problem =
                    limitCheck ? limitCheck(evFeOrchestrator.tree, GetRangeTrees())
                               : std::nullopt) {
                // Taken back before any row shows it: the tree is as it was.
                evFeOrchestrator.GetNode(*added.node).RemoveNode();
                throw std::runtime_error(
                    limitRefusal::sentence(tr("Nothing was added"), tr("the analysis"), *problem)
                        .toStdString());
            }
        }
        if (added.status == OrchestratorNode::TreeFull)
            throw std::runtime_error(backend::evFe::kTooManyTreeNodesMessage);
    }
    if (addedNode != nullptr) announceInsertion(*addedNode);
    announceValues(true);
}

std::optional<QString> EVFETreeModel::RangeChangeProblem(const backend::range::TreeRangeNode& node,
                                                         const backend::range::HandRange& changed) {
    if (!limitCheck) return std::nullopt;
    backend::range::TreeNode* held = nullptr;
    // Looks the const node up in the model's own trees to get a changeable one; the first hit is
    // kept. A node found in none of them raises no objection.
    for (backend::range::Tree& tree : evFeOrchestrator.rangeTrees) {
        if (held == nullptr) held = backend::range::nodeInTree(tree, node);
    }
    if (held == nullptr) return std::nullopt;
    // The tree is judged with the changed range in the node's place (the document refers to
    // range nodes by their place).
    const std::optional<std::string> problem = backend::range::withRangeEdited(
        static_cast<backend::range::TreeRangeNode&>(*held), changed,
        [this](std::int64_t grown) -> std::optional<std::string> {
            // A change that does not grow the tree is accepted unchecked, so a range can still be
            // reduced when a limit is already exceeded.
            if (grown <= 0) return std::nullopt;
            return limitCheck(evFeOrchestrator.tree, GetRangeTrees());
        });
    if (!problem) return std::nullopt;
    return limitRefusal::sentence(tr("The range was not changed"), tr("the analysis"), *problem);
}

void EVFETreeModel::announceInsertion(const TreeNode& added) {
    const TreeNode* parent = added.GetParent();
    const int parentRow = parent != nullptr ? GetIndexForTreeNode(*parent) : -1;
    if (parentRow < 0) {
        // Not below a row of this model: the rows start anew.
        beginResetModel();
        revalidate();
        endResetModel();
        return;
    }
    // The new node is its parent's last child: its row follows the parent's earlier subtree.
    const int row = parentRow + countNodes(*parent) - 1;
    // The tree already holds the new node while the row list does not, so display maps are kept
    // from here until the insertion has ended.
    announcingRows = true;
    announcedMaps.assign(rowToNode.size(), QVariant());
    beginInsertRows(QModelIndex(), row, row);
    // The slot is added after beginInsertRows, whose receivers still count the old rows, and
    // before endInsertRows, whose receivers count the new ones. Maps kept for later rows move down
    // along with them.
    announcedMaps.insert(announcedMaps.begin() + row, QVariant());
    revalidate();
    endInsertRows();
    announcingRows = false;
    announcedMaps.clear();
}

void EVFETreeModel::RemoveNode(int row) {
    if (TreeNode* node = GetTreeNodeForIndex(row)) {
        // The root stays; its subtree goes.
        const int first = node->GetParent() == nullptr ? row + 1 : row;
        // Counted while the node still exists. A root at row 0 with 5 nodes in all gives first 1
        // and count 5 - 1 = 4, so rows 1 to 4 go; a node at row 3 with one child gives rows 3 and
        // 4.
        const int count = countNodes(*node) - (first - row);
        if (count > 0) {
            announcingRows = true;
            announcedMaps.assign(rowToNode.size(), QVariant());
            beginRemoveRows(QModelIndex(), first, first + count - 1);
            announcedMaps.erase(announcedMaps.begin() + first,
                                announcedMaps.begin() + first + count);
            std::exception_ptr failure;
            try {
                // From here until revalidate the row list may point to deleted nodes, so nothing
                // may read it in between. An error is held back so that endRemoveRows still
                // follows its begin.
                evFeOrchestrator.GetNode(*node).RemoveNode();
            } catch (...) {
                failure = std::current_exception();
            }
            revalidate();
            endRemoveRows();
            announcingRows = false;
            announcedMaps.clear();
            if (failure) {
                // What went is not known: the rows start anew.
                beginResetModel();
                endResetModel();
                std::rethrow_exception(failure);
            }
        } else {
            // Reached for a root without children: no row goes, so there is no removal to
            // announce.
            evFeOrchestrator.GetNode(*node).RemoveNode();
        }
    }
    announceValues(true);
}

backend::evFe::TreeEvaluationJob& EVFETreeModel::GetEvaluationJob(
    backend::threading::ThreadPool& pool) {
    if (!evaluationJob || evaluationPool != &pool) {
        // The old job is destroyed before its successor is made, so two jobs of this model never
        // share the orchestrator. A reference returned earlier ends here; asking again with the
        // same pool keeps it valid.
        evaluationJob.reset();
        evaluationJob = std::make_unique<backend::evFe::TreeEvaluationJob>(pool, evFeOrchestrator);
        evaluationPool = &pool;
    }
    return *evaluationJob;
}

void EVFETreeModel::renumber() {
    nodeToRow.clear();
    rowToNode.clear();
    int counter = 0;
    if (const auto* root = evFeOrchestrator.tree.GetRoot()) {
        updateTreeNodeToIndexNode(root, counter);
    }
    sceneRows = sceneRowsOfTree();
}

// Numbers a node before its children. The counter is shared by reference, so a sibling continues
// behind the whole subtree before it: root 0, first child 1, that child's child 2, second child 3.
void EVFETreeModel::updateTreeNodeToIndexNode(const TreeNode* node, int& counter) {
    if (nodeToRow.emplace(node, counter).second) {
        rowToNode.push_back(node);
    }
    ++counter;
    for (const auto& child : node->GetChildren()) {
        updateTreeNodeToIndexNode(child.get(), counter);
    }
}

}  // namespace ui
