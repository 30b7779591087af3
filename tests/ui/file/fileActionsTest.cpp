// The document side of the main window's menus: the unsaved-changes question (also on closing the
// window), new, open and save through the dialog seam, the recent files, the window title, write
// and read failures with their message boxes, the auto-save and the recovery after an unclean
// end.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/serializer.h"
#include "support/fileDialogAnswers.h"
#include "support/fullDisk.h"
#include "support/guardedFifo.h"
#include "support/hiddenNesting.h"
#include "support/inputChanges.h"
#include "support/linkLayout.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "support/sourceRoot.h"
#include "ui/controller/mainView/menuToolBarControllerPrivate.h"
#include "ui/file/documentTestSupport.h"
#include "ui/file/fileBytes.h"
#include "ui/mainView/mainViewTestSupport.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/equity/equityTableModel.h"
#include "ui/model/equityTables/equityMatrixTableSortModel.h"
#include "ui/model/file/corvaneDocument.h"
#include "ui/model/file/corvaneFileModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/update/loopbackServer.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/whichToKeepQuestion.h"
#include "ui/view/equity/equityCalculationView.h"
#include "ui/view/equityTables/equityTableViewController.h"
#include "ui/view/evFe/evFeViewController.h"
#include "ui/view/evFe/evFeViewControllerPrivate.h"

using mainViewTest::MainWindow;
using ui::MenuToolBarControllerPrivate;

namespace {

const QString dash = QStringLiteral(" \u2014 Corvane2");

using documentTest::contentsOf;
using documentTest::writeFile;

using Dialogs = testSupport::FileDialogAnswers;

// The text of the next message box and the button that answers it.
struct BoxAnswer {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool seen = false;
};

// A full disk that the test ends once the step that writes has shown its box.
using SharedFullDisk = std::shared_ptr<std::optional<testSupport::FullDisk>>;

// shown, when given, runs first when the box shows (before the box's own event loop turns).
std::shared_ptr<BoxAnswer> answerNextBox(QMessageBox::StandardButton button,
                                         std::function<void()> shown = {}) {
    auto seen = std::make_shared<BoxAnswer>();
    testSupport::whenModalAppears([seen, button, shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) return;
        if (shown) shown();
        seen->seen = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        QAbstractButton* answer = box->button(button);
        if (answer == nullptr)
            box->reject();
        else
            answer->click();
    });
    return seen;
}

MenuToolBarControllerPrivate& privateOf(const MainWindow& w) {
    return *MenuToolBarControllerPrivate::From(w.menus());
}

// The tree the window's EV/FE view shows: each row's data.
QString shownEvFe(const MainWindow& w) {
    auto* view = qobject_cast<ui::EVFEViewController*>(
        w.section(QStringLiteral("evTrees"))->contentWidget());
    if (view == nullptr) return QString();
    const auto& model = *ui::EVFEViewControllerPrivate::From(*view).treeModel;
    QVariantList rows;
    for (int row = 0; row < model.rowCount(); ++row) rows << model.data(model.index(row, 0));
    return QString::fromUtf8(QJsonDocument::fromVariant(rows).toJson(QJsonDocument::Compact));
}

// What the user does when coming back to the program's window.
void comeBack() {
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QCoreApplication::processEvents();
}

// Records every message box and answers it with the button the answer function gives.
struct MessageBoxes {
    explicit MessageBoxes(std::function<int(const ui::dialogHelper::MessageRequest&)> answer) {
        ui::dialogHelper::setMessageAnswer(
            [this, answer](const ui::dialogHelper::MessageRequest& box) {
                asked.append(box);
                return answer(box);
            });
    }
    ~MessageBoxes() { ui::dialogHelper::setMessageAnswer({}); }
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    QList<ui::dialogHelper::MessageRequest> asked;
};

// The settings of a start that opens no dialog of its own and does not auto-save.
void quietStart(int autoSaveSeconds = 86400) {
    testSupport::clearSettings();
    ui::settingsHelper::memorizeLayoutFirstShown(true);
    ui::settingsHelper::memorizeLastShownReleaseNotesVersionNumber(QVersionNumber(2, 3, 1));
    ui::settingsHelper::memorizeAutoSaveSeconds(autoSaveSeconds);
}

// Lets the start-up's zero-delay work run.
void settle() {
    MainWindow::settle();
}

// The recent menu's "Clear list" (entries replaced by a rebuild go later, so they are looked up
// in the menu, not among the window's children).
QAction* clearEntry(const MainWindow& w) {
    return MainWindow::entry(w.menu(QStringLiteral("recentMenu")), QStringLiteral("Clear list"));
}

QStringList entryTexts(QMenu* menu) {
    return MainWindow::entryTexts(menu);
}

}  // namespace

class FileActionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir temp;
    QString path(const QString& name) const { return temp.filePath(name); }

private slots:
    void init() { quietStart(); }
    void cleanup() {
        ui::fileSaving::setFolderSyncFault(0);
        ui::fileSaving::setFileSyncFault(0);
        ui::dialogHelper::setCommitAnswer({});
        ui::dialogHelper::setMessageAnswer({});
    }

    // Closing the window, a new document and opening all ask first; the answer decides.
    void unsavedChangesQuestion_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("saveAs");  // the save dialog's answer; empty: cancelled
        QTest::addColumn<bool>("proceeds");
        QTest::newRow("save, dialog cancelled") << int(QMessageBox::Save) << QString() << false;
        QTest::newRow("save under a name") << int(QMessageBox::Save) << "named.cv2" << true;
        QTest::newRow("discard") << int(QMessageBox::Discard) << QString() << true;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << QString() << false;
        QTest::newRow("box closed") << int(QMessageBox::Escape) << QString() << false;
    }
    void unsavedChangesQuestion() {
        QFETCH(int, button);
        QFETCH(QString, saveAs);
        QFETCH(bool, proceeds);
        for (const QString& action : {QStringLiteral("close"), QStringLiteral("new")}) {
            MainWindow w;
            settle();
            w.history()->PushBoard("AhKhQh");
            const int rows = w.history()->rowCount();
            Dialogs dialogs;
            if (!saveAs.isEmpty()) dialogs.answers << path(saveAs);
            const auto box = answerNextBox(static_cast<QMessageBox::StandardButton>(button));
            // close() tells whether the window accepted its close event.
            bool closed = false;
            if (action == QStringLiteral("close"))
                closed = w.window->close();
            else
                w.action(QStringLiteral("newFileAction"))->trigger();
            QVERIFY(box->seen);
            QCOMPARE(box->title, QString("Analysis unsaved"));
            QCOMPARE(box->text,
                     QString("Do you want to save changes, discard them or cancel quitting?"));
            QCOMPARE(box->icon, QMessageBox::Question);
            const bool saving = button == QMessageBox::Save;
            QCOMPARE(dialogs.requests.size(), size_t(saving ? 1 : 0));
            if (saving) {
                QCOMPARE(dialogs.requests[0].caption, QString("Select file name to save"));
                QCOMPARE(dialogs.requests[0].filter, QString("Corvane2 analysis file (*.cv2)"));
                QCOMPARE(dialogs.requests[0].parent, static_cast<QWidget*>(w.window.get()));
            }
            QCOMPARE(QFile::exists(path(QStringLiteral("named.cv2"))), !saveAs.isEmpty());
            QFile::remove(path(QStringLiteral("named.cv2")));
            if (action == QStringLiteral("close")) {
                QCOMPARE(closed, proceeds);
            } else {
                QCOMPARE(w.history()->rowCount(), proceeds ? 1 : rows);
            }
        }
    }

    void titleFollowsTheDocument() {
        MainWindow w;
        settle();
        QCOMPARE(w.window->windowTitle(), "newAnalysis.cv2" + dash);
        w.history()->PushBoard("AhKhQh");
        QCOMPARE(w.window->windowTitle(), "newAnalysis.cv2* (unsaved)" + dash);
        Dialogs dialogs;
        dialogs.answers << path(QStringLiteral("first analysis.cv2"));
        w.action(QStringLiteral("saveFileAction"))->trigger();
        QCOMPARE(w.window->windowTitle(), "first analysis.cv2" + dash);
        w.history()->Undo();
        QCOMPARE(w.window->windowTitle(), "first analysis.cv2* (unsaved)" + dash);
        // Save now writes to the known path without asking.
        w.action(QStringLiteral("toolBarSaveFileAction"))->trigger();
        QCOMPARE(dialogs.requests.size(), size_t(1));
        QCOMPARE(w.window->windowTitle(), "first analysis.cv2" + dash);
        QCOMPARE(ui::settingsHelper::lastFolder(), temp.path());
        // A file name as long as the file system takes keeps its start and its extension.
        const QString longName = QString(200, QLatin1Char('n')) + QStringLiteral(".cv2");
        dialogs.answers << path(longName);
        w.action(QStringLiteral("saveFileAsAction"))->trigger();
        QVERIFY(QFile::exists(path(longName)));
        const QString shown = ui::utility::labelHelper::elidedText(
            longName, ui::utility::labelHelper::shownFileNameLength);
        QCOMPARE(shown.size(), ui::utility::labelHelper::shownFileNameLength);
        QVERIFY(shown.endsWith(QStringLiteral("n.cv2")));
        QCOMPARE(w.window->windowTitle(), shown + dash);
        // Its recent entry keeps the path's start and its file name, whole in the tool tip.
        QAction* entry = w.menu(QStringLiteral("recentMenu"))->actions().value(0);
        const QString longPath = path(longName);
        QVERIFY(longPath.size() > ui::utility::labelHelper::shownPathLength);
        QCOMPARE(entry->text(),
                 ui::utility::labelHelper::escapeMnemonic(ui::utility::labelHelper::elidedText(
                     longPath, ui::utility::labelHelper::shownPathLength)));
        QVERIFY(entry->text().endsWith(QStringLiteral("n.cv2")));
        QCOMPARE(entry->toolTip().remove(QLatin1Char('\n')), longPath);
        QVERIFY(w.menu(QStringLiteral("recentMenu"))->toolTipsVisible());
    }

    void recentFilesList() {
        MainWindow w;
        settle();
        QMenu* recent = w.menu(QStringLiteral("recentMenu"));
        QVERIFY(recent != nullptr);
        QVERIFY(!clearEntry(w)->isEnabled());

        Dialogs dialogs;
        QStringList expected;
        for (int i = 0; i < 12; ++i) {
            const QString file = path(QStringLiteral("recent%1.cv2").arg(i));
            dialogs.answers << file;
            QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "saveFileAs"));
            expected.prepend(file);
        }
        const auto shown = [&] {
            QStringList texts = entryTexts(w.menu(QStringLiteral("recentMenu")));
            texts.removeAll(QStringLiteral("Older files"));
            texts.removeAll(QStringLiteral("Clear list"));
            return texts;
        };
        QCOMPARE(shown(), expected.mid(0, 10));
        QAction* older = MainWindow::entry(w.menu(QStringLiteral("recentMenu")), "Older files");
        QVERIFY(older != nullptr && older->menu() != nullptr);
        QCOMPARE(entryTexts(older->menu()), expected.mid(10));
        QVERIFY(clearEntry(w)->isEnabled());

        // Saving to a listed path moves it to the front without a duplicate.
        dialogs.answers << expected[5];
        QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "saveFileAs"));
        expected.move(5, 0);
        QCOMPARE(privateOf(w).recentFiles, expected);
        QCOMPARE(shown(), expected.mid(0, 10));

        // A recent entry opens its file; an open that fails drops its path.
        QFile::remove(expected[3]);
        const QString gone = expected[3];
        const auto box = answerNextBox(QMessageBox::Ok);
        MainWindow::entry(w.menu(QStringLiteral("recentMenu")), gone)->trigger();
        QVERIFY(box->seen);
        QCOMPARE(box->title, QString("File import error"));
        QCOMPARE(box->text, QString("File could not be loaded, more specifically: File could not "
                                    "be opened for reading."));
        QCOMPARE(box->icon, QMessageBox::Critical);
        expected.removeAll(gone);
        QCOMPARE(privateOf(w).recentFiles, expected);
        MainWindow::entry(w.menu(QStringLiteral("recentMenu")), expected[4])->trigger();
        expected.move(4, 0);
        QCOMPARE(privateOf(w).recentFiles, expected);
        QCOMPARE(w.window->windowTitle(), QFileInfo(expected[0]).fileName() + dash);

        // The list reaches the settings only on a clean end.
        QStringList stored;
        ui::settingsHelper::rememberRecentFilesList(stored);
        QVERIFY(stored.isEmpty());
        QVERIFY(w.window->close());  // the opened file is unchanged: nothing to ask
        ui::settingsHelper::rememberRecentFilesList(stored);
        QCOMPARE(stored, expected);

        MainWindow next;
        settle();
        QCOMPARE(privateOf(next).recentFiles, expected);
        clearEntry(next)->trigger();
        settle();
        QCOMPARE(entryTexts(next.menu(QStringLiteral("recentMenu"))), QStringList{"Clear list"});
        QVERIFY(MainWindow::entry(next.menu(QStringLiteral("recentMenu")), "Older files") ==
                nullptr);
        QVERIFY(!clearEntry(next)->isEnabled());
    }

    // A path with a '&' is listed as written (no shortcut) and its entry opens that file.
    void recentEntryWithAnAmpersand() {
        MainWindow w;
        settle();
        Dialogs dialogs;
        const QString file = path(QStringLiteral("R&D.cv2"));
        dialogs.answers << file;
        QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "saveFileAs"));
        QAction* entry = w.menu(QStringLiteral("recentMenu"))->actions().value(0);
        QCOMPARE(entry->text(), ui::utility::labelHelper::escapeMnemonic(file));
        w.action(QStringLiteral("newFileAction"))->trigger();
        QCOMPARE(w.window->windowTitle(), "newAnalysis.cv2" + dash);
        w.menu(QStringLiteral("recentMenu"))->actions().value(0)->trigger();
        QCOMPARE(w.window->windowTitle(), "R&D.cv2" + dash);
    }

    // A new document leaves nothing to undo or redo, and the toolbar and menu say so.
    void newDocumentLeavesNothingToUndoOrRedo() {
        MainWindow w;
        settle();
        w.history()->PushBoard("AhKhQh");
        w.history()->PushBoard("2c3c4c");
        w.history()->Undo();
        QVERIFY(w.action(QStringLiteral("toolBarRedoAction"))->isEnabled());
        const auto box = answerNextBox(QMessageBox::Discard);
        w.action(QStringLiteral("newFileAction"))->trigger();
        QVERIFY(box->seen);
        QCOMPARE(w.history()->rowCount(), 1);
        for (const char* name :
             {"toolBarUndoAction", "toolBarRedoAction", "undoAction", "redoAction"})
            QVERIFY2(!w.action(QString::fromLatin1(name))->isEnabled(), name);
    }

    // Figures computed in one document are not shown in the next: after New and after Open the
    // Equities panel and the equity tables are blank, as in a new process, not dimmed as out of
    // date.
    void newAndOpenShowNoFiguresOfThePreviousDocument() {
        const QString document = path(QStringLiteral("golden for figures.cv2"));
        QFile::remove(document);
        QVERIFY(
            QFile::copy(testSupport::sourceFile(CORVANE_DOCUMENTS_DIR "/golden.cv2"), document));
        MainWindow w;
        settle();
        auto* equity = qobject_cast<ui::EquityCalculationView*>(
            w.section(QStringLiteral("equities"))->contentWidget());
        auto* tables = qobject_cast<ui::EquityTableViewController*>(
            w.section(QStringLiteral("equityTables"))->contentWidget());
        QVERIFY(equity != nullptr);
        QVERIFY(tables != nullptr);
        auto* tablesFreshness = tables->findChild<ui::ResultFreshness*>();
        auto* tableRows = tables->findChild<ui::EquityMatrixTableSortModel*>();
        QVERIFY(tablesFreshness != nullptr);
        QVERIFY(tableRows != nullptr);
        auto* equityButton = equity->findChild<QPushButton*>();
        auto* tablesButton = tables->findChild<QPushButton*>(QStringLiteral("calculateButton"));
        QVERIFY(equityButton != nullptr);
        QVERIFY(tablesButton != nullptr);
        const QModelIndex firstPlayer = equity->GetEquityTableModel()->index(0, 0);
        const auto firstEquity = [&firstPlayer] {
            return firstPlayer.data(ui::EquityTableModel::EquityRole)
                .toMap()
                .value(QStringLiteral("percentage"))
                .toDouble();
        };

        const auto computeBoth = [&] {
            testSupport::replaceRange(*w.controller, 0, "KK");
            testSupport::replaceRange(*w.controller, 1, "QQ,AKs");
            w.controller->GetCardsModel()->SetBoardCards(QStringLiteral("Kh7d2c"));
            w.controller->StoreCardsState();
            equityButton->click();
            tablesButton->click();
            QTRY_VERIFY(equity->GetResultFreshness()->HasResult() &&
                        !equity->GetResultFreshness()->IsStale() && firstEquity() > 0.0);
            QTRY_VERIFY(tablesFreshness->HasResult() && tableRows->rowCount() > 0);
            QTRY_COMPARE(equityButton->text(), QStringLiteral("Calculate Equities"));
            QTRY_COMPARE(tablesButton->text(), QStringLiteral("Calculate"));
        };
        const auto showsNothing = [&](const char* after) {
            QVERIFY2(!equity->GetResultFreshness()->HasResult(), after);
            QVERIFY2(!equity->GetResultFreshness()->IsStale(), after);
            QCOMPARE(firstEquity(), 0.0);
            QVERIFY2(!tablesFreshness->HasResult(), after);
            QVERIFY2(!tablesFreshness->IsStale(), after);
            QCOMPARE(tableRows->rowCount(), 0);
        };

        computeBoth();
        const auto newBox = answerNextBox(QMessageBox::Discard);
        w.action(QStringLiteral("newFileAction"))->trigger();
        QVERIFY(newBox->seen);
        showsNothing("after New");

        computeBoth();
        const auto openBox = answerNextBox(QMessageBox::Discard);
        Dialogs dialogs;
        dialogs.answers << document;
        w.action(QStringLiteral("openFileAction"))->trigger();
        QVERIFY(openBox->seen);
        QCOMPARE(w.window->windowTitle(), "golden for figures.cv2" + dash);
        showsNothing("after Open");
    }

    // Open through the dialog loads the analysis into the models; a file that is no number where
    // one belongs shows the reader's cause and is dropped like any other failed open.
    void openLoadsTheAnalysis() {
        const QString document = path(QStringLiteral("golden copy.cv2"));
        QFile::remove(document);
        QVERIFY(
            QFile::copy(testSupport::sourceFile(CORVANE_DOCUMENTS_DIR "/golden.cv2"), document));
        ui::settingsHelper::memorizeLastFolder(temp.path());
        MainWindow w;
        settle();
        int applied = 0;
        QObject::connect(w.controller.get(), &ui::MainModelController::snapshotApplied,
                         [&applied] { ++applied; });
        Dialogs dialogs;
        dialogs.answers << document;
        w.action(QStringLiteral("openFileAction"))->trigger();
        QCOMPARE(dialogs.requests.size(), size_t(1));
        QCOMPARE(dialogs.requests[0].caption, QString("Select file name to open"));
        QCOMPARE(dialogs.requests[0].folder, temp.path());
        QVERIFY(!dialogs.requests[0].save);
        QCOMPARE(applied, 1);
        const documentTest::Analysis golden = documentTest::goldenAnalysis();
        for (int player = 0; player < 10; ++player) {
            QVERIFY(
                w.controller->GetGlobalPlayerRangeTree(player)->EqualsResolvingExternalReferences(
                    golden.trees[static_cast<std::size_t>(player)]));
            QCOMPARE(w.names()->GetPlayerName(player),
                     QString::fromStdString(golden.names[static_cast<std::size_t>(player)]));
        }
        // The opened document is its history's only step: nothing to undo.
        QCOMPARE(w.history()->rowCount(), 1);
        QVERIFY(!w.action(QStringLiteral("undoAction"))->isEnabled());
        QCOMPARE(w.window->windowTitle(), "golden copy.cv2" + dash);
        QCOMPARE(privateOf(w).recentFiles, QStringList{document});

        const QString broken = path(QStringLiteral("nonNumeric.cv2"));
        QFile::remove(broken);
        QVERIFY(QFile::copy(
            testSupport::sourceFile(CORVANE_DOCUMENTS_DIR "/broken/nonNumericBlind.cv2"), broken));
        privateOf(w).recentFiles.prepend(broken);
        const auto box = answerNextBox(QMessageBox::Ok);
        QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "loadFile", Q_ARG(QString, broken)));
        QCOMPARE(box->text, QString("File could not be loaded, more specifically: The bigBlind "
                                    "amount is not a plain decimal number: \"one\"."));
        QCOMPARE(box->title, QString("File import error"));
        QCOMPARE(privateOf(w).recentFiles, QStringList{document});
        QCOMPARE(w.history()->rowCount(), 1);
        QCOMPARE(w.window->windowTitle(), "golden copy.cv2" + dash);

        // A million levels behind an unknown declaration (markup that a naive depth count
        // misreads): refused with the reader's words, and the open analysis stays as it was. The
        // document reader's own table holds the other shapes.
        {
            const hiddenNesting::Shape& shape = hiddenNesting::shapes().front();
            const QString deep = path(QStringLiteral("deep.cv2"));
            writeFile(deep, QByteArray::fromStdString(hiddenNesting::document(
                                shape, hiddenNesting::kMillion, "Corvane2")));
            Dialogs answers;
            answers.answers << deep;
            const auto deepBox = answerNextBox(QMessageBox::Ok);
            w.action(QStringLiteral("openFileAction"))->trigger();
            QVERIFY2(deepBox->seen, shape.name);
            QCOMPARE(deepBox->text, QString("File could not be loaded, more specifically: "
                                            "document nested too deeply"));
            QCOMPARE(w.history()->rowCount(), 1);
            QCOMPARE(applied, 1);
            QCOMPARE(w.window->windowTitle(), "golden copy.cv2" + dash);
            QCOMPARE(privateOf(w).recentFiles, QStringList{document});
        }
    }

    // A refused document is told with the reader's own cause, after the words of a failed open:
    // a child index outside its node, a wrong number of entries, a number that is not digits
    // alone, an attribute given twice, ... Each document is the golden one with one change; the
    // box quotes what it read only in part and as plain text, and the analysis shown stays.
    void refusedDocumentTellsTheReadersCause_data() {
        QTest::addColumn<QString>("from");  // in the golden document
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>(
            "cause");  // after "File could not be loaded, more specifically: "
        const QString children = QStringLiteral(R"(<raise sizeTo="1.000000" rangeChildren="0 0">)");
        const auto raise = [](const QString& rest) {
            return QStringLiteral(R"(<raise sizeTo="1.000000" )") + rest + QStringLiteral(">");
        };
        QTest::newRow("child index outside its node")
            << children << raise(QStringLiteral(R"(rangeChildren="0 7")"))
            << "resolveChildIndexPath has invalid rangeIndexPath";
        QTest::newRow("wrong number of entries")
            << children << raise(QStringLiteral(R"(rangeChildren="0 0 0")"))
            << "number of child indices is wrong for resolveChildIndexPath node";
        QTest::newRow("child index in hexadecimal")
            << children << raise(QStringLiteral(R"(rangeChildren="0x1 0")"))
            << R"(A child index in rangeChildren is not a number of digits: "0x1".)";
        QTest::newRow("child index with a point")
            << children << raise(QStringLiteral(R"(rangeChildren="0 0.9")"))
            << R"(A child index in rangeChildren is not a number of digits: "0.9".)";
        QTest::newRow("child index with trailing text")
            << children << raise(QStringLiteral(R"(rangeChildren="0abc 0")"))
            << R"(A child index in rangeChildren is not a number of digits: "0abc".)";
        QTest::newRow("rangeChildren twice")
            << children << raise(QStringLiteral(R"(rangeChildren="0 0" rangeChildren="0 0")"))
            << R"(The element "raise" holds the attribute "rangeChildren" more than once.)";
        QTest::newRow("a range's name twice")
            << QStringLiteral(R"(<range name="Player 1 opening range")")
            << QStringLiteral(R"(<range name="Player 1 opening range" name="x")")
            << R"(The element "range" holds the attribute "name" more than once.)";
        QTest::newRow("steps upward signed")
            << QStringLiteral(R"(<internalReference stepsUpward="2"/>)")
            << QStringLiteral(R"(<internalReference stepsUpward="+2"/>)")
            << R"(The stepsUpward count of an internalReference is not a number of digits: "+2".)";
        QTest::newRow("player count with an exponent")
            << QStringLiteral(R"(numberOfPlayers="2")")
            << QStringLiteral(R"(numberOfPlayers="2e0")")
            << R"(The numberOfPlayers count is not a number of digits: "2e0".)";
        QTest::newRow("no cards on a board card")
            << QStringLiteral(R"(boardCards="KdAh7c")") << QStringLiteral(R"(boardCards="KdAh7")")
            << R"(The boardCards of a boardCard node are no cards: "KdAh7".)";
        // Quoted in part, and as plain text: markup in the file is shown as it stands.
        QTest::newRow("long markup in a child index")
            << children
            << raise(QStringLiteral(R"(rangeChildren="&lt;b&gt;)") +
                     QString(300, QLatin1Char('7')) + QStringLiteral(R"(&lt;/b&gt; 0")"))
            << R"(A child index in rangeChildren is not a number of digits: "<b>77777777777777777...".)";
    }
    void refusedDocumentTellsTheReadersCause() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, cause);
        const QString opened = path(QStringLiteral("opened.cv2"));
        QFile::remove(opened);
        QVERIFY(QFile::copy(testSupport::sourceFile(CORVANE_DOCUMENTS_DIR "/golden.cv2"), opened));
        QByteArray golden = contentsOf(opened);
        QVERIFY2(golden.contains(from.toUtf8()), qPrintable(from));
        const QString broken = path(QStringLiteral("refused.cv2"));
        writeFile(broken, golden.replace(from.toUtf8(), to.toUtf8()));
        MainWindow w;
        settle();
        Dialogs dialogs;
        dialogs.answers << opened << broken;
        w.action(QStringLiteral("openFileAction"))->trigger();
        QCOMPARE(w.window->windowTitle(), "opened.cv2" + dash);
        QCOMPARE(w.history()->rowCount(), 1);
        const QString shownBefore = shownEvFe(w);

        Qt::TextFormat format = Qt::AutoText;
        const auto box = answerNextBox(QMessageBox::Ok, [&format] {
            if (auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                format = shown->textFormat();
        });
        w.action(QStringLiteral("openFileAction"))->trigger();
        QVERIFY(box->seen);
        QCOMPARE(box->title, QStringLiteral("File import error"));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->text, "File could not be loaded, more specifically: " + cause);
        QCOMPARE(format, Qt::PlainText);
        // Nothing of the refused document was taken.
        QCOMPARE(w.window->windowTitle(), "opened.cv2" + dash);
        QCOMPARE(w.history()->rowCount(), 1);
        QCOMPARE(shownEvFe(w), shownBefore);
        QCOMPARE(privateOf(w).recentFiles, QStringList{opened});
    }

    // A document opened over another shows and saves only what the file holds; what it does not
    // hold is the new analysis's. Oracle: the same document opened in a window that showed no
    // other saves the same bytes.
    void openedDocumentHoldsNothingOfThePreviousOne_data() {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("evFeOfNewAnalysis");
        QTest::newRow("empty evFe") << "evFe content" << true;
        QTest::newRow("no evFe") << "evFe" << true;
        QTest::newRow("no dead cards") << "deadCards" << false;
        QTest::newRow("no players") << "globalPlayers" << false;
    }
    void openedDocumentHoldsNothingOfThePreviousOne() {
        QFETCH(QString, removed);
        QFETCH(bool, evFeOfNewAnalysis);
        // The previous document holds every part, each unlike the new analysis's.
        const QString previous = path(QStringLiteral("A.cv2"));
        QFile::remove(previous);
        QVERIFY(
            QFile::copy(testSupport::sourceFile(CORVANE_DOCUMENTS_DIR "/golden.cv2"), previous));
        // The document opened over it: the same with one part left out (or empty) and a board
        // of its own.
        QString text = QString::fromUtf8(contentsOf(previous));
        const QString element = removed.section(QLatin1Char(' '), 0, 0);
        const int start = text.indexOf(QStringLiteral("<") + element);
        QVERIFY(start >= 0);
        const QString close = QStringLiteral("</%1>").arg(element);
        const int end = text.indexOf(close, start) + close.size();
        QVERIFY(end > start);
        text.replace(
            start, end - start,
            removed.endsWith(QStringLiteral("content")) ? QStringLiteral("<evFe/>") : QString());
        text.replace(QStringLiteral("<board>AhKd7c</board>"),
                     QStringLiteral("<board>5c6c7c</board>"));
        const QString document = path(QStringLiteral("D.cv2"));
        writeFile(document, text.toUtf8());

        const auto open = [](const MainWindow& w, const QString& file) {
            QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "loadFile", Q_ARG(QString, file)));
        };
        QByteArray alone;
        QString newAnalysisTree;
        {
            MainWindow w;
            settle();
            newAnalysisTree = shownEvFe(w);
            open(w, document);
            QCOMPARE(w.window->windowTitle(), "D.cv2" + dash);
            Dialogs dialogs;
            dialogs.answers << path(QStringLiteral("alone.cv2"));
            w.action(QStringLiteral("saveFileAsAction"))->trigger();
            alone = contentsOf(path(QStringLiteral("alone.cv2")));
        }
        MainWindow w;
        settle();
        open(w, previous);
        const QString previousTree = shownEvFe(w);
        QVERIFY(previousTree != newAnalysisTree);
        open(w, document);
        QCOMPARE(w.window->windowTitle(), "D.cv2" + dash);
        QCOMPARE(shownEvFe(w), evFeOfNewAnalysis ? newAnalysisTree : previousTree);
        // Save with nothing edited writes the file's own content, nothing of the previous one.
        w.action(QStringLiteral("saveFileAction"))->trigger();
        QCOMPARE(contentsOf(document), alone);
        QVERIFY(!alone.isEmpty());
        QVERIFY(contentsOf(document).contains("<board>5c6c7c</board>"));
    }

    // Another program changes, replaces or removes the open document's file. Coming back to the
    // window tells it once; Save asks, says what changed, and replaces nothing unasked: cancel
    // keeps the other program's file, save as writes elsewhere, overwrite writes once the file
    // is still as told.
    void changeOnDiskIsToldAndAskedBeforeSaving_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("told");
        QTest::newRow("other bytes, same size and time") << "same size and time"
                                                         << "Its content differs";
        QTest::newRow("grown") << "grown"
                               << "Its size is now";
        QTest::newRow("touched") << "touched"
                                 << "It was last changed at";
        QTest::newRow("removed") << "removed"
                                 << "It was removed or renamed";
    }
    void changeOnDiskIsToldAndAskedBeforeSaving() {
        QFETCH(QString, change);
        QFETCH(QString, told);
        const QString document = path(QStringLiteral("shared.cv2"));
        QFile::remove(document);
        QVERIFY(
            QFile::copy(testSupport::sourceFile(CORVANE_DOCUMENTS_DIR "/golden.cv2"), document));
        const QDateTime readAt = QDateTime::currentDateTimeUtc().addSecs(-3600);
        {
            QFile file(document);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(readAt, QFileDevice::FileModificationTime));
        }
        MainWindow w;
        settle();
        QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "loadFile", Q_ARG(QString, document)));
        w.history()->PushBoard("2c3c4c");
        const QByteArray read = contentsOf(document);

        // The other program's write.
        QByteArray theirs = read;
        if (change == QStringLiteral("same size and time")) {
            theirs.replace("<name>Hero</name>", "<name>Hera</name>");
            QCOMPARE(theirs.size(), read.size());
            writeFile(document, theirs);
        } else if (change == QStringLiteral("grown")) {
            theirs.replace("<name>Hero</name>", "<name>Heroine</name>");
            writeFile(document, theirs);
        }
        if (change == QStringLiteral("removed")) {
            QVERIFY(QFile::remove(document));
        } else {
            QFile file(document);
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QDateTime at = change == QStringLiteral("touched") ? readAt.addSecs(60) : readAt;
            QVERIFY(file.setFileTime(at, QFileDevice::FileModificationTime));
        }
        const auto onDisk = [&document] {
            return QFile::exists(document) ? contentsOf(document) : QByteArray("<none>");
        };
        const QByteArray before = onDisk();

        int answer = QMessageBox::Ok;
        MessageBoxes boxes([&answer](const ui::dialogHelper::MessageRequest&) { return answer; });
        comeBack();
        QCOMPARE(boxes.asked.size(), 1);
        QCOMPARE(boxes.asked[0].title, QString("File changed on disk"));
        QCOMPARE(boxes.asked[0].icon, QMessageBox::Warning);
        QVERIFY2(
            boxes.asked[0].text.startsWith(QStringLiteral("\u201Cshared.cv2\u201D was changed")),
            qPrintable(boxes.asked[0].text));
        QVERIFY2(boxes.asked[0].text.contains(told), qPrintable(boxes.asked[0].text));
        // Told once.
        comeBack();
        QCOMPARE(boxes.asked.size(), 1);

        // Cancel, then save as: the file stays the other program's.
        const QString elsewhere = path(QStringLiteral("mine.cv2"));
        QFile::remove(elsewhere);
        Dialogs dialogs;
        dialogs.answers << elsewhere;
        for (const int button : {int(QMessageBox::Cancel), int(QMessageBox::Save)}) {
            answer = button;
            w.action(QStringLiteral("saveFileAction"))->trigger();
            const auto& question = boxes.asked.back();
            QCOMPARE(question.title, QString("File changed on disk"));
            QCOMPARE(question.icon, QMessageBox::Question);
            QCOMPARE(question.defaultButton, QMessageBox::Cancel);
            QVERIFY2(question.text.contains(told), qPrintable(question.text));
            QCOMPARE(onDisk(), before);
        }
        QCOMPARE(boxes.asked.size(), 3);
        QCOMPARE(dialogs.requests.size(), size_t(1));
        const auto ours = [&w] {
            return QByteArray::fromStdString(ui::corvaneDocument::write(
                *w.history()->GetSnapshot(w.history()->GetCurrentIndex())));
        };
        QCOMPARE(contentsOf(elsewhere), ours());
        QCOMPARE(w.window->windowTitle(), "mine.cv2" + dash);

        // Back on the changed file: overwrite writes it.
        QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "loadFile", Q_ARG(QString, elsewhere)));
        w.history()->PushBoard("8s9sTs");
        writeFile(elsewhere, theirs);
        answer = QMessageBox::Yes;
        w.action(QStringLiteral("saveFileAction"))->trigger();
        QCOMPARE(boxes.asked.size(), 4);
        QCOMPARE(contentsOf(elsewhere), ours());
        QCOMPARE(w.window->windowTitle(), "mine.cv2" + dash);
        // What this window wrote is its own again: neither saving nor coming back asks.
        w.history()->PushBoard("Jc");
        w.action(QStringLiteral("saveFileAction"))->trigger();
        comeBack();
        QCOMPARE(boxes.asked.size(), 4);
        QCOMPARE(contentsOf(elsewhere), ours());
    }

    // A FIFO without a writer, chosen in the dialog or left in the recent list, is refused before
    // it is opened: opening it would block the window until something writes into it.
    void openRefusesAFifoAtOnce_data() {
        QTest::addColumn<bool>("fromRecentList");
        QTest::newRow("chosen in the dialog") << false;
        QTest::newRow("a recent entry") << true;
    }
    void openRefusesAFifoAtOnce() {
        QFETCH(bool, fromRecentList);
        MainWindow w;
        settle();
        const testSupport::GuardedFifo fifo(path(QStringLiteral("pipe.cv2")));
        QVERIFY(fifo.isCreated());
        const QString title = w.window->windowTitle();
        Dialogs dialogs;
        dialogs.answers << fifo.path;
        const auto box = answerNextBox(QMessageBox::Ok);
        if (fromRecentList) {
            privateOf(w).recentFiles.prepend(fifo.path);
            QVERIFY(
                QMetaObject::invokeMethod(&privateOf(w), "loadFile", Q_ARG(QString, fifo.path)));
        } else {
            w.action(QStringLiteral("openFileAction"))->trigger();
        }
        QVERIFY(box->seen);
        QVERIFY2(box->text.contains(QStringLiteral("is not a regular file")),
                 qPrintable(box->text));
        QVERIFY(!fifo.writerWasNeeded());
        QVERIFY(!privateOf(w).recentFiles.contains(fifo.path));
        QCOMPARE(w.window->windowTitle(), title);
    }

    void writeFailuresShowTheBoxAndKeepEverything_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        // Each with the system's word for the cause.
        QTest::newRow("parent is a file")
            << "parent"
            << "File could not be opened for writing: " + documentTest::systemCause(ENOTDIR) + ".";
        QTest::newRow("commit fails") << "commit"
                                      << "File could not be written.";
        // The device does not confirm the new file's data: it never takes the name.
        QTest::newRow("sync refused")
            << "sync"
            << "File could not be written: " + documentTest::systemCause(EIO) + ".";
        // More links than the system follows in one lookup (a linked folder and 40 links to the
        // file): nothing is written where the links would lead.
        QTest::newRow("41 links") << "links"
                                  << "File could not be opened for writing: " +
                                         documentTest::systemCause(ELOOP) + ".";
        // Ctrl+S onto a full disk: the document fits the write buffer, only its flush fails.
        QTest::newRow("disk full")
            << "full"
            << "File could not be written: " + documentTest::systemCause(EFBIG) + ".";
    }
    void writeFailuresShowTheBoxAndKeepEverything() {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        MainWindow w;
        settle();
        const QString saved = path(QStringLiteral("saved.cv2"));
        Dialogs dialogs;
        dialogs.answers << saved;
        w.action(QStringLiteral("saveFileAsAction"))->trigger();
        w.history()->PushBoard("2c2d2h");
        const QByteArray old = contentsOf(saved);
        const QStringList recent = privateOf(w).recentFiles;
        const QString title = w.window->windowTitle();
        QVERIFY(title.contains(QStringLiteral("(unsaved)")));

        QString target = saved;
        // The file the links would lead to, as it was.
        const QString chainEnd = path(QStringLiteral("r/x.cv2"));
        if (failure == QStringLiteral("links")) {
            QVERIFY(QDir().mkpath(path(QStringLiteral("r"))));
            writeFile(chainEnd, "chain's end");
            QVERIFY(QFile::link(path(QStringLiteral("r")), path(QStringLiteral("l1"))));
            for (int i = 1; i <= 40; ++i) {
                QVERIFY(QFile::link(
                    i == 40 ? QStringLiteral("x.cv2") : QStringLiteral("c%1").arg(i + 1),
                    path(QStringLiteral("r/c%1").arg(i))));
            }
            target = path(QStringLiteral("l1/c1"));
        }
        if (failure == QStringLiteral("commit")) {
            ui::dialogHelper::setCommitAnswer([](QSaveFile& file) {
                file.cancelWriting();
                return file.commit();
            });
        } else if (failure == QStringLiteral("parent")) {
            target += QStringLiteral("/inside.cv2");
        }
        for (const char* action : {"saveFile", "saveFileAs"}) {
            if ((failure == QStringLiteral("parent") || failure == QStringLiteral("links")) &&
                QByteArray(action) == "saveFile")
                continue;
            dialogs.answers << target;
            // The disk is full for the save only: from the call until its box shows.
            const SharedFullDisk full = std::make_shared<std::optional<testSupport::FullDisk>>();
            const auto box = answerNextBox(QMessageBox::Ok, [full] { full->reset(); });
            bool result = true;
            if (failure == QStringLiteral("full")) full->emplace();
            if (failure == QStringLiteral("sync")) ui::fileSaving::setFileSyncFault(EIO);
            const bool invoked =
                QMetaObject::invokeMethod(&privateOf(w), action, Q_RETURN_ARG(bool, result));
            full->reset();
            ui::fileSaving::setFileSyncFault(0);
            QVERIFY(invoked);
            QVERIFY(!result);
            QVERIFY(box->seen);
            QCOMPARE(box->title, QString("File save error"));
            QCOMPARE(box->text, "Error while saving, more particularly: " + message);
            QCOMPARE(box->icon, QMessageBox::Warning);
            QCOMPARE(contentsOf(saved), old);
            // No temporary file is left beside it.
            QCOMPARE(QDir(temp.path())
                         .entryList(QDir::Files | QDir::Hidden | QDir::System)
                         .filter(QStringLiteral("saved.cv2")),
                     QStringList{QStringLiteral("saved.cv2")});
            if (failure == QStringLiteral("links")) {
                QCOMPARE(contentsOf(chainEnd), QByteArray("chain's end"));
                QCOMPARE(QDir(path(QStringLiteral("r")))
                             .entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks),
                         QStringList{QStringLiteral("x.cv2")});
            }
            QCOMPARE(privateOf(w).fileModel->GetFilePath().value_or(QString()), saved);
            QVERIFY(privateOf(w).fileModel->AreThereUnsavedChanges());
            QCOMPARE(privateOf(w).recentFiles, recent);
            QCOMPARE(w.window->windowTitle(), title);
        }
    }

    // A document reached through symbolic links (a folder that is a link, a relative link in it
    // whose text read against the folder as written would lead elsewhere) is saved into the file
    // the system reaches through its name: by Save after opening it, and by Save As onto the name.
    // The links stay links, no other file appears, the title loses its mark, and the next Save
    // finds the file as this window wrote it (no "changed on disk" question).
    void saveThroughLinksWritesTheFileTheSystemReaches_data() {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        const QStringList linkdir{"x/real/sub/", "x/real/doc.cv2=", "x/linkdir -> real/sub",
                                  "x/real/sub/doc.cv2 -> ../doc.cv2"};
        const QStringList docs{"x/real/docs/",
                               "x/real/docstore/analysis.cv2=", "x/docs -> real/docs",
                               "x/real/docs/analysis.cv2 -> ../docstore/analysis.cv2"};
        QTest::newRow("relative .. link in a linked folder") << linkdir << "x/linkdir/doc.cv2"
                                                             << "x/real/doc.cv2";
        QTest::newRow("the same, a file where the link's text would lead")
            << linkdir + QStringList{"x/doc.cv2=decoy"} << "x/linkdir/doc.cv2"
            << "x/real/doc.cv2";
        QTest::newRow("the link's text leads into a folder missing beside the link")
            << docs << "x/docs/analysis.cv2"
            << "x/real/docstore/analysis.cv2";
        QTest::newRow("the same, that folder present")
            << docs + QStringList{"x/docstore/"} << "x/docs/analysis.cv2"
            << "x/real/docstore/analysis.cv2";
    }
    void saveThroughLinksWritesTheFileTheSystemReaches() {
        QFETCH(QStringList, layout);
        QFETCH(QString, name);
        QFETCH(QString, target);
        const testSupport::LinkLayoutFolder folder(layout);
        QVERIFY2(folder.made(), qPrintable(folder.failed()));
        const QString document = folder.path(name);
        writeFile(folder.path(target),
                  contentsOf(testSupport::sourceFile(CORVANE_DOCUMENTS_DIR "/golden.cv2")));
        // The tree as it was, with the target holding the bytes given.
        const QStringList before = folder.now();
        const auto holding = [&before, &target](const QByteArray& bytes) {
            QStringList expected = before;
            for (QString& entry : expected) {
                if (entry.startsWith(target + QLatin1Char('=')))
                    entry = target + QLatin1Char('=') + QString::fromUtf8(bytes);
            }
            return expected;
        };
        MessageBoxes boxes([](const ui::dialogHelper::MessageRequest&) { return QMessageBox::Ok; });
        Dialogs dialogs;
        MainWindow w;
        settle();
        const auto ours = [&w] {
            return QByteArray::fromStdString(ui::corvaneDocument::write(
                *w.history()->GetSnapshot(w.history()->GetCurrentIndex())));
        };
        const QString titled = QFileInfo(name).fileName() + dash;

        QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "loadFile", Q_ARG(QString, document)));
        for (const char* board : {"2h3h4h", "5c6c7c"}) {
            w.history()->PushBoard(board);
            w.action(QStringLiteral("saveFileAction"))->trigger();
            QCOMPARE(contentsOf(document), ours());
            QCOMPARE(folder.now(), holding(ours()));
            QCOMPARE(w.window->windowTitle(), titled);
        }

        // Save As onto the name, from a new analysis; then Save.
        w.action(QStringLiteral("newFileAction"))->trigger();
        dialogs.answers << document;
        for (const char* board : {"8s9sTs", "JcQcKc"}) {
            w.history()->PushBoard(board);
            const QString action =
                QString::fromLatin1(board[0] == '8' ? "saveFileAsAction" : "saveFileAction");
            w.action(action)->trigger();
            QCOMPARE(contentsOf(document), ours());
            QCOMPARE(folder.now(), holding(ours()));
            QCOMPARE(w.window->windowTitle(), titled);
        }
        QCOMPARE(dialogs.requests.size(), size_t(1));
        QCOMPARE(boxes.asked.size(), 0);
    }

    // A save whose file got the analysis but whose folder could not be synced afterwards is done
    // (the path, the title and the recent list follow it) and told as what it is, once, in the
    // words the settings use; the auto-save alike, told once until an auto-save is synced again.
    void aFailedFolderSyncIsToldAsSuch() {
        MainWindow w;
        settle();
        w.window->show();
        const QString saved = path(QStringLiteral("unsynced.cv2"));
        QFile::remove(saved);
        MessageBoxes boxes([](const ui::dialogHelper::MessageRequest&) { return QMessageBox::Ok; });
        Dialogs dialogs;
        dialogs.answers << saved;
        w.history()->PushBoard("2c2d2h");
        const QString syncError = documentTest::systemCause(EIO);
        const auto told = [&syncError](const QString& file) {
            return file +
                   QStringLiteral(" holds the new text, but its folder could not be synced: ") +
                   syncError +
                   QStringLiteral(
                       ". A power loss may bring back the text it held "
                       "before.");
        };
        privateOf(w).autoSaveTimer.stop();
        ui::fileSaving::setFolderSyncFault(EIO);
        bool result = false;
        QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "saveFileAs", Q_RETURN_ARG(bool, result)));
        QVERIFY(result);
        QCOMPARE(contentsOf(saved),
                 QByteArray::fromStdString(ui::corvaneDocument::write(
                     *w.history()->GetSnapshot(w.history()->GetCurrentIndex()))));
        QCOMPARE(privateOf(w).fileModel->GetFilePath().value_or(QString()), saved);
        QCOMPARE(w.window->windowTitle(), "unsynced.cv2" + dash);
        QCOMPARE(privateOf(w).recentFiles.value(0), saved);
        QCOMPARE(boxes.asked.size(), 1);
        QCOMPARE(boxes.asked[0].title, QString("Folder not synced"));
        QCOMPARE(boxes.asked[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes.asked[0].text, told(QStringLiteral("\u201Cunsynced.cv2\u201D")));

        const QString autoSaveFile = MenuToolBarControllerPrivate::AutoSaveFilePath();
        QFile::remove(autoSaveFile);
        // An auto-save writes on a worker, and only what changed since the last one: a board
        // given pushes a change first.
        const auto autoSaveNow = [&w](const char* board) {
            if (board != nullptr) w.history()->PushBoard(board);
            QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "autoSave"));
            privateOf(w).autoSaveTimer.stop();
            privateOf(w).fileModel->WaitForAutoSave();
        };
        autoSaveNow("5d6d7d");
        autoSaveNow("5d6d8d");
        autoSaveNow(nullptr);
        QVERIFY(QFileInfo(autoSaveFile).size() > 0);
        QCOMPARE(boxes.asked.size(), 2);
        QCOMPARE(boxes.asked[1].title, QString("Auto-save not synced"));
        QCOMPARE(boxes.asked[1].text, told(QDir::toNativeSeparators(autoSaveFile)));
        // Told again only after an auto-save whose folder was synced.
        ui::fileSaving::setFolderSyncFault(0);
        autoSaveNow("5d6d9d");
        ui::fileSaving::setFolderSyncFault(EIO);
        autoSaveNow("5d6dTd");
        ui::fileSaving::setFolderSyncFault(0);
        QCOMPARE(boxes.asked.size(), 3);
        QCOMPARE(boxes.asked[2].title, QString("Auto-save not synced"));
    }

    // The platform dialog itself: its caption, filter and mode, and the suffix it adds.
    void saveDialogAddsTheSuffix() {
        ui::settingsHelper::memorizeLastFolder(temp.path());
        MainWindow w;
        settle();
        QString caption;
        QStringList filters;
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) return;
            caption = dialog->windowTitle();
            filters = dialog->nameFilters();
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog->defaultSuffix(), QString("cv2"));
            dialog->selectFile(path(QStringLiteral("without suffix")));
            static_cast<QDialog*>(dialog)->accept();
        });
        bool result = false;
        QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "saveFileAs", Q_RETURN_ARG(bool, result)));
        QVERIFY(result);
        QCOMPARE(caption, QString("Select file name to save"));
        QCOMPARE(filters, QStringList{"Corvane2 analysis file (*.cv2)"});
        QVERIFY(QFile::exists(path(QStringLiteral("without suffix.cv2"))));
        QCOMPARE(privateOf(w).fileModel->GetFilePath().value_or(QString()),
                 path(QStringLiteral("without suffix.cv2")));
    }

    void autoSaveWritesTheCurrentSnapshot() {
        quietStart(1);
        const QString autoSaveFile = MenuToolBarControllerPrivate::AutoSaveFilePath();
        QFile::remove(autoSaveFile);
        MainWindow w;
        settle();
        QVERIFY(privateOf(w).autoSaveTimer.isActive());
        QVERIFY(privateOf(w).autoSaveTimer.isSingleShot());
        QCOMPARE(privateOf(w).autoSaveTimer.interval(), 1000);
        w.history()->PushBoard("AhKhQh");
        // The auto-save also names the document it belongs to: none yet, a new analysis.
        const auto expected = [&w] {
            return QByteArray::fromStdString(ui::corvaneDocument::write(
                *w.history()->GetSnapshot(w.history()->GetCurrentIndex()), std::string()));
        };
        QTRY_COMPARE(contentsOf(autoSaveFile), expected());
        // The flag may still be an earlier auto-save's (of the start state, when settling the
        // window took longer than the interval): what counts is the report of the write that
        // wrote this file, taken here if it is still queued.
        privateOf(w).fileModel->WaitForAutoSave();
        QVERIFY(!privateOf(w).fileModel->IsAutoSaving());
        QVERIFY(ui::settingsHelper::rememberAutoSave());
        QVERIFY(privateOf(w).autoSaveTimer.isActive());  // started again
        // The document's own state is untouched.
        QVERIFY(!privateOf(w).fileModel->GetFilePath());
        QVERIFY(privateOf(w).fileModel->AreThereUnsavedChanges());

        // A failing auto-save keeps the old file, leaves the flag, is told once in the shown
        // window and tries again later.
        w.window->show();
        QList<ui::dialogHelper::MessageRequest> told;
        ui::dialogHelper::setMessageAnswer([&told](const ui::dialogHelper::MessageRequest& box) {
            told.append(box);
            return int(QMessageBox::Ok);
        });
        ui::settingsHelper::memorizeAutoSaveDeleted();
        const QByteArray old = contentsOf(autoSaveFile);
        w.history()->PushBoard("2c3c4c");
        // Two auto-saves onto a full disk (the auto-save's own runs, written on its worker).
        privateOf(w).autoSaveTimer.stop();
        for (int attempt = 0; attempt < 2; ++attempt) {
            testSupport::FullDisk full;
            QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "autoSave"));
            privateOf(w).fileModel->WaitForAutoSave();
        }
        QCOMPARE(contentsOf(autoSaveFile), old);
        QVERIFY(!ui::settingsHelper::rememberAutoSave());
        QVERIFY(privateOf(w).autoSaveTimer.isActive());
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0].title, QString("Auto-save failed"));
        QCOMPARE(told[0].icon, QMessageBox::Warning);
        QCOMPARE(told[0].parent, static_cast<QWidget*>(w.window.get()));
        QVERIFY2(told[0].text.contains("File could not be written"), qPrintable(told[0].text));
        // The analysis itself can be written: a Save elsewhere keeps it.
        QVERIFY2(told[0].text.contains("save the analysis to keep it"), qPrintable(told[0].text));
        QTRY_COMPARE(contentsOf(autoSaveFile), expected());
        // Reported once the worker's write is done: the report of the write that wrote it.
        privateOf(w).fileModel->WaitForAutoSave();
        QVERIFY(ui::settingsHelper::rememberAutoSave());

        // The same on a full disk, where only the flush before the commit fails. The disk is
        // full for the auto-save's own run only (its timer's call of it is shown above), not
        // over an event-loop wait in which everything else written would fail too.
        ui::settingsHelper::memorizeAutoSaveDeleted();
        const QByteArray saved = contentsOf(autoSaveFile);
        w.history()->PushBoard("5d6d7d");
        privateOf(w).autoSaveTimer.stop();
        {
            testSupport::FullDisk full;
            QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "autoSave"));
            privateOf(w).fileModel->WaitForAutoSave();
        }
        QCOMPARE(contentsOf(autoSaveFile), saved);
        QVERIFY(!ui::settingsHelper::rememberAutoSave());
        QVERIFY(privateOf(w).autoSaveTimer.isActive());  // tries again later
        // Told again: an auto-save succeeded in between.
        QCOMPARE(told.size(), 2);
        QCOMPARE(told[1].title, QString("Auto-save failed"));

        // An analysis beyond what a file may hold (more ranges than the document is read with,
        // grown where no edit checks) is refused by the auto-save as by Save, and told the same.
        privateOf(w).autoSaveTimer.stop();
        QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "autoSave"));
        privateOf(w).fileModel->WaitForAutoSave();
        QCOMPARE(told.size(), 2);
        auto* opening = backend::range::getRootsFirstChildAsRangeNode(
            *w.controller->GetGlobalPlayerRangeTree(2));
        for (int i = 0; i < backend::serialization::kMaxRangesPerFile; ++i)
            opening->AddChild<backend::range::TreeRangeNode>(
                "g", true, backend::range::TreeRangeNode::StandardColor);
        w.controller->StoreHandRangeState();
        const QByteArray within = contentsOf(autoSaveFile);
        privateOf(w).autoSaveTimer.stop();
        QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "autoSave"));
        privateOf(w).fileModel->WaitForAutoSave();
        QCOMPARE(contentsOf(autoSaveFile), within);
        QCOMPARE(told.size(), 3);
        QCOMPARE(told[2].title, QString("Auto-save failed"));
        QVERIFY2(told[2].text.contains(
                     QString(backend::serialization::kTooManyRangesMessage).chopped(1)),
                 qPrintable(told[2].text));
        // No file can hold it: the box does not send the user to a Save that fails the same way.
        QVERIFY2(!told[2].text.contains("save the analysis to keep it"), qPrintable(told[2].text));
        QVERIFY2(told[2].text.contains("no file can hold the analysis as it is"),
                 qPrintable(told[2].text));
        ui::dialogHelper::setMessageAnswer({});
    }

    // A failed auto-save names the system's cause in its box: a device that did not confirm the
    // data (its sync answered "No space left on device", as a thin or network volume does), and
    // a write the device cut short (the old writer lost that cause). The old auto-save stays
    // byte for byte, and no temporary file is left beside it.
    void aFailedAutoSaveNamesTheSystemsCause() {
        const QString autoSaveFile = MenuToolBarControllerPrivate::AutoSaveFilePath();
        QFile::remove(autoSaveFile);
        MainWindow w;
        settle();
        w.window->show();
        MessageBoxes boxes([](const ui::dialogHelper::MessageRequest&) { return QMessageBox::Ok; });
        const auto autoSaveNow = [&w](const char* board) {
            w.history()->PushBoard(board);
            QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "autoSave"));
            privateOf(w).autoSaveTimer.stop();
            privateOf(w).fileModel->WaitForAutoSave();
        };
        const auto told = [&autoSaveFile](const QString& failure) {
            return QStringLiteral(
                       "Corvane could not auto-save the analysis to %1.\n\n%2\n\n"
                       "Everything stays as you see it; save the analysis to keep it. "
                       "Corvane tries again at the next auto-save.")
                .arg(QDir::toNativeSeparators(autoSaveFile), failure);
        };
        const auto leftBeside = [&autoSaveFile] {
            return QFileInfo(autoSaveFile)
                .dir()
                .entryList(QDir::Files | QDir::Hidden | QDir::System)
                .filter(QFileInfo(autoSaveFile).fileName());
        };
        autoSaveNow("2c3c4c");
        const QByteArray old = contentsOf(autoSaveFile);
        QVERIFY(!old.isEmpty());
        const QStringList before = leftBeside();

        ui::fileSaving::setFileSyncFault(ENOSPC);
        autoSaveNow("5c6c7c");
        ui::fileSaving::setFileSyncFault(0);
        QCOMPARE(contentsOf(autoSaveFile), old);
        QCOMPARE(leftBeside(), before);
        QCOMPARE(boxes.asked.size(), 1);
        QCOMPARE(boxes.asked[0].title, QString("Auto-save failed"));
        QCOMPARE(boxes.asked[0].text,
                 told("File could not be written: " + documentTest::systemCause(ENOSPC) + "."));

        // Told again after an auto-save that succeeded; a write cut short by the device (the
        // document is longer than what fits) names the cause too.
        autoSaveNow("8c9cTc");
        const QByteArray written = contentsOf(autoSaveFile);
        QVERIFY(written != old);
        QVERIFY(written.size() > 100);
        w.history()->PushBoard("JcQcKc");
        {
            testSupport::FullDisk full(100);
            QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "autoSave"));
            privateOf(w).autoSaveTimer.stop();
            privateOf(w).fileModel->WaitForAutoSave();
        }
        QCOMPARE(contentsOf(autoSaveFile), written);
        QCOMPARE(leftBeside(), before);
        QCOMPARE(boxes.asked.size(), 2);
        QCOMPARE(boxes.asked[1].text,
                 told("File could not be written: " + documentTest::systemCause(EFBIG) + "."));
    }

    // An auto-save fails (the disk is full) while a question of another part of the program is
    // open, here the question which of two range trees to keep. Its box does not come over the
    // question to take the click meant for it: it waits for the answer. Then it names the file
    // and the system's cause, each sentence with one stop.
    void failedAutoSaveWaitsForTheOpenQuestion() {
        MainWindow w;
        settle();
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        privateOf(w).autoSaveTimer.stop();
        w.history()->PushBoard("AhKhQh");
        const QString autoSaveFile = MenuToolBarControllerPrivate::AutoSaveFilePath();
        QFile::remove(autoSaveFile);

        QStringList seen;
        QString notice;
        QPointer<QMessageBox> question;
        const SharedFullDisk full = std::make_shared<std::optional<testSupport::FullDisk>>();
        const std::function<void(QWidget*)> told = [&](QWidget* modal) {
            full->reset();
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;
            const bool over = question != nullptr && question->isVisible();
            seen << box->windowTitle() + (over ? " over the question" : " after the answer");
            notice = box->text();
            box->accept();
        };
        testSupport::whenModalAppears([&](QWidget* modal) {
            question = qobject_cast<QMessageBox*>(modal);
            if (question == nullptr) return;
            seen << question->windowTitle();
            testSupport::whenModalAppears(told, question);
            // The auto-save's timer, delivered by the question's event loop.
            full->emplace();
            QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "autoSave"));
            privateOf(w).fileModel->WaitForAutoSave();
            full->reset();
            QCOMPARE(QApplication::activeModalWidget(), question.data());
            question->button(QMessageBox::Discard)->click();
        });
        const ui::KeepChoice choice =
            ui::askWhichToKeep(QStringLiteral("the range tree"), QStringLiteral("both are kept."));
        full->reset();
        QVERIFY(choice == ui::KeepChoice::Theirs);
        QCOMPARE(seen, (QStringList{QStringLiteral("Changed in another Corvane"),
                                    QStringLiteral("Auto-save failed after the answer")}));
        QVERIFY(!QFile::exists(autoSaveFile));
        // What failed, where, and the system's word for why.
        QVERIFY2(notice.contains(QDir::toNativeSeparators(autoSaveFile)), qPrintable(notice));
        QVERIFY2(notice.contains(QStringLiteral("File could not be written: ")),
                 qPrintable(notice));
        QVERIFY2(notice.contains(documentTest::systemCause(EFBIG)), qPrintable(notice));
        QVERIFY2(!notice.contains(QStringLiteral("..")), qPrintable(notice));
        QVERIFY2(!notice.contains(QStringLiteral(").")), qPrintable(notice));
    }

    void autoSaveSwitchedOffStartsNoTimer() {
        quietStart(86400);
        const QString autoSaveFile = MenuToolBarControllerPrivate::AutoSaveFilePath();
        QFile::remove(autoSaveFile);
        MainWindow w;
        settle();
        QVERIFY(!privateOf(w).autoSaveTimer.isActive());
        QVERIFY(!QFile::exists(autoSaveFile));
        QVERIFY(!ui::settingsHelper::rememberAutoSave());
    }

    void recoveryAfterAnUncleanEnd() {
        // The auto-save file of a run that did not end cleanly.
        const QString autoSaveFile = MenuToolBarControllerPrivate::AutoSaveFilePath();
        QFile::remove(autoSaveFile);
        QVERIFY(QFile::copy(testSupport::sourceFile(CORVANE_DOCUMENTS_DIR "/golden.cv2"),
                            autoSaveFile));
        ui::settingsHelper::memorizeAutoSaveDone();
        {
            MainWindow w;
            settle();
            // An auto-save that names no document (an older one) is a new analysis's.
            QCOMPARE(w.window->windowTitle(), "newAnalysis.cv2* (recovered, unsaved)" + dash);
            QVERIFY(!privateOf(w).fileModel->GetFilePath());
            const documentTest::Analysis golden = documentTest::goldenAnalysis();
            for (int player = 0; player < 10; ++player)
                QVERIFY(w.controller->GetGlobalPlayerRangeTree(player)
                            ->EqualsResolvingExternalReferences(
                                golden.trees[static_cast<std::size_t>(player)]));
            // Save asks for a name.
            Dialogs dialogs;
            w.action(QStringLiteral("saveFileAction"))->trigger();
            QCOMPARE(dialogs.requests.size(), size_t(1));
            // A clean end clears the flag and keeps the file.
            const auto box = answerNextBox(QMessageBox::Discard);
            privateOf(w).autoSaveTimer.start(60000);
            QVERIFY(w.window->close());
            QVERIFY(box->seen);
            // No auto-save can follow and set the flag again.
            QVERIFY(!privateOf(w).autoSaveTimer.isActive());
        }
        QVERIFY(!ui::settingsHelper::rememberAutoSave());
        QVERIFY(QFile::exists(autoSaveFile));
        {
            MainWindow w;
            settle();
            QCOMPARE(w.window->windowTitle(), "newAnalysis.cv2" + dash);
        }
        // A broken auto-save file: the start goes on as a normal one, and says why the last run's
        // analysis did not come back.
        writeFile(autoSaveFile, "<Corvane2>broken");
        ui::settingsHelper::memorizeAutoSaveDone();
        const auto box = answerNextBox(QMessageBox::Ok);
        MainWindow w;
        settle();
        QVERIFY(box->seen);
        QCOMPARE(box->title, QStringLiteral("File import error"));
        QCOMPARE(box->text,
                 QStringLiteral("The analysis auto-saved to %1 before Corvane last ended could not "
                                "be recovered. Corvane starts with a new analysis.\n\nFile could "
                                "not be loaded, more specifically: File could not be parsed.")
                     .arg(QDir::toNativeSeparators(autoSaveFile)));
        QCOMPARE(w.window->windowTitle(), "newAnalysis.cv2" + dash);
        QCOMPARE(w.history()->rowCount(), 1);
    }

    // A run ends without its shut-down (killed) after an auto-save: the next start titles the
    // recovered analysis after the document it came from, marked as recovered (or as a new
    // analysis), and Save names only the file it writes: it asks for the name, offering that
    // document's, and the title follows what was written.
    void recoveredAnalysisIsTitledAsWhatItIs_data() {
        QTest::addColumn<QString>("document");  // the document the analysis was saved as
        QTest::addColumn<int>("crashes");       // ends without shut-down before the last start
        QTest::addColumn<QString>("saveAs");    // the save dialog's answer; empty: cancelled
        QTest::newRow("saved document") << "A.cv2" << 1 << "A.cv2";
        QTest::newRow("saved document, recovered twice") << "A.cv2" << 2 << "B.cv2";
        QTest::newRow("new analysis") << QString() << 1 << "C.cv2";
        QTest::newRow("saved document, save cancelled") << "A & <b>.cv2" << 1 << QString();
    }
    void recoveredAnalysisIsTitledAsWhatItIs() {
        QFETCH(QString, document);
        QFETCH(int, crashes);
        QFETCH(QString, saveAs);
        const QString autoSaveFile = MenuToolBarControllerPrivate::AutoSaveFilePath();
        QFile::remove(autoSaveFile);
        for (const QString& name : {document, saveAs})
            if (!name.isEmpty()) QFile::remove(path(name));
        ui::settingsHelper::memorizeLastFolder(temp.path());
        {
            MainWindow w;
            settle();
            if (!document.isEmpty()) {
                Dialogs dialogs;
                dialogs.answers << path(document);
                w.action(QStringLiteral("saveFileAsAction"))->trigger();
                QVERIFY(QFile::exists(path(document)));
            }
            w.history()->PushPlayerName(0, "first run");
            QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "autoSave"));
            privateOf(w).fileModel->WaitForAutoSave();
            // Gone without closing the window: nothing of the shut-down runs.
        }
        for (int crash = 2; crash <= crashes; ++crash) {
            MainWindow w;
            settle();
            w.history()->PushPlayerName(0, "second run");
            QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "autoSave"));
            privateOf(w).fileModel->WaitForAutoSave();
        }
        const QByteArray documentBytes =
            document.isEmpty() ? QByteArray() : contentsOf(path(document));
        MainWindow w;
        settle();
        const QString shownName = document.isEmpty() ? QStringLiteral("newAnalysis.cv2") : document;
        QCOMPARE(w.window->windowTitle(), shownName + "* (recovered, unsaved)" + dash);
        QCOMPARE(w.names()->GetPlayerName(0), QString(crashes == 1 ? "first run" : "second run"));
        // Editing keeps the mark.
        w.history()->PushPlayerName(1, "edited");
        QCOMPARE(w.window->windowTitle(), shownName + "* (recovered, unsaved)" + dash);

        Dialogs dialogs;
        if (!saveAs.isEmpty()) dialogs.answers << path(saveAs);
        w.action(QStringLiteral("saveFileAction"))->trigger();
        QCOMPARE(dialogs.requests.size(), size_t(1));
        QVERIFY(dialogs.requests[0].save);
        // The dialog starts at the document the analysis came from.
        QCOMPARE(dialogs.requests[0].folder, document.isEmpty() ? temp.path() : path(document));
        if (saveAs.isEmpty()) {
            QCOMPARE(w.window->windowTitle(), shownName + "* (recovered, unsaved)" + dash);
            if (!document.isEmpty()) QCOMPARE(contentsOf(path(document)), documentBytes);
        } else {
            QCOMPARE(w.window->windowTitle(), saveAs + dash);
            QCOMPARE(contentsOf(path(saveAs)),
                     QByteArray::fromStdString(ui::corvaneDocument::write(
                         *w.history()->GetSnapshot(w.history()->GetCurrentIndex()))));
            QCOMPARE(privateOf(w).fileModel->GetFilePath().value_or(QString()), path(saveAs));
            // Saved, it is a document like any other: Save writes it without asking.
            w.history()->PushPlayerName(1, "edited again");
            w.action(QStringLiteral("saveFileAction"))->trigger();
            QCOMPARE(dialogs.requests.size(), size_t(1));
            QCOMPARE(w.window->windowTitle(), saveAs + dash);
        }
        ui::settingsHelper::memorizeAutoSaveDeleted();
    }

    // A run gives a range to a player whose dock its start did not show, maximises the window,
    // auto-saves and ends without its shut-down (killed): the next start recovers the analysis
    // in a maximised window, and every player with a range has a dock again; the other players'
    // docks stay as the settings keep them.
    void recoveryShowsTheDocksOfThePlayersWithRanges() {
        const QString autoSaveFile = MenuToolBarControllerPrivate::AutoSaveFilePath();
        QFile::remove(autoSaveFile);
        const int utg = 8;
        {
            MainWindow w;
            settle();
            QVERIFY(!w.visible(QString::number(utg)));
            w.window->showMaximized();
            QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
            ui::HandRangeModelController& player =
                **(w.controller->HandRangeModelControllerBegin() + utg);
            backend::range::HandRange range;
            backend::range::HandRangeStringManipulator(range).SetRangeByUserString("TT+,AQs+");
            player.ReplaceHands(range);
            w.controller->StoreHandRangeState(player);
            QVERIFY(QMetaObject::invokeMethod(&privateOf(w), "autoSave"));
            privateOf(w).fileModel->WaitForAutoSave();
            QVERIFY(ui::settingsHelper::rememberAutoSave());
            // Gone without closing the window: nothing of the shut-down runs.
        }
        MainWindow w;
        settle();
        QCOMPARE(w.window->windowTitle(), "newAnalysis.cv2* (recovered, unsaved)" + dash);
        // The window state of the run that ended: maximised.
        QVERIFY(w.window->windowState().testFlag(Qt::WindowMaximized));
        QVERIFY(!w.controller->GetGlobalPlayerRange(utg)->GetRange().IsEmpty());
        QVERIFY(w.visible(QString::number(utg)));
        for (int player = 0; player < 10; ++player) {
            const bool hasRange = !w.controller->GetGlobalPlayerRange(player)->GetRange().IsEmpty();
            QCOMPARE(w.visible(QString::number(player)), hasRange || player < 2);
        }
        // The menus know the player is in use.
        const std::vector<int> unused = w.docks()->GetUnusedPlayers();
        QVERIFY(std::find(unused.begin(), unused.end(), utg) == unused.end());
        ui::settingsHelper::memorizeAutoSaveDeleted();
    }

    // Kept last: a dialog that is expected and does not come leaves its waiter behind.
    // The release notes open by themselves only with an update service whose notes arrived.
    void firstStartDialogs_data() {
        QTest::addColumn<bool>("layoutShown");
        QTest::addColumn<QString>("notesShown");
        QTest::addColumn<int>("notesStatus");  // the service's answer; 0: no service configured
        QTest::addColumn<QStringList>("dialogs");
        const QString layout = QStringLiteral("layoutSelectionDialog");
        const QString notes = QStringLiteral("releaseNotesDialog");
        QTest::newRow("first start") << false << "" << 200 << QStringList{layout, notes};
        QTest::newRow("older notes seen") << true << "2.3.0" << 200 << QStringList{notes};
        QTest::newRow("layout not chosen yet") << false << "2.3.1" << 200 << QStringList{layout};
        QTest::newRow("all seen") << true << "2.3.1" << 200 << QStringList{};
        QTest::newRow("newer notes seen") << true << "2.4" << 200 << QStringList{};
        QTest::newRow("first start without service") << false << "" << 0 << QStringList{layout};
        QTest::newRow("older notes, no service") << true << "2.3.0" << 0 << QStringList{};
        QTest::newRow("older notes, not fetched") << true << "2.3.0" << 404 << QStringList{};
    }
    void firstStartDialogs() {
        QFETCH(bool, layoutShown);
        QFETCH(QString, notesShown);
        QFETCH(int, notesStatus);
        QFETCH(QStringList, dialogs);
        testSupport::clearSettings();
        testSupport::LoopbackServer server;
        server.setRoute(QStringLiteral("/download/release_notes/2.3.1"), notesStatus,
                        "<p>notes</p>");
        testSupport::setServiceSettings(notesStatus == 0 ? QString() : server.baseUrl(), QString(),
                                        QString());
        ui::settingsHelper::memorizeAutoSaveSeconds(86400);
        if (layoutShown) ui::settingsHelper::memorizeLayoutFirstShown(true);
        if (!notesShown.isEmpty())
            ui::settingsHelper::memorizeLastShownReleaseNotesVersionNumber(
                QVersionNumber::fromString(notesShown));
        auto seen = std::make_shared<QStringList>();
        const int expected = dialogs.size();
        auto record = std::make_shared<std::function<void(QWidget*)>>();
        *record = [seen, expected, weak = std::weak_ptr(record)](QWidget* modal) {
            *seen << modal->objectName();
            if (auto next = weak.lock(); next && seen->size() < expected)
                testSupport::whenModalAppears(*next, modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        };
        if (expected > 0) testSupport::whenModalAppears(*record);
        MainWindow::firstStartDialogs = true;
        {
            MainWindow w;
            settle();
            QTRY_COMPARE(*seen, dialogs);
            if (notesStatus != 0 && !notesShown.startsWith(QStringLiteral("2.3.1")) &&
                !notesShown.startsWith(QStringLiteral("2.4"))) {
                QTRY_VERIFY(server.requestedPaths().contains(
                    QStringLiteral("/download/release_notes/2.3.1")));
            }
            // Shown and closed, or not fetched: none is left waiting.
            const auto notesDialogs = [] {
                const QWidgetList all = QApplication::topLevelWidgets();
                return std::count_if(all.begin(), all.end(), [](QWidget* widget) {
                    return widget->objectName() == QStringLiteral("releaseNotesDialog");
                });
            };
            QTRY_COMPARE(notesDialogs(), 0);
        }
        MainWindow::firstStartDialogs = false;
        QCOMPARE(*seen, dialogs);
        // The layout choice is offered once.
        QVERIFY(ui::settingsHelper::rememberLayoutFirstShown());
    }
};

CORVANE_QTEST_MAIN(FileActionsTest)
#include "fileActionsTest.moc"
