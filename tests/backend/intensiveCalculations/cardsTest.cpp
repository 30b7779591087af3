/*
 * Pins down the conversions between card texts, 52-bit masks and table indices, and the lists of
 * hands and boards built from them. A card is one bit, numbered 13 times the place of its suit in
 * d, h, s, c plus the place of its rank counted from 2 up to A, so Ah is bit 13 + 12 = 25.
 * Expected results are fixed values, round trips or brute-force counts made in the test itself.
 * The tests share no fixture, but the full list of five-card boards is held once by the library
 * and handed out as a view.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "backend/intensiveCalculations/cards.h"
#include "support/engineTestSupport.h"

using namespace backend::intensiveCalculations;

namespace {

using namespace engineTest;

// Passes only for a runtime_error with exactly this message; an exception of another type leaves
// the helper and fails the running test. FAIL() returns from the enclosing function, which
// therefore has to return void.
void expectInvalidCard(const std::function<void()>& call) {
    try {
        call();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid card.");
    }
}

}  // namespace

TEST(CardText, CardsAndMasksConvertBothWays) {
    EXPECT_EQ(getIndexByCards("2d"), 1u);
    // The ace is rank place 12, so Ad is bit 12, which is 0x1000; As is 2 * 13 + 12 = 38.
    EXPECT_EQ(getIndexByCards("Ad"), 0x1000u);
    EXPECT_EQ(getIndexByCards("2h"), CardMask{1} << 13);
    EXPECT_EQ(getIndexByCards("As"), CardMask{1} << 38);
    EXPECT_EQ(getIndexByCards("Ac"), 0x8000000000000u);
    for (int bit = 0; bit < 52; ++bit) {
        const CardMask mask = CardMask{1} << bit;
        const std::string text = getCardByIndex(mask);
        // The texts lie end to end, two letters a card, so the card of a bit starts at offset 2 *
        // bit.
        EXPECT_EQ(text, std::string(kAllCardTexts + 2 * bit, 2));
        EXPECT_EQ(getIndexByCards(text), mask);
        EXPECT_EQ(getIndexByCard(mask), bit);
    }
}

// Covers wrong letter case, swapped letters, wrong lengths and unknown ranks or suits; the last
// text is three bytes long.
TEST(CardText, BadTextsAndMasksThrowInvalidCard) {
    for (const std::string text : {"ad", "2D", "A", "Ahh", "", "1d", "Ax", "dA", "\xc3\xa4h"}) {
        SCOPED_TRACE(text);
        expectInvalidCard([&] { getIndexByCards(text); });
    }
    // No card, two cards, and a single bit just above the deck and at the very top: only one bit
    // within 0 to 51 names a card.
    for (const CardMask mask : {CardMask{0}, CardMask{3}, CardMask{1} << 52, CardMask{1} << 63}) {
        expectInvalidCard([&] { getCardByIndex(mask); });
    }
    // One card and three cards are both refused as a hand, whereas the empty mask is accepted and
    // gives an empty text.
    expectInvalidCard([] { getHandByIndex(getIndexByCards("Ad")); });
    expectInvalidCard([] { getHandByIndex(cards("AdKsQh")); });
    // The odd length leaves a lone "7", which the mask conversion rejects, although
    // getCardVectorFromNonSeperatedString returns it as a piece.
    expectInvalidCard([] { getBoardFromNonSeperatedString("AhKd7"); });
    expectInvalidCard([] { getBoardFromNonSeperatedString("AhKx"); });
    expectInvalidCard([] { getCardsInOne("AKsx", 0); });
    expectInvalidCard([] { getCardsInOne("qq", 0); });
    expectInvalidCard([] { getBoards("AhK", "", 5); });
    expectInvalidCard([] { createBoard({"Ah", "K"}); });
}

TEST(CardText, HandsBoardsAndStrings) {
    EXPECT_EQ(getHandByIndex(cards("AdKs")), "AdKs");
    // A mask does not remember the order in which its cards were named, so both spellings yield
    // the same text.
    EXPECT_EQ(getHandByIndex(cards("KsAd")), "AdKs");
    EXPECT_EQ(getHandByIndex(0), "");
    EXPECT_EQ(getBoardFromNonSeperatedString(""), 0u);
    // Cards are merged as bits, so naming Ah twice has no further effect and raises no error.
    EXPECT_EQ(createBoard({"Ah", "Ah", "2d"}), cards("Ah2d"));
    EXPECT_EQ(getCardVectorFromNonSeperatedString("AhKd7"),
              (std::vector<std::string>{"Ah", "Kd", "7"}));
    const CardMask m = cards("2dAd2hAc");
    // The three spellings differ only in order: ascending bits, descending bits, and rank before
    // suit with clubs first.
    EXPECT_EQ(getCardString(m), "2dAd2hAc");
    EXPECT_EQ(getCardStringAceClubFirst(m), "Ac2hAd2d");
    EXPECT_EQ(getCardStringValuesFirstClubFirst(m), "AcAd2h2d");
    EXPECT_TRUE(containsBoard(cards("AhKd7c"), cards("Kd")));
    // An empty second board counts as not contained, unlike the usual subset rule, so callers with
    // no board yet must handle that themselves.
    EXPECT_FALSE(containsBoard(cards("AhKd7c"), 0));
    EXPECT_FALSE(containsBoard(cards("AhKd"), cards("Kd7c")));
    EXPECT_TRUE(containsNoCard(cards("AhKd"), cards("7c")));
    EXPECT_FALSE(containsNoCard(cards("AhKd"), cards("Kd")));
    EXPECT_EQ(getNumberOfSetBits(cards("AhKd7c")), 3);
    // Each digit is the one-based position of the first card with the same suit. Bits 0, 1, 13, 26
    // give 1, 1, 3, 4, so the digits can skip a number: the third card opens a new suit and gets
    // 3, not 2.
    EXPECT_EQ(getSuitNumber(0, 1, 13, 26), "1134");
    EXPECT_EQ(getSuitNumber(0, 13, 14, 1), "1221");
    EXPECT_EQ(getSuitNumber(0, 13, 26, 39), "1234");
}

TEST(CardText, BinaryTextRoundTrip) {
    const CardMask m = cards("2dAc7h");
    const std::string text = bin(m);
    ASSERT_EQ(text.size(), 52u);
    // The text runs from the highest bit to the lowest, so character i stands for bit 51 - i.
    EXPECT_EQ(text[0], '1');   // Ac is bit 51
    EXPECT_EQ(text[51], '1');  // 2d is bit 0
    EXPECT_EQ(getBoardByBinary(text), m);
}

TEST(ClassNumbers, NumbersAndPairIndices) {
    // The numbers are 13 * row + column in a grid that starts at the ace. Suited hands take the
    // higher rank as row, offsuit hands the lower: AKs is 0 * 13 + 1 = 1, AKo is 1 * 13 + 0 = 13,
    // 32o is 12 * 13 + 11 = 167. A missing suffix counts as suited here.
    const std::vector<std::pair<std::string, int>> cases = {{"AA", 0},    {"AKs", 1},  {"AK", 1},
                                                            {"AKo", 13},  {"AKO", 13}, {"KK", 14},
                                                            {"32o", 167}, {"22", 168}};
    for (const auto& [text, number] : cases) EXPECT_EQ(getHandNumber(text), number) << text;
    EXPECT_EQ(getValueNumber('A'), 0);
    EXPECT_EQ(getValueNumber('9'), 5);
    EXPECT_EQ(getValueNumber('2'), 12);
    EXPECT_EQ(getPrecalcWinIndex("AA", "AA"), std::make_pair(true, 0));
    EXPECT_EQ(getPrecalcWinIndex("AA", "AKs"), std::make_pair(true, 2));
    // Swapping the two classes keeps the slot and flips only the flag, so a user of the index has
    // to look at both.
    EXPECT_EQ(getPrecalcWinIndex("AKs", "AA"), std::make_pair(false, 2));
    // KK is number 14; the 14 classes before it start 169 + 168 + ... + 156 = 2275 pairs, and two
    // slots a pair give 4550.
    EXPECT_EQ(getPrecalcWinIndex("KK", "KK").second, 4550);
    EXPECT_EQ(getPrecalcWinIndex("22", "22").second, 28728);
    // Every unordered pair of classes owns its own two slots.
    std::set<int> seen;
    const std::string ranks = "AKQJT98765432";
    std::vector<std::string> classes;
    for (char x : ranks)
        for (char y : ranks) {
            // Builds the 169 classes with the higher rank first in the text; when y outranks x the
            // letters are swapped and the hand becomes offsuit.
            if (x == y)
                classes.push_back(std::string{x, y});
            else if (ranks.find(x) < ranks.find(y))
                classes.push_back(std::string{x, y, 's'});
            else
                classes.push_back(std::string{y, x, 'o'});
        }
    // Starting j at i visits a pair in one order only and includes a class against itself, 169 *
    // 170 / 2 = 14365 pairs. The insertion reports false if an index was seen before.
    for (std::size_t i = 0; i < classes.size(); ++i)
        for (std::size_t j = i; j < classes.size(); ++j)
            EXPECT_TRUE(seen.insert(getPrecalcWinIndex(classes[i], classes[j]).second).second);
    // The last pair starts at 2 * (14365 - 1) = 28728.
    EXPECT_EQ(*seen.rbegin(), 28728);
}

TEST(HandIndex, RoundTripsForAllHands) {
    // The fixed values fit hi * (hi - 1) / 2 + lo with hi and lo as bit numbers: 3d4d is 1 + 1 =
    // 2, and KcAc is 51 * 50 / 2 + 50 = 1325.
    EXPECT_EQ(convertBoardTypeToBinaryHand(cards("2d3d")), 0);
    EXPECT_EQ(convertBoardTypeToBinaryHand(cards("2d4d")), 1);
    EXPECT_EQ(convertBoardTypeToBinaryHand(cards("3d4d")), 2);
    EXPECT_EQ(convertBoardTypeToBinaryHand(cards("KcAc")), 1325);
    std::set<int> indices;
    for (int hi = 1; hi < 52; ++hi)
        for (int lo = 0; lo < hi; ++lo) {
            const CardMask hand = (CardMask{1} << hi) | (CardMask{1} << lo);
            const int index = convertBoardTypeToBinaryHand(hand);
            EXPECT_EQ(convertBinaryHandToBoardType(index), hand);
            indices.insert(index);
        }
    // Distinct indices for the 52 * 51 / 2 = 1326 hands, with 1325 as the largest, allow a table
    // of 1326 entries to be addressed by hand.
    EXPECT_EQ(indices.size(), 1326u);
    EXPECT_EQ(*indices.rbegin(), 1325);
}

struct ExpansionCase {
    std::string list;
    // Cards no longer available, which thin out classes such as AKs but leave a hand written with
    // its suits, such as AhKh, in the list.
    std::string dead;
    std::vector<std::string> expected;  // hand texts in order
};

// Duplicates in the list stay duplicates, and empty entries add nothing.
TEST(HandLists, ExpansionKeepsOrderAndDeadCardRule) {
    const std::vector<ExpansionCase> cases = {
        {"AKs", "Ah", {"AdKd", "AsKs", "AcKc"}},
        {"AhKh", "Ah", {"AhKh"}},
        {"QQ", "", {"QdQh", "QdQs", "QdQc", "QhQs", "QhQc", "QsQc"}},
        {"QQx", "Qd", {"QhQs", "QhQc", "QsQc"}},
        {"AKo",
         "",
         {"AdKh", "AdKs", "AdKc", "AhKd", "AhKs", "AhKc", "AsKd", "AsKh", "AsKc", "AcKd", "AcKh",
          "AcKs"}},
        {"A", "", {}},
        {"", "", {}},
        {",,,", "", {}},
        {"AhAh", "", {}},  // a hand naming one card twice is no hand
        {"AhKd,AhKd", "", {"AhKd", "AhKd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        const auto masks = getCardsInOne(c.list, cards(c.dead));
        std::vector<std::string> texts;
        for (CardMask m : masks) texts.push_back(getHandByIndex(m));
        auto expected = c.expected;
        // Sends the expected texts through the same conversion as the results, so the order of the
        // two cards in a row's text does not matter, while the order of the hands still does.
        for (auto& e : expected) e = getHandByIndex(cards(e));
        EXPECT_EQ(texts, expected);
        // The pair form agrees with the mask form.
        const auto pairs = getCards(c.list, cards(c.dead));
        // Stops here on a size mismatch, because the loop indexes both lists with the same i.
        ASSERT_EQ(pairs.size(), masks.size());
        for (std::size_t i = 0; i < pairs.size(); ++i)
            EXPECT_EQ(pairs[i].first | pairs[i].second, masks[i]);
    }
    // QQ gives 6 hands and AK without a suffix gives 4 suited plus 12 offsuit, 22 together.
    EXPECT_EQ(getCardsInOne("QQ,AK", 0).size(), 22u);
    EXPECT_EQ(getHandByIndex(getCardsInOne("QQ,AK", 0)[0]), "QdQh");
    EXPECT_EQ(getCardsInOne("AKs,,AKo", 0).size(), 16u);
    const auto pairs = getCards("AKs", 0);
    // The pair keeps the class's first-named rank in first, which the combined mask cannot show.
    EXPECT_EQ(pairs[0].first, cards("Ad"));
    EXPECT_EQ(pairs[0].second, cards("Kd"));
}

TEST(HandLists, CountingAndSeparating) {
    EXPECT_EQ(getCombinations("AA"), 6);
    EXPECT_EQ(getCombinations("AKo"), 12);
    EXPECT_EQ(getCombinations("AKs"), 4);
    EXPECT_EQ(getCombinations("AhKd"), 1);
    // 6 + 4 + 12 + 1 = 23; overlaps between entries are not subtracted, as AhKd is also one of the
    // AKo hands.
    EXPECT_EQ(getCombinationsPerRange("AA,AKs,AKo,AhKd"), 23);
    // Two classes against an independent count of card-disjoint combinations.
    const std::vector<std::string> classes = {"AA", "KK", "AKs", "AKo", "AQo", "AQs", "KQs", "72o"};
    for (const auto& a : classes)
        for (const auto& b : classes) {
            // Counts ordered pairs of hands without a common card. For AA against AKs, each of the
            // 4 suited hands uses one ace and leaves 3 ace pairs, so 12.
            int count = 0;
            for (CardMask x : getCardsInOne(a, 0))
                for (CardMask y : getCardsInOne(b, 0)) count += (x & y) == 0;
            EXPECT_EQ(getCombinations(a, b), count) << a << " " << b;
        }
    // An entry without a suffix is split into offsuit and suited, and these land behind QQ
    // although AK was listed first.
    EXPECT_EQ(getSeparatedHands("AK,QQ"), (std::vector<std::string>{"QQ", "AKo", "AKs"}));
    EXPECT_EQ(getSeparatedHands(""), std::vector<std::string>{});
    // An empty entry between commas survives as an empty string, whereas an empty list gives no
    // entries.
    EXPECT_EQ(getSeparatedHands("QQ,,AK"), (std::vector<std::string>{"QQ", "", "AKo", "AKs"}));
}

TEST(Boards, CompletionCountsAndOrder) {
    const auto all = getBoards("", "", 5);
    // 52 choose 5. The size is asserted because the checks below index into the list.
    ASSERT_EQ(all.size(), 2598960u);
    EXPECT_TRUE(all.isSharedView());
    EXPECT_EQ(all[0], 0x1Fu);
    // The highest card moves first: bits 0 to 4 are followed by bits 0, 1, 2, 3 and 5.
    EXPECT_EQ(all[1], 0x2Fu);
    EXPECT_EQ(all[all.size() - 1], CardMask{0x1F} << 47);
    // Lexicographic in the ascending bit numbers of the five cards.
    const auto bitsOf = [](CardMask m) {
        std::vector<int> bits;
        for (int b = 0; b < 52; ++b)
            if (m >> b & 1) bits.push_back(b);
        return bits;
    };
    // Samples neighbouring boards at a stride of 97, which keeps the cost down over 2.6 million
    // entries.
    for (std::size_t i = 1; i < all.size(); i += 97) EXPECT_LT(bitsOf(all[i - 1]), bitsOf(all[i]));
    // The shared list is handed out, not copied.
    EXPECT_EQ(getBoards(CardMask{0}, CardMask{0}, 5).data(), all.data());
    EXPECT_TRUE(allPossibleBoardsInitialized());

    const auto flops = getBoards("", "", 3);
    ASSERT_EQ(flops.size(), 22100u);
    EXPECT_EQ(flops[0], 0x7u);

    // Two cards are drawn from the 49 left, 49 * 48 / 2 = 1176; two dead cards reduce that to 47 *
    // 46 / 2 = 1081.
    EXPECT_EQ(getBoards("AhKd7c", "", 5).size(), 1176u);
    EXPECT_EQ(getBoards("AhKd7c", "2s3s", 5).size(), 1081u);
    // A board that already has the wanted size comes back as its own single completion.
    const auto same = getBoards("AhKd7c", "", 3);
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0], cards("AhKd7c"));
    const auto turns = getBoards(cards("AhKd7c"), 0, 4);
    ASSERT_EQ(turns.size(), 49u);
    // With one card added to a fixed flop, a higher bit means a larger mask, so plain number
    // comparison is enough here.
    for (std::size_t i = 1; i < turns.size(); ++i) EXPECT_LT(turns[i - 1], turns[i]);
    const auto flopsInOrder = getBoards(CardMask{0}, CardMask{0}, 3);
    for (std::size_t i = 1; i < flopsInOrder.size(); ++i)
        EXPECT_LT(bitsOf(flopsInOrder[i - 1]), bitsOf(flopsInOrder[i]));
    for (CardMask t : turns) EXPECT_TRUE(containsBoard(t, cards("AhKd7c")));
    // Too few free cards: nothing.
    EXPECT_TRUE(getBoards(CardMask{0}, kAllCardsMask & ~CardMask{0xF}, 5).empty());
    // Completions of a board equal the filtered all-boards list, in the same order.
    const CardMask flop = cards("2c9hTd"), dead = cards("Ac3d");
    std::vector<CardMask> filtered;
    for (CardMask b : all)
        if (containsBoard(b, flop) && containsNoCard(b, dead)) filtered.push_back(b);
    // Ties the direct completion to the full list, so code may switch between the two without
    // results changing order.
    EXPECT_EQ(getBoards(flop, dead, 5).toVector(), filtered);
}

// Two set bits are not enough: a hand with bit 52 is refused because it lies outside the deck, and
// one card shared with the excluded set also rules a hand out.
TEST(CardText, DealableHandsAreTwoCardsOfTheDeckOffTheExcludedCards) {
    const CardMask ah = cards("Ah"), kd = cards("Kd");
    struct Case {
        CardMask hand, excluded;
        bool dealable;
    };
    const Case cases[] = {
        {ah | kd, 0, true},
        {ah | kd, cards("2c7s"), true},
        {ah | kd, ah, false},
        {ah | kd, cards("KdQc"), false},
        {ah, 0, false},
        {ah | kd | cards("2c"), 0, false},
        {ah | (CardMask{1} << 52), 0, false},
        {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isDealable(c.hand, c.excluded), c.dealable) << getCardString(c.hand);
}
