// The player range widget against a real main model controller: which user actions store a
// history snapshot (and that the snapshot holds the action's result), the range line's tooltip,
// picking a node in the tree pop-up, the active node per snapshot through undo and redo, and
// hostile text typed into the range line.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/mainHistory.h"
#include "support/qtTestMain.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/exception/exceptions.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/handMatrix/handMatrixGroupModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/rangeModels/hostileRangeTexts.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handRangeWidget/handRangeWidgetViewController.h"
#include "ui/view/rangeInput/handRangeButtons.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"
#include "ui/view/rangeTree/handRangeTreeHover.h"
#include "ui/view/rangeTree/handRangeTreeView.h"
#include "ui/view/styledWidgets/iconButton.h"

using backend::range::HandRange;
using backend::range::Tree;
using backend::range::TreeRangeNode;
using backend::serialization::MainHistorySnapshot;
using ui::HandRangeWidgetViewController;

namespace {

HandRange rangeOf(const std::string& text) {
    HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

// Every one of the 1326 combinations at the same weight.
bool sameWeights(const HandRange& a, const HandRange& b) {
    for (int first = 0; first < 52; ++first) {
        for (int second = first + 1; second < 52; ++second) {
            const unsigned long long hand = (1ULL << first) | (1ULL << second);
            if (a.GetWeightOfHand(hand) != b.GetWeightOfHand(hand)) return false;
        }
    }
    return true;
}

QString plain(const QString& richText) {
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// A main model controller with player `player`'s widget shown in a dock-sized window.
struct Scene {
    ui::MainModelController main;
    int player;
    ui::HandRangeModelController& controller;
    std::unique_ptr<HandRangeWidgetViewController> widget;

    explicit Scene(int player = 0)
        : player(player), controller(**(main.HandRangeModelControllerBegin() + player)) {
        // The state at the start, as a document begins, so that the first edit can be undone.
        main.StoreHandRangeState();
        widget = std::make_unique<HandRangeWidgetViewController>(
            controller, main, *main.GetCustomRangeTreeModelController(), player);
        widget->resize(460, 520);
        widget->show();
        QApplication::setActiveWindow(widget.get());
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    }

    ui::HandRangeTreeModel& treeModel() { return *main.GetGlobalPlayerRangeTreeModel(player); }
    QModelIndex opening() { return treeModel().index(0, 0); }
    QModelIndex group(int row) { return treeModel().index(row, 0, opening()); }
    TreeRangeNode* nodeAt(const QModelIndex& index) {
        return static_cast<TreeRangeNode*>(
            index.data(Qt::UserRole).value<backend::range::TreeNode*>());
    }
    int historyRows() { return main.GetMainHistoryTableModel()->rowCount(); }
    const HandRange& range() { return controller.GetRangeNode()->GetRange(); }
    ui::HandRangeLine& line() { return *widget->GetRangeLine(); }

    // Gives the active range a starting text and stores it as the state undo returns to.
    void start(const QString& text) {
        controller.GetTextModel()->SetText(text);
        QVERIFY(main.StoreHandRangeState(controller) != nullptr);
    }
    void pick(const QModelIndex& index) {
        // The pop-up answers a change of its selection; the node shown selected needs no pick.
        if (index == treeModel().GetSelectedModelIndex()) return;
        ui::HandRangeTreeHover* hover = widget->OpenRangeTreeHover();
        QPointer<ui::HandRangeTreeHover> guard(hover);
        hover->GetView()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        QVERIFY(!hover->isVisible());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        // The pop-up took the activation; give it back for typing into the line.
        QApplication::setActiveWindow(widget.get());
    }
    void clickCell(int row, int column) {
        ui::HandMatrixView& view = *widget->GetHandMatrixView();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                          view.visualRect(view.model()->index(row, column)).center());
    }
    void focusLine() {
        line().setFocus();
        QTRY_VERIFY(line().hasFocus());
    }
    void leaveLine() {
        widget->GetHandMatrixView()->setFocus();
        QTRY_VERIFY(!line().hasFocus());
    }
    // Printable ASCII as key clicks; every other character (or surrogate pair) as a key event
    // that carries only its text, as an input method delivers it.
    static void typeKeys(QWidget* target, const QString& text) {
        for (int i = 0; i < text.size(); ++i) {
            const QChar ch = text[i];
            if (ch.unicode() >= 0x20 && ch.unicode() < 0x7f) {
                QTest::keyClick(target, ch.toLatin1());
                continue;
            }
            QString unit(ch);
            if (ch.isHighSurrogate() && i + 1 < text.size()) unit += text[++i];
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, unit, Qt::NoModifier);
        }
    }
    void typeIntoLine(const QString& text) {
        focusLine();
        line().selectAll();
        QTest::keyClick(&line(), Qt::Key_Backspace);
        typeKeys(&line(), text);
    }
};

enum class Action {
    MatrixClick,
    Clear,
    Inverse,
    AddRemainder,
    ReturnUnchanged,
    LeaveUnchanged,
    TypeAndReturn,
    TypeAndLeave,
    PickGroup,
    WindowButton,
};

}  // namespace

Q_DECLARE_METATYPE(Action)

class HandRangeWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void buildsTheTwoRows() {
        Scene scene(3);
        QCOMPARE(scene.widget->GetPlayerID(), 3);
        QCOMPARE(scene.widget->GetRangeTreeButton()->objectName(), QString("rangeTreeHoverButton"));
        QCOMPARE(scene.widget->GetWindowButton()->objectName(),
                 QString("openRangeManipulationWindowButton"));
        QVERIFY(scene.widget->GetRangeTreeButton()->text().isEmpty());
        QVERIFY(!scene.widget->GetWindowButton()->icon().isNull());
        QVERIFY(!scene.widget->GetRangeTreeButton()->icon().isNull());
        QCOMPARE(scene.widget->GetHandMatrixView()->GetModelKind(),
                 ui::HandMatrixView::ModelKind::Group);
        QVERIFY(scene.line().GetDelegate() != nullptr);
        // Left to right in the second row: buttons, line, tree button, gap, window button.
        QVERIFY(scene.widget->GetHandRangeButtons()->x() < scene.line().x());
        QVERIFY(scene.line().x() < scene.widget->GetRangeTreeButton()->x());
        QVERIFY(scene.widget->GetRangeTreeButton()->geometry().right() + 8 <=
                scene.widget->GetWindowButton()->x());
        // The line takes the row's spare width, the matrix the spare height.
        QVERIFY(scene.line().width() > scene.widget->width() / 2);
        QVERIFY(scene.widget->GetHandMatrixView()->height() > scene.widget->height() / 2);
        // No tooltip before the first change of the range.
        QVERIFY(scene.line().toolTip().isEmpty());
    }

    void refusesAControllerOfNoGlobalPlayer() {
        ui::MainModelController main;
        Tree tree;
        auto* node =
            tree.GetRoot().AddChild<TreeRangeNode>("Loose", true, TreeRangeNode::StandardColor);
        ui::HandRangeModelController loose(*node);
        QVERIFY_EXCEPTION_THROWN(HandRangeWidgetViewController(
                                     loose, main, *main.GetCustomRangeTreeModelController(), 0),
                                 ui::LogicError);
    }

    // Which actions store one snapshot, and that the stored tree already holds the action's
    // result (the snapshot equals the live tree).
    void snapshotsOfUserActions_data() {
        QTest::addColumn<Action>("action");
        QTest::addColumn<int>("newRows");
        QTest::addColumn<QString>("rangeAfter");
        QTest::newRow("matrix click") << Action::MatrixClick << 1 << "AA,KK,AKs";
        QTest::newRow("Clear") << Action::Clear << 1 << "";
        QTest::newRow("Inverse") << Action::Inverse << 1 << "";
        // A range as it was is no step.
        QTest::newRow("Add remainder of a top range") << Action::AddRemainder << 0 << "KK,AKs";
        QTest::newRow("Return in an unchanged line") << Action::ReturnUnchanged << 0 << "KK,AKs";
        QTest::newRow("leaving an unchanged line") << Action::LeaveUnchanged << 0 << "KK,AKs";
        QTest::newRow("typed text and Return") << Action::TypeAndReturn << 1 << "QQ+";
        QTest::newRow("typed text and leaving") << Action::TypeAndLeave << 1 << "QQ+";
        QTest::newRow("picking a group") << Action::PickGroup << 0 << "";
        QTest::newRow("window button") << Action::WindowButton << 0 << "KK,AKs";
    }
    void snapshotsOfUserActions() {
        QFETCH(Action, action);
        QFETCH(int, newRows);
        QFETCH(QString, rangeAfter);
        Scene scene;
        scene.start("KK,AKs");
        const HandRange before = scene.range();
        const int rowsBefore = scene.historyRows();
        QSignalSpy windowRequests(
            scene.widget.get(),
            &HandRangeWidgetViewController::openHandRangeManipulationWindowButtonPressed);

        switch (action) {
            case Action::MatrixClick:
                scene.clickCell(0, 0);
                break;
            case Action::Clear:
                QTest::mouseClick(
                    scene.widget->GetHandRangeButtons()->findChild<QPushButton*>("clearButton"),
                    Qt::LeftButton);
                break;
            case Action::Inverse:
                QTest::mouseClick(
                    scene.widget->GetHandRangeButtons()->findChild<QPushButton*>("inverseButton"),
                    Qt::LeftButton);
                break;
            case Action::AddRemainder:
                QTest::mouseClick(scene.widget->GetHandRangeButtons()->findChild<QPushButton*>(
                                      "addRemainderButton"),
                                  Qt::LeftButton);
                break;
            case Action::ReturnUnchanged:
                scene.focusLine();
                QTest::keyClick(&scene.line(), Qt::Key_Return);
                break;
            case Action::LeaveUnchanged:
                scene.focusLine();
                scene.leaveLine();
                break;
            case Action::TypeAndReturn:
                scene.typeIntoLine("QQ+");
                QTest::keyClick(&scene.line(), Qt::Key_Return);
                break;
            case Action::TypeAndLeave:
                scene.typeIntoLine("QQ+");
                scene.leaveLine();
                break;
            case Action::PickGroup:
                scene.pick(scene.group(0));
                break;
            case Action::WindowButton:
                QTest::mouseClick(scene.widget->GetWindowButton(), Qt::LeftButton);
                break;
        }

        QCOMPARE(scene.historyRows() - rowsBefore, newRows);
        QCOMPARE(windowRequests.count(), action == Action::WindowButton ? 1 : 0);
        if (windowRequests.count() == 1) QCOMPARE(windowRequests.front().front().toInt(), 0);
        if (action == Action::Inverse) {
            // Every combination that was out is in at 100 %, and the reverse.
            for (int first = 0; first < 52; ++first) {
                for (int second = first + 1; second < 52; ++second) {
                    const unsigned long long hand = (1ULL << first) | (1ULL << second);
                    QCOMPARE(scene.range().GetWeightOfHand(hand),
                             before.GetWeightOfHand(hand) > 0 ? 0 : 1000);
                }
            }
        } else if (action != Action::PickGroup) {
            QVERIFY(sameWeights(scene.range(), rangeOf(rangeAfter.toStdString())));
        } else {
            QCOMPARE(scene.controller.GetRangeNode(), scene.nodeAt(scene.group(0)));
        }
        if (newRows > 0) {
            const MainHistorySnapshot* latest = scene.main.GetLatestSnapshot();
            QVERIFY(latest != nullptr && latest->playerTrees[0] != nullptr);
            QVERIFY(latest->playerTrees[0]->EqualsResolvingExternalReferences(
                *scene.main.GetGlobalPlayerRangeTree(0)));
            QVERIFY(scene.widget->HasUIState(latest));
        }
        // The line shows the active range.
        QCOMPARE(scene.line().text(), scene.controller.GetTextModel()->GetText());
    }

    // An edit that the range's change guard refuses (here every edit that brings a weight group)
    // is asked about once, also when the refusal takes the focus from the line, and leaves the
    // range and the history as they were; the next edit is stored as always.
    void refusedEditsAddNoHistoryStep_data() {
        QTest::addColumn<Action>("action");
        QTest::newRow("matrix click at a new weight") << Action::MatrixClick;
        QTest::newRow("typed weighted text and Return") << Action::TypeAndReturn;
        QTest::newRow("typed weighted text and leaving") << Action::TypeAndLeave;
    }
    void refusedEditsAddNoHistoryStep() {
        QFETCH(Action, action);
        Scene scene;
        scene.start("KK,AKs");
        int refusals = 0;
        // As the refusal's box does, the guard takes the focus from the line.
        scene.controller.SetChangeGuard(
            [&refusals, &scene](const TreeRangeNode&, const HandRange&) {
                ++refusals;
                scene.widget->GetHandMatrixView()->setFocus();
                QApplication::processEvents();
                return false;
            });
        const int rowsBefore = scene.historyRows();
        scene.controller.SetWeight(500);
        if (action == Action::MatrixClick) {
            scene.clickCell(0, 0);
        } else {
            scene.typeIntoLine("[50]AA[/50]KK,AKs");
            if (action == Action::TypeAndReturn) {
                QTest::keyClick(&scene.line(), Qt::Key_Return);
            } else {
                scene.leaveLine();
            }
        }
        QCOMPARE(refusals, 1);
        QCOMPARE(scene.historyRows(), rowsBefore);
        QVERIFY(sameWeights(scene.range(), rangeOf("KK,AKs")));
        QCOMPARE(scene.line().text(), QString("KK,AKs"));

        // An edit that brings no group is made and stored.
        scene.controller.SetWeight(1000);
        scene.clickCell(0, 0);
        QCOMPARE(refusals, 1);
        QCOMPARE(scene.historyRows(), rowsBefore + 1);
        QVERIFY(sameWeights(scene.range(), rangeOf("AA,KK,AKs")));
    }

    // The tooltip: bold escaped name, the range text, the live figures, and the parent's share
    // for a colour group only.
    void toolTip_data() {
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("name");
        QTest::newRow("top range") << false << ""
                                   << "";
        QTest::newRow("top range with a board") << false << "AhKd7c"
                                                << "";
        QTest::newRow("colour group") << true << ""
                                      << "";
        QTest::newRow("colour group with a board") << true << "Ks7d2c"
                                                   << "";
        QTest::newRow("markup in the name") << true << ""
                                            << "<b>Big</b> & <i>\"bold\"</i> <script>x</script>";
    }
    void toolTip() {
        QFETCH(bool, group);
        QFETCH(QString, board);
        QFETCH(QString, name);
        Scene scene;
        scene.start("AA,KK,QQ,AKs,[40]AQo[/40]");
        scene.main.GetCardsModel()->SetBoardCards(board);
        scene.main.StoreCardsState();
        if (group) {
            if (!name.isEmpty()) scene.treeModel().setData(scene.group(1), name);
            scene.pick(scene.group(1));
            scene.typeIntoLine("KK,AKs");
            QTest::keyClick(&scene.line(), Qt::Key_Return);
        } else {
            scene.typeIntoLine("AA,KK,QQ,AKs,[40]AQo[/40]");
            QTest::keyClick(&scene.line(), Qt::Key_Return);
        }
        const TreeRangeNode* node = scene.controller.GetRangeNode();
        const ui::StatsModel& stats = *scene.controller.GetStatsModel();
        const QString tip = scene.line().toolTip();
        const QString nodeName = QString::fromStdString(node->GetName());
        if (!name.isEmpty()) {
            QCOMPARE(nodeName, name);
            QVERIFY(!tip.contains("<script>"));
        }
        QVERIFY(tip.startsWith("<b>" + nodeName.toHtmlEscaped() + "</b><br/>"));
        const QString text = plain(tip);
        QVERIFY2(text.startsWith(nodeName + "\n" + scene.line().text()), qPrintable(text));
        QVERIFY(text.contains(
            "Combinations: " + QString::number(stats.GetDiscountedCombinations(), 'g', 6) + "\n"));
        QVERIFY(text.contains("Share of all Poker hands: " +
                              QString::number(stats.GetDiscountedRangePercentage() * 100, 'f', 2) +
                              "%"));
        QCOMPARE(text.contains("Share of parent range: "), group);
        if (group) {
            QVERIFY(text.endsWith("Share of parent range: " +
                                  QString::number(stats.GetParentRangePercentage() * 100, 'f', 2) +
                                  "%"));
        }
    }

    // Card removal: the figures follow a board and another player's sure cards, and undo restores
    // them.
    void toolTipFollowsOtherPlayersAndUndo() {
        Scene scene;
        scene.start("AA,KK,AKs");
        scene.typeIntoLine("AA,KK,AKs");
        QTest::keyClick(&scene.line(), Qt::Key_Return);
        QVERIFY(plain(scene.line().toolTip()).contains("Combinations: 16\n"));

        ui::HandRangeModelController& second = **(scene.main.HandRangeModelControllerBegin() + 1);
        second.GetTextModel()->SetText("AsKs");
        QVERIFY(scene.main.StoreHandRangeState(second) != nullptr);
        // AA and KK keep 3 combinations each, AKs keeps 3 of 4.
        QVERIFY2(plain(scene.line().toolTip()).contains("Combinations: 9\n"),
                 qPrintable(scene.line().toolTip()));
        scene.main.Undo();
        QVERIFY2(plain(scene.line().toolTip()).contains("Combinations: 16\n"),
                 qPrintable(scene.line().toolTip()));
    }

    // The line names what it could not read before the range's figures, and keeps naming it when
    // the figures change without a new text (a board); a text with nothing readable leaves the
    // range and the typed text in the line.
    void toolTipNamesUnreadPiecesThroughFigureUpdates() {
        Scene scene;
        scene.start("AA,KK,AKs");
        const auto problemFirst = [&](const QString& piece, const QString& combinations) {
            const QString text = plain(scene.line().toolTip());
            QVERIFY2(text.startsWith("Could not read \"" + piece + "\""), qPrintable(text));
            QVERIFY2(text.contains("Combinations: " + combinations + "\n"), qPrintable(text));
            QVERIFY(scene.line().property("unreadText").toBool());
        };
        // The figures change with the board alone.
        const auto setBoard = [&](const QString& board, const QString& combinations) {
            scene.main.GetCardsModel()->SetBoardCards(board);
            scene.main.StoreCardsState();
            QTRY_VERIFY(plain(scene.line().toolTip()).contains("Combinations: " + combinations));
        };
        scene.typeIntoLine("AKz,QQ,KK");
        QTest::keyClick(&scene.line(), Qt::Key_Return);
        problemFirst("AKz", "12");
        QVERIFY(plain(scene.line().toolTip()).contains("read without it"));
        // A board takes one queen and one king: 3 + 3 combinations.
        setBoard("QhKd7c", "6");
        problemFirst("AKz", "6");

        const HandRange before = scene.range();
        const int rows = scene.historyRows();
        scene.typeIntoLine("ZZ+");
        QTest::keyClick(&scene.line(), Qt::Key_Return);
        QVERIFY(sameWeights(scene.range(), before));
        QCOMPARE(scene.line().text(), QString("ZZ+"));
        QCOMPARE(scene.historyRows(), rows);
        problemFirst("ZZ+", "6");
        QVERIFY(plain(scene.line().toolTip()).contains("stays as it was"));
        setBoard("2h3d4c", "12");
        problemFirst("ZZ+", "12");
        scene.leaveLine();
        problemFirst("ZZ+", "12");
        QCOMPARE(scene.line().text(), QString("ZZ+"));

        // A text read whole takes the mark away and leaves the range's tip.
        scene.typeIntoLine("QQ");
        QTest::keyClick(&scene.line(), Qt::Key_Return);
        QVERIFY(!scene.line().property("unreadText").toBool());
        QVERIFY(scene.line().toolTip().startsWith("<b>"));
        QVERIFY(!scene.line().toolTip().contains("Could not read"));
    }

    // An edit made elsewhere through the player's controller (the range window, a selector)
    // shows in the line and its tooltip before control returns to the event loop, and stores
    // nothing by itself.
    void editsElsewhereShowAtOnce() {
        Scene scene;
        scene.start("AA");
        const int rows = scene.historyRows();
        scene.controller.AddHands(rangeOf("KK,AKs"));
        QCOMPARE(scene.line().text(), scene.controller.GetTextModel()->GetText());
        QVERIFY(sameWeights(rangeOf(scene.line().text().toStdString()), rangeOf("AA,KK,AKs")));
        QVERIFY(plain(scene.line().toolTip()).contains("Combinations: 16\n"));
        scene.controller.RemoveHands(rangeOf("AA"));
        QVERIFY(plain(scene.line().toolTip()).contains("Combinations: 10\n"));
        QCOMPARE(scene.historyRows(), rows);
    }

    void pickingAGroupShowsItWithoutHistory() {
        Scene scene;
        scene.start("AA,KK,AKs");
        scene.nodeAt(scene.group(1))->GetRange() = rangeOf("KK");
        const int rows = scene.historyRows();
        scene.pick(scene.group(1));
        QCOMPARE(scene.historyRows(), rows);
        QCOMPARE(scene.controller.GetRangeNode(), scene.nodeAt(scene.group(1)));
        QCOMPARE(scene.treeModel().GetSelectedModelIndex(), scene.group(1));
        QCOMPARE(scene.line().text(), QString("KK"));
        QVERIFY(plain(scene.line().toolTip()).startsWith("Color group 2\nKK"));
        QVERIFY(plain(scene.line().toolTip()).contains("Combinations: 6\n"));
        auto* matrix =
            static_cast<ui::HandMatrixGroupModel*>(scene.widget->GetHandMatrixView()->GetModel());
        QCOMPARE(matrix->GetRangeNode(), scene.nodeAt(scene.group(1)));
    }

    // A pop-up dismissed without a pick (Qt closes it on Escape or a click outside) goes, and a
    // new one replaces one still open: pop-ups never pile up behind the widget.
    void dismissedPopUpsGo() {
        Scene scene;
        QPointer<ui::HandRangeTreeHover> first = scene.widget->OpenRangeTreeHover();
        first->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QPointer<ui::HandRangeTreeHover> second = scene.widget->OpenRangeTreeHover();
        QPointer<ui::HandRangeTreeHover> third = scene.widget->OpenRangeTreeHover();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(second.isNull());
        QVERIFY(!third.isNull());
        QCOMPARE(scene.widget->findChildren<ui::HandRangeTreeHover*>().size(), 1);
    }

    // Undo and redo through a recorded sequence of edits on different nodes: after each step the
    // node that was active when that snapshot was stored is active again.
    void undoAndRedoBringTheActiveNodeBack() {
        Scene scene;
        QAbstractItemModelTester tester(&scene.treeModel());
        struct Step {
            std::vector<int> path;  // rows from the top level down to the edited node
            QString text;
        };
        // Colour groups hold hands of their parent only, so the parent is filled first.
        const std::vector<Step> steps = {
            {{0}, "QQ+,AKs"}, {{0, 0}, "AA"},  {{0}, "QQ+,AQs+"},
            {{0, 1}, "KK"},   {{0, 2}, "AKs"}, {{0, 0}, "QQ"},
        };
        auto indexOf = [&](const std::vector<int>& path) {
            QModelIndex index;
            for (const int row : path) index = scene.treeModel().index(row, 0, index);
            return index;
        };
        for (const Step& step : steps) {
            scene.pick(indexOf(step.path));
            scene.typeIntoLine(step.text);
            QTest::keyClick(&scene.line(), Qt::Key_Return);
            QCOMPARE(scene.line().text(), step.text);
        }
        auto check = [&](int step) {
            const QModelIndex expected = indexOf(steps[step].path);
            QCOMPARE(scene.treeModel().GetSelectedModelIndex(), expected);
            QCOMPARE(scene.controller.GetRangeNode(), scene.nodeAt(expected));
            QCOMPARE(scene.line().text(), steps[step].text);
            QVERIFY(plain(scene.line().toolTip())
                        .startsWith(QString::fromStdString(scene.nodeAt(expected)->GetName())));
        };
        for (int step = static_cast<int>(steps.size()) - 2; step >= 0; --step) {
            scene.main.Undo();
            check(step);
        }
        for (int step = 1; step < static_cast<int>(steps.size()); ++step) {
            scene.main.Redo();
            check(step);
        }
    }

    // A snapshot this widget did not store (another player's edit, a card change, one stored
    // before the widget existed) leaves the active node alone.
    void foreignSnapshotsChangeNothing() {
        Scene scene;
        scene.controller.GetTextModel()->SetText("AA");
        const MainHistorySnapshot* early = scene.main.StoreHandRangeState(scene.controller);
        scene.pick(scene.group(2));
        ui::HandRangeModelController& other = **(scene.main.HandRangeModelControllerBegin() + 4);
        other.GetTextModel()->SetText("22+");
        const MainHistorySnapshot* otherPlayer = scene.main.StoreHandRangeState(other);
        scene.main.GetCardsModel()->SetBoardCards("2c3c4c");
        const MainHistorySnapshot* cards = scene.main.StoreCardsState();
        for (const MainHistorySnapshot* snapshot : {early, otherPlayer, cards}) {
            QVERIFY(snapshot != nullptr);
            QVERIFY(!scene.widget->HasUIState(snapshot));
            scene.widget->LoadUIState(*snapshot);
            QCOMPARE(scene.controller.GetRangeNode(), scene.nodeAt(scene.group(2)));
            QCOMPARE(scene.treeModel().GetSelectedModelIndex(), scene.group(2));
        }
    }

    // An entry leaves with its snapshot's history row, so a later snapshot at the same address
    // cannot find it.
    void removedHistoryRowsTakeTheirEntries() {
        Scene scene;
        scene.typeIntoLine("AA");
        QTest::keyClick(&scene.line(), Qt::Key_Return);
        const MainHistorySnapshot* first = scene.main.GetLatestSnapshot();
        scene.typeIntoLine("KK");
        QTest::keyClick(&scene.line(), Qt::Key_Return);
        const MainHistorySnapshot* second = scene.main.GetLatestSnapshot();
        QVERIFY(first != second);
        QVERIFY(scene.widget->HasUIState(first));
        QVERIFY(scene.widget->HasUIState(second));
        ui::MainHistoryTableModel& history = *scene.main.GetMainHistoryTableModel();
        QCOMPARE(history.GetSnapshot(history.index(1, 0)), first);
        history.RemoveSnapshots(history.index(1, 0), history.index(1, 0));
        QVERIFY(!scene.widget->HasUIState(first));
        QVERIFY(scene.widget->HasUIState(second));
    }

    // A recorded path whose lower rows are gone selects nothing rather than an unrelated node
    // found by continuing the walk from the top level.
    void pathThatNoLongerFitsChangesNothing() {
        Scene scene;
        Tree tree;
        auto* opening =
            tree.GetRoot().AddChild<TreeRangeNode>("Opening", true, TreeRangeNode::StandardColor);
        opening->AddChild<TreeRangeNode>("A", true, TreeRangeNode::StandardColor);
        opening->AddChild<TreeRangeNode>("B", true, TreeRangeNode::StandardColor)
            ->AddChild<TreeRangeNode>("B1", true, TreeRangeNode::StandardColor);
        scene.main.ReplaceGlobalPlayerRangeTree(0, std::move(tree));
        scene.pick(scene.treeModel().index(0, 0, scene.group(1)));
        QCOMPARE(QString::fromStdString(scene.controller.GetRangeNode()->GetName()), QString("B1"));
        scene.typeIntoLine("AA");
        QTest::keyClick(&scene.line(), Qt::Key_Return);
        const MainHistorySnapshot* stored = scene.main.GetLatestSnapshot();
        QVERIFY(scene.widget->HasUIState(stored));

        // B goes; the path [0, 1, 0] now breaks at its second row, and going on from there
        // would reach the top level's row 0.
        scene.pick(scene.group(0));
        QCOMPARE(QString::fromStdString(scene.controller.GetRangeNode()->GetName()), QString("A"));
        QVERIFY(scene.treeModel().removeRows(1, 1, scene.opening()));
        QCOMPARE(QString::fromStdString(scene.controller.GetRangeNode()->GetName()), QString("A"));
        scene.widget->LoadUIState(*stored);
        QCOMPARE(QString::fromStdString(scene.controller.GetRangeNode()->GetName()), QString("A"));
        QCOMPARE(scene.treeModel().GetSelectedModelIndex(), scene.group(0));
    }

    // Whatever is typed into the range line: no crash, the range is what the line shows, and
    // undo returns the range from before.
    void hostileTextInTheRangeLine_data() {
        QTest::addColumn<QString>("typed");
        for (const auto& [name, text] : rangeTest::hostileRangeTexts()) QTest::newRow(name) << text;
    }
    void hostileTextInTheRangeLine() {
        QFETCH(QString, typed);
        Scene scene;
        scene.start("[30]JJ[/30]T9s");
        const HandRange before = scene.range();
        // Long texts arrive as a paste brings them (one insertion), their last part key by key.
        constexpr int kKeyByKey = 2000;
        if (typed.size() > kKeyByKey) {
            scene.typeIntoLine(QString());
            scene.line().insert(typed.left(typed.size() - kKeyByKey));
            Scene::typeKeys(&scene.line(), typed.right(kKeyByKey));
        } else {
            scene.typeIntoLine(typed);
        }
        QTest::keyClick(&scene.line(), Qt::Key_Return);
        scene.leaveLine();

        if (scene.controller.GetTextModel()->WasNothingRead()) {
            // Nothing of it could be read: the range stays, the text stays to be mended.
            QVERIFY(sameWeights(scene.range(), before));
            QVERIFY(scene.line().property("unreadText").toBool());
            QVERIFY(scene.line().text() != scene.controller.GetTextModel()->GetText());
            return;
        }
        QCOMPARE(scene.line().text(), scene.controller.GetTextModel()->GetText());
        QVERIFY(sameWeights(scene.range(), rangeOf(scene.line().text().toStdString())));
        for (const int weight : scene.range().GetUsedWeights()) {
            QVERIFY2(weight >= 0 && weight <= 1000, qPrintable(QString::number(weight)));
        }
        scene.main.Undo();
        QVERIFY(sameWeights(scene.range(), before));
        QCOMPARE(scene.line().text(), scene.controller.GetTextModel()->GetText());
    }
};

CORVANE_QTEST_MAIN(HandRangeWidgetTest)
#include "handRangeWidgetTest.moc"
