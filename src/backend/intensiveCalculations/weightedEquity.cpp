/*
 * Works out the equity of several weighted ranges against each other and offers small helpers for
 * seats, hands and bit boards. getEquity reads the card texts, finds the occupied seats and picks
 * one of three roads: table lookup for two players before the flop, a two-player flop calculation,
 * or enumeration of the deals. The table and enumeration roads write wins and ties at the players'
 * original positions. condenseWeightedPlayerHands and vaporizeCondensedResults belong together:
 * the flags filled by the first tell the second where each closed-up result goes.
 */
#include "backend/intensiveCalculations/weightedEquity.h"

#include <algorithm>

#include "backend/intensiveCalculations/preflop/preflopEquityTables.h"
#include "backend/intensiveCalculations/seatedRanges.h"
#include "backend/intensiveCalculations/showdownCounter.h"
#include "backend/intensiveCalculations/suitRules/headsUpFlopEquity.h"

namespace backend::intensiveCalculations {

// ----- Preparation functions -----

UsedPlayerIndices determineUsedPlayerIndices(const WeightedRanges& ranges) {
    UsedPlayerIndices used;
    for (std::size_t p = 0; p < ranges.size() && p < kMaxPlayers; ++p) {
        // One weight group is enough to make a seat used, even if its hand text is empty;
        // getEmptyRanges looks at the texts instead.
        if (!ranges[p].empty()) used.indices[used.count++] = p;
    }
    return used;
}

std::vector<bool> getEmptyRanges(const WeightedRanges& ranges) {
    std::vector<bool> empty(ranges.size(), true);
    for (std::size_t p = 0; p < ranges.size(); ++p)
        for (const auto& group : ranges[p])
            if (!group.hands.empty()) empty[p] = false;
    return empty;
}

// Appends to condensed without clearing it, so pass an empty list. A flag of true marks a position
// left out: for ranges A, none, B the flags become false, true, false and condensed holds A and B.
void condenseWeightedPlayerHands(const WeightedRanges& ranges, WeightedRanges& condensed,
                                 std::vector<bool>& flags) {
    flags.assign(ranges.size(), true);
    for (std::size_t p = 0; p < ranges.size(); ++p) {
        const auto& range = ranges[p];
        // Only a lone group is checked for text; two or more groups are kept even if all their
        // texts are empty.
        if (range.size() >= 2 || (range.size() == 1 && !range[0].hands.empty())) {
            condensed.push_back(range);
            flags[p] = false;
        }
    }
}

MultiEquityEvaluation vaporizeCondensedResults(const MultiEquityEvaluation& condensed,
                                               const std::vector<bool>& flags) {
    MultiEquityEvaluation result{};
    result.total = condensed.total;
    std::size_t next = 0;
    for (std::size_t p = 0; p < flags.size() && p < kMaxPlayers; ++p) {
        // A skipped position keeps zeros and uses up no condensed slot: with flags false, true,
        // false, slot 1 goes to position 2.
        if (flags[p]) continue;
        if (next >= kMaxPlayers) break;
        result.wins[p] = condensed.wins[next];
        result.ties[p] = condensed.ties[next];
        ++next;
    }
    return result;
}

std::vector<std::vector<CardMask>> wrapHands(const std::vector<CardMask>& hands) {
    std::vector<std::vector<CardMask>> wrapped;
    wrapped.reserve(hands.size());
    for (const CardMask hand : hands) wrapped.push_back({hand});
    return wrapped;
}

int highcardHeight(unsigned rank) {
    // Anything but exactly one set bit gives 0. Bit 12 gives 1 and bit 0 gives 13.
    if (rank == 0 || (rank & (rank - 1)) != 0) return 0;
    const int k = __builtin_ctz(rank);
    return k <= 12 ? 13 - k : 0;
}

int integerLog2(std::uint64_t value) {
    return value == 0 ? -1 : 63 - __builtin_clzll(value);
}

// Clears the n-th set bit counted from the top. An n below 1 is taken as 1, and an n beyond the
// number of set bits returns the board unchanged. For 0b1011 and n = 2, bit 3 is passed over and
// bit 1 cleared, leaving 0b1001.
std::uint64_t getBoardMinusSpecificBit(std::uint64_t board, int n) {
    if (n < 1) n = 1;
    std::uint64_t rest = board;
    for (int i = 1; rest != 0; ++i) {
        const std::uint64_t highest = std::uint64_t{1} << integerLog2(rest);
        if (i == n) return board & ~highest;
        rest &= ~highest;
    }
    return board;
}

std::uint64_t getBoardMinusTwoSpecificBits(std::uint64_t board, int i, int j) {
    const std::uint64_t first = getBoardMinusSpecificBit(board, i);
    // With bit i gone, later positions move up by one. For 0b1011, i = 1 and j = 3, the first step
    // leaves 0b0011 and the second clears its second bit, leaving 0b0010.
    return getBoardMinusSpecificBit(first, j > i ? j - 1 : j);
}

namespace detail {

MultiEquityEvaluation enumerateWeightedEquity(const WeightedRanges& ranges, CardMask board,
                                              CardMask dead, std::atomic<bool>& abort) {
    MultiEquityEvaluation result{};
    ShowdownCounter counter(board, dead);
    if (!counter.possible()) return result;

    // Every combination of one dealable hand per seated player, weighted by the product of the
    // hands' summed group weights and the sitting-out players' scale (the seating rule).
    SeatedRanges seated = seatRanges(ranges, board | dead);
    dropZeroWeights(seated);
    const std::size_t n = seated.seats.size();
    std::size_t positions[kMaxPlayers];
    // Seats are numbered without gaps, so each seat's original position is kept for writing the
    // result.
    for (std::size_t s = 0; s < n && s < kMaxPlayers; ++s) positions[s] = seated.seats[s].position;
    forEachSeatedDeal(seated, [&](const CardMask* hands, double w) {
        // After an abort the result holds only what was counted so far. Relaxed order is enough,
        // because nothing else is read on the strength of the flag.
        if (abort.load(std::memory_order_relaxed)) return false;
        if (w > 0.0) counter.count(hands, n).addTo(result, positions, n, w);
        return true;
    });
    return result;
}

MultiEquityEvaluation preflopHeadsUpEquity(const WeightedRanges& ranges, std::size_t a,
                                           std::size_t b) {
    MultiEquityEvaluation result{};
    for (const auto& groupA : ranges[a]) {
        if (groupA.hands.empty()) continue;
        const std::vector<CardMask> handsA = getCardsInOne(groupA.hands, 0);
        for (const auto& groupB : ranges[b]) {
            if (groupB.hands.empty()) continue;
            const std::vector<CardMask> handsB = getCardsInOne(groupB.hands, 0);
            // Weights are in thousandths, so groups of 500 and 1000 scale their matchups by 0.5.
            const double w = groupA.weight / 1000.0 * groupB.weight / 1000.0;
            double total = 0, winsA = 0, winsB = 0, ties = 0;
            for (const CardMask x : handsA) {
                for (const CardMask y : handsB) {
                    const auto r = preflopEquityTables::getWinsSplitsSample(x, y);
                    if (r.samples == 0) continue;
                    total += static_cast<double>(r.samples);
                    winsA += static_cast<double>(r.wins);
                    // With 100 samples, 60 wins and 10 ties, b gets 30 wins and each side 5 from
                    // the ties, so the four shares add up to the total.
                    winsB += static_cast<double>(r.samples - r.wins - r.ties);
                    ties += static_cast<double>(r.ties);
                }
            }
            result.total += total * w;
            result.wins[a] += winsA * w;
            result.wins[b] += winsB * w;
            result.ties[a] += ties / 2.0 * w;
            result.ties[b] += ties / 2.0 * w;
        }
    }
    return result;
}

}  // namespace detail

MultiEquityEvaluation getEquity(WeightedRanges ranges, const std::string board,
                                const std::string dead, std::atomic<bool>& abort) {
    if (ranges.size() > kMaxPlayers) ranges.resize(kMaxPlayers);
    const TableCards cards = readTableCards(board, dead);
    const UsedPlayerIndices used = determineUsedPlayerIndices(ranges);
    // The table lookup takes two hands and nothing else, so dead cards alone rule this road out.
    if (cards.board == 0 && cards.dead == 0 && used.count == 2) {
        return detail::preflopHeadsUpEquity(ranges, used.indices[0], used.indices[1]);
    }
    if (used.count == 2 && __builtin_popcountll(cards.board) == 3) {
        return getEquityTwoPlayersOnFlop(ranges, {used.indices[0], used.indices[1]}, cards.board,
                                         cards.dead, abort);
    }
    return detail::enumerateWeightedEquity(ranges, cards.board, cards.dead, abort);
}

}  // namespace backend::intensiveCalculations
