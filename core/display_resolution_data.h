#pragma once
// Standard display resolutions, for the resolution option.
#include <utility>
#include <vector>

#include "platform/engine/math.h"

enum class DisplayResolution {
    Unknown = 0,
    Size960x540 = 1,
    Size1280x720 = 2,
    Size1360x768 = 3,
    Size1600x900 = 4,
    Size1920x1080 = 5,
    Size3840x2160 = 6,
};

class DisplayResolutionData {
public:
    DisplayResolutionData() = delete;

    // The first table entry, in table order, whose size equals the current
    // display resolution (engine::Screen) in whole pixels; Unknown when none
    // does.
    static DisplayResolution GetCurrentResolution();
    // The entry's size in pixels; (0, 0) for a value not in the table
    // (Unknown among them).
    static engine::Vector2 GetSize(DisplayResolution resolution);

private:
    // Every value but Unknown with its size, in the order of the values;
    // built when first used.
    static const std::vector<std::pair<DisplayResolution, engine::Vector2>>& ResolutionSize();
};
