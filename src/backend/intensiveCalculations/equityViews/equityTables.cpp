/*
 * Fills per-hand win, tie and total figures by several roads that all add into one EquityTables
 * value. The exact roads read the cards, reduce the ranges to seat hands without excluded cards
 * and leave the counting to the per-hand functions of perHandEquity.h. The sampling road draws
 * deals in a loop, scores each one here with weight 1 and hands out the running tables between
 * draws. The tables start at zero and are only added to, so a road that stops early or has nothing
 * to count returns what it holds at that point.
 */
#include "backend/intensiveCalculations/equityViews/equityTables.h"

#include <algorithm>
#include <cassert>

#include "backend/intensiveCalculations/equityViews/perHandEquity.h"
#include "backend/intensiveCalculations/monteCarloSampler.h"
#include "backend/intensiveCalculations/samplingSchedule.h"

namespace backend::intensiveCalculations {

namespace {

// Each position indexes both the ranges and the fixed array of kViewPlayers tables, so it must lie
// below both sizes. Equal positions are refused too; the callers then return zero tables.
bool validPair(const WeightedRanges& ranges, unsigned long a, unsigned long b) {
    return a != b && a < kViewPlayers && b < kViewPlayers && a < ranges.size() && b < ranges.size();
}

}  // namespace

void getEquityTableCore(const std::vector<CardMask>& hands, const CardMask board,
                        const CardMask excluded, double weight, EquityTables& tables) {
    const auto present =
        std::count_if(hands.begin(), hands.end(), [](CardMask h) { return h != 0; });
    if (present < 2) return;
    const std::vector<std::uint64_t>& strengths = getHandStrengths(hands, board, excluded, weight);
    std::uint64_t best = 0, tie = 0;
    int index = 0;
    // Below, tie equal to best is read as a shared top strength; otherwise index is taken as the
    // position of the single winner.
    getBestHandStrength(strengths, best, tie, index);
    const std::size_t positions = std::min(hands.size(), kViewPlayers);
    // The number of hands sharing the best strength: in a three-way tie with weight 1 each holder
    // gets 1/3 in ties and nothing in wins.
    const auto k = std::count(strengths.begin(), strengths.end(), best);
    for (std::size_t p = 0; p < positions; ++p) {
        if (hands[p] == 0) continue;
        EquityTable& table = tables.tables[p];
        const auto i = static_cast<std::size_t>(convertBoardTypeToBinaryHand(hands[p]));
        table.total[i] += weight;
        if (tie == best && strengths[p] == best) table.ties[i] += weight / static_cast<double>(k);
        if (tie != best && static_cast<std::size_t>(index) == p) table.wins[i] += weight;
    }
    // Added once per showdown, outside the loop, although every hand that took part has the same
    // weight in its own total.
    tables.total += weight;
}

EquityTables getEquityTablesTwoPlayersPreflop(WeightedRanges ranges, unsigned long a,
                                              unsigned long b, const std::string /*board*/,
                                              const std::string /*dead*/,
                                              std::atomic<bool>& /*abort*/) {
    EquityTables tables;
    if (!validPair(ranges, a, b)) return tables;
    // Nothing is excluded from the seats, and scale 1.0 leaves a pair's weight as the product of
    // its two weights in thousandths.
    detail::headsUpPreflopPerHand(detail::seatHandsOf(ranges, a, 0),
                                  detail::seatHandsOf(ranges, b, 0), 1.0, tables);
    return tables;
}

EquityTables getEquityTablesTwoPlayersOnFlop(WeightedRanges ranges, unsigned long a,
                                             unsigned long b, const std::string board,
                                             const std::string dead, std::atomic<bool>& abort) {
    EquityTables tables;
    const TableCards cards = readTableCards(board, dead);
    const CardMask boardMask = cards.board;
    const CardMask deadMask = cards.dead;
    if (!validPair(ranges, a, b)) return tables;
    const CardMask excluded = boardMask | deadMask;
    const detail::SeatHands seatA = detail::seatHandsOf(ranges, a, excluded);
    const detail::SeatHands seatB = detail::seatHandsOf(ranges, b, excluded);
    // The cache road counts on the bare flop and takes no dead cards, so a dead card sends even a
    // three-card board to the sweep, which does.
    if (deadMask == 0 && __builtin_popcountll(boardMask) == 3) {
        detail::headsUpFlopCachePerHand(seatA, seatB, boardMask, 1.0, nullptr, tables);
    } else {
        detail::headsUpSweepPerHand(seatA, seatB, boardMask, deadMask, 1.0, &abort, tables);
    }
    return tables;
}

EquityTables getEquityTablesViaEnumerateAll(WeightedRanges ranges, const std::string board,
                                            const std::string dead, std::atomic<bool>& abort) {
    EquityTables tables;
    const TableCards cards = readTableCards(board, dead);
    const CardMask boardMask = cards.board;
    const CardMask deadMask = cards.dead;
    const detail::SeatedRanges seated = detail::seatRanges(ranges, boardMask | deadMask);
    // As on its own, the flop cache road always finishes.
    detail::exactPerHand(seated, boardMask, deadMask, &abort, false, tables);
    return tables;
}

namespace detail {

EquityTables getEquityTablesViaMonteCarloSeeded(WeightedRanges ranges, const std::string& board,
                                                const std::string& dead, std::atomic<bool>& abort,
                                                std::function<void(const EquityTables&)> interim,
                                                const SamplingSchedule& schedule) {
    EquityTables tables;
    const TableCards cards = readTableCards(board, dead);
    const CardMask boardMask = cards.board;
    const CardMask deadMask = cards.dead;
    const std::vector<bool> empty = getEmptyRanges(ranges);
    // Leaves before the pacer exists, so this case neither waits nor reports.
    if (std::find(empty.begin(), empty.end(), false) == empty.end()) return tables;

    // A report on every tick; the steady clock is read every 256 steps.
    SamplingPacer pacer(schedule, 1, 256);
    // Ranges without a possible hand are cleared but keep their place, so the sampler's seat
    // positions still match the caller's.
    DealSampler sampler(samplingRanges(ranges, boardMask | deadMask), boardMask, deadMask,
                        pacer.seed());
    const std::size_t n = sampler.seatCount();
    // Without two seats there is no showdown to count; the pacer takes over with the zero tables
    // as its report.
    if (!sampler.valid() || n < 2) {
        pacer.idle(abort, [&] { interim(tables); });
        return tables;
    }
    assert(n <= kViewPlayers);
    std::size_t positions[kViewPlayers] = {};
    // Seats are numbered without gaps, positions need not be: with players at 2 and 5, seat 1
    // writes to table 5.
    for (std::size_t s = 0; s < n; ++s) positions[s] = sampler.seatPosition(s);
    while (!abort.load(std::memory_order_relaxed)) {
        // A draw may yield no deal. Nothing is counted then, but the loop still reaches the report
        // check and the abort flag.
        if (sampler.next()) {
            const CardMask full = sampler.fullBoard();
            const std::uint64_t packed = sampler.fullBoardPacked();
            std::uint32_t strengths[kViewPlayers];
            std::uint32_t best = 0;
            int holders = 0;
            for (std::size_t s = 0; s < n; ++s) {
                strengths[s] = evaluateSevenPackedCompressed(full | sampler.hand(s),
                                                             packed + sampler.handPacked(s));
                // Strengths 5, 9, 9 leave best at 9 and holders at 2: a higher strength restarts
                // the count, an equal one extends it. Each 9 then gets a tie share of 0.5.
                if (strengths[s] > best) {
                    best = strengths[s];
                    holders = 1;
                } else if (strengths[s] == best) {
                    ++holders;
                }
            }
            for (std::size_t s = 0; s < n; ++s) {
                EquityTable& table = tables.tables[positions[s]];
                const std::size_t i = sampler.handIndex(s);
                assert(i < kNumberOfHands);
                table.total[i] += 1.0;
                if (strengths[s] != best) continue;
                if (holders == 1)
                    table.wins[i] += 1.0;
                else
                    table.ties[i] += 1.0 / holders;
            }
            tables.total += 1.0;
            // Leaving here skips the report check, so the last sample of a budget reaches the
            // caller through the return value.
            if (pacer.counted()) break;
        }
        if (pacer.reportDue()) interim(tables);
    }
    return tables;
}

}  // namespace detail

EquityTables getEquityTablesViaMonteCarlo(WeightedRanges ranges, const std::string board,
                                          const std::string dead, std::atomic<bool>& abort,
                                          std::function<void(const EquityTables&)> interim) {
    return detail::getEquityTablesViaMonteCarloSeeded(std::move(ranges), board, dead, abort,
                                                      std::move(interim),
                                                      detail::SamplingSchedule::untilAborted());
}

}  // namespace backend::intensiveCalculations
