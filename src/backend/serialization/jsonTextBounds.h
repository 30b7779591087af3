#pragma once

// Bounds on the texts of a JSON document before the JSON library reads it, and messages of the
// library's errors that quote the input only in part.
//
// The library keeps a whole token (a string, a number) in memory two or three times over while it
// reads it and quotes it whole in its error messages, so a file of one long token costs many
// times its size and a message no window can lay out. The scan below reads the text once without
// building anything and refuses a token far past the bound of its field before the library sees
// it; the readers then hold each kept text to its bound exactly (textWithinLimit).

#include <cstddef>
#include <iterator>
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
// checked: the library does that). Linear in the text, at most one byte of memory per open
// bracket.
std::optional<std::string> jsonTokenProblem(std::string_view text, const JsonKeyBounds& keyBounds);

// The text a JSON string stands for, given its content between the quotes, as the JSON library
// reads it: each escape read ("\u0061" is "a", a pair of escaped UTF-16 halves one character),
// in UTF-8, every other byte as it is. Content the library refuses (an unknown escape, a half
// without its other half, a control character) gives some text: the library refuses the whole
// document anyway. Linear in the content.
std::string jsonStringText(std::string_view content);

// The library's message with what it quotes of the input (the token it read last) cut to a short
// excerpt; a message that quotes little is returned as it is.
std::string boundedJsonMessage(const char* what);

// The parse error again, of the same id and position, with the message of boundedJsonMessage.
nlohmann::json::parse_error boundedParseError(const nlohmann::json::parse_error& error);

// Whether a JSON text is inside a string, followed one character at a time from its start.
struct JsonStringState {
    bool inString = false;
    bool escaped = false;
    // Takes the next character; true when it stands outside any string (a quote that opens or
    // closes a string counts as inside).
    bool step(char c) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            return false;
        }
        if (c == '"') {
            inString = true;
            return false;
        }
        return true;
    }
};

// The text as the JSON library is given it: outside strings, a run of white space comes as its
// first character only. The library keeps every character it reads from the start of a token to
// the start of the next string, number or literal (white space included) for its messages, and
// quotes them all in a parse error: a run of megabytes cost that much memory again and a message
// of that size. The value read is the same; the library counts positions in the characters it is
// given (withJsonInput places its parse errors in the text itself).
class JsonInput {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // The start of the text; JsonInput::end(text) its end.
    explicit JsonInput(std::string_view text) : at(text.data()), last(text.data() + text.size()) {}
    static JsonInput end(std::string_view text) { return JsonInput(text.substr(text.size())); }

    reference operator*() const { return *at; }
    JsonInput& operator++() {
        const char c = *at++;
        if (strings.step(c) && isBlank(c)) {
            while (at != last && isBlank(*at)) ++at;
        }
        return *this;
    }
    JsonInput operator++(int) {
        JsonInput before = *this;
        ++*this;
        return before;
    }
    bool operator==(const JsonInput& other) const { return at == other.at; }
    bool operator!=(const JsonInput& other) const { return at != other.at; }

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

private:
    const char* at;
    const char* last;
    JsonStringState strings;
};

// The library's parse error of the text given as JsonInput again, with the position in the text
// itself (line, column and byte as the library gives them for the text read whole) and the message
// of boundedJsonMessage.
nlohmann::json::parse_error parseErrorInText(std::string_view text,
                                             const nlohmann::json::parse_error& error);

// Calls read(first, last) with the text as JsonInput; a parse error of the library is thrown again
// as parseErrorInText. Any other exception passes unchanged.
template <typename Read>
decltype(auto) withJsonInput(std::string_view text, Read&& read) {
    try {
        return read(JsonInput(text), JsonInput::end(text));
    } catch (const nlohmann::json::parse_error& error) {
        throw parseErrorInText(text, error);
    }
}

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
