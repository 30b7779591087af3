#include "ui/utility/settingsHelper.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QLockFile>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

#include "backend/rangeTrainer/trainingScenario.h"
#include "backend/serialization/textLimits.h"
#include "backend/serialization/trainerJson.h"
#include "globals/globals.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/geometryHelper.h"
#include "ui/utility/logging.h"
#include "ui/view/dock/containerWidget.h"

namespace ui::settingsHelper {

const QString organization = QStringLiteral("velmora");
const QString application = QStringLiteral("Corvane2");

namespace {

// Built-in first-start values, compiled in from resources/defaults.qrc.
const QString builtInRangeTreeResource = QStringLiteral(":/resources/defaults/customRangeTree.cvt");
const QString builtInTrainingSetsResource =
    QStringLiteral(":/resources/defaults/trainingSets.json");

// Upper end of the auto-save seconds; this value and everything above it mean "auto-save off".
constexpr int autoSaveOffSeconds = 86400;

enum class Store { Native, Ini };

// The native store is an INI file as well, except on Windows (registry) and macOS (property list).
bool iniBackedNativeStore() {
#if defined(Q_OS_DARWIN) || defined(Q_OS_WIN)
    return false;
#else
    return true;
#endif
}

std::unique_ptr<QSettings> openStore(Store store) {
    return store == Store::Native
               ? std::make_unique<QSettings>(organization, application)
               : std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             organization, application);
}

// Both stores are written by Qt's settings class, which on a full disk can write a short file and
// still report success (the last bytes are lost while its temporary file is committed), and
// which keeps a write it refused (a full disk, a file it may not write) in the copy of the file
// it shares within the process, to make it at the next use of that file by any settings object,
// a mere read included. A write is therefore made under a second name of the store file, new
// for each write, and that file is checked before it is renamed into the store's place: the
// store only ever changes under the lock below, by a file that read back whole. The last store
// that read back whole is kept beside it ("<store>.lastgood", a file of its own written whole and
// then renamed into place, so that damage done to the store in place never reaches it): a store
// found short when the program starts, or before a write, is replaced by it.
//
// Several running copies of the program share the stores. The write, its read-back and the copy
// are therefore done under one lock file beside the store that every copy takes, so that a check
// only ever sees the store its own write made and the last good copy is always the newest store
// that read back whole, whichever copy wrote it.
//
// A store that is a symbolic link is followed to the file it names: the lock, the checks and the
// last good copy belong to that file, and the link stays a link.
namespace storeGuard {

std::recursive_mutex& mutex() {
    static std::recursive_mutex storeMutex;
    return storeMutex;
}

// How long a write waits for another copy of the program to finish its own, and the age after
// which a lock whose owner cannot be found is taken as left behind (a lock of a program that no
// longer runs on this machine is taken over at once).
constexpr int lockWaitMilliseconds = 10000;
constexpr int staleLockMilliseconds = 30000;

// Read also by the sessions' writer thread, outside the stores' mutex.
std::atomic<int>& lockWait() {
    static std::atomic<int> milliseconds{lockWaitMilliseconds};
    return milliseconds;
}

std::function<void()>& afterWriteHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& waitingHook() {
    static std::function<void()> hook;
    return hook;
}

// Changes of one store by full key: a value, or nothing for a removed key.
using Entries = std::map<QString, std::optional<QVariant>>;

// What failed writes left unstored, by store: written again with the next write and read in
// their place meanwhile, so that this process goes on with what the user sees.
std::map<Store, Entries>& unstored() {
    static std::map<Store, Entries> entries;
    return entries;
}

// What was written since the last good copy was last made (a copy that failed on a full disk):
// putting that copy back undoes them, so they become unstored then.
std::map<Store, Entries>& unsecured() {
    static std::map<Store, Entries> entries;
    return entries;
}

QString& lastFailure() {
    static QString text;
    return text;
}

void merge(Entries& into, const Entries& newer) {
    for (const auto& entry : newer) into[entry.first] = entry.second;
}

// The file a store's name leads to, through any symbolic links.
QString resolved(const QString& store) {
    QFileInfo info(store);
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops) info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

QString lastGoodPath(const QString& file) {
    return file + QStringLiteral(".lastgood");
}

// The lock every copy of the program takes around a write of the store file. Taken again in the
// same process while held (a write that repairs the store first), it is only counted.
class FileLock {
public:
    explicit FileLock(const QString& file) : path_(file + QStringLiteral(".writelock")) {
        int& depth = depths()[path_];
        if (depth > 0) {
            ++depth;
            held_ = true;
            return;
        }
        lock_ = std::make_unique<QLockFile>(path_);
        lock_->setStaleLockTime(staleLockMilliseconds);
        if (!lock_->tryLock(0)) {
            // Only another program's lock is worth waiting for; a lock file that cannot be made
            // (a full disk, no permission) fails at once.
            if (lock_->error() != QLockFile::LockFailedError) {
                error_ = QStringLiteral("its lock file could not be made");
                lock_.reset();
                depths().erase(path_);
                return;
            }
            if (waitingHook()) waitingHook()();
            if (!lock_->tryLock(lockWait())) {
                error_ = lock_->error() == QLockFile::LockFailedError
                             ? QStringLiteral("another running Corvane kept it locked")
                             : QStringLiteral("its lock file could not be made");
                lock_.reset();
                depths().erase(path_);
                return;
            }
        }
        depth = 1;
        held_ = true;
    }
    ~FileLock() {
        if (!held_) return;
        int& depth = depths()[path_];
        if (--depth > 0) return;
        depths().erase(path_);
        if (lock_) lock_->unlock();
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return held_; }
    const QString& error() const { return error_; }

private:
    static std::map<QString, int>& depths() {
        static std::map<QString, int> counts;
        return counts;
    }

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
    QString error_;
};

// Every entry is written as one line "key=value" ended by a line feed (a line feed within a value
// is escaped), under "[section]" lines; a store cut short ends inside a line or lacks entries.
int entryLines(const QByteArray& text) {
    int entries = 0;
    const char* line = text.constData();
    const char* const end = line + text.size();
    while (line < end) {
        const char* lineEnd = std::find(line, end, '\n');
        if (lineEnd > line && *line != '[' && *line != ';' && *line != '#' &&
            std::find(line, lineEnd, '=') != lineEnd) {
            ++entries;
        }
        line = lineEnd + 1;
    }
    return entries;
}

// Whether the text reads back as a whole store: it ends with a line feed and, when the number of
// entries is known (not negative), holds that many. An empty text is whole only when no entry is
// expected: a store that lost everything is the commonest way a full disk cuts it short.
bool readsWhole(const QByteArray& text, int entries) {
    if (text.isEmpty()) return entries == 0;
    if (!text.endsWith('\n')) return false;
    return entries < 0 || entryLines(text) == entries;
}

std::optional<QByteArray> contentsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

// Whether both names lead to one file (the last good copy put back on a full disk).
bool sameFile(const QString& first, const QString& second) {
#if defined(Q_OS_UNIX)
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(first).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
#else
    Q_UNUSED(first)
    Q_UNUSED(second)
    return false;
#endif
}

// Puts the last good copy in the file's place without needing space: the file becomes another
// name of the copy until the next write gives the copy a file of its own again.
bool linkInPlace(const QString& copy, const QString& file) {
#if defined(Q_OS_UNIX)
    const QString step = file + QStringLiteral(".new");
    QFile::remove(step);
    if (::link(QFile::encodeName(copy).constData(), QFile::encodeName(step).constData()) == 0) {
        if (::rename(QFile::encodeName(step).constData(), QFile::encodeName(file).constData()) ==
            0) {
            return true;
        }
        QFile::remove(step);
    }
#else
    Q_UNUSED(copy)
    Q_UNUSED(file)
#endif
    return false;
}

// A store file that does not read back whole: it ends inside a line, is empty, or is the
// beginning of its last good copy (cut short in place at the end of a line).
bool cutShort(const QByteArray& bytes, const std::optional<QByteArray>& lastGood) {
    if (!readsWhole(bytes, -1)) return true;
    return lastGood && bytes.size() < lastGood->size() && lastGood->startsWith(bytes);
}

// Puts the last good store in the file's place; false when there is none or it failed.
bool restoreLastGood(Store store, const QString& file, const char* why) {
    const QString lastGood = lastGoodPath(file);
    const std::optional<QByteArray> good = contentsOf(lastGood);
    if (!good || !readsWhole(*good, -1)) {
        qCWarning(lcSettings).noquote()
            << "settings:" << file << why << "- no last good store to put back";
        return false;
    }
    // Written as a file of its own; on a full disk as another name of the copy.
    const bool restored =
        fileSaving::write(file, *good) == fileSaving::Result::Saved || linkInPlace(lastGood, file);
    qCWarning(lcSettings).noquote()
        << "settings:" << file << why << "-"
        << (restored ? QStringLiteral("the last good store was put back")
                     : QStringLiteral("the last good store could not be put back"));
    if (restored) {
        // What was written after the copy was made is no longer in the store; what is still
        // unstored is newer than that.
        Entries lost = unsecured()[store];
        merge(lost, unstored()[store]);
        unsecured().erase(store);
        if (lost.empty()) {
            unstored().erase(store);
        } else {
            unstored()[store] = lost;
        }
    }
    return restored;
}

enum class Repair { NotNeeded, Restored, Failed };

// The check of a store file made at a start and before every write, under the lock: a file that
// does not read back whole is replaced by its last good copy. A missing file stays missing (it
// was removed on purpose), and so does a short one without a copy.
Repair repairIfCutShort(Store store, const QString& file) {
    const std::optional<QByteArray> bytes = contentsOf(file);
    if (!bytes) return Repair::NotNeeded;
    const QString lastGood = lastGoodPath(file);
    if (!QFileInfo::exists(lastGood)) return Repair::NotNeeded;
    if (!cutShort(*bytes, contentsOf(lastGood))) return Repair::NotNeeded;
    return restoreLastGood(store, file, "was cut short") ? Repair::Restored : Repair::Failed;
}

// The check at a start, for a store that is an INI file; true when the store was replaced.
bool checkAtStart(Store store, const QString& storeName) {
    const QString file = resolved(storeName);
    if (!QFileInfo::exists(file)) return false;
    FileLock lock(file);
    if (!lock.held()) {
        qCWarning(lcSettings).noquote() << "settings:" << file << "not checked -" << lock.error();
        return false;
    }
    return repairIfCutShort(store, file) == Repair::Restored;
}

// The stores checked in this process so far (by their names).
QStringList& checkedStores() {
    static QStringList checked;
    return checked;
}

bool checkOnce(Store store, const QString& storeName) {
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (checkedStores().contains(storeName)) return false;
    checkedStores().append(storeName);
    return checkAtStart(store, storeName);
}

// Keeps the bytes that read back whole as the last good copy; false when that failed.
bool keepLastGood(const QString& file, const QByteArray& bytes) {
    const QString copy = lastGoodPath(file);
    if (!sameFile(file, copy)) {
        const std::optional<QByteArray> kept = contentsOf(copy);
        if (kept && *kept == bytes) return true;
    }
    QString error;
    if (fileSaving::write(copy, bytes, &error) == fileSaving::Result::Saved) return true;
    qCWarning(lcSettings).noquote()
        << "settings: no last good copy of" << file << "could be kept -" << error;
    return false;
}

// The name under which a write makes the store's next version: beside the store, new for every
// write of this process (the settings class keeps what it could not write under the file's name,
// and writes it at the next use of that name).
QString secondName(const QString& file) {
    static int writes = 0;
    return file +
           QStringLiteral(".writing-%1-%2").arg(QCoreApplication::applicationPid()).arg(++writes);
}

// Makes a file that readers of the store's name see as changed: another size or another time of
// its last change than the store it replaces (the settings class reads a store again only then).
void markAsChanged(const QString& next, const QString& file) {
    const QFileInfo old(file);
    if (!old.exists()) return;
    QFileInfo made(next);
    if (made.size() != old.size() || made.lastModified() > old.lastModified()) return;
    QFile touched(next);
    if (!touched.open(QIODevice::ReadWrite)) return;
    for (const qint64 step : {qint64(1), qint64(1000), qint64(2000)}) {
        touched.setFileTime(old.lastModified().addMSecs(step), QFileDevice::FileModificationTime);
        made.refresh();
        if (made.lastModified() > old.lastModified()) return;
    }
}

// Puts the file in the place of another at once (a rename over it).
bool replaceFile(const QString& from, const QString& to) {
#if defined(Q_OS_UNIX)
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#else
    QFile::remove(to);
    return QFile::rename(from, to);
#endif
}

// Writes the entries, under the lock: a second name of the store file (a hard link, or a copy
// where a link cannot be made) is opened by a settings object of its own, which takes the
// entries and writes them; that file is read back, and only a file that reads back whole is
// renamed into the store's place and becomes the last good one. A write the settings class
// refused, or one that came out short, leaves the store as it was, and what the settings
// object kept of it stays with the second name, which is never opened again: a value reaches the
// store only here. True when the store holds the entries.
bool writeThroughSecondName(Store store, const QString& file, const Entries& written,
                            QString& failure) {
    const bool existed = QFileInfo::exists(file);
    // What the settings class would refuse, refused before it is asked.
    if (existed && !QFileInfo(file).isWritable()) {
        qCWarning(lcSettings).noquote() << "settings:" << file << "is read-only";
        failure = QStringLiteral("it is read-only");
        return false;
    }
    const QString next = secondName(file);
    QFile::remove(next);
#if defined(Q_OS_UNIX)
    const bool linked = existed && ::link(QFile::encodeName(file).constData(),
                                          QFile::encodeName(next).constData()) == 0;
#else
    const bool linked = false;
#endif
    bool stored = false;
    if (existed && !linked) {
        const std::optional<QByteArray> bytes = contentsOf(file);
        if (!bytes || fileSaving::write(next, *bytes) != fileSaving::Result::Saved) {
            failure = QStringLiteral("it could not be written");
            QFile::remove(next);
            return false;
        }
        QFile::setPermissions(next, QFile::permissions(file));
    }
    auto settings = std::make_unique<QSettings>(next, QSettings::IniFormat);
    for (const auto& entry : written) {
        if (entry.second) {
            settings->setValue(entry.first, *entry.second);
        } else {
            settings->remove(entry.first);
        }
    }
    settings->sync();
    if (afterWriteHook()) afterWriteHook()();
    if (settings->status() != QSettings::NoError) {
        qCWarning(lcSettings).noquote() << "settings:" << file << "could not be written";
        failure = QStringLiteral("it could not be written");
    } else {
        const int entries = settings->allKeys().size();
        const std::optional<QByteArray> bytes = contentsOf(next);
        if (!bytes || !readsWhole(*bytes, entries)) {
            qCWarning(lcSettings).noquote()
                << "settings:" << file << "came out short - the store was kept as it was";
            failure = QStringLiteral("it came out short");
        } else {
            markAsChanged(next, file);
            stored = replaceFile(next, file);
            if (!stored) {
                failure = QStringLiteral("it could not be replaced");
            } else if (keepLastGood(file, *bytes)) {
                unsecured().erase(store);
            } else {
                merge(unsecured()[store], written);
            }
        }
    }
    // The second name goes; its settings object forgets its file (read again as missing, it
    // holds nothing), or keeps what it could not write under a name nobody opens.
    QFile::remove(next);
    settings->sync();
    settings.reset();
    QFile::remove(next);
    return stored;
}

}  // namespace storeGuard

// The training sessions' own file. Its writes (on the sessions' worker thread, or a retry) are
// made one at a time under the file mutex, and across running copies under the file's own lock
// ("<file>.writelock"); each checks first that the file still holds what this copy last read from
// it or wrote to it (its stamp, as for the shared values). When another copy stored its sessions
// since, nothing is written: the text waits as a conflict for the GUI thread to settle (see
// takeTrainingSessionsConflict). A write that fails leaves its text unstored: read in place of the
// file's in this process, written again with the next write of a store or asked about at quit,
// unless a newer list is written first. The state mutex guards only the unstored text, the
// reason, the known stamp and the conflict; no other lock is taken while it is held.
namespace sessionsGuard {

std::mutex& fileMutex() {
    static std::mutex sessionsFileMutex;
    return sessionsFileMutex;
}

std::mutex& stateMutex() {
    static std::mutex sessionsStateMutex;
    return sessionsStateMutex;
}

std::optional<QByteArray>& unstored() {
    static std::optional<QByteArray> text;
    return text;
}

QString& failure() {
    static QString text;
    return text;
}

// The stamp of the file's text this copy last read or wrote (empty: there was no file); nothing
// until the file was first read, and a write is then not checked.
std::optional<QByteArray>& known() {
    static std::optional<QByteArray> stamp;
    return stamp;
}

// What identifies one written file: a write puts a new file in the old one's place. Compared only
// to skip reading a file nobody wrote since this copy read or wrote it; the stamps decide.
struct FileMark {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;  // nanoseconds

    bool operator==(const FileMark& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified == other.modified;
    }
};

FileMark markOf(const QString& path) {
    FileMark mark;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return mark;
    mark.exists = true;
    mark.device = status.st_dev;
    mark.inode = status.st_ino;
    mark.size = status.st_size;
    mark.modified =
        static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    return mark;
}

// The file as it was when known was taken; nothing when not taken with it.
std::optional<FileMark>& knownMark() {
    static std::optional<FileMark> mark;
    return mark;
}

std::optional<TrainingSessionsConflict>& conflict() {
    static std::optional<TrainingSessionsConflict> found;
    return found;
}

std::optional<QByteArray> unstoredText() {
    std::lock_guard<std::mutex> state(stateMutex());
    return unstored();
}

QByteArray stampOf(const std::optional<QByteArray>& text) {
    return text ? QCryptographicHash::hash(*text, QCryptographicHash::Sha256) : QByteArray();
}

// Taken right after the file was read or written, before anybody else may write it.
void setKnown(const std::optional<QByteArray>& text, const FileMark& mark) {
    std::lock_guard<std::mutex> state(stateMutex());
    known() = stampOf(text);
    knownMark() = mark;
}

struct Outcome {
    bool written = true;
    bool hadUnstored = false;
    // Another copy stored its sessions since: nothing was written (see conflict).
    bool conflict = false;
};

// The file's text; nothing when there is no file. False when it exists and cannot be read.
bool readStored(const QString& path, std::optional<QByteArray>& text, QString& error) {
    QFile file(path);
    text.reset();
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    text = file.readAll();
    return true;
}

// Writes the text to the file when it still holds what this copy knows; with the file mutex
// held. changedHere: whether the text holds a change of this copy's since it last read or wrote
// the file (a list it only reads back is not one).
Outcome write(const QByteArray& text, bool changedHere) {
    const QString path = trainingSessionsFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::optional<QByteArray> knownStamp;
    {
        std::lock_guard<std::mutex> state(stateMutex());
        knownStamp = known();
        // A list left unstored, or waiting in a conflict as changed, is a change of this copy's
        // that the text holds as well (a later list only grows from it).
        changedHere = changedHere || unstored().has_value() ||
                      (conflict().has_value() && conflict()->changedHere);
    }
    QString error;
    Outcome outcome;
    std::optional<QByteArray> stored;
    QLockFile lock(path + QStringLiteral(".writelock"));
    lock.setStaleLockTime(storeGuard::staleLockMilliseconds);
    if (!lock.tryLock(storeGuard::lockWait())) {
        outcome.written = false;
        error = lock.error() == QLockFile::LockFailedError
                    ? QStringLiteral("another Corvane kept it locked")
                    : QStringLiteral("its lock file could not be made");
    } else if (!readStored(path, stored, error)) {
        outcome.written = false;
    } else if (stored && *stored == text) {
        // Stored already, by this copy or another.
    } else if (knownStamp && stored && stampOf(stored) != *knownStamp) {
        // Another copy stored its own since (without a file, nobody's sessions are lost).
        outcome.written = false;
        outcome.conflict = true;
    } else {
        outcome.written = fileSaving::write(path, text, &error) == fileSaving::Result::Saved;
    }
    // Still under the lock: the file as this copy left it.
    const FileMark mark = outcome.written ? markOf(path) : FileMark();
    std::lock_guard<std::mutex> state(stateMutex());
    outcome.hadUnstored = unstored().has_value();
    if (outcome.written) {
        unstored().reset();
        known() = stampOf(text);
        knownMark() = mark;
    } else if (outcome.conflict) {
        // The text is not lost: it waits in the conflict until the user decides.
        unstored().reset();
        conflict() = TrainingSessionsConflict{
            QString::fromUtf8(text),
            stored ? std::optional<QString>(QString::fromUtf8(*stored)) : std::nullopt,
            stampOf(stored), changedHere && stampOf(text) != *knownStamp};
    } else {
        unstored() = text;
        failure() = QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                    (error.isEmpty() ? QStringLiteral("it could not be written") : error);
        qCWarning(lcSettings).noquote()
            << "settings: training sessions not written to" << path << "-" << error;
    }
    return outcome;
}

// Writes again what a failed write left unstored (nothing when a newer list was written since).
Outcome writeUnstored() {
    std::lock_guard<std::mutex> file(fileMutex());
    const std::optional<QByteArray> text = unstoredText();
    if (!text) return Outcome{};
    return write(*text, true);
}

}  // namespace sessionsGuard

}  // namespace

StoreWrites& storeWrites() {
    // Made once and kept to the end: writes may still come after the application object went.
    static StoreWrites* writes = new StoreWrites();
    return *writes;
}

namespace {

// Runs under the write lock before anything is handed to the settings object, with the store as
// it is then: may take entries out of what is written (a shared value another copy changed).
using WriteCheck = std::function<void(QSettings&, storeGuard::Entries&)>;

// Writes the settings object with everything still unstored in its store that this write does
// not replace, checks the result and keeps what failed for the next write. Called with the
// process's store mutex held. True when the store holds everything.
bool commitStore(Store store, QSettings& settings, bool guarded, const storeGuard::Entries& own,
                 const WriteCheck& check = {}) {
    using namespace storeGuard;
    const bool hadUnstored = !unstored().empty();
    QString failure;
    bool stored = false;
    // What this write leaves unstored when it fails: its own entries the check kept.
    Entries kept = own;
    {
        const QString file = resolved(settings.fileName());
        std::optional<FileLock> lock;
        if (guarded) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            lock.emplace(file);
        }
        if (lock && !lock->held()) {
            failure = lock->error();
        } else if (guarded && repairIfCutShort(store, file) == Repair::Failed) {
            failure =
                QStringLiteral("it was cut short and its last good copy could not be put back");
        } else {
            Entries written;
            const auto earlier = unstored().find(store);
            if (earlier != unstored().end()) written = earlier->second;
            merge(written, own);
            if (check) {
                // The store as the last writer (this copy or another) left it.
                settings.sync();
                check(settings, written);
                for (auto entry = kept.begin(); entry != kept.end();) {
                    entry = written.count(entry->first) == 0 ? kept.erase(entry) : std::next(entry);
                }
            }
            if (written.empty()) {
                // Nothing left to write: the store stays as it is.
                stored = true;
            } else if (guarded) {
                stored = writeThroughSecondName(store, file, written, failure);
            } else {
                // The values are handed to the settings object only now: one that holds changes
                // writes them when it goes.
                for (const auto& entry : written) {
                    if (entry.second) {
                        settings.setValue(entry.first, *entry.second);
                    } else {
                        settings.remove(entry.first);
                    }
                }
                settings.sync();
                if (afterWriteHook()) afterWriteHook()();
                stored = settings.status() == QSettings::NoError;
                if (!stored) failure = QStringLiteral("it could not be written");
            }
        }
        if (stored) {
            unstored().erase(store);
        } else {
            merge(unstored()[store], kept);
            lastFailure() = QDir::toNativeSeparators(file) + QStringLiteral(": ") + failure;
            qCWarning(lcSettings).noquote() << "settings: not stored -" << lastFailure();
        }
    }
    if (!stored) {
        emit storeWrites().writeFailed();
    } else if (hadUnstored && unstored().empty()) {
        emit storeWrites().allStored();
    }
    return stored;
}

// Writes again what earlier writes left unstored in the given store; true when it is stored.
bool commitUnstored(Store store) {
    std::unique_ptr<QSettings> settings = openStore(store);
    return commitStore(store, *settings, store == Store::Ini || iniBackedNativeStore(), {});
}

// Writes again the training sessions a failed write left unstored; true when none are left.
bool storeUnstoredSessions();

// One store object per accessor call; it writes back when it goes out of scope, together with
// whatever earlier writes left unstored, and the other store's and the training sessions'
// unstored values follow a write that succeeded. Until then reads give the unstored values.
//
// The INI form keeps the keys outside every group in a section "[General]" and therefore writes a
// group called "general" as "[%General]", which it reads back as the group "General". Keys of
// such a group are written as "General/key", so that what a later start reads from the file is
// what was written; a value still held under "general/key" (written so in this process by an
// older form) is read first and dropped on the next write.
class Group {
public:
    Group(Store store, const QString& group)
        : store_(store),
          guarded_(store == Store::Ini || iniBackedNativeStore()),
          group_(group),
          prefix_(group + QLatin1Char('/')) {
        {
            std::lock_guard<std::recursive_mutex> lock(storeGuard::mutex());
            settings_ = openStore(store);
            // Read again when the store was replaced.
            if (guarded_ && storeGuard::checkOnce(store, settings_->fileName())) settings_->sync();
        }
        if (group.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0 && guarded_) {
            prefix_ = QStringLiteral("General/");
            if (group != QLatin1String("General")) alternativePrefix_ = group + QLatin1Char('/');
        }
    }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;
    ~Group() {
        if (written_.empty()) return;
        {
            std::lock_guard<std::recursive_mutex> lock(storeGuard::mutex());
            if (!commitStore(store_, *settings_, guarded_, written_, check_)) return;
            for (const Store other : {Store::Native, Store::Ini}) {
                if (other != store_ && storeGuard::unstored().count(other) != 0)
                    commitUnstored(other);
            }
        }
        // The sessions' file follows too, with no lock of the stores held.
        storeUnstoredSessions();
    }

    bool contains(const QString& key) const { return containsKey(readKey(key)); }
    QVariant value(const QString& key) const { return valueOf(readKey(key)); }
    // Written when the object goes (see commitStore).
    void setValue(const QString& key, const QVariant& value) {
        written_[prefix_ + key] = value;
        if (!alternativePrefix_.isEmpty()) written_[alternativePrefix_ + key] = std::nullopt;
    }
    void remove(const QString& key) {
        written_[prefix_ + key] = std::nullopt;
        if (!alternativePrefix_.isEmpty()) written_[alternativePrefix_ + key] = std::nullopt;
    }

    // Run under the write lock before the write (see WriteCheck).
    void setCheck(WriteCheck check) { check_ = std::move(check); }
    // The key's full name in the store.
    QString fullKey(const QString& key) const { return prefix_ + key; }
    // The stored text of the key as it is, without what this process left unstored.
    std::optional<QString> storedText(const QString& key) const {
        if (!settings_->contains(prefix_ + key)) return std::nullopt;
        return settings_->value(prefix_ + key).toString();
    }

    // A stored value that could not be used: say which key falls back.
    void reportUnreadable(const QString& key, const QString& fallback) const {
        qCDebug(lcSettings).noquote()
            << "settings: unreadable value of" << group_ + "/" + key << "read as" << fallback;
    }
    void reportClamped(const QString& key, long long stored, long long read) const {
        qCDebug(lcSettings).noquote() << "settings: value" << stored << "of" << group_ + "/" + key
                                      << "outside its limits, read as" << read;
    }

private:
    // The value written by this object, or left unstored by a failed write, under the full key,
    // if any (nothing inside: removed).
    std::optional<std::optional<QVariant>> unstoredValue(const QString& fullKey) const {
        const auto own = written_.find(fullKey);
        if (own != written_.end()) return own->second;
        std::lock_guard<std::recursive_mutex> lock(storeGuard::mutex());
        const auto store = storeGuard::unstored().find(store_);
        if (store == storeGuard::unstored().end()) return std::nullopt;
        const auto entry = store->second.find(fullKey);
        if (entry == store->second.end()) return std::nullopt;
        return entry->second;
    }
    bool containsKey(const QString& fullKey) const {
        if (const auto pending = unstoredValue(fullKey)) return pending->has_value();
        return settings_->contains(fullKey);
    }
    QVariant valueOf(const QString& fullKey) const {
        if (const auto pending = unstoredValue(fullKey)) return pending->value_or(QVariant());
        return settings_->value(fullKey);
    }
    QString readKey(const QString& key) const {
        if (!alternativePrefix_.isEmpty() && containsKey(alternativePrefix_ + key)) {
            return alternativePrefix_ + key;
        }
        return prefix_ + key;
    }

    Store store_;
    // An INI file (both stores but the native one on Windows and macOS): checked after writes.
    bool guarded_;
    storeGuard::Entries written_;
    WriteCheck check_;
    std::unique_ptr<QSettings> settings_;
    QString group_;
    QString prefix_;
    QString alternativePrefix_;
};

// Reads of single values. Each returns nothing when the key is absent or its value does not
// convert (the latter with a debug line), so the caller substitutes the key's default.

std::optional<bool> readBool(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    if (value.type() == QVariant::Bool) return value.toBool();
    if (value.type() == QVariant::String || value.type() == QVariant::ByteArray) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
        if (text == QLatin1String("false") || text == QLatin1String("0")) return false;
    } else if (value.canConvert<long long>()) {
        bool ok = false;
        const long long number = value.toLongLong(&ok);
        if (ok && (number == 0 || number == 1)) return number == 1;
    }
    group.reportUnreadable(key, QStringLiteral("its default"));
    return std::nullopt;
}

std::optional<long long> readInteger(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    bool ok = false;
    long long number = 0;
    if (value.type() == QVariant::String || value.type() == QVariant::ByteArray) {
        number = value.toString().trimmed().toLongLong(&ok);
    } else if (value.type() == QVariant::Int || value.type() == QVariant::LongLong ||
               value.type() == QVariant::UInt || value.type() == QVariant::ULongLong) {
        number = value.toLongLong(&ok);
    }
    if (!ok) {
        group.reportUnreadable(key, QStringLiteral("its default"));
        return std::nullopt;
    }
    return number;
}

// An integer setting with the default for absent or unreadable values, and limits: a value
// outside [lowest, highest] reads as the nearest limit.
int readInt(const Group& group, const QString& key, int fallback,
            long long lowest = std::numeric_limits<int>::min(),
            long long highest = std::numeric_limits<int>::max()) {
    const auto stored = readInteger(group, key);
    if (!stored) return fallback;
    const long long clamped = std::clamp(*stored, lowest, highest);
    if (clamped != *stored) group.reportClamped(key, *stored, clamped);
    return static_cast<int>(clamped);
}

bool readBoolOr(const Group& group, const QString& key, bool fallback) {
    return readBool(group, key).value_or(fallback);
}

// Texts: every stored scalar converts; a list or a geometry value does not.
std::optional<QString> readString(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    switch (value.type()) {
        case QVariant::String:
        case QVariant::ByteArray:
        case QVariant::Int:
        case QVariant::UInt:
        case QVariant::LongLong:
        case QVariant::ULongLong:
        case QVariant::Double:
        case QVariant::Bool:
            return value.toString();
        default:
            group.reportUnreadable(key, QStringLiteral("its default"));
            return std::nullopt;
    }
}

std::optional<QRect> readRect(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    if (value.type() == QVariant::Rect) {
        const QRect rect = value.toRect();
        if (rect.isValid()) return rect;
    }
    group.reportUnreadable(key, QStringLiteral("absent"));
    return std::nullopt;
}

// Saved states of windows and docking containers; the caller says what goes unrestored.
std::optional<QByteArray> readByteArray(const Group& group, const QString& key) {
    if (!group.contains(key)) return std::nullopt;
    const QVariant value = group.value(key);
    if (value.type() == QVariant::ByteArray) return value.toByteArray();
    group.reportUnreadable(key, QStringLiteral("nothing restored"));
    return std::nullopt;
}

QString resourceText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSettings).noquote() << "settings: built-in default" << path << "is missing";
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// A short text (a path, an address, a version): one longer than its bound is read as unreadable,
// so that a damaged or hostile store cannot hand megabytes to a label or a dialog.
std::optional<QString> readShortString(const Group& group, const QString& key) {
    std::optional<QString> text = readString(group, key);
    if (text && !backend::serialization::textWithinLimit(text->toStdString(),
                                                         backend::serialization::kPathBound)) {
        group.reportUnreadable(key, QStringLiteral("its default"));
        return std::nullopt;
    }
    return text;
}

// A stored text that is not blank, else the built-in one from the resources.
QString readTextOrResource(const Group& group, const QString& key, const QString& resource,
                           const QString& resourceName) {
    if (group.contains(key)) {
        const auto stored = readString(group, key);
        if (stored && !stored->trimmed().isEmpty()) return *stored;
        if (stored) group.reportUnreadable(key, resourceName);
    }
    return resourceText(resource);
}

}  // namespace

std::map<QString, double>& windowMarginFactors() {
    static std::map<QString, double> factors{
        {QStringLiteral("mainWindow"), 0.05},
        {QStringLiteral("historyWindow"), 0.2},
        {QStringLiteral("noteDialog"), 0.4},
        {QStringLiteral("handRangeManipulationWindow1"), 0.1},
        {QStringLiteral("handRangeManipulationWindow2"), 0.1},
        {QStringLiteral("handRangeManipulationWindow3"), 0.1},
        {QStringLiteral("handRangeManipulationWindow4"), 0.1},
        {QStringLiteral("handRangeManipulationWindow5"), 0.1},
        {QStringLiteral("layoutSelectionDialog"), 0.3},
        {QStringLiteral("aboutDialog"), 0.5},
        {QStringLiteral("updateDialog"), 0.6},
        {QStringLiteral("releaseNotesDialog"), 0.3},
        {QStringLiteral("optionsDialog"), 0.2},
        {QStringLiteral("boardHitGroupSchemaDialog"), 0.1},
    };
    return factors;
}

bool recoverStoresCutShort() {
    std::lock_guard<std::recursive_mutex> lock(storeGuard::mutex());
    const auto check = [](Store store, const QString& storeName) {
        // Checked now, so not again when the store is first opened.
        if (!storeGuard::checkedStores().contains(storeName))
            storeGuard::checkedStores().append(storeName);
        return storeGuard::checkAtStart(store, storeName);
    };
    bool replaced = check(
        Store::Ini, QSettings(QSettings::IniFormat, QSettings::UserScope, organization, application)
                        .fileName());
    if (iniBackedNativeStore())
        replaced =
            check(Store::Native, QSettings(organization, application).fileName()) || replaced;
    return replaced;
}

QStringList unstoredSettings() {
    std::lock_guard<std::recursive_mutex> lock(storeGuard::mutex());
    enum Kind { Schemas, RangeTree, TrainingSets, TrainingResults, Layout, Other, Kinds };
    bool found[Kinds] = {};
    found[TrainingResults] = sessionsGuard::unstoredText().has_value();
    static const QStringList layoutKeys{QStringLiteral("rect"), QStringLiteral("maximized"),
                                        QStringLiteral("dockState"),
                                        QStringLiteral("advancedDockState")};
    for (const auto& store : storeGuard::unstored()) {
        for (const auto& entry : store.second) {
            const QString& key = entry.first;
            if (key == QLatin1String("boardHits/boardHitSchemas")) {
                found[Schemas] = true;
            } else if (key == QLatin1String("rangeManipulation/customRangeTree")) {
                found[RangeTree] = true;
            } else if (key == QLatin1String("rangeTrainer/trainingSets")) {
                found[TrainingSets] = true;
            } else if (layoutKeys.contains(key.section(QLatin1Char('/'), -1))) {
                found[Layout] = true;
            } else {
                found[Other] = true;
            }
        }
    }
    const QString names[Kinds] = {
        QCoreApplication::translate("ui::settingsHelper", "the board-hit schemas"),
        QCoreApplication::translate("ui::settingsHelper", "the range tree"),
        QCoreApplication::translate("ui::settingsHelper", "the training sets"),
        QCoreApplication::translate("ui::settingsHelper", "the training results"),
        QCoreApplication::translate("ui::settingsHelper", "the window layout"),
        QCoreApplication::translate("ui::settingsHelper", "other settings")};
    QStringList what;
    for (int kind = 0; kind < Kinds; ++kind) {
        if (found[kind]) what << names[kind];
    }
    return what;
}

QString unstoredSettingsReason() {
    QStringList reasons;
    {
        std::lock_guard<std::recursive_mutex> lock(storeGuard::mutex());
        if (!storeGuard::unstored().empty()) reasons << storeGuard::lastFailure();
    }
    {
        std::lock_guard<std::mutex> state(sessionsGuard::stateMutex());
        if (sessionsGuard::unstored()) reasons << sessionsGuard::failure();
    }
    return reasons.join(QStringLiteral("; "));
}

bool storeUnstoredSettings() {
    // A list of sessions still queued is newer than one left unstored.
    waitForTrainingSessionsWrite();
    {
        std::lock_guard<std::recursive_mutex> lock(storeGuard::mutex());
        for (const Store store : {Store::Native, Store::Ini}) {
            if (storeGuard::unstored().count(store) != 0) commitUnstored(store);
        }
    }
    storeUnstoredSessions();
    return unstoredSettings().isEmpty();
}

void discardUnstoredSettings() {
    bool hadUnstored = false;
    {
        std::lock_guard<std::recursive_mutex> lock(storeGuard::mutex());
        hadUnstored = !storeGuard::unstored().empty();
        storeGuard::unstored().clear();
    }
    {
        std::lock_guard<std::mutex> state(sessionsGuard::stateMutex());
        hadUnstored = sessionsGuard::unstored().has_value() || hadUnstored;
        sessionsGuard::unstored().reset();
    }
    if (hadUnstored) emit storeWrites().allStored();
}

void setStoreWriteHooks(std::function<void()> afterWrite, std::function<void()> waitingForLock) {
    std::lock_guard<std::recursive_mutex> lock(storeGuard::mutex());
    storeGuard::afterWriteHook() = std::move(afterWrite);
    storeGuard::waitingHook() = std::move(waitingForLock);
}

void setStoreLockWait(int milliseconds) {
    std::lock_guard<std::recursive_mutex> lock(storeGuard::mutex());
    storeGuard::lockWait() = milliseconds;
}

QString writablePath() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!QDir(path).exists()) {
        QDir().mkpath(path);
    }
    return path;
}

// Shared values

namespace {

struct SharedKey {
    QString group;
    QString key;
};

SharedKey sharedKey(SharedValue value) {
    switch (value) {
        case SharedValue::RangeTree:
            return {QStringLiteral("rangeManipulation"), QStringLiteral("customRangeTree")};
        case SharedValue::BoardHitSchemas:
            return {QStringLiteral("boardHits"), QStringLiteral("boardHitSchemas")};
        case SharedValue::TrainingSets:
            break;
    }
    return {QStringLiteral("rangeTrainer"), QStringLiteral("trainingSets")};
}

QByteArray stampOf(const std::optional<QString>& text) {
    return text ? sharedStamp(*text) : QByteArray();
}

void takeStamp(const Group& group, const QString& key, QByteArray* stamp) {
    if (stamp != nullptr) *stamp = stampOf(group.storedText(key));
}

}  // namespace

QByteArray sharedStamp(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

std::optional<QString> storedShared(SharedValue value, QByteArray& stamp) {
    const SharedKey key = sharedKey(value);
    Group group(Store::Ini, key.group);
    std::optional<QString> stored = group.storedText(key.key);
    stamp = stampOf(stored);
    return stored;
}

SharedWrite memorizeShared(SharedValue value, const QString& text, const QByteArray& known,
                           bool changedHere) {
    const SharedKey key = sharedKey(value);
    SharedWrite result;
    result.stamp = sharedStamp(text);
    std::lock_guard<std::recursive_mutex> lock(storeGuard::mutex());
    {
        Group group(Store::Ini, key.group);
        const QString fullKey = group.fullKey(key.key);
        group.setValue(key.key, text);
        // Run when the group goes, after the names of this block: the key is its own copy.
        group.setCheck([&result, &text, &known, changedHere, fullKey](
                           QSettings& settings, storeGuard::Entries& written) {
            std::optional<QString> stored;
            if (settings.contains(fullKey)) stored = settings.value(fullKey).toString();
            const QByteArray now = stampOf(stored);
            // A text an earlier write of this copy left unstored is a change of its own.
            const auto earlier = storeGuard::unstored().find(Store::Ini);
            const bool changed = changedHere || (earlier != storeGuard::unstored().end() &&
                                                 earlier->second.count(fullKey) != 0);
            if (now == known) {
                // Nobody else wrote since: an unchanged value need not be written again.
                if (!changed) {
                    written.erase(fullKey);
                    result.stamp = now;
                }
                return;
            }
            written.erase(fullKey);
            result.stamp = now;
            if (stored && *stored == text) return;
            result.outcome = changed ? SharedWrite::BothChanged : SharedWrite::TakeStored;
            result.stored = std::move(stored);
        });
    }
    // A failed write leaves the text unstored: the store still holds the value of known.
    const auto unstored = storeGuard::unstored().find(Store::Ini);
    if (result.outcome == SharedWrite::Written && unstored != storeGuard::unstored().end() &&
        unstored->second.count(key.group + QLatin1Char('/') + key.key) != 0) {
        result.stamp = known;
    }
    return result;
}

// general

QString lastFolder() {
    Group group(Store::Native, QStringLiteral("general"));
    return readShortString(group, QStringLiteral("lastFolder")).value_or(QString());
}

void memorizeLastFolder(const QString& folder) {
    Group group(Store::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("lastFolder"), folder);
}

void memorizeLastFolderByPath(const QString& filePath) {
    int separator = filePath.lastIndexOf(QLatin1Char('/'));
    if (separator < 0) separator = filePath.lastIndexOf(QLatin1Char('\\'));
    if (separator < 0) return;
    memorizeLastFolder(filePath.left(separator));
}

void rememberRecentFilesList(QStringList& files) {
    Group group(Store::Native, QStringLiteral("general"));
    const QString key = QStringLiteral("recentlyOpenedFiles");
    files.clear();
    if (!group.contains(key)) return;
    const QVariant value = group.value(key);
    // "@Invalid()", the text earlier versions wrote for an empty list, reads as no value.
    if (!value.isValid()) return;
    if (value.type() == QVariant::StringList || value.type() == QVariant::List ||
        value.type() == QVariant::String) {
        // A one-entry list is stored as a bare text; an empty text is no entry.
        for (const QString& file : value.toStringList()) {
            if (!file.isEmpty()) files.append(file);
        }
        return;
    }
    group.reportUnreadable(key, QStringLiteral("an empty list"));
}

void memorizeRecentFilesList(const QStringList& files) {
    Group group(Store::Native, QStringLiteral("general"));
    // The INI form writes an empty list as "@Invalid()", no value once read back; an empty text
    // reads back as a list without entries.
    group.setValue(QStringLiteral("recentlyOpenedFiles"),
                   files.isEmpty() ? QVariant(QString()) : QVariant(files));
}

bool rememberAutoSave() {
    Group group(Store::Native, QStringLiteral("general"));
    return readBoolOr(group, QStringLiteral("autoSaveDone"), false);
}

void memorizeAutoSaveDone() {
    Group group(Store::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("autoSaveDone"), true);
}

void memorizeAutoSaveDeleted() {
    Group group(Store::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("autoSaveDone"), false);
}

int rememberAutoSaveSeconds() {
    Group group(Store::Native, QStringLiteral("general"));
    const QString key = QStringLiteral("autoSaveSeconds");
    const auto stored = readInteger(group, key);
    if (!stored) return 15;
    // 86400 and above stand for "off" and stay off; too large for an int still means off.
    if (*stored >= autoSaveOffSeconds) {
        return static_cast<int>(std::min<long long>(*stored, std::numeric_limits<int>::max()));
    }
    if (*stored < 1) {
        group.reportClamped(key, *stored, 1);
        return 1;
    }
    return static_cast<int>(*stored);
}

void memorizeAutoSaveSeconds(int seconds) {
    Group group(Store::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("autoSaveSeconds"), seconds);
}

bool rememberDarkMode() {
    Group group(Store::Native, QStringLiteral("general"));
    return readBoolOr(group, QStringLiteral("darkMode"), false);
}

void memorizeDarkMode(bool darkMode) {
    Group group(Store::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("darkMode"), darkMode);
}

bool rememberShowTutorialToolTips() {
    Group group(Store::Native, QStringLiteral("general"));
    return readBoolOr(group, QStringLiteral("showTutorialTooltips"), true);
}

void memorizeShowTutorialToolTips(bool show) {
    Group group(Store::Native, QStringLiteral("general"));
    group.setValue(QStringLiteral("showTutorialTooltips"), show);
}

// rangeManipulation, rangeManipulationWindow

bool colorizeGroupTreeAtInsert() {
    Group group(Store::Native, QStringLiteral("rangeManipulation"));
    return readBoolOr(group, QStringLiteral("colorizeGroupTreeAtInsert"), true);
}

QString customRangeTree(QByteArray* stamp) {
    Group group(Store::Ini, QStringLiteral("rangeManipulation"));
    takeStamp(group, QStringLiteral("customRangeTree"), stamp);
    return readTextOrResource(group, QStringLiteral("customRangeTree"), builtInRangeTreeResource,
                              QStringLiteral("the built-in tree"));
}

void memorizeCustomRangeTree(const QString& rangeTreeXml) {
    Group group(Store::Ini, QStringLiteral("rangeManipulation"));
    group.setValue(QStringLiteral("customRangeTree"), rangeTreeXml);
}

bool rememberUnselectItemsWithRightMouseButton() {
    Group group(Store::Native, QStringLiteral("rangeManipulation"));
    return readBoolOr(group, QStringLiteral("unselectCardWithRightButton"), false);
}

void memorizeUnselectItemsWithRightMouseButton(bool unselect) {
    Group group(Store::Native, QStringLiteral("rangeManipulation"));
    group.setValue(QStringLiteral("unselectCardWithRightButton"), unselect);
}

int rememberHideCombinationsBelowPixels() {
    Group group(Store::Native, QStringLiteral("rangeManipulation"));
    return readInt(group, QStringLiteral("hideCombinationsBelowPixelSize"), 20);
}

QSize handMatrixSize() {
    Group group(Store::Native, QStringLiteral("rangeManipulationWindow"));
    const QString key = QStringLiteral("handMatrixSize");
    const QSize fallback(450, 450);
    if (!group.contains(key)) return fallback;
    const QVariant value = group.value(key);
    if (value.type() != QVariant::Size) {
        group.reportUnreadable(key, QStringLiteral("450 x 450"));
        return fallback;
    }
    const QSize stored = value.toSize();
    const QSize clamped(std::clamp(stored.width(), 200, 9999),
                        std::clamp(stored.height(), 200, 9999));
    if (clamped != stored) {
        qCDebug(lcSettings).noquote()
            << "settings: value of rangeManipulationWindow/handMatrixSize outside"
            << "its limits, read as" << clamped;
    }
    return clamped;
}

void memorizeHandMatrixSize(const QSize& size) {
    Group group(Store::Native, QStringLiteral("rangeManipulationWindow"));
    group.setValue(QStringLiteral("handMatrixSize"), size);
}

// boardHits

void memorizeBoardHitSchemas(const QString& schemasJson) {
    Group group(Store::Ini, QStringLiteral("boardHits"));
    group.setValue(QStringLiteral("boardHitSchemas"), schemasJson);
}

std::optional<QString> storedBoardHitSchemas(QByteArray* stamp) {
    Group group(Store::Ini, QStringLiteral("boardHits"));
    takeStamp(group, QStringLiteral("boardHitSchemas"), stamp);
    if (!group.contains(QStringLiteral("boardHitSchemas"))) return std::nullopt;
    return group.value(QStringLiteral("boardHitSchemas")).toString();
}

int rememberSelectedBoardHitSchema() {
    Group group(Store::Native, QStringLiteral("boardHits"));
    const int index = readInt(group, QStringLiteral("boardHitSchemaIndex"), 1);
    qCDebug(lcSettings).nospace() << "from settings: " << index;
    return index;
}

std::optional<int> storedSelectedBoardHitSchema() {
    Group group(Store::Native, QStringLiteral("boardHits"));
    const auto stored = readInteger(group, QStringLiteral("boardHitSchemaIndex"));
    if (!stored) return std::nullopt;
    return static_cast<int>(std::clamp<long long>(*stored, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

void memorizeSelectedBoardHitSchema(int index) {
    qCDebug(lcSettings).nospace() << "to settings: " << index;
    Group group(Store::Native, QStringLiteral("boardHits"));
    group.setValue(QStringLiteral("boardHitSchemaIndex"), index);
}

// startupGroup

bool rememberLayoutFirstShown() {
    Group group(Store::Native, QStringLiteral("startupGroup"));
    return readBoolOr(group, QStringLiteral("layoutSelectionShown"), false);
}

void memorizeLayoutFirstShown(bool shown) {
    Group group(Store::Native, QStringLiteral("startupGroup"));
    group.setValue(QStringLiteral("layoutSelectionShown"), shown);
}

QVersionNumber rememberLastShownReleaseNotesVersionNumber() {
    Group group(Store::Native, QStringLiteral("startupGroup"));
    const QString key = QStringLiteral("lastShownReleaseNotesVersionNumber");
    const QVersionNumber fallback(2, 0, 0);
    const auto stored = readShortString(group, key);
    if (!stored) return fallback;
    const QVersionNumber version = QVersionNumber::fromString(*stored);
    if (version.isNull()) {
        group.reportUnreadable(key, fallback.toString());
        return fallback;
    }
    return version;
}

void memorizeLastShownReleaseNotesVersionNumber(const QVersionNumber& version) {
    Group group(Store::Native, QStringLiteral("startupGroup"));
    group.setValue(QStringLiteral("lastShownReleaseNotesVersionNumber"), version.toString());
}

bool rememberUserAskedForCorvane1TreeImport() {
    Group group(Store::Native, QStringLiteral("startupGroup"));
    return readBoolOr(group, QStringLiteral("userAskedForCorvane1TreeImport"), false);
}

void memorizeUserAskedForCorvane1TreeImport(bool asked) {
    Group group(Store::Native, QStringLiteral("startupGroup"));
    group.setValue(QStringLiteral("userAskedForCorvane1TreeImport"), asked);
}

// api, updateGroup

QString rememberBaseUrl() {
    Group group(Store::Native, QStringLiteral("api"));
    return readShortString(group, QStringLiteral("baseURL")).value_or(globals::websiteUrl);
}

QString rememberOnlineInstallerPath(bool beta) {
    Group group(Store::Native, QStringLiteral("api"));
    return beta ? readShortString(group, QStringLiteral("installerBetaURL"))
                      .value_or(globals::macBetaDownloadUrl)
                : readShortString(group, QStringLiteral("installerURL"))
                      .value_or(globals::macDownloadUrl);
}

bool rememberBetaMode() {
    Group group(Store::Native, QStringLiteral("updateGroup"));
    return readBoolOr(group, QStringLiteral("betaMode"), false);
}

int rememberUpdateIntervalInSeconds() {
    Group group(Store::Native, QStringLiteral("updateGroup"));
    return readInt(group, QStringLiteral("updateCheckIntervalInSeconds"), 10, 0, 36000);
}

void memorizeUpdateIntervalInSeconds(int seconds) {
    Group group(Store::Native, QStringLiteral("updateGroup"));
    group.setValue(QStringLiteral("updateCheckIntervalInSeconds"), seconds);
}

std::pair<QString, QVersionNumber> rememberDownloadedUpdate() {
    Group group(Store::Native, QStringLiteral("updateGroup"));
    const QString path = readShortString(group, QStringLiteral("downloadedUpdateLocalFilepath"))
                             .value_or(QString(""));
    const auto versionText = readShortString(group, QStringLiteral("downloadedUpdateVersion"));
    return {path, versionText ? QVersionNumber::fromString(*versionText) : QVersionNumber()};
}

void memorizeDownloadedUpdate(const QString& filePath, const QVersionNumber& version) {
    Group group(Store::Native, QStringLiteral("updateGroup"));
    group.setValue(QStringLiteral("downloadedUpdateLocalFilepath"), filePath);
    group.setValue(QStringLiteral("downloadedUpdateVersion"), version.toString());
}

// rangeTrainer

QString rememberTrainingSets(QByteArray* stamp) {
    Group group(Store::Ini, QStringLiteral("rangeTrainer"));
    takeStamp(group, QStringLiteral("trainingSets"), stamp);
    return readTextOrResource(group, QStringLiteral("trainingSets"), builtInTrainingSetsResource,
                              QStringLiteral("the built-in training sets"));
}

QString builtInTrainingSets() {
    return resourceText(builtInTrainingSetsResource);
}

void memorizeTrainingSets(const QString& trainingSetsJson) {
    Group group(Store::Ini, QStringLiteral("rangeTrainer"));
    group.setValue(QStringLiteral("trainingSets"), trainingSetsJson);
}

namespace {

const QString trainingSessionsKey = QStringLiteral("trainingSessions");

// After a write of the sessions' file, with no lock held (whoever is told may read the
// settings): a failure is told; once the file holds the sessions, the list an older version kept
// in the INI store (read until then, see rememberTrainingSessions) is dropped from there, and the
// end of what was unstored is told.
void sessionsWritten(const sessionsGuard::Outcome& outcome) {
    if (outcome.conflict) {
        // Settled on the GUI thread; what was unstored waits in the conflict now.
        if (outcome.hadUnstored && unstoredSettings().isEmpty()) emit storeWrites().allStored();
        return;
    }
    if (!outcome.written) {
        emit storeWrites().writeFailed();
        return;
    }
    {
        Group group(Store::Ini, QStringLiteral("rangeTrainer"));
        if (group.contains(trainingSessionsKey)) group.remove(trainingSessionsKey);
    }
    if (outcome.hadUnstored && unstoredSettings().isEmpty()) emit storeWrites().allStored();
}

// Writes the sessions' text to their file: a temporary file beside it takes the text and replaces
// the old file only once all of it is written, so a failed write leaves the old file as it was
// and the text unstored. True when the file holds the text.
bool storeUnstoredSessions() {
    if (!sessionsGuard::unstoredText()) return true;
    const sessionsGuard::Outcome outcome = sessionsGuard::writeUnstored();
    sessionsWritten(outcome);
    return outcome.written;
}

bool storeTrainingSessionsText(const QByteArray& trainingSessionsJson, bool changedHere) {
    sessionsGuard::Outcome outcome;
    {
        std::lock_guard<std::mutex> file(sessionsGuard::fileMutex());
        outcome = sessionsGuard::write(trainingSessionsJson, changedHere);
    }
    sessionsWritten(outcome);
    return outcome.written;
}

// The worker thread that writes queued session lists, one at a time, the newest queued one next.
// Started with the first list.
class SessionWriter {
public:
    static SessionWriter& instance() {
        static SessionWriter writer;
        return writer;
    }

    void queue(std::vector<backend::rangeTrainer::TrainingSession> sessions, bool changedHere) {
        std::unique_lock<std::mutex> lock(mutex);
        // A list that replaces one not yet written holds that one's changes too.
        pendingChanged = changedHere || (pending && pendingChanged);
        pending = std::move(sessions);
        if (!thread.joinable()) {
            thread = std::thread([this] { run(); });
            // Whatever is queued when the application object goes is written before.
            qAddPostRoutine([] { SessionWriter::instance().wait(); });
        }
        changed.notify_all();
    }

    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return !pending && !writing; });
    }

    ~SessionWriter() {
        {
            std::unique_lock<std::mutex> lock(mutex);
            stopping = true;
            changed.notify_all();
        }
        if (thread.joinable()) thread.join();
    }

private:
    SessionWriter() = default;

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return pending || stopping; });
            if (!pending) return;
            const std::vector<backend::rangeTrainer::TrainingSession> sessions =
                std::move(*pending);
            const bool changedHere = pendingChanged;
            pending.reset();
            writing = true;
            lock.unlock();
            try {
                storeTrainingSessionsText(
                    QByteArray::fromStdString(
                        backend::serialization::writeTrainingSessions(sessions)),
                    changedHere);
            } catch (const std::exception& error) {
                qCWarning(lcSettings).noquote()
                    << "settings: training sessions not written:" << error.what();
            }
            lock.lock();
            writing = false;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::vector<backend::rangeTrainer::TrainingSession>> pending;
    bool pendingChanged = false;
    bool writing = false;
    bool stopping = false;
    std::thread thread;
};

}  // namespace

QString trainingSessionsFile() {
    const QFileInfo ini(
        QSettings(QSettings::IniFormat, QSettings::UserScope, organization, application)
            .fileName());
    return ini.absolutePath() + QLatin1Char('/') + ini.completeBaseName() +
           QStringLiteral(".trainingSessions.json");
}

QString rememberTrainingSessions() {
    waitForTrainingSessionsWrite();
    // What a failed write left unstored is what this process goes on with.
    if (const std::optional<QByteArray> unstored = sessionsGuard::unstoredText())
        return QString::fromUtf8(*unstored);
    QFile file(trainingSessionsFile());
    if (file.exists()) {
        // Marked before the read: a write meanwhile makes the next check read again.
        const sessionsGuard::FileMark mark = sessionsGuard::markOf(file.fileName());
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll();
            sessionsGuard::setKnown(text, mark);
            return QString::fromUtf8(text);
        }
        // The next write would replace what could not be read: it is moved aside first (a rename
        // needs no read permission), and the list starts empty.
        const QString aside =
            file.fileName() + QStringLiteral(".unreadable-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        const bool kept = QFile::rename(file.fileName(), aside);
        qCWarning(lcSettings).noquote()
            << "settings: training sessions not read from" << file.fileName() << "-"
            << file.errorString() << (kept ? "- kept as " + aside : QStringLiteral("- not moved"));
        if (kept) sessionsGuard::setKnown(std::nullopt, sessionsGuard::FileMark());
        return QString("");
    }
    sessionsGuard::setKnown(std::nullopt, sessionsGuard::FileMark());
    // Sessions stored by an older version, until the first write puts them into the file.
    Group group(Store::Ini, QStringLiteral("rangeTrainer"));
    return readString(group, trainingSessionsKey).value_or(QString(""));
}

void memorizeTrainingSessions(const QString& trainingSessionsJson) {
    waitForTrainingSessionsWrite();
    storeTrainingSessionsText(trainingSessionsJson.toUtf8(), true);
}

void memorizeTrainingSessionsInBackground(
    std::vector<backend::rangeTrainer::TrainingSession> sessions, bool changedHere) {
    SessionWriter::instance().queue(std::move(sessions), changedHere);
}

void waitForTrainingSessionsWrite() {
    SessionWriter::instance().wait();
}

std::optional<TrainingSessionsConflict> takeTrainingSessionsConflict() {
    std::lock_guard<std::mutex> state(sessionsGuard::stateMutex());
    std::optional<TrainingSessionsConflict> found;
    std::swap(found, sessionsGuard::conflict());
    return found;
}

void acceptStoredTrainingSessions(const QByteArray& stamp) {
    std::lock_guard<std::mutex> state(sessionsGuard::stateMutex());
    sessionsGuard::known() = stamp;
    sessionsGuard::knownMark().reset();
}

bool trainingSessionsStoredElsewhere() {
    const QString path = trainingSessionsFile();
    const sessionsGuard::FileMark mark = sessionsGuard::markOf(path);
    std::optional<QByteArray> knownStamp;
    {
        std::lock_guard<std::mutex> state(sessionsGuard::stateMutex());
        knownStamp = sessionsGuard::known();
        // The very file this copy read or wrote: nobody stored since.
        if (!knownStamp || sessionsGuard::knownMark() == mark) return false;
    }
    std::optional<QByteArray> stored;
    QString error;
    // An unreadable file is left to the next write, which says so.
    if (!sessionsGuard::readStored(path, stored, error)) return false;
    const QByteArray now = sessionsGuard::stampOf(stored);
    std::lock_guard<std::mutex> state(sessionsGuard::stateMutex());
    if (now != sessionsGuard::known()) return true;
    // The same text in another file (or the mark was not taken): checked by its mark next time,
    // unless the file changed while it was read.
    if (sessionsGuard::markOf(path) == mark) sessionsGuard::knownMark() = mark;
    return false;
}

int rememberTrainingItemsForSession() {
    Group group(Store::Ini, QStringLiteral("rangeTrainer"));
    return readInt(group, QStringLiteral("numberOfTrainingItems"), 20, 1, 99);
}

void memorizeTrainingItemsForSession(int items) {
    Group group(Store::Ini, QStringLiteral("rangeTrainer"));
    group.setValue(QStringLiteral("numberOfTrainingItems"), items);
}

std::pair<int, Qt::SortOrder> rememberTrainingSessionTableSorting() {
    Group group(Store::Native, QStringLiteral("rangeTrainer"));
    const int column = readInt(group, QStringLiteral("trainingSessionTableSortColumn"), 0);
    const QString orderKey = QStringLiteral("trainingSessionTableSortOrder");
    Qt::SortOrder order = Qt::DescendingOrder;
    if (const auto stored = readInteger(group, orderKey)) {
        if (*stored == Qt::AscendingOrder || *stored == Qt::DescendingOrder) {
            order = static_cast<Qt::SortOrder>(*stored);
        } else {
            group.reportUnreadable(orderKey, QStringLiteral("descending"));
        }
    }
    return {column, order};
}

void memorizeTrainingSessionTableSorting(int column, Qt::SortOrder order) {
    Group group(Store::Native, QStringLiteral("rangeTrainer"));
    group.setValue(QStringLiteral("trainingSessionTableSortColumn"), column);
    group.setValue(QStringLiteral("trainingSessionTableSortOrder"), static_cast<int>(order));
}

// Window geometry

QRect windowRect(QWidget* widget, double marginFactor, const QString& groupName) {
    const QRect screen = geometryHelper::screenGeometry(widget);
    const int dx = static_cast<int>(screen.width() * marginFactor);
    const int dy = static_cast<int>(screen.height() * marginFactor);
    {
        Group group(Store::Native, groupName);
        const auto stored = readRect(group, QStringLiteral("rect"));
        if (stored && geometryHelper::onScreen(*stored)) return *stored;
    }
    return QRect(QPoint(screen.left() + dx, screen.top() + dy),
                 QPoint(screen.right() - dx, screen.bottom() - dy));
}

void memorizeWidgetAppearance(const QWidget* widget) {
    Group group(Store::Native, widget->objectName());
    group.setValue(QStringLiteral("rect"), QRect(widget->pos(), widget->size()));
    group.setValue(QStringLiteral("maximized"), widget->isMaximized());
}

void rememberWidgetAppearance(QWidget* widget) {
    const QString name = widget->objectName();
    auto& factors = windowMarginFactors();
    const auto found = factors.emplace(name, 0.0).first;
    const QRect rect = windowRect(widget, found->second, name);
    widget->move(rect.topLeft());
    widget->resize(rect.width(), rect.height());
    bool maximized = false;
    bool storedPlace = false;
    {
        Group group(Store::Native, name);
        maximized = readBoolOr(group, QStringLiteral("maximized"), false);
        const auto stored = readRect(group, QStringLiteral("rect"));
        storedPlace = stored && geometryHelper::onScreen(*stored);
        // A default rectangle without margins gives the whole available area to the client
        // area, which pushes the frame (and the buttons at the bottom) off the screen: such a
        // window opens maximised instead, frame included. A window of fixed size keeps it.
        const QLayout* layout = widget->layout();
        const bool fixedSize =
            widget->minimumSize() == widget->maximumSize() ||
            (layout != nullptr && layout->sizeConstraint() == QLayout::SetFixedSize);
        if (!maximized && !fixedSize && found->second <= 0.0) maximized = !storedPlace;
    }
    if (maximized) {
        widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
        return;
    }
    // The window's final size (its layout's, at least its minimum) is known when it is shown:
    // then it is brought inside the available area, a window without a stored place centred on
    // the main window.
    geometryHelper::placeWhenShown(widget, !storedPlace);
}

void memorizeMainWindowAppearance(const QMainWindow* window) {
    memorizeWidgetAppearance(window);
    Group group(Store::Native, window->objectName());
    group.setValue(QStringLiteral("dockState"), window->saveState());
}

void rememberMainWindowAppearance(QMainWindow* window) {
    rememberWidgetAppearance(window);
    std::optional<QByteArray> state;
    {
        Group group(Store::Native, window->objectName());
        state = readByteArray(group, QStringLiteral("dockState"));
    }
    if (!state) return;
    if (!window->restoreState(*state)) {
        qCDebug(lcSettings).noquote()
            << "settings: dock state of" << window->objectName() << "not accepted by the window";
    }
}

// Docking arrangement

void memorizeAdvancedDockAppearance(const QString& groupName,
                                    const dock::ContainerWidget& container) {
    Group group(Store::Native, groupName);
    group.setValue(QStringLiteral("advancedDockState"), container.saveState());
}

void rememberAdvancedDockAppearance(const QString& groupName, dock::ContainerWidget& container,
                                    bool& found) {
    found = false;
    std::optional<QByteArray> state;
    {
        Group group(Store::Native, groupName);
        state = readByteArray(group, QStringLiteral("advancedDockState"));
    }
    if (!state) return;
    found = container.restoreState(*state);
    if (!found) {
        qCDebug(lcSettings).noquote()
            << "settings: docking arrangement of" << groupName << "not accepted by the container";
    }
}

}  // namespace ui::settingsHelper
