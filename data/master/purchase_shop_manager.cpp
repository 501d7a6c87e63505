#include "data/master/purchase_shop_manager.h"

#include "data/master/trell_database.h"

const PurchaseShopData::Data* PurchaseShopManager::GetPurchaseShopData(int purchaseShopId)
{
    const auto* table = TrellDatabase::GetPurchaseShopData();
    return table ? table->Get(purchaseShopId) : nullptr;
}
