// Shows the equity view for a look at it (screenshots): three players, the board Ah7d, a Monte
// Carlo run that is stopped after its first interim result. --dark for the dark theme;
// --board-change runs on the flop Ah7d2c and puts the turn Ks on the board after the stop, so
// that the figures shown are out of date; --tick-during-run starts with CO and BTN ticked and
// ticks UTG after the first interim figures, before the stop; --no-hand gives CO the range AhKh on
// the flop Ah7d2c, which takes every hand of it, and runs the enumeration to its end. Settings
// and data go to a temporary folder, as in the tests.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "backend/range/handRangeStringManipulator.h"
#include "backend/threading/threadPool.h"
#include "support/viewerMain.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityCalculationModel.h"
#include "ui/model/equity/equityTableModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/view/equity/equityCalculationView.h"

int main(int argc, char** argv) {
    testSupport::ViewerApplication app(argc, argv, testSupport::ViewerSetup().ProgramDisplayName());
    const bool boardChange = QApplication::arguments().contains(QStringLiteral("--board-change"));
    const bool tickDuringRun =
        QApplication::arguments().contains(QStringLiteral("--tick-during-run"));
    const bool noHand = QApplication::arguments().contains(QStringLiteral("--no-hand"));

    ui::PlayerNameModel names;
    ui::CardSelectionTableModel cards;
    cards.SetModifierSource([] { return Qt::KeyboardModifiers(Qt::NoModifier); });
    const auto clickCard = [&cards](const QString& card) {
        for (int row = 0; row < cards.rowCount(); ++row) {
            for (int column = 0; column < cards.columnCount(); ++column) {
                const QModelIndex index = cards.index(row, column);
                if (cards.GetCardTableItemInfo(index)->cardText == card) {
                    cards.SetSelection(QItemSelection(index, index), true);
                }
            }
        }
    };
    // With --board-change the run is on the flop Ah7d2c and the turn Ks comes after the stop.
    clickCard(QStringLiteral("Ah"));
    clickCard(QStringLiteral("7d"));
    if (boardChange || noHand) clickCard(QStringLiteral("2c"));
    std::vector<std::unique_ptr<backend::range::HandRange>> ranges;
    ui::EquityCalculationModel::PlayerToRangeMap rangeMap;
    const char* texts[] = {"AA,KK,QQ,AKs", "22+,A2s+,KTs+,ATo+", "87s,76s,65s,T9s,JTs"};
    if (noHand) texts[0] = "AhKh";
    for (int player = 0; player < 10; ++player) {
        ranges.push_back(std::make_unique<backend::range::HandRange>());
        if (player < (noHand ? 2 : 3)) {
            backend::range::HandRangeStringManipulator(*ranges.back())
                .SetRangeByUserString(texts[player]);
        }
        rangeMap[player] = ranges.back().get();
    }
    auto pool = std::make_unique<backend::threading::ThreadPool>();
    ui::EquityCalculationModel model({}, &cards, pool.get());
    {
        ui::EquityCalculationView view(names, cards);
        view.setWindowTitle(QStringLiteral("Equities"));
        view.setModel(model);
        model.SetVisiblePlayerRanges(rangeMap);
        view.GetEquityTableModel()->setData(view.GetEquityTableModel()->index(2, 0),
                                            !tickDuringRun && !noHand, 256);
        view.resize(360, 300);
        view.show();
        QPushButton* button = view.findChild<QPushButton*>();
        // Stop after the first interim figures have arrived (and the scene had time to paint).
        QObject::connect(&model, &ui::EquityCalculationModel::interimEquityResultYielded, &view,
                         [button, boardChange, tickDuringRun, &view, &clickCard] {
                             if (tickDuringRun) {
                                 auto* table = view.GetEquityTableModel();
                                 table->setData(table->index(2, 0), true, 256);
                             }
                             QTimer::singleShot(300, button, [button, boardChange, &clickCard] {
                                 if (button->text() == QStringLiteral("Calculate Equities")) return;
                                 button->click();
                                 if (boardChange) clickCard(QStringLiteral("Ks"));
                             });
                         });
        button->click();
        app.exec();
    }
    pool.reset();
    return 0;
}
