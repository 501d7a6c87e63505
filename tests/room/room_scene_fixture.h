#pragma once
// A room built as the game builds it, for the tests of the item database
// and the framework: the authored rules and surfaces, a small master table
// of room items with a model each (furniture of any footprint, a table with
// two accessory points, an accessory, a design, a rug), a save folder of its
// own, and helpers to make the room scene and step it.
//
// Ids (genre 1, taste 06 or 00, the category digit, a serial):
//   1060001nn  furniture 1 x 1 (nn 01..50)
//   106000201  furniture 2 x 1
//   101700004  a table 2 x 1 with points item_1, item_2
//   101700005  a second such table
//   100500001  an accessory (its model gets the auto-add component); 100500002, 100500003 more
//   100600001  a design (likewise); 100600002 another
//   106100001  a rug 1 x 1 (grid layer 1)
//   106000301  furniture in colours 3 and 7 (its model: "RoomItem/106000301_3")
//   106200001  a wall item 1 x 1
//   106400001  a picture for the walls (its category shows its picture)
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/catalogue/catalogue.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "room/room_content.h"
#include "room/room_framework.h"
#include "save/trell_save_data.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/room_content.h"
#include "tests/support/save_folder.h"

namespace roomscene {

using testdata::json;
using testdata::Table;
using M = TrellSaveDataManager;
using Room = Trell::TrellPlayerRoomData;

constexpr int kSmall = 106000101; // + 0..49
constexpr int kWide = 106000201;
constexpr int kTable = 101700004;
constexpr int kTable2 = 101700005;
constexpr int kAccessory = 100500001;
constexpr int kAccessory2 = 100500002;
constexpr int kAccessory3 = 100500003;
constexpr int kDesign = 100600001;
constexpr int kDesign2 = 100600002;
constexpr int kRug = 106100001;
constexpr int kCharacter = 109800001;
constexpr int kColoured = 106000301;
constexpr int kWall = 106200001;
constexpr int kWallPicture = 106400001;

inline std::string ModelOf(int id) { return "RoomItem/" + std::to_string(id); }

class RoomSceneTest : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    RoomFramework* room = nullptr;
    // Replaces the authored default placement when set before MakeRoom.
    std::optional<json> defaultPlacement;
    bool m_contentAdded = false;
    // The artist's reaction to an item, set before SetUp: action type,
    // body override address, voice, whether the clip starts the voice.
    struct Reaction {
        int type = 0;
        std::string animator;
        std::string voice;
        int messageEvent = 0;
    };
    std::map<int, Reaction> reactions;
    // List categories (SubCategory) of items the add-items dialog lists.
    std::map<int, int> listCategories;

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        json rows = json::array();
        // ID, Genre, Address, ConvertNum, Rare, BlockW, BlockH, Colors, the
        // reaction's four columns, then SubCategory (the add-items dialog's
        // list: 5 floor, 7 desk, 6 desktop, 1 design, 8 rug; listCategories
        // overrides it).
        const auto row = [this](int id, int convert, int rare, int w, const char* colours, int sub) {
            const Reaction r = reactions.count(id) != 0 ? reactions.at(id) : Reaction{};
            const int list = listCategories.count(id) != 0 ? listCategories.at(id) : sub;
            return json{id,      1,      ModelOf(id), convert, rare,           w,   1,
                        colours, r.type, r.animator,  r.voice, r.messageEvent, list};
        };
        for (int i = 0; i < 50; ++i) {
            rows.push_back(row(kSmall + i, 1, 1, 1, "", 5));
        }
        rows.push_back(row(kWide, 1, 1, 2, "", 5));
        rows.push_back(row(kTable, 1, 1, 2, "", 7));
        rows.push_back(row(kTable2, 1, 1, 2, "", 7));
        for (int id : {kAccessory, kAccessory2, kAccessory3}) {
            rows.push_back(row(id, 1, 1, 1, "", 6));
        }
        for (int id : {kDesign, kDesign2}) {
            rows.push_back(row(id, 1, 1, 1, "", 1));
        }
        rows.push_back(row(kRug, 10, 3, 1, "", 8));
        rows.push_back(row(kColoured, 1, 1, 1, "3,7", 5));
        rows.push_back(row(kWall, 1, 1, 1, "", 3));
        rows.push_back(row(kWallPicture, 1, 1, 1, "", 3));
        tables["MasterRoomItem"] = {
            Table({"ID", "Genre", "Address", "ConvertNum", "Rare", "BlockW", "BlockH", "Colors", "VeskActionType",
                   "VeskActionAnimator", "VeskVoice", "HasMessageEvent", "SubCategory"},
                  rows)};
        folder.emplace("vesk-room-scene");
        Start();
        ASSERT_EQ(M::Load(), M::DataError::FileNotFound);
        engine::catalogue::Templates::ResetForTesting();
    }
    void TearDown() override
    {
        engine::catalogue::Templates::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    // The room content in the catalogue and the test items' models: a table
    // gets two points; the accessory and the design a bare model.
    void AddContent()
    {
        if (m_contentAdded) {
            return;
        }
        m_contentAdded = true;
        vesktest::AddRoomContent(defaultPlacement ? &*defaultPlacement : nullptr);
        json models = json::array();
        std::vector<int> ids;
        for (int i = 0; i < 50; ++i) {
            ids.push_back(kSmall + i);
        }
        for (int id : {kWide, kTable, kTable2, kRug, kWall, kWallPicture}) {
            ids.push_back(id);
        }
        json coloured = {{"address", ModelOf(kColoured) + "_3"}};
        models.push_back(coloured);
        engine::catalogue::Catalogue::AddDocument(ModelOf(kColoured) + "_3", {RoomContent::ModelLabel}, "RoomJson",
                                                  json::object());
        for (int id : ids) {
            json m = {{"address", ModelOf(id)}};
            if (id == kTable || id == kTable2) {
                m["points"] = json::array({json::array({-0.25, 0.475, 0}), json::array({0.25, 0.475, 0})});
            }
            models.push_back(m);
        }
        RoomContent::RegisterItemTemplates(eng, json{{"models", models}}, "");
        // An accessory and a design come as a bare model: the category's
        // auto-add template gives them their component.
        for (int id : {kAccessory, kAccessory2, kAccessory3, kDesign, kDesign2}) {
            eng.RegisterTemplate(
                ModelOf(id), [](engine::SceneObject& root) { engine::CreateObject("Model", &root.GetTransform()); });
        }
        for (int id : {kAccessory, kAccessory2, kAccessory3, kDesign, kDesign2}) {
            ids.push_back(id);
        }
        for (int id : ids) {
            if (id == kTable) {
                continue; // an authored model already
            }
            engine::catalogue::Catalogue::AddDocument(ModelOf(id), {RoomContent::ModelLabel}, "RoomJson",
                                                      json::object());
        }
    }

    // The room framework (with the artist below it) in a scene of its own,
    // stepped until ready.
    RoomFramework* MakeRoom(int maxFrames = 120)
    {
        AddContent();
        eng.CreateScene("Room");
        engine::SceneObject* o = engine::CreateObject("RoomFramework");
        room = o->AddComponent<RoomFramework>();
        engine::CreateObject("Vesk", &o->GetTransform())->AddComponent<RoomCharacter>();
        StepUntil([this] { return room->IsReady(); }, maxFrames);
        EXPECT_TRUE(room->IsReady());
        return room;
    }

    bool StepUntil(const std::function<bool()>& done, int maxFrames = 300)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) {
                return true;
            }
            eng.Step(1.0f / 60.0f);
        }
        return done();
    }

    // A record of version 5 with one floor per list of (id, x, y, turns).
    struct Entry {
        int id;
        int x;
        int y;
        int turns = 0;
    };
    static Room Record(const std::vector<std::vector<Entry>>& floors, int selected = 1)
    {
        Room record;
        record.m_Version = Room::LatestVersion;
        record.m_FloorList.clear();
        for (const auto& floor : floors) {
            Room::DataFloor f;
            Room::DataGridTarget grid;
            grid.m_Category = "Floor";
            grid.m_ItemList.emplace();
            for (const Entry& e : floor) {
                Room::DataGridItem item;
                item.m_ID = e.id;
                item.m_Indices = {e.x, e.y};
                item.m_RotatedCount = e.turns;
                grid.m_ItemList->push_back(item);
            }
            f.m_GridTargetList.push_back(grid);
            record.m_FloorList.push_back(f);
        }
        record.m_SelectFloor = selected;
        return record;
    }
    static void PutRecord(const Room& record) { *RoomFramework::SaveData() = record; }

    // The room record as the main save file holds it (read back from disk).
    static Room RecordOnFile()
    {
        M::ResetForTesting();
        EXPECT_EQ(M::Load(), M::DataError::NoError);
        Trell::TrellSaveData* save = M::SaveData();
        return save != nullptr && save->playerRoomData ? *save->playerRoomData : Room{};
    }
    // The ids of the floor surface's entries of a record's floor, in order.
    static std::vector<int> FloorIds(const Room& record, int floor)
    {
        std::vector<int> ids;
        if (floor < 1 || floor > static_cast<int>(record.m_FloorList.size())) {
            return ids;
        }
        for (const Room::DataGridTarget& grid : record.m_FloorList[static_cast<size_t>(floor - 1)].m_GridTargetList) {
            if (grid.m_Category == "Floor" && grid.m_ItemList) {
                for (const Room::DataGridItem& item : *grid.m_ItemList) {
                    ids.push_back(item.m_ID);
                }
            }
        }
        return ids;
    }
};

} // namespace roomscene
