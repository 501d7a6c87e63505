#pragma once
// The edit mode's view tabs and arrows: which surface of the room the
// camera shows (the overall view, a floor or wall view, or the tabletop of
// one furniture item), the place-mode camera of that surface, and the wait
// for the camera blend that raises the room's view-switch events.
//
// Sections:
//   1. Tabs, views and the scene's parts
//   2. Switching (tabs, views, tabletops, arrows)
//   3. The camera wait
//
// Every change passes through one camera wait: viewSwitchStartEvent, then
// viewSwitchUpdateEvent with the blend's value on each later frame of the
// blend, then update(1) and viewSwitchEndEvent. An immediate switch is a
// cut: start, update(1) and end on the frame it starts. A new change stops
// the running wait (its completion and end event do not fire). Tab 0 is the
// overall view. Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "platform/render/scene_render.h"
#include "platform/ui/canvas_group.h"
#include "room/room_decoration_target_accessory.h"
#include "room/room_decoration_target_grid.h"
#include "ui/touch_button.h"

class RoomItemDecorationState;

class RoomUIViewSelectCanvas : public engine::Component {
public:
    // ---- 1. Tabs, views and the scene's parts ----------------------------------------------
    struct TabInfo {
        // The views of the tab in arrow order; empty for the overall view.
        std::vector<RoomDecorationCategory> m_ViewCategories;
        engine::Handle<QX::ZLUI::TouchButton> m_TabButton;
        int m_DefaultViewIndex = 0;
        bool IsOverallView() const { return m_ViewCategories.empty(); }
        bool IsVisibleArrows() const { return m_ViewCategories.size() > 1; }
    };

    std::vector<TabInfo> m_TabInfo;
    engine::Handle<engine::ui::CanvasGroup> m_TabGroup;
    engine::Handle<engine::ui::CanvasGroup> m_LeftArrowButtonGroup;
    engine::Handle<engine::ui::CanvasGroup> m_RightArrowButtonGroup;
    engine::Handle<engine::ui::CanvasGroup> m_RootGroup;
    RoomItemDecorationState* m_ItemDecorationState = nullptr;
    // The camera of the overall view (live at priority 10 while no
    // place-mode camera is on); the place-mode cameras of the surfaces are
    // made below the canvas's object when first switched on.
    engine::Handle<engine::VirtualCamera> m_OverallCamera;

    void Initialize(RoomItemDecorationState* state) { m_ItemDecorationState = state; }

    // ---- 2. Switching ------------------------------------------------------------------------
    // With a category: the first tab that shows it, at that view; none
    // shows it: nothing. Without: tab 0 (the overall view).
    void ForceSelectView(std::optional<RoomDecorationCategory> category, bool immediate = false);
    // The first tab with a category in `flags`, at its default view.
    void ForceSelectTab(RoomDecorationCategoryFlags flags, bool immediate = false);
    // The tab strip's change callback (-1: no tab).
    void SelectTab(int index);
    void SwitchView(int viewIndex, bool isSubViewSwitch, bool immediate = false);
    void SwitchAccessoryView(RoomDecorationTargetAccessory* target, bool immediate = false);
    // The tabletops of the room's floor, by their furniture's left edge.
    void RefreshAccessoryViewList();
    void OnLeftArrowButton();
    void OnRightArrowButton();
    void OnTabButton(int index);

    std::optional<RoomDecorationCategory> GetCurrentViewCategory() const;
    bool IsViewSwitching() const { return m_ViewSwitchingRoutine.IsRunning(); }
    bool IsSubViewSwitch() const { return m_IsSubViewSwitch; }
    RoomDecorationTarget* CurrentViewTarget() const { return m_CurrentViewTarget; }
    // -1 while a tabletop is shown.
    int CurrentTabIndex() const { return m_CurrentTab; }
    const TabInfo* CurrentTabInfo() const;
    int CurrentViewIndex() const { return m_CurrentViewIndex; }
    const std::vector<RoomDecorationTargetAccessory*>& AccessoryViewList() const { return m_AccessoryViewList; }
    bool IsVisibleArrows() const { return m_IsVisibleArrows; }
    // Whether the selected furniture's root shows on the screen inside the
    // arrow's button (its group's object); false without a selection.
    bool CollisionArrowButton(const engine::ui::CanvasGroup* arrow) const;

    void SetVisible(bool on);
    void SetTabsVisible(bool on);
    void SetTabsDisabled(bool disabled);

    // The surface's camera for its view (made when first asked for).
    engine::VirtualCamera* PlaceModeCamera(RoomDecorationTarget* target);
    void SetPlaceModeCameraEnabled(RoomDecorationTarget* target, bool on);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    // ---- 3. The camera wait -------------------------------------------------------------------
    engine::Task<void> ViewSwitchingRoutine(RoomDecorationTarget* target, bool immediate,
                                            std::function<void()> completion);
    void StartViewSwitching(RoomDecorationTarget* target, bool immediate, std::function<void()> completion);
    void EndCurrentView();
    void SelectTabForced(int index);
    void UpdateTabButtons();
    void UpdateArrows();

    int m_CurrentTab = 0;
    int m_CurrentViewIndex = -1;
    RoomDecorationTarget* m_CurrentViewTarget = nullptr;
    engine::RoutineHandle m_ViewSwitchingRoutine;
    bool m_IsSubViewSwitch = false;
    std::optional<int> m_ForceSelectTabViewIndex;
    std::optional<bool> m_ForceSelectTabImmediateMode;
    std::vector<RoomDecorationTargetAccessory*> m_AccessoryViewList;
    bool m_IsVisibleArrows = false;
    bool m_TabsDisabled = false;
    std::map<const RoomDecorationTarget*, engine::Handle<engine::VirtualCamera>> m_PlaceModeCameras;
    // The keys above that are tabletops (they come and go with their tables).
    std::set<const RoomDecorationTarget*> m_TabletopCameras;
    void AimPlaceModeCamera(RoomDecorationTarget* target, engine::VirtualCamera& camera);
};
