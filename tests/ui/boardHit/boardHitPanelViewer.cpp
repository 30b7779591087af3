// Not a test: shows the board-hit panel for screenshots, two players on the flop Kh7d2c
// (instant evaluation). --three adds a third player and evaluates with equities (Monte Carlo,
// finished after two seconds); --hover opens the matrix hover of a category of player 1;
// --tutorial rests the pointer on a group labelled with markup (--leaf: on a hand type's row that
// goes to it) for its tutorial tip; --added gives a third player a range once the two are
// evaluated (the new column stays empty under "Out of date"); --narrow shows the panel 560 pixels
// wide (a section of a small screen); --dark for the dark theme.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>
#include <functional>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "support/viewerMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/boardHit/boardHitSchemaDropdownModel.h"
#include "ui/model/boardHit/boardHitTreeJson.h"
#include "ui/model/boardHit/boardHitTreeModel.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/view/boardHit/boardHitViewController.h"
#include "ui/view/boardHit/boardHitViewControllerPrivate.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/toolTip/instantOpenWidgetToolTipManager.h"

namespace {

void setRange(ui::MainModelController& main, int player, const char* text) {
    backend::range::HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    (*(main.HandRangeModelControllerBegin() + player))->ReplaceHands(range);
}

// The first hand-strength row with hands of the player, depth first.
QModelIndex leafWithHands(ui::BoardHitTreeModel& tree, int player, const QModelIndex& parent = {}) {
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex index = tree.index(row, 0, parent);
        if (index.data(ui::BoardHitTreeModel::NodeTypeRole).toInt() == 30 &&
            !tree.GetPlayerHands(index, player).empty())
            return index;
        const QModelIndex below = leafWithHands(tree, player, index);
        if (below.isValid()) return below;
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv, testSupport::ViewerSetup().ProgramDisplayName());
    const QStringList& arguments = app.arguments();

    ui::MainModelController main;
    ui::BoardHitViewController panel(*main.GetBoardHitEvaluationModel(), *main.GetPlayerNameModel(),
                                     *main.GetCardsModel(), main);
    panel.setWindowTitle(QStringLiteral("Board Hit Evaluation"));
    panel.resize(arguments.contains(QStringLiteral("--narrow")) ? 560 : 1100, 760);
    panel.show();
    ui::BoardHitViewControllerPrivate* d = &ui::BoardHitViewControllerPrivate::From(panel);
    auto* playerList = panel.findChild<ui::ColumnSelectionView*>(QStringLiteral("playerList"));
    auto* equityCheckBox = panel.findChild<QCheckBox*>(QStringLiteral("equityCheckBox"));
    auto* evaluateButton = panel.findChild<QPushButton*>(QStringLiteral("evaluateButton"));
    auto* showModeDropdown = panel.findChild<QComboBox*>(QStringLiteral("showModeDropdown"));
    auto* scene = panel.findChild<QQuickWidget*>(QStringLiteral("boardHitScene"));
    setRange(main, 0, "AA,KK,QQ,JJ,AKs,AQs,KQs,JTs,T9s,98s,AKo,AQo");
    setRange(main, 1, "22+,A2s+,K9s+,QTs+,JTs,T9s,ATo+,KJo+");
    main.GetCardsModel()->SetBoardCards(QStringLiteral("Kh7d2c"));

    if (arguments.contains(QStringLiteral("--three"))) {
        setRange(main, 2, "TT-66,A5s-A2s,KTs,QJs,87s,76s,65s");
        playerList->SetPlayerCheckState(2, true);
        QTimer::singleShot(300, &panel, [=] {
            equityCheckBox->click();
            evaluateButton->click();
            showModeDropdown->setCurrentText(QStringLiteral("Hit frequencies and equities"));
        });
        QTimer::singleShot(2500, &panel, [=] { evaluateButton->click(); });
    }
    if (arguments.contains(QStringLiteral("--added"))) {
        QTimer::singleShot(1500, &panel,
                           [&main] { setRange(main, 2, "TT-66,A5s-A2s,KTs,QJs,87s,76s,65s"); });
    }
    if (arguments.contains(QStringLiteral("--hover"))) {
        // Like a resting mouse: the pointer is placed over the scene and the moves repeat.
        auto* moves = new QTimer(&panel);
        QObject::connect(moves, &QTimer::timeout, &panel, [d, scene, &main] {
            ui::BoardHitTreeModel& tree = *main.GetBoardHitTreeModel();
            const QModelIndex leaf = leafWithHands(tree, 1);
            const QPoint inside = scene->mapToGlobal(QPoint(scene->width() / 2, 120));
            if (QCursor::pos() != inside) QCursor::setPos(inside);
            d->reactToTreeViewMouseMoveEvent(leaf, 2);
            d->reactToTreeViewToolTipEvent(leaf, 2);
            d->matrixHoverManager->ShowOrMove(inside);
        });
        QTimer::singleShot(1500, moves, [moves] { moves->start(200); });
    }
    if (arguments.contains(QStringLiteral("--tutorial"))) {
        // A group labelled with markup, as an imported schema may label it, chosen in the panel
        // and selected: the pointer rests on its row (--leaf: on the first hand type's row, whose
        // tip quotes the group), and the tutorial tip shows.
        const QString label = QStringLiteral(
            "<b>Bo</b><font size=40>b</font><img src=\"file:///etc/hostname\" width=400>");
        ui::BoardHitGroupSchemaModel& schemas = *main.GetBoardHitGroupSchemaModel();
        auto root =
            ui::boardHitTreeModelHelperFunctions::importFromJSON(schemas.GetSchemas().at(1).schema);
        int group = -1;
        for (int row = 0; row < root->GetChildCount() && group < 0; ++row) {
            auto* node = root->GetChild(row);
            if (node->GetNodeType() != ui::BoardHitTreeNode::CustomSum) continue;
            static_cast<ui::BoardHitTreeHandStrengthCustomSumNode*>(node)->SetLabel(label);
            group = row;
        }
        schemas.Append({QStringLiteral("Markup"),
                        ui::boardHitTreeModelHelperFunctions::exportToJSON(*root), false});
        main.GetBoardHitSchemaDropdownModel()->SetSelectedIndex(schemas.rowCount() - 1);
        ui::BoardHitTreeModel& tree = *main.GetBoardHitTreeModel();
        tree.setData(tree.index(group, 0), 0, ui::BoardHitTreeModel::SelectedCustomSumRowRole);
        const bool onLeaf = arguments.contains(QStringLiteral("--leaf"));
        auto* moves = new QTimer(&panel);
        QObject::connect(moves, &QTimer::timeout, &panel, [d, scene, &tree, group, label, onLeaf] {
            const QModelIndex index = onLeaf ? leafWithHands(tree, 0) : tree.index(group, 0);
            const QString wanted = index.data().toString();
            QList<QQuickItem*> items;
            std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
                items << item;
                for (QQuickItem* child : item->childItems()) collect(child);
            };
            collect(scene->rootObject());
            for (QQuickItem* item : items) {
                if (item->objectName() != QLatin1String("label") ||
                    item->property("text").toString() != wanted || !item->isVisible())
                    continue;
                const QPoint inside =
                    scene->mapToGlobal(item->mapToScene(QPointF(10, item->height() / 2)).toPoint());
                if (QCursor::pos() != inside) QCursor::setPos(inside);
                d->reactToTreeViewMouseMoveEvent(index, 0);
                break;
            }
        });
        QTimer::singleShot(1500, moves, [moves] { moves->start(200); });
    }
    return app.exec();
}
