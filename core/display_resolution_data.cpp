/*
 * Matches the screen's pixel size against a small fixed table and looks up the size of a given
 * entry; both lookups are linear scans of that one table.
 */
#include "core/display_resolution_data.h"

#include "platform/engine/input.h"

const std::vector<std::pair<DisplayResolution, engine::Vector2>>& DisplayResolutionData::ResolutionSize()
{
    // A function-local static is initialized once, on the first call, and the language makes that
    // initialization thread-safe.
    static const std::vector<std::pair<DisplayResolution, engine::Vector2>> m_ResolutionSize = {
        {DisplayResolution::Size960x540, {960.0f, 540.0f}},     {DisplayResolution::Size1280x720, {1280.0f, 720.0f}},
        {DisplayResolution::Size1360x768, {1360.0f, 768.0f}},   {DisplayResolution::Size1600x900, {1600.0f, 900.0f}},
        {DisplayResolution::Size1920x1080, {1920.0f, 1080.0f}}, {DisplayResolution::Size3840x2160, {3840.0f, 2160.0f}},
    };
    return m_ResolutionSize;
}

DisplayResolution DisplayResolutionData::GetCurrentResolution()
{
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    for (const auto& [resolution, size] : ResolutionSize()) {
        // Both sides must match exactly: a 1920x1017 window equals no entry and falls through to
        // Unknown.
        if (static_cast<int>(size.x) == width && static_cast<int>(size.y) == height) {
            return resolution;
        }
    }
    return DisplayResolution::Unknown;
}

engine::Vector2 DisplayResolutionData::GetSize(DisplayResolution resolution)
{
    for (const auto& [r, size] : ResolutionSize()) {
        if (r == resolution) {
            return size;
        }
    }
    return {0.0f, 0.0f};
}
