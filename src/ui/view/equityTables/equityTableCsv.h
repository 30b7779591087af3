#pragma once

// The CSV form of the equity tables view's table: a header line, then one line per row of the
// (sorted) table model in its current order: the quoted label, the equity, win, split and loss
// percentages with four decimals and the number of combinations, separated by ";", each line
// ended by a single line feed. Numbers are written without any locale, so always with '.'.

#include <QByteArray>
#include <QString>

class QAbstractItemModel;

namespace ui::equityTableCsv {

// The whole file as UTF-8 bytes, read from the model's rows at column 0 with the roles 256 to 261.
QByteArray toCsv(const QAbstractItemModel& model);

// Writes the bytes to the file the path leads to (fileSaving::write): an existing file is replaced
// only once everything was written. Returns false when the file could not be opened, written or
// committed; cause (when given) then receives the system's words for it ("Too many levels of
// symbolic links"). When the file holds the bytes but its folder could not be synced, notSynced
// (when given) receives the sync's error; else it is cleared.
bool save(const QString& path, const QByteArray& bytes, QString* notSynced = nullptr,
          QString* cause = nullptr);

}  // namespace ui::equityTableCsv
