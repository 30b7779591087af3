#pragma once

// The letters of card text, the one decoder of rank and suit characters in the backend: ranks
// "23456789TJQKA" as 0 to 12, suits "dhsc" as 0 to 3 (the card encoding's order). Only these
// exact characters are letters; every other character, lower-case ranks included, decodes to
// kNoLetter, and each caller decides what an unreadable character means to it.

namespace backend::intensiveCalculations {

inline constexpr char kRankLetters[] = "23456789TJQKA";
inline constexpr char kSuitLetters[] = "dhsc";
inline constexpr int kNoLetter = -1;

// Rank 0 (deuce) to 12 (ace), or kNoLetter.
constexpr int rankOfLetter(char c) {
    for (int rank = 0; rank < 13; ++rank)
        if (kRankLetters[rank] == c) return rank;
    return kNoLetter;
}

// Suit 0 (d) to 3 (c), or kNoLetter.
constexpr int suitOfLetter(char c) {
    for (int suit = 0; suit < 4; ++suit)
        if (kSuitLetters[suit] == c) return suit;
    return kNoLetter;
}

// Rank 0 (ace) to 12 (deuce) in the high-first order of class grids and tables, or kNoLetter.
constexpr int highFirstRankOfLetter(char c) {
    const int rank = rankOfLetter(c);
    return rank == kNoLetter ? kNoLetter : 12 - rank;
}

}  // namespace backend::intensiveCalculations
