#pragma once

// The logic of ui::BoardHitViewController: widgets, evaluation control, players and columns,
// schemas, board images (boardHitViewController.cpp), and the mouse, context menus, tutorial
// tool tip and matrix hover (boardHitViewControllerEvents.cpp). Included by those two files and
// by the panel's tests, viewer and benchmark only.
//
// The panel owns this object (not as a QObject child) and destroys it before its child widgets;
// the child widgets carry object names, by which tests find them.

#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QString>
#include <array>
#include <exception>
#include <map>
#include <memory>
#include <vector>

#include "backend/intensiveCalculations/handStrength/boardHitEvaluation.h"
#include "backend/range/handRange.h"
#include "backend/range/tree/tree.h"
#include "ui/model/playerCount.h"
#include "ui/view/boardHit/boardHitViewController.h"
#include "ui/view/cards/cardFactory.h"

class QAction;
class QCheckBox;
class QComboBox;
class QEvent;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QMovie;
class QPushButton;
class QQuickWidget;

namespace ui {

class BoardHitSceneInterface;
class BoardHitSchemaDropdown;
class BoardHitTreeModel;
class ColumnSelectionView;
class HandMatrixGroupModel;
class HandMatrixHoverFastWidget;
class HandRangeWeightGroupModel;
class InstantOpenWidgetToolTipManager;
class ResultFreshness;
class SimpleHoverFastWidget;
class StatsModel;

class BoardHitViewControllerPrivate : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool evaluationRunning READ isEvaluationRunning NOTIFY evaluationRunningChanged)

public:
    // What the cells show; the show-mode dropdown's entries carry it as item data, the ones with
    // equities only while "with equity" is checked.
    enum class ShowMode {
        Combinations,
        HitFrequencies,
        CombinationsAndHitFrequencies,
        Equities,
        CombinationsAndEquities,
        HitFrequenciesAndEquities,
    };

    // Tool-tip subjects: the widget the tutorial tool tip explains.
    enum ToolTipSubject {
        EvaluateButtonSubject = 0,
        EquityCheckBoxSubject = 1,
        CurrentBoardButtonSubject = 2,
        FlopButtonSubject = 3,
        TurnButtonSubject = 4,
        RiverButtonSubject = 5,
        TreeSubject = 6,
    };

    BoardHitViewControllerPrivate(BoardHitEvaluationModel& model, const PlayerNameModel& names,
                                  const CardSelectionTableModel& cards,
                                  MainModelController& controller, BoardHitViewController& q);
    // Writes the tree into its own schema row, stores the schemas, cancels the evaluation and
    // deletes the scene and the pop-ups, which call back into this object.
    ~BoardHitViewControllerPrivate() override;

    // The private part of a panel (for the panel's own tests, viewer and benchmark).
    static BoardHitViewControllerPrivate& From(BoardHitViewController& panel) { return *panel.d; }

    bool isEvaluationRunning() const { return evaluationRunning; }
    // At most two players checked, the current board as target and no equities.
    bool instantEvaluationActive() const;
    void updateShowModeDropdown();
    void refreshQML();
    void updateEvaluationButtonAppearanceWhileIdle();
    void updateSchemaByIndex(const QModelIndex& index);
    void saveTreeModelToSchema(const QModelIndex& index);
    void saveTreeModelToCurrentSchema();
    void storeSchemasToSettings();
    bool isCurrentSchemaModelReadonly() const;
    void updateStyle();
    // The mode of the dropdown's current entry, and whether it shows equities.
    ShowMode currentShowMode() const;
    bool currentShowModeHasEquities() const;

    // Mouse, tool tips and hover.
    void mouseMoveEvent(QMouseEvent* event);
    SimpleHoverFastWidget* createTutorialSelectionToolTip();
    HandMatrixHoverFastWidget* createToolTipContent();
    QString getSelectionGroupToolTipLabel() const;
    void updateSelectTooltip();
    void updateMatrixHover();
    bool shouldMatrixHoverBeOpen() const;
    bool shouldTutorialSelectionToolTipBeOpen() const;

    Q_INVOKABLE void reactToTreeViewToolTipEvent(QModelIndex idx, int playerID);
    Q_INVOKABLE void reactToTreeViewMouseMoveEvent(QModelIndex idx, int playerID);
    Q_INVOKABLE void reactToTreeViewMouseClickEvent(int button, QModelIndex idx, int playerID);

signals:
    void evaluationRunningChanged();

public slots:
    void showPlayerContextMenu(QModelIndex idx, int playerID);
    void showGeneralContextMenu(QModelIndex idx);
    std::vector<std::unique_ptr<QAction>> createPlayerContextMenuActions(QModelIndex idx,
                                                                         int playerID);

private slots:
    void toggleEvaluation();
    void reactOnFinishedEvaluation(
        backend::intensiveCalculations::MultiPlayerDetailHandEvaluationsWithCustomSums results);
    void reactOnFailedEvaluation(const QString& message);
    void updateBoardImages();
    void setCheckedBoardButton(QPushButton* buttonToClick);
    // One of the four target buttons; any other widget is reported as an error and changes
    // nothing.
    void setTargetNumberOfBoardCardsByButton(QPushButton* clickedButton);

private:
    // Runs the work of a slot (or of a call from the scene): what it throws is reported like a
    // failed evaluation and goes no further, since Qt's event loop cannot carry exceptions.
    template <class Work>
    void guarded(Work&& work);
    // The warning box of the panel (a failed evaluation, an error in a slot).
    void reportError(const QString& message);
    void buildRows();
    // The street buttons beside the evaluate button and the equity box where the row has room
    // for all of them, else on a line of their own below: never drawn over each other.
    void placeStreetButtons();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void connectSignals();
    // The panel's own re-evaluation after a change (see instantEvaluationActive): starts one
    // when none runs, and starts a running one again on the new inputs.
    void instantStep();
    // The same, unless an evaluation was started since the job number was read (one change,
    // one start).
    void instantStepUnlessStartedSince(int jobBefore);
    void startEvaluation();
    void endRunning();
    // Another document is shown: the figures go (the cells are blank, as before any evaluation)
    // and an evaluation of the previous document's inputs stops; instant evaluation starts on the
    // document's own.
    void clearResults();
    void sendDisplayParameters();
    void onPlayerCheckStateChanged(int player, bool checked);
    void onPlayerRangesUpdated(const std::map<int, const backend::range::HandRange*>& ranges);
    void onRangeChanged(int player);
    // Whether the player's range differs from the one seen last; remembers it.
    bool takeRangeEdit(int player);
    int checkedPlayerCount() const;
    QModelIndex selectedSchemaIndex() const;
    QModelIndex sceneIndexAtCursor() const;
    int hoveredNodeType() const;

public:
    BoardHitViewController& q;
    const PlayerNameModel& playerNames;
    std::map<int, bool> playersToEvaluate;
    BoardHitTreeModel& treeModel;
    BoardHitEvaluationModel& evaluationModel;
    ColumnSelectionView* playerCheckBoxes = nullptr;
    const CardSelectionTableModel& cardsModel;
    bool evaluationRunning = false;
    // Whether the figures belong to the current ranges, board and dead cards (a child of the
    // panel); the input revision the running (or last) evaluation was started for.
    ResultFreshness* freshness = nullptr;
    int startedRevision = 0;
    QMovie* loadingAnimation = nullptr;
    QPushButton* currentBoardButton = nullptr;
    QPushButton* flopButton = nullptr;
    QPushButton* turnButton = nullptr;
    QPushButton* riverButton = nullptr;
    QPushButton* evaluateButton = nullptr;
    int targetNumberOfBoardCards = 0;
    std::unique_ptr<HandMatrixGroupModel> hoverGroupModel;
    std::unique_ptr<HandRangeWeightGroupModel> hoverWeightGroupModel;
    std::unique_ptr<StatsModel> hoverStats;
    backend::range::Tree hoverTree;
    // Persistent: a new tree (schema switch) leaves it invalid instead of pointing into the old.
    QPersistentModelIndex hoveredIndex;
    int hoveredPlayer = -1;
    QCheckBox* equityCheckBox = nullptr;
    QComboBox* showModeDropdown = nullptr;
    MainModelController& mainModelController;
    QQuickWidget* scene = nullptr;
    // The scene's context property "panelRequests" (a child of this object).
    BoardHitSceneInterface* sceneInterface = nullptr;
    QLabel* spacerLabel = nullptr;
    QWidget* topRow = nullptr;
    QGridLayout* topLayout = nullptr;
    QWidget* targetRow = nullptr;
    bool streetButtonsWrapped = false;
    CardFactory cardFactory;
    std::array<QPixmap, 4> boardImages;
    InstantOpenWidgetToolTipManager* matrixHoverManager = nullptr;
    InstantOpenWidgetToolTipManager* tutorialManager = nullptr;
    int toolTipSubject = TreeSubject;
    BoardHitSchemaDropdown* schemaDropdown = nullptr;
    QCheckBox* hideEmptyRowsCheckBox = nullptr;
    QHBoxLayout* sceneRowLayout = nullptr;
    backend::range::TreeRangeNode* parentRangeNode = nullptr;
    backend::range::TreeRangeNode* rangeToDisplayNode = nullptr;
    // Each player's range as the range-change handler saw it last (empty without a node).
    std::array<backend::range::HandRange, NUMBER_OF_PLAYERS> seenRanges;
};

template <class Work>
void BoardHitViewControllerPrivate::guarded(Work&& work) {
    try {
        work();
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()));
    }
}

}  // namespace ui
