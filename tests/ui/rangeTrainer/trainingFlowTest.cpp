// A training session from the dashboard to its result, and the report: the verdict over the
// reaction ranges, the answer and continue keys (wherever the focus is, but not into typing), one
// item per key press however long it is held, the end after n items, the score, the return to
// the dashboard when nothing can be dealt, the abort that forgets the session, when sessions are
// written, and the chart points of the report. The random draws are seeded.

#include <QFileDialog>
#include <QJSValue>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "backend/intensiveCalculations/cards.h"
#include "backend/rangeTrainer/trainerTestSupport.h"
#include "backend/serialization/trainerJson.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/qmlScene.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/rangeTrainer/trainingDashboardViewController.h"
#include "ui/view/rangeTrainer/trainingReportSceneInterface.h"
#include "ui/view/rangeTrainer/trainingReportViewController.h"
#include "ui/view/rangeTrainer/trainingTrainingInterimResultViewController.h"
#include "ui/view/rangeTrainer/trainingTrainingResultViewController.h"
#include "ui/view/rangeTrainer/trainingTrainingViewController.h"
#include "ui/view/rangeTrainer/trainingViewController.h"

using namespace trainerTest;
using ui::TrainingDashboardViewController;
using ui::TrainingReportViewController;
using ui::TrainingSessionModel;
using ui::TrainingSetModel;
using ui::TrainingTrainingInterimResultViewController;
using ui::TrainingTrainingResultViewController;
using ui::TrainingTrainingViewController;
using ui::TrainingViewController;
namespace settings = ui::settingsHelper;

namespace {

// Joins sessions to their set: the set built in Flow and the sessions built by hand in the tests
// carry the same identifier.
constexpr char kSet[] = "{set}";

// Hero UTG first-in; AA is raised (answer 1 "raises"), everything else of KK+ folded (answer 2).
TrainingScenario openingScenario(const std::string& identifier) {
    // The third argument fills the range of the raise, the first reaction; node 2 is the fold.
    // With AA raised and KK folded, each hand that can be dealt has its own right answer, so a
    // test can read the hand and pick a right or a wrong button on purpose.
    TrainingScenario scenario = scenarioWith(UTG, {}, "AA");
    setRange(scenario.GetReactionRangeNode(2)->GetRange(), "KK");
    scenario.identifier = identifier;
    return scenario;
}

// A host on its own models with one set of the given scenarios.
struct Flow {
    // Builds the models before the host, because the host works on references to them. The
    // scenarios come in by value and are moved into the set, so a test that still needs its
    // scenario has to keep a copy.
    Flow(ui::MainModelController& controller, std::vector<TrainingScenario> scenarios)
        : sessions(sets) {
        // Empties the model first, so that the set appended below is the one at row 0, the row the
        // tests select.
        sets.SetTrainingSets({});
        auto set = std::make_unique<TrainingSet>();
        set->identifier = kSet;
        set->label = "Opening";
        for (auto& scenario : scenarios) set->trainingScenarios.push_back(std::move(scenario));
        sets.Append(std::move(set));
        host = std::make_unique<TrainingViewController>(controller, sets, sessions);
        host->resize(900, 700);
        host->show();
    }

    // The host shows its current state as the first item of its layout. A transition puts another
    // widget there, so a pointer obtained through state(), button() or label() belongs to the
    // state of that moment and has to be fetched again after each click that moves on.
    QWidget* state() const {
        QLayoutItem* item = host->layout()->itemAt(0);
        return item != nullptr ? item->widget() : nullptr;
    }
    template <typename State>
    State* stateAs() const {
        // Gives null when the state on screen is of another type, and also when there is no state,
        // so comparing the result with nullptr tells which step of the training the host has
        // reached.
        return qobject_cast<State*>(state());
    }
    // Needs a state on screen. The result is null if that state has no button of this name, for
    // instance when an answer button is asked for on the verdict.
    QPushButton* button(const QString& objectName) const {
        return state()->findChild<QPushButton*>(objectName);
    }
    QString label(const QString& objectName) const {
        auto* found = state()->findChild<QLabel*>(objectName);
        return found != nullptr ? found->text() : QStringLiteral("<none>");
    }
    // "Train this" on the set, for a session of n items.
    void train(int n) {
        // startTrainingSession() takes no length, so the number of items goes through the settings
        // and has to be stored before the start.
        settings::memorizeTrainingItemsForSession(n);
        auto* dashboard = stateAs<TrainingDashboardViewController>();
        // A failing QVERIFY returns from train() and not from the test that called it; the failure
        // is recorded, but the test continues with its next line.
        QVERIFY(dashboard != nullptr);
        // Takes the first table found in the dashboard as the list of sets. The row has to be
        // selected before the start, since the call below names no set.
        dashboard->findChildren<QTableView*>().at(0)->selectRow(0);
        dashboard->startTrainingSession();
        QVERIFY(stateAs<TrainingTrainingViewController>() != nullptr);
    }
    // Refers to the session held by the model, so later answers and deals show through it. The
    // reference must not be kept across an abort, which removes the session.
    TrainingSession& session(int row = 0) {
        return *sessions.GetTrainingSession(sessions.index(row, 0));
    }

    // The order of these three members matters: sessions is constructed from sets, and the host
    // uses both. Members are destroyed in reverse, so the host goes first, while the models it
    // refers to still exist.
    TrainingSetModel sets;
    TrainingSessionModel sessions;
    std::unique_ptr<TrainingViewController> host;
};

// A key press as the keyboard sends it, through the application's filters.
void press(QWidget* receiver, int key, bool autoRepeat = false) {
    // sendEvent() delivers before it returns and does not run the event loop, so several presses
    // in a row reach the trainer with nothing processed in between. No release follows, and
    // autoRepeat marks the event as one of a key held down.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(receiver, &event);
}

// The sessions as last written to the settings. The text is empty as long as nothing has been
// written since init() cleared them.
QString storedSessions() {
    return settings::rememberTrainingSessions();
}

// Serializes the sessions in memory to the text expected in the settings. If it equals
// storedSessions(), the last write happened after the last change to the model.
QString modelSessions(const TrainingSessionModel& sessions) {
    return QString::fromStdString(backend::serialization::dumpTrainerJson(
        backend::serialization::toJson(sessions.GetTrainingSessions())));
}

}  // namespace

// The tests share one controller, while each builds its own Flow with fresh models and a fresh
// host. What could leak from one test to the next through the settings is cleared in init().
class TrainingFlowTest : public QObject {
    Q_OBJECT

private slots:
    // The seed source is replaced before the first Flow exists, so each deal in these tests starts
    // from the same seed and a failure can be repeated.
    void initTestCase() {
        testSupport::clearSettings();
        backend::rangeTrainer::setSeedSource([] { return 44u; });
        controller = std::make_unique<ui::MainModelController>();
    }
    // Qt Test calls this before each test function and again before each data row. Without it the
    // sessions written by one row would still be stored in the next, and the check that nothing is
    // written before the result would fail.
    void init() { testSupport::clearSettings(); }
    // The tests' Flow objects are locals and gone by now, so nothing refers to the controller any
    // more when it is released. The empty function then takes the place of the fixed seed.
    void cleanupTestCase() {
        controller.reset();
        backend::rangeTrainer::setSeedSource({});
    }

    // The hand judged is AhAs in each row. The number in brackets is the share in percent with
    // which a range holds the hand: at 50 in both ranges, raising and folding both count as
    // correct, so a share above zero is enough. In the last row neither range holds the hand, and
    // even the raise is wrong.
    void verdictTable_data() {
        QTest::addColumn<QString>("raise");
        QTest::addColumn<QString>("fold");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("correct");
        QTest::newRow("only in RAISE, raised") << "AhAs"
                                               << "" << int(RAISE) << true;
        QTest::newRow("only in RAISE, folded") << "AhAs"
                                               << "" << int(FOLD) << false;
        QTest::newRow("only in RAISE, called") << "AhAs"
                                               << "" << int(CALL) << false;
        QTest::newRow("50 % in both, raised") << "[50]AhAs[/50]"
                                              << "[50]AhAs[/50]" << int(RAISE) << true;
        QTest::newRow("50 % in both, folded") << "[50]AhAs[/50]"
                                              << "[50]AhAs[/50]" << int(FOLD) << true;
        QTest::newRow("in neither") << "KK"
                                    << "QQ" << int(RAISE) << false;
    }
    // Judged through the verdict state on the session's last item (AhAs).
    void verdictTable() {
        QFETCH(QString, raise);
        QFETCH(QString, fold);
        QFETCH(int, chosen);
        QFETCH(bool, correct);
        TrainingScenario scenario = scenarioWith(UTG, {}, raise.toStdString());
        setRange(scenario.GetReactionRangeNode(2)->GetRange(), fold.toStdString());
        scenario.identifier = "{s}";
        // The set holds the plain opening scenario; the ranges under test reach the verdict as a
        // constructor argument. Both scenarios have the identifier {s}, the one the item refers
        // to.
        Flow flow(*controller, {openingScenario("{s}")});
        auto session = std::make_unique<TrainingSession>();
        session->trainingSet = kSet;
        TrainingItem item;
        item.dealtHand = "AhAs";
        item.trainingScenario = "{s}";
        // Starts with the opposite of the expected verdict, so the comparison below passes only if
        // the verdict state really wrote its result into the item.
        item.successful = !correct;
        session->trainingItems.push_back(item);
        flow.sessions.Append(std::move(session));
        // Constructing the state is what judges the answer; no click is needed. It works on the
        // last item of the session at row 0, and the closing 3 and 20 appear in the title as 3/20,
        // although this session holds a single item.
        TrainingTrainingInterimResultViewController verdict(
            *controller, flow.sets, flow.sessions, 0, scenario, static_cast<Action>(chosen), 3, 20);
        QCOMPARE(flow.session().trainingItems.back().successful, correct);
        auto* label = verdict.findChild<QLabel*>("verdict");
        QCOMPARE(label->text(), correct ? QString("Correct answer.") : QString("Wrong answer."));
        QCOMPARE(label->styleSheet(),
                 correct ? QString("color:#00aa00;") : QString("color:#ff0000;"));
        QCOMPARE(label->font().pixelSize(), 30);
        QCOMPARE(verdict.findChild<QLabel*>("title")->text(), QString("Training item 3/20"));
        // An action list longer than the reaction ranges reads the missing range as empty.
        scenario.actionForReactionRangeIndex.push_back(RAISE);
        scenario.actionForReactionRangeIndex.push_back(CHECK);
        // Calls the static check directly, with the hand turned into cards. The CHECK just
        // appended has no range at its index, so the answer has to come out wrong and nothing may
        // be read past the last range.
        QVERIFY(!TrainingTrainingInterimResultViewController::isCorrect(
            scenario, backend::intensiveCalculations::getBoardFromNonSeperatedString("AhAs"),
            CHECK));
    }

    // A whole session of two items: deal, answer by digit, continue by C, result.
    void sessionRunsToItsResult() {
        Flow flow(*controller, {openingScenario("{s}")});
        QVERIFY(QTest::qWaitForWindowExposed(flow.host.get()));
        flow.train(2);
        QCOMPARE(flow.sessions.rowCount(), 1);
        // An item joins the session when it is dealt, not when it is answered: one is there
        // already while the first question is still open.
        QCOMPARE(flow.session().trainingItems.size(), std::size_t(1));
        // A reference into the session's items. Continuing appends the next item and may move the
        // earlier ones, so it is read up to the first answer and the later checks index again.
        const TrainingItem& first = flow.session().trainingItems[0];
        QCOMPARE(first.trainingScenario, std::string("{s}"));
        // The range to train is KK+, and the first character of the hand is the rank of its first
        // card, so A means aces and K means kings.
        QVERIFY(first.dealtHand[0] == 'A' || first.dealtHand[0] == 'K');
        QCOMPARE(flow.label("title"), QString("Training item 1/2"));
        QVERIFY(flow.label("handHistory").contains("<b>UTG to train</b>"));
        QCOMPARE(flow.button("answer1")->text(), QString("raises (1)"));
        QCOMPARE(flow.button("answer1")->toolTip(), QString("raises (Press 1 on your keyboard)"));
        QCOMPARE(flow.button("answer2")->text(), QString("folds (2)"));
        QCOMPARE(flow.button("answer3")->text(), QString("limps (3)"));
        // Answer 1 raises and answer 2 folds, so aces need the first button and kings the second.
        // Choosing by the dealt hand keeps the test independent of what the seed deals.
        const bool aces = first.dealtHand[0] == 'A';
        flow.button(aces ? "answer1" : "answer2")->click();
        // The state has changed by the time click() returns, so the next one can be checked
        // without waiting.
        QVERIFY(flow.stateAs<TrainingTrainingInterimResultViewController>() != nullptr);
        QCOMPARE(flow.label("verdict"), QString("Correct answer."));
        QVERIFY(flow.session().trainingItems[0].successful);
        QCOMPARE(flow.button("continueButton")->text(), QString("Continue... (C)"));
        flow.button("continueButton")->click();
        QCOMPARE(flow.label("title"), QString("Training item 2/2"));
        // Continue has dealt the second item at once, before it is answered.
        QCOMPARE(flow.session().trainingItems.size(), std::size_t(2));
        // The same choice as above turned round: folding aces or raising kings gives the wrong
        // answer that makes the score 1 of 2.
        const bool acesAgain = flow.session().trainingItems[1].dealtHand[0] == 'A';
        flow.button(acesAgain ? "answer2" : "answer1")->click();  // wrong
        QCOMPARE(flow.label("verdict"), QString("Wrong answer."));
        QVERIFY(storedSessions().isEmpty());  // not written before the result
        flow.button("continueButton")->click();
        QVERIFY(flow.stateAs<TrainingTrainingResultViewController>() != nullptr);
        QCOMPARE(
            flow.label("summary"),
            QString("You got <b>1</b> out of <b>2</b> items correct: <b>50.0 %</b> precision."));
        // Reaching the result is what writes the sessions; the text was still empty one click
        // earlier.
        QCOMPARE(storedSessions(), modelSessions(flow.sessions));
        auto* table = flow.state()->findChild<QTableView*>("scenarioTable");
        // Both items come from the same scenario, so the table has one row. Column 0 names the
        // scenario and column 1 gives its share of correct answers: 1 of 2 is 50.0.
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(table->model()->data(table->model()->index(0, 0)).toString(),
                 QString("Train UTG first-in"));
        QCOMPARE(table->model()->data(table->model()->index(0, 1)).toString(), QString("50.0"));
        flow.button("backButton")->click();
        QVERIFY(flow.stateAs<TrainingDashboardViewController>() != nullptr);
    }

    // The shortest session: after its only item, continue has to lead to the result and deal no
    // second one. Whether the answer is right does not matter here, so the button is fixed.
    void oneItemSessionEndsAfterIt() {
        Flow flow(*controller, {openingScenario("{s}")});
        flow.train(1);
        flow.button("answer3")->click();
        flow.button("continueButton")->click();
        QVERIFY(flow.stateAs<TrainingTrainingResultViewController>() != nullptr);
        QCOMPARE(flow.session().trainingItems.size(), std::size_t(1));
    }

    // The share is shown with one decimal: 2 of 3 is 66.66... and becomes 66.7. A session without
    // items has no share, so a dash stands in for the number and there is no division by zero.
    void summaryTexts_data() {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("15 of 20")
            << 15 << 20
            << "You got <b>15</b> out of <b>20</b> items correct: <b>75.0 %</b> precision.";
        QTest::newRow("2 of 3")
            << 2 << 3 << "You got <b>2</b> out of <b>3</b> items correct: <b>66.7 %</b> precision.";
        QTest::newRow("no items")
            << 0 << 0 << "You got <b>0</b> out of <b>0</b> items correct: <b>- %</b> precision.";
    }
    // Through the result state of an older session ("View session"), which writes the sessions
    // again.
    void summaryTexts() {
        QFETCH(int, correct);
        QFETCH(int, total);
        QFETCH(QString, text);
        Flow flow(*controller, {openingScenario("{s}")});
        auto session = std::make_unique<TrainingSession>();
        session->trainingSet = kSet;
        for (int i = 0; i < total; ++i) {
            TrainingItem item;
            item.dealtHand = "AhAs";
            item.trainingScenario = "{s}";
            // Marks the first items as correct, up to the wanted count: for 2 of 3, items 0 and 1
            // are and item 2 is not.
            item.successful = i < correct;
            session->trainingItems.push_back(item);
        }
        flow.sessions.Append(std::move(session));
        // Constructed directly on row 0, without going through the host. The settings were cleared
        // in init(), so the comparison at the end shows that the construction alone wrote the
        // sessions.
        TrainingTrainingResultViewController result(*controller, flow.sets, flow.sessions, 0);
        QCOMPARE(result.findChild<QLabel*>("summary")->text(), text);
        QCOMPARE(storedSessions(), modelSessions(flow.sessions));
    }

    // Digit and C keys click their buttons wherever the focus is, except in a text input; a held
    // or doubled C deals one item.
    void keysAnswerAndContinue() {
        Flow flow(*controller, {openingScenario("{s}")});
        // A top-level window of its own, not a child of the host. Keys sent to its widgets can
        // reach the trainer only if it listens to the whole application.
        QWidget elsewhere;
        auto* otherButton = new QPushButton("other", &elsewhere);
        auto* edit = new QLineEdit(&elsewhere);
        edit->move(0, 40);
        elsewhere.show();
        // QApplication::focusWidget() reports a widget of the active window, so the focus checks
        // below depend on this window being active.
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        flow.train(5);

        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        // The 2 is also an answer key. It has to arrive in the text and leave the question open,
        // as does the 1 typed next.
        QTest::keyClicks(edit, "22+");
        QCOMPARE(edit->text(), QString("22+"));
        QTest::keyClick(edit, Qt::Key_1);
        QCOMPARE(edit->text(), QString("22+1"));
        QVERIFY(flow.stateAs<TrainingTrainingViewController>() != nullptr);

        otherButton->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(otherButton));
        QTest::keyClick(otherButton, Qt::Key_1, Qt::ControlModifier);  // Ctrl held: passes on
        QVERIFY(flow.stateAs<TrainingTrainingViewController>() != nullptr);
        QTest::keyClick(otherButton, Qt::Key_1);
        QVERIFY(flow.stateAs<TrainingTrainingInterimResultViewController>() != nullptr);
        QCOMPARE(flow.session().trainingItems.size(), std::size_t(1));

        // C held down, then pressed again before the event loop runs: one new item.
        press(otherButton, Qt::Key_C);
        // Of the four C presses the first continues. The two repeats and the fresh fourth press
        // must not: the title stays at 2/5 and the session at two items.
        press(otherButton, Qt::Key_C, true);
        press(otherButton, Qt::Key_C, true);
        press(otherButton, Qt::Key_C);
        QVERIFY(flow.stateAs<TrainingTrainingViewController>() != nullptr);
        QCOMPARE(flow.label("title"), QString("Training item 2/5"));
        QCOMPARE(flow.session().trainingItems.size(), std::size_t(2));
        // Lets events that are still queued run. A second continue that was merely postponed would
        // show up here as a third item.
        QTest::qWait(0);
        QCOMPARE(flow.session().trainingItems.size(), std::size_t(2));

        // A held digit answers once.
        press(otherButton, Qt::Key_2);
        // The 2 has already answered, so its repeat and the 1 after it meet the verdict and must
        // not change it.
        press(otherButton, Qt::Key_2, true);
        press(otherButton, Qt::Key_1);
        QVERIFY(flow.stateAs<TrainingTrainingInterimResultViewController>() != nullptr);
        const bool aces = flow.session().trainingItems[1].dealtHand[0] == 'A';
        // Folding is right for kings and wrong for aces. Had the later 1 been taken as the answer,
        // the result would be the opposite.
        QCOMPARE(flow.session().trainingItems[1].successful, !aces);
    }

    // While a modal dialog is open (a file dialog opened from the menu, a message box), the
    // digit and C keys pressed in it, on a widget that takes no typing, answer nothing behind
    // it; once it is closed they work again.
    void keysDoNothingBehindAModalDialog_data() {
        QTest::addColumn<bool>("fileDialog");
        QTest::newRow("file dialog") << true;
        QTest::newRow("message box") << false;
    }
    void keysDoNothingBehindAModalDialog() {
        QFETCH(bool, fileDialog);
        Flow flow(*controller, {openingScenario("{s}")});
        QVERIFY(QTest::qWaitForWindowExposed(flow.host.get()));
        flow.train(5);
        // A QPointer turns null when its widget is deleted. If a key did replace the state, the
        // comparisons below fail, even if a new widget were to land at the same address.
        const QPointer<QWidget> item = flow.state();
        // The checks sit in a callback, which would be skipped without a word if no dialog
        // appeared; this flag makes that a failure.
        bool seen = false;
        // Has to be registered before the dialog opens, because exec() and information() block
        // until the dialog is closed.
        testSupport::whenModalAppears([&](QWidget* modal) {
            seen = true;
            // The file list or the box's text: a click there takes no typing.
            QWidget* inside = fileDialog ? static_cast<QWidget*>(modal->findChild<QListView*>())
                                         : static_cast<QWidget*>(modal->findChild<QLabel*>());
            QVERIFY(inside != nullptr);
            QTest::mouseClick(inside, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            press(inside, Qt::Key_1);
            press(modal, Qt::Key_2);
            press(modal, Qt::Key_C);
            // The item dealt at the start, still unanswered on screen.
            QCOMPARE(flow.state(), item.data());
            QCOMPARE(flow.session().trainingItems.size(), std::size_t(1));
            // Closes the dialog so that the blocking call below returns. QMessageBox is a QDialog
            // too, so this serves both rows.
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        });
        if (fileDialog) {
            QFileDialog dialog(flow.host.get(), QStringLiteral("Open"));
            // The platform's own file dialog is not made of Qt widgets, so there would be no
            // QListView in it to click on.
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.exec();
        } else {
            QMessageBox::information(flow.host.get(), QStringLiteral("Note"),
                                     QStringLiteral("Something to read."));
        }
        QVERIFY(seen);
        QCOMPARE(flow.state(), item.data());
        QCOMPARE(flow.session().trainingItems.size(), std::size_t(1));
        // The same key that did nothing behind the dialog now answers. The number of items stays
        // at one, since answering deals nothing.
        press(flow.host.get(), Qt::Key_1);
        QVERIFY(flow.stateAs<TrainingTrainingInterimResultViewController>() != nullptr);
        QCOMPARE(flow.session().trainingItems.size(), std::size_t(1));
    }

    // The trainer beside a text input in one window, the focus in the text input: typing there
    // goes on, a click on the trainer (on a label) makes its keys work, and after an answer
    // clicked with the mouse the continue key still works (the focus stays on the trainer).
    void aClickOnTheTrainerMakesItsKeysWork() {
        // Declared before flow on purpose. The layout makes the host a child of this window while
        // flow still owns it; flow is destroyed first and the host then leaves its parent. In the
        // other order the window would delete the host and flow would delete it again.
        QWidget window;
        Flow flow(*controller, {openingScenario("{s}")});
        auto* layout = new QVBoxLayout(&window);
        auto* edit = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(flow.host.get());
        window.resize(900, 750);
        window.show();
        // Moving a widget to another parent hides it, so the show() in Flow's constructor no
        // longer counts.
        flow.host->show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        flow.train(5);
        // The focus may be on the host itself or on something inside it. isAncestorOf() is false
        // for the widget itself, hence the two conditions.
        const auto focusOnTrainer = [&flow] {
            QWidget* focus = QApplication::focusWidget();
            return focus != nullptr && (focus == flow.host.get() || flow.host->isAncestorOf(focus));
        };

        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        QTest::keyClick(edit, Qt::Key_1);
        QCOMPARE(edit->text(), QString("1"));
        QVERIFY(flow.stateAs<TrainingTrainingViewController>() != nullptr);

        QTest::mouseClick(flow.state()->findChild<QLabel*>("title"), Qt::LeftButton);
        QVERIFY(focusOnTrainer());
        // Sent to whatever has the focus, as a real keyboard would do. Had the click left the
        // focus in the text input, the 1 would be typed there and the text compared below would be
        // 11.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        QVERIFY(flow.stateAs<TrainingTrainingInterimResultViewController>() != nullptr);
        QCOMPARE(edit->text(), QString("1"));
        QVERIFY(focusOnTrainer());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
        QVERIFY(flow.stateAs<TrainingTrainingViewController>() != nullptr);
        QCOMPARE(flow.label("title"), QString("Training item 2/5"));

        // An answer clicked with the mouse: its button leaves with its state, the focus stays.
        QTest::mouseClick(flow.button("answer1"), Qt::LeftButton);
        QVERIFY(flow.stateAs<TrainingTrainingInterimResultViewController>() != nullptr);
        // The clicked button had the focus and has left the screen with its state. If the focus
        // went on to the text input, the C below would be typed there instead of continuing.
        QVERIFY(focusOnTrainer());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
        QCOMPARE(flow.label("title"), QString("Training item 3/5"));
        QCOMPARE(edit->text(), QString("1"));
        // One item dealt at the start and one for each of the two continues.
        QCOMPARE(flow.session().trainingItems.size(), std::size_t(3));
    }

    void nothingToDealIsToldAtTheDashboard_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("ranges miss the range to train") << 0;
        QTest::newRow("no answer choices") << 1;
    }
    void nothingToDealIsToldAtTheDashboard() {
        QFETCH(int, kind);
        TrainingScenario scenario = openingScenario("{s}");
        if (kind == 0) {
            // The reactions cover AA and KK, while the range to train now runs from QQ down to 22.
            // No hand is in both, so there is none to deal.
            setRange(scenario.GetRangeNodeToTrain()->GetRange(), "QQ-22");
        } else {
            // Three previous actions: a spot the answer buttons cannot serve.
            scenario = scenarioWith(BB, {act(UTG, RAISE, 2.5), act(MP, CALL), act(CO, CALL)});
            // The assignment replaced the whole scenario, its identifier included.
            scenario.identifier = "{s}";
            // Makes sure the spot itself is valid, so that the refusal comes from the missing
            // answer choices and not from an impossible scenario.
            QVERIFY(scenario.IsPossible());
        }
        Flow flow(*controller, {std::move(scenario)});
        // The dashboard says so at once, and records no session.
        QString title;
        // The message appears inside startTrainingSession(), which returns once the box is
        // accepted, so the callback has to be in place before the start.
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            box->accept();
        });
        // Repeats the steps of Flow::train() by hand, because that helper expects the training to
        // begin.
        settings::memorizeTrainingItemsForSession(20);
        auto* dashboard = flow.stateAs<TrainingDashboardViewController>();
        QVERIFY(dashboard != nullptr);
        dashboard->findChildren<QTableView*>().at(0)->selectRow(0);
        dashboard->startTrainingSession();
        QCOMPARE(title, QString("Nothing to train"));
        // Compares the pointers: the dashboard has to be the very same widget, not a new one after
        // a short visit to the training.
        QCOMPARE(flow.stateAs<TrainingDashboardViewController>(), dashboard);
        QCOMPARE(flow.sessions.rowCount(), 0);
    }

    void abortForgetsTheSession_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void abortForgetsTheSession() {
        QFETCH(bool, confirm);
        Flow flow(*controller, {openingScenario("{s}")});
        // An older session without items. The new one has an item as soon as it starts, so the
        // empty list tells after the abort which of the two was kept.
        auto older = std::make_unique<TrainingSession>();
        older->trainingSet = kSet;
        flow.sessions.Append(std::move(older));
        flow.train(5);
        QCOMPARE(flow.sessions.rowCount(), 2);
        // Answers first, so the abort is asked for on the verdict, with a result that would be
        // lost.
        flow.button("answer1")->click();
        QString title;
        QString text;
        testSupport::whenModalAppears([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            text = box->text();
            // C while the question is open does not continue behind it.
            press(box, Qt::Key_C);
            box->button(confirm ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        flow.button("abortButton")->click();
        QCOMPARE(title, QString("Do you really want to abort this session?"));
        QCOMPARE(text, QString("Do you really want to abort this training session? All results "
                               "will be forgotten."));
        if (confirm) {
            QVERIFY(flow.stateAs<TrainingDashboardViewController>() != nullptr);
            QCOMPARE(flow.sessions.rowCount(), 1);
            QVERIFY(flow.session(0).trainingItems.empty());  // the older session stays
        } else {
            QVERIFY(flow.stateAs<TrainingTrainingInterimResultViewController>() != nullptr);
            QCOMPARE(flow.sessions.rowCount(), 2);
            // The keys work again.
            press(flow.button("continueButton"), Qt::Key_C);
            // The second item and not the third: the C pressed while the question was open has
            // dealt nothing.
            QCOMPARE(flow.label("title"), QString("Training item 2/5"));
        }
    }

    // The report of a set's sessions: written sessions, the chart's points from its dataset.
    void reportShowsTheSessions() {
        Flow flow(*controller, {openingScenario("{s}")});
        // Correct answers out of ten for each session, giving the chart 80, 50 and 100 percent.
        const int correct[] = {8, 5, 10};
        for (int c : correct) {
            auto session = std::make_unique<TrainingSession>();
            session->trainingSet = kSet;
            for (int i = 0; i < 10; ++i) {
                TrainingItem item;
                item.dealtHand = i % 2 == 0 ? "AhAs" : "KdKc";
                item.trainingScenario = "{s}";
                item.successful = i < c;
                session->trainingItems.push_back(item);
            }
            flow.sessions.Append(std::move(session));
        }
        auto* dashboard = flow.stateAs<TrainingDashboardViewController>();
        dashboard->findChildren<QTableView*>().at(0)->selectRow(0);
        QPushButton* report = nullptr;
        // The button is found by its visible text, so changing that text breaks this search.
        for (auto* b : dashboard->findChildren<QPushButton*>()) {
            if (b->text() == "View report") report = b;
        }
        report->click();
        QVERIFY(flow.stateAs<TrainingReportViewController>() != nullptr);
        // Opening the report writes the sessions, as the result state does.
        QCOMPARE(storedSessions(), modelSessions(flow.sessions));
        auto* chart = flow.state()->findChild<QQuickWidget*>("successChart");
        // The root object is null when the QML scene failed to load.
        QVERIFY(chart->rootObject() != nullptr);
        auto* requests = flow.state()->findChild<ui::TrainingReportSceneInterface*>();
        QVERIFY(requests != nullptr);
        QCOMPARE(requests->unhandledSignals(), QStringList());
        auto* canvas = chart->rootObject()->findChild<QQuickItem*>("rangeTrainerChart");
        const QJSValue data = canvas->property("chartData").value<QJSValue>();
        const QJSValue points = data.property("datasets").property(0).property("data");
        QCOMPARE(points.property("length").toInt(), 3);
        // Each point has the session's number, counted from 1, as x and its percentage of correct
        // answers as y.
        const double expected[][2] = {{1, 80}, {2, 50}, {3, 100}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(points.property(i).property("x").toNumber(), expected[i][0]);
            QCOMPARE(points.property(i).property("y").toNumber(), expected[i][1]);
        }
        auto* table = flow.state()->findChild<QTableView*>("scenarioTable");
        // All 30 items belong to one scenario: 8 + 5 + 10 = 23 correct, which is 76.66... percent
        // and shown as 76.7.
        QCOMPARE(table->model()->data(table->model()->index(0, 1)).toString(), QString("76.7"));
        QCOMPARE(flow.label("title"), QString("Training reports"));
        flow.button("backButton")->click();
        QVERIFY(flow.stateAs<TrainingDashboardViewController>() != nullptr);
    }

    // The session axis of the report leaves room around the sessions: one session (every new
    // user's first report) stands inside a real range, and the first and last points are drawn
    // whole; only the session numbers are labelled.
    void reportAxisLeavesRoomAroundTheSessions_data() {
        // One session is the edge case: its first and last number are both 1, so an axis drawn
        // exactly from first to last would have no width.
        QTest::addColumn<int>("sessions");
        QTest::newRow("one session") << 1;
        QTest::newRow("three sessions") << 3;
    }
    void reportAxisLeavesRoomAroundTheSessions() {
        QFETCH(int, sessions);
        Flow flow(*controller, {openingScenario("{s}")});
        for (int n = 0; n < sessions; ++n) {
            auto session = std::make_unique<TrainingSession>();
            session->trainingSet = kSet;
            TrainingItem item;
            item.dealtHand = "AhAs";
            item.trainingScenario = "{s}";
            item.successful = n % 2 == 0;
            session->trainingItems.push_back(item);
            flow.sessions.Append(std::move(session));
        }
        auto* dashboard = flow.stateAs<TrainingDashboardViewController>();
        dashboard->findChildren<QTableView*>().at(0)->selectRow(0);
        for (auto* b : dashboard->findChildren<QPushButton*>()) {
            if (b->text() == "View report") b->click();
        }
        QVERIFY(flow.stateAs<TrainingReportViewController>() != nullptr);
        auto* chart = flow.state()->findChild<QQuickWidget*>("successChart");
        QVERIFY(QTest::qWaitForWindowExposed(chart->window()));
        QQuickItem* scene = chart->rootObject();
        auto* canvas = scene->findChild<QQuickItem*>("rangeTrainerChart");
        const QJSValue data = canvas->property("chartData").value<QJSValue>();
        QCOMPARE(data.property("datasets").property(0).property("data").property("length").toInt(),
                 sessions);

        // The options: a range reaching beyond 1 and n.
        const QJSValue ticks = canvas->property("chartOptions")
                                   .value<QJSValue>()
                                   .property("scales")
                                   .property("xAxes")
                                   .property(0)
                                   .property("ticks");
        QVERIFY2(ticks.property("min").toNumber() < 1.0, "no room before the first session");
        QVERIFY2(ticks.property("max").toNumber() > sessions, "no room after the last session");

        // The chart as drawn: its x scale, the pixels of the first and last point and the labels.
        QJSValue scale;
        // The chart object may not exist yet when the window is exposed, so this polls while
        // events are processed. The assignment inside the condition keeps the scale that was found
        // for the checks below.
        QTRY_VERIFY(
            (scale = canvas->property("jsChart").value<QJSValue>().property("scales").property(
                 "x-axis-1"))
                .isObject());
        const double left = scale.property("left").toNumber();
        const double right = scale.property("right").toNumber();
        // Guards the pixel checks: on a scale squeezed to almost nothing they would say little
        // about the drawing.
        QVERIFY(right - left > 50);
        QJSValue toPixel = scale.property("getPixelForValue");
        const double radius = 3;  // the points' default radius
        // The function was taken off its object, so the scale has to be passed along as its this
        // value.
        const double first = toPixel.callWithInstance(scale, {QJSValue(1)}).toNumber();
        const double last = toPixel.callWithInstance(scale, {QJSValue(sessions)}).toNumber();
        // The whole circle has to lie inside the scale, not just its centre: with the left edge at
        // 40 and a radius of 3, the centre must be beyond 43.
        QVERIFY2(first - radius > left,
                 qPrintable(QString("first point at %1, scale from %2").arg(first).arg(left)));
        QVERIFY2(last + radius < right,
                 qPrintable(QString("last point at %1, scale to %2").arg(last).arg(right)));
        QStringList labels;
        const QJSValue shown = scale.property("ticks");
        for (int i = 0; i < shown.property("length").toInt(); ++i) {
            const QString label = shown.property(i).toString();
            // The ticks in the room on either side may carry an empty label. Those are skipped,
            // and what remains has to be exactly 1 to n.
            if (!label.isEmpty()) labels << label;
        }
        QStringList expected;
        for (int n = 1; n <= sessions; ++n) expected << QString::number(n);
        QCOMPARE(labels, expected);
    }

private:
    // Each Flow passes it on by reference, so it has to outlive them all; it lives from
    // initTestCase() to cleanupTestCase().
    std::unique_ptr<ui::MainModelController> controller;
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included below, after the definition.
CORVANE_QTEST_MAIN(TrainingFlowTest)
#include "trainingFlowTest.moc"
