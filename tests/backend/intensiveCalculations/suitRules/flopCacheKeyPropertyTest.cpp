// The property the heads-up flop cache rests on: on one flop, every two ordered pairs of
// card-disjoint hands with the same cache key have the same exact wins, ties and total over all
// turn and river cards. Checked on a sample of flops of every kind, for every ordered hand pair,
// against outcomes enumerated here independently of the cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/evaluator.h"
#include "backend/intensiveCalculations/suitRules/suitCanonicalKeys.h"
#include "backend/intensiveCalculations/suitRules/suitRelationLookups.h"
#include "support/engineTestSupport.h"

namespace ic = backend::intensiveCalculations;

namespace {

using KeyFunction = std::uint64_t (*)(std::uint64_t, std::uint64_t, std::uint64_t);

using namespace engineTest;

bool repeatsSuit(std::uint64_t flop) {
    for (int s = 0; s < 4; ++s)
        if (__builtin_popcount(ic::suitField(flop, s)) >= 2) return true;
    return false;
}

// The cache key built with the lookup meant for the other kind of flop.
std::uint64_t keyWithSwappedLookups(std::uint64_t h1, std::uint64_t h2, std::uint64_t flop) {
    const int rule = repeatsSuit(flop) ? ic::findRuleIdxForHandsAndBoardRainbow(h1, h2, flop)
                                       : ic::findRuleIdxForHandsAndBoardNoRainbow(h1, h2, flop);
    return ic::rankSet(h1) | (std::uint64_t{ic::rankSet(h2)} << 13) |
           ic::flopCacheKeyClassBits(rule);
}

// Strength with its category flag replaced by the category's number, so that it fits 30 bits
// and keeps its order; 1 is added so that 0 can mark a missing hand.
std::uint32_t compactStrength(std::uint64_t strength) {
    const std::uint64_t flag = strength >> 26;
    const std::uint32_t category = flag ? __builtin_ctzll(flag) + 1 : 0;
    return (category << 26 | static_cast<std::uint32_t>(strength & 0x3FFFFFF)) + 1;
}

struct FlopResult {
    long conflicts = 0;     // ordered pairs whose outcome differs from their key's first pair
    std::string example;    // the first of them
    std::set<int> classes;  // classes met (bits 26 to 31 of the keys)
    bool malformedKey = false;
};

// The large tables of checkFlop, kept by each worker from one flop to the next: allocated anew,
// their pages would be mapped, cleared and unmapped again for every flop, on every thread.
struct FlopTables {
    std::vector<std::int32_t> asFirst, asSecond;
    std::vector<std::uint64_t> outcomeOfKey;
};

// Checks every ordered pair of card-disjoint hands on one flop.
FlopResult checkFlop(std::uint64_t flop, KeyFunction key, FlopTables& tables) {
    FlopResult result;
    std::vector<std::uint64_t> hands;
    for (int i = 0; i < 52; ++i)
        for (int j = i + 1; j < 52; ++j) {
            const std::uint64_t h = (1ULL << i) | (1ULL << j);
            if (!(h & flop)) hands.push_back(h);
        }
    std::vector<std::uint64_t> completions;  // the flop with a turn and a river card
    for (int i = 0; i < 52; ++i)
        for (int j = i + 1; j < 52; ++j) {
            const std::uint64_t c = (1ULL << i) | (1ULL << j);
            if (!(c & flop)) completions.push_back(flop | c);
        }
    const std::size_t n = hands.size(), m = completions.size();

    // Row h: the hand's strength on every completion; as first hand 0 where it meets a card of
    // the completion, as second hand a value above every strength there.
    constexpr std::int32_t kAbove = 0x7FFFFFFF;
    std::vector<std::int32_t>& asFirst = tables.asFirst;
    std::vector<std::int32_t>& asSecond = tables.asSecond;
    asFirst.resize(n * m);
    asSecond.resize(n * m);
    for (std::size_t h = 0; h < n; ++h)
        for (std::size_t c = 0; c < m; ++c) {
            const bool blocked = hands[h] & completions[c];
            const std::int32_t s = blocked ? 0
                                           : static_cast<std::int32_t>(compactStrength(
                                                 ic::evaluateBoard(hands[h] | completions[c], 7)));
            asFirst[h * m + c] = s;
            asSecond[h * m + c] = blocked ? kAbove : s;
        }

    // Outcome per key: rank sets as one of 91 indices each, and the class.
    std::vector<int> rankIndex(8192, -1);
    int next = 0;
    for (std::uint64_t h : hands)
        if (rankIndex[ic::rankSet(h)] < 0) rankIndex[ic::rankSet(h)] = next++;
    std::vector<std::uint64_t>& outcomeOfKey = tables.outcomeOfKey;  // 0: not met yet
    outcomeOfKey.assign(64 * 91 * 91, 0);
    std::vector<std::uint8_t> classSeen(64, 0);

    const auto record = [&](std::size_t a, std::size_t b, std::uint64_t outcome) {
        const std::uint64_t k = key(hands[a], hands[b], flop);
        const unsigned cls = (k >> 26) & 0x3F;
        const std::uint64_t high = (cls & 32) ? 0xFFFFFFFFULL : 0;
        if ((k >> 32) != high) result.malformedKey = true;
        classSeen[cls] = 1;
        std::uint64_t& stored =
            outcomeOfKey[(cls * 91 + rankIndex[k & 0x1FFF]) * 91 + rankIndex[(k >> 13) & 0x1FFF]];
        if (stored == 0) {
            stored = outcome;
        } else if (stored != outcome) {
            if (result.conflicts++ == 0)
                result.example = ic::getCardString(hands[a]) + " vs " +
                                 ic::getCardString(hands[b]) + " on " + ic::getCardString(flop);
        }
    };

    constexpr std::size_t kBlock = 16;
    for (std::size_t a0 = 0; a0 < n; a0 += kBlock) {
        const std::size_t a1 = std::min(n, a0 + kBlock);
        for (std::size_t b = a0 + 1; b < n; ++b) {
            const std::int32_t* second = &asSecond[b * m];
            for (std::size_t a = a0; a < a1 && a < b; ++a) {
                if (hands[a] & hands[b]) continue;
                const std::int32_t* first = &asFirst[a * m];
                std::int32_t wins = 0, ties = 0;
                for (std::size_t c = 0; c < m; ++c) {
                    wins += first[c] > second[c];
                    ties += first[c] == second[c];
                }
                // Completions that avoid both hands: two of the cards left.
                const int left = 52 - 3 - 4;
                const std::int32_t total = left * (left - 1) / 2;
                const auto pack = [](std::uint64_t w, std::uint64_t t, std::uint64_t all) {
                    return 1ULL << 63 | w << 32 | t << 16 | all;
                };
                record(a, b, pack(wins, ties, total));
                record(b, a, pack(total - wins - ties, ties, total));
            }
        }
    }
    for (int cls = 0; cls < 64; ++cls)
        if (classSeen[cls]) result.classes.insert(cls);
    return result;
}

// Runs checkFlop on every flop, spread over the machine's threads.
std::vector<FlopResult> checkFlops(const std::vector<std::uint64_t>& flops, KeyFunction key) {
    std::vector<FlopResult> results(flops.size());
    std::atomic<std::size_t> next{0};
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            FlopTables tables;
            for (std::size_t i = next++; i < flops.size(); i = next++)
                results[i] = checkFlop(flops[i], key, tables);
        });
    for (auto& w : workers) w.join();
    return results;
}

std::vector<std::uint64_t> sampleFlops() {
    std::vector<std::uint64_t> all;
    ic::getBoardsLoop(all, 0, 0, 0, 3);
    std::vector<std::uint64_t> sample;
    for (std::size_t i = 0; i < all.size(); i += 50) sample.push_back(all[i]);
    // Every kind named once more: rainbow, paired rainbow, trips, two-tone (clubs too), paired
    // two-tone, monotone.
    for (const char* text : {"Kh9d4c", "Ah7c2d", "9h6d3s", "7h7d2s", "7h7d7s", "2h3h4d", "9c6c3s",
                             "7h7d2h", "KsKc5c", "2h5h9h", "AdKdQd"})
        sample.push_back(cards(text));
    return sample;
}

}  // namespace

TEST(FlopCacheKeyProperty, EqualKeysGiveEqualOutcomesOnSampledFlops) {
    const std::vector<std::uint64_t> flops = sampleFlops();
    ASSERT_EQ(flops.size(), 442u + 11u);

    // The sample holds every kind of flop.
    int rainbow = 0, twoTone = 0, monotone = 0, paired = 0, trips = 0;
    for (std::uint64_t flop : flops) {
        int maxSuit = 0;
        for (int s = 0; s < 4; ++s)
            maxSuit = std::max(maxSuit, __builtin_popcount(ic::suitField(flop, s)));
        rainbow += maxSuit == 1;
        twoTone += maxSuit == 2;
        monotone += maxSuit == 3;
        const int ranks = __builtin_popcount(ic::rankSet(flop));
        paired += ranks == 2;
        trips += ranks == 1;
    }
    EXPECT_GT(rainbow, 0);
    EXPECT_GT(twoTone, 0);
    EXPECT_GT(monotone, 0);
    EXPECT_GT(paired, 0);
    EXPECT_GT(trips, 0);

    const auto results = checkFlops(flops, &ic::createUniqueHand);
    for (std::size_t i = 0; i < flops.size(); ++i) {
        const FlopResult& r = results[i];
        const std::string flop = ic::getCardString(flops[i]);
        EXPECT_EQ(r.conflicts, 0) << "first conflict: " << r.example;
        EXPECT_FALSE(r.malformedKey) << flop;
        EXPECT_EQ(r.classes.count(63), 0u) << flop << ": a pair without class";
        for (int cls : r.classes) {
            if (repeatsSuit(flops[i]))
                EXPECT_TRUE(cls <= 57 && !(cls >= 16 && cls <= 25) && !(cls >= 32 && cls <= 35))
                    << flop << ": class " << cls;
            else
                EXPECT_LE(cls, 36) << flop;
        }
    }
}

// Negative control: the same check fails when each flop is classified by the wrong lookup.
TEST(FlopCacheKeyProperty, DetectsTheWrongLookup) {
    const std::vector<std::uint64_t> flops = {cards("2h3h4d"), cards("Kh9h4c"), cards("9h6d3s"),
                                              cards("2h5h9h")};
    const auto results = checkFlops(flops, &keyWithSwappedLookups);
    for (std::size_t i = 0; i < flops.size(); ++i)
        EXPECT_GT(results[i].conflicts, 0) << ic::getCardString(flops[i]);
}
