#pragma once

// Setting or adding a range from text. Technical text is the stored form of the engine and is
// checked: a malformed token throws std::runtime_error("Invalid value description.") before the
// range changes; weighted technical text holds groups "[w]hands[/w]" (w in percent, up to 100),
// text that does not start with "[" is one group of weight 1000, and weighted technical text
// without any readable group leaves the range as it was.
//
// User text, typed or stored, in any of its forms, is read by rangeStringOperations::readRangeText
// and never raises an error: what cannot be read is left out, and a text of which nothing at all
// could be read changes nothing. Setting the whole range empties the groups that the reading does
// not give hands.

#include <istream>
#include <string>
#include <vector>

#include "backend/range/handRangeStringAccessor.h"
#include "backend/range/rangeStringOperations.h"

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
    // A stored form (a document's or a snapshot's range text, written by this system): the range
    // becomes exactly what the text gives, groups of weight 0 included. Unlike setting from typed
    // text, it is no edit of the range it replaces: a text that reads as nothing empties it.
    void RestoreRangeByUserString(const std::string& text);
    void SetRangeByUserStringForWeight(const std::string& text, int weight);
    void AddRangeByTechnicalString(const std::string& text);
    void AddRangeByTechnicalStringForWeight(const std::string& text, int weight);
    void AddRangeByUserString(const std::string& text);
    void AddRangeByUserStringForWeight(const std::string& text, int weight);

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
    // Sets (clear) or extends the range from weighted technical text in one run of group changes.
    void applyWeightedText(const std::string& text, bool clear);
    // Sets (clear) or extends the range from what the reading of user text gave (read as tokens),
    // in one run of group changes.
    void applyReading(const rangeStringOperations::RangeTextReading& reading, bool clear);
    // applyReading whatever the reading read.
    void applyWholeReading(const rangeStringOperations::RangeTextReading& reading, bool clear);
    // Throws for malformed technical weighted text before anything changes.
    static void checkTechnicalWeightedText(const std::string& text);

    HandRangeStringAccessor accessor;
    HandRange* range;
};

std::istream& operator>>(std::istream& stream, HandRangeStringManipulator& manipulator);

}  // namespace backend::range
