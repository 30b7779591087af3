#include "ui/utility/fileSaving.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

#include "ui/utility/dialogHelper.h"

namespace ui::fileSaving {

namespace {

// Cancels a write that failed: the commit after cancelWriting only removes the temporary file.
void discard(QSaveFile& file) {
    file.cancelWriting();
    file.commit();
}

std::function<void(NewFileStep)>& newFileStepHook() {
    static std::function<void(NewFileStep)> hook;
    return hook;
}

void reachNewFileStep(NewFileStep step) {
    if (newFileStepHook()) newFileStepHook()(step);
}

QString systemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

#if defined(Q_OS_UNIX)

// Set by a test's thread, read by any writer's.
std::atomic<int>& fileSyncFault() {
    static std::atomic<int> fault{0};
    return fault;
}

// Puts what was written to the open file on the device; 0, or the system's error. Only a sync
// the device confirmed lets the file take the name of the one it replaces.
int syncData(int fd) {
    if (const int fault = fileSyncFault().load(); fault != 0) return fault;
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

// Writes every byte to the open file and puts it on the device; 0, or the system's error.
int writeSynced(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A device that takes nothing and says nothing is full.
        if (written == 0) return ENOSPC;
        data += written;
        left -= written;
    }
    return syncData(fd);
}

// Set by a test on the GUI thread, run on the thread that writes.
std::function<void(const QString&)>& writeHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

std::mutex& writeHookMutex() {
    static std::mutex mutex;
    return mutex;
}

// Set by a test's thread, read by any writer's.
std::atomic<int>& folderSyncFault() {
    static std::atomic<int> fault{0};
    return fault;
}

// Syncs the folder of the file; 0, or the system's error. Some file systems cannot sync a folder
// (they keep no names of their own to sync): that counts as done.
int folderSyncError(const QString& file) {
    if (const int fault = folderSyncFault().load(); fault != 0) return fault;
    // The folder as the name gives it, never cleaned by its text (a ".." after a link).
    QByteArray folder = QFile::encodeName(file);
    if (!folder.startsWith('/')) folder = QFile::encodeName(QDir::currentPath()) + '/' + folder;
    folder.truncate(std::max(1, folder.lastIndexOf('/')));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::fsync(fd) != 0) error = errno;
        ::close(fd);
    }
    return error == EINVAL || error == EOPNOTSUPP ? 0 : error;
}

// A new file of that name, only for this writer (O_EXCL); -1 and errno when not made.
int openNew(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  0666);
}

// Closes the file; 0, or the system's error (a network file system may tell a lost write here).
int closeFile(int fd) {
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
}

// Gives the file written under the temporary name the new name, never over a file of that name:
// a second name (a hard link), or on a file system without such names a rename that refuses to
// replace. 0, or the system's error (EEXIST: the name is taken).
int placeNew(const QString& temporary, const QString& path) {
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(path);
    if (::link(from.constData(), to.constData()) == 0) return 0;
    const int linkError = errno;
    if (linkError != EPERM && linkError != EOPNOTSUPP && linkError != ENOSYS) return linkError;
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
#else
    return linkError;
#endif
}

// writeNew through a file of the temporary name beside the new one, where the file system makes
// no file without a name.
Result writeNewThroughName(const QString& path, const QString& temporary, const QByteArray& bytes,
                           int& error) {
    const int fd = openNew(temporary);
    if (fd < 0) {
        error = errno;
        return Result::NotOpened;
    }
    reachNewFileStep(NewFileStep::Opened);
    error = writeSynced(fd, bytes);
    const int closed = closeFile(fd);
    if (error == 0) error = closed;
    if (error == 0) reachNewFileStep(NewFileStep::Written);
    if (error == 0) error = placeNew(temporary, path);
    // Renamed, the temporary name is gone already.
    QFile::remove(temporary);
    if (error == 0) return Result::Saved;
    return error == EEXIST ? Result::NotOpened : Result::NotWritten;
}

#endif

}  // namespace

#if defined(Q_OS_UNIX)
namespace {

// The most symbolic links the system follows in one lookup, over the folders and the file
// together (Linux's MAXSYMLINKS); one more is refused with ELOOP.
constexpr int kMostLinksInALookup = 40;

// The name's parts as the system walks them: a name that ends in "/" must lead to a folder, as
// if "." followed it.
void prependParts(std::deque<QByteArray>& parts, const QByteArray& text) {
    QList<QByteArray> split = text.split('/');
    if (text.endsWith('/')) split.back() = QByteArrayLiteral(".");
    for (auto part = split.rbegin(); part != split.rend(); ++part) {
        if (!part->isEmpty()) parts.push_front(*part);
    }
}

QByteArray joined(const QByteArray& folder, const QByteArray& leaf) {
    return (folder == "/" ? QByteArray() : folder) + '/' + leaf;
}

struct Resolution {
    QByteArray name;
    int error = 0;
};

// The file a write of the name replaces or makes, found as open(2) finds it: one part at a time
// from the real folder reached so far (never a text cleaned of its ".."), every link's text read
// in the folder that really holds the link, at most kMostLinksInALookup links in all. A name the
// system refuses gets the system's error (ENOENT, ENOTDIR, ELOOP, EACCES, ENAMETOOLONG; EISDIR
// for a name that leads to a folder) with the name reached so far and the parts left.
Resolution resolve(const QByteArray& given) {
    std::deque<QByteArray> parts;
    QByteArray folder = "/";
    if (!given.startsWith('/')) {
        // The working folder as the system knows it: it holds no link.
        folder = QFile::encodeName(QDir::currentPath());
        if (folder.isEmpty()) return {given, ENOENT};
    }
    if (given.isEmpty()) return {folder, ENOENT};
    prependParts(parts, given);
    int links = 0;
    const auto failed = [&](int error, const QByteArray& at) {
        QByteArray name = at;
        for (const QByteArray& part : parts) name = joined(name, part);
        return Resolution{name, error};
    };
    struct stat info {};
    while (!parts.empty()) {
        const QByteArray part = parts.front();
        parts.pop_front();
        const bool last = parts.empty();
        if (part == ".") {
            if (last) return {folder, EISDIR};
            continue;
        }
        if (part == "..") {
            // The parent of the real folder: the system looks ".." up in it (it may refuse).
            if (::lstat(joined(folder, part).constData(), &info) != 0) return failed(errno, folder);
            const int slash = folder.lastIndexOf('/');
            folder = slash <= 0 ? QByteArray("/") : folder.left(slash);
            if (last) return {folder, EISDIR};
            continue;
        }
        const QByteArray reached = joined(folder, part);
        if (::lstat(reached.constData(), &info) != 0) {
            const int error = errno;
            // A file not made yet: the write makes it here.
            if (error == ENOENT && last) return {reached, 0};
            return failed(error, reached);
        }
        if (S_ISLNK(info.st_mode)) {
            if (++links > kMostLinksInALookup) return failed(ELOOP, reached);
            QByteArray text(4096, Qt::Uninitialized);
            const ssize_t length =
                ::readlink(reached.constData(), text.data(), static_cast<size_t>(text.size()));
            if (length < 0) return failed(errno, reached);
            if (length == 0) return failed(ENOENT, reached);
            text.truncate(static_cast<int>(length));
            // An absolute text starts again at the root; a relative one in the link's folder.
            if (text.startsWith('/')) folder = "/";
            prependParts(parts, text);
            if (parts.empty()) {
                // The text is "/" alone: the root folder.
                return {folder, EISDIR};
            }
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            if (last) return {reached, EISDIR};
            folder = reached;
            continue;
        }
        if (!last) return failed(ENOTDIR, reached);
        return {reached, 0};
    }
    return {folder, EISDIR};
}

}  // namespace
#endif

QString linkTarget(const QString& path, int* error) {
#if defined(Q_OS_UNIX)
    const Resolution found = resolve(QFile::encodeName(path));
    if (error != nullptr) *error = found.error;
    return QFile::decodeName(found.name);
#else
    if (error != nullptr) *error = 0;
    QFileInfo info(path);
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops) info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
#endif
}

bool syncFolderOf(const QString& file, QString* errorText) {
#if defined(Q_OS_UNIX)
    const int error = folderSyncError(file);
    if (error == 0) return true;
    if (errorText != nullptr) *errorText = systemErrorText(error);
    return false;
#else
    Q_UNUSED(file)
    Q_UNUSED(errorText)
    return true;
#endif
}

bool open(QSaveFile& file, const QString& path, QString* errorText) {
    // The save file would read a link's text against the folder as written: it is given the
    // file the system reaches instead, which is no link, and makes its temporary file beside it.
    int unreachable = 0;
    const QString target = linkTarget(path, &unreachable);
    if (unreachable != 0) {
        if (errorText != nullptr) *errorText = systemErrorText(unreachable);
        return false;
    }
    file.setFileName(target);
    if (file.open(QIODevice::WriteOnly)) return true;
    if (errorText != nullptr) *errorText = file.errorString();
    return false;
}

namespace {

// Gives the save file, whose data the device confirmed, its name (in the GUI thread through
// dialogHelper::commitFile, so that a test's commit answer applies) and syncs the folder that
// holds it.
Result commitConfirmed(QSaveFile& file, QString* errorText) {
    // The tests' commit answer lives in the GUI thread; a writer thread commits on its own.
    const bool guiThread = QCoreApplication::instance() != nullptr &&
                           QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!(guiThread ? dialogHelper::commitFile(file) : file.commit())) {
        if (errorText != nullptr) *errorText = file.errorString();
        return Result::NotWritten;
    }
    // The new file has its name in the folder of the file opened (the one the name led to,
    // which is no link): a failed sync is told as what it is.
    return syncFolderOf(file.fileName(), errorText) ? Result::Saved : Result::NotSynced;
}

}  // namespace

Result finish(QSaveFile& file, qint64 expectedSize, QString* errorText) {
    if (!file.isOpen()) {
        if (errorText != nullptr) *errorText = file.errorString();
        return Result::NotOpened;
    }
    const bool flushed = file.flush();
    const bool whole = expectedSize < 0 || file.size() == expectedSize;
    if (!flushed || file.error() != QFileDevice::NoError || !whole) {
        if (errorText != nullptr) {
            *errorText = file.error() != QFileDevice::NoError
                             ? file.errorString()
                             : QStringLiteral("only part of the data reached the device");
        }
        discard(file);
        return Result::NotWritten;
    }
#if defined(Q_OS_UNIX)
    // The save file's commit syncs too, but goes on to the rename whatever the device answers:
    // the data are synced here first, and a sync the device refused keeps the old file.
    if (const int error = syncData(file.handle()); error != 0) {
        if (errorText != nullptr) *errorText = systemErrorText(error);
        discard(file);
        return Result::NotWritten;
    }
#endif
    return commitConfirmed(file, errorText);
}

Result write(const QString& path, const QByteArray& bytes, QString* errorText) {
    std::function<void(const QString&)> hook;
    {
        const std::lock_guard<std::mutex> lock(writeHookMutex());
        hook = writeHook();
    }
    if (hook) hook(path);
    QSaveFile file;
    if (!open(file, path, errorText)) return Result::NotOpened;
#if defined(Q_OS_UNIX)
    // Written straight into the temporary file, past the save file's buffer: a write the device
    // cut short tells its cause (a full device), and the sync's answer is checked before the
    // rename.
    if (const int error = writeSynced(file.handle(), bytes); error != 0) {
        if (errorText != nullptr) *errorText = systemErrorText(error);
        discard(file);
        return Result::NotWritten;
    }
    return commitConfirmed(file, errorText);
#else
    const qint64 size = bytes.size();
    if (file.write(bytes) != size) {
        if (errorText != nullptr) *errorText = file.errorString();
        discard(file);
        return Result::NotWritten;
    }
    return finish(file, size, errorText);
#endif
}

QString withCause(const QString& failure, const QString& cause) {
    // The system's word for it, as one sentence with the failure: "...: No space left on device."
    // A device that was given no cause says "Unknown error": then there is none to tell.
    const QString said = cause.trimmed();
    if (said.isEmpty() || said == QFile().errorString()) return failure;
    QString sentence = failure;
    if (sentence.endsWith(QLatin1Char('.'))) sentence.chop(1);
    sentence += QStringLiteral(": ") + said;
    if (!sentence.endsWith(QLatin1Char('.'))) sentence += QLatin1Char('.');
    return sentence;
}

QString notSyncedText(const QString& file, const QString& syncError) {
    QString cause = syncError.trimmed();
    while (cause.endsWith(QLatin1Char('.'))) cause.chop(1);
    return QCoreApplication::translate("fileSaving",
                                       "%1 holds the new text, but its folder could not be "
                                       "synced: %2. A power loss may bring back the text it held "
                                       "before.")
        .arg(file, cause);
}

Result writeThrough(const QString& path, TemporaryNamer temporaryFor, const QByteArray& bytes,
                    QString* errorText) {
#if defined(Q_OS_UNIX)
    // A link stays a link: its target is replaced, by a file made beside the target.
    int unreachable = 0;
    const QString target = linkTarget(path, &unreachable);
    if (unreachable != 0) {
        if (errorText != nullptr) *errorText = systemErrorText(unreachable);
        return Result::NotOpened;
    }
    const QString temporary = temporaryFor(target);
    const int fd = openNew(temporary);
    if (fd < 0) {
        if (errorText != nullptr) *errorText = systemErrorText(errno);
        return Result::NotOpened;
    }
    // A replaced file keeps its permissions.
    struct stat existing {};
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    // On the device before the name changes: a crash afterwards finds the whole text.
    int error = writeSynced(fd, bytes);
    const int closed = closeFile(fd);
    if (error == 0) error = closed;
    if (error == 0 && ::rename(QFile::encodeName(temporary).constData(),
                               QFile::encodeName(target).constData()) != 0)
        error = errno;
    if (error != 0) {
        if (errorText != nullptr) *errorText = systemErrorText(error);
        QFile::remove(temporary);
        return Result::NotWritten;
    }
    // The new name on the device as well. The new text has its name already: a failed sync is
    // told as what it is.
    return syncFolderOf(target, errorText) ? Result::Saved : Result::NotSynced;
#else
    Q_UNUSED(temporaryFor)
    return write(path, bytes, errorText);
#endif
}

Result writeNew(const QString& path, TemporaryNamer temporaryFor, const QByteArray& bytes,
                QString* errorText, int* errorNumber) {
#if defined(Q_OS_UNIX)
    // The name as given, made absolute but never cleaned by its text (a ".." after a link).
    const QString file =
        QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    int error = 0;
    Result result = Result::NotWritten;
    bool named = true;
#if defined(O_TMPFILE)
    // A file without a name: a kill before it is given one leaves nothing behind.
    const int fd =
        ::open(QFile::encodeName(file.left(std::max(1, file.lastIndexOf('/')))).constData(),
               O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    error = fd < 0 ? errno : 0;
    // Where the file system makes no such file, a named one is made.
    named = fd < 0 && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL);
    if (fd >= 0) {
        reachNewFileStep(NewFileStep::Opened);
        error = writeSynced(fd, bytes);
        if (error == 0) reachNewFileStep(NewFileStep::Written);
        if (error == 0) {
            const QByteArray self = QByteArray("/proc/self/fd/") + QByteArray::number(fd);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(file).constData(),
                         AT_SYMLINK_FOLLOW) != 0) {
                error = errno;
                // Without the process's own file table the file is made again under a name.
                named = error == ENOENT && !QFileInfo::exists(file);
            }
        }
        const int closed = closeFile(fd);
        if (error == 0) error = closed;
        result = error == 0        ? Result::Saved
                 : error == EEXIST ? Result::NotOpened
                                   : Result::NotWritten;
    } else if (!named) {
        result = Result::NotOpened;
    }
#endif
    if (named) result = writeNewThroughName(file, temporaryFor(file), bytes, error);
    // The new name on the device as well.
    if (result == Result::Saved && (error = folderSyncError(file)) != 0) result = Result::NotSynced;
    if (result != Result::Saved) {
        if (errorText != nullptr) *errorText = systemErrorText(error);
        if (errorNumber != nullptr) *errorNumber = error;
    }
    return result;
#else
    Q_UNUSED(temporaryFor)
    if (QFileInfo::exists(path)) {
        if (errorNumber != nullptr) *errorNumber = EEXIST;
        return Result::NotOpened;
    }
    return write(path, bytes, errorText);
#endif
}

void setFolderSyncFault(int error) {
#if defined(Q_OS_UNIX)
    folderSyncFault() = error;
#else
    Q_UNUSED(error)
#endif
}

void setFileSyncFault(int error) {
#if defined(Q_OS_UNIX)
    fileSyncFault() = error;
#else
    Q_UNUSED(error)
#endif
}

bool syncFile(const QString& path, QString* errorText) {
#if defined(Q_OS_UNIX)
    int error = 0;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
    } else {
        error = syncData(fd);
        ::close(fd);
    }
    if (error == 0) return true;
    if (errorText != nullptr) *errorText = systemErrorText(error);
    return false;
#else
    Q_UNUSED(path)
    Q_UNUSED(errorText)
    return true;
#endif
}

void setWriteHook(std::function<void(const QString& path)> hook) {
    const std::lock_guard<std::mutex> lock(writeHookMutex());
    writeHook() = std::move(hook);
}

void setNewFileStepHook(std::function<void(NewFileStep)> hook) {
    newFileStepHook() = std::move(hook);
}

}  // namespace ui::fileSaving
