#pragma once

// Splitting of separated text (hand lists, range text, preference lists), the one tokeniser of
// the backend. Every caller states what an empty piece means to it.

#include <string>
#include <string_view>
#include <vector>

namespace backend::algorithms {

// Calls visit(piece) for every piece between separators, empty pieces included: "a,,b" gives
// a, "", b; "a," gives a, ""; the empty text gives one empty piece.
template <typename Visit>
void forEachPiece(std::string_view text, char separator, Visit&& visit) {
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            visit(text.substr(start));
            return;
        }
        visit(text.substr(start, at - start));
        start = at + 1;
    }
}

// The same without the empty pieces.
template <typename Visit>
void forEachNonEmptyPiece(std::string_view text, char separator, Visit&& visit) {
    forEachPiece(text, separator, [&](std::string_view piece) {
        if (!piece.empty()) visit(piece);
    });
}

// Every piece, empty ones included.
inline std::vector<std::string> splitKeepingEmpty(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    forEachPiece(text, separator, [&](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

// Runs of separators count as one; a leading or trailing separator leaves one empty piece
// (",a,,b," gives "", a, b, "").
inline std::vector<std::string> splitCompressed(std::string_view text, char separator) {
    std::vector<std::string> pieces = splitKeepingEmpty(text, separator);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const bool inner = i != 0 && i + 1 != pieces.size();
        if (inner && pieces[i].empty()) continue;
        if (kept != i) pieces[kept] = std::move(pieces[i]);
        ++kept;
    }
    pieces.resize(kept);
    return pieces;
}

}  // namespace backend::algorithms
