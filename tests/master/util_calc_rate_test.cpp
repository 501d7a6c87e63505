/*
 * Checks a weighted picker by feeding it fixed rolls, where the result is exact, and seeded random
 * draws, where only the set of ids and a wide band are checked. Entries come in through AddInfo or
 * through a shared list, and the first draw prepares them by turning weights into running
 * thresholds. Adding an entry undoes that preparation, so the next draw works it out again. A draw
 * that finds no entry answers -1.
 */
#include "master/util_calc_rate.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/os/random.h"

// Sections: preparation and thresholds | adding entries | draws and statistics.

namespace {

using RateInfo = UtilCalcRate::Info;

// AddInfo's result is ignored here, so a repeated id in the list would be dropped without a
// failure.
UtilCalcRate Picker(std::initializer_list<RateInfo> entries)
{
    UtilCalcRate picker;
    for (const RateInfo& info : entries) {
        picker.AddInfo(info);
    }
    return picker;
}

// ---------------------------------------------------------------- preparation and thresholds

TEST(UtilCalcRatePreparation, ARollSelectsTheFirstDrawableEntryWhoseThresholdIsAboveIt)
{
    struct Case {
        const char* name;
        std::vector<RateInfo> entries;
        std::vector<std::pair<int32_t, int32_t>> rollToId;
        int32_t total;
    };
    // In the first case the thresholds are 1 and 1 + 3 = 4, so roll 0 gives id 1 and rolls 1 to 3
    // give id 2. In the last, the negative weight adds nothing and the thresholds 2 and 3 send
    // roll 2 to id 3.
    const Case cases[] = {
        {"A 1 and B 3", {{1, 1}, {2, 3}}, {{0, 1}, {1, 2}, {2, 2}, {3, 2}}, 4},
        {"a zero weight is never drawn", {{1, 0}, {2, 5}}, {{0, 2}, {4, 2}}, 5},
        {"a negative weight in the middle", {{1, 2}, {2, -7}, {3, 1}}, {{0, 1}, {1, 1}, {2, 3}}, 3},
    };
    for (const auto& c : cases) {
        UtilCalcRate picker;
        for (const RateInfo& info : c.entries) {
            picker.AddInfo(info);
        }
        for (const auto& [roll, id] : c.rollToId) {
            EXPECT_EQ(picker.Pick(roll), id) << c.name << ", roll " << roll;
        }
        EXPECT_EQ(picker.GetWeightTotal(), c.total) << c.name;
    }
}

TEST(UtilCalcRatePreparation, SkippedEntriesStayListedWithThresholdAndShareZero)
{
    UtilCalcRate picker = Picker({{1, 0}, {2, 1}, {3, 3}});
    // Thresholds and shares are filled in by the preparation, so one pick has to come before the
    // list is read.
    picker.Pick(0);
    const auto& list = picker.GetInfoList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0].m_IsSkip);
    EXPECT_EQ(list[0].m_Threshold, 0);
    EXPECT_EQ(list[0].m_Rate, 0.0);
    EXPECT_EQ(list[1].m_Threshold, 1);
    EXPECT_EQ(list[2].m_Threshold, 4);
    // The share is the entry's weight over the total of drawable weights, 3 / 4.
    EXPECT_DOUBLE_EQ(list[2].m_Rate, 0.75);
}

TEST(UtilCalcRatePreparation, AnEmptyPickerAnswersMinusOneAndStaysUnprepared)
{
    UtilCalcRate picker;
    EXPECT_EQ(picker.Calc(), -1);
    EXPECT_EQ(picker.Calc(), -1);
    EXPECT_FALSE(picker.IsPrepared());
}

TEST(UtilCalcRatePreparation, NothingDrawableAnswersMinusOne)
{
    UtilCalcRate picker = Picker({{1, 0}, {2, -2}});
    EXPECT_EQ(picker.Calc(), -1);
    // The -2 is left out rather than subtracted, so the total is 0.
    EXPECT_EQ(picker.GetWeightTotal(), 0);
}

// ---------------------------------------------------------------- adding entries

TEST(UtilCalcRateEntries, ARepeatedIdIsRefusedAndTheFirstKeepsItsWeight)
{
    UtilCalcRate picker = Picker({{1, 1}, {2, 3}});
    EXPECT_FALSE(picker.AddInfo({1, 100}));
    ASSERT_EQ(picker.GetInfoList().size(), 2u);
    EXPECT_EQ(picker.GetInfoList()[0].m_Weight, 1);
}

TEST(UtilCalcRateEntries, ARepeatedIdThroughTheAdoptedListIsSkippedAndTheFirstStaysDrawable)
{
    // The picker and the test share this list. Entries pushed into it directly bypass AddInfo's
    // check for repeats, so the preparation has to catch them.
    auto list = std::make_shared<UtilCalcRate::InfoList>(UtilCalcRate::InfoList{{9, 9}});
    UtilCalcRate picker;
    picker.Setup(list);
    EXPECT_TRUE(list->empty()) << "Setup empties the adopted list";
    list->push_back({1, 2});
    list->push_back({1, 50});
    EXPECT_EQ(picker.Pick(1), 1);
    // Only the first entry counts, so the total is 2 and a roll of 2 lies past the last threshold.
    EXPECT_EQ(picker.Pick(2), -1);
    EXPECT_TRUE((*list)[1].m_IsSkip);
    EXPECT_EQ(picker.GetWeightTotal(), 2);
}

TEST(UtilCalcRateEntries, AnEntryAddedAfterADrawIsDrawableAtOnce)
{
    UtilCalcRate picker = Picker({{1, 1}});
    EXPECT_EQ(picker.Pick(0), 1);
    EXPECT_TRUE(picker.IsPrepared());
    picker.AddInfo({2, 3});
    EXPECT_FALSE(picker.IsPrepared());
    // With the new entry the thresholds are 1 and 4, so roll 1, out of range before, now gives id
    // 2.
    EXPECT_EQ(picker.Pick(1), 2);
    EXPECT_EQ(picker.GetWeightTotal(), 4);
}

// ---------------------------------------------------------------- draws and statistics

TEST(UtilCalcRateDraws, DrawsOnlyDrawableIdsAndReachesEachOfThem)
{
    // A fixed seed keeps the sequence the same on each run. With a one in four chance per draw,
    // 200 draws are ample to meet id 1.
    os::Random::Seed(11);
    UtilCalcRate picker = Picker({{1, 1}, {2, 0}, {3, 3}});
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        seen.insert(picker.Calc());
    }
    EXPECT_EQ(seen, (std::set<int32_t>{1, 3}));
}

TEST(UtilCalcRateDraws, StatisticsListEveryEntryAndCountEveryDraw)
{
    os::Random::Seed(5);
    UtilCalcRate picker = Picker({{1, 1}, {2, 3}, {3, 0}});
    const auto lines = picker.DebugTestLoop(1000);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].m_Id, 1);
    // The two drawable entries must account for all 1000 draws, with about 750 expected for the
    // second.
    EXPECT_EQ(lines[0].m_Count + lines[1].m_Count, 1000);
    EXPECT_EQ(lines[2].m_Count, 0);
    EXPECT_DOUBLE_EQ(lines[1].m_Rate, lines[1].m_Count / 1000.0);
    // 3 to 1 over 1000 draws: far outside this band only for a broken picker.
    EXPECT_GT(lines[1].m_Count, 650);
    EXPECT_LT(lines[1].m_Count, 850);
}

TEST(UtilCalcRateDraws, StatisticsOfNoDrawsHaveRateZero)
{
    UtilCalcRate picker = Picker({{1, 1}});
    const auto lines = picker.DebugTestLoop(0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].m_Count, 0);
    // With no draws the share must be a plain 0, not the result of dividing zero by zero.
    EXPECT_EQ(lines[0].m_Rate, 0.0);
}

} // namespace
