/*
 * Keeps one accessory slot per point of a piece of furniture, with vectors for slots, marker
 * states and collider flags that share the point's index. LoadPlacementPoints sizes them together
 * and has to run first; until then no index is valid. Placing and lifting change the slot, then
 * the base class's list and event, then notify the accessory. The view events switch markers and
 * colliders on and off, and the overlap searches pick the nearest point among those colliders.
 */
#include "room/room_decoration_target_accessory.h"

#include <algorithm>
#include <span>

#include "platform/engine/layers.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "room/room_event.h"
#include "room/room_item.h"
#include "room/room_item_object.h"
#include "room/room_item_ui_markers.h"

using engine::Vector3;
using engine::physics::BoxCollider;
using engine::physics::Physics;
using Trell::RoomEvent;
using Trell::RoomItem;
using Trell::RoomItemAccessory;

RoomDecorationTargetAccessory::~RoomDecorationTargetAccessory()
{
    // The listeners capture this, so they have to go before the object does; otherwise a later
    // view event would call into a destroyed surface.
    RoomEvent::viewSwitchEndEvent.Remove(m_viewSwitchEndListener);
    RoomEvent::endCurrentViewEvent.Remove(m_endCurrentViewListener);
}

void RoomDecorationTargetAccessory::OnInitialize()
{
    m_baseColliderSizeNow = m_BaseColliderSize;
    // A zero id means not yet listening, so a second call resets the collider size but does not
    // add the listeners twice.
    if (m_viewSwitchEndListener == 0) {
        m_viewSwitchEndListener = RoomEvent::viewSwitchEndEvent.Add(
            [this](RoomDecorationTarget* t) { OnViewSwitchEnd(t); });
        m_endCurrentViewListener = RoomEvent::endCurrentViewEvent.Add(
            [this](RoomDecorationTarget* t) { OnEndCurrentView(t); });
    }
}

// Rebuilds all per-point state. The slots are cleared without lifting what stood on them, so the
// surface should be empty when this runs. A point's index is its place in the sorted list: with
// item_1, item_2 and item_10, item_2 gets index 2.
void RoomDecorationTargetAccessory::LoadPlacementPoints(RoomItem& baseItem)
{
    m_BaseItem = &baseItem;
    m_PlacementPoints.clear();
    for (const ModelChild& child : m_ModelChildren) {
        if (child.m_Name.starts_with(PointNamePrefix)) {
            m_PlacementPoints.push_back(child);
        }
    }
    // Ordinal order: byte by byte, so "item_10" comes before "item_2".
    std::stable_sort(m_PlacementPoints.begin(), m_PlacementPoints.end(),
                     [](const ModelChild& a, const ModelChild& b) { return a.m_Name < b.m_Name; });
    const size_t count = m_PlacementPoints.size();
    m_PlacedAccessoriesPerPoints.assign(count, nullptr);
    m_PointUIs.assign(count, RoomItemUIAccessoryPointState::Hide);
    m_PointCollidersEnabled.assign(count, false);
    // The length of this buffer caps the hits of one search: three points leave room for three
    // colliders.
    m_OverlapResults.assign(count, nullptr);
    for (const ModelChild& point : m_PlacementPoints) {
        if (BoxCollider* collider = point.m_Collider.Get()) {
            // With the default cell size the box is 0.75 by 0.05 by 0.75. Centred 0.025 up, it
            // reaches from 0 to 0.05 above the point. It stays disabled until the accessory view
            // opens.
            collider->SetCenter({0.0f, PointHeight, 0.0f});
            collider->SetSize({m_PointColliderCellSize.x, PointColliderHeight, m_PointColliderCellSize.z});
            collider->GetSceneObject().SetLayer(engine::LayerMask::kRoomAccessoryPointLayer);
            collider->SetEnabled(false);
        }
    }
}

RoomItemAccessory* RoomDecorationTargetAccessory::GetAccessory(int point) const
{
    return CheckIndex(point) ? m_PlacedAccessoriesPerPoints[static_cast<size_t>(point)] : nullptr;
}

const RoomDecorationTargetAccessory::ModelChild* RoomDecorationTargetAccessory::GetPlacementPoint(int point) const
{
    return CheckIndex(point) ? &m_PlacementPoints[static_cast<size_t>(point)] : nullptr;
}

RoomItemUIAccessoryPointState RoomDecorationTargetAccessory::GetPointUIState(int point) const
{
    return CheckIndex(point) ? m_PointUIs[static_cast<size_t>(point)] : RoomItemUIAccessoryPointState::Hide;
}

void RoomDecorationTargetAccessory::SetPointUIState(int point, RoomItemUIAccessoryPointState state)
{
    if (!CheckIndex(point)) {
        return;
    }
    m_PointUIs[static_cast<size_t>(point)] = state;
    // The state stored above counts even when the point has no collider or marker in the scene, so
    // GetPointUIState answers the same either way.
    if (BoxCollider* collider = m_PlacementPoints[static_cast<size_t>(point)].m_Collider.Get()) {
        if (auto* marker = collider->GetSceneObject().GetComponent<RoomItemUIAccessoryPoint>()) {
            marker->SetState(state);
        }
    }
}

void RoomDecorationTargetAccessory::ApplyBaseColliderSize()
{
    RoomItemObject* object = RoomItemObject::Find(m_BaseItem);
    engine::Transform* model = object != nullptr ? object->Model() : nullptr;
    if (BoxCollider* box = model != nullptr ? model->GetSceneObject().GetComponent<BoxCollider>() : nullptr) {
        box->SetSize(m_baseColliderSizeNow);
    }
}

bool RoomDecorationTargetAccessory::IsPointColliderEnabled(int point) const
{
    return CheckIndex(point) && m_PointCollidersEnabled[static_cast<size_t>(point)];
}

int RoomDecorationTargetAccessory::FindFreePointIndex() const
{
    // Takes the lowest free index; -1 means that all points are taken or that there are none.
    for (int i = 0; i < PlacementPointCount(); ++i) {
        if (m_PlacedAccessoriesPerPoints[static_cast<size_t>(i)] == nullptr) {
            return i;
        }
    }
    return -1;
}

int RoomDecorationTargetAccessory::FindPlacedPointIndex(const RoomItemAccessory* accessory) const
{
    if (accessory == nullptr) {
        return -1;
    }
    for (int i = 0; i < PlacementPointCount(); ++i) {
        if (m_PlacedAccessoriesPerPoints[static_cast<size_t>(i)] == accessory) {
            return i;
        }
    }
    return -1;
}

int RoomDecorationTargetAccessory::FindPointColliderIndex(const BoxCollider* collider) const
{
    if (collider == nullptr) {
        return -1;
    }
    for (int i = 0; i < PlacementPointCount(); ++i) {
        if (m_PlacementPoints[static_cast<size_t>(i)].m_Collider.Get() == collider) {
            return i;
        }
    }
    return -1;
}

Vector3 RoomDecorationTargetAccessory::PointPosition(int point) const
{
    const ModelChild& p = m_PlacementPoints[static_cast<size_t>(point)];
    // Needs a valid index, as nothing is checked here; FindClosest passes only indices it has just
    // looked up.
    if (const BoxCollider* collider = p.m_Collider.Get()) {
        return collider->GetTransform().Position();
    }
    return p.m_Position;
}

int RoomDecorationTargetAccessory::FindClosest(Vector3 center, int hits) const
{
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < hits; ++i) {
        const int point = FindPointColliderIndex(m_OverlapResults[static_cast<size_t>(i)]);
        // The layer is shared by the points of all furniture, so a hit on another surface's point
        // is skipped.
        if (point < 0) {
            continue;
        }
        const Vector3 p = PointPosition(point);
        const float dx = p.x - center.x;
        const float dz = p.z - center.z;
        // Squared distances order the points as real ones would, and height is left out. From a
        // centre at x 0, z 0, a point at x 0.3, z 0.4 scores 0.25 and beats one at x 0.6, z 0,
        // which scores 0.36.
        const float distance = dx * dx + dz * dz;
        // Strictly nearer only: among equals the first hit stays.
        if (best < 0 || distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

int RoomDecorationTargetAccessory::FindClosestOverlapPointIndex(Vector3 center, float radius)
{
    const int hits = Physics::OverlapSphereNonAlloc(center, radius, m_OverlapResults, PointLayerMask());
    return FindClosest(center, hits);
}

int RoomDecorationTargetAccessory::FindClosestOverlapPointIndex(Vector3 center, Vector3 size,
                                                                engine::Quaternion rotation)
{
    // The query takes half extents, so a size of 0.75 by 0.05 by 0.75 is passed as 0.375 by 0.025
    // by 0.375.
    const int hits = Physics::OverlapBoxNonAlloc(center, size * 0.5f, m_OverlapResults, rotation, PointLayerMask());
    return FindClosest(center, hits);
}

uint32_t RoomDecorationTargetAccessory::PointLayerMask() { return 1u << engine::LayerMask::kRoomAccessoryPointLayer; }

// ---- putting on and taking off -----------------------------------------------------------------

void RoomDecorationTargetAccessory::PlacedAccessory(int point, RoomItemAccessory& accessory)
{
    // An accessory that is already on another point of this surface is not moved by this call;
    // lift it first, then place it.
    if (!CheckIndex(point) || IsPlaced(&accessory)) {
        return;
    }
    RoomItemAccessory*& slot = m_PlacedAccessoriesPerPoints[static_cast<size_t>(point)];
    if (slot != nullptr) {
        // Only dropped from the list: the caller should have freed the point.
        Lifted(*slot);
    }
    slot = &accessory;
    // Attached: the accessory stands on the point (under the point's
    // object in the scene, when the point has one).
    accessory.m_RootLocalPosition = Vector3{};
    if (BoxCollider* collider = m_PlacementPoints[static_cast<size_t>(point)].m_Collider.Get()) {
        RoomItemObject* object = RoomItemObject::Find(&accessory);
        if (engine::Transform* root = object != nullptr ? object->Root() : nullptr;
            root != nullptr && root->Parent() != &collider->GetTransform()) {
            root->SetParent(&collider->GetTransform(), false);
        }
    }
    // The slot is filled before this raises the placed event, so listeners can already find the
    // accessory by its point.
    Placed(accessory);
    accessory.OnPlaced(point, *this);
}

void RoomDecorationTargetAccessory::LiftedAccessory(int point)
{
    RoomItemAccessory* accessory = GetAccessory(point);
    if (accessory == nullptr || !IsPlaced(accessory)) {
        return;
    }
    // Cleared before the lifted event and OnLifted, so both see the point as free.
    m_PlacedAccessoriesPerPoints[static_cast<size_t>(point)] = nullptr;
    Lifted(*accessory);
    accessory->OnLifted(point, *this);
}

void RoomDecorationTargetAccessory::DestroyAllItems(const std::function<void(RoomItem&)>& destroy)
{
    for (int i = 0; i < PlacementPointCount(); ++i) {
        if (RoomItemAccessory* accessory = GetAccessory(i)) {
            // Lifting comes before destroying because it still uses the accessory, in the lifted
            // event and in OnLifted.
            LiftedAccessory(i);
            destroy(*accessory);
        }
    }
}

int RoomDecorationTargetAccessory::ComputeTotalRotate(const RoomItemAccessory& accessory) const
{
    const int base = m_BaseItem != nullptr ? m_BaseItem->RotatedCount() : 0;
    // Turns wrap after four: furniture turned 3 times with an accessory turned 2 times gives 5 % 4
    // = 1. Without furniture only the accessory's own turns count.
    return (base + accessory.RotatedCount()) % 4;
}

// ---- the accessory view -------------------------------------------------------------------------

void RoomDecorationTargetAccessory::OnViewSwitchEnd(RoomDecorationTarget* target)
{
    if (target != this) {
        return;
    }
    // Computed from the content's size, not the current one, so a repeated event does not widen
    // the box again. A size of 1 by 1 by 1 becomes 101 by 1 by 101.
    m_baseColliderSizeNow = {m_BaseColliderSize.x + 100.0f, m_BaseColliderSize.y, m_BaseColliderSize.z + 100.0f};
    ApplyBaseColliderSize();
    SetPointsShown(true);
}

void RoomDecorationTargetAccessory::OnEndCurrentView(RoomDecorationTarget* target)
{
    if (target != this) {
        return;
    }
    m_baseColliderSizeNow = m_BaseColliderSize;
    ApplyBaseColliderSize();
    SetPointsShown(false);
}

void RoomDecorationTargetAccessory::SetPointsShown(bool shown)
{
    for (int i = 0; i < PlacementPointCount(); ++i) {
        const size_t at = static_cast<size_t>(i);
        // An occupied point shows Overlap from the start: with three points and only the middle
        // one taken, the states are Default, Overlap, Default.
        SetPointUIState(i,
                        !shown
                            ? RoomItemUIAccessoryPointState::Hide
                            : (m_PlacedAccessoriesPerPoints[at] != nullptr ? RoomItemUIAccessoryPointState::Overlap
                                                                           : RoomItemUIAccessoryPointState::Default));
        m_PointCollidersEnabled[at] = shown;
        if (BoxCollider* collider = m_PlacementPoints[at].m_Collider.Get()) {
            collider->SetEnabled(shown);
        }
    }
}
