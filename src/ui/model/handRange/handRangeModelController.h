#pragma once

// The hub of every editing model of one range node: the weight-group list, the two matrix
// models, the text, percentage, hand-strength, statistics, suit-pen and manipulation models.
// A change made through any of them refreshes all the others and is announced with rangeChanged.
// The controller keeps no history; views ask for a snapshot when an edit is complete.

#include <QMetaType>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "backend/range/tree/treeRangeNode.h"
#include "ui/model/handRange/environmentAwareness.h"

namespace backend::range {
class HandRange;
}  // namespace backend::range

namespace ui {

class EquityMatrixModel;
class HandMatrixGroupModel;
class HandMatrixModelBase;
class HandMatrixSimpleModel;
class HandRangeManipulationFunctionModel;
class HandRangeModelControllerPrivate;
class HandRangeNumberInputModel;
class HandRangeTextModel;
class HandRangeWeightGroupModel;
class HandStrengthSelectorTreeModel;
class StatsModel;
class SuitSelectionTableModel;

class HandRangeModelController : public QObject {
    Q_OBJECT

public:
    explicit HandRangeModelController(backend::range::TreeRangeNode& node,
                                      QObject* parent = nullptr);
    ~HandRangeModelController() override;

    backend::range::TreeRangeNode* GetRangeNode();
    const backend::range::TreeRangeNode* GetRangeNode() const;

    HandRangeTextModel* GetTextModel() const;
    HandRangeNumberInputModel* GetNumberInputModel() const;
    HandMatrixGroupModel* GetMatrixGroupModel() const;
    HandMatrixSimpleModel* GetMatrixSimpleModel() const;
    SuitSelectionTableModel* GetSuitSelectionTableModel() const;
    StatsModel* GetStatsModel() const;
    HandStrengthSelectorTreeModel* GetHandStrengthSelectorTreeModel() const;
    HandRangeWeightGroupModel* GetWeightGroupModel() const;
    HandRangeManipulationFunctionModel* GetHandRangeManipulationFunctionModel() const;
    // Null until CreateEquityMatrixModel ran.
    EquityMatrixModel* GetEquityMatrixModel() const;
    // Creates the equity matrix model once and attaches it to both matrix models.
    EquityMatrixModel* CreateEquityMatrixModel();
    // The matrix model that modifications refresh (the group model).
    HandMatrixModelBase* GetActiveMatrixModel() const;

    // Switches every model to the node and announces the switch, even with updates disabled.
    void SetRangeNode(backend::range::TreeRangeNode* node);
    void EnableModelUpdates(bool enable);
    bool AreModelUpdatesEnabled() const;

    // Asked before an edit through these models (painting, text, a percentage band, a
    // hand-strength selection, Inverse, Add remainder, added or replacing hands) makes the node's
    // range hold more weight groups than it does, with the range as the edit would leave it; false
    // refuses the edit and nothing changes (the guard tells the user why). An edit that adds no
    // weight group is never asked about. Null admits every edit.
    using ChangeGuard = std::function<bool(const backend::range::TreeRangeNode& node,
                                           const backend::range::HandRange& changed)>;
    void SetChangeGuard(ChangeGuard guard);

    // The node's range +=, -= or = the argument, then the change is announced (+= and = only when
    // the change guard admits them).
    void AddHands(const backend::range::HandRange& hands);
    void RemoveHands(const backend::range::HandRange& hands);
    void ReplaceHands(const backend::range::HandRange& hands);

public slots:
    void SetBoard(std::string board);
    void SetDeadcards(std::string deadcards);
    void SetWeight(int weight);
    void UpdateHandRangeModels();
    void UpdateHandRangeModelsByDiscountingCardsDelta();
    void SetDiscountingRangeCards(EnvironmentAwareness::PlayerToCardsMap playersAndCards);

signals:
    void rangeChanged(const backend::range::TreeRangeNode* range);
    // The change guard refused an edit: the range is as it was.
    void changeRefused();
    void activeMatrixModelChanged(const HandMatrixModelBase* newModel);
    void undoTriggered();
    void redoTriggered();

private:
    friend class HandRangeModelControllerPrivate;
    std::unique_ptr<HandRangeModelControllerPrivate> d;
};

}  // namespace ui

Q_DECLARE_METATYPE(const backend::range::TreeRangeNode*)
Q_DECLARE_METATYPE(ui::EnvironmentAwareness::PlayerToCardsMap)
