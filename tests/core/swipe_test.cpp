// The gesture half of the touch tracker: swipe axes with their trailing
// anchor, the down cut, aggregation over fingers, and flicks.
#include <gtest/gtest.h>

#include "core/input_touch_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "tests/support/touch_script.h"

namespace swipe_test {

using QX::ZLInput::InputTouchManager;
using Dir = InputTouchManager::Dir;
using TouchInfo = InputTouchManager::TouchInfo;
using engine::Vector2;
using vesktest::TouchPlayer;
using vesktest::TouchScript;

// 1/64 s frames keep every sample time and every difference of them exact
// in float seconds, so windows can be tested right at their edge.
constexpr double kExactFrame = 1.0 / 64.0;
constexpr float Frames(int n) { return static_cast<float>(n) / 64.0f; }

struct Rig {
    explicit Rig(int width = 1920, int height = 1080)
    {
        eng.CreateScene("GlobalReference");
        engine::Screen::SetResolution(width, height);
        tracker = engine::CreateObject("InputTouchManager")->AddComponent<InputTouchManager>();
    }
    const TouchInfo& Slot(size_t index) const { return tracker->TouchInfoList().at(index); }

    engine::Engine eng;
    InputTouchManager* tracker = nullptr;
};

const char* Name(Dir d)
{
    switch (d) {
    case Dir::Right: return "Right";
    case Dir::Left: return "Left";
    case Dir::Up: return "Up";
    case Dir::Down: return "Down";
    case Dir::None: return "None";
    }
    return "?";
}

// ---------------------------------------------------------------------------
// Swipe axes
// ---------------------------------------------------------------------------

TEST(SwipeAxis, ValueGrowsWithDistanceUpToFullScaleAndThenDragsTheAnchor)
{
    struct Case {
        const char* name;
        int width, height;
        bool useScale;
        float pointScale;
        Vector2 move; // from (500, 500), in raw pixels, in one frame
        float horizontal, vertical;
        Vector2 anchor;
        Dir hDir, vDir;
    };
    const Case cases[] = {
        {"half way right", 1920, 1080, true, 1, {64, 0}, 0.5f, 0, {500, 500}, Dir::Right, Dir::None},
        {"exactly full scale", 1920, 1080, true, 1, {128, 0}, 1, 0, {500, 500}, Dir::Right, Dir::None},
        {"just past full scale", 1920, 1080, true, 1, {129, 0}, 1, 0, {501, 500}, Dir::Right, Dir::None},
        {"far right", 1920, 1080, true, 1, {200, 0}, 1, 0, {572, 500}, Dir::Right, Dir::None},
        {"half way left", 1920, 1080, true, 1, {-64, 0}, -0.5f, 0, {500, 500}, Dir::Left, Dir::None},
        {"far down", 1920, 1080, true, 1, {0, -129}, 0, -1, {500, 499}, Dir::None, Dir::Down},
        {"up and right", 1920, 1080, true, 1, {32, 96}, 0.25f, 0.75f, {500, 500}, Dir::Right, Dir::Up},
        // A screen half the reference size doubles every distance...
        {"half-size screen", 960, 540, true, 1, {32, -64}, 0.5f, -1, {500, 500}, Dir::Right, Dir::Down},
        {"half-size screen, far", 960, 540, true, 1, {100, 0}, 1, 0, {536, 500}, Dir::Right, Dir::None},
        // ...unless scaling is off: raw pixels, with the anchor still exactly
        // the full-scale distance behind.
        {"scaling off", 960, 540, false, 1, {64, 0}, 0.5f, 0, {500, 500}, Dir::Right, Dir::None},
        {"scaling off, far", 960, 540, false, 1, {200, 0}, 1, 0, {572, 500}, Dir::Right, Dir::None},
        {"point scale one half", 1920, 1080, true, 0.5f, {128, 0}, 0.5f, 0, {500, 500}, Dir::Right, Dir::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.width, c.height);
        rig.tracker->SetUseScale(c.useScale);
        rig.tracker->SetPointScaleHorizontal(c.pointScale);
        TouchScript script;
        script.Finger(0).Down(1, {500, 500}).MoveTo(2, Vector2{500, 500} + c.move);
        TouchPlayer player(rig.eng, script);
        player.StepTo(2);

        const TouchInfo& slot = rig.Slot(0);
        EXPECT_FLOAT_EQ(slot.m_Horizontal, c.horizontal);
        EXPECT_FLOAT_EQ(slot.m_Vertical, c.vertical);
        EXPECT_FLOAT_EQ(slot.m_BeginPosition.x, c.anchor.x);
        EXPECT_FLOAT_EQ(slot.m_BeginPosition.y, c.anchor.y);
        EXPECT_EQ(slot.m_HorizontalDir, c.hDir) << Name(slot.m_HorizontalDir);
        EXPECT_EQ(slot.m_VerticalDir, c.vDir) << Name(slot.m_VerticalDir);
        EXPECT_EQ(slot.m_IsCheckHorizontal, c.hDir != Dir::None);
        EXPECT_EQ(slot.m_IsCheckVertical, c.vDir != Dir::None);
        EXPECT_FLOAT_EQ(rig.tracker->Horizontal(), c.horizontal);
        EXPECT_FLOAT_EQ(rig.tracker->Vertical(), c.vertical);
    }
}

TEST(SwipeAxis, AReversalCountsFromTheTrailingAnchorAndTheAnchorItselfChangesNothing)
{
    Rig rig;
    TouchScript script;
    script.Finger(0)
        .Down(1, {500, 500})
        .MoveTo(2, {700, 500})
        .MoveTo(3, {636, 500})
        .MoveTo(4, {572, 500})
        .MoveTo(5, {508, 500});
    TouchPlayer player(rig.eng, script);
    const TouchInfo& slot = rig.Slot(0);

    struct Expect {
        float value;
        float anchor;
        Dir dir;
    };
    const Expect frames[] = {
        {0, 500, Dir::None},     // 1: down
        {1, 572, Dir::Right},    // 2: 200 right, anchor 128 behind
        {0.5f, 572, Dir::Right}, // 3: back 64 reads 0.5 at once
        {0.5f, 572, Dir::Right}, // 4: on the anchor: the value and direction stay
        {-0.5f, 572, Dir::Left}, // 5: past it
    };
    player.StepTo(5, [&](int frame) {
        const Expect& e = frames[frame - 1];
        EXPECT_FLOAT_EQ(slot.m_Horizontal, e.value) << "frame " << frame;
        EXPECT_FLOAT_EQ(slot.m_BeginPosition.x, e.anchor) << "frame " << frame;
        EXPECT_EQ(slot.m_HorizontalDir, e.dir) << "frame " << frame << ": " << Name(slot.m_HorizontalDir);
    });
    Vector2 anchor;
    EXPECT_TRUE(rig.tracker->GetBeginPosition(anchor));
    EXPECT_EQ(anchor, (Vector2{572, 500}));
}

TEST(SwipeAxis, AFoundValueIsKeptWhileTheFingerRestsOnThatAxis)
{
    Rig rig;
    rig.tracker->SetCheckNotMovePastSec(Frames(8));
    TouchScript script;
    // 64 right, then still long enough to rest, then sub-threshold drift
    // (0.0625 < 0.1 pixels), then a real move of 1 pixel.
    script.Finger(0).Down(1, {0, 500}).MoveTo(2, {64, 500}).MoveTo(12, {64.0625f, 500}).MoveTo(14, {65.0625f, 500});
    TouchPlayer player(rig.eng, script, kExactFrame);
    const TouchInfo& slot = rig.Slot(0);

    player.StepTo(12);
    EXPECT_FLOAT_EQ(slot.m_Horizontal, 0.5f); // drift ignored: not 64.0625 / 128
    player.StepTo(14);
    EXPECT_FLOAT_EQ(slot.m_Horizontal, 65.0625f / 128.0f);
}

TEST(SwipeAxis, TheLiftFrameReadsZeroAndClearsTheFoundFlags)
{
    Rig rig;
    TouchScript script;
    script.Finger(0).Down(1, {500, 500}).GlideTo(4, {800, 500}).Up(5);
    TouchPlayer player(rig.eng, script);
    const TouchInfo& slot = rig.Slot(0);

    player.StepTo(4);
    ASSERT_FLOAT_EQ(rig.tracker->Horizontal(), 1);
    player.Step();
    EXPECT_EQ(rig.tracker->Horizontal(), 0);
    EXPECT_EQ(slot.m_Horizontal, 0);
    EXPECT_FALSE(slot.m_IsCheckHorizontal);
    // The flick is still taken from the history of the lift frame.
    EXPECT_EQ(rig.tracker->FlickHorizontal(), Dir::Right) << Name(rig.tracker->FlickHorizontal());
    // The last direction stays on the slot until it is taken again.
    EXPECT_EQ(slot.m_HorizontalDir, Dir::Right);
}

TEST(SwipeAxis, TheGateZeroesTheGatedValuesButNotTheDirectOnes)
{
    Rig rig;
    TouchScript script;
    script.Finger(0).Down(1, {500, 500}).MoveTo(2, {532, 436}); // 0.25 right, 0.5 down
    TouchPlayer player(rig.eng, script);
    player.StepTo(2);
    ASSERT_FLOAT_EQ(rig.tracker->Vertical(), -0.5f);

    rig.tracker->SetIsScreenTouchGamePlayPossible(false);
    EXPECT_EQ(rig.tracker->Horizontal(), 0);
    EXPECT_EQ(rig.tracker->Vertical(), 0);
    EXPECT_EQ(rig.tracker->VerticalDownCutRange(), 0);
    EXPECT_FLOAT_EQ(rig.tracker->HorizontalDirect(), 0.25f);
    EXPECT_FLOAT_EQ(rig.tracker->VerticalDirect(), -0.5f);
}

TEST(SwipeAxis, DownCutKeepsOnlyDownwardSwipesNearStraightDown)
{
    struct Case {
        Vector2 move;
        float range;
        float vertical;
        float cut;
    };
    const Case cases[] = {
        {{0, -64}, 40, -0.5f, -0.5f},     // straight down
        {{32, -64}, 40, -0.5f, -0.5f},    // about -63 degrees: inside -130..-50
        {{-32, -64}, 40, -0.5f, -0.5f},   // about -117 degrees
        {{64, -64}, 40, -0.5f, 0},        // -45 degrees: outside
        {{-64, -64}, 40, -0.5f, 0},       // -135 degrees
        {{64, -48}, 40, -0.375f, 0},      // about -37 degrees
        {{64, -64}, 50, -0.5f, -0.5f},    // a wider cone takes -45
        {{-64, -32}, 90, -0.25f, -0.25f}, // the widest cone takes every downward swipe
        {{64, 64}, 40, 0.5f, 0.5f},       // upward values pass unchanged
        {{128, 0}, 40, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.move.x << "," << c.move.y << " range " << c.range);
        Rig rig;
        rig.tracker->SetVerticalDownCutDegreeRange(c.range);
        TouchScript script;
        script.Finger(0).Down(1, {500, 500}).MoveTo(2, Vector2{500, 500} + c.move);
        TouchPlayer player(rig.eng, script);
        player.StepTo(2);
        EXPECT_FLOAT_EQ(rig.tracker->Vertical(), c.vertical);
        EXPECT_FLOAT_EQ(rig.tracker->VerticalDownCutRange(), c.cut);
    }
}

TEST(SwipeAxis, SettersRefuseOrClampValuesOutOfRange)
{
    Rig rig;
    InputTouchManager& t = *rig.tracker;
    struct RangeCase {
        float set;
        float read;
    };
    for (const RangeCase& c : {RangeCase{-1, 40}, RangeCase{90.5f, 40}, RangeCase{0, 0}, RangeCase{90, 90}}) {
        t.SetVerticalDownCutDegreeRange(40);
        t.SetVerticalDownCutDegreeRange(c.set);
        EXPECT_EQ(t.VerticalDownCutDegreeRange(), c.read) << c.set;
    }
    for (const RangeCase& c : {RangeCase{0, 0.01f}, RangeCase{-2, 0.01f}, RangeCase{0.001f, 0.001f}, RangeCase{3, 3}}) {
        t.SetPointScaleHorizontal(c.set);
        t.SetPointScaleVertical(c.set);
        EXPECT_EQ(t.PointScaleHorizontal(), c.read) << c.set;
        EXPECT_EQ(t.PointScaleVertical(), c.read) << c.set;
    }
}

TEST(SwipeAxis, FingersAggregateAsTheGreatestPositivePlusTheMostNegative)
{
    struct Case {
        float a; // finger values, in 1/128 steps
        float b;
        float c;
        float sum;
    };
    const Case cases[] = {
        {0.75f, -0.25f, 0, 0.5f}, // opposite fingers cancel
        {0.75f, 0.25f, 0, 0.75f}, {-0.75f, -0.25f, 0, -0.75f}, {0.5f, -0.25f, -0.75f, -0.25f}, {0, -0.25f, 0, -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
        Rig rig;
        engine::Input::SetMultiTouchEnabled(true);
        TouchScript script;
        const float values[] = {c.a, c.b, c.c};
        for (int i = 0; i < 3; ++i) {
            const Vector2 start{300.0f + 400.0f * static_cast<float>(i), 300.0f};
            script.Finger(i).Down(1, start).MoveTo(2, start + Vector2{128.0f * values[i], 128.0f * values[i]});
        }
        TouchPlayer player(rig.eng, script);
        player.StepTo(2);
        EXPECT_FLOAT_EQ(rig.tracker->Horizontal(), c.sum);
        EXPECT_FLOAT_EQ(rig.tracker->Vertical(), c.sum);
        EXPECT_FLOAT_EQ(rig.tracker->HorizontalDirect(), c.sum);
    }
}

// ---------------------------------------------------------------------------
// Flicks
// ---------------------------------------------------------------------------

TEST(Flick, AQuickStrokeFlicksUntilItsStartLeavesTheWindow)
{
    Rig rig;
    TouchScript script;
    // 150 units in 0.1 s: 25 per frame over frames 2..7, then still.
    script.Finger(0).Down(1, {0, 500}).GlideTo(7, {150, 500});
    TouchPlayer player(rig.eng, script);

    player.StepTo(30, [&](int frame) {
        const Dir flick = rig.tracker->FlickHorizontal();
        if (frame == 13) {
            return; // the stroke's first pair lies exactly 0.2 s back: float rounding decides
        }
        // Right once more than 128 units are covered, and while the stroke's
        // start is less than 0.2 s back.
        const Dir expected = frame >= 7 && frame <= 12 ? Dir::Right : Dir::None;
        EXPECT_EQ(flick, expected) << "frame " << frame << ": " << Name(flick);
        EXPECT_EQ(rig.tracker->FlickVertical(), Dir::None);
    });
}

TEST(Flick, ASlowStrokeOfTheSameLengthNeverFlicks)
{
    Rig rig;
    TouchScript script;
    // 150 units over 0.5 s: only the last 0.2 s (about 60 units) count.
    script.Finger(0).Down(1, {0, 500}).GlideTo(31, {150, 500});
    TouchPlayer player(rig.eng, script);
    player.StepTo(45, [&](int frame) { EXPECT_EQ(rig.tracker->FlickHorizontal(), Dir::None) << "frame " << frame; });
}

TEST(Flick, TheDistanceMustExceedTheThreshold)
{
    struct Case {
        Vector2 stroke; // over four frames
        Dir horizontal;
        Dir vertical;
    };
    const Case cases[] = {
        {{128, 0}, Dir::None, Dir::None}, // exactly the horizontal threshold
        {{129, 0}, Dir::Right, Dir::None}, {{-129, 0}, Dir::Left, Dir::None},
        {{0, 96}, Dir::None, Dir::None}, // exactly the vertical threshold
        {{0, 97}, Dir::None, Dir::Up},     {{0, -97}, Dir::None, Dir::Down},
        {{-200, 100}, Dir::Left, Dir::Up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stroke " << c.stroke.x << "," << c.stroke.y);
        Rig rig;
        TouchScript script;
        script.Finger(0).Down(1, {500, 500}).GlideTo(5, Vector2{500, 500} + c.stroke);
        TouchPlayer player(rig.eng, script);
        player.StepTo(5);
        EXPECT_EQ(rig.tracker->FlickHorizontal(), c.horizontal) << Name(rig.tracker->FlickHorizontal());
        EXPECT_EQ(rig.tracker->FlickVertical(), c.vertical) << Name(rig.tracker->FlickVertical());
        EXPECT_EQ(rig.Slot(0).m_FlickHorizontal, c.horizontal);
    }
}

TEST(Flick, TheDistanceIsScaledToTheReferenceScreen)
{
    struct Case {
        bool useScale;
        float stroke;
        Dir expected;
    };
    // On a 960 x 540 screen a raw pixel is two reference units.
    const Case cases[] = {
        {true, 64, Dir::None}, {true, 64.5f, Dir::Right}, {false, 64.5f, Dir::None}, {false, 129, Dir::Right}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.useScale ? "scaled " : "raw ") << c.stroke);
        Rig rig(960, 540);
        rig.tracker->SetUseScale(c.useScale);
        TouchScript script;
        script.Finger(0).Down(1, {100, 100}).GlideTo(3, {100 + c.stroke, 100});
        TouchPlayer player(rig.eng, script);
        player.StepTo(3);
        EXPECT_EQ(rig.tracker->FlickHorizontal(), c.expected) << Name(rig.tracker->FlickHorizontal());
    }
}

TEST(Flick, WindowsCountSamplesStrictlyYoungerThanTheirLength)
{
    // A jump of 200 units on frame 2, then stillness; each window is 8 frames.
    struct Case {
        const char* name;
        float flickWindow;
        float restWindow;
        int frame;
        Dir expected;
    };
    const Case cases[] = {
        // The flick window runs back from the frame time to the pair's older sample.
        {"jump just inside the flick window", Frames(8), 1.0f, 8, Dir::Right},
        {"jump exactly at the flick window", Frames(8), 1.0f, 9, Dir::None},
        // The rest window runs back from the newest sample.
        {"jump just inside the rest window", 1.0f, Frames(8), 8, Dir::Right},
        {"jump exactly at the rest window", 1.0f, Frames(8), 9, Dir::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.tracker->SetCheckPastSecForFlickHorizontal(c.flickWindow);
        rig.tracker->SetCheckNotMovePastSec(c.restWindow);
        TouchScript script;
        script.Finger(0).Down(1, {0, 500}).MoveTo(2, {200, 500});
        TouchPlayer player(rig.eng, script, kExactFrame);
        player.StepTo(c.frame);
        EXPECT_EQ(rig.tracker->FlickHorizontal(), c.expected) << Name(rig.tracker->FlickHorizontal());
    }
}

TEST(Flick, MovesBelowTheZeroMoveThresholdCountAsRest)
{
    struct Case {
        float drift;
        Dir expected;
    };
    // 0.1f is exactly the threshold, so a difference of 0.1f counts as movement.
    const Case cases[] = {{0.1f, Dir::Right}, {0.09f, Dir::None}, {-0.1f, Dir::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drift);
        Rig rig;
        rig.tracker->SetCheckNotMovePastSec(Frames(8));
        rig.tracker->SetCheckPastSecForFlickHorizontal(1.0f);
        TouchScript script;
        // The jump leaves the rest window on frame 9, when the finger drifts.
        script.Finger(0).Down(1, {-200, 500}).MoveTo(2, {0, 500}).MoveTo(9, {c.drift, 500});
        TouchPlayer player(rig.eng, script, kExactFrame);
        player.StepTo(9);
        // A backward drift moves, but ends the run at once: nothing left to flick.
        EXPECT_EQ(rig.tracker->FlickHorizontal(), c.expected) << Name(rig.tracker->FlickHorizontal());
    }
}

TEST(Flick, AReversedStrokeIsMeasuredFromTheTurningPoint)
{
    struct Case {
        float down; // after 200 up
        Dir expected;
    };
    // From the stroke's start, 200 up and 120 down would leave 80 up: no flick
    // either way. From the turning point it is a flick down once past 96.
    const Case cases[] = {{90, Dir::None}, {96, Dir::None}, {120, Dir::Down}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.down);
        Rig rig;
        TouchScript script;
        script.Finger(0).Down(1, {500, 100}).GlideTo(5, {500, 300}).GlideTo(8, {500, 300 - c.down});
        TouchPlayer player(rig.eng, script);
        player.StepTo(5);
        ASSERT_EQ(rig.tracker->FlickVertical(), Dir::Up);
        player.StepTo(8);
        EXPECT_EQ(rig.tracker->FlickVertical(), c.expected) << Name(rig.tracker->FlickVertical());
    }
}

TEST(Flick, AFingerWithoutMovementOrHistoryHasNoFlick)
{
    Rig rig;
    TouchScript script;
    script.Finger(0).Down(1, {500, 500}).Up(1);
    TouchPlayer player(rig.eng, script);
    player.Step(); // a single sample
    EXPECT_EQ(rig.tracker->FlickHorizontal(), Dir::None);
    player.Step(); // lifted without a sample this frame
    EXPECT_EQ(rig.tracker->FlickHorizontal(), Dir::None);
    EXPECT_EQ(rig.tracker->FlickVertical(), Dir::None);
}

TEST(Flick, TheLaterStartedFingerDecidesBetweenDifferentFlicks)
{
    Rig rig;
    engine::Input::SetMultiTouchEnabled(true);
    TouchScript script;
    script.Finger(0).Down(1, {200, 300}).GlideTo(6, {400, 300});   // right
    script.Finger(1).Down(2, {1500, 700}).GlideTo(6, {1300, 700}); // left, started later
    TouchPlayer player(rig.eng, script);
    player.StepTo(6);
    ASSERT_EQ(rig.Slot(0).m_FlickHorizontal, Dir::Right);
    ASSERT_EQ(rig.Slot(1).m_FlickHorizontal, Dir::Left);
    EXPECT_EQ(rig.tracker->FlickHorizontal(), Dir::Left) << Name(rig.tracker->FlickHorizontal());
}

} // namespace swipe_test
