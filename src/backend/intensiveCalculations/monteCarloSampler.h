#pragma once

// A sampler of deals for the Monte Carlo roads: one hand per seated position, drawn with
// probability proportional to its group's weight and conditioned on the hands sharing no card
// with each other, the board or the dead cards, and the missing board cards drawn uniformly from
// the cards left.
//
// Two ways of drawing give that distribution:
// - independent deals: every seat draws from its whole range and a deal whose hands collide is
//   dropped (not counted), so the counted deals are independent of each other;
// - a Gibbs sweep, for tables where most independent deals would collide (many players, narrow
//   ranges): each seat is redrawn conditioned on the other seats' hands, so consecutive deals
//   are correlated; a seat whose redraw finds no fitting hand within a bounded number of tries
//   keeps its hand, which leaves that distribution unchanged.
// The sampler takes independent deals whenever at least a quarter of them fit (in a trial run
// at construction).
//
// A seat whose range is every hand off the board and the dead cards with equal weights is dealt
// rather than drawn: whatever the other seats hold, its hand given theirs is uniform on the cards
// left, and the number of ways to deal it is the same for every choice of the other hands. So
// only the other (drawn) seats go through the draws above (and only they can be correlated in
// the sweep), and the dealt seats' hands and the missing board cards are dealt uniformly from
// the cards left, which keeps the distribution and never collides.
//
// Each drawn seat's hands (those that miss the board and the dead cards, with a positive
// weight) are drawn in constant time: uniformly when their weights are equal, else through an
// alias table.

#include <array>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#if defined(__BMI2__)
#include <immintrin.h>
#endif

#include "backend/intensiveCalculations/boardEnumeration.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/evaluator.h"
#include "backend/intensiveCalculations/weightedHand.h"

namespace backend::intensiveCalculations::detail {

// wyrand: a fast generator of 64-bit words with one word of state (a Weyl sequence mixed by a
// 128-bit multiplication), which keeps the sampling loops' registers free.
class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed) : state_(seed) {}
    [[gnu::always_inline]] std::uint64_t operator()() {
        state_ += 0xA0761D6478BD642Full;
        const unsigned __int128 t =
            static_cast<unsigned __int128>(state_) * (state_ ^ 0xE7037ED1A0B428DBull);
        return static_cast<std::uint64_t>(t >> 64) ^ static_cast<std::uint64_t>(t);
    }
    // Exactly uniform on 0 to bound - 1 (bound > 0): multiply-shift with rejection.
    [[gnu::always_inline]] std::uint64_t below(std::uint64_t bound) {
        unsigned __int128 m = static_cast<unsigned __int128>((*this)()) * bound;
        if (__builtin_expect(static_cast<std::uint64_t>(m) < bound, 0)) {
            const std::uint64_t threshold = -bound % bound;
            while (static_cast<std::uint64_t>(m) < threshold)
                m = static_cast<unsigned __int128>((*this)()) * bound;
        }
        return static_cast<std::uint64_t>(m >> 64);
    }
    // The same for bounds below 2^32, from 32 bits of a word.
    [[gnu::always_inline]] std::uint32_t below32(std::uint32_t bound) {
        return below32From(static_cast<std::uint32_t>((*this)() >> 32), bound);
    }
    // The same from the given 32 uniform bits (more words are drawn only to reject).
    [[gnu::always_inline]] std::uint32_t below32From(std::uint32_t bits, std::uint32_t bound) {
        std::uint64_t m = static_cast<std::uint64_t>(bits) * bound;
        if (__builtin_expect(static_cast<std::uint32_t>(m) < bound, 0)) {
            const std::uint32_t threshold = -bound % bound;
            while (static_cast<std::uint32_t>(m) < threshold) m = ((*this)() >> 32) * bound;
        }
        return static_cast<std::uint32_t>(m >> 32);
    }

private:
    std::uint64_t state_;
};

// The cards at the given positions among the set bits of cards (bit n of positions picks the
// n-th card counted from bit 0; every position below the number of cards), one position at a time.
inline CardMask nthCardsByScan(CardMask cards, CardMask positions) {
    CardMask picked = 0;
    while (positions != 0) {
        if (positions & 1) picked |= cards & (~cards + 1);
        positions >>= 1;
        cards &= cards - 1;
    }
    return picked;
}

// The same in one instruction where the processor has one for it.
[[gnu::always_inline]] inline CardMask nthCards(CardMask cards, CardMask positions) {
    assert(__builtin_popcountll(positions) == 0 ||
           63 - __builtin_clzll(positions) < __builtin_popcountll(cards));
#if defined(__BMI2__)
    return _pdep_u64(positions, cards);
#else
    return nthCardsByScan(cards, positions);
#endif
}

// Every pair of positions i < j below 52 as the mask 1 << i | 1 << j, ordered by j then i: the
// first n (n - 1) / 2 entries are the pairs among the first n positions.
struct FreePairTable {
    CardMask positions[kNumberOfHands];
    constexpr FreePairTable() : positions() {
        int k = 0;
        for (int j = 1; j < kNumberOfCards; ++j)
            for (int i = 0; i < j; ++i) positions[k++] = CardMask{1} << i | CardMask{1} << j;
    }
};
inline constexpr FreePairTable kFreePairs;

// One seat's hands with their integer weights, drawn in constant time.
class HandTable {
public:
    HandTable() = default;
    HandTable(std::vector<CardMask> hands, const std::vector<std::uint64_t>& weights);

    bool empty() const { return hands_.empty(); }
    std::size_t size() const { return hands_.size(); }
    CardMask hand(std::size_t i) const { return hands_[i]; }
    std::uint64_t packed(std::size_t i) const { return packed_[i]; }
    std::uint64_t weight(std::size_t i) const { return weights_[i]; }
    std::uint64_t totalWeight() const { return total_; }
    // False when every hand has the same weight.
    bool mixed() const { return mixed_; }
    const CardMask* hands() const { return hands_.data(); }
    const std::uint64_t* packedHands() const { return packed_.data(); }

    // Index of a hand drawn with probability weight / totalWeight.
    [[gnu::always_inline]] std::size_t draw(SampleRandom& random) const {
        const std::size_t column = random.below32(static_cast<std::uint32_t>(hands_.size()));
        if (!mixed_) return column;
        return random.below(total_) < threshold_[column] ? column : alias_[column];
    }

private:
    std::vector<CardMask> hands_;
    std::vector<std::uint64_t> packed_;
    std::vector<std::uint64_t> weights_;
    // Alias table: column c keeps its own hand below threshold_[c] of total_, else alias_[c].
    std::vector<std::uint64_t> threshold_;
    std::vector<std::uint32_t> alias_;
    std::uint64_t total_ = 0;
    bool mixed_ = false;
};

class DealSampler {
public:
    static constexpr std::size_t kMaxSeats = kMaxPlayers;
    // How the drawn seats' hands are taken: chosen by the share of fitting deals, or forced.
    enum class Mode { automatic, independent, sweep };

    // Positions whose range has no group with hands are empty seats. valid() is false when the
    // board holds more than five cards or shares a card with the dead cards, or when a seated
    // position has no hand of positive weight that misses the board and the dead cards, or when
    // the cards left are too few for every seat and the board, or when the seats cannot all be
    // dealt at once (dealPossible: their hands share a card however they are dealt), which would
    // leave the draws without a deal that fits. dealFullRanges false draws full
    // ranges from their tables too (for tests).
    DealSampler(const std::vector<std::vector<WeightedHand<double>>>& ranges, CardMask board,
                CardMask dead, std::uint64_t seed, Mode mode = Mode::automatic,
                bool dealFullRanges = true);
    // The drawn seats' views point into the seats' tables.
    DealSampler(const DealSampler&) = delete;
    DealSampler& operator=(const DealSampler&) = delete;

    bool valid() const { return valid_; }
    std::size_t seatCount() const { return seats_.size(); }
    std::size_t seatPosition(std::size_t seat) const { return positions_[seat]; }
    // True when the counted deals are independent of each other (see above).
    bool independentDeals() const { return independent_; }
    // Seats whose range is every hand that misses the board and the dead cards, equally weighted.
    std::size_t dealtSeatCount() const { return dealtCount_; }

    // Draws the next deal; returns false when it is not to be counted.
    [[gnu::always_inline]] bool next() {
        // The generator lives in a local for the deal: stores through the hand arrays would
        // otherwise make the compiler reload its state.
        SampleRandom random = random_;
        CardMask used;
        bool counted = independent_ ? drawIndependent(random, used) : drawSweep(random, used);
        if (counted) deal(random, used);
        random_ = random;
        return counted;
    }

    CardMask hand(std::size_t seat) const { return hands_[seat]; }
    std::size_t handIndex(std::size_t seat) const {
        return static_cast<std::size_t>(convertBoardTypeToBinaryHand(hands_[seat]));
    }
    std::uint64_t handPacked(std::size_t seat) const { return handPacked_[seat]; }
    CardMask fullBoard() const { return fullBoard_; }
    std::uint64_t fullBoardPacked() const { return fullBoardPacked_; }

private:
    // The drawn seats, each from its whole range; false when two of them collide.
    [[gnu::always_inline]] bool drawIndependent(SampleRandom& random, CardMask& used) {
        used = excluded_;
        for (std::uint32_t k = 0; k < drawnCount_; ++k) {
            const DrawnSeat& seat = drawn_[k];
            const std::size_t i = seat.mixed ? seat.table->draw(random) : random.below32(seat.size);
            const CardMask hand = seat.hands[i];
            if (hand & used) return false;
            used |= hand;
            hands_[seat.seat] = hand;
            handPacked_[seat.seat] = seat.packed[i];
        }
        return true;
    }

    // One Gibbs sweep over the drawn seats; false until every drawn seat holds a hand.
    [[gnu::always_inline]] bool drawSweep(SampleRandom& random, CardMask& used) {
        used = sweepUsed_;
        for (std::size_t k = 0; k < drawnSeats_.size(); ++k) {
            const std::size_t s = drawnSeats_[k];
            const HandTable& table = seats_[s];
            const CardMask others = used & ~hands_[s];
            for (int attempt = 0; attempt < 64; ++attempt) {
                const std::size_t i = table.draw(random);
                const CardMask candidate = table.hand(i);
                if ((candidate & others) == 0) {
                    hands_[s] = candidate;
                    handPacked_[s] = table.packed(i);
                    break;
                }
            }
            used = others | hands_[s];
        }
        sweepUsed_ = used;
        if (__builtin_expect(!sweepComplete_, 0)) {
            bool complete = true;
            for (const std::size_t s : drawnSeats_) complete = complete && hands_[s] != 0;
            sweepComplete_ = complete;
        }
        return sweepComplete_;
    }

    // Deals the dealt seats' hands and the missing board cards uniformly from the cards left, two
    // cards at a time where it can: a pair of positions (i < j) uniform among the pairs of the
    // cards still free, taken as the i-th and j-th of them; a single card likewise. Every card
    // drawn counts and the work per deal is the same (no retries, no data-dependent branches).
    [[gnu::always_inline]] void deal(SampleRandom& random, CardMask used) {
        CardMask free = kAllCardsMask & ~used;
        std::uint32_t left = static_cast<std::uint32_t>(__builtin_popcountll(free));
        // 32 bits of a generator word per draw, two draws per word.
        std::uint64_t word = 0;
        bool lowHalf = false;
        const auto bits = [&]() -> std::uint32_t {
            lowHalf = !lowHalf;
            if (!lowHalf) return static_cast<std::uint32_t>(word);
            word = random();
            return static_cast<std::uint32_t>(word >> 32);
        };
        const auto takePair = [&]() {
            const std::uint32_t pair = random.below32From(bits(), left * (left - 1) / 2);
            const CardMask cards = nthCards(free, kFreePairs.positions[pair]);
            free ^= cards;
            left -= 2;
            return cards;
        };
        for (std::uint32_t k = 0; k < dealtCount_; ++k) {
            const CardMask hand = takePair();
            const std::uint32_t s = dealt_[k];
            hands_[s] = hand;
            handPacked_[s] = kPackedCards.packed[__builtin_ctzll(hand)] +
                             kPackedCards.packed[63 - __builtin_clzll(hand)];
        }
        CardMask full = board_;
        std::uint64_t packed = boardPacked_;
        for (int k = 0; k < boardPairs_; ++k) {
            const CardMask cards = takePair();
            full |= cards;
            packed += kPackedCards.packed[__builtin_ctzll(cards)] +
                      kPackedCards.packed[63 - __builtin_clzll(cards)];
        }
        if (boardSingle_) {
            const CardMask card = nthCards(free, CardMask{1} << random.below32From(bits(), left));
            full |= card;
            packed += kPackedCards.packed[__builtin_ctzll(card)];
        }
        fullBoard_ = full;
        fullBoardPacked_ = packed;
    }

    // Fraction of independent draws of the drawn seats that fit, from a trial run.
    double fittingShare(std::uint64_t seed) const;

    std::vector<HandTable> seats_;
    std::vector<std::size_t> positions_;
    std::vector<std::size_t> drawnSeats_;
    // Flat views of the drawn seats' tables and the dealt seats, for the sampling loops.
    struct DrawnSeat {
        const HandTable* table;
        const CardMask* hands;
        const std::uint64_t* packed;
        std::uint32_t size;
        std::uint32_t seat;
        bool mixed;
    };
    std::array<DrawnSeat, kMaxSeats> drawn_{};
    std::uint32_t drawnCount_ = 0;
    std::array<std::uint32_t, kMaxSeats> dealt_{};
    std::uint32_t dealtCount_ = 0;
    std::uint32_t deckSize_ = 0;
    int boardPairs_ = 0;  // the missing board cards: pairs, then one single card or none
    bool boardSingle_ = false;
    CardMask board_ = 0;
    std::uint64_t boardPacked_ = 0;
    CardMask excluded_ = 0;
    int cardsToAdd_ = 0;
    bool valid_ = true;
    bool independent_ = true;
    bool sweepComplete_ = false;
    CardMask sweepUsed_ = 0;
    SampleRandom random_;
    std::array<CardMask, kMaxSeats> hands_{};
    std::array<std::uint64_t, kMaxSeats> handPacked_{};
    CardMask fullBoard_ = 0;
    std::uint64_t fullBoardPacked_ = 0;
};

// Ticks of at least 100 ms on the steady clock, with the clock read every stride calls (rounded
// up to a power of two). The first tick may come sooner: firstTick after construction.
class TickClock {
public:
    static constexpr std::chrono::milliseconds kInterval{100};

    explicit TickClock(std::uint32_t stride = 256, std::chrono::milliseconds firstTick = kInterval)
        : last_(std::chrono::steady_clock::now()), interval_(firstTick) {
        std::uint32_t power = 1;
        while (power < stride) power <<= 1;
        mask_ = power - 1;
    }
    bool tick() {
        if (++calls_ & mask_) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < interval_) return false;
        last_ = now;
        interval_ = kInterval;
        return true;
    }

private:
    std::chrono::steady_clock::time_point last_;
    std::chrono::milliseconds interval_;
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
