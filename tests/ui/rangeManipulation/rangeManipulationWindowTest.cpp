// The range manipulation window over a real main model controller: which edits recommend a
// history snapshot (counted both as signals and as history rows), the weight shares, removing and
// adding groups, activation from the personal tree, the context menu, the statistics line, undo
// bringing back the selected row, drops from another tree, and the stored window arrangement.

#include <QDockWidget>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QtTest>
#include <functional>

#include "backend/range/handRange.h"
#include "backend/range/tree/tree.h"
#include "backend/serialization/mainHistory.h"
#include "support/eventTurns.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeWeightGroupModel.h"
#include "ui/rangeManipulation/popupMenus.h"
#include "ui/rangeManipulation/windowScene.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handStrength/handStrengthSelectorTreeView.h"
#include "ui/view/rangeInput/handRangeNumberWidgets.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"
#include "ui/view/rangeInput/handRangeWeightGroupWidgets.h"
#include "ui/view/rangeTree/customRangeTreeViewController.h"
#include "ui/view/rangeTree/groupColorSelectionDialog.h"

using backend::range::HandRange;
using rangeManipulationTest::rangeOf;
using rangeManipulationTest::WindowScene;

using Edit = std::function<void(WindowScene&)>;
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(std::string)

namespace {

// How much of the hand matrix the window shows: the columns of which every cell lies whole in
// the part of the matrix on screen (inside the central area's visible part), and the cells' side.
struct RangeWindowMatrixShown {
    int wholeColumns = -1;
    int cellSide = -1;
    bool operator==(const RangeWindowMatrixShown& other) const {
        return wholeColumns == other.wholeColumns && cellSide == other.cellSide;
    }
};

RangeWindowMatrixShown rangeWindowMatrixShown(const ui::HandMatrixView& matrix) {
    const QRegion shown = matrix.visibleRegion();
    RangeWindowMatrixShown result;
    result.wholeColumns = 0;
    result.cellSide = std::min(matrix.columnWidth(0), matrix.rowHeight(0));
    for (int column = 0; column < 13; ++column) {
        bool whole = true;
        for (int row = 0; row < 13 && whole; ++row) {
            const QRect cell = matrix.visualRect(matrix.model()->index(row, column))
                                   .translated(matrix.viewport()->pos());
            whole = !cell.isEmpty() && (shown & cell) == QRegion(cell);
        }
        if (whole) ++result.wholeColumns;
    }
    return result;
}

// Clicks the weight group that is not the current one; returns the weight box's value after.
double chooseOtherWeightGroup(WindowScene& scene) {
    auto* list = scene.child<ui::HandRangeWeightGroupListView>("weightGroups");
    QModelIndex other;
    for (int row = 0; row < list->model()->rowCount() - 1; ++row) {
        if (row != scene.controller->GetWeightGroupModel()->GetCurrentRow())
            other = list->model()->index(row, 0);
    }
    if (!other.isValid()) return -1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(other).center());
    return scene.child<ui::HandRangeWeightGroupSpinBox>("weight")->value();
}

// AA and KK at 75 %, the rest at full weight (a hand named at two weights ends at the higher).
const char* const kTwoWeights = "[75.0]AA,KK[/75.0]QQ,AKs,ATs+,KTs+";

}  // namespace

class RangeManipulationWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }

    void layoutAndDocks() {
        WindowScene scene;
        auto* window = scene.window.data();
        QCOMPARE(window->objectName(), QString("handRangeManipulationWindow1"));
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(window->GetModelController(), scene.controller);
        const QStringList titles{"Current Range with Groups", "Custom Ranges", "Suit Selection",
                                 "Selectors", "Weight Groups"};
        for (int number = 0; number < titles.size(); ++number) {
            auto* dock = window->findChild<QDockWidget*>(
                QStringLiteral("manipulation view dock %1").arg(number));
            QVERIFY2(dock != nullptr, qPrintable(titles[number]));
            QCOMPARE(dock->windowTitle(), titles[number]);
            QCOMPARE(dock->features(), QDockWidget::DockWidgetMovable);
            QCOMPARE(window->dockWidgetArea(dock),
                     number < 2 ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea);
        }
        const auto suits = window->findChild<QDockWidget*>("manipulation view dock 2");
        const auto selectors = window->findChild<QDockWidget*>("manipulation view dock 3");
        QCOMPARE(window->tabifiedDockWidgets(suits), QList<QDockWidget*>{selectors});
        for (const char* text : {"undo",     "redo",         "clear",           "add remainder",
                                 "inverse",  "Close window", "add color group", "add subgroup",
                                 "rename",   "colorize",     "remove",          "25%",
                                 "50%",      "75%",          "All Suits",       "No Suits",
                                 "Diamonds", "Hearts",       "Spades",          "Clubs"}) {
            QVERIFY2(scene.button(text) != nullptr, text);
        }
        // The player's opening range is selected and active at the start; nothing was recommended.
        QCOMPARE(scene.selectedRow(), scene.at({0}));
        QCOMPARE(scene.controller->GetRangeNode(), scene.nodeAt(scene.at({0})));
        QCOMPARE(scene.recommended->count(), 0);
        window->SetOtherGroupsGreyedOut(true);
        QVERIFY(window->AreOtherGroupsGreyedOut());
    }

    // Each completed edit gives exactly one recommendation and one history row.
    void oneSnapshotPerCompletedEdit_data() {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<int>("expected");
        QTest::addColumn<std::string>("rangeAfter");  // empty: not checked

        QTest::newRow("percentage slider dragged to 30 %") << Edit([](WindowScene& scene) {
            auto* slider = scene.child<ui::HandRangeInputSlider>("percentageSlider");
            const QPoint start = slider->handleCenter(slider->upperValue());
            QTest::mousePress(slider, Qt::LeftButton, {}, start);
            for (int value = 50; value <= 300; value += 50) {
                QMouseEvent move(QEvent::MouseMove, slider->handleCenter(value),
                                 slider->mapToGlobal(slider->handleCenter(value)), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(slider, &move);
            }
            QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->handleCenter(300));
            QVERIFY(qAbs(slider->upperValue() - 300) <= 5);
            auto* upper = scene.child<ui::HandRangeNumberInput>("upperPercentage");
            QVERIFY(qAbs(upper->value() - 30.0) <= 0.5);
        }) << 1 << std::string();
        // A press beside the handle makes it jump there: still one snapshot, at the release.
        QTest::newRow("percentage slider pressed beside its handle")
            << Edit([](WindowScene& scene) {
                   auto* slider = scene.child<ui::HandRangeInputSlider>("percentageSlider");
                   QTest::mousePress(slider, Qt::LeftButton, {}, slider->handleCenter(500));
                   QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->handleCenter(500));
                   QVERIFY(qAbs(slider->upperValue() - 500) <= 5);
               })
            << 1 << std::string();
        QTest::newRow("a selector row added to the range") << Edit([](WindowScene& scene) {
            auto* view = scene.window->findChild<ui::HandStrengthSelectorTreeView*>();
            QAbstractItemModel* selectors = view->model();
            QModelIndex pair;
            for (int row = 0; row < selectors->rowCount(); ++row) {
                const QModelIndex index = selectors->index(row, 0);
                if (index.data().toString() == QLatin1String("Pair")) pair = index;
            }
            QVERIFY(pair.isValid());
            const QString before = scene.activeText();
            qobject_cast<QPushButton*>(view->indexWidget(pair.sibling(pair.row(), 1)))->click();
            QVERIFY(scene.activeText() != before);
        }) << 1 << std::string();
        QTest::newRow("typing 30 into the upper percentage") << Edit([](WindowScene& scene) {
            auto* upper = scene.child<ui::HandRangeNumberInput>("upperPercentage");
            upper->setFocus();
            upper->selectAll();
            QTest::keyClicks(upper, "30");
            QCOMPARE(upper->value(), 30.0);
        }) << 2 << std::string();
        QTest::newRow("choosing the other weight group") << Edit([](WindowScene& scene) {
            const double before = scene.child<ui::HandRangeWeightGroupSpinBox>("weight")->value();
            QVERIFY(chooseOtherWeightGroup(scene) != before);
        }) << 1 << std::string(kTwoWeights);
        QTest::newRow("50% of 80") << Edit([](WindowScene& scene) {
            scene.child<ui::HandRangeWeightGroupSpinBox>("referenceWeight")->setValue(80);
            scene.button("50%")->click();
            QCOMPARE(scene.child<ui::HandRangeWeightGroupSpinBox>("weight")->value(), 40.0);
            QCOMPARE(scene.controller->GetWeightGroupModel()->GetCurrentWeightGroup()->weight, 400);
        }) << 1 << std::string();
        for (const char* function : {"clear", "add remainder", "inverse"}) {
            QTest::newRow(function)
                << Edit([function](WindowScene& scene) { scene.button(function)->click(); }) << 1
                << std::string();
        }
        QTest::newRow("matrix click") << Edit([](WindowScene& scene) {
            auto* matrix = scene.child<QTableView>("rangeMatrix");
            QTest::mouseClick(matrix->viewport(), Qt::LeftButton, {},
                              matrix->visualRect(matrix->model()->index(5, 5)).center());
        }) << 1 << std::string();
        QTest::newRow("text submitted with Return") << Edit([](WindowScene& scene) {
            auto* text = scene.child<ui::HandRangeMultiLine>("rangeText");
            text->setFocus();
            text->selectAll();
            QTest::keyClicks(text, "JJ+,AKo");
            QTest::keyClick(text, Qt::Key_Return);
        }) << 1 << std::string("JJ+,AKo");
        QTest::newRow("selecting another tree row") << Edit([](WindowScene& scene) {
            scene.select(scene.at({0, 1}));
            QCOMPARE(scene.controller->GetRangeNode(), scene.nodeAt(scene.at({0, 1})));
        }) << 0 << std::string();
    }
    void oneSnapshotPerCompletedEdit() {
        QFETCH(Edit, edit);
        QFETCH(int, expected);
        QFETCH(std::string, rangeAfter);
        WindowScene scene;
        scene.setRange(kTwoWeights);
        QApplication::processEvents();
        scene.recommended->clear();
        const int rows = scene.historyRows();
        edit(scene);
        QApplication::processEvents();
        QCOMPARE(scene.recommended->count(), expected);
        QCOMPARE(scene.historyRows(), rows + expected);
        if (!rangeAfter.empty() && rangeAfter != kTwoWeights) {
            QCOMPARE(scene.activeText(), rangeManipulationTest::normalised(rangeAfter));
        }
    }

    void rangeFunctionsChangeTheRange_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<double>("combinationsAfter");
        QTest::newRow("clear") << "clear" << 0.0;
        QTest::newRow("inverse") << "inverse" << 1326.0 - 6 - 6;
    }
    void rangeFunctionsChangeTheRange() {
        QFETCH(QString, function);
        QFETCH(double, combinationsAfter);
        WindowScene scene;
        scene.setRange("AA,KK");
        scene.button(function)->click();
        QCOMPARE(scene.controller->GetRangeNode()->GetRange().GetCombinations(), combinationsAfter);
    }

    // Add remainder fills a group with what its parent holds beyond the group's siblings.
    void addRemainderOnAGroup() {
        WindowScene scene;
        scene.setRange("AA,KK,QQ,AKs");
        scene.select(scene.at({0, 1}));
        scene.setRange("KK");
        scene.select(scene.at({0, 0}));
        const int rows = scene.historyRows();
        scene.button("add remainder")->click();
        QCOMPARE(rangeManipulationTest::textOf(scene.nodeAt(scene.at({0, 0}))->GetRange()),
                 rangeManipulationTest::normalised("AA,QQ,AKs"));
        QCOMPARE(scene.recommended->count(), 1);
        QCOMPARE(scene.historyRows(), rows + 1);
    }

    void statisticsLine() {
        WindowScene scene;
        scene.setRange("AA");
        QCOMPARE(scene.child<QLabel>("statistics")->text(),
                 QString("Combinations: 6.0 (6.0) %: 0.45 (0.45) Parent: 0.0"));
    }

    void removingTheSelectedGroup_data() {
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QString>("nameAfter");
        QTest::newRow("first: its follower moves up") << 0 << 0 << "Color group 2";
        QTest::newRow("middle: its follower moves up") << 1 << 1 << "Color group 3";
        QTest::newRow("last: the new last") << 2 << 1 << "Color group 2";
    }
    void removingTheSelectedGroup() {
        QFETCH(int, removed);
        QFETCH(int, selectedAfter);
        QFETCH(QString, nameAfter);
        WindowScene scene;
        scene.select(scene.at({0, removed}));
        QVERIFY(scene.button("remove")->isEnabled());
        const int rows = scene.historyRows();
        scene.button("remove")->click();
        QCOMPARE(scene.treeModel->rowCount(scene.at({0})), 2);
        QCOMPARE(scene.selectedRow(), scene.at({0, selectedAfter}));
        QCOMPARE(scene.selectedRow().data(Qt::EditRole).toString(), nameAfter);
        QCOMPARE(scene.controller->GetRangeNode(), scene.nodeAt(scene.at({0, selectedAfter})));
        QCOMPARE(scene.recommended->count(), 1);
        QCOMPARE(scene.historyRows(), rows + 1);
    }

    void removingTheOnlyChildSelectsTheParent() {
        WindowScene scene;
        for (int i = 0; i < 2; ++i) {
            scene.select(scene.at({0, 0}));
            scene.button("remove")->click();
        }
        scene.select(scene.at({0, 0}));
        scene.button("remove")->click();
        QCOMPARE(scene.treeModel->rowCount(scene.at({0})), 0);
        QCOMPARE(scene.selectedRow(), scene.at({0}));
        QCOMPARE(scene.controller->GetRangeNode(), scene.nodeAt(scene.at({0})));
    }

    // A removal the window cannot follow (the player's own range removed from the tree by
    // another view) is shown in the window's warning box; the error does not leave the slot.
    void aRemovalTheWindowCannotFollowIsShownAndGoesNoFurther() {
        WindowScene scene;
        QString shown;
        testSupport::acceptNextMessageBox(shown);
        QVERIFY(scene.treeModel->removeRows(0, scene.treeModel->rowCount()));
        QCOMPARE(scene.treeModel->rowCount(), 0);
        QVERIFY2(shown.contains(QStringLiteral("Group removed that has no parent")),
                 qPrintable(shown));
    }

    // The player's own range stays: neither the buttons nor the menu offer to remove it.
    void theOpeningRangeCannotBeRemoved() {
        WindowScene scene;
        scene.select(scene.at({0}));
        QVERIFY(!scene.button("remove")->isEnabled());
        QVERIFY(!scene.button("colorize")->isEnabled());
        QVERIFY(scene.button("rename")->isEnabled());
        QVERIFY(scene.button("add subgroup")->isEnabled());
        QMetaObject::invokeMethod(scene.button("remove"), "click");
        QCOMPARE(scene.treeModel->rowCount(), 1);
        QCOMPARE(scene.recommended->count(), 0);
    }

    void contextMenuEntries_data() {
        QTest::addColumn<QVector<int>>("path");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("rename");  // the node's name first, when not empty
        QTest::newRow("top-level range")
            << QVector<int>{0} << QStringList{"Add range below \"%1\"", "Rename range \"%1\""}
            << QString();
        QTest::newRow("group") << QVector<int>{0, 1}
                               << QStringList{"Add group below \"Color group 2\"",
                                              "Rename group \"Color group 2\"",
                                              "Recolor group \"Color group 2\"",
                                              "Remove group \"Color group 2\""}
                               << QString();
        // A "&" of a name is doubled in the entries, so it is shown and is no shortcut.
        QTest::newRow("range with ampersand")
            << QVector<int>{0} << QStringList{"Add range below \"a&&b\"", "Rename range \"a&&b\""}
            << QString("a&b");
        QTest::newRow("group with ampersands")
            << QVector<int>{0, 1}
            << QStringList{"Add group below \"Tom && Jerry&&&&\"",
                           "Rename group \"Tom && Jerry&&&&\"",
                           "Recolor group \"Tom && Jerry&&&&\"",
                           "Remove group \"Tom && Jerry&&&&\""}
            << QString("Tom & Jerry&&");
        // A name of the names' full length is shortened in its middle, as the docks show names.
        const QString longName =
            QStringLiteral("Start") + QString(992, QLatin1Char('R')) + QStringLiteral("End");
        const QString shortened = ui::utility::labelHelper::elidedName(longName);
        QTest::newRow("range with a long name")
            << QVector<int>{0}
            << QStringList{QStringLiteral("Add range below \"%1\"").arg(shortened),
                           QStringLiteral("Rename range \"%1\"").arg(shortened)}
            << longName;
    }
    void contextMenuEntries() {
        QFETCH(QVector<int>, path);
        QFETCH(QStringList, entries);
        QFETCH(QString, rename);
        WindowScene scene;
        const QModelIndex index = scene.at(std::vector<int>(path.begin(), path.end()));
        if (!rename.isEmpty()) {
            QVERIFY(scene.treeModel->setData(index, rename));
            QCOMPARE(index.data(Qt::DisplayRole).toString(), rename);
        }
        scene.tree()->scrollTo(index);
        for (QString& entry : entries) {
            if (entry.contains("%1")) entry = entry.arg(index.data(Qt::EditRole).toString());
        }
        QStringList shown;
        rangeManipulationTest::whenMenuAppears(
            [&](QMenu* menu) { shown = rangeManipulationTest::actionTexts(menu); });
        emit scene.tree()->customContextMenuRequested(scene.tree()->visualRect(index).center());
        QCOMPARE(shown, entries);
        for (const QString& text : shown) QVERIFY(QKeySequence::mnemonic(text).isEmpty());
        // Outside any row there is no menu.
        bool opened = false;
        auto wait = rangeManipulationTest::whenMenuAppears([&](QMenu*) { opened = true; });
        emit scene.tree()->customContextMenuRequested(
            QPoint(5, scene.tree()->viewport()->height() - 3));
        QApplication::processEvents();
        wait->active = false;
        QVERIFY(!opened);
    }

    // The menu's entries act on the row they name, the right-clicked one, also while another row
    // is selected.
    void menuActsOnTheClickedRow_data() {
        QTest::addColumn<bool>("remove");
        QTest::newRow("remove") << true;
        QTest::newRow("recolor") << false;
    }
    void menuActsOnTheClickedRow() {
        QFETCH(bool, remove);
        WindowScene scene;
        scene.select(scene.at({0, 2}));
        const backend::range::ColorPair thirdBefore = scene.nodeAt(scene.at({0, 2}))->GetColor();
        const QModelIndex clicked = scene.at({0, 1});
        if (!remove) {
            testSupport::whenModalAppears([](QWidget* modal) {
                auto* dialog = qobject_cast<ui::GroupColorSelectionDialog*>(modal);
                QVERIFY(dialog != nullptr);
                dialog->setColors(QColor(10, 20, 30), QColor(200, 210, 220));
                dialog->accept();
            });
        }
        const QString entry =
            remove ? "Remove group \"Color group 2\"" : "Recolor group \"Color group 2\"";
        rangeManipulationTest::whenMenuAppears(
            [&](QMenu* menu) { QVERIFY(rangeManipulationTest::chooseAction(menu, entry)); });
        emit scene.tree()->customContextMenuRequested(scene.tree()->visualRect(clicked).center());
        QApplication::processEvents();
        QCOMPARE(scene.recommended->count(), 1);
        if (remove) {
            QCOMPARE(scene.treeModel->rowCount(scene.at({0})), 2);
            QCOMPARE(scene.at({0, 0}).data(Qt::EditRole).toString(), QString("Color group 1"));
            QCOMPARE(scene.at({0, 1}).data(Qt::EditRole).toString(), QString("Color group 3"));
        } else {
            const backend::range::ColorPair second = scene.nodeAt(scene.at({0, 1}))->GetColor();
            QCOMPARE(QColor(second.fromRed, second.fromGreen, second.fromBlue), QColor(10, 20, 30));
            QVERIFY(scene.nodeAt(scene.at({0, 2}))->GetColor() == thirdBefore);
        }
    }

    // A new group from the menu: appended, selected, its name edited; the snapshot comes with the
    // committed name, not with the insertion.
    void addGroupFromTheMenuThenRename() {
        WindowScene scene;
        const QModelIndex group = scene.at({0, 1});
        rangeManipulationTest::whenMenuAppears([&](QMenu* menu) {
            QVERIFY(rangeManipulationTest::chooseAction(menu, "Add group below \"Color group 2\""));
        });
        emit scene.tree()->customContextMenuRequested(scene.tree()->visualRect(group).center());
        const QModelIndex added = scene.at({0, 1, 0});
        QVERIFY(added.isValid());
        QCOMPARE(added.data(Qt::EditRole).toString(), QString("new group"));
        QCOMPARE(scene.selectedRow(), added);
        QCOMPARE(scene.recommended->count(), 0);
        auto* editor = scene.tree()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        editor->setText("Bluffs");
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(scene.at({0, 1, 0}).data(Qt::EditRole).toString(), QString("Bluffs"));
        QCOMPARE(scene.recommended->count(), 1);
    }

    // Activation in the personal tree: inside the constant first folder the range is added,
    // elsewhere the selected node is replaced with the groups, without a tree only the range.
    void activationFromThePersonalTree() {
        WindowScene scene;
        auto* custom = scene.main.GetCustomRangeTreeModelController()->GetCustomRangeTreeModel();
        auto* panel = scene.window->findChild<ui::CustomRangeTreeViewController*>();
        QVERIFY(panel != nullptr);
        scene.setRange("AKo");
        // "Pocketpairs" in the constant folder: added.
        const QModelIndex pairs = custom->GetModelIndex({0, 1});
        QCOMPARE(pairs.data(Qt::EditRole).toString(), QString("Pocketpairs"));
        emit panel->GetView()->activated(pairs);
        QCOMPARE(scene.activeText(), rangeManipulationTest::normalised("22+,AKo"));
        QCOMPARE(scene.recommended->count(), 1);

        // A range with a group in the second folder replaces the selected group with its groups.
        auto stored = std::make_unique<backend::range::TreeRangeNode>("Stored", false,
                                                                      backend::range::ColorPair{});
        stored->GetRange() = rangeOf("QQ+");
        const QModelIndex storedIndex =
            custom->InsertRangeIntoItem(custom->GetModelIndex({1}), std::move(stored));
        auto child = std::make_unique<backend::range::TreeRangeNode>("Inner", true,
                                                                     backend::range::ColorPair{});
        child->GetRange() = rangeOf("AA");
        QVERIFY(custom->InsertRangeIntoItem(storedIndex, std::move(child)).isValid());
        scene.select(scene.at({0, 2}));
        emit panel->GetView()->activated(custom->GetModelIndex({1, 0}));
        QCOMPARE(scene.recommended->count(), 2);
        const QModelIndex replaced = scene.at({0, 2});
        QCOMPARE(replaced.data(Qt::EditRole).toString(), QString("Stored"));
        QCOMPARE(scene.treeModel->rowCount(replaced), 1);
        QCOMPARE(scene.selectedRow(), replaced);
        QCOMPARE(rangeManipulationTest::textOf(scene.nodeAt(replaced)->GetRange()),
                 rangeManipulationTest::normalised("QQ+"));
    }

    void activationWithoutATreeReplacesTheRangeOnly() {
        WindowScene scene(0, false);
        auto* custom = scene.main.GetCustomRangeTreeModelController()->GetCustomRangeTreeModel();
        auto* panel = scene.window->findChild<ui::CustomRangeTreeViewController*>();
        scene.setRange("AKo");
        auto stored = std::make_unique<backend::range::TreeRangeNode>("Stored", false,
                                                                      backend::range::ColorPair{});
        stored->GetRange() = rangeOf("QQ+");
        QVERIFY(
            custom->InsertRangeIntoItem(custom->GetModelIndex({1}), std::move(stored)).isValid());
        const int topRows = scene.treeModel->rowCount(scene.at({0}));
        emit panel->GetView()->activated(custom->GetModelIndex({1, 0}));
        QCOMPARE(scene.activeText(), rangeManipulationTest::normalised("QQ+"));
        QCOMPARE(scene.treeModel->rowCount(scene.at({0})), topRows);
        QCOMPARE(scene.recommended->count(), 1);
        // Tree operations do nothing without a tree.
        scene.button("add color group")->click();
        QVERIFY(!scene.button("add color group")->isEnabled());
        QCOMPARE(scene.treeModel->rowCount(scene.at({0})), topRows);
    }

    // Without a range tree the personal tree's "store" copies the range the window edits now:
    // its controller was moved to another node (as the EV/FE view moves a node's window into a
    // restored tree, the node it was opened with gone).
    void storeWithoutATreeCopiesTheRangeEditedNow() {
        WindowScene scene(0, false);
        scene.setRange("QQ+,AKo");
        scene.controller->SetRangeNode(scene.nodeAt(scene.at({0, 1})));
        scene.setRange("QQ+");
        QCOMPARE(scene.activeText(), rangeManipulationTest::normalised("QQ+"));
        auto* custom = scene.main.GetCustomRangeTreeModelController()->GetCustomRangeTreeModel();
        auto* panel = scene.window->findChild<ui::CustomRangeTreeViewController*>();
        const QModelIndex folder = custom->GetModelIndex({1});
        const int before = custom->rowCount(folder);
        panel->GetView()->selectionModel()->select(
            folder, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QVERIFY(panel->GetButton("store")->isEnabled());
        panel->GetButton("store")->click();
        QCOMPARE(custom->rowCount(folder), before + 1);
        const QModelIndex stored = custom->index(before, 0, folder);
        QCOMPARE(rangeManipulationTest::textOf(scene.nodeAt(stored)->GetRange()),
                 rangeManipulationTest::normalised("QQ+"));
    }

    // Recolouring a group through the colour dialog: accepted, the group takes both colours and
    // one snapshot is recommended; cancelled, nothing changes.
    void colorizeThroughTheDialog_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }
    void colorizeThroughTheDialog() {
        QFETCH(bool, accept);
        WindowScene scene;
        scene.select(scene.at({0, 1}));
        const backend::range::ColorPair before = scene.nodeAt(scene.at({0, 1}))->GetColor();
        testSupport::whenModalAppears([accept](QWidget* modal) {
            auto* dialog = qobject_cast<ui::GroupColorSelectionDialog*>(modal);
            QVERIFY(dialog != nullptr);
            dialog->setColors(QColor(10, 20, 30), QColor(200, 210, 220));
            if (accept) {
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        scene.button("colorize")->click();
        const backend::range::ColorPair after = scene.nodeAt(scene.at({0, 1}))->GetColor();
        if (accept) {
            QCOMPARE(after.usesColor, true);
            QCOMPARE(QColor(after.fromRed, after.fromGreen, after.fromBlue), QColor(10, 20, 30));
            QCOMPARE(QColor(after.toRed, after.toGreen, after.toBlue), QColor(200, 210, 220));
            QCOMPARE(scene.recommended->count(), 1);
        } else {
            QVERIFY(after == before);
            QCOMPARE(scene.recommended->count(), 0);
        }
    }

    // The personal tree's "use": the whole stored range with its groups replaces the player's
    // opening range (the first top-level row is selected first).
    void transferFromThePersonalTree() {
        WindowScene scene;
        auto* custom = scene.main.GetCustomRangeTreeModelController()->GetCustomRangeTreeModel();
        auto* panel = scene.window->findChild<ui::CustomRangeTreeViewController*>();
        auto stored = std::make_unique<backend::range::TreeRangeNode>("Stored", false,
                                                                      backend::range::ColorPair{});
        stored->GetRange() = rangeOf("QQ+,AKs");
        const QModelIndex storedIndex =
            custom->InsertRangeIntoItem(custom->GetModelIndex({1}), std::move(stored));
        auto child = std::make_unique<backend::range::TreeRangeNode>("Inner", true,
                                                                     backend::range::ColorPair{});
        child->GetRange() = rangeOf("AA");
        const QModelIndex childIndex = custom->InsertRangeIntoItem(storedIndex, std::move(child));
        scene.select(scene.at({0, 2}));
        // Started from the inner group: its topmost range is taken.
        panel->GetView()->selectionModel()->select(
            childIndex, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        panel->GetButton("use")->click();
        const QModelIndex top = scene.at({0});
        QCOMPARE(top.data(Qt::EditRole).toString(), QString("Stored"));
        QCOMPARE(scene.treeModel->rowCount(top), 1);
        QCOMPARE(scene.selectedRow(), top);
        QCOMPARE(scene.activeText(), rangeManipulationTest::normalised("QQ+,AKs"));
        QCOMPARE(scene.recommended->count(), 1);
    }

    // After undo the row recorded with the snapshot is selected again and is the active range;
    // restoring it stores nothing.
    void undoRestoresTheSelectedRow() {
        WindowScene scene;
        // Hands for the groups to take, so that each inverse below changes its group.
        scene.select(scene.at({0}));
        scene.setRange("22+,AKs,AKo");
        scene.select(scene.at({0, 0}));
        scene.setRange("AA");
        scene.button("inverse")->click();  // stored with [0, 0] selected
        scene.select(scene.at({0, 2}));
        scene.setRange("KK");
        scene.button("inverse")->click();  // stored with [0, 2] selected
        const QString groupAfterInverse = scene.activeText();
        scene.select(scene.at({0, 1}));
        const int rows = scene.historyRows();
        const int recommendations = scene.recommended->count();

        QSignalSpy applied(&scene.main, &ui::MainModelController::snapshotApplied);
        scene.button("undo")->click();
        QApplication::processEvents();
        QCOMPARE(applied.count(), 1);
        QCOMPARE(scene.selectedRow(), scene.at({0, 0}));
        QCOMPARE(scene.controller->GetRangeNode(), scene.nodeAt(scene.at({0, 0})));
        QCOMPARE(scene.historyRows(), rows);
        QCOMPARE(scene.recommended->count(), recommendations);

        scene.button("redo")->click();
        QApplication::processEvents();
        QCOMPARE(scene.selectedRow(), scene.at({0, 2}));
        QCOMPARE(scene.controller->GetRangeNode(), scene.nodeAt(scene.at({0, 2})));
        QCOMPARE(scene.activeText(), groupAfterInverse);
        QCOMPARE(scene.recommended->count(), recommendations);
    }

    // A snapshot's entry leaves with its history row: a later snapshot at the same address must
    // never find a row recorded for another.
    void removedHistoryRowsTakeTheirEntries() {
        WindowScene scene;
        scene.select(scene.at({0}));
        scene.setRange("22+,AKs,AKo");
        scene.select(scene.at({0, 0}));
        scene.setRange("AA");
        scene.button("inverse")->click();
        const auto* first = scene.main.GetLatestSnapshot();
        scene.select(scene.at({0, 1}));
        scene.button("inverse")->click();
        const auto* second = scene.main.GetLatestSnapshot();
        QVERIFY(first != second);
        QVERIFY(scene.window->HasUIState(first));
        QVERIFY(scene.window->HasUIState(second));
        ui::MainHistoryTableModel& history = *scene.main.GetMainHistoryTableModel();
        QCOMPARE(history.GetSnapshot(history.index(1, 0)), first);
        history.RemoveSnapshots(history.index(1, 0), history.index(1, 0));
        QVERIFY(!scene.window->HasUIState(first));
        QVERIFY(scene.window->HasUIState(second));
    }

    // A recorded row whose parent has gone since selects nothing: the walk down the recorded rows
    // must not start again at the top level and make the player's own range the active one.
    void restoringARowWhoseParentHasGone() {
        WindowScene scene;
        const QModelIndex inserted = scene.treeModel->InsertRangeIntoItem(
            scene.at({0, 2}), std::make_unique<backend::range::TreeRangeNode>(
                                  "inner", true, backend::range::ColorPair()));
        QCOMPARE(inserted, scene.at({0, 2, 0}));
        scene.select(inserted);
        backend::serialization::MainHistorySnapshot snapshot;
        scene.window->StoreUIState(snapshot);
        scene.treeModel->DeleteEntry(scene.at({0, 2}));
        scene.select(scene.at({0, 1}));
        auto* kept = scene.controller->GetRangeNode();
        QCOMPARE(kept, scene.nodeAt(scene.at({0, 1})));

        scene.window->LoadUIState(snapshot);
        QCOMPARE(scene.selectedRow(), scene.at({0, 1}));
        QCOMPARE(scene.controller->GetRangeNode(), kept);
    }

    // A range dropped from the personal tree into the player's tree is one history row, and undo
    // takes it out again.
    void dropFromAnotherTreeIsOneHistoryRow() {
        WindowScene scene;
        auto* custom = scene.main.GetCustomRangeTreeModelController()->GetCustomRangeTreeModel();
        std::unique_ptr<QMimeData> data(custom->mimeData({custom->GetModelIndex({0, 0})}));
        // Dropped onto a range: inserted below it rather than overwriting it.
        scene.treeModel->SetDropQuestion([](QWidget*) { return int(QMessageBox::No); });
        const int rows = scene.historyRows();
        const QModelIndex target = scene.at({0, 1});
        QVERIFY(scene.treeModel->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, target));
        QVERIFY(scene.treeModel->dropMimeData(data.get(), Qt::CopyAction, -1, -1, target));
        QApplication::processEvents();
        QCOMPARE(scene.treeModel->rowCount(scene.at({0, 1})), 1);
        QCOMPARE(scene.recommended->count(), 1);
        QCOMPARE(scene.historyRows(), rows + 1);
        QCOMPARE(scene.selectedRow(), scene.at({0, 1, 0}));
        scene.main.Undo();
        QApplication::processEvents();
        QCOMPARE(scene.treeModel->rowCount(scene.at({0, 1})), 0);
    }

    // The window opens with its whole hand matrix in view and readable, before the user moves
    // a splitter: without a stored place (it fills the screen, as the main window opens it) and
    // at a laptop's sizes. The side docks give the central area the room its parts need.
    void matrixOpensWhole_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("leastCellSide");
        // The test screen is small (the window opens at 640x480): there the matrix is in view.
        QTest::newRow("screen") << QSize() << 1;
        // The labels' least readable size is half a cell.
        QTest::newRow("1280x760") << QSize(1280, 760) << 20;
        QTest::newRow("1024x660") << QSize(1024, 660) << 20;
    }
    void matrixOpensWhole() {
        QFETCH(QSize, size);
        QFETCH(int, leastCellSide);
        WindowScene scene;
        delete scene.window.data();
        scene.create();
        if (size.isValid()) {
            scene.window->setWindowState(Qt::WindowNoState);
            scene.window->resize(size);
        }
        scene.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(scene.window));
        auto* matrix = scene.child<ui::HandMatrixView>("rangeMatrix");
        QVERIFY(matrix != nullptr);
        // Settled: everything queued has run, and two passes measure the same.
        RangeWindowMatrixShown shown;
        RangeWindowMatrixShown before;
        QTRY_VERIFY([&] {
            before = shown;
            if (!testSupport::runQueuedEvents()) return false;
            shown = rangeWindowMatrixShown(*matrix);
            return shown == before;
        }());
        QCOMPARE(shown.wholeColumns, 13);
        QVERIFY2(shown.cellSide >= leastCellSide, qPrintable(QString::number(shown.cellSide)));
    }

    // Closing stores the rectangle and the dock arrangement under the window's object name;
    // reopening the player's window brings the arrangement back. (The offscreen screen is smaller
    // than the window's minimum size, so the settings helper falls back to its default rectangle
    // here; that fallback is the helper's own, tested with it.)
    void reopeningRestoresGeometryAndDocks() {
        WindowScene scene;
        auto* window = scene.window.data();
        auto* tree = window->findChild<QDockWidget*>("manipulation view dock 0");
        window->addDockWidget(Qt::LeftDockWidgetArea, tree);
        QApplication::processEvents();
        const QRect geometry(window->pos(), window->size());
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(scene.window.isNull());  // deleted on close

        QSettings stored("velmora", "Corvane2");
        stored.beginGroup("handRangeManipulationWindow1");
        QCOMPARE(stored.value("rect").toRect(), geometry);
        QCOMPARE(stored.value("maximized").toBool(), false);
        QVERIFY(!stored.value("dockState").toByteArray().isEmpty());

        scene.open(true, false);
        QCOMPARE(scene.window->dockWidgetArea(
                     scene.window->findChild<QDockWidget*>("manipulation view dock 0")),
                 Qt::LeftDockWidgetArea);
        QCOMPARE(scene.window->dockWidgetArea(
                     scene.window->findChild<QDockWidget*>("manipulation view dock 1")),
                 Qt::RightDockWidgetArea);
        // Another player's window keeps its own arrangement.
        WindowScene other(1);
        QCOMPARE(other.window->dockWidgetArea(
                     other.window->findChild<QDockWidget*>("manipulation view dock 0")),
                 Qt::RightDockWidgetArea);
    }
};

CORVANE_QTEST_MAIN(RangeManipulationWindowTest)
#include "rangeManipulationWindowTest.moc"
