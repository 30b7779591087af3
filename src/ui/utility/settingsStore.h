#pragma once

#include <QByteArray>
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
// The training sessions' file keeps its own order (see settingsHelper.cpp): its file mutex, then
// "<file>.writelock", then its state mutex; it is never written with a store's mutex held.
namespace ui::settingsStore {

// Changes of a store by full key: a value, or nothing for a removed key.
using Entries = std::map<QString, std::optional<QVariant>>;

// Why a write left its values unstored.
enum class Cause { None, LockHeld, ReadOnly, DiskFull };
// The cause in words for the user: "another running Corvane is writing its settings", "the file
// is read-only", "the disk is full".
QString causeText(Cause cause);

// The stamp of a shared value's stored text (a digest; empty for a value that is not stored).
QByteArray stampOf(const std::optional<QString>& text);

// A whole value several running copies share (the range tree, ...), as one write carries it: the
// text, the stamp of the stored text it was made from (its base), and whether this copy changed
// it since it read or wrote that (an unchanged value is not written over an unchanged store).
struct Shared {
    QString text;
    QByteArray base;
    bool changedHere = true;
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
    // replaced by its last good copy. Done once; true when the store was replaced.
    bool CheckOnce();
    // The same check made now, whether made before or not.
    bool CheckNow();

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
    class FileLock;
    enum class Repair { NotNeeded, Restored, Failed };

    Repair repairIfCutShort(const QString& file);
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
    bool checked_ = false;
    int lockWait_ = defaultLockWaitMilliseconds;
    std::function<void()> afterWrite_;
    std::function<void()> waitingForLock_;
};

}  // namespace ui::settingsStore
