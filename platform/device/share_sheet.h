#pragma once
// The device's share sheet, headless: what the app hands it (a text, a link
// and a file) is recorded; what the player then does with it is outside the
// app. Process-wide; main thread only.
#include <string>
#include <vector>

namespace device {

class ShareSheet {
public:
    struct Share {
        std::string text;
        std::string link;
        std::string filePath;
        bool operator==(const Share&) const = default;
    };
    static void Open(Share share);
    static const std::vector<Share>& Shared();
    static void ResetForTesting();
};

} // namespace device
