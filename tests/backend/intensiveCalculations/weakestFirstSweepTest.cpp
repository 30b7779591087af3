#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "backend/intensiveCalculations/boardEnumeration.h"
#include "backend/intensiveCalculations/evaluator.h"
#include "backend/intensiveCalculations/weakestFirstSweep.h"

namespace {

using namespace backend::intensiveCalculations;

// On random hands, weights and completions, the sweep's figures of every wanted hand equal the
// sums over all pairs of hands, compared by the full evaluator: the weight of the hands strictly
// weaker, and up to its level, that share no card with it, and the weight of every ranked hand
// that shares no card with it.
TEST(WeakestFirstSweep, MatchesPairwiseSums) {
    std::mt19937_64 generator(1212);
    constexpr std::size_t kColumns = 3;
    for (int round = 0; round < 40; ++round) {
        // Distinct hands, some of them on the completion.
        std::vector<CardMask> hands;
        CardMask seen[kNumberOfHands] = {};
        const int wantedHands = 20 + static_cast<int>(generator() % 150);
        while (static_cast<int>(hands.size()) < wantedHands) {
            const int a = static_cast<int>(generator() % 52),
                      b = static_cast<int>(generator() % 52);
            if (a == b) continue;
            const CardMask hand = (CardMask{1} << a) | (CardMask{1} << b);
            const int index = convertBoardTypeToBinaryHand(hand);
            if (seen[index]) continue;
            seen[index] = hand;
            hands.push_back(hand);
        }
        CardMask completion = 0;
        while (__builtin_popcountll(completion) < 5)
            completion |= CardMask{1} << (generator() % 52);
        std::vector<std::int64_t> weights(hands.size() * kColumns);
        for (auto& w : weights) w = static_cast<std::int64_t>(generator() % 4);
        const auto weightOf = [&](std::size_t s, std::size_t c) {
            return weights[s * kColumns + c];
        };
        const auto wanted = [](std::size_t s) { return s % 3 != 1; };

        detail::WeakestFirstSweep<std::int64_t> sweep;
        for (const CardMask hand : hands) sweep.addSlot(hand);
        sweep.rank(completion, detail::packCards(completion));
        std::vector<std::int64_t> below(hands.size() * kColumns, -1),
            upTo(hands.size() * kColumns, -1);
        sweep.sweep(kColumns, weightOf, wanted, [&](std::size_t s, const auto& b, const auto& u) {
            for (std::size_t c = 0; c < kColumns; ++c) {
                below[s * kColumns + c] = b(c);
                upTo[s * kColumns + c] = u(c);
            }
        });

        for (std::size_t s = 0; s < hands.size(); ++s) {
            const bool ranked = !(hands[s] & completion);
            if (!ranked || !wanted(s)) {
                EXPECT_EQ(below[s * kColumns], -1) << "visited " << s;
                continue;
            }
            const std::uint64_t strength = evaluateBoard(hands[s] | completion, 7);
            for (std::size_t c = 0; c < kColumns; ++c) {
                std::int64_t weaker = 0, level = 0, all = 0;
                for (std::size_t t = 0; t < hands.size(); ++t) {
                    if ((hands[t] & completion) || (hands[t] & hands[s])) continue;
                    const std::uint64_t other = evaluateBoard(hands[t] | completion, 7);
                    all += weightOf(t, c);
                    if (other < strength) weaker += weightOf(t, c);
                    if (other <= strength) level += weightOf(t, c);
                }
                EXPECT_EQ(below[s * kColumns + c], weaker) << round << " " << s;
                EXPECT_EQ(upTo[s * kColumns + c], level) << round << " " << s;
                EXPECT_EQ(sweep.disjointFromAll(s, c, weightOf(s, c)), all);
            }
        }
    }
}

}  // namespace
