#pragma once

// Suit-canonical keys of two hands on a flop.
//
// createUniqueHand gives the key of the heads-up flop cache: the two hands' rank sets and their
// suit-relation class. createSuits gives the 14-bit suit pattern of two hands and a flop, and
// uniqueSuitsHUForBoard maps each pattern onto the representative of its class under
// relabelling of suits.

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace backend::intensiveCalculations {

// Flop cache key: bits 0 to 12 the rank set of hand 1, bits 13 to 25 the rank set of hand 2,
// bits 26 to 31 the suit-relation class (two's complement, -1 as 63); a class from 32 up, like -1,
// also sets bits 32 to 63. Keys are only comparable among hand pairs on one flop.
std::uint64_t createUniqueHand(std::uint64_t hand1, std::uint64_t hand2, std::uint64_t flop);

// The bits from 26 up of a flop cache key for a suit-relation class.
constexpr std::uint64_t flopCacheKeyClassBits(int ruleIdx) {
    const std::uint64_t field = (static_cast<std::uint64_t>(static_cast<unsigned>(ruleIdx)) & 0x3F)
                                << 26;
    return (field & (std::uint64_t{1} << 31)) ? field | 0xFFFFFFFF00000000ULL : field;
}

// The flop cache keys of hand pairs on one flop, equal to createUniqueHand's. The suit-relation
// class reads only, for each hand, the suits of its higher and its lower card (a pair's two suits)
// and whether it is a pair, besides the flop; so it is found once per combination of the two
// hands' suit codes and looked up after that.
class FlopCacheKeys {
public:
    explicit FlopCacheKeys(std::uint64_t flop);

    // 0 to 31: the suit of the hand's higher card, of its lower card times 4 (a pair's two suits
    // in ascending order), 16 for a pair. The hand must hold two cards.
    static int suitCode(std::uint64_t hand);

    // The suit-relation class of the two hands on the flop (findRuleIdx...).
    int ruleIdx(std::uint64_t hand1, std::uint64_t hand2) {
        return ruleIdxOfCodes(suitCode(hand1), suitCode(hand2), hand1, hand2);
    }
    // The same with the hands' suit codes given.
    int ruleIdxOfCodes(int code1, int code2, std::uint64_t hand1, std::uint64_t hand2) {
        std::int8_t& rule = rules_[static_cast<std::size_t>(code1 | code2 << 5)];
        if (rule == kUnknown) rule = static_cast<std::int8_t>(findRule(hand1, hand2));
        return rule;
    }
    // createUniqueHand(hand1, hand2, flop).
    std::uint64_t key(std::uint64_t hand1, std::uint64_t hand2);

private:
    static constexpr std::int8_t kUnknown = -128;
    int findRule(std::uint64_t hand1, std::uint64_t hand2) const;

    std::uint64_t flop_;
    bool repeatsSuit_;
    std::array<std::int8_t, 1024> rules_;
};

// Suit-pattern key: seven 2-bit suit numbers (d 0, h 1, s 2, c 3), field i in bits 2i and 2i+1.
// Fields 0 and 1: hand 1's higher and lower card (a pair's two suits in ascending order); fields
// 2 and 3: hand 2 likewise; fields 4 to 6: the flop's cards by descending rank, equal ranks in
// ascending suit order. With lookup true, the entry of uniqueSuitsHUForBoard for that key.
int createSuits(std::uint64_t hand1, std::uint64_t hand2, std::uint64_t flop, bool lookup);

namespace detail {
// The suit pattern with its suit numbers relabelled in order of first appearance, field 0 first.
constexpr int relabelSuitPattern(int key) {
    int mapping[4] = {-1, -1, -1, -1};
    int next = 0;
    int result = 0;
    for (int field = 0; field < 7; ++field) {
        const int suit = (key >> (2 * field)) & 3;
        if (mapping[suit] < 0) mapping[suit] = next++;
        result |= mapping[suit] << (2 * field);
    }
    return result;
}
constexpr std::array<std::int16_t, 16384> makeUniqueSuitsTable() {
    std::array<std::int16_t, 16384> table{};
    for (int key = 0; key < 16384; ++key)
        table[key] = static_cast<std::int16_t>(relabelSuitPattern(key));
    return table;
}
}  // namespace detail

// For every suit-pattern key, the representative of its class under relabelling of suits
// (715 distinct values).
inline constexpr std::array<std::int16_t, 16384> uniqueSuitsHUForBoard =
    detail::makeUniqueSuitsTable();

// Relabels the suit characters of a non-separated card text in order of first appearance (d, h,
// s, c): AsKs7h2c9s5h becomes AdKd7h2s9d5h.
std::string convertTwoHandBoardStringSuits(const std::string& cards);

// Developer generator: derives uniqueSuitsHUForBoard from random hands on every flop of three
// ranks and writes it as C++ source to outputPath. Progress and errors go to log. Returns false,
// with a message, when the derivation meets an inconsistency or the file cannot be written.
bool createUniqueSuitLookup(const std::string& outputPath, std::ostream& log);

}  // namespace backend::intensiveCalculations
