// The null-or-empty test on each way a string reaches it.
#include "core/extensions/string_extensions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using QX::StringExtensions;

TEST(StringExtensionsTest, IsNullOrEmptyIsTrueOnlyForNullOrZeroLength)
{
    const std::string empty;
    const std::string text = "a";
    const std::string space = " ";  // a blank string is not empty
    const std::string nul(1, '\0'); // nor is a string holding one NUL

    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(static_cast<const std::string*>(nullptr)));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(&empty));
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty(&text));
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty(&space));
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty(&nul));

    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(""));
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty("x"));

    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(std::string_view{}));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(std::string_view(text).substr(1)));
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty(std::string_view(text)));
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty(text)); // a std::string goes through the view form

    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(nullptr));
}

} // namespace
