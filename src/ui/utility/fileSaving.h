#pragma once

// The one way a user's file is written: into a temporary file beside it that replaces the file
// only once every byte is known to be on the device. QSaveFile alone is not enough for that: its
// commit flushes the last buffered bytes while closing and ignores a failure there, so a write
// that fits the buffer (about 16 KB) onto a full disk would replace the file by a short or empty
// one and report success. Here the buffer is flushed first and the device's error and the
// written size are checked; on any failure the temporary file is removed and the old file stays
// byte for byte as it was.
//
// Every write here follows a name that is a symbolic link to the file it names (the link stays a
// link, its target gets the new text), and once the new file has its name, the folder that holds
// it is synced too: a save reported done is still done after a power loss.

#include <QByteArray>
#include <QString>
#include <functional>

class QSaveFile;

namespace ui::fileSaving {

enum class Result {
    Saved,
    // The temporary file could not be created (missing folder, no permission): nothing written.
    // For writeNew also: a file of that name exists, and it is left as it is.
    NotOpened,
    // Writing, flushing or committing failed: the old file is unchanged.
    NotWritten,
    // The new text has the file's name, but the folder that holds the name could not be synced:
    // the name may still be the old file's after a power loss. errorText tells the sync's error
    // (notSyncedText says it whole).
    NotSynced,
};

// Whether the file's name holds the new text (synced or not).
inline bool placed(Result result) {
    return result == Result::Saved || result == Result::NotSynced;
}

// The file a write of the name replaces or makes, found as open(2) finds it: one part of the name
// at a time from the real folder reached so far, a ".." always against that real folder (never
// the name's text cleaned), each link's text read in the folder that really holds the link, at
// most 40 links in the whole lookup (folders and file together), a name or link text that ends
// in "/" only ever a folder. The result is an absolute name in the real folder that holds the
// file (a file not made yet gets that name). When the system refuses the name, error receives
// its error number (ENOENT: a folder on the way missing, ELOOP: a loop or more than 40 links,
// ENOTDIR, EACCES; EISDIR: the name leads to a folder) and the result is the name reached so far
// with the parts left (never written: see write); otherwise error receives 0.
QString linkTarget(const QString& path, int* error = nullptr);

// Makes the names in the folder of the file durable (a rename or link into it is on the device
// once this returns true). A file system that cannot sync a folder counts as done. errorText,
// when given, receives the system's error on failure.
bool syncFolderOf(const QString& file, QString* errorText = nullptr);

// Writes the bytes as a whole to the file path leads to (linkTarget): the new text goes into a
// temporary file beside that file, which replaces it once every byte is on the device; a link
// stays a link. A name that leads nowhere (a loop of links, a link into a missing folder) writes
// nothing (NotOpened, with the system's error). errorText, when given, receives the device's
// error text on failure, or the sync's error (NotSynced).
Result write(const QString& path, const QByteArray& bytes, QString* errorText = nullptr);

// What a write told NotSynced is told as, for a box or the log: the file (as the caller names it)
// holds the new text, but its folder could not be synced (the system's error), and a power loss
// may bring back what it held before.
QString notSyncedText(const QString& file, const QString& syncError);

// The name a temporary file beside the given file is made under (new for each write).
using TemporaryNamer = QString (*)(const QString& file);

// The same through a temporary file beside the file, of the namer's name (made new, never over a
// file of that name), for files whose owner removes the temporary files a killed writer left
// (the settings stores'). The file is replaced at once by a rename. No test's commit answer
// applies. A name that is a symbolic link writes the file the system reaches through it
// (linkTarget); a name that leads nowhere writes nothing (NotOpened, with the system's error).
// NotSynced: the new text has its name, only the folder's sync failed (errorText: its error).
Result writeThrough(const QString& path, TemporaryNamer temporaryFor, const QByteArray& bytes,
                    QString* errorText = nullptr);

// Makes a new file of the bytes, never over an existing file (NotOpened, the file left as it is,
// when a file of that name exists). The name is taken only once the whole text is on the
// device: a writer killed at any step leaves either no file of the name or the whole one. The
// text is written into a file without a name where the file system makes one, else into a file
// of the namer's name beside it. errorNumber, when given, receives the system's error number on
// failure (EEXIST: the name is taken). NotSynced: the file has its name, only the folder's sync
// failed.
Result writeNew(const QString& path, TemporaryNamer temporaryFor, const QByteArray& bytes,
                QString* errorText = nullptr, int* errorNumber = nullptr);

// Tests only: every folder sync fails with the system's error number given (0: syncs run).
void setFolderSyncFault(int error);

// Tests only: every sync of a written file's data before its rename (write, writeThrough,
// writeNew, finish, syncFile) fails with the system's error number given (0: syncs run).
void setFileSyncFault(int error);

// Puts the data of a file written by another writer (the settings class's) on the device before
// the caller renames it; false, with the system's error in errorText when given, when the device
// did not confirm them.
bool syncFile(const QString& path, QString* errorText = nullptr);

// A failure told with its cause, in the words of a failed save: "The file could not be written:
// No space left on device." The sentence alone when the system gave no cause.
QString withCause(const QString& failure, const QString& cause);

// Tests only: runs at the start of each write (not writeThrough nor writeNew) with its path, on
// the thread that writes, which stops until it returns.
void setWriteHook(std::function<void(const QString& path)> hook);

// Tests only: runs at each step of writeNew, which stops until it returns (a test ends the
// process there, as a kill would).
enum class NewFileStep { Opened, Written };
void setNewFileStepHook(std::function<void(NewFileStep)> hook);

// Opens a save file for the file path leads to, as write does (a name that leads nowhere opens
// nothing); false, with the reason in errorText when given, when it could not be opened.
bool open(QSaveFile& file, const QString& path, QString* errorText = nullptr);

// Finishes a save file opened by open and written by the caller (a download written piece by
// piece): flushes it, checks the device's error and, unless expectedSize is negative, the size on
// the device, and only then commits (in the GUI thread through dialogHelper::commitFile, so that
// a test's commit answer applies) and syncs the folder. On a failure before the commit the write
// is cancelled and the temporary file removed (NotWritten); errorText, when given, receives the
// reason.
Result finish(QSaveFile& file, qint64 expectedSize = -1, QString* errorText = nullptr);

}  // namespace ui::fileSaving
