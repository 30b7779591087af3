// The board-hit panel's mouse handling: context menus that move a category's hands into a
// player's range, left clicks that assign categories to selection groups, the tutorial tool tip
// and the hand-matrix hover of a category's hands.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDebug>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QVariantMap>

#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/tree/treeRangeNode.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/boardHit/boardHitEvaluationModel.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/logging.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/view/boardHit/boardHitSceneInterface.h"
#include "ui/view/boardHit/boardHitViewControllerPrivate.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/handMatrixHover/handMatrixHoverWidgets.h"
#include "ui/view/toolTip/instantOpenWidgetToolTipManager.h"
#include "ui/view/toolTip/simpleHoverFastWidget.h"

namespace ui {

namespace {

// The copy into a vector of unsigned long long is needed because std::uint64_t is a different type
// (unsigned long) on some platforms, and vectors of the two do not convert into each other. An
// empty list of hands adds nothing, so the range stays as default constructed.
backend::range::HandRange rangeOfHands(const std::vector<std::uint64_t>& hands) {
    backend::range::HandRange range;
    backend::range::HandRangeBinaryManipulator(range).AddHands(
        std::vector<unsigned long long>(hands.begin(), hands.end()), 1000);
    return range;
}

// The tree node of an index of the tree model.
const BoardHitTreeNode* nodeAt(const QModelIndex& index) {
    // Relies on the tree model storing a BoardHitTreeNode in each index it creates; an index of
    // another model must never be passed in. An invalid index gives nullptr, so a caller has to
    // know its index is valid before dereferencing.
    return index.isValid() ? static_cast<const BoardHitTreeNode*>(index.internalPointer())
                           : nullptr;
}

// Appended to the tips of the four board buttons. It begins with its own line break, so the text
// before it needs none to end on a separate line.
QString boardHint() {
    return BoardHitViewControllerPrivate::tr(
        "<br/>You can select specific board cards in the central<br/>\"Board Cards\" widget.");
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Context menus

std::vector<std::unique_ptr<QAction>> BoardHitViewControllerPrivate::createPlayerContextMenuActions(
    QModelIndex idx, int playerID) {
    // Here playerID counts from 0, unlike in the handlers called from the scene, where 0 is the
    // category column and players start at 1. The caller owns the returned actions and must keep
    // them alive as long as a menu shows them.
    std::vector<std::unique_ptr<QAction>> actions;
    const int player = playerID;
    auto controllers = mainModelController.HandRangeModelControllerBegin();
    // The player number is checked against the number of controllers before it is used as an
    // offset from the first one. A number out of range or an invalid index gives an empty list,
    // not an error.
    if (player < 0 ||
        player >=
            static_cast<int>(mainModelController.HandRangeModelControllerEnd() - controllers) ||
        !idx.isValid()) {
        return actions;
    }
    // The names in the entries (player, schema row, group) keep their start and end when long,
    // so that the menu stays on the screen, and show every "&" as typed (never a shortcut's mark).
    using utility::labelHelper::menuName;
    const QString name = menuName(playerNames.GetPlayerName(player));
    // Column 0 of the same row holds the category's label, so the entries name the category
    // whichever column was clicked.
    const QString label =
        treeModel.data(treeModel.index(idx.row(), 0, idx.parent()), Qt::DisplayRole).toString();
    const QString shownLabel = menuName(label);
    HandRangeModelController* controller = (controllers + player)->get();
    // The wording follows the player's current node: a node directly below one of type Range is
    // named as a group with its own name; with no node, no parent or another parent type the text
    // stays "range".
    QString target = tr("range");
    const backend::range::TreeRangeNode* node = controller->GetRangeNode();
    if (node != nullptr && node->GetParent() != nullptr &&
        node->GetParent()->GetNodeType() == backend::range::TreeNodeType::Range) {
        target = tr("group \"%1\"").arg(menuName(QString::fromStdString(node->GetName())));
    }
    // Read once, when the menu is built. The handlers below capture this range by value, so they
    // apply the hands the user saw when opening the menu, even if an evaluation changes the
    // figures while it is open.
    const backend::range::HandRange range = rangeOfHands(treeModel.GetPlayerHands(idx, player));

    auto make = [&](const char* icon, const QString& text) {
        // Created without a QObject parent, so the unique_ptr is the only owner and nothing
        // deletes the action twice.
        auto action = std::make_unique<QAction>(
            QIcon(styleHelper::getStyleFilename(QString::fromLatin1(icon))), text, nullptr);
        return action;
    };
    MainModelController* main = &mainModelController;
    // The arg overload with several strings fills all places in one pass. A label or name that
    // itself contains "%2" is therefore shown as it is and not filled in again, which chained arg
    // calls would do.
    auto add =
        make(":/resources/plus.svg", tr("Add \"%1\" hands to %2 %3").arg(shownLabel, name, target));
    // With this object as the context, the connection ends when the object is destroyed. The work
    // runs in guarded because an exception must not leave a slot and reach Qt's event loop.
    connect(add.get(), &QAction::triggered, this, [this, main, controller, range] {
        guarded([&] {
            controller->AddHands(range);
            // Stored after the change, so that the stored state already contains the new hands;
            // the other three actions keep the same order. If the change throws, guarded reports
            // it and nothing is stored.
            main->StoreHandRangeState(*controller);
        });
    });
    auto remove = make(":/resources/remove.svg",
                       tr("Remove \"%1\" hands from %2 %3").arg(shownLabel, name, target));
    connect(remove.get(), &QAction::triggered, this, [this, main, controller, range] {
        guarded([&] {
            controller->RemoveHands(range);
            main->StoreHandRangeState(*controller);
        });
    });
    auto replace = make(":/resources/check.svg",
                        tr("Replace %2 %3 with \"%1\" hands").arg(shownLabel, name, target));
    connect(replace.get(), &QAction::triggered, this, [this, main, controller, range] {
        guarded([&] {
            controller->ReplaceHands(range);
            main->StoreHandRangeState(*controller);
        });
    });
    auto insert =
        make(":/resources/curvedDownArrow.svg",
             tr("Insert \"%1\" hands as new group under %2 %3").arg(shownLabel, name, target));
    // Captures label, not shownLabel: the new group gets the full name, while the shortened form
    // with treated "&" characters is for the menu text only.
    connect(insert.get(), &QAction::triggered, this, [this, main, controller, range, label] {
        guarded([&] {
            // Goes through the main controller, which wants a global player index; that is derived
            // from the controller here and not taken from playerID.
            main->InsertHandRange(main->GetGlobalPlayerIndex(*controller), label, range);
            main->StoreHandRangeState(*controller);
        });
    });
    actions.push_back(std::move(add));
    actions.push_back(std::move(remove));
    actions.push_back(std::move(replace));
    actions.push_back(std::move(insert));
    return actions;
}

void BoardHitViewControllerPrivate::showPlayerContextMenu(QModelIndex idx, int playerID) {
    QMenu menu(&q);
    // Converts from the scene's numbering to the one counted from 0: playerID 3 becomes player 2.
    // The vector is declared after the menu and so is destroyed first; a QAction removes itself
    // from its menu when deleted.
    const std::vector<std::unique_ptr<QAction>> actions =
        createPlayerContextMenuActions(idx, playerID - 1);
    for (const auto& action : actions) menu.addAction(action.get());
    // Blocks until the menu closes, and a chosen action's handler runs within this call. The
    // actions must therefore live at least until it returns.
    menu.exec(QCursor::pos());
}

void BoardHitViewControllerPrivate::showGeneralContextMenu(QModelIndex idx) {
    QMenu menu(&q);
    // A submenu's title cut for its length shows the whole name in its tip.
    menu.setToolTipsVisible(true);
    // Collects the actions of all submenus. addAction does not take ownership, so without this
    // list they would be deleted at the end of each player's loop pass and the submenus would be
    // empty when shown.
    std::vector<std::unique_ptr<QAction>> actions;
    const QIcon icon(styleHelper::getStyleFilename(QStringLiteral(":/resources/player.svg")));
    // The map is walked in ascending player number, which fixes the order of the submenus.
    // Unchecked players stay in the map with the value false and are skipped.
    for (const auto& [player, selected] : playersToEvaluate) {
        if (!selected) continue;
        // The player's name as typed: every "&" shown, a long name kept on the screen.
        QMenu* subMenu =
            menu.addMenu(icon, utility::labelHelper::menuName(playerNames.GetPlayerName(player)));
        subMenu->menuAction()->setToolTip(
            textBounds::wholeToolTip(playerNames.GetPlayerName(player)));
        // The map's key already counts from 0 and is passed on unchanged, unlike in
        // showPlayerContextMenu.
        for (auto& action : createPlayerContextMenuActions(idx, player)) {
            subMenu->addAction(action.get());
            // Moving the unique_ptr changes only the owner; the QAction keeps its address, so the
            // pointer just given to the submenu stays valid.
            actions.push_back(std::move(action));
        }
    }
    menu.exec(QCursor::pos());
}

// ----------------------------------------------------------------------------------------------
// Clicks and moves from the scene

void BoardHitViewControllerPrivate::reactToTreeViewMouseClickEvent(int button, QModelIndex idx,
                                                                   int playerID) {
    // Called from the scene, so everything including the menus runs in guarded: what is thrown
    // ends in the panel's warning box.
    guarded([&] {
        if (button == Qt::RightButton) {
            // 0 is the category column, which offers a submenu for each checked player; any other
            // number opens the menu of that one player.
            if (playerID != 0) {
                showPlayerContextMenu(idx, playerID);
            } else {
                showGeneralContextMenu(idx);
            }
            return;
        }
        // The right button is handled before this test, so the context menus also work with a
        // readonly schema. Left clicks change the tree and are ignored there, as they are on an
        // invalid index.
        if (button != Qt::LeftButton || !idx.isValid() || isCurrentSchemaModelReadonly()) return;
        // Rows with a parent are always categories. At the top level the first
        // GetNumberOfCustomSumNodes rows are the selection groups and the rest are categories:
        // with 4 groups, top-level rows 0 to 3 select a group and row 4 onwards toggles a
        // category.
        if (idx.parent().isValid()) {
            treeModel.setData(idx, QVariant(0), BoardHitTreeModel::CheckedStateRole);
            instantStep();
        } else if (idx.row() < treeModel.GetNumberOfCustomSumNodes()) {
            // Chooses the group that later clicks on categories refer to. No instantStep follows
            // here, unlike in the two branches that change a checked state.
            treeModel.setData(idx, QVariant(0), BoardHitTreeModel::SelectedCustomSumRowRole);
        } else {
            treeModel.setData(idx, QVariant(0), BoardHitTreeModel::CheckedStateRole);
            instantStep();
        }
    });
}

void BoardHitViewControllerPrivate::reactToTreeViewMouseMoveEvent(QModelIndex idx, int playerID) {
    guarded([&] {
        toolTipSubject = TreeSubject;
        // The texts and the matrix are rebuilt only when the cursor enters another cell. Moves
        // within the same cell just reposition the pop-up below, which keeps frequent move events
        // cheap.
        if (QPersistentModelIndex(idx) != hoveredIndex || playerID - 1 != hoveredPlayer) {
            // Both members must be set before the update calls and the "should be open" tests,
            // since all of these read the hovered cell from them and take no arguments.
            hoveredIndex = idx;
            hoveredPlayer = playerID - 1;
            if (playerID < 1) {
                updateSelectTooltip();
            } else {
                updateMatrixHover();
            }
        }
        if (shouldTutorialSelectionToolTipBeOpen()) {
            // The tip is placed above the cursor by its own height; 100 stands in while no content
            // exists yet. With the cursor at y = 500 and a content 60 high, the position passed on
            // is y = 440.
            int height = 100;
            if (InstantOpenWidgetToolTipContentBase* content = tutorialManager->GetCurrentContent())
                height = content->height();
            tutorialManager->ShowOrMove(QCursor::pos() - QPoint(0, height));
        }
        // Over the tree at most one of the two pop-ups qualifies: the tutorial tip needs
        // hoveredPlayer to be -1, the matrix needs it to differ from -1.
        if (shouldMatrixHoverBeOpen()) matrixHoverManager->ShowOrMove(QCursor::pos());
    });
}

void BoardHitViewControllerPrivate::reactToTreeViewToolTipEvent(QModelIndex idx, int playerID) {
    guarded([&] {
        // Refreshes without comparing with the previous cell, unlike the move handler, so figures
        // that changed under a resting cursor are picked up. Over the category column
        // hoveredPlayer becomes -1 and updateMatrixHover returns at once.
        hoveredIndex = idx;
        hoveredPlayer = playerID - 1;
        updateMatrixHover();
    });
}

void BoardHitViewControllerPrivate::mouseMoveEvent(QMouseEvent* event) {
    // Pairs each widget with the subject that getSelectionGroupToolTipLabel switches on. A widget
    // added here also needs an entry in shouldTutorialSelectionToolTipBeOpen and a case in that
    // switch.
    const std::array<std::pair<QWidget*, int>, 6> subjects = {{
        {evaluateButton, EvaluateButtonSubject},
        {flopButton, FlopButtonSubject},
        {turnButton, TurnButtonSubject},
        {riverButton, RiverButtonSubject},
        {currentBoardButton, CurrentBoardButtonSubject},
        {equityCheckBox, EquityCheckBoxSubject},
    }};
    for (const auto& [widget, subject] : subjects) {
        if (!widget->testAttribute(Qt::WA_UnderMouse)) continue;
        // Set before the text is updated, because the label is chosen by the subject. It stays in
        // force until another widget or a move over the tree, which sets TreeSubject, replaces it.
        toolTipSubject = subject;
        updateSelectTooltip();
        tutorialManager->ShowOrMove(QCursor::pos());
        break;
    }
    // Leaves the event unaccepted, so Qt passes it on to the parent widget.
    event->ignore();
}

// ----------------------------------------------------------------------------------------------
// Pop-ups

QModelIndex BoardHitViewControllerPrivate::sceneIndexAtCursor() const {
    // Without a loaded scene there is nothing under the cursor; the invalid index returned makes
    // both "should be open" tests fail for the tree.
    if (scene == nullptr || scene->rootObject() == nullptr) return {};
    return sceneInterface->ModelIndexAt(QCursor::pos());
}

int BoardHitViewControllerPrivate::hoveredNodeType() const {
    // -1 means no usable type: the index is invalid, for example after a schema switch replaced
    // the tree, or the model's value does not convert to an integer.
    if (!hoveredIndex.isValid()) return -1;
    bool ok = false;
    const int type = hoveredIndex.data(BoardHitTreeModel::NodeTypeRole).toInt(&ok);
    return ok ? type : -1;
}

bool BoardHitViewControllerPrivate::shouldTutorialSelectionToolTipBeOpen() const {
    // The buttons and the equity box are tested first and suffice on their own; the state of the
    // tree matters only when the cursor is over none of them.
    for (const QWidget* widget :
         {static_cast<QWidget*>(flopButton), static_cast<QWidget*>(turnButton),
          static_cast<QWidget*>(riverButton), static_cast<QWidget*>(currentBoardButton),
          static_cast<QWidget*>(equityCheckBox), static_cast<QWidget*>(evaluateButton)}) {
        if (widget->testAttribute(Qt::WA_UnderMouse)) return true;
    }
    // hoveredPlayer and hoveredIndex keep their last values after the cursor leaves the tree, so
    // the actual cursor position is looked up as well. Otherwise the tip would stay open outside
    // the rows.
    if (!sceneIndexAtCursor().isValid() || hoveredPlayer != -1) return false;
    const int type = hoveredNodeType();
    return type == BoardHitTreeNode::HandStrength || type == BoardHitTreeNode::CustomSum;
}

bool BoardHitViewControllerPrivate::shouldMatrixHoverBeOpen() const {
    if (!hoveredIndex.isValid() || hoveredPlayer == -1) return false;
    // Same guard as for the tutorial tip: the remembered cell alone does not show that the cursor
    // is still over the tree.
    if (!sceneIndexAtCursor().isValid()) return false;
    const int type = hoveredNodeType();
    return type == BoardHitTreeNode::HandStrength || type == BoardHitTreeNode::CustomSum;
}

SimpleHoverFastWidget* BoardHitViewControllerPrivate::createTutorialSelectionToolTip() {
    // nullptr means no tip at all; this is how the setting that turns tutorial tips off takes
    // effect.
    if (!settingsHelper::rememberShowTutorialToolTips()) return nullptr;
    return new SimpleHoverFastWidget(getSelectionGroupToolTipLabel(), &q);
}

HandMatrixHoverFastWidget* BoardHitViewControllerPrivate::createToolTipContent() {
    // Without a range node there is nothing to draw, so no content is created. The widget
    // otherwise gets plain pointers to the hover models, which stay owned by this object and must
    // outlive it.
    if (hoverGroupModel->GetRangeNode() == nullptr) return nullptr;
    return new HandMatrixHoverFastWidget(hoverGroupModel.get(), hoverStats.get(), true, nullptr);
}

void BoardHitViewControllerPrivate::updateSelectTooltip() {
    // The cast gives nullptr both when no content exists and when it is of another type. Nothing
    // is lost then, since createTutorialSelectionToolTip fetches the current text itself.
    auto* content = qobject_cast<SimpleHoverFastWidget*>(tutorialManager->GetCurrentContent());
    if (content == nullptr) return;
    content->GetLabel()->setText(getSelectionGroupToolTipLabel());
    content->UpdateView(QRect());
}

QString BoardHitViewControllerPrivate::getSelectionGroupToolTipLabel() const {
    const QString header = QStringLiteral("<b>") + tr("Tutorial") + QStringLiteral("</b><br/>");
    const QString board = cardsModel.GetBoardCards();
    const bool instant = instantEvaluationActive();
    // Cases for widgets return directly. TreeSubject goes through default to the code below, which
    // picks the text by the hovered row.
    switch (toolTipSubject) {
        case EvaluateButtonSubject:
            // Tested before the running state, so a disabled button always explains what is
            // required to enable it.
            if (!evaluateButton->isEnabled())
                return header + tr("Please give at least one global player (like CO, BTN)<br/>a "
                                   "range to evaluate and select it by clicking<br/>on one or "
                                   "more checkboxes on the right.");
            if (evaluationRunning) {
                return header + (instant ? tr("Calculation running, it will finish soon.")
                                         : tr("Calculation running. Because Corvane<br/>considers "
                                              "all range-vs-range discounts<br/>the evaluation is "
                                              "simulated. Please stop<br/>when you are content "
                                              "with the precision.<br/>"));
            }
            return header + (instant ? tr("You do not need to click.<br/>The scenario is simple "
                                          "enough to let<br/>Corvane update it at any change "
                                          "of<br/>ranges or board.")
                                     : tr("Start evaluation. Because Corvane<br/>considers all "
                                          "range-vs-range discounts<br/>the evaluation is "
                                          "simulated. Please stop<br/>when you are content with "
                                          "the precision.<br/>"));
        case EquityCheckBoxSubject:
            if (!equityCheckBox->isEnabled())
                return header +
                       tr("Please select at least two player ranges for this function<br/>");
            return header + tr("Evaluate all hand types with equity.<br/>You can then view the "
                               "equity of each hand type<br/>against the total ranges of all "
                               "other selected players.<br/>You can manually stop the "
                               "evaluation when<br/>the precision is high enough.");
        case CurrentBoardButtonSubject:
            return header + tr("Evaluate this specific board without<br/>random boards.") +
                   boardHint();
        case FlopButtonSubject:
            return header +
                   (board.isEmpty() ? tr("Evaluate random flops and show<br/>average results "
                                         "over all flops.<br/>")
                                    : tr("Evaluate random flops with card(s) %1 fixed<br/>and "
                                         "show average results over all flops.")
                                          .arg(board)) +
                   boardHint();
        case TurnButtonSubject:
            return header +
                   (board.isEmpty() ? tr("Evaluate random turns and show<br/>average results "
                                         "over all turns.")
                                    : tr("Evaluate random turns with card(s) %1 fixed<br/>and "
                                         "show average results over all turns.")
                                          .arg(board)) +
                   boardHint();
        case RiverButtonSubject:
            return header +
                   (board.isEmpty() ? tr("Evaluate random rivers and show<br/>average results "
                                         "over all rivers.")
                                    : tr("Evaluate random rivers with card(s) %1 fixed<br/>and "
                                         "show average results over all rivers.")
                                          .arg(board)) +
                   boardHint();
        default:
            break;
    }
    // The tree. The row's and the group's labels are the user's: quoted as typed, never read as
    // markup, in lines that keep a long label's tip on the screen.
    using textBounds::quotingToolTipMarkup;
    const int type = hoveredNodeType();
    const QString name =
        hoveredIndex.isValid() ? hoveredIndex.data(Qt::DisplayRole).toString() : QString();
    if (type == BoardHitTreeNode::HandStrength) {
        // The model answers with the currently selected group row, not with the group the hovered
        // category belongs to; that one is read from the node further down.
        const int selected = hoveredIndex.data(BoardHitTreeModel::SelectedCustomSumRowRole).toInt();
        // Has to return before selected is used as a row number below, as NoGroup is not the row
        // of a group.
        if (selected == BoardHitTreeNode::NoGroup) {
            return header + quotingToolTipMarkup(
                                tr("Click on \"%1\" to remove it from all selection groups.<br/>To "
                                   "add it to one group, click on a group above like<br/> \"Strong "
                                   "hands\" first."),
                                {name});
        }
        // Groups occupy the first top-level rows, so the group's number is also its row number in
        // the model.
        const QString group =
            treeModel.data(treeModel.index(selected, 0), Qt::DisplayRole).toString();
        // A click toggles, so the text depends on membership: a category already in the selected
        // group is offered for removal, one in another group or in none is offered for adding.
        if (selected == nodeAt(hoveredIndex)->GetSelectionGroup()) {
            return header + quotingToolTipMarkup(
                                tr("Click on \"%1\" to remove it from the group<br/>\"%2\". "
                                   "Change the selection group by clicking<br/>on "
                                   "another one above."),
                                {name, group});
        }
        return header +
               quotingToolTipMarkup(tr("Click on \"%1\" to add it to the group<br/>\"%2\". "
                                       "Change the selection group by clicking<br/>on "
                                       "another one above."),
                                    {name, group});
    }
    if (type == BoardHitTreeNode::CustomSum) {
        if (hoveredIndex.data(BoardHitTreeModel::IsRemainderRole).toBool())
            return header + quotingToolTipMarkup(tr("Left-click on \"%1\" to<br/>start deselecting "
                                                    "hands from hand types below."),
                                                 {name});
        return header + quotingToolTipMarkup(tr("Left-click on \"%1\" to<br/>select hand types "
                                                "below.<br/>Right-click for more options."),
                                             {name});
    }
    // Other row types, or no valid row, give an empty text; shouldTutorialSelectionToolTipBeOpen
    // does not ask for a tip over such rows either.
    return {};
}

void BoardHitViewControllerPrivate::updateMatrixHover() {
    // Returns without touching the hover models, which keep the previous cell's contents.
    if (!hoveredIndex.isValid() || hoveredPlayer < 0) return;
    std::vector<std::uint64_t> hands = treeModel.GetPlayerHands(hoveredIndex, hoveredPlayer);
    // A leading 0 marks the whole list as unusable: it is logged and emptied, and the matrix then
    // shows no hands of the category. Only the first entry is examined.
    if (!hands.empty() && hands.front() == 0) {
        qCDebug(lcBoardHit) << "ERROR: hands[0] is 0 and size is " << hands.size();
        hands.clear();
    }
    // The cast to the base class makes the assignment replace only the HandRange part of the
    // node's range object. The range is the one from the start of the evaluation, so that it
    // matches the figures even if the player's range was edited since.
    static_cast<backend::range::HandRange&>(parentRangeNode->GetRange()) =
        evaluationModel.GetPlayerRangeAtEvaluationStart(hoveredPlayer);
    static_cast<backend::range::HandRange&>(rangeToDisplayNode->GetRange()) = rangeOfHands(hands);
    parentRangeNode->GetWeightGroupColors() =
        evaluationModel.GetPlayerWeightColorsAtEvaluationStart(hoveredPlayer);

    hoverStats->SetBoard(cardsModel.GetBoardCards().toStdString());
    hoverStats->SetDeadcards(cardsModel.GetDeadcards().toStdString());
    // Each player has a role of their own, counted on from FirstPlayerDataRole: player 2 is read
    // with FirstPlayerDataRole + 2. A missing entry in the map converts to 0.
    const QVariantMap figures =
        hoveredIndex.data(BoardHitTreeModel::FirstPlayerDataRole + hoveredPlayer).toMap();
    // The override makes the pop-up show the evaluation's own figure, the same one the model holds
    // for the cell, in place of one derived from the hands.
    hoverStats->SetOverridingDiscountedCombinations(
        figures.value(QStringLiteral("combinations")).toDouble());
    hoverStats->SetOverridingParentPercentageLabel(tr("Hit frequency"));
    // The model holds a percentage while the stats take a fraction: 25 becomes 0.25.
    hoverStats->SetOverridingParentPercentage(
        figures.value(QStringLiteral("hit_frequency")).toDouble() / 100.0);
    if (currentShowModeHasEquities()) {
        const BoardHitTreeModel::WinSplitSample figuresOfHands =
            treeModel.GetWinSplitSampleCombinations(hoveredIndex, hoveredPlayer);
        // Wins and splits are added and divided by the sample: 40 won and 10 split of 100 give
        // 0.5. With an empty sample the equity is 0, which avoids a division by zero.
        hoverStats->SetEquity(figuresOfHands.sample > 0
                                  ? (figuresOfHands.win + figuresOfHands.split) /
                                        figuresOfHands.sample
                                  : 0.0);
    } else {
        // The stats object is reused for every cell, so an equity set by an earlier hover would
        // otherwise remain visible in a mode without equities.
        hoverStats->ClearEquity();
    }
    // The models are refreshed only now, after the ranges, colours, board and overrides are all in
    // place, so the pop-up never mixes the values of two cells.
    hoverStats->Update();
    hoverWeightGroupModel->SynchronizeWeightGroups();
    hoverGroupModel->UpdateRangeNode();
}

}  // namespace ui
