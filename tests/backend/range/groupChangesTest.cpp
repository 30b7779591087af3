// Setting a range's groups in one run (the path a plain range takes for texts) against the same
// changes made one by one through SetHands and Clear (the path of every derived range), on
// heavily weighted ranges, random weighted texts and random runs of changes: the same groups, the
// same container order, the same count and the same texts.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "backend/range/handRange.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "support/heavyRanges.h"

namespace {

using backend::range::HandRange;
using backend::range::HandRangeStringAccessor;
using backend::range::HandRangeStringManipulator;

// A derived range that overrides nothing: every run of changes goes step by step through the
// base operations, the straightforward reference.
class GroupChangesTestStepwiseRange : public HandRange {
public:
    // Copies the content of a plain range, so both sides of a comparison start equal and differ in
    // dynamic type alone.
    explicit GroupChangesTestStepwiseRange(const HandRange& range) : HandRange(range) {}
};

// Compares from the whole to the detail: content, weight list, count, written text, and last the
// fixed fields of the 169 classes in each group. The top checks are EXPECT, so one mismatch still
// lets the others report.
void groupChangesTestExpectSame(const HandRange& fast, const HandRange& stepwise,
                                const std::string& what) {
    // Adds the caller's label to any failure reported in this scope; without it a failure inside
    // nested loops could not be tied to its start and text.
    SCOPED_TRACE(what);
    EXPECT_TRUE(fast.compare(stepwise));
    EXPECT_EQ(fast.GetUsedWeights(), stepwise.GetUsedWeights());  // container order too
    EXPECT_DOUBLE_EQ(fast.GetCombinations(), stepwise.GetCombinations());
    EXPECT_EQ(HandRangeStringAccessor(fast).GetUserString(),
              HandRangeStringAccessor(stepwise).GetUserString());
    for (const int weight : fast.GetUsedWeights()) {
        const HandRange::HandGroup& a = *fast.GetHands(weight);
        const HandRange::HandGroup& b = *stepwise.GetHands(weight);
        for (int i = 0; i < HandRange::NUMBER_OF_CLASSES; ++i) {
            // ASSERT leaves this helper at the first bad class instead of reporting up to 169 per
            // group. It returns from the helper alone, so the calling test goes on with its next
            // case.
            ASSERT_EQ(a[i].index, b[i].index);
            ASSERT_EQ(a[i].suits.maxSuits, b[i].suits.maxSuits);
        }
    }
}

// Random weighted user text: tags at random weights (some repeated, some 0, some above 100 %,
// some empty), class tokens, explicit hands and spans, overlapping between groups.
std::string groupChangesTestRandomText(std::mt19937& random) {
    static const char* const tokens[] = {"AA",   "KK",   "AKs",  "AKo",  "AK",   "QQ+",
                                         "A2s+", "K9o+", "AhKd", "AsKs", "7c2d", "22-55",
                                         "T9s",  "JTo",  "xx",   "",     "32o",  "QdQh"};
    std::uniform_int_distribution<int> groups(0, 8);
    std::uniform_int_distribution<int> weightPick(0, 30);
    std::uniform_int_distribution<int> tokenCount(0, 6);
    std::uniform_int_distribution<std::size_t> tokenPick(0, std::size(tokens) - 1);
    std::string text;
    const int n = groups(random);
    for (int g = 0; g < n; ++g) {
        const int pick = weightPick(random);
        // Weights count tenths of a percent. Pick 0 gives 0, pick 30 gives 1200, and the others a
        // multiple of 33: pick 10 gives 330, which the next line writes as "33.0", and 1200
        // becomes "120.0". With 31 picks and up to eight groups, a tag can repeat.
        const int weight = pick == 0 ? 0 : (pick == 30 ? 1200 : pick * 33);
        const std::string tag = std::to_string(weight / 10) + '.' + std::to_string(weight % 10);
        std::string hands;
        const int count = tokenCount(random);
        for (int t = 0; t < count; ++t) {
            // The test looks at the text so far, not at the token number, so empty tokens leave
            // stray commas: "AA", "" and "KK" give "AA,,KK", while an empty first token leaves no
            // trace. A count of 0 gives a group with no hands.
            if (!hands.empty()) hands += ',';
            hands += tokens[tokenPick(random)];
        }
        text += '[' + tag + ']' + hands + "[/" + tag + ']';
    }
    // Zero groups would leave an empty text, so this draw becomes the untagged form instead; the
    // empty text is added separately by the test that needs it.
    if (n == 0) text = "AKs,QQ+,AhKd";
    return text;
}

// The starting ranges: empty, heavy, and random texts.
std::vector<HandRange> groupChangesTestStarts(std::mt19937& random) {
    // One default-constructed range, the empty start. Two heavy and three random ones follow, six
    // in all.
    std::vector<HandRange> starts(1);
    for (unsigned seed = 0; seed < 2; ++seed) {
        // The range is built inside the vector and filled through back(). The manipulator is a
        // temporary that ends with its statement, before the next emplace_back can move the
        // elements. Seeds 100 and 101 differ from the seeds 0 to 2 used for texts, so a heavy text
        // is not simply applied to its own range.
        starts.emplace_back();
        HandRangeStringManipulator(starts.back())
            .SetRangeByUserString(testSupport::heavyRangeText(seed + 100));
    }
    for (int k = 0; k < 3; ++k) {
        starts.emplace_back();
        HandRangeStringManipulator(starts.back())
            .SetRangeByUserString(groupChangesTestRandomText(random));
    }
    return starts;
}

// Runs five ways of applying a text over 6 starts and 46 texts, 1380 comparisons. The generator
// has a fixed seed, and the starts are drawn before the texts, so changing the number of draws in
// one changes the other.
TEST(GroupChangesTest, TextsSetAndExtendRangesAsStepByStep) {
    std::mt19937 random(20261217);
    const std::vector<HandRange> starts = groupChangesTestStarts(random);
    std::vector<std::string> texts;
    for (unsigned seed = 0; seed < 3; ++seed) texts.push_back(testSupport::heavyRangeText(seed));
    for (int k = 0; k < 40; ++k) texts.push_back(groupChangesTestRandomText(random));
    texts.push_back("AKs,QQ+");
    texts.push_back("");
    // A tagged group with no hands: the weight 500 is named although nothing is put into it.
    texts.push_back("[50.0][/50.0]");

    using Apply = void (*)(HandRange&, const std::string&);
    // Lambdas without captures convert to the plain function pointer. They take HandRange&, so the
    // stepwise range is passed by reference and keeps its dynamic type; taking it by value would
    // slice it into a plain range.
    const std::vector<std::pair<const char*, Apply>> ways = {
        {"set user",
         [](HandRange& r, const std::string& t) {
             HandRangeStringManipulator(r).SetRangeByUserString(t);
         }},
        {"add user",
         [](HandRange& r, const std::string& t) {
             HandRangeStringManipulator(r).AddRangeByUserString(t);
         }},
        {"set technical of the written text",
         [](HandRange& r, const std::string& t) {
             // The text is first written into a plain range on both sides, so the two ranges under
             // test receive the identical technical string and any difference comes from setting
             // it.
             HandRange written;
             HandRangeStringManipulator(written).SetRangeByUserString(t);
             HandRangeStringManipulator(r).SetRangeByTechnicalString(
                 HandRangeStringAccessor(written).GetTechnicalString());
         }},
        {"add technical group",
         [](HandRange& r, const std::string&) {
             // Ignores the text and mixes a class, an explicit hand and a pair. Weight 330 is one
             // the random texts can draw too (pick 10), so the group may already hold hands.
             HandRangeStringManipulator(r).AddRangeByTechnicalStringForWeight("AKs,AhKd,22", 330);
         }},
        {"set user group",
         [](HandRange& r, const std::string& t) {
             // This call takes hands for one given weight, so tagged texts are replaced by a fixed
             // list. Weight 660 is pick 20 of the random texts and may meet an existing group.
             HandRangeStringManipulator(r).SetRangeByUserStringForWeight(
                 t.find('[') == std::string::npos ? t : "KK,AQs", 660);
         }},
    };
    for (std::size_t s = 0; s < starts.size(); ++s) {
        for (std::size_t t = 0; t < texts.size(); ++t) {
            for (const auto& [name, apply] : ways) {
                // Fresh copies for each way, so no case builds on the result of the one before.
                HandRange fast(starts[s]);
                GroupChangesTestStepwiseRange stepwise(starts[s]);
                apply(fast, texts[t]);
                apply(stepwise, texts[t]);
                groupChangesTestExpectSame(
                    fast, stepwise,
                    std::string(name) + " start " + std::to_string(s) + " text " + texts[t]);
            }
        }
    }
}

// The changes made with the public operations as a caller would: Clear, or SetHands with purge -1.
void groupChangesTestByHand(HandRange& range, const std::vector<HandRange::GroupChange>& changes) {
    for (const HandRange::GroupChange& change : changes) {
        if (change.suits == nullptr) {
            range.Clear(change.weight);
            continue;
        }
        HandRange::HandGroup hands = *HandRange().GetHands(HandRange::FULL_WEIGHT_NUMBER);
        const HandRange::HandGroup* own = change.add ? range.GetHands(change.weight) : nullptr;
        for (int i = 0; i < HandRange::NUMBER_OF_CLASSES; ++i) {
            hands[i].suits.suits = (own ? (*own)[i].suits.suits : 0) | (*change.suits)[i];
        }
        range.SetHands(hands, change.weight, -1);
    }
}

// Feeds the same random list of changes to both kinds of range. Twelve changes over nine weights
// mean that at least one weight comes up twice in a run, so later changes must work on the outcome
// of earlier ones.
TEST(GroupChangesTest, RandomRunsOfChangesMatchStepByStep) {
    std::mt19937 random(7);
    const std::vector<HandRange> starts = groupChangesTestStarts(random);
    // Covers both ends of the normal scale, their neighbours, and values outside it on either side
    // (-5, 1001, 1400).
    const int weights[] = {-5, 0, 1, 250, 500, 999, 1000, 1001, 1400};
    std::uniform_int_distribution<std::size_t> weightPick(0, std::size(weights) - 1);
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> classPick(0, HandRange::NUMBER_OF_CLASSES - 1);
    std::uniform_int_distribution<int> bits(0, 0xFFFF);
    const HandRange full(HandRange::randomInitTag{});
    for (int run = 0; run < 60; ++run) {
        // Sized once and not grown afterwards, because the changes keep pointers to these
        // elements; a reallocation would leave them dangling.
        std::vector<HandRange::ClassSuits> masks(12);
        std::vector<HandRange::GroupChange> changes;
        for (auto& suits : masks) {
            suits.fill(0);
            // About one mask in four gets 169 draws, the rest 20. Classes are drawn with
            // repetition, so even the long case usually leaves some classes empty.
            const int filled = kind(random) == 0 ? HandRange::NUMBER_OF_CLASSES : 20;
            for (int k = 0; k < filled; ++k) {
                const int index = classPick(random);
                // Keeps the bits that stand for real combinations of the class: 0xFFFF on a pair
                // becomes 0x08CE. A class drawn again is overwritten, not merged.
                suits[index] = bits(random) & full.GetHand(index, 1000)->suits.maxSuits;
            }
            // 0 gives a change without a mask, 1 sets the add flag, and 2 and 3 leave it unset, so
            // about half the changes have a mask and no add flag.
            const int what = kind(random);
            changes.push_back(
                {weights[weightPick(random)], what == 0 ? nullptr : &suits, what == 1});
        }
        for (std::size_t s = 0; s < starts.size(); ++s) {
            HandRange fast(starts[s]);
            GroupChangesTestStepwiseRange stepwise(starts[s]);
            fast.ApplyGroupChanges(changes);
            stepwise.ApplyGroupChanges(changes);
            groupChangesTestExpectSame(
                fast, stepwise, "run " + std::to_string(run) + " start " + std::to_string(s));
        }
    }
}

// A combination held in two groups (possible only through the groups' own arrays) is left to the
// operations one by one, which take it out of both.
TEST(GroupChangesTest, CombinationInTwoGroupsIsHandledStepByStep) {
    HandRange start;
    HandRangeStringManipulator(start).SetRangeByUserString("[50.0]AKs[/50.0][20.0]QQ[/20.0]");
    // Writing to the array directly avoids AddSuits, which would have taken AKs out of the 50 %
    // group. That is how the same four combinations come to be in both groups.
    const int aks = start.GetHand(167, 500)->index;
    (*start.handGroup(1000))[aks].suits.suits = 0x8421;  // AKs now at 100 % and at 50 %
    HandRange fast(start);
    GroupChangesTestStepwiseRange stepwise(start);
    HandRange::ClassSuits suits{};
    // One of the four AKs bits. Moving it to 300 must turn 0x8421 into 0x8420 in both old groups.
    suits[aks] = 0x0001;
    const std::vector<HandRange::GroupChange> changes = {{300, &suits, false}};
    fast.ApplyGroupChanges(changes);
    stepwise.ApplyGroupChanges(changes);
    groupChangesTestExpectSame(fast, stepwise, "two groups");
    EXPECT_EQ(fast.GetHand(aks, 1000)->suits.suits, 0x8420);
    EXPECT_EQ(fast.GetHand(aks, 500)->suits.suits, 0x8420);
    EXPECT_EQ(fast.GetHand(aks, 300)->suits.suits, 0x0001);
}

// Takes one heavy range through three round trips: user text, which must return unchanged, the
// memento, and the technical text.
TEST(GroupChangesTest, HeavyRangeTextsReadBackByteForByte) {
    for (unsigned seed = 0; seed < 5; ++seed) {
        const std::string text = testSupport::heavyRangeText(seed);
        HandRange range;
        HandRangeStringManipulator(range).SetRangeByUserString(text);
        EXPECT_EQ(range.GetUsedWeights().size(), 170u);  // 169 groups and the empty 1000
        EXPECT_EQ(HandRangeStringAccessor(range).GetUserString(), text);
        HandRange again;
        again.RestoreFromMemento(range.CreateXMLMemento());
        EXPECT_TRUE(again.compare(range));
        HandRange technical;
        HandRangeStringManipulator(technical).SetRangeByTechnicalString(
            HandRangeStringAccessor(range).GetTechnicalString());
        EXPECT_TRUE(technical.compare(range));
    }
}

}  // namespace

namespace {

// Adds the six ranges to one another in all 36 pairings, then to themselves. When a equals b the
// operand is still a separate object with equal content.
TEST(GroupChangesTest, AddingRangesMatchesClassByClass) {
    std::mt19937 random(11);
    const std::vector<HandRange> ranges = groupChangesTestStarts(random);
    for (std::size_t a = 0; a < ranges.size(); ++a) {
        for (std::size_t b = 0; b < ranges.size(); ++b) {
            HandRange fast(ranges[a]);
            GroupChangesTestStepwiseRange stepwise(ranges[a]);
            fast += ranges[b];
            stepwise += ranges[b];
            groupChangesTestExpectSame(fast, stepwise,
                                       std::to_string(a) + " += " + std::to_string(b));
        }
        HandRange fast(ranges[a]);
        GroupChangesTestStepwiseRange stepwise(ranges[a]);
        // Here source and target are one object, so the addition reads groups it may be changing;
        // the pairings above cannot reach that case.
        fast += fast;
        stepwise += stepwise;
        groupChangesTestExpectSame(fast, stepwise, std::to_string(a) + " += itself");
    }
}

}  // namespace
