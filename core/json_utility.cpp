/*
 * Goes through the text once and copies it in slices: cutAt appends everything since the last cut,
 * then a line break and the indent for the current depth. What follows the last cut is appended at
 * the end.
 */
#include "core/json_utility.h"

namespace QX::ZLUtil {

std::string JsonUtility::ToReadable(std::string_view basejson)
{
    if (basejson.empty()) {
        return std::string();
    }
    std::string out;
    out.reserve(basejson.size() + basejson.size() / 2);
    size_t start = 0;
    int quotes = 0;
    int depth = 0;
    auto cutAt = [&](size_t cut) {
        out.append(basejson.substr(start, cut - start));
        out.push_back('\n');
        out.append(static_cast<size_t>(depth) * 4, ' ');
        start = cut;
    };
    for (size_t i = 0; i < basejson.size(); ++i) {
        const char c = basejson[i];
        if (i > 0 && c == '"' && basejson[i - 1] != '\\') {
            ++quotes;
        }
        if (quotes % 2 != 0) {
            continue;
        }
        switch (c) {
        case '{':
        case '[':
            // The depth changes before the cut, so the new line already has the inner indent: [1]
            // gives "[", then "1" behind four spaces, then "]" at column 0.
            ++depth;
            cutAt(i + 1);
            break;
        case '}':
        case ']':
            if (depth > 0) {
                --depth;
            }
            cutAt(i);
            break;
        case ',':
            if (i + 1 < basejson.size() && basejson[i + 1] == '"') {
                cutAt(i + 1);
            }
            break;
        default: break;
        }
    }
    out.append(basejson.substr(start));
    return out;
}

} // namespace QX::ZLUtil
