// Decimal numbers and UTF-16 lengths read out of texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/text_reading.h"

namespace {

struct DecimalCase {
    const char* text;
    // nullopt marks a text that must be refused, which keeps it apart from one that reads as 0.
    std::optional<int> value;
};

class ParseDecimalTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(ParseDecimalTest, ReadsOnlyAWholeDecimalInRange)
{
    // The quotes make empty texts and stray spaces visible in a failure message.
    EXPECT_EQ(QX::ParseDecimal(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

// Both int limits must read, and one past the upper limit is refused. The lowest int is written as
// a subtraction because 2147483648 does not fit an int, so negating it would give a wider type.
INSTANTIATE_TEST_SUITE_P(Texts, ParseDecimalTest,
                         ::testing::Values(DecimalCase{"0", 0}, DecimalCase{"42", 42}, DecimalCase{"-7", -7},
                                           DecimalCase{"2147483647", 2147483647},
                                           DecimalCase{"-2147483648", -2147483647 - 1},
                                           DecimalCase{"2147483648", std::nullopt}, DecimalCase{"", std::nullopt},
                                           DecimalCase{"12x", std::nullopt}, DecimalCase{" 12", std::nullopt},
                                           DecimalCase{"12 ", std::nullopt}, DecimalCase{"+3", std::nullopt},
                                           DecimalCase{"1.5", std::nullopt}, DecimalCase{"-", std::nullopt}));

TEST(DecimalArgTest, AMissingOrEmptyArgumentIsNotGivenAndReadsAsNothing)
{
    const std::vector<std::string> args = {"5", "", "x"};
    EXPECT_TRUE(QX::HasArg(args, 0));
    EXPECT_FALSE(QX::HasArg(args, 1));
    // Being given does not depend on being a number: "x" counts here, yet DecimalArg reads nothing
    // from it below.
    EXPECT_TRUE(QX::HasArg(args, 2));
    // Index 3 is one past the last argument.
    EXPECT_FALSE(QX::HasArg(args, 3));
    EXPECT_EQ(QX::DecimalArg(args, 0), 5);
    EXPECT_EQ(QX::DecimalArg(args, 1), std::nullopt);
    EXPECT_EQ(QX::DecimalArg(args, 2), std::nullopt);
    EXPECT_EQ(QX::DecimalArg(args, 3), std::nullopt);
}

TEST(Utf16LengthTest, CountsTwoUnitsOnlyForCharactersBeyondTheBasicPlane)
{
    EXPECT_EQ(QX::Utf16Length(""), 0);
    EXPECT_EQ(QX::Utf16Length("abc"), 3);
    EXPECT_EQ(QX::Utf16Length("\xC3\xA9"), 1);                 // two bytes
    EXPECT_EQ(QX::Utf16Length("\xE3\x81\x82\xE3\x81\x84"), 2); // three bytes each
    // The literal is split because a hex escape takes every hex digit after it, so "b" would join
    // \x80. The sum is 1 + 2 + 1.
    EXPECT_EQ(QX::Utf16Length("a\xF0\x9F\x98\x80"
                              "b"),
              4); // a four-byte character is a pair
}

} // namespace
