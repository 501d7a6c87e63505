/*
 * Keeps three kinds of owned items as pairs of tables: a saved one that goes to the file and a
 * live one that the getters read. Before saving, the live table is copied into the saved one.
 * After loading, Rebuild makes the live table anew from the saved entries that pass IsLocal, with
 * the CloudItems entries laid over them. IsLocal, CloudItems and CapOf are optional callbacks, so
 * set them before loading if they are to shape that first rebuild.
 */
#include "data/save/item_account_records.h"

#include <algorithm>

#include "core/date_time_utility.h"

namespace Trell {

namespace {

using QX::ZLUtil::DateTimeUtility;

// Stored entries of LOCAL items, then the cloud's entries over them.
template <class Table>
void Rebuild(Table& all, const Table& stored, const std::function<bool(int32_t)>& isLocal,
             const std::function<Table()>& cloud)
{
    // The two tables must be different objects: clearing one that is also the source would lose
    // the stored entries.
    all.clear();
    for (const auto& [id, value] : stored) {
        // With no isLocal callback the stored entries are kept without filtering.
        if (!isLocal || isLocal(id)) {
            // Stored ids arrive in ascending order, so the end of the table is the right hint and
            // the search is skipped.
            all.insert_or_assign(all.end(), id, value);
        }
    }
    if (cloud) {
        for (auto& [id, value] : cloud()) {
            // On a shared id the cloud wins: stored 5 and cloud 8 leave 8.
            all.insert_or_assign(id, value);
        }
    }
}

int32_t CountOf(const std::map<int32_t, int32_t>& table, int32_t id)
{
    const auto it = table.find(id);
    return it != table.end() ? it->second : 0;
}

// Adds in 64 bits, so 2147483647 + 1 reaches the cap instead of wrapping. With a cap of 999, 990 +
// 20 gives 999, and 5 - 8 gives 0. A count already over the cap is pulled down to it even when add
// is 0.
int32_t LimitedSum(int32_t num, int32_t add, int32_t cap)
{
    const int64_t sum = int64_t{num} + int64_t{add};
    if (sum < 0) {
        return 0;
    }
    return static_cast<int32_t>(std::min<int64_t>(sum, cap));
}

int32_t CapOrLimit(const std::function<int32_t(int32_t)>& capOf, int32_t id)
{
    return capOf ? capOf(id) : Const::GameItem::INVENTORY_LIMIT;
}

} // namespace

// ---------------------------------------------------------------- TrellPlayerGameItemDataList

void TrellPlayerGameItemDataList::OnBeforeSerialize()
{
    // Cloud entries are copied into the saved table too; the IsLocal filter acts later, when the
    // live table is rebuilt.
    freeItemList = allItemList;
    for (auto& [id, count] : freeItemList) {
        count = std::max(count, 0);
    }
}

void TrellPlayerGameItemDataList::OnAfterDeserialize()
{
    // Clamp before the rebuild, which copies these counts into allItemList.
    for (auto& [id, count] : freeItemList) {
        count = std::max(count, 0);
    }
    UpdateAllItemList();
}

// Reads freeItemList, so a change made just to allItemList is lost here unless OnBeforeSerialize
// has run since or the cloud reports it.
void TrellPlayerGameItemDataList::UpdateAllItemList() { Rebuild(allItemList, freeItemList, IsLocal, CloudItems); }

int32_t TrellPlayerGameItemDataList::GetItemNum(int32_t commonId) const { return CountOf(allItemList, commonId); }

int32_t TrellPlayerGameItemDataList::GetAddNumCheckLimit(int32_t commonId, int32_t num, int32_t add)
{
    return LimitedSum(num, add, CapOrLimit(CapOf, commonId));
}

// ---------------------------------------------------------------- TrellPlayerConstantItemData

void TrellPlayerConstantItemData::OnBeforeSerialize() { freeConstantItemList = allConstantItemList; }

void TrellPlayerConstantItemData::OnAfterDeserialize() { UpdateAllConstantItemList(); }

void TrellPlayerConstantItemData::UpdateAllConstantItemList()
{
    Rebuild(allConstantItemList, freeConstantItemList, IsLocal, CloudItems);
}

int32_t TrellPlayerConstantItemData::GetConstantItemNum(int32_t commonId) const
{
    return CountOf(allConstantItemList, commonId);
}

int32_t TrellPlayerConstantItemData::GetAddNumCheckLimit(int32_t commonId, int32_t num, int32_t add)
{
    return LimitedSum(num, add, CapOrLimit(CapOf, commonId));
}

// ---------------------------------------------------------------- TrellRooomPlayerItemData

TrellRooomPlayerItemData::TrellRooomPlayerItemData(int32_t id, int32_t pieces, int32_t colour)
    : commonID(id), piece(pieces), color(colour), createTime(DateTimeUtility::GetNowUTC()),
      createTimeUnixtime(DateTimeUtility::DateTimeUTCToUnixTime(createTime))
{
}

// Both time members come from the argument, so they agree whatever order the class declares them
// in.
TrellRooomPlayerItemData::TrellRooomPlayerItemData(int32_t id, int32_t pieces, int32_t colour, int64_t time)
    : commonID(id), piece(pieces), color(colour), createTime(DateTimeUtility::UnixTimeUTCToDateTimeUTC(time)),
      createTimeUnixtime(time)
{
}

void TrellRooomPlayerItemData::OnAfterDeserialize()
{
    // The unix time is the authority after a load; whatever createTime held is overwritten.
    createTime = DateTimeUtility::UnixTimeUTCToDateTimeUTC(createTimeUnixtime);
}

// ---------------------------------------------------------------- TrellPlayerRooomItemDataList

void TrellPlayerRooomItemDataList::OnBeforeSerialize() { itemList = allItemList; }

void TrellPlayerRooomItemDataList::OnAfterDeserialize() { UpdateAllRoomItemList(); }

// The tables hold shared pointers, so a local item is one object seen from both itemList and
// allItemList, and a change made through GetRoomItem shows in both.
void TrellPlayerRooomItemDataList::UpdateAllRoomItemList() { Rebuild(allItemList, itemList, IsLocal, CloudItems); }

// Null means either no entry or an entry holding null; HaveRoomItem returns true for the latter.
std::shared_ptr<TrellRooomPlayerItemData> TrellPlayerRooomItemDataList::GetRoomItem(int32_t commonId) const
{
    const auto it = allItemList.find(commonId);
    return it != allItemList.end() ? it->second : nullptr;
}

bool TrellPlayerRooomItemDataList::HaveRoomItem(int32_t commonId) const { return allItemList.contains(commonId); }

namespace {

bool SameItems(const TrellPlayerRooomItemDataList::ItemTable& a, const TrellPlayerRooomItemDataList::ItemTable& b)
{
    // Given both end iterators, std::equal also returns false for tables of different length.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        // The negations reduce the pointers to set or null, so a null item differs from a set one
        // and the dereference below has two real objects.
        if (x.first != y.first || !x.second != !y.second) {
            return false;
        }
        return !x.second || *x.second == *y.second;
    });
}

} // namespace

bool TrellPlayerRooomItemDataList::operator==(const TrellPlayerRooomItemDataList& other) const
{
    // The saved tables count as well: two lists with the same live items differ if one has not yet
    // been copied for saving.
    return SameItems(itemList, other.itemList) && SameItems(allItemList, other.allItemList);
}

} // namespace Trell
