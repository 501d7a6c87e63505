// The records' hooks at their fixed points: what reading fills in, what
// writing changes in the record itself, and the item all-lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "save/formatters.h"
#include "save/save_records.h"
#include "tests/save/save_bytes.h"

namespace {

using namespace Trell;
using Trell::Formatters::Decode;
using Trell::Formatters::Encode;
using vesk_test::Bytes;

// ---------------------------------------------------------------- after reading

// Each member of the main save that the file leaves out, or holds as nil,
// is a new record after reading.
TEST(SaveRecordHooks, MainSaveFillsEveryMissingMember)
{
    const TrellSaveData fresh;
    // The first file has no keys at all. The second holds two members as nil and leaves the others
    // out, so both ways of being absent are covered.
    for (const Bytes& file : {Bytes().Map(0), Bytes().Map(2).Key("gameData").Nil().Key("playerRoomData").Nil()}) {
        const auto save = Decode<TrellSaveData>(file);
        ASSERT_TRUE(save.ok) << save.error;
        EXPECT_EQ(*save.record, fresh);
        // The room layout is new (version -1, one floor), not read as zeros.
        EXPECT_EQ(save.record->playerRoomData->m_Version, -1);
        EXPECT_EQ(save.record->playerRoomData->m_FloorList.size(), 1u);
    }
}

// These records hold their collections as optional values. The reading hooks turn a null one into
// an empty one, so code that uses a loaded record can go through it without a check. The music
// record is different, as a later test shows.
TEST(SaveRecordHooks, NullCollectionsBecomeEmpty)
{
    const auto player = Decode<TrellPlayerData>(Bytes().Map(1).Key("rewardReceivedRankList").Nil());
    ASSERT_TRUE(player.ok);
    EXPECT_EQ(player.record->rewardReceivedRankList, std::vector<int32_t>{});

    const auto seen = Decode<NewIconData>(
        Bytes().Map(2).Key("crystalShopViewItemList").Nil().Key("menuItemViewList").Nil());
    ASSERT_TRUE(seen.ok);
    EXPECT_EQ(*seen.record, NewIconData{});
    // This list has no key in the file at all, while the other two are nil. It has to be present
    // after reading all the same.
    EXPECT_TRUE(seen.record->purchaseShopViewItemList.has_value());

    const auto tutorial = Decode<TrellTutorialData>(Bytes().Map(1).Key("m_OutDataList").Nil());
    ASSERT_TRUE(tutorial.ok);
    EXPECT_EQ(tutorial.record->m_OutDataList, (std::map<std::string, bool>{}));

    const auto tricks = Decode<TrellTricksData>(Bytes().Map(0));
    ASSERT_TRUE(tricks.ok);
    EXPECT_EQ(tricks.record->m_TricksIDList, std::vector<int32_t>{});

    // Nil, an empty array and a missing key all have to end up as the same empty list.
    for (const Bytes& file :
         {Bytes().Map(1).Key("sendKPIId").Nil(), Bytes().Map(1).Key("sendKPIId").Array(0), Bytes().Map(0)}) {
        const auto kpi = Decode<TrellKPIData>(file);
        ASSERT_TRUE(kpi.ok);
        EXPECT_EQ(kpi.record->sendKPIId, std::vector<int32_t>{});
    }
}

// Defaults are filled in for a whole part, when that part is nil or missing. A part that is
// present is taken as read, and a key missing inside it does not bring back that member's default.
TEST(SaveRecordHooks, OptionsFillMissingPartsWithDefaults)
{
    const auto options = Decode<TrellOptionData>(
        Bytes().Map(2).Key("SoundData").Nil().Key("LanguageData").Map(1).Key("Language").Fix(1));
    ASSERT_TRUE(options.ok) << options.error;
    EXPECT_EQ(options.record->SoundData, TrellOptionSoundData{});
    EXPECT_EQ(options.record->LanguageData->Language, QX::ZLMess::LanguageCode::en_us);
    // GraphicsData has no key in this file, so the part is created new, with its default level 2.
    EXPECT_EQ(options.record->GraphicsData->GraphicsLevel, 2);

    // Present but empty: its members read as zero, not as the defaults.
    const auto empty = Decode<TrellOptionData>(Bytes().Map(1).Key("GraphicsData").Map(0));
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.record->GraphicsData->GraphicsLevel, 0);
}

// Floors are counted from 1. Reading raises anything lower to 1, here 0, -1 (FF) and the smallest
// 32-bit value, and leaves 3 as it is.
TEST(SaveRecordHooks, SelectedFloorIsAtLeastOne)
{
    struct Case {
        std::vector<uint8_t> value;
        int32_t expected;
    };
    for (const Case& c : std::vector<Case>{{{0x00}, 1}, {{0xFF}, 1}, {{0xD2, 0x80, 0, 0, 0}, 1}, {{0x03}, 3}}) {
        const auto room = Decode<TrellPlayerRoomData>(Bytes().Map(1).Key("m_SelectFloor").Raw(c.value));
        ASSERT_TRUE(room.ok);
        EXPECT_EQ(room.record->m_SelectFloor, c.expected);
    }
}

// The file holds just the seconds, and the reading hook derives the date-time from them.
// 0x6553F100 is 1700000000 seconds, which is 22:13:20 on 14 November 2023.
TEST(SaveRecordHooks, TimesAreRebuiltFromUnixSeconds)
{
    const auto game = Decode<GameData>(Bytes().Map(1).Key("preLaunchTimeUnixTime").Raw({0xCE, 0x65, 0x53, 0xF1, 0x00}));
    ASSERT_TRUE(game.ok);
    EXPECT_EQ(game.record->preLaunchTime, os::DateTime(2023, 11, 14, 22, 13, 20, os::DateTimeKind::Utc));
    // The kind gets its own check, so the test does not depend on whether comparing two date-times
    // looks at it. The writing hook does depend on it: a time that is not UTC is stored as 0.
    EXPECT_EQ(game.record->preLaunchTime.Kind(), os::DateTimeKind::Utc);

    // A stored 0 is the unix epoch, not the zero date-time.
    const auto zero = Decode<GameData>(Bytes().Map(0));
    ASSERT_TRUE(zero.ok);
    EXPECT_EQ(zero.record->preLaunchTime, os::DateTime(1970, 1, 1, os::DateTimeKind::Utc));

    // FF is -1, one second before the epoch, so negative seconds have to count backwards and not
    // be cut off at 0.
    const auto item = Decode<TrellRooomPlayerItemData>(Bytes().Map(1).Key("createTimeUnixtime").Raw({0xFF}));
    ASSERT_TRUE(item.ok);
    EXPECT_EQ(item.record->createTime, os::DateTime(1969, 12, 31, 23, 59, 59, os::DateTimeKind::Utc));

    // Seconds beyond the calendar saturate instead of overflowing.
    const auto far = Decode<TrellRooomPlayerItemData>(
        Bytes().Map(1).Key("createTimeUnixtime").Raw({0xCF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    ASSERT_TRUE(far.ok);
    EXPECT_EQ(far.record->createTime, os::DateTime::MaxValue());
}

// ---------------------------------------------------------------- before writing

TEST(SaveRecordHooks, WritingAddsTheDefaultMusicToTheRecord)
{
    TrellBGMItemData music;
    EXPECT_FALSE(music.isData(Const::BGM::DEFAULT_BGM_ID));
    // The returned bytes are ignored, as the change to the record itself is what counts. Encode
    // takes a pointer it can write through, and the hook adds the id to the caller's own list.
    Encode(&music);
    EXPECT_TRUE(music.isData(Const::BGM::DEFAULT_BGM_ID));
    Encode(&music);
    // After two writes the list still holds one id, so the hook has to look for the default before
    // adding it. Otherwise the list would grow with each save.
    EXPECT_EQ(music.GetBGMIDList(), std::vector<int32_t>{Const::BGM::DEFAULT_BGM_ID});

    // Null members are created first.
    TrellBGMItemData nulls;
    // With both members null, the hook has to create the list before it can add the default id to
    // it, and the table has to come out as an empty map, not as nil.
    nulls.m_BGMIDList.reset();
    nulls.m_RoomBGM.reset();
    const std::vector<uint8_t> bytes = Encode(&nulls);
    EXPECT_EQ(vesk_test::Hex(bytes),
              vesk_test::Hex(Bytes()
                                 .Map(3)
                                 .Key("m_BGMIDList")
                                 .Array(1)
                                 .Raw({0xCE, 0x3B, 0xAA, 0x10, 0x29})
                                 .Key("m_RoomBGM")
                                 .Map(0)
                                 .Key("m_DisplaydLastAppVer")
                                 .Fix(0)));
    // Reading runs no music hook: a stored list without the default stays so.
    const auto read = Decode<TrellBGMItemData>(Bytes().Map(1).Key("m_BGMIDList").Array(1).Fix(7));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.record->GetBGMIDList(), std::vector<int32_t>{7});
    // The room music table was not in the file and stays null after reading, so code that uses a
    // loaded record has to allow for that until a write creates it.
    EXPECT_EQ(read.record->m_RoomBGM, std::nullopt);
}

TEST(SaveRecordHooks, LaunchTimeIsStoredOnlyWhenUtc)
{
    GameData game;
    game.SetpreLaunchTime(os::DateTime(2024, 1, 2, 3, 4, 5, os::DateTimeKind::Utc));
    Encode(&game);
    // 1704164645 is 2024-01-02 03:04:05 read as UTC.
    EXPECT_EQ(game.preLaunchTimeUnixTime, 1704164645);

    // The clock reading is the same, but the kind is Local. No conversion to UTC takes place: the
    // stored seconds become 0.
    game.SetpreLaunchTime(os::DateTime(2024, 1, 2, 3, 4, 5, os::DateTimeKind::Local));
    Encode(&game);
    EXPECT_EQ(game.preLaunchTimeUnixTime, 0);

    GameData fresh;
    // The seconds are derived from preLaunchTime on each write, so a value set directly in this
    // member is lost. To change the stored time, set the date-time.
    fresh.preLaunchTimeUnixTime = 99;
    Encode(&fresh);
    EXPECT_EQ(fresh.preLaunchTimeUnixTime, 0);
}

// For all three item records the all-list is the source when writing. Whatever was in the stored
// table before is dropped, so an item added there alone does not reach the file.
TEST(SaveRecordHooks, StoredTablesAreRewrittenFromTheAllLists)
{
    TrellPlayerGameItemDataList games;
    games.freeItemList = {{1, 5}};
    games.allItemList = {{2, -3}, {3, 4}};
    Encode(&games);
    // Item 1 is gone because the all-list does not have it, the -3 of item 2 is raised to 0, and
    // item 3 is carried over unchanged.
    EXPECT_EQ(games.freeItemList, (std::map<int32_t, int32_t>{{2, 0}, {3, 4}}));

    TrellPlayerConstantItemData constants;
    constants.freeConstantItemList = {{1, 5}};
    constants.allConstantItemList = {{901000001, 2}};
    Encode(&constants);
    EXPECT_EQ(constants.freeConstantItemList, constants.allConstantItemList);

    TrellPlayerRooomItemDataList rooms;
    rooms.itemList[1] = std::make_shared<TrellRooomPlayerItemData>(1, 1, -1, 0);
    auto cloudItem = std::make_shared<TrellRooomPlayerItemData>(2, 3, 0, 10);
    rooms.allItemList[2] = cloudItem;
    Encode(&rooms);
    ASSERT_EQ(rooms.itemList.size(), 1u);
    // This compares pointers: the stored table refers to the very object in the all-list and not
    // to a copy of it.
    EXPECT_EQ(rooms.itemList.at(2), cloudItem);
}

// FB is -5. Reading raises it to 0 in the stored table as well as in the all-list, and an id found
// in neither, such as 3, counts as 0.
TEST(SaveRecordHooks, NegativeGameItemCountsReadAsZero)
{
    const auto games = Decode<TrellPlayerGameItemDataList>(
        Bytes().Map(1).Key("freeItemList").Map(2).Fix(1).Raw({0xFB}).Fix(2).Fix(9));
    ASSERT_TRUE(games.ok);
    const std::map<int32_t, int32_t> expected = {{1, 0}, {2, 9}};
    EXPECT_EQ(games.record->freeItemList, expected);
    EXPECT_EQ(games.record->allItemList, expected);
    EXPECT_EQ(games.record->GetItemNum(1), 0);
    EXPECT_EQ(games.record->GetItemNum(2), 9);
    EXPECT_EQ(games.record->GetItemNum(3), 0);
}

// ---------------------------------------------------------------- the all-lists

// The merge with the master database and the cloud is wired through static
// functions; each test sets them and puts them back.
class ItemAllLists : public ::testing::Test {
protected:
    // The functions are shared by the whole process, so one left set would change the merge in
    // later tests. GoogleTest also runs this after a failed ASSERT has ended the test early, which
    // resets at the end of each test body would not cover.
    void TearDown() override
    {
        TrellPlayerGameItemDataList::IsLocal = nullptr;
        TrellPlayerGameItemDataList::CloudItems = nullptr;
        TrellPlayerGameItemDataList::CapOf = nullptr;
        TrellPlayerConstantItemData::IsLocal = nullptr;
        TrellPlayerConstantItemData::CloudItems = nullptr;
        TrellPlayerConstantItemData::CapOf = nullptr;
        TrellPlayerRooomItemDataList::IsLocal = nullptr;
        TrellPlayerRooomItemDataList::CloudItems = nullptr;
    }
};

// A stale local entry of a server-held item is dropped on load, and the
// cloud's count shows instead, also after another save and load.
TEST_F(ItemAllLists, ServerItemsComeFromTheCloud)
{
    // Static, so both lambdas below can use it without a capture.
    static constexpr int32_t kServerItem = 804100001;
    TrellPlayerGameItemDataList::IsLocal = [](int32_t id) { return id != kServerItem; };
    TrellPlayerGameItemDataList::CloudItems = [] { return TrellPlayerGameItemDataList::ItemTable{{kServerItem, 3}}; };

    // The file says 7 for the server item (0x2FED97A1 is 804100001) and 1 for item 5. The 7 has to
    // give way to the cloud's 3, while item 5 is local and keeps its count.
    const auto loaded = Decode<TrellPlayerGameItemDataList>(
        Bytes().Map(1).Key("freeItemList").Map(2).Raw({0xCE, 0x2F, 0xED, 0x97, 0xA1}).Fix(7).Fix(5).Fix(1));
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.record->GetItemNum(kServerItem), 3);
    EXPECT_EQ(loaded.record->GetItemNum(5), 1);

    // The save now contains the cloud's 3. Loading it must drop that entry and take the 3 from the
    // cloud again; if the two were added, the count would grow to 6 with this round.
    const auto again = Decode<TrellPlayerGameItemDataList>(Encode(loaded.record.get()));
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.record->GetItemNum(kServerItem), 3);
    // The file holds the merged view, cloud items included.
    EXPECT_EQ(again.record->freeItemList.at(kServerItem), 3);
}

// The cloud's count also wins for a local item: item 1 is stored as 1 and listed as 4 in the
// cloud, and the result is 4, not 5. Item 2 is not local, so its stored 1 is dropped and the
// cloud's 8 stays.
TEST_F(ItemAllLists, ConstantItemsMergeTheSameWay)
{
    TrellPlayerConstantItemData::IsLocal = [](int32_t id) { return id != 2; };
    TrellPlayerConstantItemData::CloudItems = [] { return TrellPlayerConstantItemData::ItemTable{{2, 8}, {1, 4}}; };
    const auto loaded = Decode<TrellPlayerConstantItemData>(
        Bytes().Map(1).Key("freeConstantItemList").Map(2).Fix(1).Fix(1).Fix(2).Fix(1));
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.record->allConstantItemList, (std::map<int32_t, int32_t>{{1, 4}, {2, 8}}));
}

TEST_F(ItemAllLists, LocalRoomItemsAreSharedWithTheAllList)
{
    // IsLocal is left unset here, and the stored items 100 and 101 are then kept as local ones.
    // Item 200 comes from the cloud alone.
    TrellPlayerRooomItemDataList::CloudItems = [] {
        TrellPlayerRooomItemDataList::ItemTable cloud;
        cloud[200] = std::make_shared<TrellRooomPlayerItemData>(200, 9, 1, 5);
        return cloud;
    };
    const auto loaded = Decode<TrellPlayerRooomItemDataList>(
        Bytes().Map(1).Key("itemList").Map(2).Fix(100).Map(1).Key("piece").Fix(2).Fix(101).Nil());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    TrellPlayerRooomItemDataList& list = *loaded.record;
    ASSERT_TRUE(list.HaveRoomItem(100));
    ASSERT_TRUE(list.HaveRoomItem(200));
    EXPECT_EQ(list.GetRoomItem(100), list.itemList.at(100));
    // An edit made through the all-list has to reach the stored table, which works because both
    // hold the same object. With copies, the two would drift apart.
    list.GetRoomItem(100)->color = 4;
    EXPECT_EQ(list.itemList.at(100)->color, 4);
    // A nil entry reads as a new, all-zero item.
    ASSERT_NE(list.GetRoomItem(101), nullptr);
    EXPECT_EQ(*list.GetRoomItem(101), TrellRooomPlayerItemData{});
    // An unknown id gives a null pointer, not an empty item, so callers have to check before using
    // the result.
    EXPECT_EQ(list.GetRoomItem(300), nullptr);
}

// A stored entry of a server-held item that the cloud no longer lists is not
// in the all-list, and a rebuild over a fuller all-list drops it again.
TEST_F(ItemAllLists, StoredServerItemsTheCloudDoesNotListAreLeftOut)
{
    TrellPlayerRooomItemDataList::IsLocal = [](int32_t id) { return id != 120; };
    const auto loaded = Decode<TrellPlayerRooomItemDataList>(
        Bytes().Map(1).Key("itemList").Map(2).Fix(100).Map(1).Key("piece").Fix(2).Fix(120).Map(1).Key("piece").Fix(3));
    ASSERT_TRUE(loaded.ok) << loaded.error;
    TrellPlayerRooomItemDataList& list = *loaded.record;
    EXPECT_TRUE(list.HaveRoomItem(100));
    EXPECT_FALSE(list.HaveRoomItem(120));
    // Puts the server item into the all-list by hand, to show that the rebuild does not simply add
    // to what is already there. Afterwards item 100 alone is left.
    list.allItemList[120] = std::make_shared<TrellRooomPlayerItemData>(120, 1, 1, 5);
    list.UpdateAllRoomItemList();
    EXPECT_FALSE(list.HaveRoomItem(120));
    EXPECT_EQ(list.allItemList.size(), 1u);
}

// The sum is cut to the range from 0 to the cap. With a cap of 99, 95 + 10 = 105 gives 99, 95 -
// 200 = -105 gives 0, and 95 + 4 lands exactly on the cap and is kept.
TEST_F(ItemAllLists, CountsStayBetweenZeroAndTheCap)
{
    struct Case {
        int32_t num;
        int32_t add;
        int32_t expected;
    };
    TrellPlayerGameItemDataList::CapOf = [](int32_t) { return 99; };
    for (const Case& c : std::vector<Case>{{95, 10, 99}, {95, -200, 0}, {95, 4, 99}, {0, 0, 0}, {5, -5, 0}}) {
        EXPECT_EQ(TrellPlayerGameItemDataList::GetAddNumCheckLimit(1, c.num, c.add), c.expected);
    }
    TrellPlayerGameItemDataList::CapOf = nullptr;
    // Without a master row wired in, the inventory limit caps; the sum never
    // wraps in 32 bits.
    EXPECT_EQ(TrellPlayerGameItemDataList::GetAddNumCheckLimit(1, 2147483647, 2147483647),
              Const::GameItem::INVENTORY_LIMIT);
    // The sum is -2147483649, one below the 32-bit range. Wrapped, it would be a large positive
    // number and end at the limit instead of 0. The smallest value is written as a subtraction
    // because 2147483648 does not fit in a 32-bit int.
    EXPECT_EQ(TrellPlayerGameItemDataList::GetAddNumCheckLimit(1, -2147483647 - 1, -1), 0);
    TrellPlayerConstantItemData::CapOf = [](int32_t) { return 2; };
    // The constant items have a cap function of their own: 1 + 5 = 6 is cut to 2.
    EXPECT_EQ(TrellPlayerConstantItemData::GetAddNumCheckLimit(901000001, 1, 5), 2);
}

} // namespace
