// The dialog test: each button opens its dialog and closes the test dialog;
// the broken-save dialog's OK goes back to "Title"; the terms' closing marks
// them shown in the permission file. The effect preview: its arguments (a
// bad number keeps its default), the object placed under the named parent
// on the render-texture layer, the OK button only after the show time, and a
// failed load that still ends in OK.
#include <gtest/gtest.h>

#include <optional>

#include "app/cloud_dialogs.h"
#include "cloud/connection.h"
#include "core/scene_controller.h"
#include "debug/ui_dialog_debug_dialog_test.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/layers.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/save_folder.h"
#include "ui/dialog_manager.h"
#include "ui/template_parts.h"
#include "ui/ui_templates.h"

namespace {

using M = TrellSaveDataManager;
using QX::ZLDialog::UIDialogManager;

constexpr float kDialogTestDt = 1.0f / 60.0f;

class DebugDialogsTest : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    std::vector<std::string> created;
    engine::ListenerId createdListener = 0;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-debug-dialogs");
        engine::Time::SetTimeScale(1.0f);
        // A template made to fail stays so in static state, so it is cleared here and again in
        // TearDown.
        engine::catalogue::Templates::ResetForTesting();
        Start();
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterDebugDialogTestTemplates(eng);
        // Plain one-button stand-ins for the dialogs the test opens.
        const auto window = QX::ZLUI::DialogWindowController();
        for (const char* name : {"UIDialogMenuSettings", "UIDialogMaintenance", "UIDialogSaveDataBroken",
                                 "UIDialogInputBirthDay", "UIDialogLicenseAgreement"}) {
            // The builder runs later, when a dialog is opened, so it holds its own copy of the
            // window name and not a reference to a local of SetUp.
            eng.RegisterTemplate(name, [window](engine::SceneObject& root) {
                QX::ZLUI::parts::Window<QX::ZLDialog::UIDialogNormalOK>(root, window, {0, 300}, {600, 60});
            });
        }
        // The child gives the preview test something below the root on which to check the layer.
        eng.RegisterTemplate("EffectCube",
                             [](engine::SceneObject& root) { engine::CreateObject("Face", &root.GetTransform()); });
        eng.CreateScene("Main");
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        engine::CreateObject("SceneController")->AddComponent<QX::ZLScene::SceneController>();
        Frames(2);
        // The cloud's dialogs (the maintenance notice) through the dialog manager.
        Trell::ConnectDialogsToCloud();
        // The engine knows how to build these templates by now; the dialog manager needs its own
        // entry from dialog name to template name before it can open them.
        for (const char* name : {"UIDialogMenuSettings", "UIDialogMaintenance", "UIDialogSaveDataBroken",
                                 "UIDialogInputBirthDay", "UIDialogLicenseAgreement"}) {
            UIDialogManager::Instance()->AddTemplate(name, name);
        }
        // The listener may be handed a null object, which is recorded as an empty name.
        createdListener = UIDialogManager::dialogCreatedEvent.Add(
            [this](engine::SceneObject* o) { created.push_back(o != nullptr ? o->Name() : std::string()); });
    }
    void TearDown() override
    {
        // The event is static and the listener captures this fixture, so it must be removed before
        // the fixture goes.
        UIDialogManager::dialogCreatedEvent.Remove(createdListener);
        engine::catalogue::Templates::ResetForTesting();
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(kDialogTestDt);
        }
    }
    // Gives null when the manager creates no dialog or when the dialog lacks a T, so callers
    // assert on the result before using it. The arguments are in place before CreateDialog, since
    // the dialog may read them while it is being made.
    template <class T>
    T* Open(const std::string& name, std::vector<std::string> args = {})
    {
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = name;
        params->m_StringArgs = std::move(args);
        UIDialogManager::Instance()->AddTemplate(name, name);
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }
    // The front stand-in dialog, closed with OK.
    void CloseFrontWithOK()
    {
        auto* front = eng.FindObjectOfType<QX::ZLDialog::UIDialogNormalOK>(false);
        ASSERT_NE(front, nullptr);
        front->SelectDecide();
        Frames(60);
    }
};

TEST_F(DebugDialogsTest, EachButtonOpensItsDialogAndClosesTheTest)
{
    using Button = UIDialogDebugDialogTest::Button;
    struct Case {
        // A pointer to member lets the table name a button before there is a dialog; it is applied
        // to the new dialog in each round.
        Button UIDialogDebugDialogTest::*button;
        const char* opened;
    };
    for (const auto& c :
         {Case{&UIDialogDebugDialogTest::m_Button_MenuSettings, "UIDialogMenuSettings(Clone)"},
          Case{&UIDialogDebugDialogTest::m_Button_Maintenance, "UIDialogMaintenance(Clone)"},
          Case{&UIDialogDebugDialogTest::m_Button_SaveDataBroken, "UIDialogSaveDataBroken(Clone)"},
          Case{&UIDialogDebugDialogTest::m_Button_InputBirthDay, "UIDialogInputBirthDay(Clone)"},
          Case{&UIDialogDebugDialogTest::m_Button_LicenseAgreement, "UIDialogLicenseAgreement(Clone)"}}) {
        SCOPED_TRACE(c.opened);
        auto* d = Open<UIDialogDebugDialogTest>("UIDialogDebugDialogTest");
        ASSERT_NE(d, nullptr);
        // The handle turns false once its object is destroyed. The raw pointer would dangle by
        // then and could not be tested.
        engine::Handle<UIDialogDebugDialogTest> test(d);
        Frames(30);
        // Opening the test dialog was recorded too; without clearing, it would be the first name
        // in the list.
        created.clear();
        (d->*c.button)->onClicked.Invoke(nullptr, nullptr);
        Frames(60);
        ASSERT_FALSE(created.empty());
        EXPECT_EQ(created.front(), c.opened);
        EXPECT_FALSE(test) << "the test dialog closed";
        // The opened dialog is removed and a few frames pass, so that the next round starts with
        // none in front.
        if (engine::SceneObject* opened = eng.FindObject(c.opened)) {
            eng.Destroy(opened);
        }
        Frames(5);
    }
}

TEST_F(DebugDialogsTest, TheBrokenSavesOKReturnsToTheTitle)
{
    auto* d = Open<UIDialogDebugDialogTest>("UIDialogDebugDialogTest");
    ASSERT_NE(d, nullptr);
    Frames(30);
    d->OnClickSaveDataBroken();
    Frames(30);
    // Opening the notice must not change the scene by itself; that is left to its OK.
    EXPECT_FALSE(QX::ZLScene::SceneController::IsChangeScene());
    auto* broken = eng.FindObject("UIDialogSaveDataBroken(Clone)");
    ASSERT_NE(broken, nullptr);
    broken->GetComponent<QX::ZLDialog::UIDialogNormalOK>()->SelectDecide();
    bool changing = false;
    // The change begins some frames after OK, so it is polled for at most two seconds and the loop
    // ends at the first frame that reports it.
    for (int i = 0; i < 120 && !changing; ++i) {
        Frames(1);
        changing = QX::ZLScene::SceneController::IsChangeScene();
    }
    EXPECT_TRUE(changing);
}

TEST_F(DebugDialogsTest, ClosingTheTermsMarksThemShownInThePermissionFile)
{
    // The flag is saved as not shown first, so that the true found at the end can come from
    // nothing but the closing.
    M::SetShownPolicy(false);
    ASSERT_EQ(M::SavePermission(), M::DataError::NoError);
    auto* d = Open<UIDialogDebugDialogTest>("UIDialogDebugDialogTest");
    ASSERT_NE(d, nullptr);
    Frames(30);
    d->OnClickLicenseAgreement();
    Frames(30);
    // The values in memory are dropped and read again from the file, so the check sees what was
    // saved and not what was merely set.
    M::ResetForTesting();
    ASSERT_EQ(M::LoadPermission(), M::DataError::NoError);
    EXPECT_FALSE(M::ShownPolicy()) << "not before the terms close";
    CloseFrontWithOK();
    M::ResetForTesting();
    ASSERT_EQ(M::LoadPermission(), M::DataError::NoError);
    EXPECT_TRUE(M::ShownPolicy());
}

TEST_F(DebugDialogsTest, TheEffectPreviewPlacesTheObjectAndShowsOKAfterItsTime)
{
    // The arguments go by position: the template, x, y and z, the turn about y in degrees, the
    // scale and the name of the parent come first. The text in the place of y cannot be parsed, so
    // y stays 0 while the arguments after it are still read.
    auto* d = Open<UIDialogEventEffect>(
        "UIDialogEventEffect",
        {"EffectCube", "1.5", "not a number", "-2", "90", "2", "3DModelsTop", "Cue", "Sheet", "0"});
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->m_PosX, 1.5f);
    EXPECT_FLOAT_EQ(d->m_PosY, 0.0f) << "a bad number keeps its default";
    EXPECT_FLOAT_EQ(d->m_Scale, 2.0f);
    EXPECT_EQ(d->m_ShowEffectCue, "Cue");
    QX::ZLUI::TouchButton* ok = d->m_ButtonInfoOK.m_TouchButton.Get();
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->GetSceneObject().ActiveSelf());

    // The object is loaded over some frames, so the test waits for the mode, for at most 120
    // frames, and the assertion below catches a wait that ran out.
    for (int i = 0; i < 120 && d->GetSelectMode() != UIDialogEventEffect::SelectMode::ShowEffect; ++i) {
        Frames(1);
    }
    ASSERT_EQ(d->GetSelectMode(), UIDialogEventEffect::SelectMode::ShowEffect);
    engine::SceneObject* shown = d->Shown();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(&shown->GetTransform().Parent()->GetSceneObject(), d->m_3DModelsTop.Get());
    EXPECT_FLOAT_EQ(shown->GetTransform().LocalPosition().x, 1.5f);
    EXPECT_FLOAT_EQ(shown->GetTransform().LocalPosition().z, -2.0f);
    EXPECT_FLOAT_EQ(shown->GetTransform().LocalScale().y, 2.0f);
    EXPECT_NEAR(shown->GetTransform().LocalEulerAngles().y, 90.0f, 0.01f);
    // The layer is checked on the child, because setting it on the root alone would leave the
    // parts below on their old layer.
    EXPECT_EQ(shown->GetTransform().GetChild(0)->GetSceneObject().Layer(), engine::LayerMask::kRenderTextureLayer);
    EXPECT_FALSE(ok->GetSceneObject().ActiveSelf()) << "OK waits for the show time";

    // The show time is one second: 30 frames make 0.5 s and OK is still hidden; 40 more make about
    // 1.17 s and it is shown.
    Frames(30);
    EXPECT_FALSE(ok->GetSceneObject().ActiveSelf()) << "half a second of a second";
    Frames(40);
    EXPECT_TRUE(ok->GetSceneObject().ActiveSelf());
    EXPECT_EQ(d->GetSelectMode(), UIDialogEventEffect::SelectMode::Wait);
}

// The failure is set before the dialog opens, since the load starts from there. With just the
// template name given, the other arguments are absent and the preview must still run through.
TEST_F(DebugDialogsTest, AFailedLoadShowsNoObjectButStillEndsInOK)
{
    engine::catalogue::Templates::FailTemplate("EffectCube");
    auto* d = Open<UIDialogEventEffect>("UIDialogEventEffect", {"EffectCube"});
    ASSERT_NE(d, nullptr);
    engine::Handle<UIDialogEventEffect> effect(d);
    // The limit of 200 frames makes a preview that never reaches Wait fail the test and not hang
    // it.
    for (int i = 0; i < 200 && d->GetSelectMode() != UIDialogEventEffect::SelectMode::Wait; ++i) {
        Frames(1);
    }
    EXPECT_EQ(d->GetSelectMode(), UIDialogEventEffect::SelectMode::Wait);
    EXPECT_EQ(d->Shown(), nullptr);
    EXPECT_EQ(d->m_3DModelsTop->GetTransform().ChildCount(), 0);
    // With no object to show, OK is the way out of the preview, so it has to close the dialog here
    // too; the handle made above tells that it did.
    d->SelectDecide();
    Frames(60);
    EXPECT_FALSE(effect) << "OK closes the preview";
}

} // namespace
