#pragma once
// The crystal shop's line-up: the table of the current line-up, its rows
// sorted into the shop's sections, the Original rows a tab displays, the
// exchanges left and the seen lists.
//
// Sections:
//   1. CrystalShopManager: the one resolved table
//   2. The sections: infos, the line-up, the collector
//   3. The line-up rules (CrystalShopLineupRules, what UIDialogCrystalShop's
//      static operations forward to)
//
// One table serves both what the shop shows and what an exchange charges:
// the table filed under the cloud's line-up id. An id with no table gives
// no table at all, so the shop is empty and nothing can be exchanged.
// Main thread only.
#include <functional>
#include <vector>

#include "master/crystal_shop_data.h"
#include "ui/dialog_base.h"

// ---------------------------------------------------------------------------
// 1. CrystalShopManager
// ---------------------------------------------------------------------------

class CrystalShopManager {
public:
    static CrystalShopManager& Instance();
    // The table of Connection::GetCrystalShopLineupId(); null when that id
    // has no table (or no table is loaded).
    static const CrystalShopData* GetCrystalShopDataList();
    // The row of that id in the same table; null when the line-up or the id
    // is unknown.
    static const CrystalShopDataRow* GetCrystalShopData(int crystalShopId);
};

// ---------------------------------------------------------------------------
// 2. The sections
// ---------------------------------------------------------------------------

// The section of a row (`Kind`).
enum class CrystalShopKind : int {
    Unknown = 0,
    Standard = 1,
    Original = 2,
    Premium = 3
};

// One offered row; the row is shared with the collector's copy, which lives
// as long as the dialog.
struct CrystalShopInfo {
    const CrystalShopDataRow* m_Data = nullptr;
};
using StandardInfo = CrystalShopInfo;
using OriginalInfo = CrystalShopInfo;
using PremiumInfo = CrystalShopInfo;

struct CrystalShopLineup {
    std::vector<StandardInfo> m_StandardInfoList;
    std::vector<OriginalInfo> m_OriginalInfo1List;
    std::vector<OriginalInfo> m_OriginalInfo2List;
    std::vector<OriginalInfo> m_OriginalInfo3List;
    std::vector<PremiumInfo> m_PremiumInfoList;

    // Tab 1..3; null for another number.
    const std::vector<OriginalInfo>* Original(int tabNo) const;
};

// Sorts `rows` into the sections: Standard (Kind 1), Original tabs 1..3
// (Kind 2 with that Tab), Premium (Kind 3), each by Priority ascending, equal
// priorities in table order. Other kinds and tabs are not offered.
CrystalShopLineup MakeCrystalShopLineup(const std::vector<CrystalShopDataRow>& rows);

// Copies the current table's rows and builds the line-up in one frame.
class DialogCrystalShopCollectData : public QX::ZLDialog::DialogCollectDataBase {
public:
    bool UpdateCollect() override;
    bool IsCompleteCollect() const override { return m_IsCompleted; }
    // The copied rows; copied again while the copy is empty.
    const std::vector<CrystalShopDataRow>& GetCrystalShopDataList();
    const CrystalShopLineup& CurrentLineup() const { return m_CurrentLineup; }
    std::vector<StandardInfo> GetStandardDatas() const { return m_CurrentLineup.m_StandardInfoList; }
    std::vector<OriginalInfo> GetOriginalDatas(int tabNo) const;
    std::vector<PremiumInfo> GetPremiumDatas() const { return m_CurrentLineup.m_PremiumInfoList; }
    // The row with that ID in Standard, Original 1..3, then Premium; null
    // when none or before the line-up is built.
    const CrystalShopDataRow* GetCrystalShopDataFromCurrentLineup(int id) const;
    // The Original rows of tab `tabNo` of a fresh copy of the current table.
    // The copy is kept in `keep`, which must outlive the answer.
    static std::vector<OriginalInfo> GetOriginalDatasForGlobal(int tabNo, std::vector<CrystalShopDataRow>& keep);

private:
    void CreateCrystalShopDataList();

    bool m_IsCompleted = false;
    std::vector<CrystalShopDataRow> m_CrystalShopDataList;
    bool m_OnceCreateCrystalShopDataList = false;
    CrystalShopLineup m_CurrentLineup;
};

// ---------------------------------------------------------------------------
// 3. The line-up rules
// ---------------------------------------------------------------------------

namespace CrystalShopLineupRules {

constexpr int STANDARD_DISP_MAX = 3;
constexpr int ORIGINAL_DISP_MAX = 4;
constexpr int PREMIUM_DISP_MAX = 4;
constexpr int TAB_MAX = 3;
constexpr int TAB_IDX_BASE = 10000;

// Limit above 998: no limit, on the client as in the cloud.
bool IsUnlimited(const CrystalShopDataRow& row);
// Limit less the exchanges counted for (Lineup, ID); may be 0 or negative,
// also for an unlimited row.
int GetExchangeNum(const CrystalShopDataRow& row);
// The item is below its limit and the row has exchanges left (or none are
// counted against it).
bool IsDispRoomItemData(const CrystalShopDataRow& row);

// The rows one Original tab displays: the first four of the tab (all of them
// when it has fewer); each slot whose row cannot be displayed takes the
// first displayable row of the whole tab not yet displayed, else keeps its
// row. `displayable` is IsDispRoomItemData unless a test gives another.
std::vector<OriginalInfo> GetDispOriginalInfoList(
    const std::vector<OriginalInfo>& orgList,
    const std::function<bool(const CrystalShopDataRow&)>& displayable = IsDispRoomItemData);
// Index in `list` of the first displayable row whose ID is not in
// `dispList`; -1 when none.
int SearchFreeOriginalInfoList(const std::vector<OriginalInfo>& dispList, const std::vector<OriginalInfo>& list,
                               const std::function<bool(const CrystalShopDataRow&)>& displayable = IsDispRoomItemData);
bool IsExistIDFromOrigial(const std::vector<OriginalInfo>& list, int id);

// Not in the seen list (line-up Lineup holds ID).
bool IsNew(const CrystalShopDataRow& row);
// Adds a new row to the seen list and writes the main save; nothing for a
// row already seen.
void SetNew(const CrystalShopDataRow& row);
bool CheckIsNewFromOriginalList(const std::vector<OriginalInfo>& list);
// The home badge: some displayed Original row of some tab is new. Standard
// and Premium rows never raise it; nothing is marked seen.
bool CheckIsNewCrystalShop();

} // namespace CrystalShopLineupRules
