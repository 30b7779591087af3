// Shows the start-up and update windows against a loopback server, for screenshots under Xvfb:
//   ui_update_screens MODE [dark]
// MODE: startup (up to date), searching (the splash while the service is silent), failure
// (untrusted certificate), offer (a stored newer installer), blocked, update (the update dialog
// with a downloaded installer), checking (the update dialog with its countdown), notes (release
// notes). Settings and data live in a temporary folder.

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QSettings>
#include <QTimer>

#include "globals/globals.h"
#include "loopbackServer.h"
#include "main/startup.h"
#include "support/viewerMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/controller/mainView/mainViewController.h"
#include "ui/model/update/UpdateModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/blocked/BlockedWindow.h"
#include "ui/view/update/ReleaseNotesDialog.h"
#include "ui/view/update/UpdateDialog.h"

using testSupport::LoopbackServer;

int main(int argc, char** argv) {
    testSupport::ViewerApplication application(
        argc, argv, testSupport::ViewerSetup().HighDpi().StyledByViewer());
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("startup");
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";
    ui::settingsHelper::memorizeDarkMode(dark);

    LoopbackServer server(mode == QLatin1String("failure") ? LoopbackServer::Identity::SelfSigned
                                                           : LoopbackServer::Identity::Trusted);
    const QString version = QStringLiteral("/api/corvane_version");
    const QString installer = QStringLiteral("/download/installer");
    if (mode == QLatin1String("searching")) {
        server.setRoute(version, {200, "", LoopbackServer::Behaviour::Silent, {}});
    } else if (mode == QLatin1String("update")) {
        server.setRoute(version, 200, "2.4");
    } else {
        server.setRoute(version, 200, "2.3.1");
    }
    server.setRoute(installer, 200, QByteArray(7 * 1024 * 1024, 'x'));
    server.setRoute(QStringLiteral("/download/release_notes/2.3.1"), 200,
                    "<h2>Corvane2 2.3.1</h2><ul><li>Equity graphs draw faster.</li>"
                    "<li>Board-hit schemas keep their order after an import.</li>"
                    "<li>The update check asks the service over TLS 1.2 or later.</li></ul>");
    testSupport::setServiceSettings(server.baseUrl(), server.url(installer), QString());
    QSettings(QStringLiteral("velmora"), QStringLiteral("Corvane2"))
        .setValue(QStringLiteral("updateGroup/updateCheckIntervalInSeconds"), 300);

    if (mode == QLatin1String("startup") || mode == QLatin1String("searching") ||
        mode == QLatin1String("failure") || mode == QLatin1String("offer")) {
        if (mode == QLatin1String("offer")) {
            const QString path =
                ui::settingsHelper::writablePath() + "/" + globals::macInstallerFilename;
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("installer");
            file.close();
            ui::settingsHelper::memorizeDownloadedUpdate(path, QVersionNumber(2, 4));
        }
        return startup::run(application.qApplication());
    }

    startup::applyStoredStyle();
    if (mode == QLatin1String("blocked")) {
        // The window itself, without the first start's layout choice and release notes.
        ui::settingsHelper::memorizeLayoutFirstShown(true);
        ui::settingsHelper::memorizeLastShownReleaseNotesVersionNumber(QVersionNumber(2, 3, 1));
        ui::MainModelController controller;
        ui::MainViewController window(&controller, nullptr);
        window.show();
        window.setEnabled(false);
        ui::BlockedWindow blocked;
        blocked.show();
        return application.exec();
    }
    if (mode == QLatin1String("notes")) {
        ui::ReleaseNotesDialog dialog;
        return dialog.exec();
    }
    ui::UpdateModel model(server.baseUrl(), false, 300);
    model.Start();
    ui::UpdateDialog dialog(model, nullptr);
    return dialog.exec();
}
