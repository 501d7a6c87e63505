/*
 * Builds a quoted, printable excerpt by walking the text one character or one bad byte at a time.
 * Utf8Length decides whether a high byte starts a sequence that can be copied whole or must be
 * escaped alone.
 */
#include "platform/os/text_excerpt.h"

#include <cstdio>

namespace os {
namespace {

// The length of the valid UTF-8 sequence at `s[i]`, or 0 when it is none
// (a stray continuation byte, a truncated or overlong sequence, a surrogate).
std::size_t Utf8Length(std::string_view s, std::size_t i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned min = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass 0x10FFFF, so none of
    // them leads a sequence.
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > s.size()) {
        return 0;
    }
    // The shift keeps the lead byte's payload bits: 0x1F for n = 2, 0x0F for 3, 0x07 for 4.
    unsigned cp = b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // E0 80 80 decodes to 0, below the minimum 0x800, and is refused as overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return n;
}

} // namespace

std::string QuotedExcerpt(std::string_view text, std::size_t maxBytes)
{
    std::string out = "'";
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t step = 1;
        if (b >= 0x80) {
            step = Utf8Length(text, i);
        }
        // The limit counts source bytes, not the longer escapes. With maxBytes 48, a three-byte
        // character at 46 would end at 49, so the cut falls before it.
        if (i + (step == 0 ? 1 : step) > maxBytes) {
            break;
        }
        if (b == '\n') {
            out += "\\n";
        } else if (b == '\t') {
            out += "\\t";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b == '\'' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b < 0x20 || b == 0x7F || step == 0) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
            step = 1;
        } else {
            out.append(text.substr(i, step));
        }
        i += step;
    }
    out += "'";
    if (i < text.size()) {
        out += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

} // namespace os
