// Suit-pattern keys, their canonical table, the flop cache key and the table generator.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/suitRules/suitCanonicalKeys.h"
#include "backend/intensiveCalculations/suitRules/suitRelationLookups.h"
#include "support/engineTestSupport.h"

namespace ic = backend::intensiveCalculations;

namespace {

using namespace engineTest;

// Relabelling of a suit pattern written out field by field, without the table's code.
int relabelled(int key) {
    int suits[7];
    for (int i = 0; i < 7; ++i) suits[i] = (key >> (2 * i)) & 3;
    std::string order;  // suits in order of first appearance
    int result = 0;
    for (int i = 0; i < 7; ++i) {
        const char s = static_cast<char>('0' + suits[i]);
        if (order.find(s) == std::string::npos) order += s;
        result += static_cast<int>(order.find(s)) << (2 * i);
    }
    return result;
}

}  // namespace

TEST(SuitPatternKeys, WorkedExamples) {
    const struct {
        const char *hand1, *hand2, *flop;
        int key, value;
    } examples[] = {
        {"AhKd", "7c7s", "9d5h5c", 13537, 12772},
        {"AsKs", "QhJh", "Tc9c2d", 3930, 14928},
        {"AdKd", "QdJd", "Td9d2d", 0, 0},
    };
    for (const auto& e : examples) {
        EXPECT_EQ(ic::createSuits(cards(e.hand1), cards(e.hand2), cards(e.flop), false), e.key);
        EXPECT_EQ(ic::createSuits(cards(e.hand1), cards(e.hand2), cards(e.flop), true), e.value);
    }
    // A pair's suits in ascending order, a paired flop's equal ranks likewise.
    EXPECT_EQ(ic::createSuits(cards("7c7d"), cards("AsKh"), cards("5c9s5h"), false),
              0 | 3 << 2 | 2 << 4 | 1 << 6 | 2 << 8 | 1 << 10 | 3 << 12);
}

TEST(SuitPatternKeys, TableIsTheRelabellingOfEveryKey) {
    const auto& table = ic::uniqueSuitsHUForBoard;
    ASSERT_EQ(table.size(), 16384u);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 5460);
    std::set<int> values;
    for (int key = 0; key < 16384; ++key) {
        ASSERT_EQ(table[key], relabelled(key)) << key;
        ASSERT_EQ(table[table[key]], table[key]) << key;
        values.insert(table[key]);
    }
    EXPECT_EQ(values.size(), 715u);
}

TEST(SuitPatternKeys, RelabelledCardTextsGiveTheTableValue) {
    // Hand 1, hand 2 and a flop of three ranks, each written from its highest card down.
    const char* texts[] = {"AhKdQsJc9h6d3s", "AcKcQdJd9s6h3c", "7s2hAdKc9c6c3c", "AdKdQdJdTd9d8d"};
    for (const char* text : texts) {
        const std::string t = text;
        const std::string r = ic::convertTwoHandBoardStringSuits(t);
        const int key = ic::createSuits(cards(t.substr(0, 4)), cards(t.substr(4, 4)),
                                        cards(t.substr(8, 6)), false);
        const int value = ic::createSuits(cards(r.substr(0, 4)), cards(r.substr(4, 4)),
                                          cards(r.substr(8, 6)), false);
        EXPECT_EQ(ic::uniqueSuitsHUForBoard[key], value) << text;
    }
}

TEST(SuitPatternKeys, ConvertsSuitsInOrderOfFirstAppearance) {
    EXPECT_EQ(ic::convertTwoHandBoardStringSuits("AsKs7h2c9s5h"), "AdKd7h2s9d5h");
    EXPECT_EQ(ic::convertTwoHandBoardStringSuits("QcJh9h2s"), "QdJh9h2s");
    EXPECT_EQ(ic::convertTwoHandBoardStringSuits("2c3s4h5d"), "2d3h4s5c");
    EXPECT_EQ(ic::convertTwoHandBoardStringSuits(""), "");
}

TEST(FlopCacheKey, LayoutOfRankSetsAndClass) {
    const std::uint64_t key = ic::createUniqueHand(cards("AhKd"), cards("7c7s"), cards("9d5h5c"));
    EXPECT_EQ(key & 0x1FFF, 0x1800u);
    EXPECT_EQ((key >> 13) & 0x1FFF, 1u << 5);
    // A rainbow flop; both hands have two suits: class 36, which also sets bits 32 to 63.
    EXPECT_EQ(ic::findRuleIdxForHandsAndBoardRainbow(cards("AhKd"), cards("7c7s"), cards("9d5h5c")),
              36);
    EXPECT_EQ(key >> 26, 0xFFFFFFFF00000000ULL >> 26 | 36);

    // Classes below 32 leave bits 32 to 63 clear; from 32 up, and -1, they are all set.
    EXPECT_EQ(ic::flopCacheKeyClassBits(0), 0u);
    EXPECT_EQ(ic::flopCacheKeyClassBits(31), 31ULL << 26);
    EXPECT_EQ(ic::flopCacheKeyClassBits(36), 0xFFFFFFFF00000000ULL | (36ULL << 26));
    EXPECT_EQ(ic::flopCacheKeyClassBits(57), 0xFFFFFFFF00000000ULL | (57ULL << 26));
    EXPECT_EQ(ic::flopCacheKeyClassBits(-1), 0xFFFFFFFFFC000000ULL);
    EXPECT_EQ(ic::createUniqueHand(0, cards("QsJs"), cards("9h6d3s")),
              0xFFFFFFFFFC000000ULL | (std::uint64_t{0x0600} << 13));
}

TEST(FlopCacheKey, PicksTheLookupByTheFlopsSuits) {
    const struct {
        const char *hand1, *hand2, *flop;
        bool repeated;
    } cases[] = {
        {"AcKd", "QdJh", "9c6c3s", true},  // clubs is the repeated suit
        {"AdKh", "QdJh", "9c6c3s", true},  {"AhKh", "QhJh", "2h5h9h", true},  // monotone
        {"AhKh", "QdJd", "9h6d3s", false},                                    // rainbow
        {"AhKh", "QsJs", "7h7d2s", false},                                    // paired rainbow
    };
    for (const auto& c : cases) {
        const std::uint64_t h1 = cards(c.hand1), h2 = cards(c.hand2), flop = cards(c.flop);
        const int rule = c.repeated ? ic::findRuleIdxForHandsAndBoardNoRainbow(h1, h2, flop)
                                    : ic::findRuleIdxForHandsAndBoardRainbow(h1, h2, flop);
        EXPECT_EQ(ic::createUniqueHand(h1, h2, flop), ic::rankSet(h1) |
                                                          (std::uint64_t{ic::rankSet(h2)} << 13) |
                                                          ic::flopCacheKeyClassBits(rule))
            << c.hand1 << " " << c.hand2 << " " << c.flop;
    }
    // The clubs example: two different classes, 55 and 57.
    EXPECT_NE(ic::createUniqueHand(cards("AcKd"), cards("QdJh"), cards("9c6c3s")),
              ic::createUniqueHand(cards("AdKh"), cards("QdJh"), cards("9c6c3s")));
}

// The table of classes by the hands' suit codes gives createUniqueHand's key for every ordered
// pair of disjoint hands off the flop, on flops of every suit and rank texture.
TEST(FlopCacheKey, TableOfSuitCodesGivesTheKeyOfEveryPair) {
    std::vector<std::uint64_t> hands;
    for (int first = 0; first < 52; ++first)
        for (int second = first + 1; second < 52; ++second)
            hands.push_back(std::uint64_t{1} << first | std::uint64_t{1} << second);
    for (const char* flop :
         {"Kh9s4c", "Kh9h4c", "Th9h8h", "9h9d4c", "9h9s4s", "7c7d7h", "Ad5d2s"}) {
        SCOPED_TRACE(flop);
        const std::uint64_t board = cards(flop);
        ic::FlopCacheKeys keys(board);
        long differences = 0;
        for (const std::uint64_t h1 : hands) {
            if (h1 & board) continue;
            for (const std::uint64_t h2 : hands) {
                if ((h2 & board) || (h1 & h2)) continue;
                differences += keys.key(h1, h2) != ic::createUniqueHand(h1, h2, board);
            }
        }
        EXPECT_EQ(differences, 0);
    }
    // Suit codes: the higher card's suit, the lower card's suit times 4, 16 for a pair (its two
    // suits in ascending order).
    EXPECT_EQ(ic::FlopCacheKeys::suitCode(cards("AhKd")), 1 | 0 << 2);
    EXPECT_EQ(ic::FlopCacheKeys::suitCode(cards("2cKs")), 2 | 3 << 2);
    EXPECT_EQ(ic::FlopCacheKeys::suitCode(cards("7c7h")), 1 | 3 << 2 | 16);
}

namespace {

class TempFolder {
public:
    TempFolder() {
        char dir[] = "/tmp/uniqueSuitsXXXXXX";
        dir_ = mkdtemp(dir);
    }
    ~TempFolder() {
        std::remove((dir_ + "/table.h").c_str());
        rmdir(dir_.c_str());
    }
    std::string file() const { return dir_ + "/table.h"; }
    std::string missing() const { return dir_ + "/no-folder/table.h"; }

private:
    std::string dir_;
};

}  // namespace

TEST(UniqueSuitLookupGeneratorOutput, IsReportedWhenItCannotBeOpenedBeforeDeriving) {
    TempFolder folder;
    std::ostringstream log;
    EXPECT_FALSE(ic::createUniqueSuitLookup(folder.missing(), log));
    EXPECT_NE(log.str().find("Cannot open"), std::string::npos);
}
