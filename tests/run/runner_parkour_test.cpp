// Parkour moves and power-ups on the track: the redirects into vault and
// roll, the wall run and the lane it returns to, the climb-up onto an
// obstacle met in the air, and the magnet's pull and restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "run/consumable.h"
#include "run/note.h"
#include "runner_fixture.h"

namespace {

using engine::Vector3;
using runtest::Press;
using runtest::RunnerFixture;

class RunnerParkourTest : public RunnerFixture {};

TEST_F(RunnerParkourTest, AJumpInAVaultZoneVaultsAndASlideInARollZoneRolls)
{
    struct Case {
        int layer;
        Press press;
        const char* state;
    };
    const Case cases[] = {
        {CharacterInputController::Layer::Vault, Press::Jump, "Vault"},
        {CharacterInputController::Layer::Roll, Press::Slide, "Roll"},
        {CharacterInputController::Layer::Vault, Press::Slide, "Slide"},
        {CharacterInputController::Layer::Roll, Press::Jump, "Jump"},
    };
    for (const Case& c : cases) {
        StartRunner();
        Zone(c.layer, 0.0f, 1.0f, 4.0f);
        ASSERT_TRUE(eng.StepUntil([this] { return runner->CanVault() || runner->CanRoll(); }, 60));
        EXPECT_TRUE(Played("In_Player_SE/Player_SE_PK_Announce"));
        Do(c.press);
        EXPECT_EQ(State(), c.state) << c.layer;
    }
}

TEST_F(RunnerParkourTest, AVaultWhoseMatchPointIsBehindPlaysFiveTimesFasterAndLastsAtLeastEightUnits)
{
    StartRunner();
    track->m_Acceleration = 0.0f;
    track->SetSpeedForTesting(5.0f);
    eng.Step();
    auto* model = eng.CreateObject("Model", runner->CharacterOffset());
    auto* animator = model->AddComponent<engine::Animator>();
    auto body = std::make_shared<engine::AnimatorController>("Body");
    body->AddFloat("VaultSpeed").AddBool("Vault").AddBool("Run");
    body->AddState({.name = "Run", .length = 1.0f, .loop = true});
    animator->SetController(body);
    runner->SetCharacter(model);
    // The zone starts half a unit ahead: its match point (1 before its
    // origin) is behind the runner, so it counts as 0.1 ahead.
    Zone(CharacterInputController::Layer::Vault, 0.0f, 0.5f, 4.0f);
    ASSERT_TRUE(eng.StepUntil([this] { return runner->CanVault(); }, 60));
    Do(Press::Jump);
    ASSERT_EQ(State(), "Vault");
    EXPECT_FLOAT_EQ(animator->GetFloat("VaultSpeed"), 5.0f);
    EXPECT_FLOAT_EQ(runner->vaultState.distanceCorrection, -2.0f);
    const float from = track->worldDistance();
    ASSERT_TRUE(eng.StepUntil([this] { return State() != "Vault"; }, 600));
    EXPECT_NEAR(track->worldDistance() - from, 8.0f, 5.0f / 60.0f + 1e-3f);
}

TEST_F(RunnerParkourTest, LeavingAWallRunReturnsToTheOuterLaneWhateverTheWallOffset)
{
    struct Case {
        Press out, back;
        float wallOffsetX;
        float wallLane;
        float returnLane;
    };
    const Case cases[] = {
        {Press::Right, Press::Left, 0.5f, 1.5f, 1.0f},
        {Press::Right, Press::Left, 1.0f, 2.0f, 1.0f}, // truncating 2 would keep the runner on the wall
        {Press::Right, Press::Left, 2.0f, 3.0f, 1.0f},
        {Press::Left, Press::Right, 1.0f, -2.0f, -1.0f},
    };
    for (const Case& c : cases) {
        StartRunner();
        runner->wallRunState.wallRunOffset.x = c.wallOffsetX;
        const float side = c.out == Press::Right ? 1.0f : -1.0f;
        Do(c.out);
        eng.StepFrames(20);
        ASSERT_FLOAT_EQ(X(), side);
        Zone(CharacterInputController::Layer::WallRun, side * 1.5f, 0.0f, 40.0f, nullptr, 0.6f);
        ASSERT_TRUE(eng.StepUntil([this] { return runner->CanWallRun(); }, 60));
        Do(c.out);
        ASSERT_EQ(State(), "WallRun") << c.wallOffsetX;
        EXPECT_FLOAT_EQ(runner->TargetLane(), c.wallLane) << c.wallOffsetX;
        EXPECT_EQ(runner->Trick, 1);
        eng.StepFrames(10);
        Do(c.back);
        // Off the wall: up there the runner falls back to the track.
        EXPECT_EQ(State(), "Jump") << c.wallOffsetX;
        EXPECT_FLOAT_EQ(runner->TargetLane(), c.returnLane) << c.wallOffsetX;
        eng.StepFrames(60);
        EXPECT_EQ(State(), "Run") << c.wallOffsetX;
        EXPECT_FLOAT_EQ(X(), c.returnLane) << c.wallOffsetX;
    }
}

TEST_F(RunnerParkourTest, LeavingTheWallRunZoneEndsTheWallRunInTheSameFrame)
{
    StartRunner();
    Do(Press::Right);
    eng.StepFrames(20);
    auto* zone = Zone(CharacterInputController::Layer::WallRun, 1.5f, 0.0f, 40.0f, nullptr, 0.6f);
    ASSERT_TRUE(eng.StepUntil([this] { return runner->CanWallRun(); }, 60));
    Do(Press::Right);
    ASSERT_EQ(State(), "WallRun");
    eng.StepFrames(5);
    // Moved away: the exit comes with the next physics step, and the wall
    // run ends in that frame's update.
    zone->GetTransform().SetPosition({100.0f, 0.0f, 0.0f});
    eng.Step();
    EXPECT_FALSE(runner->CanWallRun());
    EXPECT_NE(State(), "WallRun");
    EXPECT_FLOAT_EQ(runner->TargetLane(), 1.0f);
}

TEST_F(RunnerParkourTest, ASlideOnAWallAtTheRunnersOwnGroundLandsAndRunsOn)
{
    StartRunner();
    Do(Press::Right);
    eng.StepFrames(20);
    // The zone stands on the track, at the runner's own ground.
    Zone(CharacterInputController::Layer::WallRun, 1.5f, 0.0f, 40.0f, nullptr, 0.6f);
    ASSERT_TRUE(eng.StepUntil([this] { return runner->CanWallRun(); }, 60));
    Do(Press::Right);
    ASSERT_EQ(State(), "WallRun");
    eng.StepFrames(10);
    ASSERT_FLOAT_EQ(Y(), 1.5f); // up on the wall
    Do(Press::Slide);
    EXPECT_EQ(State(), "Run");
    EXPECT_FLOAT_EQ(Y(), 0.0f);
    EXPECT_FLOAT_EQ(runner->TargetLane(), 1.0f);
    // It runs on from the ground: no fall from the wall's height follows.
    std::vector<std::string> states;
    for (int i = 0; i < 30; ++i) {
        eng.Step();
        states.push_back(State());
        EXPECT_FLOAT_EQ(Y(), 0.0f) << i;
    }
    EXPECT_EQ(std::count(states.begin(), states.end(), "Jump"), 0);
}

TEST_F(RunnerParkourTest, AJumpIntoAnObstacleClimbsOntoItsTopWithoutATrick)
{
    StartRunner();
    track->m_Acceleration = 0.0f;
    // The climb's clip; its speed follows "ClimbUpSpeed", so the match phase
    // ends as the runner reaches the obstacle.
    auto* model = eng.CreateObject("Model", runner->CharacterOffset());
    auto* animator = model->AddComponent<engine::Animator>();
    auto body = std::make_shared<engine::AnimatorController>("Body");
    body->AddBool("ClimbUp").AddFloat("ClimbUpSpeed");
    body->AddState({.name = "Run", .length = 1.0f, .loop = true})
        .AddState({.name = "ClimbUp", .length = 1.0f, .speedParameter = "ClimbUpSpeed"})
        .AddTransition({.from = std::string(engine::AnimatorController::kAnyState),
                        .to = "ClimbUp",
                        .conditions = {engine::AnimatorCondition::Bool("ClimbUp", true)},
                        .canTransitionToSelf = false})
        .AddTransition(
            {.from = "ClimbUp", .to = "Run", .conditions = {engine::AnimatorCondition::Bool("ClimbUp", false)}});
    animator->SetController(body);
    runner->SetCharacter(model);
    // Met low in the jump, little more than a unit ahead.
    Block(0.0f, 1.6f, {1.0f, 1.0f, 20.0f});
    Do(Press::Jump);
    ASSERT_TRUE(eng.StepUntil([this] { return State() == "ClimbUp"; }, 60));
    EXPECT_NEAR(runner->climbUpState.climbUpTarget.y, 1.0f, 1e-5f);
    EXPECT_TRUE(Played("In_Player_SE/Player_SE_PK_Action"));
    // Up at the top once the match phase is over (normalised time 0.2),
    // and no jump before 0.6 of the clip.
    ASSERT_TRUE(eng.StepUntil([&] { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime >= 0.2f; }, 60));
    eng.Step();
    EXPECT_GE(Y(), 1.0f);
    Do(Press::Jump);
    EXPECT_EQ(State(), "ClimbUp");
    EXPECT_EQ(runner->Trick, 0);
}

TEST_F(RunnerParkourTest, TheMagnetPullsNotesByTheirDistanceAheadAndASecondMagnetRestartsIt)
{
    StartRunner();
    track->m_Acceleration = 0.0f;
    const Vector3 target = runner->CharacterOffset()->Position();
    auto note = [this](Vector3 at, bool locked) {
        auto* o = eng.CreateObject("Note");
        o->SetLayer(CharacterInputController::Layer::Note);
        auto* c = o->AddComponent<engine::physics::BoxCollider>();
        c->SetIsTrigger(true);
        c->SetSize({0.5f, 0.5f, 0.5f});
        if (locked) {
            o->AddComponent<Trell::PkNote>();
        } else {
            o->AddComponent<Note>();
        }
        o->GetTransform().SetPosition(at);
        return o;
    };
    auto* ahead = note(target + Vector3(2.0f, 1.0f, 3.0f), false);
    auto* behind = note(target + Vector3(-2.0f, 0.0f, -1.0f), false);
    auto* locked = note(target + Vector3(2.0f, 0.0f, 1.0f), true);
    engine::physics::Physics::SyncTransforms();
    auto* first = eng.CreateObject("Magnet")->AddComponent<Trell::Magnet>();
    runner->UseConsumable(*first);
    // The first tick runs at once: a tenth of the way for the note 3 ahead,
    // all the way for the one behind, nothing for a locked special note.
    EXPECT_NEAR(ahead->GetTransform().Position().x, target.x + 1.8f, 1e-4f);
    EXPECT_NEAR(ahead->GetTransform().Position().z, target.z + 2.7f, 1e-4f);
    EXPECT_NEAR(behind->GetTransform().Position().x, target.x, 1e-4f);
    EXPECT_NEAR(locked->GetTransform().Position().x, target.x + 2.0f, 1e-6f);
    auto& timer = *runner->Powerups().magnet;
    EXPECT_TRUE(timer.active.Value());
    eng.StepFrames(600); // 10 s
    auto* second = eng.CreateObject("Magnet")->AddComponent<Trell::Magnet>();
    runner->UseConsumable(*second);
    eng.StepFrames(14 * 60);
    EXPECT_TRUE(timer.active.Value()) << "24 s after the first, 14 s after the second";
    eng.StepFrames(2 * 60);
    EXPECT_FALSE(timer.active.Value());
    EXPECT_TRUE(Played("In_Item_01_SE/Item_SE_PowerUp_Release"));
}

} // namespace
