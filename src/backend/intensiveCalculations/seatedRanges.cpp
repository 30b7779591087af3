#include "backend/intensiveCalculations/seatedRanges.h"

#include <algorithm>

namespace backend::intensiveCalculations {

std::vector<CardMask> dealableHands(const std::string& handText, CardMask excluded) {
    std::vector<CardMask> hands = getCardsInOne(handText, excluded);
    // Explicit hands pass the expansion unchecked.
    hands.erase(std::remove_if(hands.begin(), hands.end(),
                               [&](CardMask h) {
                                   return __builtin_popcountll(h) != 2 || (h & excluded) != 0 ||
                                          (h & ~kAllCardsMask) != 0;
                               }),
                hands.end());
    return hands;
}

SeatHands seatHandsOf(const WeightedRanges& ranges, std::size_t position, CardMask excluded) {
    SeatHands seat;
    seat.position = position;
    if (position >= ranges.size() || position >= kMaxPlayers) return seat;
    std::vector<double> weightOf(kNumberOfHands, 0.0);
    std::vector<std::uint8_t> present(kNumberOfHands, 0);
    for (const auto& group : ranges[position]) {
        for (const CardMask hand : dealableHands(group.hands, excluded)) {
            const auto k = static_cast<std::size_t>(convertBoardTypeToBinaryHand(hand));
            weightOf[k] += group.weight;
            present[k] = 1;
        }
    }
    for (int k = 0; k < kNumberOfHands; ++k) {
        if (!present[static_cast<std::size_t>(k)]) continue;
        seat.possible = true;
        seat.hands.push_back(convertBinaryHandToBoardType(k));
        seat.weights.push_back(weightOf[static_cast<std::size_t>(k)]);
    }
    return seat;
}

SeatedRanges seatRanges(const WeightedRanges& ranges, CardMask excluded) {
    SeatedRanges seated;
    const std::size_t positions = std::min(ranges.size(), kMaxPlayers);
    for (std::size_t p = 0; p < positions; ++p) {
        if (ranges[p].empty()) continue;
        SeatHands seat = seatHandsOf(ranges, p, excluded);
        if (seat.possible) {
            seated.seats.push_back(std::move(seat));
        } else {
            double sum = 0;
            for (const auto& group : ranges[p]) sum += group.weight / 1000.0;
            seated.scale *= sum;
        }
    }
    return seated;
}

void dropZeroWeights(SeatedRanges& seated) {
    for (SeatHands& seat : seated.seats) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < seat.hands.size(); ++i) {
            if (seat.weights[i] == 0.0) continue;
            seat.hands[kept] = seat.hands[i];
            seat.weights[kept] = seat.weights[i];
            ++kept;
        }
        seat.hands.resize(kept);
        seat.weights.resize(kept);
    }
}

}  // namespace backend::intensiveCalculations
