/*
 * Runs the equity calculation for the ticked players and shows the outcome twice: as one hand
 * matrix per ticked player and as a sorted table of one chosen player. A start copies the players'
 * range trees into trees of this part and hands the calculation pointers into those copies.
 * Interim and final results go through updateMatrixViewEquities into one equity model per player,
 * which the matrices, table, filters, export and range menu draw on. The copies must be renewed
 * before the pointers are taken, and a run is stopped before the copies are emptied.
 */
#include "ui/view/equityTables/equityTableViewController.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QPushButton>
#include <QQuickWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeElementConversion.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/calculation/handsInPlay.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityCalculationModel.h"
#include "ui/model/equity/equityMatrixModel.h"
#include "ui/model/equityTables/equityMatrixTableModel.h"
#include "ui/model/equityTables/equityMatrixTableSortModel.h"
#include "ui/model/equityTables/equityTableCalculationModel.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/qmlScene.h"
#include "ui/utility/styleHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/view/boardHit/appendRangeNodeChild.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/equity/noHandLine.h"
#include "ui/view/equityTables/equityTableCsv.h"
#include "ui/view/equityTables/equityTableViewControllerPrivate.h"
#include "ui/view/handMatrix/handMatrixItemDelegateBase.h"
#include "ui/view/handMatrix/handMatrixItemDelegates.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/styledWidgets/spanSliderWithSpinBoxes.h"
#include "ui/view/styledWidgets/styledAction.h"

namespace ui {

namespace {

// Until the user drags the splitter, the matrices above the table get room for thirteen rows of
// a hand's name above its equity, each in the matrices' readable size, as far as the table below
// keeps its least height; the rest is shared as the stretch factors say.
class MatrixRoom : public QObject {
public:
    // The splitter is the parent and so deletes this object. QSplitter emits splitterMoved for a
    // dragged handle but not for setSizes(), so the sizes set by share() do not count as a choice
    // of the user, while the first drag switches the sharing off for good.
    MatrixRoom(QSplitter& splitter, QWidget& upper, QWidget& lower)
        : QObject(&splitter), splitter_(splitter), upper_(upper), lower_(lower) {
        splitter.installEventFilter(this);
        connect(&splitter, &QSplitter::splitterMoved, this, [this] { moved_ = true; });
    }

    // Each of the thirteen rows gets two label lines and two pixels besides: were the readable
    // label 10 pixels high, this would be 13 * 22 = 286.
    static constexpr int kReadableMatrixHeight =
        13 * (2 * HandMatrixItemDelegateBase::kReadableLabelPixels + 2);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &splitter_ && !moved_ &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            share();
        }
        // The event is passed on in every case, because the splitter itself still has to lay out
        // its panes after a resize.
        return QObject::eventFilter(watched, event);
    }

private:
    // Gives the upper pane the larger of a third of the height and what its matrices want, the
    // latter capped so that the lower pane keeps its least height. With 60 pixels of chrome, 286
    // for the matrices and a lower least of 150, a total of 900 gives max(300, min(346, 750)) =
    // 346 above and 554 below; a total of 400 gives max(133, min(346, 250)) = 250 above and 150
    // below.
    void share() {
        const QList<int> sizes = splitter_.sizes();
        if (sizes.size() != 2) return;
        const int total = sizes[0] + sizes[1];
        if (total <= 0) return;
        // What the upper pane needs besides its matrices: the button, margins and spacing.
        const int upperChrome = std::max(0, upper_.minimumSizeHint().height());
        const int wanted = upperChrome + kReadableMatrixHeight;
        const int byStretch = total / 3;
        const int lowerLeast = lower_.minimumSizeHint().height();
        const int upper = std::max(byStretch, std::min(wanted, total - lowerLeast));
        // Sizes that already fit are left alone, which spares a needless layout pass on each
        // resize or show.
        if (upper != sizes[0]) splitter_.setSizes({upper, total - upper});
    }

    QSplitter& splitter_;
    QWidget& upper_;
    QWidget& lower_;
    bool moved_ = false;
};

const QUrl kEquityTableSceneUrl(QStringLiteral("qrc:/resources/qml/EquityMatrixTableView.qml"));

// The first range node of the subtree in depth-first order, the node itself included.
backend::range::TreeRangeNode* firstRangeNode(backend::range::TreeNode& node) {
    if (node.GetNodeType() == backend::range::TreeNodeType::Range) {
        return static_cast<backend::range::TreeRangeNode*>(&node);
    }
    // Children are searched only when the node itself is no range, so a range wins over the groups
    // nested in it, and an earlier sibling's whole subtree comes before the next sibling.
    for (const auto& child : node.GetChildren()) {
        if (auto* found = firstRangeNode(*child)) return found;
    }
    return nullptr;
}

}  // namespace

// The QWidget base is complete before d is created, so the private part can use this widget as
// parent and layout owner while it is being built.
EquityTableViewController::EquityTableViewController(MainModelController& mainModelController,
                                                     const PlayerNameModel& playerNames,
                                                     CardSelectionTableModel& cardModel,
                                                     EquityTableCalculationModel& calculationModel,
                                                     QWidget* parent)
    : QWidget(parent),
      d(new EquityTableViewControllerPrivate(this, mainModelController, playerNames, cardModel,
                                             calculationModel)) {}

// Deleted in the destructor's body, thus before QWidget deletes the child widgets: the private
// destructor still finds the scene, the matrices and the models alive and can choose the order in
// which they go.
EquityTableViewController::~EquityTableViewController() {
    delete d;
}

void EquityTableViewController::updateStyle() {
    d->updateStyle();
}

EquityTableViewControllerPrivate::EquityTableViewControllerPrivate(
    EquityTableViewController* shell, MainModelController& controller, const PlayerNameModel& names,
    CardSelectionTableModel& cards, EquityTableCalculationModel& calculation)
    : owner(shell),
      mainModelController(controller),
      playerNames(names),
      cardModel(cards),
      calculationModel(calculation) {
    freshness = new ResultFreshness(owner);
    freshness->FollowCards(&cardModel, &CardSelectionTableModel::cardsChanged,
                           cardModel.GetBoardCards(), cardModel.GetDeadcards());
    // The controller hands every change of the players' ranges to the equity model.
    if (const EquityCalculationModel* equity = controller.GetEquityCalculationModel()) {
        freshness->FollowRanges(equity, &EquityCalculationModel::playerRangesUpdated,
                                equity->GetPlayerRanges());
    }
    loadingAnimation =
        new QMovie(QStringLiteral(":/resources/loadingCircles.gif"), QByteArray(), owner);
    calculateButton = new QPushButton(tr("Calculate"), owner);
    calculateButton->setObjectName(QStringLiteral("calculateButton"));
    tableModel = new EquityMatrixTableModel(owner);
    sortModel = new EquityMatrixTableSortModel(owner);
    auto* players = new ColumnSelectionView(ColumnSelectionView::PLAYERS, playerNames, owner);
    players->setObjectName(QStringLiteral("playerList"));
    playerList = players;

    // Upper pane: the calculate button and the words on the players without a hand above the
    // matrices and the player list.
    auto* upperPane = new QWidget(owner);
    auto* upperLayout = new QVBoxLayout(upperPane);
    // Narrow margins in both panes: on a small screen the whole tab is some 300 pixels high.
    upperLayout->setContentsMargins(4, 4, 4, 2);
    upperLayout->addWidget(calculateButton, 0);
    noHandLabel = noHandLine::create(upperPane);
    upperLayout->addWidget(noHandLabel, 0);
    auto* matricesRow = new QHBoxLayout();
    matrixArea = new QWidget(upperPane);
    matrixArea->setObjectName(QStringLiteral("matrixArea"));
    matrixGrid = new QGridLayout(matrixArea);
    matrixGrid->setContentsMargins(0, 0, 0, 0);
    matricesRow->addWidget(matrixArea, 1);
    // The ten check boxes scroll in a short section: standing at their full height (some 340
    // pixels) they would push the table below out of a small screen's section.
    auto* playerScroll = new QScrollArea(upperPane);
    playerScroll->setObjectName(QStringLiteral("playerListScroll"));
    playerScroll->setFrameShape(QFrame::NoFrame);
    playerScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    playerScroll->setWidgetResizable(true);
    // The scroll area takes over the list as its child, so the list's life is tied to the upper
    // pane from here on.
    playerScroll->setWidget(playerList);
    // With the horizontal bar switched off nothing could scroll sideways, so the width has to hold
    // the whole list and also the vertical bar that appears in a short section.
    playerScroll->setMinimumWidth(playerList->sizeHint().width() +
                                  playerScroll->verticalScrollBar()->sizeHint().width());
    // The column keeps that width: a longer name is cut to it.
    players->FitNamesToWidth();
    // Two text lines are enough to keep the list usable by scrolling, and a low minimum lets the
    // splitter make the upper pane short.
    playerScroll->setMinimumHeight(2 * playerScroll->fontMetrics().height());
    playerScroll->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    matricesRow->addWidget(playerScroll, 0);
    upperLayout->addLayout(matricesRow, 1);

    // The first two players start ticked. The check boxes are set before connectSignals, so these
    // ticks do not come back through setPlayerTicked, which writes to the very map that is being
    // walked here.
    playersToCalculate = {{0, true}, {1, true}};
    for (const auto& [player, ticked] : playersToCalculate) {
        playerList->SetPlayerCheckState(player, ticked);
    }

    auto* lowerPane = new QWidget(owner);
    createBottomSplitterArea(lowerPane);

    auto* splitter = new QSplitter(owner);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setOrientation(Qt::Vertical);
    splitter->addWidget(upperPane);
    splitter->addWidget(lowerPane);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    // Not kept in a variable because the splitter owns it. It comes after both panes were added,
    // since the sharing does nothing unless the splitter has exactly two sizes.
    new MatrixRoom(*splitter, *upperPane, *lowerPane);
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter);

    // The order counts: the matrix views take their models from the controllers created first, and
    // the views must exist before they can be placed in the grid. The equity models also come from
    // those controllers, and the table can only be pointed at the first player's model once the
    // loop below has created it.
    initModelControllers();
    connectSignals();
    initHandMatrixViewLayout();
    updateHandMatrixViewLayout();
    sortModel->setSourceModel(tableModel);
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        equityMatrixModels[static_cast<std::size_t>(player)] =
            ownControllers[static_cast<std::size_t>(player)]->CreateEquityMatrixModel();
    }
    tableModel->SetEquityMatrixModel(*equityMatrixModels[0]);
}

EquityTableViewControllerPrivate::~EquityTableViewControllerPrivate() {
    // The run is stopped before anything its results are written to or shown in is taken down.
    calculationModel.AbortCalculation();
    // The scene and the matrices read models of this part: they go first.
    delete quickWidget;
    // Taken by reference to the pointer, so that the array entry itself is cleared and not a copy
    // of it.
    for (HandMatrixView*& view : handMatrices) {
        delete view;
        view = nullptr;
    }
}

void EquityTableViewControllerPrivate::createBottomSplitterArea(QWidget* pane) {
    playerDropdown = new QComboBox(pane);
    // A shortened name shows whole in the closed box's tip too.
    textBounds::showCurrentEntryTip(*playerDropdown);
    playerDropdown->setObjectName(QStringLiteral("playerDropdown"));
    updatePlayerDropdown();
    groupCheckBox = new QCheckBox(tr("Group hands"), pane);
    groupCheckBox->setObjectName(QStringLiteral("groupCheckBox"));
    groupCheckBox->setChecked(true);
    useRangeButton = new QPushButton(tr("Use range"), pane);
    useRangeButton->setObjectName(QStringLiteral("useRangeButton"));
    exportButton = new QPushButton(tr("Export table"), pane);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    equityFilter = new SpanSliderWithSpinBoxes(0, 100, pane);
    equityFilter->setObjectName(QStringLiteral("equityFilter"));
    bestOfFilter = new SpanSliderWithSpinBoxes(0, 100, pane);
    bestOfFilter->setObjectName(QStringLiteral("bestOfFilter"));

    auto* firstRow = new QHBoxLayout();
    firstRow->addWidget(new QLabel(tr("Player"), pane), 0);
    firstRow->addWidget(playerDropdown, 4);
    firstRow->addWidget(groupCheckBox, 0);
    firstRow->addStretch(0);
    firstRow->addWidget(useRangeButton, 1);
    firstRow->addWidget(exportButton, 1);

    auto* secondRow = new QHBoxLayout();
    secondRow->addWidget(new QLabel(tr("Filter equity") + QStringLiteral(": "), pane), 0);
    secondRow->addWidget(equityFilter, 8);
    secondRow->addStretch(1);
    secondRow->addWidget(
        new QLabel(QStringLiteral("  ") + tr("Filter best of") + QStringLiteral(": "), pane), 0);
    secondRow->addWidget(bestOfFilter, 8);

    quickWidget = new QQuickWidget(pane);
    quickWidget->setObjectName(QStringLiteral("equityMatrixTableScene"));
    // The table keeps the room for its header and three rows of 20 pixels however short the
    // section is (a small screen gives the whole tab under 300 pixels): the splitter then takes
    // the room from the matrices above, which shrink with it.
    quickWidget->setMinimumHeight(3 * 20 + quickWidget->fontMetrics().height() + 10);
    // Loading hands the scene the sort model, this object and the freshness, so the constructor
    // has to create the models and the freshness before it calls this method.
    refreshQML();

    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(4, 2, 4, 4);
    column->addLayout(firstRow);
    column->addLayout(secondRow);
    column->addWidget(quickWidget, 1);
}

// Gives each player a tree of its own holding one empty range, so that a controller has a node to
// work on before the first start. The template has just received a range, hence firstRangeNode
// finds one in each copy and the dereference is valid. The tree objects stay in place for the life
// of this part; later only their contents are replaced, so the tree models built on them keep a
// valid reference.
void EquityTableViewControllerPrivate::initModelControllers() {
    backend::range::Tree templateTree;
    appendRangeNodeChild(templateTree.GetRoot(), "empty range", true);
    for (std::size_t player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        ownTrees[player] = std::make_unique<backend::range::Tree>(templateTree);
        ownTreeModels[player] = std::make_unique<HandRangeTreeModel>(*ownTrees[player]);
        backend::range::TreeRangeNode* node = firstRangeNode(ownTrees[player]->GetRoot());
        ownControllers[player] = std::make_unique<HandRangeModelController>(*node);
    }
}

void EquityTableViewControllerPrivate::connectSignals() {
    connect(playerList, &ColumnSelectionView::playerCheckStateChanged, this,
            &EquityTableViewControllerPrivate::setPlayerTicked);
    // The button cannot play a movie itself, so each new frame is set as its icon while the
    // animation runs.
    connect(loadingAnimation, &QMovie::frameChanged, this,
            [this] { calculateButton->setIcon(QIcon(loadingAnimation->currentPixmap())); });
    connect(calculateButton, &QPushButton::clicked, this,
            &EquityTableViewControllerPrivate::toggleCalculation);
    connect(&calculationModel, &EquityTableCalculationModel::interimEquityResultYielded, this,
            &EquityTableViewControllerPrivate::updateMatrixViewEquities);
    connect(&mainModelController, &MainModelController::documentReplaced, this,
            &EquityTableViewControllerPrivate::clearResults);
    // The button goes back to idle before the last result is shown. Interim results take the same
    // display path without touching the button, as the run goes on after them.
    connect(&calculationModel, &EquityTableCalculationModel::equityCalculationFinished, this,
            [this](const backend::intensiveCalculations::EquityTables& result) {
                showIdle();
                updateMatrixViewEquities(result);
            });
    connect(&playerNames, &PlayerNameModel::playerNameChanged, this,
            [this](int player, const QString& name) {
                // The bounds check keeps a name signal for a player without an entry from reaching
                // the box. When the new name fits, the empty QVariant removes the tip that an
                // earlier long name may have left.
                if (player >= 0 && player < playerDropdown->count()) {
                    const QString shown = utility::labelHelper::elidedName(name);
                    playerDropdown->setItemText(player, shown);
                    playerDropdown->setItemData(
                        player, shown != name ? textBounds::wholeToolTip(name) : QVariant(),
                        Qt::ToolTipRole);
                }
            });
    // activated is emitted for a choice of the user only, not for changes made by code. Rebuilding
    // the list in updatePlayerDropdown, which empties the box for a moment, therefore leaves the
    // chosen player and the table as they are.
    connect(playerDropdown, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (index < 0 || index >= NUMBER_OF_PLAYERS) return;
        chosenPlayer = index;
        tableModel->SetEquityMatrixModel(*equityMatrixModels[static_cast<std::size_t>(index)]);
    });
    connect(groupCheckBox, &QCheckBox::toggled, tableModel, &EquityMatrixTableModel::SetGroupHands);
    connect(exportButton, &QPushButton::clicked, this,
            &EquityTableViewControllerPrivate::exportCurrentTable);
    connectFilterSignals();
    connect(useRangeButton, &QPushButton::clicked, this,
            &EquityTableViewControllerPrivate::showCopyRangeContextMenu);
    connect(freshness, &ResultFreshness::staleChanged, this,
            &EquityTableViewControllerPrivate::showMatricesStale);
}

void EquityTableViewControllerPrivate::showMatricesStale(bool stale) {
    // The table's cells dim themselves (the scene reads the freshness); the matrices are dimmed
    // as a whole.
    if (stale) {
        // The widget owns its effect and deletes the previous one whenever another, or null, is
        // set. So a new effect is made for each stale phase, and no pointer to it may be kept.
        auto* dimming = new QGraphicsOpacityEffect(matrixArea);
        dimming->setOpacity(0.4);
        matrixArea->setGraphicsEffect(dimming);
    } else {
        matrixArea->setGraphicsEffect(nullptr);
    }
    matrixArea->setToolTip(freshness->StaleToolTip());
}

void EquityTableViewControllerPrivate::connectFilterSignals() {
    connect(equityFilter, &SpanSliderWithSpinBoxes::eitherValueChanged, this,
            &EquityTableViewControllerPrivate::updateFilters);
    connect(bestOfFilter, &SpanSliderWithSpinBoxes::eitherValueChanged, this,
            &EquityTableViewControllerPrivate::updateFilters);
}

// Creates one matrix per player once and for all, hidden at first; ticking only places and shows
// them. Each view is bound to its controller's group model a single time, and a later start
// exchanges the range node inside the controller, not the view's model. The matrices only display,
// so their inputs are disabled.
void EquityTableViewControllerPrivate::initHandMatrixViewLayout() {
    for (std::size_t player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        auto* view = new HandMatrixView(matrixArea);
        view->setObjectName(QStringLiteral("equityMatrix%1").arg(player));
        view->setItemDelegate(new HandMatrixItemEquityDelegate(view));
        view->setModel(ownControllers[player]->GetMatrixGroupModel());
        view->SetInputsEnabled(false);
        view->ShowEquity(true);
        // On a low screen the cells widen into the free width, so that the names stay readable.
        view->SetWidenedForNames(true);
        view->hide();
        handMatrices[player] = view;
    }
}

// Empties the grid and fills it anew with the ticked players. Deleting a layout item does not
// delete its widget, which remains a child of the area and would stay visible at its old place,
// hence the hiding first.
void EquityTableViewControllerPrivate::updateHandMatrixViewLayout() {
    while (QLayoutItem* item = matrixGrid->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->hide();
        delete item;
    }
    const int perRow = getNumberOfMatricesPerRow(tickedCount());
    int placed = 0;
    for (const auto& [player, isTicked] : playersToCalculate) {
        // The map can hold any player number that setPlayerTicked was given, so numbers without a
        // matrix are passed over before they are used as an index.
        if (!isTicked || player < 0 || player >= NUMBER_OF_PLAYERS) continue;
        HandMatrixView* view = handMatrices[static_cast<std::size_t>(player)];
        // Position follows the count of matrices placed so far, not the player number, so unticked
        // players leave no gap: with players 0, 3, 4 and 7 ticked there are two per row, and
        // player 4, the third one placed, lands in row 1, column 0.
        matrixGrid->addWidget(view, placed / perRow, placed % perRow);
        view->show();
        ++placed;
    }
}

// Keeps the grid roughly square or wider than high: five matrices stand as 3 and 2, seven as 4 and
// 3, ten as 4, 4 and 2. The default also covers no ticked player; it must not be 0, because the
// caller divides by the result.
int EquityTableViewControllerPrivate::getNumberOfMatricesPerRow(int numberOfPlayers) const {
    switch (numberOfPlayers) {
        case 1:
        case 2:
        case 4:
            return 2;
        case 3:
        case 5:
        case 6:
            return 3;
        case 7:
        case 8:
        case 9:
        case 10:
            return 4;
        default:
            return 1;
    }
}

int EquityTableViewControllerPrivate::tickedCount() const {
    // Players that were unticked stay in the map with false, so its size would count too many.
    return static_cast<int>(std::count_if(playersToCalculate.begin(), playersToCalculate.end(),
                                          [](const auto& entry) { return entry.second; }));
}

void EquityTableViewControllerPrivate::showIdle() {
    running = false;
    // The animation stops before the icon is cleared; a frame arriving afterwards would put the
    // icon back.
    loadingAnimation->stop();
    calculateButton->setIcon(QIcon());
    calculateButton->setText(tr("Calculate"));
}

// Brings the view back to its state before the first start when the document is replaced. A
// running calculation is stopped first, since the ranges handed to it lie in the trees that the
// loop empties.
void EquityTableViewControllerPrivate::clearResults() {
    if (running) {
        showIdle();
        calculationModel.AbortCalculation();
    }
    for (std::size_t player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        // The copy of the player's range taken at the last start goes with its equities.
        backend::range::Tree empty;
        backend::range::TreeRangeNode* node =
            appendRangeNodeChild(empty.GetRoot(), "empty range", true);
        // The tree model's reset brackets both steps, so no attached view reads the tree between
        // them. The controller moves to the new node while the old tree still exists; the tree is
        // overwritten after that, which destroys the node the controller worked on before.
        ownTreeModels[player]->BeginResetModel();
        ownControllers[player]->SetRangeNode(node);
        *ownTrees[player] = std::move(empty);
        ownTreeModels[player]->EndResetModel();
        // An empty table takes the old equities out of the model, and the update after it makes
        // the matrix pick up both the empty range and the missing equities.
        equityMatrixModels[player]->SetCombinations(backend::intensiveCalculations::EquityTable());
        ownControllers[player]->UpdateHandRangeModels();
    }
    tableModel->UpdateData();
    noHandLine::show(*noHandLabel, {});
    // With nothing shown any more, there is also nothing that could be out of date.
    freshness->Clear();
}

void EquityTableViewControllerPrivate::setPlayerTicked(int player, bool ticked) {
    // Changes only which matrices are visible. A run in progress keeps the set of ranges it was
    // started with; the new tick counts from the next start on.
    playersToCalculate[player] = ticked;
    updateHandMatrixViewLayout();
}

// Works as start and stop in one. A stop sets the button to idle before the abort, so whatever the
// abort sets off already finds no run in progress. A start copies the ranges, sorts out the
// players without a possible hand, picks the method by the number of players left and hands the
// ranges over.
void EquityTableViewControllerPrivate::toggleCalculation() {
    if (running) {
        showIdle();
        calculationModel.AbortCalculation();
        return;
    }
    running = true;
    loadingAnimation->start();
    // The revision is noted at the start, not when a result arrives: if a range or card changes
    // during the run, the result is still matched with the inputs it was calculated from.
    startedRevision = freshness->InputRevision();
    // Has to come before the loop below takes pointers into the own trees, because it replaces
    // their contents and would leave earlier pointers dangling.
    updateHandRangeModelControllers();
    // A ticked player whose range the board and the dead cards leave no hand of sits out, as an
    // empty seat; the method follows the players left, so that two of them are enumerated and the
    // run ends on its own.
    const QString board = cardModel.GetBoardCards();
    const QString dead = cardModel.GetDeadcards();
    // The words below the button name each of them and tell when nothing is calculated, as the
    // Equities do, until the next start.
    EquityTableCalculationModel::PlayerToRangeMap ranges;
    std::vector<handsInPlay::TickedPlayer> ticked;
    // The ranges of the ticked players, in the order of `ticked`, null for one without a hand.
    std::vector<const backend::range::HandRange*> tickedRanges;
    int inPlay = 0;
    // Builds two views of the same choice: `ranges` has an entry for each player in the map, null
    // for those sitting out, while `ticked` and `tickedRanges` grow in step and hold the ticked
    // ones only. With players 0, 2 and 5 ticked and no hand left for player 2, tickedRanges is
    // {range 0, null, range 5} and inPlay is 2, so the run enumerates.
    for (const auto& [player, isTicked] : playersToCalculate) {
        const bool known = player >= 0 && player < NUMBER_OF_PLAYERS;
        const backend::range::HandRange* range =
            isTicked && known
                ? &ownControllers[static_cast<std::size_t>(player)]->GetRangeNode()->GetRange()
                : nullptr;
        if (range != nullptr) {
            const HandsLeft left = handsInPlay::handsLeftOf(range, board, dead);
            ticked.push_back({playerNames.GetPlayerName(player), left});
            // The range is set to null after the player was entered in `ticked`, so the message
            // can still name the player who takes no part in the calculation.
            if (left != HandsLeft::Some) range = nullptr;
            tickedRanges.push_back(range);
        }
        inPlay += range != nullptr ? 1 : 0;
        ranges[player] = range;
    }
    // Players that cannot all be dealt a hand at once would leave the sampling without a deal to
    // count: nobody takes part, so that the run ends at once, and the words name them.
    const std::vector<std::size_t> blocked =
        handsInPlay::playersNotDealtTogether(tickedRanges, board, dead);
    if (!blocked.empty()) {
        for (auto& [player, range] : ranges) range = nullptr;
        inPlay = 0;
    }
    noHandLine::show(*noHandLabel, handsInPlay::noHandWords(ticked, blocked));
    // The number of players really in play decides, not the number ticked: three ticked players of
    // whom one has no hand are enumerated. One or two are enumerated and the button offers to
    // abort; three or more are sampled and the button offers to finish. Both texts lead to the
    // same stop branch above. With nobody in play the sampling mode is passed as well.
    EquityTableCalculationModel::CalculationMode mode = EquityTableCalculationModel::MonteCarlo;
    if (inPlay == 1 || inPlay == 2) {
        calculateButton->setText(tr("Abort Calculation"));
        mode = EquityTableCalculationModel::EnumerateAll;
    } else {
        calculateButton->setText(tr("Finish Calculation"));
    }
    // The ranges point into the own trees. Those change only at a new start, which needs the
    // previous run to be over, or in clearResults, which aborts first.
    calculationModel.SetPlayersToCalculate(ranges);
    calculationModel.StartEvaluation(mode);
}

// Takes a fresh copy of each player's tree and points the player's controller at the range
// selected there. Results thus belong to the ranges as they were at the start, and editing a range
// during the run does not touch what is being calculated.
void EquityTableViewControllerPrivate::updateHandRangeModelControllers() {
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        const std::size_t slot = static_cast<std::size_t>(player);
        const backend::range::Tree* global = mainModelController.GetGlobalPlayerRangeTree(player);
        // A player without a tree is skipped and keeps the copy from before.
        if (global == nullptr) continue;
        // The copy is prepared beside the own tree, so that the controller is moved onto a node
        // of the copy while the nodes it worked on still exist; moving the copy in keeps the
        // addresses of its nodes.
        backend::range::Tree copy(*global);
        backend::range::TreeRangeNode* node = nullptr;
        bool atSelectedPath = false;
        if (HandRangeTreeModel* globalModel =
                mainModelController.GetGlobalPlayerRangeTreeModel(player)) {
            // The selection is carried over as a path of child rows, since an index or node of the
            // original tree means nothing in the copy. The path {1, 0} leads from the root to its
            // second child and from there to that one's first child.
            const std::vector<int> path =
                globalModel->GetChildPath(globalModel->GetSelectedModelIndex());
            backend::range::TreeNode* current = &copy.GetRoot();
            for (int row : path) {
                const auto& children = current->GetChildren();
                // A row that the copy does not have ends the walk with null, which leads to the
                // fallback below instead of an access out of bounds.
                if (row < 0 || row >= static_cast<int>(children.size())) {
                    current = nullptr;
                    break;
                }
                current = children[static_cast<std::size_t>(row)].get();
            }
            // An empty path would leave the walk at the root, so it does not count as a selection;
            // a selected node that is no range is turned down too.
            if (!path.empty() && current != nullptr &&
                current->GetNodeType() == backend::range::TreeNodeType::Range) {
                node = static_cast<backend::range::TreeRangeNode*>(current);
                atSelectedPath = true;
            }
        }
        // Without a range at that path the copy's first range node (never a node of the replaced
        // tree); a copy without any range gets an empty one.
        if (node == nullptr) node = firstRangeNode(copy.GetRoot());
        if (node == nullptr) node = appendRangeNodeChild(copy.GetRoot(), "empty range", true);
        // Only a node found through the selection gets the player's name in front: "Top pairs" of
        // a player called "Hero" becomes "Hero: Top pairs". It is the copy that is renamed, so the
        // name in the player's own tree stays unchanged.
        if (atSelectedPath) {
            node->ChangeName(
                (playerNames.GetPlayerName(player) + QStringLiteral(": ")).toStdString() +
                node->GetName());
        }
        // As the reset starts before the controller changes its node and ends after the copy was
        // moved in, attached views read the tree either wholly before or wholly after the
        // exchange.
        ownTreeModels[slot]->BeginResetModel();
        ownControllers[slot]->SetRangeNode(node);
        *ownTrees[slot] = std::move(copy);
        ownTreeModels[slot]->EndResetModel();
    }
}

// Shared by interim and final results. Each player's equities go into the equity model before the
// controller's models are updated, since that update is what brings the new figures into the
// matrix. The table follows once, after all players are filled.
void EquityTableViewControllerPrivate::updateMatrixViewEquities(
    backend::intensiveCalculations::EquityTables result) {
    for (std::size_t player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        equityMatrixModels[player]->SetCombinations(result.tables[player]);
        ownControllers[player]->UpdateHandRangeModels();
    }
    tableModel->UpdateData();
    // Reported with the revision noted at the start, so a result that arrives after a later change
    // of ranges or cards can be told apart from a current one.
    freshness->ResultShown(startedRevision);
}

// Called for either slider and passes all four bounds together, so both filters are set in one go.
// It works on the equities already there, without a new calculation, and reaches the chosen
// player's model alone.
void EquityTableViewControllerPrivate::updateFilters() {
    if (chosenPlayer < 0 || chosenPlayer >= NUMBER_OF_PLAYERS) return;
    const std::size_t slot = static_cast<std::size_t>(chosenPlayer);
    equityMatrixModels[slot]->SetEquityBestOfFilter(
        equityFilter->GetLowValue(), equityFilter->GetHighValue(), bestOfFilter->GetLowValue(),
        bestOfFilter->GetHighValue());
    ownControllers[slot]->UpdateHandRangeModels();
    tableModel->UpdateData();
}

void EquityTableViewControllerPrivate::updatePlayerDropdown() {
    // Clearing leaves the box without a current entry, so the choice has to be set again after the
    // entries were added. The rebuild is also what renews the icons, whose file depends on the
    // style.
    playerDropdown->clear();
    const QIcon icon(styleHelper::getStyleFilename(QStringLiteral(":/resources/player.svg")));
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        const QString& name = playerNames.GetPlayerName(player);
        const QString shown = utility::labelHelper::elidedName(name);
        playerDropdown->addItem(icon, shown);
        if (shown != name)
            playerDropdown->setItemData(player, textBounds::wholeToolTip(name), Qt::ToolTipRole);
    }
    // The table keeps showing the chosen player; so does the drop-down.
    playerDropdown->setCurrentIndex(chosenPlayer);
}

void EquityTableViewControllerPrivate::refreshQML() {
    // The scene shows the sort model, the same one the export reads, so the file has its rows in
    // the order seen on the screen. The strings are the names under which the scene finds the
    // objects and must match those used in the QML.
    qmlScene::load(*quickWidget, kEquityTableSceneUrl,
                   {{QStringLiteral("myModel"), sortModel},
                    {QStringLiteral("controller"), this},
                    {QStringLiteral("resultFreshness"), freshness}});
}

void EquityTableViewControllerPrivate::updateStyle() {
    updatePlayerDropdown();
    refreshQML();
}

void EquityTableViewControllerPrivate::exportCurrentTable() {
    const QString caption = tr("Save Equity Table");
    const QString path = dialogHelper::getSaveFileName(
        owner, caption, QString(), tr("CSV Spreadsheet (*.csv)"), QStringLiteral("csv"));
    // An empty path means that no file was chosen, so the export ends without a message.
    if (path.isEmpty()) {
        return;
    }
    // Written through a save file: a failure leaves an existing file as it was, and is reported.
    QString notSynced;
    QString cause;
    // There are three outcomes: a file that could not be written is reported with the system's
    // cause, one that was written into a folder that could not be synced gets a milder warning,
    // and full success stays silent.
    if (!equityTableCsv::save(path, equityTableCsv::toCsv(*sortModel), &notSynced, &cause)) {
        // The path is the user's text: shown as it is, never as markup. The system's cause
        // follows, as a failed save tells it.
        dialogHelper::warning(
            owner, caption,
            fileSaving::withCause(tr("The equity table could not be written to %1.").arg(path),
                                  cause));
    } else if (!notSynced.isEmpty()) {
        dialogHelper::warning(owner, tr("Folder not synced"),
                              fileSaving::notSyncedText(path, notSynced));
    }
}

// Collects the chosen player's hands that took part in the last result and pass the filters. It
// reads the equity model and not the table, so grouping and sorting have no influence on the
// range.
backend::range::HandRange EquityTableViewControllerPrivate::filteredRange() const {
    backend::range::HandRange range;
    const EquityMatrixModel& matrix = *equityMatrixModels[static_cast<std::size_t>(chosenPlayer)];
    for (int row = 0; row < 13; ++row) {
        for (int column = 0; column < 13; ++column) {
            // Walks the sixteen single-bit masks from 1 to 32768 (2 to the power of 15), so each
            // suit combination of a cell is tested and added by itself and a cell can be taken
            // over in part.
            for (int bit = 1; bit <= 32768; bit <<= 1) {
                // The small threshold treats a remainder from floating-point arithmetic as no
                // combination. A hand is left out as soon as its filter value reaches 1.
                if (matrix.GetSampleCombinations(row, column, bit) > 0.0001 &&
                    matrix.GetFilterCombinations(row, column, bit) < 1) {
                    const backend::range::Element element =
                        backend::range::handRangeElementConversion::createElement(row, column, bit);
                    // The range counts its cells in the opposite direction to the matrix: row 0,
                    // column 0 becomes 168, row 1, column 2 becomes 168 - 13 - 2 = 153, and row
                    // 12, column 12 becomes 0.
                    range.AddSuits(168 - 13 * row - column, element.suits.suits, 1000);
                }
            }
        }
    }
    return range;
}

QString EquityTableViewControllerPrivate::destinationWord() const {
    auto controller = mainModelController.HandRangeModelControllerBegin() + chosenPlayer;
    const backend::range::TreeRangeNode* node = (*controller)->GetRangeNode();
    // A range node directly below another range is a group and is called by its name; one whose
    // parent is no range, or that has no parent, is simply the player's range. The parent is
    // tested for null before its type is read.
    if (node != nullptr && node->GetParent() != nullptr &&
        node->GetParent()->GetNodeType() == backend::range::TreeNodeType::Range) {
        return tr("group \"%1\"")
            .arg(utility::labelHelper::elidedName(QString::fromStdString(node->GetName())));
    }
    return tr("range");
}

// Built anew for each opening, because its text names the player chosen and the range or group
// selected at that moment. The caller has to delete it.
QMenu* EquityTableViewControllerPrivate::createCopyRangeMenu() {
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("useRangeMenu"));
    // The two-argument form of arg() fills %2 and %3 in a single pass, so a player name that
    // itself contains something like "%3" is not replaced again. The destination is escaped
    // because an ampersand in a menu text would otherwise mark a shortcut key.
    auto* insert = new StyledAction(
        QStringLiteral(":/resources/curvedDownArrow.svg"),
        tr("Insert (filtered) hands as new group under %2 %3")
            .arg(utility::labelHelper::menuName(playerNames.GetPlayerName(chosenPlayer)),
                 utility::labelHelper::escapeMnemonic(destinationWord())),
        menu);
    insert->setObjectName(QStringLiteral("insertFilteredHands"));
    auto* copy =
        new StyledAction(QStringLiteral(":/resources/upload.svg"), tr("Copy to clipboard"), menu);
    copy->setObjectName(QStringLiteral("copyFilteredHands"));
    connect(insert, &QAction::triggered, this,
            &EquityTableViewControllerPrivate::insertFilteredHands);
    connect(copy, &QAction::triggered, this, &EquityTableViewControllerPrivate::copyFilteredHands);
    menu->addAction(insert);
    menu->addAction(copy);
    return menu;
}

void EquityTableViewControllerPrivate::showCopyRangeContextMenu() {
    QMenu* menu = createCopyRangeMenu();
    // exec() returns only after the menu has closed and the slot of the chosen entry has run, so
    // the menu and its actions can be deleted right after it.
    menu->exec(QCursor::pos());
    delete menu;
}

void EquityTableViewControllerPrivate::insertFilteredHands() {
    const int player = chosenPlayer;
    HandRangeModelController& controller =
        **(mainModelController.HandRangeModelControllerBegin() + player);
    // The hands are gathered as a value of their own before the insertion changes the player's
    // tree, so the two cannot affect each other.
    const backend::range::HandRange range = filteredRange();
    const int globalPlayer = mainModelController.GetGlobalPlayerIndex(controller);
    // A controller that belongs to no player has no tree to insert into, so nothing is inserted
    // and no state is stored.
    if (globalPlayer < 0) return;
    mainModelController.InsertHandRange(globalPlayer, tr("Equity table result"), range);
    // Stored after the insertion, so that the state kept already contains the new group.
    mainModelController.StoreHandRangeState(controller);
}

void EquityTableViewControllerPrivate::copyFilteredHands() {
    // Uses the same collection as the insertion, so both menu entries deliver the same hands, here
    // as range text.
    const backend::range::HandRange range = filteredRange();
    QApplication::clipboard()->setText(
        QString::fromStdString(backend::range::HandRangeStringAccessor(range).GetUserString()));
}

}  // namespace ui
