/*
 * Checks that hands picked by a percentage band are the right ones, using a second and simpler
 * computation. The selector's own preflop order is split into classes, and bandOracle walks them
 * with a running count of combinations to tell which lie between two bounds. selectedClasses reads
 * back what Select put into a range under one weight, so the two sets can be compared. The table
 * of cases pins literal counts too, because the oracle takes its order from the selector and would
 * follow a wrong one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/selectors/percentageSelector.h"

namespace {

using backend::range::HandRange;
using backend::selectors::PercentageSelector;

// Cuts the comma-separated order into its entries and keeps their sequence. An empty order gives
// no entries, and a comma at the very end adds no empty one, because start then equals the size
// and the loop stops.
std::vector<std::string> preflopClasses() {
    std::vector<std::string> classes;
    const std::string order = PercentageSelector::preflopOrder;
    std::size_t start = 0;
    while (start < order.size()) {
        std::size_t end = order.find(',', start);
        if (end == std::string::npos) end = order.size();
        classes.push_back(order.substr(start, end - start));
        start = end + 1;
    }
    return classes;
}

// A text of two letters is a pair with 6 combinations; otherwise the third letter decides, 4 for
// suited and 12 for the rest. With 13 pairs, 78 suited and 78 offsuit classes this makes 78 + 312
// + 936 = 1326.
int combinationsOf(const std::string& text) {
    return text.size() == 2 ? 6 : (text[2] == 's' ? 4 : 12);
}

// Classes of the band by the running counts of the preflop order, worked out independently.
std::set<std::string> bandOracle(double from, double to) {
    from = std::isnan(from) ? 0 : std::min(1.0, std::max(0.0, from));
    to = std::isnan(to) ? 0 : std::min(1.0, std::max(0.0, to));
    // Bounds are rounded to the nearest whole combination: 0.05 gives 66.3 and so 66, 0.1 gives
    // 132.6 and so 133.
    const int lower = static_cast<int>(from * 1326 + 0.5);
    const int upper = static_cast<int>(to * 1326 + 0.5);
    std::set<std::string> band;
    int cumulative = 0;
    for (const auto& text : preflopClasses()) {
        cumulative += combinationsOf(text);
        // A class is in the band when the count that includes it lies from lower to upper. The 11
        // classes before 88 make 64, so 88 ends at 70: outside 0 to 66, inside 66 to 133.
        if (cumulative > upper) break;
        if (cumulative >= lower) band.insert(text);
    }
    return band;
}

std::set<std::string> selectedClasses(const HandRange& range, int weight) {
    std::set<std::string> classes;
    const HandRange::HandGroup* group = range.GetHands(weight);
    if (group == nullptr) return classes;
    for (const auto& element : *group) {
        if (element.suits.suits == 0) continue;
        EXPECT_EQ(element.suits.suits, element.suits.maxSuits);  // whole classes only
        classes.insert(element.GetString(true));
    }
    return classes;
}

TEST(PercentageSelectorTest, PreflopOrderHoldsEveryClassOnce) {
    const auto classes = preflopClasses();
    ASSERT_EQ(classes.size(), 169u);
    EXPECT_EQ(std::set<std::string>(classes.begin(), classes.end()).size(), 169u);
    int total = 0;
    for (const auto& text : classes) total += combinationsOf(text);
    EXPECT_EQ(total, 1326);
}

TEST(PercentageSelectorTest, Bands) {
    struct Case {
        double from, to;
        std::size_t classes;
        double combinations;
        std::string first, last;
    };
    const std::vector<Case> cases = {
        {0, 0.004, 0, 0, "", ""},         {0, 0.0045, 1, 6, "AA", "AA"},
        {0, 0.05, 11, 64, "AA", "KQs"},   {0, 0.1, 21, 130, "AA", "A9s"},
        {0.05, 0.1, 10, 66, "88", "A9s"}, {0, 1, 169, 1326, "AA", "32o"},
        {0.999, 1, 1, 12, "32o", "32o"},  {-0.5, 2, 169, 1326, "AA", "32o"},
        {0.5, 0.2, 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.to));
        HandRange range;
        PercentageSelector selector(PercentageSelector::StandardPreflopOrder);
        selector.Select(c.from, c.to, range, 1000);
        const auto selected = selectedClasses(range, 1000);
        EXPECT_EQ(selected.size(), c.classes);
        EXPECT_DOUBLE_EQ(range.GetCombinations(), c.combinations);
        EXPECT_EQ(selected, bandOracle(c.from, c.to));
        if (!c.first.empty()) {
            EXPECT_TRUE(selected.count(c.first));
            EXPECT_TRUE(selected.count(c.last));
        }
    }
}

TEST(PercentageSelectorTest, SelectionReplacesOneGroup) {
    PercentageSelector selector(PercentageSelector::StandardPreflopOrder);
    HandRange range;
    // The 64 combinations of this band count half at weight 500, hence 32.
    selector.Select(0, 0.05, range, 500);
    EXPECT_DOUBLE_EQ(range.GetCombinations(), 32.0);
    selector.Select(0, 0.0045, range, 1000);  // AA moves to the full weight
    EXPECT_EQ(selectedClasses(range, 1000), std::set<std::string>{"AA"});
    EXPECT_EQ(selectedClasses(range, 500).size(), 10u);
    selector.Select(0, 0.004, range, 500);  // nothing: the group is emptied and dropped
    EXPECT_FALSE(range.WeightGroupExisting(500));
    // The same empty selection at 1000 empties that group but leaves it in place, unlike the one
    // at 500.
    selector.Select(0, 0.004, range, 1000);
    EXPECT_TRUE(range.WeightGroupExisting(1000));
    EXPECT_TRUE(range.IsEmpty());

    // Adjacent bands meet without gap or overlap, except where a running count equals a bound.
    for (int k = 0; k < 100; ++k) {
        const double x = k / 100.0;
        const double y = (k + 1) / 100.0;
        HandRange lowBand;
        HandRange highBand;
        selector.Select(0, x, lowBand, 1000);
        selector.Select(x, y, highBand, 1000);
        HandRange both;
        selector.Select(0, y, both, 1000);
        // A class whose running count equals the shared bound is in both bands; merging into a set
        // counts it once.
        std::set<std::string> merged = selectedClasses(lowBand, 1000);
        const auto high = selectedClasses(highBand, 1000);
        merged.insert(high.begin(), high.end());
        EXPECT_EQ(merged, selectedClasses(both, 1000)) << k;
    }

    selector.SetRangeOrder(PercentageSelector::StandardPreflopOrder);
    EXPECT_EQ(selector.GetRangeOrder(), PercentageSelector::StandardPreflopOrder);
    HandRange again;
    selector.Select(0, 0.05, again, 1000);
    EXPECT_DOUBLE_EQ(again.GetCombinations(), 64.0);
    HandRange nan;
    selector.Select(std::nan(""), std::nan(""), nan, 1000);
    EXPECT_TRUE(nan.IsEmpty());
}

}  // namespace
