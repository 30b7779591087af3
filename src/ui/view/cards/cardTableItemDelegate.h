#pragma once

#include <QHash>
#include <QSize>
#include <QStyledItemDelegate>
#include <memory>

#include "ui/view/handMatrix/resizingDelegate.h"

class QSvgRenderer;

namespace ui {

// Paints the cells of the board and dead-card table: the card image, a pink tint under dead
// cards, free cards dimmed, and a small street letter (F, T, R) on board cards. The card images
// are rendered from their SVG files straight into the painter, so they stay sharp at any device
// pixel ratio. Cells keep the proportion 283 : 390 and the whole table fills as much of the view
// as fits. GUI thread only.
class CardTableItemDelegate : public ResizingDelegate {
    Q_OBJECT

public:
    enum DisplayFormat { SuitsInRows = 0, RanksInRows = 1 };

    CardTableItemDelegate(DisplayFormat format, QObject* parent = nullptr);
    ~CardTableItemDelegate() override;

    void SetDisplayFormat(DisplayFormat format);
    DisplayFormat GetDisplayFormat() const;
    // The size of the view the cells are laid out in; the view reports it on every resize.
    void SetViewSize(QSize size) override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintCard(QPainter* painter, const QRect& rect, const QString& card, double opacity) const;

    // One parsed image per card, opened on first use; every paint renders it anew.
    mutable QHash<QString, std::shared_ptr<QSvgRenderer>> renderers_;
    DisplayFormat displayFormat_;
    QSize viewSize_{-1, -1};
};

}  // namespace ui
