/*
 * Turns the rows of the packs on sale into display records and answers whether a pack still counts
 * as new. A collect or an update request rebuilds the whole list from the current line-up and save
 * data, dropping packs that may no longer be shown. The seen list lives in the save data, and the
 * functions that read or write it look the row up again by id. A small helper works out the scroll
 * position for a preselected plate.
 */
#include "shop/pack_shop_catalogue.h"

#include <algorithm>

#include "core/const.h"
#include "master/purchase_shop_manager.h"
#include "save/trell_save_data_manager.h"

DialogMenuShopCollectData::Info DialogMenuShopCollectData::MakeInfo(const PurchaseShopData::Data& row)
{
    Info info;
    info.m_Id = row.ID;
    info.m_Priority = row.Priority;
    info.m_Message = row.ShopItemName;
    info.m_HeaderMessage = row.HeaderMessage;
    info.m_ButtonType = row.Size == 1 ? ButtonType::Large : ButtonType::Small;
    info.m_Row = std::make_shared<const PurchaseShopData::Data>(row);
    // m_Data points into the copy that m_Row owns, so it stays valid in every copy of the record,
    // even after the line-up changes.
    info.m_Data = info.m_Row.get();
    const int32_t ids[] = {row.Item1, row.Item2, row.Item3, row.Item4, row.Item5, row.Item6, row.Item7, row.Item8};
    const int16_t nums[] = {row.Item1Num, row.Item2Num, row.Item3Num, row.Item4Num,
                            row.Item5Num, row.Item6Num, row.Item7Num, row.Item8Num};
    for (size_t i = 0; i < 8; ++i) {
        // A slot counts only with a positive id and a positive count, so empty slots may lie
        // between used ones.
        if (ids[i] <= 0 || nums[i] <= 0) {
            continue;
        }
        // The two tables run in parallel, so the index found in one serves the other. Slots (5
        // x2), (7 x1), (5 x3) give ids {5, 7} and counts {5, 1}.
        auto it = std::find(info.m_ItemIdTbl.begin(), info.m_ItemIdTbl.end(), ids[i]);
        if (it == info.m_ItemIdTbl.end()) {
            info.m_ItemIdTbl.push_back(ids[i]);
            info.m_ItemNumTbl.push_back(nums[i]);
        } else {
            info.m_ItemNumTbl[static_cast<size_t>(it - info.m_ItemIdTbl.begin())] += nums[i];
        }
    }
    return info;
}

std::vector<DialogMenuShopCollectData::Info> DialogMenuShopCollectData::GetShopInfoList()
{
    std::vector<Info> list;
    for (const PurchaseShopManager::OnSale& sale : PurchaseShopManager::OnSaleList()) {
        const PurchaseShopData::Data* row = PurchaseShopManager::GetOnSaleData(sale.Id);
        if (row != nullptr && TrellSaveDataManager::CheckShopDisplay(sale.Id)) {
            list.push_back(MakeInfo(*row));
        }
    }
    // Lower numbers come first. The sort must be stable to keep packs of equal priority in line-up
    // order.
    std::stable_sort(list.begin(), list.end(),
                     [](const Info& a, const Info& b) { return a.m_Priority < b.m_Priority; });
    return list;
}

bool DialogMenuShopCollectData::UpdateCollect()
{
    DialogCollectDataBase::UpdateCollect();
    m_InfoList = GetShopInfoList();
    m_IsCompleted = true;
    return true;
}

void DialogMenuShopCollectData::SendUpdateShopData(const std::function<void()>& func)
{
    // The list is replaced before func runs, so func already sees the new records. References into
    // the old list are invalid from here on, but copied records keep their row.
    m_InfoList = GetShopInfoList();
    if (func) {
        func();
    }
}

namespace PackShopSeen {

bool IsNewIcon(int id)
{
    const PurchaseShopData::Data* row = PurchaseShopManager::GetOnSaleData(id);
    const auto* save = TrellSaveDataManager::SaveData();
    // Without a row or save data the answer is "not new", so no mark appears before the save data
    // exists.
    if (row == nullptr || save == nullptr || !save->newIconData) {
        return false;
    }
    return !save->newIconData->CheckPurchaseShopViewItemList(*row);
}

void SaveIsNewIcon(int id)
{
    const PurchaseShopData::Data* row = PurchaseShopManager::GetOnSaleData(id);
    auto* save = TrellSaveDataManager::SaveData();
    if (row != nullptr && save != nullptr && save->newIconData) {
        save->newIconData->AddPurchaseShopViewItemList(*row);
    }
}

bool CheckIsNewIcon()
{
    for (const PurchaseShopManager::OnSale& sale : PurchaseShopManager::OnSaleList()) {
        const PurchaseShopData::Data* row = PurchaseShopManager::GetOnSaleData(sale.Id);
        // A free pack lights the badge whether or not it has been seen; a paid one does so only
        // while it is new.
        if (row != nullptr && TrellSaveDataManager::CheckShopDisplay(sale.Id) &&
            (row->IsFree() || IsNewIcon(sale.Id))) {
            return true;
        }
    }
    return false;
}

} // namespace PackShopSeen

float PackShopScrollTarget(float centre, float endHeight, float viewHeight, float spacing)
{
    // With endHeight 1200, a view of 500 and spacing 10 the limit is 690. A centre at 700 gives
    // 450, one at 100 gives -150 and so 0, and one at 1100 gives 850 and so 690.
    const float limit = endHeight - (viewHeight + spacing);
    const float target = centre - viewHeight * 0.5f;
    if (target < 0.0f) {
        return 0.0f;
    }
    return target > limit ? limit : target;
}
