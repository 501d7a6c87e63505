#pragma once
// The dialogs the home buttons open for the shops, in their least forms: the
// pack shop and the crystal shop with its exchange confirmation. Each answers
// the "something new" question its home button's badge asks. (The rank
// rewards are in shop/ui_dialog_rank_rewards.h.)
//
// Sections:
//   1. UIDialogShop: the pack line-up, a preselected pack, free packs
//   2. UIDialogCrystalShop, UIDialogUseCrystal: tabs, an entry, the exchange
//   4. Templates
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "ui/dialog_standard.h"

struct CrystalShopDataRow;
namespace QX::ZLMess {
class LocalizeRichTextUI;
}

// ---------------------------------------------------------------------------
// 1. UIDialogShop
// ---------------------------------------------------------------------------

// Text argument 0, when given, is the pack to preselect. One row
// "ShopItem_<id>" per pack on sale that may still be shown, in line-up
// order; a free pack that may still be claimed has a "UIDialogButton_Get"
// button. The packs shown are recorded as seen.
class UIDialogShop : public QX::ZLDialog::UIDialogNormalOK {
public:
    // A displayable pack on sale is free and may still be claimed, or has
    // not been seen since it started.
    static bool CheckIsNewIcon();
    // The packs on sale that may still be shown, in line-up order.
    static std::vector<int> DisplayPacks();

    void SetParams(std::shared_ptr<DialogParams> params) override;
    int SelectShopId() const { return m_SelectShopId; }
    const std::vector<int>& ShownPacks() const { return m_ShownPacks; }

private:
    void BuildRows();
    int m_SelectShopId = 0;
    std::vector<int> m_ShownPacks;
};

// ---------------------------------------------------------------------------
// 2. UIDialogCrystalShop, UIDialogUseCrystal
// ---------------------------------------------------------------------------

// The Original section of the current line-up, one tab at a time (tab
// buttons "CrystalShopOriginal/CrystalShopTab<n>/UIDialogButton2"); each
// entry of the tab is a "CrystalShopOriginalOne" whose icon
// ("IconTop/Icon/RoomItemIconSquare") selects it. "UIDialogButton_Exchange"
// asks "UIDialogUseCrystal" and, on Yes, exchanges the crystals for the
// entry's item and shows the item-get dialog.
class UIDialogCrystalShop : public QX::ZLDialog::UIDialogNormalOK {
public:
    static constexpr uint8_t KindOriginal = 2;
    // An Original entry of the current line-up has not been seen.
    static bool CheckIsNewCrystalShop();

    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_CrystalNumText;
    engine::Handle<engine::SceneObject> m_OriginalRoot;
    engine::Handle<engine::SceneObject> m_EntryRoot;

    void SetParams(std::shared_ptr<DialogParams> params) override;
    int CurrentTab() const { return m_Tab; }
    int SelectedId() const { return m_SelectedId; }
    // Shows a tab's entries and records them as seen.
    void ShowTab(int tab);
    void Select(int id);
    // Asks for the selected entry's exchange.
    void Exchange();

private:
    void RefreshCrystal();
    void DoExchange(const CrystalShopDataRow& row);
    int m_Tab = 1;
    int m_SelectedId = 0;
    bool m_Exchanging = false;
};

// Yes/No: spend the crystals. String arguments: price, crystals held.
class UIDialogUseCrystal : public QX::ZLDialog::UIDialogNormalYN {
public:
    void SetParams(std::shared_ptr<DialogParams> params) override;
};

// ---------------------------------------------------------------------------
// 4. Templates
// ---------------------------------------------------------------------------

// "UIDialogShop", "UIDialogCrystalShop", "UIDialogUseCrystal", each with its OK (or Yes) button at
// "Frame/Layout/UIDialogButtonOK" ("UIDialogButtonYes"). With
// `keepRegistered`, a template of one of these names already registered
// stays.
void RegisterHomeDialogTemplates(engine::Engine& eng, bool keepRegistered = false);
