/*
 * Converts a floor's design and furniture between record entries and the live surfaces, in both
 * directions. The write functions walk what stands on the surfaces and build fresh entries; the
 * read functions empty the surfaces and send out requests whose callbacks do the placing. Both
 * sides share the RoomUnloadedEntries notes: a callback that gets null adds one, and the next
 * write merges it back in. An item still on its way is neither placed nor noted, so a floor should
 * be written only after its requests have answered. The callbacks hold surfaces by address, so
 * these must outlive the requests too.
 */
#include "room/trell_player_room_data_scene.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Trell {

using Room = TrellPlayerRoomData;

namespace {

// What the arrivals of one floor's items share.
struct RoomRecordGridRead {
    // A copy, because accessories are requested from inside the furniture's callback, which can
    // run after ReadGridTarget has returned and the caller's function object is gone.
    RoomItemRequest request;
    RoomUnloadedEntries* unloaded = nullptr;
};

// Guards the `floor - 1` indexing below: with two floors in the list, 1 and 2 pass, while 0 and 3
// fail.
bool HasFloor(const Room& record, int floor)
{
    return floor >= 1 && floor <= static_cast<int>(record.m_FloorList.size());
}

// Puts the accessories of `entry` on the points of furniture just placed.
void ReadAccessories(const Room::DataGridItem& entry, RoomItem& furniture, const RoomItemRequest& request,
                     RoomUnloadedEntries* unloaded)
{
    RoomDecorationTargetAccessory* surface = furniture.AccessoryTarget();
    if (surface == nullptr || !entry.m_AccessoryList) {
        return;
    }
    const auto& list = *entry.m_AccessoryList;
    // The shorter side sets the limit: four points and six recorded entries read entries 0 to 3
    // and leave the last two unrequested.
    const int count = std::min(surface->PlacementPointCount(), static_cast<int>(list.size()));
    for (int i = 0; i < count; ++i) {
        const std::optional<Room::DataAccessory>& accessory = list[static_cast<size_t>(i)];
        if (!accessory || !Room::IsValidItemID(accessory->m_ID)) {
            continue;
        }
        // `entry` lives only as long as the furniture's callback, and the accessory may arrive
        // later, so its data travels by value.
        const Room::DataAccessory data = *accessory;
        const int furnitureID = entry.m_ID;
        request(accessory->m_ID, nullptr, [surface, i, data, furnitureID, unloaded](RoomItem* item) {
            if (auto* a = dynamic_cast<RoomItemAccessory*>(item)) {
                surface->PlacedAccessory(i, *a);
                a->Rotate(data.m_RotatedCount, true);
            } else if (item == nullptr && unloaded != nullptr) {
                // Only null counts as a failed load. An item of another type is neither placed nor
                // noted.
                unloaded->m_Accessories.push_back({furnitureID, i, data});
            }
        });
    }
}

} // namespace

Room::DataGridTarget SerializeGridTarget(const RoomDecorationTargetGrid& target, const RoomUnloadedEntries* unloaded)
{
    Room::DataGridTarget data;
    data.m_Category = std::string(target.DecorationCategoryName());
    data.m_ItemList.emplace();
    for (const RoomItem* item : target.PlacedItems()) {
        const auto* furniture = dynamic_cast<const RoomItemGritized*>(item);
        if (furniture == nullptr || !furniture->PlacedIndices()) {
            continue;
        }
        Room::DataGridItem entry;
        entry.m_Indices = *furniture->PlacedIndices();
        entry.m_ID = furniture->IDInfo().m_ID;
        entry.m_RotatedCount = furniture->RotatedCount();
        if (const RoomDecorationTargetAccessory* surface = furniture->AccessoryTarget()) {
            // One empty slot per point, so the list index is the point number even with gaps:
            // three points with only the middle one taken give empty, entry, empty.
            entry.m_AccessoryList.emplace(static_cast<size_t>(surface->PlacementPointCount()));
            for (int i = 0; i < surface->PlacementPointCount(); ++i) {
                if (const RoomItemAccessory* accessory = surface->GetAccessory(i)) {
                    (*entry.m_AccessoryList)[static_cast<size_t>(i)] = Room::DataAccessory{accessory->IDInfo().m_ID,
                                                                                           accessory->RotatedCount()};
                } else if (unloaded != nullptr) {
                    // Reached only for a free point, so an accessory placed there since the read
                    // wins over the note.
                    for (const RoomUnloadedEntries::Accessory& kept : unloaded->m_Accessories) {
                        if (kept.furnitureID == entry.m_ID && kept.point == i) {
                            (*entry.m_AccessoryList)[static_cast<size_t>(i)] = kept.entry;
                        }
                    }
                }
            }
        }
        data.m_ItemList->push_back(std::move(entry));
    }
    if (unloaded != nullptr) {
        // The kept entry is written back whole. Its accessories were never requested, since their
        // furniture did not arrive, and they survive inside its own list.
        for (const RoomUnloadedEntries::GridItem& kept : unloaded->m_GridItems) {
            if (kept.target == &target) {
                data.m_ItemList->push_back(kept.entry);
            }
        }
    }
    return data;
}

bool WriteBaseSetTarget(Room& record, int floor, const RoomDecorationTargetBaseSet& target,
                        const RoomUnloadedEntries* unloaded)
{
    if (!HasFloor(record, floor)) {
        return false;
    }
    const RoomItem* design = target.GetBaseSet();
    record.m_FloorList[static_cast<size_t>(floor - 1)].m_BaseSetTarget.m_ID = design != nullptr
        ? design->IDInfo().m_ID
        : (unloaded != nullptr ? unloaded->m_BaseSetID : 0);
    return true;
}

bool WriteGridTarget(Room& record, int floor, std::span<RoomDecorationTargetGrid* const> targets,
                     const RoomUnloadedEntries* unloaded)
{
    if (!HasFloor(record, floor)) {
        return false;
    }
    std::vector<Room::DataGridTarget> list;
    for (const RoomDecorationTargetGrid* target : targets) {
        list.push_back(SerializeGridTarget(*target, unloaded));
    }
    // Replaces the floor's whole list, so `targets` has to hold each surface that should stay in
    // the record; an empty span leaves an empty list.
    record.m_FloorList[static_cast<size_t>(floor - 1)].m_GridTargetList = std::move(list);
    return true;
}

void ReadBaseSetTarget(const Room& record, int floor, RoomDecorationTargetBaseSet& target,
                       const RoomItemRequest& request, const std::function<void(RoomItem&)>& destroy,
                       RoomUnloadedEntries* unloaded)
{
    if (!record.IsValidVersion() || !HasFloor(record, floor)) {
        return;
    }
    const int id = record.m_FloorList[static_cast<size_t>(floor - 1)].m_BaseSetTarget.m_ID;
    if (!Room::IsValidItemID(id)) {
        return;
    }
    if (RoomItem* old = target.GetBaseSet()) {
        target.LiftedItem();
        destroy(*old);
    }
    // Cleared before the request, which may answer at once; clearing afterwards would wipe the
    // note just made by the callback.
    if (unloaded != nullptr) {
        unloaded->m_BaseSetID = 0;
    }
    request(id, nullptr, [&target, id, unloaded](RoomItem* item) {
        if (item != nullptr) {
            target.PlacedItem(*item);
        } else if (unloaded != nullptr) {
            unloaded->m_BaseSetID = id;
        }
    });
}

void ReadGridTarget(const Room& record, int floor, std::span<RoomDecorationTargetGrid* const> targets,
                    const RoomItemRequest& request, const std::function<void(RoomItem&)>& destroy, int characterItemID,
                    const RoomCharacterItemLoad& loadCharacter, RoomUnloadedEntries* unloaded)
{
    if (!record.IsValidVersion() || !HasFloor(record, floor)) {
        return;
    }
    // The request and the notes the arrivals share, made once.
    std::shared_ptr<RoomRecordGridRead> read;
    for (const Room::DataGridTarget& data : record.m_FloorList[static_cast<size_t>(floor - 1)].m_GridTargetList) {
        const auto target = std::find_if(targets.begin(), targets.end(), [&data](const RoomDecorationTargetGrid* t) {
            return data.m_Category && t->DecorationCategoryName() == *data.m_Category;
        });
        if (target == targets.end()) {
            continue;
        }
        RoomDecorationTargetGrid& grid = **target;
        // Comes before the item list check, so an entry without a list still empties its surface.
        // A surface whose kind the record does not mention keeps its items.
        grid.DestroyAllItems(destroy);
        if (unloaded != nullptr) {
            const auto* surface = &grid;
            // Old notes left here would be written next to the same furniture once it is placed
            // again, doubling it in the record.
            std::erase_if(unloaded->m_GridItems, [surface](const auto& kept) { return kept.target == surface; });
            if (data.m_ItemList) {
                // Accessory notes carry no surface, so they are matched through the furniture ids
                // about to be read.
                std::erase_if(unloaded->m_Accessories, [&data](const RoomUnloadedEntries::Accessory& kept) {
                    return std::any_of(data.m_ItemList->begin(), data.m_ItemList->end(),
                                       [&kept](const Room::DataGridItem& e) { return e.m_ID == kept.furnitureID; });
                });
            }
        }
        if (!data.m_ItemList) {
            continue;
        }
        // Each callback holds a share, which keeps the request and the notes pointer available
        // until the last arrival.
        if (!read) {
            read = std::make_shared<RoomRecordGridRead>(RoomRecordGridRead{request, unloaded});
        }
        for (const Room::DataGridItem& entry : *data.m_ItemList) {
            // Tested before the id check, so the character's id need not pass IsValidItemID. An id
            // of 0 turns this branch off, and without a loader the entry is skipped.
            if (characterItemID != 0 && entry.m_ID == characterItemID) {
                if (loadCharacter) {
                    loadCharacter(grid, entry.m_Indices);
                }
                continue;
            }
            if (!Room::IsValidItemID(entry.m_ID)) {
                continue;
            }
            // The entry is copied: the record may change before the item
            // arrives.
            request(entry.m_ID, &grid, [&grid, read, arrived = entry](RoomItem* item) {
                auto* furniture = dynamic_cast<RoomItemGritized*>(item);
                if (furniture == nullptr) {
                    if (item == nullptr && read->unloaded != nullptr) {
                        read->unloaded->m_GridItems.push_back({&grid, arrived});
                    }
                    return;
                }
                furniture->Rotate(arrived.m_RotatedCount, true);
                grid.PlacedObject(arrived.m_Indices, *furniture);
                // The points belong to the furniture, so its accessories can be requested only now
                // that it exists.
                ReadAccessories(arrived, *furniture, read->request, read->unloaded);
            });
        }
    }
}

} // namespace Trell
