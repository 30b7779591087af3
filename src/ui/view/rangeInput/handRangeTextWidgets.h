#pragma once

// A range's text in one line or in a multi-line box, bound to the range's text
// model. A submitted text goes to the model, which parses it and answers with
// its own canonical text; the widget then shows that text. changedTextSubmitted
// tells the owner that an edit is complete. Both hold at most a range text's
// bound (kRangeTextBound) and say so when a paste is cut.

#include <QLineEdit>

#include "ui/view/styledWidgets/boundedTextEdit.h"

namespace ui {

class HandRangeTextModel;
class HandRangeLineDelegate;

class HandRangeLine : public QLineEdit {
    Q_OBJECT
public:
    explicit HandRangeLine(QWidget* parent = nullptr);
    void SetModel(HandRangeTextModel* model);
    HandRangeTextModel* GetModel() const { return textModel; }
    // The painter of the range name drawn over the line's right end (not owned;
    // null: the line edit alone). Setting it repaints at once.
    void SetDelegate(const HandRangeLineDelegate* delegate);
    const HandRangeLineDelegate* GetDelegate() const { return lineDelegate; }

signals:
    void changedTextSubmitted();
    void doubleClicked(QMouseEvent* event);

private slots:
    void setText(QString newText);
    void submitText(bool checkAgainstPreviousText);
    void submitText();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HandRangeTextModel* textModel = nullptr;
    const HandRangeLineDelegate* lineDelegate = nullptr;
    // While a text is submitted: a box the model shows takes the focus, and the focus leaving
    // then submits nothing a second time.
    bool submitting = false;
};

class HandRangeMultiLine : public BoundedTextEdit {
    Q_OBJECT
public:
    explicit HandRangeMultiLine(QWidget* parent = nullptr);
    void SetModel(HandRangeTextModel* model);
    void submitText();

signals:
    void changedTextSubmitted();
    void doubleClicked(QMouseEvent* event);

private slots:
    void setText(QString newText);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    HandRangeTextModel* textModel = nullptr;
    // While the box submits its own text: the model's echo of it is not shown, the text the
    // submission ends with is; a box the model shows takes the focus, and the focus leaving then
    // submits nothing a second time.
    bool submitting = false;
};

}  // namespace ui
