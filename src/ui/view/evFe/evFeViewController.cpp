#include "ui/view/evFe/evFeViewController.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QJSValue>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "backend/evFe/nodes.h"
#include "backend/evFe/treeEvaluationJob.h"
#include "backend/evFe/treeRules.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/serialization/mainHistory.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/evFe/evFeCalculationModel.h"
#include "ui/model/evFe/evFeNodeData.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/geometryHelper.h"
#include "ui/utility/limitRefusal.h"
#include "ui/utility/qmlScene.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/evFe/evFeHoverPlacement.h"
#include "ui/view/evFe/evFeSceneInterface.h"
#include "ui/view/evFe/evFeViewControllerPrivate.h"
#include "ui/view/evFe/handHistoryImporterWindow.h"
#include "ui/view/rangeManipulation/handRangeManipulationViewController.h"
#include "ui/view/toolTip/hoverDismissal.h"

namespace ui {

namespace {

using backend::evFe::NodeType;
using backend::evFe::TreeNode;

// The range node that holds the player's range at the node (a reference resolved); null when
// none can be found.
backend::range::TreeRangeNode* playerRangeAt(const TreeNode& node, int player) {
    backend::range::TreeNode* rangeNode = node.GetRangeNode(player);
    if (rangeNode == nullptr) return nullptr;
    auto resolved =
        backend::range::treeHelperFunctions::getRangeNodeOfRangeNodeOrRangeRefNode(*rangeNode);
    return resolved ? &resolved->get() : nullptr;
}

// The row whose message the scene's message box shows: the first node with an error in level
// order, else the first with a warning; -1 when no node has either.
int messageRow(const EVFETreeModel& model) {
    const TreeNode* root = model.GetTreeNodeForIndex(0);
    if (root == nullptr) return -1;
    int warningRow = -1;
    std::deque<const TreeNode*> level{root};
    while (!level.empty()) {
        const TreeNode* node = level.front();
        level.pop_front();
        const int row = model.GetIndexForTreeNode(*node);
        if (row != -1) {
            const QVariantMap data = model.data(model.index(row, 0)).toMap();
            if (!data.value(QStringLiteral("errorMessage")).toString().isEmpty()) return row;
            if (warningRow == -1 &&
                !data.value(QStringLiteral("warningMessage")).toString().isEmpty()) {
                warningRow = row;
            }
        }
        for (const auto& child : node->GetChildren()) level.push_back(child.get());
    }
    return warningRow;
}

// Player 0's range at the root of the model's tree.
backend::range::TreeRangeNode& rootRangeOfPlayer0(EVFETreeModel& model) {
    if (const TreeNode* root = model.GetTreeNodeForIndex(0)) {
        if (backend::range::TreeRangeNode* range = playerRangeAt(*root, 0)) return *range;
    }
    return *backend::range::getRootsFirstChildAsRangeNode(model.GetOrchestrator().rangeTrees[0]);
}

// A QML `var` arrives as a QJSValue inside the variant.
QVariant plainVariant(const QVariant& value) {
    if (value.userType() == qMetaTypeId<QJSValue>()) return value.value<QJSValue>().toVariant();
    return value;
}

// Moves the canvas so that the node widget of the row lies in the middle of the view.
void centreCanvasOn(EVFESceneInterface& scene, QQuickItem& canvas, int row) {
    const QVariant result = plainVariant(scene.NodePosition(row));
    if (result.userType() != QMetaType::QPointF && result.userType() != QMetaType::QPoint) return;
    const QPoint point = result.toPointF().toPoint();
    canvas.setX(point.x());
    canvas.setY(point.y());
}

// Places the canvas at the position with the zoom.
void placeCanvas(QQuickItem& canvas, const EVFEViewControllerPrivate::UIMemento& position) {
    canvas.setScale(position.scale);
    canvas.setX(position.x);
    canvas.setY(position.y);
}

int playerOf(const TreeNode& node) {
    if (node.GetNodeType() == NodeType::Player) {
        return static_cast<const backend::evFe::PlayerNode&>(node).GetPlayer();
    }
    return static_cast<const backend::evFe::ActionNode&>(node).GetPlayer();
}

// Runs an edit; whatever it throws is shown as a warning instead of leaving the slot.
template <class Function>
void guarded(Function&& edit) {
    try {
        edit();
    } catch (const std::exception& error) {
        dialogHelper::raisedWarning(
            QCoreApplication::translate("ui::EVFEViewController", "EV Trees"),
            QString::fromStdString(error.what()));
    }
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Public object

EVFEViewController::EVFEViewController(MainModelController& mainModelController,
                                       const PlayerNameModel& playerNameModel,
                                       EVFECalculationModel& calculationModel, QWidget* parent)
    : QWidget(parent) {
    d = std::make_unique<EVFEViewControllerPrivate>(*this, mainModelController, playerNameModel,
                                                    calculationModel);
}

// Teardown: d, the last member, goes first (members are destroyed in reverse order of
// declaration, before the base class): the private part deletes the range windows and the scene
// that call into it, and its tree model stops and waits for an evaluation of the tree; then
// ~QWidget deletes the remaining child widgets.
EVFEViewController::~EVFEViewController() = default;

void EVFEViewController::updateStyle() {
    d->updateStyle();
}

void EVFEViewController::SetSceneSourceForTests(const QUrl& source) {
    EVFEViewControllerPrivate::sceneSource() =
        source.isEmpty() ? EVFEViewControllerPrivate::defaultSceneSource() : source;
}

void EVFEViewController::SetKeyboardModifiersSourceForTests(
    std::function<Qt::KeyboardModifiers()> source) {
    d->keyboardModifiers =
        source ? std::move(source)
               : std::function<Qt::KeyboardModifiers()>(&QGuiApplication::queryKeyboardModifiers);
}

bool EVFEViewController::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        activateWindow();
        return true;
    }
    return QWidget::event(event);
}

// ----------------------------------------------------------------------------------------------
// Private part

const QUrl& EVFEViewControllerPrivate::defaultSceneSource() {
    static const QUrl url(QStringLiteral("qrc:/resources/qml/evFe/EVFEView.qml"));
    return url;
}

QUrl& EVFEViewControllerPrivate::sceneSource() {
    static QUrl url = defaultSceneSource();
    return url;
}

const qmlScene::Contract& EVFEViewControllerPrivate::sceneContract() {
    // The queued signals are handled once the scene's handler that sent them has returned: their
    // handling may remove the delegate that sent them or load the scene again.
    static const qmlScene::Contract contract{
        {"canvas"},
        {"evaluationRunning"},
        {
            {"addClicked(int,QString)", "onAddClicked(int,QString)", Qt::QueuedConnection},
            {"removeClicked(int)", "onRemoveClicked(int)", Qt::QueuedConnection},
            {"rangeButtonClicked(int)", "onRangeButtonClicked(int)", Qt::QueuedConnection},
            {"showPopup(int,double,double)", "onShowPopup(int,double,double)"},
            {"hidePopup()", "onHidePopup()"},
            {"raiseSizeChanged(int,double)", "onRaiseSizeChanged(int,double)",
             Qt::QueuedConnection},
            {"boardCardsChanged(int,QVariant)", "onBoardCardsChanged(int,QVariant)"},
            {"toggleEvaluationClicked()", "onToggleEvaluationClicked()"},
            // The import window runs modally and its import replaces the tree (and with it the
            // scene): never inside the Import button's handler.
            {"importClicked()", "onImportClicked()", Qt::QueuedConnection},
            {"newTreeClicked(double,double,int,double,QVariant,QString)",
             "onNewTreeClicked(double,double,int,double,QVariant,QString)"},
            {"activationOfQuickViewRequested()", "ActivateQuickView()"},
        }};
    return contract;
}

EVFEViewControllerPrivate::EVFEViewControllerPrivate(EVFEViewController& viewWidget,
                                                     MainModelController& mainModelController,
                                                     const PlayerNameModel& playerNameModel,
                                                     EVFECalculationModel& calculationModel)
    : QObject(nullptr),
      viewWidget(viewWidget),
      mainModelController(mainModelController),
      playerNameModel(playerNameModel),
      calculationModel(calculationModel),
      treeModel(std::make_unique<EVFETreeModel>(0.5, 1.0, 2, 0.0, std::vector<double>{},
                                                QStringLiteral("$"))),
      nodeRangeController(rootRangeOfPlayer0(*treeModel)),
      hoverWidget(nodeRangeController.GetMatrixGroupModel(), nodeRangeController.GetStatsModel(),
                  true, nullptr),
      keyboardModifiers(&QGuiApplication::queryKeyboardModifiers),
      source(sceneSource()) {
    hoverWidget.hide();
    hoverDismissal = new HoverDismissal(
        &viewWidget, [this] { closeHandMatrixHoverWidgets(IgnoreAltKey); }, this);
    checkLimitsOf(*treeModel);
    guardRangeEdits(nodeRangeController);
    freshness = new ResultFreshness(this);
    freshness->SetStaleReason(
        tr("Out of date: these figures belong to the tree before its last change. Evaluate "
           "again for the current tree."));
    buildDefaultTree();
    treeModel->Update();
    initializeWidgets();
    connectSignals();
    // The start row records the position of the placed root: at once when the first load finds
    // the view with a size, otherwise once the view is first shown.
    placeRoot();
    storeMemento();
}

EVFEViewControllerPrivate::~EVFEViewControllerPrivate() {
    // Range windows and the scene go before the range controller and the tree they show.
    for (auto* window : viewWidget.findChildren<HandRangeManipulationViewController*>()) {
        window->disconnect(this);
        delete window;
    }
    rangeWindows.clear();
    if (quickWidget != nullptr) quickWidget->removeEventFilter(this);
    delete quickWidget;
    quickWidget = nullptr;
}

void EVFEViewControllerPrivate::guardRangeEdits(HandRangeModelController& controller) {
    // An edit of a node's range that adds weight groups keeps the analysis within what it reads
    // back, as an added node does.
    controller.SetChangeGuard([this](const backend::range::TreeRangeNode& node,
                                     const backend::range::HandRange& changed) {
        const std::optional<QString> refusal = treeModel->RangeChangeProblem(node, changed);
        if (refusal) dialogHelper::warning(QApplication::activeWindow(), tr("Range"), *refusal);
        return !refusal;
    });
}

void EVFEViewControllerPrivate::checkLimitsOf(EVFETreeModel& model) {
    // The tree is written into the analysis document with the players' trees: it grows only as
    // far as the document is read back.
    model.SetLimitCheck([this](const backend::evFe::Tree& tree,
                               const std::vector<const backend::range::Tree*>& rangeTrees) {
        return mainModelController.EvFeDocumentLimitProblem(tree, rangeTrees);
    });
}

void EVFEViewControllerPrivate::buildDefaultTree() {
    treeModel->GetOrchestratorRootNode()
        .AddPlayerNode(0, "98s", 50.0)
        .AddRaiseNode("98s", 0.5)
        .AddPlayerNode(1, "76o", 30.0)
        .AddRaiseNode("76o", 1.0)
        .AddPlayerNode(0)
        .AddBetNode("98s", 40.0)
        .AddPlayerNode(1)
        .AddCallNode("76o")
        .AddBoardCardNode("AhTd2c", "", 3)
        .AddEquityEvaluationNode();
}

void EVFEViewControllerPrivate::initializeWidgets() {
    auto* layout = new QVBoxLayout(&viewWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    quickWidget = new QQuickWidget(&viewWidget);
    quickWidget->setObjectName(QStringLiteral("evFeScene"));
    sceneInterface = new EVFESceneInterface(this);
    quickWidget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    connect(quickWidget->quickWindow(), &QQuickWindow::sceneGraphInitialized, this,
            [this] { QTimer::singleShot(0, this, [this] { refreshQML(readCanvas()); }); });
    quickWidget->installEventFilter(this);
    // The first position is the placed root (constructor): a position taken from the screen
    // left the root below a view shorter than the screen, and the dock behind its tab has no
    // size of its own yet.
    refreshQML(UIMemento{});
    layout->addWidget(quickWidget, 1);
}

void EVFEViewControllerPrivate::connectSignals() {
    connect(&mainModelController, &MainModelController::snapshotApplied, this,
            &EVFEViewControllerPrivate::loadMemento);
    // Always the current tree model: a new tree replaces it.
    connect(&calculationModel, &EVFECalculationModel::interimResultYielded, this, [this] {
        treeModel->Update();
        freshness->ResultShown(startedRevision);
    });
    connect(&calculationModel, &EVFECalculationModel::calculationFinished, this, [this] {
        setEvaluationRunningInScene(false);
        // Stopped for an edit, the run's figures belong to the tree before it.
        freshness->ResultShown(startedRevision);
    });
    connect(&hoverWidget, &HandMatrixHoverWidget::mouseReleasedOnHandMatrixView, this,
            [this] { rangesChangedViaPopup = true; });
    connect(&hoverWidget, &HandMatrixHoverWidget::closed, this,
            &EVFEViewControllerPrivate::onRangesChangedViaPopup);
    // A canvas position is kept per snapshot address, and addresses are reused once a snapshot
    // has left the history.
    forgetLeavingSnapshots(*mainModelController.GetMainHistoryTableModel(), this,
                           [this](const Snapshot* snapshot) {
                               if (snapshot == nullptr) {
                                   uiMementos.clear();
                                   awaitingUIMemento.clear();
                                   snapshotsAwaitingPlacement.clear();
                               } else {
                                   uiMementos.erase(snapshot);
                                   awaitingUIMemento.erase(snapshot);
                                   snapshotsAwaitingPlacement.erase(snapshot);
                               }
                           });
}

void EVFEViewControllerPrivate::updateStyle() {
    refreshQML(readCanvas());
}

QQuickItem* EVFEViewControllerPrivate::getCanvasNode() const {
    if (quickWidget == nullptr) return nullptr;
    return qmlScene::item(quickWidget->rootObject(), "canvas");
}

EVFEViewControllerPrivate::UIMemento EVFEViewControllerPrivate::readCanvas() const {
    UIMemento position;
    if (QQuickItem* canvas = getCanvasNode()) {
        position.x = canvas->x();
        position.y = canvas->y();
        position.scale = canvas->scale();
    }
    return position;
}

void EVFEViewControllerPrivate::refreshQML(double x, double y, double scale) {
    QTimer::singleShot(0, this, [this, x, y, scale] { loadScene(UIMemento{x, y, scale}); });
}

bool EVFEViewControllerPrivate::sceneFollowsModel() const {
    QQuickItem* root = quickWidget != nullptr ? quickWidget->rootObject() : nullptr;
    return root != nullptr && root->property("followsModelRows").toBool();
}

void EVFEViewControllerPrivate::showEditedTree(const UIMemento& position) {
    if (!sceneFollowsModel()) refreshQML(position);
}

void EVFEViewControllerPrivate::showReplacedTree(const UIMemento& position) {
    if (!sceneFollowsModel()) {
        refreshQML(position);
        return;
    }
    QTimer::singleShot(0, this, [this, position] {
        if (QQuickItem* canvas = getCanvasNode()) placeCanvas(*canvas, position);
    });
}

void EVFEViewControllerPrivate::loadScene(const UIMemento& position) {
    if (quickWidget == nullptr) return;
    // The new scene knows nothing of an open hover and would never close it.
    closeHandMatrixHoverWidgets(IgnoreAltKey);
    // The component cache stays: the scene's files come from the resources and never change,
    // and the palette reaches the scene through SystemPalette, so the compiled scene is reused.
    QQuickItem* root = qmlScene::load(*quickWidget, source,
                                      {{QStringLiteral("myModel"), treeModel.get()},
                                       {QStringLiteral("resultFreshness"), freshness},
                                       {EVFESceneInterface::contextName, sceneInterface}},
                                      qmlScene::ComponentCache::Keep);
    // The old scene is gone and nothing names a replaced model any more.
    retiredTreeModels.clear();
    if (root == nullptr) return;
    qmlScene::bind(*root, *this, sceneContract());
    sceneInterface->requireHandled();
    if (QQuickItem* canvas = getCanvasNode()) placeCanvas(*canvas, position);
    // A root still to be placed keeps waiting across loads (a theme switch before the view was
    // first shown) and is placed as soon as a scene finds the view with its size.
    placePendingRoot();
    // A new scene starts idle; a run that goes on keeps canvas and buttons disabled.
    setEvaluationRunningInScene(calculationModel.IsCalculationRunning());
}

void EVFEViewControllerPrivate::setEvaluationRunningInScene(bool running) {
    if (quickWidget == nullptr) return;
    qmlScene::setProperty(quickWidget->rootObject(), "evaluationRunning", running);
}

bool EVFEViewControllerPrivate::isEvaluationActive() const {
    if (calculationModel.IsCalculationRunning()) return true;
    const backend::evFe::TreeEvaluationJob* job = treeModel->GetExistingEvaluationJob();
    return job != nullptr && job->IsRunning();
}

void EVFEViewControllerPrivate::stopEvaluation() {
    if (!isEvaluationActive()) return;
    calculationModel.StopAndWait();
    if (backend::evFe::TreeEvaluationJob* job = treeModel->GetExistingEvaluationJob()) {
        job->StopAndWait();
    }
}

void EVFEViewControllerPrivate::centreOn(int row) {
    QQuickItem* canvas = getCanvasNode();
    // Without a size the middle of the view is not known (the root waits in placeRoot instead).
    if (canvas == nullptr || canvas->width() <= 0.0 || canvas->height() <= 0.0) return;
    centreCanvasOn(*sceneInterface, *canvas, row);
}

void EVFEViewControllerPrivate::placeRoot() {
    rootPlacementPending = true;
    placePendingRoot();
}

void EVFEViewControllerPrivate::placePendingRoot() {
    if (!rootPlacementPending) return;
    QQuickItem* canvas = getCanvasNode();
    if (canvas == nullptr || canvas->width() <= 0.0 || canvas->height() <= 0.0) return;
    rootPlacementPending = false;
    canvas->setScale(1.0);
    if (treeModel->GetTreeNodeForIndex(0) != nullptr) {
        centreCanvasOn(*sceneInterface, *canvas, 0);
        // The root's widget starts at the canvas's left edge: at zoom 1 the canvas's x is the
        // root's place in the view.
        canvas->setX(std::floor(canvas->width() / 10.0));
        // Its middle goes to the middle of the part of the view below the scene's top bar; where
        // that part is shorter than the first nodes' boxes (taller than the root's), lower, so
        // that their titles start below the bar.
        QQuickItem* root = quickWidget->rootObject();
        const QVariant barBottom = root->property("topBarBottom");
        if (barBottom.isValid()) {
            canvas->setY(canvas->y() + std::floor(barBottom.toDouble() / 2.0));
            QVariant top;
            if (QMetaObject::invokeMethod(root, "boxesTop", Q_RETURN_ARG(QVariant, top)) &&
                top.toDouble() < barBottom.toDouble()) {
                canvas->setY(canvas->y() + std::ceil(barBottom.toDouble() - top.toDouble()));
            }
        }
    }
    const UIMemento placed = readCanvas();
    for (const Snapshot* snapshot : snapshotsAwaitingPlacement)
        uiMementos.emplace(snapshot, placed);
    snapshotsAwaitingPlacement.clear();
}

void EVFEViewControllerPrivate::cancelRootPlacement() {
    rootPlacementPending = false;
    // Their position is recorded when they are shown again.
    snapshotsAwaitingPlacement.clear();
}

bool EVFEViewControllerPrivate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == quickWidget && rootPlacementPending &&
        (event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
        // The scene's root takes the new size when the widget handles the event.
        QTimer::singleShot(0, this, [this] { placePendingRoot(); });
    }
    return QObject::eventFilter(watched, event);
}

void EVFEViewControllerPrivate::ActivateQuickView() {
    viewWidget.activateWindow();
}

bool EVFEViewControllerPrivate::storeMemento() {
    const Snapshot* snapshot = mainModelController.StoreEvFeState(treeModel->GetOrchestrator().tree,
                                                                  treeModel->GetRangeTrees());
    if (snapshot == nullptr) return false;
    storeUIMemento(*snapshot);
    return true;
}

void EVFEViewControllerPrivate::storeUIMemento(const Snapshot& snapshot) {
    if (rootPlacementPending) {
        if (uiMementos.count(&snapshot) == 0) snapshotsAwaitingPlacement.insert(&snapshot);
        return;
    }
    uiMementos.emplace(&snapshot, readCanvas());
}

void EVFEViewControllerPrivate::onAddClicked(int modelIdx, QString actions) {
    guarded([&] {
        stopEvaluation();
        const UIMemento position = readCanvas();
        const int rowsBefore = treeModel->rowCount();
        treeModel->AddNode(modelIdx, actions);
        if (treeModel->rowCount() != rowsBefore) freshness->InputsChanged();
        showEditedTree(position);
        QTimer::singleShot(0, this, [this, modelIdx] {
            if (const TreeNode* node = treeModel->GetTreeNodeForIndex(modelIdx)) {
                if (!node->GetChildren().empty()) {
                    const int row = treeModel->GetIndexForTreeNode(*node->GetChildren().back());
                    if (row != -1) centreOn(row);
                }
            }
            storeMemento();
        });
    });
}

void EVFEViewControllerPrivate::onRemoveClicked(int modelIdx) {
    guarded([&] {
        stopEvaluation();
        const UIMemento position = readCanvas();
        releaseNodeRanges();
        const int rowsBefore = treeModel->rowCount();
        treeModel->RemoveNode(modelIdx);
        if (treeModel->rowCount() != rowsBefore) freshness->InputsChanged();
        showEditedTree(position);
        storeMemento();
    });
}

void EVFEViewControllerPrivate::onRaiseSizeChanged(int nodeIdx, double raiseSizeTo) {
    // Escape after typing text leaves no number; only raise nodes have a size.
    if (!std::isfinite(raiseSizeTo)) return;
    auto* raise = dynamic_cast<backend::evFe::RaiseNode*>(treeModel->GetTreeNodeForIndex(nodeIdx));
    if (raise == nullptr) return;
    guarded([&] {
        stopEvaluation();
        const UIMemento position = readCanvas();
        const double raiseByBefore = raise->GetRaiseBy();
        raise->SetRaiseSizeTo(raiseSizeTo);
        if (raise->GetRaiseBy() != raiseByBefore) freshness->InputsChanged();
        treeModel->Update();
        showEditedTree(position);
        storeMemento();
    });
}

void EVFEViewControllerPrivate::onBoardCardsChanged(int nodeIdx, QVariant boardCards) {
    TreeNode* node = treeModel->GetTreeNodeForIndex(nodeIdx);
    if (node == nullptr || node->GetNodeType() != NodeType::BoardCard) return;
    auto& board = static_cast<backend::evFe::BoardCardNode&>(*node);
    guarded([&] {
        int numberOfBoardCards = 0;
        std::vector<std::string> cards;
        for (const QVariant& item : plainVariant(boardCards).toList()) {
            const QVariantMap entry = plainVariant(item).toMap();
            if (!entry.value(QStringLiteral("selected")).toBool() &&
                !entry.value(QStringLiteral("selectedOnParentNode")).toBool()) {
                continue;
            }
            ++numberOfBoardCards;
            if (entry.value(QStringLiteral("filename")).toString() != QLatin1String("random")) {
                cards.push_back(entry.value(QStringLiteral("label")).toString().toStdString());
            }
        }
        // A flop at least, and no more than the board nodes below leave room for: anything else
        // would make the tree (and every snapshot of it) unreadable.
        if (numberOfBoardCards < 3 ||
            numberOfBoardCards > evFeNodeData::getMaximumNumberOfBoardCards(board)) {
            return;
        }
        const auto mask = backend::intensiveCalculations::createBoard(cards);
        // The pop-up closed on the cards the node holds: nothing to store, nothing to stop.
        if (board.GetCards() == mask && board.GetNumberOfBoardCards() == numberOfBoardCards) {
            return;
        }
        stopEvaluation();
        const UIMemento position = readCanvas();
        board.SetCards(mask, 0, numberOfBoardCards);
        freshness->InputsChanged();
        treeModel->Update();
        showEditedTree(position);
        storeMemento();
    });
}

void EVFEViewControllerPrivate::onRangesChangedViaPopup() {
    if (rangesChangedViaPopup) {
        freshness->InputsChanged();
        treeModel->Update();
        showEditedTree(readCanvas());
        storeMemento();
    }
    rangesChangedViaPopup = false;
}

void EVFEViewControllerPrivate::onShowPopup(int nodeIdx, double x, double y) {
    onRangesChangedViaPopup();
    // The evaluation reads the ranges: no hover edits them while it runs.
    if (isEvaluationActive()) return;
    const TreeNode* node = treeModel->GetTreeNodeForIndex(nodeIdx);
    if (node == nullptr) return;
    const NodeType type = node->GetNodeType();
    if ((type == NodeType::Player || type == NodeType::Action) &&
        playerRangeAt(*node, playerOf(*node)) == nullptr) {
        return;
    }
    updateHandRangeModelController(nodeIdx);
    closeHandMatrixHoverWidgets(IgnoreAltKey);
    const QRect placed = evFeHover::placeHover(
        geometryHelper::screenGeometry(&viewWidget), settingsHelper::handMatrixSize(),
        hoverWidget.GetLabelSectionHeight(), QPointF(x, y), QCursor::pos(), readCanvas().scale);
    hoverWidget.move(placed.topLeft());
    hoverWidget.resize(placed.size());
    hoverWidget.setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    hoverWidget.show();
    hoverDismissal->Arm();
}

void EVFEViewControllerPrivate::onHidePopup() {
    closeHandMatrixHoverWidgets(RespectAltKey);
}

void EVFEViewControllerPrivate::updateHandRangeModelController(int row) {
    const TreeNode* node = treeModel->GetTreeNodeForIndex(row);
    if (node == nullptr) return;
    const NodeType type = node->GetNodeType();
    if (type != NodeType::Player && type != NodeType::Action) return;
    if (backend::range::TreeRangeNode* range = playerRangeAt(*node, playerOf(*node))) {
        nodeRangeController.SetRangeNode(range);
    }
}

void EVFEViewControllerPrivate::closeHandMatrixHoverWidgets(CloseAltBehavior behavior) {
    if (behavior == RespectAltKey && keyboardModifiers().testFlag(Qt::AltModifier)) return;
    for (auto* hover : viewWidget.findChildren<HandMatrixHoverWidget*>()) hover->hide();
    hoverWidget.hide();
    if (hoverDismissal != nullptr) hoverDismissal->Disarm();
}

void EVFEViewControllerPrivate::closeHandRangeManipulationViewControllers() {
    for (RangeWindow& entry : rangeWindows) closeRangeWindow(entry);
}

void EVFEViewControllerPrivate::closeRangeWindow(RangeWindow& entry) {
    if (entry.closing || !entry.window) return;
    entry.closing = true;
    // The window goes at the next turn of the event loop; its node may go before. Resting on
    // another range is no edit of the window's.
    disconnect(entry.window, &HandRangeManipulationViewController::snapshotRecommended, this,
               nullptr);
    entry.controller->SetRangeNode(&rootRangeOfPlayer0(*treeModel));
    entry.window->close();
}

const TreeNode* EVFEViewControllerPrivate::windowNode(const RangeWindow& entry) const {
    const TreeNode* root = treeModel->GetTreeNodeForIndex(0);
    if (root == nullptr) return nullptr;
    std::vector<const TreeNode*> pending{root};
    while (!pending.empty()) {
        const TreeNode* node = pending.back();
        pending.pop_back();
        if (node->GetIdentity() == entry.node) return node;
        for (const auto& child : node->GetChildren()) pending.push_back(child.get());
    }
    return nullptr;
}

backend::range::TreeRangeNode* EVFEViewControllerPrivate::rangeOfWindowNode(
    const RangeWindow& entry) {
    const TreeNode* node = windowNode(entry);
    // The same node keeps its kind and player; anything else is not the window's node.
    if (node == nullptr || static_cast<int>(node->GetNodeType()) != entry.nodeType) return nullptr;
    if (playerOf(*node) != entry.player) return nullptr;
    return playerRangeAt(*node, entry.player);
}

void EVFEViewControllerPrivate::retitleRangeWindows() {
    for (RangeWindow& entry : rangeWindows) {
        if (entry.closing || !entry.window) continue;
        if (const TreeNode* node = windowNode(entry)) {
            entry.window->setWindowTitle(
                tr("Range where %1").arg(evFeNodeData::nodeDescription(*node)));
        }
    }
}

void EVFEViewControllerPrivate::followRangeWindows() {
    movingRangeWindows = true;
    for (RangeWindow& entry : rangeWindows) {
        if (entry.closing || !entry.window) continue;
        if (backend::range::TreeRangeNode* range = rangeOfWindowNode(entry)) {
            entry.controller->SetRangeNode(range);
        } else {
            closeRangeWindow(entry);
        }
    }
    movingRangeWindows = false;
    // The same node may show another size or title in the restored tree.
    retitleRangeWindows();
}

void EVFEViewControllerPrivate::forgetGoneRangeWindows(QObject* gone) {
    rangeWindows.erase(std::remove_if(rangeWindows.begin(), rangeWindows.end(),
                                      [gone](const RangeWindow& held) {
                                          return held.window.isNull() || held.identity == gone;
                                      }),
                       rangeWindows.end());
}

void EVFEViewControllerPrivate::onRangeButtonClicked(int nodeIdx) {
    if (isEvaluationActive()) return;
    const TreeNode* node = treeModel->GetTreeNodeForIndex(nodeIdx);
    if (node == nullptr) return;
    const NodeType type = node->GetNodeType();
    if (type != NodeType::Player && type != NodeType::Action) return;
    if (playerRangeAt(*node, playerOf(*node)) == nullptr) return;
    updateHandRangeModelController(nodeIdx);
    closeHandRangeManipulationViewControllers();
    RangeWindow entry;
    entry.node = node->GetIdentity();
    entry.nodeType = static_cast<int>(type);
    entry.player = playerOf(*node);
    backend::range::TreeRangeNode* range = playerRangeAt(*node, entry.player);
    // The window's own controller: the hover points the view's controller at other nodes.
    auto controller = std::make_unique<HandRangeModelController>(*range);
    guardRangeEdits(*controller);
    auto* window = new HandRangeManipulationViewController(
        QStringLiteral("EVFEManipulationView"), *controller, nullptr,
        *mainModelController.GetCustomRangeTreeModelController(), &viewWidget);
    // It goes with the window, after the window's widgets and companion that use it.
    controller->setParent(window);
    entry.controller = controller.release();
    entry.window = window;
    entry.identity = window;
    // The window's undo and redo step through the analysis' history, as a player's window does.
    connect(entry.controller, &HandRangeModelController::undoTriggered, &mainModelController,
            &MainModelController::Undo);
    connect(entry.controller, &HandRangeModelController::redoTriggered, &mainModelController,
            &MainModelController::Redo);
    rangeWindows.push_back(std::move(entry));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetOtherGroupsGreyedOut(true);
    retitleRangeWindows();
    // A raise's new size, or an edit above that changes its amount or makes it all-in, shows in
    // the title too (the tree model announces every change of the shown tree).
    connect(treeModel.get(), &QAbstractItemModel::dataChanged, window,
            [this] { retitleRangeWindows(); });
    window->show();
    const UIMemento position = readCanvas();
    // The scene shows the edited ranges once the window has gone (also when the user closed
    // it).
    connect(window, &QObject::destroyed, this, [this, position](QObject* gone) {
        forgetGoneRangeWindows(gone);
        treeModel->Update();
        showEditedTree(position);
    });
    connect(window, &HandRangeManipulationViewController::snapshotRecommended, this, [this] {
        // Moving a window to its node (a spin box taking the node's weight) is no edit.
        if (movingRangeWindows) return;
        // A click that changed nothing (a blank part of the matrix) is no edit.
        if (storeMemento()) freshness->InputsChanged();
    });
}

void EVFEViewControllerPrivate::onToggleEvaluationClicked() {
    if (calculationModel.IsCalculationRunning()) {
        calculationModel.StopCalculation();
        return;
    }
    const TreeNode* root = treeModel->GetTreeNodeForIndex(0);
    if (root != nullptr && backend::evFe::treeRules::isTreeValid(*root).valid) {
        closeHandMatrixHoverWidgets(IgnoreAltKey);
        closeHandRangeManipulationViewControllers();
        QTimer::singleShot(0, this, [this] {
            // The tree may have changed since the click.
            const TreeNode* current = treeModel->GetTreeNodeForIndex(0);
            if (current == nullptr || !backend::evFe::treeRules::isTreeValid(*current).valid) {
                return;
            }
            startedRevision = freshness->InputRevision();
            calculationModel.StartCalculations(*treeModel, EVFECalculationModel::MonteCarlo);
            setEvaluationRunningInScene(true);
        });
    }
    if (quickWidget != nullptr && quickWidget->rootObject() != nullptr) {
        sceneInterface->ShowErrorOrWarning();
        // A tree that cannot be evaluated says why over the failing node: that node comes into
        // view, wherever the canvas was.
        if (root != nullptr && !backend::evFe::treeRules::isTreeValid(*root).valid) {
            const int row = messageRow(*treeModel);
            if (row != -1) centreOn(row);
        }
    }
}

void EVFEViewControllerPrivate::onNewTreeClicked(double smallBlind, double bigBlind,
                                                 int numberOfPlayers, double potSize,
                                                 QVariant stackSizes, QString currencySymbol) {
    // Stacks or blinds that are no number, or negative, would poison every figure and every
    // snapshot of the tree: such a request is refused.
    auto acceptable = [](double value) { return std::isfinite(value) && value >= 0.0; };
    if (numberOfPlayers < 2 || numberOfPlayers > 10) return;
    if (!acceptable(smallBlind) || !acceptable(bigBlind) || !acceptable(potSize)) return;
    const QVariantList given = plainVariant(stackSizes).toList();
    if (given.size() < numberOfPlayers) return;
    std::vector<double> stacks;
    for (int player = 0; player < numberOfPlayers; ++player) {
        bool ok = false;
        const double stack = plainVariant(given[player]).toDouble(&ok);
        if (!ok || !acceptable(stack)) return;
        stacks.push_back(stack);
    }
    guarded([&] {
        auto replacement = std::make_unique<EVFETreeModel>(smallBlind, bigBlind, numberOfPlayers,
                                                           potSize, stacks, currencySymbol);
        // A tree of more players brings more ranges than the one it replaces.
        if (const auto problem = mainModelController.EvFeDocumentLimitProblem(
                replacement->GetOrchestrator().tree, replacement->GetRangeTrees()))
            throw std::runtime_error(
                limitRefusal::sentence(tr("No new tree was made"), tr("the analysis"), *problem)
                    .toStdString());
        checkLimitsOf(*replacement);
        stopEvaluation();
        releaseNodeRanges();
        // The loaded scene still reads the old model; it goes with that scene.
        retiredTreeModels.push_back(std::move(treeModel));
        snapshotsAwaitingPlacement.clear();
        treeModel = std::move(replacement);
        pointAtRootRangeOfPlayer0();
        freshness->Clear();
        refreshQML(0.0, 0.0, 1.0);
        moveToRootNodeAndStoreMementoUsingSingleShot();
    });
}

void EVFEViewControllerPrivate::onImportClicked() {
    importerWindow.reset();
    importerWindow = std::make_unique<HandHistoryImporterWindow>(nullptr);
    importerWindow->exec();
    // The window shows why a text was not imported and stays open for another try: closed
    // without a tree, the user cancelled it.
    if (!importerWindow || !importerWindow->GetImportedTree()) {
        importerWindow.reset();
        return;
    }
    // The imported tree (and the range trees it points into) goes with this import alone: a
    // later import window is another one.
    std::shared_ptr<HandHistoryImporterWindow> window(importerWindow.release());
    QTimer::singleShot(0, this, [this, window] {
        const backend::serialization::EvFeInternalTreeMemento& imported =
            window->GetImportedTree()->get();
        // The imported tree's ranges go into the analysis document in place of the tree's.
        bool admitted = true;
        guarded([&] {
            if (const auto problem = mainModelController.EvFeDocumentLimitProblem(imported)) {
                admitted = false;
                throw std::runtime_error(
                    limitRefusal::sentence(tr("The hand history was not imported"),
                                           tr("the analysis"), *problem)
                        .toStdString());
            }
        });
        if (!admitted) return;
        // A run still going (or one that has ended but not left the tree yet) is stopped and
        // waited for by the load; a refused load shows its message.
        if (!loadTree(imported, RangeWindowsOnLoad::Close)) return;
        refreshQML(0.0, 0.0, 1.0);
        moveToRootNodeAndStoreMementoUsingSingleShot();
    });
}

void EVFEViewControllerPrivate::releaseNodeRanges() {
    closeHandMatrixHoverWidgets(IgnoreAltKey);
    closeHandRangeManipulationViewControllers();
    pointAtRootRangeOfPlayer0();
}

void EVFEViewControllerPrivate::pointAtRootRangeOfPlayer0() {
    backend::range::TreeRangeNode* root = &rootRangeOfPlayer0(*treeModel);
    nodeRangeController.SetRangeNode(root);
    for (RangeWindow& entry : rangeWindows) {
        if (entry.closing && entry.window) entry.controller->SetRangeNode(root);
    }
}

bool EVFEViewControllerPrivate::loadTree(
    const backend::serialization::EvFeInternalTreeMemento& memento, RangeWindowsOnLoad windows) {
    stopEvaluation();
    closeHandMatrixHoverWidgets(IgnoreAltKey);
    if (windows == RangeWindowsOnLoad::Close) closeHandRangeManipulationViewControllers();
    pointAtRootRangeOfPlayer0();
    // Snapshots of the tree shown so far take no position of the next one.
    snapshotsAwaitingPlacement.clear();
    bool loaded = true;
    guarded([&] {
        loaded = false;
        treeModel->LoadFromMemento(memento);
        loaded = true;
    });
    // The range trees were replaced (or stayed, when the memento was refused).
    pointAtRootRangeOfPlayer0();
    followRangeWindows();
    // A loaded tree carries no figures (a refused one keeps the tree and its figures).
    if (loaded) freshness->Clear();
    return loaded;
}

void EVFEViewControllerPrivate::moveToRootNodeAndStoreMementoUsingSingleShot() {
    QTimer::singleShot(0, this, [this] {
        placeRoot();
        storeMemento();
    });
}

void EVFEViewControllerPrivate::moveToRootNodeAndStoreUIMementoUsingSingleShot(
    const Snapshot& snapshot) {
    const Snapshot* address = &snapshot;
    awaitingUIMemento.insert(address);
    QTimer::singleShot(0, this, [this, address] {
        // Only while the snapshot is still in the history.
        if (awaitingUIMemento.erase(address) == 0) return;
        placeRoot();
        storeUIMemento(*address);
    });
}

void EVFEViewControllerPrivate::loadMemento(const Snapshot& snapshot) {
    if (snapshot.evFeMemento == nullptr) return;
    // Tree and history must agree: a running evaluation is stopped and the snapshot applied.
    stopEvaluation();
    applySnapshot(snapshot);
}

void EVFEViewControllerPrivate::applySnapshot(const Snapshot& snapshot) {
    if (snapshot.evFeMemento == nullptr || isEvaluationActive()) return;
    if (!loadTree(*snapshot.evFeMemento, RangeWindowsOnLoad::Follow)) {
        showReplacedTree(readCanvas());
        return;
    }
    const auto found = uiMementos.find(&snapshot);
    if (found != uiMementos.end()) {
        // Where the user saw this tree.
        cancelRootPlacement();
        showReplacedTree(found->second);
    } else {
        showReplacedTree(UIMemento{0.0, 0.0, 1.0});
        moveToRootNodeAndStoreUIMementoUsingSingleShot(snapshot);
    }
}

}  // namespace ui
