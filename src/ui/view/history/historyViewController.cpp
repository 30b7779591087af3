/*
 * Builds the history window: one tab for the main history, one for the range tree history, each
 * with a sentence below its table on how far back it reaches. The private part's constructor puts
 * a proxy between each source model and its view, then joins the column chooser to the main proxy
 * and both histories to the sentences. From then on signals drive it: check states go straight to
 * the main proxy, and a change in either history runs one slot that rewrites both sentences.
 * Teardown has a fixed order, because one of the proxies is a value member of the private part.
 */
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

// These values seed the main proxy, and connectColumnSelection reads them back from it into the
// chooser, so a default changed here reaches both.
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
    // The empty braces value-initialise the flags, so the players not set below start hidden.
    MainHistorySortFilterTableModel::PlayerVisibility players{};
    players[0] = true;
    players[1] = true;
    return players;
}

// A size as the history window gives it.
QString historyReachSize(std::size_t bytes) {
    // The shifts round down: 1,572,864 bytes show as 1 MB and 1,048,575 bytes, just under the
    // limit, as 1023 kB.
    return bytes >= 1024 * 1024
               ? HistoryViewController::tr("%1 MB").arg(static_cast<qulonglong>(bytes >> 20))
               : HistoryViewController::tr("%1 kB").arg(static_cast<qulonglong>(bytes >> 10));
}

}  // namespace

QString historyReachText(const HistoryReach& reach) {
    // Leaves before the time is formatted, because updateReach sets no oldest time for an empty
    // history.
    if (reach.snapshots <= 0) return {};
    const QString when = ui::timeHelper::formatTime(reach.oldest, "%Y-%m-%d %H:%M:%S");
    if (reach.dropped <= 0)
        return HistoryViewController::tr("The history holds every step since %1.").arg(when);
    // Ends without a full stop, because each ending below continues it: with 3 dropped steps and a
    // budget of 64 MB the text closes with "3 older steps went to keep it within 64 MB."
    const QString back =
        (reach.dropped == 1
             ? HistoryViewController::tr("The history reaches back to %1: %2 older step went")
             : HistoryViewController::tr("The history reaches back to %1: %2 older steps went"))
            .arg(when, QString::number(reach.dropped));
    if (reach.heldBytes <= reach.budgetBytes) {
        return HistoryViewController::tr("%1 to keep it within %2.")
            .arg(back, historyReachSize(reach.budgetBytes));
    }
    // Beyond the budget: what may not go is all that is left. The oldest step goes only while it
    // is not the current one and two steps remain without it.
    const QString held = historyReachSize(reach.heldBytes);
    const QString budget = historyReachSize(reach.budgetBytes);
    // An oldest step that is not the current one stays only when fewer than two steps would remain
    // without it. So just two are held here, the current step and the one before it, and the text
    // needs no count.
    if (!reach.currentIsOldest) {
        return HistoryViewController::tr(
                   "%1. It always keeps the current step and the one before it, which take %2 "
                   "together, more than its %3.")
            .arg(back, held, budget);
    }
    // The current step is the oldest, so the rest of the history lies after it: 4 snapshots give
    // "the 3 steps after it", and 2 snapshots take the singular text. One arg call fills the
    // placeholders in a single pass, so inserted text is not searched for further ones.
    return (reach.snapshots == 2
                ? HistoryViewController::tr(
                      "%1. It keeps the current step and the %2 step after it, which take %3 "
                      "together, more than its %4.")
                : HistoryViewController::tr(
                      "%1. It keeps the current step and the %2 steps after it, which take %3 "
                      "together, more than its %4."))
        .arg(back, QString::number(reach.snapshots - 1), held, budget);
}

HistoryViewControllerPrivate::HistoryViewControllerPrivate(
    HistoryViewController* window, MainHistoryTableModel& mainHistoryModel,
    CustomRangeTreeHistoryTableModel& customRangeTreeHistoryModel,
    const PlayerNameModel& playerNameModel)
    : window(window), mainModel(&mainHistoryModel), rangeTreeModel(&customRangeTreeHistoryModel) {
    // The window is only its first parent: adding it to the main page's layout below moves it to
    // that page, so it is deleted with the central widget.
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
    // This proxy is a value member, so the view set up next points into the private part and has
    // to be deleted before it.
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

    // Both calls need the finished parts: the first fills the chooser from the proxy, the second
    // writes to the two labels at once.
    connectColumnSelection();
    connectReach();

    // The counterpart is memorizeMainWindowAppearance in closeEvent.
    settingsHelper::rememberMainWindowAppearance(window);
}

void HistoryViewControllerPrivate::connectReach() {
    // The casts give the list one element type, so one loop can connect the signals that both
    // models inherit.
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(mainModel),
                                      static_cast<QAbstractItemModel*>(rangeTreeModel)}) {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                &HistoryViewControllerPrivate::updateReach);
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                &HistoryViewControllerPrivate::updateReach);
        connect(model, &QAbstractItemModel::modelReset, this,
                &HistoryViewControllerPrivate::updateReach);
    }
    // reachChanged belongs to the concrete models and not to their common base, so it is connected
    // for each outside the loop.
    connect(mainModel, &MainHistoryTableModel::reachChanged, this,
            &HistoryViewControllerPrivate::updateReach);
    // Which steps the history must keep whatever they take depends on the current one.
    connect(mainModel, &MainHistoryTableModel::snapshotSelected, this,
            &HistoryViewControllerPrivate::updateReach);
    connect(rangeTreeModel, &CustomRangeTreeHistoryTableModel::snapshotSelected, this,
            &HistoryViewControllerPrivate::updateReach);
    connect(rangeTreeModel, &CustomRangeTreeHistoryTableModel::reachChanged, this,
            &HistoryViewControllerPrivate::updateReach);
    // The histories may already hold steps for which no signal will come, so the first texts are
    // set directly.
    updateReach();
}

void HistoryViewControllerPrivate::updateReach() {
    // Generic, so that it takes either history type; both need begin, end and the four getters
    // used here. It recounts from scratch, so a repeated signal only sets the same text again.
    const auto show = [](const auto& history, QLabel* label) {
        const int count = static_cast<int>(std::distance(history.begin(), history.end()));
        HistoryReach reach;
        reach.snapshots = count;
        reach.dropped = history.GetDroppedCount();
        // The first element is the oldest kept step; an empty history has none to read.
        if (count > 0) reach.oldest = history.begin()->creationTime;
        reach.budgetBytes = history.GetBudgetBytes();
        reach.heldBytes = history.GetHeldBytes();
        reach.currentIsOldest = history.GetCurrentSnapshotIndex() == 0;
        label->setText(historyReachText(reach));
    };
    show(mainModel->GetHistory(), mainReach);
    show(rangeTreeModel->GetHistory(), rangeTreeReach);
}

// Copies the proxy's state into the chooser before connecting the two, so that these first
// settings do not come back to the proxy as changes.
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

    // Same order for the players: the states are set first, and playerCheckStateChanged is
    // connected after the loop.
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
    // The private constructor sets the central widget and parents objects to this window, so it
    // runs once the base class exists. Until it returns, d is not set, and nothing it calls may
    // use the getters below.
    d = new HistoryViewControllerPrivate(this, mainHistoryModel, customRangeTreeHistoryModel,
                                         playerNameModel);
    // Closing deletes the window, so it has to be created with new, and pointers to it end with
    // the close.
    setAttribute(Qt::WA_DeleteOnClose);
}

HistoryViewController::~HistoryViewController() {
    // The views go before the range-tree proxy that the private part holds by value.
    delete takeCentralWidget();
    // Also ends the connections to updateReach, whose receiver is d, so the longer-lived models no
    // longer call it. The main proxy is a child of the window and goes later, with the base class.
    delete d;
}

// The pointers from this getter and the ones below remain owned by the window and its parts;
// callers must not delete them or keep them past its close.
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
    // Stored while the window still exists: once the event is accepted, WA_DeleteOnClose lets Qt
    // delete it.
    settingsHelper::memorizeMainWindowAppearance(this);
    event->accept();
}

}  // namespace ui
