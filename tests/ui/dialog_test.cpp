// The dialog stack and the standard dialogs, on unscaled time at time scale 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/pointer_events.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"
#include "platform/webview/web_view.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/dialog_standard.h"
#include "ui/ui_templates.h"

using namespace QX::ZLDialog;
using ::testing::ElementsAre;
using Result = UIDialogManager::ResultType;

namespace {

// Drives dialogs through the manager with simulated input and checks what their callbacks
// reported. Params gives a dialog callbacks that write to journal, while times holds the moment of
// each entry, so a test can check both the order and the spacing of events. Tests usually create a
// dialog, wait with UntilSelectable, send a tap or click, and step frames until the dialog's
// handle goes empty. The suites with parameters add their own dialogs, collectors or case
// functions on top of the same manager and journal.
class DialogTest : public uitest::UiTest {
protected:
    DialogTest()
    {
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        engine::catalogue::Catalogue::LoadIndex("catalogue_ui.json");
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        // The manager is fetched after the resident UI is built, and three frames run before time
        // is paused below.
        manager = UIDialogManager::Instance();
        eng.StepFrames(3);
        // A paused game: dialogs run on unscaled time.
        engine::Time::SetTimeScale(0.0f);
    }

    // The callbacks copy tag but hold this by pointer, so they work after Params returns as long
    // as the fixture lives. The tag tells dialogs apart in the journal, for example "1 decided OK"
    // and "2 decided OK".
    std::shared_ptr<UIDialogManager::DialogParams> Params(UIDialogManager::DialogType type, const std::string& tag)
    {
        auto p = std::make_shared<UIDialogManager::DialogParams>();
        p->m_DialogType = type;
        p->m_MessageKey = "UI_DIALOG_SAMPLE_YN_MESSAGE";
        p->m_MessageArgs = {"30000"};
        p->m_TitleMesKey = "UI_OUTGAME_COMMON_CONFIRM_TITLE";
        p->m_DecidedCallback = [this, tag](Result r) { Note(tag + " decided " + UIDialogManager::ToString(r)); };
        p->m_ClosedCallback = [this, tag](Result r) { Note(tag + " closed " + UIDialogManager::ToString(r)); };
        return p;
    }
    // Keeps the two vectors in step: times[i] is the moment of journal[i]. A test that clears only
    // journal can no longer pair them by index.
    void Note(const std::string& what)
    {
        journal.push_back(what);
        times.push_back(engine::Time::UnscaledTime());
    }
    static int Order(engine::SceneObject* dialog) { return dialog->GetComponent<engine::ui::Canvas>()->SortingOrder(); }
    // The button is named by its path, and instances of one template share the same "(Clone)"
    // name. Tests that aim at one of several open dialogs of the same kind therefore use Click on
    // the button itself.
    bool Tap(const std::string& dialog, const std::string& button)
    {
        return driver.Tap("Test:DialogCanvas/" + dialog + "(Clone)/" + button);
    }
    // Steps until the dialog is in Select and its window is idle.
    void UntilSelectable(UIDialogBase* d)
    {
        // The mode and the window's animation are separate states, so both are awaited before any
        // input is sent. A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(driver.StepUntil(
            [d] {
                return d->GetMode() == UIDialogBase::Mode::Select &&
                    d->GetComponent<engine::Animator>()->IsInState(0, "Idle");
            },
            120));
    }

    // Hands a button a press and a click between frames, as the event system
    // would if the pointer reached it; the next frame's steps see the flags.
    static void Click(QX::ZLUI::TouchButton& button)
    {
        engine::ui::PointerEventData data;
        data.position = engine::ui::ScreenCenterOf(button.GetSceneObject());
        // Press and release share one point, so the gesture has no movement that could be taken
        // for a drag.
        data.pressPosition = data.position;
        data.pointerPress = &button.GetSceneObject();
        button.OnPointerDown(data);
        button.OnPointerUp(data);
        button.OnPointerClick(data);
    }
    engine::Vector2 CenterOf(const std::string& dialog, const std::string& button)
    {
        engine::SceneObject* o = driver.Find("Test:DialogCanvas/" + dialog + "(Clone)/" + button);
        EXPECT_NE(o, nullptr) << button;
        // A missing button is reported above, and the caller then gets a default position instead
        // of a null dereference.
        return o ? engine::ui::ScreenCenterOf(*o) : engine::Vector2{};
    }

    UIDialogManager* manager = nullptr;
    std::vector<std::string> journal;
    std::vector<double> times;
};

TEST_F(DialogTest, AnOkDialogOpensDecidesClosesAndLeavesTheStackAtTimeScaleZero)
{
    auto params = Params(UIDialogManager::DialogType::NormalOK, "ok");
    engine::SceneObject* o = manager->CreateDialog(params);
    ASSERT_NE(o, nullptr);
    auto* dialog = o->GetComponent<UIDialogNormalOK>();
    EXPECT_EQ(params->m_MySceneObject.Get(), o);
    EXPECT_EQ(manager->FrontDialog(), o);
    EXPECT_EQ(Order(o), 301);
    // The argument "30000" from Params is filled into the localized message.
    EXPECT_EQ(dialog->m_MessageText->Text(), "Start a run on course 30000?");
    EXPECT_EQ(dialog->m_TitleMessageText->Text(), "Confirm");
    EXPECT_EQ(dialog->m_ButtonInfoOK.m_Message->Text(), "OK");
    EXPECT_EQ(dialog->GetMode(), UIDialogBase::Mode::FirstWait);

    UntilSelectable(dialog);
    const double tapAt = engine::Time::UnscaledTime();
    ASSERT_TRUE(Tap("UIDialogNormalOK", "ButtonOK"));
    // The tap only starts the decide wait. The decided callback comes at its end, which the time
    // check below confirms.
    EXPECT_EQ(dialog->GetMode(), UIDialogBase::Mode::DecideAnim);
    // The handle turns empty once the object is destroyed, while the raw pointer o would dangle.
    // That is why the tests wait on a handle and do not read o afterwards.
    ASSERT_TRUE(driver.StepUntil([h = engine::Handle<engine::SceneObject>(o)] { return !h; }, 600));
    EXPECT_THAT(journal, ElementsAre("ok decided OK", "ok closed OK"));
    // The fixed decide time (0.2 s) and the close animation (0.2 s) ran.
    EXPECT_GE(times[0] - tapAt, 0.2 - 1e-6);
    // Only a lower bound is checked, since an event lands on the first frame after its time is up.
    // The 1e-6 absorbs rounding in the summed frame times.
    EXPECT_GE(times[1] - times[0], 0.2 - 1e-6);
    EXPECT_EQ(manager->FrontDialog(), nullptr);
    // The plate outlives the last dialog: it is still fading here, and IsShow turns false only
    // later, when the rate has come down to exactly 0.
    EXPECT_EQ(manager->GetBackPlateFade(), UIDialogManager::BackPlateFade::FadeOut);
    ASSERT_TRUE(driver.StepUntil([&] { return !manager->IsShow(); }, 600));
    EXPECT_EQ(manager->BackPlateFadeRate(), 0.0f);
}

TEST_F(DialogTest, TheDecidedCallbackRunsWhileTheDialogIsStillFrontAndShown)
{
    auto params = Params(UIDialogManager::DialogType::NormalYN, "yn");
    engine::SceneObject* o = manager->CreateDialog(params);
    // The dialog shares params with the test, so a callback replaced after CreateDialog still
    // takes effect, provided that it is in place before the event it reports.
    params->m_DecidedCallback = [&](Result r) {
        Note(std::string("decided ") + UIDialogManager::ToString(r) + (manager->FrontDialog() == o ? " front" : ""));
    };
    params->m_ClosedCallback = [&](Result r) {
        Note(std::string("closed ") + UIDialogManager::ToString(r) + (manager->FrontDialog() == o ? " front" : "") +
             (o->GetComponent<engine::Animator>()->IsInState(0, "Closed") ? " closed-anim" : ""));
        // Still alive here: the dialog leaves the stack after this callback.
    };
    UntilSelectable(o->GetComponent<UIDialogBase>());
    ASSERT_TRUE(Tap("UIDialogNormalYN", "ButtonNo"));
    ASSERT_TRUE(driver.StepUntil([h = engine::Handle<engine::SceneObject>(o)] { return !h; }, 600));
    EXPECT_THAT(journal, ElementsAre("decided No front", "closed No front closed-anim"));
}

// A decision counts only in Select. It is tried here in three other modes, FirstWait, DecideAnim
// and WaitEnd, and the journal must still end with one decided and one closed entry, both from the
// single tap.
TEST_F(DialogTest, AYesNoDialogIgnoresADecisionOutsideItsSelectMode)
{
    auto params = Params(UIDialogManager::DialogType::NormalYN, "yn");
    auto* dialog = manager->CreateDialog(params)->GetComponent<UIDialogNormalYN>();
    // Before it is selectable...
    dialog->SelectYes();
    dialog->SelectDecide();
    EXPECT_EQ(dialog->GetMode(), UIDialogBase::Mode::FirstWait);
    UntilSelectable(dialog);
    ASSERT_TRUE(Tap("UIDialogNormalYN", "ButtonYes"));
    ASSERT_EQ(dialog->GetMode(), UIDialogBase::Mode::DecideAnim);
    // ...and again while the first decision is being reported.
    dialog->SelectDecide();
    driver.StepUntil([&] { return dialog->GetMode() == UIDialogBase::Mode::WaitEnd; }, 120);
    dialog->SelectDecide();
    // The handle is tested first so that a destroyed dialog is not asked for its mode. Either End
    // or destruction finishes the wait.
    driver.StepUntil(
        [h = engine::Handle<UIDialogBase>(dialog)] { return !h || h->GetMode() == UIDialogBase::Mode::End; }, 600);
    EXPECT_THAT(journal, ElementsAre("yn decided Yes", "yn closed Yes"));
}

TEST_F(DialogTest, ATouchDownSelectsAndAClickDecidesEvenAgainstTheSelection)
{
    auto* dialog =
        manager->CreateDialog(Params(UIDialogManager::DialogType::NormalYN, "yn"))->GetComponent<UIDialogNormalYN>();
    UntilSelectable(dialog);
    auto* no = driver.Find("Test:DialogCanvas/UIDialogNormalYN(Clone)/ButtonNo");
    auto* yes = driver.Find("Test:DialogCanvas/UIDialogNormalYN(Clone)/ButtonYes");
    // A touch reaches the dialog during the next Step, so each change of the finger is followed by
    // its own Step before anything is checked.
    driver.TouchDown(0, engine::ui::ScreenCenterOf(*no));
    driver.Step();
    // The press alone moves the selection to No; nothing is decided until the release completes a
    // click.
    EXPECT_EQ(dialog->GetSelectType(), UIDialogBase::SelectType::No);
    EXPECT_EQ(no->GetComponent<QX::ZLUI::TouchButtonAction>()->GetState(), QX::ZLUI::TouchButtonAction::State::Select);
    driver.TouchUp(0);
    driver.Step();
    EXPECT_EQ(dialog->GetMode(), UIDialogBase::Mode::DecideAnim);
    (void)yes;
    driver.StepUntil(
        [h = engine::Handle<UIDialogBase>(dialog)] { return !h || h->GetMode() == UIDialogBase::Mode::End; }, 600);
    EXPECT_THAT(journal, ElementsAre("yn decided No", "yn closed No"));
}

TEST_F(DialogTest, AnOkDialogThatStaysOpenReportsEveryClick)
{
    auto params = Params(UIDialogManager::DialogType::NormalOK, "ok");
    params->m_PushAndClose = false;
    auto* dialog = manager->CreateDialog(params)->GetComponent<UIDialogNormalOK>();
    for (int i = 0; i < 2; ++i) {
        UntilSelectable(dialog);
        ASSERT_TRUE(Tap("UIDialogNormalOK", "ButtonOK"));
        // With m_PushAndClose off, the dialog returns to Select after reporting its decision,
        // which makes the second round of the loop possible.
        driver.StepUntil([&] { return dialog->GetMode() == UIDialogBase::Mode::Select; }, 120);
    }
    // These extra frames leave time for a close that must not come: the journal has no closed
    // entry and the dialog is still the front one.
    driver.Step(60);
    EXPECT_THAT(journal, ElementsAre("ok decided OK", "ok decided OK"));
    EXPECT_EQ(manager->FrontDialog(), &dialog->GetSceneObject());
}

TEST_F(DialogTest, AStackOfDialogsIsSortedFrontPlateAndBack)
{
    auto* first = manager->CreateDialog(Params(UIDialogManager::DialogType::NormalOK, "1"));
    auto* second = manager->CreateDialog(Params(UIDialogManager::DialogType::NormalOK, "2"));
    auto* third = manager->CreateDialog(Params(UIDialogManager::DialogType::NormalOK, "3"));
    // Counted from the top, the front dialog has 301, the plate 300, and the dialogs behind it go
    // down from 299 with the newest first.
    EXPECT_EQ(Order(third), 301);
    EXPECT_EQ(manager->BackPlateSortingOrder(), 300);
    EXPECT_EQ(Order(second), 299);
    EXPECT_EQ(Order(first), 298);
    manager->RemoveFrontDialog();
    EXPECT_EQ(manager->FrontDialog(), second);
    // The second dialog moves from 299 to 301, above the plate, while the first keeps its 298.
    EXPECT_EQ(Order(second), 301);
    EXPECT_EQ(Order(first), 298);
    // A dialog behind the front one does not take input: a click that
    // reaches its OK button decides nothing.
    driver.Step(60);
    auto* back = first->GetComponent<UIDialogNormalOK>();
    ASSERT_TRUE(back->GetComponent<engine::Animator>()->IsInState(0, "Idle"));
    Click(*back->m_ButtonInfoOK.m_TouchButton);
    driver.Step(60);
    EXPECT_EQ(back->GetMode(), UIDialogBase::Mode::Select);
    EXPECT_TRUE(journal.empty()) << ::testing::PrintToString(journal);
    EXPECT_TRUE(manager->IsCreatedDialog("UIDialogNormalOK"));
    EXPECT_TRUE(manager->IsCreatedDialog(""));
}

// Input reaching a dialog behind the front one counts only for a dialog that
// ignores the front check; its other modes advance either way.
struct FrontCheckCase {
    const char* name;
    bool ignoreFrontCheck;
    // What the back dialog should report after its click; empty when the front check holds it
    // back.
    std::vector<std::string> journal;
};
// GoogleTest finds this overload by argument type and prints the case name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const FrontCheckCase& c, std::ostream* os) { *os << c.name; }
class DialogFrontCheckTest : public DialogTest, public ::testing::WithParamInterface<FrontCheckCase> {};

TEST_P(DialogFrontCheckTest, ADialogBehindTheFrontOneTakesInputOnlyWhenItIgnoresTheCheck)
{
    auto* back =
        manager->CreateDialog(Params(UIDialogManager::DialogType::NormalOK, "back"))->GetComponent<UIDialogNormalOK>();
    back->m_IgnoreFrontCheck = GetParam().ignoreFrontCheck;
    // The back dialog becomes selectable before the second one covers it, so a missing reaction to
    // the click comes from the front check and not from an unfinished opening.
    UntilSelectable(back);
    auto* front =
        manager->CreateDialog(Params(UIDialogManager::DialogType::NormalOK, "front"))->GetComponent<UIDialogNormalOK>();
    UntilSelectable(front);
    ASSERT_EQ(manager->FrontDialog(), &front->GetSceneObject());
    Click(*back->m_ButtonInfoOK.m_TouchButton);
    // At 1/60 s a frame this is one second, well over the 0.2 s decide wait plus the 0.2 s close
    // animation. A dialog that took the click has reported both events by now.
    driver.Step(60);
    EXPECT_EQ(journal, GetParam().journal);
    // The front dialog still answers its own button.
    journal.clear();
    // With the journal emptied, the last check sees the front dialog's entries alone. In the
    // ignoring case it also shows that the back dialog's closing left the front one working.
    Click(*front->m_ButtonInfoOK.m_TouchButton);
    driver.Step(60);
    EXPECT_THAT(journal, ElementsAre("front decided OK", "front closed OK"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogFrontCheckTest,
    ::testing::Values(FrontCheckCase{"FrontCheckOn", false, {}},
                      FrontCheckCase{"FrontCheckIgnored", true, {"back decided OK", "back closed OK"}}),
    [](const ::testing::TestParamInfo<FrontCheckCase>& info) { return std::string(info.param.name); });

// A collector that completes a set time (unscaled) after its collection starts.
class SlowCollector : public DialogCollectDataBase {
public:
    // Has to be set before the collection starts, because StartCollect copies it to m_Left and
    // later changes do not reach the running countdown.
    float seconds = 0.0f;
    void StartCollect() override
    {
        m_Left = seconds;
        DialogCollectDataBase::StartCollect();
    }
    bool UpdateCollect() override
    {
        // Unscaled time is needed here: at time scale 0 the scaled delta is 0, so the countdown
        // would never move and the dialog would wait forever.
        m_Left -= engine::Time::UnscaledDeltaTime();
        // True means complete. A collector left at 0 seconds is therefore done on its first
        // update.
        return m_Left <= 0.0f;
    }

private:
    float m_Left = 0.0f;
};

// A dialog that notes when its selection hooks run.
class ProbeDialog : public UIDialogBase {
public:
    // Points to the fixture's vector and does not own it. Note uses both pointers without a check,
    // so they must be set before the dialog reaches its first hook.
    std::vector<std::string>* journal = nullptr;
    std::vector<double>* times = nullptr;
    int updates = 0;
    // Opens the dialog as soon as it gets its parameters, so a test needs no call beyond
    // CreateDialog. The base version goes first so that the parameters are in place when Show
    // runs.
    void SetParams(std::shared_ptr<DialogParams> params) override
    {
        UIDialogBase::SetParams(std::move(params));
        Show();
    }

protected:
    void FirstUpdateSelect() override { Note("first select"); }
    void OpenAnimEnd() override { Note("open end"); }
    void UpdateSelect() override
    {
        // Only the first update is written to the journal, but the count goes on, and the test
        // reads it to learn that selection has begun.
        if (updates++ == 0) {
            Note("update select");
        }
    }

private:
    void Note(const char* what)
    {
        journal->push_back(what);
        times->push_back(engine::Time::UnscaledTime());
    }
};

// Selection waits for every collector on the dialog: FirstUpdateSelect and
// the first UpdateSelect come once the slowest one is complete, never before.
struct CollectorCase {
    const char* name;
    std::vector<float> collectors; // seconds each takes
    // The test accepts this time or up to 0.05 s more.
    double selectAfter;            // seconds from Show to FirstUpdateSelect
};
void PrintTo(const CollectorCase& c, std::ostream* os) { *os << c.name; }
class DialogCollectorTest : public DialogTest, public ::testing::WithParamInterface<CollectorCase> {};

TEST_P(DialogCollectorTest, SelectionWaitsForEveryCollector)
{
    const CollectorCase& c = GetParam();
    const auto window = QX::ZLUI::DialogWindowController();
    // The builder runs when the dialog is instantiated, not here. It reaches the case, journal and
    // times by reference, so it can be used only while this test is running; the window controller
    // is copied in.
    eng.RegisterTemplate("UIDialogProbe", [&, window](engine::SceneObject& root) {
        engine::ui::RectTransform::Of(root).SetSizeDelta({1280, 720});
        root.AddComponent<engine::ui::Canvas>();
        auto* animator = root.AddComponent<engine::Animator>();
        animator->SetController(window);
        // Without this the window's animation would stand still at time scale 0 and the dialog
        // could not finish opening.
        animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
        for (float seconds : c.collectors) {
            root.AddComponent<SlowCollector>()->seconds = seconds;
        }
        auto* probe = root.AddComponent<ProbeDialog>();
        probe->journal = &journal;
        probe->times = &times;
    });
    // The engine's registration above supplies the builder, while the manager keeps its own list
    // of the names it may open, so the template is registered in both places.
    manager->AddTemplate("UIDialogProbe", "UIDialogProbe");
    // No callbacks are set, so the journal holds only what the probe itself notes.
    auto params = std::make_shared<UIDialogManager::DialogParams>();
    params->m_DialogTemplateName = "UIDialogProbe";
    const double shownAt = engine::Time::UnscaledTime();
    engine::SceneObject* o = manager->CreateDialog(params);
    ASSERT_NE(o, nullptr);
    auto* dialog = o->GetComponent<ProbeDialog>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(driver.StepUntil([&] { return dialog->updates > 0; }, 600));
    ASSERT_THAT(journal, ElementsAre("first select", "open end", "update select"));
    EXPECT_GE(times[0] - shownAt, c.selectAfter - 1e-6);
    // The slack is three frames of 1/60 s, so a selection that starts too late fails just as one
    // that starts too early.
    EXPECT_LT(times[0] - shownAt, c.selectAfter + 0.05);
    // Nothing of the selection ran before the first select.
    EXPECT_GE(times[2], times[0]);
}

// The expected time is the longer of the 0.1 s first wait and the slowest collector. A collector
// of 0.05 s still gives 0.1, and collectors of 0.5, 2.0 and 1.0 s run side by side and give 2.0,
// not their sum of 3.5.
INSTANTIATE_TEST_SUITE_P(Cases, DialogCollectorTest,
                         ::testing::Values(CollectorCase{"NoCollector", {}, 0.1},
                                           CollectorCase{"OneDoneWithinTheFirstWait", {0.05f}, 0.1},
                                           CollectorCase{"OneTakingTwoSeconds", {2.0f}, 2.0},
                                           CollectorCase{"TheSlowestOfThreeDecides", {0.5f, 2.0f, 1.0f}, 2.0}),
                         [](const ::testing::TestParamInfo<CollectorCase>& info) {
                             return std::string(info.param.name);
                         });

// After a touch-down changes the selection, a dialog with m_IsWaitSelected
// takes no input for m_WaitTimeMax (0.1 s); without it the next touch-down
// counts at once.
struct WaitSelectedCase {
    const char* name;
    bool waitSelected;
    // The selection expected after a touch-down on No that comes 0.05 s after the change to Yes.
    UIDialogBase::SelectType afterQuickSecondDown;
};
void PrintTo(const WaitSelectedCase& c, std::ostream* os) { *os << c.name; }
class DialogWaitSelectedTest : public DialogTest, public ::testing::WithParamInterface<WaitSelectedCase> {};

TEST_P(DialogWaitSelectedTest, ASecondTouchDownRightAfterASelectionChange)
{
    using Select = UIDialogBase::SelectType;
    auto* dialog =
        manager->CreateDialog(Params(UIDialogManager::DialogType::NormalYN, "yn"))->GetComponent<UIDialogNormalYN>();
    dialog->m_IsWaitSelected = GetParam().waitSelected;
    UntilSelectable(dialog);
    const engine::Vector2 yes = CenterOf("UIDialogNormalYN", "ButtonYes");
    const engine::Vector2 no = CenterOf("UIDialogNormalYN", "ButtonNo");
    // The title serves as a neutral place to let go of a finger: a press on a button that is
    // released here makes no click and so decides nothing.
    const engine::Vector2 title = CenterOf("UIDialogNormalYN", "Title");
    // A touch-down on Yes, released over No (no click anywhere).
    driver.TouchDown(0, yes);
    driver.Step();
    ASSERT_EQ(dialog->GetSelectType(), Select::Yes);
    driver.TouchMove(0, no);
    driver.Step();
    driver.TouchUp(0);
    driver.Step();
    // 0.05 s after the change: a touch-down on No.
    driver.TouchDown(0, no);
    driver.Step();
    // This step is the third frame after the change to Yes. At 0.05 s it falls inside the 0.1 s
    // wait, so Yes stands; without the wait the selection is No at once.
    EXPECT_EQ(dialog->GetSelectType(), GetParam().afterQuickSecondDown);
    driver.TouchMove(0, title);
    driver.Step();
    driver.TouchUp(0);
    // Ten frames are about 0.17 s, enough for the 0.1 s wait to run out before the next touch.
    driver.Step(10);
    // Once the wait is over a touch-down counts again.
    driver.TouchDown(0, no);
    driver.Step();
    EXPECT_EQ(dialog->GetSelectType(), Select::No);
    // With the wait on, this touch is what changes Yes to No, so a new wait has just begun. In the
    // other case No was already selected, nothing changes, and the dialog stays in Select.
    EXPECT_EQ(dialog->GetMode(), GetParam().waitSelected ? UIDialogBase::Mode::Wait : UIDialogBase::Mode::Select);
    driver.TouchMove(0, title);
    driver.Step();
    driver.TouchUp(0);
    driver.Step(10);
    EXPECT_TRUE(journal.empty()) << ::testing::PrintToString(journal);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogWaitSelectedTest,
                         ::testing::Values(WaitSelectedCase{"WaitSelected", true, UIDialogBase::SelectType::Yes},
                                           WaitSelectedCase{"NoWait", false, UIDialogBase::SelectType::No}),
                         [](const ::testing::TestParamInfo<WaitSelectedCase>& info) {
                             return std::string(info.param.name);
                         });

// SelectCancel reports No at once and closes; the closed callback follows the
// close animation. The decided callback runs once, however often the dialog
// is cancelled and whatever it decided before.
struct CancelCase {
    const char* name;
    // A plain function pointer, so a case's lambda can capture nothing and gets the fixture and
    // the dialog as arguments. It takes the base fixture because the derived one is declared
    // further down.
    void (*act)(DialogTest&, UIDialogNormalYN&);
    std::vector<std::string> journal;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }
// The public members pass on to the protected driver and Tap, which the case lambdas cannot reach
// because they are not members of the fixture.
class DialogCancelTest : public DialogTest, public ::testing::WithParamInterface<CancelCase> {
public:
    void StepFrames(int frames) { driver.Step(frames); }
    bool TapButton(const std::string& button) { return Tap("UIDialogNormalYN", button); }
    void UntilMode(UIDialogNormalYN& d, UIDialogBase::Mode mode)
    {
        ASSERT_TRUE(driver.StepUntil([&] { return d.GetMode() == mode; }, 600));
    }
};

TEST_P(DialogCancelTest, TheDecidedCallbackRunsOnce)
{
    auto* o = manager->CreateDialog(Params(UIDialogManager::DialogType::NormalYN, "yn"));
    auto* dialog = o->GetComponent<UIDialogNormalYN>();
    UntilSelectable(dialog);
    GetParam().act(*this, *dialog);
    // Whatever the case did, the dialog still has to close and be destroyed, so an extra cancel
    // must not stall the closing.
    ASSERT_TRUE(driver.StepUntil([h = engine::Handle<engine::SceneObject>(o)] { return !h; }, 600));
    EXPECT_EQ(journal, GetParam().journal);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogCancelTest,
                         ::testing::Values(CancelCase{"TwiceInOneFrame",
                                                      [](DialogTest&, UIDialogNormalYN& d) {
                                                          // The first call already reports No and moves on to
                                                          // WaitEnd, so the second finds a dialog that has
                                                          // finished deciding.
                                                          d.SelectCancel();
                                                          d.SelectCancel();
                                                      },
                                                      {"yn decided No", "yn closed No"}},
                                           CancelCase{"AgainWhileClosing",
                                                      [](DialogTest& t, UIDialogNormalYN& d) {
                                                          d.SelectCancel();
                                                          // The cast back to the derived fixture is valid
                                                          // because the only caller of act passes a
                                                          // DialogCancelTest.
                                                          static_cast<DialogCancelTest&>(t).StepFrames(5);
                                                          d.SelectCancel();
                                                      },
                                                      {"yn decided No", "yn closed No"}},
                                           CancelCase{"AfterAYesThatIsClosing",
                                                      [](DialogTest& t, UIDialogNormalYN& d) {
                                                          auto& c = static_cast<DialogCancelTest&>(t);
                                                          ASSERT_TRUE(c.TapButton("ButtonYes"));
                                                          c.UntilMode(d, UIDialogBase::Mode::WaitEnd);
                                                          // By WaitEnd the Yes has been reported, so this
                                                          // cancel comes too late to change the result, and
                                                          // the closed callback still gets Yes.
                                                          d.SelectCancel();
                                                      },
                                                      {"yn decided Yes", "yn closed Yes"}},
                                           CancelCase{"DuringTheDecideWaitOfAYes",
                                                      [](DialogTest& t, UIDialogNormalYN& d) {
                                                          auto& c = static_cast<DialogCancelTest&>(t);
                                                          ASSERT_TRUE(c.TapButton("ButtonYes"));
                                                          ASSERT_EQ(d.GetMode(), UIDialogBase::Mode::DecideAnim);
                                                          // In DecideAnim the Yes is chosen but not yet
                                                          // reported. The cancel takes its place, so both
                                                          // callbacks get No and the Yes never appears; the
                                                          // second cancel adds nothing.
                                                          d.SelectCancel();
                                                          d.SelectCancel();
                                                      },
                                                      {"yn decided No", "yn closed No"}}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, SelectCancelDecidesNoAtOnceAndClosesAfterTheCloseAnimation)
{
    auto* o = manager->CreateDialog(Params(UIDialogManager::DialogType::NormalYN, "yn"));
    auto* dialog = o->GetComponent<UIDialogNormalYN>();
    UntilSelectable(dialog);
    const double cancelAt = engine::Time::UnscaledTime();
    dialog->SelectCancel();
    // No frame has been stepped since the call, so the callback ran inside SelectCancel itself,
    // without the 0.2 s decide wait that a tap goes through.
    EXPECT_THAT(journal, ElementsAre("yn decided No"));
    EXPECT_EQ(dialog->GetMode(), UIDialogBase::Mode::WaitEnd);
    EXPECT_EQ(dialog->GetResultType(), Result::No);
    driver.Step();
    EXPECT_TRUE(o->GetComponent<engine::Animator>()->IsInState(0, "Close"));
    ASSERT_TRUE(driver.StepUntil([h = engine::Handle<engine::SceneObject>(o)] { return !h; }, 600));
    EXPECT_THAT(journal, ElementsAre("yn decided No", "yn closed No"));
    // From cancel to closed there is only the close animation, so the minimum is 0.2 s here and
    // not the 0.4 s of a tapped decision.
    EXPECT_GE(times[1] - cancelAt, 0.2 - 1e-6);
    EXPECT_EQ(manager->FrontDialog(), nullptr);
}

TEST_F(DialogTest, RemoveForceBackDialogsDestroysTheBackOnesAndKeepsTheFront)
{
    // Handles are kept instead of raw pointers because the test asks later which dialogs are still
    // alive.
    engine::Handle<engine::SceneObject> first = manager->CreateDialog(
        Params(UIDialogManager::DialogType::NormalOK, "1"));
    engine::Handle<engine::SceneObject> second = manager->CreateDialog(
        Params(UIDialogManager::DialogType::NormalOK, "2"));
    engine::Handle<engine::SceneObject> third = manager->CreateDialog(
        Params(UIDialogManager::DialogType::NormalYN, "3"));
    engine::Handle<engine::SceneObject> front = manager->CreateDialog(
        Params(UIDialogManager::DialogType::NormalOK, "4"));
    // A back dialog already gone leaves an empty entry, which is skipped.
    engine::Destroy(second.Get());
    driver.Step();
    // Dialogs 1 and 3 remain behind 4; the destroyed 2 is not counted.
    ASSERT_EQ(manager->BackDialogs().size(), 2u);
    manager->RemoveForceBackDialogs();
    EXPECT_TRUE(manager->BackDialogs().empty());
    // The handles are empty without another frame, so a caller must not touch a back dialog once
    // the removal returns.
    EXPECT_FALSE(first);
    EXPECT_FALSE(third);
    ASSERT_TRUE(front);
    EXPECT_EQ(manager->FrontDialog(), front.Get());
    EXPECT_EQ(Order(front.Get()), 301);
    // The front dialog is of the OK kind and the third was the only Yes/No one, so these two names
    // tell the kept dialog from the removed ones.
    EXPECT_TRUE(manager->IsCreatedDialog("UIDialogNormalOK"));
    EXPECT_FALSE(manager->IsCreatedDialog("UIDialogNormalYN"));
    // The front one goes on as before; closing it fades the plate out.
    UntilSelectable(front->GetComponent<UIDialogBase>());
    ASSERT_TRUE(Tap("UIDialogNormalOK", "ButtonOK"));
    ASSERT_TRUE(driver.StepUntil([&] { return !front; }, 600));
    // The removed dialogs reported nothing.
    EXPECT_THAT(journal, ElementsAre("4 decided OK", "4 closed OK"));
    EXPECT_EQ(manager->GetBackPlateFade(), UIDialogManager::BackPlateFade::FadeOut);
    ASSERT_TRUE(driver.StepUntil([&] { return !manager->IsShow(); }, 600));
}

// A button that opens a dialog by name: one dialog however often it is
// clicked while that dialog is open, but its click event fires every time.
TEST_F(DialogTest, ADialogButtonOpensItsDialogOnceAndReportsEveryClick)
{
    QX::ZLUI::UICreateDialogButton* opener = nullptr;
    eng.Build([&] {
        // Above the dialog layer, so it can be tapped while a dialog is open.
        auto* canvasObject = engine::CreateObject("OpenerCanvas");
        engine::ui::RectTransform::Of(*canvasObject);
        // The dialog layer sorts up to 301 for its front dialog, so 500 keeps this canvas on top.
        canvasObject->AddComponent<engine::ui::Canvas>()->SetSortingOrder(500);
        auto* o = engine::CreateObject("Opener", &canvasObject->GetTransform());
        auto& rect = engine::ui::RectTransform::Of(*o);
        rect.SetSizeDelta({200, 100});
        rect.SetAnchoredPosition({-800, 450});
        auto* image = o->AddComponent<engine::ui::Image>();
        auto* button = o->AddComponent<QX::ZLUI::TouchButton>();
        button->m_RaycastImages.emplace_back(image);
        opener = o->AddComponent<QX::ZLUI::UICreateDialogButton>();
        opener->m_DialogName = "UIDialogNormalOK";
        o->AddComponent<QX::ZLUI::UISimpleTouchButton>()->m_TouchButton = button;
    });
    int clicks = 0;
    // The listener refers to the local counter, and the end of the test takes it off again.
    opener->SetClickEvent([&] { ++clicks; }, true);
    driver.Step();

    ASSERT_TRUE(driver.Tap("Test:OpenerCanvas/Opener"));
    EXPECT_EQ(clicks, 1);
    // Kept as a handle because the dialog is destroyed further down and its end is awaited there.
    engine::Handle<engine::SceneObject> dialog = manager->FrontDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Name(), "UIDialogNormalOK(Clone)");
    ASSERT_TRUE(driver.Tap("Test:OpenerCanvas/Opener"));
    // The click is counted although no dialog is added: the front one is the same object as before
    // and nothing was pushed behind it.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(manager->FrontDialog(), dialog.Get());
    EXPECT_TRUE(manager->BackDialogs().empty());

    // Closed, it opens again from the next click.
    UntilSelectable(dialog->GetComponent<UIDialogBase>());
    ASSERT_TRUE(Tap("UIDialogNormalOK", "ButtonOK"));
    ASSERT_TRUE(driver.StepUntil([&] { return !dialog; }, 600));
    ASSERT_TRUE(driver.Tap("Test:OpenerCanvas/Opener"));
    EXPECT_EQ(clicks, 3);
    ASSERT_NE(manager->FrontDialog(), nullptr);
    EXPECT_EQ(manager->FrontDialog()->Name(), "UIDialogNormalOK(Clone)");

    // A removed listener hears nothing more.
    opener->SetClickEvent(nullptr, false);
    // The click after the removal leaves the counter at 3.
    ASSERT_TRUE(driver.Tap("Test:OpenerCanvas/Opener"));
    EXPECT_EQ(clicks, 3);
}

TEST_F(DialogTest, ManyBackDialogsNeverGoBelowTheBaseOrder)
{
    std::vector<engine::SceneObject*> dialogs;
    for (int i = 0; i < 103; ++i) {
        dialogs.push_back(manager->CreateDialog(Params(UIDialogManager::DialogType::NormalOK, "d")));
    }
    EXPECT_EQ(Order(dialogs[102]), 301);
    EXPECT_EQ(Order(dialogs[101]), 299);
    // Each step back lowers the order by one, so dialogs[i] would get 198 + i: 299 for index 101
    // and exactly 200 for index 2. Index 0 would get 198 and is held at the base of 200, so the
    // oldest dialogs share one order.
    EXPECT_EQ(Order(dialogs[2]), 200);
    EXPECT_EQ(Order(dialogs[0]), 200);
}

TEST_F(DialogTest, ADialogOpenedFromTheDecidedCallbackBecomesFront)
{
    auto params = Params(UIDialogManager::DialogType::NormalOK, "first");
    engine::SceneObject* second = nullptr;
    engine::SceneObject* first = manager->CreateDialog(params);
    // This replaces the callback from Params, so the first dialog's decision leaves no journal
    // entry. The pointer second stays null until the callback has run, and the wait below relies
    // on that.
    params->m_DecidedCallback = [&](Result) {
        second = manager->CreateDialog(Params(UIDialogManager::DialogType::NormalOK, "second"));
    };
    UntilSelectable(first->GetComponent<UIDialogBase>());
    ASSERT_TRUE(Tap("UIDialogNormalOK", "ButtonOK"));
    ASSERT_TRUE(driver.StepUntil([&] { return second != nullptr; }, 120));
    EXPECT_EQ(manager->FrontDialog(), second);
    // The first plays its close behind the plate, then leaves the back list.
    ASSERT_TRUE(driver.StepUntil([h = engine::Handle<engine::SceneObject>(first)] { return !h; }, 600));
    // The first dialog finishes its close although it is no longer in front: being front matters
    // for input, not for the later modes.
    EXPECT_THAT(journal, ElementsAre("first closed OK"));
    EXPECT_TRUE(manager->BackDialogs().empty());
    EXPECT_EQ(manager->FrontDialog(), second);
    EXPECT_EQ(manager->GetBackPlateFade() == UIDialogManager::BackPlateFade::FadeOut, false);
}

TEST_F(DialogTest, ADialogOpenedFromTheClosedCallbackKeepsThePlate)
{
    auto params = Params(UIDialogManager::DialogType::NormalOK, "first");
    engine::SceneObject* second = nullptr;
    engine::SceneObject* first = manager->CreateDialog(params);
    // The callback runs while the first dialog is still on the stack, so when that one leaves,
    // another is already there and the plate has no reason to fade.
    params->m_ClosedCallback = [&](Result) {
        second = manager->CreateDialog(Params(UIDialogManager::DialogType::NormalYN, "second"));
    };
    UntilSelectable(first->GetComponent<UIDialogBase>());
    driver.Step(60); // the plate is fully in
    ASSERT_TRUE(Tap("UIDialogNormalOK", "ButtonOK"));
    ASSERT_TRUE(driver.StepUntil([h = engine::Handle<engine::SceneObject>(first)] { return !h; }, 600));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(manager->FrontDialog(), second);
    EXPECT_TRUE(manager->BackDialogs().empty());
    EXPECT_NE(manager->GetBackPlateFade(), UIDialogManager::BackPlateFade::FadeOut);
    // A rate still at 1 shows that the plate did not dip between the two dialogs.
    EXPECT_EQ(manager->BackPlateFadeRate(), 1.0f);
}

TEST_F(DialogTest, TemplateRegistrationsAreCountedPerName)
{
    eng.RegisterTemplate("UIDialogShop", [](engine::SceneObject& root) { root.AddComponent<engine::ui::Canvas>(); });
    auto scene = [&](const char* name) {
        engine::SceneObject* o = nullptr;
        eng.Build([&] {
            o = engine::CreateObject(name);
            o->AddComponent<DialogAutoAdder>()->m_AddTemplates = {"UIDialogShop"};
        });
        return o;
    };
    engine::SceneObject* sceneA = scene("SceneA");
    engine::SceneObject* sceneB = scene("SceneB");
    eng.Step();
    // The two adders name the same template and each counts once. The count falls as their objects
    // are destroyed, so one scene's end does not take the template from the other.
    EXPECT_EQ(manager->TemplateCount("UIDialogShop"), 2);
    engine::Destroy(sceneB);
    eng.Step();
    EXPECT_EQ(manager->TemplateCount("UIDialogShop"), 1);
    auto shop = Params(UIDialogManager::DialogType::UseTemplateName, "shop");
    shop->m_DialogTemplateName = "UIDialogShop";
    engine::SceneObject* open = manager->CreateDialog(shop);
    ASSERT_NE(open, nullptr);
    // The adder goes while the dialog it made possible is still open.
    engine::Destroy(sceneA);
    eng.Step();
    EXPECT_EQ(manager->TemplateCount("UIDialogShop"), 0);
    // Dialogs already made from it stay.
    EXPECT_TRUE(open->IsAlive());
    // "x" is only the journal tag. No template name is set, so the manager finds nothing to open
    // and returns null, which a caller using this type has to expect.
    EXPECT_EQ(manager->CreateDialog(Params(UIDialogManager::DialogType::UseTemplateName, "x")), nullptr);

    manager->RemoveTemplate("UIDialogNormalOK", false);
    // With false as the second argument the OK template keeps its registration, whereas
    // RemoveAllTemplates(true) below leaves the list empty.
    EXPECT_EQ(manager->TemplateCount("UIDialogNormalOK"), 1);
    manager->RemoveAllTemplates(true);
    EXPECT_TRUE(manager->GetTemplateList().empty());
}

TEST_F(DialogTest, ADialogsExtraTemplatesAreRemovedAsRegisteredAndNoOneElses)
{
    // Another opener holds "UIDialogShop" already.
    manager->AddTemplate("UIDialogShop", "UIDialogShop");
    std::vector<std::string> registered;
    // The second argument is filled with the names that were registered, and the opener has to
    // keep it, because the removal works from that list. "UIDialogShop" is included although it
    // was there before, since its count went from 1 to 2.
    UIDialogManager::AddExtraTemplates({"UIDialogShop", "UIDialogMail"}, registered);
    EXPECT_EQ(registered, (std::vector<std::string>{"UIDialogShop", "UIDialogMail"}));
    EXPECT_EQ(manager->TemplateCount("UIDialogShop"), 2);
    EXPECT_EQ(manager->TemplateCount("UIDialogMail"), 1);

    UIDialogManager::RemoveExtraTemplates(registered);
    // The removal empties the list it was given, so a repeated call has no names left to take
    // away.
    EXPECT_TRUE(registered.empty());
    EXPECT_EQ(manager->TemplateCount("UIDialogShop"), 1) << "the other opener keeps its registration";
    EXPECT_EQ(manager->TemplateCount("UIDialogMail"), 0);
    // A second removal (a dialog destroyed twice over) takes nothing more.
    UIDialogManager::RemoveExtraTemplates(registered);
    EXPECT_EQ(manager->TemplateCount("UIDialogShop"), 1);
}

TEST_F(DialogTest, AnUnknownDialogTypeOpensTheOkTemplate)
{
    // A type without a template of its own falls back to the OK dialog, unlike a missing template
    // name, which gives null.
    auto params = Params(static_cast<UIDialogManager::DialogType>(9), "x");
    engine::SceneObject* o = manager->CreateDialog(params);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Name(), "UIDialogNormalOK(Clone)");
}

TEST_F(DialogTest, TheWebViewDialogShowsItsPageOncePerShowAndOnlyWebAddresses)
{
    // The history is shared by all web views, so entries from an earlier test would upset the
    // exact comparisons below.
    engine::WebView::ClearHistory();
    auto params = Params(UIDialogManager::DialogType::WebViewOK, "web");
    params->m_StringArgs = {"https://vesk.example/news"};
    auto* dialog = manager->CreateDialog(params)->GetComponent<UIDialogWebViewOK>();
    UntilSelectable(dialog);
    driver.Step(30);
    // Thirty more frames have passed since the dialog became selectable, so a page requested anew
    // on each frame would show up here as extra entries.
    EXPECT_THAT(engine::WebView::ShownHistory(), ElementsAre("https://vesk.example/news"));
    ASSERT_TRUE(Tap("UIDialogWebViewOK", "ButtonOK"));
    // The page is hidden as soon as the tap is taken, while the dialog itself is still on its way
    // to closing.
    EXPECT_FALSE(dialog->m_WebView->IsShowing());

    auto bad = Params(UIDialogManager::DialogType::WebViewOK, "bad");
    bad->m_StringArgs = {"javascript:alert(1)"};
    auto* refused = manager->CreateDialog(bad)->GetComponent<UIDialogWebViewOK>();
    UntilSelectable(refused);
    driver.Step(5);
    // A refused address goes into a history of its own. The dialog still opens and becomes
    // selectable, only without a page.
    EXPECT_THAT(engine::WebView::RefusedHistory(), ElementsAre("javascript:alert(1)"));
    EXPECT_FALSE(refused->m_WebView->IsShowing());
}

struct AddressCase {
    const char* url;
    bool openable;
};
class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};
TEST_P(WebAddressTest, OnlyHttpAndHttpsOpen)
{
    EXPECT_EQ(engine::WebView::IsOpenableAddress(GetParam().url), GetParam().openable);
}
INSTANTIATE_TEST_SUITE_P(Cases, WebAddressTest,
                         ::testing::Values(AddressCase{"https://a.example/", true},
                                           AddressCase{"HTTP://a.example", true},
                                           AddressCase{"file:///etc/passwd", false}, AddressCase{"javascript:x", false},
                                           AddressCase{"http:relative", false}, AddressCase{"", false},
                                           AddressCase{"intent://x", false}));

} // namespace
