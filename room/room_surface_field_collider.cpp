/*
 * Keeps a box collider in step with its grid, creating it on first use and writing only values
 * that differ, so calling Sync every frame stays cheap.
 */
#include "room/room_surface_field_collider.h"

#include "platform/engine/scene_object.h"
#include "room/room_decoration_target_grid.h"

void RoomSurfaceFieldCollider::Sync()
{
    // A later Sync catches up once the target is set.
    if (m_Target == nullptr) {
        return;
    }
    if (!m_Collider) {
        m_Collider = GetSceneObject().AddComponent<engine::physics::BoxCollider>();
    }
    engine::physics::BoxCollider* box = m_Collider.Get();
    const engine::Vector3 size = m_Target->FieldColliderSize();
    if (!(box->Size() == size)) {
        box->SetSize(size);
    }
    if (box->Enabled() != m_Target->IsFieldColliderEnabled()) {
        box->SetEnabled(m_Target->IsFieldColliderEnabled());
    }
}
