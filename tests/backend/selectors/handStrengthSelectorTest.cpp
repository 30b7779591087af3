/*
 * Checks how selector settings become lists of hand-strength keys and which hands those keys pick
 * on a board. A Selection carries the candidate hands, the board and a value with a comparator for
 * each option. HandStrengthSelector turns it into categories, which keysOf reads back, and
 * CalculateSelection returns the matching hands. A key holds two bit masks: bits of the first must
 * be set, bits of the second must be clear. The earlier tests compare keys directly; the later
 * ones count or list hands, so that the meaning of the bits is checked as well.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "backend/selectors/handStrengthSelector.h"

using namespace backend::selectors;
using namespace backend::selectors::handStrengthSelectorOptions;
using backend::intensiveCalculations::convertBinaryHandToBoardType;
using backend::intensiveCalculations::getBoardFromNonSeperatedString;
using backend::intensiveCalculations::getCardsInOne;
using backend::intensiveCalculations::HandStrengthKey;

namespace {

std::uint64_t cards(const std::string& text) {
    return getBoardFromNonSeperatedString(text);
}

// The 1326 indexes are the 52 * 51 / 2 two-card hands. Hands that collide with a board are
// included, and the selector has to remove them.
std::vector<std::uint64_t> allHands() {
    std::vector<std::uint64_t> hands;
    for (int k = 0; k < 1326; ++k) hands.push_back(convertBinaryHandToBoardType(k));
    return hands;
}

std::uint64_t bits(std::initializer_list<int> list) {
    std::uint64_t m = 0;
    // The shift is done in 64 bits because the tests use positions up to 55, too many for a 32-bit
    // int.
    for (int b : list) m |= std::uint64_t{1} << b;
    return m;
}

// Keeps the order of the evaluations, so comparing whole lists also fixes the order of the
// categories.
std::vector<HandStrengthKey> keysOf(const HandStrengthSelector& selector) {
    std::vector<HandStrengthKey> keys;
    for (const auto& e : selector.GetCategories().evaluations) keys.push_back(e.key);
    return keys;
}

Selection onBoard(const std::string& board) {
    Selection s;
    s.hands = allHands();
    s.board = cards(board);
    return s;
}

// Selections the counting and the membership tests share.
Selection topPairOn(const std::string& board) {
    Selection s = onBoard(board);
    s.handValue = {HandValue::Pair, Exactly};
    s.pairValue = {PairValue::TopPair, Exactly};
    return s;
}

Selection topPairTopKickerOn(const std::string& board) {
    Selection s = topPairOn(board);
    s.kickerValue = {KickerValue::TopKicker, Exactly};
    return s;
}

// Trips alone would also cover one hole card matching a paired board; the second setting limits it
// to pocket pairs.
Selection setsOn(const std::string& board) {
    Selection s = onBoard(board);
    s.handValue = {HandValue::Trips, Exactly};
    s.tripsValue = {TripsValue::Set, Exactly};
    return s;
}

// No hand value is set, so the draw decides, whatever made hand goes with it.
Selection oesdOn(const std::string& board) {
    Selection s = onBoard(board);
    s.straightDrawValue = {StraightDrawValue::Oesd, Exactly};
    return s;
}

Selection flushDrawsOn(const std::string& board) {
    Selection s = onBoard(board);
    s.flushDrawValue = {FlushDrawValue::Flushdraw, Exactly};
    return s;
}

// The ascending masks of a technical hand list without board cards.
std::vector<std::uint64_t> handsOf(const std::string& list, const std::string& board) {
    // Sorted so that the list can be compared directly with the result of CalculateSelection.
    std::vector<std::uint64_t> hands = getCardsInOne(list, cards(board));
    std::sort(hands.begin(), hands.end());
    return hands;
}

}  // namespace

// Bits 0 to 8 are the made hands from straight flush down to high card, so the stronger hand has
// the lower bit.
TEST(HandStrengthSelectorCategories, ListsOfTheOptionSettings) {
    struct Case {
        const char* name;
        Selection selection;
        std::vector<HandStrengthKey> expected;
    };
    std::vector<Case> cases;
    {
        Selection s;
        s.handValue = {HandValue::StraightFlush, Exactly};
        cases.push_back({"straight flush exactly", s, {{bits({0}), 0}}});
    }
    {
        Selection s;
        s.handValue = {HandValue::Highcard, AndStronger};
        std::vector<HandStrengthKey> keys;
        for (int b = 8; b >= 0; --b) keys.push_back({bits({b}), 0});
        cases.push_back({"high card and above", s, keys});
    }
    {
        Selection s;
        s.handValue = {HandValue::Flush, AndStronger};
        // The flush detail applies to the flush only: bits 11, 10 and 9 each join bit 3. The
        // stronger hands 2, 1 and 0 follow without a detail bit.
        s.flushValue = {FlushValue::ThirdNutflush, AndStronger};
        cases.push_back({"flush, third nut flush and above",
                         s,
                         {{bits({3, 11}), 0},
                          {bits({3, 10}), 0},
                          {bits({3, 9}), 0},
                          {bits({2}), 0},
                          {bits({1}), 0},
                          {bits({0}), 0}}});
    }
    {
        Selection s;
        s.handValue = {HandValue::Flush, Exactly};
        // Going weaker ends in a rest category. It needs flush bit 3 and excludes bits 9 to 13, so
        // a flush with one of those ranks is not covered twice.
        s.flushValue = {FlushValue::FourthNutflush, AndWeaker};
        cases.push_back(
            {"flush exactly, fourth nut flush and below",
             s,
             {{bits({3, 12}), 0}, {bits({3, 13}), 0}, {bits({3}), bits({9, 10, 11, 12, 13})}}});
    }
    {
        Selection s;
        s.handValue = {HandValue::Pair, AndStronger};
        s.pairValue = {PairValue::TopPair, AndStronger};
        // The kicker limit belongs to the top pair, giving bits 19 and 18. The overpair, bit 15,
        // is a stronger pair and gets no kicker bit, and the hands from bit 6 down get neither
        // pair nor kicker bits.
        s.kickerValue = {KickerValue::SecondKicker, AndStronger};
        cases.push_back({"top pair second kicker and above",
                         s,
                         {{bits({7, 9, 19}), 0},
                          {bits({7, 9, 18}), 0},
                          {bits({7, 15}), 0},
                          {bits({6}), 0},
                          {bits({5}), 0},
                          {bits({4}), 0},
                          {bits({3}), 0},
                          {bits({2}), 0},
                          {bits({1}), 0},
                          {bits({0}), 0}}});
    }
    {
        Selection s;
        s.handValue = {HandValue::Trips, Exactly};
        s.tripsValue = {TripsValue::Trips, Exactly};
        // Each level narrows the one before within a single key: 5 for trips, 17 for trips as
        // opposed to a set, 18 for the top kicker.
        s.tripsTripsValue = {TripsTripsValue::WithTopKicker, Exactly};
        cases.push_back({"trips with top kicker", s, {{bits({5, 17, 18}), 0}}});
    }
    {
        Selection s;
        s.handValue = {HandValue::Trips, AndStronger};
        s.tripsValue = {TripsValue::Set, AndStronger};
        cases.push_back({"set and above",
                         s,
                         {{bits({5, 16}), 0},
                          {bits({4}), 0},
                          {bits({3}), 0},
                          {bits({2}), 0},
                          {bits({1}), 0},
                          {bits({0}), 0}}});
    }
    {
        Selection s;
        s.flushDrawValue = {FlushDrawValue::Flushdraw, Exactly};
        s.flushDrawStrength = {FlushDrawStrength::ToNuts, AndWeaker};
        cases.push_back({"flush draw to the nuts and below",
                         s,
                         {{bits({26, 31}), 0},
                          {bits({26, 32}), 0},
                          {bits({26, 33}), 0},
                          {bits({26, 34}), 0},
                          {bits({26, 35}), 0},
                          {bits({26}), bits({31, 32, 33, 34, 35})}}});
    }
    {
        Selection s;
        s.handValue = {HandValue::Pair, Exactly};
        s.kickerValue = {KickerValue::TopKicker, Exactly};
        cases.push_back({"pair and top kicker without a pair setting",
                         s,
                         {{bits({7, 18}), 0}, {bits({7}), 0}}});
    }
    // A key with two zero masks demands and forbids nothing, which is why the counting test keeps
    // all 1176 hands when no option is set.
    cases.push_back({"nothing selected", Selection(), {{0, 0}}});
    for (const auto& c : cases) {
        const HandStrengthSelector selector(c.selection);
        EXPECT_EQ(keysOf(selector), c.expected) << c.name;
        for (const auto& k : keysOf(selector)) EXPECT_TRUE(k.customLabel.empty());
    }
}

TEST(HandStrengthSelectorCategories, DrawOptionsFormAProduct) {
    Selection s;
    s.handValue = {HandValue::Pair, AndStronger};
    s.flushDrawValue = {FlushDrawValue::BackdoorFlushdraw, AndStronger};
    s.straightDrawValue = {StraightDrawValue::Oesd, AndWeaker};
    const auto keys = keysOf(HandStrengthSelector(s));
    // Two flush-draw values, six straight-draw values and eight hand values give 2 * 6 * 8 = 96.
    // The size is asserted first because the loops below index keys unchecked.
    ASSERT_EQ(keys.size(), 96u);
    // Ordered by flush-draw value, then straight-draw value, then hand value.
    std::size_t i = 0;
    // The innermost loop runs fastest: keys[8] is the first key with straight-draw bit 28, and
    // keys[48] the first with flush-draw bit 26.
    for (int flushDraw : {29, 26})
        for (int straightDraw : {27, 28, 36, 37, 38, 39})
            for (int made = 7; made >= 0; --made)
                EXPECT_EQ(keys[i++], HandStrengthKey(bits({flushDraw, straightDraw, made}), 0));
}

TEST(HandStrengthSelectorCategories, OutOfRangeValuesNeverLoop) {
    Selection s;
    // A number outside its enum counts as no setting. With 42 dropped here, the expected overpair
    // key has no pair bit 7.
    s.handValue = {static_cast<HandValue>(42), AndStronger};
    s.kickerValue = {static_cast<KickerValue>(-3), AndWeaker};
    s.flushValue = {static_cast<FlushValue>(1000), 7};  // any comparator but 0 and 1 is "weaker"
    s.straightDrawValue = {static_cast<StraightDrawValue>(8), AndStronger};
    s.pairValue = {PairValue::Overpair, AndStronger};
    // A loop that never ends shows as the test's timeout in CTest.
    // Only the pair setting is left: overpair, then nothing further.
    EXPECT_EQ(keysOf(HandStrengthSelector(s)), (std::vector<HandStrengthKey>{{bits({15}), 0}}));

    HandValue v = static_cast<HandValue>(11);
    EXPECT_EQ((inc<HandValue, 10>(v)), HandValue::None);
    v = HandValue::End;
    EXPECT_EQ((inc<HandValue, 10>(v)), HandValue::End);
    // inc, dec and discard change v itself, so the order of these checks matters: Pair rises to
    // TwoPair, drops back to Pair, and discard leaves None. From None neither dec nor inc moves
    // on, which lets a stepping loop end.
    v = HandValue::Pair;
    EXPECT_EQ((inc<HandValue, 10>(v)), HandValue::TwoPair);
    EXPECT_EQ(dec(v), HandValue::Pair);
    EXPECT_EQ(discard(v), HandValue::None);
    EXPECT_EQ(dec(v), HandValue::None);
    EXPECT_EQ((inc<HandValue, 10>(v)), HandValue::None);
    v = static_cast<HandValue>(-1);
    EXPECT_EQ(dec(v), HandValue::None);
}

TEST(HandStrengthSelectorConverters, KeysOfTheTable) {
    namespace C = HSOtoHSDT;
    EXPECT_EQ(C::convertHandValue(HandValue::Highcard), HandStrengthKey(bits({8}), 0));
    EXPECT_EQ(C::convertHandValue(HandValue::End), HandStrengthKey());
    // Absence is expressed by the second mask. Bit 47 marks one overcard and 46 two, so no
    // overcards means both are clear, while one overcard without an ace needs 47 set and 49 clear.
    EXPECT_EQ(C::convertHighcardValue(HighcardValue::NoOvercards),
              HandStrengthKey(0, bits({46, 47})));
    EXPECT_EQ(C::convertHighcardValue(HighcardValue::OneOvercardWithoutAce),
              HandStrengthKey(bits({47}), bits({49})));
    EXPECT_EQ(C::convertHighcardValue(HighcardValue::TwoOvercardsWithAce),
              HandStrengthKey(bits({46, 49}), 0));
    // A rest value excludes the named kinds beside it. The hex part is bits 51, 52 and 53;
    // together with 9, 10, 11, 14 and 15 that makes eight excluded bits.
    EXPECT_EQ(C::convertPairValue(PairValue::OtherNonPocketPair),
              HandStrengthKey(0, 0x38000000000000 | bits({9, 10, 11, 14, 15})));
    EXPECT_EQ(C::convertPairValue(PairValue::BetweenTopAndSecondTopPair),
              HandStrengthKey(bits({51}), 0));
    // 0x1C0000 is bits 18, 19 and 20, the top, second and third kicker, so a weaker kicker has
    // none of them.
    EXPECT_EQ(C::convertKickerValue(KickerValue::WeakerKicker), HandStrengthKey(0, 0x1C0000));
    EXPECT_EQ(C::convertTwopairValue(TwopairValue::WithPocketPair), HandStrengthKey(bits({22}), 0));
    // 0xE00 is bits 9, 10 and 11, excluded in the same way.
    EXPECT_EQ(C::convertTwoCardTwopairValue(TwoCardTwopairValue::OtherTopOne),
              HandStrengthKey(0, 0xE00));
    EXPECT_EQ(C::convertOneCardTwopairValue(OneCardTwopairValue::TopOne),
              HandStrengthKey(0x200, 0));
    EXPECT_EQ(C::convertPocketPairTwopairValue(PocketPairTwopairValue::Underpair),
              HandStrengthKey(bits({24}), 0));
    EXPECT_EQ(C::convertTripsValue(TripsValue::Set), HandStrengthKey(bits({16}), 0));
    EXPECT_EQ(C::convertTripsTripsValue(TripsTripsValue::WithThirdTopKicker),
              HandStrengthKey(bits({20}), 0));
    // 0x3E00 is bits 9 to 13, the same five that the rest category of the flush list above
    // excludes.
    EXPECT_EQ(C::convertFlushValue(FlushValue::OtherFlush), HandStrengthKey(0, 0x3E00));
    EXPECT_EQ(C::convertFlushDrawValue(FlushDrawValue::BackdoorFlushdraw),
              HandStrengthKey(bits({29}), 0));
    EXPECT_EQ(C::convertStraightDrawValue(StraightDrawValue::BackdoorTwoGutshots),
              HandStrengthKey(bits({39}), 0));
    // 0xF80000000 is bits 31 to 35, as in the last key of the flush-draw list above.
    EXPECT_EQ(C::convertFlushDrawStrength(FlushDrawStrength::Weaker),
              HandStrengthKey(0, 0xF80000000));
    EXPECT_EQ(C::convertFlushDrawCardNumbervalue(FlushDrawCardNumberValue::WithTwoCards),
              HandStrengthKey(bits({54}), 0));
    EXPECT_EQ(C::convertStraightDrawCardNumbervalue(StraightDrawCardNumberValue::WithOneCard),
              HandStrengthKey(bits({55}), 0));
    // A number without an enumerator gives the default key, as HandValue::End does.
    EXPECT_EQ(C::convertStraightDrawCardNumbervalue(static_cast<StraightDrawCardNumberValue>(9)),
              HandStrengthKey());
    EXPECT_STREQ(panelText(PairValue::BetweenSecondAndThirdTopPair),
                 "Pair <2nd Top and >3rd Top Pair");
    EXPECT_STREQ(panelText(StraightDrawValue::BackdoorOneOesdTwoGutshots),
                 "Backdoor Straight Draw (1xOESD, 2xGS)");
    EXPECT_STREQ(panelText(FlushValue::OtherFlush), "Other Nutflush");
    EXPECT_STREQ(panelText(HandValue::End), "");
}

TEST(HandStrengthSelection, CountsOnKnownBoards) {
    struct Case {
        const char* name;
        Selection selection;
        std::size_t count;
    };
    std::vector<Case> cases;
    {
        // Three board cards leave 49, and 49 * 48 / 2 = 1176. High card and stronger covers all of
        // them.
        Selection s = onBoard("AsKd7c");
        s.handValue = {HandValue::Highcard, AndStronger};
        cases.push_back({"everything off the board", s, 1176});
    }
    // Three aces are left, each with 40 kickers: ten ranks other than A, K and 7 in four suits. A
    // king or seven would make two pair, a second ace a set. With the top kicker only AQ remains,
    // 3 * 4 = 12.
    cases.push_back({"top pair", topPairOn("AsKd7c"), 120});
    cases.push_back({"top pair top kicker", topPairTopKickerOn("AsKd7c"), 12});
    // Each board rank has three cards left, which form three pairs, so 3 * 3 = 9.
    cases.push_back({"sets", setsOn("AsKd7c"), 9});
    // JT, T7 and 76 each make four in a row with the 9 and 8, at 16 combinations apiece.
    cases.push_back({"open-ended draws", oesdOn("9s8d2c"), 48});
    // Eleven spades are left, so 11 * 10 / 2 = 55. A single spade in hand would make only three
    // with the board.
    cases.push_back({"flush draws", flushDrawsOn("AsKs7c"), 55});
    cases.push_back({"nothing selected", onBoard("AsKs7c"), 1176});
    for (auto& c : cases) {
        HandStrengthSelector selector(c.selection);
        const auto selected = selector.CalculateSelection();
        EXPECT_EQ(selected.size(), c.count) << c.name;
        EXPECT_TRUE(std::is_sorted(selected.begin(), selected.end())) << c.name;
        for (const std::uint64_t hand : selected) EXPECT_EQ(hand & c.selection.board, 0u) << c.name;
        // A second call must give the same hands, so calculating may not use up the selection.
        EXPECT_EQ(selector.CalculateSelection(), selected) << c.name << " (repeated)";
    }
}

TEST(HandStrengthSelection, WhichHandsAreSelected) {
    EXPECT_EQ(HandStrengthSelector(topPairTopKickerOn("AsKd7c")).CalculateSelection(),
              handsOf("AQo,AQs", "AsKd7c"));
    EXPECT_EQ(HandStrengthSelector(setsOn("AsKd7c")).CalculateSelection(),
              handsOf("AA,KK,77", "AsKd7c"));
    EXPECT_EQ(HandStrengthSelector(oesdOn("9s8d2c")).CalculateSelection(),
              handsOf("76s,76o,JTs,JTo,T7s,T7o", "9s8d2c"));
    // The board supplies two spades, so a four-card draw needs both hole cards in that suit.
    for (const std::uint64_t hand :
         HandStrengthSelector(flushDrawsOn("AsKs7c")).CalculateSelection())
        EXPECT_EQ(__builtin_popcountll(backend::intensiveCalculations::suitField(hand, 2)), 2);
}

TEST(HandStrengthSelection, DuplicatesBoardCardsAndEmptyInput) {
    Selection s;
    s.board = cards("AsKd7c");
    // The second QhQd is a duplicate and AsQd uses the board's ace, so two hands remain. No option
    // is set, so nothing else is filtered. QhQd precedes 2c3c because the order follows the mask
    // values, not the ranks.
    s.hands = {cards("QhQd"), cards("AsQd"), cards("QhQd"), cards("2c3c")};
    EXPECT_EQ(HandStrengthSelector(s).CalculateSelection(),
              (std::vector<std::uint64_t>{cards("QhQd"), cards("2c3c")}));  // ascending masks
    s.hands.clear();
    EXPECT_TRUE(HandStrengthSelector(s).CalculateSelection().empty());
}

TEST(HandStrengthSelection, KickerFilter) {
    Selection s = onBoard("AsKd7c");
    HandStrengthSelector selector(s);
    backend::intensiveCalculations::DetailHandEvaluation e;
    // Kickers are ranked among the ranks missing from the board. With A, K and 7 there, Q is top,
    // J second and T third, while 9 is weaker. The six hands split 2 + 2 + 1 + 1 over the four
    // filters.
    e.hands = {cards("AhQd"), cards("AhJd"), cards("AhTd"),
               cards("Ah9d"), cards("QhQd"), cards("KhJd")};
    // filterByKicker removes hands in place, so each filter works on its own copy of e.
    auto top = e;
    selector.filterByKicker(top, KickerValue::TopKicker);
    // Off the board: Q (top, since A and K are on it); QQ: the queen; KJ: the jack.
    EXPECT_EQ(top.hands, (std::vector<std::uint64_t>{cards("AhQd"), cards("QhQd")}));
    auto second = e;
    selector.filterByKicker(second, KickerValue::SecondKicker);
    EXPECT_EQ(second.hands, (std::vector<std::uint64_t>{cards("AhJd"), cards("KhJd")}));
    auto third = e;
    selector.filterByKicker(third, KickerValue::ThirdKicker);
    EXPECT_EQ(third.hands, (std::vector<std::uint64_t>{cards("AhTd")}));
    auto weaker = e;
    selector.filterByKicker(weaker, KickerValue::WeakerKicker);
    EXPECT_EQ(weaker.hands, (std::vector<std::uint64_t>{cards("Ah9d")}));
}
