/*
 * Describes the prize rows and derives two facts from their weights: whether a special draw exists
 * and what the normal weights sum to. A separate check refuses line-ups that cannot be drawn or
 * whose weights are too large.
 */
#include "master/gacha_data.h"

#include <limits>

const std::vector<master::Column<GachaDataRow>>& GachaDataRow::Columns()
{
    static const std::vector<master::Column<GachaDataRow>> columns = {
        VESK_COLUMN(GachaDataRow, AppVer),    VESK_COLUMN(GachaDataRow, DataVer), VESK_COLUMN(GachaDataRow, ID),
        VESK_COLUMN(GachaDataRow, Weight),    VESK_COLUMN(GachaDataRow, SWeight), VESK_COLUMN(GachaDataRow, Reward),
        VESK_COLUMN(GachaDataRow, RewardNum),
    };
    return columns;
}

void GachaData::Initialize()
{
    // Cleared first so that a repeated call cannot keep an earlier true.
    IsSpecial = false;
    for (const auto& row : DataList) {
        if (row.SWeight > 0) {
            IsSpecial = true;
            break;
        }
    }
}

void GachaData::InitLottery()
{
    m_TotalWeight = 0;
    for (const auto& [id, row] : Table) {
        m_TotalWeight += row->Weight;
    }
}

bool GachaData::CheckRows(std::string& error) const
{
    const std::string name(TypeName());
    bool drawable = false;
    int64_t weights = 0;
    int64_t specialWeights = 0;
    for (const auto& row : DataList) {
        drawable = drawable || row.Weight > 0;
        // Weights of 0 or less count as 0, unlike in InitLottery: 3, -1 and 5 give 8 here but 7
        // there.
        weights += row.Weight > 0 ? row.Weight : 0;
        specialWeights += row.SWeight > 0 ? row.SWeight : 0;
    }
    if (!drawable) {
        error = name + ": no row has a Weight above 0, so the line-up cannot be drawn";
        return false;
    }
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    // Summing in 64 bits lets the excess show: two weights of 2000000000 make 4000000000, above
    // 2147483647.
    if (weights > most || specialWeights > most) {
        error = name + ": the weights add up to " + std::to_string(weights > most ? weights : specialWeights) + " (" +
            (weights > most ? "Weight" : "SWeight") + "), above " + std::to_string(most);
        return false;
    }
    return true;
}
