#include "ui/view/cards/cardWidgetViewController.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/view/cards/cardSelectionTableView.h"
#include "ui/view/cards/cardTableItemDelegate.h"
#include "ui/view/cards/cardTextLine.h"
#include "ui/view/styledWidgets/iconButton.h"

namespace ui {

CardWidgetViewController::CardWidgetViewController(CardSelectionTableModel& model, QWidget* parent)
    : QWidget(parent),
      model_(&model),
      textLine_(new CardTextLine),
      diceButton_(new StyledIconButton(QStringLiteral(":/resources/dice.svg"), QString())),
      topWidget_(new QWidget),
      tableContainer_(new QWidget),
      tableView_(new CardSelectionTableView),
      itemDelegate_(new CardTableItemDelegate(CardTableItemDelegate::SuitsInRows, this)) {
    // Text line and dice button in one row at the top.
    auto* topLayout = new QVBoxLayout(topWidget_);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setAlignment(Qt::AlignTop);
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(textLine_, 2);
    rowLayout->addWidget(diceButton_, 0);
    topLayout->addWidget(row);
    textLine_->setModel(model_);

    // The table below it.
    auto* tableLayout = new QHBoxLayout(tableContainer_);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableView_->setModel(model_);
    tableView_->setItemDelegate(itemDelegate_);
    tableLayout->addWidget(tableView_);

    // The docks give this panel little height on small screens, and the table's cards keep
    // their proportions: every pixel of margin above or below the table would shrink all 52
    // cards. The dock's own frame already separates the panel from its neighbours.
    auto* ownLayout = new QHBoxLayout(this);
    ownLayout->setContentsMargins(2, 2, 2, 2);
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(2);
    columnLayout->addWidget(topWidget_, 0);
    columnLayout->addWidget(tableContainer_, 1);
    ownLayout->addWidget(column);

    connect(textLine_, &CardTextLine::changedTextSubmitted, this,
            &CardWidgetViewController::updateUI);
    connect(model_, &QAbstractItemModel::dataChanged, this, &CardWidgetViewController::updateUI);
    // A deal is a finished edit like any other.
    connect(diceButton_, &QPushButton::clicked, this, [this] {
        model_->DiceCards(5);
        emit cardsChanged();
    });
    connect(tableView_, &CardSelectionTableView::mouseReleased, this,
            &CardWidgetViewController::cardsChanged);
    connect(textLine_, &CardTextLine::changedTextSubmitted, this,
            &CardWidgetViewController::cardsChanged);
}

void CardWidgetViewController::updateUI() {
    // Only a submitted text reaches the model; a half-typed one waits for Return or focus loss.
    if (sender() == textLine_) model_->SetBoardCards(textLine_->text());
}

void CardWidgetViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateUI();
}

}  // namespace ui
