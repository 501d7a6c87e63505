// Rendering controls: quality level, render frame interval with its frame
// count, the pipeline rebuild recorder, and the render step's installation.
#include "platform/render/rendering.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

using engine::QualitySettings;
using engine::Rendering;

// QualitySettings and Rendering keep their state in statics, which outlive a test. Resetting in
// the constructor shields a test from whatever ran before it in the process, and resetting in the
// destructor leaves the defaults for the next suite.
class RenderingTest : public ::testing::Test {
protected:
    RenderingTest()
    {
        QualitySettings::ResetForTesting();
        Rendering::ResetForTesting();
    }
    ~RenderingTest() override
    {
        QualitySettings::ResetForTesting();
        Rendering::ResetForTesting();
    }
};

// ---- quality level -------------------------------------------------------------

TEST_F(RenderingTest, QualityStartsHighAndCountsEveryAcceptedSet)
{
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(QualitySettings::SetCount(), 0);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // Setting the level it already has is still a set.
    QualitySettings::SetQualityLevel(0);
    QualitySettings::SetQualityLevel(1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    // Three accepted sets: 0, 0 again and 1. If a repeated level were skipped, the count would be
    // 2.
    EXPECT_EQ(QualitySettings::SetCount(), 3);

    QualitySettings::ResetForTesting();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(QualitySettings::SetCount(), 0);
}

TEST_F(RenderingTest, AQualityLevelOutOfRangeIsRefusedWithAHint)
{
    // A level other than the default 2, so that a refused call which fell back to the default
    // would show as 2 instead of 1.
    QualitySettings::SetQualityLevel(1);
    // -1 and 3 sit just outside either end of the range 0..2, and 100 is far beyond it.
    for (const int level : {-1, 3, 100}) {
        SCOPED_TRACE(level);
        // A fresh capture for each level, so that the warning of an earlier round cannot satisfy
        // this one.
        engine::ScopedLogCapture log;
        QualitySettings::SetQualityLevel(level);
        EXPECT_TRUE(log.Contains("use 0..2", engine::LogLevel::Warning));
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
        // Still the one set made before the loop: a refused level is not counted.
        EXPECT_EQ(QualitySettings::SetCount(), 1);
    }
}

// ---- frame interval ----------------------------------------------------------------

TEST_F(RenderingTest, OnlyFramesThatAreMultiplesOfTheIntervalRender)
{
    engine::Engine eng;
    Rendering::Install(eng);
    EXPECT_EQ(Rendering::FrameInterval(), 1);

    struct Case {
        int interval;
        int frames;
        int64_t rendered;
    };
    // Frames are numbered on from the previous case: 1-6, 7-18, 19-26, 27-28.
    const Case cases[] = {{1, 6, 6}, {3, 12, 4}, {4, 8, 2}, {2, 2, 1}};
    // With interval 3, frames 7-18 render at 9, 12, 15 and 18. With 4, frames 19-26 render at 20
    // and 24. With 2, frames 27-28 render at 28. The frame number itself must be a multiple;
    // frames are not counted from the moment the interval was set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        Rendering::SetFrameInterval(c.interval);
        EXPECT_EQ(Rendering::FrameInterval(), c.interval);
        // The count runs on through the cases, so each one is judged by its own increase.
        const int64_t before = Rendering::RenderedFrameCount();
        eng.StepFrames(c.frames);
        EXPECT_EQ(Rendering::RenderedFrameCount() - before, c.rendered);
    }
}

TEST_F(RenderingTest, TheRenderStepSeesWhetherItsOwnFrameRenders)
{
    engine::Engine eng;
    Rendering::Install(eng);
    Rendering::SetFrameInterval(2);
    eng.Step(); // frame 1
    // Asked after the step, the answer is for the frame just stepped: 1 is no multiple of 2, while
    // frame 2 below is.
    EXPECT_FALSE(Rendering::WillCurrentFrameRender());
    EXPECT_EQ(Rendering::RenderedFrameCount(), 0);
    eng.Step(); // frame 2
    EXPECT_TRUE(Rendering::WillCurrentFrameRender());
    EXPECT_EQ(Rendering::RenderedFrameCount(), 1);
}

TEST_F(RenderingTest, AnIntervalBelowOneRendersEveryFrameAndSaysSo)
{
    for (const int interval : {0, -3}) {
        SCOPED_TRACE(interval);
        // Starts from 4, so that the 1 expected below has to come from the refused value and not
        // from the default.
        Rendering::SetFrameInterval(4);
        engine::ScopedLogCapture log;
        Rendering::SetFrameInterval(interval);
        EXPECT_EQ(Rendering::FrameInterval(), 1);
        EXPECT_TRUE(log.Contains("use 1 (every frame) or more", engine::LogLevel::Warning));
    }
}

// ---- installation ----------------------------------------------------------------------

TEST_F(RenderingTest, WithoutInstallNothingIsCountedAndTheSettingsStillHold)
{
    engine::Engine eng;
    Rendering::SetFrameInterval(2);
    eng.StepFrames(4);
    EXPECT_FALSE(Rendering::IsInstalled());
    // At interval 2, four frames would have counted 2 with the render step installed.
    EXPECT_EQ(Rendering::RenderedFrameCount(), 0);
    EXPECT_EQ(Rendering::FrameInterval(), 2);
}

TEST_F(RenderingTest, InstallingTwiceCountsEachFrameOnce)
{
    engine::Engine eng;
    Rendering::Install(eng);
    Rendering::Install(eng);
    eng.StepFrames(3);
    // A second step on the same engine would have made this 6.
    EXPECT_EQ(Rendering::RenderedFrameCount(), 3);
}

TEST_F(RenderingTest, TheInstallationEndsWithItsEngineAndANewEngineNeedsItsOwn)
{
    {
        // The inner scope destroys the engine, and that alone must end the installation; there is
        // no uninstall call.
        engine::Engine first;
        Rendering::Install(first);
        EXPECT_TRUE(Rendering::IsInstalled());
        first.StepFrames(2);
    }
    EXPECT_FALSE(Rendering::IsInstalled());
    // The next engine may well sit at the same address; it still gets a step.
    auto second = std::make_unique<engine::Engine>();
    Rendering::Install(*second);
    EXPECT_TRUE(Rendering::IsInstalled());
    second->StepFrames(3);
    // 2 frames of the first engine and 3 of the second: the count is not part of an engine and
    // carries over.
    EXPECT_EQ(Rendering::RenderedFrameCount(), 5);
}

// ---- pipeline rebuild and reset ------------------------------------------------------------

TEST_F(RenderingTest, PipelineRebuildsAreCountedAndResetClearsEveryRecorder)
{
    engine::Engine eng;
    Rendering::Install(eng);
    Rendering::RenderPipelineRebuild();
    Rendering::RenderPipelineRebuild();
    EXPECT_EQ(Rendering::RenderPipelineRebuildCount(), 2);
    Rendering::SetFrameInterval(3);
    eng.StepFrames(3);
    // Of frames 1-3, just frame 3 is a multiple of 3.
    EXPECT_EQ(Rendering::RenderedFrameCount(), 1);

    Rendering::ResetForTesting();
    EXPECT_EQ(Rendering::RenderPipelineRebuildCount(), 0);
    EXPECT_EQ(Rendering::RenderedFrameCount(), 0);
    EXPECT_EQ(Rendering::FrameInterval(), 1);
    // The step belongs to the engine and stays.
    EXPECT_TRUE(Rendering::IsInstalled());
    // This is frame 4. It renders because the reset put the interval back to 1; with 3 still in
    // force the count would stay 0.
    eng.Step();
    EXPECT_EQ(Rendering::RenderedFrameCount(), 1);
}

} // namespace
