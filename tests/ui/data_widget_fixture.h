/*
 * Builds a small game world for widget tests: master tables, catalogue entries, an empty save
 * folder, a reset cloud and a canvas with the objects that handle input. SetUp fills the tables,
 * calls Author so that a derived test can change them, and only then starts the database. Tests
 * create widgets under the canvas by template name and advance frames through the driver, so that
 * simulated touches take part. TearDown puts back the state that outlives a test before the base
 * fixture closes down.
 */
#pragma once
// A small master database, a fresh save in a per-test folder, the data
// widgets' templates and a screen canvas, for the tests of the widgets that
// read the game data.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "cloud/connection.h"
#include "core/input_touch_manager.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/time.h"
#include "platform/os/file_system.h"
#include "platform/os/key_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "save/trell_save_data_manager.h"
#include "tests/master/master_data_fixture.h"
#include "tests/support/cloud_backend.h"
#include "tests/support/save_folder.h"
#include "tools/driver/game_driver.h"
#include "ui/data_widget_templates.h"
#include "ui/ui_sound.h"

namespace uitest {

using testdata::json;
using testdata::Table;

inline constexpr int kChair = 107000001; // colours 3,1
inline constexpr int kRug = 108000001;   // no colours
inline constexpr int kLamp = 106000003;  // row present, no picture in the catalogue
inline constexpr int kChairPiece = 1107000001;
inline constexpr int kPower = 801001001;
inline constexpr int kCrystal = 804100001;
inline constexpr int kCostume = 601000001;
inline constexpr int kExpansion = 901000001;
inline constexpr int kMusic = 1001001001;

class DataWidgetTest : public testdata::MasterDataFixture {
protected:
    std::optional<vesktest::SaveFolder> folder;
    engine::SceneObject* canvas = nullptr;

    // Called before the database starts: tests may add rows or content.
    virtual void Author() {}

    void SetUp() override
    {
        MasterDataFixture::SetUp();
        engine::Time::SetTimeScale(1.0f);
        // Held in an optional so that TearDown can end the folder's life before the base fixture's
        // own teardown.
        folder.emplace("vesk-widgets");
        vesktest::ResetCloud();
        tables["MasterRoomItem"] = {Table({"ID", "Genre", "ConvertNum", "Colors", "Rare", "Address"},
                                          json::array({{kChair, 1, 1, "3,1", 1, "RoomItem/107000001"},
                                                       {kRug, 1, 1, "", 2, "RoomItem/108000001"},
                                                       {kLamp, 1, 10, "", 3, "RoomItem/106000003"}}))};
        tables["MasterPieceItem"] = {
            Table({"ID", "Genre", "Address"}, json::array({{kChairPiece, 11, "RoomItem/107000001"}}))};
        tables["MasterGameItem"] = {Table({"ID", "Genre", "Destination", "Max", "Address"},
                                          json::array({{kPower, 8, 0, 99, "Item/GameItem/801001001"},
                                                       {kCrystal, 8, 0, 500, "Item/GameItem/804100001"}}))};
        tables["MasterConstantItem"] = {Table({"ID", "Genre", "Destination", "Limit", "Address"},
                                              json::array({{kExpansion, 9, 0, 2, "Item/ConstantItem/901000001"}}))};
        tables["MasterBGMItem"] = {Table({"ID", "Genre", "Address"}, json::array({{kMusic, 10, "BGM/1001001001"}}))};
        clothTable = Table({"ID", "Genre", "Address"}, json::array({{kCostume, 6, "Cloth/601000001"}}));
        json levels = json::array();
        for (int rank = 1; rank <= 21; ++rank) {
            // Rank r gets (r - 1) * 10 in Exp: 0 for rank 1, 10 for rank 2 and 200 for rank 21.
            levels.push_back({rank, (rank - 1) * 10});
        }
        tables["MasterPlayerLevel"] = {Table({"ID", "Exp"}, levels)};
        // The chair gets one sprite for each of its colours, 3 and 1. The lamp has none, which
        // gives tests an item with a row but no picture.
        for (const char* address : {"RoomItem/107000001_3_icon", "RoomItem/107000001_1_icon", "RoomItem/108000001_icon",
                                    "Item/GameItem/801001001_icon", "Item/GameItem/804100001_icon",
                                    "Item/ConstantItem/901000001_icon", "Cloth/601000001_icon"}) {
            content.emplace_back(address, "Sprite");
        }
        // This address is listed under another type than the sprites above, so the chair has no
        // plain icon sprite, only the coloured ones.
        content.emplace_back("RoomItem/107000001_icon", "Template");
        Author();
        Start();
        // A new folder holds no save, so FileNotFound is the expected answer. Any other value
        // would mean that a test starts from an earlier save.
        ASSERT_EQ(TrellSaveDataManager::Load(), TrellSaveDataManager::DataError::FileNotFound);
        engine::CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::CreateObject("InputTouchManager")->AddComponent<QX::ZLInput::InputTouchManager>();
        QX::ZLUI::RegisterDataWidgetTemplates(eng);
        canvas = engine::CreateObject("Canvas");
        engine::ui::RectTransform::Of(*canvas);
        canvas->AddComponent<engine::ui::Canvas>();
    }
    void TearDown() override
    {
        engine::Time::SetTimeScale(1.0f);
        // This static pointer and the connection below outlive the fixture, so both are reset to
        // keep one test's cloud state out of the next.
        Trell::TrellPlayerGameItemDataList::CloudItems = nullptr;
        Connection::ResetForTesting();
        folder.reset();
        MasterDataFixture::TearDown();
    }

    tools::GameDriver& driver() { return m_driver; }

    engine::SceneObject* Make(const std::string& templateName)
    {
        return engine::Instantiate(templateName, &canvas->GetTransform());
    }
    template <class T>
    T* MakeWidget(const std::string& templateName)
    {
        engine::SceneObject* o = Make(templateName);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Frames of 1/60 s, through the driver (so held fingers are injected).
    void Frames(int n) { m_driver.Step(n); }

private:
    tools::GameDriver m_driver{eng};
};

} // namespace uitest
