#pragma once
// Writing a legacy hand range as technical or user range text, and setting or extending it from
// either form.
#include <iosfwd>
#include <string>

#include "backend/serialization/legacy/handRange.h"

namespace backend::serialization::legacy {

class HandRangeStringAccessor {
public:
    explicit HandRangeStringAccessor(const HandRange& range) : range(range) {}
    std::string GetTechnicalString() const;
    std::string GetUserString() const;
    // One held combination (AhKd) drawn from the calling thread's generator; "" for a range
    // without combinations.
    std::string GetRandomHand() const;

private:
    const HandRange& range;
};

std::ostream& operator<<(std::ostream& stream, const HandRangeStringAccessor& accessor);

class HandRangeStringManipulator {
public:
    explicit HandRangeStringManipulator(HandRange& range) : accessor(range), range(range) {}
    void SetRangeByTechnicalString(const std::string& text);
    void AddRangeByTechnicalString(const std::string& text);
    // The text is validated first; a walk failure leaves the range untouched.
    void SetRangeByUserString(const std::string& text);
    void AddRangeByUserString(const std::string& text);
    void insertRangeByUserString(const std::string& text, bool replace);
    // The range changes in one step at the end (SetHands, with its filter and notifier).
    void insertRangeByTechnicalString(const std::string& text, bool replace);

private:
    HandRangeStringAccessor accessor;
    HandRange& range;
};

// Reads one white-space-delimited word as technical text and sets the range from it.
std::istream& operator>>(std::istream& stream, HandRangeStringManipulator& manipulator);

}  // namespace backend::serialization::legacy
