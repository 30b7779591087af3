/*
 * Supplies seeds and freshly seeded engines from one replaceable source function held for the
 * whole program.
 */
#include "backend/rangeTrainer/trainerRandom.h"

#include <utility>

namespace backend::rangeTrainer {

namespace {

std::function<std::uint32_t()>& seedSource() {
    static std::function<std::uint32_t()> source;
    return source;
}

}  // namespace

std::uint32_t drawSeed() {
    // An empty function, the initial state, tests false and leads to the random device.
    if (seedSource()) return seedSource()();
    std::random_device device("/dev/urandom");
    return static_cast<std::uint32_t>(device());
}

RandomEngine newRandomEngine() {
    return RandomEngine(drawSeed());
}

void setSeedSource(std::function<std::uint32_t()> source) {
    seedSource() = std::move(source);
}

}  // namespace backend::rangeTrainer
