#pragma once

#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVersionNumber>
#include <Qt>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "ui/utility/settingsStore.h"

class QMainWindow;
class QWidget;

namespace backend::rangeTrainer {
struct TrainingSession;
}

namespace ui::dock {
class ContainerWidget;
}

// Every persistent user setting. Two per-user stores: the native one and an INI file beside it for
// the bulky texts (the personal range tree, board-hit schemas, training sets and the training item
// count); the training sessions have a file of their own beside them. Each store file has one
// store object in the process (settingsStore::Store, made at the first use of the file), which
// keeps what failed writes left unstored and reads it in place of the stored values; each
// accessor call opens its own view of the file through it (a settings object, whose parsed copy
// of the file the settings class reads again once the file changed), so a value another copy
// stored is seen at the next read. The accessors may be called from any thread (the training
// sessions are written on a worker thread of their own, and a write carries the other store's
// unstored values along); a store object takes one write at a time. What asks or tells the user
// (whichToKeepQuestion.h, sharedValueWrite.h, trainingSessionsConflict.h, settingsQuit.h,
// settingsWriteNotice.h) runs on the GUI thread.
namespace ui::settingsHelper {

extern const QString organization;  // "velmora"
extern const QString application;   // "Corvane2"

// Share of the screen cut off on each side for a window without a usable stored rectangle, by
// the window's object name.
std::map<QString, double>& windowMarginFactors();

// Application-data folder, created when missing.
QString writablePath();

// The stores' files are checked after each write; the last one that read back whole is kept
// beside each as "<store>.lastgood", a file of its own. At the first opening of a store in a
// process, and before each write, a store that does not read back whole (cut short on a full disk
// or in place) is replaced by its last good one. A write, its check and the copy are done under a
// lock file that every running copy of the program takes ("<store>.writelock"), so that one copy
// never takes another's write for a short one. A store that is a symbolic link is followed to its
// file; the link stays. This does the start's check now for both stores (the program calls it at
// its start, before any setting is read; a store it checked is not checked again at its first
// opening), and removes the temporary files that copies which no longer run left beside the
// stores and the training sessions' file (settingsStore::removeLeftTemporaries); true when a
// store was replaced.
bool recoverStoresCutShort();
// The stores that check found cut short with no last good copy to put back (each read as what is
// left of it; see settingsStore::Store::TakeCutShort), once.
std::vector<settingsStore::Store::CutShort> takeStoresCutShort();

// Whole values the user builds, which every running copy of the program reads and writes in the
// INI store: the personal range tree, the board-hit schemas and the training sets. Each copy keeps
// the stamp of the stored text it last read or wrote (a digest of that text; empty for a value
// that is not stored), so that a write never replaces what another copy stored since without a
// word (see memorizeShared).
enum class SharedValue { RangeTree, BoardHitSchemas, TrainingSets };
// The value in words for the user: "the range tree", "the board-hit schemas", "the training sets".
QString sharedValueName(SharedValue value);
// Whether a name of what is stored ("the range tree", "the window layout", ...) stands for one
// thing, which the user's texts call "it", rather than several ("them").
bool namesOneThing(const QString& what);
// The file a copy of the value's text is kept in (unreadableTextBackup): its stem, the value's
// key ("customRangeTree", "boardHitSchemas", "trainingSets"), and its suffix ("cvt", a range-tree
// file, for the tree; "json" otherwise).
QString sharedValueFileStem(SharedValue value);
QString sharedValueFileSuffix(SharedValue value);

// Each store file is a settingsStore::Store object of its own (made at the first use of the
// file); the functions here are the thin per-key layer over them.
//
// A write that fails (the disk is full, the file is read-only, another running copy holds the
// store's lock, the write came out short and was undone) leaves its values unstored: they are
// read in place of the stored ones in this process and written again with the next write of
// either store, a shared value only while the store still holds its base. storeWrites says so:
// writeFailed at each failed write, allStored once nothing is left unstored, sharedValueConflict
// when a shared value that waited unstored met another copy's value (its owner settles it: see
// takeSharedConflict). May be emitted from a worker thread.
class StoreWrites : public QObject {
    Q_OBJECT

public:
    StoreWrites();

    // How often allStored was emitted so far, counted when it is emitted (on the writer's
    // thread), not when a queued receiver gets it: a receiver that compares it with an earlier
    // count knows whether everything was stored at some moment in between, however late its
    // queued signals come and whatever failed after that moment.
    quint64 AllStoredCount() const { return allStoredCount_.load(); }

signals:
    void writeFailed();
    void allStored();
    void sharedValueConflict(ui::settingsHelper::SharedValue value);

private:
    std::atomic<quint64> allStoredCount_{0};
};
StoreWrites& storeWrites();
// The training sessions' file is held to the same: a list of sessions that could not be written
// is read in place of the file's in this process and written again with the next write of either
// store, unless a newer list is written first.
// What is unstored, in words for the user ("the board-hit schemas", "the range tree", "the
// training sets", "the training results", "the window layout", "other settings"); empty when
// everything is stored.
QStringList unstoredSettings();
// The file and why its last write failed ("<file>: <cause>"), one for each file with unstored
// values; empty when everything is stored.
QStringList unstoredSettingsReasons();
// The same in one text, "; " between them.
QString unstoredSettingsReason();
// Writes the unstored values again (after any queued write of the sessions); true when nothing is
// left unstored.
bool storeUnstoredSettings();
// Why the last failed write failed (None when everything is stored).
settingsStore::Cause unstoredSettingsCause();
// Gives the unstored values up (the user quits without storing them).
void discardUnstoredSettings();
// Tests only: afterWrite runs in each write once the store file is written and before it is read
// back; waitingForLock when a write has to wait for another program's lock. Empty functions
// remove them.
void setStoreWriteHooks(std::function<void()> afterWrite, std::function<void()> waitingForLock);
// Tests only: while set, the store object stands in for the INI store in everything here (a
// test's running copy with a file of its own runs the program's reads, writes and quit through
// it); nullptr gives the program's own back. Its hooks and lock wait stay as the test set them.
void setIniStoreForTests(settingsStore::Store* store);
// How long a write waits for another program's lock (about a second, so that the window never
// freezes; a write made while the last one failed on the lock does not wait again); negative:
// until it is free. Tests set it.
void setStoreLockWait(int milliseconds);

// The stored text of the value as it is (nothing when absent), with its stamp.
std::optional<QString> storedShared(SharedValue value, QByteArray& stamp);

// What a write of a shared value did.
struct SharedWrite {
    enum Outcome {
        // The text is stored (or left unstored by a failed write, see StoreWrites), or the store
        // held it already.
        Written,
        // Another copy stored a value since known, and this copy did not change its own: nothing
        // was written, and this copy takes the stored value.
        TakeStored,
        // Another copy stored a value since known and this copy changed its own: nothing was
        // written; the user decides (a later write with the stored stamp as known keeps this
        // copy's text).
        BothChanged
    };
    Outcome outcome = Written;
    // TakeStored, BothChanged: the stored text (nothing when absent).
    std::optional<QString> stored;
    // The stamp of the stored value this copy knows now: of the written text, or of the stored
    // one (unchanged when the write failed: the store still holds what it held).
    QByteArray stamp;
};

// Writes the text as the value, under the store's write lock, when the stored value is still
// the one whose stamp is known; otherwise decides from the stored text as SharedWrite says.
// changedHere: whether this copy changed the value since it last read or wrote it (nothing is
// written for an unchanged value over an unchanged store). waitsWhenUnstored: false for a text
// that only restates the stored one in another form (see settingsStore::Shared): a failed write
// leaves nothing of it, and the stamp stays the known one.
SharedWrite memorizeShared(SharedValue value, const QString& text, const QByteArray& known,
                           bool changedHere, bool waitsWhenUnstored = true);

// The stamp of a text as memorizeShared and storedShared give it.
QByteArray sharedStamp(const QString& text);

// A shared value of this copy's that waited unstored and met another copy's value at a later write
// (see StoreWrites::sharedValueConflict): nothing of it was written.
struct SharedConflict {
    // This copy's text.
    QString own;
    // What the store holds (nothing when absent), and its stamp.
    std::optional<QString> stored;
    QByteArray storedStamp;
};
// The value's conflict, once; nothing when there is none. Writing the value again
// (memorizeShared) settles it as well.
std::optional<SharedConflict> takeSharedConflict(SharedValue value);
// The values with a conflict not taken yet.
std::vector<SharedValue> sharedConflicts();

// general
QString lastFolder();
void memorizeLastFolder(const QString& folder);
void memorizeLastFolderByPath(const QString& filePath);
void rememberRecentFilesList(QStringList& files);
void memorizeRecentFilesList(const QStringList& files);
bool rememberAutoSave();
void memorizeAutoSaveDone();
void memorizeAutoSaveDeleted();
int rememberAutoSaveSeconds();
void memorizeAutoSaveSeconds(int seconds);
bool rememberDarkMode();
void memorizeDarkMode(bool darkMode);
bool rememberShowTutorialToolTips();
void memorizeShowTutorialToolTips(bool show);
// The standard layout the main window's docks were last built in (1 to 3); 1, the layout of a
// first start, when none is stored.
int rememberStandardLayout();
void memorizeStandardLayout(int layout);

// rangeManipulation, rangeManipulationWindow
bool colorizeGroupTreeAtInsert();
// The tree as this copy reads it (the stored one, or one of its own that waits unstored), or the
// built-in one when there is none or it is blank; stamp, when given, receives the stamp that
// belongs to the text read (see settingsStore::SharedRead): the stored text's, or the base of a
// waiting one, never the stamp of a stored text the returned one did not come from.
QString customRangeTree(QByteArray* stamp = nullptr);
bool rememberUnselectItemsWithRightMouseButton();
void memorizeUnselectItemsWithRightMouseButton(bool unselect);
int rememberHideCombinationsBelowPixels();
QSize handMatrixSize();
void memorizeHandMatrixSize(const QSize& size);

// boardHits
// The schema list text as this copy reads it (the stored one, or one of its own that waits
// unstored; see settingsStore::SharedRead); nothing when absent. stamp receives the stamp that
// belongs to it, waiting whether it is one of this copy's that waits. The checked read with the
// built-in schemas is rememberBoardHitSchemas (ui/model/boardHit/boardHitGroupSchemaModel.h).
std::optional<QString> storedBoardHitSchemas(QByteArray* stamp = nullptr, bool* waiting = nullptr);
int rememberSelectedBoardHitSchema();
// The stored schema row; nothing when absent or unreadable (rememberSelectedBoardHitSchema then
// gives its default).
std::optional<int> storedSelectedBoardHitSchema();
void memorizeSelectedBoardHitSchema(int index);

// startupGroup
bool rememberLayoutFirstShown();
void memorizeLayoutFirstShown(bool shown);
QVersionNumber rememberLastShownReleaseNotesVersionNumber();
void memorizeLastShownReleaseNotesVersionNumber(const QVersionNumber& version);
bool rememberUserAskedForCorvane1TreeImport();
void memorizeUserAskedForCorvane1TreeImport(bool asked);

// api, updateGroup
QString rememberBaseUrl();
QString rememberOnlineInstallerPath(bool beta);
bool rememberBetaMode();
int rememberUpdateIntervalInSeconds();
void memorizeUpdateIntervalInSeconds(int seconds);
std::pair<QString, QVersionNumber> rememberDownloadedUpdate();
void memorizeDownloadedUpdate(const QString& filePath, const QVersionNumber& version);

// rangeTrainer
// The training sets as this copy reads them, or the built-in ones; stamp as for customRangeTree.
QString rememberTrainingSets(QByteArray* stamp = nullptr);
// The built-in training sets, what rememberTrainingSets gives when nothing is stored.
QString builtInTrainingSets();
// The training sessions are kept in a file of their own beside the INI store (see
// trainingSessionsFile), written whole or not at all: a failed write leaves the old file as it
// was and the sessions unstored (see StoreWrites); rememberTrainingSessions then gives them.
// Sessions an older version kept in the INI store are read while there is no such file; the first
// write moves them into it. Both wait first for a write queued by
// memorizeTrainingSessionsInBackground.
QString rememberTrainingSessions();
// True when the file holds the sessions; otherwise failure, when given, receives the file and
// why the write failed ("<file>: <cause>", the sessions wait unstored), or stays empty when
// another running copy stored its own meanwhile (see TrainingSessionsConflict).
bool memorizeTrainingSessions(const QString& trainingSessionsJson, QString* failure = nullptr);
// Writes the sessions' JSON text as memorizeTrainingSessions does, on a worker thread of its own:
// the caller only hands over the sessions. A write that has not started yet is replaced by a
// later one (the later list is the newer one). changedHere: whether the list holds a change of
// this copy's since it last read or wrote the sessions (see TrainingSessionsConflict).
void memorizeTrainingSessionsInBackground(
    std::vector<backend::rangeTrainer::TrainingSession> sessions, bool changedHere = true);
// Returns once every queued write is in the store (also run when the application object goes).
void waitForTrainingSessionsWrite();
// Several running copies share the sessions' file as they share the values of SharedValue: each
// write checks, under the file's lock, that the file still holds the text this copy last read
// (rememberTrainingSessions) or wrote. When another copy stored its sessions since, nothing is
// written and the write's text waits as a conflict, to be settled on the GUI thread
// (ui::settleTrainingSessions). A process that never read the file writes it unchecked.
struct TrainingSessionsConflict {
    // The sessions this copy was to write.
    QString own;
    // What the other copy stored (nothing: there is no file).
    std::optional<QString> stored;
    // The stamp of stored.
    QByteArray storedStamp;
    // Whether own holds a change of this copy's (as its writer said, or a list left unstored)
    // and differs from what this copy last read or wrote; when not, this copy only takes the
    // stored sessions.
    bool changedHere = true;
};
// The conflict the last write found, once; nothing when there is none.
std::optional<TrainingSessionsConflict> takeTrainingSessionsConflict();
// This copy now knows the stored sessions of the stamp: a later write replaces them.
void acceptStoredTrainingSessions(const QByteArray& stamp);
// Whether the file holds other sessions than this copy last read or wrote. The file is read only
// when it was replaced since (another file in its place, or another size or time).
bool trainingSessionsStoredElsewhere();
// The file of the stored sessions: "<INI store's name>.trainingSessions.json" in its folder.
QString trainingSessionsFile();
int rememberTrainingItemsForSession();
void memorizeTrainingItemsForSession(int items);
std::pair<int, Qt::SortOrder> rememberTrainingSessionTableSorting();
void memorizeTrainingSessionTableSorting(int column, Qt::SortOrder order);

// Window geometry, in the group named by the window's object name.
QRect windowRect(QWidget* widget, double marginFactor, const QString& group);
void memorizeWidgetAppearance(const QWidget* widget);
void rememberWidgetAppearance(QWidget* widget);
void memorizeMainWindowAppearance(const QMainWindow* window);
void rememberMainWindowAppearance(QMainWindow* window);

// The docking container's arrangement, as advancedDockState in the given group. The read hands
// stored bytes to the container and sets found only when the container accepted them (an
// arrangement saved for another set of sections, or unreadable bytes, leave it as it is and give
// false); without a stored arrangement the container stays alone and found is false.
void memorizeAdvancedDockAppearance(const QString& group, const dock::ContainerWidget& container);
void rememberAdvancedDockAppearance(const QString& group, dock::ContainerWidget& container,
                                    bool& found);

}  // namespace ui::settingsHelper

Q_DECLARE_METATYPE(ui::settingsHelper::SharedValue)
