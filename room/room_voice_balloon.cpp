#include "room/room_voice_balloon.h"

#include "platform/engine/scene_object.h"
#include "ui/localize_text.h"

void RoomVoiceBalloon::Open(const std::string& label, engine::Vector2 screenPoint)
{
    m_Label = label;
    m_ScreenPoint = screenPoint;
    m_IsOpen = true;
    if (auto* text = GetSceneObject().GetComponentInChildren<QX::ZLMess::LocalizeRichTextUI>(true)) {
        text->SetLabel(label);
    }
}

void RoomVoiceBalloon::Close() { m_IsOpen = false; }
