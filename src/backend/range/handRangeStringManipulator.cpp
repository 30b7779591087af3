/*
 * Changes a range from technical or user text, for one weight group or for all. Text becomes one
 * array of suit masks per group, the arrays become a list of changes, and ApplyGroupChanges
 * receives the list in one call. Technical text is parsed strictly and throws on a malformed
 * token; user text is first turned into technical text, and pieces that fail are dropped.
 * Conversion is complete before the range is touched, so a parsing error leaves it as it was.
 */
#include "backend/range/handRangeStringManipulator.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "backend/algorithms/textPieces.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeElementConversion.h"
#include "backend/range/rangeStringOperations.h"

namespace backend::range {

namespace ops = rangeStringOperations;

namespace {

// Suit pairs to switch on in one class, which is given by its grid index. One token can yield two
// of these.
struct Combinations {
    int index;
    int suits;
};

[[noreturn]] void throwInvalidValue() {
    throw std::runtime_error("Invalid value description.");
}

// Follows the suit order of the card masks. It serves to order the suits of a pair, where the
// letters are already validated and -1 does not occur.
int suitNumber(char c) {
    switch (c) {
        case 'd':
            return 0;
        case 'h':
            return 1;
        case 's':
            return 2;
        case 'c':
            return 3;
        default:
            return -1;
    }
}

// The combinations one technical token stands for. Tokens of unsupported length stand for
// nothing; a token of two to four characters must be well formed, else it throws.
void parseTechnicalToken(const std::string& token, std::vector<Combinations>& out) {
    using Suits = Element::Suits;
    const std::size_t size = token.size();
    if (size < 2 || size > 4) return;
    const char first = token[0];
    if (size == 4) {
        const char second = token[2];
        char firstSuit = token[1];
        char secondSuit = token[3];
        // The last condition rejects one card named twice, such as AhAh.
        if (!ops::isValidCardCaseSensitive(first) || !ops::isValidCardCaseSensitive(second) ||
            !ops::isValidSuitCaseSensitive(firstSuit) ||
            !ops::isValidSuitCaseSensitive(secondSuit) ||
            (first == second && firstSuit == secondSuit)) {
            throwInvalidValue();
        }
        const unsigned firstRank = handRangeElementConversion::charToValue(first);
        const unsigned secondRank = handRangeElementConversion::charToValue(second);
        // The higher card first; in a pair the lower suit first.
        char high = first;
        char low = second;
        // KdAh becomes A, K with "hd", and AsAd becomes A, A with "ds". Without the second swap
        // the pair would carry "sd", a bit that pairMask does not contain.
        if (secondRank > firstRank) {
            std::swap(high, low);
            std::swap(firstSuit, secondSuit);
        } else if (first == second && suitNumber(firstSuit) > suitNumber(secondSuit)) {
            std::swap(firstSuit, secondSuit);
        }
        const Element element(high, low, std::string{firstSuit, secondSuit});
        out.push_back({element.index, element.suits.suits});
        return;
    }
    const char second = token[1];
    if (!ops::isValidCardCaseSensitive(first) || !ops::isValidCardCaseSensitive(second)) {
        throwInvalidValue();
    }
    if (first == second) {
        // A pair may be written AA or AAp; AAs and AAo are errors.
        if (size == 3 && token[2] != 'p') throwInvalidValue();
        const Element element(first, second, Suits::pair);
        out.push_back({element.index, Suits::pairMask});
        return;
    }
    // Without a class letter both classes are meant: AK adds 12 offsuit and 4 suited combinations,
    // as two entries because they have different indices.
    if (size == 2) {
        const Element offsuit(first, second, Suits::offsuit);
        const Element suited(first, second, Suits::suited);
        out.push_back({offsuit.index, Suits::offsuitMask});
        out.push_back({suited.index, Suits::suitedMask});
        return;
    }
    // Must come before charToSuitClass, which takes any unknown letter as offsuit and would accept
    // AKx.
    if (token[2] != 's' && token[2] != 'o') throwInvalidValue();
    const auto suitClass = handRangeElementConversion::charToSuitClass(token[2]);
    const Element element(first, second, suitClass);
    out.push_back({element.index, element.suits.maxSuits});
}

// Pieces separated by "," (empty pieces stand for nothing). Strict parsing throws for a malformed
// token; lenient parsing drops it.
std::vector<Combinations> parseTechnicalText(const std::string& text, bool strict) {
    std::vector<Combinations> combinations;
    // An estimate, not a limit: "AK,AQ" reserves 5 / 3 + 2 = 3 places and produces 4 entries.
    combinations.reserve(text.size() / 3 + 2);
    backend::algorithms::forEachPiece(text, ',', [&](std::string_view piece) {
        const std::string token(piece);
        if (strict) {
            parseTechnicalToken(token, combinations);
        } else {
            // The token parser appends only after its checks, so a dropped token leaves no partial
            // entry.
            try {
                parseTechnicalToken(token, combinations);
            } catch (const std::runtime_error&) {
                // Unreadable typed pieces are dropped.
            }
        }
    });
    return combinations;
}

// User text that passed validateText, converted to technical text; pieces that cannot be
// converted are dropped one by one.
std::string technicalTextOfTypedText(const std::string& text) {
    // Untagged text is tried as a whole first. If that throws, the loop below converts each piece
    // alone, so that one bad piece does not cost the others.
    if (text.find('[') == std::string::npos) {
        try {
            return ops::getTechnicalStringFromUserString(text);
        } catch (const std::runtime_error&) {
            // Fall through to converting piece by piece.
        }
    }
    std::string technical;
    backend::algorithms::forEachNonEmptyPiece(text, ',', [&](std::string_view piece) {
        if (piece.find('[') != std::string_view::npos) return;
        try {
            const std::string converted = ops::getTechnicalStringFromUserString(std::string(piece));
            // An empty conversion must not add a separator.
            if (converted.empty()) return;
            if (!technical.empty()) technical += ',';
            technical += converted;
        } catch (const std::runtime_error&) {
            // Dropped.
        }
    });
    return technical;
}

// Canonical user tokens of one group (the reading's) as technical text.
std::string technicalTextOfTokens(const std::vector<std::string>& tokens) {
    // The empty result still has a meaning for addTechnicalChange: it empties the group when
    // setting.
    if (tokens.empty()) return std::string();
    try {
        return ops::getTechnicalStringFromUserTokens(tokens);
    } catch (const std::runtime_error&) {
        // Token by token, dropping what cannot be converted.
        std::string technical;
        for (const std::string& token : tokens) {
            try {
                const std::string converted = ops::getTechnicalStringFromUserTokens({token});
                if (converted.empty()) continue;
                if (!technical.empty()) technical += ',';
                technical += converted;
            } catch (const std::runtime_error&) {
                // Dropped.
            }
        }
        return technical;
    }
}

// The change that sets (clear) or extends one group from technical text; empty text empties the
// group when setting and changes nothing when adding. The masks live in the given store.
void addTechnicalChange(std::vector<HandRange::GroupChange>& changes,
                        std::deque<HandRange::ClassSuits>& masks, const std::string& text,
                        bool clear, int weight, bool strict) {
    if (text.empty()) {
        if (clear) changes.push_back({weight, nullptr, false});
        return;
    }
    // The change keeps a pointer to this array. A deque leaves existing elements in place when it
    // grows at the end, whereas a vector could move them and invalidate the pointers of earlier
    // changes.
    HandRange::ClassSuits& suits = masks.emplace_back();
    suits.fill(0);
    for (const Combinations& c : parseTechnicalText(text, strict)) {
        // Tokens of the same class are combined: "AdKh,AhKd" gives 0x0002 | 0x0010 = 0x0012 for
        // offsuit ace-king. Repeated tokens therefore change nothing.
        if (c.index >= 0 && c.index < HandRange::NUMBER_OF_CLASSES) suits[c.index] |= c.suits;
    }
    changes.push_back({weight, &suits, !clear});
}

// Handles a single group. The masks are local, so they live exactly as long as the call that reads
// them needs.
void applyTechnicalText(HandRange& range, const std::string& text, bool clear, int weight,
                        bool strict) {
    std::vector<HandRange::GroupChange> changes;
    std::deque<HandRange::ClassSuits> masks;
    addTechnicalChange(changes, masks, text, clear, weight, strict);
    range.ApplyGroupChanges(changes);
}

// Typed text of one group as technical text.
std::string technicalTextOfGroup(const std::string& text) {
    std::string normalised = text;
    ops::validateText(normalised);
    return technicalTextOfTypedText(normalised);
}

// Decides between bare and weighted text by the first character that is not a space; a tag further
// on does not make the text weighted.
bool startsWithTag(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first != std::string::npos && text[first] == '[';
}

}  // namespace

HandRangeStringManipulator::HandRangeStringManipulator(HandRange& range)
    : accessor(range), range(&range) {}

// Empty text counts as bare text and so empties the whole range.
void HandRangeStringManipulator::SetRangeByTechnicalString(const std::string& text) {
    checkTechnicalWeightedText(text);
    applyWeightedText(text, true);
}

void HandRangeStringManipulator::SetRangeByTechnicalStringForWeight(const std::string& text,
                                                                    int weight) {
    insertRangeByTechnicalStringForWeight(text, true, weight);
}

void HandRangeStringManipulator::SetRangeByUserString(const std::string& text) {
    applyReading(ops::readRangeText(text, true), true);
}

// Differs from SetRangeByUserString in one case: a text from which nothing was read empties the
// range instead of being ignored.
void HandRangeStringManipulator::RestoreRangeByUserString(const std::string& text) {
    applyWholeReading(ops::readRangeText(text, true), true);
}

void HandRangeStringManipulator::SetRangeByUserStringForWeight(const std::string& text,
                                                               int weight) {
    // This reading serves only as a test that something is readable; the hands themselves come
    // from converting the text again as one group.
    if (ops::readRangeText(text).readNothing()) return;
    applyTechnicalText(*range, technicalTextOfGroup(text), true, weight, false);
}

// Bare text extends the full-weight group, tagged text the groups it names; no step that empties a
// group is planned.
void HandRangeStringManipulator::AddRangeByTechnicalString(const std::string& text) {
    checkTechnicalWeightedText(text);
    applyWeightedText(text, false);
}

void HandRangeStringManipulator::AddRangeByTechnicalStringForWeight(const std::string& text,
                                                                    int weight) {
    insertRangeByTechnicalStringForWeight(text, false, weight);
}

void HandRangeStringManipulator::AddRangeByUserString(const std::string& text) {
    applyReading(ops::readRangeText(text, true), false);
}

void HandRangeStringManipulator::AddRangeByUserStringForWeight(const std::string& text,
                                                               int weight) {
    // As when setting, unreadable text ends here. Text that converts to nothing later on also
    // leaves the group alone, because an empty addition makes no change.
    if (ops::readRangeText(text).readNothing()) return;
    applyTechnicalText(*range, technicalTextOfGroup(text), false, weight, false);
}

// Only plans the work; the range is read for its used weights but not changed. Bare text stands
// for the full weight, and when setting, the other groups are emptied before it. Weighted text
// puts the named groups first, in ascending weight, and the emptied ones after them: with 250, 500
// and 1000 in use, setting "[50.0]AA[/50.0]" plans to set 500, then empty 250 and 1000.
std::vector<HandRangeStringManipulator::GroupStep> HandRangeStringManipulator::groupSteps(
    const std::string& text, bool clear) const {
    std::vector<GroupStep> steps;
    if (!startsWithTag(text)) {
        if (clear) {
            std::vector<int> weights = range->GetUsedWeights();
            std::sort(weights.begin(), weights.end());
            for (const int weight : weights) {
                if (weight != HandRange::FULL_WEIGHT_NUMBER) steps.push_back({weight, true, {}});
            }
        }
        steps.push_back({HandRange::FULL_WEIGHT_NUMBER, false, text});
        return steps;
    }

    std::map<int, std::string> groups;
    for (const ops::WeightTag& tag : ops::findWeightTags(text, false)) {
        const int weight = ops::tagTextToWeight(tag.weightText);
        if (weight < 0) continue;  // above 100 %: unreadable
        // Tags that repeat a weight are merged into one text, so AA and KK under two 50.0 tags
        // become "AA,KK". As separate steps, the second would replace the first when setting.
        auto [it, inserted] = groups.emplace(weight, tag.hands);
        if (!inserted) {
            if (it->second.empty()) {
                it->second = tag.hands;
            } else {
                it->second += ',';
                it->second += tag.hands;
            }
        }
    }
    // Weighted text without any readable group changes nothing.
    if (groups.empty()) return steps;

    std::set<int> unnamed;
    if (clear) {
        // Starts from the weights in use and takes out the named ones; what remains has to be
        // emptied.
        for (const int weight : range->GetUsedWeights()) unnamed.insert(weight);
        for (const auto& entry : groups) unnamed.erase(entry.first);
    }
    for (auto& [weight, groupText] : groups) steps.push_back({weight, false, std::move(groupText)});
    for (const int weight : unnamed) steps.push_back({weight, true, {}});
    return steps;
}

void HandRangeStringManipulator::applyReading(const ops::RangeTextReading& reading, bool clear) {
    // A text of which nothing could be read changes nothing: a typing slip never empties a range.
    if (reading.readNothing()) return;
    applyWholeReading(reading, clear);
}

void HandRangeStringManipulator::applyWholeReading(const ops::RangeTextReading& reading,
                                                   bool clear) {
    // Every group is converted first and the range then changed in one run, so that a range of
    // many groups is set in time proportional to its size.
    // The groups the reading does not name are emptied first: setting the others then purges
    // them.
    std::vector<HandRange::GroupChange> changes;
    std::deque<HandRange::ClassSuits> masks;
    if (clear) {
        std::vector<int> weights = range->GetUsedWeights();
        std::sort(weights.begin(), weights.end());
        for (const int weight : weights) {
            // With 250, 500 and 1000 in use and a reading that names only 500, this lists 250 and
            // 1000 to be emptied, and the loop below then sets 500.
            if (reading.groupTokens.count(weight) == 0) changes.push_back({weight, nullptr, false});
        }
    }
    for (const auto& [weight, tokens] : reading.groupTokens) {
        // Lenient parsing, because these tokens come from typed text.
        addTechnicalChange(changes, masks, technicalTextOfTokens(tokens), clear, weight, false);
    }
    range->ApplyGroupChanges(changes);
}

// Counterpart of applyWholeReading for technical text. It parses strictly, so a malformed token in
// any group throws before the first group is changed.
void HandRangeStringManipulator::applyWeightedText(const std::string& text, bool clear) {
    // Every group is converted first and the range then changed in one run.
    std::vector<HandRange::GroupChange> changes;
    std::deque<HandRange::ClassSuits> masks;
    for (const GroupStep& step : groupSteps(text, clear)) {
        // Such steps are planned only when setting, so adding never comes through here.
        if (step.clearOnly) {
            changes.push_back({step.weight, nullptr, false});
        } else {
            addTechnicalChange(changes, masks, step.text, clear, step.weight, true);
        }
    }
    range->ApplyGroupChanges(changes);
}

void HandRangeStringManipulator::insertRangeByTechnicalStringForWeight(const std::string& text,
                                                                       bool clear, int weight) {
    applyTechnicalText(*range, text, clear, weight, true);
}

// Unlike the public functions for typed text, this drops no pieces: an exception from the
// conversion reaches the caller, and the range stays unchanged.
void HandRangeStringManipulator::insertRangeByUserStringForWeight(const std::string& text,
                                                                  bool clear, int weight) {
    insertRangeByTechnicalStringForWeight(ops::getTechnicalStringFromUserString(text), clear,
                                          weight);
}

// The parsed combinations are discarded; only the exception for a malformed token matters.
void HandRangeStringManipulator::checkTechnicalWeightedText(const std::string& text) {
    if (!startsWithTag(text)) {
        parseTechnicalText(text, true);
        return;
    }
    for (const ops::WeightTag& tag : ops::findWeightTags(text, false)) {
        // Groups with an unreadable weight are skipped, as in groupSteps, so errors in their hands
        // do not reject the text.
        if (ops::tagTextToWeight(tag.weightText) >= 0) parseTechnicalText(tag.hands, true);
    }
}

// Reads one word as technical text. A malformed token is reported by the exception, not by the
// stream's state, and when no word can be read, the empty text empties the range.
std::istream& operator>>(std::istream& stream, HandRangeStringManipulator& manipulator) {
    std::string word;
    stream >> word;
    manipulator.SetRangeByTechnicalString(word);
    return stream;
}

}  // namespace backend::range
