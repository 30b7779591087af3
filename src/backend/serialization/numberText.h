#pragma once

// Numbers in document texts, independent of the C locale that the application takes from the
// environment (where strtod may stop at the decimal point). A number is read whole: the text is
// the number and nothing else, in the form the writers give it.

#include <string>
#include <string_view>

namespace backend::serialization::numberText {

// Plain decimal integer.
std::string writeInt(long long value);
// Fixed point with exactly six digits after the point, no exponent (0.5 gives 0.500000).
std::string writeAmount(double value);

// An index or a count (a child index, a player id, a number of players or cards, steps upward):
// decimal digits alone, within an int; a minus sign only before a negative number, as the writers
// would give one (each caller refuses it by its range, in its own words). No plus sign, blank,
// point, exponent, base prefix or trailing text: "0x1", "0.9", "0abc", "+1", " 1", "1 ", "-0" and
// the empty text are refused. Throws backend::exception::RangeSerializeError with
// notDigitsMessage or tooLargeMessage.
int readIndex(std::string_view text, std::string_view what);
// An amount (money, a stack, a raise size): an optional minus sign, then decimal digits with at
// most one point among them, at least one digit ("0.500000", "-2", "3."). No blank, plus sign,
// exponent, "inf", "nan" or trailing text. Throws backend::exception::RangeSerializeError with
// notDecimalMessage; a value beyond a double's range is refused with tooLargeMessage.
double readAmount(std::string_view text, std::string_view what);

// The refusals, naming what was read ("A child index in rangeChildren") and quoting the text in
// part (quotedExcerpt of textLimits.h, at most kMaxQuotedNumberCharacters characters):
// <what> is not a number of digits: "0x1".
std::string notDigitsMessage(std::string_view what, std::string_view text);
// <what> is not a plain decimal number: "1e5".
std::string notDecimalMessage(std::string_view what, std::string_view text);
// <what> is too large: "99999999999".
std::string tooLargeMessage(std::string_view what, std::string_view text);

inline constexpr std::size_t kMaxQuotedNumberCharacters = 20;

}  // namespace backend::serialization::numberText
