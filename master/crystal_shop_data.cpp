/*
 * Converts each shop row's text times to unix seconds and names the columns of a row. The table
 * adds nothing of its own beyond running that conversion over its rows.
 */
#include "master/crystal_shop_data.h"

#include "core/date_time_utility.h"

void CrystalShopDataRow::Initialize()
{
    StartTimeUnixTime = QX::ZLUtil::DateTimeUtility::UTCStringToUnixTime(StartTime);
    EndTimeUnixTime = QX::ZLUtil::DateTimeUtility::UTCStringToUnixTime(EndTime);
}

const std::vector<master::Column<CrystalShopDataRow>>& CrystalShopDataRow::Columns()
{
    using R = CrystalShopDataRow;
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<master::Column<R>> columns = {
        VESK_COLUMN(R, AppVer),  VESK_COLUMN(R, DataVer), VESK_COLUMN(R, ID),    VESK_COLUMN(R, Crystal),
        VESK_COLUMN(R, Item),    VESK_COLUMN(R, GetNum),  VESK_COLUMN(R, Limit), VESK_COLUMN(R, StartTime),
        VESK_COLUMN(R, EndTime), VESK_COLUMN(R, Kind),    VESK_COLUMN(R, Tab),   VESK_COLUMN(R, Priority),
        VESK_COLUMN(R, Lineup),
    };
    return columns;
}

void CrystalShopData::Initialize() { master::InitializeRows(*this); }
