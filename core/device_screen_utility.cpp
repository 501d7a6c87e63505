/*
 * Answers questions about the screen's size and aspect by reading engine::Screen on each call,
 * with no cache here, and judges the shape against the single DEFAULT_ASPECT whatever the
 * orientation.
 */
#include "core/device_screen_utility.h"

#include <numeric>

#include "platform/engine/input.h"

namespace {
constexpr float kDefaultAspectTolerance = 0.01f;
}

engine::Vector2Int DeviceScreenUtility::ScreenSize() { return {engine::Screen::Width(), engine::Screen::Height()}; }

engine::Vector2Int DeviceScreenUtility::SafeAreaSize()
{
    const engine::Rect safe = engine::Screen::SafeArea();
    return {static_cast<int>(safe.width), static_cast<int>(safe.height)};
}

float DeviceScreenUtility::AspectRatio()
{
    const engine::Vector2Int s = ScreenSize();
    return static_cast<float>(s.x) / static_cast<float>(s.y);
}

engine::Vector2Int DeviceScreenUtility::AspectSize()
{
    const engine::Vector2Int s = ScreenSize();
    const int g = std::gcd(s.x, s.y);
    // The divisor is 0 only when both sides are; 1920 x 0 gives (1, 0).
    if (g == 0) {
        return {0, 0};
    }
    return {s.x / g, s.y / g};
}

bool DeviceScreenUtility::IsDefaultAspect()
{
    const float d = DEFAULT_ASPECT - AspectRatio();
    return d >= -kDefaultAspectTolerance && d <= kDefaultAspectTolerance;
}

bool DeviceScreenUtility::IsLandscapeByDefault() { return AspectRatio() > DEFAULT_ASPECT; }

// The default check is needed: a ratio just below DEFAULT_ASPECT is not wider, yet still counts as
// default.
bool DeviceScreenUtility::IsPortraitByDefault() { return !IsDefaultAspect() && !IsLandscapeByDefault(); }
