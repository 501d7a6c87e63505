#include "ui/composite_format.h"

#include <cstdlib>

#include "platform/ui/rich_text.h"

namespace QX::ZLMess {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses "index[,alignment][:format]" between the braces; false when malformed.
bool ParseItem(std::string_view item, size_t& index, long& alignment)
{
    size_t i = 0;
    while (i < item.size() && item[i] == ' ') {
        ++i;
    }
    if (i == item.size() || !IsDigit(item[i])) {
        return false;
    }
    index = 0;
    while (i < item.size() && IsDigit(item[i])) {
        index = index * 10 + static_cast<size_t>(item[i] - '0');
        if (index > 1000000) {
            return false;
        }
        ++i;
    }
    while (i < item.size() && item[i] == ' ') {
        ++i;
    }
    alignment = 0;
    if (i < item.size() && item[i] == ',') {
        ++i;
        while (i < item.size() && item[i] == ' ') {
            ++i;
        }
        bool negative = false;
        if (i < item.size() && item[i] == '-') {
            negative = true;
            ++i;
        }
        if (i == item.size() || !IsDigit(item[i])) {
            return false;
        }
        while (i < item.size() && IsDigit(item[i])) {
            alignment = alignment * 10 + (item[i] - '0');
            if (alignment > 100000) {
                return false;
            }
            ++i;
        }
        if (negative) {
            alignment = -alignment;
        }
        while (i < item.size() && item[i] == ' ') {
            ++i;
        }
    }
    return i == item.size() || item[i] == ':';
}

} // namespace

std::string FormatComposite(std::string_view format, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(format.size());
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            // "}}" is a brace; a lone one stays as it is.
            out.push_back('}');
            i += (i + 1 < format.size() && format[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        const size_t close = format.find('}', i + 1);
        const size_t nextOpen = format.find('{', i + 1);
        size_t index = 0;
        long alignment = 0;
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close) ||
            !ParseItem(format.substr(i + 1, close - i - 1), index, alignment) || index >= args.size()) {
            // Malformed or out of range: keep the brace and go on after it.
            out.push_back('{');
            ++i;
            continue;
        }
        const std::string& value = args[index];
        const long width = std::labs(alignment);
        const long pad = width - engine::ui::Utf8Length(value);
        if (alignment > 0 && pad > 0) {
            out.append(static_cast<size_t>(pad), ' ');
        }
        out += value;
        if (alignment < 0 && pad > 0) {
            out.append(static_cast<size_t>(pad), ' ');
        }
        i = close + 1;
    }
    return out;
}

} // namespace QX::ZLMess
