// The power shortage dialog: its gauge and texts, a recovery item used
// through the cloud (refreshed from what the cloud says, saved only on
// success), the three routes to get more (video, crystal shop, pack shop),
// the item cap, and its cost argument.
#include <gtest/gtest.h>

#include "tests/run_entry/course_select_fixture.h"

namespace power_empty_test {

using namespace courseselecttest;
using Mode = UIDialogPowerEmpty::SelectMode;

// Opens the power shortage dialog over a prepared save, presses its slots, buy buttons and OK,
// then reads back its texts, its mode and the save manager's counts. The starting power is set
// before Open, which stores the dialog pointer the other helpers use. Closing reports into
// results, while dialogs the power dialog asks for show up in opened as a name with its arguments.
// Cloud work takes frames, so its outcome is checked after stepping some.
class PowerEmptyTest : public CourseSelectFixture {
protected:
    UIDialogPowerEmpty* dialog = nullptr;
    std::vector<UIDialogManager::ResultType> results;

    // The argument is the power cost as text. The default of 4 is one more than the 3 power
    // several tests start with, so the run is refused until power is gained.
    void Open(std::vector<std::string> args = {"4"})
    {
        dialog = OpenDialog<UIDialogPowerEmpty>("UIDialogPowerEmpty", std::move(args),
                                                [this](UIDialogManager::ResultType r) { results.push_back(r); });
        ASSERT_NE(dialog, nullptr);
        UntilSelectable(dialog);
    }
    std::string Top() const { return dialog->m_TopText->label().value_or(""); }
    std::string Bottom() const { return dialog->m_BottomText->label().value_or(""); }
    // The held count the main save file holds: a fresh manager reads it.
    static int HeldOnFile(int item)
    {
        // Dropping the records in memory first means a change that was never saved cannot pass.
        // The manager keeps the loaded state afterwards, so callers make this their last check.
        M::ResetForTesting();
        EXPECT_EQ(M::Load(), M::DataError::NoError);
        return M::GetGameItemNum(item);
    }
    // Gives up after 120 frames without failing, so a test that depends on the return to Normal
    // has to check the mode itself.
    void StepUntilNormal()
    {
        for (int i = 0; i < 120 && dialog->GetSelectMode() != Mode::Normal; ++i) {
            Frames(1);
        }
    }
};

TEST_F(PowerEmptyTest, UsingAHeldItemRaisesThePowerAndTheTextsFollow)
{
    SetPower(3);
    M::AddGameItem(kPower5, 2);
    Open();
    auto* gauge = dialog->m_UIPowerGauge.Get();
    EXPECT_EQ(gauge->TextArgs(), (std::vector<std::string>{"3", "12"}));
    // 3 of 12 is a quarter. The bottom text is NG because 3 is under the cost of 4; the 5-power
    // item later lifts it to 8, which covers the cost.
    EXPECT_FLOAT_EQ(gauge->m_Rate, 0.25f);
    EXPECT_FALSE(gauge->IsOverColor());
    EXPECT_EQ(Top(), "UI_OUTGAME_MAIN_POWERCHARGE_NOMAX_TEXT");
    EXPECT_EQ(Bottom(), "UI_OUTGAME_MAIN_POWERCHARGE_RUN_NG_TEXT");

    dialog->Slot(1)->OnIconClick();
    EXPECT_EQ(dialog->GetSelectMode(), Mode::Sending);
    dialog->PressOK(); // ignored until the cloud answers
    StepUntilNormal();
    // These extra frames let a close wrongly started by the early OK press reach results before it
    // is checked to be empty.
    Frames(30);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(M::GetAllPower(), 8);
    EXPECT_EQ(gauge->TextArgs(), (std::vector<std::string>{"8", "12"}));
    EXPECT_EQ(Bottom(), "UI_OUTGAME_MAIN_POWERCHARGE_RUN_OK_TEXT");
    EXPECT_EQ(dialog->Slot(1)->GetNum(), 1);
    EXPECT_TRUE(dialog->Slot(1)->IsSelected());
    // The item used is off the file too.
    EXPECT_EQ(HeldOnFile(kPower5), 1);
}

TEST_F(PowerEmptyTest, AFailedUseChangesNothingAndTheDialogGoesOn)
{
    SetPower(3);
    M::AddGameItem(kPower5, 1);
    Open();
    // Armed after Open, so a write made while opening cannot use up the one failure.
    vesktest::FailNextWrites(1);
    dialog->Slot(1)->OnIconClick();
    StepUntilNormal();
    EXPECT_EQ(dialog->GetSelectMode(), Mode::Normal);
    EXPECT_EQ(M::GetAllPower(), 3);
    EXPECT_EQ(M::GetGameItemNum(kPower5), 1);
    EXPECT_EQ(Bottom(), "UI_OUTGAME_MAIN_POWERCHARGE_RUN_NG_TEXT");
}

TEST_F(PowerEmptyTest, AtFullPowerEverySlotIsGreyedAndOkStillCloses)
{
    SetPower(12);
    M::AddGameItem(kPower5, 1);
    Open();
    EXPECT_EQ(Top(), "UI_OUTGAME_MAIN_POWERCHARGE_MAX_TEXT");
    // Slot 1 has an item held, so its greying cannot come from an empty count.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(dialog->Slot(i)->IsGrayed()) << i;
    }
    dialog->PressOK();
    Frames(60);
    EXPECT_EQ(results, (std::vector<UIDialogManager::ResultType>{UIDialogManager::ResultType::OK}));
}

TEST_F(PowerEmptyTest, EachItemGetsMoreByTheRouteItsRowNames)
{
    SetPower(3);
    Open();
    dialog->Slot(2)->ClickBuy(); // the 12-power item: the pack that sells it
    Frames(2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (std::pair<std::string, std::vector<std::string>>{"UIDialogShop", {"11"}}));
    M::AddGameItem(kPower12, 0);
    CloseFrontStandIn();
    dialog->Slot(1)->ClickBuy(); // the 5-power item: the crystal shop
    Frames(2);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].first, "UIDialogCrystalShop");
    CloseFrontStandIn();
    EXPECT_EQ(dialog->GetSelectMode(), Mode::Normal);
}

TEST_F(PowerEmptyTest, ARewardedVideoGrantsOneAndTheLastUseDisablesTheButton)
{
    SetPower(3);
    vesktest::InstallAdFront(device::AdEnding::Watched);
    Open();
    ASSERT_TRUE(dialog->Slot(0)->IsBuyButtonEnabled());
    dialog->Slot(0)->ClickBuy();
    Frames(10);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0],
              (std::pair<std::string, std::vector<std::string>>{"UIDialogItemGet", {"801001001", "0", "1"}}));
    EXPECT_EQ(M::GetGameItemNum(kPower1), 1);
    // The item is already counted, but the mode stays here until the item-get dialog is closed,
    // and only then returns to Normal.
    EXPECT_EQ(dialog->GetSelectMode(), Mode::SendAdMovieCount);
    CloseFrontStandIn();
    Frames(2);
    EXPECT_EQ(dialog->GetSelectMode(), Mode::Normal);
    EXPECT_FALSE(dialog->Slot(0)->IsBuyButtonEnabled());
    EXPECT_EQ(dialog->Slot(0)->GetNum(), 1);
    // The reward is on the file.
    EXPECT_EQ(HeldOnFile(kPower1), 1);
}

TEST_F(PowerEmptyTest, AVideoWithoutRewardOrAnItemAtItsCapGrantsNothing)
{
    SetPower(3);
    vesktest::InstallAdFront(device::AdEnding::Skipped);
    Open();
    dialog->Slot(0)->ClickBuy();
    Frames(5);
    EXPECT_EQ(M::GetGameItemNum(kPower1), 0);
    EXPECT_EQ(dialog->GetSelectMode(), Mode::Normal);
    EXPECT_EQ(device::VideoAdService::ShowCount(), 1);

    M::AddGameItem(kPower1, 999); // at its cap: the over-limit notice, no video
    dialog->Slot(0)->ClickBuy();
    Frames(5);
    // Still 1 from the skipped video: the click at the cap started no second one.
    EXPECT_EQ(device::VideoAdService::ShowCount(), 1);
    EXPECT_EQ(dialog->GetSelectMode(), Mode::Normal);
    engine::SceneObject* front = UIDialogManager::Instance()->FrontDialog();
    ASSERT_NE(front, nullptr);
    EXPECT_NE(front->GetComponent<QX::ZLDialog::UIDialogNormalOK>(), nullptr);
    EXPECT_EQ(front->GetComponent<UIDialogPowerEmpty>(), nullptr);
}

TEST_F(PowerEmptyTest, AMissingOrMalformedCostCountsAsZero)
{
    SetPower(0);
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{""},
                                                 std::vector<std::string>{"x"}, std::vector<std::string>{"4x"}}) {
        // "4x" gives 0 and not 4, so trailing characters void the whole number. With power at 0, a
        // cost of 0 is still met and the text is OK, while the cost of 1 below is not.
        Open(args);
        EXPECT_EQ(dialog->Cost(), 0);
        EXPECT_EQ(Bottom(), "UI_OUTGAME_MAIN_POWERCHARGE_RUN_OK_TEXT");
        dialog->PressOK();
        Frames(60);
    }
    Open({"1"});
    EXPECT_EQ(dialog->Cost(), 1);
    EXPECT_EQ(Bottom(), "UI_OUTGAME_MAIN_POWERCHARGE_RUN_NG_TEXT");
}

} // namespace power_empty_test
