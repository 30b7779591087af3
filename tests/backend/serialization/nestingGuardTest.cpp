#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/exception/exception.h"
#include "backend/serialization/nestingGuard.h"
#include "backend/serialization/rapidXml.h"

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

TEST(NestingGuardTest, ReadDepthSharesTheLimit) {
    EXPECT_NO_THROW(backend::serialization::checkReadDepth(kMaxNestingDepth));
    EXPECT_THROW(backend::serialization::checkReadDepth(kMaxNestingDepth + 1), RangeSerializeError);
}

}  // namespace
