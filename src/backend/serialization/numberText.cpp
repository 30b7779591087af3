/*
 * Turns numbers into document text and back with std::to_chars and std::from_chars, whose results
 * depend on no locale. The readers first walk the characters and refuse what is not in the
 * accepted form, and only then convert, so that a failed conversion can only be a matter of size.
 * Refusals are thrown as RangeSerializeError, with a message that begins with the caller's words
 * for what was read. No state is kept between calls.
 */
#include "backend/serialization/numberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "backend/exception/exception.h"
#include "backend/serialization/textLimits.h"

namespace backend::serialization::numberText {

using backend::exception::RangeSerializeError;

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string refusal(std::string_view what, const char* verdict, std::string_view text) {
    return std::string(what) + verdict + "\"" + quotedExcerpt(text, kMaxQuotedNumberCharacters) +
           "\".";
}

}  // namespace

std::string notDigitsMessage(std::string_view what, std::string_view text) {
    return refusal(what, " is not a number of digits: ", text);
}

std::string notDecimalMessage(std::string_view what, std::string_view text) {
    return refusal(what, " is not a plain decimal number: ", text);
}

std::string tooLargeMessage(std::string_view what, std::string_view text) {
    return refusal(what, " is too large: ", text);
}

// The longest value, the smallest long long, takes 20 characters with its sign. to_chars writes no
// closing zero, so the string is cut at result.ptr.
std::string writeInt(long long value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string writeAmount(double value) {
    // The largest double needs 309 integer digits.
    char buffer[400];
    // A sign, 309 digits, the point and six decimals make 317 characters at most, so the call
    // cannot run out of room.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

int readIndex(std::string_view text, std::string_view what) {
    // A minus sign only before a negative number, as the writers give one (which every caller
    // then refuses by its range, in its own words).
    const std::size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
    // Catches the empty text and a lone "-".
    if (text.size() == first) CORVANE_THROW(RangeSerializeError, notDigitsMessage(what, text));
    bool nonZero = false;
    for (std::size_t i = first; i < text.size(); ++i) {
        if (!isDigit(text[i])) CORVANE_THROW(RangeSerializeError, notDigitsMessage(what, text));
        nonZero = nonZero || text[i] != '0';
    }
    // "-0" and "-00" end here, while "-5" goes on and is returned as -5. Zeros in front are let
    // through: "007" gives 7.
    if (first == 1 && !nonZero) CORVANE_THROW(RangeSerializeError, notDigitsMessage(what, text));
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone: from_chars reads them all, or the number does not fit.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        CORVANE_THROW(RangeSerializeError, tooLargeMessage(what, text));
    return value;
}

double readAmount(std::string_view text, std::string_view what) {
    std::size_t position = !text.empty() && text.front() == '-' ? 1 : 0;
    std::size_t digits = 0;
    std::size_t points = 0;
    for (std::size_t i = position; i < text.size(); ++i) {
        if (isDigit(text[i]))
            ++digits;
        else if (text[i] == '.')
            ++points;
        else
            CORVANE_THROW(RangeSerializeError, notDecimalMessage(what, text));
    }
    // "3." and ".5" pass; "-", "." and "1.2.3" do not.
    if (digits == 0 || points > 1)
        CORVANE_THROW(RangeSerializeError, notDecimalMessage(what, text));
    double value = 0.0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars reports underflow as out of range as well; a fixed-point text that small
        // ("0.000...1" past the smallest double) is zero.
        bool nonZero = false;
        for (const char c : text) nonZero = nonZero || (c >= '1' && c <= '9');
        std::size_t point = text.find('.');
        if (point == std::string_view::npos) point = text.size();
        bool integerPart = false;
        // A digit other than 0 before the point means overflow: 1 followed by 400 zeros is refused
        // as too large. For "-0." followed by 400 zeros and a 1, the loop starts behind the sign,
        // finds only 0 before the point, and the result is -0.0.
        for (std::size_t i = position; i < point; ++i) integerPart = integerPart || text[i] != '0';
        if (!nonZero || !integerPart) return position == 1 ? -0.0 : 0.0;
        CORVANE_THROW(RangeSerializeError, tooLargeMessage(what, text));
    }
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value))
        CORVANE_THROW(RangeSerializeError, tooLargeMessage(what, text));
    return value;
}

}  // namespace backend::serialization::numberText
