/*
 * Pins down how the text-splitting functions treat empty pieces, by running the same texts through
 * each convention and by rebuilding texts from their pieces. The splitters that return lists are
 * compared directly; the callback form for non-empty pieces is first collected into a list.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "backend/algorithms/textPieces.h"

namespace {

using backend::algorithms::forEachNonEmptyPiece;
using backend::algorithms::forEachPiece;
using backend::algorithms::splitCompressed;
using backend::algorithms::splitKeepingEmpty;
using Pieces = std::vector<std::string>;

// Each view is copied into a string, so the result does not depend on the text staying alive.
Pieces nonEmpty(std::string_view text) {
    Pieces pieces;
    forEachNonEmptyPiece(text, ',', [&](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

// Every convention on the same texts: all pieces, runs of separators as one (ends kept), and
// the non-empty pieces only.
TEST(TextPieces, EveryConventionOnTheSameTexts) {
    struct Case {
        std::string text;
        Pieces keepingEmpty, compressed, nonEmptyOnly;
    };
    // Empty text still yields one empty piece in the first two conventions and none in the third.
    // In the longest row, two leading commas give two empty pieces, or one when compressed.
    const std::vector<Case> cases = {
        {"", {""}, {""}, {}},
        {"AA", {"AA"}, {"AA"}, {"AA"}},
        {"AA,KK", {"AA", "KK"}, {"AA", "KK"}, {"AA", "KK"}},
        {"AA,,KK", {"AA", "", "KK"}, {"AA", "KK"}, {"AA", "KK"}},
        {",AA", {"", "AA"}, {"", "AA"}, {"AA"}},
        {"AA,", {"AA", ""}, {"AA", ""}, {"AA"}},
        {",,AA,,,KK,,", {"", "", "AA", "", "", "KK", "", ""}, {"", "AA", "KK", ""}, {"AA", "KK"}},
        {",", {"", ""}, {"", ""}, {}},
        {",,", {"", "", ""}, {"", ""}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitKeepingEmpty(c.text, ','), c.keepingEmpty) << c.text;
        EXPECT_EQ(splitCompressed(c.text, ','), c.compressed) << c.text;
        EXPECT_EQ(nonEmpty(c.text), c.nonEmptyOnly) << c.text;
    }
}

// Joining the pieces with the separator gives the text back, whatever it holds.
TEST(TextPieces, PiecesJoinBackToTheText) {
    for (const std::string text : {"", "-", "a-b", "--a---b-", "abc", "-a-"}) {
        std::string joined;
        bool first = true;
        forEachPiece(text, '-', [&](std::string_view piece) {
            // A flag is needed because joined is still empty after a leading empty piece: "-a-"
            // arrives as "", "a", "" and needs both separators.
            if (!first) joined += '-';
            joined += piece;
            first = false;
        });
        EXPECT_EQ(joined, text);
    }
}

}  // namespace
