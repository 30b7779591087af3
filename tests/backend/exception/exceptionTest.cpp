/*
 * Pins down what callers may read from a caught exception: its what() text, its message and, for
 * the Exception family, the file and line of the throw. One helper throws for both family tests
 * and records its own line in throwLine, which the handlers then compare. The remaining tests
 * cover path shortening and the parser and JSON exception types.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <type_traits>

#include "backend/exception/exception.h"
#include "backend/handHistoryParser/parserExceptions.h"
#include "backend/serialization/jsonExceptions.h"

namespace {

using backend::exception::Exception;
using backend::exception::RangeSerializeError;

int throwLine = 0;

void throwRangeSerializeError() {
    // The macro must stay on the very next line: a line put between them would make both line
    // comparisons fail.
    throwLine = __LINE__ + 1;
    CORVANE_THROW(RangeSerializeError, "Invalid range tree.");
}

TEST(ExceptionFamily, WhatGivesTheMessageAloneAndTheFieldsTheThrowSite) {
    try {
        throwRangeSerializeError();
        FAIL() << "nothing thrown";
    } catch (const std::exception& caught) {
        EXPECT_STREQ(caught.what(), "Invalid range tree.");
        const auto* family = dynamic_cast<const Exception*>(&caught);
        ASSERT_NE(family, nullptr);
        EXPECT_EQ(family->message, "Invalid range tree.");
        EXPECT_EQ(family->file, "tests/backend/exception/exceptionTest.cpp");
        EXPECT_EQ(family->line, throwLine);
    }
}

TEST(ExceptionFamily, RethrowByCopyKeepsMessageFileAndLine) {
    try {
        try {
            throwRangeSerializeError();
        } catch (const RangeSerializeError& first) {
            // Throwing the copy creates a new exception object, so the outer handler sees the
            // original throw site only if copying carries file and line along.
            RangeSerializeError copy = first;
            throw copy;
        }
    } catch (const RangeSerializeError& again) {
        EXPECT_EQ(again.message, "Invalid range tree.");
        EXPECT_STREQ(again.what(), "Invalid range tree.");
        EXPECT_EQ(again.file, "tests/backend/exception/exceptionTest.cpp");
        EXPECT_EQ(again.line, throwLine);
    }
}

TEST(ExceptionFamily, PathsOutsideTheRootStayAndRelativeStepsGo) {
    EXPECT_EQ(backend::exception::pathBelowSourceRoot("/elsewhere/file.cpp"),
              "/elsewhere/file.cpp");
    EXPECT_EQ(backend::exception::pathBelowSourceRoot("relative/file.cpp"), "relative/file.cpp");
    // Both leading "../" steps are dropped, not just the first.
    EXPECT_EQ(backend::exception::pathBelowSourceRoot("../../src/backend/x.cpp"),
              "src/backend/x.cpp");
    EXPECT_EQ(backend::exception::pathBelowSourceRoot("./tests/y.cpp"), "tests/y.cpp");
}

TEST(ParserExceptions, EmptyMarkersAndAConversionErrorWithItsOwnMessage) {
    using namespace backend::handHistoryParser;
    // Deriving from std::exception would make these markers polymorphic, so a handler for
    // std::exception does not catch them.
    static_assert(std::is_empty_v<ParseError> && !std::is_polymorphic_v<ParseError>);
    static_assert(std::is_empty_v<PrematureEnd> && !std::is_polymorphic_v<PrematureEnd>);
    static_assert(std::is_base_of_v<std::exception, EvFeConversionError>);
    try {
        throw EvFeConversionError("No hero found.");
    } catch (const std::exception& caught) {
        // The reason is readable only through message, hence the cast below.
        EXPECT_STRNE(caught.what(), "No hero found.");
        EXPECT_EQ(static_cast<const EvFeConversionError&>(caught).message, "No hero found.");
    }
}

TEST(JsonExceptions, WhatGivesTheMessage) {
    EXPECT_STREQ(backend::serialization::JSONFileContainsInvalidValues("bad set").what(),
                 "bad set");
    EXPECT_STREQ(backend::serialization::JSONRangeTreeContainsInvalidNodesError("bad node").what(),
                 "bad node");
}

}  // namespace
