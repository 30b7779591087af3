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
    return ::fsync(fd) == 0 ? 0 : errno;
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

// The folder as the system reaches it, with every link on the way resolved; empty, with errno
// set, when it cannot be reached.
QByteArray realFolder(const QByteArray& folder) {
    char* real = ::realpath(folder.isEmpty() ? "/" : folder.constData(), nullptr);
    if (real == nullptr) return QByteArray();
    QByteArray resolved(real);
    std::free(real);
    return resolved;
}

}  // namespace
#endif

QString linkTarget(const QString& path, int* error) {
    if (error != nullptr) *error = 0;
#if defined(Q_OS_UNIX)
    // Resolved as the system does, never by the text of the names: a ".." after a folder that is
    // a link leads to the parent of the link's target, not of the link.
    QByteArray name = QFile::encodeName(path);
    if (!name.startsWith('/')) name = QFile::encodeName(QDir::currentPath()) + '/' + name;
    for (int hops = 0;; ++hops) {
        while (name.size() > 1 && name.endsWith('/')) name.chop(1);
        const int slash = name.lastIndexOf('/');
        const QByteArray leaf = name.mid(slash + 1);
        // A name that ends in "." or ".." names a folder, never a file this writes: the system
        // resolves it whole.
        if (leaf == "." || leaf == "..") {
            const QByteArray folder = realFolder(name);
            if (folder.isEmpty() && error != nullptr) *error = errno;
            return QFile::decodeName(folder.isEmpty() ? name : folder);
        }
        const QByteArray folder = realFolder(name.left(slash));
        if (folder.isEmpty()) {
            // The folder of the name itself may not be made yet (a first start): the name stands.
            // A link that leads into a folder the system cannot reach leads nowhere.
            if (hops == 0) return QFileInfo(path).absoluteFilePath();
            if (error != nullptr) *error = errno;
            return QFile::decodeName(name);
        }
        const QByteArray resolved = (folder == "/" ? QByteArray() : folder) + '/' + leaf;
        QByteArray link(4096, Qt::Uninitialized);
        const ssize_t length =
            ::readlink(resolved.constData(), link.data(), static_cast<size_t>(link.size()));
        // No link (or no file yet): the name the system reaches.
        if (length < 0) return QFile::decodeName(resolved);
        if (hops == 40) {
            if (error != nullptr) *error = ELOOP;
            return QFile::decodeName(resolved);
        }
        link.truncate(static_cast<int>(length));
        // A relative link is read against the folder that really holds it.
        name = link.startsWith('/') ? link : (folder == "/" ? QByteArray() : folder) + '/' + link;
    }
#else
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
    // The tests' commit answer lives in the GUI thread; a writer thread commits on its own.
    const bool guiThread = QCoreApplication::instance() != nullptr &&
                           QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!(guiThread ? dialogHelper::commitFile(file) : file.commit())) {
        if (errorText != nullptr) *errorText = file.errorString();
        return Result::NotWritten;
    }
    // The new file has its name (in the folder of the file opened, the one a link leads to):
    // a failed sync is told as what it is.
    return syncFolderOf(linkTarget(file.fileName()), errorText) ? Result::Saved : Result::NotSynced;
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
    const qint64 size = bytes.size();
    if (file.write(bytes) != size) {
        if (errorText != nullptr) *errorText = file.errorString();
        discard(file);
        return Result::NotWritten;
    }
    return finish(file, size, errorText);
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
    const QString file = QFileInfo(path).absoluteFilePath();
    int error = 0;
    Result result = Result::NotWritten;
    bool named = true;
#if defined(O_TMPFILE)
    // A file without a name: a kill before it is given one leaves nothing behind.
    const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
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

void setWriteHook(std::function<void(const QString& path)> hook) {
    const std::lock_guard<std::mutex> lock(writeHookMutex());
    writeHook() = std::move(hook);
}

void setNewFileStepHook(std::function<void(NewFileStep)> hook) {
    newFileStepHook() = std::move(hook);
}

}  // namespace ui::fileSaving
