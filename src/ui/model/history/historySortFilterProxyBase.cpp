/*
 * Finds where a source row stands in the sorted and filtered proxy, and passes selections on in
 * those terms.
 */
#include "ui/model/history/historySortFilterProxyBase.h"

namespace ui {

QModelIndex HistorySortFilterProxyBase::ProxyIndexOfSourceRow(int sourceRow) const {
    const QAbstractItemModel* source = sourceModel();
    if (source == nullptr || sourceRow < 0 || sourceRow >= source->rowCount()) return {};
    for (int column = 0; column < source->columnCount(); ++column) {
        // A hidden column maps to an invalid index, so the next is tried; a row filtered out fails
        // in every column.
        const QModelIndex mapped = mapFromSource(source->index(sourceRow, column));
        if (mapped.isValid()) return mapped;
    }
    return {};
}

void HistorySortFilterProxyBase::emitSnapshotSelectedSignal(const QModelIndex& sourceIndex) {
    emit snapshotSelected(ProxyIndexOfSourceRow(sourceIndex.row()));
}

}  // namespace ui
