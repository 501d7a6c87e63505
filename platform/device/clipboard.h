#pragma once
// The system clipboard, headless: it keeps the last text put on it, as a
// device's clipboard would for the next paste.
//
// Process-wide; main thread only. Tests call ResetForTesting() first.
#include <string>

namespace device {

class Clipboard {
public:
    // Replaces the clipboard's text.
    static void SetText(std::string text);
    // The text last put on it ("" when none was).
    static const std::string& Text();
    // How many times a text was put on it.
    static int SetCount();
    static void ResetForTesting();
};

} // namespace device
