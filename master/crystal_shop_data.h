#pragma once
// The master table of one crystal-shop line-up: rows exchanging crystals for
// room items, room-item pieces and game items. Several assets share one
// label; each files under its DataIndex, the line-up id.
#include <cstdint>
#include <string>
#include <vector>

#include "master/master_table.h"

struct CrystalShopDataRow {
    // Derived by Initialize: StartTime and EndTime in unix seconds, 0 when
    // the text cannot be read. The shop offers every row regardless.
    int64_t StartTimeUnixTime = 0;
    int64_t EndTimeUnixTime = 0;
    int32_t AppVer = 0;
    int32_t DataVer = 0;
    int32_t ID = 0;
    // Cost in crystals.
    int32_t Crystal = 0;
    // The item given (room item, room-item piece or game item).
    int32_t Item = 0;
    int16_t GetNum = 0;
    // Exchanges a day; Const::CrystalShop::UNLIMITED_NUM means no limit.
    int16_t Limit = 0;
    // UTC "yyyy/MM/dd HH:mm:ss".
    std::string StartTime;
    std::string EndTime;
    // Section: Standard 1, Original 2, Premium 3.
    uint8_t Kind = 0;
    // Original tab 1..3.
    uint8_t Tab = 0;
    // Display order, ascending.
    int16_t Priority = 0;
    // The line-up the row belongs to: key of its exchange counts.
    int16_t Lineup = 0;

    void Initialize();
    CrystalShopDataRow Clone() const { return *this; }
    static const std::vector<master::Column<CrystalShopDataRow>>& Columns();
};

class CrystalShopData : public MasterTable<CrystalShopDataRow> {
public:
    std::string_view TypeName() const override { return "CrystalShopData"; }
    // Every row's Initialize.
    void Initialize();
};
