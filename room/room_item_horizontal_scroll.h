#pragma once
// The edit mode's item strip: one icon per item placed in the current view,
// on a horizontal scroll view with a step arrow on each side. A click on an
// icon plays its click and reports the item id to the room screen; the
// screen moves the cursor to the icon of the item selected in the room.
//
// Sections:
//   1. UIVeskItemIcon: the artist's own icon
//   2. RoomItemHorizontalScrollOne: one row (a room item's icon, or the
//      artist's for an id of 0 or less)
//   3. RoomItemHorizontalScroll: the strip and its build by mode
//   4. Templates
//
// The strip builds itself over several frames, one mode step a frame:
// None -> FirstPreset1 (the width marker under the strip root) ->
// FirstPreset2 (the scroll view's width from the marker) -> CreateIcons (the
// rows, the scroll limit, the first row centred) -> WaitSelect (the content
// held still for m_WaitSelectSec, the view hidden) -> Normal (shown, arrows
// step the content). A rebuild (Resetup) goes through CreateIcons again and
// a jump (SetScrollIndex) through WaitSelect; both are taken only in Normal,
// so the caller retries until then. Set up once per scene; later lists are
// rebuilds.
//
// Rows are laid out from the content's left edge, each the size of the first
// room-item row ever made; the content's x is the scroll position (0 at the
// left end, -m_ScrollLimitX at the right). Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/scroll_rect.h"
#include "ui/dialog_base.h"
#include "ui/touch_button.h"
#include "ui/ui_room_item_icon.h"

namespace engine {
class Engine;
}

// ---- 1. UIVeskItemIcon -------------------------------------------------------------------

class UIVeskItemIcon : public engine::Component {
public:
    enum class Mode {
        None = 0,
        Normal = 1,
        Click = 2,
        End = 3
    };
    using ClickFunc = std::function<void(const UIRoomItemIcon::Data&, int index)>;
    static constexpr const char* AnimStateNameIdle = "Idle";
    static constexpr const char* AnimStateNameClick = "Click";

    engine::Handle<engine::SceneObject> m_VeskCursorObject;
    engine::Handle<engine::SceneObject> m_GrayItemMaskObject;
    QX::ZLDialog::UIDialogBase::ButtonInfo m_ButtonInfo;

    // Mask off, cursor off, mode Normal.
    void Setup(int index, ClickFunc clickFunc);
    void SetGrayMask(bool on);
    void SetSelect(bool on);
    void SetTouchable(bool on);

    Mode GetMode() const { return m_Mode; }
    bool IsSelect() const { return m_IsSelect; }
    bool IsGrayMask() const { return m_IsGrayMask; }
    bool IsTouchable() const { return m_IsTouchable; }
    int MyIndex() const { return m_MyIndex; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    int m_MyIndex = -1;
    int m_ItemId = -1;
    ClickFunc m_ClickFunc;
    Mode m_Mode = Mode::None;
    bool m_IsSelect = false;
    bool m_IsGrayMask = false;
    bool m_IsTouchable = true;
};

// ---- 2. RoomItemHorizontalScrollOne -------------------------------------------------------

class RoomItemHorizontalScrollOne : public engine::Component {
public:
    using ClickFunc = std::function<void(const UIRoomItemIcon::Data&, int index)>;

    // Set on the template: a room-item row has the icon, the artist's row
    // its own icon.
    engine::Handle<UIRoomItemIcon> m_UIRoomItemIcon;
    engine::Handle<UIVeskItemIcon> m_UIVeskItemIcon;

    // An id of 0 or less: the artist's icon. Otherwise the master row and the
    // pieces held (0 when not owned) on the room item's icon, owned, placed
    // nowhere, without the piece meter.
    void Setup(int itemId, int index, ClickFunc func);
    void SetSelect(bool on);
    void SetGrayMask(bool on);
    void SetTouchable(bool on);

    int ItemId() const { return m_ItemId; }
    int MyIndex() const { return m_MyIndex; }
    int NowPiece() const { return m_NowPiece; }
    bool IsSelect() const;
    bool IsGrayMask() const;
    bool IsTouchable() const;

private:
    int m_MyIndex = -1;
    int m_ItemId = 0;
    const RoomItemDataRow* m_RoomItemData = nullptr;
    int m_NowPiece = 0;
    ClickFunc m_Func;
};

// ---- 3. RoomItemHorizontalScroll ------------------------------------------------------------

class RoomItemHorizontalScroll : public engine::Component {
public:
    enum class Mode {
        None = 0,
        FirstPreset1 = 1,
        FirstPreset2 = 2,
        CreateIcons = 3,
        Normal = 4,
        WaitSelect = 5,
        End = 6
    };
    using SelectFunc = std::function<void(int itemId)>;

    // ---- set on the template ---------------------------------------------------------------
    engine::Handle<engine::SceneObject> m_ScrollTop;
    // Its x (in the strip root's space) is half the strip's width.
    engine::Handle<engine::SceneObject> m_RightPoint;
    engine::Handle<engine::ui::ScrollRect> m_ScrollRect;
    std::string m_IconTemplate = "RoomItemHorizontalScrollOne";
    std::string m_VeskIconTemplate = "RoomItemHorizontalScrollOneVesk";
    // UI units an arrow click moves the content.
    float m_ScrollDirPoint = 200.0f;
    float m_ScorllSizeMargin = 160.0f;
    engine::Handle<QX::ZLUI::TouchButton> m_LeftButton;
    engine::Handle<QX::ZLUI::TouchButton> m_RightButton;
    // Seconds the strip stays hidden and still after a rebuild or a jump.
    float m_WaitSelectSec = 0.2f;

    // Stores the list and the click handler, hides the view and both
    // arrows, and starts the build (FirstPreset1). `firstSelectIndex` is the
    // row centred when built (-1: none).
    void Setup(const std::vector<int>& list, SelectFunc selectFunc, int firstSelectIndex);
    // Only in Normal: a new list, built again (CreateIcons); true when taken.
    bool Resetup(const std::vector<int>& list, int firstSelectIndex);
    // Only in Normal: scrolls to the row and waits (WaitSelect); true when
    // taken.
    bool SetScrollIndex(int index);
    // The row centred (within the ends) with the cursor on it; an index
    // outside the list puts the content at 0 and keeps the cursor.
    void SetScrollPosition(int index);
    // A negative index clears the cursor; one past the rows is ignored.
    void SetSelect(int index);
    void SetGrayMask(int index, bool on);
    void SetTouchable(int index, bool on);
    void SetAllGrayMask(bool on);
    void SetAllTouchable(bool on);
    // With a cursor: every other row greyed `on` and touchable `!on`.
    void SetGrayMaskWithoutSelect(bool on);

    const std::string& GetIconTemplate(int itemId) const { return itemId < 1 ? m_VeskIconTemplate : m_IconTemplate; }
    RoomItemHorizontalScrollOne* GetRoomItemHorizontalScrollOne(int index) const;
    int SelectIndex() const { return m_SelectIndex; }
    const std::vector<int>& ItemList() const { return m_ItemList; }
    Mode GetMode() const { return m_Mode; }
    int RowCount() const { return static_cast<int>(m_IconList.size()); }
    // The content's x now, the scroll limit and the view's size.
    float ContentX() const;
    float ScrollLimitX() const { return m_ScrollLimitX; }
    engine::Vector2 ScrollSize() const { return m_ScrollSize; }
    engine::Vector2 OneSize() const { return m_OneSize; }
    // The data of the last clicked row.
    const UIRoomItemIcon::Data& ClickedData() const { return m_Data; }

    // Arrows (their buttons call these; Normal mode only).
    void OnLeftButton();
    void OnRightButton();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void CreateIcons();
    void UpdateCursors();
    void OnClickRow(const UIRoomItemIcon::Data& data, int index);
    void SetScrollShown(bool shown);
    void SetContentX(float x);

    Mode m_Mode = Mode::None;
    std::vector<int> m_ItemList;
    std::vector<engine::Handle<RoomItemHorizontalScrollOne>> m_IconList;
    engine::Vector2 m_RightPointPos{};
    engine::Vector2 m_ScrollSize{};
    bool m_IsOneSize = false;
    engine::Vector2 m_OneSize{};
    float m_ScrollLimitX = 0.0f;
    int m_SelectIndex = -1;
    UIRoomItemIcon::Data m_Data;
    int m_FirstSelectIndex = -1;
    float m_WaitSelectTime = 0.0f;
    SelectFunc m_SelectFunc;
    engine::Vector2 m_DelayScrollPox{};
};

// ---- 4. Templates ---------------------------------------------------------------------------

// The row templates "RoomItemHorizontalScrollOne" and
// "RoomItemHorizontalScrollOneVesk" (the artist's). Rows are named
// "ScrollItem_<id>" when made ("ScrollItem_Vesk" for the artist's).
void RegisterRoomItemHorizontalScrollTemplates(engine::Engine& eng);
// The strip "RoomItemHorizontalScroll" at the top of `parent` (a canvas):
// the width marker, the scroll view "ScrollView" with its "Content", and
// the arrows "UIButtonLeft" and "UIButtonRight".
RoomItemHorizontalScroll* BuildRoomItemHorizontalScroll(engine::SceneObject& parent);
