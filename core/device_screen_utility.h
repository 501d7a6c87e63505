#pragma once
// Aspect tests of the device screen fixed to landscape 16:9, whatever the
// display direction (the canvas-scaler changers use them). The screen is read
// from engine::Screen at each call; nothing is cached.
#include "platform/engine/math.h"

class DeviceScreenUtility {
public:
    DeviceScreenUtility() = delete;

    static constexpr int DEFAULT_ASPECT_W = 16;
    static constexpr int DEFAULT_ASPECT_H = 9;
    static constexpr float DEFAULT_ASPECT = static_cast<float>(DEFAULT_ASPECT_W) / DEFAULT_ASPECT_H;

    // The screen in pixels.
    static engine::Vector2Int ScreenSize();
    // The safe area's width and height in pixels, each truncated.
    static engine::Vector2Int SafeAreaSize();
    // Width / height of the screen.
    static float AspectRatio();
    // The sides divided by their greatest common divisor; (0, 0) for a
    // screen with both sides 0.
    static engine::Vector2Int AspectSize();

    // Within 0.01 of 16:9.
    static bool IsDefaultAspect();
    // Wider than 16:9.
    static bool IsLandscapeByDefault();
    // Narrower than 16:9: neither of the two above.
    static bool IsPortraitByDefault();
};
