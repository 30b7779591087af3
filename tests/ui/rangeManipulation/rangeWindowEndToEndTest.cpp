// The range manipulation window together with the player's range widget over one main model
// controller: an edit in the window reaches the widget within the same event-loop turn, another
// player's sure cards lower the counts in both and undo restores them, a library range dropped
// into the player's tree is one history step, and hostile text in the window's text box.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTextDocument>
#include <QtTest>
#include <memory>

#include "support/qtTestMain.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/rangeManipulation/windowScene.h"
#include "ui/rangeModels/hostileRangeTexts.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handRangeWidget/handRangeWidgetViewController.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"

using rangeManipulationTest::normalised;
using rangeManipulationTest::textOf;
using rangeManipulationTest::WindowScene;

namespace {

QString plain(const QString& richText) {
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// The window of player 1 and that player's widget.
struct BothViews : WindowScene {
    BothViews() {
        widget = std::make_unique<ui::HandRangeWidgetViewController>(
            *controller, main, *main.GetCustomRangeTreeModelController(), 0);
        widget->resize(460, 520);
        widget->show();
        QApplication::processEvents();
    }
    void start(const QString& text) {
        controller->GetTextModel()->SetText(text);
        QVERIFY(main.StoreHandRangeState(*controller) != nullptr);
    }
    ui::HandRangeLine& line() const { return *widget->GetRangeLine(); }
    QString statistics() const { return child<QLabel>("statistics")->text(); }
    ui::HandRangeMultiLine& text() const { return *child<ui::HandRangeMultiLine>("rangeText"); }

    std::unique_ptr<ui::HandRangeWidgetViewController> widget;
};

}  // namespace

class RangeWindowEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }

    // No event processing between the edit and the checks.
    void windowEditReachesTheWidgetInTheSameTurn_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("inverse") << "inverse";
        QTest::newRow("clear") << "clear";
        QTest::newRow("text") << "text";
        QTest::newRow("matrix") << "matrix";
    }
    void windowEditReachesTheWidgetInTheSameTurn() {
        QFETCH(QString, edit);
        BothViews scene;
        scene.start("AA,KK,AKs");
        QApplication::processEvents();
        const QString toolTipBefore = scene.line().toolTip();
        auto* widgetMatrix = scene.widget->GetHandMatrixView();

        if (edit == "text") {
            scene.text().setFocus();
            scene.text().selectAll();
            QTest::keyClicks(&scene.text(), "QQ+");
            QTest::keyClick(&scene.text(), Qt::Key_Return);
        } else if (edit == "matrix") {
            auto* matrix = scene.child<ui::HandMatrixView>("rangeMatrix");
            QTest::mouseClick(matrix->viewport(), Qt::LeftButton, {},
                              matrix->visualRect(matrix->model()->index(0, 0)).center());
        } else {
            scene.button(edit)->click();
        }

        const QString now = scene.controller->GetTextModel()->GetText();
        QVERIFY(now != normalised("AA,KK,AKs"));
        QCOMPARE(scene.line().text(), now);
        QVERIFY(scene.line().toolTip() != toolTipBefore);
        QVERIFY2(plain(scene.line().toolTip())
                     .contains("Combinations: " +
                               QString::number(
                                   scene.controller->GetStatsModel()->GetDiscountedCombinations(),
                                   'g', 6) +
                               "\n"),
                 qPrintable(scene.line().toolTip()));
        // Both views paint one model: the widget's cell follows the range.
        QCOMPARE(widgetMatrix->model(), scene.child<ui::HandMatrixView>("rangeMatrix")->model());
        QCOMPARE(scene.recommended->count(), 1);
    }

    // Player 2 holding AsKs removes cards from player 1's range in both views; undo restores.
    void anotherPlayersCardsLowerTheCountsInBothViews() {
        BothViews scene;
        ui::HandRangeModelController& second = **(scene.main.HandRangeModelControllerBegin() + 1);
        scene.start("AA,KK,AKs");
        QCOMPARE(scene.statistics(),
                 QString("Combinations: 16.0 (16.0) %: 1.21 (1.21) Parent: 0.0"));
        QVERIFY(plain(scene.line().toolTip()).contains("Combinations: 16\n"));

        second.GetTextModel()->SetText("AsKs");
        QVERIFY(scene.main.StoreHandRangeState(second) != nullptr);
        // AA and KK keep 3 combinations each, AKs keeps 3 of 4.
        QCOMPARE(scene.statistics(),
                 QString("Combinations: 9.0 (16.0) %: 0.68 (1.21) Parent: 0.0"));
        QVERIFY(plain(scene.line().toolTip()).contains("Combinations: 9\n"));

        scene.main.Undo();
        QApplication::processEvents();
        QCOMPARE(scene.statistics(),
                 QString("Combinations: 16.0 (16.0) %: 1.21 (1.21) Parent: 0.0"));
        QVERIFY(plain(scene.line().toolTip()).contains("Combinations: 16\n"));
    }

    // A library range dropped on the player's tree in the window: one history row, undone by one
    // undo; the player's widget shows the dropped range as the active one.
    void libraryRangeDroppedIntoThePlayersTree() {
        BothViews scene;
        auto* library = scene.main.GetCustomRangeTreeModelController()->GetCustomRangeTreeModel();
        const QModelIndex pairs = library->GetModelIndex({0, 1});
        QCOMPARE(pairs.data(Qt::EditRole).toString(), QString("Pocketpairs"));
        std::unique_ptr<QMimeData> data(library->mimeData({pairs}));
        scene.treeModel->SetDropQuestion([](QWidget*) { return int(QMessageBox::No); });

        QWidget* viewport = scene.tree()->viewport();
        const QPoint onto = scene.tree()->visualRect(scene.at({0, 2})).center();
        QDragEnterEvent enter(onto, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(onto, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(onto, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        const int rows = scene.historyRows();
        QApplication::sendEvent(viewport, &drop);
        QApplication::processEvents();

        const QModelIndex dropped = scene.at({0, 2, 0});
        QVERIFY(dropped.isValid());
        QCOMPARE(dropped.data(Qt::EditRole).toString(), QString("Pocketpairs"));
        QCOMPARE(scene.historyRows(), rows + 1);
        QCOMPARE(scene.recommended->count(), 1);
        QCOMPARE(scene.selectedRow(), dropped);
        // The dropped node is the active range of both views.
        QCOMPARE(scene.controller->GetRangeNode(), scene.nodeAt(dropped));
        QCOMPARE(scene.line().text(), scene.controller->GetTextModel()->GetText());

        scene.button("undo")->click();
        QApplication::processEvents();
        QCOMPARE(scene.treeModel->rowCount(scene.at({0, 2})), 0);
        QCOMPARE(scene.historyRows(), rows + 1);
    }

    // Whatever is typed into the window's text box: no crash, the range is what the box shows
    // after Return and after leaving it, and undo returns the range from before.
    void hostileTextInTheTextBox_data() {
        QTest::addColumn<QString>("typed");
        for (const auto& [name, text] : rangeTest::hostileRangeTexts()) QTest::newRow(name) << text;
    }
    void hostileTextInTheTextBox() {
        QFETCH(QString, typed);
        BothViews scene;
        scene.start("[30]JJ[/30]T9s");
        const QString before = scene.activeText();
        ui::HandRangeMultiLine& box = scene.text();
        QApplication::setActiveWindow(scene.window.data());
        box.setFocus();
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Backspace);
        // Long texts arrive as one paste (a text box lays its one long paragraph out again after
        // every key), short ones key by key.
        const QString pasted = typed.size() > 2000 ? typed : QString();
        if (!pasted.isEmpty()) box.insertPlainText(pasted);
        const QString keys = typed.mid(pasted.size());
        for (int i = 0; i < keys.size(); ++i) {
            const QChar ch = keys[i];
            if (ch.unicode() >= 0x20 && ch.unicode() < 0x7f) {
                QTest::keyClick(&box, ch.toLatin1());
                continue;
            }
            QString unit(ch);
            if (ch.isHighSurrogate() && i + 1 < keys.size()) unit += keys[++i];
            QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, unit, Qt::NoModifier);
        }
        const int rows = scene.historyRows();
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.toPlainText(), scene.controller->GetTextModel()->GetText());
        scene.child<ui::HandMatrixView>("rangeMatrix")->setFocus();
        QApplication::processEvents();

        QCOMPARE(box.toPlainText(), scene.controller->GetTextModel()->GetText());
        QCOMPARE(scene.activeText(), normalised(box.toPlainText().toStdString()));
        for (const int weight : scene.controller->GetRangeNode()->GetRange().GetUsedWeights()) {
            QVERIFY2(weight >= 0 && weight <= 1000, qPrintable(QString::number(weight)));
        }
        // One history row for a changed range, none for a text that left it as it was.
        const bool changed = scene.activeText() != before;
        QCOMPARE(scene.historyRows(), rows + (changed ? 1 : 0));
        QCOMPARE(scene.recommended->count(), changed ? 1 : 0);
        if (!changed) return;
        scene.main.Undo();
        QApplication::processEvents();
        QCOMPARE(scene.activeText(), before);
        QCOMPARE(box.toPlainText(), scene.controller->GetTextModel()->GetText());
    }
};

CORVANE_QTEST_MAIN(RangeWindowEndToEndTest)
#include "rangeWindowEndToEndTest.moc"
