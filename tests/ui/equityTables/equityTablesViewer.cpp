// Shows the equity tables view for a look at it (screenshots): two players on the flop Jc8d3h,
// an exact calculation, the table sorted by equity. --dark for the dark theme. Settings and data
// go to a temporary folder, as in the tests.

#include <QApplication>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringManipulator.h"
#include "support/viewerMain.h"
#include "ui/controller/mainModelController.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equityTables/equityTableCalculationModel.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/playerNameModel.h"
#include "ui/view/equityTables/equityTableViewController.h"

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv, testSupport::ViewerSetup().ProgramDisplayName());

    ui::MainModelController main;
    main.GetCardsModel()->SetBoardCards(QStringLiteral("Jc8d3h"));
    const char* texts[] = {"22+,A2s+,K9s+,Q9s+,J9s+,T8s+,98s,ATo+,KTo+,QJo", "TT+,AJs+,KQs,AQo+"};
    for (int player = 0; player < 2; ++player) {
        backend::range::HandRange range;
        backend::range::HandRangeStringManipulator(range).SetRangeByUserString(texts[player]);
        (*(main.HandRangeModelControllerBegin() + player))->ReplaceHands(range);
    }
    ui::EquityTableCalculationModel& model = *main.GetEquityTableCalculationModel();
    {
        ui::EquityTableViewController view(main, *main.GetPlayerNameModel(), *main.GetCardsModel(),
                                           model);
        view.setWindowTitle(QStringLiteral("Equity Tables"));
        view.resize(1000, 900);
        view.show();
        QObject::connect(&model, &ui::EquityTableCalculationModel::equityCalculationFinished, &view,
                         [&view] {
                             auto* scene = view.findChild<QQuickWidget*>();
                             if (scene != nullptr && scene->rootObject() != nullptr) {
                                 scene->rootObject()->setProperty("sortIndicatorColumn", 1);
                             }
                         });
        view.findChild<QPushButton*>(QStringLiteral("calculateButton"))->click();
        app.exec();
    }
    return 0;
}
