#include "ui/utility/unreadableTextBackup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <utility>

#include "ui/utility/fileSaving.h"
#include "ui/utility/logging.h"
#include "ui/utility/settingsHelper.h"

namespace ui::unreadableTextBackup {

QString keep(const QString& stem, const QString& suffix, const QString& text) {
    return keepAs(stem, QStringLiteral("unreadable"), suffix, text);
}

QString keepAs(const QString& stem, const QString& reason, const QString& suffix,
               const QString& text) {
    const QDir folder(ui::settingsHelper::writablePath());
    const QString base =
        QStringLiteral("%1-%2-%3")
            .arg(stem, reason,
                 QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    QString path = folder.filePath(base + QLatin1Char('.') + suffix);
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = folder.filePath(QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(suffix));
    }
    QString problem;
    if (ui::fileSaving::write(path, text.toUtf8(), &problem) == ui::fileSaving::Result::Saved)
        return path;
    qCWarning(lcSettings).noquote()
        << "settings: no copy of a stored text kept in" << path << "-" << problem;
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

QString whyNotKept() {
    const QFileInfo info(folder());
    return info.isDir() && info.isWritable()
               ? QCoreApplication::translate("ui::unreadableTextBackup", "the disk may be full")
               : QCoreApplication::translate("ui::unreadableTextBackup", "the folder is read-only");
}

Unkept::Unkept(QString stem, QString suffix, QString text)
    : stem_(std::move(stem)), suffix_(std::move(suffix)), text_(std::move(text)), pending_(true) {}

bool Unkept::Replaceable(bool changedHere, bool& keptNow, QString* path) {
    keptNow = false;
    if (!pending_) return true;
    const QString kept = keep(stem_, suffix_, text_);
    if (!kept.isEmpty()) {
        qCWarning(lcSettings).noquote()
            << "settings: the stored text that could not be read is kept now in"
            << QDir::toNativeSeparators(kept);
        pending_ = false;
        keptNow = true;
        if (path != nullptr) *path = kept;
        return true;
    }
    return changedHere && told_;
}

}  // namespace ui::unreadableTextBackup
