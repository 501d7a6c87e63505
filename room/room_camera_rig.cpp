/*
 * Carries the priorities kept by RoomCameras over to the virtual cameras and, in late update, runs
 * the pending completion action once the blend is over. Initialize takes the step count from the
 * zoom camera list, so the list is filled first.
 */
#include "room/room_camera_rig.h"

void RoomCameraRig::Initialize()
{
    m_Cameras = RoomCameras(static_cast<int>(m_ZoomCameras.empty() ? 1 : m_ZoomCameras.size()));
    Apply();
}

void RoomCameraRig::Apply()
{
    // Zoom cameras added after Initialize lie past the step count and are skipped; ZoomPriority
    // would throw for them.
    for (size_t i = 0; i < m_ZoomCameras.size() && static_cast<int>(i) < m_Cameras.ZoomStepCount(); ++i) {
        if (engine::VirtualCamera* camera = m_ZoomCameras[i].Get();
            camera != nullptr && camera->Priority() != m_Cameras.ZoomPriority(static_cast<int>(i))) {
            camera->SetPriority(m_Cameras.ZoomPriority(static_cast<int>(i)));
        }
    }
    if (engine::VirtualCamera* camera = m_ReactionCamera.Get();
        camera != nullptr && camera->Priority() != m_Cameras.ReactionPriority()) {
        camera->SetPriority(m_Cameras.ReactionPriority());
    }
}

bool RoomCameraRig::IsSwitchComplete() const
{
    const engine::CameraRig::Blend blend = engine::CameraRig::CurrentBlend();
    return blend.IsComplete();
}

void RoomCameraRig::OnLateUpdate()
{
    if (m_Cameras.HasSwitchCompleteAction() && IsSwitchComplete()) {
        m_Cameras.CompleteSwitch();
    }
}
