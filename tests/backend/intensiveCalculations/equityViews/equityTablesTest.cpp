/*
 * Checks the per-hand equity tables, in which each of the ten seats has wins, ties and total for
 * all 1326 two-card hands (52 * 51 / 2), beside one overall total of weighted showdowns. The same
 * inputs go through separate routes: enumeration, the heads-up flop and preflop functions, the
 * flop cache, the sweep, seeded sampling and a brute force count. Their tables are then compared
 * entry by entry, or summed and held against the players' overall equity. Where a case is small
 * enough, the expected figure is a plain count of the boards left in the deck.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "backend/intensiveCalculations/equityViews/equityTables.h"
#include "backend/intensiveCalculations/equityViews/perHandEquity.h"
#include "backend/intensiveCalculations/preflop/preflopEquityTables.h"
#include "support/batchMeans.h"
#include "viewTestSupport.h"

using namespace backend::intensiveCalculations;
using namespace viewTest;
using engineTest::RatioBatches;

namespace {

// The flag is local and nothing sets it, so the enumeration runs to its end. Tests of the abort
// behaviour call the function directly with a flag of their own.
EquityTables enumerateTables(const WeightedRanges& ranges, const std::string& board,
                             const std::string& dead = "") {
    std::atomic<bool> abort{false};
    return getEquityTablesViaEnumerateAll(ranges, board, dead, abort);
}

struct Sums {
    double wins = 0, ties = 0, total = 0;
};

// Collapses one player's table into three figures. Because ties are stored as shares of the pot,
// wins + ties divided by total is the player's equity.
Sums sumsOf(const EquityTable& table) {
    Sums s;
    for (std::size_t i = 0; i < 1326; ++i) {
        s.wins += table.wins[i];
        s.ties += table.ties[i];
        s.total += table.total[i];
    }
    return s;
}

// The overall total is tested first, yet a zero there is not enough: the loop also catches an
// entry filed under some hand without being added to the total.
bool allZero(const EquityTables& tables) {
    if (tables.total != 0) return false;
    for (const auto& t : tables.tables)
        for (std::size_t i = 0; i < 1326; ++i)
            if (t.wins[i] != 0 || t.ties[i] != 0 || t.total[i] != 0) return false;
    return true;
}

}  // namespace

TEST(EquityTables, AcesAgainstKingsPreflop) {
    const auto tables = enumerateTables(makeRanges({{{1000, "AA"}}, {{1000, "KK"}}}), "");
    // Six AA hands meet six KK hands, and each of the 36 pairs leaves 48 cards, so C(48,5) =
    // 1,712,304 boards: 36 * 1,712,304 = 61,642,944.
    EXPECT_EQ(tables.total, 61642944.0);
    for (const auto& [player, pair] : {std::pair{0, 'A'}, std::pair{1, 'K'}}) {
        int hands = 0;
        for (std::size_t i = 0; i < 1326; ++i) {
            if (tables.tables[player].total[i] == 0) continue;
            // The table index is first turned into a card mask and then into text, whose first
            // character is the rank of the hand's first card.
            const std::string text =
                getHandByIndex(convertBinaryHandToBoardType(static_cast<int>(i)));
            EXPECT_EQ(text[0], pair);
            // One hand meets the opponent's six hands on 1,712,304 boards each, which makes
            // 10,273,824. The hand count below then shows that exactly six entries are filled.
            EXPECT_EQ(tables.tables[player].total[i], 10273824.0);
            ++hands;
        }
        EXPECT_EQ(hands, 6);
    }
    const Sums a = sumsOf(tables.tables[0]), b = sumsOf(tables.tables[1]);
    // Heads-up, a showdown adds its full weight to one hand of each player, so both tables add up
    // to the same total.
    EXPECT_EQ(a.total, b.total);
    // A win is worth the whole weight and a tie half of it to each side, so the four sums together
    // give back the weight of every showdown. Exact comparison works because all weights here are
    // 1 and the sums are whole or half numbers.
    EXPECT_EQ(a.wins + a.ties + b.wins + b.ties, tables.total);
    // One hand pair read straight from the preflop tables (ties counted exactly).
    const auto r = preflopEquityTables::getWinsSplitsSample("AdAh", "KdKh");
    const auto single = enumerateTables(makeRanges({{{1000, "AdAh"}}, {{1000, "KdKh"}}}), "");
    EXPECT_EQ(single.tables[0].wins[handIndex("AdAh")], static_cast<double>(r.wins));
    // The preflop tables count a tied board once, while the equity tables file half of it under
    // each hand, hence the division by two.
    EXPECT_EQ(single.tables[1].ties[handIndex("KdKh")], r.ties / 2.0);
}

TEST(EquityTables, MatchesBruteForceOnEveryRoad) {
    std::mt19937 rng(4242);
    struct Shape {
        int players, boardSize, deadCount, tokens;
    };
    // Flop without dead cards (cache), flop with dead cards, turn, river (enumeration), three
    // and four players.
    const std::vector<Shape> shapes = {{2, 3, 0, 3}, {2, 3, 0, 2}, {2, 3, 2, 2}, {2, 4, 1, 3},
                                       {2, 5, 2, 4}, {3, 3, 0, 1}, {3, 4, 1, 2}, {4, 5, 0, 2}};
    // All shapes draw from the one generator in turn, so adding, removing or moving a shape
    // changes the random cases that come after it.
    for (const auto& shape : shapes) {
        const auto c =
            randomCase(rng, shape.players, shape.boardSize, shape.deadCount, shape.tokens);
        SCOPED_TRACE(testing::Message() << "board " << c.board << " dead " << c.dead);
        expectSameTables(enumerateTables(c.ranges, c.board, c.dead),
                         bruteForce(c.ranges, c.board, c.dead, false).tables);
    }
    // Before the flop with a dead card (enumeration) and three single hands.
    const auto preflopDead = makeRanges({{{1000, "AhAs"}}, {{600, "KdKc,7c6c"}}});
    expectSameTables(enumerateTables(preflopDead, "", "2c"),
                     bruteForce(preflopDead, "", "2c", false).tables);
}

TEST(EquityTables, SumUpToTheWeightedEquity) {
    struct Case {
        WeightedRangeTexts rangeTexts;
        std::string board, dead;
    };
    // The cases cover an empty board, a flop with and without a dead card, a turn with a dead card
    // and three players. Some players have several weight groups, so errors in scaling the weights
    // show up as well.
    const std::vector<Case> cases = {
        {{{{1000, allClasses()}}, {{1000, "AA,KK,QQ,AKs,AKo"}, {500, "JJ,TT,AQs"}}}, "", ""},
        {{{{1000, allClasses()}}, {{1000, "AA,KK,QQ,JJ,TT,99,AKs,AKo,AQs,KQs,QJs,JTs,T9s"}}},
         "Kh9d4c",
         ""},
        {{{{1000, "AA,KK,QQ,AKs"}, {300, "87s,76s"}}, {{700, "JJ,TT,KQs"}}}, "Kh9d4c", "8s"},
        {{{{1000, "AA,KK,AKs"}}, {{1000, "QQ,JJ,T9s"}}}, "Kh9d4c2s", "Qs"},
        {{{{1000, "AKs,AQs"}}, {{1000, "77,88"}}, {{600, "JTs"}}}, "Ts9s2c", ""}};
    for (const auto& c : cases) {
        const auto ranges = makeRanges(c.rangeTexts);
        std::atomic<bool> abort{false};
        const auto equity = getEquity(ranges, c.board, c.dead, abort);
        const auto tables = enumerateTables(ranges, c.board, c.dead);
        // The two functions may add their fractional weights in a different order, so the sums are
        // compared with a tolerance taken from the size of the total and not for equality.
        const double tol = tolerance(equity.total);
        EXPECT_NEAR(tables.total, equity.total, tol) << c.board;
        for (std::size_t p = 0; p < c.rangeTexts.size(); ++p) {
            const Sums s = sumsOf(tables.tables[p]);
            EXPECT_NEAR(s.wins, equity.wins[p], tol) << c.board << " player " << p;
            EXPECT_NEAR(s.ties, equity.ties[p], tol) << c.board << " player " << p;
            // The weighted mean of the hands' equities is the player's equity.
            EXPECT_NEAR((s.wins + s.ties) / s.total,
                        (equity.wins[p] + equity.ties[p]) / equity.total, 1e-12);
        }
    }
}

TEST(EquityTables, HeadsUpRoadsForChosenPositions) {
    std::atomic<bool> abort{true};  // neither heads-up road reads it on its own board
    const auto ranges =
        makeRanges({{{1000, "QQ"}}, {{1000, "AA,AhKh,KcKs"}}, {}, {{500, "KK,AsQs"}}});
    // Positions 1 and 3 only; position 0 takes no part.
    const auto flop = getEquityTablesTwoPlayersOnFlop(ranges, 1, 3, "Kh9d4c", "", abort);
    // The reference run gets empty ranges at positions 0 and 2 instead of a shorter list. That
    // keeps the players at indices 1 and 3, which is where the heads-up result files them too.
    expectSameTables(
        flop, bruteForce(WeightedRanges{{}, ranges[1], {}, ranges[3]}, "Kh9d4c", "", false).tables);
    const auto preflop = getEquityTablesTwoPlayersPreflop(ranges, 1, 3, "", "", abort);
    // QdQh has full weight in the input, so a zero here shows that an unchosen position is left
    // out of the tables.
    EXPECT_EQ(preflop.tables[0].total[handIndex("QdQh")], 0.0);
    EXPECT_GT(preflop.tables[3].total[handIndex("KdKh")], 0.0);
    EXPECT_EQ(sumsOf(preflop.tables[1]).total, preflop.total);
    // With a dead card the flop road enumerates: hands holding it are absent and it never comes.
    abort = false;
    const auto dead = getEquityTablesTwoPlayersOnFlop(ranges, 1, 3, "Kh9d4c", "Ac", abort);
    expectSameTables(
        dead,
        bruteForce(WeightedRanges{{}, ranges[1], {}, ranges[3]}, "Kh9d4c", "Ac", false).tables);
    EXPECT_EQ(dead.tables[1].total[handIndex("AcAd")], 0.0);
    // The same position twice is no heads-up.
    EXPECT_TRUE(allZero(getEquityTablesTwoPlayersOnFlop(ranges, 1, 1, "Kh9d4c", "", abort)));
}

TEST(EquityTables, EdgeCases) {
    // One player, and a player without a single possible hand: nothing to compare.
    EXPECT_TRUE(allZero(enumerateTables(makeRanges({{{1000, "AA,KK"}}}), "Kh9d4c")));
    // KhQh is the second player's only hand and the board already holds Kh, so no showdown can be
    // formed.
    EXPECT_TRUE(allZero(enumerateTables(makeRanges({{{1000, "AA"}}, {{1000, "KhQh"}}}), "Kh9d4c")));
    // A hand that shares a card with every hand of the opponent stays zero.
    const auto blocked =
        enumerateTables(makeRanges({{{1000, "AsKs,QdQc"}}, {{1000, "AsAh,KsKh"}}}), "2c3d4h");
    const int i = handIndex("AsKs");
    EXPECT_EQ(blocked.tables[0].total[i] + blocked.tables[0].wins[i] + blocked.tables[0].ties[i],
              0.0);
    EXPECT_GT(blocked.tables[0].total[handIndex("QdQc")], 0.0);
    // Each hand pair on a turn meets the 44 rivers, less the dead one.
    const auto turn =
        enumerateTables(makeRanges({{{1000, "AsAd"}}, {{1000, "QcJc"}}}), "Kh9d4c2s", "3h");
    // The turn and the two hands use 8 cards, which leaves 44; without the dead 3h there are 43
    // rivers, each of weight 1.
    EXPECT_EQ(turn.total, 43.0);
    EXPECT_EQ(turn.tables[1].total[handIndex("QcJc")], 43.0);
    // Three players: every showdown counts for every hand in it and once for the tables.
    const auto three = enumerateTables(
        makeRanges({{{1000, "AsAd"}}, {{1000, "QcJc"}}, {{500, "7h6h"}}}), "Kh9d4c2s");
    // Ten cards are in use, so 42 rivers remain, and the third player's weight of 500 thousandths
    // halves each showdown: 42 * 0.5 = 21.
    EXPECT_DOUBLE_EQ(three.total, 42 * 0.5);
    for (const char* hand : {"AsAd", "QcJc"}) {
        const int player = hand[0] == 'A' ? 0 : 1;
        EXPECT_DOUBLE_EQ(three.tables[player].total[handIndex(hand)], 21.0);
    }
    // Abort before the call: the enumeration stops at once; the heads-up roads on a flop and
    // before it finish all the same.
    std::atomic<bool> abort{true};
    EXPECT_EQ(
        getEquityTablesViaEnumerateAll(makeRanges({{{1000, "AA"}}, {{1000, "KK"}}}), "", "", abort)
            .total,
        61642944.0);
    // A flop and two hands leave 45 cards, so a complete run counts C(45,2) = 990 boards for the
    // one pair of hands.
    EXPECT_EQ(getEquityTablesViaEnumerateAll(makeRanges({{{1000, "AsAd"}}, {{1000, "QcJc"}}}),
                                             "Kh9d4c", "", abort)
                  .total,
              990.0);
    // A third player rules out the heads-up routes, and a turn board does so in the next check, so
    // both calls obey the flag and leave the tables empty.
    EXPECT_TRUE(allZero(getEquityTablesViaEnumerateAll(
        makeRanges({{{1000, "AA"}}, {{1000, "KK"}}, {{1000, "QQ"}}}), "Kh9d4c", "", abort)));
    EXPECT_TRUE(allZero(getEquityTablesViaEnumerateAll(makeRanges({{{1000, "AA"}}, {{1000, "QQ"}}}),
                                                       "Kh9d4c2s", "", abort)));
}

TEST(EquityTables, Core) {
    EquityTables tables;
    const CardMask full = cards("Kh9d4c2s7h");
    // A mask of 0 stands for a seat without a hand. With just one hand left there is nobody to
    // compare it with, and nothing may be filed.
    getEquityTableCore({cards("AsAd"), 0}, full, 0, 1.0, tables);
    EXPECT_TRUE(allZero(tables));
    // The empty seat 1 is skipped without shifting the others. AsKs and AcKc both make a pair of
    // kings with the same kickers and split the weight, 0.9 / 2 = 0.45 each, while QdJd loses but
    // still gets the full 0.9 in its total.
    getEquityTableCore({cards("AsKs"), 0, cards("AcKc"), cards("QdJd")}, full, 0, 0.9, tables);
    EXPECT_DOUBLE_EQ(tables.total, 0.9);
    EXPECT_DOUBLE_EQ(tables.tables[0].ties[handIndex("AsKs")], 0.45);
    EXPECT_DOUBLE_EQ(tables.tables[2].ties[handIndex("AcKc")], 0.45);
    EXPECT_DOUBLE_EQ(tables.tables[3].total[handIndex("QdJd")], 0.9);
    EXPECT_EQ(tables.tables[3].wins[handIndex("QdJd")] + tables.tables[3].ties[handIndex("QdJd")],
              0.0);
    getEquityTableCore({cards("AsAd"), cards("QdJd")}, full, 0, 1.0, tables);
    // AsAd took part in no earlier counted showdown, so its entry shows this call alone, although
    // the tables object is reused.
    EXPECT_DOUBLE_EQ(tables.tables[0].wins[handIndex("AsAd")], 1.0);
}

TEST(EquityTables, MonteCarloConvergesToEnumeration) {
    // Thirty batches of 10,000 counted deals: the batch sums give honest standard errors although
    // the sampler's consecutive deals are correlated.
    const auto ranges = makeRanges({{{1000, "AsAd,KsKd"}, {500, "QcJc"}}, {{1000, "9h9c,AhKh"}}});
    const std::string board = "Kh9d4c";
    const auto exact = enumerateTables(ranges, board, "2s");
    constexpr std::uint64_t kBatch = 10000, kBatches = 30, kSeed = 99;
    SCOPED_TRACE(testing::Message() << "seed " << kSeed);
    // Keyed by player and hand index. The first accumulator follows the hand's equity, the second
    // its share of all counted deals.
    std::map<std::pair<std::size_t, std::size_t>, std::pair<RatioBatches, RatioBatches>> hands;
    // Takes tables that hold everything since the start of the run, not just the newest deals,
    // which is why the values go in through addCumulative.
    const auto addBatch = [&](const EquityTables& running) {
        for (std::size_t p = 0; p < 2; ++p)
            for (std::size_t i = 0; i < 1326; ++i) {
                // Hands with no exact total would give 0 / 0 as their expected equity. Leaving
                // them out also keeps the map down to the hands that can be dealt.
                if (exact.tables[p].total[i] == 0) continue;
                const EquityTable& t = running.tables[p];
                auto& [equity, frequency] = hands[{p, i}];
                equity.addCumulative(t.wins[i] + t.ties[i], t.total[i]);
                frequency.addCumulative(t.total[i], running.total);
            }
    };
    std::atomic<bool> abort{false};
    const auto sampled = detail::getEquityTablesViaMonteCarloSeeded(
        ranges, board, "2s", abort, addBatch,
        detail::SamplingSchedule::counted(kSeed, kBatch * kBatches, kBatch));
    // The returned tables go through the same function as the interim ones, and the check below
    // asks for exactly 30 batches per hand. Dropping or repeating this call can upset that count.
    addBatch(sampled);
    EXPECT_EQ(sampled.total, static_cast<double>(kBatch * kBatches));
    // Three hands of the first player and 9h9c of the second remain. The assertion stops the test
    // if the map is empty, as the loop below would then pass without checking anything.
    ASSERT_EQ(hands.size(), 4u);  // AhKh holds a board card
    for (const auto& [key, batches] : hands) {
        const auto [p, i] = key;
        const auto& e = exact.tables[p];
        SCOPED_TRACE(testing::Message() << "player " << p << " hand " << i);
        // As an example of the expected share, each hand pair has C(44,2) = 946 boards. AsAd has
        // weight 1 out of 1 + 1 + 0.5, so it should appear in 946 / 2365 = 0.4 of the deals.
        const auto& [equity, frequency] = batches;
        ASSERT_EQ(equity.batches(), kBatches);
        EXPECT_GT(sampled.tables[p].total[i], 0.0);
        EXPECT_TRUE(equity.within((e.wins[i] + e.ties[i]) / e.total[i], 4))
            << equity.estimate() << " +- " << equity.standardError();
        // Each hand comes up with its share of the weighted deals.
        EXPECT_TRUE(frequency.within(e.total[i] / exact.total, 4))
            << frequency.estimate() << " +- " << frequency.standardError();
    }
    // Hands the enumeration never deals never come up.
    for (std::size_t p = 0; p < 10; ++p)
        for (std::size_t i = 0; i < 1326; ++i)
            if (exact.tables[p].total[i] == 0) {
                EXPECT_EQ(sampled.tables[p].total[i], 0.0);
            }
}

TEST(EquityTables, MonteCarloWithoutPlayersReturnsAtOnce) {
    std::atomic<bool> abort{false};
    int interims = 0;
    EXPECT_TRUE(allZero(getEquityTablesViaMonteCarlo(makeRanges({{}, {}}), "Kh9d4c", "", abort,
                                                     [&](const EquityTables&) { ++interims; })));
    EXPECT_EQ(interims, 0);
}

TEST(EquityTables, MonteCarloReportsRunningTablesAndStopsOnTheFlag) {
    // A report after every 5,000 counted deals; the flag set in the second one ends the call
    // before another deal is counted.
    std::atomic<bool> abort{false};
    std::vector<double> totals;
    // The sample budget of 0 sets no limit here, so the run depends on the callback to raise the
    // flag; without that it would not end.
    const auto result = detail::getEquityTablesViaMonteCarloSeeded(
        makeRanges({{{1000, allClasses()}}, {{1000, "AA,KK,QQ,JJ,AKs"}}}), "Kh9d4c", "", abort,
        [&](const EquityTables& running) {
            totals.push_back(running.total);
            if (totals.size() == 2) abort = true;
        },
        detail::SamplingSchedule::counted(3, 0, 5000));
    EXPECT_EQ(totals, (std::vector<double>{5000, 10000}));
    // The result equals the last report, so no deal was counted between setting the flag and
    // returning.
    EXPECT_EQ(result.total, 10000.0);
}

TEST(EquityViewTypes, PlainValuesWithTheirRegistrationNames) {
    EXPECT_STREQ(CrossThreadTypeName<EquityEvolutionResult>::value,
                 "backend::intensiveCalculations::EquityEvolutionResult");
    EXPECT_STREQ(CrossThreadTypeName<EquityGraphResult>::value,
                 "backend::intensiveCalculations::EquityGraphResult");
    EXPECT_STREQ(CrossThreadTypeName<EquityTables>::value,
                 "backend::intensiveCalculations::EquityTables");
    // New values are all zero: 30 tables of 1326 entries, 520 bars, empty lists.
    EXPECT_TRUE(allZero(EquityTables{}));
    // Looping over a member of a temporary works because binding the member keeps the whole object
    // alive for the loop. A function returning a reference into the temporary would not do that.
    for (const auto& table : EquityTables{}.tables) EXPECT_EQ(table.total.size(), 1326u);
    const EquityEvolutionResult bars{};
    for (const auto& player : bars)
        for (const auto& bar : player) EXPECT_EQ(bar.wins + bar.ties + bar.total, 0.0);
    for (const auto& list : EquityGraphResult{}) EXPECT_TRUE(list.empty());
    // A copy is independent of its original, as a queued signal needs.
    EquityTables original;
    original.tables[3].wins[7] = 2.5;
    EquityTables copy = original;
    original.tables[3].wins[7] = 0;
    EXPECT_EQ(copy.tables[3].wins[7], 2.5);
}

TEST(EquityTables, CacheAndSweepAgreeOnEveryFlopTexture) {
    // Two independent exact roads on the same hands: the suit-isomorphism cache and the sweep
    // over the completions.
    const auto ranges = makeRanges(
        {{{1000, "AA,KK,QQ,JJ,TT,99,44,AKs,AKo,KQs,QJs,JTs,T9s,98s,A5s"}, {400, "87s,76s,KJo,Q9s"}},
         {{1000, "22,33,55,66,77,88,AQs,AQo,AJs,KTs,QTs,J9s,T8s"}}});
    // The textures are three suits, two suits, one suit, a pair on the board, and one suit with
    // connected ranks. They differ in how many suits can be swapped without changing the result,
    // which is what a suit-isomorphism cache relies on.
    for (const std::string board : {"Kh9d4c", "Kh9h4c", "Kh9h4h", "9h9d4c", "Th9h8h"}) {
        const CardMask boardMask = cards(board);
        const auto a = detail::seatHandsOf(ranges, 0, boardMask);
        const auto b = detail::seatHandsOf(ranges, 1, boardMask);
        EquityTables cached, swept;
        // Both functions add into tables declared afresh for each board, with the same scale of
        // 1.0 and no abort flag (nullptr), so any difference comes from the counting.
        detail::headsUpFlopCachePerHand(a, b, boardMask, 1.0, nullptr, cached);
        detail::headsUpSweepPerHand(a, b, boardMask, 0, 1.0, nullptr, swept);
        SCOPED_TRACE(board);
        // Without this check two empty results would pass as equal.
        EXPECT_GT(cached.total, 0.0);
        expectSameTables(cached, swept);
    }
}

TEST(EquityTables, FlopCacheFilesEveryPairAsCountedAlone) {
    // Each pair's counts by evaluating both hands on every completion, filed with the cache
    // road's arithmetic. The weights (thousandths) and the scale are binary fractions, so every
    // product and sum is exact whatever the order: the tables must come out identical.
    const auto ranges = makeRanges(
        {{{1000,
           "AA,KK,QQ,JJ,TT,99,88,77,66,55,44,33,22,AKs,AQs,AJs,ATs,A9s,A5s,A4s,A3s,A2s,KQs,"
           "KJs,KTs,K9s,QJs,QTs"},
          {250, "AKo,AQo,AJo,ATo,KQo,KJo"},
          {125, "76s,65s,T9o"}},
         {{1000, "JJ,TT,99,88,77,66,55,44,AQs,AJs,ATs,A9s,A8s,KQo,QJs,J9s"},
          {500, "K8s,K7s,K6s,K5s,K4s,K3s,K2s"}}});
    const double scale = 0.75;
    for (const std::string board : {"Kh9s4c", "Kh9h4c", "Th9h8h", "9h9d4c", "7c7d7h"}) {
        SCOPED_TRACE(board);
        const CardMask flop = cards(board);
        const auto a = detail::seatHandsOf(ranges, 0, flop);
        const auto b = detail::seatHandsOf(ranges, 1, flop);
        EquityTables cached;
        detail::headsUpFlopCachePerHand(a, b, flop, scale, nullptr, cached);

        const BoardList completionList = getBoards(flop, 0, 5);
        // Copied into a vector so that position k means the same completion in every strength row.
        // The 49 cards off the flop give C(49,2) = 1176 completions.
        const std::vector<CardMask> completions(completionList.begin(), completionList.end());
        // Per hand its strength on every completion, 0 where the completion holds its cards.
        std::map<CardMask, std::vector<std::uint64_t>> strengths;
        // The return type is spelled out because a lambda would otherwise return the row by value
        // and copy it at each call.
        const auto rowOf = [&](CardMask hand) -> const std::vector<std::uint64_t>& {
            auto& row = strengths[hand];
            // An empty row means the hand has not been evaluated yet. Each hand is thus evaluated
            // once per board, however many opponents it meets.
            if (row.empty())
                for (const CardMask completion : completions)
                    row.push_back(completion & hand ? 0 : detail::evaluateSeven(completion | hand));
            return row;
        };
        const auto countsOf = [&](CardMask handA, CardMask handB) {
            const auto& rowA = rowOf(handA);
            // This call may insert a new row while rowA is still in use. That is sound with
            // std::map, whose references survive insertions; a container that moves its elements
            // would leave rowA dangling.
            const auto& rowB = rowOf(handB);
            double wins = 0, ties = 0, total = 0;
            for (std::size_t k = 0; k < completions.size(); ++k) {
                // Such a completion has strength 0 for the hand whose card it holds and would
                // otherwise be counted as a loss. Two disjoint hands keep C(45,2) = 990 of the
                // 1176.
                if (completions[k] & (handA | handB)) continue;
                wins += rowA[k] > rowB[k];
                ties += rowA[k] == rowB[k];
                total += 1;
            }
            return std::array<double, 3>{wins, ties, total};
        };
        EquityTables alone;
        EquityTable& ta = alone.tables[a.position];
        EquityTable& tb = alone.tables[b.position];
        for (std::size_t i = 0; i < a.hands.size(); ++i) {
            const auto ia = static_cast<std::size_t>(convertBoardTypeToBinaryHand(a.hands[i]));
            for (std::size_t j = 0; j < b.hands.size(); ++j) {
                // Two hands sharing a card cannot be dealt together. Such a pair adds nothing, not
                // even to the totals.
                if (a.hands[i] & b.hands[j]) continue;
                const auto [wins, ties, total] = countsOf(a.hands[i], b.hands[j]);
                const auto ib = static_cast<std::size_t>(convertBoardTypeToBinaryHand(b.hands[j]));
                // Weights of 125 and 500 give 0.125 * 500 / 1000 * 0.75 = 0.046875, which is 3/64
                // and exact in binary. A weight such as 300 would bring in rounding and break the
                // equality checks below.
                const double w = a.weights[i] / 1000.0 * b.weights[j] / 1000.0 * scale;
                const double share = ties * w * 0.5;
                ta.wins[ia] += wins * w;
                ta.ties[ia] += share;
                ta.total[ia] += total * w;
                // What the first hand neither wins nor ties belongs to the second: with 600 wins
                // and 10 ties in 990 boards, 380 are left.
                tb.wins[ib] += (total - wins - ties) * w;
                tb.ties[ib] += share;
                tb.total[ib] += total * w;
                // The pair's weight goes into both players' tables but only once into the overall
                // total.
                alone.total += total * w;
            }
        }
        EXPECT_GT(alone.total, 0.0);
        EXPECT_EQ(cached.total, alone.total);
        // Counts differing entries over all 10 * 1326 = 13,260 and checks the number once, so a
        // broken cache gives one failure per board instead of thousands. Seats other than the two
        // players are compared as well and must be zero.
        long differences = 0;
        for (std::size_t p = 0; p < 10; ++p)
            for (std::size_t i = 0; i < 1326; ++i) {
                const EquityTable& x = cached.tables[p];
                const EquityTable& y = alone.tables[p];
                differences +=
                    x.wins[i] != y.wins[i] || x.ties[i] != y.ties[i] || x.total[i] != y.total[i];
            }
        EXPECT_EQ(differences, 0);
    }
}
