/*
 * Pairs a course's offered item ids with their slot areas in ItemInfoList, which Delete empties
 * again. A row's Initialize indexes ItemPlaced by positions of ItemID without a bounds test, so it
 * relies on the rule CheckRows enforces.
 */
#include "master/run_course_data.h"

void RunCourseDataRow::Initialize()
{
    for (size_t i = 0; i < ItemID.size(); ++i) {
        // A skipped id skips its ItemPlaced entry too, so the pairs stay aligned: ids 11, 0, 14
        // with areas 1, 1, 2 give (11, 1) and (14, 2).
        if (ItemID[i] > 0) {
            ItemInfoList.push_back({ItemID[i], ItemPlaced[i]});
        }
    }
}

const std::vector<master::Column<RunCourseDataRow>>& RunCourseDataRow::Columns()
{
    static const std::vector<master::Column<RunCourseDataRow>> columns = {
        VESK_COLUMN(RunCourseDataRow, AppVer),    VESK_COLUMN(RunCourseDataRow, DataVer),
        VESK_COLUMN(RunCourseDataRow, ID),        VESK_COLUMN(RunCourseDataRow, CourseKind),
        VESK_COLUMN(RunCourseDataRow, StageID),   VESK_COLUMN(RunCourseDataRow, Power),
        VESK_COLUMN(RunCourseDataRow, GachaID),   VESK_COLUMN(RunCourseDataRow, Experience),
        VESK_COLUMN(RunCourseDataRow, LifeBonus), VESK_COLUMN(RunCourseDataRow, Address),
        VESK_COLUMN(RunCourseDataRow, ItemID),    VESK_COLUMN(RunCourseDataRow, ItemPlaced),
    };
    return columns;
}

void RunCourseData::Initialize() { master::InitializeRows(*this); }

void RunCourseData::Delete()
{
    for (auto& row : DataList) {
        row.Delete();
    }
}

bool RunCourseData::CheckRows(std::string& error) const
{
    for (size_t i = 0; i < DataList.size(); ++i) {
        const auto& row = DataList[i];
        // Surplus ItemPlaced entries are accepted because Initialize stops at the size of ItemID:
        // three areas for two ids pass, one area for two ids fails.
        if (row.ItemPlaced.size() < row.ItemID.size()) {
            error = master::RowLabel(TypeName(), i, row.ID) + ": ItemPlaced has " +
                std::to_string(row.ItemPlaced.size()) + " entries for " + std::to_string(row.ItemID.size()) +
                " in ItemID";
            return false;
        }
    }
    return true;
}
