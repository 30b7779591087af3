/*
 * Builds orchestrators with filled EV/FE trees and turns them into mementos for the tests that use
 * them. twoPlayerLine gives the same small tree each time, while RandomEvFeTreeMaker grows one
 * recursively: it asks the tree rules who acts next, adds some of the offered actions, deals a
 * board when nobody is left to act and closes a branch with a showdown. The caller owns the
 * returned orchestrator and must keep it alive while pointers from pointersTo are in use.
 */
#pragma once

// EV/FE trees for the memento and history tests: a fixed two-player line and random legal trees
// built only from what the tree rules offer.

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backend/evFe/evFeTestTrees.h"
#include "backend/evFe/nodes.h"
#include "backend/evFe/orchestrator.h"
#include "backend/evFe/treeRules.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/serialization/evFeInternalTreeMemento.h"

namespace serializationTest {

using backend::evFe::ActionType;
using backend::evFe::NodeType;
using backend::evFe::Orchestrator;
using backend::evFe::OrchestratorNode;

// The pointers follow the order of rangeTrees and point into the orchestrator itself, so they end
// with it and must be taken again after a change that moves its trees.
inline backend::serialization::RangeTreePointers pointersTo(const Orchestrator& orchestrator) {
    backend::serialization::RangeTreePointers pointers;
    for (const auto& tree : orchestrator.rangeTrees) pointers.push_back(&tree);
    return pointers;
}

inline backend::serialization::EvFeInternalTreeMemento mementoOf(const Orchestrator& orchestrator) {
    return backend::serialization::EvFeInternalTreeMemento(orchestrator.tree,
                                                           pointersTo(orchestrator));
}

// Two players, stacks 100 and 100/3: blinds, the small blind raises to 3 with pairs, the big
// blind calls with AK+, a flop AhKd7c is dealt and goes to showdown.
inline std::unique_ptr<Orchestrator> twoPlayerLine() {
    // The second stack, 33.33..., has no exact decimal form, so even this fixed line includes an
    // amount that six decimals can only round.
    auto orchestrator = evFeTest::makeTable({100.0, 100.0 / 3.0}, 0.0);
    OrchestratorNode bb = evFeTest::postBlinds(*orchestrator);
    OrchestratorNode raise = bb.AddPlayerNode(0).AddRaiseNode("22+", 3.0);
    OrchestratorNode call = raise.AddPlayerNode(1).AddCallNode("AK+");
    call.AddBoardCardNode("AhKd7c", "", 3).AddEquityEvaluationNode();
    return orchestrator;
}

// A random legal tree: 2 to 4 players with awkward stacks, names on some players, up to two
// branches per decision, board cards when a street is over, showdowns at the ends.
class RandomEvFeTreeMaker {
public:
    // Amounts in cents (exact in the memento's six decimals), or, with thirds, stacks and raises
    // that no decimal text holds exactly.
    explicit RandomEvFeTreeMaker(unsigned seed, bool thirds = false) : rng(seed), thirds(thirds) {}

    // maxNodes is a soft limit: once it is reached, decisions get one branch and no more boards
    // are dealt, but the branches already begun are still played to their end. A further call goes
    // on with the same random sequence and so gives another tree.
    std::unique_ptr<Orchestrator> make(int maxNodes = 120) {
        limit = maxNodes;
        const int players = pick(2, 4);
        std::vector<double> stacks;
        // In cents the stacks run from 5.00 to 300.00; with thirds they are whole numbers from 5
        // to 300, about half of them divided by 3.
        for (int i = 0; i < players; ++i)
            stacks.push_back(thirds ? pick(5, 300) / (pick(0, 1) ? 3.0 : 1.0)
                                    : pick(500, 30000) / 100.0);
        auto orchestrator = std::make_unique<Orchestrator>(
            0.5, 1.0, players, thirds ? pick(0, 3) / 7.0 : pick(0, 300) / 100.0, "€");
        orchestrator->SetInitialPlayerStackSizes(stacks);
        OrchestratorNode bb = evFeTest::postBlinds(*orchestrator);
        // The count is set anew for each tree, so one maker can be used again.
        nodes = 4;
        if (bb.node) grow(bb, 0);
        return orchestrator;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

    std::string rangeText() {
        static const char* const texts[] = {"random",         "22+", "AK+,QQ+", "A2s+,KTo+",
                                            "[50]JJ-99[/50]", ""};
        // The bounds of pick must match the six texts above, among them a weighted range and an
        // empty one.
        return texts[pick(0, 5)];
    }

    void grow(OrchestratorNode at, int depth) {
        const auto toAct = backend::evFe::treeRules::getPlayerToActAndAllowedActions(*at.node);
        // -1 means that nobody has to act, so either a board follows or the hand is shown down.
        if (toAct.first == -1) {
            std::uint64_t cards = 0;
            int count = 0;
            // The nearest board above holds the cards dealt so far. Its stated number of board
            // cards is kept as well, because the node may hold fewer cards than that.
            for (const auto* n = at.node; n; n = n->GetParent())
                if (n->GetNodeType() == NodeType::BoardCard) {
                    cards = static_cast<const backend::evFe::BoardCardNode*>(n)->GetCards();
                    count = static_cast<const backend::evFe::BoardCardNode*>(n)
                                ->GetNumberOfBoardCards();
                    break;
                }
            if (count < 5 && nodes < limit && pick(0, 2) > 0) {
                // The board grows from 0 to 3, then 4, then 5 cards, and at 5 no more are dealt.
                // One time in four a card is held back, so a flop may be stated as 3 cards with
                // only 2 known.
                const int next = count == 0 ? 3 : count + 1;
                std::string text = backend::intensiveCalculations::getCardString(cards);
                // Sometimes fewer cards than the street holds (a node of several boards).
                const int wanted = pick(0, 3) == 0 ? next - 1 : next;
                while (__builtin_popcountll(cards) < wanted) {
                    const std::uint64_t card = std::uint64_t{1} << pick(0, 51);
                    // A card already on the board is drawn again, as setting its bit twice would
                    // not raise the count the loop waits for.
                    if (cards & card) continue;
                    cards |= card;
                    text += backend::intensiveCalculations::getCardString(card);
                }
                OrchestratorNode board = OrchestratorNode(at).AddBoardCardNode(text, "", next);
                ++nodes;
                // When the board is refused, control falls through and the branch still ends in a
                // showdown.
                if (board.node) {
                    grow(board, depth + 1);
                    return;
                }
            }
            OrchestratorNode(at).AddEquityEvaluationNode();
            ++nodes;
            return;
        }
        OrchestratorNode player = OrchestratorNode(at).AddPlayerNode(toAct.first);
        if (!player.node) return;
        ++nodes;
        // About a third of the player nodes have their name set, half of those to an empty one.
        // The others, such as "Villain <1> & co", contain characters that XML must escape.
        if (pick(0, 2) == 0)
            static_cast<backend::evFe::PlayerNode*>(player.node)
                ->SetName(pick(0, 1) ? "" : "Villain <" + std::to_string(toAct.first) + "> & co");
        std::vector<int> offered = toAct.second;
        // After the shuffle the first entries are a random choice without repeats, so two branches
        // of one decision never take the same action. An empty offer gives no branch.
        std::shuffle(offered.begin(), offered.end(), rng);
        const std::size_t branches =
            std::min<std::size_t>(offered.size(), nodes < limit && depth < 6 ? 2 : 1);
        for (std::size_t b = 0; b < branches; ++b) {
            OrchestratorNode action;
            OrchestratorNode p = player;
            switch (static_cast<ActionType>(offered[b])) {
                case ActionType::Raise:
                    // The size is drawn without regard to the stacks or the earlier bets; the null
                    // check below deals with an action that was not added.
                    action = p.AddRaiseNode(rangeText(),
                                            thirds ? pick(0, 3000) / 7.0 : pick(0, 30000) / 100.0);
                    break;
                case ActionType::Call:
                    action = p.AddCallNode(rangeText());
                    break;
                case ActionType::Fold:
                    action = p.AddFoldNode(rangeText());
                    break;
                case ActionType::Check:
                    action = p.AddCheckNode(rangeText());
                    break;
            }
            // An action that was not added is skipped without being counted, so a player node can
            // end up with fewer branches than planned.
            if (!action.node) continue;
            ++nodes;
            grow(action, depth + 1);
        }
    }

    std::mt19937 rng;
    bool thirds;
    int nodes = 0;
    int limit = 120;
};

}  // namespace serializationTest
