/*
 * Runs the splash screen against a loopback server and checks the code it ends with: 0 after a
 * failed check, 1 when a stored installer is accepted, 2 when the program simply goes on. The
 * tests that call exec() first write the settings, then create a ModalAnswerer and only then the
 * splash, because exec() blocks and a box opened inside it can be closed only by the answerer's
 * timer. The settings, the stored installer file and the application palette are shared by all
 * tests in the process.
 */
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QSettings>

#include "globals/globals.h"
#include "loopbackServer.h"
#include "main/startup.h"
#include "modalAnswerer.h"
#include "support/qtTestMain.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/splash/SplashScreen.h"
#include "updateTestPaths.h"

using testSupport::LoopbackServer;
using testSupport::storedInstallerFile;
using testSupport::versionPath;

namespace {

// Creates both halves of a finished download: the file itself and the remembered path with its
// version. The content is no real program, which is enough because the test checks only the result
// code and the path.
void storeDownloadedInstaller(const QVersionNumber& version) {
    QFile out(storedInstallerFile());
    if (!out.open(QIODevice::WriteOnly)) {
        qFatal("cannot write the stored installer");
    }
    out.write("installer");
    ui::settingsHelper::memorizeDownloadedUpdate(storedInstallerFile(), version);
}

}  // namespace

class SplashScreenTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and every data row, so an installer stored for one row
    // is not offered in the next.
    void init() {
        testSupport::clearSettings();
        QFile::remove(storedInstallerFile());
    }

    void upToDateStartsWithResultTwo() {
        LoopbackServer server;
        // The same version as the running one, which the product line below shows as 2.3.1, so
        // there is nothing to offer.
        server.setRoute(versionPath, 200, "2.3.1");
        testSupport::setServiceSettings(server.baseUrl(), QString(), QString());
        testSupport::ModalAnswerer answerer;
        ui::SplashScreen splash(nullptr);
        // Read before exec(), so the constructor alone must have set this text.
        QCOMPARE(splash.findChild<QLabel*>("statusLabel")->text(),
                 QStringLiteral("Searching for Updates..."));
        QCOMPARE(splash.findChild<QLabel*>("productLine")->text(),
                 QStringLiteral("<span style='color:#aaa;'>Corvane</span><span "
                                "style='color:#aaa;'>2.3.1</span>"));
        QCOMPARE(splash.exec(), 2);
        QCOMPARE(splash.GetResultCode(), 2);
        QCOMPARE(splash.findChild<QLabel*>("statusLabel")->text(), QStringLiteral("Starting..."));
        QCOMPARE(answerer.boxes().size(), 0);
        QCOMPARE(server.requestedPaths(), QStringList{versionPath});
    }

    // The client refuses the self-signed certificate during the handshake. No HTTP request reaches
    // the server, which is why the list of paths is empty at the end.
    void failedCheckWarnsWithResultZero() {
        LoopbackServer server(LoopbackServer::Identity::SelfSigned);
        testSupport::setServiceSettings(server.baseUrl(), QString(), QString());
        testSupport::ModalAnswerer answerer;
        ui::SplashScreen splash(nullptr);
        QCOMPARE(splash.exec(), 0);
        QCOMPARE(splash.GetResultCode(), 0);
        QCOMPARE(answerer.boxes().size(), 1);
        const testSupport::SeenBox& box = answerer.boxes()[0];
        QCOMPARE(box.title, QStringLiteral("Update Check Failed"));
        const QString opening = QStringLiteral(
            "Check for updates failed. Please make sure that this software has sufficient "
            "permissions to access the internet. Otherwise, checks for updates cannot be "
            "performed. Alternatively, you can get the newest update by starting the updater "
            "yourself or download it at ");
        // The text is checked at its start, middle and end; the download address and the details
        // of the SSL error in between are left open.
        QVERIFY2(box.text.startsWith(opening), qPrintable(box.text));
        QVERIFY2(box.text.contains(
                     QStringLiteral(".\nError message: Reply has error: SSL handshake failed")),
                 qPrintable(box.text));
        QVERIFY(box.text.endsWith(QStringLiteral("\nPlease check your Internet connection.")));
        QCOMPARE(box.icon, QMessageBox::Information);
        QVERIFY(box.flags.testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(server.requestedPaths(), QStringList());
    }

    // The button travels as an int and is cast back when the answerer is made.
    void storedNewerInstallerIsOffered_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("Ok installs") << int(QMessageBox::Ok) << 1;
        QTest::newRow("Cancel starts") << int(QMessageBox::Cancel) << 2;
    }
    void storedNewerInstallerIsOffered() {
        QFETCH(int, answer);
        QFETCH(int, result);
        LoopbackServer server;
        server.setRoute(versionPath, 200, "2.3.1");
        testSupport::setServiceSettings(server.baseUrl(), QString(), QString());
        // 2.4 is newer than the running 2.3.1, so the stored file is worth offering.
        storeDownloadedInstaller(QVersionNumber(2, 4));
        testSupport::ModalAnswerer answerer(static_cast<QMessageBox::StandardButton>(answer));
        ui::SplashScreen splash(nullptr);
        QCOMPARE(splash.exec(), result);
        QCOMPARE(answerer.boxes().size(), 1);
        const testSupport::SeenBox& box = answerer.boxes()[0];
        QCOMPARE(box.title, QStringLiteral("Update available"));
        QCOMPARE(box.text, QStringLiteral("An update is available and already downloaded. Press "
                                          "Ok to install it (this should only take one moment)."));
        QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.icon, QMessageBox::Information);
        // The route would have answered, yet nobody asked: a stored newer installer is offered
        // without a request to the service.
        QCOMPARE(server.requestedPaths(), QStringList());
        // Holds for both rows, so a filled path does not mean that the user agreed; only the
        // result code tells.
        QCOMPARE(splash.GetUpdateFilepath(), storedInstallerFile());
    }

    // With no address configured there is no request and no warning, and the result is the same 2
    // as for an up-to-date program.
    void withoutServiceGoesOnAsUpToDate() {
        testSupport::setServiceSettings(QString(), QString(), QString());
        testSupport::ModalAnswerer answerer;
        ui::SplashScreen splash(nullptr);
        QCOMPARE(splash.exec(), 2);
        QCOMPARE(answerer.boxes().size(), 0);
    }

    // Never calls exec(), so everything checked here must come from the constructor.
    void windowForm() {
        testSupport::setServiceSettings(QString(), QString(), QString());
        ui::SplashScreen splash(nullptr);
        QCOMPARE(splash.objectName(), QStringLiteral("splashScreen"));
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(splash.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(splash.size(), QSize(614, 379));
        // The font of the resources when the build found it, else the default font.
        const int id = QFontDatabase::addApplicationFont(":/Resources/fonts/Roboto-Light.ttf");
        if (id >= 0) {
            QCOMPARE(splash.font().family(), QFontDatabase::applicationFontFamilies(id).first());
        } else {
            QCOMPARE(splash.font().family(), QApplication::font().family());
        }
    }

    // The light colour is taken first as the measure for the dark one. The style applies to the
    // whole application, so it has to be in place before the splash is created.
    void storedDarkModeGivesTheSplashTheDarkPalette() {
        ui::settingsHelper::memorizeDarkMode(false);
        startup::applyStoredStyle();
        const QColor light = QApplication::palette().color(QPalette::Window);
        ui::settingsHelper::memorizeDarkMode(true);
        startup::applyStoredStyle();
        testSupport::setServiceSettings(QString(), QString(), QString());
        ui::SplashScreen splash(nullptr);
        const QColor dark = splash.palette().color(QPalette::Window);
        QVERIFY(dark.lightness() < light.lightness());
        // Lightness runs from 0 to 255. The comparison above would also pass for two light shades,
        // such as 240 and 239; this limit rules that out.
        QVERIFY2(dark.lightness() < 100, qPrintable(dark.name()));
        // The palette outlives this test and init() does not apply a style, so the light one is
        // put back here for the tests that follow.
        ui::settingsHelper::memorizeDarkMode(false);
        startup::applyStoredStyle();
    }
};

// The test class is defined in this source file, so the moc output that implements its Q_OBJECT
// part is included after it.
CORVANE_QTEST_MAIN(SplashScreenTest)
#include "splashScreenTest.moc"
