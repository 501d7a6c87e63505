/*
 * Checks that the run record is one shared object: repeated calls give the same address, so an
 * added item is seen through the next call. Clear empties it in place, and the gacha record's
 * course id likewise returns to 0.
 */
#include "core/scene_data_temporary.h"
#include "run/scene_to_run.h"
#include "run_entry/scene_to_gacha.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneDataTemporaryTest, RecordsAreClearedAndRefilledNeverReplaced)
{
    auto& run = QX::ZLScene::SceneDataTemporary::SceneToRun();
    run.SetCourseId(30000);
    run.AddItem(801001001);
    EXPECT_EQ(&run, &QX::ZLScene::SceneDataTemporary::SceneToRun());
    EXPECT_EQ(QX::ZLScene::SceneDataTemporary::SceneToRun().UseItems.size(), 1u);
    run.Clear();
    EXPECT_EQ(run.RunCourseId, 0);
    EXPECT_TRUE(run.UseItems.empty());
    auto& gacha = QX::ZLScene::SceneDataTemporary::SceneToGacha();
    gacha.SetInfo(10001, 250);
    EXPECT_EQ(gacha.NotesNum, 250);
    gacha.Clear();
    EXPECT_EQ(gacha.RunCourseId, 0);
}

} // namespace
