/*
 * Answers the save records' questions from the master tables and the connection, keeping no state,
 * so each call looks its answer up again. A missing row is an ordinary result that each lookup
 * turns into its own default: no cap, local, no colour or unknown music.
 */
#include "save/record_links.h"

#include "cloud/connection.h"
#include "master/trell_database.h"
#include "save/item_account_records.h"

namespace Trell::links {

std::optional<int32_t> GameItemCap(int32_t id)
{
    const auto* row = TrellDatabase::GetGameItemData(id);
    // A cap of 0 stays distinct from no cap, so callers must test the optional, not its value.
    return row ? std::optional<int32_t>(row->Max) : std::nullopt;
}

std::optional<int32_t> ConstantItemCap(int32_t id)
{
    const auto* row = TrellDatabase::GetConstantItemData(id);
    return row ? std::optional<int32_t>(row->Limit) : std::nullopt;
}

bool GameItemIsLocal(int32_t id)
{
    const auto* row = TrellDatabase::GetGameItemData(id);
    return !row || row->Destination == Const::GameItem::Destination::LOCAL;
}

bool ConstantItemIsLocal(int32_t id)
{
    const auto* row = TrellDatabase::GetConstantItemData(id);
    return !row || row->Destination == Const::ConstantItem::Destination::LOCAL;
}

bool RoomItemIsLocal(int32_t id)
{
    const auto* row = TrellDatabase::GetRoomItemData(id);
    return !row || row->Destination == Const::RoomItem::Destination::LOCAL;
}

int32_t FirstRoomItemColour(int32_t id)
{
    const auto* row = TrellDatabase::GetRoomItemData(id);
    // The row is tested before the table, and the table before front().
    return row && row->HasColorTable() ? row->ColorList().front() : Const::RoomItem::Color::NONE;
}

std::map<int32_t, int32_t> CloudGameItems() { return Connection::GetChargeGameItems(); }
std::map<int32_t, int32_t> CloudConstantItems() { return Connection::GetChargeConstantItems(); }

std::map<int32_t, std::shared_ptr<TrellRooomPlayerItemData>> CloudRoomItems()
{
    std::map<int32_t, std::shared_ptr<TrellRooomPlayerItemData>> cloud;
    // Builds new records on each call, so two results share no objects.
    for (const auto& [id, item] : Connection::GetChargeRoomItems()) {
        cloud.emplace(
            id,
            std::make_shared<TrellRooomPlayerItemData>(item.commonID, item.piece, item.color, item.createTimeUnixtime));
    }
    return cloud;
}

void LogFreeItem(int32_t id) { Connection::SendKPILogFreeItemEvent(id); }

std::optional<int64_t> HeartCeiling()
{
    // With a rank cap of 50 this asks for rank 51. A negative answer becomes none; 0 still counts
    // as a ceiling.
    const int64_t ceiling = TrellDatabase::GetExpFromRank(Connection::GetVeskRunkMax() + 1);
    return ceiling >= 0 ? std::optional<int64_t>(ceiling) : std::nullopt;
}

bool IsKnownMusic(int32_t id) { return !TrellDatabase::IsReady() || TrellDatabase::GetBGMItemData(id) != nullptr; }

} // namespace Trell::links
