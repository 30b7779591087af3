#pragma once

// The longest name or label the program keeps: range and folder names, player names, the labels
// of board-hit schemas and their rows, training-set labels. Every reader refuses a longer one and
// every editor that sets one keeps within it, so what is written always reads back; nobody types
// a name this long, while a longer one would cost every view that lays it out.

#include <cstddef>
#include <string_view>

namespace backend::serialization {

// Characters (Unicode code points).
inline constexpr std::size_t kMaxNameLength = 1000;
inline constexpr const char* kNameTooLongMessage = "A name is longer than 1,000 characters.";

// Whether UTF-8 text has at most `maxCharacters` characters (a byte that does not continue a
// character starts one, so malformed text is counted byte by byte at worst). Stops counting at
// the first character past the bound.
inline bool textWithinLimit(std::string_view utf8, std::size_t maxCharacters) {
    if (utf8.size() <= maxCharacters) return true;
    std::size_t characters = 0;
    for (const char byte : utf8) {
        if ((static_cast<unsigned char>(byte) & 0xC0U) != 0x80U && ++characters > maxCharacters)
            return false;
    }
    return true;
}

inline bool nameWithinLimit(std::string_view utf8) {
    return textWithinLimit(utf8, kMaxNameLength);
}

}  // namespace backend::serialization
