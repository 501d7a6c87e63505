#pragma once
// The room screen ("Room"), as far as the room is built yet: the viewer and
// its buttons (edit, outfit, the floor arrows, Back), the edit mode with its
// view tabs (the overall view and the floor view), the add button that asks
// the add-items dialog for an owned item, the selected item with its
// footprint frame, OK that places it on the floor on screen and saves the
// room, erase, and Back out of a view, out of the edit mode and out of the
// room. The screen starts the room chapters of the tutorial when they are
// due. The 3D room (cameras, drags, reactions) comes with the room itself.
//
// Sections:
//   1. RoomItemUIFrame
//   2. RoomUI: the parts the scene sets, the buttons, the edit state
//   3. RoomUI: the routines
//
// Buttons only set flags; the running routine reads them at its next step
// and clears them at the end of every step. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "platform/ui/canvas_group.h"
#include "room/room_item_ui_markers.h"
#include "room/room_metadata.h"
#include "room/room_tutorial_link.h"
#include "ui/touch_button.h"

// ---- 2. RoomUI --------------------------------------------------------------------------

class RoomUI : public engine::Component {
public:
    struct ButtonState {
        bool m_PressedBackButton = false;
        bool m_PressedZoomButton = false;
        bool m_PressedDecorationButton = false;
        bool m_PressedClothesChangeButton = false;
        bool m_PressedSNSButton = false;
        bool m_PressedShutterButton = false;
    };
    // One view tab: its surface (none: the overall view) and the add-items
    // dialog's tab that opens first from it.
    struct TabInfo {
        std::optional<RoomDecorationCategory> m_ViewCategory;
        int m_AddDialogTabIndex = 0;
    };

    // ---- parts the scene sets ------------------------------------------------------------
    engine::Handle<engine::ui::CanvasGroup> m_RootGroup;
    engine::Handle<engine::ui::CanvasGroup> m_ModeSelectGroup;
    engine::Handle<engine::ui::CanvasGroup> m_RoomChangeGroup;
    engine::Handle<engine::ui::CanvasGroup> m_FooterGroup;
    engine::Handle<engine::SceneObject> m_BGMGroup;
    engine::Handle<engine::SceneObject> m_RoomChangeUpButton;
    engine::Handle<engine::SceneObject> m_RoomChangeDownButton;
    engine::Handle<engine::SceneObject> m_ViewSelectCanvas;
    engine::Handle<engine::SceneObject> m_DecorationCanvas;
    engine::Handle<engine::ui::CanvasGroup> m_AddButtonGroup;
    engine::Handle<engine::ui::CanvasGroup> m_OKButtonGroup;
    engine::Handle<QX::ZLUI::TouchButton> m_OKButton;
    engine::Handle<QX::ZLUI::TouchButton> m_EraseButton;
    std::vector<engine::Handle<QX::ZLUI::TouchButton>> m_TabButtons;
    std::vector<TabInfo> m_TabInfo;
    // The cell a new furniture is fitted to.
    engine::Vector2Int m_AddIndices{4, 3};

    // The room make-over chapter runs.
    bool m_IsInTutorial = false;

    // Lines for the trace ("room: edit mode", "room: leaves for \"Main\"",
    // ...); null: none.
    static inline std::function<void(const std::string&)> Report;

    // ---- buttons ---------------------------------------------------------------------------
    void OnBackButton() { m_ButtonState.m_PressedBackButton = true; }
    void OnZoomButton() { m_ButtonState.m_PressedZoomButton = true; }
    void OnDecorationButton() { m_ButtonState.m_PressedDecorationButton = true; }
    void OnClothesChangeButton() { m_ButtonState.m_PressedClothesChangeButton = true; }
    void OnRoomChangeUpButton();
    void OnRoomChangeDownButton();
    void OnTabButton(int index);
    void OnAddButton();
    void OnOKButton();
    void OnEraseButton();
    const ButtonState& Buttons() const { return m_ButtonState; }

    // ---- the edit state ---------------------------------------------------------------------
    bool IsDecorationMode() const { return m_DecorationMode; }
    // The surface of the current view; none in the overall view.
    std::optional<RoomDecorationCategory> CurrentViewCategory() const;
    // The selected item (0: none), and whether it was just added.
    int SelectedItemId() const { return m_SelectedId; }
    bool SelectedIsAdded() const { return m_SelectedIsAdded; }
    RoomItemUIFrame* SelectedFrame() const;
    bool IsAddBusy() const { return m_AddRoutine.IsRunning(); }
    // The up button shown below the last open room, the down button above
    // room 1.
    void UpdateRoomChangeButtons();

protected:
    void OnStart() override;

private:
    // ---- 3. the routines ------------------------------------------------------------------
    engine::Task<void> MainRoutine();
    engine::Task<void> DecorationRoutine();
    engine::Task<void> AddRoutine();
    void ClearButtons() { m_ButtonState = {}; }
    void SelectTab(int index);
    void TakeOverPendingItem();
    void UpdateEditButtons();
    void TryPlaceSelectItem();
    void Deselect(bool destroyItem);
    void ChangeScene(const std::string& scene);
    void Say(const std::string& line) const;
    void ChangeFloor(int floor);
    static void SetGroup(engine::ui::CanvasGroup* group, bool on);

    ButtonState m_ButtonState;
    bool m_DecorationMode = false;
    int m_CurrentTab = 0;
    int m_SelectedId = 0;
    bool m_SelectedIsAdded = false;
    engine::Handle<engine::SceneObject> m_SelectedItem;
    engine::Handle<engine::SceneObject> m_PendingItem;
    int m_PendingId = 0;
    engine::RoutineHandle m_AddRoutine;
};
