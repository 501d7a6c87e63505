#pragma once
// The master table of one post-run gacha line-up: prize rows with a normal and
// a special draw weight. Several assets share one label; each files under its
// DataIndex, the number a course's GachaID names. Draws go through
// UtilCalcRate (master/util_calc_rate.h), built over these weights.
#include <cstdint>
#include <string>
#include <vector>

#include "master/master_table.h"

struct GachaDataRow {
    int32_t AppVer = 0;
    int32_t DataVer = 0;
    // Unique within the line-up; the id the pickers return.
    int32_t ID = 0;
    // Normal draw weight; 0 or less takes no part in the normal draw.
    int32_t Weight = 0;
    // Special draw weight (the last box of a draw); 0 or less takes no part.
    int32_t SWeight = 0;
    // The crystal (804100001) or a room item or room-item piece id.
    int32_t Reward = 0;
    // Pieces for an item prize; for the crystal the box size (2 or more large).
    int16_t RewardNum = 0;

    GachaDataRow Clone() const { return *this; }
    static const std::vector<master::Column<GachaDataRow>>& Columns();
};

class GachaData : public MasterTable<GachaDataRow> {
public:
    // Any row has an SWeight above 0. Set by Initialize.
    bool IsSpecial = false;

    std::string_view TypeName() const override { return "GachaData"; }
    // Sets IsSpecial.
    void Initialize();
    // The sum of Weight over the id index (duplicates of an id left out),
    // weights of 0 or less included. Nothing draws through it.
    void InitLottery();
    int64_t TotalWeight() const { return m_TotalWeight; }
    // Always null: draws go through UtilCalcRate.
    const Data* DrawLot() const { return nullptr; }

protected:
    // The post-run gacha draws every box from the normal weights, so a
    // line-up needs a row that can be drawn; the picker sums the positive
    // weights of each kind in 32 bits.
    bool CheckRows(std::string& error) const override;

private:
    int64_t m_TotalWeight = 0;
};
