// Random legal trees built only from what the rules offer: every offered addition is accepted,
// money is conserved, stacks never go below zero except through a blind post, the eligible money
// at every showdown is at most the pot and the best-covered live player can win all of it, and
// the finished tree is valid.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backend/algorithms/bitAlgorithms.h"
#include "backend/evFe/moneyFunctions.h"
#include "backend/evFe/nodes.h"
#include "backend/evFe/orchestrator.h"
#include "backend/evFe/treeEvaluationFunctions.h"
#include "backend/evFe/treeRules.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"

namespace {

using namespace backend::evFe;

// Absolute tolerance for money: stacks and pots are sums of many random fractions, so exact
// comparison would fail on rounding alone.
constexpr double kEps = 1e-6;

// The line from the root to the node, for failure messages.
std::string describe(const TreeNode& node) {
    std::vector<std::string> steps;
    // Walks from the node up to the root, which yields the steps in reverse; the loop at the end
    // prints them from the back to restore playing order.
    for (const TreeNode* n = &node; n; n = n->GetParent()) {
        std::ostringstream text;
        if (n->GetNodeType() == NodeType::BoardCard) {
            text << "| "
                 << backend::intensiveCalculations::getCardString(
                        static_cast<const BoardCardNode*>(n)->GetCards());
        } else if (n->GetNodeType() == NodeType::Action) {
            const auto* a = static_cast<const ActionNode*>(n);
            // Indexed by the numeric value of the action type, so the order must follow raise 0,
            // call 1, fold 2, check 3.
            const char* names[] = {"raise", "call", "fold", "check"};
            text << a->GetPlayer() << " " << names[static_cast<int>(a->GetActionType())];
            if (a->GetActionType() == ActionType::Raise)
                text << " to " << static_cast<const RaiseNode*>(a)->GetRaiseTo();
            if (a->GetActionType() == ActionType::Call)
                text << " to " << static_cast<const CallNode*>(a)->GetCallTo();
        } else {
            // Root, player and showdown nodes add no text; the loop still moves on to the parent.
            continue;
        }
        steps.push_back(text.str());
    }
    std::string line;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) line += *it + "; ";
    return line;
}

// Plays out one random hand tree per seed. The constructor draws the table, build posts the
// blinds, and grow then extends each line recursively until a showdown, checking the money at the
// nodes it adds. Every draw comes from the one generator, so a seed is enough to repeat a failing
// tree with the same standard library, and an added or moved draw changes every tree that follows.
class RandomBuilder {
public:
    RandomBuilder(unsigned seed) : rng(seed) {
        // 0.3 is less than the small blind and both 0.3 and 0.7 are less than the big blind, so
        // some tables start with a post larger than the stack.
        const double choices[] = {0.3, 0.7, 1.0, 1.5, 3.0, 10.0, 37.5, 100.0, 250.0};
        const int players = std::uniform_int_distribution<int>(2, 6)(rng);
        for (int p = 0; p < players; ++p)
            stacks.push_back(choices[std::uniform_int_distribution<int>(0, 8)(rng)]);
        pot = std::uniform_int_distribution<int>(0, 1)(rng) ? 0.0 : 2.0;
        orchestrator = std::make_unique<Orchestrator>(0.5, 1.0, players, pot, "$");
        orchestrator->SetInitialPlayerStackSizes(stacks);
        // Base ranges start out empty, so each seat is given every hand before any action takes
        // its share.
        for (auto& rangeTree : orchestrator->rangeTrees)
            backend::range::HandRangeStringManipulator(
                backend::range::getRootsFirstChildAsRangeNode(rangeTree)->GetRange())
                .SetRangeByUserString("random");
    }

    RootNode& root() { return *orchestrator->tree.GetRoot(); }

    // Builds the whole tree; failures are reported through gtest with the seed's context.
    void build() {
        OrchestratorNode root = orchestrator->GetRootNode();
        // Seat 0 posts 0.5 and seat 1 posts 1.0 as raises. The random growth begins after them,
        // since the posts are fixed and not offered choices.
        OrchestratorNode small = expectOk(root.AddPlayerNode(0).AddRaiseNode("random", 0.5));
        OrchestratorNode big = expectOk(small.AddPlayerNode(1).AddRaiseNode("random", 1.0));
        check(*small.node);
        check(*big.node);
        grow(big, 0);
        // Judges the finished tree as a whole, in addition to the checks made on single nodes
        // while it grew.
        const auto result = treeRules::isTreeValid(*orchestrator->tree.GetRoot());
        EXPECT_TRUE(result.valid) << context() << result.error;
    }

    std::string context() const {
        std::ostringstream text;
        text << "stacks";
        for (double s : stacks) text << " " << s;
        text << ", pot " << pot << ": ";
        return text.str();
    }

    // Goes up once per expectOk call and serves as the budget that keeps grow small. It is not the
    // exact size of the tree: each blind post counts once although it adds a player node and a
    // raise.
    int nodes = 0;

private:
    OrchestratorNode expectOk(OrchestratorNode handle) {
        // A non-fatal expectation, so the handle still comes back and grow can leave the line when
        // its node is null.
        EXPECT_NE(handle.node, nullptr) << context() << "refused with status " << handle.status;
        ++nodes;
        return handle;
    }

    // Money at a node.
    void check(const TreeNode& node) {
        const int n = static_cast<int>(stacks.size());
        // The pot plus all stacks must equal what the table started with. With stacks 0.3 and 100
        // and a pot of 2, that is 102.3; after the small blind the pot is 2.5 and the stacks are
        // -0.2 and 100, again 102.3.
        double total = getPotSizeAtNode(node);
        for (int p = 0; p < n; ++p) {
            const double stack = getStackSizeAtNode(p, node);
            total += stack;
            const double blind = p == 0 ? 0.5 : (p == 1 ? 1.0 : 0.0);
            // With a stack of 0.3 the small blind leaves -0.2, which is 0.3 - 0.5. A negative
            // stack of any other size means that some later action took chips the player did not
            // have.
            if (stack < -kEps) {  // only a post of more than he had, by exactly that deficit
                EXPECT_NEAR(stack, stacks[p] - blind, kEps) << context() << "player " << p;
            }
        }
        double start = pot;
        for (double s : stacks) start += s;
        EXPECT_NEAR(total, start, kEps) << context() << "money not conserved";
    }

    // Runs on the node above the showdown, before the showdown node is added, since the money is
    // settled by then.
    void checkShowdown(const TreeNode& parent) {
        const int n = static_cast<int>(stacks.size());
        const double potHere = getPotSizeAtNode(parent);
        double best = 0.0;
        int live = 0;
        for (int p = 0; p < n; ++p) {
            const double eligible = getEligibleMoney(p, parent);
            EXPECT_LE(eligible, potHere + kEps) << context() << "player " << p;
            EXPECT_GE(eligible, -kEps) << context();
            // A folded player must be eligible for exactly nothing, so no tolerance is used, and
            // he does not count as live.
            if (hasPlayerFolded(p, parent)) {
                EXPECT_EQ(eligible, 0.0) << context();
                continue;
            }
            ++live;
            best = std::max(best, eligible);
        }
        // One live player is enough, because a line also ends when everyone else has folded.
        EXPECT_GE(live, 1) << context();
        // If even the largest share fell short of the pot, the rest could be won by nobody; a
        // share above the pot is caught in the loop.
        EXPECT_NEAR(best, potHere, kEps)
            << context() << "nobody can win the whole pot: " << describe(parent);
    }

    // Gives two counts at once: live players through the reference, and those who still have chips
    // as the result. Stacks up to the tolerance count as empty, which covers rounding remains and
    // negative stacks.
    int liveWithChips(const TreeNode& node, int& live) const {
        int withChips = 0;
        live = 0;
        for (int p = 0; p < static_cast<int>(stacks.size()); ++p) {
            if (hasPlayerFolded(p, node)) continue;
            ++live;
            if (getStackSizeAtNode(p, node) > treeRules::kTolerance) ++withChips;
        }
        return withChips;
    }

    // The nearest board-card node is enough because its mask holds the earlier cards too. With no
    // such node above, the count and the mask are both 0.
    int boardCount(const TreeNode& node, std::uint64_t& cards) const {
        for (const TreeNode* n = &node; n; n = n->GetParent())
            if (n->GetNodeType() == NodeType::BoardCard) {
                cards = static_cast<const BoardCardNode*>(n)->GetCards();
                return static_cast<const BoardCardNode*>(n)->GetNumberOfBoardCards();
            }
        cards = 0;
        return 0;
    }

    // Keeps the cards already on the board and draws further ones until count is reached, so the
    // new board always contains the old one. From a flop with count 4, three cards stay and one is
    // drawn.
    std::string moreCards(std::uint64_t cards, int count) {
        std::string text = backend::intensiveCalculations::getCardString(cards);
        while (backend::algorithms::getNumberOfSetBits(cards) < count) {
            const std::uint64_t card = std::uint64_t{1}
                                       << std::uniform_int_distribution<int>(0, 51)(rng);
            // A card that is already there is drawn again. At most five of 52 bits are ever set,
            // so repeats are rare and the loop ends quickly.
            if (cards & card) continue;
            cards |= card;
            text += backend::intensiveCalculations::getCardString(card);
        }
        return text;
    }

    // Continues the line below an action or board-card node.
    void grow(OrchestratorNode at, int depth) {
        const auto toAct = treeRules::getPlayerToActAndAllowedActions(*at.node);
        // -1 means the betting round is over, so the line goes on with the next board card or ends
        // in a showdown.
        if (toAct.first == -1) {
            int live = 0;
            liveWithChips(*at.node, live);
            std::uint64_t cards = 0;
            const int count = boardCount(*at.node, cards);
            // Further cards need at least two live players and a board that is not full. Once the
            // budget of 400 is used up the line goes straight to the showdown, even with an
            // incomplete board.
            if (live >= 2 && count < 5 && nodes < 400) {
                // From 0 the board jumps to 3, then goes to 4 and 5.
                const int next = count == 0 ? 3 : count + 1;
                OrchestratorNode board = expectOk(
                    OrchestratorNode(at).AddBoardCardNode(moreCards(cards, next), "", next));
                if (!board.node) return;
                check(*board.node);
                // The depth is passed on unchanged because it counts actions, not cards.
                grow(board, depth);
                return;
            }
            // Must come before the showdown node is appended, as it examines the state that node
            // will share out.
            checkShowdown(*at.node);
            expectOk(OrchestratorNode(at).AddEquityEvaluationNode());
            return;
        }
        OrchestratorNode player = expectOk(OrchestratorNode(at).AddPlayerNode(toAct.first));
        if (!player.node) return;
        // A copy, because the offered actions are shuffled and regrouped below.
        std::vector<int> offered = toAct.second;
        std::shuffle(offered.begin(), offered.end(), rng);
        // Deep lines take one action; shallow ones branch into up to two.
        const std::size_t branches =
            std::min<std::size_t>(offered.size(), depth < 3 && nodes < 200 ? 2 : 1);
        // Lines this deep take one action, the first in the list. Moving raises to the back means
        // one is chosen only when nothing else is offered, and the partition is stable, so the
        // random order of the others is kept.
        if (depth > 10) {
            // Long raising wars end: prefer anything but a raise.
            std::stable_partition(offered.begin(), offered.end(),
                                  [](int a) { return a != static_cast<int>(ActionType::Raise); });
        }
        // One action takes every hand; two split them into pairs and suited hands, and offsuit
        // hands.
        static const std::string kSuitedAndPairs =
            "22+,A2s+,K2s+,Q2s+,J2s+,T2s+,92s+,82s+,72s+,62s+,52s+,42s+,32s";
        static const std::string kOffsuit =
            "A2o+,K2o+,Q2o+,J2o+,T2o+,92o+,82o+,72o+,62o+,52o+,42o+,32o";
        // The two ranges share no hand and together make up the whole deck: 78 pairs and 312
        // suited hands, then 936 offsuit ones, 1326 in all. Being disjoint, the second action
        // takes nothing from the first.
        for (std::size_t b = 0; b < branches; ++b) {
            const std::string range =
                branches == 1 ? "random" : (b == 0 ? kSuitedAndPairs : kOffsuit);
            OrchestratorNode action;
            switch (static_cast<ActionType>(offered[b])) {
                case ActionType::Raise: {
                    // Drawn without regard to the minimum raise or the stack, so some sizes lie
                    // below the one or above the other; an offered raise must be accepted all the
                    // same.
                    const double sizeTo = std::uniform_real_distribution<double>(0.0, 60.0)(rng);
                    action = expectOk(OrchestratorNode(player).AddRaiseNode(range, sizeTo));
                    break;
                }
                case ActionType::Call:
                    action = expectOk(OrchestratorNode(player).AddCallNode(range));
                    break;
                case ActionType::Fold:
                    action = expectOk(OrchestratorNode(player).AddFoldNode(range));
                    break;
                case ActionType::Check:
                    action = expectOk(OrchestratorNode(player).AddCheckNode(range));
                    break;
            }
            // The refusal is already recorded, so this branch and its remaining siblings are given
            // up.
            if (!action.node) return;
            check(*action.node);
            grow(action, depth + 1);
        }
    }

    std::mt19937 rng;
    std::vector<double> stacks;
    double pot = 0.0;
    // Held by pointer because the number of players is known only after the first draw, and an
    // orchestrator can be neither copied nor moved into place later.
    std::unique_ptr<Orchestrator> orchestrator;
};

TEST(RandomLegalBuilds, MoneyAndRulesHoldOnEveryNode) {
    int totalNodes = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        RandomBuilder builder(seed);
        builder.build();
        totalNodes += builder.nodes;
        // Stops at the first failing seed, so that the log shows one reproducible case and not
        // hundreds of follow-up failures.
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << seed << " " << builder.context();
            return;
        }
    }
    // Guards against builds that end at once and check almost nothing: 400 seeds must average more
    // than 25 counted additions.
    EXPECT_GT(totalNodes, 10000);
}

// The pot a node's players share between them: what lay in the pot before its own action.
double potBefore(const TreeNode& node) {
    // An action's own chips are left out, since expected values are measured from the moment
    // before it. A showdown takes its parent's pot.
    if (node.GetNodeType() == NodeType::Action)
        return static_cast<const ActionNode&>(node).GetPotSizeBefore();
    if (node.GetNodeType() == NodeType::EquityEvaluation)
        return getPotSizeAtNode(*node.GetParent());
    return getPotSizeAtNode(node);
}

// Every node that samples reached: the players' expected values add up to that pot.
int checkExpectedValueSums(const TreeNode& node, const std::string& context) {
    int checked = 0;
    // A total of 0 means no sample came through here, so there are no values to add up. Its
    // children are still visited.
    if (node.GetStoredEquityEvaluations().total > 0.0) {
        double sum = 0.0;
        for (double ev : node.GetStoredExpectedValues()) sum += ev;
        // The tolerance grows with the pot, because the rounding error of the sum does: a pot of
        // 99 allows 0.0001.
        EXPECT_NEAR(sum, potBefore(node), 1e-6 * (1.0 + potBefore(node)))
            << context << describe(node);
        ++checked;
    }
    for (const auto& child : node.GetChildren()) checked += checkExpectedValueSums(*child, context);
    return checked;
}

TEST(RandomLegalBuilds, ExpectedValuesAtEveryReachedNodeAddUpToThePotBeforeIt) {
    int checked = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        RandomBuilder builder(seed);
        builder.build();
        // Nothing sets this flag, so the evaluation is not cut short from outside and the sample
        // budget decides the amount of work.
        std::atomic<bool> stop{false};
        backend::evFe::treeEvaluationFunctions::EvaluationOptions options;
        options.seed = seed;
        options.sampleBudget = 3000;
        backend::evFe::treeEvaluationFunctions::evaluateTreeWithMonteCarlo(
            builder.root(), [](void*) {}, stop, options);
        checked += checkExpectedValueSums(builder.root(), builder.context());
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << seed;
            return;
        }
    }
    // Unreached nodes are skipped silently, so this makes sure that enough sums were really
    // compared over the 60 trees.
    EXPECT_GT(checked, 1000);
}

}  // namespace
