/*
 * Turns view blends into show and hide calls on one event, whose default listener keeps a flag.
 * Between the thresholds nothing is sent, so the last state holds.
 */
#include "room/room_place_mode_visibility.h"

#include "room/room_decoration_target.h"
#include "room/room_event.h"

// The listener captures this, so it must not outlive the object.
RoomPlaceModeVisibility::~RoomPlaceModeVisibility() { Trell::RoomEvent::viewSwitchUpdateEvent.Remove(m_listener); }

void RoomPlaceModeVisibility::Start()
{
    if (m_listener != 0) {
        return;
    }
    if (m_SetVisible.Empty()) {
        m_SetVisible.Add([this](bool visible) {
            if (m_modelActive != visible) {
                m_modelActive = visible;
            }
        });
    }
    m_listener = Trell::RoomEvent::viewSwitchUpdateEvent.Add(
        [this](RoomDecorationTarget* surface, float blend) { OnViewSwitchUpdate(surface, blend); });
}

void RoomPlaceModeVisibility::OnViewSwitchUpdate(RoomDecorationTarget* surface, float blend)
{
    const RoomDecorationCategoryFlags flags = surface != nullptr ? surface->DecorationCategoryFlags()
                                                                 : RoomDecorationCategoryFlags::BaseSet;
    if (HasAny(flags, m_HideCategoryFlags)) {
        // Sent again on further updates past the margin, so an added listener must bear repeated
        // calls with the same value.
        if (blend >= m_HideBlendingMargin) {
            m_SetVisible.Invoke(false);
        }
    } else if (blend >= 1.0f - m_HideBlendingMargin) {
        m_SetVisible.Invoke(true);
    }
}
