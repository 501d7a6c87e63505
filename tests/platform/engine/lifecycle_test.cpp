// The hook contract of components: order, deferral and destruction.
#include <gmock/gmock.h>
#include <functional>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "spy.h"

using enginetest::Journal;
using enginetest::Of;
using enginetest::Spy;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Drives an engine by hand and compares the hook calls that spies write to a journal with the
// expected sequence. Creation and enabling happen at once on an active object, or when a build or
// the object's inactivity ends, while starting waits for a frame. Destruction hides a target from
// handles immediately and runs its last hooks at the end of the frame. Tests clear the journal
// after a first step where the start-up records would get in the way.
class LifecycleTest : public ::testing::Test {
protected:
    Journal journal; // outlives the engine, whose teardown still writes to it
    engine::Engine eng;
};

TEST_F(LifecycleTest, OneComponentSeesTheDocumentedHookOrder)
{
    eng.CreateScene("S");
    auto* o = eng.CreateObject("A");
    o->AddComponent<Spy>(&journal);
    // Outside a build, AddComponent runs these two hooks before it returns, while the start waits
    // for a frame.
    EXPECT_THAT(journal, ElementsAre("A:create", "A:enable"));
    eng.Step();
    eng.Step();
    engine::Destroy(o);
    eng.Step();
    // The start appears once, in the first frame. The object is destroyed between frames, so the
    // third step brings no further fixed, update or late record, only the two final hooks.
    EXPECT_THAT(journal,
                ElementsAre("A:create", "A:enable", "A:start", "A:fixed", "A:update", "A:late", "A:fixed", "A:update",
                            "A:late", "A:disable", "A:destroy"));
}

TEST_F(LifecycleTest, SceneLoadRunsEveryCreationHookBeforeAnyStart)
{
    eng.RegisterScene("Level", [this](engine::Scene&) {
        auto* a = engine::CreateObject("A");
        a->AddComponent<Spy>(&journal);
        auto* b = engine::CreateObject("B", &a->GetTransform());
        b->AddComponent<Spy>(&journal);
        auto* c = engine::CreateObject("C");
        c->AddComponent<Spy>(&journal);
        // Nothing runs while the scene is being built.
        EXPECT_THAT(journal, IsEmpty());
    });
    auto op = eng.LoadSceneAsync("Level");
    EXPECT_FALSE(op.IsDone());
    eng.Step(); // the load completes at the end of this frame
    EXPECT_TRUE(op.IsDone());
    // The two hooks are paired per component, a parent before its child: B is enabled before C is
    // even created.
    EXPECT_THAT(journal, ElementsAre("A:create", "A:enable", "B:create", "B:enable", "C:create", "C:enable"));
    journal.clear();
    eng.Step();
    // From here on the frame goes phase by phase: all three components finish one hook before any
    // of them gets the next.
    EXPECT_THAT(journal,
                ElementsAre("A:start", "B:start", "C:start", "A:fixed", "B:fixed", "C:fixed", "A:update", "B:update",
                            "C:update", "A:late", "B:late", "C:late"));
}

TEST_F(LifecycleTest, ComponentDestroyedInItsCreationHookGetsNoStartAndNoUpdate)
{
    eng.CreateScene("S");
    // A component that destroys itself during creation, like a second singleton.
    auto* doomed = eng.CreateObject("B");
    // Inactive while it is assembled, so that the creation hooks wait until onCreate has been
    // assigned.
    doomed->SetActive(false);
    auto* other = doomed->AddComponent<Spy>(&journal, "other");
    auto* d = doomed->AddComponent<Spy>(&journal, "doomed");
    d->onCreate = [](Spy& s) { engine::Destroy(&s); };
    doomed->SetActive(true);
    eng.StepFrames(2);
    // The component was never enabled, so it gets no disable hook either, just its destroy.
    EXPECT_THAT(Of(journal, "doomed"), ElementsAre("create", "destroy"));
    // The object and its other components keep working.
    EXPECT_TRUE(other->IsAlive());
    EXPECT_EQ(Of(journal, "other").back(), "late");
    EXPECT_EQ(doomed->GetComponent<Spy>(), other);
    EXPECT_TRUE(doomed->IsAlive());
}

TEST_F(LifecycleTest, InactiveObjectDefersCreationToItsFirstActivation)
{
    eng.CreateScene("S");
    auto* o = eng.CreateObject("A");
    o->SetActive(false);
    o->AddComponent<Spy>(&journal);
    eng.StepFrames(3);
    EXPECT_THAT(journal, IsEmpty());
    o->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("A:create", "A:enable"));
    // Switching off and on before the first frame repeats the enable pair but not the creation,
    // and the one start still comes in the next step.
    o->SetActive(false);
    o->SetActive(true);
    eng.Step();
    EXPECT_THAT(
        journal,
        ElementsAre("A:create", "A:enable", "A:disable", "A:enable", "A:start", "A:fixed", "A:update", "A:late"));
}

TEST_F(LifecycleTest, ChildUnderInactiveParentWaitsForTheParent)
{
    eng.CreateScene("S");
    auto* parent = eng.CreateObject("P");
    parent->SetActive(false);
    auto* child = eng.CreateObject("C", &parent->GetTransform());
    child->AddComponent<Spy>(&journal);
    // ActiveSelf is the child's own flag, which nobody cleared; ActiveInHierarchy also takes the
    // inactive parent into account.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    eng.Step();
    EXPECT_THAT(journal, IsEmpty());
    parent->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("C:create", "C:enable"));
}

TEST_F(LifecycleTest, DestroyedObjectReadsAsNullAtOnceButIsFreedAtTheEndOfTheFrame)
{
    eng.CreateScene("S");
    auto* o = eng.CreateObject("A");
    auto* child = eng.CreateObject("B", &o->GetTransform());
    auto* spy = child->AddComponent<Spy>(&journal);
    // Handles notice the destruction, whereas the raw pointer o would not; it may be read below
    // only because the frame has not ended.
    engine::Handle<engine::SceneObject> handle(o);
    engine::Handle<Spy> childSpy(spy);
    bool sawAfterDestroy = false;
    auto* watcher = eng.CreateObject("W")->AddComponent<Spy>(&journal, "w");
    watcher->onUpdate = [&](Spy&) {
        if (!handle) {
            return;
        }
        engine::Destroy(handle.Get());
        // Null at once, for the object and its whole subtree...
        EXPECT_FALSE(handle);
        EXPECT_FALSE(childSpy);
        // ...while its memory is still there until the frame ends.
        EXPECT_EQ(o->Name(), "A");
        // A, B and W: destroyed objects are still counted until the frame ends, when only W is
        // left.
        EXPECT_EQ(eng.ActiveScene()->ObjectCount(), 3);
        sawAfterDestroy = true;
    };
    eng.Step();
    EXPECT_TRUE(sawAfterDestroy);
    EXPECT_EQ(eng.ActiveScene()->ObjectCount(), 1);
    EXPECT_EQ(eng.FindObject("B"), nullptr);
    // The destroyed child (updated before the watcher) received its final hooks.
    EXPECT_THAT(Of(journal, "B"), ElementsAre("create", "enable", "start", "fixed", "update", "disable", "destroy"));
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObjectAndItsOtherComponents)
{
    eng.CreateScene("S");
    auto* o = eng.CreateObject("A");
    auto* keep = o->AddComponent<Spy>(&journal, "keep");
    auto* drop = o->AddComponent<Spy>(&journal, "drop");
    eng.Step();
    engine::Destroy(drop);
    eng.Step();
    EXPECT_EQ(o->Components().size(), 1u);
    EXPECT_EQ(o->GetComponent<Spy>(), keep);
    EXPECT_THAT(Of(journal, "drop"),
                ElementsAre("create", "enable", "start", "fixed", "update", "late", "disable", "destroy"));
    EXPECT_EQ(Of(journal, "keep").back(), "late");
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledSeconds)
{
    eng.CreateScene("S");
    auto* o = eng.CreateObject("A");
    engine::Handle<engine::SceneObject> h(o);
    eng.Destroy(o, 0.5f);
    // The two checks need 29 steps to stay under 0.5 s and 31 to reach it, which holds for steps
    // between about 0.0161 and 0.0172 s, such as 1/60. Frame 30 is left unchecked, since there the
    // sum could fall on either side by rounding.
    eng.StepFrames(29);
    EXPECT_TRUE(h);
    eng.StepFrames(2);
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, DisablingAComponentStopsItsUpdatesAndRunsItsHooks)
{
    eng.CreateScene("S");
    auto* spy = eng.CreateObject("A")->AddComponent<Spy>(&journal);
    eng.Step();
    journal.clear();
    // The disable hook runs inside this call, and the step after it adds nothing to the journal.
    spy->SetEnabled(false);
    eng.Step();
    spy->SetEnabled(true);
    eng.Step();
    // Enabling again brings no second start; a component starts once in its life.
    EXPECT_THAT(journal, ElementsAre("A:disable", "A:enable", "A:fixed", "A:update", "A:late"));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame)
{
    eng.CreateScene("S");
    auto* host = eng.CreateObject("Host")->AddComponent<Spy>(&journal, "host");
    host->recordUpdates = false;
    host->onUpdate = [&](Spy& s) {
        // Holds only until the second component exists. Without the guard another one would be
        // added in each frame.
        if (s.GetSceneObject().Components().size() == 1) {
            s.GetSceneObject().AddComponent<Spy>(&journal, "late-comer");
        }
    };
    eng.Step();
    // Created and enabled at once, even in the middle of the update phase, but it takes no part in
    // the rest of this frame: not even the late update reaches it.
    EXPECT_THAT(Of(journal, "late-comer"), ElementsAre("create", "enable"));
    eng.Step();
    EXPECT_THAT(Of(journal, "late-comer"), ElementsAre("create", "enable", "start", "fixed", "update", "late"));
}

// The start phase passes over a list of components that all still wait (a
// disabled component, an inactive object) without reading it again until
// something was enabled, activated, moved, destroyed or queued: whichever of
// these ends the wait, the component starts in the next frame however many
// idle frames went before.
TEST_F(LifecycleTest, WaitingComponentStartsInTheFrameAfterItsWaitEnds)
{
    // One way of making a component wait and the matching way of ending it. Both receive the
    // waiting object, a second object that can serve as its parent, and the spy, and use what they
    // need.
    struct Way {
        const char* name;
        std::function<void(engine::SceneObject& waiting, engine::SceneObject& other, Spy& spy)> hold;
        std::function<void(engine::SceneObject& waiting, engine::SceneObject& other, Spy& spy)> end;
    };
    const Way ways[] = {
        {"enabled", [](auto&, auto&, Spy& spy) { spy.SetEnabled(false); },
         [](auto&, auto&, Spy& spy) { spy.SetEnabled(true); }},
        {"activated", [](engine::SceneObject& o, auto&, Spy&) { o.SetActive(false); },
         [](engine::SceneObject& o, auto&, Spy&) { o.SetActive(true); }},
        {"moved out from under an inactive parent",
         [](engine::SceneObject& o, engine::SceneObject& other, Spy&) {
             other.SetActive(false);
             o.GetTransform().SetParent(&other.GetTransform());
         },
         [](engine::SceneObject& o, auto&, Spy&) { o.GetTransform().SetParent(nullptr); }},
        {"parent activated", [](engine::SceneObject& o, engine::SceneObject& other, Spy&) {
             other.SetActive(false);
             o.GetTransform().SetParent(&other.GetTransform());
         },
         [](auto&, engine::SceneObject& other, Spy&) { other.SetActive(true); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Journal log;
        engine::Engine e;
        e.CreateScene("S");
        auto* other = e.CreateObject("Other");
        auto* waiting = e.CreateObject("W");
        // Another component that waits all along, before it in the list.
        auto* idle = e.CreateObject("Idle");
        // Disabled for the whole case, it shows at the end that ending one wait does not start the
        // others.
        idle->AddComponent<Spy>(&log)->SetEnabled(false);
        auto* spy = waiting->AddComponent<Spy>(&log);
        spy->recordUpdates = false;
        way.hold(*waiting, *other, *spy);
        // Several idle frames, so that the start phase has settled into passing over the waiting
        // list before the wait ends.
        e.StepFrames(5);
        EXPECT_THAT(Of(log, "W"), ::testing::Not(::testing::Contains("start")));
        way.end(*waiting, *other, *spy);
        // Exactly one step: a start that came a frame late would fail the check below.
        e.Step();
        EXPECT_THAT(Of(log, "W"), ::testing::Contains("start"));
        EXPECT_THAT(Of(log, "Idle"), ::testing::Not(::testing::Contains("start")));
    }
}

TEST_F(LifecycleTest, ComponentQueuedWhileOthersWaitStartsInItsFirstFrame)
{
    eng.CreateScene("S");
    eng.CreateObject("Idle")->AddComponent<Spy>(&journal)->SetEnabled(false);
    eng.StepFrames(5);
    // Added after the list has been idle for five frames, so queuing alone must make the start
    // phase read it again.
    eng.CreateObject("New")->AddComponent<Spy>(&journal);
    eng.Step();
    EXPECT_THAT(Of(journal, "New"), ElementsAre("create", "enable", "start", "fixed", "update", "late"));
}

// Its negative order puts it ahead of plain spies, although the test below places it in the second
// scene and adds it last.
struct Early : Spy {
    using Spy::Spy;
    int ExecutionOrder() const override { return -100; }
};

TEST_F(LifecycleTest, PhaseOrderIsExecutionOrderThenSceneThenHierarchyThenComponent)
{
    eng.CreateScene("First");
    auto* a = eng.CreateObject("a");
    auto* a1 = eng.CreateObject("a1", &a->GetTransform());
    auto* a2 = eng.CreateObject("a2", &a->GetTransform());
    // Components are added from the last object up to the root, so the order of addition across
    // objects cannot produce the expected result by accident; it decides only between a1-x and
    // a1-y, which share an object.
    a2->AddComponent<Spy>(&journal, "a2");
    a1->AddComponent<Spy>(&journal, "a1-x");
    a1->AddComponent<Spy>(&journal, "a1-y");
    a->AddComponent<Spy>(&journal, "a");
    eng.CreateScene("Second");
    eng.CreateObject("b")->AddComponent<Early>(&journal, "early");
    // This frame holds the starts and is dropped; the next one is measured.
    eng.Step();
    journal.clear();
    eng.Step();
    std::vector<std::string> updates;
    for (const auto& e : journal) {
        if (e.ends_with(":update")) {
            updates.push_back(e);
        }
    }
    // The execution order outranks the scene, so "early" comes first. Then the hierarchy puts a
    // before its children and a1 before its sibling a2.
    EXPECT_THAT(updates, ElementsAre("early:update", "a:update", "a1-x:update", "a1-y:update", "a2:update"));
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndNoUpdatesRun)
{
    eng.CreateScene("S");
    auto* parent = eng.CreateObject("P");
    parent->AddComponent<Spy>(&journal);
    eng.CreateObject("C", &parent->GetTransform())->AddComponent<Spy>(&journal);
    eng.Step();
    journal.clear();
    parent->SetActive(false);
    eng.Step();
    // The parent's hook runs before the child's, both inside SetActive. The step contributes
    // nothing, as neither component is active any more.
    EXPECT_THAT(journal, ElementsAre("P:disable", "C:disable"));
}

TEST_F(LifecycleTest, FailingHookIsLoggedAndTheFrameGoesOn)
{
    engine::ScopedLogCapture log;
    eng.CreateScene("S");
    auto* bad = eng.CreateObject("Bad")->AddComponent<Spy>(&journal);
    bad->onUpdate = [](Spy&) { throw std::runtime_error("boom"); };
    eng.CreateObject("Good")->AddComponent<Spy>(&journal);
    eng.Step();
    EXPECT_TRUE(log.Contains("boom", engine::LogLevel::Error));
    // Good was made after Bad, so its update comes after the one that throws, and its late update
    // shows that the next phase ran as well.
    EXPECT_EQ(Of(journal, "Good").back(), "late");
}

} // namespace
