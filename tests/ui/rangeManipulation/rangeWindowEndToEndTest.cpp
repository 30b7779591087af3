// The range manipulation window together with the player's range widget over one main model
// controller: an edit in the window reaches the widget within the same event-loop turn, another
// player's sure cards lower the counts in both and undo restores them, a library range dropped
// into the player's tree is one history step, hostile text in the window's text box, and the
// tree's rows showing the text of every range that the tree's rules lowered, as the saved
// document holds it.

#include <QApplication>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QtTest>
#include <map>
#include <memory>

#include "support/qtTestMain.h"
#include "ui/model/file/corvaneFileModel.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTextModel.h"
#include "ui/model/handRange/statsModel.h"
#include "ui/rangeManipulation/windowScene.h"
#include "ui/rangeModels/hostileRangeTexts.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/handRangeWidget/handRangeWidgetViewController.h"
#include "ui/view/rangeDelegates/handRangeDelegates.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"

Q_DECLARE_METATYPE(std::vector<int>)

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

// What the window's tree shows on each row of player 1's opening range and its groups: the
// range part of the row's label as the tree's delegate draws it, read at the start, for a row
// when it is inserted, and again only when the model announces the row (a view paints a row
// anew only then).
class ShownGroupLabels {
public:
    explicit ShownGroupLabels(const WindowScene& scene) : scene(scene) {
        read(rowIndex(0));
        for (int row = 0; row < scene.treeModel->rowCount(rowIndex(0)); ++row)
            read(rowIndex(row + 1));
        QObject::connect(
            scene.treeModel, &QAbstractItemModel::dataChanged, &context,
            [this](const QModelIndex& first, const QModelIndex& last, const QVector<int>& roles) {
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole)) return;
                for (int row = first.row(); row <= last.row(); ++row) read(first.sibling(row, 0));
            });
        QObject::connect(scene.treeModel, &QAbstractItemModel::rowsInserted, &context,
                         [this](const QModelIndex& parent, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 read(this->scene.treeModel->index(row, 0, parent));
                         });
    }
    // Row 0 is the opening range, rows 1 on its groups.
    QString shown(int row) const {
        const auto found = labels.find(nodeAt(rowIndex(row)));
        return found == labels.end() ? QString() : found->second;
    }
    QModelIndex rowIndex(int row) const {
        return row == 0 ? scene.at({0}) : scene.at({0, row - 1});
    }

private:
    const void* nodeAt(const QModelIndex& index) const { return scene.nodeAt(index); }
    void read(const QModelIndex& index) {
        const auto* delegate =
            dynamic_cast<ui::HandRangeTreeItemGroupDelegate*>(scene.tree()->itemDelegate());
        QVERIFY(delegate != nullptr);
        QStyleOptionViewItem option;
        option.initFrom(scene.tree()->viewport());
        option.widget = scene.tree();
        // "Name - range text", "empty" for an empty range.
        const QString label = plain(delegate->rowText(option, index));
        const int dash = label.indexOf(QStringLiteral(" - "));
        labels[nodeAt(index)] = dash < 0 ? QString() : label.mid(dash + 3);
    }

    const WindowScene& scene;
    QObject context;
    std::map<const void*, QString> labels;
};

// The texts of player 1's opening range and its groups in a saved analysis document, in tree
// order; the label a tree row shows for each ("empty" for no text).
QStringList savedOpeningAndGroupLabels(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&file);
    QStringList texts;
    int depth = 0;
    int openingDepth = -1;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (--depth < openingDepth) break;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        ++depth;
        if (xml.name() != QLatin1String("range")) continue;
        if (openingDepth < 0) openingDepth = depth;
        if (depth > openingDepth + 1) continue;
        const QString text = xml.attributes().value(QStringLiteral("text")).toString();
        texts << (text.isEmpty() ? QStringLiteral("empty") : text);
    }
    return texts;
}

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

    // A stroke in the window's matrix, or a band of the percentage inputs, that the range's
    // change guard refuses (here every edit that brings a weight group) recommends no snapshot
    // and leaves the range as it was; the next edit is recommended as always.
    void refusedWindowEditsRecommendNoSnapshot_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("matrix") << "matrix";
        QTest::newRow("percentage band") << "band";
    }
    void refusedWindowEditsRecommendNoSnapshot() {
        QFETCH(QString, edit);
        BothViews scene;
        scene.start("KK,AKs");
        int refusals = 0;
        scene.controller->SetChangeGuard(
            [&refusals](const backend::range::TreeRangeNode&, const backend::range::HandRange&) {
                ++refusals;
                return false;
            });
        auto* matrix = scene.child<ui::HandMatrixView>("rangeMatrix");
        const auto clickFirstCell = [matrix] {
            QTest::mouseClick(matrix->viewport(), Qt::LeftButton, {},
                              matrix->visualRect(matrix->model()->index(0, 0)).center());
        };
        const int rows = scene.historyRows();
        scene.controller->SetWeight(500);
        if (edit == "matrix") {
            clickFirstCell();
        } else {
            auto* upper = scene.child<QDoubleSpinBox>("upperPercentage");
            QVERIFY(upper != nullptr);
            upper->setValue(10);
            QCOMPARE(upper->value(), 0.0);
        }
        QCOMPARE(refusals, 1);
        QCOMPARE(scene.recommended->count(), 0);
        QCOMPARE(scene.historyRows(), rows);
        QCOMPARE(scene.controller->GetTextModel()->GetText(), normalised("KK,AKs"));

        scene.controller->SetWeight(1000);
        clickFirstCell();
        QCOMPARE(scene.recommended->count(), 1);
        QCOMPARE(scene.historyRows(), rows + 1);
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

    // Edits typed into the window's text box, each on the row selected in its tree: the
    // exclusive groups lower each other, the opening range's loss leaves its groups, and after
    // every edit each row shows the text that the saved document holds for its range.
    void rangesLoweredByTheRulesShowTheirTextInTheTree() {
        BothViews scene;
        ShownGroupLabels labels(scene);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        ui::CorvaneFileModel document(scene.main.GetMainHistoryTableModel());
        const QString path = folder.filePath(QStringLiteral("analysis.cv2"));
        const struct {
            int row;
            const char* typed;
            QStringList saved;  // what the document then holds, from the opening range on
        } edits[] = {
            {0, "22+,A2s+,KTs+,ATo+", {}},
            {1, "22+,AKs", {}},
            // Group 2 takes TT+ and AKs from group 1.
            {2, "TT+,AQs+,ATo+", {"", "22-99", "TT+,AQs+,ATo+", "empty"}},
            // Group 3 takes every pair from groups 1 and 2.
            {3, "22+", {"", "empty", "AQs+,ATo+", "22+"}},
            // The pairs leave the opening range, and with it group 3.
            {0, "A2s+,KTs+,ATo+", {"", "empty", "AQs+,ATo+", "empty"}},
        };
        for (const auto& edit : edits) {
            scene.select(labels.rowIndex(edit.row));
            QCOMPARE(scene.controller->GetRangeNode(), scene.nodeAt(labels.rowIndex(edit.row)));
            scene.text().setFocus();
            scene.text().selectAll();
            QTest::keyClicks(&scene.text(), QString::fromLatin1(edit.typed));
            QTest::keyClick(&scene.text(), Qt::Key_Return);
            document.SaveToFile(path);
            const QStringList saved = savedOpeningAndGroupLabels(path);
            QCOMPARE(saved.size(), 4);
            for (int row = 0; row < 4; ++row) {
                if (!edit.saved.isEmpty() && row > 0) QCOMPARE(saved[row], edit.saved[row]);
                QVERIFY2(labels.shown(row) == saved[row],
                         qPrintable(QStringLiteral("after typing %1 on row %2, row %3 shows "
                                                   "\"%4\", the document holds \"%5\"")
                                        .arg(edit.typed)
                                        .arg(edit.row)
                                        .arg(row)
                                        .arg(labels.shown(row), saved[row])));
            }
        }
    }

    // A library range (Pocketpairs, 22+) dropped onto the player's tree as an exclusive group,
    // inserted as a new last group or overwriting group 1, takes its hands from the other groups:
    // every row shows what its range kept, as the saved document does.
    void rangesLoweredByADroppedGroupShowTheirTextInTheTree_data() {
        QTest::addColumn<std::vector<int>>("onto");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("saved");  // the groups in the document after the drop
        QTest::newRow("inserted as group 4") << std::vector<int>{0} << int(QMessageBox::No)
                                             << QStringList{"empty", "AKs", "empty", "22+"};
        QTest::newRow("overwriting group 1") << std::vector<int>{0, 0} << int(QMessageBox::Yes)
                                             << QStringList{"22+", "AKs", "empty"};
    }
    void rangesLoweredByADroppedGroupShowTheirTextInTheTree() {
        QFETCH(std::vector<int>, onto);
        QFETCH(int, answer);
        QFETCH(QStringList, saved);
        BothViews scene;
        scene.select(scene.at({0}));
        scene.start("22+,AKs");
        scene.select(scene.at({0, 0}));
        scene.start("22+");
        scene.select(scene.at({0, 1}));
        scene.start("AKs,55");
        ShownGroupLabels labels(scene);

        auto* library = scene.main.GetCustomRangeTreeModelController()->GetCustomRangeTreeModel();
        const QModelIndex pairs = library->GetModelIndex({0, 1});
        QCOMPARE(pairs.data(Qt::EditRole).toString(), QString("Pocketpairs"));
        std::unique_ptr<QMimeData> data(library->mimeData({pairs}));
        scene.treeModel->SetDropQuestion([answer](QWidget*) { return answer; });
        QWidget* viewport = scene.tree()->viewport();
        const QPoint point = scene.tree()->visualRect(scene.at(onto)).center();
        QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QApplication::processEvents();
        const int groups = scene.treeModel->rowCount(scene.at({0}));
        QCOMPARE(groups, saved.size());

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("analysis.cv2"));
        ui::CorvaneFileModel(scene.main.GetMainHistoryTableModel()).SaveToFile(path);
        const QStringList document = savedOpeningAndGroupLabels(path);
        QCOMPARE(document.mid(1), saved);
        for (int row = 0; row <= groups; ++row) QCOMPARE(labels.shown(row), document[row]);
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
        if (scene.controller->GetTextModel()->WasNothingRead()) {
            // Nothing of it could be read: the range stays, the box keeps the text to be mended.
            const QString kept = box.toPlainText();
            scene.child<ui::HandMatrixView>("rangeMatrix")->setFocus();
            QApplication::processEvents();
            QCOMPARE(scene.activeText(), before);
            QCOMPARE(box.toPlainText(), kept);
            QVERIFY(box.property("unreadText").toBool());
            QCOMPARE(scene.historyRows(), rows);
            QCOMPARE(scene.recommended->count(), 0);
            return;
        }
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
