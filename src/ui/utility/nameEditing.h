#pragma once

// The editors of names and labels (range and folder names, player names, schema and row labels,
// training-set labels) keep within the longest name the readers take
// (backend::serialization::kMaxNameLength): the models refuse a longer one, and the line edits
// that set them take no more characters and say so where a key press or a paste goes beyond.

#include <QString>
#include <QStyledItemDelegate>
#include <functional>

class QLineEdit;

namespace ui::nameEditing {

// Whether the name has at most backend::serialization::kMaxNameLength characters.
bool fits(const QString& name);

// The name followed by the suffix (a copy's " copy"), the name shortened as far as needed (never
// within a character) for the whole to fit.
QString withSuffix(const QString& name, const QString& suffix);

// "Names are at most 1,000 characters long." (translated).
QString tooLongText();

// Holds the user's edits of the line edit to kMaxNameLength characters (a character outside the
// basic plane is one, as the readers count): typed or pasted text that would take the name
// beyond is cut where it goes in, tooLongText becomes the editor's tool tip and is shown next to
// it, and `cut` (when given) is called. A name set whole (setText) is never cut: the name a box
// opens with stays as it is unless the user edits it.
void limit(QLineEdit* editor, std::function<void()> cut = {});

// An item delegate whose line edits are limited so. In a list (a QListView) a name is never
// wider than the list's view: a longer one is cut in its middle (with the view's elide mode,
// textBounds::elideInMiddle) instead of running past the list's edge.
class NameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace ui::nameEditing
