// The main window as a whole: the start row of the history, the standard layouts read through
// the docking adapter, the initial sizing, the arrangement kept in the settings, renaming and
// hiding player docks, and a layout chosen in the options.

#include <QAbstractEventDispatcher>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>
#include <functional>

#include "backend/range/handRangeStringManipulator.h"
#include "backend/serialization/mainHistory.h"
#include "backend/serialization/nameLimit.h"
#include "mainViewTestSupport.h"
#include "support/modalDialogs.h"
#ifdef Q_OS_UNIX
#include "support/fullDisk.h"
#endif
#include "support/inputChanges.h"
#include "support/qtTestMain.h"
#include "support/storedSharedValues.h"
#include "ui/controller/mainView/menuToolBarControllerPrivate.h"
#include "ui/model/evFe/evFeTreeModel.h"
#include "ui/model/file/corvaneFileModel.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/geometryHelper.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/view/evFe/evFeViewController.h"
#include "ui/view/evFe/evFeViewControllerPrivate.h"
#include "ui/view/handRangeWidget/handRangeWidgetViewController.h"
#include "ui/view/layoutSelection/layoutSelectionDialog.h"
#include "ui/view/options/OptionsDialog.h"
#include "ui/view/rangeManipulation/handRangeManipulationViewController.h"
#include "ui/view/styledWidgets/clickableSvgWidget.h"
#include "ui/view/styledWidgets/iconButton.h"

#ifdef CORVANE_HAVE_XCB
#include <xcb/xcb.h>
#endif

using mainViewTest::MainWindow;
using ui::LayoutSelectionLayout;
using MenuToolBarControllerVisibilities = ui::MainViewDockController::Visibilities;

namespace {

enum class Relation { SameArea, Below, RightOf };

struct Expectation {
    Relation relation;
    const char* a;
    const char* b;
};

QString describe(const Expectation& e) {
    const char* names[] = {"shares its area with", "lies below", "lies right of"};
    return QStringLiteral("%1 %2 %3").arg(e.a, names[static_cast<int>(e.relation)], e.b);
}

const QSize containerSize(1600, 1000);

int sum(const QList<int>& values) {
    int total = 0;
    for (int value : values) total += value;
    return total;
}

// The splitter holding Board Cards and the one holding that splitter, as the sizing finds them.
QSplitter* cardColumn(const MainWindow& w) {
    return ui::dock::findParentSplitter(w.section(QStringLiteral("boardCards"))->contentWidget());
}

QSettings nativeStore() {
    return QSettings(QStringLiteral("velmora"), QStringLiteral("Corvane2"));
}

// The names the test gives the X11 close request (a display would give its own atoms).
constexpr quint32 mainViewProtocolsAtom = 301;
constexpr quint32 mainViewDeleteWindowAtom = 302;

// What the X11 platform passes through the application's native event filters, before anything
// else, when the user closes a window (its close button, the window menu, Alt+F4): a client
// message WM_PROTOCOLS / WM_DELETE_WINDOW to the window. The toolkit drops it when a modal box
// blocks the window. True when a filter took it.
bool mainViewUserCloses(QWidget* window) {
#ifdef CORVANE_HAVE_XCB
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = static_cast<xcb_window_t>(window->winId());
    request.type = mainViewProtocolsAtom;
    request.data.data32[0] = mainViewDeleteWindowAtom;
    long result = 0;
    return QAbstractEventDispatcher::instance()->filterNativeEvent(
        QByteArrayLiteral("xcb_generic_event_t"), &request, &result);
#else
    Q_UNUSED(window)
    return false;
#endif
}

// Runs the given function whenever the watched widget is hidden.
class MainViewHideWatch : public QObject {
public:
    MainViewHideWatch(QWidget* watched, std::function<void()> onHide)
        : watched_(watched), onHide_(std::move(onHide)) {
        watched_->installEventFilter(this);
    }
    ~MainViewHideWatch() override {
        if (watched_ != nullptr) watched_->removeEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == watched_ && event->type() == QEvent::Hide) onHide_();
        return false;
    }

private:
    QPointer<QWidget> watched_;
    std::function<void()> onHide_;
};

}  // namespace

Q_DECLARE_METATYPE(Expectation)

class MainViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }
    // A handler that re-armed itself for a box that did not come stays out of the next test.
    void cleanup() { testSupport::stopWaitingForModals(); }

#ifdef Q_OS_UNIX
    // A settings write that fails while the window is open is told in the window, once.
    void failedSettingsWriteIsToldInTheWindow() {
        // The window's own writes stay out of the way: a settings write that succeeds between the
        // failure and its notice stores what failed (the window's auto-save, whose timer runs out
        // while a busy machine starts the window, writes its flag), and then nothing is left to
        // tell. So no auto-save runs (the test window's default), and the start's zero-delay work
        // is done first.
        MainWindow w;
        QVERIFY(!ui::MenuToolBarControllerPrivate::From(w.menus())->autoSaveTimer.isActive());
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        MainWindow::settle();
        QList<ui::dialogHelper::MessageRequest> asked;
        ui::dialogHelper::setMessageAnswer(
            [&asked](const ui::dialogHelper::MessageRequest& request) {
                asked.append(request);
                return int(QMessageBox::Ok);
            });
        {
            testSupport::FullDisk full(0);
            testSupport::storeBoardHitSchemasText(QStringLiteral("[\"on screen\"]"));
            testSupport::storeTrainingSetsText(QStringLiteral("[\"on screen\"]"));
        }
        // Both failures are reported through the event loop; the second one tells nothing new.
        QTRY_COMPARE(asked.size(), 1);
        QCoreApplication::processEvents();
        ui::dialogHelper::setMessageAnswer({});
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].parent, static_cast<QWidget*>(w.window.get()));
        QCOMPARE(asked[0].icon, QMessageBox::Warning);
        QVERIFY2(
            asked[0].text.contains(QStringLiteral("the board-hit schemas and the training sets")),
            qPrintable(asked[0].text));
        QVERIFY(ui::settingsHelper::storeUnstoredSettings());
        QCOMPARE(ui::settingsHelper::storedBoardHitSchemas().value_or(QString()),
                 QStringLiteral("[\"on screen\"]"));
    }
#endif

    // The user closes the window while the range tree's question is open (coming back to the
    // window saved the tree, which met another running copy's tree): the close the toolkit would
    // drop is carried out after the answer, which is carried out too, and the program ends. The
    // close's own question (unsaved work) is asked then; its Cancel keeps the program running.
    void aCloseDuringAnOpenQuestionEndsTheProgramAfterTheAnswer_data() {
        QTest::addColumn<QString>("unsavedAnswer");  // empty: no unsaved work
        QTest::addColumn<bool>("ends");
        QTest::newRow("nothing unsaved") << QString() << true;
        QTest::newRow("unsaved, discard") << QStringLiteral("Discard") << true;
        QTest::newRow("unsaved, cancel") << QStringLiteral("Cancel") << false;
    }
    void aCloseDuringAnOpenQuestionEndsTheProgramAfterTheAnswer() {
#ifndef CORVANE_HAVE_XCB
        QSKIP("closes are read from X11 requests only");
#endif
        QFETCH(QString, unsavedAnswer);
        QFETCH(bool, ends);
        ui::dialogHelper::setCloseRequestNames(mainViewProtocolsAtom, mainViewDeleteWindowAtom);
        MainWindow w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        MainWindow::settle();
        if (!unsavedAnswer.isEmpty()) w.history()->PushBoard("AhKhQh");
        // Another running copy stores its tree; this one renames a folder of its own, which it
        // saves once control is back in the event loop: the question.
        QString others = ui::settingsHelper::customRangeTree();
        QVERIFY(others.contains(QStringLiteral("\"Pocketpairs\"")));
        others.replace(QStringLiteral("\"Pocketpairs\""), QStringLiteral("\"Theirs\""));
        testSupport::storeRangeTreeText(others);
        ui::HandRangeTreeModel* tree =
            w.controller->GetCustomRangeTreeModelController()->GetCustomRangeTreeModel();
        const QModelIndexList found =
            tree->match(tree->index(0, 0), Qt::EditRole, QStringLiteral("Broadways"), 1,
                        Qt::MatchRecursive | Qt::MatchExactly);
        QVERIFY(!found.isEmpty());

        QStringList asked;
        bool closeTaken = false;
        std::function<void(QWidget*)> answer = [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;
            asked << box->windowTitle();
            testSupport::whenModalAppears(answer, box);
            if (box->windowTitle() == QStringLiteral("Changed in another Corvane")) {
                // Keep mine; the user closed the window just before.
                closeTaken = mainViewUserCloses(w.window.get());
                box->button(QMessageBox::Save)->click();
                return;
            }
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == unsavedAnswer) button->click();
            }
        };
        testSupport::whenModalAppears(answer);
        QVERIFY(tree->setData(found.first(), QStringLiteral("Mine")));

        // The program runs until it ends, or until the bound gives up on it.
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        bound.start(testSupport::kWaitBoundMs);
        QTimer cancelled;
        if (!ends) {
            // Once the close's question was answered with Cancel and the window stays.
            cancelled.setInterval(0);
            QObject::connect(&cancelled, &QTimer::timeout, [&] {
                if (asked.size() == 2 && QApplication::activeModalWidget() == nullptr)
                    QCoreApplication::exit(2);
            });
            cancelled.start();
        }
        const int ended = QCoreApplication::exec();
        bound.stop();
        cancelled.stop();
        ui::dialogHelper::setCloseRequestNames(0, 0);

        QVERIFY(closeTaken);
        QStringList expected{QStringLiteral("Changed in another Corvane")};
        if (!unsavedAnswer.isEmpty()) expected << QStringLiteral("Analysis unsaved");
        QCOMPARE(asked, expected);
        QCOMPARE(ended, ends ? 0 : 2);
        QCOMPARE(w.window->isVisible(), !ends);
        // The answer was carried out: this window's tree is stored.
        const QString stored = ui::settingsHelper::customRangeTree();
        QVERIFY(stored.contains(QStringLiteral("\"Mine\"")));
        QVERIFY(!stored.contains(QStringLiteral("\"Theirs\"")));
    }

    // A close sent while the first box of an action is open waits for the whole action, however
    // many boxes it shows after that one: the window stays while any box is open, no two of the
    // program's dialogs are ever open at once (the close's own question never comes over the
    // action's dialog), and once the action is done the program ends.
    void aHeldCloseWaitsForTheWholeAction_data() {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QStringList>("expected");  // the boxes, in the order they came
        QTest::newRow("file dialog, then an error box")
            << false
            << QStringList{QStringLiteral("Select file name to open"),
                           QStringLiteral("File import error")};
        QTest::newRow("question, then file dialogs")
            << true
            << QStringList{QStringLiteral("Analysis unsaved"),
                           QStringLiteral("Select file name to save"),
                           QStringLiteral("Select file name to open")};
    }
    void aHeldCloseWaitsForTheWholeAction() {
#ifndef CORVANE_HAVE_XCB
        QSKIP("closes are read from X11 requests only");
#endif
        QFETCH(bool, unsaved);
        QFETCH(QStringList, expected);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString junk = folder.filePath(QStringLiteral("junk.cv2"));
        {
            QFile file(junk);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("not an analysis\n") > 0);
        }
        const QString saved = folder.filePath(QStringLiteral("saved.cv2"));
        ui::dialogHelper::setCloseRequestNames(mainViewProtocolsAtom, mainViewDeleteWindowAtom);
        MainWindow w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        MainWindow::settle();
        if (unsaved) w.history()->PushBoard("AhKhQh");

        // Every way the window goes while a box is open is the fault.
        QStringList wentUnderABox;
        MainViewHideWatch hidden(w.window.get(), [&] {
            if (QApplication::activeModalWidget() != nullptr)
                wentUnderABox << QApplication::activeModalWidget()->windowTitle();
        });
        QStringList asked;
        QStringList besideAnother;
        bool closeTaken = false;
        // The user reads a box before answering it: what its event loop has to deliver
        // meanwhile, it delivers first.
        const auto userReads = [] {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        };
        std::function<void(QWidget*)> answer = [&](QWidget* modal) {
            // The user reads the box first: what its event loop has to deliver meanwhile, it
            // delivers before the answer.
            asked << modal->windowTitle();
            int open = 0;
            for (QWidget* top : QApplication::topLevelWidgets())
                open += top->isVisible() && top->isModal() ? 1 : 0;
            if (open > 1) besideAnother << modal->windowTitle();
            testSupport::whenModalAppears(answer, modal);
            if (asked.size() == 1) closeTaken = mainViewUserCloses(w.window.get());
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                const bool save = dialog->acceptMode() == QFileDialog::AcceptSave;
                dialog->selectFile(save || unsaved ? saved : junk);
                userReads();
                static_cast<QDialog*>(dialog)->accept();
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                userReads();
                // Save the work in the first question; a second one is the close's, too early.
                box->button(box->windowTitle() == QStringLiteral("File import error")
                                ? QMessageBox::Ok
                                : (asked.size() == 1 ? QMessageBox::Save : QMessageBox::Discard))
                    ->click();
            }
        };
        testSupport::whenModalAppears(answer);
        // Ctrl+O, from the event loop as a key press would run it.
        QTimer::singleShot(0, w.window.get(),
                           [&w] { w.action(QStringLiteral("openFileAction"))->trigger(); });
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        bound.start(testSupport::kWaitBoundMs);
        const int ended = QCoreApplication::exec();
        bound.stop();
        ui::dialogHelper::setCloseRequestNames(0, 0);

        QVERIFY(closeTaken);
        QCOMPARE(wentUnderABox, QStringList());
        QCOMPARE(besideAnother, QStringList());
        QCOMPARE(asked, expected);
        QCOMPARE(ended, 0);
        QVERIFY(!w.window->isVisible());
        if (unsaved) QVERIFY(QFileInfo(saved).size() > 0);
    }

    // The whole start state is one row: no undo step before it, none to redo.
    void startStateIsOneHistoryRow() {
        MainWindow w;
        QCOMPARE(w.history()->rowCount(), 1);
        QCOMPARE(w.history()->GetCurrentIndex().row(), 0);
        QVERIFY(!w.history()->UndoPossible());
        QVERIFY(!w.history()->RedoPossible());
        QVERIFY(!w.action(QStringLiteral("undoAction"))->isEnabled());
        QVERIFY(!w.action(QStringLiteral("redoAction"))->isEnabled());
        QCOMPARE(w.window->objectName(), QStringLiteral("mainWindow"));
        // The built-in training set's five scenarios are in that row: the row is the last
        // scenario's snapshot, holding both of its ranges.
        ui::TrainingSetModel* sets = w.controller->GetTrainingSetModel();
        QCOMPARE(sets->rowCount(), 1);
        const auto& scenarios = sets->GetTrainingSet(sets->index(0, 0))->trainingScenarios;
        QCOMPARE(scenarios.size(), std::size_t(5));
        const backend::serialization::MainHistorySnapshot* row = w.controller->GetLatestSnapshot();
        QCOMPARE(row->trainingScenarioIdentifier, scenarios.back().identifier);
        QVERIFY(row->trainingScenarioTree != nullptr);
        QVERIFY(*row->rangeToTrain ==
                backend::range::HandRange(scenarios.back().GetRangeNodeToTrain()->GetRange()));
    }

    // The start merge takes exactly the rows pushed while the window was built: a row stored
    // before stays a row of its own.
    void startMergeKeepsEarlierRows() {
        ui::MainModelController controller;
        controller.GetPlayerNameModel()->SetPlayerName(3, QStringLiteral("Earlier"));
        QCOMPARE(controller.GetMainHistoryTableModel()->rowCount(), 1);
        {
            MainWindow::skipFirstStartDialogs();
            ui::MainViewController window(&controller, nullptr);
            QCOMPARE(controller.GetMainHistoryTableModel()->rowCount(), 2);
            QVERIFY(controller.GetMainHistoryTableModel()->UndoPossible());
            controller.Undo();
            QCOMPARE(controller.GetPlayerNameModel()->GetPlayerName(3), QStringLiteral("Earlier"));
        }
    }

    // A layout change wraps the same views into the new container's sections; the old sections
    // answer as hidden and ignore calls, and the old container goes.
    // The theme switch reaches both chart panels of the window: each loads its scene again.
    void aThemeSwitchReloadsBothChartScenes() {
        MainWindow w;
        QVERIFY(w.showWithContainerSize(containerSize));
        const auto sceneOf = [&w](const char* section) -> QQuickItem* {
            auto* widget = w.section(QString::fromLatin1(section))
                               ->contentWidget()
                               ->findChild<QQuickWidget*>();
            return widget != nullptr ? widget->rootObject() : nullptr;
        };
        QPointer<QQuickItem> evolution = sceneOf("equityEvolution");
        QPointer<QQuickItem> graph = sceneOf("equityGraph");
        QVERIFY(evolution != nullptr);
        QVERIFY(graph != nullptr);
        ui::styleHelper::applyStyle(ui::styleHelper::Dark);
        QVERIFY(sceneOf("equityEvolution") != nullptr);
        QVERIFY(sceneOf("equityGraph") != nullptr);
        QVERIFY(evolution.isNull() || sceneOf("equityEvolution") != evolution.data());
        QVERIFY(graph.isNull() || sceneOf("equityGraph") != graph.data());
        ui::styleHelper::applyStyle(ui::styleHelper::Light);
        qApp->setStyleSheet(QString());
    }

    void layoutChangesKeepTheViews() {
        MainWindow w;
        QVERIFY(w.showWithContainerSize(containerSize));
        const QStringList names{
            QStringLiteral("boardCards"),      QStringLiteral("boardHitEvaluation"),
            QStringLiteral("equities"),        QStringLiteral("equityTables"),
            QStringLiteral("equityEvolution"), QStringLiteral("equityGraph"),
            QStringLiteral("evTrees"),         QStringLiteral("rangeTrainer")};
        QList<QPointer<QWidget>> views;
        for (const QString& name : names) views << w.section(name)->contentWidget();
        auto oldSection = w.section(QStringLiteral("equities"));
        const auto oldMap = w.docks()->GetDockContentVisibilityStatus();
        QPointer<ui::dock::ContainerWidget> oldContainer = w.container();
        for (int layout : {2, 3, 1}) {
            w.docks()->ApplyLayout(static_cast<LayoutSelectionLayout>(layout));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            MainWindow::settle();
        }
        QVERIFY(oldContainer.isNull());
        QCOMPARE(w.window->centralWidget(), w.container());
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY(!views[i].isNull());
            QCOMPARE(w.section(names[i])->contentWidget(), views[i].data());
            QVERIFY(w.visible(names[i]));
        }
        QVERIFY(!oldSection->isAlive());
        QVERIFY(!w.container()->isSectionContentVisible(oldSection));
        // A map of the old sections changes nothing.
        MenuToolBarControllerVisibilities hideOld;
        for (const auto& [section, visible] : oldMap) hideOld[section] = false;
        w.docks()->SetDockContentVisibilityStatus(hideOld);
        for (const QString& name : names) QVERIFY(w.visible(name));
        QCOMPARE(w.docks()->GetDockContentVisibilityStatus().size(), std::size_t(names.size()));
    }

    // Each standard layout, read through the adapter and the sections' places on screen.
    void layouts_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QList<Expectation>>("expectations");
        QTest::addColumn<QStringList>("inFront");
        using R = Relation;
        QTest::newRow("1: one player column with equity")
            << 1
            << QList<Expectation>{{R::SameArea, "1", "0"},
                                  {R::SameArea, "9", "0"},
                                  {R::Below, "boardCards", "0"},
                                  {R::Below, "equities", "boardCards"},
                                  {R::RightOf, "boardHitEvaluation", "0"},
                                  {R::RightOf, "boardHitEvaluation", "equities"},
                                  {R::SameArea, "equityTables", "boardHitEvaluation"},
                                  {R::SameArea, "equityEvolution", "boardHitEvaluation"},
                                  {R::SameArea, "equityGraph", "boardHitEvaluation"},
                                  {R::SameArea, "evTrees", "boardHitEvaluation"},
                                  {R::SameArea, "rangeTrainer", "boardHitEvaluation"}}
            // Each tab group opens on its first tab: the first player and Board Hit Evaluation.
            << QStringList{QStringLiteral("0"), QStringLiteral("boardCards"),
                           QStringLiteral("equities"), QStringLiteral("boardHitEvaluation")};
        const QList<Expectation> twoPlayers{{R::Below, "1", "0"},
                                            {R::SameArea, "2", "1"},
                                            {R::SameArea, "9", "1"},
                                            {R::Below, "boardCards", "1"},
                                            {R::RightOf, "boardHitEvaluation", "0"},
                                            {R::RightOf, "boardHitEvaluation", "boardCards"},
                                            {R::SameArea, "equityTables", "boardHitEvaluation"},
                                            {R::SameArea, "equityEvolution", "boardHitEvaluation"},
                                            {R::SameArea, "equityGraph", "boardHitEvaluation"},
                                            {R::SameArea, "evTrees", "boardHitEvaluation"},
                                            {R::SameArea, "rangeTrainer", "boardHitEvaluation"}};
        // Each tab group opens on its first tab, Board Hit Evaluation, not on the last added.
        const QStringList twoPlayersInFront{QStringLiteral("0"), QStringLiteral("1"),
                                            QStringLiteral("boardCards"),
                                            QStringLiteral("boardHitEvaluation")};
        // Layout 2: Equities below Board Hit Evaluation; layout 3: a tab beside it.
        QList<Expectation> withEquity = twoPlayers;
        withEquity << Expectation{R::Below, "equities", "boardHitEvaluation"}
                   << Expectation{R::RightOf, "equities", "0"};
        QList<Expectation> withoutEquity = twoPlayers;
        withoutEquity << Expectation{R::SameArea, "equities", "boardHitEvaluation"};
        QTest::newRow("2: two players with equity")
            << 2 << withEquity << (QStringList(twoPlayersInFront) << QStringLiteral("equities"));
        QTest::newRow("3: two players") << 3 << withoutEquity << twoPlayersInFront;
    }
    void layouts() {
        QFETCH(int, layout);
        QFETCH(QList<Expectation>, expectations);
        QFETCH(QStringList, inFront);
        MainWindow w;
        QSignalSpy changed(w.docks(),
                           &ui::MainViewDockController::dockContentVisibilityStatusChanged);
        if (layout != 1) {
            w.docks()->ApplyLayout(static_cast<LayoutSelectionLayout>(layout));
            QCOMPARE(changed.count(), 1);
        }
        QVERIFY(w.showWithContainerSize(containerSize));

        for (const Expectation& e : expectations) {
            const QString a = QString::fromLatin1(e.a);
            const QString b = QString::fromLatin1(e.b);
            switch (e.relation) {
                case Relation::SameArea:
                    QVERIFY2(w.shareArea(a, b), qPrintable(describe(e)));
                    break;
                case Relation::Below: {
                    const QRect ra = w.areaRect(a), rb = w.areaRect(b);
                    QVERIFY2(!w.shareArea(a, b) && ra.top() > rb.bottom() &&
                                 ra.left() < rb.right() && rb.left() < ra.right(),
                             qPrintable(describe(e)));
                    break;
                }
                case Relation::RightOf: {
                    const QRect ra = w.areaRect(a), rb = w.areaRect(b);
                    QVERIFY2(!w.shareArea(a, b) && ra.left() > rb.right(), qPrintable(describe(e)));
                    break;
                }
            }
        }
        for (const QString& name : inFront) QVERIFY2(w.inFront(name), qPrintable(name));

        // Players 0 and 1 shown, 2 to 9 hidden; every feature section shown.
        for (int player = 0; player < 10; ++player) {
            QCOMPARE(w.visible(QString::number(player)), player < 2);
        }
        QCOMPARE(w.docks()->GetUnusedPlayers(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
        const auto visibilities = w.docks()->GetDockContentVisibilityStatus();
        QStringList features;
        for (const auto& [section, visible] : visibilities) {
            features << section->uniqueName();
            QVERIFY2(visible, qPrintable(section->uniqueName()));
        }
        features.sort();
        QCOMPARE(features,
                 (QStringList{QStringLiteral("boardCards"), QStringLiteral("boardHitEvaluation"),
                              QStringLiteral("equities"), QStringLiteral("equityEvolution"),
                              QStringLiteral("equityGraph"), QStringLiteral("equityTables"),
                              QStringLiteral("evTrees"), QStringLiteral("rangeTrainer")}));
        // The menus know the new container's sections.
        QMenu* view = w.menu(QStringLiteral("viewMenu"));
        QVERIFY(MainWindow::entry(view, QStringLiteral("Equities    ")) != nullptr);
        QVERIFY(MainWindow::entry(view, QStringLiteral("Equities    "))->isChecked());
    }

    // The first sizing follows the formula with the splitters' real handle widths: in layout 1
    // the player tabs, Board Cards and Equities share the column's height (a, k, k), in layouts 2
    // and 3 the two players and Board Cards (a, a, k); k = 23 % of the container's height, and the
    // column is 40 pixels narrower than a, whatever the panes below the players need.
    void initialSizing_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("dueWhileHidden");
        QTest::addColumn<bool>("playersHaveHands");
        QTest::newRow("layout 1") << 1 << false << false;
        QTest::newRow("layout 1, players with hands") << 1 << false << true;
        QTest::newRow("layout 2") << 2 << false << false;
        QTest::newRow("layout 3") << 3 << false << false;
        // As on a first start, whose dialogs run before the window shows: the sizing waits for
        // the shown window rather than using the hidden window's height.
        QTest::newRow("layout 1, due while hidden") << 1 << true << false;
        QTest::newRow("layout 2, due while hidden") << 2 << true << false;
    }
    void initialSizing() {
        QFETCH(int, layout);
        QFETCH(bool, dueWhileHidden);
        QFETCH(bool, playersHaveHands);
        MainWindow w;
        if (layout != 1) w.docks()->ApplyLayout(static_cast<LayoutSelectionLayout>(layout));
        if (playersHaveHands) {
            testSupport::replaceRange(*w.controller, 0, "AA,KK");
            testSupport::replaceRange(*w.controller, 1, "QQ,AKs");
        }
        if (dueWhileHidden) {
            QVERIFY(w.waitForSizing());
            QVERIFY(!w.window->isVisible());
        }
        QVERIFY(w.showWithContainerSize(containerSize));
        QSplitter* column = cardColumn(w);
        QVERIFY(column != nullptr);
        QCOMPARE(column->count(), 3);
        QCOMPARE(column->orientation(), Qt::Vertical);
        const int h = containerSize.height();
        const int handles = 2 * column->handleWidth();
        const int k = h * 23 / 100;
        const int a = layout == 1 ? h - handles - 2 * k : (h - handles - k) / 2;
        const QList<int> expected = layout == 1 ? QList<int>{a, k, k} : QList<int>{a, a, k};
        // A new analysis names no player without a hand: nothing was entered yet.
        auto* noHand = w.section(QStringLiteral("equities"))
                           ->contentWidget()
                           ->findChild<QLabel*>(QStringLiteral("noHandMessage"));
        QVERIFY(noHand != nullptr);
        QVERIFY(!noHand->isVisibleTo(noHand->parentWidget()));
        QCOMPARE(column->sizes(), expected);
        // The column is 40 pixels narrower than a; the right-hand sections get the rest.
        auto* outer = ui::dock::findParentSplitter(column->parentWidget());
        QVERIFY(outer != nullptr);
        QCOMPARE(outer->count(), 2);
        QCOMPARE(outer->orientation(), Qt::Horizontal);
        QCOMPARE(outer->sizes().value(0), a - 40);
        QCOMPARE(sum(outer->sizes()), containerSize.width() - outer->handleWidth());
    }

    // Closing stores the arrangement; the next window restores it unchanged and does not size it.
    void arrangementSurvivesARestart() {
        QList<int> columnSizes;
        {
            MainWindow w;
            QVERIFY(w.showWithContainerSize(containerSize));
            w.container()->hideSectionContent(w.section(QStringLiteral("equities")));
            w.docks()->AddNewPlayerRange(4);
            w.docks()->RaiseEVTab();
            QVERIFY(w.inFront(QStringLiteral("evTrees")));
            QSplitter* column = cardColumn(w);
            column->setSizes({300, 500});
            MainWindow::settle();
            columnSizes = column->sizes();
            QVERIFY(w.closeAnswering(QStringLiteral("Discard")));
        }
        QVERIFY(nativeStore().contains(QStringLiteral("mainWindow/advancedDockState")));
        MainWindow w;
        QVERIFY(w.showWithContainerSize(containerSize));
        QVERIFY(!w.visible(QStringLiteral("equities")));
        QVERIFY(w.visible(QStringLiteral("4")));
        QVERIFY(w.visible(QStringLiteral("boardCards")));
        // The stored front tabs win over the first tabs of a fresh arrangement.
        QVERIFY(w.inFront(QStringLiteral("evTrees")));
        QVERIFY(w.inFront(QStringLiteral("4")));
        QCOMPARE(w.docks()->GetUnusedPlayers(), (std::vector<int>{2, 3, 5, 6, 7, 8, 9}));
        QCOMPARE(cardColumn(w)->sizes(), columnSizes);
        // The menus start from the restored state.
        QMenu* view = w.menu(QStringLiteral("viewMenu"));
        QVERIFY(!MainWindow::entry(view, QStringLiteral("Equities    "))->isChecked());
        QMenu* players = w.menu(QStringLiteral("playersMenu"));
        QVERIFY(MainWindow::entry(players, w.names()->GetPlayerName(4))->isChecked());

        // A later layout change is sized again.
        w.docks()->ApplyLayout(LayoutSelectionLayout::OnePlayerWithEquity);
        QVERIFY(w.waitForSizing());
        const int k = containerSize.height() * 23 / 100;
        QCOMPARE(cardColumn(w)->sizes().value(1), k);
    }

    // A stored arrangement that the container cannot take leaves the first layout with the
    // computed sizes.
    void unusableStoredArrangement_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("garbage bytes") << QByteArray("\x01\x02garbage\xff", 11);
        QTest::newRow("empty") << QByteArray();
        // An arrangement of another set of sections carries another version.
        ui::dock::ContainerWidget other;
        for (const char* name : {"0", "boardCards"}) {
            auto section = ui::dock::SectionContent::newSectionContent(
                QString::fromLatin1(name), &other, new QLabel, new QLabel);
            other.addSectionContent(section, nullptr, ui::dock::LeftDropArea);
        }
        QTest::newRow("another version") << other.saveState();
    }
    void unusableStoredArrangement() {
        QFETCH(QByteArray, stored);
        nativeStore().setValue(QStringLiteral("mainWindow/advancedDockState"), stored);
        MainWindow w;
        QVERIFY(w.showWithContainerSize(containerSize));
        QVERIFY(w.shareArea(QStringLiteral("1"), QStringLiteral("0")));
        QVERIFY(w.visible(QStringLiteral("equities")));
        QCOMPARE(w.docks()->GetUnusedPlayers(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
        const int k = containerSize.height() * 23 / 100;
        QCOMPARE(cardColumn(w)->sizes().mid(1), (QList<int>{k, k}));
    }

    // RemovePlayerRange hides the player's own dock only, also when names coincide.
    void removingAPlayerHidesOnlyItsDock_data() {
        QTest::addColumn<QString>("name0");
        QTest::addColumn<QString>("name1");
        QTest::newRow("same name") << "Villain"
                                   << "Villain";
        QTest::newRow("both empty") << ""
                                    << "";
        QTest::newRow("different") << "Hero"
                                   << "Villain";
    }
    void removingAPlayerHidesOnlyItsDock() {
        QFETCH(QString, name0);
        QFETCH(QString, name1);
        MainWindow w;
        w.names()->SetPlayerName(0, name0);
        w.names()->SetPlayerName(1, name1);
        QSignalSpy changed(w.docks(),
                           &ui::MainViewDockController::dockContentVisibilityStatusChanged);
        w.docks()->RemovePlayerRange(0);
        QVERIFY(!w.visible(QStringLiteral("0")));
        QVERIFY(w.visible(QStringLiteral("1")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(w.docks()->GetUnusedPlayers(), (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9}));
        // Adding it again brings it back in front.
        w.docks()->AddNewPlayerRange(0);
        QVERIFY(w.visible(QStringLiteral("0")));
        QVERIFY(w.inFront(QStringLiteral("0")));
    }

    // The rename button asks for the new name; the dock's label and title, the players submenu
    // and the toolbar's player entries follow it.
    void renamingAPlayerFromItsDock_data() {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("accepted") << true << "Hero"
                                  << "Hero";
        QTest::newRow("accepted with an ampersand") << true << "Tom & Jerry"
                                                    << "Tom & Jerry";
        QTest::newRow("accepted with markup") << true << "<b>Bold</b>"
                                              << "<b>Bold</b>";
        // A name of nothing (or only white space) is refused: the old name stays.
        QTest::newRow("accepted empty") << true << ""
                                        << "CO";
        QTest::newRow("accepted white space") << true << " \t  "
                                              << "CO";
        // Stored whole, shown shortened (with the whole name as tooltip).
        QTest::newRow("accepted 300 characters")
            << true << QString(300, QLatin1Char('N')) << QString(300, QLatin1Char('N'));
        QTest::newRow("cancelled") << false << "Hero"
                                   << "CO";
    }
    void renamingAPlayerFromItsDock() {
        QFETCH(bool, accept);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        MainWindow w;
        const QString before = w.names()->GetPlayerName(0);
        QCOMPARE(before, QStringLiteral("CO"));
        emit w.docks()->openRangeManipulationWindowButtonClicked(0);
        auto* window = w.window->findChild<ui::HandRangeManipulationViewController*>(
            QStringLiteral("handRangeManipulationWindow1"));
        QVERIFY(window != nullptr);
        QWidget* title = w.section(QStringLiteral("0"))->titleWidget();
        auto* rename = title->findChild<QPushButton*>(QStringLiteral("renameButton"));
        QVERIFY(rename != nullptr);
        QCOMPARE(rename->toolTip(), QStringLiteral("Rename Player"));
        QString label;
        Qt::TextFormat promptFormat = Qt::AutoText;
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* input = qobject_cast<QInputDialog*>(modal);
            if (input == nullptr) return;
            label = input->labelText();
            for (QLabel* prompt : input->findChildren<QLabel*>())
                promptFormat = prompt->textFormat();
            QCOMPARE(input->textValue(), before);
            input->setTextValue(typed);
            accept ? input->accept() : input->reject();
        });
        rename->click();
        QCOMPARE(label, QStringLiteral("How should CO be called in the future?"));
        QCOMPARE(w.names()->GetPlayerName(0), expected);
        const QString shown = ui::utility::labelHelper::elidedName(expected);
        QVERIFY(shown.size() <= ui::utility::labelHelper::shownNameLength);
        // The dock's title shows the name whole when it fits the room of 16 average characters,
        // else cut in its middle to that room; its tool tip shows it whole (as typed, in lines of
        // a bounded length).
        auto* titleLabel = title->findChild<QLabel*>(QStringLiteral("titleLabel"));
        QVERIFY(titleLabel->text().endsWith(QStringLiteral("    ")));
        const QString labelName = titleLabel->text().chopped(4);
        const QFontMetrics metrics = titleLabel->fontMetrics();
        QVERIFY(metrics.horizontalAdvance(labelName) <= 16 * metrics.averageCharWidth());
        if (labelName != expected) {
            QVERIFY(labelName.contains(QChar(0x2026)));
            QCOMPARE(labelName.front(), expected.front());
            QCOMPARE(labelName.back(), expected.back());
        }
        QString tip = titleLabel->toolTip();
        if (Qt::mightBeRichText(tip)) {
            QTextDocument document;
            document.setHtml(tip);
            tip = document.toPlainText();
        }
        QCOMPARE(tip.remove(QLatin1Char('\n')), expected);
        // The title never asks for more room than a narrow dock (the default layout's, about 300
        // pixels, holds two players' tabs) has: its buttons stay in reach.
        QVERIFY2(title->sizeHint().width() < 250,
                 qPrintable(QString::number(title->sizeHint().width())));
        // Shown as typed, never as markup, here and in the question.
        QCOMPARE(title->findChild<QLabel*>(QStringLiteral("titleLabel"))->textFormat(),
                 Qt::PlainText);
        QCOMPARE(promptFormat, Qt::PlainText);
        QCOMPARE(w.section(QStringLiteral("0"))->title(), shown);
        // Menus show an ampersand of the name rather than taking it as a shortcut.
        const QString shownInMenus = ui::utility::labelHelper::escapeMnemonic(shown);
        QCOMPARE(w.section(QStringLiteral("0"))->dockWidget()->toggleViewAction()->text(),
                 shownInMenus);
        QCOMPARE(MainWindow::entryTexts(w.menu(QStringLiteral("playersMenu"))).value(0),
                 shownInMenus);
        // The tip: the whole name, never read as markup, in lines within the screen.
        QCOMPARE(w.menu(QStringLiteral("playersMenu"))->actions().value(0)->toolTip(),
                 ui::textBounds::wholeToolTip(expected));
        // A window title has no tool tip: it shows the name shortened as the dock does.
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Manipulate ranges of global player ") + shown);
        // Other docks keep their titles.
        QCOMPARE(w.section(QStringLiteral("1"))->title(), w.names()->GetPlayerName(1));
    }

    // A player renamed to a name of the names' full length: his rename, opened again, keeps the
    // dialog and its buttons on the screen; the prompt shows the name cut in its middle and whole
    // in its tool tip, and the line edit holds the whole name.
    void renamingAgainAfterALongNameKeepsThePromptOnTheScreen() {
        MainWindow w;
        const QString name(static_cast<int>(backend::serialization::kMaxNameLength),
                           QLatin1Char('N'));
        w.names()->SetPlayerName(0, name);
        auto* rename = w.section(QStringLiteral("0"))
                           ->titleWidget()
                           ->findChild<QPushButton*>(QStringLiteral("renameButton"));
        QVERIFY(rename != nullptr);
        bool seen = false;
        QRect frame, available;
        QList<QRect> buttons;
        QString shown, tip, preset;
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* input = qobject_cast<QInputDialog*>(modal);
            if (input == nullptr) return;
            seen = true;
            frame = input->frameGeometry();
            available = ui::geometryHelper::screenGeometry(input);
            for (QPushButton* button : input->findChildren<QPushButton*>())
                buttons << QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            auto* prompt = input->findChild<QLabel*>();
            shown = prompt->text();
            tip = prompt->toolTip();
            preset = input->textValue();
            input->reject();
        });
        rename->click();
        QVERIFY(seen);
        QCOMPARE(preset, name);
        QVERIFY2(
            available.contains(frame),
            qPrintable(QStringLiteral("%1 wide on %2").arg(frame.width()).arg(available.width())));
        QCOMPARE(buttons.size(), 2);
        for (const QRect& button : buttons) QVERIFY(available.contains(button));
        QVERIFY(shown.startsWith(QStringLiteral("How should NNN")));
        QVERIFY(shown.endsWith(QStringLiteral("NN be called in the future?")));
        QVERIFY(shown.contains(QChar(0x2026)));
        QCOMPARE(tip.remove(QLatin1Char('\n')),
                 QStringLiteral("How should %1 be called in the future?").arg(name));
        QCOMPARE(w.names()->GetPlayerName(0), name);
    }

    // Each player dock holds that player's range widget, whose window button asks for the
    // player's range manipulation window.
    void playerDocksHoldTheirPlayersWidgets() {
        MainWindow w;
        QSignalSpy asked(w.docks(),
                         &ui::MainViewDockController::openRangeManipulationWindowButtonClicked);
        for (int player = 0; player < 10; ++player) {
            auto* widget = qobject_cast<ui::HandRangeWidgetViewController*>(
                w.section(QString::number(player))->contentWidget());
            QVERIFY(widget != nullptr);
            QCOMPARE(widget->GetPlayerID(), player);
            widget->GetWindowButton()->click();
        }
        QList<int> players;
        for (const auto& arguments : asked) players << arguments.at(0).toInt();
        QCOMPARE(players, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }

    // The EV Trees dock holds the EV/FE view: a document's EV/FE tree shows once it is loaded,
    // and a new document brings back the default tree of the start row.
    void evFeTreeFollowsDocuments() {
        MainWindow w;
        auto* view = w.section(QStringLiteral("evTrees"))->contentWidget();
        auto* evFeView = qobject_cast<ui::EVFEViewController*>(view);
        QVERIFY(evFeView != nullptr);
        auto* d = &ui::EVFEViewControllerPrivate::From(*evFeView);
        auto rows = [d] { return d->treeModel->rowCount(); };
        QCOMPARE(rows(), 11);
        QCOMPARE(w.history()->rowCount(), 1);

        // An edit of the tree (the equity evaluation at the end goes), stored as the scene would.
        d->treeModel->RemoveNode(10);
        QVERIFY(QMetaObject::invokeMethod(d, "storeMemento"));
        QCOMPARE(w.history()->rowCount(), 2);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("edited.cv2"));
        ui::CorvaneFileModel files(w.history());
        files.SaveToFile(path);

        files.CreateNewFile();
        QCOMPARE(rows(), 11);
        files.LoadFromFile(path);
        QCOMPARE(rows(), 10);
        QCOMPARE(d->treeModel->data(d->treeModel->index(9, 0)).toMap().value("type").toString(),
                 QStringLiteral("board"));
        files.CreateNewFile();
        QCOMPARE(rows(), 11);
    }

    // One range manipulation window per player: a second request raises it; its title follows
    // its player's name only; once closed, the next request builds a new one.
    void rangeManipulationWindows() {
        MainWindow w;
        auto request = [&w](int player) {
            emit w.docks()->openRangeManipulationWindowButtonClicked(player);
        };
        auto windowOf = [&w](int player) {
            return w.window->findChild<ui::HandRangeManipulationViewController*>(
                QStringLiteral("handRangeManipulationWindow%1").arg(player + 1));
        };
        auto openWindows = [&w] {
            return w.window->findChildren<ui::HandRangeManipulationViewController*>().size();
        };
        request(3);
        QPointer<ui::HandRangeManipulationViewController> three = windowOf(3);
        QVERIFY(three != nullptr);
        QVERIFY(three->isVisible());
        QCOMPARE(three->GetModelController(),
                 (w.controller->HandRangeModelControllerBegin() + 3)->get());
        QCOMPARE(three->windowTitle(), QStringLiteral("Manipulate ranges of global player MP1"));
        request(3);
        QCOMPARE(openWindows(), 1);
        request(5);
        QCOMPARE(openWindows(), 2);
        QPointer<ui::HandRangeManipulationViewController> five = windowOf(5);
        const QString fiveTitle = five->windowTitle();

        w.names()->SetPlayerName(3, QStringLiteral("Villain"));
        QCOMPARE(three->windowTitle(),
                 QStringLiteral("Manipulate ranges of global player Villain"));
        QCOMPARE(five->windowTitle(), fiveTitle);

        // A completed edit in the window stores the player's range; one that changed nothing
        // stores nothing.
        const auto edit = [range = three->GetModelController()](const char* text) {
            backend::range::HandRange hands;
            backend::range::HandRangeStringManipulator(hands).SetRangeByUserString(text);
            range->ReplaceHands(hands);
        };
        const int rows = w.history()->rowCount();
        edit("QQ+");
        emit three->snapshotRecommended();
        QCOMPARE(w.history()->rowCount(), rows + 1);
        emit three->snapshotRecommended();
        QCOMPARE(w.history()->rowCount(), rows + 1);
        // The window keeps its selection for that row until the row leaves the history.
        const auto* stored = w.controller->GetLatestSnapshot();
        QVERIFY(three->HasUIState(stored));
        edit("22+");
        emit three->snapshotRecommended();
        QVERIFY(three->HasUIState(w.controller->GetLatestSnapshot()));
        QCOMPARE(w.history()->GetSnapshot(w.history()->index(1, 0)), stored);
        w.history()->RemoveSnapshots(w.history()->index(1, 0), w.history()->index(1, 0));
        QVERIFY(!three->HasUIState(stored));
        QVERIFY(three->HasUIState(w.controller->GetLatestSnapshot()));

        QVERIFY(three->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(three.isNull());
        QCOMPARE(openWindows(), 1);
        request(3);
        QVERIFY(windowOf(3) != nullptr);
        QCOMPARE(openWindows(), 2);
        // Undo and redo reach the open windows (each restores its own selection).
        w.controller->Undo();
        w.controller->Redo();

        // Cancelling the question about unsaved work leaves every window open and stores nothing;
        // closing for good closes them.
        QVERIFY(w.history()->rowCount() > 1);
        QVERIFY(!w.closeAnswering(QStringLiteral("Cancel")));
        QCOMPARE(openWindows(), 2);
        QVERIFY(windowOf(3)->isVisible());
        QVERIFY(!nativeStore().contains(QStringLiteral("mainWindow/advancedDockState")));
        QVERIFY(w.closeAnswering(QStringLiteral("Discard")));
        QVERIFY(nativeStore().contains(QStringLiteral("mainWindow/advancedDockState")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(openWindows(), 0);
    }

    // Under the application's style sheet a tab's title is dark when the tab is in front and
    // grey behind, also after the front tab changes.
    void tabTitlesFollowTheFrontTab() {
        ui::styleHelper::applyStyle(ui::styleHelper::Light);
        MainWindow w;
        QVERIFY(w.showWithContainerSize(containerSize));
        const QColor front = QApplication::palette().color(QPalette::Text);
        // The light theme's grey for titles behind the front tab (its palette's dark grey reads
        // at 2.3:1 only on the tab).
        const QColor behind(0x70, 0x70, 0x70);
        QVERIFY(front != behind);
        auto colourOf = [&w](const char* name) {
            auto* label = w.section(QString::fromLatin1(name))
                              ->titleWidget()
                              ->findChild<QLabel*>(QStringLiteral("titleLabel"));
            return label->palette().color(label->foregroundRole());
        };
        const char* right[] = {"equityTables", "equityEvolution"};
        for (int round = 0; round < 4; ++round) {
            const char* raised = right[round % 2];
            const char* other = right[1 - round % 2];
            w.container()->raiseSectionContent(w.section(QString::fromLatin1(raised)));
            MainWindow::settle();
            QVERIFY(w.inFront(QString::fromLatin1(raised)));
            QCOMPARE(colourOf(raised), front);
            QCOMPARE(colourOf(other), behind);
        }
        // The player group opens on its first tab.
        QCOMPARE(colourOf("0"), front);
        QCOMPARE(colourOf("1"), behind);
        qApp->setStyleSheet(QString());
    }

    // "Configure" in the options applies the chosen layout to this window.
    void optionsConfigureAppliesTheLayout() {
        MainWindow w;
        QVERIFY(w.showWithContainerSize(containerSize));
        bool chosen = false;
        testSupport::whenModalAppears([&](QWidget* options) {
            if (qobject_cast<ui::OptionsDialog*>(options) == nullptr) return;
            testSupport::whenModalAppears(
                [&](QWidget* modal) {
                    if (qobject_cast<ui::LayoutSelectionDialog*>(modal) == nullptr) return;
                    auto* picture =
                        modal->findChild<ui::ClickableSvgWidget*>(QStringLiteral("layoutPicture2"));
                    QVERIFY(picture != nullptr);
                    QTest::mouseClick(picture, Qt::LeftButton);
                    modal->findChild<QPushButton*>(QStringLiteral("applyButton"))->click();
                    chosen = true;
                },
                options);
            for (QPushButton* button : options->findChildren<QPushButton*>()) {
                if (button->text() == QLatin1String("Configure")) button->click();
            }
        });
        w.action(QStringLiteral("settingsAction"))->trigger();
        QVERIFY(chosen);
        MainWindow::settle();
        QVERIFY(!w.shareArea(QStringLiteral("1"), QStringLiteral("0")));
        QVERIFY(w.areaRect(QStringLiteral("1")).top() > w.areaRect(QStringLiteral("0")).bottom());
    }

    // The layout dialog opened from the settings marks the layout the docks are in and the theme
    // in force: both chosen in it once, then read back on the next opening, in this window and
    // in the next start's window (the arrangement restored from the settings).
    void optionsConfigureMarksTheCurrentLayoutAndTheme_data() {
        QTest::addColumn<int>("picture");  // the column clicked: layouts 1, 3 and 2
        QTest::addColumn<QString>("theme");
        for (int picture : {0, 1, 2}) {
            for (const char* theme : {"lightButton", "darkButton"}) {
                QTest::newRow(qPrintable(QStringLiteral("picture %1, %2").arg(picture).arg(theme)))
                    << picture << QString::fromLatin1(theme);
            }
        }
    }
    void optionsConfigureMarksTheCurrentLayoutAndTheme() {
        QFETCH(int, picture);
        QFETCH(QString, theme);
        // What the opened dialog marks: the checked radio's column (-1: none, -2: several) and
        // the checked theme button's name.
        struct Marks {
            int column = -1;
            QStringList themes;
        };
        const auto throughTheSettings = [](MainWindow& w,
                                           const std::function<void(QWidget*)>& handle) {
            bool ran = false;
            testSupport::whenModalAppears([&](QWidget* options) {
                if (qobject_cast<ui::OptionsDialog*>(options) == nullptr) return;
                testSupport::whenModalAppears(
                    [&](QWidget* modal) {
                        if (qobject_cast<ui::LayoutSelectionDialog*>(modal) == nullptr) return;
                        handle(modal);
                        ran = true;
                    },
                    options);
                for (QPushButton* button : options->findChildren<QPushButton*>()) {
                    if (button->text() == QLatin1String("Configure")) button->click();
                }
            });
            w.action(QStringLiteral("settingsAction"))->trigger();
            MainWindow::settle();
            return ran;
        };
        const auto marksOf = [](QWidget* modal) {
            Marks marks;
            const QStringList texts = {QStringLiteral("One player widget with equity"),
                                       QStringLiteral("Two player widgets"),
                                       QStringLiteral("Two player widgets with equity")};
            for (QRadioButton* radio : modal->findChildren<QRadioButton*>()) {
                if (!radio->isChecked()) continue;
                marks.column = marks.column == -1 ? int(texts.indexOf(radio->text())) : -2;
            }
            for (const char* name : {"lightButton", "darkButton"}) {
                auto* button = modal->findChild<QPushButton*>(QString::fromLatin1(name));
                if (button != nullptr && button->isChecked()) marks.themes << button->objectName();
            }
            return marks;
        };
        const auto cancel = [](QWidget* modal) {
            modal->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        };

        Marks first;
        Marks again;
        {
            MainWindow w;
            QVERIFY(w.showWithContainerSize(containerSize));
            QVERIFY(throughTheSettings(w, [&](QWidget* modal) {
                first = marksOf(modal);
                QTest::mouseClick(
                    modal->findChild<QWidget*>(QStringLiteral("layoutPicture%1").arg(picture)),
                    Qt::LeftButton);
                modal->findChild<QPushButton*>(theme)->click();
                modal->findChild<QPushButton*>(QStringLiteral("applyButton"))->click();
            }));
            QVERIFY(throughTheSettings(w, [&](QWidget* modal) {
                again = marksOf(modal);
                cancel(modal);
            }));
            w.docks()->SaveSettings();
        }
        // A first start: the docks in layout 1, the light theme.
        QCOMPARE(first.column, 0);
        QCOMPARE(first.themes, QStringList{QStringLiteral("lightButton")});
        QCOMPARE(again.column, picture);
        QCOMPARE(again.themes, QStringList{theme});

        Marks restarted;
        {
            MainWindow w;
            w.docks()->LoadSettings();
            QVERIFY(w.showWithContainerSize(containerSize));
            QVERIFY(throughTheSettings(w, [&](QWidget* modal) {
                restarted = marksOf(modal);
                cancel(modal);
            }));
        }
        QCOMPARE(restarted.column, picture);
        QCOMPARE(restarted.themes, QStringList{theme});
        ui::styleHelper::applyStyle(ui::styleHelper::Light);
    }
};

CORVANE_QTEST_MAIN(MainViewTest)
#include "mainViewTest.moc"
