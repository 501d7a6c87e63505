#pragma once
// The table of dated artist events: short stagings on the home screen after
// which the player receives a reward. Which events run comes from the cloud;
// this table gives each event's action, staging content and reward.
#include <cstdint>
#include <string>
#include <vector>

#include "master/master_table.h"
#include "master/vesk_action_row.h"

struct VeskEventDataRow : ITrellDatabaseAddressableData, master::VeskActionRow<VeskEventDataRow> {
    // Derived by Initialize.
    KeyList AddressableLoadKey_Animator;
    KeyList AddressableLoadKey_Template;

    int32_t AppVer = 0;
    int32_t DataVer = 0;
    // The same id as in the cloud's event documents.
    int32_t ID = 0;
    std::string VeskVoice;
    std::string VeskActionAnimator;
    // The staging effect template, shown in front of the main camera.
    std::string VeskEffect;
    // The staging screen template (with the tap prompt).
    std::string VeskEffectUI;
    // Cue sheet and cue of the staging sound, played by name (not content keys).
    std::string VeskEffectSEBundle;
    std::string VeskEffectSEName;
    // Period texts; the cloud documents decide the period.
    std::string StartTime;
    std::string EndTime;
    // 1: a birthday event, offered only on the player's birthday.
    uint8_t Trigger = 0;
    uint8_t HasMessageEvent = 0;
    std::string VeskEffectEvent1;
    std::string VeskEffectEvent2;
    std::string VeskEffectEvent3;
    std::string VeskEffectEvent4;
    std::string VeskSEEvent1;
    std::string VeskSEEvent2;
    std::string VeskSEEvent3;
    std::string VeskSEEvent4;
    // Staging length in seconds; below 1 the home screen uses its default.
    int32_t StagingTime = 0;
    // Higher runs first.
    int32_t Priority = 0;
    // The reward; a count of 0 or less grants nothing.
    int32_t Item = 0;
    int16_t GetNum = 0;

    static constexpr uint8_t TRIGGER_BIRTHDAY = 1;

    void Initialize() override;
    const KeyList* GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const override;

    VeskEventDataRow Clone() const { return *this; }
    static const std::vector<master::Column<VeskEventDataRow>>& Columns();
};

// Its rows list animators and templates, no pictures.
class VeskEventData : public KeyedMasterTable<VeskEventDataRow> {
public:
    std::string_view TypeName() const override { return "VeskEventData"; }
};

// Whether a birthday event may run today: the player entered a birthday
// (yyyyMMdd) and today's local month and day equal it. Other events have no
// further condition.
bool IsVeskEventTriggerSatisfied(const VeskEventDataRow& row, int32_t birthday, int todayMonth, int todayDay);

// The rows of the offered event ids (ids without a row dropped), higher
// Priority first; equal priorities keep the offered order.
std::vector<const VeskEventDataRow*> SortVeskEventsByPriority(const VeskEventData& table,
                                                              const std::vector<int32_t>& offeredIds);
