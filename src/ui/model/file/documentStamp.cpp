/*
 * Fingerprints a file, either by reading it from disk or from bytes the caller already holds, and
 * words the difference between two fingerprints for the user. Both builders ask statOf for the
 * time, so a stamp made from bytes can equal one read from disk later.
 */
#include "ui/model/file/documentStamp.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace ui::documentStamp {

namespace {

QString translated(const char* text) {
    return QCoreApplication::translate("CorvaneFileModel", text);
}

// Size and time of the regular file the path leads to; false when there is none.
bool statOf(const QString& path, Stamp& stamp) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return false;
    stamp.size = info.size();
    const QDateTime modified = info.lastModified();
    // The -1 matches the default of the field and is what timeText turns into "unknown".
    stamp.modified = modified.isValid() ? modified.toMSecsSinceEpoch() : -1;
    return true;
}

QString timeText(qint64 milliseconds) {
    if (milliseconds < 0) return translated("unknown");
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(milliseconds),
                                 QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

}  // namespace

Stamp ofFile(const QString& path) {
    Stamp stamp;
    // statOf writes nothing on failure, so this returns the default stamp: not existing, size -1,
    // no digest.
    if (!statOf(path, stamp)) return stamp;
    QFile file(path);
    // A fresh stamp drops the size and time statOf has filled in, so an unreadable file compares
    // equal to a missing one.
    if (!file.open(QIODevice::ReadOnly)) return Stamp{};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A read error partway also counts as unreadable, so a digest of half a file is not kept.
    if (!hash.addData(&file)) return Stamp{};
    stamp.digest = hash.result();
    stamp.exists = true;
    // The size the digest was taken of (a writer may have grown the file meanwhile).
    stamp.size = file.pos();
    return stamp;
}

Stamp ofBytes(const QString& path, const QByteArray& bytes) {
    Stamp stamp;
    stamp.exists = statOf(path, stamp);
    // The size is that of the bytes and replaces the one from disk, so size and digest describe
    // the same content.
    stamp.size = bytes.size();
    stamp.digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return stamp;
}

QString describeChange(const Stamp& kept, const Stamp& now) {
    if (kept == now) return QString();
    // This returns early because a missing file's size of -1 and empty digest would otherwise be
    // reported as changes of their own.
    if (!now.exists) return translated("It was removed or renamed, or can no longer be read.");
    QStringList said;
    if (now.size != kept.size) {
        said << translated("Its size is now %1 bytes (%2 bytes when this window read or wrote it).")
                    .arg(QLocale::c().toString(now.size), QLocale::c().toString(kept.size));
    }
    if (now.modified != kept.modified) {
        said << translated(
                    "It was last changed at %1 (the file this window read or wrote was from "
                    "%2).")
                    .arg(timeText(now.modified), timeText(kept.modified));
    }
    if (now.digest != kept.digest) {
        said << translated("Its content differs from what this window read or wrote.");
    }
    // Reached when size, time and digest all agree and only the exists flags differ.
    if (said.isEmpty()) said << translated("It is another file than the one this window read.");
    return said.join(QLatin1Char(' '));
}

}  // namespace ui::documentStamp
