/*
 * Keeps the clipboard in one function-local state that lives for the process: a write replaces the
 * text and counts itself, even when the same text is set again.
 */
#include "platform/device/clipboard.h"

#include <utility>

namespace device {
namespace {

struct ClipboardState {
    std::string text;
    int sets = 0;
};

ClipboardState& TheClipboard()
{
    static ClipboardState state;
    return state;
}

} // namespace

void Clipboard::SetText(std::string text)
{
    TheClipboard().text = std::move(text);
    ++TheClipboard().sets;
}

const std::string& Clipboard::Text() { return TheClipboard().text; }

int Clipboard::SetCount() { return TheClipboard().sets; }

void Clipboard::ResetForTesting() { TheClipboard() = {}; }

} // namespace device
