#pragma once
// The room's viewer cameras as data: the zoom steps (step 0 is the default
// view), the reaction camera that frames the artist's reactions, which one
// is live (priority LiveCameraPriority, every other 0), and how far the
// viewer may pan the look-at target. The blends between them and the camera
// objects come with the room's screen; this is the bookkeeping they follow.
// Main thread only.
#include <functional>
#include <vector>

#include "platform/engine/math.h"

class RoomCameras {
public:
    static constexpr int LiveCameraPriority = 10;
    // Which camera is live.
    static constexpr int ReactionCamera = -1;

    explicit RoomCameras(int zoomStepCount = 1);

    // How far the viewer may pan the target from its default position (x, y).
    engine::Vector2 m_CameraTargetMoveRange{0.735f, 0.5f};
    // The look-at target's default local position.
    engine::Vector3 m_DefaultTargetPosition{};

    // The reaction camera frames the artist at this world position.
    void UpdateReactionCameraPosition(engine::Vector3 position) { m_ReactionCameraPosition = position; }
    engine::Vector3 ReactionCameraPosition() const { return m_ReactionCameraPosition; }

    // False when that step is live already; otherwise it becomes live.
    bool TrySwitchZoomCamera(int step);
    bool TrySwitchCurrentZoomCamera() { return TrySwitchZoomCamera(m_CurrentZoomStep); }
    // The zoom button: the next step, wrapping to 0.
    bool TrySwitchNextZoomCamera();
    // False when the reaction camera is live; the zoom step is kept.
    bool TrySwitchReactionCamera();
    // Back to step 0 (how the edit mode is entered): false when step 0 is
    // live, and then nothing changes. With `withPosition`, `restore` (the
    // scene's: put the target back at its default and let step 0 follow it
    // again) becomes the action run once after the switch's blend.
    bool TrySwitchDefaultZoomCamera(bool withPosition, std::function<void()> restore = {});
    // The switch's blend is over: runs the completion action once, if any.
    void CompleteSwitch();
    bool HasSwitchCompleteAction() const { return static_cast<bool>(m_SwitchCameraCompleteAction); }
    bool IsZoomMax() const { return m_LiveCamera == ZoomStepCount() - 1; }

    int ZoomStepCount() const { return static_cast<int>(m_ZoomPriorities.size()); }
    int CurrentZoomStep() const { return m_CurrentZoomStep; }
    // The live zoom step, or ReactionCamera.
    int LiveCamera() const { return m_LiveCamera; }
    int ZoomPriority(int step) const { return m_ZoomPriorities.at(static_cast<size_t>(step)); }
    int ReactionPriority() const { return m_ReactionPriority; }

private:
    void DropLive();

    std::vector<int> m_ZoomPriorities;
    int m_ReactionPriority = 0;
    int m_CurrentZoomStep = 0;
    int m_LiveCamera = 0;
    engine::Vector3 m_ReactionCameraPosition{};
    std::function<void()> m_SwitchCameraCompleteAction;
};
