#pragma once

// Hit counting for one player: sorts the hands of a range into an ordered list of
// hand-strength categories on one board.
//
// Every hand that does not touch the board is classified once (getHandStrengthFlags) and handed
// to a counting function for the categories in list order:
// - normal counting files it under every matching category;
// - first-hit counting only under the first matching category;
// - exact counting under the first category whose required bits are exactly its flag word.
//
// Each evaluation starts its categories from zero: the counts, the hand lists and the number of
// classified hands are reset at the start of every run, so running twice into the same
// categories gives the same figures as running once.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backend/intensiveCalculations/handStrength/handStrengthCategories.h"

namespace backend::intensiveCalculations {

// One category with its results.
struct DetailHandEvaluation {
    HandStrengthKey key;
    std::int32_t count = 0;                  // hands counted in the category
    std::vector<std::uint64_t> hands;        // the counted hands, in counting order
    std::int32_t secondCount = 0;            // second player's count (two-player variants)
    std::vector<std::uint64_t> secondHands;  // second player's hands (two-player variants)

    DetailHandEvaluation() = default;
    explicit DetailHandEvaluation(HandStrengthKey k) : key(std::move(k)) {}
};

struct DetailHandEvaluations {
    std::uint64_t numberOfHands = 0;                // hands (or hand pairs) classified
    std::vector<DetailHandEvaluation> evaluations;  // the categories, in the order tried
};

// Decides whether the hand with this flag word counts in this category, records it if so, and
// returns whether the next category is still to be tried.
using CountingFunction =
    std::function<bool(DetailHandEvaluation&, const std::uint64_t&, const std::uint64_t&)>;

bool countHitNormally(DetailHandEvaluation& evaluation, const std::uint64_t& flags,
                      const std::uint64_t& hand);
bool countOnlyFirstHit(DetailHandEvaluation& evaluation, const std::uint64_t& flags,
                       const std::uint64_t& hand);
bool countExactHit(DetailHandEvaluation& evaluation, const std::uint64_t& flags,
                   const std::uint64_t& hand);

// ----- One player on hand masks -----

void getHitEvaluationForOnePlayerPrivate(std::vector<std::uint64_t> hands, std::uint64_t board,
                                         DetailHandEvaluations& evaluations,
                                         unsigned int boardCardCount,
                                         const CountingFunction& countingFunction);
void getHitEvaluationForOnePlayer(std::vector<std::uint64_t> hands, std::uint64_t board,
                                  DetailHandEvaluations& evaluations, unsigned int boardCardCount);
void getHitEvaluationForOnePlayerUsingOr(std::vector<std::uint64_t> hands, std::uint64_t board,
                                         DetailHandEvaluations& evaluations,
                                         unsigned int boardCardCount);

// ----- One player on texts -----
// board and dead are card texts without separators; the hands are getCardsInOne(handList,
// board | dead) and the board card count is half the board text's length.

void getHitEvaluationForOnePlayerPrivate(const std::string handList, const std::string board,
                                         const std::string dead, DetailHandEvaluations& evaluations,
                                         const CountingFunction& countingFunction);
void getHitEvaluationForOnePlayer(const std::string handList, const std::string board,
                                  const std::string dead, DetailHandEvaluations& evaluations);
void getHitEvaluationForOnePlayerUsingOr(const std::string handList, const std::string board,
                                         const std::string dead,
                                         DetailHandEvaluations& evaluations);

// ----- Two players on texts (developer variants) -----
// count and secondCount count the hand pairs that share no card; hands and secondHands are each
// list's own one-player evaluation. boardSize is not used.

void getHitEvaluationClassical(const std::string handList1, const std::string handList2,
                               const std::string board, const std::string dead, int boardSize,
                               DetailHandEvaluations& evaluations);
void getHitEvaluationUsingOr(const std::string handList1, const std::string handList2,
                             const std::string board, const std::string dead, int boardSize,
                             DetailHandEvaluations& evaluations);
// Developer entry: expands both lists and runs the classical variant into a temporary set of
// categories; the categories argument is not read and nothing is returned.
void getHitEvaluation(const std::string handList1, const std::string handList2,
                      const std::string board, const std::string dead, int boardSize,
                      const DetailHandEvaluations& categories);
// Does nothing.
void addOnePlayerHitEvaluationsConcerningOverlaps(const std::string handList1,
                                                  const std::string handList2,
                                                  const std::string board, const std::string dead,
                                                  DetailHandEvaluations& evaluations,
                                                  const std::vector<std::uint64_t>& overlaps);

// ----- Combinations after card removal -----

// Per player position: hand index (0 to 1325) -> (weight sum, number of occurrences).
using PlayerCombinationMap = std::unordered_map<short, std::pair<double, double>>;
using PlayerCombinationMaps = std::vector<PlayerCombinationMap>;

// For each position i (0 to 9): the sum over the hands k of valid[i] of weightSum / (occurrences
// + the occurrences of k in blocked[i]). Positions missing from either vector count as empty;
// a hand whose occurrences add up to 0 contributes nothing.
std::array<double, 10> aggregatePlayerCombinationsCombinations(
    const PlayerCombinationMaps& valid, const PlayerCombinationMaps& blocked);

}  // namespace backend::intensiveCalculations
