// Destruction at the edges: objects made or moved around destroyed parents,
// components added to destroyed objects, and many objects destroyed at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "spy.h"

using enginetest::Journal;
using enginetest::Of;
using enginetest::Spy;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace engine;

namespace {

// Counts its own frees.
struct Counted : Component {
    explicit Counted(int* freed)
        : m_freed(freed)
    {
    }
    // Counts through a pointer to an int of the test, which therefore has to outlive the
    // component. A count of 1 means freed exactly once.
    ~Counted() override { ++*m_freed; }
    int* m_freed;
};

// Runs `fn` in its destroy hook.
struct OnDestroyDo : Component {
    // Has to be set before the object is destroyed, because calling an empty std::function throws.
    std::function<void(OnDestroyDo&)> fn;
    void OnDestroy() override { fn(*this); }
};

// Destroy makes an object read as null at once, but its memory stays until the following eng.Step.
// The tests act in the gap between the two, which is why they can still use raw pointers to
// destroyed objects there.
class DestructionTest : public ::testing::Test {
protected:
    void SetUp() override { scene = eng.CreateScene("S"); }
    // Declared before eng so that it outlives the engine, as the spies are given a pointer to it.
    Journal journal;
    Engine eng;
    Scene* scene = nullptr;
};

TEST_F(DestructionTest, ObjectMadeUnderADestroyedParentIsDestroyedAndFreed)
{
    enum class When {
        SameFrame,
        InTheParentsDestroyHook
    };
    for (When when : {When::SameFrame, When::InTheParentsDestroyHook}) {
        SCOPED_TRACE(when == When::SameFrame ? "same frame" : "destroy hook");
        ScopedLogCapture log;
        auto* parent = eng.CreateObject("Parent");
        int freed = 0;
        // Handles are checked after the step, when the child is freed and a raw pointer to it
        // would dangle.
        Handle<SceneObject> child;
        Handle<Component> childComponent;
        auto make = [&] {
            SceneObject* c = eng.CreateObject("Child", &parent->GetTransform());
            child = c;
            // The caller still gets a usable pointer, although IsNull already reports the object
            // as destroyed, so code that goes on to add components does not crash.
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(IsNull(c));
            EXPECT_EQ(c->GetTransform().Parent(), nullptr); // never linked to the dying parent
            childComponent = c->AddComponent<Counted>(&freed);
        };
        if (when == When::SameFrame) {
            Destroy(parent);
            make();
        } else {
            parent->AddComponent<OnDestroyDo>()->fn = [&](OnDestroyDo&) { make(); };
            Destroy(parent);
        }
        eng.Step();
        EXPECT_TRUE(log.Contains("CreateObject: the parent of 'Child' is destroyed", LogLevel::Warning));
        EXPECT_FALSE(child);
        EXPECT_FALSE(childComponent);
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(scene->ObjectCount(), 0);
        eng.Step();
    }
}

TEST_F(DestructionTest, ChildMovedOutOfADestroyedParentGetsItsHooksOnceAndIsFreed)
{
    ScopedLogCapture log;
    auto* parent = eng.CreateObject("Parent");
    auto* child = eng.CreateObject("Child", &parent->GetTransform());
    child->AddComponent<Spy>(&journal, "child");
    int freed = 0;
    child->AddComponent<Counted>(&freed);
    auto* keeper = eng.CreateObject("Keeper");
    eng.Step();
    // Drops the entries from creation and the first frame, so that only the hooks of the
    // destruction are compared.
    journal.clear();
    Destroy(parent);
    // Both moves fall between the parent's destruction and the step that frees it. Neither saves
    // the child: it still gets its hooks once, and keeper ends up with no children.
    child->GetTransform().SetParent(&keeper->GetTransform());
    child->GetTransform().SetParent(nullptr);
    eng.Step();
    EXPECT_THAT(Of(journal, "child"), ElementsAre("disable", "destroy"));
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(keeper->GetTransform().ChildCount(), 0);
    EXPECT_EQ(scene->ObjectCount(), 1);
    EXPECT_TRUE(log.Contains("SetParent", LogLevel::Warning));
}

TEST_F(DestructionTest, LiveObjectCannotMoveUnderADestroyedParent)
{
    auto* parent = eng.CreateObject("Parent");
    auto* other = eng.CreateObject("Other");
    other->AddComponent<Spy>(&journal, "other");
    eng.Step();
    Destroy(parent);
    // The move is refused and other stays without a parent; had it been linked, it would have been
    // freed together with the parent.
    other->GetTransform().SetParent(&parent->GetTransform());
    eng.Step();
    EXPECT_TRUE(other->IsAlive()); // not freed with the parent
    EXPECT_EQ(other->GetTransform().Parent(), nullptr);
    // A disable or destroy hook would have been logged after this entry, so "late" in last place
    // shows that other was not torn down.
    EXPECT_EQ(Of(journal, "other").back(), "late");
}

TEST_F(DestructionTest, ComponentAddedToADestroyedObjectReadsAsNullAndGetsNoHooks)
{
    auto* o = eng.CreateObject("O");
    Destroy(o);
    Handle<Spy> added = o->AddComponent<Spy>(&journal, "late-comer");
    EXPECT_FALSE(added);
    EXPECT_EQ(o->GetComponent<Spy>(), nullptr);
    eng.StepFrames(2);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_EQ(scene->ObjectCount(), 0);
}

TEST_F(DestructionTest, DestroyingManyObjectsKeepsTheOthersInOrder)
{
    auto* root = eng.CreateObject("Root");
    std::vector<SceneObject*> roots, children;
    for (int i = 0; i < 10; ++i) {
        roots.push_back(eng.CreateObject("r" + std::to_string(i)));
        children.push_back(eng.CreateObject("c" + std::to_string(i), &root->GetTransform()));
    }
    // Removes the even roots and the odd children, so both lists lose entries spread over their
    // length instead of one run at an end.
    for (int i = 0; i < 10; i += 2) {
        Destroy(roots[static_cast<size_t>(i)]);
        Destroy(children[static_cast<size_t>(i + 1)]);
    }
    eng.Step();
    std::vector<std::string> rootNames, childNames;
    for (SceneObject* r : scene->RootObjects()) {
        rootNames.push_back(r->Name());
    }
    for (Transform* c : root->GetTransform().Children()) {
        childNames.push_back(c->GetSceneObject().Name());
    }
    EXPECT_THAT(rootNames, ElementsAre("Root", "r1", "r3", "r5", "r7", "r9"));
    EXPECT_THAT(childNames, ElementsAre("c0", "c2", "c4", "c6", "c8"));
    // Root, five remaining roots and five remaining children make 11.
    EXPECT_EQ(scene->ObjectCount(), 11);
    // Sibling indices close up after the removal: r3 was at 4, behind Root, r0, r1 and r2, and is
    // now at 2, behind Root and r1.
    EXPECT_EQ(roots[3]->GetTransform().GetSiblingIndex(), 2);
}

} // namespace
