// Shows the main window in one of the standard layouts, for screenshots under Xvfb:
//   ui_main_window_viewer [1|2|3] [dark|light] [longname] [badinput]
// longname: player 1 is renamed to a 300-character name; badinput: player 1's range line gets
// "AKs,XYZ,QQ" and the board line "AhAhKd", both submitted.
// Settings and data live in a temporary folder, so every run is a first start.

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVersionNumber>

#include "support/viewerMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/controller/mainView/mainViewController.h"
#include "ui/controller/mainView/mainViewDockController.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/cards/cardTextLine.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"

int main(int argc, char** argv) {
    testSupport::ViewerApplication application(
        argc, argv, testSupport::ViewerSetup().HighDpi().StyledByViewer());
    const int layout = argc > 1 ? QByteArray(argv[1]).toInt() : 1;
    const bool dark = argc > 2 && QByteArray(argv[2]) == "dark";
    testSupport::useColourMode(dark);

    // The window itself, without the first start's layout choice and release notes.
    ui::settingsHelper::memorizeLayoutFirstShown(true);
    ui::settingsHelper::memorizeLastShownReleaseNotesVersionNumber(QVersionNumber(2, 3, 1));
    auto controller = std::make_unique<ui::MainModelController>();
    auto window = std::make_unique<ui::MainViewController>(controller.get(), nullptr);
    // After the document's own title, which the window sets once the event loop runs.
    QTimer::singleShot(0, window.get(), [&window, layout] {
        window->setWindowTitle(QStringLiteral("Corvane2 layout %1").arg(layout));
    });
    window->resize(1600, 1000);
    if (layout >= 2 && layout <= 3) {
        window->findChild<ui::MainViewDockController*>()->ApplyLayout(
            static_cast<ui::LayoutSelectionLayout>(layout));
    }
    window->show();
    const QStringList options = QApplication::arguments();
    if (options.contains(QStringLiteral("longname"))) {
        controller->GetPlayerNameModel()->SetPlayerName(
            0,
            QStringLiteral("Longname") + QString(284, QLatin1Char('x')) + QStringLiteral("TheEnd"));
    }
    if (options.contains(QStringLiteral("badinput"))) {
        QTimer::singleShot(300, window.get(), [&window] {
            const auto submit = [](QLineEdit* line, const QString& text) {
                if (line == nullptr) return;
                line->setFocus();
                line->setText(text);
                QTest::keyClick(line, Qt::Key_Return);
            };
            const QList<ui::HandRangeLine*> lines = window->findChildren<ui::HandRangeLine*>();
            submit(lines.value(0), QStringLiteral("AKs,XYZ,QQ"));
            submit(window->findChild<ui::CardTextLine*>(), QStringLiteral("AhAhKd"));
        });
    }
    const int code = application.exec();
    window.reset();
    controller.reset();
    return code;
}
