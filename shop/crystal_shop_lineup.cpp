/*
 * Turns the table filed under the connection's line-up id into five lists ordered by priority,
 * then decides which rows a tab shows and which count as new. The collector copies the table's
 * rows before building its line-up, because each info holds a bare pointer into the row vector it
 * was made from; that vector must stay alive and unchanged while its infos are in use. The badge
 * check repeats the path on a fresh copy for each tab and only reads the save data, which SetNew
 * changes.
 */
#include "shop/crystal_shop_lineup.h"

#include <algorithm>

#include "cloud/connection.h"
#include "master/trell_database.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"

// ---- 1. CrystalShopManager ---------------------------------------------------------------

CrystalShopManager& CrystalShopManager::Instance()
{
    static CrystalShopManager instance;
    return instance;
}

const CrystalShopData* CrystalShopManager::GetCrystalShopDataList()
{
    return TrellDatabase::GetCrystalShopDataList(Connection::GetCrystalShopLineupId());
}

// Looks the table up on each call, so a new line-up id takes effect here at once, while an open
// dialog keeps the rows it copied.
const CrystalShopDataRow* CrystalShopManager::GetCrystalShopData(int crystalShopId)
{
    const CrystalShopData* table = GetCrystalShopDataList();
    return table ? table->Get(crystalShopId) : nullptr;
}

// ---- 2. The sections -----------------------------------------------------------------------

const std::vector<OriginalInfo>* CrystalShopLineup::Original(int tabNo) const
{
    switch (tabNo) {
    case 1: return &m_OriginalInfo1List;
    case 2: return &m_OriginalInfo2List;
    case 3: return &m_OriginalInfo3List;
    default: return nullptr;
    }
}

CrystalShopLineup MakeCrystalShopLineup(const std::vector<CrystalShopDataRow>& rows)
{
    CrystalShopLineup lineup;
    for (const CrystalShopDataRow& row : rows) {
        // The address is that of an element in the caller's vector, so a temporary argument would
        // leave the infos dangling.
        const CrystalShopInfo info{&row};
        switch (static_cast<CrystalShopKind>(row.Kind)) {
        case CrystalShopKind::Standard: lineup.m_StandardInfoList.push_back(info); break;
        case CrystalShopKind::Premium: lineup.m_PremiumInfoList.push_back(info); break;
        case CrystalShopKind::Original:
            // A Kind 2 row with Tab 0 or 4 lands in no list, so a search of the line-up by ID
            // misses it too.
            if (row.Tab == 1) {
                lineup.m_OriginalInfo1List.push_back(info);
            } else if (row.Tab == 2) {
                lineup.m_OriginalInfo2List.push_back(info);
            } else if (row.Tab == 3) {
                lineup.m_OriginalInfo3List.push_back(info);
            }
            break;
        default: break;
        }
    }
    // Stable, so that equal priorities keep the table's order and a run can
    // be repeated.
    auto byPriority = [](const CrystalShopInfo& a, const CrystalShopInfo& b) {
        // Rows A, B, C with priorities 20, 10, 10 come out as B, C, A.
        return a.m_Data->Priority < b.m_Data->Priority;
    };
    for (auto* list : {&lineup.m_StandardInfoList, &lineup.m_OriginalInfo1List, &lineup.m_OriginalInfo2List,
                       &lineup.m_OriginalInfo3List, &lineup.m_PremiumInfoList}) {
        std::stable_sort(list->begin(), list->end(), byPriority);
    }
    return lineup;
}

void DialogCrystalShopCollectData::CreateCrystalShopDataList()
{
    // Refilling a copy in use would invalidate the pointers in m_CurrentLineup. The caller refills
    // only while the copy is empty, when the line-up has no rows to point to.
    m_CrystalShopDataList.clear();
    if (const CrystalShopData* table = CrystalShopManager::GetCrystalShopDataList()) {
        m_CrystalShopDataList = table->DataList;
    }
}

const std::vector<CrystalShopDataRow>& DialogCrystalShopCollectData::GetCrystalShopDataList()
{
    if (!m_OnceCreateCrystalShopDataList) {
        CreateCrystalShopDataList();
        // Set once rows have arrived, so a table that shows up late is still picked up and a
        // filled copy stays put.
        m_OnceCreateCrystalShopDataList = !m_CrystalShopDataList.empty();
    }
    return m_CrystalShopDataList;
}

bool DialogCrystalShopCollectData::UpdateCollect()
{
    DialogCollectDataBase::UpdateCollect();
    m_CurrentLineup = MakeCrystalShopLineup(GetCrystalShopDataList());
    m_IsCompleted = true;
    return true;
}

std::vector<OriginalInfo> DialogCrystalShopCollectData::GetOriginalDatas(int tabNo) const
{
    const auto* list = m_CurrentLineup.Original(tabNo);
    return list ? *list : std::vector<OriginalInfo>{};
}

const CrystalShopDataRow* DialogCrystalShopCollectData::GetCrystalShopDataFromCurrentLineup(int id) const
{
    for (const auto* list : {&m_CurrentLineup.m_StandardInfoList, &m_CurrentLineup.m_OriginalInfo1List,
                             &m_CurrentLineup.m_OriginalInfo2List, &m_CurrentLineup.m_OriginalInfo3List,
                             &m_CurrentLineup.m_PremiumInfoList}) {
        for (const CrystalShopInfo& info : *list) {
            if (info.m_Data->ID == id) {
                return info.m_Data;
            }
        }
    }
    return nullptr;
}

std::vector<OriginalInfo> DialogCrystalShopCollectData::GetOriginalDatasForGlobal(int tabNo,
                                                                                  std::vector<CrystalShopDataRow>& keep)
{
    // Filled before the line-up is built: the local line-up dies on return, but its infos point
    // into keep. A second call with the same vector invalidates the first answer.
    keep.clear();
    if (const CrystalShopData* table = CrystalShopManager::GetCrystalShopDataList()) {
        keep = table->DataList;
    }
    const CrystalShopLineup lineup = MakeCrystalShopLineup(keep);
    const auto* list = lineup.Original(tabNo);
    return list ? *list : std::vector<OriginalInfo>{};
}

// ---- 3. The line-up rules ------------------------------------------------------------------

namespace CrystalShopLineupRules {

// A Limit of 998 is still counted; 999 is not.
bool IsUnlimited(const CrystalShopDataRow& row) { return row.Limit > 998; }

int GetExchangeNum(const CrystalShopDataRow& row) { return TrellSaveDataManager::GetCrystalShopExchangeNum(row); }

bool IsDispRoomItemData(const CrystalShopDataRow& row)
{
    // An unlimited row skips the exchange count, which may be negative for it: Limit 999 with -1
    // left passes this half, Limit 3 with 0 left fails it.
    return !RoomUtility::IsRoomItemLimit(row.Item, 0).first && (IsUnlimited(row) || GetExchangeNum(row) > 0);
}

bool IsExistIDFromOrigial(const std::vector<OriginalInfo>& list, int id)
{
    return std::any_of(list.begin(), list.end(), [id](const OriginalInfo& i) { return i.m_Data->ID == id; });
}

int SearchFreeOriginalInfoList(const std::vector<OriginalInfo>& dispList, const std::vector<OriginalInfo>& list,
                               const std::function<bool(const CrystalShopDataRow&)>& displayable)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (displayable(*list[i].m_Data) && !IsExistIDFromOrigial(dispList, list[i].m_Data->ID)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<OriginalInfo> GetDispOriginalInfoList(const std::vector<OriginalInfo>& orgList,
                                                  const std::function<bool(const CrystalShopDataRow&)>& displayable)
{
    // A tab of fewer than four rows shows the rows it has.
    const size_t shown = std::min<size_t>(orgList.size(), ORIGINAL_DISP_MAX);
    std::vector<OriginalInfo> disp(orgList.begin(), orgList.begin() + static_cast<std::ptrdiff_t>(shown));
    std::vector<bool> ok(shown);
    for (size_t i = 0; i < shown; ++i) {
        ok[i] = displayable(*disp[i].m_Data);
    }
    for (size_t i = 0; i < shown; ++i) {
        if (ok[i]) {
            continue;
        }
        // Searches the list as changed so far, so two slots cannot take the same ID. With rows A
        // to F where B and D cannot be displayed, slot 1 takes E, slot 3 then skips E and takes F,
        // and the tab shows A, E, C, F.
        const int free = SearchFreeOriginalInfoList(disp, orgList, displayable);
        if (free >= 0) {
            disp[i] = orgList[static_cast<size_t>(free)];
        }
    }
    return disp;
}

bool IsNew(const CrystalShopDataRow& row)
{
    const auto* save = TrellSaveDataManager::SaveData();
    if (save == nullptr || !save->newIconData) {
        // Without save data nothing counts as new, so the badge stays off.
        return false;
    }
    return !save->newIconData->CheckShopViewItemList(row);
}

void SetNew(const CrystalShopDataRow& row)
{
    auto* save = TrellSaveDataManager::SaveData();
    // The IsNew test spares a write of the save each time a seen row is passed in.
    if (save == nullptr || !save->newIconData || !IsNew(row)) {
        return;
    }
    save->newIconData->AddCrystalShopViewItemList(row);
    TrellSaveDataManager::Save(false);
}

bool CheckIsNewFromOriginalList(const std::vector<OriginalInfo>& list)
{
    return std::any_of(list.begin(), list.end(), [](const OriginalInfo& i) { return IsNew(*i.m_Data); });
}

bool CheckIsNewCrystalShop()
{
    for (int tab = 1; tab <= TAB_MAX; ++tab) {
        std::vector<CrystalShopDataRow> keep;
        const std::vector<OriginalInfo> rows = DialogCrystalShopCollectData::GetOriginalDatasForGlobal(tab, keep);
        // Tests the displayed rows, not the whole tab: a new fifth row raises the badge only if it
        // has replaced one of the first four.
        if (!rows.empty() && CheckIsNewFromOriginalList(GetDispOriginalInfoList(rows))) {
            return true;
        }
    }
    return false;
}

} // namespace CrystalShopLineupRules
