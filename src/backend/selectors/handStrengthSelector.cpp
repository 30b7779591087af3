/*
 * Turns a choice of hand-strength options into the hands that match it on a given board. The
 * constructor copies and sanitizes the selection, then CategoryBuilder expands the options into a
 * list of keys, each made of flags to require and flags to exclude. CalculateSelection has the
 * hands evaluated against that list and merges the hands of all categories. The converters supply
 * the flags for each option value, and step operations chosen from each option's comparator move
 * from one value to the next. The panel texts are a separate lookup by value.
 */
#include "backend/selectors/handStrengthSelector.h"

#include <algorithm>
#include <boost/function.hpp>
#include <set>

#include "backend/algorithms/bitAlgorithms.h"

namespace backend::selectors {

using intensiveCalculations::DetailHandEvaluation;
using intensiveCalculations::HandStrengthKey;
using namespace handStrengthSelectorOptions;

namespace {

// The shift is done in 64 bits because the converters use flags up to bit 56, which a 32-bit shift
// could not reach.
constexpr std::uint64_t bit(int n) {
    return std::uint64_t{1} << n;
}
// add holds the flags a hand has to show, exclude those it must not show.
HandStrengthKey key(std::uint64_t add, std::uint64_t exclude = 0) {
    return HandStrengthKey(add, exclude);
}

template <typename E>
constexpr std::int32_t raw(E value) {
    return static_cast<std::int32_t>(value);
}

// None and End both stand for an option that adds nothing, and the loops below stop on either.
template <typename E>
bool isActive(E value) {
    return value != E::None && value != E::End;
}

// Values outside the enum count as None.
template <typename E>
void sanitize(OptionSetting<E>& setting) {
    // End itself is let through, since isActive() and the converters treat it like None.
    const std::int32_t v = raw(setting.value);
    if (v < 0 || v > endOf<E>()) setting.value = E::None;
}

// A step has to change the value through its reference: the detail and class loops ignore its
// result and read the setting again.
template <typename E>
using Step = boost::function<E(E&)>;

// Picks how an option advances: inc with End as its bound for AndStronger, discard for Exactly,
// and dec for every other comparator value, unknown ones included.
template <typename E>
Step<E> stepFor(std::int32_t comparator) {
    if (comparator == AndStronger) return Step<E>(&inc<E, endOf<E>()>);
    if (comparator == Exactly) return Step<E>(&discard<E>);
    return Step<E>(&dec<E>);
}

// Steps the setting; false when the stepping of this option is over.
template <typename E>
bool stepOn(const Step<E>& step, OptionSetting<E>& setting) {
    // The result drives the loops in drawLevel() and the final hand loop, which both end as soon
    // as it is None or End.
    const E v = step(setting.value);
    return v != E::None && v != E::End;
}

// The step operations of the sixteen settings, chosen once by their comparators.
struct Steppers {
    Step<HandValue> handValue;
    Step<HighcardValue> highcardValue;
    Step<PairValue> pairValue;
    Step<KickerValue> kickerValue;
    Step<TwopairValue> twopairValue;
    Step<TripsTripsValue> tripsTripsValue;
    Step<PocketPairTwopairValue> pocketPairTwopairValue;
    Step<TwoCardTwopairValue> twoCardTwopairValue;
    Step<OneCardTwopairValue> oneCardTwopairValue;
    Step<TripsValue> tripsValue;
    Step<FlushValue> flushValue;
    Step<FlushDrawCardNumberValue> flushDrawCardNumberValue;
    Step<StraightDrawCardNumberValue> straightDrawCardNumberValue;
    Step<FlushDrawValue> flushDrawValue;
    Step<FlushDrawStrength> flushDrawStrength;
    Step<StraightDrawValue> straightDrawValue;

    // Only the comparators are read here. They stay fixed while the values are stepped, so
    // restoring work_ never requires the step operations to be chosen again.
    explicit Steppers(const Selection& s)
        : handValue(stepFor<HandValue>(s.handValue.comparator)),
          highcardValue(stepFor<HighcardValue>(s.highcardValue.comparator)),
          pairValue(stepFor<PairValue>(s.pairValue.comparator)),
          kickerValue(stepFor<KickerValue>(s.kickerValue.comparator)),
          twopairValue(stepFor<TwopairValue>(s.twopairValue.comparator)),
          tripsTripsValue(stepFor<TripsTripsValue>(s.tripsTripsValue.comparator)),
          pocketPairTwopairValue(
              stepFor<PocketPairTwopairValue>(s.pocketPairTwopairValue.comparator)),
          twoCardTwopairValue(stepFor<TwoCardTwopairValue>(s.twoCardTwopairValue.comparator)),
          oneCardTwopairValue(stepFor<OneCardTwopairValue>(s.oneCardTwopairValue.comparator)),
          tripsValue(stepFor<TripsValue>(s.tripsValue.comparator)),
          flushValue(stepFor<FlushValue>(s.flushValue.comparator)),
          flushDrawCardNumberValue(
              stepFor<FlushDrawCardNumberValue>(s.flushDrawCardNumberValue.comparator)),
          straightDrawCardNumberValue(
              stepFor<StraightDrawCardNumberValue>(s.straightDrawCardNumberValue.comparator)),
          flushDrawValue(stepFor<FlushDrawValue>(s.flushDrawValue.comparator)),
          flushDrawStrength(stepFor<FlushDrawStrength>(s.flushDrawStrength.comparator)),
          straightDrawValue(stepFor<StraightDrawValue>(s.straightDrawValue.comparator)) {}
};

// Builds the category list: the draw options as an odometer, and for every combination of
// their values the made-hand part.
class CategoryBuilder {
public:
    CategoryBuilder(const Selection& selection, intensiveCalculations::DetailHandEvaluations& out)
        : work_(selection), steppers_(selection), out_(out) {
        // drawLevel() copies work_ on every pass, so dropping the hand list keeps those copies
        // small.
        work_.hands.clear();  // only the settings are stepped and remembered
    }

    // The recursion starts with an empty key, to which each level adds its flags.
    void build() { drawLevel(0, HandStrengthKey()); }

private:
    // Has to match the cases of drawFlags() and stepDraw(), whose default branch serves level 4.
    static constexpr int kDrawLevels = 5;

    // A draw option that is None or End yields an empty key, so its level places no condition on
    // the hands.
    HandStrengthKey drawFlags(int level) const {
        switch (level) {
            case 0:
                return HSOtoHSDT::convertFlushDrawValue(work_.flushDrawValue.value);
            case 1:
                return HSOtoHSDT::convertFlushDrawStrength(work_.flushDrawStrength.value);
            case 2:
                return HSOtoHSDT::convertFlushDrawCardNumbervalue(
                    work_.flushDrawCardNumberValue.value);
            case 3:
                return HSOtoHSDT::convertStraightDrawValue(work_.straightDrawValue.value);
            default:
                return HSOtoHSDT::convertStraightDrawCardNumbervalue(
                    work_.straightDrawCardNumberValue.value);
        }
    }

    // A level number has to select the same option here as in drawFlags(); otherwise a level would
    // step one option and emit the flags of another.
    bool stepDraw(int level) {
        switch (level) {
            case 0:
                return stepOn(steppers_.flushDrawValue, work_.flushDrawValue);
            case 1:
                return stepOn(steppers_.flushDrawStrength, work_.flushDrawStrength);
            case 2:
                return stepOn(steppers_.flushDrawCardNumberValue, work_.flushDrawCardNumberValue);
            case 3:
                return stepOn(steppers_.straightDrawValue, work_.straightDrawValue);
            default:
                return stepOn(steppers_.straightDrawCardNumberValue,
                              work_.straightDrawCardNumberValue);
        }
    }

    // Runs one level of an odometer. The body runs at least once, so an unset option still lets
    // the inner levels run. If the flush draw passes through two values, the straight draw through
    // three and the other levels through one each, madeHandPart() runs 2 * 3 = 6 times, each time
    // with the flags of all five levels in its key.
    void drawLevel(int level, const HandStrengthKey& outer) {
        while (true) {
            const HandStrengthKey k = outer | drawFlags(level);
            const Selection remembered = work_;
            if (level + 1 < kDrawLevels)
                drawLevel(level + 1, k);
            else
                madeHandPart(k);
            // The inner levels and madeHandPart() have stepped their settings to the end.
            // Restoring them before this level steps makes them start afresh for its next value.
            // In the opposite order the restore would undo the step, and the loop would repeat the
            // same value.
            work_ = remembered;
            if (!stepDraw(level)) break;
        }
    }

    void append(const HandStrengthKey& k) { out_.evaluations.emplace_back(k); }

    // handValue is not stepped before the hand loop, so each detail or class category carries the
    // starting hand value. The high-card flags are left out here and added by the class loop
    // alone.
    HandStrengthKey classFlags() const {
        return HSOtoHSDT::convertHandValue(work_.handValue.value) |
               HSOtoHSDT::convertFlushValue(work_.flushValue.value) |
               HSOtoHSDT::convertTripsValue(work_.tripsValue.value) |
               HSOtoHSDT::convertTwopairValue(work_.twopairValue.value) |
               HSOtoHSDT::convertPairValue(work_.pairValue.value);
    }

    bool anyDetailActive() const {
        return isActive(work_.kickerValue.value) || isActive(work_.twoCardTwopairValue.value) ||
               isActive(work_.oneCardTwopairValue.value) ||
               isActive(work_.pocketPairTwopairValue.value) ||
               isActive(work_.tripsTripsValue.value);
    }

    bool anyClassActive() const {
        return isActive(work_.flushValue.value) || isActive(work_.tripsValue.value) ||
               isActive(work_.twopairValue.value) || isActive(work_.pairValue.value) ||
               isActive(work_.highcardValue.value);
    }

    // Works from narrow to broad: class with detail, class alone, hand value alone. Take Pair, Top
    // Pair and 2nd Kicker, each with stronger values included and each step going one value up.
    // The detail loop lists Top Pair with 2nd Kicker and with Top Kicker, the class loop adds
    // Overpair, and the hand loop adds Two Pair up to Straight Flush. Each call appends at least
    // one category, even when no made-hand option is set.
    void madeHandPart(const HandStrengthKey& drawKey) {
        // Detail loop: the five detail options step together.
        bool detailAppended = false;
        while (anyDetailActive()) {
            // The options are not multiplied with one another as the draw levels are: runs of
            // three and two values give three categories, and the shorter run adds no flags to the
            // last one.
            append(drawKey | classFlags() |
                   HSOtoHSDT::convertTwoCardTwopairValue(work_.twoCardTwopairValue.value) |
                   HSOtoHSDT::convertOneCardTwopairValue(work_.oneCardTwopairValue.value) |
                   HSOtoHSDT::convertPocketPairTwopairValue(work_.pocketPairTwopairValue.value) |
                   HSOtoHSDT::convertTripsTripsValue(work_.tripsTripsValue.value) |
                   HSOtoHSDT::convertKickerValue(work_.kickerValue.value));
            detailAppended = true;
            stepOn(steppers_.kickerValue, work_.kickerValue);
            stepOn(steppers_.twoCardTwopairValue, work_.twoCardTwopairValue);
            stepOn(steppers_.oneCardTwopairValue, work_.oneCardTwopairValue);
            stepOn(steppers_.pocketPairTwopairValue, work_.pocketPairTwopairValue);
            stepOn(steppers_.tripsTripsValue, work_.tripsTripsValue);
        }
        // Class loop.
        bool classRan = false;
        for (bool first = true; anyClassActive(); first = false) {
            // The starting class has already been listed with its details. Listing it again
            // without them would let in every kicker and cancel the detail choice.
            if (!(first && detailAppended))
                append(drawKey | classFlags() |
                       HSOtoHSDT::convertHighcardValue(work_.highcardValue.value));
            classRan = true;
            stepOn(steppers_.flushValue, work_.flushValue);
            stepOn(steppers_.tripsValue, work_.tripsValue);
            stepOn(steppers_.twopairValue, work_.twopairValue);
            stepOn(steppers_.pairValue, work_.pairValue);
            stepOn(steppers_.highcardValue, work_.highcardValue);
        }
        // Hand loop.
        for (bool first = true;; first = false) {
            // The starting hand value is skipped in the same way once a class was listed, as a
            // bare Pair would take in all pairs. Without a class it is listed first; if no hand
            // value is set either, the category holds the draw flags alone.
            if (!(first && classRan))
                append(drawKey | HSOtoHSDT::convertHandValue(work_.handValue.value));
            if (!stepOn(steppers_.handValue, work_.handValue)) break;
        }
    }

    Selection work_;
    Steppers steppers_;
    // Refers to the caller's list, which has to outlive the builder; categories are only appended
    // to it.
    intensiveCalculations::DetailHandEvaluations& out_;
};

}  // namespace

// ----- Panel texts -----

namespace handStrengthSelectorOptions {

namespace {
template <typename E, std::size_t N>
const char* textOf(E value, const char* const (&texts)[N]) {
    const std::int32_t v = static_cast<std::int32_t>(value);
    // Value 1 is the first text, so the index is v - 1. Values below 1 or past the table give the
    // empty text instead of an invalid read.
    return v >= 1 && static_cast<std::size_t>(v) <= N ? texts[v - 1] : "";
}
}  // namespace

// Here and in the overloads below, the texts have to stand in the numbering order of the
// enumeration, as nothing but the position links the two. They are string literals, so the
// returned pointer stays valid for the whole run.
const char* panelText(HandValue value) {
    static const char* const texts[] = {"Highcard",   "Pair",           "Two Pair",
                                        "Trips",      "Straight",       "Flush",
                                        "Full House", "Four of a Kind", "Straight Flush"};
    return textOf(value, texts);
}
const char* panelText(HighcardValue value) {
    static const char* const texts[] = {"No Overcards", "One Overcard without Ace",
                                        "One Overcard with Ace", "Two Overcards without Ace",
                                        "Two Overcards with Ace"};
    return textOf(value, texts);
}
const char* panelText(PairValue value) {
    static const char* const texts[] = {"Board Pair",
                                        "Other Non-Pocket Pair",
                                        "Other Pocket Pair",
                                        "Third Top Pair",
                                        "Pair <2nd Top and >3rd Top Pair",
                                        "2nd Top Pair",
                                        "Pair <Top and >2nd Top Pair",
                                        "Top Pair",
                                        "Overpair"};
    return textOf(value, texts);
}
const char* panelText(KickerValue value) {
    static const char* const texts[] = {"Weaker Kicker", "3rd Kicker", "2nd Kicker", "Top Kicker"};
    return textOf(value, texts);
}
const char* panelText(TwopairValue value) {
    static const char* const texts[] = {"Board Twopair Only", "with One Hole Card",
                                        "with Two Hole Cards", "with Pocket Pair"};
    return textOf(value, texts);
}
const char* panelText(TwoCardTwopairValue value) {
    static const char* const texts[] = {"Other Top One", "Third Top One", "Second Top One",
                                        "Top One"};
    return textOf(value, texts);
}
const char* panelText(OneCardTwopairValue value) {
    static const char* const texts[] = {"Third Top One", "Second Top One", "Top One"};
    return textOf(value, texts);
}
const char* panelText(PocketPairTwopairValue value) {
    static const char* const texts[] = {"Underpair", "Middle Pair", "Overpair"};
    return textOf(value, texts);
}
const char* panelText(TripsValue value) {
    static const char* const texts[] = {"Trips", "Set"};
    return textOf(value, texts);
}
const char* panelText(TripsTripsValue value) {
    static const char* const texts[] = {"with Weaker Kicker", "with 3rd Top Kicker",
                                        "with 2nd Top Kicker", "with Top Kicker"};
    return textOf(value, texts);
}
const char* panelText(FlushValue value) {
    static const char* const texts[] = {"Other Nutflush", "5th Nutflush", "4th Nutflush",
                                        "3rd Nutflush",   "2nd Nutflush", "Nutflush"};
    return textOf(value, texts);
}
const char* panelText(FlushDrawValue value) {
    static const char* const texts[] = {"Backdoor Flushdraw", "Flushdraw"};
    return textOf(value, texts);
}
const char* panelText(StraightDrawValue value) {
    static const char* const texts[] = {"Backdoor Straight Draw (2xGS)",
                                        "Backdoor Straight Draw (4xGS)",
                                        "Backdoor Straight Draw (1xOESD, 2xGS)",
                                        "Backdoor Straight Draw (2xOESD, 2xGS)",
                                        "Gutshot",
                                        "OESD"};
    return textOf(value, texts);
}
const char* panelText(FlushDrawStrength value) {
    static const char* const texts[] = {"Weaker",      "To 5th Nuts", "To 4th Nuts",
                                        "To 3rd Nuts", "To 2nd Nuts", "To Nuts"};
    return textOf(value, texts);
}
const char* panelText(FlushDrawCardNumberValue value) {
    static const char* const texts[] = {"With One Card", "With Two Cards"};
    return textOf(value, texts);
}
const char* panelText(StraightDrawCardNumberValue value) {
    static const char* const texts[] = {"With One Card", "With Two Cards"};
    return textOf(value, texts);
}

}  // namespace handStrengthSelectorOptions

// ----- Converters -----

namespace HSOtoHSDT {

// Each made hand has one flag of its own, and the bit number falls as the hand gets stronger:
// Highcard is bit 8, StraightFlush bit 0.
Key convertHandValue(HandValue value) {
    switch (value) {
        case HandValue::Highcard:
            return key(bit(8));
        case HandValue::Pair:
            return key(bit(7));
        case HandValue::TwoPair:
            return key(bit(6));
        case HandValue::Trips:
            return key(bit(5));
        case HandValue::Straight:
            return key(bit(4));
        case HandValue::Flush:
            return key(bit(3));
        case HandValue::FullHouse:
            return key(bit(2));
        case HandValue::FourOfAKind:
            return key(bit(1));
        case HandValue::StraightFlush:
            return key(bit(0));
        // None and End arrive here, as in the converters below; the empty key adds no condition to
        // the category it is joined to.
        default:
            return Key();
    }
}

// Bit 47 marks one overcard, bit 46 two, and bit 49 an ace among them. The choices without an ace
// have to exclude bit 49, otherwise they would also match hands with one.
Key convertHighcardValue(HighcardValue value) {
    switch (value) {
        case HighcardValue::NoOvercards:
            // The absence of overcards has no flag, so both counts are excluded instead.
            return key(0, bit(46) | bit(47));
        case HighcardValue::OneOvercardWithoutAce:
            return key(bit(47), bit(49));
        case HighcardValue::OneOvercardWithAce:
            return key(bit(47) | bit(49));
        case HighcardValue::TwoOvercardsWithoutAce:
            return key(bit(46), bit(49));
        case HighcardValue::TwoOvercardsWithAce:
            return key(bit(46) | bit(49));
        default:
            return Key();
    }
}

Key convertPairValue(PairValue value) {
    switch (value) {
        case PairValue::BoardPair:
            return key(bit(14));
        // The remaining pairs have no flag either, so this value excludes the flags of all eight
        // other cases. A new pair flag has to join the excluded set too, or its hands would match
        // both values.
        case PairValue::OtherNonPocketPair:
            return key(
                0, bit(9) | bit(10) | bit(11) | bit(14) | bit(15) | bit(51) | bit(52) | bit(53));
        case PairValue::OtherPocketPair:
            return key(bit(53));
        case PairValue::ThirdTopPair:
            return key(bit(11));
        case PairValue::BetweenSecondAndThirdTopPair:
            return key(bit(52));
        case PairValue::SecondTopPair:
            return key(bit(10));
        // For example pocket queens on a K 9 4 board: below the top pair, above the second.
        case PairValue::BetweenTopAndSecondTopPair:
            return key(bit(51));
        case PairValue::TopPair:
            return key(bit(9));
        case PairValue::Overpair:
            return key(bit(15));
        default:
            return Key();
    }
}

// Bits 18 to 20 mark the three best kickers, the best at 18. WeakerKicker is whatever shows none
// of them.
Key convertKickerValue(KickerValue value) {
    switch (value) {
        case KickerValue::WeakerKicker:
            return key(0, bit(18) | bit(19) | bit(20));
        case KickerValue::ThirdKicker:
            return key(bit(20));
        case KickerValue::SecondKicker:
            return key(bit(19));
        case KickerValue::TopKicker:
            return key(bit(18));
        default:
            return Key();
    }
}

// Bit 14 is also the flag of PairValue::BoardPair. Its meaning is settled only together with the
// hand-value flag that classFlags() puts into the same key.
Key convertTwopairValue(TwopairValue value) {
    switch (value) {
        case TwopairValue::BoardTwopairOnly:
            return key(bit(14));
        case TwopairValue::WithOneHoleCard:
            return key(bit(17));
        case TwopairValue::WithTwoHoleCards:
            return key(bit(16));
        case TwopairValue::WithPocketPair:
            return key(bit(22));
        default:
            return Key();
    }
}

// Bits 9 to 11 are the flags convertPairValue() uses for the top, second and third pair.
// OtherTopOne covers the rest by excluding all three.
Key convertTwoCardTwopairValue(TwoCardTwopairValue value) {
    switch (value) {
        case TwoCardTwopairValue::OtherTopOne:
            return key(0, bit(9) | bit(10) | bit(11));
        case TwoCardTwopairValue::ThirdTopOne:
            return key(bit(11));
        case TwoCardTwopairValue::SecondTopOne:
            return key(bit(10));
        case TwoCardTwopairValue::TopOne:
            return key(bit(9));
        default:
            return Key();
    }
}

// Uses the same three bits as the two-card form but offers no choice for the rest, so it needs no
// exclusion.
Key convertOneCardTwopairValue(OneCardTwopairValue value) {
    switch (value) {
        case OneCardTwopairValue::ThirdTopOne:
            return key(bit(11));
        case OneCardTwopairValue::SecondTopOne:
            return key(bit(10));
        case OneCardTwopairValue::TopOne:
            return key(bit(9));
        default:
            return Key();
    }
}

// Overpair shares bit 15 with PairValue::Overpair, while the two lower positions have bits of
// their own.
Key convertPocketPairTwopairValue(PocketPairTwopairValue value) {
    switch (value) {
        case PocketPairTwopairValue::Underpair:
            return key(bit(24));
        case PocketPairTwopairValue::MiddlePair:
            return key(bit(23));
        case PocketPairTwopairValue::Overpair:
            return key(bit(15));
        default:
            return Key();
    }
}

// Trips shares bit 17 with two pair made with one hole card, and Set shares bit 16 with two pair
// made with two. A change to either bit has to be made in both converters.
Key convertTripsValue(TripsValue value) {
    switch (value) {
        case TripsValue::Trips:
            return key(bit(17));
        case TripsValue::Set:
            return key(bit(16));
        default:
            return Key();
    }
}

// Gives the same flags as convertKickerValue(), so both have to change together if the kicker bits
// move.
Key convertTripsTripsValue(TripsTripsValue value) {
    switch (value) {
        case TripsTripsValue::WithWeakerKicker:
            return key(0, bit(18) | bit(19) | bit(20));
        case TripsTripsValue::WithThirdTopKicker:
            return key(bit(20));
        case TripsTripsValue::WithSecondTopKicker:
            return key(bit(19));
        case TripsTripsValue::WithTopKicker:
            return key(bit(18));
        default:
            return Key();
    }
}

// The bits count upwards from the best flush, 9 for Nutflush to 13 for FifthNutflush, and 9 to 11
// double as the pair positions. OtherFlush excludes all five.
Key convertFlushValue(FlushValue value) {
    switch (value) {
        case FlushValue::OtherFlush:
            return key(0, bit(9) | bit(10) | bit(11) | bit(12) | bit(13));
        case FlushValue::FifthNutflush:
            return key(bit(13));
        case FlushValue::FourthNutflush:
            return key(bit(12));
        case FlushValue::ThirdNutflush:
            return key(bit(11));
        case FlushValue::SecondNutflush:
            return key(bit(10));
        case FlushValue::Nutflush:
            return key(bit(9));
        default:
            return Key();
    }
}

Key convertFlushDrawValue(FlushDrawValue value) {
    switch (value) {
        case FlushDrawValue::BackdoorFlushdraw:
            return key(bit(29));
        case FlushDrawValue::Flushdraw:
            return key(bit(26));
        default:
            return Key();
    }
}

// Gutshot and Oesd have bits 28 and 27, the four backdoor kinds 39 down to 36; in both groups a
// later option has the lower bit.
Key convertStraightDrawValue(StraightDrawValue value) {
    switch (value) {
        case StraightDrawValue::BackdoorTwoGutshots:
            return key(bit(39));
        case StraightDrawValue::BackdoorFourGutshots:
            return key(bit(38));
        case StraightDrawValue::BackdoorOneOesdTwoGutshots:
            return key(bit(37));
        case StraightDrawValue::BackdoorTwoOesdTwoGutshots:
            return key(bit(36));
        case StraightDrawValue::Gutshot:
            return key(bit(28));
        case StraightDrawValue::Oesd:
            return key(bit(27));
        default:
            return Key();
    }
}

// The flags run from bit 31 for the nuts to bit 35 for the fifth nuts. Weaker only excludes these
// five and does not itself require a flush draw; that condition has to come from the flush-draw
// value at level 0.
Key convertFlushDrawStrength(FlushDrawStrength value) {
    switch (value) {
        case FlushDrawStrength::Weaker:
            return key(0, bit(31) | bit(32) | bit(33) | bit(34) | bit(35));
        case FlushDrawStrength::ToFifthNuts:
            return key(bit(35));
        case FlushDrawStrength::ToFourthNuts:
            return key(bit(34));
        case FlushDrawStrength::ToThirdNuts:
            return key(bit(33));
        case FlushDrawStrength::ToSecondNuts:
            return key(bit(32));
        case FlushDrawStrength::ToNuts:
            return key(bit(31));
        default:
            return Key();
    }
}

// Each card count has its own flag, so neither value needs an exclusion. Straight draws use bits
// 55 and 56 instead of 21 and 54, which lets one key state both counts.
Key convertFlushDrawCardNumbervalue(FlushDrawCardNumberValue value) {
    switch (value) {
        case FlushDrawCardNumberValue::WithOneCard:
            return key(bit(21));
        case FlushDrawCardNumberValue::WithTwoCards:
            return key(bit(54));
        default:
            return Key();
    }
}

Key convertStraightDrawCardNumbervalue(StraightDrawCardNumberValue value) {
    switch (value) {
        case StraightDrawCardNumberValue::WithOneCard:
            return key(bit(55));
        case StraightDrawCardNumberValue::WithTwoCards:
            return key(bit(56));
        default:
            return Key();
    }
}

}  // namespace HSOtoHSDT

// ----- Selector -----

HandStrengthSelector::HandStrengthSelector(const Selection& s) : selection(s) {
    // Sanitizing has to come before the categories are built: the builder's loops stop only at
    // None or End, and a value outside the enumeration fits no converter case. The caller's
    // selection is left as it was.
    sanitize(selection.handValue);
    sanitize(selection.highcardValue);
    sanitize(selection.pairValue);
    sanitize(selection.kickerValue);
    sanitize(selection.twopairValue);
    sanitize(selection.tripsTripsValue);
    sanitize(selection.pocketPairTwopairValue);
    sanitize(selection.twoCardTwopairValue);
    sanitize(selection.oneCardTwopairValue);
    sanitize(selection.tripsValue);
    sanitize(selection.flushValue);
    sanitize(selection.flushDrawCardNumberValue);
    sanitize(selection.straightDrawCardNumberValue);
    sanitize(selection.flushDrawValue);
    sanitize(selection.flushDrawStrength);
    sanitize(selection.straightDrawValue);
    createDetailWinEvaluationStructure();
}

void HandStrengthSelector::createDetailWinEvaluationStructure() {
    // build() only appends, so a second call on the same selector would list each category twice.
    CategoryBuilder(selection, categories).build();
}

std::vector<std::uint64_t> HandStrengthSelector::CalculateSelection() {
    // A copy, because the list is handed over by move while the selection has to keep its own
    // hands.
    std::vector<std::uint64_t> hands = selection.hands;
    // Each board card is one set bit, so the bit count is the number of cards on the board.
    intensiveCalculations::getHitEvaluationForOnePlayerUsingOr(
        std::move(hands), selection.board, categories,
        static_cast<unsigned int>(algorithms::getNumberOfSetBits(selection.board)));
    // A hand can fall into several categories, for instance when it matches two draw combinations.
    // The set keeps it once, and the result comes out in ascending order of the hand masks.
    std::set<std::uint64_t> selected;
    for (const DetailHandEvaluation& e : categories.evaluations)
        selected.insert(e.hands.begin(), e.hands.end());
    return std::vector<std::uint64_t>(selected.begin(), selected.end());
}

// Keeps only the hands whose kicker class equals value, in their previous order. Each hand gets
// one of the four real classes, so None or End as value would remove them all.
void HandStrengthSelector::filterByKicker(DetailHandEvaluation& evaluation,
                                          KickerValue value) const {
    const unsigned boardRanks = intensiveCalculations::rankSet(selection.board);
    const auto kickerClass = [&](std::uint64_t hand) {
        // Ranks that the hand shares with the board drop out: K Q on A K 7 leaves only the Q as
        // kicker.
        const unsigned off = intensiveCalculations::rankSet(hand) & ~boardRanks;
        // With no rank off the board the hand brings no kicker of its own. The early return also
        // keeps zero away from __builtin_clz, whose result is undefined for it.
        if (off == 0) return KickerValue::WeakerKicker;
        // With two ranks off the board, the higher one plays first.
        const int r = 31 - __builtin_clz(off);
        if (r < 8) return KickerValue::WeakerKicker;  // below ten
        // The ranks above the kicker that are not on the board, which are the better kickers still
        // possible; (2u << r) - 1 covers bits 0 to r. On A K 7 a Q (r = 10) leaves none above, so
        // m = 1 and it is the top kicker. A J (r = 9) leaves only the Q, so m = 2. A ten on 9 6 2
        // has J, Q, K and A above it, so m = 5 and it counts as weaker.
        const unsigned above = ~boardRanks & 0x1FFF & ~((2u << r) - 1);
        const int m = 1 + __builtin_popcount(above);
        if (m == 1) return KickerValue::TopKicker;
        if (m == 2) return KickerValue::SecondKicker;
        if (m == 3) return KickerValue::ThirdKicker;
        return KickerValue::WeakerKicker;
    };
    auto& hands = evaluation.hands;
    hands.erase(std::remove_if(hands.begin(), hands.end(),
                               [&](std::uint64_t hand) { return kickerClass(hand) != value; }),
                hands.end());
}

}  // namespace backend::selectors
