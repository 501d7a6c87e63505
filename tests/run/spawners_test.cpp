// The spawn turnstile, the spawners' random draws, mirroring, the goal, the
// note pools and the environment settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/catalogue/templates.h"
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/scene_render.h"
#include "run/environment.h"
#include "run/goal.h"
#include "run/note.h"
#include "run/note_spawners.h"
#include "run/obstacle.h"
#include "run/spawner.h"
#include "run/track_manager.h"
#include "run/track_segment.h"

using engine::Vector3;
using Lanes = Trell::RandomSpawner::LaneOffsets;

namespace {

// The turnstile's counters are static and outlive a test, so they are reset on both sides. Without
// that, the absolute ticket numbers checked below would depend on which tests ran before.
class SpawnerTest : public ::testing::Test {
protected:
    SpawnerTest()
    {
        Trell::Spawner::ResetSpawnTrigger();
        engine::catalogue::Templates::ResetForTesting();
        eng.CreateScene("S");
        eng.RegisterTemplate("Thing", [](engine::SceneObject&) {});
    }
    ~SpawnerTest() override { Trell::Spawner::ResetSpawnTrigger(); }
    engine::Engine eng;
};

TEST_F(SpawnerTest, TheTurnstileServesOneStepPerFrameInTicketOrder)
{
    auto* parent = eng.CreateObject("Parent");
    std::vector<engine::Task<engine::Handle<engine::SceneObject>>> requests;
    for (int i = 0; i < 4; ++i) {
        requests.push_back(
            Trell::Spawner::InstantiateAsync(Trell::LoadedTemplate{"Thing"}, &parent->GetTransform(), false, {}));
    }
    // -1 marks a request not yet seen complete. Otherwise the entry holds the first frame in which
    // it was found complete.
    std::vector<int64_t> servedAt(4, -1);
    for (int frame = 0; frame < 20; ++frame) {
        eng.Step();
        for (size_t i = 0; i < requests.size(); ++i) {
            if (servedAt[i] < 0 && requests[i].IsCompleted()) {
                servedAt[i] = engine::Time::FrameCount();
            }
        }
    }
    for (size_t i = 1; i < servedAt.size(); ++i) {
        ASSERT_GE(servedAt[i - 1], 0);
        // Only a lower bound of one frame between neighbours is checked, so longer gaps are
        // allowed but two spawns in one frame, or out of order, are not.
        EXPECT_GE(servedAt[i], servedAt[i - 1] + 1) << "request " << i;
    }
    EXPECT_EQ(parent->GetTransform().ChildCount(), 4);
    // spawnId is the number now being served. After tickets 0 to 3 are finished it stands at 4.
    EXPECT_EQ(Trell::Spawner::GetSpawnTrigger()->spawnId, 4);
}

TEST_F(SpawnerTest, AFreshTurnstileServesItsFirstTicketAtOnce)
{
    auto trigger = Trell::Spawner::GetSpawnTrigger();
    int id = -1;
    // The ticket number is written to id during the call, before any waiting. Ticket 0 equals the
    // fresh spawnId of 0, so the task is already complete on return.
    auto first = Trell::Spawner::SpawnTrigger::OnSpawnAsync(trigger, {}, id);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(first.IsSucceeded());
    int second = -1;
    auto next = Trell::Spawner::SpawnTrigger::OnSpawnAsync(trigger, {}, second);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(next.IsCompleted());
    // Ticket 0 has to be reported as finished before ticket 1 can be served. The first step
    // advances spawnId to 1, and the second gives the waiting request a frame in which to find its
    // number due.
    Trell::Spawner::SpawnTrigger::NotifySpawned(trigger, 0);
    eng.Step(); // finished in the late step
    EXPECT_EQ(trigger->spawnId, 1);
    eng.Step();
    EXPECT_TRUE(next.IsSucceeded());
}

TEST_F(SpawnerTest, ACancelledStepCreatesNothingAndDoesNotBlockTheNext)
{
    auto* parent = eng.CreateObject("Parent");
    engine::CancellationTokenSource cancel;
    auto a = Trell::Spawner::InstantiateAsync(Trell::LoadedTemplate{"Thing"}, &parent->GetTransform(), false, {});
    auto b = Trell::Spawner::InstantiateAsync(Trell::LoadedTemplate{"Thing"}, &parent->GetTransform(), false,
                                              cancel.Token());
    auto c = Trell::Spawner::InstantiateAsync(Trell::LoadedTemplate{"Thing"}, &parent->GetTransform(), false, {});
    eng.Step(); // all three take tickets; the first is served
    // By now b holds ticket 1 and c ticket 2. The cancelled b must still move the turnstile past
    // 1, or c would wait without end. The result is two children but three tickets finished.
    cancel.Cancel();
    eng.StepFrames(10);
    EXPECT_TRUE(a.IsSucceeded());
    EXPECT_TRUE(b.IsCanceled());
    EXPECT_TRUE(c.IsSucceeded());
    EXPECT_EQ(parent->GetTransform().ChildCount(), 2);
    EXPECT_EQ(Trell::Spawner::GetSpawnTrigger()->spawnId, 3);
}

TEST_F(SpawnerTest, ACancelledContentRequestReleasesWhatItMadeAndPassesItsTicketOn)
{
    engine::CancellationTokenSource cancel;
    auto a = Trell::Spawner::InstantiateAsync(std::string("Thing"), nullptr, false, {});
    auto b = Trell::Spawner::InstantiateAsync(std::string("Thing"), nullptr, false, cancel.Token());
    auto c = Trell::Spawner::InstantiateAsync(std::string("Thing"), nullptr, false, {});
    // Requests by name load their content first and take a ticket afterwards. Waiting until three
    // are taken makes sure that b already holds one when it is cancelled. The limit of 20 frames
    // may run out, hence the assertion that follows.
    eng.StepUntil([] { return Trell::Spawner::GetSpawnTrigger()->requestId == 3; }, 20);
    ASSERT_EQ(Trell::Spawner::GetSpawnTrigger()->requestId, 3);
    cancel.Cancel();
    eng.StepFrames(10);
    EXPECT_TRUE(a.IsSucceeded());
    EXPECT_TRUE(b.IsCanceled());
    EXPECT_TRUE(c.IsSucceeded());
    // The two live instances belong to a and c, so whatever b had made is gone. A held count of 0
    // shows that no request still keeps the template loaded.
    EXPECT_EQ(engine::catalogue::Templates::LiveInstanceCount(), 2);
    EXPECT_EQ(engine::catalogue::Templates::HeldTemplateCount(), 0);
    EXPECT_EQ(Trell::Spawner::GetSpawnTrigger()->spawnId, 3);
}

TEST_F(SpawnerTest, AFailedContentLoadTakesNoTicket)
{
    // The load fails before a ticket is drawn, so requestId stays 0. A ticket drawn first would
    // leave a number that nobody finishes, and the valid request below would be stuck behind it.
    auto failed = Trell::Spawner::InstantiateAsync(std::string("Nowhere"), nullptr, false, {});
    eng.StepFrames(5);
    EXPECT_TRUE(failed.IsFaulted());
    (void)failed.Exception();
    EXPECT_EQ(Trell::Spawner::GetSpawnTrigger()->requestId, 0);
    auto ok = Trell::Spawner::InstantiateAsync(std::string("Thing"), nullptr, false, {});
    eng.StepFrames(5);
    EXPECT_TRUE(ok.IsSucceeded());
    EXPECT_TRUE(engine::catalogue::Templates::IsCatalogueInstance(ok.Result().Get()));
}

TEST_F(SpawnerTest, ACombineWithNoMeshesStillTakesAndFinishesATicket)
{
    // The batching records are static, so they are emptied here for the count of 2 to hold.
    engine::StaticBatching::ResetForTesting();
    auto* root = eng.CreateObject("Root");
    auto* excluded = eng.CreateObject("Excluded", &root->GetTransform());
    excluded->AddComponent<engine::MeshRenderer>();
    // This renderer sits below the excluded object and is not listed itself. Excluding a node must
    // drop its whole branch, which leaves Kept as the one combined object.
    eng.CreateObject("Below", &excluded->GetTransform())->AddComponent<engine::MeshRenderer>();
    auto* kept = eng.CreateObject("Kept", &root->GetTransform());
    kept->AddComponent<engine::MeshRenderer>();
    auto combine = Trell::Spawner::CombineAsync(root, root, {&excluded->GetTransform()}, {});
    // An object without renderers still gives a record, with a count of 0, and finishes its
    // ticket. Together with the first combine that brings spawnId to 2.
    auto empty = Trell::Spawner::CombineAsync(eng.CreateObject("Bare"), root, {});
    eng.StepFrames(5);
    ASSERT_EQ(engine::StaticBatching::Records().size(), 2u);
    EXPECT_EQ(engine::StaticBatching::Records()[0].objectCount, 1);
    EXPECT_EQ(engine::StaticBatching::Records()[1].objectCount, 0);
    EXPECT_EQ(Trell::Spawner::GetSpawnTrigger()->spawnId, 2);
}

TEST_F(SpawnerTest, ParticlesAppearAtOnceWhilePreparingAndThroughTheTurnstileLater)
{
    eng.RegisterTemplate("Fx", [](engine::SceneObject&) {});
    auto make = [&](const char* name) {
        auto* o = eng.CreateObject(name);
        o->AddComponent<Trell::ParticleInstantiator>()->particleTemplate = {"Fx"};
        return o;
    };
    // The flag is static and shared by all instantiators. While it is true the copy appears within
    // one step and no ticket is drawn, so requestId stays 0.
    Trell::ParticleInstantiator::Immediate = true;
    auto* early = make("Early");
    eng.Step();
    EXPECT_EQ(early->GetTransform().ChildCount(), 1);
    EXPECT_EQ(Trell::Spawner::GetSpawnTrigger()->requestId, 0);
    Trell::ParticleInstantiator::Immediate = false;
    auto* late = make("Late");
    auto* gone = make("Gone");
    eng.Step();
    EXPECT_EQ(late->GetTransform().ChildCount(), 0);
    engine::Destroy(gone); // destroyed while waiting: no copy, its ticket passes on
    eng.StepFrames(6);
    EXPECT_EQ(late->GetTransform().ChildCount(), 1);
    // Equal counters mean that each ticket drawn was also finished, including one held by the
    // destroyed object. If one were left open, requestId would stay ahead of spawnId.
    EXPECT_EQ(Trell::Spawner::GetSpawnTrigger()->requestId, Trell::Spawner::GetSpawnTrigger()->spawnId);
}

TEST(SpawnerDrawTest, TheChanceRollComparesWithTheDrawModuloOne)
{
    struct Case {
        float probability;
        float draw;
        bool success;
    };
    // The draw is reduced modulo 1 and must be strictly below the probability. A draw of 1.0
    // becomes 0, which succeeds at 0.5 and 1.0, while at probability 0 even a draw of 0 fails. A
    // draw of 0.5 does not pass at 0.5.
    const Case cases[] = {{1.0f, 0.999f, true}, {1.0f, 1.0f, true},  {0.0f, 0.0f, false}, {0.0f, 1.0f, false},
                          {0.5f, 0.49f, true},  {0.5f, 0.5f, false}, {0.5f, 1.0f, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(Trell::ChanceRoll(c.probability, c.draw), c.success) << c.probability << " at " << c.draw;
    }
}

TEST(SpawnerDrawTest, WeightedLayoutsWalkInOrderAndZeroWeightsGiveNone)
{
    using Layout = Trell::RandomSpawner::PossibleLayout;
    struct Case {
        const char* what;
        std::vector<Layout> layouts;
        float draw;
        Lanes lanes;
    };
    // Each weight covers a half-open band. Weights 1 and 3 give [0,1) and [1,4), so a draw of 1
    // falls in the second, and a draw of 4 wraps to 0 and lands in the first. A weight of 0 has an
    // empty band, so even a draw of 0 walks past it.
    const Case cases[] = {
        {"a draw of exactly 1 passes the first weight 1", {{Lanes::Zero, 1}, {Lanes::All, 3}}, 1.0f, Lanes::All},
        {"below the first weight", {{Lanes::Zero, 1}, {Lanes::All, 3}}, 0.5f, Lanes::Zero},
        {"the total counts as 0", {{Lanes::Zero, 1}, {Lanes::All, 3}}, 4.0f, Lanes::Zero},
        {"a weight of 0 is never taken", {{Lanes::Left, 0}, {Lanes::Right, 1}}, 0.0f, Lanes::Right},
        {"all weights 0", {{Lanes::Left, 0}, {Lanes::Right, 0}}, 0.0f, Lanes::None},
        {"empty list", {}, 0.0f, Lanes::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trell::RandomSpawner::ChooseLaneOffsets(c.layouts, c.draw), c.lanes) << c.what;
    }
    Trell::RandomObstacleSpawner obstacles;
    obstacles.possibleObstacles = {{"A", 0}, {"B", 0}};
    // With no weight to draw from, the result is an empty optional, so callers must test it before
    // reading the obstacle.
    EXPECT_FALSE(obstacles.ChooseObstacle(0.0f).has_value());
    obstacles.possibleObstacles = {{"A", 2}, {"B", 1}};
    // A covers [0,2) and B covers [2,3), so a draw of exactly 2 belongs to B.
    EXPECT_EQ(*obstacles.ChooseObstacle(2.0f), "B");
    // The default obstacle layouts never close all three lanes.
    for (const auto& l : obstacles.possibleLayouts) {
        EXPECT_NE(l.laneOffsets, Lanes::All);
    }
}

TEST_F(SpawnerTest, MirroredObstaclesAreTurnedBackEachHoldingObjectOnce)
{
    struct Case {
        const char* what;
        bool mirrored;
        bool allowMirror;
        float instanceWorldX;
        float holderWorldX;
    };
    // The world scale is the product of the signs up the parents. Under a segment of -1, turning
    // the whole instance gives -1 * -1 = 1 and the holder inherits it. With mirroring allowed the
    // instance stays at -1 and the holder alone is turned, which again gives it 1.
    const Case cases[] = {
        {"unmirrored segment: no change", false, true, 1.0f, 1.0f},
        {"no mirror allowed: the whole obstacle as authored", true, false, 1.0f, 1.0f},
        {"mirror allowed: the look stays, the colliders turn back", true, true, -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        auto* segment = eng.CreateObject("Segment");
        segment->GetTransform().SetLocalScale({c.mirrored ? -1.0f : 1.0f, 1, 1});
        auto* instance = eng.CreateObject("Obstacle", &segment->GetTransform());
        auto* holder = eng.CreateObject("Holder", &instance->GetTransform());
        holder->AddComponent<engine::physics::BoxCollider>();
        // Turning once per collider would flip this holder twice and leave it at -1, so the
        // objects have to be counted, not the colliders.
        holder->AddComponent<engine::physics::BoxCollider>(); // two colliders, one object
        Trell::UnmirrorObstacle(*instance, c.allowMirror);
        EXPECT_FLOAT_EQ(instance->GetTransform().LossyScale().x, c.instanceWorldX) << c.what;
        EXPECT_FLOAT_EQ(holder->GetTransform().LossyScale().x, c.holderWorldX) << c.what;
    }
}

TEST_F(SpawnerTest, TheGoalOnAMirroredSegmentIsUnmirroredAndKnownToTheTrack)
{
    eng.RegisterTemplate("Goal", [](engine::SceneObject&) {});
    auto* trackObject = eng.CreateObject("Track");
    trackObject->SetActive(false);
    auto* track = trackObject->AddComponent<Trell::TrackManager>();
    TrackSegment* segment = nullptr;
    eng.Build([&] {
        auto* root = eng.CreateObject("Segment");
        auto* spawnerObject = eng.CreateObject("GoalSpawner", &root->GetTransform());
        spawnerObject->AddComponent<Trell::GoalSpawner>()->goalTemplate = {"Goal"};
        segment = root->AddComponent<TrackSegment>();
    });
    // The manager and both scales are set before the first step, because the goal is created
    // during the steps and is then registered with this manager.
    segment->manager = track;
    segment->MirrorScale()->SetLocalScale({-1, 1, 1});
    // The object root lies under the mirror node, so its own -1 cancels the node's -1. A goal
    // parented here therefore ends up with a positive world x scale.
    segment->ObjectRoot()->SetLocalScale({-1, 1, 1});
    eng.StepFrames(5);
    ASSERT_TRUE(track->Goal);
    EXPECT_GT(track->Goal->GetTransform().LossyScale().x, 0.0f);
    EXPECT_EQ(track->Goal->GetTransform().Parent(), segment->ObjectRoot());
}

TEST_F(SpawnerTest, NotePoolsPreloadSixteenAFrameAndRentTheOldestIdleFirst)
{
    eng.RegisterTemplate("N", [](engine::SceneObject& o) { o.AddComponent<Note>(); });
    auto* holder = eng.CreateObject("NotePool");
    Trell::NotePool pool("N", nullptr, holder);
    auto preload = pool.PreloadAsync(128, 16, {});
    // The first batch is made inside the PreloadAsync call, so 16 are idle before any step. Seven
    // more steps of 16 bring the pool to 128.
    std::vector<int> idle{pool.IdleCount()};
    while (!preload.IsCompleted()) {
        eng.Step();
        idle.push_back(pool.IdleCount());
    }
    EXPECT_EQ(idle, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128}));
    Note* a = pool.Rent();
    Note* b = pool.Rent();
    ASSERT_TRUE(a && b && a != b);
    EXPECT_TRUE(a->GetSceneObject().ActiveSelf());
    auto* segment = eng.CreateObject("Collectibles");
    // Stands for a note placed on a track segment. Return has to move it back under the holder, or
    // it would be destroyed together with the segment.
    a->GetTransform().SetParent(&segment->GetTransform(), true);
    pool.Return(b);
    pool.Return(a);
    EXPECT_EQ(a->GetTransform().Parent(), &holder->GetTransform()); // survives its segment
    EXPECT_FALSE(a->GetSceneObject().ActiveSelf());
    // 128 notes less the two rented leave 126 that have been idle longer than b and a. Once these
    // are taken, b and a come out in the order they were returned.
    for (int i = 0; i < 126; ++i) {
        pool.Rent();
    }
    EXPECT_EQ(pool.Rent(), b); // returned first, rented first
    EXPECT_EQ(pool.Rent(), a);
}

TEST_F(SpawnerTest, ASpecialNoteRentedAgainIsLockedAgain)
{
    eng.RegisterTemplate("Fx", [](engine::SceneObject&) {});
    eng.RegisterTemplate("Pk", [](engine::SceneObject& o) {
        auto* pk = o.AddComponent<Trell::PkNote>();
        pk->lockParticleTemplate = {"Fx"};
        pk->unlockParticleTemplate = {"Fx"};
    });
    auto* holder = eng.CreateObject("PkNotePool");
    Trell::PkNotePool pool("Pk", nullptr, holder);
    Trell::PkNote* note = pool.Rent();
    ASSERT_NE(note, nullptr);
    // The lock state has to be kept apart from the effects. When the two particles are created
    // some frames later, they must take up the state already set, with the lock effect off and the
    // unlock effect on.
    note->Unlock(); // before its effects exist
    eng.StepFrames(6);
    ASSERT_TRUE(note->lockParticle && note->unlockParticle);
    EXPECT_FALSE(note->lockParticle->ActiveSelf());
    EXPECT_TRUE(note->unlockParticle->ActiveSelf());
    // Returning locks the note again, and renting it shows the lock effect. Otherwise the next
    // user would get a note that was already unlocked.
    pool.Return(note);
    EXPECT_TRUE(note->IsLock());
    EXPECT_EQ(pool.Rent(), note);
    EXPECT_TRUE(note->IsLock());
    EXPECT_TRUE(note->lockParticle->ActiveSelf());
    EXPECT_EQ(note->Value(), 10);
}

TEST_F(SpawnerTest, LayerCullingHandsAllThirtyTwoDistancesAndFollowsChanges)
{
    auto* camObject = eng.CreateObject("Camera");
    auto* camera = camObject->AddComponent<engine::Camera>();
    auto* o = eng.CreateObject("Culling");
    // Kept inactive until the camera, the entries and the spherical flag are set, so they are
    // handed over as one update and the set count below is 1.
    o->SetActive(false);
    auto* culling = o->AddComponent<LayerCulling>();
    culling->camera = camera;
    LayerCulling::CullDistance entry;
    entry.layer = "Water"; // layer 4
    entry.distance->SetValue(30.0f);
    LayerCulling::CullDistance unknown;
    unknown.layer = "NoSuchLayer";
    culling->cullDistances = {entry, unknown};
    culling->layerCullSpherical.SetValue(true);
    o->SetActive(true);
    eng.Step();
    EXPECT_EQ(camera->LayerCullDistanceSetCount(), 1);
    EXPECT_FLOAT_EQ(camera->LayerCullDistances()[4], 30.0f);
    EXPECT_TRUE(camera->LayerCullSpherical());
    // The list holds a copy of entry, but the copy shares its distance object, so this change
    // reaches the component. It responds at once, without a step, and the count goes to 2.
    entry.distance->SetValue(50.0f);
    EXPECT_EQ(camera->LayerCullDistanceSetCount(), 2);
    EXPECT_FLOAT_EQ(camera->LayerCullDistances()[4], 50.0f);
    for (int i = 0; i < 32; ++i) {
        // Only slot 4 may be non-zero. The entry with the unknown layer name must be skipped, not
        // written to some other slot.
        if (i != 4) {
            EXPECT_FLOAT_EQ(camera->LayerCullDistances()[static_cast<size_t>(i)], 0.0f);
        }
    }
}

TEST_F(SpawnerTest, TheLastLightingEnvironmentToStartWinsAndKeepsItsSlot)
{
    engine::RenderSettings::ResetForTesting();
    auto* first = eng.CreateObject("A")->AddComponent<LightingEnvironment>();
    first->values.fogDensity = 0.2f;
    eng.Step();
    // One start makes 22 writes in a fixed order. A setting added to or moved within the
    // environment changes this count or the two names below.
    ASSERT_EQ(engine::RenderSettings::WriteLog().size(), 22u);
    EXPECT_EQ(engine::RenderSettings::WriteLog().front(), "skybox");
    EXPECT_EQ(engine::RenderSettings::WriteLog().back(), "flareStrength");
    auto* second = eng.CreateObject("B")->AddComponent<LightingEnvironment>();
    second->values.fogDensity = 0.7f;
    eng.Step();
    EXPECT_FLOAT_EQ(engine::RenderSettings::Current().fogDensity, 0.7f);
    EXPECT_EQ(LightingEnvironment::lightingEnvironment, second);
    // The slot belongs to the second environment by now. The first may clear it only if it still
    // holds it, so its destruction changes nothing here.
    engine::Destroy(&first->GetSceneObject());
    eng.Step();
    EXPECT_EQ(LightingEnvironment::lightingEnvironment, second);
    // Destroying the holder empties the slot but does not undo the written settings, so the fog
    // density stays at 0.7.
    engine::Destroy(&second->GetSceneObject());
    eng.Step();
    EXPECT_EQ(LightingEnvironment::lightingEnvironment, nullptr);
    EXPECT_FLOAT_EQ(engine::RenderSettings::Current().fogDensity, 0.7f);
}

} // namespace
