// The edit mode's selection over a real room: select twice, OK against an
// implicit placement, the three rollbacks, the far-corner clamp with the
// table's margins, a turn at the edge, a carried item leaving its old
// floor's record, and an accessory turned to the front. Placements are
// checked on the saved file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "room/room_event.h"
#include "room/room_item_decoration_state.h"
#include "room/room_item_ui_markers.h"
#include "tests/room/room_scene_fixture.h"

namespace room_decoration_state_test {

using roomscene::kAccessory;
using roomscene::kCharacter;
using roomscene::kSmall;
using roomscene::kTable;
using roomscene::kTable2;
using roomscene::RoomSceneTest;
using Room = roomscene::Room;
using M = roomscene::M;
using engine::Vector2Int;
using Trell::RoomEvent;
using Trell::RoomItemAccessory;
using Trell::RoomItemGritized;

// Selects, moves, turns, places and rolls back items of a live room through
// RoomItemDecorationState, then reads the saved record to see what was really stored. A typical
// test builds its room with MakeTwoFloors, lifts an item with Take, writes the wanted cell
// straight into the state in place of a drag, and asks for a placement or a rollback. RoomEvent
// listeners note selections, deselections and OK placements as text in the order they fire. Loops
// that build several rooms destroy the old one and load the data again between rounds.
class DecorationStateTest : public RoomSceneTest {
protected:
    RoomItemDecorationState state;
    std::vector<std::string> events;
    std::vector<engine::ListenerId> listeners;

    void SetUp() override
    {
        RoomSceneTest::SetUp();
        listeners.push_back(RoomEvent::itemSelectEvent.Add(
            [this](RoomDecorationTarget*, Trell::RoomItem* item, RoomItemSelectType type) {
                events.push_back("select " + std::to_string(item->IDInfo().m_ID) + " " +
                                 std::to_string(static_cast<int>(type)));
            }));
        listeners.push_back(RoomEvent::itemDeselectEvent.Add([this](RoomDecorationTarget*, Trell::RoomItem* item) {
            events.push_back("deselect " + std::to_string(item->IDInfo().m_ID));
        }));
        listeners.push_back(RoomEvent::itemPlacedOKEvent.Add([this](RoomDecorationTarget*, Trell::RoomItem* item) {
            events.push_back("placed-ok " + std::to_string(item->IDInfo().m_ID));
        }));
    }
    void TearDown() override
    {
        // The ids stand in the order SetUp added them: select, deselect, placed-ok. The listeners
        // capture this fixture and the events outlive it, so they have to go before the fixture
        // does.
        RoomEvent::itemSelectEvent.Remove(listeners[0]);
        RoomEvent::itemDeselectEvent.Remove(listeners[1]);
        RoomEvent::itemPlacedOKEvent.Remove(listeners[2]);
        RoomSceneTest::TearDown();
    }

    // Floor 1: the table (2 x 1, margins 1) at (2, 2) and a small item at
    // (0, 0); floor 2 holds the small item kSmall + 1.
    void MakeTwoFloors(int tableTurns = 0)
    {
        Room record = Record({{{kTable, 2, 2, tableTurns}, {kSmall, 0, 0}, {kCharacter, 9, 7}}, {{kSmall + 1, 3, 3}}});
        PutRecord(record);
        MakeRoom();
        // The file holds the starting placement.
        room->Save();
        state.SetDecorationMode(true);
        state.m_Furniture.m_ViewTarget = room->FloorTarget();
    }
    RoomItemGritized* Placed(int id) { return dynamic_cast<RoomItemGritized*>(room->GetPlacedItemIDInstance(id)); }
    // Takes a placed furniture as a tap would: selected at its cell, lifted.
    RoomItemGritized* Take(int id)
    {
        RoomItemGritized* item = Placed(id);
        EXPECT_NE(item, nullptr);
        if (item != nullptr) {
            // The placed cell becomes the selection's rollback cell, so it is read and handed over
            // before LiftedObject takes the item off the floor.
            state.SelectFurniture(item, *item->PlacedIndices(), RoomItemSelectType::Tap);
            room->FloorTarget()->LiftedObject(*item);
        }
        return item;
    }
    // Floors count from 1 and the list from 0, so the caller passes 1 or more. A floor past the
    // list, or an id that is not on the floor, gives null.
    static const Room::DataGridItem* Entry(const Room& record, int floor, int id)
    {
        if (floor > static_cast<int>(record.m_FloorList.size())) {
            return nullptr;
        }
        for (const auto& grid : record.m_FloorList[static_cast<size_t>(floor - 1)].m_GridTargetList) {
            for (const auto& item : grid.m_ItemList.value_or(std::vector<Room::DataGridItem>{})) {
                if (item.m_ID == id) {
                    // value_or returns a temporary list and callers often pass a temporary record,
                    // so the match is copied into static storage before its address is given out.
                    // The one copy is shared: the next call that finds an item overwrites it, so
                    // read a returned entry before calling Entry again.
                    static Room::DataGridItem copy;
                    copy = item;
                    return &copy;
                }
            }
        }
        return nullptr;
    }
};

TEST_F(DecorationStateTest, SelectingTheSelectedItemAgainFiresNothingAndKeepsItsRollback)
{
    MakeTwoFloors();
    RoomItemGritized* table = Take(kTable);
    ASSERT_NE(table, nullptr);
    state.m_Furniture.m_CurrentIndices = {5, 4};
    // Take has already selected the table with a tap at (2, 2). Selecting it again with another
    // cell and type must not log a second event or replace (2, 2) with (5, 4), or a later rollback
    // would put the table where it was dragged.
    state.SelectFurniture(table, {5, 4}, RoomItemSelectType::HorizontalScroll);
    EXPECT_EQ(events, (std::vector<std::string>{"select 101700004 1"}));
    EXPECT_EQ(state.m_Furniture.m_RollbackIndices, (Vector2Int{2, 2}));
    EXPECT_EQ(state.m_RollbackFloor, 1);
    ASSERT_NE(RoomItemUIMarkers::Frame(table), nullptr);
    EXPECT_EQ(RoomItemUIMarkers::Frame(table)->CurrentState(), RoomItemUIFrame::State::CanPlace);
    EXPECT_TRUE(table->IsFloatingAnimation()) << "a table floats when selected";
}

TEST_F(DecorationStateTest, OkAndImplicitPlacementsBothSaveButOnlyOkFiresItsEvent)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "implicit");
        MakeTwoFloors();
        // Both rounds share one fixture, so events of the OK round would otherwise be counted in
        // the implicit one.
        events.clear();
        Take(kTable);
        state.m_Furniture.m_CurrentIndices = {5, 4};
        EXPECT_TRUE(state.TryPlaceSelectFurniture(ok));
        EXPECT_EQ(state.m_SelectItem, nullptr);
        EXPECT_EQ(std::count(events.begin(), events.end(), "placed-ok 101700004"), ok ? 1 : 0);
        const Room onFile = RecordOnFile();
        const Room::DataGridItem* entry = Entry(onFile, 1, kTable);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_Indices, (Vector2Int{5, 4}));
        engine::Destroy(&room->GetSceneObject());
        eng.Step(1.0f / 60.0f);
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
    }
}

TEST_F(DecorationStateTest, APlacementThatDoesNotFitChangesNothing)
{
    MakeTwoFloors();
    Take(kTable);
    state.m_Furniture.m_CurrentIndices = {0, 0}; // the small item's cell
    EXPECT_FALSE(state.CanPlaceSelectFurniture());
    EXPECT_FALSE(state.TryPlaceSelectItem(true));
    EXPECT_NE(state.m_SelectItem, nullptr);
    EXPECT_EQ(Entry(RecordOnFile(), 1, kTable)->m_Indices, (Vector2Int{2, 2})) << "nothing saved";
}

TEST_F(DecorationStateTest, RollbackPutsAMovedItemBackAndDestroysAnAddedOrCarriedOne)
{
    enum class Kind {
        Moved,
        Added,
        Carried
    };
    for (const Kind kind : {Kind::Moved, Kind::Added, Kind::Carried}) {
        SCOPED_TRACE(static_cast<int>(kind));
        MakeTwoFloors();
        RoomItemGritized* table = Take(kTable);
        ASSERT_NE(table, nullptr);
        table->Rotate(1, true);
        state.m_Furniture.m_CurrentIndices = {6, 5};
        if (kind == Kind::Added) {
            // The state tells the kinds apart by its own fields: an item held in m_AddItem has no
            // place to return to, and a rollback floor other than the one in view marks a carried
            // item. With neither set, the item goes back to its old cell and turn.
            state.m_Furniture.m_AddItem = table;
        } else if (kind == Kind::Carried) {
            state.m_RollbackFloor = 2;
        }
        EXPECT_TRUE(state.TryRollbackSelectItem());
        EXPECT_EQ(state.m_SelectItem, nullptr);
        EXPECT_EQ(state.m_Furniture.m_AddItem, nullptr);
        eng.Step(1.0f / 60.0f);
        if (kind == Kind::Moved) {
            RoomItemGritized* back = Placed(kTable);
            ASSERT_EQ(back, table);
            EXPECT_EQ(*back->PlacedIndices(), (Vector2Int{2, 2}));
            EXPECT_EQ(back->RotatedCount(), 0);
        } else {
            EXPECT_EQ(Placed(kTable), nullptr);
            EXPECT_EQ(room->ItemDatabase()->FindItem(kTable), nullptr) << "the instance is destroyed";
        }
        // A rollback never saves: the file keeps the old placement.
        const Room::DataGridItem* entry = Entry(RecordOnFile(), 1, kTable);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_Indices, (Vector2Int{2, 2}));
        engine::Destroy(&room->GetSceneObject());
        eng.Step(1.0f / 60.0f);
        M::ResetForTesting();
        ASSERT_EQ(M::Load(), M::DataError::NoError);
    }
}

TEST_F(DecorationStateTest, TheFarCornerWinsTheClamp)
{
    struct Case {
        Vector2Int cell, size, count, reduce, expected;
    };
    // R is the margin and M the last allowed cell. With count 10 and margin 1, M is 10 - 1 - 1 =
    // 8, and a size of 2 then starts at 8 - (2 - 1) = 7. The margin is applied first and the far
    // corner last, so for a size of 9 the origin goes from 0 to 1 and then to 8 - 8 = 0.
    const Case cases[] = {
        {{20, 20}, {2, 1}, {10, 8}, {1, 1}, {7, 6}}, // far corner pulled to (8, 6)
        {{-3, -3}, {2, 1}, {10, 8}, {1, 1}, {1, 1}}, // origin up to the margin
        {{4, 3}, {2, 1}, {10, 8}, {1, 1}, {4, 3}},   // inside: unchanged
        {{0, 0}, {8, 1}, {10, 8}, {1, 1}, {1, 1}},   // exactly as wide as the area: at R
        {{0, 0}, {9, 1}, {10, 8}, {1, 1}, {0, 1}},   // wider: ends at M, starts before R
        {{9, 7}, {1, 1}, {10, 8}, {0, 0}, {9, 7}},   // no margins: the last cell
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoomItemDecorationState::ClampFootprint(c.cell, c.size, c.count, c.reduce), c.expected)
            << c.cell.x << "," << c.cell.y << " size " << c.size.x << "x" << c.size.y;
    }
}

TEST_F(DecorationStateTest, ADragPastTheFarCornerAndATurnAtTheEdgeStayInside)
{
    MakeTwoFloors();
    RoomItemGritized* table = Take(kTable);
    ASSERT_NE(table, nullptr);
    state.m_Furniture.m_CurrentIndices = {30, 30};
    state.RefreshSelectFurniturePosition();
    EXPECT_EQ(state.m_Furniture.m_CurrentIndices, (Vector2Int{7, 6})) << "far cell on (8, 6), not the origin";
    ASSERT_TRUE(state.CanRotateSelectItem());
    ASSERT_TRUE(state.TryRotateSelectItem());
    // At (7, 6) a table turned to 1 x 2 would reach row 7, one past the last allowed row 6, so the
    // turn has to move the origin to row 5 or less. The checks give bounds and no exact cell, and
    // the file must later hold the cell the state chose.
    const Vector2Int c = state.m_Furniture.m_CurrentIndices;
    EXPECT_EQ(table->RotatedCount(), 1);
    // Turned it is 1 x 2: both cells inside the table's area [1, 8] x [1, 6].
    EXPECT_GE(c.x, 1);
    EXPECT_LE(c.x, 8);
    EXPECT_GE(c.y, 1);
    EXPECT_LE(c.y + 1, 6);
    EXPECT_TRUE(state.TryPlaceSelectItem(true));
    const Room::DataGridItem* entry = Entry(RecordOnFile(), 1, kTable);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_Indices, c);
    EXPECT_EQ(entry->m_RotatedCount, 1);
}

TEST_F(DecorationStateTest, ACarriedItemLeavesItsOldFloorsRecordWhenPlaced)
{
    MakeTwoFloors();
    // The small item of floor 1 stands in for an instance carried from
    // floor 2, whose record also lists it.
    Room::DataGridItem carried;
    carried.m_ID = kSmall;
    carried.m_Indices = {1, 1};
    // Index 1 is floor 2. Adding the entry to the save data and saving gives the id a record on
    // both floors while its instance stands on floor 1.
    RoomFramework::SaveData()->m_FloorList[1].m_GridTargetList[0].m_ItemList->push_back(carried);
    room->Save();
    ASSERT_NE(Entry(RecordOnFile(), 2, kSmall), nullptr);
    M::ResetForTesting();
    ASSERT_EQ(M::Load(), M::DataError::NoError);
    Take(kSmall);
    // Set after Take, because selecting records the floor in view, 1, as the rollback floor. The 2
    // is what makes the placement remove the id from floor 2's record.
    state.m_RollbackFloor = 2;
    state.m_Furniture.m_CurrentIndices = {6, 6};
    ASSERT_TRUE(state.TryPlaceSelectItem(false));
    const Room onFile = RecordOnFile();
    EXPECT_EQ(Entry(onFile, 2, kSmall), nullptr) << "gone from floor 2";
    ASSERT_NE(Entry(onFile, 1, kSmall), nullptr);
    EXPECT_EQ(Entry(onFile, 1, kSmall)->m_Indices, (Vector2Int{6, 6}));
    EXPECT_NE(Entry(onFile, 2, kSmall + 1), nullptr) << "the rest of floor 2 stays";
}

TEST_F(DecorationStateTest, AnAccessoryTurnedToTheFrontOfATurnedTable)
{
    MakeTwoFloors(1);
    RoomItemGritized* table = Placed(kTable);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->AccessoryTarget(), nullptr);
    ASSERT_EQ(table->RotatedCount(), 1);
    // The optional tells a callback that has not run from one that delivered null. The wait ends
    // on the first call, and the check after the cast below catches a null.
    std::optional<Trell::RoomItem*> made;
    room->ItemDatabase()->InstantiateItemAsync(kAccessory, {}, nullptr, [&](Trell::RoomItem* item) { made = item; });
    ASSERT_TRUE(StepUntil([&] { return made.has_value(); }));
    auto* accessory = dynamic_cast<RoomItemAccessory*>(*made);
    ASSERT_NE(accessory, nullptr);
    // The accessory goes onto the table and not the floor, so the floor stops being the view
    // target and the table's own accessory target takes over.
    state.m_Furniture.m_ViewTarget = nullptr;
    state.m_Accessory.m_ViewTarget = table->AccessoryTarget();
    state.SelectAccessory(accessory, 1, RoomItemSelectType::DialogToAdd);
    state.m_Accessory.m_AddItem = accessory;
    EXPECT_EQ(state.m_Accessory.m_RollbackTargetItemID, kTable);
    state.RotateToFrontSelectAccessory();
    // The table is turned once, so the accessory needs three more turns to complete four and face
    // the front: 1 + 3 = 4.
    EXPECT_EQ(accessory->RotatedCount(), 3);
    ASSERT_TRUE(state.CanPlaceSelectAccessory());
    ASSERT_TRUE(state.TryPlaceSelectItem(true));
    const Room::DataGridItem* entry = Entry(RecordOnFile(), 1, kTable);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->m_AccessoryList.has_value());
    ASSERT_EQ(entry->m_AccessoryList->size(), 2u);
    // The list is indexed by slot, so the unused slot 0 is kept as an empty entry and the
    // accessory stays at 1.
    EXPECT_FALSE((*entry->m_AccessoryList)[0].has_value());
    ASSERT_TRUE((*entry->m_AccessoryList)[1].has_value());
    EXPECT_EQ((*entry->m_AccessoryList)[1]->m_ID, kAccessory);
    EXPECT_EQ((*entry->m_AccessoryList)[1]->m_RotatedCount, 3);
}

TEST_F(DecorationStateTest, OnlyTheErrorItemIsRolledBackAsAnError)
{
    MakeTwoFloors();
    RoomItemGritized* table = Take(kTable);
    ASSERT_NE(table, nullptr);
    state.m_Furniture.m_CurrentIndices = {6, 5};
    // Another item is the error item: the selection stays.
    state.m_Furniture.m_ErrorItem = Placed(kSmall);
    // The call compares the error item with the selection, so an error on one item does not undo
    // the move of another.
    state.RollbackSelectErrorFurniture();
    EXPECT_EQ(state.m_SelectItem, table);
    // The selection is the error item: it rolls back (here, to its cells).
    state.m_Furniture.m_ErrorItem = table;
    state.HideSelectFurniture();
    EXPECT_FALSE(table->IsVisible());
    state.RollbackSelectErrorFurniture();
    EXPECT_EQ(state.m_SelectItem, nullptr);
    EXPECT_EQ(state.m_Furniture.m_ErrorItem, nullptr);
    ASSERT_EQ(Placed(kTable), table);
    EXPECT_EQ(*table->PlacedIndices(), (Vector2Int{2, 2}));
}

} // namespace room_decoration_state_test
