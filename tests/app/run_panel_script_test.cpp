// The script's answers to a tutorial panel of the run: the swipe or tap is
// made on the touch screen, reaches the waiting trigger's own detector, and
// only the taught gesture closes the panel.
#include <gtest/gtest.h>

#include "app/run_script.h"
#include "platform/engine/engine.h"
#include "platform/engine/reactive.h"
#include "platform/engine/scene_object.h"
#include "run/tutorial_trigger.h"
#include "tools/driver/game_driver.h"

namespace {

using Gesture = Trell::TutorialTrigger::Input;

class RunPanelScriptTest : public ::testing::Test {
protected:
    engine::Engine eng;
    tools::GameDriver driver{eng};
    std::vector<std::string> lines;
    int closed = 0;
    engine::Subscription sub;

    RunPanelScriptTest()
    {
        eng.CreateScene("Run");
        SetRunTrace([this](const std::string& l) { lines.push_back(l); });
        SetRunScriptHands({
            .step = [this](int frames) { driver.Step(frames); },
            .down = [this](engine::Vector2 at) { driver.TouchDown(0, at); },
            .move = [this](engine::Vector2 at) { driver.TouchMove(0, at); },
            .up = [this] { driver.TouchUp(0); },
        });
        sub = engine::MessageBroker::Default().Receive<RunTutorialEnd>([this](const RunTutorialEnd&) { ++closed; });
    }
    ~RunPanelScriptTest() override
    {
        sub.Dispose();
        SetRunScriptHands({});
        SetRunTrace({});
    }
    bool Run(std::vector<std::string> words, std::string* why = nullptr)
    {
        std::string error;
        const bool ok = RunRunScriptCommand(words, error);
        if (why != nullptr) {
            *why = error;
        }
        return ok;
    }
    // A trigger of `gesture` whose panel is up (no runner to lend to).
    Trell::TutorialTrigger* PanelUp(Gesture gesture)
    {
        // Made inactive, so that its detector is made with the gesture set.
        auto* o = engine::CreateObject("Lesson");
        o->SetActive(false);
        auto* t = o->AddComponent<Trell::TutorialTrigger>();
        t->input = gesture;
        t->tutorialTemplate = "Panel";
        o->SetActive(true);
        t->StartTutorialAsync(nullptr).Forget();
        return t;
    }
};

TEST_F(RunPanelScriptTest, BadPanelCommandsAreRefusedBeforeTheScriptRuns)
{
    struct Case {
        std::vector<std::string> words;
        bool good;
    };
    const std::vector<Case> cases = {
        {{"panel", "wait"}, true},
        {{"panel", "wait", "20"}, true},
        {{"panel", "answer"}, true},
        {{"panel", "answer", "slide"}, true},
        {{"autoplay", "runner"}, true},
        {{"panel", "wait", "0"}, false},
        {{"panel", "answer", "hop"}, false},
        {{"panel", "answer", "none"}, false},
        {{"panel"}, false},
        {{"autoplay", "panels"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckRunScriptCommand(c.words).empty(), c.good) << c.words.back();
    }
}

TEST_F(RunPanelScriptTest, WithoutAPanelTheVerbsSayWhy)
{
    std::string why;
    EXPECT_FALSE(Run({"panel", "answer"}, &why));
    EXPECT_EQ(why, "no tutorial panel waits for a gesture (run panel wait first)");
    EXPECT_FALSE(Run({"panel", "wait", "5"}, &why));
    EXPECT_EQ(why, "no tutorial panel waits for a gesture within 5 frames");
}

TEST_F(RunPanelScriptTest, EachPanelClosesOnlyOnItsOwnGestureMadeOnTheTouchScreen)
{
    const std::vector<Gesture> swipes{Gesture::Left, Gesture::Right, Gesture::Jump, Gesture::Slide};
    for (Gesture taught : {Gesture::Left, Gesture::Right, Gesture::Jump, Gesture::Slide, Gesture::Tap}) {
        const std::string name = Trell::TutorialTrigger::GestureName(taught);
        SCOPED_TRACE(name);
        auto* trigger = PanelUp(taught);
        ASSERT_TRUE(Run({"panel", "wait", "10"}));
        EXPECT_EQ(Trell::TutorialTrigger::Waiting(), trigger);
        const int before = closed;
        // A tap answers only the tap panel; a swipe begins with a touch, so
        // it answers the tap panel too: the wrong ones are tried elsewhere.
        if (taught != Gesture::Tap) {
            for (Gesture wrong : swipes) {
                if (wrong != taught) {
                    ASSERT_TRUE(Run({"panel", "answer", Trell::TutorialTrigger::GestureName(wrong)}));
                }
            }
            ASSERT_TRUE(Run({"panel", "answer", "tap"}));
            EXPECT_EQ(closed, before) << "a wrong gesture closed the panel";
            EXPECT_EQ(Trell::TutorialTrigger::Waiting(), trigger);
        }
        ASSERT_TRUE(Run({"panel", "answer"}));
        EXPECT_EQ(closed, before + 1);
        EXPECT_EQ(Trell::TutorialTrigger::Waiting(), nullptr);
        engine::Destroy(&trigger->GetSceneObject());
        driver.Step(1);
    }
}

} // namespace
