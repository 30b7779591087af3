#include "ui/utility/columnFitting.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "ui/utility/labelHelper.h"
#include "ui/utility/textBounds.h"

namespace ui {

namespace {

struct FittedColumn {
    int logical = 0;
    int least = 0;   // what it keeps whatever the room
    int wanted = 0;  // what its texts on screen need
    int width = 0;
};

// Shares room among the columns: each gets at least its least; in the order of their wants,
// one whose want is below an equal share of what is left gets its want, the others the share;
// what is left once every want is met goes to all of them alike.
void shareOut(std::vector<FittedColumn>& columns, int room) {
    if (columns.empty()) return;
    const int least = std::accumulate(columns.begin(), columns.end(), 0,
                                      [](int sum, const FittedColumn& c) { return sum + c.least; });
    for (FittedColumn& column : columns) column.width = column.least;
    if (room <= least) return;
    std::vector<FittedColumn*> order;
    for (FittedColumn& column : columns) order.push_back(&column);
    std::stable_sort(order.begin(), order.end(), [](const FittedColumn* a, const FittedColumn* b) {
        return a->wanted < b->wanted;
    });
    int left = room;
    int count = static_cast<int>(order.size());
    for (FittedColumn* column : order) {
        const int share = left / count;
        column->width = std::max(column->least, std::min(column->wanted, share));
        left -= column->width;
        --count;
    }
    if (left <= 0) return;
    const int each = left / static_cast<int>(columns.size());
    int rest = left - each * static_cast<int>(columns.size());
    for (FittedColumn& column : columns) {
        column.width += each + (rest > 0 ? 1 : 0);
        if (rest > 0) --rest;
    }
}

}  // namespace

ColumnFitting::ColumnFitting(QTableView& view, std::function<bool(int column)> filling)
    : QObject(&view), view_(view), filling_(std::move(filling)) {
    setObjectName(QStringLiteral("columnFitting"));
    pending_ = new QTimer(this);
    pending_->setSingleShot(true);
    pending_->setInterval(0);
    connect(pending_, &QTimer::timeout, this, &ColumnFitting::fit);

    QHeaderView* header = view.horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Titles shown cut: in their middle, whole in the tip.
    textBounds::elideInMiddle(*header);
    header->viewport()->installEventFilter(this);
    headerViewport_ = header->viewport();
    view.viewport()->installEventFilter(this);
    view.installEventFilter(this);
    connect(header, &QHeaderView::sectionCountChanged, this, &ColumnFitting::schedule);
    connect(header, &QHeaderView::sortIndicatorChanged, this, &ColumnFitting::schedule);
    if (QAbstractItemModel* model = view.model()) {
        for (auto signal :
             {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved,
              &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
            connect(model, signal, this, &ColumnFitting::schedule);
        }
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitting::schedule);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFitting::schedule);
        connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFitting::schedule);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &ColumnFitting::schedule);
    }
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, &ColumnFitting::schedule);
}

ColumnFitting* ColumnFitting::install(QTableView& view, std::function<bool(int column)> filling) {
    // A view given a new model is fitted by a new fitting, which follows the new model.
    delete view.findChild<ColumnFitting*>(QStringLiteral("columnFitting"),
                                          Qt::FindDirectChildrenOnly);
    auto* fitting = new ColumnFitting(view, std::move(filling));
    fitting->fit();
    return fitting;
}

void ColumnFitting::schedule() {
    if (!fitting_) pending_->start();
}

void ColumnFitting::fit() {
    QAbstractItemModel* model = view_.model();
    QHeaderView* header = view_.horizontalHeader();
    if (model == nullptr || fitting_) return;
    fitting_ = true;
    // The header measures its titles in bold (QHeaderView::sectionSizeFromContents): the
    // margins are what its size hint holds beyond the title in that font.
    QFont titleFont = header->font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    std::vector<FittedColumn> fixed;
    std::vector<FittedColumn> filling;
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical)) continue;
        FittedColumn column;
        column.logical = logical;
        const int title = header->sectionSizeHint(logical);
        const int content = static_cast<const QAbstractItemView&>(view_).sizeHintForColumn(logical);
        if (filling_(logical)) {
            // The title's margins and sort indicator, and a bounded part of the title; its
            // texts up to a third of the view, so that a table that scrolls sideways still
            // shows a usual range or message whole.
            const QString text = model->headerData(logical, Qt::Horizontal).toString();
            const int margins = std::max(0, title - metrics.horizontalAdvance(text));
            const int titleLeast =
                std::min(title, margins + metrics.averageCharWidth() *
                                              utility::labelHelper::shownNameLength);
            column.least = std::max(titleLeast, std::min(content, view_.viewport()->width() / 3));
            column.wanted = std::max(column.least, content);
            filling.push_back(column);
        } else {
            column.least = column.wanted = std::max(title, content);
            column.width = column.least;
            fixed.push_back(column);
        }
    }
    const int fixedWidth =
        std::accumulate(fixed.begin(), fixed.end(), 0,
                        [](int sum, const FittedColumn& c) { return sum + c.width; });
    shareOut(filling, view_.viewport()->width() - fixedWidth);
    for (const std::vector<FittedColumn>* group : {&fixed, &filling}) {
        for (const FittedColumn& column : *group) {
            if (header->sectionSize(column.logical) != column.width) {
                header->resizeSection(column.logical, column.width);
            }
        }
    }
    fitting_ = false;
}

bool ColumnFitting::eventFilter(QObject* watched, QEvent* event) {
    // The view is not asked here: its widgets still send events while it is being destroyed.
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            if (watched != headerViewport_) schedule();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
