/*
 * Builds the window that edits a range and ties its parts together: hand matrix, range text,
 * percentage and weight inputs, suit table, selectors, the tree of the range's groups and the
 * panel of custom ranges. The widgets work on models taken from the range controller, so they meet
 * in those models rather than in each other. A row selected in the range tree becomes the
 * controller's active range. Completed edits end in snapshotRecommended, and two flags hold back
 * the recommendation for an edit that was refused. The window can also remember the selected tree
 * row per history snapshot and select it again later.
 */
#include "ui/view/rangeManipulation/handRangeManipulationViewController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "backend/range/handRange.h"
#include "backend/range/tree/rangeColorFunctions.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/exception/exceptions.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handMatrix/handMatrixSimpleModel.h"
#include "ui/model/handMatrix/suitTableModels.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeManipulationFunctionModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/model/handRange/handStrengthSelectorTreeModel.h"
#include "ui/model/handRange/rangeColors.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/handMatrix/handMatrixItemDelegates.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handMatrix/suitTableItemDelegates.h"
#include "ui/view/handStrength/handStrengthSelectorTreeView.h"
#include "ui/view/rangeDelegates/handRangeDelegates.h"
#include "ui/view/rangeInput/handRangeNumberWidgets.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"
#include "ui/view/rangeInput/handRangeWeightGroupWidgets.h"
#include "ui/view/rangeManipulation/extendedDockWidget.h"
#include "ui/view/rangeManipulation/handRangeManipulationViewControllerPrivate.h"
#include "ui/view/rangeTree/customRangeTreeViewController.h"
#include "ui/view/rangeTree/groupColorSelectionDialog.h"
#include "ui/view/rangeTree/handRangeTreeView.h"
#include "ui/view/styledWidgets/iconButton.h"

namespace ui {

using backend::range::ColorPair;
using backend::range::TreeNode;
using backend::range::TreeNodeType;
using backend::range::TreeRangeNode;

namespace {

// Reads the node behind a tree index from its UserRole data. The node type is checked before the
// downcast, so a folder, like an invalid index, gives null, and callers have to test for that.
TreeRangeNode* rangeAt(const QModelIndex& index) {
    auto* node = index.data(Qt::UserRole).value<TreeNode*>();
    if (node == nullptr || node->GetNodeType() != TreeNodeType::Range) return nullptr;
    return static_cast<TreeRangeNode*>(node);
}

// The central part's scroll area. It asks for the width its content needs (the hand matrix, the
// action bar's buttons, the range text), and room for a vertical scroll bar: the window's layout
// gives that width to the central part before the side docks, so that the matrix opens whole,
// never scrolled sideways, and the docks take what is left (they scroll themselves).
class RangeWindowCentralArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // Takes the larger of the scroll area's own hint and the width the content needs. For content
    // 700 wide, no frame and a scroll bar 17 wide the result is 717. The scroll bar's width is
    // counted even while the bar is hidden, so that its appearance does not cut into the content.
    // Without a content widget the base hint stands.
    QSize minimumSizeHint() const override {
        QSize hint = QScrollArea::minimumSizeHint();
        if (const QWidget* content = widget()) {
            const int needed = content->minimumSizeHint().width() + 2 * frameWidth() +
                               verticalScrollBar()->sizeHint().width();
            hint.setWidth(std::max(hint.width(), needed));
        }
        return hint;
    }
};

}  // namespace

// ----- Companion -----

HandRangeManipulationViewControllerPrivate::HandRangeManipulationViewControllerPrivate(
    HandRangeManipulationViewController& window, HandRangeModelController& controller,
    HandRangeTreeModel* treeModel, CustomRangeTreeModelController& customController)
    : q(&window),
      controller(controller),
      treeModel(treeModel),
      customController(customController),
      statsModel(controller.GetStatsModel()) {}

// Creates the central part and the panels that createDocks later puts into docks, and binds them
// to the controller's models. The custom range panel is not made here: the constructor creates it
// beforehand. Widgets get a parent on creation, which deletes them with the window.
void HandRangeManipulationViewControllerPrivate::createWidgets() {
    auto* central = new QWidget(q);
    auto* centralLayout = new QVBoxLayout(central);

    // The hand matrix.
    auto* matrixContainer = new QWidget(central);
    auto* matrixLayout = new QHBoxLayout(matrixContainer);
    matrixView = new HandMatrixView(matrixContainer);
    matrixView->setObjectName(QStringLiteral("rangeMatrix"));
    matrixDelegate = new HandMatrixItemGroupDelegate(matrixView);
    // A view does not take ownership of its delegate. The delegate lives as a child of the view
    // and is kept in a member, because connectSignals and the greying of other groups need it
    // again.
    matrixView->setItemDelegate(matrixDelegate);
    matrixView->setModel(controller.GetMatrixGroupModel());
    matrixView->resizeColumnsToContents();
    matrixView->resizeRowsToContents();
    matrixLayout->addWidget(matrixView);
    // Stretch 9 here against 2 for the range text: spare height goes mostly to the matrix, while
    // the rows added with 0 stay near their preferred height.
    centralLayout->addWidget(matrixContainer, 9);

    // The action bar.
    auto* actionBar = new QWidget(central);
    auto* actionLayout = new QHBoxLayout(actionBar);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    undoButton =
        new StyledIconButton(QStringLiteral(":/resources/undo.svg"), tr("undo"), actionBar);
    redoButton =
        new StyledIconButton(QStringLiteral(":/resources/redo.svg"), tr("redo"), actionBar);
    clearButton =
        new StyledIconButton(QStringLiteral(":/resources/remove.svg"), tr("clear"), actionBar);
    addRemainderButton = new StyledIconButton(QStringLiteral(":/resources/plus.svg"),
                                              tr("add remainder"), actionBar);
    inverseButton = new StyledIconButton(QStringLiteral(":/resources/blackwhite.svg"),
                                         tr("inverse"), actionBar);
    for (QPushButton* button :
         {static_cast<QPushButton*>(undoButton), static_cast<QPushButton*>(redoButton),
          static_cast<QPushButton*>(clearButton), static_cast<QPushButton*>(addRemainderButton),
          static_cast<QPushButton*>(inverseButton)}) {
        actionLayout->addWidget(button);
    }
    centralLayout->addWidget(actionBar, 0);

    // The range text.
    auto* textContainer = new QWidget(central);
    auto* textLayout = new QVBoxLayout(textContainer);
    textLayout->setContentsMargins(0, 0, 0, 0);
    multiLine = new HandRangeMultiLine(textContainer);
    multiLine->setObjectName(QStringLiteral("rangeText"));
    multiLine->SetModel(controller.GetTextModel());
    textLayout->addWidget(multiLine);
    centralLayout->addWidget(textContainer, 2);

    statsLabel = new QLabel(central);
    statsLabel->setObjectName(QStringLiteral("statistics"));
    centralLayout->addWidget(statsLabel, 0);

    percentageSlider = new HandRangeInputSlider(central);
    percentageSlider->setObjectName(QStringLiteral("percentageSlider"));
    percentageSlider->SetModel(controller.GetNumberInputModel());
    centralLayout->addWidget(percentageSlider, 0);

    auto* numbers = new QWidget(central);
    auto* numbersLayout = new QHBoxLayout(numbers);
    numbersLayout->setContentsMargins(0, 0, 0, 0);
    lowerInput = new HandRangeNumberInput(HandRangeNumberInput::Lower, numbers);
    lowerInput->setObjectName(QStringLiteral("lowerPercentage"));
    lowerInput->SetModel(controller.GetNumberInputModel());
    upperInput = new HandRangeNumberInput(HandRangeNumberInput::Upper, numbers);
    upperInput->setObjectName(QStringLiteral("upperPercentage"));
    upperInput->SetModel(controller.GetNumberInputModel());
    numbersLayout->addWidget(lowerInput);
    numbersLayout->addWidget(upperInput);
    centralLayout->addWidget(numbers, 0);

    closeButton = new QPushButton(tr("Close window"), central);
    centralLayout->addWidget(closeButton, 0);
    q->setCentralWidget(central);

    // The tree panel.
    treePanel = new QWidget(q);
    treePanel->setObjectName(QStringLiteral("treeWrapper"));
    // The selector names the panel's object name, so the style holds for this panel and does not
    // spread to its children. Renaming the object would drop the style.
    treePanel->setStyleSheet(
        QStringLiteral("#treeWrapper {background-color:transparent; border-style: none;}"));
    auto* treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(0);
    addColorGroupButton = new StyledIconButton(QStringLiteral(":/resources/plus.svg"),
                                               tr("add color group"), treePanel);
    addColorGroupButton->setToolTip(tr("Add a new color group directly below top range"));
    treeLayout->addWidget(addColorGroupButton);
    treeLayout->addSpacing(5);
    treeView = new HandRangeTreeView(treePanel);
    treeView->setObjectName(QStringLiteral("rangeTree"));
    treeView->setItemDelegate(new HandRangeTreeItemGroupDelegate(true, treeView));
    treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without a range tree the view gets no model and therefore no selection model.
    // getSelectedItem tests for this, and connectSignals returns before it touches the selection
    // model.
    if (treeModel != nullptr) {
        treeView->setModel(treeModel);
        treeView->expandAll();
    }
    treeLayout->addWidget(treeView);
    auto* treeButtons = new QWidget(treePanel);
    auto* treeButtonLayout = new QHBoxLayout(treeButtons);
    treeButtonLayout->setSpacing(0);
    addSubgroupButton = new StyledIconButton(QStringLiteral(":/resources/plus.svg"),
                                             tr("add subgroup"), treeButtons);
    addSubgroupButton->setToolTip(tr("Add a new color group below the selected group"));
    renameButton =
        new StyledIconButton(QStringLiteral(":/resources/pen.svg"), tr("rename"), treeButtons);
    renameButton->setToolTip(tr("Rename the selected range or group"));
    colorizeButton = new StyledIconButton(QStringLiteral(":/resources/pallette.svg"),
                                          tr("colorize"), treeButtons);
    colorizeButton->setToolTip(
        tr("Recolorize the selected color group. (Top-level ranges cannot be recolorized)"));
    removeButton =
        new StyledIconButton(QStringLiteral(":/resources/remove.svg"), tr("remove"), treeButtons);
    removeButton->setToolTip(tr("Remove this group and all its child groups."));
    for (QPushButton* button :
         {static_cast<QPushButton*>(addSubgroupButton), static_cast<QPushButton*>(renameButton),
          static_cast<QPushButton*>(colorizeButton), static_cast<QPushButton*>(removeButton)}) {
        treeButtonLayout->addWidget(button);
    }
    treeLayout->addWidget(treeButtons);

    // The weight-group panel.
    weightPanel = new QWidget(q);
    auto* weightLayout = new QVBoxLayout(weightPanel);
    weightList = new HandRangeWeightGroupListView(weightPanel);
    weightList->setObjectName(QStringLiteral("weightGroups"));
    weightList->setItemDelegate(new HandRangeWeightGroupListItemDelegate(weightList));
    // List, spin box and slider share one model, so a weight changed in one of them shows in the
    // others through the model's signals.
    weightList->setModel(controller.GetWeightGroupModel());
    weightSpinBox = new HandRangeWeightGroupSpinBox(weightPanel);
    weightSpinBox->setObjectName(QStringLiteral("weight"));
    weightSpinBox->setModel(controller.GetWeightGroupModel());
    weightSlider = new HandRangeWeightGroupSlider(weightPanel);
    weightSlider->setObjectName(QStringLiteral("weightSlider"));
    weightSlider->setModel(controller.GetWeightGroupModel());
    weightLayout->addWidget(weightList, 0);
    weightLayout->addWidget(weightSpinBox, 1);
    weightLayout->addWidget(weightSlider, 1);
    auto* shares = new QWidget(weightPanel);
    auto* sharesLayout = new QHBoxLayout(shares);
    sharesLayout->setContentsMargins(0, 0, 0, 0);
    // The percentage is captured by value, since the loop variable is gone by the time of a click.
    // In the label the second percent sign has no digit after it, so arg leaves it alone and the
    // text reads "25%".
    for (int percentage : {25, 50, 75}) {
        auto* button = new QPushButton(QStringLiteral("%1%").arg(percentage), shares);
        connect(button, &QPushButton::clicked, this,
                [this, percentage] { setParentWeightPercentage(percentage); });
        sharesLayout->addWidget(button, 1);
    }
    sharesLayout->addWidget(
        new QLabel(QStringLiteral(" ") + tr("of") + QStringLiteral(" "), shares), 0);
    // Gets no model on purpose of its role: it is the base the share buttons multiply with, and
    // changing it leaves the weight groups untouched.
    referenceSpinBox = new HandRangeWeightGroupSpinBox(shares);
    referenceSpinBox->setObjectName(QStringLiteral("referenceWeight"));
    referenceSpinBox->setValue(100);
    sharesLayout->addWidget(referenceSpinBox, 1);
    weightLayout->addWidget(shares, 0);

    // The suit panel.
    suitPanel = new QWidget(q);
    auto* suitLayout = new QVBoxLayout(suitPanel);
    auto* suitContainer = new QWidget(suitPanel);
    auto* suitContainerLayout = new QVBoxLayout(suitContainer);
    suitContainerLayout->setContentsMargins(0, 0, 0, 0);
    suitView = new SuitTableView(suitContainer);
    suitView->setItemDelegate(new SuitSelectionTableItemDelegate(suitView));
    suitView->setModel(controller.GetSuitSelectionTableModel());
    suitContainerLayout->addWidget(suitView);
    suitLayout->addWidget(suitContainer);
    auto* suitButtons = new QGridLayout();
    suitButtons->setSpacing(0);
    suitButtons->setContentsMargins(0, 0, 0, 0);
    auto* allSuits = new QPushButton(tr("All Suits"), suitPanel);
    auto* noSuits = new QPushButton(tr("No Suits"), suitPanel);
    auto* diamonds =
        new StyledIconButton(QStringLiteral(":/resources/diamond.svg"), tr("Diamonds"), suitPanel);
    auto* hearts =
        new StyledIconButton(QStringLiteral(":/resources/heart.svg"), tr("Hearts"), suitPanel);
    auto* spades =
        new StyledIconButton(QStringLiteral(":/resources/spade.svg"), tr("Spades"), suitPanel);
    auto* clubs =
        new StyledIconButton(QStringLiteral(":/resources/club.svg"), tr("Clubs"), suitPanel);
    suitButtons->addWidget(allSuits, 0, 0);
    suitButtons->addWidget(noSuits, 0, 1);
    suitButtons->addWidget(diamonds, 1, 0);
    suitButtons->addWidget(hearts, 1, 1);
    suitButtons->addWidget(spades, 2, 0);
    suitButtons->addWidget(clubs, 2, 1);
    suitLayout->addLayout(suitButtons);
    // The icon takes six tenths of the button's preferred height: a height of 30 gives an icon
    // side of 18.
    const int iconSide = static_cast<int>(0.6 * diamonds->sizeHint().height());
    for (StyledIconButton* button : {diamonds, hearts, spades, clubs}) {
        button->setIconSize(QSize(iconSide, iconSide));
    }
    // The two text buttons take the icon buttons' preferred size as their least size, so the
    // grid's rows look even.
    allSuits->setMinimumSize(diamonds->sizeHint());
    noSuits->setMinimumSize(diamonds->sizeHint());
    SuitSelectionTableModel* suits = controller.GetSuitSelectionTableModel();
    connect(allSuits, &QPushButton::clicked, suits, &SuitSelectionTableModel::SelectAll);
    connect(noSuits, &QPushButton::clicked, suits, &SuitSelectionTableModel::UnselectAll);
    connect(diamonds, &QPushButton::clicked, suits, &SuitSelectionTableModel::SelectDiamonds);
    connect(hearts, &QPushButton::clicked, suits, &SuitSelectionTableModel::SelectHearts);
    connect(spades, &QPushButton::clicked, suits, &SuitSelectionTableModel::SelectSpades);
    connect(clubs, &QPushButton::clicked, suits, &SuitSelectionTableModel::SelectClubs);

    // The hand-strength selectors.
    selectorView = new HandStrengthSelectorTreeView(q);
    selectorView->setModel(controller.GetHandStrengthSelectorTreeModel());
}

// Wraps the five panels in docks, places them, and then puts scroll areas between the docks and
// their contents. It needs the panels of createWidgets, the custom range panel made by the
// constructor, and a central widget already set on the window.
void HandRangeManipulationViewControllerPrivate::createDocks() {
    struct DockPlan {
        const char* title;
        QWidget* content;
    };
    // The position in this array decides the dock's number, its object name and its place in the
    // window below. QT_TR_NOOP marks a title for translation, and the tr call in the loop looks it
    // up.
    const std::array<DockPlan, 5> plans{{
        {QT_TR_NOOP("Current Range with Groups"), treePanel},
        {QT_TR_NOOP("Custom Ranges"), customTreePanel},
        {QT_TR_NOOP("Suit Selection"), suitPanel},
        {QT_TR_NOOP("Selectors"), selectorView},
        {QT_TR_NOOP("Weight Groups"), weightPanel},
    }};
    for (std::size_t number = 0; number < plans.size(); ++number) {
        auto* dock = new ExtendedDockWidget(tr(plans[number].title), q);
        // QMainWindow recognises docks by object name when it saves and restores a layout, so the
        // names have to be unique and stay the same. Reordering the plans would give a saved place
        // to another panel.
        dock->setObjectName(QStringLiteral("manipulation view dock %1").arg(number));
        dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        // Movable alone: the user can drag a dock to the other side but gets no close button and
        // cannot float it. No way to reopen a dock is needed then.
        dock->setFeatures(QDockWidget::DockWidgetMovable);
        dock->setWidget(plans[number].content);
        docks[number] = dock;
    }
    q->addDockWidget(Qt::RightDockWidgetArea, docks[0]);
    q->addDockWidget(Qt::RightDockWidgetArea, docks[1]);
    q->addDockWidget(Qt::LeftDockWidgetArea, docks[2]);
    // The selectors share the suit panel's place as a tab. tabifyDockWidget also adds the dock to
    // the window, so docks[3] has no addDockWidget of its own. The weight groups follow as a
    // separate dock in the same area.
    q->tabifyDockWidget(docks[2], docks[3]);
    q->addDockWidget(Qt::LeftDockWidgetArea, docks[4]);

    // Each part scrolls where the window gives it less than its least size, so that the window
    // fits a small screen (its least size would otherwise be the sum of its parts', wider than
    // a 1024 pixels screen). With room enough nothing scrolls and the parts look as before. The
    // central part keeps the width its content needs and scrolls downwards only.
    const auto scrolling = [](QWidget* content, QWidget* parent, bool central = false) {
        auto* area = central ? new RangeWindowCentralArea(parent) : new QScrollArea(parent);
        // The area's name derives from the content's: "treeWrapper" gives "treeWrapperScroll". A
        // style sheet or a lookup by name can tell the two apart.
        area->setObjectName(content->objectName() + QStringLiteral("Scroll"));
        area->setFrameShape(QFrame::NoFrame);
        // Lets the content grow with the area. Without this it would keep its own size, and a
        // larger dock would show empty space around it.
        area->setWidgetResizable(true);
        area->setWidget(content);
        return area;
    };
    for (QDockWidget* dock : docks) dock->setWidget(scrolling(dock->widget(), dock));
    // takeCentralWidget hands the widget to the caller, so that setting the scroll area as the new
    // central widget cannot send the old content to deletion. The scroll area then becomes its
    // parent.
    QWidget* central = q->takeCentralWidget();
    q->setCentralWidget(scrolling(central, q, true));
}

// Connects the models and panels with the window's reactions. It has to run after createWidgets,
// because the tree view has a selection model only once its model is set, and before
// selectInitialRow, whose selection takes effect through the handlers connected here.
void HandRangeManipulationViewControllerPrivate::connectSignals() {
    connect(&controller, &HandRangeModelController::activeMatrixModelChanged, this,
            [this](const HandMatrixModelBase*) {
                // Model, delegate and view size are set before the columns and rows are measured,
                // because measuring to contents asks the delegate for its size hints.
                matrixView->setModel(controller.GetMatrixGroupModel());
                matrixView->setItemDelegate(matrixDelegate);
                matrixDelegate->SetViewSize(matrixView->size());
                matrixView->resizeColumnsToContents();
                matrixView->resizeRowsToContents();
            });
    connect(statsModel, &StatsModel::numbersChanged, this,
            &HandRangeManipulationViewControllerPrivate::updateStats);
    connect(customTreePanel, &CustomRangeTreeViewController::rangeNodeActivated, this,
            &HandRangeManipulationViewControllerPrivate::reactToActivatedRangeNode);
    connect(customTreePanel, &CustomRangeTreeViewController::rangeNodeActivatedForRangeTransfer,
            this, &HandRangeManipulationViewControllerPrivate::transferRange);
    connect(treeView, &QWidget::customContextMenuRequested, this,
            &HandRangeManipulationViewControllerPrivate::showTreeContextMenu);

    if (treeModel == nullptr) {
        // Without a range tree the panel's "store" copies the controller's range: it follows the
        // controller to whichever node that edits now.
        connect(&controller, &HandRangeModelController::rangeChanged, this,
                [this] { customTreePanel->SetRangeNode(controller.GetRangeNode()); });
        return;
    }
    // Setting a model gives a view a new selection model, so this connection lasts only as long as
    // the view keeps its present model. The handler first makes the selected range active, then
    // adapts the buttons to the row that is selected by then.
    connect(treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                onTreeSelectionChanged(selected, deselected);
                updateTreeButtonEnables();
            });
    // The opposite direction: a selection made in the tree model is shown in the view.
    // onTreeSelectionChanged in turn reports the row to the model, and the circle ends because
    // selecting a row that is already selected emits no selectionChanged.
    connect(treeModel, &HandRangeTreeModel::selectedModelIndexChanged, this,
            [this](QModelIndex index) {
                treeView->selectionModel()->select(
                    index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            });
    // Runs inside guarded because selectNewTreeRowAtRemoval can throw, and an exception must not
    // travel through Qt's signal delivery.
    connect(treeModel, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                guarded([&] { selectNewTreeRowAtRemoval(parent, first, last); });
            });
    // A model reset makes the view forget which branches were open.
    connect(treeModel, &QAbstractItemModel::modelReset, treeView, &QTreeView::expandAll);
    // The row is opened and selected only if the drop gave a valid index, but a snapshot is
    // recommended either way.
    connect(treeModel, &HandRangeTreeModel::dataDropped, this,
            [this](QModelIndex index, HandRangeTreeModel::DataDropType) {
                if (index.isValid()) {
                    treeView->ExpandIndex(index);
                    selectInTree(index);
                }
                recommendSnapshot();
            });
    connect(treeModel, &HandRangeTreeModel::rowRenamed, this,
            &HandRangeManipulationViewControllerPrivate::recommendSnapshot);
}

// Decides when an edit counts as complete and is worth a snapshot. Finished strokes, slider
// releases and spin box changes go through recommendSnapshotOfEdit, which can hold back. A
// submitted text and an applied selector go straight to recommendSnapshot. Two flags carry the
// state between these signals: whether the range changed and whether a change was refused since
// the last recommendation.
void HandRangeManipulationViewControllerPrivate::connectStoreStateSignals() {
    connect(&controller, &HandRangeModelController::rangeChanged, this,
            [this] { rangeChangedSinceSnapshot = true; });
    // What was changed before a refused edit was recommended already or goes with the next
    // recommendation: the refusal is what the stroke or button that follows it did.
    connect(&controller, &HandRangeModelController::changeRefused, this, [this] {
        changeRefusedSinceSnapshot = true;
        rangeChangedSinceSnapshot = false;
    });
    // A stroke over several cells is one edit: the recommendation waits for the release of the
    // mouse button.
    connect(matrixView, &HandMatrixView::mouseReleased, this,
            &HandRangeManipulationViewControllerPrivate::recommendSnapshotOfEdit);
    connect(multiLine, &HandRangeMultiLine::changedTextSubmitted, this,
            &HandRangeManipulationViewControllerPrivate::recommendSnapshot);
    // A selector applied to the range is a completed edit of its own (the range controller,
    // connected first, has taken the change in by then).
    connect(controller.GetHandStrengthSelectorTreeModel(),
            &HandStrengthSelectorTreeModel::rangeChangedBySelection, this,
            &HandRangeManipulationViewControllerPrivate::recommendSnapshot);

    // While the slider is dragged, its changes reach the spin box through the model, and each step
    // would count as an edit there. The flag mutes these steps, and the release recommends one
    // snapshot. A drag from 100 down to 50 percent thus gives one history step instead of many.
    connect(weightSlider, &QSlider::sliderPressed, this, [this] { weightSliderInUse = true; });
    connect(weightSlider, &QSlider::sliderReleased, this, [this] {
        weightSliderInUse = false;
        recommendSnapshotOfEdit();
    });
    connect(percentageSlider, &QSlider::sliderPressed, this,
            [this] { percentageSliderInUse = true; });
    // The percentage slider follows the same pattern, with the lower and upper inputs in the spin
    // box's role.
    connect(percentageSlider, &QSlider::sliderReleased, this, [this] {
        percentageSliderInUse = false;
        recommendSnapshotOfEdit();
    });

    // valueChanged also comes when the model sets the value, not just when the user types. The
    // slot therefore asks the slider flags first, and the refusal flags through
    // recommendSnapshotOfEdit.
    connect(weightSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &HandRangeManipulationViewControllerPrivate::saveStateUnlessSliderInUse);
    connect(lowerInput, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &HandRangeManipulationViewControllerPrivate::saveStateUnlessSliderInUse);
    connect(upperInput, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &HandRangeManipulationViewControllerPrivate::saveStateUnlessSliderInUse);
}

// Connects the buttons of the action bar and of the tree panel. Undo and redo are passed on to the
// controller and recommend no snapshot here, unlike clear, add remainder and inverse.
void HandRangeManipulationViewControllerPrivate::connectButtonSignals() {
    connect(undoButton, &QPushButton::clicked, &controller,
            &HandRangeModelController::undoTriggered);
    connect(redoButton, &QPushButton::clicked, &controller,
            &HandRangeModelController::redoTriggered);
    HandRangeManipulationFunctionModel* functions =
        controller.GetHandRangeManipulationFunctionModel();
    // Calls the given member function and then recommends a snapshot, unless the function's change
    // was refused. The connections below capture this lambda by value, because the local variable
    // ends with this method.
    auto runFunction = [this, functions](void (HandRangeManipulationFunctionModel::*function)()) {
        (functions->*function)();
        recommendSnapshotOfEdit();
    };
    connect(clearButton, &QPushButton::clicked, this,
            [runFunction] { runFunction(&HandRangeManipulationFunctionModel::Clear); });
    connect(addRemainderButton, &QPushButton::clicked, this,
            [runFunction] { runFunction(&HandRangeManipulationFunctionModel::AddRemainder); });
    connect(inverseButton, &QPushButton::clicked, this,
            [runFunction] { runFunction(&HandRangeManipulationFunctionModel::Inverse); });
    connect(closeButton, &QPushButton::clicked, q, &QWidget::close);

    // The new group goes below the first top-level row, whatever is selected. With an empty tree
    // the button does nothing.
    connect(addColorGroupButton, &QPushButton::clicked, this, [this] {
        if (treeModel != nullptr && treeModel->rowCount() > 0) {
            addNewGroupBelow(treeModel->index(0, 0));
        }
    });
    // This button and the three after it ask for the selected row at the time of the click, so no
    // index is kept that a later change of the tree could invalidate.
    connect(addSubgroupButton, &QPushButton::clicked, this,
            [this] { addNewGroupBelow(getSelectedItem()); });
    connect(renameButton, &QPushButton::clicked, this,
            [this] { startRenaming(getSelectedItem()); });
    connect(colorizeButton, &QPushButton::clicked, this,
            [this] { colorizeTreeGroup(getSelectedItem()); });
    connect(removeButton, &QPushButton::clicked, this, [this] { removeGroup(getSelectedItem()); });
}

// Selects the row the tree model remembers, or the first row if it remembers none; an empty tree
// is left without a selection. The selection is made in the view, so that onTreeSelectionChanged
// hands the range to the controller as it does for a click.
void HandRangeManipulationViewControllerPrivate::selectInitialRow() {
    if (treeModel == nullptr) return;
    QModelIndex initial = treeModel->GetSelectedModelIndex();
    if (!initial.isValid()) initial = treeModel->index(0, 0);
    if (!initial.isValid()) return;
    treeView->selectionModel()->select(initial,
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The flags are cleared before the signal goes out, so that a change made by a receiver during the
// signal already counts towards the next snapshot.
void HandRangeManipulationViewControllerPrivate::recommendSnapshot() {
    rangeChangedSinceSnapshot = false;
    changeRefusedSinceSnapshot = false;
    emit q->snapshotRecommended();
}

void HandRangeManipulationViewControllerPrivate::recommendSnapshotOfEdit() {
    // Kept until the range changes: every signal of the refused edit (a band's inputs set back
    // among them) passes here.
    if (changeRefusedSinceSnapshot && !rangeChangedSinceSnapshot) return;
    recommendSnapshot();
}

// Gives the index of the first selected row in its first column, or an invalid index if nothing is
// selected or there is no tree. Callers pass it on unchecked to methods that test validity
// themselves.
QModelIndex HandRangeManipulationViewControllerPrivate::getSelectedItem() const {
    if (treeModel == nullptr || treeView->selectionModel() == nullptr) return {};
    const QModelIndexList rows = treeView->selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.front();
}

// The selection runs through onTreeSelectionChanged, so this also makes the row's range the active
// one. The tree view must have a model here.
void HandRangeManipulationViewControllerPrivate::selectInTree(const QModelIndex& index) {
    treeView->scrollTo(index);
    treeView->selectionModel()->select(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Writes the discounted figures first and the undiscounted ones in brackets. The model gives
// shares from 0 to 1, so a share of 0.0452 is multiplied by 100 and shown as 4.52.
void HandRangeManipulationViewControllerPrivate::updateStats() {
    const auto fixed = [](double value, int decimals) {
        return QString::number(value, 'f', decimals);
    };
    statsLabel->setText(
        QStringLiteral("Combinations: ") + fixed(statsModel->GetDiscountedCombinations(), 1) +
        QStringLiteral(" (") + fixed(statsModel->GetUndiscountedCombinations(), 1) +
        QStringLiteral(") %: ") + fixed(statsModel->GetDiscountedRangePercentage() * 100, 2) +
        QStringLiteral(" (") + fixed(statsModel->GetUndiscountedRangePercentage() * 100, 2) +
        QStringLiteral(") Parent: ") + fixed(statsModel->GetParentRangePercentage() * 100, 1));
}

// One flag is enough to hold back the recommendation, whichever spin box has changed. The release
// of the slider makes up for it.
void HandRangeManipulationViewControllerPrivate::saveStateUnlessSliderInUse() {
    if (weightSliderInUse || percentageSliderInUse) return;
    recommendSnapshotOfEdit();
}

// Refreshes the model that the matrix shows at the moment. With any other kind of model there is
// nothing to do.
void HandRangeManipulationViewControllerPrivate::updateMatrixTable() {
    if (matrixView->GetModelKind() == HandMatrixView::ModelKind::Group) {
        controller.GetMatrixGroupModel()->UpdateRangeNode();
    } else if (matrixView->GetModelKind() == HandMatrixView::ModelKind::Simple) {
        controller.GetMatrixSimpleModel()->UpdateHandRange();
    }
}

// A row with a valid parent is a group; one without is a top-level range. Ranges can be renamed
// and given subgroups, but recolouring and removal are offered for groups alone. With nothing
// selected the four buttons below the tree are disabled.
void HandRangeManipulationViewControllerPrivate::updateTreeButtonEnables() {
    const QModelIndex selected = getSelectedItem();
    const bool isGroup = selected.isValid() && selected.parent().isValid();
    addColorGroupButton->setEnabled(treeModel != nullptr);
    addSubgroupButton->setEnabled(selected.isValid());
    renameButton->setEnabled(selected.isValid());
    colorizeButton->setEnabled(isGroup);
    removeButton->setEnabled(isGroup);
}

// With a reference of 80, the 25 button gives 80 * 25 / 100 = 20 percent. The value takes the same
// way as typed input: the spin box changes the model and a snapshot is recommended. A result below
// 0.1 is raised to the spin box's minimum.
void HandRangeManipulationViewControllerPrivate::setParentWeightPercentage(int percentage) {
    weightSpinBox->setValue(referenceSpinBox->value() * percentage / 100);
}

// Finds the row that is to be active after a change of selection and hands its range to the
// controller. A newly selected row comes first, then one that is still selected. If nothing is
// left selected, the parent of the row that lost the selection is used. An active range is thus
// kept even when the selection is cleared.
void HandRangeManipulationViewControllerPrivate::onTreeSelectionChanged(
    const QItemSelection& selected, const QItemSelection& deselected) {
    QModelIndex target;
    const QModelIndexList stillSelected = treeView->selectionModel()->selectedRows();
    if (!selected.indexes().isEmpty()) {
        target = selected.indexes().front();
    } else if (!stillSelected.isEmpty()) {
        target = stillSelected.front();
    } else {
        std::vector<int> path;
        const QModelIndexList gone = deselected.indexes();
        // The path lists the row numbers from the top down to the deselected row, and dropping the
        // last one leads to its parent: {0, 2, 1} becomes {0, 2}. A path of one entry is kept,
        // because an empty path would lead to no row at all.
        if (gone.size() == 1) {
            path = treeModel->GetChildPath(gone.front());
            if (path.size() > 1) path.pop_back();
        } else {
            path = {0};
        }
        QModelIndex reached;
        // Walks down as far as the rows still exist. If {0, 5} is asked for and row 0 has three
        // children left, the walk ends at row 0.
        for (int row : path) {
            if (row < 0 || row >= treeModel->rowCount(reached)) break;
            reached = treeModel->index(row, 0, reached);
        }
        target = reached;
    }
    if (!target.isValid()) return;
    // The selection may name another column, while the tree's structure and the node are looked up
    // through the first.
    target = target.sibling(target.row(), 0);
    TreeRangeNode* node = rangeAt(target);
    if (node == nullptr) return;
    // The controller switches first, so that whoever hears of the tree model's new selection finds
    // the controller on the same range.
    controller.SetRangeNode(node);
    treeModel->SetSelectedModelIndex(target);
}

void HandRangeManipulationViewControllerPrivate::reportError(const QString& message) {
    dialogHelper::warning(q, q->windowTitle(), message);
}

// Chooses the next selected row after a removal. rowsRemoved arrives when the rows are already
// gone, so rowCount gives what is left. A tree without any top-level row means that a range itself
// was removed, which is treated as a logic error.
void HandRangeManipulationViewControllerPrivate::selectNewTreeRowAtRemoval(
    const QModelIndex& parent, int first, int last) {
    Q_UNUSED(last);
    if (treeModel->rowCount() == 0) {
        throw LogicError("Group removed that has no parent -> range removed?", __FILE__, __LINE__);
    }
    // The row that took the removed one's place, else the new last row, else the parent itself
    // (which the selection handler would fall back to anyway; selecting it keeps the view and the
    // active range in step).
    QModelIndex chosen = parent;
    const int remaining = treeModel->rowCount(parent);
    if (remaining > 0) {
        // With two rows left, removing row 0 or 1 selects the row that moved up into that number.
        // Removing row 2 selects row 1, the new last one.
        chosen = treeModel->index(first < remaining ? first : remaining - 1, 0, parent);
    }
    if (chosen.isValid()) {
        treeView->selectionModel()->select(
            chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        treeView->selectionModel()->clearSelection();
    }
}

// Inserts a new group under the given row, opens and selects it, and starts the editing of its
// name. It recommends no snapshot itself; that comes with the rowRenamed signal. An invalid parent
// or a missing tree does nothing.
void HandRangeManipulationViewControllerPrivate::addNewGroupBelow(QModelIndex parentIndex) {
    if (treeModel == nullptr || !parentIndex.isValid()) return;
    // A name editor still open: its rename is committed first.
    QWidget* editor = nullptr;
    for (QLineEdit* candidate : treeView->viewport()->findChildren<QLineEdit*>()) {
        if (candidate->isVisible()) editor = candidate;
    }
    if (editor != nullptr) {
        // The Return key makes the delegate commit and close the editor as if the user had pressed
        // it. Qt's delegate queues that commit, so the events have to be processed before the tree
        // is changed.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &press);
        QApplication::processEvents();
    }
    // The persistent index survives the commit of a rename in progress.
    const QPersistentModelIndex parent(parentIndex);
    if (!parent.isValid()) return;
    ColorPair color;
    // The new colour is generated from the first range directly below the root, whichever row the
    // group is inserted under. If there is no such range, the colour pair keeps its default
    // values.
    const TreeNode& root = treeModel->GetTree().GetRoot();
    for (const auto& child : root.GetChildren()) {
        if (child->GetNodeType() == TreeNodeType::Range) {
            color = backend::range::rangeColorFunctions::generateRangeColor(
                static_cast<const TreeRangeNode&>(*child));
            break;
        }
    }
    auto node = std::make_unique<TreeRangeNode>(tr("new group").toStdString(), true, color);
    // Ownership of the node moves to the tree model. The code goes on with the returned index,
    // which is invalid if nothing was inserted.
    const QModelIndex inserted = treeModel->InsertRangeIntoItem(parent, std::move(node));
    if (!inserted.isValid()) return;
    treeView->ExpandIndex(inserted);
    selectInTree(inserted);
    startRenaming(inserted);
}

// edit opens the editor in the row and returns at once. The new name arrives later, and the
// snapshot with it, through the model's rowRenamed signal.
void HandRangeManipulationViewControllerPrivate::startRenaming(const QModelIndex& index) {
    if (treeModel == nullptr || !index.isValid()) return;
    treeView->setCurrentIndex(index);
    treeView->edit(index);
}

void HandRangeManipulationViewControllerPrivate::removeGroup(const QModelIndex& group) {
    if (treeModel == nullptr) return;
    // The first top-level row is the player's range itself and stays.
    if (!group.isValid() || (!group.parent().isValid() && group.row() == 0)) return;
    // The rowsRemoved signal is handled during this call, so a new row is already selected when
    // the snapshot is recommended. A removal after the recommendation would leave the snapshot
    // with the old tree.
    treeModel->DeleteEntry(group);
    recommendSnapshot();
}

// Asks for the two ends of a group's colour gradient and applies them. Top-level ranges and rows
// that hold no range are left alone, and so is the colour when the dialog is cancelled.
void HandRangeManipulationViewControllerPrivate::colorizeTreeGroup(const QModelIndex& group) {
    if (treeModel == nullptr || !group.isValid() || !group.parent().isValid()) return;
    TreeRangeNode* node = rangeAt(group);
    if (node == nullptr) return;
    const ColorPair& current = node->GetColor();
    GroupColorSelectionDialog dialog(rangeColors::fromColorOf(current),
                                     rangeColors::toColorOf(current), node);
    if (dialog.exec() != QDialog::Accepted) return;
    const QColor first = dialog.GetFirstColor();
    const QColor second = dialog.GetSecondColor();
    ColorPair chosen;
    chosen.fromRed = first.red();
    chosen.fromGreen = first.green();
    chosen.fromBlue = first.blue();
    chosen.toRed = second.red();
    chosen.toGreen = second.green();
    chosen.toBlue = second.blue();
    // Without this flag the pair would not be marked as a colour in use, so it is set along with
    // the channels.
    chosen.usesColor = true;
    treeModel->SetRangeColor(group, chosen);
    // The matrix draws the groups in their colours, so it is refreshed before the snapshot is
    // recommended.
    updateMatrixTable();
    recommendSnapshot();
}

// Takes a range from the custom range panel into the edited range, in one of three ways. A range
// directly inside the first top-level folder adds its hands to the active range. Any other range
// replaces the selected tree node together with its groups. Without a tree or a selection, it
// replaces the hands of the controller's range. The matrix is then refreshed and one snapshot
// recommended.
void HandRangeManipulationViewControllerPrivate::reactToActivatedRangeNode(
    const TreeRangeNode* node, QModelIndex sourceNode) {
    if (node == nullptr) return;
    {
        const QModelIndex sourceParent = sourceNode.parent();
        // True for a direct child of the first top-level row: the path {0, 3} qualifies, while {0,
        // 3, 1} and {1, 0} do not.
        const bool insideConstantFolder =
            sourceParent.isValid() && sourceParent.row() == 0 && !sourceParent.parent().isValid();
        const QModelIndex selected = getSelectedItem();
        if (insideConstantFolder) {
            controller.AddHands(node->GetRange());
        } else if (treeModel != nullptr && selected.isValid()) {
            const QModelIndex replaced = treeModel->ExchangeRange(selected, *node);
            // The exchange puts another node in place of the selected one, so the returned index
            // is selected to make the controller edit the new node.
            if (replaced.isValid()) selectInTree(replaced);
        } else {
            controller.ReplaceHands(node->GetRange());
        }
        // An exchanged range can bring subgroups with it, which would otherwise stay folded.
        treeView->expandAll();
        updateMatrixTable();
    }
    recommendSnapshot();
}

// Transfers a whole range even if one of its groups was activated, and puts it in place of the
// first range in the tree. Without a tree, or with an empty one, nothing happens.
void HandRangeManipulationViewControllerPrivate::transferRange(const TreeRangeNode* node,
                                                               QModelIndex sourceIndex) {
    if (node == nullptr || treeModel == nullptr || treeModel->rowCount() == 0) return;
    // Climbs until the parent is no longer a range: a group inside a range inside a folder leads
    // to that range. The index climbs along with the node, because reactToActivatedRangeNode reads
    // the folder from the index.
    while (node->GetParent() != nullptr &&
           node->GetParent()->GetNodeType() == TreeNodeType::Range) {
        node = static_cast<const TreeRangeNode*>(node->GetParent());
        sourceIndex = sourceIndex.parent();
    }
    // This has to come first, since reactToActivatedRangeNode replaces whichever row is selected.
    selectInTree(treeModel->index(0, 0));
    reactToActivatedRangeNode(node, sourceIndex);
}

// Offers the actions of the tree buttons for the row under the cursor, which need not be the
// selected one. A click beside the rows opens no menu.
void HandRangeManipulationViewControllerPrivate::showTreeContextMenu(const QPoint& position) {
    if (treeModel == nullptr) return;
    const QModelIndex index = treeView->indexAt(position);
    if (!index.isValid()) return;
    const bool isGroup = index.parent().isValid();
    const QString kind = isGroup ? tr("group") : tr("range");
    // The name goes into the entries' texts, where a single "&" would mark a shortcut, and a long
    // one keeps its start and end, so that the menu stays on the screen.
    const QString name = utility::labelHelper::menuName(index.data(Qt::DisplayRole).toString());
    // The menu runs its own event loop, in which the tree may change. The persistent index follows
    // its row or turns invalid, and the called methods test for that.
    const QPersistentModelIndex clicked(index);

    QMenu menu;
    auto icon = [](const char* file) {
        return QIcon(styleHelper::getStyleFilename(QString::fromLatin1(file)));
    };
    QAction* add =
        menu.addAction(icon(":/resources/plus.svg"), tr("Add %1 below \"%2\"").arg(kind, name));
    connect(add, &QAction::triggered, this, [this, clicked] { addNewGroupBelow(clicked); });
    QAction* rename =
        menu.addAction(icon(":/resources/pen.svg"), tr("Rename %1 \"%2\"").arg(kind, name));
    connect(rename, &QAction::triggered, this, [this, clicked] { startRenaming(clicked); });
    // The same rule as in updateTreeButtonEnables: recolouring and removal are for groups, not for
    // top-level ranges.
    if (isGroup) {
        QAction* recolor = menu.addAction(icon(":/resources/pallette.svg"),
                                          tr("Recolor %1 \"%2\"").arg(kind, name));
        connect(recolor, &QAction::triggered, this,
                [this, clicked] { colorizeTreeGroup(clicked); });
        QAction* remove =
            menu.addAction(icon(":/resources/remove.svg"), tr("Remove %1 \"%2\"").arg(kind, name));
        connect(remove, &QAction::triggered, this, [this, clicked] { removeGroup(clicked); });
    }
    // The requested position is relative to the view's viewport, not to the view with its frame.
    // exec returns after the menu closes, so the local menu outlives the choice of an entry.
    menu.exec(treeView->viewport()->mapToGlobal(position));
}

// Activates the window as soon as the mouse enters it, because it is shown without being
// activated. The event itself is passed on and not consumed.
bool HandRangeManipulationViewControllerPrivate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == q && event->type() == QEvent::Enter && !q->isActiveWindow()) {
        q->activateWindow();
    }
    return QObject::eventFilter(watched, event);
}

// ----- Window -----

HandRangeManipulationViewController::HandRangeManipulationViewController(
    const QString& objectName, HandRangeModelController& controller, HandRangeTreeModel* treeModel,
    CustomRangeTreeModelController& customTreeController, QWidget* parent)
    : QMainWindow(parent),
      d(std::make_unique<HandRangeManipulationViewControllerPrivate>(*this, controller, treeModel,
                                                                     customTreeController)) {
    setObjectName(objectName);
    if (treeModel != nullptr) {
        // The panel has to exist before createDocks puts it into a dock and connectSignals listens
        // to it. With a range tree it is given that tree, otherwise the controller's current range
        // node, which connectSignals then keeps up to date.
        d->customTreePanel =
            new CustomRangeTreeViewController(customTreeController, &treeModel->GetTree(), this);
    } else {
        d->customTreePanel = new CustomRangeTreeViewController(
            customTreeController,
            static_cast<const backend::range::TreeRangeNode*>(controller.GetRangeNode()), this);
    }
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing destroys the window, so a pointer to it is not valid for longer than the window is
    // open.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("QTabBar {border-top:none;}"));
    installEventFilter(d.get());

    // The order matters: the docks take the widgets, the connections need the widgets' models, and
    // the first selection needs the connections to reach the controller. The statistics are filled
    // once by hand, because numbersChanged reports later changes. The window's appearance comes
    // last, when the docks exist under their names.
    d->createWidgets();
    d->createDocks();
    d->connectSignals();
    d->connectStoreStateSignals();
    d->connectButtonSignals();
    d->updateTreeButtonEnables();
    d->selectInitialRow();
    d->updateStats();
    settingsHelper::rememberMainWindowAppearance(this);
}

HandRangeManipulationViewController::~HandRangeManipulationViewController() {
    removeEventFilter(d.get());
    // The companion goes first: no widget or model reaches it while the window is taken down.
    d.reset();
}

// Remembers the selected row as a path of row numbers, such as {0, 2}, because a model index would
// not survive a rebuilt tree. The snapshot's address is the key, and a path already stored for it
// is kept. The snapshot must therefore stay at its address while the entry exists.
void HandRangeManipulationViewController::StoreUIState(
    const backend::serialization::MainHistorySnapshot& snapshot) {
    const QModelIndex selected = d->getSelectedItem();
    if (!selected.isValid() || d->treeModel == nullptr) return;
    d->uiStates.emplace(&snapshot, d->treeModel->GetChildPath(selected));
}

// Drops the stored path when its snapshot leaves the history; a null pointer stands for all of
// them. Otherwise a later snapshot at the same address would be given the old path.
void HandRangeManipulationViewController::FollowHistory(const MainHistoryTableModel& history) {
    forgetLeavingSnapshots(history, this,
                           [this](const backend::serialization::MainHistorySnapshot* snapshot) {
                               if (snapshot == nullptr) {
                                   d->uiStates.clear();
                               } else {
                                   d->uiStates.erase(snapshot);
                               }
                           });
}

bool HandRangeManipulationViewController::HasUIState(
    const backend::serialization::MainHistorySnapshot* snapshot) const {
    return d->uiStates.count(snapshot) != 0;
}

// Selects the row stored for this snapshot. The selection runs through onTreeSelectionChanged and
// so also switches the controller's active range, which is why the tree has to be in the
// snapshot's state before this call. Without a stored path the selection stays as it is.
void HandRangeManipulationViewController::LoadUIState(
    const backend::serialization::MainHistorySnapshot& snapshot) {
    if (d->treeModel == nullptr) return;
    const auto found = d->uiStates.find(&snapshot);
    if (found == d->uiStates.end()) return;
    // A path that no longer fits the tree selects nothing.
    const QModelIndex index = d->treeModel->GetModelIndex(found->second);
    if (index.isValid()) {
        d->treeView->selectionModel()->select(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

HandRangeModelController* HandRangeManipulationViewController::GetModelController() const {
    return &d->controller;
}

// The view and its delegate each hold this setting, so both are told. The getter below reads the
// delegate's. The repaint is requested explicitly, since no model data has changed.
void HandRangeManipulationViewController::SetOtherGroupsGreyedOut(bool greyedOut) {
    d->matrixView->SetOtherGroupsGreyedOut(greyedOut);
    d->matrixDelegate->SetOtherGroupsGreyedOut(greyedOut);
    d->matrixView->viewport()->update();
}

bool HandRangeManipulationViewController::AreOtherGroupsGreyedOut() const {
    return d->matrixDelegate->GetOtherGroupsGreyedOut();
}

// The appearance is stored while the window and its docks still exist, because an accepted close
// leads to the window's deletion.
void HandRangeManipulationViewController::closeEvent(QCloseEvent* event) {
    settingsHelper::memorizeMainWindowAppearance(this);
    event->accept();
}

}  // namespace ui
