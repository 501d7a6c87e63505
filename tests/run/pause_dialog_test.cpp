// The pause dialog: the item row of its extra parameters, its templates
// while it lives, and a dialog manager gone before it.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "run/ui_dialog_pause.h"
#include "ui/dialog_manager.h"
#include "ui/ui_templates.h"

namespace {

class PauseDialogTest : public ::testing::Test {
protected:
    PauseDialogTest()
    {
        eng.CreateScene("Run");
        RegisterPauseDialogTemplates(eng);
        eng.RegisterTemplate("TestIcon", [](engine::SceneObject&) {});
    }
    UIDialogPause* Make()
    {
        engine::SceneObject* root = engine::Instantiate("UIDialogPause");
        auto* dialog = root->GetComponent<UIDialogPause>();
        dialog->m_TestItemIcon = "TestIcon";
        return dialog;
    }
    engine::Engine eng;
};

TEST_F(PauseDialogTest, TheExtraItemRowShowsOneIconPerItemAndHidesWithoutItems)
{
    UIDialogPause* dialog = Make();
    engine::SceneObject* row = dialog->m_UseItemsTop.Get();
    ASSERT_NE(row, nullptr);
    const int before = row->GetTransform().ChildCount();
    dialog->SetParamsExtra({std::vector<int>{}});
    EXPECT_FALSE(row->ActiveSelf());
    dialog->SetParamsExtra({std::nullopt});
    EXPECT_FALSE(row->ActiveSelf());
    EXPECT_EQ(row->GetTransform().ChildCount(), before);
    dialog->SetParamsExtra({std::vector<int>{801003001, 803005001}});
    EXPECT_TRUE(row->ActiveSelf());
    EXPECT_EQ(row->GetTransform().ChildCount(), before + 2);
}

TEST_F(PauseDialogTest, ItsTemplatesAreRegisteredWhileItLivesAndAGoneManagerIsNoError)
{
    auto* managerObject = engine::CreateObject("DialogManager");
    auto* manager = managerObject->AddComponent<QX::ZLDialog::UIDialogManager>();
    UIDialogPause* dialog = Make();
    eng.Step();
    EXPECT_EQ(manager->TemplateCount("UIDialogPauseExit"), 1);
    engine::Destroy(&dialog->GetSceneObject());
    eng.Step();
    EXPECT_EQ(manager->TemplateCount("UIDialogPauseExit"), 0);
    // With the manager gone first, the dialog's end changes nothing.
    UIDialogPause* second = Make();
    eng.Step();
    engine::Destroy(managerObject);
    eng.Step();
    engine::Destroy(&second->GetSceneObject());
    eng.Step();
}

TEST_F(PauseDialogTest, ADialogTakesBackOnlyTheTemplatesItRegistered)
{
    // Made and started with no manager: it registered nothing. A manager
    // that came later holds another owner's registration, which the
    // dialog's end leaves alone; so does the end of one never started.
    UIDialogPause* unregistered = Make();
    eng.Step();
    auto* manager = engine::CreateObject("DialogManager")->AddComponent<QX::ZLDialog::UIDialogManager>();
    eng.Step();
    manager->AddTemplate("UIDialogPauseExit", "UIDialogPauseExit");
    engine::Destroy(&unregistered->GetSceneObject());
    eng.Step();
    EXPECT_EQ(manager->TemplateCount("UIDialogPauseExit"), 1);
    UIDialogPause* neverStarted = Make();
    engine::Destroy(&neverStarted->GetSceneObject());
    eng.Step();
    EXPECT_EQ(manager->TemplateCount("UIDialogPauseExit"), 1);
}

} // namespace
