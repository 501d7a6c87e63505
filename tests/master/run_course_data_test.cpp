/*
 * Builds run-course tables from small JSON documents and checks what comes out of them. Build
 * hands back a table whose rows can already be found by id; Initialize is a separate step that
 * pairs each row's ItemID and ItemPlaced lists into ItemInfoList, so the tests of the items call
 * it themselves. Delete undoes that pairing. Refusal gives the error text of a document that
 * breaks a content rule.
 */
#include "master/run_course_data.h"

#include <gtest/gtest.h>

#include "tests/master/table_fixture.h"

// Sections: the offered items | the id index | content rules.

namespace {

using Info = RunCourseDataRow::ItemInfo;
using master_test::Build;
using nlohmann::json;

json Courses(json rows)
{
    // Cells belong to columns by position, so a row passed in has to hold these five in this
    // order.
    return {{"columns", {"ID", "GachaID", "Address", "ItemID", "ItemPlaced"}}, {"rows", std::move(rows)}};
}

// ---------------------------------------------------------------- the offered items

TEST(RunCourseDataItems, InitializeKeepsIdsAboveZeroWithTheirOwnPlacement)
{
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
        std::vector<uint8_t> placed;
        std::vector<Info> expected;
    };
    // A placement is taken from the id's own position, not from the count of ids kept: in the
    // first case 801003001 stands third and gets the third placement, 2, not the 0 beside the
    // skipped id.
    const Case cases[] = {
        {"a zero in the middle is walked past", {801002001, 0, 801003001}, {1, 0, 2}, {{801002001, 1}, {801003001, 2}}},
        {"negative ids are skipped too", {-5, 801001001}, {2, 1}, {{801001001, 1}}},
        {"placement may be longer than the ids", {801001001}, {2, 1, 1}, {{801001001, 2}}},
        {"no ids", {}, {}, {}},
    };
    for (const auto& c : cases) {
        auto table = Build<RunCourseData>(Courses({{10001, 1, "Course/a", c.ids, c.placed}}));
        table->Initialize();
        EXPECT_EQ(table->Get(10001)->ItemInfoList, c.expected) << c.name;
    }
}

TEST(RunCourseDataItems, DeleteEmptiesEveryRowSoAReloadDoesNotListItemsTwice)
{
    auto table = Build<RunCourseData>(
        Courses({{10001, 1, "Course/a", {801001001, 801002001}, {1, 2}}, {10002, 2, "Course/b", {801003001}, {2}}}));
    table->Initialize();
    table->Delete();
    for (const auto& row : table->DataList) {
        EXPECT_TRUE(row.ItemInfoList.empty()) << row.ID;
    }
    // Row 10001 must list two items again after this second Initialize; entries left over from the
    // first would make four.
    table->Initialize();
    EXPECT_EQ(table->Get(10001)->ItemInfoList, (std::vector<Info>{{801001001, 1}, {801002001, 2}}));
}

// ---------------------------------------------------------------- the id index

TEST(RunCourseDataIndex, TheFirstRowOfAnIdWinsAndAnUnknownIdIsNone)
{
    auto table = Build<RunCourseData>(Courses({{10001, 1, "Course/first", json::array(), json::array()},
                                               {10001, 2, "Course/second", json::array(), json::array()}}));
    ASSERT_NE(table->Get(10001), nullptr);
    EXPECT_EQ(table->Get(10001)->GachaID, 1);
    EXPECT_EQ(table->Get(10001)->GetIconAddress(), "Course/first_icon");
    // The later row with the same id stays in DataList; it is only out of reach through Get.
    EXPECT_EQ(table->DataList.size(), 2u);
    EXPECT_EQ(table->Get(99999), nullptr);
}

TEST(RunCourseDataIndex, EveryAuthoredColumnIsReadIntoItsField)
{
    const json doc = {
        {"columns",
         {"AppVer", "DataVer", "ID", "CourseKind", "StageID", "Power", "GachaID", "Experience", "LifeBonus", "Address",
          "ItemID", "ItemPlaced"}},
        {"rows", {{10000, 3, 30000, 3, 7, 2, 1, 50, 10, "Course/t", {801002001}, {1}}}},
    };
    auto table = Build<RunCourseData>(doc);
    const auto* row = table->Get(30000);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->AppVer, 10000);
    EXPECT_EQ(row->DataVer, 3);
    EXPECT_EQ(row->CourseKind, 3);
    EXPECT_EQ(row->StageID, 7);
    EXPECT_EQ(row->Power, 2);
    EXPECT_EQ(row->GachaID, 1);
    EXPECT_EQ(row->Experience, 50);
    EXPECT_EQ(row->LifeBonus, 10);
    EXPECT_EQ(row->GetAddress(), "Course/t");
}

// ---------------------------------------------------------------- content rules

TEST(RunCourseDataRules, APlacementListShorterThanTheIdsIsRefusedNamingTheRow)
{
    // The first row is valid, with one id and one placement, so the error has to pick out the
    // second. Row numbers in errors count from 1.
    const std::string error = master_test::Refusal<RunCourseData>(
        Courses({{10001, 1, "Course/a", {801001001}, {1}}, {10002, 1, "Course/b", {801001001, 801002001}, {1}}}));
    EXPECT_NE(error.find("RunCourseData row 2 (ID 10002)"), std::string::npos) << error;
    EXPECT_NE(error.find("ItemPlaced"), std::string::npos) << error;
}

} // namespace
