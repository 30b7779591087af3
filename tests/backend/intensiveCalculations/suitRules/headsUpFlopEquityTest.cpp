// Heads-up flop equity with the suit-relation cache, against complete enumeration.

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityCore.h"
#include "backend/intensiveCalculations/evaluator.h"
#include "backend/intensiveCalculations/suitRules/headsUpFlopEquity.h"
#include "backend/intensiveCalculations/suitRules/suitCanonicalKeys.h"
#include "support/engineTestSupport.h"

namespace ic = backend::intensiveCalculations;
using ic::MultiEquityEvaluation;
using ic::WeightedHand;
using Ranges = std::vector<std::vector<WeightedHand<double>>>;

namespace {

using namespace engineTest;

// Complete enumeration without any cache: every pair of one hand of each group that shares no
// card, on every five-card board that holds the board and no dead card, one showdown at a time.
// Hands holding a board or dead card are left out.
MultiEquityEvaluation enumerate(const Ranges& ranges, std::array<unsigned long, 2> players,
                                const std::string& boardText, const std::string& deadText) {
    const std::uint64_t board = cards(boardText), dead = cards(deadText);
    std::vector<std::uint64_t> completions;
    // Bits 0 to 51 without the board and dead cards. A flop without dead cards leaves 49, which
    // makes 49 * 48 / 2 = 1176 completions before the hands are taken into account.
    const std::uint64_t free = ((1ULL << 52) - 1) & ~board & ~dead;
    const int missing = 5 - __builtin_popcountll(board);
    std::vector<int> freeBits;
    for (int b = 0; b < 52; ++b)
        if (free >> b & 1) freeBits.push_back(b);
    // A lambda cannot name itself, so it receives itself as the first argument to recurse. Going
    // on from i + 1 picks cards in ascending order, which yields each set of missing cards once
    // instead of once per order.
    const auto add = [&](auto&& self, std::uint64_t cardsSoFar, std::size_t from, int left) {
        if (left == 0) {
            completions.push_back(cardsSoFar);
            return;
        }
        for (std::size_t i = from; i < freeBits.size(); ++i)
            self(self, cardsSoFar | 1ULL << freeBits[i], i + 1, left - 1);
    };
    add(add, board, 0, missing);

    // Filters the masks here as well, so the reference result does not depend on how getCardsInOne
    // treats blocked hands. The count of two drops masks that are not a two-card hand.
    const auto handsOf = [&](const std::string& text) {
        std::vector<std::uint64_t> kept;
        for (std::uint64_t h : ic::getCardsInOne(text, board | dead))
            if (__builtin_popcountll(h) == 2 && !(h & (board | dead))) kept.push_back(h);
        return kept;
    };
    MultiEquityEvaluation result{};
    const auto& a = ranges[players[0]];
    const auto& b = ranges[players[1]];
    for (const auto& ga : a) {
        for (const auto& gb : b) {
            // A weight of 1000 counts as one. Groups of 500 and 250 give 0.5 * 0.25 = 0.125 for
            // each showdown between them.
            const double w = ga.weight / 1000.0 * gb.weight / 1000.0;
            for (std::uint64_t ha : handsOf(ga.hands))
                for (std::uint64_t hb : handsOf(gb.hands)) {
                    if (ha & hb) continue;
                    for (std::uint64_t c : completions) {
                        // A completion that reuses a hole card cannot occur. With a flop and no
                        // dead card, 45 cards remain for a pair, so 45 * 44 / 2 = 990 of the 1176
                        // completions count.
                        if (c & (ha | hb)) continue;
                        const auto sa = ic::evaluateBoard(c | ha, 7);
                        const auto sb = ic::evaluateBoard(c | hb, 7);
                        if (sa > sb) result.wins[players[0]] += w;
                        if (sb > sa) result.wins[players[1]] += w;
                        // A tie is split in halves, so wins and ties summed over both seats equal
                        // total. Code that wants the number of tied boards has to double one
                        // seat's share.
                        if (sa == sb) {
                            result.ties[players[0]] += w * 0.5;
                            result.ties[players[1]] += w * 0.5;
                        }
                        result.total += w;
                    }
                }
        }
    }
    return result;
}

void expectSame(const MultiEquityEvaluation& actual, const MultiEquityEvaluation& expected,
                double relative = 0) {
    // Zero, the default, demands bitwise equal values. Otherwise the tolerance scales with the
    // expected value but never drops below relative itself, so expected values near 0 do not
    // demand an impossible precision.
    const auto near = [&](double x, double y) {
        return relative == 0 ? x == y : std::abs(x - y) <= relative * std::max(1.0, std::abs(y));
    };
    EXPECT_TRUE(near(actual.total, expected.total)) << actual.total << " vs " << expected.total;
    // Compares all ten seats and not just the two playing, so a result written to the wrong seat
    // fails too.
    for (int p = 0; p < 10; ++p) {
        EXPECT_TRUE(near(actual.wins[p], expected.wins[p]))
            << "wins of " << p << ": " << actual.wins[p] << " vs " << expected.wins[p];
        EXPECT_TRUE(near(actual.ties[p], expected.ties[p]))
            << "ties of " << p << ": " << actual.ties[p] << " vs " << expected.ties[p];
    }
}

// A random weight group: class tokens of every kind and explicit hands, some of which hold
// board or dead cards.
std::string randomGroupText(std::mt19937& random, int tokens) {
    static const char kRanks[] = "23456789TJQKA";
    static const char kSuits[] = "dhsc";
    std::string text;
    for (int t = 0; t < tokens; ++t) {
        if (!text.empty()) text += ',';
        // Two declarators are evaluated in order, and mt19937 with a plain remainder gives the
        // same numbers on every standard library, unlike the standard distributions. A seed
        // therefore names the same ranges everywhere.
        const char r1 = kRanks[random() % 13], r2 = kRanks[random() % 13];
        switch (random() % 4) {
            case 0:
                // Braces make a string of these two characters; parentheses would read the first
                // as a repeat count.
                text += std::string{r1, r1};
                break;
            case 1:
                text += std::string{r1, r2 == r1 ? '2' : r2, 's'};
                break;
            case 2:
                text += std::string{r1, r2 == r1 ? '3' : r2, 'o'};
                break;
            default: {
                const char s1 = kSuits[random() % 4], s2 = kSuits[random() % 4];
                // The same card drawn twice is no hand, so a fixed one takes its place.
                if (r1 == r2 && s1 == s2) {
                    text += "AhKd";
                } else {
                    text += std::string{r1, s1, r2, s2};
                }
            }
        }
    }
    return text;
}

Ranges randomRanges(std::mt19937& random, std::array<unsigned long, 2> players,
                    const std::vector<double>& weights) {
    // Sized by the higher seat, so players {3, 1} give four seats, with 0 and 2 left empty. Each
    // player gets one to three groups of two to five tokens.
    Ranges ranges(std::max(players[0], players[1]) + 1);
    for (unsigned long p : players) {
        const int groups = 1 + random() % 3;
        for (int g = 0; g < groups; ++g)
            ranges[p].push_back(
                {weights[random() % weights.size()], randomGroupText(random, 2 + random() % 4)});
    }
    return ranges;
}

struct Situation {
    const char* board;
    const char* dead;
};

}  // namespace

// Weights whose products and sums are exact in binary, so results must agree to the last bit.
TEST(HeadsUpFlopEquity, WeightedRangesEqualCompleteEnumeration) {
    // Covers rainbow, two-tone, monotone, paired and trips flops, some with dead cards. The last
    // board already has its turn card, so just the river is missing.
    const Situation situations[] = {
        {"Kh9d4c", ""},   {"2h3h4d", ""},     {"2h5h9h", ""},   {"7h7d2s", ""},
        {"Kh9d4c", "2c"}, {"2h3h4d", "5hTs"}, {"7h7d7s", "Ac"}, {"2h3h4dQc", ""},
    };
    // Divided by 1000 these are multiples of 1/8, so a product is a multiple of 1/64 and a tie
    // half of 1/128. For example, 875 and 125 give 7/64, and 7/128 to each seat on a tie.
    const std::vector<double> weights{1000, 500, 250, 750, 125, 875};
    // One generator runs through all situations, so inserting or removing one changes the random
    // ranges of those after it.
    std::mt19937 random(20240611);
    std::atomic<bool> abort{false};
    int counted = 0;
    for (const Situation& s : situations) {
        for (int round = 0; round < 3; ++round) {
            // Later rounds put the first player on the higher seat, which catches code that
            // assumes ascending or adjacent seats.
            const std::array<unsigned long, 2> players = round == 0
                                                             ? std::array<unsigned long, 2>{0, 1}
                                                             : std::array<unsigned long, 2>{3, 1};
            const Ranges ranges = randomRanges(random, players, weights);
            SCOPED_TRACE(std::string("board ") + s.board + " dead " + s.dead);
            const auto expected = enumerate(ranges, players, s.board, s.dead);
            expectSame(ic::getEquityTwoPlayersOnFlop(ranges, players, s.board, s.dead, abort),
                       expected);
            counted += expected.total > 0;
        }
    }
    // Guards against a test that passes by comparing zeros: of the 8 * 3 = 24 runs, at least 20
    // must have met a valid pair.
    EXPECT_GE(counted, 20);
}

TEST(HeadsUpFlopEquity, OtherWeightsAgreeUpToRounding) {
    // Fractions such as 0.333 and 0.071 have no exact binary form, so the order of additions
    // changes the last bits. Hence the relative tolerance of 1e-9 below.
    const std::vector<double> weights{333, 1000, 600, 71};
    std::mt19937 random(7);
    std::atomic<bool> abort{false};
    for (const char* dead : {"", "Qs"}) {
        const Ranges ranges = randomRanges(random, {0, 1}, weights);
        expectSame(ic::getEquityTwoPlayersOnFlop(ranges, {0, 1}, "Jc8c3d", dead, abort),
                   enumerate(ranges, {0, 1}, "Jc8c3d", dead), 1e-9);
    }
}

TEST(HeadsUpFlopEquity, EqualsTheEnginesEnumerationForSingleGroups) {
    std::atomic<bool> abort{false};
    // With one group of weight 1000 on either side a showdown counts exactly 1, so the weighted
    // result can be compared without tolerance to the engine's count over plain masks.
    const Ranges ranges{{{1000, "QQ+,AKs,AdQh,T9s"}}, {{1000, "JJ-99,KQ,A5s"}}};
    for (const char* dead : {"", "Tc"}) {
        const std::uint64_t board = cards("Ks9h2h"), deadMask = cards(dead);
        const auto a = ic::getCardsInOne(ranges[0][0].hands, board | deadMask);
        const auto b = ic::getCardsInOne(ranges[1][0].hands, board | deadMask);
        expectSame(
            ic::getEquityTwoPlayersOnFlop(ranges, {0, 1}, "Ks9h2h", dead, abort),
            ic::getEquity(std::vector<std::vector<std::uint64_t>>{a, b}, board, deadMask, abort));
    }
}

TEST(HeadsUpFlopEquity, DeadCardsNeverComeAndLeaveExplicitHandsOut) {
    std::atomic<bool> abort{false};
    // An explicit hand holding the dead card counts nothing.
    const Ranges blocked{{{1000, "2cAs"}}, {{1000, "KK"}}};
    const auto none = ic::getEquityTwoPlayersOnFlop(blocked, {0, 1}, "Kh9d4c", "2c", abort);
    EXPECT_EQ(none.total, 0);

    // A dead card is no turn or river card: one pair meets 44 * 43 / 2 completions, not 990.
    const Ranges ranges{{{1000, "AsAd"}}, {{1000, "QsQd"}}};
    const auto withDead = ic::getEquityTwoPlayersOnFlop(ranges, {0, 1}, "Kh9d4c", "Qh", abort);
    // 52 cards less three on the flop, one dead and four in the hands leave 44, so 946 boards.
    EXPECT_EQ(withDead.total, 44 * 43 / 2);
    expectSame(withDead, enumerate(ranges, {0, 1}, "Kh9d4c", "Qh"));
    const auto withoutDead = ic::getEquityTwoPlayersOnFlop(ranges, {0, 1}, "Kh9d4c", "", abort);
    EXPECT_EQ(withoutDead.total, 990);
    // The queens lose an out.
    EXPECT_LT(withDead.wins[1] / withDead.total, withoutDead.wins[1] / withoutDead.total);
}

TEST(HeadsUpFlopEquity, GroupsWhoseHandsAllTouchTheFlopContributeNothing) {
    std::atomic<bool> abort{false};
    const Ranges base{{{1000, "AA,KQs"}}, {{500, "88,T9s"}}};
    Ranges extended = base;
    // Both hands hold the flop's Kh, so this group must add nothing to wins, ties or total,
    // whatever its weight.
    extended[0].push_back({250, "KhQh,Kh2c"});
    expectSame(ic::getEquityTwoPlayersOnFlop(extended, {0, 1}, "Kh9d4c", "", abort),
               ic::getEquityTwoPlayersOnFlop(base, {0, 1}, "Kh9d4c", "", abort));
}

TEST(HeadsUpFlopEquity, PositionsOutsideTheInputAreEmptySeats) {
    std::atomic<bool> abort{true};  // never read
    const Ranges ranges{{{1000, "AA"}}, {{1000, "KK"}}};
    // Seat 7 has a slot in the result but no range in the input; seat 12 below lies beyond the ten
    // result slots as well.
    const auto result = ic::getEquityTwoPlayersOnFlop(ranges, {0, 7}, "Kh9d4c", "", abort);
    EXPECT_EQ(result.total, 0);
    const auto beyondTen = ic::getEquityTwoPlayersOnFlop(ranges, {0, 12}, "Kh9d4c", "", abort);
    EXPECT_EQ(beyondTen.total, 0);
    // The abort flag has no effect.
    expectSame(ic::getEquityTwoPlayersOnFlop(ranges, {0, 1}, "Kh9d4c", "", abort),
               enumerate(ranges, {0, 1}, "Kh9d4c", ""));
}

TEST(HeadsUpFlopEquity, CacheAnswersSuitEquivalentPairsAndReversedPairs) {
    std::atomic<bool> abort{false};
    const std::uint64_t flop = cards("2c7d9d");
    const ic::BoardList list = ic::getBoards(flop, 0, 5);
    const std::vector<std::uint64_t> completions(list.begin(), list.end());

    // Hearts and spades are both off the flop, where neither can make a flush: the four pairs
    // are one situation.
    const std::vector<std::vector<std::uint64_t>> hands{{cards("AhKh"), cards("AsKs")},
                                                        {cards("QsJs"), cards("QhJh")}};
    // Shared by the first two calls below, so the second can be answered from what the first one
    // stored.
    ic::HeadsUpFlopCache cache;
    ic::HeadsUpFlopStatistics statistics;
    const auto first =
        ic::getEquityTwoPlayersOnFlop(hands, {0, 1}, flop, completions, cache, abort, &statistics);
    // Two hands against two make four pairs; one is enumerated and the other three read its entry.
    EXPECT_EQ(statistics.pairs, 4u);
    EXPECT_EQ(statistics.computed, 1u);
    EXPECT_EQ(statistics.cacheHits, 3u);
    const Ranges asRanges{{{1000, "AhKh,AsKs"}}, {{1000, "QsJs,QhJh"}}};
    expectSame(first, enumerate(asRanges, {0, 1}, "2c7d9d", ""));

    // The same pairs read the other way round come from the stored reversed entries.
    const std::vector<std::vector<std::uint64_t>> reversed{hands[1], hands[0]};
    const auto second = ic::getEquityTwoPlayersOnFlop(reversed, {0, 1}, flop, completions, cache,
                                                      abort, &statistics);
    // The same statistics object held 1 here after the first call, so the counters describe one
    // call and do not add up.
    EXPECT_EQ(statistics.computed, 0u);
    EXPECT_EQ(second.wins[1], first.wins[0]);
    EXPECT_EQ(second.wins[0], first.wins[1]);
    EXPECT_EQ(second.total, first.total);

    // A pair and its reverse in one call: the reverse waits for the pair's enumeration.
    ic::HeadsUpFlopCache fresh;
    // Of the four combinations two pit a hand against itself and are skipped for shared cards.
    // That leaves one pair and its reverse, which is why pairs is 2 and computed is 1.
    const std::vector<std::vector<std::uint64_t>> both{{cards("AhKd"), cards("QsJs")},
                                                       {cards("QsJs"), cards("AhKd")}};
    const auto mixed =
        ic::getEquityTwoPlayersOnFlop(both, {0, 1}, flop, completions, fresh, abort, &statistics);
    EXPECT_EQ(statistics.pairs, 2u);
    EXPECT_EQ(statistics.computed, 1u);
    expectSame(mixed, enumerate(Ranges{{{1000, "AhKd,QsJs"}}, {{1000, "QsJs,AhKd"}}}, {0, 1},
                                "2c7d9d", ""));

    // A cache entry holds wins, ties and total of its key.
    const std::uint64_t key = ic::createUniqueHand(cards("AhKh"), cards("QsJs"), flop);
    // ASSERT rather than EXPECT, because at() below would throw if the key were absent.
    ASSERT_EQ(cache.count(key), 1u);
    const auto single = enumerate(Ranges{{{1000, "AhKh"}}, {{1000, "QsJs"}}}, {0, 1}, "2c7d9d", "");
    EXPECT_EQ(cache.at(key).wins, single.wins[0]);
    // The entry counts whole tied boards, while the enumeration credits half a board to each seat.
    EXPECT_EQ(cache.at(key).ties, single.ties[0] * 2);
    EXPECT_EQ(cache.at(key).total, single.total);
}

TEST(HeadsUpFlopEquity, MaskListsLeaveOutHandsOnTheBoard) {
    std::atomic<bool> abort{false};
    const std::uint64_t flop = cards("Kh9d4c");
    const ic::BoardList list = ic::getBoards(flop, 0, 5);
    const std::vector<std::uint64_t> completions(list.begin(), list.end());
    ic::HeadsUpFlopCache cache;
    // KhQh touches the flop; it must neither count nor leave a cache entry that others read.
    const std::vector<std::vector<std::uint64_t>> hands{
        {cards("KhQh"), cards("KsQs"), cards("KdQd")}, {cards("AsAd"), cards("9s9c")}};
    // The expected ranges omit KhQh, so the comparison fails if the mask overload counts it.
    expectSame(
        ic::getEquityTwoPlayersOnFlop(hands, {0, 1}, flop, completions, cache, abort),
        enumerate(Ranges{{{1000, "KsQs,KdQd"}}, {{1000, "AsAd,9s9c"}}}, {0, 1}, "Kh9d4c", ""));
}

TEST(HeadsUpFlopEquity, SimpleTextsWithAndWithoutCache) {
    // The same situation with the suits relabelled gives the same counts.
    const auto a = ic::getEquitySimple("AhKh", "QsJs", "2c7d9d", true);
    // Clubs and hearts trade places in the first hand and on the flop; the second hand holds
    // neither suit and stays as it is.
    const auto b = ic::getEquitySimple("AcKc", "QsJs", "2h7d9d", true);
    expectSame(a, b);
    EXPECT_EQ(a.total, 990);

    const char* first = "22,55,99,KK,A2s,A9s,AKs,KTo,KQo";
    const char* second = "QQ,AA,AJs,KQs,AQo,7h6h";
    const auto cached = ic::getEquitySimple(first, second, "Kh9d4c", true);
    const auto uncached = ic::getEquitySimple(first, second, "Kh9d4c", false);
    expectSame(cached, uncached);
    expectSame(cached, enumerate(Ranges{{{1000, first}}, {{1000, second}}}, {0, 1}, "Kh9d4c", ""));
    // A hand sharing a card with the other or with the board makes no case.
    EXPECT_EQ(ic::getEquitySimple("AhKh", "AhQs", "2c7d9d", false).total, 0);
    EXPECT_EQ(ic::getEquitySimple("AhKh", "QsJs", "Ah7d9d", false).total, 0);
}

TEST(HeadsUpFlopEquity, WeightedBinaryHandsPerGroup) {
    const Ranges ranges{{{1000, "AKs"}, {500, "QhJd,QQ"}}, {}, {{250, "KdKh"}}};
    // Asks for seats 0 and 2, passing over the empty seat between them; the Ah mask stands for the
    // cards already in use.
    const auto [a, b] = ic::getWeightedBinaryHandsForTwoPlayers(ranges, 0, 2, cards("Ah"));
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].first, 1000);
    // AKs has four suited hands.
    EXPECT_EQ(a[0].second.size(), 3u);  // AhKh left out
    EXPECT_EQ(a[1].first, 500);
    // The explicit QhJd and the six combinations of QQ, none of which holds the Ah. The check
    // below also fixes the order: hands follow the order of the text.
    EXPECT_EQ(a[1].second.size(), 7u);
    EXPECT_EQ(a[1].second[0], cards("QhJd"));
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].second, std::vector<std::uint64_t>{cards("KdKh")});
}
