// Not a test: shows player 1's range widget in a dock-sized host for screenshots, with the range
// line's tooltip open. Player 1 holds "[75.0]AA,KK[/75.0]QQ,JJ,ATs+,KTs+", player 2 AsKs, the
// board is AhKd7c. Options: --dark for the dark theme, --group to make player 1's first colour
// group (AA,AKs,AQs) the active range. Settings and data go to a temporary folder, as in the tests.

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QToolTip>

#include "support/viewerMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/view/handRangeWidget/handRangeWidgetViewController.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(
        argc, argv,
        testSupport::ViewerSetup().ApplicationName(QStringLiteral("corvane-player-widget-viewer")));
    const QStringList& arguments = app.arguments();
    const bool group = arguments.contains(QStringLiteral("--group"));

    ui::MainModelController main;
    ui::HandRangeModelController& first = **main.HandRangeModelControllerBegin();
    ui::HandRangeModelController& second = **(main.HandRangeModelControllerBegin() + 1);
    first.GetTextModel()->SetText(QStringLiteral("[75.0]AA,KK[/75.0]QQ,JJ,ATs+,KTs+"));
    main.StoreHandRangeState(first);
    second.GetTextModel()->SetText(QStringLiteral("AsKs"));
    main.StoreHandRangeState(second);
    main.GetCardsModel()->SetBoardCards(QStringLiteral("AhKd7c"));
    main.StoreCardsState();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Player widget viewer"));
    auto* centre = new QLabel(QStringLiteral("(main window)"), &window);
    centre->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(centre);
    auto* dock = new QDockWidget(QStringLiteral("Player 1"), &window);
    auto* widget = new ui::HandRangeWidgetViewController(
        first, main, *main.GetCustomRangeTreeModelController(), 0, dock);
    dock->setWidget(widget);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.resize(760, 560);
    dock->setMinimumWidth(360);

    // The range line is used as the user uses it: its text submitted with Return (which also
    // gives the line its tooltip).
    ui::HandRangeLine* line = widget->GetRangeLine();
    if (group) {
        ui::HandRangeTreeModel& tree = *main.GetGlobalPlayerRangeTreeModel(0);
        const QModelIndex groupIndex = tree.index(0, 0, tree.index(0, 0));
        first.SetRangeNode(static_cast<backend::range::TreeRangeNode*>(
            groupIndex.data(Qt::UserRole).value<backend::range::TreeNode*>()));
        tree.SetSelectedModelIndex(groupIndex);
        static_cast<QLineEdit*>(line)->setText(QStringLiteral("AA,AKs,AQs"));
    }
    emit line->returnPressed();
    window.show();

    QTimer::singleShot(600, [line]() {
        QToolTip::showText(line->mapToGlobal(QPoint(line->width() / 3, line->height())),
                           line->toolTip(), line);
    });
    return app.exec();
}
