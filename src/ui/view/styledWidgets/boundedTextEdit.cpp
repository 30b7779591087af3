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

QString BoundedTextEdit::withLinesBroken(const QString& text, bool& brokenLines) const {
    brokenLines = false;
    if (longestLine <= 0 || text.size() <= longestLine) return text;
    QString broken;
    int lineStart = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator) {
            lineStart = i + 1;
        } else if (i - lineStart >= longestLine && !c.isLowSurrogate()) {
            if (!brokenLines) {
                broken = text.left(i);
                broken.reserve(text.size() + text.size() / longestLine + 1);
                brokenLines = true;
            }
            broken += QLatin1Char('\n');
            lineStart = i;
        }
        if (brokenLines) broken += c;
    }
    return brokenLines ? broken : text;
}

bool BoundedTextEdit::SetBoundedPlainText(const QString& text) {
    bool brokenLines = false;
    const QString shown = withLinesBroken(text, brokenLines);
    const bool whole = textBounds::fits(shown, bound);
    {
        const QScopedValueRollback<bool> own(trimming, true);
        setPlainText(whole ? shown : textBounds::cut(shown, static_cast<int>(bound.maxCharacters)));
    }
    if (brokenLines) emit linesBroken();
    if (!whole) announceCut();
    return whole;
}

void BoundedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || isReadOnly() || !source->hasText()) return;
    bool brokenLines = false;
    // A line that the paste continues on either side may still grow beyond the longest line;
    // each pasted line is held to it.
    QString text = withLinesBroken(source->text(), brokenLines);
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
    if (brokenLines) emit linesBroken();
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
