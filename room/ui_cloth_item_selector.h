#pragma once
// The outfit carousel of the outfit scene: one slot per outfit on a
// horizontal strip, a name line, a main button and a back button, framed by
// a two-part curtain that closes while the artist changes and opens again on
// the new outfit.
//
// Sections:
//   1. UIClothItemSelectorOne: one slot
//   2. UIClothItemSelector: the carousel
//
// The main button wears an owned outfit (a cloud write of the worn outfit)
// or opens the pack shop on the pack that offers it; the back button leaves,
// asking first when the outfit shown is not the one worn. The carousel's
// mode machine (Mode) runs one step per frame; curtain timers run on
// unscaled time. Main thread only; the cloud write answers on it.
//
// Typical use (the outfit scene):
//   selector->Setup(ids, onSelected, onExit, onChanged, onOpened, wornIndex);
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "ui/dialog_base.h"
#include "ui/localize_text.h"
#include "ui/ui_cloth_item_icon.h"

// ---------------------------------------------------------------------------
// 1. UIClothItemSelectorOne
// ---------------------------------------------------------------------------

class UIClothItemSelectorOne : public engine::Component {
public:
    using ClickFunc = std::function<void(int id, int index)>;

    // ---- set on the template ---------------------------------------------------------
    engine::Handle<QX::ZLUI::TouchButton> m_Button;
    engine::Handle<engine::ui::Image> m_Image;
    engine::Handle<engine::SceneObject> m_EquipMark;
    engine::Handle<engine::SceneObject> m_SelectCursor;
    engine::Handle<engine::SceneObject> m_GrayMask;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_LowerText;

    // Stores the slot's outfit and shows it: owned, worn, and where it is
    // obtained (1 the pack shop, 2 a special way) for one not owned.
    void Setup(int itemId, int index, ClickFunc click);
    void SetEquip(bool on);
    void SetSelect(bool on);
    void SetTouchable(bool on);
    void SetGrayMask(bool on);
    void SetMessageHave();
    void SetMessageProducts();
    void SetMessageSpecial();
    void SetMessageNotVisible();

    int MyIndex() const { return m_MyIndex; }
    int ItemId() const { return m_ItemId; }
    bool IsEquip() const { return m_Equip; }
    bool IsSelect() const { return m_Select; }
    // The badge shown now: "", "products" or "special".
    const std::string& Badge() const { return m_Badge; }

protected:
    void OnUpdate() override;

private:
    int m_MyIndex = -1;
    int m_ItemId = 0;
    bool m_HasRow = false;
    bool m_Equip = false;
    bool m_Select = false;
    bool m_Touchable = true;
    std::string m_Badge;
    ClickFunc m_Func;
};

// ---------------------------------------------------------------------------
// 2. UIClothItemSelector
// ---------------------------------------------------------------------------

class UIClothItemSelector : public engine::Component {
public:
    // Where an outfit is obtained (0 default, 1 pack shop, 2 special).
    static int GetLocation(int id) { return ClothItemLocation::GetLocation(id); }
    enum class Mode {
        None = 0,
        FirstPreset1 = 1,
        FirstPreset2 = 2,
        CreateIcons = 3,
        Normal = 4,
        WaitSetup = 5,
        WaitSelect = 6,
        WaitToOpen = 7,
        Open = 8,
        Close = 9,
        OtherDialog = 10,
        End = 11
    };
    enum class MainButtonMode {
        Unknown = 0,
        NowWare = 1,
        Have = 2,
        Shop = 3,
        Other = 4
    };
    using Callback = std::function<void(int)>;

    static constexpr const char* AnimStateNameOpened = "Opened";
    static constexpr const char* AnimStateNameClosed = "Closed";
    static constexpr const char* AnimParamNameIsOpen = "IsOpen";

    // ---- set on the template ---------------------------------------------------------
    engine::Handle<engine::SceneObject> m_ScrollTop;
    engine::Handle<engine::ui::ScrollRect> m_ScrollRect;
    std::string m_IconTemplate;
    engine::Handle<engine::SceneObject> m_RightPoint;
    float m_ScorllSizeMargin = 0.0f;
    float m_WaitSelectSec = 0.2f;
    std::vector<engine::Handle<engine::SceneObject>> m_FirstNotVisibleObjects;
    std::vector<engine::Handle<engine::ui::RectTransform>> m_StretchRectTransTbl;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NameText;
    engine::Handle<engine::Animator> m_FadeTopAnim;
    engine::Handle<engine::Animator> m_FadeBottomAnim;
    engine::Handle<engine::SceneObject> m_AnyTouchMask;
    // Seconds between the curtain closed and its reopening (unscaled).
    float m_ChangeSec = 1.0f;
    // Seconds after the reopening starts when the opened callback is due at the latest.
    float m_OpenEndSec = 0.3f;
    QX::ZLDialog::UIDialogBase::ButtonInfo m_MainButtonInfo;
    QX::ZLDialog::UIDialogBase::ButtonInfo m_BackButtonInfo;
    std::string m_OpenCue = "Menu_SE_ChangeClothes_Curtain_Open";
    std::string m_OpenSheet = "Out_Room_SE";
    std::string m_CloseCue = "Menu_SE_ChangeClothes_Curtain_Close";
    std::string m_CloseSheet = "Out_Room_SE";
    std::string m_ChangeCue = "Menu_SE_ChangeClothes";
    std::string m_ChangeSheet = "Out_Room_SE";
    std::string m_OpenEndCue = "Menu_SE_ChangeClothes_Preview";
    std::string m_OpenEndSheet = "Out_Room_SE";
    std::string m_OpenEndVoiceCue = "Voice_Vesk_Cloth_Change";
    std::string m_OpenEndVoiceSheet = "JA_Voice_Vesk_Cloth_Change";
    float m_OpenEndVoiceDelay = 0.3f;

    // Stores the list and callbacks; the carousel then lays itself out and
    // makes its slots. `firstSelectIndex` is the worn outfit's place (-1: none).
    void Setup(std::vector<int> itemList, Callback selected, Callback exit, Callback changed, Callback opened,
               int firstSelectIndex);
    // Only in Normal: scrolls to `index` and runs the select delay again.
    bool SetScrollIndex(int index);
    // The cursor to `index` (-1 for none); an index beyond the slots is ignored.
    void SetSelect(int index);
    void SetGrayMask(int index, bool on);
    void SetTouchable(int index, bool on);
    void SetAllGrayMask(bool on);
    void SetAllTouchable(bool on);
    void SetGrayMaskWithoutSelect(bool on);
    void SetAnimOpen();
    void SetAnimClose();
    UIClothItemSelectorOne* GetUIClothItemSelectorOne(int index) const;
    bool IsOnSale(int id) const;
    static bool ContainClothID(const std::vector<int>& ids, int id);
    // The strip's x for `index` (see the layout rule in the source).
    float ScrollXFor(int index) const;

    // ---- state, for the scene, the trace and tests --------------------------------------
    Mode GetMode() const { return m_Mode; }
    MainButtonMode GetMainButtonMode() const { return m_MainButtonMode; }
    int SelectIndex() const { return m_SelectIndex; }
    int WareIndex() const { return m_WareIndex; }
    int ClothSelectId() const { return m_ClothSelectId; }
    const std::vector<int>& ItemList() const { return m_ItemList; }
    const std::vector<engine::Handle<UIClothItemSelectorOne>>& IconList() const { return m_IconList; }
    const std::map<int, int>& OnShopDict() const { return m_OnShopDict; }
    // Layout values: one slot's width, the strip's width, the scroll limit.
    float OneWidth() const { return m_OneSize.x; }
    float ScrollWidth() const { return m_ScrollSize.x; }

    // Told each step the carousel takes; the trace sets it.
    static inline std::function<void(const std::string&)> Report;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void PreCheckOnShop();
    void UpdateSelect(int id);
    void CreateIcons();
    void SetScrollPosition(int index);
    void UpdateCursors();
    void OnClickSlot(int id, int index);
    void ChangeCelectClothProc();
    void CallShop();
    void Exit();
    void SetCurtain(bool open);
    bool CurtainIn(const char* state) const;
    static void PlayMenu(const std::string& cue, const std::string& sheet);
    static void Say(const std::string& line);

    Mode m_Mode = Mode::None;
    std::vector<int> m_ItemList;
    std::vector<engine::Handle<UIClothItemSelectorOne>> m_IconList;
    engine::Vector2 m_RightPointPos;
    engine::Vector2 m_ScrollSize;
    bool m_IsOneSize = false;
    engine::Vector2 m_OneSize;
    float m_ScrollLimitX = 0.0f;
    int m_SelectIndex = -1;
    int m_OrgClothId = -1;
    int m_ClothSelectId = -1;
    int m_FirstSelectIndex = -1;
    float m_WaitSelectTime = 0.0f;
    int m_WareIndex = -1;
    float m_ChangeTimer = 0.0f;
    float m_OpenEndTimer = 0.0f;
    bool m_IsSendOpenEnd = false;
    bool m_IsSetup = false;
    Callback m_SelectFunc;
    Callback m_ExitFunc;
    Callback m_ChangedFunc;
    Callback m_OpenEndFunc;
    std::map<int, int> m_OnShopDict;
    MainButtonMode m_MainButtonMode = MainButtonMode::Unknown;
    engine::Vector2 m_DelayScrollPox;
};
