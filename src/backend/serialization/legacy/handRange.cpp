/*
 * Holds one Element per starting-hand class and changes the masks in place. Most changes run
 * through modifyElementSuitsSilently, which asks the filter, cuts its answer to the class maximum
 * and stores it; the public methods then call the notifier once for the whole change. The
 * combination count is a cache: alterations mark it stale and GetCombinations recounts on demand.
 * Mementos are bare mask words in set order, so they fit only a range with the same classes.
 */
#include "backend/serialization/legacy/handRange.h"

#include <stdexcept>

#include "backend/algorithms/bitAlgorithms.h"

namespace backend::serialization::legacy {

unsigned nullElementFilter(const Element& element) {
    return element.suits.mask;
}

void nullPostAlterationFilter() {}

HandRange::HandRange() {
    initializeRange(false);
}

HandRange::HandRange(randomInitTag) {
    initializeRange(true);
}

// The given set may hold any masks, so the count starts stale and is computed at the first
// request.
HandRange::HandRange(HandSet hands) : hands(std::move(hands)), rangeNumbersValid(false) {}

HandRange::HandRange(const HandRange& other)
    : hands(other.hands),
      rangeNumbersValid(other.rangeNumbersValid),
      combinations(other.combinations) {}

// The source is const, so its set is copied rather than moved and the source stays intact.
HandRange::HandRange(const HandRange&& other)
    : hands(other.hands),
      rangeNumbersValid(other.rangeNumbersValid),
      combinations(other.combinations) {}

HandRange& HandRange::operator=(const HandRange& other) {
    // SetHands takes its set by value, so assigning a range to itself reads from a copy while its
    // own set is rebuilt.
    SetHands(other.hands);
    return *this;
}

HandRange& HandRange::operator=(const HandRange&& other) {
    SetHands(other.hands);
    return *this;
}

// Nothing is drawn at random: the result is the full range of 1326 combinations.
HandRange HandRange::CreateRandomRange() {
    return HandRange(randomInitTag{});
}

const Element* HandRange::GetHand(Element::Values values, bool suited) const {
    const auto it = hands.find(Element(values, suited));
    // The pointer refers into the set. Rebuilding the grid, as SetHands and Clear do, erases the
    // Element and leaves the pointer dangling.
    return it == hands.end() ? nullptr : &*it;
}

bool HandRange::IsEmpty() const {
    for (const auto& element : hands) {
        // Classes stay in the set with a zero mask, so the size of the set says nothing about
        // emptiness.
        if (element.suits.mask != 0) return false;
    }
    return true;
}

void HandRange::updateRangeNumbers() const {
    if (rangeNumbersValid) return;
    unsigned count = 0;
    for (const auto& element : hands) count += element.GetNumberOfCombinations();
    combinations = count;
    rangeNumbersValid = true;
}

unsigned HandRange::GetCombinations() const {
    updateRangeNumbers();
    return combinations;
}

float HandRange::GetRangePercentage() const {
    // A fraction from 0 to 1, not a figure out of 100: 1326 is 52 * 51 / 2, so the six
    // combinations of AA give about 0.0045.
    return static_cast<float>(GetCombinations()) / 1326.0f;
}

HandRangeInternalMemento HandRange::CreateInternalMemento() const {
    std::vector<unsigned> words;
    words.reserve(hands.size());
    for (const auto& element : hands) words.push_back(element.suits.mask);
    return HandRangeInternalMemento(std::move(words));
}

void HandRange::initializeRange(bool full) {
    // An empty grid leaves the cached count alone, so the callers that rebuild set it to 0
    // themselves.
    if (full) rangeNumbersValid = false;
    static constexpr char ranks[] = "23456789TJQKA";
    for (int i = 0; i < 13; ++i) {
        for (int j = 0; j < 13; ++j) {
            // The 13 x 13 grid yields each class once: 13 pairs, 78 suited and 78 offsuit. For
            // example, i = 11, j = 12 is AKs and i = 12, j = 11 is AKo.
            const auto suitClass = i == j  ? Element::Suits::pair
                                   : j > i ? Element::Suits::suited
                                           : Element::Suits::offsuit;
            Element element(ranks[i], ranks[j], suitClass);
            if (full) element.suits.Fill();
            // The index is unique, so inserting over an existing class would be refused and its
            // old mask would survive; the old Element has to go first.
            hands.erase(element);
            hands.insert(element);
        }
    }
}

namespace {

// Stores a mask into an Element of the set; the mask is no part of the key.
void storeMask(HandSet& hands, HandSet::const_iterator position, unsigned mask) {
    // The container hands out const Elements, so changes go through modify. As the key is
    // untouched, the Element keeps its place and loops over the set can go on.
    hands.modify(hands.iterator_to(*position), [mask](Element& e) { e.suits.mask = mask; });
}

}  // namespace

bool HandRange::modifyElementSuitsSilently(HandSet::const_iterator position, unsigned mask) {
    rangeNumbersValid = false;
    // A lookup that found no class ends here, and the false result keeps the caller from
    // notifying.
    if (position == hands.end()) return false;
    Element candidate = *position;
    candidate.suits.mask = mask;
    // The filter sees a copy with the wanted mask, so it can judge the class and the combinations
    // together before the set changes.
    const unsigned allowed = elementFilter(candidate);
    if (allowed == position->suits.mask) return false;
    // Whatever the filter returns, bits outside the class are dropped: for a suited class 0x0023
    // is stored as 0x0021.
    storeMask(hands, position, position->suits.maxSuits & allowed);
    return true;
}

bool HandRange::modifyElementSuitsSilently(Element::Values values, bool suited, unsigned mask) {
    rangeNumbersValid = false;
    return modifyElementSuitsSilently(hands.find(Element(values, suited)), mask);
}

void HandRange::ModifyElementSuits(Element::Values values, bool suited, unsigned mask) {
    if (modifyElementSuitsSilently(values, suited, mask)) postAlterationNotifier();
}

void HandRange::ModifyElementSuits(HandSet::const_iterator position, unsigned mask) {
    if (modifyElementSuitsSilently(position, mask)) postAlterationNotifier();
}

Element HandRange::InsertHand(const Element& element, bool merge) {
    rangeNumbersValid = false;
    unsigned mask = element.suits.mask & element.suits.maxSuits;
    const auto it = hands.find(element);
    // A class the set lacks is not added; the caller gets the Element back with its mask cut to
    // its maximum.
    if (it == hands.end()) {
        Element result = element;
        result.suits.mask = mask;
        return result;
    }
    if (it->suits.maxSuits == 0) {
        Element empty;
        empty.suits.suitClass = Element::Suits::offsuit;
        return empty;
    }
    // With 0x0001 held and 0x0020 inserted, merging asks for 0x0021; without it the old mask is
    // replaced by 0x0020.
    if (merge) mask |= it->suits.mask;
    if (modifyElementSuitsSilently(it, mask)) postAlterationNotifier();
    // Read back from the set, so the caller sees what the filter let through rather than what was
    // requested.
    return *it;
}

bool HandRange::Unselect(Element::Values values, bool suited) {
    rangeNumbersValid = false;
    const auto it = hands.find(Element(values, suited));
    if (it == hands.end() || it->suits.maxSuits == 0) return false;
    if (modifyElementSuitsSilently(it, 0)) postAlterationNotifier();
    // True means the class exists and can hold combinations, even when it was already empty.
    return true;
}

void HandRange::SetHands(HandSet newHands) {
    // Zero is the right count for the empty grid; each class applied below marks it stale again.
    // Classes absent from newHands stay empty.
    combinations = 0;
    rangeNumbersValid = true;
    initializeRange(false);
    for (const auto& element : newHands) {
        modifyElementSuitsSilently(element.values, element.suited, element.suits.mask);
    }
    postAlterationNotifier();
}

HandRange& HandRange::operator+=(const HandRange& other) {
    rangeNumbersValid = false;
    // The other range may be this one: walk a copy of its set.
    const HandSet otherHands = other.hands;
    for (const auto& element : otherHands) {
        const auto it = hands.find(element);
        if (it == hands.end()) continue;
        modifyElementSuitsSilently(it, element.suits.mask | it->suits.mask);
    }
    postAlterationNotifier();
    return *this;
}

HandRange& HandRange::operator-=(const HandRange& other) {
    rangeNumbersValid = false;
    const HandSet otherHands = other.hands;
    for (const auto& element : otherHands) {
        const auto it = hands.find(element);
        if (it == hands.end()) continue;
        // Removes only shared combinations: 0x8421 minus 0x0021 leaves 0x8400.
        modifyElementSuitsSilently(it, it->suits.mask & ~element.suits.mask);
    }
    postAlterationNotifier();
    return *this;
}

void HandRange::clearSilently() {
    combinations = 0;
    rangeNumbersValid = true;
    initializeRange(false);
}

void HandRange::Clear() {
    clearSilently();
}

void HandRange::Revalidate() {
    bool changed = false;
    for (auto it = hands.begin(); it != hands.end(); ++it) {
        // Installing a filter does not touch masks already stored; this pass applies the current
        // filter to them.
        const unsigned allowed = elementFilter(*it);
        if (allowed != it->suits.mask) {
            storeMask(hands, it, it->suits.maxSuits & allowed);
            rangeNumbersValid = false;
            changed = true;
        }
    }
    if (changed) postAlterationNotifier();
}

void HandRange::RestoreFromMemento(const HandRangeInternalMemento& memento) {
    const auto& words = memento.GetHandInformation();
    // Checked before the first write, so a short memento changes nothing. Surplus words are
    // ignored.
    if (words.size() < hands.size()) {
        throw std::invalid_argument("range memento holds too few words");
    }
    std::size_t i = 0;
    for (auto it = hands.begin(); it != hands.end(); ++it, ++i) {
        rangeNumbersValid = false;
        Element candidate = *it;
        // Words are matched by position alone. In a full grid the first three belong to 22, 33 and
        // 32s, whose rank masks are 1, 2 and 3.
        candidate.suits.mask = words[i];
        const unsigned allowed = elementFilter(candidate);
        if (allowed != it->suits.mask) storeMask(hands, it, it->suits.maxSuits & allowed);
    }
    rangeNumbersValid = false;
    postAlterationNotifier();
}

void HandRange::setElementFilter(const ElementFilter& filter) {
    // Calling an empty std::function throws, so the default takes its place and the filter can be
    // called without a check.
    elementFilter = filter ? filter : ElementFilter(nullElementFilter);
}

void HandRange::setPostAlterationNotifier(const PostAlterationNotifier& notifier) {
    postAlterationNotifier = notifier ? notifier : PostAlterationNotifier(nullPostAlterationFilter);
}

std::vector<std::uint64_t> HandRangeBinaryAccessor::GetHandsBinary() const {
    std::vector<std::uint64_t> result;
    // Each Element appends to the same vector, so set order carries over to the result.
    for (const auto& element : range.GetHands()) element.GetBinaryHands(result);
    return result;
}

}  // namespace backend::serialization::legacy
