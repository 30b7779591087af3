#include "ui/utility/unreadableTextBackup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <utility>

#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/logging.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/settingsStore.h"

namespace ui::unreadableTextBackup {

namespace {

// How many numbered names are tried for one kept text before it counts as not kept.
constexpr int keptNames = 100;

QString folderReadOnly() {
    return QCoreApplication::translate("ui::unreadableTextBackup", "the folder is read-only");
}

QString diskMayBeFull() {
    return QCoreApplication::translate("ui::unreadableTextBackup", "the disk may be full");
}

// Why a kept file could not be made, in words for the user, from the system's error: the
// folder's rights, a flag that keeps it unchanged or a read-only file system; else its room.
QString whyNotMade(int error) {
#if defined(Q_OS_UNIX)
    return error == EACCES || error == EPERM || error == EROFS ? folderReadOnly() : diskMayBeFull();
#else
    Q_UNUSED(error)
    const QFileInfo info(folder());
    return info.isDir() && info.isWritable() ? diskMayBeFull() : folderReadOnly();
#endif
}

}  // namespace

QString keep(const QString& stem, const QString& suffix, const QString& text, QString* whyNot) {
    return keepAs(stem, QStringLiteral("unreadable"), suffix, text, whyNot);
}

namespace {

QString keepBytesAs(const QString& stem, const QString& reason, const QString& suffix,
                    const QByteArray& bytes, QString* whyNot) {
    const QDir folder(ui::settingsHelper::writablePath());
    const QString base =
        QStringLiteral("%1-%2-%3")
            .arg(stem, reason,
                 QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    QString path;
    QString problem;
    int error = 0;
    // The name is taken only with the whole text in it, never over another file: the next
    // number is tried while one holds it.
    for (int n = 1; n <= keptNames; ++n) {
        path = n == 1 ? folder.filePath(base + QLatin1Char('.') + suffix)
                      : folder.filePath(QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(suffix));
        if (ui::settingsStore::placed(
                ui::fileSaving::writeNew(path, ui::settingsStore::temporaryName, bytes, &problem,
                                         &error),
                path, problem))
            return path;
        if (error != EEXIST) break;
    }
    QString why = whyNotMade(error);
    if (error == EEXIST) {
        why = diskMayBeFull();
        problem = QStringLiteral("no free name");
    }
    qCWarning(lcSettings).noquote()
        << "settings: no copy of a stored text kept in" << path << "-" << problem;
    if (whyNot != nullptr) *whyNot = why;
    return QString();
}

}  // namespace

QString keepAs(const QString& stem, const QString& reason, const QString& suffix,
               const QString& text, QString* whyNot) {
    return keepBytesAs(stem, reason, suffix, text.toUtf8(), whyNot);
}

QString keepBytes(const QString& stem, const QString& suffix, const QByteArray& bytes,
                  QString* whyNot) {
    return keepBytesAs(stem, QStringLiteral("unreadable"), suffix, bytes, whyNot);
}

QString folder() {
    return ui::settingsHelper::writablePath();
}

QString storeFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, ui::settingsHelper::organization,
                     ui::settingsHelper::application)
        .fileName();
}

QString keptLaterTitle() {
    return QCoreApplication::translate("ui::unreadableTextBackup", "Kept in a file");
}

Unkept::Unkept(QString stem, QString suffix, QString text, QString keptLaterText)
    : stem_(std::move(stem)),
      suffix_(std::move(suffix)),
      text_(std::move(text)),
      keptLaterText_(std::move(keptLaterText)),
      pending_(true) {}

bool Unkept::Replaceable(bool changedHere, bool& keptNow, QString* path) {
    keptNow = false;
    if (!pending_) return true;
    const QString kept = keep(stem_, suffix_, text_);
    if (!kept.isEmpty()) {
        qCWarning(lcSettings).noquote()
            << "settings: the stored text that could not be read is kept now in"
            << QDir::toNativeSeparators(kept);
        // Nothing is pending from here on, also for a write asked for while the box shows.
        pending_ = false;
        keptNow = true;
        if (path != nullptr) *path = kept;
        // The start's box said the text stays stored where it was: the user learns where it is
        // now, once.
        dialogHelper::warning(nullptr, keptLaterTitle(),
                              keptLaterText_.arg(QDir::toNativeSeparators(kept)));
        return true;
    }
    return changedHere && told_;
}

}  // namespace ui::unreadableTextBackup
