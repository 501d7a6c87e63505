// The room rules: reading an item id, the category rows and their flags,
// the rules asset and the room's surfaces as authored.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "room/room_metadata.h"
#include "room/room_surfaces.h"
#include "tests/room/room_fixture.h"

namespace {

using namespace roomtest;

// Checks item id parsing, the category flags and the two JSON loaders, on small rules built in
// place and on the shipped assets. Parsing cuts an id into genre, taste, category and serial
// digits and links the result to the category row with that digit; the placement queries then
// answer from that row. Each loader returns either a value or an error text, so the tests look at
// both. ReadAsset feeds the shipped files to the loaders and gives empty text for a file that
// cannot be opened.
std::string ReadAsset(const std::string& path)
{
    std::ifstream in(std::string(VESK_ASSETS_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RoomItemId, ParseTable)
{
    RoomMetadata rules;
    // The category digit is the fourth one: "123456789" has 4 there and finds "Four". A row may
    // have the value 0, so "500000000" finds "Zero".
    rules.m_CategoryDatas = {Row("Four", 4, Flags::Floor, 0, 0), Row("Zero", 0, Flags::Floor, 0, 0)};
    struct Case {
        const char* text;
        bool ok;
        int id, genre, serial;
        const char* row;
    };
    // A refused id keeps the parts read before the failure. A wrong length or text that is not a
    // number leaves -1 everywhere, a bad genre keeps only the number, and a missing row keeps
    // number and genre but not the serial. "-23456789" has nine characters and converts, so it
    // fails only at the genre.
    const Case cases[] = {
        {"123456789", true, 123456789, 1, 56789, "Four"},
        {"500000000", true, 500000000, 5, 0, "Zero"},
        {"12345678", false, -1, -1, -1, nullptr},   // 8 digits
        {"1234567890", false, -1, -1, -1, nullptr}, // 10 digits
        {"", false, -1, -1, -1, nullptr},
        {"023456789", false, 23456789, -1, -1, nullptr},  // genre 0
        {"623456789", false, 623456789, -1, -1, nullptr}, // genre 6
        {"923456789", false, 923456789, -1, -1, nullptr}, // genre 9
        {"123756789", false, 123756789, 1, -1, nullptr},  // no row for 7
        {"12345678x", false, -1, -1, -1, nullptr},        // not a number
        {"-23456789", false, -23456789, -1, -1, nullptr}, // a sign is no genre digit
        {"1 3456789", false, -1, -1, -1, nullptr},
    };
    for (const Case& c : cases) {
        RoomMetadata::ItemIDInfo info;
        // A stale value: the refused cases that expect -1 show that parsing overwrites what the
        // caller left in the struct.
        info.m_ID = 77;
        EXPECT_EQ(rules.TryParseItemID(c.text, info), c.ok) << c.text;
        EXPECT_EQ(info.m_ID, c.id) << c.text;
        EXPECT_EQ(info.m_Genre, c.genre) << c.text;
        EXPECT_EQ(info.m_SerialNumber, c.serial) << c.text;
        EXPECT_EQ(info.IsValid(), c.row != nullptr) << c.text;
        // The second condition keeps the row pointer from being followed when the check above has
        // already failed.
        if (c.row != nullptr && info.IsValid()) {
            EXPECT_EQ(info.m_CategoryData->m_Name, c.row) << c.text;
        }
    }
}

TEST(RoomItemId, FirstRowOfARepeatedDigitWins)
{
    RoomMetadata rules;
    rules.m_CategoryDatas = {Row("Other", 3, Flags::Floor, 0, 0), Row("First", 4, Flags::Floor, 0, 0),
                             Row("Second", 4, Flags::WallL, 0, 2)};
    // The result is a position in the list, not the digit: "Other" is at 0, so digit 4 gives 1. A
    // digit without a row gives -1.
    EXPECT_EQ(rules.FindCategoryDataIndex(4), 1);
    EXPECT_EQ(rules.FindCategoryDataIndex(9), -1);
    RoomMetadata::ItemIDInfo info;
    ASSERT_TRUE(rules.TryParseItemID("123456789", info));
    EXPECT_EQ(info.m_CategoryData->m_Name, "First");
    EXPECT_TRUE(info.CanPlace(RoomDecorationCategory::Floor));
    // The rows are not merged: WallL is allowed by "Second" alone, so it stays refused.
    EXPECT_FALSE(info.CanPlace(RoomDecorationCategory::WallL));
}

TEST(RoomItemId, OtherDigitCountsMoveTheFields)
{
    RoomMetadata rules;
    rules.m_ItemIDNumberOfDigitsGenre = 2;
    // The highest genre has to rise with the digit count, since the default rules already refuse
    // genre 6 and this id has genre 12.
    rules.m_ItemIDGenreNumberMax = 12;
    rules.m_ItemIDNumberOfDigitsTaste = 0;
    rules.m_ItemIDNumberOfDigitsSerial = 3;
    rules.m_CategoryDatas = {Row("Four", 4, Flags::Floor, 0, 0)};
    // 2 genre digits + 0 taste + 1 category + 3 serial = 6.
    EXPECT_EQ(rules.ItemIDNumberOfDigitsTotal(), 6);
    RoomMetadata::ItemIDInfo info;
    // Read as 12, 4 and 042: the category digit moves to third place because taste has no digits,
    // and the serial loses its leading zero.
    ASSERT_TRUE(rules.TryParseItemID("124042", info));
    EXPECT_EQ(info.m_Genre, 12);
    EXPECT_EQ(info.m_SerialNumber, 42);
}

TEST(RoomCategory, AttributeFlags)
{
    struct Case {
        uint32_t flags;
        bool rotate, accessory, remove, floating, picture;
    };
    // Bit 4 is the inverted one: it takes deletion away, so flags 0 can be deleted and 31, with
    // all five bits set, cannot. The other four bits each switch their own query on.
    const Case cases[] = {
        {0, false, false, true, false, false}, {1, true, false, true, false, false},
        {2, false, true, true, false, false},  {4, false, false, false, false, false},
        {8, false, false, true, true, false},  {16, false, false, true, false, true},
        {31, true, true, false, true, true},
    };
    for (const Case& c : cases) {
        const RoomMetadata::CategoryData row = Row("R", 0, Flags::None, c.flags, 0);
        EXPECT_EQ(row.CanRotate(), c.rotate) << c.flags;
        EXPECT_EQ(row.CanPlaceAccessory(), c.accessory) << c.flags;
        EXPECT_EQ(row.CanDelete(), c.remove) << c.flags;
        EXPECT_EQ(row.IsFloatingOnSelect(), c.floating) << c.flags;
        EXPECT_EQ(row.IsShowPicture(), c.picture) << c.flags;
    }
}

TEST(RoomCategory, KindsNamesAndFlags)
{
    struct Case {
        RoomDecorationCategory kind;
        const char* name;
        uint32_t flag;
    };
    // The flags are single bits, so a row can combine several kinds. Table is 65536 and does not
    // follow Rug's 64, so a flag cannot be worked out by counting the kinds listed here.
    const Case cases[] = {
        {RoomDecorationCategory::Floor, "Floor", 1},      {RoomDecorationCategory::WallL, "WallL", 2},
        {RoomDecorationCategory::WallR, "WallR", 4},      {RoomDecorationCategory::BackWall, "BackWall", 8},
        {RoomDecorationCategory::Ceiling, "Ceiling", 16}, {RoomDecorationCategory::BaseSet, "BaseSet", 32},
        {RoomDecorationCategory::Rug, "Rug", 64},         {RoomDecorationCategory::Table, "Table", 65536},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoomDecorationCategoryName(c.kind), c.name);
        EXPECT_EQ(static_cast<uint32_t>(FlagsOf(c.kind)), c.flag) << c.name;
        EXPECT_EQ(ParseRoomDecorationCategory(c.name), c.kind) << c.name;
    }
    // Names match by exact case, and an unknown name gives no value instead of some default kind.
    EXPECT_EQ(ParseRoomDecorationCategory("floor"), std::nullopt);
    EXPECT_EQ(ParseRoomDecorationCategory("Sofa"), std::nullopt);
}

TEST(RoomRulesAsset, ReadsRowsAndRefusesUnknownNames)
{
    const auto read = RoomMetadata::FromJson(R"({"m_GridW": 0.5, "m_CategoryDatas": [
        {"m_Name": "Design", "m_Value": 6, "m_CanPlaceCategoryFlags": ["BaseSet"], "m_AttributeFlags": ["DisableDelete"],
         "m_DefaultAngles": [0, 45, 0], "m_ReducePlaceableArea": [1, 2], "m_PlaceLayer": 1}]})");
    ASSERT_TRUE(read.metadata) << read.error;
    EXPECT_EQ(read.metadata->m_GridW, 0.5f);
    // The JSON above does not mention m_GridH, so this is the default: absent fields keep theirs.
    EXPECT_EQ(read.metadata->m_GridH, 0.75f);
    const RoomMetadata::CategoryData& row = read.metadata->GetCategoryData(0);
    EXPECT_EQ(row.m_CanPlaceCategoryFlags, Flags::BaseSet);
    EXPECT_FALSE(row.CanDelete());
    EXPECT_EQ(row.m_DefaultAngles.y, 45.0f);
    EXPECT_EQ(row.m_ReducePlaceableArea, (engine::Vector2Int{1, 2}));
    EXPECT_EQ(row.m_PlaceLayer, 1);

    // In order: an unknown surface kind, an unknown attribute, a negative layer, text where a
    // number belongs, a serial of 12 digits, an array instead of an object, and JSON that breaks
    // off. One bad entry refuses the whole asset.
    for (const char* bad :
         {R"({"m_CategoryDatas": [{"m_CanPlaceCategoryFlags": ["Sofa"]}]})",
          R"({"m_CategoryDatas": [{"m_AttributeFlags": ["Fly"]}]})", R"({"m_CategoryDatas": [{"m_PlaceLayer": -1}]})",
          R"({"m_GridW": "wide"})", R"({"m_ItemIDNumberOfDigitsSerial": 12})", "[]", "{"}) {
        const auto result = RoomMetadata::FromJson(bad);
        EXPECT_FALSE(result.metadata) << bad;
        EXPECT_FALSE(result.error.empty()) << bad;
    }
}

// The shipped rules give the room what it relies on: a "Design" row on the
// design slot, an "Accessory" row on accessory points, a row for the
// character item's digit, and the sample room items' digits.
TEST(RoomRulesAsset, ShippedRulesHoldTheRowsTheRoomNeeds)
{
    const auto rules = RoomMetadata::FromJson(ReadAsset("room/room_metadata.json"));
    ASSERT_TRUE(rules.metadata) << rules.error;
    const RoomMetadata& m = *rules.metadata;
    const auto* design = m.FindCategoryDataByName(RoomMetadata::CategoryNameDesign);
    const auto* accessory = m.FindCategoryDataByName(RoomMetadata::CategoryNameAccessory);
    ASSERT_NE(design, nullptr);
    ASSERT_NE(accessory, nullptr);
    EXPECT_EQ(design->m_CanPlaceCategoryFlags, Flags::BaseSet);
    EXPECT_EQ(accessory->m_CanPlaceCategoryFlags, Flags::Table);

    const auto surfaces = RoomSurfaceLayout::FromJson(ReadAsset("room/room_surfaces.json"));
    ASSERT_TRUE(surfaces.layout) << surfaces.error;
    RoomMetadata::ItemIDInfo character;
    // Ties the two assets together: the id text comes from the surfaces file and has to parse
    // under the digit counts and rows of the rules file.
    ASSERT_TRUE(m.TryParseItemID(surfaces.layout->CharacterItemIDText(), character))
        << surfaces.layout->CharacterItemIDText();
    EXPECT_TRUE(character.CanPlace(RoomDecorationCategory::Floor));

    // The tutorial's low table and a plain chair go on the floor.
    for (const int id : {101700004, 107000001, 101000001}) {
        RoomMetadata::ItemIDInfo info;
        // With the default digit counts the category digits of these ids are 7, 0 and 0, so both
        // rows must exist and allow the floor.
        ASSERT_TRUE(m.TryParseItemID(id, info)) << id;
        EXPECT_TRUE(info.CanPlace(RoomDecorationCategory::Floor)) << id;
    }
}

TEST(RoomSurfacesAsset, ShippedSurfacesAreDistinctKindsWithAFloor)
{
    const auto read = RoomSurfaceLayout::FromJson(ReadAsset("room/room_surfaces.json"));
    ASSERT_TRUE(read.layout) << read.error;
    const auto grids = read.layout->BuildGridTargets();
    // Equal sizes mean that no authored target was lost while building.
    ASSERT_EQ(grids.size(), read.layout->m_GridTargets.size());
    std::set<std::string_view> kinds;
    const RoomDecorationTargetGrid* floor = nullptr;
    for (const auto& grid : grids) {
        // insert reports false in second for a kind that is already in the set, which is how a
        // repeated surface shows up.
        EXPECT_TRUE(kinds.insert(grid->DecorationCategoryName()).second) << grid->DecorationCategoryName();
        if (grid->DecorationCategory() == RoomDecorationCategory::Floor) {
            floor = grid.get();
        }
    }
    ASSERT_NE(floor, nullptr);
    // The character's cell and the close-up cells (4, 1) and (5, 1) lie on it.
    EXPECT_TRUE(floor->ContainsIndices(read.layout->m_DefaultCharacterItemIndices));
    // On a rectangular grid counted from (0, 0), holding (5, 1) means at least 6 x 2 cells, which
    // covers (4, 1) too.
    EXPECT_TRUE(floor->ContainsIndices({5, 1}));
}

TEST(RoomSurfacesAsset, BadLayoutsAreRefused)
{
    // In order: an unknown kind, "Floor" given twice, a cell count of 0, a cell size of 0, a count
    // with one number instead of two, and no target list at all.
    for (const char* bad : {
             R"({"m_GridTargets": [{"m_DecorationCategory": "Sofa", "m_GridCount": [1, 1], "m_GridSize": [1, 1]}]})",
             R"({"m_GridTargets": [{"m_DecorationCategory": "Floor", "m_GridCount": [1, 1], "m_GridSize": [1, 1]},
                                   {"m_DecorationCategory": "Floor", "m_GridCount": [2, 2], "m_GridSize": [1, 1]}]})",
             R"({"m_GridTargets": [{"m_DecorationCategory": "Floor", "m_GridCount": [0, 4], "m_GridSize": [1, 1]}]})",
             R"({"m_GridTargets": [{"m_DecorationCategory": "Floor", "m_GridCount": [4, 4], "m_GridSize": [0, 1]}]})",
             R"({"m_GridTargets": [{"m_DecorationCategory": "Floor", "m_GridCount": [4], "m_GridSize": [1, 1]}]})",
             R"({})",
         }) {
        const auto read = RoomSurfaceLayout::FromJson(bad);
        EXPECT_FALSE(read.layout) << bad;
        EXPECT_FALSE(read.error.empty()) << bad;
    }
    RoomSurfaceLayout layout;
    // The id is the text between the first two underscores: "A_123_B_C" gives "123", and a name
    // without underscores gives empty text.
    layout.m_CharacterItemTemplate = "RoomItemCharacter";
    EXPECT_EQ(layout.CharacterItemIDText(), "");
    layout.m_CharacterItemTemplate = "A_123_B_C";
    EXPECT_EQ(layout.CharacterItemIDText(), "123");
}

} // namespace
