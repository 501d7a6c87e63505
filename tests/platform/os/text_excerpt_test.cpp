// Quoting outside input in messages: escaped, bounded.
#include "platform/os/text_excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuotedExcerptTest, EscapesWhatATerminalShouldNotSee)
{
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"", "''"},
        {"frames", "'frames'"},
        {"it's", "'it\\'s'"},
        {"a\\b", "'a\\\\b'"},
        {"a\nb\tc\rd", "'a\\nb\\tc\\rd'"},
        {std::string("\0\x1b[2J\x7f", 6), "'\\x00\\x1B[2J\\x7F'"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "'\xE6\x97\xA5\xE6\x9C\xAC'"}, // valid UTF-8 stays
        {"\xFF\xFE", "'\\xFF\\xFE'"},                               // never valid
        {"\xE6\x97", "'\\xE6\\x97'"},                               // a cut character
        {"\xC0\xAF", "'\\xC0\\xAF'"},                               // overlong
        {"\xED\xA0\x80", "'\\xED\\xA0\\x80'"},                      // a surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(os::QuotedExcerpt(c.text), c.quoted) << c.quoted;
    }
}

TEST(QuotedExcerptTest, ALongTextIsCutAndItsLengthNamed)
{
    const std::string huge(5 * 1024 * 1024, '9');
    const std::string quoted = os::QuotedExcerpt(huge, 10);
    EXPECT_EQ(quoted, "'9999999999'... (5242880 bytes)");
    // Exactly the bound: nothing cut.
    EXPECT_EQ(os::QuotedExcerpt("0123456789", 10), "'0123456789'");
    // The cut never splits a character: three-byte characters, a bound of 4.
    EXPECT_EQ(os::QuotedExcerpt("\xE6\x97\xA5\xE6\x9C\xAC", 4), "'\xE6\x97\xA5'... (6 bytes)");
}

} // namespace
