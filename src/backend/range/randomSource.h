#pragma once

#include <random>

namespace backend::range {

// The calling thread's generator for the range model's random picks, seeded once per thread
// from std::random_device.
std::mt19937& threadRandomEngine();

}  // namespace backend::range
