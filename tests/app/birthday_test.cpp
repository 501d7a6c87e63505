// The birthday input: which picked dates may be confirmed, the value that is
// written, and the two dialogs over them (input, confirmation, the write).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/ui_dialog_birthday.h"
#include "platform/animation/animator.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/scene_object.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "tests/ui/ui_test_fixture.h"
#include "ui/dialog_manager.h"
#include "ui/touch_button.h"
#include "ui/ui_templates.h"

namespace {

// Checks the date rules by direct calls, then drives the real dialogs with taps, step by step,
// against the test cloud. The fixture opens the input dialog with today pinned to 2024/03/15, so
// future and past never depend on the clock. From there a dialog test picks a date, taps OK, takes
// the dialog that came up in front and answers it. Outcomes are read in three places: the input
// dialog's select mode, the list of close results, and the stored status document.
TEST(Birthday, OnlyRealDatesUpToTodayMayBeConfirmed)
{
    using birthday::Check;
    struct Case {
        const char* shown;
        Check expected;
    };
    // Today is 2024/03/15.
    const std::vector<Case> cases = {
        {"2000/01/31", Check::Good},    {"2024/03/15", Check::Good}, // today
        {"2024/03/16", Check::Future},                               // tomorrow
        {"2025/01/01", Check::Future},  {"2024/02/29", Check::Good}, // a leap year
        {"2023/02/29", Check::Invalid},                              // not one
        {"1900/02/29", Check::Invalid},                              // a century that is not a leap year
        {"2000/02/29", Check::Good},                                 // one that is
        {"2001/02/30", Check::Invalid}, {"2001/04/31", Check::Invalid}, {"2001/13/01", Check::Invalid},
        {"2001/00/10", Check::Invalid}, {"2001/01/00", Check::Invalid}, {"", Check::Invalid}, // a part still "-"
        {"2001/1/01", Check::Invalid},  {"2001-01-01", Check::Invalid}, {"20a1/01/01", Check::Invalid},
    };
    // Today goes in as plain arguments, so the table gives the same results on whatever day it
    // runs.
    for (const auto& c : cases) {
        EXPECT_EQ(birthday::CheckDate(c.shown, 2024, 3, 15), c.expected) << c.shown;
    }
}

TEST(Birthday, TheValueIsTheStoredFormAsYearMonthDay)
{
    // The stored form has no slashes, unlike the text CheckDate takes, and reads as one decimal
    // number: 2000 * 10000 + 2 * 100 + 29 = 20000229. Month and day need their leading zeros: the
    // seven digits of "1999015" give no value.
    EXPECT_EQ(birthday::Value("20000229"), 20000229);
    EXPECT_EQ(birthday::Value("19990105"), 19990105);
    EXPECT_FALSE(birthday::Value("").has_value());
    EXPECT_FALSE(birthday::Value("1999015").has_value());
    EXPECT_FALSE(birthday::Value("1999-1-05").has_value());
    int failures = 0;
    // Starts as true so that the final false can only come from the failure callback having run
    // with a null response.
    bool withResponse = true;
    birthday::SendBirthData(
        "not a date", [](const ConnectionResponse*) { ADD_FAILURE() << "nothing is written"; },
        [&](const ConnectionResponse* r) {
            ++failures;
            withResponse = r != nullptr;
        });
    // No frame is stepped between the call and this check, so a malformed date has to be reported
    // before SendBirthData returns.
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(withResponse);
}

} // namespace

// ---- the dialogs over the rules ---------------------------------------------------------------

namespace {

using QX::ZLDialog::UIDialogBase;
using QX::ZLDialog::UIDialogManager;
using ButtonState = QX::ZLUI::TouchButtonAction::State;

class BirthdayDialogTest : public uitest::UiTest {
protected:
    // Optional, so that the folder is created in SetUp and released at a chosen point in TearDown.
    std::optional<vesktest::SaveFolder> folder;
    // One entry per close callback: empty means the dialog has not closed, and a second close
    // would show as an extra entry.
    std::vector<UIDialogManager::ResultType> closed;
    UIDialogInputBirthDay* input = nullptr;

    void SetUp() override
    {
        folder.emplace("vesk-birthday");
        vesktest::ResetCloud();
        engine::catalogue::Catalogue::SetRoot(VESK_ASSETS_DIR);
        engine::catalogue::Catalogue::LoadIndex("catalogue_ui.json");
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        RegisterBirthdayTemplates(eng);
        // A static hook shared by the whole program, set before the dialog exists and cleared in
        // TearDown so that the pinned date does not leak into other tests.
        UIDialogInputBirthDay::Today = [] { return std::make_tuple(2024, 3, 15); };
        eng.StepFrames(3);
        auto params = std::make_shared<UIDialogManager::DialogParams>();
        params->m_DialogTemplateName = "UIDialogInputBirthDay";
        params->m_ClosedCallback = [this](UIDialogManager::ResultType r) { closed.push_back(r); };
        UIDialogManager::Instance()->AddTemplate("UIDialogInputBirthDay", "UIDialogInputBirthDay");
        engine::SceneObject* o = UIDialogManager::Instance()->CreateDialog(params);
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use
        // input without a null check.
        ASSERT_NE(o, nullptr);
        input = o->GetComponent<UIDialogInputBirthDay>();
        ASSERT_NE(input, nullptr);
        WaitSelectable(*input);
    }
    void TearDown() override
    {
        UIDialogInputBirthDay::Today = nullptr;
        Connection::ResetForTesting();
        folder.reset();
    }
    // Waits for both the Select mode and the animator's Idle state, since either alone may come
    // first. A failed ASSERT in this helper returns only from the helper; the caller carries on
    // with the test already marked as failed.
    void WaitSelectable(UIDialogBase& d)
    {
        ASSERT_TRUE(driver.StepUntil(
            [&d] {
                return d.GetMode() == UIDialogBase::Mode::Select &&
                    d.GetComponent<engine::Animator>()->IsInState(0, "Idle");
            },
            240));
        driver.Step(2);
    }
    // The front dialog, once it takes input.
    UIDialogBase* Front()
    {
        // Accepts whichever dialog is in front first, so a test that needs a particular one checks
        // its name or component. If none appears within the limit the result is null, which
        // callers assert on.
        engine::SceneObject* front = nullptr;
        driver.StepUntil(
            [&front] {
                front = UIDialogManager::Instance()->FrontDialog();
                return front != nullptr;
            },
            60);
        UIDialogBase* d = front ? front->GetComponent<UIDialogBase>() : nullptr;
        if (d != nullptr) {
            WaitSelectable(*d);
        }
        return d;
    }
    void Pick(int year, int month, int day)
    {
        auto& b = *input->m_DialogWidgetBirthDate;
        const std::pair<QX::ZLDialog::DialogWidgetDropdown*, int> parts[] = {
            {b.m_DropdownYear.Get(), year}, {b.m_DropdownMonth.Get(), month}, {b.m_DropdownDay.Get(), day}};
        for (const auto& [dropdown, number] : parts) {
            // 0 stands for the placeholder, the last option.
            const int index = number == 0
                ? -1
                : QX::ZLDialog::DialogWidgetBirthDate::SearchIndexFromDropdown(dropdown, std::to_string(number));
            // A number missing from the dropdown also ends on the last option. With Pick(2001, 2,
            // 0) the day's index is -1, so it falls back to the placeholder.
            dropdown->SetValue(index >= 0 ? index : dropdown->OptionCount() - 1);
        }
        driver.Step(2);
    }
    void TapIn(const UIDialogBase& d, const char* button)
    {
        // The path uses the scene object's own name, including the "(Clone)" suffix, so the tap
        // goes to the given dialog's button.
        ASSERT_TRUE(driver.Tap("Test:DialogCanvas/" + d.GetSceneObject().Name() + "/" + button)) << button;
        driver.Step(2);
    }
    // Only the look: a tap on OK in the Disable state still goes through and brings up the notice,
    // as the unpicked case below relies on.
    ButtonState OkLook() const { return input->m_ButtonInfoOK.m_TouchButton->GetTouchButtonAction()->GetState(); }
    static bool Written(int value)
    {
        const auto& doc = vesktest::StatusDocument();
        // The key is tested first because at() throws on a missing one; a document without a
        // birthday counts as not written.
        return doc.contains("birthday") && doc.at("birthday") == value;
    }
};

TEST_F(BirthdayDialogTest, ItOpensOnThePlaceholdersAndOkLooksDisabledUntilAllThreeArePicked)
{
    const auto [y, m, d] = input->m_DialogWidgetBirthDate->GetDateYMD();
    EXPECT_EQ(y, "-");
    EXPECT_EQ(m, "-");
    EXPECT_EQ(d, "-");
    EXPECT_EQ(OkLook(), ButtonState::Disable);
    EXPECT_EQ(input->GetSelectMode(), UIDialogInputBirthDay::SelectMode::Normal);
    Pick(2001, 2, 3);
    EXPECT_EQ(OkLook(), ButtonState::Idle);
    // Taking one part back must disable the button again, so the state follows the current picks
    // and does not stay on once reached.
    Pick(2001, 2, 0);
    EXPECT_EQ(OkLook(), ButtonState::Disable);
}

// A date that may not be confirmed gets the notice, and closing it lets the
// player choose again; nothing is written and the dialog stays.
TEST_F(BirthdayDialogTest, ARefusedDateShowsTheNoticeAndReturnsToThePickers)
{
    struct Case {
        int y, m, d;
        const char* what;
    };
    // All rounds share one dialog, so each must bring it back to Normal before the next pick.
    for (const Case& c :
         {Case{2023, 2, 29, "no such day"}, Case{2024, 3, 16, "tomorrow"}, Case{2001, 2, 0, "a part unpicked"}}) {
        Pick(c.y, c.m, c.d);
        TapIn(*input, "ButtonOK");
        UIDialogBase* notice = Front();
        ASSERT_NE(notice, nullptr) << c.what;
        EXPECT_EQ(notice->GetSceneObject().Name(), "UIDialogTrellNormalOK(Clone)") << c.what;
        EXPECT_EQ(notice->GetDialogParams()->m_MessageKey, "UI_OUTGAME_DATE_OF_BIRTH_INVALID") << c.what;
        EXPECT_EQ(input->GetSelectMode(), UIDialogInputBirthDay::SelectMode::ShowOther) << c.what;
        TapIn(*notice, "ButtonOK");
        ASSERT_TRUE(
            driver.StepUntil([&] { return input->GetSelectMode() == UIDialogInputBirthDay::SelectMode::Normal; }, 240))
            << c.what;
        EXPECT_TRUE(closed.empty()) << c.what;
    }
    // A missing birthday and a stored 0 both count as nothing written.
    EXPECT_FALSE(vesktest::StatusDocument().contains("birthday") && vesktest::StatusDocument().at("birthday") != 0);
}

// Today, and a leap day, are confirmed; No keeps the picked date and writes
// nothing; Yes writes the date as yyyyMMdd and only then closes with OK.
TEST_F(BirthdayDialogTest, TheConfirmedDateIsWrittenAsYearMonthDayAndOnlyThenTheDialogCloses)
{
    Pick(2024, 3, 15);
    TapIn(*input, "ButtonOK");
    UIDialogBase* confirm = Front();
    ASSERT_NE(confirm, nullptr);
    ASSERT_EQ(confirm->GetSceneObject().Name(), "UIDialogBirthDayYN(Clone)");
    EXPECT_EQ(confirm->GetComponent<UIDialogBirthDayYN>()->m_DateString, "2024/03/15");
    TapIn(*confirm, "ButtonNo");
    ASSERT_TRUE(
        driver.StepUntil([&] { return input->GetSelectMode() == UIDialogInputBirthDay::SelectMode::Normal; }, 240));
    EXPECT_EQ(input->m_DialogWidgetBirthDate->GetDate(), "2024/03/15") << "the picked date is kept";
    EXPECT_FALSE(Written(20240315));
    EXPECT_TRUE(closed.empty());

    Pick(2000, 2, 29);
    // The Normal select mode does not say that the animator is back in Idle, so this waits before
    // tapping again.
    WaitSelectable(*input);
    TapIn(*input, "ButtonOK");
    confirm = Front();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->GetComponent<UIDialogBirthDayYN>()->m_DateString, "2000/02/29");
    TapIn(*confirm, "ButtonYes");
    ASSERT_TRUE(driver.StepUntil([&] { return !closed.empty(); }, 300));
    // Checked as soon as the close is seen, with no further steps, so the write must already be in
    // the document by then.
    EXPECT_TRUE(Written(20000229));
    // Comparing the whole list also proves that the dialog closed exactly once.
    EXPECT_EQ(closed, std::vector<UIDialogManager::ResultType>{UIDialogManager::ResultType::OK});
}

// A write that fails is not taken for a written date: the dialog stays open
// on its pickers, and the next try writes it.
TEST_F(BirthdayDialogTest, AFailedWriteKeepsTheDialogOpenAndTheNextTryWrites)
{
    Pick(1999, 1, 5);
    TapIn(*input, "ButtonOK");
    UIDialogBase* confirm = Front();
    ASSERT_NE(confirm, nullptr);
    // Armed just before Yes, so that the single failure falls on the write this tap starts.
    vesktest::FailNextWrites(1);
    TapIn(*confirm, "ButtonYes");
    // A failed write may put up the connection's own notice first.
    for (int i = 0; i < 3 && input->GetSelectMode() != UIDialogInputBirthDay::SelectMode::Normal; ++i) {
        driver.Step(60);
        engine::SceneObject* front = UIDialogManager::Instance()->FrontDialog();
        // The input dialog can itself be the front one; tapping its OK here would start a new
        // confirmation instead of dismissing a notice.
        if (front != nullptr && front != &input->GetSceneObject()) {
            UIDialogBase* notice = Front();
            ASSERT_NE(notice, nullptr);
            TapIn(*notice, "ButtonOK");
        }
    }
    ASSERT_EQ(input->GetSelectMode(), UIDialogInputBirthDay::SelectMode::Normal);
    EXPECT_TRUE(closed.empty()) << "not closed as if written";
    EXPECT_FALSE(Written(19990105));
    ASSERT_TRUE(input->GetSceneObject().IsAlive());

    // Nothing is picked again: the retry must write 19990105 from the selection that survived the
    // failure.
    WaitSelectable(*input);
    TapIn(*input, "ButtonOK");
    confirm = Front();
    ASSERT_NE(confirm, nullptr);
    TapIn(*confirm, "ButtonYes");
    ASSERT_TRUE(driver.StepUntil([&] { return !closed.empty(); }, 300));
    EXPECT_TRUE(Written(19990105));
}

} // namespace
