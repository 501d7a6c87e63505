#pragma once
// The room screen ("Room"): the viewer (drags pan the camera target within
// its range, a short tap on an item makes the artist react) and its buttons
// (edit, zoom, photo, music, outfit, the floor arrows, Back), the photo mode
// (the artist's pose, the shutter through the screenshot taker, Back), the
// change of room with a carried item, the edit mode with its
// view tabs (the overall view and the floor view), the add button that asks
// the add-items dialog for an owned item, the selected item with its
// footprint frame, OK that places it on the floor on screen and saves the
// room, erase, and Back out of a view, out of the edit mode and out of the
// room. The screen starts the room chapters of the tutorial when they are
// due.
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
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"
#include "room/room_metadata.h"
#include "room/room_tutorial_link.h"
#include "ui/touch_button.h"

// ---- 1. RoomItemUIFrame ---------------------------------------------------------------

// The footprint frame under the selected item. Every state set is reported
// to the tutorial (the make-over chapter hides its finger while the item
// cannot be placed), also an unchanged one.
class RoomItemUIFrame : public engine::Component {
public:
    using State = RoomItemFrameState;

    void SetState(State state, bool force = false);
    State CurrentState() const { return m_CurrentState; }

protected:
    void OnCreate() override { SetState(State::Hide, true); }

private:
    State m_CurrentState = State::Hide;
};

// ---- 2. RoomUI --------------------------------------------------------------------------

class HelpGroup;
class RoomItemReaction;
class ScreenShotTaker;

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

    // ---- Viewer and photo mode ------------------------------------------------------------
    // Every ray cast of the screen is this long (units of the 3D room).
    static constexpr float MaxRayDistance = 50.0f;
    // A tap: lifted within this many seconds, never dragged this far (px).
    static constexpr float TapSeconds = 0.5f;
    static constexpr float DragStartPixels = 0.15f;
    // A drag across the longer screen side pans the target this far.
    static constexpr float DragUnitsPerScreen = 5.0f;
    // Optional: without it the photo button does nothing.
    engine::Handle<ScreenShotTaker> m_ScreenShotTaker;
    engine::Handle<HelpGroup> m_HelpGroup;
    engine::Handle<engine::ui::CanvasGroup> m_ShutterButtonGroup;
    engine::Handle<engine::ui::CanvasGroup> m_ZoomGroup;
    engine::Handle<engine::ui::CanvasGroup> m_SNSGroup;
    engine::Handle<engine::ui::CanvasGroup> m_BGMCanvasGroup;
    engine::Handle<engine::ui::CanvasGroup> m_ViewerTitleGroup;
    engine::Handle<engine::ui::CanvasGroup> m_EditTitleGroup;
    // What the viewer's drags pan (its local x and y).
    engine::Handle<engine::Transform> m_CameraTarget;
    void OnSNSButton();
    void OnShutterButton() { m_ButtonState.m_PressedShutterButton = true; }
    void OnBGMButton();
    bool IsDuringSNS() const { return m_SNSMode; }
    bool IsDuringReaction() const { return m_DuringReaction; }
    bool IsCameraDragStarted() const { return m_CameraDragStarted; }
    // The carried furniture that could not come into a full room: hidden,
    // still in its old room; the next Back rolls it back.
    int ErrorItemId() const { return m_ErrorItem ? m_SelectedId : 0; }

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

    void OnDestroy() override;

private:
    // ---- 3. the routines ------------------------------------------------------------------
    engine::Task<void> MainRoutine();
    // ---- Viewer and photo mode ------------------------------------------------------------
    engine::Task<void> SNSSequenceRoutine();
    engine::Task<void> ReactionRoutine(RoomItemReaction* reaction);
    // The reaction under the latest touch, or null.
    RoomItemReaction* TappedReaction() const;
    // Follows this frame's touch; the reaction a tap hit, or null.
    RoomItemReaction* UpdateTouch();
    void SetUISNSMode(bool on);
    void OnRoomChangeBeforeDestroy();
    void OnRoomChangeAfterInstantiate();
    int m_TapState = 0;
    float m_TapStartTime = 0.0f;
    engine::Vector2 m_TapStartPosition{};
    engine::Vector2 m_TapLatestPosition{};
    bool m_CameraDragStarted = false;
    bool m_SNSMode = false;
    bool m_DuringReaction = false;
    bool m_CarriedToFloor = false;
    engine::Handle<engine::SceneObject> m_ErrorItem;
    engine::ListenerId m_BeforeDestroyListener = 0;
    engine::ListenerId m_AfterInstantiateListener = 0;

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
