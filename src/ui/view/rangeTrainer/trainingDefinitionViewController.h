#pragma once

// The set editor: the name of one training set of the set model, one scenario editor per
// scenario, and "Add scenario" and "Save and back". The editors change the scenarios inside the
// set model at once; the sets are written to the settings only by "Save and back", its only exit.

#include "ui/view/rangeTrainer/trainingViewControllerStateBase.h"

class QLineEdit;
class QVBoxLayout;

namespace backend::rangeTrainer {
class TrainingScenario;
}

namespace ui {

class MainModelController;
class TrainingScenarioViewController;
class TrainingSessionModel;
class TrainingSetModel;

class TrainingDefinitionViewController : public TrainingViewControllerStateBase {
    Q_OBJECT
public:
    // setRow: the edited set's row in the set model.
    TrainingDefinitionViewController(MainModelController& controller, TrainingSetModel& setModel,
                                     TrainingSessionModel& sessionModel, int setRow,
                                     QWidget* parent = nullptr);

    // Creates the editor of a scenario that is already in the set, above the button bar.
    void addScenario(backend::rangeTrainer::TrainingScenario& scenario);
    void updateStyle() override;

public slots:
    // Appends a new scenario (with a new identifier) to the set and shows its editor.
    void addNewScenario();

private:
    void removeScenario(TrainingScenarioViewController* editor);
    void saveAndBack();

    MainModelController& controller;
    TrainingSetModel& setModel;
    TrainingSessionModel& sessionModel;
    int setRow;
    QVBoxLayout* contentLayout;
    QLineEdit* nameLine;
};

}  // namespace ui
