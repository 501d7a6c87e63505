/*
 * Keeps the player's game items, constant items and room items, each as a stored table and an
 * all-table. Reads use the all-table, which is derived: Rebuild fills it from the stored entries
 * of local items and lays the cloud's entries over them. A change therefore edits the stored table
 * first and then rebuilds, and loading rebuilds as well. Saving goes the other way and copies the
 * all-table into the stored one, so after a save the stored table can also hold cloud entries,
 * which the next rebuild filters out again.
 */
#include "save/item_account_records.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "core/date_time_utility.h"
#include "save/record_links.h"

namespace Trell {

namespace {

using QX::ZLUtil::DateTimeUtility;
using namespace Trell::links;

// Stored entries of LOCAL items, then the cloud's entries over them.
template <class Table>
void Rebuild(Table& all, const Table& stored, const std::function<bool(int32_t)>& isLocal,
             const std::function<Table()>& cloud)
{
    // A copy of the whole tree, then the entries that are not LOCAL taken
    // out: cheaper than inserting every entry again, and a rebuild over the
    // last one reuses its nodes.
    all = stored;
    // The filter must run before the cloud's entries go in, or it would remove those as well.
    if (isLocal) {
        std::erase_if(all, [&](const auto& entry) { return !isLocal(entry.first); });
    }
    if (cloud) {
        for (auto& [id, value] : cloud()) {
            // The cloud wins when both sides have the same ID.
            all.insert_or_assign(id, value);
        }
    }
}

int32_t CountOf(const std::map<int32_t, int32_t>& table, int32_t id)
{
    const auto it = table.find(id);
    return it != table.end() ? it->second : 0;
}

// Adds in 64 bits and keeps the result between 0 and the cap: 95 plus 10 under a cap of 99 gives
// 99, and 5 minus 8 gives 0. A count already above the cap is brought down to it, even when add is
// 0.
int32_t LimitedSum(int32_t num, int32_t add, int32_t cap)
{
    const int64_t sum = int64_t{num} + int64_t{add};
    if (sum < 0) {
        return 0;
    }
    return static_cast<int32_t>(std::min<int64_t>(sum, cap));
}

// The hook decides alone when it is set. Otherwise the master data's cap is used, and
// INVENTORY_LIMIT when there is none; constant items fall back to that same game item limit.
int32_t CapOrLimit(const std::function<int32_t(int32_t)>& capOf, int32_t id, auto masterCap)
{
    if (capOf) {
        return capOf(id);
    }
    const auto cap = masterCap(id);
    return cap ? *cap : Const::GameItem::INVENTORY_LIMIT;
}

// Picks the installed hook, or the default when none is set. Callers ask again at each use, so a
// hook installed later takes effect from the next rebuild or check.
template <class Hook, class Default>
auto OrDefault(const Hook& hook, Default fallback) -> Hook
{
    return hook ? hook : Hook(fallback);
}

} // namespace

// ---------------------------------------------------------------- TrellPlayerGameItemDataList

void TrellPlayerGameItemDataList::OnBeforeSerialize()
{
    // Saved again without a change, the stored table already is the
    // all-list: nothing to copy.
    const bool same = std::equal(freeItemList.begin(), freeItemList.end(), allItemList.begin(), allItemList.end(),
                                 [](const auto& stored, const auto& all) {
                                     // Compares against the clamped count because that is what the
                                     // copy below stores; otherwise one negative count would force
                                     // a copy on every save. Both tables are ordered by ID, so
                                     // walking them side by side is enough.
                                     return stored.first == all.first && stored.second == std::max(all.second, 0);
                                 });
    if (same) {
        return;
    }
    freeItemList = allItemList;
    for (auto& [id, count] : freeItemList) {
        count = std::max(count, 0);
    }
}

void TrellPlayerGameItemDataList::OnAfterDeserialize()
{
    // Negative counts are raised to 0 before the rebuild, so that they do not reach the all-table
    // from the stored one.
    for (auto& [id, count] : freeItemList) {
        count = std::max(count, 0);
    }
    UpdateAllItemList();
}

void TrellPlayerGameItemDataList::UpdateAllItemList()
{
    Rebuild(allItemList, freeItemList, OrDefault(IsLocal, GameItemIsLocal), OrDefault(CloudItems, CloudGameItems));
}

int32_t TrellPlayerGameItemDataList::GetItemNum(int32_t commonId) const { return CountOf(allItemList, commonId); }

int32_t TrellPlayerGameItemDataList::GetAddNumCheckLimit(int32_t commonId, int32_t num, int32_t add)
{
    return LimitedSum(num, add, CapOrLimit(CapOf, commonId, GameItemCap));
}

void TrellPlayerGameItemDataList::AddFreeGameItem(int32_t commonId, int32_t num)
{
    // An ID not stored yet starts at 0. For an item that is not local this entry never shows: the
    // rebuild drops it and the next save overwrites the stored table.
    int32_t& count = freeItemList[commonId];
    count = GetAddNumCheckLimit(commonId, count, num);
    UpdateAllItemList();
    LogFreeItem(commonId);
}

void TrellPlayerGameItemDataList::AddFreeGameItem(const ItemTable& itemList)
{
    // Nothing to add means no rebuild either, which also spares the call for the cloud's items.
    if (itemList.empty()) {
        return;
    }
    for (const auto& [id, num] : itemList) {
        int32_t& count = freeItemList[id];
        count = GetAddNumCheckLimit(id, count, num);
        LogFreeItem(id);
    }
    // One rebuild after the loop serves the whole batch; each rebuild copies the full table.
    UpdateAllItemList();
}

void TrellPlayerGameItemDataList::SubFreeGameItem(int32_t commonId, int32_t num)
{
    // Only items the player holds are taken; 64 bits keep a huge `num` from
    // wrapping before the clamp.
    int32_t& count = freeItemList[commonId];
    // Taking 30 from a stack of 12 adds -30, and the sum of -18 becomes 0. A num of INT32_MIN
    // negates to 2,147,483,648, which the clamp lowers to INT32_MAX.
    const int64_t negated = -int64_t{num};
    const int32_t add = static_cast<int32_t>(std::clamp<int64_t>(negated, INT32_MIN, INT32_MAX));
    count = GetAddNumCheckLimit(commonId, count, add);
    UpdateAllItemList();
}

// ---------------------------------------------------------------- TrellPlayerConstantItemData

void TrellPlayerConstantItemData::OnBeforeSerialize()
{
    // Unlike the game item list, counts are compared and copied as they are, with no clamp to 0.
    if (freeConstantItemList != allConstantItemList) {
        freeConstantItemList = allConstantItemList;
    }
}

void TrellPlayerConstantItemData::OnAfterDeserialize() { UpdateAllConstantItemList(); }

void TrellPlayerConstantItemData::UpdateAllConstantItemList()
{
    Rebuild(allConstantItemList, freeConstantItemList, OrDefault(IsLocal, ConstantItemIsLocal),
            OrDefault(CloudItems, CloudConstantItems));
}

int32_t TrellPlayerConstantItemData::GetConstantItemNum(int32_t commonId) const
{
    return CountOf(allConstantItemList, commonId);
}

int32_t TrellPlayerConstantItemData::GetAddNumCheckLimit(int32_t commonId, int32_t num, int32_t add)
{
    return LimitedSum(num, add, CapOrLimit(CapOf, commonId, ConstantItemCap));
}

void TrellPlayerConstantItemData::AddFreeConstantItem(int32_t commonId, int32_t num)
{
    int32_t& count = freeConstantItemList[commonId];
    count = GetAddNumCheckLimit(commonId, count, num);
    UpdateAllConstantItemList();
}

void TrellPlayerConstantItemData::AddFreeConstantItem(const ItemTable& itemList)
{
    if (itemList.empty()) {
        return;
    }
    for (const auto& [id, num] : itemList) {
        int32_t& count = freeConstantItemList[id];
        count = GetAddNumCheckLimit(id, count, num);
    }
    // As with game items, the all-table is refreshed once, after every entry is in.
    UpdateAllConstantItemList();
}

// ---------------------------------------------------------------- TrellRooomPlayerItemData

TrellRooomPlayerItemData::TrellRooomPlayerItemData(int32_t id, int32_t pieces, int32_t colour)
    : commonID(id)
    , piece(pieces)
    , color(colour)
    , createTime(DateTimeUtility::GetNowUTC())
    , createTimeUnixtime(DateTimeUtility::DateTimeUTCToUnixTime(createTime))
{
}

// Both time fields come from the given Unix time, for a record whose creation time is already
// known; the constructor above takes the current UTC time instead.
TrellRooomPlayerItemData::TrellRooomPlayerItemData(int32_t id, int32_t pieces, int32_t colour, int64_t time)
    : commonID(id)
    , piece(pieces)
    , color(colour)
    , createTime(DateTimeUtility::UnixTimeUTCToDateTimeUTC(time))
    , createTimeUnixtime(time)
{
}

void TrellRooomPlayerItemData::OnAfterDeserialize()
{
    // The Unix time is the one that counts after loading; createTime is always recomputed from it,
    // so the two agree.
    createTime = DateTimeUtility::UnixTimeUTCToDateTimeUTC(createTimeUnixtime);
}

// ---------------------------------------------------------------- TrellPlayerRooomItemDataList

void TrellPlayerRooomItemDataList::OnBeforeSerialize()
{
    // The entries compare by pointer: equal tables hold the very same items.
    if (itemList != allItemList) {
        // Copies pointers, not records, so both tables then share the same item objects.
        itemList = allItemList;
    }
}

void TrellPlayerRooomItemDataList::OnAfterDeserialize() { UpdateAllRoomItemList(); }

void TrellPlayerRooomItemDataList::UpdateAllRoomItemList()
{
    // The copied entries point to the same records as itemList, so a later edit of a local record
    // shows in both tables.
    Rebuild(allItemList, itemList, OrDefault(IsLocal, RoomItemIsLocal), OrDefault(CloudItems, CloudRoomItems));
}

void TrellPlayerRooomItemDataList::AddRoomItem(int32_t commonID, int32_t piece)
{
    AddRoomItem(commonID, piece, FirstRoomItemColour(commonID));
}

void TrellPlayerRooomItemDataList::AddRoomItem(int32_t commonID, int32_t piece, int32_t color)
{
    // Replaces any existing record for this ID, including its pieces, colour and creation time. To
    // change an item already owned, use the piece and colour methods below.
    itemList.insert_or_assign(commonID, std::make_shared<TrellRooomPlayerItemData>(commonID, piece, color));
    UpdateAllRoomItemList();
}

namespace {

// The local entry of an owned item. A cloud-held item has none to change:
// the rebuild shows the cloud's record and the next save writes that one, so
// a change made here would vanish. Its changes go through the cloud.
std::shared_ptr<TrellRooomPlayerItemData> LocalEntry(TrellPlayerRooomItemDataList& list, int32_t commonID)
{
    // Being in itemList does not prove an item is local, because a save copies the cloud's entries
    // there too; so this is asked before the search.
    if (!OrDefault(TrellPlayerRooomItemDataList::IsLocal, RoomItemIsLocal)(commonID)) {
        return nullptr;
    }
    const auto it = list.itemList.find(commonID);
    return it != list.itemList.end() ? it->second : nullptr;
}

// Takes 64 bits so that a caller can add first and clamp afterwards without wrapping.
int32_t ClampedPieces(int64_t pieces)
{
    return static_cast<int32_t>(std::clamp<int64_t>(pieces, 0, Const::RoomItemPiece::INVENTORY_LIMIT));
}

} // namespace

void TrellPlayerRooomItemDataList::AddRoomItemPiece(int32_t commonID, int32_t num)
{
    if (auto entry = LocalEntry(*this, commonID)) {
        // Widening before the addition keeps a huge num from overflowing; a negative num takes
        // pieces away, down to 0.
        entry->piece = ClampedPieces(int64_t{entry->piece} + num);
    }
    // Runs even when there was no local entry to change, so the all-table still picks up the
    // cloud's present records.
    UpdateAllRoomItemList();
}

void TrellPlayerRooomItemDataList::SetRoomItemPiece(int32_t commonID, int32_t num)
{
    if (auto entry = LocalEntry(*this, commonID)) {
        // Sets the count outright, where AddRoomItemPiece adds to it; the same bounds apply.
        entry->piece = ClampedPieces(num);
    }
    UpdateAllRoomItemList();
}

void TrellPlayerRooomItemDataList::SetRoomItemColor(int32_t commonID, int32_t color)
{
    if (auto entry = LocalEntry(*this, commonID)) {
        entry->color = color;
    }
    UpdateAllRoomItemList();
}

std::shared_ptr<TrellRooomPlayerItemData> TrellPlayerRooomItemDataList::GetRoomItem(int32_t commonId) const
{
    const auto it = allItemList.find(commonId);
    // The record is shared with the table, not copied, so writing through the pointer changes the
    // stored record of a local item.
    return it != allItemList.end() ? it->second : nullptr;
}

bool TrellPlayerRooomItemDataList::HaveRoomItem(int32_t commonId) const { return allItemList.contains(commonId); }

namespace {

bool SameItems(const TrellPlayerRooomItemDataList::ItemTable& a, const TrellPlayerRooomItemDataList::ItemTable& b)
{
    // Passing both ends makes tables of different length unequal, without reading past the shorter
    // one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        // The negations turn the pointers into booleans: an entry that is null on one side only
        // makes the tables differ, and the line below never dereferences null.
        if (x.first != y.first || !x.second != !y.second) {
            return false;
        }
        // Compares the records' contents, so two separately loaded lists can be equal, which the
        // pointer comparison in OnBeforeSerialize would not find. Two null entries are equal.
        return !x.second || *x.second == *y.second;
    });
}

} // namespace

bool TrellPlayerRooomItemDataList::operator==(const TrellPlayerRooomItemDataList& other) const
{
    return SameItems(itemList, other.itemList) && SameItems(allItemList, other.allItemList);
}

} // namespace Trell
