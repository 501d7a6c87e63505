#pragma once
// The room screen ("Room"): the viewer (drags pan the camera target within
// its range, a short tap on an item makes the artist react) and its buttons
// (edit, zoom, photo, music, outfit, the floor arrows, Back), the photo mode
// (the artist's pose, the shutter through the screenshot taker, Back), the
// change of room with a carried item, and the edit mode run from the viewer:
// the view tabs, the edit controls (add, OK, turn, erase), touches on the 3D
// room that pick, drag and drop items on every kind of surface, and Back out
// of a view, out of the edit mode and out of the room. The screen starts the
// room chapters of the tutorial when they are due.
//
// Sections:
//   1. RoomUI: the parts the scene sets, the buttons
//   2. RoomUI: the viewer routine (room_ui.cpp)
//   3. Edit mode (room_ui_decoration.cpp)
//
// Buttons only set flags; the running routine reads them at its next step
// and clears them at the end of every step. Main thread only.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "room/room_item_decoration_state.h"
#include "room/room_item_ui_markers.h"
#include "room/room_metadata.h"
#include "room/room_tutorial_link.h"
#include "ui/touch_button.h"

class RoomUIViewSelectCanvas;
class RoomUIDecorationCanvas;
class RoomItemHorizontalScroll;

// ---- 1. RoomUI --------------------------------------------------------------------------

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

    // ---- parts the scene sets ------------------------------------------------------------
    engine::Handle<engine::ui::CanvasGroup> m_RootGroup;
    engine::Handle<engine::ui::CanvasGroup> m_ModeSelectGroup;
    engine::Handle<engine::ui::CanvasGroup> m_RoomChangeGroup;
    engine::Handle<engine::ui::CanvasGroup> m_FooterGroup;
    engine::Handle<engine::SceneObject> m_BGMGroup;
    engine::Handle<engine::SceneObject> m_RoomChangeUpButton;
    engine::Handle<engine::SceneObject> m_RoomChangeDownButton;
    // The room's name: one sprite per room, room r showing sprite r - 1.
    engine::Handle<engine::ui::Image> m_RoomNameImage;
    std::vector<std::string> m_RoomNameSprites;
    engine::Handle<engine::SceneObject> m_ViewSelectCanvas;
    engine::Handle<engine::SceneObject> m_DecorationCanvas;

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
    // Opens the all-items dialog for the room shown now (browse only).
    void OnAllItemsButton();
    // The zoom button's two faces: zoom-in below the last zoom step, zoom-out
    // at it.
    engine::Handle<engine::SceneObject> m_ZoomInImage;
    engine::Handle<engine::SceneObject> m_ZoomOutImage;
    void SetZoomButtonState(bool zoomMax);
    bool IsZoomOutShown() const { return m_ZoomOutImage && m_ZoomOutImage->ActiveSelf(); }
    bool IsDuringSNS() const { return m_SNSMode; }
    bool IsDuringReaction() const { return m_DuringReaction; }
    // The cue of the room music this screen last started ("" before any
    // change of room).
    const std::string& BGMCue() const { return m_BGMCue; }
    bool IsCameraDragStarted() const { return m_CameraDragStarted; }
    // The carried furniture that could not come into a full room: hidden,
    // still in its old room; the next Back rolls it back.
    int ErrorItemId() const
    {
        const Trell::RoomItem* item = m_ItemDecorationState.m_Furniture.m_ErrorItem;
        if (item == nullptr) {
            item = m_ItemDecorationState.m_Accessory.m_ErrorItem;
        }
        return item != nullptr ? item->IDInfo().m_ID : 0;
    }

    // ---- buttons ---------------------------------------------------------------------------
    void OnBackButton() { m_ButtonState.m_PressedBackButton = true; }
    void OnZoomButton() { m_ButtonState.m_PressedZoomButton = true; }
    void OnDecorationButton() { m_ButtonState.m_PressedDecorationButton = true; }
    void OnClothesChangeButton() { m_ButtonState.m_PressedClothesChangeButton = true; }
    void OnRoomChangeUpButton();
    void OnRoomChangeDownButton();
    const ButtonState& Buttons() const { return m_ButtonState; }
    // The up button shown below the last open room, the down button above
    // room 1, and the room's name.
    void UpdateRoomChangeButtons();

    // ---- 3. Edit mode ---------------------------------------------------------------------
    // The edit mode's parts (the scene sets them).
    engine::Handle<RoomUIViewSelectCanvas> m_ViewSelect;
    engine::Handle<RoomUIDecorationCanvas> m_Decoration;
    // The camera the touches are cast from.
    engine::Handle<engine::Camera> m_MainCamera;
    // Seconds within which a second tap on the selected furniture opens its
    // tabletop.
    static constexpr float ShortTapSeconds = 0.5f;
    std::string m_RemoveDesignDisplayLabel = "UI_OUTGAME_ROOM_VIEW_REMOVE_DESIGN";
    float m_RemoveDesignDisplayDuration = 3.0f;

    bool IsDecorationMode() const { return m_ItemDecorationState.IsDecorationMode(); }
    RoomItemDecorationState& DecorationState() { return m_ItemDecorationState; }
    const RoomItemDecorationState& DecorationState() const { return m_ItemDecorationState; }
    // The surface of the current view; none in the overall view.
    std::optional<RoomDecorationCategory> CurrentViewCategory() const;
    // The selected item (0: none), and whether it was just added.
    int SelectedItemId() const;
    bool SelectedIsAdded() const;
    RoomItemUIFrame* SelectedFrame() const;
    // The add or erase routine runs.
    bool IsAddBusy() const;
    // The strip's ids for the current view: design, artist (-1), then the
    // rest by sub-category, rarity (high first), newest first, id (high
    // first).
    void CollectCurrentViewHorizontalScrollItemList(std::vector<int>& result) const;
    const std::vector<int>& ItemHorizontalScrollItemList() const { return m_ItemHorizontalScrollItemList; }
    // The strip's click: selects the item of `itemId` (-1: the artist's).
    void OnSelectItemHorizontalScroll(int itemId);

    void OnControllableFurniture();
    void OnControllableAccessory();
    void OnControllableBaseSet();
    void OnViewSwitchStart(RoomDecorationTarget* target);
    void OnEndCurrentView(RoomDecorationTarget* target);

    // The item strip: hidden outside the edit mode; Show asks for a build
    // (retried until the strip takes it), ScrollSelect for a jump to the
    // requested item's row.
    enum class ItemHorizontalScrollState {
        Hide = 0,
        Show = 1,
        Idle = 2,
        ScrollSelect = 3
    };
    engine::Handle<RoomItemHorizontalScroll> m_ItemHorizontalScroll;
    engine::Handle<engine::ui::CanvasGroup> m_ItemHorizontalScrollCanvasGroup;
    ItemHorizontalScrollState ItemHorizontalScrollStateNow() const { return m_ItemHorizontalScrollState; }
    // The item's row in the strip's list (the artist's item is -1 in the
    // list); -1 for null or an item not listed.
    int FindItemHorizntalScrollIndex(const Trell::RoomItem* item) const;

    // The edit mode's sounds (menu sounds, forced).
    std::string m_SEItemSelectName = "Menu_SE_Room_Item_Select";
    std::string m_SEItemRotateName = "Menu_SE_Room_Item_Turn";
    std::string m_SEItemMoveName = "Menu_SE_Room_Item_Move";
    std::string m_SEItemPlacedName = "Menu_SE_Room_Item_Set";
    std::string m_SEItemSelectSheet = "Out_Room_SE";
    std::string m_SEItemRotateSheet = "Out_Room_SE";
    std::string m_SEItemMoveSheet = "Out_Room_SE";
    std::string m_SEItemPlacedSheet = "Out_Room_SE";

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    // ---- 2. the viewer ----------------------------------------------------------------------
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
    engine::ListenerId m_BeforeDestroyListener = 0;
    engine::ListenerId m_AfterInstantiateListener = 0;
    void ClearButtons() { m_ButtonState = {}; }
    // The selected room's music (a change of room plays the new room's).
    void PlayBGM();
    std::string m_BGMCue;
    void ChangeScene(const std::string& scene);
    void Say(const std::string& line) const;
    void ChangeFloor(int floor);
    static void SetGroup(engine::ui::CanvasGroup* group, bool on);

    ButtonState m_ButtonState;

    // ---- 3. Edit mode ---------------------------------------------------------------------
    engine::Task<void> DecorationRoutine();
    void StartEditMode();
    void StopEditMode();
    void SetEditControlsShown(bool on);
    bool HandleBack();
    void FurnitureInput();
    void AccessoryInput();
    void BaseSetInput();
    void ShowSelectFurniture(bool moved);
    void ShowSelectAccessory();
    void TryResetupItemHorizontalScroll();
    void EnsureTapColliders();
    // The touch facts of this frame.
    bool TouchBegan() const;
    bool TouchHeld() const;
    engine::Vector2 TouchPosition() const;
    bool CastPlace(RoomDecorationTargetGrid* grid, engine::Vector2Int& cell, engine::Vector3& point) const;
    bool CastTap(engine::physics::RaycastHit& hit) const;
    static bool IsUnder(const engine::Transform* t, const engine::SceneObject* parent);

    RoomItemDecorationState m_ItemDecorationState;
    bool m_ShortTap = false;
    std::optional<float> m_HintTime;
    Trell::RoomItem* m_PrevBaseSet = nullptr;
    uint32_t m_PlaceMask = 0;
    uint32_t m_TapMask = 0;
    mutable std::array<engine::physics::RaycastHit, 64> m_HitBuffer{};
    std::vector<int> m_ItemHorizontalScrollItemList;
    bool m_NeedItemHorizontalScrollResetup = false;
    // The edit mode's listeners, each as the removal from its own event.
    std::vector<std::function<void()>> m_EditListeners;
    // The strip's glue.
    void UpdateItemHorizntalScroll();
    void ClearItemHorizntalScroll();
    bool IsItemHorizontalScrollActive() const;
    void OnItemSelect(Trell::RoomItem* item, RoomItemSelectType type);
    void OnItemDeselect(Trell::RoomItem* item);
    static void PlayMenuSound(const std::string& cue, const std::string& sheet);
    bool m_ItemHorizontalScrollInitialized = false;
    ItemHorizontalScrollState m_ItemHorizontalScrollState = ItemHorizontalScrollState::Hide;
    // Read only while the item is still placed (dropped on its deselect
    // and delete).
    Trell::RoomItem* m_ItemHorizontalScrollSelectRequest = nullptr;
    bool m_ItemHorizontalScrollInteractable = true;
};
