#pragma once
// The pack shop's manager, as far as the game data reaches it so far: the
// pack row of an id.
#include "data/master/purchase_shop_data.h"

class PurchaseShopManager {
public:
    // The row of the database's pack table, or none.
    static const PurchaseShopData::Data* GetPurchaseShopData(int purchaseShopId);
};
