/*
 * Keeps a surface's placed items and their accessory surfaces in two lists, and tells the room of
 * a change only after the lists are up to date. Placed and Lifted do that bookkeeping; the design
 * slot adds a single pointer, which it changes before calling them, so listeners find slot and
 * lists in agreement.
 */
#include "room/room_decoration_target.h"

#include <algorithm>

#include "room/room_decoration_target_accessory.h"
#include "room/room_event.h"
#include "room/room_item.h"

using Trell::RoomEvent;
using Trell::RoomItem;

bool RoomDecorationTarget::IsPlaced(const RoomItem* item) const
{
    return std::find(m_PlacedItems.begin(), m_PlacedItems.end(), item) != m_PlacedItems.end();
}

RoomItem* RoomDecorationTarget::FindPlacedItem(int itemID) const
{
    const auto it = std::find_if(m_PlacedItems.begin(), m_PlacedItems.end(),
                                 [itemID](const RoomItem* item) { return item->IDInfo().m_ID == itemID; });
    return it == m_PlacedItems.end() ? nullptr : *it;
}

void RoomDecorationTarget::Placed(RoomItem& item)
{
    m_PlacedItems.push_back(&item);
    if (RoomDecorationTargetAccessory* accessories = item.AccessoryTarget()) {
        m_PlacedItemAccessoryTargets.push_back(accessories);
    }
    RoomEvent::itemPlacedEvent.Invoke(this, &item);
}

void RoomDecorationTarget::Lifted(RoomItem& item)
{
    // Raises the event even when the item was not in the list, so call this only for a placed
    // item.
    std::erase(m_PlacedItems, &item);
    if (RoomDecorationTargetAccessory* accessories = item.AccessoryTarget()) {
        std::erase(m_PlacedItemAccessoryTargets, accessories);
    }
    RoomEvent::itemLiftedEvent.Invoke(this, &item);
}

// ---- the design slot ---------------------------------------------------------------------

void RoomDecorationTargetBaseSet::PlacedItem(RoomItem& design)
{
    if (m_PlacedBaseSet == &design) {
        return;
    }
    m_PlacedBaseSet = &design;
    Placed(design);
}

void RoomDecorationTargetBaseSet::LiftedItem()
{
    // The pointer is kept locally because the slot must be empty before Lifted raises its event.
    RoomItem* design = m_PlacedBaseSet;
    if (design == nullptr) {
        return;
    }
    m_PlacedBaseSet = nullptr;
    Lifted(*design);
}
