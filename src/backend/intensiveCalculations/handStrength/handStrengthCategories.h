#pragma once

// Hand-strength categories: how a two-card hand hits a board, as one 64-bit flag word.
//
// evaluateHandInDetail gives the made-hand part (high card up to straight flush with its
// details and the overcard word), evaluateBoardForDraws the draw part; a hand's flag word is
// always the OR of the two (getHandStrengthFlags). A category is a HandStrengthKey: the bits a
// word must all hold and the bits it must not hold.
//
// The bit numbers are a stored format: category schemas keep add and exclude words as plain
// numbers. Never renumber them.
//
// Every function here is pure, allocates nothing and may run on any thread.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/rankMaskTables.h"

namespace backend::intensiveCalculations {

// Bit positions of the flag word.
enum class HandStrengthBit : int {
    StraightFlush = 0,
    FourOfAKind = 1,
    FullHouse = 2,
    Flush = 3,
    Straight = 4,
    ThreeOfAKind = 5,
    TwoPair = 6,
    Pair = 7,
    Highcard = 8,
    Rank1 = 9,   // nut flush, top pair, best two pair
    Rank2 = 10,  // second-nut flush, second pair, second two pair
    Rank3 = 11,  // third-nut flush, third pair, third two pair
    Rank4 = 12,  // fourth-nut flush
    Rank5 = 13,  // fifth-nut flush
    OnBoard = 14,
    Overpair = 15,
    TwoHoleCards = 16,
    OneHoleCard = 17,
    TopKicker = 18,
    SecondKicker = 19,
    ThirdKicker = 20,
    FlushDrawOneHoleCard = 21,
    PocketPairTwoPair = 22,
    PocketPairMiddle = 23,
    PocketPairUnder = 24,
    FlushDraw = 26,
    OESD = 27,
    GutshotDraw = 28,
    BackdoorFlushDraw = 29,
    BackdoorStraightDraw = 30,
    DrawToNutFlush = 31,
    DrawTo2ndNutFlush = 32,
    DrawTo3rdNutFlush = 33,
    DrawTo4thNutFlush = 34,
    DrawTo5thNutFlush = 35,
    Backdoor2Oesd2Gutshot = 36,
    Backdoor1Oesd2Gutshot = 37,
    Backdoor4Gutshot = 38,
    Backdoor2Gutshot = 39,
    TwoOvercards = 46,
    OneOvercard = 47,
    NoOvercard = 48,
    AceOvercard = 49,
    PocketPairBetween1stAnd2nd = 51,
    PocketPairBetween2ndAnd3rd = 52,
    PocketPairBelow3rd = 53,
    FlushDrawTwoHoleCards = 54,
    StraightDrawOneHoleCard = 55,
    StraightDrawTwoHoleCards = 56,
};

constexpr std::uint64_t flagOf(HandStrengthBit bit) {
    return std::uint64_t{1} << static_cast<int>(bit);
}

// The single-bit flags as words.
namespace handStrengthFlags {
inline constexpr std::uint64_t StraightFlush = 0x1;
inline constexpr std::uint64_t FourOfAKind = 0x2;
inline constexpr std::uint64_t FullHouse = 0x4;
inline constexpr std::uint64_t Flush = 0x8;
inline constexpr std::uint64_t Straight = 0x10;
inline constexpr std::uint64_t ThreeOfAKind = 0x20;
inline constexpr std::uint64_t TwoPair = 0x40;
inline constexpr std::uint64_t Pair = 0x80;
inline constexpr std::uint64_t Highcard = 0x100;
inline constexpr std::uint64_t Rank1 = 0x200;
inline constexpr std::uint64_t Rank2 = 0x400;
inline constexpr std::uint64_t Rank3 = 0x800;
inline constexpr std::uint64_t Rank4 = 0x1000;
inline constexpr std::uint64_t Rank5 = 0x2000;
inline constexpr std::uint64_t OnBoard = 0x4000;
inline constexpr std::uint64_t Overpair = 0x8000;
inline constexpr std::uint64_t TwoHoleCards = 0x10000;
inline constexpr std::uint64_t OneHoleCard = 0x20000;
inline constexpr std::uint64_t TopKicker = 0x40000;
inline constexpr std::uint64_t SecondKicker = 0x80000;
inline constexpr std::uint64_t ThirdKicker = 0x100000;
inline constexpr std::uint64_t FlushDrawOneHoleCard = 0x200000;
inline constexpr std::uint64_t PocketPairTwoPair = 0x400000;
inline constexpr std::uint64_t PocketPairMiddle = 0x800000;
inline constexpr std::uint64_t PocketPairUnder = 0x1000000;
inline constexpr std::uint64_t FlushDraw = 0x4000000;
inline constexpr std::uint64_t OESD = 0x8000000;
inline constexpr std::uint64_t GutshotDraw = 0x10000000;
inline constexpr std::uint64_t BackdoorFlushDraw = 0x20000000;
inline constexpr std::uint64_t BackdoorStraightDraw = 0x40000000;
inline constexpr std::uint64_t DrawToNutFlush = 0x80000000;
inline constexpr std::uint64_t DrawTo2ndNutFlush = 0x100000000;
inline constexpr std::uint64_t DrawTo3rdNutFlush = 0x200000000;
inline constexpr std::uint64_t DrawTo4thNutFlush = 0x400000000;
inline constexpr std::uint64_t DrawTo5thNutFlush = 0x800000000;
inline constexpr std::uint64_t Backdoor2Oesd2Gutshot = 0x1000000000;
inline constexpr std::uint64_t Backdoor1Oesd2Gutshot = 0x2000000000;
inline constexpr std::uint64_t Backdoor4Gutshot = 0x4000000000;
inline constexpr std::uint64_t Backdoor2Gutshot = 0x8000000000;
inline constexpr std::uint64_t TwoOvercards = 0x400000000000;
inline constexpr std::uint64_t OneOvercard = 0x800000000000;
inline constexpr std::uint64_t NoOvercard = 0x1000000000000;
inline constexpr std::uint64_t AceOvercard = 0x2000000000000;
inline constexpr std::uint64_t PocketPairBetween1stAnd2nd = 0x8000000000000;
inline constexpr std::uint64_t PocketPairBetween2ndAnd3rd = 0x10000000000000;
inline constexpr std::uint64_t PocketPairBelow3rd = 0x20000000000000;
inline constexpr std::uint64_t FlushDrawTwoHoleCards = 0x40000000000000;
inline constexpr std::uint64_t StraightDrawOneHoleCard = 0x80000000000000;
inline constexpr std::uint64_t StraightDrawTwoHoleCards = 0x100000000000000;

// The made-hand categories (exactly one of them in every evaluateHandInDetail result).
inline constexpr std::uint64_t MadeHandMask = 0x1FF;
// The overcard word (exactly one of bits 46 to 48, with bit 49 beside 46 or 47).
inline constexpr std::uint64_t OvercardMask = 0x3C00000000000;
// Every bit evaluateHandInDetail can set, and every bit evaluateBoardForDraws can set.
inline constexpr std::uint64_t MadeHandPartMask =
    0x1FFFFF | std::uint64_t{0x7} << 22 | std::uint64_t{0xF} << 46 | std::uint64_t{0x7} << 51;
inline constexpr std::uint64_t DrawPartMask =
    std::uint64_t{1} << 21 | std::uint64_t{0x3FFF} << 26 | std::uint64_t{0x7} << 54;
}  // namespace handStrengthFlags

static_assert(handStrengthFlags::Backdoor2Gutshot == flagOf(HandStrengthBit::Backdoor2Gutshot));
static_assert(handStrengthFlags::StraightDrawTwoHoleCards ==
              flagOf(HandStrengthBit::StraightDrawTwoHoleCards));
static_assert((handStrengthFlags::MadeHandPartMask & handStrengthFlags::DrawPartMask) == 0);

// A category of hands: a flag word f lies in it when (f & add) == add and (f & exclude) == 0.
// The custom label travels with the key; comparisons ignore it.
struct HandStrengthKey {
    std::uint64_t add = 0;
    std::uint64_t exclude = 0;
    std::string customLabel;

    HandStrengthKey() = default;
    HandStrengthKey(std::uint64_t addBits, std::uint64_t excludeBits, std::string label = {})
        : add(addBits), exclude(excludeBits), customLabel(std::move(label)) {}

    bool matches(std::uint64_t flags) const {
        return (flags & add) == add && (flags & exclude) == 0;
    }

    bool operator==(const HandStrengthKey& o) const { return add == o.add && exclude == o.exclude; }
    bool operator!=(const HandStrengthKey& o) const { return !(*this == o); }
    bool operator<(const HandStrengthKey& o) const {
        return add != o.add ? add < o.add : exclude < o.exclude;
    }
    // Both words of the argument are ORed / ANDed in; this key's label stays.
    HandStrengthKey& operator|=(const HandStrengthKey& o) {
        add |= o.add;
        exclude |= o.exclude;
        return *this;
    }
    HandStrengthKey& operator&=(const HandStrengthKey& o) {
        add &= o.add;
        exclude &= o.exclude;
        return *this;
    }
    // Both words complemented, empty label.
    HandStrengthKey operator~() const { return HandStrengthKey(~add, ~exclude); }
};

// New keys with empty labels.
inline HandStrengthKey operator|(const HandStrengthKey& a, const HandStrengthKey& b) {
    return HandStrengthKey(a.add | b.add, a.exclude | b.exclude);
}
inline HandStrengthKey operator&(const HandStrengthKey& a, const HandStrengthKey& b) {
    return HandStrengthKey(a.add & b.add, a.exclude & b.exclude);
}

// ----- Draw tables -----

// Six constant tables indexed by a 13-bit rank mask, each entry 0 or 1 (see drawTables.cpp for
// the rules they are generated from).
extern const RankMaskTable oesdByMask;
extern const RankMaskTable gutshotByMask;
extern const RankMaskTable backdoorStraight1ByMask;
extern const RankMaskTable backdoorStraight2ByMask;
extern const RankMaskTable backdoorStraight3ByMask;
extern const RankMaskTable backdoorStraight4ByMask;

// Level flags: flush-draw levels 1 to 5, made-flush levels 1 to 5 and kicker levels 1 to 3;
// index 0 and every other level map to no flag.
inline constexpr std::array<std::uint64_t, 6> kFlushDrawLevelFlags = {
    0, 0x80000000, 0x100000000, 0x200000000, 0x400000000, 0x800000000};
inline constexpr std::array<std::uint64_t, 6> kFlushLevelFlags = {0,     0x200,  0x400,
                                                                  0x800, 0x1000, 0x2000};
inline constexpr std::array<std::uint64_t, 4> kKickerLevelFlags = {0, 0x40000, 0x80000, 0x100000};

// ----- Classification -----

// The made-hand part of the flag word of a two-card hand (sharing no card with the board) on a
// board of boardCardCount cards (0 to 5).
std::uint64_t evaluateHandInDetail(std::uint64_t board, std::uint64_t hand,
                                   unsigned int boardCardCount);

// The draw part of the flag word; cards is board | hand. Seven cards (a river) give 0.
std::uint64_t evaluateBoardForDraws(std::uint64_t cards, std::uint64_t hand);

// The whole flag word: evaluateHandInDetail | evaluateBoardForDraws.
inline std::uint64_t getHandStrengthFlags(std::uint64_t board, std::uint64_t hand,
                                          unsigned int boardCardCount) {
    return evaluateHandInDetail(board, hand, boardCardCount) |
           evaluateBoardForDraws(board | hand, hand);
}

// The steps of the classification as small functions.
std::uint64_t getBackdoorStraightDraw(int allRanks, int boardRanks, int handRanks);
std::uint64_t getFlushDrawCardNumber(int boardSuitCount);
std::uint64_t getFlushdrawStrength(int suitCards, int boardSuitCards);
std::uint64_t getFlushStrength(int topFiveOfSuit, int boardSuitCards);
std::uint64_t getAceOver(int allRanks, int boardRanks);
std::uint64_t getKickerValue(unsigned int kicker, unsigned int boardRanks);

}  // namespace backend::intensiveCalculations
