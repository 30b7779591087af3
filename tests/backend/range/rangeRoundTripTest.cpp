/*
 * Compares ranges with a plain map from hand to weight that is kept alongside them. Random adds
 * and removals are applied to a range and to the map together, then both go through the operation
 * under test: text and memento round trips, hand listings, inverse, sum, difference and
 * intersection. The map side works hand by hand with simple rules, so a mismatch points at the
 * range code or at a rule that changed. A hand held at weight 0 is distinct from a hand not held,
 * and the map keeps that difference throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backend/intensiveCalculations/cards.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeBinaryAccessor.h"
#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/handRangeStringManipulator.h"
#include "backend/range/rangeStringOperations.h"
#include "backend/range/rangeTestHelpers.h"

namespace {

using backend::range::Element;
using backend::range::HandRange;
using backend::range::HandRangeStringAccessor;
using backend::range::HandRangeStringManipulator;
namespace ops = backend::range::rangeStringOperations;

// hand mask -> weight; a hand missing from the map is not held.
using Oracle = std::map<unsigned long long, int>;

// The two-card masks of suit-pair mask `suits` of grid position k, worked out from the grid
// layout alone: row r = k / 13, column c = k % 13; r == c a pair, r > c suited, r < c offsuit.
std::vector<unsigned long long> oracleHands(int k, int suits) {
    // The larger of row and column is the high rank. Position 167 gives r = 12 and c = 11, so high
    // is 12 and low is 11; position 155 swaps r and c and yields the same ranks, offsuit.
    const int r = k / 13;
    const int c = k % 13;
    const int high = r >= c ? r : c;
    const int low = r >= c ? c : r;
    std::vector<unsigned long long> hands;
    for (int bit = 0; bit < 16; ++bit) {
        if ((suits & (1 << bit)) == 0) continue;
        // bit / 4 is the suit of the high card and bit % 4 that of the low card, with 13 mask bits
        // per suit. Bit 6 means suits 1 and 2, so the mask has bits 13 + high and 26 + low.
        hands.push_back((1ULL << (13 * (bit / 4) + high)) | (1ULL << (13 * (bit % 4) + low)));
    }
    return hands;
}

int fullMaskOf(int k) {
    const int r = k / 13;
    const int c = k % 13;
    // Pairs use the six bits with bit / 4 < bit % 4, because the swapped suits would name the same
    // hand again. Suited hands use the four bits with equal suits (0, 5, 10, 15), offsuit hands
    // the other twelve.
    return r == c ? 0x08CE : (r > c ? 0x8421 : 0x7BDE);
}

// The weight of the group that holds the hand, also for weight 0.
std::optional<int> holdingWeight(const HandRange& range, unsigned long long hand) {
    const Element element(hand);
    // Searches the groups themselves because GetWeightOfHand gives 0 both for a hand at weight 0
    // and for one not held. The first group that shares the hand's suit bit decides.
    for (const int weight : range.GetUsedWeights()) {
        if (range.GetHand(element.index, weight)->suits.suits & element.suits.suits) return weight;
    }
    return std::nullopt;
}

void expectMatchesOracle(const HandRange& range, const Oracle& oracle) {
    double expectedCount = 0.0;
    // Walks all hands rather than just the map's entries, so that hands the range holds by mistake
    // are caught too.
    for (const auto hand : rangetest::allHands()) {
        const auto it = oracle.find(hand);
        const std::optional<int> held = holdingWeight(range, hand);
        if (it == oracle.end()) {
            ASSERT_FALSE(held.has_value()) << backend::intensiveCalculations::getHandByIndex(hand);
        } else {
            ASSERT_EQ(held, std::optional<int>(it->second))
                << backend::intensiveCalculations::getHandByIndex(hand);
            // A hand counts by its share of the full weight 1000: one at 250 adds 0.25 and one at
            // 0 adds nothing.
            expectedCount += it->second / 1000.0;
        }
    }
    ASSERT_NEAR(range.GetCombinations(), expectedCount, 1e-9);
    ASSERT_NEAR(range.GetRangePercentage(), expectedCount / 1326.0, 1e-12);
}

// The two members must describe the same hands; any change to one needs the matching change to the
// other.
struct RandomRange {
    HandRange range;
    Oracle oracle;
};

RandomRange makeRandomRange(std::mt19937& generator) {
    // The repeated 1000 makes full weight twice as likely as any other entry, and 0 produces
    // groups that hold hands without giving them weight.
    static const std::vector<int> weightPool = {1000, 1000, 900, 750, 500, 333, 250, 125, 5, 0};
    std::uniform_int_distribution<std::size_t> pickWeight(0, weightPool.size() - 1);
    std::uniform_int_distribution<int> groupCount(1, 5);
    std::uniform_int_distribution<int> pickClass(0, 168);
    std::uniform_int_distribution<int> pickMode(0, 9);
    std::uniform_int_distribution<int> pickBits(0, 0xFFFF);
    std::uniform_int_distribution<int> operations(0, 60);

    std::vector<int> weights;
    const int groups = groupCount(generator);
    // Weights are drawn with repetition, so there may be fewer distinct weights than groups. At
    // least one is drawn, which keeps weights.size() - 1 below from wrapping around.
    for (int g = 0; g < groups; ++g) weights.push_back(weightPool[pickWeight(generator)]);
    std::uniform_int_distribution<std::size_t> pickGroup(0, weights.size() - 1);

    RandomRange result;
    // Zero steps are possible, so empty ranges are tested as well.
    const int steps = operations(generator);
    for (int s = 0; s < steps; ++s) {
        const int k = pickClass(generator);
        const int mode = pickMode(generator);
        int suits = fullMaskOf(k);
        // The random mask can clear every suit bit. The map then stays unchanged, and the range
        // must too when AddSuits gets 0.
        if (mode >= 5 && mode < 8) suits &= pickBits(generator);  // some combinations
        if (mode >= 8) {                                          // a single combination
            const int bits = suits;
            std::vector<int> set;
            for (int b = 0; b < 16; ++b) {
                if (bits & (1 << b)) set.push_back(b);
            }
            // The set cannot be empty, since modes 8 and 9 start from the full mask, which has at
            // least four bits.
            suits =
                1 << set[std::uniform_int_distribution<std::size_t>(0, set.size() - 1)(generator)];
        }
        const int weight = weights[pickGroup(generator)];
        // One mode in ten removes a whole class, but only at the chosen weight: a hand held at 500
        // survives a removal at 250.
        if (mode == 4) {
            result.range.RemoveSuits(k, suits, weight);
            for (const auto h : oracleHands(k, suits)) {
                const auto it = result.oracle.find(h);
                if (it != result.oracle.end() && it->second == weight) result.oracle.erase(it);
            }
        } else {
            result.range.AddSuits(k, suits, weight);
            // Adding overwrites, so a hand moves to the latest weight and is never in two groups.
            for (const auto h : oracleHands(k, suits)) result.oracle[h] = weight;
        }
    }
    return result;
}

class RangeRoundTripTest : public ::testing::Test {
protected:
    // The fixed seed makes failures repeatable. GoogleTest builds a new fixture for each test, so
    // the tests don't depend on the order they run in.
    std::mt19937 generator{987654321};
};

TEST_F(RangeRoundTripTest, BuildingMatchesBruteForce) {
    for (int i = 0; i < 150; ++i) {
        const RandomRange random = makeRandomRange(generator);
        expectMatchesOracle(random.range, random.oracle);
        for (const auto hand : rangetest::allHands()) {
            const auto it = random.oracle.find(hand);
            // Here missing and held at 0 both read as 0; expectMatchesOracle has already told them
            // apart.
            const int weight = it == random.oracle.end() ? 0 : it->second;
            ASSERT_EQ(random.range.GetWeightOfHand(hand), weight);
            ASSERT_EQ(random.range.ContainsHand(hand), weight > 0);
        }
    }
}

TEST_F(RangeRoundTripTest, UserAndTechnicalTextsAreStable) {
    for (int i = 0; i < 150; ++i) {
        const RandomRange random = makeRandomRange(generator);
        const HandRangeStringAccessor accessor(random.range);
        const std::string user = accessor.GetUserString();
        const std::string technical = accessor.GetTechnicalString();
        SCOPED_TRACE(user);

        // A text whose hands all lie at weight 0 gives no hand a weight: it reads as nothing, and
        // the range it is read into stays as it was.
        const bool onlyWeightZero =
            !random.oracle.empty() &&
            std::all_of(random.oracle.begin(), random.oracle.end(),
                        [](const auto& entry) { return entry.second == 0; });
        // Starting from a filled range shows that reading replaces the old contents instead of
        // adding to them.
        HandRange fromUser = HandRange::CreateRandomRange();
        HandRangeStringManipulator(fromUser).SetRangeByUserString(user);
        // An empty map doesn't take this branch, although all_of is true for it: its text must
        // empty the range, not leave it alone.
        if (onlyWeightZero) {
            EXPECT_TRUE(fromUser.compare(HandRange::CreateRandomRange()));
        } else {
            expectMatchesOracle(fromUser, random.oracle);
            EXPECT_EQ(HandRangeStringAccessor(fromUser).GetUserString(), user);
        }

        // The typed path reads the shown text back to the same range.
        std::string typed = user;
        // Rewrites the text in place, hence the copy in typed.
        ops::validateText(typed);
        HandRange fromTyped;
        HandRangeStringManipulator(fromTyped).SetRangeByUserString(typed);
        if (onlyWeightZero) {
            EXPECT_TRUE(fromTyped.IsEmpty());
        } else {
            expectMatchesOracle(fromTyped, random.oracle);
        }

        SCOPED_TRACE("technical");
        HandRange fromTechnical = HandRange::CreateRandomRange();
        HandRangeStringManipulator(fromTechnical).SetRangeByTechnicalString(technical);
        // No exception for weight 0 here: the technical text must carry those groups as well.
        expectMatchesOracle(fromTechnical, random.oracle);
        EXPECT_EQ(HandRangeStringAccessor(fromTechnical).GetTechnicalString(), technical);

        SCOPED_TRACE("memento");
        HandRange fromMemento;
        fromMemento.RestoreFromMemento(random.range.CreateXMLMemento());
        expectMatchesOracle(fromMemento, random.oracle);

        // Each group's user text expands to exactly the group's technical tokens.
        for (const int weight : random.range.GetUsedWeights()) {
            const std::string groupUser = accessor.GetUserStringForWeight(weight);
            HandRange group;
            HandRangeStringManipulator(group).SetRangeByTechnicalStringForWeight(
                ops::getTechnicalStringFromUserString(groupUser), weight);
            EXPECT_EQ(HandRangeStringAccessor(group).GetTechnicalStringForWeight(weight),
                      accessor.GetTechnicalStringForWeight(weight));
        }
    }
}

TEST_F(RangeRoundTripTest, WeighedHandsListEveryHandOnce) {
    for (int i = 0; i < 100; ++i) {
        const RandomRange random = makeRandomRange(generator);
        const auto records =
            backend::range::HandRangeWeightedStringsAccessor(random.range).GetWeighedHands();
        // One record per used weight, including weight 0, as the final comparison with the map
        // needs those hands too.
        ASSERT_EQ(records.size(), random.range.GetUsedWeights().size());
        Oracle seen;
        for (const auto& record : records) {
            const std::string exploded = ops::explodeTechnicalHands(record.hands);
            const auto masks = backend::intensiveCalculations::getCardsInOne(record.hands, 0);
            std::size_t explodedCount = 0;
            // Each hand takes four characters plus a separator, hence the step of 5.
            for (std::size_t k = 0; k < exploded.size(); k += 5) {
                ++explodedCount;
                ASSERT_EQ(random.range.GetWeightOfHand(rangetest::hand(exploded.substr(k, 4))),
                          static_cast<int>(record.weight));
            }
            ASSERT_EQ(explodedCount, masks.size());
            for (const auto mask : masks) {
                // emplace reports false for a key already present, so a hand listed twice, in one
                // group or in two, fails here.
                ASSERT_TRUE(seen.emplace(mask, static_cast<int>(record.weight)).second);
            }
            const auto binary = backend::range::HandRangeBinaryAccessor(random.range)
                                    .GetHandsBinary(static_cast<int>(record.weight));
            ASSERT_EQ(binary.size(), masks.size());
        }
        ASSERT_EQ(seen, random.oracle);
    }
}

TEST_F(RangeRoundTripTest, CombiningRangesMatchesOracle) {
    for (int i = 0; i < 80; ++i) {
        const RandomRange a = makeRandomRange(generator);
        const RandomRange b = makeRandomRange(generator);

        HandRange inverse = a.range;
        inverse.Inverse();
        Oracle inverted;
        for (const auto hand : rangetest::allHands()) {
            const auto it = a.oracle.find(hand);
            if (it == a.oracle.end()) {
                // Hands not held become full weight and full-weight hands drop out. The rest are
                // mirrored: 250 becomes 750, and 0 becomes 1000.
                inverted[hand] = 1000;
            } else if (it->second != 1000) {
                inverted[hand] = 1000 - it->second;
            }
        }
        expectMatchesOracle(inverse, inverted);

        HandRange sum = a.range;
        sum += b.range;
        Oracle summed = a.oracle;
        // The right side wins where both hold a hand, even with a lower weight: 1000 plus 250
        // gives 250.
        for (const auto& [hand, weight] : b.oracle) summed[hand] = weight;
        expectMatchesOracle(sum, summed);

        HandRange difference = a.range;
        difference -= b.range;
        Oracle subtracted;
        for (const auto& [hand, weight] : a.oracle) {
            const auto it = b.oracle.find(hand);
            if (it == b.oracle.end()) {
                subtracted[hand] = weight;
            } else if (weight - it->second > 0) {
                // Only a positive remainder stays: 750 minus 500 leaves 250, while 500 minus 500
                // removes the hand. A hand absent from b keeps its weight, even 0.
                subtracted[hand] = weight - it->second;
            }
        }
        expectMatchesOracle(difference, subtracted);

        bool common = false;
        // Holding a hand counts even at weight 0, so two ranges can intersect without sharing any
        // weight.
        for (const auto& entry : a.oracle) common = common || b.oracle.count(entry.first) > 0;
        EXPECT_EQ(backend::range::intersecting(a.range, b.range), common);

        const HandRange narrowed =
            backend::range::intersect(std::vector<const HandRange*>{&a.range, &b.range});
        Oracle intersected;
        for (const auto& [hand, weight] : a.oracle) {
            // Only full-weight hands of a are filtered, and they stay only if b has them at 1000
            // too; 900 in b is not enough. Hands of a below 1000 stay whatever b holds.
            const bool keep =
                weight != 1000 || (b.oracle.count(hand) > 0 && b.oracle.at(hand) == 1000);
            if (keep) intersected[hand] = weight;
        }
        expectMatchesOracle(narrowed, intersected);

        // The order of contents is antisymmetric and 0 exactly for equal contents.
        const int ab = a.range.CompareRangeContents(b.range);
        EXPECT_EQ(ab, -b.range.CompareRangeContents(a.range));
        EXPECT_EQ(ab == 0, a.range.compare(b.range));
        // A copy must compare as equal, so the order depends on contents and not on the object.
        EXPECT_EQ(a.range.CompareRangeContents(HandRange(a.range)), 0);
    }
}

}  // namespace
