/*
 * Produces random equity inputs and works out their expected result by plain enumeration. Ranges,
 * board and dead cards come either from randomCase or from a test; bruteForce turns the texts into
 * card masks, keeps the hands that avoid board and dead cards, and adds each showdown's weight to
 * tables indexed by player and hand. expectSameTables then compares such tables with those of the
 * code under test, within a tolerance that grows with the total weight. Group weights are
 * thousandths, and at most ten players are counted.
 */
#pragma once

// Shared helpers of the equity view tests: range building, and a brute-force oracle that walks
// every combination of one group per player, one hand per group and one board completion, and
// files each showdown per completed board and per hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/equityViews/equityViewTypes.h"
#include "backend/intensiveCalculations/evaluator.h"
#include "backend/intensiveCalculations/weightedEquity.h"
#include "support/engineTestSupport.h"

namespace viewTest {

using namespace backend::intensiveCalculations;

using engineTest::makeRanges;
using engineTest::WeightedRangeTexts;

// Parses cards written without separators, such as "AhKd", into one mask, so the order in the text
// is lost.
inline CardMask cards(const std::string& text) {
    return getBoardFromNonSeperatedString(text);
}

// Gives the row of a two-card hand in the equity tables; bruteForce files its results with the
// same conversion.
inline int handIndex(const std::string& text) {
    return convertBoardTypeToBinaryHand(cards(text));
}

// Technical text of every starting-hand class.
inline std::string allClasses() {
    // Ranks run from high to low, so with i < j the higher rank comes first in each class name, as
    // in "AKs".
    const std::string ranks = "AKQJT98765432";
    std::string text;
    for (std::size_t i = 0; i < ranks.size(); ++i)
        for (std::size_t j = i; j < ranks.size(); ++j) {
            // Yields 13 pairs plus 78 rank combinations, each suited and offsuit: 169 classes,
            // with no comma at either end.
            if (!text.empty()) text += ',';
            if (i == j)
                text += std::string{ranks[i], ranks[i]};
            else
                text += std::string{ranks[i], ranks[j], 's'} + ',' +
                        std::string{ranks[i], ranks[j], 'o'};
        }
    return text;
}

// The map stays empty when bruteForce runs with perBoard false; the tables are filled either way.
struct OracleResult {
    std::map<CardMask, MultiEquityEvaluation> perBoard;  // per completed five-card board
    EquityTables tables;
};

// Every showdown: a combination of groups counts nothing when a player with possible hands has
// none in it; players without any possible hand sit out, their group weights still scaling.
inline OracleResult bruteForce(const WeightedRanges& ranges, const std::string& boardText,
                               const std::string& deadText, bool perBoard = true) {
    OracleResult result;
    const CardMask board = cards(boardText), dead = cards(deadText);
    const CardMask excluded = board | dead;
    // Caps the players at ten, the size of the strength array v below.
    const std::size_t positions = std::min<std::size_t>(ranges.size(), 10);
    // Indexed by player, then group, then hand. A group without a possible hand keeps its empty
    // list, so group numbers stay aligned with ranges[p].
    std::vector<std::vector<std::vector<CardMask>>> candidates(positions);
    std::vector<bool> seated(positions, false);
    std::vector<std::size_t> grouped;
    for (std::size_t p = 0; p < positions; ++p) {
        for (const auto& group : ranges[p]) {
            std::vector<CardMask> hands;
            for (const CardMask h : getCardsInOne(group.hands, 0))
                if (__builtin_popcountll(h) == 2 && !(h & excluded)) hands.push_back(h);
            // One group with a possible hand is enough to seat the player.
            seated[p] = seated[p] || !hands.empty();
            candidates[p].push_back(hands);
        }
        // Also takes in players who hold groups but no possible hand: they get no seat, yet their
        // weights enter the product below.
        if (!ranges[p].empty()) grouped.push_back(p);
    }
    std::vector<std::size_t> seats;
    for (std::size_t p = 0; p < positions; ++p)
        if (seated[p]) seats.push_back(p);
    // A showdown needs two seated players; with fewer, no weight is added.
    if (seats.size() < 2 || grouped.empty()) return result;

    // Works as an odometer with one wheel per grouped player, starting with the first group of
    // each.
    std::vector<std::size_t> groupOf(positions, 0);
    while (true) {
        double w = 1.0;
        // Weights 500 and 250 give 0.5 * 0.25 = 0.125 for this combination of groups.
        for (const std::size_t p : grouped) w *= ranges[p][groupOf[p]].weight / 1000.0;
        bool feasible = true;
        // Besides voiding the combination, this keeps the hand loop from indexing an empty list.
        for (const std::size_t p : seats) feasible = feasible && !candidates[p][groupOf[p]].empty();
        if (feasible) {
            std::vector<std::size_t> pick(seats.size(), 0);
            while (true) {
                std::vector<CardMask> hands(seats.size());
                CardMask used = 0;
                bool disjoint = true;
                for (std::size_t s = 0; s < seats.size(); ++s) {
                    hands[s] = candidates[seats[s]][groupOf[seats[s]]][pick[s]];
                    // Hands that share a card cannot be dealt together, so such a pick adds
                    // nothing, not even to the totals.
                    disjoint = disjoint && !(used & hands[s]);
                    used |= hands[s];
                }
                if (disjoint) {
                    std::vector<int> freeCards;
                    for (int c = 0; c < 52; ++c)
                        if (!((excluded | used) >> c & 1)) freeCards.push_back(c);
                    // A flop leaves 2 cards to come. A full board leaves 0: idx is then empty and
                    // the loop below runs exactly once.
                    const int need = 5 - __builtin_popcountll(board);
                    std::vector<int> idx(need);
                    // The first combination is 0, 1, 2 and so on; idx stays strictly ascending, so
                    // each completion comes up once.
                    for (int i = 0; i < need; ++i) idx[i] = i;
                    while (true) {
                        CardMask full = board;
                        for (const int i : idx) full |= CardMask{1} << freeCards[i];
                        std::uint64_t v[10];
                        std::uint64_t best = 0;
                        for (std::size_t s = 0; s < seats.size(); ++s)
                            best = std::max(best, v[s] = evaluateBoard(full | hands[s], 7));
                        // Number of players sharing the best strength; 1 means an outright win.
                        const auto k = std::count(v, v + seats.size(), best);
                        // Takes the per-board sums when they are not wanted, so that the map gains
                        // no entry.
                        MultiEquityEvaluation scratch{};
                        MultiEquityEvaluation& entry = perBoard ? result.perBoard[full] : scratch;
                        entry.total += w;
                        result.tables.total += w;
                        for (std::size_t s = 0; s < seats.size(); ++s) {
                            EquityTable& table = result.tables.tables[seats[s]];
                            const int i = convertBoardTypeToBinaryHand(hands[s]);
                            // Each seated player's hand receives the full weight, while the
                            // overall total above receives it once per showdown.
                            table.total[i] += w;
                            if (v[s] != best) continue;
                            if (k == 1) {
                                table.wins[i] += w;
                                entry.wins[seats[s]] += w;
                            } else {
                                // A tie is split evenly: weight 1 shared by two winners adds 0.5
                                // to each.
                                table.ties[i] += w / k;
                                entry.ties[seats[s]] += w / k;
                            }
                        }
                        // Finds the rightmost index that can still move. With 45 free cards and
                        // need 2 the last positions are 43 and 44, so {0, 44} steps to {1, 2}.
                        int i = need - 1;
                        while (i >= 0 && idx[i] == static_cast<int>(freeCards.size()) - need + i)
                            --i;
                        if (i < 0) break;
                        ++idx[i];
                        for (int j = i + 1; j < need; ++j) idx[j] = idx[j - 1] + 1;
                    }
                }
                // Advances the hand odometer: the first seat moves fastest, and a wheel that runs
                // out returns to 0 and carries to the next seat.
                std::size_t s = 0;
                while (s < seats.size() &&
                       ++pick[s] == candidates[seats[s]][groupOf[seats[s]]].size())
                    pick[s++] = 0;
                if (s == seats.size()) break;
            }
        }
        // The same carry over the groups; it ends once the last grouped player's wheel wraps.
        std::size_t k = 0;
        while (k < grouped.size() && ++groupOf[grouped[k]] == ranges[grouped[k]].size())
            groupOf[grouped[k++]] = 0;
        if (k == grouped.size()) break;
    }
    return result;
}

// Absolute 1e-9 up to a scale of 1, relative above it: a total of 5000 allows 5e-6.
inline double tolerance(double scale) {
    return 1e-9 * std::max(1.0, scale);
}

inline void expectSameTables(const EquityTables& actual, const EquityTables& expected) {
    const double tol = tolerance(expected.total);
    EXPECT_NEAR(actual.total, expected.total, tol);
    for (std::size_t p = 0; p < 10; ++p)
        for (std::size_t i = 0; i < 1326; ++i) {
            // Cells that match exactly skip the assertions, which leaves three checks just for the
            // few that differ by rounding or error.
            const auto& a = actual.tables[p];
            const auto& e = expected.tables[p];
            if (a.wins[i] == e.wins[i] && a.ties[i] == e.ties[i] && a.total[i] == e.total[i])
                continue;
            EXPECT_NEAR(a.wins[i], e.wins[i], tol) << "player " << p << " hand " << i;
            EXPECT_NEAR(a.ties[i], e.ties[i], tol) << "player " << p << " hand " << i;
            EXPECT_NEAR(a.total[i], e.total[i], tol) << "player " << p << " hand " << i;
        }
}

// Random hand-list token: a pair, a suited or offsuit class, or an explicit hand.
inline std::string randomToken(std::mt19937& rng) {
    // Ranks ascend here, so a larger find position means a higher rank.
    const std::string ranks = "23456789TJQKA", suits = "dhsc";
    const int kind = static_cast<int>(rng() % 4);
    const char x = ranks[rng() % 13];
    const char y = ranks[rng() % 13];
    if (kind == 0) return std::string{x, x};
    // Equal ranks drawn for a suited or offsuit class also end here. The suits are drawn
    // independently, so both cards can come out identical.
    if (kind == 3 || x == y) return std::string{x, suits[rng() % 4], y, suits[rng() % 4]};
    const bool xHigher = ranks.find(x) > ranks.find(y);
    return std::string{xHigher ? x : y, xHigher ? y : x, kind == 1 ? 's' : 'o'};
}

// Draws distinct cards outside avoid by rejection. At least count cards must be left outside
// avoid, or the loop never ends.
inline std::string randomCards(std::mt19937& rng, int count, CardMask avoid) {
    std::string text;
    CardMask used = avoid;
    while (static_cast<int>(text.size()) < 2 * count) {
        const int bit = static_cast<int>(rng() % 52);
        if ((used >> bit) & 1) continue;
        used |= CardMask{1} << bit;
        text += getCardByIndex(CardMask{1} << bit);
    }
    return text;
}

// A random input: players with one to three weighted groups of a few tokens each.
struct RandomCase {
    WeightedRanges ranges;
    std::string board;
    std::string dead;
};

inline RandomCase randomCase(std::mt19937& rng, int players, int boardSize, int deadCount,
                             int tokens) {
    RandomCase c;
    // Dead cards are drawn first so that the board can avoid them.
    const CardMask deadMask = cards(randomCards(rng, deadCount, 0));
    c.dead = getCardString(deadMask);
    c.board = randomCards(rng, boardSize, deadMask);
    WeightedRangeTexts rangeTexts;
    for (int p = 0; p < players; ++p) {
        std::vector<std::pair<double, std::string>> groups;
        const int groupCount = 1 + static_cast<int>(rng() % 3);
        for (int g = 0; g < groupCount; ++g) {
            std::string text;
            for (int t = 0; t < tokens; ++t) text += (t ? "," : "") + randomToken(rng);
            // Weights run from 1 to 1000 thousandths, so no group has weight zero.
            groups.push_back({static_cast<double>(1 + rng() % 1000), text});
        }
        rangeTexts.push_back(groups);
    }
    c.ranges = makeRanges(rangeTexts);
    return c;
}

}  // namespace viewTest
