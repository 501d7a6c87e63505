// The start-up road's dialogs built by code: the terms dialog's OK only once
// both switches are on (and again off when one is turned off), and the link
// buttons of the terms, broken-save and maintenance dialogs opening their
// pages in the browser stand-in while the dialog stays; OK closes each.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/title_dialogs.h"
#include "app/trell_application.h"
#include "cloud/connection.h"
#include "platform/animation/animator.h"
#include "save/trell_save_data_manager.h"
#include "tests/support/save_folder.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/dialog_base.h"
#include "ui/dialog_manager.h"
#include "ui/ui_templates.h"

namespace {

using QX::ZLDialog::UIDialogBase;
using QX::ZLDialog::UIDialogManager;
using QX::ZLUI::TouchButtonAction;

// Open sets name, dialog and closed together, and Tap, Closed and OKState read them, so the
// helpers work on one dialog at a time and need an Open first.
class TitleDialogTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        folder.emplace("vesk-title-dialogs");
        // These statics outlive a fixture, so they are reset here and again in TearDown. Otherwise
        // the state of one test would reach the next.
        Connection::ResetForTesting();
        TrellApplication::ResetForTesting();
        std::string error;
        ASSERT_TRUE(Connection::LoadWebSites(std::string(VESK_ASSETS_DIR) + "/settings/web_sites.json", error))
            << error;
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        engine::catalogue::Catalogue::LoadIndex("catalogue_ui.json");
        QX::ZLUI::RegisterUiTemplates(eng);
        RegisterTitleDialogTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        engine::CreateObject("TrellApplication")->AddComponent<TrellApplication>();
        eng.StepFrames(3);
        engine::SceneObject* adder = engine::CreateObject("Dialogs");
        // The object stays inactive while the list is filled, so that the three names are already
        // there when SetActive(true) activates the component.
        adder->SetActive(false);
        adder->AddComponent<QX::ZLDialog::DialogAutoAdder>()->m_AddTemplates = {
            "UIDialogLicenseAgreement", "UIDialogSaveDataBroken", "UIDialogMaintenance"};
        adder->SetActive(true);
        eng.StepFrames(1);
    }
    void TearDown() override
    {
        TrellApplication::ResetForTesting();
        Connection::ResetForTesting();
        folder.reset();
    }

    // Opens the dialog and waits until it takes input.
    void Open(const std::string& name)
    {
        // Kept for Tap, which builds the scene path from it: "UIDialogMaintenance" with "ButtonOK"
        // gives "Test:DialogCanvas/UIDialogMaintenance(Clone)/ButtonOK".
        this->name = name;
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = name;
        // Open does not clear closed. A test that opens a second dialog must reset it first, or
        // Closed would be true at once from the earlier result.
        params->m_ClosedCallback = [this](UIDialogManager::ResultType r) { closed = r; };
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        ASSERT_NE(o, nullptr) << name;
        dialog = o->GetComponent<UIDialogBase>();
        // Both conditions must hold in the same frame, within 300 frames: the dialog's mode is
        // Select and its animator has reached Idle.
        ASSERT_TRUE(driver.StepUntil(
            [this] {
                return dialog->GetMode() == UIDialogBase::Mode::Select &&
                    dialog->GetComponent<engine::Animator>()->IsInState(0, "Idle");
            },
            300));
    }
    void Tap(const std::string& child)
    {
        // A finger on the element's point, whether or not the element takes
        // it (a button that is off lets the touch reach what is behind it).
        engine::SceneObject* o = driver.Find("Test:DialogCanvas/" + name + "(Clone)/" + child);
        ASSERT_NE(o, nullptr) << child;
        // Press and release fall in separate frames, and the five frames after them let the tap
        // take effect before the caller checks.
        driver.TouchDown(0, engine::ui::ScreenCenterOf(*o));
        driver.Step();
        driver.TouchUp(0);
        driver.Step();
        eng.StepFrames(5);
    }
    // Returns as soon as the callback has stored a result. A check that the dialog stays open uses
    // up all its frames, so those callers pass a smaller count.
    bool Closed(int frames = 120)
    {
        return driver.StepUntil([this] { return closed.has_value(); }, frames);
    }
    // Only for an open terms dialog, since the OK button is reached through
    // UIDialogLicenseAgreement.
    TouchButtonAction::State OKState() const
    {
        auto* terms = dialog->GetComponent<UIDialogLicenseAgreement>();
        return terms->m_ButtonInfoOK.m_TouchButton->GetSceneObject().GetComponent<TouchButtonAction>()->GetState();
    }

    std::optional<vesktest::SaveFolder> folder;
    std::string name;
    // Borrowed from the scene object that CreateDialog returned, and replaced by each Open.
    UIDialogBase* dialog = nullptr;
    std::optional<UIDialogManager::ResultType> closed;
};

TEST_F(TitleDialogTest, TheTermsCloseOnlyWithBothSwitchesOn)
{
    Open("UIDialogLicenseAgreement");
    using S = TouchButtonAction::State;
    EXPECT_EQ(OKState(), S::Disable);
    // Each step: the switch tapped (none for ""), the OK state after it, and
    // whether OK then closes the dialog.
    const struct {
        const char* toggle;
        S ok;
    } steps[] = {
        {"", S::Disable},           {"ToggleEULA", S::Disable}, {"TogglePrivacyPolicy", S::Idle},
        {"ToggleEULA", S::Disable}, // turned off again
        {"ToggleEULA", S::Idle},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.toggle);
        if (*step.toggle) {
            Tap(step.toggle);
        }
        EXPECT_EQ(OKState(), step.ok);
        // The dialog's own rule and the button's state must agree at each step, not just one of
        // them.
        EXPECT_EQ(dialog->GetComponent<UIDialogLicenseAgreement>()->CheckToggles(), step.ok == S::Idle);
        // OK is tapped only where it must be refused. At the third step it is enabled, and a tap
        // would close the dialog that the last two steps still need.
        if (step.ok == S::Disable) {
            Tap("ButtonOK");
            EXPECT_FALSE(Closed(30)) << "a disabled OK closed the terms";
        }
    }
    // The last step left both switches on, so this same tap is now accepted.
    Tap("ButtonOK");
    ASSERT_TRUE(Closed());
    EXPECT_EQ(*closed, UIDialogManager::ResultType::OK);
    EXPECT_TRUE(TrellApplication::OpenedUrls().empty());
}

TEST_F(TitleDialogTest, TheLinkButtonsOpenTheirPagesAndTheDialogStays)
{
    const struct {
        const char* dialog;
        const char* button;
        const char* url; // "" opens nothing
        bool support;    // the support form with the player's details
    } cases[] = {
        {"UIDialogLicenseAgreement", "ButtonEULA", "https://publisher.vesk-run.example/agree/", false},
        {"UIDialogLicenseAgreement", "ButtonPrivacyPolicy", "https://publisher.vesk-run.example/policy/", false},
        {"UIDialogSaveDataBroken", "ButtonSupport", "", true},
        {"UIDialogSaveDataBroken", "ButtonFAQ", "", false},
        {"UIDialogMaintenance", "ButtonOfficialSite", "https://vesk-run.example/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.button);
        // Empties the list of opened pages, so that the size checks below count this case's tap
        // alone.
        TrellApplication::ResetForTesting();
        closed.reset();
        Open(c.dialog);
        Tap(c.button);
        const auto& opened = TrellApplication::OpenedUrls();
        // Tested before url, so the support row's url is not looked at.
        if (c.support) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], TrellApplication::MakeQuestionURL());
            // The comparison above has MakeQuestionURL on one side, so it would still pass if that
            // function left out the player number. This line checks for it separately.
            EXPECT_NE(opened[0].find("?player_id="), std::string::npos) << opened[0];
        } else if (*c.url) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], c.url);
        } else {
            EXPECT_TRUE(opened.empty());
        }
        EXPECT_FALSE(Closed(20));
        // The terms dialog refuses OK until both switches are on; the other two take it directly.
        if (std::string(c.dialog) == "UIDialogLicenseAgreement") {
            Tap("ToggleEULA");
            Tap("TogglePrivacyPolicy");
        }
        Tap("ButtonOK");
        ASSERT_TRUE(Closed());
        EXPECT_EQ(*closed, UIDialogManager::ResultType::OK);
        // The first two cases open the same dialog under the same path, so the closed one gets ten
        // frames to go before Tap looks that path up again.
        eng.StepFrames(10);
    }
}

} // namespace
