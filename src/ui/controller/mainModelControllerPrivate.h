#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <boost/container/stable_vector.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/range/tree/tree.h"
#include "backend/threading/threadPool.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/boardHit/boardHitEvaluationModel.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitSchemaDropdownModel.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityCalculationModel.h"
#include "ui/model/equity/equityEvolutionCalculationModel.h"
#include "ui/model/equity/equityGraphCalculationModel.h"
#include "ui/model/equityTables/equityTableCalculationModel.h"
#include "ui/model/evFe/evFeCalculationModel.h"
#include "ui/model/file/corvaneDocument.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/playerCount.h"
#include "ui/model/playerNameModel.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/model/update/UpdateModel.h"

namespace ui {

// The members go in the reverse order of their declaration, so the worker pool (declared after
// every calculation model, although built right after the equity model) is joined before any
// calculation model that posts to it is destroyed.
class MainModelControllerPrivate : public QObject {
    Q_OBJECT
public:
    explicit MainModelControllerPrivate(MainModelController& publicObject);
    ~MainModelControllerPrivate() override;

    const MainModelController::Snapshot* storeHandRangeState(
        const HandRangeModelController& controller);
    const MainModelController::Snapshot* storeAllHandRangeStates();
    const MainModelController::Snapshot* storeCardsState();
    const MainModelController::Snapshot* storePlayerNames();
    void mergeLastMementos(int n);
    void replaceGlobalPlayerRangeTree(int player, backend::range::Tree tree);
    backend::range::TreeRangeNode* insertHandRange(int player, const QString& name,
                                                   const backend::range::HandRange& range);
    int globalPlayerIndex(const HandRangeModelController& controller) const;
    std::vector<HandRangeModelController*> controllerList() const;

public slots:
    void Undo();
    void Redo();

private slots:
    void applySnapshot(const backend::serialization::MainHistorySnapshot& snapshot);
    const MainModelController::Snapshot* StorePlayerName(int player, const QString& name);

private:
    // Why the analysis document would be beyond its reader's limits with the player's tree
    // changed so (the trees of the other players as they are, the rest as in the current
    // snapshot); nothing when it would be read.
    std::optional<std::string> documentLimitProblem(std::size_t player,
                                                    const backend::range::Tree& changed) const;

public:
    // The same with the EV/FE part given by the memento (the players' trees as they are).
    std::optional<std::string> documentLimitProblem(
        const backend::serialization::EvFeInternalTreeMemento& evFe) const;

private:
    // The current snapshot's state with the players' trees as they are now.
    corvaneDocument::State documentNow() const;
    void buildPlayers();
    void refreshRangeMaps();
    void pointPlayerAtOpeningRange(int player);
    void buildBoardHitSchemaModels();

public:
    MainModelController* q;
    std::unique_ptr<PlayerNameModel> playerNames;
    MainModelController::PlayerControllers playerControllers;
    std::unique_ptr<MainHistoryTableModel> mainHistoryTableModel;
    std::unique_ptr<CustomRangeTreeModelController> customRangeTreeModelController;
    std::unique_ptr<CardSelectionTableModel> cardsModel;
    std::unique_ptr<EquityCalculationModel> equityCalculationModel;
    // Built after the pool (it posts to it), declared before it, so that the pool joins first.
    std::unique_ptr<BoardHitEvaluationModel> boardHitEvaluationModel;
    // The board-hit category tree of the selected group schema, the schema list and the choice.
    std::unique_ptr<BoardHitTreeModel> boardHitTreeModel;
    std::unique_ptr<BoardHitGroupSchemaModel> boardHitGroupSchemaModel;
    std::unique_ptr<BoardHitSchemaDropdownModel> boardHitSchemaDropdownModel;
    // The calculation models are declared before the pool, so that the pool joins first.
    std::unique_ptr<EquityTableCalculationModel> equityTableCalculationModel;
    std::unique_ptr<EVFECalculationModel> evFeCalculationModel;
    std::unique_ptr<EquityEvolutionCalculationModel> equityEvolutionCalculationModel;
    std::unique_ptr<EquityGraphCalculationModel> equityGraphCalculationModel;
    std::unique_ptr<UpdateModel> updateModel;
    // The session model refers to the set model, so it is declared after it and goes first.
    std::unique_ptr<TrainingSetModel> trainingSetModel;
    std::unique_ptr<TrainingSessionModel> trainingSessionModel;
    std::unique_ptr<backend::threading::ThreadPool> threadPool;
    bool applying = false;
    boost::container::stable_vector<backend::range::Tree> playerTrees;
    // Per player the stored tree its live tree was last pushed as or made from, so that an undo
    // rewrites only what differs (checked against the live tree first).
    std::array<backend::serialization::StoredTreePtr, NUMBER_OF_PLAYERS> appliedTrees{};
    std::vector<std::unique_ptr<HandRangeTreeModel>> playerTreeModels;
};

}  // namespace ui
