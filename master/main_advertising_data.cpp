/*
 * Names the authored columns and splits the loaded rows into per-category lists, which readers
 * then look up by category.
 */
#include "master/main_advertising_data.h"

const std::vector<master::Column<MainAdvertisingDataRow>>& MainAdvertisingDataRow::Columns()
{
    using R = MainAdvertisingDataRow;
    static const std::vector<master::Column<R>> columns = {
        VESK_COLUMN(R, AppVer),      VESK_COLUMN(R, DataVer),   VESK_COLUMN(R, ID),     VESK_COLUMN(R, Category),
        VESK_COLUMN(R, CategorySub), VESK_COLUMN(R, Condition), VESK_COLUMN(R, ItemID),
    };
    return columns;
}

void MainAdvertisingData::Initialize()
{
    m_CategoryTable.clear();
    for (const auto& row : DataList) {
        // Get returns the first row of an id, so a later duplicate fails this address test; the id
        // index must be built already.
        if (Get(row.ID) == &row) {
            m_CategoryTable[row.Category].push_back(row);
        }
    }
}

const std::vector<MainAdvertisingData::Data>* MainAdvertisingData::GetItemIDList(uint8_t category) const
{
    auto it = m_CategoryTable.find(category);
    return it == m_CategoryTable.end() ? nullptr : &it->second;
}
