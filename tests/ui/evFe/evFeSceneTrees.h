#pragma once

// The EV/FE trees that the scene tests, its viewer and its benchmarks show, built on a real tree
// model through the orchestrator.

#include <QString>
#include <memory>
#include <string>

#include "backend/evFe/orchestrator.h"
#include "backend/evFe/treeRules.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/serialization/nameLimit.h"
#include "ui/model/evFe/evFeTreeModel.h"

namespace evFeSceneTrees {

using backend::evFe::ActionType;
using backend::evFe::OrchestratorNode;

inline std::unique_ptr<ui::EVFETreeModel> makeModel(int players = 2) {
    return std::make_unique<ui::EVFETreeModel>(0.5, 1.0, players, 0.0, std::vector<double>{},
                                               QStringLiteral("$"));
}

// Posts, a bet of 40 called, a flop node of the given cards ("": all three still to come), the
// end; the first player's name, when given, replaces his position's name.
inline void buildHeadsUpFlop(ui::EVFETreeModel& model, const std::string& flop,
                             const std::string& firstPlayersName = {}) {
    OrchestratorNode first = model.GetOrchestratorRootNode().AddPlayerNode(0, "98s", 50);
    if (!firstPlayersName.empty())
        static_cast<backend::evFe::PlayerNode*>(first.node)->SetName(firstPlayersName);
    first.AddRaiseNode("98s", 0.5)
        .AddPlayerNode(1, "76o", 30)
        .AddRaiseNode("76o", 1)
        .AddPlayerNode(0)
        .AddBetNode("98s", 40)
        .AddPlayerNode(1)
        .AddCallNode("76o")
        .AddBoardCardNode(flop, "", 3)
        .AddEquityEvaluationNode();
    model.Update();
}

// The tree that the view shows at start: posts, a bet of 40 called, the flop Ah Td 2c, the end.
inline void buildDefaultTree(ui::EVFETreeModel& model) {
    buildHeadsUpFlop(model, "AhTd2c");
}

// The default tree's betting with a flop node just added (no card chosen yet: its three cards
// are all still to come), then the end.
inline void buildNewFlop(ui::EVFETreeModel& model) {
    buildHeadsUpFlop(model, "");
}

// The default tree whose first player goes by a name of the names' full length (as a document or
// a pasted hand history may bring it); the second keeps his position's name.
inline void buildLongName(ui::EVFETreeModel& model) {
    buildHeadsUpFlop(model, "AhTd2c", std::string(backend::serialization::kMaxNameLength, 'N'));
}

// The root with `ends` end nodes under it, one wide fan, as a document may bring it (the tree
// rules let the user add one end node there).
inline void buildWideFan(ui::EVFETreeModel& model, int ends) {
    std::string text =
        "<root smallBlind=\"0.5\" bigBlind=\"1\" numberOfPlayers=\"2\" potSize=\"0\" "
        "currencySymbol=\"$\"><stackSizes><size>100</size><size>100</size></stackSizes>";
    for (int k = 0; k < ends; ++k) text += "<equityEvaluation/>";
    text += "</root>";
    const auto source = makeModel();
    model.LoadFromMemento(backend::serialization::mementoFromText(text, source->GetRangeTrees()));
}

// The player to act at the node and the action, or a refused handle when nobody is to act.
inline OrchestratorNode act(OrchestratorNode at, ActionType type, const std::string& range,
                            double sizeTo = 0.0) {
    const int player = backend::evFe::treeRules::getPlayerToActAndAllowedActions(*at.node).first;
    if (player < 0)
        return OrchestratorNode(nullptr, at.orchestrator, OrchestratorNode::PlayerRefused);
    OrchestratorNode decision = at.AddPlayerNode(player);
    switch (type) {
        case ActionType::Raise:
            return decision.AddRaiseNode(range, sizeTo);
        case ActionType::Call:
            return decision.AddCallNode(range);
        case ActionType::Fold:
            return decision.AddFoldNode(range);
        case ActionType::Check:
            return decision.AddCheckNode(range);
    }
    return decision;
}

inline OrchestratorNode posts(ui::EVFETreeModel& model) {
    return model.GetOrchestratorRootNode()
        .AddPlayerNode(0, "22+,A2s+", 100)
        .AddRaiseNode("22+,A2s+", 0.5)
        .AddPlayerNode(1, "random", 100)
        .AddRaiseNode("random", 1);
}

// Posts, then the small blind's player node with two answers (fold and call): two leaves.
inline void buildTwoLeaves(ui::EVFETreeModel& model) {
    OrchestratorNode decision = posts(model).AddPlayerNode(0);
    OrchestratorNode(decision).AddFoldNode("22-66");
    OrchestratorNode(decision).AddCallNode("77+,A2s+");
    model.Update();
}

// An action with an empty range (a warning) early, an open path (an error) later.
inline void buildWarningThenError(ui::EVFETreeModel& model) {
    model.GetOrchestratorRootNode()
        .AddPlayerNode(0, "98s", 100)
        .AddRaiseNode("", 0.5)
        .AddPlayerNode(1, "76o", 100)
        .AddRaiseNode("76o", 1);
    model.Update();
}

// Posts, call, check, the flop Ah Td 2c, checks, then two turns (Ks and Qs), each with its end.
inline void buildSiblingTurns(ui::EVFETreeModel& model) {
    OrchestratorNode at = act(posts(model), ActionType::Call, "22+,A2s+");
    at = act(at, ActionType::Check, "random");
    at = OrchestratorNode(at).AddBoardCardNode("AhTd2c", "", 3);
    at = act(at, ActionType::Check, "random");
    at = act(at, ActionType::Check, "22+,A2s+");
    OrchestratorNode(at).AddBoardCardNode("AhTd2cKs", "", 4).AddEquityEvaluationNode();
    OrchestratorNode(at).AddBoardCardNode("AhTd2cQs", "", 4).AddEquityEvaluationNode();
    model.Update();
}

}  // namespace evFeSceneTrees
