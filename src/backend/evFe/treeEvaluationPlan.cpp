/*
 * Flattens an EV/FE tree into arrays of nodes, edges, choices and weight tables linked by index,
 * and holds the pieces that run samples through them. EvaluationPlan fills the arrays once by
 * recursion, and its choose method finds the board-card branch for a board and deal order.
 * Showdown compares the hands of a sample once and derives rank slots for each distinct player
 * order, which Accumulator adds up with the sample's weight. relevantBoardsOf finds the boards
 * worth visiting. The plan points into the tree and copies range weights, so a changed tree or
 * range needs a new plan.
 */
#include "backend/evFe/treeEvaluationPlan.h"

#include <algorithm>
#include <iterator>

#include "backend/intensiveCalculations/equityCore.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"

namespace backend::evFe::detail {

namespace ic = backend::intensiveCalculations;

// ----- Relevant boards -----

std::vector<unsigned long long> allBoardsAscending() {
    std::vector<unsigned long long> list;
    list.reserve(ic::kNumberOfAllBoards);
    // Highest card outermost: ascending mask values.
    for (int m = 4; m < ic::kNumberOfCards; ++m)
        for (int l = 3; l < m; ++l)
            for (int k = 2; k < l; ++k)
                for (int j = 1; j < k; ++j)
                    for (int i = 0; i < j; ++i)
                        list.push_back((1ULL << i) | (1ULL << j) | (1ULL << k) | (1ULL << l) |
                                       (1ULL << m));
    return list;
}

// The flag all stands for the complete set and leaves list empty, so the full set of boards is
// never copied or merged.
std::size_t RelevantBoards::size() const {
    return all ? ic::kNumberOfAllBoards : list.size();
}

const CardMask* RelevantBoards::data() const {
    return all ? ic::getAllPossibleBoards().data() : list.data();
}

// Works from the end nodes up: an end node admits every board, siblings are united, and a
// board-card node cuts the result down to its own boards. The list stays ascending throughout,
// which the set operations require.
RelevantBoards relevantBoardsOf(const TreeNode& node) {
    RelevantBoards result;
    if (node.GetNodeType() == NodeType::EquityEvaluation) {
        result.all = true;
        return result;
    }
    for (const auto& child : node.GetChildren()) {
        // Nothing can be added to the complete set, so the remaining children are skipped.
        if (result.all) break;
        RelevantBoards below = relevantBoardsOf(*child);
        if (below.all) {
            result.all = true;
            result.list.clear();
        } else if (result.list.empty()) {
            result.list = std::move(below.list);
        } else {
            // A board that several children share is kept once: {31, 55} and {47, 55} become {31,
            // 47, 55}.
            std::vector<CardMask> merged;
            merged.reserve(result.list.size() + below.list.size());
            std::set_union(result.list.begin(), result.list.end(), below.list.begin(),
                           below.list.end(), std::back_inserter(merged));
            result.list = std::move(merged);
        }
    }
    if (node.GetNodeType() != NodeType::BoardCard) return result;

    const auto& boardNode = static_cast<const BoardCardNode&>(node);
    RelevantBoards own;
    // No fixed cards and no dead cards exclude nothing, so the list need not be built.
    if (boardNode.GetCards() == 0 && boardNode.GetDeadCards() == 0) {
        own.all = true;
    } else {
        own.list = ic::getBoards(boardNode.GetCards(), boardNode.GetDeadCards(), 5).toVector();
        // set_intersection needs both sides in ascending order.
        std::sort(own.list.begin(), own.list.end());
    }
    if (result.empty() || result.all) return own;
    // This node excludes nothing, so the boards from below stand as they are.
    if (own.all) return result;
    std::vector<CardMask> common;
    std::set_intersection(result.list.begin(), result.list.end(), own.list.begin(), own.list.end(),
                          std::back_inserter(common));
    result.list = std::move(common);
    return result;
}

// ----- Plan -----

EvaluationPlan::EvaluationPlan(RootNode& root) {
    const TableProperties* table = root.GetTableProperties();
    // Without table properties there are zero seats, and every player node then ends up without
    // edges.
    players = table ? table->numberOfPlayers : 0;
    nodes.reserve(64);
    // A node takes its slot before its children are built, so the root has index 0.
    build(root);
}

// Returns the index of the weight table for a range node, or -1 when it holds no usable range.
// Tables are cached by the address of the range, so a range node and the references to it share
// one table. Weights are copied here; later edits of the range do not reach the plan.
int EvaluationPlan::tableOf(const backend::range::TreeNode* rangeNode) {
    if (rangeNode == nullptr) return -1;
    const auto type = rangeNode->GetNodeType();
    if (type != backend::range::TreeNodeType::Range &&
        type != backend::range::TreeNodeType::InternalReference)
        return -1;
    const auto target =
        backend::range::treeHelperFunctions::getRangeNodeOfRangeNodeOrRangeRefNode(*rangeNode);
    if (!target) return -1;
    const backend::range::HandRange& range = target->get().GetRange();
    const auto found = tableIndex.find(&range);
    if (found != tableIndex.end()) return found->second;

    // Hands that no positive weight names keep 0.
    HandWeights weights{};
    const backend::range::HandRangeBinaryAccessor accessor(range);
    for (const int weight : range.GetUsedWeights()) {
        if (weight <= 0) continue;
        // The table stores 16 bits, so a larger weight is capped rather than wrapped: 70000
        // becomes 65535.
        const auto stored = static_cast<std::uint16_t>(std::min(weight, 65535));
        for (const unsigned long long hand : accessor.GetHandsBinary(weight))
            weights[static_cast<std::size_t>(ic::convertBoardTypeToBinaryHand(hand))] = stored;
    }
    tables.push_back(weights);
    const int index = static_cast<int>(tables.size()) - 1;
    tableIndex.emplace(&range, index);
    return index;
}

int EvaluationPlan::buildChooser(TreeNode& node) {
    // The chooser's rule: a single child takes every sample; among two or more, the board-card
    // children that admit the board cut down to the first child's card count.
    const auto& children = node.GetChildren();
    // The slot is kept as an index because build appends to nodes and may move them; a reference
    // taken here could dangle after the recursion.
    const int index = static_cast<int>(nodes.size());
    nodes.emplace_back();
    if (children.size() == 1) {
        const int child = build(*children.front());
        nodes[static_cast<std::size_t>(index)].kind = Kind::Pass;
        nodes[static_cast<std::size_t>(index)].next = child;
        return index;
    }
    // Without a board-card child in front, the node keeps its default state.
    if (children.empty() || children.front()->GetNodeType() != NodeType::BoardCard) return index;

    // Collected locally first, since the recursion appends the choices of deeper nodes to the
    // shared array. Inserting them afterwards keeps this node's entries adjacent: if deeper nodes
    // added 3 choices, two of its own occupy 3 and 4.
    std::vector<Choice> own;
    for (const auto& child : children) {
        if (child->GetNodeType() != NodeType::BoardCard) continue;
        const auto& boardNode = static_cast<const BoardCardNode&>(*child);
        // Keeps a pointer to the board list inside the tree node, not a copy.
        own.push_back({&boardNode.GetBoards(), build(*child)});
    }
    // A reference is fine from here on, as no further node is appended.
    Node& chooser = nodes[static_cast<std::size_t>(index)];
    chooser.kind = Kind::Choose;
    chooser.first = static_cast<int>(choices.size());
    chooser.count = static_cast<int>(own.size());
    chooser.cardCount =
        static_cast<const BoardCardNode&>(*children.front()).GetNumberOfBoardCards();
    choices.insert(choices.end(), own.begin(), own.end());
    hasChoice = true;
    return index;
}

// Appends the node and everything reachable below it, and returns its index. The cases follow the
// EvaluateSample methods of the nodes, so a change of routing there has to be made here too.
int EvaluationPlan::build(TreeNode& node) {
    switch (node.GetNodeType()) {
        case NodeType::Root:
        case NodeType::BoardCard:
            return buildChooser(node);
        case NodeType::Action: {
            const auto& children = node.GetChildren();
            // An action not followed by board cards leads to its first child alone.
            if (!children.empty() && children.front()->GetNodeType() != NodeType::BoardCard) {
                const int index = static_cast<int>(nodes.size());
                nodes.emplace_back();
                const int child = build(*children.front());
                nodes[static_cast<std::size_t>(index)].kind = Kind::Pass;
                nodes[static_cast<std::size_t>(index)].next = child;
                return index;
            }
            if (children.empty()) {
                nodes.emplace_back();
                return static_cast<int>(nodes.size()) - 1;
            }
            return buildChooser(node);
        }
        case NodeType::Player: {
            const auto& playerNode = static_cast<const PlayerNode&>(node);
            const int p = playerNode.GetPlayer();
            const int index = static_cast<int>(nodes.size());
            nodes.emplace_back();
            if (p < 0 || p >= players) return index;  // a player without seat gets nothing
            // The usable children are settled before any is built, so subtrees behind the first
            // unusable one add neither nodes nor end nodes.
            std::vector<std::pair<TreeNode*, int>> usable;
            for (const auto& child : node.GetChildren()) {
                const int table = tableOf(child->GetRangeNode(p));
                if (table < 0) break;  // this child and all later ones get nothing
                usable.emplace_back(child.get(), table);
            }
            // Can be -1 when the actor has no usable range at this node, whereas the tables of the
            // edges are always valid indices.
            const int actorTable = tableOf(node.GetRangeNode(p));
            // Gathered apart for the same reason as the choices: deeper player nodes append to
            // edges during the recursion.
            std::vector<Edge> own;
            for (const auto& [child, table] : usable) own.push_back({build(*child), table});
            Node& decision = nodes[static_cast<std::size_t>(index)];
            decision.kind = Kind::Player;
            decision.player = p;
            decision.actorTable = actorTable;
            decision.first = static_cast<int>(edges.size());
            decision.count = static_cast<int>(own.size());
            edges.insert(edges.end(), own.begin(), own.end());
            return index;
        }
        case NodeType::EquityEvaluation: {
            auto& endNode = static_cast<EquityEvaluationNode&>(node);
            // The order is computed by InitializeEvaluation, which therefore has to run before the
            // plan is built.
            const std::vector<int>& order = endNode.GetPlayerOrder();
            // End nodes with equal player orders share a group, so their rank slots are worked out
            // once per sample.
            auto found = std::find(playerOrders.begin(), playerOrders.end(), order);
            int group = static_cast<int>(found - playerOrders.begin());
            if (found == playerOrders.end()) playerOrders.push_back(order);
            Node end;
            end.kind = Kind::End;
            end.end = static_cast<int>(endNodes.size());
            endNodes.push_back({&endNode, group});
            nodes.push_back(end);
            return static_cast<int>(nodes.size()) - 1;
        }
    }
    nodes.emplace_back();
    return static_cast<int>(nodes.size()) - 1;
}

// Returns the node index of the first child whose boards contain the reduced board, or -1 if none
// does.
int EvaluationPlan::choose(const Node& node, CardMask board, int dealOrder) const {
    CardMask reduced = board;
    // Two consecutive deal orders share a pair of late cards. Deal order 7 uses pair 3: a
    // four-card node drops pair[1], a three-card node drops both, so orders 6 and 7 reach the same
    // flop. Any other deal order or card count leaves the board whole.
    if (dealOrder >= 0 && dealOrder < 20) {
        const int* pair = BoardCardNodeChooser::kDealPairs[dealOrder / 2];
        if (node.cardCount == 4) {
            reduced = ic::getBoardMinusSpecificBit(board, pair[dealOrder % 2]);
        } else if (node.cardCount == 3) {
            reduced = ic::getBoardMinusTwoSpecificBits(board, pair[0], pair[1]);
        }
    }
    for (int c = node.first; c < node.first + node.count; ++c) {
        const Choice& choice = choices[static_cast<std::size_t>(c)];
        // The binary search relies on each board list being in ascending order.
        if (std::binary_search(choice.boards->begin(), choice.boards->end(), reduced))
            return choice.child;
    }
    return -1;
}

// ----- Showdown -----

Showdown::Showdown(int numberOfPlayers, const std::vector<std::vector<int>>& groups)
    : players(std::min(numberOfPlayers, 10)),
      slotCount(players >= 2 ? 1 << (players - 1) : 1),
      playerOrders(groups),
      groupSlots(groups.size()),
      groupReady(groups.size(), 0) {}

// Ranks the hands on the board and records either a sole winner or the tied players. hands must
// have an entry for each player, with 0 for a player without a hand.
void Showdown::evaluate(const std::vector<CardMask>& hands, CardMask board) {
    const auto& computed = ic::getHandStrengths(hands, board, 0, 1.0);
    present = 0;
    std::uint64_t top = 0;
    int holders = 0;
    best = -1;
    for (int i = 0; i < players; ++i) {
        const std::uint64_t s = static_cast<std::size_t>(i) < computed.size()
                                    ? computed[static_cast<std::size_t>(i)]
                                    : 0;
        strengths[static_cast<std::size_t>(i)] = s;
        if (hands[static_cast<std::size_t>(i)] != 0) ++present;
        // Strengths {5, 9, 9} set best to 1 and then raise holders to 2, which ends as best -1,
        // share 0.5 and tied players 1 and 2. A strength of 0 never wins or ties.
        if (s > top) {
            top = s;
            best = i;
            holders = 1;
        } else if (s == top && top != 0) {
            ++holders;
        }
    }
    tiedPlayers.clear();
    if (holders > 1) {
        best = -1;
        share = 1.0 / holders;
        for (int i = 0; i < players; ++i)
            if (strengths[static_cast<std::size_t>(i)] == top) tiedPlayers.push_back(i);
    }
    // Slots of the previous sample are out of date now; each group is computed again when first
    // asked for.
    std::fill(groupReady.begin(), groupReady.end(), 0);
}

// Gives the rank slots of the current sample for one player order, with the share of the sample
// that falls on each. The list is computed once per evaluate and reused by other end nodes of the
// group.
const std::vector<Showdown::SlotShare>& Showdown::slots(int group) {
    auto& list = groupSlots[static_cast<std::size_t>(group)];
    if (groupReady[static_cast<std::size_t>(group)]) return list;
    groupReady[static_cast<std::size_t>(group)] = 1;
    list.clear();
    const std::vector<int>& order = playerOrders[static_cast<std::size_t>(group)];
    const int n = static_cast<int>(std::min<std::size_t>(order.size(), 10));
    // With fewer than two positions there is no order to record, and the list stays empty.
    if (n < 2) return list;

    // Positions from the best hand to the worst; without equal strengths the order is unique.
    std::array<int, 10> ranked{};
    std::array<std::uint64_t, 10> s{};
    for (int k = 0; k < n; ++k) {
        const int player = order[static_cast<std::size_t>(k)];
        s[static_cast<std::size_t>(k)] =
            player >= 0 && player < players ? strengths[static_cast<std::size_t>(player)] : 0;
        ranked[static_cast<std::size_t>(k)] = k;
    }
    // Insertion sort for at most ten entries, strongest first; the strict comparison leaves equal
    // strengths in position order.
    for (int a = 1; a < n; ++a) {
        const int position = ranked[static_cast<std::size_t>(a)];
        int b = a - 1;
        while (b >= 0 && s[static_cast<std::size_t>(ranked[static_cast<std::size_t>(b)])] <
                             s[static_cast<std::size_t>(position)]) {
            ranked[static_cast<std::size_t>(b + 1)] = ranked[static_cast<std::size_t>(b)];
            --b;
        }
        ranked[static_cast<std::size_t>(b + 1)] = position;
    }
    // Equal strengths are neighbours after the sort, so comparing adjacent entries finds every
    // tie.
    bool tie = false;
    for (int a = 1; a < n; ++a)
        tie |= s[static_cast<std::size_t>(ranked[static_cast<std::size_t>(a)])] ==
               s[static_cast<std::size_t>(ranked[static_cast<std::size_t>(a - 1)])];
    if (!tie) {
        // Walks from best to worst and sets bit position - 1 for each new lowest position;
        // position 0 sets none. The ranking {2, 0, 1} gives slot 2 and {2, 1, 0} gives 2 + 1 = 3.
        // Lower positions have more eligible money, so a weaker hand matters only if its position
        // is below all stronger ones.
        int minimum = 99;
        int slot = 0;
        for (int a = 0; a < n; ++a) {
            const int position = ranked[static_cast<std::size_t>(a)];
            if (position < minimum) {
                if (position > 0) slot += 1 << (position - 1);
                minimum = position;
            }
        }
        list.push_back({slot, 1.0});
        return list;
    }
    // Ties spread the sample over every order of the tied positions.
    byPosition.assign(s.begin(), s.begin() + n);
    // scratch has to be all zero before this call, because AddRanks adds to what is there.
    scratch.AddRanks(byPosition, 1.0);
    // n positions use bits 0 to n - 2, so three positions fill at most slots 0 to 3.
    const int used = 1 << (n - 1);
    for (int slot = 0; slot < used; ++slot) {
        double& weight = scratch.weights[static_cast<std::size_t>(slot)];
        if (weight != 0.0) {
            list.push_back({slot, weight});
            // Cleared while being read, so the next tie starts from zero without wiping the whole
            // array.
            weight = 0.0;
        }
    }
    return list;
}

// ----- Accumulator -----

void Accumulator::add(const Showdown& showdown, const std::vector<Showdown::SlotShare>& slotShares,
                      double weight) {
    // Marks the accumulator as holding something since the last reset.
    dirty = true;
    if (showdown.counts()) {
        equity.total += weight;
        if (showdown.winner() >= 0) {
            equity.wins[showdown.winner()] += weight;
        } else {
            // The total gets the full weight once, while each tied player gets a part: weight 0.6
            // with three tied adds 0.2 to each.
            const double tieWeight = weight * showdown.tieShare();
            for (const int player : showdown.tied()) equity.ties[player] += tieWeight;
        }
    }
    // Slots are added whether or not the showdown counts towards the equity.
    for (const auto& entry : slotShares)
        slots[static_cast<std::size_t>(entry.slot)] += weight * entry.share;
}

// Adds sums gathered elsewhere, multiplied by factor. The slots must refer to the same player
// order as this accumulator's; excess slots on either side are ignored.
void Accumulator::addScaled(const MultiEquityEvaluation& otherEquity,
                            const std::vector<double>& otherSlots, double factor) {
    dirty = true;
    equity.total += otherEquity.total * factor;
    for (int i = 0; i < 10; ++i) {
        equity.wins[i] += otherEquity.wins[i] * factor;
        equity.ties[i] += otherEquity.ties[i] * factor;
    }
    const std::size_t count = std::min(slots.size(), otherSlots.size());
    for (std::size_t s = 0; s < count; ++s) slots[s] += otherSlots[s] * factor;
}

// Zeroes the slots in place, so their number stays what add and addScaled rely on.
void Accumulator::reset() {
    equity = MultiEquityEvaluation{};
    std::fill(slots.begin(), slots.end(), 0.0);
    dirty = false;
}

}  // namespace backend::evFe::detail
