#pragma once
// Scenery (or an item's model) that hides while the camera shows the
// surfaces it would block: during a view blend towards a surface whose kind
// is in the hide flags, it hides once the blend passes the margin (0.15);
// during any other blend it shows again once the blend passes 1 - margin
// (0.85). The overall view (no surface) counts as the design view (BaseSet).
//
// It listens to the room's view-switch-update event from Start until it is
// destroyed. Main thread only.
#include "platform/engine/event.h"
#include "room/room_metadata.h"

class RoomDecorationTarget;

class RoomPlaceModeVisibility {
public:
    RoomPlaceModeVisibility() = default;
    ~RoomPlaceModeVisibility();
    RoomPlaceModeVisibility(const RoomPlaceModeVisibility&) = delete;
    RoomPlaceModeVisibility& operator=(const RoomPlaceModeVisibility&) = delete;

    RoomDecorationCategoryFlags m_HideCategoryFlags = RoomDecorationCategoryFlags::None;
    float m_HideBlendingMargin = 0.15f;
    // What "show" (true) and "hide" (false) do. Without a listener at Start,
    // one is added that switches ModelActive when its state differs.
    engine::Event<bool> m_SetVisible;

    // Subscribes to the view blend (once).
    void Start();
    // The default action's object state.
    bool ModelActive() const { return m_modelActive; }
    void SetModelActive(bool active) { m_modelActive = active; }

    void OnViewSwitchUpdate(RoomDecorationTarget* surface, float blend);

private:
    bool m_modelActive = true;
    engine::ListenerId m_listener = 0;
};
