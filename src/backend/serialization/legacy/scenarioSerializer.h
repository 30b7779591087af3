#pragma once

// The previous generation's analysis files ("cva"): XML with a "Scenarios" element whose children
// are scenarios, each with the ranges of two players (range-tree XML), a board, dead cards and the
// EV/FE lines studied on that board. Read only; no Qt.
//
// Values are read in four forms: flags are true for exactly "true"; lenient numbers take the
// longest number at the start of the text (leading white space skipped, the rest ignored; in the
// "C" notation whatever the locale) and fail like std::stod; strict numbers (a variant's money
// figures) and whole numbers (combination counts) go through boost::lexical_cast and must be the
// whole text. Fields the file does not carry keep the values their constructors gave them.
//
// Failures: std::runtime_error "File to read is not existing or empty." for an empty stream,
// backend::exception::RangeSerializeError "document nested too deeply", rapidxml::parse_error,
// std::invalid_argument and std::out_of_range for lenient numbers, boost::bad_lexical_cast for
// strict and whole numbers, the std::runtime_error of the street and action texts. A failed read
// leaves its target as it was.

#include <iosfwd>
#include <string>
#include <vector>

#include "backend/serialization/legacy/analysisLines.h"
#include "backend/serialization/rapidXml.h"

namespace ScenarioSerializer {

struct Scenario {
    Scenario() = default;
    Scenario(std::string name, std::string player1, std::string player2, std::string board,
             std::string deadcards);

    // Makes the list the scenario's whole list of lines; the given list is left empty.
    void SetLines(std::vector<Line>&& newLines);

    std::string name;
    // The "Player1" element printed back as XML (range-tree XML with its own start and end tags).
    std::string player1;
    std::string player2;
    std::string board;
    std::string deadcards;
    // Only lines off the preflop street whose names begin with none of "Raise", "3-Bet" to
    // "7-Bet".
    std::vector<Line> lines;
};

// The whole file: one scenario for each child node of every top-level "Scenarios" element (a
// child of another name gives at most a name). Replaces the vector's content on success.
std::istream& operator>>(std::istream& stream, std::vector<Scenario>& scenarios);
// A stream holding one scenario element.
std::istream& operator>>(std::istream& stream, Scenario& scenario);

// The document's first element gives the name (any "name" attribute); its children are read only
// when it is a "Scenario".
void readNode(const rapidxml::xml_document<>& document, Scenario& scenario);
void readLine(const rapidxml::xml_node<>& node, Line& line, const Scenario& scenario);
void readLineVariant(const rapidxml::xml_node<>& node, LineVariant& variant);
void readLineAction(const rapidxml::xml_node<>& node, LineAction& action);

std::string boolToString(bool value);
bool stringToBool(const std::string& text);

}  // namespace ScenarioSerializer
