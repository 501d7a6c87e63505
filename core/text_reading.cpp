/*
 * Parses decimals through from_chars and counts UTF-16 units from UTF-8 lead bytes alone, without
 * validating the text.
 */
#include "core/text_reading.h"

#include <charconv>

namespace QX {

std::optional<int> ParseDecimal(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use: "12a" gives 12 with `at` on the 'a',
    // so only a parse that reaches `end` counts.
    if (ec != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

bool HasArg(const std::vector<std::string>& args, size_t i) { return i < args.size() && !args[i].empty(); }

std::optional<int> DecimalArg(const std::vector<std::string>& args, size_t i)
{
    return i < args.size() ? ParseDecimal(args[i]) : std::nullopt;
}

int Utf16Length(std::string_view text)
{
    int units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUtf8Lead(byte)) {
            units += Utf16UnitsOfLead(byte);
        }
    }
    return units;
}

} // namespace QX
