#pragma once
// Quoting outside input inside a message: a command line, a script line or a
// file may hold control bytes, invalid UTF-8 or megabytes of text, and none of
// that belongs verbatim in a terminal.
#include <cstddef>
#include <string>
#include <string_view>

namespace os {

// The text in single quotes, at most `maxBytes` bytes of it: a control byte,
// a quote, a backslash and every byte of invalid UTF-8 are written as escapes
// (\n, \t, \', \\, \xNN); valid UTF-8 stays as it is. A longer text is cut at
// a character boundary and followed by "... (N bytes)".
std::string QuotedExcerpt(std::string_view text, std::size_t maxBytes = 48);

} // namespace os
