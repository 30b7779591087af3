#pragma once

// Shared by the range editing model tests: hand-by-hand counts over all 1326 combinations (the
// oracle the models are checked against) and seeded random ranges.

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/element.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/rangeStringOperations.h"
#include "ui/handMatrix/matrixTestSupport.h"

namespace rangeTest {

constexpr int kAllHands = 1326;

inline unsigned long long handMask(int handIndex) {
    return backend::intensiveCalculations::convertBinaryHandToBoardType(handIndex);
}

// Mask of a card text such as "As7c2d" (two characters per card).
inline unsigned long long cardsMask(const std::string& text) {
    unsigned long long mask = 0;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        mask |= matrixTest::card(text.substr(i, 2));
    return mask;
}

// Weight in thousandths of the combination in the range (0 when no group holds it).
inline int weightOf(const backend::range::HandRange& range, unsigned long long hand) {
    return range.GetWeightOfHand(hand);
}

// Weighted combinations that share no card with the mask, counted hand by hand.
inline double bruteLiveCombinations(const backend::range::HandRange& range,
                                    unsigned long long known) {
    double sum = 0;
    for (int hand = 0; hand < kAllHands; ++hand) {
        const unsigned long long mask = handMask(hand);
        if ((mask & known) != 0) continue;
        sum += weightOf(range, mask) / 1000.0;
    }
    return sum;
}

// The set of combinations held at any weight above 0.
inline std::set<unsigned long long> heldHands(const backend::range::HandRange& range) {
    std::set<unsigned long long> held;
    for (int hand = 0; hand < kAllHands; ++hand) {
        if (weightOf(range, handMask(hand)) > 0) held.insert(handMask(hand));
    }
    return held;
}

inline void addHand(backend::range::HandRange& range, unsigned long long hand, int weight) {
    const backend::range::Element element(hand);
    range.AddSuits(element.index, element.suits.suits, weight);
}

// A range in which each combination is, with the given chance, held at one of the weights.
inline backend::range::HandRange randomRange(std::mt19937& random, double share,
                                             const std::vector<int>& weights) {
    backend::range::HandRange range;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<std::size_t> pick(0, weights.size() - 1);
    for (int hand = 0; hand < kAllHands; ++hand) {
        if (chance(random) < share) addHand(range, handMask(hand), weights[pick(random)]);
    }
    range.PurgeWeightGroups();
    return range;
}

// Distinct random cards as single-card masks.
inline std::vector<unsigned long long> randomCards(std::mt19937& random, int count,
                                                   unsigned long long avoid = 0) {
    std::vector<unsigned long long> cards;
    std::uniform_int_distribution<int> pick(0, 51);
    while (static_cast<int>(cards.size()) < count) {
        const unsigned long long card = 1ULL << pick(random);
        if ((card & avoid) != 0) continue;
        avoid |= card;
        cards.push_back(card);
    }
    return cards;
}

inline std::string cardText(const std::vector<unsigned long long>& cards) {
    std::string text;
    for (const unsigned long long card : cards) {
        text += backend::intensiveCalculations::getCardString(card);
    }
    return text;
}

// A range from typed text, normalised as the text model does.
inline backend::range::HandRange rangeOf(std::string text) {
    backend::range::rangeStringOperations::validateText(text);
    backend::range::HandRange range;
    matrixTest::setRange(range, text);
    return range;
}

inline std::string userText(const backend::range::HandRange& range) {
    return backend::range::HandRangeStringAccessor(range).GetUserString();
}

}  // namespace rangeTest
