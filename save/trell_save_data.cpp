/*
 * Fills the gaps of a root save record after it is read and swaps single members for new records
 * on request, all in memory.
 */
#include "save/trell_save_data.h"

namespace Trell {

namespace {

// A member that holds a value is left alone, so what the file supplied survives and a second call
// changes nothing.
template <class T>
void EnsureMember(std::optional<T>& member)
{
    if (!member) {
        member.emplace();
    }
}

} // namespace

void TrellSaveData::OnAfterDeserialize()
{
    EnsureMember(playerData);
    EnsureMember(playerGameItemDataList);
    EnsureMember(playerRoomItemDataList);
    EnsureMember(playerConstantItemDataList);
    EnsureMember(playerRoomData);
    EnsureMember(buyShopItemList);
    EnsureMember(newIconData);
    EnsureMember(gameData);
    EnsureMember(turoailData);
    EnsureMember(trickDataList);
    EnsureMember(bgmData);
}

void TrellSaveData::InitializePlayerData() { playerData.emplace(); }

void TrellSaveData::InitializeGameItem() { playerGameItemDataList.emplace(); }

void TrellSaveData::InitializeRoomItem() { playerRoomItemDataList.emplace(); }

} // namespace Trell
