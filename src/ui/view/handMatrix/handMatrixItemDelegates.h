#pragma once

// The two painters of a 13 by 13 hand matrix.
//
// HandMatrixItemGroupDelegate: the range editor's matrix. A cell shows, as stacked horizontal
// bands, the colour gradients of the colour groups holding the class in proportion to their
// weighted live combinations, the edited group's count in the lower right and the weight bar.
//
// HandMatrixItemEquityDelegate: the equity matrix. A cell is coloured on the red-yellow-green
// scale of its equity and shows the equity in per cent.
//
// Cell backgrounds are pre-rendered per cell size, style and device pixel ratio; a cached pixmap
// of another size or ratio is rendered again when it is next used.

#include <memory>

#include "ui/view/handMatrix/handMatrixItemDelegateBase.h"

namespace ui {

class HandMatrixItemEquityDelegatePrivate;
class HandMatrixItemGroupDelegatePrivate;

class HandMatrixItemEquityDelegate : public HandMatrixItemDelegateBase {
    Q_OBJECT

public:
    explicit HandMatrixItemEquityDelegate(QObject* parent = nullptr);
    ~HandMatrixItemEquityDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void UpdateStyle() override;
    void cache() override;

private:
    std::unique_ptr<HandMatrixItemEquityDelegatePrivate> d;
};

class HandMatrixItemGroupDelegate : public HandMatrixItemDelegateBase {
    Q_OBJECT

public:
    explicit HandMatrixItemGroupDelegate(QObject* parent = nullptr);
    ~HandMatrixItemGroupDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void UpdateStyle() override;
    void cache() override;
    // Cells draw every other colour group grey; takes effect at the next repaint.
    void SetOtherGroupsGreyedOut(bool greyedOut);
    bool GetOtherGroupsGreyedOut() const;

private:
    std::unique_ptr<HandMatrixItemGroupDelegatePrivate> d;
};

}  // namespace ui
