#pragma once

// State and slots of the main window's menus and toolbar. Declared here so that the document
// side (file actions, recent files, auto-save) can live in a .cpp file of its own.

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ui/controller/mainView/menuToolBarController.h"
#include "ui/model/file/documentStamp.h"

class QAction;
class QDialog;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace ui {

class CorvaneFileModel;
class HistoryViewController;
class MainModelController;
class PlayerNameModel;
class SectionContentVisibilityAction;
class StyledAction;
class UpdateModel;

class MenuToolBarControllerPrivate : public QObject {
    Q_OBJECT

public:
    enum EmitDockVisibilityStatusChangeMode { FromActions = 0, ShowAll = 1, HideAll = 2 };

    MenuToolBarControllerPrivate(MenuToolBarController* publicObject, QMainWindow* window,
                                 PlayerNameModel* names, MainModelController* controller);
    ~MenuToolBarControllerPrivate() override;

    void setDockContentVisibilityStatus(const MenuToolBarController::Visibilities& visibilities,
                                        const std::vector<int>& unusedPlayers);

    // Document side: start-up and shut-down settings, unsaved changes.
    void loadSettings();
    void saveSettings();

    // The private part of a controller (for its own tests).
    static MenuToolBarControllerPrivate* From(MenuToolBarController* controller) {
        return controller->d;
    }
    // The auto-save file in the application-data folder: "autosave.cv2" for the first slot,
    // "autosave-<slot>.cv2" for the others. Each running copy of the program holds a slot of its
    // own (see claimAutoSaveSlot).
    static QString AutoSaveFilePath(int slot = 1);

public slots:
    bool HandleUnsavedChanges();

private slots:
    void undo();
    void redo();
    void showHistory();
    void closeAction();
    void openImportCVAFileDialog();
    void openAboutDialog();
    void openUpdateDialog();
    void openLayoutSelectionDialog();
    void openReleaseNotesDialog();
    void openOptionsDialog();

    void updateEnabledAttributes();
    void refreshPlayerActions();
    void updateViewMenu();
    void toggleToolBarVisibility();
    void emitDockVisibilityStatusChange(int mode);
    void updateSelectionModeChecks();
    void updateUpdateIcon();

    // Document side (menuToolBarControllerFiles.cpp).
    void newFile();
    bool saveFile();
    bool saveFileAs();
    void loadFile(QString filePath = QString());
    void autoSave();
    // The end of an auto-save: its failure's message (empty when written) and, when written, the
    // system's error of a failed folder sync (empty when synced).
    void autoSaveWritten(QString failure, QString notSynced);
    // What an auto-save that holds the current analysis (written now, or before and unchanged)
    // keeps for a recovery besides the file.
    void autoSaveCurrent();
    void updateRecentFilesMenu();
    void updateWindowTitle(QString filename, bool unsavedChanges);
    // The previous generation's stored range tree into the personal tree, on request.
    void importCorvane1Tree();

private:
    void createMenuBar();
    void createToolBar();
    void createDocumentSide();
    void createFileMenuEntries();
    void addFileToolBarItems();
    void startAutoSaveTimer();
    // Takes the first slot whose lock no running copy holds, or the one with the newest auto-save
    // of a copy that ended without its shut-down (the first slot's only while the auto-save flag
    // says so); its lock is held while this copy runs. True when the slot holds such an
    // auto-save, which the start recovers.
    bool claimAutoSaveSlot();
    // Writes the analysis to the path. When the path is the document's own file and another
    // program or copy changed that file since this window read or wrote it, asks first
    // (overwrite, save as, cancel) and says what changed.
    bool saveTo(const QString& path);
    // On coming back to the window: tells once that the document's file changed on disk.
    void tellChangedFileOnDisk();
    // The previous generation's stored range tree: its menu entry, the once-only offer at
    // start-up, and the offer itself (onRequest: from the menu).
    void addCorvane1TreeEntry();
    void checkCorvane1Tree();
    void offerCorvane1Tree(bool onRequest);
    // A player's name for a menu entry or the player button: shortened, "&" kept as itself.
    QString shownPlayerName(int player) const;

public:
    MenuToolBarController* q;
    QMainWindow* window;
    MainModelController* controller;
    PlayerNameModel* names;
    UpdateModel* updateModel = nullptr;  // the model controller's update model
    std::set<int> unusedPlayers;
    QToolBar* toolBar = nullptr;
    QAction* menuUndo = nullptr;
    QAction* menuRedo = nullptr;
    QMenu* playersMenu = nullptr;
    std::vector<SectionContentVisibilityAction*> sectionActions;
    StyledAction* toolBarUndo = nullptr;
    StyledAction* toolBarRedo = nullptr;
    QToolButton* playerButton = nullptr;
    QMenu* playerButtonMenu = nullptr;
    std::vector<QAction*> playerButtonActions;
    QMenu* viewMenu = nullptr;
    QMenu* fileMenu = nullptr;
    QMenu* editMenu = nullptr;
    QMenu* helpMenu = nullptr;
    StyledAction* toolBarUpdate = nullptr;
    QAction* deselectWithLeft = nullptr;
    QAction* deselectWithRight = nullptr;
    // Document side.
    QMenu* recentMenu = nullptr;
    CorvaneFileModel* fileModel = nullptr;
    QStringList recentFiles;  // most recent first
    QTimer autoSaveTimer;     // single-shot
    // This copy's auto-save slot, its file and the lock that says the slot is in use.
    int autoSaveSlot = 1;
    QString autoSaveFile;
    std::unique_ptr<QLockFile> autoSaveLock;
    bool autoSaveToRecover = false;
    // The state of the document's file on disk the user was last told of (a notice or a save's
    // question), so that each change is told once.
    std::optional<documentStamp::Stamp> toldDiskStamp;
    // A failed auto-save was told; cleared by the next one that succeeds.
    bool autoSaveFailureTold = false;
    // The same for an auto-save whose folder could not be synced after the file got the analysis.
    bool autoSaveNotSyncedTold = false;
    // The history window: created on first use, gone once the user closed it.
    QPointer<HistoryViewController> historyWindow;
    // The release notes the start-up asked for; they go with the window if still pending.
    QPointer<QDialog> startUpReleaseNotes;
};

}  // namespace ui
