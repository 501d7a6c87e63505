#pragma once
// The crystal shop's cells, number labels and previews.
//
// Sections:
//   1. Number labels (CrystalShopCost, CrystalShopHasText, ...)
//   2. Cells: CrystalShopStandardOne, CrystalShopOriginalOne,
//      CrystalShopPremiumOne
//   3. Sections: CrystalShopStandard, CrystalShopOriginalTab,
//      CrystalShopOriginal, CrystalShopPremium
//   4. Previews: CrystalShopGameItemPreview, CrystalShopRoomItemPreview
//
// A cell's icon is an item icon at "IconTop/Icon/<icon name>" (a game-item
// icon "GameItemIcon" in a Standard cell, a room item icon
// "RoomItemIconSquare" in the others) whose button the cell listens to; an
// Original cell's is "CrystalShopOriginalOne/IconTop/Icon/RoomItemIconSquare",
// the path the tutorial points at. A cell reads its numbers from the save and
// the cloud status each time it is set up; it records rows as seen through
// its dialog.
#include <functional>
#include <vector>

#include "master/crystal_shop_data.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "ui/address_sprite.h"
#include "ui/dialog_base.h"
#include "ui/localize_text.h"
#include "ui/touch_button.h"

class UIDialogCrystalShop;
class DialogTabController;
class DialogRoomItemName;
class UIBlockSize;
class UIGameItemIcon;
class UIRarityIconCtrl;
class UIRoomItemIcon;

// ---------------------------------------------------------------------------
// 1. Number labels
// ---------------------------------------------------------------------------

// "UI_OUTGAME_EXCHANGE_CRYSTAL_CONSUME" [num]
class CrystalShopCost : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    void Setup(int num);
    int Num() const { return m_Num; }

private:
    int m_Num = 0;
};

// "UI_OUTGAME_EXCHANGE_HAVE_ITEM" [num]
class CrystalShopHasText : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    void Setup(int num);
};

// "UI_OUTGAME_EXCHANGE_CRYSTAL_LEFT_EXCHANGE" [num]
class CrystalShopRemainText : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    void Setup(int num);
};

// "UI_OUTGAME_EXCHANGE_HAVE_PIECE" [num, max]
class CrystalShopPieceNumMaxText : public engine::Component {
public:
    static constexpr const char* CRYSTALSHOP_PREMIUM_ITEM_PIECE_NUM_MAX_TEXT_FORMAT = "UI_OUTGAME_EXCHANGE_HAVE_PIECE";
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Text;
    void Setup(int num, int max);
};

// ---------------------------------------------------------------------------
// 2. Cells
// ---------------------------------------------------------------------------

// What every cell shares: its row, index, dialog, mask and new mark.
class CrystalShopCellBase : public engine::Component {
public:
    // (item id, cell index)
    using ClickFunc = std::function<void(int itemId, int myIndex)>;

    engine::Handle<QX::ZLUI::TouchButton> m_IconButton;
    engine::Handle<engine::SceneObject> m_MaskObject;
    engine::Handle<engine::SceneObject> m_NewMarkObject;
    engine::Handle<engine::SceneObject> m_CursorObject;
    engine::Handle<CrystalShopCost> m_CrystalShopCost;

    int ID() const { return m_Data.ID; }
    int ItemId() const { return m_Data.Item; }
    int Cost() const { return m_Data.Crystal; }
    int GetNum() const { return m_Data.GetNum; }
    int MyIndex() const { return m_MyIndex; }
    bool IsMaskShown() const { return m_MaskObject && m_MaskObject->ActiveSelf(); }
    bool IsNewMarkShown() const { return m_NewMarkObject && m_NewMarkObject->ActiveSelf(); }
    const CrystalShopDataRow& GetCrystalShopData() const { return m_Data; }
    // Exchanges left.
    int RemainNum() const;
    bool IsUnlimited() const { return m_Data.Limit > 998; }
    void SetSelect(bool on);

protected:
    void Keep(const CrystalShopDataRow& row, int myIndex, ClickFunc clickFunc, UIDialogCrystalShop* dialog);
    void SetMask(bool on);
    // Hidden when masked; else shown when the row is new. `recordNow`: a new
    // row is recorded as seen at once; otherwise its tab's marker is raised.
    void SetNewMark(bool masked, bool recordNow);
    void OnCreate() override;

    CrystalShopDataRow m_Data;
    int m_MyIndex = -1;
    engine::Handle<UIDialogCrystalShop> m_UIDialogCrystalShop;
    ClickFunc m_ClickFunc;
};

class CrystalShopStandardOne : public CrystalShopCellBase {
public:
    engine::Handle<UIGameItemIcon> m_UIGameItemIcon;
    engine::Handle<CrystalShopHasText> m_CrystalShopHasText;
    engine::Handle<CrystalShopRemainText> m_CrystalShopRemainText;

    void Setup(const CrystalShopDataRow& row, int myIndex, ClickFunc clickFunc, UIDialogCrystalShop* dialog);
    void Resetup(bool isMask);
    // The game item held; 0 without a dialog.
    int HasNum() const;
    // No exchange left of a limited row (false without a dialog).
    bool IsMask() const;
    void UpdateNumbers();
};

class CrystalShopOriginalOne : public CrystalShopCellBase {
public:
    engine::Handle<UIRoomItemIcon> m_UIRoomItemIcon;

    void Setup(const CrystalShopDataRow& row, int myIndex, ClickFunc clickFunc, UIDialogCrystalShop* dialog);
    // Takes another row with the kept index and click.
    void Change(const CrystalShopDataRow& row);
    void Resetup();
    int HasNum() const;
    bool IsHas() const;
    // The item is at its limit (the Original mask follows the item only).
    bool IsMask() const;
    // Records its row as seen when it is new.
    void Show();
    bool IsNew() const;
};

class CrystalShopPremiumOne : public CrystalShopCellBase {
public:
    engine::Handle<UIRoomItemIcon> m_UIRoomItemIcon;
    engine::Handle<CrystalShopPieceNumMaxText> m_CrystalShopPieceNumMaxText;
    engine::Handle<CrystalShopRemainText> m_CrystalShopRemainText;

    void Setup(const CrystalShopDataRow& row, int myIndex, ClickFunc clickFunc, UIDialogCrystalShop* dialog);
    void Resetup();
    int HasNum() const;
    int PieceMax() const;
    // The item is at its limit, or a limited row has no exchange left.
    bool IsMask() const;
    void UpdateNumbers();
};

// ---------------------------------------------------------------------------
// 3. Sections
// ---------------------------------------------------------------------------

template <class Cell>
class CrystalShopSection : public engine::Component {
public:
    std::vector<engine::Handle<Cell>> m_PlateTbl;
    // The cell at index; null when index < 0 or past the table.
    Cell* GetPlate(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_PlateTbl.size()) ? m_PlateTbl[index].Get() : nullptr;
    }
};

class CrystalShopStandard : public CrystalShopSection<CrystalShopStandardOne> {};
class CrystalShopPremium : public CrystalShopSection<CrystalShopPremiumOne> {};
class CrystalShopOriginalTab : public CrystalShopSection<CrystalShopOriginalOne> {};

class CrystalShopOriginal : public engine::Component {
public:
    engine::Handle<DialogTabController> m_TabController;
    std::vector<engine::Handle<engine::SceneObject>> m_NewMarkerList;
    std::vector<engine::Handle<CrystalShopOriginalTab>> m_TabTbl;

    DialogTabController* GetTabController() const { return m_TabController.Get(); }
    CrystalShopOriginalTab* GetTab(int tabIdx) const;
    void ClearAllTabNewMarker();
    // Ignores an index outside the marker list.
    void SetTabNewMarker(int tabIndex, bool on);
    bool IsTabNewMarker(int tabIndex) const;
};

// ---------------------------------------------------------------------------
// 4. Previews
// ---------------------------------------------------------------------------

class CrystalShopGameItemPreview : public engine::Component {
public:
    enum class Mode {
        None = 0,
        Normal = 1
    };
    engine::Handle<UIGameItemIcon> m_UIGameItemIcon;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NameText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NumText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_DescriptionText;
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ExchangeButtonInfo;

    void Setup(int itemId, int getNum, std::function<void(int)> exchangeFunc);
    Mode GetMode() const { return m_Mode; }
    int ItemId() const { return m_ItemId; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    Mode m_Mode = Mode::None;
    int m_ItemId = 0;
    int m_GetNum = 0;
    bool m_ExchangeClicked = false;
    std::function<void(int)> m_ExchangeFunc;
};

class CrystalShopRoomItemPreview : public engine::Component {
public:
    enum class Mode {
        None = 0,
        Normal = 1,
        OtherDialog = 2
    };
    // The item's picture (its image on this object), hidden until the
    // picture at the room row's icon address has loaded; hidden for good
    // when the address has no location or the load fails.
    engine::Handle<engine::SceneObject> m_2DImageTop;
    engine::Handle<UIRarityIconCtrl> m_UIRarityIconCtrl;
    engine::Handle<UIBlockSize> m_UIBlockSize;
    engine::Handle<DialogRoomItemName> m_DialogRoomItemName;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_TasteText;
    engine::Handle<engine::SceneObject> m_VeskMarkObject;
    QX::ZLDialog::UIDialogBase::ButtonInfo m_DetailButtonInfo;
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ExchangeButtonInfo;

    void Setup(int itemId, std::function<void(int)> exchangeFunc);
    Mode GetMode() const { return m_Mode; }
    int ItemId() const { return m_ItemId; }
    bool IsPictureShown() const { return m_2DImageTop && m_2DImageTop->ActiveSelf(); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override { m_PictureLoad.Release(); }

private:
    void OpenDetail();
    QX::ZLUI::AddressSpriteLoad m_PictureLoad;

    Mode m_Mode = Mode::None;
    int m_ItemId = 0;
    bool m_ExchangeClicked = false;
    bool m_DetailClicked = false;
    std::function<void(int)> m_ExchangeFunc;
};
