#include "ui/utility/nameEditing.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListView>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <utility>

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

namespace {

// UTF-16 units a line edit holds: room for any name of kMaxNameLength characters (each one or two
// units), so that a name set whole (read from a document, the store, a file) is never cut.
constexpr int kNameEditorUnits = static_cast<int>(2 * backend::serialization::kMaxNameLength);

// The characters of a text, a surrogate pair counted once.
int nameEditingCharacters(const QString& text) {
    int characters = 0;
    for (int i = 0; i < text.size(); ++i, ++characters) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return characters;
}

// At most `characters` characters of the start of a text, never within a surrogate pair.
QString nameEditingLeft(const QString& text, int characters) {
    int units = 0;
    for (; units < text.size() && characters > 0; ++units, --characters) {
        if (text.at(units).isHighSurrogate() && units + 1 < text.size() &&
            text.at(units + 1).isLowSurrogate())
            ++units;
    }
    return text.left(units);
}

// The line edit's text before its last change and now: an edit is told by its difference.
class NameEditingText : public QObject {
public:
    NameEditingText(QLineEdit* editor, std::function<void()> told)
        : QObject(editor), editor(editor), shown(editor->text()), told(std::move(told)) {
        // A user's edit is told by textEdited and textChanged, in the order the line edit has. It
        // is cut once both were told, so that whoever follows textChanged (an input dialog's
        // value) sees the cut text last.
        connect(editor, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text == shown) return;
            const QString previous = shown;
            before = shown;
            shown = text;
            if (std::exchange(editPending, false)) edited(previous, text);
        });
        connect(editor, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (text == shown) {
                edited(before, text);
            } else {
                editPending = true;
            }
        });
    }

private:
    // A user's edit that takes the name beyond its length keeps what the edit left of the text
    // around it and as much of what it put in as fits; the rest of the name stays as it was.
    void edited(const QString& previous, const QString& text) {
        if (fits(text)) return;
        int prefix = 0;
        const int common = std::min(previous.size(), text.size());
        while (prefix < common && previous.at(prefix) == text.at(prefix)) ++prefix;
        if (prefix > 0 && text.at(prefix - 1).isHighSurrogate()) --prefix;
        int suffix = 0;
        while (suffix < common - prefix &&
               previous.at(previous.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
            ++suffix;
        if (suffix > 0 && text.at(text.size() - suffix).isLowSurrogate()) --suffix;
        const QString start = text.left(prefix);
        const QString end = text.right(suffix);
        const int room = static_cast<int>(backend::serialization::kMaxNameLength) -
                         nameEditingCharacters(start) - nameEditingCharacters(end);
        const QString put =
            nameEditingLeft(text.mid(prefix, text.size() - prefix - suffix), std::max(room, 0));
        editor->setText(start + put + end);
        editor->setCursorPosition(start.size() + put.size());
        if (told) told();
    }

    QLineEdit* editor;
    QString before;
    QString shown;
    bool editPending = false;
    std::function<void()> told;
};

void showTooLong(QLineEdit* editor) {
    editor->setToolTip(tooLongText());
    QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), tooLongText(), editor);
}

}  // namespace

void limit(QLineEdit* editor, std::function<void()> cut) {
    if (editor == nullptr) return;
    editor->setMaxLength(std::max(kNameEditorUnits, editor->text().size()));
    const auto tell = [editor, cut] {
        showTooLong(editor);
        if (cut) cut();
    };
    new NameEditingText(editor, tell);
    QObject::connect(editor, &QLineEdit::inputRejected, editor, [editor, tell]() {
        // Only a refusal at the bound (a validator may refuse other input).
        if (editor->text().size() < editor->maxLength()) return;
        tell();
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
