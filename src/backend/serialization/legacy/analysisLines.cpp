/*
 * Converts streets, action sequences and actions between their text and enum forms, and works out
 * the summary figures of a line's variants. A variant's first action opens the play and up to four
 * actions after it are the reactions. LineVariant::Calculate weights the reactions by their
 * combinations to get each player's EV and fold equity, and writes the EV sum out as markup. It
 * reads rangeCombinations, EV_P1 and EV_P2 of the reactions without computing them, so they must
 * be filled in first. Line takes over a list of variants and deletes them by name and player.
 */
#include "backend/serialization/legacy/analysisLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <locale>
#include <stdexcept>
#include <utility>

#include "backend/serialization/textLimits.h"

namespace {

// A text's index in these three tables is the number of its enum value, cast directly both ways,
// so an entry may only move together with its enumerator.
constexpr std::array<const char*, 4> kStreetTexts{"Preflop", "Flop", "Turn", "River"};
constexpr std::array<const char*, 6> kSequenceTexts{"xf", "xc", "xr", "bf", "bc", "bs"};
constexpr std::array<const char*, 13> kActionTexts{"x",    "b",    "c",  "f",  "xx",  "xbf", "xbc",
                                                   "xbrf", "xbrc", "rf", "rc", "rsf", "rsc"};

// Calculate also spells out the four entries in its total and in its calls of writeEV_Structure,
// so a change here must be made there too.
constexpr int kReactions = 4;

}  // namespace

// ----- texts -----

Line::Street getStreetByString(const std::string& text) {
    for (std::size_t i = 0; i < kStreetTexts.size(); ++i)
        if (text == kStreetTexts[i]) return static_cast<Line::Street>(i);
    // The text comes from the input, so only an excerpt of it goes into the message.
    throw std::runtime_error("Unknown Street: " + backend::serialization::quotedExcerpt(text));
}

std::string getStreetStringByEnum(Line::Street street) {
    const int value = static_cast<int>(street);
    // An enum can hold a number outside its enumerators after a cast, so the range is checked
    // before it becomes an index.
    if (value < 0 || value >= static_cast<int>(kStreetTexts.size()))
        throw std::runtime_error("Unknown Street " + std::to_string(value));
    return kStreetTexts[static_cast<std::size_t>(value)];
}

// Only the first two characters count: "bcx" reads as bc. Shorter or unknown text gives xf instead
// of an error, unlike streets and actions.
ActionSequence getActionSequenceByString(const std::string& text) {
    if (text.size() < 2) return ActionSequence::xf;
    const std::string pair = text.substr(0, 2);
    for (std::size_t i = 0; i < kSequenceTexts.size(); ++i)
        if (pair == kSequenceTexts[i]) return static_cast<ActionSequence>(i);
    return ActionSequence::xf;
}

// A value outside the table gives an empty string, not an exception; getActionSequenceByString
// would read that back as xf.
std::string getActionSequenceStringByEnum(ActionSequence sequence) {
    const int value = static_cast<int>(sequence);
    if (value < 0 || value >= static_cast<int>(kSequenceTexts.size())) return std::string();
    return kSequenceTexts[static_cast<std::size_t>(value)];
}

LineAction::Action GetActionFromString(const std::string& text) {
    for (std::size_t i = 0; i < kActionTexts.size(); ++i)
        if (text == kActionTexts[i]) return static_cast<LineAction::Action>(i);
    // Two shorter spellings are accepted on reading only: "xbr" is written back as "xbrf" and "rs"
    // as "rsc".
    if (text == "xbr") return LineAction::Action::xbrf;
    if (text == "rs") return LineAction::Action::rsc;
    throw std::runtime_error("Unknown Action " + backend::serialization::quotedExcerpt(text));
}

std::string GetActionStringFromEnum(LineAction::Action action) {
    const int value = static_cast<int>(action);
    if (value < 0 || value >= static_cast<int>(kActionTexts.size()))
        throw std::runtime_error("Unknown Action w/number: " + std::to_string(value));
    return kActionTexts[static_cast<std::size_t>(value)];
}

void makeZeroIfNotFinite(float& value) {
    if (!std::isfinite(value)) value = 0.0f;
}

// ----- LineAction -----

LineAction::LineAction(bool firstToAct, bool player1FirstToAct, std::string verb, Action action,
                       std::string addition, std::string range, bool needsOwnSize)
    : firstToAct(firstToAct),
      player1FirstToAct(player1FirstToAct),
      needsOwnSize(needsOwnSize),
      verb(std::move(verb)),
      action(action),
      range(std::move(range)),
      addition(std::move(addition)) {}

// With a rate of 0.05 and a cap of 3, an amount of 40 gives 2, while 100 would give 5 and is held
// to 3.
float LineAction::calculateRake(float amount) const {
    return std::min(rakeCap, amount * rakeRate);
}

void LineAction::writeRakeLines(float, std::stringstream&) const {}

// ----- LineVariant -----

LineVariant::LineVariant(std::string name, ActionSequence actionSequence, std::string forPlayer)
    : forPlayer(std::move(forPlayer)),
      name(std::move(name)),
      player1sEffectiveStackSize(100.0f),
      player2sEffectiveStackSize(100.0f),
      actionSequence(actionSequence) {}

// Flips the flag in each action; the variant's own forPlayer, stacks, parent ranges and calculated
// results are not touched here.
void LineVariant::SwapPlayers() {
    for (LineAction& action : actions) action.SetPlayer1FirstToAct(!action.IsPlayer1FirstToAct());
}

void LineVariant::SetParentRange(bool first, const std::string& text) {
    (first ? firstParentRange : secondParentRange) = text;
}

void LineVariant::Calculate(const std::string&) {
    // Reactions 1 to 4; one the variant lacks counts no combinations and no EV.
    std::array<float, kReactions> counts{};
    std::array<float, kReactions> ev1{};
    std::array<float, kReactions> ev2{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(kReactions); ++i) {
        // actions[0] is the opening action, so reaction i + 1 sits at actions[i + 1]; the test
        // also covers an empty list.
        if (i + 1 >= actions.size()) break;
        const LineAction& reaction = actions[i + 1];
        counts[i] = static_cast<float>(reaction.rangeCombinations);
        ev1[i] = reaction.EV_P1;
        ev2[i] = reaction.EV_P2;
    }
    const float total = counts[0] + counts[1] + counts[2] + counts[3];
    std::array<float, kReactions> shares{};
    bool anyShare = false;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        // Counts of 30 and 10 give shares of 0.75 and 0.25. With a total of zero the counts are
        // taken as they are, which avoids dividing by zero.
        shares[i] = total == 0.0f ? counts[i] : counts[i] / total;
        makeZeroIfNotFinite(shares[i]);
        anyShare = anyShare || shares[i] != 0.0f;
    }
    auto weighted = [&shares](const std::array<float, kReactions>& evs) {
        float sum = 0.0f;
        // Zero shares are skipped because zero times an infinite or NaN EV is NaN and would spoil
        // the whole sum. Shares of 0.75 and 0.25 with EVs of 4 and -2 give 2.5.
        for (std::size_t i = 0; i < shares.size(); ++i)
            if (shares[i] != 0.0f) sum += shares[i] * evs[i];
        makeZeroIfNotFinite(sum);
        return sum;
    };
    EV_P1 = weighted(ev1);
    EV_P2 = weighted(ev2);

    // Fold equities: the variant's own player's and the opponent's.
    const bool forP1 = forPlayer == "Player1";
    // References, so the branches below write straight into FE_P1 and FE_P2; any forPlayer other
    // than "Player1" counts as the second player.
    float& own = forP1 ? FE_P1 : FE_P2;
    float& other = forP1 ? FE_P2 : FE_P1;
    const bool hasFirst = !actions.empty();
    const bool bet = hasFirst && actions[0].action == LineAction::Action::b;
    const bool check = hasFirst && actions[0].action == LineAction::Action::x;
    const float s1 = shares[0], s2 = shares[1], s3 = shares[2];
    using S = ActionSequence;
    const S sequence = actionSequence;
    // Fold equity is the sum of the shares of the reactions that count as folds, and which ones do
    // depends on the opening action and the sequence. After a bet with shares 0.5, 0.2 and 0.3, bs
    // gives own 0.8 and other 0, while xf gives own 0.5 and other 0.2.
    if (bet) {
        other = 0.0f;
        if (sequence == S::bs) {
            own = s1 + s3;
        } else {
            own = s1;
            if (sequence == S::xf) other = s2;
            if (sequence == S::bf) other = s3;
        }
    } else if (sequence == S::xr) {
        own = s2;
        other = 0.0f;
    } else {
        // Without an opening check, own keeps the value it had before the call.
        if (check) own = 0.0f;
        other = sequence == S::xf ? s2 : sequence == S::bf ? s3 : 0.0f;
    }

    std::stringstream text;
    // The classic locale keeps the decimal point and leaves out digit grouping, whatever the
    // global locale is.
    text.imbue(std::locale::classic());
    text << "<b>EV P1:</b> ";
    if (!anyShare)
        text << "0<br/><br/>";
    else
        writeEV_Structure(text, EV_P1, shares[0], ev1[0], shares[1], ev1[1], shares[2], ev1[2],
                          shares[3], ev1[3]);
    text << "<b>EV P2:</b> ";
    if (!anyShare)
        text << "0";
    else
        writeEV_Structure(text, EV_P2, shares[0], ev2[0], shares[1], ev2[1], shares[2], ev2[2],
                          shares[3], ev2[3]);
    evStructure = text.str();
}

// Writes the terms that have a share, then the total, as in "0.75 [Ratio Reaction1] * 4 [EV
// Reaction1] + 0.25 [Ratio Reaction2] * -2 [EV Reaction2] = 2.5". A skipped reaction leaves the
// numbers of the others unchanged.
void LineVariant::writeEV_Structure(std::stringstream& stream, float total, float share1, float ev1,
                                    float share2, float ev2, float share3, float ev3, float share4,
                                    float ev4) {
    const std::array<std::pair<float, float>, kReactions> terms{
        {{share1, ev1}, {share2, ev2}, {share3, ev3}, {share4, ev4}}};
    bool written = false;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const float share = terms[i].first;
        if (share == 0.0f || !std::isfinite(share)) continue;
        if (written) stream << " + ";
        const std::string number = std::to_string(i + 1);
        stream << share << " [Ratio Reaction" << number << "] * " << terms[i].second
               << " [EV Reaction" << number << "]";
        written = true;
    }
    if (written) stream << " = ";
    stream << total << "<br/><br/>";
}

// ----- Line -----

Line::Line(std::string name, Street street, ActionSequence actionSequence,
           std::vector<LineVariant>* variants)
    : name(std::move(name)), street(street), actionSequence(actionSequence) {
    if (variants == nullptr) return;
    this->variants.reserve(variants->size());
    // The variants are moved out one by one: the caller still owns the vector, which keeps its
    // size but holds moved-from elements. A null pointer gives a line without variants.
    for (LineVariant& variant : *variants) this->variants.push_back(std::move(variant));
}

// Removes at most one variant, the first that matches both name and player; without a match
// nothing happens. Erasing shifts the later variants, so references to them become invalid.
void Line::DeleteVariant(const std::string& name, const std::string& forPlayer) {
    const auto found =
        std::find_if(variants.begin(), variants.end(), [&](const LineVariant& variant) {
            return variant.name == name && variant.forPlayer == forPlayer;
        });
    if (found != variants.end()) variants.erase(found);
}
