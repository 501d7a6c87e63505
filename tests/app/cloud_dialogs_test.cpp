// The connection's error dialogs on the real dialog stack: each request
// opens a dialog with its texts, a template the scene has not registered
// falls back to the standard OK dialog, and the close reaches the
// connection exactly once, at once when no dialog can open.
#include <gtest/gtest.h>

#include "app/cloud_dialogs.h"
#include "platform/animation/animator.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/dialog_base.h"
#include "ui/dialog_manager.h"
#include "ui/ui_templates.h"

using QX::ZLDialog::UIDialogBase;
using QX::ZLDialog::UIDialogManager;

namespace {

class CloudDialogsTest : public uitest::UiTest {
protected:
    void StartUi()
    {
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        engine::catalogue::Catalogue::LoadIndex("catalogue_ui.json");
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        manager = UIDialogManager::Instance();
        eng.StepFrames(3);
        engine::Time::SetTimeScale(0.0f);
    }
    // Taps the front dialog's OK once it takes a tap, and steps until it is gone.
    void CloseFront()
    {
        auto* front = manager->FrontDialog();
        ASSERT_NE(front, nullptr);
        auto* dialog = front->GetComponent<UIDialogBase>();
        ASSERT_TRUE(driver.StepUntil(
            [dialog] {
                return dialog->GetMode() == UIDialogBase::Mode::Select &&
                    dialog->GetComponent<engine::Animator>()->IsInState(0, "Idle");
            },
            120));
        ASSERT_TRUE(driver.Tap("Test:DialogCanvas/" + front->Name() + "/ButtonOK"));
        ASSERT_TRUE(driver.StepUntil([h = engine::Handle<engine::SceneObject>(front)] { return !h; }, 600));
    }

    UIDialogManager* manager = nullptr;
};

TEST_F(CloudDialogsTest, EachRequestOpensADialogWithItsTextsAndClosesOnce)
{
    StartUi();
    const auto presenter = Trell::NewDialogManagerPresenter();
    struct Case {
        const char* what;
        cloud::DialogRequest request;
    };
    const std::vector<Case> cases = {
        {"a registered template",
         {"UIDialogNormalOK", "UI_OUTGAME_COMMON_CONFIRM_TITLE", "UI_DIALOG_SAMPLE_YN_MESSAGE", {"30000"}}},
        {"a template this scene lacks",
         {"UINetworkErrorOK", "", "UI_OUTGAME_COMMON_NETWORK_ERROR_CODE_TEXT", {"(EN004-0013)"}}},
    };
    for (const auto& c : cases) {
        int closes = 0;
        presenter->Show(c.request, [&closes] { ++closes; });
        ASSERT_NE(manager->FrontDialog(), nullptr) << c.what;
        const auto& params = manager->FrontDialog()->GetComponent<UIDialogBase>()->GetDialogParams();
        ASSERT_NE(params, nullptr) << c.what;
        EXPECT_EQ(params->m_MessageKey, c.request.messageKey) << c.what;
        EXPECT_EQ(params->m_TitleMesKey, c.request.titleKey) << c.what;
        EXPECT_EQ(params->m_MessageArgs, c.request.messageArgs) << c.what;
        EXPECT_EQ(closes, 0) << c.what << ": not before the player closes it";
        CloseFront();
        EXPECT_EQ(closes, 1) << c.what;
        driver.Step(30);
        EXPECT_EQ(closes, 1) << c.what;
    }
}

TEST_F(CloudDialogsTest, WithoutADialogStackTheCloseComesAtOnce)
{
    ASSERT_EQ(UIDialogManager::Instance(), nullptr);
    int closes = 0;
    Trell::NewDialogManagerPresenter()->Show({"UINetworkErrorOK", "", "UI_OUTGAME_COMMON_NETWORK_ERROR_TEXT", {}},
                                             [&closes] { ++closes; });
    EXPECT_EQ(closes, 1);
}

} // namespace
