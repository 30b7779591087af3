/*
 * Builds the one-line editor for a range of a training scenario and turns completed edits into
 * history steps. A button runs an edit of the function model obtained from the row's controller,
 * and the callback given at construction then stores the result. The manipulation window works on
 * the same controller and stores through the same callback, so edits from either place end up in
 * one history. Storing has to follow the edit, because storeTrainingScenarioState reads the ranges
 * as they are when it is called.
 */
#include "ui/view/rangeTrainer/handRangeRow.h"

#include <QHBoxLayout>
#include <QLabel>

#include "backend/rangeTrainer/trainingScenario.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/handRange/handRangeManipulationFunctionModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/view/rangeInput/handRangeButtons.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"
#include "ui/view/rangeManipulation/handRangeManipulationViewController.h"
#include "ui/view/styledWidgets/iconButton.h"

namespace ui {

HandRangeRow::HandRangeRow(MainModelController& mainModelController,
                           backend::range::TreeRangeNode* node,
                           HandRangeModelController* controller, StoreMementoCallback storeMemento,
                           QWidget* parent)
    : QWidget(parent),
      node(node),
      controller(controller),
      mainModelController(mainModelController),
      storeMemento(std::move(storeMemento)) {
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    label = new QLabel(this);
    // Keeps the label at least as wide as this sample in the current font, so rows with shorter
    // titles start their range lines at the same position.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(tr("BTN raises---")));
    rangeLine = new HandRangeLine(this);
    rangeLine->SetModel(controller->GetTextModel());
    buttons = new HandRangeButtons(this);
    windowButton = new StyledIconButton(QStringLiteral(":/resources/window.svg"), QString(), this);
    layout->addWidget(label, 0);
    layout->addWidget(rangeLine, 1);
    layout->addWidget(buttons, 0);
    layout->addWidget(windowButton, 0);

    HandRangeManipulationFunctionModel* functions =
        controller->GetHandRangeManipulationFunctionModel();
    // A button's edit is stored unless the change guard refused it: a refused edit leaves the
    // history as it was.
    const auto storeAfter = [this, functions](void (HandRangeManipulationFunctionModel::*edit)()) {
        return [this, functions, edit] {
            bool refused = false;
            // The flag only works if the refusal is signalled while the edit is still running,
            // since it is read straight after the call.
            const QMetaObject::Connection watch =
                connect(this->controller, &HandRangeModelController::changeRefused, this,
                        [&refused] { refused = true; });
            (functions->*edit)();
            // The watching lambda refers to a local variable, so the connection must end before
            // this call returns; a later refusal would otherwise write to a dead variable.
            disconnect(watch);
            if (!refused) this->storeMemento();
        };
    };
    connect(buttons, &HandRangeButtons::clearClicked, this,
            storeAfter(&HandRangeManipulationFunctionModel::Clear));
    connect(buttons, &HandRangeButtons::inverseClicked, this,
            storeAfter(&HandRangeManipulationFunctionModel::Inverse));
    connect(buttons, &HandRangeButtons::addRemainderClicked, this,
            storeAfter(&HandRangeManipulationFunctionModel::AddRemainder));
    // The member is meant here: the constructor parameter of the same name has already been moved
    // into it.
    connect(rangeLine, &HandRangeLine::changedTextSubmitted, this,
            [this] { this->storeMemento(); });
    connect(windowButton, &QPushButton::clicked, this,
            &HandRangeRow::openHandRangeManipulationViewController);
}

void HandRangeRow::SetLabelText(const QString& text) {
    label->setText(text);
}

void HandRangeRow::openHandRangeManipulationViewController() {
    auto* window = new HandRangeManipulationViewController(
        QStringLiteral("rangeTrainerWindow"), *controller, nullptr,
        *mainModelController.GetCustomRangeTreeModelController(), this);
    window->SetOtherGroupsGreyedOut(true);
    // Merged history steps drop snapshots; the window forgets what it kept for them.
    window->FollowHistory(*mainModelController.GetMainHistoryTableModel());
    connect(window, &HandRangeManipulationViewController::snapshotRecommended, this,
            [this, window] {
                // The window files its state under the snapshot's address, so a null result,
                // meaning that nothing was stored, leaves nothing to file.
                if (const auto* snapshot = storeMemento()) window->StoreUIState(*snapshot);
            });
    window->show();
}

HandRangeRow::StoreMementoCallback HandReactionRangeRow::getStoreMementoCallback(
    MainModelController& mainModelController, backend::rangeTrainer::TrainingScenario* scenario) {
    // Holds a reference and a raw pointer, so the main controller and the scenario must outlive
    // every copy of the callback.
    return [&mainModelController, scenario] {
        return storeTrainingScenarioState(mainModelController, *scenario);
    };
}

const backend::serialization::MainHistorySnapshot* storeTrainingScenarioState(
    MainModelController& mainModelController,
    const backend::rangeTrainer::TrainingScenario& scenario) {
    const backend::range::TreeRangeNode* toTrain = scenario.GetRangeNodeToTrain();
    // Taken before the first store, because the difference between the two counts tells how many
    // steps to merge.
    const int stepsBefore = mainModelController.GetStoredStepCount();
    mainModelController.StoreTrainingScenarioRangeState(scenario.identifier,
                                                        scenario.reactionRangeTree);
    // Without a node to train, a default-constructed range is stored. The cast gives both branches
    // the type HandRange.
    mainModelController.StoreTrainingScenarioRangeToTrainState(
        scenario.identifier,
        toTrain != nullptr ? static_cast<const backend::range::HandRange&>(toTrain->GetRange())
                           : backend::range::HandRange());
    // A snapshot starts as a copy of the one before, which may be another scenario's: the two
    // stores make one step whose snapshot holds this scenario's tree and range to train. Ranges
    // as the current snapshot holds them make no step.
    const int steps = mainModelController.GetStoredStepCount() - stepsBefore;
    if (steps == 0) return nullptr;
    // With 7 steps before and both parts changed, the count becomes 9 and the last 2 are merged;
    // with one part changed, steps is 1.
    mainModelController.MergeLastMementos(steps);
    // Fetched after the merge, since merging can drop a snapshot that was the latest before it.
    return mainModelController.GetLatestSnapshot();
}

}  // namespace ui
