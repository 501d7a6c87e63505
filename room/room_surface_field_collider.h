#pragma once
// The box a grid surface's touches are cast against: a collider on the
// surface's object (layer "Default") that follows the grid's field collider
// as the view switches set it (widened and on while the surface's view is in
// place, back to the grid's size and off when it is left). Main thread only.
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/physics/physics.h"

class RoomDecorationTargetGrid;

class RoomSurfaceFieldCollider : public engine::Component {
public:
    RoomDecorationTargetGrid* m_Target = nullptr;
    // Makes the collider now and copies the grid's field state.
    void Sync();

protected:
    void OnCreate() override { Sync(); }
    void OnUpdate() override { Sync(); }

private:
    engine::Handle<engine::physics::BoxCollider> m_Collider;
};
