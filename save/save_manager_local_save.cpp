#include "save/save_manager_local_save.h"

#include <memory>

#include "cloud/connection.h"
#include "platform/engine/log.h"
#include "save/item/room_utility.h"
#include "save/trell_save_data_manager.h"

namespace Trell {

using M = TrellSaveDataManager;

int SaveManagerLocalSave::GetGameItemNum(int commonId) { return M::GetGameItemNum(commonId); }
void SaveManagerLocalSave::SubGameItem(int commonId, int num) { M::SubGameItem(commonId, num); }
void SaveManagerLocalSave::SubGameItems(const std::vector<int32_t>& items) { M::SubGameItems(items); }
void SaveManagerLocalSave::AddFreeAnyItemList(const std::map<int32_t, int32_t>& items) { M::AddFreeAnyItemList(items); }

void SaveManagerLocalSave::CloudItemsChanged(bool roomItems)
{
    M::UpdateAllItemList();
    M::UpdateAllConstantItemList();
    if (roomItems) {
        M::UpdateAllRoomItemList();
    }
}

// The cloud asks for a write only after a grant whose cloud half it wrote:
// the local half must reach the file even while the first-time tutorial
// holds plain writes back, or a relaunch would keep the cloud's half alone.
void SaveManagerLocalSave::Save()
{
    if (M::Save(true) != M::DataError::NoError) {
        engine::Log::Error("save: the local half of a grant could not be written");
    }
}
bool SaveManagerLocalSave::SendCheck(int kpiId) { return M::SendCheck(kpiId); }

void SaveManagerLocalSave::RecordSent(int kpiId)
{
    M::SetKPIId(kpiId);
    M::SaveKPI();
}

bool SaveManagerLocalSave::IsAnalyticsDeclined() { return M::IsAnalyticsDeclined(); }

bool SaveManagerLocalSave::SetAnalyticsDeclined(bool declined)
{
    return M::SetAnalyticsDeclined(declined) == M::DataError::NoError;
}

int SaveManagerLocalSave::GetInfoId() { return M::GetInfoId(); }
std::string SaveManagerLocalSave::GetGUID() { return M::GetGUID().value_or(std::string()); }
void SaveManagerLocalSave::SetGUID(const std::string& name) { M::SetGUID(name); }
void SaveManagerLocalSave::SetInfoId(int infoId) { M::SetInfoId(infoId); }

int SaveManagerLocalSave::GetRoomItemPieceNum(int roomItemId)
{
    const auto held = M::GetRoomItem(roomItemId);
    return held ? held->piece : 0;
}

HeartGainResult SaveManagerLocalSave::AddHeartExp(int gain)
{
    const RoomUtility::CalcHeartResult r = RoomUtility::CalcHeart(M::GetHeart(), gain);
    return HeartGainResult{r.m_AddedRankNo, r.m_NowRankNo, r.m_AddExp, r.m_UpRank};
}

void SaveManagerLocalSave::AddLoginBonusItemList(const std::map<int32_t, int32_t>& items)
{
    M::AddFreeAnyItemList(items, M::PieceHearts::VoiceOnly);
}

// The owed mark's numbers per cut, in the save's order.
constexpr size_t kSurplusOwedStride = 5;
// And per owed item: the item, the count, and how it is given: by the
// plain rule (0), the login bonus's (1), or a price taken with the mark and
// given back when the write did not land (2).
constexpr size_t kOwedItemStride = 3;
constexpr int32_t kOwedSpent = 2;

bool SaveManagerLocalSave::MarkSurplusOwed(const std::string& requestId, const std::vector<SurplusCut>& cuts,
                                           const std::vector<OwedItem>& items)
{
    auto* save = M::SaveData();
    if (!save || !save->gameData || requestId.empty()) {
        return false;
    }
    for (const auto& item : items) {
        if (item.spent && M::GetGameItemNum(item.id) < item.count) {
            return false; // a price is never left owing
        }
    }
    // The price is taken in the mark's own save; a save that fails puts the
    // record back whole.
    const std::vector<uint8_t> before = M::KeepSaveData();
    auto& game = *save->gameData;
    game.surplusOwedId = requestId;
    game.surplusOwedCuts.clear();
    game.surplusOwedItems.clear();
    for (const auto& item : items) {
        if (item.spent) {
            M::SubGameItem(item.id, item.count);
        }
        game.surplusOwedItems.insert(game.surplusOwedItems.end(),
                                     {item.id, item.count, item.spent ? kOwedSpent : (item.loginBonus ? 1 : 0)});
    }
    for (const auto& cut : cuts) {
        game.surplusOwedCuts.insert(game.surplusOwedCuts.end(),
                                    {cut.roomItemId, cut.piecesBefore, cut.got, cut.over,
                                     RoomUtility::GetConvertCrystalNum(cut.over, cut.roomItemId)});
    }
    if (M::Save(true) == M::DataError::NoError) {
        return true;
    }
    // Not on the file: the write is not sent, and memory keeps what the file holds.
    M::RestoreSaveData(before);
    return false;
}

std::string SaveManagerLocalSave::SurplusOwedId()
{
    const auto* save = M::SaveData();
    return save && save->gameData ? save->gameData->surplusOwedId : std::string();
}

bool SaveManagerLocalSave::SettleSurplusOwed(const std::string& requestId, bool grant)
{
    auto* save = M::SaveData();
    if (!save || !save->gameData || requestId.empty() || save->gameData->surplusOwedId != requestId) {
        return true; // no such mark: nothing to settle
    }
    auto& game = *save->gameData;
    const std::vector<int32_t> owed = std::move(game.surplusOwedCuts);
    const std::vector<int32_t> items = std::move(game.surplusOwedItems);
    game.surplusOwedCuts.clear();
    game.surplusOwedItems.clear();
    game.surplusOwedId.clear();
    if (grant) {
        for (size_t i = 0; i + kSurplusOwedStride <= owed.size(); i += kSurplusOwedStride) {
            M::GrantCloudSurplusPieces(owed[i], owed[i + 1], owed[i + 2], owed[i + 3]);
        }
        for (size_t i = 0; i + kOwedItemStride <= items.size(); i += kOwedItemStride) {
            if (items[i + 2] == kOwedSpent) {
                continue;
            }
            if (items[i + 2] != 0) {
                AddLoginBonusItemList({{items[i], items[i + 1]}});
            } else {
                AddFreeAnyItemList({{items[i], items[i + 1]}});
            }
        }
    } else {
        for (size_t i = 0; i + kOwedItemStride <= items.size(); i += kOwedItemStride) {
            if (items[i + 2] == kOwedSpent) {
                M::AddGameItem(items[i], items[i + 1]);
            }
        }
    }
    return M::Save(true) == M::DataError::NoError;
}

bool SaveManagerLocalSave::IsFirstTutorialDone()
{
    // The tutorial's own running state joins this once it exists.
    return M::CheckTutorialOutDataEndFlag(Const::TutorialOut::BigStep::FirstTutorialEnd_);
}

int64_t SaveManagerLocalSave::GetHeart() { return M::GetHeart(); }
namespace {

const std::string& BaseName(cloud::LocalSave::TransferFile file)
{
    using F = cloud::LocalSave::TransferFile;
    switch (file) {
    case F::Main: return M::SaveName;
    case F::Option: return M::OptionName;
    case F::Permission: return M::PermissionName;
    case F::KPI: return M::KPIName;
    }
    return M::SaveName;
}

} // namespace

std::string SaveManagerLocalSave::GetFileName(TransferFile file) { return M::GetFileName(BaseName(file)); }
std::string SaveManagerLocalSave::GetFilepath(const std::string& name) { return M::GetFilepath(name); }

int SaveManagerLocalSave::ValidateTransferFile(TransferFile file, const std::string& name)
{
    // Each file as its own record: a main save passed off as the options file
    // (or any other mix-up) does not pass.
    return static_cast<int>(M::ValidateAsRecordOf(BaseName(file), name));
}

bool SaveManagerLocalSave::SaveUserInfo() { return M::SaveUserInfo() == M::DataError::NoError; }
bool SaveManagerLocalSave::IsAccountForThisRunOnly() { return M::IsUserInfoKeptForThisRunOnly(); }
void SaveManagerLocalSave::ReloadAfterTransfer() { M::ReloadAfterTransfer(); }

void ConnectSaveToCloud() { Connection::SetLocalSave(std::make_shared<SaveManagerLocalSave>()); }

} // namespace Trell
