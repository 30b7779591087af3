// The document side of the menus and toolbar: new, open and save with their dialogs and
// messages, the question about unsaved work, the window title, the recent files, the periodic
// auto-save with the recovery after an unclean end, and the settings read at start-up and
// written at shut-down.

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QVersionNumber>
#include <exception>

#include "globals/buildInfo.h"
#include "ui/controller/mainModelController.h"
#include "ui/controller/mainView/menuToolBarControllerPrivate.h"
#include "ui/exception/exceptions.h"
#include "ui/model/file/corvaneDocument.h"
#include "ui/model/file/corvaneFileModel.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/utility/corvane1TreeImporter.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileChecks.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/logging.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/view/styledWidgets/styledAction.h"
#include "ui/view/update/ReleaseNotesDialog.h"

namespace ui {

namespace {

constexpr int recentEntriesShown = 10;
// An interval of a day or more switches the auto-save off.
constexpr int autoSaveOffSeconds = 86400;

// Takes the actions out of the menu and lets them go once control is back in the event loop: the
// action whose signal led here may be among them.
void discardActions(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        menu->removeAction(action);
        if (QMenu* submenu = action->menu()) submenu->deleteLater();
        if (action->parent() == menu) action->deleteLater();
    }
}

void moveToFront(QStringList& list, const QString& path) {
    list.removeAll(path);
    list.prepend(path);
}

// The longest a save waits for another running copy that saves the same file.
constexpr int saveLockWaitMilliseconds = 1000;

// Held while a save checks the file on disk and writes it, so that two running copies on one
// home folder never both find the file unchanged and write one after the other. The lock lives
// in the program's data folder, named after the file the path leads to.
class SaveLock {
public:
    explicit SaveLock(const QString& path) {
        const QByteArray target = QFile::encodeName(fileSaving::linkTarget(path));
        const QString name = QString::fromLatin1(
            QCryptographicHash::hash(target, QCryptographicHash::Sha256).toHex().left(32));
        lock_ = std::make_unique<QLockFile>(settingsHelper::writablePath() +
                                            QStringLiteral("/saving-%1.lock").arg(name));
        // Held only while a copy saves: a lock whose program no longer runs is stale.
        lock_->setStaleLockTime(0);
        if (lock_->tryLock(saveLockWaitMilliseconds)) return;
        // A folder where no lock can be made leaves the save unguarded, as before locks existed.
        busy_ = lock_->error() == QLockFile::LockFailedError;
        lock_.reset();
    }
    // Another copy is saving the file and did not finish within the wait.
    bool busy() const { return busy_; }
    void unlock() { lock_.reset(); }

private:
    std::unique_ptr<QLockFile> lock_;
    bool busy_ = false;
};

// The file name for a message: plain text, quoted, cut when long.
QString quotedFileName(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return QStringLiteral("\u201C") +
           utility::labelHelper::elidedText(name, utility::labelHelper::shownFileNameLength) +
           QStringLiteral("\u201D");
}

// What a box says of a document that could not be opened: the cause the system or the reader
// gave (a file that cannot be read, a child index outside its node, a number that is not digits
// alone, ...), each a sentence of the program's own exceptions; anything else (memory) is
// unexpected.
QString loadRefusalText(const std::exception& error) {
    const auto translated = [](const char* text) {
        return QCoreApplication::translate("ui::MenuToolBarControllerPrivate", text);
    };
    if (dynamic_cast<const backend::exception::Exception*>(&error) == nullptr ||
        dynamic_cast<const LogicError*>(&error) != nullptr)
        return translated("Unexpected error while loading file.");
    return translated("File could not be loaded, more specifically: ") +
           QString::fromUtf8(error.what());
}

}  // namespace

QString MenuToolBarControllerPrivate::AutoSaveFilePath(int slot) {
    return settingsHelper::writablePath() + (slot <= 1
                                                 ? QStringLiteral("/autosave.cv2")
                                                 : QStringLiteral("/autosave-%1.cv2").arg(slot));
}

bool MenuToolBarControllerPrivate::claimAutoSaveSlot() {
    // The slots in use so far: the first, and every other one a file or lock of is left.
    int highest = 1;
    const QStringList names = QDir(settingsHelper::writablePath())
                                  .entryList({QStringLiteral("autosave-*.cv2*")}, QDir::Files);
    for (const QString& name : names) {
        bool number = false;
        const int slot = name.mid(9).section(QLatin1Char('.'), 0, 0).toInt(&number);
        if (number && slot > highest && slot < 10000) highest = slot;
    }
    int freeSlot = 0;
    std::unique_ptr<QLockFile> freeLock;
    int orphanSlot = 0;
    std::unique_ptr<QLockFile> orphanLock;
    QDateTime orphanTime;
    for (int slot = 1; slot <= highest + 1; ++slot) {
        const QString file = AutoSaveFilePath(slot);
        auto lock = std::make_unique<QLockFile>(file + QStringLiteral(".lock"));
        // Held as long as the copy runs: only a lock whose program no longer runs is stale.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) continue;
        // The first slot's file stays after a clean end; the flag says whether it is to recover.
        // Another slot's file goes at a clean end.
        const QFileInfo info(file);
        const bool orphan = info.isFile() && (slot > 1 || settingsHelper::rememberAutoSave());
        if (orphan && (!orphanLock || info.lastModified() > orphanTime)) {
            orphanSlot = slot;
            orphanLock = std::move(lock);
            orphanTime = info.lastModified();
        } else if (!orphan && !freeLock) {
            freeSlot = slot;
            freeLock = std::move(lock);
        }
    }
    autoSaveToRecover = orphanLock != nullptr;
    if (orphanLock) {
        autoSaveSlot = orphanSlot;
        autoSaveLock = std::move(orphanLock);
    } else if (freeLock) {
        autoSaveSlot = freeSlot;
        autoSaveLock = std::move(freeLock);
    } else {
        // No lock can be made (a folder without write permission): the first slot, unguarded.
        autoSaveSlot = 1;
    }
    autoSaveFile = AutoSaveFilePath(autoSaveSlot);
    return autoSaveToRecover;
}

void MenuToolBarControllerPrivate::createDocumentSide() {
    claimAutoSaveSlot();
    fileModel = new CorvaneFileModel(controller->GetMainHistoryTableModel(), this);
    fileModel->setObjectName(QStringLiteral("fileModel"));
    autoSaveTimer.setObjectName(QStringLiteral("autoSaveTimer"));
    autoSaveTimer.setSingleShot(true);
    connect(fileModel, &CorvaneFileModel::fileStateChanged, this,
            &MenuToolBarControllerPrivate::updateWindowTitle);
    connect(&autoSaveTimer, &QTimer::timeout, this, &MenuToolBarControllerPrivate::autoSave);
    connect(fileModel, &CorvaneFileModel::autoSaveFinished, this,
            &MenuToolBarControllerPrivate::autoSaveWritten);
    startAutoSaveTimer();
    // Back in this window, the user hears of a change another program or copy made to the file.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive) tellChangedFileOnDisk();
                });
    }
}

void MenuToolBarControllerPrivate::tellChangedFileOnDisk() {
    const std::optional<QString> path = fileModel->GetFilePath();
    if (!path) return;
    const std::optional<documentStamp::Stamp> now = fileModel->ChangedFileOnDisk();
    if (!now || (toldDiskStamp && *toldDiskStamp == *now)) return;
    toldDiskStamp = now;
    dialogHelper::warning(
        window, tr("File changed on disk"),
        tr("%1 was changed on disk since this window opened or saved it, by another program or "
           "another running copy of Corvane.\n\n%2\n\nThis window still shows the analysis as "
           "it was. Saving it asks before replacing the file; open the file again to see what it "
           "holds now.")
            .arg(quotedFileName(*path),
                 documentStamp::describeChange(*fileModel->GetFileStamp(), *now)));
}

void MenuToolBarControllerPrivate::createFileMenuEntries() {
    QAction* newEntry = new QAction(tr("New file"), window);
    newEntry->setObjectName(QStringLiteral("newFileAction"));
    newEntry->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_N));
    connect(newEntry, &QAction::triggered, this, &MenuToolBarControllerPrivate::newFile);
    fileMenu->addAction(newEntry);
    QAction* open = new QAction(tr("Open"), window);
    open->setObjectName(QStringLiteral("openFileAction"));
    open->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_O));
    connect(open, &QAction::triggered, this, [this] { loadFile(QString()); });
    fileMenu->addAction(open);
    recentMenu = fileMenu->addMenu(tr("Open recent"));
    recentMenu->setObjectName(QStringLiteral("recentMenu"));
    fileMenu->addSeparator();
    QAction* save = new QAction(tr("Save"), window);
    save->setObjectName(QStringLiteral("saveFileAction"));
    save->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_S));
    connect(save, &QAction::triggered, this, &MenuToolBarControllerPrivate::saveFile);
    fileMenu->addAction(save);
    QAction* saveAs = new QAction(tr("Save as..."), window);
    saveAs->setObjectName(QStringLiteral("saveFileAsAction"));
    saveAs->setShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_S));
    connect(saveAs, &QAction::triggered, this, &MenuToolBarControllerPrivate::saveFileAs);
    fileMenu->addAction(saveAs);
    fileMenu->addSeparator();
    updateRecentFilesMenu();
}

void MenuToolBarControllerPrivate::addFileToolBarItems() {
    auto* newItem =
        new StyledAction(QStringLiteral(":/resources/blankFile.svg"), tr("New file"), window);
    newItem->setObjectName(QStringLiteral("toolBarNewFileAction"));
    connect(newItem, &QAction::triggered, this, &MenuToolBarControllerPrivate::newFile);
    toolBar->addAction(newItem);
    auto* load =
        new StyledAction(QStringLiteral(":/resources/openFolder.svg"), tr("Load file"), window);
    load->setObjectName(QStringLiteral("toolBarLoadFileAction"));
    connect(load, &QAction::triggered, this, [this] { loadFile(QString()); });
    toolBar->addAction(load);
    auto* save = new StyledAction(QStringLiteral(":/resources/disk.svg"), tr("Save file"), window);
    save->setObjectName(QStringLiteral("toolBarSaveFileAction"));
    connect(save, &QAction::triggered, this, &MenuToolBarControllerPrivate::saveFile);
    toolBar->addAction(save);
    toolBar->addSeparator();
}

bool MenuToolBarControllerPrivate::HandleUnsavedChanges() {
    if (!fileModel->AreThereUnsavedChanges()) return true;
    const int answer = dialogHelper::question(
        nullptr, tr("Analysis unsaved"),
        tr("Do you want to save changes, discard them or cancel quitting?"), QMessageBox::Save,
        tr("Save"), QMessageBox::Discard, tr("Discard"), QMessageBox::Cancel, tr("Cancel"));
    if (answer == QMessageBox::Save) return saveFile();
    return answer == QMessageBox::Discard;
}

void MenuToolBarControllerPrivate::newFile() {
    if (!HandleUnsavedChanges()) return;
    fileModel->CreateNewFile();
    controller->AnnounceDocumentReplaced();
}

void MenuToolBarControllerPrivate::loadFile(QString filePath) {
    if (!HandleUnsavedChanges()) return;
    QString path = filePath;
    if (path.isEmpty()) {
        path = dialogHelper::getOpenFileName(window, tr("Select file name to open"),
                                             settingsHelper::lastFolder(),
                                             corvaneDocument::fileFilter());
        if (path.isEmpty()) return;
    } else if (const QString problem = fileChecks::notRegularFileProblem(path);
               !problem.isEmpty()) {
        // A recent file's path may name a FIFO or a device by now: refused before it is opened.
        dialogHelper::critical(window, tr("File import error"), problem);
        recentFiles.removeAll(path);
        updateRecentFilesMenu();
        return;
    }
    try {
        fileModel->LoadFromFile(path);
    } catch (const std::exception& error) {
        dialogHelper::critical(window, tr("File import error"), loadRefusalText(error));
        recentFiles.removeAll(path);
        updateRecentFilesMenu();
        return;
    }
    controller->AnnounceDocumentReplaced();
    settingsHelper::memorizeLastFolderByPath(path);
    moveToFront(recentFiles, path);
    updateRecentFilesMenu();
}

bool MenuToolBarControllerPrivate::saveTo(const QString& path) {
    const std::optional<QString> own = fileModel->GetFilePath();
    const bool ownFile = own && fileSaving::linkTarget(*own) == fileSaving::linkTarget(path);
    // The state of the file on disk the user chose to overwrite.
    std::optional<documentStamp::Stamp> overwritable;
    QString notSynced;
    for (;;) {
        SaveLock lock(path);
        if (lock.busy()) {
            dialogHelper::warning(window, tr("File save error"),
                                  tr("Another running copy of Corvane is saving %1 just now. "
                                     "Nothing was written; save again in a moment.")
                                      .arg(quotedFileName(path)));
            return false;
        }
        const std::optional<documentStamp::Stamp> now =
            ownFile ? fileModel->ChangedFileOnDisk() : std::nullopt;
        if (now && (!overwritable || *overwritable != *now)) {
            // Asked without the lock: the other copy may save meanwhile, and is asked in turn.
            lock.unlock();
            toldDiskStamp = now;
            const int answer = dialogHelper::question(
                window, tr("File changed on disk"),
                tr("%1 was changed on disk since this window opened or saved it, by another "
                   "program or another running copy of Corvane.\n\n%2\n\nOverwrite it with the "
                   "analysis shown here (what the file holds now is lost), save the analysis "
                   "under another name, or cancel?")
                    .arg(quotedFileName(path),
                         documentStamp::describeChange(*fileModel->GetFileStamp(), *now)),
                QMessageBox::Yes, tr("Overwrite"), QMessageBox::Save, tr("Save as..."),
                QMessageBox::Cancel, tr("Cancel"), QMessageBox::Cancel);
            if (answer == QMessageBox::Save) return saveFileAs();
            if (answer != QMessageBox::Yes) return false;
            // Written once the file is still as the user was told (checked again under the lock).
            overwritable = now;
            continue;
        }
        try {
            notSynced = fileModel->SaveToFile(path);
        } catch (const std::exception& error) {
            // No box is shown under the lock: another copy may save meanwhile.
            lock.unlock();
            dialogHelper::warning(window, tr("File save error"),
                                  tr("Error while saving, more particularly: ") + tr(error.what()));
            return false;
        }
        break;
    }
    // Saved: the file holds the analysis. A folder that could not be synced is told as such (the
    // lock went with the loop).
    if (!notSynced.isEmpty()) {
        dialogHelper::warning(window, tr("Folder not synced"),
                              fileSaving::notSyncedText(quotedFileName(path), notSynced));
    }
    settingsHelper::memorizeLastFolderByPath(path);
    moveToFront(recentFiles, path);
    updateRecentFilesMenu();
    return true;
}

bool MenuToolBarControllerPrivate::saveFile() {
    const std::optional<QString> path = fileModel->GetFilePath();
    if (!path) return saveFileAs();
    return saveTo(*path);
}

bool MenuToolBarControllerPrivate::saveFileAs() {
    // A recovered analysis is offered the name of the document it came from: the dialog shows
    // the file Save would write, and asks before replacing it.
    const QString start = fileModel->IsRecovered() && !fileModel->RecoveredFrom().isEmpty()
                              ? fileModel->RecoveredFrom()
                              : settingsHelper::lastFolder();
    const QString path = dialogHelper::getSaveFileName(window, tr("Select file name to save"),
                                                       start, corvaneDocument::fileFilter());
    if (path.isEmpty()) return false;
    return saveTo(path);
}

void MenuToolBarControllerPrivate::updateWindowTitle(QString filename, bool unsavedChanges) {
    // A window title has no tool tip: a long file name keeps its start and its extension.
    QString title =
        utility::labelHelper::elidedText(filename, utility::labelHelper::shownFileNameLength);
    // A recovered analysis is no file yet: its title says so, whatever it came from.
    if (fileModel != nullptr && fileModel->IsRecovered()) {
        title += (unsavedChanges ? QStringLiteral("* (") : QStringLiteral(" (")) + tr("recovered") +
                 (unsavedChanges ? QStringLiteral(", ") + tr("unsaved") : QString()) +
                 QStringLiteral(")");
    } else if (unsavedChanges) {
        title += QStringLiteral("* (") + tr("unsaved") + QStringLiteral(")");
    }
    title += QStringLiteral(" \u2014 Corvane2");
    window->setWindowTitle(title);
}

void MenuToolBarControllerPrivate::updateRecentFilesMenu() {
    discardActions(recentMenu);
    // A long path keeps its start and its file name; its entry's tool tip shows it whole.
    const auto addEntry = [this](QMenu* menu, const QString& path) {
        QAction* entry = menu->addAction(utility::labelHelper::escapeMnemonic(
            utility::labelHelper::elidedText(path, utility::labelHelper::shownPathLength)));
        entry->setToolTip(textBounds::wholeToolTip(path));
        menu->setToolTipsVisible(true);
        connect(entry, &QAction::triggered, this, [this, path] { loadFile(path); });
    };
    for (int i = 0; i < recentFiles.size() && i < recentEntriesShown; ++i)
        addEntry(recentMenu, recentFiles.at(i));
    if (recentFiles.size() > recentEntriesShown) {
        QMenu* older = recentMenu->addMenu(tr("Older files"));
        older->setObjectName(QStringLiteral("olderFilesMenu"));
        for (int i = recentEntriesShown; i < recentFiles.size(); ++i)
            addEntry(older, recentFiles.at(i));
    }
    recentMenu->addSeparator();
    QAction* clear = recentMenu->addAction(tr("Clear list"));
    clear->setObjectName(QStringLiteral("clearRecentFilesAction"));
    clear->setEnabled(!recentFiles.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        recentFiles.clear();
        updateRecentFilesMenu();
    });
}

void MenuToolBarControllerPrivate::startAutoSaveTimer() {
    const int seconds = settingsHelper::rememberAutoSaveSeconds();
    if (seconds >= autoSaveOffSeconds) return;
    autoSaveTimer.start(seconds * 1000);
}

void MenuToolBarControllerPrivate::autoSave() {
    // The text is made and written on a worker (autoSaveWritten reports it); nothing is written
    // when the analysis did not change since the last auto-save, nor while one is being written.
    CorvaneFileModel::AutoSaveStart started = CorvaneFileModel::AutoSaveStart::Busy;
    QString failure;
    try {
        // writablePath creates the folder when it is missing.
        started = fileModel->StartAutoSave(autoSaveFile);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    startAutoSaveTimer();
    if (!failure.isEmpty())
        autoSaveWritten(failure, QString());
    else if (started == CorvaneFileModel::AutoSaveStart::Unchanged)
        autoSaveCurrent();
}

void MenuToolBarControllerPrivate::autoSaveCurrent() {
    // The flag belongs to the first slot; another slot's file is there only until a clean end.
    if (autoSaveSlot == 1) settingsHelper::memorizeAutoSaveDone();
    // A run that ends without its shut-down (killed, a crash) leaves the analysis to the
    // recovery; the window comes back as it was then too (maximised or where it stood).
    if (window->isVisible()) settingsHelper::memorizeMainWindowAppearance(window);
}

void MenuToolBarControllerPrivate::autoSaveWritten(QString failure, QString notSynced) {
    if (failure.isEmpty()) {
        autoSaveCurrent();
        autoSaveFailureTold = false;
        if (notSynced.isEmpty()) {
            autoSaveNotSyncedTold = false;
            return;
        }
        // The auto-save holds the analysis: only its folder could not be synced. Told once too,
        // and again only after an auto-save whose folder was synced.
        if (autoSaveNotSyncedTold || !window->isVisible()) return;
        autoSaveNotSyncedTold = true;
        dialogHelper::warning(
            window, tr("Auto-save not synced"),
            fileSaving::notSyncedText(QDir::toNativeSeparators(autoSaveFile), notSynced));
        return;
    }
    qCDebug(lcFiles) << "Auto-save failed:" << failure;
    failure = tr(failure.toUtf8().constData());
    // A failed auto-save (a full disk, an analysis beyond what a file may hold) leaves the
    // recovery without this analysis: told once, like a settings write that failed, and again
    // only after an auto-save succeeded. Not while the window is hidden (it is closing).
    if (autoSaveFailureTold || !window->isVisible()) return;
    autoSaveFailureTold = true;
    // The failure is a sentence of its own, with the system's cause and its stop.
    failure = failure.trimmed();
    if (!failure.endsWith(QLatin1Char('.'))) failure += QLatin1Char('.');
    // An analysis that no file can hold is not worth a Save: it would fail the same way.
    if (fileModel->CurrentWriteProblem()) {
        dialogHelper::warning(window, tr("Auto-save failed"),
                              tr("Corvane could not auto-save the analysis to %1.\n\n%2\n\n"
                                 "Everything stays as you see it, but no file can hold the "
                                 "analysis as it is: saving it would fail the same way. Undo "
                                 "the change that took it there, or remove ranges, to keep it "
                                 "in a file.")
                                  .arg(QDir::toNativeSeparators(autoSaveFile), failure));
        return;
    }
    dialogHelper::warning(window, tr("Auto-save failed"),
                          tr("Corvane could not auto-save the analysis to %1.\n\n%2\n\n"
                             "Everything stays as you see it; save the analysis to keep it. "
                             "Corvane tries again at the next auto-save.")
                              .arg(QDir::toNativeSeparators(autoSaveFile), failure));
}

void MenuToolBarControllerPrivate::loadSettings() {
    settingsHelper::rememberRecentFilesList(recentFiles);
    updateRecentFilesMenu();

    bool recovered = false;
    if (autoSaveToRecover) {
        // A run that auto-saved in this slot did not end cleanly and no longer runs: its
        // analysis comes back, unsaved and without a path, titled after the document it came
        // from and marked as recovered, so that Save asks for a name (offering that document's).
        // The auto-saves of copies that still run are theirs.
        try {
            fileModel->RecoverFromFile(autoSaveFile);
            recovered = true;
        } catch (const std::exception& error) {
            // The start goes on with a new analysis; the user hears why the work of the last run
            // did not come back.
            dialogHelper::critical(
                window, tr("File import error"),
                tr("The analysis auto-saved to %1 before Corvane last ended could not be "
                   "recovered. Corvane starts with a new analysis.\n\n%2")
                    .arg(QDir::toNativeSeparators(autoSaveFile), loadRefusalText(error)));
        }
    }
    if (recovered) {
        // As after File > Open: the views drop what they computed for the start state, and
        // the players of the recovered analysis get their docks.
        controller->AnnounceDocumentReplaced();
        emit q->documentRecovered();
    }
    if (!recovered) {
        // Once the event loop runs, the start state counts as saved.
        QTimer::singleShot(0, this, [this] { fileModel->ForceSetUnsavedChangesFlag(false); });
    }

    if (!settingsHelper::rememberLayoutFirstShown()) {
        settingsHelper::memorizeLayoutFirstShown(true);
        openLayoutSelectionDialog();
    }
    if (settingsHelper::rememberLastShownReleaseNotesVersionNumber() <
        QVersionNumber::fromString(QString::fromLatin1(globals::buildInfo::versionText))) {
        // Shown only once the notes arrived; a build without update service has none to show.
        startUpReleaseNotes = ReleaseNotesDialog::fetchAndOpenWhenReady();
    }
    checkCorvane1Tree();
}

void MenuToolBarControllerPrivate::addCorvane1TreeEntry() {
    QAction* entry = new QAction(tr("Import ranges from Corvane1"), window);
    entry->setObjectName(QStringLiteral("importCorvane1TreeAction"));
    connect(entry, &QAction::triggered, this, &MenuToolBarControllerPrivate::importCorvane1Tree);
    fileMenu->addAction(entry);
    fileMenu->addSeparator();
}

void MenuToolBarControllerPrivate::checkCorvane1Tree() {
    if (settingsHelper::rememberUserAskedForCorvane1TreeImport()) return;
    // Stored first: the offer is made once, even when the import fails.
    settingsHelper::memorizeUserAskedForCorvane1TreeImport(true);
    offerCorvane1Tree(false);
}

void MenuToolBarControllerPrivate::importCorvane1Tree() {
    offerCorvane1Tree(true);
}

void MenuToolBarControllerPrivate::offerCorvane1Tree(bool onRequest) {
    QString error;
    try {
        const std::string text = corvane1TreeImporter::import();
        if (text.empty()) {
            if (onRequest) {
                dialogHelper::raisedWarning(
                    tr("Import error"),
                    tr("No Corvane1 instance was found on your system. If you would like to "
                       "import a cvt file, please open one Player's range window, and click the "
                       "import button at the bottom right of the window."));
            }
            return;
        }
        QString question =
            tr("We have found a Corvane1 tree. Would you like to import it into "
               "Corvane2? It will still be available in Corvane1.");
        if (onRequest) question += tr(" But it will OVERWRITE your current tree in Corvane2.");
        if (dialogHelper::question(nullptr, tr("Corvane1 Tree found"), question, QMessageBox::Yes,
                                   tr("Yes"), QMessageBox::No, tr("No")) != QMessageBox::Yes) {
            return;
        }
        CustomRangeTreeModelController* personal = controller->GetCustomRangeTreeModelController();
        const auto failure =
            personal->GetCustomRangeTreeModel()->ImportTreeFromString(QString::fromStdString(text));
        if (failure) {
            error = QString::fromStdString(*failure);
        } else {
            personal->StoreState(tr("ranges imported from Corvane1"));
        }
    } catch (const std::exception& exception) {
        error = QString::fromUtf8(exception.what());
        if (error.isEmpty()) error = tr("An unexpected exception occured.");
    } catch (...) {
        error = tr("An unexpected exception occured.");
    }
    if (error.isEmpty()) return;
    dialogHelper::raisedWarning(
        tr("Import error"), corvane1TreeImporter::importErrorText(
                                error, QString::fromUtf8(globals::buildInfo::supportEmailText)));
}

void MenuToolBarControllerPrivate::saveSettings() {
    // Closed for good: no auto-save may come after the flag is cleared, or the next start would
    // offer to recover what the user chose to leave.
    autoSaveTimer.stop();
    // One being written ends first (its report comes now, not after the flag is cleared).
    fileModel->WaitForAutoSave();
    settingsHelper::memorizeRecentFilesList(recentFiles);
    if (autoSaveSlot == 1) {
        settingsHelper::memorizeAutoSaveDeleted();
    } else {
        QFile::remove(autoSaveFile);
    }
    autoSaveToRecover = false;
}

}  // namespace ui
