#pragma once

// Setting or adding a range from text. Technical text is the stored form of the engine and is
// checked: a malformed token throws std::runtime_error("Invalid value description.") before the
// range changes. User text is normalised first (rangeStringOperations::validateText) and never
// raises an error.
//
// Weighted text holds groups "[w]hands[/w]" (w in percent, up to 100); text that does not start
// with "[" is one group of weight 1000. Setting the whole range empties the groups that the text
// does not name; weighted text without any readable group leaves the range as it was.

#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "backend/range/handRangeStringAccessor.h"

namespace backend::range {

class HandRange;

class HandRangeStringManipulator {
public:
    // The range must outlive the manipulator. It is changed only through HandRange::SetHands and
    // the virtual Clear operations.
    explicit HandRangeStringManipulator(HandRange& range);

    void SetRangeByTechnicalString(const std::string& text);
    void SetRangeByTechnicalStringForWeight(const std::string& text, int weight);
    void SetRangeByUserString(const std::string& text);
    void SetRangeByUserStringForWeight(const std::string& text, int weight);
    void AddRangeByTechnicalString(const std::string& text);
    void AddRangeByTechnicalStringForWeight(const std::string& text, int weight);
    void AddRangeByUserString(const std::string& text);
    void AddRangeByUserStringForWeight(const std::string& text, int weight);

    // Splits weighted text into groups and calls perWeight once per weight, ascending.
    void insertRange(std::string text,
                     const std::function<void(const std::string&, int)>& perWeight, bool clear);
    // Sets (clear) or extends one group from technical text. Empty text empties the group when
    // setting and changes nothing when adding.
    void insertRangeByTechnicalStringForWeight(const std::string& text, bool clear, int weight);
    // Converts user text without normalising it (a malformed token throws).
    void insertRangeByUserStringForWeight(const std::string& text, bool clear, int weight);

    // Reads one white-space delimited word as weighted technical text.
    friend std::istream& operator>>(std::istream& stream, HandRangeStringManipulator& manipulator);

private:
    // One group of weighted text in the order it is applied: its text, or (clearOnly) a group
    // that setting the whole range empties.
    struct GroupStep {
        int weight;
        bool clearOnly;
        std::string text;
    };
    std::vector<GroupStep> groupSteps(const std::string& text, bool clear) const;
    // Sets (clear) or extends the range from weighted technical or typed text in one run of
    // group changes.
    void applyWeightedText(const std::string& text, bool clear, bool typed);
    // Throws for malformed technical weighted text before anything changes.
    static void checkTechnicalWeightedText(const std::string& text);
    // Weighted user text that does not start with a tag but holds tags or a hand-with-weight list
    // is normalised first, so that its groups are read as groups.
    static std::string prepareWeightedUserText(const std::string& text);

    HandRangeStringAccessor accessor;
    HandRange* range;
};

std::istream& operator>>(std::istream& stream, HandRangeStringManipulator& manipulator);

}  // namespace backend::range
