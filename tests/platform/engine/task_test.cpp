// Routines and awaited tasks: resume points, time kinds, cancellation,
// combinators and failure reporting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/task.h"
#include "spy.h"

using ::testing::ElementsAre;
using namespace engine;

namespace {

// Runs coroutines against an engine that is stepped by hand and has them write their frame number
// into `log`, so each expected list states both the order and the frame of every resume. Some
// tests start them as routines owned by `host`, others hold the Task themselves. The frame count
// is 0 until the first step, and a default step is 1/60 s, so 0.5 s is 30 frames.
class TaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng.CreateScene("S");
        host = eng.CreateObject("Host")->AddComponent<Component>();
    }
    // The handlers set by tests capture locals of the test body by reference. Resetting here,
    // after the body and before the engine is destroyed, keeps a late failure from reaching a dead
    // handler.
    void TearDown() override { SetUnobservedExceptionHandler(nullptr); }

    // Declared before the engine, and so destroyed after it, because coroutines hold references to
    // it.
    std::vector<std::string> log;
    Engine eng;
    Component* host = nullptr;
};

// The coroutine keeps only a reference to `log`, which must outlive it. With a count of 0 it never
// suspends and ends inside the call that starts it.
Task<void> Steps(std::vector<std::string>& log, int count)
{
    log.push_back("begin@" + std::to_string(Time::FrameCount()));
    for (int i = 0; i < count; ++i) {
        co_await NextFrame();
        log.push_back("frame@" + std::to_string(Time::FrameCount()));
    }
}

TEST_F(TaskTest, FirstStepRunsInsideTheCallAndNextFrameResumesOnTheFollowingFrame)
{
    auto h = host->StartRoutine(Steps(log, 2));
    EXPECT_THAT(log, ElementsAre("begin@0"));
    EXPECT_TRUE(h.IsRunning());
    // One frame more than needed: the routine logs in frames 1 and 2 and ends right after the
    // second entry, so the third adds nothing.
    eng.StepFrames(3);
    EXPECT_THAT(log, ElementsAre("begin@0", "frame@1", "frame@2"));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(TaskTest, RoutineThatEndsInItsFirstStepLeavesNoHandle)
{
    auto h = host->StartRoutine(Steps(log, 0));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(host->RunningRoutineCount(), 0u);
}

Task<void> WaitThenNote(std::vector<std::string>& log, double seconds, TimeKind kind, std::string tag)
{
    // `tag` is taken by value because the string passed by the caller is gone by the time the wait
    // ends.
    co_await Delay(seconds, kind);
    log.push_back(tag + "@" + std::to_string(Time::FrameCount()));
}

TEST_F(TaskTest, ScaledWaitsStopAtTimeScaleZeroWhileUnscaledOnesGoOn)
{
    // Set before the waits start, so the scaled one makes no progress for 120 frames. It then
    // needs its full 30 frames at scale 1 and ends in frame 150.
    Time::SetTimeScale(0.0f);
    host->StartRoutine(WaitThenNote(log, 0.5, TimeKind::Scaled, "scaled"));
    host->StartRoutine(WaitThenNote(log, 0.5, TimeKind::Unscaled, "unscaled"));
    host->StartRoutine(WaitThenNote(log, 0.5, TimeKind::Realtime, "real"));
    eng.StepFrames(120);
    // The realtime wait also follows the stepped frames here: it ends in frame 30, together with
    // the unscaled one.
    EXPECT_THAT(log, ElementsAre("unscaled@30", "real@30"));
    Time::SetTimeScale(1.0f);
    eng.StepFrames(30);
    EXPECT_THAT(log, ElementsAre("unscaled@30", "real@30", "scaled@150"));
}

TEST_F(TaskTest, DelayCountsFromTheNextFrame)
{
    // 30 frames of 1/60 s make 0.5 s exactly, despite rounding.
    host->StartRoutine(WaitThenNote(log, 0.5, TimeKind::Scaled, "half"));
    eng.StepFrames(29);
    EXPECT_TRUE(log.empty());
    eng.Step();
    EXPECT_THAT(log, ElementsAre("half@30"));
}

Task<int> Answer()
{
    co_await NextFrame();
    co_return 42;
}

Task<void> Outer(std::vector<std::string>& log)
{
    // Outer goes on in the very frame in which Answer ends: "got 42@1", with no extra frame for
    // the hand-over.
    const int v = co_await Answer();
    log.push_back("got " + std::to_string(v) + "@" + std::to_string(Time::FrameCount()));
}

TEST_F(TaskTest, NestedTaskResumesItsAwaiterWhenItEnds)
{
    host->StartRoutine(Outer(log));
    eng.StepFrames(2);
    EXPECT_THAT(log, ElementsAre("got 42@1"));
}

TEST_F(TaskTest, DestroyingTheComponentEndsItsRoutineWithoutRunningPastTheWait)
{
    host->StartRoutine(Steps(log, 10));
    eng.Step();
    // The routine is waiting for frame 2 at this point. It is dropped there, so "frame@2" is never
    // written.
    Destroy(host);
    eng.StepFrames(3);
    EXPECT_THAT(log, ElementsAre("begin@0", "frame@1"));
}

TEST_F(TaskTest, DeactivatingTheObjectEndsItsRoutinesButDisablingTheComponentDoesNot)
{
    auto* other = eng.CreateObject("Other")->AddComponent<Component>();
    std::vector<std::string> otherLog;
    host->StartRoutine(Steps(log, 10));
    other->StartRoutine(Steps(otherLog, 10));
    eng.Step();
    host->GetSceneObject().SetActive(false);
    other->SetEnabled(false);
    eng.StepFrames(2);
    EXPECT_THAT(log, ElementsAre("begin@0", "frame@1"));
    // "begin@0" and frames 1 to 3: disabling the component left its routine running.
    EXPECT_EQ(otherLog.size(), 4u);
}

Task<void> StopsItself(Component* self, RoutineHandle* handle, std::vector<std::string>& log)
{
    // Needed before the handle is used: the first step runs inside StartRoutine, when the caller
    // has not yet assigned the returned handle.
    co_await NextFrame();
    log.push_back("before stop");
    // Stopping from within does not cut the current step short. The routine runs on to its next
    // co_await and is not resumed from there.
    self->StopRoutine(*handle);
    log.push_back("after stop, same step");
    co_await NextFrame();
    log.push_back("never");
}

TEST_F(TaskTest, RoutineStoppingItselfFinishesItsStepAndGoesNoFurther)
{
    // Declared apart from the start so that its address can be given to the routine that it will
    // refer to.
    RoutineHandle h;
    h = host->StartRoutine(StopsItself(host, &h, log));
    eng.StepFrames(3);
    EXPECT_THAT(log, ElementsAre("before stop", "after stop, same step"));
}

Task<void> CancellableWait(CancellationToken token, std::vector<std::string>& log)
{
    try {
        co_await Delay(10.0, TimeKind::Scaled, token);
        log.push_back("after wait");
    } catch (const OperationCanceled&) {
        log.push_back("canceled@" + std::to_string(Time::FrameCount()));
        // Thrown on so that the task ends as canceled; swallowing it here would let the task count
        // as succeeded.
        throw;
    }
}

TEST_F(TaskTest, CancellationEndsATaskAtItsNextResumePoint)
{
    CancellationTokenSource cts;
    auto task = CancellableWait(cts.Token(), log);
    eng.StepFrames(2);
    cts.Cancel();
    EXPECT_TRUE(log.empty()); // nothing runs inside Cancel()
    // The wait notices the cancellation when the next frame looks at it, frame 3, long before its
    // 10 s are over.
    eng.Step();
    EXPECT_THAT(log, ElementsAre("canceled@3"));
    EXPECT_TRUE(task.IsCanceled());
}

TEST_F(TaskTest, LinkedTokenIsCanceledByEitherParent)
{
    CancellationTokenSource a;
    CancellationTokenSource b;
    auto linked = CancellationTokenSource::CreateLinked({a.Token(), b.Token()});
    EXPECT_FALSE(linked.IsCancellationRequested());
    b.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    // Cancellation flows from a parent to the linked source, not back up to the other parent.
    EXPECT_FALSE(a.IsCancellationRequested());
    int calls = 0;
    linked.Token().Register([&] { ++calls; });
    EXPECT_EQ(calls, 1); // already cancelled: runs at once
}

TEST_F(TaskTest, DestroyTokenCancelsWaitsOfTheComponent)
{
    // Called directly and not through StartRoutine, so the token is what ties this task to the
    // component.
    auto task = CancellableWait(host->GetCancellationTokenOnDestroy(), log);
    eng.Step();
    Destroy(host);
    eng.StepFrames(2);
    EXPECT_TRUE(task.IsCanceled());
}

TEST_F(TaskTest, DisableTokenIsCanceledOnDisableAndRenewedAfterEnable)
{
    auto first = host->GetCancellationTokenOnDisable();
    host->SetEnabled(false);
    EXPECT_TRUE(first.IsCancellationRequested());
    host->SetEnabled(true);
    // The first token stays canceled for good; asking again after the component is enabled gives a
    // new one.
    auto second = host->GetCancellationTokenOnDisable();
    EXPECT_FALSE(second.IsCancellationRequested());
}

TEST_F(TaskTest, UnobservedFailuresReachTheHandlerButCancellationsDoNot)
{
    std::vector<std::string> seen;
    // An exception_ptr can only be read by throwing it again, hence the rethrow and catch to get
    // at the text.
    SetUnobservedExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            seen.push_back(ex.what());
        }
    });
    auto fails = []() -> Task<void> {
        co_await NextFrame();
        throw std::runtime_error("lost");
    };
    fails().Forget();
    CancellationTokenSource cts;
    CancellableWait(cts.Token(), log).Forget();
    // This task ends by rethrowing OperationCanceled with nobody awaiting it, yet the handler
    // hears only of "lost".
    cts.Cancel();
    eng.StepFrames(2);
    EXPECT_THAT(seen, ElementsAre("lost"));
}

TEST_F(TaskTest, AwaitedFailureReachesTheAwaiterNotTheHandler)
{
    int handled = 0;
    SetUnobservedExceptionHandler([&](std::exception_ptr) { ++handled; });
    auto inner = []() -> Task<int> {
        co_await NextFrame();
        throw std::runtime_error("bad");
    };
    auto outer = [&]() -> Task<void> {
        try {
            co_await inner();
        } catch (const std::runtime_error&) {
            log.push_back("caught");
        }
    };
    // The await inside the try block takes the exception, so it counts as observed and the handler
    // is not called.
    auto t = outer();
    eng.StepFrames(2);
    EXPECT_THAT(log, ElementsAre("caught"));
    EXPECT_EQ(handled, 0);
}

TEST_F(TaskTest, WhenAllEndsWhenEveryTaskHasEnded)
{
    std::vector<Task<void>> tasks;
    tasks.push_back(WaitThenNote(log, 0.1, TimeKind::Scaled, "a"));
    tasks.push_back(WaitThenNote(log, 0.2, TimeKind::Scaled, "b"));
    // The two waits take 6 and 12 frames. After 6 the first has ended and the combined task must
    // still be open.
    auto all = WhenAll(std::move(tasks));
    eng.StepFrames(6);
    EXPECT_FALSE(all.IsCompleted());
    eng.StepFrames(6);
    EXPECT_TRUE(all.IsSucceeded());
    EXPECT_THAT(log, ElementsAre("a@6", "b@12"));
}

TEST_F(TaskTest, WhenAllInStopAtFirstCancelModeEndsAtTheFirstCancelledTask)
{
    CancellationTokenSource cts;
    std::vector<Task<void>> tasks;
    tasks.push_back(CancellableWait(cts.Token(), log));
    tasks.push_back(WaitThenNote(log, 1.0, TimeKind::Scaled, "slow"));
    auto all = WhenAll(std::move(tasks), WhenAllMode::StopAtFirstCancel);
    eng.Step();
    cts.Cancel();
    // The first task sees its cancellation in frame 2, and the combined task is canceled within
    // the same step.
    eng.Step();
    EXPECT_TRUE(all.IsCanceled());
    // Goes on to frame 72, past frame 60 where the slow task would have written its entry.
    eng.StepFrames(70);
    // The slow task was stopped with the when-all.
    EXPECT_THAT(log, ElementsAre("canceled@2"));
}

TEST_F(TaskTest, CompletionSourceResumesItsAwaitersWithTheValue)
{
    CompletionSource<int> source;
    auto waiter = [&]() -> Task<void> {
        const int v = co_await source;
        log.push_back("value " + std::to_string(v));
    };
    auto t1 = waiter();
    auto t2 = waiter();
    // Resumes both waiting coroutines inside this call: the log is complete without a frame step.
    // The second attempt returns false and the value stays 7.
    EXPECT_TRUE(source.TrySetResult(7));
    EXPECT_FALSE(source.TrySetResult(8));
    EXPECT_THAT(log, ElementsAre("value 7", "value 7"));
    EXPECT_TRUE(t1.IsSucceeded());
}

TEST_F(TaskTest, CompletionSourceCancellationThrowsInTheAwaiter)
{
    CompletionSource<void> source;
    auto t = source.AsTask();
    // The task view of the source turns canceled inside this call, again with no frame stepped.
    source.TrySetCanceled();
    EXPECT_TRUE(t.IsCanceled());
}

TEST_F(TaskTest, WaitUntilIsTestedAtOnceThenOncePerFrame)
{
    int polls = 0;
    bool flag = false;
    // The coroutine lambda must outlive its frame: keep it in a variable.
    auto body = [&]() -> Task<void> {
        co_await WaitUntil([&] {
            ++polls;
            return flag;
        });
        log.push_back("done@" + std::to_string(Time::FrameCount()));
    };
    auto t = body();
    EXPECT_EQ(polls, 1);
    eng.StepFrames(3);
    // One test inside the call and one in each of three frames. The fifth, in frame 4, sees the
    // flag and lets the body go on.
    EXPECT_EQ(polls, 4);
    flag = true;
    eng.Step();
    EXPECT_THAT(log, ElementsAre("done@4"));
}

// A wait whose test captures handles by value, named before the co_await
// (WaitUntil and WaitWhile).
Task<void> WaitOnHandle(const bool* go, Handle<SceneObject> watched, bool negated)
{
    if (negated) {
        // The exact negation of `ready` below, so both forms wait while `go` is unset and the
        // object is alive, and end under the same condition.
        auto waiting = [go, watched] { return !*go && watched; };
        co_await WaitWhile(waiting);
    } else {
        auto ready = [go, watched] { return *go || !watched; };
        co_await WaitUntil(ready);
    }
}

// The test's copy of each handle is given back once, when the wait is over:
// the object's life record stays as long as any other handle holds it, so
// a handle read after the object is freed reads a live record that says
// "destroyed" (the event system's hover list reads its handles so).
TEST_F(TaskTest, AWaitsTestHoldingHandlesGivesEachBackOnce)
{
    // A temporary lambda that captures a handle (it would be destroyed
    // twice when written inside a co_await) is refused; named, or capturing
    // only plain values, it is taken.
    const Handle<SceneObject> none;
    auto holding = [none] { return !none; };
    auto plain = [p = &none] { return p != nullptr; };
    // A bare type here stands for a temporary and `&` for a named lambda. So these checks refuse
    // the temporary that holds a handle, with or without a token, and accept the same lambda when
    // named.
    static_assert(!std::is_constructible_v<WaitUntil, decltype(holding)>);
    static_assert(!std::is_constructible_v<WaitUntil, decltype(holding), CancellationToken>);
    static_assert(std::is_constructible_v<WaitUntil, decltype(holding)&>);
    static_assert(std::is_constructible_v<WaitUntil, decltype(plain)>);
    // WaitWhile takes what WaitUntil takes.
    static_assert(detail::kWaitTest<decltype(holding)&> && !detail::kWaitTest<decltype(holding)>);

    for (const bool negated : {false, true}) {
        SCOPED_TRACE(negated ? "WaitWhile" : "WaitUntil");
        SceneObject* o = eng.CreateObject("Watched");
        const Handle<SceneObject> kept(o);
        // Taken after `kept` exists, so the baseline includes it and anything above it later is a
        // copy that the routine failed to give back.
        const long held = o->LifeBlock().use_count();
        // Outside the inner block because the routine reads it through a pointer and must not
        // outlive it.
        bool go = false;
        {
            // The routine's own host goes afterwards, with all it kept.
            Component* runner = eng.CreateObject("Runner")->AddComponent<Component>();
            auto h = runner->StartRoutine(WaitOnHandle(&go, kept, negated));
            // The flag is unset and the object alive, so the wait must still be pending after two
            // frames.
            eng.StepFrames(2);
            ASSERT_TRUE(h.IsRunning());
            go = true;
            eng.StepFrames(2);
            ASSERT_FALSE(h.IsRunning());
            Destroy(&runner->GetSceneObject());
            eng.StepFrames(1);
        }
        EXPECT_EQ(o->LifeBlock().use_count(), held) << "every copy the routine made is given back, no more";
        Destroy(o);
        eng.StepFrames(1);
        EXPECT_FALSE(kept.IsValid()) << "the record outlives the object while a handle holds it";
    }
}

// The hooks use `log` without a null check, so it has to be set after AddComponent and before the
// first step.
struct PointSpy : Component {
    std::vector<std::string>* log = nullptr;
    void OnUpdate() override { log->push_back("update"); }
    void OnLateUpdate() override { log->push_back("late"); }
    void OnFixedUpdate() override { log->push_back("fixed"); }
};

TEST_F(TaskTest, ResumePointsFollowThePhaseOrderOfAFrame)
{
    auto* spy = eng.CreateObject("P")->AddComponent<PointSpy>();
    spy->log = &log;
    eng.Step();
    // Drops the entries of the first frame, so the list below covers a single one.
    log.clear();
    auto at = [&](FramePoint point, std::string tag) -> Task<void> {
        co_await NextFrame(point);
        log.push_back(tag);
    };
    auto physics = [&]() -> Task<void> {
        co_await NextFixedStep();
        log.push_back("after-physics");
    };
    // Started in the reverse of the order expected below, so the result shows the phases of the
    // frame and not the order of the calls.
    auto t1 = at(FramePoint::EndOfLateUpdate, "end-of-late");
    auto t2 = at(FramePoint::AfterUpdate, "after-update");
    auto t3 = at(FramePoint::Update, "update-point");
    auto t4 = physics();
    eng.Step();
    EXPECT_THAT(log,
                ElementsAre("fixed", "after-physics", "update", "update-point", "after-update", "late", "end-of-late"));
}

struct Yielder : Component {
    std::vector<std::string>* log = nullptr;
    // Keeps the task after OnUpdate returns, while its coroutine is still waiting.
    Task<void> pending;
    void OnUpdate() override
    {
        log->push_back("update");
        // The log pointer is a parameter and not a capture: parameters are copied into the
        // coroutine, while the temporary lambda is gone before the resume.
        pending = [](std::vector<std::string>* l) -> Task<void> {
            co_await Yield(FramePoint::EndOfLateUpdate);
            l->push_back("yielded@" + std::to_string(Time::FrameCount()));
        }(log);
        // Limits this to one update and also keeps "late" out of the log. The pending yield still
        // resumes, as it does not depend on the component being enabled.
        SetEnabled(false);
    }
    void OnLateUpdate() override { log->push_back("late"); }
};

TEST_F(TaskTest, YieldResumesLaterInTheSameFrameWhenThePointIsAhead)
{
    eng.CreateObject("Y")->AddComponent<Yielder>()->log = &log;
    eng.Step();
    EXPECT_THAT(log, ElementsAre("update", "yielded@1"));
}

} // namespace
