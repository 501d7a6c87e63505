// Waits in unscaled and real time count at every resume point, including the
// after-physics point in frames that run no fixed step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/task.h"

using ::testing::ElementsAre;
using namespace engine;

namespace {

Task<void> WaitAndNote(double seconds, TimeKind kind, FramePoint point, std::vector<std::string>& log, std::string tag)
{
    co_await Delay(seconds, kind, point);
    log.push_back(tag + "@" + std::to_string(Time::FrameCount()));
}

TEST(TimeTest, UnscaledWaitsAtTheAfterPhysicsPointCountAtTimeScaleZero)
{
    Engine eng;
    eng.CreateScene("S");
    auto* host = eng.CreateObject("H")->AddComponent<Component>();
    std::vector<std::string> log;
    Time::SetTimeScale(0.0f);
    host->StartRoutine(WaitAndNote(0.5, TimeKind::Unscaled, FramePoint::AfterPhysics, log, "unscaled"));
    host->StartRoutine(WaitAndNote(0.5, TimeKind::Realtime, FramePoint::AfterPhysics, log, "real"));
    host->StartRoutine(WaitAndNote(0.5, TimeKind::Scaled, FramePoint::AfterPhysics, log, "scaled"));
    eng.StepFrames(60);
    EXPECT_THAT(log, ElementsAre("unscaled@30", "real@30"));
    Time::SetTimeScale(1.0f);
    eng.StepFrames(30);
    EXPECT_THAT(log, ElementsAre("unscaled@30", "real@30", "scaled@90"));
}

TEST(TimeTest, UnscaledWaitAtTheAfterPhysicsPointCountsFramesNotFixedSteps)
{
    // At time scale 0.25 a fixed step runs only every fourth frame; the wait
    // still ends after half a second of unscaled time, at a fixed step or,
    // when the frame has none, after the fixed-step phase.
    const float scales[] = {0.25f, 1.0f, 4.0f};
    for (float scale : scales) {
        SCOPED_TRACE(scale);
        Engine eng;
        eng.CreateScene("S");
        auto* host = eng.CreateObject("H")->AddComponent<Component>();
        std::vector<std::string> log;
        Time::SetTimeScale(scale);
        host->StartRoutine(WaitAndNote(0.5, TimeKind::Unscaled, FramePoint::AfterPhysics, log, "unscaled"));
        eng.StepFrames(40);
        EXPECT_THAT(log, ElementsAre("unscaled@30"));
        Time::SetTimeScale(1.0f);
    }
}

} // namespace
