#pragma once

// A training spot of the range trainer and the records of what the user defines and trains.
//
// A scenario's reaction tree holds under its root one range node, the parent range, whose child i
// holds the hands for which reaction actionForReactionRangeIndex[i] is correct. Every reader of
// reaction range i treats a missing node as an empty range (a stored scenario may list more
// actions than it has reaction ranges). The range-to-train tree holds exactly one range node.

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/rangeTrainer/trainerRandom.h"
#include "backend/rangeTrainer/trainingTypes.h"

namespace backend::rangeTrainer {

// Most ANY seats (hero and previous actions together) a scenario may hold: each multiplies the
// number of variations by six. The editor makes at most three.
inline constexpr int kMaxAnySeats = 4;
// Draws of CreateRandomVariation before it gives up.
inline constexpr int kRandomVariationDraws = 100;

class TrainingScenario {
public:
    // The default scenario: hero SB, the given previous actions, a parent range "Parent Range" of
    // all hands with three empty reaction ranges "RAISE", "CALL", "FOLD", and a range to train
    // of all hands.
    explicit TrainingScenario(std::vector<PlayerAction> actions = {});

    // Names the reaction ranges after the actions and records them. When a reaction node is
    // missing, the list of actions is cleared (names given so far stay).
    void setPotentialReactions(const std::vector<Action>& actions);

    // Child i of the parent range; null when there is no parent range or no range node i.
    backend::range::TreeRangeNode* GetReactionRangeNode(std::size_t i);
    const backend::range::TreeRangeNode* GetReactionRangeNode(std::size_t i) const;
    // The range node of the range-to-train tree.
    backend::range::TreeRangeNode* GetRangeNodeToTrain();
    const backend::range::TreeRangeNode* GetRangeNodeToTrain() const;

    // True when no reaction is listed or the range of every listed reaction is empty.
    bool AllReactionRangesEmpty() const;
    // Whether the spot can occur at a six-handed table (for a scenario without ANY seats).
    bool IsPossible() const;
    // 6 to the power of the number of ANY seats among the hero and the previous actions.
    int GetVariationCount() const;
    // A copy with every ANY replaced by the seat that variation number n selects (the hero's
    // seat is the least significant base-6 digit). Throws std::out_of_range for a negative n.
    TrainingScenario CreateVariation(int n) const;
    // A random possible variation, drawing at most kRandomVariationDraws variation numbers;
    // nothing when none of them is possible. The first form seeds a new engine.
    std::optional<TrainingScenario> CreateRandomVariation() const;
    std::optional<TrainingScenario> CreateRandomVariation(RandomEngine& engine) const;

    // Takes the three reaction ranges of another reaction tree; only when both trees hold one
    // parent range with exactly three children, otherwise nothing changes.
    void ReplaceTree(const backend::range::Tree& other);
    void ReplaceRangeToTrain(const backend::range::HandRange& range);

    // Number of ANY seats among the hero and the previous actions.
    int AnySeatCount() const;

    std::string identifier;
    Position position = SB;
    std::vector<PlayerAction> previousActions;
    backend::range::Tree reactionRangeTree;
    backend::range::Tree rangeToTrain;
    std::vector<Action> actionForReactionRangeIndex;

private:
    backend::range::TreeRangeNode* parentRange() const;
    bool reactionRangeEmpty(std::size_t i) const;
};

struct TrainingSet {
    std::string identifier;
    std::string label;
    // A list, so that a scenario keeps its address while others are added or removed.
    std::list<TrainingScenario> trainingScenarios;
};

// One dealt hand of a session and its outcome.
struct TrainingItem {
    // Rank, suit, rank, suit ("AdKs").
    std::string dealtHand;
    // Identifier of the scenario the item was dealt from.
    std::string trainingScenario;
    // The concrete variation that was dealt.
    Position position = UTG;
    std::vector<PlayerAction> previousActions;
    bool successful = false;
};

struct TrainingSession {
    // Local date and time of the start in Qt's text date format.
    std::string dateTime;
    // Identifier of the set that was trained; empty when unknown.
    std::string trainingSet;
    std::vector<TrainingItem> trainingItems;
};

}  // namespace backend::rangeTrainer
