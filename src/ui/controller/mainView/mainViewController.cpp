/*
 * Builds the main window in a fixed order: menus and docks first, then one history row for the
 * start state, then the signal wiring, and last the stored settings. After that, control runs
 * through signals: the menus send requests to the docks, and the docks' visibility changes come
 * back to refresh the menus. Range manipulation windows are opened on demand, at most one per
 * player, and kept in a list that loses a window when it is destroyed. An applied history snapshot
 * is passed to each window in that list.
 */
#include "ui/controller/mainView/mainViewController.h"

#include <QCloseEvent>
#include <algorithm>

#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/controller/mainView/mainViewControllerPrivate.h"
#include "ui/controller/mainView/mainViewDockController.h"
#include "ui/controller/mainView/menuToolBarController.h"
#include "ui/controller/mainView/unreadableStoredValuesNotice.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/playerNameModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/settingsWriteNotice.h"
#include "ui/view/rangeManipulation/handRangeManipulationViewController.h"

namespace ui {

MainViewController::MainViewController(MainModelController* controller, QWidget* parent)
    : QMainWindow(parent) {
    d = new MainViewControllerPrivate(this, controller);
}

MainViewController::~MainViewController() {
    // The private object has no QObject parent, so it is deleted by hand. It goes before the base
    // class destroys the child widgets, which ends its connections: a manipulation window
    // destroyed afterwards no longer calls back into the list.
    delete d;
}

void MainViewController::closeEvent(QCloseEvent* event) {
    // False means the close is called off. The question comes first, so that a cancelled close
    // leaves the child windows open and the stored settings untouched.
    if (!d->menuController->HandleUnsavedChanges()) {
        event->ignore();
        return;
    }
    // The search returns a list of its own, so a child that closes, and is perhaps deleted later,
    // does not disturb the loop.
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
    // Stored values that could not be read are told in one box once the window shows, before
    // any view could take the messages.
    new UnreadableStoredValuesNotice(window, *controller);

    menuController =
        new MenuToolBarController(window, controller->GetPlayerNameModel(), controller, window);
    dockController = new MainViewDockController(window, controller, window);
    window->setObjectName(QStringLiteral("mainWindow"));
    // The menus title the window after the document; until they do, the program's name.
    if (window->windowTitle().isEmpty()) window->setWindowTitle(QStringLiteral("Corvane2"));

    // Has to follow the creation of the menus and docks, because the count taken above must cover
    // the rows their views store.
    recordStartState(rowsBefore);
    // Tells the user when the settings store could not take a write.
    new SettingsWriteNotice(window);

    // From here the menus request and the docks carry out. The connections stand before the
    // settings are loaded, so that signals sent during loading arrive.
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
    connect(menuController, &MenuToolBarController::documentRecovered, dockController,
            &MainViewDockController::ShowPlayersWithRanges);
    connect(dockController, &MainViewDockController::dockContentVisibilityStatusChanged, this,
            &MainViewControllerPrivate::refreshMenus);
    connect(dockController, &MainViewDockController::openRangeManipulationWindowButtonClicked, this,
            &MainViewControllerPrivate::openRangeManipulationViewController);
    connect(controller, &MainModelController::snapshotApplied, this,
            &MainViewControllerPrivate::loadRangeManipulationViewControllerUIStates);

    settingsHelper::rememberMainWindowAppearance(window);
    dockController->LoadSettings();
    menuController->LoadSettings();
    // Called outright as well, since loading need not change any dock's visibility and then no
    // signal would bring the menus up to date.
    refreshMenus();
}

void MainViewControllerPrivate::recordStartState(int rowsBefore) {
    controller->StoreHandRangeState();
    controller->StoreCardsState();
    controller->StorePlayerNames();
    // Both ranges of every training scenario, so that undoing a scenario's first edit finds them.
    TrainingSetModel* sets = controller->GetTrainingSetModel();
    for (int row = 0; row < sets->rowCount(); ++row) {
        const backend::rangeTrainer::TrainingSet* set = sets->GetTrainingSet(sets->index(row, 0));
        if (set == nullptr) continue;
        for (const backend::rangeTrainer::TrainingScenario& scenario : set->trainingScenarios) {
            // Two stores under the same identifier: first the scenario's whole reaction tree, then
            // the range to train.
            controller->StoreTrainingScenarioRangeState(scenario.identifier,
                                                        scenario.reactionRangeTree);
            controller->StoreTrainingScenarioRangeToTrainState(
                scenario.identifier, scenario.GetRangeNodeToTrain()->GetRange());
        }
    }
    // Every row pushed since construction began (the views' own initial stores, the ranges, the
    // cards and the names) becomes the one start row.
    const int pushed = controller->GetMainHistoryTableModel()->rowCount() - rowsBefore;
    // Counted in rows because a store may add none. With 0 rows before and 6 now, the last 6
    // become one step, and undo cannot stop halfway through the start state.
    controller->MergeLastMementos(pushed);
}

// A menu choice changes a dock, whose signal leads back here. The circle ends because the docks
// skip sections that already have the wanted visibility.
void MainViewControllerPrivate::refreshMenus() {
    menuController->SetDockContentVisibilityStatus(dockController->GetDockContentVisibilityStatus(),
                                                   dockController->GetUnusedPlayers());
}

void MainViewControllerPrivate::loadRangeManipulationViewControllerUIStates(
    const backend::serialization::MainHistorySnapshot& snapshot) {
    for (HandRangeManipulationViewController* window : rangeManipulationWindows) {
        window->LoadUIState(snapshot);
    }
}

void MainViewControllerPrivate::openRangeManipulationViewController(int playerID) {
    if (playerID < 0 || playerID >= NUMBER_OF_PLAYERS) return;
    HandRangeModelController* player =
        (controller->HandRangeModelControllerBegin() + playerID)->get();
    // A player's window is recognised by its range controller. If one is open it is brought
    // forward, so two windows never edit the same player's range.
    for (HandRangeManipulationViewController* window : rangeManipulationWindows) {
        if (window->GetModelController() == player) {
            window->raise();
            window->show();
            return;
        }
    }

    // The object name counts from 1: player index 0 gives handRangeManipulationWindow1. The main
    // window is the parent and destroys a window still open at the end.
    auto* window = new HandRangeManipulationViewController(
        QStringLiteral("handRangeManipulationWindow%1").arg(playerID + 1), *player,
        controller->GetGlobalPlayerRangeTreeModel(playerID),
        *controller->GetCustomRangeTreeModelController(), q);
    // Closing destroys the window, which takes it off the list below; the next request for this
    // player builds a new one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    PlayerNameModel* names = controller->GetPlayerNameModel();
    // A window title has no tool tip: a long name is shortened as in the dock's title.
    auto title = [](const QString& name) {
        return tr("Manipulate ranges of global player %1")
            .arg(utility::labelHelper::elidedName(name));
    };
    window->setWindowTitle(title(names->GetPlayerName(playerID)));
    // The signal reports a rename of whichever player, hence the comparison. With the window as
    // context, the connection ends with it and the captured pointer is not used afterwards.
    connect(names, &PlayerNameModel::playerNameChanged, window,
            [window, playerID, title](int changed, const QString& name) {
                if (changed == playerID) window->setWindowTitle(title(name));
            });
    MainHistoryTableModel* history = controller->GetMainHistoryTableModel();
    window->FollowHistory(*history);
    // Files the window's state under the current snapshot, which may be an older row after an
    // undo. Without it, returning to that snapshot after the first edit here would find no state
    // for this window.
    if (const auto* current = history->GetSnapshot(history->GetCurrentIndex())) {
        window->StoreUIState(*current);
    }
    connect(window, &QObject::destroyed, this,
            &MainViewControllerPrivate::removeManipulationViewController);
    connect(window, &HandRangeManipulationViewController::snapshotRecommended, this,
            [this, window, player] {
                // Null means nothing was stored, for instance because the range did not change;
                // then there is no new snapshot to attach the window's state to.
                if (const auto* snapshot = controller->StoreHandRangeState(*player)) {
                    window->StoreUIState(*snapshot);
                }
            });
    rangeManipulationWindows.push_back(window);
    window->show();
}

void MainViewControllerPrivate::removeManipulationViewController(QObject* obj) {
    rangeManipulationWindows.erase(
        std::remove_if(rangeManipulationWindows.begin(), rangeManipulationWindows.end(),
                       [obj](HandRangeManipulationViewController* window) {
                           // When destroyed is emitted, only the QObject part of the window is
                           // left, so the pointers are compared as addresses and no window method
                           // may be called here.
                           return static_cast<QObject*>(window) == obj;
                       }),
        rangeManipulationWindows.end());
}

}  // namespace ui
