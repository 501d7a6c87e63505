#pragma once
// The master table of rewarded-video rewards: which game item a video gives,
// by placement and, for the home screen, by weekday.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "master/master_table.h"

struct MainAdvertisingDataRow {
    int32_t AppVer = 0;
    int32_t DataVer = 0;
    int32_t ID = 0;
    // Const::AdMovieScene: None 0, Main 1, Run 2, Gacha 3.
    uint8_t Category = 0;
    int16_t CategorySub = 0;
    // For Main rows the weekday, Sunday 0 to Saturday 6.
    int32_t Condition = 0;
    // The game item given.
    int32_t ItemID = 0;

    MainAdvertisingDataRow Clone() const { return *this; }
    static const std::vector<master::Column<MainAdvertisingDataRow>>& Columns();
};

class MainAdvertisingData : public MasterTable<MainAdvertisingDataRow> {
public:
    std::string_view TypeName() const override { return "MainAdvertisingData"; }
    // Groups the rows by Category in row order (a later row of a repeated id
    // left out, as in the id index). Call once per load.
    void Initialize();
    // The rows of a category, or null when none has it. Copies of the rows,
    // so the list stays sound when the table is copied.
    const std::vector<Data>* GetItemIDList(uint8_t category) const;

private:
    std::map<uint8_t, std::vector<Data>> m_CategoryTable;
};
