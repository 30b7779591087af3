#pragma once

// The sorting proxy that the equity tables view's QML table shows. It keeps its own order as a
// list of source rows and sorts by one role (256 + the clicked column). In ascending order the
// number columns list the highest values first and the label column the highest hands first
// ("AA", "AKs", "AKo", ..., "22"); descending order reverses both.
//
// The list is re-sorted after every data change of the source and rebuilt after every reset of
// it; the sort role and order persist.

#include <QModelIndex>
#include <QSortFilterProxyModel>
#include <QVariant>
#include <vector>

namespace ui {

class EquityMatrixTableSortModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit EquityMatrixTableSortModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    // The sort role becomes 256 + column, the order is stored, then the list is re-sorted.
    Q_INVOKABLE void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    // The inverse of mapToSource: the proxy row at which the source row is listed.
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

    int GetSortRole() const { return sortRoleValue; }
    Qt::SortOrder GetSortOrder() const { return order; }
    // For a table scene loaded anew: the sorted column and the order, as its header shows them.
    Q_INVOKABLE int sortedColumn() const { return sortRoleValue - 256; }
    Q_INVOKABLE int sortedOrder() const { return static_cast<int>(order); }

    // The order relation on two source indices, read at the sort role.
    bool unofficialLessThan(const QModelIndex& left, const QModelIndex& right) const;

    // The sort key of a value at the sort role: a map's "percentage", a label's rank key, or
    // the number itself.
    static double sortKey(const QVariant& value);
    // The key of a label: (12 - a) * 10000 + (12 - b) * 100, + 1 for a three-character label
    // ending in "s"; a and b the ranks' matrix rows. 0 for a label shorter than two characters.
    static double labelKey(const QString& label);

private slots:
    void reset();
    void resort();

private:
    // The list of source rows in source order, then sorted; nothing is announced.
    void rebuild();
    void sortList();
    // dataChanged over the whole proxy when it has rows that the list covers.
    void announce();
    bool keyLess(double left, double right) const;

    std::vector<QModelIndex> sorted;
    // Proxy row of every source row listed (the inverse of sorted).
    std::vector<int> proxyRows;
    int sortRoleValue = 256;
    Qt::SortOrder order = Qt::AscendingOrder;
};

}  // namespace ui
