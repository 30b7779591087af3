#include "ui/utility/unreadableTextBackup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "ui/utility/fileSaving.h"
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
    if (ui::fileSaving::write(path, text.toUtf8()) == ui::fileSaving::Result::Saved) return path;
    return QString();
}

}  // namespace ui::unreadableTextBackup
