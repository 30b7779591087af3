/*
 * Presents a tree of categories, hand types and groups to Qt views, with figures for each player.
 * RecreateStructure installs a tree; edits through setData then change labels, colours and group
 * assignments, and an assignment also rebuilds the key lists that GetCurrentEvaluationGroups hands
 * out for an evaluation. Results come back through UpdateResults, which stores the figures at once
 * but announces them only while the render gate is open, and otherwise leaves them pending. A
 * group is known by its row under the root, so groups have to stay in front of the other root
 * rows.
 */
#include "ui/model/boardHit/boardHitTreeModel.h"

#include <QColor>
#include <QSet>
#include <QVariantMap>
#include <algorithm>
#include <functional>
#include <limits>
#include <queue>

#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/standardBoardHitTree.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/nameEditing.h"

namespace ui {

namespace {

// Sample weights below this count as no result, which also keeps PlayerData from dividing by a
// total near zero. The same limit decides whether a hand type counts as an empty row.
constexpr double kNoWeight = 1e-6;

// Tells which rows can be put into a group. Group nodes are the targets of an assignment, so they
// are not assignable themselves.
bool isAssignable(const BoardHitTreeNode& node) {
    return node.GetNodeType() == BoardHitTreeNode::HandStrength ||
           node.GetNodeType() == BoardHitTreeNode::Category;
}

QString nodeLabel(const BoardHitTreeNode& node) {
    return boardHitTreeNodeLabel(node);
}

}  // namespace

// Starts with an empty root, so the methods can use root without a null check before the first
// tree arrives.
BoardHitTreeModel::BoardHitTreeModel(
    const std::array<bool, NUMBER_OF_PLAYERS>& visiblePlayerColumns, const PlayerNameModel* names,
    QObject* parent)
    : QAbstractItemModel(parent), root(makeBoardHitTreeNode<BoardHitTreeRootNode>()) {
    // NodeTypeRole hands this enum out inside a QVariant, so its meta type is registered by its
    // qualified name.
    qRegisterMetaType<BoardHitTreeNode::NodeType>("ui::BoardHitTreeNode::NodeType");
    SetPlayerNameModel(names);
    for (bool visible : visiblePlayerColumns) playerColumnVisibilities.append(visible);
    renderGateFallback.setSingleShot(true);
    renderGateFallback.setInterval(kRenderGateFallbackMs);
    connect(&renderGateFallback, &QTimer::timeout, this, &BoardHitTreeModel::OnRenderGateFallback);
}

BoardHitTreeModel::~BoardHitTreeModel() = default;

void BoardHitTreeModel::SetPlayerNameModel(const PlayerNameModel* names) {
    // Only the stored connection is cut, so other connections to the same name model stay. Without
    // this, a replaced model would go on writing into the titles.
    if (nameConnection) disconnect(nameConnection);
    playerNames = names;
    playerColumnTitles.clear();
    // With no name model the titles stay empty, which the cleared list above already provides.
    if (names == nullptr) return;
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        playerColumnTitles.append(names->GetPlayerName(player));
    }
    nameConnection = connect(names, &PlayerNameModel::playerNameChanged, this,
                             [this](int player, const QString& name) {
                                 // The name model may report a player for whom no title is held;
                                 // such a number is dropped rather than used as an index.
                                 if (player < 0 || player >= playerColumnTitles.size()) return;
                                 playerColumnTitles[player] = name;
                                 emit playerColumnTitlesChanged(playerColumnTitles);
                             });
}

// newRoot must not be null, because the other methods dereference root unchecked. Replacing the
// root destroys the old nodes, and every index a view holds points at one of them, so the swap
// happens inside a model reset. The ForgetTotals call also empties changedResultRows, whose node
// pointers belong to the old tree.
void BoardHitTreeModel::RecreateStructure(BoardHitTreeRootPtr newRoot,
                                          const QModelIndex& schemaRow) {
    beginResetModel();
    root = std::move(newRoot);
    // The new tree holds no results: show none until a result for it arrives.
    ForgetTotals();
    // A persistent index follows its schema when rows are inserted or removed before it and turns
    // invalid when the schema itself is removed. WriteTreeToSchema relies on both.
    schemaIndex = QPersistentModelIndex(schemaRow);
    endResetModel();
    // The key lists of the groups are derived from the assignments of the hand types, so they are
    // rebuilt for the new tree rather than taken from its text.
    UpdateCustomSumData();
    emit labelsChanged();
}

bool BoardHitTreeModel::WriteTreeToSchema(BoardHitGroupSchemaModel& schemas,
                                          const QModelIndex& schemaRow) const {
    // The tree may be written only to the row it was loaded from; if the selection has already
    // moved to another schema, writing would overwrite that one with the wrong tree. A tree
    // without rows is not written either, as getTreeCopyFromSchemaIdx would read it back as null.
    if (!schemaRow.isValid() || schemaRow.model() != &schemas || !schemaIndex.isValid() ||
        schemaRow != QModelIndex(schemaIndex) || root->GetChildCount() == 0) {
        return false;
    }
    const std::string text = boardHitTreeModelHelperFunctions::exportToJSON(*root);
    return schemas.setData(schemaRow, QString::fromStdString(text),
                           BoardHitGroupSchemaModel::SchemaRole);
}

void BoardHitTreeModel::SetPlayerColumnVisibility(int player, bool visible) {
    if (player < 0 || player >= playerColumnVisibilities.size()) return;
    playerColumnVisibilities[player] = visible;
    // The whole list is sent, not just the changed entry, and it is sent even when the value was
    // the same.
    emit playerColumnVisibilitiesChanged(playerColumnVisibilities);
}

QVariantList BoardHitTreeModel::GetLabelRows() const {
    const QSet<QString>& builtIn = boardHitTreeModelHelperFunctions::builtInLabels();
    QVariantList rows;
    // Visits each row before its children, so the list has the order of a fully expanded tree. The
    // std::function lets the lambda call itself.
    std::function<void(const BoardHitTreeNode&)> walk = [&](const BoardHitTreeNode& node) {
        for (int row = 0; row < node.GetChildCount(); ++row) {
            const BoardHitTreeNode& child = *node.GetChild(row);
            const auto type = child.GetNodeType();
            const QString text = nodeLabel(child);
            rows.append(QVariantMap{
                {QStringLiteral("text"), text},
                {QStringLiteral("depth"), child.GetDepth()},
                {QStringLiteral("category"), type == BoardHitTreeNode::Category},
                {QStringLiteral("group"), type == BoardHitTreeNode::CustomSum},
                {QStringLiteral("box"),
                 type == BoardHitTreeNode::HandStrength || type == BoardHitTreeNode::CustomSum},
                {QStringLiteral("builtIn"), builtIn.contains(text)}});
            walk(child);
        }
    };
    walk(*root);
    return rows;
}

int BoardHitTreeModel::GetNumberOfVisiblePlayerColumns() const {
    return static_cast<int>(playerColumnVisibilities.count(true));
}

void BoardHitTreeModel::SetEmptyRowsHidden(bool hidden) {
    // The flag is set before the groups are recomputed, because GroupFromChildren reads it to
    // decide which children count.
    emptyRowsHidden = hidden;
    // Only what is shown: categories are stored without a group and define no group.
    UpdateAllParentsSelectionGroups();
    AnnounceWholeTree();
}

// Counts the unbroken run of groups at the top of the root. With the rows group, group, category,
// group the result is 2, and the last group is not a valid assignment target.
int BoardHitTreeModel::GetNumberOfCustomSumNodes() const {
    int count = 0;
    while (count < root->GetChildCount() &&
           root->GetChild(count)->GetNodeType() == BoardHitTreeNode::CustomSum) {
        ++count;
    }
    return count;
}

BoardHitTreeHandStrengthCustomSumNode* BoardHitTreeModel::GetCustomSumNodeBySelectionGroup(
    const BoardHitTreeNode& node) const {
    const int group = node.GetSelectionGroup();
    // A number that names no root row gives null, negative ones included, so rows without a group
    // need no separate test by the caller.
    if (group < 0 || group >= root->GetChildCount()) return nullptr;
    BoardHitTreeNode* child = root->GetChild(group);
    if (child->GetNodeType() != BoardHitTreeNode::CustomSum) return nullptr;
    return static_cast<BoardHitTreeHandStrengthCustomSumNode*>(child);
}

// Copies the groups in root order. UpdateResults matches the returned sums to groups by position,
// so this order has to be kept through the evaluation.
std::vector<backend::intensiveCalculations::BoardHitCustomSum>
BoardHitTreeModel::GetCurrentEvaluationGroups() const {
    std::vector<backend::intensiveCalculations::BoardHitCustomSum> groups;
    for (int row = 0; row < root->GetChildCount(); ++row) {
        const BoardHitTreeNode* child = root->GetChild(row);
        if (child->GetNodeType() == BoardHitTreeNode::CustomSum) {
            groups.push_back(
                static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(child)->GetData());
        }
    }
    return groups;
}

void BoardHitTreeModel::InsertNode(BoardHitTreeNode::Ptr node, int row, const QModelIndex& parent) {
    BoardHitTreeNode* target = parent.isValid() ? NodeOf(parent) : root.get();
    // The kind is read now, because node is null once it has been moved into the tree.
    const bool group = node->GetNodeType() == BoardHitTreeNode::CustomSum;
    // Views must hear of the insertion before the tree changes and again after it; an invalid
    // parent index stands for the root.
    beginInsertRows(parent, row, row);
    target->Insert(std::move(node), row);
    endInsertRows();
    emit labelsChanged();
    // The groups from that row on are one row further down: rows that name them by number show
    // another group now.
    if (group) AnnounceWholeTree();
}

void BoardHitTreeModel::RemoveRow(const QModelIndex& index) {
    BoardHitTreeNode* node = NodeOf(index);
    // The root has no parent and cannot be removed, and an invalid index gives no node at all.
    if (node == nullptr || node->GetParentNode() == nullptr) return;
    const bool group = node->GetNodeType() == BoardHitTreeNode::CustomSum;
    beginRemoveRows(index.parent(), index.row(), index.row());
    // This destroys the node and its subtree, so node must not be used below; that is why group
    // was worked out beforehand.
    node->GetParentNode()->RemoveChildAt(index.row());
    endRemoveRows();
    emit labelsChanged();
    // Removing a group renumbers the groups after it and clears its own.
    if (group) AnnounceWholeTree();
}

void BoardHitTreeModel::UpdateResults(const Result& result) {
    // Every row's figures are read against the totals: where they show no result on one side,
    // every row changes; otherwise every row with a hit.
    // A player the evaluation left out has no combinations; the cells of a player who gains or
    // loses figures change in every row.
    std::array<bool, NUMBER_OF_PLAYERS> computed{};
    for (std::size_t player = 0; player < computed.size(); ++player) {
        computed[player] = result.playerCombinations[player] > 0.0;
    }
    // The comparison needs the old totals, so it stands before they are overwritten. Going from
    // total weight 0 to 1000 turns dashes into numbers in every row; going from 1000 to 2000 only
    // changes rows with hits. The flags are set but never cleared here, so changes from several
    // results add up until they are announced.
    if ((totalSampleWeight < kNoWeight) != (result.totalWeight < kNoWeight) ||
        computed != computedPlayers) {
        allResultRowsChanged = true;
    } else if (totalSampleWeight != result.totalWeight ||
               playerTotals != result.playerCombinations) {
        hitResultRowsChanged = true;
    }
    totalSampleWeight = result.totalWeight;
    playerTotals = result.playerCombinations;
    computedPlayers = computed;
    UpdateSubtreeResults(*root, result);
    for (int row = 0; row < root->GetChildCount(); ++row) {
        BoardHitTreeNode* child = root->GetChild(row);
        if (child->GetNodeType() != BoardHitTreeNode::CustomSum) break;
        // The result can hold fewer sums than the tree has groups, for instance when a group was
        // inserted after the evaluation began. Such groups keep the figures they have.
        if (static_cast<std::size_t>(row) < result.customSums.size()) {
            auto* group = static_cast<BoardHitTreeHandStrengthCustomSumNode*>(child);
            const auto& figures = result.customSums[static_cast<std::size_t>(row)];
            const auto& old = group->GetData();
            // The old figures are compared before SetData replaces them. The hands are left out of
            // the comparison because no role shows them.
            if (old.hitWeights != figures.hitWeights || old.winShares != figures.winShares ||
                old.tieShares != figures.tieShares) {
                changedResultRows.insert(child);
            }
            group->SetData(figures);
        }
    }
    // A value other than 0 means that the gate is open. When it is closed, the figures are already
    // in the tree and only the signal waits, so a newer result simply overwrites them and several
    // results lead to one announcement.
    if (renderingDone != 0.0) {
        CloseRenderGate();
        resultsPending = false;
        AnnounceChangedResults();
    } else {
        resultsPending = true;
    }
}

void BoardHitTreeModel::AnnouncePendingResults() {
    if (!resultsPending) return;
    // The pending mark is cleared and the gate closed before the signals go out, so a result
    // arriving while views react waits for the next opening.
    resultsPending = false;
    CloseRenderGate();
    AnnounceChangedResults();
}

void BoardHitTreeModel::CloseRenderGate() {
    renderingDone = 0.0;
    // start() on a running timer begins the full interval again, so the fallback counts from the
    // latest closing.
    renderGateFallback.start();
}

void BoardHitTreeModel::OnRenderGateFallback() {
    // A frame reopens the gate; an announcement that changed nothing on screen (or a scene that
    // is not shown) renders none, and the gate opens without it.
    if (renderingDone != 0.0) return;
    // The gate is opened by hand first; if results are pending, announcing them closes it again
    // and restarts the timer, otherwise it stays open for the next result.
    renderingDone = 1.0;
    AnnouncePendingResults();
}

// Brings the totals back to the state before a first result, so PlayerData shows dashes. The
// pending mark and the change marks go too, since they describe a result that is no longer shown;
// the figures inside the nodes are left alone.
void BoardHitTreeModel::ForgetTotals() {
    totalSampleWeight = 0.0;
    playerTotals.fill(0.0);
    computedPlayers.fill(false);
    resultsPending = false;
    changedResultRows.clear();
    allResultRowsChanged = false;
    hitResultRowsChanged = false;
}

void BoardHitTreeModel::ClearResults() {
    // Figures go first and the groups of the categories are recomputed after them, because with
    // empty rows hidden GroupFromChildren skips children by their weights.
    ClearSubtreeResults(*root);
    ForgetTotals();
    // Which rows are shown, and so the groups of the categories, follow the figures.
    UpdateAllParentsSelectionGroups();
    AnnounceWholeTree();
}

void BoardHitTreeModel::ClearSubtreeResults(BoardHitTreeNode& node) {
    if (node.GetNodeType() == BoardHitTreeNode::HandStrength) {
        auto& evaluation = static_cast<BoardHitTreeHandStrengthNode&>(node).evaluation;
        // Building a new evaluation from the key alone drops figures and hands in one step, while
        // the row keeps its identity for the next result.
        evaluation = BoardHitTreeHandStrengthNode::Evaluation(evaluation.key);
    } else if (node.GetNodeType() == BoardHitTreeNode::CustomSum) {
        auto& group = static_cast<BoardHitTreeHandStrengthCustomSumNode&>(node);
        // The keys are carried over, so a group keeps its definition and loses only its figures.
        group.SetData(BoardHitTreeHandStrengthCustomSumNode::Evaluation(group.GetData().keys));
    }
    for (int row = 0; row < node.GetChildCount(); ++row) ClearSubtreeResults(*node.GetChild(row));
}

// Finds the figures of a hand type by its two masks and not by label, so renamed rows and several
// rows with the same masks are all served. The search is linear for each row.
void BoardHitTreeModel::UpdateSubtreeResults(BoardHitTreeNode& node, const Result& result) {
    if (node.GetNodeType() == BoardHitTreeNode::HandStrength) {
        auto& evaluation = static_cast<BoardHitTreeHandStrengthNode&>(node).evaluation;
        for (const auto& entry : result.evaluations) {
            if (entry.key.add != evaluation.key.add ||
                entry.key.exclude != evaluation.key.exclude) {
                continue;
            }
            if (evaluation.hitWeights != entry.hitWeights ||
                evaluation.winShares != entry.winShares ||
                evaluation.tieShares != entry.tieShares) {
                // The node pointer is only a mark for AnnounceChangedResults, which compares it
                // with the nodes it visits.
                changedResultRows.insert(&node);
            }
            evaluation.hitWeights = entry.hitWeights;
            evaluation.winShares = entry.winShares;
            evaluation.tieShares = entry.tieShares;
            // Hands are stored even when the figures are equal and no change is marked:
            // GetPlayerHands reads them on request, so no signal depends on them.
            evaluation.hands = entry.hands;
            break;  // entries with equal masks carry equal figures
        }
    }
    for (int row = 0; row < node.GetChildCount(); ++row) {
        UpdateSubtreeResults(*node.GetChild(row), result);
    }
}

// Gives the hands of a hand type or a group; a category, an invalid index and a player out of
// range give an empty list.
std::vector<std::uint64_t> BoardHitTreeModel::GetPlayerHands(const QModelIndex& index,
                                                             int player) const {
    const BoardHitTreeNode* node = NodeOf(index);
    if (node == nullptr || player < 0 || player >= NUMBER_OF_PLAYERS) return {};
    if (node->GetNodeType() == BoardHitTreeNode::HandStrength) {
        return static_cast<const BoardHitTreeHandStrengthNode*>(node)->evaluation.hands[player];
    }
    if (node->GetNodeType() == BoardHitTreeNode::CustomSum) {
        return static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(node)
            ->GetData()
            .hands[player];
    }
    return {};
}

BoardHitTreeModel::WinSplitSample BoardHitTreeModel::GetWinSplitSampleCombinations(
    const QModelIndex& index, int player) const {
    const BoardHitTreeNode* node = NodeOf(index);
    if (node == nullptr || player < 0 || player >= NUMBER_OF_PLAYERS) return {};
    if (node->GetNodeType() == BoardHitTreeNode::HandStrength) {
        const auto& e = static_cast<const BoardHitTreeHandStrengthNode*>(node)->evaluation;
        // These are the raw weights in the order win, split, sample. Unlike PlayerData they are
        // not scaled by the totals.
        return {e.winShares[player], e.tieShares[player], e.hitWeights[player]};
    }
    if (node->GetNodeType() == BoardHitTreeNode::CustomSum) {
        const auto& e = static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(node)->GetData();
        return {e.winShares[player], e.tieShares[player], e.hitWeights[player]};
    }
    return {};
}

// Looks a role up by its name, the reverse of roleNames. An unknown name gives 0, which is also
// the value of Qt::DisplayRole, so the caller cannot tell the two apart.
int BoardHitTreeModel::GetRoleIDForName(const QString& role) const {
    const QByteArray name = role.toLocal8Bit();
    const QHash<int, QByteArray> roles = roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        if (it.value() == name) return it.key();
    }
    return 0;
}

QHash<int, QByteArray> BoardHitTreeModel::roleNames() const {
    QHash<int, QByteArray> roles = QAbstractItemModel::roleNames();
    roles[NodeTypeRole] = "node_type";
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        // Names count from 1 and roles from 0: the figures of player 0 are found under
        // player1_data.
        roles[FirstPlayerDataRole + player] =
            QByteArray("player") + QByteArray::number(player + 1) + "_data";
    }
    roles[DepthRole] = "depth";
    roles[CheckedStateRole] = "checkedState";
    roles[ColorRole] = "color";
    roles[VisibleRole] = "visible";
    roles[SelectedCustomSumRowRole] = "selected_custom_sum_row";
    roles[IsRemainderRole] = "is_remainder";
    return roles;
}

BoardHitTreeNode* BoardHitTreeModel::NodeOf(const QModelIndex& index) const {
    if (!index.isValid()) return nullptr;
    // createIndex stores the node pointer in each index, so an index is usable only as long as its
    // node lives. Structural changes therefore have to go through the insert, remove or reset
    // calls.
    return static_cast<BoardHitTreeNode*>(index.internalPointer());
}

QModelIndex BoardHitTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // hasIndex tests row and column against rowCount and columnCount, so GetChild is not called
    // with a row out of range.
    if (!hasIndex(row, column, parent)) return {};
    const BoardHitTreeNode* parentNode = parent.isValid() ? NodeOf(parent) : root.get();
    return createIndex(row, column, parentNode->GetChild(row));
}

QModelIndex BoardHitTreeModel::parent(const QModelIndex& child) const {
    const BoardHitTreeNode* node = NodeOf(child);
    if (node == nullptr) return {};
    BoardHitTreeNode* parentNode = node->GetParentNode();
    // The root is not a row of its own; its children report an invalid parent, which is how Qt
    // marks top-level items.
    if (parentNode == nullptr || parentNode == root.get()) return {};
    // The parent index is in column 0 whatever column the child has, matching rowCount, which
    // gives children to column 0 only.
    return createIndex(parentNode->GetRowNumber(), 0, parentNode);
}

int BoardHitTreeModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only the first column has children; without this test each player column
    // would repeat the subtree.
    if (parent.column() > 0) return 0;
    if (!parent.isValid()) return root->GetChildCount();
    return NodeOf(parent)->GetChildCount();
}

int BoardHitTreeModel::columnCount(const QModelIndex&) const {
    return NUMBER_OF_PLAYERS;
}

// Turns weights into figures. With a total weight of 200, 12 combinations for the player and a row
// with sample 50, win 20 and split 5, the result is 50 / 200 * 12 = 3 combinations, a hit
// frequency of 25 percent and an equity of (20 + 5) * 100 / 50 = 50 percent. Categories give an
// empty value, as they hold no figures.
QVariant BoardHitTreeModel::PlayerData(const BoardHitTreeNode& node, int player) const {
    double sample = 0.0;
    double win = 0.0;
    double split = 0.0;
    if (node.GetNodeType() == BoardHitTreeNode::HandStrength) {
        const auto& e = static_cast<const BoardHitTreeHandStrengthNode&>(node).evaluation;
        sample = e.hitWeights[player];
        win = e.winShares[player];
        split = e.tieShares[player];
    } else if (node.GetNodeType() == BoardHitTreeNode::CustomSum) {
        const auto& e = static_cast<const BoardHitTreeHandStrengthCustomSumNode&>(node).GetData();
        sample = e.hitWeights[player];
        win = e.winShares[player];
        split = e.tieShares[player];
    } else {
        return {};
    }
    QVariantMap map;
    // No figure where no evaluation computed one: before any result, and for a player the
    // shown result left out (a column ticked since).
    if (totalSampleWeight < kNoWeight || !computedPlayers[static_cast<std::size_t>(player)]) {
        const QString dash = QStringLiteral("-");
        map[QStringLiteral("combinations")] = dash;
        map[QStringLiteral("hit_frequency")] = dash;
        map[QStringLiteral("equity")] = dash;
        return map;
    }
    map[QStringLiteral("combinations")] = sample / totalSampleWeight * playerTotals[player];
    map[QStringLiteral("hit_frequency")] = sample * 100.0 / totalSampleWeight;
    // Equity is a share of the row's own sample, so a row never hit has none; NaN marks that and
    // avoids a division by zero.
    map[QStringLiteral("equity")] =
        sample != 0.0 ? (win + split) * 100.0 / sample : std::numeric_limits<double>::quiet_NaN();
    return map;
}

QVariant BoardHitTreeModel::data(const QModelIndex& index, int role) const {
    const BoardHitTreeNode* node = NodeOf(index);
    if (node == nullptr) return {};
    const auto type = node->GetNodeType();
    switch (role) {
        case Qt::DisplayRole:
            // The label belongs to the first column only; the other columns exist for the players
            // and would repeat it.
            if (index.column() != 0) return {};
            if (type == BoardHitTreeNode::Category || type == BoardHitTreeNode::HandStrength ||
                type == BoardHitTreeNode::CustomSum) {
                return nodeLabel(*node);
            }
            return {};
        case NodeTypeRole:
            return QVariant::fromValue(type);
        case DepthRole:
            return node->GetDepth();
        case CheckedStateRole: {
            if (!isAssignable(*node)) return 0;
            const int group = node->GetSelectionGroup();
            // The numbers match Qt::CheckState: 0 is unchecked, 1 partially checked for a category
            // with mixed groups, 2 checked.
            return group == BoardHitTreeNode::NoGroup       ? 0
                   : group == BoardHitTreeNode::MixedGroups ? 1
                                                            : 2;
        }
        case ColorRole: {
            if (type == BoardHitTreeNode::CustomSum) {
                return static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(node)->GetColor();
            }
            // An assigned row borrows the colour of its group, so recolouring or renumbering a
            // group changes rows elsewhere in the tree. Mixed groups show grey, and a row without
            // a valid group a fully transparent colour.
            const int group = node->GetSelectionGroup();
            if (group == BoardHitTreeNode::MixedGroups) return QColor(192, 192, 192);
            if (const auto* groupNode = GetCustomSumNodeBySelectionGroup(*node)) {
                return groupNode->GetColor();
            }
            return QColor(255, 255, 255, 0);
        }
        case VisibleRole: {
            // Only hand types can be hidden; categories and groups stay visible even when they
            // have no hits.
            if (type != BoardHitTreeNode::HandStrength || !emptyRowsHidden) return true;
            const auto& e = static_cast<const BoardHitTreeHandStrengthNode*>(node)->evaluation;
            // One player with a weight above the limit is enough to keep the row.
            for (double weight : e.hitWeights) {
                if (weight > kNoWeight) return true;
            }
            return false;
        }
        case SelectedCustomSumRowRole:
            // The same answer for every row: a delegate compares it with its own row or group to
            // see whether it is selected.
            return selectedCustomSumRow;
        case IsRemainderRole:
            return type == BoardHitTreeNode::CustomSum &&
                   static_cast<const BoardHitTreeHandStrengthCustomSumNode*>(node)
                       ->GetIsRemainder();
        default:
            if (role >= FirstPlayerDataRole && role <= LastPlayerDataRole) {
                return PlayerData(*node, role - FirstPlayerDataRole);
            }
            return {};
    }
}

// Returns false when the role does not apply to the kind of node or the text is refused, and
// nothing has changed then. Some roles act as commands and ignore the value, as noted at their
// cases.
bool BoardHitTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    BoardHitTreeNode* node = NodeOf(index);
    if (node == nullptr) return false;
    const auto type = node->GetNodeType();
    switch (role) {
        case Qt::DisplayRole:
            // Checked before the node is touched, so a label that does not fit leaves the old one
            // in place.
            if (!nameEditing::fits(value.toString())) return false;
            if (type == BoardHitTreeNode::Category) {
                static_cast<BoardHitTreeCategoryNode*>(node)->label = value.toString();
            } else if (type == BoardHitTreeNode::HandStrength) {
                static_cast<BoardHitTreeHandStrengthNode*>(node)->SetLabel(value.toString());
            } else if (type == BoardHitTreeNode::CustomSum) {
                static_cast<BoardHitTreeHandStrengthCustomSumNode*>(node)->SetLabel(
                    value.toString());
            } else {
                return false;
            }
            // An empty role list tells views that every role may have changed.
            emit dataChanged(index, index, {});
            emit labelsChanged();
            return true;
        case CheckedStateRole: {
            if (!isAssignable(*node)) return false;
            int group = BoardHitTreeNode::NoGroup;
            // Acts as a toggle and ignores the value. With group 2 selected, a row in group 2 is
            // released, while a row in group 0 or in none moves to 2. With no group selected, the
            // row is released in either case.
            if (selectedCustomSumRow != BoardHitTreeNode::NoGroup &&
                node->GetSelectionGroup() != selectedCustomSumRow) {
                group = selectedCustomSumRow;
            }
            SetNodeSelectionGroupAndNotify(*node, group);
            return true;
        }
        case ColorRole:
            if (type != BoardHitTreeNode::CustomSum) return false;
            static_cast<BoardHitTreeHandStrengthCustomSumNode*>(node)->SetColor(
                value.value<QColor>());
            // Every row assigned to this group shows its colour, so more than the one index has to
            // be announced.
            AnnounceWholeTree();
            return true;
        case SelectedCustomSumRowRole: {
            if (type != BoardHitTreeNode::CustomSum) return false;
            const auto* group = static_cast<BoardHitTreeHandStrengthCustomSumNode*>(node);
            // Choosing the remainder group clears the selection, so that the toggle under
            // CheckedStateRole cannot assign hand types to it.
            if (group->GetIsRemainder()) {
                selectedCustomSumRow = BoardHitTreeNode::NoGroup;
            } else if (node->GetParentNode() == root.get() &&
                       index.row() < GetNumberOfCustomSumNodes()) {
                selectedCustomSumRow = index.row();
            }
            AnnounceWholeTree();
            return true;
        }
        case SelectionGroupRole:
            if (!isAssignable(*node)) return false;
            SetNodeSelectionGroupAndNotify(*node, value.toInt());
            return true;
        default:
            return false;
    }
}

// The order matters: the node and its subtree get the group first, then the parents derive theirs
// from the children. The node is set here directly because the subtree walk passes over
// categories. The key lists are rebuilt last from the new assignments.
void BoardHitTreeModel::SetNodeSelectionGroupAndNotify(BoardHitTreeNode& node, int group) {
    node.SetSelectionGroup(group);
    UpdateSubtreeSelectionGroup(node, group);
    UpdateParentsSelectionGroup(node.GetParentNode());
    AnnounceWholeTree();
    UpdateCustomSumData();
}

void BoardHitTreeModel::UpdateSubtreeSelectionGroup(BoardHitTreeNode& node, int group) {
    const auto type = node.GetNodeType();
    if (type != BoardHitTreeNode::Category && type != BoardHitTreeNode::CustomSum) {
        node.SetSelectionGroup(group);
    }
    for (int row = 0; row < node.GetChildCount(); ++row) {
        UpdateSubtreeSelectionGroup(*node.GetChild(row), group);
    }
}

// Derives the group of a parent from its children. Children in groups 1 and 1 give 1, children in
// 1 and 2 give MixedGroups, and a child without a group next to one in group 1 is mixed as well.
// With no children, or none that count, the result is NoGroup.
int BoardHitTreeModel::GroupFromChildren(const BoardHitTreeNode& node) const {
    int group = BoardHitTreeNode::NoGroup;
    bool counted = false;
    for (int row = 0; row < node.GetChildCount(); ++row) {
        const BoardHitTreeNode* child = node.GetChild(row);
        // While empty rows are hidden, a leaf without hits of the first player does not count.
        if (emptyRowsHidden && child->GetNodeType() == BoardHitTreeNode::HandStrength &&
            static_cast<const BoardHitTreeHandStrengthNode*>(child)->evaluation.hitWeights[0] <=
                kNoWeight) {
            continue;
        }
        const int childGroup = child->GetSelectionGroup();
        // counted keeps the first child from being compared with the initial NoGroup, which would
        // make every assigned category look mixed. A mixed child settles the answer at once.
        if (childGroup == BoardHitTreeNode::MixedGroups || (counted && childGroup != group)) {
            return BoardHitTreeNode::MixedGroups;
        }
        group = childGroup;
        counted = true;
    }
    return group;
}

// Climbs from the given parent to just below the root, so each step sees the group its child got
// in the step before. Group nodes end the climb because their row is their identity.
void BoardHitTreeModel::UpdateParentsSelectionGroup(BoardHitTreeNode* node) {
    for (; node != nullptr && node != root.get() &&
           node->GetNodeType() != BoardHitTreeNode::CustomSum;
         node = node->GetParentNode()) {
        node->SetSelectionGroup(GroupFromChildren(*node));
    }
}

void BoardHitTreeModel::UpdateAllParentsSelectionGroups() {
    // Categories with children, level by level from the root; recomputed from the deepest level
    // up, so every category sees its children's final groups.
    std::vector<std::vector<BoardHitTreeNode*>> levels;
    // The root starts the walk to reach its children; it is not a category, so the type test below
    // leaves its group alone.
    std::vector<BoardHitTreeNode*> level{root.get()};
    while (!level.empty()) {
        std::vector<BoardHitTreeNode*> withChildren;
        std::vector<BoardHitTreeNode*> next;
        for (BoardHitTreeNode* node : level) {
            // A node without children has nothing to derive a group from and keeps the one it has.
            if (node->GetChildCount() == 0) continue;
            withChildren.push_back(node);
            for (int row = 0; row < node->GetChildCount(); ++row)
                next.push_back(node->GetChild(row));
        }
        if (!withChildren.empty()) levels.push_back(std::move(withChildren));
        level = std::move(next);
    }
    // Categories only: a hand type with children keeps its own group, which is stored with the
    // schema and puts it into a group definition.
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        for (BoardHitTreeNode* node : *it) {
            if (node->GetNodeType() != BoardHitTreeNode::Category) continue;
            node->SetSelectionGroup(GroupFromChildren(*node));
        }
    }
}

// Rebuilds the definition of each leading group from the hand types assigned to it. The figures
// stored beside the keys are not recomputed here; they change with the next result.
void BoardHitTreeModel::UpdateCustomSumData() {
    const int groups = GetNumberOfCustomSumNodes();
    std::vector<std::vector<backend::intensiveCalculations::HandStrengthKey>> lists(
        static_cast<std::size_t>(groups));
    std::vector<const BoardHitTreeNode*> stack{root.get()};
    while (!stack.empty()) {
        const BoardHitTreeNode* node = stack.back();
        stack.pop_back();
        if (node->GetNodeType() == BoardHitTreeNode::HandStrength) {
            const int group = node->GetSelectionGroup();
            // Skips hand types without a group and numbers beyond the leading groups, which would
            // index outside lists.
            if (group >= 0 && group < groups) {
                lists[static_cast<std::size_t>(group)].push_back(
                    static_cast<const BoardHitTreeHandStrengthNode*>(node)->evaluation.key);
            }
        }
        // Children are pushed from last to first so that they are popped in row order, which gives
        // each key list the order of the tree.
        for (int row = node->GetChildCount() - 1; row >= 0; --row) {
            stack.push_back(node->GetChild(row));
        }
    }
    for (int row = 0; row < groups; ++row) {
        // The list is replaced even when it is empty, so a group whose last hand type was released
        // does not keep an old key.
        static_cast<BoardHitTreeHandStrengthCustomSumNode*>(root->GetChild(row))->GetData().keys =
            std::move(lists[static_cast<std::size_t>(row)]);
    }
}

// A dataChanged range may span only siblings, so each parent sends one signal for all its
// children. Deeper levels are announced before their parents.
void BoardHitTreeModel::EmitDataChangedForSubtree(BoardHitTreeNode& node, const QModelIndex& idx) {
    const int children = node.GetChildCount();
    for (int row = 0; row < children; ++row) {
        EmitDataChangedForSubtree(*node.GetChild(row), index(row, 0, idx));
    }
    if (children > 0) emit dataChanged(index(0, 0, idx), index(children - 1, 0, idx), {});
}

void BoardHitTreeModel::AnnounceWholeTree() {
    EmitDataChangedForSubtree(*root, QModelIndex());
}

// Decides whether a row needs a signal, from the marks that UpdateResults left. Rows without
// figures of their own, such as categories, never do.
bool BoardHitTreeModel::ResultsChanged(const BoardHitTreeNode& node) const {
    const auto type = node.GetNodeType();
    const std::array<double, NUMBER_OF_PLAYERS>* hits = nullptr;
    if (type == BoardHitTreeNode::HandStrength) {
        hits = &static_cast<const BoardHitTreeHandStrengthNode&>(node).evaluation.hitWeights;
    } else if (type == BoardHitTreeNode::CustomSum) {
        hits =
            &static_cast<const BoardHitTreeHandStrengthCustomSumNode&>(node).GetData().hitWeights;
    } else {
        return false;
    }
    if (allResultRowsChanged || changedResultRows.count(&node) != 0) return true;
    // A row without hits shows the same figures whatever the totals.
    return hitResultRowsChanged &&
           std::any_of(hits->begin(), hits->end(), [](double hit) { return hit != 0.0; });
}

void BoardHitTreeModel::AnnounceChangedResults() {
    QVector<int> roles;
    // Naming the roles spares views from reading labels and colours again for each result.
    for (int role = FirstPlayerDataRole; role <= LastPlayerDataRole; ++role) roles.append(role);
    // Rows without hits are hidden: their visibility follows the figures.
    if (emptyRowsHidden) roles.append(VisibleRole);
    AnnounceChangedResults(*root, QModelIndex(), roles);
    // The marks are cleared only after the walk, which reads them for each row; what is marked
    // later belongs to the next announcement.
    changedResultRows.clear();
    allResultRowsChanged = false;
    hitResultRowsChanged = false;
}

void BoardHitTreeModel::AnnounceChangedResults(BoardHitTreeNode& node, const QModelIndex& idx,
                                               const QVector<int>& roles) {
    const int children = node.GetChildCount();
    int first = -1;
    // Joins neighbouring changed rows into one signal: if rows 1, 2 and 4 of six changed, the
    // signals cover 1 to 2 and 4 to 4. The loop runs one step past the last row, where changed is
    // false, so a run that reaches the end is sent too.
    for (int row = 0; row <= children; ++row) {
        const bool changed = row < children && ResultsChanged(*node.GetChild(row));
        if (changed && first < 0) first = row;
        if (!changed && first >= 0) {
            emit dataChanged(index(first, 0, idx), index(row - 1, 0, idx), roles);
            first = -1;
        }
    }
    // All rows are visited, not just the changed ones, because a category never counts as changed
    // while hand types below it may have.
    for (int row = 0; row < children; ++row) {
        BoardHitTreeNode* child = node.GetChild(row);
        if (child->GetChildCount() > 0) AnnounceChangedResults(*child, index(row, 0, idx), roles);
    }
}

}  // namespace ui
