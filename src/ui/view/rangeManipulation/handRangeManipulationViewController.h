#pragma once

// The large range editor of one range controller: a window with the hand matrix, the range text,
// the percentage band, undo / redo and the range functions, the statistics line and five docks
// (the range tree with its colour groups, the personal range tree, the suits, the hand-strength
// selectors and the weight groups). Every edit runs through the controller's models; the window
// recommends a history snapshot whenever an edit is complete and remembers, per snapshot, which
// node of its range tree was selected.

#include <QMainWindow>
#include <memory>

namespace backend::serialization {
struct MainHistorySnapshot;
}

namespace ui {

class CustomRangeTreeModelController;
class HandRangeManipulationViewControllerPrivate;
class HandRangeModelController;
class HandRangeTreeModel;

class HandRangeManipulationViewController : public QMainWindow {
    Q_OBJECT

public:
    // Without a tree model the window shows no range tree and edits the controller's range only.
    HandRangeManipulationViewController(const QString& objectName,
                                        HandRangeModelController& controller,
                                        HandRangeTreeModel* treeModel,
                                        CustomRangeTreeModelController& customTreeController,
                                        QWidget* parent = nullptr);
    ~HandRangeManipulationViewController() override;

    // Records the range tree's selected row under the snapshot (an existing entry is kept).
    void StoreUIState(const backend::serialization::MainHistorySnapshot& snapshot);
    // Selects the row recorded for the snapshot, which makes it the active range.
    void LoadUIState(const backend::serialization::MainHistorySnapshot& snapshot);

    HandRangeModelController* GetModelController() const;
    void SetOtherGroupsGreyedOut(bool greyedOut);
    bool AreOtherGroupsGreyedOut() const;

signals:
    void snapshotRecommended();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class HandRangeManipulationViewControllerPrivate;
    std::unique_ptr<HandRangeManipulationViewControllerPrivate> d;
};

}  // namespace ui
