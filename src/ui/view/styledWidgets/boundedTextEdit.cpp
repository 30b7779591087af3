#include "ui/view/styledWidgets/boundedTextEdit.h"

#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "ui/utility/textBounds.h"

namespace ui {

BoundedTextEdit::BoundedTextEdit(const backend::serialization::TextBound& bound,
                                 QTextOption::WrapMode wrapMode, QWidget* parent)
    : QTextEdit(parent), bound(bound) {
    setAcceptRichText(false);
    setWordWrapMode(wrapMode);
    connect(this, &QTextEdit::textChanged, this, &BoundedTextEdit::takeBackExcess);
}

bool BoundedTextEdit::SetBoundedPlainText(const QString& text) {
    const bool whole = textBounds::fits(text, bound);
    {
        const QScopedValueRollback<bool> own(trimming, true);
        setPlainText(whole ? text : textBounds::cut(text, static_cast<int>(bound.maxCharacters)));
    }
    if (!whole) announceCut();
    return whole;
}

void BoundedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || isReadOnly() || !source->hasText()) return;
    QString text = source->text();
    QTextCursor cursor = textCursor();
    // The room left once the selection the paste replaces is gone.
    const int kept =
        textBounds::characters(toPlainText()) - textBounds::characters(cursor.selectedText());
    const int room = std::max(0, static_cast<int>(bound.maxCharacters) - kept);
    const bool whole = textBounds::characters(text) <= room;
    if (!whole) text = textBounds::cut(text, room);
    {
        const QScopedValueRollback<bool> own(trimming, true);
        cursor.insertText(text);
    }
    setTextCursor(cursor);
    ensureCursorVisible();
    if (!whole) announceCut();
}

void BoundedTextEdit::takeBackExcess() {
    if (trimming) return;
    // The document's length in UTF-16 units (with one separator per paragraph) is no less than
    // its characters: a shorter one fits without counting.
    if (static_cast<std::size_t>(document()->characterCount() - 1) <= bound.maxCharacters) return;
    const QString text = toPlainText();
    const int excess = textBounds::characters(text) - static_cast<int>(bound.maxCharacters);
    if (excess <= 0) return;
    // What was typed last stands before the cursor; it is taken back first.
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    const int position = cursor.position();
    int from = position;
    for (int taken = 0; taken < excess && from > 0; ++taken) {
        --from;
        if (from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate())
            --from;
    }
    {
        const QScopedValueRollback<bool> own(trimming, true);
        cursor.setPosition(from);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // Should the cursor stand too near the start, the rest goes from the end.
        const QString left = toPlainText();
        if (!textBounds::fits(left, bound)) {
            QTextCursor end(document());
            end.setPosition(textBounds::cut(left, static_cast<int>(bound.maxCharacters)).size());
            end.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            end.removeSelectedText();
        }
    }
    setTextCursor(cursor);
    announceCut();
}

void BoundedTextEdit::announceCut() {
    textBounds::announceCut(*this, bound);
    emit textCut();
}

}  // namespace ui
