// Two running copies of the program on one home folder, each a process of its own driven line by
// line: what the user builds and the program stores whole (the range tree, the board-hit schemas,
// the training results) is never overwritten without a word once the other copy changed it, an
// unchanged copy takes the other's value, both changed ask the user, and a copy's auto-save is
// recovered only once that copy no longer runs.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "backend/range/tree/tree.h"
#include "backend/rangeTrainer/trainingScenario.h"
#include "backend/serialization/trainerJson.h"
#include "mainViewTestSupport.h"
#include "support/qtTestMain.h"
#include "support/sourceRoot.h"
#include "ui/controller/mainView/menuToolBarControllerPrivate.h"
#include "ui/model/boardHit/boardHitGroupSchemaModel.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/file/corvaneFileModel.h"
#include "ui/model/handRange/customRangeTreeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/rangeTrainer/trainingSessionModel.h"
#include "ui/model/rangeTrainer/trainingSetModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/rangeTrainer/trainingDashboardViewController.h"

using mainViewTest::MainWindow;

namespace {

constexpr char copyRoleVariable[] = "CORVANE_TWO_COPIES_ROLE";
constexpr char copyRootVariable[] = "CORVANE_TWO_COPIES_ROOT";

// ----- The running copy (a child process) -----

void copySay(const QByteArray& line) {
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray copyHear() {
    char buffer[4096];
    if (std::fgets(buffer, sizeof buffer, stdin) == nullptr) std::_Exit(3);
    return QByteArray(buffer).trimmed();
}

QString copySchemaLabels(const MainWindow& w) {
    const ui::BoardHitGroupSchemaModel& schemas = *w.controller->GetBoardHitGroupSchemaModel();
    QStringList labels;
    for (const auto& schema : schemas.GetSchemas()) labels << schema.label;
    return labels.join(QLatin1Char(','));
}

int copyRangeCount(const QString& text) {
    return text.count(QStringLiteral("<range "));
}

// The ranges of the copy's own tree, as it shows it.
int copyShownRanges(const MainWindow& w, const QString& root) {
    const QString file =
        root + QStringLiteral("/shown-%1.cvt").arg(QCoreApplication::applicationPid());
    ui::CustomRangeTreeModelController& personal =
        *w.controller->GetCustomRangeTreeModelController();
    if (!personal.GetCustomRangeTreeModel()->ExportTree(file)) return -1;
    QFile shown(file);
    if (!shown.open(QIODevice::ReadOnly)) return -1;
    const int ranges = copyRangeCount(QString::fromUtf8(shown.readAll()));
    shown.remove();
    return ranges;
}

// What the platform tells the application when the user comes back to one of its windows (the
// window, or a message box of the copy, takes the focus).
void copyComeBack() {
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        emit application->applicationStateChanged(Qt::ApplicationActive);
    QCoreApplication::processEvents();
}

// The start times of the copy's training sessions and the labels of its sets, as its trainer
// shows them.
QByteArray copyTrainer(const MainWindow& w) {
    QStringList dates;
    for (const auto& session : w.controller->GetTrainingSessionModel()->GetTrainingSessions())
        dates << QString::fromStdString(session->dateTime);
    QStringList labels;
    for (const auto& set : w.controller->GetTrainingSetModel()->GetTrainingSets())
        labels << QString::fromStdString(set->label);
    return "sessions " + dates.join(QLatin1Char(',')).toUtf8() + " sets " +
           labels.join(QLatin1Char(',')).toUtf8();
}

// When this process was started as a running copy, takes the test's home folder and stores and
// plays the commands of its standard input, one a line, answering each with a line:
//   start          opens the main window                        -> "title <window title>"
//   clone <name>   clones "Default" as <name>, stores the list  -> "schemas <labels>"
//   import <file>  imports a range-tree file, as the range window -> "ranges <shown ranges>"
//   sync           brings the tree together with the store      -> "ranges <shown ranges>"
//   activate       the user comes back to the copy's window       -> "ranges <shown ranges>"
//   schemas        the labels of the schema list it shows       -> "schemas <labels>"
//   train <time>   trains a session started at <time> up to its result page -> "trained"
//   set <label>    adds a training set, as its editor stores it   -> "stored"
//   dashboard      opens the trainer's dashboard   -> "sessions <start times> sets <labels>"
//   autosave       auto-saves                                    -> "autosaved"
//   open <file>    opens an analysis document                    -> "title <window title>"
//   board <cards>  sets the board, as a click on the cards would -> "title <window title>"
//   save           File > Save (Save as answers "saved-as.cv2" in the root) -> "title <title>"
//   commit fails   the next saves' commits fail                  -> "commits fail"
//   back           the user comes back to the copy's window, nothing waited for -> "back"
//   quit           closes the window and ends                    -> "quit"
// A message box says "asked <title>|<text>" and waits for "answer <standard button>"; while it is
// open, "activate" brings the user back to the copy's window -> "activated".
void runCopyIfAsked() {
    if (qgetenv(copyRoleVariable).isEmpty()) return;
    const QString root = QString::fromLocal8Bit(qgetenv(copyRootVariable));
    const QString own = testSupport::isolatedFolder();
    qputenv("HOME", QFile::encodeName(root + "/home"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + "/cache"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root + "/settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + "/settings");
    ui::dialogHelper::setMessageAnswer([](const ui::dialogHelper::MessageRequest& request) {
        QString text = request.text;
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        copySay("asked " + request.title.toUtf8() + "|" + text.toUtf8());
        for (;;) {
            const QByteArray answer = copyHear();
            if (answer != "activate") return answer.mid(7).toInt();
            copyComeBack();
            copySay("activated");
        }
    });
    ui::dialogHelper::setFileDialogAnswer([root](const ui::dialogHelper::FileDialogRequest&) {
        return root + QStringLiteral("/saved-as.cv2");
    });
    std::unique_ptr<MainWindow> w;
    for (;;) {
        const QByteArray line = copyHear();
        if (line == "start") {
            w = std::make_unique<MainWindow>();
            MainWindow::settle();
            copySay("title " + w->window->windowTitle().toUtf8());
        } else if (line.startsWith("clone ")) {
            ui::BoardHitGroupSchemaModel& schemas = *w->controller->GetBoardHitGroupSchemaModel();
            schemas.CopyAndAppend(schemas.index(0));
            schemas.setData(schemas.index(schemas.rowCount() - 1), QString::fromUtf8(line.mid(6)),
                            ui::BoardHitGroupSchemaModel::LabelRole);
            // What the schema dialog does when it closes.
            schemas.StoreInSettings();
            copySay("schemas " + copySchemaLabels(*w).toUtf8());
        } else if (line == "schemas") {
            copySay("schemas " + copySchemaLabels(*w).toUtf8());
        } else if (line.startsWith("import ")) {
            ui::CustomRangeTreeModelController& personal =
                *w->controller->GetCustomRangeTreeModelController();
            const auto error = personal.GetCustomRangeTreeModel()->ImportTreeFromFile(
                QString::fromUtf8(line.mid(7)));
            if (error) copySay("import failed: " + QByteArray::fromStdString(*error));
            personal.StoreState(QStringLiteral("file imported"));
            MainWindow::settle();
            copySay("ranges " + QByteArray::number(copyShownRanges(*w, root)));
        } else if (line == "sync") {
            w->controller->GetCustomRangeTreeModelController()->SyncWithStore();
            copySay("ranges " + QByteArray::number(copyShownRanges(*w, root)));
        } else if (line == "activate") {
            copyComeBack();
            MainWindow::settle();
            copySay("ranges " + QByteArray::number(copyShownRanges(*w, root)));
        } else if (line.startsWith("train ")) {
            // What the dashboard does when a training starts, and the result page at its end.
            ui::TrainingSessionModel& sessions = *w->controller->GetTrainingSessionModel();
            auto session = std::make_unique<backend::rangeTrainer::TrainingSession>();
            session->dateTime = line.mid(6).toStdString();
            sessions.Append(std::move(session));
            sessions.StoreToSettings();
            sessions.WaitForStoredSessions();
            copySay("trained");
        } else if (line.startsWith("set ")) {
            ui::TrainingSetModel& sets = *w->controller->GetTrainingSetModel();
            auto set = std::make_unique<backend::rangeTrainer::TrainingSet>();
            set->identifier = line.mid(4).toStdString();
            set->label = set->identifier;
            sets.Append(std::move(set));
            sets.StoreToSettings();
            copySay("stored");
        } else if (line == "dashboard") {
            ui::TrainingDashboardViewController dashboard(
                *w->controller, *w->controller->GetTrainingSetModel(),
                *w->controller->GetTrainingSessionModel());
            copySay(copyTrainer(*w));
        } else if (line == "autosave") {
            QMetaObject::invokeMethod(ui::MenuToolBarControllerPrivate::From(w->menus()),
                                      "autoSave");
            ui::MenuToolBarControllerPrivate::From(w->menus())->fileModel->WaitForAutoSave();
            copySay("autosaved");
        } else if (line.startsWith("open ")) {
            QMetaObject::invokeMethod(ui::MenuToolBarControllerPrivate::From(w->menus()),
                                      "loadFile", Q_ARG(QString, QString::fromUtf8(line.mid(5))));
            copySay("title " + w->window->windowTitle().toUtf8());
        } else if (line.startsWith("board ")) {
            w->controller->GetCardsModel()->RestoreCards(QString::fromUtf8(line.mid(6)), QString());
            w->controller->StoreCardsState();
            copySay("title " + w->window->windowTitle().toUtf8());
        } else if (line == "back") {
            copyComeBack();
            copySay("back");
        } else if (line == "commit fails") {
            // The next saves' commits fail, as on a device that refuses the rename.
            ui::dialogHelper::setCommitAnswer([](QSaveFile& file) {
                file.cancelWriting();
                return file.commit();
            });
            copySay("commits fail");
        } else if (line == "save") {
            w->action(QStringLiteral("saveFileAction"))->trigger();
            copySay("title " + w->window->windowTitle().toUtf8());
        } else if (line == "quit") {
            w->window->close();
            w.reset();
            copySay("quit");
            QDir(own).removeRecursively();
            std::_Exit(0);
        } else {
            copySay("unknown " + line);
        }
    }
}

// ----- The test's side -----

// A running copy on the test's home folder and stores.
class RunningCopy {
public:
    RunningCopy() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(copyRoleVariable), QStringLiteral("copy"));
        environment.insert(QString::fromLatin1(copyRootVariable), testSupport::isolatedFolder());
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments;
#ifdef CORVANE_QTEST_SHARED_MAIN
        arguments << QStringLiteral("TwoCopiesTest");
#endif
        process_.start(QCoreApplication::applicationFilePath(), arguments);
        started_ = testSupport::waitForChildStarted(process_);
    }
    ~RunningCopy() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        testSupport::waitForChildEnd(process_);
    }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    bool started() const {
        return started_;
    }

    // Sends the line and returns the copy's answer.
    QByteArray tell(const QByteArray& line) {
        process_.write(line + "\n");
        return next();
    }
    // The copy's next line; empty when it ended without one.
    QByteArray next() {
        return testSupport::waitForChildLine(process_);
    }
    // Quits the copy (answering nothing) and waits for its end.
    bool quit() {
        const QByteArray said = tell("quit");
        if (said != "quit") {
            qWarning().noquote() << "the copy said" << said;
            return false;
        }
        return testSupport::waitForChildEnd(process_) && process_.exitCode() == 0;
    }
    // Ends the copy without its shut-down.
    void kill() {
        process_.kill();
        testSupport::waitForChildEnd(process_);
    }

private:
    QProcess process_;
    bool started_ = false;
};

// Both copies started, each with its window open.
bool startBoth(RunningCopy& first, RunningCopy& second) {
    return first.started() && second.started() && first.tell("start").startsWith("title ") &&
           second.tell("start").startsWith("title ");
}

QString storedSchemaLabels() {
    const auto stored = ui::settingsHelper::storedBoardHitSchemas();
    if (!stored) return QString();
    QStringList labels;
    for (const auto& schema : ui::importGroupSchemasFromJson(stored->toStdString()))
        labels << schema.label;
    return labels.join(QLatin1Char(','));
}

int storedRanges() {
    return copyRangeCount(ui::settingsHelper::customRangeTree());
}

// The start times of the stored training sessions.
QString storedSessions() {
    QFile file(ui::settingsHelper::trainingSessionsFile());
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<none>");
    QStringList dates;
    for (const auto& session :
         backend::serialization::readTrainingSessions(file.readAll().toStdString(), {}))
        dates << QString::fromStdString(session->dateTime);
    return dates.join(QLatin1Char(','));
}

// A range-tree file of the given number of ranges in one folder; its path.
QString rangeTreeFile(const QString& name, int ranges) {
    const QString path = testSupport::isolatedFolder() + QLatin1Char('/') + name + ".cvt";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write("<CorvaneTree version=\"2.0\">\n\t<folder name=\"" + name.toUtf8() + "\">\n");
    for (int range = 0; range < ranges; ++range) {
        file.write("\t\t<range name=\"" + name.toUtf8() + QByteArray::number(range) +
                   "\" text=\"22+\" usesColor=\"false\" exclusive=\"false\"/>\n");
    }
    file.write("\t</folder>\n</CorvaneTree>\n");
    return path;
}

// The settings of a start that opens no dialog of its own and does not auto-save by itself.
void quietHome() {
    testSupport::clearSettings();
    ui::settingsHelper::memorizeLayoutFirstShown(true);
    ui::settingsHelper::memorizeLastShownReleaseNotesVersionNumber(QVersionNumber(2, 3, 1));
    ui::settingsHelper::memorizeUserAskedForCorvane1TreeImport(true);
    ui::settingsHelper::memorizeAutoSaveSeconds(86400);
    ui::settingsHelper::memorizeAutoSaveDeleted();
    QDir data(ui::settingsHelper::writablePath());
    for (const QString& name :
         data.entryList({QStringLiteral("autosave*"), QStringLiteral("*.cvt")}, QDir::Files))
        data.remove(name);
}

const QString dash = QStringLiteral(" \u2014 Corvane2");

// Both copies started, each showing the document of the name in the test's folder (a new copy
// of the golden document); the document's path, empty when a step failed.
QString bothOpen(RunningCopy& first, RunningCopy& second, const QString& name) {
    const QString document = testSupport::isolatedFolder() + QLatin1Char('/') + name;
    QFile::remove(document);
    const QByteArray titled = "title " + (name + dash).toUtf8();
    const bool open =
        QFile::copy(testSupport::sourceFile(CORVANE_DOCUMENTS_DIR "/golden.cv2"), document) &&
        startBoth(first, second) && first.tell("open " + QFile::encodeName(document)) == titled &&
        second.tell("open " + QFile::encodeName(document)) == titled;
    return open ? document : QString();
}

}  // namespace

class TwoCopiesTest : public QObject {
    Q_OBJECT

public:
    // Started again by the tests, the executable plays a running copy.
    TwoCopiesTest() { runCopyIfAsked(); }

private slots:
    void init() { quietHome(); }

    // Each copy clones a schema: the second store finds the first copy's list and asks. Both
    // orders of quitting keep what the user chose; a copy that quits after the other stored does
    // not write its own older list again.
    void schemasClonedInBothCopies_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("firstQuitsFirst");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("secondShows");
        const QString both = QStringLiteral("Default,Custom,S1,S2");
        QTest::newRow("both, 1 then 2") << int(QMessageBox::SaveAll) << true << both << both;
        QTest::newRow("both, 2 then 1") << int(QMessageBox::SaveAll) << false << both << both;
        QTest::newRow("theirs, 1 then 2")
            << int(QMessageBox::Discard) << true << "Default,Custom,S1"
            << "Default,Custom,S1";
        QTest::newRow("mine, 2 then 1") << int(QMessageBox::Save) << false << "Default,Custom,S2"
                                        << "Default,Custom,S2";
    }
    void schemasClonedInBothCopies() {
        QFETCH(int, answer);
        QFETCH(bool, firstQuitsFirst);
        QFETCH(QString, kept);
        QFETCH(QString, secondShows);
        RunningCopy first;
        RunningCopy second;
        QVERIFY(startBoth(first, second));
        QCOMPARE(first.tell("clone S1"), QByteArray("schemas Default,Custom,S1"));
        const QByteArray asked = second.tell("clone S2");
        QVERIFY2(asked.startsWith("asked Changed in another Corvane|"), asked.constData());
        QVERIFY2(asked.contains("the board-hit schemas"), asked.constData());
        QCOMPARE(second.tell("answer " + QByteArray::number(answer)),
                 "schemas " + secondShows.toUtf8());
        QCOMPARE(storedSchemaLabels(), kept);
        // The first copy shows what is stored once it writes again, and quits without a word.
        RunningCopy* order[] = {&first, &second};
        if (!firstQuitsFirst) std::swap(order[0], order[1]);
        QVERIFY(order[0]->quit());
        QCOMPARE(storedSchemaLabels(), kept);
        QVERIFY(order[1]->quit());
        QCOMPARE(storedSchemaLabels(), kept);
    }

    // One copy imports a large range tree and quits; the other, untouched, takes the stored tree
    // when it syncs and quits without writing its own older one.
    void importInOneCopyOutlivesTheOthersQuit() {
        RunningCopy first;
        RunningCopy second;
        QVERIFY(startBoth(first, second));
        const int builtIn = storedRanges();
        QCOMPARE(builtIn, 11);
        const QByteArray imported =
            first.tell("import " + QFile::encodeName(rangeTreeFile("imported", 600)));
        QVERIFY2(imported.startsWith("ranges "), imported.constData());
        const int ranges = imported.mid(7).toInt();
        QVERIFY(ranges >= 600);
        QCOMPARE(storedRanges(), ranges);
        QVERIFY(first.quit());
        // The untouched copy shows the imported tree, without a question.
        QCOMPARE(second.tell("sync"), "ranges " + QByteArray::number(ranges));
        QVERIFY(second.quit());
        QCOMPARE(storedRanges(), ranges);
    }

    // Both copies import a tree: the second store asks; keeping both puts the second copy's tree
    // into a range-tree file the message names.
    void treeChangedInBothCopies_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("keptAside");
        QTest::addColumn<bool>("secondsStored");
        QTest::newRow("theirs") << int(QMessageBox::Discard) << false << false;
        QTest::newRow("mine") << int(QMessageBox::Save) << false << true;
        QTest::newRow("both") << int(QMessageBox::SaveAll) << true << false;
    }
    void treeChangedInBothCopies() {
        QFETCH(int, answer);
        QFETCH(bool, keptAside);
        QFETCH(bool, secondsStored);
        RunningCopy first;
        RunningCopy second;
        QVERIFY(startBoth(first, second));
        const QByteArray firstRanges =
            first.tell("import " + QFile::encodeName(rangeTreeFile("first", 300)));
        QVERIFY2(firstRanges.startsWith("ranges "), firstRanges.constData());
        const QByteArray asked =
            second.tell("import " + QFile::encodeName(rangeTreeFile("second", 40)));
        QVERIFY2(asked.startsWith("asked Changed in another Corvane|"), asked.constData());
        QVERIFY2(asked.contains("the range tree"), asked.constData());
        QByteArray said = second.tell("answer " + QByteArray::number(answer));
        QString keptFile;
        if (keptAside) {
            QVERIFY2(said.startsWith("asked Range tree kept|"), said.constData());
            const QRegularExpressionMatch named =
                QRegularExpression(QStringLiteral("in the file (\\S+\\.cvt)"))
                    .match(QString::fromUtf8(said));
            QVERIFY2(named.hasMatch(), said.constData());
            keptFile = named.captured(1);
            said = second.tell("answer " + QByteArray::number(QMessageBox::Ok));
        }
        QVERIFY2(said.startsWith("ranges "), said.constData());
        const int secondRanges = said.mid(7).toInt();
        QCOMPARE(storedRanges(), secondsStored ? secondRanges : firstRanges.mid(7).toInt());
        if (keptAside) {
            // The kept file holds the second copy's ranges and imports as any range-tree file.
            QFile kept(keptFile);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(kept.readAll());
            QVERIFY(text.contains(QStringLiteral("name=\"second39\"")));
            QVERIFY(!text.contains(QStringLiteral("name=\"first0\"")));
            backend::range::Tree tree;
            ui::HandRangeTreeModel check(tree);
            QVERIFY(!check.ImportTreeFromFile(keptFile));
        }
        QVERIFY(first.quit());
        QVERIFY(second.quit());
        QCOMPARE(storedRanges(), secondsStored ? secondRanges : firstRanges.mid(7).toInt());
    }

    // Both copies import a tree; while the second copy asks which to keep, the user looks at the
    // first copy's window and comes back to the second. Nothing is written before the answer;
    // the answer decides what the store holds, what each copy shows once it is active again, and
    // what is stored after both quit.
    void treeQuestionOutlivesAnActivation_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("secondsStored");
        QTest::newRow("theirs") << int(QMessageBox::Discard) << false;
        QTest::newRow("mine") << int(QMessageBox::Save) << true;
        QTest::newRow("both") << int(QMessageBox::SaveAll) << false;
    }
    void treeQuestionOutlivesAnActivation() {
        QFETCH(int, answer);
        QFETCH(bool, secondsStored);
        RunningCopy first;
        RunningCopy second;
        QVERIFY(startBoth(first, second));
        const QByteArray firstRanges =
            first.tell("import " + QFile::encodeName(rangeTreeFile("first", 30)));
        QVERIFY2(firstRanges.startsWith("ranges "), firstRanges.constData());
        const int firsts = firstRanges.mid(7).toInt();
        const QByteArray asked =
            second.tell("import " + QFile::encodeName(rangeTreeFile("second", 40)));
        QVERIFY2(asked.startsWith("asked Changed in another Corvane|"), asked.constData());
        QCOMPARE(first.tell("activate"), "ranges " + QByteArray::number(firsts));
        QCOMPARE(second.tell("activate"), QByteArray("activated"));
        QCOMPARE(storedRanges(), firsts);
        QByteArray said = second.tell("answer " + QByteArray::number(answer));
        if (answer == QMessageBox::SaveAll) {
            QVERIFY2(said.startsWith("asked Range tree kept|"), said.constData());
            said = second.tell("answer " + QByteArray::number(QMessageBox::Ok));
        }
        QVERIFY2(said.startsWith("ranges "), said.constData());
        const int kept = secondsStored ? said.mid(7).toInt() : firsts;
        QCOMPARE(said.mid(7).toInt(), kept);
        QCOMPARE(storedRanges(), kept);
        QCOMPARE(second.tell("activate"), "ranges " + QByteArray::number(kept));
        QCOMPARE(first.tell("activate"), "ranges " + QByteArray::number(kept));
        QVERIFY(second.quit());
        QVERIFY(first.quit());
        QCOMPARE(storedRanges(), kept);
    }

    // Both copies train a session. The second copy's result does not replace the first copy's
    // session: its dashboard asks; the first copy, which changed nothing since, shows what is
    // stored without a word. Asked only at quit when the second copy quits from its result page.
    void trainingResultsOfBothCopies_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("askedAtQuit");
        QTest::addColumn<QString>("kept");
        QTest::newRow("theirs") << int(QMessageBox::Discard) << false << "A";
        QTest::newRow("mine") << int(QMessageBox::Save) << false << "B";
        QTest::newRow("both") << int(QMessageBox::SaveAll) << false << "A,B";
        QTest::newRow("both, at quit") << int(QMessageBox::SaveAll) << true << "A,B";
        QTest::newRow("mine, at quit") << int(QMessageBox::Save) << true << "B";
    }
    void trainingResultsOfBothCopies() {
        QFETCH(int, answer);
        QFETCH(bool, askedAtQuit);
        QFETCH(QString, kept);
        RunningCopy first;
        RunningCopy second;
        QVERIFY(startBoth(first, second));
        QCOMPARE(first.tell("train A"), QByteArray("trained"));
        QCOMPARE(storedSessions(), QStringLiteral("A"));
        QCOMPARE(second.tell("train B"), QByteArray("trained"));
        // The first copy's session is still stored.
        QCOMPARE(storedSessions(), QStringLiteral("A"));
        const QByteArray asked = second.tell(askedAtQuit ? "quit" : "dashboard");
        QVERIFY2(asked.startsWith("asked Changed in another Corvane|"), asked.constData());
        QVERIFY2(asked.contains("the training results"), asked.constData());
        const QByteArray said = second.tell("answer " + QByteArray::number(answer));
        QVERIFY2(askedAtQuit ? said == "quit" : said.startsWith("sessions " + kept.toUtf8() + " "),
                 said.constData());
        QCOMPARE(storedSessions(), kept);
        const QByteArray firstShows = first.tell("dashboard");
        QVERIFY2(firstShows.startsWith("sessions " + kept.toUtf8() + " "), firstShows.constData());
        QVERIFY(first.quit());
        if (!askedAtQuit) QVERIFY(second.quit());
        QCOMPARE(storedSessions(), kept);
    }

    // A set one copy adds and a session it trains show on the other copy's dashboard, which asks
    // nothing (it changed nothing, its empty list included) and, on quit, writes neither.
    void whatOneCopyAddsShowsOnTheOthersDashboard() {
        RunningCopy first;
        RunningCopy second;
        QVERIFY(startBoth(first, second));
        QCOMPARE(first.tell("set T1"), QByteArray("stored"));
        QCOMPARE(first.tell("train A"), QByteArray("trained"));
        const QByteArray shown = second.tell("dashboard");
        QVERIFY2(shown.startsWith("sessions A sets "), shown.constData());
        QVERIFY2(shown.endsWith(",T1"), shown.constData());
        QVERIFY(second.quit());
        QVERIFY(first.quit());
        QVERIFY(ui::settingsHelper::rememberTrainingSets().contains(QStringLiteral("\"T1\"")));
        QCOMPARE(storedSessions(), QStringLiteral("A"));
    }

    // Both copies open one document and change it; the first saves. The second, on coming back
    // to its window, hears that its file changed on disk; its save asks and replaces nothing
    // unasked: cancel keeps the first copy's file, save as writes elsewhere, overwrite writes it,
    // and then the first copy hears of it in turn.
    void oneDocumentSavedInBothCopies_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("kept");         // the board the document holds at the end
        QTest::addColumn<QString>("secondTitle");  // the second copy's title after its save
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << "2h3h4h"
                                << "A.cv2* (unsaved)";
        QTest::newRow("save as") << int(QMessageBox::Save) << "2h3h4h"
                                 << "saved-as.cv2";
        QTest::newRow("overwrite") << int(QMessageBox::Yes) << "5c6c7c"
                                   << "A.cv2";
    }
    void oneDocumentSavedInBothCopies() {
        QFETCH(int, answer);
        QFETCH(QString, kept);
        QFETCH(QString, secondTitle);
        const QString savedAs = testSupport::isolatedFolder() + QStringLiteral("/saved-as.cv2");
        QFile::remove(savedAs);
        const auto board = [](const QString& file) {
            QFile read(file);
            if (!read.open(QIODevice::ReadOnly)) return QString();
            const QRegularExpressionMatch found =
                QRegularExpression(QStringLiteral("<board>(\\w*)</board>"))
                    .match(QString::fromUtf8(read.readAll()));
            return found.captured(1);
        };
        const QByteArray titled = "title " + ("A.cv2" + dash).toUtf8();
        RunningCopy first;
        RunningCopy second;
        const QString document = bothOpen(first, second, QStringLiteral("A.cv2"));
        QVERIFY(!document.isEmpty());
        QCOMPARE(first.tell("board 2h3h4h"), "title " + ("A.cv2* (unsaved)" + dash).toUtf8());
        QCOMPARE(first.tell("save"), titled);
        QCOMPARE(board(document), QStringLiteral("2h3h4h"));
        QCOMPARE(second.tell("board 5c6c7c"), "title " + ("A.cv2* (unsaved)" + dash).toUtf8());
        QCOMPARE(board(document), QStringLiteral("2h3h4h"));

        const QByteArray toldOnReturn = second.tell("back");
        QVERIFY2(toldOnReturn.startsWith("asked File changed on disk|\xE2\x80\x9C"
                                         "A.cv2"),
                 toldOnReturn.constData());
        QVERIFY2(toldOnReturn.contains("Its content differs"), toldOnReturn.constData());
        QCOMPARE(second.tell("answer " + QByteArray::number(QMessageBox::Ok)), QByteArray("back"));
        const QByteArray asked = second.tell("save");
        QVERIFY2(asked.startsWith("asked File changed on disk|"), asked.constData());
        QVERIFY2(asked.contains("Overwrite it"), asked.constData());
        QCOMPARE(board(document), QStringLiteral("2h3h4h"));
        QCOMPARE(second.tell("answer " + QByteArray::number(answer)),
                 "title " + (secondTitle + dash).toUtf8());
        QCOMPARE(board(document), kept);
        if (answer == QMessageBox::Save) QCOMPARE(board(savedAs), QStringLiteral("5c6c7c"));
        QCOMPARE(QFile::exists(savedAs), answer == QMessageBox::Save);

        // The first copy hears of a change to its file only when there is one.
        const QByteArray firstBack = first.tell("back");
        if (answer == QMessageBox::Yes) {
            QVERIFY2(firstBack.startsWith("asked File changed on disk|"), firstBack.constData());
            QCOMPARE(first.tell("answer " + QByteArray::number(QMessageBox::Ok)),
                     QByteArray("back"));
        } else {
            QCOMPARE(firstBack, QByteArray("back"));
        }
        QVERIFY(first.quit());
        const QByteArray quitting = second.tell("quit");
        if (quitting.startsWith("asked Analysis unsaved|"))
            QCOMPARE(second.tell("answer " + QByteArray::number(QMessageBox::Discard)),
                     QByteArray("quit"));
        else
            QCOMPARE(quitting, QByteArray("quit"));
        QCOMPARE(board(document), kept);
    }

    // A copy whose save failed holds no lock while its error box is open: the other copy saves the
    // same file meanwhile, and is not told that someone is saving it.
    void aSaveErrorBoxHoldsNoLock() {
        const QByteArray titled = "title " + ("B.cv2" + dash).toUtf8();
        const QByteArray unsaved = "title " + ("B.cv2* (unsaved)" + dash).toUtf8();
        RunningCopy first;
        RunningCopy second;
        const QString document = bothOpen(first, second, QStringLiteral("B.cv2"));
        QVERIFY(!document.isEmpty());
        QCOMPARE(first.tell("board 2h3h4h"), unsaved);
        QCOMPARE(second.tell("board 5c6c7c"), unsaved);
        QCOMPARE(first.tell("commit fails"), QByteArray("commits fail"));
        const QByteArray failed = first.tell("save");
        QVERIFY2(failed.startsWith("asked File save error|Error while saving"), failed.constData());
        // The first copy's box is open: the second saves.
        QCOMPARE(second.tell("save"), titled);
        QFile written(document);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("<board>5c6c7c</board>"));
        QCOMPARE(first.tell("answer " + QByteArray::number(QMessageBox::Ok)), unsaved);
        QVERIFY(second.quit());
        const QByteArray quitting = first.tell("quit");
        QVERIFY2(quitting.startsWith("asked Analysis unsaved|"), quitting.constData());
        QCOMPARE(first.tell("answer " + QByteArray::number(QMessageBox::Discard)),
                 QByteArray("quit"));
    }

    // A copy that auto-saved and still runs: the next copy starts on a new analysis. Once the
    // first copy ends without its shut-down, a start recovers its auto-save.
    void aRunningCopysAutoSaveIsNotRecovered() {
        RunningCopy first;
        QVERIFY(first.started());
        QCOMPARE(first.tell("start"), "title " + ("newAnalysis.cv2" + dash).toUtf8());
        QCOMPARE(first.tell("autosave"), QByteArray("autosaved"));
        {
            RunningCopy second;
            QVERIFY(second.started());
            QCOMPARE(second.tell("start"), "title " + ("newAnalysis.cv2" + dash).toUtf8());
            // Its own auto-save goes elsewhere and is gone after a clean end.
            QCOMPARE(second.tell("autosave"), QByteArray("autosaved"));
            QVERIFY(second.quit());
        }
        first.kill();
        RunningCopy third;
        QVERIFY(third.started());
        QCOMPARE(third.tell("start"),
                 "title " + ("newAnalysis.cv2* (recovered, unsaved)" + dash).toUtf8());
        QVERIFY(third.tell("quit").startsWith("asked Analysis unsaved|"));
        QCOMPARE(third.tell("answer " + QByteArray::number(QMessageBox::Discard)),
                 QByteArray("quit"));
        // Recovered once: the next start is a new analysis again.
        RunningCopy fourth;
        QVERIFY(fourth.started());
        QCOMPARE(fourth.tell("start"), "title " + ("newAnalysis.cv2" + dash).toUtf8());
        QVERIFY(fourth.quit());
    }
};

CORVANE_QTEST_MAIN(TwoCopiesTest)
#include "twoCopiesTest.moc"
