#pragma once

// The EV/FE trees of the benchmarks: blinds posted, then from every open point the player to act
// checks or bets where nobody bet and calls or folds a bet (a number of times both branches,
// otherwise one), streets following with open board cards until the river.

#include <memory>
#include <string>
#include <vector>

#include "backend/evFe/orchestrator.h"
#include "backend/evFe/treeRules.h"

namespace benchSupport::evFe {

using backend::evFe::ActionType;
using backend::evFe::OrchestratorNode;

inline const char* const kPartA = "22+,A2+,K2+,Q2+";
inline const char* const kPartB = "J2+,T2+,92+,82+,72+,62+,52+,42+,32+";

// An end node under the node.
inline void end(const OrchestratorNode& at) {
    OrchestratorNode(at).AddEquityEvaluationNode();
}

// From the node on, until every path has ended; `branches` counts the decisions that still
// split into both answers.
inline void buildLines(OrchestratorNode at, int street, int& branches) {
    const auto [player, allowed] =
        backend::evFe::treeRules::getPlayerToActAndAllowedActions(*at.node);
    if (player < 0) {
        if (street < 5) {
            const int next = street == 0 ? 3 : street + 1;
            OrchestratorNode board = OrchestratorNode(at).AddBoardCardNode("", "", next);
            if (board.node != nullptr) return buildLines(board, next, branches);
        }
        return end(at);
    }
    const auto allows = [&allowed = allowed](ActionType type) {
        for (const int a : allowed)
            if (a == static_cast<int>(type)) return true;
        return false;
    };
    OrchestratorNode decision = OrchestratorNode(at).AddPlayerNode(player);
    const bool branch = branches > 0;
    if (allows(ActionType::Check)) {
        if (branch && allows(ActionType::Raise)) {
            --branches;
            buildLines(OrchestratorNode(decision).AddCheckNode(kPartA), street, branches);
            buildLines(OrchestratorNode(decision).AddRaiseNode(kPartB, 3.0), street, branches);
        } else {
            buildLines(OrchestratorNode(decision).AddCheckNode("random"), street, branches);
        }
        return;
    }
    if (branch && allows(ActionType::Fold)) {
        --branches;
        buildLines(OrchestratorNode(decision).AddCallNode(kPartA), street, branches);
        buildLines(OrchestratorNode(decision).AddFoldNode(kPartB), street, branches);
    } else {
        buildLines(OrchestratorNode(decision).AddCallNode("random"), street, branches);
    }
}

// The blinds under the orchestrator's root, then the lines.
inline void postsToRiver(backend::evFe::Orchestrator& table, int branches) {
    OrchestratorNode posts =
        OrchestratorNode(table.GetRootNode()).AddPlayerNode(0).AddRaiseNode("random", 0.5);
    posts = OrchestratorNode(posts).AddPlayerNode(1).AddRaiseNode("random", 1.0);
    buildLines(posts, 0, branches);
}

}  // namespace benchSupport::evFe
