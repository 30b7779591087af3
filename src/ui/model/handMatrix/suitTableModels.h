#pragma once

// The 4 by 4 suit tables of one hand-matrix cell: row = suit of the first card, column = suit of
// the second card, suits in the order d, h, s, c; cell (r, c) stands for the suit-pair bit
// 4 * r + c of a class's 16-bit combination mask.
//
// SuitInfoTableModel describes the combinations of one cell of one range (which suit pairs the
// class can hold, the two cards, the weight after card removal, the colours of the groups and
// ranges that hold it, and optionally equity figures). SuitSelectionTableModel is the suit pen:
// the suit pairs that painting on the hand matrix adds or removes.

#include <QAbstractTableModel>
#include <QColor>
#include <QItemSelection>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

#include "ui/model/handRange/environmentAwareness.h"

namespace backend::range {
class HandRange;
class TreeRangeNode;
}  // namespace backend::range

namespace ui {

class EquityMatrixModel;
class HandRangeWeightGroupModel;

// One range's share of a cell (hand-matrix cell or suit-table cell).
struct SuitTableGroupWeight {
    bool isCurrentRange = false;
    double weight = 0.0;
    QColor colorFrom;
    QColor colorTo;

    bool operator==(const SuitTableGroupWeight& other) const {
        return isCurrentRange == other.isCurrentRange && weight == other.weight &&
               colorFrom == other.colorFrom && colorTo == other.colorTo;
    }
    bool operator!=(const SuitTableGroupWeight& other) const { return !(*this == other); }
};

// One cell of a suit table.
struct SuitTableItemInfo {
    bool outsideParentRange = false;
    std::vector<SuitTableGroupWeight> groupWeights;
    int weight = 1000;
    QColor weightColorFrom;
    QColor weightColorTo;
    bool impossible = false;
    QString firstCard;
    QString secondCard;
    double winCombinations = 0;
    double splitCombinations = 0;
    double sampleCombinations = 0;
};

class SuitTableModelBase : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int SIZE = 4;

    explicit SuitTableModelBase(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display role: the cell as a const SuitTableItemInfo*; anything else: invalid.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The cell of a single suit-pair bit. Throws std::runtime_error for any other value.
    const SuitTableItemInfo& getSuitInfoForSuits(int suits) const;

public slots:
    virtual void SetSelection(const QItemSelection& selection, bool selectPositively) = 0;

protected:
    SuitTableItemInfo& cellOfBit(int bit) { return cells[static_cast<std::size_t>(bit)]; }
    const SuitTableItemInfo& cellOfBit(int bit) const {
        return cells[static_cast<std::size_t>(bit)];
    }
    void emitWholeTableChanged();

    std::array<SuitTableItemInfo, 16> cells;
};

class SuitInfoTableModel : public SuitTableModelBase, public EnvironmentAwareness {
    Q_OBJECT

public:
    explicit SuitInfoTableModel(QObject* parent = nullptr);
    SuitInfoTableModel(const backend::range::TreeRangeNode* node, int index,
                       QObject* parent = nullptr);
    SuitInfoTableModel(const backend::range::HandRange* range, int index,
                       QObject* parent = nullptr);

    // Node mode: the node's range together with the ranges shown beside it.
    void SetRangeNode(const backend::range::TreeRangeNode* node, int index);
    // Plain-range mode: one entry per cell.
    void SetHandRange(const backend::range::HandRange* range, int index);
    // The matrix cell to describe (the grid index 0 to 168, -1 for none).
    void SetIndex(int index);
    void SetWeightGroupModel(HandRangeWeightGroupModel* model) { weightGroupModel = model; }
    void SetEquityMatrixModel(EquityMatrixModel* model) { equityMatrixModel = model; }

    const backend::range::TreeRangeNode* GetRangeNode() const { return rangeNode; }
    const backend::range::HandRange* GetHandRange() const { return handRange; }
    int GetIndex() const { return handIndex; }

    // Recomputes all sixteen cells; nothing happens while no cell is set.
    void UpdateSuits();

public slots:
    // The tables are read-only.
    void SetSelection(const QItemSelection& selection, bool selectPositively) override;

private:
    void updateNodeCell(int bit, int possible, unsigned blocked);
    void updatePlainCell(int bit, int possible, unsigned blocked);
    void updateEquity(int bit);
    void setCards(SuitTableItemInfo& cell, int bit) const;
    void takeWeightColors(SuitTableItemInfo& cell, int weight) const;

    HandRangeWeightGroupModel* weightGroupModel = nullptr;
    EquityMatrixModel* equityMatrixModel = nullptr;
    const backend::range::TreeRangeNode* rangeNode = nullptr;
    const backend::range::HandRange* handRange = nullptr;
    int handIndex = -1;  // grid index of the described class, -1 for none
};

class SuitSelectionTableModel : public SuitTableModelBase {
    Q_OBJECT

public:
    explicit SuitSelectionTableModel(QObject* parent = nullptr);

    // Whether the cell's entry weight is above 0.0001.
    bool IsSelected(int row, int column) const;
    int GetSuitPen() const;

    // Each first clears the pen and then selects every suit pair in which either card has that
    // suit (SelectAll and UnselectAll: all or none).
    void SelectDiamonds();
    void SelectHearts();
    void SelectSpades();
    void SelectClubs();
    void SelectAll();
    void UnselectAll();

public slots:
    void SetSelection(const QItemSelection& selection, bool selectPositively) override;

signals:
    void suitPenChanged(int suitPen);

private:
    void selectSuit(int suit, bool rowFirst);
};

}  // namespace ui

Q_DECLARE_METATYPE(const ui::SuitTableItemInfo*)
