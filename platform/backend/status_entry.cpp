// The status list entry texts (see status_entry.h).
#include "platform/backend/status_entry.h"

#include <charconv>

namespace backend::status_entry {

std::optional<int64_t> ParseInteger(const std::string& text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    // from_chars takes a leading "-" but no "+" or blanks, which is exactly
    // the form the writers produce.
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<int64_t>> Parse(const std::string& text, size_t count)
{
    std::vector<int64_t> parts;
    size_t start = 0;
    while (parts.size() < count) {
        if (start > text.size()) {
            return std::nullopt; // fewer parts than the kind has
        }
        size_t sep = text.find('_', start);
        if (sep == std::string::npos) {
            sep = text.size();
        }
        auto value = ParseInteger(text.substr(start, sep - start));
        if (!value) {
            return std::nullopt;
        }
        parts.push_back(*value);
        start = sep + 1;
    }
    return parts;
}

std::string Join(std::initializer_list<int64_t> parts)
{
    std::string out;
    for (int64_t p : parts) {
        if (!out.empty()) {
            out.push_back('_');
        }
        out += std::to_string(p);
    }
    return out;
}

} // namespace backend::status_entry
