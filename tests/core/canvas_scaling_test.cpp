// Fitting the UI to the device screen: the two canvas-scaler setters, the
// safe-area anchor, the screen controller and the layout scaler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "core/device_screen.h"
#include "core/game_event.h"
#include "core/global_settings_manager.h"
#include "core/layout_rect_scaler.h"
#include "core/screen_controller.h"
#include "core/ui_canvas_scaler_aspect_stretch.h"
#include "core/ui_canvas_scaler_changer.h"
#include "core/ui_safe_anchor.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"

namespace {

using engine::Screen;
using engine::Vector2;
using engine::ui::CanvasScaler;
using engine::ui::RectTransform;
using QX::ZLDevice::DeviceScreen;
using QX::ZLScreen::LayoutRectScaler;
using QX::ZLScreen::ScreenController;
using QX::ZLUI::UICanvasScalerAspectStretch;
using QX::ZLUI::UISafeAnchor;
using Pattern = DeviceScreen::StretchPattern;

// Screen and DeviceScreen are static state shared by all tests in the process. What DeviceScreen
// holds is cleared before and after each test, so that a pattern measured for one resolution does
// not decide the next test. The resolution itself is not reset here: a test that depends on it
// sets it before making its canvas.
class CanvasScalingTest : public ::testing::Test {
protected:
    CanvasScalingTest()
    {
        DeviceScreen::ResetForTesting();
        eng.CreateScene("UI");
    }
    ~CanvasScalingTest() override { DeviceScreen::ResetForTesting(); }

    // A root canvas with a canvas scaler; `extra` adds the components under
    // test. Built like a scene: the creation hooks run once all is set.
    template <class Fn>
    engine::SceneObject* MakeCanvas(Fn&& extra)
    {
        // Filled inside the callback and returned after Build, by which time the creation hooks
        // have run and the components have done their first setup.
        engine::SceneObject* o = nullptr;
        eng.Build([&] {
            o = engine::CreateObject("Canvas");
            // Called for its effect: the object has its RectTransform before the canvas and the
            // scaler are added.
            RectTransform::Of(*o);
            o->AddComponent<engine::ui::Canvas>();
            o->AddComponent<CanvasScaler>();
            // Runs last, so the components under test find the canvas scaler already on the
            // object. Fields set in here are in place before the creation hooks read them.
            extra(*o);
        });
        return o;
    }
    engine::SceneObject* MakeCanvas()
    {
        return MakeCanvas([](engine::SceneObject&) {});
    }

    // Call this before MakeCanvas in tests of UICanvasScalerChanger: the changer reads the
    // settings when it is created and does nothing if there are none.
    engine::SceneObject* MakeSettings()
    {
        auto* o = engine::CreateObject("GlobalSettings");
        o->AddComponent<GlobalSettingsManager>();
        return o;
    }

    engine::Engine eng;
};

// ---------------------------------------------------------------------------
// UICanvasScalerAspectStretch
// ---------------------------------------------------------------------------

struct StretchCase {
    int width;
    int height;
    // Follows the direction of the screen: 1920 x 1080 for a wide one, 1080 x 1920 for a tall one.
    Vector2 reference;
    // 0 scales by the width, 1 by the height.
    float match;
    Pattern pattern;
    Vector2 canvasSize; // the root canvas in canvas units
};

// Googletest finds this by the type of its argument and prints the case as a size instead of raw
// bytes.
void PrintTo(const StretchCase& c, std::ostream* os) { *os << c.width << " x " << c.height; }

class AspectStretchTest : public CanvasScalingTest, public ::testing::WithParamInterface<StretchCase> {};

TEST_P(AspectStretchTest, ReferenceOfTheDirectionAndMatchByPattern)
{
    const StretchCase& c = GetParam();
    // Comes before the canvas is made, because the component reads the screen size in its creation
    // hook.
    Screen::SetResolution(c.width, c.height);
    engine::SceneObject* canvas = MakeCanvas(
        [](engine::SceneObject& o) { o.AddComponent<UICanvasScalerAspectStretch>(); });
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    auto* stretch = canvas->GetComponent<UICanvasScalerAspectStretch>();

    EXPECT_EQ(scaler->UiScaleMode(), CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->GetScreenMatchMode(), CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    EXPECT_EQ(scaler->ReferencePixelsPerUnit(), 100.0f);
    EXPECT_EQ(scaler->ReferenceResolution(), c.reference);
    EXPECT_EQ(scaler->MatchWidthOrHeight(), c.match);
    EXPECT_EQ(stretch->GetStretchPattern(), c.pattern);
    // The reference rectangle stays whole on screen: the canvas is the scaled screen.
    const Vector2 size = canvas->GetComponent<RectTransform>()->Size();
    // For 2048 x 1536 with match 0 the scale is 2048 / 1920 = 1.0667, and 1536 / 1.0667 gives 1440
    // units of height. The divisions are done in floats, hence the tolerance.
    EXPECT_NEAR(size.x, c.canvasSize.x, 0.01f);
    EXPECT_NEAR(size.y, c.canvasSize.y, 0.01f);
}

// The match goes to the side with the smaller ratio, so the reference always fits. At 2400 x 1080
// the ratios are 1.25 for the width and 1 for the height: the height wins and the canvas is 2400
// units wide. At exactly 16:9 both ratios are equal and either match would give the same canvas;
// the case pins the value 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AspectStretchTest,
    ::testing::Values(StretchCase{2400, 1080, {1920, 1080}, 1, Pattern::Landscape2to1, {2400, 1080}},
                      StretchCase{2048, 1536, {1920, 1080}, 0, Pattern::Landscape4to3, {1920, 1440}},
                      StretchCase{1920, 1080, {1920, 1080}, 0, Pattern::Landscape16to9, {1920, 1080}},
                      StretchCase{1080, 2400, {1080, 1920}, 0, Pattern::Portrait1to2, {1080, 2400}},
                      StretchCase{1536, 2048, {1080, 1920}, 1, Pattern::Portrait3to4, {1440, 1920}}));

TEST_F(CanvasScalingTest, AspectStretchRedoesItsWorkOnlyForAnotherScreenSize)
{
    Screen::SetResolution(1920, 1080);
    engine::SceneObject* canvas = MakeCanvas(
        [](engine::SceneObject& o) { o.AddComponent<UICanvasScalerAspectStretch>(); });
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    auto* stretch = canvas->GetComponent<UICanvasScalerAspectStretch>();
    // The component itself sets only 0 or 1 in these cases, so 0.3 survives only if Setup leaves
    // the scaler alone.
    scaler->SetMatchWidthOrHeight(0.3f);
    stretch->Setup();
    EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), 0.3f) << "same size: nothing redone";

    // DeviceScreen still holds the 16:9 pattern of the first size; the new
    // size is looked at afresh, so the wide screen matches the height.
    Screen::SetResolution(2400, 1080);
    stretch->Setup();
    EXPECT_EQ(stretch->GetStretchPattern(), Pattern::Landscape2to1);
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 1.0f);
}

TEST_F(CanvasScalingTest, AspectStretchSwitchesAndMissingParts)
{
    // Switched off: the scaler keeps its own values.
    Screen::SetResolution(2400, 1080);
    // The switch is set inside the build callback, before the creation hook looks at it. Set after
    // MakeCanvas it would come too late.
    engine::SceneObject* off = MakeCanvas(
        [](engine::SceneObject& o) { o.AddComponent<UICanvasScalerAspectStretch>()->m_DontUse = true; });
    EXPECT_EQ(off->GetComponent<CanvasScaler>()->UiScaleMode(), CanvasScaler::ScaleMode::ConstantPixelSize);
    EXPECT_FALSE(off->GetComponent<UICanvasScalerAspectStretch>()->GetScalerParams().has_value());

    // Without aspect stretch the parameters are applied but the match stays.
    engine::SceneObject* noStretch = MakeCanvas(
        [](engine::SceneObject& o) { o.AddComponent<UICanvasScalerAspectStretch>()->m_IsAspectStretch = false; });
    EXPECT_EQ(noStretch->GetComponent<CanvasScaler>()->ReferenceResolution(), (Vector2{1920, 1080}));
    // The screen is still 2400 x 1080, where aspect stretch would have set 1. The 0 is the
    // scaler's own value.
    EXPECT_EQ(noStretch->GetComponent<CanvasScaler>()->MatchWidthOrHeight(), 0.0f);

    // No canvas scaler on the object: nothing happens.
    auto* bare = engine::CreateObject("Bare");
    // Added outside Build and to an object without a scaler, so both the creation hook and the
    // direct call to Setup meet the missing part.
    auto* stretch = bare->AddComponent<UICanvasScalerAspectStretch>();
    stretch->Setup();
    EXPECT_FALSE(stretch->GetScalerParams().has_value());
}

// ---------------------------------------------------------------------------
// UICanvasScalerChanger
// ---------------------------------------------------------------------------

TEST_F(CanvasScalingTest, ChangerMatchesHeightOnlyWiderThan16to9)
{
    MakeSettings();
    // 1921 x 1080 is a ratio of 1.7787 against 1.7778 for 16:9 and still expects 0: a screen wider
    // by a single pixel counts as 16:9. Tall screens stay at 0 as well.
    const std::pair<std::pair<int, int>, float> cases[] = {
        {{2400, 1080}, 1.0f}, {{2048, 1536}, 0.0f}, {{1920, 1080}, 0.0f}, {{1921, 1080}, 0.0f}, {{1080, 1920}, 0.0f}};
    for (const auto& [size, match] : cases) {
        Screen::SetResolution(size.first, size.second);
        engine::SceneObject* canvas = MakeCanvas(
            [](engine::SceneObject& o) { o.AddComponent<UICanvasScalerChanger>(); });
        auto* changer = canvas->GetComponent<UICanvasScalerChanger>();
        EXPECT_EQ(canvas->GetComponent<CanvasScaler>()->MatchWidthOrHeight(), match)
            << size.first << " x " << size.second;
        // The changer keeps the result and the size it was worked out for in its own fields, and
        // these must agree with what the scaler was given.
        EXPECT_EQ(changer->m_AspectStretchMatchWidthOrHeight, match);
        EXPECT_EQ(changer->m_ScreenWidth, size.first);
        EXPECT_EQ(changer->m_ScreenHeight, size.second);
        // Removed so that the canvases of earlier sizes do not pile up beside the next one.
        engine::Destroy(canvas);
    }
}

TEST_F(CanvasScalingTest, ChangerCopiesTheSettingsParameters)
{
    GlobalSettingsManager* settings = MakeSettings()->GetComponent<GlobalSettingsManager>();
    UICanvasScalerChanger::ScalerParams params;
    // These values differ from the 1920 x 1080, 100 and MatchWidthOrHeight that the aspect stretch
    // applies, so they can only have come from the settings.
    params.referenceResolution = {1280, 720};
    params.referencePixelsPerUnit = 50;
    params.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    // Handed over before the canvas exists, since the changer copies the parameters to the scaler
    // as it is created.
    settings->SetCanvasScalerParams(&params);

    engine::SceneObject* canvas = MakeCanvas([](engine::SceneObject& o) { o.AddComponent<UICanvasScalerChanger>(); });
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    EXPECT_EQ(scaler->UiScaleMode(), CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->ReferenceResolution(), (Vector2{1280, 720}));
    EXPECT_EQ(scaler->ReferencePixelsPerUnit(), 50.0f);
    EXPECT_EQ(scaler->GetScreenMatchMode(), CanvasScaler::ScreenMatchMode::Expand);
}

TEST_F(CanvasScalingTest, ChangerWithoutSettingsChangesNothing)
{
    // With settings this screen would get match 1, so the 0 below shows that the changer stopped
    // before touching the scaler.
    Screen::SetResolution(2400, 1080);
    engine::SceneObject* canvas = MakeCanvas([](engine::SceneObject& o) { o.AddComponent<UICanvasScalerChanger>(); });
    EXPECT_EQ(canvas->GetComponent<CanvasScaler>()->UiScaleMode(), CanvasScaler::ScaleMode::ConstantPixelSize);
    EXPECT_EQ(canvas->GetComponent<CanvasScaler>()->MatchWidthOrHeight(), 0.0f);
}

TEST_F(CanvasScalingTest, ChangerFollowsReacquireScreenSizeOnlyWhileActive)
{
    MakeSettings();
    Screen::SetResolution(1920, 1080);
    engine::SceneObject* canvas = MakeCanvas([](engine::SceneObject& o) { o.AddComponent<UICanvasScalerChanger>(); });
    auto* scaler = canvas->GetComponent<CanvasScaler>();

    Screen::SetResolution(2400, 1080);
    // The event tells the changer to measure again: the match goes from 0 at 16:9 to 1 on the
    // wider screen.
    GameEvent::reacquireScreenSizeEvent.Invoke();
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 1.0f);

    // Deactivating takes the changer off the event. Back at 1920 x 1080 a listening changer would
    // set 0, so the match staying at 1 shows that it no longer hears it.
    canvas->SetActive(false);
    Screen::SetResolution(1920, 1080);
    GameEvent::reacquireScreenSizeEvent.Invoke();
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 1.0f);
    // The event is static, so this count also demands that no other test has left a listener
    // behind.
    EXPECT_EQ(GameEvent::reacquireScreenSizeEvent.Count(), 0u);
}

TEST_F(CanvasScalingTest, SettingsSetUpEveryActiveChanger)
{
    GlobalSettingsManager* settings = MakeSettings()->GetComponent<GlobalSettingsManager>();
    // Both canvases are set up at 16:9 and start with match 0. The change to 1 can then only come
    // from the call on the settings, as the event is not invoked here.
    Screen::SetResolution(1920, 1080);
    std::vector<CanvasScaler*> scalers;
    for (int i = 0; i < 2; ++i) {
        scalers.push_back(MakeCanvas([](engine::SceneObject& o) {
                              o.AddComponent<UICanvasScalerChanger>();
                          })->GetComponent<CanvasScaler>());
    }
    Screen::SetResolution(2400, 1080);
    settings->AllSetupUICanvasScalerChanger();
    for (CanvasScaler* s : scalers) {
        EXPECT_EQ(s->MatchWidthOrHeight(), 1.0f);
    }
}

// ---------------------------------------------------------------------------
// UISafeAnchor
// ---------------------------------------------------------------------------

struct AnchorCase {
    const char* what;
    int width;
    int height;
    // In screen pixels, as x, y, width and height.
    engine::Rect safe;
    UISafeAnchor::AnchorType type;
    // Expected after activation. Margins push away from the edge, so they are positive from the
    // left and bottom and negative from the right and top.
    Vector2 anchoredPosition;
    Vector2 anchor; // both anchors afterwards
};

void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.what; }

using Type = UISafeAnchor::AnchorType;
// 60 + 2280 leaves another 60 on the right, so the left and right types move by the same amount.
// kHomeBar does the same vertically: 50 + 2300 + 50 = 2400.
constexpr engine::Rect kNotch{60, 0, 2280, 1080};   // 2400 x 1080: margins (60, 0)
constexpr engine::Rect kHomeBar{0, 50, 1080, 2300}; // 1080 x 2400: margins (0, 50)
// Not a corner, an edge or the centre, so an anchor written by the component cannot be mistaken
// for the authored one. Both numbers are exact in a float and can be compared with ==.
constexpr Vector2 kAuthoredAnchor{0.25f, 0.75f};
constexpr Vector2 kAuthoredPosition{7, 9};

// Bottom is the only type that also rewrites the anchors on activation. None keeps even the
// authored position (7, 9), while the full safe area still writes one: margins of 0 move the
// element to (0, 0).
const AnchorCase kAnchorCases[] = {
    {"bottom-left, notch", 2400, 1080, kNotch, Type::BottomLeft, {60, 0}, kAuthoredAnchor},
    {"bottom-right, notch", 2400, 1080, kNotch, Type::BottomRight, {-60, 0}, kAuthoredAnchor},
    {"left, notch", 2400, 1080, kNotch, Type::Left, {60, 0}, kAuthoredAnchor},
    {"right, notch", 2400, 1080, kNotch, Type::Right, {-60, 0}, kAuthoredAnchor},
    {"bottom also anchors at the bottom centre", 1080, 2400, kHomeBar, Type::Bottom, {0, 50}, {0.5f, 0}},
    {"top, home bar", 1080, 2400, kHomeBar, Type::Top, {0, -50}, kAuthoredAnchor},
    {"top-left, home bar", 1080, 2400, kHomeBar, Type::TopLeft, {0, -50}, kAuthoredAnchor},
    {"top-right, home bar", 1080, 2400, kHomeBar, Type::TopRight, {0, -50}, kAuthoredAnchor},
    {"none leaves the element", 2400, 1080, kNotch, Type::None, kAuthoredPosition, kAuthoredAnchor},
    {"full safe area: no margins", 2400, 1080, {0, 0, 2400, 1080}, Type::TopRight, {0, 0}, kAuthoredAnchor},
};

class SafeAnchorTest : public CanvasScalingTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(SafeAnchorTest, PlacesTheElementInsideTheSafeArea)
{
    const AnchorCase& c = GetParam();
    Screen::SetResolution(c.width, c.height);
    Screen::SetSafeArea(c.safe);
    engine::SceneObject* canvas = MakeCanvas();
    auto* element = engine::CreateObject("Element", &canvas->GetTransform());
    // Kept inactive while the anchors, position and type are set, because the component places the
    // element when it is enabled.
    element->SetActive(false);
    auto& rt = RectTransform::Of(*element);
    rt.SetAnchors(kAuthoredAnchor, kAuthoredAnchor);
    rt.SetAnchoredPosition(kAuthoredPosition);
    element->AddComponent<UISafeAnchor>()->m_AnchorType = c.type;

    // The act under test: enabling reads the safe area and writes the position.
    element->SetActive(true);

    EXPECT_EQ(rt.AnchoredPosition(), c.anchoredPosition) << c.what;
    EXPECT_EQ(rt.AnchorMin(), c.anchor) << c.what;
    EXPECT_EQ(rt.AnchorMax(), c.anchor) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeAnchorTest, ::testing::ValuesIn(kAnchorCases));

TEST_F(CanvasScalingTest, SafeAnchorKeepsItsMarginsWhileTheScreenSizeStays)
{
    Screen::SetResolution(2400, 1080);
    Screen::SetSafeArea(kNotch);
    engine::SceneObject* canvas = MakeCanvas();
    auto* element = engine::CreateObject("Element", &canvas->GetTransform());
    auto& rt = RectTransform::Of(*element);
    auto* anchor = element->AddComponent<UISafeAnchor>();
    anchor->m_AnchorType = Type::BottomLeft;
    // The component was added to an active object, before its type was set. Switching the object
    // off and on runs the placement again with the right type.
    element->SetActive(false);
    element->SetActive(true);
    EXPECT_EQ(anchor->DeviceSafeHorizontal(), 60.0f);
    EXPECT_EQ(rt.AnchoredPosition(), (Vector2{60, 0}));

    // Measured afresh this would be a margin of 100, as 100 + 2200 + 100 = 2400. The margins are
    // kept by screen size, and a new safe area alone does not renew them.
    Screen::SetSafeArea({100, 0, 2200, 1080});
    element->SetActive(false);
    element->SetActive(true);
    EXPECT_EQ(anchor->DeviceSafeHorizontal(), 60.0f) << "same screen size: previous margins";

    // A new size is measured again: a 4K screen with 240 pixels cut on each
    // side has 120 reference units of margin (1920 units for 3840 pixels).
    Screen::SetResolution(3840, 2160);
    Screen::SetSafeArea({240, 0, 3360, 2160});
    element->SetActive(false);
    element->SetActive(true);
    EXPECT_EQ(anchor->DeviceSafeHorizontal(), 120.0f);
    EXPECT_EQ(rt.AnchoredPosition(), (Vector2{120, 0}));
}

TEST_F(CanvasScalingTest, SafeAnchorPreparesAnchorsForItsType)
{
    // The anchor is the point the type names: x is 0 at the left, 0.5 in the middle and 1 at the
    // right, y is 0 at the bottom and 1 at the top. None keeps the authored anchor.
    const std::pair<Type, Vector2> cases[] = {
        {Type::Bottom, {0.5f, 0}}, {Type::BottomLeft, {0, 0}}, {Type::BottomRight, {1, 0}},
        {Type::Left, {0, 0.5f}},   {Type::Right, {1, 0.5f}},   {Type::Top, {0.5f, 1}},
        {Type::TopLeft, {0, 1}},   {Type::TopRight, {1, 1}},   {Type::None, kAuthoredAnchor},
    };
    engine::SceneObject* canvas = MakeCanvas();
    for (const auto& [type, point] : cases) {
        auto* element = engine::CreateObject("Element", &canvas->GetTransform());
        auto& rt = RectTransform::Of(*element);
        rt.SetAnchors(kAuthoredAnchor, kAuthoredAnchor);
        // Starts in a corner so that the move to the centre can be seen. The pivot is centred for
        // None too, though its anchors stay.
        rt.SetPivot({0, 1});
        auto* anchor = element->AddComponent<UISafeAnchor>();
        anchor->m_AnchorType = type;
        // Called directly, because for the types other than Bottom enabling the component leaves
        // the anchors as authored.
        anchor->SetAnchorMinMaxPos();
        EXPECT_EQ(rt.AnchorMin(), point) << static_cast<int>(type);
        EXPECT_EQ(rt.AnchorMax(), point) << static_cast<int>(type);
        EXPECT_EQ(rt.Pivot(), (Vector2{0.5f, 0.5f})) << static_cast<int>(type);
    }
}

// ---------------------------------------------------------------------------
// ScreenController and LayoutRectScaler
// ---------------------------------------------------------------------------

class ScreenControllerTest : public CanvasScalingTest {
protected:
    ScreenControllerTest()
    {
        // The event is static and outlives the fixture, and the callback holds this. The
        // destructor must therefore remove it, or a later announcement would write into a dead
        // object.
        listener = ScreenController::screenDimensionsChangedEvent.Add(
            [this](int w, int h) { announced.emplace_back(w, h); });
    }
    ~ScreenControllerTest() override { ScreenController::screenDimensionsChangedEvent.Remove(listener); }

    // The two work in turn: the aspect stretch sets the scaler, which sizes the canvas, and the
    // controller measures that canvas and announces it in canvas units.
    engine::SceneObject* MakeControlledCanvas()
    {
        return MakeCanvas([](engine::SceneObject& o) {
            o.AddComponent<UICanvasScalerAspectStretch>();
            o.AddComponent<ScreenController>();
        });
    }

    engine::ListenerId listener = 0;
    std::vector<std::pair<int, int>> announced;
};

TEST_F(ScreenControllerTest, MeasuresTheCanvasWhenStartedAndWhenItsSizeChanges)
{
    Screen::SetResolution(2400, 1080);
    MakeControlledCanvas();
    // The controller does its first measuring in a step; making the canvas alone is not relied on
    // for the sizes.
    eng.Step();
    EXPECT_EQ(ScreenController::Width(), 2400);
    EXPECT_EQ(ScreenController::Height(), 1080);
    EXPECT_FLOAT_EQ(ScreenController::CanvasScale(), 1.0f);
    ASSERT_FALSE(announced.empty());
    // Only the last announcement is checked, so more than one during the start is accepted.
    EXPECT_EQ(announced.back(), (std::pair{2400, 1080}));

    // A 4:3 screen: the aspect stretch switches to match the width, the
    // canvas becomes 1920 x 1440 units at 2048 / 1920 pixels per unit.
    announced.clear();
    Screen::SetResolution(2048, 1536);
    // One step must carry the new size all the way: new match, new canvas size, new measurement,
    // announcement.
    eng.Step();
    EXPECT_EQ(ScreenController::Width(), 1920);
    EXPECT_EQ(ScreenController::Height(), 1440);
    // About 1.0667 pixels for each canvas unit.
    EXPECT_FLOAT_EQ(ScreenController::CanvasScale(), 2048.0f / 1920);
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced.back(), (std::pair{1920, 1440}));

    announced.clear();
    eng.Step();
    EXPECT_TRUE(announced.empty()) << "no change, no announcement";
}

TEST_F(ScreenControllerTest, WithoutAControllerSizesAreUnknownAndTheScaleNeutral)
{
    // No canvas is made in this test, so there is no controller to ask. The capture has to be in
    // place before the first question, which logs the error.
    engine::ScopedLogCapture log;
    EXPECT_EQ(ScreenController::Width(), -1);
    EXPECT_EQ(ScreenController::Height(), -1);
    EXPECT_EQ(ScreenController::CanvasScale(), 1.0f);
    EXPECT_TRUE(log.Contains("singleton is not available", engine::LogLevel::Error));
}

TEST_F(ScreenControllerTest, LayoutScalerFollowsTheAnnouncedSizeOnItsAxes)
{
    Screen::SetResolution(2400, 1080);
    engine::SceneObject* canvas = MakeControlledCanvas();
    auto make = [&](bool useWidth, bool useHeight) {
        auto* o = engine::CreateObject("Plate", &canvas->GetTransform());
        // Fractional on purpose of the check below: an axis that is not followed keeps its
        // authored size cut to a whole number, 300.2 becoming 300.
        RectTransform::Of(*o).SetSizeDelta({500.7f, 300.2f});
        auto* s = o->AddComponent<LayoutRectScaler>();
        // The flags are set after the component is added but before the first step, which is early
        // enough for the scaler to use them.
        s->m_UseWidth = useWidth;
        s->m_UseHeight = useHeight;
        return o->GetComponent<RectTransform>();
    };
    RectTransform* both = make(true, true);
    RectTransform* widthOnly = make(true, false);
    eng.Step();
    EXPECT_EQ(both->Size(), (Vector2{2400, 1080}));
    EXPECT_EQ(widthOnly->Size(), (Vector2{2400, 300})) << "the authored height, truncated";

    Screen::SetResolution(2048, 1536);
    eng.Step();
    EXPECT_EQ(both->Size(), (Vector2{1920, 1440}));
    // The kept height stays 300 through a second announcement; only the width follows.
    EXPECT_EQ(widthOnly->Size(), (Vector2{1920, 300}));
}

TEST_F(ScreenControllerTest, LayoutScalerWithoutAControllerKeepsItsSize)
{
    engine::SceneObject* canvas = MakeCanvas();
    auto* o = engine::CreateObject("Plate", &canvas->GetTransform());
    RectTransform::Of(*o).SetSizeDelta({500, 300});
    o->AddComponent<LayoutRectScaler>();
    eng.Step();
    // The controller's answer for an unknown size is -1, and that must not end up as the size of
    // the plate.
    EXPECT_EQ(o->GetComponent<RectTransform>()->Size(), (Vector2{500, 300}));
}

TEST_F(ScreenControllerTest, ADestroyedLayoutScalerStopsListening)
{
    engine::SceneObject* canvas = MakeControlledCanvas();
    auto* o = engine::CreateObject("Plate", &canvas->GetTransform());
    RectTransform::Of(*o);
    o->AddComponent<LayoutRectScaler>();
    eng.Step();
    // Taken after a step, once the scaler has joined. The count includes the fixture's own
    // listener, so it is compared with itself and not with a fixed number.
    const size_t listeners = ScreenController::screenDimensionsChangedEvent.Count();
    engine::Destroy(o);
    // The object leaves the event within this step, so the count is read only afterwards.
    eng.Step();
    EXPECT_EQ(ScreenController::screenDimensionsChangedEvent.Count(), listeners - 1);
    Screen::SetResolution(2400, 1080);
    eng.Step(); // announces to the remaining listeners only
    EXPECT_EQ(ScreenController::Width(), 2400);
}

} // namespace
