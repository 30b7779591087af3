/*
 * Checks the bars that show how equity depends on the cards to come: for ten seats and 52 cards,
 * the wins, tie shares and total of the showdowns in which that card is added to the board. Ranges
 * built from text go through the enumeration or the sampler; the enumeration is compared with an
 * oracle's per-board results folded into bars, the sampler with the enumeration. A completion from
 * a flop adds two cards and so lies in two bars, which means that bar totals do not add up to a
 * count of boards.
 */
#include <gtest/gtest.h>

#include <array>

#include "backend/intensiveCalculations/equityViews/equityEvolution.h"
#include "support/batchMeans.h"
#include "viewTestSupport.h"

using namespace backend::intensiveCalculations;
using namespace viewTest;
using engineTest::RatioBatches;

namespace {

// The oracle's showdowns folded into bars: each completion under every card it adds.
EquityEvolutionResult oracleBars(const OracleResult& oracle, const std::string& board) {
    // The expected bars pass through orderResult too, which is why CoreAndOrdering checks that
    // step apart with worked numbers.
    EquityEvolutionUnorderedResult unordered;
    for (const auto& [completion, evaluation] : oracle.perBoard)
        unordered.boards[completion] = evaluation;
    return orderResult(unordered, board);
}

void expectSameBars(const EquityEvolutionResult& actual, const EquityEvolutionResult& expected) {
    for (std::size_t p = 0; p < 10; ++p)
        for (std::size_t c = 0; c < 52; ++c) {
            const auto& a = actual[p][c];
            const auto& e = expected[p][c];
            const double tol = tolerance(e.total);
            EXPECT_NEAR(a.wins, e.wins, tol) << "player " << p << " card " << c;
            EXPECT_NEAR(a.ties, e.ties, tol) << "player " << p << " card " << c;
            EXPECT_NEAR(a.total, e.total, tol) << "player " << p << " card " << c;
        }
}

// Needs a bar with showdowns, since a total of 0 would divide by zero; the caller skips such bars
// first.
double barEquity(const EquityEvolutionBarResult& bar) {
    return (bar.wins + bar.ties) / bar.total;
}

EquityEvolutionResult enumerate(const WeightedRanges& ranges, const std::string& board,
                                const std::string& dead = "") {
    // This flag stays down for the whole call, so tests of aborting have to call the engine
    // directly.
    std::atomic<bool> abort{false};
    return getEquityEvolutionViaEnumerateAll(ranges, board, dead, 5, abort);
}

}  // namespace

TEST(EquityEvolution, TwoSingleHandsOnAFlop) {
    const std::string board = "Kh9d4c";
    const auto ranges = makeRanges({{{1000, "AsAd"}}, {{1000, "QcJc"}}});
    const auto bars = enumerate(ranges, board);
    // These seven cards are already out, so their bars stay empty. Each of the other 45 pairs with
    // 44 partners: 45 * 44 = 1,980 bar entries for 990 completions, each filed twice.
    const CardMask silent = cards(board + "AsAdQcJc");
    int barsWithShowdowns = 0;
    for (int c = 0; c < 52; ++c) {
        const auto& a = bars[0][c];
        const auto& b = bars[1][c];
        if (silent >> c & 1) {
            EXPECT_EQ(a.total, 0.0) << c;
            EXPECT_EQ(a.wins + a.ties + b.wins + b.ties, 0.0) << c;
            continue;
        }
        ++barsWithShowdowns;
        EXPECT_EQ(a.total, 44.0) << c;
        EXPECT_EQ(b.total, 44.0) << c;
        EXPECT_DOUBLE_EQ(a.wins + a.ties + b.wins + b.ties, a.total) << c;
        // An empty seat counts the total, never a win or a tie.
        EXPECT_EQ(bars[2][c].total, 44.0);
        EXPECT_EQ(bars[2][c].wins + bars[2][c].ties, 0.0);
    }
    EXPECT_EQ(barsWithShowdowns, 45);
    expectSameBars(bars, oracleBars(bruteForce(ranges, board, ""), board));
}

TEST(EquityEvolution, EachRiverOfATurnIsOneShowdown) {
    const std::string board = "Kh9d4c2s";
    const auto ranges = makeRanges({{{1000, "AsAd"}}, {{1000, "QcJc"}}});
    const auto bars = enumerate(ranges, board);
    int rivers = 0;
    for (int c = 0; c < 52; ++c) {
        // Cards on the board or in a hand have an empty bar, which leaves 52 - 8 = 44 rivers.
        if (bars[0][c].total == 0) continue;
        ++rivers;
        EXPECT_EQ(bars[0][c].total, 1.0);
        // The bar is that river's single showdown.
        const CardMask full = cards(board) | CardMask{1} << c;
        // Seven cards are ranked for each player, five from the board and two in hand; on equal
        // strength each of the two gets half.
        const auto a = evaluateBoard(full | cards("AsAd"), 7);
        const auto b = evaluateBoard(full | cards("QcJc"), 7);
        EXPECT_EQ(bars[0][c].wins, a > b ? 1.0 : 0.0);
        EXPECT_EQ(bars[1][c].wins, b > a ? 1.0 : 0.0);
        EXPECT_EQ(bars[0][c].ties, a == b ? 0.5 : 0.0);
    }
    EXPECT_EQ(rivers, 44);
}

TEST(EquityEvolution, MatchesBruteForceOnRandomRanges) {
    std::mt19937 rng(77);
    struct Shape {
        int players, boardSize, deadCount, tokens;
    };
    // The oracle's work grows with the product of the range sizes, so shapes with more players
    // need short ranges or fewer cards to come.
    const std::vector<Shape> shapes = {{2, 3, 0, 2}, {2, 3, 2, 2}, {2, 4, 1, 3},
                                       {3, 3, 1, 1}, {3, 4, 0, 2}, {4, 4, 2, 1}};
    for (const auto& shape : shapes) {
        const auto c =
            randomCase(rng, shape.players, shape.boardSize, shape.deadCount, shape.tokens);
        SCOPED_TRACE(testing::Message() << "board " << c.board << " dead " << c.dead);
        expectSameBars(enumerate(c.ranges, c.board, c.dead),
                       oracleBars(bruteForce(c.ranges, c.board, c.dead), c.board));
    }
}

TEST(EquityEvolution, BarsAverageBackToTheCurrentEquity) {
    // Every completion lies in the bars of the cards it adds, so the bars' sums give the equity
    // of the board itself.
    struct Case {
        WeightedRangeTexts rangeTexts;
        std::string board, dead;
    };
    const std::vector<Case> cases = {
        {{{{1000, "AA,KK,AKs,QJs"}, {400, "T9s,87s"}}, {{1000, "QQ,JJ,AQo"}, {700, "KQs"}}},
         "Ks7h2d",
         ""},
        {{{{1000, "AA,KK,AKs"}}, {{1000, "QQ,JJ,AQo"}}}, "Ks7h2d", "Qd"},
        {{{{1000, "AKs,AQs"}}, {{1000, "77,88"}}, {{600, "JTs"}}}, "Ts9s2c", ""},
        {{{{1000, "AA,KK"}}, {}, {{1000, "QQ,JJ,T9s"}}}, "Ks7h2d3c", "4h"}};
    for (const auto& c : cases) {
        const auto ranges = makeRanges(c.rangeTexts);
        std::atomic<bool> abort{false};
        const auto equity = getEquity(ranges, c.board, c.dead, abort);
        const auto bars = enumerate(ranges, c.board, c.dead);
        for (std::size_t p = 0; p < c.rangeTexts.size(); ++p) {
            // From a flop each completion is summed twice, in won and in total alike, so the
            // factor cancels; from a turn it is summed once. The empty seat of the last case fits
            // in as well: it wins nothing but its total is counted, so both sides are 0.
            double won = 0, total = 0;
            for (const auto& bar : bars[p]) {
                won += bar.wins + bar.ties;
                total += bar.total;
            }
            EXPECT_NEAR(won / total, (equity.wins[p] + equity.ties[p]) / equity.total, 1e-12)
                << c.board << " player " << p;
        }
    }
}

TEST(EquityEvolution, WeightsBlockedGroupsAndDeadCards) {
    const std::string board = "Qh8d3c";
    // Half weight halves the bars and keeps the equities.
    const auto full = enumerate(makeRanges({{{1000, "AA,KQs"}}, {{1000, "JJ,T9s"}}}), board);
    // Weights are in thousandths, so 500 counts as a half. It scales the whole showdown, which is
    // why the second player's wins halve too although that range is unchanged.
    const auto half = enumerate(makeRanges({{{500, "AA,KQs"}}, {{1000, "JJ,T9s"}}}), board);
    for (int c = 0; c < 52; ++c) {
        EXPECT_DOUBLE_EQ(half[0][c].total * 2, full[0][c].total);
        EXPECT_DOUBLE_EQ(half[1][c].wins * 2, full[1][c].wins);
    }
    // A group of class entries all blocked by the board counts nothing; a player whose every
    // hand is blocked sits out and the others' showdowns still count.
    const auto blocked =
        makeRanges({{{1000, "AA,KQs"}, {300, "QQ"}}, {{1000, "JJ,T9s"}}, {{800, "QhQs"}}});
    expectSameBars(enumerate(blocked, board), oracleBars(bruteForce(blocked, board, ""), board));
    // Explicit hands holding a dead card are left out and dead cards never come.
    const auto dead = enumerate(makeRanges({{{1000, "AsAd,KsQs"}}, {{1000, "JcJd"}}}), board, "Ks");
    EXPECT_EQ(dead[0][__builtin_ctzll(cards("Ks"))].total, 0.0);
    // KsQs goes out with the dead Ks, so the bars must equal those of AsAd alone.
    expectSameBars(dead, enumerate(makeRanges({{{1000, "AsAd"}}, {{1000, "JcJd"}}}), board, "Ks"));
}

TEST(EquityEvolution, NothingToCount) {
    // The flag starts raised and is lowered further down: the first calls must stop because of it,
    // the later ones must come back empty for reasons of their own.
    std::atomic<bool> abort{true};
    const auto ranges = makeRanges({{{1000, "AA"}}, {{1000, "KK"}}, {{1000, "QQ"}}});
    const auto isZero = [](const EquityEvolutionResult& r) {
        for (const auto& player : r)
            for (const auto& bar : player)
                if (bar.wins != 0 || bar.ties != 0 || bar.total != 0) return false;
        return true;
    };
    // Abort before the call, on both roads.
    EXPECT_TRUE(isZero(getEquityEvolutionViaEnumerateAll(ranges, "2c3d4h", "", 5, abort)));
    EXPECT_TRUE(isZero(getEquityEvolutionViaEnumerateAll(
        makeRanges({{{1000, "AA"}}, {{1000, "KK"}}}), "2c3d4h", "", 5, abort)));
    // Counts callbacks over both sampling calls and must still be 0 at the end, as no interim
    // result may be sent when nothing is sampled.
    int interims = 0;
    EXPECT_TRUE(isZero(getEquityEvolutionViaMonteCarlo(ranges, "2c3d4h", "", 5, abort,
                                                       [&](const auto&) { ++interims; })));
    // Of the calls below only the sampling one reads this flag, since enumerate has its own. Left
    // raised, it would make that call return zeros for the wrong reason.
    abort = false;
    // One player, a river board, a preflop board.
    EXPECT_TRUE(isZero(enumerate(makeRanges({{{1000, "AA"}}}), "2c3d4h")));
    EXPECT_TRUE(isZero(enumerate(ranges, "2c3d4h5s6s")));
    EXPECT_TRUE(isZero(enumerate(ranges, "")));
    // Every position empty: the sampling road returns at once.
    EXPECT_TRUE(isZero(getEquityEvolutionViaMonteCarlo(
        makeRanges({{}, {{1000, ""}}}), "2c3d4h", "", 5, abort, [&](const auto&) { ++interims; })));
    EXPECT_EQ(interims, 0);
    // The x is no suit, so the board text must throw and not be counted as a shorter board.
    EXPECT_THROW(enumerate(ranges, "2c3d4x"), std::runtime_error);
}

TEST(EquityEvolution, CoreAndOrdering) {
    EquityEvolutionUnorderedResult unordered;
    const CardMask full = cards("Kh9d4c2s7h");
    // One hand alone creates no entry.
    getEquityEvolutionCore({cards("AsAd"), 0}, full, 0, 1.0, unordered);
    EXPECT_TRUE(unordered.boards.empty());
    // Three players, two of them splitting.
    getEquityEvolutionCore({cards("AsKs"), cards("AcKc"), cards("QdJd")}, full, 0, 0.6, unordered);
    ASSERT_EQ(unordered.boards.size(), 1u);
    const MultiEquityEvaluation& entry = unordered.boards.at(full);
    EXPECT_DOUBLE_EQ(entry.total, 0.6);
    EXPECT_DOUBLE_EQ(entry.ties[0], 0.3);
    EXPECT_DOUBLE_EQ(entry.ties[1], 0.3);
    EXPECT_EQ(entry.wins[2], 0.0);
    // The same as the equity core.
    MultiEquityEvaluation core{};
    getEquityCore({cards("AsKs"), cards("AcKc"), cards("QdJd")}, full, 0, 0.6, core);
    EXPECT_DOUBLE_EQ(core.ties[0], entry.ties[0]);
    // Folding from the flop files the completion under both added cards.
    const auto bars = orderResult(unordered, "Kh9d4c");
    const int two = __builtin_ctzll(cards("2s")), seven = __builtin_ctzll(cards("7h"));
    for (int c = 0; c < 52; ++c) {
        const double expected = c == two || c == seven ? 0.6 : 0.0;
        EXPECT_DOUBLE_EQ(bars[0][c].total, expected);
        EXPECT_DOUBLE_EQ(bars[9][c].total, expected);
    }
    EXPECT_DOUBLE_EQ(bars[1][two].ties, 0.3);
}

TEST(EquityEvolution, MonteCarloConvergesToEnumeration) {
    // Forty batches of 10,000 counted deals; each bar's equity and each player's overall equity
    // within four standard errors of the batch means. With about 130 bars compared per run, about
    // one seed in forty puts some bar beyond four standard errors (over 200 seeds of the second
    // case), so the seeds are fixed: a sampler that deals in another order may need another one.
    struct Case {
        WeightedRangeTexts rangeTexts;
        std::string board, dead;
        std::uint64_t seed;
    };
    const std::vector<Case> cases = {
        {{{{1000, "AsAd"}}, {{1000, "QcJc,9s8s"}}}, "Kh9d4c2s", "", 12345},
        {{{{1000, "AA"}, {500, "KQs"}}, {{1000, "JJ,T9s"}}, {{1000, "AcKd"}}},
         "Jh8d3c",
         "2h",
         778}};
    constexpr std::uint64_t kBatch = 10000, kBatches = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.board << " seed " << c.seed);
        const auto ranges = makeRanges(c.rangeTexts);
        const auto exact = enumerate(ranges, c.board, c.dead);
        const std::size_t players = c.rangeTexts.size();
        // One estimator per player and card, and one per player over all cards. Ratios are
        // compared and not counts, since the sampler's totals follow the number of deals while the
        // exact ones follow the number of possible showdowns.
        std::vector<std::array<RatioBatches, 52>> bars(players);
        std::vector<RatioBatches> overall(players);
        // The figures passed in are sums since the start of the run, not those of the latest batch
        // alone, so they go to addCumulative. The overall sums are built from the bars, just as on
        // the exact side below.
        const auto addBatch = [&](const EquityEvolutionResult& running) {
            for (std::size_t p = 0; p < players; ++p) {
                double won = 0, total = 0;
                for (std::size_t card = 0; card < 52; ++card) {
                    const auto& bar = running[p][card];
                    bars[p][card].addCumulative(bar.wins + bar.ties, bar.total);
                    won += bar.wins + bar.ties;
                    total += bar.total;
                }
                overall[p].addCumulative(won, total);
            }
        };
        std::atomic<bool> abort{false};
        // The counted schedule fixes the seed and the amount of work, 40 * 10,000 = 400,000 deals,
        // with interim figures after each batch.
        const auto sampled = detail::getEquityEvolutionViaMonteCarloSeeded(
            ranges, c.board, c.dead, abort, addBatch,
            detail::SamplingSchedule::counted(c.seed, kBatch * kBatches, kBatch));
        // The end figures arrive as the return value and are entered here as the last batch;
        // without this call the final deals would be missing from the means.
        addBatch(sampled);
        for (std::size_t p = 0; p < players; ++p) {
            double wonExact = 0, totalExact = 0;
            for (std::size_t card = 0; card < 52; ++card) {
                const auto& e = exact[p][card];
                // Both sides must agree on which cards can come: a possible card that was never
                // dealt fails here, and so does a blocked one that was. Bars that are empty on the
                // exact side are then skipped, as they have no ratio.
                EXPECT_EQ(e.total == 0, sampled[p][card].total == 0) << card;
                wonExact += e.wins + e.ties;
                totalExact += e.total;
                if (e.total == 0) continue;
                const RatioBatches& bar = bars[p][card];
                EXPECT_TRUE(bar.within(barEquity(e), 4))
                    << "player " << p << " card " << card << ": " << bar.estimate() << " +- "
                    << bar.standardError() << ", exact " << barEquity(e);
            }
            EXPECT_TRUE(overall[p].within(wonExact / totalExact, 4))
                << "player " << p << ": " << overall[p].estimate() << " +- "
                << overall[p].standardError() << ", exact " << wonExact / totalExact;
        }
    }
}
