#pragma once

// What the trainer's list models share: the check of a row index, and the read of a stored text
// that keeps an unreadable text in a backup file for the user.

#include <QModelIndex>
#include <QString>
#include <cstddef>
#include <functional>

#include "ui/utility/unreadableTextBackup.h"

class QAbstractItemModel;

namespace ui::trainerModelSupport {

// Whether index is a valid index of model naming one of its rows rows.
bool validRow(const QAbstractItemModel& model, const QModelIndex& index, std::size_t rows);

// Hands the stored text to read. When read throws, the text is kept in a backup file
// "<stem>-unreadable-<date and time>.json" of the application's data folder and the message for
// the user is returned: problemWithBackup with the file's place for %1. When no backup could be
// written, the text stays stored as it is: unkept takes it (see unreadableTextBackup::Unkept) and
// the message is problemWithoutCopy with the data folder for %1, why no copy was kept for %2 and
// storeFile, the file that holds the text, for %3; keptLaterText tells the copy kept later (see
// Unkept). The empty text when read took the stored text (unkept is then left with nothing
// pending).
QString readOrKeepBackup(const QString& stored, const QString& stem,
                         const std::function<void(const QString&)>& read,
                         const QString& problemWithoutCopy, const QString& problemWithBackup,
                         const QString& keptLaterText, const QString& storeFile,
                         unreadableTextBackup::Unkept& unkept);

}  // namespace ui::trainerModelSupport
