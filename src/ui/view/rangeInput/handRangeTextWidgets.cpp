#include "ui/view/rangeInput/handRangeTextWidgets.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QScopedValueRollback>
#include <QTextCursor>

#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/utility/inputFeedbackHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/view/rangeDelegates/handRangeDelegates.h"

namespace ui {

HandRangeLine::HandRangeLine(QWidget* parent) : QLineEdit(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover);
    textBounds::limit(this, backend::serialization::kRangeTextBound);
    connect(this, &QLineEdit::returnPressed, this, [this]() { submitText(false); });
}

void HandRangeLine::SetModel(HandRangeTextModel* model) {
    if (textModel != nullptr) disconnect(textModel, nullptr, this, nullptr);
    textModel = model;
    if (model == nullptr) return;
    connect(model, &HandRangeTextModel::textChanged, this, &HandRangeLine::setText);
    if (model->GetText() != text()) QLineEdit::setText(model->GetText());
}

void HandRangeLine::SetDelegate(const HandRangeLineDelegate* delegate) {
    lineDelegate = delegate;
    repaint();
}

void HandRangeLine::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (lineDelegate != nullptr) lineDelegate->paintEvent(event);
}

void HandRangeLine::setText(QString newText) {
    // An echo of the same text leaves cursor and selection alone.
    if (newText == text()) return;
    QLineEdit::setText(newText);
    // The range's text replacing what the user typed: the pieces named were in that text.
    if (!submitting) utility::inputFeedbackHelper::showReadingProblem(*this, QString());
}

void HandRangeLine::submitText() {
    submitText(true);
}

void HandRangeLine::submitText(bool checkAgainstPreviousText) {
    if (textModel == nullptr || submitting) return;
    const QScopedValueRollback<bool> once(submitting, true);
    const int selectionStartBefore = selectionStart();
    const int selectionLength = selectedText().length();
    const QString previous = textModel->GetText();
    // Leaving the field with the text it shows is no new edit: a mark stays.
    const bool unchanged = checkAgainstPreviousText && text() == previous;
    const QString canonical = textModel->SetText(text());
    if (!unchanged)
        utility::inputFeedbackHelper::showReadingProblem(*this, textModel->GetReadingProblem());
    // Nothing of the text was read and the range stayed: the line keeps the text to be mended.
    if (textModel->WasNothingRead()) return;
    if (text() != canonical) QLineEdit::setText(canonical);
    if (selectionStartBefore != -1 && text().length() == previous.length()) {
        setSelection(selectionStartBefore, selectionLength);
    }
    // A refused text changed nothing: the field shows the range's text again.
    if (textModel->WasLastTextRefused()) return;
    if (!(checkAgainstPreviousText && text() == previous)) emit changedTextSubmitted();
}

void HandRangeLine::focusOutEvent(QFocusEvent* event) {
    submitText(true);
    QLineEdit::focusOutEvent(event);
}

void HandRangeLine::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked(event);
}

HandRangeMultiLine::HandRangeMultiLine(QWidget* parent)
    : BoundedTextEdit(backend::serialization::kRangeTextBound, QTextOption::WrapAnywhere, parent) {}

void HandRangeMultiLine::SetModel(HandRangeTextModel* model) {
    if (textModel != nullptr) disconnect(textModel, nullptr, this, nullptr);
    textModel = model;
    if (model == nullptr) return;
    connect(model, &HandRangeTextModel::textChanged, this, &HandRangeMultiLine::setText);
    if (model->GetText() != toPlainText()) setPlainText(model->GetText());
}

void HandRangeMultiLine::setText(QString newText) {
    // The submission sets the model's text itself once the model has read it: laid out now, a long
    // typed text would be laid out twice, and the layout of one long paragraph takes seconds.
    if (submitting) return;
    if (newText == toPlainText()) return;
    setPlainText(newText);
    // The range's text replacing what the user typed: the pieces named were in that text.
    utility::inputFeedbackHelper::showReadingProblem(*this, QString());
}

void HandRangeMultiLine::submitText() {
    if (textModel == nullptr || submitting) return;
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QString typed = toPlainText();
    const QString previous = textModel->GetText();
    QString canonical;
    {
        const QScopedValueRollback<bool> ownSubmission(submitting, true);
        canonical = textModel->SetText(typed);
    }
    // The text it shows submitted again is no new edit: a mark stays.
    if (typed != previous)
        utility::inputFeedbackHelper::showReadingProblem(*this, textModel->GetReadingProblem());
    // Nothing of the text was read and the range stayed: the box keeps the text to be mended.
    if (textModel->WasNothingRead()) return;
    if (typed != canonical) setPlainText(canonical);
    if (canonical == typed) {
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    if (canonical != previous) emit changedTextSubmitted();
}

void HandRangeMultiLine::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return) {
        submitText();
        moveCursor(QTextCursor::End);
        return;
    }
    BoundedTextEdit::keyPressEvent(event);
}

void HandRangeMultiLine::focusOutEvent(QFocusEvent* event) {
    submitText();
    BoundedTextEdit::focusOutEvent(event);
}

void HandRangeMultiLine::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked(event);
}

}  // namespace ui
