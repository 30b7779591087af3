#pragma once

// The EV/FE decision tree as a flat list model: one row per node, numbered in pre-order (the
// root is row 0, a node's subtree follows it on consecutive rows). The model owns the
// orchestrator (table, one range tree per player, the tree), turns the scene's edit requests into
// orchestrator calls, keeps the result of the last validation and announces every change with
// dataChanged over all rows (structural changes are not announced as insertions or removals;
// the scene is rebuilt by its loader).
//
// data gives one map of text keys per row (evFeTreeModelData.cpp). The tree's evaluation runs
// through the job attached to the orchestrator (GetEvaluationJob): every change through the
// orchestrator stops and waits for it first, and data reads the key figures under its mutex.

#include <QAbstractListModel>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

#include "backend/evFe/orchestrator.h"
#include "backend/evFe/treeRules.h"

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
    // Without stack sizes every player starts with 100 big blinds.
    EVFETreeModel(double smallBlind, double bigBlind, int numberOfPlayers, double potSize,
                  std::vector<double> stackSizes, const QString& currencySymbol,
                  QObject* parent = nullptr);
    // Stops and waits for a running evaluation of the tree before the tree goes.
    ~EVFETreeModel() override;

    // The number of nodes; 0 under a valid parent, as for every list model.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Role 0 only: the map of the node of the row (invalid for another role or a row without
    // node).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Revalidates the tree, renumbers the rows and emits dataChanged over every row.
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
    // remainder of its player's range there. Any other text, or a refused addition, adds nothing.
    void AddNode(int row, const QString& actionText);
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
    void updateTreeNodeToIndexMap();
    void updateTreeNodeToIndexNode(const backend::evFe::TreeNode* node, int& counter);
    void revalidate();

    backend::evFe::Orchestrator evFeOrchestrator;
    std::map<const backend::evFe::TreeNode*, int> nodeToRow;
    // The same numbering by row, for the lookups of data.
    std::vector<const backend::evFe::TreeNode*> rowToNode;
    backend::evFe::treeRules::TreeValidResult treeValidity;
    // Declared after the orchestrator: destroyed first, it stops the run before the tree goes.
    backend::threading::ThreadPool* evaluationPool = nullptr;
    std::unique_ptr<backend::evFe::TreeEvaluationJob> evaluationJob;
};

}  // namespace ui
