#pragma once
// The root record of the main save.
#include <optional>

#include "save/item_account_records.h"
#include "save/progress_records.h"
#include "save/trell_player_room_data.h"

namespace Trell {

// Every member is created with its defaults; a member the file does not supply
// (absent or nil) is null right after reading and becomes a new record in the
// after-read hook, so a record from an older file always has all eleven.
class TrellSaveData {
public:
    std::optional<TrellPlayerData> playerData = TrellPlayerData{};
    std::optional<TrellPlayerGameItemDataList> playerGameItemDataList = TrellPlayerGameItemDataList{};
    std::optional<TrellPlayerRooomItemDataList> playerRoomItemDataList = TrellPlayerRooomItemDataList{};
    std::optional<TrellPlayerConstantItemData> playerConstantItemDataList = TrellPlayerConstantItemData{};
    std::optional<TrellPlayerRoomData> playerRoomData = TrellPlayerRoomData{};
    std::optional<BuyShopItemList> buyShopItemList = BuyShopItemList{};
    std::optional<NewIconData> newIconData = NewIconData{};
    std::optional<GameData> gameData = GameData{};
    // The key in the file is spelled "turoailData".
    std::optional<TrellTutorialData> turoailData = TrellTutorialData{};
    std::optional<TrellTricksData> trickDataList = TrellTricksData{};
    std::optional<TrellBGMItemData> bgmData = TrellBGMItemData{};

    void OnBeforeSerialize() {}
    // Each null member becomes a new record.
    void OnAfterDeserialize();

    // A new TrellPlayerData.
    void InitializePlayerData();
    // A new, empty TrellPlayerGameItemDataList.
    void InitializeGameItem();
    // A new, empty TrellPlayerRooomItemDataList.
    void InitializeRoomItem();

    bool operator==(const TrellSaveData&) const = default;
};

} // namespace Trell
