#include <algorithm>
#include <map>

#include "backend/evFe/fineRankEvaluationFunctions.h"

namespace backend::evFe::fineRankEvaluationFunctions {

namespace {

using backend::intensiveCalculations::FinePlayerRanks;

constexpr double kNothingLeft = 1e-6;

// The position that holds the best hand of a slot: its bit length.
int winningPosition(int slot) {
    return slot == 0 ? 0 : 32 - __builtin_clz(static_cast<unsigned>(slot));
}

}  // namespace

std::vector<double> getExpectedValuesFromFineRanks(const FinePlayerRanks& ranks,
                                                   const std::vector<double>& eligibleMoney) {
    std::vector<double> result(FinePlayerRanks::MAX_PLAYERS, 0.0);
    const std::size_t slots =
        std::min<std::size_t>(ranks.weights.size(), FinePlayerRanks::NUMBER_OF_SLOTS);
    double total = 0.0;
    for (std::size_t n = 0; n < slots; ++n) total += ranks.weights[n];
    if (!(total > 0.0) || eligibleMoney.empty()) return result;

    const auto eligible = [&](int position) {
        return static_cast<std::size_t>(position) < eligibleMoney.size()
                   ? eligibleMoney[static_cast<std::size_t>(position)]
                   : 0.0;
    };
    const double mostMoney = eligibleMoney[0];

    // Remaining pot amount -> weights of the slots still to be paid from it, smallest amount
    // first. The entry being paid is updated in place: weight that passes to a lower slot of the
    // same amount (its winner could take nothing more) is handed out later in the same pass.
    std::map<double, std::vector<double>> pending;
    pending.emplace(mostMoney,
                    std::vector<double>(ranks.weights.begin(), ranks.weights.begin() + slots));
    while (!pending.empty()) {
        auto entry = pending.begin();
        const double remaining = entry->first;
        const double handedOut = mostMoney - remaining;
        std::vector<double>& weights = entry->second;
        weights.resize(FinePlayerRanks::NUMBER_OF_SLOTS, 0.0);
        for (int n = FinePlayerRanks::NUMBER_OF_SLOTS - 1; n >= 0; --n) {
            const double m = weights[static_cast<std::size_t>(n)];
            if (!(m > 0.0)) continue;
            const int winner = winningPosition(n);
            const double won = std::max(0.0, std::min(remaining, eligible(winner) - handedOut));
            result[static_cast<std::size_t>(winner)] += m * won / total;
            if (remaining - won > kNothingLeft) {
                const int lower = n == 0 ? 0 : n & ~(1 << (winningPosition(n) - 1));
                auto [rest, created] = pending.try_emplace(remaining - won);
                if (created) rest->second.assign(FinePlayerRanks::NUMBER_OF_SLOTS, 0.0);
                rest->second[static_cast<std::size_t>(lower)] += m;
            }
        }
        pending.erase(entry);
    }
    return result;
}

}  // namespace backend::evFe::fineRankEvaluationFunctions
