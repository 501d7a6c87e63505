#pragma once
// The room scene's singleton, as far as the room is built yet: the floor on
// screen, whether its start-up has finished, the character-item event the
// home screen listens to and the close-up switch. The room's model,
// surfaces, character and cameras come with the room itself.
#include "core/singleton.h"
#include "platform/engine/event.h"
#include "platform/engine/transform.h"

class RoomFramework : public LazySingletonComponent<RoomFramework> {
public:
    using LoadCharacterItemEvent = engine::Event<engine::Transform*>;

    // The floor on screen (1-based).
    int m_CurrentFloor = 1;
    // The start-up build has finished.
    bool m_IsReady = false;

    // Raised when the character stands on a newly placed character item.
    static inline LoadCharacterItemEvent loadCharacterItemEvent;

    // The close-up view of the home screen: on pauses the character at the
    // centre of the close-up area; off relaunches it on its item.
    void SetMainZoomMode(bool on) { m_MainZoomMode = on; }
    bool IsMainZoomMode() const { return m_MainZoomMode; }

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
