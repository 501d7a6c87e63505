/*
 * Answers questions about an item from nothing but its ID: the genre derived from the ID picks the
 * master table and the part of the save data to ask. A piece ID is first resolved to the room item
 * it belongs to, so both IDs give the same piece count and limits. Limits come from TrellDatabase
 * rows and holdings from TrellSaveDataManager, and sums are made in 64 bits before they are
 * compared or narrowed. Grants go out through CalcHeart, AddItem and ShownVeskEvent; the one piece
 * of state kept here is the installed dialog opener.
 */
#include "save/item/room_utility.h"

#include <algorithm>

#include "master/trell_database.h"
#include "master/vesk_event_data.h"
#include "save/trell_save_data_manager.h"

namespace {

using Genre = Const::Genre;

int GenreOf(int id) { return TrellDatabase::GetGenreFromId(id); }

} // namespace

// The key numbers do not follow the category numbers: category 1 gives key 8 (room design) and
// category 5 gives key 1 (floor). A value outside 1 to 8 gives an empty string.
std::string RoomUtility::GetCategoryMessageKey(int subCategory)
{
    switch (subCategory) {
    case 1: return ITEM_CATEGORY_NAME_8_MESSAGE_KEY;
    case 2: return ITEM_CATEGORY_NAME_5_MESSAGE_KEY;
    case 3: return ITEM_CATEGORY_NAME_6_MESSAGE_KEY;
    case 4: return ITEM_CATEGORY_NAME_7_MESSAGE_KEY;
    case 5: return ITEM_CATEGORY_NAME_1_MESSAGE_KEY;
    case 6: return ITEM_CATEGORY_NAME_4_MESSAGE_KEY;
    case 7: return ITEM_CATEGORY_NAME_2_MESSAGE_KEY;
    case 8: return ITEM_CATEGORY_NAME_3_MESSAGE_KEY;
    default: return {};
    }
}

const RoomItemData::Data* RoomUtility::GetRoomItemDataEx(int itemId)
{
    return GetRoomItemDataWithIsPiece(itemId).first;
}

// The flag follows the genre alone, so a piece ID whose row is missing still gives a null row with
// true.
std::pair<const RoomItemData::Data*, bool> RoomUtility::GetRoomItemDataWithIsPiece(int itemId)
{
    switch (GenreOf(itemId)) {
    case Genre::ROOM_ITEM: return {TrellDatabase::GetRoomItemData(itemId), false};
    case Genre::ROOM_ITEM_PIECE: return {TrellDatabase::GetRoomItemDataFromPiece(itemId), true};
    default: return {nullptr, false};
    }
}

// A piece ID asks whether the room item behind it is owned, not whether pieces are held.
bool RoomUtility::HasRoomItem(int itemId)
{
    switch (GenreOf(itemId)) {
    case Genre::ROOM_ITEM: return TrellSaveDataManager::HaveRoomItem(itemId);
    case Genre::ROOM_ITEM_PIECE: {
        const auto* row = TrellDatabase::GetRoomItemDataFromPiece(itemId);
        return row && TrellSaveDataManager::HaveRoomItem(row->ID);
    }
    default: return false;
    }
}

int RoomUtility::GetPieceNum(int itemId)
{
    int roomId = 0;
    switch (GenreOf(itemId)) {
    case Genre::ROOM_ITEM: roomId = itemId; break;
    case Genre::ROOM_ITEM_PIECE: {
        const auto* row = TrellDatabase::GetRoomItemDataFromPiece(itemId);
        if (!row) {
            return 0;
        }
        roomId = row->ID;
        break;
    }
    default: return 0;
    }
    // Pieces are kept on the owned item's record, so an item the player does not own has 0.
    const auto owned = TrellSaveDataManager::GetRoomItem(roomId);
    return owned ? owned->GetPiece() : 0;
}

// For room items this is the piece count, so an owned item without pieces gives 0; use HasRoomItem
// to test ownership. Clothes are either held or not, hence 1 or 0.
int RoomUtility::GetItemNum(int itemId)
{
    switch (GenreOf(itemId)) {
    case Genre::ROOM_ITEM:
    case Genre::ROOM_ITEM_PIECE: return GetPieceNum(itemId);
    case Genre::GAME_ITEM: return TrellSaveDataManager::GetGameItemNum(itemId);
    case Genre::CONSTANT_ITEM: return TrellSaveDataManager::GetConstantItemNum(itemId);
    case Genre::CLOTH: return TrellSaveDataManager::HaveClothItem(itemId) ? 1 : 0;
    default: return 0;
    }
}

int RoomUtility::GetPieceMax(int itemId)
{
    const auto* row = GetRoomItemDataEx(itemId);
    // With rarity 3 and a ConvertNum of 10 the cap is 30; rarity 2, or no row, gives -1, which
    // means no piece cap and must not be compared as a count.
    return row && row->Rare >= 3 ? 3 * row->ConvertNum : -1;
}

int RoomUtility::GetGameItemHasMax(int itemId)
{
    const auto* row = TrellDatabase::GetGameItemData(itemId);
    return row ? row->Max : 0;
}

int RoomUtility::GetConstantItemHasMax(int itemId)
{
    const auto* row = TrellDatabase::GetConstantItemData(itemId);
    return row ? row->Limit : 0;
}

bool RoomUtility::IsGameItemLimit(int itemId, int getNum)
{
    if (GenreOf(itemId) != Genre::GAME_ITEM) {
        return false;
    }
    const int64_t held = TrellSaveDataManager::GetGameItemNum(itemId);
    const int64_t max = GetGameItemHasMax(itemId);
    // With a cap of 99 and 95 held, 4 more fit exactly and 5 do not. The first test makes a full
    // holding count as limited even when getNum is 0. An item without a row has a cap of 0, so it
    // reads as limited as soon as the held count is 0 or more.
    return held >= max || held + getNum > max;
}

bool RoomUtility::IsConstantItemLimit(int itemId, int getNum)
{
    if (GenreOf(itemId) != Genre::CONSTANT_ITEM) {
        return false;
    }
    const int64_t held = TrellSaveDataManager::GetConstantItemNum(itemId);
    const int64_t limit = GetConstantItemHasMax(itemId);
    return held >= limit || held + getNum > limit;
}

std::pair<bool, int> RoomUtility::IsRoomItemLimit(int itemId, int getNum)
{
    const auto* row = GetRoomItemDataEx(itemId);
    // An item not yet owned is never limited, since the grant brings the item itself.
    if (!row || !HasRoomItem(itemId)) {
        return {false, 0};
    }
    // Below rarity 3 there is no piece cap, so owning the item is already the limit. This must
    // come before GetPieceMax, whose -1 would otherwise be taken as the cap.
    if (row->Rare < 3) {
        return {true, 0};
    }
    const int64_t pieces = GetPieceNum(itemId);
    const int64_t cap = GetPieceMax(itemId);
    if (pieces >= cap) {
        return {true, 0};
    }
    // With a cap of 30 and 25 pieces held, a grant of 8 gives (true, 3), while a grant of 5 fills
    // the cap exactly and gives (false, 0). Holdings already at the cap returned above with a
    // surplus of 0.
    const int64_t over = pieces + getNum - cap;
    return over > 0 ? std::pair<bool, int>(true, static_cast<int>(over)) : std::pair<bool, int>(false, 0);
}

bool RoomUtility::CheckLimitItem(int itemId, int getNum)
{
    switch (GenreOf(itemId)) {
    case Genre::GAME_ITEM: return IsGameItemLimit(itemId, getNum);
    case Genre::ROOM_ITEM:
    // A count of 0 asks only whether the limit is already reached; a grant that would merely cross
    // the piece cap is not refused here.
    case Genre::ROOM_ITEM_PIECE: return IsRoomItemLimit(itemId, 0).first;
    case Genre::CONSTANT_ITEM: return IsConstantItemLimit(itemId, getNum);
    case Genre::CLOTH: return TrellSaveDataManager::HaveClothItem(itemId);
    default: return false;
    }
}

int RoomUtility::GetConvertCrystalNum(int pieceNum, int itemId)
{
    const auto* row = GetRoomItemDataEx(itemId);
    // Five pieces of rarity 4 give 1,500 crystals and five of rarity 3 give 500. Any other rarity,
    // or a missing row, converts one to one.
    const int64_t rate = !row ? 1 : row->Rare == 3 ? 100 : row->Rare == 4 ? 300 : 1;
    return static_cast<int>(std::clamp<int64_t>(rate * pieceNum, INT32_MIN, INT32_MAX));
}

int RoomUtility::CalcNowGetCrystalNum(int getNum)
{
    const int64_t held = TrellSaveDataManager::GetGameItemNum(Const::GameItem::CRYSTAL_ITEM_ID);
    const int64_t max = GetGameItemHasMax(Const::GameItem::CRYSTAL_ITEM_ID);
    // With a cap of 1,000 and 990 held, a request for 25 falls through and returns 10.
    if (held + getNum <= max) {
        return getNum;
    }
    // Holdings above the cap (a lowered cap, say) leave no room, not a debt.
    return static_cast<int>(std::max<int64_t>(max - held, 0));
}

RoomUtility::CalcHeartResult RoomUtility::CalcHeart(int64_t m_NowExp, int32_t m_AddExp, bool save)
{
    // The starting rank comes from the experience passed in, not from the save data, so the caller
    // must pass the current total for the reported ranks to be right.
    const int nowRank = TrellDatabase::GetRankFromExp(m_NowExp);
    const int rankMax = TrellSaveDataManager::GetRankMax();
    int64_t total = m_NowExp + m_AddExp;
    int64_t added = m_AddExp;
    // The rank after the cap is the first amount no player may reach, also
    // for a player below the cap whose grant would jump past it. Without a
    // row for that rank the table ends at the cap and nothing can pass it.
    const int64_t ceiling = TrellDatabase::GetExpFromRank(rankMax + 1);
    // With a ceiling of 1,000, a player at 950 who gains 100 ends at 999 and is credited 49. A
    // negative ceiling means the rank has no row.
    if (ceiling >= 0 && total >= ceiling) {
        total = ceiling - 1;
        added = std::max<int64_t>(total - m_NowExp, 0);
    }
    const int addedRank = TrellDatabase::GetRankFromExp(total);
    // The save data receives the trimmed amount rather than m_AddExp, and must receive it before
    // the save below.
    TrellSaveDataManager::AddHeart(static_cast<int>(added));
    if (save) {
        TrellSaveDataManager::Save(false);
    }
    return CalcHeartResult{addedRank, nowRank, static_cast<int>(added), addedRank - nowRank};
}

std::string RoomUtility::GetItemName(int itemId)
{
    switch (GenreOf(itemId)) {
    case Genre::GAME_ITEM:
        if (const auto* row = TrellDatabase::GetGameItemData(itemId))
            return row->ItemName;
        break;
    case Genre::ROOM_ITEM:
    case Genre::ROOM_ITEM_PIECE:
        if (const auto* row = GetRoomItemDataEx(itemId))
            return row->ItemName;
        break;
    case Genre::CONSTANT_ITEM:
        if (const auto* row = TrellDatabase::GetConstantItemData(itemId))
            return row->ItemName;
        break;
    case Genre::CLOTH:
        if (const auto* row = TrellDatabase::GetClothItemData(itemId))
            return row->ItemName;
        break;
    default: break;
    }
    return {};
}

void RoomUtility::AddItem(int itemId, int getNum, bool isSave,
                          std::function<void(const ConnectionResponse*)> successCallback,
                          ConnectionCallback failureCallback)
{
    TrellSaveDataManager::AddAnyItem(itemId, getNum, isSave, std::move(successCallback), std::move(failureCallback));
}

void RoomUtility::ShownVeskEvent(const VeskEventDataRow& data, bool isSave, ConnectionCallback successCallback,
                                 ConnectionCallback failureCallback)
{
    (void)isSave;
    auto write = Connection::SetVeskEventComplite(data.ID, data.Item, data.GetNum, std::move(successCallback),
                                                  std::move(failureCallback));
    // The write is not awaited, so the caller learns the outcome from its callbacks, not from this
    // function returning.
    write.Forget();
}

// func is taken by value so that the coroutine keeps its own copy across the wait; a reference
// could outlive the caller's object.
engine::Task<void> RoomUtility::DelayCallbackProc(std::function<void()> func)
{
    co_await engine::NextFrame();
    if (func) {
        func();
    }
}

namespace {

// A function-local static exists from its first use, so the opener can be installed at any point
// of start-up.
RoomUtility::ErrorDialogOpener& Opener()
{
    static RoomUtility::ErrorDialogOpener opener;
    return opener;
}

} // namespace

void RoomUtility::CallErrorDialog(const std::string& mes, std::function<void()> func)
{
    // Until an opener is installed no dialog appears and func is not run, so nothing may depend on
    // func alone to go on.
    if (Opener()) {
        Opener()("UINetworkErrorOK", "ERROR:\n" + mes, std::move(func));
    }
}

void RoomUtility::SetErrorDialogOpener(ErrorDialogOpener opener) { Opener() = std::move(opener); }
