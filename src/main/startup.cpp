#include "main/startup.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <new>

#include "ui/controller/mainModelController.h"
#include "ui/controller/mainView/mainViewController.h"
#include "ui/exception/exceptions.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/processHelpers.h"
#include "ui/utility/settingsHelper.h"
#include "ui/utility/settingsQuit.h"
#include "ui/utility/styleHelper.h"
#include "ui/utility/updateHelper.h"
#include "ui/view/blocked/BlockedWindow.h"
#include "ui/view/splash/SplashScreen.h"

bool initializeCrashpad() {
    return false;
}

namespace {

// Deletes the blocked window while the application object exists; one left at program exit,
// after the application object has gone, is let go with the process instead.
struct BlockedWindowDeleter {
    void operator()(ui::BlockedWindow* window) const {
        if (QCoreApplication::instance() != nullptr) {
            delete window;
        }
    }
};

}  // namespace

void checkForPokerStarsBeingOpen() {
    static std::unique_ptr<ui::BlockedWindow, BlockedWindowDeleter> blockedWindow;

    const bool clientRunning =
        ui::processHelpers::processRunning(QByteArrayLiteral("PokerStarsEU")) ||
        ui::processHelpers::processRunning(QByteArrayLiteral("PokerStars"));
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        widget->setEnabled(!clientRunning);
    }
    if (clientRunning && !blockedWindow) {
        blockedWindow.reset(new ui::BlockedWindow(nullptr));
        blockedWindow->show();
        blockedWindow->raise();
        blockedWindow->activateWindow();
    } else if (!clientRunning && blockedWindow) {
        blockedWindow->close();
        blockedWindow.reset();
    }
}

namespace startup {

void applyStoredStyle() {
    ui::styleHelper::applyStyle(ui::settingsHelper::rememberDarkMode() ? ui::styleHelper::Dark
                                                                       : ui::styleHelper::Light);
}

QString shownSourcePath(const std::string& path) {
    const QString text = QString::fromStdString(path);
    int start = text.indexOf(QLatin1Char('\\'));
    if (start < 0) {
        start = text.indexOf(QLatin1Char('/'));
    }
    return start < 0 ? QString() : text.mid(start);
}

QString logicErrorText(const ui::LogicError& error) {
    return QApplication::translate("QApplication",
                                   "A logic error occured which we will fix soon:") +
           QStringLiteral("\r\n\r\n") + QApplication::translate("QApplication", "filename:") +
           QStringLiteral("\t") + shownSourcePath(error.GetFile()) + QStringLiteral("\r\n") +
           QApplication::translate("QApplication", "line:") + QStringLiteral("\t\t") +
           QString::number(error.GetLine()) + QStringLiteral("\r\n") +
           QApplication::translate("QApplication", "message:") + QStringLiteral("\t") +
           QString::fromStdString(error.what());
}

QString memoryErrorText() {
    return QApplication::translate(
        "QApplication",
        "Corvane crashed because the system memory has not been sufficient.We will optimize "
        "Corvane further to prevent this in the future. Meanwhile, try revising memory options.");
}

int run(QApplication& application) {
    initializeCrashpad();
    // Before any setting is read: a store cut short (a full disk, damage while the program was
    // closed) is replaced by its last good copy.
    ui::settingsHelper::recoverStoresCutShort();
    applyStoredStyle();

    // The poker client watch; its first tick comes 2000 ms later in whichever loop then runs.
    QTimer watchTimer;
    QObject::connect(&watchTimer, &QTimer::timeout, &checkForPokerStarsBeingOpen);
    watchTimer.start(2000);

    {
        ui::SplashScreen splash(nullptr);
        splash.exec();
        QApplication::processEvents();
        if (splash.GetResultCode() == 1 &&
            ui::updateHelper::updateNow(splash.GetUpdateFilepath(),
                                        ui::updateHelper::ExitApplication)) {
            return 0;
        }
    }

    return runMainWindow(application);
}

int runMainWindow(QApplication& application) {
    try {
        // The window goes before the model controller, whose models its views use.
        auto controller = std::make_unique<ui::MainModelController>();
        auto window = std::make_unique<ui::MainViewController>(controller.get(), nullptr);
        window->show();
        const int exitCode = application.exec();
        // The window stores its layout and the controller the range tree as they go; settings a
        // write could not store are written again, or given up, as the user says.
        ui::quitStoringSettings([&window, &controller] {
            window.reset();
            controller.reset();
        });
        return exitCode;
    } catch (const ui::LogicError& error) {
        ui::dialogHelper::raisedWarning(
            QApplication::translate("QApplication", "Frontend exception"), logicErrorText(error));
    } catch (const std::bad_alloc&) {
        ui::dialogHelper::raisedWarning(QApplication::translate("QApplication", "Memory error"),
                                        memoryErrorText());
    }
    return -1;
}

}  // namespace startup
