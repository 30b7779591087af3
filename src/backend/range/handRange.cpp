/*
 * Keeps a range as a map from weight to a group of all hand classes, where each class has a mask
 * of the combinations held at that weight. Changes go through AddSuits and RemoveSuits, which keep
 * a combination out of every group but the one it was added to. Whole-range operations are built
 * on these two, or on CombinationIndex when a plain range takes many group changes at once. The
 * weighted number of combinations is cached: changes mark it invalid and GetCombinations recounts
 * it on demand. Groups that run empty stay in the map until a purge, except the full-weight group,
 * which purges leave alone.
 */
#include "backend/range/handRange.h"

#include <algorithm>
#include <sstream>
#include <typeinfo>
#include <utility>

#include "backend/algorithms/bitAlgorithms.h"
#include "backend/intensiveCalculations/cardLetters.h"
#include "backend/range/handRangeStream.h"

namespace backend::range {

namespace {

constexpr int kClasses = HandRange::NUMBER_OF_CLASSES;

// Element::Index returns -1 for an empty rank mask, so indices are checked before they reach a
// group's array.
bool validIndex(int index) {
    return index >= 0 && index < kClasses;
}

// Each two different ranks come up twice, once as suited and once as offsuit, and the diagonal
// gives the pairs: 78 + 78 + 13 = 169 classes, so every slot of the group is written.
HandRange::HandGroup buildGroup(bool full) {
    const char* const kRanks = backend::intensiveCalculations::kRankLetters;
    HandRange::HandGroup group{};
    for (int i = 0; i < 13; ++i) {
        for (int j = 0; j < 13; ++j) {
            const auto suitClass = i == j  ? Element::Suits::pair
                                   : i < j ? Element::Suits::suited
                                           : Element::Suits::offsuit;
            Element element(kRanks[i], kRanks[j], suitClass);
            if (full) element.suits.Fill();
            group[element.index] = element;
        }
    }
    return group;
}

bool groupIsEmpty(const HandRange::HandGroup& group) {
    return std::all_of(group.begin(), group.end(),
                       [](const Element& element) { return element.suits.suits == 0; });
}

// Compares instead of subtracting, so large values of opposite sign cannot overflow.
int compareInts(int a, int b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

// Built once, on the first call. New groups are copied from it, which gives each element its ranks
// and maxSuits along with an empty mask.
const HandRange::HandGroup& HandRange::emptyGroup() {
    static const HandGroup group = buildGroup(false);
    return group;
}

const HandRange::HandGroup& HandRange::fullGroup() {
    static const HandGroup group = buildGroup(true);
    return group;
}

// emplace takes its arguments by reference, so the constant needs this definition outside the
// class.
const int HandRange::FULL_WEIGHT_NUMBER;

// ----- Construction -----

HandRange::HandRange() {
    handGroups.emplace(FULL_WEIGHT_NUMBER, emptyGroup());
}

// The result holds every combination at full weight.
HandRange::HandRange(randomInitTag) {
    initializeRange(true, FULL_WEIGHT_NUMBER);
}

HandRange::HandRange(const HandRange& other)
    : handGroups(other.handGroups),
      rangeNumbersValid(other.rangeNumbersValid),
      numberOfCombinations(other.numberOfCombinations) {}

// The source is const, so its groups are copied and it stays as it was.
HandRange::HandRange(const HandRange&& other)
    : handGroups(other.handGroups),
      rangeNumbersValid(other.rangeNumbersValid),
      numberOfCombinations(other.numberOfCombinations) {}

// The cached sum is copied together with its valid flag, and SetHandGroups does not touch either,
// so the target needs no recount of its own.
HandRange& HandRange::operator=(const HandRange& other) {
    if (this == &other) return *this;
    rangeNumbersValid = other.rangeNumbersValid;
    numberOfCombinations = other.numberOfCombinations;
    SetHandGroups(other.handGroups);
    return *this;
}

HandRange& HandRange::operator=(const HandRange&& other) {
    if (this == &other) return *this;
    rangeNumbersValid = other.rangeNumbersValid;
    numberOfCombinations = other.numberOfCombinations;
    SetHandGroups(other.handGroups);
    return *this;
}

HandRange::~HandRange() = default;

// Swaps the groups and the cached sum together, so each sum stays with the groups it was counted
// from.
void HandRange::ExchangeContent(HandRange& other) noexcept {
    std::swap(handGroups, other.handGroups);
    std::swap(rangeNumbersValid, other.rangeNumbersValid);
    std::swap(numberOfCombinations, other.numberOfCombinations);
}

HandRange HandRange::CreateRandomRange() {
    return HandRange(randomInitTag{});
}

// Creates the group or overwrites it. Only filling invalidates the cached sum: a new empty group
// adds nothing to it, but a caller that empties an existing group has to invalidate the sum
// itself, as Clear(weight) does.
void HandRange::initializeRange(bool full, int weight) {
    if (full) invalidateRangeNumbers();
    handGroups[weight] = full ? fullGroup() : emptyGroup();
}

HandRange::HandGroup* HandRange::findGroup(int weight) {
    const auto it = handGroups.find(weight);
    return it == handGroups.end() ? nullptr : &it->second;
}

const HandRange::HandGroup* HandRange::findGroup(int weight) const {
    const auto it = handGroups.find(weight);
    return it == handGroups.end() ? nullptr : &it->second;
}

// ----- Virtual change operations -----

void HandRange::Clear() {
    handGroups.clear();
    handGroups.emplace(FULL_WEIGHT_NUMBER, emptyGroup());
    // The sum of an empty range is known, so it is stored as valid instead of being recounted.
    numberOfCombinations = 0.0;
    rangeNumbersValid = true;
}

void HandRange::Clear(int weight) {
    initializeRange(false, weight);
    invalidateRangeNumbers();
}

// Makes sure a full-weight group exists even if the given groups lack one. The cached sum is left
// alone, so the caller sets or invalidates it, as operator= and intersect do.
void HandRange::SetHandGroups(const HandGroups& groups) {
    handGroups = groups;
    if (handGroups.find(FULL_WEIGHT_NUMBER) == handGroups.end()) {
        handGroups.emplace(FULL_WEIGHT_NUMBER, emptyGroup());
    }
}

void HandRange::SetHandGroups(HandGroups&& groups) {
    handGroups = std::move(groups);
    if (handGroups.find(FULL_WEIGHT_NUMBER) == handGroups.end()) {
        handGroups.emplace(FULL_WEIGHT_NUMBER, emptyGroup());
    }
}

void HandRange::RemoveAllWeightSuits(int index) {
    if (!validIndex(index)) return;
    for (auto& [weight, group] : handGroups) group[index].suits.suits = 0;
    invalidateRangeNumbers();
}

// Asking for the group creates it if it is missing, even when the index turns out to be invalid.
void HandRange::RemoveSuits(int index, int suits, int weight) {
    HandGroup* group = handGroup(weight);
    if (validIndex(index)) (*group)[index].suits.suits &= ~suits;
    invalidateRangeNumbers();
}

void HandRange::RemoveSuitsFromAllWeightGroups(int index, int suits) {
    // Runs over a copied list of weights, so the loop does not depend on the map staying unchanged
    // during the calls.
    for (const int weight : GetUsedWeights()) RemoveSuits(index, suits, weight);
}

// Keeps the rule that a combination belongs to one weight only: adding mask 0x0001 at 1000 also
// clears that bit from the same class at 500. A group emptied this way stays in the map.
void HandRange::AddSuits(int index, int suits, int weight) {
    // The group has to exist before the loop, which visits only groups already in the map.
    handGroup(weight);
    if (validIndex(index)) {
        for (auto& [groupWeight, group] : handGroups) {
            if (groupWeight == weight) {
                group[index].suits.suits |= suits;
            } else {
                group[index].suits.suits &= ~suits;
            }
        }
    }
    invalidateRangeNumbers();
}

// Weight 300 turns into 700. AddSuits also takes the combinations out of their old group; at 500
// both are the same group and nothing moves.
void HandRange::inverseSuits(int index, int suits, int weight) {
    AddSuits(index, suits, FULL_WEIGHT_NUMBER - weight);
}

// ----- Reading -----

const HandRange::HandGroup* HandRange::GetHands(int weight) const {
    return findGroup(weight);
}

// Unlike the non-const overload, this one creates nothing and gives null for a missing weight.
const HandRange::HandGroup* HandRange::handGroup(int weight) const {
    return findGroup(weight);
}

const Element* HandRange::GetHand(const Element::Values& values, bool suited, int weight) const {
    return GetHand(Element::Index(values, suited), weight);
}

const Element* HandRange::GetHand(int index, int weight) const {
    const HandGroup* group = findGroup(weight);
    if (group == nullptr || !validIndex(index)) return nullptr;
    return &(*group)[index];
}

bool HandRange::WeightGroupExisting(int weight) const {
    return findGroup(weight) != nullptr;
}

std::vector<int> HandRange::GetUsedWeights() const {
    std::vector<int> weights;
    weights.reserve(handGroups.size());
    for (const auto& entry : handGroups) weights.push_back(entry.first);
    return weights;
}

// Returns 0 both for a hand that is not in the range and for one held at weight 0.
int HandRange::GetWeightOfHand(const unsigned long long& hand) const {
    if (hand == 0) return 0;
    const Element element(hand);
    if (!validIndex(element.index)) return 0;
    for (const auto& [weight, group] : handGroups) {
        // The element made from a hand has a single combination bit, so any overlap means this
        // group holds the hand.
        if (group[element.index].suits.suits & element.suits.suits) return weight;
    }
    return 0;
}

bool HandRange::ContainsHand(const unsigned long long& hand) const {
    if (hand == 0) return false;
    const Element element(hand);
    if (!validIndex(element.index)) return false;
    for (const auto& [weight, group] : handGroups) {
        // A hand held at weight 0 does not count as contained, although IsEmpty sees its group as
        // filled.
        if (weight > 0 && (group[element.index].suits.suits & element.suits.suits)) return true;
    }
    return false;
}

bool HandRange::IsEmpty() const {
    return std::all_of(handGroups.begin(), handGroups.end(),
                       [](const auto& entry) { return groupIsEmpty(entry.second); });
}

// The sum is weighted: six combinations of AA at weight 500 count as 3.0.
double HandRange::GetCombinations() const {
    updateRangeNumbers();
    return numberOfCombinations;
}

double HandRange::GetRangePercentage() const {
    // A deck has 52 * 51 / 2 = 1326 two-card hands. The result is a fraction, so a range with
    // every hand at full weight gives 1.0.
    return GetCombinations() / 1326.0;
}

void HandRange::updateRangeNumbers() const {
    if (rangeNumbersValid) return;
    double sum = 0.0;
    for (const auto& [weight, group] : handGroups) {
        for (const Element& element : group) {
            sum += static_cast<double>(weight) * element.GetNumberOfCombinations() / 1000.0;
        }
    }
    numberOfCombinations = sum;
    rangeNumbersValid = true;
}

// ----- Changing -----

HandRange::HandGroup* HandRange::handGroup(int weight) {
    if (HandGroup* group = findGroup(weight)) return group;
    initializeRange(false, weight);
    return findGroup(weight);
}

namespace {
// A purge of -1 removes every empty group, another weight only that group if it is empty. The full
// weight means no purge, since that group is kept in any case.
void purgeAs(HandRange& range, int purge) {
    if (purge == -1) {
        range.PurgeWeightGroups();
    } else if (purge != HandRange::FULL_WEIGHT_NUMBER) {
        range.PurgeWeightGroup(purge);
    }
}
}  // namespace

void HandRange::SetHands(const HandGroup& hands, int weight, int purge) {
    invalidateRangeNumbers();
    // The given array may be one of this range's own groups, which the loop changes; read it
    // as it was.
    const HandGroup source = hands;
    handGroup(weight);
    for (int i = 0; i < kClasses; ++i) {
        const int wanted = source[i].suits.suits;
        const HandGroup* group = findGroup(weight);
        // The held mask is read before AddSuits changes it. With 0x0021 held and 0x0401 wanted,
        // adding gives 0x0421, and removing 0x0020 then leaves 0x0401.
        const int held = group ? (*group)[i].suits.suits : 0;
        if (wanted != 0) AddSuits(i, wanted, weight);
        if (held & ~wanted) RemoveSuits(i, held & ~wanted, weight);
    }
    purgeAs(*this, purge);
}

void HandRange::AddHands(const HandGroup& hands, int weight, int purge) {
    const HandGroup source = hands;
    // Even an empty mask makes AddSuits create the group, so adding nothing leaves an empty group
    // behind unless the purge covers it.
    for (int i = 0; i < kClasses; ++i) AddSuits(i, source[i].suits.suits, weight);
    purgeAs(*this, purge);
}

void HandRange::SetSuits(int index, int suits, int weight) {
    handGroup(weight);
    if (suits != 0) AddSuits(index, suits, weight);
    if (const Element* element = GetHand(index, weight)) {
        // Read after the addition, so this is whatever the group holds beyond the wanted mask.
        const int others = element->suits.suits & ~suits;
        if (others != 0) RemoveSuits(index, others, weight);
    }
    invalidateRangeNumbers();
}

void HandRange::PurgeWeightGroups() {
    for (auto it = handGroups.begin(); it != handGroups.end();) {
        // erase returns the next entry, so the loop moves on by itself only when nothing is
        // erased. Empty groups add nothing to the cached sum, which therefore stays as it is.
        if (it->first != FULL_WEIGHT_NUMBER && groupIsEmpty(it->second)) {
            it = handGroups.erase(it);
        } else {
            ++it;
        }
    }
}

void HandRange::PurgeWeightGroup(int weight) {
    if (weight == FULL_WEIGHT_NUMBER) return;
    const auto it = handGroups.find(weight);
    if (it != handGroups.end() && groupIsEmpty(it->second)) handGroups.erase(it);
}

// Turns each weight w into 1000 - w and gives full weight to whatever was not held. If a suited
// class has dd at 1000 and hh at 300, dd is removed, hh moves to 700, and ss and cc go to 1000.
// The emptied 300 group stays.
void HandRange::Inverse() {
    invalidateRangeNumbers();
    handGroup(FULL_WEIGHT_NUMBER);
    // Every combination moves by the weight it had before the inversion.
    std::vector<std::pair<int, std::array<int, kClasses>>> before;
    before.reserve(handGroups.size());
    for (const auto& [weight, group] : handGroups) {
        std::array<int, kClasses> masks{};
        for (int i = 0; i < kClasses; ++i) masks[i] = group[i].suits.suits;
        // Without this snapshot, a combination moved from 300 to 700 could be met again in the 700
        // group and moved back.
        before.emplace_back(weight, masks);
    }
    const HandGroup& classes = emptyGroup();
    for (int i = 0; i < kClasses; ++i) {
        int held = 0;
        for (const auto& [weight, masks] : before) {
            const int mask = masks[i];
            if (mask == 0) continue;
            // Full-weight combinations are marked as held too; otherwise those just removed would
            // be added back below as unheld.
            held |= mask;
            if (weight == FULL_WEIGHT_NUMBER) {
                RemoveSuits(i, mask, FULL_WEIGHT_NUMBER);
            } else {
                inverseSuits(i, mask, weight);
            }
        }
        const int unheld = classes[i].suits.maxSuits & ~held;
        if (unheld != 0) AddSuits(i, unheld, FULL_WEIGHT_NUMBER);
    }
}

HandRange& HandRange::operator+=(const HandRange& other) {
    invalidateRangeNumbers();
    // addInOneRun returns false only before it has changed anything, so the slower loop below
    // starts from the untouched range.
    if (typeid(*this) == typeid(HandRange) && addInOneRun(other)) return *this;
    // A copy: the other range may be this one, or a range that changes along with this one.
    const HandGroups source = other.handGroups;
    for (const auto& [weight, group] : source) {
        for (int i = 0; i < kClasses; ++i) AddSuits(i, group[i].suits.suits, weight);
    }
    return *this;
}

// Subtracts weights for each shared combination: 800 minus 300 leaves it at 500, while 300 minus
// 800 removes it. The other range is copied first, so a range can be subtracted from itself.
HandRange& HandRange::operator-=(const HandRange& other) {
    invalidateRangeNumbers();
    const HandGroups source = other.handGroups;
    // With full weight alone on both sides, each shared combination drops to zero, so removing it
    // is enough.
    if (handGroups.size() == 1 && source.size() == 1 && handGroups.count(FULL_WEIGHT_NUMBER) == 1 &&
        source.count(FULL_WEIGHT_NUMBER) == 1) {
        const HandGroup& subtrahend = source.at(FULL_WEIGHT_NUMBER);
        for (int i = 0; i < kClasses; ++i) {
            if (subtrahend[i].suits.suits != 0) {
                RemoveSuits(i, subtrahend[i].suits.suits, FULL_WEIGHT_NUMBER);
            }
        }
        return *this;
    }
    const std::vector<int> weights = GetUsedWeights();
    const HandGroup& classes = emptyGroup();
    for (int i = 0; i < kClasses; ++i) {
        // Combinations still to be handled in this class. One moved from 800 to 500 would
        // otherwise be met again when the loop reaches an existing 500 group, and be reduced
        // twice.
        int remaining = classes[i].suits.maxSuits;
        for (const int c : weights) {
            const HandGroup* group = findGroup(c);
            if (group == nullptr) continue;
            const int mine = (*group)[i].suits.suits & remaining;
            remaining &= ~mine;
            if (mine == 0) continue;
            for (const auto& [g, otherGroup] : source) {
                const int common = mine & otherGroup[i].suits.suits;
                if (common == 0) continue;
                if (c - g > 0) {
                    AddSuits(i, common, c - g);
                } else {
                    RemoveSuits(i, common, c);
                }
            }
        }
    }
    return *this;
}

// ----- Runs of group changes -----

// For every combination, the weight of the group that holds it, and for every group the number
// of its classes that hold combinations. Built in one pass over a plain range and kept current
// along a run of changes, it lets each change move a combination out of its old group with one
// lookup and find the groups left empty without scanning the others, so a run of changes over
// many groups costs what the groups hold, not groups times groups.
class HandRange::CombinationIndex {
public:
    // Only reads the range. If it stops early the index is incomplete, so callers check Consistent
    // before using it.
    explicit CombinationIndex(HandRange& range) : range(range), owners(kClasses * kBits, 0) {
        held.fill(0);
        for (const auto& [weight, group] : range.handGroups) {
            int filled = 0;
            for (int i = 0; i < kClasses; ++i) {
                const int suits = group[i].suits.suits;
                if (suits == 0) continue;
                // A combination in two groups, or a mask beyond the 16 combinations, is left to
                // the operations one by one.
                if ((suits & ~kAllBits) != 0 || (held[i] & suits) != 0) {
                    consistent = false;
                    return;
                }
                ++filled;
                own(i, suits, weight);
            }
            filledClasses.emplace(weight, filled);
            if (filled == 0) emptied.push_back(weight);
        }
    }

    bool Consistent() const { return consistent; }

    // As Clear(weight): the group exists afterwards with every class empty.
    void Clear(int weight) {
        if (const HandGroup* group = range.findGroup(weight)) {
            // The old masks have to leave held before the group is overwritten. Their owner
            // entries may go stale, because owners is read only for bits set in held.
            for (int i = 0; i < kClasses; ++i) held[i] &= ~(*group)[i].suits.suits;
        }
        range.initializeRange(false, weight);
        filledClasses[weight] = 0;
        emptied.push_back(weight);
    }

    // As SetHands(suits, weight, purge) without the purge: the group holds exactly the given
    // combinations (joined to its own with add), which leave every other group.
    void Set(int weight, const ClassSuits& suits, bool add) {
        HandGroup* group = range.findGroup(weight);
        if (group == nullptr) {
            group = range.handGroup(weight);
            filledClasses[weight] = 0;
            // Noted as empty right away, so the next purge drops the group if it receives no
            // combinations.
            emptied.push_back(weight);
        }
        int& filled = filledClasses[weight];
        for (int i = 0; i < kClasses; ++i) {
            const int current = (*group)[i].suits.suits;
            const int wanted = (add ? current : 0) | suits[i];
            if (wanted == current) continue;
            // Newly wanted combinations that some group already holds; since the group's own are
            // excluded, the owner is always a different group.
            int moving = wanted & ~current & held[i];
            while (moving != 0) {
                const int owner = owners[slot(i, __builtin_ctz(static_cast<unsigned>(moving)))];
                // Gathers all bits with the same owner and takes them out together. If bits 0 and
                // 5 belong to 300 and bit 10 to 600, the first round takes 0x0021 out of 300 and
                // the second 0x0400 out of 600.
                int bits = 0;
                for (int rest = moving; rest != 0; rest &= rest - 1) {
                    const int bit = __builtin_ctz(static_cast<unsigned>(rest));
                    if (owners[slot(i, bit)] == owner) bits |= 1 << bit;
                }
                takeOut(owner, i, bits);
                moving &= ~bits;
            }
            (*group)[i].suits.suits = wanted;
            // Combinations the group gives up leave held entirely, because no other group takes
            // them over.
            held[i] = (held[i] & ~current) | wanted;
            own(i, wanted & ~current, weight);
            // wanted differs from current here, so a class that was empty has just been filled. In
            // the other branch the count drops only when the class loses its last combination.
            if (current == 0) {
                ++filled;
            } else if (wanted == 0 && --filled == 0) {
                emptied.push_back(weight);
            }
        }
    }

    // As PurgeWeightGroups: removes every group other than 1000 that holds no combination.
    void PurgeEmptyGroups() {
        for (const int weight : emptied) {
            if (weight == FULL_WEIGHT_NUMBER) continue;
            const auto it = filledClasses.find(weight);
            // A weight may be listed twice or have been filled again since, so the class count
            // decides, not the list.
            if (it == filledClasses.end() || it->second != 0) continue;
            range.handGroups.erase(weight);
            filledClasses.erase(it);
        }
        emptied.clear();
    }

private:
    static constexpr int kBits = 16;
    static constexpr int kAllBits = (1 << kBits) - 1;

    static std::size_t slot(int index, int bit) {
        return static_cast<std::size_t>(index * kBits + bit);
    }

    void own(int index, int suits, int weight) {
        held[index] |= suits;
        // rest & (rest - 1) clears the lowest set bit, so the loop runs once per combination.
        for (int rest = suits; rest != 0; rest &= rest - 1) {
            owners[slot(index, __builtin_ctz(static_cast<unsigned>(rest)))] = weight;
        }
    }

    // The weight must come from owners for bits set in held, so its group exists and the pointer
    // can be used unchecked.
    void takeOut(int weight, int index, int bits) {
        HandGroup& group = *range.findGroup(weight);
        const int before = group[index].suits.suits;
        group[index].suits.suits = before & ~bits;
        held[index] &= ~bits;
        if (before != 0 && group[index].suits.suits == 0 && --filledClasses[weight] == 0) {
            emptied.push_back(weight);
        }
    }

    // The index follows only changes made through it; any other change to the range while it is in
    // use would leave it out of date.
    HandRange& range;
    bool consistent = true;
    std::array<int, kClasses> held{};
    // One weight for each class and bit, in a flat array. The initial 0 is only filler and means
    // something only where held has the bit.
    std::vector<int> owners;
    std::unordered_map<int, int, intHash> filledClasses;
    // Groups that were empty at some point since the last purge.
    std::vector<int> emptied;
};

// Applies the changes in order; a null mask list clears the group. Both routes purge after a set
// but not after a clear, so a group cleared last remains, while one cleared earlier goes with the
// next set.
void HandRange::ApplyGroupChanges(const std::vector<GroupChange>& changes) {
    if (changes.empty()) return;
    // The index has 16 slots per class, so a bit 16 would land in the first slot of the next
    // class.
    const bool masksFit = std::all_of(changes.begin(), changes.end(), [](const GroupChange& c) {
        return c.suits == nullptr || std::all_of(c.suits->begin(), c.suits->end(),
                                                 [](int suits) { return (suits & ~0xFFFF) == 0; });
    });
    // A derived range keeps its own rules through its own operations.
    if (typeid(*this) != typeid(HandRange) || !masksFit) {
        applyGroupChangesInTurn(changes);
        return;
    }
    CombinationIndex index(*this);
    if (!index.Consistent()) {
        applyGroupChangesInTurn(changes);
        return;
    }
    for (const GroupChange& change : changes) {
        if (change.suits == nullptr) {
            index.Clear(change.weight);
        } else {
            index.Set(change.weight, *change.suits, change.add);
            index.PurgeEmptyGroups();
        }
    }
    // The index writes masks directly, past AddSuits and RemoveSuits, so the cached sum is
    // invalidated here.
    invalidateRangeNumbers();
}

// Makes this range hold the other's combinations at the same weights. Weights the other lacks are
// cleared first, then its groups are set by ascending weight, so the order does not depend on the
// map.
void HandRange::SetGroupsInOneRun(const HandRange& other) {
    std::vector<std::pair<int, ClassSuits>> groups;
    groups.reserve(other.handGroups.size());
    for (const auto& [weight, group] : other.handGroups) {
        ClassSuits& suits = groups.emplace_back(weight, ClassSuits{}).second;
        for (int i = 0; i < kClasses; ++i) suits[i] = group[i].suits.suits;
    }
    std::sort(groups.begin(), groups.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GroupChange> changes;
    std::vector<int> weights = GetUsedWeights();
    std::sort(weights.begin(), weights.end());
    for (const int weight : weights) {
        if (other.handGroups.count(weight) == 0) changes.push_back({weight, nullptr, false});
    }
    // The changes point into groups, so that vector must neither grow nor be reordered from here
    // on.
    for (const auto& [weight, suits] : groups) changes.push_back({weight, &suits, false});
    ApplyGroupChanges(changes);
}

// Returns false, with the range unchanged, if a mask or the current groups do not suit the index.
// There is no purge, so groups that lose all their combinations stay, as they do with AddSuits.
bool HandRange::addInOneRun(const HandRange& other) {
    // The other range's groups in its container order, read before anything changes (the other
    // range may be this one).
    std::vector<std::pair<int, ClassSuits>> groups;
    groups.reserve(other.handGroups.size());
    for (const auto& [weight, group] : other.handGroups) {
        ClassSuits& suits = groups.emplace_back(weight, ClassSuits{}).second;
        for (int i = 0; i < kClasses; ++i) {
            suits[i] = group[i].suits.suits;
            if ((suits[i] & ~0xFFFF) != 0) return false;
        }
    }
    CombinationIndex index(*this);
    if (!index.Consistent()) return false;
    // AddSuits of every class of every group: the group is created by its first class, and its
    // combinations leave every other group.
    for (const auto& [weight, suits] : groups) index.Set(weight, suits, true);
    return true;
}

void HandRange::applyGroupChangesInTurn(const std::vector<GroupChange>& changes) {
    // Each group's witness: a class that held combinations when the group was last looked at.
    // The purge after each change finds a group not empty by its witness alone, as long as the
    // witness still holds combinations, so a run over many groups does not scan every group
    // whole at every change.
    std::unordered_map<int, int, intHash> witnesses;
    for (const GroupChange& change : changes) {
        if (change.suits == nullptr) {
            Clear(change.weight);
            continue;
        }
        HandGroup hands = emptyGroup();
        const HandGroup* own = change.add ? findGroup(change.weight) : nullptr;
        for (int i = 0; i < kClasses; ++i) {
            // With add, the group's own combinations are joined in first, because SetHands would
            // otherwise remove them.
            hands[i].suits.suits = (own ? (*own)[i].suits.suits : 0) | (*change.suits)[i];
        }
        // SetHands with purge -1, the purge made here.
        SetHands(hands, change.weight, FULL_WEIGHT_NUMBER);
        for (auto it = handGroups.begin(); it != handGroups.end();) {
            if (it->first == FULL_WEIGHT_NUMBER) {
                ++it;
                continue;
            }
            // A group seen for the first time starts its search at class 0.
            int& witness = witnesses[it->first];
            const HandGroup& group = it->second;
            int next = witness;
            // Searches in a circle from the witness. With witness 5 it tries 6 to 168 and then 0
            // to 4; coming back to 5 means the whole group is empty.
            while (group[next].suits.suits == 0) {
                next = (next + 1) % kClasses;
                if (next == witness) break;
            }
            if (group[next].suits.suits != 0) {
                witness = next;
                ++it;
            } else {
                // The weight is read from the map entry, so the witness has to go before the entry
                // is erased.
                witnesses.erase(it->first);
                it = handGroups.erase(it);
            }
        }
    }
}

// ----- Comparison -----

bool HandRange::operator==(const HandRange& other) const {
    return typeid(*this) == typeid(other) && compare(other);
}

// Empty groups count: a range with an empty group at 500 differs from one without it. The
// combinations are compared by element, which looks at ranks and included suits but not at
// maxSuits.
bool HandRange::compare(const HandRange& other) const {
    if (handGroups.size() != other.handGroups.size()) return false;
    for (const auto& [weight, group] : handGroups) {
        const HandGroup* otherGroup = other.findGroup(weight);
        if (otherGroup == nullptr) return false;
        for (int i = 0; i < kClasses; ++i) {
            if (group[i] != (*otherGroup)[i]) return false;
        }
    }
    return true;
}

// Gives a total order for sorting: first by the number of groups, then by the weights, then by the
// first class that differs.
int HandRange::CompareRangeContents(const HandRange& other) const {
    if (handGroups.size() != other.handGroups.size()) {
        return handGroups.size() < other.handGroups.size() ? -1 : 1;
    }
    std::vector<int> mine = GetUsedWeights();
    std::vector<int> theirs = other.GetUsedWeights();
    // Equal ranges may list their weights in different map order, so both lists are sorted before
    // they are compared.
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    for (std::size_t k = 0; k < mine.size(); ++k) {
        if (mine[k] != theirs[k]) return mine[k] < theirs[k] ? -1 : 1;
    }
    for (const int weight : mine) {
        // The weight lists have matched by now, so both lookups find a group.
        const HandGroup& a = *findGroup(weight);
        const HandGroup& b = *other.findGroup(weight);
        for (int i = 0; i < kClasses; ++i) {
            if (a[i] == b[i]) continue;
            if (int r = compareInts(a[i].values.values, b[i].values.values)) return r;
            if (int r = compareInts(a[i].suits.suits, b[i].suits.suits)) return r;
            if (int r = compareInts(a[i].suits.maxSuits, b[i].suits.maxSuits)) return r;
        }
    }
    return 0;
}

// ----- Memento -----

backend::serialization::HandRangeXMLMemento HandRange::CreateXMLMemento() const {
    std::ostringstream stream;
    backend::serialization::operator<<(stream, *this);
    return backend::serialization::HandRangeXMLMemento(stream.str());
}

void HandRange::RestoreFromMemento(const backend::serialization::HandRangeXMLMemento& memento) {
    std::istringstream stream(memento.GetString());
    backend::serialization::operator>>(stream, *this);
    // The sum may date from the content before the restore, so the next query has to count again.
    invalidateRangeNumbers();
}

// ----- Free functions -----

HandRange intersect(const std::vector<const HandRange*>& ranges) {
    if (ranges.empty() || ranges.front() == nullptr) return HandRange();
    const HandRange& first = *ranges.front();
    HandRange result;
    result.rangeNumbersValid = first.rangeNumbersValid;
    result.numberOfCombinations = first.numberOfCombinations;
    result.SetHandGroups(first.handGroups);
    HandRange::HandGroup& full = *result.handGroup(HandRange::FULL_WEIGHT_NUMBER);
    for (std::size_t k = 1; k < ranges.size(); ++k) {
        const HandRange::HandGroup* other =
            ranges[k] ? ranges[k]->GetHands(HandRange::FULL_WEIGHT_NUMBER) : nullptr;
        for (int i = 0; i < kClasses; ++i) {
            // A null range, or one without a full-weight group, counts as holding nothing and
            // empties the intersection.
            full[i].suits.suits &= other ? (*other)[i].suits.suits : 0;
        }
    }
    result.invalidateRangeNumbers();
    return result;
}

HandRange intersect(const std::vector<HandRange*>& ranges) {
    return intersect(std::vector<const HandRange*>(ranges.begin(), ranges.end()));
}

// Subtraction changes a range only where both hold the same combination, so a changed copy proves
// an overlap.
bool intersecting(const HandRange& first, const HandRange& second) {
    HandRange firstLess(first);
    firstLess -= second;
    if (!firstLess.compare(first)) return true;
    // The second direction is needed for weight 0: taking 0 from a combination at 500 changes
    // nothing, but taking 500 from the one at 0 removes it.
    HandRange secondLess(second);
    secondLess -= first;
    return !secondLess.compare(second);
}

}  // namespace backend::range
