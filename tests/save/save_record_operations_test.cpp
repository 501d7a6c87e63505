// The record operations of the progress, options, user, permission and
// analytics records, and the room layout's placement query.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "save/formatters.h"
#include "save/save_records.h"

namespace {

using namespace Trell;
using BigStep = Const::TutorialOut::BigStep;

// ---------------------------------------------------------------- hearts and ranks

class HeartCeiling : public ::testing::Test {
protected:
    // The hook is static and shared by all tests in the process. Without the reset, the ceiling of
    // one test would still apply in the next one that sets hearts.
    void TearDown() override { TrellPlayerData::HeartCeiling = nullptr; }
};

TEST_F(HeartCeiling, SetHeartStaysBelowTheNextRank)
{
    // Static storage lets the lambda below use the constant without a capture, although the
    // optional's constructor binds a reference to it.
    static constexpr int64_t kRank21Starts = 12000;
    TrellPlayerData::HeartCeiling = [] { return std::optional<int64_t>(kRank21Starts); };
    struct Case {
        int64_t set;
        int64_t stored;
    };
    // The ceiling is the first heart count of the next rank, so the largest value stored is one
    // less: 12000 and 12100 both become 11999, while 11999 and 0 are kept as they are.
    for (const Case& c : std::vector<Case>{{kRank21Starts, kRank21Starts - 1},
                                           {kRank21Starts + 100, kRank21Starts - 1},
                                           {kRank21Starts - 1, kRank21Starts - 1},
                                           {0, 0}}) {
        TrellPlayerData player;
        player.SetHeart(c.set);
        EXPECT_EQ(player.heart, c.stored) << c.set;
    }
}

TEST_F(HeartCeiling, WithoutAKnownCeilingTheHeartIsStoredAsGiven)
{
    // No hook is set at this point. Five billion does not fit in 32 bits, so the check also shows
    // that the heart is kept in 64.
    TrellPlayerData player;
    player.SetHeart(5'000'000'000);
    EXPECT_EQ(player.heart, 5'000'000'000);
    // A hook that returns an empty optional counts the same as no hook at all.
    TrellPlayerData::HeartCeiling = [] { return std::optional<int64_t>(); };
    player.SetHeart(7);
    EXPECT_EQ(player.heart, 7);
}

TEST_F(HeartCeiling, AddHeartHasNoCap)
{
    // With this ceiling SetHeart would store 9 at most. AddHeart does not consult it: 8 and 8 give
    // 16.
    TrellPlayerData::HeartCeiling = [] { return std::optional<int64_t>(10); };
    TrellPlayerData player;
    player.AddHeart(8);
    player.AddHeart(8);
    EXPECT_EQ(player.heart, 16);
}

TEST(PlayerData, RanksAreKeptOnce)
{
    TrellPlayerData player;
    player.AddRewardReceivedRank(3);
    player.AddRewardReceivedRank(3);
    player.AddRewardReceivedRank(1);
    // The list keeps the order in which ranks were first added and is not sorted.
    EXPECT_EQ(player.rewardReceivedRankList, (std::vector<int32_t>{3, 1}));
    EXPECT_TRUE(player.CheckRewardReceivedRank(1));
    EXPECT_FALSE(player.CheckRewardReceivedRank(2));
}

// ---------------------------------------------------------------- tutorial flags, tips

TEST(TutorialData, FlagsByStepName)
{
    TrellTutorialData tutorial;
    // A step that was never added answers false, the same as one stored with false.
    EXPECT_FALSE(tutorial.CheckOutDataEndFlag(BigStep::MaintoRoom_));
    tutorial.AddOutData(BigStep::MaintoRoom_, false);
    // Adding a step again overwrites its flag, so one entry with true is left.
    tutorial.AddOutData(BigStep::MaintoRoom_, true);
    EXPECT_TRUE(tutorial.CheckOutDataEndFlag(BigStep::MaintoRoom_));
    // Entries are keyed by the step's name as text, not by its number, so the enumerator's name is
    // part of the stored data.
    EXPECT_EQ(tutorial.m_OutDataList, (std::map<std::string, bool>{{"MaintoRoom_", true}}));

    tutorial.AddOutData(BigStep::Main2_, true);
    tutorial.ClearOne(BigStep::MaintoRoom_);
    EXPECT_FALSE(tutorial.CheckOutDataEndFlag(BigStep::MaintoRoom_));
    EXPECT_TRUE(tutorial.CheckOutDataEndFlag(BigStep::Main2_));
    // Clearing a step that has no entry is allowed and changes nothing. Clear then empties the
    // list but leaves the list itself in place.
    tutorial.ClearOne(BigStep::FirstGacha_);
    tutorial.Clear();
    EXPECT_TRUE(tutorial.m_OutDataList->empty());
}

TEST(TricksData, IdsAreKeptOnce)
{
    TrellTricksData tricks;
    tricks.Add(4);
    // The second Add finds the id already present, so the list stays at one entry.
    tricks.Add(4);
    EXPECT_TRUE(tricks.isData(4));
    EXPECT_FALSE(tricks.isData(5));
    EXPECT_EQ(tricks.m_TricksIDList->size(), 1u);
}

// ---------------------------------------------------------------- "new" badges

struct CrystalShopRow {
    // NewIconData takes this local type as it is, so its methods are templates that read the row's
    // members by name. The names and types here must suit what those templates use.
    int32_t ID = 0;
    int16_t Lineup = 0;
};

struct PurchaseShopRow {
    int32_t ID = 0;
    // Digits in the form of a date and time, parsed to a number when the row is recorded.
    std::string StartTime;
};

TEST(NewIconData, CrystalShopRowsSeenPerLineup)
{
    NewIconData seen;
    const CrystalShopRow row{11, 2};
    EXPECT_FALSE(seen.CheckShopViewItemList(row));
    seen.AddCrystalShopViewItemList(row);
    seen.AddCrystalShopViewItemList(row);
    EXPECT_TRUE(seen.CheckShopViewItemList(row));
    // Seen ids are grouped by lineup. Item 11 recorded under lineup 2 is still unseen under lineup
    // 3.
    EXPECT_FALSE(seen.CheckShopViewItemList(CrystalShopRow{11, 3}));
    EXPECT_EQ(seen.crystalShopViewItemList->at(2), std::vector<int32_t>{11});
    seen.CrystalShopViewItemListClear();
    EXPECT_FALSE(seen.CheckShopViewItemList(row));
}

TEST(NewIconData, PackIsNewAgainWithANewStartTime)
{
    NewIconData seen;
    // Both rows have the same ID and differ only in the start time, which is what makes the pack
    // count as new.
    const PurchaseShopRow first{500, "20240101000000"};
    const PurchaseShopRow back{500, "20240301000000"};
    seen.AddPurchaseShopViewItemList(first);
    EXPECT_TRUE(seen.CheckPurchaseShopViewItemList(first));
    EXPECT_FALSE(seen.CheckPurchaseShopViewItemList(back));
    seen.AddPurchaseShopViewItemList(back);
    EXPECT_TRUE(seen.CheckPurchaseShopViewItemList(back));
    // The second add replaces the start time stored for ID 500, so the list does not grow when a
    // pack returns.
    EXPECT_EQ(seen.purchaseShopViewItemList->size(), 1u);
}

// A start time that is not a number would make the original parse throw
// inside the screen; here it records nothing and the pack stays badged.
TEST(NewIconData, UnreadableStartTimeRecordsNothing)
{
    NewIconData seen;
    // Each text fails the parse in its own way: no digits, dashes between digits, twenty digits
    // that overflow 64 bits, and a leading space that is not skipped.
    for (const char* text : {"", "2024-01-01", "99999999999999999999", " 1"}) {
        const PurchaseShopRow row{7, text};
        seen.AddPurchaseShopViewItemList(row);
        EXPECT_FALSE(seen.CheckPurchaseShopViewItemList(row)) << text;
    }
    EXPECT_TRUE(seen.purchaseShopViewItemList->empty());
}

TEST(NewIconData, MenuItemsSeenOnce)
{
    NewIconData seen;
    seen.AddMenuItemViewList(804100001);
    // The repeated id is ignored, which the size of 1 below confirms.
    seen.AddMenuItemViewList(804100001);
    EXPECT_TRUE(seen.CheckMenuItemViewList(804100001));
    EXPECT_EQ(seen.menuItemViewList->size(), 1u);
}

// ---------------------------------------------------------------- room music

class RoomMusic : public ::testing::Test {
protected:
    // InDatabase is static as well, so it is cleared to keep one test's master list out of the
    // next.
    void TearDown() override { TrellBGMItemData::InDatabase = nullptr; }
};

TEST_F(RoomMusic, RoomPlaysItsOwnedChoiceWhileTheMasterListHasIt)
{
    // The master list of this test holds a single id. Any other choice has to fall back to the
    // default music.
    TrellBGMItemData::InDatabase = [](int32_t id) { return id == 1001001002; };
    TrellBGMItemData music;
    EXPECT_EQ(music.RoomUseID(1), Const::BGM::DEFAULT_BGM_ID);

    music.SetRoomBGM(1, 1001001002);
    EXPECT_EQ(music.RoomUseID(1), Const::BGM::DEFAULT_BGM_ID) << "not owned: ignored";
    // Ownership is checked when the choice is made, so AddID has to come before SetRoomBGM. The
    // same call made earlier left no choice behind.
    music.AddID(1001001002);
    music.SetRoomBGM(1, 1001001002);
    EXPECT_EQ(music.RoomUseID(1), 1001001002);

    // This id is owned, so the choice is stored, but the master list lacks it. The fallback
    // happens in RoomUseID when the room asks; the stored choice is not erased, as GetRoomBGM
    // shows.
    music.AddID(1001001003);
    music.SetRoomBGM(2, 1001001003);
    EXPECT_EQ(music.RoomUseID(2), Const::BGM::DEFAULT_BGM_ID) << "no longer in the master list";
    EXPECT_EQ(music.GetRoomBGM(), (std::map<int32_t, int32_t>{{1, 1001001002}, {2, 1001001003}}));
}

TEST_F(RoomMusic, DefaultMusicIsOwnedFromTheFirstSave)
{
    TrellSaveData save;
    EXPECT_FALSE(save.bgmData->isData(Const::BGM::DEFAULT_BGM_ID));
    // Encode changes the record it is given: it adds the default music to the owned ids before
    // writing. A new save does not own that id until then.
    Formatters::Encode(&save);
    EXPECT_TRUE(save.bgmData->isData(Const::BGM::DEFAULT_BGM_ID));
    save.bgmData->SetDisplaydLastAppVar(10700);
    EXPECT_EQ(save.bgmData->DisplaydLastAppVar(), 10700);
}

TEST_F(RoomMusic, NullListsAnswerNothing)
{
    TrellBGMItemData music;
    // Both lists can be null. Queries treat null as empty, and AddID creates the list when it is
    // missing.
    music.m_BGMIDList.reset();
    music.m_RoomBGM.reset();
    EXPECT_FALSE(music.isData(1));
    EXPECT_TRUE(music.GetBGMIDList().empty());
    EXPECT_TRUE(music.GetRoomBGM().empty());
    EXPECT_EQ(music.RoomUseID(1), Const::BGM::DEFAULT_BGM_ID);
    music.AddID(5);
    EXPECT_TRUE(music.isData(5));
}

// ---------------------------------------------------------------- the small files' records

TEST(SmallFileRecords, OptionsResetToTheirDefaults)
{
    TrellOptionData options;
    // Values are moved away from the defaults first, so that Initialize has something to restore.
    options.SoundData->SetSound(0, 1, 0);
    options.GraphicsData->SetGraphicsLevel(3);
    options.SoundData->Initialize();
    options.GraphicsData->Initialize();
    EXPECT_EQ(options, TrellOptionData{});
}

TEST(SmallFileRecords, UserInfoStartsWithoutAnAccount)
{
    const TrellUserInfoData user;
    // An absent guid is null and not an empty string.
    EXPECT_EQ(user.guid, std::nullopt);
    EXPECT_EQ(user.password, std::nullopt);
    EXPECT_EQ(user.infoId, 0);
}

TEST(SmallFileRecords, PermissionFlags)
{
    TrellPermissionData shown;
    shown.SetPolicyShown(true);
    shown.SetGPSShown(true);
    // Only two of the three flags were set, so attShown must still be false. This catches a setter
    // that writes to the wrong member.
    EXPECT_TRUE(shown.policyShown);
    EXPECT_FALSE(shown.attShown);
    EXPECT_TRUE(shown.gpsShown);
    shown.SetAttShown(true);
    EXPECT_TRUE(shown.attShown);
}

TEST(SmallFileRecords, KpiIdsSentOnce)
{
    TrellKPIData kpi;
    kpi.SetId(1);
    // The repeated id is not stored twice, and SendCheck answers from the same list.
    kpi.SetId(1);
    EXPECT_EQ(kpi.sendKPIId, std::vector<int32_t>{1});
    EXPECT_TRUE(kpi.SendCheck(1));
    EXPECT_FALSE(kpi.SendCheck(2));
}

// ---------------------------------------------------------------- the main save and the room

TEST(SaveData, InitializeReplacesOneMember)
{
    TrellSaveData save;
    // Each of the three members gets some content first. If one of the Initialize calls missed its
    // member, the comparison with a new save would fail.
    save.playerData->AddHeart(5);
    save.playerGameItemDataList->allItemList[1] = 2;
    save.playerRoomItemDataList->itemList[1] = std::make_shared<TrellRooomPlayerItemData>();
    save.InitializePlayerData();
    save.InitializeGameItem();
    save.InitializeRoomItem();
    EXPECT_EQ(save, TrellSaveData{});
}

TEST(PlayerRoomData, NewLayoutAndClear)
{
    TrellPlayerRoomData room;
    // A new layout has version -1, which is not valid, and starts with one default floor that is
    // also the selected one. Floors are selected from 1, while m_FloorList is indexed from 0.
    EXPECT_EQ(room.Version(), -1);
    EXPECT_FALSE(room.IsValidVersion());
    ASSERT_EQ(room.m_FloorList.size(), 1u);
    EXPECT_EQ(room.m_FloorList[0], TrellPlayerRoomData::DataFloor{});
    EXPECT_EQ(room.m_SelectFloor, 1);
    room.m_Version = 5;
    EXPECT_TRUE(room.IsValidVersion());
    // Version, floor count and selection all differ from a new layout here, so Clear has to
    // restore each of them.
    room.m_FloorList.resize(3);
    room.m_SelectFloor = 3;
    room.Clear();
    EXPECT_EQ(room, TrellPlayerRoomData{});
}

TEST(PlayerRoomData, IsPlacedLooksAtDesignsGridItemsAndAccessories)
{
    using Room = TrellPlayerRoomData;
    TrellPlayerRoomData room;
    // The first floor stays at its defaults and everything placed is on the second, so a search
    // that stops after one floor finds nothing.
    room.m_FloorList.resize(2);
    room.m_FloorList[1].m_BaseSetTarget.m_ID = 150000001;
    Room::DataGridTarget target;
    // One item with one accessory. The null entry ahead of accessory 601 has to be passed over and
    // must not end the search.
    target.m_ItemList = std::vector<Room::DataGridItem>{
        Room::DataGridItem{{0, 0},
                           100000001,
                           0,
                           std::vector<std::optional<Room::DataAccessory>>{std::nullopt, Room::DataAccessory{601, 0}}}};
    // An empty grid target comes before the filled one, so the search must also go on past a
    // target without matching items.
    room.m_FloorList[1].m_GridTargetList = {Room::DataGridTarget{}, target};
    EXPECT_TRUE(room.IsPlaced(150000001));
    EXPECT_TRUE(room.IsPlaced(100000001));
    EXPECT_TRUE(room.IsPlaced(601));
    EXPECT_FALSE(room.IsPlaced(100000002));
}

} // namespace
