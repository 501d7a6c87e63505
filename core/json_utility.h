#pragma once
// Re-indents compact JSON text for people to read (the JSON form of the save
// files, debug dumps).
#include <string>
#include <string_view>

namespace QX::ZLUtil {

class JsonUtility {
public:
    // `basejson` with a line break after every "{" and "[", before every "}"
    // and "]", and after every "," that directly precedes a double quote (a
    // new member or string element); each new line is indented by 4 spaces
    // per open bracket. Commas between numbers or after a closing bracket
    // cause no break, and no character of the input is removed or changed.
    //
    // Strings are skipped by counting double quotes that do not directly
    // follow a backslash, so brackets and commas inside them cause no break;
    // a quote at the very start is not counted (a text that is one JSON
    // string is scanned as if its body were outside a string). More closing
    // than opening brackets never indent below column 0: the depth stops at
    // zero and the next opening bracket counts from there.
    //
    // Empty text comes back empty. Pure; any thread.
    static std::string ToReadable(std::string_view basejson);
};

} // namespace QX::ZLUtil
