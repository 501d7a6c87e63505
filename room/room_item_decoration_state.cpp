/*
 * Carries a room item from selection to its end: selecting furniture or an accessory records its
 * cell or point, turn and floor, moves and turns change the current values, and placing or rolling
 * back settles or undoes them. The furniture, accessory and design parts keep their own state,
 * while m_SelectItem and m_RollbackFloor are shared, so one selection has to end before another
 * begins. Both endings pass through the matching deselect, which wipes the recorded values, so
 * what is needed later is copied to locals first. The surfaces hold the placements themselves.
 */
#include "room/room_item_decoration_state.h"

#include <algorithm>

#include "platform/engine/scene_object.h"
#include "room/room_framework.h"
#include "room/room_item_object.h"
#include "room/room_item_ui_markers.h"

using engine::Vector2Int;
using Trell::RoomEvent;
using Trell::RoomItem;
using Trell::RoomItemAccessory;
using Trell::RoomItemGritized;
using FrameState = RoomItemUIFrame::State;
using ArrowState = RoomItemUIArrow::State;
using PointState = RoomItemUIAccessoryPoint::State;

// ---- helpers on the scene ---------------------------------------------------------------

int RoomItemDecorationState::CurrentFloor()
{
    // Without a room the answer is -1, the value m_RollbackFloor has when nothing is selected.
    const RoomFramework* room = RoomFramework::Instance();
    return room != nullptr ? room->CurrentFloor() : -1;
}

void RoomItemDecorationState::RemoveFromFloorRecord(int floor, int id)
{
    // Works on the saved record alone; the item's instance and the surface it stands on are not
    // touched.
    if (Trell::TrellPlayerRoomData* record = RoomFramework::SaveData()) {
        record->TryRemoveItem(floor, id);
    }
}

void RoomItemDecorationState::SaveCurrentRoom()
{
    if (RoomFramework* room = RoomFramework::Instance()) {
        room->Save();
    }
}

// The rollbacks deselect before calling this, so that no selection field still points at the item
// when it goes.
void RoomItemDecorationState::DestroyItem(RoomItem& item)
{
    RoomFramework* room = RoomFramework::Instance();
    if (room != nullptr && room->ItemDatabase() != nullptr) {
        room->ItemDatabase()->DestroyItem(item);
    }
}

// Hangs the item's root under another surface's object. The false keeps the local pose, so the
// item sits at the same offset on the new surface and the caller then settles its cell.
void RoomItemDecorationState::ReparentRoot(RoomItem& item, RoomDecorationTarget* target)
{
    RoomItemObject* object = RoomItemObject::Find(&item);
    const RoomFramework* room = RoomFramework::Instance();
    engine::SceneObject* surface = room != nullptr ? room->SurfaceObject(target) : nullptr;
    if (object == nullptr || object->Root() == nullptr || surface == nullptr) {
        return;
    }
    object->Root()->SetParent(&surface->GetTransform(), false);
}

// The data side is reset before the scene is looked up, so m_RootLocalPosition is zero even when
// the object, point or collider is missing and the parent stays as it was.
void RoomItemDecorationState::AttachPlacementPoint(RoomItemAccessory& accessory, RoomDecorationTargetAccessory& target,
                                                   int point)
{
    accessory.m_RootLocalPosition = engine::Vector3{};
    RoomItemObject* object = RoomItemObject::Find(&accessory);
    const RoomDecorationTargetAccessory::ModelChild* child = target.GetPlacementPoint(point);
    if (object == nullptr || object->Root() == nullptr || child == nullptr) {
        return;
    }
    if (const engine::physics::BoxCollider* collider = child->m_Collider.Get()) {
        object->Root()->SetParent(&collider->GetTransform(), false);
    }
}

void RoomItemDecorationState::DetachPlacementPoint(RoomItemAccessory& accessory)
{
    // The accessory keeps its world pose while it follows the finger.
    RoomItemObject* object = RoomItemObject::Find(&accessory);
    const RoomFramework* room = RoomFramework::Instance();
    if (object == nullptr || object->Root() == nullptr || room == nullptr) {
        return;
    }
    object->Root()->SetParent(&room->GetTransform(), true);
    // Read back after the move, because the same world pose has another local position under the
    // room's transform.
    accessory.m_RootLocalPosition = object->Root()->LocalPosition();
}

void RoomItemDecorationState::ShowMarkers(RoomItem* item, bool canPlace)
{
    if (item == nullptr) {
        return;
    }
    // Ensure comes first so that the lookups below can find markers on an item that had none; the
    // results are still checked for null.
    RoomItemUIMarkers::Ensure(item);
    if (RoomItemUIFrame* frame = RoomItemUIMarkers::Frame(item)) {
        frame->SetState(canPlace ? FrameState::CanPlace : FrameState::CannotPlace);
        frame->UpdatePosition();
    }
    if (RoomItemUIArrow* arrow = RoomItemUIMarkers::Arrow(item)) {
        arrow->SetState(ArrowState::Show);
        arrow->UpdatePosition();
    }
}

void RoomItemDecorationState::HideMarkers(RoomItem* item)
{
    if (RoomItemUIArrow* arrow = RoomItemUIMarkers::Arrow(item)) {
        arrow->SetState(ArrowState::Hide);
    }
    if (RoomItemUIFrame* frame = RoomItemUIMarkers::Frame(item)) {
        frame->SetState(FrameState::Hide);
    }
}

// ---- 2. Mode, select and deselect ---------------------------------------------------------

void RoomItemDecorationState::SetDecorationMode(bool on)
{
    m_IsDecorationMode = on;
    // Runs on leaving as well as on entering, so no selection or pending item crosses from one
    // mode to the other.
    Clear();
}

// Ends the selections without placing or rolling back: an item held off its surface is neither put
// back nor destroyed here, so a caller that wants that does it beforehand.
void RoomItemDecorationState::Clear()
{
    DeselectFurniture();
    m_Furniture.m_ViewTarget = nullptr;
    m_Furniture.m_AddItem = nullptr;
    m_Furniture.m_PendingAddItem = nullptr;
    m_Furniture.SetForceSelect(nullptr, RoomItemSelectType::None);
    DeselectAccessory();
    m_Accessory.m_BackViewCategory.reset();
    m_Accessory.m_ViewTarget = nullptr;
    m_Accessory.m_AddItem = nullptr;
    m_Accessory.m_PendingAddItem = nullptr;
    m_Accessory.SetForceSelect(nullptr, RoomItemSelectType::None);
    DeselectBaseSet();
    m_BaseSet.m_PendingAddItem = nullptr;
    m_BaseSet.SetForceSelect(nullptr, RoomItemSelectType::None);
    m_RoomChange.m_IsAccessoryView = false;
    m_RoomChange.m_LastViewCategory.reset();
    m_RoomChange.m_WrittenWithoutSelection = false;
}

// Call it with m_ViewTarget already set to the surface the item stands on, since that becomes both
// the current and the rollback target. Selecting the same item again returns early; otherwise a
// half-done move would overwrite the cell and turn to go back to.
void RoomItemDecorationState::SelectFurniture(RoomItemGritized* item, Vector2Int cell, RoomItemSelectType type)
{
    if (item == nullptr || item == m_Furniture.m_SelectItem) {
        return;
    }
    Furniture& f = m_Furniture;
    m_SelectItem = item;
    f.m_SelectItem = item;
    m_RollbackFloor = CurrentFloor();
    m_RoomChange.m_WrittenWithoutSelection = false;
    // The rollback cell stays as it is while the other two follow the moves. For cell (2, 3), a
    // later clamp to (4, 3) leaves (2, 3) as the way back.
    f.m_CurrentIndices = f.m_PrevIndices = f.m_RollbackIndices = cell;
    f.m_Pivot = item->m_RootLocalPosition;
    f.m_RollbackRotate = item->RotatedCount();
    f.m_SelectTarget = f.m_RollbackTarget = f.m_ViewTarget;
    ShowMarkers(item, true);
    // m_CategoryData is read only after IsValid. DeselectFurniture makes the same test, so the
    // start and end of floating pair up.
    if (item->IDInfo().IsValid() && item->IDInfo().m_CategoryData->IsFloatingOnSelect()) {
        item->StartFloating();
    }
    // Fired last, so that a listener finds the selection complete, rollback values included.
    RoomEvent::itemSelectEvent.Invoke(f.m_SelectTarget, item, type);
}

// Ends the selection without deciding the item's fate: it is not placed, moved or destroyed, and
// m_AddItem is left for the caller to clear.
void RoomItemDecorationState::DeselectFurniture()
{
    Furniture& f = m_Furniture;
    RoomItemGritized* item = f.m_SelectItem;
    if (item == nullptr) {
        return;
    }
    // Goes out first, while the surface, cells and m_SelectItem still describe the selection.
    RoomEvent::itemDeselectEvent.Invoke(f.m_SelectTarget, item);
    if (f.m_ErrorItem == item) {
        f.m_ErrorItem = nullptr;
    }
    // Only an item that floated up on selection floats back down.
    if (item->IDInfo().IsValid() && item->IDInfo().m_CategoryData->IsFloatingOnSelect()) {
        item->EndFloating();
    }
    HideMarkers(item);
    m_SelectItem = nullptr;
    f.m_SelectItem = nullptr;
    m_DragStarted = false;
    m_RollbackFloor = -1;
    f.m_SelectTarget = f.m_RollbackTarget = nullptr;
    f.m_CurrentIndices = f.m_PrevIndices = f.m_RollbackIndices = {};
    f.m_RollbackRotate = 0;
    f.m_DragStartIndices = f.m_DragTapIndices = {};
}

// Works like SelectFurniture with a point index in place of a cell, and likewise takes
// m_ViewTarget as the surface.
void RoomItemDecorationState::SelectAccessory(RoomItemAccessory* item, int point, RoomItemSelectType type)
{
    if (item == nullptr || item == m_Accessory.m_SelectItem) {
        return;
    }
    Accessory& a = m_Accessory;
    m_SelectItem = item;
    a.m_SelectItem = item;
    m_RollbackFloor = CurrentFloor();
    m_RoomChange.m_WrittenWithoutSelection = false;
    a.m_CurrentIndex = a.m_RollbackIndex = point;
    a.m_RollbackRotate = item->RotatedCount();
    a.m_SelectTarget = a.m_ViewTarget;
    // The way back is kept as the base item's id, not as a surface pointer, so the rollback looks
    // up the instance placed at that time. It is -1 when the surface has no base item, and the
    // rollback then destroys the accessory.
    a.m_RollbackTargetItemID = a.m_SelectTarget != nullptr && a.m_SelectTarget->BaseItem() != nullptr
        ? a.m_SelectTarget->BaseItem()->IDInfo().m_ID
        : -1;
    ShowMarkers(item, true);
    RoomEvent::itemSelectEvent.Invoke(a.m_SelectTarget, item, type);
}

void RoomItemDecorationState::DeselectAccessory()
{
    Accessory& a = m_Accessory;
    RoomItemAccessory* item = a.m_SelectItem;
    if (item == nullptr) {
        return;
    }
    RoomEvent::itemDeselectEvent.Invoke(a.m_SelectTarget, item);
    if (a.m_ErrorItem == item) {
        a.m_ErrorItem = nullptr;
    }
    HideMarkers(item);
    m_SelectItem = nullptr;
    a.m_SelectItem = nullptr;
    m_DragStarted = false;
    m_RollbackFloor = -1;
    a.m_SelectTarget = nullptr;
    a.m_RollbackTargetItemID = -1;
    // -1 stands for no point, because 0 is the first valid index.
    a.m_CurrentIndex = a.m_RollbackIndex = a.m_DragStartIndex = -1;
    a.m_RollbackRotate = 0;
    a.m_DragTapPosition = {};
}

// A design has no cell, point or turn to restore, so no rollback values are recorded and no
// markers are shown.
void RoomItemDecorationState::SelectBaseSet(RoomItem* design, RoomItemSelectType type)
{
    if (design == nullptr || design == m_BaseSet.m_SelectItem) {
        return;
    }
    m_SelectItem = design;
    m_BaseSet.m_SelectItem = design;
    RoomFramework* room = RoomFramework::Instance();
    RoomEvent::itemSelectEvent.Invoke(room != nullptr ? &room->BaseSetTarget() : nullptr, design, type);
}

void RoomItemDecorationState::DeselectBaseSet()
{
    RoomItem* design = m_BaseSet.m_SelectItem;
    if (design == nullptr) {
        return;
    }
    RoomFramework* room = RoomFramework::Instance();
    RoomEvent::itemDeselectEvent.Invoke(room != nullptr ? &room->BaseSetTarget() : nullptr, design);
    m_BaseSet.m_SelectItem = nullptr;
    // m_SelectItem is shared by the three kinds and is cleared only while it still means this
    // design, so a selection of another kind is kept.
    if (m_SelectItem == design) {
        m_SelectItem = nullptr;
    }
}

void RoomItemDecorationState::DeselectItem()
{
    if (m_Furniture.m_SelectItem != nullptr) {
        DeselectFurniture();
    } else if (m_Accessory.m_SelectItem != nullptr) {
        DeselectAccessory();
    } else {
        // Also reached with nothing selected; DeselectBaseSet then returns at once.
        DeselectBaseSet();
    }
}

// Makes the item invisible but leaves it selected, so it can still be placed or rolled back.
// Showing it again is up to the caller.
void RoomItemDecorationState::HideSelectFurniture()
{
    if (RoomItemGritized* item = m_Furniture.m_SelectItem) {
        item->SetVisible(false);
        HideMarkers(item);
    }
}

void RoomItemDecorationState::HideSelectAccessory()
{
    if (RoomItemAccessory* item = m_Accessory.m_SelectItem) {
        item->SetVisible(false);
        HideMarkers(item);
    }
}

// ---- 3. Place, roll back, turn ------------------------------------------------------------

bool RoomItemDecorationState::IsRoomFullFor(const RoomItem& item)
{
    // A selected item is off its surface and not counted; placing it must
    // not take the room past its limit. The artist's item never counts.
    const RoomFramework* room = RoomFramework::Instance();
    // The pointer form of dynamic_cast yields null for another type, so a RoomItemCharacter passes
    // even in a full room. With no room at all nothing counts as full.
    return room != nullptr && room->IsMaxItemCount() && dynamic_cast<const Trell::RoomItemCharacter*>(&item) == nullptr;
}

bool RoomItemDecorationState::CanPlaceSelectFurniture() const
{
    const Furniture& f = m_Furniture;
    // The null tests must stay in front, since the later terms dereference both pointers.
    return f.m_SelectItem != nullptr && f.m_SelectTarget != nullptr && !IsRoomFullFor(*f.m_SelectItem) &&
        f.m_SelectTarget->CanPlacePoint(f.m_CurrentIndices, *f.m_SelectItem);
}

// The point must exist and be empty. An accessory that the surface still holds at m_CurrentIndex
// counts as occupying it, so it has to be lifted before this can be true.
bool RoomItemDecorationState::CanPlaceSelectAccessory() const
{
    const Accessory& a = m_Accessory;
    return a.m_SelectItem != nullptr && a.m_SelectTarget != nullptr && !IsRoomFullFor(*a.m_SelectItem) &&
        a.m_SelectTarget->CheckIndex(a.m_CurrentIndex) && a.m_SelectTarget->GetAccessory(a.m_CurrentIndex) == nullptr;
}

bool RoomItemDecorationState::CanPlaceSelectItem() const
{
    if (m_Furniture.m_SelectItem != nullptr) {
        return CanPlaceSelectFurniture();
    }
    if (m_Accessory.m_SelectItem != nullptr) {
        return CanPlaceSelectAccessory();
    }
    // A design needs no free spot, so being selected is enough.
    return m_BaseSet.m_SelectItem != nullptr;
}

bool RoomItemDecorationState::CanDeleteSelectItem() const
{
    // Reads the shared m_SelectItem, so one test serves furniture, accessory and design alike.
    return m_SelectItem != nullptr && m_SelectItem->IDInfo().IsValid() &&
        m_SelectItem->IDInfo().m_CategoryData->CanDelete();
}

bool RoomItemDecorationState::CanRotateSelectItem() const
{
    return m_SelectItem != nullptr && m_SelectItem->IDInfo().IsValid() &&
        m_SelectItem->IDInfo().m_CategoryData->CanRotate();
}

bool RoomItemDecorationState::TryPlaceSelectFurniture(bool withOKButton)
{
    if (!CanPlaceSelectFurniture()) {
        return false;
    }
    Furniture& f = m_Furniture;
    RoomItemGritized* item = f.m_SelectItem;
    RoomDecorationTargetGrid* target = f.m_SelectTarget;
    // Copied because DeselectFurniture resets it to -1. Read afterwards, it would differ from a
    // real current floor and the removal would be aimed at floor -1.
    const int floor = m_RollbackFloor;
    target->PlacedObject(f.m_CurrentIndices, *item);
    if (withOKButton) {
        RoomEvent::itemPlacedOKEvent.Invoke(target, item);
    }
    // Comes after PlacedObject, which still needs m_CurrentIndices, and after the OK event, so
    // listeners hear of the placement before the deselect.
    DeselectFurniture();
    // A placed item is no longer new. If m_AddItem still named it, a later rollback would destroy
    // it instead of putting it back.
    f.m_AddItem = nullptr;
    // Carried from another room: that room's record lets it go.
    if (floor != CurrentFloor()) {
        // For example, an item selected on floor 1 and placed on floor 2 is removed from floor 1's
        // record, and the save below covers floor 2.
        RemoveFromFloorRecord(floor, item->IDInfo().m_ID);
    }
    SaveCurrentRoom();
    return true;
}

bool RoomItemDecorationState::TryPlaceSelectAccessory(bool withOKButton)
{
    if (!CanPlaceSelectAccessory()) {
        return false;
    }
    Accessory& a = m_Accessory;
    RoomItemAccessory* item = a.m_SelectItem;
    RoomDecorationTargetAccessory* target = a.m_SelectTarget;
    const int floor = m_RollbackFloor;
    target->PlacedAccessory(a.m_CurrentIndex, *item);
    // PlacedAccessory tells the surface and this moves the scene object; both need the point index
    // before the deselect sets it to -1.
    AttachPlacementPoint(*item, *target, a.m_CurrentIndex);
    if (withOKButton) {
        RoomEvent::itemPlacedOKEvent.Invoke(target, item);
    }
    DeselectAccessory();
    a.m_AddItem = nullptr;
    if (floor != CurrentFloor()) {
        RemoveFromFloorRecord(floor, item->IDInfo().m_ID);
    }
    SaveCurrentRoom();
    return true;
}

bool RoomItemDecorationState::TryPlaceSelectItem(bool withOKButton)
{
    if (m_Furniture.m_SelectItem != nullptr) {
        return TryPlaceSelectFurniture(withOKButton);
    }
    if (m_Accessory.m_SelectItem != nullptr) {
        return TryPlaceSelectAccessory(withOKButton);
    }
    if (m_BaseSet.m_SelectItem != nullptr) {
        // A design is simply let go: no OK event is fired and no room is saved, whatever
        // withOKButton says.
        DeselectBaseSet();
        return true;
    }
    return false;
}

void RoomItemDecorationState::RollbackSelectFurniture()
{
    Furniture& f = m_Furniture;
    RoomItemGritized* item = f.m_SelectItem;
    if (item == nullptr) {
        return;
    }
    // Set before either exit, so that the deselect event names the surface the item came from, not
    // the one it was carried to.
    f.m_SelectTarget = f.m_RollbackTarget;
    if (item == f.m_AddItem || m_RollbackFloor != CurrentFloor() || f.m_RollbackTarget == nullptr) {
        // Deselecting first hands listeners a live item, and no selection field points at it once
        // it is destroyed.
        DeselectFurniture();
        f.m_AddItem = nullptr;
        DestroyItem(*item);
        return;
    }
    // A carry to another view may have hung the root under a different surface, so the parent is
    // restored first. The turn precedes PlacedObject because the footprint depends on it.
    ReparentRoot(*item, f.m_RollbackTarget);
    item->Rotate(f.m_RollbackRotate, true);
    f.m_RollbackTarget->PlacedObject(f.m_RollbackIndices, *item);
    // The refresh below works from m_CurrentIndices, so the old cell has to be there before the
    // object is moved.
    f.m_CurrentIndices = f.m_RollbackIndices;
    RefreshSelectFurniturePosition();
    // Copied before the deselect, whose listeners could select something else and thereby reset
    // the flag.
    const bool write = m_RoomChange.m_WrittenWithoutSelection;
    DeselectFurniture();
    f.m_AddItem = nullptr;
    if (write) {
        SaveCurrentRoom();
    }
}

void RoomItemDecorationState::RollbackSelectAccessory()
{
    Accessory& a = m_Accessory;
    RoomItemAccessory* item = a.m_SelectItem;
    if (item == nullptr) {
        return;
    }
    RoomFramework* room = RoomFramework::Instance();
    // A negative id, or a base that is no longer placed, leaves the way back null, and the
    // accessory is then destroyed like a new one.
    RoomItem* base = room != nullptr && a.m_RollbackTargetItemID >= 0
        ? room->GetPlacedItemIDInstance(a.m_RollbackTargetItemID)
        : nullptr;
    RoomDecorationTargetAccessory* back = base != nullptr ? base->AccessoryTarget() : nullptr;
    if (item == a.m_AddItem || m_RollbackFloor != CurrentFloor() || back == nullptr) {
        // The surface lets go before the accessory is destroyed, or it would go on listing it. The
        // comparison with item keeps another accessory at that point from being lifted.
        if (a.m_SelectTarget != nullptr && a.m_SelectTarget->GetAccessory(a.m_CurrentIndex) == item) {
            a.m_SelectTarget->LiftedAccessory(a.m_CurrentIndex);
        }
        DeselectAccessory();
        a.m_AddItem = nullptr;
        DestroyItem(*item);
        return;
    }
    // Lifting first keeps the accessory from being listed at two points once it is placed back.
    if (a.m_SelectTarget != nullptr && a.m_SelectTarget->GetAccessory(a.m_CurrentIndex) == item) {
        a.m_SelectTarget->LiftedAccessory(a.m_CurrentIndex);
    }
    back->PlacedAccessory(a.m_RollbackIndex, *item);
    AttachPlacementPoint(*item, *back, a.m_RollbackIndex);
    item->Rotate(a.m_RollbackRotate, true);
    const bool write = m_RoomChange.m_WrittenWithoutSelection;
    DeselectAccessory();
    a.m_AddItem = nullptr;
    if (write) {
        SaveCurrentRoom();
    }
}

void RoomItemDecorationState::RollbackSelectErrorFurniture()
{
    // The rollback acts on whatever is selected, so it runs only while the error item is still the
    // selection.
    if (m_Furniture.m_ErrorItem != nullptr && m_Furniture.m_SelectItem == m_Furniture.m_ErrorItem) {
        RollbackSelectFurniture();
    }
}

void RoomItemDecorationState::RollbackSelectErrorAccessory()
{
    if (m_Accessory.m_ErrorItem != nullptr && m_Accessory.m_SelectItem == m_Accessory.m_ErrorItem) {
        RollbackSelectAccessory();
    }
}

// True means a selection was ended, not that the item went back: a new or carried one has been
// destroyed.
bool RoomItemDecorationState::TryRollbackSelectItem()
{
    if (m_Furniture.m_SelectItem != nullptr) {
        RollbackSelectFurniture();
        return true;
    }
    if (m_Accessory.m_SelectItem != nullptr) {
        RollbackSelectAccessory();
        return true;
    }
    if (m_BaseSet.m_SelectItem != nullptr) {
        DeselectBaseSet();
        return true;
    }
    return false;
}

// The category's permission is not tested here; CanRotateSelectItem answers that beforehand.
bool RoomItemDecorationState::TryRotateSelectItem()
{
    if (RoomItemGritized* item = m_Furniture.m_SelectItem) {
        Furniture& f = m_Furniture;
        // Turning starts from the pivot rather than from the last clamped position. Near an edge
        // the clamp can push the item inwards, and without this reset the shifts of several turns
        // would add up.
        item->m_RootLocalPosition = f.m_Pivot;
        item->StartRotate(item->RotatedCount() + 1, false);
        if (f.m_SelectTarget != nullptr) {
            // The turned footprint can start at another cell, so the cell is worked out again and
            // then clamped into the area.
            f.m_CurrentIndices = f.m_SelectTarget->ComputeItemIndices(*item, false);
        }
        RefreshSelectFurniturePosition();
        RoomEvent::itemRotateEvent.Invoke(f.m_SelectTarget, item);
        return true;
    }
    if (RoomItemAccessory* item = m_Accessory.m_SelectItem) {
        // An accessory stays on its point, so there is no cell to refresh.
        item->StartRotate(item->RotatedCount() + 1, false);
        RoomEvent::itemRotateEvent.Invoke(m_Accessory.m_SelectTarget, item);
        return true;
    }
    return false;
}

// ---- 4. Position refresh, carrying, point markers -------------------------------------------

Vector2Int RoomItemDecorationState::ClampFootprint(Vector2Int cell, Vector2Int size, Vector2Int count,
                                                   Vector2Int reduce)
{
    const Vector2Int lo = reduce;
    // With a count of 10 and a reduction of 1, the usable cells on that axis run from 1 to 8.
    const Vector2Int hi{count.x - 1 - reduce.x, count.y - 1 - reduce.y};
    // std::clamp needs lo <= hi; an area squeezed to nothing keeps lo.
    auto clampAxis = [](int v, int a, int b) { return std::max(a, std::min(v, std::max(a, b))); };
    Vector2Int c{clampAxis(cell.x, lo.x, hi.x), clampAxis(cell.y, lo.y, hi.y)};
    // The far corner is clamped from the clamped origin, and the result is counted back from it.
    // With 10 cells, no reduction and size 3, cell 9 gives far 9 and origin 7, while cell -2 gives
    // origin 0. Size 12 at cell 0 gives far 9 and origin -2: too large a footprint sticks out at
    // the low side.
    const Vector2Int far{clampAxis(c.x + size.x - 1, lo.x, hi.x), clampAxis(c.y + size.y - 1, lo.y, hi.y)};
    return {far.x - size.x + 1, far.y - size.y + 1};
}

void RoomItemDecorationState::RefreshSelectFurniturePosition()
{
    Furniture& f = m_Furniture;
    if (f.m_SelectItem == nullptr || f.m_SelectTarget == nullptr) {
        return;
    }
    const RoomMetadata::ItemIDInfo& info = f.m_SelectItem->IDInfo();
    const Vector2Int reduce = info.IsValid() ? info.m_CategoryData->m_ReducePlaceableArea : Vector2Int{};
    // Uses RotatedSize, so the turn must be up to date before this call. m_Pivot is left alone,
    // which lets TryRotateSelectItem return to it.
    f.m_CurrentIndices = ClampFootprint(f.m_CurrentIndices, f.m_SelectItem->RotatedSize(),
                                        f.m_SelectTarget->GridCount2D(), reduce);
    f.m_PrevIndices = f.m_CurrentIndices;
    f.m_SelectTarget->FitObjectPosition(f.m_CurrentIndices, *f.m_SelectItem);
}

bool RoomItemDecorationState::ContainsSelectFurnitureIndices(Vector2Int cell) const
{
    const Furniture& f = m_Furniture;
    // Two null surfaces would compare equal, so the last test is still needed.
    if (f.m_SelectItem == nullptr || f.m_ViewTarget != f.m_SelectTarget || f.m_SelectTarget == nullptr) {
        return false;
    }
    // Asks where the item stands now instead of using m_CurrentIndices. The far corner is the last
    // covered cell: from (2, 3), a size of 2 by 1 ends at (3, 3).
    const Vector2Int min = f.m_SelectTarget->ComputeItemIndices(*f.m_SelectItem, false);
    const Vector2Int size = f.m_SelectItem->RotatedSize();
    return RoomDecorationTargetGrid::ContainsIndices(cell, min, {min.x + size.x - 1, min.y + size.y - 1});
}

void RoomItemDecorationState::UpdateSelectFurnitureUIArrowPriority()
{
    const Furniture& f = m_Furniture;
    RoomItemUIArrow* arrow = RoomItemUIMarkers::Arrow(f.m_SelectItem);
    const RoomItemObject* object = RoomItemObject::Find(f.m_SelectItem);
    if (arrow == nullptr || object == nullptr || object->Root() == nullptr || f.m_SelectTarget == nullptr) {
        return;
    }
    const engine::Transform* root = object->Root();
    // Half the footprint's depth plus 0.25 lands just past the front edge: cells of 0.5 and a
    // depth of 2 give 0.5 + 0.25 = 0.75.
    const float d = f.m_SelectTarget->GridSize2D().y * static_cast<float>(f.m_SelectItem->RotatedSize().y) * 0.5f +
        0.25f;
    const engine::Vector3 front = root->Position() + root->Forward() * d;
    const Vector2Int cell = f.m_SelectTarget->ComputeWorldPositionIndices(front, true);
    // When the point in front falls off the grid, the arrow goes to the foreground.
    arrow->SetForeground(!f.m_SelectTarget->ContainsIndices(cell));
}

bool RoomItemDecorationState::TryWarpSelectFurnitureToCurrentView()
{
    Furniture& f = m_Furniture;
    if (f.m_SelectItem == nullptr || f.m_ViewTarget == nullptr || f.m_SelectTarget == f.m_ViewTarget) {
        return false;
    }
    // Tested before anything changes, so a refusal leaves the selection where it was.
    if (!f.m_SelectItem->IDInfo().CanPlace(f.m_ViewTarget->DecorationCategory())) {
        return false;
    }
    ReparentRoot(*f.m_SelectItem, f.m_ViewTarget);
    // The rollback target and cell are not touched, so a rollback still returns the item to the
    // surface it was selected on.
    f.m_SelectTarget = f.m_ViewTarget;
    f.m_CurrentIndices = f.m_ViewTarget->ComputeItemIndices(*f.m_SelectItem, false);
    RefreshSelectFurniturePosition();
    // The warp succeeds on occupied cells too; the frame then shows that the item cannot be
    // placed.
    ShowMarkers(f.m_SelectItem, CanPlaceSelectFurniture());
    return true;
}

bool RoomItemDecorationState::TryWarpSelectAccessoryToCurrentView()
{
    Accessory& a = m_Accessory;
    if (a.m_SelectItem == nullptr || a.m_ViewTarget == nullptr || a.m_SelectTarget == a.m_ViewTarget) {
        return false;
    }
    // A negative index means that the viewed surface has no free point.
    const int free = a.m_ViewTarget->FindFreePointIndex();
    if (!a.m_SelectItem->IDInfo().CanPlace(a.m_ViewTarget->DecorationCategory()) || free < 0) {
        return false;
    }
    // Has to be read before m_SelectTarget changes, as the old base's turn is part of how the
    // accessory faces.
    const int oldBase = a.m_SelectTarget != nullptr && a.m_SelectTarget->BaseItem() != nullptr
        ? a.m_SelectTarget->BaseItem()->RotatedCount()
        : 0;
    // An accessory turns with its base, so both turns together give its facing in the room: old
    // base 1 and own turn 2 make 3.
    const int total = (oldBase + a.m_SelectItem->RotatedCount()) % 4;
    DetachPlacementPoint(*a.m_SelectItem);
    a.m_SelectTarget = a.m_ViewTarget;
    a.m_CurrentIndex = free;
    AttachPlacementPoint(*a.m_SelectItem, *a.m_ViewTarget, free);
    const int newBase = a.m_ViewTarget->BaseItem() != nullptr ? a.m_ViewTarget->BaseItem()->RotatedCount() : 0;
    // Taking the new base's turn off the total keeps the facing: 3 - 2 gives 1. The + 4 is there
    // because % keeps the sign of its left side: total 0 and new base 3 give -3, then 1.
    a.m_SelectItem->Rotate(((total - newBase) % 4 + 4) % 4, false);
    ShowMarkers(a.m_SelectItem, CanPlaceSelectAccessory());
    return true;
}

void RoomItemDecorationState::RotateToFrontSelectAccessory()
{
    Accessory& a = m_Accessory;
    if (a.m_SelectItem == nullptr) {
        return;
    }
    const int base = a.m_SelectTarget != nullptr && a.m_SelectTarget->BaseItem() != nullptr
        ? a.m_SelectTarget->BaseItem()->RotatedCount()
        : 0;
    // Both turns together must make a full circle: base 1 needs 3, and base 0 needs 4 % 4 = 0.
    a.m_SelectItem->Rotate((4 - base) % 4, true);
}

void RoomItemDecorationState::UpdateAccessoryPointUIState()
{
    // The markers are the point states of the surface (the scene draws them).
    RoomDecorationTargetAccessory* target = m_Accessory.m_ViewTarget;
    if (target == nullptr || target->PlacementPointCount() == 0) {
        return;
    }
    bool newlyDefault = false;
    for (int i = 0; i < target->PlacementPointCount(); ++i) {
        PointState state = PointState::Default;
        const bool selectedHere = m_Accessory.m_SelectItem != nullptr && m_Accessory.m_SelectTarget == target &&
            m_Accessory.m_CurrentIndex == i;
        if (selectedHere) {
            // The point under the selected accessory shows Overlap, or OverlapCannotPlace if the
            // surface already holds one there.
            state = target->GetAccessory(i) != nullptr ? PointState::OverlapCannotPlace : PointState::Overlap;
        } else if (target->GetAccessory(i) != nullptr) {
            state = PointState::Overlap;
        } else if (target->GetPointUIState(i) == PointState::Default) {
            // Free and already Default: left alone, so that repeated calls do not restart its
            // animation.
            continue;
        } else {
            newlyDefault = true;
        }
        target->SetPointUIState(i, state);
    }
    if (newlyDefault) {
        // Every free marker restarts its animation together.
        for (int i = 0; i < target->PlacementPointCount(); ++i) {
            if (target->GetPointUIState(i) == PointState::Default) {
                // Passing through Hide makes this a change of state even for markers that were
                // Default before. If point 1 of three becomes free, points 0 and 2 restart with
                // it.
                target->SetPointUIState(i, PointState::Hide);
                target->SetPointUIState(i, PointState::Default);
            }
        }
    }
}
