// The pack shop's line-up as the server hands it over: packs the pack table
// knows go on sale with their priority and start, hidden and unknown ones
// nowhere, the packs of the ignore setting to the ignore list; each
// hand-over replaces the last.
#include <gtest/gtest.h>

#include "master/purchase_shop_manager.h"
#include "tests/master/master_data_fixture.h"

namespace {

using testdata::json;
using testdata::Table;
using Entry = PurchaseShopManager::LineUpEntry;

class PackLineUpTest : public testdata::MasterDataFixture {
protected:
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        packTable = Table({"ID", "ShopType", "Limit"}, json::array({{1, 1, 1}, {11, 0, 3}, {20, 0, 0}}));
        Start();
    }
    static std::vector<int> OnSaleIds()
    {
        std::vector<int> ids;
        for (const auto& p : PurchaseShopManager::OnSaleList()) {
            ids.push_back(p.Id);
        }
        return ids;
    }
};

TEST_F(PackLineUpTest, KnownPacksGoOnSaleHiddenAndUnknownOnesAreSkippedIgnoredOnesFiledApart)
{
    Const::DataPatcher().SHOP_IGNORE_ID = {20};
    PurchaseShopManager::SetPurchaseShopData({{1, 40, 20240101000000, false},
                                              {11, 30, 20250101000000, true},
                                              {20, 10, 20260101000000, false},
                                              {99, 50, 20240101000000, false}});
    EXPECT_EQ(OnSaleIds(), (std::vector<int>{1}));
    EXPECT_EQ(PurchaseShopManager::IgnoreList(), (std::vector<int>{20}));
    // The row on sale carries the line-up's start and priority.
    const auto* row = PurchaseShopManager::GetOnSaleData(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Priority, 40);
    EXPECT_EQ(row->StartTime, "20240101000000");
    EXPECT_EQ(row->StartTimeUnixTime, 1704067200);
    EXPECT_EQ(PurchaseShopManager::GetOnSaleData(11), nullptr) << "hidden";
    EXPECT_EQ(PurchaseShopManager::GetOnSaleData(20), nullptr) << "ignored";
    Const::DataPatcher().SHOP_IGNORE_ID.clear();

    // The next line-up replaces the last one whole.
    PurchaseShopManager::SetPurchaseShopData({{11, 5, 20250101000000, false}});
    EXPECT_EQ(OnSaleIds(), (std::vector<int>{11}));
    EXPECT_TRUE(PurchaseShopManager::IgnoreList().empty());
    PurchaseShopManager::SetPurchaseShopData({});
    EXPECT_TRUE(PurchaseShopManager::OnSaleList().empty());
}

} // namespace
