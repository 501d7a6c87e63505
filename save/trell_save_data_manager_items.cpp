// The save manager's doors to what the player owns: the local item accounts,
// the values the cloud player status holds, and the grants that route each
// item by its kind and its master row's destination.
#include "save/trell_save_data_manager.h"

#include <algorithm>
#include <optional>

#include "cloud/connection.h"
#include "device/ad_movie_manager.h"
#include "master/crystal_shop_data.h"
#include "master/purchase_shop_manager.h"
#include "master/trell_database.h"
#include "platform/engine/log.h"
#include "save/item/room_utility.h"
#include "save/record_links.h"
#include "save/trell_save_data_parts.h"

using namespace Trell::detail;

namespace {

using Genre = Const::Genre;

// The range is half open: Genre_RoomItem itself is a room item, twice that value is not. It looks
// at the number alone, so a true answer does not promise that the id has a master row.
bool IsRoomItemId(int id) { return id >= TrellDatabase::Genre_RoomItem && id < 2 * TrellDatabase::Genre_RoomItem; }

// Held in the cloud: the master row says so (an id without a row is local).
bool IsServerGameItem(int id) { return !Trell::links::GameItemIsLocal(id); }
// Expects the id of the room item, not of its pieces. Code that may hold a piece id takes
// Genre_PieceRoomDiff off it before asking.
bool IsServerRoomItem(int id) { return !Trell::links::RoomItemIsLocal(id); }

// Pieces that still fit under the room item's cap: all of them below it,
// the grant less the surplus when it would pass it, none for an item already
// at its cap (or one that takes no more pieces), so a count never passes
// the cap.
int PiecesWithinCap(int commonId, int num)
{
    // For a grant of 5 with a surplus of 2, the limit is reported and 5 - 2 = 3 pieces go through.
    // With no limit reported and no surplus, the whole grant passes.
    const auto [limit, surplus] = RoomUtility::IsRoomItemLimit(commonId, num);
    // A limit without a surplus means nothing fits at all. Without this test the subtraction below
    // would take away 0 and let the full grant through.
    if (limit && surplus == 0) {
        return 0;
    }
    return num - surplus;
}

bool IsServerConstantItem(int id) { return !Trell::links::ConstantItemIsLocal(id); }

// Stands in for a cloud answer when the change was made on the device, so callers handle both
// cases alike. The results stay empty, which IsExchangeSaved reads as saved.
ConnectionResponse SuccessResponse() { return ConnectionResponse{ConnectionErrorCode::Success, {}}; }

// A change of a cloud-held item made through a memory-only setter: the cloud
// holds the record, so the change is written there (the callback forms tell
// the caller how it went).
void RouteToCloud(engine::Task<void> write) { write.Forget(); }

// A complete room item given on the device: a new one with its master pieces
// and first colour; one the player owns keeps its levels and colour and gains
// the pieces by the ordinary piece rule.
void GrantRoomItemLocally(int commonId,
                          TrellSaveDataManager::PieceHearts hearts = TrellSaveDataManager::PieceHearts::MessageAndVoice)
{
    // Ownership is read before anything is given, because it chooses the branch: a repeat turns
    // into ConvertNum pieces, which may overflow into crystals, while a first grant creates the
    // item.
    if (TrellSaveDataManager::HaveRoomItem(commonId)) {
        const auto* row = TrellDatabase::GetRoomItemData(commonId);
        // An item without a master row is granted 0 pieces, as there is no ConvertNum to go by.
        TrellSaveDataManager::GrantRoomItemPieces(commonId, row ? row->ConvertNum : 0, hearts);
    } else {
        TrellSaveDataManager::AddRoomItemComplete(commonId);
        // A first complete grant reaches level 1 at most: nothing more to earn.
    }
}

} // namespace

// ===========================================================================
// Local item accounts
// ===========================================================================

std::map<int32_t, int32_t> TrellSaveDataManager::GetAllGameItems()
{
    // The account accessors can return null. The readers in this section then answer with an empty
    // map, zero, null or false, and the memory-only writers do nothing, so callers need no check
    // of their own.
    auto* items = GameItems();
    return items ? items->GetAllItems() : std::map<int32_t, int32_t>{};
}

int TrellSaveDataManager::GetGameItemNum(int commonId)
{
    auto* items = GameItems();
    return items ? items->GetItemNum(commonId) : 0;
}

void TrellSaveDataManager::UpdateAllItemList()
{
    if (auto* items = GameItems()) {
        items->UpdateAllItemList();
    }
}

// Changes the device account whatever the id's destination is. The form with callbacks is the one
// that sends cloud-held items to the cloud.
void TrellSaveDataManager::AddGameItem(int commonId, int num)
{
    if (auto* items = GameItems()) {
        items->AddFreeGameItem(commonId, num);
    }
}

void TrellSaveDataManager::SubGameItem(int commonId, int num)
{
    if (auto* items = GameItems()) {
        items->SubFreeGameItem(commonId, num);
    }
}

void TrellSaveDataManager::SubGameItems(const std::vector<int32_t>& items)
{
    // Takes one unit for each entry, so an id listed twice costs two.
    for (int32_t id : items) {
        SubGameItem(id, 1);
    }
}

std::map<int32_t, int32_t> TrellSaveDataManager::GetAllConstantItem()
{
    auto* items = ConstantItems();
    return items ? items->GetAllConstantItem() : std::map<int32_t, int32_t>{};
}

int TrellSaveDataManager::GetConstantItemNum(int commonId)
{
    auto* items = ConstantItems();
    return items ? items->GetConstantItemNum(commonId) : 0;
}

void TrellSaveDataManager::UpdateAllConstantItemList()
{
    if (auto* items = ConstantItems()) {
        items->UpdateAllConstantItemList();
    }
}

void TrellSaveDataManager::AddFreeConstantItem(int commonId)
{
    if (auto* items = ConstantItems()) {
        // One unit for each call; larger counts go to the account directly, as AddAnyItem does.
        items->AddFreeConstantItem(commonId, 1);
    }
}

// The first room needs no expansion, hence the one added: two expansions held give three rooms,
// and none (or no account) gives one.
int TrellSaveDataManager::GetOpenRoomNum() { return GetConstantItemNum(Const::ConstantItem::ROOM_EXPANSION_ID) + 1; }

Trell::TrellPlayerRooomItemDataList::ItemTable TrellSaveDataManager::GetAllIRoomtems()
{
    auto* items = RoomItems();
    return items ? items->GetAllRoomItemList() : Trell::TrellPlayerRooomItemDataList::ItemTable{};
}

std::shared_ptr<Trell::TrellRooomPlayerItemData> TrellSaveDataManager::GetRoomItem(int commonID)
{
    auto* items = RoomItems();
    return items ? items->GetRoomItem(commonID) : nullptr;
}

bool TrellSaveDataManager::HaveRoomItem(int commonID)
{
    auto* items = RoomItems();
    return items && items->HaveRoomItem(commonID);
}

void TrellSaveDataManager::AddRoomItemComplete(int commonID)
{
    auto* items = RoomItems();
    const auto* row = TrellDatabase::GetRoomItemData(commonID);
    // An id without a master row is dropped, since both the piece count and the first colour come
    // from that row.
    if (!items || !row) {
        return;
    }
    // For a cloud-held item only the pieces are sent. The choice of a first colour below belongs
    // to device-held items.
    if (IsServerRoomItem(commonID)) {
        RouteToCloud(Connection::AddRoomItem(commonID, row->ConvertNum, nullptr, nullptr));
        return;
    }
    // The front of the colour list is read only when the row has a colour table; other items are
    // stored with NONE.
    const int colour = row->HasColorTable() ? row->ColorList().front() : Const::RoomItem::Color::NONE;
    items->AddRoomItem(commonID, row->ConvertNum, colour);
}

void TrellSaveDataManager::AddRoomItem(int commonID, int piece)
{
    // The device's item list must exist even for a cloud-held id: with no list, nothing is sent
    // either. The other memory-only room item setters follow the same order.
    if (auto* items = RoomItems()) {
        if (IsServerRoomItem(commonID)) {
            RouteToCloud(Connection::AddRoomItem(commonID, piece, nullptr, nullptr));
            return;
        }
        items->AddRoomItem(commonID, piece);
    }
}

void TrellSaveDataManager::AddRoomItemPiece(int commonID, int num)
{
    if (auto* items = RoomItems()) {
        if (IsServerRoomItem(commonID)) {
            // The cloud operation used here is the same one AddRoomItem uses for a first grant, so
            // ownership is checked first. For a cloud-held item the player does not own, the call
            // does nothing.
            if (HaveRoomItem(commonID)) {
                RouteToCloud(Connection::AddRoomItem(commonID, num, nullptr, nullptr));
            }
            return;
        }
        items->AddRoomItemPiece(commonID, num);
    }
}

void TrellSaveDataManager::SetRoomItemPiece(int commonID, int num)
{
    if (auto* items = RoomItems()) {
        if (IsServerRoomItem(commonID)) {
            RouteToCloud(Connection::SetRoomItemPiece(commonID, num, nullptr, nullptr));
            return;
        }
        items->SetRoomItemPiece(commonID, num);
    }
}

void TrellSaveDataManager::SetRoomItemColor(int commonID, int color)
{
    if (auto* items = RoomItems()) {
        if (IsServerRoomItem(commonID)) {
            RouteToCloud(Connection::SetRoomItemColor(commonID, color, nullptr, nullptr));
            return;
        }
        items->SetRoomItemColor(commonID, color);
    }
}

engine::Task<void> TrellSaveDataManager::SetRoomItemPiece(int commonID, int num, ConnectionCallback successCallback,
                                                          ConnectionCallback failureCallback)
{
    // The callbacks are moved into the cloud write, so this branch has to end with co_return; the
    // code below would find them emptied.
    if (IsServerRoomItem(commonID)) {
        auto write = Connection::SetRoomItemPiece(commonID, num, std::move(successCallback),
                                                  std::move(failureCallback));
        co_await write;
        co_return;
    }
    // The call without callbacks picks the memory-only overload. On this path success is reported
    // straight away, with no frame of waiting, and the failure callback is not called.
    SetRoomItemPiece(commonID, num);
    if (successCallback) {
        successCallback(SuccessResponse());
    }
}

engine::Task<void> TrellSaveDataManager::SetRoomItemColor(int commonID, int color, ConnectionCallback successCallback,
                                                          ConnectionCallback failureCallback)
{
    // Works as the piece setter with callbacks does: the cloud write owns the callbacks, while a
    // device-held change is reported as a success at once.
    if (IsServerRoomItem(commonID)) {
        auto write = Connection::SetRoomItemColor(commonID, color, std::move(successCallback),
                                                  std::move(failureCallback));
        co_await write;
        co_return;
    }
    SetRoomItemColor(commonID, color);
    if (successCallback) {
        successCallback(SuccessResponse());
    }
}

void TrellSaveDataManager::AddRoomItemWithPiece(int commonID, int num)
{
    // Ids from Genre_PieceItem upwards are piece ids and are swapped for the id of their room
    // item. Lower ids are taken as room item ids already.
    if (commonID > TrellDatabase::Genre_PieceItem - 1) {
        // Pieces of a room item the tables do not know would create an
        // owned item nothing can show or place.
        const auto* row = TrellDatabase::GetRoomItemDataFromPiece(commonID);
        if (!row) {
            return;
        }
        commonID = row->ID;
    }
    // The first pieces have to create the owned entry, later ones add to it. The order matters for
    // cloud-held items too, because AddRoomItemPiece sends nothing for an item that is not owned.
    if (HaveRoomItem(commonID)) {
        AddRoomItemPiece(commonID, num);
    } else {
        AddRoomItem(commonID, num);
    }
}

void TrellSaveDataManager::UpdateAllRoomItemList()
{
    if (auto* items = RoomItems()) {
        items->UpdateAllRoomItemList();
    }
}

bool TrellSaveDataManager::IsRoomItemPlaced(int commonId)
{
    auto* layout = RoomLayout();
    // With no layout loaded, no item counts as placed.
    return layout && layout->IsPlaced(commonId);
}

// ===========================================================================
// Values held in the cloud player status
// ===========================================================================

int TrellSaveDataManager::GetAllPower() { return Connection::GetAllPower(); }
int TrellSaveDataManager::GetRankMax() { return Connection::GetVeskRunkMax(); }
int TrellSaveDataManager::GetClothID() { return Connection::GetSelectClothId(); }
const std::vector<int32_t>& TrellSaveDataManager::GetClothList() { return Connection::GetClothList(); }

bool TrellSaveDataManager::HaveClothItem(int clothId)
{
    const auto& list = GetClothList();
    // A plain search through the list the connection holds, so the answer is as fresh as that
    // list.
    return std::find(list.begin(), list.end(), clothId) != list.end();
}

int TrellSaveDataManager::GetBirthday() { return Connection::GetBirthday(); }

int TrellSaveDataManager::GetMainAdMovieNum()
{
    // What remains is the allowance less the count the connection keeps: 5 allowed and 2 counted
    // leave 3. The difference is not held at zero, and the other remaining counts below work the
    // same way.
    return AdMovieManager::GetMainAdMovieItemNum() - Connection::GetMainAdMovieNum();
}

int TrellSaveDataManager::GetRunAdMovieNum(int commonId)
{
    return AdMovieManager::GetRunAdMovieItemNum(commonId) - Connection::GetRunAdMovieNum(commonId);
}

int TrellSaveDataManager::GetGachaAdMovieNum()
{
    return AdMovieManager::GetGachaAdMovieItemNum() - Connection::GetOneMoreGachaAdMovieNum();
}

int TrellSaveDataManager::GetCrystalShopExchangeNum(const CrystalShopDataRow& crystalShopData)
{
    // Lineup and ID together name the shop row in the cloud's count, so both are passed.
    return crystalShopData.Limit - Connection::GetCrystalShopExchangeNum(crystalShopData.Lineup, crystalShopData.ID);
}

bool TrellSaveDataManager::IsFreePurchaseItemReceived(int shopId)
{
    return Connection::IsFreePurchaseItemReceived(shopId);
}
bool TrellSaveDataManager::IsConcertEventCheckIn(int eventId) { return Connection::IsConcertEventCheckIn(eventId); }

// Each write hands its arguments and callbacks on; the connection calls one
// of the callbacks itself (or neither, when a gate ends with its dialog).

engine::Task<void> TrellSaveDataManager::SetPower(int newAllPower, ConnectionCallback successCallback,
                                                  ConnectionCallback failureCallback)
{
    auto write = Connection::SetPower(newAllPower, std::move(successCallback), std::move(failureCallback));
    co_await write;
}

engine::Task<void> TrellSaveDataManager::RecoveryPowerWithItem(int commonId, int add,
                                                               ConnectionCallback successCallback,
                                                               ConnectionCallback failureCallback)
{
    auto write = Connection::RecoveryPowerWithItem(commonId, add, std::move(successCallback),
                                                   std::move(failureCallback));
    co_await write;
}

engine::Task<void> TrellSaveDataManager::SubPowerAndItems(int sub, std::vector<int32_t> items,
                                                          ConnectionCallback successCallback,
                                                          ConnectionCallback failureCallback, std::string requestId)
{
    auto write = Connection::SubPowerAndItems(sub, std::move(items), std::move(successCallback),
                                              std::move(failureCallback), std::move(requestId));
    co_await write;
}

engine::Task<void> TrellSaveDataManager::SubGameItems(std::vector<int32_t> items, ConnectionCallback successCallback,
                                                      ConnectionCallback failureCallback)
{
    // Uses the combined write with a power cost of 0, so that only the items are taken. As in the
    // memory-only form, the list holds one entry for each unit to take.
    auto write = Connection::SubPowerAndItems(0, std::move(items), std::move(successCallback),
                                              std::move(failureCallback));
    co_await write;
}

engine::Task<void> TrellSaveDataManager::ChangeSelectClothId(int clothId, ConnectionCallback successCallback,
                                                             ConnectionCallback failureCallback)
{
    auto write = Connection::ChangeSelectClothId(clothId, std::move(successCallback), std::move(failureCallback));
    co_await write;
}

engine::Task<void> TrellSaveDataManager::AddCloth(int clothId, ConnectionCallback successCallback,
                                                  ConnectionCallback failureCallback)
{
    auto write = Connection::AddCloth(clothId, std::move(successCallback), std::move(failureCallback));
    co_await write;
}

engine::Task<void> TrellSaveDataManager::SetBirthday(int birthday, ConnectionCallback successCallback,
                                                     ConnectionCallback failureCallback)
{
    auto write = Connection::SetBirthday(birthday, std::move(successCallback), std::move(failureCallback));
    co_await write;
}

engine::Task<void> TrellSaveDataManager::SubMainAdMovieNum(ConnectionCallback successCallback,
                                                           ConnectionCallback failureCallback)
{
    auto write = Connection::SubMainAdMovieNum(std::move(successCallback), std::move(failureCallback));
    co_await write;
}

engine::Task<void> TrellSaveDataManager::SubRunAdMovieNum(int commonId, ConnectionCallback successCallback,
                                                          ConnectionCallback failureCallback)
{
    auto write = Connection::SubRunAdMovieNum(commonId, std::move(successCallback), std::move(failureCallback));
    co_await write;
}

engine::Task<void> TrellSaveDataManager::SubGachaAdMovieNum(ConnectionCallback successCallback,
                                                            ConnectionCallback failureCallback)
{
    auto write = Connection::SubOneMoreGachaAdNum(std::move(successCallback), std::move(failureCallback));
    co_await write;
}

engine::Task<void> TrellSaveDataManager::SubCrystalShopExchangeNum(const CrystalShopDataRow& crystalShopData,
                                                                   ConnectionCallback successCallback,
                                                                   ConnectionCallback failureCallback)
{
    // The row arrives by reference, and a coroutine does not copy what a reference points to. Both
    // keys are read out before the first wait, so nothing here touches the row after the coroutine
    // suspends.
    const int lineup = crystalShopData.Lineup;
    const int id = crystalShopData.ID;
    auto write = Connection::SubCrystalShopExchangeNum(lineup, id, std::move(successCallback),
                                                       std::move(failureCallback));
    co_await write;
}

// ===========================================================================
// Grants routed by kind and destination
// ===========================================================================

engine::Task<void> TrellSaveDataManager::AddGameItem(int commonId, int num, ConnectionCallback successCallback,
                                                     ConnectionCallback failureCallback)
{
    // For a cloud-held item nothing is changed on the device here; the connection receives the
    // callbacks and reports the result.
    if (IsServerGameItem(commonId)) {
        auto write = Connection::AddItem(commonId, num, std::move(successCallback), std::move(failureCallback));
        co_await write;
        co_return;
    }
    // The call with two arguments picks the memory-only overload, so this does not call itself.
    // The change is not written to the save file here.
    AddGameItem(commonId, num);
    // Waiting a frame means the success callback runs after the caller's own code has returned,
    // much as a cloud answer would.
    co_await engine::NextFrame();
    if (successCallback) {
        successCallback(SuccessResponse());
    }
}

engine::Task<void> TrellSaveDataManager::SubGameItem(int commonId, int num, ConnectionCallback successCallback,
                                                     ConnectionCallback failureCallback)
{
    // Follows the same two paths as AddGameItem with callbacks: cloud write and return, or a
    // device change reported one frame later.
    if (IsServerGameItem(commonId)) {
        auto write = Connection::SubItem(commonId, num, std::move(successCallback), std::move(failureCallback));
        co_await write;
        co_return;
    }
    SubGameItem(commonId, num);
    co_await engine::NextFrame();
    if (successCallback) {
        successCallback(SuccessResponse());
    }
}

engine::Task<void> TrellSaveDataManager::AddRoomItem(int commonId, int num, ConnectionCallback successCallback,
                                                     ConnectionCallback failureCallback)
{
    // The shifted id serves only to find out where the item is held. Both branches pass on the
    // original id, and AddRoomItemWithPiece does its own lookup from piece to item.
    const int roomId = commonId > TrellDatabase::Genre_PieceItem - 1 ? commonId - TrellDatabase::Genre_PieceRoomDiff
                                                                     : commonId;
    if (IsServerRoomItem(roomId)) {
        auto write = Connection::AddRoomItem(commonId, num, std::move(successCallback), std::move(failureCallback));
        co_await write;
        co_return;
    }
    AddRoomItemWithPiece(commonId, num);
    if (successCallback) {
        successCallback(SuccessResponse());
    }
}

engine::Task<void> TrellSaveDataManager::DelayCallbackProc(std::function<void()> func)
{
    // The function is a by-value parameter, so it lives in the coroutine's frame and outlasts the
    // caller that started this task and let it go.
    co_await engine::NextFrame();
    if (func) {
        func();
    }
}

// A cloud-held item is sent as a write and reported by the connection. A device-held one is given
// on the next frame, saved if isSave asks for it, and reported with a null response, so the
// success callback must accept null.
void TrellSaveDataManager::AddAnyItem(int commonId, int getNum, bool isSave, ResponseCallback successCallback,
                                      ConnectionCallback failureCallback)
{
    const int genre = TrellDatabase::GetGenreFromId(commonId);
    // Adapts the caller's callback, which takes a pointer, to the connection's form, which passes
    // a reference. It holds a copy because the original is moved into the delayed grant further
    // down.
    auto toConnection = [successCallback](const ConnectionResponse& response) {
        if (successCallback) {
            successCallback(&response);
        }
    };

    std::function<void()> grant;
    if (IsRoomItemId(commonId) || genre == Genre::ROOM_ITEM_PIECE) {
        // The destination belongs to the room item, so a piece id is shifted to its item's id
        // before the question is asked.
        const int roomId = genre == Genre::ROOM_ITEM_PIECE ? commonId - TrellDatabase::Genre_PieceRoomDiff : commonId;
        if (IsServerRoomItem(roomId)) {
            // Cloud-held room items live in the player status, whose write
            // cuts pieces collected past the cap and turns them into crystals
            // once it lands; an owned item of rarity 1 or 2 takes none.
            const auto* row = RoomUtility::GetRoomItemDataEx(commonId);
            // A missing row counts as not collected, so pieces without a row are cut on the device
            // like those of rarity 1 or 2.
            const bool collected = row && row->Rare > 2;
            // Only pieces of an item that is not collected are cut here. Say 5 pieces arrive with
            // 2 past the cap: a rarity 2 item sends 3, while a rarity 3 item sends all 5 and
            // leaves the cut to the cloud write, which needs the surplus to work out the crystals.
            const int pieces = genre == Genre::ROOM_ITEM_PIECE && !collected ? PiecesWithinCap(commonId, getNum)
                                                                             : getNum;
            auto write = Connection::AddRoomItem(commonId, pieces, toConnection, std::move(failureCallback));
            write.Forget();
            return;
        }
        if (genre == Genre::ROOM_ITEM_PIECE) {
            grant = [commonId, getNum] { GrantRoomItemPieces(commonId, getNum); };
        } else {
            // A complete item is given once, whatever getNum says; if it is already owned, it
            // becomes ConvertNum pieces.
            grant = [commonId] { GrantRoomItemLocally(commonId); };
        }
    } else if (genre == Genre::GAME_ITEM) {
        if (IsServerGameItem(commonId)) {
            auto write = Connection::AddItem(commonId, getNum, toConnection, std::move(failureCallback));
            write.Forget();
            return;
        }
        grant = [commonId, getNum] { AddGameItem(commonId, getNum); };
    } else if (genre == Genre::CONSTANT_ITEM) {
        if (IsServerConstantItem(commonId)) {
            auto write = Connection::AddConstantItem(commonId, getNum, toConnection, std::move(failureCallback));
            write.Forget();
            return;
        }
        // The account is looked up when the grant runs, a frame later, instead of keeping a
        // pointer taken now.
        grant = [commonId, getNum] {
            if (auto* items = ConstantItems()) {
                items->AddFreeConstantItem(commonId, getNum);
            }
        };
    } else if (genre == Genre::CLOTH) {
        // Cloths have no device account in this routing: they go to the cloud without a
        // destination check, and getNum plays no part.
        auto write = Connection::AddCloth(commonId, toConnection, std::move(failureCallback));
        write.Forget();
        return;
    } else {
        // For a kind not handled above, nothing is given and neither callback runs.
        return;
    }

    // The order inside is fixed: the grant comes before Save so the file holds the item, and the
    // callback comes last so its code sees the new counts. The closure owns all it needs, since
    // this method has returned by the time it runs.
    auto delayed = DelayCallbackProc([grant = std::move(grant), isSave, successCallback = std::move(successCallback)] {
        grant();
        if (isSave) {
            Save();
        }
        if (successCallback) {
            successCallback(nullptr);
        }
    });
    delayed.Forget();
}

// Gives the device-held part of a mixed list and leaves out the rest. Nothing is saved here, so
// the caller has to write the save.
void TrellSaveDataManager::AddFreeAnyItemList(const std::map<int32_t, int32_t>& commonItemList, PieceHearts hearts)
{
    std::map<int32_t, int32_t> roomTable;
    std::map<int32_t, int32_t> constantTable;
    std::map<int32_t, int32_t> gameTable;
    for (const auto& [id, count] : commonItemList) {
        const int genre = TrellDatabase::GetGenreFromId(id);
        if (IsRoomItemId(id) || genre == Genre::ROOM_ITEM_PIECE) {
            roomTable.emplace(id, count);
        } else if (genre == Genre::CONSTANT_ITEM) {
            const auto* row = TrellDatabase::GetConstantItemData(id);
            // Constant and game items are filtered by destination while sorting, and a missing row
            // drops the item as well. Room items are filtered later, in the loop that grants them.
            // Kinds outside these three groups are skipped.
            if (row && row->Destination == Const::ConstantItem::Destination::LOCAL) {
                constantTable.emplace(id, count);
            }
        } else if (genre == Genre::GAME_ITEM) {
            const auto* row = TrellDatabase::GetGameItemData(id);
            if (row && row->Destination == Const::GameItem::Destination::LOCAL) {
                gameTable.emplace(id, count);
            }
        }
    }
    // Game items go in before room items, so crystals given by this list are already in the
    // account when surplus pieces work out how many more crystals fit.
    if (auto* items = GameItems()) {
        items->AddFreeGameItem(gameTable);
    }
    if (auto* items = ConstantItems()) {
        items->AddFreeConstantItem(constantTable);
    }
    for (const auto& [id, count] : roomTable) {
        const int roomId = TrellDatabase::GetGenreFromId(id) == Genre::ROOM_ITEM_PIECE
            ? id - TrellDatabase::Genre_PieceRoomDiff
            : id;
        // The cloud operation that called this gives its cloud-held items itself.
        if (IsServerRoomItem(roomId)) {
            continue;
        }
        if (TrellDatabase::GetGenreFromId(id) == Genre::ROOM_ITEM_PIECE) {
            GrantRoomItemPieces(id, count, hearts);
        } else {
            // The count in the list is not used for a complete item: it is granted once.
            GrantRoomItemLocally(id, hearts);
        }
    }
}

namespace {

// What a crystal exchange grants, as a status write's grant takes it: a
// cloud-held room item as its pieces, a device-held one as the item.
std::map<int32_t, int32_t> ExchangeGrant(const CrystalShopDataRow& data)
{
    const int item = data.Item;
    if (IsRoomItemId(item)) {
        const auto* row = TrellDatabase::GetRoomItemData(item);
        // With a ConvertNum of 10, a cloud-held item becomes an entry of 10 pieces and a
        // device-held one an entry of 1 item. A cloud-held item without a row is entered with 0.
        return {{item, IsServerRoomItem(item) ? (row ? row->ConvertNum : 0) : 1}};
    }
    // Other kinds, room item pieces among them, use the count from the shop row.
    return {{item, data.GetNum}};
}

bool IsCloudExchange(const CrystalShopDataRow& data)
{
    const int item = data.Item;
    const int genre = TrellDatabase::GetGenreFromId(item);
    if (IsRoomItemId(item)) {
        return IsServerRoomItem(item);
    }
    switch (genre) {
    case Genre::GAME_ITEM: return IsServerGameItem(item);
    case Genre::CONSTANT_ITEM: return IsServerConstantItem(item);
    // The piece id is shifted first, because the destination is recorded for the room item.
    case Genre::ROOM_ITEM_PIECE: return IsServerRoomItem(item - TrellDatabase::Genre_PieceRoomDiff);
    // An unknown kind counts as not held in the cloud. The exchange without callbacks then turns
    // it down through its own check of known kinds.
    default: return false;
    }
}

} // namespace

bool TrellSaveDataManager::IsExchangeSaved(const ConnectionResponse& response)
{
    const auto saved = response.results.find(EXCHANGE_SAVED);
    // A missing entry means saved; only the exact text "False" says otherwise. Answers that never
    // touch this entry therefore pass.
    return saved == response.results.end() || saved->second != "False";
}

// The code stays Success even when the write failed, and the failure travels in the EXCHANGE_SAVED
// entry alone. A caller that wants the whole exchange to count as failed must change the code
// itself.
ConnectionResponse TrellSaveDataManager::ExchangeSaved(DataError error)
{
    ConnectionResponse response = SuccessResponse();
    if (error != DataError::NoError) {
        engine::Log::Error("exchange: the main save could not be written (error " +
                           std::to_string(static_cast<int>(error)) + ")");
        response.results[EXCHANGE_SAVED] = "False";
    }
    return response;
}

// All refusals come before the price is taken, so a false result leaves every balance as it was. A
// true result means changed in memory only; the caller does the saving.
bool TrellSaveDataManager::ConvertCrystalToItem(const CrystalShopDataRow& data)
{
    // The price must be held: an exchange never leaves a debt.
    if (GetGameItemNum(Const::GameItem::CRYSTAL_ITEM_ID) < data.Crystal) {
        return false;
    }
    // A cloud-held item is given by the cloud, which answers later: only the
    // callback form can tell whether it was given.
    if (IsCloudExchange(data)) {
        return false;
    }
    const int item = data.Item;
    const int genre = TrellDatabase::GetGenreFromId(item);
    // Piece ids must also lead to a room item row. GrantRoomItemPieces gives nothing without one,
    // and by then the price would be gone.
    const bool known = IsRoomItemId(item) || genre == Genre::GAME_ITEM || genre == Genre::CONSTANT_ITEM ||
        (genre == Genre::ROOM_ITEM_PIECE && TrellDatabase::GetRoomItemDataFromPiece(item));
    if (!known) {
        return false;
    }
    // The price first, so the crystals it frees count as room under the cap
    // for the surplus crystals of a room item's pieces.
    SubGameItem(Const::GameItem::CRYSTAL_ITEM_ID, data.Crystal);
    // GetNum has no effect on a complete room item: the exchange gives one, or its ConvertNum
    // pieces when it is already owned.
    if (IsRoomItemId(item)) {
        GrantRoomItemLocally(item);
    } else if (genre == Genre::GAME_ITEM) {
        AddGameItem(item, data.GetNum);
    } else if (genre == Genre::CONSTANT_ITEM) {
        if (auto* items = ConstantItems()) {
            items->AddFreeConstantItem(item, data.GetNum);
        }
    } else {
        GrantRoomItemPieces(item, data.GetNum);
    }
    return true;
}

// The shop row is taken by value, so it stays valid through the waits below. Setting counted sends
// even a device-held item through the cloud, because the number of exchanges made is part of that
// write.
engine::Task<void> TrellSaveDataManager::ConvertCrystalToItem(CrystalShopDataRow data,
                                                              ConnectionCallback successCallback,
                                                              ConnectionCallback failureCallback, bool counted)
{
    const ConnectionResponse refused{ConnectionErrorCode::ReturnTitle, {}};
    // The price is checked here for both paths, since the cloud path never reaches the check in
    // the overload without callbacks. Holding exactly the price is enough.
    if (GetGameItemNum(Const::GameItem::CRYSTAL_ITEM_ID) < data.Crystal) {
        if (failureCallback) {
            failureCallback(refused);
        }
        co_return;
    }
    // Only an exchange with no count to keep and no cloud-held item can be settled entirely on the
    // device.
    if (!counted && !IsCloudExchange(data)) {
        // The copy must be taken before the exchange, as it is what a failed write is rolled back
        // to.
        const std::vector<uint8_t> before = KeepSaveData();
        if (!ConvertCrystalToItem(data)) {
            if (failureCallback) {
                failureCallback(refused);
            }
            co_return;
        }
        // The price, the item and what its pieces earned, in one write; a
        // write that fails undoes the exchange in memory too, so nothing is
        // shown that the file does not hold.
        const DataError written = Save();
        if (written != DataError::NoError) {
            RestoreSaveData(before);
            ConnectionResponse failed = ExchangeSaved(written);
            // ExchangeSaved builds a Success response, so the code is replaced to make this a
            // failure. The EXCHANGE_SAVED entry stays, which lets the caller see that the save was
            // the cause.
            failed.code = ConnectionErrorCode::ReturnTitle;
            if (failureCallback) {
                failureCallback(failed);
            }
            co_return;
        }
        if (successCallback) {
            successCallback(ExchangeSaved(written));
        }
        co_return;
    }
    // The count, the cloud-held item, the price and the device-held item
    // in one status write and its owed mark; the caller hears of it once the
    // cloud answered.
    std::optional<ConnectionResponse> granted;
    // The lambdas only store the answer, and the callbacks run at the end, once the outcome is
    // settled. Capturing by reference works because these variables live in the coroutine's frame
    // until the write has finished.
    std::optional<ConnectionResponse> failed;
    auto write = Connection::ExchangeCrystalShopItem(
        data.Lineup, data.ID, counted, data.Crystal, ExchangeGrant(data),
        [&granted](const ConnectionResponse& response) { granted = response; },
        [&failed](const ConnectionResponse& response) { failed = response; });
    co_await write;
    // Asking again makes sense only while the owed mark remains. A closed gate or a save that
    // could not be written is already a definite failure and is passed on as it is.
    if (failed && !Connection::IsGateClosed(*failed) && IsExchangeSaved(*failed) && SaveData() &&
        SaveData()->gameData && !SaveData()->gameData->surplusOwedId.empty()) {
        // No answer: the write may have landed. Asked again at once, the
        // exchange ends now (given, or its price given back); still no
        // answer, the mark and the price taken wait for the next start.
        auto asked = Connection::SettleSurplusOwed();
        const Connection::SurplusSettled settled = co_await asked;
        // A settled grant replaces the failure with a success. With no answer the failure stays,
        // but marked as pending; any other result leaves the failure unchanged.
        if (settled == Connection::SurplusSettled::Granted) {
            granted = SuccessResponse();
            failed.reset();
        } else if (settled == Connection::SurplusSettled::Unanswered) {
            failed->results[EXCHANGE_PENDING] = "True";
        }
    }
    // At most one callback runs. If the connection called neither, as when a gate ends with its
    // dialog, both variables are empty and the caller hears nothing.
    if (granted && successCallback) {
        successCallback(*granted);
    } else if (failed && failureCallback) {
        failureCallback(*failed);
    }
}

// Here a missing entry means no, the opposite of IsExchangeSaved, where a missing entry means yes.
bool TrellSaveDataManager::IsExchangePending(const ConnectionResponse& response)
{
    const auto pending = response.results.find(EXCHANGE_PENDING);
    return pending != response.results.end() && pending->second == "True";
}

bool TrellSaveDataManager::CheckShopDisplay(int shopId)
{
    const auto* row = PurchaseShopManager::GetPurchaseShopData(shopId);
    // A pack without a row, or with a limit of zero or less, has no purchase limit to test and is
    // shown.
    if (!row || row->Limit <= 0) {
        return true;
    }
    if (row->ShopType == Const::PurchaseShop::ShopType::FREE) {
        return IsFreePurchaseItemReceived(shopId);
    }
    auto* bought = BoughtPacks();
    // With a limit of 3, the pack is shown after two purchases and hidden after the third. With no
    // record of purchases the count is zero.
    return (bought ? bought->GetBuyNum(shopId) : 0) < row->Limit;
}

int TrellSaveDataManager::GetBuyRemainNum(int shopId)
{
    const auto* row = PurchaseShopManager::GetPurchaseShopData(shopId);
    if (!row) {
        return 0;
    }
    if (row->ShopType == Const::PurchaseShop::ShopType::FREE) {
        return Connection::GetFreePurchaseItemRemainNum(shopId);
    }
    auto* bought = BoughtPacks();
    // A limit of 3 with 1 bought leaves 2. Free packs never get this far, because their remaining
    // number comes from the connection.
    return row->Limit - (bought ? bought->GetBuyNum(shopId) : 0);
}

void TrellSaveDataManager::BuyFreeShopId(int shopId, std::function<void(int, int)> successCallback,
                                         std::function<void(int, int)> failureCallback)
{
    (void)failureCallback;
    // Nothing is granted or written here: the callback gets the shop id and a count of 1 before
    // this method returns. The contents of a free pack are given by AddItemFromPurchaseShopId.
    if (successCallback) {
        successCallback(shopId, 1);
    }
}

engine::Task<void> TrellSaveDataManager::AddItemFromPurchaseShopId(int shopId, ResponseCallback successCallback,
                                                                   ResponseCallback failureCallback)
{
    const auto* row = PurchaseShopManager::GetPurchaseShopData(shopId);
    // Paid packs and unknown ids are turned down before any claim is sent. The null response sets
    // this apart from a failed claim, which passes a response.
    if (!row || row->ShopType != Const::PurchaseShop::ShopType::FREE) {
        if (failureCallback) {
            failureCallback(nullptr);
        }
        co_return;
    }
    // Copy the contents now: the table may be reloaded while the claim runs.
    const std::map<int32_t, int32_t> contents = row->m_ItemList;
    // The cloud-held part is given in the claim's own write, the local part
    // with its owed mark once it landed: a failed claim leaves the pack
    // claimable and gives nothing.
    auto claim = Connection::SubFreePurchaseItemReceivedNum(shopId, contents);
    ConnectionResponse response = co_await claim;
    // An owed mark that is still set means the outcome of the claim is unknown, not that it was
    // refused.
    if (response.code != ConnectionErrorCode::Success && SaveData() && SaveData()->gameData &&
        !SaveData()->gameData->surplusOwedId.empty()) {
        // No answer: asked again at once; still none, the next start asks.
        auto asked = Connection::SettleSurplusOwed();
        // Only a settled grant turns the answer into a success; the other results go on to the
        // failure callback.
        if (co_await asked == Connection::SurplusSettled::Granted) {
            response = SuccessResponse();
        }
    }
    if (response.code == ConnectionErrorCode::Success) {
        if (successCallback) {
            // The callbacks receive a fresh response without the claim's own results. It is a
            // local, so the pointer must not be kept after the callback returns.
            const ConnectionResponse ok = SuccessResponse();
            successCallback(&ok);
        }
    } else if (failureCallback) {
        const ConnectionResponse failed{ConnectionErrorCode::ReturnTitle, {}};
        failureCallback(&failed);
    }
}

// ===========================================================================
// What a room-item grant earns besides its pieces
// ===========================================================================

TrellSaveDataManager::PieceRule TrellSaveDataManager::GachaBoxRule()
{
    // Under this rule a grant that reaches level 3 earns the voice hearts without the message
    // ones, items of rarity 1 and 2 collect pieces as well, and the outcome is not queued, so
    // TakePieceGrantOutcome will not find it.
    PieceRule rule;
    rule.m_Hearts = PieceHearts::LevelReached;
    rule.m_PiecesAtAnyRarity = true;
    rule.m_KeepForPresentation = false;
    return rule;
}

TrellSaveDataManager::PieceGrantOutcome TrellSaveDataManager::GrantRoomItemPieces(int commonId, int num,
                                                                                  PieceHearts hearts)
{
    // Only the hearts setting is replaced; the rest of the rule keeps its defaults.
    PieceRule rule;
    rule.m_Hearts = hearts;
    return GrantRoomItemPieces(commonId, num, rule);
}

// Adds what fits under the cap, turns the surplus into crystals and works out hearts for the
// levels reached. The outcome records the state before and after, so it can be shown later. The
// pieces are not saved to file here.
TrellSaveDataManager::PieceGrantOutcome TrellSaveDataManager::GrantRoomItemPieces(int commonId, int num,
                                                                                  const PieceRule& rule)
{
    PieceGrantOutcome out;
    const auto [row, isPiece] = RoomUtility::GetRoomItemDataWithIsPiece(commonId);
    if (!row) {
        return out;
    }
    (void)isPiece;
    out.m_ItemId = row->ID;
    out.m_PieceGot = num;
    out.m_PieceBefore = RoomUtility::GetPieceNum(row->ID);
    // Such an item is simply owned or not: it is given complete if missing, and a repeat earns
    // nothing. The test on ConvertNum also protects the divisions below from a zero. These
    // outcomes are returned but not queued.
    if ((row->Rare <= 2 && !rule.m_PiecesAtAnyRarity) || row->ConvertNum <= 0) {
        if (!HaveRoomItem(row->ID)) {
            AddRoomItemComplete(row->ID);
        }
        return out;
    }
    // The sums are done in 64 bits, so neither three times the need nor the count plus a large
    // grant can overflow.
    const int64_t need = row->ConvertNum;
    const int64_t cap = 3 * need;
    const int64_t before = out.m_PieceBefore;
    const int64_t wanted = before + std::max(num, 0);
    // With a need of 10 the cap is 30. From 25 pieces, a grant of 12 wants 37: 5 are added, 7 are
    // surplus, and the level goes from 2 to 3. Taking the larger of cap and current count keeps a
    // count already past the cap from shrinking: 35 plus 4 stays at 35 with 4 surplus.
    const int64_t after = std::min(wanted, std::max(cap, before));
    out.m_PieceAdded = static_cast<int>(after - before);
    out.m_OverPiece = static_cast<int>(std::clamp<int64_t>(wanted - std::max(cap, before), 0, INT32_MAX));
    out.m_FromLevel = static_cast<int>(std::min<int64_t>(before / need, 3));
    out.m_ToLevel = static_cast<int>(std::min<int64_t>(after / need, 3));
    // Only the part that fits is passed on, since the methods called from here are not asked to
    // apply the cap.
    AddRoomItemWithPiece(row->ID, out.m_PieceAdded);

    const int crystal = Const::GameItem::CRYSTAL_ITEM_ID;
    // Read before the surplus crystals are added, so the outcome holds the true starting balance.
    out.m_CrystalBefore = GetGameItemNum(crystal);
    if (out.m_OverPiece > 0) {
        out.m_ConvertedCrystal = RoomUtility::GetConvertCrystalNum(out.m_OverPiece, row->ID);
        // The converted number is what the surplus is worth; the granted number is what the
        // current balance still has room for. Only the latter is added, and both are kept in the
        // outcome.
        out.m_GrantedCrystal = RoomUtility::CalcNowGetCrystalNum(out.m_ConvertedCrystal);
        AddGameItem(crystal, out.m_GrantedCrystal);
    }
    auto gain = [](int exp) {
        // The heart value is read at each call instead of once up front, so when both gains apply,
        // the voice gain is worked out from the value current after the message gain.
        const auto r = RoomUtility::CalcHeart(GetHeart(), exp, false);
        return HeartGainResult{r.m_AddedRankNo, r.m_NowRankNo, r.m_AddExp, r.m_UpRank};
    };
    // Hearts are earned for crossing a level, not for being at it: going from 2 to 3 earns only
    // the voice hearts, and a grant at level 3 earns none. A jump from 1 to 3 crosses both.
    const bool reachesMessage = out.m_FromLevel < 2 && out.m_ToLevel >= 2;
    const bool reachesVoice = out.m_FromLevel < 3 && out.m_ToLevel >= 3;
    // On a jump from 1 to 3, MessageAndVoice earns both gains, while LevelReached drops the
    // message hearts and keeps those of the higher level.
    const bool messageHearts = rule.m_Hearts == PieceHearts::MessageAndVoice ||
        (rule.m_Hearts == PieceHearts::LevelReached && !reachesVoice);
    if (messageHearts && reachesMessage) {
        out.m_MessageHeart = gain(Const::Exp::VeskMessage);
        out.m_HasMessageHeart = true;
    }
    if (reachesVoice) {
        out.m_VoiceHeart = gain(Const::Exp::VeskVoiceMessage);
        out.m_HasVoiceHeart = true;
    }
    if (!rule.m_KeepForPresentation) {
        return out;
    }
    // This queue is shared with GrantCloudSurplusPieces, which also fills it, and
    // TakePieceGrantOutcome, which empties it.
    auto& kept = Instance().m_PieceGrantOutcomes;
    // A run that never presents its grants keeps only the latest few.
    if (kept.size() >= 64) {
        // The oldest entry makes way before the new one goes in, so the queue never holds more
        // than 64.
        kept.pop_front();
    }
    kept.push_back(out);
    return out;
}

// The pieces themselves are not added here: the method works from the counts it is given, pays out
// the crystals for the surplus and queues an outcome of the same form as a device grant.
TrellSaveDataManager::PieceGrantOutcome TrellSaveDataManager::GrantCloudSurplusPieces(int roomItemId, int piecesBefore,
                                                                                      int got, int over)
{
    PieceGrantOutcome out;
    const auto* row = RoomUtility::GetRoomItemDataEx(roomItemId);
    // Without a surplus there is nothing to convert, so an empty outcome is returned and none is
    // queued. A ConvertNum of zero stops here too, ahead of the divisions.
    if (!row || row->ConvertNum <= 0 || over <= 0) {
        return out;
    }
    const int64_t need = row->ConvertNum;
    out.m_ItemId = row->ID;
    out.m_PieceBefore = piecesBefore;
    out.m_PieceGot = got;
    out.m_OverPiece = over;
    // With 12 pieces got and 7 of them over, 5 were added. A surplus larger than the grant counts
    // as none added.
    out.m_PieceAdded = std::max(got - over, 0);
    out.m_FromLevel = static_cast<int>(std::clamp<int64_t>(piecesBefore / need, 0, 3));
    // The count is widened before the addition to avoid overflow, and the level is held between 0
    // and 3.
    out.m_ToLevel = static_cast<int>(
        std::clamp<int64_t>((static_cast<int64_t>(piecesBefore) + out.m_PieceAdded) / need, 0, 3));
    const int crystal = Const::GameItem::CRYSTAL_ITEM_ID;
    out.m_CrystalBefore = GetGameItemNum(crystal);
    out.m_ConvertedCrystal = RoomUtility::GetConvertCrystalNum(over, row->ID);
    out.m_GrantedCrystal = RoomUtility::CalcNowGetCrystalNum(out.m_ConvertedCrystal);
    // The crystals go to the device account in memory, so they last only once the caller saves.
    AddGameItem(crystal, out.m_GrantedCrystal);
    auto& kept = Instance().m_PieceGrantOutcomes;
    if (kept.size() >= 64) {
        kept.pop_front();
    }
    kept.push_back(out);
    return out;
}

std::optional<TrellSaveDataManager::PieceGrantOutcome> TrellSaveDataManager::TakePieceGrantOutcome(int commonId)
{
    // Outcomes are stored under the room item's own id, so the given id is first resolved to its
    // row and compared by that.
    const auto* row = RoomUtility::GetRoomItemDataEx(commonId);
    if (!row) {
        return std::nullopt;
    }
    auto& kept = Instance().m_PieceGrantOutcomes;
    // The search starts at the oldest entry, so several grants of the same item are handed out in
    // the order they were made, each of them once.
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->m_ItemId == row->ID) {
            // The copy has to come before the erase, which destroys the entry the iterator points
            // to.
            PieceGrantOutcome out = *it;
            kept.erase(it);
            return out;
        }
    }
    return std::nullopt;
}
