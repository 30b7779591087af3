// Numbers and attributes of the program's XML documents are read whole: an index or a count is
// digits alone, an amount a plain decimal number, and no element holds an attribute twice. Every
// refusal is the reader's own, with a sentence that names the number's place and quotes the text
// in part; every number the writers give reads back as it was written.

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "backend/exception/exception.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/serialization/numberText.h"
#include "backend/serialization/serializer.h"
#include "backend/serialization/xmlTextBounds.h"
#include "evFeTestSupport.h"
#include "rangeTreeTestSupport.h"
#include "support/sourceRoot.h"

namespace {

using namespace backend::serialization;
using backend::exception::RangeSerializeError;

// Reads a data file byte for byte, without newline translation, since the tests search and replace
// exact text in it. A missing file is reported but does not stop the test: the caller then goes on
// with an empty string.
std::string documentNumbersDataFile(const std::string& name) {
    std::ifstream file(testSupport::sourcePath(CORVANE_TEST_DATA_DIR) + "/memento/" + name,
                       std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The message of the reader's refusal, or "read" when it took the text.
template <typename Read>
std::string documentNumbersOutcome(Read&& read) {
    // Errors of another type get a prefix, so they can't be mistaken for a refusal by the reader:
    // a test that expects a certain message then fails and shows what was thrown instead.
    try {
        read();
        return "read";
    } catch (const RangeSerializeError& error) {
        return error.what();
    } catch (const std::exception& error) {
        return std::string("another error: ") + error.what();
    }
}

// The memento text read into the two-player line's range trees.
std::string documentNumbersReadMemento(const std::string& text) {
    // The memento is read against raw pointers to this orchestrator's range trees, so source has
    // to live until the load is over. The numbers given to the loaded orchestrator differ from the
    // line's own blinds of 0.5 and 1.
    auto source = serializationTest::twoPlayerLine();
    return documentNumbersOutcome([&] {
        auto loaded = std::make_unique<serializationTest::Orchestrator>(1.0, 2.0, 2, 0.0, "");
        loaded->LoadFromMemento(mementoFromText(text, serializationTest::pointersTo(*source)));
    });
}

std::string documentNumbersReadTree(const std::string& text) {
    return documentNumbersOutcome([&] {
        backend::range::Tree tree;
        readTreeText(text, tree);
    });
}

// The text with the first occurrence of `from` replaced by `to`.
std::string documentNumbersReplaced(std::string text, const std::string& from,
                                    const std::string& to) {
    // Works on its own copy of the text. When `from` is absent the test is marked as failed and
    // the text comes back unchanged, so a data file that no longer holds the expected number is
    // noticed.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// ----- The number readers by themselves. -----

TEST(DocumentNumberTest, AnIndexIsDigitsAlone) {
    struct Case {
        const char* text;
        int value;  // when read
    };
    // Leading zeros stay decimal, so 007 is 7. A minus sign is part of the number here, down to
    // INT_MIN; whether a negative index makes sense is left to the code that uses it, as the cases
    // with -1 further down show.
    for (const Case& c : {Case{"0", 0}, Case{"7", 7}, Case{"007", 7}, Case{"2147483647", INT_MAX},
                          Case{"-3", -3}, Case{"-2147483648", INT_MIN}})
        EXPECT_EQ(numberText::readIndex(c.text, "X"), c.value) << c.text;
    struct Refused {
        const char* text;
        const char* message;
    };
    // The form is judged before the size: the last text is both malformed and too long for an int,
    // and is refused for its form. "X" stands for the name of the place, with which the message
    // begins.
    const Refused refused[] = {
        {"0x1", "X is not a number of digits: \"0x1\"."},
        {"0.9", "X is not a number of digits: \"0.9\"."},
        {"0abc", "X is not a number of digits: \"0abc\"."},
        {"+1", "X is not a number of digits: \"+1\"."},
        {" 1", "X is not a number of digits: \" 1\"."},
        {"1 ", "X is not a number of digits: \"1 \"."},
        {"\t1", "X is not a number of digits: \"\t1\"."},
        {"", "X is not a number of digits: \"\"."},
        {"-", "X is not a number of digits: \"-\"."},
        {"-0", "X is not a number of digits: \"-0\"."},
        {"--1", "X is not a number of digits: \"--1\"."},
        {"1e2", "X is not a number of digits: \"1e2\"."},
        {"\xD9\xA3", "X is not a number of digits: \"\xD9\xA3\"."},  // an Arabic-Indic three
        {"2147483648", "X is too large: \"2147483648\"."},
        {"-2147483649", "X is too large: \"-2147483649\"."},
        // The quote is cut at twenty characters.
        {"123456789012345678901234567890x",
         "X is not a number of digits: \"12345678901234567890...\"."},
    };
    for (const Refused& c : refused) {
        EXPECT_EQ(documentNumbersOutcome([&] { numberText::readIndex(c.text, "X"); }), c.message)
            << c.text;
    }
}

TEST(DocumentNumberTest, AnAmountIsAPlainDecimalNumber) {
    struct Case {
        const char* text;
        double value;
    };
    // Digits may be missing on one side of the point but not on both: "3." and ".25" are read,
    // while "." and "-." are among the refused texts below.
    for (const Case& c : {Case{"0.500000", 0.5}, Case{"-2", -2.0}, Case{"3.", 3.0},
                          Case{".25", 0.25}, Case{"0", 0.0}, Case{"100.000000", 100.0}})
        EXPECT_EQ(numberText::readAmount(c.text, "Y"), c.value) << c.text;
    for (const char* text : {"1e5", "1E5", "inf", "-inf", "nan", " 1", "1 ", "+1", "0x1", "1.2.3",
                             "", "-", ".", "-.", "1,5", "1abc", "\xD9\xA3"}) {
        EXPECT_EQ(documentNumbersOutcome([&] { numberText::readAmount(text, "Y"); }),
                  std::string("Y is not a plain decimal number: \"") + text + "\".")
            << text;
    }
    // Beyond a double: refused; below the smallest one: zero.
    EXPECT_EQ(documentNumbersOutcome([] { numberText::readAmount(std::string(400, '9'), "Y"); }),
              "Y is too large: \"99999999999999999999...\".");
    EXPECT_EQ(numberText::readAmount("0." + std::string(400, '0') + "1", "Y"), 0.0);
}

// Oracle: what the writers give reads back as the standard reading of the same text gives it.
TEST(DocumentNumberTest, WrittenNumbersReadBackAsWritten) {
    // A fixed seed gives the same values on each run, so a failure can be repeated. The limits of
    // int are listed by hand, as random draws would hardly hit them.
    std::mt19937 rng(119);
    std::vector<long long> ints{0, 1, 9, 10, INT_MAX, INT_MIN, -1};
    for (int i = 0; i < 2000; ++i)
        ints.push_back(std::uniform_int_distribution<int>(INT_MIN, INT_MAX)(rng));
    for (const long long value : ints)
        ASSERT_EQ(numberText::readIndex(numberText::writeInt(value), "X"), value) << value;

    // Very large and very small values matter because the reader refuses exponents: 1e300 can be
    // read back only if the writer spells it out in plain digits.
    std::vector<double> amounts{0.0, -0.0, 0.5, -0.5, 1e-7, 123456789.123456, 1e300, -1e300};
    for (int i = 0; i < 2000; ++i) {
        amounts.push_back(std::uniform_real_distribution<double>(-1e6, 1e6)(rng));
        amounts.push_back(std::ldexp(1.0, std::uniform_int_distribution<int>(-40, 1000)(rng)));
    }
    for (const double value : amounts) {
        const std::string text = numberText::writeAmount(value);
        const double read = numberText::readAmount(text, "Y");
        ASSERT_EQ(read, std::strtod(text.c_str(), nullptr)) << text;
        // The text may round the value, so up to 1e-6 may be lost, or a relative 1e-15 for large
        // amounts. For 1e-7 even a result of zero passes; for 1e300 the allowance is 1e285. The
        // reading of the text itself has to be exact, as the line above demands.
        ASSERT_LE(std::fabs(read - value), std::max(1e-6, std::fabs(value) * 1e-15)) << text;
    }
}

// ----- The numbers of an EV/FE tree. -----

// Each place of an index or a count in the memento, with a text that is no whole number there.
TEST(DocumentNumberTest, EveryIndexAndCountOfAMementoIsReadWhole) {
    const std::string children = documentNumbersDataFile("validChildren.xml");
    const std::string paths = documentNumbersDataFile("valid.xml");
    // Both documents must be readable as they are; otherwise a refusal below could come from
    // something other than the changed number.
    ASSERT_EQ(documentNumbersReadMemento(children), "read");
    ASSERT_EQ(documentNumbersReadMemento(paths), "read");
    struct Place {
        const std::string* document;
        const char* written;  // the number as the document holds it, "@" for the number
        const char* what;
    };
    // The part before "@" finds the place and "@" marks the number; what follows is there for the
    // reader of the table. The second child index is found by including the first:
    // rangeChildren="0 and a blank.
    const Place places[] = {
        {&children, "rangeChildren=\"@ 0\"", "A child index in rangeChildren"},
        {&children, "rangeChildren=\"0 @\"", "A child index in rangeChildren"},
        {&children, "<player id=\"@\"", "The id of a player node"},
        {&children, "numberOfTargetBoardCards=\"@\"", "The numberOfTargetBoardCards count"},
        {&children, "numberOfPlayers=\"@\"", "The numberOfPlayers count"},
        {&paths, "forPlayer=\"@\"", "The forPlayer index of a rangeIndexPath"},
        {&paths, "<index>@</index>", "An index of a rangeIndexPath"},
    };
    // No text here contains a blank, because a blank separates the entries of rangeChildren and
    // would change their number instead of spoiling one of them.
    const char* malformed[] = {"0x1", "0.9", "0abc", "+1", "1e0", "0,0", "-0", "", "x"};
    for (const Place& place : places) {
        const std::string pattern = place.written;
        const std::size_t at = pattern.find('@');
        // The document's own number at this place (the first one there).
        const std::string prefix = pattern.substr(0, at);
        const std::size_t found = place.document->find(prefix);
        ASSERT_NE(found, std::string::npos) << prefix;
        // Skips the old number, however many digits it has, so the table need not repeat the
        // values of the data files. For numberOfPlayers="2" the text from the name up to the 2 is
        // replaced, and the closing quote stays.
        std::size_t end = found + prefix.size();
        while (end < place.document->size() && std::isdigit((*place.document)[end])) ++end;
        for (const char* text : malformed) {
            std::string changed = *place.document;
            changed.replace(found, end - found, prefix + text);
            EXPECT_EQ(documentNumbersReadMemento(changed),
                      std::string(place.what) + " is not a number of digits: \"" + text + "\".")
                << place.written << " with " << text;
        }
    }
}

TEST(DocumentNumberTest, EveryAmountOfAMementoIsReadWhole) {
    const std::string children = documentNumbersDataFile("validChildren.xml");
    struct Place {
        const char* written;
        const char* what;
    };
    // Here the old value is spelled out, so it must match the data file to the last decimal. Only
    // its first occurrence is changed.
    const Place places[] = {
        {"smallBlind=\"0.500000\"", "The smallBlind amount"},
        {"bigBlind=\"1.000000\"", "The bigBlind amount"},
        {"potSize=\"0.000000\"", "The potSize amount"},
        {"<size>100.000000</size>", "A stack size"},
        {"sizeTo=\"3.000000\"", "The sizeTo amount of a raise"},
    };
    for (const Place& place : places) {
        const std::string written = place.written;
        const bool element = written.front() == '<';
        // open and close enclose the value alone, so the new text goes between the unchanged ends.
        // In smallBlind="0.500000" they are 12 and 20, which keeps the name with its opening quote
        // and the closing quote; for an element the two tags are kept.
        const std::size_t open = element ? written.find('>') + 1 : written.find('"') + 1;
        const std::size_t close = element ? written.rfind('<') : written.rfind('"');
        // Blanks before or after the amount count as errors too, though many number readers would
        // skip them.
        for (const char* text : {"1e1", "inf", "nan", " 3", "3 ", "+3", "0x3", "3.0.0", "", "3$"}) {
            const std::string changed = documentNumbersReplaced(
                children, written, written.substr(0, open) + text + written.substr(close));
            EXPECT_EQ(documentNumbersReadMemento(changed),
                      std::string(place.what) + " is not a plain decimal number: \"" + text + "\".")
                << place.written << " with " << text;
        }
    }
}

// A rangeChildren list: entries of digits, one blank between two.
TEST(DocumentNumberTest, RangeChildrenListsAreReadWhole) {
    const std::string children = documentNumbersDataFile("validChildren.xml");
    constexpr const char* count = "number of child indices is wrong for resolveChildIndexPath node";
    constexpr const char* outside = "resolveChildIndexPath has invalid rangeIndexPath";
    struct Case {
        const char* list;
        std::string outcome;
    };
    // The cases also fix which refusal is given. A blank in front or a doubled one makes an empty
    // entry, refused as a number. A blank after two good entries is refused for the count, as a
    // third entry is. "0 1" and "-1 0" are well-formed numbers in the right count, so they fail
    // later, when the path is followed through the range trees.
    const Case cases[] = {
        {"0 0", "read"},
        {"00 0", "read"},
        {"0  0", "A child index in rangeChildren is not a number of digits: \"\"."},
        {" 0 0", "A child index in rangeChildren is not a number of digits: \"\"."},
        {"0 0 ", count},
        {"0\t0", "A child index in rangeChildren is not a number of digits: \"0\t0\"."},
        {"0 0 0", count},
        {"0", count},
        {"", "A child index in rangeChildren is not a number of digits: \"\"."},
        {"0 1", outside},
        {"-1 0", outside},
        {"0 0x0", "A child index in rangeChildren is not a number of digits: \"0x0\"."},
        {"0 99999999999", "A child index in rangeChildren is too large: \"99999999999\"."},
    };
    for (const Case& c : cases) {
        const std::string changed = documentNumbersReplaced(
            children, "rangeChildren=\"0 0\"", std::string("rangeChildren=\"") + c.list + "\"");
        EXPECT_EQ(documentNumbersReadMemento(changed), c.outcome) << '"' << c.list << '"';
    }
}

// ----- The numbers of a range tree. -----

TEST(DocumentNumberTest, StepsUpwardIsReadWhole) {
    // A small tree with one range, whose reference takes its step count from the argument. The
    // argument is put in as it stands, so it must not contain a quote.
    const auto document = [](const std::string& steps) {
        return "<CorvaneTree version=\"2.3.1\"><range name=\"a\" text=\"AA\"><internalReference "
               "stepsUpward=\"" +
               steps + "\"/></range></CorvaneTree>";
    };
    EXPECT_EQ(documentNumbersReadTree(document("1")), "read");
    // -1 is a valid number for the reader and is turned down by the rule for references, hence the
    // different message.
    EXPECT_EQ(documentNumbersReadTree(document("-1")),
              "internal reference node has steps fewer than 0");
    for (const char* text : {"1x", "0x1", "1.0", "+1", " 1", "1 ", "", "-0", "one"}) {
        EXPECT_EQ(documentNumbersReadTree(document(text)),
                  std::string("The stepsUpward count of an internalReference is not a number of "
                              "digits: \"") +
                      text + "\".")
            << text;
    }
}

// ----- Repeated attributes. -----

// Each attribute of each element of the text, doubled in turn: the reader refuses the text and
// names the element and the attribute. Returns the number of attributes tried.
template <typename Read>
int documentNumbersDoubleEveryAttribute(const std::string& text, Read&& read) {
    // The match takes in the blank before the name, so a copy put right behind it is already
    // separated from the original. Names are matched as letters only, and a value ends at the next
    // double quote.
    const std::regex attribute(R"(\s([A-Za-z]+)="[^"]*")");
    int tried = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute);
         it != std::sregex_iterator(); ++it) {
        const std::size_t at = static_cast<std::size_t>(it->position(0));
        // The nearest "<" to the left opens the element that holds the attribute, and its name
        // runs up to a blank, a line end, "/" or ">". For <player id="0"> this gives player.
        const std::size_t open = text.rfind('<', at);
        const std::size_t nameEnd = text.find_first_of(" \t\n/>", open + 1);
        const std::string element = text.substr(open + 1, nameEnd - open - 1);
        std::string doubled = text;
        // The change is made in a fresh copy, so each text has exactly one repeat and the
        // iterator's positions in the original stay valid. Name and value are both repeated, which
        // shows that equal values are no excuse.
        doubled.insert(at + static_cast<std::size_t>(it->length(0)), it->str(0));
        EXPECT_EQ(read(doubled), repeatedAttributeMessage(element, (*it)[1].str()))
            << element << " " << (*it)[1].str();
        ++tried;
    }
    // The callers check this number against a minimum, because a pattern that matched nothing
    // would pass without testing anything.
    return tried;
}

TEST(DocumentAttributeTest, EveryRepeatedAttributeOfAMementoIsRefused) {
    for (const char* file : {"validChildren.xml", "valid.xml"}) {
        SCOPED_TRACE(file);
        const std::string text = documentNumbersDataFile(file);
        EXPECT_GE(documentNumbersDoubleEveryAttribute(text, documentNumbersReadMemento), 15);
    }
    // The repeat the reader would read past: the first rangeChildren in the parser's list.
    const std::string children = documentNumbersDataFile("validChildren.xml");
    // The second list holds indices far outside the trees, yet the expected message is about the
    // repeat: attributes are checked before such a value could be used or dropped.
    EXPECT_EQ(
        documentNumbersReadMemento(documentNumbersReplaced(
            children, "rangeChildren=\"0 0\"", "rangeChildren=\"0 0\" rangeChildren=\"9 9\"")),
        "The element \"raise\" holds the attribute \"rangeChildren\" more than once.");
}

TEST(DocumentAttributeTest, EveryRepeatedAttributeOfARangeTreeIsRefused) {
    std::ostringstream written;
    written << serializationTest::libraryExample();
    // The written tree has to be readable first, so that the refusals below come from the doubled
    // attributes.
    ASSERT_EQ(documentNumbersReadTree(written.str()), "read");
    EXPECT_GE(documentNumbersDoubleEveryAttribute(written.str(), documentNumbersReadTree), 10);
}

// An element of many attributes (compared in another way than a few): distinct ones are read,
// one name twice among them is refused wherever the two stand.
TEST(DocumentAttributeTest, ManyAttributesAreCheckedAsAFew) {
    std::string attributes;
    // The names differ only in their number and are unknown to a folder, so the first check below
    // also shows that unknown attributes are accepted. Each begins with a blank, as document()
    // appends the text directly behind name="f".
    for (int i = 0; i < 30; ++i) attributes += " extra" + std::to_string(i) + "=\"1\"";
    const auto document = [](const std::string& more) {
        return "<CorvaneTree version=\"2.3.1\"><folder name=\"f\"" + more + "/></CorvaneTree>";
    };
    EXPECT_EQ(documentNumbersReadTree(document(attributes)), "read");
    // Here the two equal names stand far apart, with the other 29 extras between them; in the next
    // check they are neighbours. The values differ in both, so it is the name alone that counts.
    EXPECT_EQ(documentNumbersReadTree(document(attributes + " extra0=\"2\"")),
              "The element \"folder\" holds the attribute \"extra0\" more than once.");
    EXPECT_EQ(documentNumbersReadTree(document(" name=\"g\"" + attributes)),
              "The element \"folder\" holds the attribute \"name\" more than once.");
}

}  // namespace
