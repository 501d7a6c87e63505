// Canvas scale factors for a few screens and modes.
#include <gtest/gtest.h>

#include "platform/ui/canvas_scaler.h"
#include "tests/platform/ui/ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

using ScalerTest = uitest::UiTest;
using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;

// One row of the table: the scaler's settings, the screen it is asked about and the factor
// expected. In match, 0 follows the width, 1 the height, and values between blend the two.
struct ScalerCase {
    const char* what;
    Mode mode;
    Match matchMode;
    float match;
    Vector2 reference;
    Vector2 screen;
    float dpi;
    float factor;
};

// The width ratio is screen over reference, so 2400 / 1920 = 1.25, while the height ratio 1080 /
// 1080 is 1. Expand takes the smaller of the two and Shrink the larger. Physical size divides the
// dpi by 72: 144 gives 2, and an unknown dpi of 0 counts as 96. A zero side in the reference or
// the screen gives 1, which avoids a division by zero and a canvas scaled to nothing.
const ScalerCase kScalerCases[] = {
    {"reference screen",
     Mode::ScaleWithScreenSize,
     Match::MatchWidthOrHeight,
     0,
     {1920, 1080},
     {1920, 1080},
     326,
     1.0f},
    {"wide, match width",
     Mode::ScaleWithScreenSize,
     Match::MatchWidthOrHeight,
     0,
     {1920, 1080},
     {2400, 1080},
     326,
     1.25f},
    {"wide, match height",
     Mode::ScaleWithScreenSize,
     Match::MatchWidthOrHeight,
     1,
     {1920, 1080},
     {2400, 1080},
     326,
     1.0f},
    {"4:3, match width",
     Mode::ScaleWithScreenSize,
     Match::MatchWidthOrHeight,
     0,
     {1920, 1080},
     {2048, 1536},
     326,
     2048.0f / 1920},
    {"4:3, match height",
     Mode::ScaleWithScreenSize,
     Match::MatchWidthOrHeight,
     1,
     {1920, 1080},
     {2048, 1536},
     326,
     1536.0f / 1080},
    // Half way in log space between 2 (width) and 1 (height) is sqrt(2).
    {"half match blends in log space",
     Mode::ScaleWithScreenSize,
     Match::MatchWidthOrHeight,
     0.5f,
     {1920, 1080},
     {3840, 1080},
     326,
     1.41421356f},
    {"small screen", Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0, {1920, 1080}, {960, 540}, 326, 0.5f},
    {"portrait reference, tall screen",
     Mode::ScaleWithScreenSize,
     Match::MatchWidthOrHeight,
     0,
     {1080, 1920},
     {1080, 2400},
     326,
     1.0f},
    {"expand keeps the reference on screen",
     Mode::ScaleWithScreenSize,
     Match::Expand,
     0,
     {1920, 1080},
     {2400, 1080},
     326,
     1.0f},
    {"shrink covers the screen", Mode::ScaleWithScreenSize, Match::Shrink, 0, {1920, 1080}, {2400, 1080}, 326, 1.25f},
    {"zero reference side leaves it unscaled",
     Mode::ScaleWithScreenSize,
     Match::MatchWidthOrHeight,
     1,
     {0, 1080},
     {2400, 1080},
     326,
     1.0f},
    {"zero screen side leaves it unscaled",
     Mode::ScaleWithScreenSize,
     Match::MatchWidthOrHeight,
     0,
     {1920, 1080},
     {0, 1080},
     326,
     1.0f},
    {"constant pixel size",
     Mode::ConstantPixelSize,
     Match::MatchWidthOrHeight,
     0,
     {1920, 1080},
     {2400, 1080},
     326,
     1.0f},
    {"physical size, 144 dpi",
     Mode::ConstantPhysicalSize,
     Match::MatchWidthOrHeight,
     0,
     {1920, 1080},
     {2400, 1080},
     144,
     2.0f},
    {"physical size, unknown dpi",
     Mode::ConstantPhysicalSize,
     Match::MatchWidthOrHeight,
     0,
     {1920, 1080},
     {2400, 1080},
     0,
     96.0f / 72},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScalerCase. A failing case then shows its description instead of its raw bytes.
void PrintTo(const ScalerCase& c, std::ostream* os) { *os << c.what; }

class ScalerFactorTest : public uitest::UiTest, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(ScalerFactorTest, FactorForScreen)
{
    const ScalerCase& c = GetParam();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(c.mode);
    scaler->SetScreenMatchMode(c.matchMode);
    scaler->SetMatchWidthOrHeight(c.match);
    scaler->SetReferenceResolution(c.reference);
    // The screen and dpi are passed in, so a case can use sizes such as a width of 0 without
    // changing the real Screen. The tolerance covers float rounding in quotients such as 2048 /
    // 1920.
    EXPECT_NEAR(scaler->ComputeScaleFactor(c.screen, c.dpi), c.factor, 1e-5f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ScalerFactorTest, ::testing::ValuesIn(kScalerCases));

TEST_F(ScalerTest, ScalerFollowsScreenChangesAndLetsGoWhenDisabled)
{
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(Mode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1920, 1080});
    // The fixture's screen has the reference size, and the factor is right without a step.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);

    // Both sides double, so the factor is 2 whichever side the match follows. The change is picked
    // up in the next frame, hence the step.
    Screen::SetResolution(3840, 2160);
    eng.Step();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    // The canvas is measured in its own units: 3840 / 2 = 1920 and 2160 / 2 = 1080. Layouts made
    // for the reference keep their room.
    EXPECT_EQ(canvasObject->GetComponent<RectTransform>()->Size(), (Vector2{1920, 1080}));

    // Disabling takes effect without a step: the factor goes back to 1 and the canvas is as large
    // as the screen in pixels again.
    scaler->SetEnabled(false);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    EXPECT_EQ(canvasObject->GetComponent<RectTransform>()->Size(), (Vector2{3840, 2160}));
}

TEST_F(ScalerTest, MatchValueIsKeptBetweenZeroAndOne)
{
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    // The value is a weight between the width and the height ratio, so 2 becomes 1 and -0.5
    // becomes 0 instead of pushing the factor past either ratio.
    scaler->SetMatchWidthOrHeight(2.0f);
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 1.0f);
    scaler->SetMatchWidthOrHeight(-0.5f);
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 0.0f);
}

} // namespace
