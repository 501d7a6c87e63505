#pragma once
// The room layout that the room decoration mode keeps in the main save: the
// floors, each with its design item and the items placed on its grids.
//
// The nested records have no hooks. Members that a new record holds as null
// (a grid target's category and item list, a grid item's accessory list and
// its empty points) are std::optional; the other members always hold a value,
// and a nil found in the file for one of them reads as a new record or an
// empty array.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace Trell {

class TrellPlayerRoomData {
public:
    // The layout is current only at this version.
    static constexpr int32_t LatestVersion = 5;

    // Defined below, outside the class: a nested class with member defaults
    // is not yet default-constructible inside its enclosing class for every
    // compiler, and the containers here need that.
    class DataAccessory;
    class DataGridItem;
    class DataGridTarget;
    class DataBaseSetTarget;
    class DataFloor;

    int32_t m_Version = -1;
    // One per floor; a new layout has one new floor.
    std::vector<DataFloor> m_FloorList;
    // The floor shown, from 1.
    int32_t m_SelectFloor = 1;

    TrellPlayerRoomData();

    int32_t Version() const { return m_Version; }
    bool IsValidVersion() const { return m_Version == LatestVersion; }

    void OnBeforeSerialize() {}
    // Raises m_SelectFloor to at least 1.
    void OnAfterDeserialize();

    // Where a valid placed id stands (the add-items dialog's list).
    struct FloorInfo {
        int32_t m_ItemId = 0;
        int m_Floor = 0;
        bool operator==(const FloorInfo&) const = default;
    };

    // ---- housekeeping (trell_player_room_data.cpp) --------------------------------------
    // Version -1, one new floor, floor 1 selected.
    void Clear();
    // Marks the record current (version 5).
    void WriteVersion() { m_Version = LatestVersion; }
    // Appends new empty floors until there are `floor`; a longer list stays.
    void ResizeFloorData(int floor);
    // Deep copy of the version and every floor into `dst`; its selected
    // floor stays as it was.
    void CopyTo(TrellPlayerRoomData& dst) const;

    // ---- queries and edits (trell_player_room_data.cpp) -----------------------------------
    // Whether the id stands anywhere: as a design, a grid item or an
    // accessory. The master table is not consulted.
    bool IsPlaced(int32_t commonId) const;
    static bool IsPlaced(const DataFloor& floor, int32_t itemID);
    static bool IsPlaced(const DataGridTarget& target, int32_t itemID);
    static bool IsPlaced(const std::optional<std::vector<std::optional<DataAccessory>>>& accessories, int32_t itemID);
    // Removes the id from floor `floor` (1-based; false when the floor is
    // not in the list): the design first (it becomes empty), else the first
    // grid item with that id (its accessories go with it), else the first
    // accessory with it becomes an empty point (the list keeps its length).
    // True when something was removed.
    bool TryRemoveItem(int floor, int32_t itemID);
    static bool TryRemoveItem(DataFloor& floor, int32_t itemID);
    static bool TryRemoveItem(DataGridTarget& target, int32_t itemID);

    // ---- against the master table (trell_player_room_data_items.cpp) ---------------------
    // The master table has a room item row for the id.
    static bool IsValidItemID(int32_t itemID);
    // Calls back once per valid id, floors in order; per floor the design,
    // then per grid target per item the item followed by its accessories in
    // point order (empty points skipped).
    void ActionAllValidItems(const std::function<void(int32_t)>& action) const;
    static void ActionAllValidItems(const DataFloor& floor, const std::function<void(int32_t)>& action);
    static void ActionAllValidItems(const DataGridTarget& target, const std::function<void(int32_t)>& action);
    static void ActionAllValidItems(const std::optional<std::vector<std::optional<DataAccessory>>>& accessories,
                                    const std::function<void(int32_t)>& action);
    // Clears `list`, then one entry per valid id of every floor, floor 1
    // first, in visiting order.
    void UpdateDialogItemList(std::vector<FloorInfo>& list) const;
    // Reads a JSON text of a record over this one: the fields it names
    // replace this record's (a floor list as a whole), the others stay.
    // False with a message for text that is not such a record; nothing
    // changes then.
    bool ReadJsonOverwrite(std::string_view text, std::string* error = nullptr);

    bool operator==(const TrellPlayerRoomData&) const;
};

// An accessory placed on one point of a grid item.
class TrellPlayerRoomData::DataAccessory {
public:
    int32_t m_ID = 0;
    int32_t m_RotatedCount = 0;

    bool operator==(const DataAccessory&) const = default;
};

// One placed grid item.
class TrellPlayerRoomData::DataGridItem {
public:
    // Grid cell (x, y).
    engine::Vector2Int m_Indices{};
    int32_t m_ID = 0;
    int32_t m_RotatedCount = 0;
    // One element per accessory point, null for an empty point; null for an
    // item without points.
    std::optional<std::vector<std::optional<DataAccessory>>> m_AccessoryList;

    bool operator==(const DataGridItem&) const = default;
};

// The items placed on one grid.
class TrellPlayerRoomData::DataGridTarget {
public:
    std::optional<std::string> m_Category;
    std::optional<std::vector<DataGridItem>> m_ItemList;

    bool operator==(const DataGridTarget&) const = default;
};

// The floor's design item; 0 for none.
class TrellPlayerRoomData::DataBaseSetTarget {
public:
    int32_t m_ID = 0;

    bool operator==(const DataBaseSetTarget&) const = default;
};

class TrellPlayerRoomData::DataFloor {
public:
    DataBaseSetTarget m_BaseSetTarget{};
    std::vector<DataGridTarget> m_GridTargetList;

    bool operator==(const DataFloor&) const = default;
};

inline TrellPlayerRoomData::TrellPlayerRoomData() { Clear(); }

inline bool TrellPlayerRoomData::operator==(const TrellPlayerRoomData&) const = default;

} // namespace Trell
