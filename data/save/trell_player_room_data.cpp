/*
 * Repairs, resets and searches the room layout; the constructor also goes through Clear, so a new
 * record and a cleared one are alike.
 */
#include "data/save/trell_player_room_data.h"

#include <algorithm>

namespace Trell {

// Floors count from 1: a loaded 0 or -3 becomes 1, and 2 stays 2.
void TrellPlayerRoomData::OnAfterDeserialize() { m_SelectFloor = std::max(m_SelectFloor, 1); }

void TrellPlayerRoomData::Clear()
{
    // Differs from LatestVersion, so IsValidVersion is false until a version is set.
    m_Version = -1;
    m_FloorList = std::vector<DataFloor>(1);
    m_SelectFloor = 1;
}

// Pass a real item id: 0 marks a floor without a design, so it would match there.
bool TrellPlayerRoomData::IsPlaced(int32_t commonId) const
{
    for (const DataFloor& floor : m_FloorList) {
        if (floor.m_BaseSetTarget.m_ID == commonId) {
            return true;
        }
        for (const DataGridTarget& target : floor.m_GridTargetList) {
            if (!target.m_ItemList) {
                continue;
            }
            for (const DataGridItem& item : *target.m_ItemList) {
                if (item.m_ID == commonId) {
                    return true;
                }
                if (!item.m_AccessoryList) {
                    continue;
                }
                for (const std::optional<DataAccessory>& accessory : *item.m_AccessoryList) {
                    // Empty accessory points are null and must be tested before the id is read.
                    if (accessory && accessory->m_ID == commonId) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

} // namespace Trell
