#pragma once

// Enumeration of board completions with the evaluator's packed card sums carried along, so that
// each completion costs one addition per added card instead of a fresh packing.

#include <cassert>
#include <cstdint>

#include "backend/intensiveCalculations/evaluator.h"

namespace backend::intensiveCalculations::detail {

// The cards of a mask as bit numbers in ascending order; returns their count.
inline int cardBits(CardMask cards, int* bits) {
    assert((cards & ~kAllCardsMask) == 0);
    int n = 0;
    while (cards) {
        bits[n++] = __builtin_ctzll(cards);
        cards &= cards - 1;
    }
    return n;
}

// Calls visit(board mask, packed board) for every way of adding cardsToAdd of the free cards
// (ascending bit numbers, in lexicographic order) to the base board.
template <typename Visit>
void forEachCompletion(CardMask base, CardMask freeCards, int cardsToAdd, Visit&& visit) {
    // Packed sums add only for disjoint card sets.
    assert((base & freeCards) == 0);
    const std::uint64_t basePacked = packCards(base);
    if (cardsToAdd == 0) {
        visit(base, basePacked);
        return;
    }
    int bits[kNumberOfCards];
    const int n = cardBits(freeCards, bits);
    if (cardsToAdd < 0 || cardsToAdd > 5 || n < cardsToAdd) return;
    // The packed sum holds at most seven cards.
    assert(__builtin_popcountll(base) + cardsToAdd <= 7);
    CardMask m[6];
    std::uint64_t p[6];
    m[0] = base;
    p[0] = basePacked;
    const auto add = [&](int level, int index) {
        m[level + 1] = m[level] | CardMask{1} << bits[index];
        p[level + 1] = p[level] + kPackedCards.packed[bits[index]];
    };
    const int k = cardsToAdd;
    for (int a = 0; a <= n - k; ++a) {
        add(0, a);
        if (k == 1) {
            visit(m[1], p[1]);
            continue;
        }
        for (int b = a + 1; b <= n - k + 1; ++b) {
            add(1, b);
            if (k == 2) {
                visit(m[2], p[2]);
                continue;
            }
            for (int c = b + 1; c <= n - k + 2; ++c) {
                add(2, c);
                if (k == 3) {
                    visit(m[3], p[3]);
                    continue;
                }
                for (int d = c + 1; d <= n - k + 3; ++d) {
                    add(3, d);
                    if (k == 4) {
                        visit(m[4], p[4]);
                        continue;
                    }
                    for (int e = d + 1; e < n; ++e) {
                        add(4, e);
                        visit(m[5], p[5]);
                    }
                }
            }
        }
    }
}

}  // namespace backend::intensiveCalculations::detail
