// The odds dialog's computation: shares of the normal weights by prize class,
// the shown percentages with one decimal, rows that count nowhere, a list
// whose total is 0, and the dialog's sections.
#include <gtest/gtest.h>

#include "run_entry/ui_dialog_menu_gacha_rate.h"
#include "tests/run_entry/gacha_fixture.h"

namespace {

using namespace gachatest;
using Rate = UIDialogMenuGachaRate;

// The argument order differs from Row() in the fixture: the special weight comes last and defaults
// to 0, so R(1, 3, kCrystal, 1) is weight 3 for one crystal.
GachaDataRow R(int id, int weight, int reward, int num, int sweight = 0)
{
    GachaDataRow row;
    row.ID = id;
    row.Weight = weight;
    row.SWeight = sweight;
    row.Reward = reward;
    row.RewardNum = static_cast<int16_t>(num);
    return row;
}

// Expected values are percentages from 0 to 100, not fractions. The event classes have no field
// here and are not checked by these cases.
struct ShareCase {
    const char* name;
    std::vector<GachaDataRow> rows;
    float crystal, large, rare3, rare4;
};

class GachaOdds : public GachaFixture, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(GachaOdds, EachClassShowsItsShareOfTheCountedWeights)
{
    // A row carries no rarity, so the room item table has to be loaded before lamp and statue rows
    // can be told apart as rarity 3 and 4.
    Begin();
    const ShareCase& c = GetParam();
    const auto info = Rate::CalcGachaRate(&c.rows);
    ASSERT_TRUE(info.has_value());
    EXPECT_FLOAT_EQ(info->m_CrystalDispRate, c.crystal);
    EXPECT_FLOAT_EQ(info->m_CrystalLargeDispRate, c.large);
    EXPECT_FLOAT_EQ(info->m_RoomRare3DispRate, c.rare3);
    EXPECT_FLOAT_EQ(info->m_RoomRare4DispRate, c.rare4);
}

// One crystal counts as the plain class and five as the large one, so weights 3 and 1 give 3/4 =
// 75 and 1/4 = 25. Tickets and rarity 1 items leave the divisor too: weights 1, 50, 50 give the
// crystal 1/1 = 100, not 1/101. The special weight of 99 changes nothing, leaving 1/2 = 50 each.
INSTANTIATE_TEST_SUITE_P(
    Lists, GachaOdds,
    ::testing::Values(
        ShareCase{"ThreeToOneCrystals", {R(1, 3, kCrystal, 1), R(2, 1, kCrystal, 5)}, 75, 25, 0, 0},
        ShareCase{"AThirdShows33Point3", {R(1, 1, kLamp, 1), R(2, 2, kStatue, 1)}, 0, 0, 33.3f, 66.7f},
        ShareCase{"ATenthShows10", {R(1, 1, kCrystal, 1), R(2, 9, kStatue, 1)}, 10, 0, 0, 90},
        ShareCase{
            "OtherPrizesCountNowhere", {R(1, 1, kCrystal, 1), R(2, 50, kTicket, 1), R(3, 50, kChair, 1)}, 100, 0, 0, 0},
        ShareCase{"SpecialWeightsAreNotOdds", {R(1, 1, kCrystal, 1, 99), R(2, 1, kLamp, 1, 0)}, 50, 0, 50, 0},
        ShareCase{"NothingCountedShowsZero", {R(1, 5, kTicket, 1), R(2, 5, kChair, 1)}, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GachaFixture, AMissingOrEmptyListGivesNoOdds)
{
    // Null and empty both return no value, unlike a filled list with nothing to count, which
    // returns zeros.
    EXPECT_FALSE(Rate::CalcGachaRate(nullptr).has_value());
    const std::vector<GachaDataRow> none;
    EXPECT_FALSE(Rate::CalcGachaRate(&none).has_value());
}

TEST_F(GachaFixture, ATotalOfZeroHasNoDivision)
{
    Begin();
    // Both prizes belong to counted classes, so it is the weights alone that bring the divisor to
    // 0.
    const std::vector<GachaDataRow> rows = {R(1, 0, kCrystal, 1), R(2, 0, kLamp, 1)};
    const auto info = Rate::CalcGachaRate(&rows);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->m_TotalWeight, 0);
    // Exact comparison also catches a 0/0 result, since NaN equals nothing.
    EXPECT_EQ(info->m_CrystalRate, 0.0);
    EXPECT_EQ(info->m_RoomRare3DispRate, 0.0f);
    EXPECT_EQ(DialogGachaRate::Format(info->m_CrystalDispRate), "0");
}

struct RoundCase {
    double share;
    float shown;
    const char* text;
};

// Needs no save folder or master tables, because both conversions are static and work on the
// number alone.
class GachaOddsRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(GachaOddsRounding, PercentagesKeepOneDecimalAndDropATrailingZero)
{
    const RoundCase c = GetParam();
    EXPECT_FLOAT_EQ(Rate::ConvRate(c.share), c.shown);
    EXPECT_EQ(DialogGachaRate::Format(Rate::ConvRate(c.share)), c.text);
}

// The share is a fraction, scaled by 100 and then rounded: 0.00125 is 0.125 percent and shows 0.1,
// while 0.0004 is 0.04 percent and shows 0.
INSTANTIATE_TEST_SUITE_P(Shares, GachaOddsRounding,
                         ::testing::Values(RoundCase{1.0 / 3.0, 33.3f, "33.3"}, RoundCase{0.1, 10.0f, "10"},
                                           RoundCase{0.75, 75.0f, "75"}, RoundCase{0.00125, 0.1f, "0.1"},
                                           RoundCase{0.00124, 0.1f, "0.1"}, RoundCase{0.0004, 0.0f, "0"},
                                           RoundCase{1.0, 100.0f, "100"}));

// The table holds each piece's ID less 1000000000, so 1103700001 must resolve to room item
// 103700001 before its rarity and event can be read.
TEST_F(GachaFixture, TheBuiltInEventListPlacesItsPieceRowsByTheirRoomItems)
{
    // The event list's pieces: 1103700001 rarity 3 with an event, 1103700002
    // rarity 3 without, 1104600001 rarity 4 with an event.
    tables["MasterRoomItem"] = {
        Table({"ID", "Genre", "ConvertNum", "Rare", "EventID", "Destination"},
              json::array({{103700001, 1, 10, 3, 5, 0}, {103700002, 1, 10, 3, 0, 0}, {104600001, 1, 10, 4, 5, 0}}))};
    // The replacement table must be in place before this call, which starts the database from it.
    Begin();
    UIDialogMenuGachaRate dialogData;
    const auto info = Rate::CalcGachaRate(&dialogData.GetAllEventGachaDataList());
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->m_TotalWeight, 1000000);
    EXPECT_FLOAT_EQ(info->m_CrystalDispRate, 1.8f);
    EXPECT_FLOAT_EQ(info->m_CrystalLargeDispRate, 1.8f);
    EXPECT_FLOAT_EQ(info->m_EventRare3DispRate, 10.0f);
    EXPECT_FLOAT_EQ(info->m_RoomRare3DispRate, 1.8f);
    // Each class is rounded on its own, so the shown figures need not add up to 100; here they
    // come to 99.9.
    EXPECT_FLOAT_EQ(info->m_EventRare4DispRate, 84.5f);
    EXPECT_FLOAT_EQ(info->m_RoomRare4DispRate, 0.0f);
}

} // namespace

namespace {

using namespace gachatest;

struct TemplateCase {
    const char* name;
    bool eventShown;
};

class GachaOddsDialog : public GachaFixture, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(GachaOddsDialog, ShowingTheDialogFillsTheNormalSectionFromCourse10001)
{
    // Set before Begin(), which copies it into the gacha table as line-up 1, the one course 10001
    // points to.
    lineUp = json::array({Row(1, 3, 0, kCrystal, 1), Row(2, 1, 0, kCrystal, 5)});
    Begin();
    // Instantiate() finds the dialog by template name, so registration has to come first.
    RegisterGachaRateTemplates(eng);
    auto* obj = engine::Instantiate(GetParam().name);
    ASSERT_NE(obj, nullptr);
    auto* dialog = obj->GetComponent<UIDialogMenuGachaRate>();
    ASSERT_NE(dialog, nullptr);
    dialog->Show();
    EXPECT_EQ(dialog->m_UICrystalRate->m_RateStr, "75");
    EXPECT_EQ(dialog->m_UICrystalLargeRate->m_RateStr, "25");
    EXPECT_EQ(dialog->m_UIItemRara3Rate->m_RateStr, "0");
    EXPECT_EQ(dialog->m_EventGachaTop->ActiveSelf(), GetParam().eventShown);
    EXPECT_EQ(dialog->m_SelectMode, UIDialogMenuGachaRate::SelectMode::Normal);
}

// Each name serves as both the template to instantiate and the test's suffix, so it must stay
// alphanumeric for the test framework.
INSTANTIATE_TEST_SUITE_P(Templates, GachaOddsDialog,
                         ::testing::Values(TemplateCase{"UIDialogMenuGachaRate", true},
                                           TemplateCase{"UIDialogMenuGachaRateSmall", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
