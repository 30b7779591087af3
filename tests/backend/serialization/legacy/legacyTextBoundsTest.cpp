/*
 * Checks that the listed text fields of two XML formats, the analysis file and the range tree,
 * enforce their length limits on reading. A table holds one complete document per field with a
 * marker where the value goes; the test swaps the marker for a value at the limit and for one far
 * beyond it, runs the matching stream reader and looks at the exception text. Most documents come
 * from the cvaWriter helpers, some patched afterwards, so the attribute texts searched for here
 * must agree with what those helpers write.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backend/serialization/legacy/scenarioSerializer.h"
#include "backend/serialization/legacy/treeXml.h"
#include "backend/serialization/textLimits.h"
#include "support/cvaWriter.h"

namespace {

using namespace backend::serialization;

// legacyRefusal replaces exactly two characters, and several documents below spell the marker out
// as a literal, so a different marker needs changes in both places.
constexpr const char* kLegacyHole = "@@";

// One text field of the previous generation's files: the file with the value at kLegacyHole,
// its bound, and a reader of the whole file.
struct LegacyBoundedField {
    std::string format;
    std::string field;
    TextBound bound;
    std::string file;
    // Has to let the reader's exception escape, because a refusal is recognised by its message.
    std::function<void(const std::string&)> read;
};

void legacyReadScenarios(const std::string& text) {
    std::istringstream stream(text);
    std::vector<ScenarioSerializer::Scenario> scenarios;
    stream >> scenarios;
}

void legacyReadTree(const std::string& text) {
    std::istringstream stream(text);
    legacy::Tree tree;
    stream >> tree;
}

// Gives the reader's message, or nullopt if the whole document was read. The marker must be
// present: without it find yields npos and replace throws std::out_of_range outside the try block.
std::optional<std::string> legacyRefusal(const LegacyBoundedField& field,
                                         const std::string& value) {
    std::string text = field.file;
    text.replace(text.find(kLegacyHole), 2, value);
    try {
        field.read(text);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

// A file of one scenario with one flop line holding one variant of one action.
std::string legacyScenarioFile(const std::string& name, const std::string& board,
                               const std::string& dead, const std::string& lineName,
                               const std::string& variantName, const std::string& forPlayer,
                               const std::string& range, const std::string& size) {
    using namespace cvaWriter;
    return file(
        {scenario(name, board, dead,
                  {line(lineName, "Flop",
                        {variant(variantName, forPlayer, "3", {action("b", range, size)})})})});
}

std::vector<LegacyBoundedField> legacyBoundedFields() {
    // The index follows the parameter order of legacyScenarioFile, from 0 for the name to 7 for
    // the size. For example, cva(1) puts the marker in place of AhKd7c and leaves the other seven
    // values alone.
    const auto cva = [](int hole) {
        std::vector<std::string> values{"S", "AhKd7c", "", "L", "V", "Player1", "AA", "2"};
        values[static_cast<std::size_t>(hole)] = kLegacyHole;
        return legacyScenarioFile(values[0], values[1], values[2], values[3], values[4], values[5],
                                  values[6], values[7]);
    };
    // Changes the first match and throws std::out_of_range if the text is not found, so a changed
    // default in the writer shows up at once instead of leaving a document without a marker.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    std::vector<LegacyBoundedField> fields{
        {"analysis file", "scenario name", kNameBound, cva(0), legacyReadScenarios},
        {"analysis file", "board", kCardsTextBound, cva(1), legacyReadScenarios},
        {"analysis file", "dead cards", kCardsTextBound, cva(2), legacyReadScenarios},
        {"analysis file", "line name", kNameBound, cva(3), legacyReadScenarios},
        {"analysis file", "variant name", kNameBound, cva(4), legacyReadScenarios},
        {"analysis file", "variant player", kOtherTextBound, cva(5), legacyReadScenarios},
        {"analysis file", "action range", kRangeTextBound, cva(6), legacyReadScenarios},
        {"analysis file", "action size", kOtherTextBound, cva(7), legacyReadScenarios},
    };
    const std::string scenarios =
        legacyScenarioFile("S", "AhKd7c", "", "L", "V", "Player1", "AA", "2");
    fields.push_back({"analysis file", "player's range name", kNameBound,
                      replaced(scenarios, "name=\"Hero\"", "name=\"@@\""), legacyReadScenarios});
    fields.push_back({"analysis file", "player's range text", kRangeTextBound,
                      replaced(scenarios, "text=\"AA,KK\"", "text=\"@@\""), legacyReadScenarios});
    fields.push_back({"analysis file", "player's range colour", kOtherTextBound,
                      replaced(scenarios, "colorFrom=\"1,2,3\"", "colorFrom=\"@@\""),
                      legacyReadScenarios});
    const std::string tree = cvaWriter::rangeTree("Tree", "R", "AA").str();
    fields.push_back({"range tree", "range name", kNameBound,
                      replaced(tree, "name=\"R\"", "name=\"@@\""), legacyReadTree});
    fields.push_back({"range tree", "range text", kRangeTextBound,
                      replaced(tree, "text=\"AA\"", "text=\"@@\""), legacyReadTree});
    fields.push_back({"range tree", "folder name", kNameBound,
                      "<Tree version=\"1.99.0\"><folder name=\"@@\"/></Tree>", legacyReadTree});
    return fields;
}

// Every text field of the previous generation's files: a value of the bound's number of
// characters (two bytes each) is not refused for its length, and one of ten megabytes is refused
// with the bound's message.
TEST(LegacyTextBounds, EveryFieldReadsUpToItsBoundAndRefusesFarBeyondWithItsMessage) {
    const std::string farBeyond(10u << 20, 'a');
    for (const LegacyBoundedField& field : legacyBoundedFields()) {
        SCOPED_TRACE(field.format + ", " + field.field);
        ASSERT_NE(field.file.find(kLegacyHole), std::string::npos);
        std::string inside;
        // A limit that counted bytes instead of characters would refuse this value, which is twice
        // the bound in bytes.
        for (std::size_t i = 0; i < field.bound.maxCharacters; ++i) inside += "\xC3\xA9";
        // A long run of this letter is no board or hand range, so a refusal for another reason is
        // accepted; just the length message is ruled out.
        EXPECT_NE(legacyRefusal(field, inside).value_or(""), field.bound.tooLongMessage);
        // The fallback "read" makes the failure output show that the oversized value was accepted.
        EXPECT_EQ(legacyRefusal(field, farBeyond).value_or("read"), field.bound.tooLongMessage);
    }
}

}  // namespace
