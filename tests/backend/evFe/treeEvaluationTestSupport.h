/*
 * Builds small poker trees for the evaluation tests and computes the figures they are checked
 * against. makeTable fills the base ranges, the handle helpers then grow the tree below the root
 * and report trouble as non-fatal test failures. After an evaluation, figuresOf flattens the key
 * figures in pre-order so that expectSameFigures can compare two runs node by node.
 * referenceEnumeration supplies a plain, slow result by feeding single samples to the root.
 */
#pragma once

// Trees, ranges and reference computations for the tests of the tree evaluation.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/evFe/moneyFunctions.h"
#include "backend/evFe/orchestrator.h"
#include "backend/evFe/treeEvaluationFunctions.h"
#include "backend/evFe/treeRules.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"

namespace evalTest {

using namespace backend::evFe;
namespace ic = backend::intensiveCalculations;

// A table with blinds 0.5 and 1, the given stacks and pot, and the players' base ranges.
inline std::unique_ptr<Orchestrator> makeTable(const std::vector<std::string>& ranges,
                                               const std::vector<double>& stacks, double pot) {
    auto table =
        std::make_unique<Orchestrator>(0.5, 1.0, static_cast<int>(stacks.size()), pot, "$");
    table->SetInitialPlayerStackSizes(stacks);
    // Runs over the ranges, not the stacks: players beyond the last given string keep the range
    // the table was built with. More strings than range trees would index past the end.
    for (std::size_t p = 0; p < ranges.size(); ++p) {
        auto* base = backend::range::getRootsFirstChildAsRangeNode(table->rangeTrees[p]);
        backend::range::HandRangeStringManipulator(base->GetRange())
            .SetRangeByUserString(ranges[p]);
    }
    return table;
}

// The player node of the player to act below the handle's node.
inline OrchestratorNode nextPlayer(const OrchestratorNode& at) {
    // The number is -1 when nobody is to act. EXPECT_GE only records that, so AddPlayerNode is
    // then still called with -1.
    const int player = treeRules::getPlayerToActAndAllowedActions(*at.node).first;
    EXPECT_GE(player, 0) << "nobody to act";
    return OrchestratorNode(at).AddPlayerNode(player);
}

inline OrchestratorNode addAction(const OrchestratorNode& player, ActionType type,
                                  const std::string& range, double sizeTo = 0.0) {
    // Working on a copy leaves the caller's handle at the player node, so one player can get
    // several actions in turn, such as a bet and a check. sizeTo is used for a raise only.
    OrchestratorNode at(player);
    OrchestratorNode added;
    switch (type) {
        case ActionType::Raise:
            added = at.AddRaiseNode(range, sizeTo);
            break;
        case ActionType::Call:
            added = at.AddCallNode(range);
            break;
        case ActionType::Fold:
            added = at.AddFoldNode(range);
            break;
        case ActionType::Check:
            added = at.AddCheckNode(range);
            break;
    }
    EXPECT_NE(added.node, nullptr) << "action refused";
    return added;
}

inline OrchestratorNode addEnd(const OrchestratorNode& at) {
    OrchestratorNode end = OrchestratorNode(at).AddEquityEvaluationNode();
    EXPECT_NE(end.node, nullptr) << "end node refused";
    return end;
}

inline void forEachNode(const TreeNode& node, const std::function<void(const TreeNode&)>& visit) {
    visit(node);
    for (const auto& child : node.GetChildren()) forEachNode(*child, visit);
}

inline double total(const TreeNode& node) {
    return node.GetEquityEvaluations()->get().total;
}
inline double ev(const TreeNode& node, int player) {
    return *node.GetExpectedValue(player);
}

// Per player every hand of his range with its weight (weight / 1000); empty for a player whose
// range holds nothing.
inline std::vector<std::vector<std::pair<ic::CardMask, double>>> handsOf(const RootNode& root) {
    const auto ranges = backend::range::treeHelperFunctions::convertRangeNodesToWeightedRanges(
        root.GetBaseRangeNodes());
    // One list per player, even if it stays empty, keeps the index equal to the player's. Weights
    // come in thousandths: a group of weight 250 gives each of its hands 0.25.
    std::vector<std::vector<std::pair<ic::CardMask, double>>> lists(ranges.size());
    for (std::size_t p = 0; p < ranges.size(); ++p)
        for (const auto& group : ranges[p])
            for (const ic::CardMask hand : ic::getCardsInOne(group.hands, 0))
                lists[p].emplace_back(hand, group.weight / 1000.0);
    return lists;
}

// The enumeration as written down for the nodes: every hand combination, every relevant board
// and every deal order pushed through the root's EvaluateSample one by one.
inline void referenceEnumeration(RootNode& root) {
    root.InitializeEvaluation();
    const auto boards = treeEvaluationFunctions::getBoardsRelevantForEvaluation(root);
    const auto lists = handsOf(root);
    const std::size_t n = lists.size();
    std::vector<unsigned long long> hands(n, 0);
    // Gives player p each of his hands in turn and recurses to the next player; at p == n the hand
    // vector is complete. used collects the cards held so far and weight is the product of the
    // factors, so hands of 0.5 and 0.4 are sampled with 0.2.
    std::function<void(std::size_t, unsigned long long, double)> combine =
        [&](std::size_t p, unsigned long long used, double weight) {
            if (p == n) {
                for (int dealOrder = 0; dealOrder < 20; ++dealOrder)
                    for (const unsigned long long board : boards)
                        if ((board & used) == 0)
                            root.EvaluateSample(hands, board, 0, weight, dealOrder);
                return;
            }
            // A player without hands gets mask 0, which collides with nothing, and leaves the
            // weight unchanged. Without this branch the loop below would run zero times and no
            // sample would be evaluated for anyone.
            if (lists[p].empty()) {
                hands[p] = 0;
                combine(p + 1, used, weight);
                return;
            }
            for (const auto& [hand, factor] : lists[p]) {
                if (hand & used) continue;
                hands[p] = hand;
                combine(p + 1, used | hand, weight * factor);
            }
        };
    combine(0, 0, 1.0);
    root.UpdateKeyFigures();
}

// Key figures of every node in pre-order.
struct Figures {
    std::vector<double> totals;
    std::vector<std::vector<double>> evs;
};
inline Figures figuresOf(const TreeNode& root, int players) {
    Figures figures;
    forEachNode(root, [&](const TreeNode& node) {
        figures.totals.push_back(total(node));
        std::vector<double> row;
        for (int p = 0; p < players; ++p) row.push_back(ev(node, p));
        figures.evs.push_back(row);
    });
    return figures;
}

inline void expectSameFigures(const Figures& actual, const Figures& expected, double tolerance) {
    ASSERT_EQ(actual.totals.size(), expected.totals.size());
    for (std::size_t i = 0; i < actual.totals.size(); ++i) {
        // The allowance grows with the expected value: tolerance 0.01 allows 0.01 around 0 and 1.0
        // around 99. Tolerance 0 demands equal values.
        EXPECT_NEAR(actual.totals[i], expected.totals[i],
                    tolerance * (1.0 + std::abs(expected.totals[i])))
            << "node " << i;
        for (std::size_t p = 0; p < actual.evs[i].size(); ++p)
            EXPECT_NEAR(actual.evs[i][p], expected.evs[i][p],
                        tolerance * (1.0 + std::abs(expected.evs[i][p])))
                << "node " << i << " player " << p;
    }
}

}  // namespace evalTest
