#pragma once
// The previous generation's unweighted hand range: one Element per starting-hand class, each
// holding the combinations of its class that are in the range. Every alteration passes the
// candidate through an element filter before it is stored and calls a post-alteration notifier
// afterwards; the legacy range tree installs both through HandRange::TreeAttorney.
#include <boost/multi_index/identity.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index_container.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/serialization/legacy/element.h"

namespace backend::serialization::legacy {

using HandSet = boost::multi_index_container<
    Element, boost::multi_index::indexed_by<
                 boost::multi_index::ordered_unique<boost::multi_index::identity<Element>>>>;

using ElementFilter = std::function<unsigned(const Element&)>;
using PostAlterationNotifier = std::function<void()>;

// Default filter: the candidate's own mask. Default notifier: does nothing.
unsigned nullElementFilter(const Element& element);
void nullPostAlterationFilter();

// One mask word per Element, in Element order.
class HandRangeInternalMemento {
public:
    HandRangeInternalMemento() = default;
    explicit HandRangeInternalMemento(std::vector<unsigned> words)
        : handInformation(std::move(words)) {}
    void SetHandInformation(const std::vector<unsigned>& words) { handInformation = words; }
    const std::vector<unsigned>& GetHandInformation() const { return handInformation; }

private:
    std::vector<unsigned> handInformation;
};

class HandRange {
public:
    struct randomInitTag {};
    class TreeAttorney;

    // All 169 classes, none holding a combination.
    HandRange();
    // All 169 classes with every combination.
    explicit HandRange(randomInitTag);
    // Takes the set as it is.
    explicit HandRange(HandSet hands);
    // Copies hands and count; the copy has the default filter and notifier.
    HandRange(const HandRange& other);
    HandRange(const HandRange&& other);
    // SetHands with the source's hands; the target keeps its filter and notifier.
    HandRange& operator=(const HandRange& other);
    HandRange& operator=(const HandRange&& other);

    static HandRange CreateRandomRange();

    const HandSet& GetHands() const { return hands; }
    // Null when the set holds no Element of the class.
    const Element* GetHand(Element::Values values, bool suited) const;
    bool IsEmpty() const;
    unsigned GetCombinations() const;
    float GetRangePercentage() const;

    // User range text of the range.
    std::string CreateXMLMemento() const;
    HandRangeInternalMemento CreateInternalMemento() const;

    void ModifyElementSuits(Element::Values values, bool suited, unsigned mask);
    void ModifyElementSuits(HandSet::const_iterator position, unsigned mask);
    Element InsertHand(const Element& element, bool merge);
    bool Unselect(Element::Values values, bool suited);
    void SetHands(HandSet newHands);
    HandRange& operator+=(const HandRange& other);
    HandRange& operator-=(const HandRange& other);
    void Clear();
    void Revalidate();
    // Reads the first white-space-delimited word as user range text.
    void RestoreFromMemento(const std::string& text);
    // std::invalid_argument "range memento holds too few words" (range unchanged) when the
    // memento holds fewer words than the range holds Elements.
    void RestoreFromMemento(const HandRangeInternalMemento& memento);

private:
    bool modifyElementSuitsSilently(Element::Values values, bool suited, unsigned mask);
    bool modifyElementSuitsSilently(HandSet::const_iterator position, unsigned mask);
    void clearSilently();
    void initializeRange(bool full);
    void updateRangeNumbers() const;

    void setElementFilter(const ElementFilter& filter);
    void setPostAlterationNotifier(const PostAlterationNotifier& notifier);
    ElementFilter getElementFilter() const { return elementFilter; }
    PostAlterationNotifier getPostAlterationNotifier() const { return postAlterationNotifier; }

    HandSet hands;
    mutable bool rangeNumbersValid = true;
    mutable unsigned combinations = 0;
    ElementFilter elementFilter = nullElementFilter;
    PostAlterationNotifier postAlterationNotifier = nullPostAlterationFilter;
};

// The only way from outside to a range's filter and notifier; the legacy range tree uses it.
class HandRange::TreeAttorney {
public:
    explicit TreeAttorney(HandRange& range) : range(range) {}
    // An empty function installs the default.
    void SetElementFilter(const ElementFilter& filter) { range.setElementFilter(filter); }
    void SetPostAlterationNotifier(const PostAlterationNotifier& notifier) {
        range.setPostAlterationNotifier(notifier);
    }
    ElementFilter GetElementFilter() const { return range.getElementFilter(); }
    PostAlterationNotifier GetPostAlterationNotifier() const {
        return range.getPostAlterationNotifier();
    }

private:
    HandRange& range;
};

// Read view of a range as 64-bit card masks.
class HandRangeBinaryAccessor {
public:
    explicit HandRangeBinaryAccessor(const HandRange& range) : range(range) {}
    // Every included combination, Elements in range order, combinations in suit-bit order.
    std::vector<std::uint64_t> GetHandsBinary() const;

private:
    const HandRange& range;
};

}  // namespace backend::serialization::legacy
