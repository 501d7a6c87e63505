#include "room/room_voice_balloon.h"

#include "platform/engine/scene_object.h"
#include "ui/localize_text.h"

void RoomVoiceBalloon::Open(const std::string& label, engine::Vector2 screenPoint)
{
    m_ScreenPoint = screenPoint;
    m_IsOpen = true;
    if (!m_MessageText) {
        m_MessageText = GetSceneObject().GetComponentInChildren<QX::ZLMess::LocalizeRichTextUI>(true);
    }
    // A new line replaces the one shown, without waiting for its fade-out.
    RoomUIMessageBalloon::Clear();
    RoomUIMessageBalloon::Open(label);
}

void RoomVoiceBalloon::Close()
{
    m_IsOpen = false;
    RoomUIMessageBalloon::Close();
}
