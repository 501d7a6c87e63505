/*
 * Resolves pack ids and run item ids for the shop, and keeps two process-wide lists, packs on sale
 * and hidden packs, which SetPurchaseShopData rebuilds together from one line-up. Both are empty
 * until its first call. The list getters return references to the live lists, so a later rebuild
 * changes what a held reference shows.
 */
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

namespace {
std::vector<PurchaseShopManager::OnSale>& OnSaleStore()
{
    static std::vector<PurchaseShopManager::OnSale> list;
    return list;
}
std::vector<int>& IgnoreStore()
{
    static std::vector<int> list;
    return list;
}
} // namespace

void PurchaseShopManager::SetPurchaseShopData(const std::vector<LineUpEntry>& lineUp)
{
    OnSaleStore().clear();
    IgnoreStore().clear();
    for (const LineUpEntry& item : lineUp) {
        // A database without a pack table also gives null here, so every entry is then skipped and
        // both lists end up empty.
        if (GetPurchaseShopData(item.Id) == nullptr) {
            continue;
        }
        if (item.IsHide) {
            IgnoreStore().push_back(item.Id);
            continue;
        }
        OnSaleStore().push_back({item.Id, item.Priority, item.StartTime});
    }
}

const std::vector<PurchaseShopManager::OnSale>& PurchaseShopManager::OnSaleList() { return OnSaleStore(); }
const std::vector<int>& PurchaseShopManager::IgnoreList() { return IgnoreStore(); }
