// Value swings, the flight to a target, and particle stop callbacks.
#include <gtest/gtest.h>

#include <cmath>

#include "core/particle_event.h"
#include "platform/os/random.h"
#include "platform/particles/particle_system.h"
#include "platform/ui/canvas_group.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/base_animation.h"
#include "ui/move_target.h"
#include "ui/util_partical_system.h"

namespace {

// Nothing in the game starts a swing; the test does.
class SwingingAlpha : public AlphaAnimation {
public:
    using BaseAnimation::StartAnimation;
    using BaseAnimation::StopAnimation;
};

// Holds one fading object for the swing tests, and the particle test borrows its engine. Frames
// last 0.125 s, a value that floats hold exactly, so sums of steps land on the bounds without
// rounding. The tests set a starting alpha, start the swing by hand and compare the alpha after a
// counted number of frames.
class ValueAnimationTest : public uitest::UiTest {
protected:
    ValueAnimationTest()
    {
        auto* o = engine::CreateObject("Fader");
        group = o->AddComponent<engine::ui::CanvasGroup>();
        swing = o->AddComponent<SwingingAlpha>();
        swing->m_CanvasGroup = group;
        // One frame passes before any test body, so a swing starts on components that have already
        // lived through a frame.
        eng.Step(0.125);
    }
    engine::ui::CanvasGroup* group = nullptr;
    SwingingAlpha* swing = nullptr;
};

TEST_F(ValueAnimationTest, SwingsBetweenTheBoundsWithoutBias)
{
    group->SetAlpha(0.5f);
    swing->StartAnimation(); // the first step runs at once
    EXPECT_FLOAT_EQ(group->Alpha(), 0.625f);
    // The immediate step counts as the first of four: 0.625, then 0.75, 0.875 and 1.0. That is why
    // the bound is reached 0.5 s in, after only three more frames.
    eng.StepFrames(3, 0.125);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f) << "0.5 s after the start";
    // The direction turns in the same frame that reaches the maximum, so the next frame already
    // goes down. Eight steps of 0.125 then cover the whole range.
    EXPECT_EQ(swing->m_Fade, BaseAnimation::Fade::OUT);
    eng.StepFrames(8, 0.125);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f) << "one second down";
    eng.Step(0.125);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.125f) << "and up again";
    EXPECT_TRUE(swing->IsAnimating());
}

TEST_F(ValueAnimationTest, ZeroDurationJumpsToTheBoundAndDoesNotRun)
{
    group->SetAlpha(0.3f);
    swing->m_ChangeDuration = 0.0f;
    swing->StartAnimation();
    // Checked without a step: the jump from 0.3 to the maximum happens inside StartAnimation.
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_FALSE(swing->IsAnimating());
}

TEST_F(ValueAnimationTest, DisablingLeavesTheBoundOfTheDirection)
{
    group->SetAlpha(0.5f);
    swing->StartAnimation();
    eng.Step(0.125);
    // The alpha stands at 0.75 here, 0.625 from the start and one more frame. Disabling while
    // rising completes the sweep to 1.0 within the call, so no half-faded value stays behind.
    swing->SetEnabled(false);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_FALSE(swing->IsAnimating());
}

TEST_F(ValueAnimationTest, BiasSlowsTheSweepIntoTheMaximum)
{
    swing->m_isBias = true;
    group->SetAlpha(0.0f);
    swing->StartAnimation();
    // The swing began at 0, so the value after the first step is also the size of that step. It is
    // compared with the seventh step; an even sweep would make both 0.125 and fail the strict
    // comparison.
    const float first = group->Alpha();
    eng.StepFrames(5, 0.125);
    const float before = group->Alpha();
    eng.Step(0.125);
    EXPECT_GT(first, group->Alpha() - before) << "steps shrink near the maximum";
}

// ---- MoveTarget ----------------------------------------------------------------------------

class MoveTargetTest : public uitest::UiTest {
protected:
    MoveTargetTest()
    {
        mover = engine::CreateObject("Point")->AddComponent<MoveTarget>();
        target = &engine::CreateObject("Target")->GetTransform();
        // The target lies 100 along x, so x reads as the percentage of the way covered and y shows
        // nothing but the sideways bulge.
        target->SetLocalPosition({100, 0, 0});
        eng.Step(0.125);
    }
    engine::Vector3 Pos() const { return mover->GetTransform().LocalPosition(); }
    MoveTarget* mover = nullptr;
    engine::Transform* target = nullptr;
    int arrivals = 0;
};

// sec 0, or a negative sec with m_MoveSec 0, and no target at all: the
// callback runs inside Shot.
TEST_F(MoveTargetTest, ImmediateEndings)
{
    struct Case {
        float moveSec;
        float sec;
        bool withTarget;
        engine::Vector3 expected;
    };
    const Case cases[] = {
        {1.0f, 0.0f, true, {100, 0, 0}},
        {0.0f, -1.0f, true, {100, 0, 0}},
        {1.0f, 1.0f, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        mover->GetTransform().SetLocalPosition({0, 0, 0});
        // The cases share one mover. Clearing the field keeps a target left by an earlier case
        // from standing in for the null one in the last case, where the mover must stay at the
        // origin.
        mover->m_TargetTrans.Reset();
        mover->m_MoveSec = c.moveSec;
        int calls = 0;
        mover->Shot(nullptr, c.withTarget ? target : nullptr, c.sec, 0.0f, QX::ZLUtil::EaseType::linear,
                    [&calls] { ++calls; });
        EXPECT_EQ(calls, 1) << c.sec;
        EXPECT_EQ(Pos(), c.expected);
        EXPECT_FALSE(mover->IsShot());
    }
}

TEST_F(MoveTargetTest, LandsOnTheFrameTheTimeIsReachedAndCallsOnce)
{
    mover->Shot(nullptr, target, 0.5f, 0.0f, QX::ZLUtil::EaseType::linear, [this] { ++arrivals; });
    eng.Step(0.125);
    // Shot itself does not advance a timed flight: one frame of 0.125 s out of 0.5 s gives a
    // quarter of the way. Two more frames make 0.375 s, still short of arrival, and the fourth
    // lands exactly on the target.
    EXPECT_FLOAT_EQ(Pos().x, 25.0f);
    EXPECT_FLOAT_EQ(Pos().y, 0.0f) << "curve length 0: straight";
    eng.StepFrames(2, 0.125);
    EXPECT_EQ(arrivals, 0);
    eng.Step(0.125);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(Pos(), (engine::Vector3{100, 0, 0}));
    // Further frames after landing make sure that the callback is not repeated.
    eng.StepFrames(4, 0.125);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(MoveTargetTest, BulgesSidewaysAndFacesItsMotion)
{
    // The bulge is random, so a fixed seed makes the run repeatable. The checks hold for either
    // side and for any size up to the curve length of 40.
    os::Random::Seed(7);
    mover->Shot(nullptr, target, 1.0f, 40.0f, QX::ZLUtil::EaseType::linear, [this] { ++arrivals; });
    const engine::Vector3 curve = mover->CurvePos();
    EXPECT_NEAR(curve.x, 0.0f, 1e-4f) << "at right angles to the way";
    EXPECT_LE(std::fabs(curve.y), 40.0f);
    eng.StepFrames(4, 0.125); // half way: the full bulge
    EXPECT_NEAR(Pos().x, 50.0f, 1e-3f);
    EXPECT_NEAR(Pos().y, curve.y, 1e-3f);
    // Facing the motion: up-right or down-right depending on the side.
    const float angle = mover->GetTransform().LocalEulerAngles().z;
    // Angles are read as 0 to 360, so a motion to the right and downwards shows up above 270 and
    // one to the right and upwards below 90.
    EXPECT_TRUE(angle > 270.0f || angle < 90.0f) << angle;
    eng.StepFrames(4, 0.125);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(Pos(), (engine::Vector3{100, 0, 0}));
}

// ---- particle stop callbacks ----------------------------------------------------------------

TEST_F(ValueAnimationTest, ParticleStopReachesTheCallbacks)
{
    auto* o = engine::CreateObject("Effect");
    auto* particles = o->AddComponent<engine::ParticleSystem>();
    particles->Main().duration = 0.25f;
    // Looping is switched on before ParticleEvent is added; otherwise the expectation below could
    // pass without the component doing anything.
    particles->Main().loop = true;
    auto* event = o->AddComponent<ParticleEvent>();
    EXPECT_FALSE(particles->Main().loop) << "ParticleEvent turns looping off";
    int eventCalls = 0;
    event->SetCallback([&] { ++eventCalls; });
    auto* watcher = engine::CreateObject("Watcher")->AddComponent<UtilParticalSystem>();
    // The watcher sits on another object and finds the system through this field, which must be
    // set before the next frame, when it hooks itself up.
    watcher->m_ParticleSystemTop = particles;
    int watchCalls = 0;
    eng.Step(0.125); // starts: stop action set, relay added
    ASSERT_NE(watcher->StopActionCallback(), nullptr);
    EXPECT_EQ(particles->Main().stopAction, engine::ParticleSystemStopAction::Callback);
    watcher->Setup([&] { ++watchCalls; }); // a later Setup still counts
    // Three frames add 0.375 s, more than the 0.25 s duration. With looping off the system stops
    // once, and that single stop must reach both the event's callback and the watcher's.
    eng.StepFrames(3, 0.125);
    EXPECT_EQ(particles->StopCount(), 1);
    EXPECT_EQ(eventCalls, 1);
    EXPECT_EQ(watchCalls, 1);
    EXPECT_TRUE(watcher->StopActionCallback()->IsStop());

    auto* bare = engine::CreateObject("Bare")->AddComponent<ParticleEvent>();
    bare->SetCallback([] {});
    EXPECT_FALSE(bare->HasCallback()) << "no particle system: the callback is not kept";
}

} // namespace
