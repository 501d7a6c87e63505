// The start-up permission sequence against the device stand-in: when it is
// due at all, the storage permission by API level, the terms once, storage
// and camera insisted on, location asked once ever (stored before the
// prompt), the explanation dialogs and their answers, the close-the-app
// choice, and the request awaited (a slow answer is not a refusal).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/boot.h"
#include "app/permission_sequence.h"
#include "device/permission_manager.h"
#include "platform/animation/animator.h"
#include "platform/device/permission_prompts.h"
#include "save/trell_save_data_manager.h"
#include "tests/support/save_folder.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/dialog_base.h"
#include "ui/dialog_manager.h"
#include "ui/ui_templates.h"

namespace {

using device::Permission;
using device::PermissionPrompts;
using device::PromptAnswer;
using M = TrellSaveDataManager;
using QX::ZLDialog::UIDialogBase;
using QX::ZLDialog::UIDialogManager;

// Plays the start-up permission sequence through its dialogs while PermissionPrompts, all static
// state, stands in for the device. A test sets the saved flags and grants it wants as its starting
// state, calls Start, then alternates AwaitDialog, Press and Answer until Done. The static grants,
// prompt history and quit flag outlive a test, so both SetUp and TearDown put them back.
class PermissionTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        folder.emplace("vesk-permission");
        PermissionPrompts::ResetForTesting();
        PermissionPrompts::SetAvailable(true);
        // At level 33 the storage permission is READ_MEDIA_IMAGES, which the grants and answers in
        // the tests below rely on.
        PermissionPrompts::SetSdkInt(33);
        Boot::SetApplicationQuit(false);
    }
    void TearDown() override
    {
        // The test that presses ButtonNo leaves this flag true; without the reset it would carry
        // over to the next test.
        Boot::SetApplicationQuit(false);
        PermissionPrompts::ResetForTesting();
        folder.reset();
    }

    // The dialog stack with the sequence's dialogs, and the sequence.
    void StartUi()
    {
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        engine::catalogue::Catalogue::LoadIndex("catalogue_ui.json");
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterPermissionTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        engine::CreateObject("PermissionManager")->AddComponent<PermissionManager>();
        eng.StepFrames(3);
        // As the logo scene holds it: the dialog stack is up first.
        engine::SceneObject* adder = engine::CreateObject("Dialogs");
        // Inactive while the component is added, so that its template list is filled before
        // SetActive(true) brings it to life.
        adder->SetActive(false);
        adder->AddComponent<QX::ZLDialog::DialogAutoAdder>()->m_AddTemplates = {
            "UIDialogLicenseAgreement", "UIDialogTrellPermissionOK", "UIDialogTrellPermissionYN"};
        adder->SetActive(true);
        sequence = engine::CreateObject("Permission")->AddComponent<PermissionSequence>();
        eng.StepFrames(1);
    }
    // Flags and grants must be set before this call, since the sequence starts running here.
    void Start()
    {
        StartUi();
        sequence->StartPrermissions();
    }
    // The template of the front dialog once it is up, "" when none comes.
    std::string AwaitDialog()
    {
        auto* manager = UIDialogManager::Instance();
        // The result of the wait is dropped on purpose: after 300 frames without a dialog the
        // empty name returned below fails the caller's comparison. Callers that ignore the name
        // are caught by the null check in Press.
        driver.StepUntil([manager] { return manager->FrontDialog() != nullptr; }, 300);
        auto* front = manager->FrontDialog();
        return front ? front->Name() : std::string();
    }
    // Presses a button of the front dialog and steps until it is gone.
    void Press(const std::string& button)
    {
        auto* front = UIDialogManager::Instance()->FrontDialog();
        ASSERT_NE(front, nullptr) << "no dialog to press " << button << " on";
        auto* dialog = front->GetComponent<UIDialogBase>();
        // The tap waits for both conditions: the dialog takes a selection and its animator has
        // settled in Idle.
        ASSERT_TRUE(driver.StepUntil(
            [dialog] {
                return dialog->GetMode() == UIDialogBase::Mode::Select &&
                    dialog->GetComponent<engine::Animator>()->IsInState(0, "Idle");
            },
            300));
        // The object's name carries the clone suffix, so the path reads for example
        // "Test:DialogCanvas/UIDialogLicenseAgreement(Clone)/ButtonOK".
        ASSERT_TRUE(driver.Tap("Test:DialogCanvas/" + front->Name() + "/" + button));
        // The handle turns false once the object is destroyed, which a raw pointer could not tell.
        // Waiting for that keeps the next AwaitDialog from returning the dialog just pressed.
        ASSERT_TRUE(driver.StepUntil([h = engine::Handle<engine::SceneObject>(front)] { return !h; }, 600));
    }
    // Waits for the system prompt of `p` and answers it.
    void Answer(Permission p, PromptAnswer answer)
    {
        // Pending is an optional, so neither "no prompt" nor a prompt for another permission
        // equals `p`; both run into the 600-frame limit and fail.
        ASSERT_TRUE(driver.StepUntil([p] { return PermissionPrompts::Pending() == p; }, 600))
            << "no prompt for " << device::ToString(p);
        ASSERT_TRUE(PermissionPrompts::Answer(answer));
    }
    int Asked(Permission p) const
    {
        // Only history lines that equal this text exactly are counted, over the time since the
        // last reset. A denial followed by a second request gives 2.
        const std::string line = std::string(device::ToString(p)) + " asked";
        const auto& h = PermissionPrompts::History();
        return static_cast<int>(std::count(h.begin(), h.end(), line));
    }
    bool Done(int frames = 600)
    {
        // False means that the frames ran out before the sequence finished.
        return driver.StepUntil([this] { return sequence->IsDone(); }, frames);
    }

    std::optional<vesktest::SaveFolder> folder;
    // Not owned: the component belongs to its scene object. Null until StartUi has run, so tests
    // that skip StartUi must not use it.
    PermissionSequence* sequence = nullptr;
};

TEST_F(PermissionTest, TheStoragePermissionFollowsTheApiLevel)
{
    struct Case {
        int sdk;
        Permission expected;
    };
    // 32 and 33 are the two sides of the switch; -1 and 0 fall on the lower side and so take the
    // older permission.
    for (const Case& c : {Case{-1, Permission::WRITE_EXTERNAL_STORAGE}, Case{0, Permission::WRITE_EXTERNAL_STORAGE},
                          Case{32, Permission::WRITE_EXTERNAL_STORAGE}, Case{33, Permission::READ_MEDIA_IMAGES},
                          Case{34, Permission::READ_MEDIA_IMAGES}}) {
        PermissionPrompts::SetSdkInt(c.sdk);
        EXPECT_EQ(static_cast<int>(PermissionSequence::StoragePermission()), static_cast<int>(c.expected))
            << "API level " << c.sdk;
    }
}

TEST_F(PermissionTest, TheSequenceIsDueWhileTheTermsOrAPermissionOfTheListAreOutstanding)
{
    engine::CreateObject("PermissionManager")->AddComponent<PermissionManager>();
    struct Case {
        const char* what;
        bool policyShown;
        bool gpsShown;
        std::vector<Permission> granted;
        bool due;
    };
    const Permission media = Permission::READ_MEDIA_IMAGES; // API level 33
    // Due means: terms not shown, storage or camera not granted, or location neither granted nor
    // asked before. The second row has gpsShown false and is still not due, because location is
    // granted. The last two rows differ only in gpsShown, which alone turns the answer from false
    // to true.
    const std::vector<Case> cases = {
        {"terms never agreed, all granted",
         false,
         true,
         {media, Permission::CAMERA, Permission::ACCESS_FINE_LOCATION},
         true},
        {"all granted and shown", true, false, {media, Permission::CAMERA, Permission::ACCESS_FINE_LOCATION}, false},
        {"camera missing", true, true, {media}, true},
        {"the other storage permission does not count",
         true,
         true,
         {Permission::WRITE_EXTERNAL_STORAGE, Permission::CAMERA},
         true},
        {"location refused but asked once", true, true, {media, Permission::CAMERA}, false},
        {"location never asked", true, false, {media, Permission::CAMERA}, true},
    };
    for (const Case& c : cases) {
        // Drops the grants of the previous row, which would otherwise add up, and then repeats the
        // device setup of SetUp. The two saved flags need no reset because each row writes both.
        PermissionPrompts::ResetForTesting();
        PermissionPrompts::SetAvailable(true);
        PermissionPrompts::SetSdkInt(33);
        for (Permission p : c.granted) {
            PermissionPrompts::SetGranted(p, true);
        }
        M::SetShownPolicy(c.policyShown);
        M::SetShownGPS(c.gpsShown);
        EXPECT_EQ(PermissionSequence::NeedsPermissions(), c.due) << c.what;
    }
}

TEST_F(PermissionTest, AFreshInstallAgreesToTheTermsGrantsStorageAndCameraAndIsAskedForLocationOnce)
{
    Start();
    EXPECT_FALSE(sequence->IsDone());
    EXPECT_EQ(AwaitDialog(), "UIDialogLicenseAgreement(Clone)");
    Press("ButtonOK");
    EXPECT_TRUE(M::ShownPolicy());
    for (Permission p : {Permission::READ_MEDIA_IMAGES, Permission::CAMERA}) {
        // The first attempt explains before the system prompt.
        EXPECT_EQ(AwaitDialog(), "UIDialogTrellPermissionOK(Clone)") << device::ToString(p);
        EXPECT_FALSE(PermissionPrompts::Pending().has_value()) << "the prompt waits for the explanation";
        Press("ButtonOK");
        Answer(p, PromptAnswer::Grant);
    }
    // The third explanation belongs to location, the last permission in the order storage, camera,
    // location.
    EXPECT_EQ(AwaitDialog(), "UIDialogTrellPermissionOK(Clone)");
    Press("ButtonOK");
    // Stored before the prompt: a kill during it does not ask again.
    ASSERT_TRUE(driver.StepUntil([] { return PermissionPrompts::Pending().has_value(); }, 300));
    // Checked while the prompt is still unanswered, which is what proves the order of storing and
    // asking.
    EXPECT_TRUE(M::ShownGPS());
    Answer(Permission::ACCESS_FINE_LOCATION, PromptAnswer::Deny);
    ASSERT_TRUE(Done());
    EXPECT_EQ(UIDialogManager::Instance()->FrontDialog(), nullptr) << "a refused location asks nothing more";
    // Both flags are in the permission file.
    M::ResetForTesting();
    // The reset came first, so the values checked below come from the file and not from memory.
    ASSERT_EQ(M::LoadPermission(), M::DataError::NoError);
    EXPECT_TRUE(M::ShownPolicy());
    EXPECT_TRUE(M::ShownGPS());
    // Location is still refused here; the stored flag is what keeps the next start from being due.
    EXPECT_FALSE(PermissionSequence::NeedsPermissions());
}

TEST_F(PermissionTest, WithTheTermsAgreedAndAllGrantedOnlyWhatIsMissingIsAsked)
{
    M::SetShownPolicy(true);
    M::SetShownGPS(true);
    PermissionPrompts::SetGranted(Permission::READ_MEDIA_IMAGES, true);
    Start();
    // The explanations share one template, so the name alone does not tell which permission is
    // meant; the Answer for CAMERA below does.
    EXPECT_EQ(AwaitDialog(), "UIDialogTrellPermissionOK(Clone)") << "straight to the camera";
    Press("ButtonOK");
    Answer(Permission::CAMERA, PromptAnswer::Grant);
    ASSERT_TRUE(Done());
    EXPECT_EQ(Asked(Permission::READ_MEDIA_IMAGES), 0);
    EXPECT_EQ(Asked(Permission::ACCESS_FINE_LOCATION), 0) << "location was asked on an earlier start";
}

TEST_F(PermissionTest, TheRequestIsAwaitedSoASlowAnswerIsNotARefusal)
{
    M::SetShownPolicy(true);
    M::SetShownGPS(true);
    // With the camera granted and location already asked, storage is the one permission left to
    // request.
    PermissionPrompts::SetGranted(Permission::CAMERA, true);
    Start();
    AwaitDialog();
    Press("ButtonOK");
    ASSERT_TRUE(driver.StepUntil([] { return PermissionPrompts::Pending().has_value(); }, 300));
    // The player reads the system prompt for three seconds.
    eng.StepFrames(180);
    // Taking the open prompt for a refusal would have brought up the Yes/No dialog within these
    // 180 frames.
    EXPECT_EQ(UIDialogManager::Instance()->FrontDialog(), nullptr) << "no dialog while the prompt is open";
    EXPECT_FALSE(sequence->IsDone());
    ASSERT_TRUE(PermissionPrompts::Answer(PromptAnswer::Grant));
    ASSERT_TRUE(Done());
    // One request spans the whole wait; a repeated one would make this 2.
    EXPECT_EQ(Asked(Permission::READ_MEDIA_IMAGES), 1);
}

TEST_F(PermissionTest, ARefusalIsExplainedAndAskedAgainUntilGranted)
{
    M::SetShownPolicy(true);
    M::SetShownGPS(true);
    PermissionPrompts::SetGranted(Permission::CAMERA, true);
    Start();
    AwaitDialog();
    Press("ButtonOK");
    Answer(Permission::READ_MEDIA_IMAGES, PromptAnswer::Deny);
    // The rationale: OK asks again.
    EXPECT_EQ(AwaitDialog(), "UIDialogTrellPermissionYN(Clone)");
    Press("ButtonYes");
    Answer(Permission::READ_MEDIA_IMAGES, PromptAnswer::Grant);
    ASSERT_TRUE(Done());
    // The denied request and the granted one after ButtonYes.
    EXPECT_EQ(Asked(Permission::READ_MEDIA_IMAGES), 2);
    EXPECT_FALSE(Boot::IsApplicationQuit());
}

TEST_F(PermissionTest, NeverAskAgainOffersTheSettingsPageAndTheNextAttemptFindsItGranted)
{
    M::SetShownPolicy(true);
    M::SetShownGPS(true);
    PermissionPrompts::SetGranted(Permission::READ_MEDIA_IMAGES, true);
    Start();
    AwaitDialog();
    Press("ButtonOK");
    // Brings up the same template as a plain denial, but here ButtonYes opens the settings page
    // instead of asking again.
    Answer(Permission::CAMERA, PromptAnswer::DenyForever);
    EXPECT_EQ(AwaitDialog(), "UIDialogTrellPermissionYN(Clone)");
    Press("ButtonYes");
    EXPECT_EQ(PermissionPrompts::SettingsOpened(), 1);
    // The player grants it on the settings page.
    PermissionPrompts::SetGranted(Permission::CAMERA, true);
    ASSERT_TRUE(Done(300));
    // Still the one request that was denied: the grant came from the settings page, so no second
    // prompt was needed.
    EXPECT_EQ(Asked(Permission::CAMERA), 1);
}

TEST_F(PermissionTest, ClosingTheAppInTheRationaleSetsTheQuitFlagAndSkipsTheRequest)
{
    M::SetShownPolicy(true);
    M::SetShownGPS(true);
    PermissionPrompts::SetGranted(Permission::READ_MEDIA_IMAGES, true);
    Start();
    AwaitDialog();
    Press("ButtonOK");
    Answer(Permission::CAMERA, PromptAnswer::Deny);
    EXPECT_EQ(AwaitDialog(), "UIDialogTrellPermissionYN(Clone)");
    Press("ButtonNo");
    EXPECT_TRUE(Boot::IsApplicationQuit());
    // Gives the sequence 90 frames in which a further request would show up in the history; the
    // count below stays at the one already denied.
    eng.StepFrames(90);
    EXPECT_EQ(Asked(Permission::CAMERA), 1) << "no request after the player chose to close";
}

} // namespace
