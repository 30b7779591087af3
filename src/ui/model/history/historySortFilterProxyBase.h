#pragma once

// Common part of the history proxies: the row of the current snapshot named as a proxy index,
// also while the proxy hides source column 0 (the first column that the proxy shows is taken).

#include <QModelIndex>
#include <QSortFilterProxyModel>

namespace ui {

class HistorySortFilterProxyBase : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // The proxy index of the source row in the first source column the proxy shows; invalid when
    // it shows none or the row does not exist.
    QModelIndex ProxyIndexOfSourceRow(int sourceRow) const;

signals:
    void snapshotSelected(QModelIndex index);

protected slots:
    void emitSnapshotSelectedSignal(const QModelIndex& sourceIndex);
};

}  // namespace ui
