#pragma once
// "UIDialogShop": the pack shop. A scroll list of the recommended packs,
// then a strip of three tabs (room items, outfits, other items) each with a
// page of its packs; large plates, lines of up to three small plates and
// section headers. A claim checks the items' caps, counts the claim in the
// cloud and grants the pack (AddItemFromPurchaseShopId: nothing is granted
// unless the count was written), saves, presents each item with
// "UIDialogItemGet" and lays the list out again.
//
// Sections:
//   1. Plates: DialogShopLargePlate, DialogShopSmallOne,
//      DialogShopSmallPlateLine, DialogShopTabTop, DialogShopRoomIcon,
//      DialogShopHeader
//   2. UIDialogShop
//   3. Templates
//
// A plate template is registered under its pack's Address; its plate
// component (large or small) and its claim button "ButtonClaim" sit on the
// template's root. Report() hears each claim's steps (the trace of `vesk`).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "master/item_tables.h"
#include "master/room_tables.h"
#include "platform/catalogue/templates.h"
#include "platform/engine/engine.h"
#include "platform/ui/scroll_rect.h"
#include "shop/pack_shop_catalogue.h"
#include "ui/dialog_standard.h"

class UIDialogShop;
class DialogTabController;

// ---------------------------------------------------------------------------
// 1. Plates
// ---------------------------------------------------------------------------

class DialogShopLargePlate : public engine::Component {
public:
    enum class Mode {
        Normal = 0,
        Buy = 1,
        End = 2
    };
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ButtonInfo;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Message;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NameText;
    std::vector<engine::Handle<QX::ZLMess::LocalizeRichTextUI>> m_NumberTextTable;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_LimitText;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_DateText;
    engine::Handle<engine::SceneObject> m_ItemNewIconTop;

    void Setup(const DialogMenuShopCollectData::Info& info, UIDialogShop* dialog, bool isNewSave);
    bool IsNewIcon() const;
    void SaveIsNewIcon();
    void SetLimit();
    // Claims left; 0 without a dialog.
    int RemainNum() const;
    const DialogMenuShopCollectData::Info& GetInfo() const { return m_Info; }
    Mode GetMode() const { return m_Mode; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Mode m_Mode = Mode::Normal;
    DialogMenuShopCollectData::Info m_Info;
    engine::Handle<UIDialogShop> m_DialogShop;
    bool m_Clicked = false;
    bool m_NoticeOpen = false;
};

class DialogShopSmallOne : public engine::Component {
public:
    enum class Mode {
        Normal = 0,
        Buy = 1,
        End = 2
    };
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ButtonInfo;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NumberText;
    engine::Handle<engine::SceneObject> m_ItemNewIconTop;

    void Setup(const DialogMenuShopCollectData::Info& info, UIDialogShop* dialog, bool isNewSave);
    bool IsNewIcon() const;
    // A small free pack is never recorded as seen here.
    void SaveIsNewIcon();
    const DialogMenuShopCollectData::Info& GetInfo() const { return m_Info; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Mode m_Mode = Mode::Normal;
    DialogMenuShopCollectData::Info m_Info;
    engine::Handle<UIDialogShop> m_DialogShop;
    bool m_Clicked = false;
};

class DialogShopSmallPlateLine : public engine::Component {
public:
    static constexpr int PlateMax = 3;
    std::vector<engine::Handle<engine::SceneObject>> m_PlateTopTbl;

    void Setup(const DialogMenuShopCollectData::Info& info, UIDialogShop* dialog, bool isNewSave);
    void AddPlate(const DialogMenuShopCollectData::Info& info, bool isNewSave);
    bool ExistFreeArea() const { return m_DialogShopSmallOneList.size() < static_cast<size_t>(PlateMax); }
    bool IsNewIcon() const;
    void SaveIsNewIcon();
    const std::vector<engine::Handle<DialogShopSmallOne>>& Plates() const { return m_DialogShopSmallOneList; }

private:
    void InstantiatePlate(const DialogMenuShopCollectData::Info& info, bool isNewSave);
    std::vector<engine::Handle<DialogShopSmallOne>> m_DialogShopSmallOneList;
    engine::Handle<UIDialogShop> m_DialogShop;
};

class DialogShopTabTop : public engine::Component {
public:
    engine::Handle<DialogTabController> m_DialogTabController;
    std::vector<engine::Handle<engine::SceneObject>> m_NewMarkerList;
    void SetTabNewMarker(int tabIndex, bool on);
    bool IsTabNewMarker(int tabIndex) const;
};

// A button inside a large plate's template that explains its pack: a click
// opens m_DialogName with the title "ShopDesc_HEADER" and the text
// m_LabelPreFixName followed by the pack id.
class DialogShopDescriptionButton : public engine::Component {
public:
    std::string m_DialogName = "UIDialogTrellNormalOK";
    std::string m_LabelPreFixName = "ShopDesc_";
    engine::Handle<DialogShopLargePlate> m_DialogShopLargePlate;
    int m_Id = 0;
    std::string m_LabelName;

protected:
    // Listens to the touch button on its own object; finds its plate above
    // it when none is set.
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnClick(engine::SceneObject*, const engine::ui::PointerEventData*);
    engine::Handle<QX::ZLUI::TouchButton> m_TouchButton;
};

// A room item's picture inside a plate's template: a click opens the room
// item's detail (a piece id shows its room item), with the values the
// crystal shop's room preview gives it; an id without a room row opens
// nothing.
class DialogShopRoomIcon : public engine::Component {
public:
    int m_ItemId = 0; // set in the template
    const PieceItemDataRow* m_PieceItemData = nullptr;
    const RoomItemDataRow* m_RoomItemData = nullptr;

protected:
    // Listens to the touch button on its own object.
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnClick(engine::SceneObject*, const engine::ui::PointerEventData*);
    engine::Handle<QX::ZLUI::TouchButton> m_TouchButton;
};

class DialogShopHeader : public engine::Component {
public:
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_Message;
    void Setup(const DialogMenuShopCollectData::Info& info, UIDialogShop* dialog);
};

// ---------------------------------------------------------------------------
// 2. UIDialogShop
// ---------------------------------------------------------------------------

class UIDialogShop : public QX::ZLDialog::UIDialogNormalOK {
public:
    enum class SelectMode {
        None = 0,
        Normal = 1,
        PreLoad1 = 2,
        PreLoad2 = 3,
        PreLoad3 = 4,
        Sending = 5,
        ShowDialog = 6,
        End = 7
    };
    using Info = DialogMenuShopCollectData::Info;

    static std::function<void(const std::string&)> Report;

    // ---- set on the template ------------------------------------------------------------
    engine::Handle<engine::SceneObject> m_ScrollView;
    // The content hangs from the top of the scroll window (anchors and pivot
    // at its top); its plates are placed down from its top.
    engine::Handle<engine::SceneObject> m_Content;
    engine::Handle<engine::ui::ScrollRect> m_ScrollRect;
    std::string m_HeaderPlateTemplate = "DialogShopHeader";
    std::string m_SmallPlateLineTemplate = "DialogShopSmallPlateLine";
    std::string m_TabTemplate = "DialogShopTabTop";
    std::string m_TabContentTemplate = "DialogShopTabContent";
    std::string m_NothingInTabTemplate = "DialogShopNothingInTab";
    ButtonInfo m_ButtonInfoLegal;
    std::vector<std::string> m_AddTemplates;
    // What this dialog registered, to remove again.
    std::vector<std::string> m_RegisteredTemplates;
    // Height of the scroll view and the space between plates, in content units.
    float m_ScrollViewHeight = 500.0f;
    float m_Spacing = 10.0f;

    // Packs never laid out (a setting beside the ignore list).
    static std::vector<int>& ForeignOnly();

    int FirstSelectId = -1;
    int FirstSelectTab = -1;

    // ---- the new marks ------------------------------------------------------------------
    static bool CheckIsNewIcon() { return PackShopSeen::CheckIsNewIcon(); }
    static bool IsNewIcon(int id) { return PackShopSeen::IsNewIcon(id); }
    static void SaveIsNewIcon(int id) { PackShopSeen::SaveIsNewIcon(id); }
    static int GetRemainNum(int id);

    void SetParams(std::shared_ptr<DialogParams> params) override;
    void Show() override;
    SelectMode GetSelectMode() const { return m_SelectMode; }
    // The tab shown, 0..2; -1 before the layout.
    int CurrentTab() const;
    DialogShopTabTop* TabTop() const { return m_DialogShopTabTop.Get(); }
    // The content position the layout chose (y: down from the top).
    float FirstScrollY() const { return m_FirstScrollPos; }
    // The packs laid out in the recommended area and in each tab, in order.
    std::vector<int> RecommendPacks() const;
    std::vector<int> TabPacks(int tabIdx) const;
    // The large plate or small plate of a pack on the tab page `tabIdx`
    // (-1: the recommended area); null when none.
    engine::SceneObject* FindPlate(int packId, int tabIdx) const;

    // Claims a pack; the plates call it when their claim button is pressed.
    void Buy(const Info& info, DialogShopLargePlate* large, DialogShopSmallOne* small);
    bool IsExistButtons(const Info& info) const;
    // (an item at its cap, the counts held before)
    std::pair<bool, std::vector<int>> CheckHasLimitNum(const Info& info) const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void FirstUpdateSelect() override;
    void UpdateSelect() override;

private:
    struct LayoutResult {
        int index = -1;
        float centre = -1.0f;
        float height = 0.0f;
        bool anyNew = false;
    };
    void AllExistShopButtons();
    void PreLoadShopButtons();
    void CreateShopButtons();
    LayoutResult CreateShopButtonCore(const std::vector<Info>& list, float height, engine::SceneObject& parent,
                                      bool isNewSave);
    void OnChangeTab(int tabIdx);
    // The content as tall as what the tab shows (at least the window), its
    // position kept inside the list.
    void FitContent(int tabIdx);
    void CallItemGetDialog(size_t idx, const Info& info, std::vector<int> preNumList, std::function<void()> endFunc);
    void RecreateShopButtons();
    void ReleaseHandles();
    void BackToNormal();
    void Say(const std::string& line) const;

    SelectMode m_SelectMode = SelectMode::None;
    engine::Handle<DialogMenuShopCollectData> m_ShopCollectData;
    engine::Handle<engine::SceneObject> m_TabObject;
    engine::Handle<DialogShopTabTop> m_DialogShopTabTop;
    std::vector<std::string> m_ExistShopButtonAddress;
    std::map<std::string, engine::catalogue::TemplateHandle> m_LoadHandles;
    std::map<std::string, std::string> m_ShopButtonObjectDict;
    std::vector<Info> m_RecommendInfoList;
    std::vector<Info> m_RoomItemTabInfoList;
    std::vector<Info> m_ClothItemTabInfoList;
    std::vector<Info> m_OtherItemTabInfoList;
    std::vector<engine::Handle<engine::SceneObject>> m_TabPages;
    // Where each tab's page ends, down from the content's top (its last
    // spacing included).
    std::vector<float> m_TabPageEnds;
    // Where the list ends without a tab page (past the strip).
    float m_ListEnd = 0.0f;
    std::vector<engine::Handle<engine::SceneObject>> m_RecommendPlates;
    float m_FirstScrollPos = 0.0f;
    bool m_LegalClicked = false;
};

// ---------------------------------------------------------------------------
// 3. Templates
// ---------------------------------------------------------------------------

// A pack's plate template at `address`: a large plate (name, eight counts,
// claims left, end date, new mark) or a small one (first count, new mark),
// each with "ButtonClaim"; a large plate carries a picture
// "RoomIcon<n>" (a DialogShopRoomIcon) for each of `roomItems`.
void RegisterPackPlateTemplate(engine::Engine& eng, const std::string& address, bool large,
                               const std::vector<int>& roomItems = {});
// "UIDialogShop", the header, line, tab strip, tab page and empty-tab
// templates, and a plate for every pack of the loaded pack table whose
// address names no template yet.
void RegisterPackShopTemplates(engine::Engine& eng, bool keepRegistered = false);
