// Authored clip data: root motion reported per update through the callback,
// bone heights sampled at the state's normalised time, and the spring-bone
// stand-in's pause.
#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "platform/animation/spring_bone.h"

namespace {

using animationtest::AnimatorFixture;
using animationtest::kFrame;
using engine::Vector3;

// Puts a two-state "Runner" controller on the fixture's animator and sums the root motion it
// reports, so a test can compare a running total with the authored curve.
class AnimatorClipDataTest : public AnimatorFixture {
protected:
    void SetUp() override
    {
        auto c = std::make_shared<engine::AnimatorController>("Runner");
        // Run comes first and has no curves, so a test that wants root motion or bone heights has
        // to play Vault by name.
        c->AddState({.name = "Run", .length = 1.0f, .loop = true})
            .AddState({.name = "Vault",
                       .length = 1.0f,
                       .rootMotion = {{0.0f, {0, 0, 0}}, {0.5f, {0, 1, 2}}, {1.0f, {0, 0, 4}}},
                       .boneHeights = {{"LeftHand", {{0.0f, 1.0f}, {1.0f, 2.0f}}}}});
        animator->SetController(c);
        // DeltaPosition is read inside the callback and covers one update, so the deltas have to
        // be added up to give the distance moved.
        animator->SetRootMotionCallback([this] {
            ++calls;
            moved = moved + animator->DeltaPosition();
        });
    }
    int calls = 0;
    Vector3 moved;
};

TEST_F(AnimatorClipDataTest, RootMotionFollowsTheAuthoredCurveAndStopsAtTheEndOfAPass)
{
    animator->Play("Vault", 0, 0.0f);
    struct Case {
        int frames;     // updates of kFrame seconds so far
        Vector3 moved;  // summed root motion
        float leftHand; // bone height now
    };
    // The rows are running totals. After 2 frames the time is 0.25, halfway to the key at 0.5:
    // motion (0, 0.5, 1) and hand height 1 + 0.25 = 1.25. By frame 8, y has come back down to 0.
    const Case cases[] = {
        {2, {0, 0.5f, 1.0f}, 1.25f},
        {4, {0, 1.0f, 2.0f}, 1.5f},
        {8, {0, 0.0f, 4.0f}, 2.0f},
        {12, {0, 0.0f, 4.0f}, 2.0f}, // held at the end: no more motion
    };
    // Kept across rows, so the row for 12 frames adds just the four updates after frame 8.
    int done = 0;
    for (const Case& c : cases) {
        for (; done < c.frames; ++done) {
            animator->Update(static_cast<float>(kFrame));
        }
        EXPECT_NEAR(moved.y, c.moved.y, 1e-5f) << c.frames;
        EXPECT_NEAR(moved.z, c.moved.z, 1e-5f) << c.frames;
        EXPECT_NEAR(animator->GetBoneHeight("LeftHand"), c.leftHand, 1e-5f) << c.frames;
    }
    // The callback also ran on the four updates past the end, where there was no motion to report.
    EXPECT_EQ(calls, 12);
    // A bone for which the state has no keys reads as 0.
    EXPECT_EQ(animator->GetBoneHeight("RightHand"), 0.0f);
}

TEST_F(AnimatorClipDataTest, PlayingAtANormalisedTimeMovesFromThereAndSpeedScalesTheStep)
{
    animator->Play("Vault", 0, 0.5f);
    animator->SetSpeed(2.0f);
    // 1/8 s at speed 2 is a step of 0.25, from 0.5 to 0.75. The curve goes from (0, 1, 2) to (0,
    // 0.5, 3), hence the deltas of -0.5 and 1 below.
    animator->Update(static_cast<float>(kFrame));
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-6f);
    // The reported length is the authored one; speed does not shorten it.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).length, 1.0f, 1e-6f);
    EXPECT_NEAR(moved.y, -0.5f, 1e-5f);
    EXPECT_NEAR(moved.z, 1.0f, 1e-5f);
}

TEST_F(AnimatorClipDataTest, AStateWithoutCurvesHasNoRootMotion)
{
    animator->Play("Run", 0, 0.0f);
    animator->Update(static_cast<float>(kFrame));
    EXPECT_EQ(moved, Vector3::Zero());
    // The callback still runs once per update when the state has no curve.
    EXPECT_EQ(calls, 1);
}

TEST(AnimatorSpeedParameterTest, AStatePlaysAtItsSpeedParametersValue)
{
    engine::Engine eng;
    eng.CreateScene("S");
    auto* animator = eng.CreateObject("Body")->AddComponent<engine::Animator>();
    auto c = std::make_shared<engine::AnimatorController>("Body");
    c->AddFloat("ClimbSpeed", 1.0f).AddState({.name = "Climb", .length = 1.0f, .speedParameter = "ClimbSpeed"});
    animator->SetController(c);
    animator->Play("Climb", 0, 0.0f);
    struct Step {
        float speed;
        float time; // normalised time after a further 1/8 s
    };
    // One animator runs through the steps, so the times add up: 0.125, then 4 x 0.125 more gives
    // 0.625, then speed 0 adds nothing.
    for (const Step s : {Step{1.0f, 0.125f}, Step{4.0f, 0.625f}, Step{0.0f, 0.625f}}) {
        animator->SetFloat("ClimbSpeed", s.speed);
        animator->Update(static_cast<float>(kFrame));
        EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, s.time, 1e-6f) << s.speed;
    }
}

TEST(SpringBoneTest, PauseAndResume)
{
    engine::Engine eng;
    eng.CreateScene("S");
    auto* spring = eng.CreateObject("Hair")->AddComponent<engine::SpringBoneManager>();
    EXPECT_FALSE(spring->IsPaused());
    spring->Pause();
    EXPECT_TRUE(spring->IsPaused());
    spring->Resume();
    EXPECT_FALSE(spring->IsPaused());
}

} // namespace
