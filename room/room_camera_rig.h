#pragma once
// The room's viewer cameras on the platform's virtual cameras: the zoom
// steps and the reaction camera of RoomCameras, each a VirtualCamera whose
// priority follows the bookkeeping (live 10, others 0), so the camera rig
// blends to the live one (a camera set as a cut switches in the frame).
// A switch's completion action runs once the rig's blend towards it is
// complete.
//
//   rig->m_ZoomCameras = {step0, step1, step2};
//   rig->m_ReactionCamera = reaction;
//   rig->Cameras().TrySwitchNextZoomCamera(); rig->Apply();   // or the wrappers
//
// Main thread only.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/render/scene_render.h"
#include "room/room_cameras.h"

class RoomCameraRig : public engine::Component {
public:
    std::vector<engine::Handle<engine::VirtualCamera>> m_ZoomCameras;
    engine::Handle<engine::VirtualCamera> m_ReactionCamera;

    RoomCameras& Cameras() { return m_Cameras; }
    // Makes the bookkeeping for the zoom cameras given and applies it.
    void Initialize();
    // Copies the priorities onto the virtual cameras.
    void Apply();
    bool TrySwitchZoomCamera(int step) { return Applied(m_Cameras.TrySwitchZoomCamera(step)); }
    bool TrySwitchNextZoomCamera() { return Applied(m_Cameras.TrySwitchNextZoomCamera()); }
    bool TrySwitchReactionCamera() { return Applied(m_Cameras.TrySwitchReactionCamera()); }
    bool TrySwitchDefaultZoomCamera(bool withPosition, std::function<void()> restore = {})
    {
        return Applied(m_Cameras.TrySwitchDefaultZoomCamera(withPosition, std::move(restore)));
    }
    // The rig's blend towards the live camera is complete.
    bool IsSwitchComplete() const;

protected:
    void OnLateUpdate() override;

private:
    bool Applied(bool switched)
    {
        Apply();
        return switched;
    }
    RoomCameras m_Cameras;
};
