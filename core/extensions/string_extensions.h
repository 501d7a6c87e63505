#pragma once
// StringExtensions: the null-or-empty test on strings.
//
// A string that may be null is passed as `const std::string*` (nullptr is the
// null string); that is the form the data records use for optional texts. The
// `const char*` and `std::string_view` forms serve literals and views (a
// view with a null data pointer is also empty).
#include <cstddef>
#include <string>
#include <string_view>

namespace QX {

class StringExtensions {
public:
    static bool IsNullOrEmpty(const std::string* str) { return str == nullptr || str->empty(); }
    static bool IsNullOrEmpty(const char* str) { return str == nullptr || *str == '\0'; }
    static bool IsNullOrEmpty(std::string_view str) { return str.empty(); }
    // A bare nullptr would otherwise be ambiguous between the pointer forms.
    static bool IsNullOrEmpty(std::nullptr_t) { return true; }
};

} // namespace QX
