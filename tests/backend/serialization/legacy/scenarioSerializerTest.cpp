/*
 * Checks the reader for scenario files: XML text goes in through operator>> and comes out as a
 * list of scenarios with their lines, variants and actions. The input is mostly built with the Xml
 * helpers and passed to read, whose result is checked field by field; for bad input failureOf
 * turns the exception into a short string. Numbers are read in two ways, strictly for some fields
 * and leniently for others, and several tests fix which field follows which rule. The remaining
 * tests cover limits on depth and name length, the size of the XML printed back, independence from
 * the locale, and that a failed read changes nothing.
 */
#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <clocale>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/exception/exception.h"
#include "backend/serialization/legacy/scenarioSerializer.h"
#include "backend/serialization/legacy/treeXml.h"
#include "backend/serialization/nameLimit.h"
#include "backend/serialization/nestingGuard.h"
#include "support/cvaWriter.h"
#include "support/hiddenNesting.h"
#include "support/sourceRoot.h"

namespace {

using ScenarioSerializer::Scenario;
using namespace cvaWriter;

// Exceptions pass through to the caller, which failureOf and the ASSERT_NO_THROW below rely on.
std::vector<Scenario> read(const std::string& text) {
    std::istringstream stream(text);
    std::vector<Scenario> scenarios;
    stream >> scenarios;
    return scenarios;
}

// The error's kind and message.
std::string failureOf(const std::string& text) {
    // Handlers are tried in order, so std::runtime_error comes last and cannot take an error that
    // has a handler of its own. For failed number conversions only the kind is reported, as the
    // wording of the standard exceptions differs between libraries. An exception of another type
    // leaves the function and fails the test.
    try {
        read(text);
    } catch (const boost::bad_lexical_cast&) {
        return "bad_lexical_cast";
    } catch (const rapidxml::parse_error& error) {
        return std::string("parse_error: ") + error.what();
    } catch (const backend::exception::RangeSerializeError& error) {
        return std::string("RangeSerializeError: ") + error.what();
    } catch (const std::invalid_argument&) {
        return "invalid_argument";
    } catch (const std::out_of_range&) {
        return "out_of_range";
    } catch (const std::runtime_error& error) {
        return std::string("runtime_error: ") + error.what();
    }
    return "no error";
}

// One scenario with one flop line holding one variant whose single action is the element.
std::string withAction(const Xml& action) {
    return file({scenario("S", "AhKd7c", "",
                          {line("L", "Flop", {variant("V", "Player1", "3", {action})})})});
}

std::string withVariantField(const std::string& key, const std::string& value) {
    // The variant already has a deadmoney element from its third argument, so passing that key
    // adds a second one.
    Xml element = variant("V", "Player1", "3", {action("b", "AA", "2")});
    element.field(key, value);
    return file({scenario("S", "AhKd7c", "", {line("L", "Flop", {element})})});
}

// The result refers into the given vector, so that vector must outlive it. The at calls throw if a
// level is empty instead of reading beyond the end.
const LineAction& onlyAction(const std::vector<Scenario>& scenarios) {
    return scenarios.at(0).lines.at(0).variants.at(0).actions.at(0);
}

TEST(ScenarioSerializerRead, AWholeScenarioFillsEveryField) {
    // The values differ from field to field in nearly all places, so a reader that mixed up two
    // fields would be noticed.
    Xml first = action("b", "AA,KK", "3.5", "97", "98");
    first.field("equityP1", "0.55")
        .field("equityP2", "0.45")
        .field("EV_P1", "1.25")
        .field("EV_P2", "-1e1")
        .field("deadmoney", "4")
        .field("previousMoney", "5")
        .field("rangePercentage", "1.5")
        .field("parentRangePercentage", "2.5")
        .field("rangeCombinations", "12")
        .field("firstToAct", "true")
        .field("needsOwnSize", "true")
        .field("player1FirstToAct", "true")
        .field("player1sLastInvestmentBeforeAction", "6")
        .field("player2sLastInvestmentBeforeAction", "7")
        .field("addition", "add")
        .field("verb", "bets");
    Xml second = action("xbr", "QQ", "9");
    Xml lineVariant = variant("Bet 3", "Player2", "6.5", {first, second});
    lineVariant.field("player1sEffectiveStackSize", "100")
        .field("player2sEffectiveStackSize", "90")
        .field("player1sLastInvestment", "1")
        .field("player2sLastInvestment", "2")
        .field("EV_P1", "0.5")
        .field("EV_P2", "-0.5")
        .field("FE_P1", "0.25")
        .field("FE_P2", "0.75")
        .field("actionSequence", "bsx");
    const auto scenarios =
        read(file({scenario("Spot", "AhKd7c2s", "Qc", {line("Turn bet", "Turn", {lineVariant})})}));

    ASSERT_EQ(scenarios.size(), 1u);
    const Scenario& s = scenarios[0];
    EXPECT_EQ(s.name, "Spot");
    EXPECT_EQ(s.board, "AhKd7c2s");
    EXPECT_EQ(s.deadcards, "Qc");
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0].name, "Turn bet");
    EXPECT_EQ(s.lines[0].street, Line::Street::Turn);
    // The line and its variant each have an actionSequence: the line ends up with bc, while the
    // text "bsx" of the variant gives bs.
    EXPECT_EQ(s.lines[0].actionSequence, ActionSequence::bc);
    ASSERT_EQ(s.lines[0].variants.size(), 1u);
    const LineVariant& v = s.lines[0].variants[0];
    EXPECT_EQ(v.name, "Bet 3");
    EXPECT_EQ(v.forPlayer, "Player2");
    // Values such as 6.5 or 0.25 are exact in binary, so plain equality works. 0.55 and 0.45
    // further down are not, and are compared with EXPECT_FLOAT_EQ.
    EXPECT_EQ(v.deadmoney, 6.5f);
    EXPECT_EQ(v.player1sEffectiveStackSize, 100.0f);
    EXPECT_EQ(v.player2sEffectiveStackSize, 90.0f);
    EXPECT_EQ(v.player1sLastInvestment, 1.0f);
    EXPECT_EQ(v.player2sLastInvestment, 2.0f);
    EXPECT_EQ(v.EV_P1, 0.5f);
    EXPECT_EQ(v.EV_P2, -0.5f);
    EXPECT_EQ(v.FE_P1, 0.25f);
    EXPECT_EQ(v.FE_P2, 0.75f);
    EXPECT_EQ(v.actionSequence, ActionSequence::bs);
    ASSERT_EQ(v.actions.size(), 2u);
    const LineAction& a = v.actions[0];
    EXPECT_EQ(a.action, LineAction::Action::b);
    EXPECT_EQ(a.range, "AA,KK");
    EXPECT_EQ(a.size, 3.5f);
    EXPECT_EQ(a.player1sEffectiveStackSizeBeforeAction, 97.0f);
    EXPECT_EQ(a.player2sEffectiveStackSizeBeforeAction, 98.0f);
    EXPECT_FLOAT_EQ(a.equityP1, 0.55f);
    EXPECT_FLOAT_EQ(a.equityP2, 0.45f);
    EXPECT_EQ(a.EV_P1, 1.25f);
    // The text was "-1e1", so exponents are accepted: -1 times 10 is -10.
    EXPECT_EQ(a.EV_P2, -10.0f);
    EXPECT_EQ(a.deadmoney, 4.0f);
    EXPECT_EQ(a.previousMoney, 5.0f);
    EXPECT_EQ(a.rangePercentage, 1.5f);
    EXPECT_EQ(a.parentRangePercentage, 2.5f);
    EXPECT_EQ(a.rangeCombinations, 12u);
    EXPECT_TRUE(a.firstToAct);
    EXPECT_TRUE(a.needsOwnSize);
    EXPECT_TRUE(a.player1FirstToAct);
    EXPECT_EQ(a.player1sLastInvestmentBeforeAction, 6.0f);
    EXPECT_EQ(a.player2sLastInvestmentBeforeAction, 7.0f);
    EXPECT_EQ(a.addition, "add");
    EXPECT_EQ(a.verb, "bets");
    // The file spells this action "xbr", the enumerator is xbrf.
    EXPECT_EQ(v.actions[1].action, LineAction::Action::xbrf);
    EXPECT_EQ(v.actions[1].size, 9.0f);
}

TEST(ScenarioSerializerRead, PlayerRangesArePrintedBackWhole) {
    const auto scenarios = read(file({scenario("S", "AhKd7c", "", {})}));
    ASSERT_EQ(scenarios.size(), 1u);
    // The player's tree is kept as XML text, not as a tree object, with one tab per level and a
    // line end after the closing tag.
    EXPECT_EQ(scenarios[0].player1,
              "<Player1 version=\"1.99.0\">\n\t<range name=\"Hero\" text=\"AA,KK\" "
              "usesColor=\"true\" colorFrom=\"1,2,3\" colorTo=\"4,5,6\" exclusive=\"false\"/>\n"
              "</Player1>\n");
    EXPECT_NE(scenarios[0].player2.find("text=\"QQ+,AKs\""), std::string::npos);
}

// Each scenario and each player's range tree are printed back as XML. Printed with one tab per
// level, a deep tree would grow with the square of its depth; the print stays within a small
// multiple of the file and reads back as the same elements.
TEST(ScenarioSerializerRead, PrintingBackStaysLinearInTheInput) {
    // The nest has 900 levels around 1000 empty elements, about 10,300 characters. With one tab
    // per level the inner elements alone would need some 900,000 tabs.
    std::string nest;
    for (int i = 0; i < 900; ++i) nest += "<a>";
    for (int i = 0; i < 1000; ++i) nest += "<b/>";
    for (int i = 0; i < 900; ++i) nest += "</a>";
    const std::string player1 = "<Player1>" + nest + "</Player1>";
    const std::string text =
        "<Scenarios><Scenario name=\"S\">" + player1 + "</Scenario></Scenarios>";
    const auto scenarios = read(text);
    ASSERT_EQ(scenarios.size(), 1u);
    EXPECT_LT(scenarios[0].player1.size(), 2 * text.size());
    // At this depth the print comes back without tabs or line ends, character for character the
    // input, unlike the shallow tree of the previous test.
    EXPECT_EQ(scenarios[0].player1, player1);
}

TEST(ScenarioSerializerRead, EdgeCasesOfTheFormat) {
    using Check = std::function<void(const std::vector<Scenario>&)>;
    // This scenario has two Board elements, and the case below expects the later one to win.
    Xml twoBoards = scenario("S", "AhKd7c", "", {});
    twoBoards.field("Board", "2c3c4c");
    Xml twoLists = scenario("S", "AhKd7c", "", {line("first", "Flop", {})});
    // A second list replaces the first instead of adding to it, so just the line "second" is left.
    twoLists.child(Xml{"EV_FE_Lines", {}, "", {line("second", "River", {})}});
    // A line without a street is dropped silently, whereas an unknown street name is an error in
    // FailuresNameTheirCause.
    Xml unnamedStreet{"Line", {{"name", "no street"}}, "", {}};
    Xml attributeAction = action("b", "AA");
    // Here equityP1 is given as an attribute and action as an element, the wrong way round for
    // both. Neither is looked at: the equity stays 0 and the action stays b.
    attributeAction.attribute("equityP1", "0.9").field("action", "f");
    Xml blank = action("b", "AA");
    // In an action these numbers are read leniently: "2.5 " gives 2.5 and "3abc" gives 3. The
    // count is unsigned and -5 wraps around to 2^32 - 5 = 4294967291.
    blank.field("deadmoney", "2.5 ").field("EV_P1", "3abc").field("rangeCombinations", "-5");
    Xml plus = action("b", "AA");
    // A leading plus is accepted for the count. The flags "True" and "1" both read as false, while
    // the lower-case "true" of the first test reads as true.
    plus.field("rangeCombinations", "+5").field("firstToAct", "True").field("needsOwnSize", "1");

    const std::vector<std::tuple<std::string, std::string, Check>> cases{
        {"no Scenarios element", "<Other><Scenario name=\"x\"/></Other>",
         [](const auto& s) { EXPECT_TRUE(s.empty()); }},
        {"empty Scenarios", "<Scenarios>\n</Scenarios>",
         [](const auto& s) { EXPECT_TRUE(s.empty()); }},
        {"foreign child",
         "<Scenarios><Scenario name=\"A\"><Board>AhKd7c</Board></Scenario>"
         "<Other name=\"B\"><Board>AhKd7c</Board></Other></Scenarios>",
         [](const auto& s) {
             // The element name is not checked for the second child: it still becomes a scenario
             // with its name, but its board is not read.
             ASSERT_EQ(s.size(), 2u);
             EXPECT_EQ(s[0].name, "A");
             EXPECT_EQ(s[0].board, "AhKd7c");
             EXPECT_EQ(s[1].name, "B");
             EXPECT_EQ(s[1].board, "");
         }},
        {"two boards", file({twoBoards}),
         [](const auto& s) { EXPECT_EQ(s.at(0).board, "2c3c4c"); }},
        {"no board", "<Scenarios><Scenario name=\"A\"/></Scenarios>",
         [](const auto& s) { EXPECT_EQ(s.at(0).board, ""); }},
        {"line filters",
         file({scenario(
             "S", "AhKd7c", "",
             {line("pre", "Preflop", {}), line("Raise", "Flop", {}), line("3-Bet pot", "Turn", {}),
              line("7-Bet", "River", {}), line("8-Bet", "River", {}), line("My Raise", "Flop", {}),
              line("Rai", "Flop", {}), unnamedStreet})}),
         [](const auto& s) {
             // Of eight lines three remain. Gone are the Preflop line, the one without a street,
             // and the names that begin with "Raise", "3-Bet" or "7-Bet". "8-Bet" is kept, "My
             // Raise" has the word in a later place, and "Rai" is too short to match.
             ASSERT_EQ(s.at(0).lines.size(), 3u);
             EXPECT_EQ(s[0].lines[0].name, "8-Bet");
             EXPECT_EQ(s[0].lines[1].name, "My Raise");
             EXPECT_EQ(s[0].lines[2].name, "Rai");
         }},
        {"two line lists", file({twoLists}),
         [](const auto& s) {
             ASSERT_EQ(s.at(0).lines.size(), 1u);
             EXPECT_EQ(s[0].lines[0].name, "second");
         }},
        {"attribute and element swapped", withAction(attributeAction),
         [](const auto& s) {
             EXPECT_EQ(onlyAction(s).equityP1, 0.0f);
             EXPECT_EQ(onlyAction(s).action, LineAction::Action::b);
         }},
        {"lenient numbers and a negative count", withAction(blank),
         [](const auto& s) {
             EXPECT_EQ(onlyAction(s).deadmoney, 2.5f);
             EXPECT_EQ(onlyAction(s).EV_P1, 3.0f);
             EXPECT_EQ(onlyAction(s).rangeCombinations, 4294967291u);
         }},
        {"plus sign and flags", withAction(plus),
         [](const auto& s) {
             EXPECT_EQ(onlyAction(s).rangeCombinations, 5u);
             EXPECT_FALSE(onlyAction(s).firstToAct);
             EXPECT_FALSE(onlyAction(s).needsOwnSize);
         }},
        {"strict forms of not-a-number", withVariantField("player1sEffectiveStackSize", "-NaN"),
         [](const auto& s) {
             // The strict reader accepts a signed NaN in mixed case. NaN is not equal to itself,
             // so isnan is needed here.
             EXPECT_TRUE(std::isnan(s.at(0).lines.at(0).variants.at(0).player1sEffectiveStackSize));
         }},
        {"lenient infinity", withVariantField("EV_P1", "  inf"),
         [](const auto& s) {
             // Leading blanks are skipped by the lenient reader, and "inf" is a valid value.
             EXPECT_EQ(s.at(0).lines.at(0).variants.at(0).EV_P1,
                       std::numeric_limits<float>::infinity());
         }},
    };
    // The trace adds the case name to failures inside the check functions, which do not know it.
    // An unexpected exception ends the whole test, as there is no list to check then.
    for (const auto& [name, text, check] : cases) {
        SCOPED_TRACE(name);
        std::vector<Scenario> scenarios;
        ASSERT_NO_THROW(scenarios = read(text));
        check(scenarios);
    }
}

// Names as long as the names the program keeps are read whole.
TEST(ScenarioSerializerRead, NamesAtTheLimitAreRead) {
    // The limit itself is still accepted at all three levels: scenario, line and variant. One
    // character more is refused in the next test.
    const std::string name(backend::serialization::kMaxNameLength, 'n');
    const std::vector<Scenario> scenarios = read(file(
        {scenario(name, "AhKd7c", "", {line(name, "Flop", {variant(name, "Player1", "3", {})})})}));
    EXPECT_EQ(scenarios.at(0).name, name);
    EXPECT_EQ(scenarios.at(0).lines.at(0).name, name);
    EXPECT_EQ(scenarios.at(0).lines.at(0).variants.at(0).name, name);
}

TEST(ScenarioSerializerRead, FailuresNameTheirCause) {
    std::string deep = "<Scenarios>";
    // The elements are never closed. The expected answer is still the depth error and not
    // "unexpected end of data", so depth has to be checked before the parser reaches the end.
    for (int i = 0; i < 2 * backend::serialization::kMaxNestingDepth; ++i) deep += "<a>";
    Xml unknownAction = action("bx", "AA");
    const std::string tooLong(backend::serialization::kMaxNameLength + 1, 'n');
    const std::string nameTooLong =
        std::string("RangeSerializeError: ") + backend::serialization::kNameTooLongMessage;
    // The same text can be good or bad depending on the field: "2.5 " fails for the strict
    // deadmoney of a variant but is accepted in an action. The count 4294967296 is 2^32, one more
    // than 32 bits hold, and "1e999" is beyond the range of float.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "runtime_error: File to read is not existing or empty."},
        {"<Scenarios><Scenario>", "parse_error: unexpected end of data"},
        {"<Scenarios>text</Scenarios>", "parse_error: expected <"},
        {deep, "RangeSerializeError: document nested too deeply"},
        {withVariantField("deadmoney", "2.5 "), "bad_lexical_cast"},
        {withVariantField("deadmoney", ""), "bad_lexical_cast"},
        {withVariantField("EV_P1", "abc"), "invalid_argument"},
        {withVariantField("FE_P2", "1e999"), "out_of_range"},
        {withAction(action("b", "AA", "x")), "invalid_argument"},
        {withAction(action("b", "AA").field("rangeCombinations", "5.0")), "bad_lexical_cast"},
        {withAction(action("b", "AA").field("rangeCombinations", "4294967296")),
         "bad_lexical_cast"},
        {withAction(unknownAction), "runtime_error: Unknown Action bx"},
        {file({scenario("S", "AhKd7c", "", {line("L", "flop", {})})}),
         "runtime_error: Unknown Street: flop"},
        // A dropped line is read in full first.
        {file({scenario("S", "AhKd7c", "",
                        {line("Raise", "Flop", {variant("V", "Player1", "x", {})})})}),
         "bad_lexical_cast"},
        // Names no list can show: the scenario's, a line's and a variant's.
        {file({scenario(tooLong, "AhKd7c", "", {})}), nameTooLong},
        {file({scenario("S", "AhKd7c", "", {line(tooLong, "Flop", {})})}), nameTooLong},
        {file({scenario("S", "AhKd7c", "",
                        {line("L", "Flop", {variant(tooLong, "Player1", "3", {})})})}),
         nameTooLong},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(failureOf(text), expected) << text;
}

// Levels hidden from a naive depth count reach neither the parser nor the echo of a scenario:
// the analysis file and the range-tree XML of the same generation refuse them at once, at the
// limit they are read (the echo of a scenario 999 levels deep included).
TEST(ScenarioSerializerRead, HiddenDepthIsRefusedBeforeParsing) {
    using backend::serialization::kMaxNestingDepth;
    const std::string deep = "RangeSerializeError: document nested too deeply";
    for (const hiddenNesting::Shape& shape : hiddenNesting::shapes()) {
        SCOPED_TRACE(shape.name);
        // A shape may use up depth in its own way, so the highest accepted number of levels is
        // worked out per shape. That number must still be read, and one more must be refused.
        const int atLimit = hiddenNesting::levelsFor(shape, kMaxNestingDepth);
        for (const int levels : hiddenNesting::levelsToTry(shape, kMaxNestingDepth))
            EXPECT_EQ(failureOf(hiddenNesting::document(shape, levels, "Scenarios")),
                      levels > atLimit ? deep : "no error")
                << levels;

        // The same shapes go through the tree reader, under the root name it expects. The
        // comparison asks whether the depth error came exactly when the limit was passed, so
        // another error below the limit would not count as a depth error.
        for (const int levels : hiddenNesting::levelsToTry(shape, kMaxNestingDepth)) {
            std::istringstream stream(hiddenNesting::document(shape, levels, "CorvaneTree"));
            backend::serialization::legacy::Tree tree;
            std::string message;
            try {
                stream >> tree;
            } catch (const std::exception& error) {
                message = error.what();
            }
            EXPECT_EQ(message == "document nested too deeply", levels > atLimit) << levels;
        }
    }
}

TEST(ScenarioSerializerRead, AFailedReadLeavesTheListAsItWas) {
    // The list starts with an entry, so both replacing it and appending to it would be noticed.
    std::vector<Scenario> scenarios{Scenario("kept", "", "", "AhKd7c", "")};
    // The first scenario is valid and the second fails at its street "Sunday". The good one must
    // not reach the list either, so the result may be handed over only after the whole file was
    // read.
    std::istringstream broken(file({scenario("good", "AhKd7c", "", {}),
                                    scenario("bad", "AhKd7c", "", {line("L", "Sunday", {})})}));
    EXPECT_THROW(broken >> scenarios, std::runtime_error);
    ASSERT_EQ(scenarios.size(), 1u);
    EXPECT_EQ(scenarios[0].name, "kept");

    // The same holds for reading one scenario: its new name and board come before the bad number
    // "?" in the variant, yet the object keeps its old values.
    Scenario single("before", "p1", "p2", "b", "d");
    std::istringstream scenarioText(
        scenario("after", "AhKd7c", "", {line("L", "Flop", {variant("V", "P", "?", {})})}).str());
    EXPECT_THROW(scenarioText >> single, boost::bad_lexical_cast);
    EXPECT_EQ(single.name, "before");
    EXPECT_EQ(single.board, "b");
}

TEST(ScenarioSerializerRead, LenientNumbersIgnoreTheLocale) {
    // The returned pointer refers to storage that a later setlocale call may overwrite, so the
    // name is copied into a string before the locale is changed.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // German uses a comma as decimal sign. A conversion that followed the locale would stop at the
    // point and read "0.5" as 0 and "1.75e0" as 1.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    Xml half = action("b", "AA", "0.5");
    half.field("EV_P1", "1.75e0");
    const auto scenarios = read(withAction(half));
    // The locale belongs to the whole process, so it is set back before the results are checked
    // and later tests run under the old one.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(onlyAction(scenarios).size, 0.5f);
    EXPECT_EQ(onlyAction(scenarios).EV_P1, 1.75f);
}

TEST(ScenarioSerializerRead, HandWrittenFilesOfTheTestData) {
    // The directory macro must expand to a string literal, because it is joined to the rest of the
    // path by literal concatenation.
    const std::string folder = testSupport::sourcePath(CORVANE_TEST_DATA_DIR "/legacy/cva/");
    auto load = [&](const std::string& name) {
        std::ifstream stream(folder + name, std::ios::binary);
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. A
        // missing file is reported here and then yields an empty string.
        EXPECT_TRUE(stream.good()) << name;
        return std::string(std::istreambuf_iterator<char>(stream), {});
    };
    const auto scenarios = read(load("twoScenarios.cva"));
    ASSERT_EQ(scenarios.size(), 2u);
    EXPECT_EQ(scenarios[0].name, "Flop c-bet");
    ASSERT_EQ(scenarios[0].lines.size(), 1u);
    EXPECT_EQ(scenarios[0].lines[0].variants.size(), 2u);
    EXPECT_EQ(scenarios[1].board, "AsKs2d8h3c");
    EXPECT_EQ(failureOf(load("brokenStreet.cva")), "runtime_error: Unknown Street: Fourth");
    EXPECT_EQ(failureOf(load("brokenNumber.cva")), "bad_lexical_cast");
    // Searching backwards from position 0 can match only at the start, so the result 0 means that
    // the text begins with "parse_error: ". The parser's own wording after it is left open.
    EXPECT_EQ(failureOf(load("brokenXml.cva")).rfind("parse_error: ", 0), 0u);
}

}  // namespace
