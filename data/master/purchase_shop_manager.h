#pragma once
// The pack shop's manager, as far as the game data reaches it so far: the
// pack row of an id.
#include "core/const.h"
#include "data/master/purchase_shop_data.h"

class PurchaseShopManager {
public:
    // The row of the database's pack table, or none.
    static const PurchaseShopData::Data* GetPurchaseShopData(int purchaseShopId);
    // The pack that sells a run item: the 12-power recovery 11, the notes
    // gain x2 14, the barrier x3 17, the continue item 20; 0 for any other.
    static int GetShopIDFromItemID(int itemId);
};
