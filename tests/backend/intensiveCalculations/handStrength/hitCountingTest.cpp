/*
 * Checks how hands are tallied into categories, each described by a key of required and excluded
 * flag bits. A run skips hands that touch the board, classifies the rest and offers each one to
 * the categories in order, with a counting function deciding what is a hit and whether to go on.
 * The tests cover the three counting modes, the text and bit-set entry points, the two-player
 * forms and repeated runs. One test recounts all hands on random boards directly from the flags.
 * The last checks the combination totals left after card removal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "backend/intensiveCalculations/handStrength/hitCounting.h"
#include "support/engineTestSupport.h"

using namespace backend::intensiveCalculations;

namespace {

using namespace engineTest;

// The categories keep the order of the keys. The tests rely on that both for indexing and for
// first-hit counting, where an earlier category wins.
DetailHandEvaluations hitCategoriesOf(const std::vector<HandStrengthKey>& keys) {
    DetailHandEvaluations e;
    for (const auto& k : keys) e.evaluations.emplace_back(k);
    return e;
}

std::vector<int> countsOf(const DetailHandEvaluations& e) {
    std::vector<int> counts;
    for (const auto& c : e.evaluations) counts.push_back(c.count);
    return counts;
}

}  // namespace

// AsKd on this board has the flag word 0x2800000040280, which contains both 0x80 and 0x280.
TEST(HitCounting, ThreeModesOnTopPair) {
    // AsKd on Kh7d2c: any pair, then top pair.
    const std::vector<std::uint64_t> hands = {cards("AsKd")};
    const std::uint64_t board = cards("Kh7d2c");
    const auto keys = std::vector<HandStrengthKey>{{0x80, 0}, {0x280, 0}};

    auto normal = hitCategoriesOf(keys);
    getHitEvaluationForOnePlayer(hands, board, normal, 3);
    EXPECT_EQ(countsOf(normal), (std::vector<int>{1, 1}));
    EXPECT_EQ(normal.evaluations[1].hands, hands);

    auto firstHit = hitCategoriesOf(keys);
    // The broader 0x80 comes first and takes the hand, so the narrower top pair category gets
    // nothing. Specific categories have to precede general ones in this mode.
    getHitEvaluationForOnePlayerUsingOr(hands, board, firstHit, 3);
    EXPECT_EQ(countsOf(firstHit), (std::vector<int>{1, 0}));

    auto exact = hitCategoriesOf(keys);
    getHitEvaluationForOnePlayerPrivate(hands, board, exact, 3, countExactHit);
    // Neither 0x80 nor 0x280 equals the whole word, so nothing is hit, yet the hand still counts
    // in numberOfHands.
    EXPECT_EQ(countsOf(exact), (std::vector<int>{0, 0}));
    EXPECT_EQ(exact.numberOfHands, 1u);

    // Exact counting takes the category whose add is the whole word, and only the first.
    auto whole = hitCategoriesOf({{0x2800000040280, 0}, {0x2800000040280, 0}});
    getHitEvaluationForOnePlayerPrivate(hands, board, whole, 3, countExactHit);
    EXPECT_EQ(countsOf(whole), (std::vector<int>{1, 0}));
    // ... unless an excluded bit is set.
    auto excluded = hitCategoriesOf({{0x2800000040280, 0x200}});
    getHitEvaluationForOnePlayerPrivate(hands, board, excluded, 3, countExactHit);
    EXPECT_EQ(countsOf(excluded), (std::vector<int>{0}));
}

// True means the next category should also be tried. Only countOnlyFirstHit returns false, and
// only after a hit.
TEST(HitCounting, CountingFunctionsReturnWhetherToGoOn) {
    DetailHandEvaluation pair(HandStrengthKey(0x80, 0));
    const std::uint64_t flags = 0x2800000040280, hand = cards("AsKd"), other = 0x100;
    EXPECT_TRUE(countHitNormally(pair, flags, hand));
    EXPECT_TRUE(countHitNormally(pair, other, hand));
    EXPECT_FALSE(countOnlyFirstHit(pair, flags, hand));
    EXPECT_TRUE(countOnlyFirstHit(pair, other, hand));
    EXPECT_TRUE(countExactHit(pair, flags, hand));
    // The hits come from countHitNormally and countOnlyFirstHit, one each. 0x100 lacks the 0x80
    // bit, and the exact count fails because the flags hold more than 0x80.
    EXPECT_EQ(pair.count, 2);
    EXPECT_EQ(pair.hands.size(), 2u);
}

TEST(HitCounting, BoardCardsAreLeftOutAndListedHandsCountTwice) {
    const std::uint64_t board = cards("Kh7d2c");
    // AsKh shares the Kh with the board and drops out. The repeated AsKd is not merged, so two
    // hands remain.
    const std::vector<std::uint64_t> hands = {cards("AsKh"), cards("AsKd"), cards("AsKd")};
    auto e = hitCategoriesOf({{0x80, 0}});
    getHitEvaluationForOnePlayer(hands, board, e, 3);
    EXPECT_EQ(e.numberOfHands, 2u);
    EXPECT_EQ(e.evaluations[0].count, 2);

    // The number of hands does not depend on there being a category to file them in.
    auto none = hitCategoriesOf({});
    getHitEvaluationForOnePlayer(hands, board, none, 3);
    EXPECT_EQ(none.numberOfHands, 2u);
}

// A second run into the same categories gives the figures of one run: counts start from 0.
TEST(HitCounting, RunningTwiceDoesNotAccumulate) {
    auto e = hitCategoriesOf({{0x80, 0}, {0x40, 0}});
    for (int run = 0; run < 2; ++run) {
        // 72o has 12 combinations. Three contain the 7d and three the 2c, with 7d2c in both
        // groups, so five are removed and seven remain.
        getHitEvaluationForOnePlayer("AKs,QQ,72o", "Kh7d2c", "", e);
        EXPECT_EQ(e.numberOfHands, 3u + 6u + 7u);  // AKs without Kh, QQ, 72o without 7d / 2c
        EXPECT_EQ(e.evaluations[0].count, 3 + 6);  // top pairs and pocket queens
        EXPECT_EQ(e.evaluations[0].hands.size(), 9u);
        EXPECT_EQ(e.evaluations[1].count, 7);  // two pair
    }
    auto two = hitCategoriesOf({{0x80, 0}});
    for (int run = 0; run < 2; ++run) {
        // Aces and kings share no card and none is on the board, so all 6 * 6 = 36 pairings count
        // for both players.
        getHitEvaluationClassical("AA", "KK", "7c5d2h", "", 5, two);
        EXPECT_EQ(two.numberOfHands, 36u);
        EXPECT_EQ(two.evaluations[0].count, 36);
        EXPECT_EQ(two.evaluations[0].secondCount, 36);
    }
}

TEST(HitCounting, TextFormRemovesDeadClassCombinations) {
    // A key with no required and no excluded bits accepts any hand.
    auto e = hitCategoriesOf({{0, 0}});
    getHitEvaluationForOnePlayer("AA,AhKh", "Kd7d2c", "As", e);
    // AA without As: 3 combinations; the explicit hand passes even past dead cards.
    EXPECT_EQ(e.numberOfHands, 4u);
    // The same object is used again, and the total is the six aces of this run alone, not added to
    // the previous four.
    getHitEvaluationForOnePlayerUsingOr("AA,KdQd", "Kd7d2c", "", e);
    EXPECT_EQ(e.numberOfHands, 6u);  // the explicit KdQd touches the board
}

TEST(HitCounting, AgreesWithDirectClassificationOnRandomBoards) {
    std::mt19937_64 rng(3);
    const std::vector<HandStrengthKey> keys = {
        {0x80, 0}, {0x280, 0}, {0x40, 0}, {0x4000000, 0}, {0x8000000, 0}, {0, 0x180}, {0x100, 0}};
    std::vector<std::uint64_t> all;
    for (int k = 0; k < kNumberOfHands; ++k) all.push_back(convertBinaryHandToBoardType(k));
    for (int round = 0; round < 20; ++round) {
        std::uint64_t board = 0;
        // Cycles through flop, turn and river, so draws are covered both where they exist and
        // where none remain.
        const int boardCards = 3 + round % 3;
        while (__builtin_popcountll(board) < boardCards) board |= std::uint64_t{1} << (rng() % 52);
        auto normal = hitCategoriesOf(keys), first = hitCategoriesOf(keys);
        getHitEvaluationForOnePlayer(all, board, normal, boardCards);
        getHitEvaluationForOnePlayerUsingOr(all, board, first, boardCards);
        std::vector<int> expectNormal(keys.size()), expectFirst(keys.size());
        for (const std::uint64_t hand : all) {
            if (hand & board) continue;
            const std::uint64_t f = evaluateHandInDetail(board, hand, boardCards) |
                                    evaluateBoardForDraws(board | hand, hand);
            bool done = false;
            for (std::size_t c = 0; c < keys.size(); ++c) {
                // The key {0, 0x180} requires nothing and is hit by any hand that has neither of
                // its two bits.
                if ((f & keys[c].add) != keys[c].add || (f & keys[c].exclude)) continue;
                ++expectNormal[c];
                // Later matches still raise the normal count, but only the first one raises the
                // first-hit count.
                if (!done) ++expectFirst[c];
                done = true;
            }
        }
        EXPECT_EQ(countsOf(normal), expectNormal);
        EXPECT_EQ(countsOf(first), expectFirst);
        // A hand is filed at most once in this mode, so the sum cannot exceed the number of hands.
        // It can be lower, as a hand may fit no key.
        const int filed = std::accumulate(expectFirst.begin(), expectFirst.end(), 0);
        EXPECT_LE(filed, static_cast<int>(normal.numberOfHands));
    }
}

TEST(HitCounting, TwoPlayerVariants) {
    // AKs against AA on 7c5d2h: of 24 pairs, 12 share an ace.
    auto classical = hitCategoriesOf({{0x100, 0}, {0x8080, 0}, {0, 0}});
    // Each of the four suited A-K hands shares its ace with three of the six pairs of aces, so 4 *
    // 3 = 12 of the 24 pairings are impossible.
    getHitEvaluationClassical("AKs", "AA", "7c5d2h", "", 5, classical);
    EXPECT_EQ(classical.numberOfHands, 12u);
    EXPECT_EQ(classical.evaluations[0].count, 12);        // AKs: high card
    EXPECT_EQ(classical.evaluations[1].secondCount, 12);  // AA: overpair
    EXPECT_EQ(classical.evaluations[2].count, 12);
    EXPECT_EQ(classical.evaluations[2].secondCount, 12);
    // The hand lists are each player's own evaluation, without card removal.
    EXPECT_EQ(classical.evaluations[0].hands.size(), 4u);
    EXPECT_EQ(classical.evaluations[1].secondHands.size(), 6u);
    EXPECT_EQ(classical.evaluations[2].secondHands.size(), 6u);

    // The catch-all key comes first and takes all 12 pairings, which leaves nothing for the high
    // card category although AKs would fit it.
    auto firstHit = hitCategoriesOf({{0, 0}, {0x100, 0}});
    getHitEvaluationUsingOr("AKs", "AA", "7c5d2h", "", 5, firstHit);
    EXPECT_EQ(firstHit.evaluations[0].count, 12);
    EXPECT_EQ(firstHit.evaluations[1].count, 0);
    EXPECT_EQ(firstHit.evaluations[1].hands.size(), 0u);

    // The developer entry leaves the categories alone.
    const auto untouched = hitCategoriesOf({{0, 0}});
    testing::internal::CaptureStdout();
    getHitEvaluation("AKs", "AA", "7c5d2h", "", 5, untouched);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Start\nEnd\n");
    auto nothing = hitCategoriesOf({{0, 0}});
    addOnePlayerHitEvaluationsConcerningOverlaps("AA", "KK", "7c5d2h", "", nothing, {});
    EXPECT_EQ(nothing.evaluations[0].count, 0);
}

TEST(HitCounting, CombinationsAfterCardRemoval) {
    PlayerCombinationMaps valid(10), blocked(10);
    // The blocked amount is taken off and the rest divided by the second figure: (2.0 - 1.0) / 4 =
    // 0.25. The entry under 6 adds 3.0 / 3 = 1.0 to the same position.
    valid[0][5] = {2.0, 4};
    blocked[0][5] = {1.0, 4};
    valid[0][6] = {3.0, 3};  // never blocked
    valid[9][7] = {1.0, 2};
    blocked[9][8] = {5.0, 5};  // blocked only: contributes nothing
    const auto result = aggregatePlayerCombinationsCombinations(valid, blocked);
    EXPECT_DOUBLE_EQ(result[0], 0.25 + 1.0);
    EXPECT_DOUBLE_EQ(result[9], 0.5);
    EXPECT_DOUBLE_EQ(result[1], 0.0);
    // Fewer maps than positions are empty positions.
    PlayerCombinationMaps few(2), none;
    few[1][3] = {1.0, 1};
    const auto partial = aggregatePlayerCombinationsCombinations(few, none);
    EXPECT_DOUBLE_EQ(partial[1], 1.0);
    EXPECT_DOUBLE_EQ(partial[5], 0.0);
}
