/*
 * Checks row indexes for list models and runs a caller's reader over stored text. A reader that
 * throws a standard exception does not end the load: the text is copied to a backup or handed to
 * unkept, and the user gets a message.
 */
#include "ui/model/rangeTrainer/trainerModelSupport.h"

#include <QAbstractItemModel>
#include <QDir>
#include <exception>
#include <string_view>

#include "backend/serialization/importLimits.h"
#include "ui/utility/trainingSetRules.h"
#include "ui/utility/unreadableTextBackup.h"

namespace ui::trainerModelSupport {

bool validRow(const QAbstractItemModel& model, const QModelIndex& index, std::size_t rows) {
    // The caller passes its own row count, so an index left from a longer list is refused: row 3
    // fails once only 3 rows remain.
    return index.isValid() && index.model() == &model && index.row() >= 0 &&
           static_cast<std::size_t>(index.row()) < rows;
}

QString readOrKeepBackup(const QString& stored, const QString& stem,
                         const std::function<void(const QString&)>& read,
                         const QString& problemWithoutCopy, const QString& problemWithBackup,
                         const QString& keptLaterText, const QString& storeFile,
                         unreadableTextBackup::Unkept& unkept) {
    // Cleared before the read, so nothing pending from an earlier call survives a success.
    unkept = unreadableTextBackup::Unkept();
    // Stays empty for other errors, whose text is not shown to the user.
    QString limit;
    try {
        read(stored);
        return QString();
    } catch (const std::exception& error) {
        // A text beyond what this version reads says which limit it is beyond.
        if (std::string_view(error.what()) == backend::serialization::kTooManyWeightGroupsMessage)
            limit = QStringLiteral(" ") + QString::fromUtf8(error.what());
        // And sets the trainer refuses say which scenario and why.
        if (dynamic_cast<const trainingSetRules::Refused*>(&error) != nullptr)
            limit = QStringLiteral(" ") + QString::fromUtf8(error.what());
    }
    QString whyNotKept;
    const QString backup =
        unreadableTextBackup::keep(stem, QStringLiteral("json"), stored, &whyNotKept);
    if (!backup.isEmpty()) return problemWithBackup.arg(QDir::toNativeSeparators(backup)) + limit;
    unkept = unreadableTextBackup::Unkept(stem, QStringLiteral("json"), stored, keptLaterText);
    // One arg call fills all three places, so a "%2" inside a path is not taken for a place
    // marker.
    return problemWithoutCopy.arg(QDir::toNativeSeparators(unreadableTextBackup::folder()),
                                  whyNotKept, QDir::toNativeSeparators(storeFile)) +
           limit;
}

}  // namespace ui::trainerModelSupport
