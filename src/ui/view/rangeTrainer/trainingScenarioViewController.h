#pragma once

// The editor of one training scenario inside the set editor: a collapsible section in which the
// user chooses the hero's seat and up to two actions before the hero, defines the hero's three
// reaction ranges and the range to train, sees a sample hand history of the spot and learns
// whether the spot can occur. It edits the scenario in place; every completed range edit is one
// step of the main history, and a snapshot of this scenario that is applied updates it.

#include <QMetaType>
#include <QWidget>
#include <vector>

#include "backend/rangeTrainer/trainingTypes.h"
#include "ui/model/handRange/handRangeModelController.h"

class QComboBox;
class QDoubleSpinBox;
class QEvent;
class QLabel;
class QPushButton;
class QTextEdit;

namespace backend::rangeTrainer {
class TrainingScenario;
}
namespace backend::serialization {
struct MainHistorySnapshot;
}

namespace ui {

class HandRangeRow;
class HandReactionRangeRow;
class MainModelController;
class MultiHandRangeModel;
class Section;

// The entries of the option boxes: whether the row's previous action exists.
enum AfterOption : int {
    AfterOptionEnd = 0,  // the list of previous actions ends before the row
    AfterOptionAdd = 1,  // the row adds its action
};

class TrainingScenarioViewController : public QWidget {
    Q_OBJECT
public:
    // The scenario must outlive the editor.
    TrainingScenarioViewController(MainModelController& mainModelController,
                                   backend::rangeTrainer::TrainingScenario& scenario,
                                   QWidget* parent = nullptr);
    ~TrainingScenarioViewController() override;

    backend::rangeTrainer::TrainingScenario* GetTrainingScenarioToModify() const;
    // The guard of every edit of the scenario's ranges (its reaction ranges and its range to
    // train) that adds weight groups (HandRangeModelController::SetChangeGuard).
    void SetRangeChangeGuard(const HandRangeModelController::ChangeGuard& guard);

    // Fill a seat box (leaving out the given seats) and an action box (the verbs after a raise
    // or not, leaving out the given actions); the entries carry their values as user-role data.
    static void addPlayerDropdownEntries(
        QComboBox& box, const std::vector<backend::rangeTrainer::Position>& excluded);
    static void addPlayerActionDropdownEntries(
        QComboBox& box, bool afterRaise,
        const std::vector<backend::rangeTrainer::Action>& excluded);

signals:
    void requestTrainingScenarioRemoval();

protected:
    // A theme change recolours the remove button.
    void changeEvent(QEvent* event) override;

private slots:
    void onPlayerToTrainDropdownChange(int newIndex);
    void onAfterInputChanges();
    void onRangeToTrainToggle(bool checked);

private:
    void onSampleToggle(bool checked);
    void onSnapshotApplied(const backend::serialization::MainHistorySnapshot& snapshot);

    void updateReactionRowTexts();
    void updateTitle();
    void updateAfter1DropdownText();
    void updateAfter1PlayerDropdown();
    void updateAfter1PlayerActionDropdown();
    void updateAfter2PlayerDropdown();
    void updateAfter2PlayerActionDropdown();
    // The remove button's red, made lighter where it would not read on the section's background.
    void colourRemoveButton();

    MainModelController& mainModelController;
    backend::rangeTrainer::TrainingScenario& scenario;
    Section* section = nullptr;
    QComboBox* heroSeat = nullptr;
    QComboBox* firstOption = nullptr;
    QComboBox* firstSeat = nullptr;
    QComboBox* firstAction = nullptr;
    QDoubleSpinBox* firstSize = nullptr;
    QWidget* secondRow = nullptr;
    QComboBox* secondOption = nullptr;
    QComboBox* secondSeat = nullptr;
    QComboBox* secondAction = nullptr;
    QDoubleSpinBox* secondSize = nullptr;
    MultiHandRangeModel* reactionModel = nullptr;
    std::vector<HandReactionRangeRow*> reactionRows;
    QWidget* rangeToTrainArea = nullptr;
    HandRangeRow* rangeToTrainRow = nullptr;
    HandRangeModelController* rangeToTrainController = nullptr;
    QPushButton* rangeToTrainToggle = nullptr;
    QPushButton* sampleButton = nullptr;
    QPushButton* removeButton = nullptr;
    QTextEdit* sampleText = nullptr;
};

}  // namespace ui

Q_DECLARE_METATYPE(backend::rangeTrainer::Position)
Q_DECLARE_METATYPE(backend::rangeTrainer::Action)
Q_DECLARE_METATYPE(ui::AfterOption)
