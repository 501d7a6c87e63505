/*
 * Moves the live priority from one camera to another: a switch zeroes the old camera before
 * raising the new one. The reaction camera leaves m_CurrentZoomStep alone, so that step can be
 * returned to.
 */
#include "room/room_cameras.h"

#include <algorithm>
#include <utility>

RoomCameras::RoomCameras(int zoomStepCount)
    : m_ZoomPriorities(static_cast<size_t>(std::max(zoomStepCount, 1)), 0)
{
    m_ZoomPriorities[0] = LiveCameraPriority;
}

void RoomCameras::DropLive()
{
    if (m_LiveCamera == ReactionCamera) {
        m_ReactionPriority = 0;
    } else {
        m_ZoomPriorities[static_cast<size_t>(m_LiveCamera)] = 0;
    }
}

bool RoomCameras::TrySwitchZoomCamera(int step)
{
    if (step < 0 || step >= ZoomStepCount() || m_LiveCamera == step) {
        return false;
    }
    DropLive();
    m_ZoomPriorities[static_cast<size_t>(step)] = LiveCameraPriority;
    m_LiveCamera = step;
    m_CurrentZoomStep = step;
    return true;
}

// With three steps, step 2 leads to (2 + 1) % 3 = 0.
bool RoomCameras::TrySwitchNextZoomCamera() { return TrySwitchZoomCamera((m_CurrentZoomStep + 1) % ZoomStepCount()); }

bool RoomCameras::TrySwitchReactionCamera()
{
    if (m_LiveCamera == ReactionCamera) {
        return false;
    }
    DropLive();
    m_ReactionPriority = LiveCameraPriority;
    m_LiveCamera = ReactionCamera;
    return true;
}

bool RoomCameras::TrySwitchDefaultZoomCamera(bool withPosition, std::function<void()> restore)
{
    if (m_LiveCamera == 0) {
        return false;
    }
    // Stored before the switch, which cannot fail here: step 0 exists and is not live.
    if (withPosition) {
        m_SwitchCameraCompleteAction = std::move(restore);
    }
    return TrySwitchZoomCamera(0);
}

void RoomCameras::CompleteSwitch()
{
    // Emptied before the call, so an action that stores a new one does not lose it.
    if (std::function<void()> action = std::exchange(m_SwitchCameraCompleteAction, nullptr)) {
        action();
    }
}
