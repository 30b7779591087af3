#pragma once

// The drivers' working form of a tree: the nodes flattened into an array with each range used at
// a decision turned into a table of 1326 hand weights, the showdown of one sample evaluated once
// for all end nodes, and per end node an accumulator that is handed to the node before every
// update of the key figures.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "backend/evFe/nodes.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/finishingOrders/finePlayerRanks.h"
#include "backend/intensiveCalculations/weightedEquity.h"

namespace backend::range {
class HandRange;
}

namespace backend::evFe::detail {

using CardMask = std::uint64_t;
using HandWeights = std::array<std::uint16_t, backend::intensiveCalculations::kNumberOfHands>;

// Relevant boards: either every five-card board or an ascending list.
struct RelevantBoards {
    bool all = false;
    std::vector<CardMask> list;

    bool empty() const { return !all && list.empty(); }
    std::size_t size() const;
    // The boards in any order (the shared list of all boards, or the list).
    const CardMask* data() const;
};
RelevantBoards relevantBoardsOf(const TreeNode& node);

// Every five-card board, ascending (built on each call).
std::vector<unsigned long long> allBoardsAscending();

class EvaluationPlan {
public:
    struct End {
        EquityEvaluationNode* node;
        int group;  // index of the node's player order among groups()
    };

    // The end nodes' player orders must be set (InitializeEvaluation has run).
    explicit EvaluationPlan(RootNode& root);

    int numberOfPlayers() const { return players; }
    // Whether some node picks among board-card children by board and deal order; when not,
    // every sample takes the same paths whatever its board and deal order.
    bool dependsOnBoard() const { return hasChoice; }
    const std::vector<End>& ends() const { return endNodes; }
    const std::vector<std::vector<int>>& groups() const { return playerOrders; }

    // Pushes one sample from the root; sink(end index, weight) for every end node reached.
    // handIndex[p] is player p's hand index (0 to 1325), -1 for no hand.
    template <class Sink>
    void route(const int* handIndex, CardMask board, int dealOrder, double weight,
               Sink& sink) const {
        routeFrom(0, handIndex, board, dealOrder, weight, sink);
    }

private:
    enum class Kind : std::uint8_t { Pass, Choose, Player, End, Drop };
    struct Node {
        Kind kind = Kind::Drop;
        int next = -1;        // Pass: the child
        int player = -1;      // Player: the actor
        int actorTable = -1;  // Player: his range at the node; -1: none
        int first = 0;        // Player: first edge; Choose: first choice
        int count = 0;        // number of edges or choices
        int cardCount = 0;    // Choose: board cards of the first child
        int end = -1;         // End
    };
    struct Edge {
        int child;
        int table;
    };
    struct Choice {
        const std::vector<CardMask>* boards;
        int child;
    };

    int build(TreeNode& node);
    int buildChooser(TreeNode& node);
    int tableOf(const backend::range::TreeNode* rangeNode);

    template <class Sink>
    void routeFrom(int index, const int* handIndex, CardMask board, int dealOrder, double weight,
                   Sink& sink) const;
    int choose(const Node& node, CardMask board, int dealOrder) const;

    int players = 0;
    bool hasChoice = false;
    std::vector<Node> nodes;
    std::vector<Edge> edges;
    std::vector<Choice> choices;
    std::vector<HandWeights> tables;
    std::unordered_map<const backend::range::HandRange*, int> tableIndex;
    std::vector<End> endNodes;
    std::vector<std::vector<int>> playerOrders;
};

template <class Sink>
void EvaluationPlan::routeFrom(int index, const int* handIndex, CardMask board, int dealOrder,
                               double weight, Sink& sink) const {
    for (;;) {
        const Node& node = nodes[static_cast<std::size_t>(index)];
        switch (node.kind) {
            case Kind::Pass:
                index = node.next;
                continue;
            case Kind::Drop:
                return;
            case Kind::End:
                sink(node.end, weight);
                return;
            case Kind::Choose:
                index = choose(node, board, dealOrder);
                if (index < 0) return;
                continue;
            case Kind::Player: {
                const int hand = handIndex[node.player];
                if (hand < 0) return;  // weight 0 in every range
                const auto h = static_cast<std::size_t>(hand);
                int held =
                    node.actorTable >= 0 ? tables[static_cast<std::size_t>(node.actorTable)][h] : 0;
                if (held <= 0) held = 1000;
                int next = -1;
                for (int e = node.first; e < node.first + node.count; ++e) {
                    const Edge& edge = edges[static_cast<std::size_t>(e)];
                    const int w = tables[static_cast<std::size_t>(edge.table)][h];
                    if (w >= held) {
                        next = edge.child;
                        break;
                    }
                    if (w > 0)
                        routeFrom(edge.child, handIndex, board, dealOrder, weight * w / held, sink);
                }
                if (next < 0) return;
                index = next;
                continue;
            }
        }
    }
}

// The showdown of one sample, evaluated once and shared by every end node it reaches.
class Showdown {
public:
    Showdown(int numberOfPlayers, const std::vector<std::vector<int>>& groups);

    // Hand strengths of the sample and its equity outcome; the finishing-order slots of a group
    // are worked out on first use.
    void evaluate(const std::vector<CardMask>& hands, CardMask board);

    // Whether the sample counts for equity (at least two players hold a hand).
    bool counts() const { return present >= 2; }
    // The single best player, or -1 when the best strength is shared (tied() lists them).
    int winner() const { return best; }
    const std::vector<int>& tied() const { return tiedPlayers; }
    double tieShare() const { return share; }

    struct SlotShare {
        int slot;
        double share;
    };
    // The finishing-order slots of the group's positions and the share of the sample in each.
    const std::vector<SlotShare>& slots(int group);

    int slotsUsed() const { return slotCount; }

private:
    int players;
    int slotCount;
    const std::vector<std::vector<int>>& playerOrders;
    std::array<std::uint64_t, 10> strengths{};
    int present = 0;
    int best = -1;
    double share = 0.0;
    std::vector<int> tiedPlayers;
    std::vector<std::vector<SlotShare>> groupSlots;
    std::vector<char> groupReady;
    std::vector<std::uint64_t> byPosition;
    backend::intensiveCalculations::FinePlayerRanks scratch;
};

// What a driver gathers for one end node (or, over the boards of one hand combination, for all
// end nodes that the combination reaches) between two hand-overs.
struct Accumulator {
    MultiEquityEvaluation equity{};
    std::vector<double> slots;
    bool dirty = false;

    explicit Accumulator(int slotCount = 0) : slots(static_cast<std::size_t>(slotCount), 0.0) {}
    void add(const Showdown& showdown, const std::vector<Showdown::SlotShare>& slotShares,
             double weight);
    void addScaled(const MultiEquityEvaluation& otherEquity, const std::vector<double>& otherSlots,
                   double factor);
    void reset();
};

}  // namespace backend::evFe::detail
