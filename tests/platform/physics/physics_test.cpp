// The physics stand-in: box geometry, queries into caller buffers, applying
// pending transform changes, and edge-triggered trigger events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::physics::BoxCollider;
using engine::physics::OrientedBox;
using engine::physics::Physics;
using engine::physics::QueryTriggers;
using engine::physics::RaycastHit;
using ::testing::ElementsAre;

namespace {

class Recorder : public engine::Component, public engine::physics::ITriggerHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(BoxCollider& other) override { log->push_back(Name() + " enter " + other.Name()); }
    void OnTriggerExit(BoxCollider& other) override { log->push_back(Name() + " exit " + other.Name()); }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest()
    {
        eng.CreateScene("S");
        Physics::Install(eng);
        Physics::ResetForTesting();
    }

    BoxCollider* Box(const std::string& name, Vector3 pos, Vector3 size = Vector3::One(), int layer = 0,
                     bool trigger = false)
    {
        auto* o = eng.CreateObject(name);
        o->SetLayer(layer);
        o->GetTransform().SetPosition(pos);
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        c->Sync();
        return c;
    }

    engine::Engine eng;
};

TEST(OrientedBoxTest, OverlapFollowsRotation)
{
    struct Case {
        const char* what;
        OrientedBox a;
        OrientedBox b;
        bool overlaps;
    };
    const OrientedBox unit{{0, 0, 0}, Quaternion::Identity(), {0.5f, 0.5f, 0.5f}};
    const Case cases[] = {
        {"apart on x", unit, {{1.2f, 0, 0}, Quaternion::Identity(), {0.5f, 0.5f, 0.5f}}, false},
        {"touching faces", unit, {{1.0f, 0, 0}, Quaternion::Identity(), {0.5f, 0.5f, 0.5f}}, true},
        // A cube turned 45 degrees reaches sqrt(0.5) ~ 0.707 along x.
        {"turned corner reaches", unit, {{1.15f, 0, 0}, Quaternion::Euler(0, 45, 0), {0.5f, 0.5f, 0.5f}}, true},
        {"turned corner short", unit, {{1.25f, 0, 0}, Quaternion::Euler(0, 45, 0), {0.5f, 0.5f, 0.5f}}, false},
        // Diagonal gap that only an edge-cross axis separates.
        {"edge axis separates",
         {{0, 0, 0}, Quaternion::Euler(45, 0, 0), {0.5f, 0.5f, 0.5f}},
         {{0, 1.3f, 1.3f}, Quaternion::Euler(0, 45, 0), {0.5f, 0.5f, 0.5f}},
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Overlaps(c.b), c.overlaps) << c.what;
        EXPECT_EQ(c.b.Overlaps(c.a), c.overlaps) << c.what;
    }
}

TEST(OrientedBoxTest, BoundsAndClosestPointOfATurnedBox)
{
    const OrientedBox box{{1, 0, 0}, Quaternion::Euler(0, 90, 0), {2.0f, 0.5f, 0.25f}};
    const auto b = box.AxisAligned();
    EXPECT_NEAR(b.extents.x, 0.25f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 2.0f, 1e-5f);
    const Vector3 p = box.ClosestPoint({5, 3, 0});
    EXPECT_NEAR(p.x, 1.25f, 1e-5f);
    EXPECT_NEAR(p.y, 0.5f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    const Vector3 inside = box.ClosestPoint({1, 0.1f, 1});
    EXPECT_NEAR(inside.z, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, ColliderBoxTakesScaleCentreAndAbsoluteMirroredScale)
{
    auto* c = Box("A", {0, 0, 10}, {2, 2, 2});
    c->SetCenter({1, 0, 0});
    c->GetTransform().SetLocalScale({-1, 1, 3});
    c->Sync();
    const auto b = c->GetBounds();
    EXPECT_NEAR(b.center.x, -1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.z, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, RaycastHitsTheNearestBoxOfTheMaskWithinTheDistance)
{
    Box("near", {0, 0, 5});
    Box("far", {0, 0, 10});
    Box("other layer", {0, 0, 2}, Vector3::One(), 9);
    Box("trigger", {0, 0, 3}, Vector3::One(), 0, true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1u << 0, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->Name(), "near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-5f);

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1u << 0));
    EXPECT_EQ(hit.collider->Name(), "trigger"); // triggers are hit unless ignored
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
    EXPECT_EQ(hit.collider->Name(), "other layer");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.4f, 1u << 0, QueryTriggers::Ignore));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit, 100));

    std::array<RaycastHit, 3> buffer{};
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buffer, 100), 3);
    EXPECT_EQ(buffer[0].collider->Name(), "other layer");
    EXPECT_EQ(buffer[1].collider->Name(), "trigger");
    EXPECT_EQ(buffer[2].collider->Name(), "near");
}

TEST_F(PhysicsTest, OverlapBoxFillsTheBufferUpToItsCapacityInWorldOrder)
{
    for (int i = 0; i < 5; ++i) {
        Box("o" + std::to_string(i), {static_cast<float>(i), 0, 0}, Vector3::One(), 9);
    }
    Box("note", {0, 0, 0}, Vector3::One(), 8, true);
    std::array<BoxCollider*, 3> small{};
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({2, 0, 0}, {10, 1, 1}, small, Quaternion::Identity(), 1u << 9), 3);
    EXPECT_EQ(small[0]->Name(), "o0");
    EXPECT_EQ(small[2]->Name(), "o2");
    std::array<BoxCollider*, 8> big{};
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({2, 0, 0}, {10, 1, 1}, big, Quaternion::Identity(), 1u << 9), 5);
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({2, 0, 0}, {10, 1, 1}, big), 6);
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({2, 0, 0}, {10, 1, 1}, big, Quaternion::Identity(), Physics::kAllLayers,
                                          QueryTriggers::Ignore),
              5);
}

TEST_F(PhysicsTest, OverlapSphereTouchesByTheNearestPointOfEachBox)
{
    Box("near", {1.2f, 0, 0});      // nearest point at 0.7
    Box("corner", {1.0f, 1.0f, 0}); // nearest point (0.5, 0.5, 0): 0.707
    Box("far", {2.0f, 0, 0});       // nearest point at 1.5
    Box("other layer", {0, 0, 0}, Vector3::One(), 4);
    Box("trigger", {0, 0, 0.5f}, Vector3::One(), 0, true);
    std::array<BoxCollider*, 8> buffer{};
    const int n = Physics::OverlapSphereNonAlloc({0, 0, 0}, 0.72f, buffer, 1u << 0, QueryTriggers::Ignore);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(buffer[0]->Name(), "near");
    EXPECT_EQ(buffer[1]->Name(), "corner");
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 0.705f, buffer, 1u << 0, QueryTriggers::Ignore), 1);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 0.72f, buffer), 4);
    std::array<BoxCollider*, 1> one{};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 5.0f, one), 1);
    EXPECT_EQ(one[0]->Name(), "near");
}

TEST_F(PhysicsTest, RaycastAgainstOneColliderWithinADistance)
{
    auto* target = Box("target", {0, 0, 5}, Vector3::One(), 7);
    Box("in front", {0, 0, 2});
    RaycastHit hit;
    ASSERT_TRUE(target->Raycast({0, 0, 0}, {0, 0, 2}, hit, 10));
    EXPECT_EQ(hit.collider, target);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-5f);
    EXPECT_FALSE(target->Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.4f));
    EXPECT_FALSE(target->Raycast({0, 0, 0}, {0, 0, -1}, hit, 100));
    EXPECT_FALSE(target->Raycast({0, 0, 0}, {0, 0, 0}, hit, 100));
    ASSERT_TRUE(target->Raycast({0, 0, 5}, {1, 0, 0}, hit, 0.1f));
    EXPECT_EQ(hit.distance, 0.0f);
    target->SetEnabled(false);
    EXPECT_FALSE(target->Raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
}

TEST_F(PhysicsTest, QueriesSeeAMoveOnlyOncePendingChangesAreApplied)
{
    auto* c = Box("A", {0, 0, 0});
    c->GetTransform().SetPosition({0, 0, 50});
    std::array<BoxCollider*, 4> buffer{};
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {1, 1, 1}, buffer), 1);
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 50}, {1, 1, 1}, buffer), 0);
    Physics::SyncTransforms();
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {1, 1, 1}, buffer), 0);
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 50}, {1, 1, 1}, buffer), 1);
    // A physics step applies them too.
    c->GetTransform().SetPosition({0, 0, 0});
    eng.Step();
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {1, 1, 1}, buffer), 1);
    // A disabled collider leaves the world.
    c->SetEnabled(false);
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {1, 1, 1}, buffer), 0);
}

// A pass that finds nothing moved since the last one is passed over; each
// kind of change that moves a box must still reach the queries of the next
// pass, however many passes found nothing between.
TEST_F(PhysicsTest, ASyncAfterIdleSyncsSeesEveryKindOfChange)
{
    struct Change {
        const char* what;
        std::function<void(BoxCollider& box, Transform& holder)> apply;
        Vector3 at; // where the box then is
    };
    const Change changes[] = {
        {"moved", [](BoxCollider& b, Transform&) { b.GetTransform().SetPosition({0, 0, 20}); }, {0, 0, 20}},
        {"its parent moved", [](BoxCollider&, Transform& h) { h.SetPosition({0, 10, 0}); }, {0, 10, 0}},
        {"re-parented",
         [](BoxCollider& b, Transform& h) {
             h.SetPosition({0, 0, -30});
             b.GetTransform().SetParent(&h, /*worldPositionStays=*/false);
         },
         {0, 0, -30}},
        {"centre set", [](BoxCollider& b, Transform&) { b.SetCenter({5, 0, 0}); }, {5, 0, 0}},
        {"size set", [](BoxCollider& b, Transform&) { b.SetSize({40, 1, 1}); }, {15, 0, 0}},
        {"scaled", [](BoxCollider& b, Transform&) { b.GetTransform().SetLocalScale({40, 1, 1}); }, {15, 0, 0}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        auto* holder = eng.CreateObject("Holder");
        auto* c = Box("A", {0, 0, 0});
        c->GetTransform().SetParent(&holder->GetTransform());
        std::array<BoxCollider*, 4> buffer{};
        for (int i = 0; i < 3; ++i) {
            Physics::SyncTransforms();
            eng.Step();
        }
        ASSERT_EQ(Physics::OverlapBoxNonAlloc(change.at, {0.1f, 0.1f, 0.1f}, buffer), 0);
        change.apply(*c, holder->GetTransform());
        Physics::SyncTransforms();
        EXPECT_EQ(Physics::OverlapBoxNonAlloc(change.at, {0.1f, 0.1f, 0.1f}, buffer), 1);
        engine::Destroy(holder);
        engine::Destroy(&c->GetSceneObject());
        eng.Step();
    }
}

// Boxes leave the world from anywhere in it and come back at its end: the
// moves of those after the gap, and of the one back, still reach the
// queries, in world order.
TEST_F(PhysicsTest, QueriesFollowTheMovesOfBoxesAfterOneThatLeftAndCameBack)
{
    BoxCollider* a = Box("A", {0, 0, 0});
    BoxCollider* b = Box("B", {0, 0, 10});
    BoxCollider* c = Box("C", {0, 0, 20});
    std::array<BoxCollider*, 4> buffer{};
    b->SetEnabled(false);
    c->GetTransform().SetPosition({0, 0, 30});
    Physics::SyncTransforms();
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 20}, {1, 1, 1}, buffer), 0);
    ASSERT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 30}, {1, 1, 1}, buffer), 1);
    EXPECT_EQ(buffer[0], c);
    b->SetEnabled(true);
    b->GetTransform().SetPosition({0, 0, 0});
    Physics::SyncTransforms();
    ASSERT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {1, 1, 1}, buffer), 2);
    EXPECT_EQ(buffer[0], a);
    EXPECT_EQ(buffer[1], b);
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 10}, {1, 1, 1}, buffer), 0);
}

// A synced box is kept while nothing it follows changed; each of these
// changes alone must move it at the next sync: its own pose, a parent's pose
// (its own transform untouched), its centre, its size, and a pose changed
// and read back (so no longer pending) before the sync.
TEST_F(PhysicsTest, ASyncedBoxFollowsEveryChangeOfWhatItIsMadeOf)
{
    struct Case {
        const char* what;
        void (*change)(BoxCollider&, engine::Transform& parent);
        Vector3 expectedCentre;
        Vector3 expectedHalf;
    };
    const Case cases[] = {
        {"own position",
         [](BoxCollider& c, engine::Transform&) {
             c.GetTransform().SetLocalPosition({0, 0, 7});
         },
         {1, 0, 7},
         {0.5f, 0.5f, 0.5f}},
        {"parent position",
         [](BoxCollider&, engine::Transform& p) {
             p.SetPosition({1, 3, 0});
         },
         {1, 3, 0},
         {0.5f, 0.5f, 0.5f}},
        {"parent scale",
         [](BoxCollider&, engine::Transform& p) {
             p.SetLocalScale({2, 2, 2});
         },
         {1, 0, 0},
         {1, 1, 1}},
        {"centre",
         [](BoxCollider& c, engine::Transform&) {
             c.SetCenter({0, 2, 0});
         },
         {1, 2, 0},
         {0.5f, 0.5f, 0.5f}},
        {"size",
         [](BoxCollider& c, engine::Transform&) {
             c.SetSize({4, 4, 4});
         },
         {1, 0, 0},
         {2, 2, 2}},
        {"pose read back first",
         [](BoxCollider& c, engine::Transform&) {
             c.GetTransform().SetLocalPosition({0, 0, 5});
             (void)c.GetTransform().Position();
             (void)c.GetTransform().LocalToWorldMatrix();
         },
         {1, 0, 5},
         {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto* parent = eng.CreateObject(std::string("P ") + k.what);
        parent->GetTransform().SetPosition({1, 0, 0});
        auto* child = eng.CreateObject(std::string("C ") + k.what);
        child->GetTransform().SetParent(&parent->GetTransform(), false);
        auto* c = child->AddComponent<BoxCollider>();
        Physics::SyncTransforms();
        Physics::SyncTransforms(); // a second sync with nothing changed keeps it
        EXPECT_EQ(c->WorldBox().center, Vector3(1, 0, 0));
        k.change(*c, parent->GetTransform());
        Physics::SyncTransforms();
        EXPECT_EQ(c->WorldBox().center, k.expectedCentre);
        EXPECT_EQ(c->WorldBox().halfExtents, k.expectedHalf);
        EXPECT_EQ(c->GetBounds().center, k.expectedCentre);
        engine::Destroy(parent);
        eng.Step();
    }
}

TEST_F(PhysicsTest, TriggerEventsAreEdgeTriggeredInThePhysicsStep)
{
    std::vector<std::string> log;
    auto* runner = Box("runner", {0, 0, 0}, Vector3::One(), 0, true);
    runner->GetSceneObject().AddComponent<Recorder>()->log = &log;
    auto* note = Box("note", {0, 0, 5}, Vector3::One(), 8, true);
    note->GetSceneObject().AddComponent<Recorder>()->log = &log;
    auto* wall = Box("wall", {0, 0, 10}, Vector3::One(), 9, false);
    Box("wall2", {0, 0, 10.2f}); // two solids never pair

    eng.Step();
    EXPECT_TRUE(log.empty());
    runner->GetTransform().SetPosition({0, 0, 5});
    eng.Step();
    EXPECT_THAT(log, ElementsAre("runner enter note", "note enter runner"));
    log.clear();
    eng.Step(); // still overlapping: nothing new
    EXPECT_TRUE(log.empty());
    runner->GetTransform().SetPosition({0, 0, 10});
    eng.Step();
    EXPECT_THAT(log, ElementsAre("runner exit note", "note exit runner", "runner enter wall", "runner enter wall2"));
    log.clear();
    // A collider that leaves the world is dropped without an exit; coming back
    // is a new entry.
    wall->SetEnabled(false);
    eng.Step();
    EXPECT_TRUE(log.empty());
    wall->SetEnabled(true);
    eng.Step();
    EXPECT_THAT(log, ElementsAre("runner enter wall"));
}

// The queries' broad phase answers what a walk over every box answers, box
// for box and in the same order, over a track-like world: boxes of every size
// (one far longer than the rest), turned ones, several layers and triggers,
// some moved between queries and some leaving and coming back; queries of
// every length, turned, with small buffers, and rays along and across z.
TEST_F(PhysicsTest, TheBroadPhaseAnswersWhatAWalkOverEveryBoxAnswers)
{
    std::mt19937 rng(11);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 300; ++i) {
        const bool lengthy = i == 17;
        auto* c = Box("b" + std::to_string(i), {uni(-3, 3), uni(-1, 3), uni(0, 400)},
                      {uni(0.2f, 2), uni(0.2f, 2), lengthy ? 150.0f : uni(0.1f, 4)}, i % 3, i % 5 == 0);
        if (i % 7 == 0) {
            c->GetTransform().SetRotation(Quaternion::Euler(uni(0, 90), uni(0, 90), uni(0, 90)));
        }
        boxes.push_back(c);
    }
    Physics::SyncTransforms();

    auto overlaps = [&](Vector3 c, Vector3 h, Quaternion r, size_t cap, uint32_t mask, QueryTriggers t) {
        std::vector<BoxCollider*> out(cap);
        out.resize(static_cast<size_t>(Physics::OverlapBoxNonAlloc(c, h, out, r, mask, t)));
        return out;
    };
    auto rays = [&](Vector3 o, Vector3 d, float dist, size_t cap, uint32_t mask) {
        std::vector<RaycastHit> out(cap);
        out.resize(static_cast<size_t>(Physics::RaycastNonAlloc(o, d, out, dist, mask)));
        std::vector<std::pair<BoxCollider*, float>> seen;
        for (const RaycastHit& h : out) {
            seen.emplace_back(h.collider, h.distance);
        }
        RaycastHit nearest;
        if (Physics::Raycast(o, d, nearest, dist, mask)) {
            seen.emplace_back(nearest.collider, nearest.distance);
        }
        return seen;
    };
    auto spheres = [&](Vector3 c, float radius, size_t cap, uint32_t mask, QueryTriggers t) {
        std::vector<BoxCollider*> out(cap);
        out.resize(static_cast<size_t>(Physics::OverlapSphereNonAlloc(c, radius, out, mask, t)));
        return out;
    };
    int nonEmpty = 0;
    int nonEmptySpheres = 0;
    for (int round = 0; round < 8; ++round) {
        for (int q = 0; q < 60; ++q) {
            const Vector3 c{uni(-3, 3), uni(-1, 3), uni(-20, 420)};
            const Vector3 h{uni(0.1f, 2), uni(0.1f, 2), q % 10 == 0 ? uni(50, 200) : uni(0.1f, 8)};
            const Quaternion r = q % 4 == 0 ? Quaternion::Euler(0, uni(0, 45), 0) : Quaternion::Identity();
            const size_t cap = q % 3 == 0 ? 2 : 64;
            const uint32_t mask = q % 2 == 0 ? Physics::kAllLayers : 1u << (q % 3);
            const QueryTriggers t = q % 5 == 0 ? QueryTriggers::Ignore : QueryTriggers::Collide;
            const Vector3 o{uni(-3, 3), uni(-1, 3), uni(-20, 420)};
            const Vector3 d = q % 3 == 0 ? Vector3{0, -1, 0} : (q % 3 == 1 ? Vector3{0, 0, 1} : Vector3{1, 0.2f, -1});
            const float dist = q % 6 == 0 ? INFINITY : uni(0.5f, 40);

            // What the exact box test says of every box in world order.
            std::vector<BoxCollider*> exact;
            const OrientedBox queryBox{c, r, h};
            for (BoxCollider* b : Physics::Colliders()) {
                const bool layerOk = (mask & (1u << static_cast<unsigned>(b->Layer()))) != 0;
                const bool triggerOk = t == QueryTriggers::Collide || !b->IsTrigger();
                if (exact.size() < cap && layerOk && triggerOk && queryBox.Overlaps(b->WorldBox())) {
                    exact.push_back(b);
                }
            }
            Physics::SetBroadPhaseForTesting(false);
            const auto wholeOverlaps = overlaps(c, h, r, cap, mask, t);
            EXPECT_EQ(wholeOverlaps, exact) << "round " << round << " query " << q;
            const auto wholeRays = rays(o, d, dist, cap, mask);
            const float radius = q % 10 == 1 ? uni(20, 80) : uni(0.1f, 5);
            const auto wholeSpheres = spheres(c, radius, cap, mask, t);
            Physics::SetBroadPhaseForTesting(true);
            EXPECT_EQ(overlaps(c, h, r, cap, mask, t), wholeOverlaps) << "round " << round << " query " << q;
            EXPECT_EQ(rays(o, d, dist, cap, mask), wholeRays) << "round " << round << " ray " << q;
            EXPECT_EQ(spheres(c, radius, cap, mask, t), wholeSpheres) << "round " << round << " sphere " << q;
            nonEmpty += wholeOverlaps.empty() ? 0 : 1;
            nonEmptySpheres += wholeSpheres.empty() ? 0 : 1;
        }
        // Every other round a few boxes move (some far along the track, one
        // long one among them), else many move and some leave or come back.
        const bool few = round % 2 == 0;
        for (size_t i = static_cast<size_t>(round); i < boxes.size(); i += few ? 37 : 5) {
            Transform& tr = boxes[i]->GetTransform();
            tr.SetPosition(tr.Position() + Vector3{0, 0, i % 2 == 0 ? uni(-1, 1) : uni(-200, 200)});
        }
        if (few) {
            boxes[17]->GetTransform().SetPosition(boxes[17]->GetTransform().Position() + Vector3{0, 0, 30});
        }
        for (size_t i = static_cast<size_t>(round); !few && i < boxes.size(); i += 11) {
            boxes[i]->SetEnabled(!boxes[i]->Enabled());
        }
        Physics::SyncTransforms();
    }
    Physics::SetBroadPhaseForTesting(true);
    EXPECT_GT(nonEmpty, 100); // the queries found something to compare
    EXPECT_GT(nonEmptySpheres, 100);
}

// Box queries made together answer what each answers alone, in the same
// world order and up to each one's own room: batches of one to twelve (past
// the eight made ready at once), near and far apart along the track, turned
// or not, with their own layers and room (none, one, two, plenty), with the
// broad phase and without it.
TEST_F(PhysicsTest, BoxQueriesMadeTogetherAnswerWhatEachAnswersAlone)
{
    std::mt19937 rng(23);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int i = 0; i < 240; ++i) {
        auto* c = Box("b" + std::to_string(i), {uni(-3, 3), uni(-1, 3), uni(0, 300)},
                      {uni(0.2f, 2), uni(0.2f, 2), i == 5 ? 120.0f : uni(0.1f, 4)}, i % 3, i % 4 == 0);
        if (i % 6 == 0) {
            c->GetTransform().SetRotation(Quaternion::Euler(uni(0, 90), uni(0, 90), uni(0, 90)));
        }
    }
    // Two boxes whose faces touch a query's below, one just apart from it.
    Box("touching", {10, 0, 50}, {2, 2, 2});
    Box("apart", {10, 0, 54.0005f}, {2, 2, 2});
    Physics::SyncTransforms();

    int found = 0;
    for (const bool broad : {true, false}) {
        Physics::SetBroadPhaseForTesting(broad);
        for (int batch = 0; batch < 40; ++batch) {
            const size_t n = 1 + static_cast<size_t>(batch) % 12;
            const QueryTriggers t = batch % 5 == 0 ? QueryTriggers::Ignore : QueryTriggers::Collide;
            std::vector<Physics::BoxQuery> queries(n);
            std::vector<std::vector<BoxCollider*>> room(n);
            std::vector<std::vector<BoxCollider*>> alone(n);
            for (size_t q = 0; q < n; ++q) {
                Physics::BoxQuery& query = queries[q];
                // Some batches keep together, others spread over the track.
                const float z = batch % 2 == 0 ? 150.0f + uni(-5, 5) : uni(-20, 320);
                query.center = {uni(-3, 3), uni(-1, 3), z};
                query.halfExtents = {uni(0.1f, 2), uni(0.1f, 2), q % 7 == 0 ? uni(30, 90) : uni(0.1f, 8)};
                query.rotation = q % 3 == 0 ? Quaternion::Euler(0, uni(0, 45), 0) : Quaternion::Identity();
                query.layerMask = q % 2 == 0 ? Physics::kAllLayers : 1u << (q % 3);
                if (batch == 7 && q == 0) {
                    query.center = {10, 0, 52};
                    query.halfExtents = {1, 1, 1};
                    query.rotation = Quaternion::Identity();
                    query.layerMask = Physics::kAllLayers;
                }
                const size_t cap = q % 4 == 1 ? 0 : (q % 4 == 2 ? 1 : (q % 4 == 3 ? 2 : 64));
                room[q].assign(cap, nullptr);
                query.results = room[q];
                query.count = -1;
                alone[q].assign(cap, nullptr);
                alone[q].resize(static_cast<size_t>(Physics::OverlapBoxNonAlloc(
                    query.center, query.halfExtents, alone[q], query.rotation, query.layerMask, t)));
            }
            Physics::OverlapBoxesNonAlloc(queries, t);
            for (size_t q = 0; q < n; ++q) {
                ASSERT_GE(queries[q].count, 0);
                room[q].resize(static_cast<size_t>(queries[q].count));
                EXPECT_EQ(room[q], alone[q]) << "broad " << broad << " batch " << batch << " query " << q;
                found += alone[q].empty() ? 0 : 1;
            }
            if (batch == 7) {
                ASSERT_EQ(alone[0].size(), 1u);
                EXPECT_EQ(alone[0][0]->Name(), "touching");
            }
        }
    }
    Physics::SetBroadPhaseForTesting(true);
    EXPECT_GT(found, 150); // the queries found something to compare
}

// A step tests again only the pairs of boxes that changed since the last
// one; the events come out as from a sweep of the whole world, in the same
// order: a runner and a few others moving through a track of boxes, one
// box's trigger flag switched, boxes leaving and coming back, a box turned.
TEST(PhysicsStepTest, EventsOfAStepThatTestsOnlyWhatChangedAreThoseOfAWholeSweep)
{
    auto play = [](bool broadPhase) {
        Physics::SetBroadPhaseForTesting(broadPhase);
        std::vector<std::string> log;
        engine::Engine eng;
        eng.CreateScene("S");
        Physics::Install(eng);
        Physics::ResetForTesting();
        std::mt19937 rng(5);
        auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        std::vector<BoxCollider*> boxes;
        for (int i = 0; i < 200; ++i) {
            auto* o = eng.CreateObject("b" + std::to_string(i));
            o->GetTransform().SetPosition({uni(-2, 2), uni(0, 2), uni(0, 120)});
            auto* c = o->AddComponent<BoxCollider>();
            c->SetSize({uni(0.3f, 1.5f), uni(0.3f, 1.5f), uni(0.3f, 3)});
            c->SetIsTrigger(i % 3 == 0);
            o->AddComponent<Recorder>()->log = &log;
            boxes.push_back(c);
        }
        for (int frame = 0; frame < 120; ++frame) {
            // The runner and two others move every frame; now and then one
            // more jumps, switches its trigger flag, leaves or comes back.
            boxes[0]->GetTransform().SetPosition({0, 1, static_cast<float>(frame)});
            boxes[1]->GetTransform().SetPosition({1, 1, 120.0f - static_cast<float>(frame)});
            boxes[2]->GetTransform().SetRotation(Quaternion::Euler(0, static_cast<float>(frame * 7), 0));
            if (frame % 10 == 3) {
                boxes[static_cast<size_t>(frame)]->GetTransform().SetPosition({0, 1, static_cast<float>(frame + 1)});
            }
            if (frame % 10 == 5) {
                BoxCollider* c = boxes[static_cast<size_t>(frame + 40)];
                c->SetIsTrigger(!c->IsTrigger());
            }
            if (frame % 10 == 7) {
                BoxCollider* c = boxes[static_cast<size_t>(frame / 2 + 3)];
                c->SetEnabled(!c->Enabled());
            }
            eng.Step();
            log.push_back("step " + std::to_string(frame));
        }
        Physics::SetBroadPhaseForTesting(true);
        return log;
    };
    const std::vector<std::string> whole = play(false);
    const std::vector<std::string> changedOnly = play(true);
    EXPECT_GT(whole.size(), 200u); // events to compare
    EXPECT_EQ(changedOnly, whole);
}

} // namespace
