#pragma once
// Percent-encoding of URI data (RFC 3986), for query values and path pieces.
#include <string>
#include <string_view>

namespace os {

class Uri {
public:
    // Every byte of the UTF-8 text except the unreserved characters
    // A-Z a-z 0-9 - . _ ~ becomes "%XX" with upper-case hex digits. A space
    // becomes "%20", never "+".
    static std::string EscapeDataString(std::string_view utf8);

    // Turns each "%XX" (either case of hex digit) back into its byte, where the
    // decoded bytes form valid UTF-8. A '%' not followed by two hex digits, and
    // escapes whose bytes would not be valid UTF-8 (a stray "%FF"), are kept as
    // written, so that the result is valid UTF-8 whenever the input was.
    static std::string UnescapeDataString(std::string_view escaped);
};

} // namespace os
