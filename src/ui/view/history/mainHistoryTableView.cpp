#include "ui/view/history/mainHistoryTableView.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <stdexcept>
#include <string>

#include "backend/range/handRangeElementConversion.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/utility/columnFitting.h"
#include "ui/view/handMatrixHover/handMatrixHoverWidgets.h"
#include "ui/view/toolTip/widgetToolTipEventFilter.h"

namespace ui {

namespace {

// The tree stored in a player cell, null when the cell has none.
const backend::serialization::StoredNode* cellTree(const QModelIndex& index) {
    const QVariant value = index.data(Qt::UserRole);
    if (!value.canConvert<const backend::serialization::StoredNode*>()) return nullptr;
    return value.value<const backend::serialization::StoredNode*>();
}

// The range a player's tree shows (its root's first child) as a live tree of that node alone;
// an empty tree for a stored tree without one (an odd one must not bring the window down from a
// hover).
backend::range::Tree shownRangeTree(const backend::serialization::StoredNode* tree) {
    if (tree == nullptr) return {};
    try {
        return tree->RestoreFirstRangeOnly();
    } catch (const std::logic_error&) {
        return {};
    }
}

// The range node of such a tree, null when it has none.
backend::range::TreeRangeNode* shownRangeNode(const backend::range::Tree& tree) {
    try {
        return backend::range::getRootsFirstChildAsRangeNode(tree);
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

EnvironmentAwareness::PlayerToCardsMap emptyCardRemoval() {
    EnvironmentAwareness::PlayerToCardsMap list(NUMBER_OF_PLAYERS);
    for (std::size_t player = 0; player < list.size(); ++player) list[player].playerID = player + 1;
    return list;
}

}  // namespace

MainHistoryTableView::MainHistoryTableView(QWidget* parent)
    : QTableView(parent),
      hoverWeightGroupModel(std::make_unique<HandRangeWeightGroupModel>(
          static_cast<backend::range::TreeRangeNode*>(nullptr))),
      hoverMatrixModel(std::make_unique<HandMatrixGroupModel>(nullptr)),
      hoverStatsModel(
          std::make_unique<StatsModel>(static_cast<const backend::range::TreeRangeNode*>(nullptr))),
      hoverDiscountingCards(emptyCardRemoval()) {
    hoverMatrixModel->SetWeightGroupModel(hoverWeightGroupModel.get());

    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setMinimumSectionSize(0);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setMouseTracking(true);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(this, &QAbstractItemView::activated, this, &MainHistoryTableView::selectSnapshot);
    connect(this, &QAbstractItemView::clicked, this, &MainHistoryTableView::selectSnapshot);
    connect(this, &QAbstractItemView::entered, this, &MainHistoryTableView::updateHoverMatrixModel);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Highlight, QBrush(QColor(255, 192, 0)));
    setPalette(pal);
    horizontalHeader()->setStyleSheet(QStringLiteral("color:palette(text);"));
    // Players' names as column titles are cut in the middle, whole in the tip (the column
    // fitting, below); a player's cell shows its range in the pop-over.
    setTextElideMode(Qt::ElideMiddle);
    setSortingEnabled(true);
    toolTipFilter = new WidgetToolTipEventFilter(
        [this](QWidget* toolTipParent, const QPoint& position) {
            return createToolTipWidget(toolTipParent, position);
        },
        this);
    installEventFilter(toolTipFilter);
}

MainHistoryTableView::~MainHistoryTableView() {
    // The pop-over paints from the hover models: close it before they go.
    removeEventFilter(toolTipFilter);
    delete toolTipFilter;
    toolTipFilter = nullptr;
}

void MainHistoryTableView::setModel(MainHistorySortFilterTableModel* model) {
    if (proxy != nullptr) disconnect(proxy, nullptr, this, nullptr);
    clearHoverModels();
    proxy = model;
    QTableView::setModel(model);
    if (model == nullptr) return;

    resizeRowsToContents();
    // The players' ranges take the room the other columns leave, whichever columns are shown.
    ColumnFitting::install(*this, [this](int column) { return isShownPlayerColumn(column); });
    selectRowByModelIndex(model->GetCurrentIndex());

    connect(model, &MainHistorySortFilterTableModel::snapshotSelected, this,
            &MainHistoryTableView::selectRowByModelIndex);
    connect(model, &MainHistorySortFilterTableModel::snapshotSelected, this,
            &QTableView::resizeRowsToContents);
    connect(model, &QAbstractItemModel::dataChanged, this, &QTableView::resizeRowsToContents);
    // Columns that the chooser brings back are not part of the earlier row selection: select the
    // current row again so that the highlight spans the whole row.
    for (auto signal :
         {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved}) {
        connect(model, signal, this, [this] {
            if (proxy != nullptr) selectRowByModelIndex(proxy->GetCurrentIndex());
        });
    }
    // Removed snapshots take their trees with them; the hover models must not keep pointing
    // into them.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &MainHistoryTableView::clearHoverModels);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
            &MainHistoryTableView::clearHoverModels);
}

void MainHistoryTableView::selectSnapshot(const QModelIndex& index) {
    if (proxy == nullptr || !index.isValid()) return;
    proxy->SelectSnapshot(index);
}

void MainHistoryTableView::selectRowByModelIndex(const QModelIndex& index) {
    if (!index.isValid()) return;
    selectRow(index.row());
}

bool MainHistoryTableView::isShownPlayerColumn(int proxyColumn) const {
    if (proxy == nullptr) return false;
    const int start = proxy->GetPlayerStartColumn();
    const int end = proxy->GetPlayerEndColumn();
    return start >= 0 && proxyColumn >= start && proxyColumn <= end;
}

void MainHistoryTableView::clearHoverModels() {
    showInHover(nullptr, emptyCardRemoval(), std::string(), std::string());
}

void MainHistoryTableView::showInHover(backend::range::TreeRangeNode* node,
                                       EnvironmentAwareness::PlayerToCardsMap cardRemoval,
                                       const std::string& board, const std::string& deadcards) {
    hoverDiscountingCards = std::move(cardRemoval);
    hoverWeightGroupModel->SetRangeNode(node);
    hoverMatrixModel->SetRangeNode(node);
    hoverStatsModel->SetRangeNode(node);
    hoverMatrixModel->SetDiscountingCards(hoverDiscountingCards);
    hoverStatsModel->SetDiscountingRange(hoverDiscountingCards);
    hoverMatrixModel->SetBoard(board);
    hoverMatrixModel->SetDeadcards(deadcards);
    hoverStatsModel->SetBoard(board);
    hoverStatsModel->SetDeadcards(deadcards);
    hoverMatrixModel->UpdateRangeNode();
}

void MainHistoryTableView::updateHoverMatrixModel(const QModelIndex& index) {
    if (!index.isValid() || index.model() != proxy || !isShownPlayerColumn(index.column())) return;

    backend::range::Tree shown = shownRangeTree(cellTree(index));
    backend::range::TreeRangeNode* node = shownRangeNode(shown);
    if (node == nullptr) {
        clearHoverModels();
        return;
    }
    const std::string board = proxy->GetBoard(index.row()).toStdString();
    const std::string deadcards = proxy->GetDeadcards(index.row()).toStdString();

    // Each other shown player's sure cards, filed under that player (its source column minus
    // the first player column), whatever columns are hidden between the players.
    EnvironmentAwareness::PlayerToCardsMap cardRemoval = emptyCardRemoval();
    for (int column = proxy->GetPlayerStartColumn(); column <= proxy->GetPlayerEndColumn();
         ++column) {
        if (column == index.column()) continue;
        const QModelIndex cell = proxy->index(index.row(), column);
        const backend::range::Tree otherTree = shownRangeTree(cellTree(cell));
        const backend::range::TreeRangeNode* other = shownRangeNode(otherTree);
        if (other == nullptr) continue;
        const int player =
            proxy->mapToSource(cell).column() - MainHistoryTableModel::FIRST_PLAYER_COLUMN;
        if (player < 0 || player >= NUMBER_OF_PLAYERS) continue;
        cardRemoval[static_cast<std::size_t>(player)].cards =
            backend::range::handRangeElementConversion::exclusiveCardsByBoardAndExclusiveRange(
                std::string(), &other->GetRange());
    }
    // The hover models point into the view's own copy, which stays until the next hover.
    showInHover(nullptr, emptyCardRemoval(), std::string(), std::string());
    hoverTree = std::move(shown);
    showInHover(node, std::move(cardRemoval), board, deadcards);
}

WidgetToolTipBase* MainHistoryTableView::createToolTipWidget(QWidget* parent,
                                                             const QPoint& position) {
    const QModelIndex index = indexAt(viewport()->mapFrom(this, position));
    if (!index.isValid() || !isShownPlayerColumn(index.column()) ||
        hoverMatrixModel->GetRangeNode() == nullptr) {
        return nullptr;
    }
    return new HandMatrixHoverWidget(hoverMatrixModel.get(), hoverStatsModel.get(),
                                     parent != nullptr);
}

void MainHistoryTableView::mouseMoveEvent(QMouseEvent* event) {
    QTableView::mouseMoveEvent(event);
    // Let the move travel on to the view itself, where the pop-over filter follows it.
    event->ignore();
}

}  // namespace ui
