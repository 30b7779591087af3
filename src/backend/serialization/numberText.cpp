#include "backend/serialization/numberText.h"

#include <charconv>
#include <stdexcept>
#include <system_error>

namespace backend::serialization::numberText {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips white space and a leading '+' (which from_chars does not take); a '-' stays.
std::string_view trimmedForParsing(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size() && isSpace(text[position])) ++position;
    text.remove_prefix(position);
    if (!text.empty() && text.front() == '+' &&
        !(text.size() > 1 && (text[1] == '-' || text[1] == '+')))
        text.remove_prefix(1);
    return text;
}

}  // namespace

std::string writeInt(long long value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string writeAmount(double value) {
    // The largest double needs 309 integer digits.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

int readInt(std::string_view text) {
    const std::string_view rest = trimmedForParsing(text);
    int value = 0;
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (result.ec == std::errc::invalid_argument) throw std::invalid_argument("readInt");
    if (result.ec == std::errc::result_out_of_range) throw std::out_of_range("readInt");
    return value;
}

double readDouble(std::string_view text) {
    const std::string_view rest = trimmedForParsing(text);
    double value = 0.0;
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (result.ec == std::errc::invalid_argument) throw std::invalid_argument("readDouble");
    // from_chars reports underflow as out of range as well: a negative exponent reads as zero,
    // anything else overflowed.
    if (result.ec == std::errc::result_out_of_range) {
        const std::string_view number(rest.data(),
                                      static_cast<std::size_t>(result.ptr - rest.data()));
        const std::size_t e = number.find_first_of("eE");
        if (e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-')
            return !number.empty() && number.front() == '-' ? -0.0 : 0.0;
        throw std::out_of_range("readDouble");
    }
    return value;
}

}  // namespace backend::serialization::numberText
