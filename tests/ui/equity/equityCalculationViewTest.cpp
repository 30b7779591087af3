// The equity view offscreen, driven by clicks on its button (and on the scene's check boxes): the
// choice between enumeration and Monte Carlo, the button's texts, what stopping does to the
// figures, rows of players whose range is empty, figures that belong to other players, and
// players left without a hand.

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/referenceEvaluator.h"
#include "backend/intensiveCalculations/weightedEquity.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "equityTestSupport.h"
#include "support/colourMode.h"
#include "support/contrast.h"
#include "support/inputChanges.h"
#include "support/isolatedFolders.h"
#include "support/qtTestMain.h"
#include "support/waitBound.h"
#include "ui/model/calculation/resultFreshness.h"
#include "ui/model/cards/cardSelectionTableModel.h"
#include "ui/model/equity/equityTableModel.h"
#include "ui/model/playerNameModel.h"
#include "ui/utility/labelHelper.h"
#include "ui/utility/textBounds.h"
#include "ui/view/equity/equityCalculationView.h"

using equityTest::GatedEngine;
using equityTest::makeResult;
using Model = ui::EquityCalculationModel;
using ui::EquityTableModel;

namespace {

void collectItems(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
    if (item == nullptr) return;
    if (item->objectName() == name) found.append(item);
    for (QQuickItem* child : item->childItems()) collectItems(child, name, found);
}

// Puts cards on the board as clicks on the card table do (typed boards need a flop at least).
void setBoard(ui::CardSelectionTableModel& cards, const QString& board) {
    cards.SetModifierSource([] { return Qt::KeyboardModifiers(Qt::NoModifier); });
    for (int i = 0; i + 1 < board.size(); i += 2) {
        const QString card = board.mid(i, 2);
        for (int row = 0; row < cards.rowCount(); ++row) {
            for (int column = 0; column < cards.columnCount(); ++column) {
                const QModelIndex index = cards.index(row, column);
                if (cards.GetCardTableItemInfo(index)->cardText == card) {
                    cards.SetSelection(QItemSelection(index, index), true);
                }
            }
        }
    }
}

// Marks one card dead, as a control-click on the card table does.
void addDeadCard(ui::CardSelectionTableModel& cards, const QString& card) {
    cards.SetModifierSource([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
    for (int row = 0; row < cards.rowCount(); ++row) {
        for (int column = 0; column < cards.columnCount(); ++column) {
            const QModelIndex index = cards.index(row, column);
            if (cards.GetCardTableItemInfo(index)->cardText == card) {
                cards.SetSelection(QItemSelection(index, index), true);
            }
        }
    }
}

// An engine that answers every job, whatever its mode, with the exact enumeration of the job's
// own input: once as an interim result, then (after the gate, when one is given) as its final
// one. The figures a job publishes are then those of the players it really computed.
Model::Engine enumeratingEquityEngine(GatedEngine* gate) {
    return [gate](backend::intensiveCalculations::WeightedRanges input, const std::string& board,
                  const std::string& dead, int mode, std::atomic<bool>& abort,
                  const Model::InterimCallback& interim) {
        std::atomic<bool> never{false};
        const auto exact = backend::intensiveCalculations::getEquity(input, board, dead, never);
        interim(exact);
        if (gate != nullptr) gate->engine()(std::move(input), board, dead, mode, abort, interim);
        return exact;
    };
}

// The oracle: per player, in per cent, the exact equity of that player among the given players
// (range texts by player index) on the board with the dead cards, enumerated by the engine
// straight from the texts.
std::map<int, double> enumeratedEquityPercentages(const std::map<int, std::string>& players,
                                                  const std::string& board,
                                                  const std::string& dead) {
    backend::intensiveCalculations::WeightedRanges input;
    std::vector<int> order;
    for (const auto& [player, text] : players) {
        const auto range = equityTest::makeRange(text);
        input.push_back(backend::range::HandRangeWeightedStringsAccessor(*range).GetWeighedHands());
        order.push_back(player);
    }
    std::atomic<bool> never{false};
    const auto exact = backend::intensiveCalculations::getEquity(input, board, dead, never);
    std::map<int, double> percentages;
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        percentages[order[slot]] = 100.0 * (exact.wins[slot] + exact.ties[slot]) / exact.total;
    }
    return percentages;
}

// The texts the equity cells of rows 0 .. rows-1 show for these figures (per cent by row): the
// figure with two decimals, blank for a row without one; rows hidden (hidden) are left out.
QStringList expectedEquityTexts(const std::map<int, double>& figures, int rows,
                                const std::set<int>& hidden = {}) {
    QStringList texts;
    for (int row = 0; row < rows; ++row) {
        if (hidden.count(row) > 0) continue;
        const auto found = figures.find(row);
        texts << (found == figures.end() ? QString()
                                         : QString::number(found->second, 'f', 2) + "%");
    }
    return texts;
}

const QString kNothingCalculated =
    QStringLiteral("Nothing is calculated: fewer than two players have a hand left.");

// The independent oracle: per player (range texts by player index), in per cent, the share of
// the showdowns won (ties split evenly) over every deal of one hand per player and every
// completion of the board, each hand of a range at the same weight, by brute force with the
// tests' own seven-card evaluator.
std::map<int, double> bruteForceEquityPercentages(const std::map<int, std::string>& players,
                                                  const std::string& board) {
    using backend::intensiveCalculations::CardMask;
    const CardMask boardCards =
        backend::intensiveCalculations::getBoardFromNonSeperatedString(board);
    std::vector<int> order;
    std::vector<std::vector<CardMask>> hands;
    for (const auto& [player, text] : players) {
        order.push_back(player);
        hands.push_back(backend::intensiveCalculations::getCardsInOne(
            backend::range::HandRangeWeightedStringsAccessor(*equityTest::makeRange(text))
                .GetWeighedHands()
                .front()
                .hands,
            boardCards));
    }
    std::vector<double> won(order.size(), 0.0);
    double total = 0;
    std::vector<std::size_t> pick(order.size(), 0);
    std::vector<std::uint64_t> strength(order.size());
    const int toCome = 5 - __builtin_popcountll(boardCards);
    while (true) {
        CardMask used = boardCards;
        bool apart = true;
        for (std::size_t p = 0; p < order.size(); ++p) {
            apart = apart && (used & hands[p][pick[p]]) == 0;
            used |= hands[p][pick[p]];
        }
        if (apart) {
            std::vector<int> free;
            for (int card = 0; card < 52; ++card)
                if ((used >> card & 1) == 0) free.push_back(card);
            std::vector<int> at(static_cast<std::size_t>(toCome));
            for (int i = 0; i < toCome; ++i) at[static_cast<std::size_t>(i)] = i;
            while (true) {
                CardMask full = boardCards;
                for (const int i : at) full |= CardMask{1} << free[static_cast<std::size_t>(i)];
                std::uint64_t best = 0;
                for (std::size_t p = 0; p < order.size(); ++p) {
                    strength[p] = testing_reference::evaluate(full | hands[p][pick[p]]);
                    best = std::max(best, strength[p]);
                }
                const auto winners = std::count(strength.begin(), strength.end(), best);
                for (std::size_t p = 0; p < order.size(); ++p)
                    if (strength[p] == best) won[p] += 1.0 / static_cast<double>(winners);
                total += 1;
                int i = toCome - 1;
                while (i >= 0 && at[static_cast<std::size_t>(i)] ==
                                     static_cast<int>(free.size()) - toCome + i)
                    --i;
                if (i < 0) break;
                ++at[static_cast<std::size_t>(i)];
                for (int j = i + 1; j < toCome; ++j)
                    at[static_cast<std::size_t>(j)] = at[static_cast<std::size_t>(j - 1)] + 1;
            }
        }
        std::size_t p = 0;
        while (p < order.size() && ++pick[p] == hands[p].size()) pick[p++] = 0;
        if (p == order.size()) break;
    }
    std::map<int, double> percentages;
    for (std::size_t p = 0; p < order.size(); ++p) percentages[order[p]] = 100.0 * won[p] / total;
    return percentages;
}

struct ViewFixture {
    // Players 0 .. players-1 get a range; the others an empty one.
    explicit ViewFixture(int players = 2)
        : pool(std::make_unique<backend::threading::ThreadPool>(3)) {
        const char* texts[] = {"AA,KK", "QQ+,AKs", "22+", "AKo", "T9s",
                               "88",    "77",      "66",  "55",  "44"};
        for (int player = 0; player < 10; ++player) {
            ranges.push_back(equityTest::makeRange(player < players ? texts[player] : ""));
            rangeMap[player] = ranges.back().get();
        }
        model = std::make_unique<Model>(Model::PlayerToRangeMap{}, &cards, pool.get());
        model->SetEngine(gated.engine());
        view = std::make_unique<ui::EquityCalculationView>(names, cards);
        view->setModel(*model);
        view->resize(320, 400);
        view->show();
        model->SetVisiblePlayerRanges(rangeMap);
        // Rows are ticked by default for players 0 and 1; tick the others that have a range.
        for (int player = 2; player < players; ++player)
            table()->setData(table()->index(player, 0), true, 256);
    }
    ~ViewFixture() {
        for (int call = 0; call < 16; ++call) gated.Release(call);
        view.reset();
        pool.reset();
    }
    EquityTableModel* table() const { return view->GetEquityTableModel(); }
    QPushButton* button() const { return view->findChild<QPushButton*>(); }
    QQuickWidget* quick() const { return view->findChild<QQuickWidget*>(); }
    void click() { QTest::mouseClick(button(), Qt::LeftButton); }
    double equity(int row) const {
        return table()
            ->index(row, 0)
            .data(EquityTableModel::EquityRole)
            .toMap()
            .value("percentage")
            .toDouble();
    }
    QList<QQuickItem*> items(const QString& name) const {
        QList<QQuickItem*> found;
        collectItems(quick()->rootObject(), name, found);
        return found;
    }
    // The row delegates of the ten players (the table's filler rows left out).
    QList<QQuickItem*> rows() const {
        QList<QQuickItem*> found;
        for (QQuickItem* item : items(QStringLiteral("equityRow"))) {
            const int row = item->property("rowIndex").toInt();
            if (row >= 0 && row < 10) found.append(item);
        }
        return found;
    }
    void drain() { equityTest::drainPoolAndDeliver(*pool); }
    // Gives the player that range (user text) and announces the ranges, as the model controller
    // does.
    void setRange(int player, const std::string& text) {
        backend::range::HandRangeStringManipulator(*ranges[static_cast<std::size_t>(player)])
            .SetRangeByUserString(text);
        model->SetVisiblePlayerRanges(rangeMap);
    }
    // Clicks the check box of the n-th row shown (from the top) in the scene.
    void clickShownCheckBox(int shownRow) {
        QList<QQuickItem*> shown;
        QTRY_VERIFY([&] {
            shown.clear();
            for (QQuickItem* box : items(QStringLiteral("playerCheckBox"))) {
                if (box->isVisible() && box->width() > 0) shown.append(box);
            }
            return shown.size() > shownRow;
        }());
        std::sort(shown.begin(), shown.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF(0, 0)).y() < b->mapToScene(QPointF(0, 0)).y();
        });
        QQuickItem* box = shown[shownRow];
        const QPointF centre = box->mapToScene(QPointF(box->width() / 2, box->height() / 2));
        QTest::mouseClick(quick(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    bool ticked(int row) const {
        return table()->index(row, 0).data(EquityTableModel::EnablePlayerCalculationRole).toBool();
    }
    QLabel* noHandLabel() const {
        return view->findChild<QLabel*>(QStringLiteral("noHandMessage"));
    }
    ui::ResultFreshness* freshness() const { return view->GetResultFreshness(); }
    // The equity cells of the rows shown, from the top.
    QList<QQuickItem*> shownCells() const {
        QList<QQuickItem*> cells;
        for (QQuickItem* item : items(QStringLiteral("equityCell"))) {
            if (item->isVisible() && item->height() > 0) cells.append(item);
        }
        std::sort(cells.begin(), cells.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF(0, 0)).y() < b->mapToScene(QPointF(0, 0)).y();
        });
        return cells;
    }
    // Whether every shown equity cell is dimmed as out of date (or every one is not).
    bool cellsShownStale(bool stale) const {
        const QList<QQuickItem*> cells = shownCells();
        if (cells.size() < 2) return false;
        for (QQuickItem* cell : cells) {
            if (cell->property("stale").toBool() != stale) return false;
            if (cell->property("staleToolTip").toString().isEmpty() == stale) return false;
            auto* content = qvariant_cast<QQuickItem*>(cell->property("contentItem"));
            if (content == nullptr || (content->opacity() < 1.0) != stale) return false;
        }
        return true;
    }
    // The first number of each shown equity cell, from the top.
    QStringList shownTexts() const {
        QStringList texts;
        for (QQuickItem* cell : shownCells()) {
            for (QQuickItem* text : cell->findChildren<QQuickItem*>()) {
                if (text->objectName() == QStringLiteral("text1")) {
                    texts << text->property("text").toString();
                }
            }
        }
        return texts;
    }
    // The number of shown equity cells whose bar is drawn.
    int barsShown() const {
        int bars = 0;
        for (QQuickItem* cell : shownCells()) {
            for (QQuickItem* bar : cell->findChildren<QQuickItem*>()) {
                if (bar->objectName() == QStringLiteral("bar") && bar->isVisible()) ++bars;
            }
        }
        return bars;
    }

    GatedEngine gated;
    ui::PlayerNameModel names;
    ui::CardSelectionTableModel cards;
    std::vector<std::unique_ptr<backend::range::HandRange>> ranges;
    Model::PlayerToRangeMap rangeMap;
    std::unique_ptr<backend::threading::ThreadPool> pool;
    std::unique_ptr<Model> model;
    std::unique_ptr<ui::EquityCalculationView> view;
};

}  // namespace

class EquityCalculationViewTest : public QObject {
    Q_OBJECT

private slots:

    void sceneLoadsWithTenRowsAndTheBusyIndicatorIsOurs() {
        ViewFixture f;
        QCOMPARE(f.view->objectName(), QStringLiteral("EquityCalculationView"));
        QCOMPARE(f.quick()->status(), QQuickWidget::Ready);
        QVERIFY(f.quick()->errors().isEmpty());
        QCOMPARE(f.button()->text(), QStringLiteral("Calculate Equity"));
        QMovie movie(QStringLiteral(":/resources/loadingCircles.gif"));
        QVERIFY(movie.isValid());
        QVERIFY(movie.frameCount() > 1);
        QTRY_COMPARE(f.rows().size(), 10);
    }

    // Which method a click starts, by players, board and dead cards.
    void methodChoice_data() {
        QTest::addColumn<int>("players");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("dead");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        const QString abort = QStringLiteral("Abort Calculation");
        const QString finish = QStringLiteral("Finish Calculation");
        QTest::newRow("two players, no board") << 2 << ""
                                               << "" << abort << 1;
        QTest::newRow("two players, one board card") << 2 << "Ah"
                                                     << "" << finish << 0;
        QTest::newRow("two players, two board cards") << 2 << "AhKd"
                                                      << "" << finish << 0;
        QTest::newRow("two players, flop") << 2 << "AhKd7c"
                                           << "" << abort << 1;
        QTest::newRow("two players, river") << 2 << "AhKd7c2s3s"
                                            << "" << abort << 1;
        QTest::newRow("three players, flop") << 3 << "AhKd7c"
                                             << "" << finish << 0;
        QTest::newRow("three players, no board") << 3 << ""
                                                 << "" << finish << 0;
        QTest::newRow("two players, flop, dead card") << 2 << "AhKd7c"
                                                      << "2c" << finish << 0;
    }
    void methodChoice() {
        QFETCH(int, players);
        QFETCH(QString, board);
        QFETCH(QString, dead);
        QFETCH(QString, text);
        QFETCH(int, mode);
        ViewFixture f(players);
        setBoard(f.cards, board);
        QCOMPARE(f.cards.GetBoardCards(), board);
        f.cards.SetDeadcards(dead);
        f.click();
        QCOMPARE(f.button()->text(), text);
        QVERIFY(f.gated.WaitForCalls(1));
        const auto call = f.gated.GetCall(0);
        QCOMPARE(call.mode, mode);
        // The ticked map covers the ten players; those without a range take no part.
        QCOMPARE(call.input.size(), std::size_t(10));
        for (int player = 0; player < 10; ++player) {
            QCOMPARE(call.input[static_cast<std::size_t>(player)].empty(), player >= players);
        }
    }

    // "Calculate Equity" before the first run, "Calculate Equities" after a run ends by its final
    // result or by a click.
    void buttonTexts() {
        ViewFixture f;
        QCOMPARE(f.button()->text(), QStringLiteral("Calculate Equity"));
        f.gated.SetScript(0, {{}, {}, makeResult(100, {{60, 0}, {40, 0}})});
        f.click();
        QCOMPARE(f.button()->text(), QStringLiteral("Abort Calculation"));
        QVERIFY(f.gated.WaitForCalls(1));
        f.gated.Release(0);
        f.drain();
        QCOMPARE(f.button()->text(), QStringLiteral("Calculate Equities"));
        QVERIFY(f.button()->icon().isNull());
        QCOMPARE(f.equity(0), 60.0);
        QCOMPARE(f.equity(1), 40.0);
        f.click();
        QCOMPARE(f.button()->text(), QStringLiteral("Abort Calculation"));
        f.click();
        QCOMPARE(f.button()->text(), QStringLiteral("Calculate Equities"));
    }

    // Stopping an enumeration zeroes every figure; stopping Monte Carlo keeps the last interim
    // figures, and nothing of the stopped job arrives later.
    void stoppingByMethod_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<double>("expectedAfterStop");
        QTest::newRow("enumeration") << "" << 0.0;
        QTest::newRow("Monte Carlo") << "Ah" << 25.0;
    }
    void stoppingByMethod() {
        QFETCH(QString, board);
        QFETCH(double, expectedAfterStop);
        ViewFixture f;
        setBoard(f.cards, board);
        QCOMPARE(f.cards.GetBoardCards(), board);
        const auto shown = makeResult(100, {{25, 0}, {75, 0}});
        const auto late = makeResult(100, {{90, 0}, {10, 0}});
        f.gated.SetScript(0, {{shown}, {late}, late});
        f.click();
        QVERIFY(f.gated.WaitForCalls(1));
        QTRY_COMPARE(f.equity(0), 25.0);  // an interim result reaches the table while running
        f.click();
        QCOMPARE(f.button()->text(), QStringLiteral("Calculate Equities"));
        QCOMPARE(f.equity(0), expectedAfterStop);
        QCOMPARE(f.equity(1), expectedAfterStop == 0.0 ? 0.0 : 75.0);
        f.gated.Release(0);
        f.drain();
        QCOMPARE(f.equity(0), expectedAfterStop);
        QCOMPARE(f.button()->text(), QStringLiteral("Calculate Equities"));
        // The scene shows the same: the top row's figure as text.
        QTRY_VERIFY([&] {
            for (QQuickItem* item : f.items("text1")) {
                if (item->isVisible() && item->mapToScene(QPointF(0, 0)).y() < 40 &&
                    item->property("text").toString() ==
                        QString::number(expectedAfterStop, 'f', 2) + "%") {
                    return true;
                }
            }
            return false;
        }());
    }

    // A player whose range becomes empty: the row collapses and the player is no longer ticked,
    // though its check box stays set.
    // An unticked player's check box stands out from the table in both themes: some pixel of it
    // reaches 3:1 against the table's base colour (WCAG relative luminance), measured on the
    // rendered scene.
    void uncheckedBoxReachesThreeToOneAgainstTheTable_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void uncheckedBoxReachesThreeToOneAgainstTheTable() {
        QFETCH(bool, dark);
        testSupport::clearSettings();
        testSupport::useColourMode(dark);
        const std::unique_ptr<void, void (*)(void*)> lightAgain(
            this, [](void*) { testSupport::useColourMode(false); });
        ViewFixture f(3);
        f.table()->setData(f.table()->index(2, 0), false, 256);
        QQuickItem* box = nullptr;
        QTRY_VERIFY([&] {
            for (QQuickItem* item : f.items(QStringLiteral("playerCheckBox"))) {
                if (item->isVisible() && !item->property("checked").toBool()) box = item;
            }
            return box != nullptr && box->width() > 0;
        }());
        QVERIFY(QTest::qWaitForWindowExposed(f.view.get()));
        const QImage scene = f.quick()->grabFramebuffer();
        const QRect area = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()))
                               .toAlignedRect()
                               .intersected(scene.rect());
        QVERIFY(!area.isEmpty());
        const double best =
            testSupport::bestContrastIn(scene, area, qApp->palette().color(QPalette::Base));
        QVERIFY2(best >= 3.0, qPrintable(QString::number(best)));
    }

    void emptiedRangeCollapsesItsRowAndIsNotTicked() {
        ViewFixture f(3);
        QTRY_COMPARE(f.rows().size(), 10);
        auto rowHeight = [&](int row) {
            for (QQuickItem* item : f.rows()) {
                if (item->property("rowIndex").toInt() == row) return item->height();
            }
            return -1.0;
        };
        QCOMPARE(rowHeight(2), 20.0);
        QCOMPARE(rowHeight(3), 0.0);
        f.ranges[2]->Clear();
        f.model->SetVisiblePlayerRanges(f.rangeMap);
        QCOMPARE(f.table()->index(2, 0).data(EquityTableModel::VisiblePlayerRole).toBool(), false);
        QCOMPARE(
            f.table()->index(2, 0).data(EquityTableModel::EnablePlayerCalculationRole).toBool(),
            true);
        QTRY_COMPARE(rowHeight(2), 0.0);
        // A null range counts as empty.
        Model::PlayerToRangeMap withNull = f.rangeMap;
        withNull[1] = nullptr;
        f.model->SetVisiblePlayerRanges(withNull);
        QCOMPARE(f.table()->index(1, 0).data(EquityTableModel::VisiblePlayerRole).toBool(), false);
        f.model->SetVisiblePlayerRanges(f.rangeMap);
        // Two players remain: enumeration, and player 2 takes no part.
        f.click();
        QCOMPARE(f.button()->text(), QStringLiteral("Abort Calculation"));
        QVERIFY(f.gated.WaitForCalls(1));
        QVERIFY(f.gated.GetCall(0).input[2].empty());
        QVERIFY(!f.gated.GetCall(0).input[1].empty());
    }

    // The scene's check box writes the row's calculation flag back.
    void checkBoxClickUntickesThePlayer() {
        ViewFixture f(3);
        QList<QQuickItem*> boxes;
        QTRY_VERIFY((boxes = f.items("playerCheckBox")).size() >= 3);
        // The visible boxes from the top: players 0, 1 and 2.
        QList<QQuickItem*> visible;
        for (QQuickItem* candidate : boxes) {
            if (candidate->isVisible()) visible.append(candidate);
        }
        std::sort(visible.begin(), visible.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene(QPointF(0, 0)).y() < b->mapToScene(QPointF(0, 0)).y();
        });
        QCOMPARE(visible.size(), 3);
        QQuickItem* box = visible[1];
        QVERIFY(box != nullptr);
        const QPointF centre = box->mapToScene(QPointF(box->width() / 2, box->height() / 2));
        QTest::mouseClick(f.quick(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        QTRY_COMPARE(
            f.table()->index(1, 0).data(EquityTableModel::EnablePlayerCalculationRole).toBool(),
            false);
        f.click();
        QVERIFY(f.gated.WaitForCalls(1));
        QVERIFY(f.gated.GetCall(0).input[1].empty());
        QVERIFY(!f.gated.GetCall(0).input[0].empty());
        QCOMPARE(f.gated.GetCall(0).mode, 1);  // two players left
    }

    void renameShowsAtOnce() {
        ViewFixture f;
        QTRY_VERIFY(!f.items("playerName").isEmpty());
        f.names.SetPlayerName(1, QStringLiteral("Hero"));
        QTRY_VERIFY([&] {
            for (QQuickItem* item : f.items("playerName")) {
                if (item->property("text").toString() == QStringLiteral("Hero")) return true;
            }
            return false;
        }());
    }

    void withoutModelTheButtonDoesNothing() {
        ui::PlayerNameModel names;
        ui::CardSelectionTableModel cards;
        ui::EquityCalculationView view(names, cards);
        QPushButton* button = view.findChild<QPushButton*>();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->text(), QStringLiteral("Calculate Equity"));
    }

    void destroyingTheViewStopsTheJob() {
        ViewFixture f;
        setBoard(f.cards, QStringLiteral("Ah"));
        f.click();
        QVERIFY(f.gated.WaitForCalls(1));
        const auto flag = f.model->GetAbortFlag();
        QVERIFY(!flag->load());
        f.view.reset();
        QVERIFY(flag->load());
    }

    // A change of ranges, board or dead cards dims the figures shown, with a tool tip saying
    // they belong to the previous inputs; the next result of the current inputs shows them
    // current again.
    void changedInputsMarkTheShownFiguresOutOfDate_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("turn card") << "board";
        QTest::newRow("dead card") << "dead";
        QTest::newRow("range") << "range";
    }
    void changedInputsMarkTheShownFiguresOutOfDate() {
        QFETCH(QString, change);
        ViewFixture f;
        QAbstractItemModelTester tester(f.table(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        setBoard(f.cards, QStringLiteral("AhKd7c"));
        QSignalSpy staleSpy(f.freshness(), &ui::ResultFreshness::staleChanged);
        f.gated.SetScript(0, {{}, {}, makeResult(100, {{60, 0}, {40, 0}})});
        f.click();
        QVERIFY(f.gated.WaitForCalls(1));
        f.gated.Release(0);
        f.drain();
        QCOMPARE(f.equity(0), 60.0);
        QVERIFY(!f.freshness()->IsStale());
        QTRY_VERIFY(f.cellsShownStale(false));
        QCOMPARE(staleSpy.count(), 0);

        if (change == QStringLiteral("board")) {
            setBoard(f.cards, QStringLiteral("2s"));
            QCOMPARE(f.cards.GetBoardCards(), QStringLiteral("AhKd7c2s"));
        } else if (change == QStringLiteral("dead")) {
            addDeadCard(f.cards, QStringLiteral("3s"));
            QCOMPARE(f.cards.GetDeadcards(), QStringLiteral("3s"));
        } else {
            backend::range::HandRangeStringManipulator(*f.ranges[1]).SetRangeByUserString("TT+");
            f.model->SetVisiblePlayerRanges(f.rangeMap);
        }
        QVERIFY(f.freshness()->IsStale());
        QCOMPARE(staleSpy.count(), 1);
        QCOMPARE(staleSpy.at(0).at(0).toBool(), true);
        QTRY_VERIFY(f.cellsShownStale(true));
        // The notice lies in the table's free area, also when the rows fill a short panel.
        QQuickItem* table = f.quick()->rootObject();
        QTRY_VERIFY(testSupport::staleNoticeShown(table));
        QTRY_COMPARE(testSupport::staleNoticeCovers(table), QString());
        f.view->resize(320, 90);
        QTRY_COMPARE(testSupport::staleNoticeCovers(table), QString());
        f.view->resize(320, 400);
        // The figures stay as they were: only their mark changed.
        QCOMPARE(f.equity(0), 60.0);

        f.gated.SetScript(1, {{}, {}, makeResult(100, {{55, 0}, {45, 0}})});
        f.click();
        QVERIFY(f.gated.WaitForCalls(2));
        f.gated.Release(1);
        f.drain();
        QCOMPARE(f.equity(0), 55.0);
        QVERIFY(!f.freshness()->IsStale());
        QCOMPARE(staleSpy.count(), 2);
        QTRY_VERIFY(f.cellsShownStale(false));
    }

    // One player, figures out of date, and a panel asked to be shorter than the table can show
    // (the Equities dock of the one-player layout on a small screen): the table keeps the height
    // of its header, the whole row and the notice's strip, and the notice covers neither the row
    // nor the scroll bar.
    void aShortPanelShowsTheOnlyRowBesideTheNotice() {
        ViewFixture f(1);
        setBoard(f.cards, QStringLiteral("AhKd7c"));
        // One player alone runs no calculation: the figure of an earlier one is shown.
        f.table()->setData(f.table()->index(0, 0), 60.0, EquityTableModel::EquityRole);
        f.freshness()->ResultShown(f.freshness()->InputRevision());
        setBoard(f.cards, QStringLiteral("2s"));
        QVERIFY(f.freshness()->IsStale());
        QQuickItem* table = f.quick()->rootObject();
        QTRY_VERIFY(testSupport::staleNoticeShown(table));
        for (const int height : {200, 60, 20}) {
            f.view->resize(320, height);
            QTRY_VERIFY(f.quick()->height() >= table->property("minimumHeight").toDouble());
            QTRY_COMPARE(testSupport::staleNoticeCovers(table), QString());
            // The player's row lies whole inside the height of the table's viewport.
            auto* viewport = table->property("viewport").value<QQuickItem*>();
            QVERIFY(viewport != nullptr);
            QTRY_VERIFY([&] {
                for (QQuickItem* row : f.rows()) {
                    if (row->property("rowIndex").toInt() != 0) continue;
                    const QRectF shown =
                        row->mapRectToItem(viewport, QRectF(0, 0, row->width(), row->height()));
                    return row->height() > 0 && shown.top() >= 0.0 &&
                           shown.bottom() <= viewport->height();
                }
                return false;
            }());
        }
    }

    // A Monte Carlo job started before the change goes on computing for the old inputs: its
    // later figures stay marked; those of a job started afterwards are current.
    void figuresOfAJobStartedBeforeTheChangeStayMarked() {
        ViewFixture f;
        setBoard(f.cards, QStringLiteral("Ah"));
        const auto first = makeResult(100, {{25, 0}, {75, 0}});
        const auto second = makeResult(100, {{30, 0}, {70, 0}});
        f.gated.SetScript(0, {{first}, {second}, second});
        f.click();
        QVERIFY(f.gated.WaitForCalls(1));
        QTRY_COMPARE(f.equity(0), 25.0);
        QVERIFY(!f.freshness()->IsStale());
        setBoard(f.cards, QStringLiteral("Kd"));
        QVERIFY(f.freshness()->IsStale());
        // The old job's later interim and final figures (the gated engine ends on release).
        f.gated.Release(0);
        f.drain();
        QCOMPARE(f.equity(0), 30.0);
        QVERIFY(f.freshness()->IsStale());
        QCOMPARE(f.button()->text(), QStringLiteral("Calculate Equities"));
        const auto third = makeResult(100, {{40, 0}, {60, 0}});
        f.gated.SetScript(1, {{third}, {}, third});
        f.click();
        QVERIFY(f.gated.WaitForCalls(2));
        QTRY_COMPARE(f.equity(0), 40.0);
        QVERIFY(!f.freshness()->IsStale());
    }

    // Before anything was computed (a new window, a document just opened) the figures are blank,
    // not "0.00%" (the bars too), and nothing is marked; a change of inputs marks nothing either.
    void nothingComputedShowsBlank() {
        ViewFixture f;
        QTRY_COMPARE(f.shownTexts().size(), 2);
        QCOMPARE(f.shownTexts(), (QStringList{QString(), QString()}));
        QCOMPARE(f.barsShown(), 0);
        QVERIFY(!f.freshness()->HasResult());
        setBoard(f.cards, QStringLiteral("AhKd7c"));
        QVERIFY(!f.freshness()->IsStale());
        QVERIFY(f.cellsShownStale(false));
        // A figure, once there, is shown.
        f.gated.SetScript(0, {{}, {}, makeResult(100, {{60, 0}, {40, 0}})});
        f.click();
        QVERIFY(f.gated.WaitForCalls(1));
        f.gated.Release(0);
        f.drain();
        QTRY_COMPARE(f.shownTexts(), (QStringList{"60.00%", "40.00%"}));
        QCOMPARE(f.barsShown(), 2);
    }

    // Ticking or unticking a player while a Monte Carlo job runs marks the figures out of date and
    // leaves the job running. Once it is finished, each row shows only its own player's figure of
    // that job, which is the exact enumeration of the job's players; a player the job did not
    // compute shows none (not 0.00%). The next run computes the players ticked then.
    void changingTheTickedPlayersDuringARun_data() {
        QTest::addColumn<bool>("thirdTickedAtStart");
        QTest::newRow("UTG ticked during the run") << false;
        QTest::newRow("UTG unticked during the run") << true;
    }
    void changingTheTickedPlayersDuringARun() {
        QFETCH(bool, thirdTickedAtStart);
        ViewFixture f(3);
        QAbstractItemModelTester tester(f.table(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const std::map<int, std::string> texts{{0, "AA,KK"}, {1, "QQ,AKs"}, {2, "JJ,T9s"}};
        for (const auto& [player, text] : texts) f.setRange(player, text);
        f.model->SetEngine(enumeratingEquityEngine(&f.gated));
        setBoard(f.cards, QStringLiteral("Ah7c2d"));
        addDeadCard(f.cards, QStringLiteral("3s"));
        f.table()->setData(f.table()->index(2, 0), thirdTickedAtStart,
                           EquityTableModel::EnablePlayerCalculationRole);
        QSignalSpy staleSpy(f.freshness(), &ui::ResultFreshness::staleChanged);

        std::map<int, std::string> jobPlayers = texts;
        if (!thirdTickedAtStart) jobPlayers.erase(2);
        const auto jobFigures = enumeratedEquityPercentages(jobPlayers, "Ah7c2d", "3s");
        f.click();
        QCOMPARE(f.button()->text(), QStringLiteral("Finish Calculation"));
        QVERIFY(f.gated.WaitForCalls(1));
        QTRY_COMPARE(f.shownTexts(), expectedEquityTexts(jobFigures, 3));
        QVERIFY(!f.freshness()->IsStale());

        // The third row's box, in the scene.
        f.clickShownCheckBox(2);
        QTRY_COMPARE(f.ticked(2), !thirdTickedAtStart);
        QVERIFY(f.freshness()->IsStale());
        QCOMPARE(staleSpy.count(), 1);
        QTRY_VERIFY(f.cellsShownStale(true));
        QCOMPARE(f.gated.CallCount(), 1);
        QCOMPARE(f.button()->text(), QStringLiteral("Finish Calculation"));

        f.click();
        QCOMPARE(f.button()->text(), QStringLiteral("Calculate Equities"));
        f.gated.Release(0);
        f.drain();
        QCOMPARE(f.gated.CallCount(), 1);
        for (int player = 0; player < 3; ++player) {
            const auto figure = jobFigures.find(player);
            if (figure == jobFigures.end()) {
                QVERIFY2(std::isnan(f.equity(player)), qPrintable(QString::number(player)));
            } else {
                QVERIFY(std::abs(f.equity(player) - figure->second) < 1e-9);
            }
        }
        QTRY_COMPARE(f.shownTexts(), expectedEquityTexts(jobFigures, 3));
        QVERIFY(f.freshness()->IsStale());
        QTRY_VERIFY(f.cellsShownStale(true));

        // Unticking and ticking again is still a change: the figures stay out of date.
        f.clickShownCheckBox(0);
        QTRY_COMPARE(f.ticked(0), false);
        f.clickShownCheckBox(0);
        QTRY_COMPARE(f.ticked(0), true);
        QVERIFY(f.freshness()->IsStale());

        std::map<int, std::string> nextPlayers = texts;
        if (thirdTickedAtStart) nextPlayers.erase(2);
        const auto nextFigures = enumeratedEquityPercentages(nextPlayers, "Ah7c2d", "3s");
        f.click();
        QVERIFY(f.gated.WaitForCalls(2));
        QTRY_COMPARE(f.shownTexts(), expectedEquityTexts(nextFigures, 3));
        QVERIFY(!f.freshness()->IsStale());
        QTRY_VERIFY(f.cellsShownStale(false));
    }

    // A ticked player that the board, the dead cards or an empty range leave without a hand is
    // named below the table with the reason, at once and after a run; the run shows no 0.00% for
    // it (nor for a player left without an opponent). The players that keep a hand show the
    // exact equity among themselves.
    void aPlayerWithoutAHandIsToldInWords_data() {
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("dead");
        QTest::addColumn<QString>("message");
        // The players that keep a hand and have an opponent, so a figure.
        QTest::addColumn<QList<int>>("withFigure");
        const QString byBoard =
            QStringLiteral("CO has no hand left: every hand of the range holds a board card.");
        QTest::newRow("every hand holds a board card") << QStringList{"AhKh", "QQ+,AKs"} << "Ah7d2c"
                                                       << "" << byBoard << QList<int>{};
        QTest::newRow("every hand holds a dead card")
            << QStringList{"AhKh", "QQ"} << ""
            << "Kh"
            << "CO has no hand left: every hand of the range holds a dead card." << QList<int>{};
        QTest::newRow("board and dead card together")
            << QStringList{"AA", "QQ"} << "AdAh7c"
            << "As"
            << "CO has no hand left: every hand of the range holds a board card or a dead card."
            << QList<int>{};
        QTest::newRow("empty range") << QStringList{"", "QQ+,AKs"} << ""
                                     << ""
                                     << "CO has no hand: the range is empty." << QList<int>{};
        QTest::newRow("two others keep a hand") << QStringList{"AhKh", "QQ", "JJ,T9s"} << "Ah7d2c"
                                                << "" << byBoard << QList<int>{1, 2};
        QTest::newRow("two without a hand")
            << QStringList{"AhKh", "", "JJ,T9s"} << "Ah7d2c"
            << "" << byBoard + "\n" + QStringLiteral("BTN has no hand: the range is empty.")
            << QList<int>{};
        // A new analysis: nothing entered yet, nothing to tell.
        QTest::newRow("no range entered yet") << QStringList{"", ""} << "Ah7d2c"
                                              << "" << QString() << QList<int>{};
        QTest::newRow("every player has a hand") << QStringList{"AA,KK", "QQ,AKs"} << "Ah7d2c"
                                                 << "" << QString() << QList<int>{0, 1};
    }
    void aPlayerWithoutAHandIsToldInWords() {
        QFETCH(QStringList, ranges);
        QFETCH(QString, board);
        QFETCH(QString, dead);
        QFETCH(QString, message);
        QFETCH(QList<int>, withFigure);
        const int players = static_cast<int>(ranges.size());
        ViewFixture f(players);
        QAbstractItemModelTester tester(f.table(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        std::set<int> emptyRanges;
        for (int player = 0; player < players; ++player) {
            f.setRange(player, ranges[player].toStdString());
            // Ticked, whether or not a range is left to show.
            f.table()->setData(f.table()->index(player, 0), true,
                               EquityTableModel::EnablePlayerCalculationRole);
            if (ranges[player].isEmpty()) emptyRanges.insert(player);
        }
        f.model->SetEngine(enumeratingEquityEngine(nullptr));
        setBoard(f.cards, board);
        for (int i = 0; i + 1 < dead.size(); i += 2) addDeadCard(f.cards, dead.mid(i, 2));
        QCOMPARE(f.cards.GetBoardCards(), board);
        QCOMPARE(f.cards.GetDeadcards(), dead);

        // With fewer than two players left, the words say too that nothing is calculated.
        if (!message.isEmpty() && withFigure.size() < 2) message += "\n" + kNothingCalculated;
        QLabel* label = f.noHandLabel();
        QVERIFY(label != nullptr);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(f.view->NoHandMessage(), message);
        QCOMPARE(label->text(), message);
        QCOMPARE(label->isVisibleTo(f.view.get()), !message.isEmpty());

        std::map<int, std::string> keepAHand;
        for (const int player : withFigure) keepAHand[player] = ranges[player].toStdString();
        const auto figures =
            keepAHand.empty()
                ? std::map<int, double>{}
                : enumeratedEquityPercentages(keepAHand, board.toStdString(), dead.toStdString());
        // The engine answers at once: the run ends by its final result, whatever its method.
        // With fewer than two players left, nothing runs: the button keeps its first words.
        f.click();
        f.drain();
        QCOMPARE(f.button()->text(), withFigure.size() < 2 ? QStringLiteral("Calculate Equity")
                                                           : QStringLiteral("Calculate Equities"));
        QTRY_COMPARE(f.shownTexts(), expectedEquityTexts(figures, players, emptyRanges));
        QCOMPARE(f.barsShown(), static_cast<int>(withFigure.size()));
        QCOMPARE(f.view->NoHandMessage(), message);
        QCOMPARE(label->isVisibleTo(f.view.get()), !message.isEmpty());

        // A board that leaves the hands again clears the words.
        if (!board.isEmpty() && emptyRanges.empty()) {
            f.cards.RestoreCards(QString(), QString());
            QCOMPARE(f.view->NoHandMessage(), QString());
            QVERIFY(!label->isVisibleTo(f.view.get()));
        }
    }

    // The words name the player as typed and plain: a long name (near the longest a name may be)
    // is cut in its middle, and the tool tip gives the whole of it, in lines.
    void aLongOrMarkupNameIsToldPlainAndWhole() {
        // Two players keep a hand: the words are about the name's player alone.
        ViewFixture f(3);
        const QString name = QStringLiteral("<b>x</b><img src=\"y.png\">") + QString(900, 'n');
        QVERIFY(f.names.SetPlayerName(0, name));
        f.setRange(0, "AhKh");
        setBoard(f.cards, QStringLiteral("Ah7d2c"));
        const QString why =
            QStringLiteral(" has no hand left: every hand of the range holds a board card.");
        QCOMPARE(f.view->NoHandMessage(), name + why);
        QLabel* label = f.noHandLabel();
        QVERIFY(label != nullptr);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), ui::utility::labelHelper::elidedName(name) + why);
        QVERIFY(label->text().contains(QChar(0x2026)));
        QVERIFY(label->text().startsWith(QStringLiteral("<b>x</b>")));
        QCOMPARE(label->toolTip(), ui::textBounds::wholeToolTip(name + why));
        QVERIFY(label->sizeHint().width() < 600);
    }

    // Players whose ranges share a card however they are dealt (each of them with hands left on
    // its own): nothing runs, on the exact road (two players, no board) and on the sampling road
    // (three players, or cards on the table) alike, and the words name those players (the fewest
    // of them) and why, before the click and after it. The real engines: a run that started
    // would never end on the sampling road.
    void playersWhoCannotAllBeDealtAreToldAndNothingRuns_data() {
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("dead");
        QTest::addColumn<QList<int>>("named");
        QTest::addColumn<QString>("words");
        const QString two = QStringLiteral(
            " cannot both be dealt a hand: every hand one of them can hold shares a card with "
            "every hand the other can hold.");
        const QString five = QStringLiteral("AhKh,AhQh,AhJh,AhTh,KhQh,KhJh,KhTh,QhJh,QhTh,JhTh");
        QTest::newRow("both need the king of hearts, turn")
            << QStringList{"AhKh", "KhQs", "22+"} << "2s9s4cQd"
            << "" << QList<int>{0, 1} << "CO and BTN" + two;
        QTest::newRow("heads-up, no board") << QStringList{"AhKh", "KhQs"} << ""
                                            << "" << QList<int>{0, 1} << "CO and BTN" + two;
        QTest::newRow("the dead card takes the other hands")
            << QStringList{"AhKh,AhKd", "KhQs,KdQs"} << ""
            << "Kd" << QList<int>{0, 1} << "CO and BTN" + two;
        QTest::newRow("the third player after two who fit")
            << QStringList{"AA", "KhKs", "KhKs,KhKd,KsKd"} << "Kd7c2s"
            << "" << QList<int>{1, 2} << "BTN and UTG" + two;
        QTest::newRow("three players on five cards")
            << QStringList{five, five, five} << ""
            << "" << QList<int>{0, 1, 2}
            << "CO, BTN and UTG cannot all be dealt a hand at once: however their ranges are "
               "dealt, two of them would hold the same card.";
    }
    void playersWhoCannotAllBeDealtAreToldAndNothingRuns() {
        QFETCH(QStringList, ranges);
        QFETCH(QString, board);
        QFETCH(QString, dead);
        QFETCH(QList<int>, named);
        QFETCH(QString, words);
        const int players = static_cast<int>(ranges.size());
        ViewFixture f(players);
        for (int player = 0; player < players; ++player)
            f.setRange(player, ranges[player].toStdString());
        f.model->SetEngine({});
        setBoard(f.cards, board);
        for (int i = 0; i + 1 < dead.size(); i += 2) addDeadCard(f.cards, dead.mid(i, 2));

        QCOMPARE(f.cards.GetDeadcards(), dead);

        const QString expected =
            words +
            QStringLiteral("\nNothing is calculated: not every player can be dealt a hand.");
        QCOMPARE(f.view->NoHandMessage(), expected);
        f.click();
        QCOMPARE(f.model->GetJobID(), 0);
        QCOMPARE(f.button()->text(), QStringLiteral("Calculate Equity"));
        QCOMPARE(f.view->NoHandMessage(), expected);
        QCOMPARE(f.noHandLabel()->text(), expected);
        QVERIFY(f.noHandLabel()->isVisibleTo(f.view.get()));
        // Nor does the model start one for another caller, by either method.
        std::map<int, bool> ticks;
        for (int player = 0; player < players; ++player) ticks[player] = true;
        for (const auto mode : {Model::EnumerateAll, Model::MonteCarlo}) {
            f.model->SetTickedRanges(ticks);
            f.model->StartEquityCalculations(mode);
            QCOMPARE(f.model->GetJobID(), 0);
        }

        // Without the last player named the others can be dealt: the words go.
        f.table()->setData(f.table()->index(named.last(), 0), false,
                           EquityTableModel::EnablePlayerCalculationRole);
        QVERIFY2(!f.view->NoHandMessage().contains(QStringLiteral("cannot")),
                 qPrintable(f.view->NoHandMessage()));
    }

    // A ticked player that the board takes whole takes no part, like one with an empty range:
    // through the real engine, the others get exactly their figures among themselves (an own
    // brute force beside it), the run ends by itself, and with fewer than two players left
    // nothing runs.
    void aPlayerTheBoardTakesWholeSitsOut_data() {
        QTest::addColumn<QStringList>("ranges");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QList<int>>("withFigure");
        QTest::newRow("a hand the board takes, turn")
            << QStringList{"AhKh", "AA,AJs,AQo", "QQ,JTs,99"} << "Kh9s4cQh" << QList<int>{1, 2};
        QTest::newRow("a pair the board takes, flop")
            << QStringList{"KhKd", "AA,AQs", "QQ,T9s"} << "Kh9s4c" << QList<int>{1, 2};
        QTest::newRow("the middle player, turn")
            << QStringList{"AA,KQs", "Qh9d", "JJ,T9s"} << "Kh9s4cQh" << QList<int>{0, 2};
        QTest::newRow("one player left")
            << QStringList{"AhKh", "QhQd", "JJ,T9s"} << "Kh9s4cQh" << QList<int>{};
    }
    void aPlayerTheBoardTakesWholeSitsOut() {
        QFETCH(QStringList, ranges);
        QFETCH(QString, board);
        QFETCH(QList<int>, withFigure);
        const int players = static_cast<int>(ranges.size());
        ViewFixture f(players);
        QAbstractItemModelTester tester(f.table(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int player = 0; player < players; ++player)
            f.setRange(player, ranges[player].toStdString());
        f.model->SetEngine({});
        setBoard(f.cards, board);
        QCOMPARE(f.cards.GetBoardCards(), board);

        QSignalSpy finished(f.model.get(), &Model::equityCalculationFinished);
        f.click();
        if (withFigure.size() < 2) {
            // Nothing runs, and the words say why.
            QCOMPARE(f.model->GetJobID(), 0);
            QCOMPARE(f.button()->text(), QStringLiteral("Calculate Equity"));
            QVERIFY2(f.view->NoHandMessage().endsWith(kNothingCalculated),
                     qPrintable(f.view->NoHandMessage()));
            QVERIFY(f.noHandLabel()->isVisibleTo(f.view.get()));
            return;
        }
        // The run ends by itself: no second click.
        QVERIFY(finished.count() > 0 || finished.wait(testSupport::kWaitBoundMs));
        QCOMPARE(f.button()->text(), QStringLiteral("Calculate Equities"));
        std::map<int, std::string> keepAHand;
        for (const int player : withFigure) keepAHand[player] = ranges[player].toStdString();
        const std::map<int, double> expected =
            bruteForceEquityPercentages(keepAHand, board.toStdString());
        const auto data = finished.last().at(0).value<Model::PlayerToDataMap>();
        for (int player = 0; player < players; ++player) {
            const auto found = expected.find(player);
            QCOMPARE(data.at(player).computed, found != expected.end());
            if (found == expected.end()) continue;
            QVERIFY2(std::abs(100.0 * data.at(player).equity - found->second) < 1e-9,
                     qPrintable(QStringLiteral("player %1: %2 %, brute force %3 %")
                                    .arg(player)
                                    .arg(100.0 * data.at(player).equity, 0, 'f', 12)
                                    .arg(found->second, 0, 'f', 12)));
        }
        QTRY_COMPARE(f.shownTexts(), expectedEquityTexts(expected, players));
    }

    void updateStyleReloadsTheScene() {
        ViewFixture f;
        f.table()->setData(f.table()->index(0, 0), 33.0, EquityTableModel::EquityRole);
        QObject* before = f.quick()->rootObject();
        f.view->updateStyle();
        QCOMPARE(f.quick()->status(), QQuickWidget::Ready);
        QVERIFY(f.quick()->rootObject() != nullptr);
        QVERIFY(f.quick()->rootObject() != before);
        QCOMPARE(f.equity(0), 33.0);  // the figures live in the model, not the scene
    }
};

CORVANE_QTEST_MAIN(EquityCalculationViewTest)
#include "equityCalculationViewTest.moc"
