/*
 * Keeps one tree node's range and the models that show or edit it in step. The controller forwards
 * to a companion object that owns the models. An edit signalled by a model, or made through
 * AddHands, RemoveHands or ReplaceHands, ends in announceRangeModification, which refreshes the
 * other models and emits rangeChanged; a change of node goes through announceRangeSwitch instead.
 * The flags announcing and switching stop the models' own signals from starting the round again,
 * and updatesDisabled holds the refreshes back. An optional guard can refuse edits before they
 * reach the range.
 */
#include "ui/model/handRange/handRangeModelController.h"

#include <cstdint>

#include "backend/range/handRange.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/model/equity/equityMatrixModel.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handMatrix/handMatrixSimpleModel.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/model/handRange/handRangeManipulationFunctionModel.h"
#include "ui/model/handRange/handRangeModelControllerPrivate.h"
#include "ui/model/handRange/handRangeNumberInputModel.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/model/handRange/handStrengthSelectorTreeModel.h"
#include "ui/model/handRange/statsModel.h"

namespace ui {

// ----- Companion -----

HandRangeModelControllerPrivate::HandRangeModelControllerPrivate(
    backend::range::TreeRangeNode& rangeNode, HandRangeModelController& owner)
    : controller(&owner), node(&rangeNode) {
    // Some models take the node and others only its range. The range pointer belongs to this node,
    // so announceRangeSwitch has to hand both out again.
    backend::range::HandRange* range = &rangeNode.GetRange();

    weightGroupModel = std::make_unique<HandRangeWeightGroupModel>(&rangeNode, this);
    connect(weightGroupModel.get(), &HandRangeWeightGroupModel::dataChanged, this,
            &HandRangeModelControllerPrivate::announceRangeModification);
    // Runs after the announcement connected above, since Qt calls slots in the order of
    // connection. The current group's weight may be what changed, so the editing models take it
    // over; without a current group they keep the weight they have.
    connect(weightGroupModel.get(), &HandRangeWeightGroupModel::dataChanged, this, [this]() {
        if (const HandRangeWeightGroupInfo* current = weightGroupModel->GetCurrentWeightGroup()) {
            SetWeight(current->weight);
        }
    });
    // Selecting a group changes the weight for coming edits, not the range, so nothing is
    // announced.
    connect(weightGroupModel.get(), &HandRangeWeightGroupModel::weightGroupSelected, this,
            &HandRangeModelControllerPrivate::SetWeight);

    simpleMatrixModel = std::make_unique<HandMatrixSimpleModel>(range, controller);
    connect(simpleMatrixModel.get(), &HandMatrixSimpleModel::dataChanged, this,
            &HandRangeModelControllerPrivate::announceRangeModification);

    groupMatrixModel = std::make_unique<HandMatrixGroupModel>(&rangeNode, controller);
    connect(groupMatrixModel.get(), &HandMatrixGroupModel::dataChanged, this,
            &HandRangeModelControllerPrivate::announceRangeModification);

    textModel = std::make_unique<HandRangeTextModel>(range, controller);
    connect(textModel.get(), &HandRangeTextModel::textChanged, this,
            &HandRangeModelControllerPrivate::announceRangeModification);

    numberInputModel = std::make_unique<HandRangeNumberInputModel>(range, controller);
    connect(numberInputModel.get(), &HandRangeNumberInputModel::percentageChanged, this,
            &HandRangeModelControllerPrivate::announceRangeModification);

    selectorModel = std::make_unique<HandStrengthSelectorTreeModel>(range, controller);
    connect(selectorModel.get(), &HandStrengthSelectorTreeModel::rangeChangedBySelection, this,
            &HandRangeModelControllerPrivate::announceRangeModification);

    statsModel = std::make_unique<StatsModel>(
        static_cast<const backend::range::TreeRangeNode*>(&rangeNode), this);

    suitSelectionModel = std::make_unique<SuitSelectionTableModel>(controller);
    connect(suitSelectionModel.get(), &SuitSelectionTableModel::suitPenChanged, this,
            &HandRangeModelControllerPrivate::announceSuitPenChange);

    manipulationModel = std::make_unique<HandRangeManipulationFunctionModel>(&rangeNode, this);
    connect(manipulationModel.get(), &HandRangeManipulationFunctionModel::rangeChanged, this,
            &HandRangeModelControllerPrivate::announceRangeModification);

    // Both matrices hold a plain pointer to the weight group model, and get it before their first
    // computation below.
    simpleMatrixModel->SetWeightGroupModel(weightGroupModel.get());
    groupMatrixModel->SetWeightGroupModel(weightGroupModel.get());
    // The cells are computed before the announcement can run: it is off until the end.
    announcing = true;
    simpleMatrixModel->UpdateHandRange();
    groupMatrixModel->UpdateRangeNode();
    announcing = false;
    // Set directly rather than through changeActiveMatrixModel: the owner is still being
    // constructed, so there is no listener to tell.
    activeMatrixModel = groupMatrixModel.get();
}

HandRangeModelControllerPrivate::~HandRangeModelControllerPrivate() {
    // Models signal while they are taken down; nothing is announced any more.
    announcing = true;
    // Makes announceRangeSwitch return at once, as the flag above does for
    // announceRangeModification.
    switching = true;
    for (QObject* model : std::initializer_list<QObject*>{
             textModel.get(), numberInputModel.get(), suitSelectionModel.get(), statsModel.get(),
             groupMatrixModel.get(), simpleMatrixModel.get(), selectorModel.get(),
             weightGroupModel.get(), manipulationModel.get()}) {
        // The flags do not cover SetWeight and announceSuitPenChange, which use the models without
        // asking whether they still exist. Cutting the connections, the lambda's included, keeps a
        // late signal from reaching a model that is already destroyed.
        if (model != nullptr) model->disconnect(this);
    }
}

// Hands the weight to the four models that put hands into the range with it. The range itself
// stays as it is, so there is no announcement.
void HandRangeModelControllerPrivate::SetWeight(int weight) {
    simpleMatrixModel->SetWeight(weight);
    groupMatrixModel->SetWeight(weight);
    numberInputModel->SetWeight(weight);
    selectorModel->SetWeight(weight);
}

// The model that signalled is skipped, because it already shows its own edit. When AddHands,
// RemoveHands or ReplaceHands calls this outside a signal, sender() is null and no model is
// skipped. Signals the models send while being refreshed come back here and stop at the announcing
// flag.
void HandRangeModelControllerPrivate::announceRangeModification() {
    if (updatesDisabled || announcing) return;
    announcing = true;
    const QObject* from = sender();
    // The weight groups come before the matrices, which hold a pointer to this model.
    if (from != weightGroupModel.get()) weightGroupModel->SynchronizeWeightGroups();
    if (from != textModel.get()) textModel->UpdateTextByRange();
    if (from != statsModel.get()) statsModel->Update();
    // Only the active matrix is recomputed, which spares the work for the one out of use. The
    // other keeps its former cells until something updates it, such as UpdateHandRangeModels.
    if (activeMatrixModel == groupMatrixModel.get() && from != groupMatrixModel.get()) {
        groupMatrixModel->UpdateRangeNode();
    } else if (activeMatrixModel == simpleMatrixModel.get() && from != simpleMatrixModel.get()) {
        simpleMatrixModel->UpdateHandRange();
    }
    // Sent with the flag still on: a listener that edits the range from here changes it without a
    // second announcement.
    emit controller->rangeChanged(node);
    announcing = false;
}

void HandRangeModelControllerPrivate::SetRangeNode(backend::range::TreeRangeNode* rangeNode) {
    announceRangeSwitch(rangeNode);
}

// Moves the models over to another node, or detaches them when it is null. Unlike an edit, a
// switch is carried out and announced even while updates are disabled.
void HandRangeModelControllerPrivate::announceRangeSwitch(
    backend::range::TreeRangeNode* rangeNode) {
    if (switching) return;
    switching = true;
    // A switch can be asked for from inside an announcement, by a listener of rangeChanged. The
    // flag is then already on and must stay on until that outer announcement ends, so the former
    // value is restored instead of false.
    const bool wasAnnouncing = announcing;
    announcing = true;
    node = rangeNode;
    backend::range::HandRange* range = rangeNode != nullptr ? &rangeNode->GetRange() : nullptr;
    const QObject* from = sender();

    weightGroupModel->SetRangeNode(rangeNode);
    if (activeMatrixModel != groupMatrixModel.get())
        changeActiveMatrixModel(groupMatrixModel.get());
    // If the simple matrix was active, activeMatrixModelChanged has just gone out while both
    // matrices still held the former node. Listeners can count on the new cells only from
    // rangeChanged below.
    textModel->SetRangeNode(rangeNode);
    numberInputModel->SetRange(range);
    statsModel->SetRangeNode(rangeNode);
    if (from != groupMatrixModel.get()) groupMatrixModel->SetRangeNode(rangeNode);
    if (from != simpleMatrixModel.get()) simpleMatrixModel->SetHandRange(range);
    selectorModel->SetRangeNode(rangeNode);
    manipulationModel->SetRangeNode(rangeNode);

    emit controller->rangeChanged(node);
    announcing = wasAnnouncing;
    switching = false;
}

// The pen goes to the active matrix only. The sender test keeps a matrix from being handed a pen
// it reported itself.
void HandRangeModelControllerPrivate::announceSuitPenChange(int suitPen) {
    if (activeMatrixModel != nullptr && sender() != activeMatrixModel) {
        activeMatrixModel->SetSuitPen(suitPen);
    }
}

void HandRangeModelControllerPrivate::changeActiveMatrixModel(HandMatrixModelBase* model) {
    // Stored before the signal, so that a listener asking GetActiveMatrixModel already gets the
    // new one.
    activeMatrixModel = model;
    emit controller->activeMatrixModelChanged(model);
}

// Decides whether the range may become the given one; without a guard or a node it may.
bool HandRangeModelControllerPrivate::admits(const backend::range::HandRange& changed) const {
    if (!changeGuard || node == nullptr) return true;
    // The guard is asked about edits that add weight groups to the value only: counted on the
    // range alone when the edit carries into no other range, else with what it carries there.
    if (backend::range::editChangesNoOtherRange(*node)) {
        // With weights 100 % and 50 % in use, a result using 100 % and 25 % passes unasked (2
        // against 2), while one using 100 %, 50 % and 25 % is put to the guard (3 against 2).
        if (changed.GetUsedWeights().size() <= node->GetRange().GetUsedWeights().size())
            return true;
    } else if (!backend::range::withRangeEdited(*node, changed,
                                                [](std::int64_t grown) { return grown > 0; })) {
        return true;
    }
    if (changeGuard(*node, changed)) return true;
    // The models refuse through this method too, so a refused edit is reported here whichever of
    // them tried it.
    emit controller->changeRefused();
    return false;
}

void HandRangeModelControllerPrivate::AddHands(const backend::range::HandRange& hands) {
    if (node == nullptr) return;
    // The trial copy is needed only to show the guard the outcome, so it is not made without one.
    if (changeGuard) {
        backend::range::HandRange trial(node->GetRange());
        trial += hands;
        if (!admits(trial)) return;
    }
    // Added to the node's own range instead of assigning the trial, because an assignment would
    // empty the ranges below first.
    node->GetRange() += hands;
    announceRangeModification();
}

// Removing hands is not put to the guard.
void HandRangeModelControllerPrivate::RemoveHands(const backend::range::HandRange& hands) {
    if (node == nullptr) return;
    node->GetRange() -= hands;
    announceRangeModification();
}

void HandRangeModelControllerPrivate::ReplaceHands(const backend::range::HandRange& hands) {
    // The given hands are the whole outcome, so they go to the guard as they are and no trial is
    // needed.
    if (node == nullptr || !admits(hands)) return;
    node->GetRange() = hands;
    announceRangeModification();
}

// Both matrices are recomputed, active or not. With updates disabled they only store the board and
// keep their cells. The range does not change, so rangeChanged is not sent.
void HandRangeModelControllerPrivate::SetBoard(const std::string& board) {
    statsModel->SetBoard(board);
    simpleMatrixModel->SetBoard(board);
    if (!updatesDisabled) simpleMatrixModel->UpdateHandRange();
    groupMatrixModel->SetBoard(board);
    if (!updatesDisabled) groupMatrixModel->UpdateRangeNode();
    selectorModel->GetEnvironmentAwareness().SetBoard(board);
}

// Follows the same steps as SetBoard, for the dead cards.
void HandRangeModelControllerPrivate::SetDeadcards(const std::string& deadcards) {
    statsModel->SetDeadcards(deadcards);
    simpleMatrixModel->SetDeadcards(deadcards);
    if (!updatesDisabled) simpleMatrixModel->UpdateHandRange();
    groupMatrixModel->SetDeadcards(deadcards);
    if (!updatesDisabled) groupMatrixModel->UpdateRangeNode();
    selectorModel->GetEnvironmentAwareness().SetDeadcards(deadcards);
}

void HandRangeModelControllerPrivate::SetDiscountingCards(
    const EnvironmentAwareness::PlayerToCardsMap& playersAndCards) {
    const QObject* from = sender();
    statsModel->SetDiscountingRange(playersAndCards);
    // A matrix recomputes only when its known cards changed: storing one player's edit hands
    // every other player the same cards again, and their 169 cells stay as they are.
    if (from != groupMatrixModel.get()) {
        // The cards are stored even in an inactive matrix or with updates disabled; only the
        // recomputation depends on that. The delta describes the latest merge, so it is read right
        // after the setter. If another player's sure card goes from an ace to a king, it holds the
        // king and the ace; if the same ace comes again, it is empty and the cells stay.
        groupMatrixModel->SetDiscountingCards(playersAndCards);
        if (activeMatrixModel == groupMatrixModel.get() && !updatesDisabled &&
            !groupMatrixModel->GetEnvironmentAwareness().GetDiscountingCardsDelta().empty()) {
            groupMatrixModel->UpdateRangeNode();
        }
    }
    if (from != simpleMatrixModel.get()) {
        simpleMatrixModel->SetDiscountingCards(playersAndCards);
        if (activeMatrixModel == simpleMatrixModel.get() && !updatesDisabled &&
            !simpleMatrixModel->GetEnvironmentAwareness().GetDiscountingCardsDelta().empty()) {
            simpleMatrixModel->UpdateHandRange();
        }
    }
    selectorModel->GetEnvironmentAwareness().SetDiscountingCards(playersAndCards);
}

// An explicit request: both matrices are recomputed even when updates are disabled.
void HandRangeModelControllerPrivate::UpdateHandRangeModels() {
    groupMatrixModel->UpdateRangeNode();
    simpleMatrixModel->UpdateHandRange();
}

// The delta each matrix keeps covers its last merge only, so call this before another change of
// board, dead cards or players' cards replaces it.
void HandRangeModelControllerPrivate::UpdateHandRangeModelsByDiscountingCardsDelta() {
    groupMatrixModel->UpdateRangeNodeByDiscountingCardsDelta();
    simpleMatrixModel->UpdateHandRangeByDiscountingCardsDelta();
}

// Made on first demand and then kept: later calls return the same object, and both matrices share
// it by plain pointer.
EquityMatrixModel* HandRangeModelControllerPrivate::CreateEquityMatrixModel() {
    if (!equityMatrixModel) {
        equityMatrixModel = std::make_unique<EquityMatrixModel>();
        simpleMatrixModel->SetEquityMatrixModel(equityMatrixModel.get());
        groupMatrixModel->SetEquityMatrixModel(equityMatrixModel.get());
    }
    return equityMatrixModel.get();
}

// ----- Controller -----

HandRangeModelController::HandRangeModelController(backend::range::TreeRangeNode& node,
                                                   QObject* parent)
    : QObject(parent) {
    // The static runs the registration once per process, however many controllers are made. Qt
    // needs the types registered to carry them in queued connections.
    static const bool registered = [] {
        qRegisterMetaType<const backend::range::TreeRangeNode*>(
            "const backend::range::TreeRangeNode*");
        qRegisterMetaType<EnvironmentAwareness::PlayerToCardsMap>(
            "EnvironmentAwareness::PlayerToCardsMap");
        return true;
    }();
    (void)registered;
    // Until this assignment is done d is null, so nothing the companion's constructor sets off may
    // call a method of this controller that uses d.
    d = std::make_unique<HandRangeModelControllerPrivate>(node, *this);
}

// The companion goes first, as a member, and takes its models with it. They have this object as
// their parent but leave its child list when deleted, so QObject's destructor does not delete them
// again.
HandRangeModelController::~HandRangeModelController() = default;

// Null after a switch to no node.
backend::range::TreeRangeNode* HandRangeModelController::GetRangeNode() {
    return d->node;
}
const backend::range::TreeRangeNode* HandRangeModelController::GetRangeNode() const {
    return d->node;
}
// The models stay owned by the companion. A node switch keeps the same objects, so a view can hold
// on to this pointer for the controller's lifetime.
HandRangeTextModel* HandRangeModelController::GetTextModel() const {
    return d->textModel.get();
}
HandRangeNumberInputModel* HandRangeModelController::GetNumberInputModel() const {
    return d->numberInputModel.get();
}
HandMatrixGroupModel* HandRangeModelController::GetMatrixGroupModel() const {
    return d->groupMatrixModel.get();
}
HandMatrixSimpleModel* HandRangeModelController::GetMatrixSimpleModel() const {
    return d->simpleMatrixModel.get();
}
SuitSelectionTableModel* HandRangeModelController::GetSuitSelectionTableModel() const {
    return d->suitSelectionModel.get();
}
StatsModel* HandRangeModelController::GetStatsModel() const {
    return d->statsModel.get();
}
HandStrengthSelectorTreeModel* HandRangeModelController::GetHandStrengthSelectorTreeModel() const {
    return d->selectorModel.get();
}
HandRangeWeightGroupModel* HandRangeModelController::GetWeightGroupModel() const {
    return d->weightGroupModel.get();
}
HandRangeManipulationFunctionModel*
HandRangeModelController::GetHandRangeManipulationFunctionModel() const {
    return d->manipulationModel.get();
}
// Null until CreateEquityMatrixModel has been called.
EquityMatrixModel* HandRangeModelController::GetEquityMatrixModel() const {
    return d->equityMatrixModel.get();
}
EquityMatrixModel* HandRangeModelController::CreateEquityMatrixModel() {
    return d->CreateEquityMatrixModel();
}
HandMatrixModelBase* HandRangeModelController::GetActiveMatrixModel() const {
    return d->activeMatrixModel;
}

void HandRangeModelController::SetRangeNode(backend::range::TreeRangeNode* node) {
    d->SetRangeNode(node);
}

// Enabling updates again does not catch up on edits made in between. Call UpdateHandRangeModels
// afterwards to bring the matrices up to date.
void HandRangeModelController::EnableModelUpdates(bool enable) {
    d->updatesDisabled = !enable;
}

bool HandRangeModelController::AreModelUpdatesEnabled() const {
    return !d->updatesDisabled;
}

// The models do not get the guard itself but a call to admits, so its weight count and the
// changeRefused signal apply to them as well. A null guard hands them an empty function, which
// takes the check away. The lambda holds this object, which outlives the models storing it.
void HandRangeModelController::SetChangeGuard(ChangeGuard guard) {
    d->changeGuard = std::move(guard);
    std::function<bool(const backend::range::HandRange&)> admits;
    if (d->changeGuard) {
        admits = [this](const backend::range::HandRange& changed) { return d->admits(changed); };
    }
    d->textModel->SetChangeGuard(admits);
    d->groupMatrixModel->SetChangeGuard(admits);
    d->simpleMatrixModel->SetChangeGuard(admits);
    d->numberInputModel->SetChangeGuard(admits);
    d->selectorModel->SetChangeGuard(admits);
    d->manipulationModel->SetChangeGuard(admits);
}

void HandRangeModelController::AddHands(const backend::range::HandRange& hands) {
    d->AddHands(hands);
}
void HandRangeModelController::RemoveHands(const backend::range::HandRange& hands) {
    d->RemoveHands(hands);
}
void HandRangeModelController::ReplaceHands(const backend::range::HandRange& hands) {
    d->ReplaceHands(hands);
}
void HandRangeModelController::SetBoard(std::string board) {
    d->SetBoard(board);
}
void HandRangeModelController::SetDeadcards(std::string deadcards) {
    d->SetDeadcards(deadcards);
}
void HandRangeModelController::SetWeight(int weight) {
    d->SetWeight(weight);
}
void HandRangeModelController::UpdateHandRangeModels() {
    d->UpdateHandRangeModels();
}
void HandRangeModelController::UpdateHandRangeModelsByDiscountingCardsDelta() {
    d->UpdateHandRangeModelsByDiscountingCardsDelta();
}
// Players missing from the list keep the cards known of them; to clear a player, list it with no
// cards.
void HandRangeModelController::SetDiscountingRangeCards(
    EnvironmentAwareness::PlayerToCardsMap playersAndCards) {
    d->SetDiscountingCards(playersAndCards);
}

}  // namespace ui
