#pragma once
// The pack shop's manager: the pack row of an id, and the packs on sale as
// the server's line-up names them (the login chain hands it over after each
// read), with the line-up's start and priority applied to copies of the
// master rows.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/const.h"
#include "master/purchase_shop_data.h"

// What a claim answers besides success.
enum class PurchaseErrorCode : int {
    Unknown = 0,
    Success = 1,
    // The pack cannot be claimed (again) today.
    Limit = 10,
};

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
    // Rebuilds the packs on sale from the server's line-up: a pack the pack
    // table does not know and a hidden entry are skipped; a pack listed in
    // Const::DataPatcher().SHOP_IGNORE_ID is filed in the ignore list instead
    // of the shop. Each kept row is a copy of the master row with the entry's
    // start (as its StartTime text) and priority, its times converted again;
    // its end stays the master row's.
    static void SetPurchaseShopData(const std::vector<LineUpEntry>& lineUp);
    // The packs on sale, pack id -> row, and the same in line-up order.
    static const std::map<int, PurchaseShopData::Data>& GetPurchaseShopList();
    static const std::vector<OnSale>& OnSaleList();
    // The ignored packs' ids in line-up order, and their rows.
    static const std::vector<int>& IgnoreList();
    static const std::map<int, PurchaseShopData::Data>& GetPurchaseIgnoreList();
    // The on-sale row of a pack, or null.
    static const PurchaseShopData::Data* GetOnSaleData(int purchaseShopId);
    // Some pack on sale holds that item.
    static bool IsNowOnSaleFromCommonID(int commonId);

    // A claim (shopId, code).
    using PurchaseCallback = std::function<void(int shopId, PurchaseErrorCode code)>;
    // Starts claiming a pack: a free pack answers Success at once (the grant
    // and its count follow in the shop); any other pack, or an unknown one,
    // answers the failure with Unknown: nothing is sold for money here.
    static void StartPurchasing(int shopId, const PurchaseCallback& successCallback,
                                const PurchaseCallback& failureCallback);
};
