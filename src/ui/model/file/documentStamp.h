#pragma once

// What a document's file on disk was when this window last read or wrote it: its size, its time
// of last change and a digest of its bytes. Another program or another running copy that replaces
// the file changes at least the digest; comparing a stamp taken now with the one kept tells it,
// and says what changed.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace ui::documentStamp {

struct Stamp {
    // False when no regular file could be read under the name (removed, renamed, unreadable).
    bool exists = false;
    qint64 size = -1;
    // Milliseconds since the epoch (UTC); -1 when unknown.
    qint64 modified = -1;
    // SHA-256 of the bytes.
    QByteArray digest;

    bool operator==(const Stamp& other) const {
        return exists == other.exists && size == other.size && modified == other.modified &&
               digest == other.digest;
    }
    bool operator!=(const Stamp& other) const { return !(*this == other); }
};

// The file as it is now (through symbolic links), read in pieces: linear in its size, a fixed
// buffer in memory. Only a regular file is read.
Stamp ofFile(const QString& path);

// The stamp of a file known to hold exactly these bytes (just read or just written): the digest
// of the bytes, size and time from the file system.
Stamp ofBytes(const QString& path, const QByteArray& bytes);

// What differs between the stamp kept and the one taken now, as sentences for a message (empty
// when nothing differs): "It was removed or renamed." or its size and time then and now, and
// that its content differs.
QString describeChange(const Stamp& kept, const Stamp& now);

}  // namespace ui::documentStamp
