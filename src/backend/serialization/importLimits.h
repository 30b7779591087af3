#pragma once

// Limits shared by the readers of files that come from outside (imports).

#include <cstdint>
#include <string_view>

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
