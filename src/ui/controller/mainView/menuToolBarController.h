#pragma once

// The main window's menu bar and toolbar: undo and redo, the dialogs (options, layout selection,
// about, update, release notes), which dock sections and global players are shown, and the
// selection mode of the hand matrices. The dock side is driven through the signals; the window's
// controller feeds the docks' state back through SetDockContentVisibilityStatus.

#include <QObject>
#include <map>
#include <vector>

#include "ui/view/dock/sectionContent.h"
#include "ui/view/layoutSelection/layoutSelectionLayout.h"

class QMainWindow;

namespace ui {

class MainModelController;
class MenuToolBarControllerPrivate;
class PlayerNameModel;

class MenuToolBarController : public QObject {
    Q_OBJECT

public:
    using Visibilities = std::map<dock::SectionContent::RefPtr, bool>;

    MenuToolBarController(QMainWindow* window, PlayerNameModel* names,
                          MainModelController* controller, QObject* parent = nullptr);
    ~MenuToolBarController() override;
    MenuToolBarController(const MenuToolBarController&) = delete;
    MenuToolBarController& operator=(const MenuToolBarController&) = delete;

    // Rebuilds the section entries of the View menu from the docks' visibility, and the player
    // entries of the menu and the toolbar from the players without a visible dock.
    void SetDockContentVisibilityStatus(const Visibilities& visibilities,
                                        std::vector<int> unusedPlayers);

    // Start-up and shut-down settings of the menus, and the question about unsaved work before
    // the window closes (false: the user cancelled, the window stays open).
    void LoadSettings();
    void SaveSettings();
    bool HandleUnsavedChanges();

signals:
    void addPlayerRangePressed(int playerID);
    void removePlayerRangePressed(int playerID);
    void dockContentVisibilityStatusChanged(ui::MenuToolBarController::Visibilities visibilities);
    void layoutSelected(ui::LayoutSelectionLayout layout);
    void EVTreeImported();
    // The analysis of a run that did not end cleanly was loaded from the auto-save file.
    void documentRecovered();

private:
    friend class MenuToolBarControllerPrivate;
    MenuToolBarControllerPrivate* d;
};

}  // namespace ui

Q_DECLARE_METATYPE(ui::LayoutSelectionLayout)
Q_DECLARE_METATYPE(ui::MenuToolBarController::Visibilities)
