// The room record's operations that consult the master table or the JSON
// reader. Kept apart from trell_player_room_data.cpp, which the save fuzzer
// compiles on its own without the master database.
#include <nlohmann/json.hpp>

#include "master/trell_database.h"
#include "save/formatters.h"
#include "save/trell_player_room_data.h"

namespace Trell {

bool TrellPlayerRoomData::IsValidItemID(int32_t itemID) { return TrellDatabase::GetRoomItemData(itemID) != nullptr; }

// An id placed twice is reported twice. The callback runs while the lists are being walked, so it
// must not add or remove floors, items or accessories of this record.
void TrellPlayerRoomData::ActionAllValidItems(const std::function<void(int32_t)>& action) const
{
    for (const DataFloor& floor : m_FloorList) {
        ActionAllValidItems(floor, action);
    }
}

void TrellPlayerRoomData::ActionAllValidItems(const DataFloor& floor, const std::function<void(int32_t)>& action)
{
    if (IsValidItemID(floor.m_BaseSetTarget.m_ID)) {
        action(floor.m_BaseSetTarget.m_ID);
    }
    for (const DataGridTarget& target : floor.m_GridTargetList) {
        ActionAllValidItems(target, action);
    }
}

void TrellPlayerRoomData::ActionAllValidItems(const DataGridTarget& target, const std::function<void(int32_t)>& action)
{
    if (!target.m_ItemList) {
        return;
    }
    for (const DataGridItem& item : *target.m_ItemList) {
        if (IsValidItemID(item.m_ID)) {
            action(item.m_ID);
        }
        // Outside the check above on purpose: valid accessories are still reported when their
        // carrier's id has no row in the master table.
        ActionAllValidItems(item.m_AccessoryList, action);
    }
}

void TrellPlayerRoomData::ActionAllValidItems(
    const std::optional<std::vector<std::optional<DataAccessory>>>& accessories,
    const std::function<void(int32_t)>& action)
{
    if (!accessories) {
        return;
    }
    for (const std::optional<DataAccessory>& accessory : *accessories) {
        if (accessory && IsValidItemID(accessory->m_ID)) {
            action(accessory->m_ID);
        }
    }
}

void TrellPlayerRoomData::UpdateDialogItemList(std::vector<FloorInfo>& list) const
{
    list.clear();
    for (size_t f = 0; f < m_FloorList.size(); ++f) {
        // Index 0 is floor 1, the same numbering that m_SelectFloor and TryRemoveItem use.
        const int floor = static_cast<int>(f) + 1;
        ActionAllValidItems(m_FloorList[f], [&list, floor](int32_t id) { list.push_back({id, floor}); });
    }
}

bool TrellPlayerRoomData::ReadJsonOverwrite(std::string_view text, std::string* error)
{
    // Returns false so that each failure can be a single return statement; the message is dropped
    // when the caller passed no string.
    const auto fail = [error](std::string message) {
        if (error != nullptr) {
            *error = std::move(message);
        }
        return false;
    };
    // The last argument turns exceptions off: bad text gives a discarded value, tested next.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        return fail("the room placement is not a JSON object");
    }
    // The text is read twice because each result answers a different question: the record holds
    // converted values, but only the JSON object shows which fields the text named.
    const auto read = Formatters::FromJson<TrellPlayerRoomData>(text);
    if (!read.ok || !read.record) {
        return fail("the room placement is not a room record: " + read.error);
    }
    // Every check is done by now, so a failure never leaves the record half changed. The text
    // {"m_SelectFloor": 2} changes the selected floor alone; version and floors stay.
    if (root.contains("m_Version")) {
        m_Version = read.record->m_Version;
    }
    if (root.contains("m_FloorList")) {
        m_FloorList = read.record->m_FloorList;
    }
    if (root.contains("m_SelectFloor")) {
        m_SelectFloor = read.record->m_SelectFloor;
    }
    return true;
}

} // namespace Trell
