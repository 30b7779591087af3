#pragma once

// The content of the main window: every feature view, created once, and the docking container
// that places them with the ten player docks in one of the standard layouts. It shows, hides
// and raises sections for the menus, reports which sections are visible and which players have
// no visible dock, keeps the player docks' titles in step with the names, and saves and restores
// the arrangement.

#include <QObject>
#include <map>
#include <vector>

#include "ui/view/dock/sectionContent.h"
#include "ui/view/layoutSelection/layoutSelectionLayout.h"

class QMainWindow;

namespace ui {

class MainModelController;
class MainViewDockControllerPrivate;

namespace dock {
class ContainerWidget;
}

class MainViewDockController : public QObject {
    Q_OBJECT

public:
    using Visibilities = std::map<dock::SectionContent::RefPtr, bool>;

    MainViewDockController(QMainWindow* window, MainModelController* controller,
                           QObject* parent = nullptr);
    ~MainViewDockController() override;
    MainViewDockController(const MainViewDockController&) = delete;
    MainViewDockController& operator=(const MainViewDockController&) = delete;

    // One entry per feature section of the current container; player sections are not in it.
    Visibilities GetDockContentVisibilityStatus() const;
    // Shows or hides each listed section whose wanted visibility differs from its current one.
    void SetDockContentVisibilityStatus(const Visibilities& visibilities);
    // The players 0 to 9 without a visible dock, ascending.
    std::vector<int> GetUnusedPlayers() const;

    // The arrangement in the settings group named by the main window's object name.
    void LoadSettings();
    void SaveSettings();

    // The current docking container (the main window's central widget).
    dock::ContainerWidget* GetContainer() const;

public slots:
    void AddNewPlayerRange(int playerID);
    void RemovePlayerRange(int playerID);
    void ApplyLayout(ui::LayoutSelectionLayout layout);
    void RaiseEVTab();
    // Shows the hidden dock of every player whose range holds hands (the tab in front of each
    // area stays in front).
    void ShowPlayersWithRanges();

signals:
    void openRangeManipulationWindowButtonClicked(int playerID);
    void dockContentVisibilityStatusChanged();

private:
    friend class MainViewDockControllerPrivate;
    MainViewDockControllerPrivate* d;
};

}  // namespace ui
