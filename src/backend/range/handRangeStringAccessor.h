#pragma once

// Reading a range as text: technical or user text of one weight group, and the weighted text of
// the whole range ("[50.0]AKs[/50.0]" per group, descending weights, bare text when only the full
// weight is used).

#include <ostream>
#include <string>

namespace backend::range {

class HandRange;

class HandRangeStringAccessor {
public:
    // The range must outlive the accessor.
    explicit HandRangeStringAccessor(const HandRange& range);

    // Technical text of one group ("" when the group is missing or empty), classes in grid
    // order.
    std::string GetTechnicalStringForWeight(int weight) const;
    std::string GetUserStringForWeight(int weight) const;
    std::string GetTechnicalString() const;
    std::string GetUserString() const;
    // One explicit hand (AdKh) drawn uniformly from weight group 1000 with the calling thread's
    // generator. Throws std::logic_error when that group holds no combination.
    std::string GetRandomHand() const;

    friend std::ostream& operator<<(std::ostream& stream, const HandRangeStringAccessor& accessor);

private:
    using PerWeight = std::string (HandRangeStringAccessor::*)(int) const;
    std::string getString(PerWeight perWeight) const;

    const HandRange* range;
};

std::ostream& operator<<(std::ostream& stream, const HandRangeStringAccessor& accessor);

}  // namespace backend::range
