/*
 * Builds a pop-over around a suit table and writes the texts that go with it. The constructor
 * creates a fixed set of labels and picks the table's delegate by display style, but fills in no
 * figures. UpdateView does that: it walks the model's cells once, gathering totals and the lines
 * to list, and then writes the labels. It runs again whenever the model reports changed data. The
 * totals cover all cells, while the lines stop at LABEL_COUNT. The getters read the texts back
 * from the labels.
 */
#include "ui/view/handMatrix/suitHoverWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>

#include "backend/range/tree/treeRangeNode.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/utility/geometryHelper.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handMatrix/suitTableItemDelegates.h"
#include "ui/view/styledWidgets/verticalSeparator.h"

namespace ui {

namespace {

// Decimals a weight needs, up to three.
int decimalsOf(double v) {
    // Cuts v to two, one and no decimals in turn and reports the first cut that changes it: 0.125
    // needs 3, 0.25 needs 2, 0.5 needs 1 and 1.0 needs 0.
    if (std::trunc(v * 100.0) / 100.0 != v) return 3;
    if (std::trunc(v * 10.0) / 10.0 != v) return 2;
    if (std::trunc(v) != v) return 1;
    return 0;
}

QLabel* richLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Set explicitly so that Qt does not guess the format from each text.
    label->setTextFormat(Qt::RichText);
    return label;
}

// Expects rank, suit, rank, suit: "AhKd" keeps A and K and has h and d replaced by coloured
// symbols. Shorter text is returned as it is, since at(3) would be out of range, and anything
// after the fourth character is appended unchanged.
QString cardsText(const SuitTableItemInfo& cell) {
    const QString cards = cell.firstCard + cell.secondCard;
    if (cards.size() < 4) {
        return cards;
    }
    return cards.at(0) + SuitHoverWidget::suitSymbol(cards.at(1)) + cards.at(2) +
           SuitHoverWidget::suitSymbol(cards.at(3)) + cards.mid(4);
}

}  // namespace

// Returns markup, so the result belongs in a rich text label. Only the lower-case letters match;
// any other character, including one outside Latin-1, gives an empty string.
QString SuitHoverWidget::suitSymbol(QChar suit) {
    switch (suit.toLatin1()) {
        case 'd':
            return QStringLiteral("<span style=\"color:#4f4fef\">\u2666</span>");
        case 'h':
            return QStringLiteral("<span style=\"color:#df3f3f\">\u2665</span>");
        case 's':
            return QStringLiteral("<span style=\"color:#4f4f4f\">\u2660</span>");
        case 'c':
            return QStringLiteral("<span style=\"color:#009030\">\u2663</span>");
        default:
            return QString();
    }
}

SuitHoverWidget::SuitHoverWidget(DisplayStyle style, SuitInfoTableModel* model,
                                 bool otherGroupsGreyedOut, QWidget* parent)
    : WidgetToolTipBase(parent), style_(style), model_(model) {
    auto* layout = new QVBoxLayout(this);
    title_ = richLabel(this);
    // Kept in a member because UpdateView goes back to it when the model has no range node.
    constructedTitle_ = QStringLiteral("<b>") +
                        (style == Equity ? tr("Equities for weighted and discounted suits")
                                         : tr("Weighted and discounted suit combinations")) +
                        QStringLiteral("</b>");
    title_->setText(constructedTitle_);
    layout->addWidget(title_);

    auto* grid = new QWidget(this);
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < LABEL_COUNT; ++k) {
        combinationLabels_[static_cast<std::size_t>(k)] = richLabel(grid);
        // Two labels to a row: k = 5 lands in row 2, column 1.
        gridLayout->addWidget(combinationLabels_[static_cast<std::size_t>(k)], k / 2, k % 2);
    }
    layout->addWidget(grid);
    layout->addWidget(new VerticalSeparator(this));

    suitTableView_ = new SuitTableView(this);
    // setItemDelegate takes no ownership, so each delegate is given the table view as its parent.
    switch (style) {
        case Simple:
            delegate_ = new SuitInfoTableSimpleItemDelegate(suitTableView_);
            break;
        case Group: {
            auto* group = new SuitInfoTableGroupItemDelegate(suitTableView_);
            group->SetOtherGroupsGreyedOut(otherGroupsGreyedOut);
            delegate_ = group;
            break;
        }
        case Equity:
            delegate_ = new SuitInfoTableEquityItemDelegate(suitTableView_);
            break;
    }
    suitTableView_->setItemDelegate(delegate_);
    suitTableView_->setModel(model);
    // The table hints its own current size, and with this policy the layout may not stretch it
    // beyond that.
    suitTableView_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    layout->addWidget(suitTableView_);

    currentGroup_ = richLabel(this);
    allGroups_ = richLabel(this);
    layout->addWidget(currentGroup_);
    layout->addWidget(allGroups_);
    layout->addWidget(new VerticalSeparator(this));
    hint_ = richLabel(this);
    hint_->setText(QStringLiteral("<i>") + tr("Hold down ALT key to keep hover open") +
                   QStringLiteral("</i>"));
    layout->addWidget(hint_);

    if (model_ != nullptr) {
        connect(model_, &QAbstractItemModel::dataChanged, this, &SuitHoverWidget::modelChanged);
    }
}

SuitHoverWidget::~SuitHoverWidget() = default;

// Any change rebuilds all texts, as totals and precision depend on every cell.
void SuitHoverWidget::modelChanged() {
    UpdateView(geometryHelper::screenGeometry(this));
}

void SuitHoverWidget::UpdateView(const QRect& /*activeDesktopRect*/) {
    // Hidden first, so that lines from a longer earlier listing do not remain. Without a model the
    // update ends there, and contentChanged is not emitted.
    for (QLabel* label : combinationLabels_) {
        label->hide();
    }
    if (model_ == nullptr) {
        return;
    }

    if (style_ != Simple) {
        const backend::range::TreeRangeNode* node = model_->GetRangeNode();
        if (node != nullptr) {
            // Escaped because the title is rich text, where a "<" in a name would be read as
            // markup.
            const QString name = QString::fromStdString(node->GetName()).toHtmlEscaped();
            title_->setText(QStringLiteral("<b>") + name +
                            (style_ == Group ? tr(": weighted/discounted combinations")
                                             : tr(": equities for weighted/discounted suits")) +
                            QStringLiteral("</b>"));
        } else {
            title_->setText(constructedTitle_);
        }
    }

    // One line to be shown. The cell pointer is used only within this call. Despite its name
    // weightText is a number, printed before "% weight"; equity is a fraction, multiplied by 100
    // when printed.
    struct Listed {
        const SuitTableItemInfo* cell;
        double value;
        double weightText;
        double equity;
    };
    std::vector<Listed> listed;
    // The most decimals any entry needs, including entries that are not listed, so all figures
    // match: weights 1, 0.5 and 0.25 print as 1.00, 0.50 and 0.25, with a total of 1.75.
    int precision = 0;
    double allTotal = 0.0;
    double currentTotal = 0.0;
    for (int row = 0; row < SuitTableModelBase::SIZE; ++row) {
        for (int column = 0; column < SuitTableModelBase::SIZE; ++column) {
            // The variant yields a null pointer when it holds no such cell.
            const auto* cell = model_->data(model_->index(row, column), Qt::DisplayRole)
                                   .value<const SuitTableItemInfo*>();
            if (cell == nullptr) {
                continue;
            }
            for (const SuitTableGroupWeight& entry : cell->groupWeights) {
                const double v = entry.weight;
                precision = std::max(precision, decimalsOf(v));
                allTotal += v;
                if (style_ == Simple || entry.isCurrentRange) {
                    currentTotal += v;
                }
                // Comes after the totals, so a full list stops further lines but not the counting.
                // It also keeps the label index below within bounds.
                if (static_cast<int>(listed.size()) >= LABEL_COUNT) {
                    continue;
                }
                switch (style_) {
                    case Simple:
                        if (v != 0.0) listed.push_back({cell, v, cell->weight / 10.0, 0.0});
                        break;
                    case Group:
                        if (entry.isCurrentRange && v != 0.0) {
                            listed.push_back({cell, v, v * 100.0, 0.0});
                        }
                        break;
                    case Equity:
                        // The test guards the division. Wins and splits both count in full: 30
                        // wins and 10 splits in 80 samples give 0.5, printed as 50.0. An entry of
                        // zero weight is still listed if it has samples.
                        if (entry.isCurrentRange && cell->sampleCombinations > 0) {
                            listed.push_back({cell, v, 0.0,
                                              (cell->winCombinations + cell->splitCombinations) /
                                                  cell->sampleCombinations});
                        }
                        break;
                }
            }
        }
    }

    for (std::size_t k = 0; k < listed.size(); ++k) {
        const Listed& entry = listed[k];
        QString text = cardsText(*entry.cell);
        if (style_ == Equity) {
            text += QStringLiteral(": <b>") + QString::number(entry.equity * 100.0, 'f', 1) +
                    tr("% equity");
        } else {
            text += QStringLiteral(": <b>") + QString::number(entry.value, 'f', precision) +
                    QStringLiteral("</b> <span style=\"color:#a0a0a0\">(") +
                    QString::number(entry.weightText, 'f', 1) + tr("% weight") +
                    QStringLiteral(")</span>");
        }
        combinationLabels_[k]->setText(text);
        combinationLabels_[k]->show();
    }

    if (style_ == Simple) {
        // This style makes no distinction between groups, so the label is emptied and the overall
        // total stands alone.
        currentGroup_->clear();
        allGroups_->setText(tr("Selected combinations") + QStringLiteral(": <b>") +
                            QString::number(allTotal, 'f', precision) + QStringLiteral("</b>"));
    } else {
        currentGroup_->setText(
            tr("Selected combinations in current group") + QStringLiteral(": <b>") +
            QString::number(currentTotal, 'f', precision) + QStringLiteral("</b>"));
        allGroups_->setText(tr("Selected combinations in all groups") + QStringLiteral(": <b>") +
                            QString::number(allTotal, 'f', precision) + QStringLiteral("</b>"));
    }

    // Asks for 300 by 186 on every update, so that an earlier fit does not carry over; the table's
    // resize handler then fits it to its cells. Listeners are told last, when all texts are in
    // place.
    suitTableView_->resize(300, static_cast<int>(300 * SuitTableView::HEIGHT_BY_WIDTH_RATIO));
    emit contentChanged();
}

QString SuitHoverWidget::GetTitleText() const {
    return title_->text();
}

QStringList SuitHoverWidget::GetCombinationTexts() const {
    QStringList texts;
    for (const QLabel* label : combinationLabels_) {
        // isHidden reports whether the label itself was hidden, so the texts can be read even
        // while the pop-over is not on screen; isVisible would be false then.
        if (!label->isHidden()) {
            texts << label->text();
        }
    }
    return texts;
}

QString SuitHoverWidget::GetCurrentGroupText() const {
    return currentGroup_->text();
}

QString SuitHoverWidget::GetAllGroupsText() const {
    return allGroups_->text();
}

QString SuitHoverWidget::GetHintText() const {
    return hint_->text();
}

}  // namespace ui
