#pragma once
// The room item catalogue dialogs.
//
// The add-items dialog of the room's edit mode ("UIDialogRoomAddItems"):
// eight category tabs ("Tab/DialogTab8/UIDialogButton1" .. "8"), each a page
// "DialogRoomAddItemScroll(Clone)/Viewport/Content" with one icon
// "RoomItem_<id>" per owned, complete room item of the tab's list category,
// sorted by one of four keys up or down (the two sort buttons
// "Frame/Layout/UIDialogButton_SortType" and "UIDialogButton_SortDir"); a
// tapped icon selects the item, shows it in the preview panel ("Preview")
// and "Frame/Layout/UIDialogButton_Place" decides with it (disabled for an
// item placed in another room). OK closes without a choice. The decision
// reaches the caller's place callback (-1 for none), or its select callback
// for an item that stands in the room shown now, before the closed callback.
// The preview's detail button opens the item's detail dialog.
//
// The all-items dialog of the room screen ("UIDialogRoomAllItems"): the
// same dialog to browse, with an upper tab row ("Tab/DialogTab3/
// UIDialogButton1" .. "3") that splits the collection into completed, not
// completed and not yet owned items; the place button is hidden. Each upper
// tab remembers the category tab last used under it; the piece sort is
// offered under the two owned tabs only. A not-owned item shows greyed, in
// the list and in the preview, and has no detail.
//
// Sections:
//   1. The preview panel
//   2. The add-items dialog
//   3. The all-items dialog
//
// Tab pages are built once per dialog (per upper tab in the all-items
// form) and sorted in place by moving their icons. Main thread only.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/catalogue/catalogue.h"
#include "platform/engine/task.h"
#include "room/room_framework.h"
#include "room/room_item_list_sort.h"
#include "ui/dialog_standard.h"
#include "ui/dialog_tab_controller.h"
#include "ui/room_item_collect_data.h"
#include "ui/touch_button.h"

class UIRoomItemIcon;

// ---- 1. The preview panel ------------------------------------------------------------------

class DialogRoomItemPreview : public engine::Component {
public:
    using Info = DialogRoomItemCollectData::Info;
    using State = QX::ZLUI::TouchButtonAction::State;

    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_NameTop;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_TasteText;
    engine::Handle<engine::SceneObject> m_GrayMaskObject;
    engine::Handle<engine::SceneObject> m_VeskMarkObject;
    engine::Handle<QX::ZLUI::TouchButton> m_ButtonDetail;

    void SetFunctions(std::function<void(const Info&)> detail) { m_DetailFunc = std::move(detail); }
    // Shows the item (its name, taste and the artist's mark).
    void Setup(const Info& info, bool hasItem, int nowFloor, int itemFloor, bool forceNonPlace);
    void SetGrayMask(bool on);
    void SetDetailButtonState(State state);
    bool IsGrayMaskShown() const { return m_GrayMaskObject && m_GrayMaskObject->ActiveSelf(); }
    State DetailButtonState() const { return m_DetailState; }
    const Info& GetInfo() const { return m_Info; }
    bool HasItem() const { return m_HasItem; }

protected:
    void OnStart() override;

private:
    std::function<void(const Info&)> m_DetailFunc;
    Info m_Info;
    bool m_HasItem = false;
    int m_NowFloor = 0;
    int m_ItemFloor = 0;
    State m_DetailState = State::Idle;
};

// ---- 2. The add-items dialog ---------------------------------------------------------------

class UIDialogRoomAddItems : public QX::ZLDialog::UIDialogNormalOK {
public:
    using FloorInfo = RoomFramework::FloorInfo;
    using Info = DialogRoomItemCollectData::Info;
    using ItemSort = RoomItemListSort;
    struct DialogParamsExtra {
        int m_NowFloor = 1;
        std::function<void(int)> m_PlaceFunc;
        std::function<void(int)> m_SelectFunc;
        std::vector<FloorInfo> m_FloorInfoList;
        int m_FirstSelectIndex = 0;
    };
    enum class ProcMode {
        AddItems = 0,
        AllItems = 1
    };
    enum class SelectMode {
        None = 0,
        Normal = 1,
        ShowDialog = 2,
        End = 3
    };
    // Which items a tab lists: every owned item, the owned complete ones,
    // the owned incomplete ones, or the items not owned.
    enum class TabThreePattern {
        Gotton = 0,
        Completed = 1,
        NotCompleted = 2,
        NotGotton = 3
    };
    struct TabInfo {
        int m_TabIndex = 0;
        int m_SubCategory = 0;
        std::vector<Info> m_InfoList;
        int m_SelectIndex = -1;
        int m_SelectId = -1;
        ItemSort m_ItemSort = ItemSort::None;
    };

    static constexpr const char* TemplateName = "UIDialogRoomAddItems";
    static constexpr const char* PageTemplateName = "DialogRoomAddItemScroll";
    static constexpr const char* SetButtonLabel = "UI_OUTGAME_ROOM_ITEM_SET_BUTTON";
    static constexpr const char* SelectButtonLabel = "UI_OUTGAME_ROOM_ITEM_SELECT_BUTTON";
    static constexpr const char* DetailTemplateName = "UIDialogRoomItemDetail";
    // The list category of each tab: floor, desk, rug, desktop, ceiling,
    // wall, wall panel, room design.
    static constexpr int TabSubCategories[8] = {5, 7, 8, 6, 2, 3, 4, 1};
    // The sort buttons' labels by kind (rarity, date, name, piece) and by
    // direction.
    static constexpr const char* SortLabels[4] = {
        "UI_OUTGAME_ROOM_ITEM_LIST_SORT_RARE", "UI_OUTGAME_ROOM_ITEM_LIST_SORT_GET",
        "UI_OUTGAME_ROOM_ITEM_LIST_SORT_NAME", "UI_OUTGAME_ROOM_ITEM_LIST_SORT_PIECE"};
    static constexpr const char* SortAscendingLabel = "UI_OUTGAME_ROOM_ITEM_LIST_SORT_ASCENDING";
    static constexpr const char* SortDescendingLabel = "UI_OUTGAME_ROOM_ITEM_LIST_SORT_DESCENDING";

    // ---- parts and settings of the template ----------------------------------------------
    engine::Handle<DialogTabController> m_DialogTabController;
    engine::Handle<QX::ZLUI::TouchButton> m_ButtonPlace;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ButtonPlaceText;
    engine::Handle<QX::ZLUI::TouchButton> m_ButtonSortType;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_SortTypeText;
    engine::Handle<QX::ZLUI::TouchButton> m_ButtonSortDir;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_SortDirText;
    engine::Handle<engine::SceneObject> m_NothingInTabObject;
    engine::Handle<DialogRoomItemPreview> m_Preview;
    bool m_UsePieceWhenSort = false;
    ItemSort m_DefaultItemSort = ItemSort::DateDescending;
    ProcMode m_ProcMode = ProcMode::AddItems;
    TabThreePattern m_TabThreePattern = TabThreePattern::Completed;

    void SetParamsExtra(std::shared_ptr<DialogParamsExtra> extra);
    // The room the item stands in, 0 when it is placed nowhere.
    int GetFloor(int itemId) const;
    virtual void SelectTab(int index);
    // Builds a tab's page the first time (its list by `pattern`, sorted by
    // the default sort); later it re-selects and re-sorts what it holds.
    void CreateTabContents(int index, TabThreePattern pattern);
    void OnItemClick(const Info& info, int index);
    // The icon of `itemId` in the open tab, as its tap would.
    void OnItemClick(int itemId);
    void OnSortTypeButton();
    void OnSortDirButton();
    // Sorts the open tab's icons in place.
    void ApplySort(ItemSort sort);

    int SelectedItemId() const { return m_SelectedId; }
    // Whether the place button decides now, and as a select.
    bool PlaceEnabled() const { return m_PlaceEnabled; }
    bool PlaceIsSelect() const { return m_IsSelectType; }
    int CurrentTab() const { return m_DialogTabController ? m_DialogTabController->SelectIndex() : -1; }
    ItemSort CurrentSort() const;
    // The open tab's item ids in the order shown.
    std::vector<int> ShownItemIds() const;
    SelectMode GetSelectMode() const { return m_SelectMode; }
    // Whether an owned item is complete (low rarities once owned, the others
    // at their pieces of one completion).
    static bool IsComplete(int itemId);
    // The catalogue knows the icon address (the lookups started with the
    // dialog; an address whose lookup has not answered yet is not known).
    bool IsExistIcon(const std::string& address) const { return m_ExistIconAddressHash.count(address) != 0; }
    bool IsIconLookupDone() const { return m_CompletedExist == 0; }

protected:
    void OnStart() override;
    void OnDestroy() override;
    void FirstUpdateSelect() override;
    void UpdateSelect() override;
    void UpdateDecideAnim() override;
    // The item the place request decides with (-1: none).
    virtual int MakeDecideItemId() const;
    // Forgets every tab's list and selection.
    void ClearTabInfos();

    std::array<TabInfo, 8> m_TabInfoList{};
    SelectMode m_SelectMode = SelectMode::None;

private:
    engine::SceneObject* PageContent(int index) const;
    std::vector<UIRoomItemIcon*> PageIcons(int index) const;
    std::vector<Info> BuildList(int subCategory, TabThreePattern pattern) const;
    void UpdateSortButtons(ItemSort sort);
    void SetPlaceDisabled();
    void OpenDetail();
    engine::Task<void> LookUpIcon(std::string address);

    std::shared_ptr<DialogParamsExtra> m_DialogParamsExtra;
    std::map<int, int> m_FloorInfoDict;
    std::set<std::string> m_ExistIconAddressHash;
    int m_CompletedExist = 0;
    std::vector<engine::catalogue::LocationListHandle> m_ExistHandles;
    int m_SelectedId = -1;
    bool m_PlaceEnabled = false;
    bool m_IsSelectType = false;
    bool m_RequestPlace = false;
    bool m_RequestDetail = false;
    bool m_RequestSortType = false;
    bool m_RequestSortDir = false;
    int m_ResultItemId = -1;
    bool m_ResultIsSelectType = false;
};

// ---- 3. The all-items dialog ---------------------------------------------------------------

class UIDialogRoomAllItems : public UIDialogRoomAddItems {
public:
    static constexpr const char* TemplateName = "UIDialogRoomAllItems";
    struct TabThreeInfo {
        int m_TabIndex = 0;
        TabThreePattern m_TabThreePattern = TabThreePattern::Completed;
        // The category tab last used under this upper tab.
        int m_SelectTab8Index = 0;
        bool m_UsePieceWhenSort = false;
    };

    engine::Handle<DialogTabController> m_DialogTabThreeController;
    std::vector<TabThreeInfo> m_TabThreeInfoList = {{0, TabThreePattern::Completed, 0, true},
                                                    {1, TabThreePattern::NotCompleted, 0, true},
                                                    {2, TabThreePattern::NotGotton, 0, false}};

    void SelectTabThree(int index);
    void SelectTab(int index) override;
    int CurrentTabThree() const { return m_PreTabThreeSelectIndex; }

    // A line for the trace each time a tab opens ("room: all items: not
    // owned, tab 1: 106000104 106000105"); null: none.
    static inline std::function<void(const std::string&)> Report;

protected:
    void OnStart() override;
    void FirstUpdateSelect() override;
    int MakeDecideItemId() const override;

private:
    int m_PreTabThreeSelectIndex = -1;
};

namespace engine {
class Engine;
}
// The two dialogs and their tab page.
void RegisterRoomAddItemsTemplates(engine::Engine& eng);
