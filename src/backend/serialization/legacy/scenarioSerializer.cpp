/*
 * Turns XML analysis documents into scenarios, lines, variants and actions. The list reader parses
 * the whole file, prints the children of "Scenarios" back to text and sends that text through the
 * single-scenario reader, which parses it again and calls readNode; from there control descends
 * through readLine, readLineVariant and readLineAction. Parsed nodes point into a character
 * buffer, so that buffer must stay unchanged and outlive the document. Both stream operators fill
 * a local object and move it to the caller's target as the last step, so an exception on the way
 * leaves the target alone.
 */
#include "backend/serialization/legacy/scenarioSerializer.h"

#include <locale.h>

#include <boost/lexical_cast.hpp>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "backend/exception/exception.h"
#include "backend/serialization/boundedFile.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/nestingGuard.h"
#include "backend/serialization/xmlCharacters.h"
#include "backend/serialization/xmlTextBounds.h"

namespace ScenarioSerializer {

namespace {

using Node = rapidxml::xml_node<>;
using Document = rapidxml::xml_document<>;

constexpr const char* kEmptyFile = "File to read is not existing or empty.";
// Matched case-sensitively at the start of the name: "3-Bet Flop" is dropped, "Bet 3" is kept.
constexpr std::string_view kDroppedLinePrefixes[] = {"Raise", "3-Bet", "4-Bet",
                                                     "5-Bet", "6-Bet", "7-Bet"};

// The view points into the parsed buffer and is valid just as long as that buffer and the node's
// document.
std::string_view nameOf(const Node& node) {
    return std::string_view(node.name(), node.name_size());
}

std::string_view nameOf(const rapidxml::xml_attribute<>& attribute) {
    return std::string_view(attribute.name(), attribute.name_size());
}

// Copies the text so that it outlives the buffer. For an element, rapidxml's value is the text of
// its first data node, and an element without text gives an empty string, which the number readers
// below refuse.
std::string valueOf(const Node& node) {
    return std::string(node.value(), node.value_size());
}

std::string valueOf(const rapidxml::xml_attribute<>& attribute) {
    return std::string(attribute.value(), attribute.value_size());
}

// Calls read(child) for each child element in document order.
template <typename Read>
void forEachElement(const Node& node, Read&& read) {
    // Visits direct children and no deeper; data nodes, which rapidxml puts among the children for
    // text, are skipped.
    for (const Node* child = node.first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element) read(*child);
}

// Calls read(value) for each attribute of the name in document order (the last one wins).
template <typename Read>
void forEachAttribute(const Node& node, std::string_view name, Read&& read) {
    // Walks the whole attribute list because first_attribute(name) would stop at the first match.
    // As read runs for every match, a repeated name that is too long fails even if a later one
    // would fit.
    for (const auto* attribute = node.first_attribute(); attribute;
         attribute = attribute->next_attribute())
        if (nameOf(*attribute) == name) read(valueOf(*attribute));
}

bool readFlag(const std::string& text) {
    return text == "true";
}

// As std::stod, but in the "C" notation whatever LC_NUMERIC says; narrowed to float.
float readLenient(const std::string& text) {
    // Created once and kept for the life of the process. Passing it to strtod_l leaves the global
    // locale untouched; under a decimal-comma locale plain strtod would read "1.5" as 1.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod_l reports a range error through errno and does not reset it on success, so it is
    // cleared first. The caller's value is put back afterwards, before any throw.
    const int savedErrno = errno;
    errno = 0;
    const double value = strtod_l(begin, &end, cLocale);
    const int error = errno;
    errno = savedErrno;
    // No characters consumed means no number at the start, as in "" or "abc"; "12.5abc" passes and
    // gives 12.5.
    if (end == begin) throw std::invalid_argument("stod");
    // Overflow such as "1e999" comes back as an infinite value and is told apart from a written
    // "inf" by this error alone.
    if (error == ERANGE) throw std::out_of_range("stod");
    // Casting a finite double outside float's range is undefined, so "1e39" is turned into
    // infinity of the same sign here. Written infinities and NaN skip this branch and go through
    // the cast.
    if (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX))
        return value > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(value);
}

// A number followed by anything else, even a blank, throws: "12.5" is read, "12.5 " and "" are
// not.
float readStrict(const std::string& text) {
    return boost::lexical_cast<float>(text);
}

// A scenario's, line's or variant's name as the import lists show it, no longer than the names
// the program keeps.
std::string boundedName(std::string name) {
    // An overlong name fails the whole read instead of being cut short.
    if (!backend::serialization::nameWithinLimit(name))
        CORVANE_THROW(backend::exception::RangeSerializeError,
                      backend::serialization::kNameTooLongMessage);
    return name;
}

// Fractions and values past 32 bits throw: "1326" is read, "12.5" and "4294967296" are refused.
std::uint32_t readWhole(const std::string& text) {
    return boost::lexical_cast<std::uint32_t>(text);
}

// Needs the finished line, since both street and name decide. A name shorter than a prefix is no
// problem: substr from 0 returns what there is, so an empty name matches nothing and is kept.
bool isKeptLine(const Line& line) {
    if (line.street == Line::Street::Preflop) return false;
    const std::string_view name(line.name);
    for (const std::string_view prefix : kDroppedLinePrefixes)
        if (name.substr(0, prefix.size()) == prefix) return false;
    return true;
}

// Reads the stream to its end into the buffer (NUL-terminated) and parses it in place.
void readAndParseDocument(std::istream& stream, std::vector<char>& buffer, Document& document) {
    buffer.clear();
    backend::serialization::appendStream(stream, buffer);
    // Must come before the terminator is added, after which the buffer would no longer be empty.
    if (buffer.empty()) throw std::runtime_error(kEmptyFile);
    // rapidxml descends into child elements by recursion, so the depth is checked on the raw text
    // before parsing; too deep a document could otherwise exhaust the stack.
    backend::serialization::checkNestingDepth(buffer.data(), buffer.size());
    buffer.push_back('\0');
    document.clear();
    // Parsing writes into the buffer (terminators, expanded entities) and the nodes keep pointers
    // into it. Resizing the buffer after this would leave them dangling.
    document.parse<0>(buffer.data());
    backend::serialization::checkXmlTextBounds(document);
}

// Elements below the node, counting the node itself as 1 (data and other nodes do not count).
int elementDepth(const Node& node) {
    // Walks the tree with parent and sibling links instead of recursion, so the stack use does not
    // grow with depth. For an element holding one child element that contains text, depth reaches
    // 3 at the text but the result is 2.
    int deepest = 0;
    int depth = 1;
    const Node* current = &node;
    while (true) {
        if (current->type() == rapidxml::node_element && depth > deepest) deepest = depth;
        if (const Node* child = current->first_node()) {
            current = child;
            ++depth;
            continue;
        }
        // Climbs until a node has a sibling still to visit. The start node is tested first so that
        // the walk ends there and does not run on into the start node's own siblings.
        while (current != &node && current->next_sibling() == nullptr) {
            current = current->parent();
            --depth;
        }
        if (current == &node) return deepest;
        current = current->next_sibling();
    }
}

// Prints the node back as XML. The printer indents every line with one tab per level, which costs
// the square of the depth: a node more than kIndentedDepth levels deep is printed without
// indentation (the same markup; white space between elements means nothing to the readers), so
// that the echo stays within a few times the size of the input.
constexpr int kIndentedDepth = 16;

// The printer escapes markup characters again, which lets the result be parsed once more by the
// scenario reader. An element 16 levels deep keeps its tabs, one of 17 is printed flat.
std::string xmlNodeToString(const Node& node) {
    std::string text;
    if (elementDepth(node) <= kIndentedDepth)
        rapidxml::print(std::back_inserter(text), node);
    else
        rapidxml::print(std::back_inserter(text), node, rapidxml::print_no_indenting);
    return backend::serialization::withoutUnwritableCharacters(text);
}

// Skips nodes that are not elements and returns null if there is no element.
const Node* firstElement(const Node& parent) {
    for (const Node* child = parent.first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element) return child;
    return nullptr;
}

}  // namespace

Scenario::Scenario(std::string name, std::string player1, std::string player2, std::string board,
                   std::string deadcards)
    : name(std::move(name)),
      player1(std::move(player1)),
      player2(std::move(player2)),
      board(std::move(board)),
      deadcards(std::move(deadcards)) {}

// Moves the lines one by one, which leaves emptied Line objects behind in the source, hence the
// final clear. The argument must not be this scenario's own list, as that is cleared before the
// moves.
void Scenario::SetLines(std::vector<Line>&& newLines) {
    lines.clear();
    lines.reserve(newLines.size());
    for (Line& line : newLines) lines.push_back(std::move(line));
    newLines.clear();
}

std::istream& operator>>(std::istream& stream, std::vector<Scenario>& scenarios) {
    std::vector<char> buffer;
    Document document;
    readAndParseDocument(stream, buffer, document);
    std::vector<Scenario> read;
    for (const Node* top = document.first_node(); top; top = top->next_sibling()) {
        // Other top-level elements are passed over, so a document without "Scenarios" gives an
        // empty list, not an error.
        if (top->type() != rapidxml::node_element || nameOf(*top) != "Scenarios") continue;
        for (const Node* child = top->first_node(); child; child = child->next_sibling()) {
            // Goes through text so that the scenario gets its own buffer and document, and the
            // same depth and text checks as a scenario read alone.
            std::istringstream text(xmlNodeToString(*child));
            Scenario scenario;
            text >> scenario;
            read.push_back(std::move(scenario));
        }
    }
    // Reached after every scenario has been read: one that fails rejects the whole list.
    scenarios = std::move(read);
    return stream;
}

std::istream& operator>>(std::istream& stream, Scenario& scenario) {
    std::vector<char> buffer;
    Document document;
    readAndParseDocument(stream, buffer, document);
    // Starts from the caller's scenario, not a blank one, so fields missing from the document keep
    // the caller's values.
    Scenario read = scenario;
    readNode(document, read);
    scenario = std::move(read);
    return stream;
}

void readNode(const Document& document, Scenario& scenario) {
    const Node* element = firstElement(document);
    if (element == nullptr) return;
    // Read before the element's name is checked, so an element of another name still sets the
    // scenario's name.
    forEachAttribute(*element, "name",
                     [&](std::string value) { scenario.name = boundedName(std::move(value)); });
    if (nameOf(*element) != "Scenario") return;
    forEachElement(*element, [&](const Node& child) {
        const std::string_view name = nameOf(child);
        if (name == "Player1") {
            // Kept as markup because the range is itself a tree of elements; board and dead cards
            // below are plain text.
            scenario.player1 = xmlNodeToString(child);
        } else if (name == "Player2") {
            scenario.player2 = xmlNodeToString(child);
        } else if (name == "Board") {
            scenario.board = valueOf(child);
        } else if (name == "Deadcards") {
            scenario.deadcards = valueOf(child);
        } else if (name == "EV_FE_Lines") {
            std::vector<Line> lines;
            forEachElement(child, [&](const Node& lineElement) {
                if (nameOf(lineElement) != "Line") return;
                Line line;
                readLine(lineElement, line, scenario);
                // The line is filtered after it has been read completely, as its street is in a
                // child element. A malformed number in a line that would be dropped therefore
                // still fails the read.
                if (isKeptLine(line)) lines.push_back(std::move(line));
            });
            // Replaces the list even when no line was kept; a second "EV_FE_Lines" element
            // overrides the first.
            scenario.SetLines(std::move(lines));
        }
    });
}

void readLine(const Node& node, Line& line, const Scenario&) {
    forEachAttribute(node, "name",
                     [&](std::string value) { line.name = boundedName(std::move(value)); });
    forEachElement(node, [&](const Node& child) {
        const std::string_view name = nameOf(child);
        if (name == "forStreet") {
            line.street = getStreetByString(valueOf(child));
        } else if (name == "actionSequence") {
            line.actionSequence = getActionSequenceByString(valueOf(child));
        } else if (name == "LineVariants") {
            // A repeated "LineVariants" element starts the list afresh instead of adding to it.
            line.variants.clear();
            forEachElement(child, [&](const Node& variantElement) {
                if (nameOf(variantElement) != "LineVariant") return;
                LineVariant variant;
                readLineVariant(variantElement, variant);
                line.variants.push_back(std::move(variant));
            });
        }
    });
}

void readLineVariant(const Node& node, LineVariant& variant) {
    // Ties an element name to the member it fills and to the way its number is read. "100 chips"
    // as deadmoney throws, while "3.5 bb" as EV_P1 gives 3.5.
    struct Figure {
        std::string_view name;
        float LineVariant::*field;
        bool strict;
    };
    static constexpr Figure kFigures[] = {
        {"deadmoney", &LineVariant::deadmoney, true},
        {"player1sEffectiveStackSize", &LineVariant::player1sEffectiveStackSize, true},
        {"player2sEffectiveStackSize", &LineVariant::player2sEffectiveStackSize, true},
        {"player1sLastInvestment", &LineVariant::player1sLastInvestment, true},
        {"player2sLastInvestment", &LineVariant::player2sLastInvestment, true},
        {"EV_P1", &LineVariant::EV_P1, false},
        {"EV_P2", &LineVariant::EV_P2, false},
        {"FE_P1", &LineVariant::FE_P1, false},
        {"FE_P2", &LineVariant::FE_P2, false},
    };
    forEachAttribute(node, "name",
                     [&](std::string value) { variant.name = boundedName(std::move(value)); });
    forEachElement(node, [&](const Node& child) {
        const std::string_view name = nameOf(child);
        for (const Figure& figure : kFigures) {
            if (name != figure.name) continue;
            const std::string text = valueOf(child);
            variant.*figure.field = figure.strict ? readStrict(text) : readLenient(text);
            // Leaves the lambda for this child: a name found in the table needs none of the tests
            // below.
            return;
        }
        if (name == "actionSequence") {
            variant.actionSequence = getActionSequenceByString(valueOf(child));
        } else if (name == "forPlayer") {
            variant.forPlayer = valueOf(child);
        } else if (name == "LineActions") {
            // As with a line's variants, the last "LineActions" element supplies the whole list.
            variant.actions.clear();
            forEachElement(child, [&](const Node& actionElement) {
                if (nameOf(actionElement) != "LineAction") return;
                LineAction action;
                readLineAction(actionElement, action);
                variant.actions.push_back(std::move(action));
            });
        }
    });
}

// The tables group element names by the type of the member they fill, so a new field of a listed
// type needs one more row. Unlike a variant's money figures, the figures here are all read
// leniently, deadmoney included.
void readLineAction(const Node& node, LineAction& action) {
    static constexpr std::pair<std::string_view, float LineAction::*> kFigures[] = {
        {"equityP1", &LineAction::equityP1},
        {"equityP2", &LineAction::equityP2},
        {"EV_P1", &LineAction::EV_P1},
        {"EV_P2", &LineAction::EV_P2},
        {"deadmoney", &LineAction::deadmoney},
        {"previousMoney", &LineAction::previousMoney},
        {"rangePercentage", &LineAction::rangePercentage},
        {"parentRangePercentage", &LineAction::parentRangePercentage},
        {"size", &LineAction::size},
        {"player1sEffectiveStackSizeBeforeAction",
         &LineAction::player1sEffectiveStackSizeBeforeAction},
        {"player2sEffectiveStackSizeBeforeAction",
         &LineAction::player2sEffectiveStackSizeBeforeAction},
        {"player1sLastInvestmentBeforeAction", &LineAction::player1sLastInvestmentBeforeAction},
        {"player2sLastInvestmentBeforeAction", &LineAction::player2sLastInvestmentBeforeAction},
    };
    static constexpr std::pair<std::string_view, bool LineAction::*> kFlags[] = {
        {"firstToAct", &LineAction::firstToAct},
        {"needsOwnSize", &LineAction::needsOwnSize},
        {"player1FirstToAct", &LineAction::player1FirstToAct},
    };
    static constexpr std::pair<std::string_view, std::string LineAction::*> kTexts[] = {
        {"range", &LineAction::range},
        {"addition", &LineAction::addition},
        {"verb", &LineAction::verb},
    };
    forEachAttribute(node, "action",
                     [&](const std::string& value) { action.action = GetActionFromString(value); });
    forEachElement(node, [&](const Node& child) {
        const std::string_view name = nameOf(child);
        // There is no early exit: a name stands in one table at most, so at most one assignment
        // happens per child. Unknown elements fall through without effect.
        for (const auto& [figureName, field] : kFigures)
            if (name == figureName) action.*field = readLenient(valueOf(child));
        for (const auto& [flagName, field] : kFlags)
            if (name == flagName) action.*field = readFlag(valueOf(child));
        for (const auto& [textName, field] : kTexts)
            if (name == textName) action.*field = valueOf(child);
        // Read apart from the tables because it is a whole number and must be the entire text.
        if (name == "rangeCombinations") action.rangeCombinations = readWhole(valueOf(child));
    });
}

std::string boolToString(bool value) {
    return value ? "true" : "false";
}

// Shares readFlag with the file reader, so "True" and "1" give false; it reverses boolToString for
// both values.
bool stringToBool(const std::string& text) {
    return readFlag(text);
}

}  // namespace ScenarioSerializer
