#pragma once
// The room scene's singleton, as far as the room is built yet: the floor on
// screen, whether its start-up has finished, the character-item event the
// home screen listens to (its cameras follow the character), the close-up
// switch and the artist (a RoomCharacter below its object). The room's
// model, surfaces and cameras come with the room itself; until then the
// singleton has nothing to load, is ready on its first frame and reports
// itself as the character's item.
#include "core/singleton.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "room/room_character.h"

class RoomFramework : public LazySingletonComponent<RoomFramework> {
public:
    struct LoadCharacterItemEvent : engine::Event<engine::Transform*> {};

    // The floor on screen (1-based).
    int m_CurrentFloor = 1;
    // The start-up build has finished.
    bool m_IsReady = false;

    // Raised when the character stands on a newly placed character item.
    static inline constinit LoadCharacterItemEvent loadCharacterItemEvent{};

    bool IsReady() const { return m_IsReady; }
    // True when a room singleton exists and is ready.
    static bool InstanceReady()
    {
        const RoomFramework* room = Instance();
        return room != nullptr && room->IsReady();
    }

    // The close-up view of the home screen: on pauses the character at the
    // centre of the close-up area; off relaunches it on its item.
    void SetMainZoomMode(bool on)
    {
        if (on && !m_MainZoomMode) {
            if (RoomCharacter* character = Character()) {
                character->Pause();
            }
        }
        m_MainZoomMode = on;
    }
    // The artist: the first character below the singleton's object, or null.
    RoomCharacter* Character() const { return GetSceneObject().GetComponentInChildren<RoomCharacter>(true); }
    bool IsMainZoomMode() const { return m_MainZoomMode; }

protected:
    void OnStart() override
    {
        m_IsReady = true;
        loadCharacterItemEvent.Invoke(&GetTransform());
    }

private:
    bool m_MainZoomMode = false;
};

// The footprint frame under a selected room item; its states are reported to
// the tutorial while an item is placed.
class RoomItemUIFrame {
public:
    enum class State {
        Hide = 0,
        CanPlace = 1,
        CannotPlace = 2
    };
};
