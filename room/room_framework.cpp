#include "room/room_framework.h"

#include "data/master/trell_database.h"
#include "data/save/trell_save_data.h"
#include "data/save/trell_save_data_manager.h"

using Room = Trell::TrellPlayerRoomData;

// ---- 1. Start-up and readiness ---------------------------------------------------------

void RoomFramework::OnStart()
{
    // With the database loaded (every visit after the first start) the floor
    // is built at once, so the scene is ready on its first frame.
    if (TrellDatabase::IsReady()) {
        FinishStartUp();
        return;
    }
    StartRoutine(StartUp());
}

engine::Task<void> RoomFramework::StartUp()
{
    co_await engine::WaitUntil([] { return TrellDatabase::IsReady(); });
    FinishStartUp();
}

void RoomFramework::FinishStartUp()
{
    Load();
    if (const Room* room = SaveData()) {
        m_CurrentFloor = room->m_SelectFloor;
    }
    m_IsReady = true;
    loadCharacterItemEvent.Invoke(&GetTransform());
}

// ---- 2. The floor on screen and its record ---------------------------------------------

Room* RoomFramework::SaveData()
{
    Trell::TrellSaveData* save = TrellSaveDataManager::SaveData();
    if (save == nullptr) {
        return nullptr;
    }
    if (!save->playerRoomData) {
        save->playerRoomData.emplace();
    }
    return &*save->playerRoomData;
}

Room::DataGridTarget* RoomFramework::FloorGrid(int floor, bool create)
{
    Room* room = SaveData();
    if (room == nullptr || floor < 1) {
        return nullptr;
    }
    if (static_cast<int>(room->m_FloorList.size()) < floor) {
        if (!create) {
            return nullptr;
        }
        room->m_FloorList.resize(static_cast<size_t>(floor));
    }
    auto& grids = room->m_FloorList[static_cast<size_t>(floor - 1)].m_GridTargetList;
    for (Room::DataGridTarget& grid : grids) {
        if (grid.m_Category == FloorCategory) {
            return &grid;
        }
    }
    if (!create) {
        return nullptr;
    }
    Room::DataGridTarget& grid = grids.emplace_back();
    grid.m_Category = FloorCategory;
    return &grid;
}

void RoomFramework::Load(int floor)
{
    Room* room = SaveData();
    if (room != nullptr && !room->IsValidVersion()) {
        // A record of another version is never read; the first save makes
        // the floor valid again.
        room->Clear();
    }
    const int f = floor > 0 ? floor : (room != nullptr ? room->m_SelectFloor : 1);
    m_Placed.clear();
    if (const Room::DataGridTarget* grid = FloorGrid(f, false); grid != nullptr && grid->m_ItemList) {
        for (const Room::DataGridItem& item : *grid->m_ItemList) {
            if (item.m_ID != 0 && !IsPlaced(item.m_ID)) {
                m_Placed.push_back(item);
            }
        }
    }
}

void RoomFramework::Save(int floor)
{
    Room* room = SaveData();
    if (room == nullptr) {
        return;
    }
    room->m_Version = Room::LatestVersion;
    room->m_SelectFloor = floor;
    if (Room::DataGridTarget* grid = FloorGrid(floor, true)) {
        grid->m_ItemList = m_Placed;
    }
    TrellSaveDataManager::Save();
}

void RoomFramework::StartChangeFloor(int floor)
{
    if (floor == m_CurrentFloor || floor < 1) {
        return;
    }
    m_CurrentFloor = floor;
    Load(floor);
    Save();
}

bool RoomFramework::IsPlaced(int32_t itemId) const
{
    for (const Room::DataGridItem& item : m_Placed) {
        if (item.m_ID == itemId) {
            return true;
        }
    }
    return false;
}

bool RoomFramework::PlaceItem(int32_t itemId, engine::Vector2Int indices)
{
    if (itemId == 0 || IsPlaced(itemId) || IsMaxItemCount()) {
        return false;
    }
    Room::DataGridItem item;
    item.m_ID = itemId;
    item.m_Indices = indices;
    m_Placed.push_back(item);
    return true;
}

std::vector<RoomFramework::FloorInfo> RoomFramework::DialogFloorInfoList() const
{
    std::vector<FloorInfo> list;
    const Room* room = SaveData();
    if (room == nullptr || !room->IsValidVersion()) {
        return list;
    }
    for (size_t f = 0; f < room->m_FloorList.size(); ++f) {
        for (const Room::DataGridTarget& grid : room->m_FloorList[f].m_GridTargetList) {
            for (const Room::DataGridItem& item : grid.m_ItemList.value_or(std::vector<Room::DataGridItem>{})) {
                list.push_back({item.m_ID, static_cast<int>(f) + 1});
            }
        }
    }
    return list;
}
