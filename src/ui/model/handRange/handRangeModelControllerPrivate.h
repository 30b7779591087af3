/*
 * Keeps the state behind HandRangeModelController in one object: the edited node, an owning
 * pointer per model, the change guard and three flags, all public to the controller that owns it.
 * Range edits come in through the public methods, while the private slots are entry points for
 * signals. The model types are only forward-declared, so a file including this header does not
 * pull in theirs.
 */
#pragma once

// The companion of HandRangeModelController: owns the models, wires them and propagates every
// modification to the models that did not make it.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "ui/model/handRange/environmentAwareness.h"

namespace backend::range {
class HandRange;
class TreeRangeNode;
}  // namespace backend::range

namespace ui {

class EquityMatrixModel;
class HandMatrixGroupModel;
class HandMatrixModelBase;
class HandMatrixSimpleModel;
class HandRangeManipulationFunctionModel;
class HandRangeModelController;
class HandRangeNumberInputModel;
class HandRangeTextModel;
class HandRangeWeightGroupModel;
class HandStrengthSelectorTreeModel;
class StatsModel;
class SuitSelectionTableModel;

class HandRangeModelControllerPrivate : public QObject {
    Q_OBJECT

public:
    HandRangeModelControllerPrivate(backend::range::TreeRangeNode& node,
                                    HandRangeModelController& owner);
    // Has to be defined where the model types are complete: a unique_ptr cannot delete a type that
    // is only forward-declared.
    ~HandRangeModelControllerPrivate() override;

    // The parameter hides the member node, so the body must write this->node to store it.
    void SetRangeNode(backend::range::TreeRangeNode* node);
    // Hands out a mutable node from a const method: the constness covers the pointer, not the node
    // behind it.
    backend::range::TreeRangeNode* GetRangeNode() const { return node; }
    void AddHands(const backend::range::HandRange& hands);
    void RemoveHands(const backend::range::HandRange& hands);
    void ReplaceHands(const backend::range::HandRange& hands);
    void SetBoard(const std::string& board);
    void SetDeadcards(const std::string& deadcards);
    void SetDiscountingCards(const EnvironmentAwareness::PlayerToCardsMap& playersAndCards);
    void UpdateHandRangeModels();
    void UpdateHandRangeModelsByDiscountingCardsDelta();
    EquityMatrixModel* CreateEquityMatrixModel();
    // Whether the change guard admits the node's range becoming changed.
    bool admits(const backend::range::HandRange& changed) const;

    // Plain pointer, since the controller already owns this object through d.
    HandRangeModelController* controller;
    backend::range::TreeRangeNode* node;
    // Deleted in the reverse of this order.
    std::unique_ptr<HandRangeTextModel> textModel;
    std::unique_ptr<HandRangeNumberInputModel> numberInputModel;
    std::unique_ptr<SuitSelectionTableModel> suitSelectionModel;
    std::unique_ptr<StatsModel> statsModel;
    std::unique_ptr<HandMatrixGroupModel> groupMatrixModel;
    std::unique_ptr<HandMatrixSimpleModel> simpleMatrixModel;
    std::unique_ptr<HandStrengthSelectorTreeModel> selectorModel;
    std::unique_ptr<HandRangeWeightGroupModel> weightGroupModel;
    std::unique_ptr<HandRangeManipulationFunctionModel> manipulationModel;
    std::unique_ptr<EquityMatrixModel> equityMatrixModel;
    HandMatrixModelBase* activeMatrixModel = nullptr;
    // Takes the node as well, so it needs a wrapper before HandRangeNumberInputModel, whose guard
    // has one argument, can use it.
    std::function<bool(const backend::range::TreeRangeNode&, const backend::range::HandRange&)>
        changeGuard;
    bool updatesDisabled = false;
    bool announcing = false;
    bool switching = false;

public slots:
    void SetWeight(int weight);

private slots:
    void announceRangeModification();
    void announceRangeSwitch(backend::range::TreeRangeNode* node);
    void announceSuitPenChange(int suitPen);

private:
    void changeActiveMatrixModel(HandMatrixModelBase* model);
    void connectModels();
};

}  // namespace ui
