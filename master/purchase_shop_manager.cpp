/*
 * Looks up packs in the master table and keeps the packs of the current line-up in one store
 * shared by the static methods. SetPurchaseShopData rebuilds that store, and the list getters,
 * GetOnSaleData and IsNowOnSaleFromCommonID read from it. Rows in the store are adjusted copies,
 * while GetPurchaseShopData and StartPurchasing go to the master rows instead. A row pointer taken
 * from the store is good only until the next rebuild.
 */
#include "master/purchase_shop_manager.h"

#include <algorithm>
#include <string>

#include "core/const.h"
#include "master/trell_database.h"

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
// The maps sort by pack id, so the vectors are needed to keep the line-up's order. An id is pushed
// to its vector just when its map gains it, which keeps the two in step and free of repeats.
struct PurchaseShopStore {
    std::map<int, PurchaseShopData::Data> onSale;
    std::vector<PurchaseShopManager::OnSale> onSaleOrder;
    std::map<int, PurchaseShopData::Data> ignored;
    std::vector<int> ignoredOrder;
};
PurchaseShopStore& PurchaseShops()
{
    // Constructed on the first call, so the getters find an empty store when no line-up has been
    // set yet.
    static PurchaseShopStore store;
    return store;
}
} // namespace

void PurchaseShopManager::SetPurchaseShopData(const std::vector<LineUpEntry>& lineUp)
{
    PurchaseShopStore& s = PurchaseShops();
    // Empties both groups before filling them, so an empty line-up leaves nothing on sale. Row
    // pointers handed out earlier dangle from here on.
    s = PurchaseShopStore{};
    const std::vector<int>& ignore = Const::DataPatcher().SHOP_IGNORE_ID;
    for (const LineUpEntry& item : lineUp) {
        const PurchaseShopData::Data* master = GetPurchaseShopData(item.Id);
        // A hidden entry is passed over; it does not take out an earlier visible entry of the same
        // pack.
        if (master == nullptr || item.IsHide) {
            continue;
        }
        PurchaseShopData::Data row = *master;
        // The number's digits become the text Initialize parses, 20250401090000 giving
        // "20250401090000", so this has to come before that call.
        row.StartTime = std::to_string(item.StartTime);
        row.Priority = item.Priority;
        row.Initialize();
        // CheckItems clears the map it fills, so running it on a copy that already carries one
        // does not double the counts.
        row.CheckItems();
        if (std::find(ignore.begin(), ignore.end(), item.Id) != ignore.end()) {
            if (s.ignored.insert_or_assign(item.Id, std::move(row)).second) {
                s.ignoredOrder.push_back(item.Id);
            }
            continue;
        }
        if (s.onSale.insert_or_assign(item.Id, std::move(row)).second) {
            s.onSaleOrder.push_back({item.Id, item.Priority, item.StartTime});
        } else {
            // A repeated pack keeps its first place but takes the last entry's values, matching
            // the row just replaced in the map: entries 3, 5, 3 leave the order 3, 5 with the
            // second 3's priority and start.
            for (OnSale& o : s.onSaleOrder) {
                if (o.Id == item.Id) {
                    o = {item.Id, item.Priority, item.StartTime};
                }
            }
        }
    }
}

const std::map<int, PurchaseShopData::Data>& PurchaseShopManager::GetPurchaseShopList()
{
    return PurchaseShops().onSale;
}
const std::vector<PurchaseShopManager::OnSale>& PurchaseShopManager::OnSaleList()
{
    return PurchaseShops().onSaleOrder;
}
const std::vector<int>& PurchaseShopManager::IgnoreList() { return PurchaseShops().ignoredOrder; }
const std::map<int, PurchaseShopData::Data>& PurchaseShopManager::GetPurchaseIgnoreList()
{
    return PurchaseShops().ignored;
}

const PurchaseShopData::Data* PurchaseShopManager::GetOnSaleData(int purchaseShopId)
{
    const auto& list = PurchaseShops().onSale;
    auto it = list.find(purchaseShopId);
    return it == list.end() ? nullptr : &it->second;
}

// Scans the on-sale rows only, so ignored packs do not count. The packs' start and end times are
// not compared with the clock.
bool PurchaseShopManager::IsNowOnSaleFromCommonID(int commonId)
{
    for (const auto& [id, row] : PurchaseShops().onSale) {
        if (row.m_ItemList.count(commonId) != 0) {
            return true;
        }
    }
    return false;
}

void PurchaseShopManager::StartPurchasing(int shopId, const PurchaseCallback& successCallback,
                                          const PurchaseCallback& failureCallback)
{
    const PurchaseShopData::Data* row = GetPurchaseShopData(shopId);
    if (row != nullptr && row->IsFree()) {
        // The callback runs before this method returns. Either callback may be empty, and calling
        // an empty std::function would throw, hence the tests.
        if (successCallback) {
            successCallback(shopId, PurchaseErrorCode::Success);
        }
        return;
    }
    if (failureCallback) {
        failureCallback(shopId, PurchaseErrorCode::Unknown);
    }
}
