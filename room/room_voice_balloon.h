#pragma once
// The artist's voice balloon: one message label shown over the room while a
// voice line plays, anchored at a screen point. Open shows it with the line's
// label (the voice's name); Close hides it. A stand-in with the interface the
// room's overlays give their balloon, until the two are one. Main thread only.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

class RoomVoiceBalloon : public engine::Component {
public:
    // Shows `label` at the screen point (pixels from the bottom-left).
    void Open(const std::string& label, engine::Vector2 screenPoint);
    void Close();
    bool IsOpen() const { return m_IsOpen; }
    const std::string& Label() const { return m_Label; }
    engine::Vector2 ScreenPoint() const { return m_ScreenPoint; }
    // Centred: the anchored x becomes 0, y kept.
    void CenterHorizontally() { m_ScreenPoint.x = 0.0f; }

private:
    bool m_IsOpen = false;
    std::string m_Label;
    engine::Vector2 m_ScreenPoint{};
};
