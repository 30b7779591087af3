#pragma once

// The abstract 13 by 13 hand-matrix model: rows and columns 0 to 12 in rank order A, K, ..., 2;
// suited classes above the diagonal, offsuit below, pairs on it. Each cell is handed to views as a
// const HandMatrixItemInfo* under the display role. The companion object holds the cells, the
// painting settings (suit pen, weight), the known cards and the collaborators every matrix model
// shares; the concrete models compute the cells.

#include <QAbstractTableModel>
#include <QItemSelection>
#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "ui/model/handMatrix/handMatrixItemInfo.h"
#include "ui/model/handRange/environmentAwareness.h"

namespace backend::range {
class HandRange;
}

namespace ui {

class EquityMatrixModel;
class HandMatrixModelBase;
class HandRangeWeightGroupModel;
class SuitInfoTableModel;

class HandMatrixModelPrivateBase : public QObject, public EnvironmentAwareness {
public:
    static constexpr int SIZE = 13;
    static constexpr int CELLS = SIZE * SIZE;
    using Cells = std::array<HandMatrixItemInfo, CELLS>;

    HandMatrixModelPrivateBase();
    ~HandMatrixModelPrivateBase() override;

    // Labels and grid indexes of both cell arrays.
    void initializeLabels();

    static int cellOf(int row, int column) { return row * SIZE + column; }

    Cells items;
    Cells previousItems;
    int suitPen = 0xFFFF;
    int weight = 1000;
    SuitInfoTableModel* suitInfoTableModel;  // owned (child object)
    HandRangeWeightGroupModel* weightGroupModel = nullptr;
    EquityMatrixModel* equityMatrixModel = nullptr;
    std::function<bool(const backend::range::HandRange& changed)> changeGuard;
    HandMatrixModelBase* owner = nullptr;  // set by the model that owns the companion
};

class HandMatrixModelBase : public QAbstractTableModel {
    Q_OBJECT

public:
    ~HandMatrixModelBase() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Painting: the base paints nothing.
    virtual void SetSelection(const QItemSelection& selection, bool selectPositively);
    virtual bool IsSelected(const QModelIndex& index) const = 0;

    // Asked with the range as a paint would leave it, before a paint at a weight the range holds
    // no group of yet; false refuses the paint and nothing changes. Null admits every paint.
    void SetChangeGuard(std::function<bool(const backend::range::HandRange& changed)> guard);

    // Settings and collaborators; none of these recomputes the cells.
    void SetWeight(int weight);
    int GetWeight() const;
    int GetSuitPen() const;
    void SetWeightGroupModel(HandRangeWeightGroupModel* model);
    void SetEquityMatrixModel(EquityMatrixModel* model);
    void SetBoard(std::string board);
    void SetDeadcards(std::string deadcards);
    void SetDiscountingCards(const EnvironmentAwareness::PlayerToCardsMap& playersAndCards);
    const EnvironmentAwareness& GetEnvironmentAwareness() const;
    SuitInfoTableModel* GetSuitInfoTableModel() const;

    // The cell at (row, column), 0 to 12 each.
    const HandMatrixItemInfo& GetItem(int row, int column) const;

public slots:
    void SetSuitPen(int suitPen);
    virtual void SetHoveredItem(const QModelIndex& index);

protected:
    HandMatrixModelBase(std::unique_ptr<HandMatrixModelPrivateBase> companion, QObject* parent);

    // The grid index of the cell that an index of this model reads, -1 for an invalid index.
    int handIndexOf(const QModelIndex& index) const;
    void emitWholeMatrixChanged();
    // Paints (or erases) the selected cells on the range with the suit pen and the weight, then
    // recomputes each painted cell through recompute (cell number, returns whether it changed)
    // and signals the painted cells when any changed.
    void paintSelection(const QItemSelection& selection, bool selectPositively,
                        backend::range::HandRange& range,
                        const std::function<bool(int cell)>& recompute);

    std::unique_ptr<HandMatrixModelPrivateBase> d;
};

}  // namespace ui
