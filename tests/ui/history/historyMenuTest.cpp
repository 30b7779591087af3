// The history window reached from the main window: Ctrl+I, the Edit entry and the toolbar item
// open one window and then reuse it, a closed window is replaced by a fresh one, and the menu's
// undo and redo move the window's highlight while clicked rows apply their snapshots.

#include <QToolBar>
#include <QtTest>
#include <vector>

#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/serialization/mainHistory.h"
#include "support/qtTestMain.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainView/mainViewController.h"
#include "ui/mainView/mainViewTestSupport.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/history/historyViewController.h"
#include "ui/view/history/mainHistoryTableView.h"

using backend::serialization::MainHistorySnapshot;
using mainViewTest::MainWindow;
using ui::HistoryViewController;

namespace {

std::vector<HistoryViewController*> historyWindows() {
    std::vector<HistoryViewController*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<HistoryViewController*>(widget)) windows.push_back(window);
    }
    return windows;
}

int selectedMenuRow(const QTableView& view) {
    const QModelIndexList rows = view.selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.front().row() : -1;
}

// Shows the main window and makes it active, so that its shortcuts reach it.
bool showActive(MainWindow& w) {
    w.window->show();
    if (!QTest::qWaitForWindowExposed(w.window.get())) return false;
    QApplication::setActiveWindow(w.window.get());
    return QTest::qWaitForWindowActive(w.window.get());
}

void pressCtrlI(MainWindow& w) {
    QTest::keyClick(w.window.get(), Qt::Key_I, Qt::ControlModifier);
}

}  // namespace

class HistoryMenuTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }

    void entriesOpenOneWindowAndReuseIt() {
        MainWindow w;
        QVERIFY(showActive(w));
        QAction* entry = w.action(QStringLiteral("showHistoryAction"));
        QVERIFY(entry != nullptr);
        QCOMPARE(entry->text(), QString("Show history"));
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_I));
        // Edit: Undo, Redo, Show history, then the selection-mode entries.
        QMenu* edit = w.window->findChild<QMenu*>(QStringLiteral("editMenu"));
        QVERIFY(edit != nullptr);
        QCOMPARE(edit->actions().value(2), entry);
        QVERIFY(edit->actions().value(3)->isSeparator());
        // Toolbar: undo, redo, the history item, separator.
        QAction* item = w.action(QStringLiteral("toolBarHistoryAction"));
        QVERIFY(item != nullptr);
        QCOMPARE(item->text(), QString("Show history"));
        auto* toolBar = w.window->findChild<QToolBar*>(QStringLiteral("Toolbar"));
        const QList<QAction*> items = toolBar->actions();
        QCOMPARE(items.indexOf(item), items.indexOf(w.action("toolBarRedoAction")) + 1);
        QVERIFY(items.value(items.indexOf(item) + 1)->isSeparator());
        QVERIFY(historyWindows().empty());

        pressCtrlI(w);
        QCOMPARE(historyWindows().size(), std::size_t{1});
        QPointer<HistoryViewController> first = historyWindows().front();
        QVERIFY(first->isVisible());
        QCOMPARE(first->parentWidget(), w.window.get());
        QVERIFY(first->isWindow());

        // Again by shortcut, menu entry and toolbar item: still that one window, shown again.
        first->hide();
        QVERIFY(showActive(w));
        pressCtrlI(w);
        entry->trigger();
        item->trigger();
        QCOMPARE(historyWindows(), std::vector<HistoryViewController*>{first.data()});
        QVERIFY(first->isVisible());

        // Closing destroys it; the next command builds a new one with the default columns.
        first->GetColumnSelectionView()->SetDeadcardsCheckState(true);
        QVERIFY(first->close());
        QTRY_VERIFY(first.isNull());
        QVERIFY(historyWindows().empty());
        QVERIFY(showActive(w));
        pressCtrlI(w);
        QCOMPARE(historyWindows().size(), std::size_t{1});
        QVERIFY(!historyWindows()
                     .front()
                     ->GetMainHistoryProxy()
                     ->GetNonPlayerColumnVisibility()
                     .deadcardsVisible);
    }

    void menuUndoRedoMoveTheHighlight() {
        MainWindow w;
        ui::MainModelController& main = *w.controller;
        for (int player = 0; player < 3; ++player) {
            backend::range::HandRangeStringManipulator(
                main.GetGlobalPlayerRange(player)->GetRange())
                .SetRangeByUserString(player == 0   ? "AA"
                                      : player == 1 ? "KK"
                                                    : "QQ");
            main.StoreHandRangeState(**(main.HandRangeModelControllerBegin() + player));
        }
        QVERIFY(showActive(w));
        w.action(QStringLiteral("showHistoryAction"))->trigger();
        HistoryViewController* history = historyWindows().front();
        QVERIFY(QTest::qWaitForWindowExposed(history));
        ui::MainHistoryTableView* view = history->GetMainHistoryView();
        const int rows = view->model()->rowCount();
        QVERIFY(rows >= 4);
        QCOMPARE(selectedMenuRow(*view), 0);

        QAction* undo = w.action(QStringLiteral("undoAction"));
        QAction* redo = w.action(QStringLiteral("redoAction"));
        undo->trigger();
        QCOMPARE(selectedMenuRow(*view), 1);
        undo->trigger();
        QCOMPARE(selectedMenuRow(*view), 2);
        redo->trigger();
        QCOMPARE(selectedMenuRow(*view), 1);

        // A clicked row applies its snapshot to the players; redo is then possible from there.
        std::vector<const MainHistorySnapshot*> applied;
        connect(&main, &ui::MainModelController::snapshotApplied, this,
                [&applied](const MainHistorySnapshot& snapshot) { applied.push_back(&snapshot); });
        const int target = rows - 1;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(target, 1)).center());
        QCOMPARE(applied.size(), std::size_t{1});
        for (int player = 0; player < 10; ++player) {
            QVERIFY(applied.front()->playerTrees[player]->EqualsResolvingExternalReferences(
                *main.GetGlobalPlayerRangeTree(player)));
        }
        QCOMPARE(selectedMenuRow(*view), target);
        QVERIFY(redo->isEnabled());
        QVERIFY(!undo->isEnabled());
        redo->trigger();
        QCOMPARE(selectedMenuRow(*view), target - 1);
    }
};

CORVANE_QTEST_MAIN(HistoryMenuTest)
#include "historyMenuTest.moc"
