// Tap effects under the tracked fingers, the full-screen touch blocker and
// the button that changes the scene.
#include <gtest/gtest.h>

#include "core/scene_controller.h"
#include "core/screen_raycast.h"
#include "core/ui_touch_point.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/touch_script.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/touch_button.h"
#include "ui/util_touch_to_scene_change.h"
#include "ui/widget_templates.h"

namespace touch_point_test {

using QX::ZLUI::UITouchPoint;
using QX::ZLUI::UITouchPointManager;
using Mode = UITouchPoint::Mode;

// Runs the touch effects, the blocker and the scene button on a live engine whose frames are
// stepped by hand. The base fixture has already created the scene, the event system and the touch
// tracker that the tests rely on. A test builds its objects inside eng.Build, plays a finger
// script or a driver tap, and reads the state left after a chosen frame. Most effect checks go
// through the manager's InfoList, where a slot holds the effect and its busy flag.
class TouchPointTest : public uitest::UiTest {
protected:
    TouchPointTest()
    {
        QX::ZLUI::RegisterWidgetTemplates(eng);
        // An effect without an animation: its end is over at once.
        eng.RegisterTemplate("PlainTouchPoint", [](engine::SceneObject& root) {
            engine::ui::RectTransform::Of(root);
            engine::SceneObject* top = engine::CreateObject("Top", &root.GetTransform());
            engine::ui::RectTransform::Of(*top);
            auto* point = root.AddComponent<UITouchPoint>();
            point->m_TouchPointTop = top;
        });
    }

    ~TouchPointTest() override
    {
        // Input settings outlive the engine; leave them as the next test expects.
        engine::Input::SetMultiTouchEnabled(false);
        // The derived destructor runs before the engine in the base class is destroyed, so the
        // size is put back while the engine is still alive. The blocker test is the one that
        // changes it.
        engine::Screen::SetResolution(1920, 1080);
    }

    // This hides the base fixture's MakeManager, which builds a message manager; a test in this
    // class that needs that one must call UiTest::MakeManager. The template name decides which
    // effect a touch creates, and the default is the animated one.
    UITouchPointManager* MakeManager(const std::string& effectTemplate = "UITouchPoint")
    {
        UITouchPointManager* manager = nullptr;
        // The lambda fills manager through a reference, so the return below relies on Build having
        // run it before coming back.
        eng.Build([&] {
            engine::SceneObject* canvas = engine::CreateObject("TouchPointCanvas(Clone)");
            engine::ui::RectTransform::Of(*canvas);
            auto* c = canvas->AddComponent<engine::ui::Canvas>();
            manager = canvas->AddComponent<UITouchPointManager>();
            manager->m_Canvas = c;
            manager->m_TouchPointTop = canvas;
            manager->m_TouchPointTemplate = effectTemplate;
        });
        return manager;
    }

    static std::vector<Mode> Modes(const UITouchPointManager& m)
    {
        std::vector<Mode> modes;
        for (const auto& info : m.InfoList()) {
            // An empty effect reference is reported as End instead of being skipped, so the result
            // keeps one entry per slot. A missing effect therefore fails a comparison with Normal
            // or WaitEnd.
            modes.push_back(info.m_UITouchPoint ? info.m_UITouchPoint->GetMode() : Mode::End);
        }
        return modes;
    }
};

TEST_F(TouchPointTest, TheManagerNamesItselfAndRaisesItsCanvas)
{
    auto* manager = MakeManager();
    // No frame has run yet, so the "(Clone)" ending and the sorting order must already be settled
    // when Build returns.
    EXPECT_EQ(manager->GetSceneObject().Name(), "TouchPointCanvas");
    EXPECT_EQ(manager->m_Canvas->SortingOrder(), 800);
    eng.Step(1.0f / 60.0f);
    EXPECT_TRUE(manager->IsVisible()); // visible on start
}

TEST_F(TouchPointTest, AOneFrameTapStillGetsAnEffectThatPlaysOut)
{
    auto* manager = MakeManager();
    vesktest::TouchScript script;
    // Down and Up fall in the same frame, so no later frame ever sees this finger held. The slot
    // must still be taken in frame 2.
    script.Finger(0).Down(2, {400, 300}).Up(2);
    vesktest::TouchPlayer player(eng, script);
    player.StepTo(2);
    ASSERT_EQ(manager->InfoList().size(), 1u);
    EXPECT_TRUE(manager->InfoList()[0].m_IsBusy);
    // The pointer is kept past the release of the slot and read until the end of the test. That
    // works because a finished effect is switched off and not destroyed.
    auto* effect = manager->InfoList()[0].m_UITouchPoint.Get();
    player.StepTo(4); // the tracker frees the slot; the end animation starts
    EXPECT_FALSE(manager->InfoList()[0].m_IsBusy);
    EXPECT_EQ(effect->GetMode(), Mode::WaitEnd);
    EXPECT_TRUE(effect->GetSceneObject().ActiveSelf());
    player.StepTo(30); // past the 0.25 s tap animation
    EXPECT_EQ(effect->GetMode(), Mode::Disable);
    EXPECT_FALSE(effect->GetSceneObject().ActiveSelf());
}

TEST_F(TouchPointTest, TheEffectFollowsItsFinger)
{
    auto* manager = MakeManager();
    vesktest::TouchScript script;
    // The finger goes 200 pixels to the right, from 960 to 1160, at a fixed height, so x alone is
    // compared. The check asks for a gain above 100 and not the full 200, because the first
    // reading, at frame 3, falls inside the move. The second, at frame 7, comes before the lift at
    // frame 10.
    script.Finger(0).Down(1, {960, 540}).MoveTo(5, {1160, 540}).Up(10);
    vesktest::TouchPlayer player(eng, script);
    player.StepTo(3);
    auto* effect = manager->InfoList().at(0).m_UITouchPoint.Get();
    const float before = effect->LocalPoint().x;
    player.StepTo(7);
    EXPECT_GT(effect->LocalPoint().x, before + 100.0f);
}

TEST_F(TouchPointTest, HidingAndShowingWhileTwoFingersTouchReusesTheEffects)
{
    engine::Input::SetMultiTouchEnabled(true);
    auto* manager = MakeManager();
    vesktest::TouchScript script;
    // Both fingers stay down until frame 60, far beyond the last step, so each change of mode
    // below comes from hiding or showing and not from a lift.
    script.Finger(0).Down(1, {300, 300}).Up(60);
    script.Finger(1).Down(1, {900, 300}).Up(60);
    vesktest::TouchPlayer player(eng, script);
    player.StepTo(3);
    ASSERT_EQ(manager->InfoList().size(), 2u);
    manager->SetIsVisible(false);
    // Read without a step in between: hiding must send the effects into their end within the call
    // itself.
    EXPECT_EQ(Modes(*manager), (std::vector<Mode>{Mode::WaitEnd, Mode::WaitEnd}));
    player.StepTo(5);
    manager->SetIsVisible(true);
    player.StepTo(7);
    EXPECT_EQ(manager->InfoList().size(), 2u); // the same two objects
    EXPECT_TRUE(manager->InfoList()[0].m_IsBusy);
    EXPECT_TRUE(manager->InfoList()[1].m_IsBusy);
    EXPECT_EQ(Modes(*manager), (std::vector<Mode>{Mode::Normal, Mode::Normal}));
}

TEST_F(TouchPointTest, AnEffectWithoutAnimationEndsInItsFirstEndFrame)
{
    auto* manager = MakeManager("PlainTouchPoint");
    vesktest::TouchScript script;
    script.Finger(0).Down(1, {300, 300}).Up(3);
    vesktest::TouchPlayer player(eng, script);
    // The effect is fetched while its slot is known to exist. Two frames after the lift it must be
    // disabled, whereas in the one-frame tap test the animated effect is still in WaitEnd two
    // frames after its lift.
    player.StepTo(3);
    auto* effect = manager->InfoList().at(0).m_UITouchPoint.Get();
    player.StepTo(5);
    EXPECT_EQ(effect->GetMode(), Mode::Disable);
    EXPECT_FALSE(effect->GetSceneObject().ActiveSelf());
}

TEST_F(TouchPointTest, WithoutATrackerEveryEffectPlaysOut)
{
    auto* manager = MakeManager();
    vesktest::TouchScript script;
    script.Finger(0).Down(1, {300, 300}).Up(60);
    vesktest::TouchPlayer player(eng, script);
    player.StepTo(3);
    ASSERT_TRUE(manager->InfoList().at(0).m_IsBusy);
    // The finger is scripted to stay down until frame 60, so a slot that is free at frame 5 was
    // given up because the tracker is gone. The base fixture creates a new tracker for the next
    // test.
    engine::Destroy(&QX::ZLInput::InputTouchManager::Instance()->GetSceneObject());
    player.StepTo(5);
    EXPECT_FALSE(manager->InfoList().at(0).m_IsBusy);
    EXPECT_EQ(manager->InfoList().at(0).m_UITouchPoint->GetMode(), Mode::WaitEnd);
}

TEST_F(TouchPointTest, TheBlockerKeepsCoveringItsCanvas)
{
    ScreenRaycast* blocker = nullptr;
    engine::ui::RectTransform* canvasRect = nullptr;
    engine::ui::RectTransform* imageRect = nullptr;
    eng.Build([&] {
        engine::SceneObject* canvas = engine::CreateObject("ScreenRaycastCanvas");
        canvasRect = &engine::ui::RectTransform::Of(*canvas);
        canvas->AddComponent<engine::ui::Canvas>();
        canvasRect->SetSizeDelta({1920, 1080});
        engine::SceneObject* image = engine::CreateObject("Blocker", &canvas->GetTransform());
        // The image gets no size here, so the 1920 x 1080 expected after the first frame has to
        // come from the blocker.
        imageRect = &engine::ui::RectTransform::Of(*image);
        image->AddComponent<engine::ui::Image>();
        blocker = canvas->AddComponent<ScreenRaycast>();
        blocker->m_CanvasObj = canvas;
        blocker->m_CanvasRect = canvasRect;
        blocker->m_RaycastImageObj = image;
    });
    eng.Step(1.0f / 60.0f);
    EXPECT_EQ(imageRect->SizeDelta(), (engine::Vector2{1920, 1080}));
    // The screen turns wider; the root canvas follows it, and so does the blocker.
    engine::Screen::SetResolution(2400, 1080);
    // The blocker takes its size from the canvas, which itself follows the screen. Two frames let
    // the change pass through both, whichever of them updates first.
    eng.Step(1.0f / 60.0f);
    eng.Step(1.0f / 60.0f);
    EXPECT_EQ(imageRect->SizeDelta(), canvasRect->Size());
    // The comparison above would also hold if neither rectangle had changed; the fixed width
    // proves that the new resolution arrived.
    EXPECT_EQ(imageRect->SizeDelta().x, 2400.0f);
}

TEST_F(TouchPointTest, AClickedButtonChangesTheScene)
{
    eng.RegisterScene("Next", [](engine::Scene&) { engine::CreateObject("NextRoot"); });
    eng.Build([&] {
        engine::CreateObject("SceneController")->AddComponent<QX::ZLScene::SceneController>();
        engine::SceneObject* canvas = engine::CreateObject("Canvas");
        engine::ui::RectTransform::Of(*canvas).SetSizeDelta({1920, 1080});
        canvas->AddComponent<engine::ui::Canvas>();
        engine::SceneObject* button = engine::CreateObject("GoNext", &canvas->GetTransform());
        engine::ui::RectTransform::Of(*button).SetSizeDelta({400, 200});
        button->AddComponent<engine::ui::Image>();
        button->AddComponent<QX::ZLUI::TouchButton>();
        auto* change = button->AddComponent<QX::ZLUtil::UtilTouchToSceneChange>();
        // "Test" is the scene the base fixture creates, and "Next" must match the name registered
        // above.
        change->m_ThisSceneName = "Test";
        change->m_NextSceneName = "Next";
    });
    driver.Step(2);
    ASSERT_TRUE(driver.Tap("Canvas/GoNext"));
    // The change takes an unspecified number of frames, so the loop polls, giving up after 600.
    // There may be no active scene in between; that counts as not there yet, and testing for null
    // first keeps Name() from being called on it.
    for (int i = 0; i < 600 && (!eng.ActiveScene() || eng.ActiveScene()->Name() != "Next"); ++i) {
        driver.Step(1);
    }
    // The loop can also end by running out of frames with no scene active, so this stops the test
    // before the name is read.
    ASSERT_NE(eng.ActiveScene(), nullptr);
    EXPECT_EQ(eng.ActiveScene()->Name(), "Next");
}

} // namespace touch_point_test
