#pragma once
// The master table of packs: bundles of up to eight items the player claims
// in the pack shop. Which packs are on sale, in which order and since when
// comes from the cloud line-up, which rewrites StartTime and Priority of the
// rows it names and then runs their Initialize.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "master/master_table.h"

struct PurchaseShopDataRow {
    // Derived by Initialize: StartTime and EndTime in unix seconds, 0 when
    // the text cannot be read.
    int64_t StartTimeUnixTime = 0;
    int64_t EndTimeUnixTime = 0;
    // Item id -> count, built by CheckItems from the eight slots.
    std::map<int32_t, int32_t> m_ItemList;
    int32_t AppVer = 0;
    int32_t DataVer = 0;
    int32_t ID = 0;
    // Message label of the pack's name.
    std::string ShopItemName;
    // Content address of the pack's plate template.
    std::string Address;
    // Claims allowed; 0 or less is no limit.
    int32_t Limit = 0;
    // Const::PurchaseShop::ShopType::FREE marks a free pack.
    uint8_t ShopType = 0;
    // yyyyMMddHHmmss as text.
    std::string StartTime;
    std::string EndTime;
    // 1: also shown in the recommended area.
    uint8_t Recommend = 0;
    // Const::PurchaseShop::TabType.
    int32_t TabType = 0;
    int32_t Priority = 0;
    // Message label of a section header above the pack; empty for none.
    std::string HeaderMessage;
    // Plate size: 1 large, 2 small.
    uint8_t Size = 0;
    int32_t Item1 = 0;
    int32_t Item2 = 0;
    int32_t Item3 = 0;
    int32_t Item4 = 0;
    int32_t Item5 = 0;
    int32_t Item6 = 0;
    int32_t Item7 = 0;
    int32_t Item8 = 0;
    int16_t Item1Num = 0;
    int16_t Item2Num = 0;
    int16_t Item3Num = 0;
    int16_t Item4Num = 0;
    int16_t Item5Num = 0;
    int16_t Item6Num = 0;
    int16_t Item7Num = 0;
    int16_t Item8Num = 0;

    // Slots 1..8 in order: every non-zero id with the sum of its slots'
    // counts (an id in two slots counts both).
    void CheckItems();
    // The times from StartTime and EndTime, read as UTC "yyyyMMddHHmmss".
    void Initialize();
    const std::map<int32_t, int32_t>& ItemList() const { return m_ItemList; }
    // StartTime as a number (the seen list records it); 0 for an empty text.
    int64_t StartTimeNumber() const;
    std::string GetAddress() const { return Address; }
    std::string GetIconAddress() const { return Address + "_icon"; }
    bool IsFree() const;
    // StartTimeUnixTime <= unix < EndTimeUnixTime.
    bool IsInProgress(int64_t unix) const { return StartTimeUnixTime <= unix && unix < EndTimeUnixTime; }
    // The same at the device's current UTC time.
    bool IsInProgress() const;
    PurchaseShopDataRow Clone() const { return *this; }
    static const std::vector<master::Column<PurchaseShopDataRow>>& Columns();
};

class PurchaseShopData : public MasterTable<PurchaseShopDataRow> {
public:
    std::string_view TypeName() const override { return "PurchaseShopData"; }
    // Every row's CheckItems.
    void Initialize();

protected:
    // The seen list and the line-up read StartTime as a 64-bit number.
    bool CheckRows(std::string& error) const override;
};
