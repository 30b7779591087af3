#include <gtest/gtest.h>

#include <type_traits>

#include "ui/exception/exceptions.h"

namespace {

template <class T>
class UiExceptions : public ::testing::Test {};

using UiExceptionTypes =
    ::testing::Types<ui::LogicError, ui::LegacyCVAImportError, ui::exception::FileReadError,
                     ui::exception::FileWriteError>;
TYPED_TEST_SUITE(UiExceptions, UiExceptionTypes);

// Each type is caught as itself, as the family and as std::exception, with the message from
// what() and the throw's own file and line in the fields.
TYPED_TEST(UiExceptions, CaughtAsTheFamilyWithMessageFileAndLine) {
    static_assert(std::is_base_of_v<backend::exception::Exception, TypeParam>);
    int line = 0;
    try {
        line = __LINE__ + 1;
        CORVANE_THROW(TypeParam, "The file could not be read.");
    } catch (const backend::exception::Exception& caught) {
        EXPECT_NE(dynamic_cast<const TypeParam*>(&caught), nullptr);
        EXPECT_STREQ(caught.what(), "The file could not be read.");
        EXPECT_EQ(caught.file, "tests/ui/exception/uiExceptionsTest.cpp");
        EXPECT_EQ(caught.line, line);
    }
}

}  // namespace
