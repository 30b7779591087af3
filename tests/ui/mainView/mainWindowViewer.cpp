// Shows the main window in one of the standard layouts, for screenshots under Xvfb:
//   ui_main_window_viewer [1|2|3] [dark|light] [longname] [badinput] [tables] [name1000] [ranges]
//                         [front=SECTION [graph]] [history] [blocked] [nohand|nohandtables]
//                         [ready] [WIDTHxHEIGHT]
// longname: player 1 is renamed to a 300-character name; badinput: player 1's range line gets
// "AKs,XYZ,QQ" and the board line "AhAhKd", both submitted; tables: CO gets "AA,KK,QQ,AKs", BTN
// "22+,A2s+,KTo+", and the equity tables are brought to the front and calculated; WIDTHxHEIGHT:
// the window's size (default 1600x1000); name1000: player 1 gets a 1,000-character name that reads
// as markup unless shown as typed; ranges: CO and BTN get those ranges on the board Kh7d2c;
// front=SECTION: that section is brought to the front (with graph: the equity graph of CO and
// BTN is calculated); history: the History window opens with every column ticked; blocked: on
// the board Kh9s4cQh, CO holds AhKh (which the board takes whole), BTN and SB have ranges, and the
// equities of the three are calculated (with tables: the equity tables of the three instead);
// nohand: CO holds KhKd and BTN AA,QJs; their equities are calculated without a board, then the
// board becomes Kh9s4c, which leaves CO no hand (the figures out of date, nothing to calculate);
// nohandtables: CO holds AA,QJs and UTG KhKd on the board Kh9s4c, both ticked and BTN not,
// and the equity tables and the equities are calculated.
// Settings and data live in a temporary folder, so every run is a first start.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVersionNumber>
#include <memory>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "support/viewerMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/controller/mainView/mainViewController.h"
#include "ui/controller/mainView/mainViewDockController.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityCalculationModel.h"
#include "ui/model/equity/equityTableModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/adsHelper.h"
#include "ui/utility/settingsHelper.h"
#include "ui/view/cards/cardTextLine.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/dock/containerWidget.h"
#include "ui/view/equity/equityCalculationView.h"
#include "ui/view/rangeInput/handRangeTextWidgets.h"

namespace {

backend::range::HandRange rangeOf(const char* text) {
    backend::range::HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

}  // namespace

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
    QSize size(1600, 1000);
    for (const QString& option : QApplication::arguments()) {
        const QStringList parts = option.split(QLatin1Char('x'));
        if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0) {
            size = QSize(parts[0].toInt(), parts[1].toInt());
        }
    }
    window->resize(size);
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
    if (options.contains(QStringLiteral("tables"))) {
        auto player = controller->HandRangeModelControllerBegin();
        (*player)->ReplaceHands(rangeOf("AA,KK,QQ,AKs"));
        (*(player + 1))->ReplaceHands(rangeOf("22+,A2s+,KTo+"));
        QTimer::singleShot(300, window.get(), [&window] {
            auto* docks = window->findChild<ui::MainViewDockController*>();
            ui::dock::ContainerWidget* container = docks->GetContainer();
            auto section = ui::utility::adsHelper::findSectionContentRefPtr(
                *container, QStringLiteral("equityTables"));
            if (!section) return;
            container->raiseSectionContent(*section);
            if (auto* calculate = (*section)->contentWidget()->findChild<QPushButton*>(
                    QStringLiteral("calculateButton"))) {
                calculate->click();
            }
        });
    }
    if (options.contains(QStringLiteral("name1000"))) {
        // A name of the names' full length that reads as markup where it is not shown as typed.
        const QString start = QStringLiteral("<b>Start</b>");
        controller->GetPlayerNameModel()->SetPlayerName(
            0, start + QString(1000 - start.size() - 3, QLatin1Char('N')) + QStringLiteral("End"));
    }
    if (options.contains(QStringLiteral("ranges"))) {
        auto player = controller->HandRangeModelControllerBegin();
        (*player)->ReplaceHands(rangeOf("AA,KK,QQ,AKs"));
        (*(player + 1))->ReplaceHands(rangeOf("22+,A2s+,KTo+"));
        controller->GetCardsModel()->SetBoardCards(QStringLiteral("Kh7d2c"));
        controller->StoreHandRangeState(**player);
    }
    if (options.contains(QStringLiteral("blocked"))) {
        auto player = controller->HandRangeModelControllerBegin();
        (*player)->ReplaceHands(rangeOf("AhKh"));
        (*(player + 1))->ReplaceHands(rangeOf("AA,AJs,AQo"));
        (*(player + 2))->ReplaceHands(rangeOf("QQ,JTs"));
        controller->GetCardsModel()->SetBoardCards(QStringLiteral("Kh9s4cQh"));
        // Stored as the card line stores a board: every range's matrix counts without its cards.
        controller->StoreCardsState();
        window->findChild<ui::MainViewDockController*>()->ShowPlayersWithRanges();
        QTimer::singleShot(500, window.get(), [&window] {
            auto* docks = window->findChild<ui::MainViewDockController*>();
            ui::dock::ContainerWidget* container = docks->GetContainer();
            const QString name = QApplication::arguments().contains(QStringLiteral("tables"))
                                     ? QStringLiteral("equityTables")
                                     : QStringLiteral("equities");
            auto section = ui::utility::adsHelper::findSectionContentRefPtr(*container, name);
            if (!section) return;
            container->raiseSectionContent(*section);
            QWidget* view = (*section)->contentWidget();
            if (auto* equities = qobject_cast<ui::EquityCalculationView*>(view)) {
                ui::EquityTableModel* table = equities->GetEquityTableModel();
                table->setData(table->index(2, 0), true,
                               ui::EquityTableModel::EnablePlayerCalculationRole);
            } else if (auto* players = view->findChild<ui::ColumnSelectionView*>(
                           QStringLiteral("playerList"))) {
                players->SetPlayerCheckState(2, true);
            }
            // After the ticks have reached the view.
            QTimer::singleShot(200, view, [view] {
                for (QPushButton* button : view->findChildren<QPushButton*>()) {
                    if (button->text().startsWith(QStringLiteral("Calculate"))) button->click();
                }
            });
        });
    }
    if (options.contains(QStringLiteral("nohand")) ||
        options.contains(QStringLiteral("nohandtables"))) {
        const bool tables = options.contains(QStringLiteral("nohandtables"));
        auto player = controller->HandRangeModelControllerBegin();
        (*player)->ReplaceHands(rangeOf(tables ? "AA,QJs" : "KhKd"));
        (*(player + 1))->ReplaceHands(rangeOf(tables ? "22+,A2s+,KTo+" : "AA,QJs"));
        if (tables) (*(player + 2))->ReplaceHands(rangeOf("KhKd"));
        if (tables) controller->GetCardsModel()->SetBoardCards(QStringLiteral("Kh9s4c"));
        controller->StoreCardsState();
        window->findChild<ui::MainViewDockController*>()->ShowPlayersWithRanges();
        ui::EquityCalculationModel* equities = controller->GetEquityCalculationModel();
        if (!tables) {
            // Once the figures are in, the board leaves CO without a hand.
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = QObject::connect(
                equities, &ui::EquityCalculationModel::equityCalculationFinished, window.get(),
                [&controller, once] {
                    QObject::disconnect(*once);
                    controller->GetCardsModel()->SetBoardCards(QStringLiteral("Kh9s4c"));
                    controller->StoreCardsState();
                });
        }
        QTimer::singleShot(500, window.get(), [&window, tables] {
            auto* docks = window->findChild<ui::MainViewDockController*>();
            ui::dock::ContainerWidget* container = docks->GetContainer();
            for (const QString& name :
                 tables ? QStringList{QStringLiteral("equities"), QStringLiteral("equityTables")}
                        : QStringList{QStringLiteral("equities")}) {
                auto section = ui::utility::adsHelper::findSectionContentRefPtr(*container, name);
                if (!section) continue;
                container->raiseSectionContent(*section);
                QWidget* view = (*section)->contentWidget();
                if (auto* equities = qobject_cast<ui::EquityCalculationView*>(view)) {
                    ui::EquityTableModel* table = equities->GetEquityTableModel();
                    table->setData(table->index(1, 0), !tables,
                                   ui::EquityTableModel::EnablePlayerCalculationRole);
                    table->setData(table->index(2, 0), tables,
                                   ui::EquityTableModel::EnablePlayerCalculationRole);
                } else if (auto* players = view->findChild<ui::ColumnSelectionView*>(
                               QStringLiteral("playerList"))) {
                    players->SetPlayerCheckState(1, false);
                    players->SetPlayerCheckState(2, true);
                }
                // After the ticks have reached the view.
                QTimer::singleShot(200, view, [view] {
                    for (QPushButton* button : view->findChildren<QPushButton*>()) {
                        if (button->text().startsWith(QStringLiteral("Calculate"))) button->click();
                    }
                });
            }
        });
    }
    for (const QString& option : options) {
        if (!option.startsWith(QStringLiteral("front="))) continue;
        const QString name = option.mid(6);
        QTimer::singleShot(400, window.get(), [&window, name, options] {
            auto* docks = window->findChild<ui::MainViewDockController*>();
            ui::dock::ContainerWidget* container = docks->GetContainer();
            auto section = ui::utility::adsHelper::findSectionContentRefPtr(*container, name);
            if (!section) return;
            container->raiseSectionContent(*section);
            // graph: the equity graph of CO and BTN.
            if (options.contains(QStringLiteral("graph"))) {
                QWidget* view = (*section)->contentWidget();
                if (auto* players =
                        view->findChild<ui::ColumnSelectionView*>(QStringLiteral("playerList"))) {
                    players->SetPlayerCheckState(0, true);
                    players->SetPlayerCheckState(1, true);
                }
                if (auto* evaluate =
                        view->findChild<QPushButton*>(QStringLiteral("evaluateButton")))
                    evaluate->click();
            }
        });
    }
    // ready: once the steps above have had three seconds, the title ends in "ready" (a
    // screenshot waits for it).
    if (options.contains(QStringLiteral("ready"))) {
        QTimer::singleShot(3000, window.get(), [&window] {
            window->setWindowTitle(window->windowTitle() + QStringLiteral(" ready"));
        });
    }
    if (options.contains(QStringLiteral("history"))) {
        QTimer::singleShot(900, window.get(), [&window] {
            if (auto* show = window->findChild<QAction*>(QStringLiteral("showHistoryAction"))) {
                show->trigger();
            }
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() != QLatin1String("historyWindow")) continue;
                for (QCheckBox* box : top->findChildren<QCheckBox*>()) box->setChecked(true);
                top->setWindowTitle(QStringLiteral("History with every column"));
            }
        });
    }
    const int code = application.exec();
    window.reset();
    controller.reset();
    return code;
}
