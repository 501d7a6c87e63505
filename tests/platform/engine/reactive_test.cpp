// Subjects, reactive properties, the message broker, timers and the pool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/data_asset.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/object_pool.h"
#include "platform/engine/reactive.h"

using ::testing::ElementsAre;
using namespace engine;

namespace {

// Steps an engine by hand and collects what callbacks receive in `seen`, so each test can compare
// one list with the values it published. A fresh fixture per test means `seen` starts empty and
// the engine holds one empty scene. `seen` is declared before the engine and so is destroyed after
// it, which keeps it valid for a callback that runs during the engine's teardown.
class ReactiveTest : public ::testing::Test {
protected:
    std::vector<int> seen;
    Engine eng;
    void SetUp() override { eng.CreateScene("S"); }
};

TEST_F(ReactiveTest, PropertyGivesTheCurrentValueOnSubscribeAndPublishesOnlyChanges)
{
    ReactiveProperty<int> p(3);
    auto sub = p.Subscribe([&](const int& v) { seen.push_back(v); });
    // Equal to the held value, so nothing is published. The list gets 3 from subscribing, 4 from
    // the next call and the second 4 from the forced one.
    p.SetValue(3);
    p.SetValue(4);
    p.SetValue(4);
    p.SetValueAndForceNotify(4);
    sub.Dispose();
    p.SetValue(5);
    EXPECT_THAT(seen, ElementsAre(3, 4, 4));
}

TEST_F(ReactiveTest, PropertyCanSkipTheCurrentValueAndBeAwaited)
{
    ReactiveProperty<int> p(1);
    auto sub = p.SubscribeSkipCurrent([&](const int& v) { seen.push_back(v); });
    auto next = p.NextValueAsync();
    EXPECT_FALSE(next.IsCompleted());
    p.SetValue(2);
    EXPECT_TRUE(next.IsSucceeded());
    EXPECT_EQ(next.Result(), 2);
    EXPECT_THAT(seen, ElementsAre(2));
}

TEST_F(ReactiveTest, SubjectDeliversInOrderAndObserversAddedDuringAPublishWaitForTheNextValue)
{
    Subject<int> s;
    // An empty Subscription counts as disposed, which lets the first observer add the second one
    // just once. That happens during value 1, so the late observer starts with 2 and records 102.
    Subscription late;
    auto first = s.Subscribe([&](const int& v) {
        seen.push_back(v);
        if (late.IsDisposed()) {
            late = s.Subscribe([&](const int& w) { seen.push_back(100 + w); });
        }
    });
    s.OnNext(1);
    s.OnNext(2);
    EXPECT_THAT(seen, ElementsAre(1, 2, 102));
    bool completed = false;
    // The returned Subscription is dropped, yet the completion still arrives: letting go of it
    // does not unsubscribe.
    s.Subscribe([](const int&) {}, [&] { completed = true; });
    s.OnCompleted();
    s.OnNext(3);
    EXPECT_TRUE(completed);
    EXPECT_THAT(seen, ElementsAre(1, 2, 102));
}

TEST_F(ReactiveTest, SubscriptionTiedToAComponentEndsWithIt)
{
    Subject<int> s;
    auto* c = eng.CreateObject("A")->AddComponent<Component>();
    s.Subscribe([&](const int& v) { seen.push_back(v); }).AddTo(*c);
    s.OnNext(1);
    // Takes effect at once for the subscription: 2 is published before any frame is stepped.
    Destroy(c);
    s.OnNext(2);
    EXPECT_THAT(seen, ElementsAre(1));
}

struct Ping {
    int n;
};

TEST_F(ReactiveTest, BrokerDeliversSynchronouslyByType)
{
    MessageBroker broker;
    auto sub = broker.Receive<Ping>([&](const Ping& p) { seen.push_back(p.n); });
    broker.Publish(Ping{7});
    broker.Publish(42); // nobody receives ints
    EXPECT_THAT(seen, ElementsAre(7));
    sub.Dispose();
    broker.Publish(Ping{8});
    EXPECT_THAT(seen, ElementsAre(7));
}

TEST_F(ReactiveTest, FrameTimerFiresAtOnceThenEveryPeriod)
{
    std::vector<int64_t> frames;
    // Due after 0 frames and then every 9: frames 1, 10 and 19. The next would be 28, which falls
    // in the second run of 20 frames, after Dispose.
    auto sub = Timers::EveryFrames(0, 9, FramePoint::Update, [&] { frames.push_back(Time::FrameCount()); });
    eng.StepFrames(20);
    sub.Dispose();
    eng.StepFrames(20);
    EXPECT_THAT(frames, ElementsAre(1, 10, 19));
}

TEST_F(ReactiveTest, IntervalTimerCountsScaledTimeAndNeverLosesTicks)
{
    int ticks = 0;
    auto sub = Timers::Interval(0.3, TimeKind::Scaled, FramePoint::AfterUpdate, [&] { ++ticks; });
    eng.StepFrames(18); // 0.3 s
    EXPECT_EQ(ticks, 1);
    // Scaled time goes from 0.3 to 1.3 s, past the ticks due at 0.6, 0.9 and 1.2, so one step
    // fires three.
    eng.Step(1.0); // one long frame covers three more periods
    EXPECT_EQ(ticks, 4);
    Time::SetTimeScale(0.0f);
    eng.StepFrames(60);
    EXPECT_EQ(ticks, 4);
    sub.Dispose();
}

TEST_F(ReactiveTest, AsyncIntervalAwaitsItsHandlerAndHandlesQueuedTicksAfter)
{
    std::vector<int64_t> starts;
    auto sub = Timers::IntervalAsync(0.1, TimeKind::Scaled, FramePoint::Update, [&]() -> Task<void> {
        starts.push_back(Time::FrameCount());
        co_await Delay(0.25);
    });
    eng.StepFrames(60);
    sub.Dispose();
    // A 0.25 s handler on a 0.1 s period: each next tick is already due when
    // the handler ends, so handlers run back to back.
    ASSERT_GE(starts.size(), 3u);
    EXPECT_EQ(starts[0], 6);
    // 0.25 s is 15 frames, so the handler started in frame 6 ends in 21, and the tick that fell
    // due in frame 12 starts there.
    EXPECT_EQ(starts[1], starts[0] + 15);
}

TEST_F(ReactiveTest, EventCallsListenersInOrderAndRemovesByIdOrByObjectAndMethod)
{
    struct Listener {
        std::vector<int>* out;
        void On(int v) { out->push_back(v * 10); }
    } listener{&seen};
    Event<int> e;
    e.Invoke(0); // no listener: nothing happens
    const auto id = e.Add([&](int v) { seen.push_back(v); });
    e.Add(&listener, &Listener::On);
    e.Invoke(1);
    e.Remove(&listener, &Listener::On);
    e.Invoke(2);
    e.Remove(id);
    e.Invoke(3);
    EXPECT_THAT(seen, ElementsAre(1, 10, 2));
}

TEST_F(ReactiveTest, PoolRentsFirstInFirstOutAndPreloadsAtMostNPerFrame)
{
    int made = 0;
    ObjectPool pool([&] { return CreateObject("n" + std::to_string(made++)); });
    // The first two objects are made inside the call, then at most two per frame, so the idle
    // count goes 2, 4, 5.
    auto preload = pool.PreloadAsync(5, 2);
    EXPECT_EQ(pool.IdleCount(), 2);
    eng.Step();
    EXPECT_EQ(pool.IdleCount(), 4);
    eng.Step();
    EXPECT_EQ(pool.IdleCount(), 5);
    EXPECT_TRUE(preload.IsSucceeded());

    SceneObject* a = pool.Rent();
    EXPECT_EQ(a->Name(), "n0");
    EXPECT_TRUE(a->ActiveSelf());
    SceneObject* b = pool.Rent();
    // After both returns the idle queue is n2, n3, n4, n1, n0.
    pool.Return(b);
    pool.Return(a);
    EXPECT_FALSE(a->ActiveSelf());
    // n2, n3, n4 waited longer than the returned ones.
    EXPECT_EQ(pool.Rent()->Name(), "n2");
    pool.Clear();
    EXPECT_EQ(pool.IdleCount(), 0);
}

struct Table : DataAsset {
    std::vector<int> rows;
    std::vector<int> index;
    // Derives `index` from `rows`, so in a copy it has to run after the rows are in place.
    void OnCreate() override { index = rows; }
};

TEST(DataAssetTest, CopyRunsTheCreationStepAndIsNamedClone)
{
    Table t;
    t.SetAssetName("Items");
    t.rows = {1, 2};
    auto copy = InstantiateAsset(t);
    EXPECT_EQ(copy->AssetName(), "Items(Clone)");
    EXPECT_THAT(copy->index, ElementsAre(1, 2));
    EXPECT_TRUE(t.index.empty());
}

} // namespace
