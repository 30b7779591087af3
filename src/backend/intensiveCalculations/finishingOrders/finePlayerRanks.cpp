#include "backend/intensiveCalculations/finishingOrders/finePlayerRanks.h"

#include <algorithm>
#include <cstddef>
#include <functional>

#include "backend/intensiveCalculations/finishingOrders/recordPatternStepper.h"
#include "backend/intensiveCalculations/finishingOrders/sortingNetworks.h"

namespace backend::intensiveCalculations {

namespace {

using finishingOrders::RecordPatternStepper;
using finishingOrders::sortSmall;

constexpr int MAX_PLAYERS = FinePlayerRanks::MAX_PLAYERS;

// Slot of order[0..n): the records are the values below the running minimum.
std::int64_t recordIndex(const int* order, std::size_t n, int offset) noexcept {
    int minimum = 99;
    std::int64_t index = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int value = order[i];
        if (value < minimum) {
            const std::int64_t position = std::int64_t{value} - offset;
            if (position >= 0 && position < MAX_PLAYERS) {
                index += FinePlayerRanks::PLAYER_WIN_INDICES[position];
            }
            minimum = value;
        }
    }
    return index;
}

// recordIndex with offset 0 for orders of valid positions (0 to 9), without branches: records
// of a random order are unpredictable.
std::int64_t slotOf(const int* order, int n) noexcept {
    int minimum = 99;
    std::int64_t index = 0;
    for (int i = 0; i < n; ++i) {
        const int value = order[i];
        const bool record = value < minimum;
        index += FinePlayerRanks::PLAYER_WIN_INDICES[value] & -static_cast<std::int64_t>(record);
        minimum = record ? value : minimum;
    }
    return index;
}

// Replaces values[0..n) by their ranks among themselves (the index of the first equal value in
// the ascending order).
void rankInPlace(int* values, std::size_t n) {
    if (n == 0) return;
    if (n <= static_cast<std::size_t>(finishingOrders::MAX_NETWORK_SIZE)) {
        int sorted[finishingOrders::MAX_NETWORK_SIZE];
        std::copy(values, values + n, sorted);
        sortSmall(sorted, static_cast<int>(n), std::less<int>());
        // The index of the first equal entry of the sorted list is the number of smaller
        // entries; counting them has no branch to mispredict.
        for (std::size_t i = 0; i < n; ++i) {
            int index = 0;
            for (std::size_t j = 0; j < n; ++j) index += sorted[j] < values[i];
            values[i] = index;
        }
        return;
    }
    std::vector<int> sorted(values, values + n);
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < n; ++i) {
        values[i] = static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), values[i]) -
                                     sorted.begin());
    }
}

// The positions k to 9, which a run of k positions does not use, counted as records placed in
// front of it, so that a run's own record pattern addresses the count table of ten positions.
constexpr std::array<std::int64_t, MAX_PLAYERS + 1> buildUnusedPositionIndices() {
    std::array<std::int64_t, MAX_PLAYERS + 1> indices{};
    for (int k = 0; k <= MAX_PLAYERS; ++k) {
        for (int j = std::max(k, 1); j < MAX_PLAYERS; ++j) indices[k] += std::int64_t{1} << (j - 1);
    }
    return indices;
}
constexpr std::array<std::int64_t, MAX_PLAYERS + 1> UNUSED_POSITION_INDICES =
    buildUnusedPositionIndices();

}  // namespace

FinePlayerRanks::FinePlayerRanks() : weights(NUMBER_OF_SLOTS, 0.0) {}

FinePlayerRanks::FinePlayerRanks(const std::vector<std::vector<std::uint64_t>>& samples,
                                 double weight)
    : FinePlayerRanks() {
    for (const auto& sample : samples) AddRanks(sample, weight);
}

void FinePlayerRanks::FillRanks(const std::vector<std::vector<std::uint64_t>>& samples,
                                double weight) {
    weights.assign(NUMBER_OF_SLOTS, 0.0);
    for (const auto& sample : samples) AddRanks(sample, weight);
}

void FinePlayerRanks::AddRanks(const std::vector<std::uint64_t>& strengths, double weight) {
    const std::size_t n = strengths.size();
    if (n < 2 || n > static_cast<std::size_t>(MAX_PLAYERS)) return;
    // weights is a public member; keep every slot addressable whatever a caller did to it.
    if (weights.size() < static_cast<std::size_t>(NUMBER_OF_SLOTS)) {
        weights.resize(NUMBER_OF_SLOTS, 0.0);
    }

    Order order{};
    for (std::size_t p = 0; p < n; ++p) order[p] = static_cast<int>(p);
    const std::uint64_t* s = strengths.data();
    sortSmall(order.data(), static_cast<int>(n), [s](int a, int b) { return s[a] > s[b]; });
    addRanks(order, static_cast<int>(n), s, weight, 0);
}

void FinePlayerRanks::addRanks(const Order& order, int size, const std::uint64_t* strengths,
                               double weight, int firstPlace) {
    // The first run of adjacent equal strengths at or after firstPlace. Runs in front of it have
    // been broken by the calling levels, which pass the place behind their run. The strengths are
    // never rewritten to mark a broken run, so any 64-bit value, 0 and the largest included, is
    // an ordinary strength.
    int start = firstPlace;
    while (start + 1 < size && strengths[order[start]] != strengths[order[start + 1]]) ++start;
    if (start + 1 >= size) {
        weights[static_cast<std::size_t>(slotOf(order.data(), size))] += weight;
        return;
    }
    int end = start + 1;
    while (end + 1 < size && strengths[order[end + 1]] == strengths[order[start]]) ++end;
    const int k = end - start + 1;

    // Break the run in every way that gives the run a different record pattern, each weighted by
    // the number of the run's k! orders that share that pattern. Which of the run's members are
    // records overall follows from its own pattern and the minimum before it, and the places
    // behind the run see the same minimum whatever the run's order, so one representative per
    // pattern is exact. Later runs are split by the deeper calls.
    Order tieBroken = order;
    int* run = tieBroken.data() + start;
    sortSmall(run, k, std::greater<int>());
    RecordPatternStepper stepper(run, k);
    const std::int64_t unused = UNUSED_POSITION_INDICES[k];
    do {
        int pattern[MAX_PLAYERS];
        std::copy(run, run + k, pattern);
        rankInPlace(pattern, static_cast<std::size_t>(k));
        const std::int64_t index = slotOf(pattern, k) + unused;
        const double share =
            NUMBER_OF_PERMUTATIONS_BEHIND_CONDENSED_PERMUTATION[static_cast<std::size_t>(index)] *
            weight / FACTORIALS[k];
        addRanks(tieBroken, size, strengths, share, end + 1);
    } while (stepper.next());
}

std::vector<int> FinePlayerRanks::smooth(std::vector<int> values) const {
    rankInPlace(values.data(), values.size());
    return values;
}

std::int64_t FinePlayerRanks::getIndex(const std::vector<int>& order, int offset) const {
    return recordIndex(order.data(), order.size(), offset);
}

}  // namespace backend::intensiveCalculations
