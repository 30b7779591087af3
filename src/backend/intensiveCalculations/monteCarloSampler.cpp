#include "backend/intensiveCalculations/monteCarloSampler.h"

#include <algorithm>

#include "backend/intensiveCalculations/boardEnumeration.h"

namespace backend::intensiveCalculations::detail {

std::uint64_t seedFromDevice() {
    std::random_device device("/dev/urandom");
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

DealSampler::DealSampler(const std::vector<std::vector<WeightedHand<double>>>& ranges,
                         CardMask board, CardMask dead, std::uint64_t seed)
    : board_(board), excluded_(board | dead), generator_(seed) {
    cardsToAdd_ = 5 - __builtin_popcountll(board);
    if (cardsToAdd_ < 0 || (board & dead) != 0) valid_ = false;
    for (std::size_t p = 0; p < ranges.size() && p < kMaxSeats; ++p) {
        Seat seat;
        seat.position = p;
        seat.cumulative.push_back(0);
        bool hasText = false;
        for (const auto& group : ranges[p]) {
            hasText = hasText || !group.hands.empty();
            const auto weight = static_cast<std::int64_t>(group.weight * 1000.0);
            std::vector<CardMask> hands = getCardsInOne(group.hands, 0);
            // A hand naming one card twice never comes up.
            hands.erase(std::remove_if(hands.begin(), hands.end(),
                                       [](CardMask h) { return __builtin_popcountll(h) != 2; }),
                        hands.end());
            const std::uint64_t w = weight > 0 ? static_cast<std::uint64_t>(weight) : 0;
            seat.groupWeight.push_back(w);
            seat.cumulative.push_back(seat.cumulative.back() + w * hands.size());
            seat.groupHands.push_back(std::move(hands));
        }
        if (!hasText) continue;
        seat.total = seat.cumulative.back();
        if (seat.total == 0) valid_ = false;
        seats_.push_back(std::move(seat));
    }
}

std::uint64_t DealSampler::uniform(std::uint64_t bound) {
    // Multiply-shift with rejection: exactly uniform.
    std::uint64_t x = generator_();
    unsigned __int128 m = static_cast<unsigned __int128>(x) * bound;
    std::uint64_t low = static_cast<std::uint64_t>(m);
    if (low < bound) {
        const std::uint64_t threshold = -bound % bound;
        while (low < threshold) {
            x = generator_();
            m = static_cast<unsigned __int128>(x) * bound;
            low = static_cast<std::uint64_t>(m);
        }
    }
    return static_cast<std::uint64_t>(m >> 64);
}

CardMask DealSampler::drawHand(const Seat& seat) {
    const std::uint64_t x = uniform(seat.total);
    std::size_t g = 0;
    while (seat.cumulative[g + 1] <= x) ++g;
    return seat.groupHands[g][(x - seat.cumulative[g]) / seat.groupWeight[g]];
}

bool DealSampler::next() {
    const std::size_t n = seats_.size();
    // One sweep: each seat redrawn conditioned on fitting the others.
    for (std::size_t s = 0; s < n; ++s) {
        CardMask others = excluded_;
        for (std::size_t t = 0; t < n; ++t)
            if (t != s) others |= hands_[t];
        for (int attempt = 0; attempt < 64; ++attempt) {
            const CardMask candidate = drawHand(seats_[s]);
            if ((candidate & others) == 0) {
                hands_[s] = candidate;
                break;
            }
        }
    }
    CardMask used = excluded_;
    for (std::size_t s = 0; s < n; ++s) {
        if (hands_[s] == 0 || (used & hands_[s]) != 0) return false;
        used |= hands_[s];
    }
    for (std::size_t s = 0; s < n; ++s) {
        handIndices_[s] = static_cast<std::size_t>(convertBoardTypeToBinaryHand(hands_[s]));
        handPacked_[s] = packCards(hands_[s]);
    }
    // The missing board cards, uniformly from the cards left.
    CardMask full = board_;
    std::uint64_t packed = packCards(board_);
    for (int i = 0; i < cardsToAdd_; ++i) {
        int bit;
        do {
            bit = static_cast<int>(uniform(kNumberOfCards));
        } while ((used >> bit) & 1);
        used |= CardMask{1} << bit;
        full |= CardMask{1} << bit;
        packed += kPackedCards.packed[bit];
    }
    fullBoard_ = full;
    fullBoardPacked_ = packed;
    return true;
}

}  // namespace backend::intensiveCalculations::detail
