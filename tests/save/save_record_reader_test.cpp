// Reading stored bytes: what is accepted, what fails the whole read, and what
// an absent or nil value leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "save/formatters.h"
#include "save/save_records.h"
#include "tests/save/save_bytes.h"

namespace {

using namespace Trell;
using Trell::Formatters::Decode;
using Trell::Formatters::Encode;
using vesk_test::Bytes;
using vesk_test::Hex;
using Room = TrellPlayerRoomData;

// ---------------------------------------------------------------- failures

struct FailCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    std::vector<uint8_t> bytes;
    // A piece of the error text that tells what went wrong and where.
    const char* error;
};

// GoogleTest finds this function by its name and the argument's type when it prints a parameter.
// At most 16 bytes are shown, which keeps the 100000-byte nesting case from flooding the output.
void PrintTo(const FailCase& c, std::ostream* out)
{
    *out << c.name << ": " << Hex(std::span(c.bytes).first(std::min<std::size_t>(c.bytes.size(), 16)));
}

class MainSaveReadFailures : public ::testing::TestWithParam<FailCase> {};

TEST_P(MainSaveReadFailures, FailTheWholeRead)
{
    const FailCase& c = GetParam();
    // Every case is decoded as the main save, so the paths in the error texts start at its
    // members.
    const auto result = Decode<TrellSaveData>(c.bytes);
    EXPECT_FALSE(result.ok);
    // A failed read hands out no partly filled record.
    EXPECT_EQ(result.record, nullptr);
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
}

// The value is given as raw bytes, so a case can hold a truncated number or a form that an encoder
// would not choose. With CD 01 the document simply stops in the middle of a 16-bit integer.
Bytes PlayerWithHeart(std::initializer_list<uint8_t> heart)
{
    return Bytes().Map(1).Key("playerData").Map(1).Key("heart").Raw(heart);
}

// The same for one member of the room layout. The error path for such a case starts with
// playerRoomData and then names the key.
Bytes RoomWith(std::string_view key, std::initializer_list<uint8_t> value)
{
    return Bytes().Map(1).Key("playerRoomData").Map(1).Key(key).Raw(value);
}

// Numbers at the limits: CE 80000000 is 2^31 and CF 00000001 00000000 is 2^32, both too large for
// 32 bits. D3 FFFFFFFF 7FFFFFFF is -2147483649, one below the smallest. CF 80 followed by zeros is
// 2^63, one too many for the 64-bit heart. The huge arrays and maps declare counts with next to no
// data behind them, and the count is refused before missing elements are noticed. Each 0x91 opens
// an array of one element, so the last case nests 100000 levels and must stop at the limit instead
// of exhausting the stack.
INSTANTIATE_TEST_SUITE_P(
    Reader, MainSaveReadFailures,
    ::testing::Values(
        FailCase{"EmptyInput", {}, "empty"}, FailCase{"TruncatedMap", {0x82, 0xA5, 'h', 'e'}, "ends early"},
        FailCase{"TruncatedInteger", PlayerWithHeart({0xCD, 0x01}), "ends early"},
        FailCase{"NotMessagePack", {0xC1}, "not MessagePack"}, FailCase{"RootIsAnArray", {0x90}, "expected a map"},
        FailCase{"RootIsAnInteger", {0x05}, "expected a map"},
        FailCase{"StringForAnInt32", RoomWith("m_Version", {0xA1, '5'}), "found a string at playerRoomData.m_Version"},
        FailCase{"Int32Above2To31", RoomWith("m_SelectFloor", {0xCE, 0x80, 0x00, 0x00, 0x00}), "out of range"},
        FailCase{"Int32Of2To32", RoomWith("m_Version", {0xCF, 0, 0, 0, 1, 0, 0, 0, 0}), "4294967296 out of range"},
        FailCase{"Int32Below", RoomWith("m_Version", {0xD3, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}),
                 "out of range"},
        FailCase{"Int64AboveMax", PlayerWithHeart({0xCF, 0x80, 0, 0, 0, 0, 0, 0, 0}), "out of range"},
        FailCase{"FloatForAnInt", PlayerWithHeart({0xCB, 0x40, 0, 0, 0, 0, 0, 0, 0}), "found a float"},
        FailCase{"IntegerForABool", RoomWith("IsValidVersion", {0x01}), "expected a boolean"},
        FailCase{"StringForTheDroppedVersion", RoomWith("Version", {0xA1, '5'}), "at playerRoomData.Version"},
        FailCase{"IntegerRecordKey", Bytes().Map(1).Raw({0x01}).Nil(), "expected a string key"},
        FailCase{"NilMapKeyInATable",
                 Bytes().Map(1).Key("buyShopItemList").Map(1).Key("buyShopItemList").Map(1).Nil().Fix(1),
                 "expected an integer"},
        FailCase{"StringKeyInAnIntTable",
                 Bytes().Map(1).Key("buyShopItemList").Map(1).Key("buyShopItemList").Map(1).Str("7").Fix(1),
                 "expected an integer"},
        FailCase{"ArrayForARecord", Bytes().Map(1).Key("gameData").Array(0), "found an array at gameData"},
        FailCase{"MapForAList", Bytes().Map(1).Key("trickDataList").Map(1).Key("m_TricksIDList").Map(0),
                 "expected an array"},
        FailCase{"BadElementNamesItsIndex",
                 Bytes().Map(1).Key("trickDataList").Map(1).Key("m_TricksIDList").Array(2).Fix(1).Str("x"),
                 "at trickDataList.m_TricksIDList[1]"},
        FailCase{"BinaryForAString",
                 Bytes()
                     .Map(1)
                     .Key("playerRoomData")
                     .Map(1)
                     .Key("m_FloorList")
                     .Array(1)
                     .Map(1)
                     .Key("m_GridTargetList")
                     .Array(1)
                     .Map(1)
                     .Key("m_Category")
                     .Raw({0xC4, 0x01, 'x'}),
                 "expected a string"},
        FailCase{"NilGridCell",
                 Bytes()
                     .Map(1)
                     .Key("playerRoomData")
                     .Map(1)
                     .Key("m_FloorList")
                     .Array(1)
                     .Map(1)
                     .Key("m_GridTargetList")
                     .Array(1)
                     .Map(1)
                     .Key("m_ItemList")
                     .Array(1)
                     .Map(1)
                     .Key("m_Indices")
                     .Nil(),
                 "expected a grid cell"},
        FailCase{"HugeDeclaredArray", {0xDD, 0xFF, 0xFF, 0xFF, 0xFF}, "larger than allowed"},
        FailCase{"HugeDeclaredMap", {0xDF, 0x7F, 0xFF, 0xFF, 0xFF, 0xC0}, "larger than allowed"},
        // The string's bytes are waited for before its size is judged.
        FailCase{"HugeDeclaredString", {0xDB, 0x7F, 0xFF, 0xFF, 0xFF}, "ends early"},
        FailCase{"NestedTooDeep", std::vector<uint8_t>(100000, 0x91), "nested more than 32 deep"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveRecordReader, PermissionWithOneInsteadOfTrueFails)
{
    // The one test here that pins a whole message for a wrong type at the top level: what was
    // expected, what was found, and the member's name without the record's type.
    const auto result = Decode<TrellPermissionData>(Bytes().Map(1).Key("attShown").Fix(1));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "expected a boolean, found an integer at attShown");
}

TEST(SaveRecordReader, EnumerationsRejectNil)
{
    // An enumeration has no null state, so nil is an error here, unlike nil for a nested record or
    // a list.
    EXPECT_FALSE(Decode<TrellOptionLanguageData>(Bytes().Map(1).Key("Language").Nil()).ok);
    EXPECT_FALSE(Decode<AdMovieData>(Bytes().Map(1).Key("type").Nil()).ok);
}

// ---------------------------------------------------------------- what reads

TEST(SaveRecordReader, SingleNilIsANullRecord)
{
    // Nil is how a null record is stored, so the read succeeds without a record. Empty input is
    // different and fails.
    const auto save = Decode<TrellSaveData>(Bytes().Nil());
    EXPECT_TRUE(save.ok);
    EXPECT_EQ(save.record, nullptr);
    EXPECT_TRUE(save.error.empty());
    EXPECT_TRUE(Decode<TrellKPIData>(Bytes().Nil()).ok);
}

TEST(SaveRecordReader, BytesAfterTheFirstValueAreIgnored)
{
    TrellPermissionData shown;
    shown.SetGPSShown(true);
    std::vector<uint8_t> bytes = Encode(&shown);
    // C1 is not a valid MessagePack byte. If the reader went on after the first value, it would
    // fail here.
    const std::vector<uint8_t> trailing = {0xC1, 0xFF, 0x00, 0x92};
    bytes.insert(bytes.end(), trailing.begin(), trailing.end());
    const auto result = Decode<TrellPermissionData>(bytes);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(*result.record, shown);

    // The rule holds after a nil too: the invalid byte behind it is not looked at.
    const auto nil = Decode<TrellPermissionData>(Bytes().Nil().Raw({0xC1}));
    EXPECT_TRUE(nil.ok);
    EXPECT_EQ(nil.record, nullptr);
}

TEST(SaveRecordReader, KeysInAnyOrderReadTheSame)
{
    // CD 01 2C is a 16-bit integer, 0x012C, which is 300.
    const auto written = Decode<TrellPlayerData>(
        Bytes().Map(2).Key("heart").Raw({0xCD, 0x01, 0x2C}).Key("rewardReceivedRankList").Array(2).Fix(1).Fix(2));
    const auto reversed = Decode<TrellPlayerData>(
        Bytes().Map(2).Key("rewardReceivedRankList").Array(2).Fix(1).Fix(2).Key("heart").Raw({0xCD, 0x01, 0x2C}));
    ASSERT_TRUE(written.ok && reversed.ok);
    EXPECT_EQ(*written.record, *reversed.record);
    EXPECT_EQ(reversed.record->heart, 300);

    // Members are matched by key and not by position, also when a small array sits between two
    // numbers.
    const auto shuffled = Decode<Room::DataGridItem>(
        Bytes().Map(3).Key("m_RotatedCount").Fix(2).Key("m_Indices").Array(2).Fix(5).Fix(6).Key("m_ID").Fix(9));
    ASSERT_TRUE(shuffled.ok);
    EXPECT_EQ(shuffled.record->m_Indices, (engine::Vector2Int{5, 6}));
    EXPECT_EQ(shuffled.record->m_ID, 9);
    EXPECT_EQ(shuffled.record->m_RotatedCount, 2);
}

TEST(SaveRecordReader, UnknownKeysAreSkippedWithWhatTheyHold)
{
    // Skipping has to consume exactly the value that belongs to the key. "Extra" holds an array
    // with an empty map inside, and an integer key with a float, so a skip that stops early would
    // take inner data for the next key. "volume_se" differs from the member in case only and
    // counts as unknown, as does the nil key. Volume_SE and Volume_Voice come after all of these
    // and are read correctly only if each skip ended in the right place.
    const auto result = Decode<TrellOptionSoundData>(Bytes()
                                                         .Map(6)
                                                         .Key("Volume_BGM")
                                                         .Fix(1)
                                                         .Key("Extra")
                                                         .Map(2)
                                                         .Key("a")
                                                         .Array(3)
                                                         .Fix(1)
                                                         .Str("x")
                                                         .Map(0)
                                                         .Raw({0x05})
                                                         .Raw({0xCB, 0, 0, 0, 0, 0, 0, 0, 0})
                                                         .Key("volume_se")
                                                         .Str("case matters")
                                                         .Nil()
                                                         .Fix(7)
                                                         .Key("Volume_SE")
                                                         .Fix(2)
                                                         .Key("Volume_Voice")
                                                         .Fix(0));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(*result.record, (TrellOptionSoundData{1, 2, 0}));
}

TEST(SaveRecordReader, LastOfADuplicateKeyWins)
{
    // Each occurrence overwrites the member, so 1 is stored first and then replaced by 3. A
    // repeated key is not an error.
    const auto result = Decode<TrellOptionGraphicsData>(
        Bytes().Map(2).Key("GraphicsLevel").Fix(1).Key("GraphicsLevel").Fix(3));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.record->GraphicsLevel, 3);
}

TEST(SaveRecordReader, AnyIntegerFormInRangeIsAccepted)
{
    struct Form {
        std::vector<uint8_t> bytes;
        int32_t value;
    };
    // A number may be stored wider than it needs, as 5 is here in one, two and signed bytes. What
    // counts is the value: CF with 7FFFFFFF is the largest 32-bit integer and D3 ending in
    // 80000000 the smallest, and both pass although they are stored in 64 bits. D1 FFFE is -2.
    const std::vector<Form> forms = {
        {{0xCC, 0x05}, 5},
        {{0xCD, 0x00, 0x05}, 5},
        {{0xCF, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}, 2147483647},
        {{0xD0, 0x05}, 5},
        {{0xD3, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0}, -2147483648},
        {{0xD1, 0xFF, 0xFE}, -2},
    };
    for (const Form& form : forms) {
        // Adds the bytes of the current form to a failure message, since the loop runs several
        // through the same checks.
        SCOPED_TRACE(Hex(form.bytes));
        const auto result = Decode<Room::DataBaseSetTarget>(Bytes().Map(1).Key("m_ID").Raw(form.bytes));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.record->m_ID, form.value);
    }
}

// ---------------------------------------------------------------- absent keys and nil

TEST(SaveRecordReader, AbsentKeyGivesTheZeroValueNotTheDefault)
{
    // The key between the two in the record is left out, so only its own member may end up as 0.
    const auto sound = Decode<TrellOptionSoundData>(Bytes().Map(2).Key("Volume_BGM").Fix(3).Key("Volume_Voice").Fix(3));
    ASSERT_TRUE(sound.ok);
    EXPECT_EQ(sound.record->Volume_SE, 0);

    const auto graphics = Decode<TrellOptionGraphicsData>(Bytes().Map(0));
    ASSERT_TRUE(graphics.ok);
    EXPECT_EQ(graphics.record->GraphicsLevel, 0);

    const auto cloth = Decode<TrellPlayerClothData>(Bytes().Map(0));
    ASSERT_TRUE(cloth.ok);
    EXPECT_EQ(cloth.record->commonId, 0);

    // A new layout has version -1 and one floor. Reading an empty map gives version 0 and no
    // floors instead. The selected floor is the exception and still starts at 1, so it can name a
    // floor that the list does not have.
    const auto room = Decode<TrellPlayerRoomData>(Bytes().Map(0));
    ASSERT_TRUE(room.ok);
    EXPECT_EQ(room.record->m_Version, 0);
    EXPECT_TRUE(room.record->m_FloorList.empty());
    EXPECT_EQ(room.record->m_SelectFloor, 1);

    // For a text the zero value is null, not an empty string.
    const auto user = Decode<TrellUserInfoData>(Bytes().Map(0));
    ASSERT_TRUE(user.ok);
    EXPECT_EQ(user.record->guid, std::nullopt);
    EXPECT_EQ(user.record->infoId, 0);
}

TEST(SaveRecordReader, RoomVersionComesFromMVersionOnly)
{
    // The stored Version and IsValidVersion are read and thrown away, though their types are still
    // checked, as the failure cases above show. Validity is worked out from m_Version: 3 is not
    // valid, whatever the stored flag says.
    const auto room = Decode<TrellPlayerRoomData>(
        Bytes().Map(3).Key("Version").Fix(5).Key("IsValidVersion").True().Key("m_Version").Fix(3));
    ASSERT_TRUE(room.ok);
    EXPECT_EQ(room.record->m_Version, 3);
    EXPECT_FALSE(room.record->IsValidVersion());

    // Version does not stand in for a missing m_Version, so the result is 0 and not 5.
    const auto noVersion = Decode<TrellPlayerRoomData>(
        Bytes().Map(2).Key("Version").Fix(5).Key("IsValidVersion").True());
    ASSERT_TRUE(noVersion.ok);
    EXPECT_EQ(noVersion.record->m_Version, 0);
}

TEST(SaveRecordReader, GridCellTakesTheFirstTwoElements)
{
    struct Cell {
        // The encoded array alone; the loop puts it under m_Indices.
        Bytes array;
        engine::Vector2Int expected;
    };
    // Missing elements count as 0, and elements after the second are skipped whatever their type.
    // FF is the one-byte form of -1, D2 holds a 32-bit 1, and CC 200 is an unsigned byte, so it
    // reads as 200 and not as a negative number.
    const std::vector<Cell> cells = {
        {Bytes().Array(0), {0, 0}},
        {Bytes().Array(1).Fix(7), {7, 0}},
        {Bytes().Array(2).Fix(1).Raw({0xFF}), {1, -1}},
        {Bytes().Array(3).Fix(1).Fix(2).Str("ignored"), {1, 2}},
        {Bytes().Array(2).Raw({0xD2, 0, 0, 0, 1}).Raw({0xCC, 200}), {1, 200}},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(Hex(cell.array));
        const auto result = Decode<Room::DataGridItem>(Bytes().Map(1).Key("m_Indices").Raw(cell.array.Get()));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.record->m_Indices, cell.expected);
    }
    // The cell has to be an array, and the elements that are used have to be integers.
    EXPECT_FALSE(Decode<Room::DataGridItem>(Bytes().Map(1).Key("m_Indices").Array(1).Str("x")).ok);
    EXPECT_FALSE(Decode<Room::DataGridItem>(Bytes().Map(1).Key("m_Indices").Map(0)).ok);
}

TEST(SaveRecordReader, LanguageCodesOutsideTheEnumerationReadAsNumbers)
{
    // The codes are 17, -1 and 4096. Each is already in its shortest form, which lets the test
    // compare the bytes written back with the bytes read.
    for (const std::vector<uint8_t>& value : {std::vector<uint8_t>{0x11}, {0xFF}, {0xCD, 0x10, 0x00}}) {
        SCOPED_TRACE(Hex(value));
        const auto result = Decode<TrellOptionLanguageData>(Bytes().Map(1).Key("Language").Raw(value));
        ASSERT_TRUE(result.ok) << result.error;
        // Written back as the same number.
        const std::vector<uint8_t> bytes = Encode(result.record.get());
        // VoiceLanguage was not in the input, so it was read as 0. The writer puts out both keys
        // all the same, which is why the map has two entries.
        const std::vector<uint8_t> expected = Bytes().Map(2).Key("Language").Raw(value).Key("VoiceLanguage").Fix(0);
        EXPECT_EQ(Hex(bytes), Hex(expected));
    }
}

TEST(SaveRecordReader, PasswordFoundInTheFileIsDropped)
{
    // The password is consumed as a string so that infoId after it is read properly, but the
    // record never receives the text.
    const auto user = Decode<TrellUserInfoData>(
        Bytes().Map(3).Key("guid").Str("player-1").Key("password").Str("hunter2").Key("infoId").Fix(42));
    ASSERT_TRUE(user.ok) << user.error;
    EXPECT_EQ(user.record->guid, "player-1");
    EXPECT_EQ(user.record->password, std::nullopt);
    EXPECT_EQ(user.record->infoId, 42);
    // The key stays in the written map with nil as its value, so the file keeps its three entries
    // and loses only the text.
    const std::vector<uint8_t> expected =
        Bytes().Map(3).Key("guid").Str("player-1").Key("password").Nil().Key("infoId").Fix(42);
    EXPECT_EQ(Hex(Encode(user.record.get())), Hex(expected));

    // Anything but a string or nil there still fails, as for any string member.
    EXPECT_FALSE(Decode<TrellUserInfoData>(Bytes().Map(1).Key("password").Fix(1)).ok);
}

TEST(SaveRecordReader, NilMapKeyOfARecordMatchesNothing)
{
    // A nil key is skipped together with its value, the 1. An integer key in the same place fails
    // the read, so nil is the one key besides a string that a record accepts.
    const auto result = Decode<TrellOptionGraphicsData>(Bytes().Map(2).Nil().Fix(1).Key("GraphicsLevel").Fix(3));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.record->GraphicsLevel, 3);
}

// A nil where the record keeps a value reads as a new record or an empty
// collection; where the record keeps null, it stays null.
TEST(SaveRecordReader, NilValuesInTheRoomLayout)
{
    // The first floor is nil as a whole. The second has a nil base design and one grid target,
    // whose category is nil and whose single item has two nil accessories.
    const auto room = Decode<TrellPlayerRoomData>(Bytes()
                                                      .Map(1)
                                                      .Key("m_FloorList")
                                                      .Array(2)
                                                      .Nil()
                                                      .Map(2)
                                                      .Key("m_BaseSetTarget")
                                                      .Nil()
                                                      .Key("m_GridTargetList")
                                                      .Array(1)
                                                      .Map(2)
                                                      .Key("m_Category")
                                                      .Nil()
                                                      .Key("m_ItemList")
                                                      .Array(1)
                                                      .Map(1)
                                                      .Key("m_AccessoryList")
                                                      .Array(2)
                                                      .Nil()
                                                      .Nil());
    ASSERT_TRUE(room.ok) << room.error;
    ASSERT_EQ(room.record->m_FloorList.size(), 2u);
    // The nil floor still takes its place in the list, so the floor after it keeps index 1.
    EXPECT_EQ(room.record->m_FloorList[0], Room::DataFloor{});
    const Room::DataFloor& floor = room.record->m_FloorList[1];
    EXPECT_EQ(floor.m_BaseSetTarget.m_ID, 0);
    ASSERT_EQ(floor.m_GridTargetList.size(), 1u);
    // The category is a nullable text, so nil stays apart from an empty string.
    EXPECT_EQ(floor.m_GridTargetList[0].m_Category, std::nullopt);
    ASSERT_TRUE(floor.m_GridTargetList[0].m_ItemList.has_value());
    const auto& accessories = (*floor.m_GridTargetList[0].m_ItemList)[0].m_AccessoryList;
    ASSERT_TRUE(accessories.has_value());
    // Nil accessories are kept as null entries and not dropped, so the list still has both
    // positions. Code that walks it has to test each entry.
    EXPECT_EQ(*accessories, (std::vector<std::optional<Room::DataAccessory>>{std::nullopt, std::nullopt}));
}

TEST(SaveRecordReader, ErrorsNameTheMemberPath)
{
    // The wrong value sits five keys and one index deep, so the path has to be built up across
    // nested records and a list.
    const auto result = Decode<TrellSaveData>(Bytes()
                                                  .Map(1)
                                                  .Key("playerRoomData")
                                                  .Map(1)
                                                  .Key("m_FloorList")
                                                  .Array(1)
                                                  .Map(1)
                                                  .Key("m_BaseSetTarget")
                                                  .Map(1)
                                                  .Key("m_ID")
                                                  .True());
    EXPECT_FALSE(result.ok);
    // Keys are joined with dots, an index follows its list in brackets and counts from 0, and the
    // root record itself is not named.
    EXPECT_EQ(result.error,
              "expected an integer, found a boolean at playerRoomData.m_FloorList[0].m_BaseSetTarget.m_ID");
}

} // namespace
