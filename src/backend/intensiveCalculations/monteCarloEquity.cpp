/*
 * Estimates the equity of several ranges by repeatedly drawing a deal, evaluating a seven-card
 * hand per seat and tallying which seats share the best strength. The public entry point and the
 * seed overload both end in the schedule overload, which owns the sampler, the tally and the loop.
 * Sampling goes in batches, and the abort flag, the budget and the report condition are looked at
 * only between batches. The tally is never reset during a run, so each interim report and the
 * returned result cover all samples counted so far.
 */
#include "backend/intensiveCalculations/monteCarloEquity.h"

#include <algorithm>
#include <vector>

#include "backend/intensiveCalculations/monteCarloSampler.h"
#include "backend/intensiveCalculations/showdownCounter.h"

namespace backend::intensiveCalculations {

namespace detail {

namespace {

// Counted showdowns by the set of seats holding the best strength (bit s for seat s).
class OutcomeCounts {
public:
    // One counter per subset of seats, so 2^seats entries: 4 for two seats, 1024 for ten. Entry 0
    // stays zero, since some seat always holds the best strength.
    explicit OutcomeCounts(std::size_t seats) : seats_(seats), bySet_(std::size_t{1} << seats) {}
    std::uint64_t* data() { return bySet_.data(); }

    void writeTo(MultiEquityEvaluation& result, const std::size_t* positions) const {
        ShowdownCounts counts;
        counts.addBySet(bySet_.data(), seats_);
        counts.writeTo(result, positions, seats_);
    }

private:
    std::size_t seats_;
    std::vector<std::uint64_t> bySet_;
};

// Draws up to `deals` deals of exactly N seats and counts their showdowns, stopping early once
// `limit` of them are counted; returns how many were counted.
template <std::size_t N>
std::uint64_t sampleDeals(DealSampler& sampler, std::uint64_t* outcomes, std::uint64_t deals,
                          std::uint64_t limit) {
    std::uint64_t counted = 0;
    for (std::uint64_t d = 0; d < deals; ++d) {
        // A deal that is not counted still uses up one of `deals`, so a batch ends even when
        // nothing fits and may return less than asked for, even 0.
        if (!sampler.next()) continue;
        const CardMask board = sampler.fullBoard();
        const std::uint64_t packed = sampler.fullBoardPacked();
        std::uint32_t strengths[N];
        std::uint32_t best = 0;
        for (std::size_t s = 0; s < N; ++s) {
            // The packed forms are combined by addition, which relies on the sampler handing out a
            // board and hands that share no card.
            strengths[s] = evaluateSevenPackedCompressed(board | sampler.hand(s),
                                                         packed + sampler.handPacked(s));
            best = std::max(best, strengths[s]);
        }
        // Bit s is set when seat s reaches the best strength, so ties need no special case:
        // strengths 700, 900, 900 give binary 110, and entry 6 records a split between seats 1 and
        // 2.
        std::size_t set = 0;
        for (std::size_t s = 0; s < N; ++s)
            set |= static_cast<std::size_t>(strengths[s] == best) << s;
        ++outcomes[set];
        // The test comes after the increment, so limit must be at least 1; the caller's loop keeps
        // it so.
        if (++counted == limit) break;
    }
    return counted;
}

using SampleDeals = std::uint64_t (*)(DealSampler&, std::uint64_t*, std::uint64_t, std::uint64_t);

// Turns the run-time seat count into a compile-time N. Fewer than two seats or more than ten give
// null, which the caller must check before sampling.
SampleDeals sampleDealsFor(std::size_t seats) {
    static constexpr SampleDeals kBySeats[] = {nullptr,         nullptr,         &sampleDeals<2>,
                                               &sampleDeals<3>, &sampleDeals<4>, &sampleDeals<5>,
                                               &sampleDeals<6>, &sampleDeals<7>, &sampleDeals<8>,
                                               &sampleDeals<9>, &sampleDeals<10>};
    return seats < std::size(kBySeats) ? kBySeats[seats] : nullptr;
}

}  // namespace

MultiEquityEvaluation getEquityMonteCarloSeeded(
    WeightedRanges ranges, const std::string& board, const std::string& dead,
    std::atomic<bool>& abort, std::function<void(const MultiEquityEvaluation&)> interim,
    const SamplingSchedule& schedule) {
    MultiEquityEvaluation result{};
    if (ranges.size() > kMaxPlayers) ranges.resize(kMaxPlayers);
    const std::vector<bool> empty = getEmptyRanges(ranges);
    // With no range at all the zero result is returned immediately, without waiting for the abort
    // flag or calling interim.
    if (std::find(empty.begin(), empty.end(), false) == empty.end()) return result;

    const TableCards cards = readTableCards(board, dead);
    DealSampler sampler(ranges, cards.board, cards.dead,
                        schedule.seed ? *schedule.seed : seedFromDevice());
    const auto report = [&] {
        if (interim) interim(result);
    };
    // Stride 1 reads the clock at every call, which is cheap here because a call comes only once
    // per batch.
    TickClock clock(1);
    const auto ticked = [&] { return schedule.clock ? schedule.clock() : clock.tick(); };

    const std::size_t n = sampler.seatCount();
    const SampleDeals sample = sampleDealsFor(n);
    if (!sampler.valid() || sample == nullptr) {
        // Nothing can be counted: report the zero result at every tick until the job is stopped.
        while (!abort.load(std::memory_order_relaxed)) {
            if (!schedule.clock) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (ticked()) report();
        }
        return result;
    }

    // Seats are numbered without gaps, so results must be mapped back to the players' positions:
    // if only position 1 of three is empty, seats 0 and 1 stand for positions 0 and 2.
    std::size_t positions[DealSampler::kMaxSeats] = {};
    for (std::size_t s = 0; s < n; ++s) positions[s] = sampler.seatPosition(s);
    OutcomeCounts outcomes(n);
    const std::uint64_t never = ~std::uint64_t{0};
    const std::uint64_t budget = schedule.sampleBudget ? schedule.sampleBudget : never;
    std::uint64_t nextReport = schedule.reportEvery ? schedule.reportEvery : never;
    std::uint64_t counted = 0;
    while (counted < budget && !abort.load(std::memory_order_relaxed)) {
        // Cuts the batch so that it cannot overshoot a report or the budget. With a budget of 1000
        // and reports every 300, a first batch counting 256 leaves a limit of 44, so the report
        // falls on exactly 300.
        const std::uint64_t limit = std::min(budget, nextReport) - counted;
        counted += sample(sampler, outcomes.data(), kMonteCarloCheckStride, limit);
        const bool due = schedule.reportEvery ? counted == nextReport : ticked();
        // Reaching the budget sends no interim report, even if one is due: the final figures go
        // out only as the return value.
        if (due && counted < budget) {
            outcomes.writeTo(result, positions);
            report();
            if (schedule.reportEvery) nextReport += schedule.reportEvery;
        }
    }
    // Also picks up samples counted since the last report when the run was aborted.
    outcomes.writeTo(result, positions);
    return result;
}

MultiEquityEvaluation getEquityMonteCarloSeeded(
    WeightedRanges ranges, const std::string& board, const std::string& dead,
    std::atomic<bool>& abort, std::function<void(const MultiEquityEvaluation&)> interim,
    std::optional<std::uint64_t> seed) {
    SamplingSchedule schedule;
    schedule.seed = seed;
    return getEquityMonteCarloSeeded(std::move(ranges), board, dead, abort, std::move(interim),
                                     schedule);
}

}  // namespace detail

MultiEquityEvaluation getEquityMonteCarlo(
    WeightedRanges ranges, const std::string board, const std::string dead,
    std::atomic<bool>& abort, std::function<void(const MultiEquityEvaluation&)> interim) {
    return detail::getEquityMonteCarloSeeded(std::move(ranges), board, dead, abort,
                                             std::move(interim), std::nullopt);
}

}  // namespace backend::intensiveCalculations
