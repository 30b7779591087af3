/*
 * Binds one player's hand matrix, range buttons, range line and range tree pop-up to that player's
 * range controller and to the shared history. Construction finds the player's tree model, builds
 * the child widgets and then connects them. An edit goes from a widget into the controller or its
 * function model, comes back as a change or a refusal, and then reaches the snapshot store, with
 * two flags carrying the outcome between these steps. A map keyed by snapshot address holds the
 * path of the active node, which is looked up again when a snapshot is applied. The public widget
 * forwards to the companion object and itself composes the tooltip text.
 */
#include "ui/view/handRangeWidget/handRangeWidgetViewController.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "backend/exception/exception.h"
#include "backend/range/tree/treeNode.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/exception/exceptions.h"
#include "ui/model/handRange/handRangeManipulationFunctionModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/utility/inputFeedbackHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/view/handMatrix/handMatrixItemDelegates.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handRangeWidget/handRangeWidgetViewControllerPrivate.h"
#include "ui/view/rangeDelegates/handRangeDelegates.h"
#include "ui/view/rangeInput/handRangeButtons.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"
#include "ui/view/rangeTree/handRangeTreeHover.h"
#include "ui/view/styledWidgets/iconButton.h"

namespace ui {

using backend::range::TreeNode;
using backend::range::TreeNodeType;
using backend::range::TreeRangeNode;
using backend::serialization::MainHistorySnapshot;

namespace {

// Shared by both icon buttons of the input row; without side padding they leave more width to the
// range line.
const QString kIconButtonStyle = QStringLiteral("padding-left:0px;padding-right:0px;");

}  // namespace

// ---------------------------------------------------------------------------------------------
// Companion

HandRangeWidgetViewControllerPrivate::HandRangeWidgetViewControllerPrivate(
    HandRangeWidgetViewController& widget, HandRangeModelController& controller,
    MainModelController& mainModelController, int playerID)
    : QObject(nullptr),
      q(&widget),
      controller(controller),
      mainModelController(mainModelController),
      playerID(playerID) {
    // A negative index means that the controller belongs to no global player. The check comes
    // first, so construction stops before any child widget exists.
    const int globalPlayer = mainModelController.GetGlobalPlayerIndex(controller);
    if (globalPlayer < 0) {
        CORVANE_THROW(LogicError,
                      "The player range widget was given a range controller of no global player");
    }
    treeModel = mainModelController.GetGlobalPlayerRangeTreeModel(globalPlayer);
    // The widgets must exist before connectSignals, which uses the button, matrix and line
    // pointers as senders.
    createWidgets();
    connectSignals();
}

// Everything created here hangs below the public widget in Qt's object tree, so the companion's
// widget pointers are borrowed and it deletes none of them.
void HandRangeWidgetViewControllerPrivate::createWidgets() {
    // Narrow margins: in a player dock of a small screen every pixel the matrix loses is lost
    // thirteen times over by its cells and their hand names.
    auto* layout = new QVBoxLayout(q);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);

    auto* matrixRow = new QWidget(q);
    auto* matrixLayout = new QHBoxLayout(matrixRow);
    matrixLayout->setContentsMargins(0, 0, 0, 0);
    matrixLayout->setSpacing(0);
    matrixView = new HandMatrixView(matrixRow);
    matrixView->setObjectName(QStringLiteral("handMatrixView"));
    matrixDelegate = new HandMatrixItemGroupDelegate(matrixView);
    matrixView->setItemDelegate(matrixDelegate);
    matrixView->setModel(controller.GetMatrixGroupModel());
    matrixLayout->addWidget(matrixView, 1);
    layout->addWidget(matrixRow);

    auto* inputRow = new QWidget(q);
    auto* inputLayout = new QHBoxLayout(inputRow);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    inputLayout->setSpacing(0);
    buttons = new HandRangeButtons(inputRow);
    inputLayout->addWidget(buttons, 0);

    rangeLine = new HandRangeLine(inputRow);
    rangeLine->setObjectName(QStringLiteral("rangeLine"));
    rangeLine->SetModel(controller.GetTextModel());
    rangeLine->SetDelegate(new HandRangeLineDelegate(&controller, rangeLine));
    // With stretch 1 against the 0 of its neighbours, the range line takes the width that the
    // buttons leave.
    inputLayout->addWidget(rangeLine, 1);

    rangeTreeButton =
        new StyledIconButton(QStringLiteral(":/resources/down.svg"), QString(), inputRow);
    rangeTreeButton->setObjectName(QStringLiteral("rangeTreeHoverButton"));
    rangeTreeButton->setStyleSheet(kIconButtonStyle);
    inputLayout->addWidget(rangeTreeButton, 0);

    auto* gap = new QWidget(inputRow);
    auto* gapLayout = new QHBoxLayout(gap);
    // The gap widget has no content: its layout's left margin of 8 pixels alone gives it a width
    // and sets the window button apart, since the row's own spacing is 0.
    gapLayout->setContentsMargins(8, 0, 0, 0);
    inputLayout->addWidget(gap, 0);

    windowButton =
        new StyledIconButton(QStringLiteral(":/resources/window.svg"), QString(), inputRow);
    windowButton->setObjectName(QStringLiteral("openRangeManipulationWindowButton"));
    windowButton->setStyleSheet(kIconButtonStyle);
    inputLayout->addWidget(windowButton, 0);

    layout->addWidget(inputRow);
}

void HandRangeWidgetViewControllerPrivate::connectSignals() {
    // The Clear, Add-remainder and Inverse buttons act on this model without passing through the
    // companion, which learns the outcome from the controller's signals.
    HandRangeManipulationFunctionModel* functions =
        controller.GetHandRangeManipulationFunctionModel();

    connect(rangeTreeButton, &QAbstractButton::clicked, this, [this]() { openRangeTreeHover(); });
    connect(windowButton, &QAbstractButton::clicked, this,
            [this]() { emit q->openHandRangeManipulationWindowButtonPressed(playerID); });
    connect(buttons, &HandRangeButtons::clearClicked, functions,
            &HandRangeManipulationFunctionModel::Clear);
    connect(buttons, &HandRangeButtons::addRemainderClicked, functions,
            &HandRangeManipulationFunctionModel::AddRemainder);
    connect(buttons, &HandRangeButtons::inverseClicked, functions,
            &HandRangeManipulationFunctionModel::Inverse);
    connect(&controller, &HandRangeModelController::rangeChanged, this,
            [this](const TreeRangeNode*) {
                // The refusal flag is left as it is: a change after a refusal is enough to let the
                // next store through. The tooltip is rebuilt from the controller's current node,
                // so the signal's argument is not needed.
                rangeChangedSinceStore = true;
                updateToolTip();
            });
    // What was changed before a refused edit was stored already or goes with the next store: the
    // refusal is what the stroke or button that follows it did.
    connect(&controller, &HandRangeModelController::changeRefused, this, [this] {
        // Order decides between the flags: a change followed by a refusal ends as refused and
        // unchanged, a refusal followed by a change as both refused and changed.
        changeRefusedSinceStore = true;
        rangeChangedSinceStore = false;
    });
    // The figures also change without a change of the range: the board, the dead cards and the
    // other players' known cards. Applying a snapshot switches the node before it hands out the
    // cards, so a tooltip built on the switch alone would keep the previous figures.
    // The line's painting does not depend on the figures, so it is not repainted for them.
    connect(controller.GetStatsModel(), &StatsModel::numbersChanged, this, [this]() {
        // New figures only refresh a tip that is already there; an empty one stays empty until
        // updateToolTip sets it.
        if (!utility::inputFeedbackHelper::ownToolTip(*rangeLine).isEmpty())
            utility::inputFeedbackHelper::setOwnToolTip(*rangeLine, toolTip());
    });
    // The operations above are connected first, so the snapshots below hold their result.
    connect(matrixView, &HandMatrixView::mouseReleased, this, [this]() { storeSnapshotOfEdit(); });
    // Submitted text goes straight to storeSnapshot, so an earlier refusal does not hold it back.
    connect(rangeLine, &HandRangeLine::changedTextSubmitted, this, [this]() { storeSnapshot(); });
    connect(buttons, &HandRangeButtons::clearClicked, this, [this]() { storeSnapshotOfEdit(); });
    connect(buttons, &HandRangeButtons::inverseClicked, this, [this]() { storeSnapshotOfEdit(); });
    connect(buttons, &HandRangeButtons::addRemainderClicked, this,
            [this]() { storeSnapshotOfEdit(); });
    // The lookup is by address: it finds a node only when the signal passes the very object under
    // which the node was recorded.
    connect(&mainModelController, &MainModelController::snapshotApplied, this,
            [this](const MainHistorySnapshot& snapshot) { loadUIState(snapshot); });

    // An entry leaves with its snapshot, so that a later snapshot at the same address never finds
    // a node that was recorded for another.
    forgetLeavingSnapshots(*mainModelController.GetMainHistoryTableModel(), this,
                           [this](const MainHistorySnapshot* snapshot) {
                               // Null stands for all snapshots at once, so the whole map is
                               // emptied.
                               if (snapshot == nullptr) {
                                   uiStates.clear();
                               } else {
                                   uiStates.erase(snapshot);
                               }
                           });
}

void HandRangeWidgetViewControllerPrivate::storeSnapshot() {
    // Both flags are cleared before the call, so whatever the controller announces during or after
    // it counts towards the next store.
    rangeChangedSinceStore = false;
    changeRefusedSinceStore = false;
    // A null result records no node and leaves the map as it was.
    if (const MainHistorySnapshot* snapshot = mainModelController.StoreHandRangeState(controller)) {
        storeUIState(*snapshot);
    }
}

// An accepted stroke leaves changed true and refused false, and is stored. A refused button press
// leaves refused true and changed false, and returns early without touching the flags. If the next
// stroke is accepted, changed turns true, the test lets it pass although refused is still set, and
// storeSnapshot clears both.
void HandRangeWidgetViewControllerPrivate::storeSnapshotOfEdit() {
    // Kept until the range changes: every signal of the refused edit passes here.
    if (changeRefusedSinceStore && !rangeChangedSinceStore) return;
    storeSnapshot();
}

// Without a selected node nothing is recorded, and applying the snapshot later leaves the active
// node alone.
void HandRangeWidgetViewControllerPrivate::storeUIState(const MainHistorySnapshot& snapshot) {
    const QModelIndex index = treeModel->GetSelectedModelIndex();
    if (!index.isValid()) return;
    // emplace does not overwrite: for a snapshot that is already in the map the first path stays.
    // The path consists of row numbers, so it does not depend on an index or node pointer staying
    // valid.
    uiStates.emplace(&snapshot, treeModel->GetChildPath(index));
}

void HandRangeWidgetViewControllerPrivate::loadUIState(const MainHistorySnapshot& snapshot) {
    if (treeModel == nullptr) return;
    const auto entry = uiStates.find(&snapshot);
    if (entry == uiStates.end()) return;
    // A path that no longer fits the tree makes nothing active.
    const QModelIndex index = treeModel->GetModelIndex(entry->second);
    if (!index.isValid()) return;
    makeActive(index);
}

// Common end of undo, redo and a pick in the pop-up. A row that is not a range is ignored and the
// active node stays.
void HandRangeWidgetViewControllerPrivate::makeActive(const QModelIndex& index) {
    if (!treeModel->IsRange(index)) return;
    // The role holds a pointer to the base type, so it is read as that type and cast afterwards.
    // The downcast is valid only because IsRange was checked first.
    auto* node = static_cast<TreeRangeNode*>(index.data(Qt::UserRole).value<TreeNode*>());
    controller.SetRangeNode(node);
    // The controller and the tree's selection must move together: storeUIState reads the
    // selection, so a stale one would record the wrong node for the next snapshot.
    treeModel->SetSelectedModelIndex(index);
}

HandRangeTreeHover* HandRangeWidgetViewControllerPrivate::openRangeTreeHover() {
    // One pop-up at a time; one dismissed by Qt (Escape, a click outside) is closed, not only
    // hidden, and goes.
    if (hover) hover->Close();
    auto* pop = new HandRangeTreeHover(treeModel, rangeLine, q);
    pop->setAttribute(Qt::WA_DeleteOnClose);
    // The QPointer turns null when the pop-up deletes itself on closing, so the check at the top
    // never meets a dangling pointer.
    hover = pop;
    // The handler captures its own pop-up instead of reading the member, which may already point
    // to a newer one. It closes the pop-up even when makeActive ignored the picked row.
    connect(pop, &HandRangeTreeHover::rangeSelected, this, [this, pop](QModelIndex index) {
        makeActive(index);
        pop->Close();
    });
    return pop;
}

// Reads node, text and figures afresh on each call; without an active node the text is empty.
QString HandRangeWidgetViewControllerPrivate::toolTip() const {
    const TreeRangeNode* node = controller.GetRangeNode();
    if (node == nullptr) return QString();
    return HandRangeWidgetViewController::toolTipText(*node, controller.GetTextModel()->GetText(),
                                                      *controller.GetStatsModel());
}

void HandRangeWidgetViewControllerPrivate::updateToolTip() {
    // The pieces a typed text left out stay named before the range's tip.
    utility::inputFeedbackHelper::setOwnToolTip(*rangeLine, toolTip());
    // repaint draws at once, where update would wait for the event loop.
    rangeLine->repaint();
}

// ---------------------------------------------------------------------------------------------
// Public widget

HandRangeWidgetViewController::HandRangeWidgetViewController(
    HandRangeModelController& handRangeModelController, MainModelController& mainModelController,
    CustomRangeTreeModelController& /*customRangeTreeModelController*/, int playerID,
    QWidget* parent)
    : QWidget(parent),
      d(std::make_unique<HandRangeWidgetViewControllerPrivate>(*this, handRangeModelController,
                                                               mainModelController, playerID)) {}

// Defined here because std::unique_ptr needs the complete companion type to delete it. The
// companion goes before the QWidget base deletes the child widgets, and the connections that have
// it as receiver end with it.
HandRangeWidgetViewController::~HandRangeWidgetViewController() = default;

int HandRangeWidgetViewController::GetPlayerID() const {
    return d->playerID;
}

void HandRangeWidgetViewController::StoreUIState(const MainHistorySnapshot& snapshot) {
    d->storeUIState(snapshot);
}

void HandRangeWidgetViewController::LoadUIState(const MainHistorySnapshot& snapshot) {
    d->loadUIState(snapshot);
}

// The pointer is only compared, not dereferenced, so it may belong to a snapshot that is already
// gone. Null gives false, since the keys are addresses of references.
bool HandRangeWidgetViewController::HasUIState(const MainHistorySnapshot* snapshot) const {
    return d->uiStates.count(snapshot) != 0;
}

HandRangeTreeHover* HandRangeWidgetViewController::OpenRangeTreeHover() {
    return d->openRangeTreeHover();
}

// Works from its arguments alone, so it needs no widget. The excerpt is cut before the text
// becomes markup, so the cut cannot split an escaped character. Combinations get six significant
// digits, 12.3456789 becoming 12.3457, and shares are fractions scaled by 100, 0.1234 becoming
// 12.34%.
QString HandRangeWidgetViewController::toolTipText(const TreeRangeNode& node,
                                                   const QString& rangeText,
                                                   const StatsModel& stats) {
    // The tool tip shows an excerpt of a long name or range text, in lines that keep it within
    // the screen.
    QString text = QStringLiteral("<b>") +
                   textBounds::wholeToolTipMarkup(
                       textBounds::shownExcerpt(QString::fromStdString(node.GetName()))) +
                   QStringLiteral("</b><br/>") +
                   textBounds::wholeToolTipMarkup(textBounds::shownExcerpt(rangeText)) +
                   QStringLiteral("<p style='color:palette(dark)'>Combinations: ") +
                   QString::number(stats.GetDiscountedCombinations(), 'g', 6) +
                   QStringLiteral("<br/>Share of all Poker hands: ") +
                   QString::number(stats.GetDiscountedRangePercentage() * 100.0, 'f', 2) +
                   QStringLiteral("%");
    // The parent's share is shown only below another range; for a node without a parent, or below
    // another type of node, the line is left out.
    const TreeNode* parent = node.GetParent();
    if (parent != nullptr && parent->GetNodeType() == TreeNodeType::Range) {
        text += QStringLiteral("<br/>Share of parent range: ") +
                QString::number(stats.GetParentRangePercentage() * 100.0, 'f', 2) +
                QStringLiteral("%");
    }
    // Closes the paragraph that was opened before the figures, with or without the parent line.
    return text + QStringLiteral("</p>");
}

// This getter and those below hand out borrowed pointers, which are valid as long as the widget
// lives.
HandMatrixView* HandRangeWidgetViewController::GetHandMatrixView() const {
    return d->matrixView;
}
HandRangeLine* HandRangeWidgetViewController::GetRangeLine() const {
    return d->rangeLine;
}
HandRangeButtons* HandRangeWidgetViewController::GetHandRangeButtons() const {
    return d->buttons;
}
StyledIconButton* HandRangeWidgetViewController::GetRangeTreeButton() const {
    return d->rangeTreeButton;
}
StyledIconButton* HandRangeWidgetViewController::GetWindowButton() const {
    return d->windowButton;
}

}  // namespace ui
