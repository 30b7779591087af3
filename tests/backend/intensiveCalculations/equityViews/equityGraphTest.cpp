/*
 * Checks the equity graph: for each player a list of hands with wins, tie shares and total, sorted
 * by group, then by falling equity, then by hand index. Expected figures come from an oracle's
 * tables, the preflop tables or getEquity, and expected groups from a plain restatement of the
 * schema's rule. Grouping files a hand's total under group weights and changes the order, but must
 * leave the figures alone. Two players before the flop take a table road that does not read the
 * abort flag, while the sampling road is judged by ratios over batches.
 */
#include <gtest/gtest.h>

#include <map>

#include "backend/intensiveCalculations/equityViews/equityGraph.h"
#include "backend/intensiveCalculations/handStrength/handStrengthCategories.h"
#include "backend/intensiveCalculations/preflop/preflopEquityTables.h"
#include "support/batchMeans.h"
#include "viewTestSupport.h"

using namespace backend::intensiveCalculations;
using namespace viewTest;
using engineTest::RatioBatches;

namespace {

using Group = MultiPlayerDetailHandEvaluationUsingOr<double, 10>;

Group groupOf(std::vector<std::uint64_t> adds) {
    // Each flag becomes a key that asks for that flag and excludes none, so one set flag is enough
    // to belong to the group. An empty list gives a group without keys, which matches nothing
    // itself and serves as the last group.
    std::vector<HandStrengthKey> keys;
    for (const auto add : adds) keys.emplace_back(add, 0);
    return Group(keys);
}

// Strong made hands, one pair, draws without a pair, and the rest.
std::vector<Group> madeHandSchema() {
    namespace f = handStrengthFlags;
    // Order decides: a pair that also has a flush draw goes to group 1, because groups are tried
    // from the first and the draws come later.
    return {groupOf({f::TwoPair, f::ThreeOfAKind, f::Straight, f::Flush, f::FullHouse,
                     f::FourOfAKind, f::StraightFlush}),
            groupOf({f::Pair}), groupOf({f::FlushDraw, f::OESD, f::GutshotDraw}), groupOf({})};
}

// The group by the schema's rule, written out plainly.
int expectedGroup(const std::vector<Group>& groups, CardMask board, CardMask hand) {
    const std::uint64_t flags = evaluateHandInDetail(board, hand, __builtin_popcountll(board)) |
                                evaluateBoardForDraws(board | hand, hand);
    const int last = static_cast<int>(groups.size()) - 1;
    // The last group is not tested; it takes what the others leave. With twelve groups, a match in
    // group 10 is capped at 9, the highest index that has a weight.
    for (int g = 0; g < last; ++g)
        for (const auto& key : groups[g].keys)
            if ((flags & key.add) == key.add && (flags & key.exclude) == 0) return std::min(g, 9);
    return std::min(last, 9);
}

EquityGraphResult enumerateGraph(const WeightedRanges& ranges, const std::string& board,
                                 const std::string& dead = "", bool cluster = false,
                                 EvaluationGroups groups = std::nullopt) {
    std::atomic<bool> abort{false};
    // Two characters name a card, so "Kh9d4c" gives 6 / 2 = 3: hands are combined on the board as
    // given and each showdown is counted once.
    return getEquityGraphViaEnumerateAll(ranges, board, dead, static_cast<int>(board.size() / 2),
                                         cluster, groups, std::nullopt, abort);
}

// Needs a total above 0, which holds for listed hands: expectMatchesOracle checks that hands
// without a showdown are absent.
double equityOf(const BucketResultWithHand& e) {
    return (e.wins + e.ties) / e.total;
}

// Same figures as the oracle's tables, hand by hand; with groups, each hand's total filed under
// its group on the board.
void expectMatchesOracle(const EquityGraphResult& graph, const EquityTables& oracle,
                         const std::string& board, const std::vector<Group>* groups) {
    for (std::size_t p = 0; p < 10; ++p) {
        const EquityTable& table = oracle.tables[p];
        std::size_t expectedEntries = 0;
        // 1,326 is the number of two-card hands, 52 * 51 / 2. The list must be as long as the
        // number of hands with a showdown; a mismatch ends this helper before single entries are
        // compared.
        for (std::size_t i = 0; i < 1326; ++i) expectedEntries += table.total[i] > 0;
        ASSERT_EQ(graph[p].size(), expectedEntries) << "player " << p;
        for (const auto& e : graph[p]) {
            const auto i = static_cast<std::size_t>(e.handIndex);
            const double tol = tolerance(table.total[i]);
            EXPECT_NEAR(e.wins, table.wins[i], tol) << "player " << p << " hand " << i;
            EXPECT_NEAR(e.ties, table.ties[i], tol) << "player " << p << " hand " << i;
            EXPECT_NEAR(e.total, table.total[i], tol) << "player " << p << " hand " << i;
            if (!groups) {
                EXPECT_EQ(e.group, 0);
                continue;
            }
            const int g =
                expectedGroup(*groups, cards(board), convertBinaryHandToBoardType(e.handIndex));
            EXPECT_EQ(e.group, g) << "hand " << i;
            // Groups are formed on the given board, where a hand has just one, so its whole total
            // sits in that group's weight.
            EXPECT_NEAR(e.groupWeights[g], e.total, tol);
        }
    }
}

void expectOrdered(const EquityGraphResult& graph) {
    for (const auto& entries : graph) {
        for (std::size_t k = 1; k < entries.size(); ++k) {
            const auto& x = entries[k - 1];
            const auto& y = entries[k];
            ASSERT_LE(x.group, y.group);
            // Equity starts from the top again in each group, so only neighbours of one group are
            // compared. At equal equity the index must strictly rise, which also rules out the
            // same hand twice in a row.
            if (x.group != y.group) continue;
            ASSERT_GE(equityOf(x), equityOf(y));
            if (equityOf(x) == equityOf(y)) {
                ASSERT_LT(x.handIndex, y.handIndex);
            }
        }
    }
}

}  // namespace

TEST(EquityGraph, AcesAgainstKingsPreflop) {
    const auto graph = enumerateGraph(makeRanges({{{1000, "AA"}}, {{1000, "KK"}}}), "");
    ASSERT_EQ(graph[0].size(), 6u);
    ASSERT_EQ(graph[1].size(), 6u);
    double totalA = 0, totalB = 0, won = 0;
    for (std::size_t k = 0; k < 6; ++k) {
        // Each pair of aces meets 6 pairs of kings over 1,712,304 boards: 6 * 1,712,304 =
        // 10,273,824.
        EXPECT_EQ(graph[0][k].total, 10273824.0);
        EXPECT_EQ(equityOf(graph[0][k]), equityOf(graph[0][0]));
        // Equal equities: ascending hand index.
        if (k > 0) {
            EXPECT_LT(graph[0][k - 1].handIndex, graph[0][k].handIndex);
        }
        totalA += graph[0][k].total;
        totalB += graph[1][k].total;
        won += graph[0][k].wins + graph[0][k].ties + graph[1][k].wins + graph[1][k].ties;
    }
    // Each showdown stands in both players' lists, so the totals match, and the shares of the two
    // sides together make up one total.
    EXPECT_EQ(totalA, totalB);
    EXPECT_EQ(won, totalA);
    // One pair straight from the preflop tables.
    const auto single = enumerateGraph(makeRanges({{{1000, "AdAh"}}, {{1000, "KdKh"}}}), "");
    // The table counts a split once as a whole while an entry holds one player's half, hence the
    // division by 2 below.
    const auto r = preflopEquityTables::getWinsSplitsSample("AdAh", "KdKh");
    EXPECT_EQ(single[0][0].wins, static_cast<double>(r.wins));
    EXPECT_EQ(single[1][0].ties, r.ties / 2.0);
    // The same from the preflop road called directly; the abort flag is not read there.
    std::atomic<bool> abort{true};
    // Seat 0 is empty, so this road has to find the two seats that hold hands and file their
    // results under seats 1 and 2.
    const auto direct =
        getEquityGraphForTwoPlayersPreflop(makeRanges({{}, {{1000, "AA"}}, {{1000, "KK"}}}), abort);
    ASSERT_EQ(direct[1].size(), 6u);
    EXPECT_EQ(direct[2][3].total, 10273824.0);
    EXPECT_EQ(getEquityGraphViaEnumerateAll(makeRanges({{{1000, "AA"}}, {{1000, "KK"}}}), "", "", 0,
                                            false, std::nullopt, std::nullopt, abort)[0]
                  .size(),
              6u);
}

TEST(EquityGraph, MatchesBruteForceOnEveryRoad) {
    std::mt19937 rng(9001);
    const auto schema = madeHandSchema();
    struct Shape {
        int players, boardSize, deadCount, tokens;
    };
    const std::vector<Shape> shapes = {{2, 3, 0, 3}, {2, 3, 2, 2}, {2, 4, 1, 3},
                                       {2, 5, 0, 4}, {3, 3, 0, 1}, {3, 4, 2, 2}};
    for (const auto& shape : shapes) {
        const auto c =
            randomCase(rng, shape.players, shape.boardSize, shape.deadCount, shape.tokens);
        SCOPED_TRACE(testing::Message() << "board " << c.board << " dead " << c.dead);
        const auto oracle = bruteForce(c.ranges, c.board, c.dead, false).tables;
        const auto sorted = enumerateGraph(c.ranges, c.board, c.dead);
        expectMatchesOracle(sorted, oracle, c.board, nullptr);
        expectOrdered(sorted);
        // The same oracle has to hold with grouping switched on.
        const auto clustered = enumerateGraph(c.ranges, c.board, c.dead, true, schema);
        expectMatchesOracle(clustered, oracle, c.board, &schema);
        expectOrdered(clustered);
    }
    // Three players before the flop are all compared with each other.
    const auto three = makeRanges({{{1000, "AhAs"}}, {{700, "KdKc"}}, {{300, "8c7c"}}});
    const auto graph = enumerateGraph(three, "");
    // Three single hands leave 46 cards, so the oracle walks 1,370,754 boards here.
    expectMatchesOracle(graph, bruteForce(three, "", "", false).tables, "", nullptr);
    EXPECT_EQ(graph[2].size(), 1u);
}

TEST(EquityGraph, WeightedMeanIsTheWeightedEquity) {
    struct Case {
        WeightedRangeTexts rangeTexts;
        std::string board, dead;
    };
    const std::vector<Case> cases = {
        {{{{1000, "AA,KK,QQ,AKs,AKo"}, {500, "JJ,TT,AQs"}}, {{1000, "KQs,QJs,JTs,T9s,99,88"}}},
         "",
         ""},
        {{{{1000, allClasses()}}, {{1000, "AA,KK,QQ,JJ,TT,AKs,AKo,AQs,KQs"}}}, "Kh9d4c", ""},
        {{{{1000, "AA,KK,QQ,AKs"}, {300, "87s,76s"}}, {{700, "JJ,TT,KQs"}}}, "Kh9d4c", "8s"},
        {{{{1000, "AKs,AQs"}}, {{1000, "77,88"}}, {{600, "JTs"}}}, "Ts9s2c", ""}};
    for (const auto& c : cases) {
        const auto ranges = makeRanges(c.rangeTexts);
        std::atomic<bool> abort{false};
        const auto equity = getEquity(ranges, c.board, c.dead, abort);
        const auto graph = enumerateGraph(ranges, c.board, c.dead, true, madeHandSchema());
        for (std::size_t p = 0; p < c.rangeTexts.size(); ++p) {
            double wins = 0, won = 0, total = 0;
            for (const auto& e : graph[p]) {
                wins += e.wins;
                won += e.wins + e.ties;
                total += e.total;
            }
            // A player's listed hands divide up that seat's showdowns, so their wins must add up
            // to getEquity's as plain counts, not only as a ratio. This needs hands combined on
            // the board itself; a larger target board would count showdowns more than once.
            EXPECT_NEAR(wins, equity.wins[p], tolerance(equity.total)) << c.board << " " << p;
            EXPECT_NEAR(won / total, (equity.wins[p] + equity.ties[p]) / equity.total, 1e-12)
                << c.board << " player " << p;
        }
    }
}

TEST(EquityGraph, Clustering) {
    const std::string board = "Kh9d4c";
    const auto ranges = makeRanges({{{1000, "AA,KQs,AQo,98s,QJs,65s,22"}}, {{1000, "KK,AKo,T9s"}}});
    // Pairs first, everything else in the last group.
    namespace f = handStrengthFlags;
    const std::vector<Group> pairs = {groupOf({f::Pair}), groupOf({})};
    const auto graph = enumerateGraph(ranges, board, "", true, pairs);
    bool seenRest = false;
    for (const auto& e : graph[0]) {
        const CardMask hand = convertBinaryHandToBoardType(e.handIndex);
        // The expected group is read off the Pair flag: 98s pairs the nine and lands in group 0,
        // AQo has no pair and lands in group 1.
        const bool pair = (evaluateHandInDetail(cards(board), hand, 3) & f::Pair) != 0;
        EXPECT_EQ(e.group, pair ? 0 : 1) << getHandByIndex(hand);
        seenRest = seenRest || e.group == 1;
        if (pair) {
            EXPECT_FALSE(seenRest) << "pairs come first";
        }
    }
    expectOrdered(graph);
    // Clustering without groups, or with an empty list: everything in group 0.
    for (const EvaluationGroups& none :
         {EvaluationGroups{}, EvaluationGroups{std::vector<Group>{}}}) {
        const auto graphWithout = enumerateGraph(ranges, board, "", true, none);
        for (const auto& e : graphWithout[0]) {
            EXPECT_EQ(e.group, 0);
            // Without a matching schema no weight is filed, so even the weight of group 0 stays
            // empty.
            EXPECT_EQ(e.groupWeights[0], 0.0);
        }
    }
    // Twelve groups: only ten weights; the groups from the tenth on share the tenth.
    std::vector<Group> twelve(9, groupOf({std::uint64_t{1} << 63}));  // never matches
    twelve.push_back(groupOf({std::uint64_t{1} << 63}));
    twelve.push_back(groupOf({f::Pair}));
    twelve.push_back(groupOf({}));
    // Indexes 0 to 9 match nothing, the pair group is 10 and the rest 11. Both are capped at 9, so
    // every hand ends there with its full total.
    const auto graphOfTwelve = enumerateGraph(ranges, board, "", true, twelve);
    for (const auto& e : graphOfTwelve[0]) {
        EXPECT_EQ(e.group, 9);
        EXPECT_EQ(e.groupWeights[9], e.total);
    }
    EXPECT_EQ(getEvaluationGroup(twelve, cards(board), cards("KsQs"), 3), 9);
    // Without groups this function answers -1, whereas the graph's entries show group 0.
    EXPECT_EQ(getEvaluationGroup({}, cards(board), cards("KsQs"), 3), -1);
    // Preflop clustering: the pocket pairs in the pair group.
    const auto preflop =
        enumerateGraph(makeRanges({{{1000, "AA,AKs"}}, {{1000, "QQ"}}}), "", "", true, pairs);
    for (const auto& e : preflop[0]) {
        const std::string text = getHandByIndex(convertBinaryHandToBoardType(e.handIndex));
        // The text has the form AhAs, so characters 0 and 2 are the ranks, and equal ranks mean a
        // pocket pair.
        EXPECT_EQ(e.group, text[0] == text[2] ? 0 : 1) << text;
    }
}

TEST(EquityGraph, LargerTargetBoards) {
    // Hands combined on every turn of a flop: each showdown counted once per turn card it holds
    // (twice), the equities unchanged, the group weights split by what each turn makes.
    const auto ranges = makeRanges({{{1000, "AsAd,QcJc"}}, {{1000, "KdKs,8h7h"}}});
    std::atomic<bool> abort{false};
    const auto flop = enumerateGraph(ranges, "Kh9d4c");
    const auto turns = getEquityGraphViaEnumerateAll(ranges, "Kh9d4c", "", 4, true,
                                                     madeHandSchema(), std::nullopt, abort);
    for (std::size_t p = 0; p < 2; ++p) {
        ASSERT_EQ(turns[p].size(), flop[p].size());
        for (const auto& e : turns[p]) {
            const auto same = std::find_if(flop[p].begin(), flop[p].end(), [&](const auto& x) {
                return x.handIndex == e.handIndex;
            });
            ASSERT_NE(same, flop[p].end());
            // A completion of the flop adds two cards and either can be the turn. AsAd meets two
            // hands over 990 completions each: 1,980 on the flop, and 45 * 44 * 2 = 3,960 over the
            // turns.
            EXPECT_DOUBLE_EQ(e.total, 2 * same->total);
            EXPECT_NEAR(equityOf(e), equityOf(*same), 1e-12);
            double filed = 0;
            for (const double w : e.groupWeights) filed += w;
            EXPECT_DOUBLE_EQ(filed, e.total);
        }
    }
    // A draw on the flop is sometimes made by the turn: its weight is split.
    const auto drawing = std::find_if(turns[0].begin(), turns[0].end(), [](const auto& e) {
        return e.handIndex == handIndex("QcJc");
    });
    ASSERT_NE(drawing, turns[0].end());
    // A ten on the turn gives QcJc the straight from nine to king, which is group 0; a queen or a
    // jack gives one pair, group 1.
    EXPECT_GT(drawing->groupWeights[0], 0.0);
    EXPECT_GT(drawing->groupWeights[1], 0.0);
}

TEST(EquityGraph, CoreAndEdgeCases) {
    EquityGraphUnorderedResult unordered;
    const CardMask board = cards("Kh9d4c");
    getEquityGraphCore({cards("AsAd"), 0}, board, 0, 1.0, false, 3, std::nullopt, std::nullopt,
                       unordered);
    // A single hand has no showdown. The check also shows that the buckets are still empty, so the
    // figures below stem from the second call alone.
    EXPECT_TRUE(orderResult(unordered, false)[0].empty());
    getEquityGraphCore({cards("AsAd"), 0, cards("QcJc")}, board, cards("2s"), 0.5, true, 3,
                       madeHandSchema(), std::nullopt, unordered);
    const auto& bucket = unordered[2][static_cast<std::size_t>(handIndex("QcJc"))];
    // The board, two hands and the dead 2s leave 44 cards, so 946 completions, and at weight 0.5 a
    // total of 473.
    EXPECT_DOUBLE_EQ(bucket.total, 0.5 * 44 * 43 / 2);  // the dead card never comes
    EXPECT_DOUBLE_EQ(bucket.groupWeights[expectedGroup(madeHandSchema(), board, cards("QcJc"))],
                     bucket.total);
    std::atomic<bool> abort{false};
    const auto eval =
        getEquity(std::vector<std::vector<CardMask>>{{cards("AsAd")}, {cards("QcJc")}}, board,
                  cards("2s"), abort);
    // getEquity was given the two hands side by side, so QcJc is seat 1 there, while the core call
    // had an empty seat between them and filed it under seat 2.
    EXPECT_DOUBLE_EQ(bucket.wins, 0.5 * eval.wins[1]);
    // Fewer than two players with hands: empty lists; abort before the call on a flop: empty.
    EXPECT_TRUE(enumerateGraph(makeRanges({{{1000, "AA"}}}), "Kh9d4c")[0].empty());
    // KhQh holds the board's Kh, so the second player has no hand left and the first no opponent.
    EXPECT_TRUE(
        enumerateGraph(makeRanges({{{1000, "AA"}}, {{1000, "KhQh"}}}), "Kh9d4c")[0].empty());
    abort = true;
    for (const auto& list :
         getEquityGraphViaEnumerateAll(makeRanges({{{1000, "AA"}}, {{1000, "QQ"}}}), "Kh9d4c", "",
                                       3, false, std::nullopt, std::nullopt, abort))
        EXPECT_TRUE(list.empty());
    // Dead cards: hands holding one are absent.
    const auto dead = enumerateGraph(makeRanges({{{1000, "AA"}}, {{1000, "QQ"}}}), "Kh9d4c", "Ac");
    EXPECT_EQ(dead[0].size(), 3u);
}

TEST(EquityGraph, MonteCarloConvergesToEnumeration) {
    // Twenty batches of 1,000 counted samples, each exact over its completions; every hand's
    // equity and share of the showdowns within four standard errors of the batch means.
    const auto ranges =
        makeRanges({{{1000, "AsAd,QcJc,9s8s"}, {500, "KsQs"}}, {{1000, "KdKc,Ah4h"}}});
    const std::string board = "Kh9d4c";
    const auto schema = madeHandSchema();
    const auto exact = enumerateGraph(ranges, board, "2s", true, schema);
    constexpr std::uint64_t kBatch = 1000, kBatches = 20, kSeed = 7;
    SCOPED_TRACE(testing::Message() << "seed " << kSeed);
    // Keyed by player and hand index. The first estimator follows the hand's equity, the second
    // its share of the player's showdowns.
    std::map<std::pair<std::size_t, int>, std::pair<RatioBatches, RatioBatches>> hands;
    const auto addBatch = [&](const EquityGraphResult& running) {
        for (std::size_t p = 0; p < 2; ++p) {
            double total = 0;
            for (const auto& e : running[p]) total += e.total;
            for (const auto& e : exact[p]) {
                const auto s =
                    std::find_if(running[p].begin(), running[p].end(),
                                 [&](const auto& x) { return x.handIndex == e.handIndex; });
                // A hand not yet sampled is entered as zeros and not skipped, so each estimator
                // gets one entry per batch and its cumulative figures stay in step.
                const double wins = s == running[p].end() ? 0 : s->wins + s->ties;
                const double count = s == running[p].end() ? 0 : s->total;
                auto& [equity, share] = hands[{p, e.handIndex}];
                equity.addCumulative(wins, count);
                share.addCumulative(count, total);
            }
        }
    };
    std::atomic<bool> abort{false};
    const auto sampled = detail::getEquityGraphViaMonteCarloSeeded(
        ranges, board, "2s", 3, true, abort, schema, addBatch,
        detail::SamplingSchedule::counted(kSeed, kBatch * kBatches, kBatch));
    // Interim calls cover the earlier batches and the returned figures close the last one, which
    // gives the 20 batches asserted below.
    addBatch(sampled);
    expectOrdered(sampled);
    for (std::size_t p = 0; p < 2; ++p) {
        // By now each possible hand must have been sampled, even KsQs at half weight, or the
        // lookups below would find no entry.
        ASSERT_EQ(sampled[p].size(), exact[p].size());
        double exactTotal = 0;
        for (const auto& e : exact[p]) exactTotal += e.total;
        for (const auto& e : exact[p]) {
            const auto s = std::find_if(sampled[p].begin(), sampled[p].end(),
                                        [&](const auto& x) { return x.handIndex == e.handIndex; });
            ASSERT_NE(s, sampled[p].end());
            SCOPED_TRACE(testing::Message() << "player " << p << " hand " << e.handIndex);
            EXPECT_EQ(s->group, e.group);
            const auto& [equity, share] = hands.at({p, e.handIndex});
            ASSERT_EQ(equity.batches(), kBatches);
            EXPECT_TRUE(equity.within(equityOf(e), 4))
                << equity.estimate() << " +- " << equity.standardError() << ", exact "
                << equityOf(e);
            // Equity alone would not show a hand drawn too often, since its wins and total grow
            // together; the share of the showdowns does.
            EXPECT_TRUE(share.within(e.total / exactTotal, 4))
                << share.estimate() << " +- " << share.standardError() << ", exact "
                << e.total / exactTotal;
        }
    }
}

TEST(EquityGraph, MonteCarloWithoutPlayersReturnsAtOnce) {
    std::atomic<bool> abort{false};
    int interims = 0;
    // Both seats are empty, so there is nothing to draw: the call has to come back with empty
    // lists and without an interim callback.
    const auto none =
        getEquityGraphViaMonteCarlo(makeRanges({{}, {}}), "Kh9d4c", "", 3, false, abort,
                                    std::nullopt, std::nullopt, [&](const auto&) { ++interims; });
    EXPECT_TRUE(none[0].empty());
    EXPECT_EQ(interims, 0);
}
