#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ui/utility/fileSaving.h"

// One settings store file and everything that belongs to it: the crash-safe write, the lock that
// every running copy of the program takes around it, and the values that wait unstored after a
// failed write. The per-key accessors (settingsHelper) write through the program's default store
// objects; a test may open several store objects on one file, standing for running copies.
//
// Lock order, outer first; nothing is taken out of this order, and no lock is held while a
// signal is emitted or a user is asked:
//   1. a store object's mutex (one store at a time: a write of one store never takes another's);
//   2. the store file's lock across copies, "<store>.writelock" (taken only with 1 held);
//   3. the settings class's own lock of its shared copy of the file (inside QSettings).
// The training sessions' file (a SessionsStore) keeps its own order, outer first:
//   1. its file mutex (one write of the file at a time);
//   2. the file's lock across copies, "<file>.writelock" (taken only with 1 held);
//   3. its state mutex (the unstored text, its cause, the known stamp and mark, the conflict),
//      held only briefly and never while another lock is taken.
// It is never written with a store's mutex held, nor a store with its mutexes held. The wait a
// quit shares (SharedLockWait) has a mutex of its own, taken only inside the taking of a lock
// across copies and never around it.
namespace ui::settingsStore {

// Changes of a store by full key: a value, or nothing for a removed key.
using Entries = std::map<QString, std::optional<QVariant>>;

// Why a write left its values unstored: another copy's lock, the file itself read-only, no room,
// a folder in which no new file may be made (the store is replaced by a new file), a name the
// system refuses to open (a loop of links, a folder on the way missing or closed), or a device
// that did not confirm the new text (its sync failed).
enum class Cause { None, LockHeld, ReadOnly, DiskFull, FolderReadOnly, Unreachable, DeviceError };
// The cause in words for the user: "another running Corvane is writing its settings", "the file
// is read-only", "the disk is full", "the folder <file's folder> is read-only" (without a file:
// "its folder is read-only"), "the system cannot open it", "the device did not confirm the
// write".
QString causeText(Cause cause, const QString& file = QString());
// "<file>: <cause>", the failure as the user is told it; with the system's own words for it
// when given ("<file>: No such file or directory").
QString failureText(const QString& file, Cause cause, const QString& systemError = QString());
// Why the system refuses a write of the file for its rights: the file itself is read-only, or
// its folder takes no new file; None when neither.
Cause refusedCause(const QString& file);

// The stamp of a shared value's stored text (a digest; empty for a value that is not stored).
QByteArray stampOf(const std::optional<QString>& text);

// The name under which a write of this process makes the next version of a file of the settings
// (a store, its last good copy, the training sessions' file): beside it,
// "<file>.writing-<process id>-<start of the process>-<n>", new for every write. The process's
// start (processHelpers::processStartTicks) tells its writer from a later process of its id.
QString temporaryName(const QString& file);

// Whether a write of a file of the settings put the new text under the file's name (synced or
// not); a failed sync of its folder afterwards is logged as what it is.
bool placed(fileSaving::Result result, const QString& file, const QString& error);
// Removes the temporary files beside the file whose writers no longer run (a kill or a crash
// during a write): only names this program makes, those of temporaryName (and an older version's
// "<file>.writing-<process id>-<n>"), with what the settings class makes beside such a name (its
// ".lock", its commit's ".XXXXXX") while that name is there too. Any other name beside the file
// is the user's (a backup "<file>.backup", also "<file>.writing-1-2-3.backup") and stays. A running
// writer's are kept, whatever the wall clock did since they were written. For a file that is a
// symbolic link, those beside its target as well (where its writes make them). Each removal is
// logged with its writer and why it counts as ended. Called with the file's lock across copies
// held.
void removeLeftTemporaries(const QString& file);

// A whole value several running copies share (the range tree, ...), as one write carries it: the
// text, the stamp of the stored text it was made from (its base), and whether this copy changed
// it since it read or wrote that (an unchanged value is not written over an unchanged store).
struct Shared {
    QString text;
    QByteArray base;
    bool changedHere = true;
    // Whether the text waits unstored when the write fails. A text that only restates the stored
    // one in another form (a read's rewrite) does not: the store keeps what it restates, and the
    // next read rewrites it again.
    bool waitsWhenUnstored = true;
};
using SharedEntries = std::map<QString, Shared>;

// A shared value another copy stored since this copy's base: nothing of it was written.
struct Conflict {
    QString key;
    // What this copy was to write.
    QString own;
    // What the store holds (nothing: absent), and its stamp.
    std::optional<QString> stored;
    QByteArray storedStamp;
    // Whether own holds a change of this copy's; when not, this copy only takes the stored value.
    bool changedHere = true;
    // The stamp of the stored text own was made from.
    QByteArray base;
};

// A shared value as this copy reads it: the text it goes on with and the stamp of the stored text
// that text was made from, which belong together. A text of this copy's that waits unstored (or
// for its owner's answer) comes with its base, never with the stamp of what the store holds now:
// a write of it is checked against the value it was made from.
struct SharedRead {
    // Nothing: the store holds no value and none waits.
    std::optional<QString> text;
    QByteArray stamp;
    // The text waits in this copy; it is not the stored one.
    bool waiting = false;
};

// What a write did.
struct Written {
    // The store holds everything the write carried (its own values and those that waited).
    bool stored = false;
    // For each shared value the write was given: the stamp of the stored text this copy knows
    // now (of its text once stored, of the stored one on a conflict, its base while it waits).
    std::map<QString, QByteArray> stamps;
    // The write's own shared values another copy stored since their base.
    std::vector<Conflict> conflicts;
};

// The lock every running copy takes around a write of one file ("<file>.writelock"), waiting at
// most the given time for another copy's (negative: as long as it is held; less while a
// SharedLockWait lives). waiting runs when the write has to wait.
class FileLock {
public:
    FileLock(const QString& file, int waitMilliseconds, const std::function<void()>& waiting);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return held_; }
    // Why it was not taken.
    Cause cause() const { return cause_; }

private:
    QLockFile lock_;
    bool held_ = false;
    Cause cause_ = Cause::None;
};

// While one lives, the writes of every file (the stores, the sessions' file) share one wait for
// another copy's lock, as the writes of a quit do: the first that has to wait waits its own
// bound, none waits past its end, and once a lock was found held no other write waits. The user
// is asked after about one wait, however many files were written.
class SharedLockWait {
public:
    SharedLockWait();
    ~SharedLockWait();
    SharedLockWait(const SharedLockWait&) = delete;
    SharedLockWait& operator=(const SharedLockWait&) = delete;
};

class Store : public QObject {
    Q_OBJECT

public:
    // Opens a settings object on the store's file, for reads and as the writer's view of it.
    using Opener = std::function<std::unique_ptr<QSettings>()>;

    // guarded: the store is an INI file, written through a second name, read back and kept as a
    // last good copy; otherwise (a registry) the settings object writes it. Without an opener the
    // file is opened in the INI format.
    explicit Store(const QString& fileName, bool guarded = true, Opener opener = {},
                   QObject* parent = nullptr);
    ~Store() override;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const QString& FileName() const { return fileName_; }
    bool Guarded() const { return guarded_; }
    std::unique_ptr<QSettings> Open() const;

    // The check at the first opening in a process: a store that does not read back whole is
    // replaced by its last good copy, and the temporary files that copies which no longer run
    // left beside it and its last good copy are removed (removeLeftTemporaries). Done once; true
    // when the store was replaced.
    bool CheckOnce();
    // The same check made now, whether made before or not.
    bool CheckNow();
    // A store the check found cut short (it ends inside a line) without a last good copy to put
    // back: the settings class reads what is left of it, and the rest starts from its defaults.
    // Its text is kept first in a file of the data folder (unreadableTextBackup), named here;
    // empty when it could not be kept. Taken once.
    //
    // Or (runOn) a store with lines the settings class cannot read as they stand: a line that
    // ends inside its quotes, or is joined to the next by a backslash, would take the lines after
    // it into its value (so that the first write would lose their keys). The whole file is kept
    // first, byte for byte, in the data folder; once it is, those lines are left out of the
    // store (mended), and the settings after them are read as they stand. A store whose file
    // could not be kept stays as it is.
    struct CutShort {
        QString file;
        QString keptIn;
        bool runOn = false;
        bool mended = false;
    };
    std::optional<CutShort> TakeCutShort();

    // Writes the entries and the shared values, with everything still waiting unstored that they
    // do not replace, under the lock across copies. Every shared value, its own or one that waited,
    // is written only while the store still holds its base (or holds its very text); another's
    // is a conflict, never written over. settings is the caller's view of the store (read again
    // when the store changed). What fails waits unstored, with its base. Emits writeFailed,
    // allStored and sharedConflict (for waiting values) with no lock held.
    Written Write(QSettings& settings, const Entries& entries, const SharedEntries& shared = {});
    // Writes again what waits unstored; true when nothing is left.
    bool WriteUnstored();
    // Gives up what waits unstored and the conflicts not settled; true when there was something.
    bool DiscardUnstored();

    // What waits unstored under the key (nothing inside: removed), if anything.
    std::optional<std::optional<QVariant>> UnstoredValue(const QString& key) const;
    // The shared value under the key as this copy reads it, through settings (the caller's view
    // of the store).
    SharedRead ReadShared(QSettings& settings, const QString& key) const;
    std::vector<QString> UnstoredKeys() const;
    bool HasUnstored() const;
    // Why the last failed write failed, and "<file>: <cause>" for the user.
    Cause FailureCause() const;
    QString FailureText() const;

    // Conflicts found by a write of other values for shared values that waited: kept until their
    // owner takes them (or writes the value again, which settles it as well).
    std::vector<QString> ConflictKeys() const;
    std::optional<Conflict> TakeConflict(const QString& key);

    // How long a write waits for another copy's lock (negative: as long as it is held). A write
    // made while the last one failed on the lock does not wait again.
    void SetLockWait(int milliseconds);
    // Tests only: afterWrite runs in each write once the file is written and before it is read
    // back; waitingForLock when a write has to wait for another copy's lock.
    void SetHooks(std::function<void()> afterWrite, std::function<void()> waitingForLock);

    // The wait of a write on the GUI thread: about a second, so the window never freezes.
    static constexpr int defaultLockWaitMilliseconds = 1000;
    // The age after which a lock whose owner cannot be found is taken as left behind (a lock of a
    // program that no longer runs on this machine is taken over at once).
    static constexpr int staleLockMilliseconds = 30000;

signals:
    void writeFailed();
    void allStored();
    // A shared value that waited unstored met another copy's value: see TakeConflict.
    void sharedConflict(const QString& key);

private:
    enum class Repair { NotNeeded, Restored, Failed };

    Repair repairIfCutShort(const QString& file);
    // Removes the temporary files of writes of the store and its last good copy whose writers no
    // longer run; called with the store's lock held.
    void removeLeftSecondNames(const QString& file);
    // Keeps the text of a store that ends inside a line and has no last good copy (see
    // TakeCutShort).
    void noteCutShortWithoutCopy(const QString& file);
    // Keeps and mends a store with lines that run on (see TakeCutShort).
    void mendRunOnLines(const QString& file);
    bool restoreLastGood(const QString& file, const char* why);
    // bases: those of the shared values among the entries (the stamps of what they replace).
    bool writeThroughSecondName(const QString& file, const Entries& written,
                                const std::map<QString, QByteArray>& bases, Cause& cause);
    // Under the lock, with the store as the last writer left it: takes out of written what may
    // not be written, and sorts the shared values' outcomes.
    void checkShared(QSettings& settings, Entries& written, const SharedEntries& shared,
                     std::map<QString, QByteArray>& bases, Written& result,
                     std::vector<QString>& found);

    const QString fileName_;
    const bool guarded_;
    Opener opener_;

    mutable std::recursive_mutex mutex_;
    // What failed writes left unstored: written again with the next write, read in their place.
    Entries unstored_;
    // Of those, the shared values, with their bases.
    std::map<QString, QByteArray> waitingBases_;
    // What was written since the last good copy was last made (a copy that failed on a full
    // disk), with the bases of its shared values: putting that copy back undoes them.
    Entries unsecured_;
    std::map<QString, QByteArray> unsecuredBases_;
    // Shared values that waited and were written by a later write: the owner's base (from) now
    // stands for the written text (to).
    std::map<QString, std::pair<QByteArray, QByteArray>> advanced_;
    std::map<QString, Conflict> conflicts_;
    Cause cause_ = Cause::None;
    QString failure_;
    // The system's words for the last write's failure, where it gave them.
    QString systemError_;
    bool checked_ = false;
    std::optional<CutShort> cutShort_;
    int lockWait_ = defaultLockWaitMilliseconds;
    std::function<void()> afterWrite_;
    std::function<void()> waitingForLock_;
};

// A file several running copies write whole, each write carrying the whole text (the training
// sessions' list): made under the file's lock across copies, one at a time in a process, and
// only while the file still holds what this copy last read or wrote (its stamp). When another
// copy stored its own since, nothing is written and the text waits as a conflict for its owner.
// A write that fails leaves its text unstored, with its cause, until a later write stores it or
// a newer one. A test may open several objects on one file, standing for running copies.
class SessionsStore {
public:
    // The file's name is asked at each use (the default object follows the settings' folder).
    explicit SessionsStore(std::function<QString()> fileName);
    explicit SessionsStore(const QString& fileName);
    SessionsStore(const SessionsStore&) = delete;
    SessionsStore& operator=(const SessionsStore&) = delete;

    QString FileName() const { return fileName_(); }

    // What a write did.
    struct Outcome {
        bool written = true;
        // Whether a text waited unstored before the write.
        bool hadUnstored = false;
        // Another copy stored its text since: nothing was written (see TakeConflict).
        bool conflict = false;
    };
    // A text another copy stored since this copy's: nothing of it was written.
    struct Conflict {
        // The text this copy was to write.
        QByteArray own;
        // What the file holds (nothing: there is no file), and its stamp.
        std::optional<QByteArray> stored;
        QByteArray storedStamp;
        // Whether own holds a change of this copy's and differs from what it last read or wrote.
        bool changedHere = true;
    };
    // What a read found.
    struct Read {
        enum State { Missing, Found, Unreadable } state = Missing;
        QByteArray text;
        QString error;
    };

    // Reads the file; a text read (or no file) is what this copy knows from now on.
    Read ReadFile();
    // The start's check: removes, under the file's lock, the temporary files that writers which
    // no longer run left beside it (removeLeftTemporaries).
    void RemoveLeftTemporaries();
    // This copy knows of no file (one that could not be read was moved aside).
    void ForgetFile();

    // Writes the text when the file still holds what this copy knows. changedHere: whether the
    // text holds a change of this copy's since it last read or wrote the file.
    Outcome Write(const QByteArray& text, bool changedHere);
    // Writes again what a failed write left unstored (nothing when none waits).
    Outcome WriteUnstored();
    // Gives up what waits unstored; true when there was something.
    bool DiscardUnstored();

    std::optional<QByteArray> Unstored() const;
    // Why the last failed write failed, and "<file>: <cause>" for the user (while a text waits).
    Cause FailureCause() const;
    QString FailureText() const;

    std::optional<Conflict> TakeConflict();
    // This copy takes what the file holds (of that stamp) as known.
    void AcceptStored(const QByteArray& stamp);
    // Whether another copy stored a text since this copy last read or wrote the file.
    bool StoredElsewhere();

    // The stamp of a text: its length and a 64-bit digest. Stamps never leave the process and
    // only tell one written text from another; a cryptographic digest of the several megabytes
    // cost some 40 ms a write.
    static QByteArray StampOf(const std::optional<QByteArray>& text);

    // As the stores' (Store::SetLockWait, Store::SetHooks): a write made while the last one
    // failed on the lock does not wait again.
    void SetLockWait(int milliseconds);
    void SetWaitingHook(std::function<void()> waitingForLock);

private:
    // What identifies one written file: a write puts a new file in the old one's place. Compared
    // only to skip reading a file nobody wrote since this copy read or wrote it; stamps decide.
    struct FileMark {
        bool exists = false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modified = 0;  // nanoseconds

        bool operator==(const FileMark& other) const {
            return exists == other.exists && device == other.device && inode == other.inode &&
                   size == other.size && modified == other.modified;
        }
    };
    static FileMark markOf(const QString& path);
    Outcome write(const QByteArray& text, bool changedHere);
    void setKnown(const std::optional<QByteArray>& text, const FileMark& mark);

    const std::function<QString()> fileName_;
    std::mutex fileMutex_;
    mutable std::mutex stateMutex_;
    std::optional<QByteArray> unstored_;
    Cause cause_ = Cause::None;
    QString failure_;
    // The stamp of the file's text this copy last read or wrote (empty: there was no file);
    // nothing until the file was first read, and a write is then not checked.
    std::optional<QByteArray> known_;
    // The file as it was when known_ was taken; nothing when not taken with it.
    std::optional<FileMark> knownMark_;
    std::optional<Conflict> conflict_;
    int lockWait_ = Store::defaultLockWaitMilliseconds;
    std::function<void()> waitingForLock_;
};

}  // namespace ui::settingsStore
