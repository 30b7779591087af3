#pragma once

// The history window: a top-level window with two tabs, the main undo/redo history (with the
// column chooser beside it) and the history of the personal range tree. Selecting a row applies
// that snapshot at once. The window deletes itself when closed, after saving its geometry and
// state under the settings group "historyWindow"; every new window starts with the default
// columns (time, board, players 0 and 1).

#include <QMainWindow>

class QCloseEvent;

namespace ui {

class ColumnSelectionView;
class CustomRangeTreeHistorySortFilterTableModel;
class CustomRangeTreeHistoryTableModel;
class CustomRangeTreeHistoryTableView;
class HistoryViewControllerPrivate;
class MainHistorySortFilterTableModel;
class MainHistoryTableModel;
class MainHistoryTableView;
class PlayerNameModel;

class HistoryViewController : public QMainWindow {
    Q_OBJECT

public:
    // The models and the name model must outlive the window.
    HistoryViewController(MainHistoryTableModel& mainHistoryModel,
                          CustomRangeTreeHistoryTableModel& customRangeTreeHistoryModel,
                          const PlayerNameModel& playerNameModel, QWidget* parent = nullptr);
    ~HistoryViewController() override;

    MainHistoryTableView* GetMainHistoryView() const;
    MainHistorySortFilterTableModel* GetMainHistoryProxy() const;
    ColumnSelectionView* GetColumnSelectionView() const;
    CustomRangeTreeHistoryTableView* GetCustomRangeTreeHistoryView() const;
    CustomRangeTreeHistorySortFilterTableModel* GetCustomRangeTreeHistoryProxy() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class HistoryViewControllerPrivate;
    HistoryViewControllerPrivate* d;
};

}  // namespace ui
