#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <cstddef>

#include "ui/model/history/customRangeTreeHistoryTableModel.h"

class QLabel;

namespace ui {

class ColumnSelectionView;
class CustomRangeTreeHistoryTableView;
class HistoryViewController;
class MainHistorySortFilterTableModel;
class MainHistoryTableModel;
class MainHistoryTableView;
class PlayerNameModel;

// What a history holds, as its window tells it.
struct HistoryReach {
    int snapshots = 0;
    // Steps dropped for the memory budget.
    int dropped = 0;
    std::chrono::system_clock::time_point oldest;
    std::size_t budgetBytes = 0;
    // What the kept steps take.
    std::size_t heldBytes = 0;
    // The oldest kept step is the current one (nothing before it can go).
    bool currentIsOldest = false;
};

// What a history window says of how far back its history reaches: since when it holds every
// step, or back to when, with how many older steps went for the memory budget and, when what it
// keeps still takes more than the budget, which steps it keeps whatever they take and how much
// that is. Empty for an empty history.
QString historyReachText(const HistoryReach& reach);

// Builds the window and keeps its parts. Not a Qt child of the window: the window deletes it.
class HistoryViewControllerPrivate : public QObject {
    Q_OBJECT

public:
    HistoryViewControllerPrivate(HistoryViewController* window,
                                 MainHistoryTableModel& mainHistoryModel,
                                 CustomRangeTreeHistoryTableModel& customRangeTreeHistoryModel,
                                 const PlayerNameModel& playerNameModel);

    HistoryViewController* window;
    MainHistoryTableModel* mainModel;
    MainHistorySortFilterTableModel* mainProxy = nullptr;  // Qt child of the window
    MainHistoryTableView* mainView = nullptr;
    CustomRangeTreeHistoryTableModel* rangeTreeModel;
    CustomRangeTreeHistorySortFilterTableModel rangeTreeProxy;
    CustomRangeTreeHistoryTableView* rangeTreeView = nullptr;
    ColumnSelectionView* columnSelection = nullptr;
    // How far back each history reaches (below its table).
    QLabel* mainReach = nullptr;
    QLabel* rangeTreeReach = nullptr;

private:
    void connectColumnSelection();
    void connectReach();
    void updateReach();
};

}  // namespace ui
