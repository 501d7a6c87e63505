/*
 * Fits the device screen to the UI's reference screen and scales the safe area into reference
 * units. GetDisplayDirection fixes the orientation once, and the default sizes and aspects follow
 * from it. CalcLocalSafeAreaSize builds on these: it reduces the screen to its aspect, picks a
 * stretch pattern, then scales the safe area, leaving its results in statics for the getters.
 * Those getters are therefore meaningful only after that call.
 */
#include "core/device_screen.h"

#include <cstdlib>

#include "platform/engine/input.h"

namespace QX::ZLDevice {
namespace {

// An absolute difference of width / height, not a percentage: landscape accepts about 1.768 to
// 1.788, portrait about 0.5525 to 0.5725.
constexpr float kDefaultAspectTolerance = 0.01f;

int Gcd(int x, int y)
{
    x = std::abs(x);
    y = std::abs(y);
    // Euclid's algorithm: 1920 and 1080 leave 840, 240, 120 and 0, so the answer is 120.
    while (y != 0) {
        const int r = x % y;
        x = y;
        y = r;
    }
    return x;
}

} // namespace

engine::Vector2Int DeviceScreen::ScreenSize() { return {engine::Screen::Width(), engine::Screen::Height()}; }

engine::Vector2Int DeviceScreen::SafeAreaSize()
{
    const engine::Rect safe = engine::Screen::SafeArea();
    return {static_cast<int>(safe.width), static_cast<int>(safe.height)};
}

float DeviceScreen::AspectRatio()
{
    const engine::Vector2Int s = ScreenSize();
    return static_cast<float>(s.x) / static_cast<float>(s.y);
}

engine::Vector2Int DeviceScreen::AspectSize()
{
    const engine::Vector2Int s = ScreenSize();
    const int g = GetGcd(s.x, s.y);
    if (g == 0) {
        return {0, 0};
    }
    return {s.x / g, s.y / g};
}

int DeviceScreen::GetGcd(int x, int y)
{
    if (x == m_PreCalcGcdX && y == m_PreCalcGcdY) {
        return m_PreGcd;
    }
    m_PreCalcGcdX = x;
    m_PreCalcGcdY = y;
    m_PreGcd = Gcd(x, y);
    return m_PreGcd;
}

DeviceScreen::DisplayDirection DeviceScreen::GetDisplayDirection()
{
    // Unknown marks "not decided yet". The screen must have its real size by the first call, as
    // even 0 x 0 would settle on Landscape.
    if (m_DisplayDirection == DisplayDirection::Unknown) {
        const engine::Vector2Int s = ScreenSize();
        m_DisplayDirection = s.x < s.y ? DisplayDirection::Portrait : DisplayDirection::Landscape;
    }
    return m_DisplayDirection;
}

int DeviceScreen::DEFAULT_ASPECT_W()
{
    return GetDisplayDirection() == DisplayDirection::Portrait ? ShortSideAspect : LongSideAspect;
}

int DeviceScreen::DEFAULT_ASPECT_H()
{
    return GetDisplayDirection() == DisplayDirection::Portrait ? LongSideAspect : ShortSideAspect;
}

float DeviceScreen::DEFAULT_ASPECT()
{
    // Without the casts integer division would give 1 in landscape and 0 in portrait.
    return static_cast<float>(DEFAULT_ASPECT_W()) / static_cast<float>(DEFAULT_ASPECT_H());
}

bool DeviceScreen::IsDefaultAspect()
{
    const float d = DEFAULT_ASPECT() - AspectRatio();
    return d >= -kDefaultAspectTolerance && d <= kDefaultAspectTolerance;
}

// No tolerance here: a landscape ratio of 1.78 is both wider and default, so callers that need one
// case must test IsDefaultAspect first.
bool DeviceScreen::IsLandscapeByDefault() { return AspectRatio() > DEFAULT_ASPECT(); }

bool DeviceScreen::IsPortraitByDefault() { return !IsDefaultAspect() && !IsLandscapeByDefault(); }

int DeviceScreen::DefaultScreenWidth()
{
    return GetDisplayDirection() == DisplayDirection::Portrait ? ShortSideSize : LongSideSize;
}

int DeviceScreen::DefaultScreenHeight()
{
    return GetDisplayDirection() == DisplayDirection::Portrait ? LongSideSize : ShortSideSize;
}

int DeviceScreen::OverLongSideWidth()
{
    // The reference-scaled extremes are 2520 x 1080 (21:9) and 1920 x 1440 (4:3); taking the
    // longer of each side covers both.
    return GetDisplayDirection() == DisplayDirection::Portrait ? OverShortSideSize : OverLongSideSize;
}

int DeviceScreen::OverLongSideHeight()
{
    return GetDisplayDirection() == DisplayDirection::Portrait ? OverLongSideSize : OverShortSideSize;
}

engine::Vector2 DeviceScreen::CalcLocalSafeAreaSize(int screenWidth, int screenHeight)
{
    // A zero side would divide by zero below (and give infinite rates); there
    // is no screen to lay out, so nothing is decided.
    if (screenWidth <= 0 || screenHeight <= 0) {
        return {0.0f, 0.0f};
    }
    // The initial key of -1 can never match, because only positive sizes get this far.
    if (screenWidth == m_PreCalcLocalSafeAreaWidth && screenHeight == m_PreCalcLocalSafeAreaHeight) {
        return m_LocalSafeAreaSize;
    }
    m_PreCalcLocalSafeAreaWidth = screenWidth;
    m_PreCalcLocalSafeAreaHeight = screenHeight;
    const int g = GetGcd(screenWidth, screenHeight);

    m_ScreenAspectWidth = static_cast<float>(screenWidth / g);
    m_ScreenAspectHeight = static_cast<float>(screenHeight / g);
    const float defaultWidth = static_cast<float>(DefaultScreenWidth());
    const float defaultHeight = static_cast<float>(DefaultScreenHeight());
    // Reference units per aspect step on each axis. A landscape 2400 x 1080 screen is 20:9, giving
    // 96 and 120; the candidates are then width 120 * 20 = 2400 and height 96 * 9 = 864. Being
    // wider than 16:9, it takes the width and ends as 2400 x 1080.
    m_DefaultScreenAspectWidth = defaultWidth / m_ScreenAspectWidth;
    m_DefaultScreenAspectHeight = defaultHeight / m_ScreenAspectHeight;
    // The screen's width at the default height, and its height at the default width.
    m_ScaledWidth = m_DefaultScreenAspectHeight * m_ScreenAspectWidth;
    m_ScaledHeight = m_DefaultScreenAspectWidth * m_ScreenAspectHeight;

    // The reference rectangle always fits inside the scaled screen: one side
    // is the default side and the other at least as long.
    m_StretchPattern = StretchPattern::Unknown;
    // The case is chosen from the live screen's aspect, while the scaled sides come from the
    // arguments, so callers must pass the current screen size.
    if (GetDisplayDirection() == DisplayDirection::Landscape) {
        m_CalcLocalSafeAreaIs2to1 = IsLandscapeByDefault();
        if (IsDefaultAspect()) {
            m_ScaledScreenSize = {defaultWidth, m_ScaledHeight};
            m_StretchPattern = StretchPattern::Landscape16to9;
        } else if (m_CalcLocalSafeAreaIs2to1) {
            m_ScaledScreenSize = {m_ScaledWidth, defaultHeight};
            m_StretchPattern = StretchPattern::Landscape2to1;
        } else {
            // For 2048 x 1536 (4:3) the height is 1920 / 4 * 3 = 1440.
            m_ScaledScreenSize = {defaultWidth, m_ScaledHeight};
            m_StretchPattern = StretchPattern::Landscape4to3;
        }
    } else {
        // In portrait the 2:1 side means narrower, so the width stays at its default and the
        // height grows: 1080 x 2400 keeps its size.
        m_CalcLocalSafeAreaIs2to1 = IsPortraitByDefault();
        if (IsDefaultAspect()) {
            m_ScaledScreenSize = {defaultWidth, m_ScaledHeight};
            m_StretchPattern = StretchPattern::Portrait9to16;
        } else if (m_CalcLocalSafeAreaIs2to1) {
            m_ScaledScreenSize = {defaultWidth, m_ScaledHeight};
            m_StretchPattern = StretchPattern::Portrait1to2;
        } else {
            m_ScaledScreenSize = {m_ScaledWidth, defaultHeight};
            m_StretchPattern = StretchPattern::Portrait3to4;
        }
    }

    // Both rates agree apart from rounding, as the scaled screen keeps the aspect: 2048 x 1536
    // gives 0.9375 twice.
    m_ScalcedScreenRate = {m_ScaledScreenSize.x / static_cast<float>(screenWidth),
                           m_ScaledScreenSize.y / static_cast<float>(screenHeight)};
    const engine::Vector2Int safe = SafeAreaSize();
    m_LocalSafeAreaSize = {m_ScalcedScreenRate.x * static_cast<float>(safe.x),
                           m_ScalcedScreenRate.y * static_cast<float>(safe.y)};
    return m_LocalSafeAreaSize;
}

void DeviceScreen::ResetForTesting()
{
    // The cached layout depends on the direction, so its size key has to be cleared along with it.
    m_DisplayDirection = DisplayDirection::Unknown;
    m_PreCalcGcdX = -1;
    m_PreCalcGcdY = -1;
    m_PreGcd = 0;
    m_PreCalcLocalSafeAreaWidth = -1;
    m_PreCalcLocalSafeAreaHeight = -1;
    m_ScreenAspectWidth = 0.0f;
    m_ScreenAspectHeight = 0.0f;
    m_DefaultScreenAspectWidth = 0.0f;
    m_DefaultScreenAspectHeight = 0.0f;
    m_ScaledWidth = 0.0f;
    m_ScaledHeight = 0.0f;
    m_ScaledScreenSize = {};
    m_LocalSafeAreaSize = {};
    m_CalcLocalSafeAreaIs2to1 = false;
    m_ScalcedScreenRate = {};
    m_StretchPattern = StretchPattern::Unknown;
}

} // namespace QX::ZLDevice
