/*
 * Checks the weighted equity calculation against a slow oracle, against exact counts, and against
 * its own result for an equivalent input. The oracle picks one hand per active player, runs
 * through the completions of the board and books weighted wins, shares of ties and a total;
 * expectSame then compares these figures with the engine's. Random tokens and boards from a seeded
 * generator feed both sides the same ranges, board and dead cards. The last tests pin seat
 * numbering, blocked and dead cards, the abort flag, and the helpers that drop empty seats and put
 * them back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/evaluator.h"
#include "backend/intensiveCalculations/weightedEquity.h"
#include "support/engineTestSupport.h"

using namespace backend::intensiveCalculations;

namespace {

using namespace engineTest;

// Every deal of one hand per player and every completion of the board, weighted by the product
// of the group weights; players none of whose groups has a possible hand sit out, their weights
// still scaling the others' showdowns.
MultiEquityEvaluation oracle(const WeightedRanges& ranges, const std::string& boardText,
                             const std::string& deadText) {
    const CardMask board = cards(boardText), dead = cards(deadText);
    struct Option {
        CardMask hand;
        double weight;
    };
    // options and seats run in parallel: options[s] belongs to the player numbered seats[s].
    // Results are booked through seats, so a player who sits out keeps a zero entry and the others
    // keep their numbers.
    std::vector<std::vector<Option>> options;
    std::vector<std::size_t> seats;
    double sitOutFactor = 1.0;
    for (std::size_t p = 0; p < ranges.size(); ++p) {
        std::vector<Option> opts;
        double sum = 0;
        for (const auto& g : ranges[p]) {
            // The group's weight enters the sum once, whether or not any of its hands is possible,
            // because the sum is needed just when none is. Weights are in thousandths: groups of
            // 500 and 250 give 0.75.
            sum += g.weight / 1000.0;
            for (CardMask h : getCardsInOne(g.hands, 0))
                if (__builtin_popcountll(h) == 2 && !(h & (board | dead)))
                    opts.push_back({h, g.weight / 1000.0});
        }
        // A player without groups is an empty seat and changes nothing. One with groups but no
        // possible hand multiplies each showdown by the sum of its weights, so a lone blocked
        // group of 500 halves wins, ties and total alike.
        if (!opts.empty()) {
            options.push_back(opts);
            seats.push_back(p);
        } else if (!ranges[p].empty()) {
            sitOutFactor *= sum;
        }
    }
    MultiEquityEvaluation r{};
    // With fewer than two active hands there is no showdown, and the result stays all zero.
    if (seats.size() < 2) return r;
    std::vector<std::size_t> pick(seats.size(), 0);
    std::vector<std::uint64_t> v(seats.size());  // strengths on one board, filled anew for each
    while (true) {
        // used gathers the cards of the hands picked so far. A hand that meets it makes the whole
        // deal impossible, and the deal is skipped without counting towards the total.
        CardMask used = 0;
        bool ok = true;
        double w = sitOutFactor;
        for (std::size_t s = 0; s < seats.size(); ++s) {
            const auto& o = options[s][pick[s]];
            ok = ok && !(used & o.hand);
            used |= o.hand;
            w *= o.weight;
        }
        if (ok) {
            // The completion may draw only from cards that are not on the board, dead or held by a
            // player in this deal, so the list is built anew for each deal.
            std::vector<int> freeCards;
            for (int c = 0; c < 52; ++c)
                if (!((board | dead | used) >> c & 1)) freeCards.push_back(c);
            const int need = 5 - __builtin_popcountll(board);
            // idx holds rising positions in freeCards, starting at 0, 1, 2 and so on. With a full
            // board it is empty, and the loop below runs just once.
            std::vector<int> idx(need);
            for (int i = 0; i < need; ++i) idx[i] = i;
            while (true) {
                CardMask full = board;
                for (int i : idx) full |= CardMask{1} << freeCards[i];
                std::uint64_t best = 0;
                for (std::size_t s = 0; s < seats.size(); ++s) {
                    v[s] = evaluateBoard(full | options[s][pick[s]].hand, 7);
                    best = std::max(best, v[s]);
                }
                int k = 0;
                // k counts the hands that share the best strength. A single winner takes w;
                // otherwise each of them gets w / k, so the wins and ties of one board add up to
                // w.
                for (auto x : v) k += x == best;
                for (std::size_t s = 0; s < seats.size(); ++s) {
                    if (v[s] != best) continue;
                    if (k == 1)
                        r.wins[seats[s]] += w;
                    else
                        r.ties[seats[s]] += w / k;
                }
                r.total += w;
                // Steps to the next combination: find the rightmost position not yet at its limit,
                // raise it, and restart those after it directly behind. With 4 free cards and 2
                // needed, 0 3 becomes 1 2, since 3 is the limit of the last position. When all are
                // at their limits, the boards of this deal are done.
                int i = need - 1;
                while (i >= 0 && idx[i] == static_cast<int>(freeCards.size()) - need + i) --i;
                if (i < 0) break;
                ++idx[i];
                for (int j = i + 1; j < need; ++j) idx[j] = idx[j - 1] + 1;
            }
        }
        // Counts pick up like an odometer with seat 0 turning fastest: a seat that runs past its
        // last hand returns to 0 and carries into the next. A carry out of the last seat ends the
        // enumeration. No option list is empty here, so pick is a valid index from the start.
        std::size_t s = 0;
        while (s < seats.size() && ++pick[s] == options[s].size()) pick[s++] = 0;
        if (s == seats.size()) break;
    }
    return r;
}

void expectSame(const MultiEquityEvaluation& a, const MultiEquityEvaluation& b) {
    // The tolerance grows with the total because the sums do. The floor of 1e-9 keeps the
    // comparison usable when b.total is zero.
    const double tolerance = 1e-9 * std::max(1.0, b.total);
    EXPECT_NEAR(a.total, b.total, tolerance);
    // All ten places are compared, so a figure booked under a seat that is not in play also fails.
    for (int p = 0; p < 10; ++p) {
        EXPECT_NEAR(a.wins[p], b.wins[p], tolerance) << "player " << p;
        EXPECT_NEAR(a.ties[p], b.ties[p], tolerance) << "player " << p;
    }
}

// Returns a pair such as QQ, a suited or offsuit class such as AKs or T9o, or two explicit cards.
// Equal ranks outside kind 0 become explicit cards, as a class with s or o needs two different
// ranks.
std::string randomToken(std::mt19937& rng) {
    const std::string ranks = "23456789TJQKA", suits = "dhsc";
    const int kind = rng() % 4;
    const char x = ranks[rng() % 13];
    char y = ranks[rng() % 13];
    if (kind == 0) return std::string{x, x};
    if (kind == 3 || x == y) {
        // Braces evaluate their items from left to right, so a given seed yields the same two
        // suits. The two cards may come out identical, an input the oracle's two-card check leaves
        // out.
        std::string h{x, suits[rng() % 4], y, suits[rng() % 4]};
        return h;
    }
    const bool xHigher = ranks.find(x) > ranks.find(y);
    const char hi = xHigher ? x : y, lo = xHigher ? y : x;
    return std::string{hi, lo, kind == 1 ? 's' : 'o'};
}

// Draws distinct cards outside avoid, redrawing on a clash. Each card adds two characters, hence
// the length test of 2 * size; size 0 gives an empty text.
std::string randomBoard(std::mt19937& rng, int size, CardMask avoid) {
    std::string text;
    CardMask used = avoid;
    while (static_cast<int>(text.size()) < 2 * size) {
        const int bit = rng() % 52;
        if ((used >> bit) & 1) continue;
        used |= CardMask{1} << bit;
        text += getCardByIndex(CardMask{1} << bit);
    }
    return text;
}

}  // namespace

TEST(WeightedEquity, AcesAgainstAcesPreflop) {
    std::atomic<bool> abort{false};
    const auto r = getEquity(makeRanges({{{1000, "AA"}}, {{1000, "AA"}}}), "", "", abort);
    // Each of the 6 ace pairs leaves one disjoint pair for the other player, so 6 deals times
    // 1712304 boards (48 choose 5).
    EXPECT_EQ(r.total, 10273824.0);
    EXPECT_EQ(r.wins[0], r.wins[1]);
    EXPECT_EQ(r.ties[0], r.ties[1]);
    EXPECT_DOUBLE_EQ((r.wins[0] + r.ties[0]) / r.total, 0.5);
    // Explicit hands in any card order, and a hand naming one card twice, on the table road.
    const auto ranges = makeRanges({{{1000, "KdAh,AhAh"}}, {{500, "QsQc,8c9c"}}});
    expectSame(getEquity(ranges, "", "", abort), oracle(ranges, "", ""));
}

TEST(WeightedEquity, PreflopRoadIsExactForOddTies) {
    std::atomic<bool> abort{false};
    const auto r = getEquity(makeRanges({{{1000, "Td9d"}}, {{1000, "8c7c"}}}), "", "", abort);
    EXPECT_EQ(r.total, 1712304.0);
    EXPECT_EQ(r.wins[1], 608787.0);
    // The tied boards are odd in number, so each player's half ends in .5 (14470.5). The doubled
    // figure shows that the half is not rounded away.
    EXPECT_EQ(r.ties[0] * 2, 28941.0);
    EXPECT_EQ(r.wins[0] + r.wins[1] + r.ties[0] + r.ties[1], r.total);
    // Equal to complete enumeration (one dead card far away forces that road; compare counts
    // of the hands that do not involve it by using a board-free oracle instead).
    expectSame(r, oracle(makeRanges({{{1000, "Td9d"}}, {{1000, "8c7c"}}}), "", ""));
}

TEST(WeightedEquity, MatchesOracleOnRandomRanges) {
    // The fixed seed makes a failing case come back on the next run; the trace below names its
    // board and dead cards.
    std::mt19937 rng(2024);
    std::atomic<bool> abort{false};
    struct Shape {
        int players, boardSize, deadCount, tokens;
    };
    const std::vector<Shape> shapes = {{2, 0, 0, 1}, {2, 3, 0, 3}, {2, 3, 2, 3}, {2, 4, 1, 4},
                                       {2, 5, 0, 5}, {3, 3, 0, 2}, {3, 4, 2, 2}, {3, 5, 1, 3},
                                       {4, 4, 0, 2}, {4, 5, 3, 2}, {5, 5, 0, 2}, {6, 5, 2, 1},
                                       {3, 0, 0, 1}, {2, 4, 0, 3}};
    for (const auto& shape : shapes) {
        for (int round = 0; round < 2; ++round) {
            // The dead cards are drawn first and passed on as cards to avoid, so board and dead
            // cards never overlap. The ranges are drawn without regard to either, which lets
            // blocked hands and blocked groups arise.
            const CardMask deadMask = cards(randomBoard(rng, shape.deadCount, 0));
            const std::string dead = getCardString(deadMask);
            const std::string board = randomBoard(rng, shape.boardSize, deadMask);
            std::vector<std::vector<std::pair<double, std::string>>> spec;
            for (int p = 0; p < shape.players; ++p) {
                std::vector<std::pair<double, std::string>> groups;
                const int groupCount = 1 + rng() % 3;
                for (int g = 0; g < groupCount; ++g) {
                    std::string text;
                    for (int t = 0; t < shape.tokens; ++t)
                        text += (t ? "," : "") + randomToken(rng);
                    groups.push_back({static_cast<double>(1 + rng() % 1000), text});
                }
                spec.push_back(groups);
            }
            // Preflop: a few explicit hands keep the oracle quick.
            if (shape.boardSize == 0 && shape.players > 2)
                spec = {{{1000, "AhAs"}}, {{700, "KdKc"}}, {{300, "8c7c"}}};
            // Both preflop replacements are needed because the oracle runs through 1712304 boards
            // for each possible heads-up deal, and one class token can hold many hands.
            if (shape.boardSize == 0 && shape.players == 2)
                spec = {{{1000, "AhAs,Td9d"}, {250, "7c2d"}}, {{600, "8c7c,KdKc"}, {1000, "AdAc"}}};
            const WeightedRanges ranges = makeRanges(spec);
            SCOPED_TRACE(testing::Message() << "board " << board << " dead " << dead);
            expectSame(getEquity(ranges, board, dead, abort), oracle(ranges, board, dead));
        }
    }
}

TEST(WeightedEquity, EmptySeatsBlockedGroupsAndDeadCards) {
    std::atomic<bool> abort{false};
    // An empty seat keeps its number and stays zero.
    const auto seated =
        getEquity(makeRanges({{{1000, "AhKh"}}, {}, {{1000, "QdQs"}}}), "2c3d4h", "", abort);
    // Seat 1 is the empty one. The player after it must still be reported as seat 2, not moved up.
    EXPECT_EQ(seated.wins[1], 0.0);
    EXPECT_EQ(seated.ties[1], 0.0);
    EXPECT_GT(seated.wins[2], 0.0);
    expectSame(seated, oracle(makeRanges({{{1000, "AhKh"}}, {}, {{1000, "QdQs"}}}), "2c3d4h", ""));
    // A group whose hands are all blocked by the board counts nothing; the other group counts
    // as if it were alone.
    const auto blocked =
        getEquity(makeRanges({{{1000, "AhKh"}, {500, "22"}}, {{1000, "QdQs"}}, {{1000, "JcTc"}}}),
                  "2c2d2h", "", abort);
    // With three deuces on the board only one is left, so 22 has no hand. Its weight of 500 must
    // not scale the result, since AhKh keeps the player in.
    expectSame(blocked,
               getEquity(makeRanges({{{1000, "AhKh"}}, {{1000, "QdQs"}}, {{1000, "JcTc"}}}),
                         "2c2d2h", "", abort));
    // Explicit hands holding a dead card are left out; the dead card never comes.
    const auto dead =
        getEquity(makeRanges({{{1000, "AhKh,AsKs"}}, {{1000, "QdQs"}}}), "2c3d4h", "Kh", abort);
    expectSame(dead, oracle(makeRanges({{{1000, "AsKs"}}, {{1000, "QdQs"}}}), "2c3d4h", "Kh"));
    // Preflop with a dead card takes the enumeration road and removes the card.
    const auto preflopDead =
        getEquity(makeRanges({{{1000, "AhAs"}}, {{1000, "KdKc"}}}), "", "2c", abort);
    EXPECT_EQ(preflopDead.total, 1533939.0);  // 47 choose 5
}

TEST(WeightedEquity, AbortAndRoadsThatDoNotReadIt) {
    // The flag is set before the first call, so a road that reads it has nothing to show. AA
    // against KK has 6 * 6 = 36 deals without a shared card, which gives the full preflop total
    // expected below.
    std::atomic<bool> abort{true};
    // Preflop and flop heads-up roads finish regardless.
    EXPECT_EQ(getEquity(makeRanges({{{1000, "AA"}}, {{1000, "KK"}}}), "", "", abort).total,
              36.0 * 1712304);
    EXPECT_GT(getEquity(makeRanges({{{1000, "AA"}}, {{1000, "KK"}}}), "2c3d4h", "", abort).total,
              0.0);
    // The enumeration road stops at once.
    EXPECT_EQ(
        getEquity(makeRanges({{{1000, "AA"}}, {{1000, "KK"}}, {{1000, "QQ"}}}), "2c3d4h", "", abort)
            .total,
        0.0);
}

TEST(EnginePreparation, HelpersFollowTheirRules) {
    const WeightedRanges ranges =
        makeRanges({{{1000, "AA"}}, {}, {{500, ""}}, {{1000, ""}, {500, ""}}, {{1000, "KK"}}});
    // A seat counts as used once it has a group, even one with an empty text, so only seat 1 is
    // left out.
    const auto used = determineUsedPlayerIndices(ranges);
    EXPECT_EQ(used.count, 4);
    EXPECT_EQ(used.indices[0], 0u);
    EXPECT_EQ(used.indices[1], 2u);
    EXPECT_EQ(used.indices[3], 4u);
    EXPECT_EQ(getEmptyRanges(ranges), (std::vector<bool>{false, true, true, true, false}));
    WeightedRanges condensed;
    std::vector<bool> flags;
    condenseWeightedPlayerHands(ranges, condensed, flags);
    // Condensing drops seats 1 and 2 but keeps seat 3, whose two groups are both empty in text.
    // This differs from getEmptyRanges above, which marks seat 3 as well.
    EXPECT_EQ(flags, (std::vector<bool>{false, true, true, false, false}));
    ASSERT_EQ(condensed.size(), 3u);
    // Condensed players 0, 1 and 2 go back to seats 0, 3 and 4, the ones whose flag is false.
    // Dropped seats read zero and the total passes through.
    MultiEquityEvaluation c{};
    c.total = 10;
    c.wins[0] = 1;
    c.wins[1] = 2;
    c.ties[2] = 3;
    const auto full = vaporizeCondensedResults(c, flags);
    EXPECT_EQ(full.total, 10);
    EXPECT_EQ(full.wins[0], 1);
    EXPECT_EQ(full.wins[3], 2);
    EXPECT_EQ(full.ties[4], 3);
    EXPECT_EQ(full.wins[1], 0);
    EXPECT_EQ(wrapHands({1, 0, 6}), (std::vector<std::vector<CardMask>>{{1}, {0}, {6}}));
    // The height counts down from the ace: bit 12 gives 1 and bit 0, the deuce, gives 13. A mask
    // with two bits gives 0.
    EXPECT_EQ(highcardHeight(1u << 12), 1);
    EXPECT_EQ(highcardHeight(1u), 13);
    EXPECT_EQ(highcardHeight(3u), 0);
    EXPECT_EQ(integerLog2(0x1000), 12);
    const CardMask ahkd7c = cards("AhKd7c");
    // Position 1 is the 7c, 2 the Ah and 3 the Kd, so the count does not follow the order of the
    // text. Position 0 acts like 1, and the two positions below may come in either order.
    EXPECT_EQ(getBoardMinusSpecificBit(ahkd7c, 1), cards("AhKd"));
    EXPECT_EQ(getBoardMinusSpecificBit(ahkd7c, 2), cards("Kd7c"));
    EXPECT_EQ(getBoardMinusSpecificBit(ahkd7c, 0), cards("AhKd"));
    EXPECT_EQ(getBoardMinusTwoSpecificBits(ahkd7c, 1, 3), cards("Ah"));
    EXPECT_EQ(getBoardMinusTwoSpecificBits(ahkd7c, 3, 1), cards("Ah"));
    EXPECT_EQ(getBoardMinusTwoSpecificBits(ahkd7c, 1, 2), cards("Kd"));
}
