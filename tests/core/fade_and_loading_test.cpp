// Fade panels (the waitable and the fire-and-forget forms, a fade abandoned
// by its waiter) and loading icons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/log.h"
#include "scene_change_fixture.h"

using QX::ZLFade::FadeController;
using QX::ZLLoading::LoadingController;
using scenetest::SceneChangeFixture;
using ::testing::ElementsAre;

namespace {

// The engine, the journal of panel events and the registered panels come from SceneChangeFixture;
// the tests drive time themselves by stepping eng.
class FadeTest : public ::testing::Test, public SceneChangeFixture {
protected:
    void SetUp() override { BootInto(nullptr); }
    // Runs a waitable fade to its end. The limit of 600 steps is about twice the 300 or so after
    // which a stuck panel is given up. The result of StepUntil is not checked, so a fade still
    // running then is dropped with the local task, and it is the caller's next expectations that
    // show it.
    void Fade(engine::Task<void> (*process)(QX::ZLFade::FadeTag, FadeController::OrderType), QX::ZLFade::FadeTag tag)
    {
        auto task = process(std::move(tag), FadeController::OrderType::Front);
        eng.StepUntil([&] { return task.IsCompleted(); }, 600);
    }
};

TEST_F(FadeTest, FadeOutCoversTheScreenUntilAFadeInReplacesIt)
{
    Fade(&FadeController::FadeOutProcess, "");
    EXPECT_TRUE(FadeController::IsFadeOuted());
    eng.StepFrames(10);
    EXPECT_TRUE(FadeController::IsFadeOuted());
    // A second fade-out while covered does nothing.
    Fade(&FadeController::FadeOutProcess, "");
    // Whole entries are compared, so "fade-out panel gone" does not add to this count.
    EXPECT_EQ(std::count(journal.entries.begin(), journal.entries.end(), "fade-out panel"), 1);
    Fade(&FadeController::FadeInProcess, "");
    eng.Step();
    EXPECT_FALSE(FadeController::IsFadeOuted());
    // The order matters: the fade-in panel is made before the old fade-out panel goes, so the
    // screen is not bared between the two.
    EXPECT_THAT(journal.entries,
                ElementsAre("fade-out panel", "fade-out played", "fade-in panel", "fade-out panel gone",
                            "fade-in played", "fade-in panel gone"));
}

TEST_F(FadeTest, NullTagSelectsNothingAndAnUnknownTagMakesNoPanel)
{
    Fade(&FadeController::FadeOutProcess, std::nullopt);
    Fade(&FadeController::FadeOutProcess, "nobody registered this");
    // Neither call leaves a trace: no panel event, and no claim that the screen is covered.
    EXPECT_TRUE(journal.entries.empty());
    EXPECT_FALSE(FadeController::IsFadeOuted());
}

TEST_F(FadeTest, FirstRegistrationOfATagWins)
{
    eng.RegisterTemplate("OtherFadeOut", [this](engine::SceneObject& root) {
        root.AddComponent<engine::Animator>();
        root.AddComponent<scenetest::TimedFadeOut>(&journal, "other", 2);
    });
    // The tag is already taken by the fixture's panel, so this registration is ignored, as the
    // first journal entry proves. Replacing a panel takes an unregister first, as done below.
    FadeController::RegisterFadeOut("", "OtherFadeOut");
    Fade(&FadeController::FadeOutProcess, "");
    EXPECT_EQ(journal.entries.front(), "fade-out panel");
    FadeController::UnregisterFadeOut("");
    FadeController::RegisterFadeOut("", "OtherFadeOut");
    // Uncovers the screen first. A fade-out over a covered screen does nothing, so without this
    // step the newly registered panel would not be made.
    Fade(&FadeController::FadeInProcess, "");
    Fade(&FadeController::FadeOutProcess, "");
    EXPECT_TRUE(journal.Has("other panel"));
}

TEST_F(FadeTest, PanelThatNeverFinishesEndsByItsTimeLimit)
{
    fadeFrames = 0; // the animation never reports its end
    auto task = FadeController::FadeOutProcess("", FadeController::OrderType::Front);
    // Stepped by hand, as the frame count is the point: still waiting after 299 frames, done after
    // 302. At 60 frames a second that is a limit of about 5 s. A fade-out cut off this way still
    // counts as covering the screen.
    eng.StepFrames(299);
    EXPECT_FALSE(task.IsCompleted());
    eng.StepFrames(3);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(FadeController::IsFadeOuted());
}

TEST_F(FadeTest, PendingColorTintsOnlyTheNextPanel)
{
    std::vector<engine::Color> tints;
    struct Tinted : QX::ZLFade::FadeOutPanel {
        // Set by the template after AddComponent returns, so SetColor must not run before the
        // template has finished building the object; it would write through null.
        std::vector<engine::Color>* out = nullptr;
        void SetColor(engine::Color c) override { out->push_back(c); }
        // Finishes on the first update instead of waiting for an animation.
        void OnUpdate() override { SetFadeFinish(); }
    };
    eng.RegisterTemplate("Tinted", [&tints](engine::SceneObject& root) {
        root.AddComponent<engine::Animator>();
        root.AddComponent<Tinted>()->out = &tints;
    });
    FadeController::UnregisterFadeOut("");
    FadeController::RegisterFadeOut("", "Tinted");
    // The colour is held until a panel is made, then used up. Two Tinted panels follow, with a
    // fade-in between them so that the second is really made. One recorded tint means the second
    // got no SetColor call at all, not even with a default colour.
    FadeController::SetColor({1, 0, 0, 1});
    Fade(&FadeController::FadeOutProcess, "");
    Fade(&FadeController::FadeInProcess, "");
    Fade(&FadeController::FadeOutProcess, "");
    ASSERT_EQ(tints.size(), 1u);
    EXPECT_EQ(tints[0], (engine::Color{1, 0, 0, 1}));
}

TEST_F(FadeTest, PanelsAreMadeOnTheCanvasOfTheirLayer)
{
    Fade(&FadeController::FadeOutProcess, "");
    // An object made from a template carries the template's name plus "(Clone)". Its parent is the
    // canvas for OrderType::Front, the layer that Fade passes.
    engine::SceneObject* panel = eng.FindObject("TestFadeOut(Clone)");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->ParentObject(), nullptr);
    EXPECT_EQ(panel->ParentObject()->Name(), "FrontCanvas");
}

// Counts exact entries, so a panel's making and its "gone" entry are counted apart. The cast turns
// the iterator difference type into the int that the tests compare with.
int Count(const scenetest::Journal& journal, const std::string& what)
{
    return static_cast<int>(std::count(journal.entries.begin(), journal.entries.end(), what));
}

// The fire-and-forget forms start a fade and return at once; one of a kind
// runs at a time.
TEST_F(FadeTest, TheStaticFadesStartAtOnceAndIgnoreASecondOfTheirKind)
{
    FadeController::FadeOut("");
    // Checked before any Step: the call itself marks the fade as running. IsFadeOuted stays false
    // until the fade has finished, so the two flags separate "covering" from "covered".
    EXPECT_TRUE(FadeController::IsFadeOut());
    EXPECT_TRUE(FadeController::IsFading());
    EXPECT_FALSE(FadeController::IsFadeIn());
    EXPECT_FALSE(FadeController::IsFadeOuted());
    eng.StepFrames(3);
    // Comes mid-fade, three frames in, and must not make a second panel or restart the first.
    FadeController::FadeOut("");
    ASSERT_TRUE(eng.StepUntil([] { return !FadeController::IsFadeOut(); }, 600));
    EXPECT_EQ(Count(journal, "fade-out panel"), 1);
    EXPECT_TRUE(FadeController::IsFadeOuted());
    EXPECT_FALSE(FadeController::IsFading());

    FadeController::FadeIn("");
    EXPECT_TRUE(FadeController::IsFadeIn());
    EXPECT_TRUE(FadeController::IsFading());
    EXPECT_FALSE(FadeController::IsFadeOut());
    eng.StepFrames(3);
    FadeController::FadeIn("");
    ASSERT_TRUE(eng.StepUntil([] { return !FadeController::IsFadeIn(); }, 600));
    EXPECT_EQ(Count(journal, "fade-in panel"), 1);
    EXPECT_TRUE(journal.Has("fade-in panel gone"));
    EXPECT_FALSE(FadeController::IsFadeOuted());
    EXPECT_FALSE(FadeController::IsFading());

    // A null tag starts nothing.
    FadeController::FadeOut(std::nullopt);
    FadeController::FadeIn(std::nullopt);
    // Gives a fade started by mistake a frame in which to show itself.
    eng.Step();
    EXPECT_EQ(Count(journal, "fade-out panel"), 1);
    EXPECT_EQ(Count(journal, "fade-in panel"), 1);
}

// The two kinds are independent: a fade-out during a fade-in starts, and its
// panel stays once the fade-in has ended, until the next fade-in.
TEST_F(FadeTest, AFadeOutDuringAFadeInStartsAndItsPanelStays)
{
    Fade(&FadeController::FadeOutProcess, "");
    FadeController::FadeIn("");
    eng.StepFrames(3);
    ASSERT_TRUE(FadeController::IsFadeIn());
    FadeController::FadeOut("");
    EXPECT_TRUE(FadeController::IsFadeOut());
    // The first panel was the cover at the start, this one belongs to the new fade-out. The "gone"
    // count below must stay at 1, for the first panel, until the closing fade-in raises it to 2.
    EXPECT_EQ(Count(journal, "fade-out panel"), 2);
    ASSERT_TRUE(eng.StepUntil([] { return !FadeController::IsFading(); }, 600));
    EXPECT_TRUE(journal.Has("fade-in panel gone"));
    EXPECT_TRUE(FadeController::IsFadeOuted());
    // Extra frames after both fades have ended, to catch a late removal of the new panel by the
    // finished fade-in.
    eng.StepFrames(30);
    EXPECT_TRUE(FadeController::IsFadeOuted());
    EXPECT_EQ(Count(journal, "fade-out panel gone"), 1);
    Fade(&FadeController::FadeInProcess, "");
    EXPECT_FALSE(FadeController::IsFadeOuted());
    EXPECT_EQ(Count(journal, "fade-out panel gone"), 2);
}

// A fade whose waiter goes away mid-fade (the screen or routine that awaited
// it is destroyed) leaves the controller free: later fades of that kind run.
struct AbandonedFadeCase {
    const char* name;
    bool fadeOut;    // which kind is abandoned
    bool coverFirst; // the screen is covered before
};
// gtest finds this by overload and prints the case's name in messages instead of the raw bytes of
// the struct.
void PrintTo(const AbandonedFadeCase& c, std::ostream* os) { *os << c.name; }
class AbandonedFadeTest : public FadeTest, public ::testing::WithParamInterface<AbandonedFadeCase> {
protected:
    // A screen scene "A" is active; the waiter is one of its objects.
    void SetUp() override { BootInto("A"); }
};

TEST_P(AbandonedFadeTest, AFadeWhoseWaiterIsDestroyedLeavesTheControllerFree)
{
    const AbandonedFadeCase& c = GetParam();
    if (c.coverFirst) {
        Fade(&FadeController::FadeOutProcess, "");
    }
    engine::SceneObject* screen = engine::CreateObject("Screen");
    auto* waiter = screen->AddComponent<scenetest::SceneMarker>(&journal, "screen");
    // The waiter's routine holds the task, so destroying the screen object also drops the fade it
    // was waiting on.
    waiter->StartRoutine(c.fadeOut ? FadeController::FadeOutProcess("", FadeController::OrderType::Front)
                                   : FadeController::FadeInProcess("", FadeController::OrderType::Front));
    eng.StepFrames(3);
    // Proves the fade is under way. If it had ended already, the destruction below would test
    // nothing.
    ASSERT_TRUE(c.fadeOut ? FadeController::IsFadeOut() : FadeController::IsFadeIn());
    engine::Destroy(screen);
    eng.Step();
    // The controller is free as soon as the waiter is gone, even though an abandoned fade-out
    // panel is still playing.
    EXPECT_FALSE(FadeController::IsFading());
    if (c.fadeOut) {
        // The abandoned panel plays on and covers the screen, as a finished
        // fade-out does.
        ASSERT_TRUE(eng.StepUntil([] { return FadeController::IsFadeOuted(); }, 600));
        // Uncovers the screen, so both branches reach the common part with it clear and can share
        // one expected journal.
        Fade(&FadeController::FadeInProcess, "");
    } else {
        // An abandoned fade-in takes its panel with it: the screen is clear.
        EXPECT_TRUE(journal.Has("fade-in panel gone"));
        EXPECT_FALSE(FadeController::IsFadeOuted());
    }
    // Assigned in place rather than replaced by another object, because components hold the
    // journal's address. Old entries must go, as the exact list below starts from nothing.
    journal = scenetest::Journal{};
    // Every later fade runs, and so does a scene change's cover and uncover.
    Fade(&FadeController::FadeOutProcess, "");
    EXPECT_TRUE(FadeController::IsFadeOuted());
    Fade(&FadeController::FadeInProcess, "");
    EXPECT_FALSE(FadeController::IsFadeOuted());
    EXPECT_THAT(journal.entries,
                ElementsAre("fade-out panel", "fade-out played", "fade-in panel", "fade-out panel gone",
                            "fade-in played", "fade-in panel gone"));
    journal = scenetest::Journal{};
    QX::ZLScene::SceneController::ChangeScene("B", "A", "", "", "");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(journal.Has("fade-out played"));
    // The scene has to load behind the cover, so the fade-out must have played before B appears.
    // The last entry shows that the uncovering closes the change.
    EXPECT_LT(journal.FrameOf("fade-out played"), journal.FrameOf("B loaded"))
        << ::testing::PrintToString(journal.entries);
    EXPECT_EQ(journal.entries.back(), "fade-in panel gone");
}

// The fourth combination, a fade-out over a covered screen, is absent: such a fade-out does
// nothing, so there would be no fade to abandon.
INSTANTIATE_TEST_SUITE_P(Cases, AbandonedFadeTest,
                         ::testing::Values(AbandonedFadeCase{"FadeOut", true, false},
                                           AbandonedFadeCase{"FadeInOverACoveredScreen", false, true},
                                           AbandonedFadeCase{"FadeInOverAClearScreen", false, false}),
                         [](const ::testing::TestParamInfo<AbandonedFadeCase>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // hold only letters and digits.
                             return std::string(info.param.name);
                         });

// The app closing mid-fade (every scene unloaded, the screen's first, while
// its routine still waits on a fade of either kind) tears down soundly.
TEST_P(AbandonedFadeTest, TheAppClosingMidFadeTearsDownSoundly)
{
    const AbandonedFadeCase& c = GetParam();
    if (c.coverFirst) {
        Fade(&FadeController::FadeOutProcess, "");
    }
    auto* waiter = engine::CreateObject("Screen")->AddComponent<scenetest::SceneMarker>(&journal, "screen");
    waiter->StartRoutine(c.fadeOut ? FadeController::FadeOutProcess("", FadeController::OrderType::Front)
                                   : FadeController::FadeInProcess("", FadeController::OrderType::Front));
    eng.StepFrames(3);
    // The last expectation, as the rest is checked by the teardown itself: a problem there shows
    // as a crash or a hang, not as a failed comparison.
    EXPECT_TRUE(FadeController::IsFading());
    // The fixture's engine is destroyed next, with the fade still running.
}

// A fade awaited by a task that is dropped mid-fade ends the same way.
TEST_F(FadeTest, AFadeWhoseTaskIsDroppedLeavesTheControllerFree)
{
    {
        auto task = FadeController::FadeOutProcess("", FadeController::OrderType::Front);
        eng.StepFrames(3);
        ASSERT_TRUE(FadeController::IsFadeOut());
    }
    // No Step comes between the end of the scope and this check, so the task's own destruction
    // must release the controller. The panel, however, plays on and covers the screen, which the
    // next line waits for.
    EXPECT_FALSE(FadeController::IsFadeOut());
    ASSERT_TRUE(eng.StepUntil([] { return FadeController::IsFadeOuted(); }, 600));
    {
        auto task = FadeController::FadeInProcess("", FadeController::OrderType::Front);
        eng.StepFrames(3);
        ASSERT_TRUE(FadeController::IsFadeIn());
    }
    EXPECT_FALSE(FadeController::IsFadeIn());
    // Only a fade-in was dropped, with its cover already given up, so a new fade-out has something
    // to do and must start.
    FadeController::FadeOut("");
    EXPECT_TRUE(FadeController::IsFadeOut());
}

class LoadingTest : public ::testing::Test, public SceneChangeFixture {
protected:
    void SetUp() override { BootInto(nullptr); }
};

TEST_F(LoadingTest, RenderingIsThrottledAfterTheIconFadeInTimeUntilLoadEnd)
{
    LoadingController::LoadStart("");
    EXPECT_TRUE(LoadingController::IsShowing());
    // At 60 frames a second, 17 frames are 0.28 s and 19 are 0.32 s, on either side of the 0.3 s
    // limit. An interval of 1 renders every frame, 5 every fifth.
    eng.StepFrames(17);
    EXPECT_EQ(engine::Rendering::FrameInterval(), 1);
    eng.StepFrames(2); // 0.3 s have passed
    EXPECT_EQ(engine::Rendering::FrameInterval(), 5);
    LoadingController::LoadEnd();
    // Restored by LoadEnd itself, with no Step in between.
    EXPECT_EQ(engine::Rendering::FrameInterval(), 1);
    EXPECT_FALSE(LoadingController::IsShowing());
    // The hidden icon is destroyed 3 s later.
    eng.StepFrames(170);
    // 170 frames are 2.8 s and 182 are 3.03 s, so the two checks bracket the 3 s delay.
    EXPECT_FALSE(journal.Has("icon gone"));
    eng.StepFrames(12);
    EXPECT_TRUE(journal.Has("icon gone"));
}

TEST_F(LoadingTest, LoadEndWithinTheFadeInTimeNeverThrottles)
{
    LoadingController::LoadStart("");
    eng.StepFrames(5);
    LoadingController::LoadEnd();
    // Goes well past the 0.3 s mark counted from LoadStart. The pending throttle must be cancelled
    // by LoadEnd; if it still fired, rendering would stay slow with no load left to end it.
    eng.StepFrames(60);
    EXPECT_EQ(engine::Rendering::FrameInterval(), 1);
}

TEST_F(LoadingTest, NullTagShowsNoIconButStillThrottles)
{
    LoadingController::LoadStart(std::nullopt);
    EXPECT_FALSE(LoadingController::IsShowing());
    eng.StepFrames(20);
    EXPECT_EQ(engine::Rendering::FrameInterval(), 5);
    // Needed even though no icon was shown, since it is what brings the frame interval back to 1.
    LoadingController::LoadEnd();
    EXPECT_EQ(engine::Rendering::FrameInterval(), 1);
}

TEST_F(LoadingTest, TemplateWithoutAnIconIsDestroyedAtOnce)
{
    eng.RegisterTemplate("NotAnIcon", [](engine::SceneObject&) {});
    LoadingController::RegisterIcon("bare", "NotAnIcon");
    LoadingController::LoadStart("bare");
    EXPECT_FALSE(LoadingController::IsShowing());
    // Destruction takes effect during a step, so the clone is looked up only after one.
    eng.Step();
    EXPECT_EQ(eng.FindObject("NotAnIcon(Clone)"), nullptr);
}

} // namespace
