#pragma once

// Owner of every model of an analysis and the one place where the analysis enters and leaves the
// main undo/redo history. Views call a store operation when an edit is complete; undo, redo and
// a selection in the history window come back through applying a snapshot to the ten global
// players, their names and the cards, after which snapshotApplied lets the views restore what
// they keep themselves. GUI thread only.

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace backend::evFe {
class Tree;
}
namespace backend::range {
class HandRange;
class Tree;
class TreeRangeNode;
}  // namespace backend::range
namespace backend::serialization {
class EvFeInternalTreeMemento;
struct MainHistorySnapshot;
}  // namespace backend::serialization

namespace ui {

class BoardHitEvaluationModel;
class BoardHitGroupSchemaModel;
class BoardHitSchemaDropdownModel;
class BoardHitTreeModel;
class CardSelectionTableModel;
class CustomRangeTreeModelController;
class EquityCalculationModel;
class EquityTableCalculationModel;
class EquityEvolutionCalculationModel;
class EquityGraphCalculationModel;
class EVFECalculationModel;
class HandRangeModelController;
class HandRangeTreeModel;
class MainHistoryTableModel;
class MainModelControllerPrivate;
class PlayerNameModel;
class TrainingSessionModel;
class TrainingSetModel;
class UpdateModel;

class MainModelController : public QObject {
    Q_OBJECT
public:
    using PlayerControllers = std::vector<std::unique_ptr<HandRangeModelController>>;
    using Snapshot = backend::serialization::MainHistorySnapshot;

    explicit MainModelController(QObject* parent = nullptr);
    ~MainModelController() override;
    MainModelController(const MainModelController&) = delete;
    MainModelController& operator=(const MainModelController&) = delete;

    // The ten player controllers in player order. Player indices below are 0 to 9.
    PlayerControllers::iterator HandRangeModelControllerBegin();
    PlayerControllers::iterator HandRangeModelControllerEnd();
    PlayerControllers::const_iterator HandRangeModelControllerBegin() const;
    PlayerControllers::const_iterator HandRangeModelControllerEnd() const;
    // The controller's player index, -1 when it is none of the ten.
    int GetGlobalPlayerIndex(const HandRangeModelController& controller) const;
    backend::range::TreeRangeNode* GetGlobalPlayerRange(int player);
    backend::range::Tree* GetGlobalPlayerRangeTree(int player);
    HandRangeTreeModel* GetGlobalPlayerRangeTreeModel(int player);

    PlayerNameModel* GetPlayerNameModel();
    MainHistoryTableModel* GetMainHistoryTableModel();
    CustomRangeTreeModelController* GetCustomRangeTreeModelController();
    CardSelectionTableModel* GetCardsModel();
    EquityCalculationModel* GetEquityCalculationModel();
    EquityTableCalculationModel* GetEquityTableCalculationModel();
    EquityEvolutionCalculationModel* GetEquityEvolutionCalculationModel();
    EquityGraphCalculationModel* GetEquityGraphCalculationModel();
    // The board-hit category tree shown by the board-hit and equity graph views, the group schema
    // list and the selected schema.
    // Runs the board-hit evaluations of the board-hit view.
    BoardHitEvaluationModel* GetBoardHitEvaluationModel();
    BoardHitTreeModel* GetBoardHitTreeModel();
    BoardHitGroupSchemaModel* GetBoardHitGroupSchemaModel();
    BoardHitSchemaDropdownModel* GetBoardHitSchemaDropdownModel();
    EVFECalculationModel* GetEVFECalculationModel();
    // Checks for a newer version from construction on (started at once).
    UpdateModel* GetUpdateModel();
    // The range trainer's sets and sessions, loaded from the settings at construction.
    TrainingSetModel* GetTrainingSetModel();
    TrainingSessionModel* GetTrainingSessionModel();

    // Stores return the pushed snapshot, or null when nothing was stored. Range, card and name
    // stores store nothing while a snapshot is being applied; no store stores a state the
    // current snapshot holds already (a step that changes nothing).
    const Snapshot* StoreHandRangeState(const HandRangeModelController& controller);
    const Snapshot* StoreHandRangeState();
    const Snapshot* StoreCardsState();
    // All ten names as one history row.
    const Snapshot* StorePlayerNames();
    const Snapshot* StoreEvFeState(const backend::evFe::Tree& tree,
                                   const std::vector<const backend::range::Tree*>& rangeTrees);
    const Snapshot* StoreTrainingScenarioRangeState(std::string identifier,
                                                    const backend::range::Tree& tree);
    const Snapshot* StoreTrainingScenarioRangeToTrainState(std::string identifier,
                                                           const backend::range::HandRange& range);
    // Why the analysis document would be beyond its reader's limits with this EV/FE tree in it
    // (the players' trees as they are, the rest as in the current snapshot): the reader's
    // message; nothing when it would be read. The EV/FE editor checks each addition with it.
    std::optional<std::string> EvFeDocumentLimitProblem(
        const backend::evFe::Tree& tree,
        const std::vector<const backend::range::Tree*>& rangeTrees) const;
    // The same for a tree about to replace the EV/FE tree whole (an import).
    std::optional<std::string> EvFeDocumentLimitProblem(
        const backend::serialization::EvFeInternalTreeMemento& memento) const;
    // The last n steps stored become one undo step (n below 2: nothing); the current snapshot is
    // applied once more. A store that stored nothing is no step: count the steps with
    // GetStoredStepCount before and after the stores.
    void MergeLastMementos(int n);
    // The steps stored so far.
    int GetStoredStepCount() const;
    // The newest snapshot (history row 0), also while an older one is current; null when empty.
    const Snapshot* GetLatestSnapshot() const;

    // Replaces the player's whole tree (its root's first child must be a range node); stores
    // nothing.
    void ReplaceGlobalPlayerRangeTree(int player, backend::range::Tree tree);
    // Adds a range node with the range below the selected item of the player's tree model and
    // returns it; null when the tree model has no selected item. Stores nothing.
    backend::range::TreeRangeNode* InsertHandRange(int player, const QString& name,
                                                   const backend::range::HandRange& range);

    // Another document replaced the analysis (File > New, File > Open): emits documentReplaced,
    // on which the views drop the figures computed for the previous one.
    void AnnounceDocumentReplaced();

public slots:
    void Undo();
    void Redo();

signals:
    // End of applying a snapshot; range, card and name stores made from here store nothing.
    void snapshotApplied(const backend::serialization::MainHistorySnapshot& snapshot);
    // A single player's range was stored and its card removal handed on.
    void rangeChangedWithSnapshot(int playerID);
    // Another document is shown (after its snapshot was applied): nothing computed so far
    // belongs to it.
    void documentReplaced();

private:
    friend class MainModelControllerPrivate;
    std::unique_ptr<MainModelControllerPrivate> d;
};

}  // namespace ui
