#pragma once

// The logic of ui::BoardHitViewController: widgets, evaluation control, players and columns,
// schemas, board images (boardHitViewController.cpp), and the mouse, context menus, tutorial
// tool tip and matrix hover (boardHitViewControllerEvents.cpp).

#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "backend/intensiveCalculations/handStrength/boardHitEvaluation.h"
#include "backend/range/handRange.h"
#include "backend/range/tree/tree.h"
#include "ui/view/boardHit/boardHitViewController.h"
#include "ui/view/cards/cardFactory.h"

class QAction;
class QCheckBox;
class QComboBox;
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
    // The show-mode options (translation context ui::BoardHitViewControllerPrivate) with the
    // display mode each passes to the tree model.
    static const char* const ONLY_COMBINATIONS_OPTION;
    static const char* const ONLY_FREQUENCIES_OPTION;
    static const char* const ONLY_EQUITIES_OPTION;
    static const char* const COMBINATIONS_AND_FREQUENCIES_OPTION;
    static const char* const FREQUENCIES_AND_EQUITIES_OPTION;
    static const char* const COMBINATIONS_AND_EQUITIES_OPTION;
    static const std::array<const char*, 3> WITHOUT_EQUITIES_OPTIONS;
    static const std::array<const char*, 3> WITH_EQUITIES_OPTIONS;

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
    // Writes the tree into its own schema row, stores the schemas, cancels the evaluation.
    ~BoardHitViewControllerPrivate() override;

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
    void setTargetNumberOfBoardCardsByButton(QPushButton* clickedButton);

private:
    void buildRows();
    void connectSignals();
    // The panel's own re-evaluation after a change (see instantEvaluationActive): starts one
    // when none runs, and starts a running one again on the new inputs.
    void instantStep();
    // The same, unless an evaluation was started since the job number was read (one change,
    // one start).
    void instantStepUnlessStartedSince(int jobBefore);
    void startEvaluation();
    void endRunning();
    void applyShowMode(const QString& text);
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
    BoardHitTreeModel* treeModel = nullptr;
    BoardHitEvaluationModel& evaluationModel;
    ColumnSelectionView* playerCheckBoxes = nullptr;
    const CardSelectionTableModel* cardsModel = nullptr;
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
    std::array<backend::range::HandRange, 10> seenRanges;
};

}  // namespace ui
