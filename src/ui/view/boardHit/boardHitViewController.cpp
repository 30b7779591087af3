/*
 * Drives the board-hit panel: it turns the checked players, the target board, the schema and the
 * equity option into an evaluation and passes the results to the tree model that the QML scene
 * shows. Changed inputs lead to instantStep, which starts or restarts an evaluation while the
 * instant conditions hold; otherwise the button starts and stops it. The running flag, the job ID
 * and the input revision are shared by these paths, so one change does not start two evaluations
 * and older figures can be recognised. The edited tree goes back into its schema before the dialog
 * opens and on teardown.
 */
#include "ui/view/boardHit/boardHitViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "backend/range/tree/treeRangeNode.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/boardHit/boardHitEvaluationModel.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitSchemaDropdownModel.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/qmlScene.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/boardHit/appendRangeNodeChild.h"
#include "ui/view/boardHit/boardHitSceneInterface.h"
#include "ui/view/boardHit/boardHitSchemaDropdown.h"
#include "ui/view/boardHit/boardHitViewControllerPrivate.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/handMatrixHover/handMatrixHoverWidgets.h"
#include "ui/view/toolTip/instantOpenWidgetToolTipManager.h"
#include "ui/view/toolTip/simpleHoverFastWidget.h"

namespace ui {

namespace {

const QUrl kBoardHitSceneUrl(QStringLiteral("qrc:/resources/qml/BoardHitEvaluationTreeView.qml"));
// Must equal the context inside the QT_TRANSLATE_NOOP entries below, because
// updateShowModeDropdown looks the texts up under this name.
constexpr char kContext[] = "ui::BoardHitViewControllerPrivate";

using ShowMode = BoardHitViewControllerPrivate::ShowMode;

// One show mode: its dropdown text and what the cells show (the scene's setDisplayParameters).
struct ShowModeEntry {
    ShowMode mode;
    // Untranslated source text; it is translated each time the dropdown is filled.
    const char* option;
    // Such a mode is listed only while the equity box is checked.
    bool withEquities;
    const char* value1Key;
    // Empty in the modes that show a single number.
    const char* value2Key;
    const char* valueBarKey;
};

// In the dropdown's order.
const std::array<ShowModeEntry, 6> kShowModes = {{
    {ShowMode::Combinations,
     QT_TRANSLATE_NOOP("ui::BoardHitViewControllerPrivate", "Only hit combinations"), false,
     "combinations", "", "hit_frequency"},
    {ShowMode::HitFrequencies,
     QT_TRANSLATE_NOOP("ui::BoardHitViewControllerPrivate", "Only hit frequencies"), false,
     "hit_frequency", "", "hit_frequency"},
    {ShowMode::CombinationsAndHitFrequencies,
     QT_TRANSLATE_NOOP("ui::BoardHitViewControllerPrivate", "Combinations and hit frequencies"),
     false, "combinations", "hit_frequency", "hit_frequency"},
    {ShowMode::Equities, QT_TRANSLATE_NOOP("ui::BoardHitViewControllerPrivate", "Only equities"),
     true, "equity", "", "equity"},
    {ShowMode::CombinationsAndEquities,
     QT_TRANSLATE_NOOP("ui::BoardHitViewControllerPrivate", "Combinations and equities"), true,
     "combinations", "equity", "equity"},
    {ShowMode::HitFrequenciesAndEquities,
     QT_TRANSLATE_NOOP("ui::BoardHitViewControllerPrivate", "Hit frequencies and equities"), true,
     "hit_frequency", "equity", "equity"},
}};

// The mode must have a row in kShowModes, because the search result is dereferenced directly. A
// new ShowMode therefore needs its row there before it can be selected.
const ShowModeEntry& showModeEntry(ShowMode mode) {
    return *std::find_if(kShowModes.begin(), kShowModes.end(),
                         [mode](const ShowModeEntry& entry) { return entry.mode == mode; });
}

// findChildren searches the whole subtree, but it finds only the widgets that exist at this
// moment. The constructor therefore calls this after the private part has built its rows; a child
// added later has to get the attribute by itself.
void setMouseTrackingRecursively(QWidget& widget) {
    widget.setAttribute(Qt::WA_MouseTracking);
    for (QWidget* child : widget.findChildren<QWidget*>())
        child->setAttribute(Qt::WA_MouseTracking);
}

// The key "combinations" and the empty key give false.
bool isPercentageKey(const QString& key) {
    return key == QLatin1String("hit_frequency") || key == QLatin1String("equity");
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Public shell

BoardHitViewController::BoardHitViewController(BoardHitEvaluationModel& model,
                                               const PlayerNameModel& names,
                                               const CardSelectionTableModel& cards,
                                               MainModelController& controller, QWidget* parent)
    : QWidget(parent) {
    d = std::make_unique<BoardHitViewControllerPrivate>(model, names, cards, controller, *this);
    // Moves without a pressed button reach mouseMoveEvent (the tutorial tool tip).
    setMouseTrackingRecursively(*this);
}

// Teardown: d, the last member, goes first (members are destroyed in reverse order of
// declaration, before the base class): the private part writes the tree back, cancels the
// evaluation and deletes the scene and pop-ups that call into it; then ~QWidget deletes the
// child widgets.
BoardHitViewController::~BoardHitViewController() = default;

void BoardHitViewController::updateStyle() {
    d->updateStyle();
}

void BoardHitViewController::mouseMoveEvent(QMouseEvent* event) {
    d->mouseMoveEvent(event);
}

void BoardHitViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The scene also triggers this after rendering, but that needs a frame to be drawn; a panel
    // that is being shown catches up here.
    if (d) d->treeModel.AnnouncePendingResults();
}

// ----------------------------------------------------------------------------------------------
// Construction

BoardHitViewControllerPrivate::BoardHitViewControllerPrivate(BoardHitEvaluationModel& model,
                                                             const PlayerNameModel& names,
                                                             const CardSelectionTableModel& cards,
                                                             MainModelController& controller,
                                                             BoardHitViewController& publicPanel)
    : QObject(nullptr),
      q(publicPanel),
      playerNames(names),
      treeModel(*controller.GetBoardHitTreeModel()),
      evaluationModel(model),
      cardsModel(cards),
      mainModelController(controller) {
    // Before anything else follows the inputs: an evaluation they start counts as current.
    freshness = new ResultFreshness(&q);
    freshness->FollowCards(&cardsModel, &CardSelectionTableModel::cardsChanged,
                           cardsModel.GetBoardCards(), cardsModel.GetDeadcards());
    freshness->FollowRanges(&evaluationModel, &BoardHitEvaluationModel::playerRangesUpdated,
                            evaluationModel.GetVisiblePlayerRanges());
    freshness->SetStaleReason(
        tr("Out of date: these figures belong to the previous players, ranges, board or dead "
           "cards. Evaluate again for the current ones."));
    playerCheckBoxes = new ColumnSelectionView(ColumnSelectionView::PLAYERS, playerNames, &q);
    playerCheckBoxes->setObjectName(QStringLiteral("playerList"));
    loadingAnimation =
        new QMovie(QStringLiteral(":/resources/loadingCircles.gif"), QByteArray(), &q);
    // The hover models start without a range node. They get rangeToDisplayNode near the end of
    // this constructor, once the two nested nodes exist in hoverTree.
    hoverGroupModel = std::make_unique<HandMatrixGroupModel>(nullptr);
    hoverWeightGroupModel = std::make_unique<HandRangeWeightGroupModel>(
        static_cast<backend::range::TreeRangeNode*>(nullptr));
    hoverStats =
        std::make_unique<StatsModel>(static_cast<const backend::range::TreeRangeNode*>(nullptr));

    // Created before buildRows, which places both widgets in its layouts and reads the size of the
    // check box in placeStreetButtons.
    equityCheckBox = new QCheckBox(tr("with equity (non-instant)"), &q);
    equityCheckBox->setObjectName(QStringLiteral("equityCheckBox"));
    showModeDropdown = new QComboBox(&q);
    showModeDropdown->setObjectName(QStringLiteral("showModeDropdown"));

    matrixHoverManager = new InstantOpenWidgetToolTipManager(
        [this]() -> InstantOpenWidgetToolTipContentBase* { return createToolTipContent(); },
        [this] { return shouldMatrixHoverBeOpen(); },
        q.parentWidget() != nullptr ? *q.parentWidget() : static_cast<QWidget&>(q), &q);
    toolTipSubject = TreeSubject;
    tutorialManager = new InstantOpenWidgetToolTipManager(
        [this]() -> InstantOpenWidgetToolTipContentBase* {
            return createTutorialSelectionToolTip();
        },
        [this] { return shouldTutorialSelectionToolTipBeOpen(); }, q, &q);

    hoverGroupModel->SetWeightGroupModel(hoverWeightGroupModel.get());
    // The check boxes are not connected yet, so these two calls do not reach
    // onPlayerCheckStateChanged. The map and the evaluation model are therefore given the same two
    // players by hand.
    playerCheckBoxes->SetPlayerCheckState(0, true);
    playerCheckBoxes->SetPlayerCheckState(1, true);
    playersToEvaluate = {{0, true}, {1, true}};
    evaluationModel.SetPlayersToEvaluate(playersToEvaluate);

    buildRows();

    if (currentBoardButton->isVisible()) {
        currentBoardButton->setChecked(true);
        setTargetNumberOfBoardCardsByButton(currentBoardButton);
    } else {
        flopButton->setChecked(true);
        // The call also runs updateBoardImages, which moves the check when the board is already
        // too long for the target: with 4 cards (8 characters) the flop button is hidden and the
        // current board takes over. A click from instantStep has no effect yet, because
        // evaluateButton is connected later, in connectSignals.
        setTargetNumberOfBoardCardsByButton(flopButton);
    }

    // The dropdown gets its entries before the scene exists; refreshQML below then sends the keys
    // of the mode chosen here.
    updateShowModeDropdown();
    scene = new QQuickWidget(&q);
    // Must exist before refreshQML, which hands it to the scene as a context property.
    sceneInterface = new BoardHitSceneInterface(this);
    scene->setObjectName(QStringLiteral("boardHitScene"));
    refreshQML();
    // The scene sits in the third row, before the player check boxes.
    sceneRowLayout->insertWidget(0, scene, 1);

    connectSignals();

    parentRangeNode =
        appendRangeNodeChild(hoverTree.GetRoot(), tr("Parent Range").toStdString(), true);
    rangeToDisplayNode =
        appendRangeNodeChild(*parentRangeNode, tr("Range to Display").toStdString(), true);
    hoverGroupModel->SetRangeNode(rangeToDisplayNode);
    hoverStats->SetRangeNode(rangeToDisplayNode);
    hoverWeightGroupModel->SetRangeNode(rangeToDisplayNode);

    // First the images (which may move the target), then the board-change handler.
    connect(&cardsModel, &CardSelectionTableModel::cardsChanged, this, [this] {
        // updateBoardImages can start an evaluation itself when it moves the target. Comparing the
        // job ID from before with the one after keeps a single card change from starting two.
        const int jobBefore = evaluationModel.GetJobID();
        updateBoardImages();
        instantStepUnlessStartedSince(jobBefore);
    });
    updateBoardImages();
    updateEvaluationButtonAppearanceWhileIdle();
}

BoardHitViewControllerPrivate::~BoardHitViewControllerPrivate() {
    // Nothing may leave a destructor: a tree that cannot be written back is reported.
    guarded([this] {
        saveTreeModelToSchema(selectedSchemaIndex());
        storeSchemasToSettings();
    });
    evaluationModel.CancelEvaluation();
    // The scene and the pop-ups call back into this object: they go before it.
    delete scene;
    scene = nullptr;
    delete matrixHoverManager;
    matrixHoverManager = nullptr;
    delete tutorialManager;
    tutorialManager = nullptr;
    // These models still point into hoverTree. They let go of the node here, while the tree
    // exists, so the order in which the members are destroyed afterwards does not matter.
    hoverGroupModel->SetRangeNode(nullptr);
    hoverStats->SetRangeNode(nullptr);
    hoverWeightGroupModel->SetRangeNode(nullptr);
}

// Builds the rows from top to bottom. Handlers for the equity box, the target buttons, the schema
// and the empty rows are connected here, while those for the show mode, the evaluation, the
// players and their ranges wait for connectSignals, when the scene exists.
void BoardHitViewControllerPrivate::buildRows() {
    auto* column = new QVBoxLayout(&q);
    column->setAlignment(Qt::AlignTop);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    // Top row: evaluate button, equity check box, target-board buttons.
    topRow = new QWidget(&q);
    topRow->setObjectName(QStringLiteral("topRow"));
    topLayout = new QGridLayout(topRow);
    QMargins margins = topLayout->contentsMargins();
    margins.setBottom(0);
    topLayout->setContentsMargins(margins);
    evaluateButton = new QPushButton(tr("Evaluate"), &q);
    evaluateButton->setObjectName(QStringLiteral("evaluateButton"));
    evaluateButton->setDefault(true);
    evaluateButton->setAutoDefault(true);
    evaluateButton->setStyleSheet(styleHelper::accentButtonStyleSheet());
    // The target buttons sit in a widget of their own, so that placeStreetButtons can move them
    // between the first and the second line as one unit.
    targetRow = new QWidget(topRow);
    auto* targetLayout = new QHBoxLayout(targetRow);
    targetLayout->setSpacing(0);
    spacerLabel = new QLabel(targetRow);
    targetLayout->addWidget(spacerLabel);
    // Holds the addresses of the member pointers, so that one loop can create each button and
    // store it in its member.
    const std::array<std::pair<QPushButton**, const char*>, 4> targetButtons = {{
        {&currentBoardButton, "currentBoardButton"},
        {&flopButton, "flopButton"},
        {&turnButton, "turnButton"},
        {&riverButton, "riverButton"},
    }};
    for (const auto& [button, name] : targetButtons) {
        *button = new QPushButton(QString(), targetRow);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setStyleSheet(
            QStringLiteral("QPushButton:checked {   background-color: palette(highlight); }"));
        (*button)->setCheckable(true);
        (*button)->setAutoExclusive(true);
        // Auto-exclusive buttons with the same parent form a group: checking one unchecks the
        // others. That is why code that moves the target only checks the new button.
        targetLayout->addWidget(*button);
        QPushButton* self = *button;
        // clicked comes from the user or from click(), not from setChecked(). Code that checks a
        // button itself must therefore call setTargetNumberOfBoardCardsByButton as well, or the
        // target keeps its old value.
        connect(self, &QPushButton::clicked, this,
                [this, self] { setTargetNumberOfBoardCardsByButton(self); });
    }
    topLayout->addWidget(evaluateButton, 0, 0);
    topLayout->addWidget(equityCheckBox, 0, 1);
    topLayout->setColumnStretch(0, 1);
    // Puts targetRow into the grid for the first time, which needs the sizes of the widgets added
    // above. The event filter installed next repeats the decision on later size changes.
    placeStreetButtons();
    topRow->installEventFilter(this);

    // The movie is not shown by a widget of its own: while it runs, each new frame becomes the
    // icon of the button.
    connect(loadingAnimation, &QMovie::frameChanged, this,
            [this] { evaluateButton->setIcon(QIcon(loadingAnimation->currentPixmap())); });
    // The model learns of the option first, since instantStep may start an evaluation at once. The
    // show modes with equities are not added or dropped here but in startEvaluation, so until the
    // next start the dropdown keeps the modes it had.
    connect(equityCheckBox, &QCheckBox::toggled, this, [this](bool checked) {
        evaluationModel.SetEquityCalculationEnabled(checked);
        updateEvaluationButtonAppearanceWhileIdle();
        // Unchecked, the scenario may be instant again: the figures follow the current inputs.
        instantStep();
    });

    // Second row: schema, "Hide empty rows", show mode.
    auto* secondRow = new QWidget(&q);
    auto* secondLayout = new QHBoxLayout(secondRow);
    secondLayout->setSpacing(0);
    margins = secondLayout->contentsMargins();
    margins.setTop(0);
    margins.setBottom(0);
    secondLayout->setContentsMargins(margins);
    BoardHitSchemaDropdownModel* dropdownModel =
        mainModelController.GetBoardHitSchemaDropdownModel();
    schemaDropdown = new BoardHitSchemaDropdown(dropdownModel, &q);
    schemaDropdown->setObjectName(QStringLiteral("schemaDropdown"));
    hideEmptyRowsCheckBox = new QCheckBox(tr("Hide empty rows"), secondRow);
    hideEmptyRowsCheckBox->setObjectName(QStringLiteral("hideEmptyRowsCheckBox"));
    hideEmptyRowsCheckBox->setChecked(true);
    secondLayout->addWidget(new QLabel(tr("Group schema: "), secondRow), 0);
    secondLayout->addWidget(schemaDropdown, 1);
    secondLayout->addWidget(new QLabel(tr("  "), secondRow), 0);
    secondLayout->addWidget(hideEmptyRowsCheckBox, 1);
    secondLayout->addWidget(showModeDropdown, 1);
    if (dropdownModel != nullptr) {
        // The first callback loads the newly selected schema into the tree and stores the list;
        // the second writes the tree back into the schema being left. Each runs inside guarded, so
        // that a failure is reported and does not leave the slot.
        dropdownModel->FollowSelectedSchema(
            this,
            [this](const QModelIndex& index) {
                guarded([&] {
                    updateSchemaByIndex(index);
                    storeSchemasToSettings();
                });
            },
            [this](const QModelIndex& oldIndex) {
                guarded([&] { saveTreeModelToSchema(oldIndex); });
            });
    }
    // Before either schema dropdown (this one or the equity graph's) opens the dialog.
    connect(dropdownModel, &BoardHitSchemaDropdownModel::aboutToShowSchemaDialog, this,
            [this] { guarded([this] { saveTreeModelToSchema(selectedSchemaIndex()); }); });
    connect(hideEmptyRowsCheckBox, &QCheckBox::toggled, this,
            [this](bool checked) { treeModel.SetEmptyRowsHidden(checked); });

    // Third row: the scene (inserted once it exists) and the player check boxes.
    auto* thirdRow = new QWidget(&q);
    sceneRowLayout = new QHBoxLayout(thirdRow);
    margins = sceneRowLayout->contentsMargins();
    margins.setTop(0);
    sceneRowLayout->setContentsMargins(margins);
    sceneRowLayout->addWidget(playerCheckBoxes, 0);

    column->addWidget(topRow, 0);
    column->addWidget(secondRow, 0);
    column->addWidget(thirdRow, 1);
}

void BoardHitViewControllerPrivate::connectSignals() {
    connect(showModeDropdown, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { sendDisplayParameters(); });
    connect(&evaluationModel, &BoardHitEvaluationModel::evaluationFinished, this,
            &BoardHitViewControllerPrivate::reactOnFinishedEvaluation);
    connect(&evaluationModel, &BoardHitEvaluationModel::evaluationFailed, this,
            &BoardHitViewControllerPrivate::reactOnFailedEvaluation);
    // Qt runs the slots of one signal in the order they were connected: the tree takes the figures
    // before the slot further down tells freshness which inputs they belong to.
    connect(&evaluationModel, &BoardHitEvaluationModel::interimBoardEvaluationResultYielded,
            &treeModel, &BoardHitTreeModel::UpdateResults);
    connect(&evaluationModel, &BoardHitEvaluationModel::playerRangesUpdated, this,
            &BoardHitViewControllerPrivate::onPlayerRangesUpdated);
    // Every result the tree takes belongs to the inputs its evaluation was started for.
    connect(&evaluationModel, &BoardHitEvaluationModel::interimBoardEvaluationResultYielded, this,
            [this] { freshness->ResultShown(startedRevision); });
    connect(&evaluationModel, &BoardHitEvaluationModel::evaluationFinished, this,
            [this] { freshness->ResultShown(startedRevision); });
    // Counts along with the iterator, so a controller's position is its player number, which each
    // lambda captures by value. The loop ends with the controllers or at NUMBER_OF_PLAYERS,
    // whichever comes first.
    int player = 0;
    for (auto it = mainModelController.HandRangeModelControllerBegin();
         it != mainModelController.HandRangeModelControllerEnd() && player < NUMBER_OF_PLAYERS;
         ++it, ++player) {
        takeRangeEdit(player);  // the range as it is now: the next change is an edit
        connect(it->get(), &HandRangeModelController::rangeChanged, this,
                [this, player] { onRangeChanged(player); });
    }
    connect(evaluateButton, &QPushButton::clicked, this,
            &BoardHitViewControllerPrivate::toggleEvaluation);
    connect(&mainModelController, &MainModelController::documentReplaced, this,
            &BoardHitViewControllerPrivate::clearResults);
    connect(playerCheckBoxes, &ColumnSelectionView::playerCheckStateChanged, this,
            &BoardHitViewControllerPrivate::onPlayerCheckStateChanged);
}

// Decides whether the target buttons fit beside the evaluate button and the equity box or move to
// a second line. Both widths include the side margins, so one pair is taken off the sum: with
// first 300, spacing 6, streets 200 and margins of 9 on each side, one line needs 300 + 6 + 200 -
// 18 = 488, and a row 480 wide wraps.
void BoardHitViewControllerPrivate::placeStreetButtons() {
    const QMargins margins = topLayout->contentsMargins();
    // horizontalSpacing() can be negative when the style has no uniform spacing; that must not
    // shrink the sum.
    const int spacing = std::max(0, topLayout->horizontalSpacing());
    const int first = evaluateButton->minimumSizeHint().width() + spacing +
                      equityCheckBox->sizeHint().width() + margins.left() + margins.right();
    const int streets = targetRow->minimumSizeHint().width() + margins.left() + margins.right();
    // The row asks for the room of its wider line only: a narrow section wraps it instead of
    // cutting it off.
    topRow->setMinimumWidth(std::max(first, streets));
    const bool wrap =
        first + spacing + streets - margins.left() - margins.right() > topRow->width();
    // Moving the row causes another LayoutRequest, which comes back here through eventFilter.
    // Without this return each pass would trigger the next. The indexOf test lets the first call
    // through, when targetRow is not in the grid yet.
    if (wrap == streetButtonsWrapped && topLayout->indexOf(targetRow) >= 0) return;
    streetButtonsWrapped = wrap;
    topLayout->removeWidget(targetRow);
    if (wrap) {
        topLayout->addWidget(targetRow, 1, 0, 1, 2, Qt::AlignLeft);
        // In the wrapped form column 2 is empty, so it must not take a share of the width.
        topLayout->setColumnStretch(2, 0);
    } else {
        topLayout->addWidget(targetRow, 0, 2);
        topLayout->setColumnStretch(2, 1);
    }
}

bool BoardHitViewControllerPrivate::eventFilter(QObject* watched, QEvent* event) {
    // A new width, or a button whose text, icon or visibility changed its size.
    if (watched == topRow &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        placeStreetButtons();
    }
    // The event is only observed; the base class returns false, so topRow still handles it.
    return QObject::eventFilter(watched, event);
}

// ----------------------------------------------------------------------------------------------
// Evaluation control

int BoardHitViewControllerPrivate::checkedPlayerCount() const {
    return playerCheckBoxes->GetNumberOfCheckedPlayers();
}

// Instant means at most two checked players (0 and 1 pass as well), the current board as target
// and no equities. Code that changes one of these conditions also has to refresh the button and
// call instantStep.
bool BoardHitViewControllerPrivate::instantEvaluationActive() const {
    return checkedPlayerCount() <= 2 && currentBoardButton->isChecked() &&
           !equityCheckBox->isChecked();
}

// Called after a change of the inputs; does nothing unless the instant conditions hold. A click
// during an evaluation would cancel it in toggleEvaluation, so a restart goes to startEvaluation
// directly, while an idle panel takes the same path as the user's click.
void BoardHitViewControllerPrivate::instantStep() {
    if (!instantEvaluationActive()) return;
    if (evaluationRunning) {
        // A change during an instant evaluation: it ends on the new inputs.
        startEvaluation();
    } else {
        evaluateButton->click();
    }
}

// For callers whose earlier steps may have started an evaluation by themselves: a job ID that
// still equals jobBefore means that none has, and the change still needs its own start.
void BoardHitViewControllerPrivate::instantStepUnlessStartedSince(int jobBefore) {
    if (evaluationModel.GetJobID() == jobBefore) instantStep();
}

// One button for both directions: it starts while idle and cancels while running. After a cancel
// the idle state is restored here at once, and the figures that already reached the tree stay
// there.
void BoardHitViewControllerPrivate::toggleEvaluation() {
    guarded([this] {
        if (evaluationRunning) {
            evaluationModel.CancelEvaluation();
            endRunning();
            return;
        }
        startEvaluation();
    });
}

// Shared by cancelling, failure and a replaced document. The flag is lowered first, because
// updateEvaluationButtonAppearanceWhileIdle returns at once while it is set. The equity box needs
// at least two checked players to be usable.
void BoardHitViewControllerPrivate::endRunning() {
    evaluationRunning = false;
    equityCheckBox->setEnabled(checkedPlayerCount() > 1);
    updateEvaluationButtonAppearanceWhileIdle();
    emit evaluationRunningChanged();
}

// The order matters: the running evaluation is cancelled first, then freshness and tree are
// emptied, and an instant evaluation may start only after that, or its first figures could be
// wiped again.
void BoardHitViewControllerPrivate::clearResults() {
    if (evaluationRunning) {
        evaluationModel.CancelEvaluation();
        endRunning();
    }
    freshness->Clear();
    // The categories the previous document's ranges hit are not listed for the new one.
    treeModel.ClearResults();
    guarded([this] { instantStep(); });
}

// Starts an evaluation, or replaces a running one, with the present players, target and tree. The
// state of the panel is set up before the model is called, so a result that arrives early already
// finds the flag and the revision in place.
void BoardHitViewControllerPrivate::startEvaluation() {
    updateShowModeDropdown();
    // A restart keeps the panel running, so evaluationRunningChanged is emitted only when it was
    // idle before.
    const bool wasRunning = evaluationRunning;
    evaluationRunning = true;
    equityCheckBox->setEnabled(false);
    if (!wasRunning) emit evaluationRunningChanged();
    loadingAnimation->start();
    // Results are later reported to freshness under this number and not under the revision current
    // at their arrival, so inputs changed in the meantime do not pass for the ones evaluated.
    startedRevision = freshness->InputRevision();

    const int columns = treeModel.GetNumberOfVisiblePlayerColumns();
    // Two characters make a card: a board text of 6 characters gives 3.
    const int boardCards = cardsModel.GetBoardCards().size() / 2;
    BoardHitEvaluationModel::CalculationMode mode = BoardHitEvaluationModel::EnumerateAll;
    // More than two visible player columns, or cards still to come, select Monte Carlo; the rest
    // is enumerated. Two players with a flop on the board and target 4 give 4 > 3, so Monte Carlo.
    // With the current board as target the test is 0 > 3, so the enumeration stays.
    if (columns > 2 || targetNumberOfBoardCards > boardCards) {
        evaluateButton->setText(tr("Finish Evaluation"));
        mode = BoardHitEvaluationModel::MonteCarlo;
    } else {
        evaluateButton->setText(tr("Abort Evaluation"));
    }
    // Target 0 stands for the current board, so the larger number is passed: max(0, 3) = 3 for a
    // flop as it lies, max(5, 3) = 5 for the river from a flop.
    evaluationModel.StartEvaluation(
        boardHitTreeModelHelperFunctions::getDetailHandEvaluations(*treeModel.GetRootNode()),
        treeModel.GetCurrentEvaluationGroups(), mode,
        std::max(targetNumberOfBoardCards, boardCards));
}

void BoardHitViewControllerPrivate::reactOnFinishedEvaluation(
    backend::intensiveCalculations::MultiPlayerDetailHandEvaluationsWithCustomSums results) {
    // The flag falls and evaluationRunningChanged is emitted before the final figures go into the
    // tree, so a listener of that signal must not expect them there yet.
    evaluationRunning = false;
    equityCheckBox->setEnabled(checkedPlayerCount() > 1);
    emit evaluationRunningChanged();
    treeModel.UpdateResults(results);
    updateEvaluationButtonAppearanceWhileIdle();
}

void BoardHitViewControllerPrivate::reactOnFailedEvaluation(const QString& message) {
    // The figures shown stay; the panel is idle again.
    endRunning();
    reportError(message);
}

void BoardHitViewControllerPrivate::reportError(const QString& message) {
    dialogHelper::warning(&q, tr("Board Hit Evaluation"), message);
}

// Called after changes of the players, the target or the equity option and at the end of an
// evaluation. While one is running the button keeps its finish or abort text and its animation, so
// nothing is touched.
void BoardHitViewControllerPrivate::updateEvaluationButtonAppearanceWhileIdle() {
    if (evaluationRunning) return;
    evaluateButton->setIcon(QIcon());
    loadingAnimation->stop();
    if (!instantEvaluationActive()) {
        if (!playerCheckBoxes->IsAnyPlayerChecked()) {
            evaluateButton->setText(tr("Please select any hands"));
            evaluateButton->setEnabled(false);
        } else {
            evaluateButton->setText(tr("Evaluate"));
            evaluateButton->setEnabled(true);
        }
        return;
    }
    evaluateButton->setText(tr("Instant evaluation active"));
    // Enabled although the user need not press it: instantStep starts through click(), which a
    // disabled button ignores.
    evaluateButton->setEnabled(true);
}

// Maps the button to the total number of board cards, not to the number still to be dealt; 0 means
// the board as it is. An unknown button throws, and guarded turns that into a report.
void BoardHitViewControllerPrivate::setTargetNumberOfBoardCardsByButton(
    QPushButton* clickedButton) {
    guarded([this, clickedButton] {
        if (clickedButton == currentBoardButton) {
            targetNumberOfBoardCards = 0;
        } else if (clickedButton == flopButton) {
            targetNumberOfBoardCards = 3;
        } else if (clickedButton == turnButton) {
            targetNumberOfBoardCards = 4;
        } else if (clickedButton == riverButton) {
            targetNumberOfBoardCards = 5;
        } else {
            throw std::invalid_argument("The board-hit panel has no such target button.");
        }
        // May call this method again for another button when the clicked one is hidden for the
        // present board. The target then belongs to the button that took over, and the steps below
        // work with that one.
        updateBoardImages();
        updateEvaluationButtonAppearanceWhileIdle();
        instantStep();
    });
}

// Selects a target from code. setTargetNumberOfBoardCardsByButton already ends in instantStep, so
// the last line acts only when no new job has come from it.
void BoardHitViewControllerPrivate::setCheckedBoardButton(QPushButton* buttonToClick) {
    const int jobBefore = evaluationModel.GetJobID();
    buttonToClick->setChecked(true);
    setTargetNumberOfBoardCardsByButton(buttonToClick);
    instantStepUnlessStartedSince(jobBefore);
}

void BoardHitViewControllerPrivate::updateBoardImages() {
    const QString board = cardsModel.GetBoardCards();
    QString flop = board;
    QString turn = board;
    QString river = board;
    // Fewer than 10 characters means the river is still open. The loops fill each text up to its
    // own length: from a flop of 6 characters the flop text stays as it is, the turn text grows to
    // 8 and the river text to 10.
    if (board.size() <= 9) {
        while (flop.size() < 6) flop += CardFactory::RANDOM_CARD;
        while (turn.size() < 8) turn += CardFactory::RANDOM_CARD;
        while (river.size() < 10) river += CardFactory::RANDOM_CARD;
    }
    const std::array<QString, 4> texts = {board, flop, turn, river};
    for (std::size_t i = 0; i < texts.size(); ++i)
        boardImages[i] = cardFactory.CreateCardsPixmap(texts[i], 20, true, -1, -1);

    const std::array<QPushButton*, 4> buttons = {currentBoardButton, flopButton, turnButton,
                                                 riverButton};
    // By board length: empty shows flop, turn and river; 6 shows the current board, turn and
    // river; 8 the current board and river; 10 the current board alone. The first two conditions
    // exclude each other and cover every length, so at least one button is visible and the search
    // below finds one.
    const std::array<bool, 4> visible = {board.size() > 5, board.size() < 6, board.size() < 8,
                                         board.size() < 10};
    bool checkedBecameHidden = false;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked() && !visible[i]) checkedBecameHidden = true;
        // Visibility is taken as asked for, also while the panel itself is not shown.
        buttons[i]->setVisible(visible[i]);
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setIcon(QIcon(boardImages[i]));
        buttons[i]->setIconSize(boardImages[i].size());
    }
    if (!checkedBecameHidden) return;
    // The check moves to the first visible button, starting with the current board. When a flop is
    // dealt while the flop was the target, the current board becomes the target, which can make
    // the evaluation instant.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!visible[i]) continue;
        const int jobBefore = evaluationModel.GetJobID();
        buttons[i]->setChecked(true);
        // This runs updateBoardImages once more, but the checked button is visible now, so the
        // inner call ends at the return above and does not recurse further.
        setTargetNumberOfBoardCardsByButton(buttons[i]);
        instantStepUnlessStartedSince(jobBefore);
        return;
    }
}

// ----------------------------------------------------------------------------------------------
// Show modes and the scene

void BoardHitViewControllerPrivate::updateShowModeDropdown() {
    // The mode is remembered by its data and not by its row, because the list is shorter without
    // the equity modes.
    const QVariant current = showModeDropdown->currentData();
    // Without the blocker, clearing and refilling would send display parameters for entries that
    // are current only for a moment.
    const QSignalBlocker blocker(showModeDropdown);
    showModeDropdown->clear();
    for (const ShowModeEntry& entry : kShowModes) {
        if (entry.withEquities && !equityCheckBox->isChecked()) continue;
        showModeDropdown->addItem(QCoreApplication::translate(kContext, entry.option),
                                  static_cast<int>(entry.mode));
    }
    const int row = showModeDropdown->findData(current);
    // If "Combinations and equities" was chosen and the equity box is now unchecked, findData
    // gives -1 and row 0, "Only hit combinations", is taken.
    showModeDropdown->setCurrentIndex(row >= 0 ? row : 0);
    // The signals are blocked, so a changed mode has to be sent to the scene by hand.
    if (showModeDropdown->currentData() != current) sendDisplayParameters();
}

// Without a current entry currentData() is invalid and toInt() gives 0, which does not say that no
// mode is chosen. The callers here therefore test currentIndex() first.
BoardHitViewControllerPrivate::ShowMode BoardHitViewControllerPrivate::currentShowMode() const {
    return static_cast<ShowMode>(showModeDropdown->currentData().toInt());
}

bool BoardHitViewControllerPrivate::currentShowModeHasEquities() const {
    return showModeDropdown->currentIndex() >= 0 && showModeEntry(currentShowMode()).withEquities;
}

// Does nothing until the scene has a root object; refreshQML calls it again after loading. Without
// a current mode the keys stay empty.
void BoardHitViewControllerPrivate::sendDisplayParameters() {
    if (scene == nullptr || scene->rootObject() == nullptr) return;
    QString keys[3];
    if (showModeDropdown->currentIndex() >= 0) {
        const ShowModeEntry& mode = showModeEntry(currentShowMode());
        keys[0] = QString::fromLatin1(mode.value1Key);
        keys[1] = QString::fromLatin1(mode.value2Key);
        keys[2] = QString::fromLatin1(mode.valueBarKey);
    }
    // The percentage flags follow from the keys: for combinations with hit frequencies they are
    // false and true. The bar's key has no flag of its own.
    sceneInterface->SetDisplayParameters(keys[0], keys[1], keys[2], isPercentageKey(keys[0]),
                                         isPercentageKey(keys[1]));
}

void BoardHitViewControllerPrivate::refreshQML() {
    qmlScene::load(*scene, kBoardHitSceneUrl,
                   {{QStringLiteral("myModel"), &treeModel},
                    {QStringLiteral("controller"), this},
                    {QStringLiteral("resultFreshness"), freshness},
                    {BoardHitSceneInterface::contextName, sceneInterface}});
    if (scene->rootObject() != nullptr) sceneInterface->requireHandled();
    QQuickWindow* window = scene->quickWindow();
    // Connected once per window (a reload keeps it).
    window->disconnect(this);
    BoardHitTreeModel* model = &treeModel;
    // A direct connection runs inside the signal, so renderingDone is 0.0 from just before a frame
    // until just after it. A queued call could set it when the frame is already over.
    connect(
        window, &QQuickWindow::beforeRendering, this, [model] { model->renderingDone = 0.0; },
        Qt::DirectConnection);
    connect(
        window, &QQuickWindow::afterRendering, this, [model] { model->renderingDone = 1.0; },
        Qt::DirectConnection);
    // A result stored during a frame is announced after it.
    connect(
        window, &QQuickWindow::afterRendering, this, [model] { model->AnnouncePendingResults(); },
        Qt::QueuedConnection);
    // A reloaded scene starts with empty keys: it gets the current show mode again.
    sendDisplayParameters();
}

void BoardHitViewControllerPrivate::updateStyle() {
    updateBoardImages();
    refreshQML();
}

// ----------------------------------------------------------------------------------------------
// Players

void BoardHitViewControllerPrivate::onPlayerCheckStateChanged(int player, bool checked) {
    // Compared before the new state is stored: a signal that repeats the present state must not
    // mark the figures as out of date.
    const bool changed = playersToEvaluate[player] != checked;
    playersToEvaluate[player] = checked;
    evaluationModel.SetPlayersToEvaluate(playersToEvaluate);
    // The figures shown belong to the players ticked before: a player ticked since has none
    // (the column stays empty), and the others' card removal and equities change with the
    // players. An instant evaluation below starts on the new players.
    if (changed) freshness->InputsChanged();
    // Has to come before instantStep, because startEvaluation chooses the calculation mode by the
    // number of visible columns.
    treeModel.SetPlayerColumnVisibility(player, checked);
    updateEvaluationButtonAppearanceWhileIdle();
    instantStep();
    equityCheckBox->setEnabled(checkedPlayerCount() > 1);
}

// A player whose range is empty loses both the box and the check, so no evaluation counts that
// player. A range that has hands again only brings the box back; the check is set in
// onRangeChanged.
void BoardHitViewControllerPrivate::onPlayerRangesUpdated(
    const std::map<int, const backend::range::HandRange*>& ranges) {
    for (const auto& [player, range] : ranges) {
        const bool empty = range == nullptr || range->IsEmpty();
        playerCheckBoxes->SetPlayerVisibility(player, !empty);
        if (empty) {
            playerCheckBoxes->SetPlayerCheckState(player, false);
            updateEvaluationButtonAppearanceWhileIdle();
        }
    }
}

// Compares the player's present range with the copy kept from the last call and then keeps the new
// one. It returns true once for each real change; a second call without a further edit gives
// false. connectSignals calls it once per player for the starting state and ignores the answer.
// Player numbers outside seenRanges count as unchanged.
bool BoardHitViewControllerPrivate::takeRangeEdit(int player) {
    if (player < 0 || player >= static_cast<int>(seenRanges.size())) return false;
    const backend::range::TreeRangeNode* node = mainModelController.GetGlobalPlayerRange(player);
    // A plain copy: ranges compare equal only as objects of the same type.
    backend::range::HandRange current;
    // A missing node is compared as a default-constructed range.
    if (node != nullptr) current = backend::range::HandRange(node->GetRange());
    backend::range::HandRange& seen = seenRanges[static_cast<std::size_t>(player)];
    if (current == seen) return false;
    seen = std::move(current);
    return true;
}

void BoardHitViewControllerPrivate::onRangeChanged(int player) {
    // Storing one player's range refreshes the card removal of every player, and each of them
    // announces a change (so do a new node with the same hands, and an undo that replaces the
    // trees): only a player whose range differs was edited.
    if (!takeRangeEdit(player)) return;
    const backend::range::TreeRangeNode* node = mainModelController.GetGlobalPlayerRange(player);
    // Taken before the check state is set, since a changed check runs onPlayerCheckStateChanged,
    // which can start an evaluation.
    const int jobBefore = evaluationModel.GetJobID();
    // Editing checks the player, and emptying the range unchecks it. For a player who was already
    // checked the state stays the same, and then the last step of this method is what restarts the
    // evaluation.
    playerCheckBoxes->SetPlayerCheckState(player, node != nullptr && !node->GetRange().IsEmpty());
    updateEvaluationButtonAppearanceWhileIdle();
    // The check above may already have started an evaluation on the new ranges.
    instantStepUnlessStartedSince(jobBefore);
}

// ----------------------------------------------------------------------------------------------
// Schemas

QModelIndex BoardHitViewControllerPrivate::selectedSchemaIndex() const {
    // Joins the row number of the dropdown model with the shared list. Without either of them the
    // index is invalid, which isCurrentSchemaModelReadonly treats as read-only.
    BoardHitSchemaDropdownModel* dropdown = mainModelController.GetBoardHitSchemaDropdownModel();
    BoardHitGroupSchemaModel* schemas = mainModelController.GetBoardHitGroupSchemaModel();
    if (dropdown == nullptr || schemas == nullptr) return {};
    return schemas->index(dropdown->GetSelectedIndex(), 0);
}

// There are three outcomes: a readable schema replaces the tree, a valid row without a readable
// tree shows an empty root, and an invalid index leaves the present tree as it is.
void BoardHitViewControllerPrivate::updateSchemaByIndex(const QModelIndex& index) {
    if (auto root = boardHitTreeModelHelperFunctions::getTreeCopyFromSchemaIdx(index)) {
        // The index goes along with the tree, so that WriteTreeToSchema can later tell which row
        // the tree came from.
        treeModel.RecreateStructure(std::move(root), index);
        // The figures shown belong to the new tree: an instant evaluation starts (again).
        instantStep();
    } else if (index.isValid()) {
        // A schema whose text gives no tree: the panel names it, so it shows no tree rather than
        // another schema's (an empty tree is never written back into the schema).
        treeModel.RecreateStructure(makeBoardHitTreeNode<BoardHitTreeRootNode>(), index);
    }
}

void BoardHitViewControllerPrivate::saveTreeModelToSchema(const QModelIndex& index) {
    // Only into the row the tree was read from: another row's tree is never overwritten.
    if (BoardHitGroupSchemaModel* schemas = mainModelController.GetBoardHitGroupSchemaModel()) {
        treeModel.WriteTreeToSchema(*schemas, index);
    }
}

void BoardHitViewControllerPrivate::saveTreeModelToCurrentSchema() {
    saveTreeModelToSchema(selectedSchemaIndex());
}

void BoardHitViewControllerPrivate::storeSchemasToSettings() {
    BoardHitGroupSchemaModel* schemas = mainModelController.GetBoardHitGroupSchemaModel();
    if (schemas == nullptr) return;
    schemas->StoreInSettings();
}

bool BoardHitViewControllerPrivate::isCurrentSchemaModelReadonly() const {
    const QModelIndex index = selectedSchemaIndex();
    if (!index.isValid()) return true;
    const QVariant value = index.data(BoardHitGroupSchemaModel::ReadOnlyRole);
    // A row that gives no value for the role counts as read-only too; editing is open only where
    // the value is present and false.
    return !value.isValid() || value.toBool();
}

}  // namespace ui
