#include "ui/utility/fileSaving.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QThread>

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

}  // namespace ui::fileSaving
