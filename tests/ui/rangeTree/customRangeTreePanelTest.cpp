// The personal range tree panel: button enables, store / overwrite / new, create, remove, moves,
// undo reselecting, export and import with their messages, and the notice of an unreadable stored
// tree.

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>

#include "backend/range/tree/treeRangeNode.h"
#include "support/eventTurns.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "support/storedSharedValues.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/history/customRangeTreeHistoryTableModel.h"
#include "ui/rangeTree/rangeTreeTestSupport.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/rangeDelegates/handRangeDelegates.h"
#include "ui/view/rangeTree/customRangeTreeHistoryTableView.h"
#include "ui/view/rangeTree/customRangeTreeViewController.h"
#include "ui/view/rangeTree/handRangeTreeView.h"

using namespace rangeTreeTest;
using ui::CustomRangeTreeModelController;
using ui::CustomRangeTreeViewController;
using ui::HandRangeTreeModel;

namespace {

// The range a player currently has, as the panel stores it: one named range with one coloured
// group inside. The tests can thus see that name, text and groups travel together.
const char* panelPlayerXml() {
    return R"(<CorvaneTree version="2.0"><range name="Player 1 opening range" text="AA,KK,QQ,AKs" usesColor="false" exclusive="false"><range name="Color group 1" text="AA" usesColor="true" colorFrom="1,2,3" colorTo="4,5,6" exclusive="true"/></range></CorvaneTree>)";
}

// Answers every file dialog with one path and keeps what was asked; restores the dialogs at the
// end.
struct FileAnswers {
    explicit FileAnswers(QString path) : answer(std::move(path)) {
        // The installed answer captures this object, so it must be taken out again before the
        // object goes, and a copy would not be the one being called. Hence the destructor and the
        // deleted copy operations.
        ui::dialogHelper::setFileDialogAnswer(
            [this](const ui::dialogHelper::FileDialogRequest& request) {
                asked << request;
                return answer;
            });
    }
    ~FileAnswers() { ui::dialogHelper::setFileDialogAnswer({}); }
    FileAnswers(const FileAnswers&) = delete;
    FileAnswers& operator=(const FileAnswers&) = delete;

    QString answer;
    QList<ui::dialogHelper::FileDialogRequest> asked;
};

// The panel under test with all it stands on. The tree is stored before the controller loads it,
// and the player's tree is declared first because the panel keeps working with its address.
// Destruction runs the other way: panel, tester, controller, player.
struct Panel {
    Panel() : player(treeFromXml(panelPlayerXml())) {
        testSupport::storeRangeTreeText(QString::fromUtf8(personalXml()));
        controller = std::make_unique<CustomRangeTreeModelController>();
        model = controller->GetCustomRangeTreeModel();
        tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        panel = std::make_unique<CustomRangeTreeViewController>(*controller, &player);
        panel->resize(400, 700);
        panel->show();
        panel->GetView()->expandAll();
    }
    // Looked up anew at each call: after a row was inserted, removed or moved, the same path can
    // give another node.
    QModelIndex at(std::vector<int> path) const { return model->GetModelIndex(path); }
    void select(const QModelIndex& index) {
        // The Rows flag matters for selected() below, since selectedRows lists a row only when all
        // of its columns are selected. ClearAndSelect keeps a single row selected.
        panel->GetView()->selectionModel()->select(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QModelIndex selected() const {
        const auto rows = panel->GetView()->selectionModel()->selectedRows();
        // Without a selection this is an invalid index, and the tests compare it as such.
        return rows.isEmpty() ? QModelIndex() : rows.front();
    }
    QPushButton* button(const char* text) const { return panel->GetButton(text); }
    QString lastMessage() const {
        auto* history = controller->GetCustomRangeTreeHistoryModel();
        // Row 0 is the newest snapshot and column 1 its change message.
        return history->data(history->index(0, 1)).toString();
    }
    // Counts the initial snapshot too, so a fresh panel gives 1.
    int snapshots() const { return controller->GetCustomRangeTreeHistoryModel()->rowCount(); }
    void commitEditor(const QString& text) {
        // The editor of a tree row is a child of the view, so finding one also proves that the
        // click before it opened one. The given text replaces the name the editor offered, and
        // Return commits it.
        auto* editor = panel->GetView()->findChild<QLineEdit*>();
        QVERIFY(editor != nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the delegate commits queued
    }
    QString name(const QModelIndex& index) const {
        // The edit role gives the plain name, without the range text that the delegate paints
        // after it.
        return model->data(index, Qt::EditRole).toString();
    }

    Tree player;
    std::unique_ptr<CustomRangeTreeModelController> controller;
    HandRangeTreeModel* model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<CustomRangeTreeViewController> panel;
};

}  // namespace

class CustomRangeTreePanelTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        testSupport::clearSettings();
        setColorizeAtInsert(false);
    }

    void buttonEnables_data() {
        // An empty path stands for no selection. Each row must list all enabled buttons, because
        // the test also requires the ones left out to be disabled. Undo and redo appear in no row,
        // since a fresh history holds only its initial snapshot.
        QTest::addColumn<std::vector<int>>("path");
        QTest::addColumn<QString>("enabled");  // the enabled buttons among the rest
        QTest::newRow("nothing selected") << std::vector<int>{} << "create,export,import";
        QTest::newRow("constant folder") << std::vector<int>{0} << "note,export,import";
        // A predefined range can be used but neither overwritten nor renamed nor removed. It is
        // the last one in its folder, which leaves only the way up.
        QTest::newRow("predefined range")
            << std::vector<int>{0, 1} << "use,note,move up,export,import";
        // The first row not fixed in place: above it lies the constant folder, which it cannot
        // pass, so only moving down is offered.
        QTest::newRow("second top-level row")
            << std::vector<int>{1} << "store,create,remove,rename,note,move down,export,import";
        QTest::newRow("middle range")
            << std::vector<int>{1, 2}
            << "store,use,create,remove,rename,note,move up,move down,export,import";
        QTest::newRow("last top-level row")
            << std::vector<int>{2} << "store,create,remove,rename,note,move up,export,import";
    }

    void buttonEnables() {
        QFETCH(std::vector<int>, path);
        QFETCH(QString, enabled);
        Panel p;
        if (!path.empty()) p.select(p.at(path));
        // The list is split at commas, so "move up" stays one entry, and contains compares whole
        // entries.
        const QStringList expected = enabled.split(',');
        for (const char* text : {"store", "use", "create", "remove", "undo", "redo", "move up",
                                 "move down", "rename", "note", "export", "import"}) {
            QVERIFY2(p.button(text)->isEnabled() == expected.contains(text), text);
        }
        // The same button does two things: a predefined pattern is added to the current range,
        // while a range of the user's own replaces it. The tooltip has to follow the selection.
        if (path == std::vector<int>{0, 1}) {
            QCOMPARE(p.button("use")->toolTip(),
                     QString("Add the predefined pattern to current range/group"));
        } else if (path == std::vector<int>{1, 2}) {
            QCOMPARE(p.button("use")->toolTip(),
                     QString("Copy the range (including groups) and use it as current range"));
        }
    }

    // The panel's rows are painted by the range tree delegate with the range text after the name.
    void rowsShowTheRangeText() {
        Panel p;
        auto* delegate =
            dynamic_cast<ui::HandRangeTreeItemGroupDelegate*>(p.panel->GetView()->itemDelegate());
        QVERIFY(delegate != nullptr);
        QStyleOptionViewItem option;
        option.decorationSize = QSize(16, 16);
        const QModelIndex range = p.at({1, 2});
        const QString text = delegate->rowText(option, range);
        // The row text is HTML, so the name is escaped in it; a name holding "<" would otherwise
        // be read as markup.
        QVERIFY2(text.startsWith(p.name(range).toHtmlEscaped() +
                                 QString("<span style=\"color:#666;\"> - ")),
                 qPrintable(text));
        QVERIFY(text.endsWith("</i>"));
    }

    void storeIntoAFolderOpensTheEditor() {
        Panel p;
        p.select(p.at({1}));
        p.button("store")->click();
        // The folder holds five ranges at the start, so the stored one becomes its sixth child, at
        // row 5.
        QCOMPARE(p.model->rowCount(p.at({1})), 6);
        const QModelIndex created = p.at({1, 5});
        QCOMPARE(p.name(created), QString("Player 1 opening range"));
        QCOMPARE(p.model->rowCount(created), 1);  // with its group
        // Still the initial snapshot alone: storing becomes a step of the history only when the
        // name is committed. Insertion and naming then are undone together.
        QCOMPARE(p.snapshots(), 1);
        p.commitEditor("My open");
        QCOMPARE(p.lastMessage(), QString("range 'My open' inserted"));
        QCOMPARE(p.snapshots(), 2);
        QVERIFY(p.button("undo")->isEnabled());
    }

    void storeOntoARange_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("targetName");
        QTest::addColumn<QString>("message");  // empty: an editor opens, nothing stored yet
        // The target already has the player's range name, so there is nothing to name: the content
        // is replaced and stored at once, without an editor.
        QTest::newRow("overwrite, same name")
            << "&Overwrite"
            << "Player 1 opening range"
            << "content of range 'Player 1 opening range' changed";
        QTest::newRow("overwrite, other name") << "&Overwrite"
                                               << "C"
                                               << "";
        QTest::newRow("new") << "&New"
                             << "C"
                             << "";
        // The dash stands for a cancelled question, after which nothing may have changed.
        QTest::newRow("cancel") << "Cancel"
                                << "C"
                                << "-";
    }

    void storeOntoARange() {
        QFETCH(QString, answer);
        QFETCH(QString, targetName);
        QFETCH(QString, message);
        Panel p;
        // For "C" this is the name the range already has and adds no snapshot; for the other name
        // it adds one. The count and the dump are therefore taken after it.
        p.model->setData(p.at({1, 2}), targetName);
        const int before = p.snapshots();
        const std::string dumpBefore = dump(p.model->GetTree());
        p.select(p.at({1, 2}));
        // The click on store blocks in the question whether to overwrite, so the answer is
        // arranged first.
        answerNextBox(answer);
        p.button("store")->click();
        if (message == "-") {
            QCOMPARE(dump(p.model->GetTree()), dumpBefore);
            QCOMPARE(p.snapshots(), before);
            return;
        }
        if (!message.isEmpty()) {
            QCOMPARE(p.lastMessage(), message);
            // No editor may be open, and the folder still has its five ranges: the content changed
            // in place.
            QCOMPARE(p.panel->GetView()->findChild<QLineEdit*>(), nullptr);
            QCOMPARE(p.model->rowCount(p.at({1})), 5);
            return;
        }
        // The tree has already changed here, but the step is not stored while its name is being
        // edited.
        QCOMPARE(p.snapshots(), before);
        p.commitEditor("Stored");
        QCOMPARE(p.lastMessage(), QString("range 'Stored' inserted"));
        // "New" puts the range in front of the selected one and makes six rows, while overwriting
        // keeps five. In both cases the stored range stands at {1, 2}, the place that was
        // selected.
        QCOMPARE(p.model->rowCount(p.at({1})), answer == "&New" ? 6 : 5);
        QCOMPARE(p.name(p.at({1, 2})), QString("Stored"));
    }

    void createRemoveAndMove() {
        Panel p;
        p.select(p.at({1, 1}));
        // With a range selected, the new folder takes its place in the same parent and pushes it
        // down one row.
        p.button("create")->click();
        QCOMPARE(p.name(p.at({1, 1})), QString("new folder"));
        // Committing the offered name unchanged still counts: the step is an insertion, so it is
        // stored even though no name differs.
        p.commitEditor("new folder");
        QCOMPARE(p.lastMessage(), QString("folder 'new folder' inserted"));
        // Remove: No changes nothing, Yes removes.
        p.select(p.at({1, 0}));
        const int before = p.snapshots();
        answerNextBox("&No");
        p.button("remove")->click();
        QCOMPARE(p.snapshots(), before);
        // Six rows are the five ranges and the folder created above.
        QCOMPARE(p.model->rowCount(p.at({1})), 6);
        answerNextBox("&Yes");
        p.button("remove")->click();
        QCOMPARE(p.lastMessage(), QString("range 'A' removed"));
        QCOMPARE(p.model->rowCount(p.at({1})), 5);
        // A range inside the constant folder moves within it.
        p.select(p.at({0, 1}));
        p.button("move up")->click();
        QCOMPARE(p.name(p.at({0, 0})), QString("P2"));
        QCOMPARE(p.lastMessage(), QString("range 'P2' moved up one step"));
        p.select(p.at({2}));
        // A click on a disabled button does nothing, so the move up that follows starts from the
        // same row and brings the folder from row 2 to row 1.
        p.button("move down")->click();  // last row: disabled, nothing
        p.button("move up")->click();
        QCOMPARE(p.lastMessage(), QString("folder 'Groups' moved up one step"));
        QCOMPARE(p.name(p.at({1})), QString("Groups"));
    }

    void undoReselectsTheRowOfTheSnapshot() {
        Panel p;
        p.select(p.at({1, 3}));
        p.button("move up")->click();  // stored with {1, 2} selected
        QCOMPARE(p.selected(), p.at({1, 2}));
        p.select(p.at({2, 0, 1}));
        // Selected first, then renamed: the snapshot remembers the row selected at the moment it
        // is stored.
        p.model->setData(p.at({2, 0, 1}), "Renamed");  // stored with the group selected
        // Another row is selected before the undo, so that the selection found afterwards can only
        // come from the snapshot.
        p.select(p.at({1, 0}));
        p.button("undo")->click();
        // The undo returns to the snapshot of the move, whose selected row was {1, 2}; the redo
        // below brings back the one of the rename. Paths are compared because they name places in
        // the tree rather than indexes taken before it was replaced.
        QCOMPARE(p.model->GetChildPath(p.selected()), (std::vector<int>{1, 2}));
        QVERIFY(p.button("redo")->isEnabled());
        p.button("redo")->click();
        QCOMPARE(p.model->GetChildPath(p.selected()), (std::vector<int>{2, 0, 1}));
        QVERIFY(!p.button("redo")->isEnabled());
    }

    void storeWithARangeNodeCopiesThatNode() {
        Tree player = treeFromXml(panelPlayerXml());
        testSupport::storeRangeTreeText(QString::fromUtf8(personalXml()));
        CustomRangeTreeModelController controller;
        // The colour group inside the player's range, not the range itself. The pointer leads into
        // the player's tree, which therefore has to outlive the panel.
        auto* group = static_cast<const backend::range::TreeRangeNode*>(
            player.GetRoot().GetChildren()[0]->GetChildren()[0].get());
        CustomRangeTreeViewController panel(controller, group);
        panel.show();
        auto* model = controller.GetCustomRangeTreeModel();
        panel.GetView()->selectionModel()->select(model->GetModelIndex({2, 1}),
                                                  QItemSelectionModel::ClearAndSelect);
        // Given a node instead of a whole tree, the panel stores a copy of just that node: the new
        // first child has the group's name, not the name of the range around it.
        panel.GetButton("store")->click();
        QCOMPARE(model->data(model->GetModelIndex({2, 1, 0}), Qt::EditRole).toString(),
                 QString("Color group 1"));
    }

    void signalsOfUseAndActivation() {
        Panel p;
        QSignalSpy transfer(p.panel.get(),
                            &CustomRangeTreeViewController::rangeNodeActivatedForRangeTransfer);
        QSignalSpy activated(p.panel.get(), &CustomRangeTreeViewController::rangeNodeActivated);
        p.select(p.at({1, 4}));
        p.button("use")->click();
        QCOMPARE(transfer.count(), 1);
        // The second argument of the signal is the index of the row, which tells the receiver
        // where the range came from.
        QCOMPARE(transfer.at(0).at(1).value<QModelIndex>(), p.at({1, 4}));
        // Activating a folder passes no range on, so of the two activations only the one of the
        // range is counted.
        emit p.panel->GetView()->activated(p.at({1}));
        emit p.panel->GetView()->activated(p.at({1, 4}));
        QCOMPARE(activated.count(), 1);
    }

    void exportAndImport() {
        Panel p;
        QTemporaryDir dir;
        const QString path = dir.filePath("tree.cvt");
        FileAnswers answers(path);
        p.button("export")->click();
        QCOMPARE(answers.asked.size(), 1);
        // Taken out of the list, so that the import below is again the first and only request in
        // it.
        const ui::dialogHelper::FileDialogRequest exportRequest = answers.asked.takeFirst();
        QVERIFY(exportRequest.save);
        QCOMPARE(exportRequest.parent, static_cast<QWidget*>(p.panel.get()));
        QCOMPARE(exportRequest.caption, QString("Save As"));
        QVERIFY(exportRequest.folder.endsWith("/untitled.cvt"));
        QCOMPARE(exportRequest.filter, QString("Corvane Range Tree Files (*.cvt);;All Files (*)"));
        QCOMPARE(exportRequest.defaultSuffix, QString("cvt"));
        // A successful export remembers its folder for the next dialog.
        QCOMPARE(ui::settingsHelper::lastFolder(), dir.path());
        const std::string exported = dump(p.model->GetTree());
        // The tree has to differ from the exported one before the import; otherwise finding the
        // exported tree afterwards would prove nothing.
        p.model->DeleteEntry(p.at({1}));
        QVERIFY(p.controller->StoreState("deleted") != nullptr);
        p.button("import")->click();
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY(!answers.asked.front().save);
        QCOMPARE(answers.asked.front().caption, QString("Open"));
        QCOMPARE(answers.asked.front().defaultSuffix, QString("cvt"));
        QCOMPARE(dump(p.model->GetTree()), exported);
        QCOMPARE(p.lastMessage(), QString("file %1 imported").arg(path));
    }

    void importErrorsAreShown_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        // Readable XML that holds no entry is refused too, with a message of its own, where the
        // empty file is refused before any parsing.
        QTest::newRow("tree empty") << QByteArray("<CorvaneTree version=\"2.0\"/>")
                                    << "Importing failed with the following error: tree empty";
        QTest::newRow("empty file")
            << QByteArray()
            << "Importing failed with the following error: File to read is not existing or empty.";
    }

    void importErrorsAreShown() {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        Panel p;
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.cvt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        FileAnswers answers(path);
        const std::string before = dump(p.model->GetTree());
        const int snapshots = p.snapshots();
        QString title, shown;
        // The click on import does not return while its message box is open. The timer fires in
        // the event loop of that box, reads it and closes it. If no box is active then, title and
        // text stay empty and the comparisons fail.
        QTimer::singleShot(0, [&]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            title = box->windowTitle();
            shown = box->text();
            box->accept();
        });
        p.button("import")->click();
        QCOMPARE(title, QString("Import error"));
        QCOMPARE(shown, text);
        // A failed import leaves both the tree and the history as they were.
        QCOMPARE(dump(p.model->GetTree()), before);
        QCOMPARE(p.snapshots(), snapshots);
    }

    // A name nothing can be written to is told with the system's cause, as a failed save is: a
    // folder where the file should be, a loop of linked folders, a linked folder that leads into
    // a missing one. Nothing is made where the links lead.
    void unwritableExportIsReported_data() {
        // Either empty or a pair: the name of a link to create in the test's folder and the text
        // it points to.
        QTest::addColumn<QStringList>("links");  // name, link text
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("a folder") << QStringList() << "taken" << int(EISDIR);
        // The link points to itself, so resolving it never ends at a folder.
        QTest::newRow("loop") << QStringList{"lp", "lp"} << "lp/tree.cvt" << int(ELOOP);
        // The link is there but its target is not, so the system reports a missing entry although
        // "in" exists.
        QTest::newRow("into a missing folder")
            << QStringList{"in", "gone/deeper"} << "in/tree.cvt" << int(ENOENT);
    }
    void unwritableExportIsReported() {
        QFETCH(QStringList, links);
        QFETCH(QString, name);
        QFETCH(int, error);
        Panel p;
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("taken");
        // The link text is relative, so it is resolved from the folder that holds the link.
        if (!links.isEmpty()) QVERIFY(QFile::link(links[1], dir.filePath(links[0])));
        // System makes the listing include links that lead nowhere, and Hidden shows names
        // starting with a dot. A temporary file left behind by the failed export would therefore
        // appear in the comparison at the end.
        const QStringList before =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        const QString path = dir.path() + QLatin1Char('/') + name;
        FileAnswers answers(path);
        QString title;
        QString text;
        QTimer::singleShot(0, [&]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        p.button("export")->click();
        QCOMPARE(title, QString("Export error"));
        QCOMPARE(text, QStringLiteral("The range tree could not be written to the file %1: %2.")
                           .arg(QDir::toNativeSeparators(path),
                                QString::fromLocal8Bit(std::strerror(error))));
        QVERIFY(QFileInfo(dir.filePath("taken")).isDir());
        QCOMPARE(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            before);
        // Only a successful export may set the last folder; here the setting is still as init left
        // it.
        QVERIFY(ui::settingsHelper::lastFolder().isEmpty());
    }

    void historyTableAppliesTheClickedSnapshot() {
        Panel p;
        const std::string initial = dump(p.model->GetTree());
        // With the initial snapshot this makes three rows in the table: "Second" in row 0, "First"
        // in row 1 and the initial tree in row 2.
        p.model->setData(p.at({1, 0}), "First");
        p.model->setData(p.at({1, 1}), "Second");
        ui::CustomRangeTreeHistorySortFilterTableModel proxy;
        proxy.setSourceModel(p.controller->GetCustomRangeTreeHistoryModel());
        ui::CustomRangeTreeHistoryTableView table;
        table.setModel(&proxy);
        QCOMPARE(table.selectionModel()->selectedRows().value(0).row(), 0);
        QVERIFY(!table.verticalHeader()->isVisible());
        QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectRows);
        // A click in any column applies the snapshot of its row, here the oldest one. Undo has
        // nothing left after that, and redo leads to row 1, where only the first rename is in
        // place.
        emit table.clicked(proxy.index(2, 1));
        QCOMPARE(dump(p.model->GetTree()), initial);
        QCOMPARE(table.selectionModel()->selectedRows().value(0).row(), 2);
        QVERIFY(!p.button("undo")->isEnabled());
        QVERIFY(p.button("redo")->isEnabled());
        p.button("redo")->click();
        QCOMPARE(p.name(p.at({1, 0})), QString("First"));
        // The table's selection follows the history also when the step is made with the panel's
        // button.
        QCOMPARE(table.selectionModel()->selectedRows().value(0).row(), 1);
    }

    void unreadableStoredTreeIsToldOnce() {
        testSupport::storeRangeTreeText("not a tree");
        CustomRangeTreeModelController controller;
        Tree player = treeFromXml(panelPlayerXml());
        // Shared with the modal handler, which may outlive this test when no box ever comes.
        auto shown = std::make_shared<QStringList>();
        auto reader = [shown](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;
            shown->append(box->text());
            box->accept();
        };
        {
            // Arranged before the panel exists, because the panel asks for the notice while it is
            // being built. The box comes up only from the event loop, which QTRY_COMPARE keeps
            // turning until the text was read.
            testSupport::whenModalAppears(reader);
            CustomRangeTreeViewController panel(controller, &player);
            QTRY_COMPARE(shown->size(), 1);
        }
        QVERIFY(shown->first().contains(
            QDir::toNativeSeparators(controller.GetUnreadableTreeBackupPath())));
        // The second panel queues no box: one would be answered and recorded before the events
        // queued after its construction have run.
        testSupport::whenModalAppears(reader);
        // The first panel has already taken the load problem from the shared controller, so this
        // one finds none to tell.
        CustomRangeTreeViewController second(controller, &player);
        QVERIFY(testSupport::runQueuedEvents());
        QCOMPARE(shown->size(), 1);
    }
};

CORVANE_QTEST_MAIN(CustomRangeTreePanelTest)
#include "customRangeTreePanelTest.moc"
