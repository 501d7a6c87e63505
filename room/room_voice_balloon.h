#pragma once
// The artist's voice balloon: the room's message balloon (it fades in and
// out like the edit mode's error balloon) with one voice line's label,
// anchored at a screen point. Open shows a new line at once, whatever the
// balloon showed before; Close fades it out. IsOpen answers for the line:
// false from the moment it is closed. Main thread only.
#include <string>

#include "platform/engine/math.h"
#include "room/room_ui_message_balloon.h"

class RoomVoiceBalloon : public RoomUIMessageBalloon {
public:
    // Shows `label` at the screen point (pixels from the bottom-left).
    void Open(const std::string& label, engine::Vector2 screenPoint);
    void Close();
    bool IsOpen() const { return m_IsOpen; }
    engine::Vector2 ScreenPoint() const { return m_ScreenPoint; }
    // Centred: the anchored x becomes 0, y kept.
    void CenterHorizontally() { m_ScreenPoint.x = 0.0f; }

private:
    bool m_IsOpen = false;
    engine::Vector2 m_ScreenPoint{};
};
