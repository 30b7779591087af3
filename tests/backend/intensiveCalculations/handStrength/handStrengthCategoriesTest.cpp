/*
 * Checks the hand classification bits, the range-key operators and the straight draw tables, first
 * on fixed examples and then on random deals. The fixed tests pin exact words, ranks and table
 * entries. The property tests recompute the same answers by plain counting of ranks, suits and
 * unseen cards, then compare them with evaluateHandInDetail, evaluateBoardForDraws and
 * evaluateBoard. Cards are bits in a 52-bit set where bit = suit * 13 + rank, and rank sets are
 * 13-bit masks from the two at bit 0 to the ace at bit 12.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/evaluator.h"
#include "backend/intensiveCalculations/handStrength/handStrengthCategories.h"
#include "support/engineTestSupport.h"

using namespace backend::intensiveCalculations;
namespace hf = backend::intensiveCalculations::handStrengthFlags;

namespace {

using namespace engineTest;

// Each card takes two characters, so half the text length is the number of board cards: "Kh7d2c"
// has six characters and gives 3.
std::uint64_t flagsOf(const std::string& board, const std::string& hand) {
    return getHandStrengthFlags(cards(board), cards(hand), static_cast<unsigned>(board.size() / 2));
}

// A rank's position in the string is its bit number, so "A-7-5-4" sets bits 12, 5, 3 and 2 and
// gives 0x102C. The text may hold only these rank letters and dashes, because find returns npos
// for anything else and that is no valid shift count.
int rankSetOf(const std::string& text) {  // "A-7-5-4"
    const std::string ranks = "23456789TJQKA";
    int m = 0;
    for (char c : text)
        if (c != '-') m |= 1 << ranks.find(c);
    return m;
}

// The expected word is compared for equality, so an extra bit fails a case just as a missing one
// does.
struct FlagCase {
    std::string board, hand;
    std::uint64_t expected;
};

}  // namespace

// Every flag word listed for the category vocabulary, as the OR of both functions.
TEST(HandStrengthCategories, FlagWordsOfKnownHands) {
    // The low nine bits name the made hand in the order categoryOf uses below: 0x80 is bit 7, one
    // pair, and 0x100 is bit 8, high card. Draw bits share the word, which is why the 6s6c entry
    // is written as a made part OR a draw part.
    const std::vector<FlagCase> cases = {
        {"Kh7d2c", "AsKd", 0x2800000040280},
        {"Kh7d2c", "QsQd", 0x9000000000080},
        {"Kh7d2c", "5s5d", 0x11000000000080},
        {"Kh7d2c", "7s7c", 0x1000000010020},
        {"KhKd2c", "Ks5c", 0x1000000020020},
        {"Kh7d2c", "Ks7c", 0x1000000010240},
        {"Kh7d2c", "7c2s", 0x1000000010840},
        {"Kh7d2cQs", "Qd2s", 0x1000000010040},
        {"9h8h2c", "AhKh", 0x42400084000100},
        {"9h8h2c", "QhJh", 0x140400014000100},
        {"Th9h2c", "8h7h", 0x14100000C000100},
        {"9h8h2c", "6h5c", 0x101000030200100},
        {"Qh9h4c", "Jh8c", 0x101000230200100},
        {"AhKhQh5d2c", "9h3h", 0x1000000000808},
        {"AhKh5h4h2c", "Jh3d", 0x1000000000408},
        {"6h5d2c", "4s3s", 0x1000000000010},
        {"7h7d7cKs2h", "AdQs", 0x2800000060020},
        {"8d8h5c", "KsKc", 0x1000000408040},
        {"8d8h5c", "6s6c", 0x1000000C00040 | 0x80002040000000},
        {"8d8h5c", "3s3c", 0x1000001400040},
        {"QdQhJc2s2c", "5s5h", 0x1000000C00040},
        {"7h7d7cKsKh", "Ad2s", 0x2800000000004},
        {"2d5d9hQc", "4dTd", 0xC1008804000100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(flagsOf(c.board, c.hand), c.expected)
            << c.hand << " on " << c.board << ": got 0x" << std::hex << flagsOf(c.board, c.hand);
    }
    // The made-hand part of the 6s6c case alone.
    EXPECT_EQ(evaluateHandInDetail(cards("8d8h5c"), cards("6s6c"), 3), 0x1000000C00040u);
}

TEST(HandStrengthCategories, DrawsEndOnTheRiverAndBackdoorsOnTheTurn) {
    // Four hearts and A-2-3-4 would both be draws with a card to come. Seven known cards mean the
    // river is out, so the whole word must be 0.
    EXPECT_EQ(evaluateBoardForDraws(cards("9h8h2c3d4s") | cards("AhKh"), cards("AhKh")), 0u);
    // The seed is fixed and the raw output is reduced with % 52, so each run sees the same cards
    // and a failure can be repeated.
    std::mt19937_64 rng(11);
    for (int i = 0; i < 20000; ++i) {
        // Six cards are a turn board and two hole cards together. A repeated card adds no bit, so
        // the loop goes on until six different ones are set.
        std::uint64_t all = 0;
        while (__builtin_popcountll(all) < 6) all |= std::uint64_t{1} << (rng() % 52);
        // The hand has to be a subset of the six cards. A random card outside them is masked to
        // zero and simply drawn again.
        std::uint64_t hand = 0;
        while (__builtin_popcountll(hand) < 2) hand |= all & (std::uint64_t{1} << (rng() % 52));
        const std::uint64_t draws = evaluateBoardForDraws(all, hand);
        ASSERT_EQ(draws & (hf::BackdoorFlushDraw | hf::BackdoorStraightDraw), 0u);
        // Bits 36 to 39 may appear only together with FlushDraw.
        if (draws & 0xF000000000) {
            ASSERT_NE(draws & hf::FlushDraw, 0u);
        }
    }
}

TEST(HandStrengthCategories, SmallFunctions) {
    // In a four-card flush draw, three suited board cards leave one for the hand and two leave
    // two. An argument of 0 also gives the two-card flag.
    EXPECT_EQ(getFlushDrawCardNumber(3), hf::FlushDrawOneHoleCard);
    EXPECT_EQ(getFlushDrawCardNumber(2), hf::FlushDrawTwoHoleCards);
    EXPECT_EQ(getFlushDrawCardNumber(0), hf::FlushDrawTwoHoleCards);
    // The first set is hand and board together, the second the board alone. The ace must be in the
    // first and missing from the second, so an ace on the board gives 0.
    EXPECT_EQ(getAceOver(rankSetOf("A-7-2"), rankSetOf("7-2")), hf::AceOvercard);
    EXPECT_EQ(getAceOver(rankSetOf("A-7-2"), rankSetOf("A-2")), 0u);
    EXPECT_EQ(getAceOver(rankSetOf("K-7-2"), rankSetOf("7-2")), 0u);
    // Kickers: an ace always; king, queen, jack, ten by their level among unseen ranks.
    EXPECT_EQ(getKickerValue(0x1000, rankSetOf("K-7-2")), hf::TopKicker);
    // The first argument is a single rank bit: 0x800 is the king, 0x400 the queen, 0x100 the ten.
    // The level is one more than the number of higher ranks absent from the set. A ten with A-K
    // seen has the queen and jack above it and is third; with only the ace seen it would be
    // fourth, which gives 0.
    EXPECT_EQ(getKickerValue(0x800, rankSetOf("A-7-2")), hf::TopKicker);
    EXPECT_EQ(getKickerValue(0x800, rankSetOf("Q-7-2")), hf::SecondKicker);
    EXPECT_EQ(getKickerValue(0x400, rankSetOf("A-K-2")), hf::TopKicker);
    EXPECT_EQ(getKickerValue(0x100, rankSetOf("A-K-Q")), hf::SecondKicker);
    EXPECT_EQ(getKickerValue(0x100, rankSetOf("A-K-2")), hf::ThirdKicker);
    EXPECT_EQ(getKickerValue(0x100, rankSetOf("A-2-3")), 0u);
    EXPECT_EQ(getKickerValue(0x80, rankSetOf("A-K-Q-J-T")), 0u);  // nine: never
    EXPECT_EQ(getKickerValue(0, rankSetOf("A-K-Q")), 0u);
    // Flush strength: the best hole card among the suit's five best.
    EXPECT_EQ(getFlushStrength(rankSetOf("A-K-Q-9-3"), rankSetOf("A-K-Q")), hf::Rank3);
    EXPECT_EQ(getFlushStrength(rankSetOf("A-K-Q-J-9"), rankSetOf("A-K-Q-J-9")), hf::OnBoard);
    // The best hole card is the seven, with 8, T, J, Q, K and A missing above it. Six missing
    // ranks make level 7, which has no flag.
    EXPECT_EQ(getFlushStrength(rankSetOf("9-7-5-3-2"), rankSetOf("9-5-3")), 0u);  // level 7
    EXPECT_EQ(getFlushdrawStrength(rankSetOf("A-K-9-8"), rankSetOf("9-8")), hf::DrawToNutFlush);
    // The hole cards are the ten and the four. Above the ten the J, Q, K and A are missing, so it
    // draws to the fifth-best flush.
    EXPECT_EQ(getFlushdrawStrength(rankSetOf("T-5-4-2"), rankSetOf("5-2")), hf::DrawTo5thNutFlush);
    EXPECT_EQ(getFlushdrawStrength(rankSetOf("9-8-6"), rankSetOf("9-8")), 0u);
    // Backdoor straight classes with the hole-card bit.
    EXPECT_EQ(getBackdoorStraightDraw(rankSetOf("8-6-5"), rankSetOf("8-5"), rankSetOf("6")),
              hf::Backdoor1Oesd2Gutshot | hf::StraightDrawOneHoleCard);
    EXPECT_EQ(getBackdoorStraightDraw(rankSetOf("K-6-5-4"), rankSetOf("K-6"), rankSetOf("5-4")),
              hf::Backdoor2Oesd2Gutshot | hf::StraightDrawTwoHoleCards);
    EXPECT_EQ(getBackdoorStraightDraw(rankSetOf("A-K-9-8"), rankSetOf("9-8"), rankSetOf("A-K")),
              0u);
}

// Comparison and combination work on the add and exclude words. The compound operators keep the
// left side's label, while ~ and | return a key with an empty one.
TEST(HandStrengthCategories, KeyOperatorsIgnoreTheLabel) {
    const HandStrengthKey a(0x80, 0x200, "mine");
    const HandStrengthKey b(0x80, 0x200, "other");
    const HandStrengthKey c(0x80, 0x400);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a != c);
    // The add words are equal here, so the exclude words decide: 0x200 is below 0x400.
    EXPECT_TRUE(a < c);
    EXPECT_FALSE(c < a);
    EXPECT_TRUE(HandStrengthKey(0x40, ~0ull) < HandStrengthKey(0x80, 0));  // add decides first
    HandStrengthKey d = a;
    d |= HandStrengthKey(0x1, 0x2, "x");
    EXPECT_EQ(d.add, 0x81u);
    EXPECT_EQ(d.exclude, 0x202u);
    EXPECT_EQ(d.customLabel, "mine");
    // Both words are masked separately: 0x81 & 0x1 leaves 0x1, and 0x202 & 0x200 leaves 0x200.
    d &= HandStrengthKey(0x1, 0x200);
    EXPECT_EQ(d.add, 0x1u);
    EXPECT_EQ(d.exclude, 0x200u);
    EXPECT_EQ(d.customLabel, "mine");
    const HandStrengthKey e = ~a;
    EXPECT_EQ(e.add, ~0x80ull);
    EXPECT_EQ(e.exclude, ~0x200ull);
    EXPECT_TRUE(e.customLabel.empty());
    const HandStrengthKey o = a | c;
    EXPECT_EQ(o.add, 0x80u);
    EXPECT_EQ(o.exclude, 0x600u);
    EXPECT_TRUE(o.customLabel.empty());
    EXPECT_EQ((a & c).exclude, 0u);
    // Membership.
    EXPECT_TRUE(HandStrengthKey().matches(0));
    // A key matches when all its add bits are set and none of its exclude bits are. The first word
    // has 0x80 and nothing excluded. The second has 0x80 too, but its 0x200 lies within 0xCE00, so
    // it fails.
    EXPECT_TRUE(HandStrengthKey(0x80, 0x3800000000CE00).matches(0x1000000000080));
    EXPECT_FALSE(HandStrengthKey(0x80, 0x3800000000CE00).matches(0x2800000040280));
    EXPECT_TRUE(HandStrengthKey(0x20020, 0x1C0000).matches(0x1000000020020));
    // 0x60020 contains the required 0x20020, but also 0x40000, which is one of the bits in
    // 0x1C0000.
    EXPECT_FALSE(HandStrengthKey(0x20020, 0x1C0000).matches(0x2800000060020));
}

TEST(DrawTables, RuleExamples) {
    const auto in = [](const RankMaskTable& t, const char* set) { return t[rankSetOf(set)] == 1; };
    // Two different ranks must complete a straight without relying on the wheel ace. That includes
    // double gutshots: 9-7-6-5-3 is filled by the eight or by the four.
    for (const char* set : {"6-5-4-3", "9-7-6-5-3", "K-Q-J-T", "9-8-7-6", "Q-J-T-9"}) {
        EXPECT_TRUE(in(oesdByMask, set)) << set;
        EXPECT_FALSE(in(gutshotByMask, set)) << set;
    }
    // These seven sets have two outs as well, yet belong to the gutshot table. 9-8-6-5-3-2 takes a
    // seven or a four. They are the shapes isSplitSix recognises further down.
    for (const char* set : {"9-8-6-5-3-2", "T-9-7-6-4-3", "J-T-8-7-5-4", "Q-J-9-8-6-5",
                            "K-Q-T-9-7-6", "A-K-J-T-8-7", "8-7-5-4-2-A"}) {
        EXPECT_FALSE(in(oesdByMask, set)) << set;
        EXPECT_TRUE(in(gutshotByMask, set)) << set;
    }
    // 5-4-3-2 is filled by a six or an ace, but the ace makes only the wheel and does not count
    // towards an open-ended draw.
    for (const char* set : {"5-4-3-2", "A-4-3-2", "A-K-Q-J", "8-6-5-4", "9-8-7-5", "A-K-Q-T"}) {
        EXPECT_TRUE(in(gutshotByMask, set)) << set;
        EXPECT_FALSE(in(oesdByMask, set)) << set;
    }
    // Straights and sets without outs are in neither table.
    for (const char* set : {"6-5-4-3-2", "A-5-4-3-2", "A-K-Q-J-T", "K-9-5-2", "7-6-5"}) {
        EXPECT_FALSE(in(oesdByMask, set)) << set;
        EXPECT_FALSE(in(gutshotByMask, set)) << set;
    }
    const RankMaskTable* classes[4] = {&backdoorStraight1ByMask, &backdoorStraight2ByMask,
                                       &backdoorStraight3ByMask, &backdoorStraight4ByMask};
    // Returns the number of the first table holding the set, or 0 for none. The loop over all
    // masks below shows that no set is in two tables, so the order of the search does not matter.
    const auto classOf = [&](const char* set) {
        for (int k = 0; k < 4; ++k)
            if ((*classes[k])[rankSetOf(set)]) return k + 1;
        return 0;
    };
    const std::vector<std::pair<const char*, int>> backdoors = {
        {"6-5-4", 1},
        {"Q-J-T", 1},
        {"6-4-3", 2},
        {"5-4-3", 2},
        {"K-Q-J", 2},
        {"9-6-5-2", 3},
        {"T-7-6-3", 3},
        {"6-3-2", 4},
        {"5-3-2", 4},
        {"A-K-Q", 4},
        // Fixed classes instead of the rule.
        {"4-3-2", 0},
        {"A-K-Q-2", 0},
        {"8-7-4-3-2", 0},
        {"A-7-5-4", 1},
        {"A-8-7-5-3", 1},
        {"A-7-5-3", 2},
        {"A-T-7-5-3", 2},
        // Six to eight ranks.
        {"9-8-7-4-3-2", 1},
        {"Q-8-7-5-3-2", 2},
        {"J-8-7-4-3-2", 3},
        {"Q-T-7-5-3-2", 4},
        {"Q-9-8-7-4-3-2", 1},
        {"K-Q-J-8-7-4-3-2", 2},
        // Straight draws and straights have no backdoor class.
        {"6-5-4-3", 0},
        {"8-6-5-4", 0},
        {"6-5-4-3-2", 0},
        {"K-Q", 0}};
    for (const auto& [set, expected] : backdoors) EXPECT_EQ(classOf(set), expected) << set;

    // Entries are 0 or 1, the classes exclusive and never beside a straight draw.
    for (int m = 0; m < 8192; ++m) {
        int classesSet = 0;
        for (const RankMaskTable* t : classes) {
            ASSERT_TRUE((*t)[m] == 0 || (*t)[m] == 1);
            classesSet += (*t)[m];
        }
        ASSERT_LE(classesSet, 1) << m;
        ASSERT_LE(oesdByMask[m] + gutshotByMask[m], 1) << m;
        // A set that already has a straight or a one-card straight draw must stay out of all four
        // backdoor tables.
        if (oesdByMask[m] || gutshotByMask[m] || straightHighByMask[m]) {
            ASSERT_EQ(classesSet, 0) << m;
        }
    }
}

// ----- Properties over random hands and boards -----

namespace {

// Independent made-hand category from rank and suit counts: 0 straight flush ... 8 high card.
int categoryOf(std::uint64_t all) {
    // Works from plain counts and shares no table with the code under test, so an error in those
    // tables cannot hide here. The checks run from the strongest category down and the first that
    // holds is returned.
    int rankCount[13] = {}, suitCount[4] = {};
    int suitRanks[4] = {};
    int ranks = 0;
    for (int bit = 0; bit < 52; ++bit) {
        if (!(all >> bit & 1)) continue;
        ++rankCount[bit % 13];
        ++suitCount[bit / 13];
        suitRanks[bit / 13] |= 1 << (bit % 13);
        ranks |= 1 << (bit % 13);
    }
    // The nine windows run from 2-6 up to T-A. The wheel needs its own test because the ace sits
    // at bit 12: 0x100F is the ace with the four lowest ranks.
    const auto hasRun = [](int m) {
        for (int low = 0; low <= 8; ++low)
            if ((m >> low & 0x1F) == 0x1F) return true;
        return (m & 0x100F) == 0x100F;
    };
    // The run is sought within one suit's ranks. A flush and a straight made of different cards
    // must not pass as a straight flush.
    for (int s = 0; s < 4; ++s)
        if (suitCount[s] >= 5 && hasRun(suitRanks[s])) return 0;
    int quads = 0, trips = 0, pairs = 0;
    for (int r = 0; r < 13; ++r) {
        quads += rankCount[r] == 4;
        trips += rankCount[r] == 3;
        pairs += rankCount[r] == 2;
    }
    if (quads) return 1;
    // Seven cards can hold two sets of three, which is also a full house.
    if (trips >= 2 || (trips && pairs)) return 2;
    for (int s = 0; s < 4; ++s)
        if (suitCount[s] >= 5) return 3;
    if (hasRun(ranks)) return 4;
    if (trips) return 5;
    if (pairs >= 2) return 6;
    if (pairs == 1) return 7;
    return 8;
}

// Distinct ranks whose card would complete five consecutive ranks (ace-to-five included) for a
// rank set without a straight; the second count leaves out an ace that completes only the wheel.
void outRanks(int m, int& outs, int& outsWithoutWheelAce) {
    // For 5-4-3-2 the six and the ace both complete a run, so outs is 2. The ace works only
    // through the wheel, so outsWithoutWheelAce is 1.
    outs = outsWithoutWheelAce = 0;
    const auto run = [](int x, bool wheel) {
        for (int low = 0; low <= 8; ++low)
            if ((x >> low & 0x1F) == 0x1F) return true;
        return wheel && (x & 0x100F) == 0x100F;
    };
    for (int r = 0; r < 13; ++r) {
        if (m >> r & 1) continue;
        if (!run(m | 1 << r, true)) continue;
        ++outs;
        if (r != 12 || run(m | 1 << r, false)) ++outsWithoutWheelAce;
    }
}

// Recognises three pairs of neighbouring ranks with one-rank gaps between them. An offset below
// the two wraps to the ace, which happens only for top 6 and gives 8-7-5-4-2-A.
bool isSplitSix(int m) {
    for (int top = 6; top <= 12; ++top) {
        int shape = 0;
        for (int offset : {0, 1, 3, 4, 6, 7}) shape |= 1 << (top - offset >= 0 ? top - offset : 12);
        if (shape == m) return true;
    }
    return false;
}

// 0 none, 1 open-ended, 2 gutshot, from the out ranks.
int straightDrawOf(int m) {
    // outRanks expects a set without a straight, so made straights leave here first.
    if (__builtin_popcount(m) > 6 || straightHighByMask[m]) return 0;
    int outs, strong;
    outRanks(m, outs, strong);
    // Split sixes also have two strong outs, so without this exception they would be expected as
    // open-ended and disagree with the tables.
    if (strong >= 2 && !isSplitSix(m)) return 1;
    return outs ? 2 : 0;
}

// Draws n different cards outside taken. Taken and repeated cards are drawn again, so at least n
// free cards must remain or the loop would not end.
std::uint64_t randomCards(std::mt19937_64& rng, int n, std::uint64_t taken) {
    std::uint64_t result = 0;
    while (__builtin_popcountll(result) < n) {
        const std::uint64_t card = std::uint64_t{1} << (rng() % 52);
        if (!(card & taken)) result |= card;
    }
    return result;
}

}  // namespace

TEST(HandStrengthCategoriesProperty, MadeHandAgreesWithTheEvaluator) {
    std::mt19937_64 rng(2024);
    for (int boardCards : {0, 3, 4, 5}) {
        for (int i = 0; i < 60000; ++i) {
            const std::uint64_t board = randomCards(rng, boardCards, 0);
            const std::uint64_t hand = randomCards(rng, 2, board);
            const std::uint64_t made = evaluateHandInDetail(board, hand, boardCards);
            ASSERT_EQ(made & ~hf::MadeHandPartMask, 0u);
            // Exactly one category bit may be set. This must come before __builtin_ctzll below,
            // whose result is undefined for 0.
            ASSERT_EQ(__builtin_popcountll(made & hf::MadeHandMask), 1);
            ASSERT_EQ(
                __builtin_popcountll(made & (hf::TwoOvercards | hf::OneOvercard | hf::NoOvercard)),
                1);
            const int category = __builtin_ctzll(made & hf::MadeHandMask);
            ASSERT_EQ(category, categoryOf(board | hand))
                << getCardString(hand) << " on " << getCardString(board);
            if (boardCards == 5) {
                // The evaluator's category flag: bit 26 pair ... bit 33 straight flush.
                const std::uint64_t strength = evaluateBoard(board | hand, 7);
                const std::uint64_t flag = strength & kCategoryMask;
                // High card has no category flag, so 0 maps to 8. Otherwise the order is reversed:
                // bit 26, a pair, gives 7 and bit 33, a straight flush, gives 0.
                const int fromEvaluator = flag == 0 ? 8 : 7 - (__builtin_ctzll(flag) - 26);
                ASSERT_EQ(category, fromEvaluator);
            }
            const std::uint64_t draws = evaluateBoardForDraws(board | hand, hand);
            ASSERT_EQ(draws & ~hf::DrawPartMask, 0u);
        }
    }
}

TEST(HandStrengthCategoriesProperty, DrawsAgreeWithCountedOuts) {
    std::mt19937_64 rng(77);
    for (int boardCards : {3, 4}) {
        for (int i = 0; i < 100000; ++i) {
            const std::uint64_t board = randomCards(rng, boardCards, 0);
            const std::uint64_t hand = randomCards(rng, 2, board);
            const std::uint64_t all = board | hand;
            const std::uint64_t draws = evaluateBoardForDraws(all, hand);

            // Flush outs: unseen cards that complete a flush holding a hole card, when no flush
            // is made yet.
            int flushSuit = -1;
            bool madeFlush = false;
            for (int s = 0; s < 4; ++s) madeFlush |= __builtin_popcount(suitField(all, s)) >= 5;
            int flushOuts = 0;
            for (int bit = 0; bit < 52 && !madeFlush; ++bit) {
                const std::uint64_t card = std::uint64_t{1} << bit;
                if (card & all) continue;
                const int s = bit / 13;
                const std::uint64_t with = all | card;
                // Requiring a hole card of the suit rules out four suited cards lying entirely on
                // the board.
                if (__builtin_popcount(suitField(with, s)) >= 5 && suitField(hand, s) != 0) {
                    ++flushOuts;
                    flushSuit = s;
                }
            }
            ASSERT_EQ((draws & hf::FlushDraw) != 0, flushOuts > 0)
                << getCardString(hand) << " on " << getCardString(board);
            if (flushOuts > 0) {
                // Four of the suit's thirteen cards are known, so nine remain. At most six cards
                // are in play, so only one suit can hold four of them and flushSuit is
                // unambiguous.
                ASSERT_EQ(flushOuts, 9);
                const int holeCards = __builtin_popcount(suitField(hand, flushSuit));
                ASSERT_EQ((draws & hf::FlushDrawOneHoleCard) != 0, holeCards == 1);
                ASSERT_EQ((draws & hf::FlushDrawTwoHoleCards) != 0, holeCards == 2);
            }

            // Straight draws from the counted out ranks; with a flush draw, the suit's own
            // ranks come first (straight flush draws).
            int expected = 0;
            // The suit's own ranks can still draw to a straight flush when the full rank set
            // already holds a straight, for which straightDrawOf returns 0.
            if (flushOuts > 0)
                expected = straightDrawOf(static_cast<int>(suitField(all, flushSuit)));
            if (expected == 0) expected = straightDrawOf(static_cast<int>(rankSet(all)));
            ASSERT_EQ((draws & hf::OESD) != 0, expected == 1)
                << getCardString(hand) << " on " << getCardString(board);
            ASSERT_EQ((draws & hf::GutshotDraw) != 0, expected == 2)
                << getCardString(hand) << " on " << getCardString(board);
            if (expected != 0) {
                // This holds even when the draw lies wholly on a turn board, since straightDrawOf
                // does not look at where the ranks come from.
                ASSERT_NE(draws & (hf::StraightDrawOneHoleCard | hf::StraightDrawTwoHoleCards), 0u);
            }

            // Backdoor flush draws on the flop: three of a suit holding a hole card.
            if (boardCards == 3 && flushOuts == 0) {
                bool backdoor = false;
                // Three of the suit in total but fewer than three on the board means at least one
                // is a hole card.
                for (int s = 0; s < 4; ++s)
                    backdoor |= __builtin_popcount(suitField(all, s)) == 3 &&
                                __builtin_popcount(suitField(board, s)) < 3;
                ASSERT_EQ((draws & hf::BackdoorFlushDraw) != 0, backdoor);
            }
        }
    }
}
