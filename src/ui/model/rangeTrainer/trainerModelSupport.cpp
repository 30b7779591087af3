#include "ui/model/rangeTrainer/trainerModelSupport.h"

#include <QAbstractItemModel>
#include <QDir>
#include <exception>

#include "ui/utility/unreadableTextBackup.h"

namespace ui::trainerModelSupport {

bool validRow(const QAbstractItemModel& model, const QModelIndex& index, std::size_t rows) {
    return index.isValid() && index.model() == &model && index.row() >= 0 &&
           static_cast<std::size_t>(index.row()) < rows;
}

QString readOrKeepBackup(const QString& stored, const QString& stem,
                         const std::function<void(const QString&)>& read,
                         const QString& problemWithoutCopy, const QString& problemWithBackup,
                         const QString& keptLaterText, const QString& storeFile,
                         unreadableTextBackup::Unkept& unkept) {
    unkept = unreadableTextBackup::Unkept();
    try {
        read(stored);
        return QString();
    } catch (const std::exception&) {
    }
    QString whyNotKept;
    const QString backup =
        unreadableTextBackup::keep(stem, QStringLiteral("json"), stored, &whyNotKept);
    if (!backup.isEmpty()) return problemWithBackup.arg(QDir::toNativeSeparators(backup));
    unkept = unreadableTextBackup::Unkept(stem, QStringLiteral("json"), stored, keptLaterText);
    return problemWithoutCopy.arg(QDir::toNativeSeparators(unreadableTextBackup::folder()),
                                  whyNotKept, QDir::toNativeSeparators(storeFile));
}

}  // namespace ui::trainerModelSupport
