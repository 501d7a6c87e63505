/*
 * Checks the crystal shop, the purchase packs and the rewarded-video rewards on tables built from
 * JSON in the tests. The two shops write their times differently, the crystal shop as "2024/03/01
 * 12:00:00" and the packs as "20240301120000", and text in the other shop's form reads as 0.
 * Values worked out from the cells, such as Unix times, item maps and category groups, are there
 * only after Initialize, so the tests call it between building a table and reading them.
 */
#include "master/crystal_shop_data.h"
#include "master/main_advertising_data.h"
#include "master/purchase_shop_data.h"

#include <gtest/gtest.h>

#include "tests/master/table_fixture.h"

// Sections: crystal-shop rows | pack contents | pack times and rules |
// rewarded-video rewards.

namespace {

using master_test::Build;
using master_test::Refusal;
using nlohmann::json;

// ---------------------------------------------------------------- crystal-shop rows

TEST(CrystalShopRows, InitializeReadsTheTimesAsUtcTextAndUnreadableGivesZero)
{
    auto table = Build<CrystalShopData>({
        {"DataIndex", 2},
        {"columns",
         {"ID", "Crystal", "Item", "GetNum", "Limit", "StartTime", "EndTime", "Kind", "Tab", "Priority", "Lineup"}},
        {"rows",
         {{1, 30, 801001001, 1, 999, "2024/03/01 12:00:00", "2037/12/30 18:59:59", 1, 0, 1, 2},
          {2, 100, 101000002, 1, 1, "20240301120000", "", 2, 1, 1, 2}}},
    });
    table->Initialize();
    EXPECT_EQ(table->DataIndex, 2);
    // 1 January 2024 is 1704067200 in UTC; 60 days (5184000 s) and 12 hours (43200 s) later is
    // 1709294400. A reading in local time would be off by the zone's offset.
    EXPECT_EQ(table->Get(1)->StartTimeUnixTime, 1709294400);
    EXPECT_EQ(table->Get(1)->EndTimeUnixTime, 2145812399);
    EXPECT_EQ(table->Get(2)->StartTimeUnixTime, 0) << "the pack form is not the crystal shop's";
    EXPECT_EQ(table->Get(2)->Lineup, 2);
    EXPECT_EQ(table->Get(3), nullptr);
}

// ---------------------------------------------------------------- pack contents

json Packs(json rows)
{
    // Twenty-one columns: five single ones, then the eight item ids, then the eight counts. Pack
    // pushes its cells in this same order, so a change here needs one there.
    return {{"columns", {"ID",       "Limit",    "ShopType", "StartTime", "EndTime",  "Item1",    "Item2",
                         "Item3",    "Item4",    "Item5",    "Item6",     "Item7",    "Item8",    "Item1Num",
                         "Item2Num", "Item3Num", "Item4Num", "Item5Num",  "Item6Num", "Item7Num", "Item8Num"}},
            {"rows", std::move(rows)}};
}

// Short lists are padded with zeros to the eight slots, and a zero id is an unused slot, so a test
// names only the slots it needs.
json Pack(int id, std::vector<int32_t> items, std::vector<int16_t> counts, std::string start = "", std::string end = "")
{
    items.resize(8);
    counts.resize(8);
    // Becomes a JSON array, since nlohmann makes an object only of a list whose elements are all
    // pairs starting with a string.
    json row = {id, 0, 0, start, end};
    for (int32_t item : items) {
        row.push_back(item);
    }
    for (int16_t count : counts) {
        row.push_back(count);
    }
    return row;
}

TEST(PurchaseShopContents, SlotsBuildTheItemMapSkippingZeroIdsAndSummingARepeatedId)
{
    struct Case {
        const char* name;
        std::vector<int32_t> items;
        std::vector<int16_t> counts;
        std::map<int32_t, int32_t> expected;
    };
    // In the first case 802004001 fills slots 3 and 5 with counts 1 and 2, which add up to 3. In
    // the second, slot 1 has a count of 5 but no id, and the count is dropped with it.
    const Case cases[] = {
        {"a repeated id counts every slot",
         {801001001, 0, 802004001, 0, 802004001},
         {1, 0, 1, 0, 2},
         {{801001001, 1}, {802004001, 3}}},
        {"a zero id between used slots",
         {0, 804100001, 0, 0, 0, 0, 0, 101000001},
         {5, 10, 0, 0, 0, 0, 0, 1},
         {{804100001, 10}, {101000001, 1}}},
        {"no items", {}, {}, {}},
    };
    for (const auto& c : cases) {
        auto table = Build<PurchaseShopData>(Packs({Pack(1, c.items, c.counts)}));
        table->Initialize();
        EXPECT_EQ(table->Get(1)->ItemList(), c.expected) << c.name;
    }
}

TEST(PurchaseShopContents, InitializingTwiceDoesNotChangeTheCounts)
{
    auto table = Build<PurchaseShopData>(Packs({Pack(1, {801001001}, {3})}));
    table->Initialize();
    // A second run that added to the map it found would give 6 instead of 3.
    table->Initialize();
    EXPECT_EQ(table->Get(1)->m_ItemList, (std::map<int32_t, int32_t>{{801001001, 3}}));
}

// ---------------------------------------------------------------- pack times and rules

TEST(PurchaseShopTimes, RowTimesAreFourteenDigitUtcAndTheWindowIsHalfOpen)
{
    auto table = Build<PurchaseShopData>(
        Packs({Pack(1, {}, {}, "20240301120000", "20371230185959"), Pack(2, {}, {}, "", "2024/03/01 12:00:00")}));
    auto* row = table->GetMutable(1);
    row->Initialize();
    EXPECT_EQ(row->StartTimeUnixTime, 1709294400);
    EXPECT_EQ(row->EndTimeUnixTime, 2145812399);
    // The fourteen digits themselves taken as one number, not the Unix time; it needs 64 bits.
    EXPECT_EQ(row->StartTimeNumber(), 20240301120000);
    // The start second belongs to the window and the end second does not.
    EXPECT_FALSE(row->IsInProgress(1709294399));
    EXPECT_TRUE(row->IsInProgress(1709294400));
    EXPECT_FALSE(row->IsInProgress(2145812399));

    auto* other = table->GetMutable(2);
    other->Initialize();
    EXPECT_EQ(other->StartTimeUnixTime, 0);
    EXPECT_EQ(other->EndTimeUnixTime, 0);
    EXPECT_EQ(other->StartTimeNumber(), 0);
}

TEST(PurchaseShopTimes, OnlyTypeOneIsAFreePack)
{
    PurchaseShopDataRow row;
    for (const auto& [type, free] : std::vector<std::pair<uint8_t, bool>>{{0, false}, {1, true}, {2, false}}) {
        row.ShopType = type;
        EXPECT_EQ(row.IsFree(), free) << int(type);
    }
}

TEST(PurchaseShopRules, AStartTimeThatIsNotASixtyFourBitNumberIsRefused)
{
    // One text with other characters, one negative, and one of twenty digits that is beyond 64
    // bits. Only the start time is held to this: the times test above builds a pack whose end time
    // has slashes, and it reads as 0.
    for (const char* start : {"2024/03/01", "-1", "99999999999999999999"}) {
        const std::string error = Refusal<PurchaseShopData>(Packs({Pack(1, {}, {}), Pack(7, {}, {}, start)}));
        EXPECT_NE(error.find("PurchaseShopData row 2 (ID 7)"), std::string::npos) << start << ": " << error;
    }
    // The largest signed 64-bit number passes, though it is no calendar time: the rule looks at
    // the number, not at the date. An empty text from Refusal means that the table was accepted.
    EXPECT_EQ(Refusal<PurchaseShopData>(Packs({Pack(1, {}, {}, "9223372036854775807")})), "");
}

// ---------------------------------------------------------------- rewarded-video rewards

json Rewards(json rows) { return {{"columns", {"ID", "Category", "Condition", "ItemID"}}, {"rows", std::move(rows)}}; }

// rows must not be null, which is what GetItemIDList gives for a category without rows.
std::vector<int32_t> RowIds(const std::vector<MainAdvertisingDataRow>* rows)
{
    std::vector<int32_t> ids;
    for (const auto& row : *rows) {
        ids.push_back(row.ID);
    }
    return ids;
}

TEST(MainAdvertisingCategories, RowsAreGroupedByCategoryInRowOrderOncePerId)
{
    // Id 5 comes twice, first in category 1 and then in category 2. Only its first row is grouped,
    // so category 2 holds just row 2, and category 1 keeps the document's order, 5 before 3,
    // rather than sorting.
    auto table = Build<MainAdvertisingData>(Rewards({
        {5, 1, 0, 802004001},
        {2, 2, 0, 801001001},
        {3, 1, 1, 801002001},
        {5, 2, 0, 801003001},
    }));
    table->Initialize();
    ASSERT_NE(table->GetItemIDList(1), nullptr);
    EXPECT_EQ(RowIds(table->GetItemIDList(1)), (std::vector<int32_t>{5, 3}));
    EXPECT_EQ(RowIds(table->GetItemIDList(2)), (std::vector<int32_t>{2}));
    EXPECT_EQ(table->GetItemIDList(3), nullptr);
    EXPECT_EQ(table->Get(5)->ItemID, 802004001);
}

TEST(MainAdvertisingCategories, TheGroupsSurviveACopyOfTheTable)
{
    auto table = Build<MainAdvertisingData>(Rewards({{1, 1, 4, 801001001}}));
    table->Initialize();
    auto copy = engine::InstantiateAsset(*table);
    // The original goes before the copy is read, so groups that still pointed into the original's
    // rows would fail here.
    table.reset();
    ASSERT_NE(copy->GetItemIDList(1), nullptr);
    EXPECT_EQ(copy->GetItemIDList(1)->at(0).Condition, 4);
}

} // namespace
