#pragma once

#include <QLineEdit>
#include <QString>

namespace ui {

class CardSelectionTableModel;

// The board text line. It shows the model's board text whenever the model changes, and submits
// its own text on Return or when it loses focus, but only when the text differs from the board.
class CardTextLine : public QLineEdit {
    Q_OBJECT

public:
    explicit CardTextLine(QWidget* parent = nullptr);

    void setModel(CardSelectionTableModel* model);

public slots:
    // Sets the text only when it differs from the current one (the cursor stays otherwise).
    void setText(const QString& newText);

signals:
    void changedTextSubmitted();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private slots:
    void submitText();

private:
    CardSelectionTableModel* model_ = nullptr;
};

}  // namespace ui
