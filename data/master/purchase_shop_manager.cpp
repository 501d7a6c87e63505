#include "data/master/purchase_shop_manager.h"

#include "core/const.h"
#include "data/master/trell_database.h"

const PurchaseShopData::Data* PurchaseShopManager::GetPurchaseShopData(int purchaseShopId)
{
    const auto* table = TrellDatabase::GetPurchaseShopData();
    return table ? table->Get(purchaseShopId) : nullptr;
}

int PurchaseShopManager::GetShopIDFromItemID(int itemId)
{
    switch (itemId) {
    case Const::GameItem::POWER_RECOVERY_12_ITEM_ID: return Const::Shop::SHOP_ID_POWER_RECOVERY_12;
    case Const::GameItem::NOTES_GAIN_2_0_ITEM_ID: return Const::Shop::SHOP_ID_NOTES_GAIN_2_0;
    case Const::GameItem::BARRIER_3_ITEM_ID: return Const::Shop::SHOP_ID_BARRIER_3;
    case Const::GameItem::CONTINUE_ITEM_ID: return Const::Shop::SHOP_ID_CONTINUE;
    default: return 0;
    }
}
