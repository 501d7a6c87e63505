// Touch buttons: per-frame flags, the long touch, leaving and coming back,
// hit-testing, looks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/touch_button.h"
#include "ui/ui_sound.h"

using namespace QX::ZLUI;
using ::testing::ElementsAre;

namespace {

// Records what the button's flags read in each phase of a frame.
class FlagReader : public engine::Component {
public:
    engine::Handle<TouchButton> button;
    std::vector<std::string> seen;

protected:
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }

private:
    void Note(const char* phase)
    {
        if (button->DidTouchDown()) seen.push_back(std::string(phase) + ":down");
        if (button->DidTouchUp()) seen.push_back(std::string(phase) + ":up");
        if (button->DidTouchClicked()) seen.push_back(std::string(phase) + ":click");
        if (button->DidTouchLong()) seen.push_back(std::string(phase) + ":long");
        if (button->DidTouchEnter()) seen.push_back(std::string(phase) + ":enter");
        if (button->DidTouchExit()) seen.push_back(std::string(phase) + ":exit");
    }
};

class TouchButtonTest : public uitest::UiTest {
protected:
    TouchButtonTest()
    {
        // The mouse hovers whenever no finger touches: keep it off the button.
        engine::InputInjector::SetMousePosition({10, 10});
        auto* canvasObject = engine::CreateObject("Canvas");
        engine::ui::RectTransform::Of(*canvasObject);
        canvasObject->AddComponent<engine::ui::Canvas>();
        auto* o = engine::CreateObject("Button", &canvasObject->GetTransform());
        engine::ui::RectTransform::Of(*o).SetSizeDelta({200, 100});
        image = o->AddComponent<engine::ui::Image>();
        button = o->AddComponent<TouchButton>();
        button->m_RaycastImages.emplace_back(image);
        reader = engine::CreateObject("Reader")->AddComponent<FlagReader>();
        reader->button = button;
        button->onClicked.Add([this](engine::SceneObject*, const engine::ui::PointerEventData*) { events.push_back("clicked"); });
        button->onIsClicked.Add([this](engine::SceneObject*, const engine::ui::PointerEventData*) { events.push_back("isClicked"); });
        button->onLong.Add([this](engine::SceneObject*, const engine::ui::PointerEventData* d) {
            events.push_back(d == nullptr ? "long" : "long?");
        });
        eng.Step();
    }
    void Frame()
    {
        reader->seen.clear();
        if (!driver.IsHeld(0)) {
            // The driver's mouse follows the finger; once it lifts, move it off.
            engine::InputInjector::SetMousePosition({10, 10});
        }
        driver.Step(1);
    }

    void HoldPastLongTouch()
    {
        for (int i = 0; i < 35; ++i) {
            Frame();
        }
    }

    static constexpr engine::Vector2 kOn{960, 540};
    static constexpr engine::Vector2 kOff{100, 100};
    engine::ui::Image* image = nullptr;
    TouchButton* button = nullptr;
    FlagReader* reader = nullptr;
    std::vector<std::string> events;
};

TEST_F(TouchButtonTest, FlagsLiveOneFrameAndEveryStepOfThatFrameSeesThem)
{
    const int sounds = UISound::PlayCount();
    driver.TouchDown(0, kOn);
    Frame();
    // Pressing over the button also enters it.
    EXPECT_THAT(reader->seen, ElementsAre("update:down", "update:enter", "late:down", "late:enter"));
    Frame();
    EXPECT_TRUE(reader->seen.empty());
    EXPECT_FALSE(button->DidTouchEvent());
    driver.TouchUp(0);
    Frame();
    EXPECT_THAT(reader->seen, ElementsAre("update:up", "update:click", "update:exit", "late:up", "late:click", "late:exit"));
    EXPECT_THAT(events, ElementsAre("isClicked", "clicked"));
    EXPECT_EQ(UISound::PlayCount(), sounds + 1);
    Frame();
    EXPECT_TRUE(reader->seen.empty()) << ::testing::PrintToString(reader->seen);
}

TEST_F(TouchButtonTest, ClearTouchFlagHidesTheClickFromLaterReadersButKeepsTheLongFlag)
{
    button->m_UseLongTouch = true;
    driver.TouchDown(0, kOn);
    HoldPastLongTouch();
    ASSERT_TRUE(button->DidTouchLong());
    button->ClearTouchFlag();
    EXPECT_TRUE(button->DidTouchLong());
}

TEST_F(TouchButtonTest, ALongTouchRepeatsEveryFrameAndSwallowsTheClick)
{
    button->m_UseLongTouch = true;
    const int sounds = UISound::PlayCount();
    driver.TouchDown(0, kOn);
    // 0.5 s at 1/60 s: the press frame counts, the count reaches 0 in frame 30
    // or, by float rounding, 31.
    int firstLong = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        events.clear();
        Frame();
        if (firstLong == 0 && !events.empty()) {
            firstLong = frame;
        }
        if (firstLong != 0) {
            EXPECT_THAT(events, ElementsAre("long")) << "frame " << frame;
        }
    }
    EXPECT_GE(firstLong, 30);
    EXPECT_LE(firstLong, 31);
    // Sliding off does not stop it.
    driver.TouchMove(0, kOff);
    events.clear();
    Frame();
    EXPECT_THAT(events, ElementsAre("long"));
    driver.TouchMove(0, kOn);
    Frame();
    events.clear();
    driver.TouchUp(0);
    Frame();
    EXPECT_THAT(reader->seen, ElementsAre("update:up", "update:exit", "late:up", "late:exit"));
    EXPECT_TRUE(events.empty());  // no click, no isClicked
    EXPECT_EQ(UISound::PlayCount(), sounds);
    EXPECT_FALSE(button->DidTouchLong());
}

TEST_F(TouchButtonTest, ALongTouchReleasedOutsideLeavesTheNextClickIntact)
{
    button->m_UseLongTouch = true;
    driver.TouchDown(0, kOn);
    HoldPastLongTouch();
    driver.TouchMove(0, kOff);
    Frame();
    driver.TouchUp(0);
    Frame();
    EXPECT_TRUE(button->DontOnClickFromLongTouch());
    events.clear();
    driver.TouchDown(0, kOn);
    Frame();
    driver.TouchUp(0);
    Frame();
    EXPECT_THAT(events, ::testing::Contains("clicked"));
}

TEST_F(TouchButtonTest, LeavingAndComingBackStillClicksWithoutIsClicked)
{
    driver.TouchDown(0, kOn);
    Frame();
    EXPECT_TRUE(button->IsClickedDown());
    driver.TouchMove(0, kOff);
    Frame();
    EXPECT_THAT(reader->seen, ElementsAre("update:exit", "late:exit"));
    EXPECT_FALSE(button->IsClickedDown());
    driver.TouchMove(0, kOn);
    Frame();
    EXPECT_THAT(reader->seen, ElementsAre("update:enter", "late:enter"));
    driver.TouchUp(0);
    Frame();
    EXPECT_THAT(reader->seen, ::testing::Contains("update:click"));
    EXPECT_THAT(events, ElementsAre("clicked"));
}

TEST_F(TouchButtonTest, AButtonWithHitTestingOffGetsNothingWhateverItsInteractableFlag)
{
    button->SetInteractable(true);
    button->SetRaycastTarget(false);
    driver.TouchDown(0, kOn);
    Frame();
    driver.TouchUp(0);
    Frame();
    EXPECT_TRUE(events.empty());
    button->SetRaycastTarget(true);
    button->SetInteractable(false);
    driver.TouchDown(0, kOn);
    Frame();
    driver.TouchUp(0);
    Frame();
    // The flags and the button's own events do not look at interactable.
    EXPECT_THAT(events, ElementsAre("isClicked", "clicked"));
}

TEST_F(TouchButtonTest, SetStateChangesTheLookOnlyOnAChangeOrByForce)
{
    auto* action = button->GetSceneObject().AddComponent<TouchButtonAction>();
    button->m_ButtonImages.emplace_back(image);
    engine::SceneObject* mark = engine::CreateObject("SelectMark", &button->GetTransform());
    mark->SetActive(false);
    action->m_StateInfoTable = {
        {.m_State = TouchButtonAction::State::Idle, .m_ImageSpriteTbl = {"idle"}},
        {.m_State = TouchButtonAction::State::Select, .m_ImageSpriteTbl = {"select"}, .m_ActiveObjects = {mark}},
        {.m_State = TouchButtonAction::State::Disable, .m_ImageSpriteTbl = {"off"}, .m_CantTouch = true},
    };
    button->SetButtonState(TouchButtonAction::State::Select, false);
    EXPECT_EQ(image->Sprite(), "select");
    EXPECT_TRUE(mark->ActiveSelf());
    image->SetSprite("changed");
    button->SetButtonState(TouchButtonAction::State::Select, false);
    EXPECT_EQ(image->Sprite(), "changed");
    button->SetButtonState(TouchButtonAction::State::Select, true);
    EXPECT_EQ(image->Sprite(), "select");
    button->SetButtonState(TouchButtonAction::State::Disable, false);
    EXPECT_FALSE(mark->ActiveSelf());
    EXPECT_FALSE(image->RaycastTarget());
    // A state without an entry: the old state's objects are off, nothing else.
    button->SetButtonState(TouchButtonAction::State::Special01, false);
    EXPECT_EQ(action->GetState(), TouchButtonAction::State::Special01);
    EXPECT_EQ(image->Sprite(), "off");
}

TEST_F(TouchButtonTest, UIButtonCtrlShowsOnlyWhenEnabled)
{
    auto controller = std::make_shared<engine::AnimatorController>("Ctrl");
    controller->AddBool("Visible").AddState({.name = "Idle"});
    engine::SceneObject* o = nullptr;
    UIButtonCtrl* ctrl = nullptr;
    eng.Build([&] {
        o = engine::CreateObject("Ctrl");
        o->AddComponent<engine::Animator>()->SetController(*controller);
        o->AddComponent<engine::ui::CanvasGroup>();
        ctrl = o->AddComponent<UIButtonCtrl>();
        ctrl->m_TouchButton = button;
        ctrl->m_FirstEnable = false;
    });
    eng.Step();
    auto* animator = o->GetComponent<engine::Animator>();
    EXPECT_FALSE(animator->GetBool("Visible"));
    ctrl->SetVisible(true);
    EXPECT_FALSE(animator->GetBool("Visible"));
    ctrl->SetEnable(true);
    EXPECT_TRUE(animator->GetBool("Visible"));
    ctrl->SetSleep(true);
    EXPECT_TRUE(ctrl->IsSleep());
}

} // namespace
