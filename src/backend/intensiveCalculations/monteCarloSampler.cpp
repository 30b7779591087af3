/*
 * Prepares everything the sampler's inline drawing loops read: per-seat hand tables, the split
 * into drawn and dealt seats, the shape of the missing board and the choice of drawing method.
 * Construction runs in a fixed order, because the views, the feasibility check and the trial run
 * all need the finished seat tables. Validity starts true and is only ever cleared, so any failed
 * condition marks the whole sampler as unusable. The trial run draws from the same tables as real
 * deals but leaves the sampler's own state alone.
 */
#include "backend/intensiveCalculations/monteCarloSampler.h"

#include <algorithm>
#include <cassert>
#include <numeric>
#include <random>

#include "backend/intensiveCalculations/seatedRanges.h"

namespace backend::intensiveCalculations::detail {

std::uint64_t seedFromDevice() {
    std::random_device device("/dev/urandom");
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// Builds the arrays in parallel, index i meaning the same hand in each. An empty list leaves a
// total of 0 and nothing to draw; otherwise at least one weight must be positive, or the common
// divisor would be 0.
HandTable::HandTable(std::vector<CardMask> hands, const std::vector<std::uint64_t>& weights)
    : hands_(std::move(hands)), weights_(weights) {
    assert(hands_.size() == weights_.size());
    packed_.reserve(hands_.size());
    for (const CardMask hand : hands_) packed_.push_back(packCards(hand));
    if (hands_.empty()) return;
    // Common factors do not change the draw: take them out to keep the products below small.
    std::uint64_t divisor = 0;
    // gcd(0, w) is w, so starting from 0 is neutral. Weights 1000 and 500 have divisor 500 and
    // become 2 and 1.
    for (const std::uint64_t w : weights_) divisor = std::gcd(divisor, w);
    for (auto& w : weights_) w /= divisor;
    total_ = std::accumulate(weights_.begin(), weights_.end(), std::uint64_t{0});
    mixed_ = std::any_of(weights_.begin(), weights_.end(),
                         [&](std::uint64_t w) { return w != weights_.front(); });
    if (!mixed_) return;

    // Vose's alias method in integers: hand i owns weight_i x n of the n columns of total_ each.
    const std::size_t n = hands_.size();
    // By default a column always keeps its own hand, since a draw below total_ is always under a
    // threshold of total_.
    threshold_.assign(n, total_);
    alias_.resize(n);
    for (std::size_t i = 0; i < n; ++i) alias_[i] = static_cast<std::uint32_t>(i);
    std::vector<std::uint64_t> scaled(n);
    std::vector<std::size_t> small, large;
    for (std::size_t i = 0; i < n; ++i) {
        // Example: weights {2, 1} give total 3 and scaled {4, 2}. Column 1 keeps hand 1 for 2 of 3
        // and passes the rest to hand 0, so hand 1 comes up with 1/2 * 2/3 = 1/3, its share of the
        // weight.
        scaled[i] = weights_[i] * n;
        (scaled[i] < total_ ? small : large).push_back(i);
    }
    while (!small.empty() && !large.empty()) {
        const std::size_t low = small.back();
        small.pop_back();
        const std::size_t high = large.back();
        threshold_[low] = scaled[low];
        alias_[low] = static_cast<std::uint32_t>(high);
        // The larger hand pays for the part of the column that the smaller one leaves open. It may
        // drop below a whole column itself, and then has to be filled up in turn.
        scaled[high] -= total_ - scaled[low];
        if (scaled[high] < total_) {
            large.pop_back();
            small.push_back(high);
        }
    }
    // What is left owns whole columns (in exact arithmetic both lists end together).
}

DealSampler::DealSampler(const std::vector<std::vector<WeightedHand<double>>>& ranges,
                         CardMask board, CardMask dead, std::uint64_t seed, Mode mode,
                         bool dealFullRanges)
    : board_(board), boardPacked_(packCards(board)), excluded_(board | dead), random_(seed) {
    cardsToAdd_ = 5 - __builtin_popcountll(board);
    if (cardsToAdd_ < 0 || (board & dead) != 0) valid_ = false;
    const int freeCards = kNumberOfCards - __builtin_popcountll(excluded_ & kAllCardsMask);
    // The size of a full range: a three-card board without dead cards leaves 49 cards and 49 * 48
    // / 2 = 1176 hands.
    const std::size_t allHands = static_cast<std::size_t>(freeCards * (freeCards - 1) / 2);
    for (std::size_t p = 0; p < ranges.size() && p < kMaxSeats; ++p) {
        bool hasText = false;
        std::vector<CardMask> hands;
        std::vector<std::uint64_t> weights;
        for (const auto& group : ranges[p]) {
            // Remembers that the position named hands even if none survive the filters below: such
            // a seat makes the sampler invalid instead of counting as empty.
            hasText = hasText || !group.hands.empty();
            const auto weight = static_cast<std::int64_t>(group.weight * 1000.0);
            if (weight <= 0) continue;
            for (const CardMask hand : getCardsInOne(group.hands, 0)) {
                // A hand naming one card twice, or holding a card of the board or the dead
                // cards, never comes up.
                if (__builtin_popcountll(hand) != 2 || (hand & excluded_) != 0) continue;
                // A hand listed in two groups is entered twice, so its chances add up.
                hands.push_back(hand);
                weights.push_back(static_cast<std::uint64_t>(weight));
            }
        }
        if (!hasText) continue;
        if (hands.empty()) valid_ = false;
        const std::size_t seat = seats_.size();
        seats_.emplace_back(std::move(hands), weights);
        positions_.push_back(p);

        // Every free hand once, with one weight: dealt.
        bool full = dealFullRanges && seats_.back().size() == allHands && !seats_.back().mixed();
        if (full) {
            // The matching size alone proves nothing, because a repeated hand could hide a missing
            // one; full coverage needs every index to be new.
            std::vector<bool> seen(kNumberOfHands, false);
            for (std::size_t i = 0; i < allHands && full; ++i) {
                const auto index =
                    static_cast<std::size_t>(convertBoardTypeToBinaryHand(seats_.back().hand(i)));
                full = !seen[index];
                seen[index] = true;
            }
        }
        if (full)
            dealt_[dealtCount_++] = static_cast<std::uint32_t>(seat);
        else
            drawnSeats_.push_back(seat);
    }
    // Runs only after all seats are added: the views hold pointers into seats_, and growing that
    // vector could move the tables.
    for (const std::size_t s : drawnSeats_) {
        const HandTable& table = seats_[s];
        drawn_[drawnCount_++] = {&table,
                                 table.hands(),
                                 table.packedHands(),
                                 static_cast<std::uint32_t>(table.size()),
                                 static_cast<std::uint32_t>(s),
                                 table.mixed()};
    }
    // Seats whose hands share a card however they are dealt: no deal would ever fit, and the
    // draws would go on without end.
    if (valid_ && seats_.size() >= 2) {
        SeatedRanges drawable;
        for (const HandTable& table : seats_) {
            SeatHands seat;
            seat.possible = true;
            for (std::size_t i = 0; i < table.size(); ++i) seat.hands.push_back(table.hand(i));
            seat.weights.assign(seat.hands.size(), 1.0);
            drawable.seats.push_back(std::move(seat));
        }
        if (!dealPossible(drawable)) valid_ = false;
    }
    deckSize_ = static_cast<std::uint32_t>(__builtin_popcountll(kAllCardsMask & ~excluded_));
    // Too few cards for every seat and the board: no deal is possible.
    if (2 * seats_.size() + static_cast<std::size_t>(std::max(cardsToAdd_, 0)) > deckSize_)
        valid_ = false;
    // Five missing cards become two pairs and a single, one missing card just a single. The clamp
    // keeps an overfull board from giving negative counts.
    boardPairs_ = std::max(cardsToAdd_, 0) / 2;
    boardSingle_ = std::max(cardsToAdd_, 0) % 2 != 0;
    // No seat holds a hand yet, so the first sweep starts with only the board and dead cards
    // taken.
    sweepUsed_ = excluded_;
    // The trial runs only on a valid sampler, where every drawn seat has a hand to draw. It gets a
    // generator of its own, so the sequence of real deals starts at the same point whether or not
    // a mode is forced.
    if (mode != Mode::automatic)
        independent_ = mode == Mode::independent;
    else if (valid_)
        independent_ = fittingShare(seed ^ 0x5DEECE66Dull) >= 0.25;
}

// Mirrors the independent draw over the drawn seats only, as dealt seats cannot collide. The
// caller's threshold of 0.25 means 1024 of the 4096 trials; with no drawn seats every trial fits
// and the share is 1.
double DealSampler::fittingShare(std::uint64_t seed) const {
    constexpr int kTrials = 4096;
    SampleRandom random(seed);
    int fitting = 0;
    for (int t = 0; t < kTrials; ++t) {
        CardMask used = excluded_;
        bool fits = true;
        for (const std::size_t s : drawnSeats_) {
            const CardMask hand = seats_[s].hand(seats_[s].draw(random));
            fits = fits && (hand & used) == 0;
            used |= hand;
        }
        fitting += fits;
    }
    return static_cast<double>(fitting) / kTrials;
}

}  // namespace backend::intensiveCalculations::detail
