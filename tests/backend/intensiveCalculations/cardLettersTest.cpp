#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/intensiveCalculations/cards.h"

namespace {

using namespace backend::intensiveCalculations;

// Every character: exactly the thirteen rank letters and the four suit letters decode, each to
// its place in the encoding; everything else (lower-case ranks, upper-case suits, NUL) does not.
TEST(CardLetters, EveryCharacterDecodesByTheEncoding) {
    for (int i = -128; i < 128; ++i) {
        const char c = static_cast<char>(i);
        const char* rank = c != '\0' ? std::strchr("23456789TJQKA", c) : nullptr;
        const char* suit = c != '\0' ? std::strchr("dhsc", c) : nullptr;
        EXPECT_EQ(rankOfLetter(c), rank ? static_cast<int>(rank - "23456789TJQKA") : kNoLetter)
            << i;
        EXPECT_EQ(suitOfLetter(c), suit ? static_cast<int>(suit - "dhsc") : kNoLetter) << i;
        EXPECT_EQ(highFirstRankOfLetter(c), rank ? 12 - rankOfLetter(c) : kNoLetter) << i;
    }
}

// The letters agree with the card texts of the card encoding, both ways.
TEST(CardLetters, AgreeWithTheCardEncoding) {
    for (int bit = 0; bit < kNumberOfCards; ++bit) {
        const std::string text(kAllCardTexts + 2 * bit, 2);
        EXPECT_EQ(13 * suitOfLetter(text[1]) + rankOfLetter(text[0]), bit) << text;
        EXPECT_EQ(getIndexByCards(text), CardMask{1} << bit);
        EXPECT_EQ(kRankLetters[bit % 13], text[0]);
        EXPECT_EQ(kSuitLetters[bit / 13], text[1]);
    }
    for (const std::string bad : {"ad", "AD", "1d", "A", "Adx", "  "})
        EXPECT_THROW(getIndexByCards(bad), std::runtime_error) << bad;
}

}  // namespace
