/*
 * Translates between a range's per-class suit-pair masks and 52-bit card masks, in which a
 * two-card hand has two bits set. Reading goes group by group through the weights the range
 * reports, while writing goes through AddSuits, so a derived range keeps its own rules. The same
 * card masks serve to count the combinations left by dead cards, to find the cards a range forces
 * and to draw a random hand in proportion to weight.
 */
#include "backend/range/handRangeBinaryAccessor.h"

#include <random>

#include "backend/algorithms/bitAlgorithms.h"
#include "backend/intensiveCalculations/cards.h"
#include "backend/intensiveCalculations/monteCarloHelper.h"
#include "backend/range/handRange.h"
#include "backend/range/handRangeElementConversion.h"

namespace backend::range {

HandRangeBinaryAccessor::HandRangeBinaryAccessor(const HandRange& range) : range(range) {}

// A weight without a group gives the same empty list as a group without combinations.
std::vector<unsigned long long> HandRangeBinaryAccessor::GetHandsBinary(int weight) const {
    std::vector<unsigned long long> hands;
    const HandRange::HandGroup* group = range.GetHands(weight);
    if (group == nullptr) return hands;
    for (const Element& element : *group) element.GetBinaryHands(hands);
    return hands;
}

// Keeps a pointer to the caller's range, which must therefore outlive this object.
HandRangeBinaryManipulator::HandRangeBinaryManipulator(HandRange& range)
    : accessor(range), range(&range) {}

void HandRangeBinaryManipulator::AddHands(const std::vector<unsigned long long>& hands,
                                          int weight) {
    constexpr unsigned long long kCards = (1ULL << 52) - 1;
    for (const unsigned long long hand : hands) {
        // Masks with bits above the 52 cards or without exactly two cards are skipped silently;
        // the rest are still added.
        if ((hand & ~kCards) != 0 || backend::algorithms::getNumberOfSetBits(hand) != 2) continue;
        const Element element(hand);
        range->AddSuits(element.index, element.suits.suits, weight);
    }
}

HandRangeWeightedStringsAccessor::HandRangeWeightedStringsAccessor(const HandRange& range)
    : accessor(range), range(&range) {}

std::vector<backend::intensiveCalculations::WeightedHand<double>>
HandRangeWeightedStringsAccessor::GetWeighedHands() const {
    std::vector<backend::intensiveCalculations::WeightedHand<double>> records;
    // Empty groups get a record too, and the weight stays in thousandths, so users of the records
    // must cope with groups that have no hands.
    for (const int weight : range->GetUsedWeights()) {
        records.push_back(
            {static_cast<double>(weight), accessor.GetTechnicalStringForWeight(weight)});
    }
    return records;
}

// Each combination that avoids the dead cards counts weight / 1000. With aces at weight 500 and
// one ace dead, 3 of 6 combinations remain and give 1.5.
double getCombinationsDiscountedByCards(const HandRange* range,
                                        const std::vector<unsigned long long>& cards) {
    const unsigned long long dead = handRangeElementConversion::mergeCards(cards);
    double sum = 0.0;
    // Counts every group's live combinations in place: the statistics of all players are read
    // on every edit, so no hand list is built.
    for (const int weight : range->GetUsedWeights()) {
        const HandRange::HandGroup* group = range->GetHands(weight);
        if (group == nullptr) continue;
        const double share = weight / 1000.0;
        for (const Element& element : *group) {
            unsigned suits = static_cast<unsigned>(element.suits.suits) & 0xFFFFu;
            const unsigned values = static_cast<unsigned>(element.values.values) & 0x1FFFu;
            // The bit scans below are undefined for zero, so a class without ranks must be skipped
            // here.
            if (suits == 0 || values == 0) continue;
            // A pair has a single rank bit, so high and low are then equal.
            const int high = 31 - __builtin_clz(values);
            const int low = __builtin_ctz(values);
            while (suits != 0) {
                const int bit = __builtin_ctz(suits);
                suits &= suits - 1;
                // A suit bit is 4 * the high card's suit + the low card's suit. Bit 6 puts the
                // high card at 13 + high and the low card at 26 + low.
                const unsigned long long hand =
                    (1ULL << (13 * (bit / 4) + high)) | (1ULL << (13 * (bit % 4) + low));
                if ((hand & dead) == 0) sum += share;
            }
        }
    }
    return sum;
}

namespace handRangeElementConversion {

// Lists the board's cards, two characters each, then the cards shared by every hand of weight
// 1000; hands at other weights are ignored.
std::vector<unsigned long long> exclusiveCardsByBoardAndExclusiveRange(const std::string& board,
                                                                       const HandRange* range) {
    std::vector<unsigned long long> cards;
    for (std::size_t i = 0; i < board.size(); i += 2) {
        cards.push_back(backend::intensiveCalculations::getIndexByCards(board.substr(i, 2)));
    }
    if (range == nullptr) return cards;
    const std::vector<unsigned long long> hands =
        HandRangeBinaryAccessor(*range).GetHandsBinary(HandRange::FULL_WEIGHT_NUMBER);
    // Without hands, common would keep all its bits and all 52 cards would be listed.
    if (hands.empty()) return cards;
    unsigned long long common = ~0ULL;
    for (const unsigned long long hand : hands) common &= hand;
    for (int bit = 0; bit < 52; ++bit) {
        if (common & (1ULL << bit)) cards.push_back(1ULL << bit);
    }
    return cards;
}

unsigned long long exclusiveCardsMergedByBoardAndExclusiveRange(const std::string& board,
                                                                const HandRange* range) {
    return mergeCards(exclusiveCardsByBoardAndExclusiveRange(board, range));
}

}  // namespace handRangeElementConversion

std::string HandRangeWeightedStringsAccessor::PickRandomHand() const {
    std::random_device device("/dev/urandom");
    std::mt19937 generator(device());
    return PickRandomHand(generator);
}

// Draws a group in proportion to weight times hand count, then a hand evenly within it, so a
// hand's chance follows its weight. Six hands at 1000 and four at 500 give totals of 6,000,000 and
// 2,000,000: each of the six has chance 1/8, each of the four 1/16.
std::string HandRangeWeightedStringsAccessor::PickRandomHand(std::mt19937& generator) const {
    namespace ic = backend::intensiveCalculations;
    std::vector<std::vector<ic::CardMask>> hands;
    // The leading 0 makes group i own the draws from cumulative[i] up to, but not including,
    // cumulative[i + 1]; a group without hands or weight owns none.
    std::vector<std::uint64_t> cumulative{0};
    for (const auto& record : GetWeighedHands()) {
        const int factor = static_cast<int>(record.weight * 1000.0);
        hands.push_back(ic::getCardsInOne(record.hands, 0));
        const std::uint64_t groupTotal =
            factor > 0 ? static_cast<std::uint64_t>(factor) * hands.back().size() : 0;
        cumulative.push_back(cumulative.back() + groupTotal);
    }
    // With nothing to draw, the unsigned upper bound below would wrap around, so the result is an
    // empty string.
    if (cumulative.back() == 0) return std::string();
    std::uniform_int_distribution<std::uint64_t> pickWeight(0, cumulative.back() - 1);
    const std::size_t group =
        ic::monteCarloHelper::getWeightGroupByIndex(pickWeight(generator), cumulative);
    std::uniform_int_distribution<int> pickHand(0, static_cast<int>(hands[group].size()) - 1);
    return ic::getHandByIndex(hands[group][static_cast<std::size_t>(pickHand(generator))]);
}

}  // namespace backend::range
