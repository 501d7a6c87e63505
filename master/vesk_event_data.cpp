/*
 * Derives the content keys an event row preloads, lists its columns, and decides which offered
 * events apply and in what order. Initialize fills the two key lists that
 * GetAddressableLoadKeyList hands out, so it has to run first. The birthday check and the priority
 * sort are independent: sorting drops unknown ids but tests no trigger.
 */
#include "master/vesk_event_data.h"

#include <algorithm>

namespace {

using ResourceType = TrellDatabaseTypes::ResourceType;

} // namespace

void VeskEventDataRow::Initialize()
{
    // Keys are appended without clearing, so this runs once per row. An animator "wave" adds
    // "wave" and "wave_head".
    master::AddActionAnimatorKeys(*this, AddressableLoadKey_Animator);
    master::AddEffectKeys(*this, AddressableLoadKey_Template);
    for (const std::string* key : {&VeskEffect, &VeskEffectUI}) {
        if (!key->empty()) {
            AddressableLoadKey_Template.push_back(*key);
        }
    }
}

const KeyList* VeskEventDataRow::GetAddressableLoadKeyList(ResourceType type) const
{
    // Without a picture list, a Sprite request gets null rather than an empty list.
    return master::ActionKeyList(type, AddressableLoadKey_Animator, AddressableLoadKey_Template);
}

const std::vector<master::Column<VeskEventDataRow>>& VeskEventDataRow::Columns()
{
    using R = VeskEventDataRow;
    static const std::vector<master::Column<R>> columns = {
        VESK_COLUMN(R, AppVer),
        VESK_COLUMN(R, DataVer),
        VESK_COLUMN(R, ID),
        VESK_COLUMN(R, VeskVoice),
        VESK_COLUMN(R, VeskActionAnimator),
        VESK_COLUMN(R, VeskEffect),
        VESK_COLUMN(R, VeskEffectUI),
        VESK_COLUMN(R, VeskEffectSEBundle),
        VESK_COLUMN(R, VeskEffectSEName),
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
        VESK_COLUMN(R, StagingTime),
        VESK_COLUMN(R, Priority),
        VESK_COLUMN(R, Item),
        VESK_COLUMN(R, GetNum),
    };
    return columns;
}

bool IsVeskEventTriggerSatisfied(const VeskEventDataRow& row, int32_t birthday, int todayMonth, int todayDay)
{
    if (row.Trigger != VeskEventDataRow::TRIGGER_BIRTHDAY) {
        return true;
    }
    if (birthday <= 0) {
        return false;
    }
    // The year is ignored: 19990704 / 100 is 199907, whose last two digits give month 7, and
    // 19990704 % 100 gives day 4.
    return (birthday / 100) % 100 == todayMonth && birthday % 100 == todayDay;
}

std::vector<const VeskEventDataRow*> SortVeskEventsByPriority(const VeskEventData& table,
                                                              const std::vector<int32_t>& offeredIds)
{
    // The rows are not copied, so the table must outlive the result. An id offered twice appears
    // twice.
    std::vector<const VeskEventDataRow*> rows;
    for (int32_t id : offeredIds) {
        if (const auto* row = table.Get(id)) {
            rows.push_back(row);
        }
    }
    // Offered priorities 1, 5, 5 become 5, 5, 1; a plain sort could swap the two equal rows.
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) { return a->Priority > b->Priority; });
    return rows;
}
