// Between the room record and the room's surfaces: writing a floor, reading
// it back through the item requests (now or on a later frame), entries the
// surfaces cannot take, and the bytes of a floor written, read and written
// again.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "room/room_surfaces.h"
#include "room/trell_player_room_data_scene.h"
#include "save/formatters.h"
#include "save/save_records.h"
#include "tests/master/master_data_fixture.h"
#include "tests/room/room_fixture.h"
#include "tests/save/save_bytes.h"

namespace {

using namespace roomtest;
using engine::Vector2Int;
using Trell::RoomItem;
using Trell::RoomItemAccessory;
using Trell::RoomItemGritized;
using Room = Trell::TrellPlayerRoomData;
using Accessories = std::vector<std::optional<Room::DataAccessory>>;
using vesk_test::Bytes;
using vesk_test::Hex;

constexpr int kWallShelf = 100200001;
constexpr int kCharacter = 100800001;
constexpr int kWithdrawn = 100000099;

// The item database as the reader sees it: makes the item of an id (a
// table gets two points), now or when Deliver() runs, and owns it.
class Items {
public:
    explicit Items(const RoomMetadata& rules)
        : m_rules(rules)
    {
    }
    bool deferred = false;
    // Ids whose content fails to load: they arrive as null.
    std::vector<int> failing;
    // Whether a "Table" item's model has its two points.
    bool tablesHavePoints = true;
    std::vector<int> requested;
    std::vector<int> destroyed;

    Trell::RoomItemRequest Request()
    {
        return [this](int id, const RoomDecorationTarget*, std::function<void(RoomItem*)> done) {
            requested.push_back(id);
            if (deferred) {
                m_pending.emplace_back(id, std::move(done));
            } else {
                done(MakeOrFail(id));
            }
        };
    }
    std::function<void(RoomItem&)> Destroy()
    {
        return [this](RoomItem& item) { destroyed.push_back(item.IDInfo().m_ID); };
    }
    // Completes the waiting requests in order, and those they start.
    void Deliver()
    {
        while (!m_pending.empty()) {
            auto [id, done] = std::move(m_pending.front());
            m_pending.pop_front();
            done(MakeOrFail(id));
        }
    }

private:
    RoomItem* MakeOrFail(int id)
    {
        return std::find(failing.begin(), failing.end(), id) != failing.end() ? nullptr : Make(id);
    }
    RoomItem* Make(int id)
    {
        const RoomMetadata::ItemIDInfo info = Info(m_rules, id);
        std::unique_ptr<RoomItem> item;
        const std::string& kind = info.m_CategoryData->m_Name;
        if (kind == "Design") {
            item = std::make_unique<RoomItem>();
        } else if (kind == "Accessory") {
            item = std::make_unique<RoomItemAccessory>();
        } else {
            auto furniture = std::make_unique<RoomItemGritized>();
            if (kind == "Table" && tablesHavePoints) {
                furniture->AddAccessorySurface().m_ModelChildren = {{"item_2", {}, {}}, {"item_1", {}, {}}};
            }
            item = std::move(furniture);
        }
        item->Initialize(info, std::to_string(id) + "(Clone)");
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }

    const RoomMetadata& m_rules;
    std::deque<std::pair<int, std::function<void(RoomItem*)>>> m_pending;
    std::vector<std::unique_ptr<RoomItem>> m_items;
};

class RoomRecordScene : public testdata::MasterDataFixture {
protected:
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        rules.m_CategoryDatas.push_back(Row("Wall", 2, Flags::WallL | Flags::WallR, 0, 0));
        rules.m_CategoryDatas.push_back(Row("Character", 8, Flags::Floor, 0, 0));
        tables["MasterRoomItem"] = {testdata::Table({"ID", "BlockW", "BlockH", "ConvertNum"},
                                                    testdata::json::array({{kDesign, 1, 1, 1},
                                                                           {kFurniture, 2, 1, 1},
                                                                           {kFurniture2, 1, 1, 1},
                                                                           {kTable, 2, 2, 1},
                                                                           {kAccessory, 1, 1, 1},
                                                                           {kAccessory2, 1, 1, 1},
                                                                           {kWallShelf, 3, 1, 1},
                                                                           {kRug, 3, 3, 1},
                                                                           {kCharacter, 1, 1, 1},
                                                                           {101700004, 2, 1, 1}}))};
        Start();
        floor.OnInitialize();
        wall.OnInitialize();
    }

    // Reads floor 1 of `record` into the surfaces.
    void Read(const Room& record)
    {
        Trell::ReadBaseSetTarget(record, 1, design, items.Request(), items.Destroy(), &unloaded);
        Trell::ReadGridTarget(
            record, 1, grids, items.Request(), items.Destroy(), kCharacter,
            [this](RoomDecorationTargetGrid& target, Vector2Int at) {
                characterAt.emplace_back(target.DecorationCategoryName(), at);
            },
            &unloaded);
        items.Deliver();
    }
    // The surfaces as floor 1 of a valid record.
    Room Written()
    {
        Room record;
        record.WriteVersion();
        EXPECT_TRUE(Trell::WriteBaseSetTarget(record, 1, design, &unloaded));
        EXPECT_TRUE(Trell::WriteGridTarget(record, 1, grids, &unloaded));
        return record;
    }

    RoomMetadata rules = Rules();
    RoomDecorationTargetGrid floor{RoomDecorationCategory::Floor, {6, 4}, {0.5f, 0.5f}, 2};
    RoomDecorationTargetGrid wall{RoomDecorationCategory::WallL, {6, 4}};
    RoomDecorationTargetBaseSet design;
    std::vector<RoomDecorationTargetGrid*> grids{&floor, &wall};
    Items items{rules};
    Trell::RoomUnloadedEntries unloaded;
    std::vector<std::pair<std::string_view, Vector2Int>> characterAt;
};

Room OneFloor(int designID, std::vector<Room::DataGridTarget> targets)
{
    Room record;
    record.WriteVersion();
    record.m_FloorList[0].m_BaseSetTarget.m_ID = designID;
    record.m_FloorList[0].m_GridTargetList = std::move(targets);
    return record;
}

Room::DataGridTarget Target(const char* kind, std::vector<Room::DataGridItem> list)
{
    Room::DataGridTarget target;
    target.m_Category = kind;
    target.m_ItemList = std::move(list);
    return target;
}

// One floor, two surfaces, a table whose first point is free, a design:
// written, read back on later frames and written again, byte for byte.
TEST_F(RoomRecordScene, AFloorRoundTripsByteForByte)
{
    const Room source = OneFloor(
        kDesign,
        {Target("Floor",
                {{{1, 2}, kTable, 1, Accessories{std::nullopt, Room::DataAccessory{kAccessory, 3}}},
                 {{5, 0}, kFurniture, 1, std::nullopt}}),
         Target("WallL", {{{0, 3}, kWallShelf, 0, std::nullopt}})});
    Room decoded = source;
    const std::vector<uint8_t> bytes = Trell::Formatters::Encode(&decoded);
    const Bytes tableEntry = Bytes()
                                 .Map(4)
                                 .Key("m_Indices")
                                 .Raw({0x92, 0xD2, 0, 0, 0, 1, 0xD2, 0, 0, 0, 2})
                                 .Key("m_ID")
                                 .Raw({0xCE, 0x06, 0x00, 0x8F, 0x61})
                                 .Key("m_RotatedCount")
                                 .Fix(1)
                                 .Key("m_AccessoryList")
                                 .Array(2)
                                 .Nil()
                                 .Map(2)
                                 .Key("m_ID")
                                 .Raw({0xCE, 0x05, 0xFD, 0x82, 0x21})
                                 .Key("m_RotatedCount")
                                 .Fix(3);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), tableEntry.Get().begin(), tableEntry.Get().end()), bytes.end())
        << Hex(bytes);

    auto read = Trell::Formatters::Decode<Room>(bytes);
    ASSERT_TRUE(read.ok) << read.error;
    items.deferred = true;
    Read(*read.record);
    ASSERT_EQ(floor.PlacedItems().size(), 2u);
    ASSERT_EQ(wall.PlacedItems().size(), 1u);
    ASSERT_NE(design.GetBaseSet(), nullptr);
    // Furniture is turned before it is placed: the 2 x 1 item at (5, 0)
    // fits only as 1 x 2.
    EXPECT_NE(floor.GetGridData(0, {2, 3}).m_Object, nullptr);
    EXPECT_NE(floor.GetGridData(0, {5, 1}).m_Object, nullptr);

    Room again = Written();
    again.m_SelectFloor = source.m_SelectFloor;
    EXPECT_EQ(Hex(Trell::Formatters::Encode(&again)), Hex(bytes));
}

TEST_F(RoomRecordScene, NothingIsReadUnlessTheVersionIsFive)
{
    for (const int version : {-1, 0, 4, 6}) {
        Room record = OneFloor(kDesign, {Target("Floor", {{{0, 0}, kFurniture, 0, std::nullopt}})});
        record.m_Version = version;
        Read(record);
        EXPECT_TRUE(items.requested.empty()) << version;
        EXPECT_TRUE(floor.PlacedItems().empty()) << version;
        EXPECT_EQ(design.GetBaseSet(), nullptr) << version;
    }
    // A missing "m_Version" reads as 0: invalid.
    const auto decoded = Trell::Formatters::Decode<Room>(Bytes().Map(1).Key("m_SelectFloor").Fix(1).Get());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.record->m_Version, 0);
    EXPECT_FALSE(decoded.record->IsValidVersion());
}

// Entries the room cannot show now are dropped at the next write of the
// floor: a kind no surface has, an id without a master row, a cell that is
// taken or outside the grid, an entry of a kind the surface refuses, and
// accessories beyond the furniture's points.
TEST_F(RoomRecordScene, EntriesThatCannotBeShownAreDroppedAtTheNextWrite)
{
    const Room record = OneFloor(
        kWithdrawn,
        {Target("Ceiling", {{{0, 0}, kFurniture2, 0, std::nullopt}}),
         Target("Floor",
                {{{0, 0}, kFurniture, 0, std::nullopt},
                 {{1, 0}, kFurniture2, 0, std::nullopt}, // taken by the first
                 {{5, 3}, kWithdrawn, 0, std::nullopt},  // no master row
                 {{5, 0}, kFurniture, 0, std::nullopt},  // a second copy, off the grid
                 {{0, 0}, kRug, 0, std::nullopt},        // another layer: fits
                 {{3, 2}, kWallShelf, 0, std::nullopt},  // a wall item on the floor
                 {{3, 0},
                  kTable,
                  0,
                  Accessories{Room::DataAccessory{kAccessory, 0}, std::nullopt, Room::DataAccessory{kAccessory2, 1}}}}),
         Target("Sofa", {{{0, 0}, kFurniture2, 0, std::nullopt}})});
    Read(record);
    const Room written = Written();
    const Room expected = OneFloor(
        0,
        {Target("Floor",
                {{{0, 0}, kFurniture, 0, std::nullopt},
                 {{0, 0}, kRug, 0, std::nullopt},
                 {{3, 0}, kTable, 0, Accessories{Room::DataAccessory{kAccessory, 0}, std::nullopt}}}),
         Target("WallL", {})});
    EXPECT_EQ(written.m_FloorList, expected.m_FloorList);
    // The withdrawn id was never asked for; the design slot was left alone.
    EXPECT_EQ(std::count(items.requested.begin(), items.requested.end(), kWithdrawn), 0);
}

// Content that fails to load takes nothing out of the record: the design,
// a piece of furniture with its accessories and an accessory on a point are
// written back as they were read; reading the floor again forgets them.
TEST_F(RoomRecordScene, ContentThatFailsToLoadKeepsItsEntries)
{
    const Room source = OneFloor(
        kDesign,
        {Target("Floor",
                {{{0, 0}, kFurniture, 1, std::nullopt},
                 {{2, 0}, kTable, 2, Accessories{Room::DataAccessory{kAccessory2, 1}, std::nullopt}},
                 {{4, 2}, kFurniture2, 0, std::nullopt}}),
         Target("WallL",
                {{{0, 0}, kWallShelf, 0, std::nullopt},
                 {{3, 0}, kRug, 0, std::nullopt}})}); // a floor item on the wall: dropped
    items.failing = {kDesign, kFurniture, kAccessory2};
    items.deferred = true;
    Read(source);
    EXPECT_EQ(design.GetBaseSet(), nullptr);
    EXPECT_EQ(floor.PlacedItems().size(), 2u);
    const Room written = Written();
    const Room expected = OneFloor(
        kDesign,
        {Target("Floor",
                {{{2, 0}, kTable, 2, Accessories{Room::DataAccessory{kAccessory2, 1}, std::nullopt}},
                 {{4, 2}, kFurniture2, 0, std::nullopt},
                 {{0, 0}, kFurniture, 1, std::nullopt}}),
         Target("WallL", {{{0, 0}, kWallShelf, 0, std::nullopt}})});
    EXPECT_EQ(written.m_FloorList, expected.m_FloorList);

    // The content is back: reading the floor again shows everything and
    // forgets what failed before.
    items.failing.clear();
    Read(written);
    EXPECT_NE(design.GetBaseSet(), nullptr);
    EXPECT_EQ(floor.PlacedItems().size(), 3u);
    EXPECT_TRUE(unloaded.m_GridItems.empty());
    EXPECT_TRUE(unloaded.m_Accessories.empty());
    EXPECT_EQ(unloaded.m_BaseSetID, 0);
    EXPECT_EQ(Written().m_FloorList[0].m_GridTargetList[0].m_ItemList->size(), 3u);
}

TEST_F(RoomRecordScene, ReadingReplacesWhatTheSurfacesHeld)
{
    Read(OneFloor(kDesign, {Target("Floor", {{{0, 0}, kFurniture, 0, std::nullopt}})}));
    ASSERT_EQ(floor.PlacedItems().size(), 1u);
    Read(OneFloor(kDesign, {Target("Floor", {{{2, 2}, kFurniture2, 3, std::nullopt}})}));
    EXPECT_EQ(items.destroyed, (std::vector<int>{kDesign, kFurniture}));
    ASSERT_EQ(floor.PlacedItems().size(), 1u);
    EXPECT_EQ(floor.PlacedItems()[0]->IDInfo().m_ID, kFurniture2);
    EXPECT_EQ(floor.PlacedItems()[0]->RotatedCount(), 3);
    EXPECT_EQ(floor.GetGridData(0, {0, 0}).m_Object, nullptr);
}

TEST_F(RoomRecordScene, TheCharacterEntryGoesToTheCharacterItemWithoutTurns)
{
    Read(OneFloor(0, {Target("Floor", {{{3, 1}, kCharacter, 2, std::nullopt}})}));
    ASSERT_EQ(characterAt.size(), 1u);
    EXPECT_EQ(characterAt[0].first, "Floor");
    EXPECT_EQ(characterAt[0].second, (Vector2Int{3, 1}));
    EXPECT_TRUE(items.requested.empty());
}

TEST_F(RoomRecordScene, WritesNeedTheFloorInTheList)
{
    Room record;
    EXPECT_FALSE(Trell::WriteGridTarget(record, 2, grids));
    EXPECT_FALSE(Trell::WriteBaseSetTarget(record, 0, design));
    record.ResizeFloorData(2);
    EXPECT_TRUE(Trell::WriteGridTarget(record, 2, grids));
    ASSERT_EQ(record.m_FloorList[1].m_GridTargetList.size(), 2u);
    EXPECT_EQ(*record.m_FloorList[1].m_GridTargetList[1].m_Category, "WallL");
}

// A main save as the tutorial's room chapter writes it (the low table on
// "Floor" at (4, 3)) reads into the room's shipped surfaces and writes back
// unchanged.
TEST_F(RoomRecordScene, TheTutorialsSaveReadsIntoTheShippedRoom)
{
    const auto readAsset = [](const char* path) {
        std::ifstream in(std::string(VESK_ASSETS_DIR) + "/" + path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const auto shipped = RoomMetadata::FromJson(readAsset("room/room_metadata.json"));
    const auto layout = RoomSurfaceLayout::FromJson(readAsset("room/room_surfaces.json"));
    ASSERT_TRUE(shipped.metadata && layout.layout);
    auto surfaces = layout.layout->BuildGridTargets();
    std::vector<RoomDecorationTargetGrid*> targets;
    for (const auto& s : surfaces) {
        targets.push_back(s.get());
    }
    Items shippedItems(*shipped.metadata);
    shippedItems.tablesHavePoints = false;

    const Room saved = OneFloor(0, {Target("Floor", {{{4, 3}, 101700004, 0, std::nullopt}})});
    Room decoded = saved;
    const auto read = Trell::Formatters::Decode<Room>(Trell::Formatters::Encode(&decoded));
    ASSERT_TRUE(read.ok) << read.error;
    Trell::ReadGridTarget(*read.record, 1, targets, shippedItems.Request(), shippedItems.Destroy());
    Room again;
    again.WriteVersion();
    ASSERT_TRUE(Trell::WriteGridTarget(again, 1, targets));
    ASSERT_FALSE(again.m_FloorList[0].m_GridTargetList.empty());
    EXPECT_EQ(again.m_FloorList[0].m_GridTargetList[0], saved.m_FloorList[0].m_GridTargetList[0]);

    // A played main save kept from an earlier build: its furniture stands
    // where it stood; the costume id on its point is no room item and goes.
    std::ifstream file(std::string(VESK_SAVE_CORPUS_DIR) + "/main_save_played.msgpack", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto played = Trell::Formatters::Decode<Trell::TrellSaveData>(bytes);
    ASSERT_TRUE(played.ok && played.record) << played.error;
    const Room& room = *played.record->playerRoomData;
    ASSERT_TRUE(room.IsValidVersion());
    Trell::ReadGridTarget(room, 1, targets, shippedItems.Request(), shippedItems.Destroy());
    ASSERT_TRUE(Trell::WriteGridTarget(again, 1, targets));
    EXPECT_EQ(again.m_FloorList[0].m_GridTargetList[0], Target("Floor", {{{1, 2}, kFurniture, 1, std::nullopt}}));
}

} // namespace
