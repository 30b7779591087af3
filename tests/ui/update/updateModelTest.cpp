/*
 * Runs the update model against loopback servers and checks what it announces, requests, stores on
 * disk and records in the settings. A typical test sets the routes, writes the service settings,
 * builds the model, attaches a recorder and only then calls Start(), because some outcomes are
 * announced before Start() returns. It then waits for the model to rest and compares the events,
 * the requested paths and the stored file. Settings and the stored installer outlast a single
 * test, so init() clears both beforehand. The last test leaves the model out and checks the
 * message boxes of updateNow.
 */
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <climits>
#include <memory>
#include <optional>

#include "globals/globals.h"
#include "loopbackServer.h"
#include "modalAnswerer.h"
#include "support/eventTurns.h"
#include "support/fullDisk.h"
#include "support/qtTestMain.h"
#include "ui/model/update/UpdateModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/updateHelper.h"
#include "updateTestPaths.h"

using testSupport::installerPath;
using testSupport::LoopbackServer;
using testSupport::storedInstallerFile;
using testSupport::versionPath;
using ui::UpdateModel;

namespace {

// Follows the status code in the model's message, so the expected text is for example "Status code
// is 404", a line break and this sentence.
const QString hint = QStringLiteral("\nPlease check your Internet connection.");

// The fixed seed gives the same bytes on every run, so a failing download can be repeated with
// identical content. The array starts uninitialized, which is fine only because the loop writes
// each byte, with values from 0 to 255.
QByteArray randomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20261213);
    for (char& byte : bytes) {
        byte = static_cast<char>(generator.bounded(256));
    }
    return bytes;
}

// Reduces a body to 32 bytes, so that megabytes of installer can be compared as two short values.
QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Records what a model announces, in order: "failure" or the state's number.
struct Recorder {
    // The lambdas capture this and are connected without a receiver object, so the connections
    // last as long as the model. The recorder must therefore stay at its address, and the model
    // must not emit once the recorder is gone. Attach it before Start(), or the first events are
    // missed.
    explicit Recorder(UpdateModel& model) {
        QObject::connect(&model, &UpdateModel::networkFailure, [this] { events << "failure"; });
        // The numbers are those of the enum: 0 is Idle, 1 Checking, 2 Downloading and 3
        // Downloaded. A successful update therefore reads "1", "2", "3".
        QObject::connect(&model, &UpdateModel::stateChanged,
                         [this](UpdateModel::State s) { events << QString::number(s); });
        // Progress is kept apart from the events because the number of progress signals depends on
        // how the data arrives, while the events are compared as an exact list.
        QObject::connect(&model, &UpdateModel::updateDownloadProgressed,
                         [this](qlonglong received, qlonglong total) {
                             progress << qMakePair(received, total);
                         });
    }
    int failures() const { return events.count(QStringLiteral("failure")); }
    QStringList events;
    QVector<QPair<qlonglong, qlonglong>> progress;
};

// The model's time-out of the request under way: its one running single-shot timer (the other
// one, of the next check, repeats).
QTimer* runningTimeout(const UpdateModel& model) {
    QTimer* found = nullptr;
    // Looking at direct children only leaves out timers that belong to objects further down, such
    // as those inside the network classes.
    for (QTimer* timer : model.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (timer->isSingleShot() && timer->isActive()) {
            // With two candidates it is unclear which one is the time-out, so the result is null,
            // as it is when none runs. The caller then fails instead of changing the wrong timer.
            if (found != nullptr) return nullptr;
            found = timer;
        }
    }
    return found;
}

// Runs the model's event loop until it rests (Idle or Downloaded) after having started.
bool waitUntilResting(UpdateModel& model, const Recorder& recorder) {
    const auto resting = [&] {
        // A model that has announced nothing yet does not count as resting, whatever its state
        // says. Otherwise the wait could end before the work has begun.
        return !recorder.events.isEmpty() && (model.GetState() == UpdateModel::Idle ||
                                              model.GetState() == UpdateModel::Downloaded);
    };
    // The wait processes events, which the model's timers and replies need to make progress. It
    // returns at once if the model already rests, and false after 30 seconds.
    return QTest::qWaitFor(resting, 30000);
}

// Takes every file, http and https address handed to the desktop services while it exists.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    UrlRecorder() {
        for (const char* scheme : {"file", "http", "https"}) {
            // The handler is looked up by its name at run time, so "open" must remain a slot
            // taking a single QUrl. Renaming the slot would still compile but would record
            // nothing.
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    // Handlers are registered for the whole process, so they are taken away here to give later
    // tests the normal handling back.
    ~UrlRecorder() override {
        for (const char* scheme : {"file", "http", "https"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

}  // namespace

// Qt Test runs each private slot as a test, except init() and the slots ending in _data. A _data
// slot fills the table for the test of the same name, which then runs once per row and reads its
// columns by name with QFETCH.
class UpdateModelTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and also before each row of a table, so no row sees the settings or
    // the installer left by the one before.
    void init() {
        testSupport::clearSettings();
        QFileInfo stored(storedInstallerFile());
        // One row of failures() puts a folder where the installer file belongs. QFile::remove()
        // does not delete folders, so that case has to be cleared first.
        if (stored.isDir()) {
            QDir(stored.filePath()).removeRecursively();
        }
        // The result is ignored because there is usually nothing to remove.
        QFile::remove(storedInstallerFile());
    }

    void newVersionIsDownloadedAndRecorded() {
        LoopbackServer server;
        // 3145745 bytes: large enough to arrive in several pieces, and an odd size, so the last
        // block written is not a full one.
        const QByteArray installer = randomBytes(3 * 1024 * 1024 + 17);
        server.setRoute(versionPath, 200, "2.3.2");
        server.setRoute(installerPath, 200, installer);
        // The arguments are the service address, the installer's address and the beta installer's
        // address. The last one stays empty wherever beta mode is off.
        testSupport::setServiceSettings(server.baseUrl(), server.url(installerPath), QString());

        // The arguments are the service address, the beta switch and the interval between checks
        // in seconds.
        UpdateModel model(server.baseUrl(), false, 120);
        QCOMPARE(model.GetStatusMessage(), QStringLiteral("Initializing..."));
        Recorder recorder(model);
        model.Start();
        // Start() has to enter Checking before it returns; the event loop has not run yet at this
        // point.
        QCOMPARE(model.GetState(), UpdateModel::Checking);
        // -1 means that no next check is scheduled. It is scheduled only when the model goes back
        // to Idle.
        QCOMPARE(model.GetSecondsBeforeNextUpdateCheck(), -1);
        QVERIFY(waitUntilResting(model, recorder));

        QCOMPARE(recorder.events, (QStringList{"1", "2", "3"}));
        QCOMPARE(model.GetStatusMessage(), QStringLiteral("Download finished."));
        QCOMPARE(server.requestedPaths(), (QStringList{versionPath, installerPath}));
        QFile file(storedInstallerFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(sha256(file.readAll()), sha256(installer));
        // The path and version are read back from the settings, which is where a later run finds
        // the finished download.
        const auto [path, version] = ui::settingsHelper::rememberDownloadedUpdate();
        QCOMPARE(path, storedInstallerFile());
        QCOMPARE(version, QVersionNumber(2, 3, 2));
        QCOMPARE(model.GetInstallerPath(), storedInstallerFile());
        QVERIFY(!recorder.progress.isEmpty());
        // The last report must show the whole body received, with the total equal to the
        // installer's size.
        QCOMPARE(recorder.progress.last(),
                 qMakePair(qlonglong(installer.size()), qlonglong(installer.size())));
        // Received counts may repeat but must not go back.
        for (int i = 1; i < recorder.progress.size(); ++i) {
            QVERIFY(recorder.progress[i].first >= recorder.progress[i - 1].first);
        }
        // Downloaded is final: no further check is scheduled.
        QCOMPARE(model.GetSecondsBeforeNextUpdateCheck(), -1);
        // No temporary file is left beside the installer.
        QCOMPARE(QDir(ui::settingsHelper::writablePath())
                     .entryList(QDir::Files)
                     .filter(globals::macInstallerFilename),
                 QStringList{globals::macInstallerFilename});
    }

    // The bodies are measured against the running version, 2.3.1. Whatever does not parse as a
    // newer version must end as "up-to-date" and not as a failure.
    void versionBodies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("newer");
        QTest::newRow("2.3.2") << QByteArray("2.3.2") << true;
        QTest::newRow("2.4") << QByteArray("2.4") << true;
        QTest::newRow("2.3.1.0 is longer") << QByteArray("2.3.1.0") << true;
        // Parsing stops at the first character that does not belong to a version, so the line
        // break is dropped and 2.4.0 remains.
        QTest::newRow("2.4.0 and a line break") << QByteArray("2.4.0\n") << true;
        QTest::newRow("same version") << QByteArray("2.3.1") << false;
        // The second segment decides, 2 against 3, so the larger last segment, 9 against 1, does
        // not matter.
        QTest::newRow("older") << QByteArray("2.2.9") << false;
        // An empty body and one of letters both parse to a null version, which is not newer than
        // 2.3.1.
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("letters") << QByteArray("abc") << false;
    }
    void versionBodies() {
        QFETCH(QByteArray, body);
        QFETCH(bool, newer);
        LoopbackServer server;
        server.setRoute(versionPath, 200, body);
        server.setRoute(installerPath, 200, "installer");
        testSupport::setServiceSettings(server.baseUrl(), server.url(installerPath), QString());
        UpdateModel model(server.baseUrl(), false, 120);
        Recorder recorder(model);
        model.Start();
        QVERIFY(waitUntilResting(model, recorder));
        QCOMPARE(recorder.failures(), 0);
        if (newer) {
            QCOMPARE(model.GetState(), UpdateModel::Downloaded);
            QCOMPARE(server.requestedPaths(), (QStringList{versionPath, installerPath}));
            // The expected number is parsed from the same body, so "2.4.0\n" must have been
            // recorded as 2.4.0.
            QCOMPARE(ui::settingsHelper::rememberDownloadedUpdate().second,
                     QVersionNumber::fromString(QString::fromUtf8(body)));
        } else {
            QCOMPARE(recorder.events, (QStringList{"1", "0"}));
            QCOMPARE(model.GetStatusMessage(), QStringLiteral("Everything up-to-date..."));
            QCOMPARE(server.requestedPaths(), QStringList{versionPath});
            // The next check is scheduled a full interval ahead.
            const int seconds = model.GetSecondsBeforeNextUpdateCheck();
            // The lower limit leaves room for time already passed and for timer rounding. It also
            // rules out -1, so it proves that a check is scheduled at all.
            QVERIFY2(seconds >= 100 && seconds <= 120, qPrintable(QString::number(seconds)));
        }
    }

    // Each row breaks one step of the update and leaves the others working. The paths column shows
    // how far the requests got, and the events column in which state the failure came.
    void failures_data() {
        QTest::addColumn<LoopbackServer::Identity>("identity");
        QTest::addColumn<int>("versionStatus");
        QTest::addColumn<LoopbackServer::Behaviour>("versionBehaviour");
        QTest::addColumn<int>("installerStatus");
        QTest::addColumn<LoopbackServer::Behaviour>("installerBehaviour");
        QTest::addColumn<bool>("plainInstallerServer");
        QTest::addColumn<bool>("folderAtInstallerFile");
        QTest::addColumn<QString>("status");  // exact, or a prefix when it ends with "..."
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("events");

        using I = LoopbackServer::Identity;
        using B = LoopbackServer::Behaviour;
        const QStringList checkOnly{versionPath};
        const QStringList both{versionPath, installerPath};
        // The failure must be announced before the return to Idle, and exactly once. "2" appears
        // only when the version check itself succeeded.
        const QStringList afterCheck{"1", "failure", "0"};
        const QStringList afterDownload{"1", "2", "failure", "0"};
        // The body sent with the 404 is still "2.4", a newer version, so this row also shows that
        // the body of a failed reply is not used.
        QTest::newRow("version 404")
            << I::Trusted << 404 << B::Answer << 200 << B::Answer << false << false
            << QString("Status code is 404" + hint) << checkOnly << afterCheck;
        // The redirect leads to a route that would answer 200 with "2.4". Following it would show
        // up as a second path and a download.
        QTest::newRow("version 302 is not followed")
            << I::Trusted << 302 << B::Answer << 200 << B::Answer << false << false
            << QString("Status code is 302" + hint) << checkOnly << afterCheck;
        // The TLS handshake fails before an HTTP request is sent, so the server records no path at
        // all.
        QTest::newRow("untrusted certificate")
            << I::SelfSigned << 200 << B::Answer << 200 << B::Answer << false << false
            << QString("Reply has error: SSL handshake failed...") << QStringList() << afterCheck;
        QTest::newRow("certificate for another host")
            << I::OtherHost << 200 << B::Answer << 200 << B::Answer << false << false
            << QString("Reply has error: SSL handshake failed...") << QStringList() << afterCheck;
        // The time-out ends the request by cancelling it, hence the wording of the expected
        // message. The installer columns have no effect here, since the download is never reached.
        QTest::newRow("version time-out")
            << I::Trusted << 200 << B::Silent << 200 << B::Answer << false << false
            << QString("Reply has error: Operation canceled...") << checkOnly << afterCheck;
        QTest::newRow("installer 404")
            << I::Trusted << 200 << B::Answer << 404 << B::Answer << false << false
            << QString("Status code is 404" + hint) << both << afterDownload;
        // Only the beginning of the message is fixed, because the rest depends on the error the
        // network layer reports.
        QTest::newRow("installer cut off")
            << I::Trusted << 200 << B::Answer << 200 << B::CutOff << false << false
            << QString("Reply has error: ...") << both << afterDownload;
        // The model does enter Downloading, as the "2" shows, but refuses the unencrypted reply.
        // The path list belongs to the encrypted server, so it holds only the version request.
        QTest::newRow("installer over plain http")
            << I::Trusted << 200 << B::Answer << 200 << B::Answer << true << false
            << QString("Encryption invalid.") << checkOnly << afterDownload;
        // Both requests succeed here, and the failure comes only when the finished file has to
        // take its final name.
        QTest::newRow("folder in place of the installer file")
            << I::Trusted << 200 << B::Answer << 200 << B::Answer << false << true
            << QString("Saving the download failed: ...") << both << afterDownload;
    }
    void failures() {
        QFETCH(LoopbackServer::Identity, identity);
        QFETCH(int, versionStatus);
        QFETCH(LoopbackServer::Behaviour, versionBehaviour);
        QFETCH(int, installerStatus);
        QFETCH(LoopbackServer::Behaviour, installerBehaviour);
        QFETCH(bool, plainInstallerServer);
        QFETCH(bool, folderAtInstallerFile);
        QFETCH(QString, status);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, events);

        LoopbackServer server(identity);
        // The unencrypted server runs for each row, but the installer's address leads to it only
        // when plainInstallerServer is set.
        LoopbackServer plainServer(LoopbackServer::Identity::PlainHttp);
        // A full route consists of status, body, behaviour and extra header lines. The 302 row
        // needs a Location header closed by its own line break; the other rows add none.
        server.setRoute(
            versionPath,
            {versionStatus, "2.4", versionBehaviour,
             versionStatus == 302 ? ("Location: " + server.url("/elsewhere") + "\r\n").toUtf8()
                                  : QByteArray()});
        server.setRoute("/elsewhere", 200, "2.4");
        const QByteArray installer = randomBytes(200000);
        server.setRoute(installerPath, {installerStatus, installer, installerBehaviour, {}});
        plainServer.setRoute(installerPath, 200, installer);
        const QString installerUrl =
            plainInstallerServer ? plainServer.url(installerPath) : server.url(installerPath);
        testSupport::setServiceSettings(server.baseUrl(), installerUrl, QString());
        if (folderAtInstallerFile) {
            QVERIFY(QDir().mkpath(storedInstallerFile()));
        }

        UpdateModel model(server.baseUrl(), false, 120);
        Recorder recorder(model);
        model.Start();
        if (versionBehaviour == LoopbackServer::Behaviour::Silent) {
            // The time-out runs out once the server holds the request: a real one of a fraction
            // of a second could run out before a busy machine has even sent it.
            QTRY_COMPARE_WITH_TIMEOUT(server.requestedPaths(), paths, 30000);
            // Must come after the request has reached the server, since the time-out runs only
            // while a request is under way.
            QTimer* timeout = runningTimeout(model);
            QVERIFY(timeout != nullptr);
            // The model was built without a time-out argument, so this also checks that the
            // default is used.
            QCOMPARE(timeout->interval(), UpdateModel::defaultTimeoutMilliseconds);
            timeout->setInterval(0);  // restarts it: it fires at the next turn of the event loop
        }
        QVERIFY(waitUntilResting(model, recorder));

        if (status.endsWith(QStringLiteral("..."))) {
            // Removes the three dots, so "Reply has error: ..." is compared as "Reply has error:
            // ". An exact message that itself ends with three dots would be checked only as a
            // prefix.
            const QString prefix = status.chopped(3);
            QVERIFY2(model.GetStatusMessage().startsWith(prefix),
                     qPrintable(model.GetStatusMessage()));
        } else {
            QCOMPARE(model.GetStatusMessage(), status);
        }
        QCOMPARE(server.requestedPaths(), paths);
        QCOMPARE(recorder.events, events);
        QCOMPARE(recorder.failures(), 1);
        QCOMPARE(model.GetState(), UpdateModel::Idle);
        QVERIFY(model.GetSecondsBeforeNextUpdateCheck() >= 0);  // the next check is scheduled
        // Asks for a file and not for mere existence, because in the folder row the folder is
        // still there.
        QVERIFY(!QFileInfo(storedInstallerFile()).isFile());
        QCOMPARE(ui::settingsHelper::rememberDownloadedUpdate().first, QString());
        QCOMPARE(model.GetInstallerPath(), QString());
        // Nothing half-written is left in the application-data folder.
        QCOMPARE(QDir(ui::settingsHelper::writablePath()).entryList(QDir::Files), QStringList());
    }

    // An installer small enough for the write buffer, on a full disk: only the flush before the
    // commit fails. No installer is left behind, none recorded, and the failure is told.
    void downloadOntoAFullDiskLeavesNoInstaller() {
        LoopbackServer server;
        server.setRoute(versionPath, 200, "2.4");
        server.setRoute(installerPath, 200, randomBytes(8000));
        testSupport::setServiceSettings(server.baseUrl(), server.url(installerPath), QString());
        UpdateModel model(server.baseUrl(), false, 120);
        Recorder recorder(model);
        // The disk fills up once the whole installer has arrived (in the write buffer) and has
        // room again as soon as the model tells what failed: the network's and everyone else's
        // writes meanwhile are not refused.
        std::optional<testSupport::FullDisk> full;
        bool filled = false;
        QObject::connect(&model, &UpdateModel::updateDownloadProgressed,
                         [&](qlonglong received, qlonglong total) {
                             // The total may be unknown and is then not positive. The filled flag
                             // makes this happen once only: a repeated last report would otherwise
                             // fill the disk again after it was freed.
                             if (total > 0 && received == total && !filled) {
                                 filled = true;
                                 full.emplace();
                             }
                         });
        QObject::connect(&model, &UpdateModel::networkFailure, [&] { full.reset(); });
        // A second way to free the disk, for a run that comes to rest without announcing a
        // failure.
        QObject::connect(&model, &UpdateModel::stateChanged, [&](UpdateModel::State state) {
            if (state == UpdateModel::Idle || state == UpdateModel::Downloaded) full.reset();
        });
        model.Start();
        // The result is kept and the disk freed before it is checked, because a failing QVERIFY
        // writes its message first and that write must not be refused.
        const bool rested = waitUntilResting(model, recorder);
        full.reset();
        QVERIFY(rested);
        // Proves that the disk really was full during the test, so the failure seen below has the
        // intended cause.
        QVERIFY(filled);
        QVERIFY2(model.GetStatusMessage().startsWith("Saving the download failed: "),
                 qPrintable(model.GetStatusMessage()));
        QCOMPARE(recorder.failures(), 1);
        QCOMPARE(model.GetState(), UpdateModel::Idle);
        QVERIFY(!QFileInfo::exists(storedInstallerFile()));
        QCOMPARE(ui::settingsHelper::rememberDownloadedUpdate().first, QString());
        QCOMPARE(QDir(ui::settingsHelper::writablePath()).entryList(QDir::Files), QStringList());
    }

    // The owner goes while the installer is still arriving: nothing is left on disk or recorded.
    void modelDestroyedDuringDownloadLeavesNoFile() {
        LoopbackServer server;
        server.setRoute(versionPath, 200, "2.4");
        server.setRoute(installerPath,
                        {200, randomBytes(1 << 20), LoopbackServer::Behaviour::Stall, {}});
        testSupport::setServiceSettings(server.baseUrl(), server.url(installerPath), QString());
        // Held by pointer so that the test can destroy the model in the middle of the download,
        // while the recorder lives on.
        auto model = std::make_unique<UpdateModel>(server.baseUrl(), false, 120);
        Recorder recorder(*model);
        model->Start();
        // Waits until some of the body has arrived, so that there is an unfinished download to
        // clean up. The emptiness check must come first, since last() needs an element.
        QTRY_VERIFY_WITH_TIMEOUT(!recorder.progress.isEmpty() && recorder.progress.last().first > 0,
                                 testSupport::kWaitBoundMs);
        QVERIFY(!QFileInfo(storedInstallerFile()).exists());  // not before the whole body is in
        QCOMPARE(model->GetState(), UpdateModel::Downloading);
        // The folder is inspected right after this, without a turn of the event loop. Cleaning up
        // must therefore happen in the destructor and cannot be left to deferred deletion.
        model.reset();
        QCOMPARE(QDir(ui::settingsHelper::writablePath()).entryList(QDir::Files), QStringList());
        QCOMPARE(ui::settingsHelper::rememberDownloadedUpdate().first, QString());
    }

    // Both installer addresses are configured, so the requested paths show which one was chosen.
    // Beta mode must change the version address and the installer address together.
    void betaModeUsesTheBetaAddresses() {
        LoopbackServer server;
        server.setRoute(versionPath + "_beta", 200, "2.5");
        server.setRoute("/download/beta", 200, "beta installer");
        testSupport::setServiceSettings(server.baseUrl(), server.url(installerPath),
                                        server.url("/download/beta"));
        UpdateModel model(server.baseUrl(), true, 120);
        Recorder recorder(model);
        model.Start();
        QVERIFY(waitUntilResting(model, recorder));
        QCOMPARE(server.requestedPaths(),
                 (QStringList{versionPath + "_beta", QStringLiteral("/download/beta")}));
        QCOMPARE(model.GetState(), UpdateModel::Downloaded);
        QCOMPARE(ui::settingsHelper::rememberDownloadedUpdate().second, QVersionNumber(2, 5));
    }

    void baseUrlLosesOneClosingSlash_data() {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("path");
        QTest::newRow("none") << QString() << versionPath;
        QTest::newRow("one slash") << QStringLiteral("/") << versionPath;
        // The address keeps one slash of two; the HTTP layer sends the empty segment collapsed.
        QTest::newRow("two slashes") << QStringLiteral("//") << versionPath;
    }
    void baseUrlLosesOneClosingSlash() {
        QFETCH(QString, suffix);
        QFETCH(QString, path);
        LoopbackServer server;
        // Answers with the running version, so the check ends without a download and needs no
        // installer address.
        server.setRoute(path, 200, "2.3.1");
        UpdateModel model(server.baseUrl() + suffix, false, 120);
        Recorder recorder(model);
        model.Start();
        QVERIFY(waitUntilResting(model, recorder));
        QCOMPARE(server.requestedPaths(), QStringList{path});
        QCOMPARE(model.GetStatusMessage(), QStringLiteral("Everything up-to-date..."));
    }

    // A remembered download is offered only if its version is newer than the running 2.3.1 and its
    // file still exists. Each of the other rows breaks one of these conditions.
    void storedDownload_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("offered");
        QTest::newRow("newer, file present") << "2.4" << true << true;
        QTest::newRow("newer, file deleted") << "2.4" << false << false;
        QTest::newRow("the running version") << "2.3.1" << true << false;
        // The empty text parses to a null version, which is not newer, so the file alone is not
        // enough.
        QTest::newRow("no version") << "" << true << false;
    }
    void storedDownload() {
        QFETCH(QString, version);
        QFETCH(bool, fileExists);
        QFETCH(bool, offered);
        LoopbackServer server;
        // The server has nothing newer, so a row whose stored file is not offered ends Idle after
        // a single request.
        server.setRoute(versionPath, 200, "2.3.1");
        const QString file = storedInstallerFile();
        if (fileExists) {
            // The file object lives only in this block, so the content is written out and the file
            // closed before the model looks for it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("stored installer");
        }
        ui::settingsHelper::memorizeDownloadedUpdate(file, QVersionNumber::fromString(version));
        UpdateModel model(server.baseUrl(), false, 120);
        Recorder recorder(model);
        model.Start();
        if (offered) {
            // Decided at once, without a request.
            QCOMPARE(recorder.events, QStringList{"3"});
            QCOMPARE(model.GetStatusMessage(), QStringLiteral("Download finished."));
            QCOMPARE(model.GetInstallerPath(), file);
            QCOMPARE(model.GetSecondsBeforeNextUpdateCheck(), -1);
            // No request is on its way: a started one would be a reply of the model's manager.
            QVERIFY(model.findChildren<QNetworkReply*>().isEmpty());
            // Lets queued work run before the server is asked, so a request that was merely
            // postponed has a chance to show up.
            QVERIFY(testSupport::runQueuedEvents());
            QCOMPARE(server.requestedPaths(), QStringList());
        } else {
            QVERIFY(waitUntilResting(model, recorder));
            QCOMPARE(server.requestedPaths(), QStringList{versionPath});
            QCOMPARE(recorder.events, (QStringList{"1", "0"}));
        }
    }

    void noServiceConfigured() {
        UpdateModel model(QString(), false, 120);
        Recorder recorder(model);
        model.Start();
        // Read straight after Start(), with no wait: the model goes to Idle at once, without a
        // Checking state and without announcing a failure.
        QCOMPARE(recorder.events, QStringList{"0"});
        QCOMPARE(model.GetState(), UpdateModel::Idle);
        QCOMPARE(model.GetStatusMessage(),
                 QStringLiteral("No update service is configured for this build."));
        QCOMPARE(model.GetSecondsBeforeNextUpdateCheck(), -1);  // no periodic check
    }

    void hugeIntervalIsCappedNotWrapped() {
        LoopbackServer server;
        server.setRoute(versionPath, 200, "2.3.1");
        // This many seconds does not fit into an int as milliseconds, so the model has to limit
        // the interval before it sets its timer.
        UpdateModel model(server.baseUrl(), false, INT_MAX);
        Recorder recorder(model);
        model.Start();
        QVERIFY(waitUntilResting(model, recorder));
        // The limit is INT_MAX / 2 milliseconds, which is 1073741 seconds. The accepted range runs
        // from above 1073641 up to 1127428, five percent more. Dividing before multiplying by 21
        // keeps the calculation itself within an int.
        const int seconds = model.GetSecondsBeforeNextUpdateCheck();
        // About twelve days (a coarse timer may round its remaining time up a little).
        QVERIFY2(seconds > INT_MAX / 2 / 1000 - 100 && seconds <= INT_MAX / 2 / 1000 * 21 / 20,
                 qPrintable(QString::number(seconds)));
    }

    void zeroIntervalChecksAgainRightAway() {
        LoopbackServer server;
        server.setRoute(versionPath, 200, "2.3.1");
        UpdateModel model(server.baseUrl(), false, 0);
        Recorder recorder(model);
        model.Start();
        // Three requests mean that two checks followed the first by themselves. Waiting for rest
        // would not do here, because the model leaves Idle again right away.
        QTRY_VERIFY_WITH_TIMEOUT(server.requestedPaths().size() >= 3, testSupport::kWaitBoundMs);
        QCOMPARE(recorder.failures(), 0);
    }

    void secondsBeforeNextCheckOnlyWhileIdle() {
        LoopbackServer server;
        server.setRoute(versionPath, {200, "", LoopbackServer::Behaviour::Silent, {}});
        // The last two arguments are the parent and the time-out in milliseconds. The long
        // time-out keeps the unanswered request open while the state is read.
        UpdateModel model(server.baseUrl(), false, 120, nullptr, 60000);
        model.Start();
        QTRY_COMPARE_WITH_TIMEOUT(server.requestedPaths().size(), 1, testSupport::kWaitBoundMs);
        QCOMPARE(model.GetState(), UpdateModel::Checking);
        QCOMPARE(model.GetSecondsBeforeNextUpdateCheck(), -1);
    }

    // updateNow: every path ends in a box and false; nothing is ever started.
    void updateNowExplainsAndNeverStarts_data() {
        QTest::addColumn<int>("kind");  // 0 empty, 1 missing, 2 present
        QTest::addColumn<QString>("title");
        QTest::newRow("empty path") << 0 << "Filepath empty";
        QTest::newRow("missing file") << 1 << "File not found";
        QTest::newRow("present file") << 2 << "Installer not started";
    }
    // Calls updateNow for each kind of path with both closing operations. The script and the URL
    // handler are there to reveal a start that should not happen.
    void updateNowExplainsAndNeverStarts() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QTemporaryDir folder;
        const QString marker = folder.filePath("marker");
        const QString script = folder.filePath("CorvaneInstaller.dmg");
        QString path;
        if (kind == 1) {
            path = folder.filePath("missing.dmg");
        } else if (kind == 2) {
            QFile out(script);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // If the script were run, it would create the marker file. The quotes keep a folder
            // name with spaces in one piece.
            out.write(QString("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
            out.close();
            // The script must be executable, or a missing marker would prove nothing: an attempt
            // to run it would simply fail.
            out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
            path = script;
        }
        // Has to exist before updateNow is called, so that an opened address lands here and not in
        // a real application.
        UrlRecorder opened;
        const QString email = ui::updateHelper::supportEmail;
        const QMap<int, QString> texts{
            {0,
             "The filepath for the installer is empty. Make sure that Corvane2 has access "
             "rights for your hard drive. Otherwise, please contact Corvane support: " +
                 email},
            {1,
             "The installer could not be found. Make sure that Corvane2 has access rights for "
             "your hard drive. Otherwise, please contact Corvane support: " +
                 email},
            {2, "The update was downloaded to " + path +
                    ". Corvane2 does not start installers on this system; please install the "
                    "update yourself."}};
        for (auto operation :
             {ui::updateHelper::CloseAllWindows, ui::updateHelper::ExitApplication}) {
            // A new one for each round, so that exactly one box is expected each time. It must be
            // in place before the call, since a modal box waits for an answer.
            testSupport::ModalAnswerer answerer;
            // Gives CloseAllWindows something it could close; without a visible window the check
            // at the end of the round would mean nothing.
            QWidget window;
            window.show();
            QVERIFY(!ui::updateHelper::updateNow(path, operation));
            QCOMPARE(answerer.boxes().size(), 1);
            QCOMPARE(answerer.boxes()[0].title, title);
            QCOMPARE(answerer.boxes()[0].text, texts[kind]);
            QCOMPARE(answerer.boxes()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QVERIFY(window.isVisible());  // no window was closed
        }
        // Nothing was opened through the desktop services (the handler would have been told),
        // nor run at once.
        QVERIFY(testSupport::runQueuedEvents());
        QCOMPARE(opened.urls, QList<QUrl>());
        // Telling only for the row with a present file, since the other rows never write the
        // script.
        QVERIFY(!QFile::exists(marker));
    }
};

// The moc output has to be included below, because the classes with Q_OBJECT are defined in this
// source file and not in a header.
CORVANE_QTEST_MAIN(UpdateModelTest)
#include "updateModelTest.moc"
