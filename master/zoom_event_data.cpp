/*
 * Turns the loaded tap-action rows into asset keys and into the candidate list of one app run. The
 * table's Initialize prepares the rows in place first and copies them afterwards, so the copies in
 * TapDataList already carry their key lists. The overload taking the costume table just gathers
 * ids and hands them on. Column registration and key gathering go through the shared helpers in
 * master.
 */
#include "master/zoom_event_data.h"

#include <algorithm>

#include "core/const.h"
#include "core/extensions/list_extensions.h"
#include "master/item_tables.h"

using ResourceType = TrellDatabaseTypes::ResourceType;

void ZoomEventDataRow::Initialize(const std::vector<int32_t>& clothIds)
{
    // With animator "tap" and costumes 3 and 7, a costume row lists "tap_3", "tap_head_3", "tap_7"
    // and "tap_head_7", in that order.
    if (!VeskActionAnimator.empty()) {
        if (Trigger == ZoomEventData::TRIGGER_CLOTH) {
            for (int32_t cloth : clothIds) {
                const std::string suffix = "_" + std::to_string(cloth);
                AddressableLoadKey_Animator.push_back(VeskActionAnimator + suffix);
                AddressableLoadKey_Animator.push_back(VeskActionAnimator + "_head" + suffix);
            }
        } else {
            master::AddActionAnimatorKeys(*this, AddressableLoadKey_Animator);
        }
    }
    master::AddEffectKeys(*this, AddressableLoadKey_Template);
}

const KeyList* ZoomEventDataRow::GetAddressableLoadKeyList(ResourceType type) const
{
    return master::ActionKeyList(type, AddressableLoadKey_Animator, AddressableLoadKey_Template);
}

const std::vector<master::Column<ZoomEventDataRow>>& ZoomEventDataRow::Columns()
{
    using R = ZoomEventDataRow;
    static const std::vector<master::Column<R>> columns = {
        VESK_COLUMN(R, AppVer),
        VESK_COLUMN(R, DataVer),
        VESK_COLUMN(R, ID),
        VESK_COLUMN(R, VeskVoice),
        VESK_COLUMN(R, VeskActionAnimator),
        VESK_COLUMN(R, Trigger),
        VESK_COLUMN(R, VeskEffectEvent1),
        VESK_COLUMN(R, VeskEffectEvent2),
        VESK_COLUMN(R, VeskEffectEvent3),
        VESK_COLUMN(R, VeskEffectEvent4),
        VESK_COLUMN(R, VeskSEEvent1),
        VESK_COLUMN(R, VeskSEEvent2),
        VESK_COLUMN(R, VeskSEEvent3),
        VESK_COLUMN(R, VeskSEEvent4),
    };
    return columns;
}

void ZoomEventData::Initialize(const std::vector<int32_t>& clothIds)
{
    for (auto& row : DataList) {
        row.Initialize(clothIds);
    }
    std::vector<ZoomEventDataRow> defaults;
    std::vector<ZoomEventDataRow> cloth;
    for (const auto& row : DataList) {
        (row.Trigger == TRIGGER_CLOTH ? cloth : defaults).push_back(row);
    }
    // Shuffling all default rows before the cut below gives rows late in the table a chance too;
    // cutting first would offer the same leading rows in every run.
    QX::ListExtensions::Shuffle(defaults);
    // Fewer default rows than the count are all kept.
    defaults.resize(std::min<size_t>(defaults.size(), Const::Main::ZoomActionCount));
    TapDataList = std::move(defaults);
    TapDataList.insert(TapDataList.end(), cloth.begin(), cloth.end());
}

void ZoomEventData::Initialize(const ClothItemData& clothTable)
{
    std::vector<int32_t> ids;
    for (const auto& row : clothTable.DataList) {
        // Get answers one row per id, so comparing addresses lets an id through once; a repeated
        // id would otherwise add its animator keys twice to each costume row.
        if (clothTable.Get(row.ID) == &row) {
            ids.push_back(row.ID);
        }
    }
    Initialize(ids);
}

KeyList ZoomEventData::GetAddressableLoadKeyList(ResourceType type) const { return master::GatherKeys(*this, type); }
