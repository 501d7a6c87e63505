/*
 * Turns boot action rows into lookups the caller can use without scanning the table. Each row
 * first derives its unix times and its two key lists; the table then groups row ids by trigger,
 * and the key queries read what the rows prepared. Until the table's Initialize has run, the
 * trigger lookup finds nothing.
 */
#include "master/boot_event_data.h"

#include "core/date_time_utility.h"

using ResourceType = TrellDatabaseTypes::ResourceType;

void BootEventDataRow::Initialize()
{
    StartTimeUnixTime = QX::ZLUtil::DateTimeUtility::UTCStringToUnixTime(StartTime);
    EndTimeUnixTime = QX::ZLUtil::DateTimeUtility::UTCStringToUnixTime(EndTime);
    master::AddActionAnimatorKeys(*this, AddressableLoadKey_Animator);
    master::AddEffectKeys(*this, AddressableLoadKey_Template);
}

const KeyList* BootEventDataRow::GetAddressableLoadKeyList(ResourceType type) const
{
    return master::ActionKeyList(type, AddressableLoadKey_Animator, AddressableLoadKey_Template);
}

const std::vector<master::Column<BootEventDataRow>>& BootEventDataRow::Columns()
{
    using R = BootEventDataRow;
    static const std::vector<master::Column<R>> columns = {
        VESK_COLUMN(R, AppVer),
        VESK_COLUMN(R, DataVer),
        VESK_COLUMN(R, ID),
        VESK_COLUMN(R, VeskVoice),
        VESK_COLUMN(R, VeskActionAnimator),
        VESK_COLUMN(R, StartTime),
        VESK_COLUMN(R, EndTime),
        VESK_COLUMN(R, Trigger),
        VESK_COLUMN(R, HasMessageEvent),
        VESK_COLUMN(R, VeskEffectEvent1),
        VESK_COLUMN(R, VeskEffectEvent2),
        VESK_COLUMN(R, VeskEffectEvent3),
        VESK_COLUMN(R, VeskEffectEvent4),
        VESK_COLUMN(R, VeskSEEvent1),
        VESK_COLUMN(R, VeskSEEvent2),
        VESK_COLUMN(R, VeskSEEvent3),
        VESK_COLUMN(R, VeskSEEvent4),
        VESK_COLUMN(R, Weight),
    };
    return columns;
}

void BootEventData::Initialize()
{
    master::InitializeRows(*this);
    m_DataIDTableByTrigger.clear();
    for (const auto& row : DataList) {
        // Comparing addresses, not ids, keeps a repeated id from being listed twice: if two rows
        // carry id 5, Get(5) yields one of them and the other fails the test, even when its
        // trigger differs.
        if (Get(row.ID) == &row) {
            m_DataIDTableByTrigger[row.Trigger].push_back(row.ID);
        }
    }
}

const std::vector<int32_t>* BootEventData::GetIDListByTrigger(uint8_t trigger) const
{
    // A find leaves the map unchanged for an unknown trigger. The pointer returned goes into the
    // map, so the next Initialize invalidates it.
    auto it = m_DataIDTableByTrigger.find(trigger);
    return it == m_DataIDTableByTrigger.end() ? nullptr : &it->second;
}

KeyList BootEventData::GetAddressableLoadKeyList(ResourceType type) const { return master::GatherKeys(*this, type); }
