#pragma once

// Building engine inputs in tests.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/weightedEquity.h"

namespace engineTest {

// The card mask of a card text without separators ("AhKd", "" for none).
inline std::uint64_t cards(const std::string& text) {
    return backend::intensiveCalculations::getBoardFromNonSeperatedString(text);
}

// Per player, its weight groups as (weight in thousandths, technical hand list).
using WeightedRangeTexts = std::vector<std::vector<std::pair<double, std::string>>>;

inline backend::intensiveCalculations::WeightedRanges makeRanges(
    const WeightedRangeTexts& rangeTexts) {
    backend::intensiveCalculations::WeightedRanges ranges;
    for (const auto& player : rangeTexts) {
        std::vector<backend::intensiveCalculations::WeightedHand<double>> groups;
        for (const auto& [w, text] : player) groups.push_back({w, text});
        ranges.push_back(groups);
    }
    return ranges;
}

}  // namespace engineTest
