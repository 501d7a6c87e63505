#pragma once
// The player status model: everything of the player that the cloud keeps
// rather than the local save, parsed from the "user_statuses" document.
//
// The connection holds one instance for the app's lifetime and refills it
// after every status read and write; the rest of the game only reads it. The
// list builders compute a field's whole new value from the model (the cloud
// never sees element-wise array edits); the model itself changes only when a
// written document is parsed again.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/connection.h"
#include "core/const.h"
#include "platform/backend/status_entry.h"

namespace cloud {

// A map that also remembers the order in which keys first arrived: lists
// written back to the document follow that order, so a player's entries keep
// their positions across writes. Re-setting a key replaces its value in place.
template <class K, class V>
class OrderedMap {
public:
    void Set(const K& key, V value)
    {
        auto [it, inserted] = m_map.insert_or_assign(key, std::move(value));
        (void)it;
        if (inserted) {
            m_order.push_back(key);
        }
    }
    const V* Find(const K& key) const
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }
    V* Find(const K& key)
    {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }
    bool Contains(const K& key) const { return m_map.count(key) != 0; }
    void Clear()
    {
        m_map.clear();
        m_order.clear();
    }
    size_t Size() const { return m_map.size(); }
    bool Empty() const { return m_map.empty(); }
    // Keys in first-insertion order.
    const std::vector<K>& Order() const { return m_order; }
    // The same entries by key (what the read-only getters hand out).
    const std::map<K, V>& Map() const { return m_map; }
    const V& At(const K& key) const { return m_map.at(key); }

private:
    std::map<K, V> m_map;
    std::vector<K> m_order;
};

} // namespace cloud

// ---- the list entries' records ------------------------------------------------

struct AdMovie {
    Const::AdMovieScene Type = Const::AdMovieScene::None;
    int32_t CommonId = 0;
    // Videos watched since the last daily recovery.
    int32_t Num = 0;
};

struct CrystalShopExchange {
    int32_t Lineup = 0;
    int32_t CrystalShopId = 0;
    int32_t Num = 0;
};

struct FreeShop {
    int32_t ShopID = 0;
    int32_t Num = 0;
};

struct MailInfo {
    int32_t ID = 0;
    bool IsRead = false;
    bool IsReceive = false;
    bool IsDelete = false;
};

struct LoginBonus {
    int32_t ID = 0;
    // Highest day index received, 0 when none.
    int32_t ReceiveIndex = 0;
    // Latest receive time (unix seconds), 0 when none.
    int64_t LastReceiveDate = 0;
    // Day index -> receive time, in the order received.
    cloud::OrderedMap<int32_t, int64_t> ReceiptHistory;

    // False (and nothing changed) when the day index is already recorded: a
    // day is received once.
    bool AddHistory(int32_t index, int64_t time);
};

// The decimal entry texts of the status lists ("801001001_3"), read as the
// server's rules read them.
namespace status_entry = backend::status_entry;

class UserStatus {
public:
    int32_t Power = 0;
    int32_t SurplusPower = 0;
    cloud::OrderedMap<int32_t, int32_t> ItemList;
    // Key: place "_" common id.
    cloud::OrderedMap<std::string, AdMovie> AdMovieList;
    // Key: line-up "_" row id.
    cloud::OrderedMap<std::string, CrystalShopExchange> CrystalShopExchangeList;
    cloud::OrderedMap<int32_t, FreeShop> FreeShopList;
    int32_t SelectClothId = Const::Cloth::DEFAULT_CLOTH_ID;
    std::vector<int32_t> ClothList;
    cloud::OrderedMap<int32_t, int32_t> ConstantItemList;
    cloud::OrderedMap<int32_t, ChargeRoomItem> RoomItemList;
    int32_t BirthDay = 0;
    cloud::OrderedMap<int32_t, MailInfo> MailInfoList;
    std::vector<int32_t> CompliteVeskEventList;
    int64_t PreviousRecoveryUnixTime = 0;
    std::vector<int32_t> ConcertList;
    cloud::OrderedMap<int32_t, LoginBonus> LoginBonusList;
    std::vector<int64_t> LoginList;
    std::vector<int32_t> ComebackList;

    // Refills the model from the document. The document is parsed into a new
    // model first and taken over only when the whole of it reads, so a
    // malformed document never leaves a half-filled model behind (the next
    // write would otherwise persist the half). On success the save manager
    // rebuilds its combined item views (room items only when the document has
    // "room_item_list"). False, with the first problem in `error`, when the
    // document does not parse; the model is then unchanged.
    bool SetUserStatus(const nlohmann::json& userStatus, std::string* error = nullptr);
    // The same, without telling the save manager: for the connection's own
    // start, which may come before the save manager exists.
    bool SetUserStatusSilently(const nlohmann::json& userStatus, std::string* error = nullptr);
    // Whether a document would parse, without touching any model.
    static bool Validate(const nlohmann::json& userStatus, std::string* error = nullptr);

    // The player's public id (0 before log-in).
    static int GetUserInfoID();

    // ---- reads ----------------------------------------------------------------
    int GetPower() const { return Power; }
    int GetSurplusPower() const { return SurplusPower; }
    int GetAllPower() const { return Power + SurplusPower; }
    const std::map<int32_t, int32_t>& GetChargeItemList() const { return ItemList.Map(); }
    const std::map<int32_t, int32_t>& GetChargeConstantItemList() const { return ConstantItemList.Map(); }
    const std::map<int32_t, ChargeRoomItem>& GetChargeRoomItemList() const { return RoomItemList.Map(); }
    int GetMainAdMovieNum() const;
    int GetRunAdMovieNum(int commonId) const;
    int GetOneMoreGachaAdMovieNum() const;
    int GetCrystalShopExchangeNum(int lineup, int crystalShopId) const;
    int GetFreePurchaseItemReceivedNum(int shopId) const;

    // ---- list builders (new field values; the model is not changed) -----------
    // Every held game item, commonId's count less `sub`. None when commonId is
    // not held or would fall below 0: an item cannot be used without holding it.
    std::optional<nlohmann::json> GetSubGameItemListStr(int commonId, int sub) const;
    // Every held game item, one taken from each id listed (an id listed twice
    // is taken once), floored at 0; ids not held are ignored.
    nlohmann::json GetSubGameItemsListStr(const std::vector<int32_t>& items) const;
    nlohmann::json GetAddGameItemListStr(int commonId, int add) const;
    // Ids in the order given (a std::map: ascending).
    nlohmann::json GetAddGameItemListStr(const std::map<int32_t, int32_t>& itemList) const;
    nlohmann::json GetAddConstantItemListStr(const std::map<int32_t, int32_t>& itemList) const;
    // New room items get the first master colour (or none) and the server
    // time; an item already held keeps its colour and time and gains the
    // pieces, so a grant of pieces is never lost.
    nlohmann::json GetAddRoomItemListStr(const std::map<int32_t, int32_t>& itemList) const;
    // Every held room item, commonId's pieces (kept within the holding limit)
    // and colour replaced where given; its time and place stay. None when the
    // cloud does not hold it.
    std::optional<nlohmann::json> GetSetRoomItemListStr(int commonId, std::optional<int32_t> piece,
                                                        std::optional<int32_t> color) const;
    nlohmann::json GetShowAdMovieStr(Const::AdMovieScene type, int commonId) const;
    nlohmann::json GetCrystalShopExchangeStr(int lineup, int crystalShopId) const;
    nlohmann::json GetFreePurchaseItemReceivedStr(int shopId) const;
    nlohmann::json GetMailListStr(int mailId, std::optional<bool> read = std::nullopt,
                                  std::optional<bool> receive = std::nullopt,
                                  std::optional<bool> del = std::nullopt) const;

private:
    bool Parse(const nlohmann::json& doc, std::string& error);
};
