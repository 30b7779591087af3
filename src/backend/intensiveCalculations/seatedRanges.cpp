#include "backend/intensiveCalculations/seatedRanges.h"

#include <algorithm>

namespace backend::intensiveCalculations {

std::vector<CardMask> dealableHands(const std::string& handText, CardMask excluded) {
    std::vector<CardMask> hands = getCardsInOne(handText, excluded);
    // Explicit hands pass the expansion unchecked.
    hands.erase(std::remove_if(hands.begin(), hands.end(),
                               [&](CardMask h) { return !isDealable(h, excluded); }),
                hands.end());
    return hands;
}

SeatHands seatHandsOf(const WeightedRanges& ranges, std::size_t position, CardMask excluded) {
    SeatHands seat;
    seat.position = position;
    if (position >= ranges.size() || position >= kMaxPlayers) return seat;
    // Hands in order of first appearance: hands of one class stay together, which keeps the
    // sweeps' strength sorting cheap.
    constexpr int kNoSlot = -1;
    std::vector<int> slotOf(kNumberOfHands, kNoSlot);
    for (const auto& group : ranges[position]) {
        for (const CardMask hand : dealableHands(group.hands, excluded)) {
            seat.possible = true;
            int& slot = slotOf[static_cast<std::size_t>(convertBoardTypeToBinaryHand(hand))];
            if (slot == kNoSlot) {
                slot = static_cast<int>(seat.hands.size());
                seat.hands.push_back(hand);
                seat.weights.push_back(0.0);
            }
            seat.weights[static_cast<std::size_t>(slot)] += group.weight;
        }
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

void dropZeroWeights(SeatHands& seat) {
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

void dropZeroWeights(SeatedRanges& seated) {
    for (SeatHands& seat : seated.seats) dropZeroWeights(seat);
}

}  // namespace backend::intensiveCalculations
