/*
 * Works out which content keys a room item needs and checks the item rows; for room colours it
 * supplies just the columns. Initialize parses the colour list first, because the addresses depend
 * on it, then gathers animator keys, the keys of each colour and the effect keys. GetAddress alone
 * decides how a colour alters an address, for these keys as well as for the row's icon and display
 * addresses. Initialize appends its colour keys without clearing the list, so a second call on the
 * same row would list them twice.
 */
#include "master/room_tables.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/const.h"

namespace {

using ResourceType = TrellDatabaseTypes::ResourceType;

// Takes the key by value so a finished string can be moved in. An empty key means there is nothing
// to load, which is how an item that is no panel drops its display key.
void AddWhenNotEmpty(KeyList& keys, std::string key)
{
    if (!key.empty()) {
        keys.push_back(std::move(key));
    }
}

// `base` + "_" + the number, made in one piece.
std::string WithNumber(const std::string& base, int32_t number)
{
    char digits[12];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    (void)ec; // twelve places hold every int32_t
    std::string out;
    // Room for the base, the underscore and the digits, so the appends below need no second
    // allocation: "sofa" with 12 reserves 4 + 1 + 2 = 7.
    out.reserve(base.size() + 1 + static_cast<size_t>(end - digits));
    out.append(base).push_back('_');
    // to_chars writes no terminating zero, so the digits are appended as a range up to end.
    out.append(digits, end);
    return out;
}

// `base` + `suffix`, made in one piece.
std::string WithSuffix(const std::string& base, std::string_view suffix)
{
    std::string out;
    out.reserve(base.size() + suffix.size());
    out.append(base).append(suffix);
    return out;
}

} // namespace

// ---------------------------------------------------------------- room items

void RoomItemDataRow::CheckColor()
{
    size_t start = 0;
    // The test is <= so that the part after the last comma is read too. For "2,5" the first pass
    // takes "2" and moves start to 2, the second takes "5" up to size 3 and moves start to 4,
    // which ends the loop. An empty Colors makes one pass, whose empty part is dropped.
    while (start <= Colors.size()) {
        size_t comma = Colors.find(',', start);
        if (comma == std::string::npos) {
            comma = Colors.size();
        }
        std::string_view part(Colors.data() + start, comma - start);
        // Surrounding blanks are allowed ("2, 5"), anything else makes the
        // part no number.
        while (!part.empty() && part.front() == ' ') {
            part.remove_prefix(1);
        }
        while (!part.empty() && part.back() == ' ') {
            part.remove_suffix(1);
        }
        int32_t value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Comparing end with the end of the part refuses a partial read: from_chars alone would
        // take "5x" as 5.
        const bool parsed = !part.empty() && ec == std::errc() && end == part.data() + part.size();
        // The list keeps text order, which matters because its front is the default colour: "5,
        // 2,5,x" gives 5, 2. The repeat test also means that parsing an unchanged Colors again
        // adds nothing.
        if (parsed && value != Const::RoomItem::Color::NONE &&
            std::find(m_ColorList.begin(), m_ColorList.end(), value) == m_ColorList.end()) {
            m_ColorList.push_back(value);
        }
        start = comma + 1;
    }
}

// Needs m_ColorList, so CheckColor must have run. With Address "sofa" and Colors "2,5",
// NONE_CHANGE gives "sofa_2", 5 gives "sofa_5" and the unlisted 7 gives "sofa".
std::string RoomItemDataRow::GetAddress(int32_t colorID) const
{
    if (colorID == RoomItemData::NONE_CHANGE) {
        return m_ColorList.empty() ? Address : WithNumber(Address, m_ColorList.front());
    }
    if (std::find(m_ColorList.begin(), m_ColorList.end(), colorID) != m_ColorList.end()) {
        return WithNumber(Address, colorID);
    }
    return Address;
}

void RoomItemDataRow::Initialize()
{
    CheckColor();
    master::AddActionAnimatorKeys(*this, AddressableLoadKey_Animator);
    // The colour's address, its icon's and (for a panel) its display's, the
    // address worked out once.
    auto addColour = [this](int32_t colour) {
        std::string address = GetAddress(colour);
        // Icon and display are built before address is moved into the key list below, since a
        // moved-from string can no longer be relied on. Their suffixes have to match
        // GetIconAddress and GetDisplayAddress, or the keys collected here would differ from the
        // addresses asked for later.
        std::string icon = WithSuffix(address, "_icon");
        std::string display = SubCategory == Const::RoomItem::SUBCATEGORY_PANEL ? WithSuffix(address, "_Display")
                                                                                : std::string();
        AddWhenNotEmpty(AddressableLoadKey_Template, std::move(address));
        AddWhenNotEmpty(AddressableLoadKey_Template, std::move(icon));
        AddWhenNotEmpty(AddressableLoadKey_Template, std::move(display));
    };
    if (m_ColorList.empty()) {
        // Without colours NONE_CHANGE resolves to the plain Address, so the item still gets one
        // set of keys.
        addColour(RoomItemData::NONE_CHANGE);
    } else {
        for (int32_t colour : m_ColorList) {
            addColour(colour);
        }
    }
    master::AddEffectKeys(*this, AddressableLoadKey_Template);
}

const KeyList* RoomItemDataRow::GetAddressableLoadKeyList(ResourceType type) const
{
    return master::ActionKeyList(type, AddressableLoadKey_Animator, AddressableLoadKey_Template,
                                 &AddressableLoadKey_Sprite);
}

const std::vector<master::Column<RoomItemDataRow>>& RoomItemDataRow::Columns()
{
    using R = RoomItemDataRow;
    // Built on the first call and shared afterwards. m_ColorList and the key lists have no column
    // because they are not table data: Initialize derives what they hold.
    static const std::vector<master::Column<R>> columns = {
        VESK_COLUMN(R, AppVer),
        VESK_COLUMN(R, DataVer),
        VESK_COLUMN(R, ID),
        VESK_COLUMN(R, Genre),
        VESK_COLUMN(R, Category),
        VESK_COLUMN(R, SubCategory),
        VESK_COLUMN(R, ItemSubID),
        VESK_COLUMN(R, ItemName),
        VESK_COLUMN(R, Explain1),
        VESK_COLUMN(R, Address),
        VESK_COLUMN(R, ConvertNum),
        VESK_COLUMN(R, Colors),
        VESK_COLUMN(R, BlockW),
        VESK_COLUMN(R, BlockH),
        VESK_COLUMN(R, VeskActionType),
        VESK_COLUMN(R, VeskActionAnimator),
        VESK_COLUMN(R, VeskMessage),
        VESK_COLUMN(R, VeskVoice),
        VESK_COLUMN(R, PreviewScale),
        VESK_COLUMN(R, PreviewPositionY),
        VESK_COLUMN(R, VeskMark),
        VESK_COLUMN(R, EventID),
        VESK_COLUMN(R, Rare),
        VESK_COLUMN(R, HasMessageEvent),
        VESK_COLUMN(R, VeskEffectEvent1),
        VESK_COLUMN(R, VeskEffectEvent2),
        VESK_COLUMN(R, VeskEffectEvent3),
        VESK_COLUMN(R, VeskEffectEvent4),
        VESK_COLUMN(R, VeskSEEvent1),
        VESK_COLUMN(R, VeskSEEvent2),
        VESK_COLUMN(R, VeskSEEvent3),
        VESK_COLUMN(R, VeskSEEvent4),
        VESK_COLUMN(R, Destination),
        VESK_COLUMN(R, Param1),
        VESK_COLUMN(R, Param2),
        VESK_COLUMN(R, Param3),
        VESK_COLUMN(R, Param4),
    };
    return columns;
}

// The rules are tested in order and the first breach returns, so error describes one problem of
// one row.
bool RoomItemData::CheckRows(std::string& error) const
{
    for (size_t i = 0; i < DataList.size(); ++i) {
        const auto& row = DataList[i];
        // Worded only for a row that breaks a rule.
        const auto label = [&] { return master::RowLabel(TypeName(), i, row.ID); };
        // A piece id is its room item's id plus 1000000000, which only maps
        // back for ids of the room item band.
        if (Const::Genre::GetGenre(row.ID) != Const::Genre::ROOM_ITEM) {
            error = label() + ": a room item id lies between 100000000 and 199999999";
            return false;
        }
        if (row.ConvertNum < 1) {
            error = label() + ": ConvertNum " + std::to_string(row.ConvertNum) +
                " is below 1 (a completed item holds that many pieces)";
            return false;
        }
        // Ownership is kept in one of these two places, so any other number would leave the item
        // without a home.
        if (row.Destination != Const::RoomItem::Destination::LOCAL &&
            row.Destination != Const::RoomItem::Destination::SERVER) {
            error = label() + ": Destination " + std::to_string(row.Destination) +
                " is neither 0 (local) nor 1 (cloud)";
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- room colours

const std::vector<master::Column<RoomColorDataRow>>& RoomColorDataRow::Columns()
{
    using R = RoomColorDataRow;
    // The row derives nothing, so each of its fields has a column here.
    static const std::vector<master::Column<R>> columns = {
        VESK_COLUMN(R, AppVer),  VESK_COLUMN(R, DataVer),    VESK_COLUMN(R, ID),           VESK_COLUMN(R, Genre),
        VESK_COLUMN(R, ColorID), VESK_COLUMN(R, GenreLabel), VESK_COLUMN(R, ColorIDLabel),
    };
    return columns;
}
