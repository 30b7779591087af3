// The nodes' part of the tree evaluation: resetting the accumulators, pushing single samples down
// the tree and computing the key figures from the end nodes up.

#include <algorithm>
#include <numeric>

#include "backend/evFe/fineRankEvaluationFunctions.h"
#include "backend/evFe/moneyFunctions.h"
#include "backend/evFe/nodes.h"
#include "backend/evFe/treeEvaluationFunctions.h"
#include "backend/intensiveCalculations/equityCore.h"
#include "backend/range/tree/treeHelperFunctions.h"
#include "backend/range/tree/treeRangeNode.h"

namespace backend::evFe {

namespace {

using backend::intensiveCalculations::FinePlayerRanks;

// Adds the total and all ten win and tie entries scaled by factor; entries beyond the actual
// number of players are added as well, so no player count is needed.
void addEquity(MultiEquityEvaluation& sum, const MultiEquityEvaluation& add, double factor = 1.0) {
    sum.total += add.total * factor;
    for (int i = 0; i < 10; ++i) {
        sum.wins[i] += add.wins[i] * factor;
        sum.ties[i] += add.ties[i] * factor;
    }
}

// Routes a sample below a root, action or board-card node to the child its chooser names.
void forwardThroughChooser(const BoardCardNodeChooser& chooser,
                           const std::vector<unsigned long long>& hands,
                           const unsigned long long& board, const unsigned long long& deadCards,
                           double weight, int dealOrder) {
    // Without a matching child the sample ends here and adds to no total below.
    if (TreeNode* child = chooser.SelectChild(board, dealOrder))
        child->EvaluateSample(hands, board, deadCards, weight, dealOrder);
}

}  // namespace

// ----- Initialisation -----

void TreeNode::InitializeEvaluation() {
    // Only hands the reset down to the end nodes, whose override clears the accumulators; key
    // figures computed from children stay until UpdateKeyFigures overwrites them.
    for (const auto& child : children) child->InitializeEvaluation();
}

// Clears the sums and fixes the order in which players map to rank positions. It has to run before
// the first sample, because EvaluateSample and UpdateKeyFigures both index by playerOrder.
void EquityEvaluationNode::InitializeEvaluation() {
    equityEvaluations = MultiEquityEvaluation{};
    finePlayerRanks = FinePlayerRanks();
    const int n = numberOfPlayers();
    std::vector<double> money(static_cast<std::size_t>(std::max(0, n)), 0.0);
    for (int i = 0; i < n; ++i)
        money[static_cast<std::size_t>(i)] = parent ? getEligibleMoney(i, *parent) : 0.0;
    playerOrder.resize(money.size());
    std::iota(playerOrder.begin(), playerOrder.end(), 0);
    // Most eligible money first; equal amounts keep the seat order. Money {50, 100, 100} gives the
    // order {1, 2, 0}.
    std::stable_sort(playerOrder.begin(), playerOrder.end(), [&money](int a, int b) {
        return money[static_cast<std::size_t>(a)] > money[static_cast<std::size_t>(b)];
    });
}

// Adds showdowns gathered outside the node on top of its sums. The equity is indexed by player,
// but the slot weights refer to positions in playerOrder, so they must have been gathered with
// this node's order.
void EquityEvaluationNode::AddShowdowns(const MultiEquityEvaluation& equity,
                                        const std::vector<double>& slotWeights) {
    addEquity(equityEvaluations, equity);
    const std::size_t slots = std::min(slotWeights.size(), finePlayerRanks.weights.size());
    for (std::size_t s = 0; s < slots; ++s) finePlayerRanks.weights[s] += slotWeights[s];
}

// ----- Downward pass -----

void RootNode::EvaluateSample(const std::vector<unsigned long long>& hands,
                              const unsigned long long& board, const unsigned long long& deadCards,
                              double weight, int dealOrder) {
    forwardThroughChooser(chooser, hands, board, deadCards, weight, dealOrder);
}

void BoardCardNode::EvaluateSample(const std::vector<unsigned long long>& hands,
                                   const unsigned long long& board,
                                   const unsigned long long& deadCards, double weight,
                                   int dealOrder) {
    forwardThroughChooser(chooser, hands, board, deadCards, weight, dealOrder);
}

void ActionNode::EvaluateSample(const std::vector<unsigned long long>& hands,
                                const unsigned long long& board,
                                const unsigned long long& deadCards, double weight, int dealOrder) {
    if (children.empty()) return;
    // The first child decides for all: board-card children need the chooser, while any other child
    // takes the sample directly and its siblings are not visited.
    if (children.front()->GetNodeType() == NodeType::BoardCard) {
        forwardThroughChooser(chooser, hands, board, deadCards, weight, dealOrder);
        return;
    }
    children.front()->EvaluateSample(hands, board, deadCards, weight, dealOrder);
}

// Splits the sample among the actions by the actor's hand weight in each child's range. Children
// are visited in order and the loop can end early, so their order matters.
void PlayerNode::EvaluateSample(const std::vector<unsigned long long>& hands,
                                const unsigned long long& board,
                                const unsigned long long& deadCards, double weight, int dealOrder) {
    const unsigned long long hand = player >= 0 && static_cast<std::size_t>(player) < hands.size()
                                        ? hands[static_cast<std::size_t>(player)]
                                        : 0;
    // The hand's weight in the actor's range at this node: each action takes the share w / v of
    // the sample, so a player's action shares add up to one whatever weight the deal gave.
    int held = treeEvaluationFunctions::getWeightOfHandInRangeNode(GetRangeNode(player), hand);
    // Covers both -1 (no usable range node) and 0 (hand not in the range), and keeps the divisor
    // below positive.
    if (held <= 0) held = backend::range::HandRange::FULL_WEIGHT_NUMBER;
    for (const auto& child : children) {
        const int w =
            treeEvaluationFunctions::getWeightOfHandInRangeNode(child->GetRangeNode(player), hand);
        if (w < 0) return;  // no usable range node: this child and all later ones get nothing
        // A child that holds the hand's whole weight takes the sample undivided, and later
        // children are not asked.
        if (w >= held) {
            child->EvaluateSample(hands, board, deadCards, weight, dealOrder);
            return;
        }
        // With 800 held and children at 200 and 600, a sample of weight 1 passes on 0.25 and 0.75.
        if (w > 0) child->EvaluateSample(hands, board, deadCards, weight * w / held, dealOrder);
    }
}

// Adds one showdown twice: to the equity by player, and to the fine ranks by position in
// playerOrder.
void EquityEvaluationNode::EvaluateSample(const std::vector<unsigned long long>& hands,
                                          const unsigned long long& board,
                                          const unsigned long long& deadCards, double weight,
                                          int /*dealOrder*/) {
    namespace ic = backend::intensiveCalculations;
    // The buffers keep their capacity between samples, which saves an allocation per call; assign
    // replaces the whole content, and each thread has its own pair.
    thread_local std::vector<ic::CardMask> inPlayerOrder;
    thread_local std::vector<ic::CardMask> byPosition;
    inPlayerOrder.assign(hands.begin(), hands.end());
    ic::getEquityCore(inPlayerOrder, board, deadCards, weight, equityEvaluations);
    // Position k must belong to the same player as money[k] in UpdateKeyFigures, otherwise the
    // ranks would be paid out to the wrong player. A player without a hand gets 0.
    byPosition.assign(playerOrder.size(), 0);
    for (std::size_t k = 0; k < playerOrder.size(); ++k) {
        const auto player = static_cast<std::size_t>(playerOrder[k]);
        byPosition[k] = player < hands.size() ? hands[player] : 0;
    }
    const auto& strengths = ic::getHandStrengths(byPosition, board, deadCards, weight);
    finePlayerRanks.AddRanks(strengths, weight);
}

// ----- Upward pass -----

std::pair<MultiEquityEvaluation, std::vector<double>> TreeNode::getEquityAndEVForMultipleChildren()
    const {
    MultiEquityEvaluation sum{};
    std::vector<double> ev(static_cast<std::size_t>(std::max(0, numberOfPlayers())), 0.0);
    for (const auto& child : children) {
        // The child goes first: its total and expected values are read only after its own subtree
        // is up to date.
        child->UpdateKeyFigures();
        addEquity(sum, child->equityEvaluations);
    }
    // The mean of the children's EVs weighted by the sample weight that reached each child; a
    // child that no weight reached takes no part, and a node that none reached keeps zeros.
    if (sum.total > 0.0) {
        for (const auto& child : children) {
            // Child totals of 30 and 10 with expected values 8 and 4 give shares 0.75 and 0.25, so
            // 6 + 1 = 7.
            const double share = child->equityEvaluations.total / sum.total;
            if (!(share > 0.0)) continue;
            const std::size_t count = std::min(ev.size(), child->expectedValues.size());
            for (std::size_t i = 0; i < count; ++i) ev[i] += child->expectedValues[i] * share;
        }
    }
    return {sum, ev};
}

void RootNode::UpdateKeyFigures() {
    std::tie(equityEvaluations, expectedValues) = getEquityAndEVForMultipleChildren();
}

void PlayerNode::UpdateKeyFigures() {
    std::tie(equityEvaluations, expectedValues) = getEquityAndEVForMultipleChildren();
}

void BoardCardNode::UpdateKeyFigures() {
    std::tie(equityEvaluations, expectedValues) = getEquityAndEVForMultipleChildren();
}

// The values from below hold what each player gets back; here the actor's entry alone is reduced
// by what this action costs. Each node takes off only its own step, so earlier bets are charged
// further up.
void ActionNode::UpdateKeyFigures() {
    std::tie(equityEvaluations, expectedValues) = getEquityAndEVForMultipleChildren();
    if (player < 0 || static_cast<std::size_t>(player) >= expectedValues.size()) return;
    double& actor = expectedValues[static_cast<std::size_t>(player)];
    switch (GetActionType()) {
        case ActionType::Fold:
            // A folded hand gets nothing back, whatever came from below; calls and raises made
            // earlier are still taken off by their own nodes above.
            actor = 0.0;
            break;
        case ActionType::Call:
            // A node that no sample reached keeps its zeros.
            if (equityEvaluations.total > 0.0 && parent) actor -= getCallBy(player, *parent);
            break;
        case ActionType::Raise:
            if (equityEvaluations.total > 0.0 && parent) {
                // The cost is the new level less what the actor has already put in: a previous
                // level of 100, a raise by 200 and 50 invested make 300 - 50 = 250.
                const double raiseTo = getFirstParentRaiseTo(*parent).second +
                                       static_cast<const RaiseNode&>(*this).GetRaiseBy();
                actor -= raiseTo - getFirstParentInvestment(player, *parent).second;
            }
            break;
        case ActionType::Check:
            break;
    }
}

// Turns the gathered ranks into money. The amounts are read again from the tree in the order fixed
// by InitializeEvaluation, so that order fits only while the tree is unchanged. The equity needs
// no step here, since samples add to it directly.
void EquityEvaluationNode::UpdateKeyFigures() {
    std::vector<double> money(playerOrder.size(), 0.0);
    for (std::size_t k = 0; k < playerOrder.size(); ++k)
        money[k] = parent ? getEligibleMoney(playerOrder[k], *parent) : 0.0;
    const std::vector<double> shares =
        fineRankEvaluationFunctions::getExpectedValuesFromFineRanks(finePlayerRanks, money);
    // Shares come back by position and are written back by player; a player without a share keeps
    // zero.
    expectedValues.assign(static_cast<std::size_t>(std::max(0, numberOfPlayers())), 0.0);
    for (std::size_t k = 0; k < playerOrder.size() && k < shares.size(); ++k) {
        const auto player = static_cast<std::size_t>(playerOrder[k]);
        if (player < expectedValues.size()) expectedValues[player] = shares[k];
    }
}

}  // namespace backend::evFe
