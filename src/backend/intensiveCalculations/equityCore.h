#pragma once

// The equity core: one showdown at a time, and the unweighted enumeration over hand lists.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityResults.h"
#include "backend/intensiveCalculations/evaluator.h"

namespace backend::intensiveCalculations {

// Fills this thread's strength buffer with evaluateBoard(hand | board, 7) per hand (0 for an
// empty seat). The reference stays valid until the next call that uses the buffer on this thread.
const std::vector<std::uint64_t>& getHandStrengths(const std::vector<CardMask>& hands,
                                                   CardMask board, CardMask dead, double weight);

void getBestHandStrength(const std::vector<std::uint64_t>& strengths, std::uint64_t& best,
                         std::uint64_t& tie, int& index);

// Adds one showdown of the given hands on a complete board with the given weight.
void getEquityCore(const std::vector<CardMask>& hands, CardMask board, CardMask dead, double weight,
                   MultiEquityEvaluation& result);

// Adds one showdown's finishing ranks; hands has exactly ten entries (0 for empty seats).
void getRanksCore(const std::vector<CardMask>& hands, CardMask board, CardMask dead, double weight,
                  MultiRankEvaluation& result);

// Complete enumeration over every combination of one hand per player and every completion of
// the board, each showdown with weight 1.
MultiEquityEvaluation getEquity(const std::vector<std::vector<CardMask>>& hands, CardMask board,
                                CardMask dead, std::atomic<bool>& abort);
MultiEquityEvaluation getEquity(std::vector<std::string> handLists, const std::string& board,
                                const std::string& dead, std::atomic<bool>& abort);

// Reorders the four suit masks by (card count, mask value), largest first.
CardMask sortSuitsByAmount(CardMask& cards);

}  // namespace backend::intensiveCalculations
