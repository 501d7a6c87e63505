#pragma once
// The room scene's singleton, as far as the room is built yet: the floor on
// screen (the room record's selected floor at start-up), whether its
// start-up has finished, the placed furniture of the floor on screen as the
// room record holds it, saving a floor into the record and the main save,
// the change of floor, the character-item event the home screen listens to
// (its cameras follow the character), the close-up switch and the artist (a
// RoomCharacter below its object). The room's models, surfaces and cameras
// come with the room itself; until then a placed item is its record entry.
//
// Sections:
//   1. Start-up and readiness
//   2. The floor on screen and its record
//   3. The home screen's close-up
#include <cstdint>
#include <vector>

#include "core/singleton.h"
#include "data/save/trell_player_room_data.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "room/room_character.h"

class RoomFramework : public LazySingletonComponent<RoomFramework> {
public:
    struct LoadCharacterItemEvent : engine::Event<engine::Transform*> {};
    // Where a placed item stands, for the add-items dialog.
    struct FloorInfo {
        int32_t m_ItemId = 0;
        int m_Floor = 0;
    };

    // The record's grid category that carries the furniture of the floor.
    static constexpr const char* FloorCategory = "Floor";

    // The floor on screen (1-based).
    int m_CurrentFloor = 1;
    // The start-up build has finished.
    bool m_IsReady = false;
    // Counted items allowed on one floor.
    int m_ItemPlacementMax = 40;

    // Raised when the character stands on a newly placed character item.
    static inline constinit LoadCharacterItemEvent loadCharacterItemEvent{};

    // ---- 1. Start-up and readiness ---------------------------------------------------
    bool IsReady() const { return m_IsReady; }
    int CurrentFloor() const { return m_CurrentFloor; }
    // True when a room singleton exists and is ready.
    static bool InstanceReady()
    {
        const RoomFramework* room = Instance();
        return room != nullptr && room->IsReady();
    }

    // ---- 2. The floor on screen and its record ---------------------------------------
    // The room record of the main save (null without a save).
    static Trell::TrellPlayerRoomData* SaveData();
    // Reads a floor from the record (a record of another version is cleared
    // first); without a floor, the record's selected floor.
    void Load(int floor = 0);
    // Writes the floor on screen into the record (version, selected floor,
    // its furniture) and writes the main save.
    void Save() { Save(m_CurrentFloor); }
    void Save(int floor);
    // Changes the floor on screen: the new floor is read and becomes the
    // record's selected floor. The current floor does nothing.
    void StartChangeFloor(int floor);
    // The furniture of the floor on screen, in placing order.
    const std::vector<Trell::TrellPlayerRoomData::DataGridItem>& PlacedItems() const { return m_Placed; }
    bool IsPlaced(int32_t itemId) const;
    // Puts an item on the floor at a cell (nothing when it stands here
    // already or the floor is full); saved with the next Save.
    bool PlaceItem(int32_t itemId, engine::Vector2Int indices);
    bool IsMaxItemCount() const { return static_cast<int>(m_Placed.size()) >= m_ItemPlacementMax; }
    // (item, floor) of every item the record places on any floor.
    std::vector<FloorInfo> DialogFloorInfoList() const;

    // ---- 3. The home screen's close-up -----------------------------------------------
    // On pauses the character at the centre of the close-up area; off
    // relaunches it on its item.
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
    void OnStart() override;

private:
    // Waits for the master database, then builds the selected floor.
    engine::Task<void> StartUp();
    void FinishStartUp();
    Trell::TrellPlayerRoomData::DataGridTarget* FloorGrid(int floor, bool create);

    bool m_MainZoomMode = false;
    std::vector<Trell::TrellPlayerRoomData::DataGridItem> m_Placed;
};
