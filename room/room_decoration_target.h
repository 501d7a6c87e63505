#pragma once
// The surfaces a room is decorated on: the common base of the grid surfaces,
// the design slot and the accessory surfaces of furniture. A surface knows
// its kind, its add-items tab and the items placed on it in placement order,
// and raises the room's placed and lifted events.
//
// Surfaces point at the items on them; they never own them. Main thread only.
#include <string_view>
#include <vector>

#include "room/room_metadata.h"

namespace Trell {
class RoomItem;
}
class RoomDecorationTargetAccessory;

class RoomDecorationTarget {
public:
    explicit RoomDecorationTarget(RoomDecorationCategory category)
        : m_DecorationCategory(category)
    {
    }
    virtual ~RoomDecorationTarget() = default;
    RoomDecorationTarget(const RoomDecorationTarget&) = delete;
    RoomDecorationTarget& operator=(const RoomDecorationTarget&) = delete;

    // Run once when the surface is made.
    virtual void OnInitialize() = 0;

    bool IsPlaced(const Trell::RoomItem* item) const;
    // The first placed item with that id, or null.
    Trell::RoomItem* FindPlacedItem(int itemID) const;
    // Appends the item (and its accessory surface, when it carries one) and
    // raises item-placed.
    void Placed(Trell::RoomItem& item);
    // Removes the item and its accessory surface; raises item-lifted.
    void Lifted(Trell::RoomItem& item);

    RoomDecorationCategory DecorationCategory() const { return m_DecorationCategory; }
    std::string_view DecorationCategoryName() const { return RoomDecorationCategoryName(m_DecorationCategory); }
    RoomDecorationCategoryFlags DecorationCategoryFlags() const { return FlagsOf(m_DecorationCategory); }
    const std::vector<Trell::RoomItem*>& PlacedItems() const { return m_PlacedItems; }
    const std::vector<RoomDecorationTargetAccessory*>& PlacedItemAccessoryTargets() const
    {
        return m_PlacedItemAccessoryTargets;
    }

    // The add-items dialog tab that opens from this surface's view.
    int m_AddDialogTabIndex = 0;

protected:
    RoomDecorationCategory m_DecorationCategory;
    std::vector<Trell::RoomItem*> m_PlacedItems;
    std::vector<RoomDecorationTargetAccessory*> m_PlacedItemAccessoryTargets;
};
