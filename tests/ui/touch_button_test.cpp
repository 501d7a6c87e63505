// Touch buttons: per-frame flags, the long touch (also after switching the
// button off and on), leaving and coming back, the idle fallback of the press
// animation, hit-testing, looks, and the sleeping control.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/animation/animator_controller.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/template_parts.h"
#include "ui/touch_button.h"
#include "ui/ui_sound.h"

using namespace QX::ZLUI;
using ::testing::ElementsAre;

namespace {

// Records what the button's flags read in each phase of a frame.
class FlagReader : public engine::Component {
public:
    // Must be set before the first step, because Note() dereferences it without a check.
    engine::Handle<TouchButton> button;
    std::vector<std::string> seen;

protected:
    // Reading in both phases shows how long a flag lives: one that lasts the whole frame is
    // recorded twice, once with "update" and once with "late".
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }

private:
    // The order of these checks fixes the order of entries within a phase: down, up, click, long,
    // enter, exit. The expected lists follow this order, which says nothing about which event came
    // first.
    void Note(const char* phase)
    {
        if (button->DidTouchDown())
            seen.push_back(std::string(phase) + ":down");
        if (button->DidTouchUp())
            seen.push_back(std::string(phase) + ":up");
        if (button->DidTouchClicked())
            seen.push_back(std::string(phase) + ":click");
        if (button->DidTouchLong())
            seen.push_back(std::string(phase) + ":long");
        if (button->DidTouchEnter())
            seen.push_back(std::string(phase) + ":enter");
        if (button->DidTouchExit())
            seen.push_back(std::string(phase) + ":exit");
    }
};

// One button on a canvas, a FlagReader that polls its flags, and `events`, which logs its
// callbacks. The two records differ in lifetime: `seen` covers just the last Frame(), while
// `events` grows until a test clears it.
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
        // The button switches hit-testing on and off through this list, so the image must be in it
        // for SetRaycastTarget to have an effect.
        button->m_RaycastImages.emplace_back(image);
        reader = engine::CreateObject("Reader")->AddComponent<FlagReader>();
        reader->button = button;
        // The two click events are logged under separate names because they can differ: a press
        // that leaves the button and comes back raises only onClicked.
        button->onClicked.Add(
            [this](engine::SceneObject*, const engine::ui::PointerEventData*) { events.push_back("clicked"); });
        button->onIsClicked.Add(
            [this](engine::SceneObject*, const engine::ui::PointerEventData*) { events.push_back("isClicked"); });
        button->onLong.Add([this](engine::SceneObject*, const engine::ui::PointerEventData* d) {
            // A long touch carries no pointer data. The name "long?" would appear if it did, so an
            // expected "long" checks that as well.
            events.push_back(d == nullptr ? "long" : "long?");
        });
        // One step lets the components start before a test sends the first touch.
        eng.Step();
    }
    void Frame()
    {
        // Cleared before the step, so `seen` afterwards holds the flags of exactly this frame.
        reader->seen.clear();
        if (!driver.IsHeld(0)) {
            // The driver's mouse follows the finger; once it lifts, move it off.
            engine::InputInjector::SetMousePosition({10, 10});
        }
        driver.Step(1);
    }

    // Holds for 40 frames and returns the first that fired a long touch (0 for
    // none); from then on each frame must fire exactly one.
    int FirstLongTouchFrame()
    {
        // The caller must have put the finger down without stepping, so that frame 1 is the frame
        // of the press. `events` is cleared before each step and thus holds the callbacks of one
        // frame.
        int firstLong = 0;
        for (int frame = 1; frame <= 40; ++frame) {
            events.clear();
            Frame();
            // Whatever event comes first sets the start frame; the check below then fails unless
            // it was a single "long".
            if (firstLong == 0 && !events.empty()) {
                firstLong = frame;
            }
            if (firstLong != 0) {
                EXPECT_THAT(events, ElementsAre("long")) << "frame " << frame;
            }
        }
        return firstLong;
    }

    void HoldPastLongTouch()
    {
        // 35 frames are a little more than the 30 or 31 after which a long touch starts, so it has
        // fired by the end.
        for (int i = 0; i < 35; ++i) {
            Frame();
        }
    }

    // kOn lies on the button and kOff well outside it.
    static constexpr engine::Vector2 kOn{960, 540};
    static constexpr engine::Vector2 kOff{100, 100};
    engine::ui::Image* image = nullptr;
    TouchButton* button = nullptr;
    FlagReader* reader = nullptr;
    std::vector<std::string> events;
};

TEST_F(TouchButtonTest, FlagsLiveOneFrameAndEveryStepOfThatFrameSeesThem)
{
    // The play count runs on across tests, so only its increase means anything.
    const int sounds = UISound::PlayCount();
    driver.TouchDown(0, kOn);
    Frame();
    // Pressing over the button also enters it.
    EXPECT_THAT(reader->seen, ElementsAre("update:down", "update:enter", "late:down", "late:enter"));
    Frame();
    // The finger is still down, but the flags mark the moment of the press, not the state of being
    // pressed.
    EXPECT_TRUE(reader->seen.empty());
    EXPECT_FALSE(button->DidTouchEvent());
    driver.TouchUp(0);
    Frame();
    // Lifting the finger over the button also ends the hover, so the exit comes in the same frame
    // as the click.
    EXPECT_THAT(reader->seen,
                ElementsAre("update:up", "update:click", "update:exit", "late:up", "late:click", "late:exit"));
    // onIsClicked runs before onClicked, and the whole click plays one sound.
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
    // While the finger is held, the long flag is still set when the frame is over, so the clear
    // below has something to spare.
    ASSERT_TRUE(button->DidTouchLong());
    // Clears the frame's touch flags for readers that come later. The long flag is exempt, so a
    // reader that checks for a long touch still finds it.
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
    const int firstLong = FirstLongTouchFrame();
    EXPECT_GE(firstLong, 30);
    EXPECT_LE(firstLong, 31);
    // Sliding off does not stop it.
    driver.TouchMove(0, kOff);
    // Cleared so that the check sees only the frame in which the finger is outside.
    events.clear();
    Frame();
    EXPECT_THAT(events, ElementsAre("long"));
    // Coming back before the release matters: only a release over the button could give a click,
    // so only here does the missing click prove that the long touch swallowed it.
    driver.TouchMove(0, kOn);
    Frame();
    events.clear();
    driver.TouchUp(0);
    Frame();
    // Up and exit are reported as usual, but no click flag, and no sound is played.
    EXPECT_THAT(reader->seen, ElementsAre("update:up", "update:exit", "late:up", "late:exit"));
    EXPECT_TRUE(events.empty()); // no click, no isClicked
    EXPECT_EQ(UISound::PlayCount(), sounds);
    EXPECT_FALSE(button->DidTouchLong());
}

// However the button is switched off and on again, it keeps one after-update
// step per frame: the long touch still starts after 0.5 s and fires once a
// frame.
struct ToggleCase {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything. Each of them has to
    // leave the button enabled and active, or the test would see no touch at all.
    void (*toggle)(TouchButton&);
};
// Lets GoogleTest print the case's name in a failure instead of the raw bytes of the struct.
void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }
class TouchButtonToggleTest : public TouchButtonTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(TouchButtonToggleTest, SwitchingTheButtonOffAndOnKeepsOneLongTouchPerFrame)
{
    button->m_UseLongTouch = true;
    // Toggled before the press, so any surplus or missing step is in place when the countdown
    // starts.
    GetParam().toggle(*button);
    Frame();
    driver.TouchDown(0, kOn);
    // With two after-update steps the 0.5 s would be counted twice as fast, starting the long
    // touch near frame 15 and firing it twice a frame. With none the result would be 0. The range
    // 30 to 31 rules out both.
    const int firstLong = FirstLongTouchFrame();
    EXPECT_GE(firstLong, 30);
    EXPECT_LE(firstLong, 31);
    driver.TouchUp(0);
    Frame();
    EXPECT_FALSE(button->DidTouchEvent());
}

// The last argument takes the test's name from the case, so the names must be unique and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(Toggles, TouchButtonToggleTest,
                         ::testing::Values(ToggleCase{"ComponentOffAndOn",
                                                      [](TouchButton& b) {
                                                          b.SetEnabled(false);
                                                          b.SetEnabled(true);
                                                      }},
                                           ToggleCase{"ComponentOffAndOnThreeTimes",
                                                      [](TouchButton& b) {
                                                          // Repeated because surplus steps would add up: one
                                                          // left over from each round would make the fault
                                                          // three times as large.
                                                          for (int i = 0; i < 3; ++i) {
                                                              b.SetEnabled(false);
                                                              b.SetEnabled(true);
                                                          }
                                                      }},
                                           ToggleCase{"ObjectOffAndOn",
                                                      [](TouchButton& b) {
                                                          // Switches the object instead of the component,
                                                          // which reaches the button by way of its owner.
                                                          b.GetSceneObject().SetActive(false);
                                                          b.GetSceneObject().SetActive(true);
                                                      }},
                                           ToggleCase{"ComponentOffObjectOffBothOn",
                                                      [](TouchButton& b) {
                                                          // The component is enabled again while its object is
                                                          // still inactive, so only the last line makes the
                                                          // button active. The order of these four calls is
                                                          // what sets this case apart.
                                                          b.SetEnabled(false);
                                                          b.GetSceneObject().SetActive(false);
                                                          b.SetEnabled(true);
                                                          b.GetSceneObject().SetActive(true);
                                                      }}),
                         [](const ::testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

TEST_F(TouchButtonTest, ALongTouchReleasedOutsideLeavesTheNextClickIntact)
{
    button->m_UseLongTouch = true;
    driver.TouchDown(0, kOn);
    HoldPastLongTouch();
    // The release happens outside the button, so there is no click for the long touch to swallow.
    driver.TouchMove(0, kOff);
    Frame();
    driver.TouchUp(0);
    Frame();
    // The mark that suppresses a click is therefore still set after the release. The next press
    // has to drop it, or the ordinary click below would be lost.
    EXPECT_TRUE(button->DontOnClickFromLongTouch());
    events.clear();
    driver.TouchDown(0, kOn);
    Frame();
    driver.TouchUp(0);
    Frame();
    // Contains is enough here, since an unbroken press also logs "isClicked".
    EXPECT_THAT(events, ::testing::Contains("clicked"));
}

TEST_F(TouchButtonTest, LeavingAndComingBackStillClicksWithoutIsClicked)
{
    driver.TouchDown(0, kOn);
    Frame();
    // Set by the press and dropped on leaving. Coming back does not set it again, which is why
    // onIsClicked stays silent at the release.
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
    // The click itself needs only a press that began on the button and a release over it.
    EXPECT_THAT(events, ElementsAre("clicked"));
}

TEST_F(TouchButtonTest, AButtonWithHitTestingOffGetsNothingWhateverItsInteractableFlag)
{
    // Set first to show that an interactable button gets nothing either when hit-testing is off.
    // The second half swaps the two settings; `events` needs no clearing in between, as it has
    // just been checked to be empty.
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
    // The action holds the table of looks, and the button passes state changes on to it. The image
    // has to be in m_ButtonImages to receive the sprites.
    auto* action = button->GetSceneObject().AddComponent<TouchButtonAction>();
    button->m_ButtonImages.emplace_back(image);
    engine::SceneObject* mark = engine::CreateObject("SelectMark", &button->GetTransform());
    mark->SetActive(false);
    // Only Select has an object to show and only Disable blocks touches, so each effect can be
    // traced to a single entry.
    action->m_StateInfoTable = {
        {.m_State = TouchButtonAction::State::Idle, .m_ImageSpriteTbl = {"idle"}},
        {.m_State = TouchButtonAction::State::Select, .m_ImageSpriteTbl = {"select"}, .m_ActiveObjects = {mark}},
        {.m_State = TouchButtonAction::State::Disable, .m_ImageSpriteTbl = {"off"}, .m_CantTouch = true},
    };
    button->SetButtonState(TouchButtonAction::State::Select, false);
    EXPECT_EQ(image->Sprite(), "select");
    EXPECT_TRUE(mark->ActiveSelf());
    // A sprite from outside the table reveals whether the look is applied again: it survives
    // setting the same state without force and is overwritten with force.
    image->SetSprite("changed");
    button->SetButtonState(TouchButtonAction::State::Select, false);
    EXPECT_EQ(image->Sprite(), "changed");
    button->SetButtonState(TouchButtonAction::State::Select, true);
    EXPECT_EQ(image->Sprite(), "select");
    button->SetButtonState(TouchButtonAction::State::Disable, false);
    // Leaving Select hides the objects that belong to it, and the m_CantTouch of the new entry
    // takes the image out of hit-testing.
    EXPECT_FALSE(mark->ActiveSelf());
    EXPECT_FALSE(image->RaycastTarget());
    // A state without an entry: the old state's objects are off, nothing else.
    button->SetButtonState(TouchButtonAction::State::Special01, false);
    // The state is recorded even though the table has no entry for it, while the sprite of the
    // previous state stays.
    EXPECT_EQ(action->GetState(), TouchButtonAction::State::Special01);
    EXPECT_EQ(image->Sprite(), "off");
}

// The templates' labelled state button: each state's look, a disabled one
// untouchable, and a shape without the selected look keeping the look it had.
TEST_F(TouchButtonTest, AStateButtonShowsTheLookOfEachStateItHas)
{
    using State = TouchButtonAction::State;
    struct Case {
        const char* name;
        parts::StateButtonShape shape;
        const char* label;
        // The states are set one after another on the same button, so a state without a look of
        // its own shows the sprite of the state before it. Select comes first in both cases, which
        // is why the shape without a selected look still shows "ui_button_base".
        std::vector<std::pair<State, std::string>> looks; // in order: the state set, the sprite then
    };
    const std::vector<Case> cases = {
        {"three looks",
         {},
         "UI_OUTGAME_COMMON_OK_BUTTON",
         {{State::Select, "ui_button_select"}, {State::Disable, "ui_button_disable"}, {State::Idle, "ui_button_base"}}},
        {"no selected look",
         {{300, 100}, {280, 80}, false},
         nullptr,
         {{State::Select, "ui_button_base"}, {State::Disable, "ui_button_disable"}, {State::Idle, "ui_button_base"}}},
    };
    // One controller serves the buttons of both cases.
    auto press = parts::PressController("Press");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* parent = engine::CreateObject("Parent");
        const auto info = parts::StateButton(*parent, "Button", {10, 20}, press, c.label, c.shape);
        ASSERT_TRUE(info.m_TouchButton);
        ASSERT_TRUE(info.m_Message);
        EXPECT_EQ(engine::ui::RectTransform::Of(info.m_TouchButton->GetSceneObject()).SizeDelta().x, c.shape.size.x);
        // A null label in the case means the button has none, so both sides are reduced to an
        // empty string for the comparison.
        EXPECT_EQ(info.m_Message->label().value_or(""), c.label ? c.label : "");
        auto* image = info.m_TouchButton->GetSceneObject().GetComponent<engine::ui::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Sprite(), "ui_button_base");
        for (const auto& [state, sprite] : c.looks) {
            info.m_TouchButton->SetButtonState(state, false);
            EXPECT_EQ(image->Sprite(), sprite);
            // Idle comes after Disable in the lists, so this also checks that leaving Disable
            // makes the button touchable again.
            EXPECT_EQ(image->RaycastTarget(), state != State::Disable) << "a disabled button takes no touch";
        }
    }
}

// A press animation left in "Down" with no finger on the screen (the release
// never reached the button) returns to "Idle" after 0.5 s of scaled time, but
// only for a button whose click, not its exit, ends the press animation.
struct IdleFallbackCase {
    const char* name;
    // Goes into m_IsExitAnimation. When true, leaving the button ends the press animation, and the
    // fallback does not apply.
    bool exitAnimation;
    bool fingerElsewhere;
    float timeScale;
    int framesDown; // the animation is still "Down" after these frames
    int framesIdle; // and "Idle" after these (0: never within 120)
};
void PrintTo(const IdleFallbackCase& c, std::ostream* os) { *os << c.name; }
class TouchButtonIdleFallbackTest : public TouchButtonTest, public ::testing::WithParamInterface<IdleFallbackCase> {};

TEST_P(TouchButtonIdleFallbackTest, APressAnimationLeftDownReturnsToIdle)
{
    const IdleFallbackCase& c = GetParam();
    auto controller = std::make_shared<engine::AnimatorController>("Press");
    // Only the two state names matter to the fallback, so the states have no clips.
    controller->AddState({.name = "Idle"}).AddState({.name = "Down"});
    auto* animator = button->GetSceneObject().AddComponent<engine::Animator>();
    animator->SetController(controller);
    button->m_Animator = animator;
    button->m_IsAnimation = true;
    button->m_IsExitAnimation = c.exitAnimation;
    // The finger goes down outside the button. It still holds the animation in "Down", because the
    // fallback waits until no finger at all touches the screen.
    if (c.fingerElsewhere) {
        driver.TouchDown(0, kOff);
    }
    Frame();
    // Played directly, without a press, which leaves the button in the same position as one whose
    // release got lost.
    animator->Play("Down");
    engine::Time::SetTimeScale(c.timeScale);
    // Shared by both loops, so the two limits are counted from the same start: with 28 and 32 the
    // second loop runs four more frames.
    int frame = 0;
    for (; frame < c.framesDown; ++frame) {
        Frame();
    }
    EXPECT_TRUE(animator->IsInState(0, "Down")) << "after " << frame << " frames";
    // A case that expects no return is watched for 120 frames, four times the normal delay.
    const int last = c.framesIdle == 0 ? 120 : c.framesIdle;
    for (; frame < last; ++frame) {
        Frame();
    }
    EXPECT_EQ(animator->IsInState(0, "Idle"), c.framesIdle != 0) << "after " << frame << " frames";
    // The time scale is global, so it is put back for the tests that follow.
    engine::Time::SetTimeScale(1.0f);
}

// Each pair of limits brackets the expected frame: 28 and 32 around 30. At half speed a frame
// counts 1/120 s, so 0.5 s takes 60 frames, bracketed by 58 and 63. Cases with 120 and 0 expect
// "Down" to last.
INSTANTIATE_TEST_SUITE_P(Cases, TouchButtonIdleFallbackTest,
                         ::testing::Values(
                             // 0.5 s at 1/60 s is 30 frames (31 by float rounding).
                             IdleFallbackCase{"NoTouchReturnsToIdleAfterHalfASecond", false, false, 1.0f, 28, 32},
                             IdleFallbackCase{"AFingerHeldAnywhereKeepsItDown", false, true, 1.0f, 120, 0},
                             IdleFallbackCase{"ExitEndsThePressNoFallback", true, false, 1.0f, 120, 0},
                             IdleFallbackCase{"ScaledTimeStoppedNoFallback", false, false, 0.0f, 120, 0},
                             IdleFallbackCase{"ScaledTimeHalvedTakesTwiceAsLong", false, false, 0.5f, 58, 63}),
                         [](const ::testing::TestParamInfo<IdleFallbackCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TouchButtonTest, UIButtonCtrlShowsOnlyWhenEnabled)
{
    auto controller = std::make_shared<engine::AnimatorController>("Ctrl");
    controller->AddBool("Visible").AddState({.name = "Idle"});
    engine::SceneObject* o = nullptr;
    UIButtonCtrl* ctrl = nullptr;
    // The animator and canvas group are added and the fields set inside Build, so that the control
    // finds them when it initialises. m_FirstEnable in particular has to be false by then, or it
    // would start enabled.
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
    // The wish to be visible is remembered while the control is disabled. Enabling it later is
    // then enough to show it, without a second SetVisible call.
    ctrl->SetVisible(true);
    EXPECT_FALSE(animator->GetBool("Visible"));
    ctrl->SetEnable(true);
    EXPECT_TRUE(animator->GetBool("Visible"));
    ctrl->SetSleep(true);
    EXPECT_TRUE(ctrl->IsSleep());
}

// Asleep, a control greys its images and texts and its touch area takes no
// taps; awake again, it is white and clickable.
TEST_F(TouchButtonTest, UIButtonCtrlAsleepIsGreyAndUntouchable)
{
    auto* label =
        engine::CreateObject("Label", &button->GetTransform())->AddComponent<QX::ZLMess::LocalizeRichTextUI>();
    auto* icon = engine::CreateObject("Icon", &button->GetTransform())->AddComponent<engine::ui::Image>();
    UIButtonCtrl* ctrl = nullptr;
    eng.Build([&] {
        ctrl = engine::CreateObject("Ctrl")->AddComponent<UIButtonCtrl>();
        ctrl->m_TouchButton = button;
        // The lists overlap on purpose: `image` is only a touch target, `icon` is only greyed, and
        // `label` is both. This shows that sleeping treats the two roles separately.
        ctrl->m_RaycastTargetImageTbl = {image};
        ctrl->m_RaycastTargetTextTbl = {label};
        ctrl->m_GrayImageTbl = {icon};
        ctrl->m_GrayTextTbl = {label};
    });
    const engine::Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    // Does a complete press and release on the button and reports whether it clicked. Earlier
    // events are cleared first, so an old click cannot count.
    auto tapped = [&] {
        events.clear();
        driver.TouchDown(0, kOn);
        Frame();
        driver.TouchUp(0);
        Frame();
        return std::find(events.begin(), events.end(), "clicked") != events.end();
    };
    // Proves that the button reacts while the control is awake. Without this, the failed tap
    // during sleep would mean nothing.
    ASSERT_TRUE(tapped());

    ctrl->OnSleep();
    EXPECT_TRUE(ctrl->IsSleep());
    EXPECT_FALSE(image->RaycastTarget());
    EXPECT_FALSE(label->RaycastTarget());
    EXPECT_EQ(icon->GetColor(), grey);
    EXPECT_EQ(label->GetColor(), grey);
    // The button image is not in the grey list and keeps its colour.
    EXPECT_NE(image->GetColor(), grey);
    // With the hit-testing of `image` off, the tap finds no target, although the button itself was
    // not disabled.
    EXPECT_FALSE(tapped());

    ctrl->OffSleep();
    EXPECT_FALSE(ctrl->IsSleep());
    EXPECT_TRUE(image->RaycastTarget());
    EXPECT_TRUE(label->RaycastTarget());
    // Waking sets the listed images and texts to white.
    EXPECT_EQ(icon->GetColor(), white);
    EXPECT_EQ(label->GetColor(), white);
    // The same tap as before works again, so sleeping left nothing behind that blocks touches.
    EXPECT_TRUE(tapped());
}

} // namespace
