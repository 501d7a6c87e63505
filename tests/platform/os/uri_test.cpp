/*
 * Checks percent-escaping and its reversal on UTF-8 byte strings. One shared table is run through
 * both directions, so each pair must survive a round trip. A sweep over all 256 byte values then
 * covers escaping beyond the table, and a separate one-way table holds malformed input that
 * unescaping must hand back as written.
 */
#include "platform/os/uri.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using os::Uri;

// Both sides are std::string so that the entry with an embedded zero byte keeps its full length; a
// plain C string would end at that byte.
struct EscapeCase {
    std::string plain;
    std::string escaped;
};

// Pairs that hold in both directions.
const EscapeCase kEscapeCases[] = {
    {"", ""},
    {"AZaz09-._~", "AZaz09-._~"},
    {" ", "%20"},
    {"a+b", "a%2Bb"},
    {"100%", "100%25"},
    {":/?#[]@!$&'()*,;=", "%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2C%3B%3D"},
    {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
    {"\xC3\xA9", "%C3%A9"},                             // é
    {"\xE6\x97\xA5\xE6\x9C\xAC", "%E6%97%A5%E6%9C%AC"}, // 日本
    {"\xF0\x9F\x8E\xB5", "%F0%9F%8E%B5"},               // a four-byte character
    {std::string("a\0b", 3), "a%00b"},
    {"\t\n", "%09%0A"},
    {"player id=12&os=Android 14", "player%20id%3D12%26os%3DAndroid%2014"},
};

TEST(UriTest, EscapeDataStringEncodesEveryByteButTheUnreserved)
{
    for (const EscapeCase& c : kEscapeCases) {
        EXPECT_EQ(Uri::EscapeDataString(c.plain), c.escaped);
    }
}

TEST(UriTest, EscapeDataStringTouchesOnlyTheUnreservedSet)
{
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~';
        const std::string escaped = Uri::EscapeDataString(one);
        if (unreserved) {
            EXPECT_EQ(escaped, one) << b;
        } else {
            // Stops the test on a wrong length, since the indexing and substr below rely on three
            // characters.
            ASSERT_EQ(escaped.size(), 3u) << b;
            EXPECT_EQ(escaped[0], '%');
            // Reads the two digits back as a number: byte 47 ('/') gives "%2F", and "2F" in base
            // 16 is 47 again.
            EXPECT_EQ(std::stoi(escaped.substr(1), nullptr, 16), b);
            // std::stoi also accepts lower-case digits, so the case needs its own check.
            EXPECT_EQ(escaped.find_first_not_of("0123456789ABCDEF", 1), std::string::npos)
                << "hex digits are upper case: " << escaped;
        }
    }
}

TEST(UriTest, UnescapeDataStringReversesEscaping)
{
    for (const EscapeCase& c : kEscapeCases) {
        EXPECT_EQ(Uri::UnescapeDataString(c.escaped), c.plain) << c.escaped;
    }
    // These inputs work in one direction only: escaping the results would give upper-case hex,
    // "%2B" and plain letters.
    EXPECT_EQ(Uri::UnescapeDataString("%e6%97%a5"), "\xE6\x97\xA5") << "lower-case hex";
    EXPECT_EQ(Uri::UnescapeDataString("a+b"), "a+b") << "a plus is not a space here";
    EXPECT_EQ(Uri::UnescapeDataString("%41%42c"), "ABc");
}

TEST(UriTest, UnescapeDataStringKeepsMalformedEscapes)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // In "%%41" the first percent has no two hex digits after it and stays, while the second still
    // starts a valid escape, giving "%A".
    const Case cases[] = {
        {"%", "%"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%G1", "%G1"},
        {"%%41", "%A"},
        {"%FF", "%FF"}, // never a UTF-8 byte
        {"%ff", "%ff"}, // kept exactly as written
        {"%C3", "%C3"}, // a lead byte without its continuation
        {"%C3x", "%C3x"},
        {"%A9", "%A9"}, // a lone continuation byte
        {"%C3%A9%FF", "\xC3\xA9%FF"},
        {"%C0%AF", "%C0%AF"},       // overlong form of '/'
        {"%ED%A0%80", "%ED%A0%80"}, // a surrogate
        {"%E6%97", "%E6%97"},       // cut short
        {"%E6%97%A5%E6", "\xE6\x97\xA5%E6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Uri::UnescapeDataString(c.text), c.expected) << c.text;
    }
}

} // namespace
