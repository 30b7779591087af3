/*
 * Runs the equity graph panel, which draws equity curves either sorted by equity or clustered by
 * hand types with coloured bands and a legend. A start collects the ticked players' ranges, picks
 * enumeration or Monte Carlo and remembers the display mode and input revision; each result is
 * then checked against the mode now shown before it reaches the result model, the bands and the
 * freshness object. Switching the mode or replacing the document stops the calculation and empties
 * the charts. Rendering signals of the scene's window limit how often results are announced. The
 * scene reads models that are members of the private part, so it has to be deleted before them.
 */
#include "ui/view/equity/equityGraphViewController.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "backend/range/tree/treeRangeNode.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/boardHit/boardHitSchemaDropdownModel.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/boardHit/boardHitTreeNode.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityCalculationModel.h"
#include "ui/model/equity/equityGraphCalculationModel.h"
#include "ui/model/handRange/playerRangeConverters.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/qmlScene.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/boardHit/boardHitSchemaDropdown.h"
#include "ui/view/cards/cardFactory.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/equity/equityGraphSceneInterface.h"
#include "ui/view/equity/equityGraphViewControllerPrivate.h"

namespace ui {

namespace {

const QUrl kEquityGraphSceneUrl(QStringLiteral("qrc:/resources/qml/EquityGraphGrid.qml"));
// The checked colour follows the palette of the current style, while the text colour and the
// disabled colour are fixed.
const QString kModeButtonStyle = QStringLiteral(
    "QPushButton:checked {background-color: palette(highlight); color: #222;} "
    "QPushButton:disabled {background-color: #999;}");
constexpr int kBoardCardWidth = 20;

// Built at the first call and not during static initialisation, so nothing is created before the
// application object exists.
CardFactory& boardCardFactory() {
    static CardFactory* factory = new CardFactory();  // kept until the program ends
    return *factory;
}

}  // namespace

// The controller and both models are taken by reference and kept by the private part, so they must
// outlive this widget.
EquityGraphViewController::EquityGraphViewController(MainModelController& mainModelController,
                                                     PlayerNameModel& playerNames,
                                                     EquityGraphCalculationModel& calculationModel,
                                                     QWidget* parent)
    : QWidget(parent),
      d(std::make_unique<EquityGraphViewControllerPrivate>(*this, mainModelController, playerNames,
                                                           calculationModel)) {}

// The private part goes first (it stops the calculation and deletes the scene, which reads its
// models), then Qt deletes the widget's child widgets.
EquityGraphViewController::~EquityGraphViewController() = default;

void EquityGraphViewController::updateStyle() {
    d->updateStyle();
}

ResultFreshness* EquityGraphViewController::GetResultFreshness() const {
    return d->resultFreshness();
}

EquityGraphViewControllerPrivate::EquityGraphViewControllerPrivate(
    EquityGraphViewController& shell, MainModelController& controller, PlayerNameModel& names,
    EquityGraphCalculationModel& calculation)
    : owner(shell),
      mainModelController(controller),
      playerNames(names),
      calculationModel(calculation),
      categoryTreeModel(controller.GetBoardHitTreeModel()) {
    qRegisterMetaType<EquityGraphGroupModel*>("ui::EquityGraphGroupModel*");
    // Owned by the widget and not by the private part, and created before refreshQML, which hands
    // it to the scene.
    freshness = new ResultFreshness(&owner);
    if (const CardSelectionTableModel* cards = controller.GetCardsModel()) {
        freshness->FollowCards(cards, &CardSelectionTableModel::cardsChanged,
                               cards->GetBoardCards(), cards->GetDeadcards());
    }
    // The controller hands every change of the players' ranges to the equity model.
    if (const EquityCalculationModel* equity = controller.GetEquityCalculationModel()) {
        freshness->FollowRanges(equity, &EquityCalculationModel::playerRangesUpdated,
                                equity->GetPlayerRanges());
    }

    evaluateButton = new QPushButton(tr("Evaluate"), &owner);
    evaluateButton->setObjectName(QStringLiteral("evaluateButton"));
    evaluateButton->setDefault(true);
    evaluateButton->setAutoDefault(true);
    evaluateButton->setStyleSheet(styleHelper::accentButtonStyleSheet());
    loadingAnimation =
        new QMovie(QStringLiteral(":/resources/loadingCircles.gif"), QByteArray(), &owner);
    playerList = new ColumnSelectionView(ColumnSelectionView::PLAYERS, playerNames, &owner);
    playerList->setObjectName(QStringLiteral("playerList"));
    // Done before playerCheckStateChanged is connected below, so setting the initial ticks does
    // not run its handler.
    for (const auto& [player, ticked] : playersToEvaluate) {
        playerList->SetPlayerCheckState(player, ticked);
    }
    sortButton = new QPushButton(tr("Sort by equity"), &owner);
    sortButton->setObjectName(QStringLiteral("sortButton"));
    clusterButton = new QPushButton(tr("Cluster by hand types"), &owner);
    clusterButton->setObjectName(QStringLiteral("clusterButton"));
    // Auto-exclusive buttons with the same parent act as a group in which one stays checked. Both
    // later move together into the mode bar, so they remain one group, and clusterMode can decide
    // by looking at the sort button alone.
    for (QPushButton* button : {sortButton, clusterButton}) {
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setStyleSheet(kModeButtonStyle);
    }
    clusterButton->setChecked(true);
    groupsLabel = new QLabel(tr("Use groups from:"), &owner);
    groupsLabel->setObjectName(QStringLiteral("groupsLabel"));
    BoardHitSchemaDropdownModel* dropdownModel = controller.GetBoardHitSchemaDropdownModel();
    schemaDropdown = new BoardHitSchemaDropdown(dropdownModel, &owner);
    schemaDropdown->setObjectName(QStringLiteral("schemaDropdown"));
    boardLabel = new QLabel(tr("Board:"), &owner);
    boardPicture = new QLabel(&owner);
    boardPicture->setObjectName(QStringLiteral("boardPicture"));

    quickWidget = new QQuickWidget(&owner);
    quickWidget->setObjectName(QStringLiteral("graphScene"));
    // The scene is deleted with this part, before the owner's children go.
    sceneInterface = new EquityGraphSceneInterface(&owner);
    // Needs the mode buttons, the freshness object, the scene's widget and the scene interface,
    // because the load reads the mode for its band models and passes the other objects on.
    refreshQML();

    // The tool bar: the mode and board part, and the groups and evaluate part beside it, or
    // below it where the section is too narrow for both in one row (arrangeToolBar).
    toolBar = new QWidget(&owner);
    toolBar->setObjectName(QStringLiteral("graphToolBar"));
    modeBar = new QWidget(toolBar);
    auto* top = new QHBoxLayout(modeBar);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(sortButton, 2);
    top->addWidget(clusterButton, 2);
    // The row has no spacing of its own (its parent has none): the board and the groups label
    // get some room, so that "Board:", the cards and "Use groups from:" read apart.
    top->addSpacing(8);
    top->addWidget(boardLabel, 0);
    top->addSpacing(4);
    top->addWidget(boardPicture, 0);
    evaluateBar = new QWidget(toolBar);
    auto* second = new QHBoxLayout(evaluateBar);
    second->setContentsMargins(0, 0, 0, 0);
    second->addSpacing(12);
    second->addWidget(groupsLabel, 0);
    second->addSpacing(4);
    second->addWidget(schemaDropdown, 3);
    second->addWidget(evaluateButton, 3);
    // A long schema name shortens in the drop-down rather than pushing the buttons together.
    schemaDropdown->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    schemaDropdown->setMinimumContentsLength(12);
    toolBarGrid = new QGridLayout(toolBar);
    toolBarGrid->setContentsMargins(0, 0, 0, 0);
    toolBarGrid->setSpacing(0);
    // Both parts start in row 0, which arrangeToolBar reads as the wide arrangement; it moves the
    // second part down when the width turns out too small.
    toolBarGrid->addWidget(modeBar, 0, 0);
    toolBarGrid->addWidget(evaluateBar, 0, 1);
    auto* column = new QVBoxLayout();
    column->addWidget(new QLabel(tr("Players"), &owner), 0);
    column->addWidget(playerList, 0);
    column->addStretch(1);
    auto* bottom = new QHBoxLayout();
    bottom->addLayout(column, 0);
    bottom->addWidget(quickWidget, 1);
    auto* layout = new QVBoxLayout(&owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar, 0);
    layout->addLayout(bottom, 1);

    for (QPushButton* button : {sortButton, clusterButton}) {
        // When clicked is emitted the check state has already changed, so clusterMode gives the
        // new mode in all the steps below. The calculation is stopped first, then the points go,
        // and the scene is told last, when the old data is gone.
        connect(button, &QPushButton::clicked, this, [this] {
            clearGraphGroups();
            // The points belong to the mode they were computed in: the charts of the new mode
            // start empty and wait for a result of their own.
            resultModel.Clear();
            freshness->Clear();
            resetButtonAppearances();
            updateClusterNonClusterVisibilities();
            updatePlayersToEvaluateInQML();
        });
    }
    if (dropdownModel != nullptr) {
        // The category tree is rebuilt before the selection is written to the settings.
        dropdownModel->FollowSelectedSchema(this, [this](const QModelIndex& index) {
            updateSchemaByIndex(index);
            storeSelectedSchemaRow();
        });
    }
    // Another document is shown: the charts and their bands go, as before any evaluation.
    connect(&controller, &MainModelController::documentReplaced, this, [this] {
        clearGraphGroups();
        resultModel.Clear();
        freshness->Clear();
        resetButtonAppearances();
    });
    connect(&calculationModel, &EquityGraphCalculationModel::interimResultYielded, this,
            [this](const backend::intensiveCalculations::EquityGraphResult& result) {
                takeResult(result);
            });
    connect(&calculationModel, &EquityGraphCalculationModel::calculationFinished, this,
            [this](const backend::intensiveCalculations::EquityGraphResult& result) {
                // Only the final result returns the button to its idle state, and it does so even
                // if takeResult then drops the result because the mode has changed.
                resetButtonAppearances();
                takeResult(result);
            });
    connect(evaluateButton, &QPushButton::clicked, this,
            &EquityGraphViewControllerPrivate::toggleEvaluation);
    connect(playerList, &ColumnSelectionView::playerCheckStateChanged, this,
            [this](int player, bool ticked) {
                if (player < 0 || player >= NUMBER_OF_PLAYERS) {
                    return;
                }
                playersToEvaluate[player] = ticked;
                updatePlayersToEvaluateInQML();
            });
    connect(loadingAnimation, &QMovie::frameChanged, this,
            [this] { evaluateButton->setIcon(QIcon(loadingAnimation->currentPixmap())); });
    // Only the names are replaced; the points and the visibilities set at the last start are not
    // touched here.
    connect(&playerNames, &PlayerNameModel::playerNameChanged, this, [this] {
        const auto& names = playerNames.GetPlayerNames();
        resultModel.SetPlayerNames(std::vector<QString>(names.begin(), names.end()));
    });
    connect(controller.GetCardsModel(), &CardSelectionTableModel::cardsChanged, this,
            &EquityGraphViewControllerPrivate::updateBoardDependentViews);
    // Resize and show events of the widget reach eventFilter from here on; the tool bar it
    // arranges exists by now.
    owner.installEventFilter(this);

    // Brings the button, the mode's widgets, the scene and the board picture in line with the
    // initial mode and cards, since none of the connections above has fired for them.
    resetButtonAppearances();
    updateClusterNonClusterVisibilities();
    updatePlayersToEvaluateInQML();
    updateBoardDependentViews();
}

// Members are destroyed only after this body, so deleting the scene's widget here makes sure that
// the scene never reads a destroyed result or group model.
EquityGraphViewControllerPrivate::~EquityGraphViewControllerPrivate() {
    calculationModel.StopCalculation();
    delete quickWidget;
}

void EquityGraphViewControllerPrivate::refreshQML() {
    // The legend of the bands shown (null without bands): a reload keeps both.
    if (!legend.isValid()) {
        legend = QVariant::fromValue(nullptr);
    }
    qmlScene::load(*quickWidget, kEquityGraphSceneUrl,
                   {{QStringLiteral("resultModel"), &resultModel},
                    {QStringLiteral("resultFreshness"), freshness},
                    {QStringLiteral("areaModels"), getAreaModelList()},
                    {QStringLiteral("areaLegendModel"), legend},
                    {QStringLiteral("playersToEvaluate"), QVariantList()},
                    {EquityGraphSceneInterface::contextName, sceneInterface}});
    if (quickWidget->rootObject() != nullptr) sceneInterface->requireHandled();
    // A style change reloads the scene into the same widget, so this code runs again for the same
    // window. The earlier connections are dropped first, otherwise each handler would run once
    // more per reload.
    QQuickWindow* window = quickWidget->quickWindow();
    // At most one announced result per rendered frame; one held back meanwhile follows after the
    // frame (queued: the scene is not changed while it renders).
    window->disconnect(this);
    // The direct connection runs the handler inside the signal, so the flag is already down while
    // the frame is being rendered; a queued call would come too late. The handler changes the flag
    // and nothing in the scene.
    connect(
        window, &QQuickWindow::beforeRendering, this,
        [this] { resultModel.readyForUpdate = false; }, Qt::DirectConnection);
    connect(
        window, &QQuickWindow::afterRendering, this,
        [this] {
            resultModel.readyForUpdate = true;
            if (resultModel.HasPendingUpdate()) {
                QTimer::singleShot(0, this, [this] { announceHeldBackResult(); });
            }
        },
        Qt::DirectConnection);
    // The request is sent again once the scene graph is ready, through a zero timer so that it
    // runs from the event loop and not inside the signal.
    connect(window, &QQuickWindow::sceneGraphInitialized, this,
            [this] { QTimer::singleShot(0, this, [this] { updatePlayersToEvaluateInQML(); }); });
    // The load passed an empty tick list; this fills in the real one and asks for the layout.
    updatePlayersToEvaluateInQML();
}

// Reached through zero timers with this object as context, so it runs in this object's thread and
// outside the rendering signals.
void EquityGraphViewControllerPrivate::announceHeldBackResult() {
    resultModel.AnnouncePendingUpdate();
}

void EquityGraphViewControllerPrivate::arrangeToolBar() {
    if (toolBar == nullptr) return;
    // Both parts in one row where each gets the room its buttons' texts need; else two rows.
    const int oneRow = modeBar->sizeHint().width() + evaluateBar->sizeHint().width();
    const bool wide = owner.width() >= oneRow;
    // The grid itself holds the current state: an item in row 0, column 1 means that both parts
    // share a row.
    const bool isWide = toolBarGrid->itemAtPosition(0, 1) != nullptr;
    // Leaves the layout alone unless the arrangement changes, since this runs at every resize.
    if (wide == isWide) return;
    // Takes the part out of the grid only; it stays a child of the tool bar and is added again at
    // its new cell.
    toolBarGrid->removeWidget(evaluateBar);
    if (wide) {
        toolBarGrid->addWidget(evaluateBar, 0, 1);
    } else {
        toolBarGrid->addWidget(evaluateBar, 1, 0);
    }
}

// Only watches: the events are passed on to the base class, so the widget still handles them
// itself.
bool EquityGraphViewControllerPrivate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &owner && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        arrangeToolBar();
    }
    // The flag could otherwise stay down, because it is raised by afterRendering and a hidden
    // scene renders no frame.
    if (watched == &owner && event->type() == QEvent::Show && resultModel.HasPendingUpdate()) {
        // Nothing rendered while hidden: the scene takes the held-back result now.
        resultModel.readyForUpdate = true;
        QTimer::singleShot(0, this, [this] { announceHeldBackResult(); });
    }
    return QObject::eventFilter(watched, event);
}

// The sort button alone decides, as one of the two exclusive buttons is checked: sorted when it is
// down, clustered otherwise.
bool EquityGraphViewControllerPrivate::clusterMode() const {
    return !sortButton->isChecked();
}

void EquityGraphViewControllerPrivate::resetButtonAppearances() {
    loadingAnimation->stop();
    evaluateButton->setIcon(QIcon());
    const QString board = mainModelController.GetCardsModel()->GetBoardCards();
    // The board has two characters per card, so a length up to 5 means fewer than three cards.
    // Clustering needs at least a flop: with length 0 the button is disabled in cluster mode but
    // enabled in sorted mode, and with length 6 it is enabled in both.
    if (board.size() <= 5 && clusterMode()) {
        evaluateButton->setText(tr("Please select board cards"));
        evaluateButton->setEnabled(false);
    } else {
        evaluateButton->setText(tr("Evaluate"));
        evaluateButton->setEnabled(true);
    }
    // The new text can change the width the button needs, and with it whether one row is enough.
    arrangeToolBar();
}

void EquityGraphViewControllerPrivate::updateClusterNonClusterVisibilities() {
    groupsLabel->setVisible(clusterMode());
    schemaDropdown->setVisible(clusterMode());
    arrangeToolBar();
}

// Empties the bands and the legend and stops the calculation. The points in the result model and
// the look of the button are left to the callers, which reset them as each case needs.
void EquityGraphViewControllerPrivate::clearGraphGroups() {
    for (auto& model : groupModels) {
        model.SetAreas({});
    }
    setLegend(QVariant::fromValue(nullptr));
    calculationModel.StopCalculation();
}

void EquityGraphViewControllerPrivate::toggleEvaluation() {
    if (calculationModel.IsCalculationRunning()) {
        // The points and bands shown so far stay; only the calculation ends and the button becomes
        // a start button again.
        calculationModel.StopCalculation();
        resetButtonAppearances();
        return;
    }
    loadingAnimation->start();
    // Recorded before the start, so that results are judged against the inputs they were computed
    // from, even if ranges or cards change during the run.
    startedRevision = freshness->InputRevision();
    const auto ranges =
        converters::createPlayerToRangeMapFromGlobalRanges(playersToEvaluate, mainModelController);
    const std::vector<bool> visibilities = converters::getVisibilitiesFromPlayerToRangeMap(ranges);
    const auto& names = playerNames.GetPlayerNames();
    // Names and visibilities are set before the start, so that the first result already finds the
    // players it belongs to.
    resultModel.SetPlayerNamesAndVisibilities(std::vector<QString>(names.begin(), names.end()),
                                              visibilities);
    const auto players = std::count(visibilities.begin(), visibilities.end(), true);
    const int boardLength = mainModelController.GetCardsModel()->GetBoardCards().size();
    const bool cluster = clusterMode();
    // Stays empty in sorted mode, which does not use hand groups, and when there is no category
    // tree.
    EquityGraphCalculationModel::Groups groups;
    if (cluster && categoryTreeModel != nullptr) {
        groups = categoryTreeModel->GetCurrentEvaluationGroups();
    }
    EquityGraphCalculationModel::CalculationMode mode = EquityGraphCalculationModel::EnumerateAll;
    // The number of visible players decides in most cases: two players on a flop are enumerated,
    // three are sampled. In sorted mode two players are enumerated even without a board, while
    // clustering with fewer than three board cards would be sampled.
    if ((cluster && boardLength < 6) || players >= 3) {
        evaluateButton->setText(tr("Finish Evaluation"));
        mode = EquityGraphCalculationModel::MonteCarlo;
    } else {
        evaluateButton->setText(tr("Abort Evaluation"));
    }
    // Stored before the calculation starts, because takeResult compares it with the mode shown
    // when a result arrives.
    calculationMode =
        cluster ? EquityGraphResultModel::ClusteredMode : EquityGraphResultModel::SortedMode;
    calculationModel.StartCalculation(ranges, mode,
                                      cluster ? EquityGraphCalculationModel::ClusterByHandTypes
                                              : EquityGraphCalculationModel::SortByEquity,
                                      groups, 0);
}

void EquityGraphViewControllerPrivate::updateBoardDependentViews() {
    const QString board = mainModelController.GetCardsModel()->GetBoardCards();
    // A QLabel shows either text or a picture, and setting one removes the other. So in both
    // branches the unwanted content is cleared first and the wanted one is set last; the other
    // order would leave the label blank.
    if (board.isEmpty()) {
        boardPicture->setPixmap(QPixmap());
        boardPicture->setText(tr("<Preflop>"));
    } else {
        boardPicture->setText(QString());
        boardPicture->setPixmap(
            boardCardFactory().CreateCardsPixmap(board, kBoardCardWidth, true, -1, -1));
    }
    // During a calculation the button keeps its stop text; it catches up with the new board when
    // the calculation ends.
    if (!calculationModel.IsCalculationRunning()) {
        resetButtonAppearances();
    }
}

void EquityGraphViewControllerPrivate::updateSchemaByIndex(const QModelIndex& index) {
    // Only cluster mode depends on the groups. In sorted mode a running calculation goes on and
    // the charts stay, while the tree below is still replaced for the next clustered start.
    if (clusterMode()) {
        // Results and bands of the old groups would be read with the new groups' labels.
        clearGraphGroups();
        if (!calculationModel.IsCalculationRunning()) {
            resetButtonAppearances();
        }
    }
    if (categoryTreeModel == nullptr) {
        return;
    }
    // Works on a copy of the chosen schema's tree, which is handed over to the model. If the index
    // yields no tree, the present categories stay as they are.
    if (auto tree = boardHitTreeModelHelperFunctions::getTreeCopyFromSchemaIdx(index)) {
        categoryTreeModel->RecreateStructure(std::move(tree), index);
    }
}

void EquityGraphViewControllerPrivate::storeSelectedSchemaRow() {
    if (BoardHitSchemaDropdownModel* model = mainModelController.GetBoardHitSchemaDropdownModel()) {
        settingsHelper::memorizeSelectedBoardHitSchema(model->GetSelectedIndex());
    }
}

// Interim and final results share this path. The mode is checked first, then points and bands are
// updated from the same result, and the freshness is told last, with the revision of the start and
// not the current one.
void EquityGraphViewControllerPrivate::takeResult(
    const backend::intensiveCalculations::EquityGraphResult& result) {
    // The mode may have been switched since the start. A clustered result that arrives while the
    // sort button is checked is dropped here.
    const auto shownMode =
        clusterMode() ? EquityGraphResultModel::ClusteredMode : EquityGraphResultModel::SortedMode;
    if (calculationMode != shownMode) {
        // A result of the other display mode is never drawn (nor are its bands).
        return;
    }
    resultModel.Update(result, calculationMode);
    updateAreaModels(result);
    freshness->ResultShown(startedRevision);
}

void EquityGraphViewControllerPrivate::updateAreaModels(
    const backend::intensiveCalculations::EquityGraphResult& result) {
    if (categoryTreeModel == nullptr) {
        return;
    }
    // Read once and used for the areas of all players and for the legend, so that bands and legend
    // entries come from the same nodes.
    const EquityGraphGroupNodes nodes = getCustomSumNodes(*categoryTreeModel);
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        groupModels[static_cast<std::size_t>(player)].SetAreas(
            createGraphAreas(result, player, nodes));
    }
    const QVariantList entries = createGraphLegend(nodes);
    // No entries become null and not an empty list, the same value that clearGraphGroups sets for
    // a chart without bands.
    setLegend(entries.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(entries));
}

// Keeps the value in the member as well as in the scene's context: the context serves the loaded
// scene, the member serves the next reload in refreshQML.
void EquityGraphViewControllerPrivate::setLegend(const QVariant& newLegend) {
    legend = newLegend;
    quickWidget->rootContext()->setContextProperty(QStringLiteral("areaLegendModel"), legend);
}

// An empty list in sorted mode means that no bands are drawn, even though the group models still
// exist. In cluster mode the list holds pointers to the member models, one per player in player
// order, so they must outlive the scene.
QVariantList EquityGraphViewControllerPrivate::getAreaModelList() {
    QVariantList models;
    if (sortButton != nullptr && sortButton->isChecked()) {
        return models;
    }
    for (auto& model : groupModels) {
        models << QVariant::fromValue(&model);
    }
    return models;
}

// Called for changed ticks, a changed mode and a reloaded scene. A player without an entry in the
// map counts as not ticked, so the list has a value for every player.
void EquityGraphViewControllerPrivate::updatePlayersToEvaluateInQML() {
    QVariantList ticked;
    for (int player = 0; player < NUMBER_OF_PLAYERS; ++player) {
        const auto found = playersToEvaluate.find(player);
        ticked << (found != playersToEvaluate.end() && found->second);
    }
    QQmlContext* context = quickWidget->rootContext();
    // Both properties are set before the signal, because the scene reads them while laying out its
    // charts. The band models are renewed too, since their list depends on the mode.
    context->setContextProperty(QStringLiteral("playersToEvaluate"), ticked);
    context->setContextProperty(QStringLiteral("areaModels"), getAreaModelList());
    emit sceneInterface->playersToEvaluateUpdateRequested(clusterMode());
}

}  // namespace ui
