#pragma once

// The seven-card evaluator.

#include <cassert>
#include <cstdint>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/evaluatorHashParameters.h"
#include "backend/intensiveCalculations/rankMaskTables.h"

namespace backend::intensiveCalculations {

// Strength of seven cards (a hand and a five-card board). Other card counts are evaluated by the
// same category rules but are not used by the engine.
inline std::uint64_t evaluateBoard(CardMask cards, unsigned numberOfCards);

namespace detail {

// evaluateBoard for anything but exactly seven cards.
std::uint64_t evaluateOtherCardCounts(CardMask cards, unsigned numberOfCards);

extern const std::uint16_t hashRowOffsets[];
extern const std::uint32_t hashStrengths[];
// Per hash position the class of its strength (an index into strengthsByClass, which holds each
// distinct strength of seven cards without a flush in full form, and 0 for unused positions).
extern const std::uint16_t hashStrengthClasses[];
extern const std::uint64_t strengthsByClass[];

// Packed form of a card set for incremental evaluation: bits 0 to 31 the sum of the cards' rank
// keys, bits 32 to 47 one 4-bit card counter per suit. Packed forms of disjoint card sets add.
constexpr std::uint64_t packCards(CardMask cards) {
    std::uint64_t packed = 0;
    for (int suit = 0; suit < 4; ++suit) {
        const unsigned field = suitField(cards, suit);
        packed += rankKeyByMask[field];
        packed += static_cast<std::uint64_t>(__builtin_popcount(field)) << (32 + 4 * suit);
    }
    return packed;
}

inline constexpr std::uint64_t kSuitCounterBias = std::uint64_t{0x3333} << 32;
inline constexpr std::uint64_t kFlushTest = std::uint64_t{0x8888} << 32;

// Strength, in the 32-bit form of compressStrength, of the flush held in the rank mask of one
// suit with at least five cards (and at most seven).
inline std::uint32_t flushFieldStrengthCompressed(unsigned field) {
    const std::int32_t straight = straightHighByMask[field];
    if (straight != 0) return static_cast<std::uint32_t>(straight) | 8u << 26;
    return static_cast<std::uint32_t>(topFiveRanksByMask[field]) | 5u << 26;
}

inline std::uint32_t flushStrengthCompressed(CardMask cards, std::uint64_t biasedPacked) {
    const std::uint64_t flushes = biasedPacked & kFlushTest;
    const int suit = (__builtin_ctzll(flushes) - 35) / 4;
    return flushFieldStrengthCompressed(suitField(cards, suit));
}

// Position in the strength tables of seven cards that hold no flush, from the sum of their rank
// keys (the low 32 bits of their packed form).
inline std::uint32_t rankHashPosition(std::uint32_t key) {
    const std::uint32_t row = (key * kHashRowMultiplier) >> (32 - kHashRowBits);
    return ((key * kHashPositionMultiplier) >> (32 - kHashTableBits)) ^ hashRowOffsets[row];
}

// Strength of seven cards that hold no flush, from the sum of their rank keys, in the 32-bit form
// of compressStrength.
inline std::uint32_t evaluateRanksCompressed(std::uint32_t key) {
    return hashStrengths[rankHashPosition(key)];
}

// Strength of exactly seven cards given with their packed form, in the 32-bit form of
// compressStrength, which orders like the full strength value.
inline std::uint32_t evaluateSevenPackedCompressed(CardMask cards, std::uint64_t packed) {
    const std::uint64_t biased = packed + kSuitCounterBias;
    if (__builtin_expect((biased & kFlushTest) != 0, 0)) {
        return flushStrengthCompressed(cards, biased);
    }
    return evaluateRanksCompressed(static_cast<std::uint32_t>(packed));
}

// Strength of exactly seven cards given with their packed form.
inline std::uint64_t evaluateSevenPacked(CardMask cards, std::uint64_t packed) {
    return expandStrength(evaluateSevenPackedCompressed(cards, packed));
}

// The packed form of each single card.
struct PackedCardTable {
    std::uint64_t packed[kNumberOfCards];
    constexpr PackedCardTable() : packed() {
        for (int bit = 0; bit < kNumberOfCards; ++bit) packed[bit] = packCards(CardMask{1} << bit);
    }
};
inline constexpr PackedCardTable kPackedCards;

// Rank key of each suit field (see rankKeyByMask) with bit 31 set where the field holds five
// cards or more. Seven cards put five in at most one suit, so the sum over the four suit fields
// of seven cards is their rank key (below 2^28) plus bit 31 exactly when they hold a flush.
inline constexpr std::uint32_t kFlushKeyBit = 0x80000000u;
struct SuitFieldKeyTable {
    std::uint32_t key[8192];
    constexpr SuitFieldKeyTable() : key() {
        for (unsigned field = 0; field < 8192; ++field) {
            key[field] =
                rankKeyByMask[field] | (__builtin_popcount(field) >= 5 ? kFlushKeyBit : 0u);
        }
    }
};
alignas(64) inline constexpr SuitFieldKeyTable kSuitFieldKeys;
static_assert(4 * rankKey(12) + 3 * rankKey(11) < kFlushKeyBit,
              "the rank key of seven cards leaves bit 31 free");

// Flush strength of exactly seven cards that hold one; out of line, as few hands take it.
std::uint64_t evaluateSevenFlush(CardMask cards);

// Strength of exactly seven cards, read in its full form: four table reads (one a suit) give the
// rank key and the flush test, the hash and a small table of distinct strengths give the strength.
inline std::uint64_t evaluateSeven(CardMask cards) {
    assert(__builtin_popcountll(cards) == 7 && (cards & ~kAllCardsMask) == 0);
    const std::uint32_t key =
        kSuitFieldKeys.key[suitField(cards, 0)] + kSuitFieldKeys.key[suitField(cards, 1)] +
        kSuitFieldKeys.key[suitField(cards, 2)] + kSuitFieldKeys.key[suitField(cards, 3)];
    if (__builtin_expect((key & kFlushKeyBit) != 0, 0)) return evaluateSevenFlush(cards);
    return strengthsByClass[hashStrengthClasses[rankHashPosition(key)]];
}

}  // namespace detail

inline std::uint64_t evaluateBoard(CardMask cards, unsigned numberOfCards) {
    const CardMask valid = cards & kAllCardsMask;
    if (__builtin_expect(numberOfCards == 7 && __builtin_popcountll(valid) == 7, 1))
        return detail::evaluateSeven(valid);
    return detail::evaluateOtherCardCounts(cards, numberOfCards);
}

}  // namespace backend::intensiveCalculations
