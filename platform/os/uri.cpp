/*
 * Converts text to and from percent-encoded form and keeps no state between calls. Escaping works
 * byte by byte, so a multi-byte character becomes several escapes. Unescaping therefore collects
 * adjacent escapes into a run of bytes and asks the UTF-8 check how many of them form one
 * character. Bytes that fail the check go back out in their escaped spelling, so malformed input
 * is not reported as an error.
 */
#include "platform/os/uri.h"

#include <cstdint>
#include <vector>

namespace os {
namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Length of the valid UTF-8 sequence that starts bytes[i], or 0 when none does
// (overlong forms, surrogates and values above U+10FFFF are not valid).
size_t Utf8SequenceLength(const std::vector<unsigned char>& bytes, size_t i)
{
    const unsigned char lead = bytes[i];
    size_t length = 0;
    uint32_t min = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the run is refused here, before the loop below would read
    // past the vector.
    if (i + length > bytes.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    // The minimum for each length rejects overlong forms: C0 80 decodes to 0, below 0x80. C3 A9
    // gives (3 << 6) | 0x29 = 0xE9 and passes.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

} // namespace

std::string Uri::EscapeDataString(std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        // Where char is signed, a byte such as 0xC3 is negative; without the cast the shift below
        // would index before the table.
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string Uri::UnescapeDataString(std::string_view escaped)
{
    std::string out;
    out.reserve(escaped.size());
    size_t i = 0;
    while (i < escaped.size()) {
        // Gather a run of well-formed escapes: a multi-byte character is spread
        // over several of them and can only be checked as a whole.
        std::vector<unsigned char> bytes;
        size_t runEnd = i;
        while (runEnd + 2 < escaped.size() && escaped[runEnd] == '%' && HexValue(escaped[runEnd + 1]) >= 0 &&
               HexValue(escaped[runEnd + 2]) >= 0) {
            const int value = HexValue(escaped[runEnd + 1]) * 16 + HexValue(escaped[runEnd + 2]);
            bytes.push_back(static_cast<unsigned char>(value));
            runEnd += 3;
        }
        if (bytes.empty()) {
            out += escaped[i];
            ++i;
            continue;
        }
        size_t b = 0;
        while (b < bytes.size()) {
            const size_t length = Utf8SequenceLength(bytes, b);
            if (length == 0) {
                // Keep the escape exactly as written (its hex digits' case too).
                out += escaped.substr(i + b * 3, 3);
                // Only one byte is given up, so the next is tried as a lead: %FF%41 yields %FF
                // followed by A.
                ++b;
                continue;
            }
            out.append(reinterpret_cast<const char*>(bytes.data() + b), length);
            b += length;
        }
        // Until now i has stayed at the run's start, because the kept escapes above are located
        // from it, three characters per byte.
        i = runEnd;
    }
    return out;
}

} // namespace os
