// Not a test: shows player 1's range manipulation window for screenshots. Player 1 holds
// "[75.0]AA,KK[/75.0]QQ+,AKs,ATs+,KTs+" with two colour groups (AKs,AQs and KK), player 2 AsKs,
// the board is AhKd7c; the first colour group is selected and the selectors dock is in front.
// Options: --dark for the dark theme; --span moves the span slider's upper end to 25 % once the
// window shows (the tree's row follows); --rule N shows player 1 with "22+,A2s+,KTs+,ATo+" and
// colour group 1 "22+,AKs" instead, and once the window shows sets colour group 2 to
// "TT+,AQs+,ATo+" (N = 1) and then colour group 3 to "22+" (N = 2), each selected in the tree as
// the user does: the groups that the exclusive rule lowered show their new text. The window
// keeps within the screen. Settings and data go to a temporary folder, as in the tests.

#include <QApplication>
#include <QDockWidget>
#include <QScreen>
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
    const QStringList& arguments = QApplication::arguments();
    const int ruleAt = arguments.indexOf(QStringLiteral("--rule"));
    const int ruleSteps = ruleAt >= 0 && ruleAt + 1 < arguments.size()
                              ? arguments[ruleAt + 1].toInt()
                              : (ruleAt >= 0 ? 1 : 0);
    const QModelIndex opening = tree.index(0, 0);
    first.SetRangeNode(nodeAt(opening));
    first.GetTextModel()->SetText(ruleSteps > 0
                                      ? QStringLiteral("22+,A2s+,KTs+,ATo+")
                                      : QStringLiteral("[75.0]AA,KK[/75.0]QQ+,AKs,ATs+,KTs+"));
    const struct {
        int row;
        const char* text;
    } groups[] = {{0, "AKs,AQs"}, {1, "KK"}};
    if (ruleSteps > 0) {
        first.SetRangeNode(nodeAt(tree.index(0, 0, opening)));
        first.GetTextModel()->SetText(QStringLiteral("22+,AKs"));
    } else {
        for (const auto& group : groups) {
            first.SetRangeNode(nodeAt(tree.index(group.row, 0, opening)));
            first.GetTextModel()->SetText(QString::fromLatin1(group.text));
        }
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
    window->resize(QSize(1500, 940).boundedTo(
        QGuiApplication::primaryScreen()->availableGeometry().size() - QSize(0, 40)));
    window->move(0, 0);
    window->findChild<QDockWidget*>(QStringLiteral("manipulation view dock 3"))->raise();
    window->show();
    if (arguments.contains(QStringLiteral("--span"))) {
        QTimer::singleShot(300, window,
                           [&first] { first.GetNumberInputModel()->SetUpperPercentage(25.0); });
    }
    // After the window has painted its tree: the edits of the text box, one history step each.
    const struct {
        int row;
        const char* text;
    } ruleEdits[] = {{1, "TT+,AQs+,ATo+"}, {2, "22+"}};
    for (int step = 0; step < ruleSteps && step < 2; ++step) {
        QTimer::singleShot(300 * (step + 1), window, [&, step] {
            const QModelIndex group = tree.index(ruleEdits[step].row, 0, opening);
            tree.SetSelectedModelIndex(group);
            first.GetTextModel()->SetText(QString::fromLatin1(ruleEdits[step].text));
            main.StoreHandRangeState(first);
        });
    }
    return app.exec();
}
