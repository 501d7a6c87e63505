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
#include <optional>
#include <string>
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

    // Version -1, one new floor, floor 1 selected.
    void Clear();
    // Whether the item is placed on any floor: as a design, a grid item or an
    // accessory.
    bool IsPlaced(int32_t commonId) const;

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
