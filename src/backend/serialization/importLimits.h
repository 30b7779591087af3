#pragma once

// Limits shared by the readers of files that come from outside (imports).

#include <cstdint>
#include <string_view>

#include "backend/range/handRange.h"
#include "backend/range/rangeStringOperations.h"

namespace backend::serialization {

// Files larger than this are refused before they are read, with kFileTooLargeMessage.
inline constexpr std::int64_t kMaxImportFileBytes = 64LL * 1024 * 1024;
inline constexpr const char* kFileTooLargeMessage = "File is too large.";

// A range holds a table of all 169 hand classes for each weight it uses (about 3.4 kB each), so
// what a file of ranges costs is the number of these weight groups, not its ranges nor its bytes:
// a range with every class at a weight of its own brings 169 of them in less than 3 kB of text,
// and 20,000 such ranges would take gigabytes and minutes. Most weight groups the ranges of one
// file, or of one stored value, may bring together: about 170 MB, read by one core within a
// second, so that an import held beside the sets it replaces, or the question between two copies
// beside the other copy's value, stays within 400 MB above what the program holds at rest. Each
// range counts one group for its full weight and one for each other weight its text gives hands
// (weightGroupsOfRangeText), whatever the form of the text. Every reader of ranges refuses a text
// beyond it before it builds any range, with kTooManyWeightGroupsMessage, and so does every check
// of a place where ranges are added (an import, a paste, a new range, scenario or set:
// documentLimitProblem, trainingSetsLimitProblem).
inline constexpr std::int64_t kMaxWeightGroups = 40000;
inline constexpr const char* kTooManyWeightGroupsMessage =
    "The ranges hold more than 40,000 weight groups (a range holds one for each of its weights).";

// The weight groups a range text brings: its group of full weight and one for each other weight
// its reading gives a hand (a weight tag "[50.0]" or a fraction "AA:0.5"), counted by the reading
// that builds the range (rangeStringOperations::weightGroupsOfRangeText).
inline std::int64_t weightGroupsOfRangeText(std::string_view text) {
    return backend::range::rangeStringOperations::weightGroupsOfRangeText(text);
}

// The weight groups a range holds as it was built: its group of full weight and one for each
// other weight that holds a hand. The writer gives each such weight one piece of text, so this is
// weightGroupsOfRangeText of the text the range is written as; a range read within its parent
// (the tree's rules lower its hands to the parent's weights) may hold more than its own text gave.
inline std::int64_t weightGroupsOfRange(const backend::range::HandRange& range) {
    std::int64_t groups = 1;
    for (const int weight : range.GetUsedWeights()) {
        if (weight < 0 || weight >= backend::range::HandRange::FULL_WEIGHT_NUMBER) continue;
        const backend::range::HandRange::HandGroup* hands = range.GetHands(weight);
        if (hands == nullptr) continue;
        for (const auto& hand : *hands) {
            if (hand.suits.suits != 0) {
                ++groups;
                break;
            }
        }
    }
    return groups;
}

// While one exists on a thread, every range a reader of range trees builds there adds the weight
// groups it holds once built (weightGroupsOfRange, after the tree's rules) to its count, and the
// reader refuses the document with kTooManyWeightGroupsMessage as soon as the count goes beyond
// kMaxWeightGroups: a document whose texts are within the limit but whose ranges, lowered to
// their parents' weights, would hold far more is refused before they are all built. Scopes nest;
// the innermost counts.
class BuiltWeightGroups {
public:
    BuiltWeightGroups() : outer(current()) { current() = this; }
    ~BuiltWeightGroups() { current() = outer; }
    BuiltWeightGroups(const BuiltWeightGroups&) = delete;
    BuiltWeightGroups& operator=(const BuiltWeightGroups&) = delete;

    std::int64_t Count() const { return groups; }
    // Adds the range's groups to the scope of this thread, if there is one; true once that count
    // is beyond kMaxWeightGroups.
    static bool Add(const backend::range::HandRange& range) {
        BuiltWeightGroups* scope = current();
        if (scope == nullptr) return false;
        scope->groups += weightGroupsOfRange(range);
        return scope->groups > kMaxWeightGroups;
    }

private:
    static BuiltWeightGroups*& current() {
        thread_local BuiltWeightGroups* scope = nullptr;
        return scope;
    }

    BuiltWeightGroups* outer;
    std::int64_t groups = 0;
};

// Adds the weight groups of a range element's text attribute (null: a range without text, its
// group of full weight alone) to a file's running count; true once the count is beyond
// kMaxWeightGroups.
template <typename Attribute>
bool addWeightGroupsOfRange(std::int64_t& groups, const Attribute* text) {
    groups += weightGroupsOfRangeText(
        text != nullptr ? std::string_view(text->value(), text->value_size()) : std::string_view());
    return groups > kMaxWeightGroups;
}

}  // namespace backend::serialization
