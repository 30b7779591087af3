#pragma once

// Painters that decorate range texts and range lists: the range name at the right end of the range
// line edit, range tree rows (colour icon of colour groups, range text after the name) and rows of
// the weight-group list (weight bar icon, rich text).

#include <QObject>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>

class QFontMetrics;
class QPaintEvent;

namespace ui {

class HandRangeModelController;

// Paints the edited range's name with its colour swatch inside the line edit that is its parent and
// keeps the line edit's right padding clear of it. The line edit calls paintEvent from its own
// paint event after painting itself.
class HandRangeLineDelegate : public QObject {
public:
    HandRangeLineDelegate(HandRangeModelController* controller, QObject* parent);

    void paintEvent(QPaintEvent* event) const;

    // What the last paint drew: the (possibly shortened) name and the reserved right padding in
    // pixels (-1 before the first paint).
    const QString& GetShownName() const { return shownName_; }
    int GetReservedSpace() const { return reservedSpace_; }

    // The width of a text in pixels, as the painter's font gives it.
    using Measure = std::function<int(const QString&)>;

    // The name as shown in a line edit of the given width: whole when its advance plus margin stays
    // below a third of the width, else the longest prefix of at most length - 3 characters with
    // "..." that does, else empty. advance receives the shown text's width, slack -3 for an empty
    // name and 0 otherwise. The name is measured whole once, then about log2(length) prefixes.
    static QString fitName(const QString& name, const QFontMetrics& metrics, int width, int margin,
                           int& advance, int& slack);
    static QString fitName(const QString& name, const Measure& measure, int width, int margin,
                           int& advance, int& slack);

private:
    HandRangeModelController* controller_;
    mutable QString shownName_;
    mutable int reservedSpace_ = -1;
};

// Range tree rows: a round colour icon for colour groups (children of a range) and, after the name
// of a range, its text in grey or "empty".
class HandRangeTreeItemGroupDelegate : public QStyledItemDelegate {
public:
    explicit HandRangeTreeItemGroupDelegate(bool showRangeText, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The name editor of a row: a line edit that keeps within the names' length.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

    // The rich text drawn for the row, and its icon pixmap (null for rows without an icon).
    QString rowText(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The same within room pixels (the row's text rectangle): a longer name and range text are
    // cut in their middles with "…". A negative room cuts nothing.
    QString rowText(const QStyleOptionViewItem& option, const QModelIndex& index, int room) const;
    QPixmap rowIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    bool showRangeText_;
};

// Weight-group list rows: a bar icon as long as the weight, in the group's colours, and the row's
// rich text, which reads on the list's own background (the list frames its selected row rather
// than filling it).
class HandRangeWeightGroupListItemDelegate : public QStyledItemDelegate {
public:
    explicit HandRangeWeightGroupListItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The bar icon of the row (a transparent pixmap of twice the decoration size).
    QPixmap rowIcon(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

}  // namespace ui
