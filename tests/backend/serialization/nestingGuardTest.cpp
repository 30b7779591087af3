#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backend/exception/exception.h"
#include "backend/range/tree/tree.h"
#include "backend/serialization/evFeInternalTreeMemento.h"
#include "backend/serialization/nestingGuard.h"
#include "backend/serialization/rapidXml.h"
#include "backend/serialization/serializer.h"
#include "support/hiddenNesting.h"

namespace {

using backend::exception::RangeSerializeError;
using backend::serialization::checkNestingDepth;
using backend::serialization::kMaxNestingDepth;

std::string nested(int depth, const std::string& open = "<a x='>'>",
                   const std::string& close = "</a>") {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

bool rejected(const std::string& text) {
    try {
        checkNestingDepth(text.c_str(), text.size());
    } catch (const RangeSerializeError& error) {
        EXPECT_STREQ(error.what(), "document nested too deeply");
        return true;
    }
    return false;
}

TEST(NestingGuardTest, LimitIsExactlyTheMaximumDepth) {
    EXPECT_FALSE(rejected(nested(kMaxNestingDepth)));
    EXPECT_TRUE(rejected(nested(kMaxNestingDepth + 1)));
    // What passes the guard the parser reads without trouble.
    std::string text = nested(kMaxNestingDepth);
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<> document;
    EXPECT_NO_THROW(document.parse<0>(buffer.data()));
}

TEST(NestingGuardTest, HostileDepthFailsBeforeParsing) {
    // 100,000 levels overflow the parser's recursion; the guard refuses them first.
    EXPECT_TRUE(rejected(nested(100000, "<a>", "")));
}

TEST(NestingGuardTest, ThingsThatAreNotOpenElementsDoNotCount) {
    const int many = kMaxNestingDepth + 10;
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty elements", "<r>" + nested(many, "<b/>", "") + "</r>"},
        {"empty elements with space", "<r>" + nested(many, "<b a=\"1\" />", "") + "</r>"},
        {"siblings", nested(many, "<b></b>", "")},
        {"comments", "<r>" + nested(many, "<!-- <a> -->", "") + "</r>"},
        {"cdata", "<r>" + nested(many, "<![CDATA[<a>]]>", "") + "</r>"},
        {"declarations", nested(many, "<?xml version='1.0'?>", "") + "<r/>"},
        {"quoted slash-gt", "<r>" + nested(many, "<b a='/>'/>", "") + "</r>"},
    };
    for (const Case& c : cases) EXPECT_FALSE(rejected(c.text)) << c.what;
    // A self-closing look-alike inside a quoted value does not hide a real open element.
    EXPECT_TRUE(rejected(nested(kMaxNestingDepth + 1, "<a b='/'>", "</a>")));
}

// The shapes that hid levels from the earlier guard, each at the limit, one level over it and a
// million levels over it: the guard counts exactly what the parser opens.
TEST(NestingGuardTest, MarkupThatHidesLevelsIsCounted) {
    for (const hiddenNesting::Shape& shape : hiddenNesting::shapes()) {
        SCOPED_TRACE(shape.name);
        const int atLimit = hiddenNesting::levelsFor(shape, kMaxNestingDepth);
        const std::string fits = hiddenNesting::document(shape, atLimit);
        EXPECT_FALSE(rejected(fits));
        EXPECT_EQ(backend::serialization::scanNesting(fits.data(), fits.size()).deepest,
                  kMaxNestingDepth);
        EXPECT_TRUE(rejected(hiddenNesting::document(shape, atLimit + 1)));
        EXPECT_TRUE(rejected(hiddenNesting::document(shape, hiddenNesting::kMillion)));
    }
}

// Every reader behind the guard refuses the hidden depth with its usual error, and does so before
// the parser recurses (a million levels overflow the parser's stack otherwise).
TEST(NestingGuardTest, EveryReaderRefusesHiddenDepth) {
    using Read = std::function<void(const std::string&)>;
    const std::vector<std::pair<const char*, Read>> readers{
        {"range-tree exchange file",
         [](const std::string& text) {
             std::istringstream stream(text);
             backend::range::Tree tree;
             backend::serialization::operator>>(stream, tree);
         }},
        {"EV/FE memento",
         [](const std::string& text) { backend::serialization::mementoFromText(text, {}); }},
    };
    for (const auto& [reader, read] : readers) {
        for (const hiddenNesting::Shape& shape : hiddenNesting::shapes()) {
            SCOPED_TRACE(std::string(reader) + ", " + shape.name);
            const int atLimit = hiddenNesting::levelsFor(shape, kMaxNestingDepth);
            for (const int levels : hiddenNesting::levelsToTry(shape, kMaxNestingDepth)) {
                std::string message;
                try {
                    read(hiddenNesting::document(shape, levels));
                } catch (const std::exception& error) {
                    message = error.what();
                }
                EXPECT_EQ(message == "document nested too deeply", levels > atLimit) << levels;
            }
        }
    }
}

// The scan against the parser itself on random markup made of the pieces that matter: where the
// parser fails the scan stops at the same place, and where it succeeds the scan reads the whole
// text and finds the depth of the parsed elements (less one when the deepest is an empty-element
// tag, which opens no level).
TEST(NestingGuardTest, ScanAgreesWithTheParserOnRandomMarkup) {
    const std::vector<std::string> pieces{
        "<a>",       "</a>",  "<b/>",   "<a x='>'>",   "<a x=\"/>\">", "<x'>",
        "</x'>",     "<!x[>", "<!x>",   "]>",          "<!-- ",        " -->",
        "<![CDATA[", "]]>",   "<?p ",   "?>",          "<?xml ",       "<!DOCTYPE r [",
        "[",         "]",     ">",      "'",           "\"",           "text",
        " ",         "&amp;", "&#x41;", "<a y=\"'\">", "/>",           "<",
        "=",         "a",     "<a<b>",  "</a<b>",      "<a\t/ >",      "\xEF\xBB\xBF"};
    std::mt19937 random(20261214);
    int parsed = 0;
    int failed = 0;
    for (int round = 0; round < 40000; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 24);
        for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
        const auto scan = backend::serialization::scanNesting(text.data(), text.size());
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        rapidxml::xml_document<> document;
        try {
            document.parse<0>(buffer.data());
        } catch (const rapidxml::parse_error& error) {
            ++failed;
            ASSERT_FALSE(scan.complete) << text;
            ASSERT_EQ(scan.end, static_cast<std::size_t>(error.where<char>() - buffer.data()))
                << text;
            continue;
        }
        ++parsed;
        ASSERT_TRUE(scan.complete) << text;
        int deepest = 0;
        std::function<void(const rapidxml::xml_node<>&, int)> walk =
            [&](const rapidxml::xml_node<>& node, int depth) {
                for (const auto* child = node.first_node(); child; child = child->next_sibling()) {
                    if (child->type() != rapidxml::node_element) continue;
                    deepest = std::max(deepest, depth + 1);
                    walk(*child, depth + 1);
                }
            };
        walk(document, 0);
        ASSERT_LE(scan.deepest, deepest) << text;
        ASSERT_GE(scan.deepest, deepest - 1) << text;
    }
    // Both sides of the comparison were met often.
    EXPECT_GT(parsed, 400);
    EXPECT_GT(failed, 10000);
}

// Well-formed random documents whose elements have odd names and values and sit among comments,
// CDATA, processing instructions and declarations holding brackets, quotes and tags: the parser
// reads them and the scan finds exactly the most elements open at once.
TEST(NestingGuardTest, ScanFindsTheExactDepthOfRandomDocuments) {
    std::mt19937 random(58);
    const std::vector<std::string> names{"a", "x'", "a<b", "y\"", "[z]"};
    const std::vector<std::string> values{"'>'", "\"/>\"", "'\"'", "\"<a>\"", "''"};
    const std::vector<std::string> others{
        "<!-- <a> ' [ -->", "<![CDATA[ <a> ]> ]]>",          "<?p <a> ' ?>",   "<!x[>",
        "<!x <a' >",        "<!DOCTYPE r [ <!x '> ] ]> ] >", "text &amp; ]]>", "<b/>",
        "<b v='>'/>"};
    std::function<std::string(int, int, int&)> element = [&](int level, int budget, int& deepest) {
        const std::string name = names[random() % names.size()];
        std::string text = "<" + name;
        if (random() % 2) text += " v=" + values[random() % values.size()];
        if (budget == 0 || random() % 4 == 0) return text + (random() % 2 ? "/>" : " />");
        deepest = std::max(deepest, level);
        text += ">";
        const int children = static_cast<int>(random() % 4);
        for (int i = 0; i < children; ++i) {
            if (random() % 2)
                text += element(level + 1, budget - 1, deepest);
            else
                text += others[random() % others.size()];
        }
        return text + "</" + name + " >";
    };
    for (int round = 0; round < 5000; ++round) {
        int deepest = 0;
        const std::string text = "<?xml version='1.0'?>" + element(1, 12, deepest);
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        rapidxml::xml_document<> document;
        ASSERT_NO_THROW(document.parse<rapidxml::parse_validate_closing_tags>(buffer.data()))
            << text;
        const auto scan = backend::serialization::scanNesting(text.data(), text.size());
        ASSERT_TRUE(scan.complete) << text;
        ASSERT_EQ(scan.deepest, deepest) << text;
    }
}

TEST(NestingGuardTest, ReadDepthSharesTheLimit) {
    EXPECT_NO_THROW(backend::serialization::checkReadDepth(kMaxNestingDepth));
    EXPECT_THROW(backend::serialization::checkReadDepth(kMaxNestingDepth + 1), RangeSerializeError);
}

}  // namespace
