#pragma once

// The hand matrix of a range node: a cell shows the node's range together with the other range
// children of the same parent range, each as its share of the cell in its range colour, the
// average weight of the node's own live combinations with that weight's colours, whether the
// parent range excludes the class, and the class's equity figures when an equity matrix model is
// attached. Only live combinations count (those that share no card with the known cards).

#include <array>

#include "ui/model/handMatrix/handMatrixModelBase.h"

namespace backend::range {
class TreeRangeNode;
}

namespace ui {

class HandMatrixGroupModelPrivate;

class HandMatrixGroupModel : public HandMatrixModelBase {
    Q_OBJECT

public:
    using ChangeFlags = std::array<bool, HandMatrixModelPrivateBase::CELLS>;

    explicit HandMatrixGroupModel(backend::range::TreeRangeNode* node, QObject* parent = nullptr);
    ~HandMatrixGroupModel() override;

    backend::range::TreeRangeNode* GetRangeNode() const;
    // Whether the cell holds an entry of the model's own range with a weight above 0.
    bool IsSelected(const QModelIndex& index) const override;
    // Which cells differed from their previous state at the last full recomputation.
    ChangeFlags GetChangesByLastUpdateAllItemsInfos() const;

public slots:
    void SetRangeNode(backend::range::TreeRangeNode* node);
    // Recomputes every cell and signals the rectangle of the changed cells (the whole matrix
    // when none changed).
    void UpdateRangeNode();
    // Recomputes every cell only when the known cards changed; always signals the whole matrix.
    void UpdateRangeNodeByDiscountingCardsDelta();
    void SetSelection(const QItemSelection& selection, bool selectPositively) override;
    void SetHoveredItem(const QModelIndex& index) override;

private:
    HandMatrixGroupModelPrivate& companion() const;
    // Recomputes every cell and sets the change flags; returns whether any cell changed.
    bool computeAllCells();
};

}  // namespace ui
