#pragma once
// "UIDialogCrystalShop": the crystal shop. The crystals held, the Standard
// section, the Original section's three tabs, the Premium section, a preview
// of the selected cell and the exchange button; the exchange's checks, its
// confirmation "UIDialogUseCrystal" and its four refusals.
//
// Sections:
//   1. UIDialogCrystalShop
//   2. The refusals and the confirmation
//   3. Templates
//
// An exchange: the checks of the row's section (the first that applies
// opens its refusal), then the confirmation; on Yes a Standard or Premium
// row's count is one cloud write with the exchange (the crystals taken in
// the save of its owed mark, the item given once the count lands, the
// crystals given back when it does not); an Original row is granted locally
// in one save (a cloud-held item: one write as above, uncounted). Then
// "UIDialogItemGet" presents it and the exchanged cell is set up again.
// Report() hears each step (the trace of `vesk`).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "shop/crystal_shop_cells.h"
#include "shop/crystal_shop_lineup.h"
#include "ui/dialog_standard.h"

class UIDialogCrystalShop : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        UseCrystal = 2,
        End = 3
    };
    using SelectKind = CrystalShopKind;
    static constexpr uint8_t KindOriginal = 2;
    static constexpr int TAB_MAX = CrystalShopLineupRules::TAB_MAX;
    static constexpr int TAB_IDX_BASE = CrystalShopLineupRules::TAB_IDX_BASE;
    static constexpr int STANDARD_DISP_MAX = CrystalShopLineupRules::STANDARD_DISP_MAX;
    static constexpr int ORIGINAL_DISP_MAX = CrystalShopLineupRules::ORIGINAL_DISP_MAX;
    static constexpr int PREMIUM_DISP_MAX = CrystalShopLineupRules::PREMIUM_DISP_MAX;

    // Each step of an exchange, for the trace.
    static std::function<void(const std::string&)> Report;
    // Runs after each Original exchange was granted and saved (the app
    // installs the tutorial's chapter end here).
    static std::function<void()> OriginalExchanged;

    // ---- set on the template ------------------------------------------------------------
    engine::Handle<CrystalShopStandard> m_CrystalShopStandard;
    engine::Handle<CrystalShopOriginal> m_CrystalShopOriginal;
    engine::Handle<CrystalShopPremium> m_CrystalShopPremium;
    engine::Handle<engine::SceneObject> m_CrystalShopPreviewDefault;
    engine::Handle<CrystalShopRoomItemPreview> m_CrystalShopRoomItemPreview;
    engine::Handle<CrystalShopGameItemPreview> m_CrystalShopGameItemPreview;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_CrystalNumText;
    ButtonInfo m_ButtonInfoExchange;
    // Dialog templates registered while the shop exists.
    std::vector<std::string> m_AddTemplates;
    // What this dialog registered, to remove again.
    std::vector<std::string> m_RegisteredTemplates;

    // ---- the line-up's rules ------------------------------------------------------------
    static int GetExchangeNum(const CrystalShopDataRow& row) { return CrystalShopLineupRules::GetExchangeNum(row); }
    static bool IsDispRoomItemData(const CrystalShopDataRow& row)
    {
        return CrystalShopLineupRules::IsDispRoomItemData(row);
    }
    static bool IsNew(const CrystalShopDataRow& row) { return CrystalShopLineupRules::IsNew(row); }
    static bool CheckIsNewCrystalShop() { return CrystalShopLineupRules::CheckIsNewCrystalShop(); }
    void SetNew(const CrystalShopDataRow& row) { CrystalShopLineupRules::SetNew(row); }
    // A game item's count held (genre 8), 0 for another genre.
    static int GetGameItemNum(int itemId);
    static int GetNowCrystal();
    // 3 x ConvertNum of the item's room row; 0 without one.
    static int GetPieceMax(int itemId);

    // ---- the screen ---------------------------------------------------------------------
    void Show() override;
    SelectMode GetSelectMode() const { return m_SelectMode; }
    SelectKind GetSelectKind() const { return m_SelectKind; }
    int SelectItemId() const { return m_SelectItemId; }
    int SelectIndex() const { return m_SelectIndex; }
    // The Original tab shown, 0..2; -1 before the set-up.
    int CurrentTab() const;
    void SetCystalNum();
    void NotifyOriginalNew(int idx);
    void ShowOriginalTabs(int tabIdx);
    // The set-up cell whose index is `index`, or null.
    CrystalShopStandardOne* SearchStandardIcon(int index) const;
    CrystalShopOriginalOne* SearchOriginalIcon(int index) const;
    CrystalShopPremiumOne* SearchPremiumIcon(int index) const;
    const std::vector<engine::Handle<CrystalShopStandardOne>>& StandardCells() const
    {
        return m_CrystalShopStandardOneList;
    }
    const std::vector<engine::Handle<CrystalShopOriginalOne>>& OriginalCells() const
    {
        return m_CrystalShopOriginalOneList;
    }
    const std::vector<engine::Handle<CrystalShopPremiumOne>>& PremiumCells() const
    {
        return m_CrystalShopPremiumOneList;
    }

    // The click handlers the cells and the tab strip call.
    void OnClickStandard(int itemId, int index);
    void OnClickOriginal(int itemId, int index);
    void OnClickPremium(int itemId, int index);
    void OnChangeTab(int tabIdx);

    // ---- the exchange -------------------------------------------------------------------
    // Each runs the checks of its section on the selected cell; nothing
    // unless the shop is in mode Normal.
    void ExchangeStandard(int id);
    void ExchangeOriginal(int id);
    void ExchangePremium(int id);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void FirstUpdateSelect() override;
    void UpdateSelect() override;

private:
    void InitDatas();
    void SetSelectIcon();
    void SetPreview();
    // Opens a refusal; its closing returns the shop to Normal.
    void CallRefusal(const char* templateName, const CrystalShopDataRow& row);
    void CallDialogUseCrystal(const CrystalShopDataRow& row, SelectKind kind, int preNum);
    template <class Cell>
    void ExchangeRoomCell(const Cell* cell, SelectKind kind);
    void SendConvertCrystalToItem(SelectKind kind, const CrystalShopDataRow& row, int preNum);
    void Granted(SelectKind kind, const CrystalShopDataRow& row, int preNum);
    void ResetupStandard(int rowId);
    void ResetupOriginal(int rowId);
    void ResetupPremium(int rowId);
    void Say(const std::string& line) const;

    SelectMode m_SelectMode = SelectMode::None;
    engine::Handle<DialogCrystalShopCollectData> m_CollectData;
    SelectKind m_SelectKind = SelectKind::Unknown;
    int m_SelectItemId = -1;
    int m_SelectIndex = -1;
    std::array<int, 3> m_KeepTabItemIdTbl = {-1, -1, -1};
    std::array<int, 3> m_KeepTabIndexTbl = {-1, -1, -1};
    std::vector<engine::Handle<CrystalShopStandardOne>> m_CrystalShopStandardOneList;
    std::vector<engine::Handle<CrystalShopOriginalOne>> m_CrystalShopOriginalOneList;
    std::vector<engine::Handle<CrystalShopPremiumOne>> m_CrystalShopPremiumOneList;
    bool m_ExchangeClicked = false;
};

// ---------------------------------------------------------------------------
// 2. The refusals and the confirmation
// ---------------------------------------------------------------------------

// String arguments: [0] "yes" (not read), [1] item id, [2] cost, [3] count
// given; each -1 when missing, 0 when it does not parse.
class UIDialogCrystalRefusal : public QX::ZLDialog::UIDialogNormalOK {
public:
    engine::Handle<engine::SceneObject> m_IconTop;
    engine::Handle<CrystalShopCost> m_CrystalShopCost;
    int m_ItemId = -1;
    int m_Cost = -1;
    int m_GetNum = -1;
    void SetParams(std::shared_ptr<DialogParams> params) override;
    // The icon under m_IconTop: shown for an item with a row, else none.
    bool HasIcon() const;
};
class UIDialogCrystalAlreadyGet : public UIDialogCrystalRefusal {};
class UIDialogCrystalOverItem : public UIDialogCrystalRefusal {};
class UIDialogCrystalOverTimes : public UIDialogCrystalRefusal {};
class UIDialogCrystalShort : public UIDialogCrystalRefusal {};

// The same arguments, and [4] crystals held, [5] crystals after the cost.
class UIDialogUseCrystal : public QX::ZLDialog::UIDialogNormalYN {
public:
    engine::Handle<engine::SceneObject> m_IconTop;
    engine::Handle<CrystalShopCost> m_CrystalShopCost;
    // "crystals before -> after".
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_DialogNumAtoB;
    int m_ItemId = -1;
    int m_Cost = -1;
    int m_GetNum = -1;
    int m_SrcItemNum = -1;
    int m_DstItemNum = -1;
    void SetParams(std::shared_ptr<DialogParams> params) override;
};

// ---------------------------------------------------------------------------
// 3. Templates
// ---------------------------------------------------------------------------

// The refusal templates the shop registers while it is open.
const std::vector<std::string>& CrystalShopDialogTemplates();
// "UIDialogCrystalShop", "UIDialogUseCrystal" and the four refusals, each
// with its closing buttons at "Frame/Layout/...". With `keepRegistered`, a
// template of one of these names already registered stays.
void RegisterCrystalShopTemplates(engine::Engine& eng, bool keepRegistered = false);
