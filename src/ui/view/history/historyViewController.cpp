#include "ui/view/history/historyViewController.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/timeHelper.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/history/historyViewControllerPrivate.h"
#include "ui/view/history/mainHistoryTableView.h"
#include "ui/view/rangeTree/customRangeTreeHistoryTableView.h"

namespace ui {

namespace {

MainHistorySortFilterTableModel::NonPlayerColumnVisibility defaultNonPlayerColumns() {
    MainHistorySortFilterTableModel::NonPlayerColumnVisibility columns;
    columns.timeVisible = true;
    columns.boardVisible = true;
    columns.deadcardsVisible = false;
    columns.evFePlayersVisible = false;
    columns.evFeNodesVisible = false;
    columns.evFeSBVisible = false;
    columns.evFeBBVisible = false;
    return columns;
}

MainHistorySortFilterTableModel::PlayerVisibility defaultPlayers() {
    MainHistorySortFilterTableModel::PlayerVisibility players{};
    players[0] = true;
    players[1] = true;
    return players;
}

}  // namespace

QString historyReachText(int snapshots, int dropped, std::chrono::system_clock::time_point oldest,
                         std::size_t budgetBytes) {
    if (snapshots <= 0) return {};
    const QString when = ui::timeHelper::formatTime(oldest, "%Y-%m-%d %H:%M:%S");
    if (dropped <= 0)
        return HistoryViewController::tr("The history holds every step since %1.").arg(when);
    const QString size =
        budgetBytes >= 1024 * 1024
            ? HistoryViewController::tr("%1 MB").arg(static_cast<qulonglong>(budgetBytes >> 20))
            : HistoryViewController::tr("%1 kB").arg(static_cast<qulonglong>(budgetBytes >> 10));
    const QString text =
        dropped == 1
            ? HistoryViewController::tr(
                  "The history reaches back to %1: %2 older step went to keep it within %3.")
            : HistoryViewController::tr(
                  "The history reaches back to %1: %2 older steps went to keep it within %3.");
    return text.arg(when).arg(dropped).arg(size);
}

HistoryViewControllerPrivate::HistoryViewControllerPrivate(
    HistoryViewController* window, MainHistoryTableModel& mainHistoryModel,
    CustomRangeTreeHistoryTableModel& customRangeTreeHistoryModel,
    const PlayerNameModel& playerNameModel)
    : window(window), mainModel(&mainHistoryModel), rangeTreeModel(&customRangeTreeHistoryModel) {
    columnSelection = new ColumnSelectionView(ColumnSelectionView::ALL, playerNameModel, window);
    mainProxy =
        new MainHistorySortFilterTableModel(defaultNonPlayerColumns(), defaultPlayers(), window);

    window->setObjectName(QStringLiteral("historyWindow"));

    auto* tabs = new QTabWidget(window);
    tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    tabs->setUsesScrollButtons(false);
    window->setCentralWidget(tabs);

    const QString hint =
        HistoryViewController::tr("Snapshots are automatically applied when selected.");

    auto* mainPage = new QWidget();
    auto* mainLayout = new QHBoxLayout(mainPage);
    auto* left = new QWidget();
    auto* leftLayout = new QVBoxLayout(left);
    mainLayout->addWidget(left);
    mainLayout->addWidget(columnSelection);
    mainProxy->setSourceModel(mainModel);
    mainView = new MainHistoryTableView();
    mainView->setModel(mainProxy);
    leftLayout->addWidget(mainView);
    mainReach = new QLabel();
    mainReach->setObjectName(QStringLiteral("mainHistoryReach"));
    mainReach->setTextFormat(Qt::PlainText);
    leftLayout->addWidget(mainReach);
    leftLayout->addWidget(new QLabel(hint));

    auto* rangeTreePage = new QWidget();
    auto* rangeTreeLayout = new QVBoxLayout(rangeTreePage);
    rangeTreeView = new CustomRangeTreeHistoryTableView();
    rangeTreeProxy.setSourceModel(rangeTreeModel);
    rangeTreeView->setModel(&rangeTreeProxy);
    rangeTreeLayout->addWidget(rangeTreeView);
    rangeTreeReach = new QLabel();
    rangeTreeReach->setObjectName(QStringLiteral("rangeTreeHistoryReach"));
    rangeTreeReach->setTextFormat(Qt::PlainText);
    rangeTreeLayout->addWidget(rangeTreeReach);
    rangeTreeLayout->addWidget(new QLabel(hint));

    tabs->addTab(mainPage, HistoryViewController::tr("Main &History"));
    tabs->addTab(rangeTreePage, HistoryViewController::tr("&Custom Range Tree History"));

    connectColumnSelection();
    connectReach();

    settingsHelper::rememberMainWindowAppearance(window);
}

void HistoryViewControllerPrivate::connectReach() {
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(mainModel),
                                      static_cast<QAbstractItemModel*>(rangeTreeModel)}) {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                &HistoryViewControllerPrivate::updateReach);
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                &HistoryViewControllerPrivate::updateReach);
        connect(model, &QAbstractItemModel::modelReset, this,
                &HistoryViewControllerPrivate::updateReach);
    }
    connect(mainModel, &MainHistoryTableModel::reachChanged, this,
            &HistoryViewControllerPrivate::updateReach);
    connect(rangeTreeModel, &CustomRangeTreeHistoryTableModel::reachChanged, this,
            &HistoryViewControllerPrivate::updateReach);
    updateReach();
}

void HistoryViewControllerPrivate::updateReach() {
    const auto show = [](const auto& history, QLabel* label) {
        const int count = static_cast<int>(std::distance(history.begin(), history.end()));
        label->setText(historyReachText(
            count, history.GetDroppedCount(),
            count > 0 ? history.begin()->creationTime : std::chrono::system_clock::time_point(),
            history.GetBudgetBytes()));
    };
    show(mainModel->GetHistory(), mainReach);
    show(rangeTreeModel->GetHistory(), rangeTreeReach);
}

void HistoryViewControllerPrivate::connectColumnSelection() {
    const auto& columns = mainProxy->GetNonPlayerColumnVisibility();
    columnSelection->SetDateTimeCheckState(columns.timeVisible);
    columnSelection->SetBoardCheckState(columns.boardVisible);
    columnSelection->SetDeadcardsCheckState(columns.deadcardsVisible);
    columnSelection->SetEVFEPlayersCheckState(columns.evFePlayersVisible);
    columnSelection->SetEVFENodesCheckState(columns.evFeNodesVisible);
    columnSelection->SetEVFESBCheckState(columns.evFeSBVisible);
    columnSelection->SetEVFEBBCheckState(columns.evFeBBVisible);

    using Proxy = MainHistorySortFilterTableModel;
    connect(columnSelection, &ColumnSelectionView::dateTimeCheckStateChanged, mainProxy,
            &Proxy::SetTimeColumnVisibility);
    connect(columnSelection, &ColumnSelectionView::boardCheckStateChanged, mainProxy,
            &Proxy::SetBoardColumnVisibility);
    connect(columnSelection, &ColumnSelectionView::deadCardsCheckStateChanged, mainProxy,
            &Proxy::SetDeadcardsColumnVisibility);
    connect(columnSelection, &ColumnSelectionView::evFePlayersCheckStateChanged, mainProxy,
            &Proxy::SetEVFEPlayersVisibility);
    connect(columnSelection, &ColumnSelectionView::evFeNodesCheckStateChanged, mainProxy,
            &Proxy::SetEVFENodesVisibility);
    connect(columnSelection, &ColumnSelectionView::evFeSBCheckStateChanged, mainProxy,
            &Proxy::SetEVFESBVisibility);
    connect(columnSelection, &ColumnSelectionView::evFeBBCheckStateChanged, mainProxy,
            &Proxy::SetEVFEBBVisibility);

    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        columnSelection->SetPlayerCheckState(player, mainProxy->GetPlayerVisibility(player));
    }
    connect(columnSelection, &ColumnSelectionView::playerCheckStateChanged, mainProxy,
            &Proxy::SetPlayerVisibility);
}

HistoryViewController::HistoryViewController(
    MainHistoryTableModel& mainHistoryModel,
    CustomRangeTreeHistoryTableModel& customRangeTreeHistoryModel,
    const PlayerNameModel& playerNameModel, QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle(tr("History"));
    d = new HistoryViewControllerPrivate(this, mainHistoryModel, customRangeTreeHistoryModel,
                                         playerNameModel);
    setAttribute(Qt::WA_DeleteOnClose);
}

HistoryViewController::~HistoryViewController() {
    // The views go before the range-tree proxy that the private part holds by value.
    delete takeCentralWidget();
    delete d;
}

MainHistoryTableView* HistoryViewController::GetMainHistoryView() const {
    return d->mainView;
}
MainHistorySortFilterTableModel* HistoryViewController::GetMainHistoryProxy() const {
    return d->mainProxy;
}
ColumnSelectionView* HistoryViewController::GetColumnSelectionView() const {
    return d->columnSelection;
}
CustomRangeTreeHistoryTableView* HistoryViewController::GetCustomRangeTreeHistoryView() const {
    return d->rangeTreeView;
}
CustomRangeTreeHistorySortFilterTableModel* HistoryViewController::GetCustomRangeTreeHistoryProxy()
    const {
    return &d->rangeTreeProxy;
}

void HistoryViewController::closeEvent(QCloseEvent* event) {
    settingsHelper::memorizeMainWindowAppearance(this);
    event->accept();
}

}  // namespace ui
