// The room record's own operations: growing the floor list, removing an id
// from a floor, the deep copy, the visiting order of valid ids and the
// add-items dialog's list, and the JSON read of a default placement.
#include <gtest/gtest.h>

#include <vector>

#include "save/formatters.h"
#include "save/save_records.h"
#include "tests/master/master_data_fixture.h"

namespace room_record_operations_test {

using namespace Trell;
using Room = TrellPlayerRoomData;
using Accessories = std::vector<std::optional<Room::DataAccessory>>;

// The ids from here to kLamp get a row in RoomRecordValidIds' MasterRoomItem table; the two
// withdrawn ids are left out of it. The tests without that fixture use all of them as plain
// numbers.
constexpr int kDesign = 100600001;
constexpr int kSofa = 100000001;
constexpr int kTable = 100700001;
constexpr int kVase = 100500001;
constexpr int kCup = 100500002;
constexpr int kLamp = 100000002;
// Ids without a master row.
constexpr int kWithdrawn = 100000099;
constexpr int kWithdrawnDesign = 100600099;

// Sets m_ItemList even when the given list is empty, so the tests can dereference it through * and
// -> without checking first.
Room::DataGridTarget Target(const char* kind, std::vector<Room::DataGridItem> items)
{
    Room::DataGridTarget target;
    target.m_Category = kind;
    target.m_ItemList = std::move(items);
    return target;
}

// Floor 1: design, a floor with a sofa and a table carrying (free, vase,
// cup), a wall with a lamp and a withdrawn item. Floor 2: a withdrawn design
// and a second sofa entry.
Room TwoFloors()
{
    Room room;
    room.m_Version = 5;
    // The floors must exist before they are indexed below. m_FloorList counts from 0, while
    // TryRemoveItem and the dialog list count floors from 1.
    room.ResizeFloorData(2);
    room.m_FloorList[0].m_BaseSetTarget.m_ID = kDesign;
    // An item reads as indices, id, rotated count and accessory list; nullopt means the item
    // carries no list at all, which differs from a list with free points.
    room.m_FloorList[0].m_GridTargetList = {
        Target("Floor",
               {{{0, 0}, kSofa, 1, std::nullopt},
                {{2, 0},
                 kTable,
                 0,
                 Accessories{std::nullopt, Room::DataAccessory{kVase, 1}, Room::DataAccessory{kCup, 3}}}}),
        Target("WallL", {{{1, 1}, kLamp, 0, std::nullopt}, {{3, 1}, kWithdrawn, 0, std::nullopt}}),
    };
    room.m_FloorList[1].m_BaseSetTarget.m_ID = kWithdrawnDesign;
    room.m_FloorList[1].m_GridTargetList = {Target("Floor", {{{4, 4}, kSofa, 2, std::nullopt}})};
    return room;
}

TEST(RoomRecord, ResizeGrowsToExactlyNAndNeverShrinks)
{
    Room room;
    room.ResizeFloorData(3);
    ASSERT_EQ(room.m_FloorList.size(), 3u);
    // Floors added by growing equal a default-built floor.
    EXPECT_EQ(room.m_FloorList[2], Room::DataFloor{});
    // Marks the last floor: had a smaller count cut the list and a later one regrown it, this id
    // would be lost.
    room.m_FloorList[2].m_BaseSetTarget.m_ID = kDesign;
    room.ResizeFloorData(1);
    room.ResizeFloorData(0);
    ASSERT_EQ(room.m_FloorList.size(), 3u);
    EXPECT_EQ(room.m_FloorList[2].m_BaseSetTarget.m_ID, kDesign);
}

TEST(RoomRecord, TryRemoveItemCases)
{
    struct Case {
        const char* what;
        int floor;
        int id;
        bool removed;
        // What floor 1 holds afterwards.
        int design;
        // Entries left in the "Floor" target. The value 2 also tells the loop that the table is
        // still at index 1.
        size_t floorItems;
        // Compared only when floorItems is 2, so the empty list in the furniture case, where the
        // table is gone, is not checked.
        Accessories tablePoints;
        size_t wallItems;
    };
    const Accessories all{std::nullopt, Room::DataAccessory{kVase, 1}, Room::DataAccessory{kCup, 3}};
    // Removing the vase turns the table's points (free, vase, cup) into (free, free, cup): the
    // list keeps its length of three, so the cup stays at index 2, and the table itself still
    // counts as an entry.
    const Case cases[] = {
        {"the design goes, no grid entry is touched", 1, kDesign, true, 0, 2, all, 2},
        {"furniture goes with its accessories", 1, kTable, true, kDesign, 1, {}, 2},
        {"an accessory leaves an empty point",
         1,
         kVase,
         true,
         kDesign,
         2,
         {std::nullopt, std::nullopt, Room::DataAccessory{kCup, 3}},
         2},
        {"an entry of the second surface", 1, kLamp, true, kDesign, 2, all, 1},
        {"an id not on that floor", 1, 100000077, false, kDesign, 2, all, 2},
        {"an id of another floor only", 2, kLamp, false, kDesign, 2, all, 2},
        {"a floor outside the list", 3, kSofa, false, kDesign, 2, all, 2},
        {"floor 0", 0, kSofa, false, kDesign, 2, all, 2},
    };
    for (const Case& c : cases) {
        // Built anew for each case, since a removal changes the room.
        Room room = TwoFloors();
        EXPECT_EQ(room.TryRemoveItem(c.floor, c.id), c.removed) << c.what;
        // Floor 1 is looked at whichever floor the case names, so the cases for floors 0, 2 and 3
        // also show that a refused removal leaves floor 1 as it was.
        const Room::DataFloor& floor = room.m_FloorList[0];
        EXPECT_EQ(floor.m_BaseSetTarget.m_ID, c.design) << c.what;
        const auto& items = *floor.m_GridTargetList[0].m_ItemList;
        // The size is asserted before the indexing below; a mismatch ends the whole test.
        ASSERT_EQ(items.size(), c.floorItems) << c.what;
        if (c.floorItems == 2) {
            EXPECT_EQ(items[1].m_AccessoryList, c.tablePoints) << c.what;
        } else {
            // With the table removed, the sofa is the one entry left and still at index 0.
            EXPECT_EQ(items[0].m_ID, kSofa) << c.what;
        }
        EXPECT_EQ(floor.m_GridTargetList[1].m_ItemList->size(), c.wallItems) << c.what;
    }
}

TEST(RoomRecord, TryRemoveItemTakesTheFirstOfTwoEntries)
{
    Room room = TwoFloors();
    // Floor 1 now holds the sofa twice: first in the "Floor" target, then at the end of the wall's
    // list, which grows from 2 to 3. Only the earlier target loses its entry, going from 2 to 1.
    room.m_FloorList[0].m_GridTargetList[1].m_ItemList->push_back({{5, 5}, kSofa, 0, std::nullopt});
    ASSERT_TRUE(room.TryRemoveItem(1, kSofa));
    EXPECT_EQ(room.m_FloorList[0].m_GridTargetList[0].m_ItemList->size(), 1u);
    EXPECT_EQ(room.m_FloorList[0].m_GridTargetList[1].m_ItemList->size(), 3u);
    // The wall entry and the one on floor 2 both still count as placed.
    EXPECT_TRUE(room.IsPlaced(kSofa));
}

TEST(RoomRecord, CopyToIsDeepAndKeepsTheSelectedFloor)
{
    const Room source = TwoFloors();
    Room copy;
    // Set to a value of its own before the copy, so that a CopyTo that carried the source's
    // selection over would show.
    copy.m_SelectFloor = 2;
    source.CopyTo(copy);
    EXPECT_EQ(copy.m_Version, 5);
    EXPECT_EQ(copy.m_SelectFloor, 2);
    EXPECT_EQ(copy.m_FloorList, source.m_FloorList);
    // Emptying a point inside the copy reaches the deepest nested list; if that list were shared,
    // the source's vase would vanish too.
    ASSERT_TRUE(copy.TryRemoveItem(1, kVase));
    // The source's point still holds the vase, and its empty point stays empty.
    const auto& points = *source.m_FloorList[0].m_GridTargetList[0].m_ItemList->at(1).m_AccessoryList;
    EXPECT_EQ(points[1]->m_ID, kVase);
    EXPECT_FALSE(points[0].has_value());
}

class RoomRecordValidIds : public testdata::MasterDataFixture {
protected:
    void SetUp() override
    {
        // The order is the base set-up, then this test's table, then Start, so the rows are in
        // place when Start runs.
        MasterDataFixture::SetUp();
        tables["MasterRoomItem"] = {testdata::Table({"ID", "BlockW", "BlockH", "ConvertNum"},
                                                    testdata::json::array({{kDesign, 1, 1, 1},
                                                                           {kSofa, 2, 1, 1},
                                                                           {kTable, 2, 2, 1},
                                                                           {kVase, 1, 1, 1},
                                                                           {kCup, 1, 1, 1},
                                                                           {kLamp, 1, 1, 1}}))};
        Start();
    }
};

TEST_F(RoomRecordValidIds, VisitingOrderAndTheDialogList)
{
    const Room room = TwoFloors();
    std::vector<int> visited;
    room.ActionAllValidItems([&](int32_t id) { visited.push_back(id); });
    // Floors come in order, and within a floor the design, then the items target by target, with
    // an item's accessories straight after it. The free point and the withdrawn ids are skipped,
    // so floor 2 yields just its sofa. That id comes twice: repeats are kept.
    EXPECT_EQ(visited, (std::vector<int>{kDesign, kSofa, kTable, kVase, kCup, kLamp, kSofa}));
    EXPECT_FALSE(Room::IsValidItemID(kWithdrawn));

    // The stale entry {1, 9} shows that the update replaces the list instead of adding to it.
    std::vector<Room::FloorInfo> list{{1, 9}};
    room.UpdateDialogItemList(list);
    EXPECT_EQ(list,
              (std::vector<Room::FloorInfo>{
                  {kDesign, 1}, {kSofa, 1}, {kTable, 1}, {kVase, 1}, {kCup, 1}, {kLamp, 1}, {kSofa, 2}}));
}

TEST(RoomRecordJson, ADefaultPlacementOverwritesOnlyWhatItNames)
{
    Room room = TwoFloors();
    room.m_SelectFloor = 2;
    std::string error;
    // The text has no m_SelectFloor, so the 2 set above must survive. A list that is named is
    // replaced as a whole: the two floors become one, where ResizeFloorData would have kept both.
    ASSERT_TRUE(room.ReadJsonOverwrite(R"({"m_Version": 5, "m_FloorList": [{"m_BaseSetTarget": {"m_ID": 100600002},
        "m_GridTargetList": [{"m_Category": "Floor", "m_ItemList": [{"m_Indices": [3, 4], "m_ID": 100000001,
        "m_RotatedCount": 1, "m_AccessoryList": null}]}]}]})",
                                       &error))
        << error;
    EXPECT_EQ(room.m_SelectFloor, 2);
    ASSERT_EQ(room.m_FloorList.size(), 1u);
    EXPECT_EQ(room.m_FloorList[0].m_BaseSetTarget.m_ID, 100600002);
    const Room::DataGridItem& item = room.m_FloorList[0].m_GridTargetList[0].m_ItemList->at(0);
    EXPECT_EQ(item.m_Indices, (engine::Vector2Int{3, 4}));
    EXPECT_EQ(item.m_RotatedCount, 1);

    // A failed read must leave the room as it was, even where the fault lies in a member's type:
    // an array instead of an object, cut-off text, a string for a number and a number for a list.
    const Room before = room;
    for (const char* bad : {"[1]", "{", R"({"m_Version": "five"})", R"({"m_FloorList": 3})"}) {
        EXPECT_FALSE(room.ReadJsonOverwrite(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_EQ(room, before) << bad;
    }
}

} // namespace room_record_operations_test
