#pragma once

// A player's weighted hand range.
//
// Weights are ints in thousandths of 100 % (1000 = full weight). Each weight group is an array of
// the 169 starting-hand classes in grid-index order; a combination lies in at most one group. The
// group of weight 1000 always exists.
//
// Every change of combinations goes through the nine virtual operations below (with a grid
// index, a suit-pair mask and a weight), so that a derived range, such as a range inside a range
// tree, can keep its own rules while the shared algorithms here (set, add, subtract, invert)
// stay as they are.

#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "backend/range/element.h"
#include "backend/range/handRangeXMLMemento.h"

namespace backend::range {

// The hash of a weight is its value.
struct intHash {
    std::size_t operator()(int value) const noexcept { return static_cast<std::size_t>(value); }
};

class HandRange {
public:
    static constexpr int NUMBER_OF_CLASSES = 169;
    static const int FULL_WEIGHT_NUMBER = 1000;

    using HandGroup = std::array<Element, NUMBER_OF_CLASSES>;
    using HandGroups = std::unordered_map<int, HandGroup, intHash>;

    // Selects the constructor of the full range.
    struct randomInitTag {};

    // The empty range: group 1000 with every class and no combination.
    HandRange();
    // The full range: every combination at weight 1000.
    explicit HandRange(randomInitTag);
    // Copies groups and the cached count; the copy is a plain HandRange.
    HandRange(const HandRange& other);
    HandRange(const HandRange&& other);
    // Copies the cached count, then replaces the groups through SetHandGroups, so a derived
    // target applies its own rules to the new content.
    HandRange& operator=(const HandRange& other);
    HandRange& operator=(const HandRange&& other);
    virtual ~HandRange();

    static HandRange CreateRandomRange();

    // Exchanges the groups and cached counts of the two ranges as they are: none of the changes a
    // derived range makes to what it is given (a tree range's rules) is applied to either.
    void ExchangeContent(HandRange& other) noexcept;

    // ----- The nine virtual change operations, in this order. -----
    // Removes every group and recreates an empty group 1000.
    virtual void Clear();
    // Empties the group of that weight (created when missing).
    virtual void Clear(int weight);
    // Replaces all groups; the cached count is left to the caller.
    virtual void SetHandGroups(const HandGroups& groups);
    virtual void SetHandGroups(HandGroups&& groups);
    // Clears the class at that grid index in every group.
    virtual void RemoveAllWeightSuits(int index);
    // Removes the combinations from the class in the group of that weight (created if missing).
    virtual void RemoveSuits(int index, int suits, int weight);
    // RemoveSuits for every group's weight.
    virtual void RemoveSuitsFromAllWeightGroups(int index, int suits);
    // Adds the combinations at that weight and removes them from every other group.
    virtual void AddSuits(int index, int suits, int weight);
    // AddSuits at weight 1000 minus the given weight.
    virtual void inverseSuits(int index, int suits, int weight);

    // ----- Reading. -----
    // Null when there is no group of that weight.
    const HandGroup* GetHands(int weight) const;
    const HandGroup* handGroup(int weight) const;
    const Element* GetHand(const Element::Values& values, bool suited, int weight) const;
    const Element* GetHand(int index, int weight) const;
    bool WeightGroupExisting(int weight) const;
    // Weights of all groups, empty ones included, in container order (not sorted).
    std::vector<int> GetUsedWeights() const;
    // Weight of the group holding the hand's combination; 0 when none holds it or the mask is 0.
    int GetWeightOfHand(const unsigned long long& hand) const;
    // Whether a group of weight above 0 holds the hand's combination.
    bool ContainsHand(const unsigned long long& hand) const;
    bool IsEmpty() const;
    // Weighted number of combinations: sum of weight * combinations / 1000.
    double GetCombinations() const;
    // GetCombinations() / 1326.
    double GetRangePercentage() const;
    void updateRangeNumbers() const;

    // ----- Changing. -----
    // The group of that weight, created empty when missing.
    HandGroup* handGroup(int weight);
    // purge: -1 purges every empty group, 1000 nothing, any other value that weight's group.
    void SetHands(const HandGroup& hands, int weight, int purge);
    void AddHands(const HandGroup& hands, int weight, int purge);
    // Makes that class of that group hold exactly the given combinations.
    void SetSuits(int index, int suits, int weight);
    // Removes every group other than 1000 that holds no combination.
    void PurgeWeightGroups();
    void PurgeWeightGroup(int weight);
    // Complement within 100 %: weight w becomes 1000 - w, unheld combinations come in at 1000.
    void Inverse();
    // Every combination of the other range ends at the other range's weight.
    HandRange& operator+=(const HandRange& other);

    // Suit-pair masks of the 169 classes in grid-index order.
    using ClassSuits = std::array<int, NUMBER_OF_CLASSES>;
    // One group of a range text. With suits: SetHands with those combinations (joined to the
    // group's own when add is set), the weight and purge -1. Without: Clear with the weight.
    struct GroupChange {
        int weight = FULL_WEIGHT_NUMBER;
        const ClassSuits* suits = nullptr;
        bool add = false;
    };
    // Makes the changes in turn, with the outcome of the operations each one names. A plain range
    // makes them in one pass, in time proportional to its size and the combinations moved; a
    // derived range goes through its own operations step by step.
    void ApplyGroupChanges(const std::vector<GroupChange>& changes);
    // Gives this range exactly the other range's groups by ApplyGroupChanges, as setting a range
    // from text does: the groups the other lacks emptied first, then each of its groups set, in
    // ascending weight. A range in a tree carries the change as such an edit does.
    void SetGroupsInOneRun(const HandRange& other);
    // Subtracts the other range's weights combination by combination.
    HandRange& operator-=(const HandRange& other);

    // ----- Comparison. -----
    // Same dynamic type and equal contents.
    bool operator==(const HandRange& other) const;
    bool operator!=(const HandRange& other) const { return !(*this == other); }
    // Same weights, and every class equal (rank mask and combinations).
    bool compare(const HandRange& other) const;
    // A total order of contents: -1, 0 (exactly when compare is true) or 1.
    int CompareRangeContents(const HandRange& other) const;

    // ----- Memento. -----
    backend::serialization::HandRangeXMLMemento CreateXMLMemento() const;
    void RestoreFromMemento(const backend::serialization::HandRangeXMLMemento& memento);

protected:
    // Fills the group of that weight (created when missing) with every class, each with all its
    // combinations when full is set and none otherwise.
    void initializeRange(bool full, int weight);
    // The group of that weight or null, without creating it.
    HandGroup* findGroup(int weight);
    const HandGroup* findGroup(int weight) const;
    void invalidateRangeNumbers() const { rangeNumbersValid = false; }

    // Every class of the grid in grid-index order, without and with all combinations.
    static const HandGroup& emptyGroup();
    static const HandGroup& fullGroup();

    HandGroups handGroups;
    mutable bool rangeNumbersValid = true;
    mutable double numberOfCombinations = 0.0;

    friend HandRange intersect(const std::vector<const HandRange*>& ranges);

private:
    // Where each combination of a plain range lies, kept current along a run of changes.
    class CombinationIndex;
    // operator+= of a plain range in one run; false (and nothing changed) when the groups are not
    // kept apart as the index needs.
    bool addInOneRun(const HandRange& other);
    // The changes one by one through SetHands and Clear.
    void applyGroupChangesInTurn(const std::vector<GroupChange>& changes);
};

// The first range narrowed, in its group 1000, to what every further range holds in its group
// 1000; an empty list gives the empty range.
HandRange intersect(const std::vector<const HandRange*>& ranges);
HandRange intersect(const std::vector<HandRange*>& ranges);
// Whether some combination lies in a group of both ranges, whatever the weights.
bool intersecting(const HandRange& first, const HandRange& second);

}  // namespace backend::range
