// Scenes and templates: additive loads, the active scene, unloads, clones,
// searches and transforms.
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "spy.h"

using enginetest::Journal;
using enginetest::Of;
using enginetest::Spy;
using ::testing::ElementsAre;
using namespace engine;

namespace {

// Registers three scenes whose builders each make one root object with a Spy, so a test can load
// them by name and read the hooks of "BootRoot" or "LogoRoot" from the journal. Registration
// builds nothing; a scene's objects appear when it is loaded. The journal is declared before the
// engine because the spies hold a plain pointer to it and still write "disable" and "destroy" when
// the engine goes down.
class SceneTest : public ::testing::Test {
protected:
    Journal journal;
    Engine eng;
    void SetUp() override
    {
        for (const char* name : {"Boot", "GlobalReference", "Logo"}) {
            // The builder runs long after this loop. It may capture `name` as a pointer because
            // that points to a string literal, which lives as long as the program.
            eng.RegisterScene(
                name, [this, name](Scene&) { CreateObject(std::string(name) + "Root")->AddComponent<Spy>(&journal); });
        }
    }
};

TEST_F(SceneTest, AdditiveLoadCompletesOnALaterFrameAndBecomesActive)
{
    eng.LoadSceneImmediate("Boot");
    EXPECT_EQ(eng.ActiveScene()->Name(), "Boot");
    auto op = eng.LoadSceneAsync("GlobalReference");
    EXPECT_FALSE(op.IsDone());
    EXPECT_FALSE(eng.IsSceneLoaded("GlobalReference"));
    // The load is carried out by the frame step, not by LoadSceneAsync: before it the scene is not
    // loaded and the operation is not done.
    eng.Step();
    EXPECT_TRUE(op.IsDone());
    EXPECT_FALSE(op.Failed());
    EXPECT_EQ(eng.LoadedSceneCount(), 2);
    EXPECT_EQ(eng.ActiveScene()->Name(), "GlobalReference");
    ASSERT_TRUE(eng.SetActiveScene(eng.GetSceneByName("Boot")));
    // A root-level object lands in the active scene.
    EXPECT_EQ(CreateObject("x")->GetScene()->Name(), "Boot");
}

TEST_F(SceneTest, UnknownSceneFailsAtOnceWithAMessage)
{
    ScopedLogCapture log;
    auto op = eng.LoadSceneAsync("Nowhere");
    EXPECT_TRUE(op.IsDone());
    EXPECT_TRUE(op.Failed());
    EXPECT_TRUE(log.Contains("RegisterScene", LogLevel::Error));
    // Unloading a scene that is not loaded gives an empty operation, which counts as done.
    EXPECT_FALSE(eng.UnloadSceneAsync("Nowhere").Valid());
    EXPECT_TRUE(eng.UnloadSceneAsync("Nowhere").IsDone());
}

TEST_F(SceneTest, UnloadDestroysTheScenesObjectsAndLeavesTheOthers)
{
    eng.LoadSceneImmediate("Boot");
    eng.LoadSceneImmediate("Logo");
    eng.Step();
    auto op = eng.UnloadSceneAsync("Logo");
    // The scene still gets a whole frame after the unload request: the second "fixed", "update",
    // "late" in the journal come from this step, and "disable", "destroy" follow at its end.
    eng.Step();
    EXPECT_TRUE(op.IsDone());
    EXPECT_FALSE(eng.IsSceneLoaded("Logo"));
    EXPECT_EQ(eng.ActiveScene()->Name(), "Boot");
    EXPECT_THAT(Of(journal, "LogoRoot"),
                ElementsAre("create", "enable", "start", "fixed", "update", "late", "fixed", "update", "late",
                            "disable", "destroy"));
    EXPECT_NE(eng.FindObject("BootRoot"), nullptr);
}

TEST_F(SceneTest, InstancesAreNamedCloneAndTheirCreationHooksRunInsideInstantiate)
{
    eng.CreateScene("S");
    eng.RegisterTemplate("Dialog", [this](SceneObject& root) {
        // The root is already active and in place when the builder runs, so "create" and "enable"
        // are noted here, before the frame object exists.
        root.AddComponent<Spy>(&journal, "dialog");
        CreateObject("Frame", &root.GetTransform())->AddComponent<Spy>(&journal, "frame");
    });
    SceneObject* parent = eng.CreateObject("Canvas");
    SceneObject* d = eng.Instantiate("Dialog", &parent->GetTransform());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Name(), "Dialog(Clone)");
    EXPECT_EQ(d->ParentObject(), parent);
    // No frame has been stepped, so "start" is absent: it does not belong to Instantiate.
    EXPECT_THAT(journal, ElementsAre("dialog:create", "dialog:enable", "frame:create", "frame:enable"));
    EXPECT_EQ(eng.Instantiate("Missing"), nullptr);
}

TEST_F(SceneTest, LazySearchFindsOnlyActiveObjectsInLoadOrder)
{
    eng.LoadSceneImmediate("Boot");
    eng.LoadSceneImmediate("Logo");
    auto* hidden = eng.CreateObject("Hidden");
    hidden->SetActive(false);
    // A component on an inactive object is skipped by the plain searches. Passing true includes
    // it, which makes three: BootRoot, LogoRoot and Hidden.
    hidden->AddComponent<Spy>(&journal, "hidden");
    EXPECT_EQ(eng.FindObjectOfType<Spy>()->Name(), "BootRoot");
    EXPECT_EQ(eng.FindObjectsOfType<Spy>().size(), 2u);
    EXPECT_EQ(eng.FindObjectsOfType<Spy>(true).size(), 3u);
}

TEST(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues)
{
    Engine eng;
    eng.CreateScene("S");
    auto* a = eng.CreateObject("A");
    a->GetTransform().SetLocalPosition({10, 0, 0});
    a->GetTransform().SetLocalScale({2, 2, 2});
    a->GetTransform().SetLocalEulerAngles({0, 90, 0});
    auto* b = eng.CreateObject("B");
    b->GetTransform().SetLocalPosition({1, 2, 3});

    // With true the world pose is kept and the local values are recomputed: under a parent scaled
    // by 2, B's local scale has to become 0.5 for its world scale to stay 1.
    b->GetTransform().SetParent(&a->GetTransform(), true);
    const Vector3 kept = b->GetTransform().Position();
    EXPECT_NEAR(kept.x, 1, 1e-4);
    EXPECT_NEAR(kept.y, 2, 1e-4);
    EXPECT_NEAR(kept.z, 3, 1e-4);
    EXPECT_NEAR(b->GetTransform().LossyScale().x, 1, 1e-5);

    auto* c = eng.CreateObject("C");
    c->GetTransform().SetLocalPosition({1, 0, 0});
    // With false the local values are kept and the world pose follows from the new parent.
    c->GetTransform().SetParent(&a->GetTransform(), false);
    const Vector3 moved = c->GetTransform().Position();
    // (1,0,0) scaled by 2 and turned 90 degrees about Y is (0,0,-2), then moved by (10,0,0).
    EXPECT_NEAR(moved.x, 10, 1e-4);
    EXPECT_NEAR(moved.z, -2, 1e-4);
    EXPECT_EQ(a->GetTransform().ChildCount(), 2);
    // Children keep the order in which they were attached, B at 0 and C at 1. An index past the
    // end gives null.
    EXPECT_EQ(a->GetTransform().GetChild(1), &c->GetTransform());
    EXPECT_EQ(a->GetTransform().GetChild(2), nullptr);
}

// Setting a pose to the value it holds leaves the cached world poses (and the
// world version) as they are; setting any part of it to another value, by
// any setter, moves the subtree below at once.
TEST(TransformTest, EveryChangeOfAPoseReachesTheSubtreeAndARepeatedValueChangesNothing)
{
    // One change to the parent's pose. The setter is a plain function pointer, so the lambdas in
    // the table must capture nothing, and `what` names the case in a failure message.
    struct Case {
        const char* what;
        void (*set)(Transform&);
    };
    // Each entry differs from the start pose, position (1,2,3), no rotation and scale 1, in a
    // single part. A setter that compared only some components before deciding that nothing
    // changed would fail at the entry for the one it left out.
    const Case cases[] = {
        {"local x",
         [](Transform& t) {
             t.SetLocalPosition({1.5f, 2, 3});
         }},
        {"local y",
         [](Transform& t) {
             t.SetLocalPosition({1, 2.5f, 3});
         }},
        {"local z",
         [](Transform& t) {
             t.SetLocalPosition({1, 2, 3.5f});
         }},
        {"world position",
         [](Transform& t) {
             t.SetPosition({4, 2, 3});
         }},
        {"local rotation",
         [](Transform& t) {
             t.SetLocalRotation(Quaternion::Euler({0, 0, 90}));
         }},
        {"half turn",
         [](Transform& t) {
             // Moves the child from (1,2,4) to (1,2,2), as its local (0,0,1) turns to (0,0,-1).
             t.SetLocalRotation(Quaternion::Euler({0, 180, 0}));
         }},
        {"euler angles",
         [](Transform& t) {
             t.SetLocalEulerAngles({90, 0, 0});
         }},
        {"world rotation",
         [](Transform& t) {
             t.SetRotation(Quaternion::Euler({0, 90, 0}));
         }},
        {"scale x",
         [](Transform& t) {
             t.SetLocalScale({2, 1, 1});
         }},
        {"scale y",
         [](Transform& t) {
             t.SetLocalScale({1, 2, 1});
         }},
        {"scale z",
         [](Transform& t) {
             t.SetLocalScale({1, 1, 2});
         }},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so that every change starts from the same pose.
        Engine eng;
        eng.CreateScene("S");
        auto* parent = eng.CreateObject("Parent");
        Transform& p = parent->GetTransform();
        p.SetLocalPosition({1, 2, 0});
        p.SetLocalPosition({1, 2, 3});
        auto* child = eng.CreateObject("Child", &p);
        child->GetTransform().SetLocalPosition({0, 0, 1});
        // Matrix and version are both taken at the start pose: the version must survive the
        // repeated values, and the matrix must differ after the real change.
        const Matrix4x4 before = child->GetTransform().LocalToWorldMatrix();
        const uint64_t version = child->GetTransform().WorldVersion();

        // The same values again, through every setter: nothing to recompute.
        p.SetLocalPosition({1, 2, 3});
        // The parent has no parent of its own, so world and local values are equal and this too
        // repeats what is held.
        p.SetPosition({1, 2, 3});
        p.SetLocalRotation(Quaternion::Identity());
        p.SetRotation(Quaternion::Identity());
        p.SetLocalEulerAngles({0, 0, 0});
        p.SetLocalScale({1, 1, 1});
        EXPECT_EQ(child->GetTransform().WorldVersion(), version) << c.what;

        c.set(p);
        // Read straight after the setter with no frame stepped, so a stale cached pose would show
        // here.
        const Matrix4x4 after = child->GetTransform().LocalToWorldMatrix();
        EXPECT_NE(child->GetTransform().WorldVersion(), version) << c.what;
        const Matrix4x4 expected = p.LocalToWorldMatrix() *
            Matrix4x4::TRS(child->GetTransform().LocalPosition(), child->GetTransform().LocalRotation(),
                           child->GetTransform().LocalScale());
        for (int col = 0; col < 4; ++col) {
            for (int row = 0; row < 4; ++row) {
                // Compared without tolerance: the child's matrix must equal the product of the
                // parent's matrix and its own local one exactly, not just nearly.
                EXPECT_EQ(after.m[col][row], expected.m[col][row]) << c.what << " [" << col << "][" << row << "]";
            }
        }
        // The whole matrix is compared because the position alone would miss some cases: a turn
        // about Z or a scale in x leaves the child at (1,2,4) and changes only the axes.
        EXPECT_FALSE(std::memcmp(&before, &after, sizeof before) == 0) << c.what;
    }
}

TEST(TransformTest, AnObjectCannotBecomeItsOwnDescendant)
{
    Engine eng;
    ScopedLogCapture log;
    eng.CreateScene("S");
    auto* a = eng.CreateObject("A");
    auto* b = eng.CreateObject("B", &a->GetTransform());
    // B is already below A, so this would close a loop. The call is refused with a warning and A
    // stays at the root.
    a->GetTransform().SetParent(&b->GetTransform());
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(log.Contains("descendant", LogLevel::Warning));
}

TEST(TransformTest, MovingUnderAnInactiveParentDisablesAndUnderAnotherSceneMovesTheObject)
{
    Journal journal;
    Engine eng;
    Scene* first = eng.CreateScene("First");
    auto* inactive = eng.CreateObject("Off");
    inactive->SetActive(false);
    // A new scene becomes the active one, so Mover and its child land in Second while Off stays in
    // First.
    Scene* second = eng.CreateScene("Second");
    auto* mover = eng.CreateObject("Mover");
    mover->AddComponent<Spy>(&journal);
    eng.CreateObject("Child", &mover->GetTransform());
    EXPECT_EQ(mover->GetScene(), second);
    // The whole subtree changes scene: First then holds Off, Mover and Child. The inactive parent
    // disables Mover inside this call, and its component is not created again.
    mover->GetTransform().SetParent(&inactive->GetTransform());
    EXPECT_EQ(mover->GetScene(), first);
    EXPECT_EQ(first->ObjectCount(), 3);
    EXPECT_EQ(second->ObjectCount(), 0);
    EXPECT_THAT(journal, ElementsAre("Mover:create", "Mover:enable", "Mover:disable"));
}

TEST(TransformTest, EulerAnglesRoundTrip)
{
    struct Case {
        Vector3 e;
    } cases[] = {{{0, 0, 0}}, {{30, 0, 0}}, {{0, 45, 0}}, {{0, 0, 60}}, {{10, 20, 30}}, {{0, 180, 0}}, {{350, 10, 5}}};
    for (const auto& c : cases) {
        const Vector3 back = Quaternion::Euler(c.e).EulerAngles();
        // The rotations are compared, not the angles, since different triples can mean the same
        // turn: (0,180,0) equals (180,0,180), and 350 equals -10.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(c.e)), 0.01f)
            << c.e.x << "," << c.e.y << "," << c.e.z;
    }
}

} // namespace
