// The equity tables view offscreen: button texts and modes, the calculation on private copies of
// the players' ranges, the filters, "Use range" (insert and clipboard) checked against the engine
// called directly, the destination word, the drop-down, and the CSV export (golden file, failure
// warning).

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

#include "backend/intensiveCalculations/equityViews/equityTables.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/threading/threadPool.h"
#include "support/columnReadability.h"
#include "support/fullDisk.h"
#include "support/inputChanges.h"
#include "support/modalDialogs.h"
#include "support/qtTestMain.h"
#include "support/sourceRoot.h"
#include "tablesTestSupport.h"
#include "ui/controller/history/mainHistoryTableModel.h"
#include "ui/controller/mainModelController.h"
#include "ui/equity/equityTestSupport.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityTableModel.h"
#include "ui/model/equityTables/equityMatrixTableSortModel.h"
#include "ui/model/equityTables/equityTableCalculationModel.h"
#include "ui/model/handMatrix/handMatrixItemInfo.h"
#include "ui/model/handRange/handRangeModelController.h"
#include "ui/model/handRange/handRangeTreeModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/dialogHelper.h"
#include "ui/utility/fileSaving.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/styleHelper.h"
#include "ui/view/columnSelection/columnSelectionView.h"
#include "ui/view/equity/equityCalculationView.h"
#include "ui/view/equityTables/equityTableViewController.h"
#include "ui/view/handMatrix/handMatrixView.h"
#include "ui/view/styledWidgets/spanSliderWithSpinBoxes.h"

using backend::range::HandRange;
using tablesTest::GatedEngine;
using tablesTest::Model;
using tablesTest::Tables;

namespace {

HandRange rangeOf(const std::string& text) {
    HandRange range;
    backend::range::HandRangeStringManipulator(range).SetRangeByUserString(text);
    return range;
}

std::set<unsigned long long> handsOf(const HandRange& range) {
    const auto hands = backend::range::HandRangeBinaryAccessor(range).GetHandsBinary(1000);
    return {hands.begin(), hands.end()};
}

// The view over the main model controller's players with a calculation model of its own.
struct ViewFixture {
    explicit ViewFixture(bool gated) {
        if (gated) model.SetEngine(gate.engine());
        view.resize(1000, 800);
    }
    ~ViewFixture() {
        for (int call = 0; call < 8; ++call) gate.Release(call);
    }

    ui::HandRangeModelController& controllerOf(int player) {
        return **(main.HandRangeModelControllerBegin() + player);
    }
    void setRange(int player, const std::string& text) {
        controllerOf(player).ReplaceHands(rangeOf(text));
    }
    template <class T>
    T* child(const char* name) {
        return view.findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* calculate() { return child<QPushButton>("calculateButton"); }
    // Ticks exactly the given players in the player list.
    void tick(const std::set<int>& players) {
        auto* list = child<ui::ColumnSelectionView>("playerList");
        for (int player = 0; player < 10; ++player) {
            list->SetPlayerCheckState(player, players.count(player) > 0);
        }
    }
    // Runs an exact calculation to its end.
    bool calculateToTheEnd() {
        QSignalSpy finished(&model, &Model::equityCalculationFinished);
        calculate()->click();
        return finished.wait(60000);
    }
    // Triggers one entry of the "Use range" menu; returns the entry's text.
    QString useRange(const char* entry) {
        QString text;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            if (auto* action = menu->findChild<QAction*>(QString::fromLatin1(entry))) {
                text = action->text();
                action->trigger();
            }
            menu->close();
        });
        child<QPushButton>("useRangeButton")->click();
        return text;
    }

    ui::MainModelController main;
    GatedEngine gate;
    backend::threading::ThreadPool pool{2};
    Model model{main.GetCardsModel(), &pool};
    ui::EquityTableViewController view{main, *main.GetPlayerNameModel(), *main.GetCardsModel(),
                                       model};
};

const QString kDataFolder = testSupport::sourceFile(CORVANE_EQUITY_TABLES_DATA);

}  // namespace

class EquityTableViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testSupport::clearSettings(); }

    // Two ticked players (the start): complete enumeration, "Abort Calculation"; a second press
    // aborts and restores "Calculate".
    void twoPlayersEnumerateAndAbort() {
        ViewFixture fixture(true);
        QCOMPARE(fixture.calculate()->text(), QStringLiteral("Calculate"));
        fixture.setRange(0, "AA");
        fixture.setRange(1, "KK,QQ");
        fixture.calculate()->click();
        QCOMPARE(fixture.calculate()->text(), QStringLiteral("Abort Calculation"));
        QVERIFY(fixture.gate.WaitForCalls(1));
        const auto call = fixture.gate.GetCall(0);
        QCOMPARE(call.mode, int(Model::EnumerateAll));
        QCOMPARE(call.input.size(), std::size_t(10));
        QVERIFY(!call.input[0].empty());
        QVERIFY(!call.input[1].empty());
        for (std::size_t player = 2; player < 10; ++player) QVERIFY(call.input[player].empty());
        fixture.calculate()->click();
        QCOMPARE(fixture.calculate()->text(), QStringLiteral("Calculate"));
        QVERIFY(call.abort->load());
        QVERIFY(fixture.calculate()->icon().isNull());
    }

    // The ticked players' matrices fill the grid row by row in player order, as many per row as
    // the count asks for; the others are hidden.
    void matrixGrid_data() {
        QTest::addColumn<QList<int>>("players");
        QTest::addColumn<int>("perRow");
        QTest::newRow("one") << QList<int>{4} << 2;
        QTest::newRow("two (the start)") << QList<int>{0, 1} << 2;
        QTest::newRow("three") << QList<int>{1, 5, 9} << 3;
        QTest::newRow("four") << QList<int>{0, 2, 3, 7} << 2;
        QTest::newRow("five") << QList<int>{0, 1, 2, 3, 4} << 3;
        QTest::newRow("seven") << QList<int>{0, 1, 2, 3, 4, 5, 6} << 4;
        QTest::newRow("ten") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 4;
    }
    void matrixGrid() {
        QFETCH(QList<int>, players);
        QFETCH(int, perRow);
        ViewFixture fixture(true);
        fixture.tick({players.begin(), players.end()});
        auto* grid = qobject_cast<QGridLayout*>(fixture.child<QWidget>("matrixArea")->layout());
        QVERIFY(grid != nullptr);
        QCOMPARE(grid->count(), players.size());
        for (int player = 0; player < 10; ++player) {
            auto* matrix = fixture.child<ui::HandMatrixView>(
                QStringLiteral("equityMatrix%1").arg(player).toLatin1().constData());
            const int place = players.indexOf(player);
            QCOMPARE(matrix->isVisibleTo(&fixture.view), place >= 0);
            QCOMPARE(matrix->GetInputsEnabled(), false);
            if (place < 0) continue;
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(matrix), &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(row, place / perRow);
            QCOMPARE(column, place % perRow);
        }
    }

    // One or two ticked players: enumeration ("Abort Calculation"); none or three and more:
    // sampling ("Finish Calculation"). The map holds ranges for ticked players only.
    void modeAndTextFollowTheTickedPlayers_data() {
        QTest::addColumn<QList<int>>("players");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << QList<int>{3} << int(Model::EnumerateAll)
                             << QStringLiteral("Abort Calculation");
        QTest::newRow("two") << QList<int>{0, 6} << int(Model::EnumerateAll)
                             << QStringLiteral("Abort Calculation");
        QTest::newRow("three") << QList<int>{0, 1, 2} << int(Model::MonteCarlo)
                               << QStringLiteral("Finish Calculation");
        QTest::newRow("none") << QList<int>{} << int(Model::MonteCarlo)
                              << QStringLiteral("Finish Calculation");
    }
    void modeAndTextFollowTheTickedPlayers() {
        QFETCH(QList<int>, players);
        QFETCH(int, mode);
        QFETCH(QString, text);
        ViewFixture fixture(true);
        for (int player = 0; player < 10; ++player) fixture.setRange(player, "AA,KK,AKs");
        fixture.tick({players.begin(), players.end()});
        fixture.calculate()->click();
        QCOMPARE(fixture.calculate()->text(), text);
        QVERIFY(fixture.gate.WaitForCalls(1));
        const auto call = fixture.gate.GetCall(0);
        QCOMPARE(call.mode, mode);
        for (int player = 0; player < 10; ++player) {
            QCOMPARE(call.input[static_cast<std::size_t>(player)].empty(),
                     !players.contains(player));
        }
        // Interim results keep the button as it is; the final one ends the run.
        fixture.gate.SetScript(1, {{Tables{}}, {}, Tables{}});
        fixture.calculate()->click();  // stop
        QCOMPARE(fixture.calculate()->text(), QStringLiteral("Calculate"));
        QSignalSpy finished(&fixture.model, &Model::equityCalculationFinished);
        fixture.calculate()->click();  // again
        QCOMPARE(fixture.calculate()->text(), text);
        QVERIFY(fixture.gate.WaitForCalls(2));
        fixture.gate.Release(1);
        QVERIFY(finished.wait(testSupport::kWaitBoundMs));
        QCOMPARE(fixture.calculate()->text(), QStringLiteral("Calculate"));
    }

    // A ticked player whose range the board, the dead cards or both take whole sits out: the two
    // others are enumerated, the run ends by itself, and their tables are those of the engine
    // called with the blocked seat empty (the blocked hand removes no card).
    void aPlayerWithoutAHandSitsOut_data() {
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("dead");
        QTest::addColumn<int>("blocked");
        QTest::newRow("the board") << QStringList{"AA,AJs,AQo", "AhKh", "QQ,JTs,99"} << "Kh9s4cQh"
                                   << "" << 1;
        QTest::newRow("the dead cards") << QStringList{"AhKd", "AA,AQs", "QQ,T9s"} << "Kh9s4c"
                                        << "Ah" << 0;
        QTest::newRow("both") << QStringList{"QQ,T9s", "AA,AQs", "AhQd,KhQs"} << "Kh9s4c"
                              << "Ah" << 2;
    }
    void aPlayerWithoutAHandSitsOut() {
        QFETCH(QStringList, ranges);
        QFETCH(QString, board);
        QFETCH(QString, dead);
        QFETCH(int, blocked);
        ViewFixture fixture(false);
        for (int player = 0; player < 3; ++player)
            fixture.setRange(player, ranges[player].toStdString());
        fixture.tick({0, 1, 2});
        fixture.main.GetCardsModel()->SetBoardCards(board);
        fixture.main.GetCardsModel()->SetDeadcards(dead);

        QSignalSpy finished(&fixture.model, &Model::equityCalculationFinished);
        fixture.calculate()->click();
        QCOMPARE(fixture.calculate()->text(), QStringLiteral("Abort Calculation"));
        QVERIFY(finished.wait(testSupport::kWaitBoundMs));  // no second click
        QCOMPARE(fixture.calculate()->text(), QStringLiteral("Calculate"));

        backend::intensiveCalculations::WeightedRanges input(10);
        for (int player = 0; player < 3; ++player) {
            if (player == blocked) continue;
            input[static_cast<std::size_t>(player)] =
                backend::range::HandRangeWeightedStringsAccessor(
                    rangeOf(ranges[player].toStdString()))
                    .GetWeighedHands();
        }
        std::atomic<bool> abort{false};
        const Tables direct = backend::intensiveCalculations::getEquityTablesViaEnumerateAll(
            input, board.toStdString(), dead.toStdString(), abort);
        QVERIFY(direct.total > 0);
        const auto shown = finished.last().at(0).value<Tables>();
        QVERIFY(tablesTest::sameTables(shown, direct));
        const auto& none = shown.tables[static_cast<std::size_t>(blocked)].total;
        QVERIFY(std::all_of(none.begin(), none.end(), [](double total) { return total == 0; }));
    }

    // The words below the button name each ticked player the last start found without a hand
    // left, and say when nothing was calculated for that, as the Equities list says it for the
    // same players, ranges and cards (its words, the oracle); plain text, hidden when every
    // player has a hand, and gone with the results when another document is shown.
    void playersWithoutAHandAreToldInWords_data() {
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("dead");
        QTest::addColumn<QList<int>>("ticked");
        QTest::addColumn<QString>("words");
        const QString nothing =
            QStringLiteral("\nNothing is calculated: fewer than two players have a hand left.");
        QTest::newRow("UTG's hands all hold a board card, BTN unticked")
            << QStringList{"AA,QJs", "22+", "KhKd"} << "Kh9s4c"
            << "" << QList<int>{0, 2}
            << "UTG has no hand left: every hand of the range holds a board card." + nothing;
        QTest::newRow("CO's hands all hold a dead card, two others play")
            << QStringList{"AhKd", "AA,AQs", "QQ,T9s"} << "Kh9s4c"
            << "Ah" << QList<int>{0, 1, 2}
            << "CO has no hand left: every hand of the range holds a dead card.";
        QTest::newRow("a board card or a dead card")
            << QStringList{"QQ,T9s", "AA,AQs", "AhQd,KhQs"} << "Kh9s4c"
            << "Ah" << QList<int>{0, 2}
            << "UTG has no hand left: every hand of the range holds a board card or a dead "
               "card." +
                   nothing;
        QTest::newRow("an empty range")
            << QStringList{"AA,QJs", "", ""} << ""
            << "" << QList<int>{0, 1} << "BTN has no hand: the range is empty." + nothing;
        QTest::newRow("every player has a hand") << QStringList{"AA,QJs", "22+", "KK"} << "Kh9s4c"
                                                 << "" << QList<int>{0, 1, 2} << QString();
    }
    void playersWithoutAHandAreToldInWords() {
        QFETCH(QStringList, ranges);
        QFETCH(QString, board);
        QFETCH(QString, dead);
        QFETCH(QList<int>, ticked);
        QFETCH(QString, words);
        ViewFixture fixture(false);
        ui::EquityCalculationView equities(*fixture.main.GetPlayerNameModel(),
                                           *fixture.main.GetCardsModel());
        equities.setModel(*fixture.main.GetEquityCalculationModel());
        for (int player = 0; player < ranges.size(); ++player)
            fixture.setRange(player, ranges[player].toStdString());
        fixture.tick({ticked.begin(), ticked.end()});
        ui::EquityTableModel* rows = equities.GetEquityTableModel();
        for (int player = 0; player < 10; ++player) {
            rows->setData(rows->index(player, 0), ticked.contains(player),
                          ui::EquityTableModel::EnablePlayerCalculationRole);
        }
        fixture.main.GetCardsModel()->RestoreCards(board, dead);
        QCOMPARE(equities.NoHandMessage(), words);
        // A start: an exact run goes to its end, sampling is stopped at once (the words come
        // with the start).
        const auto start = [&fixture] {
            QSignalSpy finished(&fixture.model, &Model::equityCalculationFinished);
            fixture.calculate()->click();
            if (fixture.calculate()->text() == QLatin1String("Finish Calculation")) {
                fixture.calculate()->click();
                return true;
            }
            return finished.count() > 0 || finished.wait(testSupport::kWaitBoundMs);
        };

        auto* label = fixture.child<QLabel>("noHandMessage");
        QVERIFY(label != nullptr);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->isVisibleTo(&fixture.view));  // nothing calculated yet, nothing to tell
        QVERIFY(start());
        QCOMPARE(label->text(), equities.NoHandMessage());
        QCOMPARE(label->isVisibleTo(&fixture.view), !words.isEmpty());

        // The next start on a board that leaves every hand: the words go.
        fixture.main.GetCardsModel()->RestoreCards(QString(), QString());
        for (int player = 0; player < ranges.size(); ++player) {
            if (ranges[player].isEmpty()) fixture.setRange(player, "22");
        }
        QVERIFY(start());
        QVERIFY(!label->isVisibleTo(&fixture.view));

        // Words of a start, then another document: they go with the results.
        fixture.main.GetCardsModel()->RestoreCards(board, dead);
        for (int player = 0; player < ranges.size(); ++player)
            fixture.setRange(player, ranges[player].toStdString());
        QVERIFY(start());
        QCOMPARE(label->text(), words);
        fixture.main.AnnounceDocumentReplaced();
        QVERIFY(!label->isVisibleTo(&fixture.view));
    }

    // Players whose ranges share a card however they are dealt: the run, which would otherwise
    // enumerate nothing (two players) or sample for ever (three), ends at once with empty tables,
    // and the words name those players and why, as the Equities list says it (its words, the
    // oracle).
    void playersWhoCannotAllBeDealtEndTheRunAtOnce_data() {
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("dead");
        QTest::addColumn<QString>("named");
        QTest::newRow("both need the king of hearts, turn, sampling")
            << QStringList{"AhKh", "KhQs", "22+"} << "2s9s4cQd"
            << ""
            << "CO and BTN";
        QTest::newRow("heads-up, no board, exact") << QStringList{"AhKh", "KhQs"} << ""
                                                   << ""
                                                   << "CO and BTN";
        QTest::newRow("the dead card takes the other hands, exact")
            << QStringList{"AhKh,AhKd", "KhQs,KdQs"} << ""
            << "Kd"
            << "CO and BTN";
        QTest::newRow("three players on five cards, sampling")
            << QStringList{"AhKh,AhQh,AhJh,AhTh,KhQh,KhJh,KhTh,QhJh,QhTh,JhTh",
                           "AhKh,AhQh,AhJh,AhTh,KhQh,KhJh,KhTh,QhJh,QhTh,JhTh",
                           "AhKh,AhQh,AhJh,AhTh,KhQh,KhJh,KhTh,QhJh,QhTh,JhTh"}
            << ""
            << ""
            << "CO, BTN and UTG";
    }
    void playersWhoCannotAllBeDealtEndTheRunAtOnce() {
        QFETCH(QStringList, ranges);
        QFETCH(QString, board);
        QFETCH(QString, dead);
        QFETCH(QString, named);
        ViewFixture fixture(false);
        ui::EquityCalculationView equities(*fixture.main.GetPlayerNameModel(),
                                           *fixture.main.GetCardsModel());
        equities.setModel(*fixture.main.GetEquityCalculationModel());
        std::set<int> ticked;
        for (int player = 0; player < ranges.size(); ++player) {
            fixture.setRange(player, ranges[player].toStdString());
            ticked.insert(player);
        }
        fixture.tick(ticked);
        ui::EquityTableModel* rows = equities.GetEquityTableModel();
        for (int player = 0; player < 10; ++player) {
            rows->setData(rows->index(player, 0), ticked.count(player) > 0,
                          ui::EquityTableModel::EnablePlayerCalculationRole);
        }
        fixture.main.GetCardsModel()->RestoreCards(board, dead);

        QSignalSpy finished(&fixture.model, &Model::equityCalculationFinished);
        fixture.calculate()->click();
        // No second click: the run ends by itself.
        QVERIFY(finished.count() > 0 || finished.wait(testSupport::kWaitBoundMs));
        QCOMPARE(fixture.calculate()->text(), QStringLiteral("Calculate"));
        const auto shown = finished.last().at(0).value<Tables>();
        QCOMPARE(shown.total, 0.0);
        auto* label = fixture.child<QLabel>("noHandMessage");
        QVERIFY(label != nullptr);
        QVERIFY(label->isVisibleTo(&fixture.view));
        QCOMPARE(label->text(), equities.NoHandMessage());
        QVERIFY2(label->text().startsWith(named + QStringLiteral(" cannot ")),
                 qPrintable(label->text()));
    }

    // In the short section of a small screen (the tab some 300 pixels high, as in the layout
    // with two players and the equities below) the table still shows its header and rows: the
    // matrices above give up the room.
    void tableKeepsRowsInAShortSection_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280 x 800, two players with equity") << QSize(935, 280);
        QTest::newRow("1600 x 1000, two players with equity") << QSize(1140, 390);
    }
    void tableKeepsRowsInAShortSection() {
        QFETCH(QSize, size);
        ViewFixture fixture(false);
        fixture.view.resize(size);
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        // Nothing in the panel asks for more height than the section has.
        QCOMPARE(fixture.view.height(), size.height());
        auto* scene = fixture.child<QQuickWidget>("equityMatrixTableScene");
        const int header = scene->fontMetrics().height();
        QTRY_VERIFY2(scene->height() >= header + 3 * 20,
                     qPrintable(QStringLiteral("table %1 pixels high").arg(scene->height())));
        QVERIFY(scene->geometry().bottom() < fixture.view.height());
        QVERIFY(scene->visibleRegion().boundingRect().height() >= header + 3 * 20);
    }

    // Every column of the table keeps the width of its widest text: where the panel is wide
    // enough the columns share its width, where it is narrow the table scrolls sideways; no two
    // columns are drawn over each other and no figure is cut (support/columnReadability.h).
    void tableColumnsReadAtEveryWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("1140 pixels, the columns share the width") << 1140 << false;
        QTest::newRow("430 pixels, the table scrolls sideways") << 430 << true;
    }
    void tableColumnsReadAtEveryWidth() {
        QFETCH(int, width);
        QFETCH(bool, scrolls);
        ViewFixture fixture(false);
        // CO wins with every hand: the widest figures (100.00%) are shown.
        fixture.model.SetEngine([](const auto&, const std::string&, const std::string&, int,
                                   std::atomic<bool>&, const auto&) {
            Tables tables;
            for (std::size_t player = 0; player < tables.tables.size(); ++player) {
                tables.tables[player] = tablesTest::randomTable(5 + unsigned(player), 1.0);
            }
            tables.tables[0].wins = tables.tables[0].total;
            std::fill(tables.tables[0].ties.begin(), tables.tables[0].ties.end(), 0.0);
            return tables;
        });
        fixture.setRange(0, "AA,KK,QQ,AKs");
        fixture.setRange(1, "22+,A2s+,KTo+");
        fixture.tick({0, 1});
        fixture.view.resize(width, 600);
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        QVERIFY(fixture.calculateToTheEnd());
        auto* scene = fixture.child<QQuickWidget>("equityMatrixTableScene");
        // Measured on the settled table: the rows shown, and two measurements in a row, with the
        // event loop run between them, agree.
        int measured = 0;
        QStringList faults;
        const auto settledFaults = [&] {
            const QStringList previous = faults;
            faults = testSupport::unreadableColumns(&fixture.view);
            return ++measured > 1 && faults == previous &&
                   testSupport::shownColumnTexts(&fixture.view) > 6 * 4;
        };
        QTRY_VERIFY(settledFaults());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        auto* flickable =
            qvariant_cast<QQuickItem*>(scene->rootObject()->property("flickableItem"));
        QVERIFY(flickable != nullptr);
        const double content = flickable->property("contentWidth").toDouble();
        QVERIFY2(
            (content > flickable->width()) == scrolls,
            qPrintable(QStringLiteral("content %1, view %2").arg(content).arg(flickable->width())));
    }

    // A change of ranges, board or dead cards dims the matrices and the table (with a tool tip
    // and a notice saying why) until the next result; the figures themselves stay.
    void changedInputsMarkTheTablesOutOfDate_data() {
        QTest::addColumn<QString>("change");
        for (const QString& kind : testSupport::inputChangeKinds()) {
            QTest::newRow(qPrintable(kind)) << kind;
        }
    }
    void changedInputsMarkTheTablesOutOfDate() {
        QFETCH(QString, change);
        ViewFixture fixture(false);
        fixture.main.GetCardsModel()->SetBoardCards(QStringLiteral("Kh9s4c"));
        fixture.setRange(0, "AA,JJ");
        fixture.setRange(1, "KK,QQ");
        fixture.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
        auto* freshness = fixture.view.findChild<ui::ResultFreshness*>();
        QVERIFY(freshness != nullptr);
        QSignalSpy staleSpy(freshness, &ui::ResultFreshness::staleChanged);
        auto* matrices = fixture.child<QWidget>("matrixArea");
        auto* scene = fixture.child<QQuickWidget>("equityMatrixTableScene");
        QVERIFY(fixture.calculateToTheEnd());
        QVERIFY(!freshness->IsStale());
        QVERIFY(matrices->graphicsEffect() == nullptr);
        QVERIFY(matrices->toolTip().isEmpty());
        QVERIFY(!testSupport::staleNoticeShown(scene->rootObject()));

        testSupport::changeInput(change, fixture.main);
        QVERIFY(freshness->IsStale());
        QCOMPARE(staleSpy.count(), 1);
        QVERIFY(matrices->graphicsEffect() != nullptr);
        QVERIFY(!matrices->toolTip().isEmpty());
        QTRY_VERIFY(testSupport::staleNoticeShown(scene->rootObject()));
        // In the table's free area, whatever the section's height.
        QTRY_COMPARE(testSupport::staleNoticeCovers(scene->rootObject()), QString());
        fixture.view.resize(fixture.view.width(), 330);
        QTRY_COMPARE(testSupport::staleNoticeCovers(scene->rootObject()), QString());

        QVERIFY(fixture.calculateToTheEnd());
        QVERIFY(!freshness->IsStale());
        QCOMPARE(staleSpy.count(), 2);
        QVERIFY(matrices->graphicsEffect() == nullptr);
        QVERIFY(matrices->toolTip().isEmpty());
        QTRY_VERIFY(!testSupport::staleNoticeShown(scene->rootObject()));
    }

    // The calculation works on copies taken at the start: later range edits change neither the
    // matrices nor the table; the table shows the chosen player's classes.
    void laterRangeEditsLeaveTheResultsAlone() {
        ViewFixture fixture(false);
        fixture.main.GetCardsModel()->SetBoardCards(QStringLiteral("Kh9s4c"));
        fixture.setRange(0, "AA,JJ");
        fixture.setRange(1, "KK,QQ");
        QVERIFY(fixture.calculateToTheEnd());
        QCOMPARE(fixture.calculate()->text(), QStringLiteral("Calculate"));
        auto* first = fixture.child<ui::HandMatrixView>("equityMatrix0");
        QVERIFY(first->isVisibleTo(&fixture.view));
        const auto grab = [&] {
            std::vector<ui::HandMatrixItemInfo> cells;
            for (int row = 0; row < 13; ++row) {
                for (int column = 0; column < 13; ++column) {
                    cells.push_back(*first->model()
                                         ->index(row, column)
                                         .data()
                                         .value<const ui::HandMatrixItemInfo*>());
                }
            }
            return cells;
        };
        auto* scene = fixture.child<QQuickWidget>("equityMatrixTableScene");
        QAbstractItemModel* rows = qvariant_cast<QAbstractItemModel*>(
            scene->rootContext()->contextProperty(QStringLiteral("myModel")));
        QVERIFY(rows != nullptr);
        QCOMPARE(rows->rowCount(), 2);  // AA and JJ
        const std::vector<ui::HandMatrixItemInfo> before = grab();
        QVERIFY(before[0].sampleCombinations > 0);             // AA
        QCOMPARE(before[1 * 13 + 1].sampleCombinations, 0.0);  // KK is player 1's
        const double aces = rows->index(0, 0).data(257).toMap().value("percentage").toDouble();

        fixture.setRange(0, "72o");
        fixture.setRange(1, "AKs");
        QCoreApplication::processEvents();
        QCOMPARE(grab(), before);
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(rows->index(0, 0).data(257).toMap().value("percentage").toDouble(), aces);
    }

    // The table scene loads with the sort model; its sort indicator sorts the model.
    void theSceneSortsTheModel() {
        ViewFixture fixture(true);
        auto* scene = fixture.child<QQuickWidget>("equityMatrixTableScene");
        QCOMPARE(scene->status(), QQuickWidget::Ready);
        QQuickItem* root = scene->rootObject();
        QVERIFY(root != nullptr);
        QCOMPARE(root->objectName(), QStringLiteral("equityMatrixTable"));
        auto* sortModel = qvariant_cast<ui::EquityMatrixTableSortModel*>(
            scene->rootContext()->contextProperty(QStringLiteral("myModel")));
        QVERIFY(sortModel != nullptr);
        root->setProperty("sortIndicatorColumn", 4);
        QCOMPARE(sortModel->GetSortRole(), 260);
        root->setProperty("sortIndicatorOrder", int(Qt::DescendingOrder));
        QCOMPARE(sortModel->GetSortOrder(), Qt::DescendingOrder);
        // A style switch reloads the scene with the same model and keeps the chosen player.
        auto* dropdown = fixture.child<QComboBox>("playerDropdown");
        QCOMPARE(dropdown->count(), 10);
        QCOMPARE(dropdown->itemText(3), fixture.main.GetPlayerNameModel()->GetPlayerName(3));
        emit dropdown->activated(3);
        dropdown->setCurrentIndex(3);
        fixture.view.updateStyle();
        QCOMPARE(dropdown->count(), 10);
        QCOMPARE(dropdown->currentIndex(), 3);
        QVERIFY(scene->rootObject() != nullptr);
        QCOMPARE(qvariant_cast<QObject*>(
                     scene->rootContext()->contextProperty(QStringLiteral("myModel"))),
                 static_cast<QObject*>(sortModel));
        fixture.main.GetPlayerNameModel()->SetPlayerName(3, QStringLiteral("Villain"));
        QCOMPARE(dropdown->itemText(3), QStringLiteral("Villain"));
        // The application's style switch reaches the view: the scene is loaded again.
        QPointer<QQuickItem> before = scene->rootObject();
        ui::styleHelper::setStyledIcons(ui::styleHelper::Dark);
        QVERIFY(before.isNull() || scene->rootObject() != before.data());
        QVERIFY(scene->rootObject() != nullptr);
        QCOMPARE(dropdown->currentIndex(), 3);
        // The new scene's header shows the sort the model kept.
        QCOMPARE(scene->rootObject()->property("sortIndicatorColumn").toInt(), 4);
        QCOMPARE(scene->rootObject()->property("sortIndicatorOrder").toInt(),
                 int(Qt::DescendingOrder));
        QCOMPARE(sortModel->GetSortRole(), 260);
        QCOMPARE(sortModel->GetSortOrder(), Qt::DescendingOrder);
    }

    // Equity filter 40 to 60 on player 0 after an exact flop calculation: "Use range" inserts
    // "Equity table result" holding exactly the hands whose equity (from the engine called
    // directly) lies in 40 % to 60 %, as one history step; "Copy to clipboard" puts the same
    // range's text.
    void useRangeTakesTheFilteredHands() {
        ViewFixture fixture(false);
        const std::string board = "Kh9s4c";
        fixture.main.GetCardsModel()->SetBoardCards(QString::fromStdString(board));
        const std::string heroText = "22+,A2s+,KTs+,QTs+,JTs,ATo+,KJo+";
        const std::string villainText = "TT+,AQs+,AKo";
        fixture.setRange(0, heroText);
        fixture.setRange(1, villainText);
        QVERIFY(fixture.calculateToTheEnd());

        fixture.child<ui::SpanSliderWithSpinBoxes>("equityFilter")->updateLowValues(40);
        fixture.child<ui::SpanSliderWithSpinBoxes>("equityFilter")->updateHighValues(60);

        backend::intensiveCalculations::WeightedRanges input(10);
        input[0] =
            backend::range::HandRangeWeightedStringsAccessor(rangeOf(heroText)).GetWeighedHands();
        input[1] = backend::range::HandRangeWeightedStringsAccessor(rangeOf(villainText))
                       .GetWeighedHands();
        std::atomic<bool> abort{false};
        const Tables direct =
            backend::intensiveCalculations::getEquityTablesViaEnumerateAll(input, board, "", abort);
        std::set<unsigned long long> expected;
        int outside = 0;
        for (int hand = 0; hand < tablesTest::kHands; ++hand) {
            const auto& table = direct.tables[0];
            const double sample = table.total[static_cast<std::size_t>(hand)];
            if (!(sample > 0.0001)) continue;
            const double equity = (table.wins[static_cast<std::size_t>(hand)] +
                                   table.ties[static_cast<std::size_t>(hand)]) /
                                  sample;
            if (equity >= 0.4 && equity <= 0.6) {
                expected.insert(backend::intensiveCalculations::convertBinaryHandToBoardType(hand));
            } else {
                ++outside;
            }
        }
        QVERIFY(expected.size() > 10);
        QVERIFY(outside > 10);

        const int historyRows = fixture.main.GetMainHistoryTableModel()->rowCount();
        const QString text = fixture.useRange("insertFilteredHands");
        QCOMPARE(text, QStringLiteral("Insert (filtered) hands as new group under %1 range")
                           .arg(fixture.main.GetPlayerNameModel()->GetPlayerName(0)));
        QCOMPARE(fixture.main.GetMainHistoryTableModel()->rowCount(), historyRows + 1);
        const backend::range::TreeNode& opening =
            *fixture.main.GetGlobalPlayerRangeTree(0)->GetRoot().GetChildren().front();
        const backend::range::TreeRangeNode* inserted = nullptr;
        for (const auto& child : opening.GetChildren()) {
            const auto* range = dynamic_cast<const backend::range::TreeRangeNode*>(child.get());
            if (range != nullptr && range->GetName() == "Equity table result") inserted = range;
        }
        QVERIFY(inserted != nullptr);
        QVERIFY(handsOf(inserted->GetRange()) == expected);

        QApplication::clipboard()->clear();
        QCOMPARE(fixture.useRange("copyFilteredHands"), QStringLiteral("Copy to clipboard"));
        QCOMPARE(
            QApplication::clipboard()->text(),
            QString::fromStdString(
                backend::range::HandRangeStringAccessor(inserted->GetRange()).GetUserString()));
        QCOMPARE(fixture.main.GetMainHistoryTableModel()->rowCount(), historyRows + 1);
    }

    // The destination names the group when the player's current range is a child range.
    void destinationOfTheInsertEntry() {
        ViewFixture fixture(true);
        ui::HandRangeTreeModel* tree = fixture.main.GetGlobalPlayerRangeTreeModel(0);
        const QModelIndex group = tree->index(0, 0, tree->index(0, 0));
        auto* node = const_cast<backend::range::TreeRangeNode*>(
            dynamic_cast<const backend::range::TreeRangeNode*>(
                group.data(256).value<backend::range::TreeNode*>()));
        QVERIFY(node != nullptr);
        QCOMPARE(node->GetName(), std::string("Color group 1"));
        tree->SetSelectedModelIndex(group);
        fixture.controllerOf(0).SetRangeNode(node);
        const QString name = fixture.main.GetPlayerNameModel()->GetPlayerName(0);
        QCOMPARE(
            fixture.useRange("insertFilteredHands"),
            QStringLiteral("Insert (filtered) hands as new group under %1 group \"Color group 1\"")
                .arg(name));
        // The empty result went below the selected group.
        QCOMPARE(node->GetChildren().size(), std::size_t(1));
        // Every "&" of the player's and the group's names is doubled in the entry's text, so
        // that it is shown and not taken for a shortcut.
        fixture.main.GetPlayerNameModel()->SetPlayerName(0, QStringLiteral("Villain & <Co>"));
        node->ChangeName("a&b");
        const QString escaped = fixture.useRange("insertFilteredHands");
        QCOMPARE(escaped, QStringLiteral("Insert (filtered) hands as new group under Villain && "
                                         "<Co> group \"a&&b\""));
        QVERIFY(QKeySequence::mnemonic(escaped).isEmpty());
        // Names of the names' full length keep their start and end, so that the menu stays on
        // the screen.
        const QString longPlayer = QString(1000, QLatin1Char('P'));
        const std::string longGroup(1000, 'G');
        fixture.main.GetPlayerNameModel()->SetPlayerName(0, longPlayer);
        node->ChangeName(longGroup);
        QCOMPARE(fixture.useRange("insertFilteredHands"),
                 QStringLiteral("Insert (filtered) hands as new group under %1 group \"%2\"")
                     .arg(ui::utility::labelHelper::elidedName(longPlayer),
                          ui::utility::labelHelper::elidedName(QString::fromStdString(longGroup))));
        node->ChangeName("Color group 1");
        QCOMPARE(node->GetChildren().size(), std::size_t(3));
        tree->SetSelectedModelIndex(tree->index(0, 0));
        fixture.controllerOf(0).SetRangeNode(const_cast<backend::range::TreeRangeNode*>(
            dynamic_cast<const backend::range::TreeRangeNode*>(node->GetParent())));
        QCOMPARE(fixture.useRange("copyFilteredHands"), QStringLiteral("Copy to clipboard"));
        QCOMPARE(QApplication::clipboard()->text(), QString());
    }

    // The export of an exact two-player flop enumeration, byte for byte; an unwritable target
    // shows the warning and leaves what was there.
    void exportWritesTheGoldenFileOrWarns() {
        ViewFixture fixture(false);
        fixture.main.GetCardsModel()->SetBoardCards(QStringLiteral("Jc8d3h"));
        fixture.setRange(0, "AA,KK,QJs,T9s,A5s,88,33,KJo");
        fixture.setRange(1, "TT+,AJs+,KQs,AQo+");
        QVERIFY(fixture.calculateToTheEnd());
        auto* scene = fixture.child<QQuickWidget>("equityMatrixTableScene");
        scene->rootObject()->setProperty("sortIndicatorColumn", 1);  // equity, highest first

        QTemporaryDir folder;
        QString target = folder.filePath(QStringLiteral("table.csv"));
        QString asked;
        QWidget* askedParent = nullptr;
        ui::dialogHelper::setFileDialogAnswer(
            [&](const ui::dialogHelper::FileDialogRequest& request) {
                asked = QStringList{request.save ? "save" : "open", request.caption, request.filter,
                                    request.defaultSuffix}
                            .join(QLatin1Char('|'));
                askedParent = request.parent;
                return target;
            });
        const std::unique_ptr<void, void (*)(void*)> restoreSeams(&asked, [](void*) {
            ui::dialogHelper::setFileDialogAnswer({});
            ui::dialogHelper::setCommitAnswer({});
        });
        fixture.child<QPushButton>("exportButton")->click();
        QCOMPARE(asked, QStringLiteral("save|Save Equity Table|CSV Spreadsheet (*.csv)|csv"));
        QCOMPARE(askedParent, static_cast<QWidget*>(&fixture.view));
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        const QString goldenPath = kDataFolder + QStringLiteral("/twoPlayerFlop.csv");
        if (qEnvironmentVariableIsSet("CORVANE_WRITE_GOLDEN")) {
            QFile golden(goldenPath);
            QVERIFY(golden.open(QIODevice::WriteOnly));
            golden.write(bytes);
        }
        QFile golden(goldenPath);
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(bytes, golden.readAll());

        // Unwritable targets: a missing folder, a loop of linked folders, a linked folder that
        // leads into a missing one, and an existing file that cannot be replaced. Each told with
        // the system's cause, as a failed save is.
        const auto cause = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
        QVERIFY(QFile::link(QStringLiteral("lp"), folder.filePath(QStringLiteral("lp"))));
        QVERIFY(QFile::link(QStringLiteral("gone/deeper"), folder.filePath(QStringLiteral("in"))));
        const std::vector<std::pair<QString, QString>> unwritables{
            {folder.filePath(QStringLiteral("missing/table.csv")), cause(ENOENT)},
            {folder.filePath(QStringLiteral("lp/a.csv")), cause(ELOOP)},
            {folder.filePath(QStringLiteral("in/a.csv")), cause(ENOENT)},
            {QStringLiteral("/proc/version"), QString()}};
        for (const auto& [unwritable, why] : unwritables) {
            target = unwritable;
            QFile before(unwritable);
            const QByteArray old =
                before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
            QString warning;
            testSupport::whenModalAppears([&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    warning = box->windowTitle() + QLatin1Char('|') + box->text();
                    box->accept();
                }
            });
            fixture.child<QPushButton>("exportButton")->click();
            const QString said = QStringLiteral(
                                     "Save Equity Table|The equity table could not be "
                                     "written to %1")
                                     .arg(unwritable);
            if (why.isEmpty()) {
                // Whatever the system says of /proc, it is said.
                QVERIFY2(warning.startsWith(said + QStringLiteral(": ")), qPrintable(warning));
            } else {
                QCOMPARE(warning, said + QStringLiteral(": ") + why + QLatin1Char('.'));
            }
            QFile after(unwritable);
            QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), old);
        }
        // A failed commit of a complete file: warned, and the earlier export is kept.
        target = folder.filePath(QStringLiteral("table.csv"));
        ui::dialogHelper::setCommitAnswer([](QSaveFile& file) {
            file.cancelWriting();
            file.commit();
            return false;
        });
        QString commitWarning;
        testSupport::whenModalAppears([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                commitWarning = box->text();
                box->accept();
            }
        });
        fixture.child<QPushButton>("exportButton")->click();
        QCOMPARE(commitWarning,
                 QStringLiteral("The equity table could not be written to %1.").arg(target));
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        ui::dialogHelper::setCommitAnswer({});

        // On a full disk (the table fits the write buffer: only the flush fails) the same.
        // The disk is full for the export only: from the click until its warning shows.
        commitWarning.clear();
        auto full = std::make_shared<std::optional<testSupport::FullDisk>>();
        testSupport::whenModalAppears([&commitWarning, full](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                full->reset();
                commitWarning = box->text();
                box->accept();
            }
        });
        full->emplace();
        fixture.child<QPushButton>("exportButton")->click();
        full->reset();
        QCOMPARE(commitWarning, QStringLiteral("The equity table could not be written to %1: %2.")
                                    .arg(target, cause(EFBIG)));
        QFile keptOnAFullDisk(target);
        QVERIFY(keptOnAFullDisk.open(QIODevice::ReadOnly));
        QCOMPARE(keptOnAFullDisk.readAll(), bytes);

        // A device that does not confirm the data's sync: the earlier export stays byte for
        // byte, no temporary file is left beside it, and the warning names the cause.
        commitWarning.clear();
        testSupport::whenModalAppears([&commitWarning](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                commitWarning = box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            }
        });
        ui::fileSaving::setFileSyncFault(EIO);
        fixture.child<QPushButton>("exportButton")->click();
        ui::fileSaving::setFileSyncFault(0);
        QCOMPARE(commitWarning,
                 QStringLiteral("Save Equity Table|The equity table could not be written to "
                                "%1: %2.")
                     .arg(target, cause(EIO)));
        QFile keptUnsynced(target);
        QVERIFY(keptUnsynced.open(QIODevice::ReadOnly));
        QCOMPARE(keptUnsynced.readAll(), bytes);
        QCOMPARE(QDir(folder.path())
                     .entryList(QDir::Files | QDir::Hidden | QDir::System)
                     .filter(QStringLiteral("table.csv")),
                 QStringList{QStringLiteral("table.csv")});

        // A file that holds the table but whose folder could not be synced is told under the
        // title the other exports use.
        commitWarning.clear();
        testSupport::whenModalAppears([&commitWarning](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                commitWarning = box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            }
        });
        ui::fileSaving::setFolderSyncFault(EIO);
        fixture.child<QPushButton>("exportButton")->click();
        ui::fileSaving::setFolderSyncFault(0);
        QCOMPARE(commitWarning, QStringLiteral("Folder not synced|") +
                                    ui::fileSaving::notSyncedText(target, cause(EIO)));

        // An empty answer ends the export quietly.
        target.clear();
        fixture.child<QPushButton>("exportButton")->click();
    }

    // Another player in the drop-down shows that player's rows; the filter sliders keep their
    // positions and act on the newly chosen player at their next change.
    void theDropDownChoosesThePlayerOfTheTableAndTheFilters() {
        ViewFixture fixture(false);
        fixture.main.GetCardsModel()->SetBoardCards(QStringLiteral("Kh9s4c"));
        fixture.setRange(0, "AA,KK,QQ,JJ,TT,99,44");
        fixture.setRange(1, "AKs,KQs,QJs,JTs,T9s");
        QVERIFY(fixture.calculateToTheEnd());
        auto* scene = fixture.child<QQuickWidget>("equityMatrixTableScene");
        QAbstractItemModel* rows = qvariant_cast<QAbstractItemModel*>(
            scene->rootContext()->contextProperty(QStringLiteral("myModel")));
        const auto labels = [&] {
            QStringList list;
            for (int row = 0; row < rows->rowCount(); ++row)
                list << rows->index(row, 0).data(256).toString();
            list.sort();
            return list;
        };
        auto* equity = fixture.child<ui::SpanSliderWithSpinBoxes>("equityFilter");
        equity->updateLowValues(50);
        const QStringList filteredPairs = labels();
        QVERIFY(filteredPairs.size() < 7);
        QVERIFY(filteredPairs.contains(QStringLiteral("KK")));

        auto* dropdown = fixture.child<QComboBox>("playerDropdown");
        emit dropdown->activated(1);
        QCOMPARE(labels(), (QStringList{"AKs", "JTs", "KQs", "QJs", "T9s"}));
        QCOMPARE(equity->GetLowValue(), 50.0);
        equity->updateHighValues(99);
        const QStringList filteredSuited = labels();
        QVERIFY(filteredSuited.size() < 5);
        QVERIFY(!filteredSuited.contains(QStringLiteral("T9s")));  // below half against sets
        emit dropdown->activated(0);
        QCOMPARE(labels(), filteredPairs);  // player 0 keeps the bounds it had
        // Single combinations: only the unfiltered weighted ones of player 0.
        fixture.child<QCheckBox>("groupCheckBox")->setChecked(false);
        QVERIFY(rows->rowCount() > filteredPairs.size());
        for (int row = 0; row < rows->rowCount(); ++row) {
            QCOMPARE(rows->index(row, 0).data(256).toString().size(), 4);
            QVERIFY(rows->index(row, 0).data(257).toMap().value("percentage").toDouble() >= 50);
        }
    }

    // Without a range at the selected path of a player's tree the own copy's first range node
    // is calculated: here the opening range.
    void withoutASelectedRangeTheFirstRangeOfTheCopyIsCalculated() {
        ViewFixture fixture(true);
        fixture.setRange(0, "AA");
        fixture.setRange(1, "KK,QQ");
        fixture.main.GetGlobalPlayerRangeTreeModel(1)->SetSelectedModelIndex(QModelIndex());
        fixture.calculate()->click();
        QVERIFY(fixture.gate.WaitForCalls(1));
        const auto call = fixture.gate.GetCall(0);
        const auto expected =
            backend::range::HandRangeWeightedStringsAccessor(rangeOf("KK,QQ")).GetWeighedHands();
        QCOMPARE(call.input[1].size(), expected.size());
        QCOMPARE(call.input[1].front().hands, expected.front().hands);
    }

    // Destroying the view aborts its calculation.
    void destroyingTheViewAbortsTheCalculation() {
        ViewFixture fixture(true);
        {
            ui::EquityTableViewController other(fixture.main, *fixture.main.GetPlayerNameModel(),
                                                *fixture.main.GetCardsModel(), fixture.model);
            other.findChild<QPushButton*>(QStringLiteral("calculateButton"))->click();
            QVERIFY(fixture.gate.WaitForCalls(1));
            QVERIFY(!fixture.gate.GetCall(0).abort->load());
        }
        QVERIFY(fixture.gate.GetCall(0).abort->load());
    }
};

CORVANE_QTEST_MAIN(EquityTableViewTest)
#include "equityTableViewTest.moc"
