#pragma once

// One line that edits one range node of a training scenario: a title, the range as text, the
// clear, inverse and add-remainder buttons and a button that opens the range manipulation window.
// Each completed edit first changes the range and then stores one history snapshot through the
// row's callback.

#include <QWidget>
#include <functional>

class QLabel;

namespace backend::range {
class TreeRangeNode;
}
namespace backend::rangeTrainer {
class TrainingScenario;
}
namespace backend::serialization {
struct MainHistorySnapshot;
}

namespace ui {

class HandRangeButtons;
class HandRangeLine;
class HandRangeModelController;
class MainModelController;
class StyledIconButton;

class HandRangeRow : public QWidget {
    Q_OBJECT
public:
    // Stores a history snapshot of the row's scenario and returns it (null: nothing stored).
    using StoreMementoCallback =
        std::function<const backend::serialization::MainHistorySnapshot*()>;

    // The controller edits the node; neither is owned.
    HandRangeRow(MainModelController& mainModelController, backend::range::TreeRangeNode* node,
                 HandRangeModelController* controller, StoreMementoCallback storeMemento,
                 QWidget* parent = nullptr);

    void SetLabelText(const QString& text);
    QLabel* GetLabel() const { return label; }
    HandRangeLine* GetRangeLine() const { return rangeLine; }
    HandRangeButtons* GetButtons() const { return buttons; }
    StyledIconButton* GetWindowButton() const { return windowButton; }

private slots:
    // A further range manipulation window on the row's controller, deleted with the row.
    void openHandRangeManipulationViewController();

private:
    QLabel* label;
    backend::range::TreeRangeNode* node;
    HandRangeLine* rangeLine;
    HandRangeButtons* buttons;
    StyledIconButton* windowButton;
    HandRangeModelController* controller;
    MainModelController& mainModelController;
    StoreMementoCallback storeMemento;
};

// The row of one of a scenario's three reaction ranges.
class HandReactionRangeRow : public HandRangeRow {
    Q_OBJECT
public:
    using HandRangeRow::HandRangeRow;

    // Stores the scenario's state in the history (see storeTrainingScenarioState).
    static StoreMementoCallback getStoreMementoCallback(
        MainModelController& mainModelController,
        backend::rangeTrainer::TrainingScenario* scenario);
};

// Stores the scenario's identifier with both its reaction tree and its range to train as one
// history step, so that every snapshot of a scenario holds both parts of that scenario; returns
// the snapshot.
const backend::serialization::MainHistorySnapshot* storeTrainingScenarioState(
    MainModelController& mainModelController,
    const backend::rangeTrainer::TrainingScenario& scenario);

}  // namespace ui
