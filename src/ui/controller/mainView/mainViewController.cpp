#include "ui/controller/mainView/mainViewController.h"

#include <QCloseEvent>

#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/controller/mainView/mainViewControllerPrivate.h"
#include "ui/controller/mainView/mainViewDockController.h"
#include "ui/controller/mainView/menuToolBarController.h"
#include "ui/utility/settingsHelper.h"

namespace ui {

MainViewController::MainViewController(MainModelController* controller, QWidget* parent)
    : QMainWindow(parent) {
    d = new MainViewControllerPrivate(this, controller);
}

MainViewController::~MainViewController() {
    delete d;
}

void MainViewController::closeEvent(QCloseEvent* event) {
    if (!d->menuController->HandleUnsavedChanges()) {
        event->ignore();
        return;
    }
    for (QMainWindow* child : findChildren<QMainWindow*>()) child->close();
    d->menuController->SaveSettings();
    d->dockController->SaveSettings();
    settingsHelper::memorizeMainWindowAppearance(this);
    event->accept();
}

MainViewControllerPrivate::MainViewControllerPrivate(MainViewController* window,
                                                     MainModelController* controller)
    : QObject(nullptr), q(window), controller(controller) {
    // Rows the views store while they are built belong to the start state as well.
    const int rowsBefore = controller->GetMainHistoryTableModel()->rowCount();

    menuController =
        new MenuToolBarController(window, controller->GetPlayerNameModel(), controller, window);
    dockController = new MainViewDockController(window, controller, window);
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setWindowTitle(QStringLiteral("Corvane2"));

    recordStartState(rowsBefore);

    connect(menuController, &MenuToolBarController::addPlayerRangePressed, dockController,
            &MainViewDockController::AddNewPlayerRange);
    connect(menuController, &MenuToolBarController::removePlayerRangePressed, dockController,
            &MainViewDockController::RemovePlayerRange);
    connect(menuController, &MenuToolBarController::dockContentVisibilityStatusChanged,
            dockController, &MainViewDockController::SetDockContentVisibilityStatus);
    connect(menuController, &MenuToolBarController::layoutSelected, dockController,
            &MainViewDockController::ApplyLayout);
    connect(menuController, &MenuToolBarController::EVTreeImported, dockController,
            &MainViewDockController::RaiseEVTab);
    connect(dockController, &MainViewDockController::dockContentVisibilityStatusChanged, this,
            &MainViewControllerPrivate::refreshMenus);

    settingsHelper::rememberMainWindowAppearance(window);
    dockController->LoadSettings();
    menuController->LoadSettings();
    refreshMenus();
}

void MainViewControllerPrivate::recordStartState(int rowsBefore) {
    controller->StoreHandRangeState();
    controller->StoreCardsState();
    controller->StorePlayerNames();
    // Every row pushed since construction began (the views' own initial stores, the ranges, the
    // cards, the names and the training scenarios) becomes the one start row.
    const int pushed = controller->GetMainHistoryTableModel()->rowCount() - rowsBefore;
    controller->MergeLastMementos(pushed);
}

void MainViewControllerPrivate::refreshMenus() {
    menuController->SetDockContentVisibilityStatus(dockController->GetDockContentVisibilityStatus(),
                                                   dockController->GetUnusedPlayers());
}

}  // namespace ui
