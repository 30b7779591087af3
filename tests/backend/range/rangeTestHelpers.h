#pragma once

// Small helpers shared by the range tests.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"

namespace rangetest {

// Mask of one card text such as "Ah".
inline unsigned long long card(const std::string& text) {
    return backend::intensiveCalculations::getIndexByCards(text);
}

// Mask of a four-character hand text such as "AhKd".
inline unsigned long long hand(const std::string& text) {
    return card(text.substr(0, 2)) | card(text.substr(2, 2));
}

// All 1326 two-card masks.
inline std::vector<unsigned long long> allHands() {
    std::vector<unsigned long long> hands;
    for (int hi = 1; hi < 52; ++hi) {
        for (int lo = 0; lo < hi; ++lo) hands.push_back((1ULL << hi) | (1ULL << lo));
    }
    return hands;
}

// Expects call() to throw std::runtime_error with exactly this message.
inline void expectRuntimeError(const std::function<void()>& call, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "expected std::runtime_error \"" << message << "\"";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(error.what(), message);
    }
}

// The range as the user reads it.
inline std::string userText(const backend::range::HandRange& range) {
    return backend::range::HandRangeStringAccessor(range).GetUserString();
}

}  // namespace rangetest
