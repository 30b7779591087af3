#pragma once

#include <cstdint>

namespace backend::algorithms {

// Number of set bits of a 64-bit mask (0 to 64).
inline int getNumberOfSetBits(std::uint64_t mask) noexcept {
    return __builtin_popcountll(mask);
}

}  // namespace backend::algorithms

namespace globals {

// Number of set bits among the 32 bits of the value.
inline int numberOfSetBits(int value) noexcept {
    return __builtin_popcount(static_cast<unsigned int>(value));
}

}  // namespace globals
