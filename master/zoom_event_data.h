#pragma once
// The master table of close-up tap actions, and the short list of candidates
// the close-up view draws from in this app run (TapDataList).
#include <cstdint>
#include <string>
#include <vector>

#include "master/master_table.h"
#include "master/vesk_action_row.h"

class ClothItemData;

struct ZoomEventDataRow : ITrellDatabaseAddressableData, master::VeskActionRow<ZoomEventDataRow> {
    // Derived by Initialize.
    KeyList AddressableLoadKey_Animator;
    KeyList AddressableLoadKey_Template;
    int32_t AppVer = 0;
    int32_t DataVer = 0;
    int32_t ID = 0;
    std::string VeskVoice;
    // Empty: no action to play.
    std::string VeskActionAnimator;
    // ZoomEventData::TRIGGER_DEFAULT (any costume) or TRIGGER_CLOTH (one
    // animator and voice per costume, suffixed "_<costume id>").
    uint8_t Trigger = 0;
    std::string VeskEffectEvent1;
    std::string VeskEffectEvent2;
    std::string VeskEffectEvent3;
    std::string VeskEffectEvent4;
    std::string VeskSEEvent1;
    std::string VeskSEEvent2;
    std::string VeskSEEvent3;
    std::string VeskSEEvent4;

    // Builds the key lists: a costume row lists its animator and head
    // animator once per costume of `clothIds`, any other row the plain pair;
    // then the non-empty effects. Twice lists every key twice.
    void Initialize(const std::vector<int32_t>& clothIds);
    // Initialize without costumes: a costume row then lists no animator.
    void Initialize() override { Initialize({}); }
    // Animator or Template keys; null for Sprite.
    const KeyList* GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const override;
    ZoomEventDataRow Clone() const { return *this; }
    static const std::vector<master::Column<ZoomEventDataRow>>& Columns();
};

class ZoomEventData : public MasterTable<ZoomEventDataRow> {
public:
    static constexpr uint8_t TRIGGER_DEFAULT = 0;
    static constexpr uint8_t TRIGGER_CLOTH = 1;

    // The candidates of this app run, built by Initialize: up to
    // Const::Main::ZoomActionCount default rows in random order, then every
    // costume row in row order. Copies of the rows, so the list stays sound
    // when the table is copied.
    std::vector<ZoomEventDataRow> TapDataList;

    std::string_view TypeName() const override { return "ZoomEventData"; }
    // Prepares every row with the costume ids, then draws the tap list from
    // the shared generator. Call once per load.
    void Initialize(const std::vector<int32_t>& clothIds = {});
    // The same with the costumes of the costume table, in row order (a later
    // row of a repeated id left out).
    void Initialize(const ClothItemData& clothTable);
    // Every row's keys of one kind in row order; empty for Sprite.
    KeyList GetAddressableLoadKeyList(TrellDatabaseTypes::ResourceType type) const;
};
