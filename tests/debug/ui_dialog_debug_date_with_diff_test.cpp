// The debug clock's dialog: opened at 01:30 UTC it shows the Japan date and
// 10:30 with offset 9, and Yes without changes sets the debug clock to
// 01:30 UTC; offset 0 takes the time as UTC; a placeholder keeps the dialog
// open and the clock as it was; the reset button releases the clock and
// keeps the dialog; No closes it untouched; the opening button opens one
// dialog at a time.
#include <gtest/gtest.h>

#include <optional>

#include "core/date_time_utility.h"
#include "core/input_touch_manager.h"
#include "debug/ui_dialog_debug_date_with_diff.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/os/date_time.h"
#include "platform/ui/event_system.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/save_folder.h"
#include "tools/driver/game_driver.h"
#include "ui/data_widget_templates.h"
#include "ui/dialog_manager.h"
#include "ui/ui_templates.h"

namespace {

using QX::ZLDialog::UIDialogManager;
using QX::ZLUtil::DateTimeUtility;

constexpr float kClockDt = 1.0f / 60.0f;

// The device clock is pinned to 01:30 UTC, so the dialog opens on a known time: nine hours later
// is 10:30 on the same day in Japan. Open clicks the opening button and waits, Pick sets a
// dropdown by its text, Click taps a button through the touch path, and Front tells whether the
// dialog is still there.
class DebugClockTest : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    engine::SceneObject* buttonObject = nullptr;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-debug-clock");
        // The debug clock is static state, so a value left by an earlier test has to go before the
        // dialog reads the time.
        DateTimeUtility::ResetForTesting();
        os::SetDeviceClock([] { return os::DateTime(2026, 12, 28, 1, 30, 0, os::DateTimeKind::Utc); });
        engine::Time::SetTimeScale(1.0f);
        Start();
        QX::ZLUI::RegisterUiTemplates(eng);
        QX::ZLUI::RegisterDataWidgetTemplates(eng);
        RegisterDebugDateTemplates(eng);
        eng.CreateScene("Main");
        // The touches reach the buttons through these, as on the device.
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        QX::ZLUI::BuildUiResident(QX::ZLMess::LanguageCode::en_us);
        Frames(2);
        // The manager is reached through its instance, so this waits until the resident UI is
        // built and has run two frames. The name added here must match the button's m_DialogName
        // below.
        UIDialogManager::Instance()->AddTemplate("UIDialogDebugDateWithDiff", "UIDialogDebugDateWithDiff");
        buttonObject = eng.CreateObject("ClockButton");
        buttonObject->AddComponent<UICreateDialogButtonDateWithDiff>()->m_DialogName = "UIDialogDebugDateWithDiff";
    }
    void TearDown() override
    {
        // Both clocks outlive the engine; left set, they would give later tests a false time. The
        // base class is torn down last, the reverse of SetUp.
        DateTimeUtility::ResetForTesting();
        os::SetDeviceClock({});
        folder.reset();
        MasterDataFixture::TearDown();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            eng.Step(kClockDt);
        }
    }
    // The manager is asked first, so a dialog it no longer lists counts as closed and gives null.
    UIDialogDebugDateWithDiff* Front()
    {
        if (!UIDialogManager::Instance()->IsCreatedDialog("UIDialogDebugDateWithDiff")) {
            return nullptr;
        }
        return eng.FindObjectOfType<UIDialogDebugDateWithDiff>(false);
    }
    // The 40 frames, about two thirds of a second, let the dialog finish opening before a test
    // touches it.
    UIDialogDebugDateWithDiff* Open()
    {
        buttonObject->GetComponent<UICreateDialogButtonDateWithDiff>()->OnClick();
        Frames(40);
        return Front();
    }
    // The tap goes by the object's path in the scene, built from the dialog's actual name. A
    // failed ASSERT in a helper leaves only the helper, so the calling test runs on and its later
    // checks may fail as well.
    void Click(UIDialogDebugDateWithDiff& d, const char* button)
    {
        tools::GameDriver driver(eng);
        ASSERT_TRUE(driver.Tap("Main:DialogCanvas/" + d.GetSceneObject().Name() + "/" + button)) << button;
        Frames(1);
    }
    // The search gives a negative index for a text that is not in the list; the assertion stops
    // before that could be set as the value.
    static void Pick(engine::Handle<QX::ZLDialog::DialogWidgetDropdown>& dropdown, const std::string& text)
    {
        const int index = DialogWidgetDateWithDiff::SearchIndexFromDropdown(dropdown.Get(), text);
        ASSERT_GE(index, 0) << text;
        dropdown->SetValue(index);
    }
};

TEST_F(DebugClockTest, OpenedAt0130UtcItShowsJapanTimeAndYesSetsTheClockTo0130Utc)
{
    UIDialogDebugDateWithDiff* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->YMD(), "2026/12/28");
    EXPECT_EQ(d->HMSD(), "10:30:00 9");
    EXPECT_EQ(d->m_DialogWidgetDateWithDiff->GetDate(), "10:30:00 9");
    EXPECT_FALSE(DateTimeUtility::IsDebugMode());
    Click(*d, "ButtonYes");
    ASSERT_TRUE(DateTimeUtility::IsDebugMode());
    EXPECT_EQ(DateTimeUtility::GetDebugDateTime(), os::DateTime(2026, 12, 28, 1, 30, 0, os::DateTimeKind::Utc));
    auto* button = buttonObject->GetComponent<UICreateDialogButtonDateWithDiff>();
    // The button keeps the picked 10:30 and the offset 9 side by side, while the clock gets the
    // time less the offset: 10:30 - 9 h = 01:30.
    EXPECT_EQ(button->m_DateInfo.DateUtcStr(), "2026/12/28 10:30:00Z");
    EXPECT_EQ(button->m_DateInfo.Diff, 9);
    Frames(60);
    EXPECT_EQ(Front(), nullptr) << "Yes closes the dialog";
}

TEST_F(DebugClockTest, OffsetZeroTakesTheTimeAsUtc)
{
    UIDialogDebugDateWithDiff* d = Open();
    ASSERT_NE(d, nullptr);
    // Changing the offset does not shift the hour shown, so 10:45 with offset 0 is 10:45 UTC.
    Pick(d->m_DialogWidgetDateWithDiff->m_DropdownDiff, "0");
    Pick(d->m_DialogWidgetDateWithDiff->m_DropdownMin, "45");
    EXPECT_EQ(d->HMSD(), "10:45:00 0");
    Click(*d, "ButtonYes");
    EXPECT_EQ(DateTimeUtility::GetDebugDateTime(), os::DateTime(2026, 12, 28, 10, 45, 0, os::DateTimeKind::Utc));
}

TEST_F(DebugClockTest, APlaceholderKeepsTheDialogOpenAndTheClockAsItWas)
{
    UIDialogDebugDateWithDiff* d = Open();
    ASSERT_NE(d, nullptr);
    Pick(d->m_DialogWidgetDateWithDiff->m_DropdownHour, "-");
    // GetDate turns empty as soon as one dropdown holds the placeholder, but the dialog keeps the
    // last complete time it was told.
    EXPECT_EQ(d->m_DialogWidgetDateWithDiff->GetDate(), "");
    EXPECT_EQ(d->HMSD(), "10:30:00 9") << "a placeholder is not reported";
    Click(*d, "ButtonYes");
    EXPECT_FALSE(DateTimeUtility::IsDebugMode());
    // Normal mode means that Yes was refused and the dialog has not begun to close.
    EXPECT_EQ(d->GetSelectMode(), UIDialogDebugDateWithDiff::SelectMode::Normal);
}

TEST_F(DebugClockTest, ResetReleasesTheClockAndStaysOpenWhileNoClosesUntouched)
{
    // The clock is set before opening, so the reset has something to release.
    DateTimeUtility::SetDebugTime(2030, 1, 1, 0, 0, 0, 0);
    UIDialogDebugDateWithDiff* d = Open();
    ASSERT_NE(d, nullptr);
    Click(*d, "ButtonReset");
    EXPECT_FALSE(DateTimeUtility::IsDebugMode());
    Frames(30);
    // Comparing the pointer shows that this is the same dialog and not one opened again.
    ASSERT_EQ(Front(), d) << "the reset keeps the dialog open";

    // The reset has just released the clock, so it is set once more to show that No leaves a set
    // clock alone.
    DateTimeUtility::SetDebugTime(2030, 1, 1, 0, 0, 0, 0);
    Click(*d, "ButtonNo");
    Frames(60);
    EXPECT_EQ(Front(), nullptr);
    EXPECT_TRUE(DateTimeUtility::IsDebugMode());
    EXPECT_EQ(DateTimeUtility::GetDebugDateTime(), os::DateTime(2030, 1, 1, 0, 0, 0, os::DateTimeKind::Utc));
}

TEST_F(DebugClockTest, ASecondClickWhileTheDialogIsShownOpensNoOther)
{
    ASSERT_NE(Open(), nullptr);
    // OnClick is called directly, without a touch, so the button's own check has to refuse the
    // second dialog and not something lying over it.
    buttonObject->GetComponent<UICreateDialogButtonDateWithDiff>()->OnClick();
    Frames(5);
    EXPECT_EQ(eng.FindObjectsOfType<UIDialogDebugDateWithDiff>(false).size(), 1u);
}

} // namespace
