// The dialog stack and the standard dialogs, on unscaled time at time scale 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/raycast.h"
#include "platform/webview/web_view.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/dialog_standard.h"
#include "ui/ui_templates.h"

using namespace QX::ZLDialog;
using ::testing::ElementsAre;
using Result = UIDialogManager::ResultType;

namespace {

class DialogTest : public uitest::UiTest {
protected:
    DialogTest()
    {
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        engine::catalogue::Catalogue::LoadIndex("catalogue_ui.json");
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        manager = UIDialogManager::Instance();
        eng.StepFrames(3);
        // A paused game: dialogs run on unscaled time.
        engine::Time::SetTimeScale(0.0f);
    }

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
    void Note(const std::string& what)
    {
        journal.push_back(what);
        times.push_back(engine::Time::UnscaledTime());
    }
    static int Order(engine::SceneObject* dialog) { return dialog->GetComponent<engine::ui::Canvas>()->SortingOrder(); }
    bool Tap(const std::string& dialog, const std::string& button)
    {
        return driver.Tap("Test:DialogCanvas/" + dialog + "(Clone)/" + button);
    }
    // Steps until the dialog is in Select and its window is idle.
    void UntilSelectable(UIDialogBase* d)
    {
        ASSERT_TRUE(driver.StepUntil(
            [d] { return d->GetMode() == UIDialogBase::Mode::Select && d->GetComponent<engine::Animator>()->IsInState(0, "Idle"); },
            120));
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
    EXPECT_EQ(dialog->m_MessageText->Text(), "Start a run on course 30000?");
    EXPECT_EQ(dialog->m_TitleMessageText->Text(), "Confirm");
    EXPECT_EQ(dialog->m_ButtonInfoOK.m_Message->Text(), "OK");
    EXPECT_EQ(dialog->GetMode(), UIDialogBase::Mode::FirstWait);

    UntilSelectable(dialog);
    const double tapAt = engine::Time::UnscaledTime();
    ASSERT_TRUE(Tap("UIDialogNormalOK", "ButtonOK"));
    EXPECT_EQ(dialog->GetMode(), UIDialogBase::Mode::DecideAnim);
    ASSERT_TRUE(driver.StepUntil([h = engine::Handle<engine::SceneObject>(o)] { return !h; }, 600));
    EXPECT_THAT(journal, ElementsAre("ok decided OK", "ok closed OK"));
    // The fixed decide time (0.2 s) and the close animation (0.2 s) ran.
    EXPECT_GE(times[0] - tapAt, 0.2 - 1e-6);
    EXPECT_GE(times[1] - times[0], 0.2 - 1e-6);
    EXPECT_EQ(manager->FrontDialog(), nullptr);
    EXPECT_EQ(manager->GetBackPlateFade(), UIDialogManager::BackPlateFade::FadeOut);
    ASSERT_TRUE(driver.StepUntil([&] { return !manager->IsShow(); }, 600));
    EXPECT_EQ(manager->BackPlateFadeRate(), 0.0f);
}

TEST_F(DialogTest, TheDecidedCallbackRunsWhileTheDialogIsStillFrontAndShown)
{
    auto params = Params(UIDialogManager::DialogType::NormalYN, "yn");
    engine::SceneObject* o = manager->CreateDialog(params);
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
    driver.StepUntil([h = engine::Handle<UIDialogBase>(dialog)] { return !h || h->GetMode() == UIDialogBase::Mode::End; }, 600);
    EXPECT_THAT(journal, ElementsAre("yn decided Yes", "yn closed Yes"));
}

TEST_F(DialogTest, ATouchDownSelectsAndAClickDecidesEvenAgainstTheSelection)
{
    auto* dialog = manager->CreateDialog(Params(UIDialogManager::DialogType::NormalYN, "yn"))->GetComponent<UIDialogNormalYN>();
    UntilSelectable(dialog);
    auto* no = driver.Find("Test:DialogCanvas/UIDialogNormalYN(Clone)/ButtonNo");
    auto* yes = driver.Find("Test:DialogCanvas/UIDialogNormalYN(Clone)/ButtonYes");
    driver.TouchDown(0, engine::ui::ScreenCenterOf(*no));
    driver.Step();
    EXPECT_EQ(dialog->GetSelectType(), UIDialogBase::SelectType::No);
    EXPECT_EQ(no->GetComponent<QX::ZLUI::TouchButtonAction>()->GetState(), QX::ZLUI::TouchButtonAction::State::Select);
    driver.TouchUp(0);
    driver.Step();
    EXPECT_EQ(dialog->GetMode(), UIDialogBase::Mode::DecideAnim);
    (void)yes;
    driver.StepUntil([h = engine::Handle<UIDialogBase>(dialog)] { return !h || h->GetMode() == UIDialogBase::Mode::End; }, 600);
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
        driver.StepUntil([&] { return dialog->GetMode() == UIDialogBase::Mode::Select; }, 120);
    }
    driver.Step(60);
    EXPECT_THAT(journal, ElementsAre("ok decided OK", "ok decided OK"));
    EXPECT_EQ(manager->FrontDialog(), &dialog->GetSceneObject());
}

TEST_F(DialogTest, AStackOfDialogsIsSortedFrontPlateAndBack)
{
    auto* first = manager->CreateDialog(Params(UIDialogManager::DialogType::NormalOK, "1"));
    auto* second = manager->CreateDialog(Params(UIDialogManager::DialogType::NormalOK, "2"));
    auto* third = manager->CreateDialog(Params(UIDialogManager::DialogType::NormalOK, "3"));
    EXPECT_EQ(Order(third), 301);
    EXPECT_EQ(manager->BackPlateSortingOrder(), 300);
    EXPECT_EQ(Order(second), 299);
    EXPECT_EQ(Order(first), 298);
    manager->RemoveFrontDialog();
    EXPECT_EQ(manager->FrontDialog(), second);
    EXPECT_EQ(Order(second), 301);
    EXPECT_EQ(Order(first), 298);
    // A dialog behind the front one does not take input.
    driver.Step(60);
    EXPECT_EQ(first->GetComponent<UIDialogBase>()->GetMode(), UIDialogBase::Mode::Select);
    EXPECT_TRUE(manager->IsCreatedDialog("UIDialogNormalOK"));
    EXPECT_TRUE(manager->IsCreatedDialog(""));
}

TEST_F(DialogTest, ManyBackDialogsNeverGoBelowTheBaseOrder)
{
    std::vector<engine::SceneObject*> dialogs;
    for (int i = 0; i < 103; ++i) {
        dialogs.push_back(manager->CreateDialog(Params(UIDialogManager::DialogType::NormalOK, "d")));
    }
    EXPECT_EQ(Order(dialogs[102]), 301);
    EXPECT_EQ(Order(dialogs[101]), 299);
    EXPECT_EQ(Order(dialogs[2]), 200);
    EXPECT_EQ(Order(dialogs[0]), 200);
}

TEST_F(DialogTest, ADialogOpenedFromTheDecidedCallbackBecomesFront)
{
    auto params = Params(UIDialogManager::DialogType::NormalOK, "first");
    engine::SceneObject* second = nullptr;
    engine::SceneObject* first = manager->CreateDialog(params);
    params->m_DecidedCallback = [&](Result) { second = manager->CreateDialog(Params(UIDialogManager::DialogType::NormalOK, "second")); };
    UntilSelectable(first->GetComponent<UIDialogBase>());
    ASSERT_TRUE(Tap("UIDialogNormalOK", "ButtonOK"));
    ASSERT_TRUE(driver.StepUntil([&] { return second != nullptr; }, 120));
    EXPECT_EQ(manager->FrontDialog(), second);
    // The first plays its close behind the plate, then leaves the back list.
    ASSERT_TRUE(driver.StepUntil([h = engine::Handle<engine::SceneObject>(first)] { return !h; }, 600));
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
    params->m_ClosedCallback = [&](Result) { second = manager->CreateDialog(Params(UIDialogManager::DialogType::NormalYN, "second")); };
    UntilSelectable(first->GetComponent<UIDialogBase>());
    driver.Step(60);  // the plate is fully in
    ASSERT_TRUE(Tap("UIDialogNormalOK", "ButtonOK"));
    ASSERT_TRUE(driver.StepUntil([h = engine::Handle<engine::SceneObject>(first)] { return !h; }, 600));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(manager->FrontDialog(), second);
    EXPECT_TRUE(manager->BackDialogs().empty());
    EXPECT_NE(manager->GetBackPlateFade(), UIDialogManager::BackPlateFade::FadeOut);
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
    EXPECT_EQ(manager->TemplateCount("UIDialogShop"), 2);
    engine::Destroy(sceneB);
    eng.Step();
    EXPECT_EQ(manager->TemplateCount("UIDialogShop"), 1);
    auto shop = Params(UIDialogManager::DialogType::UseTemplateName, "shop");
    shop->m_DialogTemplateName = "UIDialogShop";
    engine::SceneObject* open = manager->CreateDialog(shop);
    ASSERT_NE(open, nullptr);
    engine::Destroy(sceneA);
    eng.Step();
    EXPECT_EQ(manager->TemplateCount("UIDialogShop"), 0);
    // Dialogs already made from it stay.
    EXPECT_TRUE(open->IsAlive());
    EXPECT_EQ(manager->CreateDialog(Params(UIDialogManager::DialogType::UseTemplateName, "x")), nullptr);

    manager->RemoveTemplate("UIDialogNormalOK", false);
    EXPECT_EQ(manager->TemplateCount("UIDialogNormalOK"), 1);
    manager->RemoveAllTemplates(true);
    EXPECT_TRUE(manager->GetTemplateList().empty());
}

TEST_F(DialogTest, AnUnknownDialogTypeOpensTheOkTemplate)
{
    auto params = Params(static_cast<UIDialogManager::DialogType>(9), "x");
    engine::SceneObject* o = manager->CreateDialog(params);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Name(), "UIDialogNormalOK(Clone)");
}

TEST_F(DialogTest, TheWebViewDialogShowsItsPageOncePerShowAndOnlyWebAddresses)
{
    engine::WebView::ClearHistory();
    auto params = Params(UIDialogManager::DialogType::WebViewOK, "web");
    params->m_StringArgs = {"https://vesk.example/news"};
    auto* dialog = manager->CreateDialog(params)->GetComponent<UIDialogWebViewOK>();
    UntilSelectable(dialog);
    driver.Step(30);
    EXPECT_THAT(engine::WebView::ShownHistory(), ElementsAre("https://vesk.example/news"));
    ASSERT_TRUE(Tap("UIDialogWebViewOK", "ButtonOK"));
    EXPECT_FALSE(dialog->m_WebView->IsShowing());

    auto bad = Params(UIDialogManager::DialogType::WebViewOK, "bad");
    bad->m_StringArgs = {"javascript:alert(1)"};
    auto* refused = manager->CreateDialog(bad)->GetComponent<UIDialogWebViewOK>();
    UntilSelectable(refused);
    driver.Step(5);
    EXPECT_THAT(engine::WebView::RefusedHistory(), ElementsAre("javascript:alert(1)"));
    EXPECT_FALSE(refused->m_WebView->IsShowing());
}

struct AddressCase {
    const char* url;
    bool openable;
};
class WebAddressTest : public ::testing::TestWithParam<AddressCase> {};
TEST_P(WebAddressTest, OnlyHttpAndHttpsOpen) { EXPECT_EQ(engine::WebView::IsOpenableAddress(GetParam().url), GetParam().openable); }
INSTANTIATE_TEST_SUITE_P(Cases, WebAddressTest,
                         ::testing::Values(AddressCase{"https://a.example/", true}, AddressCase{"HTTP://a.example", true},
                                           AddressCase{"file:///etc/passwd", false}, AddressCase{"javascript:x", false},
                                           AddressCase{"http:relative", false}, AddressCase{"", false},
                                           AddressCase{"intent://x", false}));

} // namespace
