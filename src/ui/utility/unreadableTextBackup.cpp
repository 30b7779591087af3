#include "ui/utility/unreadableTextBackup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <utility>

#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/logging.h"
#include "ui/utility/settingsHelper.h"

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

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

enum class Claim { Made, Taken, Refused };

// Makes the file, new and empty, so that the name is this writer's alone (an existing file of
// that name is Taken, never replaced). Refused: why, from the system's error, in whyNot for the
// user and in problem for the log.
Claim claim(const QString& path, QString& whyNot, QString& problem) {
#if defined(Q_OS_UNIX)
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return Claim::Made;
    }
    const int error = errno;
    if (error == EEXIST) return Claim::Taken;
    problem = qt_error_string(error);
    whyNot =
        error == EACCES || error == EPERM || error == EROFS ? folderReadOnly() : diskMayBeFull();
    return Claim::Refused;
#else
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return Claim::Made;
    if (QFileInfo::exists(path)) return Claim::Taken;
    problem = file.errorString();
    const QFileInfo info(QFileInfo(path).absolutePath());
    whyNot = info.isDir() && info.isWritable() ? diskMayBeFull() : folderReadOnly();
    return Claim::Refused;
#endif
}

}  // namespace

QString keep(const QString& stem, const QString& suffix, const QString& text, QString* whyNot) {
    return keepAs(stem, QStringLiteral("unreadable"), suffix, text, whyNot);
}

QString keepAs(const QString& stem, const QString& reason, const QString& suffix,
               const QString& text, QString* whyNot) {
    const QDir folder(ui::settingsHelper::writablePath());
    const QString base =
        QStringLiteral("%1-%2-%3")
            .arg(stem, reason,
                 QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    QString path = folder.filePath(base + QLatin1Char('.') + suffix);
    QString why;
    QString problem;
    Claim claimed = claim(path, why, problem);
    for (int n = 2; claimed == Claim::Taken && n <= keptNames; ++n) {
        path = folder.filePath(QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(suffix));
        claimed = claim(path, why, problem);
    }
    if (claimed == Claim::Made) {
        // The name is taken: the text replaces the empty file whole, or the name is given up.
        if (ui::fileSaving::write(path, text.toUtf8(), &problem) == ui::fileSaving::Result::Saved)
            return path;
        QFile::remove(path);
        // The folder took the new file: what failed is the room for the text.
        why = diskMayBeFull();
    } else if (claimed == Claim::Taken) {
        why = diskMayBeFull();
        problem = QStringLiteral("no free name");
    }
    qCWarning(lcSettings).noquote()
        << "settings: no copy of a stored text kept in" << path << "-" << problem;
    if (whyNot != nullptr) *whyNot = why;
    return QString();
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
