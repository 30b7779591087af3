#pragma once

#include <QObject>
#include <vector>

namespace backend::serialization {
struct MainHistorySnapshot;
}

namespace ui {

class MainModelController;
class MainViewController;
class HandRangeManipulationViewController;
class MainViewDockController;
class MenuToolBarController;

class MainViewControllerPrivate : public QObject {
    Q_OBJECT

public:
    MainViewControllerPrivate(MainViewController* window, MainModelController* controller);

    MainViewController* q;
    MenuToolBarController* menuController = nullptr;
    MainViewDockController* dockController = nullptr;
    MainModelController* controller;
    std::vector<HandRangeManipulationViewController*> rangeManipulationWindows;

    // Each open range manipulation window restores its selection for the snapshot.
    void loadRangeManipulationViewControllerUIStates(
        const backend::serialization::MainHistorySnapshot& snapshot);

private slots:
    void openRangeManipulationViewController(int playerID);
    void removeManipulationViewController(QObject* obj);

private:
    // Records the whole start state as one history row; returns how many rows it merged.
    void recordStartState(int rowsBefore);
    void refreshMenus();
};

}  // namespace ui
