#pragma once
// The room's singleton, in every scene that shows the artist's room (the
// room scene "Room" and the home screen "Main", whose close-up view is the
// same room). It ties the room model together:
//   - the room rules, the item database (a component beside it), the design
//     slot, the grid surfaces (each a child object "<Kind>Target" where its
//     items stand), the artist (a RoomCharacter below its object);
//   - the floor on screen built from the room record when the scene starts,
//     with the default placement applied and granted on a first visit;
//   - for that floor: which item stands on which surface, which instance
//     carries which id, and how many items count towards the limit of 40
//     (furniture and accessories; not the design, not the character item);
//   - saving the floor into the record and the main save file;
//   - the change of floor behind a screen fade;
//   - the character item, the grid item the artist stands on;
//   - the home screen's close-up and the reset of every placement.
// Its content comes from the catalogue: "Room/Metadata", "Room/Surfaces",
// "Room/DefaultPlacement" and "Room/Models" (room/room_content.h); without
// them the room has no surfaces and shows nothing, and still gets ready.
//
// Sections:
//   1. Start-up and readiness
//   2. The floor on screen and its record
//   3. Counting and maps
//   4. The character item
//   5. The floor change
//   6. The home screen's close-up and the placement reset
//
// Main thread only. Item creations complete on later frames; the start-up
// build and the floor change wait until none is in flight.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/singleton.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/render/camera.h"
#include "room/room_cameras.h"
#include "room/room_character.h"
#include "room/room_decoration_target_accessory.h"
#include "room/room_decoration_target_grid.h"
#include "room/room_item.h"
#include "room/room_item_database.h"
#include "room/room_item_object.h"
#include "room/room_metadata.h"
#include "room/room_surfaces.h"
#include "room/trell_player_room_data_scene.h"
#include "save/save_data_utility.h"
#include "save/trell_player_room_data.h"

class RoomFramework : public LazySingletonComponent<RoomFramework> {
public:
    struct LoadCharacterItemEvent : engine::Event<engine::Transform*> {};
    using FloorInfo = Trell::TrellPlayerRoomData::FloorInfo;
    // May the floor change fade in now.
    using CanFadeInDelegate = std::function<bool()>;

    // The floor on screen (1-based).
    int m_CurrentFloor = 1;
    // Seconds of a quarter-turn sweep.
    float m_RotateDuration = 0.39f;
    // Counted items allowed on one floor.
    int m_ItemPlacementMax = 40;
    // The close-up area on the floor surface (first and last cell).
    engine::Vector2Int m_MainZoomVeskAreaMin{4, 1};
    engine::Vector2Int m_MainZoomVeskAreaMax{5, 1};

    // Raised when a new character item has been made and the artist stands
    // on it, with the character item's transform.
    static inline constinit LoadCharacterItemEvent loadCharacterItemEvent{};

    // ---- 1. Start-up and readiness ---------------------------------------------------
    bool IsReady() const { return m_IsReady; }
    // True when a room singleton exists and is ready.
    static bool InstanceReady()
    {
        const RoomFramework* room = Instance();
        return room != nullptr && room->IsReady();
    }
    const RoomMetadata& Metadata() const { return m_Metadata; }
    RoomItemDatabase* ItemDatabase() const { return m_ItemDatabase.Get(); }
    RoomDecorationTargetBaseSet& BaseSetTarget() const { return *m_BaseSetTarget; }
    // The floor surface (carries the character item); null without content.
    RoomDecorationTargetGrid* FloorTarget() const { return m_FloorTarget; }
    const std::vector<RoomDecorationTargetGrid*>& GridDecorationTargets() const { return m_GridDecorationTargets; }
    // The object a surface's items stand under (null for another surface).
    engine::SceneObject* SurfaceObject(const RoomDecorationTarget* target) const;
    const RoomMetadata::ItemIDInfo& CharacterItemInfo() const { return m_CharacterItemInfo; }
    engine::Vector2Int DefaultCharacterItemIndices() const { return m_DefaultCharacterItemIndices; }
    float RotateDuration() const { return m_RotateDuration; }
    // The artist: the first character below the singleton's object when it
    // is first asked for (it stays the artist while it stands elsewhere), or
    // null. The search is skipped while no character exists at all.
    RoomCharacter* Character() const
    {
        if (!m_Character && RoomCharacter::ExistingCount() > 0) {
            m_Character = GetSceneObject().GetComponentInChildren<RoomCharacter>(true);
        }
        return m_Character.Get();
    }

    // The viewer's cameras (zoom steps, the reaction camera) and the camera
    // the room is seen through (null when the scene has none).
    RoomCameras& Cameras() { return m_Cameras; }
    engine::Handle<engine::Camera> m_MainCamera;
    engine::Camera* MainCamera() const { return m_MainCamera.Get(); }

    // ---- 2. The floor on screen and its record ---------------------------------------
    int CurrentFloor() const { return m_CurrentFloor; }
    // The room record of the main save (null without a save), fetched on
    // every use.
    static Trell::TrellPlayerRoomData* SaveData();
    bool ExistsSaveData() const;
    // Clears the record (without saving).
    void DeleteSaveData();
    // Builds a floor from the record (a record of another version is
    // replaced by the default placement first); without a floor, the
    // record's selected floor. Its items arrive on later frames.
    void Load(int floor = 0);
    // Writes the floor on screen (or `floor`) into the record, makes it the
    // selected floor and writes the main save.
    void Save() { Save(m_CurrentFloor); }
    void Save(int floor);
    // The default placement: every valid item in it owned, with at least its
    // need of pieces; the placement copied into the record (floor 1 stays
    // selected). Nothing when the default placement is not version 5.
    void ApplyDefaultPlacementData();
    const Trell::TrellPlayerRoomData& RestoredDefaultPlacementData() const { return m_RestoredDefaultPlacementData; }
    // The default design object is shown exactly while no design is placed.
    void UpdateDefaultDesign();
    // (item, floor) of every valid item the record places on any floor.
    const std::vector<FloorInfo>& DialogFloorInfoList() const { return m_DialogFloorInfoList; }

    // ---- 3. Counting and maps --------------------------------------------------------
    bool IsMaxItemCount() const { return m_CurrentItemCount >= m_ItemPlacementMax; }
    int CurrentItemCount() const { return m_CurrentItemCount; }
    // The surface the item stands on, or null.
    RoomDecorationTarget* GetPlacedItemTarget(const Trell::RoomItem* item) const;
    // The placed instance of an id on this floor, or null.
    Trell::RoomItem* GetPlacedItemIDInstance(int id) const;
    bool IsPlaced(int32_t itemId) const { return GetPlacedItemIDInstance(itemId) != nullptr; }
    // Puts a live item of the database on the floor surface at a cell
    // (through the placement test); false when it is not live, stands
    // somewhere already, does not fit or the floor is full.
    bool PlaceItem(int32_t itemId, engine::Vector2Int indices);
    // Lifts an item off its surface and destroys it through the database.
    void DestroyPlacedItem(Trell::RoomItem& item);

    // ---- 4. The character item -------------------------------------------------------
    // Puts the character item on a grid surface at a cell: the one the
    // artist stands on is moved; otherwise a new one is made there and the
    // artist launched on it (loadCharacterItemEvent fires).
    void LoadCharacterItem(RoomDecorationTargetGrid& target, engine::Vector2Int indices);
    // When the artist stands on no item: the character item at its default
    // cell on the floor surface.
    void FallbackCharacterItem();
    // The character item made for this floor, or null.
    RoomItemObject* CharacterItemObject() const { return m_CharacterItemObject.Get(); }

    // ---- 5. The floor change ---------------------------------------------------------
    // Nothing for the current floor; otherwise the change runs: fade out,
    // the floor's items destroyed, the new floor built and saved, fade in
    // (once `canFadeIn` says so, when given).
    void StartChangeFloor(int floor, CanFadeInDelegate canFadeIn = {});
    bool IsDuringFloorChange() const { return m_ChangeFloorRoutine.IsRunning(); }
    bool IsFadeoutWithFloorChange() const { return m_IsFadeoutWithFloorChange; }
    // Each step of a floor change as it happens ("fade-out", "before-destroy",
    // "rebuild", "items-ready", "save", "after-instantiate", "fade-in"), for
    // the trace.
    std::function<void(const char*)> m_FloorChangeStep;

    // ---- 6. The home screen's close-up and the placement reset ------------------------
    // On pauses the artist at the middle of the close-up area facing -z and
    // hides the layer-0 items in that area; off launches the artist again
    // and shows them.
    void SetMainZoomMode(bool enabled);
    bool IsMainZoomMode() const { return m_MainZoomMode; }
    // The debug tools' reset: every placement deleted, the default placement
    // applied and granted again, the floor rebuilt and saved. Without a
    // room in the loaded scenes the record is cleared and the save written.
    // The main save's result when written here (no room open); with a room
    // its reset writes once the default placement stands.
    static QX::ZLSaveData::DataError CleanupPlacementData();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    engine::Task<void> StartUp();
    engine::Task<void> ChangeFloorSequence(int floor, CanFadeInDelegate canFadeIn);
    void ReadContent();
    void BuildSurfaces();
    void OnItemPlaced(RoomDecorationTarget* target, Trell::RoomItem* item);
    void OnItemLifted(RoomDecorationTarget* target, Trell::RoomItem* item);
    bool IsCounted(const RoomDecorationTarget* target, const Trell::RoomItem* item) const;
    void DestroyFloorItems();
    // LoadCharacterItem with the artist already asked for.
    void LoadCharacterItem(RoomDecorationTargetGrid& target, engine::Vector2Int indices, RoomCharacter* character);
    void Step(const char* name) const
    {
        if (m_FloorChangeStep) {
            m_FloorChangeStep(name);
        }
    }

    RoomMetadata m_Metadata;
    RoomCameras m_Cameras{2};
    RoomSurfaceLayout m_Layout;
    engine::Handle<RoomItemDatabase> m_ItemDatabase;
    std::unique_ptr<RoomDecorationTargetBaseSet> m_BaseSetTarget = std::make_unique<RoomDecorationTargetBaseSet>();
    std::vector<std::unique_ptr<RoomDecorationTargetGrid>> m_OwnedGrids;
    std::vector<RoomDecorationTargetGrid*> m_GridDecorationTargets;
    std::vector<engine::Handle<engine::SceneObject>> m_GridObjects;
    RoomDecorationTargetGrid* m_FloorTarget = nullptr;
    engine::Handle<engine::SceneObject> m_DefaultDesignObject;
    std::string m_CharacterItemTemplate;
    RoomMetadata::ItemIDInfo m_CharacterItemInfo;
    engine::Vector2Int m_DefaultCharacterItemIndices{};
    engine::Handle<RoomItemObject> m_CharacterItemObject;
    mutable engine::Handle<RoomCharacter> m_Character;

    int m_CurrentItemCount = 0;
    bool m_IsReady = false;
    bool m_MainZoomMode = false;
    bool m_IsFadeoutWithFloorChange = false;
    engine::RoutineHandle m_ChangeFloorRoutine;
    Trell::TrellPlayerRoomData m_RestoredDefaultPlacementData;
    // The floor's placed items with their surfaces, and the instance of each
    // id: a few dozen each, kept flat (a floor change fills and empties them
    // without allocating).
    std::vector<std::pair<const Trell::RoomItem*, RoomDecorationTarget*>> m_PlacedItemTargetMap;
    std::vector<std::pair<int, Trell::RoomItem*>> m_PlacedItemIDInstanceMap;
    std::vector<FloorInfo> m_DialogFloorInfoList;
    Trell::RoomUnloadedEntries m_Unloaded;
    engine::ListenerId m_PlacedListener = 0;
    engine::ListenerId m_LiftedListener = 0;
};
