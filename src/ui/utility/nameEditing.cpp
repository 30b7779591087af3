#include "ui/utility/nameEditing.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QToolTip>
#include <algorithm>

#include "backend/serialization/nameLimit.h"

namespace ui::nameEditing {

bool fits(const QString& name) {
    using backend::serialization::kMaxNameLength;
    // A character takes one or two UTF-16 units.
    if (static_cast<std::size_t>(name.size()) <= kMaxNameLength) return true;
    if (static_cast<std::size_t>(name.size()) > 2 * kMaxNameLength) return false;
    return backend::serialization::nameWithinLimit(name.toUtf8().toStdString());
}

QString withSuffix(const QString& name, const QString& suffix) {
    if (fits(name + suffix)) return name + suffix;
    // UTF-16 units, never more characters than allowed.
    int kept = std::max(0, static_cast<int>(backend::serialization::kMaxNameLength) -
                               static_cast<int>(suffix.size()));
    if (kept > 0 && kept < name.size() && name.at(kept - 1).isHighSurrogate()) --kept;
    return name.left(kept) + suffix;
}

QString tooLongText() {
    return QCoreApplication::translate("ui::nameEditing", "Names are at most %L1 characters long.")
        .arg(static_cast<qulonglong>(backend::serialization::kMaxNameLength));
}

void limit(QLineEdit* editor) {
    if (editor == nullptr) return;
    editor->setMaxLength(static_cast<int>(backend::serialization::kMaxNameLength));
    QObject::connect(editor, &QLineEdit::inputRejected, editor, [editor]() {
        // Only a refusal at the bound (a validator may refuse other input).
        if (editor->text().size() < editor->maxLength()) return;
        editor->setToolTip(tooLongText());
        QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), tooLongText(), editor);
    });
}

QWidget* NameDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    limit(qobject_cast<QLineEdit*>(editor));
    return editor;
}

QSize NameDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    if (const auto* list = qobject_cast<const QListView*>(parent())) {
        hint.setWidth(std::min(hint.width(), list->viewport()->width()));
    }
    return hint;
}

}  // namespace ui::nameEditing
