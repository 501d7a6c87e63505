/*
 * Moves the main camera to the pose the rig reports and averages the positions of a group of
 * objects. Creating a brain stores its handle in one static slot, so a later brain replaces an
 * earlier one. Snapping copies the live camera's pose and remembers that camera; the late update
 * consults this memory to choose between copying the target's pose and blending towards it.
 */
#include "platform/render/camera_brain.h"

namespace engine {

namespace {
Handle<CameraBrain>& CameraBrainMain()
{
    static Handle<CameraBrain> main;
    return main;
}
} // namespace

void CameraBrain::OnCreate() { CameraBrainMain() = Handle<CameraBrain>(this); }

CameraBrain* CameraBrain::Main() { return CameraBrainMain().Get(); }

void CameraBrain::SnapToLive()
{
    VirtualCamera* live = CameraRig::ActiveCamera();
    m_snappedTo = Handle<VirtualCamera>(live);
    if (live != nullptr) {
        GetTransform().SetPosition(live->GetTransform().Position());
        GetTransform().SetRotation(live->GetTransform().Rotation());
    }
}

void CameraBrain::OnLateUpdate()
{
    const CameraRig::Blend blend = CameraRig::CurrentBlend();
    VirtualCamera* to = blend.to.Get();
    if (to == nullptr) {
        return;
    }
    VirtualCamera* from = blend.from.Get();
    // While the target is still the camera snapped to, its pose is taken whole, so a blend the rig
    // is reporting does not show.
    if (to == m_snappedTo.Get() || from == nullptr || blend.IsComplete()) {
        GetTransform().SetPosition(to->GetTransform().Position());
        GetTransform().SetRotation(to->GetTransform().Rotation());
        return;
    }
    // A visible blend ends the snap. If the handle stayed, a later blend back to that camera would
    // be shown as a cut.
    m_snappedTo.Reset();
    const float t = blend.value;
    const Vector3 a = from->GetTransform().Position();
    const Vector3 b = to->GetTransform().Position();
    GetTransform().SetPosition(a + (b - a) * t);
    GetTransform().SetRotation(Quaternion::Slerp(from->GetTransform().Rotation(), to->GetTransform().Rotation(), t));
}

Vector3 CameraTargetGroup::Center() const
{
    Vector3 sum{};
    int n = 0;
    for (const Handle<SceneObject>& h : m_Targets) {
        if (const SceneObject* o = h.Get(); o != nullptr && o->ActiveInHierarchy()) {
            sum += o->GetTransform().Position();
            ++n;
        }
    }
    return n > 0 ? sum * (1.0f / static_cast<float>(n)) : GetTransform().Position();
}

} // namespace engine
