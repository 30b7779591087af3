#pragma once

// Small builders of EV/FE lines for the tests.

#include <memory>
#include <string>
#include <vector>

#include "backend/evFe/moneyFunctions.h"
#include "backend/evFe/orchestrator.h"
#include "backend/evFe/treeRules.h"

namespace evFeTest {

using backend::evFe::ActionType;
using backend::evFe::Orchestrator;
using backend::evFe::OrchestratorNode;

// A table with blinds 0.5 and 1, pot as given, every player's range "random" and the given
// stacks.
inline std::unique_ptr<Orchestrator> makeTable(const std::vector<double>& stacks,
                                               double pot = 0.0) {
    auto orchestrator =
        std::make_unique<Orchestrator>(0.5, 1.0, static_cast<int>(stacks.size()), pot, "$");
    orchestrator->SetInitialPlayerStackSizes(stacks);
    return orchestrator;
}

// Both blind posts; returns the handle on the big-blind post.
inline OrchestratorNode postBlinds(Orchestrator& orchestrator) {
    return orchestrator.GetRootNode()
        .AddPlayerNode(0)
        .AddRaiseNode("random", 0.5)
        .AddPlayerNode(1)
        .AddRaiseNode("random", 1.0);
}

inline std::vector<int> actions(std::initializer_list<ActionType> types) {
    std::vector<int> values;
    for (ActionType type : types) values.push_back(static_cast<int>(type));
    return values;
}

// The player to act at the handle's node and his actions.
inline backend::evFe::treeRules::PlayerToActAndAllowedActions toAct(const OrchestratorNode& at) {
    return backend::evFe::treeRules::getPlayerToActAndAllowedActions(*at.node);
}

// Adds the player to act and his action; refuses (null handle) when nobody is to act.
inline OrchestratorNode act(OrchestratorNode at, ActionType type, double sizeTo = 0.0) {
    const int player = toAct(at).first;
    if (player < 0)
        return OrchestratorNode(nullptr, at.orchestrator, OrchestratorNode::PlayerRefused);
    OrchestratorNode p = at.AddPlayerNode(player);
    switch (type) {
        case ActionType::Raise:
            return p.AddRaiseNode("random", sizeTo);
        case ActionType::Call:
            return p.AddCallNode("random");
        case ActionType::Fold:
            return p.AddFoldNode("random");
        case ActionType::Check:
            return p.AddCheckNode("random");
    }
    return p;
}

}  // namespace evFeTest
