#pragma once
// Between the room record and the room's surfaces: writing the design slot
// and the grid surfaces of a floor into the record, and building a floor's
// design and furniture on the surfaces from it. These are the record's
// operations that know the surfaces; the record itself (save/) knows
// only its own entries.
//
// Reading asks for each item through `ItemRequest` and places it when it
// arrives (possibly on a later frame): furniture is turned before it is
// placed, so the placement test sees its turned footprint; an accessory is
// turned after it is placed. An entry that fails the placement test is
// created but stays unplaced, so the next write of the floor drops it, as it
// drops entries of a kind no surface has and ids without a master row. An
// item whose content could not be made is kept instead (RoomUnloadedEntries).
// Main thread only.
#include <functional>
#include <span>

#include "room/room_decoration_target_accessory.h"
#include "room/room_decoration_target_grid.h"
#include "room/room_item.h"
#include "save/trell_player_room_data.h"

namespace Trell {

// Asks for the item `id`, to stand on `surface` (the grid surface it is read
// for, so it can be made under that surface's object at once; null for the
// design and for accessories); `done` gets it (null when it could not be
// made), now or later.
using RoomItemRequest =
    std::function<void(int id, const RoomDecorationTarget* surface, std::function<void(RoomItem*)> done)>;
// Puts the character item on a grid surface at a cell.
using RoomCharacterItemLoad = std::function<void(RoomDecorationTargetGrid& target, engine::Vector2Int indices)>;

// The entries of the floor on screen whose item could not be made (its
// content failed to load): the next write of that floor keeps them, so a
// passing content failure never takes an item out of the record. Reading a
// surface (or the design slot) forgets what it noted for it before; whoever
// reads a floor keeps this beside it until the next floor is read.
struct RoomUnloadedEntries {
    struct GridItem {
        const RoomDecorationTargetGrid* target = nullptr;
        TrellPlayerRoomData::DataGridItem entry;
    };
    struct Accessory {
        // The furniture's id (an id is placed once per room) and its point.
        int furnitureID = 0;
        int point = 0;
        TrellPlayerRoomData::DataAccessory entry;
    };
    std::vector<GridItem> m_GridItems;
    std::vector<Accessory> m_Accessories;
    // The design that could not be made; 0 for none.
    int m_BaseSetID = 0;

    void Clear() { *this = RoomUnloadedEntries{}; }
};

// The record entry of one grid surface: its kind's name and its placed
// items in placement order, with their accessories in point order (null for
// a free point; no list for furniture without points); then the entries of
// this surface that could not be made, and on a free point the accessory
// that could not be made for it.
TrellPlayerRoomData::DataGridTarget SerializeGridTarget(const RoomDecorationTargetGrid& target,
                                                        const RoomUnloadedEntries* unloaded = nullptr);

// `floor` is 1-based and must be in the list (false and nothing written
// otherwise). An empty design slot writes the design that could not be made,
// if any.
bool WriteBaseSetTarget(TrellPlayerRoomData& record, int floor, const RoomDecorationTargetBaseSet& target,
                        const RoomUnloadedEntries* unloaded = nullptr);
bool WriteGridTarget(TrellPlayerRoomData& record, int floor, std::span<RoomDecorationTargetGrid* const> targets,
                     const RoomUnloadedEntries* unloaded = nullptr);

// Nothing unless the record's version is 5 and the floor is in the list.
// The design: an id without a master row leaves the slot as it is;
// otherwise the design in the slot is lifted and handed to `destroy`, and
// the new one is put in when it arrives.
// An item that arrives as null is noted in `unloaded` (which must outlive
// the requests) when one is given.
void ReadBaseSetTarget(const TrellPlayerRoomData& record, int floor, RoomDecorationTargetBaseSet& target,
                       const RoomItemRequest& request, const std::function<void(RoomItem&)>& destroy,
                       RoomUnloadedEntries* unloaded = nullptr);
// The grid surfaces: each entry is read into the first surface of its kind
// (entries of other kinds are skipped); the surface's items are destroyed
// first. `characterItemID` entries go to `loadCharacter` without turns.
void ReadGridTarget(const TrellPlayerRoomData& record, int floor, std::span<RoomDecorationTargetGrid* const> targets,
                    const RoomItemRequest& request, const std::function<void(RoomItem&)>& destroy,
                    int characterItemID = 0, const RoomCharacterItemLoad& loadCharacter = {},
                    RoomUnloadedEntries* unloaded = nullptr);

} // namespace Trell
