/*
 * Writes a range's weight groups as text and draws random hands from the full-weight group. User
 * text is derived from the technical text of a group, and one private routine joins the groups for
 * both forms, taking the per-group writer as a member pointer. The accessor holds only a pointer
 * to the range, so each call reads its present state.
 */
#include "backend/range/handRangeStringAccessor.h"

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/range/handRange.h"
#include "backend/range/randomSource.h"
#include "backend/range/rangeStringOperations.h"

namespace backend::range {

HandRangeStringAccessor::HandRangeStringAccessor(const HandRange& range) : range(&range) {}

std::string HandRangeStringAccessor::GetTechnicalStringForWeight(int weight) const {
    const HandRange::HandGroup* group = range->GetHands(weight);
    if (group == nullptr) return "";
    std::string text;
    for (const Element& element : *group) {
        // Classes without a set combination are skipped, so they leave no comma behind.
        if (element.suits.suits == 0) continue;
        text += element.GetString(false);
        text += ',';
    }
    if (!text.empty()) text.pop_back();
    return text;
}

std::string HandRangeStringAccessor::GetUserStringForWeight(int weight) const {
    return rangeStringOperations::getUserStringFromTechnicalString(
        GetTechnicalStringForWeight(weight));
}

std::string HandRangeStringAccessor::GetTechnicalString() const {
    return getString(&HandRangeStringAccessor::GetTechnicalStringForWeight);
}

std::string HandRangeStringAccessor::GetUserString() const {
    return getString(&HandRangeStringAccessor::GetUserStringForWeight);
}

// Groups whose text is empty get no tags, which is why the bare form is decided twice: before the
// loop when the full weight is the only one used, and after it when the other groups turned out
// empty. With weights 1000 and 500 and nothing in 500, the result is the bare text of 1000.
std::string HandRangeStringAccessor::getString(PerWeight perWeight) const {
    std::vector<int> weights = range->GetUsedWeights();
    std::sort(weights.begin(), weights.end(), std::greater<int>());
    if (weights.size() == 1 && weights.front() == HandRange::FULL_WEIGHT_NUMBER) {
        return (this->*perWeight)(HandRange::FULL_WEIGHT_NUMBER);
    }
    std::string written;
    int groupsWritten = 0;
    int lastWeight = 0;
    std::string lastText;
    for (const int weight : weights) {
        std::string text = (this->*perWeight)(weight);
        if (text.empty()) continue;
        const std::string percent = rangeStringOperations::weightToTagText(weight);
        written += "[" + percent + "]" + text + "[/" + percent + "]";
        ++groupsWritten;
        lastWeight = weight;
        lastText = std::move(text);
    }
    if (groupsWritten == 1 && lastWeight == HandRange::FULL_WEIGHT_NUMBER) return lastText;
    return written;
}

std::string HandRangeStringAccessor::GetRandomHand() const {
    const HandRange::HandGroup* group = range->GetHands(HandRange::FULL_WEIGHT_NUMBER);
    int total = 0;
    if (group != nullptr) {
        for (const Element& element : *group) total += element.GetNumberOfCombinations();
    }
    // A missing group also ends here, so the pointer can be dereferenced below and the
    // distribution gets a valid interval.
    if (total == 0) {
        throw std::logic_error(
            "handRange does not contain any hands; GetRandomHands(.) should not be called by user "
            "in this case");
    }
    // Numbers the combinations through all classes, so a class is hit in proportion to its count.
    // With counts 4 and then 6, a draw of 5 passes the first class, leaves 1 and takes the second
    // set bit of the next.
    std::uniform_int_distribution<int> distribution(0, total - 1);
    int remaining = distribution(threadRandomEngine());
    using backend::intensiveCalculations::kSuitLetters;
    for (const Element& element : *group) {
        const int count = element.GetNumberOfCombinations();
        if (remaining >= count) {
            remaining -= count;
            continue;
        }
        for (int bit = 0; bit < 16; ++bit) {
            if ((element.suits.suits & (1 << bit)) == 0) continue;
            if (remaining-- > 0) continue;
            const std::string ranks = element.values.GetString();
            return std::string{ranks[0], kSuitLetters[bit / 4], ranks[1], kSuitLetters[bit % 4]};
        }
    }
    // Reached only if an element reports more combinations than it has set suit bits.
    throw std::logic_error(
        "handRange does not contain any hands; GetRandomHands(.) should not be called by user in "
        "this case");
}

std::ostream& operator<<(std::ostream& stream, const HandRangeStringAccessor& accessor) {
    stream << accessor.GetTechnicalString();
    return stream;
}

}  // namespace backend::range
