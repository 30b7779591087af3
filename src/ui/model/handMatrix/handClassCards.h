#pragma once

// Card arithmetic of one starting-hand class by its grid index (0 = 22 ... 168 = AA; suited
// 13 * high + low, offsuit 13 * low + high, pair 14 * rank, ranks 2 = 0 ... A = 12), in the card
// encoding of the engine (bit 13 * suit + rank, suits d, h, s, c) and the suit-pair encoding of
// the range model (bit 4 * suit of the higher card + suit of the lower card).

#include <array>

#include "backend/range/element.h"

namespace ui::handClassCards {

struct HandClass {
    int highRank = 0;
    int lowRank = 0;
    int possibleSuits = 0;  // the suit pairs the class can hold
    backend::range::Element::Suits::SuitClass suitClass = backend::range::Element::Suits::offsuit;
};

constexpr HandClass handClassOf(int gridIndex) {
    const int first = gridIndex / 13;
    const int second = gridIndex % 13;
    HandClass result;
    result.highRank = first > second ? first : second;
    result.lowRank = first > second ? second : first;
    if (first == second) {
        result.possibleSuits = backend::range::Element::Suits::pairMask;
        result.suitClass = backend::range::Element::Suits::pair;
    } else if (first > second) {
        result.possibleSuits = backend::range::Element::Suits::suitedMask;
        result.suitClass = backend::range::Element::Suits::suited;
    } else {
        result.possibleSuits = backend::range::Element::Suits::offsuitMask;
        result.suitClass = backend::range::Element::Suits::offsuit;
    }
    return result;
}

// The suits (bit s for suit s) in which the cards hold the rank.
constexpr unsigned suitsOfRank(unsigned long long cards, int rank) {
    unsigned suits = 0;
    for (int suit = 0; suit < 4; ++suit) {
        if ((cards >> (13 * suit + rank)) & 1ULL) suits |= 1u << suit;
    }
    return suits;
}

// The suit pairs of the two ranks that share a card with the cards: the first card carries the
// higher rank (in a pair both carry the same rank).
constexpr unsigned blockedSuitPairs(unsigned long long cards, int highRank, int lowRank) {
    const unsigned high = suitsOfRank(cards, highRank);
    const unsigned low = suitsOfRank(cards, lowRank);
    unsigned blocked = 0;
    for (int suit = 0; suit < 4; ++suit) {
        if (high & (1u << suit)) blocked |= 0xFu << (4 * suit);
        if (low & (1u << suit)) blocked |= 0x1111u << suit;
    }
    return blocked;
}

// "23456789TJQKA"[rank]
constexpr char rankLetter(int rank) {
    return "23456789TJQKA"[rank];
}

}  // namespace ui::handClassCards
