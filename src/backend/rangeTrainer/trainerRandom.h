#pragma once

// The trainer's random draws (variations, dealt hands) run on a Mersenne Twister created for
// each operation and seeded with one value of the seed source: by default one draw of a random
// device on "/dev/urandom". Tests replace the source to fix the draws.

#include <cstdint>
#include <functional>
#include <random>

namespace backend::rangeTrainer {

using RandomEngine = std::mt19937;

// One seed from the current source.
std::uint32_t drawSeed();
// A new engine seeded with drawSeed().
RandomEngine newRandomEngine();

// Replaces the seed source; an empty function restores the random device. Not thread-safe: set
// it before any draw.
void setSeedSource(std::function<std::uint32_t()> source);

}  // namespace backend::rangeTrainer
