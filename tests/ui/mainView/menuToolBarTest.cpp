// The menus and the toolbar of the main window against its docks: player entries, the feature
// entries of the View menu, the toolbar's player button, undo and redo with their shortcuts, the
// selection mode, the toolbar entry, the layout dialog and the analysis-file import entry.

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "mainViewTestSupport.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "ui/controller/mainView/sectionContentVisibilityAction.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/import/ImportCVADialog.h"
#include "ui/view/layoutSelection/layoutSelectionDialog.h"
#include "ui/view/styledWidgets/styledAction.h"

using mainViewTest::MainWindow;
using ui::MenuToolBarController;

namespace {

QList<int> intArguments(const QSignalSpy& spy) {
    QList<int> values;
    for (const auto& arguments : spy) values << arguments.at(0).toInt();
    return values;
}

QToolButton* playerButton(const MainWindow& w) {
    return w.window->findChild<QToolButton*>(QStringLiteral("playerButton"));
}

}  // namespace

class MenuToolBarTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }

    // A player entry emits the signal fixed when it was built: shown players are hidden, hidden
    // ones shown; the menus change only once the docks report back.
    void playerEntriesEmitForTheirPlayer_data() {
        QTest::addColumn<int>("player");
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("player 0, shown") << 0 << true;
        QTest::newRow("player 1, shown") << 1 << true;
        QTest::newRow("player 4, hidden") << 4 << false;
        QTest::newRow("player 9, hidden") << 9 << false;
    }
    void playerEntriesEmitForTheirPlayer() {
        QFETCH(int, player);
        QFETCH(bool, shownBefore);
        MainWindow w;
        QSignalSpy added(w.menus(), &MenuToolBarController::addPlayerRangePressed);
        QSignalSpy removed(w.menus(), &MenuToolBarController::removePlayerRangePressed);
        QMenu* players = w.menu(QStringLiteral("playersMenu"));
        QAction* entry = players->actions().value(player);
        QCOMPARE(entry->text(), w.names()->GetPlayerName(player));
        QCOMPARE(entry->isChecked(), shownBefore);
        entry->trigger();
        QCOMPARE(intArguments(shownBefore ? removed : added), QList<int>{player});
        QCOMPARE((shownBefore ? added : removed).count(), 0);
        MainWindow::settle();
        QCOMPARE(w.visible(QString::number(player)), !shownBefore);
        // The rebuilt submenu shows the new state.
        QCOMPARE(players->actions().value(player)->isChecked(), !shownBefore);
    }

    // "Show all players" shows every dock: the toolbar's player button is then disabled with an
    // empty menu, and every submenu entry is checked; "Hide all players" the reverse.
    void showAndHideAllPlayers() {
        MainWindow w;
        QToolButton* button = playerButton(w);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->defaultAction()->text(), w.names()->GetPlayerName(2));
        QSignalSpy added(w.menus(), &MenuToolBarController::addPlayerRangePressed);
        w.action(QStringLiteral("showAllPlayersAction"))->trigger();
        QCOMPARE(intArguments(added), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        MainWindow::settle();
        QVERIFY(w.docks()->GetUnusedPlayers().empty());
        QVERIFY(!button->isEnabled());
        QVERIFY(button->defaultAction() == nullptr);
        QCOMPARE(button->text(), QString());  // no player is named on the button
        QCOMPARE(button->toolTip(), QString());
        QVERIFY(MainWindow::entryTexts(button->menu()).isEmpty());
        QMenu* players = w.menu(QStringLiteral("playersMenu"));
        for (int player = 0; player < 10; ++player) {
            QVERIFY(players->actions().value(player)->isChecked());
        }

        QSignalSpy removed(w.menus(), &MenuToolBarController::removePlayerRangePressed);
        w.action(QStringLiteral("hideAllPlayersAction"))->trigger();
        QCOMPARE(intArguments(removed), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        MainWindow::settle();
        QCOMPARE(w.docks()->GetUnusedPlayers().size(), std::size_t(10));
        QCOMPARE(MainWindow::entryTexts(button->menu()).size(), 10);
        QCOMPARE(button->defaultAction()->text(), w.names()->GetPlayerName(0));
    }

    // Showing player 4 takes it out of the toolbar's menu; the toolbar button then shows the
    // next unused player, and clicking it shows that one.
    void addingPlayerFourUpdatesTheMenus() {
        MainWindow w;
        const QString four = w.names()->GetPlayerName(4);
        QToolButton* button = playerButton(w);
        QVERIFY(MainWindow::entryTexts(button->menu()).contains(four));
        w.docks()->AddNewPlayerRange(4);
        MainWindow::settle();
        QVERIFY(w.visible(QStringLiteral("4")));
        QVERIFY(w.inFront(QStringLiteral("4")));
        QStringList expected;
        for (int player : {2, 3, 5, 6, 7, 8, 9}) expected << w.names()->GetPlayerName(player);
        QCOMPARE(MainWindow::entryTexts(button->menu()), expected);
        QVERIFY(w.menu(QStringLiteral("playersMenu"))->actions().value(4)->isChecked());

        QSignalSpy added(w.menus(), &MenuToolBarController::addPlayerRangePressed);
        button->defaultAction()->trigger();
        QCOMPARE(intArguments(added), QList<int>{2});
    }

    // "Show/Hide all feature widgets" emit one map with every feature section; the docks follow
    // and the View menu's entries show the result.
    void showAndHideAllFeatures_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("visible");
        QTest::newRow("hide all") << "hideAllFeaturesAction" << false;
        QTest::newRow("show all") << "showAllFeaturesAction" << true;
    }
    void showAndHideAllFeatures() {
        QFETCH(QString, entry);
        QFETCH(bool, visible);
        MainWindow w;
        if (visible) w.action(QStringLiteral("hideAllFeaturesAction"))->trigger();
        QSignalSpy spy(w.menus(), &MenuToolBarController::dockContentVisibilityStatusChanged);
        w.action(entry)->trigger();
        QCOMPARE(spy.count(), 1);
        const auto map = spy.at(0).at(0).value<MenuToolBarController::Visibilities>();
        const auto features = w.docks()->GetDockContentVisibilityStatus();
        QCOMPARE(map.size(), features.size());
        for (const auto& [section, wanted] : map) {
            QVERIFY(features.count(section) == 1);
            QCOMPARE(wanted, visible);
            QCOMPARE(w.container()->isSectionContentVisible(section), visible);
        }
        for (const auto& [section, shown] : w.docks()->GetDockContentVisibilityStatus()) {
            QCOMPARE(shown, visible);
        }
        // Player docks are not feature sections.
        QVERIFY(w.visible(QStringLiteral("0")));
        for (QAction* action : w.menu(QStringLiteral("viewMenu"))->actions()) {
            if (auto* section = qobject_cast<ui::SectionContentVisibilityAction*>(action)) {
                QCOMPARE(section->isChecked(), visible);
            }
        }
    }

    // A feature entry of the View menu hides and shows its section.
    void featureEntryTogglesItsSection() {
        MainWindow w;
        QMenu* view = w.menu(QStringLiteral("viewMenu"));
        QStringList texts;
        for (QAction* action : view->actions()) {
            if (qobject_cast<ui::SectionContentVisibilityAction*>(action)) texts << action->text();
        }
        QStringList sorted = texts;
        sorted.sort();
        QCOMPARE(texts, sorted);
        QVERIFY(texts.contains(QStringLiteral("Board Cards    ")));
        MainWindow::entry(view, QStringLiteral("Board Cards    "))->trigger();
        MainWindow::settle();
        QVERIFY(!w.visible(QStringLiteral("boardCards")));
        QVERIFY(w.visible(QStringLiteral("equities")));
        QAction* entry = MainWindow::entry(view, QStringLiteral("Board Cards    "));
        QVERIFY(!entry->isChecked());
        entry->trigger();
        MainWindow::settle();
        QVERIFY(w.visible(QStringLiteral("boardCards")));
    }

    // The close button in a section's tab hides it; the docks and the menus report it hidden.
    void closingADockByItsTitleButton_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("feature section") << "equities";
        QTest::newRow("player section") << "1";
    }
    void closingADockByItsTitleButton() {
        QFETCH(QString, name);
        MainWindow w;
        QVERIFY(w.showWithContainerSize(QSize(1200, 900)));
        QSignalSpy changed(w.docks(),
                           &ui::MainViewDockController::dockContentVisibilityStatusChanged);
        auto* close =
            w.section(name)->titleWidget()->findChild<QPushButton*>(QStringLiteral("closeButton"));
        QCOMPARE(close->toolTip(), QStringLiteral("Close Widget"));
        QTest::mouseClick(close, Qt::LeftButton);
        MainWindow::settle();
        QVERIFY(!w.visible(name));
        QVERIFY(w.section(name)->dockWidget() != nullptr);  // hidden, not deleted
        QCOMPARE(changed.count(), 1);
        if (name == QLatin1String("equities")) {
            QCOMPARE(w.docks()->GetDockContentVisibilityStatus().at(w.section(name)), false);
            QVERIFY(!MainWindow::entry(w.menu(QStringLiteral("viewMenu")),
                                       QStringLiteral("Equities    "))
                         ->isChecked());
        } else {
            QCOMPARE(w.docks()->GetUnusedPlayers().front(), 1);
            QVERIFY(MainWindow::entryTexts(playerButton(w)->menu())
                        .contains(w.names()->GetPlayerName(1)));
        }
    }

    // Undo and Redo are disabled at the ends of the history, in the menu and the toolbar
    // together; Ctrl+Z and Ctrl+Y move through it.
    void undoRedoEntriesAndShortcuts() {
        MainWindow w;
        w.window->show();
        QApplication::setActiveWindow(w.window.get());
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        auto enabled = [&w] {
            return QList<bool>{w.action(QStringLiteral("undoAction"))->isEnabled(),
                               w.action(QStringLiteral("toolBarUndoAction"))->isEnabled(),
                               w.action(QStringLiteral("redoAction"))->isEnabled(),
                               w.action(QStringLiteral("toolBarRedoAction"))->isEnabled()};
        };
        QCOMPARE(enabled(), (QList<bool>{false, false, false, false}));
        // Each rename stores one row.
        for (const char* name : {"Hero", "Villain"}) {
            w.names()->SetPlayerName(0, QString::fromLatin1(name));
        }
        QCOMPARE(w.history()->rowCount(), 3);
        QCOMPARE(enabled(), (QList<bool>{true, true, false, false}));

        QTest::keyClick(w.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.history()->GetCurrentIndex().row(), 1);
        QCOMPARE(w.names()->GetPlayerName(0), QStringLiteral("Hero"));
        QCOMPARE(enabled(), (QList<bool>{true, true, true, true}));
        QTest::keyClick(w.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.history()->GetCurrentIndex().row(), 2);
        QCOMPARE(w.names()->GetPlayerName(0), QStringLiteral("CO"));
        QCOMPARE(enabled(), (QList<bool>{false, false, true, true}));
        QTest::keyClick(w.window.get(), Qt::Key_Y, Qt::ControlModifier);
        QTest::keyClick(w.window.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w.history()->GetCurrentIndex().row(), 0);
        QCOMPARE(w.names()->GetPlayerName(0), QStringLiteral("Villain"));
        QCOMPARE(enabled(), (QList<bool>{true, true, false, false}));
        // The toolbar's entries do the same.
        w.action(QStringLiteral("toolBarUndoAction"))->trigger();
        QCOMPARE(w.history()->GetCurrentIndex().row(), 1);
        w.action(QStringLiteral("toolBarRedoAction"))->trigger();
        QCOMPARE(w.history()->GetCurrentIndex().row(), 0);
    }

    // The Edit menu shows the stored selection mode each time it opens; its entries store it.
    void selectionModeEntries() {
        MainWindow w;
        QMenu* edit = w.menu(QStringLiteral("editMenu"));
        QAction* left = w.action(QStringLiteral("deselectWithLeftAction"));
        QAction* right = w.action(QStringLiteral("deselectWithRightAction"));
        for (bool stored : {true, false, true}) {
            ui::settingsHelper::memorizeUnselectItemsWithRightMouseButton(stored);
            emit edit->aboutToShow();
            QCOMPARE(right->isChecked(), stored);
            QCOMPARE(left->isChecked(), !stored);
        }
        left->trigger();
        QVERIFY(!ui::settingsHelper::rememberUnselectItemsWithRightMouseButton());
        right->trigger();
        QVERIFY(ui::settingsHelper::rememberUnselectItemsWithRightMouseButton());
        right->trigger();  // unchecking the right entry means the left button deselects
        QVERIFY(!ui::settingsHelper::rememberUnselectItemsWithRightMouseButton());
    }

    // "Toolbar" hides the toolbar and brings it back at the top of the window.
    void toolbarEntry() {
        MainWindow w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        auto* toolBar = w.window->findChild<QToolBar*>(QStringLiteral("Toolbar"));
        QVERIFY(toolBar != nullptr);
        QCOMPARE(toolBar->windowTitle(), QStringLiteral("Toolbar"));
        // No update is waiting: the plain update icon, and the entry opens the update dialog.
        auto* update =
            qobject_cast<ui::StyledAction*>(w.action(QStringLiteral("toolBarUpdateAction")));
        QVERIFY(update != nullptr && update->isEnabled());
        QCOMPARE(update->getIconName(), QStringLiteral(":/resources/trend-up.svg"));
        QAction* entry = w.action(QStringLiteral("toolBarVisibilityAction"));
        QVERIFY(entry->isChecked());
        entry->trigger();
        QVERIFY(toolBar->isHidden());
        w.window->addToolBar(Qt::LeftToolBarArea, toolBar);
        toolBar->hide();
        entry = w.action(QStringLiteral("toolBarVisibilityAction"));
        QVERIFY(!entry->isChecked());
        entry->trigger();
        QVERIFY(!toolBar->isHidden());
        QCOMPARE(w.window->toolBarArea(toolBar), Qt::TopToolBarArea);
        QVERIFY(w.action(QStringLiteral("toolBarVisibilityAction"))->isChecked());
    }

    // The layout dialog: a choice is emitted and applied, Cancel emits nothing.
    void layoutDialogFromTheViewMenu_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("emitted");
        QTest::newRow("Cancel") << "cancelButton" << QList<int>{};
        QTest::newRow("middle picture") << "applyButton" << QList<int>{3};
    }
    void layoutDialogFromTheViewMenu() {
        QFETCH(QString, button);
        QFETCH(QList<int>, emitted);
        MainWindow w;
        QSignalSpy spy(w.menus(), &MenuToolBarController::layoutSelected);
        testSupport::whenModalAppears([&](QWidget* modal) {
            if (qobject_cast<ui::LayoutSelectionDialog*>(modal) == nullptr) return;
            QTest::mouseClick(modal->findChild<QWidget*>(QStringLiteral("layoutPicture1")),
                              Qt::LeftButton);
            modal->findChild<QPushButton*>(button)->click();
        });
        w.action(QStringLiteral("applyLayoutAction"))->trigger();
        QList<int> received;
        for (const auto& arguments : spy) {
            received << static_cast<int>(arguments.at(0).value<ui::LayoutSelectionLayout>());
        }
        QCOMPARE(received, emitted);
        // Layout 3: Equities no longer below Board Cards.
        MainWindow::settle();
        const bool applied = !emitted.isEmpty();
        QCOMPARE(w.section(QStringLiteral("equities"))->sectionWidget() ==
                     w.section(QStringLiteral("boardCards"))->sectionWidget(),
                 false);
        QCOMPARE(w.shareArea(QStringLiteral("1"), QStringLiteral("0")), !applied);
    }

    // "Import Corvane1 cva file..." sits between the document entries and "Settings", each side
    // behind a separator; it runs the import dialog modally without parent, forwards the dialog's
    // tree signal while it runs and destroys the dialog when it closes.
    void importCvaEntryRunsTheDialog() {
        MainWindow w;
        const QList<QAction*> entries = w.menu(QStringLiteral("fileMenu"))->actions();
        QAction* import = w.action(QStringLiteral("importCvaFileAction"));
        QCOMPARE(import->text(), QStringLiteral("Import Corvane1 cva file..."));
        const int at = entries.indexOf(import);
        const int settings = entries.indexOf(w.action(QStringLiteral("settingsAction")));
        QVERIFY(at >= 2 && settings > at + 1);
        QVERIFY(entries[at - 1]->isSeparator());
        QCOMPARE(entries[at - 2]->text(), QStringLiteral("Save as..."));
        QVERIFY(entries[settings - 1]->isSeparator());

        QSignalSpy imported(w.menus(), &MenuToolBarController::EVTreeImported);
        QPointer<ui::ImportCVADialog> shown;
        testSupport::whenModalAppears([&](QWidget* modal) {
            shown = qobject_cast<ui::ImportCVADialog*>(modal);
            if (shown == nullptr) return;
            QCOMPARE(shown->parentWidget(), nullptr);
            emit shown->EVTreeImorted();
            shown->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        });
        import->trigger();
        QCOMPARE(imported.count(), 1);
        QVERIFY(shown.isNull());
    }

    // The entry's text is the title widget's visible text.
    void sectionActionText_data() {
        QTest::addColumn<int>("shape");  // 0 label, 1 label inside a widget, 2 no label
        QTest::addColumn<QString>("expected");
        QTest::newRow("title widget is a label") << 0 << "Shown title";
        QTest::newRow("label inside the title widget") << 1 << "Shown title";
        QTest::newRow("no label") << 2 << "kit title";
    }
    void sectionActionText() {
        QFETCH(int, shape);
        QFETCH(QString, expected);
        ui::dock::ContainerWidget container;
        QWidget* title = nullptr;
        if (shape == 0) {
            title = new QLabel(QStringLiteral("Shown title"));
        } else {
            title = new QWidget;
            if (shape == 1) new QLabel(QStringLiteral("Shown title"), new QWidget(title));
        }
        auto section = ui::dock::SectionContent::newSectionContent(QStringLiteral("name"),
                                                                   &container, title, new QLabel);
        section->setTitle(QStringLiteral("kit title"));
        for (bool visible : {true, false}) {
            ui::SectionContentVisibilityAction action(section, visible);
            QCOMPARE(action.text(), expected);
            QVERIFY(action.isCheckable());
            QCOMPARE(action.isChecked(), visible);
            QCOMPARE(action.GetSectionContent(), section);
        }
    }
};

CORVANE_QTEST_MAIN(MenuToolBarTest)
#include "menuToolBarTest.moc"
