/*
 * Builds the models of one analysis and keeps the live range trees, cards and player names in step
 * with the undo/redo history. An edit goes through one of the store functions, which pushes a
 * snapshot onto the history table; undo, redo and row selection come back through the
 * snapshotChanged signal to applySnapshot, which writes the snapshot into the models. While that
 * runs, the applying flag makes the range, card and name stores return at once, so that a restore
 * adds no steps. Trees, tree models and controllers are parallel lists indexed by player, and
 * appliedTrees remembers the stored tree each live tree was last matched with. The public class
 * forwards to the private object, which owns the models.
 */
#include "ui/controller/mainModelController.h"

#include <QApplication>
#include <algorithm>
#include <array>

#include "backend/range/tree/rangeColorFunctions.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "ui/controller/mainModelControllerPrivate.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/file/corvaneDocument.h"
#include "ui/model/handRange/discountingCardsHelper.h"
#include "ui/model/handRange/rangeTreeEditGuard.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/memoryRelease.h"
#include "ui/utility/settingsHelper.h"

namespace ui {

using backend::range::TreeRangeNode;
using backend::serialization::MainHistorySnapshot;

namespace {
// One pool is handed to several calculation models and to the training set model, so their jobs
// share these three threads.
constexpr int kPoolThreads = 3;
}

// The order of construction matters: names come before the history table that refers to them,
// cards and pool before the calculation models that take them, and the players before the signal
// connections at the end.
MainModelControllerPrivate::MainModelControllerPrivate(MainModelController& publicObject)
    : QObject(nullptr), q(&publicObject) {
    // Needed first: the history table takes a reference to it, and buildPlayers reads the names
    // for the labels of the opening ranges.
    playerNames = std::make_unique<PlayerNameModel>();
    mainHistoryTableModel = std::make_unique<MainHistoryTableModel>(*playerNames);
    customRangeTreeModelController = std::make_unique<CustomRangeTreeModelController>();
    cardsModel =
        std::make_unique<CardSelectionTableModel>(CardSelectionTableModel::DisplayFormat(0));
    equityCalculationModel = std::make_unique<EquityCalculationModel>();
    threadPool = std::make_unique<backend::threading::ThreadPool>(kPoolThreads);
    boardHitEvaluationModel =
        std::make_unique<BoardHitEvaluationModel>(cardsModel.get(), threadPool.get());
    applying = false;
    buildBoardHitSchemaModels();
    // The calculation models that take the pool at construction, in the order of the members.
    equityTableCalculationModel =
        std::make_unique<EquityTableCalculationModel>(cardsModel.get(), threadPool.get());
    evFeCalculationModel = std::make_unique<EVFECalculationModel>(threadPool.get());
    equityEvolutionCalculationModel =
        std::make_unique<EquityEvolutionCalculationModel>(cardsModel.get(), threadPool.get());
    equityGraphCalculationModel =
        std::make_unique<EquityGraphCalculationModel>(cardsModel.get(), threadPool.get());
    // The trainer's models; the sessions are read after the sets they name.
    trainingSetModel = std::make_unique<TrainingSetModel>();
    trainingSetModel->SetThreadPool(*threadPool);
    trainingSessionModel = std::make_unique<TrainingSessionModel>(*trainingSetModel);
    updateModel = std::make_unique<UpdateModel>(settingsHelper::rememberBaseUrl(),
                                                settingsHelper::rememberBetaMode(),
                                                settingsHelper::rememberUpdateIntervalInSeconds());
    updateModel->Start();
    buildPlayers();

    // A push emits snapshotSelected but not snapshotChanged, so storing an edit does not write the
    // same state back into the models. Only undo, redo and a selection arrive here.
    connect(mainHistoryTableModel.get(), &MainHistoryTableModel::snapshotChanged, this,
            &MainModelControllerPrivate::applySnapshot);
    // applySnapshot sets names too, and the changes it causes come back through this connection;
    // StorePlayerName drops them because applying is set.
    connect(playerNames.get(), &PlayerNameModel::playerNameChanged, this,
            &MainModelControllerPrivate::StorePlayerName);
    // This model is constructed without arguments, so it gets its cards and its pool here rather
    // than at construction.
    equityCalculationModel->SetCardSelectionTableModel(*cardsModel);
    equityCalculationModel->SetThreadPool(*threadPool);
}

MainModelControllerPrivate::~MainModelControllerPrivate() {
    // A Monte Carlo job runs until it is told to stop; no view may be left to stop it, so every
    // calculation model stops its job before the pool joins its threads.
    equityCalculationModel->AbortCalculation();
    equityTableCalculationModel->AbortCalculation();
    // The EV/FE run works on a tree it does not own: it is stopped and waited for here.
    evFeCalculationModel->StopAndWait();
    equityEvolutionCalculationModel->StopCalculation();
    equityGraphCalculationModel->StopCalculation();
    boardHitEvaluationModel->CancelEvaluation();
}

// Loads the schemas before the dropdown is built on them, then gives the tree model a copy of the
// selected schema's structure. It needs playerNames, so the constructor calls it after those
// exist.
void MainModelControllerPrivate::buildBoardHitSchemaModels() {
    boardHitGroupSchemaModel = std::make_unique<BoardHitGroupSchemaModel>();
    // The checked read gives a list that parses (the built-in schemas when the stored one did not).
    boardHitGroupSchemaModel->LoadFromSettings();
    boardHitSchemaDropdownModel =
        std::make_unique<BoardHitSchemaDropdownModel>(boardHitGroupSchemaModel.get());
    // The braces set every entry to false; the next line then shows just players 0 and 1.
    std::array<bool, NUMBER_OF_PLAYERS> visible{};
    visible[0] = visible[1] = true;
    boardHitTreeModel = std::make_unique<BoardHitTreeModel>(visible, playerNames.get(), this);
    // The dropdown's selected index is used as a row of the schema model, so both must list the
    // schemas in the same order.
    const QModelIndex selected =
        boardHitGroupSchemaModel->index(boardHitSchemaDropdownModel->GetSelectedIndex(), 0);
    // The tree model takes ownership of the copy, so its edits do not reach the schema. Without a
    // copy it keeps the structure it was built with.
    if (auto tree = boardHitTreeModelHelperFunctions::getTreeCopyFromSchemaIdx(selected)) {
        boardHitTreeModel->RecreateStructure(std::move(tree), selected);
    }
}

// Puts together the document as it stands: cards, names and EV/FE state from the current snapshot,
// range trees from the live ones, which may hold edits not yet stored. The trees are pointed to,
// not copied, so the result must be used before they change. With an empty history only the trees
// are filled in.
corvaneDocument::State MainModelControllerPrivate::documentNow() const {
    corvaneDocument::State document;
    if (const MainHistorySnapshot* current =
            mainHistoryTableModel->GetSnapshot(mainHistoryTableModel->GetCurrentIndex())) {
        document.boardText = current->boardText;
        document.deadcardsText = current->deadcardsText;
        document.playerNames = current->playerNames;
        document.evFeMemento = current->evFeMemento;
    }
    // The trees as they are now.
    for (std::size_t player = 0;
         player < playerTrees.size() && player < document.playerTrees.size(); ++player) {
        document.playerTrees[player] = &playerTrees[player];
    }
    return document;
}

// Tests an edit before it is accepted: the changed tree takes the player's place in the document,
// the rest stays as it is now, and the whole is measured, because the limit concerns the document
// and not one tree. An empty result means there is no problem.
std::optional<std::string> MainModelControllerPrivate::documentLimitProblem(
    std::size_t player, const backend::range::Tree& changed) const {
    corvaneDocument::State document = documentNow();
    if (player < document.playerTrees.size()) document.playerTrees[player] = &changed;
    return corvaneDocument::limitProblem(document);
}

// The same test for a new EV/FE state, which stands in for the current snapshot's while the live
// range trees stay in the document.
std::optional<std::string> MainModelControllerPrivate::documentLimitProblem(
    const backend::serialization::EvFeInternalTreeMemento& evFe) const {
    corvaneDocument::State document = documentNow();
    document.evFeMemento = &evFe;
    return corvaneDocument::limitProblem(document);
}

// Works in separate passes because each needs the one before complete: first all trees, then the
// tree models, then the controllers, and last the guards that tie a model to its controller.
void MainModelControllerPrivate::buildPlayers() {
    // The tree models are built on the elements of this vector, so the elements must not move
    // afterwards. Later changes of a whole tree therefore assign to the element in place.
    playerTrees.reserve(NUMBER_OF_PLAYERS);
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        backend::range::Tree tree;
        // The opening range is the first child of the root. pointPlayerAtOpeningRange and the
        // colour generation for inserted ranges look it up by that position.
        auto* opening = tree.GetRoot().AddChild<TreeRangeNode>(
            tr("%1 opening range").arg(playerNames->GetPlayerName(player)).toStdString(), true,
            TreeRangeNode::StandardColor);
        for (const QString& group :
             {tr("Color group 1"), tr("Color group 2"), tr("Color group 3")}) {
            // Generated inside the loop, when the opening range already holds the groups added
            // before, so that each call sees their colours.
            const backend::range::ColorPair color =
                backend::range::rangeColorFunctions::generateRangeColor(*opening);
            opening->AddChild<TreeRangeNode>(group.toStdString(), true, color);
        }
        playerTrees.push_back(std::move(tree));
    }
    for (backend::range::Tree& tree : playerTrees) {
        playerTreeModels.push_back(std::make_unique<HandRangeTreeModel>(tree));
        playerTreeModels.back()->SetFoldersEnabled(false);
        // A player's tree is written into the analysis document with every other range tree:
        // it grows only as far as the document is read back.
        const std::size_t player = playerTreeModels.size() - 1;
        // The lambda captures the player's index by value. It is the position of the model just
        // added: after the third model the size is 3 and player is 2.
        playerTreeModels.back()->SetLimitCheck([this, player](const backend::range::Tree& changed) {
            return documentLimitProblem(player, changed);
        });
    }
    // Row 0 at the top level is the opening range, the same node on which the controllers are
    // started below.
    for (auto& model : playerTreeModels) model->SetSelectedModelIndex(model->index(0, 0));
    for (backend::range::Tree& tree : playerTrees) {
        playerControllers.push_back(std::make_unique<HandRangeModelController>(
            *backend::range::getRootsFirstChildAsRangeNode(tree), this));
        HandRangeModelController* controller = playerControllers.back().get();
        // Controllers are added in the order of the tree models, so the last position pairs this
        // controller with its own player's model.
        HandRangeTreeModel* treeModel = playerTreeModels[playerControllers.size() - 1].get();
        // A changed range refreshes the calculation models and the tree row but adds no history
        // step; that takes a call to storeHandRangeState.
        connect(controller, &HandRangeModelController::rangeChanged, this,
                [this, treeModel](const TreeRangeNode* node) {
                    refreshRangeMaps();
                    // The tree's row shows the range's text, whichever view changed it.
                    treeModel->AnnounceRangeChange(node);
                });
        // An edit of the range that adds weight groups keeps the document within what it reads
        // back, as an added node does.
        controller->SetChangeGuard(
            [treeModel](const TreeRangeNode& node, const backend::range::HandRange& changed) {
                // Asked before the change is made. A refusal is shown to the user and the guard
                // returns false; without one it returns true and the edit goes ahead.
                const std::optional<QString> refusal = treeModel->RangeChangeProblem(node, changed);
                if (refusal)
                    dialogHelper::warning(QApplication::activeWindow(), tr("Range"), *refusal);
                return !refusal;
            });
        // Undo and redo asked for in any player's range view act on the one history of the
        // analysis, not on that player alone.
        connect(controller, &HandRangeModelController::undoTriggered, this,
                &MainModelControllerPrivate::Undo);
        connect(controller, &HandRangeModelController::redoTriggered, this,
                &MainModelControllerPrivate::Redo);
    }
    // A removal of rows never leaves a player's controller on a destroyed node.
    for (std::size_t player = 0; player < playerControllers.size(); ++player) {
        HandRangeModelController* controller = playerControllers[player].get();
        // The first function tells the guard which node the controller is on, the second lets it
        // move the controller elsewhere before that node is destroyed.
        rangeTreeEditGuard::install(
            *playerTreeModels[player],
            [controller]() -> const backend::range::TreeNode* {
                return controller->GetRangeNode();
            },
            [controller](TreeRangeNode* node) { controller->SetRangeNode(node); });
    }
}

std::vector<HandRangeModelController*> MainModelControllerPrivate::controllerList() const {
    std::vector<HandRangeModelController*> list;
    for (const auto& controller : playerControllers) list.push_back(controller.get());
    return list;
}

// Compares addresses, so only the controllers owned here are found. A controller from elsewhere,
// such as one editing a range outside the analysis, gives -1, which storeHandRangeState takes as
// nothing to store.
int MainModelControllerPrivate::globalPlayerIndex(
    const HandRangeModelController& controller) const {
    for (int player = 0; player < static_cast<int>(playerControllers.size()); ++player)
        if (playerControllers[player].get() == &controller) return player;
    return -1;
}

// Hands the calculation models pointers to the ranges the controllers are on now. They are not
// copies, so the maps must be built again when a controller moves to another node or a tree is
// replaced. A player without a node gets no entry.
void MainModelControllerPrivate::refreshRangeMaps() {
    EquityCalculationModel::PlayerToRangeMap ranges;
    for (int player = 0; player < static_cast<int>(playerControllers.size()); ++player) {
        // Without a node once every range of its tree is gone.
        if (TreeRangeNode* node = playerControllers[player]->GetRangeNode())
            ranges[player] = &node->GetRange();
    }
    equityCalculationModel->SetVisiblePlayerRanges(std::move(ranges));

    // The board-hit model also takes the weight-group colours of each player's top-level range.
    BoardHitEvaluationModel::PlayerToRangeMap boardHitRanges;
    BoardHitEvaluationModel::PlayerToColorsMap colors;
    for (int player = 0; player < static_cast<int>(playerControllers.size()); ++player) {
        TreeRangeNode* node = playerControllers[player]->GetRangeNode();
        if (node == nullptr) continue;
        boardHitRanges[player] = &node->GetRange();
        // The colours come from the topmost range above the node, not from the node itself: with
        // the controller on a colour group, the range is the group's and the colours are the
        // opening range's.
        if (const TreeRangeNode* top = backend::range::getTopmostRangeNode(node))
            colors[player] = top->GetWeightGroupColors();
    }
    boardHitEvaluationModel->SetVisiblePlayerRanges(std::move(boardHitRanges), std::move(colors));
}

// Stores one player's tree as a step and passes the effect of its cards on to the other players.
// Null means that a snapshot is being applied, that the controller is not a player's, or that
// nothing changed.
const MainHistorySnapshot* MainModelControllerPrivate::storeHandRangeState(
    const HandRangeModelController& controller) {
    if (applying) return nullptr;
    const int player = globalPlayerIndex(controller);
    if (player < 0) return nullptr;
    // Null when the current snapshot holds the range already: no step (the cards the range holds
    // for sure are handed on all the same).
    const MainHistorySnapshot* snapshot =
        mainHistoryTableModel->PushPlayerRange(player, playerTrees[player]);
    // The live tree now equals the tree in the new snapshot. Recording this lets the next
    // applySnapshot rewrite only what differs from it.
    if (snapshot != nullptr) {
        appliedTrees[static_cast<std::size_t>(player)] =
            snapshot->playerTrees[static_cast<std::size_t>(player)];
    }
    discountingCardsHelper::distributeDiscountingRangeCards(controllerList(),
                                                            playerControllers[player].get());
    // The stored range can change which cards the other players' ranges have to discount, so every
    // controller updates and not just this one.
    for (auto& each : playerControllers) each->UpdateHandRangeModelsByDiscountingCardsDelta();
    // Emitted for a real step only, so listeners are not told of an edit that left the state as it
    // was.
    if (snapshot != nullptr) emit q->rangeChangedWithSnapshot(player);
    return snapshot;
}

// Stores the trees of all players as a single step, so one undo takes them all back. The list must
// be in player order, as its positions are the player numbers.
const MainHistorySnapshot* MainModelControllerPrivate::storeAllHandRangeStates() {
    if (applying) return nullptr;
    std::vector<const backend::range::Tree*> trees;
    for (const backend::range::Tree& tree : playerTrees) trees.push_back(&tree);
    const MainHistorySnapshot* snapshot = mainHistoryTableModel->PushAllPlayerRanges(trees);
    if (snapshot != nullptr) appliedTrees = snapshot->playerTrees;
    discountingCardsHelper::distributeAllDiscountingRangeCards(controllerList());
    for (auto& each : playerControllers) each->UpdateHandRangeModelsByDiscountingCardsDelta();
    return snapshot;
}

// Stores board and dead cards together as one step, then gives them to each player's controller.
const MainHistorySnapshot* MainModelControllerPrivate::storeCardsState() {
    if (applying) return nullptr;
    const std::string board = cardsModel->GetBoardCards().toStdString();
    const std::string dead = cardsModel->GetDeadcards().toStdString();
    // Null when the current snapshot holds these cards already; the ranges take them all the same.
    const MainHistorySnapshot* snapshot = mainHistoryTableModel->PushBoardAndDeadcards(board, dead);
    for (auto& controller : playerControllers) {
        // Updates are off while the two values are set, so that the views do not refresh with the
        // new board and the old dead cards; one update follows when both are in place.
        controller->EnableModelUpdates(false);
        controller->SetBoard(board);
        controller->SetDeadcards(dead);
        controller->EnableModelUpdates(true);
        controller->UpdateHandRangeModels();
    }
    return snapshot;
}

const MainHistorySnapshot* MainModelControllerPrivate::StorePlayerName(int player,
                                                                       const QString& name) {
    if (applying) return nullptr;
    return mainHistoryTableModel->PushPlayerName(player, name.toStdString());
}

const MainHistorySnapshot* MainModelControllerPrivate::storePlayerNames() {
    // While applying, the ten pushes are skipped; merging then would delete older snapshots.
    if (applying) return nullptr;
    const MainHistorySnapshot* snapshot = nullptr;
    // Counts real steps rather than assuming one per player. If three of ten names changed, the
    // difference is 3 and those three steps are merged; merging ten would remove seven older
    // steps.
    const int stepsBefore = mainHistoryTableModel->GetPushCount();
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        // Each push builds on the current snapshot, so the last one returned holds all the names
        // stored before it. It is also the one that survives the merge.
        if (const MainHistorySnapshot* stored =
                StorePlayerName(player, playerNames->GetPlayerName(player)))
            snapshot = stored;
    }
    // The names that changed make one step; names as they were make none.
    mergeLastMementos(mainHistoryTableModel->GetPushCount() - stepsBefore);
    return snapshot;
}

// Joins the newest n steps into one by keeping the current snapshot and removing the n - 1 below
// it. The n steps must have been pushed directly before the call, since the rows are found by
// position alone. Below 2 there is nothing to join.
void MainModelControllerPrivate::mergeLastMementos(int n) {
    if (n < 2) return;
    const int current = mainHistoryTableModel->GetCurrentIndex().row();
    // With n = 3 and the current row 0, rows 1 and 2 go, and undo then leads to what was row 3.
    mainHistoryTableModel->RemoveSnapshots(mainHistoryTableModel->index(current + 1, 0),
                                           mainHistoryTableModel->index(current + n - 1, 0));
    // Selecting the current row again emits snapshotChanged, so applySnapshot runs and the models
    // are set from the merged snapshot.
    mainHistoryTableModel->SelectSnapshot(mainHistoryTableModel->GetCurrentIndex());
}

// Must follow each replacement of a tree's contents, as the selection and the controller may still
// refer to nodes that are gone.
void MainModelControllerPrivate::pointPlayerAtOpeningRange(int player) {
    HandRangeTreeModel& model = *playerTreeModels[player];
    model.SetSelectedModelIndex(model.index(0, 0));
    playerControllers[player]->SetRangeNode(
        backend::range::getRootsFirstChildAsRangeNode(playerTrees[player]));
}

// Writes a snapshot into the live models in stages: trees and cards of every player, names,
// discounted cards, and only then the updates of the views, so that none is drawn from a mix of
// old and new state.
void MainModelControllerPrivate::applySnapshot(const MainHistorySnapshot& snapshot) {
    // The setters below emit change signals that lead back to the store functions. Without the
    // flag, a restore would push steps of its own onto the history.
    applying = true;
    bool madeAnew = false;
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        HandRangeModelController& controller = *playerControllers[player];
        controller.EnableModelUpdates(false);
        // A snapshot without a player's tree (stored before any range store) leaves that player
        // as it is rather than pointing the controller at nothing.
        if (const backend::serialization::StoredNode* tree = snapshot.playerTrees[player].get()) {
            playerTreeModels[player]->BeginResetModel();
            // Only what differs from the state the tree was made from is rewritten (when it
            // still is that state); otherwise the tree is made anew.
            backend::serialization::StoredTreePtr& applied =
                appliedTrees[static_cast<std::size_t>(player)];
            // The compound assignment calls ApplyTo for every player, also once the flag is set; a
            // short-circuiting || would skip the remaining trees.
            madeAnew |= tree->ApplyTo(playerTrees[player], applied.get());
            // Recorded only after ApplyTo, which needs the former stored tree for its comparison.
            applied = snapshot.playerTrees[player];
            playerTreeModels[player]->EndResetModel();
            // Done after the reset has ended, because a model reset invalidates the indexes and
            // the selection needs a fresh one.
            pointPlayerAtOpeningRange(player);
        }
        controller.SetBoard(snapshot.boardText);
        controller.SetDeadcards(snapshot.deadcardsText);
    }
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player)
        playerNames->SetPlayerName(player, QString::fromStdString(snapshot.playerNames[player]));
    // Waits until all trees and cards are restored, since what one player discounts depends on the
    // ranges of the others.
    discountingCardsHelper::distributeAllDiscountingRangeCards(controllerList());
    for (auto& controller : playerControllers) {
        controller->EnableModelUpdates(true);
        controller->UpdateHandRangeModels();
    }
    // Boards of one or two cards are states the card model only reaches by clicks; they come
    // back exactly.
    cardsModel->RestoreCards(QString::fromStdString(snapshot.boardText),
                             QString::fromStdString(snapshot.deadcardsText));
    // Sent with applying still set, so a range, card or name store made directly by a listener is
    // ignored.
    emit q->snapshotApplied(snapshot);
    applying = false;
    // A tree made anew freed the one it replaced, which may be large.
    if (madeAnew) memoryRelease::giveFreedMemoryBack();
}

// Adds no history step itself; the new tree enters the history with the next range store. Pointers
// to nodes of the old tree are invalid afterwards.
void MainModelControllerPrivate::replaceGlobalPlayerRangeTree(int player,
                                                              backend::range::Tree tree) {
    playerTreeModels[player]->BeginResetModel();
    playerTrees[player] = std::move(tree);
    playerTreeModels[player]->EndResetModel();
    pointPlayerAtOpeningRange(player);
}

// Adds a range at the selected item of the player's tree, coloured to go with the opening range.
// Returns null when nothing is selected or the model refuses the node. The returned node belongs
// to the tree, and no history step is added.
TreeRangeNode* MainModelControllerPrivate::insertHandRange(int player, const QString& name,
                                                           const backend::range::HandRange& range) {
    HandRangeTreeModel& model = *playerTreeModels[player];
    const QModelIndex selected = model.GetSelectedModelIndex();
    if (!selected.isValid()) return nullptr;
    auto node =
        std::make_unique<TreeRangeNode>(name.toStdString(), true, TreeRangeNode::StandardColor);
    node->SetColor(backend::range::rangeColorFunctions::generateRangeColor(
        *backend::range::getRootsFirstChildAsRangeNode(playerTrees[player])));
    // Taken before ownership moves to the model. It may be used only if the insertion succeeded,
    // as a refused node is not kept.
    TreeRangeNode* inserted = node.get();
    if (!model.InsertRangeIntoItem(selected, std::move(node)).isValid()) return nullptr;
    inserted->GetRange() = range;
    return inserted;
}

// Only moves the position in the history; the models follow through snapshotChanged and
// applySnapshot.
void MainModelControllerPrivate::Undo() {
    mainHistoryTableModel->Undo();
}
void MainModelControllerPrivate::Redo() {
    mainHistoryTableModel->Redo();
}

MainModelController::MainModelController(QObject* parent)
    : QObject(parent), d(std::make_unique<MainModelControllerPrivate>(*this)) {}

// Defined here, where the private class is complete, because deleting it through the owning
// pointer needs its full definition.
MainModelController::~MainModelController() = default;

// The iterators run over the owning pointers in player order, so the distance from the start is
// the player number.
MainModelController::PlayerControllers::iterator
MainModelController::HandRangeModelControllerBegin() {
    return d->playerControllers.begin();
}
MainModelController::PlayerControllers::iterator
MainModelController::HandRangeModelControllerEnd() {
    return d->playerControllers.end();
}
MainModelController::PlayerControllers::const_iterator
MainModelController::HandRangeModelControllerBegin() const {
    return d->playerControllers.cbegin();
}
MainModelController::PlayerControllers::const_iterator
MainModelController::HandRangeModelControllerEnd() const {
    return d->playerControllers.cend();
}

int MainModelController::GetGlobalPlayerIndex(const HandRangeModelController& controller) const {
    return d->globalPlayerIndex(controller);
}
// The range the controller is on, which may be a colour group instead of the opening range, or
// null once the tree has no range left. The player number is not checked and must be a valid
// position.
TreeRangeNode* MainModelController::GetGlobalPlayerRange(int player) {
    return d->playerControllers[player]->GetRangeNode();
}
// The address stays the same when the tree is replaced, because the new tree is assigned into the
// same element; pointers to nodes inside it do not survive.
backend::range::Tree* MainModelController::GetGlobalPlayerRangeTree(int player) {
    return &d->playerTrees[player];
}
HandRangeTreeModel* MainModelController::GetGlobalPlayerRangeTreeModel(int player) {
    return d->playerTreeModels[player].get();
}

// Like the getters after it, this hands out a pointer to an object that the private part owns:
// callers must not delete it or keep it beyond this controller's life.
PlayerNameModel* MainModelController::GetPlayerNameModel() {
    return d->playerNames.get();
}
MainHistoryTableModel* MainModelController::GetMainHistoryTableModel() {
    return d->mainHistoryTableModel.get();
}
CustomRangeTreeModelController* MainModelController::GetCustomRangeTreeModelController() {
    return d->customRangeTreeModelController.get();
}
CardSelectionTableModel* MainModelController::GetCardsModel() {
    return d->cardsModel.get();
}
EquityCalculationModel* MainModelController::GetEquityCalculationModel() {
    return d->equityCalculationModel.get();
}
EquityEvolutionCalculationModel* MainModelController::GetEquityEvolutionCalculationModel() {
    return d->equityEvolutionCalculationModel.get();
}
EquityGraphCalculationModel* MainModelController::GetEquityGraphCalculationModel() {
    return d->equityGraphCalculationModel.get();
}
BoardHitEvaluationModel* MainModelController::GetBoardHitEvaluationModel() {
    return d->boardHitEvaluationModel.get();
}
BoardHitTreeModel* MainModelController::GetBoardHitTreeModel() {
    return d->boardHitTreeModel.get();
}
BoardHitGroupSchemaModel* MainModelController::GetBoardHitGroupSchemaModel() {
    return d->boardHitGroupSchemaModel.get();
}
BoardHitSchemaDropdownModel* MainModelController::GetBoardHitSchemaDropdownModel() {
    return d->boardHitSchemaDropdownModel.get();
}
UpdateModel* MainModelController::GetUpdateModel() {
    return d->updateModel.get();
}

TrainingSetModel* MainModelController::GetTrainingSetModel() {
    return d->trainingSetModel.get();
}

TrainingSessionModel* MainModelController::GetTrainingSessionModel() {
    return d->trainingSessionModel.get();
}

EquityTableCalculationModel* MainModelController::GetEquityTableCalculationModel() {
    return d->equityTableCalculationModel.get();
}

EVFECalculationModel* MainModelController::GetEVFECalculationModel() {
    return d->evFeCalculationModel.get();
}

const MainHistorySnapshot* MainModelController::StoreHandRangeState(
    const HandRangeModelController& controller) {
    return d->storeHandRangeState(controller);
}
// Without a controller to name the player, the trees of all players are stored in one step.
const MainHistorySnapshot* MainModelController::StoreHandRangeState() {
    return d->storeAllHandRangeStates();
}
const MainHistorySnapshot* MainModelController::StoreCardsState() {
    return d->storeCardsState();
}
const MainHistorySnapshot* MainModelController::StorePlayerNames() {
    return d->storePlayerNames();
}

// Goes straight to the history without looking at applying, unlike the range, card and name
// stores.
const MainHistorySnapshot* MainModelController::StoreEvFeState(
    const backend::evFe::Tree& tree, const std::vector<const backend::range::Tree*>& rangeTrees) {
    return d->mainHistoryTableModel->PushEvFeSnapshot(tree, rangeTrees);
}
// Builds the stored form of the tree only to measure the document with it; nothing is pushed. A
// tree without a root has no problem to report.
std::optional<std::string> MainModelController::EvFeDocumentLimitProblem(
    const backend::evFe::Tree& tree,
    const std::vector<const backend::range::Tree*>& rangeTrees) const {
    if (tree.GetRoot() == nullptr) return std::nullopt;
    const backend::serialization::EvFeInternalTreeMemento memento(tree, rangeTrees);
    return d->documentLimitProblem(memento);
}
// For a state that is already in stored form, which saves converting the tree again.
std::optional<std::string> MainModelController::EvFeDocumentLimitProblem(
    const backend::serialization::EvFeInternalTreeMemento& memento) const {
    if (memento.GetRootElement() == nullptr) return std::nullopt;
    return d->documentLimitProblem(memento);
}
const MainHistorySnapshot* MainModelController::StoreTrainingScenarioRangeState(
    std::string identifier, const backend::range::Tree& tree) {
    return d->mainHistoryTableModel->PushTrainingScenarioRangeSnapshot(std::move(identifier), tree);
}
const MainHistorySnapshot* MainModelController::StoreTrainingScenarioRangeToTrainState(
    std::string identifier, const backend::range::HandRange& range) {
    return d->mainHistoryTableModel->PushTrainingScenarioRangeToTrainSnapshot(std::move(identifier),
                                                                              range);
}

void MainModelController::AnnounceDocumentReplaced() {
    emit documentReplaced();
}

void MainModelController::MergeLastMementos(int n) {
    d->mergeLastMementos(n);
}

// Read before and after a series of stores, the difference is the n for MergeLastMementos, as
// stores that change nothing are not counted.
int MainModelController::GetStoredStepCount() const {
    return d->mainHistoryTableModel->GetPushCount();
}

// Row 0 is the newest snapshot, which after an undo is not the current one. With an empty history
// the index is invalid and the result is null.
const MainHistorySnapshot* MainModelController::GetLatestSnapshot() const {
    return d->mainHistoryTableModel->GetSnapshot(d->mainHistoryTableModel->index(0, 0));
}

void MainModelController::ReplaceGlobalPlayerRangeTree(int player, backend::range::Tree tree) {
    d->replaceGlobalPlayerRangeTree(player, std::move(tree));
}

TreeRangeNode* MainModelController::InsertHandRange(int player, const QString& name,
                                                    const backend::range::HandRange& range) {
    return d->insertHandRange(player, name, range);
}

void MainModelController::Undo() {
    d->Undo();
}
void MainModelController::Redo() {
    d->Redo();
}

}  // namespace ui
