// What the track tells others: the run camera's activation and warps, the
// clearing around the runner on a continue, special notes linked to their
// obstacle, and the signboards.
#include <gmock/gmock.h>

#include "platform/render/scene_render.h"
#include "run/goal.h"
#include "run/note.h"
#include "run/obstacle.h"
#include "track_fixture.h"

using runtest::Segment;
using runtest::Theme;

namespace {

// The tests mostly build a track through the fixture's Start, which returns once the start-up has
// ended, then call Begin, set a speed or step frames and read the outcome from the scene objects.
// The start-up test makes its own track, because it has to destroy it while InitializeAsync may
// still be running. The signboard test needs no track at all.
class TrackEventsTest : public runtest::TrackFixture {};

TEST_F(TrackEventsTest, TheRunCameraComesOnAfterFourSegmentsAndHearsEveryShift)
{
    auto* cameraObject = eng.CreateObject("RunCamera");
    auto* camera = cameraObject->AddComponent<engine::VirtualCamera>();
    cameraObject->SetActive(false);
    int spawnWhenActive = -1;
    // Start calls this after adding the manager and before InitializeAsync, so the camera is known
    // when the start-up begins. Zero acceleration keeps the speed at the value set later.
    configure = [&](Trell::TrackManager& t) {
        t.runCamera = camera;
        t.m_Acceleration = 0.0f;
    };
    // Start returns only after the start-up, too late to see when the camera came on. This system
    // looks on each rendered frame and keeps the first reading; -1 means none yet.
    auto watch = eng.AddSystem(engine::SystemPhase::Render, [&] {
        if (spawnWhenActive < 0 && cameraObject->ActiveSelf() && track != nullptr) {
            spawnWhenActive = track->segmentId().spawn;
        }
    });
    Start(Theme({Segment("T/Road100", 100)}));
    eng.RemoveSystem(watch);
    EXPECT_GE(spawnWhenActive, 4);
    EXPECT_TRUE(cameraObject->ActiveSelf());
    track->Begin(false);
    track->SetSpeedForTesting(10.0f);
    track->StartMove();
    // The distance runs from 2 to 202. Shifts fall just past 90 and 180, and a third would need
    // more than 270.
    eng.StepFrames(60 * 20); // 200 units: two shifts
    ASSERT_EQ(camera->Warps().size(), 2u);
    EXPECT_EQ(camera->Warps()[0].delta, engine::Vector3(0, 0, -90));
    EXPECT_EQ(camera->Warps()[0].target.Get(), &runner->GetSceneObject());
}

TEST_F(TrackEventsTest, AContinueClearsOnlyObstaclesInTheBoxAroundTheRunner)
{
    Start(Theme({Segment("T/Road100", 100)}));
    // The collider sits on a child while the Obstacle is on the root, so the clearing has to get
    // from the one to the other. The handle tests false once its object is destroyed, where a raw
    // pointer would dangle.
    auto obstacle = [&](const char* name, engine::Vector3 at, bool withObstacle) {
        auto* o = eng.CreateObject(name);
        o->SetLayer(9);
        o->GetTransform().SetPosition(at);
        auto* child = eng.CreateObject("Box", &o->GetTransform());
        child->SetLayer(9);
        child->AddComponent<engine::physics::BoxCollider>();
        if (withObstacle) {
            o->AddComponent<Obstacle>();
        }
        return engine::Handle<engine::SceneObject>(o);
    };
    const engine::Vector3 at = runner->GetTransform().Position();
    auto near = obstacle("Near", at + engine::Vector3(1, 0, 10), true);
    auto far = obstacle("Far", at + engine::Vector3(0, 0, 20), true);
    // Stands right on the runner but has no Obstacle component, so it must survive.
    auto plain = obstacle("Plain", at, false);
    // No frame is stepped between placing the boxes and Begin, so their poses are handed to the
    // physics here.
    engine::physics::Physics::SyncTransforms();
    track->Begin(true);
    EXPECT_FALSE(near);
    EXPECT_TRUE(far);
    EXPECT_TRUE(plain);
    EXPECT_FLOAT_EQ(track->speed(), 5.0f);
}

TEST_F(TrackEventsTest, TheFirstTrickOnAnObstacleUnlocksItsSpecialNote)
{
    Start(Theme({Segment("T/Road100", 100)}));
    TrackSegment* segment = track->segmentList().segments[0].Get();
    Obstacle* obstacle = nullptr;
    eng.Build([&] {
        auto* o = eng.CreateObject("Obstacle", segment->ObjectRoot());
        eng.CreateObject("PkSpawner", &o->GetTransform())->AddComponent<Trell::PkNoteSpawner>();
        obstacle = o->AddComponent<Obstacle>();
    });
    eng.StepFrames(5);
    Trell::PkNote* note = obstacle->LinkedPkNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->IsLock());
    // The note hangs under the segment's collectibles, not under the obstacle that links it.
    EXPECT_EQ(note->GetTransform().Parent(), segment->CollectibleTransform());
    obstacle->SetTrickCount(1);
    EXPECT_FALSE(note->IsLock());
    // Locked again by hand; otherwise the note would still be open from the first trick and the
    // check after the second would prove nothing.
    note->Lock();
    obstacle->SetTrickCount(2); // later tricks unlock nothing
    EXPECT_TRUE(note->IsLock());

    // A failed roll links nothing.
    Obstacle* bare = nullptr;
    eng.Build([&] {
        auto* o = eng.CreateObject("Bare", segment->ObjectRoot());
        eng.CreateObject("PkSpawner", &o->GetTransform())->AddComponent<Trell::PkNoteSpawner>()->probability = 0.0f;
        bare = o->AddComponent<Obstacle>();
    });
    eng.StepFrames(3);
    EXPECT_EQ(bare->LinkedPkNote(), nullptr);
}

TEST_F(TrackEventsTest, LeavingDuringStartUpEndsItQuietly)
{
    // With a template latency of 3, these counts leave at different points of the start-up; 0
    // leaves before a single frame has run.
    for (int leaveAfter : {0, 1, 3, 8, 20}) {
        SCOPED_TRACE(leaveAfter);
        engine::catalogue::Catalogue::AddDocument("T/Leave" + std::to_string(leaveAfter), {}, "ThemeData",
                                                  Theme({Segment("T/Road30", 30)}));
        engine::catalogue::Templates::SetTemplateLatency(3);
        auto* runnerObject = eng.CreateObject("Runner");
        auto* controller = runnerObject->AddComponent<CharacterInputController>();
        auto* trackObject = eng.CreateObject("Track");
        trackObject->SetActive(false);
        auto* t = trackObject->AddComponent<Trell::TrackManager>();
        t->m_CharacterController = controller;
        auto task = t->InitializeAsync("T/Leave" + std::to_string(leaveAfter), "", {}, {});
        eng.StepFrames(leaveAfter);
        engine::Destroy(trackObject);
        engine::Destroy(runnerObject);
        eng.StepFrames(40);
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_FALSE(task.IsSucceeded());
        (void)task.Exception();
    }
}

TEST_F(TrackEventsTest, AboutHalfTheSignboardsAreHidden)
{
    int hidden = 0;
    for (int i = 0; i < 400; ++i) {
        auto* o = eng.CreateObject("Sign");
        o->AddComponent<RandomSignboard>();
    }
    eng.Step();
    // The argument true includes inactive objects; without it the hidden signs would not be found.
    for (auto* s : eng.FindObjectsOfType<RandomSignboard>(true)) {
        hidden += s->GetSceneObject().ActiveSelf() ? 0 : 1;
    }
    // For 400 even chances the mean is 200 and the standard deviation 10, so the bounds lie five
    // deviations out.
    EXPECT_GT(hidden, 150);
    EXPECT_LT(hidden, 250);
}

} // namespace
