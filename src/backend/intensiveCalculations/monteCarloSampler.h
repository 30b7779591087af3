#pragma once

// A sampler of deals for the Monte Carlo roads: one hand per seated position, drawn with
// probability proportional to its group's weight and conditioned on the hands sharing no card
// with each other, the board or the dead cards, and the missing board cards drawn uniformly from
// the cards left.
//
// Hands are redrawn position by position, each conditioned on the others (a Gibbs sweep), so the
// counted deals follow the weighted ranges conditioned on no shared card; a position whose
// redraw finds no fitting hand within a bounded number of tries keeps its hand, which leaves
// that distribution unchanged.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/evaluator.h"
#include "backend/intensiveCalculations/weightedHand.h"

namespace backend::intensiveCalculations::detail {

class DealSampler {
public:
    static constexpr std::size_t kMaxSeats = kMaxPlayers;

    // Positions whose range has no group with hands are empty seats. valid() is false when the
    // board holds more than five cards or shares a card with the dead cards, or when a position
    // with hands has a total sampling weight of 0.
    DealSampler(const std::vector<std::vector<WeightedHand<double>>>& ranges, CardMask board,
                CardMask dead, std::uint64_t seed);

    bool valid() const { return valid_; }
    std::size_t seatCount() const { return seats_.size(); }
    std::size_t seatPosition(std::size_t seat) const { return seats_[seat].position; }

    // Draws the next deal; returns false when its hands still collide (not to be counted).
    bool next();

    CardMask hand(std::size_t seat) const { return hands_[seat]; }
    std::size_t handIndex(std::size_t seat) const { return handIndices_[seat]; }
    std::uint64_t handPacked(std::size_t seat) const { return handPacked_[seat]; }
    CardMask fullBoard() const { return fullBoard_; }
    std::uint64_t fullBoardPacked() const { return fullBoardPacked_; }

private:
    struct Seat {
        std::size_t position = 0;
        std::vector<std::uint64_t> cumulative;   // 0, then per group the running weight x hands
        std::vector<std::uint64_t> groupWeight;  // integer weight per group
        std::vector<std::vector<CardMask>> groupHands;
        std::uint64_t total = 0;
    };

    std::uint64_t uniform(std::uint64_t bound);  // 0 to bound - 1, bound > 0
    CardMask drawHand(const Seat& seat);

    std::vector<Seat> seats_;
    CardMask board_ = 0;
    CardMask excluded_ = 0;
    int cardsToAdd_ = 0;
    bool valid_ = true;
    std::mt19937_64 generator_;
    std::array<CardMask, kMaxSeats> hands_{};
    std::array<std::size_t, kMaxSeats> handIndices_{};
    std::array<std::uint64_t, kMaxSeats> handPacked_{};
    CardMask fullBoard_ = 0;
    std::uint64_t fullBoardPacked_ = 0;
};

// Ticks of at least 100 ms on the steady clock, with the clock read every stride calls (rounded
// up to a power of two).
class TickClock {
public:
    explicit TickClock(std::uint32_t stride = 256) : last_(std::chrono::steady_clock::now()) {
        std::uint32_t power = 1;
        while (power < stride) power <<= 1;
        mask_ = power - 1;
    }
    bool tick() {
        if (++calls_ & mask_) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(100)) return false;
        last_ = now;
        return true;
    }

private:
    std::chrono::steady_clock::time_point last_;
    std::uint32_t mask_ = 255;
    std::uint32_t calls_ = 0;
};

// For sampling roads that have nothing to sample: waits for the abort flag, calling report at
// every `every`-th tick of 100 ms.
template <typename Report>
void idleUntilAborted(std::atomic<bool>& abort, unsigned every, Report&& report) {
    TickClock ticker(1);
    unsigned ticks = 0;
    while (!abort.load(std::memory_order_relaxed)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (ticker.tick() && ++ticks % every == 0) report();
    }
}

std::uint64_t seedFromDevice();

}  // namespace backend::intensiveCalculations::detail
