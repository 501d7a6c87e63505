#pragma once
// The save manager's reach into the members of the main record (private to
// the manager's sources).
#include <optional>

#include "save/trell_save_data_manager.h"

namespace Trell::detail {

// The member of the main record, made when missing; null while the record is absent.
template <class T>
T* Part(std::optional<T> Trell::TrellSaveData::*member)
{
    Trell::TrellSaveData* s = TrellSaveDataManager::SaveData();
    if (s == nullptr) {
        return nullptr;
    }
    auto& m = s->*member;
    if (!m) {
        m.emplace();
    }
    return &*m;
}
inline auto Player() { return Part(&Trell::TrellSaveData::playerData); }
inline auto Tutorial() { return Part(&Trell::TrellSaveData::turoailData); }
inline auto Tricks() { return Part(&Trell::TrellSaveData::trickDataList); }
inline auto Icons() { return Part(&Trell::TrellSaveData::newIconData); }
inline auto Game() { return Part(&Trell::TrellSaveData::gameData); }
inline auto Music() { return Part(&Trell::TrellSaveData::bgmData); }
inline auto GameItems() { return Part(&Trell::TrellSaveData::playerGameItemDataList); }
inline auto ConstantItems() { return Part(&Trell::TrellSaveData::playerConstantItemDataList); }
inline auto RoomItems() { return Part(&Trell::TrellSaveData::playerRoomItemDataList); }
inline auto RoomLayout() { return Part(&Trell::TrellSaveData::playerRoomData); }
inline auto BoughtPacks() { return Part(&Trell::TrellSaveData::buyShopItemList); }

} // namespace Trell::detail
