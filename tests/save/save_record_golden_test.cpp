// The stored bytes, spelled out by hand: layouts, key order, integer and
// header forms, the grid cell, enumerations and nil. Stored files and the
// save transfer depend on these bytes staying exactly as they are.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "save/formatters.h"
#include "save/generated_resolver.h"
#include "save/save_records.h"
#include "tests/save/save_bytes.h"

namespace {

using namespace Trell;
using Trell::Formatters::Encode;
using vesk_test::Bytes;
using vesk_test::Hex;
using Room = TrellPlayerRoomData;

// The record is taken by value, so a caller can pass a temporary and Encode still gets the address
// of a named, writable object. Both sides are compared as hex text, so a failed test prints the
// two byte strings.
template <class T>
void ExpectBytes(T record, const std::vector<uint8_t>& expected)
{
    const std::vector<uint8_t> actual = Encode(&record);
    EXPECT_EQ(Hex(actual), Hex(expected));
}

// ---------------------------------------------------------------- the worked examples

TEST(SaveRecordGolden, TricksWithEmptyList)
{
    ExpectBytes(TrellTricksData{}, Bytes().Map(1).Key("m_TricksIDList").Array(0));
    TrellTricksData tricks;
    // These bytes are typed out without the Bytes helper, so the helper is checked too. 81 is a
    // map of one pair, AE is a string header for 14 bytes (A0 + 14), and the closing 90 is an
    // empty array.
    EXPECT_EQ(Hex(Encode(&tricks)), "81 AE 6D 5F 54 72 69 63 6B 73 49 44 4C 69 73 74 90");
}

TEST(SaveRecordGolden, PlayerDataWithHeartsAndRanks)
{
    TrellPlayerData player;
    // 300 is 0x012C and does not fit in one byte, so it is written as CD and two bytes, high byte
    // first. The ranks 1 and 2 take one byte each.
    player.heart = 300;
    player.rewardReceivedRankList = std::vector<int32_t>{1, 2};
    ExpectBytes(
        player,
        Bytes().Map(2).Key("heart").Raw({0xCD, 0x01, 0x2C}).Key("rewardReceivedRankList").Array(2).Fix(1).Fix(2));
}

// The two indices do not follow the shortest-form rule: each is D2 and four bytes, even for 1 and
// 2. The cell is therefore 11 bytes, the array header 92 and two times five, while m_ID and
// m_RotatedCount beside it take one byte here.
TEST(SaveRecordGolden, GridCellIsTwoFiveByteIntegers)
{
    Room::DataGridItem item;
    item.m_Indices = {1, 2};
    item.m_ID = 5;
    item.m_RotatedCount = 1;
    // An empty slot is written as nil and still counts in the array header, so the second
    // accessory keeps its position in the list.
    item.m_AccessoryList = std::vector<std::optional<Room::DataAccessory>>{std::nullopt, Room::DataAccessory{7, 0}};
    ExpectBytes(item,
                Bytes()
                    .Map(4)
                    .Key("m_Indices")
                    .Raw({0x92, 0xD2, 0x00, 0x00, 0x00, 0x01, 0xD2, 0x00, 0x00, 0x00, 0x02})
                    .Key("m_ID")
                    .Fix(5)
                    .Key("m_RotatedCount")
                    .Fix(1)
                    .Key("m_AccessoryList")
                    .Array(2)
                    .Nil()
                    .Map(2)
                    .Key("m_ID")
                    .Fix(7)
                    .Key("m_RotatedCount")
                    .Fix(0));
}

TEST(SaveRecordGolden, GridCellKeepsTheLongFormForNegativeAndLargeValues)
{
    Room::DataGridItem item;
    // In the shortest form -1 would be the single byte FF and the largest value would start with
    // CE. In a cell both start with D2, and -1 fills all four bytes with FF.
    item.m_Indices = {-1, std::numeric_limits<int32_t>::max()};
    const std::vector<uint8_t> bytes = Encode(&item);
    const std::vector<uint8_t> cell = {0x92, 0xD2, 0xFF, 0xFF, 0xFF, 0xFF, 0xD2, 0x7F, 0xFF, 0xFF, 0xFF};
    // Just the cell matters here, so it is searched for anywhere in the record. The full bytes are
    // printed when it is not found.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), cell.begin(), cell.end()), bytes.end()) << Hex(bytes);
}

TEST(SaveRecordGolden, PermissionAllFalse)
{
    // False members are written out with their keys, not skipped, so the map has three pairs even
    // for a new record.
    ExpectBytes(TrellPermissionData{},
                Bytes().Map(3).Key("policyShown").False().Key("attShown").False().Key("gpsShown").False());
}

TEST(SaveRecordGolden, OptionSoundAllThree)
{
    // No volume is set here. The 3s are the record's own defaults, so a changed default also
    // changes the bytes of newly written options.
    ExpectBytes(TrellOptionSoundData{},
                Bytes().Map(3).Key("Volume_BGM").Fix(3).Key("Volume_SE").Fix(3).Key("Volume_Voice").Fix(3));
}

TEST(SaveRecordGolden, LanguageCodeArIsOneByte)
{
    QX::ZLMess::LanguageCode ar = QX::ZLMess::LanguageCode::ar;
    // An enumeration value is not a record, so its formatter is fetched from the resolver and run
    // on a bare writer. The check for null has to end the test, because the formatter is called
    // through this pointer.
    const auto* formatter = Resolvers::GeneratedResolver::Instance.GetFormatter<QX::ZLMess::LanguageCode>();
    ASSERT_NE(formatter, nullptr);
    Formatters::Writer writer;
    formatter->Serialize(writer, &ar);
    EXPECT_EQ(Hex(writer.TakeBytes()), "10");

    // Inside a record the value takes the same single byte, 0x10, as it does alone. VoiceLanguage
    // is not set and is written as 0.
    TrellOptionLanguageData languages;
    languages.Language = QX::ZLMess::LanguageCode::ar;
    ExpectBytes(languages, Bytes().Map(2).Key("Language").Raw({0x10}).Key("VoiceLanguage").Fix(0));
}

TEST(SaveRecordGolden, NullRecordIsOneNil)
{
    // The record type has to be named, since it cannot be deduced from nullptr. A null record
    // becomes the one byte C0, with no map header and no keys.
    EXPECT_EQ(Hex(Encode<TrellSaveData>(nullptr)), "C0");
    EXPECT_EQ(Hex(Encode<TrellOptionData>(nullptr)), "C0");
    EXPECT_EQ(Hex(Encode<TrellUserInfoData>(nullptr)), "C0");
    EXPECT_EQ(Hex(Encode<TrellPermissionData>(nullptr)), "C0");
    EXPECT_EQ(Hex(Encode<TrellKPIData>(nullptr)), "C0");
}

// ---------------------------------------------------------------- whole layouts

TEST(SaveRecordGolden, NewMainSave)
{
    Bytes expected;
    // 8B is 0x80 + 11, one pair for each key that follows. Adding a member to the main save
    // changes this byte, and from 16 members on the header takes three bytes.
    expected.Raw({0x8B});
    expected.Key("playerData").Map(2).Key("heart").Fix(0).Key("rewardReceivedRankList").Array(0);
    expected.Key("playerGameItemDataList").Map(1).Key("freeItemList").Map(0);
    expected.Key("playerRoomItemDataList").Map(1).Key("itemList").Map(0);
    expected.Key("playerConstantItemDataList").Map(1).Key("freeConstantItemList").Map(0);
    // A new room has version -1, written as FF under both Version and m_Version, and
    // IsValidVersion is false. With version 5, as in the next test, the flag is true.
    expected.Key("playerRoomData")
        .Map(5)
        .Key("Version")
        .Raw({0xFF})
        .Key("IsValidVersion")
        .False()
        .Key("m_Version")
        .Raw({0xFF})
        .Key("m_FloorList")
        .Array(1)
        .Map(2)
        .Key("m_BaseSetTarget")
        .Map(1)
        .Key("m_ID")
        .Fix(0)
        .Key("m_GridTargetList")
        .Array(0)
        .Key("m_SelectFloor")
        .Fix(1);
    // The key appears twice on purpose: the outer one names the member of the main save, the inner
    // one names the table inside that member's own record.
    expected.Key("buyShopItemList").Map(1).Key("buyShopItemList").Map(0);
    expected.Key("newIconData")
        .Map(3)
        .Key("crystalShopViewItemList")
        .Map(0)
        .Key("menuItemViewList")
        .Array(0)
        .Key("purchaseShopViewItemList")
        .Map(0);
    // Unset strings and lists are written as empty ones here, not as nil. Fifteen pairs still fit
    // the one-byte header 8F; a sixteenth would turn it into DE 00 10.
    expected.Key("gameData")
        .Map(15)
        .Key("courseId")
        .Fix(0)
        .Key("preLaunchTimeUnixTime")
        .Fix(0)
        .Key("preSavesataUploadUnixTime")
        .Fix(0)
        .Key("mainSceneWebviewUnixTime")
        .Fix(0)
        .Key("gachaAppliedDrawSerial")
        .Fix(0)
        .Key("gachaPendingDrawSerial")
        .Fix(0)
        .Key("gachaPendingCourseId")
        .Fix(0)
        .Key("gachaPendingNotesNum")
        .Fix(0)
        .Key("gachaPendingChargeId")
        .Str("")
        .Key("gachaPendingChargePower")
        .Fix(0)
        .Key("gachaPendingChargeItems")
        .Array(0)
        .Key("gachaPendingChargeGivenUp")
        .False()
        .Key("surplusOwedId")
        .Str("")
        .Key("surplusOwedCuts")
        .Array(0)
        .Key("surplusOwedItems")
        .Array(0);
    // The key's odd spelling is part of the stored bytes and has to stay as it is.
    expected.Key("turoailData").Map(1).Key("m_OutDataList").Map(0);
    expected.Key("trickDataList").Map(1).Key("m_TricksIDList").Array(0);
    // The default music is added on every write.
    expected.Key("bgmData")
        .Map(3)
        .Key("m_BGMIDList")
        .Array(1)
        .Raw({0xCE, 0x3B, 0xAA, 0x10, 0x29})
        .Key("m_RoomBGM")
        .Map(0)
        .Key("m_DisplaydLastAppVer")
        .Fix(0);
    ExpectBytes(TrellSaveData{}, expected);
}

TEST(SaveRecordGolden, MainSaveWithItemsAndRoom)
{
    TrellSaveData save;
    // The items go into the all-lists while the stored tables stay untouched, so whatever appears
    // under freeItemList, itemList and freeConstantItemList was put there during Encode.
    save.playerGameItemDataList->allItemList = {{804100001, 250}, {804100002, -5}};
    // The arguments come out as commonID, piece, color and createTimeUnixtime, in that order. The
    // time 1700000000 is 0x6553F100, and the color -1 is FF.
    save.playerRoomItemDataList->allItemList[100000001] = std::make_shared<TrellRooomPlayerItemData>(100000001, 3, -1,
                                                                                                     1700000000);
    save.playerConstantItemDataList->allConstantItemList = {{901000001, 2}};
    save.playerRoomData->m_Version = 5;
    Room::DataGridTarget target;
    target.m_Category = "Floor";
    // The last argument leaves the accessory list unset, which is written as nil. An empty list
    // would be the array header 90 instead.
    target.m_ItemList = std::vector<Room::DataGridItem>{Room::DataGridItem{{3, 4}, 100000001, 2, std::nullopt}};
    // Index 0 exists without further setup, because a new room layout starts with one floor.
    save.playerRoomData->m_FloorList[0].m_GridTargetList.push_back(target);
    // The step is stored as text, FirstGacha_, and not as a number, so its name belongs to the
    // stored bytes too.
    save.turoailData->AddOutData(Const::TutorialOut::BigStep::FirstGacha_, true);

    const std::vector<uint8_t> bytes = Encode(&save);
    // Finds a run of bytes anywhere in the save. Each part starts with its own key, which ties the
    // match to one member. The lambda calls part.Get() twice, so both calls have to refer to the
    // same vector for the two iterators to form a range.
    const auto contains = [&](const Bytes& part) {
        return std::search(bytes.begin(), bytes.end(), part.Get().begin(), part.Get().end()) != bytes.end();
    };
    // Counts are written from the all-list, negative ones as 0.
    EXPECT_TRUE(contains(Bytes()
                             .Key("freeItemList")
                             .Map(2)
                             .Raw({0xCE, 0x2F, 0xED, 0x97, 0xA1, 0xCC, 0xFA})
                             .Raw({0xCE, 0x2F, 0xED, 0x97, 0xA2, 0x00})));
    // The id is written twice for each item, once as the key of the table and once as commonID
    // inside the item. 100000001 is 0x05F5E101.
    EXPECT_TRUE(contains(Bytes()
                             .Key("itemList")
                             .Map(1)
                             .Raw({0xCE, 0x05, 0xF5, 0xE1, 0x01})
                             .Map(4)
                             .Key("commonID")
                             .Raw({0xCE, 0x05, 0xF5, 0xE1, 0x01})
                             .Key("piece")
                             .Fix(3)
                             .Key("color")
                             .Raw({0xFF})
                             .Key("createTimeUnixtime")
                             .Raw({0xCE, 0x65, 0x53, 0xF1, 0x00})));
    // 901000001 is 0x35B42B41, so the key takes CE and four bytes, while its count 2 takes one
    // byte.
    EXPECT_TRUE(contains(Bytes().Key("freeConstantItemList").Map(1).Raw({0xCE, 0x35, 0xB4, 0x2B, 0x41}).Fix(2)));
    EXPECT_TRUE(contains(Bytes().Key("Version").Fix(5).Key("IsValidVersion").True().Key("m_Version").Fix(5)));
    EXPECT_TRUE(contains(Bytes()
                             .Key("m_GridTargetList")
                             .Array(1)
                             .Map(2)
                             .Key("m_Category")
                             .Str("Floor")
                             .Key("m_ItemList")
                             .Array(1)
                             .Map(4)
                             .Key("m_Indices")
                             .Raw({0x92, 0xD2, 0, 0, 0, 3, 0xD2, 0, 0, 0, 4})
                             .Key("m_ID")
                             .Raw({0xCE, 0x05, 0xF5, 0xE1, 0x01})
                             .Key("m_RotatedCount")
                             .Fix(2)
                             .Key("m_AccessoryList")
                             .Nil()));
    EXPECT_TRUE(contains(Bytes().Key("m_OutDataList").Map(1).Str("FirstGacha_").True()));
}

TEST(SaveRecordGolden, NewOptions)
{
    // The three parts are present in new options, each with its own defaults: volumes of 3, both
    // languages 0 and graphics level 2.
    ExpectBytes(TrellOptionData{},
                Bytes()
                    .Map(3)
                    .Key("SoundData")
                    .Map(3)
                    .Key("Volume_BGM")
                    .Fix(3)
                    .Key("Volume_SE")
                    .Fix(3)
                    .Key("Volume_Voice")
                    .Fix(3)
                    .Key("LanguageData")
                    .Map(2)
                    .Key("Language")
                    .Fix(0)
                    .Key("VoiceLanguage")
                    .Fix(0)
                    .Key("GraphicsData")
                    .Map(1)
                    .Key("GraphicsLevel")
                    .Fix(2));
}

// The password key stays in the map with nil as its value, so the pair count is three whether or
// not a password is set. An unset guid is nil as well, but a set one is written as text.
TEST(SaveRecordGolden, UserInfoNeverWritesThePassword)
{
    ExpectBytes(TrellUserInfoData{}, Bytes().Map(3).Key("guid").Nil().Key("password").Nil().Key("infoId").Fix(0));
    TrellUserInfoData user;
    user.SetGUID("abc");
    user.SetPassword("secret");
    user.SetInfoId(42);
    ExpectBytes(user, Bytes().Map(3).Key("guid").Str("abc").Key("password").Nil().Key("infoId").Fix(42));
}

TEST(SaveRecordGolden, KpiIds)
{
    // SetId adds to the list instead of replacing its content, so both ids are written, in the
    // order of the calls.
    TrellKPIData kpi;
    kpi.SetId(1);
    kpi.SetId(2);
    ExpectBytes(kpi, Bytes().Map(1).Key("sendKPIId").Array(2).Fix(1).Fix(2));
}

TEST(SaveRecordGolden, RecordsStoredInNoFile)
{
    // The enumeration value Gacha is written as the number 3. The count at the end is also 3, but
    // it is a separate member.
    ExpectBytes(
        AdMovieData{Const::AdMovieScene::Gacha, 804100001, 3},
        Bytes().Map(3).Key("type").Fix(3).Key("commonId").Raw({0xCE, 0x2F, 0xED, 0x97, 0xA1}).Key("num").Fix(3));
    // A new cloth record does not start at 0: its default commonId is 0x23D28841, which is
    // 601000001.
    ExpectBytes(TrellPlayerClothData{}, Bytes().Map(1).Key("commonId").Raw({0xCE, 0x23, 0xD2, 0x88, 0x41}));
    ExpectBytes(TrellPlayerGameItemData{1, 2, 3},
                Bytes().Map(3).Key("commonID").Fix(1).Key("num").Fix(2).Key("order").Fix(3));
}

// ---------------------------------------------------------------- value forms

struct IntegerForm {
    // Held in 64 bits so that the same table type serves both integer tests. The 32-bit test casts
    // it down, which loses nothing for the values listed there.
    int64_t value;
    std::vector<uint8_t> bytes;
};

// The shortest form for each range boundary of a 32-bit member.
TEST(SaveRecordGolden, Int32ShortestForms)
{
    // Values from 0 up use the unsigned forms, so 128 is CC 80 and the largest value starts with
    // CE, not D2. Negative values use the signed forms: -32 still fits in one byte (E0), while -33
    // needs D0 DF.
    const std::vector<IntegerForm> forms = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0xCC, 0x80}},
        {255, {0xCC, 0xFF}},
        {256, {0xCD, 0x01, 0x00}},
        {65535, {0xCD, 0xFF, 0xFF}},
        {65536, {0xCE, 0x00, 0x01, 0x00, 0x00}},
        {2147483647, {0xCE, 0x7F, 0xFF, 0xFF, 0xFF}},
        {-1, {0xFF}},
        {-32, {0xE0}},
        {-33, {0xD0, 0xDF}},
        {-128, {0xD0, 0x80}},
        {-129, {0xD1, 0xFF, 0x7F}},
        {-32768, {0xD1, 0x80, 0x00}},
        {-32769, {0xD2, 0xFF, 0xFF, 0x7F, 0xFF}},
        {-2147483648, {0xD2, 0x80, 0x00, 0x00, 0x00}},
    };
    for (const IntegerForm& form : forms) {
        SCOPED_TRACE(form.value);
        // This record has a single integer member, so nothing but the form under test varies
        // between the rounds.
        ExpectBytes(Room::DataBaseSetTarget{static_cast<int32_t>(form.value)},
                    Bytes().Map(1).Key("m_ID").Raw(form.bytes));
    }
}

TEST(SaveRecordGolden, Int64ShortestForms)
{
    // The form depends on the value and not on the member's width: 300 takes three bytes in a
    // 64-bit member too. Eight-byte forms begin at 4294967296 (CF) and, on the negative side, at
    // -2147483649 (D3).
    const std::vector<IntegerForm> forms = {
        {300, {0xCD, 0x01, 0x2C}},
        {4294967295, {0xCE, 0xFF, 0xFF, 0xFF, 0xFF}},
        {4294967296, {0xCF, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {std::numeric_limits<int64_t>::max(), {0xCF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {-2147483648, {0xD2, 0x80, 0x00, 0x00, 0x00}},
        {-2147483649, {0xD3, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}},
        {std::numeric_limits<int64_t>::min(), {0xD3, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const IntegerForm& form : forms) {
        SCOPED_TRACE(form.value);
        TrellPlayerData player;
        player.heart = form.value;
        ExpectBytes(player, Bytes().Map(2).Key("heart").Raw(form.bytes).Key("rewardReceivedRankList").Array(0));
    }
}

TEST(SaveRecordGolden, StringHeaderForms)
{
    struct Form {
        std::size_t length;
        std::vector<uint8_t> header;
    };
    // The lengths sit on both sides of each change of form: 31 is the last in one byte (A0 + 31 =
    // BF), 255 the last after D9 and 65535 the last after DA.
    const std::vector<Form> forms = {
        {0, {0xA0}},
        {31, {0xBF}},
        {32, {0xD9, 0x20}},
        {255, {0xD9, 0xFF}},
        {256, {0xDA, 0x01, 0x00}},
        {65535, {0xDA, 0xFF, 0xFF}},
        {65536, {0xDB, 0x00, 0x01, 0x00, 0x00}},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.length);
        Room::DataGridTarget target;
        target.m_Category = std::string(form.length, 'c');
        // The header and the characters are joined by hand and added with Raw, so the expected
        // header does not come from the helper's own string code.
        std::vector<uint8_t> value = form.header;
        value.insert(value.end(), form.length, 'c');
        ExpectBytes(target, Bytes().Map(2).Key("m_Category").Raw(value).Key("m_ItemList").Nil());
    }
}

TEST(SaveRecordGolden, ArrayAndMapHeaderForms)
{
    struct Form {
        std::size_t count;
        std::vector<uint8_t> arrayHeader;
        std::vector<uint8_t> mapHeader;
    };
    // Unlike strings, arrays and maps have no form with a one-byte length: 15 is the last count
    // inside the header byte, and 16 goes straight to two length bytes.
    const std::vector<Form> forms = {
        {0, {0x90}, {0x80}},
        {15, {0x9F}, {0x8F}},
        {16, {0xDC, 0x00, 0x10}, {0xDE, 0x00, 0x10}},
        {65535, {0xDC, 0xFF, 0xFF}, {0xDE, 0xFF, 0xFF}},
        {65536, {0xDD, 0x00, 0x01, 0x00, 0x00}, {0xDF, 0x00, 0x01, 0x00, 0x00}},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.count);
        // Every element is the one byte 01, so the header and the length tell
        // the whole story.
        TrellTricksData tricks;
        BuyShopItemList packs;
        for (std::size_t i = 0; i < form.count; ++i) {
            tricks.m_TricksIDList->push_back(1);
            // The keys have to differ, or the map would hold fewer entries than the count. Keys
            // from 128 on take more than one byte, so for the map just the header is compared and
            // not the total length.
            packs.buyShopItemList[static_cast<int32_t>(i)] = 1;
        }
        const std::vector<uint8_t> list = Encode(&tricks);
        // The list starts after the record's map header (1 byte), the key's string header (1 byte,
        // as the key is shorter than 32) and the key's 14 characters, so at offset 16.
        const std::size_t listAt = 1 + 1 + std::string("m_TricksIDList").size();
        EXPECT_EQ(Hex(std::span(list).subspan(listAt, form.arrayHeader.size())), Hex(form.arrayHeader));
        // With 16 elements this is 16 + 3 + 16 = 35 bytes. An element written in a longer form
        // would show up here.
        EXPECT_EQ(list.size(), listAt + form.arrayHeader.size() + form.count);

        const std::vector<uint8_t> map = Encode(&packs);
        // The same sum with a key of 15 characters gives offset 17.
        const std::size_t mapAt = 1 + 1 + std::string("buyShopItemList").size();
        EXPECT_EQ(Hex(std::span(map).subspan(mapAt, form.mapHeader.size())), Hex(form.mapHeader));
    }
}

} // namespace
