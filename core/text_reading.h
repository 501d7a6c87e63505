#pragma once
// Reading small things out of texts: a decimal number (a dialog's string
// arguments, a debug tool's input field) and a UTF-8 text's length in UTF-16
// units (the lengths the message tables and the debug console count in).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QX {

// The whole text as a decimal int, with an optional leading '-'. Nothing
// for an empty text, one with anything else in it (a space, a '+', a
// fraction) or one out of the int's range.
std::optional<int> ParseDecimal(std::string_view text);

// Whether argument `i` is given and not empty.
bool HasArg(const std::vector<std::string>& args, size_t i);

// Argument `i` read by ParseDecimal; nothing when it is not given.
std::optional<int> DecimalArg(const std::vector<std::string>& args, size_t i);

// Whether a UTF-8 byte starts a character (it is no continuation byte).
constexpr bool IsUtf8Lead(unsigned char byte) { return (byte & 0xC0) != 0x80; }

// The UTF-16 units of the character a UTF-8 lead byte starts: two for one of
// four bytes (beyond the basic plane), else one.
constexpr int Utf16UnitsOfLead(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }

// The text's length in UTF-16 units.
int Utf16Length(std::string_view text);

} // namespace QX
