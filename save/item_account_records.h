#pragma once
// The item accounts of the main save: game items, constant items and room
// items, each a stored table of local holdings and an in-memory all-list (the
// merged view every reader sees), and the records with encodings that no file
// stores (TrellPlayerGameItemData, TrellPlayerClothData).
//
// The merge reads the master database (which items live on the device, and
// their caps) and the cloud player status (the server-held counts). Tests may
// replace either through the static functions below. An id without a master
// row counts as local and is capped only by the inventory limit, so a content
// change never drops what the player holds.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "core/const.h"
#include "platform/os/date_time.h"

namespace Trell {

// ---------------------------------------------------------------- TrellPlayerGameItemDataList

class TrellPlayerGameItemDataList {
public:
    using ItemTable = std::map<int32_t, int32_t>;

    // Not stored: item id -> count, the local LOCAL items and the cloud's.
    ItemTable allItemList;
    // Stored: locally held counts. A nil in the file reads as empty.
    ItemTable freeItemList;

    // The master row's cap (`Max`) of a game item.
    static inline std::function<int32_t(int32_t itemId)> CapOf;
    // Whether the master row says the item lives on the device (LOCAL).
    static inline std::function<bool(int32_t itemId)> IsLocal;
    // The cloud player status's game item counts.
    static inline std::function<ItemTable()> CloudItems;

    // freeItemList becomes the all-list, negative counts set to 0: the file
    // holds the merged view, cloud items included.
    void OnBeforeSerialize();
    // Negative counts become 0, then the all-list is rebuilt.
    void OnAfterDeserialize();

    // Rebuilds allItemList: the local entries of LOCAL items, then the cloud's
    // counts over them.
    void UpdateAllItemList();
    const ItemTable& GetAllItems() const { return allItemList; }
    // The all-list count; 0 when absent.
    int32_t GetItemNum(int32_t commonId) const;
    // Adds `num` (may be negative) to the local count within [0, cap], then
    // rebuilds and logs the free-item event.
    void AddFreeGameItem(int32_t commonId, int32_t num);
    // The same for every entry, one rebuild at the end; an empty table does
    // nothing.
    void AddFreeGameItem(const ItemTable& itemList);
    // Subtracts within [0, cap], then rebuilds.
    void SubFreeGameItem(int32_t commonId, int32_t num);
    // `num + add`, kept between 0 and the item's cap; computed in 64 bits.
    static int32_t GetAddNumCheckLimit(int32_t commonId, int32_t num, int32_t add);

    bool operator==(const TrellPlayerGameItemDataList&) const = default;
};

// ---------------------------------------------------------------- TrellPlayerConstantItemData

class TrellPlayerConstantItemData {
public:
    using ItemTable = std::map<int32_t, int32_t>;

    // Not stored: the all-list.
    ItemTable allConstantItemList;
    // Stored: locally held counts. A nil in the file reads as empty.
    ItemTable freeConstantItemList;

    // The master row's cap (`Limit`) of a constant item.
    static inline std::function<int32_t(int32_t itemId)> CapOf;
    static inline std::function<bool(int32_t itemId)> IsLocal;
    static inline std::function<ItemTable()> CloudItems;

    // freeConstantItemList becomes the all-list.
    void OnBeforeSerialize();
    // Rebuilds the all-list.
    void OnAfterDeserialize();

    void UpdateAllConstantItemList();
    const ItemTable& GetAllConstantItem() const { return allConstantItemList; }
    int32_t GetConstantItemNum(int32_t commonId) const;
    void AddFreeConstantItem(int32_t commonId, int32_t num);
    void AddFreeConstantItem(const ItemTable& itemList);
    static int32_t GetAddNumCheckLimit(int32_t commonId, int32_t num, int32_t add);

    bool operator==(const TrellPlayerConstantItemData&) const = default;
};

// ---------------------------------------------------------------- TrellRooomPlayerItemData

// One owned room item.
class TrellRooomPlayerItemData {
public:
    // Room item id.
    int32_t commonID = 0;
    // Pieces held.
    int32_t piece = 0;
    // Chosen colour id; -1 (Const::RoomItem::Color::NONE) without colours.
    int32_t color = 0;
    // Not stored: when the item was first owned (UTC).
    os::DateTime createTime{};
    // The same time in unix seconds.
    int64_t createTimeUnixtime = 0;

    // Everything 0 (the form decoding uses).
    TrellRooomPlayerItemData() = default;
    // Stamped with the device's current UTC time.
    TrellRooomPlayerItemData(int32_t id, int32_t piece, int32_t color);
    // Stamped with `time` (unix seconds), as the cloud's room items are.
    TrellRooomPlayerItemData(int32_t id, int32_t piece, int32_t color, int64_t time);

    void OnBeforeSerialize() {}
    // createTime from createTimeUnixtime, as UTC.
    void OnAfterDeserialize();

    int32_t GetCommonID() const { return commonID; }
    int32_t GetPiece() const { return piece; }
    int32_t Color() const { return color; }
    // Grows with createTime, for sorting by acquisition.
    int64_t GetSortOrder() const { return createTime.Ticks(); }

    bool operator==(const TrellRooomPlayerItemData& other) const
    {
        return commonID == other.commonID && piece == other.piece && color == other.color &&
            createTimeUnixtime == other.createTimeUnixtime && createTime == other.createTime;
    }
};

// ---------------------------------------------------------------- TrellPlayerRooomItemDataList

class TrellPlayerRooomItemDataList {
public:
    // The entries are shared: the all-list holds the very objects of itemList
    // for local items, so a change made through either is seen by both. A nil
    // entry in the file reads as a new, all-zero item.
    using ItemTable = std::map<int32_t, std::shared_ptr<TrellRooomPlayerItemData>>;

    // Not stored: room item id -> owned item.
    ItemTable allItemList;
    // Stored: locally owned room items. A nil in the file reads as empty.
    ItemTable itemList;

    static inline std::function<bool(int32_t itemId)> IsLocal;
    // The cloud's room items, each a fresh record.
    static inline std::function<ItemTable()> CloudItems;

    // itemList becomes the all-list.
    void OnBeforeSerialize();
    // Rebuilds the all-list.
    void OnAfterDeserialize();

    void UpdateAllRoomItemList();
    const ItemTable& GetAllRoomItemList() const { return allItemList; }
    // The owned item of the all-list; null when not owned.
    std::shared_ptr<TrellRooomPlayerItemData> GetRoomItem(int32_t commonId) const;
    bool HaveRoomItem(int32_t commonId) const;

    // A new owned item (stamped now) with the master's first colour, or -1
    // without colours, replacing any local entry of that id.
    void AddRoomItem(int32_t commonID, int32_t piece);
    void AddRoomItem(int32_t commonID, int32_t piece, int32_t color);
    // These change the local entry of a local item. A cloud-held item is left
    // alone (its record is the cloud's: the save manager routes its changes
    // there), and so is an id the player does not hold.
    void AddRoomItemPiece(int32_t commonID, int32_t num);
    void SetRoomItemPiece(int32_t commonID, int32_t num);
    void SetRoomItemColor(int32_t commonID, int32_t color);

    // Compares the items, not the pointers.
    bool operator==(const TrellPlayerRooomItemDataList& other) const;
};

// ---------------------------------------------------------------- records stored in no file

class TrellPlayerGameItemData {
public:
    int32_t commonID = 0;
    int32_t num = 0;
    int32_t order = 0;

    TrellPlayerGameItemData() = default;
    TrellPlayerGameItemData(int32_t commonID, int32_t num, int32_t order)
        : commonID(commonID)
        , num(num)
        , order(order)
    {
    }

    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}

    // Sets (does not add) the count.
    void AddNum(int32_t num) { this->num = num; }

    bool operator==(const TrellPlayerGameItemData&) const = default;
};

class TrellPlayerClothData {
public:
    // The default costume until chosen.
    int32_t commonId = 601000001;

    void OnBeforeSerialize() {}
    void OnAfterDeserialize() {}

    bool operator==(const TrellPlayerClothData&) const = default;
};

} // namespace Trell
