/*
 * Turns the text and slot columns of a pack row into the values the shop works with. CheckItems
 * folds the item slots into one map and a row's Initialize converts the time texts, and neither
 * calls the other. The table's Initialize runs just CheckItems, so the unix times stay 0 until
 * Initialize is called on a row itself. CheckRows and StartTimeNumber share ReadNumber, so a
 * StartTime that passes the check also reads back as a number.
 */
#include "master/purchase_shop_data.h"

#include <charconv>

#include "core/const.h"
#include "core/date_time_utility.h"

namespace {

// Digits only, and within 64 bits; the empty text counts as 0.
bool ReadNumber(const std::string& text, int64_t& value)
{
    value = 0;
    if (text.empty()) {
        return true;
    }
    // from_chars would accept a leading minus for a signed type, so signs are turned away here
    // along with blanks and letters.
    if (text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A text such as "99999999999999999999" passes the digit test but overflows; from_chars then
    // reports an error and leaves value at 0.
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

void PurchaseShopDataRow::CheckItems()
{
    // The two arrays pair by index, so both must list the slots in the same order.
    const int32_t ids[] = {Item1, Item2, Item3, Item4, Item5, Item6, Item7, Item8};
    const int16_t counts[] = {Item1Num, Item2Num, Item3Num, Item4Num, Item5Num, Item6Num, Item7Num, Item8Num};
    // An id listed in two slots is granted, shown and presented with the sum
    // of its counts.
    m_ItemList.clear();
    for (size_t i = 0; i < 8; ++i) {
        // Id 0 marks an empty slot, whose count is ignored. A non-zero id with a count of 0 still
        // gets an entry, so a lookup by id finds it.
        if (ids[i] != 0) {
            m_ItemList[ids[i]] += counts[i];
        }
    }
}

// Has to run again after StartTime or EndTime changes, because IsInProgress compares the unix
// fields and not the texts.
void PurchaseShopDataRow::Initialize()
{
    StartTimeUnixTime = QX::ZLUtil::DateTimeUtility::UTCStringToUnixTime(StartTime, "yyyyMMddHHmmss");
    EndTimeUnixTime = QX::ZLUtil::DateTimeUtility::UTCStringToUnixTime(EndTime, "yyyyMMddHHmmss");
}

int64_t PurchaseShopDataRow::StartTimeNumber() const
{
    int64_t value = 0;
    // The digits are taken as they stand, without a calendar conversion: "20250401090000" gives
    // 20250401090000, not unix seconds.
    return ReadNumber(StartTime, value) ? value : 0;
}

bool PurchaseShopDataRow::IsFree() const { return ShopType == Const::PurchaseShop::ShopType::FREE; }

bool PurchaseShopDataRow::IsInProgress() const
{
    return IsInProgress(QX::ZLUtil::DateTimeUtility::DateTimeUTCToUnixTime(QX::ZLUtil::DateTimeUtility::GetNowUTC()));
}

const std::vector<master::Column<PurchaseShopDataRow>>& PurchaseShopDataRow::Columns()
{
    using R = PurchaseShopDataRow;
    static const std::vector<master::Column<R>> columns = {
        VESK_COLUMN(R, AppVer),        VESK_COLUMN(R, DataVer),   VESK_COLUMN(R, ID),
        VESK_COLUMN(R, ShopItemName),  VESK_COLUMN(R, Address),   VESK_COLUMN(R, Limit),
        VESK_COLUMN(R, ShopType),      VESK_COLUMN(R, StartTime), VESK_COLUMN(R, EndTime),
        VESK_COLUMN(R, Recommend),     VESK_COLUMN(R, TabType),   VESK_COLUMN(R, Priority),
        VESK_COLUMN(R, HeaderMessage), VESK_COLUMN(R, Size),      VESK_COLUMN(R, Item1),
        VESK_COLUMN(R, Item2),         VESK_COLUMN(R, Item3),     VESK_COLUMN(R, Item4),
        VESK_COLUMN(R, Item5),         VESK_COLUMN(R, Item6),     VESK_COLUMN(R, Item7),
        VESK_COLUMN(R, Item8),         VESK_COLUMN(R, Item1Num),  VESK_COLUMN(R, Item2Num),
        VESK_COLUMN(R, Item3Num),      VESK_COLUMN(R, Item4Num),  VESK_COLUMN(R, Item5Num),
        VESK_COLUMN(R, Item6Num),      VESK_COLUMN(R, Item7Num),  VESK_COLUMN(R, Item8Num),
    };
    return columns;
}

void PurchaseShopData::Initialize()
{
    for (auto& row : DataList) {
        row.CheckItems();
    }
}

bool PurchaseShopData::CheckRows(std::string& error) const
{
    for (size_t i = 0; i < DataList.size(); ++i) {
        const auto& row = DataList[i];
        int64_t value = 0;
        // An empty StartTime passes, since ReadNumber counts it as 0. The first row that fails
        // ends the check.
        if (!ReadNumber(row.StartTime, value)) {
            error = master::RowLabel(TypeName(), i, row.ID) + ": StartTime \"" + row.StartTime +
                "\" is not a number of digits within 64 bits";
            return false;
        }
    }
    return true;
}
