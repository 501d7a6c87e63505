// Every record, written and read back, holds in every stored member what it
// held after its before-write hook; the JSON form carries the same values.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "save/formatters.h"
#include "save/save_records.h"
#include "tests/save/save_bytes.h"

namespace {

using namespace Trell;
using Room = TrellPlayerRoomData;

// ---------------------------------------------------------------- samples

// A value of each record with every stored member away from its default.
template <class T>
T Sample();

// Builds a UTC time from its calendar parts; the kind is fixed here so that no sample depends on
// the time zone of the machine running the test.
os::DateTime Utc(int year, int month, int day, int hour, int minute, int second)
{
    return os::DateTime(year, month, day, hour, minute, second, os::DateTimeKind::Utc);
}

// Sample takes no arguments, so each specialization is matched to its type by its return type
// alone. One that is used by another must stand above it, because a specialization has to be
// declared before its first use: the room samples therefore run from accessory up to room, and
// TrellSaveData follows the records it contains.
template <>
TrellPlayerData Sample()
{
    TrellPlayerData p;
    // Above the 32-bit range (4,294,967,295 at most), so a heart count cut to 32 bits on the way
    // would come back different.
    p.heart = 5'000'000'000;
    p.rewardReceivedRankList = std::vector<int32_t>{2, 3, 10};
    return p;
}

template <>
TrellPlayerGameItemDataList Sample()
{
    TrellPlayerGameItemDataList list;
    // The last item has a count of 0. It must come back as an entry holding 0, not vanish from the
    // list.
    list.allItemList = {{804100001, 999999999}, {801101001, 1}, {802000000, 0}};
    return list;
}

template <>
TrellRooomPlayerItemData Sample()
{
    return TrellRooomPlayerItemData(100000123, 40, 3, -86400);
}

template <>
TrellPlayerRooomItemDataList Sample()
{
    TrellPlayerRooomItemDataList list;
    // The values are shared pointers and decoding builds new objects, so the round trip can only
    // compare equal if the list's equality looks at the items and not at their addresses.
    list.allItemList[100000001] = std::make_shared<TrellRooomPlayerItemData>(100000001, 1, -1, 1700000000);
    list.allItemList[199999999] = std::make_shared<TrellRooomPlayerItemData>(199999999, 250, 2, 0);
    return list;
}

template <>
TrellPlayerConstantItemData Sample()
{
    TrellPlayerConstantItemData list;
    list.allConstantItemList = {{901000001, 2}, {902000000, 70000}};
    return list;
}

template <>
BuyShopItemList Sample()
{
    BuyShopItemList packs;
    // The last pair holds both ends of the int32 range, and -5 is a negative key, so sign and full
    // width are both put to the test.
    packs.buyShopItemList = {{1, 1}, {-5, 300}, {2147483647, -2147483648}};
    return packs;
}

template <>
NewIconData Sample()
{
    NewIconData seen;
    // Two entries go under 1 and one under 7, while 8 is only touched through operator[], which
    // creates it with nothing inside. An empty inner list has to survive as well as a filled one.
    seen.AddCrystalShopViewItem(1, 10);
    seen.AddCrystalShopViewItem(1, 11);
    seen.AddCrystalShopViewItem(7, 70);
    (*seen.crystalShopViewItemList)[8];
    seen.AddMenuItemViewList(804100001);
    seen.AddPurchaseShopViewItem(500, "20240229040100");
    return seen;
}

template <>
GameData Sample()
{
    GameData game;
    game.SetCourseId(30001);
    // A leap day with whole seconds: a conversion that got 29 February wrong, or moved the time by
    // a zone offset, would not give the same value back.
    game.SetpreLaunchTime(Utc(2024, 2, 29, 4, 1, 0));
    game.preSavesataUploadUnixTime = 1709150000;
    // Negative on purpose of the test: a time stored as an unsigned number would not come back as
    // -1.
    game.mainSceneWebviewUnixTime = -1;
    return game;
}

template <>
TrellTutorialData Sample()
{
    TrellTutorialData tutorial;
    // One flag is true and the other false, so both boolean values pass through the record.
    tutorial.AddOutData(Const::TutorialOut::BigStep::FirstLaunchApp_, true);
    tutorial.AddOutData(Const::TutorialOut::BigStep::RoomExpansionEditMode_, false);
    return tutorial;
}

template <>
TrellTricksData Sample()
{
    TrellTricksData tricks;
    tricks.Add(3);
    tricks.Add(1);
    return tricks;
}

template <>
TrellBGMItemData Sample()
{
    TrellBGMItemData music;
    music.AddID(1001001002);
    music.SetRoomBGM(2, 1001001002);
    music.SetDisplaydLastAppVar(10700);
    return music;
}

template <>
Room::DataAccessory Sample()
{
    return {601000001, 3};
}

template <>
Room::DataBaseSetTarget Sample()
{
    return {150000001};
}

template <>
Room::DataGridItem Sample()
{
    Room::DataGridItem item;
    // The first index is below zero, so the pair must be kept as signed numbers.
    item.m_Indices = {-3, 12};
    item.m_ID = 100000002;
    item.m_RotatedCount = 2;
    // The second slot is empty. It has to keep its place, so the list must come back with two
    // entries, the first filled and the second nullopt, and not with one.
    item.m_AccessoryList = std::vector<std::optional<Room::DataAccessory>>{Sample<Room::DataAccessory>(), std::nullopt};
    return item;
}

template <>
Room::DataGridTarget Sample()
{
    Room::DataGridTarget target;
    // Five ASCII bytes followed by three bytes above 0x7F. The string is 8 bytes long, and a
    // length counted in characters instead of bytes would cut it short.
    target.m_Category = "Wall \xE5\xA3\x81";
    // A default item follows the filled one, so nested records are tested with unset members too.
    // The same pairing is used for the grid targets of a floor and the floors of a room.
    target.m_ItemList = std::vector<Room::DataGridItem>{Sample<Room::DataGridItem>(), Room::DataGridItem{}};
    return target;
}

template <>
Room::DataFloor Sample()
{
    Room::DataFloor floor;
    floor.m_BaseSetTarget = Sample<Room::DataBaseSetTarget>();
    floor.m_GridTargetList = {Sample<Room::DataGridTarget>(), Room::DataGridTarget{}};
    return floor;
}

template <>
TrellPlayerRoomData Sample()
{
    TrellPlayerRoomData room;
    room.m_Version = TrellPlayerRoomData::LatestVersion;
    room.m_FloorList = {Sample<Room::DataFloor>(), Room::DataFloor{}};
    room.m_SelectFloor = 2;
    return room;
}

template <>
TrellSaveData Sample()
{
    TrellSaveData save;
    // Each part is the sample its own type is tested with. When the whole save fails together with
    // one part, the fault is in that part; when only the whole save fails, look at how the parts
    // are joined.
    save.playerData = Sample<TrellPlayerData>();
    save.playerGameItemDataList = Sample<TrellPlayerGameItemDataList>();
    save.playerRoomItemDataList = Sample<TrellPlayerRooomItemDataList>();
    save.playerConstantItemDataList = Sample<TrellPlayerConstantItemData>();
    save.playerRoomData = Sample<TrellPlayerRoomData>();
    save.buyShopItemList = Sample<BuyShopItemList>();
    save.newIconData = Sample<NewIconData>();
    save.gameData = Sample<GameData>();
    save.turoailData = Sample<TrellTutorialData>();
    save.trickDataList = Sample<TrellTricksData>();
    save.bgmData = Sample<TrellBGMItemData>();
    return save;
}

template <>
TrellOptionSoundData Sample()
{
    TrellOptionSoundData sound;
    // Three different levels, so a reader that put one volume in another's place would fail the
    // comparison.
    sound.SetSound(0, 1, 2);
    return sound;
}

template <>
TrellOptionLanguageData Sample()
{
    return {QX::ZLMess::LanguageCode::ar, QX::ZLMess::LanguageCode::en_gb};
}

template <>
TrellOptionGraphicsData Sample()
{
    TrellOptionGraphicsData graphics;
    graphics.SetGraphicsLevel(3);
    return graphics;
}

template <>
TrellOptionData Sample()
{
    TrellOptionData options;
    options.SoundData = Sample<TrellOptionSoundData>();
    options.LanguageData = Sample<TrellOptionLanguageData>();
    options.GraphicsData = Sample<TrellOptionGraphicsData>();
    return options;
}

template <>
TrellUserInfoData Sample()
{
    TrellUserInfoData user;
    user.SetGUID("0f8fad5b-d9cb-469f-a165-70867728950e");
    user.SetInfoId(123456789);
    return user;
}

template <>
TrellPermissionData Sample()
{
    TrellPermissionData shown;
    shown.SetPolicyShown(true);
    shown.SetGPSShown(true);
    return shown;
}

template <>
TrellKPIData Sample()
{
    TrellKPIData kpi;
    kpi.SetId(2);
    return kpi;
}

template <>
AdMovieData Sample()
{
    return {Const::AdMovieScene::Run, 804100001, 5};
}

template <>
TrellPlayerClothData Sample()
{
    return {601000002};
}

template <>
TrellPlayerGameItemData Sample()
{
    return {804100001, 12, -1};
}

// ---------------------------------------------------------------- the round trips

template <class T>
class SaveRecordRoundTrip : public ::testing::Test {
};

using AllRecords = ::testing::Types<
    TrellSaveData, TrellPlayerData, TrellPlayerGameItemDataList, TrellPlayerRooomItemDataList, TrellRooomPlayerItemData,
    TrellPlayerConstantItemData, BuyShopItemList, NewIconData, GameData, TrellTutorialData, TrellTricksData,
    TrellBGMItemData, TrellPlayerRoomData, Room::DataFloor, Room::DataBaseSetTarget, Room::DataGridTarget,
    Room::DataGridItem, Room::DataAccessory, TrellOptionData, TrellOptionSoundData, TrellOptionLanguageData,
    TrellOptionGraphicsData, TrellUserInfoData, TrellPermissionData, TrellKPIData, AdMovieData, TrellPlayerClothData,
    TrellPlayerGameItemData>;
// Runs both tests below for each listed type. A record added to the list also needs a Sample
// specialization, since the general template is declared without a body and a type lacking one
// does not build.
TYPED_TEST_SUITE(SaveRecordRoundTrip, AllRecords);

TYPED_TEST(SaveRecordRoundTrip, BinaryGivesBackTheValuesWritten)
{
    TypeParam record = Sample<TypeParam>();
    // Without this check a codec that dropped everything could pass, because an empty record would
    // equal an empty record. It compares whole records, so one changed member is enough to satisfy
    // it: a member newly added to a record must also be set in its sample, or its loss goes
    // unnoticed.
    ASSERT_NE(record, TypeParam{}) << "the sample should differ from a new record";
    // Encode gets the record by pointer and the before-write hook may change it, so the comparison
    // below is with the record as the hook left it, not as Sample built it.
    const std::vector<uint8_t> bytes = Trell::Formatters::Encode(&record);
    const auto decoded = Trell::Formatters::Decode<TypeParam>(bytes);
    // On failure the message carries the bytes in hex, which shows where the reader stopped.
    ASSERT_TRUE(decoded.ok) << decoded.error << "\n" << vesk_test::Hex(bytes);
    ASSERT_NE(decoded.record, nullptr);
    EXPECT_EQ(*decoded.record, record);
    // The same bytes again: writing is a function of the stored values.
    EXPECT_EQ(Trell::Formatters::Encode(decoded.record.get()), bytes);
}

TYPED_TEST(SaveRecordRoundTrip, JsonGivesBackTheValuesWritten)
{
    TypeParam record = Sample<TypeParam>();
    // Text and binary start from separate samples, so this test does not rely on the binary one
    // having run.
    const auto json = Trell::Formatters::ToJson(&record);
    ASSERT_TRUE(json.ok) << json.error;
    const auto decoded = Trell::Formatters::FromJson<TypeParam>(json.text);
    ASSERT_TRUE(decoded.ok) << decoded.error << "\n" << json.text;
    ASSERT_NE(decoded.record, nullptr);
    EXPECT_EQ(*decoded.record, record);

    // From the stored bytes to JSON gives the same text.
    const std::vector<uint8_t> bytes = Trell::Formatters::Encode(&record);
    // This overload goes from the stored bytes to text. Equal text shows that neither path loses
    // or reorders a member relative to the other.
    const auto fromBytes = Trell::Formatters::ToJson<TypeParam>(bytes);
    ASSERT_TRUE(fromBytes.ok) << fromBytes.error;
    EXPECT_EQ(fromBytes.text, json.text);
}

} // namespace
