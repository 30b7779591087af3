#pragma once

// The one way a user's file is written: into a temporary file beside it that replaces the file
// only once every byte is known to be on the device. QSaveFile alone is not enough for that: its
// commit flushes the last buffered bytes while closing and ignores a failure there, so a write
// that fits the buffer (about 16 KB) onto a full disk would replace the file by a short or empty
// one and report success. Here the buffer is flushed first and the device's error and the
// written size are checked; on any failure the temporary file is removed and the old file stays
// byte for byte as it was.

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace ui::fileSaving {

enum class Result {
    Saved,
    // The temporary file could not be created (missing folder, no permission): nothing written.
    NotOpened,
    // Writing, flushing or committing failed: the old file is unchanged.
    NotWritten,
};

// Writes the bytes to path as a whole. errorText, when given, receives the device's error text
// on failure.
Result write(const QString& path, const QByteArray& bytes, QString* errorText = nullptr);

// The same through a temporary file of the caller's name beside the file (made new, never over
// a file of that name), for files whose owner removes the temporary files a killed writer left
// (the settings stores'). The file is replaced at once by a rename; with onlyNew it is made only
// where no file of its name exists (NotOpened, the file left as it is, when one does). No test's
// commit answer applies.
Result writeThrough(const QString& path, const QString& temporaryPath, const QByteArray& bytes,
                    QString* errorText = nullptr, bool onlyNew = false);

// Finishes a save file the caller opened and wrote (a download written piece by piece): flushes
// it, checks the device's error and, unless expectedSize is negative, the size on the device,
// and only then commits (in the GUI thread through dialogHelper::commitFile, so that a test's
// commit answer applies). On any failure the write is cancelled, the temporary file removed, false
// returned and errorText, when given, receives the reason.
bool finish(QSaveFile& file, qint64 expectedSize = -1, QString* errorText = nullptr);

}  // namespace ui::fileSaving
