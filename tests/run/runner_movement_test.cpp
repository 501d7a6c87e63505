// The runner's movement: lanes, jumps, fast fall, slide, falling off an
// edge, and a paused frame.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/time.h"
#include "runner_fixture.h"

namespace {

using runtest::Press;
using runtest::RunnerFixture;

class RunnerMovementTest : public RunnerFixture {};

TEST_F(RunnerMovementTest, LaneChangesStopAtTheEdgesAndASwipeDuringAChangeIsDropped)
{
    struct Case {
        const char* name;
        std::vector<Press> swipes; // one frame each, back to back
        float target;              // lane the runner heads for
        // Counts the accepted changes: a dropped swipe must not sound either.
        int moveCues;
    };
    const Case cases[] = {
        {"one left", {Press::Left}, -1.0f, 1},
        {"one right", {Press::Right}, 1.0f, 1},
        // The second swipe comes while the first change is under way.
        {"two lefts at once", {Press::Left, Press::Left}, -1.0f, 1},
        {"left then right at once", {Press::Left, Press::Right}, -1.0f, 1},
    };
    for (const Case& c : cases) {
        StartRunner();
        // At the default 8 units/s a frame moves the runner 8/60, about 0.13, so a lane of width 1
        // takes 8 frames. A swipe in the second frame therefore falls well inside the first
        // change.
        for (Press p : c.swipes) {
            Do(p);
        }
        EXPECT_EQ(runner->TargetLane(), c.target) << c.name;
        int moves = 0;
        for (const auto& cue : cues) {
            // Counted by hand because Played only tells whether a cue occurred at all, and a
            // second one would go unnoticed.
            moves += cue == "In_Player_SE/Player_SE_LeftRightMove" ? 1 : 0;
        }
        EXPECT_EQ(moves, c.moveCues) << c.name;
        eng.StepFrames(30);
        EXPECT_FLOAT_EQ(X(), c.target) << c.name;
    }
}

TEST_F(RunnerMovementTest, AtTheEdgeASwipeOutwardChangesNothing)
{
    StartRunner();
    Do(Press::Left);
    eng.StepFrames(30);
    ASSERT_FLOAT_EQ(X(), -1.0f);
    // Drops the cue of the first change, which would otherwise make the Played check below find a
    // move.
    cues.clear();
    Do(Press::Left);
    EXPECT_EQ(runner->TargetLane(), -1.0f);
    EXPECT_FALSE(Played("Player_SE_LeftRightMove"));
    // Once the change has arrived, the next swipe is honoured.
    Do(Press::Right);
    EXPECT_EQ(runner->TargetLane(), 0.0f);
}

TEST_F(RunnerMovementTest, TheJumpArcFollowsHeightAndDurationAndTheBigJumpDoublesTheHeight)
{
    struct Case {
        float multiplier;
        // The speed varies to show that the arc in time stays the same: height and duration do not
        // depend on the ratio.
        float speed; // the track's speed: 5 is ratio 0, 10 ratio 1
        float apex;
        float apexTime;
    };
    const Case cases[] = {
        {1.0f, 5.0f, 1.5f, 0.35f},
        {1.0f, 10.0f, 1.5f, 0.35f},
        {2.0f, 5.0f, 3.0f, 0.35f * std::sqrt(2.0f)},
    };
    StartRunner();
    for (const Case& c : cases) {
        track->SetSpeedForTesting(c.speed);
        runner->SetJumpMultiplier(c.multiplier);
        float g = 0.0f, v = 0.0f;
        runner->jumpState.CalculateGravity(g, v);
        // With launch speed v and gravity g the apex comes at v / -g and is v * v / (-2 * g) high.
        // For 1.5 and 0.35 s, g is -2 * 1.5 / 0.35^2 = -24.49 and v is 8.571. Twice the height
        // takes sqrt(2) times as long, which means that gravity is unchanged and only v grows.
        EXPECT_NEAR(v / -g, c.apexTime, 1e-5f) << c.multiplier;
        EXPECT_NEAR(v * v / (-2.0f * g), c.apex, 1e-4f) << c.multiplier;
    }
    runner->SetJumpMultiplier(1.0f);
}

TEST_F(RunnerMovementTest, AJumpReachesItsApexAfterTwentyOneFramesAndLandsAfterFortyTwo)
{
    StartRunner();
    Do(Press::Jump);
    EXPECT_EQ(State(), "Jump");
    EXPECT_TRUE(Played("In_Player_SE/Player_SE_Jump"));
    eng.StepFrames(20); // 21 frames of 1/60 s: 0.35 s
    // The tolerance is tight on purpose: adding velocity times frame time without the gravity term
    // would end about 0.07 too high after 21 frames.
    EXPECT_NEAR(Y(), 1.5f, 1e-3f);
    // No second jump in the air.
    Do(Press::Jump);
    EXPECT_EQ(State(), "Jump");
    // Down at 0.7 s, within a frame of float rounding.
    eng.StepFrames(20);
    ASSERT_TRUE(eng.StepUntil([this] { return State() == "Run"; }, 2));
    // Exact equality, because landing has to put the runner on the ground height and not leave a
    // rest from the last step.
    EXPECT_EQ(Y(), 0.0f);
}

TEST_F(RunnerMovementTest, ABigJumpFromAnyStateStartsAFreshJumpWithItsOwnCue)
{
    StartRunner();
    Do(Press::Jump);
    eng.StepFrames(10);
    const float y = Y();
    runner->SetJumpMultiplier(2.0f);
    runner->ForceJump();
    runner->SetJumpMultiplier(1.0f);
    // Checked before the next step, so the cue has to come from within ForceJump itself.
    EXPECT_TRUE(Played("Player_SE_BigJump"));
    EXPECT_GT(runner->VerticalVelocity(), 0.0f);
    eng.Step();
    EXPECT_GT(Y(), y);
}

TEST_F(RunnerMovementTest, ASlideInTheAirFallsFastAndLandsInASlide)
{
    StartRunner();
    Do(Press::Jump);
    eng.StepFrames(10);
    Do(Press::Slide);
    EXPECT_EQ(State(), "FastFall");
    // The fast fall starts at -30, and the same frame already adds one step of normal gravity,
    // 24.4898 / 60 = 0.408, giving about -30.41.
    EXPECT_NEAR(runner->VerticalVelocity(), -30.0f - 24.4898f / 60.0f, 1e-2f);
    // After 11 frames the runner is about 1.16 up, which takes some three frames at 30 units/s;
    // the slide that follows is still running after ten.
    eng.StepFrames(10);
    EXPECT_EQ(State(), "Slide");
    EXPECT_EQ(Y(), 0.0f);
}

TEST_F(RunnerMovementTest, ASlideLastsTenUnitsAtTheLowestSpeedAndTwentyAtTheHighest)
{
    struct Case {
        float speed;
        float distance;
    };
    for (const Case c : {Case{5.0f, 10.0f}, Case{10.0f, 20.0f}}) {
        StartRunner();
        // Without acceleration the speed and its ratio stay fixed through the slide, so the
        // distance belongs to one speed only.
        track->m_Acceleration = 0.0f;
        track->SetSpeedForTesting(c.speed);
        eng.Step(); // the ratio follows the speed
        Do(Press::Slide);
        ASSERT_EQ(State(), "Slide");
        // Read after the frame of the press, so the count starts with the slide already under way.
        // Both cases last about 2 s, 120 frames, far below the limit of 600.
        const float from = track->worldDistance();
        ASSERT_TRUE(eng.StepUntil([this] { return State() != "Slide"; }, 600));
        // The last frame's step can overshoot by one frame of travel.
        EXPECT_NEAR(track->worldDistance() - from, c.distance, track->speed() / 60.0f + 1e-3f) << c.speed;
    }
}

TEST_F(RunnerMovementTest, RunningOffAnEdgeFallsWithoutAJump)
{
    StartRunner();
    // A long block the runner stands on, which then ends under it.
    auto* top = Block(0.0f, -1.0f, {1.0f, 1.0f, 30.0f});
    // The block reaches from 1 behind the runner to 29 ahead and is 1 high, so the runner is
    // lifted onto its top by hand; the step then lets the ground height follow.
    runner->CharacterOffset()->SetLocalPosition({0.0f, 1.0f, 0.0f});
    eng.Step();
    EXPECT_EQ(runner->GroundY(), 1.0f);
    EXPECT_EQ(State(), "Run");
    cues.clear();
    top->SetActive(false);
    Do(Press::Jump); // not grounded any more: the jump is ignored
    EXPECT_EQ(State(), "Jump");
    EXPECT_TRUE(runner->jumpState.freeFall);
    EXPECT_FALSE(Played("Player_SE_Jump"));
    // A fall has no launch speed: its first frame leaves the runner at the old height, and only
    // the next one moves it down.
    EXPECT_EQ(runner->VerticalVelocity(), 0.0f);
    EXPECT_EQ(Y(), 1.0f); // the fall starts from the edge's height
    eng.Step();
    EXPECT_LT(Y(), 1.0f);
    ASSERT_TRUE(eng.StepUntil([this] { return State() == "Run"; }, 120));
    EXPECT_EQ(Y(), 0.0f);
}

TEST_F(RunnerMovementTest, APausedFrameChangesNothing)
{
    StartRunner();
    Do(Press::Jump);
    const float y = Y();
    engine::Time::SetTimeScale(0.0f);
    // Do clears the press after its step, so a swipe made during the pause is not kept for later
    // frames.
    Do(Press::Left);
    EXPECT_EQ(Y(), y);
    EXPECT_EQ(runner->TargetLane(), 0.0f);
    // The time scale is global and would otherwise stay at 0 for whatever runs next. The EXPECTs
    // above do not end the test when they fail, so this line is still reached.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(RunnerMovementTest, AfterTheFinishTheRunnerFacesBackAtTheExactCourseEnd)
{
    StartRunner();
    Do(Press::Right);
    // Six frames at 8/60 make 0.8, so Finish is called between two lanes and has to drop the
    // unfinished change.
    eng.StepFrames(5);
    runner->Finish();
    EXPECT_EQ(State(), "Finish");
    EXPECT_EQ(runner->CharacterOffset()->LocalPosition(), engine::Vector3::Zero());
    EXPECT_NEAR(runner->CharacterOffset()->LocalEulerAngles().y, 180.0f, 1e-3f);
    EXPECT_EQ(runner->TargetLane(), 0.0f);
}

} // namespace

namespace {

using runtest::Press;
using runtest::RunnerFixture;

class RunnerRestartTest : public RunnerFixture {};

TEST_F(RunnerRestartTest, ARevivedBeginPutsTheRunnerInTheMiddleLaneAndPublishesTheWarpOnce)
{
    struct Case {
        bool revived;
        size_t warps;
    };
    for (const Case c : {Case{true, 1u}, Case{false, 0u}}) {
        StartRunner();
        Do(Press::Right);
        Do(Press::Jump);
        // Leaves the runner off the middle and in the air, so that a reset to zero can be told
        // from doing nothing.
        eng.StepFrames(5);
        const engine::Vector3 before = runner->CharacterOffset()->LocalPosition();
        std::vector<engine::Vector3> warps;
        // Subscribed anew in each case, because StartRunner destroys the old runner along with its
        // streams.
        runner->onTargetObjectWarped.Subscribe(
            [&](const std::pair<engine::SceneObject*, engine::Vector3>& w) { warps.push_back(w.second); });
        runner->Begin(c.revived);
        EXPECT_EQ(State(), "Empty");
        EXPECT_FALSE(runner->IsRunning());
        // An ASSERT, since warps[0] is read below.
        ASSERT_EQ(warps.size(), c.warps) << c.revived;
        if (c.revived) {
            EXPECT_EQ(runner->CharacterOffset()->LocalPosition(), engine::Vector3::Zero());
            EXPECT_EQ(runner->TargetLane(), 0.0f);
            // The warp carries the displacement, not the new position: from (0.9, 1.1, 0) to zero
            // it is (-0.9, -1.1, 0).
            EXPECT_EQ(warps[0], before * -1.0f);
        } else {
            // A plain Begin stops the runner too, but leaves its offset where it was.
            EXPECT_EQ(runner->CharacterOffset()->LocalPosition(), before);
        }
    }
}

} // namespace
