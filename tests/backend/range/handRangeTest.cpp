/*
 * Checks a weighted hand range through its public operations, and through the accessors,
 * manipulators, memento and streams that turn it into text, hand masks or records and back. A test
 * typically builds a range with AddSuits or from text, applies one operation, and then asks for
 * weights, counts, the group list or the written text. Weights run in thousandths, so a
 * combination at 500 counts as half a combination. A recording subclass logs the virtual
 * operations it receives and passes them to the base, which shows the route an assignment, an
 * inversion or a text takes. The tests share constants and helper functions but no ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeElementConversion.h"
#include "backend/range/handRangeStream.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/handRangeXMLMemento.h"
#include "backend/range/rangeTestHelpers.h"

namespace {

using backend::range::Element;
using backend::range::HandRange;
using backend::range::HandRangeBinaryAccessor;
using backend::range::HandRangeBinaryManipulator;
using backend::range::HandRangeStringAccessor;
using backend::range::HandRangeStringManipulator;
using backend::range::HandRangeWeightedStringsAccessor;
using rangetest::card;
using rangetest::hand;

// Class indexes lie on a 13 by 13 grid with ranks from 0 for a two to 12 for an ace. Suited
// classes put the high rank first, 12 * 13 + 11 = 167, and offsuit ones the low rank first, 11 *
// 13 + 12 = 155.
constexpr int kAKs = 167;
constexpr int kAKo = 155;
constexpr int kAA = 168;
// Pairs sit on the diagonal, 14 apart, so index % 14 == 0 tells a pair from the rest.
constexpr int kKK = 14 * 11;
constexpr int kQQ = 14 * 10;

// Builds a plain range from user text. Hands outside any tag get full weight, 1000.
HandRange rangeOf(const std::string& userText) {
    HandRange range;
    HandRangeStringManipulator(range).SetRangeByUserString(userText);
    return range;
}

// GetUsedWeights gives container order; sorting a copy lets a test check which groups exist
// without depending on that order.
std::vector<int> sortedWeights(const HandRange& range) {
    std::vector<int> weights = range.GetUsedWeights();
    std::sort(weights.begin(), weights.end());
    return weights;
}

// Records every virtual change operation; the base behaviour runs unchanged.
class RecordingRange : public HandRange {
public:
    // The flag belongs to the caller and must outlive the object, since the destructor writes
    // through it. Null means nobody wants to know.
    explicit RecordingRange(bool* destroyed = nullptr) : destroyed(destroyed) {}
    ~RecordingRange() override {
        if (destroyed) *destroyed = true;
    }
    using HandRange::operator=;

    // The name is logged before the base runs, so operations the base calls in turn appear after
    // the one that caused them.
    void Clear() override {
        calls.push_back("Clear");
        // The qualified call goes straight to the base version. An unqualified Clear() would
        // dispatch back to this override and recurse without end.
        HandRange::Clear();
    }
    // The overload gets its own log name because count() compares whole names; a shared name would
    // mix both kinds of Clear.
    void Clear(int weight) override {
        calls.push_back("ClearWeight");
        HandRange::Clear(weight);
    }
    void SetHandGroups(const HandGroups& groups) override {
        calls.push_back("SetHandGroups");
        HandRange::SetHandGroups(groups);
    }
    void SetHandGroups(HandGroups&& groups) override {
        calls.push_back("SetHandGroupsMove");
        // A named rvalue reference is itself an lvalue, so without std::move the copying overload
        // of the base would be chosen.
        HandRange::SetHandGroups(std::move(groups));
    }
    void RemoveAllWeightSuits(int index) override {
        calls.push_back("RemoveAllWeightSuits");
        HandRange::RemoveAllWeightSuits(index);
    }
    void RemoveSuits(int index, int suits, int weight) override {
        calls.push_back("RemoveSuits");
        HandRange::RemoveSuits(index, suits, weight);
    }
    void RemoveSuitsFromAllWeightGroups(int index, int suits) override {
        calls.push_back("RemoveSuitsFromAllWeightGroups");
        HandRange::RemoveSuitsFromAllWeightGroups(index, suits);
    }
    void AddSuits(int index, int suits, int weight) override {
        calls.push_back("AddSuits");
        // The call is logged even when it is dropped. Index 168 (AA) passes, while 167 (AKs)
        // leaves a remainder of 13 and is ignored, with the groups left as they were.
        if (pairsOnly && index % 14 != 0) return;  // a rule of a derived range: pairs only
        HandRange::AddSuits(index, suits, weight);
    }
    void inverseSuits(int index, int suits, int weight) override {
        calls.push_back("inverseSuits");
        HandRange::inverseSuits(index, suits, weight);
    }

    int count(const std::string& name) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }

    std::vector<std::string> calls;
    bool pairsOnly = false;

private:
    bool* destroyed;
};

TEST(HandRangeTest, NewEmptyAndFullRanges) {
    // Needed to delete a derived range through a HandRange pointer, which a later test does with a
    // unique_ptr.
    static_assert(std::has_virtual_destructor_v<HandRange>);
    static_assert(std::is_polymorphic_v<HandRange>);

    const HandRange empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetCombinations(), 0.0);
    // A new range is not without groups: the full weight group exists and is empty. Other weights
    // have no group, and GetHands returns null for them.
    EXPECT_EQ(empty.GetUsedWeights(), std::vector<int>{1000});
    EXPECT_TRUE(empty.WeightGroupExisting(1000));
    EXPECT_EQ(empty.GetHands(500), nullptr);
    const HandRange::HandGroup& group = *empty.GetHands(1000);
    for (int k = 0; k < 169; ++k) {
        EXPECT_EQ(group[k].index, k);
        // A suits mask has 16 bits, four times the first card's suit plus the second's, in the
        // order d, h, s, c. The four equal-suit bits form 0x8421, the other twelve 0x7BDE, and a
        // pair uses the six in 0x08CE. Over the grid: 13 * 6 + 78 * 4 + 78 * 12 = 1326.
        EXPECT_EQ(group[k].suits.maxSuits,
                  k % 14 == 0 ? 0x08CE : (group[k].suited ? 0x8421 : 0x7BDE));
    }

    HandRange full = HandRange::CreateRandomRange();
    EXPECT_DOUBLE_EQ(full.GetCombinations(), 1326.0);
    EXPECT_DOUBLE_EQ(full.GetRangePercentage(), 1.0);
    // Inverting full weight gives weight 0, so the range counts as empty, yet its 1000 group must
    // stay.
    full.Inverse();
    EXPECT_TRUE(full.IsEmpty());
    EXPECT_TRUE(full.WeightGroupExisting(1000));
    EXPECT_EQ(full.GetCombinations(), 0.0);
    full.Inverse();
    EXPECT_DOUBLE_EQ(full.GetCombinations(), 1326.0);
}

TEST(HandRangeTest, AddingMovesCombinationsBetweenGroups) {
    HandRange range;
    // Four combinations at half weight count as 4 * 0.5 = 2.
    range.AddSuits(kAKs, 0x8421, 500);
    EXPECT_DOUBLE_EQ(range.GetCombinations(), 2.0);
    EXPECT_DOUBLE_EQ(range.GetRangePercentage(), 2.0 / 1326.0);
    EXPECT_EQ(range.GetWeightOfHand(hand("AhKh")), 500);

    // The same four combinations leave the 500 group, so the count is 4 and not 6. The old group
    // remains with an empty mask until it is purged.
    range.AddSuits(kAKs, 0x8421, 1000);
    EXPECT_DOUBLE_EQ(range.GetCombinations(), 4.0);
    ASSERT_TRUE(range.WeightGroupExisting(500));
    EXPECT_EQ((*range.GetHands(500))[kAKs].suits.suits, 0);
    range.PurgeWeightGroups();
    EXPECT_EQ(range.GetUsedWeights(), std::vector<int>{1000});

    // SetHands with the purge argument.
    HandRange moved;
    moved.AddSuits(kAA, 0x08CE, 500);
    // The last argument names the group that may be dropped. Naming 1000 leaves the emptied 500
    // group in place; the second call names 500 and removes it. That second call also passes the
    // range's own 1000 group as source, and the six aces must survive it.
    moved.SetHands(*moved.GetHands(500), 1000, 1000);
    EXPECT_TRUE(moved.WeightGroupExisting(500));
    moved.SetHands(*moved.GetHands(1000), 1000, 500);
    EXPECT_FALSE(moved.WeightGroupExisting(500));
    EXPECT_DOUBLE_EQ(moved.GetCombinations(), 6.0);

    // SetSuits makes the class hold exactly the mask.
    HandRange exact;
    exact.SetSuits(kAKo, 0x7BDE, 250);
    // SetSuits replaces the mask where AddSuits would have kept the other eleven combinations.
    exact.SetSuits(kAKo, 0x0002, 250);
    EXPECT_EQ(exact.GetHand(kAKo, 250)->suits.suits, 0x0002);
    EXPECT_EQ(exact.GetHand(Element::Values('A', 'K'), false, 250)->suits.suits, 0x0002);
    EXPECT_EQ(exact.GetHand(kAKo, 300), nullptr);
    // Even an empty mask creates the group, so a caller can end up with weights that hold nothing.
    exact.SetSuits(kAKo, 0, 700);
    EXPECT_TRUE(exact.WeightGroupExisting(700));

    // AddHands adds position by position and creates the group even for empty masks.
    HandRange added;
    added.AddHands(*HandRange().GetHands(1000), 400, 1000);
    EXPECT_TRUE(added.WeightGroupExisting(400));
    // The temporary range lives until the end of the full statement, so the pointer into it stays
    // valid during the call. The count is checked with a tolerance because 0.4 has no exact binary
    // form.
    added.AddHands(*HandRange::CreateRandomRange().GetHands(1000), 400, -1);
    EXPECT_NEAR(added.GetCombinations(), 1326 * 0.4, 1e-9);
    EXPECT_EQ(sortedWeights(added), (std::vector<int>{400, 1000}));

    // Removal operations.
    added.RemoveSuits(kAA, 0x0002, 400);
    EXPECT_EQ(added.GetWeightOfHand(hand("AdAh")), 0);
    added.RemoveSuitsFromAllWeightGroups(kKK, 0x08CE);
    EXPECT_EQ(added.GetWeightOfHand(hand("KsKc")), 0);
    added.RemoveAllWeightSuits(kQQ);
    // One pair of aces, six kings and six queens are gone: 1313 * 0.4 = 525.2.
    EXPECT_NEAR(added.GetCombinations(), (1326 - 1 - 6 - 6) * 0.4, 1e-9);
    // Clearing one weight empties its group but keeps it; Clear() without a weight goes back to
    // the single 1000 group.
    added.Clear(400);
    EXPECT_TRUE(added.IsEmpty());
    EXPECT_TRUE(added.WeightGroupExisting(400));
    added.Clear();
    EXPECT_EQ(added.GetUsedWeights(), std::vector<int>{1000});
}

TEST(HandRangeTest, WeightAndContainmentOfHands) {
    HandRange range;
    range.AddSuits(kAKo, 0x7BDE, 250);
    // A hand held at weight 0 gives the same answers as a hand not held at all: weight 0 and not
    // contained.
    range.AddSuits(kAA, 0x0002, 0);
    EXPECT_EQ(range.GetWeightOfHand(hand("AhKd")), 250);
    EXPECT_TRUE(range.ContainsHand(hand("AhKd")));
    EXPECT_EQ(range.GetWeightOfHand(0), 0);
    EXPECT_FALSE(range.ContainsHand(0));
    EXPECT_EQ(range.GetWeightOfHand(hand("AdAh")), 0);
    EXPECT_FALSE(range.ContainsHand(hand("AdAh")));
    EXPECT_FALSE(range.ContainsHand(hand("AhKh")));
    // Masks that are no hand do not crash.
    EXPECT_EQ(range.GetWeightOfHand(1ULL << 60), 0);
    EXPECT_FALSE(range.ContainsHand(1ULL << 60));
}

TEST(HandRangeTest, InverseMovesEveryCombinationOnce) {
    HandRange range;
    range.AddSuits(kAKs, 0x0400, 300);  // AsKs
    range.AddSuits(kAKs, 0x0020, 700);  // AhKh
    // A combination at weight w goes to 1000 - w. The weights 300 and 700 swap places, so a walk
    // that met a combination again in its new group would turn it back and fail here.
    range.Inverse();
    EXPECT_EQ(range.GetWeightOfHand(hand("AsKs")), 700);
    EXPECT_EQ(range.GetWeightOfHand(hand("AhKh")), 300);
    EXPECT_EQ(range.GetWeightOfHand(hand("AdKd")), 1000);
    EXPECT_EQ(range.GetWeightOfHand(hand("AcKc")), 1000);
    EXPECT_EQ(range.GetWeightOfHand(hand("AdKh")), 1000);
    // The two weighted hands now count 0.7 and 0.3 and the other two AKs hands 1 each, 1325 in
    // total.
    EXPECT_DOUBLE_EQ(range.GetCombinations(), 1326.0 - 4 + 0.7 + 0.3 + 2);

    HandRange half;
    half.AddSuits(kAA, 0x08CE, 500);
    half.AddSuits(kKK, 0x08CE, 0);
    // Weight 500 maps onto itself, and hands held at 0 come back at full weight like hands that
    // were absent.
    half.Inverse();
    EXPECT_EQ(half.GetWeightOfHand(hand("AdAh")), 500);
    EXPECT_EQ(half.GetWeightOfHand(hand("KdKh")), 1000);
}

TEST(HandRangeTest, AddAndSubtractRanges) {
    struct Case {
        int mineWeight;
        int mineIndex;
        int theirWeight;
        int theirIndex;
        int expectedAKsWeight;
    };
    // AKs at mineWeight minus (class at theirWeight).
    const std::vector<Case> cases = {{1000, kAKs, 1000, kAKs, 0},
                                     {700, kAKs, 400, kAKs, 300},
                                     {300, kAKs, 400, kAKs, 0},
                                     {700, kAKs, 1000, kQQ, 700}};
    for (const auto& c : cases) {
        HandRange mine;
        mine.AddSuits(c.mineIndex, 0x8421, c.mineWeight);
        HandRange theirs;
        // The mask has to fit the class: a pair uses 0x08CE, a suited class 0x8421.
        theirs.AddSuits(c.theirIndex, c.theirIndex == kQQ ? 0x08CE : 0x8421, c.theirWeight);
        mine -= theirs;
        EXPECT_EQ(mine.GetWeightOfHand(hand("AsKs")), c.expectedAKsWeight);
        EXPECT_DOUBLE_EQ(mine.GetCombinations(), 4 * c.expectedAKsWeight / 1000.0);
    }

    HandRange split;
    split.AddSuits(kAKs, 0x0400, 700);  // AsKs
    split.AddSuits(kAKs, 0x0020, 300);  // AhKh
    HandRange subtrahend;
    subtrahend.AddSuits(kAKs, 0x0400, 400);
    // AsKs drops from 700 to 300, the group where AhKh already sits. AhKh must keep its 300, so
    // the subtraction has to go by combination and not by group.
    split -= subtrahend;
    EXPECT_EQ(split.GetWeightOfHand(hand("AsKs")), 300);
    EXPECT_EQ(split.GetWeightOfHand(hand("AhKh")), 300);

    HandRange self = rangeOf("[50.0]AA[/50.0][100.0]KK[/100.0]");
    // The operand is the object being changed, so reading its weights while they fall must still
    // end with nothing left.
    self -= self;
    EXPECT_TRUE(self.IsEmpty());

    HandRange sum = rangeOf("[30.0]AKs,QQ[/30.0]JJ");
    // Weights are not added up: AKs at 300 and 800 gives 800, not 1100. QQ keeps its 300, so that
    // group stays beside the new ones.
    sum += rangeOf("[80.0]AKs[/80.0][20.0]TT[/20.0]");
    EXPECT_EQ(sum.GetWeightOfHand(hand("AhKh")), 800);
    EXPECT_EQ(sum.GetWeightOfHand(hand("QhQs")), 300);
    EXPECT_EQ(sum.GetWeightOfHand(hand("ThTs")), 200);
    EXPECT_EQ(sum.GetWeightOfHand(hand("JhJs")), 1000);  // "JJ" outside tags: full weight
    EXPECT_EQ(sortedWeights(sum), (std::vector<int>{200, 300, 800, 1000}));
    sum += sum;
    EXPECT_EQ(sum.GetWeightOfHand(hand("AhKh")), 800);
}

TEST(HandRangeTest, IntersectAndIntersecting) {
    const HandRange aaKk = rangeOf("KK+");
    const HandRange kkQq = rangeOf("QQ-KK");
    const HandRange common = backend::range::intersect(std::vector<const HandRange*>{&aaKk, &kkQq});
    // KK+ holds KK and AA, the other range QQ and KK, so the six KK combinations are what both
    // have.
    EXPECT_EQ(HandRangeStringAccessor(common).GetUserString(), "KK");
    EXPECT_DOUBLE_EQ(common.GetCombinations(), 6.0);

    const HandRange weighted = rangeOf("[50.0]AKs[/50.0][100.0]QQ+[/100.0]");
    const HandRange copy = backend::range::intersect(std::vector<const HandRange*>{&weighted});
    EXPECT_TRUE(copy.compare(weighted));
    // With no ranges at all the result is empty, not the full range.
    EXPECT_TRUE(backend::range::intersect(std::vector<const HandRange*>{}).IsEmpty());
    // A non-const copy is needed for the overload that takes a vector of mutable pointers.
    HandRange mutableRange = aaKk;
    EXPECT_EQ(backend::range::intersect(std::vector<HandRange*>{&mutableRange}).GetCombinations(),
              12.0);

    HandRange first;
    first.AddSuits(kAKs, 0x0001, 1000);
    first.AddSuits(kQQ, 0x08CE, 1000);
    HandRange second;
    second.AddSuits(kAKs, 0x0001, 300);
    second.AddSuits(kKK, 0x08CE, 1000);
    // The shared AKs hand is held at 1000 and at 300; differing weights do not stop two ranges
    // from intersecting.
    EXPECT_TRUE(backend::range::intersecting(first, second));
    HandRange zero;
    zero.AddSuits(kAKs, 0x0001, 0);
    // A hand held at weight 0 still counts as shared here, although ContainsHand reports it as
    // absent.
    EXPECT_TRUE(backend::range::intersecting(first, zero));
    EXPECT_TRUE(backend::range::intersecting(zero, first));
    RecordingRange derived;
    derived.AddSuits(kQQ, 0x0800, 600);
    EXPECT_TRUE(backend::range::intersecting(first, derived));
    HandRange disjoint;
    // The same class with other suits: 0x8420 & 0x0001 is 0. Comparing classes instead of
    // combinations would wrongly find an overlap.
    disjoint.AddSuits(kAKs, 0x8420, 1000);
    disjoint.AddSuits(kAA, 0x08CE, 500);
    EXPECT_FALSE(backend::range::intersecting(first, disjoint));
    EXPECT_FALSE(backend::range::intersecting(HandRange(), HandRange()));
}

TEST(HandRangeTest, ComparisonAndOrder) {
    const HandRange a = rangeOf("[50.0]AKs[/50.0][100.0]QQ+[/100.0]");
    const HandRange b = rangeOf("QQ+");
    const HandRange c = rangeOf("JJ+");
    EXPECT_EQ(a.CompareRangeContents(b), 1);
    EXPECT_EQ(b.CompareRangeContents(a), -1);
    EXPECT_EQ(a.CompareRangeContents(rangeOf("[50.0]AKs[/50.0][100.0]QQ+[/100.0]")), 0);
    EXPECT_NE(b.CompareRangeContents(c), 0);
    // Which of the two comes first is left open; the test asks that swapping the operands flips
    // the sign, as sorting needs.
    EXPECT_EQ(b.CompareRangeContents(c), -c.CompareRangeContents(b));
    const HandRange lowWeight = rangeOf("[40.0]AKs[/40.0][100.0]QQ+[/100.0]");
    EXPECT_EQ(lowWeight.CompareRangeContents(a), -1);

    EXPECT_TRUE(b == rangeOf("QQ+"));
    EXPECT_FALSE(b == c);
    RecordingRange derived;
    // RecordingRange brings in the base assignment with a using-declaration; its own implicit
    // assignment would otherwise hide it, and a plain range could not be assigned.
    derived = b;
    EXPECT_TRUE(derived.compare(b));
    // compare looks at content alone, while == also asks for the same dynamic type, in either
    // order of the operands.
    EXPECT_FALSE(derived == b);  // different dynamic types
    EXPECT_FALSE(b == derived);
}

TEST(HandRangeTest, CopyAndAssignmentGoThroughVirtualOperations) {
    const HandRange source = rangeOf("[50.0]AKs[/50.0][100.0]QQ+[/100.0]");
    RecordingRange target;
    target = source;
    // The copying and moving overloads have separate log names, so this also shows which of them
    // the assignment used.
    EXPECT_EQ(target.count("SetHandGroups"), 1);
    EXPECT_TRUE(target.compare(source));
    target = std::move(source);  // the const rvalue assignment copies as well
    EXPECT_EQ(target.count("SetHandGroups"), 2);

    const HandRange plainCopy(target);
    EXPECT_TRUE(plainCopy.compare(target));
    // Equality under == shows that a copy constructed from a derived range is a plain HandRange.
    EXPECT_TRUE(plainCopy == source);
    EXPECT_DOUBLE_EQ(plainCopy.GetCombinations(), 20.0);

    // Inverse, SetHands and the text manipulator use only the virtual operations.
    RecordingRange recorded;
    recorded.calls.clear();
    recorded.Inverse();
    // On an empty range the inversion makes one AddSuits call per class, so an override of
    // AddSuits sees all 169.
    EXPECT_EQ(recorded.count("AddSuits"), 169);
    HandRangeStringManipulator(recorded).SetRangeByUserString("[50]AKs,QQ[/50]");
    EXPECT_GT(recorded.count("ClearWeight"), 0);

    // A derived range's rule is applied to text, percentages and ranges alike.
    RecordingRange pairsOnly;
    // The rule is switched on before the text is set, because it filters hands as they arrive and
    // does not remove those already held.
    pairsOnly.pairsOnly = true;
    HandRangeStringManipulator(pairsOnly).SetRangeByUserString("TT+,AKs,AQo");
    EXPECT_EQ(HandRangeStringAccessor(pairsOnly).GetUserString(), "TT+");
    pairsOnly += rangeOf("[50.0]JTs,77[/50.0]");
    EXPECT_EQ(HandRangeStringAccessor(pairsOnly).GetUserString(),
              "[100.0]TT+[/100.0][50.0]77[/50.0]");

    bool destroyed = false;
    // Held through a base pointer, so the flag is set only if the derived destructor runs.
    std::unique_ptr<HandRange> owned = std::make_unique<RecordingRange>(&destroyed);
    owned.reset();
    EXPECT_TRUE(destroyed);
}

TEST(HandRangeTest, CountCacheFollowsEveryChange) {
    HandRange range = rangeOf("[25.0]AKo[/25.0][100.0]AA[/100.0]");
    // Twelve AKo hands at a quarter count 3, plus six aces.
    EXPECT_DOUBLE_EQ(range.GetCombinations(), 6 + 3.0);
    range.RemoveSuits(kAA, 0x0002, 1000);
    EXPECT_DOUBLE_EQ(range.GetCombinations(), 5 + 3.0);
    // AdAh was removed just before, so it comes back at 1000 - 750 = 250 and adds 0.25. It shares
    // that group with AKo, which is why clearing 250 takes both away.
    range.inverseSuits(kAA, 0x0002, 750);
    EXPECT_DOUBLE_EQ(range.GetCombinations(), 5 + 3.0 + 0.25);
    range.Clear(250);  // AKo and the moved AdAh
    EXPECT_DOUBLE_EQ(range.GetCombinations(), 5.0);
    // SetHandGroups leaves the cache to its caller; assignment copies it first.
    range.SetHandGroups(
        HandRange::HandGroups{{1000, *HandRange::CreateRandomRange().GetHands(1000)}});
    // The groups now hold 1326 combinations but the count still says 5. Code that calls
    // SetHandGroups directly has to bring the count up to date itself.
    EXPECT_DOUBLE_EQ(range.GetCombinations(), 5.0);
    HandRange assigned;
    assigned = HandRange::CreateRandomRange();
    EXPECT_DOUBLE_EQ(assigned.GetCombinations(), 1326.0);
    range.Clear();
    EXPECT_EQ(range.GetCombinations(), 0.0);
}

// ----- Binary and weighted accessors -----

TEST(HandRangeAccessorTest, BinaryHandsAndManipulator) {
    HandRange range;
    range.AddSuits(kAA, 0x08CE, 1000);
    range.AddSuits(kAKo, 0x0002, 1000);
    const std::vector<unsigned long long> expected = {hand("AdKh"), hand("AdAh"), hand("AdAs"),
                                                      hand("AdAc"), hand("AhAs"), hand("AhAc"),
                                                      hand("AsAc")};
    // Hands come by rising class index and then by rising bit, so AdKh (class 155) precedes the
    // aces (class 168).
    EXPECT_EQ(HandRangeBinaryAccessor(range).GetHandsBinary(1000), expected);
    // A weight without a group gives an empty list.
    EXPECT_TRUE(HandRangeBinaryAccessor(range).GetHandsBinary(500).empty());

    HandRange full = HandRange::CreateRandomRange();
    // The two real hands move to 500. The zero mask, the single card and the three-card mask are
    // skipped, so the count is 1324 + 2 * 0.5 = 1325.
    HandRangeBinaryManipulator(full).AddHands(
        {hand("AhKd"), hand("AsKs"), 0, card("Ah"), hand("AhKd") | card("2c")}, 500);
    EXPECT_EQ(full.GetHand(kAKo, 500)->suits.suits, 0x0010);
    EXPECT_EQ(full.GetHand(kAKs, 500)->suits.suits, 0x0400);
    EXPECT_EQ(full.GetHand(kAKo, 1000)->suits.suits, 0x7BDE & ~0x0010);
    EXPECT_EQ(full.GetHand(kAKs, 1000)->suits.suits, 0x8421 & ~0x0400);
    EXPECT_DOUBLE_EQ(full.GetCombinations(), 1324 + 1.0);
}

TEST(HandRangeAccessorTest, WeighedHandsAreTheEngineInput) {
    const auto fresh = HandRangeWeightedStringsAccessor(HandRange()).GetWeighedHands();
    // A new range yields one record, for its empty 1000 group, and not an empty list.
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].weight, 1000.0);
    EXPECT_EQ(fresh[0].hands, "");

    const HandRange range = rangeOf("[100.0]QQ+[/100.0][50.0]AKs[/50.0]");
    const auto records = HandRangeWeightedStringsAccessor(range).GetWeighedHands();
    const std::vector<int> order = range.GetUsedWeights();
    ASSERT_EQ(records.size(), order.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].weight, static_cast<double>(order[i]));
        // Records follow container order and spell out the classes; user text would shorten the
        // same hands to "QQ+".
        EXPECT_EQ(records[i].hands, order[i] == 1000 ? "QQ,KK,AA" : "AKs");
    }

    HandRange withEmpty = range;
    // Clearing a weight that has no group creates an empty one, and it must show up as a record
    // without hands.
    withEmpty.Clear(250);
    bool sawEmpty = false;
    for (const auto& record : HandRangeWeightedStringsAccessor(withEmpty).GetWeighedHands()) {
        if (record.weight == 250.0) sawEmpty = record.hands.empty();
    }
    EXPECT_TRUE(sawEmpty);
}

TEST(HandRangeAccessorTest, CardRemovalCounts) {
    const HandRange full = HandRange::CreateRandomRange();
    // Without two cards 50 remain, which make 50 * 49 / 2 = 1225 hands.
    EXPECT_DOUBLE_EQ(
        backend::range::getCombinationsDiscountedByCards(&full, {card("Ah"), card("Kd")}), 1225.0);
    EXPECT_DOUBLE_EQ(backend::range::getCombinationsDiscountedByCards(&full, {}), 1326.0);
    HandRange aks;
    aks.AddSuits(kAKs, 0x8421, 500);
    // One of the four AKs hands holds the ace of spades, leaving 3 * 0.5 = 1.5.
    EXPECT_DOUBLE_EQ(backend::range::getCombinationsDiscountedByCards(&aks, {card("As")}), 1.5);

    // Brute force for a weighted range and a three-card board.
    const HandRange weighted =
        rangeOf("[70.0]AKs,QQ,T9o[/70.0][20.0]22-55[/20.0][100]A2s+,KJo[/100]");
    const std::vector<unsigned long long> board = {card("As"), card("Qd"), card("5h")};
    double expected = 0.0;
    for (const auto h : rangetest::allHands()) {
        // Skips hands that share a card with the board and sums the weights of the others as
        // fractions, an independent check on the discounted count.
        if (h & (board[0] | board[1] | board[2])) continue;
        expected += weighted.GetWeightOfHand(h) / 1000.0;
    }
    EXPECT_NEAR(backend::range::getCombinationsDiscountedByCards(&weighted, board), expected, 1e-9);
}

TEST(HandRangeAccessorTest, ExclusiveCards) {
    namespace conv = backend::range::handRangeElementConversion;
    HandRange fixed;
    const backend::range::Element sevenTwo(hand("7c2d"));
    fixed.AddSuits(sevenTwo.index, sevenTwo.suits.suits, 1000);
    // ASSERT, because the expected cards below make sense only when the range holds this one hand.
    ASSERT_EQ(fixed.GetCombinations(), 1.0);
    const std::vector<unsigned long long> expected = {card("Ah"), card("Kd"), card("2d"),
                                                      card("7c")};
    EXPECT_EQ(conv::exclusiveCardsByBoardAndExclusiveRange("AhKd", &fixed), expected);
    // A null range is allowed and leaves just the board's cards. The merged form gives the same
    // cards joined in a single mask.
    EXPECT_EQ(conv::exclusiveCardsByBoardAndExclusiveRange("AhKd", nullptr),
              (std::vector<unsigned long long>{card("Ah"), card("Kd")}));
    EXPECT_EQ(conv::exclusiveCardsMergedByBoardAndExclusiveRange("AhKd", &fixed),
              hand("AhKd") | hand("7c2d"));
    // Hands sharing one card give that card; a full class gives none.
    const HandRange shared = rangeOf("AhKd,AhQc");
    EXPECT_EQ(conv::exclusiveCardsByBoardAndExclusiveRange("", &shared),
              std::vector<unsigned long long>{card("Ah")});
    const HandRange wide = rangeOf("AKs");
    // The four AKs hands use different suits, so no card is in all of them.
    EXPECT_TRUE(conv::exclusiveCardsByBoardAndExclusiveRange("", &wide).empty());
    rangetest::expectRuntimeError(
        [] { conv::exclusiveCardsByBoardAndExclusiveRange("AhK", nullptr); }, "Invalid card.");
}

// ----- Memento and streams -----

TEST(HandRangeMementoTest, MementoAndStreams) {
    const HandRange weighted = rangeOf("[100.0]QQ+[/100.0][50.0]AKs[/50.0]");
    const auto memento = weighted.CreateXMLMemento();
    EXPECT_EQ(memento.GetString(), "[100.0]QQ+[/100.0][50.0]AKs[/50.0]");
    // Starts with other hands, so the comparison after restoring also shows that the old content
    // is replaced.
    HandRange restored = rangeOf("22");
    restored.RestoreFromMemento(memento);
    EXPECT_TRUE(restored.compare(weighted));
    EXPECT_DOUBLE_EQ(restored.GetCombinations(), 20.0);

    // A range at full weight alone is written without tags.
    EXPECT_EQ(rangeOf("QQ+,AKs").CreateXMLMemento().GetString(), "QQ+,AKs");
    restored.RestoreFromMemento(backend::serialization::HandRangeXMLMemento());
    EXPECT_TRUE(restored.IsEmpty());
    EXPECT_EQ(backend::serialization::HandRangeXMLMemento(std::string("AA")).GetString(), "AA");

    std::ostringstream out;
    // Called by its full name because these operators live in the serialization namespace, which
    // argument-dependent lookup does not search for a std stream and a range from backend::range.
    backend::serialization::operator<<(out, weighted);
    EXPECT_EQ(out.str(), "[100.0]QQ+[/100.0][50.0]AKs[/50.0]");

    // One read takes text up to the next space, so the first gives the three pairs and the second
    // AKs. The second read replaces the first result.
    std::istringstream in("QQ,KK,AA AKs");
    HandRange read;
    backend::serialization::operator>>(in, read);
    EXPECT_EQ(HandRangeStringAccessor(read).GetUserString(), "QQ+");
    backend::serialization::operator>>(in, read);
    EXPECT_EQ(HandRangeStringAccessor(read).GetUserString(), "AKs");
    EXPECT_FALSE(in.fail());
    backend::serialization::operator>>(in, read);  // nothing left: fail state, empty range
    EXPECT_TRUE(in.fail());
    EXPECT_TRUE(read.IsEmpty());

    std::ostringstream technical;
    technical << HandRangeStringAccessor(weighted);
    EXPECT_EQ(technical.str(), "[100.0]QQ,KK,AA[/100.0][50.0]AKs[/50.0]");
    // The text ends at the space; what follows must not disturb the range that was read.
    std::istringstream technicalIn(technical.str() + " trailing");
    HandRange fromTechnical;
    HandRangeStringManipulator manipulator(fromTechnical);
    technicalIn >> manipulator;
    EXPECT_TRUE(fromTechnical.compare(weighted));
}

}  // namespace
