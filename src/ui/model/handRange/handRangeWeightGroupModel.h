#pragma once

// The weight groups of a range as a list to pick from: one row per weight, highest first, each
// with its colour pair, and a last row "New Weight" (weight 0) from which a new group is made.
// The selected row is the weight that painting writes with. Weight colours live on the topmost
// range node of the range's tree, so every range of one family shows a weight in one colour.

#include <QAbstractListModel>
#include <QColor>
#include <QMetaType>
#include <QModelIndex>
#include <QVariant>
#include <vector>

namespace backend::range {
class HandRange;
class TreeRangeNode;
}  // namespace backend::range

namespace ui {

// The two ends of a weight group's colour gradient.
class HandRangeWeightGroupStyle {
public:
    HandRangeWeightGroupStyle() = default;
    HandRangeWeightGroupStyle(QColor from, QColor to);

    // Both colours from the weight's colour stored on the node's family (one is generated and
    // stored when the weight has none). Without a node both colours become invalid.
    void InitializeUnusedStyle(int weight, backend::range::TreeRangeNode* node);

    QColor from;
    QColor to;
};

// One row of the weight-group list.
struct HandRangeWeightGroupInfo {
    int weight = 0;  // thousandths; 0 only in the "New Weight" row
    HandRangeWeightGroupStyle style;
};

class HandRangeWeightGroupModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int WeightGroupInfoRole = 256;

    HandRangeWeightGroupModel(backend::range::HandRange* range, QObject* parent = nullptr);
    HandRangeWeightGroupModel(backend::range::TreeRangeNode* node, QObject* parent = nullptr);

    void SetHandRange(backend::range::HandRange* range);
    void SetRangeNode(backend::range::TreeRangeNode* node);

    // The current row, null when there is none.
    const HandRangeWeightGroupInfo* GetCurrentWeightGroup() const;
    // The first row of that weight, null when there is none.
    const HandRangeWeightGroupInfo* GetWeightGroupInfo(int weight) const;
    // The colours a cell of that weight shows: its row's, or the fixed pair for a weight no row
    // has.
    HandRangeWeightGroupStyle GetWeightStyle(int weight) const;
    int GetCurrentRow() const { return currentRow; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

public slots:
    // Brings the rows into line with the weights that the range (or its tree family) uses.
    void SynchronizeWeightGroups();
    // Makes the row current; the "New Weight" row first becomes a new group of weight 1.
    void SelectRow(const QModelIndex& index);
    // Moves the current group's combinations (and colour) to another weight, 1 to 1000.
    void SetCurrentWeightGroupWeight(int to);

signals:
    void weightGroupSelected(int weight);

private:
    void initialize();
    void reorderSelectedRow();
    void emitWholeListChanged();
    QModelIndex lastRowIndex() const;

    std::vector<HandRangeWeightGroupInfo> rows;
    int currentRow = 0;
    backend::range::HandRange* range = nullptr;
    backend::range::TreeRangeNode* node = nullptr;
};

}  // namespace ui

Q_DECLARE_METATYPE(ui::HandRangeWeightGroupInfo)
