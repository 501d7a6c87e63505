// Screen geometry against the 1920 x 1080 reference: direction, stretch
// pattern, scaled screen and safe area, the landscape-only aspect tests, the
// platform classification and the standard resolutions.
#include "core/device_screen.h"

#include <gtest/gtest.h>

#include <ostream>

#include "core/device_screen_utility.h"
#include "core/display_resolution_data.h"
#include "core/platform_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/os/device_info.h"

namespace {

using QX::ZLDevice::DeviceScreen;
using QX::ZLDevice::PlatformManager;
using Direction = DeviceScreen::DisplayDirection;
using Pattern = DeviceScreen::StretchPattern;
using engine::Screen;
using engine::Vector2;
using engine::Vector2Int;

// The screen, platform and device classes remember results in statics, so each test has to begin
// with nothing decided. The engine member is built before the constructor body runs and destroyed
// after the destructor body, so both rounds of resets happen while an engine exists.
class DeviceScreenTest : public ::testing::Test {
protected:
    DeviceScreenTest()
    {
        DeviceScreen::ResetForTesting();
        PlatformManager::ResetForTesting();
        os::DeviceInfo::ResetForTesting();
    }
    // Clears the same three again, so that a direction or platform decided here does not reach
    // suites that run later in the same process.
    ~DeviceScreenTest() override
    {
        DeviceScreen::ResetForTesting();
        PlatformManager::ResetForTesting();
        os::DeviceInfo::ResetForTesting();
    }
    engine::Engine eng; // resets engine::Screen to 1920 x 1080
};

// ---------------------------------------------------------------------------
// Stretch pattern, scaled screen and local safe area
// ---------------------------------------------------------------------------

struct ScreenCase {
    // Names the row in test output through PrintTo.
    const char* what;
    int width;
    int height;
    engine::Rect safe; // zero width: the whole screen
    Direction direction;
    Pattern pattern;
    // The whole screen in reference units. One side keeps its reference length and the other is as
    // long as or longer than its own, apart from the small tolerance around 16:9.
    Vector2 scaled;
    // The safe area scaled by the same factor as the screen.
    Vector2 localSafe;
};

// GoogleTest finds this overload by the argument's type. Without it a failing row would be shown
// as raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.what; }

// The scale is the smaller of width and height over their reference lengths. For 2048 x 1536 that
// is 2048 / 1920 = 1.0667, so the height becomes 1440; for 2400 x 1080 it is 1, so the extra width
// stays. 1921 x 1080 counts as 16:9, hence its width is pinned to 1920 and the height drops just
// below 1080. On the 4K row everything is halved, so a safe width of 3600 becomes 1800.
const ScreenCase kScreenCases[] = {
    {"16:9 landscape", 1920, 1080, {}, Direction::Landscape, Pattern::Landscape16to9, {1920, 1080}, {1920, 1080}},
    {"wide landscape", 2400, 1080, {}, Direction::Landscape, Pattern::Landscape2to1, {2400, 1080}, {2400, 1080}},
    {"4:3 landscape", 2048, 1536, {}, Direction::Landscape, Pattern::Landscape4to3, {1920, 1440}, {1920, 1440}},
    {"tall portrait", 1080, 2400, {}, Direction::Portrait, Pattern::Portrait1to2, {1080, 2400}, {1080, 2400}},
    {"3:4 portrait", 1536, 2048, {}, Direction::Portrait, Pattern::Portrait3to4, {1440, 1920}, {1440, 1920}},
    {"9:16 portrait", 1080, 1920, {}, Direction::Portrait, Pattern::Portrait9to16, {1080, 1920}, {1080, 1920}},
    {"within 0.01 of 16:9",
     1921,
     1080,
     {},
     Direction::Landscape,
     Pattern::Landscape16to9,
     {1920, 1920.0f * 1080 / 1921},
     {1920, 1920.0f * 1080 / 1921}},
    {"square decides landscape",
     1080,
     1080,
     {},
     Direction::Landscape,
     Pattern::Landscape4to3,
     {1920, 1920},
     {1920, 1920}},
    {"notch on a wide screen",
     2400,
     1080,
     {60, 0, 2280, 1080},
     Direction::Landscape,
     Pattern::Landscape2to1,
     {2400, 1080},
     {2280, 1080}},
    {"safe area of a 4K screen in reference units",
     3840,
     2160,
     {120, 0, 3600, 2160},
     Direction::Landscape,
     Pattern::Landscape16to9,
     {1920, 1080},
     {1800, 1080}},
    {"home bar on a tall portrait",
     1080,
     2400,
     {0, 100, 1080, 2200},
     Direction::Portrait,
     Pattern::Portrait1to2,
     {1080, 2400},
     {1080, 2200}},
};

// Takes the resets from the base fixture, so a row never sees the pattern that another row
// decided.
class ScreenPatternTest : public DeviceScreenTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenPatternTest, PatternScaledSizeAndSafeArea)
{
    const ScreenCase& c = GetParam();
    Screen::SetResolution(c.width, c.height);
    // A row without a safe area relies on the engine reporting the whole screen at the new
    // resolution.
    if (c.safe.width > 0) {
        Screen::SetSafeArea(c.safe);
    }
    EXPECT_EQ(DeviceScreen::GetStretchPattern(), Pattern::Unknown) << "nothing decided before the first computation";

    // This call does the work: it decides the pattern and stores the scaled size that the getters
    // below read. Reading the pattern does not trigger it, so code that needs either value has to
    // run this first.
    const Vector2 local = DeviceScreen::CalcLocalSafeAreaSize(c.width, c.height);

    EXPECT_EQ(DeviceScreen::GetDisplayDirection(), c.direction);
    EXPECT_EQ(DeviceScreen::GetStretchPattern(), c.pattern);
    // The sizes come from divisions, so they are compared with a tolerance of a few float steps.
    EXPECT_FLOAT_EQ(DeviceScreen::ScaledScreenSize().x, c.scaled.x);
    EXPECT_FLOAT_EQ(DeviceScreen::ScaledScreenSize().y, c.scaled.y);
    EXPECT_FLOAT_EQ(local.x, c.localSafe.x);
    EXPECT_FLOAT_EQ(local.y, c.localSafe.y);
}

// Turns each row into a test of its own, with a newly built fixture.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenPatternTest, ::testing::ValuesIn(kScreenCases));

TEST_F(DeviceScreenTest, TheSameSizeAnswersTheLastResultWithoutReadingTheSafeAreaAgain)
{
    Screen::SetResolution(2400, 1080);
    Screen::SetSafeArea({60, 0, 2280, 1080});
    EXPECT_EQ(DeviceScreen::CalcLocalSafeAreaSize(2400, 1080), (Vector2{2280, 1080}));
    // The result is kept under the width and height passed in. A safe area that changes while the
    // size stays the same is therefore not picked up: the answer remains 2280, not 2200.
    Screen::SetSafeArea({100, 0, 2200, 1080});
    EXPECT_EQ(DeviceScreen::CalcLocalSafeAreaSize(2400, 1080), (Vector2{2280, 1080}));

    // Another size is computed afresh, with the safe area as it is now.
    Screen::SetResolution(2048, 1536);
    Screen::SetSafeArea({0, 0, 2048, 1436});
    // The scale here is 1440 / 1536 = 0.9375, which takes 2048 to 1920 and the safe height of 1436
    // to 1346.25.
    const Vector2 local = DeviceScreen::CalcLocalSafeAreaSize(2048, 1536);
    EXPECT_EQ(DeviceScreen::GetStretchPattern(), Pattern::Landscape4to3);
    EXPECT_FLOAT_EQ(local.x, 1920);
    EXPECT_FLOAT_EQ(local.y, 1436 * (1440.0f / 1536));
}

TEST_F(DeviceScreenTest, TheDirectionIsDecidedOnceAndKept)
{
    Screen::SetResolution(1080, 1920);
    // The first read decides the direction from the screen at that moment and stores it. Even a
    // plain getter call thus has a lasting effect, and the sizes derived from the direction stay
    // portrait after the turn.
    EXPECT_EQ(DeviceScreen::GetDisplayDirection(), Direction::Portrait);
    Screen::SetResolution(1920, 1080); // the device is turned
    EXPECT_EQ(DeviceScreen::GetDisplayDirection(), Direction::Portrait);
    EXPECT_EQ(DeviceScreen::DefaultScreenWidth(), 1080);

    // Clearing the stored direction makes the next read look at the screen again.
    DeviceScreen::ResetForTesting();
    EXPECT_EQ(DeviceScreen::GetDisplayDirection(), Direction::Landscape);
}

// The expected sizes for one direction. Portrait has the same numbers as landscape with width and
// height exchanged.
struct DirectionCase {
    int width;
    int height;
    int aspectW, aspectH;
    int defaultW, defaultH;
    int overW, overH;
};

TEST_F(DeviceScreenTest, SizesOfEachDirection)
{
    const DirectionCase cases[] = {
        {1920, 1080, 16, 9, 1920, 1080, 2520, 1440},
        {1080, 1920, 9, 16, 1080, 1920, 1440, 2520},
    };
    for (const auto& c : cases) {
        // Without this reset the second row would keep the landscape direction of the first.
        DeviceScreen::ResetForTesting();
        Screen::SetResolution(c.width, c.height);
        EXPECT_EQ(DeviceScreen::DEFAULT_ASPECT_W(), c.aspectW);
        EXPECT_EQ(DeviceScreen::DEFAULT_ASPECT_H(), c.aspectH);
        // The cast keeps the division in float; as integers 16 / 9 would be 1 and 9 / 16 would be
        // 0.
        EXPECT_FLOAT_EQ(DeviceScreen::DEFAULT_ASPECT(), static_cast<float>(c.aspectW) / c.aspectH);
        EXPECT_EQ(DeviceScreen::DefaultScreenWidth(), c.defaultW);
        EXPECT_EQ(DeviceScreen::DefaultScreenHeight(), c.defaultH);
        EXPECT_EQ(DeviceScreen::OverLongSideWidth(), c.overW);
        EXPECT_EQ(DeviceScreen::OverLongSideHeight(), c.overH);
    }
    // These two do not depend on the direction. The direction just decides which of them is the
    // width: 2520 in landscape, 1440 in portrait.
    EXPECT_EQ(DeviceScreen::OverShortSideSize, 1440);
    EXPECT_EQ(DeviceScreen::OverLongSideSize, 2520);
}

// ---------------------------------------------------------------------------
// Aspect tests
// ---------------------------------------------------------------------------

struct AspectCase {
    // Shared by two suites that measure against different references, so the same screen can have
    // different answers: 1080 x 1920 is the default in one and narrower in the other.
    int width;
    int height;
    bool isDefault;
    bool wider;
    bool narrower;
};

void PrintTo(const AspectCase& c, std::ostream* os) { *os << c.width << " x " << c.height; }

// Here the reference follows the screen's own direction: 16:9 in landscape, 9:16 in portrait.
class DeviceScreenAspectTest : public DeviceScreenTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(DeviceScreenAspectTest, AgainstTheDirectionsDefault)
{
    const AspectCase& c = GetParam();
    Screen::SetResolution(c.width, c.height);
    // The default test has a tolerance but the wider and narrower tests do not, so 1921 x 1080 is
    // both default and wider. With 1940 the ratio is 1.796 against 1.778, too far off to be
    // default.
    EXPECT_EQ(DeviceScreen::IsDefaultAspect(), c.isDefault);
    // This tells whether the screen is wider than its reference, not which way it is held: 1536 x
    // 2048 is upright, but its ratio of 0.75 is above 0.5625.
    EXPECT_EQ(DeviceScreen::IsLandscapeByDefault(), c.wider);
    EXPECT_EQ(DeviceScreen::IsPortraitByDefault(), c.narrower);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceScreenAspectTest,
                         ::testing::Values(AspectCase{1920, 1080, true, false, false},
                                           AspectCase{1921, 1080, true, true, false}, // 0.0009 wider: still default
                                           AspectCase{1940, 1080, false, true, false},
                                           AspectCase{1900, 1080, false, false, true},
                                           AspectCase{1080, 1920, true, false, false}, // portrait default
                                           AspectCase{1080, 2400, false, false, true},
                                           AspectCase{1536, 2048, false, true, false}));

// Here the reference stays 16:9 even on an upright screen.
class UtilityAspectTest : public DeviceScreenTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(UtilityAspectTest, AlwaysAgainstLandscape16to9)
{
    const AspectCase& c = GetParam();
    Screen::SetResolution(c.width, c.height);
    // The helper class answers from the current screen without regard to direction, so an upright
    // 9:16 screen, at 0.5625 against 1.778, is not default but narrower.
    EXPECT_EQ(DeviceScreenUtility::IsDefaultAspect(), c.isDefault);
    EXPECT_EQ(DeviceScreenUtility::IsLandscapeByDefault(), c.wider);
    EXPECT_EQ(DeviceScreenUtility::IsPortraitByDefault(), c.narrower);
}

INSTANTIATE_TEST_SUITE_P(Cases, UtilityAspectTest,
                         ::testing::Values(AspectCase{1920, 1080, true, false, false},
                                           AspectCase{2400, 1080, false, true, false},
                                           AspectCase{2048, 1536, false, false, true},
                                           AspectCase{1080, 1920, false, false, true})); // portrait is narrower

TEST_F(DeviceScreenTest, SizesGcdAndAspectSize)
{
    Screen::SetResolution(2400, 1080);
    // The fractions show that whole pixels are cut and not rounded: 2280.9 becomes 2280, where
    // rounding would give 2281.
    Screen::SetSafeArea({60.7f, 0, 2280.9f, 1080.5f});
    EXPECT_EQ(DeviceScreen::ScreenSize(), (Vector2Int{2400, 1080}));
    EXPECT_EQ(DeviceScreen::SafeAreaSize(), (Vector2Int{2280, 1080}));
    EXPECT_EQ(DeviceScreenUtility::SafeAreaSize(), (Vector2Int{2280, 1080}));
    EXPECT_FLOAT_EQ(DeviceScreen::AspectRatio(), 2400.0f / 1080);
    // Both sides are divided by their greatest common divisor: 2400 and 1080 share 120, which
    // leaves 20 to 9.
    EXPECT_EQ(DeviceScreen::AspectSize(), (Vector2Int{20, 9}));
    EXPECT_EQ(DeviceScreenUtility::AspectSize(), (Vector2Int{20, 9}));

    EXPECT_EQ(DeviceScreen::GetGcd(1920, 1080), 120);
    // The repeated call must give the same answer as the first.
    EXPECT_EQ(DeviceScreen::GetGcd(1920, 1080), 120);
    EXPECT_EQ(DeviceScreen::GetGcd(2048, 1536), 512);
    // A zero ends the division steps at once and the other number is the answer.
    EXPECT_EQ(DeviceScreen::GetGcd(7, 0), 7);
}

TEST_F(DeviceScreenTest, AScreenWithoutAreaDecidesNothing)
{
    // The greatest common divisor of 0 and 0 is 0, so reducing the aspect must not divide by it.
    // The answer is a zero size instead.
    Screen::SetResolution(0, 0);
    EXPECT_EQ(DeviceScreen::AspectSize(), (Vector2Int{0, 0}));
    EXPECT_EQ(DeviceScreenUtility::AspectSize(), (Vector2Int{0, 0}));
    EXPECT_EQ(DeviceScreen::CalcLocalSafeAreaSize(0, 0), (Vector2{0, 0}));
    // One missing side is enough to count as no area, although the height is valid here.
    EXPECT_EQ(DeviceScreen::CalcLocalSafeAreaSize(0, 1080), (Vector2{0, 0}));
    EXPECT_EQ(DeviceScreen::GetStretchPattern(), Pattern::Unknown);

    // Once the screen has a size, it is computed as usual.
    Screen::SetResolution(2400, 1080);
    // The calls without an area left no stored result in the way, so the first real size is
    // computed normally.
    EXPECT_EQ(DeviceScreen::CalcLocalSafeAreaSize(2400, 1080), (Vector2{2400, 1080}));
    EXPECT_EQ(DeviceScreen::GetStretchPattern(), Pattern::Landscape2to1);
}

// ---------------------------------------------------------------------------
// Platform and resolutions
// ---------------------------------------------------------------------------

TEST_F(DeviceScreenTest, PlatformIsClassifiedOnceFromTheDevice)
{
    using Type = PlatformManager::PlatformType;
    // The two editors are treated differently: on macOS the editor and the player share one type,
    // while on Windows the editor has its own and the player falls under Other.
    const std::pair<os::PlatformKind, Type> cases[] = {
        {os::PlatformKind::OSXEditor, Type::Mac},
        {os::PlatformKind::OSXPlayer, Type::Mac},
        {os::PlatformKind::WindowsEditor, Type::OtherEditor},
        {os::PlatformKind::WindowsPlayer, Type::Other},
        {os::PlatformKind::IPhonePlayer, Type::iPhone},
        {os::PlatformKind::Android, Type::Android},
        {os::PlatformKind::TvOS, Type::AppleTV},
        {os::PlatformKind::LinuxPlayer, Type::Other},
        {os::PlatformKind::Other, Type::Other},
    };
    for (const auto& [kind, type] : cases) {
        // The type is stored on first use, so without this reset the later rows would repeat the
        // answer of the first.
        PlatformManager::ResetForTesting();
        os::DeviceInfo::SetPlatform(kind);
        EXPECT_EQ(PlatformManager::GetPlatformType(), type) << static_cast<int>(kind);
    }
    // The last row left Other stored. Changing the device afterwards has no effect until the next
    // reset, so the platform must be set before anything asks for its type.
    os::DeviceInfo::SetPlatform(os::PlatformKind::Android);
    EXPECT_EQ(PlatformManager::GetPlatformType(), Type::Other) << "kept from the first call";
}

TEST_F(DeviceScreenTest, HeadlessRunsAreOther)
{
    // No platform is set here, so this is the answer for device information in its reset state.
    EXPECT_EQ(PlatformManager::GetPlatformType(), PlatformManager::PlatformType::Other);
}

TEST_F(DeviceScreenTest, StandardResolutions)
{
    // A size must match in both width and height, in that order: 2400 x 1080 has a known height
    // but is Unknown, and so is 1080 x 1920, the turned form of a known size.
    const std::pair<Vector2Int, DisplayResolution> current[] = {
        {{960, 540}, DisplayResolution::Size960x540},     {{1280, 720}, DisplayResolution::Size1280x720},
        {{1360, 768}, DisplayResolution::Size1360x768},   {{1600, 900}, DisplayResolution::Size1600x900},
        {{1920, 1080}, DisplayResolution::Size1920x1080}, {{3840, 2160}, DisplayResolution::Size3840x2160},
        {{2400, 1080}, DisplayResolution::Unknown},       {{1080, 1920}, DisplayResolution::Unknown},
    };
    for (const auto& [size, resolution] : current) {
        // The current resolution is read from the screen on each call, so unlike direction and
        // platform it needs no reset between rows.
        Screen::SetResolution(size.x, size.y);
        EXPECT_EQ(DisplayResolutionData::GetCurrentResolution(), resolution) << size.x << " x " << size.y;
        if (resolution != DisplayResolution::Unknown) {
            // The way back from the enum must give the same size. Unknown is left out because it
            // has no size of its own to return.
            EXPECT_EQ(DisplayResolutionData::GetSize(resolution),
                      (Vector2{static_cast<float>(size.x), static_cast<float>(size.y)}));
        }
    }
    EXPECT_EQ(DisplayResolutionData::GetSize(DisplayResolution::Unknown), (Vector2{0, 0}));
    // A number outside the known resolutions is answered like Unknown, with a zero size, so a
    // caller has to check for zero before dividing by it.
    EXPECT_EQ(DisplayResolutionData::GetSize(static_cast<DisplayResolution>(42)), (Vector2{0, 0}));
}

} // namespace
