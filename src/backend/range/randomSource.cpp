/*
 * Keeps one generator per thread, so threads share no engine state and picks need no lock.
 */
#include "backend/range/randomSource.h"

namespace backend::range {

std::mt19937& threadRandomEngine() {
    thread_local std::mt19937 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937(seed);
    }();
    return engine;
}

}  // namespace backend::range
