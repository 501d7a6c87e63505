/*
 * Turns the player's status document into typed lists and turns planned changes back into values
 * for its fields. Most lists are stored as text entries whose integer parts are joined and split
 * by the Generate and Parse functions, and UserStatus::Parse reads the document through
 * FieldReader, stopping at the first problem. A new document is parsed into a separate object and
 * replaces the held status only if all of it reads. The list builders work the other way: they
 * leave the held status alone and return the complete list as it would be after the change, ready
 * to be written. Lists keyed by text depend on the same key functions for filling and for lookup.
 */
#include "cloud/user_status.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "cloud/connection_state.h"
#include "cloud/db_schema.h"
#include "core/date_time_utility.h"
#include "master/trell_database.h"

using nlohmann::json;

namespace {

// Checked before the static_casts to int32_t in the Parse functions, which would otherwise turn a
// large value silently into a different one.
bool Fits32(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

// The parts of an entry, each within 32 bits except those listed as wide.
template <size_t N>
std::optional<std::array<int64_t, N>> ParseParts(const std::string& text, std::array<bool, N> wide = {})
{
    // Null here means the text did not split into N integers; the range of each part is checked
    // separately below.
    auto parts = status_entry::Parse(text, N);
    if (!parts) {
        return std::nullopt;
    }
    std::array<int64_t, N> out{};
    for (size_t i = 0; i < N; ++i) {
        // One part out of range refuses the whole entry. 2147483648 is refused in a normal part
        // and accepted in a wide one.
        if (!wide[i] && !Fits32((*parts)[i])) {
            return std::nullopt;
        }
        out[i] = (*parts)[i];
    }
    return out;
}

} // namespace

// Counterpart of ParseIdNumStr. The order of the parts is the stored format, so both must change
// together; the same holds for the other Generate and Parse pairs.
std::string Connection::GenerateIdNumStr(int id, int num) { return status_entry::Join({id, num}); }

std::optional<std::pair<int32_t, int32_t>> Connection::ParseIdNumStr(const std::string& text)
{
    auto p = ParseParts<2>(text);
    if (!p) {
        return std::nullopt;
    }
    return std::pair<int32_t, int32_t>(static_cast<int32_t>((*p)[0]), static_cast<int32_t>((*p)[1]));
}

std::string Connection::GenerateAdMovieStr(Const::AdMovieScene type, int common, int num)
{
    return status_entry::Join({static_cast<int>(type), common, num});
}

std::optional<std::tuple<int32_t, int32_t, int32_t>> Connection::ParseAdMovieStr(const std::string& text)
{
    auto p = ParseParts<3>(text);
    if (!p) {
        return std::nullopt;
    }
    return std::tuple<int32_t, int32_t, int32_t>(static_cast<int32_t>((*p)[0]), static_cast<int32_t>((*p)[1]),
                                                 static_cast<int32_t>((*p)[2]));
}

std::string Connection::GenerateCrystalShopExchangeStr(int lineup, int crystalShopId, int num)
{
    return status_entry::Join({lineup, crystalShopId, num});
}

std::optional<std::tuple<int32_t, int32_t, int32_t>> Connection::ParseCrystalShopExchangeStr(const std::string& text)
{
    return ParseAdMovieStr(text); // the same three 32-bit parts
}

std::string Connection::GenerateFreePurchaseItemReceivedStr(int shopId, int num)
{
    return status_entry::Join({shopId, num});
}

std::optional<std::pair<int32_t, int32_t>> Connection::ParseFreePurchaseItemStr(const std::string& text)
{
    return ParseIdNumStr(text);
}

// Flags are stored as 1 and 0: mail 12, read but neither received nor deleted, has the parts 12,
// 1, 0, 0.
std::string Connection::GenerateMailInfoStr(int id, bool isRead, bool isReceive, bool isDelete)
{
    return status_entry::Join({id, isRead ? 1 : 0, isReceive ? 1 : 0, isDelete ? 1 : 0});
}

std::optional<std::tuple<int32_t, int32_t, int32_t, int32_t>> Connection::ParseMailInfoStr(const std::string& text)
{
    auto p = ParseParts<4>(text);
    if (!p) {
        return std::nullopt;
    }
    return std::tuple<int32_t, int32_t, int32_t, int32_t>(static_cast<int32_t>((*p)[0]), static_cast<int32_t>((*p)[1]),
                                                          static_cast<int32_t>((*p)[2]), static_cast<int32_t>((*p)[3]));
}

std::optional<ChargeRoomItem> Connection::ParseRoomItemInfoStr(const std::string& text)
{
    // The fourth part is the creation time in Unix seconds, kept at 64 bits. The order matches
    // GenerateChargeRoomItemStr: id, piece, color, time.
    auto p = ParseParts<4>(text, {false, false, false, true});
    if (!p) {
        return std::nullopt;
    }
    return ChargeRoomItem(static_cast<int32_t>((*p)[0]), static_cast<int32_t>((*p)[1]), static_cast<int32_t>((*p)[2]),
                          (*p)[3]);
}

std::string Connection::GenerateLoginBonusReservedStr(int loginBonusId, int index, int64_t serverTime)
{
    return status_entry::Join({loginBonusId, index, serverTime});
}

std::optional<std::tuple<int32_t, int32_t, int64_t>> Connection::ParseLoginBonusStr(const std::string& text)
{
    // Only the time is wide; the bonus id and the day index must fit 32 bits.
    auto p = ParseParts<3>(text, {false, false, true});
    if (!p) {
        return std::nullopt;
    }
    return std::tuple<int32_t, int32_t, int64_t>(static_cast<int32_t>((*p)[0]), static_cast<int32_t>((*p)[1]), (*p)[2]);
}

// The key is the entry without its count, so all showings of one scene and common id fall on one
// element. Parse, the readers and GetShowAdMovieStr must all build it here, or lookups would miss.
std::string Connection::GenerateAdMovieKey(Const::AdMovieScene type, int common)
{
    return status_entry::Join({static_cast<int>(type), common});
}

// Works like GenerateAdMovieKey: lineup and shop id identify the exchange, and the count stays out
// of the key.
std::string Connection::GenerateCrystalShopExchangeKey(int lineup, int crystalShopId)
{
    return status_entry::Join({lineup, crystalShopId});
}

std::string ChargeRoomItem::GenerateChargeRoomItemStr() const
{
    return status_entry::Join({commonID, piece, color, createTimeUnixtime});
}

// ---------------------------------------------------------------- records

bool LoginBonus::AddHistory(int32_t index, int64_t time)
{
    // A day can be received once. A repeated index changes nothing and returns false, which Parse
    // reports as an error.
    if (ReceiptHistory.Contains(index)) {
        return false;
    }
    ReceiptHistory.Set(index, time);
    // Taking the maximum makes the result independent of the order of the entries: after day 2,
    // adding day 1 leaves ReceiveIndex at 2 and keeps the later of the two dates.
    LastReceiveDate = std::max(LastReceiveDate, time);
    ReceiveIndex = std::max(ReceiveIndex, index);
    return true;
}

// ---------------------------------------------------------------- parse

namespace {

// One field of the document being parsed; reports where a problem is.
class FieldReader {
public:
    // Both arguments are held by reference, so the document and the error text must outlive the
    // reader.
    FieldReader(const json& doc, std::string& error)
        : m_doc(doc)
        , m_error(error)
    {
    }

    bool Has(const char* name) const { return m_doc.contains(name); }

    // Returns false so that callers can report and leave in one statement.
    bool Fail(const std::string& what)
    {
        m_error = what;
        return false;
    }

    // A number, or a decimal text, within the range of T.
    template <class T>
    bool Integer(const json& value, const std::string& where, T& out)
    {
        int64_t v = 0;
        if (value.is_number_integer()) {
            // Values above INT64_MAX must be caught before get<int64_t>, which would convert them
            // to a wrong number without an error.
            if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
                return Fail(where + ": out of range");
            }
            v = value.get<int64_t>();
        } else if (value.is_string()) {
            auto parsed = status_entry::ParseInteger(value.get<std::string>());
            if (!parsed) {
                return Fail(where + ": \"" + value.get<std::string>() + "\" is no decimal integer");
            }
            v = *parsed;
        } else {
            // Fractional numbers, booleans, null and nested values end here; 3.0 is refused
            // although its value is whole.
            return Fail(where + ": not an integer");
        }
        // The second range check is for the target type: 3000000000 passes as int64_t but is
        // refused for an int32_t field.
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
            return Fail(where + ": out of range");
        }
        out = static_cast<T>(v);
        return true;
    }

    template <class T>
    bool Scalar(const char* name, T& out)
    {
        if (!Has(name)) {
            return Fail(std::string("\"") + name + "\" is missing");
        }
        return Integer(m_doc.at(name), name, out);
    }

    // The field as an array; a required one must exist, an optional one
    // missing reads as empty (`present` false).
    bool Array(const char* name, bool required, const json*& out)
    {
        out = nullptr;
        if (!Has(name)) {
            return required ? Fail(std::string("\"") + name + "\" is missing") : true;
        }
        const json& value = m_doc.at(name);
        if (!value.is_array()) {
            return Fail(std::string("\"") + name + "\" is not a list");
        }
        // Points into the document and is valid only as long as that is. Null together with a true
        // result means an optional field was missing.
        out = &value;
        return true;
    }

    // Calls fn(text, where) for each text entry; absent and empty entries
    // are skipped.
    template <class Fn>
    bool TextEntries(const char* name, bool required, Fn fn)
    {
        const json* list = nullptr;
        if (!Array(name, required, list)) {
            return false;
        }
        if (!list) {
            return true;
        }
        for (size_t i = 0; i < list->size(); ++i) {
            const json& e = (*list)[i];
            // The index counts skipped entries too, so the message names the real position in the
            // stored list.
            const std::string where = std::string(name) + "[" + std::to_string(i) + "]";
            if (e.is_null()) {
                continue;
            }
            if (!e.is_string()) {
                return Fail(where + ": not a text entry");
            }
            const std::string& text = e.get_ref<const std::string&>();
            if (text.empty()) {
                continue;
            }
            // The callback has already set the error text when it returns false, so nothing is
            // added here.
            if (!fn(text, where)) {
                return false;
            }
        }
        return true;
    }

    // Integers of an integer list, duplicates dropped (first kept); absent
    // elements are skipped.
    template <class T>
    bool IntegerList(const char* name, bool required, std::vector<T>& out)
    {
        out.clear();
        const json* list = nullptr;
        if (!Array(name, required, list)) {
            return false;
        }
        if (!list) {
            return true;
        }
        for (size_t i = 0; i < list->size(); ++i) {
            const json& e = (*list)[i];
            if (e.is_null()) {
                continue;
            }
            T v{};
            if (!Integer(e, std::string(name) + "[" + std::to_string(i) + "]", v)) {
                return false;
            }
            // Keeps the first of equal values and the stored order: [4, 2, 4] becomes [4, 2].
            if (std::find(out.begin(), out.end(), v) == out.end()) {
                out.push_back(v);
            }
        }
        return true;
    }

    bool Unreadable(const std::string& where, const std::string& text)
    {
        return Fail(where + ": \"" + text + "\" is not a readable entry");
    }

private:
    const json& m_doc;
    std::string& m_error;
};

} // namespace

// Fills this object field by field and returns at the first error, so after a failure it holds a
// mix of new and old values. Call it on a scratch object, as Validate and SetUserStatusSilently
// do. On success `error` is not touched.
bool UserStatus::Parse(const json& doc, std::string& error)
{
    if (!doc.is_object()) {
        error = "the status document is not an object";
        return false;
    }
    FieldReader r(doc, error);
    using Col = DBColumnName::UserStatus;

    if (!r.Scalar(Col::POWER, Power) || !r.Scalar(Col::SURPLUS_POWER, SurplusPower)) {
        return false;
    }
    // The lists are cleared before they are filled, so parsing into a used object does not mix old
    // entries with new ones.
    ItemList.Clear();
    if (!r.TextEntries(Col::ITEM_LIST, true, [&](const std::string& text, const std::string& where) {
            auto e = Connection::ParseIdNumStr(text);
            if (!e) {
                return r.Unreadable(where, text);
            }
            // If an id occurs twice, the later entry replaces the earlier count; the two are not
            // added.
            ItemList.Set(e->first, std::max(e->second, 0)); // a game item count is never negative
            return true;
        })) {
        return false;
    }
    AdMovieList.Clear();
    if (!r.TextEntries(Col::AD_MOVIE_SHOW_LIST, true, [&](const std::string& text, const std::string& where) {
            auto e = Connection::ParseAdMovieStr(text);
            if (!e) {
                return r.Unreadable(where, text);
            }
            const auto type = static_cast<Const::AdMovieScene>(std::get<0>(*e));
            // The key is rebuilt from the parsed parts and not cut from the text, so it matches
            // the key the readers generate.
            AdMovieList.Set(Connection::GenerateAdMovieKey(type, std::get<1>(*e)),
                            AdMovie{type, std::get<1>(*e), std::get<2>(*e)});
            return true;
        })) {
        return false;
    }
    CrystalShopExchangeList.Clear();
    if (!r.TextEntries(Col::FREE_EXCHANGE_LIST, true, [&](const std::string& text, const std::string& where) {
            auto e = Connection::ParseCrystalShopExchangeStr(text);
            if (!e) {
                return r.Unreadable(where, text);
            }
            auto [lineup, id, num] = *e;
            CrystalShopExchangeList.Set(Connection::GenerateCrystalShopExchangeKey(lineup, id),
                                        CrystalShopExchange{lineup, id, num});
            return true;
        })) {
        return false;
    }
    FreeShopList.Clear();
    if (!r.TextEntries(Col::FREE_SHOP_LIST, true, [&](const std::string& text, const std::string& where) {
            auto e = Connection::ParseFreePurchaseItemStr(text);
            if (!e) {
                return r.Unreadable(where, text);
            }
            FreeShopList.Set(e->first, FreeShop{e->first, e->second});
            return true;
        })) {
        return false;
    }
    if (!r.IntegerList(Col::CLOTH_LIST, true, ClothList)) {
        return false;
    }
    if (!r.Scalar(Col::SELECT_CLOTH_ID, SelectClothId)) {
        return false;
    }
    // Needs ClothList, so the list must be read before this check. The default is set without
    // testing whether it is in the list.
    if (std::find(ClothList.begin(), ClothList.end(), SelectClothId) == ClothList.end()) {
        SelectClothId = Const::Cloth::DEFAULT_CLOTH_ID; // a costume not owned is never worn
    }
    ConstantItemList.Clear();
    if (!r.TextEntries(Col::CONSTANT_ITEM_LIST, true, [&](const std::string& text, const std::string& where) {
            auto e = Connection::ParseIdNumStr(text);
            if (!e) {
                return r.Unreadable(where, text);
            }
            // Counts are stored as read here; the floor of zero applies only to ItemList.
            ConstantItemList.Set(e->first, e->second);
            return true;
        })) {
        return false;
    }
    if (!r.Scalar(Col::BIRTHDAY, BirthDay)) {
        return false;
    }
    MailInfoList.Clear();
    if (!r.TextEntries(Col::MAIL_LIST, true, [&](const std::string& text, const std::string& where) {
            auto e = Connection::ParseMailInfoStr(text);
            if (!e) {
                return r.Unreadable(where, text);
            }
            auto [id, read, receive, del] = *e;
            // Only 1 counts as set. A flag stored as 2 reads as false and is written back as 0 by
            // GetMailListStr.
            MailInfoList.Set(id, MailInfo{id, read == 1, receive == 1, del == 1});
            return true;
        })) {
        return false;
    }
    if (!r.IntegerList(Col::VESK_EVENT, true, CompliteVeskEventList)) {
        return false;
    }

    // From here on a missing field reads as empty (older documents lack them).
    PreviousRecoveryUnixTime = 0;
    // Only absence is forgiven: a field that exists but does not read still fails the document.
    if (r.Has(Col::PREVIOUS_RECOVERY_TIME) && !r.Scalar(Col::PREVIOUS_RECOVERY_TIME, PreviousRecoveryUnixTime)) {
        return false;
    }
    RoomItemList.Clear();
    if (!r.TextEntries(Col::ROOM_ITEM_LIST, false, [&](const std::string& text, const std::string& where) {
            auto e = Connection::ParseRoomItemInfoStr(text);
            if (!e) {
                return r.Unreadable(where, text);
            }
            RoomItemList.Set(e->commonID, *e);
            return true;
        })) {
        return false;
    }
    if (!r.IntegerList(Col::CONCERT_LIST, false, ConcertList)) {
        return false;
    }
    LoginBonusList.Clear();
    if (!r.TextEntries(Col::LOGIN_BONUS_LIST, false, [&](const std::string& text, const std::string& where) {
            auto e = Connection::ParseLoginBonusStr(text);
            if (!e) {
                return r.Unreadable(where, text);
            }
            auto [id, index, time] = *e;
            // The entries of one bonus are spread over the list, one per received day. The first
            // creates the record and the rest add to its history.
            if (!LoginBonusList.Contains(id)) {
                LoginBonus bonus;
                bonus.ID = id;
                LoginBonusList.Set(id, std::move(bonus));
            }
            // The lookup cannot fail, as the record was set just above if it was missing.
            if (!LoginBonusList.Find(id)->AddHistory(index, time)) {
                return r.Fail(where + ": day " + std::to_string(index) + " of login bonus " + std::to_string(id) +
                              " is recorded twice");
            }
            return true;
        })) {
        return false;
    }
    if (!r.IntegerList(Col::LOGIN_LOGS, false, LoginList)) {
        return false;
    }
    // Sorted after duplicates were dropped, so LoginList is strictly ascending whatever the stored
    // order.
    std::sort(LoginList.begin(), LoginList.end());
    if (!r.IntegerList(Col::COMEBACK_LIST, false, ComebackList)) {
        return false;
    }
    return true;
}

// Tries the document on a scratch object and leaves every held status untouched. `error` may be
// null; on success it receives an empty text.
bool UserStatus::Validate(const json& userStatus, std::string* error)
{
    UserStatus scratch;
    std::string message;
    const bool ok = scratch.Parse(userStatus, message);
    if (error) {
        *error = message;
    }
    return ok;
}

bool UserStatus::SetUserStatusSilently(const json& userStatus, std::string* error)
{
    // Parsing into a separate object makes the change all or nothing: a failed document leaves the
    // held status exactly as it was. On success every list is replaced, so pointers obtained from
    // Find before must be looked up again.
    UserStatus parsed;
    std::string message;
    if (!parsed.Parse(userStatus, message)) {
        if (error) {
            *error = message;
        }
        return false;
    }
    *this = std::move(parsed);
    if (error) {
        error->clear();
    }
    return true;
}

bool UserStatus::SetUserStatus(const json& userStatus, std::string* error)
{
    if (!SetUserStatusSilently(userStatus, error)) {
        return false;
    }
    // Notified only after the new status is in place, so a listener reads the new values. The
    // argument tells whether the document carried room items, as that field may be missing.
    cloud::detail::Local().CloudItemsChanged(userStatus.contains(DBColumnName::UserStatus::ROOM_ITEM_LIST));
    return true;
}

// The public id comes from the device's local state and not from the status document, so it needs
// no parsed status.
int UserStatus::GetUserInfoID() { return cloud::detail::Local().GetInfoId(); }

// ---------------------------------------------------------------- reads

int UserStatus::GetMainAdMovieNum() const
{
    // Main is looked up with common id 0, so its showings must also be recorded with 0 to be found
    // here. No entry means no showing yet.
    const AdMovie* a = AdMovieList.Find(Connection::GenerateAdMovieKey(Const::AdMovieScene::Main, 0));
    return a ? a->Num : 0;
}

int UserStatus::GetRunAdMovieNum(int commonId) const
{
    // Counted separately for each common id, unlike the main and gacha scenes.
    const AdMovie* a = AdMovieList.Find(Connection::GenerateAdMovieKey(Const::AdMovieScene::Run, commonId));
    return a ? a->Num : 0;
}

int UserStatus::GetOneMoreGachaAdMovieNum() const
{
    const AdMovie* a = AdMovieList.Find(Connection::GenerateAdMovieKey(Const::AdMovieScene::Gacha, 0));
    return a ? a->Num : 0;
}

int UserStatus::GetCrystalShopExchangeNum(int lineup, int crystalShopId) const
{
    const auto* e = CrystalShopExchangeList.Find(Connection::GenerateCrystalShopExchangeKey(lineup, crystalShopId));
    return e ? e->Num : 0;
}

int UserStatus::GetFreePurchaseItemReceivedNum(int shopId) const
{
    const FreeShop* f = FreeShopList.Find(shopId);
    return f ? f->Num : 0;
}

// ---------------------------------------------------------------- list builders

namespace {

// The sums are made in 64 bits and cut to the range afterwards. Adding 1 to 2147483647 stays at
// 2147483647 instead of overflowing.
int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Writes the entries in the order of the map, so unchanged items keep their place in the stored
// list.
json IdNumList(const cloud::OrderedMap<int32_t, int32_t>& items)
{
    json out = json::array();
    for (int32_t id : items.Order()) {
        out.push_back(Connection::GenerateIdNumStr(id, items.At(id)));
    }
    return out;
}

} // namespace

// The list after taking `sub` of one item, or nothing if the item is not held or too few are left.
// With 5 held, 3 gives 2, 5 gives an entry with 0, and 6 gives nullopt.
std::optional<json> UserStatus::GetSubGameItemListStr(int commonId, int sub) const
{
    const int32_t* held = ItemList.Find(commonId);
    // The subtraction is widened to 64 bits so that extreme values cannot overflow in the test
    // itself.
    if (!held || static_cast<int64_t>(*held) - sub < 0) {
        return std::nullopt;
    }
    auto copy = ItemList;
    copy.Set(commonId, Clamp32(static_cast<int64_t>(*held) - sub));
    return IdNumList(copy);
}

// Takes one of each listed item that is held. Ids not held are ignored, and a repeated id still
// costs one: with 3 of item 7 and 0 of item 9, the list {7, 7, 9} gives 2 and 0.
json UserStatus::GetSubGameItemsListStr(const std::vector<int32_t>& items) const
{
    auto copy = ItemList;
    // Walks the order of the member while the copy is changed, so the iteration is not disturbed.
    for (int32_t id : ItemList.Order()) {
        if (std::find(items.begin(), items.end(), id) != items.end()) {
            copy.Set(id, std::max(ItemList.At(id) - 1, 0));
        }
    }
    return IdNumList(copy);
}

json UserStatus::GetAddGameItemListStr(int commonId, int add) const
{
    auto copy = ItemList;
    const int32_t* held = ItemList.Find(commonId);
    // An item not held yet starts from 0 and gets a new entry. A negative `add` is not stopped at
    // zero here; GetSubGameItemListStr is the one that refuses an overdraw.
    copy.Set(commonId, Clamp32(static_cast<int64_t>(held ? *held : 0) + add));
    return IdNumList(copy);
}

namespace {

// `held` with every count of `added` summed into it (new ids at the end).
cloud::OrderedMap<int32_t, int32_t> SummedInto(cloud::OrderedMap<int32_t, int32_t> held,
                                               const std::map<int32_t, int32_t>& added)
{
    // `added` is a std::map, so new ids are appended in ascending order. Held {5: 2} with added
    // {4: 1, 5: 3} gives 5 with 5, then 4 with 1.
    for (const auto& [id, count] : added) {
        const int32_t* before = held.Find(id);
        held.Set(id, Clamp32(static_cast<int64_t>(before ? *before : 0) + count));
    }
    return held;
}

} // namespace

json UserStatus::GetAddGameItemListStr(const std::map<int32_t, int32_t>& itemList) const
{
    return IdNumList(SummedInto(ItemList, itemList));
}

// Adds in the same way as the game items, but to ConstantItemList, which is a separate field of
// the document.
json UserStatus::GetAddConstantItemListStr(const std::map<int32_t, int32_t>& itemList) const
{
    return IdNumList(SummedInto(ConstantItemList, itemList));
}

json UserStatus::GetAddRoomItemListStr(const std::map<int32_t, int32_t>& itemList) const
{
    auto copy = RoomItemList;
    for (const auto& [id, pieces] : itemList) {
        // An item already held only gains pieces; its color and creation time stay as they are.
        if (ChargeRoomItem* held = copy.Find(id)) {
            held->piece = Clamp32(static_cast<int64_t>(held->piece) + pieces);
            continue;
        }
        // A new item starts with the first color of its master row. Without a row or a color table
        // it keeps NONE, so front() is never called on an item without a table.
        int32_t color = Const::RoomItem::Color::NONE;
        if (const auto* row = TrellDatabase::GetRoomItemData(id); row && row->HasColorTable()) {
            color = row->ColorList().front();
        }
        // The creation time is the server's clock, not the device's.
        copy.Set(id, ChargeRoomItem(id, pieces, color, QX::ZLUtil::DateTimeUtility::GetServerTimeToUnixTime()));
    }
    json out = json::array();
    for (int32_t id : copy.Order()) {
        out.push_back(copy.At(id).GenerateChargeRoomItemStr());
    }
    return out;
}

// Changes only what is given: an empty `piece` or `color` keeps the held value. An item not held
// yields nullopt, since this function does not create entries.
std::optional<json> UserStatus::GetSetRoomItemListStr(int commonId, std::optional<int32_t> piece,
                                                      std::optional<int32_t> color) const
{
    auto copy = RoomItemList;
    // Points into the copy, so the edits below reach the returned list and not the held status.
    ChargeRoomItem* held = copy.Find(commonId);
    if (!held) {
        return std::nullopt;
    }
    if (piece) {
        // Sets the number outright rather than adding to it, and holds it between 0 and the
        // inventory limit; -3 becomes 0.
        held->piece = std::clamp<int32_t>(*piece, 0, Const::RoomItemPiece::INVENTORY_LIMIT);
    }
    if (color) {
        held->color = *color;
    }
    json out = json::array();
    for (int32_t id : copy.Order()) {
        out.push_back(copy.At(id).GenerateChargeRoomItemStr());
    }
    return out;
}

// The list after one more showing. If the key has an entry, that count goes up by one in its
// place; otherwise a new entry with count 1 is appended. The held count changes only when a status
// with the new list is set.
json UserStatus::GetShowAdMovieStr(Const::AdMovieScene type, int commonId) const
{
    const std::string key = Connection::GenerateAdMovieKey(type, commonId);
    json out = json::array();
    for (const std::string& k : AdMovieList.Order()) {
        const AdMovie& a = AdMovieList.At(k);
        out.push_back(Connection::GenerateAdMovieStr(a.Type, a.CommonId, k == key ? a.Num + 1 : a.Num));
    }
    if (!AdMovieList.Contains(key)) {
        out.push_back(Connection::GenerateAdMovieStr(type, commonId, 1));
    }
    return out;
}

// Follows the same pattern as GetShowAdMovieStr, with lineup and shop id as the key: count 2
// becomes 3, and a first exchange is appended with 1.
json UserStatus::GetCrystalShopExchangeStr(int lineup, int crystalShopId) const
{
    const std::string key = Connection::GenerateCrystalShopExchangeKey(lineup, crystalShopId);
    json out = json::array();
    for (const std::string& k : CrystalShopExchangeList.Order()) {
        const CrystalShopExchange& e = CrystalShopExchangeList.At(k);
        out.push_back(
            Connection::GenerateCrystalShopExchangeStr(e.Lineup, e.CrystalShopId, k == key ? e.Num + 1 : e.Num));
    }
    if (!CrystalShopExchangeList.Contains(key)) {
        out.push_back(Connection::GenerateCrystalShopExchangeStr(lineup, crystalShopId, 1));
    }
    return out;
}

// Needs no text key, as the shop id alone identifies an entry.
json UserStatus::GetFreePurchaseItemReceivedStr(int shopId) const
{
    json out = json::array();
    for (int32_t id : FreeShopList.Order()) {
        const FreeShop& f = FreeShopList.At(id);
        out.push_back(Connection::GenerateFreePurchaseItemReceivedStr(f.ShopID, id == shopId ? f.Num + 1 : f.Num));
    }
    if (!FreeShopList.Contains(shopId)) {
        out.push_back(Connection::GenerateFreePurchaseItemReceivedStr(shopId, 1));
    }
    return out;
}

// The list after changing one mail's flags. An empty optional keeps the stored flag: with read
// set, passing only `receive` as true gives 1, 1, 0. A false value clears the flag, which is
// different from leaving it out.
json UserStatus::GetMailListStr(int mailId, std::optional<bool> read, std::optional<bool> receive,
                                std::optional<bool> del) const
{
    json out = json::array();
    for (int32_t id : MailInfoList.Order()) {
        // A copy of the entry, so the held flags are not changed while the list is built.
        MailInfo m = MailInfoList.At(id);
        if (id == mailId) {
            m.IsRead = read.value_or(m.IsRead);
            m.IsReceive = receive.value_or(m.IsReceive);
            m.IsDelete = del.value_or(m.IsDelete);
        }
        out.push_back(Connection::GenerateMailInfoStr(m.ID, m.IsRead, m.IsReceive, m.IsDelete));
    }
    // The first flag change of a mail creates its entry, with flags not given as 0. A mail
    // received without being opened is stored as 0, 1, 0 and therefore still counts as unread.
    if (!MailInfoList.Contains(mailId)) {
        out.push_back(Connection::GenerateMailInfoStr(mailId, read.value_or(false), receive.value_or(false),
                                                      del.value_or(false)));
    }
    return out;
}
