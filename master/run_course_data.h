#pragma once
// The master table of run courses: the power a course costs, the track it runs
// on, the post-run gacha line-up that follows a clear, its rewards and the
// items the player may take along. Read-only once the database has prepared
// its copy.
#include <cstdint>
#include <string>
#include <vector>

#include "master/master_table.h"

struct RunCourseDataRow {
    // An item the course offers and the course-select slot area it goes to.
    struct ItemInfo {
        int32_t ItemID = 0;
        uint8_t Placed = 0;
        bool operator==(const ItemInfo&) const = default;
    };

    // Derived from ItemID and ItemPlaced by Initialize, emptied by Delete.
    std::vector<ItemInfo> ItemInfoList;
    int32_t AppVer = 0;
    int32_t DataVer = 0;
    int32_t ID = 0;
    // Const::RunCourseData::CourseKind.
    uint8_t CourseKind = 0;
    int32_t StageID = 0;
    // Power charged when the run ends.
    uint8_t Power = 0;
    // The post-run gacha line-up (the GachaData of that DataIndex).
    int32_t GachaID = 0;
    int32_t Experience = 0;
    // Notes per remaining life and per remaining barrier pip.
    int32_t LifeBonus = 0;
    // Content address of the course's track data.
    std::string Address;
    // Game items offered for the run; the course select stops at a 0.
    std::vector<int32_t> ItemID;
    // The slot area (1 or 2) of each ItemID entry.
    std::vector<uint8_t> ItemPlaced;

    // Appends (ItemID[i], ItemPlaced[i]) for every ItemID[i] above 0, walking
    // past the others. Twice without Delete lists every item twice.
    void Initialize();
    void Delete() { ItemInfoList.clear(); }
    std::string GetAddress() const { return Address; }
    std::string GetIconAddress() const { return Address + "_icon"; }
    RunCourseDataRow Clone() const { return *this; }
    static const std::vector<master::Column<RunCourseDataRow>>& Columns();
};

class RunCourseData : public MasterTable<RunCourseDataRow> {
public:
    std::string_view TypeName() const override { return "RunCourseData"; }
    // Every row's Initialize, in row order.
    void Initialize();
    // Every row's Delete; the database calls it before it destroys its copy.
    void Delete();

protected:
    // Initialize reads ItemPlaced at every index of ItemID.
    bool CheckRows(std::string& error) const override;
};
