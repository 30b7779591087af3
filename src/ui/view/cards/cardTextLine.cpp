/*
 * Keeps a line of text and the model's board in step without writing to the model. Model changes
 * flow in through setText; typed text flows out as changedTextSubmitted, whose receiver reads the
 * line and sets the board.
 */
#include "ui/view/cards/cardTextLine.h"

#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/utility/inputFeedbackHelper.h"
#include "ui/utility/textBounds.h"

namespace ui {

CardTextLine::CardTextLine(QWidget* parent) : QLineEdit(parent) {
    textBounds::limit(this, backend::serialization::kCardsTextBound);
    connect(this, &QLineEdit::returnPressed, this, &CardTextLine::submitText);
}

void CardTextLine::setModel(CardSelectionTableModel* model) {
    // Without this a replaced model would go on writing its board into the line.
    if (model_ != nullptr) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (model_ == nullptr) return;
    connect(
        model_, &QAbstractItemModel::dataChanged, this,
        [this] { setText(model_->GetBoardCards()); }, Qt::DirectConnection);
    setText(model_->GetBoardCards());
}

void CardTextLine::setText(const QString& newText) {
    // QLineEdit::setText moves the cursor to the end and drops the undo history, even for an equal
    // text.
    if (text() != newText) QLineEdit::setText(newText);
}

void CardTextLine::submitText() {
    if (model_ == nullptr) return;
    const int selectionStart = this->selectionStart();
    const int selectionLength = selectedText().size();
    if (text() != model_->GetBoardCards()) {
        // The board takes a text it cannot read as no board at all: the line says so.
        const QString typed = text();
        // A blank line is no reading problem: it is how the board is cleared.
        const bool unreadable = !typed.trimmed().isEmpty() &&
                                CardSelectionTableModel::normalizedBoardText(typed).isEmpty();
        utility::inputFeedbackHelper::showReadingProblem(
            *this, unreadable ? tr("Could not read the board \"%1\": give three to five "
                                   "different cards (AhKd7c) or ranks with a suit pattern (AK7r).")
                                    .arg(typed)
                              : QString());
        emit changedTextSubmitted();
    } else if (selectionStart >= 0 && selectionLength > 0) {
        // selectionStart is -1 when nothing is selected, so only a real selection is set again.
        setSelection(selectionStart, selectionLength);
    }
}

void CardTextLine::focusOutEvent(QFocusEvent* event) {
    // Runs for every focus reason, so text is also submitted when a popup takes the focus.
    submitText();
    QLineEdit::focusOutEvent(event);
}

}  // namespace ui
