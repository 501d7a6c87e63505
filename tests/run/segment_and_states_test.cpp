// Track segments (node layout, length, the pose along the path) and the run's
// state stack.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "run/game_manager.h"
#include "run/track_segment.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// A segment built like a template: path points at the given z values, and a
// road child, then the segment component.
TrackSegment* MakeSegment(engine::Engine& eng, const std::vector<Vector3>& points)
{
    TrackSegment* segment = nullptr;
    // pathParent is assigned only after AddComponent, so the segment must not wake until this
    // callback has ended. Waking earlier would find no path to measure.
    eng.Build([&] {
        auto* root = eng.CreateObject("Seg");
        auto* path = eng.CreateObject("Path", &root->GetTransform());
        for (size_t i = 0; i < points.size(); ++i) {
            auto* p = eng.CreateObject("P" + std::to_string(i), &path->GetTransform());
            p->GetTransform().SetLocalPosition(points[i]);
            // Each point turns 10 degrees further than the one before, so point 2 faces 20. The
            // pose test reads these yaws back.
            p->GetTransform().SetLocalRotation(Quaternion::Euler(0, 10.0f * static_cast<float>(i), 0));
        }
        eng.CreateObject("Road", &root->GetTransform());
        segment = root->AddComponent<TrackSegment>();
        segment->pathParent = path;
    });
    return segment;
}

TEST(TrackSegmentTest, WakingBuildsTheMirrorNodeAroundTheFormerChildren)
{
    engine::Engine eng;
    eng.CreateScene("S");
    TrackSegment* s = MakeSegment(eng, {{0, 0, 0}, {0, 0, 10}});
    engine::Transform& root = s->GetTransform();
    // Waking leaves the root with one child that has taken over Path and Road, so flipping that
    // single node mirrors the whole content.
    ASSERT_EQ(root.ChildCount(), 1);
    engine::Transform* scale = root.GetChild(0);
    EXPECT_EQ(scale->GetSceneObject().Name(), "Scale");
    std::vector<std::string> names;
    for (auto* c : scale->Children()) {
        names.push_back(c->GetSceneObject().Name());
    }
    // The former children keep their order, and the two new nodes come after them.
    EXPECT_THAT(names, ::testing::ElementsAre("Path", "Road", "Exclude", "ObjectRoot"));
    EXPECT_EQ(s->ObjectRoot()->GetChild(0)->GetSceneObject().Name(), "Collectibles");
    EXPECT_EQ(s->CollectibleTransform(), s->ObjectRoot()->GetChild(0));
    EXPECT_FLOAT_EQ(s->worldLength(), 10.0f);
}

TEST(TrackSegmentTest, ThePoseIsSpreadEvenlyOverThePathPoints)
{
    engine::Engine eng;
    eng.CreateScene("S");
    // Uneven spacing: 0 -> 10 -> 40.
    TrackSegment* s = MakeSegment(eng, {{0, 0, 0}, {0, 0, 10}, {0, 0, 40}});
    EXPECT_FLOAT_EQ(s->worldLength(), 40.0f);
    struct Case {
        float t;
        float z;
        float yaw;
    };
    // The parameter is spread over the intervals between points, not over the length. Three points
    // make two intervals, so 0.25 is halfway through the first (z 5, yaw 5) and 0.75 halfway from
    // 10 to 40 (z 25, yaw 15). Values below 0 or above 1 stay at the end points.
    const Case cases[] = {{-1.0f, 0, 0},   {0.0f, 0, 0},   {0.25f, 5, 5}, {0.5f, 10, 10},
                          {0.75f, 25, 15}, {1.0f, 40, 20}, {2.0f, 40, 20}};
    for (const Case& c : cases) {
        Vector3 p;
        Quaternion r;
        s->GetPointAt(c.t, p, r);
        EXPECT_NEAR(p.z, c.z, 1e-4f) << "t " << c.t;
        EXPECT_NEAR(r.EulerAngles().y, c.yaw, 1e-2f) << "t " << c.t;
    }
    Vector3 p;
    Quaternion r;
    // 20 of 40 units is parameter 0.5, which is the middle point at z 10, not the place 20 units
    // along the path.
    s->GetPointAtInWorldUnit(20.0f, p, r); // half the length is half the parameter
    EXPECT_NEAR(p.z, 10.0f, 1e-4f);

    // A single point leaves no interval to interpolate over, so the pose must be that point for
    // all three parameters and the length 0.
    TrackSegment* one = MakeSegment(eng, {{1, 2, 3}});
    for (float t : {0.0f, 0.5f, 1.0f}) {
        one->GetPointAt(t, p, r);
        EXPECT_EQ(p, Vector3(1, 2, 3));
    }
    EXPECT_FLOAT_EQ(one->worldLength(), 0.0f);
}

TEST(TrackSegmentTest, MirroringTheScaleNodeMirrorsThePathInWorldSpace)
{
    engine::Engine eng;
    eng.CreateScene("S");
    TrackSegment* s = MakeSegment(eng, {{0, 0, 0}, {2, 0, 10}});
    // The last point lies at local x 2. Seen through a scale of -1 it is at world x -2, so the
    // pose must be taken in world space.
    s->MirrorScale()->SetLocalScale({-1, 1, 1});
    Vector3 p;
    Quaternion r;
    s->GetPointAt(1.0f, p, r);
    EXPECT_NEAR(p.x, -2.0f, 1e-4f);
}

// Writes its callbacks into a log shared by all spies, which makes the order of calls across
// states checkable. The log pointer has to be set before the manager reaches the state, since the
// callbacks use it unchecked.
class StateSpy : public AState {
public:
    std::string name;
    std::vector<std::string>* log = nullptr;
    void Enter(AState* from) override { log->push_back(name + " enter from " + Of(from)); }
    void Exit(AState* to) override { log->push_back(name + " exit to " + Of(to)); }
    void Tick() override { log->push_back(name + " tick"); }
    std::string GetName() const override { return name; }
    static std::string Of(AState* s) { return s ? s->GetName() : "null"; }
};

class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest() { eng.CreateScene("S"); }
    StateSpy* State(const std::string& name)
    {
        auto* o = eng.CreateObject(name);
        auto* s = o->AddComponent<StateSpy>();
        s->name = name;
        s->log = &log;
        return s;
    }
    // The object is inactive while the component is added and filled, because enabling enters the
    // first state. With the object active from the start, the list would still be empty at that
    // moment.
    GameManager* Manager(std::vector<AState*> states)
    {
        auto* o = eng.CreateObject("GameManager");
        o->SetActive(false);
        auto* m = o->AddComponent<GameManager>();
        m->states = std::move(states);
        o->SetActive(true);
        return m;
    }
    // Declared before the engine so that it is destroyed after it: the states in the engine hold a
    // pointer to this log.
    std::vector<std::string> log;
    engine::Engine eng;
};

TEST_F(GameManagerTest, EnablingEntersTheFirstStateAndOnlyTheTopIsTicked)
{
    auto* a = State("Game");
    auto* b = State("Other");
    GameManager* m = Manager({a, b});
    EXPECT_THAT(log, ::testing::ElementsAre("Game enter from null"));
    EXPECT_EQ(a->manager, m);
    log.clear();
    eng.Step();
    EXPECT_THAT(log, ::testing::ElementsAre("Game tick"));
    log.clear();
    // The push itself runs Exit on the old top and then Enter on the new one. The tick comes from
    // the following step, and it still goes to Other after the unknown name.
    m->PushState("Other");
    m->PushState("Nobody"); // unknown names change nothing
    eng.Step();
    EXPECT_THAT(log, ::testing::ElementsAre("Game exit to Other", "Other enter from Game", "Other tick"));
    log.clear();
    m->PopState();
    // The first pop takes the depth from 2 to 1. The second is refused, so the bottom state gets
    // no Exit and stays on the stack.
    m->PopState(); // one state left: nothing
    EXPECT_THAT(log, ::testing::ElementsAre("Other exit to Game", "Game enter from Other"));
    EXPECT_EQ(m->StackDepth(), 1u);
}

TEST_F(GameManagerTest, SwitchKeepsTheDepthAndSwapsTheActiveObjects)
{
    auto* a = State("Game");
    auto* b = State("Other");
    GameManager* m = Manager({a, b});
    log.clear();
    // A switch gives the same callbacks as a push but replaces the top, so the depth stays 1. It
    // also turns the old state's object off and the new one's on.
    m->SwitchState("Other");
    EXPECT_THAT(log, ::testing::ElementsAre("Game exit to Other", "Other enter from Game"));
    EXPECT_EQ(m->StackDepth(), 1u);
    EXPECT_EQ(m->TopState(), b);
    EXPECT_FALSE(a->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(b->GetSceneObject().ActiveSelf());
    EXPECT_EQ(m->FindState("Nobody"), nullptr);
}

TEST_F(GameManagerTest, NoStatesEntersNothingAndTicksNothing)
{
    // With an empty list, neither enabling nor ticking may reach for a first or top state.
    GameManager* m = Manager({});
    eng.Step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(m->TopState(), nullptr);
}

} // namespace
