#pragma once

// A tree of folders, files and symbolic links made from a list of entries, and the tree as it is
// on disk, for tests of writes through links. Entries: "folder/", "name -> link text" (an "@" at
// the start of the text stands for the tree's own absolute path), "name=text". The tree as it is
// lists every entry below the top the same way, links by their text (read with readlink, so a
// link replaced by a file shows as a file), files by their bytes, sorted.

#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace testSupport {

// Makes the entries below top; false (and the entry in failed, when given) when one failed.
inline bool makeLinkLayout(const QDir& top, const QStringList& layout, QString* failed = nullptr) {
    for (const QString& entry : layout) {
        bool made = false;
        // A link first: its text may end in "/" too.
        if (entry.contains(QStringLiteral(" -> "))) {
            QStringList sides = entry.split(QStringLiteral(" -> "));
            if (sides[1].startsWith(QLatin1Char('@'))) sides[1].replace(0, 1, top.path());
            made = ::symlink(QFile::encodeName(sides[1]).constData(),
                             QFile::encodeName(top.filePath(sides[0])).constData()) == 0;
        } else if (entry.endsWith(QLatin1Char('/'))) {
            made = top.mkpath(entry);
        } else {
            const QStringList sides = entry.split(QLatin1Char('='));
            QFile file(top.filePath(sides[0]));
            const QByteArray bytes = sides.value(1).toUtf8();
            made = top.mkpath(QFileInfo(sides[0]).path()) &&
                   file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   file.write(bytes) == bytes.size();
        }
        if (!made) {
            if (failed != nullptr) *failed = entry;
            return false;
        }
    }
    return true;
}

// Every folder, file and link below top as it is now.
inline QStringList linkLayoutNow(const QDir& top) {
    QStringList found;
    QDirIterator it(top.path(),
                    QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QByteArray link(4096, '\0');
        const ssize_t length = ::readlink(QFile::encodeName(path).constData(), link.data(),
                                          static_cast<size_t>(link.size()));
        QString shown = top.relativeFilePath(path);
        if (length >= 0) {
            shown += QStringLiteral(" -> ") + QString::fromUtf8(link.left(int(length)));
        } else if (info.isDir()) {
            shown += QLatin1Char('/');
        } else {
            QFile file(path);
            shown += QLatin1Char('=') + (file.open(QIODevice::ReadOnly)
                                             ? QString::fromUtf8(file.readAll())
                                             : QStringLiteral("<unreadable>"));
        }
        found << shown;
    }
    found.sort();
    return found;
}

// The entries made in a new temporary folder that goes with the object.
class LinkLayoutFolder {
public:
    explicit LinkLayoutFolder(const QStringList& layout) {
        made_ = root_.isValid() && makeLinkLayout(top(), layout, &failed_);
    }
    // Whether every entry was made; else the entry that failed.
    bool made() const { return made_; }
    const QString& failed() const { return failed_; }
    QDir top() const { return QDir(root_.path()); }
    QString path(const QString& name) const { return top().filePath(name); }
    QStringList now() const { return linkLayoutNow(top()); }

private:
    QTemporaryDir root_;
    QString failed_;
    bool made_ = false;
};

}  // namespace testSupport
