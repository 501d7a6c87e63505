// The item accounts, the grants that route by kind and destination, and the
// ownership rules, over a small master database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "core/const.h"
#include "master/crystal_shop_data.h"
#include "platform/os/file_system.h"
#include "platform/os/key_store.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"

using testdata::json;
using testdata::Table;
using M = TrellSaveDataManager;

namespace {

constexpr int kPower = 801001001;     // LOCAL, Max 99
constexpr int kBarrier = 801003001;   // LOCAL, Max 99
constexpr int kCloudItem = 803001001; // SERVER
constexpr int kCrystal = 804100001;   // LOCAL, Max 500
constexpr int kExpansion = 901000001; // LOCAL, Limit 2
constexpr int kChair = 107000001;     // Rare 1, colours 3,1
constexpr int kLamp = 106000003;      // Rare 3, ConvertNum 10: cap 30
constexpr int kStatue = 106000004;    // Rare 4, ConvertNum 5: cap 15
constexpr int kRug = 108000001;       // Rare 2, no colours
constexpr int kPiece = 1000000000;
constexpr int kCloudConstant = 902000001; // SERVER, Limit 5
constexpr int kCloudRoom = 109000001;     // SERVER, Rare 3, ConvertNum 10, colours 3,5

class ItemRulesTest : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    // The rank table runs to the rank after the cap unless a test says otherwise.
    int lastRank = 21;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        folder.emplace("vesk-items");
        vesktest::ResetCloud();
        packTable = Table({"ID", "ShopType", "Limit", "Item1", "Item1Num", "Item2", "Item2Num"},
                          json::array({{1, 1, 1, kPower, 3, kChair, 1},
                                       {2, 2, 3, kPower, 1, 0, 0},
                                       {3, 2, 0, kPower, 1, 0, 0},
                                       {4, 1, 1, kCloudItem, 2, kPower, 1},
                                       {5, 1, 1, kCloudRoom + 1000000000, 8, kPower, 1}}));
        tables["MasterGameItem"] = {Table(
            {"ID", "Genre", "Destination", "Max"},
            json::array({{kPower, 8, 0, 99}, {kBarrier, 8, 0, 99}, {kCloudItem, 8, 1, 99}, {kCrystal, 8, 0, 500}}))};
        tables["MasterConstantItem"] = {Table({"ID", "Genre", "Destination", "Limit"},
                                              json::array({{kExpansion, 9, 0, 2}, {kCloudConstant, 9, 1, 5}}))};
        tables["MasterRoomItem"] = {Table({"ID", "Genre", "SubCategory", "ConvertNum", "Colors", "Rare", "Destination"},
                                          json::array({{kChair, 1, 7, 1, "3,1", 1, 0},
                                                       {kLamp, 1, 6, 10, "", 3, 0},
                                                       {kStatue, 1, 6, 5, "2", 4, 0},
                                                       {kRug, 1, 8, 1, "", 2, 0},
                                                       {kCloudRoom, 1, 9, 10, "3,5", 3, 1}}))};
        // Rank 20 is the cap; rank 21 starts at 1200.
        json levels = json::array();
        for (int rank = 1; rank <= lastRank; ++rank) {
            levels.push_back({rank, rank == 21 ? 1200 : rank == 20 ? 1000 : (rank - 1) * 10});
        }
        tables["MasterPlayerLevel"] = {Table({"ID", "Exp"}, levels)};
        Start();
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        ASSERT_NE(M::SaveData(), nullptr);
    }
    void TearDown() override
    {
        Trell::TrellPlayerGameItemDataList::CloudItems = nullptr;
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }
    void Frame() { eng.Step(1.0f / 60.0f); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }
    // Writes the main save, forgets every record and reads the file again.
    void SaveAndLoad()
    {
        ASSERT_EQ(M::Save(), M::DataError::NoError);
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
    }
    static CrystalShopData::Data ExchangeRow(int item, int getNum, int crystal)
    {
        CrystalShopData::Data row;
        row.ID = 1;
        row.Item = item;
        row.GetNum = getNum;
        row.Crystal = crystal;
        return row;
    }
};

// ---------------------------------------------------------------- accounts

struct CountCase {
    int held;
    int add;
    int expected;
};

class CountLimitTest : public ItemRulesTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountLimitTest, CountsStayBetweenZeroAndTheMasterCap)
{
    M::AddGameItem(kPower, GetParam().held);
    M::AddGameItem(kPower, GetParam().add);
    EXPECT_EQ(M::GetGameItemNum(kPower), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CountLimitTest,
                         ::testing::Values(CountCase{95, 10, 99}, CountCase{95, -200, 0}, CountCase{0, 5, 5},
                                           CountCase{99, 1, 99}, CountCase{50, INT32_MAX, 99},
                                           CountCase{50, INT32_MIN, 0}));

TEST_F(ItemRulesTest, SubtractingListedItemsTakesOnePerOccurrence)
{
    M::AddGameItem(kPower, 5);
    M::AddGameItem(kBarrier, 5);
    M::SubGameItems({kPower, kPower, kBarrier});
    EXPECT_EQ(M::GetGameItemNum(kPower), 3);
    EXPECT_EQ(M::GetGameItemNum(kBarrier), 4);
    M::SubGameItem(kPower, 200);
    EXPECT_EQ(M::GetGameItemNum(kPower), 0);
}

TEST_F(ItemRulesTest, AStaleLocalEntryOfACloudHeldItemIsHiddenBehindTheCloudsCount)
{
    M::SaveData()->playerGameItemDataList->freeItemList[kCloudItem] = 7;
    // The cloud status lists 3; parsing it rebuilds the all-lists.
    auto status = Connection::NewPlayerStatusDocument();
    status["item_list"] = json::array({std::to_string(kCloudItem) + "_3"});
    ASSERT_TRUE(vesktest::SetStatusDocument(status));
    M::UpdateAllItemList();
    EXPECT_EQ(M::GetGameItemNum(kCloudItem), 3);
    // The file holds the merged view; loading filters it again and the
    // cloud's current count comes back.
    ASSERT_EQ(M::Save(true), M::DataError::NoError);
    M::ResetForTesting();
    os::FileSystem::SetPersistentDataPath(folder->saves.string());
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(M::GetGameItemNum(kCloudItem), 3);
    status["item_list"] = json::array({std::to_string(kCloudItem) + "_5"});
    ASSERT_TRUE(vesktest::SetStatusDocument(status));
    EXPECT_EQ(M::GetGameItemNum(kCloudItem), 5);
}

TEST_F(ItemRulesTest, RoomExpansionsOpenRoomsWithinTheirLimit)
{
    EXPECT_EQ(M::GetOpenRoomNum(), 1);
    M::AddFreeConstantItem(kExpansion);
    M::AddFreeConstantItem(kExpansion);
    M::AddFreeConstantItem(kExpansion);
    EXPECT_EQ(M::GetOpenRoomNum(), 3);
}

TEST_F(ItemRulesTest, NewRoomItemsTakeTheFirstColourAndCompleteOnesTheirPieceCount)
{
    M::AddRoomItem(kChair, 1);
    EXPECT_EQ(M::GetRoomItem(kChair)->Color(), 3);
    M::AddRoomItem(kRug, 1);
    EXPECT_EQ(M::GetRoomItem(kRug)->Color(), Const::RoomItem::Color::NONE);
    M::AddRoomItemComplete(kLamp);
    EXPECT_EQ(M::GetRoomItem(kLamp)->GetPiece(), 10);
}

TEST_F(ItemRulesTest, PiecesByPieceIdCreateOrGrowTheRoomItem)
{
    M::AddRoomItemWithPiece(kLamp + kPiece, 4);
    ASSERT_TRUE(M::HaveRoomItem(kLamp));
    EXPECT_EQ(M::GetRoomItem(kLamp)->GetPiece(), 4);
    M::AddRoomItemWithPiece(kLamp + kPiece, 3);
    EXPECT_EQ(M::GetRoomItem(kLamp)->GetPiece(), 7);
    // A piece id whose room item has no row is refused.
    M::AddRoomItemWithPiece(105999999 + kPiece, 3);
    EXPECT_FALSE(M::HaveRoomItem(105999999));
    EXPECT_EQ(M::GetAllIRoomtems().size(), 1u);
}

// ---------------------------------------------------------------- ownership rules

struct RoomLimitCase {
    int item;
    int held; // pieces held; -1 not owned
    int grant;
    bool limit;
    int surplus;
};

class RoomLimitTest : public ItemRulesTest, public ::testing::WithParamInterface<RoomLimitCase> {};

TEST_P(RoomLimitTest, PieceCapOfRareItems)
{
    const auto& c = GetParam();
    if (c.held >= 0) {
        M::AddRoomItem(c.item % kPiece, c.held);
    }
    EXPECT_EQ(RoomUtility::IsRoomItemLimit(c.item, c.grant), std::make_pair(c.limit, c.surplus));
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomLimitTest,
                         ::testing::Values(RoomLimitCase{kLamp, 25, 4, false, 0}, RoomLimitCase{kLamp, 25, 5, false, 0},
                                           RoomLimitCase{kLamp, 25, 8, true, 3}, RoomLimitCase{kLamp, 30, 1, true, 0},
                                           RoomLimitCase{kLamp, -1, 50, false, 0},
                                           RoomLimitCase{kLamp + kPiece, 25, 8, true, 3},
                                           RoomLimitCase{kRug, 1, 5, true, 0}, RoomLimitCase{kPower, -1, 5, false, 0}));

TEST_F(ItemRulesTest, PieceMaximaCrystalRatesAndHoldingLimits)
{
    EXPECT_EQ(RoomUtility::GetPieceMax(kLamp), 30);
    EXPECT_EQ(RoomUtility::GetPieceMax(kRug), -1);
    EXPECT_EQ(RoomUtility::GetConvertCrystalNum(3, kLamp), 300);
    EXPECT_EQ(RoomUtility::GetConvertCrystalNum(3, kStatue), 900);
    EXPECT_EQ(RoomUtility::GetConvertCrystalNum(3, kChair), 3);
    EXPECT_EQ(RoomUtility::GetConvertCrystalNum(3, kPower), 3);
    EXPECT_TRUE(RoomUtility::IsGameItemLimit(802999999, 1)); // no row: cap 0
    EXPECT_FALSE(RoomUtility::IsGameItemLimit(kExpansion, 1));
    EXPECT_EQ(RoomUtility::GetCategoryMessageKey(0), "");
    EXPECT_EQ(RoomUtility::GetCategoryMessageKey(9), "");
    EXPECT_EQ(RoomUtility::GetCategoryMessageKey(4), "UI_OUTGAME_ROOM_ITEM_LIST_WALL_PANEL");
    M::AddRoomItem(kLamp, 29);
    EXPECT_FALSE(RoomUtility::CheckLimitItem(kLamp, 5)); // only an item already at its cap blocks
}

struct CrystalCase {
    int held;
    int get;
    int fits;
};

class CrystalFitTest : public ItemRulesTest, public ::testing::WithParamInterface<CrystalCase> {};

TEST_P(CrystalFitTest, CrystalsThatStillFitNeverGoNegative)
{
    M::SaveData()->playerGameItemDataList->freeItemList[kCrystal] = GetParam().held;
    M::UpdateAllItemList();
    EXPECT_EQ(RoomUtility::CalcNowGetCrystalNum(GetParam().get), GetParam().fits);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrystalFitTest,
                         ::testing::Values(CrystalCase{490, 20, 10}, CrystalCase{490, 10, 10}, CrystalCase{490, 4, 4},
                                           CrystalCase{600, 5, 0}));

struct HeartCase {
    int64_t now;
    int add;
    int rankBefore;
    int rankAfter;
    int added;
};

class HeartTest : public ItemRulesTest, public ::testing::WithParamInterface<HeartCase> {};

TEST_P(HeartTest, HeartStaysBelowTheRankAfterTheCap)
{
    const auto& c = GetParam();
    M::SetHeart(c.now);
    const auto result = RoomUtility::CalcHeart(c.now, c.add);
    EXPECT_EQ(result.m_NowRankNo, c.rankBefore);
    EXPECT_EQ(result.m_AddedRankNo, c.rankAfter);
    EXPECT_EQ(result.m_AddExp, c.added);
    EXPECT_EQ(result.m_UpRank, c.rankAfter - c.rankBefore);
    EXPECT_EQ(M::GetHeart(), c.now + c.added);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeartTest,
                         ::testing::Values(HeartCase{1100, 300, 20, 20, 99},   // at the cap
                                           HeartCase{5, 10, 1, 2, 10},         // an ordinary grant
                                           HeartCase{180, 5000, 19, 20, 1019}, // a jump past the cap stops below it
                                           HeartCase{1199, 10, 20, 20, 0}, HeartCase{0, 0, 1, 1, 0}));

// ---------------------------------------------------------------- grants

TEST_F(ItemRulesTest, ALocalRoutedGrantChangesAtOnceAndCallsBackNextFrame)
{
    int calls = 0;
    ConnectionErrorCode code = ConnectionErrorCode::None;
    auto grant = M::AddGameItem(
        kPower, 2,
        [&](const ConnectionResponse& r) {
            ++calls;
            code = r.code;
        },
        [&](const ConnectionResponse&) { calls += 100; });
    EXPECT_EQ(M::GetGameItemNum(kPower), 2);
    EXPECT_EQ(calls, 0);
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code, ConnectionErrorCode::Success);
    EXPECT_TRUE(grant.IsCompleted());
}

TEST_F(ItemRulesTest, AnyItemIsGivenOneFrameLaterAndSaved)
{
    int calls = 0;
    M::AddAnyItem(
        kExpansion, 2, /*isSave=*/true, [&](const ConnectionResponse* r) { calls += r == nullptr; }, nullptr);
    EXPECT_EQ(M::GetConstantItemNum(kExpansion), 0);
    Frame();
    EXPECT_EQ(M::GetConstantItemNum(kExpansion), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(os::FileSystem::Exists(M::GetFilepath(M::GetFileName(M::SaveName) + ".dat")));
}

TEST_F(ItemRulesTest, GrantingAnOwnedRoomItemKeepsItsColourAndAddsPiecesWithinTheCap)
{
    M::AddRoomItem(kLamp, 25);
    M::SetRoomItemColor(kLamp, 7);
    M::AddAnyItem(kLamp, 1, false, nullptr, nullptr);
    Frame();
    EXPECT_EQ(M::GetRoomItem(kLamp)->Color(), 7);
    EXPECT_EQ(M::GetRoomItem(kLamp)->GetPiece(), 30); // 10 more would pass the cap of 30
    M::AddAnyItem(kLamp + kPiece, 5, false, nullptr, nullptr);
    Frame();
    EXPECT_EQ(M::GetRoomItem(kLamp)->GetPiece(), 30); // at the cap nothing more is added
}

TEST_F(ItemRulesTest, AMixedTableGivesOnlyWhatLivesOnTheDevice)
{
    M::AddRoomItem(kLamp, 28);
    M::AddFreeAnyItemList({{kCloudItem, 3}, {601000002, 1}, {kPower, 4}, {kLamp + kPiece, 10}, {1001001001, 1}});
    EXPECT_EQ(M::GetGameItemNum(kPower), 4);
    EXPECT_EQ(M::GetGameItemNum(kCloudItem), 0);
    EXPECT_EQ(M::GetRoomItem(kLamp)->GetPiece(), 30); // 2 of the 10 fit
}

TEST_F(ItemRulesTest, ACrystalExchangeNeedsThePriceHeld)
{
    CrystalShopData::Data row;
    row.ID = 1;
    row.Item = kExpansion;
    row.GetNum = 1;
    row.Crystal = 100;
    EXPECT_FALSE(M::ConvertCrystalToItem(row));
    EXPECT_EQ(M::GetConstantItemNum(kExpansion), 0);
    M::AddGameItem(kCrystal, 150);
    EXPECT_TRUE(M::ConvertCrystalToItem(row));
    EXPECT_EQ(M::GetConstantItemNum(kExpansion), 1);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 50);
    row.Item = 1001001001; // music: no kind the exchange gives
    EXPECT_FALSE(M::ConvertCrystalToItem(row));
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 50);
}

TEST_F(ItemRulesTest, ACloudHeldGrantGoesThroughTheConnection)
{
    int successes = 0;
    auto grant = M::AddGameItem(
        kCloudItem, 2, [&](const ConnectionResponse& r) { successes += r.code == ConnectionErrorCode::Success; },
        nullptr);
    EXPECT_EQ(M::GetGameItemNum(kCloudItem), 0); // the cloud has not answered yet
    Frame();
    Frame();
    EXPECT_TRUE(grant.IsCompleted());
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(M::GetGameItemNum(kCloudItem), 2); // the all-list shows the cloud's count
    EXPECT_EQ(M::SaveData()->playerGameItemDataList->freeItemList.count(kCloudItem), 0u);
}

TEST_F(ItemRulesTest, AnyCloudHeldItemOrCostumeIsGivenByTheCloud)
{
    int answers = 0;
    M::AddAnyItem(
        kCloudItem, 1, false, [&](const ConnectionResponse* r) { answers += r != nullptr; }, nullptr);
    Frame();
    Frame();
    EXPECT_EQ(M::GetGameItemNum(kCloudItem), 1);
    M::AddAnyItem(
        601000002, 1, false, [&](const ConnectionResponse* r) { answers += r != nullptr; }, nullptr);
    Frame();
    Frame();
    EXPECT_TRUE(M::HaveClothItem(601000002));
    EXPECT_EQ(answers, 2);
}

TEST_F(ItemRulesTest, AFreePackIsGivenOnlyOnceItsClaimIsRecorded)
{
    EXPECT_TRUE(M::CheckShopDisplay(1));
    EXPECT_EQ(M::GetBuyRemainNum(1), 1);
    // A claim the cloud refuses gives nothing and leaves the pack claimable.
    vesktest::FailNextWrites(1);
    int failures = 0;
    auto refused = M::AddItemFromPurchaseShopId(
        1, nullptr, [&](const ConnectionResponse* r) { failures += r && r->code == ConnectionErrorCode::ReturnTitle; });
    Frame();
    Frame();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(M::GetGameItemNum(kPower), 0);
    EXPECT_FALSE(M::HaveRoomItem(kChair));
    EXPECT_TRUE(M::CheckShopDisplay(1));

    int successes = 0;
    auto claimed = M::AddItemFromPurchaseShopId(
        1, [&](const ConnectionResponse* r) { successes += r && r->code == ConnectionErrorCode::Success; }, nullptr);
    Frame();
    Frame();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(M::GetGameItemNum(kPower), 3);
    EXPECT_TRUE(M::HaveRoomItem(kChair));
    EXPECT_FALSE(M::CheckShopDisplay(1));
    EXPECT_EQ(M::GetBuyRemainNum(1), 0);
}

TEST_F(ItemRulesTest, PackShopRulesByTypeAndLimit)
{
    EXPECT_TRUE(M::CheckShopDisplay(3));  // no limit
    EXPECT_TRUE(M::CheckShopDisplay(99)); // no row
    EXPECT_EQ(M::GetBuyRemainNum(99), 0);
    M::SaveData()->buyShopItemList->buyShopItemList[2] = 3;
    EXPECT_FALSE(M::CheckShopDisplay(2));
    EXPECT_EQ(M::GetBuyRemainNum(2), 0);
    bool noRow = false;
    auto missing = M::AddItemFromPurchaseShopId(99, nullptr,
                                                [&](const ConnectionResponse* r) { noRow = r == nullptr; });
    EXPECT_TRUE(noRow);
}

class HeartWithoutNextRankTest : public ItemRulesTest {
protected:
    void SetUp() override
    {
        lastRank = 20;
        ItemRulesTest::SetUp();
    }
};

TEST_F(HeartWithoutNextRankTest, ATableEndingAtTheCapLetsTheHeartGrow)
{
    // No row for the rank after the cap: nothing to stop below, and no
    // missing row is read.
    M::SetHeart(1100);
    const auto result = RoomUtility::CalcHeart(1100, 300);
    EXPECT_EQ(result.m_AddExp, 300);
    EXPECT_EQ(result.m_AddedRankNo, 20);
    EXPECT_EQ(M::GetHeart(), 1400);
}

} // namespace

// ---------------------------------------------------------------- cloud-held grants and changes

struct CloudExchangeCase {
    const char* name;
    int item;
    int getNum;
    // What the player holds of it afterwards, read through the save manager.
    std::function<int()> held;
    int expected;
};

void PrintTo(const CloudExchangeCase& c, std::ostream* os) { *os << c.name; }

class CloudExchangeTest : public ItemRulesTest, public ::testing::WithParamInterface<CloudExchangeCase> {};

TEST_P(CloudExchangeTest, IsGivenByTheCloudWithItsPriceOwedUntilTheCloudAnswered)
{
    const auto& c = GetParam();
    M::AddGameItem(kCrystal, 100);
    const auto row = ExchangeRow(c.item, c.getNum, 30);
    // The local form cannot know whether the cloud gave it: refused, nothing taken.
    EXPECT_FALSE(M::ConvertCrystalToItem(row));
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 100);
    EXPECT_EQ(c.held(), 0);

    int successes = 0;
    int failures = 0;
    auto exchange = M::ConvertCrystalToItem(
        row, [&](const ConnectionResponse&) { ++successes; }, [&](const ConnectionResponse&) { ++failures; });
    EXPECT_EQ(successes, 0); // the cloud has not answered yet
    EXPECT_EQ(c.held(), 0);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 70) << "the price is taken with the owed mark, before the write";
    Frames(3);
    EXPECT_TRUE(exchange.IsCompleted());
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(c.held(), c.expected);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 70);
    // Charged and saved: the file holds the price taken.
    M::ResetForTesting();
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 70);
}

TEST_P(CloudExchangeTest, ARefusedCloudWriteCallsTheFailureCallbackAndCostsNothing)
{
    const auto& c = GetParam();
    M::AddGameItem(kCrystal, 100);
    vesktest::FailNextWrites(1);
    int successes = 0;
    int failures = 0;
    auto exchange = M::ConvertCrystalToItem(
        ExchangeRow(c.item, c.getNum, 30), [&](const ConnectionResponse&) { ++successes; },
        [&](const ConnectionResponse&) { ++failures; });
    Frames(3);
    EXPECT_TRUE(exchange.IsCompleted());
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(c.held(), 0);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CloudExchangeTest,
    ::testing::Values(
        CloudExchangeCase{"ConstantItem", kCloudConstant, 2, [] { return M::GetConstantItemNum(kCloudConstant); }, 2},
        CloudExchangeCase{"RoomItemPieces", kCloudRoom + kPiece, 4,
                          [] { return M::HaveRoomItem(kCloudRoom) ? M::GetRoomItem(kCloudRoom)->GetPiece() : 0; }, 4},
        CloudExchangeCase{"RoomItem", kCloudRoom, 1,
                          [] { return M::HaveRoomItem(kCloudRoom) ? M::GetRoomItem(kCloudRoom)->GetPiece() : 0; }, 10},
        CloudExchangeCase{"GameItem", kCloudItem, 3, [] { return M::GetGameItemNum(kCloudItem); }, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemRulesTest, ALocalExchangeThroughTheCallbackFormAnswersAtOnce)
{
    M::AddGameItem(kCrystal, 100);
    int successes = 0;
    int failures = 0;
    auto ok = [&](const ConnectionResponse&) { ++successes; };
    auto fail = [&](const ConnectionResponse&) { ++failures; };
    auto exchange = M::ConvertCrystalToItem(ExchangeRow(kPower, 2, 30), ok, fail);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(M::GetGameItemNum(kPower), 2);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 70);
    auto tooDear = M::ConvertCrystalToItem(ExchangeRow(kPower, 2, 80), ok, fail);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 70);
}

TEST_F(ItemRulesTest, ACrystalExchangeOfAnOwnedRoomItemKeepsItsLevelsAndColour)
{
    M::AddRoomItem(kLamp, 15);
    M::SetRoomItemColor(kLamp, 7);
    M::AddGameItem(kCrystal, 100);
    EXPECT_TRUE(M::ConvertCrystalToItem(ExchangeRow(kLamp, 1, 10)));
    EXPECT_EQ(M::GetRoomItem(kLamp)->Color(), 7);
    EXPECT_EQ(M::GetRoomItem(kLamp)->GetPiece(), 25); // its ten pieces added
    EXPECT_TRUE(M::ConvertCrystalToItem(ExchangeRow(kLamp, 1, 10)));
    EXPECT_EQ(M::GetRoomItem(kLamp)->GetPiece(), 30); // within the cap of 30
    // The 5 pieces past the cap are 500 crystals, cut at the cap of 500.
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 500);
}

TEST_F(ItemRulesTest, AnyCloudHeldConstantItemIsGivenByTheCloudAndKeptOverASave)
{
    int answers = 0;
    M::AddAnyItem(
        kCloudConstant, 2, /*isSave=*/true,
        [&](const ConnectionResponse* r) { answers += r && r->code == ConnectionErrorCode::Success; }, nullptr);
    Frames(3);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(M::GetConstantItemNum(kCloudConstant), 2);
    SaveAndLoad();
    EXPECT_EQ(M::GetConstantItemNum(kCloudConstant), 2);
}

TEST_F(ItemRulesTest, ChangesToACloudHeldRoomItemAreWrittenToTheCloudAndSurviveASaveAndALoad)
{
    auto given = Connection::AddRoomItem(kCloudRoom, 10, nullptr, nullptr);
    Frames(2);
    ASSERT_TRUE(M::HaveRoomItem(kCloudRoom));
    ASSERT_EQ(M::GetRoomItem(kCloudRoom)->Color(), 3);

    // The memory-only setters route the change to the cloud's record.
    M::SetRoomItemColor(kCloudRoom, 5);
    Frames(2);
    M::AddRoomItemPiece(kCloudRoom, 4);
    Frames(2);
    EXPECT_EQ(M::GetRoomItem(kCloudRoom)->Color(), 5);
    EXPECT_EQ(M::GetRoomItem(kCloudRoom)->GetPiece(), 14);
    // The callback form answers once the cloud wrote it.
    int successes = 0;
    auto set = M::SetRoomItemPiece(
        kCloudRoom, 12, [&](const ConnectionResponse& r) { successes += r.code == ConnectionErrorCode::Success; },
        nullptr);
    EXPECT_EQ(successes, 0);
    Frames(2);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(Connection::GetChargeRoomItems().at(kCloudRoom).color, 5);
    EXPECT_EQ(Connection::GetChargeRoomItems().at(kCloudRoom).piece, 12);

    SaveAndLoad();
    ASSERT_TRUE(M::HaveRoomItem(kCloudRoom));
    EXPECT_EQ(M::GetRoomItem(kCloudRoom)->Color(), 5);
    EXPECT_EQ(M::GetRoomItem(kCloudRoom)->GetPiece(), 12);
}

TEST_F(ItemRulesTest, MemoryOnlyGrantsOfACloudHeldRoomItemGoToTheCloud)
{
    M::AddRoomItemComplete(kCloudRoom);
    Frames(2);
    ASSERT_TRUE(M::HaveRoomItem(kCloudRoom));
    EXPECT_EQ(M::GetRoomItem(kCloudRoom)->GetPiece(), 10);
    EXPECT_EQ(M::GetRoomItem(kCloudRoom)->Color(), 3);
    // Pieces by piece id add to the cloud's record, which keeps its colour.
    M::SetRoomItemColor(kCloudRoom, 5);
    Frames(2);
    M::AddRoomItemWithPiece(kCloudRoom + kPiece, 3);
    Frames(2);
    EXPECT_EQ(Connection::GetChargeRoomItems().at(kCloudRoom).piece, 13);
    EXPECT_EQ(Connection::GetChargeRoomItems().at(kCloudRoom).color, 5);
    EXPECT_EQ(M::SaveData()->playerRoomItemDataList->itemList.count(kCloudRoom), 0u);
}

TEST_F(ItemRulesTest, ARefusedChangeOfACloudHeldRoomItemReportsIt)
{
    int failures = 0;
    // Not held in the cloud: nothing to change.
    auto set = M::SetRoomItemColor(kCloudRoom, 5, nullptr, [&](const ConnectionResponse& r) {
        failures += r.code == ConnectionErrorCode::ReturnTitle;
    });
    Frames(2);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(M::HaveRoomItem(kCloudRoom));
}

TEST_F(ItemRulesTest, AFreePackGivesItsCloudHeldItemsInTheClaimsWrite)
{
    vesktest::FailNextWrites(1);
    auto refused = M::AddItemFromPurchaseShopId(4, nullptr, nullptr);
    Frames(3);
    EXPECT_EQ(M::GetGameItemNum(kCloudItem), 0);
    EXPECT_EQ(M::GetGameItemNum(kPower), 0);

    int successes = 0;
    auto claimed = M::AddItemFromPurchaseShopId(
        4, [&](const ConnectionResponse* r) { successes += r && r->code == ConnectionErrorCode::Success; }, nullptr);
    Frames(3);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(M::GetGameItemNum(kCloudItem), 2);
    EXPECT_EQ(Connection::GetChargeGameItems().at(kCloudItem), 2);
    EXPECT_EQ(M::GetGameItemNum(kPower), 1);
    EXPECT_FALSE(M::CheckShopDisplay(4));
}

// ---------------------------------------------------------------- what a room-item grant earns besides its pieces

// Every local grant route gives the surplus crystals and the artist's hearts
// in its own grant step, so the presentation only shows them.
enum class GrantRoute {
    AnyItem,
    FreeList,
    CrystalExchange
};

struct SurplusCase {
    const char* name;
    int item; // a piece id, except where the route gives whole items
    int heldPieces;
    int got;
    int heldCrystals;
    int expectedPieces;
    int expectedCrystals; // after the grant (an exchange's price is added back below)
    int64_t expectedHeart;
};

void PrintTo(const SurplusCase& c, std::ostream* os) { *os << c.name; }

std::string SurplusCaseName(const ::testing::TestParamInfo<std::tuple<GrantRoute, SurplusCase>>& info)
{
    static const char* const routes[] = {"AnyItem", "FreeList", "CrystalExchange"};
    return std::string(routes[static_cast<int>(std::get<0>(info.param))]) + "_" + std::get<1>(info.param).name;
}

class SurplusGrantTest : public ItemRulesTest,
                         public ::testing::WithParamInterface<std::tuple<GrantRoute, SurplusCase>> {};

TEST_P(SurplusGrantTest, SurplusBecomesCrystalsAndLevelsGiveHeartsInTheGrantAndReachTheFile)
{
    const auto [route, c] = GetParam();
    if (c.heldPieces > 0) {
        M::AddRoomItem(c.item - kPiece, c.heldPieces);
    }
    constexpr int kPrice = 10;
    M::AddGameItem(kCrystal, c.heldCrystals + (route == GrantRoute::CrystalExchange ? kPrice : 0));
    switch (route) {
    case GrantRoute::AnyItem:
        M::AddAnyItem(c.item, c.got, /*isSave=*/true, nullptr, nullptr);
        Frame();
        break;
    case GrantRoute::FreeList: M::AddFreeAnyItemList({{c.item, c.got}}); break;
    case GrantRoute::CrystalExchange: ASSERT_TRUE(M::ConvertCrystalToItem(ExchangeRow(c.item, c.got, kPrice))); break;
    }
    SaveAndLoad();
    EXPECT_EQ(M::GetRoomItem(c.item - kPiece)->GetPiece(), c.expectedPieces);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), c.expectedCrystals);
    EXPECT_EQ(M::GetHeart(), c.expectedHeart);
}

INSTANTIATE_TEST_SUITE_P(
    EveryLocalRoute, SurplusGrantTest,
    ::testing::Combine(::testing::Values(GrantRoute::AnyItem, GrantRoute::FreeList, GrantRoute::CrystalExchange),
                       ::testing::Values(
                           // rarity 3, need 10: 28 + 4 passes the cap of 30 by 2 -> 200 crystals;
                           // level 2 -> 3 opens the voice message: 600 hearts.
                           SurplusCase{"Rarity3SurplusTimes100", kLamp + kPiece, 28, 4, 0, 30, 200, 600},
                           // rarity 4, need 5, already at the cap: 2 pieces -> 600 crystals, cut
                           // at the crystal's cap of 500 (100 held leaves room for 400).
                           SurplusCase{"Rarity4SurplusTimes300CappedByTheCrystalMax", kStatue + kPiece, 15, 2, 100, 15,
                                       500, 0},
                           // 0 + 35: capped at 30, 5 over -> 500; levels 0 -> 3: 300 + 600 hearts.
                           SurplusCase{"ThreeLevelsAtOnce", kLamp + kPiece, 0, 35, 0, 30, 500, 900},
                           // 5 + 10: level 0 -> 1 only, nothing more earned.
                           SurplusCase{"CompletionAlone", kLamp + kPiece, 5, 10, 0, 15, 0, 0},
                           // 15 + 5: level 1 -> 2, the message: 300 hearts.
                           SurplusCase{"MessageLevel", kLamp + kPiece, 15, 5, 0, 20, 0, 300})),
    SurplusCaseName);

// A cloud-held room item's pieces past its cap: the cloud's record stops at
// the cap and the surplus is crystals on the device, saved once the cloud's
// write landed, shown by the item-get as a local grant's are.
enum class CloudGrantRoute {
    AnyItem,
    FreePack,
    CrystalExchange
};

class CloudSurplusTest : public ItemRulesTest, public ::testing::WithParamInterface<CloudGrantRoute> {
protected:
    // 25 of the cap of 30 held in the cloud; the route grants 8 pieces.
    void HoldInTheCloud(int pieces)
    {
        auto given = Connection::AddRoomItem(kCloudRoom, pieces, nullptr, nullptr);
        Frames(2);
        ASSERT_EQ(Connection::GetChargeRoomItems().at(kCloudRoom).piece, pieces);
    }
    // The app ends right after the grant's write: a claim or an exchange
    // that heard no answer, which asks again at once, hears none then either.
    // Set: the writes before the ask that fails (0: the grant's own write
    // fails too, 1: it went through).
    int appEndsAfterWrites = -1;
    void Grant(CloudGrantRoute route, int* successes)
    {
        if (appEndsAfterWrites >= 0 && route != CloudGrantRoute::AnyItem) {
            vesktest::CloudStore().FailAfter(backend::InMemoryBackend::Kind::Write, appEndsAfterWrites,
                                             appEndsAfterWrites == 0 ? 2 : 1);
        }
        switch (route) {
        case CloudGrantRoute::AnyItem:
            M::AddAnyItem(
                kCloudRoom + kPiece, 8, true, [successes](const ConnectionResponse*) { ++*successes; }, nullptr);
            break;
        case CloudGrantRoute::FreePack: {
            auto claim = M::AddItemFromPurchaseShopId(
                5, [successes](const ConnectionResponse*) { ++*successes; }, nullptr);
            Frames(4);
            break;
        }
        case CloudGrantRoute::CrystalExchange: {
            auto exchange = M::ConvertCrystalToItem(
                ExchangeRow(kCloudRoom + kPiece, 8, 0), [successes](const ConnectionResponse&) { ++*successes; },
                nullptr);
            Frames(4);
            break;
        }
        }
        Frames(4);
    }
    // What the file holds, read as a new start does (nothing saved here).
    static void Reopen()
    {
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
    }
};

TEST_P(CloudSurplusTest, ThePiecesPastTheCapAreCrystalsOnTheFileAndTheRecordStopsAtTheCap)
{
    HoldInTheCloud(25);
    M::AddGameItem(kCrystal, 150);
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    int successes = 0;
    Grant(GetParam(), &successes);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(Connection::GetChargeRoomItems().at(kCloudRoom).piece, 30);
    // 3 over x 100 = 300, cut at the crystal's cap of 500 (150 held).
    const auto shown = M::TakePieceGrantOutcome(kCloudRoom + kPiece);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->m_PieceBefore, 25);
    EXPECT_EQ(shown->m_OverPiece, 3);
    EXPECT_EQ(shown->m_ConvertedCrystal, 300);
    EXPECT_EQ(shown->m_GrantedCrystal, 300);
    EXPECT_EQ(shown->m_CrystalBefore, 150);
    Reopen();
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 450);
}

TEST_P(CloudSurplusTest, AWriteThatDoesNotLandGivesNoCrystals)
{
    HoldInTheCloud(25);
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    int successes = 0;
    vesktest::FailNextWrites(1);
    Grant(GetParam(), &successes);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(Connection::GetChargeRoomItems().at(kCloudRoom).piece, 25);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 0);
    EXPECT_FALSE(M::TakePieceGrantOutcome(kCloudRoom).has_value());
    Reopen();
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 0);
}

// A grant cut short between the cloud's write and the device's: the owed
// mark on the file names the write; the next start asks whether it landed.
std::string OwedIdOnTheFile()
{
    const auto* save = M::SaveData();
    return save && save->gameData ? save->gameData->surplusOwedId : std::string();
}

// What the cloud holds of the room item, read anew as a start does.
int CloudPieces(const std::function<void(int)>& frames)
{
    auto read = Connection::ReadUserStatus();
    frames(2);
    EXPECT_TRUE(read.IsCompleted());
    return Connection::GetChargeRoomItems().at(kCloudRoom).piece;
}

// The start's settling step, run to its answer.
Connection::SurplusSettled SettleAtTheStart(const std::function<void(int)>& frames)
{
    auto settle = Connection::SettleSurplusOwed();
    frames(6);
    EXPECT_TRUE(settle.IsCompleted());
    return settle.IsCompleted() ? settle.Result() : Connection::SurplusSettled::Unanswered;
}

TEST_P(CloudSurplusTest, AGrantCutShortAfterTheCloudWriteLandedGivesItsCrystalsOnceAtTheNextStart)
{
    appEndsAfterWrites = 1;
    HoldInTheCloud(25);
    M::AddGameItem(kCrystal, 150);
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    int successes = 0;
    // The cloud takes the write; the app never hears it (it ended first).
    vesktest::CloudStore().LoseNextUpdateAnswers(1);
    Grant(GetParam(), &successes);
    EXPECT_EQ(successes, 0);
    Reopen();
    auto frames = [this](int n) { Frames(n); };
    EXPECT_EQ(CloudPieces(frames), 30);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 150);
    ASSERT_FALSE(OwedIdOnTheFile().empty());

    EXPECT_EQ(SettleAtTheStart(frames), Connection::SurplusSettled::Granted);
    Reopen();
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 450);
    EXPECT_EQ(OwedIdOnTheFile(), "");
    // A second start has nothing owed.
    EXPECT_EQ(SettleAtTheStart(frames), Connection::SurplusSettled::None);
    Reopen();
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 450);
    EXPECT_EQ(CloudPieces(frames), 30);
}

TEST_P(CloudSurplusTest, AGrantCutShortBeforeTheCloudWriteLandedIsDroppedAtTheNextStart)
{
    appEndsAfterWrites = 0;
    HoldInTheCloud(25);
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    int successes = 0;
    // No answer and nothing taken: the app cannot tell it from a lost answer.
    vesktest::FailNextWrites(1);
    Grant(GetParam(), &successes);
    Reopen();
    ASSERT_FALSE(OwedIdOnTheFile().empty());

    auto frames = [this](int n) { Frames(n); };
    EXPECT_EQ(SettleAtTheStart(frames), Connection::SurplusSettled::Dropped);
    Reopen();
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 0);
    EXPECT_EQ(OwedIdOnTheFile(), "");
    EXPECT_EQ(CloudPieces(frames), 25);
    EXPECT_EQ(SettleAtTheStart(frames), Connection::SurplusSettled::None);
}

TEST_P(CloudSurplusTest, ARefusedWriteEmptiesTheMarkAndGivesNothing)
{
    HoldInTheCloud(25);
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    int successes = 0;
    vesktest::CloudStore().FailNext(backend::InMemoryBackend::Kind::Write, 1, backend::Outcome::Refused);
    Grant(GetParam(), &successes);
    EXPECT_EQ(successes, 0);
    Reopen();
    EXPECT_EQ(OwedIdOnTheFile(), "");
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 0);
    EXPECT_EQ(Connection::GetChargeRoomItems().at(kCloudRoom).piece, 25);
}

TEST_P(CloudSurplusTest, AMarkStillHeldIsSettledBeforeTheNextGrantMarksItsOwn)
{
    appEndsAfterWrites = 1;
    HoldInTheCloud(25);
    ASSERT_EQ(M::Save(), M::DataError::NoError);
    int successes = 0;
    vesktest::CloudStore().LoseNextUpdateAnswers(1);
    Grant(GetParam(), &successes);
    Reopen();
    ASSERT_FALSE(OwedIdOnTheFile().empty());
    ASSERT_EQ(CloudPieces([this](int n) { Frames(n); }), 30);
    // The cloud holds 30 now: the next grant's piece is past the cap.
    M::AddAnyItem(
        kCloudRoom + kPiece, 1, true, [&successes](const ConnectionResponse*) { ++successes; }, nullptr);
    Frames(8);
    EXPECT_EQ(successes, 1);
    Reopen();
    // 3 pieces owed from the first grant and 1 from the second, 100 each.
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 400);
    EXPECT_EQ(OwedIdOnTheFile(), "");
}

std::string CloudRouteName(const ::testing::TestParamInfo<CloudGrantRoute>& info)
{
    static const char* const names[] = {"AnyItem", "FreePack", "CrystalExchange"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryCloudRoute, CloudSurplusTest,
                         ::testing::Values(CloudGrantRoute::AnyItem, CloudGrantRoute::FreePack,
                                           CloudGrantRoute::CrystalExchange),
                         CloudRouteName);

TEST_F(ItemRulesTest, AWholeRoomItemGrantedPastItsCapGivesItsPiecesAsCrystals)
{
    // The rank reward's and the exchange's form: a room item id, worth its
    // need in pieces once owned.
    M::AddRoomItem(kLamp, 30);
    M::AddAnyItem(kLamp, 1, true, nullptr, nullptr);
    Frame();
    SaveAndLoad();
    EXPECT_EQ(M::GetRoomItem(kLamp)->GetPiece(), 30);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 500); // 10 pieces x 100 = 1000, cut at 500
}

TEST_F(ItemRulesTest, AGrantsOutcomeIsKeptOnceForItsPresentation)
{
    M::AddRoomItem(kLamp, 28);
    M::AddAnyItem(kLamp + kPiece, 4, true, nullptr, nullptr);
    Frame();
    const auto outcome = M::TakePieceGrantOutcome(kLamp + kPiece);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->m_ItemId, kLamp);
    EXPECT_EQ(outcome->m_PieceBefore, 28);
    EXPECT_EQ(outcome->m_OverPiece, 2);
    EXPECT_EQ(outcome->m_CrystalBefore, 0);
    EXPECT_EQ(outcome->m_GrantedCrystal, 200);
    EXPECT_TRUE(outcome->m_HasVoiceHeart);
    EXPECT_EQ(outcome->m_VoiceHeart.m_AddExp, 600);
    EXPECT_FALSE(outcome->m_HasMessageHeart);
    // Taken once: a presentation opened again finds nothing to show as new.
    EXPECT_FALSE(M::TakePieceGrantOutcome(kLamp).has_value());
    // A stopped process keeps what was saved and nothing else.
    M::ResetForTesting();
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    EXPECT_EQ(M::GetGameItemNum(kCrystal), 200);
    EXPECT_EQ(M::GetHeart(), 600);
    EXPECT_FALSE(M::TakePieceGrantOutcome(kLamp).has_value());
}
