#include "backend/intensiveCalculations/seatedRanges.h"

#include <algorithm>
#include <unordered_set>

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

namespace {

// A depth-first search for one hand per seat, the seats with the fewest hands first. The cards
// dealt so far decide what the seats after them can still get, so a set of them that found no
// deal at a depth is remembered and never searched again.
class DealSearch {
public:
    DealSearch(const SeatedRanges& seated, const std::vector<std::size_t>& chosen,
               std::size_t& budget)
        : failed(chosen.size()), budget(budget) {
        for (const std::size_t s : chosen) order.push_back(&seated.seats[s]);
        std::stable_sort(order.begin(), order.end(), [](const SeatHands* a, const SeatHands* b) {
            return a->hands.size() < b->hands.size();
        });
    }

    // True when a deal was found or the budget ran out.
    bool run() { return fits(0, 0); }
    bool decided() const { return !exhausted; }

private:
    bool fits(std::size_t depth, CardMask used) {
        if (depth == order.size()) return true;
        if (failed[depth].count(used) > 0) return false;
        const SeatHands& seat = *order[depth];
        for (std::size_t h = 0; h < seat.hands.size(); ++h) {
            if (budget == 0) {
                exhausted = true;
                return true;
            }
            --budget;
            if (seat.weights[h] <= 0.0 || (seat.hands[h] & used) != 0) continue;
            if (fits(depth + 1, used | seat.hands[h])) return true;
        }
        failed[depth].insert(used);
        return false;
    }

    std::vector<const SeatHands*> order;
    std::vector<std::unordered_set<CardMask>> failed;
    std::size_t& budget;
    bool exhausted = false;
};

}  // namespace

bool dealPossible(const SeatedRanges& seated) {
    std::vector<std::size_t> all(seated.seats.size());
    for (std::size_t s = 0; s < all.size(); ++s) all[s] = s;
    std::size_t budget = kDealSearchBudget;
    return DealSearch(seated, all, budget).run();
}

std::vector<std::size_t> seatsNotDealtTogether(const SeatedRanges& seated) {
    const std::size_t n = std::min(seated.seats.size(), kMaxPlayers);
    std::size_t budget = kDealSearchBudget;
    std::vector<std::size_t> all(n);
    for (std::size_t s = 0; s < n; ++s) all[s] = s;
    if (DealSearch(seated, all, budget).run()) return {};
    // Fewest first: every set of seats of one size, in the order of their bit masks.
    for (std::size_t size = 1; size < n; ++size) {
        for (unsigned mask = 1; mask < (1U << n); ++mask) {
            if (static_cast<std::size_t>(__builtin_popcount(mask)) != size) continue;
            std::vector<std::size_t> chosen;
            for (std::size_t s = 0; s < n; ++s)
                if ((mask & (1U << s)) != 0) chosen.push_back(s);
            DealSearch search(seated, chosen, budget);
            if (!search.run()) return chosen;
            // Out of budget: the whole table is what is known not to be dealt.
            if (!search.decided()) return all;
        }
    }
    return all;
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
