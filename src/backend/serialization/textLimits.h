#pragma once

// The longest text of each kind that a file or a paste can fill, beside the name bound
// (nameLimit.h). Every reader refuses a longer text before it keeps it, with the kind's message;
// every editor keeps within the bound (a paste is cut and the cut is said); every display shows a
// bounded excerpt. Each bound is far above what the program itself writes, so whatever it writes
// reads back, while a hostile file or a careless paste cannot make a view lay out megabytes.

#include <cstddef>
#include <string>
#include <string_view>

#include "backend/serialization/nameLimit.h"
#include "backend/serialization/xmlCharacters.h"

namespace backend::serialization {

// One kind of text: its bound in characters (Unicode code points) and the message that refuses a
// longer one.
struct TextBound {
    std::size_t maxCharacters;
    const char* tooLongMessage;
};

// Names and labels (ranges, folders, players, schemas and their rows, training sets).
inline constexpr TextBound kNameBound{kMaxNameLength, kNameTooLongMessage};
// A range's free-text note.
inline constexpr TextBound kNoteBound{10000, "A note is longer than 10,000 characters."};
// A range text ("AKs,QQ+", weighted "[50.0]AKs[/50.0]"): the longest the program writes, a range
// of all 1,326 hands in a thousand weight groups, is about 21,000 characters.
inline constexpr TextBound kRangeTextBound{50000, "A range text is longer than 50,000 characters."};
// Board and dead-card texts (at most 52 cards with separators).
inline constexpr TextBound kCardsTextBound{1000, "A card text is longer than 1,000 characters."};
// A pasted hand history.
inline constexpr TextBound kHandHistoryBound{std::size_t{1} << 20,
                                             "A hand history is longer than 1,048,576 characters."};
// A path or an address kept in the settings (the last folder, update addresses and files).
inline constexpr TextBound kPathBound{4096, "A path is longer than 4,096 characters."};
// Any other attribute or string value a file holds (numbers, keys, enumerations, colours).
inline constexpr TextBound kOtherTextBound{1000, "A value is longer than 1,000 characters."};
// A board-hit schema's tree as the schema list holds it (JSON text): the standard tree is a few
// tens of thousands of characters, and a schema only regroups its rows.
inline constexpr TextBound kSchemaTextBound{std::size_t{1} << 20,
                                            "A schema is longer than 1,048,576 characters."};

// Every kind, for the readers that tell a refusal of theirs from another error by its message.
inline constexpr const TextBound* kTextBounds[] = {
    &kNameBound,        &kNoteBound,      &kRangeTextBound,  &kCardsTextBound,
    &kHandHistoryBound, &kOtherTextBound, &kSchemaTextBound, &kPathBound};

// Whether the message is a text bound's refusal, or the refusal of a character XML cannot hold
// (xmlCharacters.h), which the same readers check with the bounds.
inline bool isTextBoundMessage(std::string_view message) {
    for (const TextBound* bound : kTextBounds)
        if (message == bound->tooLongMessage) return true;
    return message == kUnwritableCharacterMessage;
}

// textWithinLimit(text, maxCharacters) is in nameLimit.h.
inline bool textWithinLimit(std::string_view utf8, const TextBound& bound) {
    return textWithinLimit(utf8, bound.maxCharacters);
}

// The longest piece of input a message quotes.
inline constexpr std::size_t kMaxQuotedCharacters = 60;

// At most `maxCharacters` characters of UTF-8 text for a message, cut at a character boundary and
// ended with "..." when cut.
inline std::string quotedExcerpt(std::string_view utf8,
                                 std::size_t maxCharacters = kMaxQuotedCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0U) != 0x80U && ++characters > maxCharacters)
            return std::string(utf8.substr(0, i)) + "...";
    }
    return std::string(utf8);
}

}  // namespace backend::serialization
