#pragma once
// The master table of boot actions: the character action the home screen may
// play once per app run when it opens, chosen among the rows of one trigger.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "master/master_table.h"
#include "master/vesk_action_row.h"

struct BootEventDataRow : ITrellDatabaseAddressableData, master::VeskActionRow<BootEventDataRow> {
    // Derived by Initialize: StartTime and EndTime in unix seconds, 0 when
    // the text cannot be read.
    int64_t StartTimeUnixTime = 0;
    int64_t EndTimeUnixTime = 0;
    KeyList AddressableLoadKey_Animator;
    KeyList AddressableLoadKey_Template;
    int32_t AppVer = 0;
    int32_t DataVer = 0;
    int32_t ID = 0;
    std::string VeskVoice;
    std::string VeskActionAnimator;
    // UTC "yyyy/MM/dd HH:mm:ss".
    std::string StartTime;
    std::string EndTime;
    // Const::Main::BootEvent::Trigger_Always, Trigger_LTNS or
    // Trigger_LimitedTime.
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
    int32_t Weight = 0;

    // Converts the times; the animator pair when there is an animator, and
    // the non-empty effects. Twice lists every key twice.
    void Initialize() override;
    // Animator or Template keys; null for Sprite.
    const KeyList* GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const override;
    BootEventDataRow Clone() const { return *this; }
    static const std::vector<master::Column<BootEventDataRow>>& Columns();
};

class BootEventData : public MasterTable<BootEventDataRow> {
public:
    std::string_view TypeName() const override { return "BootEventData"; }
    // Prepares every row and groups the ids by trigger. Call once per load.
    void Initialize();
    // The ids with that trigger in row order (a later row of a repeated id
    // left out, as in the id index), or null when no row has it.
    const std::vector<int32_t>* GetIDListByTrigger(uint8_t trigger) const;
    // Every row's keys of one kind in row order; empty for Sprite.
    KeyList GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const;

private:
    std::map<uint8_t, std::vector<int32_t>> m_DataIDTableByTrigger;
};
