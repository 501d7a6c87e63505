// What the runner's boxes touch: frontal hits and side bumps, the push-out
// to a free lane, life with a barrier, notes and special notes, tricks.
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/os/random.h"
#include "run/consumable.h"
#include "run/note.h"
#include "runner_fixture.h"

namespace {

using engine::Vector3;
using runtest::Press;
using runtest::RunnerFixture;

class RunnerContactsTest : public RunnerFixture {
protected:
    // A body animator with the parameters the runner drives here.
    engine::Animator* GiveAnimator()
    {
        auto* model = eng.CreateObject("Model", runner->CharacterOffset());
        auto* a = model->AddComponent<engine::Animator>();
        auto c = std::make_shared<engine::AnimatorController>("Body");
        c->AddTrigger("ChangeLane").AddFloat("MoveDirection").AddTrigger("Hit").AddTrigger("Dead");
        c->AddState({.name = "Run", .length = 1.0f, .loop = true});
        a->SetController(c);
        runner->SetCharacter(model);
        return a;
    }
};

TEST_F(RunnerContactsTest, AFrontalHitCostsALifeAndASideBumpCostsNothing)
{
    struct Case {
        const char* name;
        float blockX, blockAhead, blockLength;
        Press press; // made on the first frame
        int hit;     // published on the hit stream
        int life;
        const char* cue;
        float laneAfter; // where the push-out sends the runner
        float laneSpeed = 8.0f;
    };
    // Frontal means: at the last physics step the box was short of the
    // obstacle's near face and within its width. A lane change made in one
    // frame puts the box inside the width of an obstacle whose face is just
    // ahead; it came from the side, so it is a side bump.
    const Case cases[] = {
        {"into the middle lane's obstacle", 0.0f, 2.0f, 0.5f, Press::Slide, 1, 2, "Player_SE_ObstacleHit", 99.0f},
        {"sideways into an obstacle alongside", 1.0f, -2.0f, 6.0f, Press::Right, 0, 3, "Player_SE_LeftRightMoveWallHit",
         0.0f},
        {"sideways into the side of an obstacle just ahead", 1.0f, 0.2f, 2.0f, Press::Right, 0, 3,
         "Player_SE_LeftRightMoveWallHit", 0.0f, 60.0f},
        {"into an obstacle ahead in the lane changed to", 1.0f, 1.5f, 0.5f, Press::Right, 1, 2, "Player_SE_ObstacleHit",
         99.0f, 60.0f},
    };
    for (const Case& c : cases) {
        StartRunner(c.laneSpeed);
        std::string stateAtHit;
        runner->onHit.Subscribe([&](const int&) { stateAtHit = State(); });
        Block(c.blockX, c.blockAhead, {1.0f, 1.0f, c.blockLength});
        if (c.press == Press::Right) {
            Do(c.press);
        }
        ASSERT_TRUE(eng.StepUntil([this] { return !hits.empty(); }, 120)) << c.name;
        EXPECT_EQ(hits, std::vector<int>{c.hit}) << c.name;
        EXPECT_EQ(runner->Life, c.life) << c.name;
        EXPECT_TRUE(Played(std::string("In_Player_SE/") + c.cue)) << c.name;
        EXPECT_TRUE(Played("JA_Voice_Vesk_Run_Damage/Voice_Vesk_Run_Damage")) << c.name;
        // The hit is published before the switch; the hit state ends in the
        // frame's update.
        EXPECT_EQ(stateAtHit, "Run") << c.name;
        EXPECT_EQ(State(), "Run") << c.name;
        eng.StepFrames(2);
        EXPECT_EQ(State(), "Run") << c.name;
        if (c.laneAfter == 99.0f) {
            EXPECT_NE(runner->TargetLane(), c.blockX) << c.name; // off to a free lane
        } else {
            EXPECT_EQ(runner->TargetLane(), c.laneAfter) << c.name;
        }
    }
}

TEST_F(RunnerContactsTest, AFrontalHitAtTheLastLifeIsDeathWithoutAPushOut)
{
    StartRunner();
    runner->Life = 1;
    Block(0.0f, 2.0f);
    ASSERT_TRUE(eng.StepUntil([this] { return !hits.empty(); }, 120));
    EXPECT_EQ(runner->Life, 0);
    EXPECT_EQ(State(), "Death");
    eng.StepFrames(3);
    EXPECT_EQ(State(), "Death");
    EXPECT_EQ(runner->TargetLane(), 0.0f);
}

TEST_F(RunnerContactsTest, ThePushOutTakesTheNearestFreeLaneAndEquallyNearLanesAtRandom)
{
    StartRunner();
    auto* animator = GiveAnimator();
    struct Case {
        std::vector<float> blocked; // lane x of the obstacles at the runner
        float runnerX;
        const char* expect; // "-1", "1", "seeded" (by the draws) or "none"
    };
    const Case cases[] = {
        {{0.0f}, 0.3f, "1"},
        {{0.0f}, -0.3f, "-1"},
        {{0.0f}, 0.0f, "seeded"},
        {{-1.0f, 0.0f, 1.0f}, 0.0f, "none"},
    };
    bool sawLeft = false, sawRight = false;
    for (const Case& c : cases) {
        for (uint64_t seed = 1; seed <= (std::string(c.expect) == "seeded" ? 8u : 1u); ++seed) {
            std::vector<engine::SceneObject*> blocks;
            for (float x : c.blocked) {
                blocks.push_back(Block(x, -0.5f, {1.0f, 2.0f, 1.0f}));
            }
            runner->CharacterOffset()->SetLocalPosition({c.runnerX, 0.0f, 0.0f});
            engine::physics::Physics::SyncTransforms();
            os::Random::Seed(seed);
            const float left = os::Random::Value(), middle = os::Random::Value(), right = os::Random::Value();
            (void)middle;
            os::Random::Seed(seed);
            runner->AvoidObstacle(blocks.front()->GetComponent<engine::physics::BoxCollider>()->GetBounds());
            const std::string expect = c.expect;
            if (expect == "none") {
                EXPECT_EQ(runner->TargetLane(), 0.0f);
                EXPECT_TRUE(animator->IsTriggerSet("ChangeLane"));
                EXPECT_EQ(animator->GetFloat("MoveDirection"), -1.0f);
            } else {
                const float lane = expect == "seeded" ? (left < right ? -1.0f : 1.0f) : std::stof(expect);
                EXPECT_EQ(runner->TargetLane(), lane) << c.runnerX << " seed " << seed;
                // At once beside the obstacle (half the box, a margin, less
                // one frame's sideways step), never past the free lane.
                const float clear = std::min(0.5f + 0.25f + 0.05f - 8.0f / 60.0f, 1.0f);
                const float expectX = c.runnerX * lane > 0.0f ? std::max(std::fabs(c.runnerX), clear) : clear;
                EXPECT_NEAR(std::fabs(runner->CharacterOffset()->LocalPosition().x), expectX, 1e-5f);
                sawLeft |= expect == "seeded" && lane < 0.0f;
                sawRight |= expect == "seeded" && lane > 0.0f;
            }
            for (auto* b : blocks) {
                b->SetActive(false);
            }
            runner->CharacterOffset()->SetLocalPosition(Vector3::Zero());
            // Back to the middle lane for the next case.
            while (runner->TargetLane() != 0.0f) {
                runner->ChangeLane(runner->TargetLane() < 0.0f ? 1 : -1);
            }
        }
    }
    EXPECT_TRUE(sawLeft && sawRight) << "the seeds should pick both sides";
}

TEST_F(RunnerContactsTest, ABarrierAddsPipsThatFrontalHitsTakeFirst)
{
    StartRunner();
    auto* holder = eng.CreateObject("BarrierItem");
    auto* barrier = holder->AddComponent<Trell::Barrier>();
    barrier->life = 3;
    runner->UseConsumable(*barrier);
    EXPECT_EQ(runner->Life, 6);
    EXPECT_TRUE(barrier->IsActive().Value());
    EXPECT_FALSE(holder->ActiveSelf());
    // Walls across every lane: no push-out, so each is a frontal hit.
    const int lifeAfter[] = {5, 4, 3, 2};
    for (int i = 0; i < 4; ++i) {
        Block(0.0f, 3.0f, {3.5f, 1.0f, 0.5f});
        const size_t before = hits.size();
        ASSERT_TRUE(eng.StepUntil([&] { return hits.size() > before; }, 120)) << i;
        EXPECT_EQ(runner->Life, lifeAfter[i]) << i;
        eng.StepFrames(2);
        EXPECT_EQ(barrier->IsActive().Value(), i < 2) << i;
    }
    EXPECT_TRUE(Played("In_Item_01_SE/Item_SE_BarrierBreak"));
    EXPECT_TRUE(Played("In_Item_01_SE/Item_SE_PowerUp_Release"));
}

TEST_F(RunnerContactsTest, ASideBumpLeavesTheBarrierAndOnlyAFrontalHitTakesItsPip)
{
    StartRunner();
    auto* holder = eng.CreateObject("BarrierItem");
    auto* barrier = holder->AddComponent<Trell::Barrier>();
    barrier->life = 1;
    runner->UseConsumable(*barrier);
    ASSERT_EQ(runner->Life, 4);
    // Sideways into an obstacle alongside the next lane.
    Block(1.0f, -2.0f, {1.0f, 1.0f, 6.0f});
    Do(Press::Right);
    ASSERT_TRUE(eng.StepUntil([this] { return !hits.empty(); }, 120));
    EXPECT_EQ(hits, std::vector<int>{0});
    eng.StepFrames(2);
    EXPECT_EQ(runner->Life, 4);
    EXPECT_TRUE(barrier->IsActive().Value());
    EXPECT_FALSE(Played("In_Item_01_SE/Item_SE_BarrierBreak"));
    // Head on into a wall across every lane: the pip goes, and the barrier.
    eng.StepFrames(30);
    Block(0.0f, 3.0f, {3.5f, 1.0f, 0.5f});
    ASSERT_TRUE(eng.StepUntil([this] { return hits.size() > 1; }, 120));
    EXPECT_EQ(hits.back(), 1);
    eng.StepFrames(2);
    EXPECT_EQ(runner->Life, 3);
    EXPECT_FALSE(barrier->IsActive().Value());
    EXPECT_TRUE(Played("In_Item_01_SE/Item_SE_BarrierBreak"));
}

TEST_F(RunnerContactsTest, NotesCountAndLockedSpecialNotesStayOnTheTrack)
{
    StartRunner();
    auto note = [this](float ahead, bool special, bool locked) {
        auto* o = eng.CreateObject(special ? "PkNote" : "Note");
        o->SetLayer(CharacterInputController::Layer::Note);
        auto* c = o->AddComponent<engine::physics::BoxCollider>();
        c->SetIsTrigger(true);
        c->SetSize({0.5f, 0.5f, 0.5f});
        if (special) {
            o->AddComponent<Trell::PkNote>()->SetIsLock(locked);
        } else {
            o->AddComponent<Note>();
        }
        o->GetTransform().SetPosition(runner->GetTransform().Position() + Vector3(0.0f, 0.5f, ahead));
        return o;
    };
    auto* plain = note(2.0f, false, false);
    auto* locked = note(4.0f, true, true);
    auto* open = note(6.0f, true, false);
    eng.StepFrames(120);
    EXPECT_EQ(runner->Note, 1 + 10);
    EXPECT_FALSE(plain->ActiveSelf());
    EXPECT_TRUE(locked->ActiveSelf());
    EXPECT_FALSE(open->ActiveSelf());
    EXPECT_TRUE(Played("In_Item_Note_SE/Item_SE_Note_Get"));
    EXPECT_TRUE(Played("In_Item_Note_SE/Item_SE_PKNote_Get"));
}

TEST_F(RunnerContactsTest, TheFirstParkourMoveOnAnObstacleIsATrickAndLaterOnesAreNot)
{
    StartRunner();
    auto* obstacle = eng.CreateObject("Obstacle");
    auto* o = obstacle->AddComponent<Obstacle>();
    Zone(CharacterInputController::Layer::Roll, 0.0f, 1.0f, 3.0f, obstacle);
    ASSERT_TRUE(eng.StepUntil([this] { return runner->CanRoll(); }, 60));
    Do(Press::Slide);
    EXPECT_EQ(State(), "Roll");
    EXPECT_EQ(runner->Trick, 1);
    EXPECT_EQ(tricks, std::vector<int>{1});
    EXPECT_EQ(o->TrickCount(), 1);
    ASSERT_TRUE(eng.StepUntil([this] { return State() == "Run"; }, 600));
    // A second zone of the same obstacle.
    Zone(CharacterInputController::Layer::Roll, 0.0f, 1.0f, 3.0f, obstacle);
    ASSERT_TRUE(eng.StepUntil([this] { return runner->CanRoll(); }, 60));
    Do(Press::Slide);
    EXPECT_EQ(State(), "Roll");
    EXPECT_EQ(runner->Trick, 1);
    EXPECT_EQ(o->TrickCount(), 2);
    EXPECT_EQ(tricks, std::vector<int>{1});
}

} // namespace
