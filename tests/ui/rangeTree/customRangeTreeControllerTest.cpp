// The personal range tree: its controller (loading, history messages, undo, storing to the
// settings, an unreadable stored tree) and its history table model with the proxy.

#include <QAbstractItemModelTester>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include "backend/serialization/importLimits.h"
#include "backend/serialization/treeHistory.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "support/storedSharedValues.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/history/customRangeTreeHistoryTableModel.h"
#include "ui/rangeTree/rangeTreeTestSupport.h"
#include "ui/utility/settingsHelper.h"

using namespace rangeTreeTest;
using ui::CustomRangeTreeHistorySortFilterTableModel;
using ui::CustomRangeTreeHistoryTableModel;
using ui::CustomRangeTreeModelController;
using ui::HandRangeTreeModel;

namespace {

// The table keeps its newest snapshot in row 0, so the walk starts at the last row and goes up.
// Column 1 holds the change message. A test can then list the messages it expects in the order of
// its own steps.
QStringList messages(const CustomRangeTreeHistoryTableModel& history) {
    QStringList result;
    for (int row = history.rowCount() - 1; row >= 0; --row) {
        result << history.data(history.index(row, 1)).toString();
    }
    return result;  // oldest first
}

// A controller on the stored personal tree, with a model tester on each of its two models. The
// tree has to be in the settings before the controller is made, because the controller loads it
// while it is constructed. Members are destroyed in reverse order, so both testers go before the
// controller that handed out their models. Tests that reset the controller early look only at the
// settings afterwards, not at model or history.
struct Personal {
    Personal() {
        testSupport::storeRangeTreeText(QString::fromUtf8(personalXml()));
        controller = std::make_unique<CustomRangeTreeModelController>();
        model = controller->GetCustomRangeTreeModel();
        history = controller->GetCustomRangeTreeHistoryModel();
        modelTester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        historyTester = std::make_unique<QAbstractItemModelTester>(
            history, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // A path gives the child row at each level from the top: {2, 0, 1} is the second child of the
    // first child of the third top-level row. It is resolved anew at each call, so after an
    // insertion or a move the same path can name another node.
    QModelIndex at(std::vector<int> path) const { return model->GetModelIndex(path); }
    std::unique_ptr<CustomRangeTreeModelController> controller;
    HandRangeTreeModel* model;
    CustomRangeTreeHistoryTableModel* history;
    std::unique_ptr<QAbstractItemModelTester> modelTester;
    std::unique_ptr<QAbstractItemModelTester> historyTester;
};

// What the platform tells the application when the user comes back to one of its windows.
void controllerTestComeBack() {
    // The signal is emitted by hand, so the tests need no real change of window focus. A failed
    // QVERIFY returns from this helper only; the calling test goes on.
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QVERIFY(application != nullptr);
    emit application->applicationStateChanged(Qt::ApplicationActive);
}

// The personal tree with its range "A" renamed "A<variant>": a tree of its own per variant.
Tree customRangeTreeControllerTestTree(int variant) {
    // The search text includes the closing quote, so it matches the name "A" alone and not a
    // longer name starting with A. Variant 2 yields the name "A2". The range must exist in the
    // XML: with no match, replace would get npos and throw.
    std::string xml = personalXml();
    const std::string name = R"(<range name="A")";
    xml.replace(xml.find(name), name.size(), "<range name=\"A" + std::to_string(variant) + "\"");
    return treeFromXml(xml);
}

// Parses what the settings hold at this moment and dumps the resulting tree. Comparing dumps of
// trees instead of raw text keeps the tests independent of how the XML was laid out when it was
// written.
std::string storedDump() {
    return dump(treeFromXml(ui::settingsHelper::customRangeTree().toStdString()));
}

}  // namespace

class CustomRangeTreeControllerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so no tree
    // stored by one case reaches the next.
    void init() {
        testSupport::clearSettings();
        setColorizeAtInsert(false);
    }

    void firstStartShowsTheBuiltInTree() {
        // Nothing is stored after init, so the controller has to fall back to its built-in tree.
        // That is a normal start: the history holds just its initial snapshot and there is no load
        // problem to tell.
        CustomRangeTreeModelController controller;
        auto* model = controller.GetCustomRangeTreeModel();
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->data(model->index(0, 0), Qt::EditRole).toString(),
                 QString("Predefined Patterns"));
        QCOMPARE(model->data(model->index(1, 0), Qt::EditRole).toString(),
                 QString("Custom Ranges"));
        QVERIFY(model->rowCount(model->index(0, 0)) > 0);
        QVERIFY(model->IsFirstFolderConstant());
        QCOMPARE(messages(*controller.GetCustomRangeTreeHistoryModel()),
                 QStringList({"initial snapshot"}));
        QVERIFY(controller.TakeLoadProblem().isEmpty());
    }

    void historyMessages() {
        // Six of the steps below leave a message, which with the initial snapshot makes the seven
        // expected at the end. Setting the name "B" on the range already called B is the one that
        // must leave none.
        Personal p;
        p.model->setData(p.at({1, 0}), "A2");         // range renamed
        p.model->setData(p.at({2, 0, 1}), "Second");  // group renamed
        p.model->setData(p.at({1, 1}), "B");          // unchanged name: no step
        // Inserting a folder leaves no message by itself. The mark makes the naming that follows
        // count as the end of the insertion, so the history gets one "folder 'X' inserted" and no
        // rename step.
        p.controller->MarkNextRenameAsInsert();
        const QModelIndex folder = p.model->InsertFolder({}, "new folder");
        p.model->setData(folder, "X");
        // Drops of each kind.
        std::unique_ptr<QMimeData> data(p.model->mimeData({p.at({1, 2})}));
        // Row -1 names no position among the children: the drop is onto the folder X itself, and
        // the copy of C becomes its first child, {3, 0}, as the label check below shows.
        p.model->dropMimeData(data.get(), Qt::CopyAction, -1, 0, p.at({3}));
        // The history message of a drop comes with this signal and not with dropMimeData, because
        // a move is complete only when its source row has been removed as well.
        p.model->EmitDropSignal();
        QCOMPARE(p.controller->IndexLabel(p.at({3, 0})), QString("range 'C'"));
        QCOMPARE(p.controller->IndexLabel(p.at({2, 0, 0})), QString("group 'G1'"));
        QCOMPARE(p.controller->IndexLabel(p.at({3})), QString("folder 'X'"));
        QCOMPARE(p.controller->IndexLabelWithoutName(p.at({2, 0, 0})), QString("group"));
        // An invalid index has no kind and no name, so its label is empty.
        QCOMPARE(p.controller->IndexLabel({}), QString());
        // Dropping a range onto another range opens a modal question that blocks inside
        // dropMimeData, so the answer must be arranged before the drop.
        answerNextBox("&Overwrite");
        data.reset(p.model->mimeData({p.at({1, 3})}));
        p.model->dropMimeData(data.get(), Qt::CopyAction, -1, 0, p.at({3, 0}));
        p.model->EmitDropSignal();
        data.reset(p.model->mimeData({p.at({1, 4})}));
        // E is inserted at row 0 while its source still stands at row 4, which pushes the source
        // to row 5. The removal that completes the move therefore names row 5, and the signal
        // follows once both halves are done.
        p.model->dropMimeData(data.get(), Qt::MoveAction, 0, 0, p.at({1}));
        p.model->removeRows(5, 1, p.at({1}));
        p.model->EmitDropSignal();
        QCOMPARE(messages(*p.history),
                 QStringList({"initial snapshot", "range 'A' renamed to 'A2'",
                              "group 'G2' renamed to 'Second'", "folder 'X' inserted",
                              "range 'C' inserted into tree",
                              "range 'D' put into tree overwriting old node",
                              "range 'E' moved to another place in tree"}));
        // Table row 0 is the newest snapshot, while GetHistory runs from the oldest: the seventh
        // snapshot is element 6 there. A step added to this test shifts that number.
        QCOMPARE(p.history->data(p.history->index(0, 3)).toString(),
                 QString::number(p.history->GetHistory().begin()[6].numberOfRanges));
    }

    void everyStoredSnapshotIsWrittenToTheSettings() {
        Personal p;
        p.model->setData(p.at({1, 0}), "Renamed");
        // The write to the settings is queued, so the event loop has to turn before the store can
        // be compared with the model.
        QCoreApplication::processEvents();
        QCOMPARE(storedDump(), dump(p.model->GetTree()));
        // An undo is written as well: the store follows the tree that is shown, not the newest
        // snapshot.
        p.controller->Undo();
        QCoreApplication::processEvents();
        QCOMPARE(storedDump(), dump(treeFromXml(personalXml())));
        // No event turn lies between the redo, the deletion and the end of the controller. Its
        // destruction therefore has to write the current tree, with the redone name in it and B
        // gone, although the deletion never became a snapshot.
        p.controller->Redo();
        p.model->DeleteEntry(p.at({1, 1}));  // not yet stored
        p.controller.reset();                // written at the end as well
        QVERIFY(storedDump().find("name=\"B\"") == std::string::npos);
        QVERIFY(storedDump().find("Renamed") != std::string::npos);
    }

    void undoAppliesSnapshotsAndKeepsUndoneOnes() {
        Personal p;
        const std::string initial = dump(p.model->GetTree());
        // Only addresses are collected, and the one that is read through is read right after the
        // undo that sent it.
        std::vector<const backend::serialization::TreeHistorySnapshot*> applied;
        connect(p.controller.get(), &CustomRangeTreeModelController::snapshotApplied, this,
                [&applied](const backend::serialization::TreeHistorySnapshot& s) {
                    applied.push_back(&s);
                });
        p.model->MoveDown(p.at({1, 0}));
        // MoveDown changes the model without adding to the history, unlike setData, so the test
        // stores the step itself.
        p.controller->StoreState("moved");
        const std::string moved = dump(p.model->GetTree());
        p.controller->Undo();
        QCOMPARE(applied.size(), std::size_t(1));
        QVERIFY(applied.back()->isFirst);
        QCOMPARE(dump(p.model->GetTree()), initial);
        p.controller->Undo();  // at the first snapshot: applied again, unchanged
        QCOMPARE(applied.size(), std::size_t(2));
        QCOMPARE(dump(p.model->GetTree()), initial);
        p.controller->Redo();
        QCOMPARE(dump(p.model->GetTree()), moved);
        p.controller->Undo();
        p.model->setData(p.at({1, 0}), "Z");
        const std::string renamed = dump(p.model->GetTree());
        // The undone snapshot stays, and the state the edit was made from is stored again
        // below the edit: undo returns there, not to the undone move.
        QCOMPARE(p.history->rowCount(), 4);
        QCOMPARE(p.history->GetCurrentIndex().row(), 0);
        // From the newest row down the history is now: renamed, initial, moved, initial. The first
        // undo goes from row 0 to the second copy of the initial tree, the next one to the moved
        // tree in row 2, and two redos lead back to row 0.
        p.controller->Undo();
        QCOMPARE(dump(p.model->GetTree()), initial);
        p.controller->Undo();
        QCOMPARE(dump(p.model->GetTree()), moved);
        p.controller->Redo();
        p.controller->Redo();
        QCOMPARE(dump(p.model->GetTree()), renamed);
    }

    void nothingIsStoredWhileApplying() {
        Personal p;
        // The tree must differ from the initial snapshot, since a tree equal to the current one is
        // not stored and StoreState would return null.
        p.model->MoveDown(p.at({1, 0}));
        QVERIFY(p.controller->StoreState("one") != nullptr);
        const ui::CustomRangeTreeModelController* controller = p.controller.get();
        // Starts as true so that the test also fails when the signal never comes and the handler
        // never runs.
        bool storedDuringApply = true;
        connect(p.controller.get(), &CustomRangeTreeModelController::snapshotApplied, this, [&]() {
            storedDuringApply =
                const_cast<CustomRangeTreeModelController*>(controller)->StoreState("x") != nullptr;
        });
        // The handler tries to store from inside the undo. If that were accepted, applying a
        // snapshot would itself create one; the history must stay at two rows, the initial one and
        // "one".
        p.controller->Undo();
        QVERIFY(!storedDuringApply);
        QCOMPARE(p.history->rowCount(), 2);
    }

    void unreadableStoredTree() {
        // The text breaks off inside a quoted attribute value, so it cannot be parsed as XML.
        testSupport::storeRangeTreeText("<CorvaneTree><folder name=\"broken");
        CustomRangeTreeModelController controller;
        auto* model = controller.GetCustomRangeTreeModel();
        QCOMPARE(model->data(model->index(0, 0), Qt::EditRole).toString(),
                 QString("Predefined Patterns"));
        // The built-in tree takes the place of the unreadable one, so the stored text must survive
        // elsewhere: it is kept byte for byte in a file under the writable folder.
        const QString backup = controller.GetUnreadableTreeBackupPath();
        QVERIFY(!backup.isEmpty());
        QVERIFY(backup.startsWith(ui::settingsHelper::writablePath()));
        QFile file(backup);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("<CorvaneTree><folder name=\"broken"));
        const QString problem = controller.TakeLoadProblem();
        QVERIFY(problem.contains(QDir::toNativeSeparators(backup)));
        // With the parser's words for what it could not read.
        QVERIFY2(problem.endsWith(
                     QStringLiteral(" More specifically: the text could not be parsed (%1).")
                         .arg(QStringLiteral("expected ' or \""))),
                 qPrintable(problem));
        QVERIFY(controller.TakeLoadProblem().isEmpty());  // told once
    }

    // A stored tree the reader refuses is told with the reader's own cause: a number that is not
    // digits alone, an attribute given twice.
    void unreadableStoredTreeTellsTheReadersCause_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("cause");
        QTest::newRow("steps upward with trailing text")
            << R"(<CorvaneTree><range name="a" text="AA"><internalReference stepsUpward="1x"/>)"
               R"(</range></CorvaneTree>)"
            << R"(The stepsUpward count of an internalReference is not a number of digits: "1x".)";
        QTest::newRow("a name twice")
            << R"(<CorvaneTree><folder name="a" name="b"/></CorvaneTree>)"
            << R"(The element "folder" holds the attribute "name" more than once.)";
        // In exponent notation 5e1 is 50, which a general number parser would take. The reader
        // refuses it as a weight.
        QTest::newRow("a weight that is no number")
            << R"(<CorvaneTree><range name="a" text="AA"><weightGroup weight="5e1%" )"
               R"(colorFrom="1,1,1" colorTo="2,2,2"/></range></CorvaneTree>)"
            << "weightGroup has invalid weight";
    }
    void unreadableStoredTreeTellsTheReadersCause() {
        QFETCH(QString, stored);
        QFETCH(QString, cause);
        testSupport::storeRangeTreeText(stored);
        CustomRangeTreeModelController controller;
        auto* model = controller.GetCustomRangeTreeModel();
        QCOMPARE(model->data(model->index(0, 0), Qt::EditRole).toString(),
                 QString("Predefined Patterns"));
        const QString problem = controller.TakeLoadProblem();
        // The cause has to close the message: endsWith also fails when anything follows the
        // reader's words.
        QVERIFY2(problem.endsWith(QStringLiteral(" More specifically: ") + cause),
                 qPrintable(problem));
    }

    // A tree stored by an earlier version whose ranges bring more weight groups than this one
    // reads (each a table of every class) is not read, which would take gigabytes and minutes:
    // the start says so, naming the limit, and keeps the stored text whole in a file.
    void storedTreeBeyondTheWeightGroupLimitIsToldAndKept() {
        namespace serialization = backend::serialization;
        std::string ranges;
        std::int64_t groups = 0;
        // The condition is tested before each further range, so the loop stops with the first
        // range that takes the total above the limit. The test thus follows the constant when it
        // changes.
        for (int k = 0; groups <= serialization::kMaxWeightGroups; ++k) {
            // Every range a full table at each of 169 weights of its own.
            std::string text;
            for (int w = 1; w <= 169; ++w)
                text += "[" + std::to_string(w / 10) + "." + std::to_string(w % 10) + "]AA[/" +
                        std::to_string(w / 10) + "." + std::to_string(w % 10) + "]";
            ranges += "<range name=\"r" + std::to_string(k) + "\" text=\"" + text + "\"/>";
            // Counted with the serialization code's own function, so the test keeps no second rule
            // for how many groups a text brings.
            groups += serialization::weightGroupsOfRangeText(text);
        }
        const QString stored =
            QString::fromStdString("<CorvaneTree version=\"2.0\"><folder name=\"Solver\">" +
                                   ranges + "</folder></CorvaneTree>");
        testSupport::storeRangeTreeText(stored);
        CustomRangeTreeModelController controller;
        auto* model = controller.GetCustomRangeTreeModel();
        QCOMPARE(model->data(model->index(0, 0), Qt::EditRole).toString(),
                 QString("Predefined Patterns"));
        const QString backup = controller.GetUnreadableTreeBackupPath();
        QFile file(backup);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored.toUtf8());
        const QString problem = controller.TakeLoadProblem();
        QVERIFY2(problem.contains(serialization::kTooManyWeightGroupsMessage), qPrintable(problem));
        QVERIFY(problem.contains(QDir::toNativeSeparators(backup)));
    }

    // Another running copy stored its tree and this copy changed its own: while the question
    // is open, the application becomes active again (the box takes the focus, or the user looks
    // at the other copy's window and comes back). Nothing is written before the answer; the
    // answer alone decides what the store holds and what this copy shows, and the store is not
    // written again by the next activation nor by this copy's end.
    void anotherCopysTreeWaitsForTheAnswer_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("mineStored");
        QTest::newRow("keep the other's") << int(QMessageBox::Discard) << false;
        QTest::newRow("keep mine") << int(QMessageBox::Save) << true;
        // Keeping both leaves the other copy's tree in the store and puts this copy's tree into a
        // file, so for the store it counts like keeping the other's.
        QTest::newRow("keep both") << int(QMessageBox::SaveAll) << false;
    }
    void anotherCopysTreeWaitsForTheAnswer() {
        QFETCH(int, answer);
        QFETCH(bool, mineStored);
        Personal p;
        QCoreApplication::processEvents();  // the start's write
        // The other copy's tree: a range of its own in "Custom".
        std::string otherXml = personalXml();
        // The replaced text name="A" is 8 characters long, quotes included.
        otherXml.replace(otherXml.find("name=\"A\""), 8, "name=\"Theirs\"");
        testSupport::storeRangeTreeText(QString::fromStdString(otherXml));
        const std::string theirs = dump(treeFromXml(otherXml));
        // The event loop does not turn between this edit and SyncWithStore, so the question is
        // reached through that call and not through the queued save of the edit.
        p.model->setData(p.at({1, 0}), "Mine");
        const std::string mine = dump(p.model->GetTree());
        QVERIFY(mine != theirs);

        int asked = 0;
        std::string storedWhileAsking;
        QString keptNotice;
        // Arranged before SyncWithStore, which returns only after its modal question has been
        // answered.
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;
            ++asked;
            QCOMPARE(box->windowTitle(), QStringLiteral("Changed in another Corvane"));
            // Coming back to the application and running the queued events are the two things that
            // could write or ask again while the question is open. The store is read after both,
            // before any button is clicked.
            controllerTestComeBack();
            QCoreApplication::processEvents();
            storedWhileAsking = storedDump();
            if (answer == QMessageBox::SaveAll) {
                // The notice naming the file that keeps this copy's tree.
                testSupport::whenModalAppears(
                    [&keptNotice](QWidget* next) {
                        if (auto* notice = qobject_cast<QMessageBox*>(next)) {
                            keptNotice = notice->text();
                            notice->accept();
                        }
                    },
                    box);
            }
            // Clicked last, because the click ends the question. A notice that follows it must
            // find its handler already in place.
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        p.controller->SyncWithStore();
        QCOMPARE(asked, 1);
        QCOMPARE(storedWhileAsking, theirs);
        QCoreApplication::processEvents();  // saves asked for meanwhile
        // Store and model must agree on this one tree. An answer that changed only one of them
        // would leave this copy showing something other than what is saved.
        const std::string kept = mineStored ? mine : theirs;
        QCOMPARE(storedDump(), kept);
        QCOMPARE(dump(p.model->GetTree()), kept);
        if (answer == QMessageBox::SaveAll) {
            // The captured path runs up to the suffix .cvt and may hold no blanks. The file is
            // then opened by the name the user was told, which checks the notice along with the
            // content.
            const QRegularExpressionMatch named =
                QRegularExpression(QStringLiteral("in the file (\\S+\\.cvt)")).match(keptNotice);
            QVERIFY2(named.hasMatch(), qPrintable(keptNotice));
            QFile file(named.captured(1));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(dump(treeFromXml(file.readAll().toStdString())), mine);
        }
        // The answer is the base of this copy's next writes: nothing is asked or written again.
        controllerTestComeBack();
        QCoreApplication::processEvents();
        // The end of the controller writes what is still unsaved, so it too could overwrite the
        // answered choice.
        p.controller.reset();
        QCOMPARE(asked, 1);
        QCOMPARE(storedDump(), kept);
    }

    void historyTableRowsAndSignals() {
        CustomRangeTreeHistoryTableModel history;
        QAbstractItemModelTester tester(&history,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy selected(&history, &CustomRangeTreeHistoryTableModel::snapshotSelected);
        int changed = 0;
        connect(&history, &CustomRangeTreeHistoryTableModel::snapshotChanged, this,
                [&changed]() { ++changed; });
        for (int i = 0; i < 3; ++i)
            QVERIFY(
                history.PushTree(customRangeTreeControllerTestTree(i), QString("push %1").arg(i)));
        // The tree as the current row holds it is no step: no row, no signal.
        QCOMPARE(history.PushTree(customRangeTreeControllerTestTree(2), "again"), nullptr);
        // Three pushes made rows; the fourth, equal to the current tree, did not.
        QCOMPARE(history.rowCount(), 3);
        QCOMPARE(history.columnCount(), 5);
        QCOMPARE(history.data(history.index(0, 1)).toString(), QString("push 2"));
        QCOMPARE(history.data(history.index(2, 1)).toString(), QString("push 0"));
        QCOMPARE(history.data(history.index(0, 2)).toString(), QString("4"));  // folders
        QCOMPARE(history.data(history.index(0, 3)).toString(), QString("8"));  // top ranges
        QCOMPARE(history.data(history.index(0, 4)).toString(), QString("2"));  // groups
        QVERIFY(QRegExp("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d")
                    .exactMatch(history.data(history.index(0, 0)).toString()));
        QCOMPARE(history.headerData(1, Qt::Horizontal).toString(), QString("Change Message"));
        QVERIFY(!history.data(history.index(0, 1), Qt::EditRole).isValid());
        // Each accepted push selects its new row and announces it, while the refused push
        // announces nothing.
        QCOMPARE(selected.count(), 3);
        QCOMPARE(history.GetCurrentIndex().row(), 0);
        history.Undo();
        QCOMPARE(selected.last().at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(history.GetCurrentIndex().row(), 1);
        history.Undo();
        history.Undo();  // at the oldest: still announced
        // All three counts come from the undos: the pushes before them do not send
        // snapshotChanged. The third undo leaves the current row at 2 and is still announced.
        QCOMPARE(changed, 3);
        QCOMPARE(history.GetCurrentIndex().row(), 2);
        // Any column may be given, as a click can land on any cell; only the row decides.
        history.SelectSnapshot(history.index(0, 3));
        QCOMPARE(history.GetCurrentIndex().row(), 0);
        QVERIFY(history.UndoPossible());
        QVERIFY(!history.RedoPossible());
    }

    void proxyNamesTheRowWhenColumnZeroIsHidden() {
        // With source column 0 filtered out, an index of that column maps to an invalid proxy
        // index. The proxy therefore has to name the current row through a column it still shows.
        class HideTime : public CustomRangeTreeHistorySortFilterTableModel {
        protected:
            bool filterAcceptsColumn(int column, const QModelIndex&) const override {
                return column != 0;
            }
        };
        CustomRangeTreeHistoryTableModel history;
        HideTime proxy;
        // Set before the pushes, so that the proxy is there to pass on the selection each of them
        // announces.
        proxy.setSourceModel(&history);
        QAbstractItemModelTester tester(&proxy,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy selected(&proxy, &CustomRangeTreeHistorySortFilterTableModel::snapshotSelected);
        history.PushTree(customRangeTreeControllerTestTree(0), "a");
        history.PushTree(customRangeTreeControllerTestTree(1), "b");
        QCOMPARE(selected.count(), 2);
        QVERIFY(selected.last().at(0).value<QModelIndex>().isValid());
        QCOMPARE(proxy.GetCurrentIndex().row(), 0);
        QCOMPARE(proxy.GetCurrentIndex().column(), 0);
        // Proxy column 0 is source column 1 here, which is why the change message is read from it.
        QCOMPARE(proxy.data(proxy.GetCurrentIndex()).toString(), QString("b"));
        // The way back: a proxy index has to be mapped to the source row before the history can
        // select it.
        proxy.SelectSnapshot(proxy.index(1, 0));
        QCOMPARE(proxy.GetCurrentIndex().row(), 1);
        QCOMPARE(selected.last().at(0).value<QModelIndex>().row(), 1);
    }
};

CORVANE_QTEST_MAIN(CustomRangeTreeControllerTest)
#include "customRangeTreeControllerTest.moc"
