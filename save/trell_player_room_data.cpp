/*
 * Edits and searches the room layout in memory, without the master table. Searches and removals go
 * down the same levels, from floor to grid target to item to accessory, each overload handling one
 * level and passing the id on. Both stop at the first match, so a removal takes away at most one
 * placement even when the id stands in several places.
 */
#include "save/trell_player_room_data.h"

#include <algorithm>

namespace Trell {

// A stored 0 or -2 becomes 1; there is no upper limit here, so the number may exceed the floor
// count.
void TrellPlayerRoomData::OnAfterDeserialize() { m_SelectFloor = std::max(m_SelectFloor, 1); }

void TrellPlayerRoomData::Clear()
{
    m_Version = -1;
    // The constructor calls Clear too, so a new record already has this one empty floor.
    m_FloorList = std::vector<DataFloor>(1);
    m_SelectFloor = 1;
}

void TrellPlayerRoomData::ResizeFloorData(int floor)
{
    // With one floor, asking for 3 appends two; asking for 0 or less does nothing.
    if (floor > static_cast<int>(m_FloorList.size())) {
        m_FloorList.resize(static_cast<size_t>(floor));
    }
}

void TrellPlayerRoomData::CopyTo(TrellPlayerRoomData& dst) const
{
    // The nested records are values, so a copy of the list is a deep copy.
    dst.m_Version = m_Version;
    dst.m_FloorList = m_FloorList;
}

bool TrellPlayerRoomData::IsPlaced(int32_t commonId) const
{
    return std::any_of(m_FloorList.begin(), m_FloorList.end(),
                       [commonId](const DataFloor& floor) { return IsPlaced(floor, commonId); });
}

bool TrellPlayerRoomData::IsPlaced(const DataFloor& floor, int32_t itemID)
{
    // An empty design has id 0, so a search for 0 matches any floor without a design.
    return floor.m_BaseSetTarget.m_ID == itemID ||
        std::any_of(floor.m_GridTargetList.begin(), floor.m_GridTargetList.end(),
                    [itemID](const DataGridTarget& target) { return IsPlaced(target, itemID); });
}

bool TrellPlayerRoomData::IsPlaced(const DataGridTarget& target, int32_t itemID)
{
    if (!target.m_ItemList) {
        return false;
    }
    return std::any_of(target.m_ItemList->begin(), target.m_ItemList->end(), [itemID](const DataGridItem& item) {
        return item.m_ID == itemID || IsPlaced(item.m_AccessoryList, itemID);
    });
}

bool TrellPlayerRoomData::IsPlaced(const std::optional<std::vector<std::optional<DataAccessory>>>& accessories,
                                   int32_t itemID)
{
    if (!accessories) {
        return false;
    }
    return std::any_of(accessories->begin(), accessories->end(),
                       [itemID](const std::optional<DataAccessory>& a) { return a && a->m_ID == itemID; });
}

bool TrellPlayerRoomData::TryRemoveItem(int floor, int32_t itemID)
{
    // Checked before the subtraction below: floor 0 would otherwise turn into a huge index.
    if (floor < 1 || floor > static_cast<int>(m_FloorList.size())) {
        return false;
    }
    return TryRemoveItem(m_FloorList[static_cast<size_t>(floor - 1)], itemID);
}

bool TrellPlayerRoomData::TryRemoveItem(DataFloor& floor, int32_t itemID)
{
    if (floor.m_BaseSetTarget.m_ID == itemID) {
        floor.m_BaseSetTarget = DataBaseSetTarget{};
        return true;
    }
    // The predicate itself removes; any_of ends at the first target that returns true, which
    // leaves later copies in place.
    return std::any_of(floor.m_GridTargetList.begin(), floor.m_GridTargetList.end(),
                       [itemID](DataGridTarget& target) { return TryRemoveItem(target, itemID); });
}

bool TrellPlayerRoomData::TryRemoveItem(DataGridTarget& target, int32_t itemID)
{
    if (!target.m_ItemList) {
        return false;
    }
    std::vector<DataGridItem>& items = *target.m_ItemList;
    const auto item = std::find_if(items.begin(), items.end(),
                                   [itemID](const DataGridItem& i) { return i.m_ID == itemID; });
    if (item != items.end()) {
        items.erase(item);
        // Returns at once, as the erase has invalidated iterators from this item on.
        return true;
    }
    for (DataGridItem& carrier : items) {
        if (!carrier.m_AccessoryList) {
            continue;
        }
        for (std::optional<DataAccessory>& accessory : *carrier.m_AccessoryList) {
            if (accessory && accessory->m_ID == itemID) {
                // Emptied, not erased, because the position is the accessory point: removing 5
                // from {5, 8, 9} must leave 8 and 9 on their points.
                accessory.reset();
                return true;
            }
        }
    }
    return false;
}

} // namespace Trell
