#pragma once

// Heads-up equity on a flop with a cache of suit-equivalent situations.
//
// On one flop, hand pairs with the same flop cache key (createUniqueHand: both rank sets and the
// suit-relation class) have the same wins, ties and totals over all turn and river cards. Each
// such situation is computed once and reused for every later pair with the same key; the pair
// read the other way round is stored with it.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backend/intensiveCalculations/equityCore.h"
#include "backend/intensiveCalculations/weightedHand.h"

namespace backend::intensiveCalculations {

// Counts of one heads-up situation over its completions, from the first hand's point of view.
// The second hand's wins are total - wins - ties.
struct CachedEquityResult {
    double wins = 0;
    double ties = 0;
    double total = 0;
};

// Cache of heads-up flop situations by flop cache key. Keys are only meaningful on one flop with
// one way of building the completions (every five-card completion of the flop).
using HeadsUpFlopCache = std::unordered_map<std::uint64_t, CachedEquityResult>;

// A player's weight groups as (weight in thousandths, hand masks).
using WeightedBinaryHands = std::vector<std::pair<double, std::vector<std::uint64_t>>>;

// Usage counters of a heads-up flop calculation, for measuring the cache.
struct HeadsUpFlopStatistics {
    std::uint64_t pairs = 0;      // hand pairs that met at least one completion
    std::uint64_t cacheHits = 0;  // of them, answered by an entry present before they came up
    std::uint64_t computed = 0;   // situations computed by enumeration
};

// Equity of players[0] (A) and players[1] (B) on a flop, with their figures at their positions.
// Dead cards are removed from both ranges and never come on the turn or river; explicit hands
// holding a dead card or a flop card are left out. Without dead cards the cache serves; with
// dead cards every pair is enumerated. A board of another size than three cards is enumerated
// without the cache. Positions beyond the input list or beyond ten players count as empty.
// The abort flag is not read.
MultiEquityEvaluation getEquityTwoPlayersOnFlop(
    const std::vector<std::vector<WeightedHand<double>>>& ranges,
    std::array<unsigned long, 2> players, const std::string& board, const std::string& dead,
    std::atomic<bool>& abort, HeadsUpFlopStatistics* statistics = nullptr);

// The same with the board and the dead cards read already.
MultiEquityEvaluation getEquityTwoPlayersOnFlop(
    const std::vector<std::vector<WeightedHand<double>>>& ranges,
    std::array<unsigned long, 2> players, CardMask board, CardMask dead, std::atomic<bool>& abort,
    HeadsUpFlopStatistics* statistics = nullptr);

// Every pair of one hand of A and one hand of B that share no card, each with weight 1, over the
// caller's completions, reading and extending the caller's cache. Hands that are not two cards
// or that touch the board are left out. On a board of three cards the cache is used; on any
// other board the pairs are enumerated without it. The abort flag is not read.
MultiEquityEvaluation getEquityTwoPlayersOnFlop(
    const std::vector<std::vector<std::uint64_t>>& hands, std::array<unsigned long, 2> players,
    const std::uint64_t board, const std::vector<std::uint64_t>& completions,
    HeadsUpFlopCache& cache, std::atomic<bool>& abort, HeadsUpFlopStatistics* statistics = nullptr);

// The weight groups of positions a and b (first a's, then b's): each group's weight and its
// hand list expanded with getCardsInOne(group text, excluded).
std::pair<WeightedBinaryHands, WeightedBinaryHands> getWeightedBinaryHandsForTwoPlayers(
    const std::vector<std::vector<WeightedHand<double>>>& ranges, unsigned long a, unsigned long b,
    const std::uint64_t excluded);

// Heads-up result of two hand-list texts as players 0 and 1 on a board text, over every
// completion of the board to five cards. With useCache false no result is reused.
MultiEquityEvaluation getEquitySimple(std::string first, std::string second, std::string board,
                                      bool useCache);

}  // namespace backend::intensiveCalculations
