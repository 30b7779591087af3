#pragma once

// Painters of the 4 by 4 suit tables: row = suit of the first card, column = suit of the second
// (d, h, s, c). Each cell shows its two suit symbols, a background telling whether the
// combination is held (plain, by equity, or banded by colour group) and a weight bar.
//
// SuitSelectionTableItemDelegate: the suit pen (selected or not).
// SuitInfoTableSimpleItemDelegate, SuitInfoTableGroupItemDelegate,
// SuitInfoTableEquityItemDelegate: the three looks of the suit hover.

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <functional>

#include "ui/view/handMatrix/resizingDelegate.h"

namespace ui {

struct SuitTableItemInfo;

class SuitTableItemDelegateBase : public ResizingDelegate {
    Q_OBJECT

public:
    static const std::array<QString, 4> SUIT_FILENAMES;

    using ResizingDelegate::ResizingDelegate;

    void SetViewSize(QSize size) override { viewSize_ = size; }
    // Cells about 1.6 times as wide as tall: the table keeps the ratio 1 : 0.62.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The cell rectangle moved in by one pixel on every side.
    QRect getPaintingRect(const QRect& rect) const;

protected:
    void paintSuitSymbols(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const;
    void paintStandardBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const;
    void paintWeightBar(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const;

    // The frame shared by the equity and group looks: a disabled cell is faint; otherwise
    // paintFill draws the background at full opacity and says whether it did (a cell it leaves
    // empty is half faint); then the suit symbols and the weight bar on top.
    void paintInfoCell(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index,
                       const std::function<bool(const SuitTableItemInfo&)>& paintFill) const;

    static const SuitTableItemInfo* itemOf(const QModelIndex& index);
    static bool isDisabled(const SuitTableItemInfo& item);
    static bool isHeld(const SuitTableItemInfo& item);

private:
    QSize viewSize_{-1, -1};
};

class SuitSelectionTableItemDelegate : public SuitTableItemDelegateBase {
    Q_OBJECT

public:
    using SuitTableItemDelegateBase::SuitTableItemDelegateBase;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class SuitInfoTableSimpleItemDelegate : public SuitTableItemDelegateBase {
    Q_OBJECT

public:
    using SuitTableItemDelegateBase::SuitTableItemDelegateBase;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class SuitInfoTableGroupItemDelegate : public SuitTableItemDelegateBase {
    Q_OBJECT

public:
    using SuitTableItemDelegateBase::SuitTableItemDelegateBase;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void SetOtherGroupsGreyedOut(bool greyedOut) { otherGroupsGreyedOut_ = greyedOut; }
    bool GetOtherGroupsGreyedOut() const { return otherGroupsGreyedOut_; }

    void paintGroupGradients(QPainter* painter, const SuitTableItemInfo* item, const QRect& rect,
                             double total) const;
    QPixmap getColorPairPixmap(const QColor& from, const QColor& to, const QRect& rect,
                               qreal ratio = 1.0) const;

private:
    bool otherGroupsGreyedOut_ = false;
};

class SuitInfoTableEquityItemDelegate : public SuitTableItemDelegateBase {
    Q_OBJECT

public:
    using SuitTableItemDelegateBase::SuitTableItemDelegateBase;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QPixmap getEquityPixmap(double equity, const QRect& rect, qreal ratio = 1.0) const;
};

}  // namespace ui
