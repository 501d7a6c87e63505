// Scene changes: the order of their steps, their waits, and the requests
// they drop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene_change_fixture.h"

using QX::ZLScene::SceneController;
using scenetest::SceneChangeFixture;
using ::testing::ElementsAre;

namespace {

// Each test gets a new fixture object, so journal, fade length and the hold flag start from their
// defaults.
class SceneControllerTest : public ::testing::Test, public SceneChangeFixture {};

TEST_F(SceneControllerTest, ChangeRunsItsStepsInOrder)
{
    BootInto("A");
    SceneController::ChangeScene("B", "A", "", "", "");
    // The controller is busy as soon as the request returns, before any frame has run.
    // RunUntilIdle relies on this, or it could stop before the change began.
    EXPECT_TRUE(SceneController::IsBusy());
    ASSERT_TRUE(RunUntilIdle());
    // The fade-out panel goes only after the fade-in panel exists, and the unloaded event comes
    // before the new scene is loaded.
    EXPECT_THAT(journal.entries,
                ElementsAre("fade-out panel", "fade-out played", "icon shown", "A unloaded", "unloaded event",
                            "B loaded", "loaded event B from 'A'", "icon hidden", "fade-in panel",
                            "fade-out panel gone", "fade-in played", "fade-in panel gone"));
    EXPECT_EQ(eng.ActiveScene()->Name(), "B");
    EXPECT_EQ(SceneController::Instance()->CurrentSceneName(), "B");
    EXPECT_EQ(SceneController::Instance()->PreSceneName(), "A");
    // The first and the resident scene stay.
    EXPECT_TRUE(eng.IsSceneLoaded("Boot"));
    EXPECT_TRUE(eng.IsSceneLoaded("GlobalReference"));
}

TEST_F(SceneControllerTest, DefaultProcessStartsTheLoadNoEarlierThanOneAndAHalfSecondsAfterTheIcon)
{
    BootInto("A");
    SceneController::ChangeScene("B", "A", "", "", "");
    ASSERT_TRUE(RunUntilIdle());
    const int64_t icon = journal.FrameOf("icon shown");
    const int64_t loaded = journal.FrameOf("B loaded");
    EXPECT_GE(loaded - icon, 90); // 1.5 s at 60 frames a second
    // Five frames of slack for the steps around the wait; a second wait slipping in would break
    // this bound.
    EXPECT_LE(loaded - icon, 95);
    // The fade-in waits 0.5 s after the icon is hidden.
    EXPECT_GE(journal.FrameOf("fade-in panel") - journal.FrameOf("icon hidden"), 30);
}

TEST_F(SceneControllerTest, WithoutFadeTagsThereIsNoWaitAndNoFade)
{
    BootInto("A");
    // The two null tags switch off the fades, while the icon tag is still given, so the icon
    // appears.
    SceneController::ChangeScene("B", "A", std::nullopt, std::nullopt, "");
    ASSERT_TRUE(RunUntilIdle());
    // Far below the 90 frames of the default wait, which shows that the wait is left out and not
    // just shortened.
    EXPECT_LT(journal.FrameOf("B loaded") - journal.FrameOf("icon shown"), 10);
    EXPECT_FALSE(journal.Has("fade-out panel"));
    EXPECT_FALSE(journal.Has("fade-in panel"));
    // A null fade-in tag ends the change right after the icon is hidden.
    EXPECT_EQ(journal.entries.back(), "icon hidden");
}

TEST_F(SceneControllerTest, FadeInWithoutIconTagStartsRightAfterTheLoad)
{
    BootInto("A");
    SceneController::ChangeScene("B", "A", std::nullopt, "", std::nullopt);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(journal.Has("icon shown"));
    // The key has to match the text the fixture's listener builds, quotes included, or FrameOf
    // returns -1 and the distance means nothing.
    EXPECT_LE(journal.FrameOf("fade-in panel") - journal.FrameOf("loaded event B from 'A'"), 2);
}

TEST_F(SceneControllerTest, WithOneSceneLoadedNothingIsUnloadedButTheEventStillFires)
{
    // BootInto would load two scenes, so the resident one is loaded by hand. It has no marker,
    // which leaves the journal empty without a reset.
    eng.LoadSceneImmediate("GlobalReference");
    eng.Step();
    SceneController::ChangeScene("B", "", std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_THAT(journal.entries, ElementsAre("unloaded event", "B loaded", "loaded event B from ''"));
    EXPECT_TRUE(eng.IsSceneLoaded("GlobalReference"));
}

TEST_F(SceneControllerTest, RequestsWhileBusyAreDropped)
{
    BootInto("A");
    SceneController::ChangeScene("B", "A", "", "", "");
    // The fade-out takes 10 frames, so after 5 the change is still in its first step when the
    // three requests arrive.
    eng.StepFrames(5);
    SceneController::ChangeScene("Main", "A", "", "", "");
    SceneController::LoadScene("Main");
    SceneController::UnloadScene("Boot");
    ASSERT_TRUE(RunUntilIdle());
    // Had the requests been queued instead of dropped, Main would be loaded and Boot gone by the
    // time the controller is idle.
    EXPECT_FALSE(eng.IsSceneLoaded("Main"));
    EXPECT_TRUE(eng.IsSceneLoaded("Boot"));
    EXPECT_EQ(eng.ActiveScene()->Name(), "B");
}

TEST_F(SceneControllerTest, ProcessMayRedirectTheTarget)
{
    BootInto("A");
    bool ran = false;
    // The flag is captured by reference, so it must live until the process has run; RunUntilIdle
    // below sees to that.
    auto redirect = [&ran](QX::ZLScene::SceneTag, QX::ZLScene::SceneTag, float, std::string current, std::string,
                           std::function<void(const std::string&)> result) -> engine::Task<void> {
        ran = current == "Main";
        // Giving the result a frame later shows that the controller waits for the process to
        // finish before it picks the scene to load.
        co_await engine::NextFrame();
        result("SceneTransition");
    };
    SceneController::ChangeScene("Main", "A", std::nullopt, std::nullopt, "", redirect);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(ran);
    EXPECT_EQ(SceneController::Instance()->CurrentSceneName(), "SceneTransition");
    EXPECT_TRUE(journal.Has("loaded event SceneTransition from 'A'"));
    EXPECT_FALSE(eng.IsSceneLoaded("Main"));
}

TEST_F(SceneControllerTest, InstalledDefaultProcessRunsWhenTheCallerGivesNone)
{
    BootInto("A");
    // Unlike the coroutine above, this process gives its result before it returns and hands back a
    // finished task, so the controller must also cope with a result that comes at once.
    SceneController::Instance()->SetDefaultSceneChangeProc(
        [](QX::ZLScene::SceneTag, QX::ZLScene::SceneTag, float, std::string, std::string,
           std::function<void(const std::string&)> result) -> engine::Task<void> {
            result("Main");
            return engine::CompletedTask();
        });
    SceneController::ChangeScene("B", "A", std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(eng.ActiveScene()->Name(), "Main");
}

TEST_F(SceneControllerTest, NewSceneCanHoldTheFadeInForAtMostTwentySeconds)
{
    // Makes the fixture's listener ask for the hold during the loaded event of B, before the
    // fade-in has started.
    holdFadeInInB = true;
    BootInto("A");
    SceneController::ChangeScene("B", "A", std::nullopt, "", std::nullopt);
    ASSERT_TRUE(RunUntilIdle(3000));
    const int64_t held = journal.FrameOf("fade-in panel") - journal.FrameOf("loaded event B from 'A'");
    // Nobody releases the hold, so the limit of 1200 frames has to end it; five more frames are
    // allowed for the steps around it.
    EXPECT_GE(held, 20 * 60);
    EXPECT_LE(held, 20 * 60 + 5);
}

TEST_F(SceneControllerTest, ReleasingTheHoldLetsTheFadeInStart)
{
    holdFadeInInB = true;
    BootInto("A");
    SceneController::ChangeScene("B", "A", std::nullopt, "", std::nullopt);
    ASSERT_TRUE(eng.StepUntil([&] { return journal.Has("B loaded"); }, 200));
    // One second is far below the 20-second limit, so the fade-in that follows is caused by the
    // release and not by the limit.
    eng.StepFrames(60);
    EXPECT_FALSE(journal.Has("fade-in panel"));
    SceneController::ReleaseWaitFadeIn();
    eng.StepFrames(3);
    EXPECT_TRUE(journal.Has("fade-in panel"));
}

TEST_F(SceneControllerTest, LoadScenePassesAnEmptyPreviousName)
{
    BootInto(nullptr);
    SceneController::LoadScene("A");
    // A plain load has its own query, which already answers true before the first frame.
    EXPECT_TRUE(SceneController::IsLoadScene());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(journal.Has("loaded event A from ''"));
    EXPECT_EQ(SceneController::Instance()->PreSceneName(), "");
    EXPECT_EQ(eng.ActiveScene()->Name(), "A");
    EXPECT_FALSE(journal.Has("icon shown"));
}

TEST_F(SceneControllerTest, StaticRequestsWithoutAControllerDoNothing)
{
    // The resident scene is not loaded, so no controller exists to take the requests.
    eng.LoadSceneImmediate("A");
    SceneController::ChangeScene("B", "A", "", "", "");
    SceneController::LoadScene("B");
    eng.StepFrames(5);
    EXPECT_FALSE(SceneController::IsBusy());
    EXPECT_FALSE(eng.IsSceneLoaded("B"));
    // This query works without a controller, unlike the requests above.
    EXPECT_TRUE(SceneController::IsLoadedScene("A"));
}

} // namespace
