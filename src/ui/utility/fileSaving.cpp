#include "ui/utility/fileSaving.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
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

}  // namespace

bool finish(QSaveFile& file, qint64 expectedSize, QString* errorText) {
    if (!file.isOpen()) {
        if (errorText != nullptr) *errorText = file.errorString();
        return false;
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
        return false;
    }
    // The tests' commit answer lives in the GUI thread; a writer thread commits on its own.
    const bool guiThread = QCoreApplication::instance() != nullptr &&
                           QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!(guiThread ? dialogHelper::commitFile(file) : file.commit())) {
        if (errorText != nullptr) *errorText = file.errorString();
        return false;
    }
    return true;
}

Result write(const QString& path, const QByteArray& bytes, QString* errorText) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorText != nullptr) *errorText = file.errorString();
        return Result::NotOpened;
    }
    const qint64 size = bytes.size();
    if (file.write(bytes) != size) {
        if (errorText != nullptr) *errorText = file.errorString();
        discard(file);
        return Result::NotWritten;
    }
    if (!finish(file, size, errorText)) return Result::NotWritten;
    return Result::Saved;
}

Result writeThrough(const QString& path, const QString& temporaryPath, const QByteArray& bytes,
                    QString* errorText, bool onlyNew) {
#if defined(Q_OS_UNIX)
    QFile file(temporaryPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (errorText != nullptr) *errorText = file.errorString();
        return Result::NotOpened;
    }
    // A replaced file keeps its permissions.
    const QFileInfo existing(path);
    if (!onlyNew && existing.exists()) file.setPermissions(existing.permissions());
    const qint64 size = bytes.size();
    // The system's own word for a failure (the file device may have none).
    errno = 0;
    bool written = file.write(bytes) == size && file.flush() && file.size() == size &&
                   file.error() == QFileDevice::NoError;
    // On the device before the name changes: a crash afterwards finds the whole text.
    written = written && ::fsync(file.handle()) == 0;
    const int writeErrno = written ? 0 : errno;
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        if (errorText != nullptr) {
            *errorText = writeErrno != 0 ? QString::fromLocal8Bit(std::strerror(writeErrno))
                         : file.error() != QFileDevice::NoError
                             ? file.errorString()
                             : QStringLiteral("only part of the data reached the device");
        }
        QFile::remove(temporaryPath);
        return Result::NotWritten;
    }
    const QByteArray from = QFile::encodeName(temporaryPath);
    const QByteArray to = QFile::encodeName(path);
    // A link fails where the name is taken: an existing file is never replaced.
    const bool placed = onlyNew ? ::link(from.constData(), to.constData()) == 0
                                : ::rename(from.constData(), to.constData()) == 0;
    const int placeError = errno;
    if (onlyNew || !placed) QFile::remove(temporaryPath);
    if (placed) return Result::Saved;
    if (errorText != nullptr) *errorText = QString::fromLocal8Bit(std::strerror(placeError));
    return onlyNew && placeError == EEXIST ? Result::NotOpened : Result::NotWritten;
#else
    Q_UNUSED(temporaryPath)
    if (onlyNew && QFileInfo::exists(path)) return Result::NotOpened;
    return write(path, bytes, errorText);
#endif
}

}  // namespace ui::fileSaving
