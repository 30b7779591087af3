/*
 * Turns a legacy range into text and text back into a range, with the technical form as the hub.
 * User text is validated, expanded to technical text and then parsed into elements; on the way out
 * the technical text is built first and then shortened to user text. Parsing gathers its result in
 * a separate range and hands it over in one SetHands call. The stream operators use technical
 * text, while the memento methods use user text.
 */
#include "backend/serialization/legacy/handRangeString.h"

#include <istream>
#include <ostream>
#include <random>
#include <sstream>

#include "backend/algorithms/textPieces.h"
#include "backend/range/randomSource.h"
#include "backend/serialization/legacy/handRangeElementConversion.h"
#include "backend/serialization/legacy/rangeStringOperations.h"

namespace backend::serialization::legacy {

std::string HandRangeStringAccessor::GetTechnicalString() const {
    std::string text;
    for (const auto& element : range.GetHands()) {
        // An element without any suit left holds no hand and must not appear in the text.
        if (element.suits.mask == 0) continue;
        text += element.GetString(false);
        text += ',';
    }
    // Removes the comma after the last element; pop_back on an empty string would be undefined.
    if (!text.empty()) text.pop_back();
    return text;
}

std::string HandRangeStringAccessor::GetUserString() const {
    return RangeStringOperations::getUserStringFromTechnicalString(GetTechnicalString());
}

// Draws over combinations, not elements, so an element with 6 combinations is hit more often than
// one with 4. The walk then finds the element that contains number r.
std::string HandRangeStringAccessor::GetRandomHand() const {
    const unsigned n = range.GetCombinations();
    // Also keeps n - 1 below from wrapping round to the largest unsigned value.
    if (n == 0) return "";
    const unsigned r =
        std::uniform_int_distribution<unsigned>(0, n - 1)(backend::range::threadRandomEngine());
    unsigned before = 0;
    for (const auto& element : range.GetHands()) {
        const unsigned count = element.GetNumberOfCombinations();
        if (before + count > r) {
            const std::string suits = element.suits.GetString();
            const std::string ranks = element.values.GetString();
            // The suit text is read as two letters per combination without separators. With counts
            // 6 and 4 and r = 7, the first element is passed, k is 1, and letters 2 and 3 of the
            // second element's suits are used.
            const unsigned k = r - before;
            return std::string{ranks[0], suits[2 * k], ranks[1], suits[2 * k + 1]};
        }
        before += count;
    }
    return "";
}

std::ostream& operator<<(std::ostream& stream, const HandRangeStringAccessor& accessor) {
    return stream << accessor.GetTechnicalString();
}

void HandRangeStringManipulator::SetRangeByTechnicalString(const std::string& text) {
    insertRangeByTechnicalString(text, true);
}

void HandRangeStringManipulator::AddRangeByTechnicalString(const std::string& text) {
    insertRangeByTechnicalString(text, false);
}

void HandRangeStringManipulator::SetRangeByUserString(const std::string& text) {
    // validateText rewrites its argument in place, so it works on a copy.
    std::string validated = text;
    RangeStringOperations::validateText(validated);
    insertRangeByTechnicalString(RangeStringOperations::getTechnicalStringFromUserString(validated),
                                 true);
}

void HandRangeStringManipulator::AddRangeByUserString(const std::string& text) {
    std::string validated = text;
    RangeStringOperations::validateText(validated);
    insertRangeByTechnicalString(RangeStringOperations::getTechnicalStringFromUserString(validated),
                                 false);
}

// Skips validateText, so the text must already have the form that validation leaves, such as the
// lower end of a chain first.
void HandRangeStringManipulator::insertRangeByUserString(const std::string& text, bool replace) {
    insertRangeByTechnicalString(RangeStringOperations::getTechnicalStringFromUserString(text),
                                 replace);
}

void HandRangeStringManipulator::insertRangeByTechnicalString(const std::string& text,
                                                              bool replace) {
    if (text.empty()) {
        range.Clear();
        return;
    }
    std::vector<Element> elements;
    for (const std::string& token : backend::algorithms::splitKeepingEmpty(text, ',')) {
        if (token.size() == 2 && token[0] == token[1]) {
            elements.emplace_back(token[0], token[1], Element::Suits::pair);
        } else if (token.size() == 2) {
            // Two different ranks without a suffix mean both classes, so AK adds two elements. The
            // first is filled here, since the shared Fill after the branches reaches just the last
            // one.
            elements.emplace_back(token[0], token[1], Element::Suits::offsuit);
            elements.back().suits.Fill();
            elements.emplace_back(token[0], token[1], Element::Suits::suited);
        } else if (token.size() == 3) {
            elements.emplace_back(token[0], token[1],
                                  HandRangeElementConversion::charToSuitClass(token[2]));
        } else if (token.size() == 4) {
            // Four characters name one combination: AhKd becomes ranks A and K with suits "hd".
            // The continue skips Fill, which would widen it to the whole class.
            elements.emplace_back(token[0], token[2], std::string{token[1], token[3]});
            continue;
        } else {
            // Empty pieces and other lengths are passed over without an error.
            continue;
        }
        elements.back().suits.Fill();
    }
    HandRange fresh;
    // When adding, the present hands go in first and the new elements are inserted on top of them.
    if (!replace) fresh.SetHands(range.GetHands());
    for (const auto& element : elements) fresh.InsertHand(element, true);
    range.SetHands(fresh.GetHands());
}

std::istream& operator>>(std::istream& stream, HandRangeStringManipulator& manipulator) {
    std::string word;
    stream >> word;
    // If the stream has no word left, word is empty and the range is cleared.
    manipulator.insertRangeByTechnicalString(word, true);
    return stream;
}

// The range's text memento is its user range text.
std::string HandRange::CreateXMLMemento() const {
    return HandRangeStringAccessor(*this).GetUserString();
}

void HandRange::RestoreFromMemento(const std::string& text) {
    std::istringstream stream(text);
    std::string word;
    // Reads up to the first white space; the user text written by CreateXMLMemento is joined by
    // commas without spaces, so it comes back whole.
    stream >> word;
    HandRangeStringManipulator(*this).SetRangeByUserString(word);
    // Cleared before the notifier runs, so that whatever it calls does not find the old numbers
    // marked valid.
    rangeNumbersValid = false;
    postAlterationNotifier();
}

}  // namespace backend::serialization::legacy
