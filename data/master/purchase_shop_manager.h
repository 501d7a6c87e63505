#pragma once
// The pack shop's manager, as far as the game data reaches it so far: the
// pack row of an id.
#include "core/const.h"
#include "data/master/purchase_shop_data.h"

class PurchaseShopManager {
public:
    // The row of the database's pack table, or none.
    static const PurchaseShopData::Data* GetPurchaseShopData(int purchaseShopId);
    // The pack that sells a run item; 0 for any other item.
    static int GetShopIDFromItemID(int itemId)
    {
        using Item = Const::GameItem;
        using Shop = Const::Shop;
        switch (itemId) {
        case Item::POWER_RECOVERY_12_ITEM_ID: return Shop::SHOP_ID_POWER_RECOVERY_12;
        case Item::NOTES_GAIN_2_0_ITEM_ID: return Shop::SHOP_ID_NOTES_GAIN_2_0;
        case Item::BARRIER_3_ITEM_ID: return Shop::SHOP_ID_BARRIER_3;
        case Item::CONTINUE_ITEM_ID: return Shop::SHOP_ID_CONTINUE;
        default: return 0;
        }
    }
};
