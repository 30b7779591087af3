/*
 * Merges the four suit masks into one rank mask and picks the category from the number of distinct
 * ranks. Flushes and straights return first; the other hands are told apart by how many cards
 * repeat a rank. Where ranks repeat, the result holds the made ranks 13 bits above the kickers, so
 * kickers decide only between equal made ranks.
 */
#pragma once

// The seven-card evaluation written out category by category on the four suit masks. It is the
// definition of every strength value; the fast evaluator's tables are generated from it at build
// time, and it serves card counts other than seven.

#include <cstdint>

#include "backend/intensiveCalculations/rankMaskTables.h"

namespace backend::intensiveCalculations::detail {

inline std::uint64_t evaluateBoardByRules(CardMask cards, unsigned numberOfCards) {
    const std::uint32_t d = suitField(cards, 0);
    const std::uint32_t h = suitField(cards, 1);
    const std::uint32_t s = suitField(cards, 2);
    const std::uint32_t c = suitField(cards, 3);
    const std::uint32_t all = d | h | s | c;
    const unsigned n = static_cast<unsigned>(rankCountByMask[all]);

    // Five distinct ranks among seven cards leave at most two repeats, while a full house or quads
    // need three, so an early return hides no stronger hand.
    if (n >= 5) {
        for (const std::uint32_t suit : {d, h, s, c}) {
            if (rankCountByMask[suit] >= 5) {
                if (straightHighByMask[suit] != 0) {
                    return static_cast<std::uint64_t>(straightHighByMask[suit]) |
                           kStraightFlushFlag;
                }
                return static_cast<std::uint64_t>(topFiveRanksByMask[suit]) | kFlushFlag;
            }
        }
        if (straightHighByMask[all] != 0) {
            return static_cast<std::uint64_t>(straightHighByMask[all]) | kStraightFlag;
        }
    }

    // numberOfCards must equal the number of bits set in cards, or the wrong case is taken.
    const unsigned duplicates = numberOfCards - n;
    // Ranks held in one or three suits; XOR with all leaves those held in two or four.
    const std::uint32_t odd = d ^ h ^ s ^ c;

    switch (duplicates) {
        case 0:
            return static_cast<std::uint64_t>(topFiveRanksByMask[all]);
        case 1: {
            const std::uint64_t pair = all ^ odd;
            // One pair in seven cards leaves five single ranks; dropping the lowest twice keeps
            // three kickers.
            std::uint32_t kickers = odd ^ static_cast<std::uint32_t>(lowestRankByMask[odd]);
            kickers ^= static_cast<std::uint32_t>(lowestRankByMask[kickers]);
            return pair << 13 | kPairFlag | kickers;
        }
        case 2: {
            const std::uint64_t pairs = odd ^ all;
            // Trips have an odd count, so pairs is zero when the two repeats belong to one rank.
            if (pairs != 0) {
                return pairs << 13 | kTwoPairFlag |
                       static_cast<std::uint64_t>(highestRankByMask[odd]);
            }
            const std::uint32_t trips = (h & d & (c | s)) | (c & s & (d | h));
            std::uint32_t kickers = all ^ trips;
            kickers ^= static_cast<std::uint32_t>(lowestRankByMask[kickers]);
            kickers ^= static_cast<std::uint32_t>(lowestRankByMask[kickers]);
            return static_cast<std::uint64_t>(trips) << 13 | kTripsFlag | kickers;
        }
        default: {
            const std::uint32_t quads = d & h & s & c;
            if (quads != 0) {
                return kQuadsFlag | static_cast<std::uint64_t>(quads) << 13 |
                       static_cast<std::uint64_t>(highestRankByMask[all ^ quads]);
            }
            const std::uint32_t trips = (h & d & (c | s)) | (c & s & (d | h));
            if (trips != 0) {
                const std::uint32_t top = static_cast<std::uint32_t>(highestRankByMask[trips]);
                const std::uint32_t low = static_cast<std::uint32_t>(lowestRankByMask[trips]);
                const std::uint32_t pairs = d ^ h ^ s ^ c ^ all;
                const bool twoTrips = top != low;
                // Two trips in seven cards leave one single and pairs at 0, so the lower trips
                // serve as the pair: K K K 7 7 7 2 gives kings over sevens.
                const std::uint32_t pairPart =
                    (twoTrips && low > pairs)
                        ? low
                        : static_cast<std::uint32_t>(highestRankByMask[pairs]);
                return kFullHouseFlag | static_cast<std::uint64_t>(top) << 13 | pairPart;
            }
            // Seven cards now hold three pairs and a single. The lowest pair competes with the
            // single as kicker: K K 9 9 4 4 7 keeps the 7, K K 9 9 4 4 2 the 4.
            const std::uint32_t pairs = all ^ odd;
            const std::uint32_t lowPair = static_cast<std::uint32_t>(lowestRankByMask[pairs]);
            return kTwoPairFlag | static_cast<std::uint64_t>(pairs ^ lowPair) << 13 |
                   (lowPair > odd ? lowPair : odd);
        }
    }
}

}  // namespace backend::intensiveCalculations::detail
