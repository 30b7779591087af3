/*
 * Tests the process lookup, the window that blocks the application while a certain client runs,
 * and the texts for fatal errors. The lookup is tried on a made-up process table in a temporary
 * folder and then on the real one. The watch test joins lookup and window: it starts a real child
 * process, calls the check by hand and looks for the outcome among the top-level widgets. Since a
 * call only sees the processes of that moment, the test waits for the child to start or end before
 * it calls again.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <new>

#include "main/startup.h"
#include "support/qtTestMain.h"
#include "ui/exception/exceptions.h"
#include "ui/utility/processHelpers.h"
#include "ui/view/blocked/BlockedWindow.h"

namespace {

// Creates the parent folders as well, so a path like "12/comm" is enough to add a process. A
// failed write aborts the whole run, because an incomplete table would make the lookups fail for
// the wrong reason.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

// Finds the window by object name, as the check does not hand it out. A hidden window does not
// count, so null means that nothing is blocking on screen.
QWidget* blockedWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("BlockedWindow") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// Leaves the folder argument at its default, the system's own process table, where the table test
// passes a temporary folder.
bool processRunsAs(const QByteArray& name) {
    return ui::processHelpers::processRunning(name);
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // A process table laid out like /proc, with entries that are to be skipped.
    void processRunningReadsCommExactly_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("running");
        QTest::newRow("PokerStarsEU") << QByteArray("PokerStarsEU") << true;
        QTest::newRow("PokerStars") << QByteArray("PokerStars") << true;
        QTest::newRow("without newline") << QByteArray("cardroom") << true;
        QTest::newRow("lower case differs") << QByteArray("pokerstars") << false;
        QTest::newRow("longer name differs") << QByteArray("PokerStarsEUX") << false;
        QTest::newRow("prefix differs") << QByteArray("PokerStar") << false;
        QTest::newRow("only under a non-numeric entry") << QByteArray("hidden") << false;
        QTest::newRow("only in a non-comm file") << QByteArray("cmdline") << false;
        // Entry 18 of the table has an empty comm file, which an empty name would match if it were
        // compared like the others.
        QTest::newRow("empty name") << QByteArray() << false;
    }
    void processRunningReadsCommExactly() {
        QFETCH(QByteArray, name);
        QFETCH(bool, running);
        QTemporaryDir root;
        // The table is built anew for each data row. The two client names share a beginning, so a
        // lookup by prefix or substring would find "PokerStar", which has to give false.
        writeFile(root.filePath("12/comm"), "PokerStarsEU\n");
        writeFile(root.filePath("13/comm"), "PokerStars\n");
        writeFile(root.filePath("14/comm"), "cardroom");
        // The line end is left out here: a name has to be found with or without it.
        writeFile(root.filePath("15/cmdline"), "cmdline");
        writeFile(root.filePath("self/comm"), "hidden\n");
        // Begins with digits but is no number, so reading just the leading digits would wrongly
        // take it for a process.
        writeFile(root.filePath("16x/comm"), "hidden\n");
        QDir(root.path()).mkpath("17");  // no comm: skipped
        writeFile(root.filePath("18/comm"), "");
        QDir(root.path()).mkpath("19/comm");  // a folder where the file should be
        QCOMPARE(ui::processHelpers::processRunning(name, root.path()), running);
    }

    void processRunningOnThisSystem() {
        QVERIFY(!processRunsAs("no-such-process-name"));
        // This test's own process is listed under its (at most 15 bytes long) name.
        const QByteArray own =
            QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8().left(15);
        // The name was cut after its conversion to UTF-8, because the limit counts bytes and not
        // characters. A file name of 20 ASCII letters is looked up by its first 15.
        QVERIFY(processRunsAs(own));
    }

    void blockedWindowForm() {
        ui::BlockedWindow window;
        QCOMPARE(window.objectName(), QStringLiteral("BlockedWindow"));
        QCOMPARE(window.size(), QSize(475, 164));
        QCOMPARE(window.windowTitle(), QStringLiteral("Dialog"));
        QCOMPARE(window.windowModality(), Qt::ApplicationModal);
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        auto* message = window.findChild<QLabel*>("messageLabel");
        QCOMPARE(message->text(), QStringLiteral("Corvane is blocked while PokerStars is opened."));
        // On the font weight scale from 0 to 99, 75 is the value of QFont::Bold.
        QCOMPARE(message->font().weight(), 75);
        QVERIFY(window.findChild<QLabel*>("titleLabel")->text().contains("Corvane2"));
        QCOMPARE(window.findChild<QWidget*>("separatorWidget")->height(), 2);
    }

    // A copy of sleep named PokerStarsEU stands in for the poker client.
    void watchBlocksWhileTheClientRuns() {
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        QVERIFY(!sleep.isEmpty());
        QTemporaryDir folder;
        const QString client = folder.filePath(QStringLiteral("PokerStarsEU"));
        // The system names a process after the file it executes, so a copy under another name is
        // enough. The 12 bytes of this name stay below the limit of 15 and are not cut.
        QVERIFY(QFile::copy(sleep, client));
        // Replaces the whole set of permissions; the owner's execute bit is the one needed to
        // start the copy.
        QVERIFY(QFile::setPermissions(client, QFile::ReadOwner | QFile::ExeOwner));

        // Two separate top-level widgets, only one of them a main window, show that blocking is
        // not limited to the main window.
        QMainWindow main;
        main.show();
        QWidget other;
        other.show();

        checkForPokerStarsBeingOpen();  // not running: nothing blocked
        QVERIFY(blockedWindow() == nullptr);
        QVERIFY(main.isEnabled());

        QProcess process;
        // The child sleeps for 600 seconds, long enough to be alive through the checks, and is
        // killed further down.
        process.start(client, {QStringLiteral("600")});
        QVERIFY(testSupport::waitForChildStarted(process));
        // Between fork and exec the child still bears the name of this test, so the lookup is
        // repeated until the new name appears.
        QTRY_VERIFY(processRunsAs("PokerStarsEU"));

        checkForPokerStarsBeingOpen();
        QWidget* blocked = blockedWindow();
        QVERIFY(blocked != nullptr);
        QCOMPARE(blocked->findChild<QLabel*>("messageLabel")->text(),
                 QStringLiteral("Corvane is blocked while PokerStars is opened."));
        QVERIFY(!main.isEnabled());
        QVERIFY(!other.isEnabled());
        // A second tick keeps the one window.
        checkForPokerStarsBeingOpen();
        // Comparing the pointers shows that the window was kept, not closed and replaced by one
        // that looks the same.
        QCOMPARE(blockedWindow(), blocked);

        process.kill();
        // A killed child stays in the process table until it has been waited for, and a check made
        // before that could still find its name.
        testSupport::waitForChildEnd(process);
        other.setEnabled(false);  // disabled elsewhere: enabled again by the next tick
        checkForPokerStarsBeingOpen();
        QVERIFY(blockedWindow() == nullptr);
        QVERIFY(main.isEnabled());
        QVERIFY(other.isEnabled());
    }

    void logicErrorText_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown");
        // The text shown starts at the first backslash, or at the first slash if there is no
        // backslash, and includes that separator. So "a/b\c.cpp" gives "\c.cpp" although the slash
        // comes earlier, and a bare file name gives an empty text.
        QTest::newRow("backslash") << "C:\\build\\src\\main.cpp"
                                   << "\\build\\src\\main.cpp";
        QTest::newRow("backslash after a slash") << "a/b\\c.cpp"
                                                 << "\\c.cpp";
        QTest::newRow("slash") << "src/ui/view/Window.cpp"
                               << "/ui/view/Window.cpp";
        QTest::newRow("neither") << "main.cpp"
                                 << "";
    }
    void logicErrorText() {
        QFETCH(QString, file);
        QFETCH(QString, shown);
        const ui::LogicError error("the state went astray", file.toStdString(), 4711);
        // The layout is compared exactly, down to CRLF and tabs. "line:" takes two tabs because it
        // is shorter than the other labels: with tab stops of 8, all three values then start at
        // column 16.
        QCOMPARE(startup::logicErrorText(error),
                 "A logic error occured which we will fix soon:\r\n\r\nfilename:\t" + shown +
                     "\r\nline:\t\t4711\r\nmessage:\tthe state went astray");
    }

    void memoryErrorText() {
        // The pieces of the literal are joined with nothing in between, so a space at a break has
        // to stand inside one of them.
        QCOMPARE(startup::memoryErrorText(),
                 QStringLiteral("Corvane crashed because the system memory has not been "
                                "sufficient.We will optimize Corvane further to prevent this in "
                                "the future. Meanwhile, try revising memory options."));
    }

    void noCrashReporter() { QVERIFY(!initializeCrashpad()); }
};

CORVANE_QTEST_MAIN(StartupTest)
#include "startupTest.moc"
