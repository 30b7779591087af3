#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <unordered_map>
#include <vector>

namespace backend::serialization {
struct MainHistorySnapshot;
}

namespace ui {

class HandMatrixItemGroupDelegate;
class HandMatrixView;
class HandRangeButtons;
class HandRangeLine;
class HandRangeModelController;
class HandRangeTreeHover;
class HandRangeTreeModel;
class HandRangeWidgetViewController;
class MainModelController;
class StyledIconButton;

class HandRangeWidgetViewControllerPrivate : public QObject {
public:
    HandRangeWidgetViewControllerPrivate(HandRangeWidgetViewController& widget,
                                         HandRangeModelController& controller,
                                         MainModelController& mainModelController, int playerID);

    void storeSnapshot();
    // storeSnapshot after a matrix stroke or a button, unless the change guard refused what it
    // did and the range did not change since the last store: a refused edit adds no history step.
    void storeSnapshotOfEdit();
    void storeUIState(const backend::serialization::MainHistorySnapshot& snapshot);
    void loadUIState(const backend::serialization::MainHistorySnapshot& snapshot);
    HandRangeTreeHover* openRangeTreeHover();
    void makeActive(const QModelIndex& index);
    // The range line's tooltip for the active node, and setting it with a repaint of the line.
    QString toolTip() const;
    void updateToolTip();

    HandRangeWidgetViewController* q;
    HandRangeModelController& controller;
    MainModelController& mainModelController;
    HandRangeTreeModel* treeModel = nullptr;
    int playerID;
    // Whether the controller announced a change of the range, or refused one, since the last
    // store.
    bool rangeChangedSinceStore = false;
    bool changeRefusedSinceStore = false;

    HandMatrixView* matrixView = nullptr;
    HandMatrixItemGroupDelegate* matrixDelegate = nullptr;
    HandRangeLine* rangeLine = nullptr;
    StyledIconButton* rangeTreeButton = nullptr;
    StyledIconButton* windowButton = nullptr;
    HandRangeButtons* buttons = nullptr;
    QPointer<HandRangeTreeHover> hover;

    // Row path from the top level of the player's tree to the node that was active when the
    // snapshot at that address was stored.
    std::unordered_map<const backend::serialization::MainHistorySnapshot*, std::vector<int>>
        uiStates;

private:
    void createWidgets();
    void connectSignals();
};

}  // namespace ui
