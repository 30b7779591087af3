#pragma once

// The hand matrix of a plain range: one share per cell (the weighted number of live
// combinations), the average weight of the live combinations with that weight's colours; no
// range colours, no parent test and no equity figures.

#include "ui/model/handMatrix/handMatrixModelBase.h"

namespace backend::range {
class HandRange;
}

namespace ui {

class HandMatrixSimpleModelPrivate;

class HandMatrixSimpleModel : public HandMatrixModelBase {
    Q_OBJECT

public:
    explicit HandMatrixSimpleModel(backend::range::HandRange* range, QObject* parent = nullptr);
    ~HandMatrixSimpleModel() override;

    backend::range::HandRange* GetHandRange() const;
    // Whether the range's group of weight 1000 holds a combination of the cell's class.
    bool IsSelected(const QModelIndex& index) const override;

public slots:
    void SetHandRange(backend::range::HandRange* range);
    // Recomputes every cell (with a range) and signals the whole matrix.
    void UpdateHandRange();
    // Recomputes every cell when the known cards changed and a range is set; no signal.
    void UpdateHandRangeByDiscountingCardsDelta();
    void SetSelection(const QItemSelection& selection, bool selectPositively) override;
    void SetHoveredItem(const QModelIndex& index) override;

private:
    HandMatrixSimpleModelPrivate& companion() const;
    void computeAllCells();
};

}  // namespace ui
