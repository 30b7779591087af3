// Not a test: shows player 1's range manipulation window for screenshots. Player 1 holds
// "[75.0]AA,KK[/75.0]QQ+,AKs,ATs+,KTs+" with two colour groups (AKs,AQs and KK), player 2 AsKs,
// the board is AhKd7c; the first colour group is selected and the selectors dock is in front.
// Options: --dark for the dark theme; --span moves the span slider's upper end to 25 % once the
// window shows (the tree's row follows). Settings and data go to a temporary folder, as in the
// tests.

#include <QApplication>
#include <QDockWidget>
#include <QTimer>

#include "backend/range/tree/treeRangeNode.h"
#include "support/viewerMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeNumberInputModel.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/view/rangeManipulation/handRangeManipulationViewController.h"

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(
        argc, argv,
        testSupport::ViewerSetup().ApplicationName(QStringLiteral("corvane-range-window-viewer")));

    ui::MainModelController main;
    ui::HandRangeModelController& first = **main.HandRangeModelControllerBegin();
    ui::HandRangeModelController& second = **(main.HandRangeModelControllerBegin() + 1);
    ui::HandRangeTreeModel& tree = *main.GetGlobalPlayerRangeTreeModel(0);
    auto nodeAt = [](const QModelIndex& index) {
        return static_cast<backend::range::TreeRangeNode*>(
            index.data(Qt::UserRole).value<backend::range::TreeNode*>());
    };
    const QModelIndex opening = tree.index(0, 0);
    first.SetRangeNode(nodeAt(opening));
    first.GetTextModel()->SetText(QStringLiteral("[75.0]AA,KK[/75.0]QQ+,AKs,ATs+,KTs+"));
    const struct {
        int row;
        const char* text;
    } groups[] = {{0, "AKs,AQs"}, {1, "KK"}};
    for (const auto& group : groups) {
        first.SetRangeNode(nodeAt(tree.index(group.row, 0, opening)));
        first.GetTextModel()->SetText(QString::fromLatin1(group.text));
    }
    // The first colour group is the active range: the matrix shows both groups in their colours.
    first.SetRangeNode(nodeAt(tree.index(0, 0, opening)));
    tree.SetSelectedModelIndex(tree.index(0, 0, opening));
    main.StoreHandRangeState(first);
    second.GetTextModel()->SetText(QStringLiteral("AsKs"));
    main.StoreHandRangeState(second);
    main.GetCardsModel()->SetBoardCards(QStringLiteral("AhKd7c"));
    main.StoreCardsState();

    auto* window = new ui::HandRangeManipulationViewController(
        QStringLiteral("handRangeManipulationWindow1"), first, &tree,
        *main.GetCustomRangeTreeModelController());
    window->setWindowTitle(QStringLiteral("Manipulate ranges of global player 1 (%1)")
                               .arg(main.GetPlayerNameModel()->GetPlayerName(0)));
    window->resize(1500, 940);
    window->move(0, 0);
    window->findChild<QDockWidget*>(QStringLiteral("manipulation view dock 3"))->raise();
    window->show();
    if (QApplication::arguments().contains(QStringLiteral("--span"))) {
        QTimer::singleShot(300, window,
                           [&first] { first.GetNumberInputModel()->SetUpperPercentage(25.0); });
    }
    return app.exec();
}
