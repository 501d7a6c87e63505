#pragma once
// The pack shop's manager, as far as the game data reaches it so far: the
// pack row of an id, and the packs on sale as the server's line-up names
// them (the login chain hands it over after each read).
#include <cstdint>
#include <vector>

#include "core/const.h"
#include "data/master/purchase_shop_data.h"

class PurchaseShopManager {
public:
    // The row of the database's pack table, or none.
    static const PurchaseShopData::Data* GetPurchaseShopData(int purchaseShopId);
    // The pack that sells a run item: the 12-power recovery 11, the notes
    // gain x2 14, the barrier x3 17, the continue item 20; 0 for any other.
    static int GetShopIDFromItemID(int itemId);

    // One pack on sale, with its place and start as the line-up gives them.
    struct OnSale {
        int Id = 0;
        int Priority = 0;
        int64_t StartTime = 0;
    };
    // One entry of the server's line-up (the cloud's record, which sits
    // above the game data, as the app hands it over).
    struct LineUpEntry {
        int Id = 0;
        int Priority = 0;
        int64_t StartTime = 0;
        bool IsHide = false;
    };
    // Rebuilds the on-sale and the ignore lists from the server's line-up,
    // in its order: a pack the pack table does not know is skipped, a
    // hidden one goes to the ignore list instead of the shop.
    static void SetPurchaseShopData(const std::vector<LineUpEntry>& lineUp);
    static const std::vector<OnSale>& OnSaleList();
    static const std::vector<int>& IgnoreList();
};
