// Failures are contained: a throwing hook, system, routine step or builder is
// logged, the frame goes on, and a failed build leaves nothing behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/task.h"
#include "spy.h"

using enginetest::Journal;
using enginetest::Of;
using enginetest::Spy;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace engine;

namespace {

// Makes hooks, system steps, routines and builders throw, steps an engine over them, and reads the
// outcome from captured log lines, the journal that the spies write and the state of the scenes.
// Thrower fails in one chosen hook, while a spy on another object shows how far the frame got.
// FailureTest supplies the journal and the engine. FailingBuildTest adds builders that make a
// small tree and then throw, plus a closing check that steps on and looks for traces of that tree.
enum class Throw {
    None,
    Int,
    Standard
};

// An int does not derive from std::exception, so a handler that catches that type alone would let
// 42 through; the runtime_error covers the usual path, where a message can be logged. None falls
// past both tests and returns.
void Raise(Throw kind)
{
    if (kind == Throw::Int) {
        throw 42;
    }
    if (kind == Throw::Standard) {
        throw std::runtime_error("boom");
    }
}

// Throws from the chosen hook.
struct Thrower : Component {
    // Compared by value with the short names passed below. Until a test assigns it, no name
    // matches and the component does nothing.
    std::string hook;
    Throw kind = Throw::Int;
    void Maybe(const char* name)
    {
        if (hook == name) {
            Raise(kind);
        }
    }
    void OnCreate() override { Maybe("create"); }
    void OnEnable() override { Maybe("enable"); }
    void OnStart() override { Maybe("start"); }
    void OnFixedUpdate() override { Maybe("fixed"); }
    void OnUpdate() override { Maybe("update"); }
    void OnLateUpdate() override { Maybe("late"); }
};

class FailureTest : public ::testing::Test {
protected:
    // The handler is set through a free function and may capture locals of the test body by
    // reference. Clearing it here, before the fixture's members are destroyed, keeps a failure
    // during engine teardown from calling into a finished test.
    void TearDown() override { SetUnobservedExceptionHandler(nullptr); }
    // Declared before the engine so that it is destroyed after it: the spies hold a pointer to it
    // and still write during teardown.
    Journal journal;
    Engine eng;
};

TEST(HookFailureTest, AnyThrowFromAnyHookIsLoggedAndTheRestOfTheFrameRuns)
{
    Journal journal;
    // Creation and enabling are absent because AddComponent runs both before it returns, when no
    // hook name has been assigned yet. They need a build, as in the next test.
    const struct {
        const char* hook;
        Throw kind;
    } cases[] = {
        {"start", Throw::Int}, {"fixed", Throw::Int},       {"update", Throw::Int},
        {"late", Throw::Int},  {"update", Throw::Standard}, {"fixed", Throw::Standard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hook) + (c.kind == Throw::Int ? " int" : " std"));
        // The journal is shared by the cases, and the checks below read its last records, which
        // could otherwise come from the case before.
        journal.clear();
        ScopedLogCapture log;
        Engine local;
        local.CreateScene("S");
        auto* bad = local.CreateObject("Bad")->AddComponent<Thrower>();
        bad->hook = c.hook;
        bad->kind = c.kind;
        local.CreateObject("Good")->AddComponent<Spy>(&journal);
        auto* doomed = local.CreateObject("Doomed")->AddComponent<Spy>(&journal);
        bool resumed = false;
        auto routine = [](bool& flag) -> Task<void> {
            co_await NextFrame(FramePoint::EndOfLateUpdate);
            flag = true;
        };
        local.CreateObject("R")->AddComponent<Component>()->StartRoutine(routine(resumed));
        // Marked before the frame starts, so the final "destroy" record can come only from the end
        // of the very frame in which the hook throws.
        Destroy(doomed);
        ASSERT_NO_THROW(local.Step());
        // One side of each comparison is made a std::string because c.hook is a plain character
        // pointer, and comparing two pointers would compare addresses. "late", for instance, falls
        // through two tests and expects "OnLateUpdate".
        EXPECT_TRUE(log.Contains(c.hook == std::string("fixed")        ? "OnFixedUpdate"
                                     : c.hook == std::string("update") ? "OnUpdate"
                                     : c.hook == std::string("late")   ? "OnLateUpdate"
                                                                       : "OnStart",
                                 LogLevel::Error));
        EXPECT_EQ(Of(journal, "Good").back(), "late");      // later hooks ran
        EXPECT_TRUE(resumed);                               // resume points ran
        EXPECT_EQ(Of(journal, "Doomed").back(), "destroy"); // destroys ran
    }
}

TEST_F(FailureTest, CreationHookThrowingAnythingIsLogged)
{
    ScopedLogCapture log;
    eng.CreateScene("S");
    auto* o = eng.CreateObject("O");
    for (const char* hook : {"create", "enable"}) {
        Thrower* t = nullptr;
        // Build holds the creation hooks back until the callback returns, which leaves time to set
        // the hook name. Without it, OnCreate and OnEnable would already have run with no name to
        // match.
        eng.Build([&] {
            t = o->AddComponent<Thrower>();
            t->hook = hook;
        });
        // A throwing creation hook does not disable or remove its component.
        EXPECT_TRUE(t->IsActiveAndEnabled());
    }
    EXPECT_TRUE(log.Contains("OnCreate of a component on 'O' failed", LogLevel::Error));
    EXPECT_TRUE(log.Contains("OnEnable of a component on 'O' failed", LogLevel::Error));
}

TEST_F(FailureTest, SystemStepThatThrowsIsLoggedAndTheFrameGoesOn)
{
    ScopedLogCapture log;
    eng.CreateScene("S");
    eng.CreateObject("Good")->AddComponent<Spy>(&journal);
    eng.AddSystem(SystemPhase::Input, [] { throw 1; });
    ASSERT_NO_THROW(eng.Step());
    EXPECT_TRUE(log.Contains("system step failed", LogLevel::Error));
    EXPECT_EQ(Of(journal, "Good").back(), "late");
}

TEST_F(FailureTest, RoutineFailingAfterItsFirstWaitIsReportedInTheFrameItFails)
{
    std::vector<int64_t> reportedAt;
    SetUnobservedExceptionHandler([&](std::exception_ptr) { reportedAt.push_back(Time::FrameCount()); });
    eng.CreateScene("S");
    auto* host = eng.CreateObject("Resident")->AddComponent<Component>();
    // The first frame passes the first wait, the second passes the second wait and reaches the
    // throw, so the handler records frame 2. The lambda captures nothing, since it is a temporary
    // that is gone before the routine resumes.
    host->StartRoutine([]() -> Task<void> {
        co_await NextFrame();
        co_await NextFrame();
        throw std::runtime_error("late failure");
    }());
    eng.StepFrames(2);
    EXPECT_THAT(reportedAt, ElementsAre(2)); // while its component still lives
    eng.StepFrames(2);
    // Destroying the host discards a routine that has already failed, which must not report the
    // same exception again.
    Destroy(host);
    eng.Step();
    EXPECT_THAT(reportedAt, ElementsAre(2)); // and only once
}

TEST_F(FailureTest, WaitConditionThatThrowsFailsItsRoutineNotTheFrame)
{
    eng.CreateScene("S");
    std::string caught;
    eng.CreateObject("Good")->AddComponent<Spy>(&journal);
    auto* host = eng.CreateObject("Host")->AddComponent<Component>();
    auto poll = []() -> bool { throw std::runtime_error("bad predicate"); };
    // The exception surfaces at the co_await, inside the routine, so its own catch block receives
    // it. Both arguments are parameters because captures would die with the temporary lambda.
    host->StartRoutine([](std::string& out, std::function<bool()> p) -> Task<void> {
        try {
            co_await NextFrame(); // tested once a frame from here on
            co_await WaitUntil(p);
        } catch (const std::exception& e) {
            out = e.what();
        }
    }(caught, [n = 0, poll]() mutable { return ++n > 1 ? poll() : false; }));
    ASSERT_NO_THROW(eng.StepFrames(4));
    EXPECT_EQ(caught, "bad predicate");
    EXPECT_EQ(Of(journal, "Good").back(), "late");
}

// ---- builders that throw ------------------------------------------------------

class FailingBuildTest : public FailureTest {
protected:
    void SetUp() override
    {
        eng.CreateScene("Base");
        eng.RegisterScene("Broken", [this](Scene&) { BuildThenThrow(); });
        eng.RegisterTemplate("BrokenPrefab", [this](SceneObject& root) {
            // Added before the throw, so the root of the clone has a component whose hooks must
            // stay silent too.
            root.AddComponent<Spy>(&journal, "clone-root");
            BuildThenThrow();
        });
        eng.RegisterTemplate("Good", [this](SceneObject& root) { root.AddComponent<Spy>(&journal, "good"); });
    }
    // Throws last, when a parent, a child with a component and a child without one already exist,
    // so there is a real tree to unwind.
    void BuildThenThrow()
    {
        auto* a = CreateObject("Half");
        a->AddComponent<Spy>(&journal, "half");
        CreateObject("HalfChild", &a->GetTransform())->AddComponent<Spy>(&journal, "half-child");
        CreateObject("Nested", &a->GetTransform());
        throw std::runtime_error("builder broke");
    }
    // Nothing of the failed build remains or ever runs a hook.
    void ExpectNothingLeft()
    {
        EXPECT_EQ(eng.FindObject("Half"), nullptr);
        EXPECT_EQ(eng.FindObject("HalfChild"), nullptr);
        eng.Instantiate("Good"); // must not run leftovers' creation hooks
        // Two frames give a leftover the chance to start, update or be destroyed, each of which
        // would show in the journal.
        eng.StepFrames(2);
        EXPECT_THAT(Of(journal, "half"), IsEmpty());
        EXPECT_THAT(Of(journal, "half-child"), IsEmpty());
        EXPECT_THAT(Of(journal, "clone-root"), IsEmpty());
        EXPECT_EQ(Of(journal, "good").front(), "create");
        EXPECT_EQ(eng.GetSceneByName("Base")->ObjectCount(), 1); // the good clone only
    }
};

TEST_F(FailingBuildTest, ImmediateSceneLoadUnwindsAndAnswersNull)
{
    ScopedLogCapture log;
    // Kept as a pointer to show that the very same scene is active afterwards, not just one of
    // that name.
    Scene* base = eng.ActiveScene();
    EXPECT_EQ(eng.LoadSceneImmediate("Broken"), nullptr);
    EXPECT_TRUE(log.Contains("builder broke", LogLevel::Error));
    EXPECT_FALSE(eng.IsSceneLoaded("Broken"));
    EXPECT_EQ(eng.LoadedSceneCount(), 1);
    EXPECT_EQ(eng.ActiveScene(), base);
    ExpectNothingLeft();
}

TEST_F(FailingBuildTest, AsyncSceneLoadCompletesAsFailed)
{
    ScopedLogCapture log;
    int loadedEvents = 0;
    eng.sceneLoaded.Add([&](Scene&) { ++loadedEvents; });
    auto op = eng.LoadSceneAsync("Broken");
    eng.Step();
    // A failed load also counts as done, so code that waits for completion does not wait for ever;
    // Failed tells the two outcomes apart.
    EXPECT_TRUE(op.IsDone());
    EXPECT_TRUE(op.Failed());
    EXPECT_TRUE(log.Contains("builder broke", LogLevel::Error));
    EXPECT_EQ(loadedEvents, 0);
    EXPECT_EQ(eng.LoadedSceneCount(), 1);
    EXPECT_EQ(eng.ActiveScene()->Name(), "Base");
    ExpectNothingLeft();
}

TEST_F(FailingBuildTest, InstantiateUnwindsAndAnswersNull)
{
    ScopedLogCapture log;
    EXPECT_EQ(eng.Instantiate("BrokenPrefab"), nullptr);
    EXPECT_TRUE(log.Contains("builder broke", LogLevel::Error));
    EXPECT_EQ(eng.FindObject("BrokenPrefab(Clone)"), nullptr);
    eng.Step(); // frees what it made
    ExpectNothingLeft();
}

TEST_F(FailingBuildTest, FailedNestedInstantiateLeavesTheOuterBuildIntact)
{
    eng.RegisterScene("Outer", [this](Scene&) {
        CreateObject("Kept")->AddComponent<Spy>(&journal, "kept");
        // The inner failure comes back as null instead of an exception, so the outer builder runs
        // to its end and its scene is kept.
        EXPECT_EQ(Instantiate("BrokenPrefab"), nullptr);
    });
    ASSERT_NE(eng.LoadSceneImmediate("Outer"), nullptr);
    EXPECT_THAT(Of(journal, "kept"), ElementsAre("create", "enable"));
    eng.StepFrames(2);
    EXPECT_THAT(Of(journal, "half"), IsEmpty());
    EXPECT_THAT(Of(journal, "clone-root"), IsEmpty());
    // Only "Kept" is counted; the frames stepped above have freed the objects of the failed clone.
    EXPECT_EQ(eng.GetSceneByName("Outer")->ObjectCount(), 1);
}

} // namespace
