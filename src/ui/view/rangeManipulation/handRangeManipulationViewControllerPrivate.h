#pragma once

// The state and the widgets of the range manipulation window.

#include <QModelIndex>
#include <QObject>
#include <QString>
#include <array>
#include <exception>
#include <map>
#include <vector>

class QLabel;
class QPushButton;
class QWidget;
class QItemSelection;

namespace backend::range {
class TreeRangeNode;
}
namespace backend::serialization {
struct MainHistorySnapshot;
}

namespace ui {

class CustomRangeTreeModelController;
class CustomRangeTreeViewController;
class ExtendedDockWidget;
class HandMatrixItemGroupDelegate;
class HandMatrixView;
class HandRangeInputSlider;
class HandRangeManipulationViewController;
class HandRangeModelController;
class HandRangeMultiLine;
class HandRangeNumberInput;
class HandRangeTreeModel;
class HandRangeTreeView;
class HandRangeWeightGroupListView;
class HandRangeWeightGroupSlider;
class HandRangeWeightGroupSpinBox;
class HandStrengthSelectorTreeView;
class StatsModel;
class StyledIconButton;
class SuitTableView;

class HandRangeManipulationViewControllerPrivate : public QObject {
    Q_OBJECT

public:
    HandRangeManipulationViewControllerPrivate(HandRangeManipulationViewController& window,
                                               HandRangeModelController& controller,
                                               HandRangeTreeModel* treeModel,
                                               CustomRangeTreeModelController& customController);

    void createWidgets();
    void createDocks();
    void connectSignals();
    void connectStoreStateSignals();
    void connectButtonSignals();
    void selectInitialRow();

    QModelIndex getSelectedItem() const;
    void selectNewTreeRowAtRemoval(const QModelIndex& parent, int first, int last);
    // Recolors the group at the index (a top-level range keeps its colour).
    void colorizeTreeGroup(const QModelIndex& index);
    void onTreeSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void transferRange(const backend::range::TreeRangeNode* node, QModelIndex sourceIndex);
    void showTreeContextMenu(const QPoint& position);
    void startRenaming(const QModelIndex& index);
    void selectInTree(const QModelIndex& index);
    void recommendSnapshot();
    // recommendSnapshot after a stroke, a button, a slider or a spin box, unless the change guard
    // refused what it did and the range did not change since the last recommendation: a refused
    // edit adds no history step.
    void recommendSnapshotOfEdit();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Runs the work of a slot: what it throws is shown in the window's warning box and goes no
    // further, since Qt's event loop cannot carry exceptions.
    template <class Work>
    void guarded(Work&& work);
    void reportError(const QString& message);

public slots:
    void updateStats();
    void saveStateUnlessSliderInUse();
    void updateMatrixTable();
    void updateTreeButtonEnables();
    void setParentWeightPercentage(int percentage);
    void addNewGroupBelow(QModelIndex parentIndex);
    // Removes the group at the index with its subgroups (the player's own range stays).
    void removeGroup(const QModelIndex& index);
    void reactToActivatedRangeNode(const backend::range::TreeRangeNode* node,
                                   QModelIndex sourceNode);

public:
    HandRangeManipulationViewController* q;
    HandRangeModelController& controller;
    HandRangeTreeModel* treeModel;
    CustomRangeTreeModelController& customController;
    CustomRangeTreeViewController* customTreePanel = nullptr;
    StatsModel* statsModel = nullptr;

    // Central widget.
    HandMatrixView* matrixView = nullptr;
    HandMatrixItemGroupDelegate* matrixDelegate = nullptr;
    StyledIconButton* undoButton = nullptr;
    StyledIconButton* redoButton = nullptr;
    StyledIconButton* clearButton = nullptr;
    StyledIconButton* addRemainderButton = nullptr;
    StyledIconButton* inverseButton = nullptr;
    HandRangeMultiLine* multiLine = nullptr;
    QLabel* statsLabel = nullptr;
    HandRangeInputSlider* percentageSlider = nullptr;
    HandRangeNumberInput* lowerInput = nullptr;
    HandRangeNumberInput* upperInput = nullptr;
    QPushButton* closeButton = nullptr;

    // Tree panel.
    QWidget* treePanel = nullptr;
    HandRangeTreeView* treeView = nullptr;
    StyledIconButton* addColorGroupButton = nullptr;
    StyledIconButton* addSubgroupButton = nullptr;
    StyledIconButton* renameButton = nullptr;
    StyledIconButton* colorizeButton = nullptr;
    StyledIconButton* removeButton = nullptr;

    // Suit panel.
    QWidget* suitPanel = nullptr;
    SuitTableView* suitView = nullptr;

    HandStrengthSelectorTreeView* selectorView = nullptr;

    // Weight-group panel.
    QWidget* weightPanel = nullptr;
    HandRangeWeightGroupListView* weightList = nullptr;
    HandRangeWeightGroupSpinBox* weightSpinBox = nullptr;
    HandRangeWeightGroupSlider* weightSlider = nullptr;
    HandRangeWeightGroupSpinBox* referenceSpinBox = nullptr;

    std::array<ExtendedDockWidget*, 5> docks{};

    bool weightSliderInUse = false;
    bool percentageSliderInUse = false;
    // Whether the controller announced a change of the range, or refused one, since the last
    // recommendation.
    bool rangeChangedSinceSnapshot = false;
    bool changeRefusedSinceSnapshot = false;

    std::map<const backend::serialization::MainHistorySnapshot*, std::vector<int>> uiStates;
};

template <class Work>
void HandRangeManipulationViewControllerPrivate::guarded(Work&& work) {
    try {
        work();
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()));
    }
}

}  // namespace ui
