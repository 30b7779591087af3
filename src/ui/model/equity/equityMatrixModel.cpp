/*
 * Spreads per-hand win, tie and sample weights over a 13 by 13 grid of starting hands and marks
 * the combinations that fall outside an equity filter. Each cell has one slot per suit combination
 * plus TOTAL_SLOT for the cell as a whole. SetCombinations fills the tables and then calls
 * updateFilter, which SetEquityBestOfFilter also calls when only the limits change. Filtering
 * leaves the single slots of win, split and sample untouched and rewrites just their totals, so a
 * new filter can start again from the same data.
 */
#include "ui/model/equity/equityMatrixModel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/range/element.h"
#include "ui/exception/exceptions.h"

namespace ui {

namespace {

// Combinations with a sample weight up to this value count as not sampled; this also keeps the
// division in equityOf away from 0.
constexpr double kMinimumSample = 0.0001;
constexpr int kCombinationSlots = 16;
constexpr int kNumberOfHands = 1326;

double equityOf(double win, double split, double sample) {
    return (win + split) / sample;
}

}  // namespace

EquityMatrixModel::EquityMatrixModel(QObject* parent)
    : QObject(parent), tables(std::make_unique<Tables>()) {}

EquityMatrixModel::~EquityMatrixModel() = default;

namespace {

// Cell and slot of every hand index, worked out once.
struct HandPlace {
    int cell = 0;
    int slot = 0;
};

const std::array<HandPlace, kNumberOfHands>& handPlaces() {
    static const std::array<HandPlace, kNumberOfHands> places = [] {
        std::array<HandPlace, kNumberOfHands> result{};
        for (int hand = 0; hand < kNumberOfHands; ++hand) {
            // The element supplies both coordinates: its grid index becomes the cell, its suit
            // mask the slot.
            const backend::range::Element element(
                backend::intensiveCalculations::convertBinaryHandToBoardType(hand));
            // The grid index counts from 22 (0) up to AA (168); the matrix starts at the aces.
            result[static_cast<std::size_t>(hand)].cell = 168 - element.index;
            // The slot is the position of the highest set bit: a mask of 0x20 has 26 leading zeros
            // and gives 31 - 26 = 5. The builtin is undefined for 0, so the mask must have a bit
            // set.
            result[static_cast<std::size_t>(hand)].slot =
                31 - __builtin_clz(static_cast<unsigned>(element.suits.suits));
        }
        return result;
    }();
    return places;
}

}  // namespace

// The index is not checked: it must lie in 0 to 1,325. The same holds for getSuitIndex.
int EquityMatrixModel::getValueIndex(int handIndex) {
    return handPlaces()[static_cast<std::size_t>(handIndex)].cell;
}

int EquityMatrixModel::getSuitIndex(int handIndex) {
    return handPlaces()[static_cast<std::size_t>(handIndex)].slot;
}

void EquityMatrixModel::SetCombinations(const backend::intensiveCalculations::EquityTable& table) {
    Tables& t = *tables;
    // The filter table is missing here because updateFilter clears it itself. The others must be
    // emptied since fill adds to what they hold.
    for (Table* cleared : {&t.win, &t.split, &t.sample, &t.out}) *cleared = Table{};

    const auto fill = [](Table& target, const std::vector<double>& values) {
        // Surplus values are ignored, and hands beyond the end of a shorter list stay at 0.
        const int hands = std::min<int>(static_cast<int>(values.size()), kNumberOfHands);
        for (int hand = 0; hand < hands; ++hand) {
            const int cell = getValueIndex(hand);
            const int slot = getSuitIndex(hand);
            target[cell][slot] += values[static_cast<std::size_t>(hand)];
            target[cell][TOTAL_SLOT] += values[static_cast<std::size_t>(hand)];
        }
    };
    fill(t.win, table.wins);
    fill(t.split, table.ties);
    fill(t.sample, table.total);

    for (int cell = 0; cell < NUMBER_OF_CELLS; ++cell) {
        for (int slot = 0; slot < kCombinationSlots; ++slot) {
            if (t.sample[cell][slot] > kMinimumSample) {
                // Out holds 1.0 per sampled combination, so its total is a count: six sampled
                // combinations in a cell give 6.0. The filter does not alter it.
                t.out[cell][slot] = 1.0;
                t.out[cell][TOTAL_SLOT] += 1.0;
            }
        }
    }
    updateFilter();
}

void EquityMatrixModel::SetEquityBestOfFilter(double low, double high, double bestLow,
                                              double bestHigh) {
    equityLow = low;
    equityHigh = high;
    bestOfLow = bestLow;
    bestOfHigh = bestHigh;
    updateFilter();
}

// Works in stages: mark by equity limits, find the two best-of thresholds among what is left, mark
// by those, then sum up what remains. A mark of 1.0 means filtered out, and in TOTAL_SLOT that the
// whole cell is. The order matters because the best-of percentages refer to the combinations that
// passed the equity limits, not to all of them.
void EquityMatrixModel::updateFilter() {
    Tables& t = *tables;
    t.filter = Table{};

    // Equity pass.
    int passing = 0;
    for (int cell = 0; cell < NUMBER_OF_CELLS; ++cell) {
        int cellPassing = 0;
        for (int slot = 0; slot < kCombinationSlots; ++slot) {
            // Written as a negation so that a sample that is not a number is skipped as well.
            if (!(t.sample[cell][slot] > kMinimumSample)) continue;
            const double e = equityOf(t.win[cell][slot], t.split[cell][slot], t.sample[cell][slot]);
            // The limits are in per cent and inclusive. With 40 and 60 an equity of 0.5 passes and
            // 0.65 is marked. An equity that is not a number fails both comparisons, so it is
            // neither marked nor counted.
            if (equityLow / 100 > e || e > equityHigh / 100) {
                t.filter[cell][slot] = 1.0;
            } else if (!std::isnan(e)) {
                ++cellPassing;
            }
        }
        // This also covers cells without a sampled combination.
        if (cellPassing == 0) t.filter[cell][TOTAL_SLOT] = 1.0;
        passing += cellPassing;
    }
    // The searches below divide by this count. At this point every cell already has its total
    // mark.
    if (passing == 0) return;

    // Counts over the combinations that passed the equity pass.
    const auto countWhere = [&t](auto&& predicate) {
        int count = 0;
        for (int cell = 0; cell < NUMBER_OF_CELLS; ++cell) {
            for (int slot = 0; slot < kCombinationSlots; ++slot) {
                if (!(t.sample[cell][slot] > kMinimumSample) || t.filter[cell][slot] >= 1.0) {
                    continue;
                }
                const double e =
                    equityOf(t.win[cell][slot], t.split[cell][slot], t.sample[cell][slot]);
                if (!std::isnan(e) && predicate(e)) ++count;
            }
        }
        return count;
    };

    // Best-of thresholds: g keeps the best bestOfHigh per cent from below, h leaves out the best
    // bestOfLow per cent from above. Both searches halve their step each round; once the step is
    // tiny they end as soon as their count stops changing (the step reaches 0 at the latest).
    const double n = passing;
    // Starting in the middle with a step of 0.5 lets the first move reach either end of the equity
    // range.
    double g = 0.5, sg = 0.5, h = 0.5, sh = 0.5;
    int previousB = -1, previousC = -1;
    bool gDone = false, hDone = false;
    while (!gDone || !hDone) {
        int b = 0, c = 0;
        // For equities 0.2, 0.4, 0.6, 0.8 and bestOfHigh 25, g = 0.5 keeps two, too many, so g
        // rises to 1.0; that keeps none, so it falls to 0.75, which keeps one of four, exactly the
        // target.
        if (!gDone) b = countWhere([g](double e) { return e >= g; });
        if (!hDone) c = countWhere([h](double e) { return e <= h; });
        if (!gDone) {
            // Equal equities enter or leave the count together, so the exact share may be
            // unreachable. This stop can apply from the fourteenth round on, when the step has
            // shrunk to about 0.00006.
            if (sg < 0.0001 && b == previousB) {
                gDone = true;
            } else {
                const double target = bestOfHigh / 100;
                if (target > b / n) {
                    g -= sg;
                } else if (target < b / n) {
                    g += sg;
                } else {
                    gDone = true;
                }
                sg /= 2;
                previousB = b;
            }
        }
        if (!hDone) {
            if (sh < 0.0001 && c == previousC) {
                hDone = true;
            } else {
                // The search for h counts from below, so the share to leave out is turned into the
                // share to keep. A bestOfLow of 25 asks for 75 per cent at or below h; for the
                // four equities above this ends at h = 0.75 and drops 0.8.
                const double target = 1 - bestOfLow / 100;
                if (target > c / n) {
                    h += sh;
                } else if (target < c / n) {
                    h -= sh;
                } else {
                    hDone = true;
                }
                sh /= 2;
                previousC = c;
            }
        }
    }

    // Best-of pass.
    for (int cell = 0; cell < NUMBER_OF_CELLS; ++cell) {
        int considered = 0;
        int marked = 0;
        for (int slot = 0; slot < kCombinationSlots; ++slot) {
            if (!(t.sample[cell][slot] > kMinimumSample) || t.filter[cell][slot] >= 1.0) continue;
            const double e = equityOf(t.win[cell][slot], t.split[cell][slot], t.sample[cell][slot]);
            ++considered;
            // Together the thresholds cut out a middle piece: bestOfLow 25 and bestOfHigh 75 over
            // 0.2, 0.4, 0.6, 0.8 give g = 0.25 and h = 0.75, so 0.4 and 0.6 stay.
            if (e < g || e > h) {
                t.filter[cell][slot] = 1.0;
                ++marked;
            } else {
                t.filter[cell][slot] = 0.0;
            }
        }
        // A cell with nothing left to consider keeps the total mark from the equity pass.
        if (considered > 0 && marked == considered) t.filter[cell][TOTAL_SLOT] = 1.0;
    }

    // Totals over what passed.
    for (int cell = 0; cell < NUMBER_OF_CELLS; ++cell) {
        double win = 0, split = 0, sample = 0;
        // The loop stops short of TOTAL_SLOT, so the previous total is replaced and not added in.
        for (int slot = 0; slot < kCombinationSlots; ++slot) {
            if (t.filter[cell][slot] >= 1.0) continue;
            win += t.win[cell][slot];
            split += t.split[cell][slot];
            sample += t.sample[cell][slot];
        }
        t.win[cell][TOTAL_SLOT] = win;
        t.split[cell][TOTAL_SLOT] = split;
        t.sample[cell][TOTAL_SLOT] = sample;
    }
}

// Rows and columns run from 0 to 12, giving cells 0 to 168. The getters go through this check
// before they touch a table, so a bad position throws instead of reading outside it.
int EquityMatrixModel::checkedCell(int row, int column) {
    if (row < 0 || row > 12 || column < 0 || column > 12) {
        CORVANE_THROW(LogicError, "Equity matrix cell outside the 13 by 13 grid: " +
                                      std::to_string(row) + ", " + std::to_string(column));
    }
    return row * 13 + column;
}

// Only the low 16 bits count, and of several set bits the highest decides: 0x12 gives slot 4. An
// empty mask is caught first because the builtin has no defined result for 0.
int EquityMatrixModel::slotOf(int suits) {
    const unsigned mask = static_cast<unsigned>(suits) & 0xFFFFu;
    return mask == 0 ? -1 : 31 - __builtin_clz(mask);
}

double EquityMatrixModel::slotValue(const Table& table, int row, int column, int suits) {
    const int cell = checkedCell(row, column);
    const int slot = slotOf(suits);
    // A mask without any combination names no slot: it holds nothing.
    return slot < 0 ? 0.0 : table[cell][slot];
}

// Without a suit mask the getters return the cell's TOTAL_SLOT. For win, split and sample that is
// the sum updateFilter last wrote, so it follows the filter.
double EquityMatrixModel::GetWinCombinations(int row, int column) const {
    return tables->win[checkedCell(row, column)][TOTAL_SLOT];
}
double EquityMatrixModel::GetSplitCombinations(int row, int column) const {
    return tables->split[checkedCell(row, column)][TOTAL_SLOT];
}
double EquityMatrixModel::GetSampleCombinations(int row, int column) const {
    return tables->sample[checkedCell(row, column)][TOTAL_SLOT];
}
double EquityMatrixModel::GetOutCombinations(int row, int column) const {
    return tables->out[checkedCell(row, column)][TOTAL_SLOT];
}
// The result is a flag, not a count: 1.0 when no combination of the cell passed, otherwise 0.0.
double EquityMatrixModel::GetFilterCombinations(int row, int column) const {
    return tables->filter[checkedCell(row, column)][TOTAL_SLOT];
}
// With a suit mask the getters read a single slot. Win, split and sample then give the unfiltered
// weights, so a caller that wants to hide filtered combinations has to ask GetFilterCombinations
// for the same mask.
double EquityMatrixModel::GetWinCombinations(int row, int column, int suits) const {
    return slotValue(tables->win, row, column, suits);
}
double EquityMatrixModel::GetSplitCombinations(int row, int column, int suits) const {
    return slotValue(tables->split, row, column, suits);
}
double EquityMatrixModel::GetSampleCombinations(int row, int column, int suits) const {
    return slotValue(tables->sample, row, column, suits);
}
double EquityMatrixModel::GetOutCombinations(int row, int column, int suits) const {
    return slotValue(tables->out, row, column, suits);
}
double EquityMatrixModel::GetFilterCombinations(int row, int column, int suits) const {
    return slotValue(tables->filter, row, column, suits);
}

}  // namespace ui
