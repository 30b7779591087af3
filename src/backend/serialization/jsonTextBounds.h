#pragma once

// Bounds on the texts of a JSON document before the JSON library reads it, and messages of the
// library's errors that quote the input only in part.
//
// The library keeps a whole token (a string, a number) in memory two or three times over while it
// reads it and quotes it whole in its error messages, so a file of one long token costs many
// times its size and a message no window can lay out. The scan below reads the text once without
// building anything and refuses a token far past the bound of its field before the library sees
// it; the readers then hold each kept text to its bound exactly (textWithinLimit).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/serialization/textLimits.h"

namespace backend::serialization {

// The bound of the strings under one key (and of the strings in lists under it); a key that is
// not listed gets kOtherTextBound.
using JsonKeyBounds = std::vector<std::pair<std::string_view, TextBound>>;

// The longest a string of at most `bound` characters can be in JSON text: every character as an
// escaped pair of UTF-16 halves ("\ud83d\ude00"), and its quotes.
inline constexpr std::size_t jsonTextBytes(const TextBound& bound) {
    return 12 * bound.maxCharacters + 2;
}

// Why the text holds a token no field could keep: the bound's message of the first string longer
// than jsonTextBytes of its key's bound (an unterminated string runs to the end of the text), a
// key longer than that of kOtherTextBound, or a number longer than kOtherTextBound's characters
// (kOtherTextBound's message for both); nothing otherwise (whether the text is well formed is not
// checked: the library does that). Linear in the text, one byte of memory per open bracket.
std::optional<std::string> jsonTokenProblem(std::string_view text, const JsonKeyBounds& keyBounds);

// The library's message with what it quotes of the input (the token it read last) cut to a short
// excerpt; a message that quotes little is returned as it is.
std::string boundedJsonMessage(const char* what);

// The parse error again, of the same id and position, with the message of boundedJsonMessage.
nlohmann::json::parse_error boundedParseError(const nlohmann::json::parse_error& error);

// Calls read; a parse error of the library whose message quotes more than a short excerpt of the
// input is thrown again as boundedParseError. Any other exception passes unchanged.
template <typename Read>
decltype(auto) withBoundedJsonErrors(Read&& read) {
    try {
        return read();
    } catch (const nlohmann::json::parse_error& error) {
        if (boundedJsonMessage(error.what()) == error.what()) throw;
        throw boundedParseError(error);
    }
}

}  // namespace backend::serialization
