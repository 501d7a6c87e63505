/*
 * Keeps lists and tables of what the player has done, seen and chosen, where adding an id again
 * changes nothing and a check is a lookup. A collection may be null after a load, so adding
 * creates it on demand and checks treat null as empty; both therefore work before the load hook
 * has run. The write and load hooks must run around storage, because the launch time and the
 * default music reach their stored or usable form there. Questions about master data go to an
 * installed static function first and otherwise to the links functions.
 */
#include "save/progress_records.h"

#include <algorithm>
#include <charconv>

#include "core/date_time_utility.h"
#include "save/record_links.h"

namespace Trell {

namespace {

bool Contains(const std::vector<int32_t>& list, int32_t id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Ids keep the order in which they were first added: adding 3, 5, 3 to a null list leaves 3, 5.
void AppendOnce(std::optional<std::vector<int32_t>>& list, int32_t id)
{
    if (!list) {
        list.emplace();
    }
    if (!Contains(*list, id)) {
        list->push_back(id);
    }
}

// The null test must come first, since the list is dereferenced right after it.
bool ListHolds(const std::optional<std::vector<int32_t>>& list, int32_t id) { return list && Contains(*list, id); }

// The whole text as a signed 64-bit decimal number.
std::optional<int64_t> ParseInt64(std::string_view text)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so "12a" parses as 12 but leaves
    // ptr short of end and is refused. A leading space or plus sign, or a value beyond 64 bits,
    // sets ec.
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// ---------------------------------------------------------------- TrellPlayerData

void TrellPlayerData::OnAfterDeserialize()
{
    if (!rewardReceivedRankList) {
        rewardReceivedRankList.emplace();
    }
}

void TrellPlayerData::SetHeart(int64_t value)
{
    // Asked on every call, so a ceiling that changes applies from the next SetHeart on; a heart
    // already stored is not adjusted.
    const std::optional<int64_t> ceiling = HeartCeiling ? HeartCeiling() : links::HeartCeiling();
    // With a ceiling of 1000, both 1000 and 5000 store 999, while 999 is stored as given.
    heart = (ceiling && value >= *ceiling) ? *ceiling - 1 : value;
}

void TrellPlayerData::AddHeart(int32_t value) { heart += value; }

void TrellPlayerData::AddRewardReceivedRank(int32_t rank) { AppendOnce(rewardReceivedRankList, rank); }

bool TrellPlayerData::CheckRewardReceivedRank(int32_t rank) const { return ListHolds(rewardReceivedRankList, rank); }

// ---------------------------------------------------------------- TrellTutorialData

void TrellTutorialData::OnAfterDeserialize()
{
    if (!m_OutDataList) {
        m_OutDataList.emplace();
    }
}

void TrellTutorialData::AddOutData(Const::TutorialOut::BigStep bigStep, bool endFlag)
{
    if (!m_OutDataList) {
        m_OutDataList.emplace();
    }
    (*m_OutDataList)[::ToString(bigStep)] = endFlag;
}

// A key stored with false gives the same answer as a missing key, so only a true flag counts as
// ended.
bool TrellTutorialData::CheckOutDataEndFlag(Const::TutorialOut::BigStep bigStep) const
{
    if (!m_OutDataList) {
        return false;
    }
    const auto it = m_OutDataList->find(::ToString(bigStep));
    return it != m_OutDataList->end() && it->second;
}

void TrellTutorialData::Clear()
{
    if (m_OutDataList) {
        m_OutDataList->clear();
    }
}

void TrellTutorialData::ClearOne(Const::TutorialOut::BigStep bigStep)
{
    if (m_OutDataList) {
        m_OutDataList->erase(::ToString(bigStep));
    }
}

// ---------------------------------------------------------------- TrellTricksData

void TrellTricksData::OnAfterDeserialize()
{
    if (!m_TricksIDList) {
        m_TricksIDList.emplace();
    }
}

void TrellTricksData::Add(int32_t id) { AppendOnce(m_TricksIDList, id); }

bool TrellTricksData::isData(int32_t id) const { return ListHolds(m_TricksIDList, id); }

// ---------------------------------------------------------------- NewIconData

void NewIconData::OnAfterDeserialize()
{
    if (!crystalShopViewItemList) {
        crystalShopViewItemList.emplace();
    }
    if (!menuItemViewList) {
        menuItemViewList.emplace();
    }
    if (!purchaseShopViewItemList) {
        purchaseShopViewItemList.emplace();
    }
}

void NewIconData::AddCrystalShopViewItem(int32_t lineup, int32_t id)
{
    if (!crystalShopViewItemList) {
        crystalShopViewItemList.emplace();
    }
    // The index creates an empty list for a lineup not seen before. Ids are unique within one
    // lineup only, so the same id may stand under several.
    std::vector<int32_t>& seen = (*crystalShopViewItemList)[lineup];
    if (!Contains(seen, id)) {
        seen.push_back(id);
    }
}

bool NewIconData::CheckShopViewItem(int32_t lineup, int32_t id) const
{
    if (!crystalShopViewItemList) {
        return false;
    }
    const auto it = crystalShopViewItemList->find(lineup);
    return it != crystalShopViewItemList->end() && Contains(it->second, id);
}

void NewIconData::CrystalShopViewItemListClear()
{
    if (crystalShopViewItemList) {
        crystalShopViewItemList->clear();
    }
}

void NewIconData::AddMenuItemViewList(int32_t commonId) { AppendOnce(menuItemViewList, commonId); }

bool NewIconData::CheckMenuItemViewList(int32_t commonId) const { return ListHolds(menuItemViewList, commonId); }

void NewIconData::AddPurchaseShopViewItem(int32_t id, std::string_view startTime)
{
    // Parsed before anything is touched, so unreadable text leaves a null table null and an
    // earlier entry for the pack as it was.
    const std::optional<int64_t> start = ParseInt64(startTime);
    if (!start) {
        return;
    }
    if (!purchaseShopViewItemList) {
        purchaseShopViewItemList.emplace();
    }
    (*purchaseShopViewItemList)[id] = *start;
}

bool NewIconData::CheckPurchaseShopViewItem(int32_t id, std::string_view startTime) const
{
    const std::optional<int64_t> start = ParseInt64(startTime);
    if (!start || !purchaseShopViewItemList) {
        return false;
    }
    const auto it = purchaseShopViewItemList->find(id);
    // The numbers are compared, not the texts. A pack seen with start 100 and offered again with
    // start 200 counts as unseen until it is added again, which replaces the 100.
    return it != purchaseShopViewItemList->end() && it->second == *start;
}

// ---------------------------------------------------------------- GameData

void GameData::OnBeforeSerialize()
{
    // SetpreLaunchTime changes only the date-time, so the stored number lags behind it until this
    // hook runs.
    preLaunchTimeUnixTime = QX::ZLUtil::DateTimeUtility::DateTimeUTCToUnixTime(preLaunchTime);
}

void GameData::OnAfterDeserialize()
{
    preLaunchTime = QX::ZLUtil::DateTimeUtility::UnixTimeUTCToDateTimeUTC(preLaunchTimeUnixTime);
}

void GameData::SetCourseId(int32_t id) { courseId = id; }

void GameData::SetpreLaunchTime(os::DateTime time) { preLaunchTime = time; }

// ---------------------------------------------------------------- TrellBGMItemData

void TrellBGMItemData::OnBeforeSerialize()
{
    // The load hook of this record does nothing, so a null collection can last until this write or
    // the first addition.
    if (!m_RoomBGM) {
        m_RoomBGM.emplace();
    }
    AppendOnce(m_BGMIDList, Const::BGM::DEFAULT_BGM_ID);
}

void TrellBGMItemData::AddID(int32_t id) { AppendOnce(m_BGMIDList, id); }

bool TrellBGMItemData::isData(int32_t id) const { return ListHolds(m_BGMIDList, id); }

// Returns a copy; changing it does not alter the owned list.
std::vector<int32_t> TrellBGMItemData::GetBGMIDList() const { return m_BGMIDList.value_or(std::vector<int32_t>{}); }

void TrellBGMItemData::SetRoomBGM(int32_t room, int32_t id)
{
    // Ownership is checked before the table is created, so a refused choice changes nothing.
    if (!isData(id)) {
        return;
    }
    if (!m_RoomBGM) {
        m_RoomBGM.emplace();
    }
    (*m_RoomBGM)[room] = id;
}

int32_t TrellBGMItemData::RoomUseID(int32_t room) const
{
    if (m_RoomBGM) {
        const auto it = m_RoomBGM->find(room);
        // A choice that has left the master list stays stored and is only passed over here, so it
        // plays again if its row returns.
        if (it != m_RoomBGM->end() && isDatabase(it->second)) {
            return it->second;
        }
    }
    return Const::BGM::DEFAULT_BGM_ID;
}

bool TrellBGMItemData::isDatabase(int32_t id)
{
    // An installed function decides alone; the links function is asked only when there is none.
    if (InDatabase) {
        return InDatabase(id);
    }
    return links::IsKnownMusic(id);
}

std::map<int32_t, int32_t> TrellBGMItemData::GetRoomBGM() const
{
    return m_RoomBGM.value_or(std::map<int32_t, int32_t>{});
}

void TrellBGMItemData::SetDisplaydLastAppVar(int32_t id) { m_DisplaydLastAppVer = id; }

int32_t TrellBGMItemData::DisplaydLastAppVar() const { return m_DisplaydLastAppVer; }

// ---------------------------------------------------------------- BuyShopItemList

int32_t BuyShopItemList::GetBuyNum(int32_t shopId) const
{
    // Looking up an unknown pack adds no entry, so asking for a count never grows the stored
    // table.
    const auto it = buyShopItemList.find(shopId);
    return it != buyShopItemList.end() ? it->second : 0;
}

} // namespace Trell
