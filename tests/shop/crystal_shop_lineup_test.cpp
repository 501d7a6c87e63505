// The crystal shop's line-up: rows sorted into sections, the Original rows a
// tab displays (sold-out slots taken over by later rows), the exchanges
// left, the seen lists and the home badge, and the one resolved table.
#include <gtest/gtest.h>

#include <set>

#include "shop/crystal_shop_lineup.h"
#include "tests/shop/shop_fixture.h"

namespace {

using namespace shoptest;

CrystalShopDataRow LineupRow(int id, int kind, int tab, int priority)
{
    CrystalShopDataRow r;
    r.ID = id;
    r.Kind = static_cast<uint8_t>(kind);
    r.Tab = static_cast<uint8_t>(tab);
    r.Priority = static_cast<int16_t>(priority);
    r.Limit = 1;
    r.Lineup = 1;
    return r;
}

std::vector<int> Ids(const std::vector<CrystalShopInfo>& list)
{
    std::vector<int> ids;
    for (const auto& i : list) {
        ids.push_back(i.m_Data->ID);
    }
    return ids;
}

// ---- sections ------------------------------------------------------------------------------

TEST(CrystalShopSections, RowsGoToTheirSectionByPriorityAndOtherKindsAndTabsAreNotOffered)
{
    const std::vector<CrystalShopDataRow> rows = {
        LineupRow(1, 1, 0, 3),
        LineupRow(2, 1, 0, 1),
        LineupRow(3, 2, 1, 2),
        LineupRow(4, 2, 1, 1),
        LineupRow(5, 2, 2, 1),
        LineupRow(6, 2, 3, 5),
        LineupRow(7, 2, 3, 5),
        LineupRow(8, 3, 0, 9),
        LineupRow(9, 3, 0, 0),
        LineupRow(10, 0, 0, 0),
        LineupRow(11, 4, 0, 0),
        LineupRow(12, 2, 4, 0),
        LineupRow(13, 2, 0, 0),
        // The same ID twice: both rows are offered (the sections come from
        // the list, not the id index).
        LineupRow(2, 1, 0, 2),
    };
    const CrystalShopLineup lineup = MakeCrystalShopLineup(rows);
    EXPECT_EQ(Ids(lineup.m_StandardInfoList), (std::vector<int>{2, 2, 1}));
    EXPECT_EQ(Ids(lineup.m_OriginalInfo1List), (std::vector<int>{4, 3}));
    EXPECT_EQ(Ids(lineup.m_OriginalInfo2List), (std::vector<int>{5}));
    EXPECT_EQ(Ids(lineup.m_OriginalInfo3List), (std::vector<int>{6, 7})) << "equal priorities keep the table order";
    EXPECT_EQ(Ids(lineup.m_PremiumInfoList), (std::vector<int>{9, 8}));
    EXPECT_EQ(lineup.Original(0), nullptr);
    EXPECT_EQ(lineup.Original(4), nullptr);
}

// ---- the Original rows a tab displays ---------------------------------------------------------

TEST(CrystalShopOriginalSlots, ASlotThatCannotBeShownTakesTheNextDisplayableRowOfItsTab)
{
    struct Case {
        const char* name;
        int rows;                 // rows 1..rows in priority order
        std::set<int> hidden;     // rows that cannot be displayed
        std::vector<int> display; // what the tab shows
    };
    const Case cases[] = {
        {"all displayable: the first four", 6, {}, {1, 2, 3, 4}},
        {"the first row's item at its limit, the fifth free", 5, {1}, {5, 2, 3, 4}},
        {"every row sold out: the first four unchanged", 6, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
        {"two slots take the next two in priority order", 6, {1, 3}, {5, 2, 6, 4}},
        {"a later slot cannot take a row an earlier slot took", 5, {1, 2}, {5, 2, 3, 4}},
        {"an empty tab shows nothing", 0, {}, {}},
        {"one row", 1, {}, {1}},
        {"two rows, one sold out and nothing to take its place", 2, {1}, {1, 2}},
        {"three rows, the first sold out, taken by nothing already shown", 3, {1}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<CrystalShopDataRow> rows;
        for (int id = 1; id <= c.rows; ++id) {
            rows.push_back(LineupRow(id, 2, 1, id));
        }
        std::vector<OriginalInfo> list;
        for (const auto& r : rows) {
            list.push_back({&r});
        }
        const auto shown = CrystalShopLineupRules::GetDispOriginalInfoList(
            list, [&c](const CrystalShopDataRow& r) { return c.hidden.count(r.ID) == 0; });
        EXPECT_EQ(Ids(shown), c.display) << c.name;
    }
}

// ---- exchanges left, seen lists, the badge, the resolved table ----------------------------------

class CrystalLineupSaveTest : public ShopFixture {
protected:
    void SetUp() override
    {
        // Line-up 1 (the table's DataIndex): Standard 1, Original tabs 1..3,
        // Premium 8, and row 9 without limit.
        crystalRows = json::array({{1, 10, kPower1, 1, 3, 1, 0, 1, 1},
                                   {2, 10, kLowRoom, 1, 1, 2, 1, 1, 1},
                                   {3, 10, kRareRoom, 1, 1, 2, 2, 1, 1},
                                   {4, 10, kRarePiece, 5, 999, 2, 3, 1, 1},
                                   {8, 10, kNoteGain, 1, 0, 3, 0, 1, 1},
                                   {9, 10, kNoteGain, 1, 999, 3, 0, 2, 1}});
        ShopFixture::SetUp();
    }
    const CrystalShopDataRow& Row(int id) const { return *CrystalShopManager::GetCrystalShopData(id); }
};

TEST_F(CrystalLineupSaveTest, ExchangesLeftCountFromTheCloudAndAnUnlimitedRowStaysOnShow)
{
    Given({{"free_exchange_list",
            {Connection::GenerateCrystalShopExchangeStr(1, 1, 3),
             Connection::GenerateCrystalShopExchangeStr(1, 4, 999)}}});
    struct Case {
        int id;
        int left;
        bool displayable;
    };
    const Case cases[] = {
        {1, 0, false},  // three of three used
        {2, 1, true},   // none used
        {4, 0, true},   // 999 used of 999: unlimited all the same
        {8, 0, false},  // Limit 0: never
        {9, 999, true}, // unlimited, none used
    };
    for (const Case& c : cases) {
        ASSERT_NE(CrystalShopManager::GetCrystalShopData(c.id), nullptr) << c.id;
        EXPECT_EQ(CrystalShopLineupRules::GetExchangeNum(Row(c.id)), c.left) << c.id;
        EXPECT_EQ(CrystalShopLineupRules::IsDispRoomItemData(Row(c.id)), c.displayable) << c.id;
    }
    // Owning the low-rarity room item puts its row at its limit.
    M::AddRoomItemWithPiece(kLowRoom, 1);
    EXPECT_FALSE(CrystalShopLineupRules::IsDispRoomItemData(Row(2)));
}

TEST_F(CrystalLineupSaveTest, ARowSeenIsWrittenToTheFileAndIsNewAgainInAnotherLineup)
{
    EXPECT_TRUE(CrystalShopLineupRules::IsNew(Row(2)));
    CrystalShopLineupRules::SetNew(Row(2));
    EXPECT_FALSE(CrystalShopLineupRules::IsNew(Row(2)));
    // On the file: a reload still knows it.
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_FALSE(CrystalShopLineupRules::IsNew(Row(2)));
    CrystalShopDataRow sameIdOtherLineup = Row(2);
    sameIdOtherLineup.Lineup = 2;
    EXPECT_TRUE(CrystalShopLineupRules::IsNew(sameIdOtherLineup));
}

TEST_F(CrystalLineupSaveTest, TheHomeBadgeLightsForNewOriginalRowsOnly)
{
    EXPECT_TRUE(CrystalShopLineupRules::CheckIsNewCrystalShop());
    for (int id : {2, 3, 4}) {
        CrystalShopLineupRules::SetNew(Row(id));
        EXPECT_EQ(CrystalShopLineupRules::CheckIsNewCrystalShop(), id != 4) << "after row " << id;
    }
    // Standard row 1 and Premium rows 8 and 9 are still new.
    EXPECT_TRUE(CrystalShopLineupRules::IsNew(Row(1)));
    EXPECT_TRUE(CrystalShopLineupRules::IsNew(Row(9)));
}

TEST_F(CrystalLineupSaveTest, AnUnknownLineupHasNoTableSoTheShopIsEmptyAndNoRowCanBeCharged)
{
    UseCrystalLineup(5);
    EXPECT_EQ(CrystalShopManager::GetCrystalShopDataList(), nullptr);
    EXPECT_EQ(CrystalShopManager::GetCrystalShopData(2), nullptr);
    EXPECT_FALSE(CrystalShopLineupRules::CheckIsNewCrystalShop());
    auto* shop = OpenDialog<UIDialogCrystalShop>("UIDialogCrystalShop");
    ASSERT_NE(shop, nullptr);
    UntilSelectable(shop);
    EXPECT_TRUE(shop->StandardCells().empty());
    EXPECT_TRUE(shop->OriginalCells().empty());
    EXPECT_TRUE(shop->PremiumCells().empty());
    // Nothing is selected, so exchange does nothing.
    shop->ExchangeOriginal(0);
    Frames(5);
    EXPECT_EQ(Front<UIDialogCrystalShop>(), shop);
}

} // namespace
