/*
 * Moves the room's edit mode between the overall view, the surfaces listed by each tab and the
 * tabletops of placed furniture. Tab presses and forced selections end in SelectTab, which picks a
 * view index for SwitchView; tabletops go through SwitchAccessoryView instead and leave no tab
 * selected. Both paths end the old view, switch on the new target's camera and start one routine
 * that reports the camera's progress through RoomEvent. The arrows step within the current tab or
 * the tabletop list, and m_CurrentViewIndex counts in whichever of the two is showing.
 * RefreshAccessoryViewList has to run before a new tabletop can be opened.
 */
#include "room/room_ui_view_select_canvas.h"

#include <algorithm>

#include "platform/engine/time.h"
#include "platform/render/camera_brain.h"
#include "platform/ui/raycast.h"
#include "room/room_event.h"
#include "room/room_framework.h"
#include "room/room_item_decoration_state.h"
#include "room/room_item_object.h"

using QX::ZLUI::TouchButtonAction;
using Trell::RoomEvent;

namespace {

// Alpha alone would leave an invisible group still catching touches, so the three settings change
// together. A missing group is ignored, which lets the scene leave parts unset.
void ViewSelectSetGroup(engine::ui::CanvasGroup* group, bool on)
{
    if (group == nullptr) {
        return;
    }
    group->SetInteractable(on);
    group->SetAlpha(on ? 1.0f : 0.0f);
    group->SetBlocksRaycasts(on);
}

// The furniture's left edge in world x: its root's x less half its turned
// width (the accessory view list is ordered by it).
float ViewSelectBaseItemLeft(const RoomDecorationTargetAccessory* target)
{
    // Furniture without a scene object answers 0 and sorts as if its edge stood at the room's x =
    // 0. An item that is not on the grid counts as having no width, so its root's x is used as it
    // is.
    const Trell::RoomItem* base = target->BaseItem();
    const RoomItemObject* object = RoomItemObject::Find(base);
    if (object == nullptr || object->Root() == nullptr) {
        return 0.0f;
    }
    float half = 0.0f;
    if (const auto* grid = dynamic_cast<const Trell::RoomItemGritized*>(base)) {
        const RoomFramework* room = RoomFramework::Instance();
        const float cell = room != nullptr && room->FloorTarget() != nullptr ? room->FloorTarget()->GridSize2D().x
                                                                             : 0.5f;
        // A root at x = 2 with a turned width of 4 cells of 0.5 gives half = 1 and a left edge of
        // 1.
        half = static_cast<float>(grid->RotatedSize().x) * cell * 0.5f;
    }
    return object->Root()->Position().x - half;
}

} // namespace

// ---- 1. Tabs, views and the scene's parts ----------------------------------------------------

void RoomUIViewSelectCanvas::OnStart()
{
    if (!m_RootGroup) {
        m_RootGroup = GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
    }
    ViewSelectSetGroup(m_LeftArrowButtonGroup.Get(), false);
    ViewSelectSetGroup(m_RightArrowButtonGroup.Get(), false);
    SelectTabForced(0);
}

// Null whenever no tab is selected, which is the normal state while a tabletop is shown, so
// callers have to check it.
const RoomUIViewSelectCanvas::TabInfo* RoomUIViewSelectCanvas::CurrentTabInfo() const
{
    if (m_CurrentTab < 0 || m_CurrentTab >= static_cast<int>(m_TabInfo.size())) {
        return nullptr;
    }
    return &m_TabInfo[static_cast<size_t>(m_CurrentTab)];
}

std::optional<RoomDecorationCategory> RoomUIViewSelectCanvas::GetCurrentViewCategory() const
{
    if (m_CurrentViewTarget == nullptr) {
        return std::nullopt;
    }
    return m_CurrentViewTarget->DecorationCategory();
}

void RoomUIViewSelectCanvas::SetVisible(bool on) { ViewSelectSetGroup(m_RootGroup.Get(), on); }
void RoomUIViewSelectCanvas::SetTabsVisible(bool on) { ViewSelectSetGroup(m_TabGroup.Get(), on); }

void RoomUIViewSelectCanvas::SetTabsDisabled(bool disabled)
{
    m_TabsDisabled = disabled;
    UpdateTabButtons();
}

void RoomUIViewSelectCanvas::UpdateTabButtons()
{
    for (size_t i = 0; i < m_TabInfo.size(); ++i) {
        if (QX::ZLUI::TouchButton* b = m_TabInfo[i].m_TabButton.Get()) {
            // Disabled wins over selected, but m_CurrentTab is left alone, so enabling the tabs
            // again brings the highlight back.
            const auto state = m_TabsDisabled         ? TouchButtonAction::State::Disable
                : static_cast<int>(i) == m_CurrentTab ? TouchButtonAction::State::Select
                                                      : TouchButtonAction::State::Idle;
            b->SetButtonState(state, false);
        }
    }
}

// Cameras are made on first use and kept per target; a null target stands for the overall view. An
// entry whose camera has since been destroyed fails the handle test and is replaced by a new one.
engine::VirtualCamera* RoomUIViewSelectCanvas::PlaceModeCamera(RoomDecorationTarget* target)
{
    if (target == nullptr) {
        return m_OverallCamera.Get();
    }
    if (auto it = m_PlaceModeCameras.find(target); it != m_PlaceModeCameras.end() && it->second) {
        return it->second.Get();
    }
    engine::SceneObject* o = engine::CreateObject("PlaceModeCamera", &GetTransform());
    // Switched off before the camera is added, so making one does not take over the picture;
    // SetPlaceModeCameraEnabled decides when it goes live.
    o->SetActive(false);
    auto* camera = o->AddComponent<engine::VirtualCamera>();
    camera->SetPriority(10);
    m_PlaceModeCameras[target] = engine::Handle<engine::VirtualCamera>(camera);
    // Tabletops are remembered apart from the room's surfaces because their cameras are aimed
    // again at each showing and destroyed once the tabletop leaves the room.
    if (auto* points = dynamic_cast<RoomDecorationTargetAccessory*>(target)) {
        m_TabletopCameras.insert(points);
    }
    AimPlaceModeCamera(target, *camera);
    return camera;
}

void RoomUIViewSelectCanvas::AimPlaceModeCamera(RoomDecorationTarget* target, engine::VirtualCamera& camera)
{
    // Stands over the surface, looking at it along its normal; a tabletop's
    // camera looks down at its furniture from closer, where it stands now.
    engine::Vector3 at{};
    engine::Vector3 normal = engine::Vector3::Up();
    float distance = 6.0f;
    const RoomFramework* room = RoomFramework::Instance();
    if (auto* points = dynamic_cast<RoomDecorationTargetAccessory*>(target)) {
        if (const RoomItemObject* o = RoomItemObject::Find(points->BaseItem()); o != nullptr && o->Root() != nullptr) {
            at = o->Root()->Position();
        }
        distance = 2.5f;
    } else if (const engine::SceneObject* surface = room != nullptr ? room->SurfaceObject(target) : nullptr) {
        at = surface->GetTransform().Position();
        normal = surface->GetTransform().Up();
    }
    // A little in front of the normal, so a floor is seen from the room's front.
    const engine::Vector3 eye = at + normal * distance + engine::Vector3{0.0f, 0.0f, -distance * 0.5f};
    // For a floor at the origin the eye is at (0, 6, -3); for a tabletop it is 2.5 above and 1.25
    // in front of the furniture's root. When neither an object nor a surface was found, the camera
    // aims at the world origin.
    camera.GetTransform().SetPosition(eye);
    camera.GetTransform().SetRotation(engine::Quaternion::LookRotation(at - eye));
}

void RoomUIViewSelectCanvas::SetPlaceModeCameraEnabled(RoomDecorationTarget* target, bool on)
{
    // PlaceModeCamera would answer the overall camera for null, and that one must not be switched
    // off from here.
    if (target == nullptr) {
        return;
    }
    // Live cameras of one priority: the one switched on last wins, so a
    // place-mode camera wins over the overall one while it is on.
    if (engine::VirtualCamera* camera = PlaceModeCamera(target)) {
        // A table may have moved since its tabletop was last shown.
        if (on && m_TabletopCameras.count(target) != 0) {
            AimPlaceModeCamera(target, *camera);
        }
        camera->GetSceneObject().SetActive(on);
    }
}

// ---- 2. Switching ----------------------------------------------------------------------------

void RoomUIViewSelectCanvas::SelectTabForced(int index) { SelectTab(index); }

// Only this path honours m_TabsDisabled; the forced selections switch regardless. While a tabletop
// is shown m_CurrentTab is -1, so any tab then leads back from it.
void RoomUIViewSelectCanvas::OnTabButton(int index)
{
    if (m_TabsDisabled || index == m_CurrentTab) {
        return;
    }
    SelectTab(index);
}

// Without a category this opens the first tab at its default view. Otherwise the first tab that
// lists the category wins, and a category no tab lists leaves the view as it is. The two
// m_ForceSelect fields are one-time arguments that SelectTab reads and clears.
void RoomUIViewSelectCanvas::ForceSelectView(std::optional<RoomDecorationCategory> category, bool immediate)
{
    if (!category) {
        m_ForceSelectTabViewIndex = m_TabInfo.empty() ? 0 : m_TabInfo[0].m_DefaultViewIndex;
        m_ForceSelectTabImmediateMode = immediate;
        SelectTabForced(0);
        return;
    }
    for (size_t i = 0; i < m_TabInfo.size(); ++i) {
        const auto& cats = m_TabInfo[i].m_ViewCategories;
        if (const auto it = std::find(cats.begin(), cats.end(), *category); it != cats.end()) {
            m_ForceSelectTabViewIndex = static_cast<int>(it - cats.begin());
            m_ForceSelectTabImmediateMode = immediate;
            SelectTabForced(static_cast<int>(i));
            return;
        }
    }
}

void RoomUIViewSelectCanvas::ForceSelectTab(RoomDecorationCategoryFlags flags, bool immediate)
{
    for (size_t i = 0; i < m_TabInfo.size(); ++i) {
        for (RoomDecorationCategory c : m_TabInfo[i].m_ViewCategories) {
            if (HasAny(flags, FlagsOf(c))) {
                // The flags choose only the tab. It opens at its own default view, even when the
                // category that matched is another of its views.
                m_ForceSelectTabViewIndex.reset();
                m_ForceSelectTabImmediateMode = immediate;
                SelectTabForced(static_cast<int>(i));
                return;
            }
        }
    }
}

void RoomUIViewSelectCanvas::SelectTab(int index)
{
    // An index out of range, -1 by custom, only clears the highlight; the current view and its
    // camera stay.
    if (index < 0 || index >= static_cast<int>(m_TabInfo.size())) {
        m_CurrentTab = -1;
        UpdateTabButtons();
        return;
    }
    m_CurrentTab = index;
    UpdateTabButtons();
    const TabInfo& tab = m_TabInfo[static_cast<size_t>(index)];
    const bool immediate = m_ForceSelectTabImmediateMode.value_or(false);
    // -1 asks SwitchView for the overall view. For other tabs a forced index is held within the
    // list: 5 in a tab of 3 views becomes 2.
    int view = -1;
    if (!tab.IsOverallView()) {
        view = std::clamp(m_ForceSelectTabViewIndex.value_or(tab.m_DefaultViewIndex), 0,
                          static_cast<int>(tab.m_ViewCategories.size()) - 1);
    }
    // Cleared before SwitchView raises its events, so the next plain tab press gets the default
    // view and a blended camera again.
    m_ForceSelectTabViewIndex.reset();
    m_ForceSelectTabImmediateMode.reset();
    SwitchView(view, false, immediate);
}

void RoomUIViewSelectCanvas::EndCurrentView()
{
    if (m_CurrentViewTarget == nullptr) {
        return;
    }
    RoomDecorationTarget* ending = m_CurrentViewTarget;
    SetPlaceModeCameraEnabled(ending, false);
    // Cleared before the event, so a listener that asks for the current category gets none; the
    // view that ended reaches it as the argument.
    m_CurrentViewTarget = nullptr;
    RoomEvent::endCurrentViewEvent.Invoke(ending);
}

// A negative index means the overall view, where m_CurrentViewTarget is null. Any other index is
// turned into a category by the current tab and then into the room's first grid target of that
// category. If the target does not change, no event is raised and no camera wait starts.
void RoomUIViewSelectCanvas::SwitchView(int viewIndex, bool isSubViewSwitch, bool immediate)
{
    if (viewIndex < 0) {
        if (m_CurrentViewTarget == nullptr) {
            m_CurrentViewIndex = viewIndex;
            m_IsSubViewSwitch = isSubViewSwitch;
            return;
        }
        EndCurrentView();
    } else {
        const TabInfo* tab = CurrentTabInfo();
        const RoomFramework* room = RoomFramework::Instance();
        if (tab == nullptr || room == nullptr || viewIndex >= static_cast<int>(tab->m_ViewCategories.size())) {
            return;
        }
        const RoomDecorationCategory category = tab->m_ViewCategories[static_cast<size_t>(viewIndex)];
        RoomDecorationTargetGrid* grid = nullptr;
        for (RoomDecorationTargetGrid* g : room->GridDecorationTargets()) {
            if (g->DecorationCategory() == category) {
                grid = g;
                break;
            }
        }
        if (grid == nullptr) {
            return;
        }
        // Two tabs can list the same category at different places, so the index still has to
        // follow the new tab although the picture stays.
        if (grid == m_CurrentViewTarget) {
            m_CurrentViewIndex = viewIndex;
            m_IsSubViewSwitch = isSubViewSwitch;
            return;
        }
        EndCurrentView();
        m_CurrentViewTarget = grid;
        SetPlaceModeCameraEnabled(grid, true);
    }
    m_CurrentViewIndex = viewIndex;
    m_IsSubViewSwitch = isSubViewSwitch;
    // A change of tab hides the arrows until the camera has arrived. A step by arrow keeps them,
    // so the player can press again during the blend.
    if (!isSubViewSwitch) {
        m_IsVisibleArrows = false;
    }
    // The completion may run many frames later, so it holds a handle instead of a bare pointer. It
    // also looks the tab up at that moment.
    engine::Handle<RoomUIViewSelectCanvas> self(this);
    StartViewSwitching(m_CurrentViewTarget, immediate, [self] {
        if (RoomUIViewSelectCanvas* canvas = self.Get()) {
            const TabInfo* tab = canvas->CurrentTabInfo();
            canvas->m_IsVisibleArrows = tab != nullptr && tab->IsVisibleArrows();
        }
    });
}

void RoomUIViewSelectCanvas::SwitchAccessoryView(RoomDecorationTargetAccessory* target, bool immediate)
{
    if (target == nullptr || target == m_CurrentViewTarget) {
        return;
    }
    // A tabletop not yet in the list cannot be opened and the call does nothing, so the list has
    // to be refreshed after furniture is placed.
    const auto it = std::find(m_AccessoryViewList.begin(), m_AccessoryViewList.end(), target);
    if (it == m_AccessoryViewList.end()) {
        return;
    }
    // Has to be read before EndCurrentView clears the current target.
    const bool fromTabletop = dynamic_cast<RoomDecorationTargetAccessory*>(m_CurrentViewTarget) != nullptr;
    // With -1 SelectTab returns before SwitchView, so this only unselects the tabs and does not
    // send the camera to the overall view first.
    SelectTab(-1);
    EndCurrentView();
    m_CurrentViewTarget = target;
    SetPlaceModeCameraEnabled(target, true);
    m_CurrentViewIndex = static_cast<int>(it - m_AccessoryViewList.begin());
    m_IsSubViewSwitch = fromTabletop;
    engine::Handle<RoomUIViewSelectCanvas> self(this);
    StartViewSwitching(target, immediate, [self] {
        if (RoomUIViewSelectCanvas* canvas = self.Get()) {
            canvas->m_IsVisibleArrows = true;
        }
    });
}

void RoomUIViewSelectCanvas::RefreshAccessoryViewList()
{
    m_AccessoryViewList.clear();
    const RoomFramework* room = RoomFramework::Instance();
    if (room == nullptr || room->FloorTarget() == nullptr) {
        return;
    }
    m_AccessoryViewList = room->FloorTarget()->PlacedItemAccessoryTargets();
    // The cameras of tabletops no longer in the room go with them (a new
    // tabletop may be made where an old one was).
    for (auto it = m_TabletopCameras.begin(); it != m_TabletopCameras.end();) {
        // The tabletop on show keeps its camera even when it has left the list, since that camera
        // is still live and EndCurrentView will look it up. The test compares pointers only and
        // reads nothing from a tabletop that was dropped.
        const bool kept = *it == m_CurrentViewTarget ||
            std::find(m_AccessoryViewList.begin(), m_AccessoryViewList.end(), *it) != m_AccessoryViewList.end();
        if (kept) {
            ++it;
            continue;
        }
        if (auto cam = m_PlaceModeCameras.find(*it); cam != m_PlaceModeCameras.end()) {
            // The whole object goes, as PlaceModeCamera made it for this one camera.
            if (engine::VirtualCamera* camera = cam->second.Get()) {
                engine::Destroy(&camera->GetSceneObject());
            }
            m_PlaceModeCameras.erase(cam);
        }
        it = m_TabletopCameras.erase(it);
    }
    // Furniture with equal left edges keeps the floor's own order, so the arrows visit it in the
    // same order after each refresh that leaves that order unchanged.
    std::stable_sort(m_AccessoryViewList.begin(), m_AccessoryViewList.end(),
                     [](const RoomDecorationTargetAccessory* a, const RoomDecorationTargetAccessory* b) {
                         return ViewSelectBaseItemLeft(a) < ViewSelectBaseItemLeft(b);
                     });
}

void RoomUIViewSelectCanvas::OnLeftArrowButton()
{
    if (dynamic_cast<RoomDecorationTargetAccessory*>(m_CurrentViewTarget) != nullptr) {
        const int n = static_cast<int>(m_AccessoryViewList.size());
        if (n > 0) {
            // Tabletops wrap round: from index 0 of 3, (0 - 1 + 3) % 3 is 2. Without the added n
            // the remainder would be negative and no valid index.
            SwitchAccessoryView(m_AccessoryViewList[static_cast<size_t>((m_CurrentViewIndex - 1 + n) % n)]);
        }
        return;
    }
    // A tab's views do not wrap; the first one has nothing to its left.
    if (m_CurrentViewTarget != nullptr && m_CurrentViewIndex > 0) {
        SwitchView(m_CurrentViewIndex - 1, true);
    }
}

void RoomUIViewSelectCanvas::OnRightArrowButton()
{
    if (dynamic_cast<RoomDecorationTargetAccessory*>(m_CurrentViewTarget) != nullptr) {
        const int n = static_cast<int>(m_AccessoryViewList.size());
        if (n > 0) {
            // From index 2 of 3, (2 + 1) % 3 is 0. With a single tabletop the result is the one
            // already shown, which SwitchAccessoryView ignores.
            SwitchAccessoryView(m_AccessoryViewList[static_cast<size_t>((m_CurrentViewIndex + 1) % n)]);
        }
        return;
    }
    const TabInfo* tab = CurrentTabInfo();
    if (m_CurrentViewTarget != nullptr && tab != nullptr &&
        m_CurrentViewIndex < static_cast<int>(tab->m_ViewCategories.size()) - 1) {
        SwitchView(m_CurrentViewIndex + 1, true);
    }
}

void RoomUIViewSelectCanvas::OnUpdate() { UpdateArrows(); }

void RoomUIViewSelectCanvas::UpdateArrows()
{
    const RoomFramework* room = RoomFramework::Instance();
    // The arrows keep their last state while the room fades out for a floor change.
    if (room != nullptr && room->IsFadeoutWithFloorChange()) {
        return;
    }
    bool left = false;
    bool right = false;
    if (m_IsVisibleArrows) {
        if (dynamic_cast<RoomDecorationTargetAccessory*>(m_CurrentViewTarget) != nullptr) {
            // Because the tabletop list wraps, both arrows show as soon as there are two
            // tabletops, whatever the index.
            left = right = m_AccessoryViewList.size() > 1;
        } else if (const TabInfo* tab = CurrentTabInfo()) {
            right = m_CurrentViewIndex < static_cast<int>(tab->m_ViewCategories.size()) - 1;
            left = m_CurrentViewIndex > 0;
            // A dragged item never sits under a live arrow.
            left = left && !CollisionArrowButton(m_LeftArrowButtonGroup.Get());
            right = right && !CollisionArrowButton(m_RightArrowButtonGroup.Get());
        }
    }
    ViewSelectSetGroup(m_LeftArrowButtonGroup.Get(), left);
    ViewSelectSetGroup(m_RightArrowButtonGroup.Get(), right);
}

// Tests the selected furniture whether or not it is being moved, and only its root point, not its
// outline. When any part needed for the test is absent the answer is no, so the arrow stays.
bool RoomUIViewSelectCanvas::CollisionArrowButton(const engine::ui::CanvasGroup* arrow) const
{
    const Trell::RoomItem* item = m_ItemDecorationState != nullptr ? m_ItemDecorationState->m_Furniture.m_SelectItem
                                                                   : nullptr;
    const RoomItemObject* object = RoomItemObject::Find(item);
    const RoomFramework* room = RoomFramework::Instance();
    const engine::Camera* camera = room != nullptr ? room->MainCamera() : nullptr;
    if (arrow == nullptr || object == nullptr || object->Root() == nullptr || camera == nullptr) {
        return false;
    }
    const auto* button = arrow->GetSceneObject().GetComponent<engine::ui::RectTransform>();
    if (button == nullptr) {
        return false;
    }
    // The canvases as laid out this frame (no layout pass of its own).
    const engine::Vector3 at = camera->WorldToScreenPoint(object->Root()->Position());
    // A point behind the camera can still project onto the button, so its depth has to be positive
    // as well.
    return at.z > 0.0f && engine::ui::WorldCornerBounds(*button).Contains({at.x, at.y});
}

// ---- 3. The camera wait ----------------------------------------------------------------------

void RoomUIViewSelectCanvas::StartViewSwitching(RoomDecorationTarget* target, bool immediate,
                                                std::function<void()> completion)
{
    // Only one switch is reported at a time. A routine stopped here sends no end event and never
    // runs its completion, so listeners can see two starts before one end.
    StopRoutine(m_ViewSwitchingRoutine);
    m_ViewSwitchingRoutine.Reset();
    m_ViewSwitchingRoutine = StartRoutine(ViewSwitchingRoutine(target, immediate, std::move(completion)));
}

engine::Task<void> RoomUIViewSelectCanvas::ViewSwitchingRoutine(RoomDecorationTarget* target, bool immediate,
                                                                std::function<void()> completion)
{
    RoomEvent::viewSwitchStartEvent.Invoke(target);
    if (immediate) {
        // A cut: the main camera's brain stands at the live camera at once.
        if (engine::CameraBrain* brain = engine::CameraBrain::Main()) {
            brain->SetEnabled(false);
            brain->SetEnabled(true);
        }
    } else {
        // Gives the camera rig a frame to take up the camera the caller has just switched on;
        // asked at once, it could still report the state before the switch.
        co_await engine::NextFrame();
        for (;;) {
            const engine::CameraRig::Blend blend = engine::CameraRig::CurrentBlend();
            if (!blend.to || blend.IsComplete()) {
                break;
            }
            RoomEvent::viewSwitchUpdateEvent.Invoke(target, blend.value);
            co_await engine::NextFrame();
        }
    }
    // The loop leaves before it reports a finished blend, and a cut skips the loop altogether, so
    // this is where listeners get their final 1.
    RoomEvent::viewSwitchUpdateEvent.Invoke(target, 1.0f);
    RoomEvent::viewSwitchEndEvent.Invoke(target);
    if (completion) {
        completion();
    }
    // Cleared last, so the flag still tells an arrow step from other switches during the events
    // and the completion.
    m_IsSubViewSwitch = false;
}
