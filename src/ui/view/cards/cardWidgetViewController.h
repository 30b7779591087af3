#pragma once

#include <QWidget>

namespace ui {

class CardSelectionTableModel;
class CardSelectionTableView;
class CardTableItemDelegate;
class CardTextLine;
class StyledIconButton;

// The board and dead-card panel: the board text line with the dice button above the card table.
// All three edit the one card selection model; cardsChanged tells that an edit is complete (mouse
// released on the table, board text submitted, cards dealt), never for changes made by others.
class CardWidgetViewController : public QWidget {
    Q_OBJECT

public:
    CardWidgetViewController(CardSelectionTableModel& model, QWidget* parent = nullptr);

    CardTextLine* TextLine() const { return textLine_; }
    CardSelectionTableView* TableView() const { return tableView_; }
    StyledIconButton* DiceButton() const { return diceButton_; }
    CardTableItemDelegate* ItemDelegate() const { return itemDelegate_; }

signals:
    void cardsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void updateUI();

private:
    CardSelectionTableModel* model_;
    CardTextLine* textLine_;
    StyledIconButton* diceButton_;
    QWidget* topWidget_;
    QWidget* tableContainer_;
    CardSelectionTableView* tableView_;
    CardTableItemDelegate* itemDelegate_;
};

}  // namespace ui
