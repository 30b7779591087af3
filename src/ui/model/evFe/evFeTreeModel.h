#pragma once

// The EV/FE decision tree as a flat list model: one row per node, numbered in pre-order (the
// root is row 0, a node's subtree follows it on consecutive rows). The model owns the
// orchestrator (table, one range tree per player, the tree), turns the scene's edit requests into
// orchestrator calls and keeps the result of the last validation.
//
// Changes are announced as item models do: an added node as an inserted row, a removed subtree
// as removed rows, a replaced tree as a reset, and then the new values of every row with one
// dataChanged over all rows. The display role gives one map of text keys per row
// (evFeTreeModelData.cpp); the scene roles (SceneRole) give the small typed values the scene
// draws, as of the last announcement. The tree's evaluation runs through the job attached to the
// orchestrator (GetEvaluationJob): every change through the orchestrator stops and waits for it
// first, and the model reads the key figures under its mutex.

#include <QAbstractListModel>
#include <QString>
#include <QVariant>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/evFe/orchestrator.h"
#include "backend/evFe/treeRules.h"

namespace backend::range {
class HandRange;
class TreeRangeNode;
}  // namespace backend::range
namespace backend::evFe {
class TreeEvaluationJob;
}
namespace backend::serialization {
class EvFeInternalTreeMemento;
}
namespace backend::threading {
class ThreadPool;
}

namespace ui {

class EVFETreeModel : public QAbstractListModel {
public:
    // What the scene draws of a row: numbers are NaN where the node has none.
    enum SceneRole {
        // The map's "type": "root", "player", "raise", "call", "fold", "check", "board",
        // "equityEvaluation".
        NodeTypeRole = Qt::UserRole + 1,
        // The parent's row; -1 for the root.
        ParentRowRole,
        // The root 0, its children 1 and so on.
        DepthRole,
        // The node's band of leaves: the leaves before it in pre-order, and its own (1 for a
        // leaf).
        LeafStartRole,
        LeafCountRole,
        // Player and action nodes: the acting player (-1 otherwise), the name shown (empty
        // without), pot and stack (player nodes), the stack after the action (actions).
        PlayerRole,
        PlayerNameRole,
        PotSizeRole,
        StackSizeRole,
        StackSizeAfterRole,
        RangeChangeableRole,
        // The thumbnail of the acting player's range (evFeNodeData::handCellPath); empty without.
        HandPathRole,
        // Raises: raise by and to; calls: call by and to.
        SizeByRole,
        SizeToRole,
        // "SB" or "BB" for a blind post, else empty.
        BlindPositionRole,
        // Board nodes: evFeNodeData::collectSelectedBoardCards joined by commas.
        BoardCardsRole,
        // "error" for the node whose error the scene shows, "warning" for the first node in
        // breadth-first order with a warning when no error comes before it, else empty; and the
        // node's own messages (as in the map).
        MessageKindRole,
        ErrorMessageRole,
        WarningMessageRole,
        BigBlindRole,
        CurrencySymbolRole,
        // The acting player's expected value and equity in percent, and the share of the
        // parent's samples in percent.
        ExpectedValueRole,
        EquityRole,
        VisitPercentageRole,
    };

    // Without stack sizes every player starts with 100 big blinds.
    EVFETreeModel(double smallBlind, double bigBlind, int numberOfPlayers, double potSize,
                  std::vector<double> stackSizes, const QString& currencySymbol,
                  QObject* parent = nullptr);
    // Stops and waits for a running evaluation of the tree before the tree goes.
    ~EVFETreeModel() override;

    // The number of nodes; 0 under a valid parent, as for every list model.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Role 0: the map of the node of the row; a scene role: its value; invalid for another role
    // or a row without node.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The item model's own names and the scene roles' names ("nodeType", "parentRow", ...).
    QHash<int, QByteArray> roleNames() const override;

    // Revalidates the tree and emits dataChanged over every row, naming the display role and the
    // scene roles whose values changed. Nodes added or removed through the orchestrator directly
    // (not through AddNode or RemoveNode) are announced by a reset first.
    void Update();

    backend::evFe::OrchestratorNode GetOrchestratorRootNode();
    // -1 for a node that has no row.
    int GetIndexForTreeNode(const backend::evFe::TreeNode& node) const;
    // Null for a row without node.
    backend::evFe::TreeNode* GetTreeNodeForIndex(int row);
    const backend::evFe::TreeNode* GetTreeNodeForIndex(int row) const;
    // One per player, in player order; valid until the next LoadFromMemento.
    std::vector<const backend::range::Tree*> GetRangeTrees() const;
    backend::evFe::Orchestrator& GetOrchestrator() { return evFeOrchestrator; }
    const backend::evFe::Orchestrator& GetOrchestrator() const { return evFeOrchestrator; }
    const backend::evFe::treeRules::TreeValidResult& GetTreeValidity() const {
        return treeValidity;
    }

    // Replaces table, range trees and tree by the memento's inside a model reset; the rows are
    // renumbered before the reset ends, so a view reading on modelReset sees the new tree. A
    // memento the orchestrator refuses leaves the tree as it was; the reset still ends and the
    // exception is passed on.
    void LoadFromMemento(const backend::serialization::EvFeInternalTreeMemento& memento);
    // Adds a node of the named kind ("player", "sb", "bb", "bet", "raise", "call", "fold",
    // "check", "board", "equityEvaluation") under the node of the row; a new action takes the
    // remainder of its player's range there. Any other text, or a refused addition, adds nothing;
    // a tree that holds backend::evFe::kMaxTreeNodes nodes already throws std::runtime_error with
    // backend::evFe::kTooManyTreeNodesMessage. An addition that the limit check refuses is
    // taken back and throws std::runtime_error with a text that quotes the check's reason.
    void AddNode(int row, const QString& actionText);

    // Why the file the tree is written into would be beyond its reader's limits with the tree
    // and its range trees as they are (the reader's message); nothing when it would be read. Each
    // addition grows the file (an action adds a range to its player's range tree), so it is
    // checked after every addition; without a check only the node limit holds.
    using LimitCheck = std::function<std::optional<std::string>(
        const backend::evFe::Tree&, const std::vector<const backend::range::Tree*>&)>;
    void SetLimitCheck(LimitCheck check) { limitCheck = std::move(check); }
    // Why the limit check refuses the tree with the range of the node (a range node of one of
    // this model's range trees) replaced by the changed one, in a sentence for the user; nothing
    // when it admits that range, or when there is no check or the node is not one of this model's.
    std::optional<QString> RangeChangeProblem(const backend::range::TreeRangeNode& node,
                                              const backend::range::HandRange& changed);
    // Removes the node of the row with its subtree; row 0 removes the root's children.
    void RemoveNode(int row);

    // The job that evaluates this tree on the pool, made on first use (and again for another
    // pool); one per tree.
    backend::evFe::TreeEvaluationJob& GetEvaluationJob(backend::threading::ThreadPool& pool);
    // The job if one was made, else null.
    backend::evFe::TreeEvaluationJob* GetExistingEvaluationJob() const {
        return evaluationJob.get();
    }

private:
    // The scene roles' values of one row.
    struct SceneRow {
        QString type;
        int parentRow = -1;
        int depth = 0;
        int leafStart = 0;
        int leafCount = 1;
        int player = -1;
        QString playerName;
        double potSize = NAN;
        double stackSize = NAN;
        double stackSizeAfter = NAN;
        bool rangeChangeable = false;
        QString handPath;
        double sizeBy = NAN;
        double sizeTo = NAN;
        QString blindPosition;
        QString boardCards;
        QString messageKind;
        QString errorMessage;
        QString warningMessage;
        double expectedValue = NAN;
        double equity = NAN;
        double visitPercentage = NAN;
    };

    // Numbers the rows of the tree as it is now and recomputes their scene values.
    void renumber();
    void updateTreeNodeToIndexNode(const backend::evFe::TreeNode* node, int& counter);
    void revalidate();
    std::vector<SceneRow> sceneRowsOfTree() const;
    QVariant sceneValue(const SceneRow& row, int role) const;
    QVariant nodeMap(int row) const;
    // Revalidates and announces the values of every row (every role when allRoles).
    void announceValues(bool allRoles);
    // Announces the node just added as an inserted row.
    void announceInsertion(const backend::evFe::TreeNode& added);

    backend::evFe::Orchestrator evFeOrchestrator;
    std::map<const backend::evFe::TreeNode*, int> nodeToRow;
    // The same numbering by row, for the lookups of data.
    std::vector<const backend::evFe::TreeNode*> rowToNode;
    std::vector<SceneRow> sceneRows;
    // While rows are inserted or removed, the maps read so far, by row: a row keeps its map
    // until the values are announced after the insertion or removal.
    bool announcingRows = false;
    mutable std::vector<QVariant> announcedMaps;
    backend::evFe::treeRules::TreeValidResult treeValidity;
    // Declared after the orchestrator: destroyed first, it stops the run before the tree goes.
    backend::threading::ThreadPool* evaluationPool = nullptr;
    std::unique_ptr<backend::evFe::TreeEvaluationJob> evaluationJob;
    LimitCheck limitCheck;
};

}  // namespace ui
