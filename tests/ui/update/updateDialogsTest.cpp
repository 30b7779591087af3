/*
 * Checks what the update dialog and the release notes dialog show for each outcome of a check, a
 * download or a notes request. The update tests build an UpdateModel, mostly bring it to a state
 * through a loopback server, and then read the dialog's widgets by object name. Part of the dialog
 * changes on signals and part on a repeating timer, so tests wait for a refresh before they judge
 * text that the timer maintains. The release notes dialog takes no model and finds its server
 * through the settings, which must therefore be written before it is created. Servers are declared
 * before models and dialogs so that they are destroyed last.
 */
#include <QColor>
#include <QFile>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "globals/globals.h"
#include "loopbackServer.h"
#include "modalAnswerer.h"
#include "support/eventTurns.h"
#include "support/qtTestMain.h"
#include "ui/model/update/UpdateModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/utility/updateHelper.h"
#include "ui/view/update/ReleaseNotesDialog.h"
#include "ui/view/update/UpdateDialog.h"
#include "updateTestPaths.h"

using testSupport::installerPath;
using testSupport::LoopbackServer;
using testSupport::storedInstallerFile;
using testSupport::versionPath;
using ui::UpdateModel;

namespace {

// Ends in the version that the tests expect of the running program, so it has to change together
// with the 2.3.1 in the expected texts and routes.
const QString notesPath = QStringLiteral("/download/release_notes/2.3.1");

// Looks through all descendants for both type and object name. A missing child ends the program
// with its name in the message, where a null pointer would crash later without one.
template <typename T>
T* child(QWidget& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qFatal("no child %s", name);
    }
    return found;
}

// Runs the event loop while it waits, so requests and timers proceed. It looks at the state only
// from time to time: a state that is left again quickly can be missed, so wait for one that lasts.
bool waitForState(UpdateModel& model, UpdateModel::State state) {
    return QTest::qWaitFor([&] { return model.GetState() == state; }, 30000);
}

// Returns once every repeating timer of the dialog (its refresh among them) has fired at least
// once since the call: what the dialog shows after that is what its refresh left.
bool waitForRefresh(QDialog& dialog) {
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // Timers deeper down belong to child widgets and say nothing about the dialog's own refresh.
    for (QTimer* timer : dialog.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A stopped timer would never fire and a single shot need not fire again; waiting for
        // either could run into the time limit.
        if (timer->isActive() && !timer->isSingleShot()) {
            spies.push_back(std::make_unique<QSignalSpy>(timer, &QTimer::timeout));
        }
    }
    // all_of is true for an empty list, so without this line a dialog that has no running timer
    // would count as refreshed.
    if (spies.empty()) return false;
    return QTest::qWaitFor(
        [&] {
            return std::all_of(spies.begin(), spies.end(),
                               [](const auto& spy) { return !spy->isEmpty(); });
        },
        30000);
}

// A model that has downloaded an installer from a loopback server.
void downloadInstaller(LoopbackServer& server, UpdateModel& model) {
    server.setRoute(versionPath, 200, "2.4");
    server.setRoute(installerPath, 200, QByteArray(4096, 'x'));
    // The constructor gives the model only the base address; the installer's address travels
    // through the settings, so they are written before Start().
    testSupport::setServiceSettings(server.baseUrl(), server.url(installerPath), QString());
    // Only starts the work. The caller has to wait for the Downloaded state before it uses the
    // file.
    model.Start();
}

}  // namespace

class UpdateDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        testSupport::clearSettings();
        QFile::remove(storedInstallerFile());
    }

    void idleAfterUpToDate() {
        LoopbackServer server;
        server.setRoute(versionPath, 200, "2.3.1");
        UpdateModel model(server.baseUrl(), false, 120);
        model.Start();
        QVERIFY(waitForState(model, UpdateModel::Idle));

        ui::UpdateDialog dialog(model, nullptr);
        QCOMPARE(dialog.objectName(), QStringLiteral("updateDialog"));
        QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        dialog.show();
        auto* bar = dialog.findChild<QProgressBar*>();
        QCOMPARE(child<QLabel>(dialog, "statusLabel")->text(),
                 QStringLiteral("Everything up-to-date..."));
        QCOMPARE(child<QLabel>(dialog, "downloadLabel")->text(), QString());
        // No request runs: an empty bar, not the busy indicator (a range of 0 to 0).
        QCOMPARE(bar->minimum(), 0);
        QVERIFY(bar->maximum() > 0);
        QVERIFY(bar->value() < bar->maximum() && bar->text().isEmpty());
        QVERIFY(!child<QPushButton>(dialog, "updateNowButton")->isEnabled());
        // The countdown mirrors the model's timer.
        QTRY_VERIFY(!child<QLabel>(dialog, "countdownLabel")->text().isEmpty());
        const QString countdown = child<QLabel>(dialog, "countdownLabel")->text();
        const QRegularExpression pattern(
            QStringLiteral("^Checking for updates again in (\\d+) seconds\\.\\.\\.$"));
        const QRegularExpressionMatch match = pattern.match(countdown);
        QVERIFY2(match.hasMatch(), qPrintable(countdown));
        // Shown at the last refresh, so not less than what the model says now.
        const int shown = match.captured(1).toInt();
        // 120 is the interval given to the model, so no countdown may exceed it. A label of 118
        // passes while the model says 118 or 117, but a label below the model's value fails.
        QVERIFY(shown <= 120);
        QVERIFY(shown >= model.GetSecondsBeforeNextUpdateCheck());
    }

    void pendingStatesShowTheStatusAtOnce_data() {
        QTest::addColumn<bool>("downloading");
        QTest::addColumn<QString>("status");
        QTest::newRow("Checking") << false << "Checking for updates...";
        QTest::newRow("Downloading") << true << "Starting download...";
    }
    // A route that never answers holds the model in the wanted state for the whole test. For
    // "Downloading" the version request is answered and only the installer request hangs.
    void pendingStatesShowTheStatusAtOnce() {
        QFETCH(bool, downloading);
        QFETCH(QString, status);
        LoopbackServer server;
        const LoopbackServer::Route silent{200, "", LoopbackServer::Behaviour::Silent, {}};
        if (downloading) {
            server.setRoute(versionPath, 200, "2.4");
            server.setRoute(installerPath, silent);
        } else {
            server.setRoute(versionPath, silent);
        }
        testSupport::setServiceSettings(server.baseUrl(), server.url(installerPath), QString());
        UpdateModel model(server.baseUrl(), false, 120, nullptr, 60000);
        model.Start();
        if (downloading) {
            QVERIFY(waitForState(model, UpdateModel::Downloading));
        }
        ui::UpdateDialog dialog(model, nullptr);
        auto* bar = dialog.findChild<QProgressBar*>();
        // No event loop has run since the dialog was created, so the constructor itself must have
        // taken this text from the model's state.
        QCOMPARE(child<QLabel>(dialog, "statusLabel")->text(), status);
        QCOMPARE(bar->maximum(), 100);  // the default range until a progress report
        QCOMPARE(child<QLabel>(dialog, "downloadLabel")->text(), QString());
        QVERIFY(!child<QPushButton>(dialog, "updateNowButton")->isEnabled());
        // An empty countdown means something only after a refresh; before that it could just be
        // the label's initial state.
        QVERIFY(waitForRefresh(dialog));
        QCOMPARE(child<QLabel>(dialog, "countdownLabel")->text(), QString());
    }

    // The model is never started: the test emits its signal directly, and the widgets are checked
    // straight after, without an event loop turn in between.
    void progressReportFillsBarAndLabel() {
        UpdateModel model(QString(), false, 120);
        ui::UpdateDialog dialog(model, nullptr);
        // With 1048576 bytes to the MB these are exactly 10.0 and 50.0 MB.
        emit model.updateDownloadProgressed(10485760, 52428800);
        QCOMPARE(child<QLabel>(dialog, "downloadLabel")->text(),
                 QStringLiteral("Downloaded: 10.0 MB / 50.0 MB"));
        auto* bar = dialog.findChild<QProgressBar*>();
        QCOMPARE(bar->maximum(), 52428800);
        QCOMPARE(bar->value(), 10485760);
        // Beyond what an int holds the bar still counts forward.
        emit model.updateDownloadProgressed(3LL << 30, 5LL << 30);
        QVERIFY(bar->maximum() > 0);
        // Only the ratio 3 / 5 is fixed, not the scale the dialog picks. QCOMPARE compares doubles
        // with a tolerance, so small rounding from the scaling does no harm.
        QCOMPARE(double(bar->value()) / bar->maximum(), 0.6);
        QCOMPARE(child<QLabel>(dialog, "downloadLabel")->text(),
                 QStringLiteral("Downloaded: 3072.0 MB / 5120.0 MB"));
    }

    void downloadedEnablesUpdateNow() {
        LoopbackServer server;
        UpdateModel model(server.baseUrl(), false, 120);
        downloadInstaller(server, model);
        // Created before the download has finished, so the dialog has to follow the change to
        // Downloaded while it is open.
        ui::UpdateDialog dialog(model, nullptr);
        dialog.show();
        QVERIFY(waitForState(model, UpdateModel::Downloaded));
        auto* bar = dialog.findChild<QProgressBar*>();
        auto* updateNow = child<QPushButton>(dialog, "updateNowButton");
        QCOMPARE(bar->maximum(), 1);
        QCOMPARE(bar->value(), 1);
        QVERIFY(updateNow->isEnabled());
        QVERIFY(waitForRefresh(dialog));
        QCOMPARE(child<QLabel>(dialog, "countdownLabel")->text(), QString());
        QCOMPARE(child<QLabel>(dialog, "statusLabel")->text(),
                 QStringLiteral("Download finished."));

        // Must exist before the click: the box is modal, and without the answerer the click would
        // not return. Once it returns, the box has been recorded and can be checked directly.
        testSupport::ModalAnswerer answerer;
        // The downloaded file is 4096 times the letter x, which the system cannot start as a
        // program.
        updateNow->click();
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(answerer.boxes()[0].title, QStringLiteral("Installer not started"));
        QVERIFY(dialog.isVisible());  // the dialog stays open

        // Deleted while the dialog is open: the path is known, the file is not.
        QVERIFY(QFile::remove(storedInstallerFile()));
        updateNow->click();
        QCOMPARE(answerer.boxes().size(), 2);
        QCOMPARE(answerer.boxes()[1].title, QStringLiteral("File not found"));
    }

    // Here the file is gone before the dialog is created, so the dialog has no path at all and
    // shows another box than it does for a file deleted while it is open.
    void downloadedButFileDeletedBeforeOpening() {
        LoopbackServer server;
        UpdateModel model(server.baseUrl(), false, 120);
        downloadInstaller(server, model);
        QVERIFY(waitForState(model, UpdateModel::Downloaded));
        QVERIFY(QFile::remove(storedInstallerFile()));
        ui::UpdateDialog dialog(model, nullptr);
        testSupport::ModalAnswerer answerer;
        child<QPushButton>(dialog, "updateNowButton")->click();
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(answerer.boxes()[0].title, QStringLiteral("Filepath empty"));
    }

    void failureTextReachesTheStatus() {
        LoopbackServer server;
        server.setRoute(versionPath, 404, "gone");
        UpdateModel model(server.baseUrl(), false, 120);
        // Created before Start(), so the failure has to reach an already open dialog and replace
        // the text it began with.
        ui::UpdateDialog dialog(model, nullptr);
        model.Start();
        QVERIFY(waitForState(model, UpdateModel::Idle));
        QCOMPARE(child<QLabel>(dialog, "statusLabel")->text(),
                 QStringLiteral("Status code is 404\nPlease check your Internet connection."));
    }

    void noServiceConfigured() {
        UpdateModel model(QString(), false, 120);
        model.Start();
        ui::UpdateDialog dialog(model, nullptr);
        dialog.show();
        QVERIFY(waitForRefresh(dialog));
        QCOMPARE(child<QLabel>(dialog, "statusLabel")->text(),
                 QStringLiteral("No update service is configured for this build."));
        // Checked after a refresh: without a service no next check is due, so the timer must leave
        // the countdown empty.
        QCOMPARE(child<QLabel>(dialog, "countdownLabel")->text(), QString());
        QVERIFY(!child<QPushButton>(dialog, "updateNowButton")->isEnabled());
        auto* bar = dialog.findChild<QProgressBar*>();
        QVERIFY2(bar->maximum() > bar->minimum(), "no request runs: no busy indicator");
    }

    void releaseNotesShownUpToNulAndRecorded() {
        LoopbackServer server;
        // The '\0' is added as a char because a string literal would end there. The markup behind
        // it reaches the client but must not be shown.
        server.setRoute(notesPath, 200,
                        QByteArray("<h2>What is new</h2><p>Faster equities</p>") + '\0' +
                            QByteArray("<p>after the end</p>"));
        // The base address ends in a slash here. The recorded path must still equal notesPath, so
        // the two parts may not be joined with a double slash.
        testSupport::setServiceSettings(server.baseUrl() + "/", QString(), QString());
        // The value with cleared settings, checked first so that the change to the running version
        // below is known to come from this dialog.
        QCOMPARE(ui::settingsHelper::rememberLastShownReleaseNotesVersionNumber(),
                 QVersionNumber(2, 0, 0));
        ui::ReleaseNotesDialog dialog(nullptr);
        QCOMPARE(dialog.objectName(), QStringLiteral("releaseNotesDialog"));
        auto* text = child<QTextEdit>(dialog, "textView");
        // The notes arrive through the event loop after the constructor has returned, so the text
        // has to be waited for.
        QTRY_VERIFY(!text->toPlainText().isEmpty());
        QVERIFY(text->isReadOnly());
        QVERIFY(text->toPlainText().contains(QStringLiteral("What is new")));
        QVERIFY(text->toPlainText().contains(QStringLiteral("Faster equities")));
        QVERIFY(!text->toPlainText().contains(QStringLiteral("after the end")));
        QCOMPARE(server.requestedPaths(), QStringList{notesPath});
        QCOMPARE(ui::settingsHelper::rememberLastShownReleaseNotesVersionNumber(),
                 globals::version);
        // The revision's light grey does not read on the light window: a darker one that does.
        const QString revisionGrey = ui::styleHelper::readableNameOn(
            QColor(0xaa, 0xaa, 0xaa), dialog.palette().color(QPalette::Window),
            ui::styleHelper::secondaryTextContrast);
        // The expected colour comes from the same helper that the label should use, so this line
        // makes sure that the helper really changed the grey for this window colour.
        QVERIFY(revisionGrey != QStringLiteral("#aaaaaa"));
        QCOMPARE(child<QLabel>(dialog, "revisionLabel")->text(),
                 "<span style='color:" + revisionGrey + ";'>Revision " + globals::revision.left(8) +
                     "</span>");
        QCOMPARE(child<QLabel>(dialog, "versionLabel")->text(),
                 QStringLiteral("<span style='color:#777777;'>Version 2.3.1</span>"));
    }

    // The last two rows would deliver the notes with status 200, so what fails them is the
    // connection: an untrusted certificate in one, no TLS in the other.
    void releaseNotesFailures_data() {
        QTest::addColumn<LoopbackServer::Identity>("identity");
        QTest::addColumn<int>("status");
        QTest::newRow("404") << LoopbackServer::Identity::Trusted << 404;
        QTest::newRow("self-signed certificate") << LoopbackServer::Identity::SelfSigned << 200;
        QTest::newRow("plain http") << LoopbackServer::Identity::PlainHttp << 200;
    }
    void releaseNotesFailures() {
        QFETCH(LoopbackServer::Identity, identity);
        QFETCH(int, status);
        LoopbackServer server(identity);
        server.setRoute(notesPath, status, "<p>notes</p>");
        testSupport::setServiceSettings(server.baseUrl(), QString(), QString());
        testSupport::ModalAnswerer answerer;
        ui::ReleaseNotesDialog dialog(nullptr);
        // The box opens only when the request has failed, some time after the constructor, so its
        // arrival is awaited.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.boxes().size(), 1, testSupport::kWaitBoundMs);
        QCOMPARE(answerer.boxes()[0].title, QStringLiteral("No Connection"));
        QCOMPARE(answerer.boxes()[0].text,
                 "Please make sure that Corvane has connection to the internet. If the connection "
                 "is stable, please try again later. If it will not work, please contact " +
                     ui::updateHelper::supportEmail + ". We apologize for the inconvenience.");
        QCOMPARE(child<QTextEdit>(dialog, "textView")->toPlainText(), QString());
        // Notes that could not be loaded do not count as shown: the remembered version keeps its
        // initial value.
        QCOMPARE(ui::settingsHelper::rememberLastShownReleaseNotesVersionNumber(),
                 QVersionNumber(2, 0, 0));
    }

    void releaseNotesWithoutService() {
        testSupport::setServiceSettings(QString(), QString(), QString());
        testSupport::ModalAnswerer answerer;
        ui::ReleaseNotesDialog dialog(nullptr);
        // Gives work queued by the constructor its chance to run; without it, a count of zero
        // boxes would prove nothing.
        QVERIFY(testSupport::runQueuedEvents());
        QCOMPARE(answerer.boxes().size(), 0);
        QCOMPARE(child<QTextEdit>(dialog, "textView")->toPlainText(),
                 QStringLiteral("No update service is configured for this build."));
        QCOMPARE(ui::settingsHelper::rememberLastShownReleaseNotesVersionNumber(),
                 QVersionNumber(2, 0, 0));
    }
};

CORVANE_QTEST_MAIN(UpdateDialogsTest)
#include "updateDialogsTest.moc"
