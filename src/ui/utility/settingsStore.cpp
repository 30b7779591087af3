#include "ui/utility/settingsStore.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <string_view>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

#include "ui/utility/fileSaving.h"
#include "ui/utility/logging.h"
#include "ui/utility/processHelpers.h"
#include "ui/utility/unreadableTextBackup.h"

namespace ui::settingsStore {

// The settings class, on a full disk, can write a short file and still report success (the last
// bytes are lost while its temporary file is committed), and keeps a write it refused (a full
// disk, a file it may not write) in the copy of the file it shares within the process, to make it
// at the next use of that file by any settings object, a mere read included. A write is therefore
// made under a second name of the store file, new for each write, and that file is checked before
// it is renamed into the store's place: the store only ever changes under the lock across copies,
// by a file that read back whole. The last store that read back whole is kept beside it
// ("<store>.lastgood", a file of its own written whole and then renamed into place, so that
// damage done to the store in place never reaches it): a store found short at the first opening
// or before a write is replaced by it.
//
// The write, its read-back and the copy are made under one lock file beside the store that every
// copy takes, so that a check only ever sees the store its own write made and the last good copy
// is always the newest store that read back whole, whichever copy wrote it. A store that is a
// symbolic link is followed to the file it names: the lock, the checks and the last good copy
// belong to that file, and the link stays a link.

QString causeText(Cause cause, const QString& file) {
    switch (cause) {
        case Cause::LockHeld:
            return QCoreApplication::translate("ui::settingsStore",
                                               "another running Corvane is writing its settings");
        case Cause::ReadOnly:
            return QCoreApplication::translate("ui::settingsStore", "the file is read-only");
        case Cause::DiskFull:
            return QCoreApplication::translate("ui::settingsStore", "the disk is full");
        case Cause::FolderReadOnly:
            if (file.isEmpty())
                return QCoreApplication::translate("ui::settingsStore", "its folder is read-only");
            return QCoreApplication::translate("ui::settingsStore", "the folder %1 is read-only")
                .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
        case Cause::Unreachable:
            return QCoreApplication::translate("ui::settingsStore", "the system cannot open it");
        case Cause::DeviceError:
            return QCoreApplication::translate("ui::settingsStore",
                                               "the device did not confirm the write");
        case Cause::None:
            break;
    }
    return QString();
}

QString failureText(const QString& file, Cause cause, const QString& systemError) {
    const QString said = systemError.trimmed();
    return QDir::toNativeSeparators(file) + QStringLiteral(": ") +
           (said.isEmpty() ? causeText(cause, file) : said);
}

Cause refusedCause(const QString& file) {
    const QFileInfo info(file);
    if (info.exists() && !info.isWritable()) return Cause::ReadOnly;
    if (!QFileInfo(info.absolutePath()).isWritable()) return Cause::FolderReadOnly;
    return Cause::None;
}

QByteArray stampOf(const std::optional<QString>& text) {
    return text ? QCryptographicHash::hash(text->toUtf8(), QCryptographicHash::Sha256)
                : QByteArray();
}

QString temporaryName(const QString& file) {
    static std::atomic<int> writes{0};
    // Where the system does not say when this process started, 0 stands for it (a check then
    // keeps the files of any running process of the id).
    static const unsigned long long startTicks =
        processHelpers::processStartTicks(QCoreApplication::applicationPid()).value_or(0);
    return file + QStringLiteral(".writing-%1-%2-%3")
                      .arg(QCoreApplication::applicationPid())
                      .arg(startTicks)
                      .arg(++writes);
}

bool placed(fileSaving::Result result, const QString& file, const QString& error) {
    if (result == fileSaving::Result::NotSynced)
        qCWarning(lcSettings).noquote() << "settings:" << fileSaving::notSyncedText(file, error);
    return fileSaving::placed(result);
}

namespace {

void merge(Entries& into, const Entries& newer) {
    for (const auto& entry : newer) into[entry.first] = entry.second;
}

QString lastGoodPath(const QString& file) {
    return file + QStringLiteral(".lastgood");
}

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
    const QString step = temporaryName(file);
    // The copy's own file, not a link to it.
    const QByteArray copied = QFile::encodeName(fileSaving::linkTarget(copy));
    if (::link(copied.constData(), QFile::encodeName(step).constData()) == 0) {
        if (::rename(QFile::encodeName(step).constData(), QFile::encodeName(file).constData()) ==
            0) {
            return fileSaving::syncFolderOf(file);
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
    // A store whose last key was removed is empty, and so is the last good copy made of it.
    if (bytes.isEmpty() && lastGood && lastGood->isEmpty()) return false;
    if (!readsWhole(bytes, -1)) return true;
    return lastGood && bytes.size() < lastGood->size() && lastGood->startsWith(bytes);
}

// Keeps the bytes that read back whole as the last good copy; false when that failed.
bool keepLastGood(const QString& file, const QByteArray& bytes) {
    const QString copy = lastGoodPath(file);
    if (!sameFile(file, copy)) {
        const std::optional<QByteArray> kept = contentsOf(copy);
        if (kept && *kept == bytes) return true;
    }
    QString error;
    // A copy that is a link stays one: its target takes the bytes.
    if (placed(fileSaving::writeThrough(copy, temporaryName, bytes, &error), copy, error))
        return true;
    qCWarning(lcSettings).noquote()
        << "settings: no last good copy of" << file << "could be kept -" << error;
    return false;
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

// Why the system refused a change of a file: its permissions or its folder's (or a flag that
// keeps either unchanged), else its room.
Cause causeOfErrno(int error, const QString& file) {
    if (error == EIO) return Cause::DeviceError;
    if (error != EACCES && error != EPERM && error != EROFS) return Cause::DiskFull;
    const Cause refused = refusedCause(file);
    return refused == Cause::None ? Cause::ReadOnly : refused;
}

// The file the store's name leads to (fileSaving::linkTarget), error the system's refusal. The
// name's own folders are made first where they are missing (a first start), through the system,
// which follows the links on the way: a link into a missing folder stays refused.
QString reachedFile(const QString& name, int& error) {
    QString file = fileSaving::linkTarget(name, &error);
    if (error != ENOENT) return file;
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) QDir().mkpath(name.left(slash));
    file = fileSaving::linkTarget(name, &error);
    return file;
}

// Puts the file in the place of another at once (a rename over it); the cause when it failed.
bool replaceFile(const QString& from, const QString& to, Cause& cause) {
#if defined(Q_OS_UNIX)
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) {
        // The new name on the device as well. The file holds the new text already, whatever
        // the sync says: a failed sync is told as what it is, and nothing waits unstored for it.
        QString syncError;
        if (!fileSaving::syncFolderOf(to, &syncError))
            placed(fileSaving::Result::NotSynced, to, syncError);
        return true;
    }
    cause = causeOfErrno(errno, to);
    return false;
#else
    QFile::remove(to);
    if (QFile::rename(from, to)) return true;
    cause = Cause::ReadOnly;
    return false;
#endif
}

// Whether new files may be made in the file's folder.
bool folderWritable(const QString& file) {
    return QFileInfo(QFileInfo(file).absolutePath()).isWritable();
}

}  // namespace

namespace {

// The wait the writes share while a SharedLockWait lives.
struct SharedWait {
    int scopes = 0;
    // Set by the first write that had to wait: none waits past it.
    std::optional<std::chrono::steady_clock::time_point> end;
    bool endless = false;
    // A lock was found held: no write waits again.
    bool foundHeld = false;
};

std::mutex& sharedWaitMutex() {
    static std::mutex mutex;
    return mutex;
}

SharedWait& sharedWait() {
    static SharedWait wait;
    return wait;
}

// The wait a write may take now, of its own bound.
int sharedWaitLeft(int own) {
    std::lock_guard<std::mutex> lock(sharedWaitMutex());
    SharedWait& shared = sharedWait();
    if (shared.scopes == 0) return own;
    if (shared.foundHeld) return 0;
    const auto now = std::chrono::steady_clock::now();
    if (!shared.end && !shared.endless) {
        if (own < 0) {
            shared.endless = true;
        } else {
            shared.end = now + std::chrono::milliseconds(own);
        }
        return own;
    }
    if (shared.endless) return own;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*shared.end - now).count();
    const int bounded = static_cast<int>(std::max<long long>(0, left));
    return own < 0 ? bounded : std::min(own, bounded);
}

void sharedWaitFoundHeld() {
    std::lock_guard<std::mutex> lock(sharedWaitMutex());
    if (sharedWait().scopes != 0) sharedWait().foundHeld = true;
}

}  // namespace

SharedLockWait::SharedLockWait() {
    std::lock_guard<std::mutex> lock(sharedWaitMutex());
    if (sharedWait().scopes++ == 0) sharedWait() = SharedWait{1};
}

SharedLockWait::~SharedLockWait() {
    std::lock_guard<std::mutex> lock(sharedWaitMutex());
    if (--sharedWait().scopes == 0) sharedWait() = SharedWait{};
}

FileLock::FileLock(const QString& file, int waitMilliseconds, const std::function<void()>& waiting)
    : lock_(file + QStringLiteral(".writelock")) {
    lock_.setStaleLockTime(Store::staleLockMilliseconds);
    if (lock_.tryLock(0)) {
        held_ = true;
        return;
    }
    // Only another program's lock is worth waiting for; a lock file that cannot be made (a full
    // disk, no permission) fails at once.
    if (lock_.error() == QLockFile::LockFailedError && waitMilliseconds != 0) {
        const int wait = sharedWaitLeft(waitMilliseconds);
        if (wait != 0) {
            if (waiting) waiting();
            held_ = lock_.tryLock(wait);
            if (held_) return;
        }
    }
    switch (lock_.error()) {
        case QLockFile::LockFailedError:
            cause_ = Cause::LockHeld;
            sharedWaitFoundHeld();
            break;
        case QLockFile::PermissionError:
            // The lock is a new file in the store's folder.
            cause_ = folderWritable(file) ? Cause::ReadOnly : Cause::FolderReadOnly;
            break;
        default:
            cause_ = folderWritable(file) ? Cause::DiskFull : Cause::FolderReadOnly;
            break;
    }
}

FileLock::~FileLock() {
    if (held_) lock_.unlock();
}

Store::Store(const QString& fileName, bool guarded, Opener opener, QObject* parent)
    : QObject(parent), fileName_(fileName), guarded_(guarded), opener_(std::move(opener)) {}

Store::~Store() = default;

std::unique_ptr<QSettings> Store::Open() const {
    if (opener_) return opener_();
    return std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
}

bool Store::restoreLastGood(const QString& file, const char* why) {
    const QString lastGood = lastGoodPath(file);
    const std::optional<QByteArray> good = contentsOf(lastGood);
    if (!good || !readsWhole(*good, -1)) {
        qCWarning(lcSettings).noquote()
            << "settings:" << file << why << "- no last good store to put back";
        return false;
    }
    // Written as a file of its own; on a full disk as another name of the copy.
    QString error;
    const bool restored =
        placed(fileSaving::writeThrough(file, temporaryName, *good, &error), file, error) ||
        linkInPlace(lastGood, file);
    qCWarning(lcSettings).noquote()
        << "settings:" << file << why << "-"
        << (restored ? QStringLiteral("the last good store was put back")
                     : QStringLiteral("the last good store could not be put back"));
    if (restored) {
        // What was written after the copy was made is no longer in the store; what is still
        // unstored is newer than that. Its shared values wait with the bases they were written
        // over, which the store holds again.
        Entries lost = unsecured_;
        merge(lost, unstored_);
        std::map<QString, QByteArray> bases = unsecuredBases_;
        for (const auto& base : waitingBases_) bases[base.first] = base.second;
        unsecured_.clear();
        unsecuredBases_.clear();
        unstored_ = std::move(lost);
        waitingBases_ = std::move(bases);
    }
    return restored;
}

Store::Repair Store::repairIfCutShort(const QString& file) {
    const std::optional<QByteArray> bytes = contentsOf(file);
    if (!bytes) return Repair::NotNeeded;
    const QString lastGood = lastGoodPath(file);
    if (!QFileInfo::exists(lastGood)) return Repair::NotNeeded;
    if (!cutShort(*bytes, contentsOf(lastGood))) return Repair::NotNeeded;
    return restoreLastGood(file, "was cut short") ? Repair::Restored : Repair::Failed;
}

bool Store::CheckOnce() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (checked_) return false;
    return CheckNow();
}

namespace {

// A temporary file that a write of the file made beside it (see temporaryName, with what the
// settings class makes beside such a file: its ".lock" and the temporary file of its commit), by
// its writer: the process id and when that process started (nothing in the name an older version
// gave it, "<file>.writing-<pid>-<n>").
struct LeftTemporary {
    QString path;
    qint64 pid = 0;
    std::optional<unsigned long long> startTicks;
};

// A number as temporaryName writes it: decimal digits without a leading zero.
bool writtenNumber(const QString& text, unsigned long long& value) {
    if (text.isEmpty() || text.size() > 20 || (text.size() > 1 && text.at(0) == QLatin1Char('0')))
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    bool ok = false;
    value = text.toULongLong(&ok);
    return ok;
}

// The ending the settings class gives what it makes beside a file it writes: its lock (".lock")
// and the temporary file of its commit (".XXXXXX", six letters or digits).
bool settingsClassEnding(const QString& ending) {
    if (ending == QLatin1String("lock")) return true;
    if (ending.size() != 6) return false;
    for (const QChar c : ending) {
        if (!(c >= QLatin1Char('a') && c <= QLatin1Char('z')) &&
            !(c >= QLatin1Char('A') && c <= QLatin1Char('Z')) &&
            !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    }
    return true;
}

// The writer named by what follows "<file>.writing-" in a name this program gives its temporary
// files: "<pid>-<start>-<n>" (an older version's "<pid>-<n>"), with the settings class's ending
// or none. Any other name is not this program's, and nothing is found.
std::optional<LeftTemporary> writerOfTemporary(const QString& path, const QString& rest) {
    const QStringList parts = rest.split(QLatin1Char('.'));
    if (parts.size() > 2 || (parts.size() == 2 && !settingsClassEnding(parts.at(1))))
        return std::nullopt;
    const QStringList fields = parts.at(0).split(QLatin1Char('-'));
    if (fields.size() != 2 && fields.size() != 3) return std::nullopt;
    unsigned long long numbers[3] = {0, 0, 0};
    for (int i = 0; i < fields.size(); ++i) {
        if (!writtenNumber(fields.at(i), numbers[i])) return std::nullopt;
    }
    if (numbers[0] == 0 ||
        numbers[0] > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        return std::nullopt;
    LeftTemporary left{path, static_cast<qint64>(numbers[0]), std::nullopt};
    if (fields.size() == 3) left.startTicks = numbers[1];
    return left;
}

// The temporary files this program's writes left beside the file (a store, its last good copy,
// the training sessions' file) in its folder. Only names this program makes are found: a file the
// user named like the file with another ending (a backup of it) is never one of them.
std::vector<LeftTemporary> temporariesBeside(const QString& file) {
    const QFileInfo target(file);
    const QString prefix = target.fileName() + QStringLiteral(".writing-");
    std::vector<LeftTemporary> found;
    const QStringList names =
        QDir(target.absolutePath())
            .entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    std::vector<LeftTemporary> endings;
    for (const QString& name : names) {
        if (!name.startsWith(prefix)) continue;
        const QString path = target.absolutePath() + QLatin1Char('/') + name;
        const QString rest = name.mid(prefix.size());
        std::optional<LeftTemporary> left = writerOfTemporary(path, rest);
        if (!left) continue;
        const int dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0) {
            found.push_back(*left);
            continue;
        }
        // The settings class makes its lock and commit file only beside the file it writes, and
        // a write makes that file (the program's own name) before the class writes it: an
        // ending without its file beside it is a name of the user's ("<name>.backup").
        if (names.contains(prefix + rest.left(dot))) endings.push_back(*left);
    }
    // The endings go before the files they belong to: a removal cut short leaves none alone.
    endings.insert(endings.end(), found.begin(), found.end());
    return endings;
}

// The temporary files of writes of the file: beside it, and for a file that is a symbolic link
// also beside its target (where they are made).
std::vector<LeftTemporary> temporariesOf(const QString& file) {
    std::vector<LeftTemporary> found = temporariesBeside(file);
    const QString target = fileSaving::linkTarget(file);
    const QFileInfo name(file);
    const QFileInfo reached(target);
    // A file that is no link, in a folder reached through a link, is found once.
    const bool same = reached.fileName() == name.fileName() &&
                      QFileInfo(reached.absolutePath()).canonicalFilePath() ==
                          QFileInfo(name.absolutePath()).canonicalFilePath();
    if (!same) {
        for (LeftTemporary& left : temporariesBeside(target)) found.push_back(std::move(left));
    }
    return found;
}

// Whether the writer of a temporary file may still run: a process of its id runs and started
// when its writer did (clock ticks after boot against clock ticks after boot: no step of the wall
// clock changes either). A name without the start (an older version's) is kept while any process
// of its id runs; a process id alone is no proof that the writer ended.
bool writerMayRun(const LeftTemporary& left, QString* whyEnded = nullptr) {
#if defined(Q_OS_UNIX)
    if (::kill(static_cast<pid_t>(left.pid), 0) != 0 && errno != EPERM) {
        if (whyEnded != nullptr)
            *whyEnded = QStringLiteral("process %1, which no longer runs").arg(left.pid);
        return false;
    }
    if (!left.startTicks) return true;
    const std::optional<unsigned long long> started = processHelpers::processStartTicks(left.pid);
    // Where the system does not say when the process started, it may be the writer.
    if (!started || *left.startTicks == 0 || *started == *left.startTicks) return true;
    if (whyEnded != nullptr) {
        *whyEnded = QStringLiteral(
                        "process %1 started at tick %2, which no longer runs (a "
                        "process started at tick %3 has its id now)")
                        .arg(left.pid)
                        .arg(*left.startTicks)
                        .arg(*started);
    }
    return false;
#else
    Q_UNUSED(left)
    Q_UNUSED(whyEnded)
    return true;
#endif
}

}  // namespace

void removeLeftTemporaries(const QString& file) {
    for (const LeftTemporary& left : temporariesOf(file)) {
        QString ended;
        if (writerMayRun(left, &ended)) continue;
        QFile leftFile(left.path);
        const bool removed = leftFile.remove();
        qCWarning(lcSettings).noquote()
            << "settings:" << left.path << "- the temporary file of a write of" << ended
            << (removed ? QStringLiteral("- removed")
                        : QStringLiteral("- could not be removed: ") + leftFile.errorString());
    }
}

void Store::removeLeftSecondNames(const QString& file) {
    removeLeftTemporaries(file);
    removeLeftTemporaries(lastGoodPath(file));
}

namespace {

// The store's text without the lines the settings class cannot read as they stand: a line that
// ends inside a quote, or after a backslash that joins it to the next, runs on into the lines
// after it, which are then read as part of its value and never as their own keys (the class
// itself writes every value on one line, its quotes closed and its line feeds escaped). Nothing
// when every line stands alone.
std::optional<QByteArray> withoutRunOnLines(const QByteArray& text) {
    QByteArray kept;
    bool found = false;
    int start = 0;
    while (start < text.size()) {
        int end = text.indexOf('\n', start);
        const int next = end < 0 ? text.size() : end + 1;
        if (end < 0) end = text.size();
        // Carriage returns and spaces are no part of what a line says here.
        int last = end;
        while (last > start && text.at(last - 1) == '\r') --last;
        int first = start;
        while (first < last && (text.at(first) == ' ' || text.at(first) == '\t')) ++first;
        bool quoted = false;
        bool joined = false;
        // A comment line is read to its end, whatever it holds.
        if (first < last && text.at(first) != ';') {
            for (int i = first; i < last; ++i) {
                const char c = text.at(i);
                if (c == '\\') {
                    if (i + 1 == last) joined = true;
                    ++i;
                } else if (c == '"') {
                    quoted = !quoted;
                }
            }
        }
        if (quoted || joined) {
            found = true;
        } else {
            kept.append(text.constData() + start, next - start);
        }
        start = next;
    }
    if (!found) return std::nullopt;
    return kept;
}

// Keeps the store's bytes as they are in a file of the data folder, or, where that folder
// refuses it, beside the store; the file's path, or empty.
QString keepWholeStore(const QString& file, const QByteArray& bytes, const QString& besideEnding) {
    const QFileInfo info(file);
    QString kept = unreadableTextBackup::keepBytes(info.completeBaseName(), info.suffix(), bytes);
    if (kept.isEmpty()) {
        const QString beside =
            file + besideEnding +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        QString error;
        if (placed(fileSaving::writeNew(beside, temporaryName, bytes, &error), beside, error))
            kept = beside;
    }
    return kept;
}

}  // namespace

void Store::mendRunOnLines(const QString& file) {
    const std::optional<QByteArray> bytes = contentsOf(file);
    // A store cut short inside its last line is kept as such.
    if (!bytes || !bytes->endsWith('\n')) return;
    const std::optional<QByteArray> mended = withoutRunOnLines(*bytes);
    if (!mended) return;
    // Nothing of the file is changed before the whole of it is kept.
    const QString kept = keepWholeStore(file, *bytes, QStringLiteral(".unreadable-"));
    bool written = false;
    QString error;
    if (!kept.isEmpty()) {
        written =
            placed(fileSaving::writeThrough(file, temporaryName, *mended, &error), file, error);
    }
    qCWarning(lcSettings).noquote()
        << "settings:" << file << "holds lines that run on into the lines after them - kept in"
        << (kept.isEmpty() ? QStringLiteral("no file (the copy failed)") : kept)
        << (written          ? QStringLiteral("- the lines were left out")
            : kept.isEmpty() ? QStringLiteral("- the file stays as it is")
                             : QStringLiteral("- the file could not be mended: ") + error);
    cutShort_ = CutShort{file, kept, true, written};
}

void Store::noteCutShortWithoutCopy(const QString& file) {
    if (QFileInfo::exists(lastGoodPath(file))) return;
    const std::optional<QByteArray> bytes = contentsOf(file);
    // An empty store may be one whose last key was removed: only a store that ends inside a
    // line is surely cut short.
    if (!bytes || bytes->isEmpty() || bytes->endsWith('\n')) return;
    // Kept byte for byte.
    QString kept = keepWholeStore(file, *bytes, QStringLiteral(".cut-short-"));
    qCWarning(lcSettings).noquote()
        << "settings:" << file << "was cut short and has no last good copy - kept in"
        << (kept.isEmpty() ? QStringLiteral("no file (the copy failed)") : kept);
    cutShort_ = CutShort{file, kept};
}

std::optional<Store::CutShort> Store::TakeCutShort() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::optional<CutShort> taken;
    std::swap(taken, cutShort_);
    return taken;
}

bool Store::CheckNow() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    checked_ = true;
    if (!guarded_) return false;
    const QString file = fileSaving::linkTarget(fileName_);
    const bool exists = QFileInfo::exists(file);
    if (!exists && temporariesBeside(file).empty()) return false;
    FileLock fileLock(file, lockWait_, waitingForLock_);
    if (!fileLock.held()) {
        qCWarning(lcSettings).noquote()
            << "settings:" << file << "not checked -" << causeText(fileLock.cause(), file);
        return false;
    }
    // Under the store's lock no running copy writes it, and every write makes and removes its
    // second names under that lock: those left are of copies that ended in a write (a kill, a
    // crash). The writer's process is asked as well, in case a write outlived its lock's bound.
    removeLeftSecondNames(file);
    if (!exists) return false;
    const Repair repair = repairIfCutShort(file);
    if (repair == Repair::NotNeeded) noteCutShortWithoutCopy(file);
    if (repair != Repair::Failed && !cutShort_) mendRunOnLines(file);
    return repair == Repair::Restored;
}

bool Store::writeThroughSecondName(const QString& file, const Entries& written,
                                   const std::map<QString, QByteArray>& bases, Cause& cause) {
    const bool existed = QFileInfo::exists(file);
    // What the settings class would refuse, refused before it is asked.
    if (const Cause refused = refusedCause(file); refused != Cause::None) {
        qCWarning(lcSettings).noquote() << "settings:" << file << "-" << causeText(refused, file);
        cause = refused;
        return false;
    }
    const QString next = temporaryName(file);
#if defined(Q_OS_UNIX)
    const bool linked = existed && ::link(QFile::encodeName(file).constData(),
                                          QFile::encodeName(next).constData()) == 0;
#else
    const bool linked = false;
#endif
    bool stored = false;
#if defined(Q_OS_UNIX)
    // The settings class's own files beside the second name (its lock, its commit file) are only
    // ever made with the second name there: a check tells them from a user's by it.
    if (!existed) {
        const int made = ::open(QFile::encodeName(next).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made < 0) {
            cause = causeOfErrno(errno, file);
            return false;
        }
        ::close(made);
    }
#endif
    if (existed && !linked) {
        const std::optional<QByteArray> bytes = contentsOf(file);
        // The store's temporary file, made by this process: its folder is synced with the rename.
        if (!bytes || !fileSaving::placed(fileSaving::write(next, *bytes))) {
            cause = Cause::DiskFull;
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
    if (afterWrite_) afterWrite_();
    if (settings->status() != QSettings::NoError) {
        qCWarning(lcSettings).noquote() << "settings:" << file << "could not be written";
        cause = Cause::DiskFull;
    } else {
        const int entries = settings->allKeys().size();
        const std::optional<QByteArray> bytes = contentsOf(next);
        if (!bytes || !readsWhole(*bytes, entries)) {
            qCWarning(lcSettings).noquote()
                << "settings:" << file << "came out short - the store was kept as it was";
            cause = Cause::DiskFull;
        } else if (QString syncError; !fileSaving::syncFile(next, &syncError)) {
            // The device did not confirm the new store: the old one stays in its place.
            qCWarning(lcSettings).noquote()
                << "settings:" << file << "could not be synced -" << syncError;
            cause = Cause::DeviceError;
            systemError_ = syncError;
        } else {
            markAsChanged(next, file);
            stored = replaceFile(next, file, cause);
            if (!stored) {
                qCWarning(lcSettings).noquote() << "settings:" << file << "could not be replaced";
            } else if (keepLastGood(file, *bytes)) {
                unsecured_.clear();
                unsecuredBases_.clear();
            } else {
                merge(unsecured_, written);
                for (const auto& base : bases) unsecuredBases_[base.first] = base.second;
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

void Store::checkShared(QSettings& settings, Entries& written, const SharedEntries& shared,
                        std::map<QString, QByteArray>& bases, Written& result,
                        std::vector<QString>& found) {
    for (const auto& item : shared) {
        const QString& key = item.first;
        const Shared& value = item.second;
        const bool own = bases.count(key) != 0;
        std::optional<QString> stored;
        if (settings.contains(key)) stored = settings.value(key).toString();
        const QByteArray now = stampOf(stored);
        if (stored && *stored == value.text) {
            // The store holds this very text (this copy's write, or the same text of another).
            written.erase(key);
            if (own) {
                result.stamps[key] = now;
            } else {
                advanced_[key] = {value.base, now};
                unstored_.erase(key);
                waitingBases_.erase(key);
            }
            continue;
        }
        if (now == value.base) {
            // Nobody else wrote since: an unchanged value need not be written again.
            if (!value.changedHere) {
                written.erase(key);
                result.stamps[key] = now;
            }
            continue;
        }
        // Another copy stored its own since: never written over unseen.
        written.erase(key);
        Conflict conflict{key, value.text, stored, now, value.changedHere, value.base};
        if (own) {
            // Its owner settles it now: an earlier text of its that waited goes with it.
            result.stamps[key] = now;
            result.conflicts.push_back(std::move(conflict));
            unstored_.erase(key);
            waitingBases_.erase(key);
        } else {
            // It waits for its owner now, not for the next write.
            conflicts_[key] = std::move(conflict);
            unstored_.erase(key);
            waitingBases_.erase(key);
            found.push_back(key);
        }
    }
}

Written Store::Write(QSettings& settings, const Entries& entries, const SharedEntries& shared) {
    Written result;
    std::vector<QString> found;
    bool hadUnstored = false;
    bool allStoredNow = false;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        hadUnstored = !unstored_.empty() || !conflicts_.empty();
        // The write's own shared values, with the bases this copy knows; a value of its that
        // waited and was stored since stands for its base.
        SharedEntries own = shared;
        std::map<QString, QByteArray> ownBases;
        for (auto& item : own) {
            const auto advanced = advanced_.find(item.first);
            if (advanced != advanced_.end()) {
                if (advanced->second.first == item.second.base) {
                    item.second.base = advanced->second.second;
                    if (stampOf(item.second.text) == item.second.base)
                        item.second.changedHere = false;
                }
                // The owner learns the stamp from this write.
                advanced_.erase(advanced);
            }
            // A text of this copy's that waited, or waits for an answer, is a change of its own.
            if (waitingBases_.count(item.first) != 0 || conflicts_.count(item.first) != 0)
                item.second.changedHere = true;
            ownBases[item.first] = item.second.base;
            // Written again by its owner: an earlier conflict is settled by this write.
            conflicts_.erase(item.first);
        }
        // A plain write of a key replaces what waited under it, unchecked as asked.
        for (const auto& entry : entries) waitingBases_.erase(entry.first);
        // What this write leaves unstored when it fails: its own entries the check kept.
        // An unchanged shared value needs no write: it never waits.
        Entries kept = entries;
        for (const auto& item : own) {
            if (item.second.changedHere && item.second.waitsWhenUnstored)
                kept[item.first] = item.second.text;
        }

        int unreachable = 0;
        const QString file = reachedFile(fileName_, unreachable);
        systemError_.clear();
        // After a failure on another copy's lock, a write does not wait again: what it cannot
        // store waits for the next one.
        const int wait = cause_ == Cause::LockHeld && !unstored_.empty() ? 0 : lockWait_;
        Cause cause = Cause::None;
        bool stored = false;
        std::optional<FileLock> fileLock;
        if (guarded_ && unreachable == 0) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            fileLock.emplace(file, wait, waitingForLock_);
        }
        if (guarded_ && unreachable != 0) {
            // Nothing is written anywhere else than where the name leads.
            cause = Cause::Unreachable;
            systemError_ = QString::fromLocal8Bit(std::strerror(unreachable));
            qCWarning(lcSettings).noquote()
                << "settings:" << fileName_ << "cannot be opened -" << systemError_;
        } else if (fileLock && !fileLock->held()) {
            cause = fileLock->cause();
        } else if (guarded_ && repairIfCutShort(file) == Repair::Failed) {
            cause = folderWritable(file) ? Cause::DiskFull : Cause::FolderReadOnly;
        } else {
            Entries written = unstored_;
            merge(written, entries);
            SharedEntries checked = own;
            for (const auto& base : waitingBases_) {
                if (checked.count(base.first) != 0) continue;
                const auto waiting = unstored_.find(base.first);
                if (waiting == unstored_.end() || !waiting->second) continue;
                checked[base.first] = Shared{waiting->second->toString(), base.second, true};
            }
            for (const auto& item : own) written[item.first] = item.second.text;
            if (!checked.empty()) {
                // The store as the last writer (this copy or another) left it.
                settings.sync();
                checkShared(settings, written, checked, ownBases, result, found);
                for (const Conflict& conflict : result.conflicts) kept.erase(conflict.key);
                for (auto item = own.begin(); item != own.end();) {
                    item = written.count(item->first) == 0 ? own.erase(item) : std::next(item);
                }
            }
            if (written.empty()) {
                // Nothing left to write: the store stays as it is.
                stored = true;
            } else if (guarded_) {
                std::map<QString, QByteArray> bases;
                for (const auto& item : checked) {
                    if (written.count(item.first) != 0) bases[item.first] = item.second.base;
                }
                stored = writeThroughSecondName(file, written, bases, cause);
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
                if (afterWrite_) afterWrite_();
                stored = settings.status() == QSettings::NoError;
                if (!stored) cause = Cause::DiskFull;
            }
            if (stored) {
                for (const auto& item : own) result.stamps[item.first] = stampOf(item.second.text);
                // Values that waited are stored: their owners' bases stand for them now.
                for (const auto& base : waitingBases_) {
                    if (written.count(base.first) == 0 || own.count(base.first) != 0) continue;
                    const auto value = written.find(base.first);
                    if (value->second)
                        advanced_[base.first] = {base.second, stampOf(value->second->toString())};
                }
            }
        }
        if (stored) {
            unstored_.clear();
            waitingBases_.clear();
            cause_ = Cause::None;
            failure_.clear();
            allStoredNow = hadUnstored && conflicts_.empty();
        } else {
            merge(unstored_, kept);
            for (const auto& base : ownBases) {
                if (kept.count(base.first) == 0) continue;
                waitingBases_[base.first] = base.second;
                // The store still holds what the base stands for.
                result.stamps[base.first] = base.second;
            }
            cause_ = cause == Cause::None ? Cause::DiskFull : cause;
            // A name the system refuses is told as the user gave it, with the system's words.
            failure_ = failureText(cause_ == Cause::Unreachable ? fileName_ : file, cause_,
                                   cause_ == Cause::Unreachable || cause_ == Cause::DeviceError
                                       ? systemError_
                                       : QString());
            qCWarning(lcSettings).noquote() << "settings: not stored -" << failure_;
        }
        result.stored = stored;
    }
    for (const QString& key : found) emit sharedConflict(key);
    if (!result.stored) {
        emit writeFailed();
    } else if (allStoredNow) {
        emit allStored();
    }
    return result;
}

bool Store::WriteUnstored() {
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (unstored_.empty()) return true;
    }
    std::unique_ptr<QSettings> settings = Open();
    Write(*settings, {});
    return !HasUnstored();
}

bool Store::DiscardUnstored() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const bool had = !unstored_.empty() || !conflicts_.empty();
    unstored_.clear();
    waitingBases_.clear();
    conflicts_.clear();
    advanced_.clear();
    return had;
}

std::optional<std::optional<QVariant>> Store::UnstoredValue(const QString& key) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const auto entry = unstored_.find(key);
    if (entry != unstored_.end()) return entry->second;
    // A value waiting for its owner's answer is still what this copy shows.
    const auto conflict = conflicts_.find(key);
    if (conflict != conflicts_.end()) return QVariant(conflict->second.own);
    return std::nullopt;
}

SharedRead Store::ReadShared(QSettings& settings, const QString& key) const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const auto conflict = conflicts_.find(key);
    if (conflict != conflicts_.end())
        return SharedRead{conflict->second.own, conflict->second.base, true};
    const auto entry = unstored_.find(key);
    const auto base = waitingBases_.find(key);
    if (entry != unstored_.end() && base != waitingBases_.end()) {
        if (!entry->second) return SharedRead{std::nullopt, base->second, true};
        return SharedRead{entry->second->toString(), base->second, true};
    }
    SharedRead read;
    if (entry != unstored_.end()) {
        // Written as a plain value, unchecked: it replaces whatever is stored, and stands for
        // what the store holds once it is written.
        if (entry->second) read.text = entry->second->toString();
        read.stamp = stampOf(read.text);
        read.waiting = true;
        return read;
    }
    if (settings.contains(key)) read.text = settings.value(key).toString();
    read.stamp = stampOf(read.text);
    return read;
}

std::vector<QString> Store::UnstoredKeys() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<QString> keys;
    for (const auto& entry : unstored_) keys.push_back(entry.first);
    return keys;
}

bool Store::HasUnstored() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return !unstored_.empty();
}

Cause Store::FailureCause() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return unstored_.empty() ? Cause::None : cause_;
}

QString Store::FailureText() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return unstored_.empty() ? QString() : failure_;
}

std::vector<QString> Store::ConflictKeys() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<QString> keys;
    for (const auto& conflict : conflicts_) keys.push_back(conflict.first);
    return keys;
}

std::optional<Conflict> Store::TakeConflict(const QString& key) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const auto found = conflicts_.find(key);
    if (found == conflicts_.end()) return std::nullopt;
    Conflict conflict = std::move(found->second);
    conflicts_.erase(found);
    return conflict;
}

void Store::SetLockWait(int milliseconds) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    lockWait_ = milliseconds;
}

void Store::SetHooks(std::function<void()> afterWrite, std::function<void()> waitingForLock) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    afterWrite_ = std::move(afterWrite);
    waitingForLock_ = std::move(waitingForLock);
}

// SessionsStore

SessionsStore::SessionsStore(std::function<QString()> fileName) : fileName_(std::move(fileName)) {}

SessionsStore::SessionsStore(const QString& fileName)
    : fileName_([fileName] { return fileName; }) {}

QByteArray SessionsStore::StampOf(const std::optional<QByteArray>& text) {
    if (!text) return QByteArray();
    const std::size_t digest =
        std::hash<std::string_view>{}(std::string_view(text->constData(), text->size()));
    QByteArray stamp;
    stamp.append(reinterpret_cast<const char*>(&digest), sizeof digest);
    stamp.append(QByteArray::number(text->size()));
    return stamp;
}

SessionsStore::FileMark SessionsStore::markOf(const QString& path) {
    FileMark mark;
#if defined(Q_OS_UNIX)
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return mark;
    mark.exists = true;
    mark.device = status.st_dev;
    mark.inode = status.st_ino;
    mark.size = status.st_size;
    mark.modified =
        static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
#else
    const QFileInfo info(path);
    if (!info.exists()) return mark;
    mark.exists = true;
    mark.size = info.size();
    mark.modified = info.lastModified().toMSecsSinceEpoch() * 1000000LL;
#endif
    return mark;
}

namespace {

// The file's text; nothing when there is no file. False when it exists and cannot be read.
bool readSessionsFile(const QString& path, std::optional<QByteArray>& text, QString& error) {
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

}  // namespace

// Taken right after the file was read or written, before anybody else may write it.
void SessionsStore::setKnown(const std::optional<QByteArray>& text, const FileMark& mark) {
    std::lock_guard<std::mutex> state(stateMutex_);
    known_ = StampOf(text);
    knownMark_ = mark;
}

SessionsStore::Read SessionsStore::ReadFile() {
    Read read;
    QFile file(FileName());
    if (!file.exists()) {
        setKnown(std::nullopt, FileMark());
        return read;
    }
    // Marked before the read: a write meanwhile makes the next check read again.
    const FileMark mark = markOf(file.fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        read.state = Read::Unreadable;
        read.error = file.errorString();
        return read;
    }
    read.state = Read::Found;
    read.text = file.readAll();
    setKnown(read.text, mark);
    return read;
}

void SessionsStore::RemoveLeftTemporaries() {
    std::lock_guard<std::mutex> file(fileMutex_);
    const QString name = FileName();
    if (temporariesOf(name).empty()) return;
    // A file that is a link is locked as its target, as its writes lock it.
    const QString path = fileSaving::linkTarget(name);
    int lockWait = 0;
    std::function<void()> waitingForLock;
    {
        std::lock_guard<std::mutex> state(stateMutex_);
        lockWait = lockWait_;
        waitingForLock = waitingForLock_;
    }
    const FileLock lock(path, lockWait, waitingForLock);
    if (!lock.held()) {
        qCWarning(lcSettings).noquote()
            << "settings:" << path << "not checked -" << causeText(lock.cause(), path);
        return;
    }
    removeLeftTemporaries(name);
}

void SessionsStore::ForgetFile() {
    setKnown(std::nullopt, FileMark());
}

SessionsStore::Outcome SessionsStore::Write(const QByteArray& text, bool changedHere) {
    std::lock_guard<std::mutex> file(fileMutex_);
    return write(text, changedHere);
}

SessionsStore::Outcome SessionsStore::WriteUnstored() {
    std::lock_guard<std::mutex> file(fileMutex_);
    const std::optional<QByteArray> text = Unstored();
    if (!text) return Outcome{};
    return write(*text, true);
}

namespace {

// Writes the sessions' file; true once the file holds the text (a failed sync of its folder only
// logged, as what it is).
bool writeSessionsText(const QString& path, const QByteArray& text, QString& error) {
    return placed(fileSaving::writeThrough(path, temporaryName, text, &error), path, error);
}

}  // namespace

SessionsStore::Outcome SessionsStore::write(const QByteArray& text, bool changedHere) {
    // The file the name leads to: a link stays a link, and its target is locked, checked and
    // written.
    int unreachable = 0;
    const QString path = reachedFile(FileName(), unreachable);
    std::optional<QByteArray> knownStamp;
    std::optional<FileMark> knownFile;
    int lockWait = 0;
    std::function<void()> waitingForLock;
    {
        std::lock_guard<std::mutex> state(stateMutex_);
        knownStamp = known_;
        knownFile = knownMark_;
        // After a failure on another copy's lock, a write does not wait again until one
        // succeeds: what it cannot store waits for the next one, as the stores' writes do.
        lockWait = cause_ == Cause::LockHeld && unstored_.has_value() ? 0 : lockWait_;
        waitingForLock = waitingForLock_;
        // A text left unstored, or waiting in a conflict as changed, is a change of this copy's
        // that the text holds as well (a later list only grows from it).
        changedHere = changedHere || unstored_.has_value() ||
                      (conflict_.has_value() && conflict_->changedHere);
    }
    const QByteArray textStamp = StampOf(text);
    QString error;
    Cause cause = Cause::None;
    Outcome outcome;
    std::optional<QByteArray> stored;
    std::optional<FileLock> lock;
    if (unreachable == 0) lock.emplace(path, lockWait, waitingForLock);
    if (unreachable != 0) {
        // Nothing is written anywhere else than where the name leads.
        outcome.written = false;
        cause = Cause::Unreachable;
        error = QString::fromLocal8Bit(std::strerror(unreachable));
        qCWarning(lcSettings).noquote()
            << "settings:" << FileName() << "cannot be opened -" << error;
    } else if (!lock->held()) {
        outcome.written = false;
        cause = lock->cause();
    } else if (knownStamp && knownFile && knownFile->exists && *knownFile == markOf(path)) {
        // The very file this copy last read or wrote (the same device, inode, size and time):
        // it holds the text of the known stamp, and need not be read to know it.
        if (textStamp != *knownStamp) outcome.written = writeSessionsText(path, text, error);
    } else if (!readSessionsFile(path, stored, error)) {
        outcome.written = false;
        cause = Cause::ReadOnly;
    } else if (stored && *stored == text) {
        // Stored already, by this copy or another.
    } else if (knownStamp && stored && StampOf(stored) != *knownStamp) {
        // Another copy stored its own since (without a file, nobody's text is lost).
        outcome.written = false;
        outcome.conflict = true;
    } else {
        outcome.written = writeSessionsText(path, text, error);
    }
    if (!outcome.written && !outcome.conflict && cause == Cause::None) {
        const Cause refused = refusedCause(path);
        cause = refused == Cause::None ? Cause::DiskFull : refused;
        // A device that did not confirm the text says so in its own words.
        if (cause == Cause::DiskFull && error == QString::fromLocal8Bit(std::strerror(EIO)))
            cause = Cause::DeviceError;
    }
    // Still under the lock: the file as this copy left it.
    const FileMark mark = outcome.written ? markOf(path) : FileMark();
    std::lock_guard<std::mutex> state(stateMutex_);
    outcome.hadUnstored = unstored_.has_value();
    if (outcome.written) {
        unstored_.reset();
        known_ = textStamp;
        knownMark_ = mark;
    } else if (outcome.conflict) {
        // The text is not lost: it waits in the conflict until its owner decides.
        unstored_.reset();
        conflict_ =
            Conflict{text, stored, StampOf(stored), changedHere && textStamp != *knownStamp};
    } else {
        unstored_ = text;
        cause_ = cause;
        failure_ = cause == Cause::Unreachable   ? failureText(FileName(), cause, error)
                   : cause == Cause::DeviceError ? failureText(path, cause, error)
                                                 : failureText(path, cause);
        qCWarning(lcSettings).noquote() << "settings: training sessions not written to" << path
                                        << "-" << causeText(cause, path) << error;
    }
    return outcome;
}

bool SessionsStore::DiscardUnstored() {
    std::lock_guard<std::mutex> state(stateMutex_);
    const bool had = unstored_.has_value();
    unstored_.reset();
    return had;
}

std::optional<QByteArray> SessionsStore::Unstored() const {
    std::lock_guard<std::mutex> state(stateMutex_);
    return unstored_;
}

Cause SessionsStore::FailureCause() const {
    std::lock_guard<std::mutex> state(stateMutex_);
    return unstored_ ? cause_ : Cause::None;
}

QString SessionsStore::FailureText() const {
    std::lock_guard<std::mutex> state(stateMutex_);
    return unstored_ ? failure_ : QString();
}

std::optional<SessionsStore::Conflict> SessionsStore::TakeConflict() {
    std::lock_guard<std::mutex> state(stateMutex_);
    std::optional<Conflict> found;
    std::swap(found, conflict_);
    return found;
}

void SessionsStore::AcceptStored(const QByteArray& stamp) {
    std::lock_guard<std::mutex> state(stateMutex_);
    known_ = stamp;
    knownMark_.reset();
}

bool SessionsStore::StoredElsewhere() {
    const QString path = FileName();
    const FileMark mark = markOf(path);
    {
        std::lock_guard<std::mutex> state(stateMutex_);
        // The very file this copy read or wrote: nobody stored since.
        if (!known_ || knownMark_ == mark) return false;
    }
    std::optional<QByteArray> stored;
    QString error;
    // An unreadable file is left to the next write, which says so.
    if (!readSessionsFile(path, stored, error)) return false;
    const QByteArray now = StampOf(stored);
    std::lock_guard<std::mutex> state(stateMutex_);
    if (now != known_) return true;
    // The same text in another file (or the mark was not taken): checked by its mark next time,
    // unless the file changed while it was read.
    if (markOf(path) == mark) knownMark_ = mark;
    return false;
}

void SessionsStore::SetLockWait(int milliseconds) {
    std::lock_guard<std::mutex> state(stateMutex_);
    lockWait_ = milliseconds;
}

void SessionsStore::SetWaitingHook(std::function<void()> waitingForLock) {
    std::lock_guard<std::mutex> state(stateMutex_);
    waitingForLock_ = std::move(waitingForLock);
}

}  // namespace ui::settingsStore
