// Not a test: shows the history window over a small analysis for screenshots (a start row, four
// range stores, a board, a renamed player, with the last store undone). With
// --players all ten player columns are shown; with --hover the pop-over of player 1's cell in the
// highlighted row opens; with --budget both histories have a budget of 48 kB and 60 edits of a
// heavy range, so that the window says how far back they reach. Settings and data go to a temporary
// folder, as in the tests.

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QStringList>
#include <QTimer>

#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeRangeNode.h"
#include "support/heavyRanges.h"
#include "support/viewerMain.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/history/customRangeTreeHistoryTableModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/history/historyViewController.h"
#include "ui/view/history/mainHistoryTableView.h"

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(
        argc, argv,
        testSupport::ViewerSetup()
            .ApplicationName(QStringLiteral("corvane-history-viewer"))
            .StyledByViewer());
    ui::styleHelper::applyStylesheet(ui::styleHelper::Light);

    ui::MainModelController main;
    main.StorePlayerNames();
    main.StoreHandRangeState();
    main.MergeLastMementos(2);
    const char* ranges[] = {"AA,KK,AKs", "QQ-99,AQs+", "AhAd", "22+,A2s+"};
    for (int player = 0; player < 4; ++player) {
        backend::range::HandRangeStringManipulator(main.GetGlobalPlayerRange(player)->GetRange())
            .SetRangeByUserString(ranges[player]);
        main.StoreHandRangeState(**(main.HandRangeModelControllerBegin() + player));
    }
    main.GetCardsModel()->SetBoardCards(QStringLiteral("Ah7c2d"));
    main.StoreCardsState();
    main.GetPlayerNameModel()->SetPlayerName(1, QStringLiteral("Villain"));
    main.StorePlayerNames();
    main.Undo();

    ui::MainHistoryTableModel* mainHistory = main.GetMainHistoryTableModel();
    ui::CustomRangeTreeHistoryTableModel* treeHistory =
        main.GetCustomRangeTreeModelController()->GetCustomRangeTreeHistoryModel();
    ui::MainHistoryTableModel smallHistory(*main.GetPlayerNameModel(), nullptr, 48 * 1024);
    ui::CustomRangeTreeHistoryTableModel smallTreeHistory(nullptr, 48 * 1024);
    if (QApplication::arguments().contains(QStringLiteral("--budget"))) {
        backend::range::Tree tree;
        auto* range = tree.GetRoot().AddChild<backend::range::TreeRangeNode>(
            "Heavy", false, backend::range::TreeRangeNode::StandardColor);
        backend::range::HandRangeStringManipulator(range->GetRange())
            .SetRangeByUserString(testSupport::heavyRangeText(5));
        for (int i = 0; i < 60; ++i) {
            range->GetRange().AddSuits(i % 169, 0xFFFF, 1 + (i * 41) % 999);
            smallHistory.PushPlayerRange(i % 2, tree);
            smallTreeHistory.PushTree(tree, QStringLiteral("edit %1").arg(i));
        }
        mainHistory = &smallHistory;
        treeHistory = &smallTreeHistory;
    }
    auto* window =
        new ui::HistoryViewController(*mainHistory, *treeHistory, *main.GetPlayerNameModel());
    if (QApplication::arguments().contains(QStringLiteral("--players"))) {
        for (int player = 0; player < 10; ++player)
            window->GetColumnSelectionView()->SetPlayerCheckState(player, true);
    }
    window->setGeometry(40, 40, 1100, 640);
    window->show();
    if (QApplication::arguments().contains(QStringLiteral("--hover"))) {
        QTimer::singleShot(800, window, [window] {
            ui::MainHistoryTableView* view = window->GetMainHistoryView();
            const QPoint centre = view->visualRect(view->model()->index(1, 3)).center();
            // The pointer goes there first (its own move closes any pop-over), then the
            // tool-tip event opens it.
            QCursor::setPos(view->viewport()->mapToGlobal(centre));
            QTimer::singleShot(400, view, [view, centre] {
                QHelpEvent help(QEvent::ToolTip, centre, view->viewport()->mapToGlobal(centre));
                QApplication::sendEvent(view->viewport(), &help);
            });
        });
    }
    return app.exec();
}
