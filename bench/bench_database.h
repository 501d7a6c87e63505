#pragma once
// The master database started headless as the resident scene starts it:
// the costume and pack tables read from the catalogue at once, the others
// loaded by label while the engine steps. Returns the database, ready or
// not (at most 20 frames are stepped).
#include <memory>

#include "master/item_tables.h"
#include "master/purchase_shop_data.h"
#include "master/trell_database.h"
#include "platform/catalogue/catalogue.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

inline TrellDatabase* StartBenchDatabase(engine::Engine& eng)
{
    auto* db = engine::CreateObject("TrellDatabase")->AddComponent<TrellDatabase>();
    db->emmbededAsset_ClothItemData = std::dynamic_pointer_cast<ClothItemData>(
        engine::catalogue::Catalogue::ReadAssetNow("Tables/ClothItem").asset);
    db->emmbededAsset_PurchaseShopData = std::dynamic_pointer_cast<PurchaseShopData>(
        engine::catalogue::Catalogue::ReadAssetNow("Tables/PurchaseShop").asset);
    for (int i = 0; i < 20 && !TrellDatabase::IsReady(); ++i) {
        eng.Step(1.0f / 60.0f);
    }
    return db;
}
