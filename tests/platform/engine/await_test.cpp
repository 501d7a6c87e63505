// Awaits shared between coroutines: every awaiter resumes, an awaiter that goes
// away is never resumed, a task dropped by its owner ends its awaiters, and
// every wait can be cancelled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/task.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using namespace engine;

namespace {

// Checks which coroutines resume, in which frame and with what outcome when they wait on a task or
// a completion source. Small waiting coroutines write a line with the frame number to the
// fixture's log, and most tests compare that log after stepping the engine. A coroutine started on
// a component ends with that component, while a task held in a local is driven without a host.
// Awaited tasks are passed by reference, so they have to outlive the wait unless a test drops one
// on purpose.
class AwaitTest : public ::testing::Test {
protected:
    void SetUp() override { eng.CreateScene("S"); }
    // One test installs a handler that captures a local vector by reference, so it must not stay
    // in place for later tests.
    void TearDown() override { SetUnobservedExceptionHandler(nullptr); }

    Component* NewHost(const std::string& name) { return eng.CreateObject(name)->AddComponent<Component>(); }

    // Declared before eng and so destroyed after it, because coroutines hold a reference to this
    // vector.
    std::vector<std::string> log;
    Engine eng;
};

// Adds the frame number so that the expected lists check timing as well as order: "a got 42"
// written in frame 2 becomes "a got 42@2".
std::string At(const std::string& tag) { return tag + "@" + std::to_string(Time::FrameCount()); }

// A task that ends after `frames` frames with 42.
Task<int> FramesThenAnswer(int frames)
{
    // With 0 frames the loop is skipped and the task ends without ever waiting.
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
    }
    co_return 42;
}

// The tag is taken by value so that the coroutine frame keeps its own copy across the wait; log is
// only a reference and has to outlive the coroutine.
Task<void> AwaitShared(const Task<int>& shared, std::vector<std::string>& log, std::string tag)
{
    try {
        const int v = co_await shared;
        log.push_back(At(tag + " got " + std::to_string(v)));
    } catch (const AbandonedTask&) {
        log.push_back(At(tag + " abandoned"));
    }
}

TEST_F(AwaitTest, TaskAwaitedBySeveralResumesEveryAwaiterWithTheValue)
{
    Task<int> shared = FramesThenAnswer(2);
    NewHost("A")->StartRoutine(AwaitShared(shared, log, "a"));
    NewHost("B")->StartRoutine(AwaitShared(shared, log, "b"));
    // Held in a local instead of being started on a component, so this wait has no host object.
    // The task has to be kept, as dropping it would end the coroutine.
    auto plain = AwaitShared(shared, log, "c");
    eng.StepFrames(3);
    EXPECT_THAT(log, ElementsAre("a got 42@2", "b got 42@2", "c got 42@2"));
    EXPECT_EQ(shared.Result(), 42); // the owner still reads it
}

TEST_F(AwaitTest, AwaiterWhoseObjectIsDestroyedMidWaitIsNeverResumed)
{
    // The awaited task belongs to someone else and outlives the awaiter.
    Task<int> shared = FramesThenAnswer(3);
    Component* doomed = NewHost("Doomed");
    doomed->StartRoutine(AwaitShared(shared, log, "doomed"));
    NewHost("Other")->StartRoutine(AwaitShared(shared, log, "other"));
    eng.Step();
    // This happens in frame 1, two frames before the shared task ends, so the task must have
    // forgotten this awaiter by then.
    Destroy(&doomed->GetSceneObject());
    eng.StepFrames(4); // the doomed frame is freed; the task ends later
    EXPECT_THAT(log, ElementsAre("other got 42@3"));
    EXPECT_TRUE(shared.IsSucceeded());
}

TEST_F(AwaitTest, AwaiterStoppedMidWaitLeavesTheOthersWaiting)
{
    Task<int> shared = FramesThenAnswer(2);
    Component* host = NewHost("H");
    RoutineHandle first = host->StartRoutine(AwaitShared(shared, log, "first"));
    host->StartRoutine(AwaitShared(shared, log, "second"));
    // The first awaiter is removed before any step, and the one registered after it must still get
    // the value in frame 2.
    host->StopRoutine(first);
    eng.StepFrames(3);
    EXPECT_THAT(log, ElementsAre("second got 42@2"));
}

TEST_F(AwaitTest, TaskDroppedByItsOwnerEndsItsAwaitersWithAClearError)
{
    // Kept behind a pointer so that the test can end the task's life while two coroutines still
    // wait on it.
    auto owned = std::make_unique<Task<int>>(FramesThenAnswer(10));
    NewHost("A")->StartRoutine(AwaitShared(*owned, log, "a"));
    NewHost("B")->StartRoutine(AwaitShared(*owned, log, "b"));
    eng.Step();
    owned.reset(); // the owner drops it at frame 1, before it ends
    eng.StepFrames(2);
    // Both end at the Update point of the next frame, instead of hanging.
    EXPECT_THAT(log, ElementsAre("a abandoned@2", "b abandoned@2"));
}

TEST_F(AwaitTest, AwaiterThatDoesNotCatchTheErrorHasItReported)
{
    std::vector<std::string> reported;
    SetUnobservedExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reported.push_back(At(ex.what()));
        }
    });
    auto owned = std::make_unique<Task<int>>(FramesThenAnswer(10));
    // There is no catch here, so the error leaves the coroutine, and with nobody awaiting that
    // coroutine it reaches the handler.
    auto plain = [](const Task<int>& t) -> Task<void> { co_await t; };
    NewHost("A")->StartRoutine(plain(*owned));
    owned.reset();
    eng.StepFrames(2);
    EXPECT_THAT(reported, ElementsAre("the awaited task was destroyed before it ended@1"));
}

Task<void> AwaitUntilCanceled(const Task<int>& task, CancellationToken token, std::vector<std::string>& log)
{
    try {
        const int v = co_await task.WithCancellation(token);
        log.push_back(At("got " + std::to_string(v)));
    } catch (const OperationCanceled&) {
        log.push_back(At("canceled"));
    }
}

TEST_F(AwaitTest, AwaitOnATaskEndsWhenItsTokenIsCanceledAndTheTaskRunsOn)
{
    Task<int> task = FramesThenAnswer(5);
    CancellationTokenSource cts;
    NewHost("A")->StartRoutine(AwaitUntilCanceled(task, cts.Token(), log));
    NewHost("B")->StartRoutine(AwaitShared(task, log, "b"));
    eng.Step();
    // Cancelling in frame 1 does not resume the awaiter on the spot: it ends in the next step,
    // hence "canceled@2". The token belongs to that one wait, so the task still runs to frame 5
    // for b.
    cts.Cancel();
    eng.StepFrames(5);
    EXPECT_THAT(log, ElementsAre("canceled@2", "b got 42@5"));
}

TEST_F(AwaitTest, AwaitWithATokenThatIsNeverCanceledGetsTheResult)
{
    Task<int> task = FramesThenAnswer(2);
    CancellationTokenSource cts;
    NewHost("A")->StartRoutine(AwaitUntilCanceled(task, cts.Token(), log));
    eng.StepFrames(3);
    EXPECT_THAT(log, ElementsAre("got 42@2"));
}

Task<void> AwaitSource(CompletionSource<int> source, CancellationToken token, std::vector<std::string>& log,
                       std::string tag)
{
    try {
        const int v = co_await source.WithCancellation(token);
        log.push_back(At(tag + " got " + std::to_string(v)));
    } catch (const OperationCanceled&) {
        log.push_back(At(tag + " canceled"));
    }
}

TEST_F(AwaitTest, AwaitOnACompletionSourceEndsWhenItsTokenIsCanceled)
{
    CompletionSource<int> source;
    CancellationTokenSource cts;
    NewHost("A")->StartRoutine(AwaitSource(source, cts.Token(), log, "a"));
    // A default token has no source that could cancel it, so b goes on waiting when a is canceled.
    NewHost("B")->StartRoutine(AwaitSource(source, {}, log, "b"));
    eng.Step();
    cts.Cancel();
    eng.Step();
    // No step follows, so "b got 7@2" also shows that setting the result resumes the awaiter
    // within this call.
    source.TrySetResult(7); // only the one still waiting resumes
    EXPECT_THAT(log, ElementsAre("a canceled@2", "b got 7@2"));
}

TEST_F(AwaitTest, CanceledTokenEndsEvenAWaitWhoseResultIsReady)
{
    CompletionSource<int> source;
    source.TrySetResult(1);
    Task<int> done = FramesThenAnswer(0);
    CancellationTokenSource cts;
    cts.Cancel();
    NewHost("A")->StartRoutine(AwaitSource(source, cts.Token(), log, "source"));
    NewHost("B")->StartRoutine(AwaitUntilCanceled(done, cts.Token(), log));
    EXPECT_THAT(log, IsEmpty()); // never past the wait in the call
    eng.Step();
    // Both waits end in the same step, and their order is deliberately left open.
    EXPECT_THAT(log, UnorderedElementsAre("source canceled@1", "canceled@1"));
}

TEST_F(AwaitTest, CompletionSourceAsTaskTakesAToken)
{
    CompletionSource<int> source;
    CancellationTokenSource cts;
    // The source never gets a result in this test, so cancellation is the only thing that can end
    // the task.
    Task<int> t = source.AsTask(cts.Token());
    cts.Cancel();
    eng.Step();
    EXPECT_TRUE(t.IsCanceled());
}

struct StopsOther : Component {
    Component* victim = nullptr;
    RoutineHandle* victimRoutine = nullptr;
};

TEST_F(AwaitTest, AwaiterStoppedByAnEarlierAwaiterOfTheSameTaskIsNotResumed)
{
    Task<int> shared = FramesThenAnswer(1);
    Component* b = NewHost("B");
    // Takes what it needs as parameters, which are kept in the coroutine frame; captures would
    // live in the closure object instead.
    auto first = [](const Task<int>& t, Component* other, std::vector<std::string>& log) -> Task<void> {
        co_await t;
        log.push_back("first");
        // Runs while the ended task is still resuming its awaiters, with b's coroutine next in
        // line. Resuming that one anyway would add "second" to the log.
        Destroy(other);
    };
    NewHost("A")->StartRoutine(first(shared, b, log));
    b->StartRoutine(AwaitShared(shared, log, "second"));
    eng.StepFrames(2);
    EXPECT_THAT(log, ElementsAre("first"));
}

TEST_F(AwaitTest, FirstAwaiterStoppedByTheAwaitedTaskItselfIsNotResumed)
{
    Component* victim = NewHost("Victim");
    auto killer = [](Component* v) -> Task<int> {
        co_await NextFrame();
        Destroy(v); // runs on behalf of its first awaiter, the victim
        co_return 42;
    };
    Task<int> shared = killer(victim);
    // The victim has to start waiting before the other, since the case is about the first awaiter
    // being destroyed from inside the task it awaits.
    victim->StartRoutine(AwaitShared(shared, log, "victim"));
    NewHost("Other")->StartRoutine(AwaitShared(shared, log, "other"));
    eng.StepFrames(2);
    EXPECT_THAT(log, ElementsAre("other got 42@1"));
}

} // namespace
