#pragma once

// Result types of the equity evolution, the equity graph and the equity tables.
//
// All of them are plain values: default-constructible (all zeros, or empty lists), copyable and
// returned by value. The calculation models hand them from the worker thread to the GUI thread
// through queued signals, registered under the names below.

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/weightedHand.h"

namespace backend::intensiveCalculations {

inline constexpr std::size_t kViewPlayers = kMaxPlayers;
inline constexpr std::size_t kGroupWeights = 10;

// ----- Equity evolution -----

// One bar: the showdowns counted on the completions that add one card.
struct EquityEvolutionBarResult {
    double wins = 0;   // weight of the showdowns this player won alone
    double ties = 0;   // this player's tie shares
    double total = 0;  // weight of every counted showdown, whether or not this player took part
};

// Per player position 0 to 9, per card bit number 0 to 51 (13 x suit + rank).
using EquityEvolutionResult =
    std::array<std::array<EquityEvolutionBarResult, kNumberOfCards>, kViewPlayers>;

// ----- Equity graph -----

// The accumulator of one hand of one player.
struct EquityGraphBucket {
    double wins = 0;
    double ties = 0;
    double total = 0;
    // Per evaluation group, the part of total filed under that group (clustering only).
    std::array<double, kGroupWeights> groupWeights{};
};

// One hand of one player in the ordered result.
struct BucketResultWithHand {
    double wins = 0;
    double ties = 0;
    double total = 0;
    std::array<double, kGroupWeights> groupWeights{};
    std::int32_t handIndex = 0;  // 0 to 1325
    std::int32_t group = 0;      // evaluation group when clustering, otherwise 0
};

// Per player position, the hands with a positive total, ordered by group, then by equity from
// the best down, then by hand index.
using EquityGraphResult = std::array<std::vector<BucketResultWithHand>, kViewPlayers>;

// ----- Equity tables -----

// The table of one player: per hand index, exactly 1326 entries each.
struct EquityTable {
    std::vector<double> wins = std::vector<double>(kNumberOfHands, 0.0);
    std::vector<double> ties = std::vector<double>(kNumberOfHands, 0.0);
    std::vector<double> total = std::vector<double>(kNumberOfHands, 0.0);
};

struct EquityTables {
    double total = 0;  // weight of all counted showdowns, each once
    std::array<EquityTable, kViewPlayers> tables;
};

// ----- Names under which the results cross threads -----

inline constexpr char kEquityEvolutionResultTypeName[] =
    "backend::intensiveCalculations::EquityEvolutionResult";
inline constexpr char kEquityGraphResultTypeName[] =
    "backend::intensiveCalculations::EquityGraphResult";
inline constexpr char kEquityTablesTypeName[] = "backend::intensiveCalculations::EquityTables";

// The registration name of a result type, for the calculation models that register it.
template <typename T>
struct CrossThreadTypeName;
template <>
struct CrossThreadTypeName<EquityEvolutionResult> {
    static constexpr const char* value = kEquityEvolutionResultTypeName;
};
template <>
struct CrossThreadTypeName<EquityGraphResult> {
    static constexpr const char* value = kEquityGraphResultTypeName;
};
template <>
struct CrossThreadTypeName<EquityTables> {
    static constexpr const char* value = kEquityTablesTypeName;
};

// A type that crosses threads in a queued signal is copied by value: it must be
// default-constructible, copyable and destructible.
template <typename T>
inline constexpr bool kCrossesThreadsByValue = std::is_default_constructible_v<T>&&
    std::is_copy_constructible_v<T>&& std::is_copy_assignable_v<T>&& std::is_destructible_v<T>;

static_assert(kCrossesThreadsByValue<EquityEvolutionResult>);
static_assert(kCrossesThreadsByValue<EquityGraphResult>);
static_assert(kCrossesThreadsByValue<EquityTables>);

}  // namespace backend::intensiveCalculations
