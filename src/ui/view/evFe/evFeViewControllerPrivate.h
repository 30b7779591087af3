#pragma once

// The logic of ui::EVFEViewController (see there): the tree model, the scene and its loads, the
// edits the scene asks for, the range hover and range window of a node, the evaluation, new
// trees, imports and the document history.
//
// The evaluation reads the tree on a worker thread. Whatever changes the tree first stops the
// run and waits for it; hovers and range windows are closed when a run starts and stay closed
// while it runs. Before a node is removed or the tree is replaced, hovers and range windows close
// and the node range controller moves to player 0's root range, so that nothing shows a range
// that goes; a range window open while a snapshot of the analysis is applied (undo, redo) moves
// to its node in the restored tree instead, and closes when that tree has no such node.
//
// Included by evFeViewController.cpp and the view's tests and benchmark only. The view owns this
// object (not as a QObject child) and destroys it before its child widgets; the scene widget
// carries the object name "evFeScene", by which tests find it.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/model/evFe/evFeTreeModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/view/evFe/evFeViewController.h"
#include "ui/view/handMatrixHover/handMatrixHoverWidgets.h"

class QQuickItem;
class QQuickWidget;

namespace backend::serialization {
struct MainHistorySnapshot;
}

namespace ui::qmlScene {
struct Contract;
}

namespace ui {

class EVFECalculationModel;
class EVFESceneInterface;
class EVFEViewController;
class HandHistoryImporterWindow;
class HandRangeManipulationViewController;
class HoverDismissal;
class MainModelController;
class PlayerNameModel;
class ResultFreshness;

class EVFEViewControllerPrivate : public QObject {
    Q_OBJECT

public:
    using Snapshot = backend::serialization::MainHistorySnapshot;

    // The canvas position and zoom recorded for one history snapshot.
    struct UIMemento {
        double x = 0.0;
        double y = 0.0;
        double scale = 1.0;
    };
    enum CloseAltBehavior { RespectAltKey = 0, IgnoreAltKey = 1 };

    static const QUrl& defaultSceneSource();
    // The scene that new views load (tests may replace it).
    static QUrl& sceneSource();
    // What the view needs of its scene's root: the canvas item, the evaluation flag and the
    // signals of the user's actions, each bound to its slot here; what the view asks of the
    // scene goes through sceneInterface. (The root's "followsModelRows" is optional: a scene
    // without it is loaded again for every edit.)
    static const qmlScene::Contract& sceneContract();

    EVFEViewControllerPrivate(EVFEViewController& viewWidget,
                              MainModelController& mainModelController,
                              const PlayerNameModel& playerNameModel,
                              EVFECalculationModel& calculationModel);
    ~EVFEViewControllerPrivate() override;

    // The private part of a view (for the view's own tests and benchmarks).
    static EVFEViewControllerPrivate& From(EVFEViewController& view) { return *view.d; }

    void updateStyle();
    // The canvas item of the loaded scene (its item named "canvas"); null without a scene.
    QQuickItem* getCanvasNode() const;
    // The canvas position, (0, 0, 1) without a canvas.
    UIMemento readCanvas() const;
    // Queues a full load of the scene that restores the canvas position.
    void refreshQML(double x, double y, double scale);
    void refreshQML(const UIMemento& position) {
        refreshQML(position.x, position.y, position.scale);
    }
    // Whether the loaded scene follows the tree model's row signals (its root's
    // "followsModelRows"): edits reach it through the model, and it is not loaded again for
    // them.
    bool sceneFollowsModel() const;
    // After an edit of the tree model: a scene that follows the model shows it already and keeps
    // its canvas; any other is loaded again at the position.
    void showEditedTree(const UIMemento& position);
    // After the tree model took another tree (a snapshot): the canvas moves to the position
    // (queued, as a load would be); a scene that does not follow the model is loaded again.
    void showReplacedTree(const UIMemento& position);

    // Whether an evaluation runs or a stopped one has not yet returned from the tree.
    bool isEvaluationActive() const;

    // Shows the root at the left tenth of the view, vertically centred, at zoom 1 (the tree grows
    // to the right and down from it). A view that has no size yet (its tab never shown) places
    // the root once it has one, whatever scene loads come in between.
    void placeRoot();

    EVFEViewController& viewWidget;
    MainModelController& mainModelController;
    const PlayerNameModel& playerNameModel;
    EVFECalculationModel& calculationModel;
    std::unique_ptr<EVFETreeModel> treeModel;
    HandRangeModelController nodeRangeController;
    QQuickWidget* quickWidget = nullptr;
    // The scene's context property "viewRequests" (a child of this object).
    EVFESceneInterface* sceneInterface = nullptr;
    std::map<const Snapshot*, UIMemento> uiMementos;
    // Whether the nodes' figures belong to the tree as it is (a child of this object, the
    // scene's context property "resultFreshness"): an edit leaves them out of date until the
    // next evaluation; a tree that replaces the shown one (new, imported, a snapshot) brings
    // none. The input revision the running (or last) evaluation was started for.
    ResultFreshness* freshness = nullptr;
    int startedRevision = 0;
    HandMatrixHoverWidget hoverWidget;
    // Closes the hover when the view is hidden (another tab in front) and on Escape (a child of
    // this object).
    HoverDismissal* hoverDismissal = nullptr;
    bool rangesChangedViaPopup = false;
    std::unique_ptr<HandHistoryImporterWindow> importerWindow;

    // A node's range window. It edits through a range controller of its own (a child of the
    // window), so that a hover of another node never moves it, and finds its node again by the
    // node's identity once a snapshot has replaced the tree (the restored tree's nodes are the
    // same nodes as the stored ones, whatever place or siblings they have there), checked against
    // the node's kind and player; a tree without that node closes it. Its title names the node.
    // A closing window's controller rests on player 0's root range until the window is gone.
    struct RangeWindow {
        QPointer<HandRangeManipulationViewController> window;
        // The window as the object its destroyed signal names (compared, never followed).
        const QObject* identity = nullptr;
        HandRangeModelController* controller = nullptr;
        backend::evFe::NodeIdentity node = 0;
        int nodeType = 0;
        int player = 0;
        bool closing = false;
    };
    std::vector<RangeWindow> rangeWindows;
    // Set while open range windows move to their nodes in a tree that replaced the shown one.
    bool movingRangeWindows = false;

    // Replaced tree models the loaded scene may still read; they go at the next load.
    std::vector<std::unique_ptr<EVFETreeModel>> retiredTreeModels;
    // Snapshots shown without a canvas position whose position is still to be recorded.
    std::set<const Snapshot*> awaitingUIMemento;
    // Whether the root is still to be placed (placeRoot) once the view has a size.
    bool rootPlacementPending = false;
    // Snapshots stored while the root waited for its place: they record the position where the
    // root is placed (never one where the tree is out of sight).
    std::set<const Snapshot*> snapshotsAwaitingPlacement;
    std::function<Qt::KeyboardModifiers()> keyboardModifiers;
    QUrl source;

    // The scene widget's first show and resizes place a root that waits for them.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void ActivateQuickView();

private slots:
    void onAddClicked(int modelIdx, QString actions);
    void onRemoveClicked(int modelIdx);
    void onRangeButtonClicked(int nodeIdx);
    void onShowPopup(int nodeIdx, double x, double y);
    void onHidePopup();
    void onRaiseSizeChanged(int nodeIdx, double raiseSizeTo);
    void onBoardCardsChanged(int nodeIdx, QVariant boardCards);
    // Stores the tree as a history step; false when the history holds it already (nothing
    // changed).
    bool storeMemento();
    void storeUIMemento(const backend::serialization::MainHistorySnapshot& snapshot);
    void loadMemento(const backend::serialization::MainHistorySnapshot& snapshot);
    void onToggleEvaluationClicked();
    void onImportClicked();
    void onNewTreeClicked(double smallBlind, double bigBlind, int numberOfPlayers, double potSize,
                          QVariant stackSizes, QString currencySymbol);
    void onRangesChangedViaPopup();

private:
    void initializeWidgets();
    void connectSignals();
    // Gives the model the analysis document's limit check.
    void checkLimitsOf(EVFETreeModel& model);
    // Refuses edits of a node's range through the controller that would take the analysis
    // beyond what its document reads back.
    void guardRangeEdits(HandRangeModelController& controller);
    void buildDefaultTree();
    void loadScene(const UIMemento& position);
    void closeHandMatrixHoverWidgets(CloseAltBehavior behavior);
    void closeHandRangeManipulationViewControllers();
    // After the tree was replaced by a snapshot: each open range window moves to its node in the
    // new tree, or closes when the tree has no such node.
    void followRangeWindows();
    // The window's node in the current tree; null when the tree has no such node.
    const backend::evFe::TreeNode* windowNode(const RangeWindow& entry) const;
    // The range the window's node holds in the current tree; null when the node is not there.
    backend::range::TreeRangeNode* rangeOfWindowNode(const RangeWindow& entry);
    // Gives each open range window the title of its node as the tree shows it now.
    void retitleRangeWindows();
    // Closes the window; its controller rests on player 0's root range until the window has gone.
    void closeRangeWindow(RangeWindow& entry);
    // Drops the entries of windows that have gone (the one going now among them).
    void forgetGoneRangeWindows(QObject* gone);
    void moveToRootNodeAndStoreMementoUsingSingleShot();
    void moveToRootNodeAndStoreUIMementoUsingSingleShot(const Snapshot& snapshot);
    void applySnapshot(const Snapshot& snapshot);
    void updateHandRangeModelController(int row);
    // Centres the canvas on the node of the row (a view without a size stays as it is).
    void centreOn(int row);
    // Places the root when it waits and the view has a size; the snapshots stored meanwhile
    // record that position.
    void placePendingRoot();
    // A position restored or chosen otherwise replaces a placement still to come.
    void cancelRootPlacement();
    // Stops a running evaluation and waits until it has left the tree.
    void stopEvaluation();
    // Closes hovers and range windows and points the node range controller at player 0's root
    // range: nothing shows a range that is about to go.
    void releaseNodeRanges();
    // The hover's range controller and those of closing range windows rest on player 0's root
    // range of the current tree.
    void pointAtRootRangeOfPlayer0();
    // Loads a memento into the tree; a refused one leaves the tree and shows its message. Open
    // range windows follow their nodes into the loaded tree (a snapshot of the same analysis) or
    // close (another tree).
    enum class RangeWindowsOnLoad { Follow, Close };
    bool loadTree(const backend::serialization::EvFeInternalTreeMemento& memento,
                  RangeWindowsOnLoad windows);
    void setEvaluationRunningInScene(bool running);
};

}  // namespace ui
