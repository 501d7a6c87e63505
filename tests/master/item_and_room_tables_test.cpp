// The authored table reader, the item and room tables' derived content keys
// and colour addresses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "master/item_tables.h"
#include "master/room_tables.h"
#include "master/vesk_event_data.h"
#include "tests/master/table_fixture.h"

using master_test::Build;
using master_test::Refusal;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ResourceType = TrellDatabaseTypes::ResourceType;

namespace {

// Each row needs as many cells as there are columns, in the same order. Columns left out keep
// their defaults.
json Doc(std::vector<std::string> columns, json rows) { return {{"columns", columns}, {"rows", rows}}; }

// ---------------------------------------------------------------- the reader

struct RefusalCase {
    // Used as the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    json doc;
    // A part of the expected error; the rest of the text is free to change.
    const char* message;
};

class ReaderRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReaderRefusalTest, NamesTheTableRowAndColumn)
{
    EXPECT_THAT(Refusal<GameItemData>(GetParam().doc), HasSubstr(GetParam().message));
}

// Rows and columns are counted from 1 in the messages: "Maxx" is column 2, and the text "2" stands
// in row 2, after a valid first row. NoRows is written without Doc, because Doc always adds a
// "rows" entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderRefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownColumn", Doc({"ID", "Maxx"}, json::array()), "column 2 \"Maxx\" is not a column"},
        RefusalCase{"RepeatedColumn", Doc({"ID", "ID"}, json::array()), "column \"ID\" is listed twice"},
        RefusalCase{"ShortRow", Doc({"ID", "Max"}, json::array({{1}})),
                    "GameItemData row 1: expected 2 cells, found 1"},
        RefusalCase{"TextForANumber", Doc({"ID"}, json::array({{1}, {"2"}})), "row 2, column ID: expected an integer"},
        RefusalCase{"ByteOutOfRange", Doc({"ID", "GetLocation"}, json::array({{1, 256}})),
                    "column GetLocation: 256 is out of range 0..255"},
        RefusalCase{"NoRows", json{{"columns", {"ID"}}}, "needs the arrays"},
        RefusalCase{"NegativeCap", Doc({"ID", "Max"}, json::array({{7, -1}})),
                    "GameItemData row 1 (ID 7): Max -1 is below 0"},
        RefusalCase{"UnknownDestination", Doc({"ID", "Destination"}, json::array({{7, 2}})),
                    "Destination 2 is neither"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableReaderTest, ColumnsInAnyOrderAndDefaultsForTheOthers)
{
    // The cells must follow the column names, not the order of the fields. DataIndex stays -1 when
    // the document does not give one.
    auto table = Build<GameItemData>(Doc({"Max", "ID", "ItemName"}, json::array({{5, 801001001, "NAME"}})));
    const auto* row = table->Get(801001001);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Max, 5);
    EXPECT_EQ(row->ItemName, "NAME");
    EXPECT_EQ(row->Destination, 0);
    EXPECT_EQ(row->Address, "");
    EXPECT_EQ(table->DataIndex, -1);
}

TEST(TableReaderTest, ACopyIndexesItsOwnRows)
{
    // The repeated id makes the index visible: Get must return the first row's 5, not 9, before
    // and after copying, while both rows stay in DataList.
    auto table = Build<GameItemData>(Doc({"ID", "Max"}, json::array({{1, 5}, {1, 9}})));
    EXPECT_EQ(table->Get(1)->Max, 5);
    auto copy = engine::InstantiateAsset(*table);
    // With the original gone, an index copied as pointers to its rows would dangle. The copy has
    // to find rows in its own list.
    table.reset();
    ASSERT_NE(copy->Get(1), nullptr);
    EXPECT_EQ(copy->Get(1)->Max, 5);
    EXPECT_EQ(copy->DataList.size(), 2u);
}

// ---------------------------------------------------------------- item keys

TEST(ItemTablesTest, IconKeysAreListedRowByRowAndOnlyAsPictures)
{
    // Keys go by row, not by id, so the second row of id 1 is listed too. An empty address is not
    // skipped and gives "_icon".
    auto table = Build<GameItemData>(Doc({"ID", "Address"}, json::array({{1, "Item/A"}, {1, "Item/B"}, {2, ""}})));
    table->Initialize();
    EXPECT_THAT(table->GetAddressableLoadKeyList(ResourceType::Sprite),
                ElementsAre("Item/A_icon", "Item/B_icon", "_icon"));
    EXPECT_TRUE(table->GetAddressableLoadKeyList(ResourceType::Template).empty());
    // Initialize appends without clearing, so 3 keys become 6. Call it once per table.
    table->Initialize(); // twice: every key twice
    EXPECT_EQ(table->GetAddressableLoadKeyList(ResourceType::Sprite).size(), 6u);
}

TEST(ItemTablesTest, ACostumeListsItsModelOnlyWhenItHasAnAddress)
{
    // The two lists treat an empty address differently: the model is left out, but the icon key
    // "_icon" is still listed.
    auto table = Build<ClothItemData>(Doc({"ID", "Address"}, json::array({{601000001, "Cloth/A"}, {601000002, ""}})));
    table->Initialize();
    EXPECT_THAT(table->GetAddressableLoadKeyList(ResourceType::Template), ElementsAre("Cloth/A"));
    EXPECT_THAT(table->GetAddressableLoadKeyList(ResourceType::Sprite), ElementsAre("Cloth/A_icon", "_icon"));
}

TEST(ItemTablesTest, PiecesAndMusicListNoKeys)
{
    // The piece has an address and is initialised, and still no key may appear: having an address
    // is not enough for a table to ask for content.
    auto pieces = Build<PieceItemData>(Doc({"ID", "Address"}, json::array({{1101000001, "Room/A"}})));
    pieces->Initialize();
    auto music = Build<BGMItemData>(Doc({"ID", "Address"}, json::array({{1001001001, "BGM/A"}})));
    for (auto type : {ResourceType::Animator, ResourceType::Template, ResourceType::Sprite}) {
        EXPECT_TRUE(pieces->GetAddressableLoadKeyList(type).empty());
        EXPECT_TRUE(music->GetAddressableLoadKeyList(type).empty());
    }
}

TEST(ItemTablesTest, RanksMustRise)
{
    // Ranks 2 and 3 both need 100, and equality is already refused: each row must be strictly
    // above the one before it.
    EXPECT_THAT(Refusal<PlayerLevelData>(Doc({"ID", "Exp"}, json::array({{1, 0}, {2, 100}, {3, 100}}))),
                HasSubstr("PlayerLevelData row 3 (ID 3): ranks and experience must rise"));
    EXPECT_EQ(Refusal<PlayerLevelData>(Doc({"ID", "Exp"}, json::array({{1, 0}, {2, 100}}))), "");
}

// ---------------------------------------------------------------- room items

RoomItemDataRow Row(std::string colors, int subCategory = 6, std::string animator = "")
{
    RoomItemDataRow row;
    row.ID = 106000001;
    row.Address = "Room/A";
    row.Colors = std::move(colors);
    row.SubCategory = subCategory;
    row.VeskActionAnimator = std::move(animator);
    // Must come last: the colour list and the load keys are derived from the fields set above, and
    // a field changed afterwards would not reach them.
    row.Initialize();
    return row;
}

TEST(RoomItemTest, ColoursAreParsedInOrderWithoutRepeatsOrNonNumbers)
{
    // From "3,1,3,-1,x" the second 3 is a repeat, -1 is dropped and x is no number, which leaves 3
    // and 1. The order matters, since the first colour is the default one.
    EXPECT_THAT(Row("3,1,3,-1,x").ColorList(), ElementsAre(3, 1));
    EXPECT_THAT(Row("").ColorList(), ElementsAre());
    // A space after the comma does not spoil the number.
    EXPECT_THAT(Row("2, 5").ColorList(), ElementsAre(2, 5));
}

struct AddressCase {
    const char* colors;
    // -1 asks for the item's first colour.
    int colour;
    const char* address;
};

class RoomAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(RoomAddressTest, AddressOfAColour)
{
    const auto row = Row(GetParam().colors);
    EXPECT_EQ(row.GetAddress(GetParam().colour), GetParam().address);
    // The icon's name is built on the address already resolved for the colour, so Room/A_3 gives
    // Room/A_3_icon.
    EXPECT_EQ(row.GetIconAddress(GetParam().colour), std::string(GetParam().address) + "_icon");
}

// With "3,1", -1 picks the first colour and gives Room/A_3. Colour 7 is not in the list and falls
// back to the plain Room/A, as does every request to an item without colours.
INSTANTIATE_TEST_SUITE_P(Cases, RoomAddressTest,
                         ::testing::Values(AddressCase{"", -1, "Room/A"}, AddressCase{"3,1", -1, "Room/A_3"},
                                           AddressCase{"3,1", 3, "Room/A_3"}, AddressCase{"3,1", 1, "Room/A_1"},
                                           AddressCase{"3,1", 7, "Room/A"}, AddressCase{"", 4, "Room/A"}));

TEST(RoomItemTest, KeysOfAnItemWithoutColoursOrAction)
{
    // Unlike the item tables, a room item lists its icon among the templates, next to its model,
    // and leaves the sprite list empty.
    const auto row = Row("");
    EXPECT_THAT(row.AddressableLoadKey_Template, ElementsAre("Room/A", "Room/A_icon"));
    EXPECT_TRUE(row.AddressableLoadKey_Animator.empty());
    EXPECT_TRUE(row.AddressableLoadKey_Sprite.empty());
    EXPECT_EQ(row.TriggerID(), 0);
}

TEST(RoomItemTest, AWallPanelListsModelIconAndDisplayPerColourBeforeItsEffects)
{
    auto row = RoomItemDataRow();
    row.Address = "Room/P";
    row.Colors = "3,1";
    // Sub-category 4 is what adds the "_Display" keys; Row's default of 6 gives model and icon
    // alone. Two colours with three keys each make six, in the order of the colour list, and the
    // effect comes after them.
    row.SubCategory = 4;
    row.VeskActionAnimator = "Anim/Look";
    row.VeskEffectEvent2 = "Effect/B";
    row.Initialize();
    EXPECT_THAT(row.AddressableLoadKey_Template,
                ElementsAre("Room/P_3", "Room/P_3_icon", "Room/P_3_Display", "Room/P_1", "Room/P_1_icon",
                            "Room/P_1_Display", "Effect/B"));
    EXPECT_THAT(row.AddressableLoadKey_Animator, ElementsAre("Anim/Look", "Anim/Look_head"));
    EXPECT_EQ(row.HeadActionAnimatorKey(), "Anim/Look_head");
}

TEST(RoomItemTest, RoomItemRowsMustBeRoomItemsWithPieces)
{
    // Each document breaks one rule only, so the message shows which check refused it: here the id
    // is out of range while ConvertNum is valid, below it is the other way round.
    EXPECT_THAT(Refusal<RoomItemData>(Doc({"ID", "ConvertNum"}, json::array({{801001001, 1}}))),
                HasSubstr("RoomItemData row 1 (ID 801001001): a room item id lies between"));
    EXPECT_THAT(Refusal<RoomItemData>(Doc({"ID", "ConvertNum"}, json::array({{106000001, 0}}))),
                HasSubstr("ConvertNum 0 is below 1"));
}

// ---------------------------------------------------------------- artist events

TEST(VeskEventTest, KeysInTheirOrderAndTheTriggerPassedOn)
{
    // The numbered effects come first with the empty second and third skipped, then VeskEffect,
    // then VeskEffectUI. ElementsAre checks that order as well as the contents.
    VeskEventDataRow row;
    row.VeskActionAnimator = "Anim/Wave";
    row.VeskEffectEvent1 = "E1";
    row.VeskEffectEvent4 = "E4";
    row.VeskEffect = "Effect";
    row.VeskEffectUI = "EffectUI";
    row.Trigger = 1;
    row.Initialize();
    EXPECT_THAT(row.AddressableLoadKey_Template, ElementsAre("E1", "E4", "Effect", "EffectUI"));
    EXPECT_THAT(row.AddressableLoadKey_Animator, ElementsAre("Anim/Wave", "Anim/Wave_head"));
    EXPECT_EQ(row.TriggerID(), 1);
    // A row without an action must not produce a lone "_head" key.
    VeskEventDataRow bare;
    bare.Initialize();
    EXPECT_TRUE(bare.AddressableLoadKey_Template.empty());
    EXPECT_TRUE(bare.AddressableLoadKey_Animator.empty());
}

TEST(VeskEventTest, ABirthdayEventRunsOnlyOnThePlayersBirthday)
{
    VeskEventDataRow birthday;
    birthday.Trigger = VeskEventDataRow::TRIGGER_BIRTHDAY;
    // The birthday is one number with the year, month and day as its digits: 20010915 ends in
    // 0915, month 9 and day 15. The year plays no part in the match.
    EXPECT_TRUE(IsVeskEventTriggerSatisfied(birthday, 20010915, 9, 15));
    EXPECT_FALSE(IsVeskEventTriggerSatisfied(birthday, 20010915, 9, 16));
    // 0 stands for no birthday and matches no day, even one that would otherwise fit.
    EXPECT_FALSE(IsVeskEventTriggerSatisfied(birthday, 0, 9, 15));
    VeskEventDataRow plain;
    // A row with the default trigger runs whatever the birthday or the day.
    EXPECT_TRUE(IsVeskEventTriggerSatisfied(plain, 0, 1, 1));
}

TEST(VeskEventTest, RunningEventsAreOrderedByPriority)
{
    auto table = Build<VeskEventData>(Doc({"ID", "Priority"}, json::array({{1, 5}, {2, 20}, {3, 5}})));
    // Id 99 is not in the table and is skipped, so four offered ids give three rows. The highest
    // priority, 20, comes first; ids 3 and 1 tie at 5.
    const auto rows = SortVeskEventsByPriority(*table, {3, 99, 1, 2});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->ID, 2);
    EXPECT_EQ(rows[1]->ID, 3); // equal priorities keep the offered order
    EXPECT_EQ(rows[2]->ID, 1);
}

} // namespace
