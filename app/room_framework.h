#pragma once
// The room as far as the home screen needs it until the room is built: the
// singleton's ready flag, the main-zoom mode of the close-up view, and the
// event that reports the character's item loaded (the cameras follow it).
#include "core/singleton.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace engine {
class Transform;
}

class RoomFramework : public QX::SimpleSingletonComponent<RoomFramework> {
public:
    struct LoadCharacterItemEvent : engine::Event<engine::Transform*> {};
    static inline constinit LoadCharacterItemEvent loadCharacterItemEvent{};

    // Set once the room's floors and character are in place.
    bool m_IsReady = false;
    bool IsReady() const { return m_IsReady; }
    void SetMainZoomMode(bool on) { m_MainZoomMode = on; }
    bool IsMainZoomMode() const { return m_MainZoomMode; }

    // True when the room singleton exists and is ready.
    static bool InstanceReady()
    {
        const RoomFramework* room = Instance();
        return room != nullptr && room->IsReady();
    }

protected:
    // The stand-in has nothing to load: ready on its first frame, and the
    // character's item is the room object itself.
    void OnStart() override
    {
        m_IsReady = true;
        loadCharacterItemEvent.Invoke(&GetTransform());
    }

private:
    bool m_MainZoomMode = false;
};
