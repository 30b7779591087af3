#pragma once

// Selection of hands by how they hit a board: made hands (high card up to straight flush with
// finer classes such as top pair with the top kicker or the third-nut flush) and draws (flush
// and straight draws, their strength and the hole cards they use).
//
// A Selection names, per option, a value and how far it reaches (exactly, and stronger, and
// weaker). The selector turns it into an ordered list of hand-strength categories and returns
// every hand of the input list that falls into one of them.

#include <cstdint>
#include <vector>

#include "backend/intensiveCalculations/handStrength/hitCounting.h"

namespace backend::selectors {

// Option enums: 0 (None) selects nothing, 1 to N-1 run from the weakest to the strongest class,
// N (End) ends the stepping upward. Neither None nor End adds flags.
namespace handStrengthSelectorOptions {

enum class HandValue : std::int32_t {
    None = 0,
    Highcard,
    Pair,
    TwoPair,
    Trips,
    Straight,
    Flush,
    FullHouse,
    FourOfAKind,
    StraightFlush,
    End
};
enum class HighcardValue : std::int32_t {
    None = 0,
    NoOvercards,
    OneOvercardWithoutAce,
    OneOvercardWithAce,
    TwoOvercardsWithoutAce,
    TwoOvercardsWithAce,
    End
};
enum class PairValue : std::int32_t {
    None = 0,
    BoardPair,
    OtherNonPocketPair,
    OtherPocketPair,
    ThirdTopPair,
    BetweenSecondAndThirdTopPair,
    SecondTopPair,
    BetweenTopAndSecondTopPair,
    TopPair,
    Overpair,
    End
};
enum class KickerValue : std::int32_t {
    None = 0,
    WeakerKicker,
    ThirdKicker,
    SecondKicker,
    TopKicker,
    End
};
enum class TwopairValue : std::int32_t {
    None = 0,
    BoardTwopairOnly,
    WithOneHoleCard,
    WithTwoHoleCards,
    WithPocketPair,
    End
};
enum class TwoCardTwopairValue : std::int32_t {
    None = 0,
    OtherTopOne,
    ThirdTopOne,
    SecondTopOne,
    TopOne,
    End
};
enum class OneCardTwopairValue : std::int32_t { None = 0, ThirdTopOne, SecondTopOne, TopOne, End };
enum class PocketPairTwopairValue : std::int32_t { None = 0, Underpair, MiddlePair, Overpair, End };
enum class TripsValue : std::int32_t { None = 0, Trips, Set, End };
enum class TripsTripsValue : std::int32_t {
    None = 0,
    WithWeakerKicker,
    WithThirdTopKicker,
    WithSecondTopKicker,
    WithTopKicker,
    End
};
enum class FlushValue : std::int32_t {
    None = 0,
    OtherFlush,
    FifthNutflush,
    FourthNutflush,
    ThirdNutflush,
    SecondNutflush,
    Nutflush,
    End
};
enum class FlushDrawValue : std::int32_t { None = 0, BackdoorFlushdraw, Flushdraw, End };
enum class StraightDrawValue : std::int32_t {
    None = 0,
    BackdoorTwoGutshots,
    BackdoorFourGutshots,
    BackdoorOneOesdTwoGutshots,
    BackdoorTwoOesdTwoGutshots,
    Gutshot,
    Oesd,
    End
};
enum class FlushDrawStrength : std::int32_t {
    None = 0,
    Weaker,
    ToFifthNuts,
    ToFourthNuts,
    ToThirdNuts,
    ToSecondNuts,
    ToNuts,
    End
};
enum class FlushDrawCardNumberValue : std::int32_t { None = 0, WithOneCard, WithTwoCards, End };
enum class StraightDrawCardNumberValue : std::int32_t { None = 0, WithOneCard, WithTwoCards, End };

// N, the End value, of an option enum.
template <typename E>
constexpr std::int32_t endOf() {
    return static_cast<std::int32_t>(E::End);
}

// The panel's row labels ("" for None, End and values outside the enum).
const char* panelText(HandValue value);
const char* panelText(HighcardValue value);
const char* panelText(PairValue value);
const char* panelText(KickerValue value);
const char* panelText(TwopairValue value);
const char* panelText(TwoCardTwopairValue value);
const char* panelText(OneCardTwopairValue value);
const char* panelText(PocketPairTwopairValue value);
const char* panelText(TripsValue value);
const char* panelText(TripsTripsValue value);
const char* panelText(FlushValue value);
const char* panelText(FlushDrawValue value);
const char* panelText(StraightDrawValue value);
const char* panelText(FlushDrawStrength value);
const char* panelText(FlushDrawCardNumberValue value);
const char* panelText(StraightDrawCardNumberValue value);

}  // namespace handStrengthSelectorOptions

// Comparators of an option setting; any value other than 0 and 1 acts as AndWeaker.
enum Comparator : std::int32_t { Exactly = 0, AndStronger = 1, AndWeaker = 2 };

// One option setting: the enum value and the comparator.
template <typename E>
struct OptionSetting {
    E value = E::None;
    std::int32_t comparator = Exactly;
};

struct Selection {
    std::vector<std::uint64_t> hands;  // two-card masks to select from
    std::uint64_t board = 0;
    std::uint64_t deadCards = 0;  // carried, never read by the selector
    OptionSetting<handStrengthSelectorOptions::HandValue> handValue;
    OptionSetting<handStrengthSelectorOptions::HighcardValue> highcardValue;
    OptionSetting<handStrengthSelectorOptions::PairValue> pairValue;
    OptionSetting<handStrengthSelectorOptions::KickerValue> kickerValue;
    OptionSetting<handStrengthSelectorOptions::TwopairValue> twopairValue;
    OptionSetting<handStrengthSelectorOptions::TripsTripsValue> tripsTripsValue;
    OptionSetting<handStrengthSelectorOptions::PocketPairTwopairValue> pocketPairTwopairValue;
    OptionSetting<handStrengthSelectorOptions::TwoCardTwopairValue> twoCardTwopairValue;
    OptionSetting<handStrengthSelectorOptions::OneCardTwopairValue> oneCardTwopairValue;
    OptionSetting<handStrengthSelectorOptions::TripsValue> tripsValue;
    OptionSetting<handStrengthSelectorOptions::FlushValue> flushValue;
    OptionSetting<handStrengthSelectorOptions::FlushDrawCardNumberValue> flushDrawCardNumberValue;
    OptionSetting<handStrengthSelectorOptions::StraightDrawCardNumberValue>
        straightDrawCardNumberValue;
    OptionSetting<handStrengthSelectorOptions::FlushDrawValue> flushDrawValue;
    OptionSetting<handStrengthSelectorOptions::FlushDrawStrength> flushDrawStrength;
    OptionSetting<handStrengthSelectorOptions::StraightDrawValue> straightDrawValue;

    Selection() = default;
};

// Step operations. A value outside its enum first becomes None, so stepping always ends.
template <typename E>
E discard(E& value) {
    value = E::None;
    return value;
}

template <typename E, std::int32_t N>
E inc(E& value) {
    const std::int32_t v = static_cast<std::int32_t>(value);
    if (v < 0 || v > N)
        value = E::None;
    else if (v != 0 && v != N)
        value = static_cast<E>(v + 1);
    return value;
}

template <typename E>
E dec(E& value) {
    const std::int32_t v = static_cast<std::int32_t>(value);
    if (v <= 0 || v > handStrengthSelectorOptions::endOf<E>())
        value = E::None;
    else
        value = static_cast<E>(v - 1);
    return value;
}

// Option value -> category key (required bits in add, excluded bits in exclude, empty label);
// None, End and values outside the enum give the all-zero key.
namespace HSOtoHSDT {
using Key = intensiveCalculations::HandStrengthKey;
Key convertHandValue(handStrengthSelectorOptions::HandValue value);
Key convertHighcardValue(handStrengthSelectorOptions::HighcardValue value);
Key convertPairValue(handStrengthSelectorOptions::PairValue value);
Key convertKickerValue(handStrengthSelectorOptions::KickerValue value);
Key convertTwopairValue(handStrengthSelectorOptions::TwopairValue value);
Key convertTwoCardTwopairValue(handStrengthSelectorOptions::TwoCardTwopairValue value);
Key convertOneCardTwopairValue(handStrengthSelectorOptions::OneCardTwopairValue value);
Key convertPocketPairTwopairValue(handStrengthSelectorOptions::PocketPairTwopairValue value);
Key convertTripsValue(handStrengthSelectorOptions::TripsValue value);
Key convertTripsTripsValue(handStrengthSelectorOptions::TripsTripsValue value);
Key convertFlushValue(handStrengthSelectorOptions::FlushValue value);
Key convertFlushDrawValue(handStrengthSelectorOptions::FlushDrawValue value);
Key convertStraightDrawValue(handStrengthSelectorOptions::StraightDrawValue value);
Key convertFlushDrawStrength(handStrengthSelectorOptions::FlushDrawStrength value);
Key convertFlushDrawCardNumbervalue(handStrengthSelectorOptions::FlushDrawCardNumberValue value);
Key convertStraightDrawCardNumbervalue(
    handStrengthSelectorOptions::StraightDrawCardNumberValue value);
}  // namespace HSOtoHSDT

class HandStrengthSelector {
public:
    // Copies the selection (option values outside their enum count as None) and builds the
    // categories.
    explicit HandStrengthSelector(const Selection& selection);

    // The hands of the selection that fall into any category, ascending and without
    // duplicates; hands that touch the board are never selected. Repeatable.
    std::vector<std::uint64_t> CalculateSelection();

    // Removes from the category's hands every hand whose kicker class differs from the value.
    void filterByKicker(intensiveCalculations::DetailHandEvaluation& evaluation,
                        handStrengthSelectorOptions::KickerValue value) const;

    const intensiveCalculations::DetailHandEvaluations& GetCategories() const { return categories; }

private:
    void createDetailWinEvaluationStructure();

    Selection selection;
    intensiveCalculations::DetailHandEvaluations categories;
};

}  // namespace backend::selectors
