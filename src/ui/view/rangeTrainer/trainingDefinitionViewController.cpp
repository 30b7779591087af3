/*
 * Edits one training set in place: the name line and the scenario editors work on the set model
 * itself, and saveAndBack stores the result and asks for the dashboard. The set is known only by
 * its row and is looked up again for each action, so the row must not shift while this screen is
 * open. Each editor refers to a scenario inside the model's container, so adding or erasing one
 * scenario must leave the others where they are in memory.
 */
#include "ui/view/rangeTrainer/trainingDefinitionViewController.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include "backend/rangeTrainer/trainingScenario.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/view/rangeTrainer/trainingDashboardViewController.h"
#include "ui/view/rangeTrainer/trainingScenarioViewController.h"

namespace ui {

// A row without a set is accepted: the screen is then built with its name line and "Add scenario"
// disabled.
TrainingDefinitionViewController::TrainingDefinitionViewController(
    MainModelController& controller, TrainingSetModel& setModel, TrainingSessionModel& sessionModel,
    int setRow, QWidget* parent)
    : TrainingViewControllerStateBase(parent),
      controller(controller),
      setModel(setModel),
      sessionModel(sessionModel),
      setRow(setRow) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* scrollArea = new QScrollArea(this);
    scrollArea->setWidgetResizable(true);
    scrollArea->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; };"));
    auto* content = new QWidget(scrollArea);
    content->setObjectName(QStringLiteral("rangeTrainerScrollContent"));
    // The style is bound to the object name so that it applies to this widget alone; without the
    // selector the child editors would inherit it.
    content->setStyleSheet(QStringLiteral("#rangeTrainerScrollContent {background: transparent;}"));
    contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea->setWidget(content);
    layout->addWidget(scrollArea);

    const QModelIndex index = setModel.index(setRow, 0);
    nameLine = new QLineEdit(setModel.data(index).toString(), content);
    QFont font = nameLine->font();
    font.setPixelSize(20);
    nameLine->setFont(font);
    nameLine->setFrame(false);
    nameLine->setStyleSheet(QStringLiteral("border-width:0"));
    // Runs when Return is pressed or the line loses focus, not at each key. The explicit this-> is
    // needed because the plain names would mean the constructor's parameters, which the lambda
    // does not capture.
    connect(nameLine, &QLineEdit::editingFinished, this, [this] {
        this->setModel.setData(this->setModel.index(this->setRow, 0), nameLine->text(),
                               Qt::EditRole);
    });
    contentLayout->addWidget(nameLine);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    auto* addButton = new QPushButton(tr("Add scenario"), content);
    auto* saveButton = new QPushButton(tr("Save and back"), content);
    // The stretches 1, 1 and 5 share the width: in a row of 700 pixels each button gets about 100,
    // and 500 stay empty.
    buttons->addWidget(addButton, 1);
    buttons->addWidget(saveButton, 1);
    buttons->addStretch(5);
    contentLayout->addLayout(buttons);
    // Keeps the parts together at the top; otherwise a set with few scenarios would be spread over
    // the height of the scroll area.
    contentLayout->setAlignment(Qt::AlignTop);
    connect(addButton, &QPushButton::clicked, this,
            &TrainingDefinitionViewController::addNewScenario);
    connect(saveButton, &QPushButton::clicked, this,
            &TrainingDefinitionViewController::saveAndBack);

    // Checked after the buttons are connected, so "Save and back" still works as the way out when
    // the row holds no set.
    if (setModel.GetTrainingSet(index) == nullptr) {
        nameLine->setEnabled(false);
        addButton->setEnabled(false);
        return;
    }
    // Taken by reference: an editor working on a copy would change nothing in the set.
    for (backend::rangeTrainer::TrainingScenario& scenario : setModel.GetTrainingScenarios(index)) {
        addScenario(scenario);
    }
}

void TrainingDefinitionViewController::updateStyle() {}

void TrainingDefinitionViewController::addScenario(
    backend::rangeTrainer::TrainingScenario& scenario) {
    auto* editor = new TrainingScenarioViewController(controller, scenario, this);
    // An edit of the scenario's ranges that adds weight groups keeps the sets within what they
    // are read back with, as a new scenario or set does.
    editor->SetRangeChangeGuard([this](const backend::range::TreeRangeNode& node,
                                       const backend::range::HandRange& changed) {
        const QString problem = setModel.ProblemWithChangedRange(node, changed);
        if (!problem.isEmpty())
            dialogHelper::warning(QApplication::activeWindow(), tr("Range"), problem);
        // False after the reason was shown, true when the changed range raises no problem.
        return problem.isEmpty();
    });
    // The button bar is the last item, and inserting before it keeps it there. With the name line
    // and the bar the count is 2, so the first editor goes to position 1 and the next to 2.
    contentLayout->insertWidget(contentLayout->count() - 1, editor);
    connect(editor, &TrainingScenarioViewController::requestTrainingScenarioRemoval, this,
            [this, editor] { removeScenario(editor); });
}

// The check comes before the scenario is created, so a refusal leaves the set as it was.
void TrainingDefinitionViewController::addNewScenario() {
    const QModelIndex index = setModel.index(setRow, 0);
    if (setModel.GetTrainingSet(index) == nullptr) return;
    const QString problem = setModel.ProblemWithNewScenario(index);
    if (!problem.isEmpty()) {
        dialogHelper::warning(this, tr("Scenario not added"), problem);
        return;
    }
    auto& scenarios = setModel.GetTrainingScenarios(index);
    scenarios.emplace_back();
    // Set before the editor is made, so the editor never sees a scenario without an identifier.
    scenarios.back().identifier = QUuid::createUuid().toString().toStdString();
    addScenario(scenarios.back());
}

void TrainingDefinitionViewController::removeScenario(TrainingScenarioViewController* editor) {
    const QModelIndex index = setModel.index(setRow, 0);
    if (setModel.GetTrainingSet(index) == nullptr) return;
    // The editor goes at the next turn of the event loop (it asked from its own button); until
    // then it must not touch the scenario that is erased now.
    controller.disconnect(editor);
    // Hidden and taken out of the layout now, as the deletion comes later and the editor would
    // otherwise stay visible until then.
    editor->hide();
    contentLayout->removeWidget(editor);
    editor->deleteLater();
    auto& scenarios = setModel.GetTrainingScenarios(index);
    for (auto it = scenarios.begin(); it != scenarios.end(); ++it) {
        // Compared by address, so a scenario with equal contents is not taken for this one. The
        // editor may still be asked, because deleteLater has not deleted it yet.
        if (&*it == editor->GetTrainingScenarioToModify()) {
            scenarios.erase(it);
            // The erase makes the iterator invalid, so the loop must not go on.
            break;
        }
    }
}

// Stores before the dashboard is created, because the dashboard's constructor syncs with the store
// at once and should find the edits there.
void TrainingDefinitionViewController::saveAndBack() {
    setModel.StoreToSettings();
    emit requestStateChange(
        new TrainingDashboardViewController(controller, setModel, sessionModel, nullptr));
}

}  // namespace ui
