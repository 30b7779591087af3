#pragma once

// Paints a tree row whose display text is rich text (folder names in bold), with its icon.

#include <QStyledItemDelegate>

namespace ui {

class RichTextTreeItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace ui
