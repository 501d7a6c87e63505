#pragma once
// The rig's side on the main camera, and a target group for cameras to look
// at several objects.
//
//   CameraBrain: after every frame's late update the camera it sits on
//   takes the pose of the rig's live virtual camera, blended from the
//   previous one by the rig's blend value (CameraRig::CurrentBlend). When
//   the brain is enabled it stands at the live camera at once: disabling
//   and enabling it again is a cut, whatever the blend the rig reports.
//
//   CameraTargetGroup: a point at the mean of its members' positions
//   (inactive or destroyed members left out), kept on its own transform in
//   the late update, so a virtual camera can follow it.
//
// Main thread only.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/render/scene_render.h"

namespace engine {

class CameraBrain : public Component {
public:
    // Late updates run after the virtual cameras' own.
    int ExecutionOrder() const override { return 100; }
    // Stands at the live virtual camera now (nothing without one).
    void SnapToLive();
    // The brain made last that still exists (the main camera's), or null.
    static CameraBrain* Main();

protected:
    void OnCreate() override;
    void OnEnable() override { SnapToLive(); }
    void OnLateUpdate() override;

private:
    Handle<VirtualCamera> m_snappedTo;
};

class CameraTargetGroup : public Component {
public:
    std::vector<Handle<SceneObject>> m_Targets;
    // The mean of the live members' positions; the own position without any.
    Vector3 Center() const;

protected:
    void OnLateUpdate() override { GetTransform().SetPosition(Center()); }
};

} // namespace engine
