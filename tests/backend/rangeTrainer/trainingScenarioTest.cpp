/*
 * Checks how a training scenario is named, copied, expanded into variations and judged playable.
 * Most scenarios come from scenarioWith, whose AA raise range satisfies the rule that some
 * reaction range must hold a hand, so that seats and actions decide the result. IsPossible is
 * tested against a table of telling spots and against roundReachesHero, an independent simulation
 * of a betting round. Later tests resolve ANY seats by number and at random, then edit the
 * reaction tree. The seed source outlives a scenario, so the test that replaces it also clears it.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <stdexcept>
#include <utility>

#include "backend/range/tree/treeBuilder.h"
#include "backend/rangeTrainer/trainerTestSupport.h"

namespace {

using namespace trainerTest;
using backend::range::HandRange;
using backend::range::Tree;
using backend::range::TreeRangeNode;

// Both directions use the same table, so a name changed on one side only fails here. Reading is
// exact: wrong case, a trailing space or newline and digits are refused.
TEST(TrainerNames, EveryValueRoundTripsAndOnlyExactNamesRead) {
    const std::array<std::pair<Position, const char*>, 7> seats{
        {{UTG, "UTG"}, {MP, "MP"}, {CO, "CO"}, {BTN, "BTN"}, {SB, "SB"}, {BB, "BB"}, {ANY, "ANY"}}};
    for (const auto& [seat, name] : seats) {
        EXPECT_EQ(nameOf(seat), name);
        EXPECT_EQ(positionFromName(name), seat);
    }
    const std::array<std::pair<Action, const char*>, 5> actions{
        {{BLIND, "BLIND"}, {CHECK, "CHECK"}, {RAISE, "RAISE"}, {CALL, "CALL"}, {FOLD, "FOLD"}}};
    for (const auto& [action, name] : actions) {
        EXPECT_EQ(nameOf(action), name);
        EXPECT_EQ(actionFromName(name), action);
    }
    EXPECT_EQ(nameOf(static_cast<Position>(7)), "");
    EXPECT_EQ(nameOf(static_cast<Position>(-1)), "");
    EXPECT_EQ(nameOf(static_cast<Action>(5)), "");
    for (const char* other : {"any", "Utg", "UTG ", "", "BUTTON", "6"}) {
        EXPECT_FALSE(positionFromName(other)) << other;
    }
    for (const char* other : {"raise", "Call", "", "FOLD\n", "2"}) {
        EXPECT_FALSE(actionFromName(other)) << other;
    }
}

// SB with no earlier action is a spot that IsPossible accepts in the table below. It is refused
// here because all three reaction ranges are empty.
TEST(TrainingScenario, FreshScenarioHasNamedEmptyReactionsAndIsNotPossible) {
    const TrainingScenario scenario;
    EXPECT_EQ(scenario.position, SB);
    EXPECT_TRUE(scenario.identifier.empty());
    const TreeRangeNode* parent =
        backend::range::getRootsFirstChildAsRangeNode(scenario.reactionRangeTree);
    EXPECT_EQ(parent->GetName(), "Parent Range");
    EXPECT_TRUE(parent->IsExclusive());
    // 52 * 51 / 2 = 1326 two-card hands, so the parent starts as the full range.
    EXPECT_DOUBLE_EQ(parent->GetRange().GetCombinations(), 1326.0);
    ASSERT_EQ(parent->GetChildren().size(), 3u);
    const std::array<const char*, 3> names{"RAISE", "CALL", "FOLD"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(scenario.GetReactionRangeNode(i)->GetName(), names[i]);
        EXPECT_TRUE(scenario.GetReactionRangeNode(i)->GetRange().IsEmpty());
    }
    EXPECT_EQ(scenario.GetReactionRangeNode(3), nullptr);
    EXPECT_EQ(scenario.actionForReactionRangeIndex, (std::vector<Action>{RAISE, CALL, FOLD}));
    EXPECT_EQ(scenario.GetRangeNodeToTrain()->GetName(), "range to train");
    EXPECT_DOUBLE_EQ(scenario.GetRangeNodeToTrain()->GetRange().GetCombinations(), 1326.0);
    EXPECT_TRUE(scenario.AllReactionRangesEmpty());
    EXPECT_FALSE(scenario.IsPossible());
    EXPECT_EQ(scenario.GetVariationCount(), 1);
}

// Nodes are reached through pointers, so a shallow copy would let an edit of the copy reach the
// original. Different node addresses show that the trees are separate.
TEST(TrainingScenario, CopyIsDeep) {
    TrainingScenario original = scenarioWith(BTN, {act(CO, RAISE, 2.5)});
    TrainingScenario copy(original);
    setRange(copy.GetReactionRangeNode(0)->GetRange(), "KK");
    EXPECT_EQ(original.GetReactionRangeNode(0)->GetRange().GetCombinations(), 6.0);
    EXPECT_NE(copy.GetReactionRangeNode(0), original.GetReactionRangeNode(0));
}

struct PossibleCase {
    const char* name;
    std::vector<PlayerAction> actions;
    Position hero;
    bool possible;
};

// After UTG raises, MP folds and CO raises, the seats behind fold and the turn returns to UTG, so
// hero UTG is possible while MP is not. With no actions, hero BB is not possible because five
// folds end the hand first.
TEST(TrainingScenario, IsPossibleTellingCases) {
    const std::vector<PossibleCase> cases{
        {"none, BB", {}, BB, false},
        {"none, SB", {}, SB, true},
        {"none, UTG", {}, UTG, true},
        {"CO raise, BTN", {act(CO, RAISE, 2.5)}, BTN, true},
        {"CO raise, UTG passed", {act(CO, RAISE, 2.5)}, UTG, false},
        {"CO raise BTN call, BB", {act(CO, RAISE, 2.5), act(BTN, CALL)}, BB, true},
        {"CO raise BTN call, CO closed", {act(CO, RAISE, 2.5), act(BTN, CALL)}, CO, false},
        {"UTG raise CO raise, UTG reopened", {act(UTG, RAISE, 2), act(CO, RAISE, 7)}, UTG, true},
        {"UTG raise CO raise, MP passed", {act(UTG, RAISE, 2), act(CO, RAISE, 7)}, MP, false},
        {"CO raise UTG call, UTG passed", {act(CO, RAISE, 2), act(UTG, CALL)}, BB, false},
        {"UTG limp, BB option", {act(UTG, CALL)}, BB, true},
        {"UTG raise, everyone folds back", {act(UTG, RAISE, 2)}, UTG, false},
        {"hero ANY", {act(CO, RAISE, 2)}, ANY, false},
        {"first actor ANY", {act(ANY, RAISE, 2)}, BTN, false},
        {"second actor ANY", {act(UTG, RAISE, 2), act(ANY, CALL)}, BB, false},
        {"third actor ANY never met",
         {act(UTG, RAISE, 2), act(MP, CALL), act(ANY, CALL)},
         BB,
         false},
    };
    // An ANY seat, whether the hero or among the actions, makes these rows impossible; a variation
    // has to put a real seat there first.
    for (const PossibleCase& c : cases) {
        EXPECT_EQ(scenarioWith(c.hero, c.actions).IsPossible(), c.possible) << c.name;
    }
}

TEST(TrainingScenario, EmptyOrMissingReactionsAreNeverPossible) {
    TrainingScenario empty;
    for (int hero = UTG; hero <= BB; ++hero) {
        empty.position = static_cast<Position>(hero);
        EXPECT_FALSE(empty.IsPossible());
    }
    // More listed reactions than reaction ranges: the missing ones read as empty.
    TrainingScenario longer = scenarioWith(UTG, {});
    // Six reactions for three ranges leave indexes 3 to 5 without a range. The AA in range 0 is
    // enough to keep the scenario possible.
    longer.actionForReactionRangeIndex = {CALL, CALL, CALL, RAISE, FOLD, CHECK};
    EXPECT_FALSE(longer.AllReactionRangesEmpty());
    EXPECT_TRUE(longer.IsPossible());
    setRange(longer.GetReactionRangeNode(0)->GetRange(), "");
    EXPECT_TRUE(longer.AllReactionRangesEmpty());
    EXPECT_FALSE(longer.IsPossible());
    // A reaction tree without a parent range.
    TrainingScenario bare = scenarioWith(UTG, {});
    // With no parent node the lookup has to end in null and IsPossible in false.
    bare.reactionRangeTree = Tree();
    EXPECT_EQ(bare.GetReactionRangeNode(0), nullptr);
    EXPECT_FALSE(bare.IsPossible());
}

// A six-handed preflop round turn by turn: the seats act in orbit order; an unlisted seat
// folds at its turn; a raise gives every other live seat one more turn; the hand ends when all
// others have folded. The spot occurs when, after the listed actions in order, the hero is the
// next to act.
bool roundReachesHero(Position hero, const std::vector<PlayerAction>& actions) {
    // live marks the seats that have not folded, toAct those that still owe a decision. Each pass
    // of the loop plays an action, folds a seat or returns, so the loop ends.
    std::array<bool, 6> live{};
    std::array<bool, 6> toAct{};
    live.fill(true);
    toAct.fill(true);
    std::size_t next = 0;
    int seat = 0;
    for (;;) {
        int liveSeats = 0;
        for (bool l : live) liveSeats += l ? 1 : 0;
        // This comes before the search for a turn: with no actions, five folds leave the BB alone,
        // and hero BB must get false instead of a turn.
        if (liveSeats < 2) return false;
        int turn = -1;
        for (int d = 0; d < 6 && turn < 0; ++d) {
            const int s = (seat + d) % 6;
            if (live[s] && toAct[s]) turn = s;
        }
        // Nobody owes a decision, so the betting closed before the hero could act.
        if (turn < 0) return false;
        // The list order is binding. For a CO raise followed by a UTG call, UTG folds before CO
        // acts, so its call is never played and the result is false.
        if (next < actions.size() && actions[next].position == turn) {
            toAct[turn] = false;
            if (actions[next].action == RAISE) {
                // The raiser owes nothing to its own raise. A call leaves the other flags alone,
                // so seats that have acted stay done.
                for (int s = 0; s < 6; ++s) toAct[s] = live[s] && s != turn;
            }
            ++next;
        } else if (next == actions.size() && turn == hero) {
            return true;
        } else {
            // A hero whose turn comes while actions are still unplayed folds here too, which is
            // why UTG is not possible after a CO raise.
            live[turn] = false;
            toAct[turn] = false;
        }
        seat = (turn + 1) % 6;
    }
}

// Six seats with two actions give 1 + 12 + 144 + 1728 + 20736 = 22621 sequences of up to four
// actions. Six heroes each make the 135726 cases checked at the end.
TEST(TrainingScenario, IsPossibleAgreesWithATurnByTurnRound) {
    TrainingScenario scenario = scenarioWith(UTG, {});
    long cases = 0;
    long possible = 0;
    std::vector<PlayerAction> actions;
    // Every sequence of up to four raises or calls by any seats, with every hero.
    std::function<void()> visit = [&]() {
        scenario.previousActions = actions;
        for (int hero = UTG; hero <= BB; ++hero) {
            scenario.position = static_cast<Position>(hero);
            const bool expected = roundReachesHero(scenario.position, actions);
            ++cases;
            possible += expected ? 1 : 0;
            ASSERT_EQ(scenario.IsPossible(), expected) << "case " << cases;
        }
        if (actions.size() == 4) return;
        for (int seat = UTG; seat <= BB; ++seat) {
            for (Action action : {RAISE, CALL}) {
                // All depths share this vector, so it must be restored before the next action is
                // tried.
                actions.push_back(act(static_cast<Position>(seat), action, 2.5));
                visit();
                actions.pop_back();
                // A failed ASSERT returns from its own lambda call only. This check unwinds the
                // outer calls as well.
                if (HasFatalFailure()) return;
            }
        }
    };
    visit();
    EXPECT_EQ(cases, 135726);
    // Guards against an agreement in which both sides merely answer false throughout.
    EXPECT_GT(possible, 1000);
}

// A variation number is read in base 6 with the hero as the lowest digit: 9 gives hero 9 % 6 = 3,
// BTN, and raiser 9 / 6 = 1, MP.
TEST(TrainingScenario, VariationsEnumerateEveryAssignmentOnce) {
    const TrainingScenario scenario = scenarioWith(ANY, {act(ANY, RAISE, 2.5)});
    ASSERT_EQ(scenario.GetVariationCount(), 36);
    std::set<std::pair<int, int>> seen;
    for (int n = 0; n < 36; ++n) {
        const TrainingScenario variation = scenario.CreateVariation(n);
        EXPECT_EQ(variation.position, n % 6);
        EXPECT_EQ(variation.previousActions[0].position, n / 6);
        EXPECT_EQ(variation.previousActions[0].size, 2.5);
        EXPECT_EQ(variation.GetVariationCount(), 1);
        seen.insert({variation.position, variation.previousActions[0].position});
    }
    EXPECT_EQ(seen.size(), 36u);
    EXPECT_EQ(scenario.CreateVariation(7).position, MP);
    EXPECT_EQ(scenario.CreateVariation(7).previousActions[0].position, MP);
    // Number 7 puts hero and raiser both on MP, and without a later raise MP gets no second turn.
    EXPECT_FALSE(scenario.CreateVariation(7).IsPossible());
    EXPECT_EQ(scenario.CreateVariation(9).position, BTN);
    EXPECT_EQ(scenario.CreateVariation(9).previousActions[0].position, MP);
    EXPECT_TRUE(scenario.CreateVariation(9).IsPossible());
    EXPECT_THROW(scenario.CreateVariation(-1), std::out_of_range);
    // Without ANY every number gives a plain copy.
    const TrainingScenario concrete = scenarioWith(BTN, {act(CO, RAISE, 2.5)});
    EXPECT_EQ(concrete.GetVariationCount(), 1);
    EXPECT_EQ(concrete.CreateVariation(5).position, BTN);
    EXPECT_EQ(concrete.CreateVariation(5).previousActions[0].position, CO);
    // Every previous action counts, also beyond the second.
    EXPECT_EQ(
        scenarioWith(ANY, {act(ANY, RAISE), act(ANY, CALL), act(ANY, CALL)}).GetVariationCount(),
        1296);
}

// Of the 36 assignments 15 are possible, those with the hero seated after the raiser: 5 + 4 + 3 +
// 2 + 1. Finding one can therefore take several draws.
TEST(TrainingScenario, RandomVariationIsPossibleOrNothingAfterExactlyOneHundredDraws) {
    const TrainingScenario scenario = scenarioWith(ANY, {act(ANY, RAISE, 2.5)});
    RandomEngine engine(7);
    for (int i = 0; i < 50; ++i) {
        const auto variation = scenario.CreateRandomVariation(engine);
        ASSERT_TRUE(variation);
        EXPECT_TRUE(variation->IsPossible());
        EXPECT_EQ(variation->GetVariationCount(), 1);
    }
    // No variation can occur: every reaction range is empty.
    const TrainingScenario impossible(std::vector<PlayerAction>{act(ANY, RAISE, 2.5)});
    // Engines with equal seeds count the draws. The hero is SB and one seat is ANY, so each try
    // costs one pick: the states still differ after 99 picks and agree after the hundredth.
    RandomEngine used(11);
    RandomEngine expected(11);
    EXPECT_FALSE(impossible.CreateRandomVariation(used));
    std::uniform_int_distribution<int> pick(0, 5);
    for (int i = 0; i < 99; ++i) pick(expected);
    EXPECT_NE(used, expected);
    pick(expected);
    EXPECT_EQ(used, expected);
}

TEST(TrainingScenario, RandomVariationDrawsItsSeedFromTheSeedSource) {
    int seeds = 0;
    setSeedSource([&seeds]() {
        ++seeds;
        return 5u;
    });
    const TrainingScenario scenario = scenarioWith(ANY, {act(ANY, RAISE, 2.5)});
    const auto first = scenario.CreateRandomVariation();
    const auto second = scenario.CreateRandomVariation();
    // The installed function refers to the local counter, so it must go before the test ends.
    // Clearing it ahead of the ASSERT keeps an early return from leaving it in place.
    setSeedSource({});
    EXPECT_EQ(seeds, 2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->position, second->position);
    EXPECT_EQ(first->previousActions[0].position, second->previousActions[0].position);
}

TEST(TrainingScenario, SetPotentialReactionsStopsAtAMissingRange) {
    TrainingScenario scenario;
    // Names are written range by range, so three are already changed when RAISE finds no range.
    // The action list then ends up empty, not cut to three entries.
    scenario.setPotentialReactions({FOLD, CHECK, CALL, RAISE});
    EXPECT_TRUE(scenario.actionForReactionRangeIndex.empty());
    EXPECT_EQ(scenario.GetReactionRangeNode(0)->GetName(), "FOLD");
    EXPECT_EQ(scenario.GetReactionRangeNode(1)->GetName(), "CHECK");
    EXPECT_EQ(scenario.GetReactionRangeNode(2)->GetName(), "CALL");
    scenario.setPotentialReactions({CALL, static_cast<Action>(9)});
    EXPECT_EQ(scenario.GetReactionRangeNode(1)->GetName(), "");
    EXPECT_EQ(scenario.actionForReactionRangeIndex.size(), 2u);
}

TEST(TrainingScenario, ReplaceTreeTakesThreeRangesOfTheSameShapeOnly) {
    TrainingScenario target;
    TrainingScenario source = scenarioWith(UTG, {});
    setRange(source.GetReactionRangeNode(2)->GetRange(), "22");
    target.ReplaceTree(source.reactionRangeTree);
    EXPECT_EQ(target.GetReactionRangeNode(0)->GetRange().GetCombinations(), 6.0);
    EXPECT_EQ(target.GetReactionRangeNode(2)->GetRange().GetCombinations(), 6.0);
    EXPECT_EQ(target.GetReactionRangeNode(0)->GetName(), "RAISE");

    // One range fewer and one more than the target has; neither tree may be taken over.
    for (int children : {2, 4}) {
        TrainingScenario other;
        TreeRangeNode* parent =
            backend::range::getRootsFirstChildAsRangeNode(other.reactionRangeTree);
        if (children == 4) {
            parent->AddChild<TreeRangeNode>("", true, TreeRangeNode::StandardColor);
        } else {
            parent->releaseChild(parent->GetChildren().back().get());
        }
        setRange(other.GetReactionRangeNode(0)->GetRange(), "KK");
        TrainingScenario unchanged = target;
        unchanged.ReplaceTree(other.reactionRangeTree);
        EXPECT_EQ(unchanged.GetReactionRangeNode(0)->GetRange().GetCombinations(), 6.0);
        // AA and KK both have six combinations, so the contents are compared too.
        EXPECT_TRUE(unchanged.GetReactionRangeNode(0)->GetRange().compare(
            target.GetReactionRangeNode(0)->GetRange()));
    }

    // AKs has one combination per suit, four in all. Replacing the range must leave the node's
    // name alone.
    HandRange small;
    setRange(small, "AKs");
    target.ReplaceRangeToTrain(small);
    EXPECT_EQ(target.GetRangeNodeToTrain()->GetRange().GetCombinations(), 4.0);
    EXPECT_EQ(target.GetRangeNodeToTrain()->GetName(), "range to train");
}

}  // namespace
