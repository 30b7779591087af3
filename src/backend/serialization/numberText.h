#pragma once

// Numbers in document texts, independent of the C locale that the application takes from the
// environment (where strtod may stop at the decimal point).

#include <string>
#include <string_view>

namespace backend::serialization::numberText {

// Plain decimal integer.
std::string writeInt(long long value);
// Fixed point with exactly six digits after the point, no exponent (0.5 gives 0.500000).
std::string writeAmount(double value);

// The text-to-int reading: leading white space skipped, an optional sign, then the longest run of
// decimal digits; trailing text ignored. Throws std::invalid_argument when no digit follows and
// std::out_of_range when the number does not fit an int.
int readInt(std::string_view text);
// The text-to-double reading: leading white space skipped, an optional sign, the longest prefix
// that forms a decimal number (also "inf" and "nan"); trailing text ignored. Throws
// std::invalid_argument when there is none and std::out_of_range when it overflows.
double readDouble(std::string_view text);

}  // namespace backend::serialization::numberText
