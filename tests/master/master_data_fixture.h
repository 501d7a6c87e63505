#pragma once
// A master database over small in-memory tables, for the tests of the
// database and of the rules that read it. Tables are given as authored
// documents ({"columns": [...], "rows": [[...]]}); a test adds its own rows
// before Start(), which steps frames until the database is ready.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "master/purchase_shop_data.h"
#include "master/trell_database.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace testdata {

using nlohmann::json;

inline json Table(std::vector<std::string> columns, json rows, int dataIndex = -1)
{
    json doc = {{"columns", columns}, {"rows", rows}};
    if (dataIndex >= 0) {
        doc["DataIndex"] = dataIndex;
    }
    return doc;
}

inline json EmptyTable() { return Table({"ID"}, json::array()); }

class MasterDataFixture : public ::testing::Test {
public:
    engine::Engine eng;
    TrellDatabase* db = nullptr;

    // label -> documents; every label the database reads starts empty.
    std::map<std::string, std::vector<json>> tables = {
        {"MasterRoomItem", {EmptyTable()}},
        {"MasterPieceItem", {EmptyTable()}},
        {"MasterGameItem", {EmptyTable()}},
        {"MasterConstantItem", {EmptyTable()}},
        {"MasterBGMItem", {EmptyTable()}},
        {"MasterRoomColor", {EmptyTable()}},
        {"MasterCrystalShop", {Table({"ID"}, json::array(), 1)}},
        {"MasterGacha", {Table({"ID", "Weight"}, json::array({{1, 1}}), 1)}},
        {"MasterRunCourse", {EmptyTable()}},
        {"MasterVeskEvent", {EmptyTable()}},
        {"MasterBootEvent", {EmptyTable()}},
        {"MasterMainAdvertising", {EmptyTable()}},
        {"MasterZoomEvent", {EmptyTable()}},
        {"MasterPlayerLevel", {EmptyTable()}},
    };
    json clothTable = EmptyTable();
    json packTable = EmptyTable();
    // Content entries the rows' keys may name: address -> type.
    std::vector<std::pair<std::string, std::string>> content;

    static inline const std::map<std::string, std::string> kTypeOfLabel = {
        {"MasterRoomItem", "RoomItemData"},       {"MasterPieceItem", "PieceItemData"},
        {"MasterGameItem", "GameItemData"},       {"MasterConstantItem", "ConstantItemData"},
        {"MasterBGMItem", "BGMItemData"},         {"MasterRoomColor", "RoomColorData"},
        {"MasterCrystalShop", "CrystalShopData"}, {"MasterGacha", "GachaData"},
        {"MasterRunCourse", "RunCourseData"},     {"MasterVeskEvent", "VeskEventData"},
        {"MasterBootEvent", "BootEventData"},     {"MasterMainAdvertising", "MainAdvertisingData"},
        {"MasterZoomEvent", "ZoomEventData"},     {"MasterPlayerLevel", "PlayerLevelData"},
    };

    void SetUp() override
    {
        engine::catalogue::Catalogue::ResetForTesting();
        TrellDatabase::RegisterAssetTypes();
    }
    void TearDown() override { engine::catalogue::Catalogue::ResetForTesting(); }

    // Registers the documents, creates the database and (unless told not to)
    // steps until it is ready or failed.
    void Start(bool waitReady = true, int maxFrames = 30)
    {
        using engine::catalogue::Catalogue;
        for (const auto& [label, docs] : tables) {
            for (size_t i = 0; i < docs.size(); ++i) {
                Catalogue::AddDocument("Tables/" + label + "/" + std::to_string(i), {label}, kTypeOfLabel.at(label),
                                       docs[i]);
            }
        }
        for (const auto& [address, type] : content) {
            Catalogue::AddDocument(address, {}, type, json::object());
        }
        // A null clothTable ships no costume table at all.
        std::shared_ptr<ClothItemData> cloth;
        std::string error;
        if (!clothTable.is_null()) {
            cloth = std::make_shared<ClothItemData>();
            EXPECT_TRUE(cloth->FromJson(clothTable, error)) << error;
            cloth->OnCreate();
        }
        auto packs = MakePackTable(error);
        auto* object = engine::CreateObject("TrellDatabase");
        db = object->AddComponent<TrellDatabase>();
        db->emmbededAsset_ClothItemData = cloth;
        db->emmbededAsset_PurchaseShopData = packs;
        if (waitReady) {
            StepUntilSettled(maxFrames);
            ASSERT_TRUE(TrellDatabase::IsReady()) << TrellDatabase::LoadError();
        }
    }

    void StepUntilSettled(int maxFrames = 30)
    {
        for (int i = 0; i < maxFrames && !TrellDatabase::IsReady() && !TrellDatabase::IsLoadFailed(); ++i) {
            eng.Step(1.0f / 60.0f);
        }
    }

    std::shared_ptr<PurchaseShopData> MakePackTable(std::string& error)
    {
        auto packs = std::make_shared<PurchaseShopData>();
        EXPECT_TRUE(packs->FromJson(packTable, error)) << error;
        packs->OnCreate();
        return packs;
    }
};

} // namespace testdata
