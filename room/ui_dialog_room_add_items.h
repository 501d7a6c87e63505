#pragma once
// The add-items dialog of the room's edit mode ("UIDialogRoomAddItems"):
// eight category tabs ("Tab/DialogTab8/UIDialogButton1" .. "8"), each a page
// "DialogRoomAddItemScroll(Clone)/Viewport/Content" with one icon
// "RoomItem_<id>" per owned, complete room item of the tab's list category;
// a tapped icon selects the item and "Frame/Layout/UIDialogButton_Place"
// decides with it (disabled for an item placed in another room). OK closes
// without a choice. The decision reaches the caller's place callback (-1
// for none), or its select callback for an item that stands in the room
// shown now, before the closed callback.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "room/room_framework.h"
#include "ui/dialog_standard.h"
#include "ui/dialog_tab_controller.h"
#include "ui/touch_button.h"

class UIDialogRoomAddItems : public QX::ZLDialog::UIDialogNormalOK {
public:
    using FloorInfo = RoomFramework::FloorInfo;
    struct DialogParamsExtra {
        int m_NowFloor = 1;
        std::function<void(int)> m_PlaceFunc;
        std::function<void(int)> m_SelectFunc;
        std::vector<FloorInfo> m_FloorInfoList;
        int m_FirstSelectIndex = 0;
    };

    static constexpr const char* TemplateName = "UIDialogRoomAddItems";
    static constexpr const char* PageTemplateName = "DialogRoomAddItemScroll";
    static constexpr const char* SetButtonLabel = "UI_OUTGAME_ROOM_ITEM_SET_BUTTON";
    static constexpr const char* SelectButtonLabel = "UI_OUTGAME_ROOM_ITEM_SELECT_BUTTON";
    // The list category of each tab: floor, desk, rug, desktop, ceiling,
    // wall, wall panel, room design.
    static constexpr int TabSubCategories[8] = {5, 7, 8, 6, 2, 3, 4, 1};

    engine::Handle<DialogTabController> m_DialogTabController;
    engine::Handle<QX::ZLUI::TouchButton> m_ButtonPlace;
    engine::Handle<QX::ZLMess::LocalizeRichTextUI> m_ButtonPlaceText;

    void SetParamsExtra(std::shared_ptr<DialogParamsExtra> extra);
    // The room the item stands in, 0 when it is placed nowhere.
    int GetFloor(int itemId) const;
    void SelectTab(int index);
    void OnItemClick(int itemId);
    int SelectedItemId() const { return m_SelectedId; }
    // Whether the place button decides now, and as a select.
    bool PlaceEnabled() const { return m_PlaceEnabled; }
    bool PlaceIsSelect() const { return m_IsSelectType; }
    // Whether an owned item is complete (low rarities once owned, the others
    // at their pieces of one completion).
    static bool IsComplete(int itemId);

protected:
    void OnStart() override;
    void FirstUpdateSelect() override;
    void UpdateSelect() override;
    void UpdateDecideAnim() override;

private:
    std::shared_ptr<DialogParamsExtra> m_DialogParamsExtra;
    std::map<int, int> m_FloorInfoDict;
    int m_SelectedId = -1;
    bool m_PlaceEnabled = false;
    bool m_IsSelectType = false;
    bool m_RequestPlace = false;
    int m_ResultItemId = -1;
    bool m_ResultIsSelectType = false;
};

namespace engine {
class Engine;
}
// The dialog and its tab page.
void RegisterRoomAddItemsTemplates(engine::Engine& eng);
