/*
 * Checks, without running an engine, how a graph result becomes bands, legend entries and chart
 * points. Hand-made results with known equities and group numbers go through createGraphAreas,
 * which makes the bands of one player; the group model then offers bands as list rows, and the
 * result model offers points as a table with a column per player. The result model also holds back
 * its change signals: an announced update clears readyForUpdate, and the owner has to set it again
 * and ask for the pending announcement. Both models run under Qt's model tester, which turns a
 * broken model contract into a test failure.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <vector>

#include "graphTestSupport.h"
#include "support/qtTestMain.h"
#include "ui/model/equity/equityGraphGroupModel.h"
#include "ui/model/equity/equityGraphResultModel.h"

using graphTest::hand;
using graphTest::Hand;
using graphTest::Result;

namespace {

// One band as the table expects it; a negative minimum means "absent".
struct ExpectedBand {
    int combinations;
    int groupIdx;
    double start;
    double end;
    // A row that gives only four values leaves all three equities absent. The test decides this
    // from the minimum alone, so either all three are given or none.
    double minimum = -1;
    double average = -1;
    double maximum = -1;
};

// Player 2's hands in a result (the other players hold something else, to see the player is
// read).
Result resultOf(const std::vector<Hand>& hands) {
    // The braces leave the list of each player not set below empty.
    Result result{};
    result[2] = hands;
    result[0] = {hand(0.9, 5), hand(0.1, 6)};
    return result;
}

// The equities fall by one step per hand: hands(3, 0) gives 0.9, 0.8 and 0.7, all in group 0.
std::vector<Hand> hands(int count, int group, double firstEquity = 0.9, double step = 0.1) {
    std::vector<Hand> list;
    for (int i = 0; i < count; ++i) list.push_back(hand(firstEquity - step * i, group, i));
    return list;
}

// The first list is taken by value, so the caller's copy stays as it was. The order counts, as the
// bands are expected in the order in which the hands name their groups.
std::vector<Hand> join(std::vector<Hand> a, const std::vector<Hand>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The equities stay unset and the group index, label and colour keep their defaults, so a caller
// fills in just what it wants to see.
ui::EquityGraphArea area(int combinations, double start, double end) {
    ui::EquityGraphArea made;
    made.combinations = combinations;
    made.startPercentage = start;
    made.endPercentage = end;
    return made;
}

}  // namespace

// Qt needs the two vector types declared before they can be table columns that QFETCH reads, and
// the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::vector<Hand>)
Q_DECLARE_METATYPE(std::vector<ExpectedBand>)

class EquityGraphModelsTest : public QObject {
    Q_OBJECT

private slots:
    void bandsOfOnePlayer_data() {
        QTest::addColumn<std::vector<Hand>>("playerHands");
        QTest::addColumn<std::vector<ExpectedBand>>("expected");
        // Hand k of n is drawn at k / n, and an edge lies halfway between neighbours: with 8 hands
        // the third is at 3/8 and the fourth at 4/8, so the bands meet at 3.5/8. The outer edges
        // are pulled to 0 and 1.
        QTest::newRow("3 and 5 counted hands")
            << join(hands(3, 0), hands(5, 1, 0.6, 0.05))
            << std::vector<ExpectedBand>{{3, 0, 0.0, 3.5 / 8, 0.7, 0.8, 0.9},
                                         {5, 1, 3.5 / 8, 1.0, 0.4, 0.5, 0.6}};
        // A hand of total 0 counts nowhere; the first group with none spans 0 to 0.5 / n.
        Hand empty = hand(0.5, 0);
        empty.total = 0;
        empty.wins = 0;
        // Four hands count here, two in group 1 and two in group 2. Group 1 starts at 0 and not at
        // 0.5/4, because no counted hand lies before it, so it overlaps the empty band. The
        // trailing hand of total 0 changes neither the count nor the equities of group 2.
        QTest::newRow("empty first group, hands of total 0")
            << join(join({empty}, hands(2, 1)), join(hands(2, 2), {[] {
                                                         Hand h = hand(0.5, 2);
                                                         h.total = 0;
                                                         h.wins = 0;
                                                         return h;
                                                     }()}))
            << std::vector<ExpectedBand>{{0, 0, 0.0, 0.5 / 4},
                                         {2, 1, 0.0, 2.5 / 4, 0.8, 0.85, 0.9},
                                         {2, 2, 2.5 / 4, 1.0, 0.8, 0.85, 0.9}};
        // Without counted hands every band spans the whole axis.
        QTest::newRow("n = 0") << std::vector<Hand>{empty,
                                                    [&] {
                                                        // A second group of total 0 makes two bands although
                                                        // n is 0, so no edge can be found by dividing by n;
                                                        // both bands span 0 to 1 and have no equities.
                                                        Hand other = empty;
                                                        other.group = 1;
                                                        return other;
                                                    }()}
                               << std::vector<ExpectedBand>{{0, 0, 0.0, 1.0}, {0, 1, 0.0, 1.0}};
        // Unlike n = 0, an empty list names no group at all, so there is not even an empty band.
        QTest::newRow("no hands") << std::vector<Hand>{} << std::vector<ExpectedBand>{};
        // Hands of group -1 join the band the next grouped hand closes; trailing ones no band.
        QTest::newRow("ungrouped hands")
            << join(join(hands(1, -1, 0.2), hands(1, 0, 0.4)), hands(2, -1))
            << std::vector<ExpectedBand>{{2, 0, 0.0, 2.5 / 4, 0.2, 0.3, 0.4}};
        // After two hands the edge is 2.5/8, after six it is 6.5/8. The bands keep the order of
        // the hands, 3, 0, 7, and are not sorted by group index.
        QTest::newRow("three bands, middle edges")
            << join(join(hands(2, 3), hands(4, 0)), hands(2, 7))
            << std::vector<ExpectedBand>{{2, 3, 0.0, 2.5 / 8, 0.8, 0.85, 0.9},
                                         {4, 0, 2.5 / 8, 6.5 / 8, 0.6, 0.75, 0.9},
                                         {2, 7, 6.5 / 8, 1.0, 0.8, 0.85, 0.9}};
    }
    void bandsOfOnePlayer() {
        QFETCH(std::vector<Hand>, playerHands);
        QFETCH(std::vector<ExpectedBand>, expected);
        // Eight groups give indices 0 to 7 a node, and 7 is the highest index the rows use;
        // without a node the colour and label checks would fail.
        const auto tree = graphTest::treeModelWithGroups(8);
        const auto bands = ui::createGraphAreas(resultOf(playerHands), 2, *tree);
        // A failed comparison leaves the test here, which keeps expected[i] in range in the loop.
        QCOMPARE(bands.size(), expected.size());
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const ui::EquityGraphArea& band = bands[i];
            const ExpectedBand& want = expected[i];
            const QByteArray where = QByteArray::number(int(i));
            QVERIFY2(band.combinations == want.combinations, where);
            QVERIFY2(band.groupIdx == want.groupIdx, where);
            QVERIFY2(std::abs(band.startPercentage - want.start) < 1e-12, where);
            QVERIFY2(std::abs(band.endPercentage - want.end) < 1e-12, where);
            // Presence is compared before the values are read, because reading an empty optional
            // is undefined behaviour.
            QCOMPARE(band.minEquity.has_value(), want.minimum >= 0);
            QCOMPARE(band.averageEquity.has_value(), want.minimum >= 0);
            QCOMPARE(band.maxEquity.has_value(), want.minimum >= 0);
            if (want.minimum >= 0) {
                QVERIFY2(std::abs(*band.minEquity - want.minimum) < 1e-12, where);
                QVERIFY2(std::abs(*band.averageEquity - want.average) < 1e-12, where);
                QVERIFY2(std::abs(*band.maxEquity - want.maximum) < 1e-12, where);
            }
            // A band has its group's colour, made translucent with an alpha of 92 out of 255.
            QColor colour = graphTest::groupColor(want.groupIdx);
            colour.setAlpha(92);
            QCOMPARE(band.color, colour);
            QCOMPARE(band.label, QStringLiteral("G%1").arg(want.groupIdx));
        }
    }

    // A group index without a node: no colour, no label. A negative player: no bands.
    void groupsWithoutNodeAndNegativePlayers() {
        // Two groups provide nodes 0 and 1 only, so the hands of group 4 still form a band but
        // find nothing to take a name or colour from.
        const auto tree = graphTest::treeModelWithGroups(2);
        const Result result = resultOf(join(hands(1, 1), hands(2, 4)));
        const auto bands = ui::createGraphAreas(result, 2, *tree);
        QCOMPARE(bands.size(), std::size_t(2));
        QCOMPARE(bands[0].label, QStringLiteral("G1"));
        QVERIFY(bands[0].color.isValid());
        QCOMPARE(bands[0].color.alpha(), 92);
        QCOMPARE(bands[1].groupIdx, 4);
        QVERIFY(!bands[1].color.isValid());
        QVERIFY(bands[1].label.isEmpty());
        // With players 0 to 9, -1 and 10 are the first values outside on either side; both have to
        // give an empty list and not index the result.
        QVERIFY(ui::createGraphAreas(result, -1, *tree).empty());
        QVERIFY(ui::createGraphAreas(result, 10, *tree).empty());
    }

    // The engine files every group from the tenth on under the tenth: with more than ten groups
    // that band and legend entry name the groups it stands for; with ten, nothing changes.
    void theTenthGroupStandsForTheLaterOnes_data() {
        QTest::addColumn<int>("groups");
        QTest::addColumn<QString>("tenthLabel");
        QTest::addColumn<int>("legendEntries");
        QTest::newRow("ten groups") << 10 << "G9" << 10;
        // Groups 9, 10 and 11 share the last entry, so twelve groups still make ten legend
        // entries.
        QTest::newRow("twelve groups") << 12 << "G9 and later groups" << 10;
    }
    void theTenthGroupStandsForTheLaterOnes() {
        QFETCH(int, groups);
        QFETCH(QString, tenthLabel);
        QFETCH(int, legendEntries);
        const auto tree = graphTest::treeModelWithGroups(groups);
        // One hand in each of groups 8 and 9 puts the last group that stands for itself next to
        // the collective one, so a label changed one index too early would show.
        const auto bands = ui::createGraphAreas(resultOf(join(hands(1, 8), hands(1, 9))), 2, *tree);
        QCOMPARE(bands.size(), std::size_t(2));
        QCOMPARE(bands[0].label, QStringLiteral("G8"));
        QCOMPARE(bands[1].label, tenthLabel);
        const QVariantList legend = ui::createGraphLegend(ui::getCustomSumNodes(*tree));
        QCOMPARE(legend.size(), legendEntries);
        QCOMPARE(legend[0].toMap()[QStringLiteral("label")].toString(), QStringLiteral("G0"));
        // The legend carries its colour as a string in the form QColor::name() gives, which has no
        // alpha part.
        QCOMPARE(legend[0].toMap()[QStringLiteral("color")].toString(),
                 graphTest::groupColor(0).name());
        QCOMPARE(legend[9].toMap()[QStringLiteral("label")].toString(), tenthLabel);
    }

    void theGroupModelReplacesItsBands() {
        ui::EquityGraphGroupModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QCOMPARE(model.rowCount(), 0);
        // In an empty model index(0) is itself invalid, and data must answer it with an invalid
        // variant.
        QVERIFY(!model.data(model.index(0)).isValid());

        // Another count: a reset and no change signal.
        model.SetAreas({area(3, 0.0, 0.4), area(5, 0.4, 1.0)});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model.rowCount(), 2);
        // The same count: every row changed, no reset.
        ui::EquityGraphArea moved = area(4, 0.0, 0.5);
        moved.groupIdx = 3;
        moved.label = QStringLiteral("Pairs");
        moved.color = QColor(10, 20, 30, 92);
        moved.minEquity = 0.25;
        moved.averageEquity = 0.5;
        moved.maxEquity = 0.75;
        model.SetAreas({moved, area(4, 0.5, 1.0)});
        // The counts run on from the first SetAreas, so 1 means that this call did not reset. A
        // reset would make an attached view drop its rows and build them anew.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 0);
        QCOMPARE(changed[0][1].toModelIndex().row(), 1);
        // In Qt an empty role list means that all roles may have changed.
        QVERIFY(changed[0][2].value<QVector<int>>().isEmpty());

        const auto first = model.data(model.index(0)).value<ui::EquityGraphBandData>();
        QCOMPARE(first.combinations, 4);
        QCOMPARE(first.groupIdx, 3);
        QCOMPARE(first.label, QStringLiteral("Pairs"));
        QCOMPARE(first.color, QColor(10, 20, 30, 92));
        // Equities are fractions in the area and percentages in the row data, so 0.25 becomes 25.
        // The start and end positions stay fractions from 0 to 1 despite their names.
        QCOMPARE(first.minEquity, 25.0);
        QCOMPARE(first.averageEquity, 50.0);
        QCOMPARE(first.maxEquity, 75.0);
        QCOMPARE(first.startPercentage, 0.0);
        QCOMPARE(first.endPercentage, 0.5);
        // A variant with a custom type turns into text only through a registered converter;
        // without one the string would be empty.
        QVERIFY(model.data(model.index(0)).toString().contains(QStringLiteral("label: Pairs")));
        const auto second = model.data(model.index(1)).value<ui::EquityGraphBandData>();
        // The row data has no notion of absence, so a missing equity reads as 0 and looks the same
        // as a real equity of 0.
        QCOMPARE(second.minEquity, 0.0);  // absent
        QVERIFY(!model.data(model.index(2)).isValid());
        QVERIFY(!model.data(model.index(0), Qt::UserRole).isValid());

        // Going from two bands to none is a change of count, hence a second reset.
        model.SetAreas({});
        QCOMPARE(resets.count(), 2);
        QCOMPARE(model.rowCount(), 0);
    }

    void theResultModelGivesPointsAndHeaders() {
        ui::EquityGraphResultModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.columnCount(), 10);
        QCOMPARE(model.rowCount(), 0);
        // The model starts ready, so the first Update is announced without any action of the
        // owner.
        QVERIFY(model.readyForUpdate);

        Result result{};
        // Player 0's hands are then altered one at a time, which gives each special case a row of
        // its own.
        result[0] = hands(12, 0);
        result[0][1].handIndex = 1325;  // KcAc
        result[0][2].handIndex = 0;     // 2d3d
        result[0][3].ties = 1.0;
        result[0][4].total = 0;
        result[0][5].group = 3;
        // Player 3's 40 hands outnumber player 0's 12 and so set the row count, which follows the
        // longest list.
        for (int i = 0; i < 40; ++i) result[3].push_back(hand(0.5, 1, i));
        model.Update(result);
        QCOMPARE(model.rowCount(), 40);
        QCOMPARE(model.pointCount(0), 12);
        QCOMPARE(model.pointCount(3), 40);
        QCOMPARE(model.pointCount(1), 0);
        QCOMPARE(model.pointCount(10), 0);
        // A table: cells have no rows of their own.
        QCOMPARE(model.rowCount(model.index(0, 3)), 0);
        // Row 20 exists in the table because of player 3, but player 0's list ends at row 11, so
        // the cell there is empty.
        QVERIFY(!model.data(model.index(20, 0)).isValid());
        QVERIFY(model.data(model.index(20, 3)).isValid());

        const auto point = [&](int row, int column) {
            return model.data(model.index(row, column)).value<ui::EquityGraphPointData>();
        };
        // The x value is (row + 1) / hands of that player: row 0 of 12 gives 1/12, while row 11 of
        // 12 and row 39 of 40 both give 1.
        QCOMPARE(point(0, 0).x, 1.0 / 12);
        QCOMPARE(point(0, 0).y, 0.9);
        QCOMPARE(point(0, 0).selectionGroup, QStringLiteral("0"));
        QCOMPARE(point(1, 0).card, QStringLiteral("KcAc"));
        QCOMPARE(point(2, 0).card, QStringLiteral("2d3d"));
        // Row 3 has an equity of 0.6 with a total of 4, so 2.4 wins; one tied unit on top makes
        // 3.4 / 4 = 0.85.
        QCOMPARE(point(3, 0).y, (0.6 * 4 + 1.0) / 4);
        // A total of 0 gives no equity, and y is NaN, not 0, which would look like a hand that
        // loses throughout.
        QVERIFY(std::isnan(point(4, 0).y));
        QCOMPARE(point(5, 0).selectionGroup, QStringLiteral("3"));
        QCOMPARE(point(11, 0).x, 1.0);
        QCOMPARE(point(39, 3).x, 1.0);
        QVERIFY(!model.data(model.index(0, 0), Qt::UserRole).isValid());

        // The charts' one-call read of a column gives what the display role gives, hand by hand:
        // the cards through the table of all hands' cards, the group as a number.
        const QStringList cards = model.handCards();
        // There are 52 * 51 / 2 = 1326 two-card hands, so the valid indices run from 0 to 1325,
        // the index of KcAc above.
        QCOMPARE(cards.size(), 1326);
        // Column 0 has the special cases, column 3 the longest list, and column 1 no hands, where
        // four empty lists are still expected.
        for (int column : {0, 3, 1}) {
            const QVariantList lists = model.chartColumn(column);
            // The lists run in parallel, one entry per hand: x, y, hand index and group.
            QCOMPARE(lists.size(), 4);
            const QVariantList xs = lists[0].toList();
            QCOMPARE(xs.size(), model.pointCount(column));
            for (int row = 0; row < xs.size(); ++row) {
                const ui::EquityGraphPointData expected = point(row, column);
                QCOMPARE(xs[row].toDouble(), expected.x);
                const double y = lists[1].toList()[row].toDouble();
                // NaN is unequal to itself, so where there is no equity both sides are tested with
                // isnan; a plain == would fail for row 4 of column 0.
                QVERIFY(std::isnan(expected.y) ? std::isnan(y) : y == expected.y);
                QCOMPARE(cards[lists[2].toList()[row].toInt()], expected.card);
                QCOMPARE(QString::number(lists[3].toList()[row].toInt()), expected.selectionGroup);
            }
        }
        // A column outside 0 to 9 still has to return at least the x list, because it is indexed
        // here without a check.
        QCOMPARE(model.chartColumn(10)[0].toList().size(), 0);
        QCOMPARE(model.chartColumn(-1)[0].toList().size(), 0);

        // Headers: names and visibilities, shorter lists give nothing / false.
        qRegisterMetaType<Qt::Orientation>();
        // The spy keeps signal arguments as variants, so the orientation type has to be registered
        // before the spy is made.
        QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
        model.SetPlayerNames({QStringLiteral("Hero"), QStringLiteral("Villain")});
        QCOMPARE(headers.count(), 1);
        QCOMPARE(headers[0][0].value<Qt::Orientation>(), Qt::Horizontal);
        // All ten headers are announced though two names were given, since a shorter list also
        // clears names beyond its end.
        QCOMPARE(headers[0][1].toInt(), 0);
        QCOMPARE(headers[0][2].toInt(), 9);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Villain"));
        QVERIFY(!model.headerData(2, Qt::Horizontal).isValid());
        // Role 256 is Qt::UserRole, under which the header tells a player's visibility; none has
        // been set yet, so the answer is false and not an invalid variant.
        QCOMPARE(model.headerData(0, Qt::Horizontal, 256).toBool(), false);
        // Names and visibilities change together under a single signal. Column 2 is visible
        // without having a name, as the two lists may differ in length.
        model.SetPlayerNamesAndVisibilities({QStringLiteral("A"), QStringLiteral("B")},
                                            {true, false, true});
        QCOMPARE(headers.count(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal, 256).toBool(), true);
        QCOMPARE(model.headerData(1, Qt::Horizontal, 256).toBool(), false);
        QCOMPARE(model.headerData(2, Qt::Horizontal, 256).toBool(), true);
        QCOMPARE(model.headerData(3, Qt::Horizontal, 256).toBool(), false);
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
        QCOMPARE(model.headerData(0, Qt::Vertical), QVariant(1));
    }

    // Only one change per rendered frame: a second Update before the owner is ready again is
    // readable but unannounced, and announced once the owner is ready.
    void updatesWaitForTheOwner() {
        ui::EquityGraphResultModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        Result result = graphTest::markedResult(3);
        model.Update(result);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!model.readyForUpdate);
        QCOMPARE(changed[0][0].toModelIndex(), model.index(0, 0));
        // Three hands and ten columns make (2, 9) the last cell of the announced range.
        QCOMPARE(changed[0][1].toModelIndex(), model.index(2, 9));
        QVERIFY(changed[0][2].value<QVector<int>>().isEmpty());

        // The new data is readable at once: the row count goes from 3 to 5 while the number of
        // change signals stays at 1.
        model.Update(graphTest::markedResult(5));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.rowCount(), 5);
        QVERIFY(model.HasPendingUpdate());
        model.AnnouncePendingUpdate();  // not ready yet: still waiting
        QCOMPARE(changed.count(), 1);

        // Setting the flag announces nothing by itself. The owner has to call
        // AnnouncePendingUpdate afterwards, or the waiting result stays unannounced.
        model.readyForUpdate = true;
        model.AnnouncePendingUpdate();
        QCOMPARE(changed.count(), 2);
        // The range covers the five rows held now, not the three of the earlier announcement.
        QCOMPARE(changed[1][1].toModelIndex(), model.index(4, 9));
        QVERIFY(!model.HasPendingUpdate());
        // Readiness alone is no reason to signal: with nothing pending, the call must stay silent.
        model.readyForUpdate = true;
        model.AnnouncePendingUpdate();  // nothing new
        QCOMPARE(changed.count(), 2);

        // A result without hands is announced as a reset.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.Update(Result{});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 0);
    }
};

CORVANE_QTEST_MAIN(EquityGraphModelsTest)
#include "equityGraphModelsTest.moc"
