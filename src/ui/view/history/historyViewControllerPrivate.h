#pragma once

#include <QObject>

#include "ui/model/history/customRangeTreeHistoryTableModel.h"

namespace ui {

class ColumnSelectionView;
class CustomRangeTreeHistoryTableView;
class HistoryViewController;
class MainHistorySortFilterTableModel;
class MainHistoryTableModel;
class MainHistoryTableView;
class PlayerNameModel;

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

private:
    void connectColumnSelection();
};

}  // namespace ui
