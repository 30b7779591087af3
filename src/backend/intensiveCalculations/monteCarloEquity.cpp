#include "backend/intensiveCalculations/monteCarloEquity.h"

#include <algorithm>

#include "backend/intensiveCalculations/monteCarloSampler.h"
#include "backend/intensiveCalculations/showdownCounter.h"

namespace backend::intensiveCalculations {

namespace detail {

MultiEquityEvaluation getEquityMonteCarloSeeded(
    WeightedRanges ranges, const std::string& board, const std::string& dead,
    std::atomic<bool>& abort, std::function<void(const MultiEquityEvaluation&)> interim,
    std::optional<std::uint64_t> seed) {
    MultiEquityEvaluation result{};
    if (ranges.size() > kMaxPlayers) ranges.resize(kMaxPlayers);
    const std::vector<bool> empty = getEmptyRanges(ranges);
    if (std::find(empty.begin(), empty.end(), false) == empty.end()) return result;

    const TableCards cards = readTableCards(board, dead);

    const CardMask boardMask = cards.board;

    const CardMask deadMask = cards.dead;
    DealSampler sampler(ranges, boardMask, deadMask, seed ? *seed : seedFromDevice());
    TickClock clock;

    if (!sampler.valid()) {
        // Nothing can be sampled: report the zero result until the job is stopped.
        idleUntilAborted(abort, 1, [&] { interim(result); });
        return result;
    }

    const std::size_t n = sampler.seatCount();
    std::array<std::size_t, DealSampler::kMaxSeats> positions{};
    for (std::size_t s = 0; s < n; ++s) positions[s] = sampler.seatPosition(s);
    ShowdownCounts counts;
    const auto fold = [&] { counts.writeTo(result, positions.data(), n); };

    bool counted = sampler.next();
    while (true) {
        if (clock.tick()) {
            fold();
            interim(result);
        }
        if (abort.load(std::memory_order_relaxed)) break;
        if (counted && n >= 2) {
            const CardMask board5 = sampler.fullBoard();
            const std::uint64_t boardPacked = sampler.fullBoardPacked();
            std::uint32_t strengths[DealSampler::kMaxSeats];
            for (std::size_t s = 0; s < n; ++s) {
                strengths[s] = evaluateSevenPackedCompressed(board5 | sampler.hand(s),
                                                             boardPacked + sampler.handPacked(s));
            }
            counts.score(strengths, n);
        }
        counted = sampler.next();
    }
    fold();
    return result;
}

}  // namespace detail

MultiEquityEvaluation getEquityMonteCarlo(
    WeightedRanges ranges, const std::string board, const std::string dead,
    std::atomic<bool>& abort, std::function<void(const MultiEquityEvaluation&)> interim) {
    return detail::getEquityMonteCarloSeeded(std::move(ranges), board, dead, abort,
                                             std::move(interim), std::nullopt);
}

}  // namespace backend::intensiveCalculations
