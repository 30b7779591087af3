/*
 * Checks how often weighted hand ranges hit given hand categories on a board, with what equity and
 * with which hands, both by full enumeration and by seeded sampling. Small cases compare the
 * enumeration with counts worked out by hand; larger ones compare it with a slow oracle that deals
 * one hand combination at a time. The sampling tests then take the enumeration as the exact
 * answer, or compare two sampling runs with the same seed. Most of them share one list of
 * categories and one of groups, and results are matched to these by index, so the order of both
 * lists matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "backend/intensiveCalculations/equityCore.h"
#include "backend/intensiveCalculations/handStrength/boardHitEvaluation.h"
#include "support/engineTestSupport.h"

using namespace backend::intensiveCalculations;
namespace hf = backend::intensiveCalculations::handStrengthFlags;

namespace {

using engineTest::makeRanges;
using engineTest::WeightedRangeTexts;

// The evaluation takes its categories in the same type in which it returns results, so the input
// is a result object with only the keys filled in. The order of the keys becomes the index into
// evaluations.
MultiPlayerDetailHandEvaluations categoriesOf(const std::vector<HandStrengthKey>& keys) {
    MultiPlayerDetailHandEvaluations c;
    for (const auto& k : keys) c.evaluations.emplace_back(k);
    return c;
}

// One sum per group of keys, in the given order. The order carries meaning, because the last group
// collects what the earlier ones leave over.
std::vector<BoardHitCustomSum> sumsOf(const std::vector<std::vector<HandStrengthKey>>& groups) {
    std::vector<BoardHitCustomSum> sums;
    for (const auto& g : groups) sums.emplace_back(g);
    return sums;
}

// Tests refer to entries by index: 0 is the category that takes in all hands and 13 is the
// straight. Inserting an entry before these breaks those tests.
const std::vector<HandStrengthKey> kCategories = {{0, 0},
                                                  {hf::Pair, 0},
                                                  {0x280, 0},
                                                  {0x8080, 0},
                                                  {hf::TwoPair, 0},
                                                  {hf::ThreeOfAKind, 0},
                                                  {hf::Highcard, 0},
                                                  {hf::FlushDraw, 0},
                                                  {hf::OESD, 0},
                                                  {hf::GutshotDraw, 0},
                                                  {hf::BackdoorFlushDraw, 0},
                                                  {hf::TwoOvercards, 0},
                                                  {hf::Pair, 0x3800000000CE00},
                                                  {hf::Straight, 0},
                                                  {hf::Flush, 0}};

// Groups may overlap: Pair is in the first two, so a paired hand counts in both. Only the last one
// excludes hands that matched elsewhere.
const std::vector<std::vector<HandStrengthKey>> kGroups = {
    {{hf::Pair, 0}, {hf::TwoPair, 0}},
    {{hf::FlushDraw, 0}, {hf::OESD, 0}, {hf::Pair, 0}},
    {{hf::Highcard, 0}},  // the remainder: its keys are not consulted
};

// Shared by the tests that run to the end. None of them may set it, or later tests would get
// aborted results; tests that abort use a flag of their own.
std::atomic<bool> noAbort{false};

// Uses the full shared lists, so that result index c or g means the same entry as in the oracle.
MultiPlayerDetailHandEvaluationsWithCustomSums enumerate(const WeightedRangeTexts& rangeTexts,
                                                         const std::string& board,
                                                         const std::string& dead, bool equity) {
    return getMultiPlayerHitEvaluationViaEnumerateAll(makeRanges(rangeTexts), board, dead,
                                                      categoriesOf(kCategories), sumsOf(kGroups),
                                                      equity, noAbort);
}

// ----- An independent oracle: every group combination and hand combination, one at a time -----

struct OracleFigures {
    // Each sum is taken over deals: hit adds the weight of the deal, win and tie add that weight
    // times the player's share of the outcome.
    double hit = 0, win = 0, tie = 0;
    // The set drops the repeats that arise when one hand meets many opposing hands, and it
    // iterates in ascending order, the order expected of the result's hand lists.
    std::set<std::uint64_t> hands;
};

struct Oracle {
    double total = 0;
    std::vector<std::vector<OracleFigures>> categories;  // [category][position]
    std::vector<std::vector<OracleFigures>> groups;      // [group][position]
};

// Two nested counters drive this: the outer one picks one weighted group for each occupied seat,
// the inner one picks one hand from each of those groups. A deal without shared cards adds the
// product of the group weights to the total and to the figures each player's hand matches. The
// work grows with the product of the range sizes, so the ranges must stay small.
Oracle oracleOf(const WeightedRangeTexts& rangeTexts, const std::string& boardText,
                const std::string& deadText, bool equity) {
    const WeightedRanges ranges = makeRanges(rangeTexts);
    const std::uint64_t board = getBoardFromNonSeperatedString(boardText);
    const std::uint64_t dead = getBoardFromNonSeperatedString(deadText);
    // Two characters per card: "Kh7d2c" has six and makes three cards.
    const unsigned boardCards = static_cast<unsigned>(boardText.size() / 2);
    Oracle o;
    // Figures are kept for ten seats, including the unused ones, so they can be compared seat by
    // seat with the result.
    o.categories.assign(kCategories.size(), std::vector<OracleFigures>(10));
    o.groups.assign(kGroups.size(), std::vector<OracleFigures>(10));
    // Maps the dense player index used below to the seat number. With seats 0 and 2 occupied it is
    // {0, 2}; figures must be stored under the seat, not under the dense index.
    std::vector<std::size_t> positions;
    for (std::size_t p = 0; p < ranges.size(); ++p)
        if (!ranges[p].empty()) positions.push_back(p);
    std::vector<std::size_t> group(positions.size(), 0);
    std::atomic<bool> never{false};
    while (true) {
        double w = 1;
        std::vector<std::vector<std::uint64_t>> lists;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const auto& g = ranges[positions[i]][group[i]];
            // Weights are in thousandths and multiply across players: groups of 500 and 250 make
            // each of their deals count 0.125.
            w *= g.weight / 1000.0;
            lists.push_back(getCardsInOne(g.hands, board | dead));
        }
        std::vector<std::size_t> pick(positions.size(), 0);
        bool feasible = true;
        // A group may have no hand left on this board. Its combination is then skipped, as the
        // loop below reads one entry from each list before it tests anything.
        for (const auto& list : lists) feasible = feasible && !list.empty();
        while (feasible) {
            std::vector<std::uint64_t> hands;
            // Gathers the cards dealt so far as bits, so a shared card shows up as a nonzero AND
            // with the next hand.
            std::uint64_t used = 0;
            bool ok = true;
            for (std::size_t i = 0; i < positions.size(); ++i) {
                const std::uint64_t h = lists[i][pick[i]];
                // The board and dead cards are tested here as well, so the count does not rest on
                // the lists having been filtered. One collision drops the whole deal, not just the
                // one hand.
                ok = ok && !(h & used) && !(h & (board | dead));
                used |= h;
                hands.push_back(h);
            }
            if (ok) {
                o.total += w;
                // Starts zeroed, so that total stays 0 when no equity is wanted or only one player
                // is in; the shares below then become 0 instead of a division by zero.
                MultiEquityEvaluation eq{};
                if (equity && hands.size() >= 2)
                    eq = getEquity(wrapHands(hands), board, dead, never);
                for (std::size_t i = 0; i < positions.size(); ++i) {
                    // The flags of the two evaluators are merged, so a key can match a made hand
                    // or a draw in one test.
                    const std::uint64_t f = evaluateHandInDetail(board, hands[i], boardCards) |
                                            evaluateBoardForDraws(board | hands[i], hands[i]);
                    const double sw = eq.total > 0 ? eq.wins[i] / eq.total : 0;
                    const double st = eq.total > 0 ? eq.ties[i] / eq.total : 0;
                    // Books this deal for player i in one figure. It captures the loop's variables
                    // by reference and is only valid within this pass.
                    const auto add = [&](OracleFigures& fig) {
                        fig.hit += w;
                        fig.win += w * sw;
                        fig.tie += w * st;
                        fig.hands.insert(hands[i]);
                    };
                    // Categories are independent of each other, so one hand may be counted in
                    // several of them.
                    for (std::size_t c = 0; c < kCategories.size(); ++c)
                        if (kCategories[c].matches(f)) add(o.categories[c][positions[i]]);
                    bool matched = false;
                    // Stops before the last group, whose keys play no part. The break leaves only
                    // the inner loop: a group counts a deal once even if two of its keys match,
                    // while the next groups still get their turn.
                    for (std::size_t g = 0; g + 1 < kGroups.size(); ++g) {
                        for (const auto& k : kGroups[g]) {
                            if (k.matches(f)) {
                                add(o.groups[g][positions[i]]);
                                matched = true;
                                break;
                            }
                        }
                    }
                    if (!matched) add(o.groups.back()[positions[i]]);
                }
            }
            // Advances the picks like an odometer, first player fastest. With lists of 2 and 3
            // hands the picks run (0,0), (1,0), (0,1), (1,1), (0,2), (1,2); the next step wraps
            // both wheels, i reaches the number of players and the loop ends.
            std::size_t i = 0;
            while (i < positions.size() && ++pick[i] == lists[i].size()) pick[i++] = 0;
            if (i == positions.size()) break;
        }
        // The same odometer over the groups of each seat. It moves on only after all hands of the
        // current group combination are dealt.
        std::size_t i = 0;
        while (i < positions.size() && ++group[i] == ranges[positions[i]].size()) group[i++] = 0;
        if (i == positions.size()) break;
    }
    return o;
}

// A template because categories and custom sums are different types that share the four members
// read here.
template <typename Evaluation>
void expectFigures(const Evaluation& e, const std::vector<OracleFigures>& expected,
                   const std::string& what) {
    // Runs over all ten seats, so seats without a range are checked too: their weights must be
    // zero and their hand lists empty.
    for (std::size_t p = 0; p < 10; ++p) {
        EXPECT_NEAR(e.hitWeights[p], expected[p].hit, 1e-9) << what << " position " << p;
        EXPECT_NEAR(e.winShares[p], expected[p].win, 1e-9) << what << " position " << p;
        EXPECT_NEAR(e.tieShares[p], expected[p].tie, 1e-9) << what << " position " << p;
        const std::vector<std::uint64_t> hands(expected[p].hands.begin(), expected[p].hands.end());
        EXPECT_EQ(e.hands[p], hands) << what << " position " << p;
    }
}

// Compares the total first and then each category and group with the oracle. The small tolerance
// leaves room for sums that round differently.
void expectMatchesOracle(const WeightedRangeTexts& rangeTexts, const std::string& board,
                         const std::string& dead, bool equity) {
    SCOPED_TRACE(board + " / " + dead + (equity ? " with equity" : ""));
    const auto result = enumerate(rangeTexts, board, dead, equity);
    const Oracle o = oracleOf(rangeTexts, board, dead, equity);
    EXPECT_NEAR(result.totalWeight, o.total, 1e-9);
    for (std::size_t c = 0; c < kCategories.size(); ++c)
        expectFigures(result.evaluations[c], o.categories[c], "category " + std::to_string(c));
    for (std::size_t g = 0; g < kGroups.size(); ++g)
        expectFigures(result.customSums[g], o.groups[g], "group " + std::to_string(g));
}

}  // namespace

TEST(BoardHitEnumeration, AcesAgainstKings) {
    const auto r = getMultiPlayerHitEvaluationViaEnumerateAll(
        makeRanges({{{1000, "AA"}}, {{1000, "KK"}}}), "7c5d2h", "",
        categoriesOf({{0x8080, 0}, {hf::Highcard, 0}}), {}, false, noAbort);
    // No ace or king is on the board and the two ranges share no card, so all 6 x 6 pairings are
    // possible.
    EXPECT_DOUBLE_EQ(r.totalWeight, 36);
    EXPECT_DOUBLE_EQ(r.playerCombinations[0], 6);
    EXPECT_DOUBLE_EQ(r.playerCombinations[1], 6);
    ASSERT_EQ(r.evaluations.size(), 2u);
    EXPECT_DOUBLE_EQ(r.evaluations[0].hitWeights[0], 36);
    EXPECT_DOUBLE_EQ(r.evaluations[0].hitWeights[1], 36);
    // Every hand once, ascending, with its six deals in the weights.
    EXPECT_EQ(r.evaluations[0].hands[0].size(), 6u);
    EXPECT_TRUE(std::is_sorted(r.evaluations[0].hands[0].begin(), r.evaluations[0].hands[0].end()));
    // A pocket pair never counts as a high card hand, so this category stays empty.
    EXPECT_DOUBLE_EQ(r.evaluations[1].hitWeights[0], 0);
    EXPECT_TRUE(r.customSums.empty());
}

TEST(BoardHitEnumeration, CardRemovalBetweenAceKingAndAces) {
    const auto r = getMultiPlayerHitEvaluationViaEnumerateAll(
        makeRanges({{{1000, "AKs"}}, {{1000, "AA"}}}), "7c5d2h", "", categoriesOf({{0, 0}}), {},
        false, noAbort);
    // Each of the 4 suited hands uses one ace and leaves 3 of the 6 pairs of aces: 4 x 3 = 12
    // deals.
    EXPECT_DOUBLE_EQ(r.totalWeight, 12);
    // A hand counts by the share of the opposing range it leaves possible: 4 x 3/6 = 2 here, and 6
    // x 2/4 = 3 for the aces, since two aces block two of the four suits.
    EXPECT_DOUBLE_EQ(r.playerCombinations[0], 2);
    EXPECT_DOUBLE_EQ(r.playerCombinations[1], 3);
    EXPECT_DOUBLE_EQ(r.evaluations[0].hitWeights[0], 12);
}

// Combinations after card removal count the position's own weight only: a full-weight range
// against a half-weight range keeps its six combinations.
TEST(BoardHitEnumeration, CombinationsWeighOnlyTheOwnRange) {
    const auto r = getMultiPlayerHitEvaluationViaEnumerateAll(
        makeRanges({{{500, "AA"}}, {{1000, "KK"}}}), "7c5d2h", "", categoriesOf({{0, 0}}), {},
        false, noAbort);
    EXPECT_DOUBLE_EQ(r.totalWeight, 18);  // every deal counts 0.5
    // Six hands at the seat's own weight of 0.5 make 3. The kings below keep 6, although their
    // opponent has only half weight.
    EXPECT_DOUBLE_EQ(r.playerCombinations[0], 3);
    EXPECT_DOUBLE_EQ(r.playerCombinations[1], 6);
    const auto blocked = getMultiPlayerHitEvaluationViaEnumerateAll(
        makeRanges({{{1000, "AKs"}}, {{500, "AA"}, {1000, "QQ"}}}), "7c5d2h", "",
        categoriesOf({{0, 0}}), {}, false, noAbort);
    // Each AKs meets 3 of 6 aces (weight 0.5) and all 6 queens (weight 1).
    EXPECT_NEAR(blocked.playerCombinations[0], 4 * (3 * 0.5 + 6 * 1.0) / (6 * 0.5 + 6 * 1.0),
                1e-12);
    // The six aces carry their own weight 0.5 and meet 2 of the 4 suited hands, another factor of
    // 0.5; the queens meet all four. That makes 1.5 + 6 = 7.5.
    EXPECT_NEAR(blocked.playerCombinations[1], 6 * 0.5 * 0.5 + 6 * 1.0, 1e-12);
}

TEST(BoardHitEnumeration, CustomSumsAndRemainder) {
    // Kings on Kh7d2c: sets; AhKd: top pair (groups 0 and 1); 9h8h: backdoor flush draw only.
    const auto r = getMultiPlayerHitEvaluationViaEnumerateAll(makeRanges({{{1000, "AsKd,9h8h"}}}),
                                                              "Kh7d2c", "", categoriesOf({}),
                                                              sumsOf(kGroups), false, noAbort);
    // With a single seat each hand is one deal, so the total is the number of hands in the range.
    EXPECT_DOUBLE_EQ(r.totalWeight, 2);
    EXPECT_EQ(r.customSums[0].hands[0],
              std::vector<std::uint64_t>{getBoardFromNonSeperatedString("AsKd")});
    // The same hand appears again, because the second group lists Pair too. Being counted in one
    // group does not take it out of the next.
    EXPECT_EQ(r.customSums[1].hands[0],
              std::vector<std::uint64_t>{getBoardFromNonSeperatedString("AsKd")});
    EXPECT_EQ(r.customSums[2].hands[0],
              std::vector<std::uint64_t>{getBoardFromNonSeperatedString("9h8h")});
    EXPECT_DOUBLE_EQ(r.customSums[2].hitWeights[0], 1);
    // A single group is the remainder of everything.
    const auto one = getMultiPlayerHitEvaluationViaEnumerateAll(
        makeRanges({{{1000, "AsKd,9h8h"}}}), "Kh7d2c", "", categoriesOf({}),
        sumsOf({{{hf::Pair, 0}}}), false, noAbort);
    // The hand without a pair counts as well, although the group's only key is Pair: as the last
    // group it takes whatever no earlier group matched.
    EXPECT_DOUBLE_EQ(one.customSums[0].hitWeights[0], 2);
}

TEST(BoardHitEnumeration, EmptySeatsKeepTheirNumbers) {
    // The gap is in the middle, so a result that packed the occupied seats together would put the
    // kings at 1 instead of 2.
    WeightedRangeTexts rangeTexts = {{{1000, "AA"}}, {}, {{1000, "KK"}}};
    const auto r = enumerate(rangeTexts, "7c5d2h", "", true);
    EXPECT_DOUBLE_EQ(r.totalWeight, 36);
    EXPECT_DOUBLE_EQ(r.playerCombinations[1], 0);
    EXPECT_DOUBLE_EQ(r.playerCombinations[2], 6);
    for (const auto& e : r.evaluations) {
        EXPECT_DOUBLE_EQ(e.hitWeights[1], 0);
        EXPECT_TRUE(e.hands[1].empty());
        // Seat 3 has no range text at all, and its entry must still exist and be empty.
        EXPECT_TRUE(e.hands[3].empty());
    }
    // The equity of the category of all hands is the players' equity.
    const auto ranges = makeRanges(rangeTexts);
    // Computes the equity from the ranges without any categories, as a second route to the same
    // number.
    const MultiEquityEvaluation equity = getEquity(ranges, "7c5d2h", "", noAbort);
    EXPECT_NEAR(equityInCategory(r.evaluations[0], 0),
                (equity.wins[0] + equity.ties[0]) / equity.total, 1e-12);
    // Two players share the whole pot in every deal, so their equities add up to 1.
    EXPECT_NEAR(equityInCategory(r.evaluations[0], 0) + equityInCategory(r.evaluations[0], 2), 1,
                1e-12);
}

TEST(BoardHitEnumeration, AbortBeforeTheCallGivesZeros) {
    // Set before the call, so not a single deal may be counted.
    std::atomic<bool> abort{true};
    auto categories = categoriesOf({{0, 0}});
    categories.evaluations[0].hitWeights[0] = 5;  // results passed in are ignored
    categories.totalWeight = 3;
    const auto r = getMultiPlayerHitEvaluationViaEnumerateAll(
        makeRanges({{{1000, "AA"}}, {{1000, "KK"}}}), "7c5d2h", "", categories, sumsOf(kGroups),
        true, abort);
    EXPECT_DOUBLE_EQ(r.totalWeight, 0);
    EXPECT_DOUBLE_EQ(r.evaluations[0].hitWeights[0], 0);
    EXPECT_DOUBLE_EQ(r.playerCombinations[0], 0);
    // Keys and groups survive an abort, so the caller can still tell which entry is which.
    EXPECT_EQ(r.evaluations[0].key, HandStrengthKey(0, 0));
    EXPECT_EQ(r.customSums.size(), kGroups.size());
}

// A second run into the same category objects starts again from zero.
TEST(BoardHitEnumeration, SecondRunDoesNotAccumulate) {
    const auto ranges = makeRanges({{{1000, "AA,KQs"}}, {{1000, "KK,JTs"}}});
    const auto first = getMultiPlayerHitEvaluationViaEnumerateAll(
        ranges, "7c5d2h", "", categoriesOf(kCategories), sumsOf(kGroups), true, noAbort);
    // The conversion leaves the custom sums behind, so they are handed back separately. Both
    // inputs now carry the figures of the first run, which would double the results if they were
    // added to.
    MultiPlayerDetailHandEvaluations again = first;
    const auto second = getMultiPlayerHitEvaluationViaEnumerateAll(ranges, "7c5d2h", "", again,
                                                                   first.customSums, true, noAbort);
    EXPECT_DOUBLE_EQ(second.totalWeight, first.totalWeight);
    for (std::size_t c = 0; c < kCategories.size(); ++c) {
        // Compared exactly and not within a tolerance: the same input has to give the same
        // doubles.
        EXPECT_EQ(second.evaluations[c].hitWeights, first.evaluations[c].hitWeights);
        EXPECT_EQ(second.evaluations[c].winShares, first.evaluations[c].winShares);
        EXPECT_EQ(second.evaluations[c].hands, first.evaluations[c].hands);
    }
    EXPECT_EQ(second.customSums[0].hitWeights, first.customSums[0].hitWeights);
}

TEST(BoardHitEnumeration, MoreThanTenPositionsAreCut) {
    WeightedRangeTexts rangeTexts(12);
    rangeTexts[0] = {{1000, "AA"}};
    rangeTexts[11] = {{1000, "KK"}};  // beyond ten positions: ignored
    const auto r = enumerate(rangeTexts, "7c5d2h", "", false);
    // Only the 6 hands of seat 0 count. If the kings in seat 11 took part there would be 36 deals.
    EXPECT_DOUBLE_EQ(r.totalWeight, 6);
    EXPECT_DOUBLE_EQ(r.playerCombinations[0], 6);
}

TEST(BoardHitEnumeration, SingleSeatHasNoEquityAndNoNaN) {
    // Asks for equity although there is no opponent. The 12 hands are still counted, but there is
    // nothing to share.
    const auto r = enumerate({{{1000, "AA,KK"}}}, "7c5d2h", "", true);
    EXPECT_DOUBLE_EQ(r.totalWeight, 12);
    for (const auto& e : r.evaluations) {
        EXPECT_DOUBLE_EQ(e.winShares[0], 0);
        EXPECT_DOUBLE_EQ(e.tieShares[0], 0);
        EXPECT_FALSE(std::isnan(equityInCategory(e, 0)));
        // Seat 5 has no hits, so the frequency must come out as a number there too.
        EXPECT_FALSE(std::isnan(hitFrequency(e, r.totalWeight, 5)));
    }
    // Default objects have a total weight and hits of zero, so the helpers must return 0 where a
    // plain division would give NaN.
    const MultiPlayerDetailHandEvaluationsWithCustomSums empty;
    BoardHitCategory nothing;
    EXPECT_DOUBLE_EQ(equityInCategory(nothing, 0), 0);
    EXPECT_DOUBLE_EQ(hitFrequency(nothing, empty.totalWeight, 0), 0);
    EXPECT_DOUBLE_EQ(combinationsInCategory(nothing, empty, 0), 0);
}

TEST(BoardHitEnumeration, MatchesAnIndependentOracle) {
    // Mixes full and partial weights with single hands such as AhQh that share cards with the
    // other range, so weighting and card removal are tested together.
    const WeightedRangeTexts twoPlayers = {{{1000, "AA,KQs,JTs,98o,76s"}, {500, "QQ,AJo,T9s"}},
                                           {{1000, "KK,AKs,QJs,55"}, {250, "AhQh,8h7h"}}};
    expectMatchesOracle(twoPlayers, "Kh7d2c", "", false);
    expectMatchesOracle(twoPlayers, "Th9h2c", "", true);      // heads-up on a flop
    expectMatchesOracle(twoPlayers, "Th9h2c", "KdQs", true);  // ... with dead cards
    expectMatchesOracle(twoPlayers, "Th9h2c6s", "As", true);  // a turn with a dead card
    expectMatchesOracle(twoPlayers, "Th9h2c6sKd", "", true);  // a river
    // Seat 1 is empty, so the oracle's seat mapping and collisions among three hands come into
    // play.
    const WeightedRangeTexts threePlayers = {
        {{1000, "AA,KQs"}, {600, "76s"}}, {}, {{1000, "KK,JTs"}}, {{1000, "QQ,A5s"}, {300, "T9o"}}};
    expectMatchesOracle(threePlayers, "Th9h2c6s", "", true);
    expectMatchesOracle(threePlayers, "Kh7d2c", "", false);
}

// A group whose hands the board removes deals no hand to its player: with the player's other
// groups possible, its group combinations count nothing; a player without any possible hand
// takes no part, and only scales the deals by its weights.
TEST(BoardHitEnumeration, GroupsWithoutPossibleHands) {
    const auto withOther = getMultiPlayerHitEvaluationViaEnumerateAll(
        makeRanges({{{1000, "AA"}, {500, "KK"}}, {{1000, "QQ"}}}), "KhKdKc", "",
        categoriesOf({{0, 0}}), {}, false, noAbort);
    // Three kings lie on the board, so no pair of kings can be dealt. The aces alone make 6 x 6
    // deals at full weight; the group at 500 adds nothing.
    EXPECT_DOUBLE_EQ(withOther.totalWeight, 36);
    EXPECT_DOUBLE_EQ(withOther.evaluations[0].hitWeights[1], 36);
    const auto without = getMultiPlayerHitEvaluationViaEnumerateAll(
        makeRanges({{{1000, "AA"}}, {{500, "KK"}}}), "KhKdKc", "", categoriesOf({{0, 0}}), {},
        false, noAbort);
    // The kings' seat has no hand at all. Its weight still scales the deals, 6 x 0.5 = 3, while
    // the combinations of the aces below stay at 6.
    EXPECT_DOUBLE_EQ(without.totalWeight, 3);
    EXPECT_DOUBLE_EQ(without.playerCombinations[0], 6);
    EXPECT_DOUBLE_EQ(without.playerCombinations[1], 0);
    EXPECT_TRUE(without.evaluations[0].hands[1].empty());
}

TEST(BoardHitEnumeration, HeadsUpPreflopEquityReadsTheTables) {
    // Two hands against one that shares no card with either make just two deals, which keeps the
    // oracle's equity call per deal affordable.
    const WeightedRangeTexts rangeTexts = {{{1000, "AhAd,7c6c"}}, {{1000, "KsKc"}}};
    expectMatchesOracle(rangeTexts, "", "", true);
}

// ----- Sampling -----

namespace {

// Samples with a fixed seed until the given number of deals is counted.
MultiPlayerDetailHandEvaluationsWithCustomSums sampleUntil(const WeightedRangeTexts& rangeTexts,
                                                           const std::string& board, int target,
                                                           bool equity, std::uint64_t deals,
                                                           std::uint64_t seed) {
    // Stays false: the number of deals ends the run, not an abort. Together with the fixed seed
    // this makes the figures repeatable.
    std::atomic<bool> abort{false};
    return detail::getMultiPlayerHitEvaluationViaMonteCarloSeeded(
        makeRanges(rangeTexts), board, "", categoriesOf(kCategories), sumsOf(kGroups), abort,
        [](MultiPlayerDetailHandEvaluationsWithCustomSums) {}, target, equity,
        detail::SamplingSchedule::counted(seed, deals));
}

}  // namespace

TEST(BoardHitSampling, ConvergesToTheEnumeration) {
    const WeightedRangeTexts rangeTexts = {
        {{1000, "AA,KQs,JTs,98o,76s,A5s"}, {500, "QQ,AJo,T9s,K9s"}},
        {{1000, "KK,AKs,QJs,55,T8s"}, {250, "AhQh,8h7h,44"}}};
    const std::string board = "Th9h2c";
    const auto exact = enumerate(rangeTexts, board, "", true);
    // Every deal is drawn afresh (hands that collide are dropped, not redrawn in turn), so the
    // counted deals are independent and the binomial standard errors hold.
    const auto sampled = sampleUntil(rangeTexts, board, 3, true, 40000, 17);
    SCOPED_TRACE("seed 17");
    const double n = sampled.totalWeight;
    // Each counted deal weighs 1, so the total weight is the sample size that the error formula
    // below needs.
    ASSERT_EQ(n, 40000);
    for (std::size_t c = 0; c < kCategories.size(); ++c) {
        for (std::size_t p = 0; p < 2; ++p) {
            const double expected = hitFrequency(exact.evaluations[c], exact.totalWeight, p);
            const double observed = hitFrequency(sampled.evaluations[c], n, p);
            // For a frequency of 0.5 the error is 0.0025, so 0.01 is allowed. The floor covers
            // frequencies of 0 and 1, where the formula gives zero; it allows 0.00002, less than
            // the 0.000025 of one deal, so a category the enumeration never hits may not be hit
            // once.
            const double se = std::sqrt(std::max(expected * (1 - expected), 1e-6) / n);
            EXPECT_LE(std::abs(observed - expected), 4 * se)
                << "category " << c << " position " << p;
            // Equity in the category: shares of at most 1 per deal.
            const double hits = sampled.evaluations[c].hitWeights[p];
            // With few hits the equity is too noisy to compare. A share between 0 and 1 has a
            // standard deviation of at most 0.5, so at 2,000 hits the allowed difference is about
            // 0.045.
            if (hits > 2000) {
                const double eqSe = 0.5 / std::sqrt(hits);
                EXPECT_NEAR(equityInCategory(sampled.evaluations[c], p),
                            equityInCategory(exact.evaluations[c], p), 4 * eqSe)
                    << "category " << c << " position " << p;
            }
            // Every sampled hand of a category is one of the enumeration's.
            for (const std::uint64_t hand : sampled.evaluations[c].hands[p])
                EXPECT_TRUE(std::binary_search(exact.evaluations[c].hands[p].begin(),
                                               exact.evaluations[c].hands[p].end(), hand));
        }
    }
    // These are estimated from the sample as well, so a relative margin of 2 percent is allowed.
    for (std::size_t p = 0; p < 2; ++p)
        EXPECT_NEAR(sampled.playerCombinations[p], exact.playerCombinations[p],
                    0.02 * exact.playerCombinations[p]);
}

TEST(BoardHitSampling, RiverTargetGivesMadeHandsOnly) {
    const auto r =
        sampleUntil({{{1000, "AA,KQs,JTs"}}, {{1000, "KK,T9s"}}}, "Th9h2c", 5, false, 20000, 5);
    // Without any counted deal the zeros expected below would prove nothing.
    ASSERT_GT(r.totalWeight, 0);
    for (std::size_t c = 0; c < kCategories.size(); ++c) {
        const std::uint64_t draws =
            hf::FlushDraw | hf::OESD | hf::GutshotDraw | hf::BackdoorFlushDraw;
        // Picks the categories whose key asks for a draw. Hands are judged on five board cards
        // here, so nothing is left to draw to.
        if (kCategories[c].add & draws) {
            EXPECT_DOUBLE_EQ(r.evaluations[c].hitWeights[0], 0);
        }
    }
    // Straights and flushes now occur.
    EXPECT_GT(r.evaluations[13].hitWeights[0], 0);
    EXPECT_GT(r.evaluations[0].hitWeights[1], 0);
}

TEST(BoardHitSampling, WeightsEnterTheCombinationsOnly) {
    // No card collides: every sample counts 1, combinations carry each range's own weight.
    const auto r = sampleUntil({{{500, "AA"}}, {{1000, "KK"}}}, "7c5d2h", 3, false, 20000, 9);
    // Exact, because no deal is dropped and the half weight of the aces does not enter the count.
    EXPECT_EQ(r.totalWeight, 20000);
    EXPECT_DOUBLE_EQ(r.evaluations[0].hitWeights[0], r.totalWeight);
    // 6 x 0.5 = 3. Without collisions each hand leaves the whole opposing range possible, so the
    // estimate has no sampling noise and the tolerance can be tiny.
    EXPECT_NEAR(r.playerCombinations[0], 3, 1e-9);
    EXPECT_NEAR(r.playerCombinations[1], 6, 1e-9);
}

// The running result stays bounded: each hand appears once per category and position, so the
// hand lists stop growing once every hand has come up (long before 7 x 2,000 deals).
TEST(BoardHitSampling, InterimResultsStayBounded) {
    std::atomic<bool> abort{false};
    std::vector<std::size_t> entries;
    std::vector<double> totals;
    // The returned result is ignored; the test looks only at the reports, which come after each
    // 2,000 deals.
    detail::getMultiPlayerHitEvaluationViaMonteCarloSeeded(
        makeRanges({{{1000, "AA,KK,QQ,AKs"}}, {{1000, "JJ,TT"}}}), "7c5d2h", "",
        categoriesOf(kCategories), sumsOf(kGroups), abort,
        [&](MultiPlayerDetailHandEvaluationsWithCustomSums r) {
            std::size_t count = 0;
            for (const auto& e : r.evaluations) {
                for (const auto& hands : e.hands) {
                    EXPECT_TRUE(std::is_sorted(hands.begin(), hands.end()));
                    // Looks only at neighbours, which finds all repeats because the list is
                    // sorted.
                    EXPECT_EQ(std::adjacent_find(hands.begin(), hands.end()), hands.end());
                    count += hands.size();
                }
            }
            entries.push_back(count);
            totals.push_back(r.totalWeight);
            // The callback ends the run itself by setting the flag that the sampler watches.
            if (entries.size() >= 12) abort = true;
        },
        4, false, detail::SamplingSchedule::counted(21, 0, 2000));
    // Exactly twelve: once the flag is set, no further report may follow.
    ASSERT_EQ(entries.size(), 12u);
    for (std::size_t k = 0; k < totals.size(); ++k) EXPECT_EQ(totals[k], 2000.0 * (k + 1));
    // entries[6] is the seventh report, after 14,000 deals. The five reports after it must not add
    // a single hand.
    EXPECT_EQ(entries.back(), entries[6]);  // saturated: no entry per deal
    // 22 hands of the first range and 12 of the second, each in at most all 15 categories.
    EXPECT_LE(entries.back(), (22u + 12u) * kCategories.size());
}

// The steady clock's first tick may come sooner than the regular ones (the panel shows nothing
// until the first result). With a first tick of 0 ms the first report follows the first step of
// the loop, before the result is final; reports only read the running figures, so the final
// figures are those of the same seed and budget without any report.
TEST(BoardHitSampling, AnEarlyFirstReportLeavesTheFinalFiguresAlone) {
    static_assert(kBoardHitFirstReport < detail::TickClock::kInterval);
    const WeightedRangeTexts rangeTexts = {
        {{1000, "AA,KQs,JTs,98o,76s,A5s"}, {500, "QQ,AJo,T9s,K9s"}},
        {{1000, "KK,AKs,QJs,55,T8s"}, {250, "AhQh,8h7h,44"}}};
    const std::uint64_t budget = 3000;
    for (const bool equity : {false, true}) {
        SCOPED_TRACE(equity ? "with equity" : "without equity");
        // Filled in by hand and not through counted(), so that reports follow the clock. The deal
        // budget still fixes where the run ends, so timing cannot change the final figures.
        detail::SamplingSchedule early;
        early.seed = 23;
        early.sampleBudget = budget;
        early.firstTick = std::chrono::milliseconds(0);
        std::atomic<bool> abort{false};
        std::vector<double> reported;
        const auto result = detail::getMultiPlayerHitEvaluationViaMonteCarloSeeded(
            makeRanges(rangeTexts), "Th9h2c", "", categoriesOf(kCategories), sumsOf(kGroups), abort,
            [&](MultiPlayerDetailHandEvaluationsWithCustomSums r) {
                reported.push_back(r.totalWeight);
            },
            3, equity, early);
        ASSERT_FALSE(reported.empty());
        // The ranges share cards, so the first deal may collide and be dropped. The first report
        // then shows 0, otherwise 1.
        EXPECT_LE(reported.front(), 1.0) << "the first report follows the first deal";
        EXPECT_LT(reported.front(), result.totalWeight);

        const auto quiet = sampleUntil(rangeTexts, "Th9h2c", 3, equity, budget, 23);
        // Same seed and budget, so equality is exact. A report that drew a random number or
        // changed a running sum would shift the later deals or figures and fail here.
        EXPECT_EQ(result.totalWeight, quiet.totalWeight);
        EXPECT_EQ(result.playerCombinations, quiet.playerCombinations);
        ASSERT_EQ(result.evaluations.size(), quiet.evaluations.size());
        for (std::size_t c = 0; c < result.evaluations.size(); ++c) {
            EXPECT_EQ(result.evaluations[c].hitWeights, quiet.evaluations[c].hitWeights) << c;
            EXPECT_EQ(result.evaluations[c].winShares, quiet.evaluations[c].winShares) << c;
            EXPECT_EQ(result.evaluations[c].tieShares, quiet.evaluations[c].tieShares) << c;
            EXPECT_EQ(result.evaluations[c].hands, quiet.evaluations[c].hands) << c;
        }
        ASSERT_EQ(result.customSums.size(), quiet.customSums.size());
        for (std::size_t g = 0; g < result.customSums.size(); ++g) {
            EXPECT_EQ(result.customSums[g].hitWeights, quiet.customSums[g].hitWeights) << g;
            EXPECT_EQ(result.customSums[g].winShares, quiet.customSums[g].winShares) << g;
        }
    }
}

TEST(BoardHitSampling, EmptyRangesReturnAtOnceAndEmptyCallableThrows) {
    std::atomic<bool> abort{false};
    // The callback is empty, which must not matter: without any hand to deal the call returns
    // before it would report.
    const auto r = getMultiPlayerHitEvaluationViaMonteCarlo(
        makeRanges({{}, {}}), "7c5d2h", "", categoriesOf(kCategories), sumsOf(kGroups), abort,
        nullptr, 3, false);
    EXPECT_DOUBLE_EQ(r.totalWeight, 0);
    EXPECT_EQ(r.evaluations.size(), kCategories.size());
    // With hands to deal the empty callback does matter, and the error has to reach the caller.
    EXPECT_THROW(getMultiPlayerHitEvaluationViaMonteCarlo(
                     makeRanges({{{1000, "AA"}}}), "7c5d2h", "", categoriesOf(kCategories),
                     sumsOf(kGroups), abort, nullptr, 3, false),
                 std::bad_function_call);
}
