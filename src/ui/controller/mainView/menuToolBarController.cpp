/*
 * Builds the main window's menus and toolbar and turns clicks into signals, dialogs or calls on
 * the model controller, with the public class forwarding to a private object that does the work.
 * Dock state runs in a circle: a click emits what is wanted, and SetDockContentVisibilityStatus
 * later brings back what the docks really show. The section and player entries are then rebuilt
 * from that state rather than patched. sectionActions and unusedPlayers keep the last state, so a
 * rename or a toolbar toggle can rebuild from them without asking the docks. A rebuild may run
 * inside the signal of an entry it replaces, so old actions go through deleteLater.
 */
#include "ui/controller/mainView/menuToolBarController.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/controller/mainView/menuToolBarControllerPrivate.h"
#include "ui/controller/mainView/sectionContentVisibilityAction.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/playerNameModel.h"
#include "ui/model/update/UpdateModel.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/view/about/AboutDialog.h"
#include "ui/view/history/historyViewController.h"
#include "ui/view/import/ImportCVADialog.h"
#include "ui/view/layoutSelection/layoutSelectionDialog.h"
#include "ui/view/options/OptionsDialog.h"
#include "ui/view/styledWidgets/styledAction.h"
#include "ui/view/update/ReleaseNotesDialog.h"
#include "ui/view/update/UpdateDialog.h"

namespace ui {

namespace {

// Takes the actions out of the menu and lets them go once control is back in the event loop: an
// action may be the one whose signal led to this rebuild.
template <typename Action>
void discard(std::vector<Action*>& actions, QWidget* holder) {
    for (Action* action : actions) {
        // Without a holder the actions are only scheduled for deletion, and destroying an action
        // takes it out of its widgets anyway. Removing it here makes it vanish from the menu at
        // once.
        if (holder != nullptr) holder->removeAction(action);
        action->deleteLater();
    }
    // The pointers are dropped now although the objects live a little longer, so a rebuild cannot
    // reach an action that is waiting for deletion.
    actions.clear();
}

// updateUpdateIcon picks one of these two for the toolbar's update entry.
const char* const updateIcon = ":/resources/trend-up.svg";
const char* const updateReadyIcon = ":/resources/trend-up-highlight.svg";

}  // namespace

// ----------------------------------------------------------------------------------------------
// Public object

MenuToolBarController::MenuToolBarController(QMainWindow* window, PlayerNameModel* names,
                                             MainModelController* controller, QObject* parent)
    : QObject(parent) {
    // Queued connections copy signal arguments by their registered type. Without these two calls,
    // the layout and visibility signals would work only over direct connections.
    qRegisterMetaType<LayoutSelectionLayout>();
    qRegisterMetaType<Visibilities>();
    // The private constructor already receives this object, but the member d is not set until it
    // returns. Nothing called from there may go through the public forwarding methods.
    d = new MenuToolBarControllerPrivate(this, window, names, controller);
}

MenuToolBarController::~MenuToolBarController() {
    // The private object has no QObject parent, so nothing else deletes it.
    delete d;
}

void MenuToolBarController::SetDockContentVisibilityStatus(const Visibilities& visibilities,
                                                           std::vector<int> unusedPlayers) {
    d->setDockContentVisibilityStatus(visibilities, unusedPlayers);
}

void MenuToolBarController::LoadSettings() {
    d->loadSettings();
}

void MenuToolBarController::SaveSettings() {
    d->saveSettings();
}

bool MenuToolBarController::HandleUnsavedChanges() {
    return d->HandleUnsavedChanges();
}

// ----------------------------------------------------------------------------------------------
// Private part

MenuToolBarControllerPrivate::MenuToolBarControllerPrivate(MenuToolBarController* publicObject,
                                                           QMainWindow* window,
                                                           PlayerNameModel* names,
                                                           MainModelController* controller)
    : QObject(nullptr),
      q(publicObject),
      window(window),
      controller(controller),
      names(names),
      updateModel(controller->GetUpdateModel()) {
    createDocumentSide();
    // The order matters. createToolBar ends in updateUpdateIcon, which looks up the Update entry
    // of the Help menu, so the menu bar comes first. updateViewMenu then reads the toolbar's
    // state, and refreshPlayerActions fills the player button and both player menus, so these need
    // the two steps before them.
    createMenuBar();
    createToolBar();
    updateViewMenu();
    refreshPlayerActions();

    // The entries hold copies of the names, so a renamed player calls for new ones.
    connect(names, &PlayerNameModel::playerNameChanged, this,
            &MenuToolBarControllerPrivate::refreshPlayerActions);
    connect(controller->GetMainHistoryTableModel(), &MainHistoryTableModel::snapshotSelected, this,
            &MenuToolBarControllerPrivate::updateEnabledAttributes);
    // Rows removed after the selection (a new document, a failed load put back) change what
    // undo and redo can reach as well.
    connect(controller->GetMainHistoryTableModel(), &QAbstractItemModel::rowsRemoved, this,
            &MenuToolBarControllerPrivate::updateEnabledAttributes);
    // Sets the first state by hand, since the connections above react only to later changes. It
    // touches the undo and redo actions of both the menu and the toolbar, so both must exist by
    // now.
    updateEnabledAttributes();
}

MenuToolBarControllerPrivate::~MenuToolBarControllerPrivate() {
    // The pointer may be null here, and deleting null does nothing.
    delete startUpReleaseNotes.data();
}

// The order of the addAction calls is the order on screen. The actions made here are children of
// the window and stay for its lifetime, unlike the View menu's entries, which are made anew at
// each rebuild.
void MenuToolBarControllerPrivate::createMenuBar() {
    auto* menuBar = new QMenuBar(window);
    fileMenu = menuBar->addMenu(tr("File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    editMenu = menuBar->addMenu(tr("Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    viewMenu = menuBar->addMenu(tr("View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    helpMenu = menuBar->addMenu(tr("Help"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));

    // File: the document entries, the import of analysis files, then the settings and closing.
    createFileMenuEntries();
    QAction* importCva = new QAction(tr("Import Corvane1 cva file..."), window);
    importCva->setObjectName(QStringLiteral("importCvaFileAction"));
    connect(importCva, &QAction::triggered, this,
            &MenuToolBarControllerPrivate::openImportCVAFileDialog);
    fileMenu->addAction(importCva);
    addCorvane1TreeEntry();
    QAction* settings = new QAction(tr("Settings"), window);
    settings->setObjectName(QStringLiteral("settingsAction"));
    // On macOS, Qt uses the menu role to move an entry into the application menu. The explicit
    // roles on this and the closing, about and update entries replace Qt's guess from the entry's
    // text, which would depend on the translation.
    settings->setMenuRole(QAction::PreferencesRole);
    connect(settings, &QAction::triggered, this, &MenuToolBarControllerPrivate::openOptionsDialog);
    fileMenu->addAction(settings);
    fileMenu->addSeparator();
    QAction* close = new QAction(tr("Close"), window);
    close->setObjectName(QStringLiteral("closeAction"));
    close->setMenuRole(QAction::QuitRole);
    connect(close, &QAction::triggered, this, &MenuToolBarControllerPrivate::closeAction);
    fileMenu->addAction(close);

    // Edit
    menuUndo = new QAction(tr("Undo"), window);
    menuUndo->setObjectName(QStringLiteral("undoAction"));
    // The shortcut is set on the menu action and not on its toolbar twin below. Two enabled
    // actions with the same key in one window would make the key ambiguous, and Qt would then
    // trigger neither.
    menuUndo->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z));
    connect(menuUndo, &QAction::triggered, this, &MenuToolBarControllerPrivate::undo);
    editMenu->addAction(menuUndo);
    menuRedo = new QAction(tr("Redo"), window);
    menuRedo->setObjectName(QStringLiteral("redoAction"));
    menuRedo->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Y));
    connect(menuRedo, &QAction::triggered, this, &MenuToolBarControllerPrivate::redo);
    editMenu->addAction(menuRedo);
    QAction* history = new QAction(tr("Show history"), window);
    history->setObjectName(QStringLiteral("showHistoryAction"));
    history->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_I));
    connect(history, &QAction::triggered, this, &MenuToolBarControllerPrivate::showHistory);
    editMenu->addAction(history);
    editMenu->addSeparator();
    deselectWithLeft = new QAction(tr("Deselect items with left mouse button"), window);
    deselectWithLeft->setObjectName(QStringLiteral("deselectWithLeftAction"));
    deselectWithLeft->setCheckable(true);
    connect(deselectWithLeft, &QAction::triggered, this, [this](bool checked) {
        // The stored flag is about the right button, hence the negation. Clicking the entry that
        // is already checked switches to the other mode: Qt unchecks it first, checked arrives as
        // false, true is stored, and the right entry gets the check mark.
        settingsHelper::memorizeUnselectItemsWithRightMouseButton(!checked);
        updateSelectionModeChecks();
    });
    editMenu->addAction(deselectWithLeft);
    deselectWithRight = new QAction(tr("Deselect items with right mouse button"), window);
    deselectWithRight->setObjectName(QStringLiteral("deselectWithRightAction"));
    deselectWithRight->setCheckable(true);
    connect(deselectWithRight, &QAction::triggered, this, [this](bool checked) {
        // No negation here, because this entry's check mark and the stored flag mean the same.
        // Unchecking it stores false, which selects the left button.
        settingsHelper::memorizeUnselectItemsWithRightMouseButton(checked);
        updateSelectionModeChecks();
    });
    editMenu->addAction(deselectWithRight);
    // Reads the setting again at each opening, so that a value stored elsewhere in the meantime
    // shows.
    connect(editMenu, &QMenu::aboutToShow, this,
            &MenuToolBarControllerPrivate::updateSelectionModeChecks);
    updateSelectionModeChecks();

    // View: its own submenu of players, rebuilt into the View menu by updateViewMenu.
    playersMenu = new QMenu(tr("Show/hide global player widgets"), window);
    playersMenu->setObjectName(QStringLiteral("playersMenu"));

    // Help
    QAction* about = new QAction(tr("About Corvane2"), window);
    about->setObjectName(QStringLiteral("aboutAction"));
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, &MenuToolBarControllerPrivate::openAboutDialog);
    helpMenu->addAction(about);
    QAction* update = new QAction(tr("Update"), window);
    update->setObjectName(QStringLiteral("updateAction"));
    update->setMenuRole(QAction::ApplicationSpecificRole);
    connect(update, &QAction::triggered, this, &MenuToolBarControllerPrivate::openUpdateDialog);
    helpMenu->addAction(update);
    QAction* notes = new QAction(tr("Show release notes"), window);
    notes->setObjectName(QStringLiteral("releaseNotesAction"));
    connect(notes, &QAction::triggered, this,
            &MenuToolBarControllerPrivate::openReleaseNotesDialog);
    helpMenu->addAction(notes);

    // The window takes ownership of the bar and with it of the four menus.
    window->setMenuBar(menuBar);
}

void MenuToolBarControllerPrivate::createToolBar() {
    toolBar = window->addToolBar(tr("Toolbar"));
    // QMainWindow's saveState and restoreState recognise a toolbar by its object name, so a state
    // saved under one name does not reach a toolbar with another.
    toolBar->setObjectName(QStringLiteral("Toolbar"));
    addFileToolBarItems();

    toolBarUndo = new StyledAction(QStringLiteral(":/resources/undo.svg"), tr("undo"), window);
    toolBarUndo->setObjectName(QStringLiteral("toolBarUndoAction"));
    connect(toolBarUndo, &QAction::triggered, this, &MenuToolBarControllerPrivate::undo);
    toolBar->addAction(toolBarUndo);
    toolBarRedo = new StyledAction(QStringLiteral(":/resources/redo.svg"), tr("redo"), window);
    toolBarRedo->setObjectName(QStringLiteral("toolBarRedoAction"));
    connect(toolBarRedo, &QAction::triggered, this, &MenuToolBarControllerPrivate::redo);
    toolBar->addAction(toolBarRedo);
    auto* history =
        new StyledAction(QStringLiteral(":/resources/book.svg"), tr("Show history"), window);
    history->setObjectName(QStringLiteral("toolBarHistoryAction"));
    connect(history, &QAction::triggered, this, &MenuToolBarControllerPrivate::showHistory);
    toolBar->addAction(history);
    toolBar->addSeparator();

    playerButtonMenu = new QMenu(tr("Show global player widget"), window);
    playerButtonMenu->setObjectName(QStringLiteral("playerButtonMenu"));
    playerButton = new QToolButton(toolBar);
    playerButton->setObjectName(QStringLiteral("playerButton"));
    playerButton->setMenu(playerButtonMenu);
    // Splits the button: its main part triggers the default action, which refreshPlayerActions
    // sets, and the arrow opens the menu with the other unused players.
    playerButton->setPopupMode(QToolButton::MenuButtonPopup);
    // The button shows the icon and the name of the player it would show.
    playerButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Tool buttons draw their text in the button text colour, which the dark theme keeps dark;
    // on the toolbar's background the name needs the window's text colour.
    playerButton->setStyleSheet(QStringLiteral("QToolButton { color: palette(window-text); }"));
    // A toolbar passes its icon size on to the buttons it makes from actions itself. This button
    // is added as a widget and has to be connected by hand.
    connect(toolBar, &QToolBar::iconSizeChanged, playerButton, &QToolButton::setIconSize);
    toolBar->addWidget(playerButton);

    auto* layout = new StyledAction(QStringLiteral(":/resources/grid.svg"),
                                    tr("Apply standard layout"), window);
    layout->setObjectName(QStringLiteral("toolBarLayoutAction"));
    connect(layout, &QAction::triggered, this,
            &MenuToolBarControllerPrivate::openLayoutSelectionDialog);
    toolBar->addAction(layout);
    // The doubled ampersand shows as a single one; a lone ampersand would be taken as the mark of
    // a keyboard mnemonic.
    auto* about =
        new StyledAction(QStringLiteral(":/resources/info.svg"), tr("About && Licenses"), window);
    about->setObjectName(QStringLiteral("toolBarAboutAction"));
    connect(about, &QAction::triggered, this, &MenuToolBarControllerPrivate::openAboutDialog);
    toolBar->addAction(about);
    toolBar->addSeparator();

    toolBarUpdate = new StyledAction(QString::fromLatin1(updateIcon), tr("Update"), window);
    toolBarUpdate->setObjectName(QStringLiteral("toolBarUpdateAction"));
    connect(toolBarUpdate, &QAction::triggered, this,
            &MenuToolBarControllerPrivate::openUpdateDialog);
    toolBar->addAction(toolBarUpdate);
    // Sets the icon and the enabled state for the start. Without a model this disables both update
    // entries, and no signal is connected below that would change them.
    updateUpdateIcon();
    if (updateModel != nullptr) {
        connect(updateModel, &UpdateModel::stateChanged, this,
                &MenuToolBarControllerPrivate::updateUpdateIcon);
    }
}

// The highlighted icon stands for the state Downloaded alone; any other state and a missing model
// give the plain one.
void MenuToolBarControllerPrivate::updateUpdateIcon() {
    const bool ready = updateModel != nullptr && updateModel->GetState() == UpdateModel::Downloaded;
    toolBarUpdate->setIconName(QString::fromLatin1(ready ? updateReadyIcon : updateIcon));
    toolBarUpdate->setEnabled(updateModel != nullptr);
    // The menu entry is not kept in a member but found by the object name that createMenuBar gave
    // it. If the two names differ, the entry is skipped silently and stays enabled even without a
    // model.
    if (QAction* entry = window->findChild<QAction*>(QStringLiteral("updateAction"))) {
        entry->setEnabled(updateModel != nullptr);
    }
}

void MenuToolBarControllerPrivate::setDockContentVisibilityStatus(
    const MenuToolBarController::Visibilities& visibilities, const std::vector<int>& unused) {
    // Must come before the loop, which fills the same vector again.
    discard(sectionActions, viewMenu);
    for (const auto& [section, visible] : visibilities) {
        auto* action = new SectionContentVisibilityAction(section, visible, q);
        sectionActions.push_back(action);
        // Connected after the constructor has received the visibility, so building the list does
        // not itself report a change. A later toggle of one entry sends the state of all sections,
        // not just its own.
        connect(action, &QAction::toggled, this,
                [this] { emitDockVisibilityStatusChange(FromActions); });
    }
    // The map is ordered by its section pointers, which means nothing to the user, so the entries
    // are sorted by their text. The comparison goes by character code and not by language rules:
    // "Zoom" would come before "equity", because capitals have the lower codes. Entries with equal
    // texts keep the map's order.
    std::stable_sort(sectionActions.begin(), sectionActions.end(),
                     [](const QAction* a, const QAction* b) { return a->text() < b->text(); });
    // The set removes duplicates and sorts ascending: 7, 2, 7 becomes 2, 7. refreshPlayerActions
    // relies on both the order and the quick lookup.
    unusedPlayers = std::set<int>(unused.begin(), unused.end());
    updateViewMenu();
    refreshPlayerActions();
}

// Builds the wanted visibility of all sections and emits it. With one section checked and one not,
// FromActions sends true and false, ShowAll sends true twice and HideAll false twice. The check
// marks are left alone here; they follow when the docks' new state comes back.
void MenuToolBarControllerPrivate::emitDockVisibilityStatusChange(int mode) {
    MenuToolBarController::Visibilities visibilities;
    for (SectionContentVisibilityAction* action : sectionActions) {
        bool visible = action->isChecked();
        if (mode == ShowAll) visible = true;
        if (mode == HideAll) visible = false;
        visibilities[action->GetSectionContent()] = visible;
    }
    // Emitted only after the loop has finished, because a receiver may answer with a new state at
    // once, and that clears sectionActions.
    emit q->dockContentVisibilityStatusChanged(visibilities);
}

void MenuToolBarControllerPrivate::updateViewMenu() {
    // actions() returns a list of its own, so removing entries from the menu does not disturb the
    // loop.
    for (QAction* action : viewMenu->actions()) {
        viewMenu->removeAction(action);
        // Only what was made for this menu is deleted: the separators and the fixed entries below.
        // The section actions belong to the public object and the submenu's entry to playersMenu;
        // both are merely taken out and added again.
        if (action->parent() == viewMenu) action->deleteLater();
    }
    viewMenu->addMenu(playersMenu);
    viewMenu->addSeparator();
    for (SectionContentVisibilityAction* action : sectionActions) viewMenu->addAction(action);
    viewMenu->addSeparator();
    QAction* toolBarEntry = new QAction(tr("Toolbar"), viewMenu);
    toolBarEntry->setObjectName(QStringLiteral("toolBarVisibilityAction"));
    toolBarEntry->setCheckable(true);
    // isHidden tells whether the toolbar was hidden explicitly. isVisible would also be false
    // while the window itself is not shown yet, and the entry would start unchecked.
    toolBarEntry->setChecked(toolBar != nullptr && !toolBar->isHidden());
    toolBarEntry->setEnabled(toolBar != nullptr);
    connect(toolBarEntry, &QAction::triggered, this,
            &MenuToolBarControllerPrivate::toggleToolBarVisibility);
    viewMenu->addAction(toolBarEntry);
    viewMenu->addSeparator();
    QAction* showAll = new QAction(tr("Show all feature widgets"), viewMenu);
    showAll->setObjectName(QStringLiteral("showAllFeaturesAction"));
    connect(showAll, &QAction::triggered, this,
            [this] { emitDockVisibilityStatusChange(ShowAll); });
    viewMenu->addAction(showAll);
    QAction* hideAll = new QAction(tr("Hide all feature widgets"), viewMenu);
    hideAll->setObjectName(QStringLiteral("hideAllFeaturesAction"));
    connect(hideAll, &QAction::triggered, this,
            [this] { emitDockVisibilityStatusChange(HideAll); });
    viewMenu->addAction(hideAll);
    viewMenu->addSeparator();
    QAction* layout = new QAction(tr("Apply standard layout..."), viewMenu);
    layout->setObjectName(QStringLiteral("applyLayoutAction"));
    connect(layout, &QAction::triggered, this,
            &MenuToolBarControllerPrivate::openLayoutSelectionDialog);
    viewMenu->addAction(layout);
}

void MenuToolBarControllerPrivate::toggleToolBarVisibility() {
    if (!toolBar->isHidden()) {
        toolBar->hide();
    } else {
        // Puts the toolbar back into the top area, wherever it was docked before it was hidden.
        window->addToolBar(Qt::TopToolBarArea, toolBar);
        toolBar->show();
    }
    // Rebuilds the menu so that the entry's check mark is read from the toolbar again. This runs
    // inside that entry's own signal, which works because updateViewMenu deletes it with
    // deleteLater.
    updateViewMenu();
}

// The text for entries and the player button. Tooltips start from the model's name instead of this
// one.
QString MenuToolBarControllerPrivate::shownPlayerName(int player) const {
    return utility::labelHelper::menuName(names->GetPlayerName(player));
}

void MenuToolBarControllerPrivate::refreshPlayerActions() {
    // The button's default action is one of those discarded next, so the button lets go of it
    // first.
    playerButton->setDefaultAction(nullptr);
    discard(playerButtonActions, playerButtonMenu);
    // All entries of this menu are its own children, so unlike in updateViewMenu each one can be
    // deleted.
    for (QAction* action : playersMenu->actions()) {
        playersMenu->removeAction(action);
        action->deleteLater();
    }

    for (int player : unusedPlayers) {
        auto* action = new StyledAction(QStringLiteral(":/resources/addPlayer.svg"),
                                        shownPlayerName(player), playerButtonMenu);
        action->setToolTip(textBounds::wholeToolTip(names->GetPlayerName(player)));
        connect(action, &QAction::triggered, q,
                [this, player] { emit q->addPlayerRangePressed(player); });
        playerButtonMenu->addAction(action);
        playerButtonActions.push_back(action);
    }
    if (playerButtonActions.empty()) {
        // Dropping the default action leaves its name on the button: no player is offered.
        playerButton->setText(QString());
        playerButton->setToolTip(QString());
        playerButton->setEnabled(false);
    } else {
        // The set is ascending, so the first action belongs to the lowest unused player. With
        // players 4 and 7 unused the button offers 4, and once 4 has a visible dock it offers 7.
        playerButton->setDefaultAction(playerButtonActions.front());
        playerButton->setEnabled(true);
    }

    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        auto* action = new QAction(shownPlayerName(player), playersMenu);
        action->setToolTip(textBounds::wholeToolTip(names->GetPlayerName(player)));
        action->setCheckable(true);
        // A player counts as used when the docks' last report did not list it as unused, so before
        // any player is reported unused, all entries are checked.
        const bool used = unusedPlayers.count(player) == 0;
        action->setChecked(used);
        // Each entry is wired to the one request that reverses its present state. A click flips
        // the check mark at once, but the wiring changes only with the next rebuild, when the
        // docks have reported back.
        if (used) {
            connect(action, &QAction::triggered, q,
                    [this, player] { emit q->removePlayerRangePressed(player); });
        } else {
            connect(action, &QAction::triggered, q,
                    [this, player] { emit q->addPlayerRangePressed(player); });
        }
        playersMenu->addAction(action);
    }
    playersMenu->addSeparator();
    QAction* showAll = new QAction(tr("Show all players"), playersMenu);
    showAll->setObjectName(QStringLiteral("showAllPlayersAction"));
    connect(showAll, &QAction::triggered, q, [this] {
        // Counts through the player numbers and not through the menu's entries, because each
        // emission may lead to a rebuild that replaces them. Players who already have a visible
        // dock are requested too.
        for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
            emit q->addPlayerRangePressed(player);
        }
    });
    playersMenu->addAction(showAll);
    QAction* hideAll = new QAction(tr("Hide all players"), playersMenu);
    hideAll->setObjectName(QStringLiteral("hideAllPlayersAction"));
    connect(hideAll, &QAction::triggered, q, [this] {
        // As above, the request goes out for all players, including those without a visible dock.
        for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
            emit q->removePlayerRangePressed(player);
        }
    });
    playersMenu->addAction(hideAll);
}

// Asks the history once and gives the menu and toolbar twins the same answer, so they cannot
// disagree.
void MenuToolBarControllerPrivate::updateEnabledAttributes() {
    const MainHistoryTableModel* history = controller->GetMainHistoryTableModel();
    const bool undoPossible = history->UndoPossible();
    const bool redoPossible = history->RedoPossible();
    menuUndo->setEnabled(undoPossible);
    toolBarUndo->setEnabled(undoPossible);
    menuRedo->setEnabled(redoPossible);
    toolBarRedo->setEnabled(redoPossible);
}

void MenuToolBarControllerPrivate::updateSelectionModeChecks() {
    const bool right = settingsHelper::rememberUnselectItemsWithRightMouseButton();
    // Both marks come from one flag, so exactly one entry is checked. setChecked emits toggled but
    // not triggered, and the entries' handlers listen to triggered, so this does not store the
    // setting again.
    deselectWithLeft->setChecked(!right);
    deselectWithRight->setChecked(right);
}

void MenuToolBarControllerPrivate::undo() {
    controller->Undo();
}

void MenuToolBarControllerPrivate::redo() {
    controller->Redo();
}

void MenuToolBarControllerPrivate::showHistory() {
    // The window is built at the first call and reused while the pointer still holds one.
    if (historyWindow.isNull()) {
        historyWindow = new HistoryViewController(
            *controller->GetMainHistoryTableModel(),
            *controller->GetCustomRangeTreeModelController()->GetCustomRangeTreeHistoryModel(),
            *names, window);
    }
    historyWindow->show();
    // For a window that is already open, show changes nothing; raise brings it in front of the
    // windows covering it.
    historyWindow->raise();
}

void MenuToolBarControllerPrivate::closeAction() {
    // Sends each window a normal close request, so a window can still refuse in its closeEvent,
    // for instance when the user cancels the question about unsaved work.
    QApplication::closeAllWindows();
}

void MenuToolBarControllerPrivate::openAboutDialog() {
    // The dialog lives on the stack without a parent. exec blocks until it is closed, and it is
    // destroyed on return, so nothing has to own it.
    AboutDialog dialog(nullptr);
    dialog.exec();
}

void MenuToolBarControllerPrivate::openUpdateDialog() {
    // The entries are disabled without a model, but the next line dereferences the pointer, so the
    // method checks for itself.
    if (updateModel == nullptr) return;
    UpdateDialog dialog(*updateModel, nullptr);
    dialog.exec();
}

void MenuToolBarControllerPrivate::openReleaseNotesDialog() {
    ReleaseNotesDialog dialog(nullptr);
    dialog.exec();
}

void MenuToolBarControllerPrivate::openOptionsDialog() {
    OptionsDialog dialog(nullptr);
    // Connected before exec, so a layout picked in the options is passed on while the dialog is
    // still open.
    connect(&dialog, &OptionsDialog::layoutSelected, q, &MenuToolBarController::layoutSelected);
    dialog.exec();
}

void MenuToolBarControllerPrivate::openImportCVAFileDialog() {
    ImportCVADialog dialog(*controller, nullptr);
    // Signal to signal: the dialog's notice goes out as the controller's own, during exec and not
    // after it.
    connect(&dialog, &ImportCVADialog::EVTreeImorted, q, &MenuToolBarController::EVTreeImported);
    dialog.exec();
}

void MenuToolBarControllerPrivate::openLayoutSelectionDialog() {
    LayoutSelectionDialog dialog(nullptr);
    dialog.exec();
    // The result of exec is not used. The choice is read from the closed dialog, and NoLayout
    // means there is nothing to apply.
    const LayoutSelectionLayout layout = dialog.GetLayout();
    if (layout != LayoutSelectionLayout::NoLayout) emit q->layoutSelected(layout);
}

}  // namespace ui
