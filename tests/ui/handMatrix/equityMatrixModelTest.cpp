// The equity matrix model: per-hand tables folded into cells and suit slots, the equity filter,
// the best-of filter (checked against a ranking done here) and the totals.

#include <QtTest>
#include <algorithm>
#include <random>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/range/element.h"
#include "support/qtTestMain.h"
#include "ui/exception/exceptions.h"
#include "ui/handMatrix/matrixTestSupport.h"
#include "ui/model/equity/equityMatrixModel.h"

using backend::intensiveCalculations::EquityTable;
using matrixTest::hand;

namespace {

// Checks the equity matrix model against results worked out independently here. The helpers
// translate between the 1326 two-card hands (52 * 51 / 2) and a cell of the 13 by 13 matrix plus a
// suit bit, and tableOf builds sparse tables. A typical test feeds a table and filter bounds into
// a fresh model, then reads back single slots with a suit mask or whole cells without one. Bounds
// and tables may be set in either order, and the bounds stay in force when a new table arrives.
constexpr int kHands = 1326;

// Row and column run from 0 for aces to 12 for deuces; suits has exactly one of sixteen bits set,
// at 4 * first suit + second suit with diamonds 0, hearts 1, spades 2 and clubs 3.
struct Place {
    int row;
    int column;
    int suits;
};

// Matrix cell and suit bit of a hand index, worked out from the hand's two cards.
Place placeOf(int handIndex) {
    const unsigned long long cards =
        backend::intensiveCalculations::convertBinaryHandToBoardType(handIndex);
    int ranks[2], suits[2], n = 0;
    // The scan must meet exactly two set bits, as the arrays hold two entries. It goes upwards
    // suit by suit, so AsKs is met as Ks (bit 37) and then As (bit 38), and the higher rank has to
    // be picked out afterwards.
    for (int bit = 0; bit < 52; ++bit) {
        if (cards & (1ULL << bit)) {
            suits[n] = bit / 13;
            ranks[n] = bit % 13;
            ++n;
        }
    }
    // First card: the higher rank; in a pair the lower suit.
    int first = 0;
    if (ranks[1] > ranks[0] || (ranks[1] == ranks[0] && suits[1] < suits[0])) first = 1;
    const int second = 1 - first;
    const int high = 12 - ranks[first];
    const int low = 12 - ranks[second];
    const bool suited = suits[0] == suits[1];
    Place place;
    // Suited hands take the higher rank as row and land above the diagonal; offsuit hands are
    // mirrored below it. In a pair both numbers are equal, so the swap has no effect and the cell
    // is on the diagonal.
    place.row = suited ? high : low;
    place.column = suited ? low : high;
    // AsKh gives 4 * 2 + 1 = 9, while AhKs gives 4 * 1 + 2 = 6: the order of the cards decides the
    // bit.
    place.suits = 1 << (4 * suits[first] + suits[second]);
    return place;
}

// Inverts the index-to-cards conversion by trying the indexes in turn. It returns -1 when nothing
// matches; tableOf casts the result to an unsigned index, so callers must pass two different real
// cards.
int handIndexOf(unsigned long long cards) {
    for (int index = 0; index < kHands; ++index) {
        if (backend::intensiveCalculations::convertBinaryHandToBoardType(index) == cards)
            return index;
    }
    return -1;
}

// A table in which the given hands have the given equities at sample weight 1.
EquityTable tableOf(const std::vector<std::pair<int, double>>& handEquities) {
    // With a total of 1 and no ties, the wins entry is itself the equity as a fraction. Hands not
    // listed keep the table's initial zeros and count as having no weight.
    EquityTable table;
    for (const auto& [index, equity] : handEquities) {
        table.wins[static_cast<std::size_t>(index)] = equity;
        table.total[static_cast<std::size_t>(index)] = 1.0;
    }
    return table;
}

}  // namespace

class EquityMatrixModelTest : public QObject {
    Q_OBJECT

private slots:
    void handsLandInTheirCellsAndSlots() {
        EquityTable table;
        for (int index = 0; index < kHands; ++index) {
            // The win and sample values differ for every hand, so a combination folded into the
            // wrong slot cannot pass unnoticed.
            table.wins[static_cast<std::size_t>(index)] = index;
            table.ties[static_cast<std::size_t>(index)] = 0.5;
            table.total[static_cast<std::size_t>(index)] = 2 * index + 1;
        }
        ui::EquityMatrixModel model;
        model.SetCombinations(table);
        std::vector<double> winTotals(169, 0.0), outTotals(169, 0.0);
        for (int index = 0; index < kHands; ++index) {
            const Place place = placeOf(index);
            QCOMPARE(model.GetWinCombinations(place.row, place.column, place.suits), double(index));
            QCOMPARE(model.GetSplitCombinations(place.row, place.column, place.suits), 0.5);
            QCOMPARE(model.GetSampleCombinations(place.row, place.column, place.suits),
                     double(2 * index + 1));
            QCOMPARE(model.GetOutCombinations(place.row, place.column, place.suits), 1.0);
            QCOMPARE(model.GetFilterCombinations(place.row, place.column, place.suits), 0.0);
            // Summing by place gives the expected whole-cell values; the out total comes to 6
            // combinations for a pair, 4 for a suited and 12 for an offsuit cell.
            winTotals[static_cast<std::size_t>(place.row * 13 + place.column)] += index;
            outTotals[static_cast<std::size_t>(place.row * 13 + place.column)] += 1;
        }
        for (int cell = 0; cell < 169; ++cell) {
            QCOMPARE(model.GetWinCombinations(cell / 13, cell % 13), winTotals[cell]);
            QCOMPARE(model.GetOutCombinations(cell / 13, cell % 13), outTotals[cell]);
            QCOMPARE(model.GetFilterCombinations(cell / 13, cell % 13), 0.0);
        }
        // The layout of the hand matrix: AsKs above the diagonal, AsKh below, a pair on it.
        QCOMPARE(model.GetWinCombinations(0, 1, 1 << 10), double(handIndexOf(hand("AsKs"))));
        QCOMPARE(model.GetWinCombinations(1, 0, 1 << 9), double(handIndexOf(hand("AsKh"))));
        QCOMPARE(model.GetWinCombinations(12, 12, 1 << 1), double(handIndexOf(hand("2d2h"))));
        // Only the highest bit of a mask counts.
        QCOMPARE(model.GetWinCombinations(0, 1, (1 << 10) | 1), double(handIndexOf(hand("AsKs"))));
    }

    void cellWithoutWeightedCombinationIsFilteredOut() {
        ui::EquityMatrixModel model;
        QCOMPARE(model.GetFilterCombinations(0, 0), 0.0);  // nothing computed yet
        // Just AsKs carries weight, so the aces cell has no weighted combination and counts as
        // filtered, while (0, 1) holds one that passes.
        model.SetCombinations(tableOf({{handIndexOf(hand("AsKs")), 0.6}}));
        QCOMPARE(model.GetOutCombinations(0, 0), 0.0);
        QCOMPARE(model.GetFilterCombinations(0, 0), 1.0);
        QCOMPARE(model.GetFilterCombinations(0, 1), 0.0);
        QCOMPARE(model.GetOutCombinations(0, 1), 1.0);
    }

    void equityBoundsMarkCombinationsAndCells() {
        // All six queens at 30 %, AKs at 70 %, and one of the four AKs at 20 %.
        std::vector<std::pair<int, double>> hands;
        for (const char* text : {"QdQh", "QdQs", "QdQc", "QhQs", "QhQc", "QsQc"}) {
            hands.emplace_back(handIndexOf(hand(text)), 0.3);
        }
        for (const char* text : {"AdKd", "AhKh", "AsKs"})
            hands.emplace_back(handIndexOf(hand(text)), 0.7);
        hands.emplace_back(handIndexOf(hand("AcKc")), 0.2);
        ui::EquityMatrixModel model;
        model.SetCombinations(tableOf(hands));
        QCOMPARE(model.GetSampleCombinations(2, 2), 6.0);
        // The arguments are equity low and high, then best low and high, in per cent, whereas the
        // tables hold fractions: 0.3 falls below 40 %. The totals are refolded at once, without
        // new tables.
        model.SetEquityBestOfFilter(40, 100, 0, 100);
        QCOMPARE(model.GetFilterCombinations(2, 2), 1.0);
        QCOMPARE(model.GetFilterCombinations(2, 2, 1 << 1), 1.0);
        QCOMPARE(model.GetSampleCombinations(2, 2), 0.0);
        // A cell is marked just when none of its weighted combinations is left. Here AcKc at 20 %
        // fails (bit 15, clubs twice) and three pass, so the cell stays open with 3 * 0.7 = 2.1
        // wins.
        QCOMPARE(model.GetFilterCombinations(0, 1), 0.0);
        QCOMPARE(model.GetFilterCombinations(0, 1, 1 << 15), 1.0);
        QCOMPARE(model.GetSampleCombinations(0, 1), 3.0);
        QVERIFY(qAbs(model.GetWinCombinations(0, 1) - 2.1) < 1e-12);
        // The bounds survive new tables.
        model.SetCombinations(tableOf(hands));
        QCOMPARE(model.GetFilterCombinations(2, 2), 1.0);
        QCOMPARE(model.GetEquityLow(), 40.0);
    }

    void boundsNoCombinationMeetsKeepThePreviousTotals() {
        std::vector<std::pair<int, double>> hands{{handIndexOf(hand("AsKs")), 0.5},
                                                  {handIndexOf(hand("AdKd")), 0.6}};
        ui::EquityMatrixModel model;
        model.SetCombinations(tableOf(hands));
        QCOMPARE(model.GetSampleCombinations(0, 1), 2.0);
        // Neither 50 % nor 60 % reaches 90 %. Each cell is marked, but the totals stay at the sums
        // from before, 2 samples and 0.5 + 0.6 wins, so a reader has to look at the filter mark
        // before using a total.
        model.SetEquityBestOfFilter(90, 100, 0, 100);
        for (int cell = 0; cell < 169; ++cell) {
            QCOMPARE(model.GetFilterCombinations(cell / 13, cell % 13), 1.0);
        }
        QCOMPARE(model.GetSampleCombinations(0, 1), 2.0);
        QVERIFY(qAbs(model.GetWinCombinations(0, 1) - 1.1) < 1e-12);
    }

    // The best-of filter keeps, among the combinations passing the equity filter, those ranked
    // between the best low and best high per cent: checked against a sort of the equities.
    void bestOfKeepsTheRankedBand_data() {
        QTest::addColumn<double>("bestLow");
        QTest::addColumn<double>("bestHigh");
        QTest::addColumn<double>("equityLow");
        QTest::newRow("best 30 %") << 0.0 << 30.0 << 0.0;
        QTest::newRow("best 10 % to 30 %") << 10.0 << 30.0 << 0.0;
        QTest::newRow("everything") << 0.0 << 100.0 << 0.0;
        QTest::newRow("worst half") << 50.0 << 100.0 << 0.0;
        // 20 % equity leaves the 80 hands from i = 20 (0.203) upwards, and 30 % of those is 24:
        // the ranking percentage applies after the equity bound.
        QTest::newRow("best 30 % above 20 % equity") << 0.0 << 30.0 << 20.0;
    }
    void bestOfKeepsTheRankedBand() {
        QFETCH(double, bestLow);
        QFETCH(double, bestHigh);
        QFETCH(double, equityLow);
        // 100 combinations with equities 0.0105 apart, spread over many cells.
        std::mt19937 random(17);
        std::vector<int> indexes(kHands);
        for (int i = 0; i < kHands; ++i) indexes[static_cast<std::size_t>(i)] = i;
        std::shuffle(indexes.begin(), indexes.end(), random);
        std::vector<std::pair<int, double>> hands;
        for (int i = 0; i < 100; ++i) {
            hands.emplace_back(indexes[static_cast<std::size_t>(i)], 0.005 + 0.0099 * i);
        }
        ui::EquityMatrixModel model;
        // The filter is set before there is a table and must still apply to the one that follows.
        model.SetEquityBestOfFilter(equityLow, 100, bestLow, bestHigh);
        model.SetCombinations(tableOf(hands));

        std::vector<std::pair<double, int>> passing;
        for (const auto& [index, equity] : hands) {
            if (equity >= equityLow / 100) passing.emplace_back(equity, index);
        }
        std::sort(passing.rbegin(), passing.rend());  // best first
        const int n = static_cast<int>(passing.size());
        // The band is half-open, from skip up to but not including keep. With 100 hands and 10 %
        // to 30 %, ranks 10 to 29 stay, twenty in number.
        const int skip = static_cast<int>(std::lround(n * bestLow / 100));
        const int keep = static_cast<int>(std::lround(n * bestHigh / 100));
        std::vector<bool> expectedKept(kHands, false);
        for (int rank = skip; rank < keep; ++rank) {
            expectedKept[static_cast<std::size_t>(passing[static_cast<std::size_t>(rank)].second)] =
                true;
        }
        int kept = 0;
        for (const auto& [index, equity] : hands) {
            const Place place = placeOf(index);
            const bool filtered =
                model.GetFilterCombinations(place.row, place.column, place.suits) == 1.0;
            QCOMPARE(!filtered, bool(expectedKept[static_cast<std::size_t>(index)]));
            kept += filtered ? 0 : 1;
        }
        QCOMPARE(kept, keep - skip);
        // Totals are the sums over what is kept; a cell with all its combinations filtered out
        // is marked as a whole.
        for (int cell = 0; cell < 169; ++cell) {
            double sample = 0;
            int weighted = 0, filtered = 0;
            for (const auto& [index, equity] : hands) {
                const Place place = placeOf(index);
                if (place.row * 13 + place.column != cell) continue;
                ++weighted;
                if (expectedKept[static_cast<std::size_t>(index)]) {
                    sample += 1.0;
                } else {
                    ++filtered;
                }
            }
            QCOMPARE(model.GetSampleCombinations(cell / 13, cell % 13), sample);
            QCOMPARE(model.GetFilterCombinations(cell / 13, cell % 13),
                     (weighted == 0 || filtered == weighted) ? 1.0 : 0.0);
        }
    }

    void cellsOutsideTheGridAreRefused_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("suits");
        QTest::newRow("row 13") << 13 << 0 << 1;
        QTest::newRow("negative column") << 0 << -1 << 1;
        // The position is checked even when the mask names no slot, so an empty mask does not turn
        // a bad cell into a plain 0.
        QTest::newRow("row 13, empty mask") << 13 << 0 << 0;
    }
    void cellsOutsideTheGridAreRefused() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, suits);
        const ui::EquityMatrixModel model;
        QVERIFY_EXCEPTION_THROWN(model.GetWinCombinations(row, column, suits), ui::LogicError);
        QVERIFY_EXCEPTION_THROWN(model.GetFilterCombinations(row, column, suits), ui::LogicError);
    }

    // A suit mask without any of the sixteen combination bits names no slot: every table reads 0
    // there, even in a cell whose every slot holds a weighted combination that is filtered out.
    void anEmptySuitMaskReadsZero() {
        std::vector<std::pair<int, double>> hands;
        for (int index = 0; index < kHands; ++index) {
            const Place place = placeOf(index);
            if (place.row == 1 && place.column == 0) hands.emplace_back(index, 0.25);  // AKo
        }
        QCOMPARE(hands.size(), std::size_t(12));
        ui::EquityMatrixModel model;
        // An equity of 0.25 is below the bound of 50 %, which marks the whole cell. The out count
        // ignores the filter and stays at 12, four first suits times three second ones.
        model.SetEquityBestOfFilter(50, 100, 0, 100);
        model.SetCombinations(tableOf(hands));
        QCOMPARE(model.GetFilterCombinations(1, 0), 1.0);
        QCOMPARE(model.GetOutCombinations(1, 0), 12.0);
        for (const int mask : {0, 0x10000, 0x30000}) {
            QCOMPARE(model.GetWinCombinations(1, 0, mask), 0.0);
            QCOMPARE(model.GetSplitCombinations(1, 0, mask), 0.0);
            QCOMPARE(model.GetSampleCombinations(1, 0, mask), 0.0);
            QCOMPARE(model.GetOutCombinations(1, 0, mask), 0.0);
            QCOMPARE(model.GetFilterCombinations(1, 0, mask), 0.0);
        }
        // Bits above the sixteen are ignored: the highest combination bit still names its slot.
        const Place first = placeOf(hands.front().first);
        // The slot's own sample is still 1 although it is filtered out; a slot's mark is read
        // separately through GetFilterCombinations.
        QCOMPARE(model.GetSampleCombinations(1, 0, first.suits | 0x10000), 1.0);
        QCOMPARE(model.GetFilterCombinations(1, 0, first.suits | 0x10000), 1.0);
    }
};

CORVANE_QTEST_MAIN(EquityMatrixModelTest)
#include "equityMatrixModelTest.moc"
