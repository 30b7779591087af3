// Colour pairs, the weight-group colour storage, the palettes and the recolouring rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "backend/range/tree/rangeColorFunctions.h"
#include "backend/range/tree/tree.h"
#include "backend/range/tree/treeRangeNode.h"
#include "backend/range/tree/treeReferenceNodes.h"
#include "backend/range/tree/weightGroupColorFunctions.h"
#include "backend/range/tree/weightGroupColorStorage.h"
#include "treeTestHelpers.h"

namespace {

using backend::range::ColorPair;
using backend::range::Tree;
using backend::range::TreeRangeInternalReferenceNode;
using backend::range::TreeRangeNode;
using backend::range::WeightGroupColorStorage;
using treetest::addRange;
namespace rangeColors = backend::range::rangeColorFunctions;
namespace groupColors = backend::range::weightGroupColorFunctions;

// Returns a reference to the palette itself, not a copy. The std::find call further down takes
// begin() and end() from separate calls, which is valid only if both come from the same vector.
const std::vector<ColorPair>& rangePalette() {
    return rangeColors::standardRangeColors.colors;
}
const std::vector<ColorPair>& groupPalette() {
    return groupColors::standardWeightGroupColors.colors;
}

// Collects the keys in iteration order without sorting them, so comparing the result with a
// literal list also checks the storage's order. An entry whose colour was removed still shows up
// here.
std::vector<int> weightsOf(const WeightGroupColorStorage& storage) {
    std::vector<int> weights;
    for (auto it = storage.WeightGroupColorPairBegin(); it != storage.WeightGroupColorPairEnd();
         ++it) {
        weights.push_back(it->first);
    }
    return weights;
}

// ----- ColorPair -----

TEST(ColorPair, EqualityComparesAllSevenFields) {
    const ColorPair a{1, 2, 3, 4, 5, 6, true};
    ColorPair b = a;
    EXPECT_EQ(a, b);
    b.usesColor = false;
    EXPECT_NE(a, b);
    EXPECT_EQ((ColorPair{1, 2, 3, 4, 5, 6, false}), b);
    EXPECT_NE((ColorPair{1, 2, 3, 4, 5, 7, false}), b);
    for (int field = 0; field < 6; ++field) {
        ColorPair c = a;
        // The pointers must be rebuilt in each pass because c is a fresh copy each time. Raising
        // one component at a time leaves the other six fields equal: with field 2, fromBlue goes
        // from 3 to 4 and nothing else can cause the inequality.
        int* components[] = {&c.fromRed, &c.fromGreen, &c.fromBlue,
                             &c.toRed,   &c.toGreen,   &c.toBlue};
        ++*components[field];
        EXPECT_NE(a, c) << field;
    }
}

TEST(ColorPair, Palettes) {
    // The sizes are asserted, not merely expected, because the checks below index entries 17 and 8
    // and would read past the end of a shorter palette.
    ASSERT_EQ(rangePalette().size(), 18u);
    ASSERT_EQ(groupPalette().size(), 9u);
    EXPECT_EQ(rangePalette()[0], (ColorPair{252, 112, 91, 232, 112, 101, true}));
    EXPECT_EQ(rangePalette()[17], (ColorPair{255, 255, 22, 255, 255, 42, true}));
    EXPECT_EQ(groupPalette()[0], (ColorPair{128, 255, 64, 108, 235, 44, true}));
    EXPECT_EQ(groupPalette()[8], (ColorPair{235, 235, 235, 215, 215, 215, true}));
    EXPECT_EQ(groupColors::fallbackWeightGroupColor, (ColorPair{255, 225, 72, 245, 215, 62, true}));
    // Palette colours are distinct, so that "used" is well defined.
    for (const auto* palette : {&rangePalette(), &groupPalette()}) {
        for (std::size_t i = 0; i < palette->size(); ++i) {
            // Starting at i + 1 compares each pair once and never a colour with itself: 153 pairs
            // for 18 range colours, 36 for 9 weight-group colours.
            for (std::size_t j = i + 1; j < palette->size(); ++j) {
                EXPECT_NE((*palette)[i], (*palette)[j]);
            }
        }
    }
}

// ----- WeightGroupColorStorage -----

TEST(WeightGroupColorStorage, SortedEntriesAndRemovedColours) {
    WeightGroupColorStorage storage;
    const ColorPair red{200, 0, 0, 180, 0, 0, true};
    // The weights go in as 500, 250, 750, so the ascending order expected below can only come from
    // the storage.
    storage.AddColor(500, red);
    storage.AddColor(250, groupPalette()[1]);
    storage.AddColor(750, groupPalette()[2]);
    EXPECT_EQ(weightsOf(storage), (std::vector<int>{250, 500, 750}));
    // Removing a colour empties the entry but keeps its weight listed. Code that walks the entries
    // therefore has to expect weights whose GetColor is null.
    storage.RemoveColor(500);
    storage.RemoveColor(123);  // no entry: nothing happens
    EXPECT_EQ(weightsOf(storage), (std::vector<int>{250, 500, 750}));
    EXPECT_EQ(storage.GetColor(500), nullptr);
    EXPECT_EQ(storage.GetColor(123), nullptr);
    ASSERT_NE(storage.GetColor(250), nullptr);
    EXPECT_EQ(*storage.GetColor(250), groupPalette()[1]);
    // Stored with colour whatever the given flag.
    ColorPair withoutColor = red;
    withoutColor.usesColor = false;
    // Adding to the emptied entry for 500 fills it again. The returned pair is what was stored,
    // with usesColor turned on, and so equals red and not the argument.
    const ColorPair stored = storage.AddColor(500, withoutColor);
    EXPECT_EQ(stored, red);
    ASSERT_NE(storage.GetColor(500), nullptr);
    EXPECT_TRUE(storage.GetColor(500)->usesColor);
    // Unlike RemoveColor, this drops the entries themselves, so no weights remain listed.
    storage.RemoveAllColors();
    EXPECT_TRUE(weightsOf(storage).empty());
}

TEST(WeightGroupColorStorage, MoveColor) {
    WeightGroupColorStorage storage;
    storage.AddColor(500, groupPalette()[3]);
    // A move leaves the source entry behind without a colour, just as RemoveColor does. That is
    // why 500 is still listed next to 600 afterwards.
    storage.MoveColor(500, 600);
    EXPECT_EQ(storage.GetColor(500), nullptr);
    ASSERT_NE(storage.GetColor(600), nullptr);
    EXPECT_EQ(*storage.GetColor(600), groupPalette()[3]);
    EXPECT_EQ(weightsOf(storage), (std::vector<int>{500, 600}));
    // The source weight must have an entry. 42 has none, and the existing entry for the target 600
    // does not help.
    EXPECT_THROW(storage.MoveColor(42, 600), std::out_of_range);
    // The temporary node lives until the end of the full expression, so it outlasts the call. It
    // is a new range without a parent or colour entries, and the exception reaches the caller
    // through the helper too.
    EXPECT_THROW(groupColors::changeWeightGroupColorsWeight(
                     42, 600, *std::make_unique<TreeRangeNode>("r", false, ColorPair{})),
                 std::out_of_range);
}

TEST(WeightGroupColorStorage, ReturnedColoursSurviveLaterInsertions) {
    // The stored pairs move when entries are inserted before them; what the storage hands out
    // stays valid because it is a copy.
    WeightGroupColorStorage storage;
    const ColorPair first = storage.AddColor(1000, groupPalette()[0]);
    // The loop adds 100 entries, for weights 0 to 990, each of which sorts before 1000. The entry
    // first came from is pushed back again and again.
    for (int weight = 0; weight < 1000; weight += 10) storage.AddColor(weight, groupPalette()[5]);
    EXPECT_EQ(first, groupPalette()[0]);
    EXPECT_EQ(*storage.GetColor(1000), groupPalette()[0]);
}

// ----- Weight-group colours of a family -----

class PlayerTree : public ::testing::Test {
protected:
    // Each group is coloured before the next one is added. Recolouring looks at the colours
    // already in use nearby, so groups 1, 2 and 3 end up with palette entries 0, 1 and 2, which
    // the tests below rely on.
    void SetUp() override {
        opening = tree.GetRoot().AddChild<TreeRangeNode>("Player 1 opening range", false,
                                                         TreeRangeNode::StandardColor);
        for (int k = 1; k <= 3; ++k) {
            groups.push_back(addRange(*opening, "Color group " + std::to_string(k), true));
            rangeColors::recolorizeNodeIfNecessary(*groups.back());
        }
    }

    // Owns the nodes. The pointers in opening and groups are plain views into this tree and dangle
    // once it is cleared.
    Tree tree;
    TreeRangeNode* opening = nullptr;
    std::vector<TreeRangeNode*> groups;
};

TEST_F(PlayerTree, ColourGroupsReceiveTheFirstStandardColours) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(groups[k]->GetColor(), rangePalette()[k]) << k;
    EXPECT_EQ(opening->GetColor(), TreeRangeNode::StandardColor);
    const std::vector<bool> used = rangeColors::getUsedStandardColorIndices(*groups[1]);
    // Exactly the three groups count. The opening range carries StandardColor, which takes up no
    // palette slot, so 18 less 3 leaves the 15 unused colours checked below.
    EXPECT_EQ(std::count(used.begin(), used.end(), true), 3);
    EXPECT_EQ(rangeColors::getUnusedStandardColors(*opening).front(), rangePalette()[3]);
    EXPECT_EQ(rangeColors::getUnusedStandardColors(*opening).size(), 15u);
}

TEST_F(PlayerTree, WeightGroupColoursAreSharedByTheFamily) {
    groupColors::addColor(500, groupPalette()[0], *groups[0]);
    groupColors::addColor(250, groupPalette()[1], *groups[1]);
    // The storage is the root range's.
    EXPECT_EQ(weightsOf(opening->GetWeightGroupColors()), (std::vector<int>{250, 500}));
    // Colours added through a group go to the topmost range's storage, and the group's own storage
    // stays empty. Code that needs a weight's colour should ask through the group colour
    // functions, not through a group's storage.
    EXPECT_TRUE(weightsOf(groups[0]->GetWeightGroupColors()).empty());
    EXPECT_EQ(groupColors::getWeightColor(500, *groups[2]), groupPalette()[0]);
    // A new weight gets the first unused standard colour, stored, and the same when asked again.
    EXPECT_EQ(groupColors::getWeightColor(700, *groups[2]), groupPalette()[2]);
    EXPECT_EQ(groupColors::getWeightColor(700, *opening), groupPalette()[2]);
    // Generating only proposes a colour and stores nothing. Weights 500, 250 and 700 hold three of
    // the nine colours, so six are still unused on the next line.
    EXPECT_EQ(groupColors::generateWeightGroupColor(*groups[0]), groupPalette()[3]);
    EXPECT_EQ(groupColors::getUnusedStandardColors(*groups[0]).size(), 6u);

    groupColors::removeWeightColor(500, *groups[1]);
    EXPECT_EQ(opening->GetWeightGroupColors().GetColor(500), nullptr);
    // A removed entry no longer counts as used.
    EXPECT_EQ(groupColors::generateWeightGroupColor(*groups[0]), groupPalette()[0]);
    // The colour follows the weight from 700 to 800. Entry 0 is free again at this point, so a
    // lookup of 800 that found nothing stored would return entry 0 instead of entry 2.
    groupColors::changeWeightGroupColorsWeight(700, 800, *groups[0]);
    EXPECT_EQ(groupColors::getWeightColor(800, *groups[1]), groupPalette()[2]);
}

TEST_F(PlayerTree, FallbackWhenAllWeightGroupColoursAreUsed) {
    // The return values can be ignored because asking for an unknown weight stores a colour for
    // it. Weights 100 to 108 take the nine palette colours in order.
    for (int k = 0; k < 9; ++k) groupColors::getWeightColor(100 + k, *opening);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(*opening->GetWeightGroupColors().GetColor(100 + k), groupPalette()[k]);
    }
    // The tenth weight finds no unused colour. Asking twice shows that the answer stays the same.
    EXPECT_EQ(groupColors::getWeightColor(900, *groups[0]), groupColors::fallbackWeightGroupColor);
    EXPECT_EQ(groupColors::getWeightColor(900, *groups[0]), groupColors::fallbackWeightGroupColor);
    EXPECT_TRUE(groupColors::getUnusedStandardColors(*opening).empty());
}

// ----- Range colours -----

TEST_F(PlayerTree, NewGroupUnderRootWithFirstStandardColour) {
    // A separate tree keeps the fixture's three coloured groups out of the count.
    Tree other;
    TreeRangeNode* root = addRange(other.GetRoot(), "root");
    // The parent's colour counts as used for its child, so the group has to skip entry 0.
    root->SetColor(rangePalette()[0]);
    TreeRangeNode* group = addRange(*root, "g", true);
    rangeColors::recolorizeNodeIfNecessary(*group);
    EXPECT_EQ(group->GetColor(), rangePalette()[1]);
}

TEST_F(PlayerTree, RandomColourWhenThePaletteIsUsedUp) {
    // Entries 3 to 17 go to ranges below group 1. Together with the groups' own entries 0 to 2,
    // all 18 palette colours are then in use.
    for (int k = 3; k < 18; ++k) addRange(*groups[0], "sub")->SetColor(rangePalette()[k]);
    // The colour is random, so its properties are checked over 20 draws instead of against one
    // expected value.
    for (int draw = 0; draw < 20; ++draw) {
        const ColorPair color = rangeColors::generateRangeColor(*groups[1]);
        EXPECT_TRUE(color.usesColor);
        EXPECT_TRUE(std::find(rangePalette().begin(), rangePalette().end(), color) ==
                    rangePalette().end());
        // Only the to components have the lower bound of 92. The from components are about half as
        // large and can go down to about 46.
        for (const int component : {color.toRed, color.toGreen, color.toBlue}) {
            EXPECT_GE(component, 92);
            EXPECT_LE(component, 255);
        }
        // The from colour is the to colour at half the value: each component halved, within the
        // rounding of the colour model.
        const int from[] = {color.fromRed, color.fromGreen, color.fromBlue};
        const int to[] = {color.toRed, color.toGreen, color.toBlue};
        // The tolerance of 1 covers odd values: a to component of 93 may go with 46 or 47, since
        // twice those is 92 or 94, while 45 would already be off by 3.
        for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(2 * from[k] - to[k]), 1) << k;
    }
}

TEST(RangeColors, DarkerHalfKeepsHueAndSaturation) {
    // Only the from half is filled in. The to components stay 0 and are left for the caller to
    // set. Half of 255 is 127.5, which comes out as 128.
    EXPECT_EQ(rangeColors::darkerHalf(255, 255, 255), (ColorPair{128, 128, 128, 0, 0, 0, true}));
    EXPECT_EQ(rangeColors::darkerHalf(200, 100, 50), (ColorPair{100, 50, 25, 0, 0, 0, true}));
    EXPECT_EQ(rangeColors::darkerHalf(92, 184, 138), (ColorPair{46, 92, 69, 0, 0, 0, true}));
    // Same hue and saturation at half the value: every component halved, up to rounding.
    for (int r = 0; r < 256; r += 5) {
        for (int g = 0; g < 256; g += 7) {
            for (int b = 0; b < 256; b += 11) {
                const ColorPair d = rangeColors::darkerHalf(r, g, b);
                // An assertion stops at the first triple that fails instead of printing thousands
                // of failures for the same cause.
                ASSERT_LE(std::abs(2 * d.fromRed - r), 1) << r << " " << g << " " << b;
                ASSERT_LE(std::abs(2 * d.fromGreen - g), 1) << r << " " << g << " " << b;
                ASSERT_LE(std::abs(2 * d.fromBlue - b), 1) << r << " " << g << " " << b;
            }
        }
    }
}

TEST_F(PlayerTree, RecolouringRules) {
    // Keeps a colour nobody near uses.
    const ColorPair kept = groups[0]->GetColor();
    rangeColors::recolorizeNodeIfNecessary(*groups[0]);
    EXPECT_EQ(groups[0]->GetColor(), kept);
    // Replaces a colour a sibling uses.
    groups[2]->SetColor(groups[1]->GetColor());
    // Group 3 now has the colour of group 2, so it loses it. Entries 0 and 1 belong to its
    // siblings, which makes entry 2 the first unused one.
    rangeColors::recolorizeNodeIfNecessary(*groups[2]);
    EXPECT_EQ(groups[2]->GetColor(), rangePalette()[2]);
    // Colours a range without colour.
    TreeRangeNode* sub = addRange(*groups[0], "sub");
    EXPECT_FALSE(sub->GetColor().usesColor);
    rangeColors::recolorizeNodeIfNecessary(*sub);
    EXPECT_EQ(sub->GetColor(), rangePalette()[3]);
}

TEST_F(PlayerTree, ColorInUseAtSameLevelOrAbove) {
    TreeRangeNode* sub = addRange(*groups[0], "sub");
    // Entry 9 sits below group 1 and entry 10 below group 2, so each query shows which subtree was
    // searched. The last two arguments decide whether the node's own colour counts and whether the
    // search goes on upwards.
    sub->SetColor(rangePalette()[9]);
    TreeRangeNode* deep = addRange(*groups[1], "deep");
    deep->SetColor(rangePalette()[10]);
    // Own colour only with includeSelf.
    EXPECT_TRUE(
        rangeColors::colorInUseAtSameLevelOrAbove(rangePalette()[0], *groups[0], true, false));
    EXPECT_FALSE(
        rangeColors::colorInUseAtSameLevelOrAbove(rangePalette()[0], *groups[0], false, false));
    // A sibling and its subtree count.
    EXPECT_TRUE(
        rangeColors::colorInUseAtSameLevelOrAbove(rangePalette()[1], *groups[0], false, false));
    EXPECT_TRUE(
        rangeColors::colorInUseAtSameLevelOrAbove(rangePalette()[10], *groups[0], false, false));
    // The node's own descendants do not.
    EXPECT_FALSE(
        rangeColors::colorInUseAtSameLevelOrAbove(rangePalette()[9], *groups[0], false, true));
    // Above: the ancestors, their own colours and their siblings' subtrees.
    EXPECT_FALSE(rangeColors::colorInUseAtSameLevelOrAbove(rangePalette()[1], *sub, false, false));
    // The range has no siblings, so without the upward search entry 1 is not found. With it, group
    // 2 is reached as a sibling of the range's parent.
    EXPECT_TRUE(rangeColors::colorInUseAtSameLevelOrAbove(rangePalette()[1], *sub, false, true));
    EXPECT_TRUE(
        rangeColors::colorInUseAtSameLevelOrAbove(TreeRangeNode::StandardColor, *sub, false, true));
    EXPECT_TRUE(rangeColors::colorInUseAtSameLevelOrAbove(rangePalette()[10], *sub, false, true));
    // Through an internal reference to its target; the reference's other children are not
    // looked at.
    auto* reference = sub->AddChild<TreeRangeInternalReferenceNode>(*sub);
    // The upward search leaves this range through the reference, arrives at the target with entry
    // 9 and goes on from there to the groups, which is how it finds entry 2.
    TreeRangeNode* next = addRange(*reference, "next");
    TreeRangeNode* besides = addRange(*reference, "besides");
    besides->SetColor(rangePalette()[11]);
    EXPECT_TRUE(rangeColors::colorInUseAtSameLevelOrAbove(rangePalette()[9], *next, false, true));
    EXPECT_TRUE(rangeColors::colorInUseAtSameLevelOrAbove(rangePalette()[2], *next, false, true));
    EXPECT_FALSE(rangeColors::colorInUseAtSameLevelOrAbove(rangePalette()[11], *next, false, true));
    // The target counts as above the reference, so without the upward flag its colour is not seen.
    EXPECT_FALSE(rangeColors::colorInUseAtSameLevelOrAbove(rangePalette()[9], *next, false, false));
}

TEST_F(PlayerTree, RecolorizeSubTreeSeesEarlierAssignments) {
    // A copy of group 1 with its subtree placed beside it clashes with group 1.
    TreeRangeNode* a = addRange(*groups[0], "a");
    a->SetColor(rangePalette()[5]);
    TreeRangeNode* b = addRange(*groups[0], "b");
    b->SetColor(rangePalette()[5]);
    // Added without a colour, so the pass below has to give it one after it has dealt with its
    // parent.
    TreeRangeNode* plain = addRange(*a, "plain");
    rangeColors::recolorizeSubTreeIfNecessary(*groups[0]);
    // groups[0] keeps colour 0; a clashes with its sibling b and gets the first unused colour, the
    // plain range the next one; b then clashes with nobody and keeps its colour.
    EXPECT_EQ(groups[0]->GetColor(), rangePalette()[0]);
    EXPECT_EQ(a->GetColor(), rangePalette()[3]);
    // The parent's new entry 3 must already count as used here. If the used colours were collected
    // once before the pass, this range would get entry 3 as well.
    EXPECT_EQ(plain->GetColor(), rangePalette()[4]);
    EXPECT_EQ(b->GetColor(), rangePalette()[5]);
}

}  // namespace
