#pragma once
// The device screen against the UI's reference screen: 1920 x 1080 in
// landscape, 1080 x 1920 in portrait (16:9).
//
// DeviceScreen tells
//   - the display direction, decided by the first call that needs it and kept
//     for the app's life (even if the device is turned later);
//   - the screen's stretch pattern: the default aspect of the direction, a
//     wider screen or a narrower one (the names stand for those three cases,
//     not for exact ratios);
//   - the screen and the safe area in reference units;
//   - the "over" sizes that cover every supported aspect (21:9 to 4:3), for
//     back plates.
// The stretch pattern, the scaled screen size and the local safe area change
// only in CalcLocalSafeAreaSize, and only for a screen size other than the
// last one it saw; before its first call the pattern is Unknown.
//
// The screen is read from engine::Screen at each call. All state is static;
// ResetForTesting() forgets the decided direction and every cache. Main
// thread only.
#include "platform/engine/math.h"

namespace QX::ZLDevice {

class DeviceScreen {
public:
    DeviceScreen() = delete;

    enum class DisplayDirection {
        Unknown = 0,
        Landscape = 1,
        Portrait = 2
    };
    enum class StretchPattern {
        Unknown = 0,
        Landscape16to9 = 1,
        Landscape2to1 = 2,
        Landscape4to3 = 3,
        Portrait9to16 = 4,
        Portrait1to2 = 5,
        Portrait3to4 = 6,
    };

    // The reference screen, long and short side, and its aspect.
    static constexpr int LongSideSize = 1920;
    static constexpr int ShortSideSize = 1080;
    static constexpr int LongSideAspect = 16;
    static constexpr int ShortSideAspect = 9;
    // The 4:3 extreme.
    static constexpr int LongSideFitShortAspect = 3;
    static constexpr int LongSideFitLongAspect = 4;
    // The 21:9 extreme.
    static constexpr int ShortSideFitShortAspect = 9;
    static constexpr int ShortSideFitLongAspect = 21;
    // Short side of a 4:3 screen with a long side of 1920: 1440.
    static constexpr int OverShortSideSize = LongSideSize / LongSideFitLongAspect * LongSideFitShortAspect;
    // Long side of a 21:9 screen with a short side of 1080: 2520.
    static constexpr int OverLongSideSize = ShortSideSize / ShortSideFitShortAspect * ShortSideFitLongAspect;

    // The screen in pixels, read now.
    static engine::Vector2Int ScreenSize();
    // The safe area's width and height in pixels, each truncated.
    static engine::Vector2Int SafeAreaSize();
    // Width / height of the screen.
    static float AspectRatio();
    // The screen's sides divided by their greatest common divisor, e.g.
    // (16, 9). (0, 0) for a screen with both sides 0.
    static engine::Vector2Int AspectSize();
    // Greatest common divisor of two ints (of their absolute values; 0 only
    // for (0, 0)). Answers a repeated pair from a one-entry cache.
    static int GetGcd(int x, int y);

    // On the first call: Portrait when the screen is narrower than high,
    // otherwise Landscape (a square screen too). Later calls answer the same.
    static DisplayDirection GetDisplayDirection();

    // 16 and 9 in landscape, 9 and 16 in portrait.
    static int DEFAULT_ASPECT_W();
    static int DEFAULT_ASPECT_H();
    static float DEFAULT_ASPECT();
    // The screen's aspect is within 0.01 of the direction's default aspect.
    static bool IsDefaultAspect();
    // Relatively wider than the direction's default aspect.
    static bool IsLandscapeByDefault();
    // Relatively narrower: neither of the two above.
    static bool IsPortraitByDefault();

    // 1920 x 1080 in landscape, 1080 x 1920 in portrait.
    static int DefaultScreenWidth();
    static int DefaultScreenHeight();
    // 2520 x 1440 in landscape, 1440 x 2520 in portrait.
    static int OverLongSideWidth();
    static int OverLongSideHeight();

    // The safe area in reference units for a screen of w x h pixels; also
    // decides the stretch pattern and the scaled screen size. A call with the
    // same size as the last one answers the last result without reading
    // anything again (so a changed safe area alone is not seen). A side that
    // is not positive answers (0, 0) and changes nothing.
    static engine::Vector2 CalcLocalSafeAreaSize(int screenWidth, int screenHeight);
    static StretchPattern GetStretchPattern() { return m_StretchPattern; }
    // The screen in reference units (one side the default side, the other at
    // least as long), as of the last CalcLocalSafeAreaSize.
    static engine::Vector2 ScaledScreenSize() { return m_ScaledScreenSize; }

    // The start-up state: direction undecided, caches empty.
    static void ResetForTesting();

private:
    static inline DisplayDirection m_DisplayDirection = DisplayDirection::Unknown;
    static inline int m_PreCalcGcdX = -1;
    static inline int m_PreCalcGcdY = -1;
    static inline int m_PreGcd = 0;
    static inline int m_PreCalcLocalSafeAreaWidth = -1;
    static inline int m_PreCalcLocalSafeAreaHeight = -1;
    static inline float m_ScreenAspectWidth = 0.0f;
    static inline float m_ScreenAspectHeight = 0.0f;
    static inline float m_DefaultScreenAspectWidth = 0.0f;
    static inline float m_DefaultScreenAspectHeight = 0.0f;
    static inline float m_ScaledWidth = 0.0f;
    static inline float m_ScaledHeight = 0.0f;
    static inline engine::Vector2 m_ScaledScreenSize;
    static inline engine::Vector2 m_LocalSafeAreaSize;
    // Whether the last computation found the screen on the 2:1 side of the
    // default aspect (wider in landscape, narrower in portrait).
    static inline bool m_CalcLocalSafeAreaIs2to1 = false;
    // Reference units per pixel, per axis.
    static inline engine::Vector2 m_ScalcedScreenRate;
    static inline StretchPattern m_StretchPattern = StretchPattern::Unknown;
};

} // namespace QX::ZLDevice
