/*
 * Keeps the state of the edit mode's markers and places them beside their item. An item's model
 * leads to its RoomItemObject, and the frame and arrow are found among that object's children by
 * name and component type, so no separate table of markers is kept. Ensure creates the missing
 * ones and sizes them from the floor's grid cell, and their UpdatePosition methods share one
 * anchor taken from the item's root and its parent. The SetState methods change only what a
 * renderer would read and move nothing.
 */
#include "room/room_item_ui_markers.h"

#include <optional>

#include "platform/engine/layers.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics.h"
#include "room/room_framework.h"
#include "room/room_item.h"
#include "room/room_item_object.h"

namespace {

// Where a marker of an item stands: the item's root, and the up of the
// surface holding it (the world's up when it has no holder); none while the
// item has no root.
struct RoomItemMarkerAnchor {
    // In world space, as UpdatePosition hands the sum to SetPosition.
    engine::Vector3 position;
    engine::Vector3 up;
};

std::optional<RoomItemMarkerAnchor> RoomItemMarkerAnchorOf(const Trell::RoomItem* item)
{
    const RoomItemObject* object = RoomItemObject::Find(item);
    const engine::Transform* root = object != nullptr ? object->Root() : nullptr;
    // Covers an item without an object and an object not yet initialised; the callers then leave
    // the marker where it stands.
    if (root == nullptr) {
        return std::nullopt;
    }
    const engine::Transform* holder = root->Parent();
    return RoomItemMarkerAnchor{root->Position(), holder != nullptr ? holder->Up() : engine::Vector3::Up()};
}

} // namespace

// ---- 1. RoomItemUIFrame ---------------------------------------------------------------

void RoomItemUIFrame::SetState(State state, bool force)
{
    // Stands above the early return so that repeated states get through. OnCreate sets Hide
    // through here, so making a frame is reported as well.
    if (RoomTutorialLink* link = RoomTutorialLink::Installed()) {
        link->RoomItemSetState(state);
    }
    if (state == m_CurrentState && !force) {
        return;
    }
    m_CurrentState = state;
}

void RoomItemUIFrame::UpdatePosition()
{
    if (const std::optional<RoomItemMarkerAnchor> at = RoomItemMarkerAnchorOf(m_ParentItem)) {
        // With the root at (2, 0, 3) on a floor whose up is (0, 1, 0), the frame stands at (2,
        // 0.025, 3). Under a holder whose up is (1, 0, 0) it stands at (2.025, 0, 3).
        GetTransform().SetPosition(at->position + at->up * UpOffset);
    }
}

// ---- 2. RoomItemUIArrow -----------------------------------------------------------------

void RoomItemUIArrow::OnCreate()
{
    // The local position at creation serves as the offset until SetBaseOffset replaces it, as
    // Ensure does for grid items.
    m_BaseOffset = GetTransform().LocalPosition();
    SetState(State::Hide, true);
}

void RoomItemUIArrow::SetState(State state, bool force)
{
    if (state == m_CurrentState && !force) {
        return;
    }
    m_CurrentState = state;
}

void RoomItemUIArrow::UpdatePosition()
{
    if (const std::optional<RoomItemMarkerAnchor> at = RoomItemMarkerAnchorOf(m_ParentItem)) {
        // The offset is turned by the arrow's own world rotation, so it follows the item: an
        // offset of (0, 0, 1) lies along x after a quarter turn about y.
        GetTransform().SetPosition(at->position + GetTransform().Rotation() * m_BaseOffset + at->up * UpOffset);
    }
}

// ---- 3. RoomItemUIAccessoryPoint ----------------------------------------------------------

void RoomItemUIAccessoryPoint::SetState(State state, bool force)
{
    if (state == m_CurrentState && !force) {
        return;
    }
    m_CurrentState = state;
    // At most one of the two renderers is on: the default one for Default and Overlap, the other
    // for OverlapCannotPlace, and neither for Hide.
    m_DefaultOn = state == State::Default || state == State::Overlap;
    m_CannotPlaceOn = state == State::OverlapCannotPlace;
    // The stop flag is written only while the default renderer is on: Overlap sets it, Default
    // clears it, and the other states leave its last value.
    if (m_DefaultOn) {
        m_Stop = state == State::Overlap;
    }
}

// ---- 4. RoomItemUIMarkers -----------------------------------------------------------------

namespace {

// Searches direct children only. A child with the right name but without the component is passed
// over, and null means no object or no such marker.
template <class Marker>
Marker* RoomMarkerOf(const Trell::RoomItem* item, const char* name)
{
    RoomItemObject* object = RoomItemObject::Find(item);
    if (object == nullptr) {
        return nullptr;
    }
    engine::SceneObject& o = object->GetSceneObject();
    for (engine::Transform* child : o.GetTransform().Children()) {
        if (child->GetSceneObject().Name() == name) {
            if (Marker* m = child->GetSceneObject().template GetComponent<Marker>()) {
                return m;
            }
        }
    }
    return nullptr;
}

} // namespace

// Only looks the frame up; it is null until Ensure has made one.
RoomItemUIFrame* RoomItemUIMarkers::Frame(const Trell::RoomItem* item)
{
    return RoomMarkerOf<RoomItemUIFrame>(item, "UIFrame");
}

RoomItemUIArrow* RoomItemUIMarkers::Arrow(const Trell::RoomItem* item)
{
    return RoomMarkerOf<RoomItemUIArrow>(item, "UIArrow");
}

void RoomItemUIMarkers::Ensure(const Trell::RoomItem* item)
{
    RoomItemObject* object = RoomItemObject::Find(item);
    if (object == nullptr) {
        return;
    }
    // Callers hold the item as const while the markers store a plain pointer; nothing is changed
    // through it here.
    auto* mutableItem = const_cast<Trell::RoomItem*>(item);
    // Frame and arrow are tested separately, so repeated calls add no second one. A frame that
    // exists already keeps its size.
    if (Frame(item) == nullptr) {
        auto* frame =
            engine::CreateObject("UIFrame", &object->GetSceneObject().GetTransform())->AddComponent<RoomItemUIFrame>();
        frame->m_ParentItem = mutableItem;
        // Items that are not on the grid fail the cast, and their frame keeps a zero size.
        if (const auto* grid = dynamic_cast<const Trell::RoomItemGritized*>(item)) {
            float cell = 0.5f;
            // Without a room or a floor target the cell stays at 0.5. A footprint of 2 by 1 cells
            // then gives a frame of 1 by 0.5.
            if (const RoomFramework* room = RoomFramework::Instance(); room != nullptr && room->FloorTarget()) {
                cell = room->FloorTarget()->GridSize2D().x;
            }
            frame->SetSize(static_cast<float>(grid->Size().x) * cell, static_cast<float>(grid->Size().y) * cell);
        }
    }
    if (Arrow(item) == nullptr) {
        auto* arrow =
            engine::CreateObject("UIArrow", &object->GetSceneObject().GetTransform())->AddComponent<RoomItemUIArrow>();
        arrow->m_ParentItem = mutableItem;
        // A furniture's arrow stands at its front edge: half its depth
        // ahead of its root.
        if (const auto* grid = dynamic_cast<const Trell::RoomItemGritized*>(item)) {
            float cell = 0.5f;
            if (const RoomFramework* room = RoomFramework::Instance(); room != nullptr && room->FloorTarget()) {
                cell = room->FloorTarget()->GridSize2D().y;
            }
            // Four cells of depth at 0.5 each give 4 * 0.5 * 0.5 = 1 unit along the item's z axis.
            arrow->SetBaseOffset({0.0f, 0.0f, cell * static_cast<float>(grid->Size().y) * 0.5f});
        }
        // Placed after the offset is set, since the position is computed from it.
        arrow->UpdatePosition();
    }
}

void RoomItemUIMarkers::EnsureTapCollider(const Trell::RoomItem* item)
{
    const auto* grid = dynamic_cast<const Trell::RoomItemGritized*>(item);
    RoomItemObject* object = RoomItemObject::Find(item);
    if (grid == nullptr || object == nullptr || object->Root() == nullptr) {
        return;
    }
    engine::Transform* root = object->Root();
    engine::physics::BoxCollider* box = nullptr;
    for (engine::Transform* child : root->Children()) {
        if (child->GetSceneObject().Name() == "TapCollider") {
            box = child->GetSceneObject().GetComponent<engine::physics::BoxCollider>();
        }
    }
    // An existing collider is reused, so repeated calls do not pile up objects under the root.
    if (box == nullptr) {
        engine::SceneObject* o = engine::CreateObject("TapCollider", root);
        o->SetLayer(engine::LayerMask::kRoomItemLayer);
        box = o->AddComponent<engine::physics::BoxCollider>();
    }
    float cell = 0.5f;
    if (const RoomFramework* room = RoomFramework::Instance(); room != nullptr && room->FloorTarget()) {
        cell = room->FloorTarget()->GridSize2D().x;
    }
    // In the root's space, which turns with the item: the unturned size.
    const engine::Vector3 size{static_cast<float>(grid->Size().x) * cell, 0.5f,
                               static_cast<float>(grid->Size().y) * cell};
    // A box that already has the right size is left alone. For 2 by 3 cells of 0.5 the size is (1,
    // 0.5, 1.5), and the centre at y = 0.25, half the height, puts its underside on the root's
    // plane.
    if (!(box->Size() == size)) {
        box->SetSize(size);
        box->SetCenter({0.0f, 0.25f, 0.0f});
    }
}
